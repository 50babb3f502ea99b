// CONTRATOS.CSV, NTF.CSV, CVC.CSV and the three declaration files end to end: contracts of
// the month with their item, allocations, rescission and amendments; the invoices behind
// the month's liquidations; the entity's vehicles with their expenses and trips.
#include <gtest/gtest.h>
#include <zip.h>

#include <filesystem>
#include <map>

#include "data/configuracao.h"
#include "db/demo.h"
#include "generation/municipios.h"
#include "tests/execucao_fixture.h"

namespace gerador::teste {
namespace {

// Seed script that ContratosTest hands to its base, and the source of every expected record in
// that fixture's tests. Values holding semicolons and line breaks check the output's cleaning:
// 'MARIA; GESTORA' comes out as "MARIA, GESTORA", and 'OBRA; DA', a line break and 'PRAÇA' come
// out as "OBRA, DAPRAÇA". Rows go in out of order (ficha 11 before 10, term 2 before 1), so the
// expected order cannot come from the order of insertion.
const char* const kContratos = R"SQL(
-- Signed in March 2012 with two allocations, a rescission and two amendments in March and
-- one in April.
INSERT INTO CONTRATOS (CODIGO, EMPRESA, DTASSI, CODIF, RESPON, RESPON_DOC, NPROLI, TIPOCO, OBJETO, OBJETI, VIGENI, VIGENF,
  VALCON, REGEXE, FORPAG, MULTA_RESCISORIA, MULTA_INADIMPLENCIA, GARANT, DTPUBL, VEICPUB, DTANULA, TIPOANU)
  VALUES ('12/2012', 1, '2012-03-05', 1, 'MARIA; GESTORA', '111.222.333-44', '0007/2012', '01', 'OBRA; DA
PRAÇA', 'REFORMA', '2012-03-05', '2012-12-31', 150000.50, '2', 'MEDIÇÃO; MENSAL', '10%', '0,5% AO DIA', '02',
  '2012-03-06', 'DIÁRIO OFICIAL', '2012-03-28', '2');
INSERT INTO CONTRATOS_DOTACAO (CONTRATO, FICHA, CODLO, CFPRO) VALUES ('12/2012', 11, '010302', '12.361.0010.1005');
INSERT INTO CONTRATOS_DOTACAO (CONTRATO, FICHA, CODLO, CFPRO) VALUES ('12/2012', 10, '010201', '04.122.0002.2001');
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DESCRICAO, DTLAN, VALOR, DATAENCERRAMENTO, DTPUBLICACAO, VEIC_PUBLICACAO)
  VALUES ('12/2012', 2, 'SUPRESSÃO', '2012-03-25', -1000.25, '2012-12-31', '2012-03-26', 'MURAL; DA PREFEITURA');
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DESCRICAO, DTLAN, VALOR, DATAENCERRAMENTO, DTPUBLICACAO, VEIC_PUBLICACAO)
  VALUES ('12/2012', 1, 'PRAZO; E
VALOR', '2012-03-20', 5000, '2013-06-30', '2012-03-21', 'DIÁRIO OFICIAL');
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DESCRICAO, DTLAN, VALOR) VALUES ('12/2012', 3, 'ABRIL', '2012-04-02', 300);

-- A rental (nature 04) without representative or publication: only its record 10; its
-- amendment is not written.
INSERT INTO CONTRATOS (CODIGO, EMPRESA, DTASSI, CODIF, TIPOCO, OBJETI, VIGENI, VIGENF, VALCON, REGEXE, FORPAG, GARANT)
  VALUES ('3/2012', 1, '2012-03-10', 2, '04', 'LOCAÇÃO DE IMÓVEL', '2012-03-10', '2013-03-09', 1200, '1', 'MENSAL', '01');
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DESCRICAO, DTLAN, VALOR) VALUES ('3/2012', 1, 'REAJUSTE', '2012-03-12', 50);

-- No allocation and no rescission: its amendments are written all the same. One dated on
-- the end of validity, one after it, one in March of the next year.
INSERT INTO CONTRATOS (CODIGO, EMPRESA, DTASSI, CODIF, RESPON, RESPON_DOC, NPROLI, TIPOCO, OBJETO, OBJETI, VIGENI, VIGENF,
  VALCON, DTPUBL, VEICPUB, DTANULA, TIPOANU)
  VALUES ('40/2012', 1, '2012-03-02', 3, 'JOÃO', '999', NULL, '02', 'CONSULTORIA', 'HORAS', '2012-03-02', '2012-03-15',
  800, '2012-03-03', 'JORNAL', '2013-03-02', '2');
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DESCRICAO, DTLAN, VALOR, DATAENCERRAMENTO)
  VALUES ('40/2012', 1, 'NO FIM', '2012-03-15', 0, '2012-03-31');
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DESCRICAO, DTLAN, VALOR, DATAENCERRAMENTO)
  VALUES ('40/2012', 2, 'DEPOIS', '2012-03-31', 100, '2012-04-30');
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DESCRICAO, DTLAN, VALOR) VALUES ('40/2012', 3, 'ANO SEGUINTE', '2013-03-10', 1);

-- Not written as contracts of March: March of an earlier or a later year, an earlier month
-- (its rescission in March follows the month's contracts), another entity. The amendment in
-- March of the contract of 2011 is not written (signed before 2012), only logged.
INSERT INTO CONTRATOS (CODIGO, EMPRESA, DTASSI, TIPOCO, OBJETO) VALUES ('20/2011', 1, '2011-03-10', '01', 'ANTIGO');
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DESCRICAO, DTLAN, VALOR) VALUES ('20/2011', 1, 'ANTIGO', '2012-03-11', 9);
INSERT INTO CONTRATOS (CODIGO, EMPRESA, DTASSI, TIPOCO, OBJETO) VALUES ('1/2013', 1, '2013-03-01', '01', 'FUTURO');
INSERT INTO CONTRATOS (CODIGO, EMPRESA, DTASSI, TIPOCO, OBJETO, DTANULA, TIPOANU)
  VALUES ('9/2012', 1, '2012-02-10', '01', 'FEVEREIRO', '2012-03-05', '2');
INSERT INTO CONTRATOS (CODIGO, EMPRESA, DTASSI, CODIF, RESPON, RESPON_DOC, NPROLI, TIPOCO, OBJETO, OBJETI, VIGENI, VIGENF,
  VALCON, REGEXE, GARANT, DTPUBL, VEICPUB)
  VALUES ('30/2012', 2, '2012-03-01', 1, 'PEDRO', '111', '1/2012', '03', 'LIMPEZA', 'MESES', '2012-03-01', '2012-12-31',
  3000, '5', '05', '2012-03-01', 'MURAL');
INSERT INTO CONTRATOS_DOTACAO (CONTRATO, FICHA, CODLO, CFPRO) VALUES ('30/2012', 20, '010101', '01.031.0001.2001');
-- The chamber's contract whose code holds a quote.
INSERT INTO CONTRATOS (CODIGO, EMPRESA, DTASSI, CODIF, RESPON, RESPON_DOC, NPROLI, TIPOCO, OBJETO, OBJETI, VIGENI, VIGENF,
  VALCON, REGEXE, GARANT, DTPUBL, VEICPUB)
  VALUES ('D''AVILA-7', 2, '2012-03-20', 2, 'PEDRO', '111', '2/2012', '02', 'SERVIÇO', 'HORAS', '2012-03-20', '2012-04-19',
  10, '4', '01', '2012-03-20', 'MURAL');
INSERT INTO CONTRATOS_DOTACAO (CONTRATO, FICHA, CODLO, CFPRO) VALUES ('D''AVILA-7', 20, '010101', '01.031.0001.2001');
)SQL";

// Hint expected on every CONTRATOS log entry of the default runs. The comparison is exact, so the
// double space and the embedded carriage return are part of what is checked.
const std::string kDica = "INFORMAR EM: MÓDULO CONTAS - CADASTROS AUXILIARES  - CONTRATOS. \rENTIDADE:  PREFEITURA DE TESTE";

// Fixture that seeds the database with kContratos. Its tests only choose the entity and the month
// and call Executa.
class ContratosTest : public ExecucaoMensal {
 protected:
  ContratosTest() : ExecucaoMensal(kContratos) {}
};

TEST_F(ContratosTest, ContratosDoMesComItemDotacoesRescisaoEAditivos) {
  // The seventh field of each expected record 20 is 01 when the amendment is dated after the end
  // of validity (40/2012 term 2). Otherwise it is 06 for a zero value (40/2012 term 1), 03 for a
  // negative one (12/2012 term 2) and 02 for a positive one.
  Executa();
  // Contract codes keep only their digits ('12/2012' becomes 122012), and amounts lose the decimal
  // point (150000.50 becomes 15000050). Contract 12/2012 gives record 10, item 11, allocations 12
  // (ficha 10 first), rescission 14, then its March amendments by term. Its April term is not
  // written but still counts in the total: 5000 - 1000.25 + 300 = 4299.75, shown as 429975 on both
  // amendments. Contract 9/2012, signed in February, gives only its rescission, last.
  EXPECT_EQ(Arquivo("CONTRATOS.CSV"),
            Cp("10;122012;02; ;122012;05032012;LIMPA, TUDO LTDA;1;98765432000110;MARIA, GESTORA;11122233344;00072012; ;1;"
               "OBRA, DAPRAÇA;1;05032012;31122012;15000050;Empreitada por Preço Unitário;MEDIÇÃO, MENSAL;"
               " O prazo inicial é 5/3/2012 a 31/12/2012;10%;0,5% AO DIA;2;MARIA, GESTORA;11122233344;06032012;"
               "DIÁRIO OFICIAL\r\n"
               "11;122012;OBRA, DAPRAÇA;10000;REFORMA;15000050\r\n"
               "12;122012;02;02001;04;122;0002;2001;339030;100\r\n"
               "12;122012;02;03002;12;361;0010;1005;319092;102\r\n"
               "14;02;02001;122012;05032012;28032012;15000050\r\n"
               "20;1;02;02001;122012;05032012;02;PRAZO, EVALOR;1;20032012;30062013;500000;429975;21032012;DIÁRIO OFICIAL\r\n"
               "21;1;PRAZO, EVALOR;1;unidade;500000\r\n"
               "20;2;02;02001;122012;05032012;03;SUPRESSÃO;2;25032012;31122012;100025;429975;26032012;MURAL, DA PREFEITURA\r\n"
               "21;2;SUPRESSÃO;1;unidade;100025\r\n"
               "10;32012;02; ;32012;10032012;JOSÉ DA SILVA;2;12345678901;;;;2012;4;LOCAÇÃO DE IMÓVEL;1;10032012;09032013;"
               "120000; ; ; ; ; ; ;;;;\r\n"
               "10;402012;02; ;402012;02032012;ASSOCIAÇÃO SEM TIPO; ;55;JOÃO;999;;2012;2;CONSULTORIA;1;02032012;15032012;"
               "80000; ; ; O prazo inicial é 2/3/2012 a 15/3/2012; ; ; ;JOÃO;999;03032012;JORNAL\r\n"
               "11;402012;CONSULTORIA;10000;HORAS;80000\r\n"
               "20;1;02;;402012;02032012;06;NO FIM;1;15032012;31032012;000;10100;;\r\n"
               "21;1;NO FIM;1;unidade;000\r\n"
               "20;2;02;;402012;02032012;01;DEPOIS;2;31032012;30042012;10000;10100;;\r\n"
               "21;2;DEPOIS;1;unidade;10000\r\n"
               "14;02;;92012;10022012;05032012;000\r\n"));
  // Builds an expected entry for file CONTRATOS with the fixed second field 1 and kDica, so only
  // the message varies between entries.
  auto entrada = [](const std::string& texto) { return EntradaLog{"CONTRATOS", 1, texto, kDica}; };
  // The rental 3/2012 is logged for its missing representative and publication. 40/2012 is logged
  // twice for its allocation, as many times as it has amendment records, and 9/2012 once, for its
  // rescission. The contracts of 2013 and of the other entity give no entry.
  EXPECT_EQ(Log("CONTRATOS"),
            (std::vector<EntradaLog>{
                entrada("NOME DO RESPONSAVEL LEGAL DO CONTRATO: 32012 NÃO INFORMADO. "),
                entrada("CPF DO RESPONSAVEL LEGAL DO CONTRATO: 32012 NÃO INFORMADO. "),
                entrada("RESPONSAVEL DO CONTRATO: 32012 NÃO INFORMADO. "),
                entrada("CPF DO RESPONSAVEL DO CONTRATO: 32012 NÃO INFORMADO. "),
                entrada("DATA DE PUBLICAÇÃO DO CONTRATO: 32012 NÃO INFORMADO. "),
                entrada("VEICULO DE PUBLICAÇÃO DO CONTRATO: 32012 NÃO INFORMADO. "),
                entrada("DOTAÇÃO DO CONTRATO: 402012 NÃO INFORMADO. "),
                entrada("DOTAÇÃO DO CONTRATO: 402012 NÃO INFORMADO. "),
                entrada("DOTAÇÃO DO CONTRATO: 92012 NÃO INFORMADO. "),
                // The amendment of the contract of 2011, not sent, is said.
                entrada("TERMO ADITIVO 1 DO CONTRATO: 20/2011 (ASSINADO EM 10/03/2011) NÃO ENVIADO: SOMENTE CONTRATOS "
                        "ASSINADOS A PARTIR DE 2012 SÃO INFORMADOS. "),
            }));
  // An empty file reports SemRegistros instead, as the May run below shows.
  EXPECT_EQ(Status("CONTRATOS.CSV").imagem, ImagemStatus::Sucesso);
  // linhas is text. The 17 records are nine for 12/2012, one for the rental, six for 40/2012 and
  // the rescission of 9/2012.
  EXPECT_EQ(Status("CONTRATOS.CSV").linhas, "17");
  EXPECT_EQ(ui_.Linha("CONTRATOS.CSV")->descricao, "CONTRATOS");
}

// The chamber's contracts only, its allocations with the court's source of funds; a code
// with a quote finds its children all the same.
TEST_F(ContratosTest, OutraEntidadeEscreveSoOsSeusComFonteDoTribunal) {
  // Entity 2 sees only 30/2012 and D'AVILA-7. The doubled quote in the seed leaves a single quote
  // in the code, and the digits-only rule turns the code into 7, yet its item and allocation still
  // appear. Regime codes 5 and 4 become "Execução Direta" and "Tarefa". The ninth field of record
  // 12, which is 339030 for entity 1, is empty here.
  Executa("2");
  EXPECT_EQ(Arquivo("CONTRATOS.CSV"),
            Cp("10;302012;01; ;302012;01032012;LIMPA, TUDO LTDA;1;98765432000110;PEDRO;111;12012; ;3;LIMPEZA;1;01032012;"
               "31122012;300000;Execução Direta; ; O prazo inicial é 1/3/2012 a 31/12/2012; ; ;5;PEDRO;111;01032012;MURAL\r\n"
               "11;302012;LIMPEZA;10000;MESES;300000\r\n"
               "12;302012;01;01001;01;031;0001;2001;;100\r\n"
               "10;7;01; ;7;20032012;JOSÉ DA SILVA;2;12345678901;PEDRO;111;22012; ;2;SERVIÇO;1;20032012;19042012;1000;"
               "Tarefa; ; O prazo inicial é 20/3/2012 a 19/4/2012; ; ;1;PEDRO;111;20032012;MURAL\r\n"
               "11;7;SERVIÇO;10000;HORAS;1000\r\n"
               "12;7;01;01001;01;031;0001;2001;;100\r\n"));
  // Both of the chamber's contracts have an allocation, a representative and a publication, so
  // nothing is logged.
  EXPECT_TRUE(Log("CONTRATOS").empty());
}

// A month without contracts signed in it: April holds only the amendment of a contract of
// March, which makes a file with records; May holds nothing, an empty file.
TEST_F(ContratosTest, MesSemContratosAssinados) {
  // combobox_mes moves the run to April over the same seed.
  g_.combobox_mes = "04 - Abril";
  Executa();
  // Only term 3 of 12/2012 is dated in April. It is written as records 20 and 21 with no record
  // 10: 300 becomes 30000, the total stays 429975 as in March, and the fields it was inserted
  // without are empty. The term of 40/2012 dated March 2013 is absent.
  EXPECT_EQ(Arquivo("CONTRATOS.CSV"), Cp("20;3;02;02001;122012;05032012;02;ABRIL;3;02042012;;30000;429975;;\r\n"
                                         "21;3;ABRIL;1;unidade;30000\r\n"));
  EXPECT_TRUE(Log("CONTRATOS").empty());
  EXPECT_EQ(Status("CONTRATOS.CSV").imagem, ImagemStatus::Sucesso);
  // Two records: the amendment and its item.
  EXPECT_EQ(Status("CONTRATOS.CSV").linhas, "2");

  // A second run in the same test writes CONTRATOS.CSV again. No contract, rescission or amendment
  // is dated in May, so the file is empty.
  g_.combobox_mes = "05 - Maio";
  Executa();
  EXPECT_EQ(Arquivo("CONTRATOS.CSV"), "");
  EXPECT_EQ(Status("CONTRATOS.CSV").imagem, ImagemStatus::SemRegistros);
}

// Rescissions and amendments in March 2012 of contracts signed before March: after the
// month's contracts, contract by contract, each contract's rescission and then its
// amendments, without a record 10. Within the conditions of records 14 and 20 only: a
// contract signed in 2011 (its rescission and amendment are logged), a rental (nature 04)
// and another entity's contract give no record.
const char* const kContratosAnteriores = R"SQL(
INSERT INTO CONTRATOS (CODIGO, EMPRESA, DTASSI, CODIF, RESPON, RESPON_DOC, NPROLI, TIPOCO, OBJETO, OBJETI, VIGENI, VIGENF,
  VALCON, DTPUBL, VEICPUB)
  VALUES ('7/2012', 1, '2012-03-02', 1, 'ANA', '1', '1/2012', '02', 'SERVIÇO', 'HORAS', '2012-03-02', '2012-12-31', 100,
  '2012-03-02', 'MURAL');
INSERT INTO CONTRATOS_DOTACAO (CONTRATO, FICHA, CODLO, CFPRO) VALUES ('7/2012', 10, '010201', '04.122.0002.2001');
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DESCRICAO, DTLAN, VALOR) VALUES ('7/2012', 1, 'DO MÊS', '2012-03-20', 10);

INSERT INTO CONTRATOS (CODIGO, EMPRESA, DTASSI, TIPOCO, OBJETO, VIGENF, VALCON, DTANULA, TIPOANU)
  VALUES ('2/2012', 1, '2012-01-15', '01', 'JANEIRO', '2012-06-30', 2500.5, '2012-03-28', '2');
INSERT INTO CONTRATOS_DOTACAO (CONTRATO, FICHA, CODLO, CFPRO) VALUES ('2/2012', 11, '010302', '12.361.0010.1005');
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DESCRICAO, DTLAN, VALOR, DATAENCERRAMENTO, DTPUBLICACAO, VEIC_PUBLICACAO)
  VALUES ('2/2012', 2, 'PRAZO', '2012-03-10', 0, '2012-09-30', '2012-03-11', 'MURAL');
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DESCRICAO, DTLAN, VALOR) VALUES ('2/2012', 1, 'FEVEREIRO', '2012-02-20', 200);

INSERT INTO CONTRATOS (CODIGO, EMPRESA, DTASSI, TIPOCO, OBJETO, VIGENF) VALUES ('1/2012', 1, '2012-02-01', '03', 'FEVEREIRO', '2012-03-15');
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DESCRICAO, DTLAN, VALOR) VALUES ('1/2012', 1, 'DEPOIS DO FIM', '2012-03-16', -50);

INSERT INTO CONTRATOS (CODIGO, EMPRESA, DTASSI, TIPOCO, OBJETO, VALCON, DTANULA, TIPOANU)
  VALUES ('5/2011', 1, '2011-11-10', '01', 'DE 2011', 900, '2012-03-30', '2');
INSERT INTO CONTRATOS_DOTACAO (CONTRATO, FICHA, CODLO, CFPRO) VALUES ('5/2011', 10, '010201', '04.122.0002.2001');
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DESCRICAO, DTLAN, VALOR) VALUES ('5/2011', 1, 'DE 2011', '2012-03-05', 90);
INSERT INTO CONTRATOS (CODIGO, EMPRESA, DTASSI, TIPOCO, OBJETO, DTANULA, TIPOANU)
  VALUES ('3/2012', 1, '2012-02-01', '04', 'LOCAÇÃO', '2012-03-05', '2');
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DESCRICAO, DTLAN, VALOR) VALUES ('3/2012', 1, 'LOCAÇÃO', '2012-03-05', 5);
INSERT INTO CONTRATOS (CODIGO, EMPRESA, DTASSI, TIPOCO, OBJETO, DTANULA, TIPOANU)
  VALUES ('4/2012', 2, '2012-02-01', '01', 'CÂMARA', '2012-03-05', '2');
INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DESCRICAO, DTLAN, VALOR) VALUES ('4/2012', 1, 'CÂMARA', '2012-03-05', 5);
)SQL";

// Fixture over kContratosAnteriores, where the contracts signed before March carry rescissions and
// amendments dated in March.
class ContratosAnterioresTest : public ExecucaoMensal {
 protected:
  ContratosAnterioresTest() : ExecucaoMensal(kContratosAnteriores) {}
};

TEST_F(ContratosAnterioresTest, RescisoesEAditivosDeContratosDeOutrosMeses) {
  Executa();
  // 7/2012 is the only contract signed in March; the others follow without a record 10. 1/2012's
  // negative term, dated after its end of validity, is type 01, and -50 appears as 5000 in both
  // value and total. 2/2012's total of 20000 adds its February term of 200 to its March term of 0,
  // though only the March term is written. Its rescission value 2500.5 becomes 250050. 1/2012
  // comes before 2/2012 although 2/2012 was signed earlier.
  EXPECT_EQ(Arquivo("CONTRATOS.CSV"),
            Cp("10;72012;02; ;72012;02032012;LIMPA, TUDO LTDA;1;98765432000110;ANA;1;12012; ;2;SERVIÇO;1;02032012;"
               "31122012;10000; ; ; O prazo inicial é 2/3/2012 a 31/12/2012; ; ; ;ANA;1;02032012;MURAL\r\n"
               "11;72012;SERVIÇO;10000;HORAS;10000\r\n"
               "12;72012;02;02001;04;122;0002;2001;339030;100\r\n"
               "20;1;02;02001;72012;02032012;02;DO MÊS;1;20032012;;1000;1000;;\r\n"
               "21;1;DO MÊS;1;unidade;1000\r\n"
               // 1/2012: an amendment only, without allocation.
               "20;1;02;;12012;01022012;01;DEPOIS DO FIM;1;16032012;;5000;5000;;\r\n"
               "21;1;DEPOIS DO FIM;1;unidade;5000\r\n"
               // 2/2012: its rescission, then its amendment of March (not the one of February).
               "14;02;03002;22012;15012012;28032012;250050\r\n"
               "20;2;02;03002;22012;15012012;06;PRAZO;2;10032012;30092012;000;20000;11032012;MURAL\r\n"
               "21;2;PRAZO;1;unidade;000\r\n"));
  // The contract of 2011 is not sent: its rescission and amendment of March are said.
  const std::vector<EntradaLog> esperado = {
      {"CONTRATOS", 1, "DOTAÇÃO DO CONTRATO: 12012 NÃO INFORMADO. ", kDica},
      {"CONTRATOS", 1,
       "RESCISÃO DO CONTRATO: 5/2011 (ASSINADO EM 10/11/2011) NÃO ENVIADA: SOMENTE CONTRATOS ASSINADOS A PARTIR DE "
       "2012 SÃO INFORMADOS. ",
       kDica},
      {"CONTRATOS", 1,
       "TERMO ADITIVO 1 DO CONTRATO: 5/2011 (ASSINADO EM 10/11/2011) NÃO ENVIADO: SOMENTE CONTRATOS ASSINADOS A "
       "PARTIR DE 2012 SÃO INFORMADOS. ",
       kDica}};
  // The entries are the missing allocation behind 1/2012's amendment, then the refusal of 5/2011's
  // rescission and amendment for their signing year. The rental 3/2012 and the chamber's 4/2012
  // are neither written nor logged.
  EXPECT_EQ(Log("CONTRATOS"), esperado);
  EXPECT_EQ(Status("CONTRATOS.CSV").imagem, ImagemStatus::Sucesso);
  // Ten records: five for 7/2012, two for 1/2012 and three for 2/2012.
  EXPECT_EQ(Status("CONTRATOS.CSV").linhas, "10");
}

// Cancelar after the first contract: the run stops there (the file, seen through a link
// made at the click, ends with that contract) and removes what it wrote; the next run goes
// to its end.
TEST_F(ContratosTest, CanceladoDepoisDoPrimeiroContrato) {
  // Cancelar at the first pending events once the first contract is whole on disk (the
  // writer flushes every line).
  ui_.aoProcessar = [&] {
    // The callback runs at every processing of pending events, and !g_.Cancelado() limits the link
    // and the click to one time. The first "\r\n21;" in the file belongs to 12/2012's first
    // amendment item, so the first contract has reached its last records.
    if (ui_.Linha("CONTRATOS.CSV") && !g_.Cancelado() &&
        LeArquivo(banco_.saida + "CONTRATOS.CSV").find(Cp("\r\n21;")) != std::string::npos) {
      // A hard link shares the file's data, so the content stays readable after the cancelled run
      // deletes CONTRATOS.CSV. create_hard_link throws if CONTRATOS.visto already exists, which is
      // another reason the condition allows a single pass.
      std::filesystem::create_hard_link(banco_.saida + "CONTRATOS.CSV", banco_.pasta + "CONTRATOS.visto");
      // Clicked while a run is going, this cancels it, as the result checked next shows.
      g_.BtnFecharClick();
    }
  };
  // The whole generation runs inside BtnOkClick, with the callback firing during it, and then
  // reports Cancelada.
  EXPECT_EQ(g_.BtnOkClick(), ResultadoExecucao::Cancelada);
  // Cancelling removes the partial output.
  EXPECT_FALSE(std::filesystem::exists(banco_.saida + "CONTRATOS.CSV"));
  const std::string arquivo = LeArquivo(banco_.pasta + "CONTRATOS.visto");
  // rfind with position 0 is a starts-with test: the linked file begins with the first contract's
  // record 10.
  EXPECT_EQ(arquivo.rfind(Cp("10;122012;"), 0), 0u) << arquivo;
  // No second record 10 means the run stopped before the next contract.
  EXPECT_EQ(arquivo.find(Cp("\r\n10;")), std::string::npos) << arquivo;
  // The first contract's last amendment item is present, so that contract was finished and not cut
  // at its first record 21.
  EXPECT_NE(arquivo.find(Cp("\r\n21;2;SUPRESSÃO;1;unidade;100025\r\n")), std::string::npos) << arquivo;
  // A later file of the run was never started.
  EXPECT_FALSE(std::filesystem::exists(banco_.saida + "NTF.CSV"));

  // Without the callback the next run goes to its end and writes the 17 records of the first test.
  ui_.aoProcessar = nullptr;
  Executa();
  EXPECT_EQ(Linhas("CONTRATOS.CSV").size(), 17u);
}

// Field 14 (nature), field 20 (execution regime) and field 25 (guarantee): a code is one
// blank when blank, else its integer value, 0 (and a log record) when not a number.
struct CasoNatureza {
  // TIPOCO to insert. nullptr inserts NULL here, as it does for regexe and garant.
  const char* tipoco;  // NULL when nullptr
  // Inserted through the UPDATE that follows each INSERT.
  const char* regexe;
  const char* garant;
  // Expected text of fields 14, 20 and 25 of record 10, counted from 1.
  const char* campo14;
  const char* campo20;
  const char* campo25;
  // Whether the case expects a "NATUREZA DO CONTRATO" log entry.
  bool registra;
};

// A non-numeric nature "XX" gives 0 and a log entry, while an empty nature gives a blank and no
// entry. " 3" reads as 3, and regime 9 has no text, so it gives a blank. With nature 04, 05 or
// NULL the regime is blank, and so is the guarantee in each of those rows.
const CasoNatureza kCasosNatureza[] = {
    {"01", "1", "01", "1", "Empreitada por Preço Global", "1", false},
    {"04", "3", "03", "4", " ", " ", false},  // a rental: no regime, no guarantee
    {"XX", "3", "05", "0", "Empreitada Integral", "5", true},
    {"", "4", "02", " ", "Tarefa", "2", false},
    {nullptr, "5", "02", " ", " ", " ", false},  // a NULL nature is neither 04 nor 05, nor anything
    {"05", "2", nullptr, "5", " ", " ", false},
    {" 3", "9", "09", "3", " ", " ", false},
};

// Builds one contract per case, coded "1", "2" and so on in table order. Representative, object
// and publication are filled, so the only expected log entries are those for the nature.
std::string SqlNaturezas() {
  // Wraps a value in quotes as an SQL literal, or gives NULL for nullptr. No value in the table
  // holds a quote, so none needs escaping.
  auto texto = [](const char* s) { return s ? "'" + std::string(s) + "'" : std::string("NULL"); };
  std::string sql;
  int n = 0;
  for (const auto& c : kCasosNatureza) {
    // Incremented before use, so codes start at 1, as the test's lookup expects.
    ++n;
    // The UPDATE's WHERE uses the same code as the INSERT, so REGEXE lands on that case's
    // contract.
    sql += "INSERT INTO CONTRATOS (CODIGO, EMPRESA, DTASSI, RESPON, RESPON_DOC, TIPOCO, GARANT, OBJETO, OBJETI, DTPUBL, VEICPUB) "
           "VALUES ('" + std::to_string(n) + "', 1, '2012-03-01', 'R', '1', " + texto(c.tipoco) + ", " + texto(c.garant) +
           ", 'O', 'U', '2012-03-01', 'V');\n"
           "UPDATE CONTRATOS SET REGEXE = " + texto(c.regexe) + " WHERE CODIGO = '" + std::to_string(n) + "';\n";
  }
  return sql;
}

// Fixture whose seed script SqlNaturezas builds at construction.
class ContratosNaturezaTest : public ExecucaoMensal {
 protected:
  ContratosNaturezaTest() : ExecucaoMensal(SqlNaturezas()) {}
};

TEST_F(ContratosNaturezaTest, NaturezaEGarantia) {
  Executa();
  std::map<std::string, std::vector<std::string>> porContrato;
  std::map<std::string, int> itens;
  // Records 10 are kept by contract code and records 11 are counted per code.
  for (const auto& l : Linhas("CONTRATOS.CSV")) {
    auto campos = Campos(l);
    if (campos[0] == "10") porContrato[campos[1]] = campos;
    if (campos[0] == "11") ++itens[campos[1]];
  }
  // One record 10 per case, so no contract was dropped for a bad or missing nature.
  ASSERT_EQ(porContrato.size(), std::size(kCasosNatureza));
  std::vector<EntradaLog> esperado;
  int n = 0;
  for (const auto& c : kCasosNatureza) {
    const std::string codigo = std::to_string(++n);
    // For a missing code, operator[] yields an empty vector, and the size check below then fails
    // for that case.
    const auto& campos = porContrato[codigo];
    // Record 10 has 29 fields in every case, blanks included.
    ASSERT_EQ(campos.size(), 29u);
    const std::string nome = c.tipoco ? c.tipoco : "NULL";
    // Indices start at 0, so campos[13] is field 14.
    EXPECT_EQ(campos[13], c.campo14) << nome;
    EXPECT_EQ(campos[19], c.campo20) << nome;
    EXPECT_EQ(campos[24], c.campo25) << nome;
    // Natures 04 and 05, and a NULL one, have no item.
    const bool temItem = c.tipoco && std::string(c.tipoco) != "04" && std::string(c.tipoco) != "05";
    EXPECT_EQ(itens[codigo], temItem ? 1 : 0) << nome;
    // The message names the contract code, so each bad nature can be told apart.
    if (c.registra) esperado.push_back({"CONTRATOS", 1, "NATUREZA DO CONTRATO: " + codigo + " NÃO INFORMADO. ", kDica});
  }
  EXPECT_EQ(Log("CONTRATOS"), esperado);
}

// ---------------------------------------------------------------------------- NTF and CVC

const char* const kNotasVeiculos = R"SQL(
UPDATE DESFOR SET INEST = '001.234.567-0089', INSCIM = '12.345', CEPCI = 'BELO; HORIZONTE', CEP = '30.140-071', UF = 'MG'
  WHERE CODIF = 1;
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM, CODIF) VALUES (1, 15, '2012-03-05', 'OR', 10, 5000, 1);
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM, CODIF) VALUES (2, 7, '2012-03-05', 'OR', 20, 500, 2);
INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VALOR) VALUES (1, 1, '2012-03-10', 1000);
INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VALOR) VALUES (1, 2, '2012-03-20', 500);
INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VALOR) VALUES (1, 3, '2012-02-20', 100);
INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VALOR) VALUES (1, 4, '2011-03-20', 100);
INSERT INTO DESLIQ (PKEMP, NUMSUB, DATAE, VALOR) VALUES (2, 1, '2012-03-15', 500);
-- An electronic invoice; one whose authorisation is empty, with a short number; invoices of
-- liquidations of February and of 2011; the chamber's.
INSERT INTO NOTA (PKEMP, NUMSUB, NOTA, SERIE, DTLAN, DTVENC, VLR_BRUTO, VLR_DESCONTO, VALOR, NFE_CHAVE_ACESSO, NFE_AUTORIZACAO)
  VALUES (1, 1, '000012345678', 'A;1', '2012-03-08', '2012-04-08', 1050, 50, 1000, '31120312345678000190550010000123451000123456', '1234');
INSERT INTO NOTA (PKEMP, NUMSUB, NOTA, SERIE, DTLAN, DTVENC, VLR_BRUTO, VLR_DESCONTO, VALOR, NFE_CHAVE_ACESSO, NFE_AUTORIZACAO)
  VALUES (1, 2, '123', NULL, '2012-03-01', NULL, 500, NULL, 500, '3112', '');
INSERT INTO NOTA (PKEMP, NUMSUB, NOTA, DTLAN, VALOR) VALUES (1, 3, '999', '2012-02-20', 100);
INSERT INTO NOTA (PKEMP, NUMSUB, NOTA, DTLAN, VALOR) VALUES (1, 4, '998', '2011-03-20', 100);
INSERT INTO NOTA (PKEMP, NUMSUB, NOTA, SERIE, DTLAN, VLR_BRUTO, VALOR) VALUES (2, 1, '4567', 'U', '2012-03-14', 500, 500);

-- The fleet: a car, a machine measured in hours, a vehicle of the chamber, one without cost
-- centre or expenses.
INSERT INTO DESTINO (COD, EMPRESA) VALUES (1, 1);
INSERT INTO DESTINO (COD, EMPRESA) VALUES (2, 2);
INSERT INTO VEICULO_MARCA (CODIGO_MAR, DESCRICAO_MAR) VALUES (1, 'FIAT; AUTOMÓVEIS');
INSERT INTO VEICULO_MARCA (CODIGO_MAR, DESCRICAO_MAR) VALUES (2, 'CATERPILLAR');
INSERT INTO VEICULO (PLACA, CODIGO_TIPO_VEI, CODIGO_MARCA_VEI, MODELO, ANO, CHASSI, RENAVAM, DESTINO, KMINICIAL, HORIMETRO)
  VALUES ('ABC1234', 1, 1, 'UNO; MILLE
FIRE', 2010, '9BD15802AB12345678901234567890ZZZZZ', '00123456789', 1, 15000, 'N');
INSERT INTO VEICULO (PLACA, CODIGO_TIPO_VEI, CODIGO_MARCA_VEI, MODELO, ANO, CHASSI, RENAVAM, DESTINO, KMINICIAL, HORIMETRO)
  VALUES ('MAQ0001', 3, 2, 'RETROESCAVADEIRA 416E', 2008, 'CAT0416EABCDEFGHIJKLMNOP', 'X', 1, 1000, 'S');
INSERT INTO VEICULO (PLACA, CODIGO_TIPO_VEI, CODIGO_MARCA_VEI, MODELO, ANO, DESTINO) VALUES ('OUT9999', 7, 1, 'ÔNIBUS', 2011, 2);
INSERT INTO VEICULO (PLACA, CODIGO_TIPO_VEI, MODELO, DESTINO) VALUES ('SEM0000', 9, 'REBOQUE', 1);
INSERT INTO CENTROCUSTO (CODCCUSTO, EMPRESA, ORGAO, UNIDADE, PLACA) VALUES (1, 1, '02', '01', 'ABC1234');
INSERT INTO CENTROCUSTO (CODCCUSTO, EMPRESA, ORGAO, UNIDADE, PLACA) VALUES (2, 1, '03', '02', 'MAQ0001');
INSERT INTO CENTROCUSTO (CODCCUSTO, EMPRESA, ORGAO, UNIDADE, PLACA) VALUES (3, 2, '01', '01', 'OUT9999');
INSERT INTO CENTROCUSTO (CODCCUSTO, EMPRESA, ORGAO, UNIDADE) VALUES (4, 2, '01', '01');
-- The machine serves two units.
INSERT INTO CENTROCUSTO (CODCCUSTO, EMPRESA, ORGAO, UNIDADE, PLACA) VALUES (5, 1, '04', '01', 'MAQ0001');
INSERT INTO CADEST (CADPRO, DISC1, TIPOPRO, TIPOCOMB) VALUES ('C1', 'GASOLINA; COMUM', 'C', 'G');
INSERT INTO CADEST (CADPRO, DISC1, TIPOPRO) VALUES ('P1', 'PNEU 175/70', 'P');
INSERT INTO CADEST (CADPRO, DISC1, TIPOPRO) VALUES ('S1', 'REVISÃO', 'S');
-- Requisitions: two in March under commitment 15, one in February, one in January, one of
-- the chamber's cost centre, one of the chamber's vehicle.
INSERT INTO REQUI (REQUI, NEMPG_REQUI, PKEMP_REQUI, DTPAG) VALUES (1, 15, 1, '2012-03-12');
INSERT INTO REQUI (REQUI, NEMPG_REQUI, PKEMP_REQUI, DTPAG) VALUES (2, 15, 1, '2012-03-20');
INSERT INTO REQUI (REQUI, NEMPG_REQUI, PKEMP_REQUI, DTPAG) VALUES (3, 15, 1, '2012-02-10');
INSERT INTO REQUI (REQUI, NEMPG_REQUI, PKEMP_REQUI, DTPAG) VALUES (4, 15, 1, '2012-01-20');
INSERT INTO REQUI (REQUI, NEMPG_REQUI, PKEMP_REQUI, DTPAG) VALUES (5, 7, 2, '2012-03-15');
INSERT INTO ICADREQ (REQUI, CADPRO, PLACA, CODCCUSTO, QUAN2, VATO2, KM) VALUES (1, 'C1', 'ABC1234', 1, 40, 120.50, 15100);
INSERT INTO ICADREQ (REQUI, CADPRO, PLACA, CODCCUSTO, QUAN2, VATO2, KM) VALUES (2, 'C1', 'ABC1234', 1, 35.5, 110, 15600);
INSERT INTO ICADREQ (REQUI, CADPRO, PLACA, CODCCUSTO, QUAN2, VATO2, KM) VALUES (1, 'P1', 'ABC1234', 1, 2, 800, 15100);
INSERT INTO ICADREQ (REQUI, CADPRO, PLACA, CODCCUSTO, QUAN2, VATO2, KM) VALUES (2, 'S1', 'MAQ0001', 2, 1, 350, 1200);
INSERT INTO ICADREQ (REQUI, CADPRO, PLACA, CODCCUSTO, QUAN2, VATO2, KM) VALUES (3, 'C1', 'ABC1234', 1, 10, 30, 14000);
INSERT INTO ICADREQ (REQUI, CADPRO, PLACA, CODCCUSTO, QUAN2, VATO2, KM) VALUES (4, 'C1', 'ABC1234', 1, 20, 60, 15050);
INSERT INTO ICADREQ (REQUI, CADPRO, PLACA, CODCCUSTO, QUAN2, VATO2, KM) VALUES (1, 'C1', 'ABC1234', 4, 5, 15, 15700);
INSERT INTO ICADREQ (REQUI, CADPRO, PLACA, CODCCUSTO, QUAN2, VATO2, KM) VALUES (5, 'C1', 'OUT9999', 3, 8, 24, 500);
-- Trips: out in March, out in February and back in March, in February, in March 2011.
INSERT INTO PORTARIA (PLACA, SAIDA, ENTRADA, ESCOLA, "LOCAL")
  VALUES ('ABC1234', '2012-03-05 07:00', '2012-03-05 12:00', 'E.M. JOÃO; XXIII', 'ZONA
RURAL');
INSERT INTO PORTARIA (PLACA, SAIDA, ENTRADA, ESCOLA, "LOCAL")
  VALUES ('ABC1234', '2012-02-28 20:00', '2012-03-01 06:00', 'E.E. CENTRAL', 'CENTRO');
INSERT INTO PORTARIA (PLACA, SAIDA, ENTRADA, ESCOLA, "LOCAL") VALUES ('ABC1234', '2012-02-10 07:00', '2012-02-10 09:00', 'X', 'Y');
INSERT INTO PORTARIA (PLACA, SAIDA, ENTRADA, ESCOLA, "LOCAL") VALUES ('ABC1234', '2011-03-10 07:00', '2011-03-10 09:00', 'X', 'Y');
INSERT INTO PORTARIA (PLACA, SAIDA, ENTRADA, ESCOLA, "LOCAL") VALUES ('SEM0000', '2012-03-09 07:00', NULL, 'CRECHE', 'BAIRRO');
INSERT INTO PORTARIA (PLACA, SAIDA, ENTRADA, ESCOLA, "LOCAL") VALUES ('MAQ0001', '2012-03-20 08:00', '2012-03-20 17:00', 'E.M. RURAL', 'ESTRADA');
INSERT INTO PORTARIA (PLACA, SAIDA, ENTRADA, ESCOLA, "LOCAL") VALUES ('OUT9999', '2012-03-09 07:00', NULL, 'CÂMARA', 'CENTRO');
)SQL";

// Fixture over kNotasVeiculos: supplier details, commitments with liquidations and invoices, and
// the fleet with cost centres, requisitions and trips.
class NotasVeiculosTest : public ExecucaoMensal {
 protected:
  NotasVeiculosTest() : ExecucaoMensal(kNotasVeiculos) {}
};

TEST_F(NotasVeiculosTest, NotasDasLiquidacoesDoMes) {
  Executa();
  // Only invoices behind entity 1's March liquidations appear; those of February and of March 2011
  // do not. Punctuation is stripped from the state registration and postcode, the city's semicolon
  // becomes a comma, 1050 becomes 105000, and a NULL discount becomes 000. Field 14 is 1 for the
  // invoice with an access key and authorisation and 2 for the one whose authorisation is empty,
  // though its key is still copied. The invoice dated 1 March comes first.
  EXPECT_EQ(Arquivo("NTF.CSV"),
            Cp("10;12;02;123;;1;98765432000110;LIMPA, TUDO LTDA;0012345670089;12345;BELO, HORIZONTE;30140071;MG;2;3112;;"
               "01032012;;50000;000;50000\r\n"
               "10;1145678;02;000012345678;A,1;1;98765432000110;LIMPA, TUDO LTDA;0012345670089;12345;BELO, HORIZONTE;"
               "30140071;MG;1;31120312345678000190550010000123451000123456;1234;08032012;08042012;105000;5000;100000\r\n"));
  EXPECT_TRUE(Log("NTF").empty());
  EXPECT_EQ(Status("NTF.CSV").imagem, ImagemStatus::Sucesso);
  // The UI row's description is checked as well as the file.
  EXPECT_EQ(ui_.Linha("NTF.CSV")->descricao, "NOTAS FISCAIS");
}

// The entity's vehicles only; each with its expenses of the month (those of the chamber's
// cost centres left out), then its trips, once; a vehicle without expenses keeps its trips;
// the machine of two units has a record 10 for each.
TEST_F(NotasVeiculosTest, VeiculosDaEntidadeComGastosEViagens) {
  // MAQ0001 has two cost centres, so it gets a record 10 for each, and its expense and trip appear
  // only under the first. SEM0000 has no cost centre, so its unit is empty, and its trip without a
  // return is kept. OUT9999 belongs to entity 2 and is absent.
  Executa();
  // ABC1234's March fuel sums two requisitions: 40 + 35.5 = 75.5 litres, written "75,5", and
  // 120.50 + 110 = 230.50, written 23050, with readings from 15100 to 15600. The tyre is a record
  // 11 of its own. The 5 litres on cost centre 4, of entity 2, and the February and January
  // requisitions are left out. The chassis is cut to 30 characters for the car and 20 for the
  // machine. The trip that left on 28 February and returned in March comes first.
  EXPECT_EQ(Arquivo("CVC.CSV"),
            Cp("10;02;02001;ABC1234;03;99;UNO, MILLEFIRE;FIAT, AUTOMÓVEIS;UNO, MILLEFIRE;2010;ABC1234;"
               "9BD15802AB12345678901234567890;00123456789; ;01\r\n"
               "11;02;02001;ABC1234;2;02001;15;05032012;01;15100;15600;02;75,5;23050;GASOLINA, COMUM;1\r\n"
               "11;02;02001;ABC1234;2;02001;15;05032012;01;15100;15100;08;2;80000;PNEU 175/70;1\r\n"
               "12;02;02001;ABC1234;E.E. CENTRAL;CENTRO;1;1;07\r\n"
               "12;02;02001;ABC1234;E.M. JOÃO, XXIII;ZONARURAL;1;1;07\r\n"
               "10;02;03002;MAQ0001;02;02;RETROESCAVADEIRA 416E;CATERPILLAR;RETROESCAVADEIRA 416E;2008;MAQ0001; ; ;"
               "CAT0416EABCDEFGHIJKL;01\r\n"
               "11;02;03002;MAQ0001;2;02001;15;05032012;02;1200;1200;09;1;35000;REVISÃO;1\r\n"
               "12;02;03002;MAQ0001;E.M. RURAL;ESTRADA;1;1;07\r\n"
               "10;02;04001;MAQ0001;02;02;RETROESCAVADEIRA 416E;CATERPILLAR;RETROESCAVADEIRA 416E;2008;MAQ0001; ; ;"
               "CAT0416EABCDEFGHIJKL;01\r\n"
               "10;02;;SEM0000;99;99;REBOQUE;;REBOQUE;;SEM0000; ; ;;01\r\n"
               "12;02;;SEM0000;CRECHE;BAIRRO;1;1;07\r\n"));
  EXPECT_TRUE(Log("CVC").empty());
  EXPECT_EQ(Status("CVC.CSV").imagem, ImagemStatus::Sucesso);
  EXPECT_EQ(ui_.Linha("CVC.CSV")->descricao, "Cadastro de Veículos ou Equipamentos");
}

// Entity 2 sees only its own liquidation's invoice and its vehicle OUT9999. The vehicle's
// requisition under commitment 7 gives 8 litres and 24, written 2400, with that commitment's date
// 05032012.
TEST_F(NotasVeiculosTest, OutraEntidadeSoOsSeus) {
  Executa("2");
  // This expectation does not go through Cp, so its bytes are given exactly as they must appear in
  // the file.
  EXPECT_EQ(Arquivo("NTF.CSV"), "10;21;01;4567;U;2;12345678901;JOS\xC9 DA SILVA;;;;;;2;;;14032012;;50000;000;50000\r\n");
  EXPECT_EQ(Arquivo("CVC.CSV"),
            Cp("10;01;01001;OUT9999;04;10;ÔNIBUS;FIAT, AUTOMÓVEIS;ÔNIBUS;2011;OUT9999; ; ;;01\r\n"
               "11;01;01001;OUT9999;2;01001;7;05032012;01;500;500;02;8;2400;GASOLINA, COMUM;1\r\n"
               "12;01;01001;OUT9999;CÂMARA;CENTRO;1;1;07\r\n"));
}

// The first reading of record 11: the vehicle's odometer at the start of the year in
// January, the lowest reading of the month otherwise.
TEST_F(NotasVeiculosTest, QuilometragemInicialEmJaneiro) {
  // In January ABC1234's first reading is KMINICIAL 15000, not the month's lowest reading 15050;
  // its one requisition, of 20 January, gives 20 litres and 60, written 6000. No trip is dated in
  // January, so there is no record 12. No liquidation is either, so NTF.CSV is empty.
  g_.combobox_mes = "01 - Janeiro";
  Executa();
  EXPECT_EQ(Arquivo("CVC.CSV"),
            Cp("10;02;02001;ABC1234;03;99;UNO, MILLEFIRE;FIAT, AUTOMÓVEIS;UNO, MILLEFIRE;2010;ABC1234;"
               "9BD15802AB12345678901234567890;00123456789; ;01\r\n"
               "11;02;02001;ABC1234;2;02001;15;05032012;01;15000;15050;02;20;6000;GASOLINA, COMUM;1\r\n"
               "10;02;03002;MAQ0001;02;02;RETROESCAVADEIRA 416E;CATERPILLAR;RETROESCAVADEIRA 416E;2008;MAQ0001; ; ;"
               "CAT0416EABCDEFGHIJKL;01\r\n"
               "10;02;04001;MAQ0001;02;02;RETROESCAVADEIRA 416E;CATERPILLAR;RETROESCAVADEIRA 416E;2008;MAQ0001; ; ;"
               "CAT0416EABCDEFGHIJKL;01\r\n"
               "10;02;;SEM0000;99;99;REBOQUE;;REBOQUE;;SEM0000; ; ;;01\r\n"));
  EXPECT_EQ(Arquivo("NTF.CSV"), "");
  // An empty file reports SemRegistros.
  EXPECT_EQ(Status("NTF.CSV").imagem, ImagemStatus::SemRegistros);
}

// ---------------------------------------------------------------------------- declarations

bool NoArquivoZip(const std::string& zip, const std::string& nome) {
  int erro = 0;
  // Opened read-only; erro receives libzip's error code and is not inspected.
  zip_t* z = zip_open(zip.c_str(), ZIP_RDONLY, &erro);
  // A package that cannot be opened counts as not containing the entry.
  if (!z) return false;
  // zip_name_locate returns the entry's index, or -1 when it is absent. With flags 0 the name must
  // match exactly, case included.
  const bool achou = zip_name_locate(z, nome.c_str(), 0) >= 0;
  // zip_discard closes the archive without writing anything back, which is all a lookup needs.
  zip_discard(z);
  return achou;
}

// Fixture with an empty seed script, so the test adds no data of its own.
class DeclaracoesTest : public ExecucaoMensal {
 protected:
  DeclaracoesTest() : ExecucaoMensal("") {}
};

TEST_F(DeclaracoesTest, TresArquivosVaziosNoPacote) {
  const std::pair<const char*, const char*> arquivos[] = {
      {"DDC.CSV", "Dívida Consolidada"},
      {"PARPPS.CSV", "Projeção Atuarial do RPPS"},
      {"DCLRF.CSV", "Dados Complementares à LRF"},
  };
  // The same checks run for entity 1 and for entity 3.
  for (const char* entidade : {"1", "3"}) {
    Executa(entidade);
    for (const auto& [nome, descricao] : arquivos) {
      // Each declaration file is inside the ZIP package even though it is empty.
      EXPECT_TRUE(NoArquivoZip(zip_, nome)) << nome << " " << entidade;
      EXPECT_EQ(Arquivo(nome), "") << nome;
      EXPECT_EQ(Status(nome).imagem, ImagemStatus::SemRegistros) << nome;
      EXPECT_EQ(ui_.Linha(nome)->descricao, descricao);
    }
    // Only DDC's log is checked to be empty.
    EXPECT_TRUE(Log("DDC").empty());
  }
  // The last three files of the run, in this order.
  const auto& linhas = ui_.linhas;
  // Guards the indexing below against having fewer than three rows.
  ASSERT_GE(linhas.size(), 3u);
  EXPECT_EQ(linhas[linhas.size() - 3].arquivo, "DDC.CSV");
  EXPECT_EQ(linhas[linhas.size() - 2].arquivo, "PARPPS.CSV");
  EXPECT_EQ(linhas[linhas.size() - 1].arquivo, "DCLRF.CSV");
}

// ---------------------------------------------------------------------------- demo

// The demo municipality's March: contracts (and the amendment of a contract of February),
// invoices and vehicles with records and no gap, the declarations empty.
TEST(ContratosDemoTest, DemoGeraContratosNotasEVeiculos) {
  namespace fs = std::filesystem;
  // The demo's data and output live in a temporary folder that is removed at the end.
  const std::string pasta = PastaTemporaria("gerador-demo-contratos");
  // ConstroiDemo's result is given to Configuracao::DefineArquivo before dm is created and
  // connected.
  Configuracao::DefineArquivo(ConstroiDemo(pasta));
  {
    // The inner block ends the lifetimes of dm, ui and g before the configuration is reset and the
    // folder removed.
    TDM dm;
    dm.Conecta();
    const std::string saida = pasta + "saida/";
    fs::create_directories(saida);
    // Gravador records the UI rows that the checks read.
    Gravador ui;
    GeraTxt g(dm, ui);
    // Selects the demo municipality by its index in ListaMunicipios.
    g.ComboBox_mun = ListaMunicipios()[IndiceMunicipio(kMunicipioDemo)];
    g.edEmpresa = "1";
    g.rzradio_doc = 1;
    g.combobox_mes = "03 - Março";
    g.edpasta = saida;
    // On failure, ErroExecucao is printed with the assertion.
    ASSERT_EQ(g.BtnOkClick(), ResultadoExecucao::Concluida) << g.ErroExecucao();
    // The package lies in the output folder, named by NomeArquivoZip plus ".ZIP".
    const std::string zip = saida + g.NomeArquivoZip() + ".ZIP";
    for (const char* arquivo : {"CONTRATOS.CSV", "NTF.CSV", "CVC.CSV"}) {
      ASSERT_NE(ui.Linha(arquivo), nullptr) << arquivo;
      EXPECT_EQ(ui.Linha(arquivo)->status.imagem, ImagemStatus::Sucesso) << arquivo;
      // Each of the three files has content inside the package.
      EXPECT_FALSE(LeEntradaZip(zip, arquivo).empty()) << arquivo;
    }
    for (const char* arquivo : {"DDC.CSV", "PARPPS.CSV", "DCLRF.CSV"}) {
      ASSERT_NE(ui.Linha(arquivo), nullptr) << arquivo;
      EXPECT_EQ(ui.Linha(arquivo)->status.imagem, ImagemStatus::SemRegistros) << arquivo;
      // Each declaration is packaged even though it has no records.
      EXPECT_TRUE(NoArquivoZip(zip, arquivo)) << arquivo;
    }
    // The demo's data yields no CONTRATOS log entry at all.
    for (const auto& e : EntradasLog(dm)) EXPECT_NE(e.arquivo, "CONTRATOS") << e.descricao;
    // The cleaning contract of February: its amendment of March with its item, after the
    // contracts of March, and no record 10 of its own.
    const std::string contratos = Cp1252ParaUtf8(LeEntradaZip(zip, "CONTRATOS.CSV"));
    // The expected tail starts partway through record 20, at the contract code, so it does not
    // depend on the earlier fields. The amount appears as 1050000 both as value and as total.
    const std::string aditivo =
        ";0122012;10022012;02;PRORROGAÇÃO ATÉ O FIM DO SEMESTRE LETIVO;1;22032012;30062012;1050000;1050000;23032012;"
        "MURAL DA PREFEITURA\r\n21;1;PRORROGAÇÃO ATÉ O FIM DO SEMESTRE LETIVO;1;unidade;1050000\r\n";
    // Keeps substr from throwing when the file is shorter than the tail.
    ASSERT_GE(contratos.size(), aditivo.size());
    // The amendment and its item close the file, after the March contracts.
    EXPECT_EQ(contratos.substr(contratos.size() - aditivo.size()), aditivo) << contratos;
    // That contract's code never starts a record 10.
    EXPECT_EQ(contratos.find("10;0122012;"), std::string::npos) << contratos;
  }
  // Clears the configuration's file so that later tests do not use the demo.
  Configuracao::DefineArquivo("");
  // Deletes the folder with the demo's data and output.
  fs::remove_all(pasta);
}

}  // namespace
}  // namespace gerador::teste
