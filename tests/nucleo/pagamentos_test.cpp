// OPS.CSV, AOP.CSV and EXT.CSV end to end: the payment orders of the month with their
// sources of funds, payment documents, retentions and advanced values; the annulments of
// payment orders; the extra-budgetary movements.
#include <gtest/gtest.h>

#include <filesystem>

#include "tests/execucao_fixture.h"

namespace gerador::teste {
namespace {

// The seed puts ';' and line breaks into names and descriptions and punctuation into the CPF, so
// the expected lines show ';' turned into ',', breaks dropped and the CPF kept as digits only:
// 999.888.777-66 becomes 99988877766. Rows of entity 2, of February, of 2011 and order 106 with
// COMP 'N' must appear in no file.
const char* const kPagamentos = R"SQL(
UPDATE TABEMPRESA SET NOME_TESOU = 'RUI; TESOUREIRO', CPF_TESOU = '999.888.777-66' WHERE EMPRESA = 1;
UPDATE TABCATEC SET CATEC = '3.3.90.30.01' WHERE ELEMENTO = '30' AND DESDOBRO = '01';
INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF) VALUES (4, 'SEM DOCUMENTO', '02', NULL);
INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF) VALUES (5, 'MARIA
SEM; CPF', '02', '');

-- A carried-over allocation (processed), extra-budgetary ones of kind 01 (INSS) and 04
-- (the chamber's monthly share), which shares a retention's sub-kind.
INSERT INTO DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, EXTRA, BALCO, RPROC)
  VALUES (13, 1, '04', '01', '04', '122', '0002', '2001', '3', '3', '90', '30', '01', 'N', '321110000', 'S');
INSERT INTO DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, FONCODIGO, EXTRA, BALCO, TIPO_TCE, SUBTIPO_TCE, DESC_SUBTIPO_TCE)
  VALUES (14, 1, '02', '01', '0100', 'S', '211110000', '01', '0001', 'INSS A RECOLHER');
INSERT INTO DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, FONCODIGO, EXTRA, BALCO, TIPO_TCE, SUBTIPO_TCE, SUBTIPO2_TCE, DESC_SUBTIPO_TCE)
  VALUES (15, 1, '02', '01', '0100', 'S', '211110000', '04', '0002', '0001', 'DUODÉCIMO; CÂMARA MUNICIPAL');
INSERT INTO DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, FONCODIGO, EXTRA, BALCO, TIPO_TCE, SUBTIPO_TCE, DESC_SUBTIPO_TCE)
  VALUES (21, 2, '01', '01', '0100', 'S', '211110000', '01', '0001', 'INSS DA CÂMARA');

-- Revenue allocations that receive retentions and extra-budgetary revenue.
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, TIPO_TCE, SUBTIPO_TCE, DESC_SUBTIPO_TCE) VALUES (501, 1, 'S', '01', '0001', 'CONSIGNAÇÃO INSS');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, COD_TCE) VALUES (502, 1, 'N', '11120431');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, SUBTIPO3_TCE, DESC_SUBTIPO3_TCE) VALUES (503, 1, 'N', '01', 'ADIANTAMENTO; DE
FÉRIAS DOS SERVIDORES DA EDUCAÇÃO MUNICIPAL E DA SAÚDE');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, TIPO_TCE, SUBTIPO_TCE, DESC_SUBTIPO_TCE) VALUES (504, 1, 'S', '01', '0003', 'IRRF; RETIDO');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, TIPO_TCE, SUBTIPO_TCE, SUBTIPO2_TCE, DESC_SUBTIPO_TCE) VALUES (505, 1, 'S', '03', '0001', '0002', 'OPERAÇÃO ARO; BANCO DO
BRASIL E CAIXA ECONÔMICA FEDERAL - CONTRATO 2012');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, SUBTIPO_TCE) VALUES (506, 1, 'S', '0099');
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, TIPO_TCE, SUBTIPO_TCE) VALUES (507, 2, 'S', '01', '0001');

-- Bank accounts: agency and account with check digits after a hyphen, an account with its
-- check digit unseparated, an account ending in a hyphen without agency, a one-character
-- account.
INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, CONTAC) VALUES (1, 1, '001', '1234-5', '98765-X');
INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, CONTAC) VALUES (2, 1, '104', '0987', '98765x');
INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, CONTAC) VALUES (3, 1, '237', NULL, '123-');
INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, CONTAC) VALUES (4, 1, '341', '55-1', '7');

-- Commitment 15, liquidated twice and paid in two steps: order 7 pays the first step in
-- two shares (cheque and transfer) and retains INSS (in two rows) and IRRF from it; order 8
-- pays the second step by debit without document number.
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, CATEC, VADEM, PRODU, CODIF)
  VALUES (1, 15, '2012-03-05', 'OR', 10, '3', '3', '90', '30', '01', '3.3.90.30.01', 1000, 'MATERIAL; DE
LIMPEZA', 1);
INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VALOR) VALUES (1, 1, '2012-03-06', 600);
INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VALOR) VALUES (1, 2, '2012-03-08', 400);
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, DATAE, VADEM) VALUES (1, 1, 1, '2012-03-10', 600);
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, DATAE, VADEM) VALUES (1, 2, 2, '2012-03-12', 400);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, PRODU, VALOR, DATAE, DTPAG) VALUES (100, 7, 'S', 'PAGAMENTO; PARCIAL
DA NOTA 12', 600, '2012-03-10', '2012-03-10');
INSERT INTO SUBORD (PKEMP, NUMSUB, ORDPG) VALUES (1, 1, 100);
INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, PKEMP, NEMPG, NUMSUB, DTLAN, VALOR, EMPRESA, TIPODOCFINAN, CHEQN, CONTA) VALUES (100, 7, 1, 15, 1, '2012-03-10', 350, 1, 2, '555', 1);
INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, PKEMP, NEMPG, NUMSUB, DTLAN, VALOR, EMPRESA, TIPODOCFINAN, CHEQN, CONTA) VALUES (100, 7, 1, 15, 1, '2012-03-10', 250, 1, 6, 'TED 9', 2);
INSERT INTO DESCSUB (PKEMP, NUMSUB, FICHA, VALOR, COMP) VALUES (1, 1, 501, 40, 'S');
INSERT INTO DESCSUB (PKEMP, NUMSUB, FICHA, VALOR, COMP) VALUES (1, 1, 501, 20, 'S');
INSERT INTO DESCSUB (PKEMP, NUMSUB, FICHA, VALOR, COMP) VALUES (1, 1, 502, 15, 'S');
INSERT INTO DESCSUB (PKEMP, NUMSUB, FICHA, VALOR, COMP) VALUES (1, 1, 504, 99, 'N');
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, VALOR, DATAE, DTPAG) VALUES (101, 8, 'S', 400, '2012-03-12', '2012-03-12');
INSERT INTO SUBORD (PKEMP, NUMSUB, ORDPG) VALUES (1, 2, 101);
INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, PKEMP, NEMPG, NUMSUB, DTLAN, VALOR, EMPRESA, TIPODOCFINAN, CHEQN, CONTA) VALUES (101, 8, 1, 15, 2, '2012-03-12', 400, 1, 5, '  ', 3);

-- Commitment 16 (payroll of earlier years, creditor without document): order 9 paid by
-- another kind of document, with a value advanced in the payroll and no retention.
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, CATEC, VADEM, CODIF)
  VALUES (2, 16, '2012-03-14', 'OR', 11, '3', '1', '90', '92', '00', '3.1.90.92.00', 500, 4);
INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VALOR) VALUES (2, 1, '2012-03-14', 500);
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, DATAE, VADEM) VALUES (2, 1, 1, '2012-03-15', 500);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, PRODU, VALOR, DATAE, DTPAG) VALUES (102, 9, 'S', 'FOLHA', 500, '2012-03-15', '2012-03-15');
INSERT INTO SUBORD (PKEMP, NUMSUB, ORDPG) VALUES (2, 1, 102);
INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, PKEMP, NEMPG, NUMSUB, DTLAN, VALOR, EMPRESA, TIPODOCFINAN, CHEQN, CONTA) VALUES (102, 9, 2, 16, 1, '2012-03-15', 500, 1, 9, NULL, 1);
INSERT INTO DESCSUB (PKEMP, NUMSUB, FICHA, VALOR, COMP) VALUES (2, 1, 503, 45.5, 'N');

-- Commitment 17, extra-budgetary: order 10.
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM, PRODU, CODIF)
  VALUES (3, 17, '2012-03-07', 'EX', 14, 80, 'INSS; DE FEVEREIRO', 2);
INSERT INTO DESSUB (PKEMP, NUMSUB, DATAE, VADEM) VALUES (3, 1, '2012-03-16', 80);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, VALOR, DATAE, DTPAG) VALUES (103, 10, 'S', 80, '2012-03-16', '2012-03-16');
INSERT INTO SUBORD (PKEMP, NUMSUB, ORDPG) VALUES (3, 1, 103);
INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, PKEMP, NEMPG, NUMSUB, DTLAN, VALOR, EMPRESA, TIPODOCFINAN, CHEQN, CONTA) VALUES (103, 10, 3, 17, 1, '2012-03-16', 80, 1, 6, 'TED 10', 4);

-- Commitment 900 of 2011, carried over on a processed allocation without source of funds:
-- order 11, paid by cheque without number.
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, VADEM, CODIF, CODLO_ANT, CFPRO_ANT, CATEC_ANT)
  VALUES (4, 900, '2011-12-10', 'OR', 13, '3', '3', '90', '30', '01', 300, 1, '01040100', '04.122.0002.2001-3', '3.3.90.30.01');
INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VALOR) VALUES (4, 1, '2011-12-20', 300);
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, DATAE, VADEM) VALUES (4, 1, 1, '2012-03-20', 300);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, VALOR, DATAE, DTPAG) VALUES (104, 11, 'S', 300, '2012-03-20', '2012-03-20');
INSERT INTO SUBORD (PKEMP, NUMSUB, ORDPG) VALUES (4, 1, 104);
INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, PKEMP, NEMPG, NUMSUB, DTLAN, VALOR, EMPRESA, TIPODOCFINAN, CHEQN, CONTA) VALUES (104, 11, 4, 900, 1, '2012-03-20', 0.5, 1, 2, NULL, 1);

-- Order 12 pays commitments 14 and 18 (two sources of funds) with one cheque.
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, VADEM, CODIF)
  VALUES (5, 18, '2012-03-01', 'OR', 10, '3', '3', '90', '30', '01', 100, 5);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, VADEM, CODIF)
  VALUES (6, 14, '2012-03-01', 'OR', 11, '3', '3', '90', '71', '00', 50, 2);
INSERT INTO DESSUB (PKEMP, NUMSUB, DATAE, VADEM) VALUES (5, 1, '2012-03-21', 100);
INSERT INTO DESSUB (PKEMP, NUMSUB, DATAE, VADEM) VALUES (6, 1, '2012-03-21', 50);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, VALOR, DATAE, DTPAG) VALUES (105, 12, 'S', 150, '2012-03-21', '2012-03-21');
INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, PKEMP, NEMPG, NUMSUB, DTLAN, VALOR, EMPRESA, TIPODOCFINAN, CHEQN, CONTA) VALUES (105, 12, 5, 18, 1, '2012-03-21', 100, 1, 2, '777', 2);
INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, PKEMP, NEMPG, NUMSUB, DTLAN, VALOR, EMPRESA, TIPODOCFINAN, CHEQN, CONTA) VALUES (105, 12, 6, 14, 1, '2012-03-21', 50, 1, 2, '777', 2);

-- Not paid in the month: an incomplete order, a share of February, of 2011, of the chamber,
-- and the negative share of an annulment.
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, VALOR, DATAE, DTPAG) VALUES (106, 13, 'N', 10, '2012-03-22', '2012-03-22');
INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, PKEMP, NEMPG, NUMSUB, DTLAN, VALOR, EMPRESA, TIPODOCFINAN, CHEQN, CONTA) VALUES (106, 13, 5, 18, 1, '2012-03-22', 10, 1, 2, '1', 1);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, VALOR, DATAE, DTPAG) VALUES (107, 14, 'S', 10, '2012-02-22', '2012-02-22');
INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, PKEMP, NEMPG, NUMSUB, DTLAN, VALOR, EMPRESA, TIPODOCFINAN, CHEQN, CONTA) VALUES (107, 14, 5, 18, 1, '2012-02-22', 10, 1, 2, '1', 1);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, VALOR, DATAE, DTPAG) VALUES (108, 15, 'S', 10, '2011-03-22', '2011-03-22');
INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, PKEMP, NEMPG, NUMSUB, DTLAN, VALOR, EMPRESA, TIPODOCFINAN, CHEQN, CONTA) VALUES (108, 15, 5, 18, 1, '2011-03-22', 10, 1, 2, '1', 1);
INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, PKEMP, NEMPG, NUMSUB, DTLAN, VALOR, EMPRESA, TIPODOCFINAN, CHEQN, CONTA) VALUES (105, 12, 5, 18, 1, '2012-03-21', 10, 2, 2, '1', 1);

-- Order 20 annuls the first step of commitment 15 (paid by order 7).
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, NUMSUBA, DATAE, VADEM) VALUES (1, 3, 1, 1, '2012-03-25', -100);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, VALOR, DATAE, DTPAG) VALUES (200, 20, 'S', -100, '2012-03-25', '2012-03-25');
INSERT INTO SUBORD (PKEMP, NUMSUB, ORDPG) VALUES (1, 3, 200);
INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, PKEMP, NEMPG, NUMSUB, DTLAN, VALOR, EMPRESA, TIPODOCFINAN, CHEQN, CONTA) VALUES (200, 20, 1, 15, 3, '2012-03-25', -100, 1, 2, '556', 1);
-- A payment of commitment 15 annulled as a "DA" commitment: commitment 15 has two paid
-- steps and two liquidations; the latest order up to the annulment is order 8.
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM, VAPAG, DTPAG, PKEMPA)
  VALUES (7, 30, '2012-03-26', 'DA', 10, -40, -40, '2012-03-26', 1);
-- Order 22 annuls the payment of commitment 16 (order 9) by a step that names no
-- liquidation.
INSERT INTO DESSUB (PKEMP, NUMSUB, NUMSUBA, DATAE, VADEM) VALUES (2, 2, 1, '2012-03-27', -10);
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, VALOR, DATAE, DTPAG) VALUES (202, 22, 'S', -10, '2012-03-27', '2012-03-27');
INSERT INTO SUBORD (PKEMP, NUMSUB, ORDPG) VALUES (2, 2, 202);
-- An annulment of February.
INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, VALOR, DATAE, DTPAG) VALUES (201, 21, 'S', -5, '2012-02-25', '2012-02-25');
INSERT INTO SUBORD (PKEMP, NUMSUB, ORDPG) VALUES (1, 3, 201);

-- Extra-budgetary revenue: INSS on one day in two rows and a reversal on another day,
-- IRRF, an ARO operation (kind 03, sub-kind 0001), a movement without kind; other months,
-- years and entities.
INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (501, '2012-03-10', 100);
INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (501, '2012-03-10', 50.25);
INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (501, '2012-03-20', -30);
INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (504, '2012-03-10', 12.5);
INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (505, '2012-03-05', 1000);
INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (506, '2012-03-31', 7);
INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (502, '2012-03-10', 300);
INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (501, '2012-02-10', 1);
INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (501, '2011-03-10', 1);
INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (507, '2012-03-10', 1);
-- The chamber's monthly share, committed on an extra-budgetary allocation.
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM) VALUES (8, 31, '2012-03-07', 'EX', 15, 20000);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM) VALUES (9, 32, '2012-03-07', 'EX', 21, 5);
)SQL";

// The DESCON rows drive the account split in record 12: agency 1234-5 gives 1234;5 and account
// 98765-X gives 98765;X; 0987 with no digit gives a blank digit; 98765x loses its last character
// to the digit, upper-cased X; 123- gives 123 and an empty digit; the one-character account 7
// gives a blank number and 7 as the digit.
class PagamentosTest : public ExecucaoMensal {
 protected:
  // Each test runs on the base data of ExecucaoMensal plus kPagamentos.
  PagamentosTest() : ExecucaoMensal(kPagamentos) {}
};

// In the expected text, record 10 is one line per commitment an order pays, 11 its sources of
// funds, 12 its payment documents, 13 its retentions and 14 its advanced values; INSS comes out
// once as 6000, the 40 and 20 rows of allocation 501 summed.
TEST_F(PagamentosTest, OrdensDoMesComFontesDocumentosRetencoesEAntecipacoes) {
  Executa();
  // Money is written in cents with no separator: 600 is 60000, 45.5 is 4550 and 0.5 is 050. Text
  // is cut to 50 characters, so the advance's description ends in "EDUCAÇÃO " with its space.
  // Document kinds 2, 6, 5 and 9 come out as 01, 02, 03 and 99, and order 8's blank number keeps
  // its two spaces.
  EXPECT_EQ(Arquivo("OPS.CSV"),
            Cp(
                // Order 12: its two commitments, one source each, one cheque.
                "10;105;2;12;21032012;02;03002;14;01032012; ; ;12;361;0010;1005;339071;00; ;5000;2;12345678901;"
                "JOSÉ DA SILVA;;RUI, TESOUREIRO;99988877766\r\n"
                "10;105;1;12;21032012;02;02001;18;01032012; ; ;04;122;0002;2001;339030;01; ;10000;1;;MARIASEM, CPF;;"
                "RUI, TESOUREIRO;99988877766\r\n"
                "11;105;102;5000\r\n"
                "11;105;100;10000\r\n"
                "12;105;01;777;104;0987; ;98765;X;21032012;15000\r\n"
                // Order 7: one line for the liquidation its step pays; two documents, each
                // retention once, INSS summed once over the two shares.
                "10;100;1;7;10032012;02;02001;15;05032012;1;06032012;04;122;0002;2001;339030;01; ;60000;1;98765432000110;"
                "LIMPA, TUDO LTDA;PAGAMENTO, PARCIALDA NOTA 12;RUI, TESOUREIRO;99988877766\r\n"
                "11;100;100;60000\r\n"
                "12;100;01;555;001;1234;5;98765;X;10032012;35000\r\n"
                "12;100;02;TED 9;104;0987; ;98765;X;10032012;25000\r\n"
                "13;100;0001; ;6000\r\n"
                "13;100;0003; ;1500\r\n"
                // Order 8: debit without document number, account ending in a hyphen.
                "10;101;1;8;12032012;02;02001;15;05032012;2;08032012;04;122;0002;2001;339030;01; ;40000;1;98765432000110;"
                "LIMPA, TUDO LTDA;MATERIAL, DELIMPEZA;RUI, TESOUREIRO;99988877766\r\n"
                "11;101;100;40000\r\n"
                "12;101;03;  ;237; ; ;123;;12032012;40000\r\n"
                // Order 9: another kind of document; an advanced value without retention.
                "10;102;1;9;15032012;02;03002;16;14032012;1;14032012;12;361;0010;1005;319092;00; ;50000;1; ;"
                "SEM DOCUMENTO;FOLHA;RUI, TESOUREIRO;99988877766\r\n"
                "11;102;102;50000\r\n"
                "12;102;99; ; ; ; ; ; ;15032012;50000\r\n"
                "14;102;01;ADIANTAMENTO, DEFÉRIAS DOS SERVIDORES DA EDUCAÇÃO ;4550\r\n"
                // Order 10: extra-budgetary, no unit, commitment, classification or source.
                "10;103;3;10;16032012;02; ; ; ; ; ; ; ; ; ; ; ; ;8000;2;12345678901;JOSÉ DA SILVA;INSS, DE FEVEREIRO;"
                "RUI, TESOUREIRO;99988877766\r\n"
                "12;103;02;TED 10;341;55;1; ;7;16032012;8000\r\n"
                // Order 11: carried over, with the allocation of 2011; 0.5 paid.
                "10;104;4;11;20032012;02;04001;900;10122011;1;20122011; ; ; ; ; ; ;04001041220002200133903001;050;1;"
                "98765432000110;LIMPA, TUDO LTDA;;RUI, TESOUREIRO;99988877766\r\n"
                "11;104;;050\r\n"
                "12;104;01; ;001;1234;5;98765;X;20032012;050\r\n"));
  // The hints carry a CR and doubled spaces before ENTIDADE, and the comparison is exact, so every
  // space counts.
  const std::string dicaCredor = "VERIFICAR EM: MÓDULO CONTAS - DESPESA - EMPENHO. \rENTIDADE:  PREFEITURA DE TESTE";
  const std::string dicaFonte =
      "INFORMAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES  - FONTE DE RECURSOS. \rENTIDADE:  PREFEITURA DE TESTE";
  const std::string dicaDocumento = "INFORMAR EM: MÓDULO CONTAS - ORDEM DE PAGAMENTO .\rENTIDADE:  PREFEITURA DE TESTE";
  // The log keeps the creditor's raw name with its line break and ';', unlike the CSV. Order 8's
  // blank number, order 11's NULL number and commitment 900's missing source are logged, while
  // order 9's NULL number and creditor 4's NULL document add no entry.
  const std::vector<EntradaLog> esperado = {
      {"OPS", 1, "FORNCEDOR: MARIA\nSEM; CPF DO EMPENHO: 18 DE 01/03/2012 NÃO ESTÁ DEFINIDO COM CPF OU CNPJ. ", dicaCredor},
      {"OPS", 1, "Nº DE DOCUMENTO NÃO INFORMADO NA OP: 8 DO EMPENHO: 15 ", dicaDocumento},
      {"OPS", 1, "FONTE DE RECURSO NÃO INFORMADO DO EMPENHO : 900 DO FORNECEDOR: LIMPA; TUDO LTDA", dicaFonte},
      {"OPS", 1, "Nº DE DOCUMENTO NÃO INFORMADO NA OP: 11 DO EMPENHO: 900 ", dicaDocumento},
  };
  EXPECT_EQ(Log("OPS"), esperado);
  EXPECT_EQ(Status("OPS.CSV").imagem, ImagemStatus::Sucesso);
  // The window row for OPS.CSV must carry this fixed description.
  EXPECT_EQ(ui_.Linha("OPS.CSV")->descricao, "DETALHAMENTO DOS PAGAMENTOS DAS DESPESAS");
}

TEST_F(PagamentosTest, AnulacoesDeOrdensEPagamentosAnuladosComoEmpenho) {
  Executa();
  // Order 20's annulment of order 7's step gives the first line; the DA commitment 30 gives the
  // second, on order 8, the latest order of commitment 15 up to the annulment; order 22's step
  // names no liquidation, so two fields stay empty. The last field is the source of funds, as in
  // record 11, and the February annulment, order 21, is left out.
  EXPECT_EQ(Arquivo("AOP.CSV"), "1;02;02001;7;10032012;20;25032012;15;05032012;1;06032012;100\r\n"
                                "1;02;02001;8;05032012;2;26032012;30;26032012;;;100\r\n"
                                "1;02;03002;9;15032012;22;27032012;16;14032012;;;102\r\n");
  EXPECT_TRUE(Log("AOP").empty());
  EXPECT_EQ(Status("AOP.CSV").imagem, ImagemStatus::Sucesso);
  EXPECT_EQ(ui_.Linha("AOP.CSV")->descricao, "ANULAÇÕES DAS ORDENS DE PAGAMENTO");
}

// Expected lines run by day; the second field is 1 for revenue rows and 2 for extra-budgetary
// commitments, and allocation 502, which is not extra, and entity 2's rows are absent.
TEST_F(PagamentosTest, MovimentosExtraorcamentariosPorTipoEDia) {
  Executa();
  // INSS of 10/03 sums its two rows, 100 + 50.25 = 150.25, written 15025, while the -30 reversal
  // of 20/03 stays its own line as 3000; INSS and IRRF take a fixed text instead of DESC_SUBTIPO;
  // allocation 506 without kind comes out as 99 with no text; the ARO text is cut to 50 characters
  // after its break is dropped.
  EXPECT_EQ(Arquivo("EXT.CSV"),
            Cp("02;1;03;0001;0002;05032012;OPERAÇÃO ARO, BANCO DOBRASIL E CAIXA ECONÔMICA FED;100000\r\n"
               "02;2;01;0001; ;07032012; Despesa Extra de INSS ;8000\r\n"
               "02;2;04;0002;0001;07032012;DUODÉCIMO, CÂMARA MUNICIPAL;2000000\r\n"
               "02;1;01;0001; ;10032012; Receita Extra de INSS ;15025\r\n"
               "02;1;01;0003; ;10032012; Receita Extra de IRRF ;1250\r\n"
               "02;1;01;0001; ;20032012; Receita Extra de INSS ;3000\r\n"
               "02;1;99;0099; ;31032012;;700\r\n"));
  EXPECT_TRUE(Log("EXT").empty());
  EXPECT_EQ(Status("EXT.CSV").imagem, ImagemStatus::Sucesso);
  EXPECT_EQ(ui_.Linha("EXT.CSV")->descricao, "DETALHAMENTO DAS EXTRAS-ORÇAMENTARIAS");
}

// The expense-element mapping holds CATEC 3.3.90.30.01 three times (a row before and one
// after the original in key order): order 11 pays two carried-over commitments of that
// element; both take the code of the first row in key order, the mapping is logged once and
// the run goes on.
class PagamentosElementoDuplicadoTest : public ExecucaoMensal {
 protected:
  // Adds two more TABCATEC rows with CATEC 3.3.90.30.01 and commitment 901, carried over with
  // source 0100 and no liquidation, paid 2.00 by the same order 11 (ORDPG 104).
  PagamentosElementoDuplicadoTest()
      : ExecucaoMensal(std::string(kPagamentos) + R"SQL(
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, COD_TCE, CATEC) VALUES ('3', '3', '90', '30', '02', '33903002', '3.3.90.30.01');
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, COD_TCE, CATEC) VALUES ('3', '3', '90', '30', '00', '33903000', '3.3.90.30.01');
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, VADEM, CODIF, CODLO_ANT, CFPRO_ANT, CATEC_ANT, FRC)
  VALUES (10, 901, '2011-12-11', 'OR', 13, '3', '3', '90', '30', '01', 200, 1, '01040100', '04.122.0002.2001-3', '3.3.90.30.01', '0100');
INSERT INTO DESSUB (PKEMP, NUMSUB, DATAE, VADEM) VALUES (10, 1, '2012-03-20', 200);
INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, PKEMP, NEMPG, NUMSUB, DTLAN, VALOR, EMPRESA, TIPODOCFINAN, CHEQN, CONTA) VALUES (104, 11, 10, 901, 1, '2012-03-20', 2, 1, 2, NULL, 1);
)SQL") {}
};

TEST_F(PagamentosElementoDuplicadoTest, PrimeiroCodigoNaOrdemDaChaveERegistroUnico) {
  Executa();
  std::vector<std::string> ordem11;
  for (const auto& l : Linhas("OPS.CSV"))
    if (l.rfind("10;104;", 0) == 0 || l.rfind("11;104;", 0) == 0) ordem11.push_back(l);
  // Both header lines end in 33903000, the lowest of the three codes; 901's source 0100 gives 100
  // in its record 11 while 900 still has none, and 901's missing liquidation leaves those fields
  // blank.
  EXPECT_EQ(ordem11, (std::vector<std::string>{
                         "10;104;4;11;20032012;02;04001;900;10122011;1;20122011; ; ; ; ; ; ;"
                         "04001041220002200133903000;050;1;98765432000110;LIMPA, TUDO LTDA;;RUI, TESOUREIRO;99988877766",
                         "10;104;4;11;20032012;02;04001;901;11122011; ; ; ; ; ; ; ; ;"
                         "04001041220002200133903000;200;1;98765432000110;LIMPA, TUDO LTDA;;RUI, TESOUREIRO;99988877766",
                         "11;104;;050", "11;104;100;200"}));
  int duplicados = 0;
  for (const auto& e : Log("OPS"))
    if (e.descricao.rfind("O ELEMENTO DE DESPESA ", 0) == 0) {
      ++duplicados;
      EXPECT_EQ(e.descricao,
                "O ELEMENTO DE DESPESA 3.3.90.30.01 ESTÁ RELACIONADO A MAIS DE UM CÓDIGO DO TCE "
                "(33903000, 33903001, 33903002): INFORMADO O CÓDIGO 33903000. ");
      EXPECT_EQ(e.resolver,
                "VERIFICAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES - ELEMENTO DA DESPESA \rENTIDADE:  PREFEITURA DE TESTE");
      EXPECT_EQ(e.linha, 1);
    }
  EXPECT_EQ(duplicados, 1);
  EXPECT_EQ(Status("OPS.CSV").imagem, ImagemStatus::Sucesso);
  // The duplicate does not stop the run: OPS and AOP still end with success.
  EXPECT_EQ(Status("AOP.CSV").imagem, ImagemStatus::Sucesso);
}

// Cancelar during OPS: the order under way is written whole, nothing after it (the file is
// seen through a link made at the click: the cancelled run removes it).
TEST_F(PagamentosTest, CancelarDepoisDaPrimeiraOrdem) {
  // aoProcessar is called while the run works; once OPS reports one item done, the callback
  // hard-links the partial file so its bytes outlive the removal, then clicks close. The
  // !Cancelado() guard makes this happen once, since create_hard_link throws when the link name
  // already exists.
  ui_.aoProcessar = [&] {
    const LinhaGravada* ops = ui_.Linha("OPS.CSV");
    if (ops && ops->progressoFeito == 1 && !g_.Cancelado()) {
      std::filesystem::create_hard_link(banco_.saida + "OPS.CSV", banco_.pasta + "OPS.visto");
      g_.BtnFecharClick();
    }
  };
  // BtnOkClick is driven directly with entity 1 so its result can be checked as Cancelada.
  g_.edEmpresa = "1";
  EXPECT_EQ(g_.BtnOkClick(), ResultadoExecucao::Cancelada);
  // The cancelled run removes OPS.CSV, yet the link still holds order 12's five lines: that whole
  // order and nothing of order 7.
  EXPECT_FALSE(std::filesystem::exists(banco_.saida + "OPS.CSV"));
  EXPECT_EQ(LeArquivo(banco_.pasta + "OPS.visto"),
            Cp("10;105;2;12;21032012;02;03002;14;01032012; ; ;12;361;0010;1005;339071;00; ;5000;2;12345678901;"
               "JOSÉ DA SILVA;;RUI, TESOUREIRO;99988877766\r\n"
               "10;105;1;12;21032012;02;02001;18;01032012; ; ;04;122;0002;2001;339030;01; ;10000;1;;MARIASEM, CPF;;"
               "RUI, TESOUREIRO;99988877766\r\n"
               "11;105;102;5000\r\n"
               "11;105;100;10000\r\n"
               "12;105;01;777;104;0987; ;98765;X;21032012;15000\r\n"));
  // AOP.CSV is never created once the run is cancelled during OPS.
  EXPECT_FALSE(std::filesystem::exists(banco_.saida + "AOP.CSV"));
}

// More orders than a page of the orders' query holds (1,000 rows), so that their payment
// documents and retentions are read in several batches: commitment c (1 to 1,101) is paid by
// order 4000 - 2c up to c = 500 (keys apart, a list), by order 3500 - c after it (consecutive
// keys, a range), whose order 2,500 of commitment 1,000 also pays commitment 1,001 (its rows
// are the 1,000th and the 1,001st, one on each page). The orders' keys fall as the
// commitments rise.
const char* const kOrdensDeVariasPaginas = R"SQL(
UPDATE TABEMPRESA SET NOME_TESOU = 'RUI; TESOUREIRO', CPF_TESOU = '999.888.777-66' WHERE EMPRESA = 1;
UPDATE TABCATEC SET CATEC = '3.3.90.30.01' WHERE ELEMENTO = '30' AND DESDOBRO = '01';
INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, TIPO_TCE, SUBTIPO_TCE, DESC_SUBTIPO_TCE) VALUES (501, 1, 'S', '01', '0001', 'CONSIGNAÇÃO INSS');
INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, CONTAC) VALUES (1, 1, '001', '1234-5', '98765-X');
SET TERM ^ ;
EXECUTE BLOCK AS
  DECLARE c INTEGER = 1;
  DECLARE k INTEGER;
BEGIN
  WHILE (c <= 1101) DO
  BEGIN
    k = CASE WHEN c <= 500 THEN 4000 - 2 * c WHEN c = 1001 THEN 2500 ELSE 3500 - c END;
    INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, CATEC, VADEM, PRODU, CODIF)
      VALUES (:c, :c, '2012-03-05', 'OR', 10, '3', '3', '90', '30', '01', '3.3.90.30.01', 10, 'P', 1);
    INSERT INTO DESSUB (PKEMP, NUMSUB, DATAE, VADEM) VALUES (:c, 1, '2012-03-10', 10);
    IF (NOT EXISTS (SELECT 1 FROM ORDPAG WHERE ORDPG = :k)) THEN
      INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, VALOR, DATAE, DTPAG) VALUES (:k, :k, 'S', 10, '2012-03-10', '2012-03-10');
    INSERT INTO SUBORD (PKEMP, NUMSUB, ORDPG) VALUES (:c, 1, :k);
    INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, PKEMP, NEMPG, NUMSUB, DTLAN, VALOR, EMPRESA, TIPODOCFINAN, CHEQN, CONTA)
      VALUES (:k, :k, :c, :c, 1, '2012-03-10', 10, 1, 2, 'C', 1);
    INSERT INTO DESCSUB (PKEMP, NUMSUB, FICHA, VALOR, COMP) VALUES (:c, 1, 501, 1, 'S');
    c = c + 1;
  END
END^
SET TERM ; ^
)SQL";

// Runs on the base data plus kOrdensDeVariasPaginas only, without kPagamentos.
class PagamentosDeVariasPaginasTest : public ExecucaoMensal {
 protected:
  PagamentosDeVariasPaginasTest() : ExecucaoMensal(kOrdensDeVariasPaginas) {}
};

TEST_F(PagamentosDeVariasPaginasTest, CadaOrdemComSeusDocumentosERetencoesEmQualquerLote) {
  Executa();
  // Builds one record 10 for an order and commitment; each commitment is 10.00, written 1000.
  auto registro10 = [](int ordem, int empenho) {
    const std::string k = std::to_string(ordem);
    return "10;" + k + ";1;" + k + ";10032012;02;02001;" + std::to_string(empenho) +
           ";05032012; ; ;04;122;0002;2001;339030;01; ;1000;1;98765432000110;LIMPA, TUDO LTDA;P;RUI, TESOUREIRO;"
           "99988877766\r\n";
  };
  // An order's records 10, its source, its document and its retention, for `empenhos`
  // commitments of 10.00 each with 1.00 retained.
  auto ordem = [&](int k, std::initializer_list<int> empenhos) {
    std::string s;
    for (int c : empenhos) s += registro10(k, c);
    // Totals scale with the commitments paid: order 2500 pays two, so its records 11 and 12 hold
    // 2000 and its record 13 holds 200.
    const std::string total = std::to_string(1000 * empenhos.size());
    const std::string chave = std::to_string(k);
    return s + "11;" + chave + ";100;" + total + "\r\n12;" + chave + ";01;C;001;1234;5;98765;X;10032012;" + total +
           "\r\n13;" + chave + ";0001; ;" + std::to_string(100 * empenhos.size()) + "\r\n";
  };
  std::string esperado;
  // The expected text follows commitments 1 to 1101, which puts the order keys in falling order:
  // 3998 down to 3000, 2999 to 2501, 2500 with commitments 1000 and 1001, then 2498 to 2399.
  for (int c = 1; c <= 500; ++c) esperado += ordem(4000 - 2 * c, {c});
  for (int c = 501; c < 1000; ++c) esperado += ordem(3500 - c, {c});
  esperado += ordem(2500, {1000, 1001});
  for (int c = 1002; c <= 1101; ++c) esperado += ordem(3500 - c, {c});
  EXPECT_EQ(Arquivo("OPS.CSV"), Cp(esperado));
  EXPECT_TRUE(Log("OPS").empty());
  // 4401 lines: 1101 record 10 lines, one per commitment, plus three lines (11, 12, 13) for each
  // of the 1100 orders, 1101 + 3300.
  EXPECT_EQ(Status("OPS.CSV").linhas, "4401");
}

// A month without payments, annulments or extra-budgetary movements: three empty files.
TEST_F(PagamentosTest, MesSemMovimentoDaArquivosVazios) {
  Executa("3");
  // All three files must exist even with nothing to write: Arquivo returns empty text and the
  // status is SemRegistros, not Sucesso.
  for (const char* arquivo : {"OPS.CSV", "AOP.CSV", "EXT.CSV"}) {
    EXPECT_EQ(Arquivo(arquivo), "") << arquivo;
    EXPECT_EQ(Status(arquivo).imagem, ImagemStatus::SemRegistros) << arquivo;
  }
  EXPECT_TRUE(Log("OPS").empty());
}

}  // namespace
}  // namespace gerador::teste
