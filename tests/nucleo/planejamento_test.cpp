// The planning-instrument files (identification, organs, laws, units, programmes, actions)
// and the files of the inclusion of programmes, end to end on fresh databases.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "data/texto.h"
#include "generation/funcoes.h"
#include "generation/gera_txt.h"
#include "tests/fixture.h"
#include "tests/gravador.h"

namespace gerador::teste {
namespace {

namespace fs = std::filesystem;

// Runs the planning and programme-inclusion generators of GeraTxt against a fresh test database
// per test, and compares each CSV byte for byte along with the error-log entries and the status
// rows the Gravador records. kBase seeds the client (exercise 2012, 10000 inhabitants) and three
// entities: 1 is a city hall with every field filled, 2 is a chamber without CNPJ, audit code or
// manager CPF, and 12 is an autarchy of TIPO 11. Each test calls Prepara first, which builds the
// database and the shared generator g_, then calls Gera once per file. Tests that go through
// BtnOkClick build their own GeraTxt and Gravador on the same connection and output folder.
const char* const kBase = R"SQL(
INSERT INTO CADCLI (EMPRESA, CLNT1, CGC, MEXER, HABITANTES) VALUES (1, 'PREFEITURA DE TESTE', '12.345.678/0001-90', '2012', 10000);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CGC, CODAUDESP, CPF_GESTOR) VALUES (1, 'PREFEITURA', 1, '12.345.678/0001-90', 2, '111.222.333-44');
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CGC, CODAUDESP, CPF_GESTOR) VALUES (2, 'CÂMARA', 2, NULL, NULL, NULL);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CGC, CODAUDESP, CPF_GESTOR) VALUES (12, 'AUTARQUIA', 11, NULL, 5, '999');
)SQL";

// The tail of the resolution hints in entity 1's log entries: a carriage return and a name that
// matches CLNT1 in kBase, not entity 1's TABEMPRESA name.
const char* const kDicaCliente = "\rENTIDADE:  PREFEITURA DE TESTE";

// Holds the database, connection, recorder and generator for one test. Prepara builds banco_
// before dm_ connects and creates g_ after both, so g_ is null until Prepara has run.
class PlanejamentoTest : public ::testing::Test {
 protected:
  // A fresh database with the base rows and the test's own.
  void Prepara(const std::string& sql = "") {
    // The base rows always go first, so a test's SQL can update or delete them, as the UPDATE on
    // CADCLI does.
    banco_ = std::make_unique<BancoTeste>(std::string(kBase) + sql);
    dm_.Conecta();
    g_ = std::make_unique<GeraTxt>(dm_, ui_);
    // With this combo text, IDE's first field and the zip name carry 01338, the number padded to
    // five digits.
    g_->ComboBox_mun = "1338 - ABADIA DOS DOURADOS";
    g_->edEmpresa = "1";
    g_->RzRadioGroup_lrf = 0;
    // The output folder. Gera copies it into pasta, and Csv reads files back from the same path.
    g_->edpasta = banco_->saida;
  }
  // Runs one generator as the driver would, with a fresh log.
  void Gera(const std::function<void(GeraTxt&)>& gerador, int empresa = 1) {
    // A new log and new file names for each run, so the log entries checked after a call belong to
    // that call alone.
    dm_.CriaLogErros();
    dm_.CriaNomesArquivos();
    g_->pasta = g_->edpasta;
    // The entity whose data the generator reads; the default 1 is the city hall.
    g_->empresa = empresa;
    gerador(*g_);
  }
  // Reads a file straight from the output folder, for generators called directly rather than
  // through BtnOkClick's zip.
  std::string Csv(const std::string& nome) const { return LeArquivo(banco_->saida + nome); }
  // Status image of the latest row of the file.
  ImagemStatus Imagem(const std::string& nome) const {
    // Walks the recorded rows from the newest, so a file generated twice reports its last run; a
    // file never generated yields Preenchendo.
    for (auto it = ui_.linhas.rbegin(); it != ui_.linhas.rend(); ++it)
      if (it->arquivo == nome) return it->status.imagem;
    return ImagemStatus::Preenchendo;
  }
  // Today's date with its separators removed, the last field IDE writes.
  static std::string Hoje8() { return Somente_Numeros(FormataData(DataHora::Agora())); }

  std::unique_ptr<BancoTeste> banco_;
  TDM dm_;
  Gravador ui_;
  std::unique_ptr<GeraTxt> g_;
};

// ---------------------------------------------------------------- IDE and ORGAO

TEST_F(PlanejamentoTest, IdeAnosDoPlanoPlurianualEPeriodicidadeLrf) {
  Prepara();
  struct Caso {
    const char* exercicio;
    const char* ppa;
  };
  // Exercise year mapped to the four-year plan that contains it: 2012 and 2013 fall in 2010-2013,
  // 2014 to 2017 in 2014-2017, and 2018 starts 2018-2021.
  const Caso anos[] = {{"2012", "2010;2013"}, {"2013", "2010;2013"}, {"2014", "2014;2017"},
                       {"2016", "2014;2017"}, {"2017", "2014;2017"}, {"2018", "2018;2021"}};
  for (const auto& c : anos) {
    // Only MEXER changes between passes; the same generator runs again and overwrites IDE.CSV.
    banco_->Executa(std::string("UPDATE CADCLI SET MEXER = '") + c.exercicio + "';");
    Gera([](GeraTxt& g) { g.IPIDE(true, 2); });
    // Fields: municipality, CNPJ digits, audit code 2 padded to 02, 02, exercise, plan start and
    // end, the LRF value passed (2), and today.
    EXPECT_EQ(Csv("IDE.CSV"), std::string("01338;12345678000190;02;02;") + c.exercicio + ";" + c.ppa + ";2;" + Hoje8() +
                                  "\r\n")
        << c.exercicio;
  }
  // At least 50,000 inhabitants: no LRF report, field 8 a single blank.
  Gera([](GeraTxt& g) { g.IPIDE(false, 0); });
  // MEXER is still 2018 from the last pass of the loop.
  EXPECT_EQ(Csv("IDE.CSV"), "01338;12345678000190;02;02;2018;2018;2021; ;" + Hoje8() + "\r\n");
  EXPECT_TRUE(EntradasLog(dm_).empty());
  EXPECT_EQ(Imagem("IDE.CSV"), ImagemStatus::Sucesso);
}

// The entity's type comes from its whole number: entity 123, a city hall, follows the LRF
// rules of a city hall although entity 12 is an autarchy, and entity 12 does not.
TEST_F(PlanejamentoTest, TipoDaEntidadePeloNumeroInteiro) {
  Prepara("INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CGC, CODAUDESP, CPF_GESTOR) "
          "VALUES (123, 'PREFEITURA NOVA', 1, '12.345.678/0001-90', 2, '111.222.333-44');");
  struct Caso {
    const char* entidade;
    int lrf;
    const char* recusa;    // "" when the run goes on
    const char* campoLrf;  // IDE's LRF field
  };
  // Entity 123 with no LRF choice (-1) is refused before anything is generated, and choice 1
  // writes 2 in IDE's LRF field. Entity 12 with -1 is not refused and writes 0.
  const Caso casos[] = {{"123", -1, "Selecione o Relatório LRF", ""},
                        {"123", 1, "", "2"},
                        {"12", -1, "", "0"}};
  for (const Caso& c : casos) {
    // A separate recorder and generator for each case, so the messages and status rows of one case
    // do not mix with the next.
    Gravador ui;
    GeraTxt g(dm_, ui);
    g.ComboBox_mun = g_->ComboBox_mun;
    g.edEmpresa = c.entidade;
    g.rzradio_doc = 0;
    g.RzRadioGroup_lrf = c.lrf;
    g.edpasta = g_->edpasta;
    // BtnOkClick runs the whole driver, so IDE is read from the zip it produces rather than from
    // the folder.
    const ResultadoExecucao r = g.BtnOkClick();
    if (*c.recusa) {
      EXPECT_EQ(r, ResultadoExecucao::Recusada) << c.entidade;
      ASSERT_FALSE(ui.mensagens.empty());
      EXPECT_EQ(ui.mensagens[0].texto, c.recusa);
      continue;
    }
    ASSERT_EQ(r, ResultadoExecucao::Concluida) << c.entidade << " " << g.ErroExecucao();
    const std::string ide = LeEntradaZip(banco_->saida + g.NomeArquivoZip() + ".ZIP", "IDE.CSV");
    // Splits on ';' and keeps empty fields: the line starts with one empty field and each
    // separator opens another. The trailing CRLF stays in the ninth field, and index 7 is the
    // eighth field, the LRF one.
    std::vector<std::string> campos(1);
    for (char ch : ide) {
      if (ch == ';')
        campos.emplace_back();
      else
        campos.back().push_back(ch);
    }
    ASSERT_EQ(campos.size(), 9u) << ide;
    EXPECT_EQ(campos[7], c.campoLrf) << c.entidade;
  }
}

TEST_F(PlanejamentoTest, IdeDeEntidadeQueNaoEPrefeituraRegistraAsFaltas) {
  // CADCLI's CNPJ is cleared as well, on top of the chamber's own NULL CNPJ, and the CNPJ field
  // comes out empty.
  Prepara("UPDATE CADCLI SET CGC = NULL;");
  g_->edEmpresa = "2";
  Gera([](GeraTxt& g) { g.IPIDE(true, 0); }, 2);
  // Empty CNPJ, the NULL audit code written as 00, an empty fourth field, and LRF 0 as passed.
  EXPECT_EQ(Csv("IDE.CSV"), "01338;;00;;2012;2010;2013;0;" + Hoje8() + "\r\n");
  const auto log = EntradasLog(dm_);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], (EntradaLog{"IDE", 1, "CÓDIGO DO ORGÃO CONFORME CADASTRADO NO PORTAL SICOM NÃO INFORMADO.  ",
                                "INFORMAR NO MODULO GERADOR CSV EM CONFIGURAÇÕES - ABA ENTIDADES \rENTIDADE:  CÂMARA"}));
  EXPECT_EQ(log[1], (EntradaLog{"IDE", 1, "CNPJ DA ENTIDADE NÃO ENCONTRADO ",
                                "INFORMAR EM: MÓDULO ORÇAMENTO - CADASTROS AUXILIARES - ENTIDADES CONTABEIS - ABA "
                                "DADOS DA ENTIDADE\rENTIDADE:  CÂMARA"}));
}

TEST_F(PlanejamentoTest, OrgaoListaTodasAsEntidadesEAsFaltas) {
  Prepara();
  Gera([](GeraTxt& g) { g.IPorgao(g.empresa); });
  // All three TABEMPRESA rows appear although entity 1 is selected. Each line has the audit code
  // padded to two digits (NULL gives 00), the CPF as digits only, and a type code; these rows
  // write TIPO 1 as 02, 2 as 01 and 11 as 00.
  EXPECT_EQ(Csv("ORGAO.CSV"), "02;11122233344;02\r\n00;;01\r\n05;999;00\r\n");
  const auto log = EntradasLog(dm_);
  ASSERT_EQ(log.size(), 3u);
  EXPECT_EQ(log[0], (EntradaLog{"ORGAO", 2, "CÓDIGO DO MUNCIPIO conforme tabela TCEMG não informado.  ",
                                "INFORMAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES - ENTIDADES - ABA DADOS DA ENTIDADE "
                                "\rENTIDADE:  CÂMARA"}));
  EXPECT_EQ(log[1], (EntradaLog{"ORGAO", 2, "CPF do Gestor responsável não informado.  ",
                                "INFORMAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES - ENTIDADES - ABA GESTOR DA ENTIDADE "
                                "\rENTIDADE:  CÂMARA"}));
  // TIPO 11 is stored, yet it is logged as not informed; this is the same row that writes 00.
  EXPECT_EQ(log[2], (EntradaLog{"ORGAO", 3, "TIPO do Orgão não informado.  ",
                                "INFORMAR EM: MÓDULO CONTAS - PARÂMETROS GERAIS - ENTIDADES CONTABEIS - ABA DADOS DA "
                                "ENTIDADE \rENTIDADE:  AUTARQUIA"}));

  // With no entities the file is still created, empty, and the status reads zero lines and
  // SemRegistros.
  banco_->Executa("DELETE FROM TABEMPRESA;");
  Gera([](GeraTxt& g) { g.IPorgao(g.empresa); });
  EXPECT_EQ(Csv("ORGAO.CSV"), "");
  EXPECT_EQ(ui_.linhas.back().status.linhas, "0");
  EXPECT_EQ(ui_.linhas.back().status.imagem, ImagemStatus::SemRegistros);
}

// ---------------------------------------------------------------- laws

const char* const kLeis = R"SQL(
INSERT INTO PPA_CADASTRO (CODLEI, MODULO, ANOINI, ANOFIM, LEI, DTLEI, DTPUBL, ANOREF) VALUES (1, 'PPA', 2010, 2013, '45/9', '2009-11-20', '2009-11-25', 2010);
INSERT INTO PPA_CADASTRO (CODLEI, MODULO, ANOINI, ANOFIM, LEI, DTLEI, DTPUBL, ANOREF) VALUES (2, 'ALT', 2010, 2013, '50/10', '2010-05-01', '2010-05-02', 2011);
INSERT INTO PPA_CADASTRO (CODLEI, MODULO, ANOINI, ANOFIM, LEI, DTLEI, DTPUBL, ANOREF) VALUES (3, 'LDO', 2012, 2012, '1.220/2011', '2011-07-08', '2011-07-12', 2012);
INSERT INTO PPA_CADASTRO (CODLEI, MODULO, ANOINI, ANOFIM, LEI, DTLEI, DTPUBL, ANOREF) VALUES (4, 'LDO', 2011, 2011, '1.100/2010', NULL, NULL, 2011);
INSERT INTO PPA_CADASTRO (CODLEI, MODULO, ANOINI, ANOFIM, LEI, DTLEI, DTPUBL, ANOREF) VALUES (5, 'PPA', 2006, 2009, NULL, NULL, '2005-12-01', 2006);
INSERT INTO PARAMORC (LEI, DTLEI, DTPUBLICACAO, PERCE) VALUES ('45/9', '2011-12-15', '2011-12-20', 12.5);
INSERT INTO PARAMORC (LEI, DTLEI, DTPUBLICACAO, PERCE) VALUES ('99/9', '2010-12-15', '2010-12-20', 30);
)SQL";

TEST_F(PlanejamentoTest, LeisSeparamPpaAlteracaoELdo) {
  Prepara(kLeis);
  Gera([](GeraTxt& g) { g.IPLPP(); });
  // Only PPA rows are written. The law number is reduced to digits ('45/9' gives 459), dates are
  // written day, month, year, and the last three fields are a blank and two runs of eight spaces.
  // Row 5 has no law and no law date, so both fields are empty.
  EXPECT_EQ(Csv("LPP.CSV"), "459;20112009;25112009; ;        ;        \r\n"
                            ";;01122005; ;        ;        \r\n");
  const LinhaGravada* lpp = ui_.Linha("LPP.CSV");
  ASSERT_NE(lpp, nullptr);
  EXPECT_EQ(lpp->progressoTotal, 3);  // every row the query returns, the change law among them
  EXPECT_EQ(lpp->progressoFeito, 3);
  auto log = EntradasLog(dm_);
  ASSERT_EQ(log.size(), 2u);
  // Both entries concern row 5; the two hints differ only in the blank before the client suffix.
  EXPECT_EQ(log[0], (EntradaLog{"LPP", 1, "LEI DO PPA NÃO INFORMADO. ",
                                std::string("INFORMAR EM: MÓDULO PPA - PPA - LEI DO PPA. ") + kDicaCliente}));
  EXPECT_EQ(log[1], (EntradaLog{"LPP", 1, "DATA DA LEI DO PPA NÃO INFORMADO. ",
                                std::string("INFORMAR EM: MÓDULO PPA - PPA - LEI DO PPA.") + kDicaCliente}));

  Gera([](GeraTxt& g) { g.IPLDO(); });
  // Newest guidelines law first (ORDER BY 13 DESC); the change law is read, not written.
  EXPECT_EQ(Csv("LDO.CSV"), "12202011;08072011;12072011; ; ; \r\n11002010;;; ; ; \r\n");
  // Progress counts the two LDO rows plus the change law, giving 3.
  EXPECT_EQ(ui_.Linha("LDO.CSV")->progressoTotal, 3);
  log = EntradasLog(dm_);
  ASSERT_EQ(log.size(), 2u);
  // Row 4's NULL dates leave its two date fields empty and raise both entries; row 3's dotted
  // number '1.220/2011' becomes 12202011.
  const std::string dicaLdo = std::string("INFORMAR EM: MÓDULO PPA - LDO - LEI DA LDO. ") + kDicaCliente;
  EXPECT_EQ(log[0], (EntradaLog{"LDO", 1, "DATA DA LEI DA LDO NÃO INFORMADO. ", dicaLdo}));
  EXPECT_EQ(log[1], (EntradaLog{"LDO", 1, "DATA DA LEI DE PUBLICAÇÃO DA LDO NÃO INFORMADO. ", dicaLdo}));

  // The budget law: the first row only, its number as stored.
  Gera([](GeraTxt& g) { g.IPLOA(); });
  // PERCE 12.5 is written with two implied decimals as 1250, and the two zero fields as 000.
  EXPECT_EQ(Csv("LOA.CSV"), "45/9;15122011;20122011;1250;000;000\r\n");
  EXPECT_TRUE(EntradasLog(dm_).empty());
  EXPECT_EQ(Imagem("LOA.CSV"), ImagemStatus::Sucesso);
}

TEST_F(PlanejamentoTest, LoaSemParametrosAindaEscreveSuaLinha) {
  // Only a change law and no PARAMORC row: IPLOA still writes one line with empty law fields and
  // zero amounts.
  Prepara("INSERT INTO PPA_CADASTRO (CODLEI, MODULO) VALUES (7, 'ALT');");
  Gera([](GeraTxt& g) { g.IPLOA(); });
  EXPECT_EQ(Csv("LOA.CSV"), ";;;000;000;000\r\n");
  const auto log = EntradasLog(dm_);
  ASSERT_EQ(log.size(), 3u);
  const std::string dica = std::string("INFORMAR EM: MÓDULO ORÇAMENTO - PARAMETROS - ORÇAMENTÁRIO. ") + kDicaCliente;
  EXPECT_EQ(log[0], (EntradaLog{"LOA", 1, "LEI DA LOA NÃO INFORMADO. ", dica}));
  EXPECT_EQ(log[1], (EntradaLog{"LOA", 1, "DATA DA LOA NÃO INFORMADO. ", dica}));
  EXPECT_EQ(log[2], (EntradaLog{"LOA", 1, "DATA DA LEI DE PUBLICAÇÃO DA LOA NÃO INFORMADO. ", dica}));
  // The status is SemRegistros even though a line was written, unlike the empty LPP below, which
  // reports Sucesso.
  EXPECT_EQ(Imagem("LOA.CSV"), ImagemStatus::SemRegistros);
  // Only a change law: both plan files are empty, with the row counted.
  Gera([](GeraTxt& g) { g.IPLPP(); });
  Gera([](GeraTxt& g) { g.IPLDO(); });
  EXPECT_EQ(Csv("LPP.CSV"), "");
  EXPECT_EQ(Csv("LDO.CSV"), "");
  EXPECT_EQ(Imagem("LPP.CSV"), ImagemStatus::Sucesso);
  // LDO's progress still counts the single change-law row.
  EXPECT_EQ(ui_.Linha("LDO.CSV")->progressoTotal, 1);
}

// ---------------------------------------------------------------- units, programmes, actions

TEST_F(PlanejamentoTest, UnidadesUmaLinhaPorEntidadeComNomeLimpo) {
  Prepara(
      "INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES ('01', '01', '01', '01010100', "
      "'CÂMARA', 9);\n"
      "INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES ('02', '01', '02', '00123400', "
      "'SEC; DE\r\nOBRAS', 5);\n"
      "INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES ('02', '02', '01', '02020100', "
      "'SEM DOTAÇÃO', 1);\n"
      "INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES ('02', '03', '01', '02030100', "
      "NULL, 4);\n"
      "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE) VALUES (1, 1, '02', '01', '02');\n"
      "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE) VALUES (2, 12, '02', '01', '02');\n"
      "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE) VALUES (3, 2, '01', '01', '01');\n"
      "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE) VALUES (4, 1, '02', '03', '01');\n"
      "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE) VALUES (5, 1, '02', '01', '02');\n");
  // Unit 02/02/01 has no DESDIS allocation and is left out. Unit 02/01/02 is allocated twice by
  // entity 1 and once by entity 12, and it appears once for each entity.
  Gera([](GeraTxt& g) { g.IPUOC(); });
  // Each line starts with the allocating entity's audit code: the chamber's NULL gives 00, 2 gives
  // 02 and 5 gives 05. Organ 01 with unit 01 gives 01001. In names, ';' becomes ',' and CR LF is
  // dropped, and a NULL name leaves the last field empty.
  EXPECT_EQ(Csv("UOC.CSV"), Cp("00;01001;99;CÂMARA\r\n"
                               "02;12034; ;SEC, DEOBRAS\r\n"
                               "05;12034; ;SEC, DEOBRAS\r\n"
                               "02;03001;04;\r\n"));
  const auto log = EntradasLog(dm_);
  ASSERT_EQ(log.size(), 1u);
  // Only the unit with the NULL name is logged.
  EXPECT_EQ(log[0], (EntradaLog{"UOC", 1, "DESCRIÇÃO DA UNIDADE ORÇAMENTÁRIA NÃO INFORMADO. ",
                                std::string("INFORMAR EM: MÓDULO ORÇAMENTO - DESPESA - TABELA - CÓDIGO LOCAL -  "
                                            "UNIDADE OU SUBUNIDADE. ") +
                                    kDicaCliente}));
}

TEST_F(PlanejamentoTest, ProgramasComValoresDosQuatroAnosETextosLimpos) {
  Prepara(
      "INSERT INTO TABPROGRAMA (PROGRAMA, NOME, OBJETIVO) VALUES ('0001', 'PROG; UM', 'OBJ\r\nUM; FIM');\n"
      "INSERT INTO TABPROGRAMA (PROGRAMA, NOME, OBJETIVO) VALUES ('0002', NULL, NULL);\n"
      "INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA) VALUES (1, '0001');\n"
      "INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA) VALUES (2, '0001');\n"
      "INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA) VALUES (3, '0002');\n"
      "INSERT INTO PPA_METAS (CODPROG, CODLEI, ANO1, ANO2, ANO3, ANO4) VALUES (1, 1, 100.5, 200, 300, 400);\n"
      "INSERT INTO PPA_METAS (CODPROG, CODLEI, ANO1, ANO2, ANO3, ANO4) VALUES (2, 1, 1, 1, 1, 0.01);\n");
  // Programme 0001 has two CODPROG rows whose targets are summed per year: 100.5+1 gives 10150,
  // 400+0.01 gives 40001, and whole numbers keep two zero decimals, as in 20100. Programme 0002
  // has no targets, so its four years are 000.
  Gera([](GeraTxt& g) { g.IPPRO(); });
  EXPECT_EQ(Csv("PRO.CSV"), "0001;PROG, UM;OBJUM, FIM;10150;20100;30100;40001\r\n0002;;;000;000;000;000\r\n");
  const auto log = EntradasLog(dm_);
  ASSERT_EQ(log.size(), 2u);
  const std::string dica = std::string("INFORMAR EM: MÓDULO PPA - PPA - PROGRAMAS. ") + kDicaCliente;
  // 0002's NULL name and NULL objective each log one entry; 0001's texts only lose their ';' and
  // line breaks.
  EXPECT_EQ(log[0], (EntradaLog{"PRO", 1, "NOME DO PROGRAMA NÃO INFORMADO. ", dica}));
  EXPECT_EQ(log[1], (EntradaLog{"PRO", 1, "OBJETIVO DO PROGRAMA NÃO INFORMADO. ", dica}));
}

TEST_F(PlanejamentoTest, AcoesNumeradasComMetasEFaltasDaAcao) {
  Prepara(
      "INSERT INTO TABPROJATIV (PROJATIV, NOME, INDICADOR, UNIDADE) VALUES ('2001', 'MANUT; GERAL', 'IND;X', "
      "'UN\r\n');\n"
      "INSERT INTO TABPROJATIV (PROJATIV, NOME, INDICADOR, UNIDADE) VALUES ('2002', 'ACAO DOIS', NULL, NULL);\n"
      "INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA) VALUES (1, '0001');\n"
      "INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA) VALUES (3, '0002');\n"
      "INSERT INTO PPA_ACOES (ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROJATIV, EMPRESA, CODPROG, META1, META2, META3, "
      "META4, ANO1, ANO2, ANO3, ANO4) VALUES ('02', '01', '04', '122', '2001', 1, 1, 12, 1, 0, 0, 1500.5, 1, 2, 3);\n"
      "INSERT INTO PPA_ACOES (ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROJATIV, EMPRESA, CODPROG, META1, META2, META3, "
      "META4, ANO1, ANO2, ANO3, ANO4) VALUES ('02', '01', '04', '122', '2001', 1, 1, 3, 0, 0, 0, 0.5, 0, 0, 0);\n"
      "INSERT INTO PPA_ACOES (ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROJATIV, EMPRESA, CODPROG) VALUES ('01', '01', "
      "'01', '031', '2002', 2, 3);\n");
  Gera([](GeraTxt& g) { g.IPAMP(); });
  // The chamber's action first (its organ code is NULL), then the city hall's, summed.
  EXPECT_EQ(Csv("AMP.CSV"),
            "10;2;1;00;01001;01;031;0002;2002;ACAO DOIS;ACAO DOIS;;;000;000;000;000;000;000;000;000\r\n"
            "10;2;2;02;02001;04;122;0001;2001;MANUT, GERAL;MANUT, GERAL;IND,X;UN;1500;100;000;000;150100;100;200;"
            "300\r\n");
  const auto log = EntradasLog(dm_);
  ASSERT_EQ(log.size(), 2u);
  const std::string dica = std::string("INFORMAR EM: MÓDULO PPA - PPA - PROGRAMAS - AÇÃO. ") + kDicaCliente;
  // Action 2002 has a NULL indicator and a NULL unit, one entry each; 2001's 'IND;X' and 'UN\r\n'
  // are cleaned instead.
  EXPECT_EQ(log[0], (EntradaLog{"AMP", 1, "INDICADOR DA AÇÃO: 2002 NÃO INFORMADO. ", dica}));
  EXPECT_EQ(log[1], (EntradaLog{"AMP", 1, "UNIDADE DA AÇÃO: 2002 NÃO INFORMADO. ", dica}));

  // An action outside the register has no description: logged, and its purpose is empty too.
  banco_->Executa("DELETE FROM TABPROJATIV WHERE PROJATIV = '2002';");
  Gera([](GeraTxt& g) { g.IPAMP(); });
  const auto log2 = EntradasLog(dm_);
  // Three entries, of which only the first, the missing name, is checked.
  ASSERT_EQ(log2.size(), 3u);
  EXPECT_EQ(log2[0].descricao, "NOME DA AÇÃO NÃO   INFORMADO. ");
  EXPECT_EQ(log2[0].resolver,
            std::string("INFORMAR EM: MÓDULO ORÇAMENTO - DESPESA - TABELA - FUNCIONAL PROGRAMÁTICA - AÇÃO. ") +
                kDicaCliente);
}

// ---------------------------------------------------------------- inclusion of programmes

TEST_F(PlanejamentoTest, ProgramasAnuaisDoAnoUmaVezCada) {
  // A 120-character name with three leading blanks and a ';'. The file keeps 97 characters, 'N,'
  // followed by 95 X, with the blanks gone.
  const std::string nomeLongo = "   N;" + std::string(115, 'X');
  // Exercise 2013 is the fourth year of the 2010-2013 law. 0001, 0002 and 0004 are included
  // (TIPO_LANC 'IN'), 0003 only has change records, and 0005 has neither, so it is not listed.
  Prepara(
      "UPDATE CADCLI SET MEXER = '2013';\n"
      "INSERT INTO PPA_CADASTRO (CODLEI, MODULO, ANOINI, ANOFIM, LEI, DTLEI, DTPUBL) VALUES (1, 'PPA', 2010, 2013, "
      "'100/2009', '2009-11-20', '2009-11-25');\n"
      "INSERT INTO PPA_CADASTRO (CODLEI, MODULO, ANOINI, ANOFIM, LEI, DTLEI, DTPUBL) VALUES (2, 'PPA', 2014, 2017, "
      "'200/2013', '2013-11-20', '2013-11-25');\n"
      "INSERT INTO TABPROGRAMA (PROGRAMA, NOME, OBJETIVO) VALUES ('0001', 'PROGRAMA UM', ' OBJETIVO; UM ');\n"
      "INSERT INTO TABPROGRAMA (PROGRAMA, NOME, OBJETIVO) VALUES ('0002', 'PROGRAMA DOIS', 'OBJ');\n"
      "INSERT INTO TABPROGRAMA (PROGRAMA, NOME, OBJETIVO) VALUES ('0003', 'PROGRAMA TRES', 'OBJ');\n"
      "INSERT INTO TABPROGRAMA (PROGRAMA, NOME, OBJETIVO) VALUES ('0004', '" +
      nomeLongo +
      "', NULL);\n"
      "INSERT INTO TABPROGRAMA (PROGRAMA, NOME, OBJETIVO) VALUES ('0005', 'SEM MUDANÇA', 'OBJ');\n"
      "INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA, TIPO_LANC) VALUES (1, '0001', 'IN');\n"
      "INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA, TIPO_LANC) VALUES (2, '0002', 'IN');\n"
      "INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA, TIPO_LANC) VALUES (3, '0003', NULL);\n"
      "INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA, TIPO_LANC) VALUES (4, '0004', 'IN');\n"
      "INSERT INTO PPA_PROGRAMA (CODPROG, PROGRAMA, TIPO_LANC) VALUES (5, '0005', NULL);\n"
      "INSERT INTO PPA_METAS (CODPROG, CODLEI, ANO1, ANO2, ANO3, ANO4) VALUES (1, 1, 1, 2, 3, 1234.5);\n"
      "INSERT INTO PPA_METAS (CODPROG, CODLEI, ANO1, ANO2, ANO3, ANO4) VALUES (2, 2, 7, 7, 7, 7);\n"
      "INSERT INTO PPA_METAS (CODPROG, CODLEI, ANO1, ANO2, ANO3, ANO4) VALUES (3, 1, 0, 0, 0, 10);\n"
      "INSERT INTO PPA_METAS (CODPROG, CODLEI, ANO1, ANO2, ANO3, ANO4) VALUES (5, 1, 9, 9, 9, 9);\n"
      "INSERT INTO PPA_PROGALT (CODPROG) VALUES (2);\n"
      "INSERT INTO PPA_PROGALT (CODPROG) VALUES (2);\n"
      "INSERT INTO PPA_PROGALT (CODPROG) VALUES (3);\n"
      "INSERT INTO PPA_PROGALT (CODPROG) VALUES (3);\n");
  // 0001's fourth-year 1234.5 comes out as 12345000 and 0003's 10 as 100000. 0002's targets are
  // under the 2014-2017 law, so its amount is empty while its law fields come from that law.
  Gera([](GeraTxt& g) { g.AIPPROANUAL(); });
  // 0002 is included and changed: listed once. 0003 has two change records: its amount
  // counted once. 0004 has no targets: no year, no law.
  EXPECT_EQ(Csv("PROANUAL.CSV"), "0001;PROGRAMA UM;OBJETIVO, UM;12345000;100/2009;20112009;25112009\r\n"
                                 "0002;PROGRAMA DOIS;OBJ;;200/2013;20112013;25112013\r\n"
                                 "0004;N," + std::string(95, 'X') + ";;;;;\r\n"
                                 "0003;PROGRAMA TRES;OBJ;100000;100/2009;20112009;25112009\r\n");
  // Not even 0004's NULL objective is logged for this file.
  EXPECT_TRUE(EntradasLog(dm_).empty());
  EXPECT_EQ(Imagem("PROANUAL.CSV"), ImagemStatus::Sucesso);
}

TEST_F(PlanejamentoTest, AcoesAnuaisDoCadastro) {
  Prepara(
      "INSERT INTO TABACAO (EMPRESA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, NOME, FINALIDADE, "
      "PRODUTO, UNIDADEMEDIDA, META, VALOR) VALUES (1, '02', '01', '04', '122', '0001', '2001', 'AÇÃO; UM', NULL, "
      "'PRODUTO\r\nUM', 'UN', 12, 1500.5);\n"
      "INSERT INTO TABACAO (EMPRESA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, NOME, FINALIDADE, "
      "PRODUTO, UNIDADEMEDIDA, META, VALOR) VALUES (77, '03', '01', '10', '301', '0002', '2003', 'AÇÃO DOIS', "
      "'FINALIDADE', 'P', 'U', NULL, NULL);\n");
  // A NULL FINALIDADE repeats the name in the purpose field; META 12 becomes 1200 and VALOR 1500.5
  // becomes 150050. Entity 77 has no TABEMPRESA row, so its audit code is 00, and its NULL target
  // and value are 000.
  Gera([](GeraTxt& g) { g.AIPAMPANUAL(); });
  EXPECT_EQ(Csv("AMPANUAL.CSV"), Cp("02;02001;04;122;0001;2001;AÇÃO, UM;AÇÃO, UM;PRODUTOUM;UN;1200;150050\r\n"
                                    "00;03001;10;301;0002;2003;AÇÃO DOIS;FINALIDADE;P;U;000;000\r\n"));
  // With the register empty the file exists but is empty, with status SemRegistros.
  banco_->Executa("DELETE FROM TABACAO;");
  Gera([](GeraTxt& g) { g.AIPAMPANUAL(); });
  EXPECT_EQ(Csv("AMPANUAL.CSV"), "");
  EXPECT_EQ(Imagem("AMPANUAL.CSV"), ImagemStatus::SemRegistros);
}

TEST_F(PlanejamentoTest, InclusaoDeProgramasExigeOMesEOEscreveNoIde) {
  Prepara();
  // Document choice 2 is the inclusion of programmes, the mode that asks for a month.
  g_->rzradio_doc = 2;
  struct Recusa {
    const char* mes;
    const char* mensagem;
  };
  // An empty month and the combo's placeholder give different messages; both move the focus to the
  // month control.
  for (const Recusa& r : {Recusa{"", "Escolha o Mês de Referência!"}, Recusa{" <Escolha o Mês>", "Escolha o Mes!"}}) {
    Gravador ui;
    GeraTxt g(dm_, ui);
    g.ComboBox_mun = g_->ComboBox_mun;
    g.edEmpresa = "1";
    g.rzradio_doc = 2;
    g.combobox_mes = r.mes;
    g.edpasta = g_->edpasta;
    EXPECT_EQ(g.BtnOkClick(), ResultadoExecucao::Recusada) << r.mes;
    ASSERT_EQ(ui.mensagens.size(), 1u);
    EXPECT_EQ(ui.mensagens[0].texto, r.mensagem);
    ASSERT_EQ(ui.focos.size(), 1u);
    EXPECT_EQ(ui.focos[0], Controle::Mes);
  }
  // A refused run writes nothing, not even the zip.
  EXPECT_TRUE(fs::is_empty(banco_->saida));

  g_->combobox_mes = "03 - Março";
  ASSERT_EQ(g_->BtnOkClick(), ResultadoExecucao::Concluida);
  // The zip name joins AIP, the municipality code and the exercise.
  const std::string zip = banco_->saida + "AIP_01338_2012.ZIP";
  ASSERT_TRUE(fs::exists(zip));
  // IDE has seven fields here: after the exercise come the month 03 and today's date.
  EXPECT_EQ(LeEntradaZip(zip, "IDE.CSV"), "01338;12345678000190;02;02;2012;03;" + Hoje8() + "\r\n");
  // No programmes are seeded, so PROANUAL is empty.
  EXPECT_EQ(LeEntradaZip(zip, "PROANUAL.CSV"), "");
  // One status row per file of this mode, in order: identification, annual programmes, annual
  // actions.
  ASSERT_EQ(ui_.linhas.size(), 3u);
  EXPECT_EQ(ui_.linhas[0].descricao, "Identificação da Remessa");
  EXPECT_EQ(ui_.linhas[1].descricao, "Programas Anuais");
  EXPECT_EQ(ui_.linhas[2].descricao, "Ações e Metas Anuais");
  EXPECT_EQ(ui_.linhas[0].status.imagem, ImagemStatus::Sucesso);
  EXPECT_EQ(ui_.mensagens.back().texto, "Fim da Geração dos Arquivos com sucesso!");

  // An entity that is not a city hall sends an empty identification.
  Gravador ui;
  GeraTxt g(dm_, ui);
  g.ComboBox_mun = g_->ComboBox_mun;
  g.edEmpresa = "2";
  g.rzradio_doc = 2;
  g.combobox_mes = "03 - Março";
  g.edpasta = g_->edpasta;
  // Entity 2 writes to the same zip name, so the IDE read below comes from this second run.
  ASSERT_EQ(g.BtnOkClick(), ResultadoExecucao::Concluida);
  EXPECT_EQ(LeEntradaZip(zip, "IDE.CSV"), "");
  // The IDE row is read from this run's own recorder.
  EXPECT_EQ(ui.Linha("IDE.CSV")->status.imagem, ImagemStatus::SemRegistros);
}

}  // namespace
}  // namespace gerador::teste
