// CTB.CSV, CAIXA.CSV and RSP.CSV end to end: the numbering of the bank accounts in the
// database, the bank accounts open in the month with their balances, movements and revenue,
// the cash accounts, and the commitments carried over from earlier years with their
// annulments.
#include <gtest/gtest.h>

#include "tests/execucao_fixture.h"

namespace gerador::teste {
namespace {

// The test runs that set no month expect March 2012 data: the CTB closing date 20032012 and the
// March annulment appear by default. Each row group below feeds one part of CTB or CAIXA. Amounts
// in the files are written in cents without a separator, so 900.00 is written 90000.
const char* const kContas = R"SQL(
-- Relationship rows: a budget line of the planning files and a stale bank account code.
INSERT INTO RELACIONAMENTO_TCE_I (COD, DESPESA) VALUES (1, 'LINHA DO ORÇAMENTO');
INSERT INTO RELACIONAMENTO_TCE_I (COD, CONTABANCO) VALUES (99, 'ANTIGA');

-- Bank accounts of the city hall: open; closed in the month (short name only); without bank
-- and agency, closed after the month; closed in February; closed in March of 2011.
INSERT INTO DESCON (CONTA, BANCO, AGENCIA, CONTAC, TIPO, BALCO, EMPRESA, NOME_COMPLETO, COD_RELACIONAMENTO_TCE)
  VALUES (1, '001', '0123-4', '12345-6', 'CM', '111120000', 1, 'CONTA; MOVIMENTO', 77);
INSERT INTO DESCON (CONTA, BANCO, AGENCIA, CONTAC, TIPO, BALCO, EMPRESA, RECUR, DATA_ENCERRA)
  VALUES (2, '104', '0456', '123456', 'FU', '311400000', 1, 'FUNDEB', '2012-03-20');
INSERT INTO DESCON (CONTA, CONTAC, TIPO, BALCO, EMPRESA, RECUR, DATA_ENCERRA)
  VALUES (3, '12345x', 'XX', '111120000', 1, 'RESERVA', '2012-05-10');
INSERT INTO DESCON (CONTA, BANCO, AGENCIA, CONTAC, TIPO, BALCO, EMPRESA, DATA_ENCERRA)
  VALUES (4, '237', '1', '99-9', 'SD', '111120000', 1, '2012-02-28');
INSERT INTO DESCON (CONTA, BANCO, AGENCIA, CONTAC, TIPO, BALCO, EMPRESA, DATA_ENCERRA)
  VALUES (5, '237', '2', '88-8', 'SD', '111120000', 1, '2011-03-15');
-- The chamber's account with the identity of account 1; two accounts whose identities meet
-- (an empty bank against none, the account number taken from the internal number).
INSERT INTO DESCON (CONTA, BANCO, AGENCIA, CONTAC, TIPO, BALCO, EMPRESA, NOME_COMPLETO)
  VALUES (6, '001', '0123-4', '12345-6', 'CM', '111120000', 2, 'CÂMARA');
INSERT INTO DESCON (CONTA, BANCO, TIPO, BALCO, EMPRESA) VALUES (7, '', 'ED', '111120000', 3);
INSERT INTO DESCON (CONTA, AGENCIA, CONTAC, TIPO, BALCO, EMPRESA) VALUES (8, '', '7', 'EA', '111120000', 2);
-- Two cash accounts of the city hall.
INSERT INTO DESCON (CONTA, TIPO, BALCO, EMPRESA, NOME_COMPLETO) VALUES (20, 'CM', '311110000', 1, 'CAIXA');
INSERT INTO DESCON (CONTA, CONTAC, TIPO, BALCO, EMPRESA, NOME_COMPLETO) VALUES (21, '21-x', 'CM', '311110001', 1, 'CAIXA 2');

-- Ledger: the opening entry, February, March; the chamber's account of the same identity;
-- a year before.
INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (1, 1000, 0, '2012-01-01');
INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (1, 0, 200, '2012-02-10');
INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (1, 50.25, 0, '2012-03-05');
INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (6, 100, 0, '2012-01-20');
INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (1, 9999, 0, '2011-12-31');
INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (2, 0, 12.5, '2012-03-10');
INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (7, 5, 0, '2012-02-01');
INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (20, 10, 0, '2012-01-01');
INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (20, 5, 0, '2012-02-15');
INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (20, 0, 2.5, '2012-03-02');
INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (21, 1, 0, '2012-03-03');

-- Revenue allocations: ordinary (ten-digit court code); a transfer (1325, eight digits); a
-- deduction (98); extra-budgetary.
INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, COD_TCE, EXTRA) VALUES (100, '1112020000', 1, '1112020001', 'N');
INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, COD_TCE, EXTRA) VALUES (101, '1325010000', 1, '13250100', 'N');
INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, COD_TCE, EXTRA) VALUES (102, '1722010000', 1, '9817220101', 'N');
INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, COD_TCE, EXTRA) VALUES (103, 'E1', 1, '0001', 'S');
INSERT INTO RECEIT (FICHA, DTREC, VAREC, CONTA, DTLAN) VALUES (100, '2012-03-05', 300, 1, '2012-03-05');
INSERT INTO RECEIT (FICHA, DTREC, VAREC, CONTA, DTLAN) VALUES (100, '2012-03-06', -50, 1, '2012-03-06');
INSERT INTO RECEIT (FICHA, DTREC, VAREC, CONTA, DTLAN) VALUES (100, '2012-02-05', 999, 1, '2012-02-05');
INSERT INTO RECEIT (FICHA, DTREC, VAREC, CONTA, DTLAN) VALUES (101, '2012-03-07', 400, 1, '2012-03-07');
INSERT INTO RECEIT (FICHA, DTREC, VAREC, CONTA, DTLAN) VALUES (102, '2012-03-08', -20, 1, '2012-03-08');
INSERT INTO RECEIT (FICHA, DTREC, VAREC, CONTA, DTLAN) VALUES (103, '2012-03-09', 70, 1, '2012-03-09');
INSERT INTO RECEIT (FICHA, DTREC, VAREC, CONTA, DTLAN) VALUES (103, '2012-03-10', -30, 1, '2012-03-10');
INSERT INTO RECEIT (FICHA, DTREC, VAREC, CONTA, DTLAN) VALUES (100, '2012-03-11', 15, 20, '2012-03-11');
INSERT INTO RECEIT (FICHA, DTREC, VAREC, CONTA, DTLAN) VALUES (100, '2012-03-11', 7, 21, '2012-03-11');
INSERT INTO RECEIT (FICHA, DTREC, VAREC, CONTA, DTLAN) VALUES (101, '2012-03-12', 5, 21, '2012-03-12');
INSERT INTO RECEIT (FICHA, DTREC, VAREC, CONTA, DTLAN) VALUES (103, '2012-03-13', 8, 20, '2012-03-13');
INSERT INTO RECEIT (FICHA, DTREC, VAREC, CONTA, DTLAN) VALUES (103, '2012-03-14', -3, 20, '2012-03-14');

-- Transfers: between the two bank accounts, from a bank account to each cash account.
INSERT INTO TRANSFERENCIA (CONTAORIGEM, CONTADESTINO, VALOR, DTLAN) VALUES (2, 1, 100, '2012-03-15');
INSERT INTO TRANSFERENCIA (CONTAORIGEM, CONTADESTINO, VALOR, DTLAN) VALUES (1, 20, 25, '2012-03-16');
INSERT INTO TRANSFERENCIA (CONTAORIGEM, CONTADESTINO, VALOR, DTLAN) VALUES (2, 21, 5, '2012-03-17');

-- Payments: a budget commitment paid, reversed in part, paid in cash (and in cash a year
-- before); an extra-budgetary one.
INSERT INTO DESDIS (FICHA, EMPRESA, FONCODIGO, EXTRA) VALUES (40, 1, '0100', 'N');
INSERT INTO DESDIS (FICHA, EMPRESA, FONCODIGO, EXTRA, BALCO) VALUES (42, 1, '0100', 'S', '211880000');
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM) VALUES (200, 1, '2012-03-01', 'OR', 40, 500);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM) VALUES (201, 2, '2012-03-01', 'EX', 42, 50);
INSERT INTO RATEIO_PAGAMENTO (ORDPG, PKEMP, DTLAN, VALOR, EMPRESA, CONTA) VALUES (1, 200, '2012-03-20', 120, 1, 1);
INSERT INTO RATEIO_PAGAMENTO (ORDPG, PKEMP, DTLAN, VALOR, EMPRESA, CONTA) VALUES (2, 200, '2012-03-21', -20, 1, 1);
INSERT INTO RATEIO_PAGAMENTO (ORDPG, PKEMP, DTLAN, VALOR, EMPRESA, CONTA) VALUES (3, 200, '2012-03-22', 10, 1, 20);
INSERT INTO RATEIO_PAGAMENTO (ORDPG, PKEMP, DTLAN, VALOR, EMPRESA, CONTA) VALUES (4, 200, '2011-03-22', 77, 1, 20);
INSERT INTO RATEIO_PAGAMENTO (ORDPG, PKEMP, DTLAN, VALOR, EMPRESA, CONTA) VALUES (5, 201, '2012-03-23', 33.33, 1, 2);
)SQL";

// The hint expected on every bank-account log entry; a carriage return separates the hint from the
// entity name.
const char* const kDicaConta =
    "INFORMAR EM: MÓDULO CONTAS - CONTA CORRENTES  - MANUTENÇÃO \rENTIDADE:  PREFEITURA DE TESTE";

class ContasTest : public ExecucaoMensal {
 protected:
  // Derived fixtures append their own SQL to kContas to build a variant of the same database.
  explicit ContasTest(const std::string& extra = "") : ExecucaoMensal(std::string(kContas) + extra) {}
  // The rows of a query, fields joined by "|", one row a line.
  std::string Tabela(const std::string& sql) {
    // The shared temporary dataset is closed first because it may still be open from the run, and
    // it is closed again afterwards so later code finds it free.
    Dataset& ds = dm_.cds_temp_1;
    ds.Close();
    ds.SetCommandText(sql);
    ds.Open();
    std::string out;
    for (ds.First(); !ds.Eof(); ds.Next()) {
      // A separator goes before every field except the first; in the expected tables a null field
      // shows as empty, as in "1|LINHA DO ORÇAMENTO|".
      for (int i = 0; i < ds.FieldCount(); ++i) out += (i ? "|" : "") + ds.Fields(i).AsString();
      out += "\n";
    }
    ds.Close();
    return out;
  }
};

// After CTB: every identity numbered in text order; the chamber's account shares the code of
// account 1, and the two meeting identities share one code.
const char* const kNumeracao =
    "1|LINHA DO ORÇAMENTO|\n"
    "1||0010123-412345-61\n"
    "2||10404561234563\n"
    "3||12345x5\n"
    "4||201\n"
    "5||21-x1\n"
    "6||237199-94\n"
    "7||237288-84\n"
    "8||72\n";
// Database rows after the run. Accounts 20 and 7 had no CONTAC and now hold their internal number,
// which is how account 7 meets account 8's '7'. Account 6 (chamber) shares code 1 with account 1.
// The stale relationship 99 is gone.
const char* const kContasNumeradas =
    "1|1|12345-6|CONTA; MOVIMENTO\n"
    "2|2|123456|FUNDEB\n"
    "3|3|12345x|RESERVA\n"
    "4|6|99-9|\n"
    "5|7|88-8|\n"
    "6|1|12345-6|CÂMARA\n"
    "7|8|7|\n"
    "8|8|7|\n"
    "20|4|20|CAIXA\n"
    "21|5|21-x|CAIXA 2\n";

TEST_F(ContasTest, ContasBancariasDoMes) {
  // Account 1's opening balance is 1000 − 200 + the chamber's 100 = 900.00 (90000), and its
  // closing balance is 950.25 after the 50.25 of March. The 9999 of 2011 is not counted. The type
  // 01 revenue is 300 − 50 − 20 = 230.00. Its 12 rows split this into 250.00 for 12020001 and the
  // 20.00 deduction flagged 9. The ';' in the name is written as ',' because ';' separates fields.
  // Account 2 ends at −12.50 with its closing date, and account 3 has no bank or agency and is
  // logged twice. Accounts 4 and 5 are closed before March and are left out.
  Executa();
  EXPECT_EQ(Tabela("select cod, despesa, contabanco from relacionamento_tce_i order by cod, contabanco nulls first"),
            kNumeracao);
  EXPECT_EQ(Tabela("select conta, cod_relacionamento_tce, contac, nome_completo from descon order by conta"),
            kContasNumeradas);

  EXPECT_EQ(Arquivo("CTB.CSV"),
            Cp("10;1;02;001;0123;4;12345;6;01;1;CONTA, MOVIMENTO;90000;95025;  \r\n"
               "11;1;1;01;23000; ; \r\n"
               "12;1; ;12020001;25000\r\n"
               "12;1;9;17220101;2000\r\n"
               "11;1;1;02;40000; ; \r\n"
               "12;1; ;13250100;40000\r\n"
               "11;1;1;03;10000;12345;6\r\n"
               "11;1;1;08;2000; ; \r\n"
               "11;1;1;10;7000; ; \r\n"
               "11;1;2;04;2500;2;0\r\n"
               "11;1;2;06;12000; ; \r\n"
               "11;1;2;10;3000; ; \r\n"
               "10;2;02;104;0456; ;12345;6;02;3;FUNDEB;000;-1250;20032012\r\n"
               "11;2;2;04;10000;12345;6\r\n"
               "11;2;2;04;500;21;x\r\n"
               "11;2;2;10;3333; ; \r\n"
               "10;3;02;;; ;12345;X;01;5;RESERVA;000;000;  \r\n"));
  const std::vector<EntradaLog> esperado = {
      {"CONTAS BANCARIAS", 1, "BANCO DA CONTA: 12345x NÃO INFORMADO. ", kDicaConta},
      {"CONTAS BANCARIAS", 1, "AGENCIA DA CONTA: 12345x NÃO INFORMADO. ", kDicaConta}};
  EXPECT_EQ(Log("CONTAS BANCARIAS"), esperado);
  EXPECT_TRUE(Log("CTB").empty());
  EXPECT_EQ(Status("CTB.CSV").imagem, ImagemStatus::Sucesso);
  // The count is the number of lines written, all seventeen of them.
  EXPECT_EQ(Status("CTB.CSV").linhas, "17");
  EXPECT_EQ(ui_.Linha("CTB.CSV")->descricao, "CONTAS BANCÁRIAS");

  // Each cash account's revenue follows its own movement only.
  EXPECT_EQ(Arquivo("CAIXA.CSV"),
            Cp("10;02;1500;1350\r\n"
               "11;4;1;01; ;1500;  ;  \r\n"
               "12;4;;1112020001;1500\r\n"
               "11;4;1;03; ;2500;12345;6\r\n"
               "11;4;1;10;Lançamento Diverso(s) de Receita(s) Extra(s);800;  ;  \r\n"
               "11;5;1;01; ;1200;  ;  \r\n"
               "12;5;;1112020001;700\r\n"
               "11;5;1;03; ;500;12345;6\r\n"
               "11;4;2;06; ;1000;  ;  \r\n"
               "11;4;2;10;Estorno de Receita(s) Extra(s);300;  ;  \r\n"));
  EXPECT_TRUE(Log("CAIXA").empty());
  EXPECT_EQ(Status("CAIXA.CSV").imagem, ImagemStatus::Sucesso);
  EXPECT_EQ(ui_.Linha("CAIXA.CSV")->descricao, "DETALHAMENTO DA CONTA CAIXA");
}

// The codes are given afresh at every run: an identity that sorts first shifts the others.
TEST_F(ContasTest, ContaNovaRenumeraAsDemais) {
  Executa();
  // Added straight through the connection between runs; bank '000' sorts before '001', so the new
  // identity takes code 1.
  dm_.Conexao.Executa(
      "INSERT INTO DESCON (CONTA, BANCO, AGENCIA, CONTAC, TIPO, BALCO, EMPRESA) VALUES (30, '000', '1', '1-1', 'CM', "
      "'111120000', 2)");
  Executa();
  // Account 1 and the chamber's account 6 move from code 1 to 2, and account 21 moves from 5 to 6.
  EXPECT_EQ(Tabela("select conta, cod_relacionamento_tce from descon where conta in (1, 6, 21, 30) order by conta"),
            "1|2\n6|2\n21|6\n30|1\n");
  // Nine bank codes numbered 1 to 9 with no gaps: nothing is left from the earlier numbering.
  EXPECT_EQ(Tabela("select count(*), max(cod) from relacionamento_tce_i where contabanco is not null"), "9|9\n");
  EXPECT_EQ(Linhas("CTB.CSV").front(), "10;2;02;001;0123;4;12345;6;01;1;CONTA, MOVIMENTO;90000;95025;  ");
}

TEST_F(ContasTest, JaneiroTomaSaldoInicialDoPrimeiroDia) {
  // January takes entries of the first day into the opening balance: 1000.00 (100000). The closing
  // 1100.00 adds the chamber's 100, while the February debit is outside the month.
  g_.combobox_mes = "01 - Janeiro";
  Executa();
  const auto ctb = Linhas("CTB.CSV");
  ASSERT_FALSE(ctb.empty());
  // The chamber's entry of 20 January counts in the closing balance of the shared identity.
  EXPECT_EQ(ctb[0], "10;1;02;001;0123;4;12345;6;01;1;CONTA, MOVIMENTO;100000;110000;  ");
  // Accounts closed in February, March and May are open in January; the one closed in 2011
  // is not.
  std::vector<std::string> contas;
  for (const auto& l : ctb)
    if (l.rfind("10;", 0) == 0) contas.push_back(Campos(l)[1] + ";" + Campos(l)[13]);
  // Code 6 is account 4, closed in February and so still open in January.
  EXPECT_EQ(contas, (std::vector<std::string>{"1;  ", "2;  ", "3;  ", "6;  "}));
  // Only the header: the 10 of 1 January is both the opening and the closing balance, with no
  // movement in the month.
  EXPECT_EQ(Arquivo("CAIXA.CSV"), Cp("10;02;1000;1000\r\n"));
}

// An account without bank or agency keeps its balances.
TEST_F(ContasTest, ContaSemBancoNemAgenciaEntidadeSemCaixa) {
  // With "3", the output holds only account 7 of EMPRESA 3. It writes code 8, shared with account
  // 8, and its 5.00 of February as both balances. The two log entries are its missing bank and
  // agency. The entity has no cash account, so CAIXA has no records.
  Executa("3");
  EXPECT_EQ(Arquivo("CTB.CSV"), Cp("10;8;03;;; ;;7;01;2;;500;500;  \r\n"));
  EXPECT_EQ(Log("CONTAS BANCARIAS").size(), 2u);
  EXPECT_EQ(Arquivo("CAIXA.CSV"), "");
  EXPECT_EQ(Status("CAIXA.CSV").imagem, ImagemStatus::SemRegistros);
}

// Two accounts of the city hall with one identity and different balance accounts: the code
// is one line, taken from the account with the lowest internal number (account 0, a
// 3114 balance account), its balances and movements those of the whole code, written once;
// the other account is logged.
class ContasMesmaIdentidadeTest : public ContasTest {
 protected:
  // Account 0 matches account 1's bank, agency and number but uses a 3114 balance account. The
  // expected files show it writes type 02 where account 1 would write 01.
  ContasMesmaIdentidadeTest()
      : ContasTest(
            "INSERT INTO DESCON (CONTA, BANCO, AGENCIA, CONTAC, TIPO, BALCO, EMPRESA, NOME_COMPLETO) "
            "VALUES (0, '001', '0123-4', '12345-6', 'CM', '311400000', 1, 'CONTA ZERO');\n"
            "INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (0, 10, 0, '2012-02-01');\n") {}
};

TEST_F(ContasMesmaIdentidadeTest, UmaLinhaPorCodigoComOTipoDaContaDeMenorNumero) {
  Executa();
  // Both balances grow by account 0's 10 of February: 910.00 and 960.25. The name and type come
  // from account 0, and the movement rows and the 17-line count are unchanged.
  EXPECT_EQ(Arquivo("CTB.CSV"),
            Cp("10;1;02;001;0123;4;12345;6;02;1;CONTA ZERO;91000;96025;  \r\n"
               "11;1;1;01;23000; ; \r\n"
               "12;1; ;12020001;25000\r\n"
               "12;1;9;17220101;2000\r\n"
               "11;1;1;02;40000; ; \r\n"
               "12;1; ;13250100;40000\r\n"
               "11;1;1;03;10000;12345;6\r\n"
               "11;1;1;08;2000; ; \r\n"
               "11;1;1;10;7000; ; \r\n"
               "11;1;2;04;2500;2;0\r\n"
               "11;1;2;06;12000; ; \r\n"
               "11;1;2;10;3000; ; \r\n"
               "10;2;02;104;0456; ;12345;6;02;3;FUNDEB;000;-1250;20032012\r\n"
               "11;2;2;04;10000;12345;6\r\n"
               "11;2;2;04;500;21;x\r\n"
               "11;2;2;10;3333; ; \r\n"
               "10;3;02;;; ;12345;X;01;5;RESERVA;000;000;  \r\n"));
  EXPECT_EQ(Status("CTB.CSV").linhas, "17");
  EXPECT_EQ(Status("CTB.CSV").imagem, ImagemStatus::Sucesso);
  const std::vector<EntradaLog> esperado = {
      {"CONTAS BANCARIAS", 1,
       "A CONTA 1 TEM O MESMO BANCO, AGÊNCIA, NÚMERO E TIPO DE RECURSO DA CONTA 0 (CÓDIGO 1) E OUTRO TIPO DE CONTA "
       "(01 EM VEZ DE 02): O CÓDIGO FOI INFORMADO UMA VEZ, COM OS DADOS DA CONTA 0. ",
       kDicaConta},
      {"CONTAS BANCARIAS", 1, "BANCO DA CONTA: 12345x NÃO INFORMADO. ", kDicaConta},
      {"CONTAS BANCARIAS", 1, "AGENCIA DA CONTA: 12345x NÃO INFORMADO. ", kDicaConta}};
  EXPECT_EQ(Log("CONTAS BANCARIAS"), esperado);
  // Both accounts keep the one code of their identity.
  EXPECT_EQ(Tabela("select conta, cod_relacionamento_tce from descon where conta in (0, 1) order by conta"),
            "0|1\n1|1\n");
}

// The database refuses a code (the budget line already holds code 1): nothing of the numbering remains, CTB ends with errors and the
// run goes on.
class ContasRecusadasTest : public ContasTest {
 protected:
  // The budget line already holds COD 1, so the unique index refuses the first bank code the
  // numbering writes.
  ContasRecusadasTest()
      : ContasTest(
            "CREATE UNIQUE INDEX IX_TESTE_COD ON RELACIONAMENTO_TCE_I (COD);\n") {}
};

TEST_F(ContasRecusadasTest, NumeracaoRecusadaDeixaBancoComoEstava) {
  const std::string relacionamentos = "select cod, despesa, receita, contabanco from relacionamento_tce_i order by cod";
  const std::string contas = "select conta, cod_relacionamento_tce, contac, nome_completo from descon order by conta";
  // Snapshot of both tables, so the whole numbering can be shown to be undone and not only the
  // refused row.
  const std::string antes = Tabela(relacionamentos) + Tabela(contas);
  Executa();
  EXPECT_EQ(Tabela(relacionamentos) + Tabela(contas), antes);
  EXPECT_EQ(Arquivo("CTB.CSV"), "");
  EXPECT_EQ(Status("CTB.CSV").imagem, ImagemStatus::ComErros);
  const auto log = Log("CONTAS BANCARIAS");
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].descricao.rfind("RELACIONAMENTOS DAS CONTAS BANCÁRIAS NÃO GRAVADOS: ", 0), 0u) << log[0].descricao;
  EXPECT_NE(log[0].descricao.find(" NENHUM CÓDIGO FOI ALTERADO.  "), std::string::npos);
  EXPECT_EQ(log[0].resolver,
            "VERIFICAR A TABELA RELACIONAMENTO_TCE_I NA BASE DE DADOS. \rENTIDADE:  PREFEITURA DE TESTE");
  // CAIXA still succeeds, showing the run goes on after CTB fails.
  EXPECT_EQ(Status("CAIXA.CSV").imagem, ImagemStatus::Sucesso);
}

// ---------------------------------------------------------------- carried-over commitments

const char* const kRestos = R"SQL(
UPDATE TABCATEC SET CATEC = '3.3.90.30.01' WHERE ELEMENTO = '30';
INSERT INTO DESDIS (FICHA, EMPRESA, FONCODIGO, EXTRA, BALCO, RPROC) VALUES (41, 1, '0100', 'N', '321110000', 'S');
INSERT INTO DESDIS (FICHA, EMPRESA, FONCODIGO, EXTRA, BALCO, RPROC) VALUES (43, 1, '0100', 'N', '321120000', 'N');
INSERT INTO DESDIS (FICHA, EMPRESA, FONCODIGO, EXTRA, BALCO, RPROC) VALUES (44, 2, '0100', 'N', '321110000', 'S');
-- Carried-over commitments: two of them numbered 55 (different years), one without source
-- of funds, one to a creditor of no known kind; one of the chamber.
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM, CODLO_ANT, CFPRO_ANT, CATEC_ANT, FRC, CODIF)
  VALUES (300, 55, '2010-05-10', 'OR', 41, 1000, '120201', '04.122.0002.2001.339030', '3.3.90.30.01', '0100', 1);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM, CODLO_ANT, CFPRO_ANT, CATEC_ANT, CODIF)
  VALUES (301, 55, '2011-02-01', 'OR', 43, 250.50, '120201', '04.122.0002.2001.339030', '3.3.90.30.01', 2);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM, CFPRO_ANT, FRC, CODIF)
  VALUES (302, 60, '2011-06-01', 'OR', 41, 80, '10.301.0020.2010.339030', '0102', 3);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM, FRC) VALUES (320, 70, '2011-06-01', 'OR', 44, 10, '0100');
-- Annulments: of the 2010 commitment 55 in March; of the 2011 one in January; of 60 in
-- January and March of 2011.
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM, CODLO_ANT, CFPRO_ANT, FRC, CODIF, PKEMPA)
  VALUES (310, 900, '2012-03-10', 'AN', 41, -150, '120201', '04.122.0002.2001.3', '0100', 1, 300);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM, CFPRO_ANT, FRC, CODIF, PKEMPA)
  VALUES (311, 901, '2012-01-15', 'AN', 43, -50.50, '04.122', '0102', 2, 301);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM, FRC, CODIF, PKEMPA) VALUES (312, 902, '2011-03-10', 'AN', 41, -10, '0102', 3, 302);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM, FRC, CODIF, PKEMPA) VALUES (313, 903, '2011-01-20', 'AN', 41, -5, '0102', 3, 302);
)SQL";

class RestosTest : public ExecucaoMensal {
 protected:
  RestosTest() : ExecucaoMensal(kRestos) {}
};

// Commitment 301 (number 55 of 2011) has no FRC, so an empty source is reported.
const EntradaLog kSemFonte{
    "RSP", 1, "A FONTE DE RECURSO DO EMPENHO: 55  NÃO INFORMADO. ",
    "INFORMAR EM: MÓDULO CONTAS - DESPESA - EMPENHOS - LOCALIZE O EMPENHO E ALTERE INFORMANDO-O. \rENTIDADE:  "
    "PREFEITURA DE TESTE"};

// January lists every carried-over commitment. The three amounts are total, processed and
// unprocessed, following RPROC: 301 on ficha 43 ('N') gives 250.50, 0, 250.50, while 300 on ficha
// 41 ('S') gives 1000, 1000, 0. Annulment 311 of 15 January appears as a 20/21 pair under 301 with
// 50.50. The chamber's commitment 320 of EMPRESA 2 is absent.
TEST_F(RestosTest, InventarioDeJaneiro) {
  g_.combobox_mes = "01 - Janeiro";
  Executa();
  EXPECT_EQ(Arquivo("RSP.CSV"),
            Cp("10;301;02;02001041220002200133903001;55;01022011;2;12345678901;JOSÉ DA SILVA;25050;000;25050\r\n"
               "11;301;;25050;000;25050\r\n"
               "11;311;102;25050;000;25050\r\n"
               "20;311;02;04122;55;01022011;2;12345678901;JOSÉ DA SILVA;2;1;15012012;5050;25050; ; \r\n"
               "21;311;102;5050;25050\r\n"
               "10;300;02;02001041220002200133903001;55;10052010;1;98765432000110;LIMPA, TUDO LTDA;100000;100000;000\r\n"
               "11;300;100;100000;100000;000\r\n"
               "10;302;02;1030100202010;60;01062011; ; ;ASSOCIAÇÃO SEM TIPO;8000;8000;000\r\n"
               "11;302;102;8000;8000;000\r\n"));
  EXPECT_EQ(Log("RSP"), std::vector<EntradaLog>{kSemFonte});
  EXPECT_EQ(Status("RSP.CSV").imagem, ImagemStatus::Sucesso);
  EXPECT_EQ(ui_.Linha("RSP.CSV")->descricao, "RESTOS A PAGAR DE EXERCICIOS ANTERIORES");
}

// The mapping holds the earlier element 3.3.90.30.01 twice: each commitment is written once,
// with the code of the row first in key order, and the mapping is logged once.
class RestosElementoDuplicadoTest : public ExecucaoMensal {
 protected:
  // The added row gives 3.3.90.30.01 a second court code, 33903000, next to the 33903001 set by
  // kRestos.
  RestosElementoDuplicadoTest()
      : ExecucaoMensal(std::string(kRestos) +
                       "INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, COD_TCE, CATEC) "
                       "VALUES ('3', '3', '90', '30', '00', '33903000', '3.3.90.30.01');\n") {}
};

TEST_F(RestosElementoDuplicadoTest, InventarioComOPrimeiroCodigoSemLinhasRepetidas) {
  g_.combobox_mes = "01 - Janeiro";
  Executa();
  // Same rows as InventarioDeJaneiro except the element code, which is now 33903000, with no
  // commitment repeated.
  EXPECT_EQ(Arquivo("RSP.CSV"),
            Cp("10;301;02;02001041220002200133903000;55;01022011;2;12345678901;JOSÉ DA SILVA;25050;000;25050\r\n"
               "11;301;;25050;000;25050\r\n"
               "11;311;102;25050;000;25050\r\n"
               "20;311;02;04122;55;01022011;2;12345678901;JOSÉ DA SILVA;2;1;15012012;5050;25050; ; \r\n"
               "21;311;102;5050;25050\r\n"
               "10;300;02;02001041220002200133903000;55;10052010;1;98765432000110;LIMPA, TUDO LTDA;100000;100000;000\r\n"
               "11;300;100;100000;100000;000\r\n"
               "10;302;02;1030100202010;60;01062011; ; ;ASSOCIAÇÃO SEM TIPO;8000;8000;000\r\n"
               "11;302;102;8000;8000;000\r\n"));
  const EntradaLog duplicado{
      "RSP", 1,
      "O ELEMENTO DE DESPESA 3.3.90.30.01 ESTÁ RELACIONADO A MAIS DE UM CÓDIGO DO TCE (33903000, 33903001): "
      "INFORMADO O CÓDIGO 33903000. ",
      "VERIFICAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES - ELEMENTO DA DESPESA \rENTIDADE:  PREFEITURA DE TESTE"};
  EXPECT_EQ(Log("RSP"), (std::vector<EntradaLog>{kSemFonte, duplicado}));
  EXPECT_EQ(Status("RSP.CSV").imagem, ImagemStatus::Sucesso);
}

TEST_F(RestosTest, AnulacoesDoMesSobOEmpenhoAnulado) {
  // In March only annulment 310 of commitment 300 falls in the month. It writes the annulled
  // commitment's 11 row, then 20 and 21 rows with 150.00 of 1000.00: three lines. The 2011
  // annulments of 302 and the January one are left out.
  Executa();
  EXPECT_EQ(Arquivo("RSP.CSV"),
            Cp("11;310;100;100000;100000;000\r\n"
               "20;310;02;0200104122000220013;55;10052010;1;98765432000110;LIMPA, TUDO LTDA;1;1;10032012;15000;100000; ; \r\n"
               "21;310;100;15000;100000\r\n"));
  EXPECT_EQ(Log("RSP"), std::vector<EntradaLog>{kSemFonte});
  EXPECT_EQ(Status("RSP.CSV").imagem, ImagemStatus::Sucesso);
  EXPECT_EQ(Status("RSP.CSV").linhas, "3");
}

TEST_F(RestosTest, MesSemAnulacoesSemRegistros) {
  // February has no annulment and is not January, so RSP is empty.
  g_.combobox_mes = "02 - Fevereiro";
  Executa();
  EXPECT_EQ(Arquivo("RSP.CSV"), "");
  EXPECT_EQ(Status("RSP.CSV").imagem, ImagemStatus::SemRegistros);
  // The commitment without source is reported in every month.
  EXPECT_EQ(Log("RSP"), std::vector<EntradaLog>{kSemFonte});
}

}  // namespace
}  // namespace gerador::teste
