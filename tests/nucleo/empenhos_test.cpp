// EMP.CSV and ANL.CSV end to end: commitments of the month with their source of funds and
// reinforcements, and the annulments of commitments.
#include <gtest/gtest.h>

#include <map>

#include "tests/execucao_fixture.h"

namespace gerador::teste {
namespace {

// Rows of the monthly run. Commitments 15, 16 and 17 of March 2012 are the ones expected in
// EMP.CSV; the rows after them are meant to be left out, and only some reinforcements and
// annulments should reach the files. PKEMPA points a reinforcement or annulment at the PKEMP of
// its commitment, not at its NEMPG.
const char* const kEmpenhos = R"SQL(
INSERT INTO CONTRATOS (CODIGO, EMPRESA, DTASSI) VALUES ('7/2012', 1, '2012-02-10');
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO) VALUES ('7/2012', 2);
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO) VALUES ('7/2012', 10);
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO) VALUES ('7/2012', 9);
INSERT INTO CONTRATOS (CODIGO, EMPRESA, DTASSI) VALUES ('8/2012', 1, '2012-01-05');

-- A commitment under a contract with three amendments.
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, VADEM, PRODU, CODIF, CONTRATO, LICIT, NUMLIC, PROC)
  VALUES (1, 15, '2012-03-05', 'OR', 10, '3', '3', '90', '30', '01', 1234.50, '  MATERIAL; DE
LIMPEZA  ', 1, '7/2012', 'PREGÃO PRESENCIAL', '0012/12', '33/2012');
-- Without contract, element 71, a creditor of unknown kind.
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, VADEM, PRODU, CODIF, LICIT, PROC)
  VALUES (2, 16, '2012-03-10', 'ES', 11, '3', '3', '90', '71', '00', 80, 'SERVIÇOS', 3, 'DISPENSA 24', '45/2012');
-- A classification without the court's element, a contract without amendments.
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, VADEM, CODIF, CONTRATO)
  VALUES (3, 17, '2012-03-20', 'GL', 10, '3', '3', '90', '39', '00', 100, 2, '8/2012');

-- Not in the month, the year, the entity or the budget; an annulment.
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM) VALUES (4, 10, '2012-02-10', 'OR', 10, 1);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM) VALUES (6, 18, '2012-03-11', 'OR', 12, 1);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM) VALUES (7, 19, '2012-03-12', 'OR', 20, 1);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM) VALUES (8, 20, '2011-03-05', 'OR', 10, 1);

-- Reinforcements: of commitment 15 in the month; of 15 a year before; zero, of 16; of an
-- earlier commitment 16 of 2011 (the same number as this year's 16).
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM, REFORCO, PKEMPA) VALUES (50, 901, '2012-03-15', 'RF', 10, 200, 'S', 1);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM, REFORCO, PKEMPA) VALUES (51, 801, '2011-03-15', 'RF', 10, 999, 'S', 1);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM, REFORCO, PKEMPA) VALUES (52, 903, '2012-03-18', 'RF', 11, 0, 'S', 2);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM) VALUES (60, 16, '2011-01-10', 'OR', 10, 70);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM, REFORCO, PKEMPA) VALUES (61, 902, '2012-03-12', 'RF', 10, 50, 'S', 60);

-- Annulments: of 15, and of 16 booked against it; a positive "AN" is no annulment.
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM, PRODU, PKEMPA) VALUES (5, 70, '2012-03-25', 'AN', 10, -300, 'ANULAÇÃO; PARCIAL', 1);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM, PKEMPA) VALUES (9, 71, '2012-03-26', 'DA', 11, -20.4, 2);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM, PKEMPA) VALUES (13, 72, '2012-03-27', 'AN', 10, 5, 1);

-- The health fund: two commitments, no expense authoriser.
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM) VALUES (40, 5, '2012-03-02', 'OR', 30, 10);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM) VALUES (41, 6, '2012-03-03', 'OR', 30, 20);
)SQL";

class EmpenhosTest : public ExecucaoMensal {
 protected:
  EmpenhosTest() : ExecucaoMensal(kEmpenhos) {}
};

TEST_F(EmpenhosTest, EmpenhosDoMesComFonteEReforcos) {
  Executa();
  // Each commitment gives a record 10 and a record 11, and each reinforcement in the month a
  // record 30. Amounts are written without a decimal separator: 1234.50 becomes 123450, 80 becomes
  // 8000 and zero becomes 000. PRODU has its semicolon turned into a comma, its line break dropped
  // and its ends trimmed. Contract 7/2012 becomes 72012 with its signing date 10022012, followed
  // by 10, which is the highest of its terms 2, 10 and 9. Reinforcement 51 of 2011 and 902, which
  // belongs to the earlier commitment 16 of 2011, do not appear.
  EXPECT_EQ(Arquivo("EMP.CSV"),
            Cp("10;02;02001;04;122;0002;2001;339030;01;15;05032012;1;01;123450;LIMPA, TUDO LTDA;1;98765432000110;"
               "MATERIAL, DELIMPEZA;1;72012;10022012;10;2;001212;2012;ANA, ORDENADORA;44455566677\r\n"
               "11;02001;15;100;123450\r\n"
               "30;02;02001;15;15032012;901;20000\r\n"
               "10;02;03002;12;361;0010;1005;339071;00;16;10032012;2;02;8000;ASSOCIAÇÃO SEM TIPO; ; ;SERVIÇOS;2; ; ; ;3;"
               "452012; ;ANA, ORDENADORA;44455566677\r\n"
               "11;03002;16;102;8000\r\n"
               "30;02;03002;16;18032012;903;000\r\n"
               "10;02;02001;04;122;0002;2001;;;17;20032012;3;01;10000;JOSÉ DA SILVA;2;12345678901;;1;82012;05012012; ;1; ; ;"
               "ANA, ORDENADORA;44455566677\r\n"
               "11;02001;17;100;10000\r\n"));
  // The zero reinforcement is the only gap.
  const std::vector<EntradaLog> esperado = {
      {"EMP", 1, "EMPENHO Nº: 16 COM VALOR ZERO. ",
       "VERIFICAR EM: MÓDULO CONTAS - DESPESA - EMPENHO. \rENTIDADE:  PREFEITURA DE TESTE"}};
  EXPECT_EQ(Log("EMP"), esperado);
  EXPECT_EQ(Status("EMP.CSV").imagem, ImagemStatus::Sucesso);
  // The count is the eight lines of EMP.CSV: three records 10, three records 11 and two records
  // 30.
  EXPECT_EQ(Status("EMP.CSV").linhas, "8");
  EXPECT_EQ(ui_.Linha("EMP.CSV")->descricao, "DETALHAMENTO DOS EMPENHOS DO MÊS");
}

// Annulments -300 and -20.4 are written without their sign as 30000 and 2040, each with its record
// 11. The positive AN of 5 (PKEMP 13) does not appear. Each record 10 carries the commitment's
// date before the annulment's own date.
TEST_F(EmpenhosTest, AnulacoesSemSinalComFonte) {
  Executa();
  EXPECT_EQ(Arquivo("ANL.CSV"), Cp("10;02;02001;15;05032012;25032012;70;1;ANULAÇÃO, PARCIAL;30000\r\n"
                                   "11;02001;15;70;100;30000\r\n"
                                   "10;02;03002;16;10032012;26032012;71;1;;2040\r\n"
                                   "11;03002;16;71;102;2040\r\n"));
  EXPECT_TRUE(Log("ANL").empty());
  EXPECT_EQ(Status("ANL.CSV").imagem, ImagemStatus::Sucesso);
  EXPECT_EQ(ui_.Linha("ANL.CSV")->descricao, "EMPENHOS ANULADOS NO MÊS");
}

// With "3", the only commitments written are 5 and 6, the two rows on FICHA 30. Fields that have
// no value here come out as a single space.
TEST_F(EmpenhosTest, EntidadeSemAutorizadorRegistraNomeECpfDeCadaEmpenho) {
  Executa("3");
  EXPECT_EQ(Arquivo("EMP.CSV"), "10;03;05001;10;301;0020;2010;;;5;02032012;1;01;1000; ; ; ;;2; ; ; ;1; ; ;;\r\n"
                                "11;05001;5;100;1000\r\n"
                                "10;03;05001;10;301;0020;2010;;;6;03032012;1;01;2000; ; ; ;;2; ; ; ;1; ; ;;\r\n"
                                "11;05001;6;100;2000\r\n");
  const std::string dica =
      "INFORMAR EM: MÓDULO CONTAS - CADASTROS AUXILIARES - ENTIDADES CONTÁBEIS - CARGOS DA ENTIDADE.\rENTIDADE:  "
      "PREFEITURA DE TESTE";
  const EntradaLog nome{"EMP", 1, "NOME DO AUTORIZADOR DA DESPESA NÃO INFORMADO. ", dica};
  const EntradaLog cpf{"EMP", 1, "CPF DO AUTORIZADOR DA DESPESA NÃO INFORMADO. ", dica};
  // The log holds one name entry and one CPF entry for each commitment, in that order, so four
  // entries for two commitments.
  EXPECT_EQ(Log("EMP"), (std::vector<EntradaLog>{nome, cpf, nome, cpf}));
  // No annulment in the month: an empty file.
  EXPECT_EQ(Arquivo("ANL.CSV"), "");
  EXPECT_EQ(Status("ANL.CSV").imagem, ImagemStatus::SemRegistros);
  EXPECT_EQ(Status("ANL.CSV").linhas, "0");
  // An empty file reports "0 bytes" and a line count of "0".
  EXPECT_EQ(Status("ANL.CSV").tamanho, "0 bytes");
}

// A negative amount keeps its digits without the sign and a missing one is written as zero,
// each with a log record that names the commitment and where it is mended.
class EmpenhosValorTest : public ExecucaoMensal {
 protected:
  // One row for each case: a negative amount, a NULL amount and a zero amount.
  EmpenhosValorTest()
      : ExecucaoMensal(
            "INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM) VALUES (1, 21, '2012-03-05', 'OR', 10, -12.5);\n"
            "INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM) VALUES (2, 22, '2012-03-06', 'OR', 10, NULL);\n"
            "INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM) VALUES (3, 23, '2012-03-07', 'OR', 10, 0);\n") {}
};

TEST_F(EmpenhosValorTest, ValorNegativoOuAusenteVaiAoLog) {
  Executa();
  std::vector<std::string> valores;
  // The second character tells "10" from "11". A record 10 keeps the amount at index 13 and a
  // record 11 at index 4, so each entry is the record type followed by its amount, for example
  // "10;1250" from -12.5.
  for (const auto& l : Linhas("EMP.CSV")) valores.push_back(l.substr(0, 3) + Campos(l)[l[1] == '0' ? 13 : 4]);
  EXPECT_EQ(valores, (std::vector<std::string>{"10;1250", "11;1250", "10;000", "11;000", "10;000", "11;000"}));
  const std::string dica = "VERIFICAR EM: MÓDULO CONTAS - DESPESA - EMPENHO. \rENTIDADE:  PREFEITURA DE TESTE";
  // Commitment 23, whose amount is zero, adds no entry here; only 21 (negative) and 22 (NULL) are
  // logged.
  const std::vector<EntradaLog> esperado = {
      {"EMP", 1, "EMPENHO Nº: 21 DE 05/03/2012 COM VALOR NEGATIVO (-12,50): GRAVADO SEM O SINAL. ", dica},
      {"EMP", 1, "VALOR DO EMPENHO Nº: 22 DE 06/03/2012 NÃO INFORMADO: GRAVADO COMO ZERO. ", dica},
  };
  EXPECT_EQ(Log("EMP"), esperado);
}

// Fields 23 to 25 follow the kind of procurement written freely in LICIT.
struct CasoLicitacao {
  // The three strings are written to LICIT, NUMLIC and PROC, and the last three are the expected
  // contents of fields 23 to 25, which sit at indexes 22 to 24 of the split record 10.
  const char* licit;  // NULL when nullptr
  const char* numlic;
  const char* proc;
  const char *campo23, *campo24, *campo25;
};

// The order matters: SqlLicitacoes and the test both number the cases from 101 in this same order.
const CasoLicitacao kCasosLicitacao[] = {
    {"PREGÃO PRESENCIAL", "0012/12", "33/2012", "2", "001212", "2012"},
    {"DISPENSA 24", "0012/12", "45/2012", "3", "452012", " "},  // "24" is tested first
    {"DISPENSA", "0012/12", "46/2012", "1", "462012", " "},
    {"INEXIGIBILIDADE", nullptr, "47/2012", "3", "472012", " "},
    {"CONCORRÊNCIA 25", "0003/12", "48/2012", "3", "000312", "2012"},  // 3, yet a bidding process
    {"TOMADA DE PREÇOS", "3/2012", "49/2012", "2", "32012", "202"},    // the year by position
    {"CONVITE", nullptr, "50/2012", "2", " ", " "},
    {"dispensa", nullptr, "51/2012", "1", "512012", " "},  // LIKE is exact
    {nullptr, nullptr, nullptr, "1", " ", " "},
    {"LEILÃO", "0001/12", "52/2012", "1", "522012", " "},
};

// Builds one INSERT per case. Each row has the same date, type, FICHA and amount, so only the
// three procurement columns differ between them.
std::string SqlLicitacoes() {
  // A nullptr becomes SQL NULL rather than a quoted string.
  auto texto = [](const char* s) { return s ? "'" + std::string(s) + "'" : std::string("NULL"); };
  std::string sql;
  // PKEMP and NEMPG are both n, starting at 101. The test restarts its own counter from 100 to
  // find each case again.
  int n = 100;
  for (const auto& c : kCasosLicitacao) {
    ++n;
    sql += "INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM, LICIT, NUMLIC, PROC) VALUES (" +
           std::to_string(n) + ", " + std::to_string(n) + ", '2012-03-01', 'OR', 10, 1, " + texto(c.licit) + ", " +
           texto(c.numlic) + ", " + texto(c.proc) + ");\n";
  }
  return sql;
}

class EmpenhosLicitacaoTest : public ExecucaoMensal {
 protected:
  EmpenhosLicitacaoTest() : ExecucaoMensal(SqlLicitacoes()) {}
};

TEST_F(EmpenhosLicitacaoTest, ModalidadeProcessoEExercicio) {
  Executa();
  std::map<std::string, std::vector<std::string>> porEmpenho;
  for (const auto& l : Linhas("EMP.CSV")) {
    auto campos = Campos(l);
    // Index 9 of a record 10 holds the commitment number, for example 15 in the first record of
    // EmpenhosDoMesComFonteEReforcos. Records 11 are skipped.
    if (campos[0] == "10") porEmpenho[campos[9]] = campos;
  }
  // One record 10 per case. A missing or repeated commitment number would change the size of the
  // map.
  ASSERT_EQ(porEmpenho.size(), std::size(kCasosLicitacao));
  int n = 100;
  for (const auto& c : kCasosLicitacao) {
    // operator[] gives an empty vector for a number that was never written. The size check that
    // follows then fails for that case instead of reading fields out of range.
    const auto& campos = porEmpenho[std::to_string(++n)];
    // 27 fields, as in the full record 10 of commitment 15, from "10" up to the authoriser's CPF.
    ASSERT_EQ(campos.size(), 27u);
    const std::string nome = c.licit ? c.licit : "NULL";
    // The case name is streamed after each check so that a failure shows which LICIT text produced
    // it.
    EXPECT_EQ(campos[22], c.campo23) << nome;
    EXPECT_EQ(campos[23], c.campo24) << nome;
    EXPECT_EQ(campos[24], c.campo25) << nome;
  }
}

}  // namespace
}  // namespace gerador::teste
