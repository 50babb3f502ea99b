// The planning expense and revenue forecasts (with the numbering of their budget lines),
// the fiscal targets and risks, the revenue collection targets, and whole planning runs.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <memory>

#include "data/configuracao.h"
#include "data/pacote_xml.h"
#include "data/texto.h"
#include "db/banco.h"
#include "db/demo.h"
#include "generation/funcoes.h"
#include "generation/gera_txt.h"
#include "generation/municipios.h"
#include "generation/zipar.h"
#include "tests/fixture.h"
#include "tests/gravador.h"

namespace gerador::teste {
namespace {

namespace fs = std::filesystem;

// Tests that each planning generator writes the expected CSV text, renumbers the shared
// relationship table and logs each problem it finds. A missing code, a rejected write or a missing
// court table leaves both the database and the file untouched. The base SQL builds three entities
// and three fund sources, and each test adds its own rows through `Prepara`. `Gera` runs one
// generator on the fresh connection, and `Csv`, `Imagem`, `Linhas` and `EntradasLog` read back the
// file, the status row, table contents and the error log. The last two tests run whole executions
// through `BtnOkClick`, one on these fixtures and one on the demo database.
const char* const kBase = R"SQL(
INSERT INTO CADCLI (EMPRESA, CLNT1, CGC, MEXER, HABITANTES) VALUES (1, 'PREFEITURA DE TESTE', '12.345.678/0001-90', '2012', 10000);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CGC, CODAUDESP, CPF_GESTOR) VALUES (1, 'PREFEITURA', 1, '12.345.678/0001-90', 2, '111.222.333-44');
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CGC, CODAUDESP, CPF_GESTOR) VALUES (2, 'CÂMARA', 2, NULL, 1, '222');
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CGC, CODAUDESP, CPF_GESTOR) VALUES (12, 'AUTARQUIA', 8, NULL, 5, '999');
)SQL";

// Expected tail of every "resolver" text in the log: a carriage return, then the entity label and
// the `CLNT1` name inserted into `CADCLI` by `kBase`.
const char* const kDicaCliente = "\rENTIDADE:  PREFEITURA DE TESTE";

// Sources of funds: one of three characters, one of one, one of four.
const char* const kFontes = R"SQL(
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE) VALUES ('100', '100');
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE) VALUES ('1', '1');
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE) VALUES ('1000', '1000');
)SQL";

// Expense lines with the keys B, A, A (and A again for the city hall): the city hall (organ
// 02) and the autarchy (organ 05) share the key A. Old relationship rows of both families.
const char* const kDespesas = R"SQL(
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, COD_TCE) VALUES ('3', '1', '90', '11', '00', '31901101');
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, COD_TCE) VALUES ('4', '4', '90', '51', '00', NULL);
INSERT INTO DESORC (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, DOTAC, FONCODIGO, COD_RELACIONAMENTO_TCE)
VALUES (1, 1, '02', '02', '01', '04', '122', '0001', '2002', '3', '1', '90', '11', '00', 10.5, '999', 42);
INSERT INTO DESORC (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, DOTAC, FONCODIGO, COD_RELACIONAMENTO_TCE)
VALUES (2, 1, '02', '02', '01', '04', '122', '0001', '2001', '3', '1', '90', '11', '00', 100, '100', 42);
INSERT INTO DESORC (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, DOTAC, FONCODIGO, COD_RELACIONAMENTO_TCE)
VALUES (3, 12, '02', '02', '01', '04', '122', '0001', '2001', '3', '1', '90', '11', '00', 50, '1', 42);
INSERT INTO DESORC (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, DOTAC, FONCODIGO, COD_RELACIONAMENTO_TCE)
VALUES (4, 1, '02', '02', '01', '04', '122', '0001', '2001', '3', '1', '90', '11', '00', 25, '100', 42);
INSERT INTO RELACIONAMENTO_TCE_I (COD, DESPESA) VALUES (9, 'ANTIGA');
INSERT INTO RELACIONAMENTO_TCE_I (COD, RECEITA) VALUES (7, 'OUTRA');
)SQL";

// Allocations whose classification has no court element.
const char* const kDespesasSemElemento = R"SQL(
INSERT INTO DESORC (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, DOTAC, FONCODIGO, COD_RELACIONAMENTO_TCE)
VALUES (5, 1, '02', '02', '02', '12', '361', '0003', '1001', '4', '4', '90', '51', '00', 1, '100', 42);
INSERT INTO DESORC (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, DOTAC, FONCODIGO, COD_RELACIONAMENTO_TCE)
VALUES (6, 1, '02', '02', '02', '12', '361', '0003', '1001', '4', '4', '90', '51', '00', 1, '100', 42);
)SQL";

// Revenue lines: a plain heading, a "92" deduction, a "95" heading of a "97" code, a heading
// missing from the court's table, and another organ's line with a four-character source.
const char* const kReceitas = R"SQL(
INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, COD_TCE) VALUES (203, '1112020000', 1, '11120200');
INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, COD_TCE) VALUES (202, '9211120200', 1, '11120201');
INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, COD_TCE) VALUES (201, '9721010200', 1, '9517210102');
INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, COD_TCE) VALUES (204, '1722010100', 1, '17220101');
INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, COD_TCE) VALUES (205, '1300000000', 12, '13000000');
INSERT INTO RECORC (CODRE, FICHA, EMPRESA, TOTOR, FONCODIGO, COD_RELACIONAMENTO_TCE) VALUES ('1112020000', 203, 1, 60, '100', 42);
INSERT INTO RECORC (CODRE, FICHA, EMPRESA, TOTOR, FONCODIGO, COD_RELACIONAMENTO_TCE) VALUES ('1112020000', 203, 1, 40, '100', 42);
INSERT INTO RECORC (CODRE, FICHA, EMPRESA, TOTOR, FONCODIGO, COD_RELACIONAMENTO_TCE) VALUES ('9211120200', 202, 1, 20, '100', 42);
INSERT INTO RECORC (CODRE, FICHA, EMPRESA, TOTOR, FONCODIGO, COD_RELACIONAMENTO_TCE) VALUES ('9721010200', 201, 1, -4, '100', 42);
INSERT INTO RECORC (CODRE, FICHA, EMPRESA, TOTOR, FONCODIGO, COD_RELACIONAMENTO_TCE) VALUES ('1722010100', 204, 1, 30, '100', 42);
INSERT INTO RECORC (CODRE, FICHA, EMPRESA, TOTOR, FONCODIGO, COD_RELACIONAMENTO_TCE) VALUES ('1300000000', 205, 12, 50, '1000', 42);
INSERT INTO RELACIONAMENTO_TCE_I (COD, RECEITA) VALUES (9, 'ANTIGA');
INSERT INTO RELACIONAMENTO_TCE_I (COD, DESPESA) VALUES (7, 'OUTRA');
)SQL";

// Each test owns one throwaway database, one connection, one recording UI and one generator.
// `Prepara` may be called several times in a test (once per table case), and each call replaces
// all of them.
class PlanejamentoOrcamentoTest : public ::testing::Test {
 public:
  // `sql` is appended after the base entities and the fund sources, so it may insert rows that
  // refer to them or alter tables they created.
  void Prepara(const std::string& sql = "") {
    if (banco_) {  // a case of a table: the previous database goes first
      // Teardown runs in the reverse of the build order below: generator, then connection, then
      // database.
      g_.reset();
      dm_.Conexao.Fecha();
      banco_.reset();
    }
    // The new database is built from the base rows, the three fund sources and the caller's SQL,
    // in that order.
    banco_ = std::make_unique<BancoTeste>(std::string(kBase) + kFontes + sql);
    dm_.Conecta();
    g_ = std::make_unique<GeraTxt>(dm_, ui_);
    g_->ComboBox_mun = "1338 - ABADIA DOS DOURADOS";
    g_->edEmpresa = "1";
    g_->RzRadioGroup_lrf = 0;
    g_->edpasta = banco_->saida;
  }
  // The log and the output file names are created again before every run, so a second `Gera` in
  // one test checks only that run's entries and files. `empresa` is always set to 1 here, whatever
  // `edEmpresa` says.
  void Gera(const std::function<void(GeraTxt&)>& gerador) {
    dm_.CriaLogErros();
    dm_.CriaNomesArquivos();
    // The output folder is copied from the edit field at run time, so a test may change `edpasta`
    // after `Prepara`.
    g_->pasta = g_->edpasta;
    g_->empresa = 1;
    gerador(*g_);
  }
  std::string Csv(const std::string& nome) const { return LeArquivo(banco_->saida + nome); }
  // The search runs from the newest status row back, so when a file was generated twice the latest
  // row decides. A file with no row at all reports `Preenchendo`.
  ImagemStatus Imagem(const std::string& nome) const {
    for (auto it = ui_.linhas.rbegin(); it != ui_.linhas.rend(); ++it)
      if (it->arquivo == nome) return it->status.imagem;
    return ImagemStatus::Preenchendo;
  }
  // The rows of a query, each as its values joined by "|".
  std::vector<std::string> Linhas(const std::string& sql) {
    std::vector<std::string> out;
    for (const auto& l : dm_.Conexao.Consulta(sql).linhas) {
      std::string s;
      // Each value is rendered as text, and a NULL comes out as an empty piece, which is why
      // relationship rows read like "1||11120200".
      for (size_t i = 0; i < l.size(); ++i) s += (i ? "|" : "") + ValorComoTexto(l[i], TipoCampo::String);
      out.push_back(s);
    }
    return out;
  }
  // Both families share this table: a row has either `despesa` or `receita` set. Ordering by `cod`
  // makes the comparisons independent of insertion order.
  std::vector<std::string> Relacionamentos() {
    return Linhas("select cod, despesa, receita from relacionamento_tce_i order by cod");
  }
  // The generators look here for the LDO annex packages `LDOMETAS.XML` and `LDORISCO.XML`.
  std::string PastaDados() const { return banco_->pasta + "ARQ2012/"; }
  std::string PastaTabelas() const { return banco_->pasta + "TABDEF/"; }
  // Writes the court's revenue table used by `IPREC` to look up names. The default name is
  // deliberately mixed in case, and the whole run writes it as "MG_Receita.xml", so both spellings
  // must be found.
  void TabelaReceitas(const std::string& nome = "mg_receita.XML") {
    fs::create_directories(PastaTabelas());
    PacoteDados p;
    p.campos = {{"CODIGO", TipoCampo::String, 20}, {"DESCRICAO", TipoCampo::String, 240}, {"TIPO", TipoCampo::String, 10}};
    // Codes are dotted ("1112.02.00"), while revenue codes in the database are plain digits. The
    // semicolon in the first name must turn into a comma in the CSV.
    p.linhas = {{Valor("1112.02.00"), Valor("Imposto Predial; Urbano"), Valor("Analítica")},
                {Valor("1721.01.00"), Valor("Cota do FPM"), Valor("Sintética")},
                {Valor("1300.00.00"), Valor("Receita Patrimonial"), Valor("Sintética")}};
    SalvaPacoteXml(PastaTabelas() + nome, p);
  }

  // Members are destroyed in reverse order, so `g_`, declared last, goes before the UI and the
  // connection it was built from, and the database goes last.
  std::unique_ptr<BancoTeste> banco_;
  TDM dm_;
  Gravador ui_;
  std::unique_ptr<GeraTxt> g_;
};

// ---------------------------------------------------------------- DSP

TEST_F(PlanejamentoOrcamentoTest, DespesasNumeradasEFontesPorOrgao) {
  // Key A groups fichas 2 and 4 (entity 1, source 100, 100 + 25) and ficha 3 (autarchy, source
  // '1', 50). Key B is ficha 1 alone (10.5, source '999', absent from `FONCODIGO`).
  Prepara(kDespesas);
  Gera([](GeraTxt& g) { g.IPDSP(); });
  // Key A (action 2001) gets 1, key B (2002) gets 2. Each organ's record 10 is followed by
  // the sources of its own allocations only.
  EXPECT_EQ(Csv("DSP.CSV"), "10;1;02;02001;04;122;0001;2001;319011;12500\r\n"
                            "11;1;100;12500\r\n"
                            "10;1;05;02001;04;122;0001;2001;319011;5000\r\n"
                            "11;1;1;5000\r\n"
                            "10;2;02;02001;04;122;0001;2002;319011;1050\r\n");
  // A key is the concatenation of power, organ, unit, function, subfunction, program, action and
  // the first six digits of the court code. For example, 02+02+01+04+122+0001+2001+319011 gives
  // "0202010412200012001319011". The old expense row 9 is gone, while the revenue row 7 survives.
  EXPECT_EQ(Relacionamentos(),
            (std::vector<std::string>{"1|0202010412200012001319011|", "2|0202010412200012002319011|", "7||OUTRA"}));
  // Ficha 1 (key B) now points at relationship 2, and fichas 2, 3 and 4 (key A) point at 1,
  // replacing the old code 42.
  EXPECT_EQ(Linhas("select ficha, cod_relacionamento_tce from desorc order by ficha"),
            (std::vector<std::string>{"1|2", "2|1", "3|1", "4|1"}));
  // The only log entry is for ficha 1's unknown source '999'. Its record 10 is still written,
  // without a record 11, and the file still counts as a success.
  const auto log = EntradasLog(dm_);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], (EntradaLog{"DSP", 1, "FONTE DE RECURSO INFORMADO É INVÁLIDO. ",
                                std::string("INFORMAR EM: CONFIGURAÇÕES - FONTE DE RECURSOS  ") + kDicaCliente}));
  EXPECT_EQ(Imagem("DSP.CSV"), ImagemStatus::Sucesso);

  // A second run numbers the same way and leaves the other family alone.
  Gera([](GeraTxt& g) { g.IPDSP(); });
  // Renumbering is repeatable: the two expense rows are rewritten, not added again, and row 7 of
  // the revenue family stays.
  EXPECT_EQ(Relacionamentos().size(), 3u);
}

TEST_F(PlanejamentoOrcamentoTest, DespesaSemElementoNaoAlteraNadaERegistraCadaFicha) {
  // Fichas 5 and 6 use the classification 4.4.90.51.00, whose `COD_TCE` is NULL, so they have no
  // court element to build a key from.
  Prepara(std::string(kDespesas) + kDespesasSemElemento);
  const auto antes = Relacionamentos();
  Gera([](GeraTxt& g) { g.IPDSP(); });
  EXPECT_EQ(Csv("DSP.CSV"), "");
  EXPECT_EQ(Imagem("DSP.CSV"), ImagemStatus::ComErros);
  // The status row for the failed file is still closed, not left open.
  EXPECT_TRUE(ui_.linhas.back().fechada);
  const auto log = EntradasLog(dm_);
  ASSERT_EQ(log.size(), 2u);
  const std::string dica =
      std::string("INFORMAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES - ELEMENTO DA DESPESA. ") + kDicaCliente;
  EXPECT_EQ(log[0], (EntradaLog{"DSP", 1, "INFORMAR O RELACIONAMENTO DA FICHA: 5 CONFORME CODIGO DE DESPESA DO TCE-MG.  ",
                                dica}));
  EXPECT_EQ(log[1], (EntradaLog{"DSP", 1, "INFORMAR O RELACIONAMENTO DA FICHA: 6 CONFORME CODIGO DE DESPESA DO TCE-MG.  ",
                                dica}));
  // Nothing changed: the old rows and codes stay.
  EXPECT_EQ(Relacionamentos(), antes);
  EXPECT_EQ(Linhas("select distinct cod_relacionamento_tce from desorc"), (std::vector<std::string>{"42"}));
  // No transaction may stay open after the refusal: every change was rolled back or never begun.
  EXPECT_FALSE(dm_.Conexao.EmTransacao());
}

TEST_F(PlanejamentoOrcamentoTest, GravacaoRecusadaDesfazTudo) {
  struct Caso {
    const char* restricao;
    const char* inicio;  // beginning of the logged message
  };
  // Each constraint makes one step of the write fail. The first rejects the expense row numbered 2
  // (key B). The second rejects setting any allocation's code to 1. In both cases one log entry
  // must say nothing was changed.
  const Caso casos[] = {
      {"ALTER TABLE RELACIONAMENTO_TCE_I ADD CONSTRAINT CK_COD CHECK (COD < 2 OR DESPESA IS NULL);",
       "RELACIONAMENTO DA DESPESA 0202010412200012002319011 NÃO GRAVADO: "},
      {"ALTER TABLE DESORC ADD CONSTRAINT CK_REL CHECK (COD_RELACIONAMENTO_TCE IS NULL OR COD_RELACIONAMENTO_TCE > 1);",
       "CÓDIGOS DE RELACIONAMENTO DA DESPESA NÃO GRAVADOS NAS FICHAS: "},
  };
  for (const Caso& c : casos) {
    // The constraint is added after the data, so the existing rows (codes 7, 9 and 42) are not
    // checked against it.
    Prepara(std::string(kDespesas) + c.restricao);
    const auto antes = Relacionamentos();
    Gera([](GeraTxt& g) { g.IPDSP(); });
    EXPECT_EQ(Csv("DSP.CSV"), "") << c.restricao;
    EXPECT_EQ(Imagem("DSP.CSV"), ImagemStatus::ComErros) << c.restricao;
    const auto log = EntradasLog(dm_);
    ASSERT_EQ(log.size(), 1u) << c.restricao;
    // `rfind(prefix, 0) == 0` checks that the message starts with the expected text. The
    // database's own error text follows and is not compared.
    EXPECT_EQ(log[0].descricao.rfind(c.inicio, 0), 0u) << log[0].descricao;
    EXPECT_NE(log[0].descricao.find("NENHUM CÓDIGO FOI ALTERADO."), std::string::npos);
    EXPECT_EQ(log[0].resolver, std::string("VERIFICAR A TABELA RELACIONAMENTO_TCE_I NA BASE DE DADOS. ") + kDicaCliente);
    EXPECT_EQ(Relacionamentos(), antes) << c.restricao;
    EXPECT_EQ(Linhas("select distinct cod_relacionamento_tce from desorc"), (std::vector<std::string>{"42"}));
    EXPECT_FALSE(dm_.Conexao.EmTransacao());
  }
}

// ---------------------------------------------------------------- REC

TEST_F(PlanejamentoOrcamentoTest, ReceitasComDeducoesRubricasEFontes) {
  Prepara(kReceitas);
  // The default table name is lower case, while the generator's message in the later test names
  // "MG_Receita.xml".
  TabelaReceitas();  // found whatever the case of its name
  Gera([](GeraTxt& g) { g.IPREC(); });
  // Values are written times 100 without a separator: fichas 203 sum 60 + 40 = 100 to 10000, and
  // ficha 201's -4 comes out as 400, without the sign. A "92" code gets "92" and its `COD_TCE` as
  // rubric. For ficha 201, `COD_TCE` 9517210102 is split into "95" and 17210102, named from table
  // code 1721.01.00. Ficha 204 has no table name, so its field is empty. The autarchy's line,
  // organ 05, comes after all lines of organ 02.
  EXPECT_EQ(Csv("REC.CSV"), "10;1;02; ;11120200;Imposto Predial, Urbano;10000\r\n"
                            "11;1;100;10000\r\n"
                            "10;2;02;92;11120201;Imposto Predial, Urbano;2000\r\n"
                            "11;2;100;2000\r\n"
                            "10;4;02; ;17220101;;3000\r\n"
                            "11;4;100;3000\r\n"
                            "10;5;02;95;17210102;Cota do FPM;400\r\n"
                            "11;5;100;400\r\n"
                            "10;3;05; ;13000000;Receita Patrimonial;5000\r\n"
                            "11;3;1000;5000\r\n");
  // Numbers follow the rubrics in text order: "11120200" < "11120201" < "13000000" < "17220101" <
  // "9517210102". The old revenue row 9 is replaced, and the expense row 7 is kept.
  EXPECT_EQ(Relacionamentos(),
            (std::vector<std::string>{"1||11120200", "2||11120201", "3||13000000", "4||17220101", "5||9517210102",
                                      "7|OUTRA|"}));
  // Both `RECORC` rows of ficha 203 share relationship 1, and every row now carries the new number
  // instead of 42.
  EXPECT_EQ(Linhas("select codre, cod_relacionamento_tce from recorc order by codre, totor"),
            (std::vector<std::string>{"1112020000|1", "1112020000|1", "1300000000|3", "1722010100|4", "9211120200|2",
                                      "9721010200|5"}));
  const auto log = EntradasLog(dm_);
  // One entry is the missing name of ficha 204. The other is the four-character source '1000' of
  // ficha 205, which is in `FONCODIGO` and still written, yet logged as invalid.
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], (EntradaLog{"REC", 1, "NOME DA RECEITA NÃO INFORMADA.  ",
                                std::string("INFORMAR EM: MÓDULO ORÇAMENTO - RECEITA - TABELA. ") + kDicaCliente}));
  EXPECT_EQ(log[1], (EntradaLog{"REC", 1, "FONTE DE RECURSO INFORMADO É INVALIDO. ",
                                std::string("INFORMAR EM: MODULO GERADOR CSV - CONFIGURAÇÕES - FONTE DE RECURSOS ") +
                                    kDicaCliente}));
  EXPECT_EQ(Imagem("REC.CSV"), ImagemStatus::Sucesso);
}

TEST_F(PlanejamentoOrcamentoTest, ReceitaQueNaoPodeSerNumeradaNaoAlteraNada) {
  struct Caso {
    const char* nome;
    std::string sql;
    std::function<void(PlanejamentoOrcamentoTest&)> tabela;
    std::vector<std::string> mensagens;
  };
  // Four ways numbering cannot proceed: fichas without a rubric, one revenue code with two
  // rubrics, no court table, or a court table that does not parse. The last two expect a single
  // log entry naming the table file, and the first two expect one entry per problem.
  const Caso casos[] = {
      {"sem rubrica", "UPDATE RECDIS SET COD_TCE = NULL WHERE FICHA IN (204, 205);",
       [](PlanejamentoOrcamentoTest& t) { t.TabelaReceitas(); },
       {"INFORMAR O RELACIONAMENTO DA FICHA: 204 CONFORME CODIGO DE RECEITA DO TCE-MG.  ",
        "INFORMAR O RELACIONAMENTO DA FICHA: 205 CONFORME CODIGO DE RECEITA DO TCE-MG.  "}},
      {"duas rubricas", "INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, COD_TCE) VALUES (206, '1112020000', 1, '11120299');",
       [](PlanejamentoOrcamentoTest& t) { t.TabelaReceitas(); },
       {"O CÓDIGO DA RECEITA 1112020000 ESTÁ RELACIONADO A MAIS DE UM CÓDIGO DA RECEITA DO TCE-MG: 11120200, "
        "11120299.  "}},
      {"sem tabela do tribunal", "", [](PlanejamentoOrcamentoTest&) {}, {}},
      {"tabela danificada", "",
       [](PlanejamentoOrcamentoTest& t) {
         fs::create_directories(t.PastaTabelas());
         GravaArquivo(t.PastaTabelas() + "MG_Receita.xml", "<DATAPACKET><METADATA>");
       },
       {}},
  };
  for (const Caso& c : casos) {
    Prepara(std::string(kReceitas) + c.sql);
    // Each case writes its own table, or none, after `Prepara` has replaced the database and
    // folders.
    c.tabela(*this);
    const auto antes = Relacionamentos();
    Gera([](GeraTxt& g) { g.IPREC(); });
    EXPECT_EQ(Csv("REC.CSV"), "") << c.nome;
    EXPECT_EQ(Imagem("REC.CSV"), ImagemStatus::ComErros) << c.nome;
    EXPECT_EQ(Relacionamentos(), antes) << c.nome;
    EXPECT_EQ(Linhas("select distinct cod_relacionamento_tce from recorc"), (std::vector<std::string>{"42"})) << c.nome;
    const auto log = EntradasLog(dm_);
    // An empty message list marks the table cases, where only the mention of the table and of the
    // file name is checked.
    if (c.mensagens.empty()) {
      ASSERT_EQ(log.size(), 1u) << c.nome;
      EXPECT_NE(log[0].descricao.find("TABELA DE RECEITAS DO TCE-MG"), std::string::npos) << log[0].descricao;
      EXPECT_NE(log[0].resolver.find("MG_Receita.xml"), std::string::npos);
    } else {
      ASSERT_EQ(log.size(), c.mensagens.size()) << c.nome;
      for (size_t i = 0; i < log.size(); ++i) {
        EXPECT_EQ(log[i].descricao, c.mensagens[i]) << c.nome;
        EXPECT_EQ(log[i].resolver,
                  std::string("INFORMAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES - CÓDIGO DA RECEITA. ") + kDicaCliente);
      }
    }
  }
}

// ---------------------------------------------------------------- fiscal targets and risks

PacoteDados Metas(const std::vector<std::vector<double>>& linhas) {
  PacoteDados p;
  // The three key columns come first, then `COD` and `ESP`, then nine float columns filled in the
  // order listed.
  p.campos = {{"ANO", TipoCampo::Integer, 0}, {"SQL", TipoCampo::String, 256}, {"TOT", TipoCampo::String, 256},
              {"COD", TipoCampo::Integer, 0}, {"ESP", TipoCampo::String, 50}};
  for (const char* f : {"VCRRA", "VCRRB", "VCRRC", "VCSTA", "VCSTB", "VCSTC", "VPIBA", "VPIBB", "VPIBC"})
    p.campos.push_back({f, TipoCampo::Float, 0});
  for (const auto& l : linhas) {
    // `l[0]` is the code, and the rest fill the float columns from `VCRRA` on. Columns a row
    // leaves out become 7.0, so with seven numbers per row the three `VPIB` columns are always 7.
    Linha r{Valor(2013), Valor(), Valor(), Valor(static_cast<int64_t>(l[0])), Valor("x")};
    for (size_t i = 1; i < l.size(); ++i) r.push_back(Valor(l[i]));
    while (r.size() < p.campos.size()) r.push_back(Valor(7.0));
    p.linhas.push_back(r);
  }
  return p;
}

// Each tuple is the first value, the second description and the second value, and every row gets
// code 1 and the first description "risco".
PacoteDados Riscos(const std::vector<std::tuple<double, std::string, double>>& linhas) {
  PacoteDados p;
  p.campos = {{"ANO", TipoCampo::Integer, 0},  {"SQL", TipoCampo::String, 256}, {"TOT", TipoCampo::String, 256},
              {"COD", TipoCampo::Integer, 0},  {"DESC1", TipoCampo::String, 50}, {"VANO1", TipoCampo::Float, 0},
              {"DESC2", TipoCampo::String, 50}, {"VANO2", TipoCampo::Float, 0}};
  for (const auto& [v1, d2, v2] : linhas)
    p.linhas.push_back({Valor(2013), Valor(), Valor(), Valor(1), Valor("risco"), Valor(v1), Valor(d2), Valor(v2)});
  return p;
}

TEST_F(PlanejamentoOrcamentoTest, MetasFiscaisNasTresLinhas) {
  Prepara("UPDATE CADCLI SET MEXER = '2013';");
  //                 COD  VCRRA       VCRRB    VCRRC  VCSTA   VCSTB  VCSTC
  SalvaPacoteXml(PastaDados() + "LDOMETAS.XML", Metas({{1, 1, 1, 1, 1, 1, 1},
                                                       {3, 1500000.25, 1600000, 0, 0, 0.29, 2.675},
                                                       {5, 55, 55, 55, 55, 55, 55},
                                                       {6, -10, 0.001, 0, 0, 0, 0},
                                                       {9, 99, 99, 99, 99, 99, 99},
                                                       {1, 1234.5, 2, 3, 4, 5, 6}}));
  Gera([](GeraTxt& g) { g.IPMTFIS(); });
  const std::string zeros = ";0000;0000;0000;0000;0000;0000;0000\r\n";
  // For each year, the revenue column lists codes 1, 3 and 6, and the expense column lists the
  // same codes. Codes 5 and 9 are ignored, and the later code 1 row replaces the earlier one, so
  // 1234.5 gives 123450, not 100. Formatting examples: 0.29 gives "29", 2.675 gives "267", -10
  // gives "-1000", 0.001 and 0 give "000".
  EXPECT_EQ(Csv("MTFIS.CSV"), "2013;123450;;150000025;;-1000;;;400;;000;;000;;" + zeros +
                                  "2014;200;;160000000;;000;;;500;;29;;000;;" + zeros +
                                  "2015;300;;000;;000;;;600;;267;;000;;" + zeros);
  EXPECT_TRUE(EntradasLog(dm_).empty());
  EXPECT_EQ(Imagem("MTFIS.CSV"), ImagemStatus::Sucesso);
  // The progress total counts the six package rows, including the ignored and repeated ones.
  EXPECT_EQ(ui_.Linha("MTFIS.CSV")->progressoTotal, 6);

  // A file without rows still gives the three lines of years.
  SalvaPacoteXml(PastaDados() + "LDOMETAS.XML", Metas({}));
  Gera([](GeraTxt& g) { g.IPMTFIS(); });
  // With no rows, the value fields are empty rather than "000", and the status is `SemRegistros`,
  // not success.
  EXPECT_EQ(Csv("MTFIS.CSV"), "2013;;;;;;;;;;;;;;" + zeros + "2014;;;;;;;;;;;;;;" + zeros + "2015;;;;;;;;;;;;;;" + zeros);
  EXPECT_EQ(Imagem("MTFIS.CSV"), ImagemStatus::SemRegistros);
}

// A target that is no number (the annex typed by hand as text) is written as zero, and
// never silently: the log names the field, the value and the line.
TEST_F(PlanejamentoOrcamentoTest, MetaQueNaoENumeroVaiParaOLog) {
  Prepara("UPDATE CADCLI SET MEXER = '2013';");
  PacoteDados p;
  p.campos = {{"COD", TipoCampo::Integer, 0}};
  for (const char* f : {"VCRRA", "VCRRB", "VCRRC", "VCSTA", "VCSTB", "VCSTC"}) p.campos.push_back({f, TipoCampo::String, 20});
  // "1.234,5x" and "abc" are logged and written as zero. "2" gives 200, and "10,5" is read with a
  // decimal comma as 1050. Blank or NULL values become "000" without any log entry.
  p.linhas = {{Valor(1), Valor("1.234,5x"), Valor("2"), Valor("  "), Valor("10,5"), Valor("abc"), Valor()}};
  SalvaPacoteXml(PastaDados() + "LDOMETAS.XML", p);
  Gera([](GeraTxt& g) { g.IPMTFIS(); });
  const std::string fim = ";0000;0000;0000;0000;0000;0000;0000\r\n";
  // The fields of codes 3 and 6 are empty because the package has only a code 1 row.
  EXPECT_EQ(Csv("MTFIS.CSV"), "2013;000;;;;;;;1050;;;;;;" + fim + "2014;200;;;;;;;000;;;;;;" + fim +
                                  "2015;000;;;;;;;000;;;;;;" + fim);
  const std::string dica =
      "CORRIGIR O VALOR NO CADASTRO DE ORIGEM: O CAMPO DEVE CONTER SOMENTE UM NÚMERO. \rENTIDADE:  PREFEITURA DE TESTE";
  const std::vector<EntradaLog> esperado = {
      {"MTFIS", 1, "VALOR NÃO NUMÉRICO NO CAMPO VCRRA: \"1.234,5x\" GRAVADO COMO ZERO NA LINHA 1 DO ARQUIVO MTFIS.CSV. ", dica},
      {"MTFIS", 1, "VALOR NÃO NUMÉRICO NO CAMPO VCSTB: \"abc\" GRAVADO COMO ZERO NA LINHA 1 DO ARQUIVO MTFIS.CSV. ", dica}};
  EXPECT_EQ(EntradasLog(dm_), esperado);
}

TEST_F(PlanejamentoOrcamentoTest, RiscosFiscaisDezEOnzePorRisco) {
  Prepara();
  // "Medida; de " is 11 characters, plus 59 gives 70. The CSV keeps the first 50 (11 + 39) and
  // turns the semicolon into a comma.
  const std::string longa = "Medida; de " + std::string(59, 'M');  // 70 characters
  SalvaPacoteXml(PastaDados() + "LDORISCO.XML",
                 Riscos({{1000, "Reserva", 1000}, {12.5, longa, 0}, {0, "Corte\r\nde gastos", -3}}));
  // The risks are generated with entity field "2", while `Gera` still sets `empresa` to 1.
  g_->edEmpresa = "2";
  Gera([](GeraTxt& g) { g.IPRFIS(); });
  // Each risk gives a record 10 with its sequence, "02", year 2012, the fixed "10" and the first
  // value times 100, then a record 11 with the second description and value. The -3 is written as
  // 300 without its sign, and the CR LF in "Corte\r\nde gastos" is removed.
  EXPECT_EQ(Csv("RFIS.CSV"), "10;1;02;2012;10;100000\r\n11;1;1;Reserva;100000\r\n"
                             "10;2;02;2012;10;1250\r\n11;2;2;Medida, de " + std::string(39, 'M') + ";000\r\n"
                             "10;3;02;2012;10;000\r\n11;3;3;Cortede gastos;300\r\n");
  EXPECT_TRUE(EntradasLog(dm_).empty());

  SalvaPacoteXml(PastaDados() + "LDORISCO.XML", Riscos({}));
  Gera([](GeraTxt& g) { g.IPRFIS(); });
  EXPECT_EQ(Csv("RFIS.CSV"), "");
  EXPECT_EQ(Imagem("RFIS.CSV"), ImagemStatus::SemRegistros);
  const auto log = EntradasLog(dm_);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0], (EntradaLog{"RFIS", 1, "NÃO ENCONTRADO INFORMAÇÕES REFERENTE AOS RISCOS FISCAIS. ",
                                std::string("INFORMAR EM: MÓDULO PPA - PROGRAMAS LDO - DIGITAÇÃO ANEXOS - RISCOS ") +
                                    kDicaCliente}));
}

TEST_F(PlanejamentoOrcamentoTest, ArquivoDaLdoAusenteOuDanificado) {
  Prepara();
  // The targets file is simply absent, while the risks file exists but is not a data package.
  GravaArquivo(PastaDados() + "LDORISCO.XML", "isto não é um pacote");
  Gera([](GeraTxt& g) {
    g.IPMTFIS();
    g.IPRFIS();
  });
  // A generator whose annex cannot be read adds no status row and writes no CSV at all.
  EXPECT_TRUE(ui_.linhas.empty());  // no file, no status row
  EXPECT_FALSE(fs::exists(banco_->saida + "MTFIS.CSV"));
  EXPECT_FALSE(fs::exists(banco_->saida + "RFIS.CSV"));
  // The first box, for the missing targets, has a title and an information icon. The second box,
  // for the unreadable risks, names the file.
  ASSERT_EQ(ui_.mensagens.size(), 2u);
  EXPECT_EQ(ui_.mensagens[0].texto, "Entre no Módulo PPA e informe os dados em Programas LDO / Digitação dos anexos.");
  EXPECT_EQ(ui_.mensagens[0].titulo, "Atenção");
  EXPECT_EQ(ui_.mensagens[0].icone, Icone::Informacao);
  EXPECT_NE(ui_.mensagens[1].texto.find("LDORISCO.XML"), std::string::npos);
  const auto log = EntradasLog(dm_);
  ASSERT_EQ(log.size(), 2u);
  EXPECT_EQ(log[0], (EntradaLog{"MTFIS", 1, "ARQUIVO DAS METAS FISCAIS (LDOMETAS.XML) NÃO ENCONTRADO. ",
                                std::string("INFORMAR EM: MÓDULO PPA - PROGRAMAS LDO - DIGITAÇÃO ANEXOS - METAS ") +
                                    kDicaCliente}));
  EXPECT_EQ(log[1].arquivo, "RFIS");
  EXPECT_EQ(log[1].descricao.rfind("ARQUIVO DOS RISCOS FISCAIS (LDORISCO.XML) INVÁLIDO: ", 0), 0u) << log[1].descricao;

  // Missing risks file: the plain message box of its own.
  fs::remove(PastaDados() + "LDORISCO.XML");
  ui_.mensagens.clear();
  Gera([](GeraTxt& g) { g.IPRFIS(); });
  ASSERT_EQ(ui_.mensagens.size(), 1u);
  // The missing risks file has a box of its own, with this exact wording and an empty title,
  // unlike the targets box above.
  EXPECT_EQ(ui_.mensagens[0].texto, "Entre no Módulo PPA e informe os dados em Programas LDO / Digitaçaõ dos anexos.");
  EXPECT_EQ(ui_.mensagens[0].titulo, "");
  EXPECT_EQ(EntradasLog(dm_).at(0).descricao, "ARQUIVO DOS RISCOS FISCAIS (LDORISCO.XML) NÃO ENCONTRADO. ");
}

TEST_F(PlanejamentoOrcamentoTest, MetasDeArrecadacaoSomamAPrevisaoUmaVez) {
  // Three `RECORC` rows share code 'A' across entities 1 and 2, so a join on the code would repeat
  // any forecast of 'A' three times.
  Prepara(
      "INSERT INTO RECORC (CODRE, FICHA, EMPRESA, TOTOR) VALUES ('A', 1, 1, 10);\n"
      "INSERT INTO RECORC (CODRE, FICHA, EMPRESA, TOTOR) VALUES ('A', 2, 1, 10);\n"
      "INSERT INTO RECORC (CODRE, FICHA, EMPRESA, TOTOR) VALUES ('A', 3, 2, 10);\n");
  Gera([](GeraTxt& g) { g.IPMTBIARREC(); });
  // With no `PREREC` rows, each of the six bimester values is written as "000".
  EXPECT_EQ(Csv("MTBIARREC.CSV"), "000;000;000;000;000;000\r\n");
  banco_->Executa(
      "INSERT INTO PREREC (CODRE, EMPRESA, VJANEIRO, VFEVEREIRO, VMARCO, VABRIL, VMAIO, VJUNHO, VJULHO, VAGOSTO, "
      "VSETEMBRO, VOUTUBRO, VNOVEMBRO, VDEZEMBRO) VALUES ('A', 1, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12.5);\n"
      "INSERT INTO PREREC (CODRE, EMPRESA, VJANEIRO, VFEVEREIRO, VMARCO, VABRIL, VMAIO, VJUNHO, VJULHO, VAGOSTO, "
      "VSETEMBRO, VOUTUBRO, VNOVEMBRO, VDEZEMBRO) VALUES ('B', 2, 100, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0);\n");
  Gera([](GeraTxt& g) { g.IPMTBIARREC(); });
  // Each value is a bimester sum times 100: 1 + 2 = 3 from 'A' plus 100 from 'B' (entity 2) gives
  // 10300, and 11 + 12.5 gives 2350. The months of 'A' count once despite its three `RECORC` rows.
  EXPECT_EQ(Csv("MTBIARREC.CSV"), "10300;700;1100;1500;1900;2350\r\n");
  EXPECT_EQ(Imagem("MTBIARREC.CSV"), ImagemStatus::Sucesso);
}

// ---------------------------------------------------------------- whole runs

TEST_F(PlanejamentoOrcamentoTest, ExecucaoCompletaSegueAposFalhasDeUmArquivo) {
  // Expenses fail (fichas 5 and 6 have no element), revenues succeed, and no LDO annex files
  // exist, so three generators fail in three different ways.
  Prepara(std::string(kDespesas) + kDespesasSemElemento + kReceitas);
  TabelaReceitas("MG_Receita.xml");
  g_->rzradio_doc = 0;
  // The run still ends as completed, and the zip is named from municipality 1338 and the year
  // 2012.
  ASSERT_EQ(g_->BtnOkClick(), ResultadoExecucao::Concluida);
  const std::string zip = banco_->saida + "IP_01338_2012.ZIP";
  ASSERT_TRUE(fs::exists(zip));
  std::vector<std::string> nomes;
  for (const auto& e : LeEntradasZip(zip)) nomes.push_back(e.nome);
  // Of the 13 planning files counted in `geralTotal`, the two LDO files are neither zipped nor
  // shown. The failed `DSP.CSV` is zipped empty.
  EXPECT_EQ(nomes.size(), 11u);  // no MTFIS.CSV, no RFIS.CSV
  EXPECT_EQ(LeEntradaZip(zip, "DSP.CSV"), "");
  EXPECT_EQ(LeEntradaZip(zip, "REC.CSV").substr(0, 13), "10;1;02; ;111");
  ASSERT_EQ(ui_.linhas.size(), 11u);
  EXPECT_EQ(ui_.Linha("DSP.CSV")->status.imagem, ImagemStatus::ComErros);
  EXPECT_EQ(ui_.Linha("DSP.CSV")->descricao, "DESPESAS DO ORÇAMENTO");
  EXPECT_EQ(ui_.Linha("REC.CSV")->status.imagem, ImagemStatus::Sucesso);
  EXPECT_EQ(ui_.Linha("REC.CSV")->descricao, "RECEITA ORÇAMENTÁRIA DOS ORGÃOS");
  EXPECT_EQ(ui_.Linha("MTBIARREC.CSV")->descricao, "METAS DE ARRECADAÇÃO DE RECEITA");
  EXPECT_EQ(ui_.Linha("MTFIS.CSV"), nullptr);
  EXPECT_EQ(Linhas("select distinct cod_relacionamento_tce from desorc"), (std::vector<std::string>{"42"}));
  int dsp = 0, mtfis = 0, rfis = 0;
  for (const auto& e : EntradasLog(dm_)) {
    dsp += e.arquivo == "DSP";
    mtfis += e.arquivo == "MTFIS";
    rfis += e.arquivo == "RFIS";
  }
  EXPECT_EQ(dsp, 2);
  EXPECT_EQ(mtfis, 1);
  EXPECT_EQ(rfis, 1);
  EXPECT_EQ(ui_.mensagens.back().texto,
            "Fim da Geração dos Arquivos, mas com falta de informações. Verificar em LOG de ERROS");
  // The 11 files that were generated out of the 13 expected, matching the 11 status rows and zip
  // entries.
  EXPECT_EQ(ui_.geralFeito, 11);
  EXPECT_EQ(ui_.geralTotal, 13);
}

// The demo database has what every planning file and every inclusion file needs.
TEST(PlanejamentoDemoTest, DemoGeraTodosOsArquivosComRegistros) {
  const std::string pasta = PastaTemporaria("gerador-demo-plan");
  const std::string ini = ConstroiDemo(pasta);
  Configuracao::DefineArquivo(ini);
  {
    TDM dm;
    dm.Conecta();
    struct Caso {
      int tipo;
      const char* zip;
      size_t arquivos;
    };
    // Document type 0 is the full planning set of 13 files and type 2 the inclusion set of 3, each
    // written to its own output folder. The demo data is expected to fill every file with rows and
    // to log nothing.
    for (const Caso& c : {Caso{0, "IP_01342_2012.ZIP", 13}, Caso{2, "AIP_01342_2012.ZIP", 3}}) {
      const std::string saida = pasta + "saida" + std::to_string(c.tipo) + "/";
      fs::create_directories(saida);
      Gravador ui;
      GeraTxt g(dm, ui);
      g.ComboBox_mun = ListaMunicipios()[IndiceMunicipio(kMunicipioDemo)];
      g.edEmpresa = "1";
      g.rzradio_doc = c.tipo;
      g.RzRadioGroup_lrf = 0;
      g.combobox_mes = "03 - Março";
      g.edpasta = saida;
      ASSERT_EQ(g.BtnOkClick(), ResultadoExecucao::Concluida) << c.tipo;
      ASSERT_EQ(ui.linhas.size(), c.arquivos) << c.tipo;
      for (const auto& l : ui.linhas) {
        EXPECT_EQ(l.status.imagem, ImagemStatus::Sucesso) << l.arquivo;
        EXPECT_FALSE(LeEntradaZip(saida + c.zip, l.arquivo).empty()) << l.arquivo;
      }
      // On failure the message shows the first log description. It is empty when the log is empty.
      EXPECT_TRUE(EntradasLog(dm).empty()) << (EntradasLog(dm).empty() ? "" : EntradasLog(dm)[0].descricao);
    }
  }
  // The configuration file is cleared only after the block has ended the `TDM`'s lifetime, and
  // then the whole demo folder is removed.
  Configuracao::DefineArquivo("");
  fs::remove_all(pasta);
}

}  // namespace
}  // namespace gerador::teste
