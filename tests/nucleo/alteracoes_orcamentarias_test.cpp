// LAO.CSV and AOC.CSV end to end: the laws and decrees that changed the budget in the month,
// and every change booked in it, for a city hall.
#include <gtest/gtest.h>

#include "tests/execucao_fixture.h"

namespace gerador::teste {
namespace {

// Seeds one month of budget changes on top of the base that ExecucaoMensal builds: decrees with
// and without laws, changes booked in March, and rows that must stay out because they fall in
// February, belong to the chamber or belong to a second city-hall entity. The tests run the
// monthly generation and compare LAO.CSV and AOC.CSV byte for byte. They also check the log
// entries, the status image and the description shown for each file. A run with the argument "2"
// must write neither file.
const char* const kAlteracoes = R"SQL(
-- Two rows of budget-law parameters: the first is the budget law.
INSERT INTO PARAMORC (LEI, DTLEI) VALUES ('100', '2011-12-20');
INSERT INTO PARAMORC (LEI, DTLEI) VALUES ('999', '2010-12-20');
-- A second entity of the city-hall type, with its own changes.
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (4, 'PREFEITURA - ADMINISTRAÇÃO INDIRETA', 1, 4);
INSERT INTO DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, FONCODIGO, DOTAC, EXTRA)
  VALUES (40, 4, '09', '01', '04', '122', '0002', '2001', '0100', 100, 'N');

INSERT INTO CADDECRETO (DECRETO, LEI, DTLEI, HISTORICO, DTLAN) VALUES ('D-10/2012', '150', '2012-02-15', 'ABRE CRÉDITO; SUPLEMENTAR
PARA SAÚDE', '2012-03-05');
INSERT INTO CADDECRETO (DECRETO, LEI, DTLEI, HISTORICO, DTLAN) VALUES ('11', NULL, NULL, 'SEM LEI', '2012-03-08');
INSERT INTO CADDECRETO (DECRETO, LEI, DTLEI, HISTORICO, DTLAN) VALUES ('12', '160', '2012-03-01', 'REMANEJAMENTO', '2012-03-09');
INSERT INTO CADDECRETO (DECRETO, LEI, DTLEI, HISTORICO, DTLAN) VALUES ('0', '0', NULL, 'SEM NÚMERO', '2012-03-12');

INSERT INTO DESALD (NLANC, FICHA, DECRETO, VALOR, IE, DTLAN) VALUES (1, 10, 'D-10/2012', 500, '1', '2012-03-05');
INSERT INTO DESALD (NLANC, FICHA, DECRETO, VALOR, IE, DTLAN) VALUES (2, 10, 'D-10/2012', 250, '1', '2012-03-05');
INSERT INTO DESALD (NLANC, FICHA, DECRETO, VALOR, IE, DTLAN) VALUES (3, 11, 'D-10/2012', 100, '2', '2012-03-06');
INSERT INTO DESALD (NLANC, FICHA, DECRETO, VALOR, IE, DTLAN) VALUES (4, 10, 'D-10/2012', -300, '1', '2012-03-05');
INSERT INTO DESALD (NLANC, FICHA, DECRETO, VALOR, IE, DTLAN) VALUES (12, 10, 'D-10/2012', 20, '2', '2012-03-07');
INSERT INTO DESALD (NLANC, FICHA, DECRETO, VALOR, IE, DTLAN) VALUES (5, 10, '11', 80, '7', '2012-03-08');
INSERT INTO DESALD (NLANC, FICHA, DECRETO, VALOR, IE, DTLAN) VALUES (6, 10, '12', 40, '3', '2012-03-09');
INSERT INTO DESALD (NLANC, FICHA, DECRETO, VALOR, IE, DTLAN) VALUES (10, 10, '12', -20, '9', '2012-03-09');
INSERT INTO DESALD (NLANC, FICHA, DECRETO, VALOR, IE, DTLAN) VALUES (11, 10, '12', 15, '9', '2012-03-09');
INSERT INTO DESALD (NLANC, FICHA, DECRETO, VALOR, IE, DTLAN) VALUES (15, 12, '12', 5, '1', '2012-03-09');
INSERT INTO DESALD (NLANC, FICHA, DECRETO, VALOR, IE, DTLAN) VALUES (8, 10, NULL, 60, '4', '2012-03-10');
INSERT INTO DESALD (NLANC, FICHA, DECRETO, VALOR, IE, DTLAN) VALUES (13, 10, '0', 5, '1', '2012-03-12');
-- Another month; the chamber; the other city-hall entity.
INSERT INTO DESALD (NLANC, FICHA, DECRETO, VALOR, IE, DTLAN) VALUES (9, 10, 'D-10/2012', 999, '1', '2012-02-10');
INSERT INTO DESALD (NLANC, FICHA, DECRETO, VALOR, IE, DTLAN) VALUES (7, 20, '12', 30, '1', '2012-03-09');
INSERT INTO DESALD (NLANC, FICHA, DECRETO, VALOR, IE, DTLAN) VALUES (14, 40, '11', 70, '1', '2012-03-08');
)SQL";

// Hands kAlteracoes to ExecucaoMensal, so every test here starts from the same seeded month.
class AlteracoesOrcamentariasTest : public ExecucaoMensal {
 protected:
  AlteracoesOrcamentariasTest() : ExecucaoMensal(kAlteracoes) {}
};

TEST_F(AlteracoesOrcamentariasTest, LeisEDecretosDoMes) {
  // Values are written times 100, for March rows only: decree 12's 40 becomes 4000, and law 150,
  // kind 1, sums 75000 + 2000 = 77000. None of the February 999, the chamber's 30 or entity 4's 70
  // shows up. The history loses its line break, and its semicolon becomes a comma, so the text
  // cannot split the field.
  Executa();
  // Laws by number (none first) and kind. A decree without law falls back on the budget law
  // and its record 10 is left out; its records 30 are written. Decrees that are no numbers,
  // or none at all, still find their own records 30.
  EXPECT_EQ(Arquivo("LAO.CSV"), Cp("30;1;1;;10032012; ; ;6000;04\r\n"
                                   "30;1;3;11;08032012; ; ;8000; \r\n"
                                   "10;02;1;0;20122011;0;SEM NÚMERO;500\r\n"
                                   "30;1;1;0;12032012;0; ;500;03\r\n"
                                   "10;02;1;150;15022012;0;ABRE CRÉDITO, SUPLEMENTARPARA SAÚDE;77000\r\n"
                                   "30;1;1;D-10/2012;05032012;150;15022012;75000;03\r\n"
                                   "30;2;1;D-10/2012;07032012;150;15022012;2000;02\r\n"
                                   "10;02;2;150;15022012;0;ABRE CRÉDITO, SUPLEMENTARPARA SAÚDE;10000\r\n"
                                   "30;1;2;D-10/2012;06032012;150;15022012;10000;02\r\n"
                                   "10;02;1;160;01032012;0;REMANEJAMENTO;4000\r\n"
                                   "30;1;1;12;09032012;160;01032012;4000;01\r\n"
                                   "10;02;2;160;01032012;0;REMANEJAMENTO;500\r\n"
                                   "30;1;2;12;09032012;160;01032012;500;03\r\n"
                                   "10;02;3;160;01032012;0;REMANEJAMENTO;1500\r\n"
                                   "30;1;3;12;09032012;160;01032012;1500; \r\n"));
  const std::string dica =
      "VERIFICAR EM: MÓDULO CONTAS - DESPESA - MANUTENÇÃO DE DOTAÇÃO \rENTIDADE:  PREFEITURA DE TESTE";
  const std::vector<EntradaLog> esperado = {{"LAO", 1, "NÚMERO DA LEI DE DECRETO INVÁLIDO OU NÃO INFORMADO. ", dica},
                                            {"LAO", 1, "NÚMERO DO DECRETO INVÁLIDO OU NÃO INFORMADO. ", dica}};
  // Both entries are logged, yet the file's status below stays Sucesso: these entries do not fail
  // the file.
  EXPECT_EQ(Log("LAO"), esperado);
  EXPECT_EQ(Status("LAO.CSV").imagem, ImagemStatus::Sucesso);
  EXPECT_EQ(ui_.Linha("LAO.CSV")->descricao, "LEI DE ALTERAÇÃO ORÇAMENTÁRIA");
}

TEST_F(AlteracoesOrcamentariasTest, AlteracoesDaPropriaEntidade) {
  // AOC is ordered by decree, the one without any first, then by NLANC; the decree field keeps
  // only digits, so 'D-10/2012' is written 102012 and the NULL one as empty. Negative values lose
  // their sign: NLANC 4's -300 becomes 30000 with code 06, and NLANC 10's -20 becomes 2000 with
  // code 07.
  Executa();
  // The columns of ficha 10, with element 339030, shared by most lines below.
  const std::string ficha10 = ";02;02001;04;122;0002;2001;339030;100;";
  EXPECT_EQ(Arquivo("AOC.CSV"), "10;8;" + ficha10 + ";;01;6000\r\n"
                                "10;13;0" + ficha10 + "0;12032012;01;500\r\n"
                                "10;5;11" + ficha10 + "11;08032012;01;8000\r\n"
                                "10;6;12" + ficha10 + "12;09032012;01;4000\r\n"
                                "10;10;12" + ficha10 + "12;09032012;07;2000\r\n"
                                "10;11;12" + ficha10 + "12;09032012;08;1500\r\n"
                                "10;15;12;02;02001;04;122;0002;2001;;100;12;09032012;02;500\r\n"
                                "10;1;102012" + ficha10 + "D-10/2012;05032012;01;50000\r\n"
                                "10;2;102012" + ficha10 + "D-10/2012;05032012;01;25000\r\n"
                                "10;3;102012;02;03002;12;361;0010;1005;319092;102;D-10/2012;05032012;02;10000\r\n"
                                "10;4;102012" + ficha10 + "D-10/2012;05032012;06;30000\r\n"
                                "10;12;102012" + ficha10 + "D-10/2012;05032012;01;2000\r\n");
  // Only NLANC 15, on ficha 12, has an empty element, and its line is still written; the log
  // points to the configuration screen where the element is filled in.
  const std::vector<EntradaLog> esperado = {
      {"AOC", 1, "ELEMENTO DA DESPESA NÃO INFORMADO. ",
       "VERIFICAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES - ELEMENTO DA DESPESA \rENTIDADE:  PREFEITURA DE TESTE"}};
  EXPECT_EQ(Log("AOC"), esperado);
  EXPECT_EQ(ui_.Linha("AOC.CSV")->descricao, "ALTERAÇÕES ORÇAMENTÁRIAS");
}

TEST_F(AlteracoesOrcamentariasTest, SoParaPrefeitura) {
  // With the argument "2" neither file gets a line, the status is SemRegistros rather than an
  // error, and no log entry appears.
  Executa("2");
  for (const char* arquivo : {"LAO.CSV", "AOC.CSV"}) {
    EXPECT_EQ(Arquivo(arquivo), "") << arquivo;
    EXPECT_EQ(Status(arquivo).imagem, ImagemStatus::SemRegistros) << arquivo;
  }
  EXPECT_TRUE(Log("LAO").empty());
  EXPECT_TRUE(Log("AOC").empty());
}

}  // namespace
}  // namespace gerador::teste
