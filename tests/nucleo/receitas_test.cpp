// REC.CSV and ARC.CSV end to end: the revenue of the month by allocation, from the stored
// procedure RECEITA_NIVEL, each allocation followed by its collection by source of funds.
#include <gtest/gtest.h>

#include "tests/execucao_fixture.h"

namespace gerador::teste {
namespace {

// Seeds revenues for ExecucaoMensal and checks the REC.CSV and ARC.CSV it produces, their log
// entries and statuses, and the RECEITA_NIVEL procedure queried directly. Allocation 501 has
// forecasts 6000 and 4000 and collections in January, February, March and April. 502 shares its
// code on another source, 503 and 504 are deductions, and 505, 506 and 507 must not appear in REC.
const char* const kReceitas = R"SQL(
INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112020000', 'IPTU; PREDIAL
URBANO');
INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9721010000', 'DEDUÇÃO PARA O FUNDEB');
INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('9211000000', 'RESTITUIÇÕES');
INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1325010000', 'RENDIMENTOS');
-- Two allocations of one revenue code, each on its own source of funds.
INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, COD_TCE, FONCODIGO) VALUES (501, '1112020000', 1, '1.1.1.2.04.31.00', '0100');
INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, COD_TCE, FONCODIGO) VALUES (502, '1112020000', 1, '1.1.1.2.04.31.00', '0102');
-- Deductions: one mapped, one neither mapped nor forecast.
INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, COD_TCE, FONCODIGO) VALUES (503, '9721010000', 1, '9.7.1.1.2.1.01.00', '0100');
INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, COD_TCE, FONCODIGO) VALUES (504, '9211000000', 1, NULL, '0100');
-- Not in the month; of the chamber; extra-budgetary.
INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, COD_TCE, FONCODIGO) VALUES (505, '1325010000', 1, '1.3.2.5.01.00.00', '0100');
INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, COD_TCE, FONCODIGO) VALUES (506, '1325010000', 2, '1.3.2.5.01.00.00', '0100');
INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, COD_TCE, FONCODIGO, EXTRA) VALUES (507, '1325010000', 1, '1.3.2.5.01.00.00', '0100', 'S');
INSERT INTO RECORC (CODRE, FICHA, EMPRESA, TOTOR) VALUES ('1112020000', 501, 1, 6000);
INSERT INTO RECORC (CODRE, FICHA, EMPRESA, TOTOR) VALUES ('1112020000', 501, 1, 4000);
INSERT INTO RECORC (CODRE, FICHA, EMPRESA, TOTOR) VALUES ('1112020000', 502, 1, 2000);
INSERT INTO RECORC (CODRE, FICHA, EMPRESA, TOTOR) VALUES ('9721010000', 503, 1, -500);
INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (501, '2012-01-31', 400);
INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (501, '2012-02-29', 600);
INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (501, '2012-03-01', 1500.25);
INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (501, '2012-03-31', 10);
INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (501, '2012-04-01', 9999);
INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (502, '2012-03-15', 300);
INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (503, '2012-02-10', -20);
INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (503, '2012-03-10', -150);
INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (504, '2012-03-10', -40);
INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (505, '2012-01-10', 100);
INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (506, '2012-03-10', 100);
INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (507, '2012-03-10', 100);
)SQL";

// Only the seed SQL is set here; Executa and the readers Arquivo, Status and Log come from
// ExecucaoMensal.
class ReceitasTest : public ExecucaoMensal {
 protected:
  ReceitasTest() : ExecucaoMensal(kReceitas) {}
};

TEST_F(ReceitasTest, ReceitasDoMesComFontesDaPropriaFicha) {
  // For 501 the forecast 6000+4000 is written as 1000000, the month's 1500.25+10 as 151025, and
  // the earlier 400+600 as 100000; the April 9999 is not counted.
  Executa();
  // Allocations 501 and 502 share their code; each is followed by its own source only.
  const std::string ficha501 = "10;1112020000;02; ;11120431;IPTU, PREDIALURBANO;1000000;151025;100000\r\n"
                               "11;1112020000;100;151025;100000\r\n";
  const std::string ficha502 = "10;1112020000;02; ;11120431;IPTU, PREDIALURBANO;200000;30000;000\r\n"
                               "11;1112020000;102;30000;000\r\n";
  // Deductions are written without sign; "97" codes are identified 95, "92" codes 92.
  const std::string deducoes = Cp("10;9211000000;02;92;;RESTITUIÇÕES;000;4000;000\r\n"
                                  "11;9211000000;100;4000;000\r\n"
                                  "10;9721010000;02;95;11210100;DEDUÇÃO PARA O FUNDEB;50000;15000;2000\r\n"
                                  "11;9721010000;100;15000;2000\r\n");
  // 503's forecast -500, month -150 and earlier -20 come out as 50000, 15000 and 2000. 504 has no
  // TCE code, so that field is empty and its forecast is 000.
  const std::string rec = Arquivo("REC.CSV");
  // Both orders of 501 and 502 are accepted, but the deductions must follow them.
  EXPECT_TRUE(rec == ficha501 + ficha502 + deducoes || rec == ficha502 + ficha501 + deducoes) << rec;

  const std::string cliente = "PREFEITURA DE TESTE";
  const std::vector<EntradaLog> esperado = {
      {"REC", 1, "RUBRICA DA RECEITA CONFORME TABELA DO TCE-MG NÃO INFORMADO. ",
       "INFORMAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES - CÓDIGO DAS RECEITAS \rENTIDADE:  " + cliente},
      {"REC", 1, "VALOR DA RECEITA PREVISTA DA FICHA : 504 NÃO INFORMADO. ",
       "INFORMAR EM: MÓDULO CONTAS  - RECEITA - ALTERAÇÃO DE PREVISAO \rENTIDADE:  " + cliente}};
  // One entry for 504's missing TCE code and one for its missing forecast.
  EXPECT_EQ(Log("REC"), esperado);
  EXPECT_EQ(Status("REC.CSV").imagem, ImagemStatus::Sucesso);
  EXPECT_EQ(ui_.Linha("REC.CSV")->descricao, "DETALHAMENTO DAS RECEITAS DO MÊS");

  // ARC.CSV never has records.
  EXPECT_EQ(Arquivo("ARC.CSV"), "");
  EXPECT_EQ(Status("ARC.CSV").imagem, ImagemStatus::SemRegistros);
  EXPECT_EQ(ui_.Linha("ARC.CSV")->descricao, "DETALHAMENTO DAS CORREÇÕES DE RECEITAS");
}

TEST_F(ReceitasTest, MesSemArrecadacaoDaArquivoVazio) {
  // With this argument the run finds nothing to write: REC is empty and has no log entries.
  Executa("3");
  EXPECT_EQ(Arquivo("REC.CSV"), "");
  EXPECT_EQ(Status("REC.CSV").imagem, ImagemStatus::SemRegistros);
  EXPECT_TRUE(Log("REC").empty());
}

TEST_F(ReceitasTest, ProcedimentoSomaOPeriodoEOAnoAntesDele) {
  // January: nothing collected before the period; the whole of March for the working year.
  Conexao& c = dm_.Conexao;
  // Allocation 501 over January: forecast 10000 from its two RECORC rows, 400 collected, and
  // nothing before the period.
  auto r = c.Consulta("SELECT FICHA, N7, ORCADA_ATUAL, MES, ANTERIOR FROM RECEITA_NIVEL('01/01/2012', '01/31/2012') "
                      "WHERE FICHA = 501");
  ASSERT_EQ(r.linhas.size(), 1u);
  EXPECT_EQ(ValorComoTexto(r.linhas[0][1], r.campos[1].tipo), "1112020000");
  EXPECT_EQ(ValorComoReal(r.linhas[0][2]), 10000);
  EXPECT_EQ(ValorComoReal(r.linhas[0][3]), 400);
  EXPECT_EQ(ValorComoReal(r.linhas[0][4]), 0);
  // Six rows for March: 505 with no March movement and 506 of entity 2 are counted, and the
  // extra-budgetary 507 is not.
  r = c.Consulta("SELECT COUNT(*) FROM RECEITA_NIVEL('03/01/2012', '03/31/2012')");
  EXPECT_EQ(ValorComoInteiro(r.linhas[0][0]), 6);  // every budgetary allocation, moved or not
}

}  // namespace
}  // namespace gerador::teste
