// The procurement files end to end: REGLIC.CSV and REGADESAO.CSV (always empty), ABERLIC.CSV
// (opening of the competitive processes), RESPLIC.CSV and HABLIC.CSV (commission and qualified
// participants), JULGLIC.CSV, HOMOLIC.CSV and PARELIC.CSV (judgement, homologation, legal
// opinion) and DISPENSA.CSV (waivers), for March 2012.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>

#include "tests/execucao_fixture.h"

namespace gerador::teste {
namespace {

// What every procurement test shares: cost centres of entities 1 and 2, products (one with a
// ";", one with a line break), a quotation, the address of entity 1 (its postal code differs
// from the installation's), suppliers' registrations and certificates, and commissions.
const char* const kCadastros = R"SQL(
UPDATE CADCLI SET EST = 'MG', CEP = '99999-999';
UPDATE TABEMPRESA SET ENDERECO = 'RUA A; 10', BAIRRO = 'CENTRO', CEP = '35.000-000', FONE = '(31) 3333-4444',
  EMAIL_EMPRESA = 'pref@teste' WHERE EMPRESA = 1;
UPDATE DESFOR SET INEST = '062.123; 45', UF = 'MG' WHERE CODIF = 1;
INSERT INTO DESFORCRC (CODIF, CODCRC, DOCNUMCRC, DATAEMICRC, DATAFIM) VALUES (1, 1, 'FGTS 123 45', '2012-01-10', '2012-06-10');
INSERT INTO DESFORCRC (CODIF, CODCRC, DOCNUMCRC, DATAEMICRC, DATAFIM) VALUES (1, 2, 'INSS-9', '2012-01-11', '2012-07-11');
INSERT INTO CENTROCUSTO (CODCCUSTO, EMPRESA, ORGAO, UNIDADE) VALUES (1, 1, '02', '01');
INSERT INTO CENTROCUSTO (CODCCUSTO, EMPRESA, ORGAO, UNIDADE) VALUES (2, 2, '01', '01');
INSERT INTO CADEST (CADPRO, DISC1, UNID1) VALUES ('P1', 'PAPEL A4; RESMA', 'RESMA');
INSERT INTO CADEST (CADPRO, DISC1, UNID1) VALUES ('P2', '  CANETA
AZUL  ', 'UN');
INSERT INTO CADORC (NUMORC, DTORC) VALUES (1, '2012-02-20');
INSERT INTO COMISSAO (CODCOMISS, TIPO, PORTARIA, DATA, DT_INI_PI, DT_FIM_PI) VALUES (1, 'P', 'PORT 12/2012', '2012-01-02', '2012-01-02', '2012-12-31');
INSERT INTO COMISSAO (CODCOMISS, TIPO) VALUES (2, 'E');
INSERT INTO COMISSAO (CODCOMISS, TIPO) VALUES (3, 'P');
INSERT INTO MEMBROS (CODCOMISS, CODIGO, CPF, NOME, CARGO, CARGOTP) VALUES (1, 5, '111.111.111-11', 'ANA PRESIDENTE', 'Presidente', 'Servidor Efetivo');
INSERT INTO MEMBROS (CODCOMISS, CODIGO, CPF, NOME, CARGO, CARGOTP) VALUES (1, 3, '222', 'BRUNO', 'Secretario', 'Cargo Comissão');
INSERT INTO MEMBROS (CODCOMISS, CODIGO, CPF, NOME, CARGO, CARGOTP) VALUES (2, 7, NULL, 'CARLA; MEMBRO', 'Membro', 'Agente Político');
)SQL";

// Process 0001'12 (a quote in its key) is a price-registration reverse auction of entity 1
// with two items on the same allocation, two commissions, qualified participants and
// proposals, homologated; 0002/12 an invitation for works without items, homologated without
// proposals, with a commission that has no members; 0003/12 a competition with almost nothing
// filled in. The others are not competitive, of another month, year or entity, or of an
// unknown judgement criterion.
const char* const kProcessos = R"SQL(
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO, NUMPRO, MODLIC, REGISTROPRECO, CHAMADAPUB, DTENV, DATAE, DTPUB,
  TIPOPUBL, DISCR7, OBRA, DISCR, PRORROGACAO, PRAZOEXTP, PRAZOEX, DISCR9, COMP, VALOR1, DTHOM, DTADJ,
  PARECERDT, PARECER, PARECERRESPTPDOC, PARECERRESPDOC, PARECERRESP)
  VALUES ('0001''12', 1, 2012, 1, 3, 'PP01', 'S', 'N', '2012-03-20', '2012-03-05', '2012-03-06',
  'Diario oficial do estado', 'Menor preco', 'N', '  MATERIAL; DE
ESCRITORIO', NULL, 'D', 30, 'Em 30 dias', '3', 1234.5, '2012-03-25', '2012-03-24',
  '2012-03-18', 'J', 'C', '333.333.333-33', 'DR. PARECERISTA');
INSERT INTO CADPROLIC (NUMLIC, ITEM, LOTELIC, CADPRO, NUMORC, VAMED1, QUAN1, CODCCUSTO, FICHA)
  VALUES ('0001''12', 2, '001', 'P2', NULL, 0, 2.5, 1, 10);
INSERT INTO CADPROLIC (NUMLIC, ITEM, LOTELIC, CADPRO, NUMORC, VAMED1, QUAN1, CODCCUSTO, FICHA)
  VALUES ('0001''12', 1, NULL, 'P1', 1, 12.5, 10, 1, 10);
INSERT INTO CADPRO_FICHA_PREVISTA (NUMLIC, FICHA, VALOR) VALUES ('0001''12', 10, 5000);
INSERT INTO LICITCOMISS (NUMLIC, CODCOMISS) VALUES ('0001''12', 2);
INSERT INTO LICITCOMISS (NUMLIC, CODCOMISS) VALUES ('0001''12', 1);
INSERT INTO PROLIC (NUMLIC, CODIF, STATUS, CODCRC_FGTS, CODCRC_INSS) VALUES ('0001''12', 3, 'A', NULL, NULL);
INSERT INTO PROLIC (NUMLIC, CODIF, STATUS, CODCRC_FGTS, CODCRC_INSS) VALUES ('0001''12', 1, 'A', 1, 2);
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, VAUN1, QUAN1, SUBEM) VALUES ('0001''12', 2, 2, 'P2', 0, 2.5, 0);
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, VAUN1, QUAN1, SUBEM) VALUES ('0001''12', 1, 1, 'P1', 11.2, 10, 1);
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, VAUN1, QUAN1, SUBEM) VALUES ('0001''12', 1, 2, 'P2', 1.25, 2.5, 1);
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, VAUN1, QUAN1, SUBEM) VALUES ('0001''12', 2, 1, 'P1', 12, 10, 0);

INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO, NUMPRO, MODLIC, REGISTROPRECO, CHAMADAPUB, DTENV, DATAE, DTPUB,
  TIPOPUBL, DISCR7, OBRA, DISCR, PRORROGACAO, PRAZOEXTP, PRAZOEX, DISCR9, COMP, VALOR1, DTHOM, DTADJ)
  VALUES ('0002/12', 1, 2012, 2, 1, 'CC01', 'N', 'S', NULL, '2012-03-10', '2012-03-11',
  'Jornal da cidade', 'Tecnica e preco', 'S', 'REFORMA DA ESCOLA', 'Admitida; por igual periodo', 'M', 6, NULL,
  '3', 50, '2012-03-28', '2012-03-27');
INSERT INTO PROLIC (NUMLIC, CODIF, STATUS) VALUES ('0002/12', 1, 'A');
INSERT INTO PROLIC (NUMLIC, CODIF, STATUS) VALUES ('0002/12', 2, 'I');
INSERT INTO LICITCOMISS (NUMLIC, CODCOMISS) VALUES ('0002/12', 3);

INSERT INTO CADLIC (NUMLIC, EMPRESA, DATAE, MODLIC, DISCR7) VALUES ('0003/12', 1, '2012-03-15', 'TO01', 'Melhor tecnica');

INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO, MODLIC, DATAE, DISCR7) VALUES ('0004/12', 1, 2012, 4, 'DIS1', '2012-03-15', 'Menor preco');
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO, MODLIC, DATAE, DISCR7) VALUES ('0005/12', 1, 2012, 5, 'PP01', '2012-03-15', 'Outro');
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO, MODLIC, DATAE, DISCR7, COMP, VALOR1) VALUES ('0006/12', 1, 2012, 6, 'PP01', '2012-02-15', 'Menor preco', '3', 10);
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO, MODLIC, DATAE, DISCR7, COMP, VALOR1) VALUES ('0007/12', 2, 2012, 7, 'PP01', '2012-03-15', 'Menor preco', '3', 10);
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO, MODLIC, DATAE, DISCR7, COMP, VALOR1) VALUES ('0008/11', 1, 2011, 8, 'PP01', '2011-03-15', 'Menor preco', '3', 10);
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO, DATAE, COMP, VALOR1) VALUES ('0009/11', 1, 2011, 9, '2012-03-12', '3', 10);
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO, DATAE, COMP, VALOR1) VALUES ('0010/12', 1, 2012, 10, '2012-03-12', '2', 10);
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO, DATAE, COMP, VALOR1) VALUES ('0011/12', 1, 2012, 11, '2012-03-12', '3', 0);
INSERT INTO CADPROLIC (NUMLIC, ITEM, CADPRO, VAMED1, QUAN1, CODCCUSTO, FICHA) VALUES ('0004/12', 1, 'P1', 1, 1, 1, 10);
INSERT INTO CADPROLIC (NUMLIC, ITEM, CADPRO, VAMED1, QUAN1, CODCCUSTO, FICHA) VALUES ('0005/12', 1, 'P1', 1, 1, 1, 10);
INSERT INTO CADPROLIC (NUMLIC, ITEM, CADPRO, VAMED1, QUAN1, CODCCUSTO, FICHA) VALUES ('0006/12', 1, 'P1', 1, 1, 1, 10);
INSERT INTO CADPROLIC (NUMLIC, ITEM, CADPRO, VAMED1, QUAN1, CODCCUSTO, FICHA) VALUES ('0007/12', 1, 'P1', 1, 1, 2, 20);
INSERT INTO CADPROLIC (NUMLIC, ITEM, CADPRO, VAMED1, QUAN1, CODCCUSTO, FICHA) VALUES ('0008/11', 1, 'P1', 1, 1, 1, 10);
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, VAUN1, QUAN1, SUBEM) VALUES ('0006/12', 1, 1, 'P1', 1, 1, 1);
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, VAUN1, QUAN1, SUBEM) VALUES ('0007/12', 1, 1, 'P1', 1, 1, 1);
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, VAUN1, QUAN1, SUBEM) VALUES ('0009/11', 1, 1, 'P1', 1, 1, 1);
INSERT INTO LICITCOMISS (NUMLIC, CODCOMISS) VALUES ('0006/12', 1);
INSERT INTO PROLIC (NUMLIC, CODIF, STATUS) VALUES ('0006/12', 1, 'A');
INSERT INTO PROLIC (NUMLIC, CODIF, STATUS) VALUES ('0007/12', 1, 'A');
)SQL";

// Client name that every expected log hint embeds between the entity label and the process number.
const char* const kCliente = "PREFEITURA DE TESTE";

// Builds the hint a log entry is expected to carry: the location prefix, the client name, a
// carriage return and the process key exactly as stored. For example, DicaLicitacao(kComissao,
// "0001'12") gives kComissao + "PREFEITURA DE TESTE\r LICITAÇÃO Nro: 0001'12", with the single
// quote the SQL '' escape left in the key.
std::string DicaLicitacao(const std::string& prefixo, const std::string& numlic) {
  return prefixo + kCliente + "\r LICITAÇÃO Nro: " + numlic;
}

// Fixture for the procurement runs of March 2012, seeded with the shared registrations and the
// processes 0001'12 to 0011/12.
class LicitacoesTest : public ExecucaoMensal {
 protected:
  // The registrations come first in the script, so the cost centres, products, suppliers'
  // certificates and commissions exist before the processes that refer to them by code.
  LicitacoesTest() : ExecucaoMensal(std::string(kCadastros) + kProcessos) {}
};

// REGLIC.CSV is expected empty even though competitive processes exist in the month, and its
// status is "no records" rather than success.
TEST_F(LicitacoesTest, DecretoDoPregaoSempreVazio) {
  Executa();
  EXPECT_EQ(Arquivo("REGLIC.CSV"), "");
  EXPECT_EQ(Status("REGLIC.CSV").imagem, ImagemStatus::SemRegistros);
  EXPECT_EQ(ui_.Linha("REGLIC.CSV")->descricao, "DECRETO MUNICIPAL REGULAMENTADOR DO PREGAO /  REGISTRO DE PREÇOS");
  // Log takes the file name without its extension; an empty result means the run logged nothing
  // for REGLIC.
  EXPECT_TRUE(Log("REGLIC").empty());
}

// The opening of process 0001'12: the process, its two items (the second without a price, so
// without a quotation date) and the one allocation both use.
const char* const kAberturaPrimeiro =
    "10;02;02000;2012;1;5;3;2;20032012;05032012;06032012; ;Diario oficial do estado; ; ;20032012;3;2;"
    "MATERIAL, DEESCRITORIO; ; ; ;1;30;Em 30 dias; ;2\r\n"
    "11;02;02000;2012;1; ;1;20022012;PAPEL A4, RESMA;125000;10;RESMA;000\r\n"
    "12;02;02000;2012;1; ;1;PAPEL A4, RESMA;125000\r\n"
    "11;02;02000;2012;1;1;2; ;CANETAAZUL;00000;2,5;UN;000\r\n"
    "12;02;02000;2012;1;1;2;CANETAAZUL;00000\r\n"
    "13;02;02001;2012;1;02;02000;04;122;0002;2001;339030;100;500000\r\n";

// Only 0001'12, 0002/12 and 0003/12 are expected in ABERLIC.CSV; 0004/12 to 0011/12 are left out
// by modality, month, year, entity, missing modality or judgement criterion.
TEST_F(LicitacoesTest, AberturaDosProcessosCompetitivosDoMes) {
  Executa();
  // 0002/12 has no items, so it has no cost centre: its organ is "00" and the unit field is empty.
  // 0003/12 fills almost nothing, so most of its fields are blank or a single space, and its
  // publication and prazo fields fall back to the same codes in every row.
  EXPECT_EQ(Arquivo("ABERLIC.CSV"),
            Cp(std::string(kAberturaPrimeiro) +
               "10;00;;2012;2;1;1;3;;10032012; ;11032012;Jornal da cidade; ; ;;1;1;REFORMA DA ESCOLA;4;2;"
               "Admitida, por igual periodo;2;6;; ;2\r\n"
               "10;00;;;;2;;1;;15032012; ;;; ; ;;2;;; ; ; ;;;; ;2\r\n"));
  // Location prefix shared by every ABERLIC hint; DicaLicitacao appends the client name and the
  // process key.
  const std::string prefixo = "VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - MANUTENÇÃO \rENTIDADE:  ";
  // Every ABERLIC entry is for entity 1 and differs only in process key and message.
  auto entrada = [&](const char* numlic, const char* mensagem) {
    return EntradaLog{"ABERLIC", 1, mensagem, DicaLicitacao(prefixo, numlic)};
  };
  // The order matters because the vector is compared as a whole. Entries are grouped by process in
  // the order the processes are written, and within a process they follow the checks' order.
  // 0001'12 gets only the quotation warning, because its item 2 has no NUMORC.
  const std::vector<EntradaLog> esperado = {
      entrada("0001'12", "DATA DA COTAÇÃO NÃO INFORMADO, OU COTAÇÃO NÃO REALIZADA. "),
      entrada("0002/12", "CENTRO DE CUSTO DA LICITAÇÃO NÃO INFORMADO. "),
      entrada("0002/12", "DATA DE ABERTURA DA LICITAÇÃO NÃO INFORMADO. "),
      entrada("0002/12", "DATA DE RECEBIMENTO DOS DOCUMENTOS DA LICITAÇÃO NÃO INFORMADO. "),
      entrada("0002/12", "FORMA DE PAGAMENTO NÃO INFORMADO. "),
      entrada("0003/12", "CENTRO DE CUSTO DA LICITAÇÃO NÃO INFORMADO. "),
      entrada("0003/12", "ANO DA LICITAÇÃO NÃO INFORMADO. "),
      entrada("0003/12", "NÚMERO DA MODALIDADE DA LICITAÇÃO NÃO INFORMADO. "),
      entrada("0003/12", "DATA DE ABERTURA DA LICITAÇÃO NÃO INFORMADO. "),
      entrada("0003/12", "DATA DE RECEBIMENTO DOS DOCUMENTOS DA LICITAÇÃO NÃO INFORMADO. "),
      entrada("0003/12", "NATUREZA DO OBJETO DA LICITAÇÃO NÃO INFORMADO. "),
      entrada("0003/12", "OBJETO DA LICITAÇÃO NÃO INFORMADO. "),
      entrada("0003/12", "UNIDADE DE MEDIDA DO PRAZO DE EXECUÇÃO NÃO INFORMADO. "),
      entrada("0003/12", "PRAZO DA LICITAÇÃO NÃO INFORMADO. "),
      entrada("0003/12", "FORMA DE PAGAMENTO NÃO INFORMADO. "),
  };
  // 0001'12 has a complete commission-free opening except for item 2's quotation, which explains
  // its single entry.
  EXPECT_EQ(Log("ABERLIC"), esperado);
  EXPECT_EQ(Status("ABERLIC.CSV").imagem, ImagemStatus::Sucesso);
  // Eight lines: the six of kAberturaPrimeiro (record 10, two pairs of 11/12 item lines and one 13
  // allocation line) plus one record 10 each for 0002/12 and 0003/12.
  EXPECT_EQ(Status("ABERLIC.CSV").linhas, "8");
  EXPECT_EQ(ui_.Linha("ABERLIC.CSV")->descricao, "ABERTURA DA LICITAÇÃO");
}

// Hint prefix for commission problems, used by RESPLIC entries.
const char* const kComissao = "VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - CAD. COMISSÃO/PORTARIA \rENTIDADE:  ";

// Each commission of a process gives its responsible member (the lowest code) and its own
// members only; the postal code is the entity's, not the installation's.
TEST_F(LicitacoesTest, ResponsaveisPorComissaoDoProcesso) {
  // 0001'12 is linked to commissions 2 and 1, inserted in that order, yet commission 1 is written
  // first. 0002/12's commission 3 has no members and yields no lines.
  Executa();
  // The entity's own address after cleaning: "RUA A; 10" loses its semicolon to a comma, the
  // postal code "35.000-000" and the phone keep only digits. The installation's CEP "99999-999"
  // never appears.
  const std::string endereco = "RUA A, 10;CENTRO;01338;MG;35000000;3133334444;pref@teste";
  // Commission 1 has members 5 (ANA) and 3 (BRUNO), so BRUNO, the lowest code, is the responsible
  // one in record 10. The record 20 lines list BRUNO before ANA. CPF "222" is kept as given, and
  // "111.111.111-11" is reduced to digits. Commission 2 has no portaria or dates, so those fields
  // are empty, and CARLA's ";" becomes ",".
  EXPECT_EQ(Arquivo("RESPLIC.CSV"),
            Cp("10;02;02000;2012;1;1;222;BRUNO;" + endereco + "\r\n" +
               "20;02;02000;2012;1;2;1;122012;02012012;02012012;31122012;222;BRUNO;4;Secretario;3;" + endereco +
               "\r\n" +
               "20;02;02000;2012;1;2;1;122012;02012012;02012012;31122012;11111111111;ANA PRESIDENTE;3;Presidente;1;" +
               endereco + "\r\n" +
               "10;02;02000;2012;1;1;;CARLA, MEMBRO;" + endereco + "\r\n" +
               "20;02;02000;2012;1;1;1;;;;;;CARLA, MEMBRO;2;Membro;5;" + endereco + "\r\n"));
  // All RESPLIC entries are for 0001'12, because 0002/12's memberless commission writes nothing
  // and so checks nothing.
  auto entrada = [&](const char* mensagem) {
    return EntradaLog{"RESPLIC", 1, mensagem, DicaLicitacao(kComissao, "0001'12")};
  };
  // The six messages all come from commission 2: a responsible without CPF, the four missing
  // portaria fields, then the member without CPF. Commission 1 has everything filled and logs
  // nothing.
  const std::vector<EntradaLog> esperado = {
      entrada("CPF DO RESPONSÁVEL NÃO INFORMADO. "),
      entrada("PORTARIA DA LICITAÇÃO NÃO INFORMADA. "),
      entrada("DATA DA PORTARIA NÃO INFORMADA. "),
      entrada("INÍCIO DA VIGÊNCIA DA PORTARIA NÃO INFORMADA. "),
      entrada("FINAL DA VIGÊNCIA DA PORTARIA NÃO INFORMADA. "),
      entrada("CPF DO MEMBRO DA COMISSÃO NÃO INFORMADO. "),
  };
  // The position order is part of the expectation, so reordering the checks in RESPLIC would fail
  // here even with the same set of messages.
  EXPECT_EQ(Log("RESPLIC"), esperado);
  EXPECT_EQ(Status("RESPLIC.CSV").imagem, ImagemStatus::Sucesso);
  EXPECT_EQ(ui_.Linha("RESPLIC.CSV")->descricao, "RESPONSÁVEIS PELA LICITAÇÃO");
}

// Only participants with status 'A' are expected. 0002/12's supplier 2, with status 'I', is
// absent.
TEST_F(LicitacoesTest, HabilitacaoDosParticipantesQualificados) {
  Executa();
  // Supplier 1 in 0001'12 carries its INSS and FGTS certificates, chosen through CODCRC_INSS 2 and
  // CODCRC_FGTS 1, with dates reduced to DDMMYYYY. Supplier 3 has no certificate codes, so those
  // fields are single spaces. 0002/12's line has no DTENV, so its date field is empty.
  EXPECT_EQ(Arquivo("HABLIC.CSV"),
            Cp("10;02;02000;2012;1;1;98765432000110;LIMPA, TUDO LTDA;062.123, 45;MG;INSS-9;11012012;11072012;"
               "FGTS 123 45;10012012;10062012;20032012;2\r\n"
               "10;02;02000;2012;1;;55;ASSOCIAÇÃO SEM TIPO; ; ; ; ; ; ; ; ;20032012;2\r\n"
               "10;00;;2012;2;1;98765432000110;LIMPA, TUDO LTDA;062.123, 45;MG; ; ; ; ; ; ;;2\r\n"));
  // Supplier problems point to the supplier registration screen, not the procurement screen.
  const std::string prefixo = "VERIFICAR EM: MÓDULO CONTAS - CAD. AUXILIARES - FORNECEDORES \rENTIDADE:  ";
  // One entry for 0001'12's participant whose supplier type is not CPF/CNPJ (written with an empty
  // type field and document 55), and one for 0002/12's missing envelope-opening date.
  const std::vector<EntradaLog> esperado = {
      {"HABLIC", 1, "TIPO PARTICIPANTE NO CADASTRO DE FORNECEDOR NÃO ESTÁ DEFINIDO COM CPF/CNPJ. ",
       DicaLicitacao(prefixo, "0001'12")},
      {"HABLIC", 1, "DATA DA ABERTURA DOS ENVELOPES DA LICITAÇÃO NÃO INFORMADA. ", DicaLicitacao(prefixo, "0002/12")},
  };
  EXPECT_EQ(Log("HABLIC"), esperado);
  EXPECT_EQ(ui_.Linha("HABLIC.CSV")->descricao, "HABILITAÇÃO DA LICITAÇÃO");
}

// Every proposal line carries the lot and number of its own item; by supplier, then item.
TEST_F(LicitacoesTest, JulgamentoDasPropostas) {
  // Proposals are inserted out of order (supplier 2 item 2 first); the expected file is sorted by
  // supplier, then item.
  Executa();
  // Unit prices appear with four implied decimals and no separator: 11.2 becomes 112000, 1.25
  // becomes 12500 and 12 becomes 120000. Quantities keep a comma, as in 2,5. Unlike ABERLIC, the
  // pen's description keeps its leading and trailing spaces here. Only its line break is removed.
  EXPECT_EQ(Arquivo("JULGLIC.CSV"),
            Cp("10;02;02000;2012;1;1;98765432000110; ;1;PAPEL A4, RESMA;112000;10;RESMA\r\n"
               "10;02;02000;2012;1;1;98765432000110;001;2;  CANETAAZUL  ;12500;2,5;UN\r\n"
               "10;02;02000;2012;1;2;12345678901; ;1;PAPEL A4, RESMA;120000;10;RESMA\r\n"
               "10;02;02000;2012;1;2;12345678901;001;2;  CANETAAZUL  ;00000;2,5;UN\r\n"));
  // Supplier 2's zero price for item 2 gives the only JULGLIC entry.
  const std::vector<EntradaLog> esperado = {
      {"JULGLIC", 1, "VALOR DO ITEM DA LICITAÇÃO NÃO INFORMADO. ",
       DicaLicitacao("VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO \rENTIDADE:  ", "0001'12")}};
  EXPECT_EQ(Log("JULGLIC"), esperado);
  EXPECT_EQ(ui_.Linha("JULGLIC.CSV")->descricao, "JULGAMENTO DA LICITAÇÃO");
}

// The winner of each item, with the item's own lot (supplier 2, who lost both items of
// 0001'12, is not homologated); the homologation record follows the last winner of its
// process, once.
TEST_F(LicitacoesTest, HomologacaoUmaVezPorProcesso) {
  // Supplier 2 has SUBEM 0 on both items of 0001'12, so only supplier 1's two lines appear.
  Executa();
  // The value 12345000 is VALOR1 1234.5 with four implied decimals, repeated on both item lines.
  // The item with a NULL lot shows two spaces, while item 2 keeps "001". 0002/12 has no proposals,
  // so its winner and item fields are empty and its value is 50 as 500000. Each process's record
  // 11 follows its last record 10.
  EXPECT_EQ(Arquivo("HOMOLIC.CSV"), Cp("10;02;02000;2012;1;1;98765432000110;  ;1;12345000\r\n"
                                       "10;02;02000;2012;1;1;98765432000110;001;2;12345000\r\n"
                                       "11;02;02000;2012;1;25032012; \r\n"
                                       "10;00;;2012;2;;;  ;;500000\r\n"
                                       "11;00;;2012;2;28032012;27032012\r\n"));
  // Both entries belong to 0002/12 and come from its empty winner line, each pointing to a
  // different screen.
  const std::vector<EntradaLog> esperado = {
      {"HOMOLIC", 1, "CPF/CNPJ DO VENCEDOR DA LICITAÇÃO NÃO INFORMADO. ",
       DicaLicitacao("VERIFICAR EM: MÓDULO CONTAS - CAD. AUXILIARES - FORNECEDOR \rENTIDADE:  ", "0002/12")},
      {"HOMOLIC", 1, "ITEM DO PRODUTO DA LICITAÇÃO NÃO INFORMADO. ",
       DicaLicitacao("VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - MANUTENÇÃO \rENTIDADE:  ", "0002/12")},
  };
  EXPECT_EQ(Log("HOMOLIC"), esperado);
  // Five lines: two winners plus one record 11 for 0001'12, and one winner plus one record 11 for
  // 0002/12.
  EXPECT_EQ(Status("HOMOLIC.CSV").linhas, "5");
  EXPECT_EQ(ui_.Linha("HOMOLIC.CSV")->descricao, "HOMOLOGAÇÃO DA LICITAÇÃO");
}

// Process 0030/12, complete, with three items whose lots are "A", "007" and "L;2", and two
// suppliers of different items: supplier 1 proposes item 2 only, supplier 2 item 1 only.
const char* const kLotes = R"SQL(
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO, NUMPRO, MODLIC, REGISTROPRECO, CHAMADAPUB, DTENV, DATAE, DTPUB,
  TIPOPUBL, DISCR7, OBRA, DISCR, PRAZOEXTP, PRAZOEX, DISCR9, COMP, VALOR1, DTHOM, DTADJ)
  VALUES ('0030/12', 1, 2012, 30, 2, 'PP01', 'N', 'N', '2012-03-20', '2012-03-05', '2012-03-06',
  'Diario oficial', 'Menor preco', 'N', 'CANETAS', 'D', 10, 'A VISTA', '3', 100, '2012-03-25', '2012-03-24');
INSERT INTO CADPROLIC (NUMLIC, ITEM, LOTELIC, CADPRO, NUMORC, VAMED1, QUAN1, CODCCUSTO) VALUES ('0030/12', 1, 'A', 'P1', 1, 2, 5, 1);
INSERT INTO CADPROLIC (NUMLIC, ITEM, LOTELIC, CADPRO, NUMORC, VAMED1, QUAN1, CODCCUSTO) VALUES ('0030/12', 2, '007', 'P2', 1, 1, 5, 1);
INSERT INTO CADPROLIC (NUMLIC, ITEM, LOTELIC, CADPRO, NUMORC, VAMED1, QUAN1, CODCCUSTO) VALUES ('0030/12', 3, 'L;2', 'P2', 1, 1, 5, 1);
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, VAUN1, QUAN1, SUBEM) VALUES ('0030/12', 2, 1, 'P1', 2, 5, 1);
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, VAUN1, QUAN1, SUBEM) VALUES ('0030/12', 1, 2, 'P2', 1, 5, 1);
)SQL";

// Fixture with the shared registrations and only process 0030/12, whose three lots are text,
// zero-padded number and a text with a separator.
class LotesTest : public ExecucaoMensal {
 protected:
  // kProcessos is not included, so the run sees 0030/12 alone and the expected lines and logs
  // involve no other process.
  LotesTest() : ExecucaoMensal(std::string(kCadastros) + kLotes) {}
};

// A lot that is no number is written as its cleaned text in records 11 and 12 and logged once
// per item; a numeric one loses its leading zeros.
TEST_F(LotesTest, LoteNaoNumericoNaAberturaERegistrado) {
  // Only lines for process 30 exist, so collecting every 11 and 12 record gives exactly its three
  // item pairs.
  Executa();
  std::vector<std::string> itens;
  // rfind with position 0 checks whether the line starts with the record code, keeping records 11
  // and 12 and dropping 10 and 13.
  for (const auto& l : Linhas("ABERLIC.CSV"))
    if (l.rfind("11;", 0) == 0 || l.rfind("12;", 0) == 0) itens.push_back(l);
  // Lot "A" is written as is, "007" as 7, and "L;2" as "L,2" after the separator is replaced.
  // Prices of 2 and 1 appear as 20000 and 10000, with four implied decimals.
  EXPECT_EQ(itens, (std::vector<std::string>{
                       "11;02;02000;2012;30;A;1;20022012;PAPEL A4, RESMA;20000;5;RESMA;000",
                       "12;02;02000;2012;30;A;1;PAPEL A4, RESMA;20000",
                       "11;02;02000;2012;30;7;2;20022012;CANETAAZUL;10000;5;UN;000",
                       "12;02;02000;2012;30;7;2;CANETAAZUL;10000",
                       "11;02;02000;2012;30;L,2;3;20022012;CANETAAZUL;10000;5;UN;000",
                       "12;02;02000;2012;30;L,2;3;CANETAAZUL;10000",
                   }));
  const std::string dica = DicaLicitacao("VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - MANUTENÇÃO \rENTIDADE:  ", "0030/12");
  // Two entries, for items 1 and 3. The numeric lot "007" is not logged, and the message quotes
  // the lot already cleaned ("L,2").
  const std::vector<EntradaLog> esperado = {
      {"ABERLIC", 1, "LOTE DO ITEM 1 DA LICITAÇÃO 30/2012 NÃO NUMÉRICO: \"A\" GRAVADO COMO TEXTO NOS REGISTROS 11 E 12. ", dica},
      {"ABERLIC", 1, "LOTE DO ITEM 3 DA LICITAÇÃO 30/2012 NÃO NUMÉRICO: \"L,2\" GRAVADO COMO TEXTO NOS REGISTROS 11 E 12. ",
       dica},
  };
  // The status stays success even though lots were logged, so these messages do not mark the file
  // as failed.
  EXPECT_EQ(Log("ABERLIC"), esperado);
  EXPECT_EQ(Status("ABERLIC.CSV").imagem, ImagemStatus::Sucesso);
}

// Two suppliers of different items: each with its own item and that item's lot, not item 1's.
TEST_F(LotesTest, HomologacaoComOItemDeCadaFornecedor) {
  // Each supplier proposed a single different item, and both are winners (SUBEM 1).
  Executa();
  // Supplier 1's line carries item 2 and its lot "007", zeros kept, and supplier 2's line carries
  // item 1 and lot "A". Neither takes item 1's lot by default. VALOR1 100 appears as 1000000.
  EXPECT_EQ(Arquivo("HOMOLIC.CSV"), Cp("10;02;02000;2012;30;1;98765432000110;007;2;1000000\r\n"
                                       "10;02;02000;2012;30;2;12345678901;A;1;1000000\r\n"
                                       "11;02;02000;2012;30;25032012;24032012\r\n"));
  EXPECT_TRUE(Log("HOMOLIC").empty());
  // Three lines: two winners and one record 11.
  EXPECT_EQ(Status("HOMOLIC.CSV").linhas, "3");
}

// Process 0040/12: suppliers 1 and 2 each propose both items; supplier 2 wins item 1 and
// supplier 1 item 2, and supplier 2's losing proposal for item 2 is 0.00. Process 0041/12's
// proposals mark no winner (NULL and 0).
const char* const kVencedores = R"SQL(
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO, NUMPRO, MODLIC, REGISTROPRECO, DATAE, DISCR7, COMP, VALOR1, DTHOM, DTADJ)
  VALUES ('0040/12', 1, 2012, 40, 1, 'PP01', 'N', '2012-03-05', 'Menor preco', '3', 300, '2012-03-25', '2012-03-24');
INSERT INTO CADPROLIC (NUMLIC, ITEM, LOTELIC, CADPRO, VAMED1, QUAN1, CODCCUSTO) VALUES ('0040/12', 1, '1', 'P1', 2, 5, 1);
INSERT INTO CADPROLIC (NUMLIC, ITEM, LOTELIC, CADPRO, VAMED1, QUAN1, CODCCUSTO) VALUES ('0040/12', 2, '2', 'P2', 1, 5, 1);
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, VAUN1, QUAN1, SUBEM) VALUES ('0040/12', 1, 1, 'P1', 2.5, 5, 0);
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, VAUN1, QUAN1, SUBEM) VALUES ('0040/12', 1, 2, 'P2', 1, 5, 1);
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, VAUN1, QUAN1, SUBEM) VALUES ('0040/12', 2, 1, 'P1', 2, 5, 1);
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, VAUN1, QUAN1, SUBEM) VALUES ('0040/12', 2, 2, 'P2', 0, 5, 0);
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO, NUMPRO, MODLIC, REGISTROPRECO, DATAE, DISCR7, COMP, VALOR1, DTHOM, DTADJ)
  VALUES ('0041/12', 1, 2012, 41, 1, 'PP01', 'N', '2012-03-06', 'Menor preco', '3', 80, '2012-03-26', '2012-03-26');
INSERT INTO CADPROLIC (NUMLIC, ITEM, LOTELIC, CADPRO, VAMED1, QUAN1, CODCCUSTO) VALUES ('0041/12', 1, '1', 'P1', 2, 5, 1);
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, VAUN1, QUAN1, SUBEM) VALUES ('0041/12', 1, 1, 'P1', 2, 5, NULL);
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, VAUN1, QUAN1, SUBEM) VALUES ('0041/12', 2, 1, 'P1', 3, 5, 0);
)SQL";

// Fixture with two processes that separate winners from losers: 0040/12 with crossed winners and
// 0041/12 with no winner marked.
class VencedoresTest : public ExecucaoMensal {
 protected:
  VencedoresTest() : ExecucaoMensal(std::string(kCadastros) + kVencedores) {}
};

// Only the winning proposals are homologated, each with its own item and lot; a process whose
// proposals mark no winner keeps every proposal.
TEST_F(VencedoresTest, HomologaSoOsVencedores) {
  // Both processes are dated March and have DTHOM and DTADJ, so each ends with its own record 11.
  Executa();
  // In 0040/12, supplier 1 wins item 2 (lot "2") and supplier 2 wins item 1 (lot "1"). Supplier
  // 1's losing item 1 and supplier 2's zero-priced item 2 are absent, and VALOR1 300 is 3000000.
  // In 0041/12, SUBEM is NULL and 0, so neither is a winner and both proposals for item 1 are
  // kept, at 80 as 800000.
  EXPECT_EQ(Arquivo("HOMOLIC.CSV"), Cp("10;02;02000;2012;40;1;98765432000110;2;2;3000000\r\n"
                                       "10;02;02000;2012;40;2;12345678901;1;1;3000000\r\n"
                                       "11;02;02000;2012;40;25032012;24032012\r\n"
                                       "10;02;02000;2012;41;1;98765432000110;1;1;800000\r\n"
                                       "10;02;02000;2012;41;2;12345678901;1;1;800000\r\n"
                                       "11;02;02000;2012;41;26032012;26032012\r\n"));
  // No entries are expected: supplier 2's 0.00 proposal for item 2 is a loser, so the
  // missing-value check never sees it.
  EXPECT_TRUE(Log("HOMOLIC").empty());
  // Six lines: two winners and a record 11 for each process.
  EXPECT_EQ(Status("HOMOLIC.CSV").linhas, "6");
}

// A process with two commissions gives one opinion; one whose commission has no members none.
TEST_F(LicitacoesTest, ParecerUmaVezPorProcesso) {
  // 0001'12 is linked to two commissions but yields a single opinion line.
  Executa();
  // The opinion's document "333.333.333-33" keeps only its digits, and the address is entity 1's,
  // cleaned as in RESPLIC. No Cp wrapper is used here, unlike the other expected files.
  EXPECT_EQ(Arquivo("PARELIC.CSV"),
            "10;02;02000;2012;1;18032012;3;33333333333;DR. PARECERISTA;RUA A, 10;CENTRO;01338;MG;35000000;"
            "3133334444;pref@teste\r\n");
  EXPECT_TRUE(Log("PARELIC").empty());
  EXPECT_EQ(ui_.Linha("PARELIC.CSV")->descricao, "PARECER DA LICITAÇÃO");
}

// Executa is given "3" here instead of its default. With that argument, every procurement file is
// expected empty and unlogged.
TEST_F(LicitacoesTest, MesSemProcessosDaArquivosVazios) {
  Executa("3");
  // Covers the nine procurement files, including REGLIC and REGADESAO, which are empty in every
  // run.
  for (const char* nome : {"REGLIC.CSV", "ABERLIC.CSV", "RESPLIC.CSV", "HABLIC.CSV", "JULGLIC.CSV", "HOMOLIC.CSV",
                           "PARELIC.CSV", "REGADESAO.CSV", "DISPENSA.CSV"}) {
    EXPECT_EQ(Arquivo(nome), "") << nome;
    EXPECT_EQ(Status(nome).imagem, ImagemStatus::SemRegistros) << nome;
    // The log name is the file name up to its first dot, so "DISPENSA.CSV" is checked as
    // "DISPENSA".
    EXPECT_TRUE(Log(std::string(nome).substr(0, std::string(nome).find('.'))).empty()) << nome;
  }
}

// Waivers: 0010'12 (a quote in its key) above its limit with an opinion, items (one without
// a price), two allocations (one without a foreseen amount) and two winners among three
// participants (the loser's price is not the winner's); 0013/12 of another process year, so
// without an opinion, still with its items and allocation. The others are at the limit,
// without a foreseen amount, of another month, or price registrations.
const char* const kDispensas = R"SQL(
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, PROCESSO, MODLIC, REGISTROPRECO, DTENV, DATAE, DTPUB, TIPOPUBL, OBRA, DISCR,
  PARECERRESPTPDOC, PARECERRESPDOC, PARECERRESP)
  VALUES ('0010''12', 1, 2012, 10, 'DIS1', 'N', '2012-03-07', '2012-03-08', '2012-03-09', 'Mural', 'S', 'COMPRA; EMERGENCIAL',
  'J', '12', 'JURIDICO LTDA');
INSERT INTO CADPROLIC (NUMLIC, ITEM, LOTELIC, CADPRO, VAMED1, QUAN1, CODCCUSTO, FICHA) VALUES ('0010''12', 2, '002', 'P2', NULL, NULL, 1, 11);
INSERT INTO CADPROLIC (NUMLIC, ITEM, LOTELIC, CADPRO, VAMED1, QUAN1, CODCCUSTO, FICHA) VALUES ('0010''12', 1, NULL, 'P1', 9.5, 1000, 1, 10);
INSERT INTO CADPRO_FICHA_PREVISTA (NUMLIC, FICHA, VALOR) VALUES ('0010''12', 10, 9500);
INSERT INTO CADPRO_FICHA_PREVISTA (NUMLIC, FICHA, VALOR) VALUES ('0010''12', 11, NULL);
INSERT INTO PROLIC (NUMLIC, CODIF, STATUS, CODCRC_FGTS, CODCRC_INSS) VALUES ('0010''12', 1, 'A', 1, 2);
INSERT INTO PROLIC (NUMLIC, CODIF, STATUS) VALUES ('0010''12', 2, 'A');
INSERT INTO PROLIC (NUMLIC, CODIF, STATUS) VALUES ('0010''12', 3, 'I');
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, VAUN1, QUAN1, SUBEM) VALUES ('0010''12', 1, 1, 'P1', 9.4, 1000, 1);
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, VAUN1, QUAN1, SUBEM) VALUES ('0010''12', 2, 1, 'P1', 9.9, 1000, 0);
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, VAUN1, QUAN1, SUBEM) VALUES ('0010''12', 2, 2, 'P2', NULL, NULL, 1);
INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, VAUN1, QUAN1, SUBEM) VALUES ('0010''12', 3, 2, 'P2', 1, 1, 1);

INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, PROCESSO, MODLIC, REGISTROPRECO, DATAE) VALUES ('0013/12', 1, 2011, 13, 'INE2', 'N', '2012-03-20');
INSERT INTO CADPROLIC (NUMLIC, ITEM, CADPRO, VAMED1, QUAN1, CODCCUSTO, FICHA) VALUES ('0013/12', 1, 'P1', 100, 1, 1, 10);
INSERT INTO CADPRO_FICHA_PREVISTA (NUMLIC, FICHA, VALOR) VALUES ('0013/12', 10, 20000);

INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, PROCESSO, MODLIC, REGISTROPRECO, DATAE) VALUES ('0011/12', 1, 2012, 11, 'INE1', 'N', '2012-03-20');
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, PROCESSO, MODLIC, REGISTROPRECO, DATAE) VALUES ('0012/12', 1, 2012, 12, 'DIS8', 'S', '2012-03-20');
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, PROCESSO, MODLIC, REGISTROPRECO, DATAE) VALUES ('0014/12', 1, 2012, 14, 'DIS1', 'N', '2012-03-20');
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, PROCESSO, MODLIC, REGISTROPRECO, DATAE) VALUES ('0015/12', 1, 2012, 15, 'DIS1', 'N', '2012-03-20');
INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, PROCESSO, MODLIC, REGISTROPRECO, DATAE) VALUES ('0016/12', 1, 2012, 16, 'DIS1', 'N', '2012-02-20');
INSERT INTO CADPROLIC (NUMLIC, ITEM, CADPRO, VAMED1, QUAN1, CODCCUSTO, FICHA) VALUES ('0011/12', 1, 'P1', 1, 1, 1, 10);
INSERT INTO CADPROLIC (NUMLIC, ITEM, CADPRO, VAMED1, QUAN1, CODCCUSTO, FICHA) VALUES ('0012/12', 1, 'P1', 1, 1, 1, 10);
INSERT INTO CADPROLIC (NUMLIC, ITEM, CADPRO, VAMED1, QUAN1, CODCCUSTO, FICHA) VALUES ('0014/12', 1, 'P1', 1, 1, 1, 10);
INSERT INTO CADPROLIC (NUMLIC, ITEM, CADPRO, VAMED1, QUAN1, CODCCUSTO, FICHA) VALUES ('0015/12', 1, 'P1', 1, 1, 1, 10);
INSERT INTO CADPROLIC (NUMLIC, ITEM, CADPRO, VAMED1, QUAN1, CODCCUSTO, FICHA) VALUES ('0016/12', 1, 'P1', 1, 1, 1, 10);
INSERT INTO CADPRO_FICHA_PREVISTA (NUMLIC, FICHA, VALOR) VALUES ('0011/12', 10, 15000);
INSERT INTO CADPRO_FICHA_PREVISTA (NUMLIC, FICHA, VALOR) VALUES ('0012/12', 10, 9000);
INSERT INTO CADPRO_FICHA_PREVISTA (NUMLIC, FICHA, VALOR) VALUES ('0014/12', 10, 8000);
INSERT INTO CADPRO_FICHA_PREVISTA (NUMLIC, FICHA, VALOR) VALUES ('0016/12', 10, 9000);
)SQL";

// Fixture with the shared registrations and the waiver processes 0010'12 to 0016/12, without the
// competitive processes.
class DispensaTest : public ExecucaoMensal {
 protected:
  DispensaTest() : ExecucaoMensal(std::string(kCadastros) + kDispensas) {}
};

TEST_F(DispensaTest, DispensasAcimaDoLimiteComParecerItensDotacoesEVencedores) {
  // 0011/12, 0012/12, 0014/12, 0015/12 and 0016/12 are expected to write nothing, so only 0010'12
  // and 0013/12 appear.
  Executa();
  // Common key of 0010'12's lines: organ 02, unit 02000, year 2012, process 10, and a code after
  // it that the expected lines give as 1 for DIS1. 0013/12, which is INE2, gives 2.
  const std::string id = "02;02000;2012;10;1";
  // Item 1's price 9.5 appears as 95000, and item 2 without a price has an empty value. Allocation
  // 10's foreseen 9500 appears as 95000000, while allocation 11's NULL leaves the field empty.
  // Record 14 lists supplier 1 winning item 1 at 9.4 (94000) and supplier 2 winning item 2 with
  // lot "002" and no price. Supplier 3 is excluded by status 'I', and supplier 2's losing 9.9 is
  // not used. 0013/12 has year 2011 and no opinion line.
  EXPECT_EQ(Arquivo("DISPENSA.CSV"),
            Cp("10;" + id + ";07032012;1;COMPRA, EMERGENCIAL;Conforme Lei 8.666/93, art. 24;"
               "Mais indicado, nas referências;09032012;Mural\r\n"
               "11;" + id + ";7;;JURIDICO LTDA;RUA A, 10;CENTRO;01338;MG;35000000;3133334444;pref@teste\r\n"
               "12;" + id + ";;1;PAPEL A4, RESMA;95000\r\n"
               "12;" + id + ";;2;CANETAAZUL;\r\n"
               "13;02;02001;2012;10;1;02;02000;04;122;0002;2001;339030;100;95000000\r\n"
               "13;02;03002;2012;10;1;02;02000;12;361;0010;1005;319092;102;\r\n"
               "14;" + id + ";1;98765432000110;LIMPA, TUDO LTDA;062.123, 45;MG;INSS-9;11012012;11072012;"
               "FGTS 123 45;10012012;10062012;;1;10000000;94000\r\n"
               "14;" + id + ";2;12345678901;JOSÉ DA SILVA;;;;;;;;;002;2;;\r\n"
               "10;02;02000;2011;13;2;;2;;Conforme Lei 8.666/93, art. 25;Mais indicado, nas referências;;\r\n"
               "12;02;02000;2011;13;2;;1;PAPEL A4, RESMA;1000000\r\n"
               "13;02;02001;2011;13;2;02;02000;04;122;0002;2001;339030;100;200000000\r\n"));
  // Waiver hints point to different screens depending on the field, so the prefix is passed per
  // entry.
  auto entrada = [&](const char* numlic, const char* mensagem, const char* prefixo) {
    return EntradaLog{"DISPENSA", 1, mensagem, DicaLicitacao(prefixo, numlic)};
  };
  // Prefix shared by item and envelope-date entries; the opinion entry's prefix differs by an
  // extra space and no "MANUTENÇÃO".
  const char* const manutencao = "VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - MANUTENÇÃO \rENTIDADE:  ";
  // The expected order follows the writing order: the opinion line, then item 2's price,
  // allocation 11's amount, then item 2's quantity and value from the winners' line, and finally
  // 0013/12's missing envelope date.
  const std::vector<EntradaLog> esperado = {
      entrada("0010'12", "CPF DO RESPONSÁVEL DO PARECER DA LICITAÇÃO NÃO INFORMADO. ",
              "VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO  \rENTIDADE:  "),
      entrada("0010'12", "VALOR UNITÁRIO DO ÍTEM NÃO INFORMADO. ", manutencao),
      entrada("0010'12", "VALOR DA DOTAÇÃO NÃO INFORMADA. ", "VERIFICAR EM: MÓDULO CONTAS - RECEITAS - FICHAS \rENTIDADE:  "),
      entrada("0010'12", "QUANTIDADE DO ÍTEM NÃO INFORMADA. ", manutencao),
      entrada("0010'12", "VALOR DO ÍTEM NÃO INFORMADA. ", manutencao),
      entrada("0013/12", "DATA DA ABERTURA DOS ENVELOPES DA LICITAÇÃO NÃO INFORMADA. ", manutencao),
  };
  EXPECT_EQ(Log("DISPENSA"), esperado);
  EXPECT_EQ(Status("DISPENSA.CSV").imagem, ImagemStatus::Sucesso);
  EXPECT_EQ(ui_.Linha("DISPENSA.CSV")->descricao, "DISPENSA OU INEXIGIBILIDADE");
  // REGADESAO.CSV is empty even with a price-registration waiver (0012/12) in the month.
  EXPECT_EQ(Arquivo("REGADESAO.CSV"), "");
  EXPECT_EQ(Status("REGADESAO.CSV").imagem, ImagemStatus::SemRegistros);
  EXPECT_EQ(ui_.Linha("REGADESAO.CSV")->descricao, "ADESÃO A REGISTRO DE PREÇOS");
}

// The codes of a process's opening follow its modality, its flags, its publication vehicle,
// its judgement criterion (case as written) and its works flag.
struct CasoAbertura {
  // Inputs written into one CADLIC row per case; a nullptr becomes SQL NULL through SqlAberturas.
  const char *modlic, *registropreco, *chamadapub, *tipopubl, *discr7, *obra;
  // fields 6, 8, 11, 12, 17, 18, 20 and 21; nullptr when the process is not written
  const char *modalidade, *natureza, *dataOficial, *dataVeiculo, *tipo, *objeto, *regime, *convidados;
};

// Cases 1 to 10 become processes C1 to C10 with NUMERO 1 to 10. The last five stop after obra, so
// their expected fields are value-initialized to nullptr, meaning no line is expected. Case 6
// differs from an accepted case only by the lower-case "menor preco", which by the expectation is
// not recognized.
const CasoAbertura kCasosAbertura[] = {
    {"CO01", "N", "N", "Diario oficial", "Tecnica e preco", "N", "3", "1", "02032012", " ", "1", "2", " ", " "},
    {"PE01", nullptr, "S", "Jornal", "Melhor tecnica", "S", "6", "3", " ", "02032012", "2", "1", "4", " "},
    {"LE01", "S", "S", nullptr, "Menor preco", "X", "", "2", " ", "02032012", "3", "2", " ", " "},
    {"CC02", "N", "N", "Imprensa oficial", "Menor preco", "N", "1", "1", "02032012", " ", "3", "2", " ", "0"},
    {"DIS2", "N", "N", "Mural", "Menor preco", nullptr, "", "1", " ", "02032012", "3", "", " ", " "},
    {"PP01", "N", "N", "Mural", "menor preco", "N", nullptr},
    {"INE9", "N", "N", "Mural", "Menor preco", "N", nullptr},
    {"CCNV", "N", "N", "Mural", "Menor preco", "N", nullptr},
    {"JUST", "N", "N", "Mural", "Menor preco", "N", nullptr},
    {"DIS8", "N", "N", "Mural", "Menor preco", "N", nullptr},
};

// Builds the insert script for kCasosAbertura, numbering the processes from 1 so the run's field 5
// (the process number) maps back to the case's position.
std::string SqlAberturas() {
  // Quotes a value for SQL or writes NULL. The values contain no single quotes, so no escaping is
  // done.
  auto texto = [](const char* s) { return s ? "'" + std::string(s) + "'" : std::string("NULL"); };
  std::string sql;
  int n = 0;
  for (const auto& c : kCasosAbertura) {
    ++n;
    // Every case shares dates 2012-03-01/02, entity 1, object 'OBJETO', PRAZOEXTP 'D' with 10 and
    // payment 'A VISTA'. Only the six case columns vary, and no items are inserted, so the file
    // holds record 10 lines only.
    sql += "INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO, NUMPRO, MODLIC, REGISTROPRECO, CHAMADAPUB, DTENV, DATAE, "
           "DTPUB, TIPOPUBL, DISCR7, OBRA, DISCR, PRAZOEXTP, PRAZOEX, DISCR9) VALUES ('C" + std::to_string(n) +
           "', 1, 2012, " + std::to_string(n) + ", 1, " + texto(c.modlic) + ", " + texto(c.registropreco) + ", " +
           texto(c.chamadapub) + ", '2012-03-01', '2012-03-01', '2012-03-02', " + texto(c.tipopubl) + ", " +
           texto(c.discr7) + ", " + texto(c.obra) + ", 'OBJETO', 'D', 10, 'A VISTA');\n";
  }
  return sql;
}

// Fixture seeded with the shared registrations plus one process per case of kCasosAbertura.
class AberturaCasosTest : public ExecucaoMensal {
 protected:
  AberturaCasosTest() : ExecucaoMensal(std::string(kCadastros) + SqlAberturas()) {}
};

TEST_F(AberturaCasosTest, CodigosDaModalidadeNaturezaPublicacaoEObra) {
  Executa();
  // Lines are keyed by process number (field 5, index 4), so the check does not depend on the
  // order they are written.
  std::map<std::string, std::vector<std::string>> porNumero;
  for (const auto& l : Linhas("ABERLIC.CSV")) {
    auto campos = Campos(l);
    // Every line is a record 10 with 27 fields, as in the first line of kAberturaPrimeiro. A
    // different count means a shifted or broken line, and the test stops there.
    ASSERT_EQ(campos.size(), 27u) << l;
    porNumero[campos[4]] = campos;
  }
  // The counter repeats SqlAberturas' numbering, so case n is compared with the line of process n.
  int n = 0;
  size_t escritos = 0;
  for (const auto& c : kCasosAbertura) {
    const std::string numero = std::to_string(++n);
    const std::string nome = std::string(c.modlic) + " " + c.discr7;
    // A case without an expected modality must produce no line for its number.
    if (!c.modalidade) {
      EXPECT_EQ(porNumero.count(numero), 0u) << nome;
      continue;
    }
    // Counts the cases that must be written, so the final size check catches lines for unexpected
    // numbers.
    ++escritos;
    ASSERT_EQ(porNumero.count(numero), 1u) << nome;
    const auto& f = porNumero[numero];
    // The struct's comment gives 1-based field numbers, and the indices here are 0-based: field 6
    // is f[5] and field 21 is f[20]. An empty string expectation differs from " ", and both are
    // checked exactly.
    EXPECT_EQ(f[5], c.modalidade) << nome;
    EXPECT_EQ(f[7], c.natureza) << nome;
    EXPECT_EQ(f[10], c.dataOficial) << nome;
    EXPECT_EQ(f[11], c.dataVeiculo) << nome;
    EXPECT_EQ(f[16], c.tipo) << nome;
    EXPECT_EQ(f[17], c.objeto) << nome;
    EXPECT_EQ(f[19], c.regime) << nome;
    EXPECT_EQ(f[20], c.convidados) << nome;
  }
  // With every expected number present and each checked once, equal sizes mean no case marked
  // nullptr slipped into the file.
  EXPECT_EQ(porNumero.size(), escritos);
}

// Cancelar after the first process of the opening: nothing more is written (the file, seen
// through a link made at the click, holds that process only), no later file is begun, and
// the run removes what it wrote.
TEST_F(LicitacoesTest, CancelarNaAberturaParaAposOProcessoCorrente) {
  // Guards the callback so the link and the click happen only once. A second create_hard_link to
  // the same name would throw.
  bool cancelou = false;
  // The callback runs during processing, so it sees ABERLIC's progress as it grows.
  ui_.aoProcessar = [&] {
    const LinhaGravada* l = ui_.Linha("ABERLIC.CSV");
    // Progress of 1 in ABERLIC means the first process has been handled. Waiting for that step is
    // what makes the captured content exactly one process.
    if (!cancelou && l && l->progressoFeito == 1) {
      cancelou = true;
      // The hard link keeps the file's contents reachable after the run deletes ABERLIC.CSV,
      // because removing one name of a file leaves the other name intact.
      std::filesystem::create_hard_link(banco_.saida + "ABERLIC.CSV", banco_.pasta + "ABERLIC.visto");
      g_.BtnFecharClick();
    }
  };
  // The run reports Cancelada instead of finishing the remaining processes and files.
  EXPECT_EQ(g_.BtnOkClick(), ResultadoExecucao::Cancelada);
  EXPECT_TRUE(cancelou);
  // The captured file holds exactly the six lines of 0001'12. Nothing of 0002/12 or 0003/12 was
  // written after the click.
  EXPECT_EQ(LeArquivo(banco_.pasta + "ABERLIC.visto"), kAberturaPrimeiro);
  // The run removes the partial file it had written to the output folder.
  EXPECT_FALSE(std::filesystem::exists(banco_.saida + "ABERLIC.CSV"));
  // RESPLIC.CSV, the next file after ABERLIC, was never begun.
  EXPECT_FALSE(std::filesystem::exists(banco_.saida + "RESPLIC.CSV"));
}

}  // namespace
}  // namespace gerador::teste
