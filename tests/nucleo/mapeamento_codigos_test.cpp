// Revenue codes and expense elements mapped to the court's codes, the court's tables read
// as XML data packets from the folder "TD", and the import of the court's classification.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/regras/mapeamento_codigos.h"
#include "data/conexao.h"
#include "data/configuracao.h"
#include "data/pacote_xml.h"
#include "db/banco.h"
#include "db/demo.h"
#include "tests/fixture.h"

namespace gerador::teste {
namespace {

namespace fs = std::filesystem;

// Seed data for every test here. The trigger makes the database refuse any update of a RECDIS row
// that sets COD_TCE to '999'. Allocations 501 and 502 are budgetary ('N') and 503 is
// extra-budgetary. Of TABCATEC's rows, 3.3.90.30.01 has no court code and element 11 has neither
// court code nor dotted CATEC. DESDIS uses only breakdown 01 of element 30.
const char* const kDados = R"SQL(
CREATE EXCEPTION E_RECUSADO 'valor recusado pelo banco';
SET TERM ^ ;
CREATE TRIGGER RECDIS_RECUSA FOR RECDIS BEFORE UPDATE AS
BEGIN
  IF (NEW.COD_TCE = '999') THEN EXCEPTION E_RECUSADO;
END^
SET TERM ; ^
INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112020000', 'IPTU');
INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1325010000', 'RENDIMENTOS');
INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, COD_TCE, EXTRA) VALUES (501, '1325010000', 1, NULL, 'N');
INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, COD_TCE, EXTRA) VALUES (502, '1112020000', 1, '11120431', 'N');
INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, COD_TCE, EXTRA) VALUES (503, '1112020000', 2, NULL, 'S');
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME, COD_TCE, CATEC) VALUES ('3', '3', '90', '30', '01', 'COMBUSTÍVEIS', NULL, '3.3.90.30.01');
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME, COD_TCE, CATEC) VALUES ('3', '3', '90', '30', '02', 'GÊNEROS', '33903002', '3.3.90.30.02');
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME) VALUES ('3', '1', '90', '11', '01', 'VENCIMENTOS');
INSERT INTO DESDIS (FICHA, EMPRESA, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, DOTAC) VALUES (10, 1, '3', '3', '90', '30', '01', 100);
INSERT INTO DESDIS (FICHA, EMPRESA, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, DOTAC) VALUES (11, 1, '3', '3', '90', '30', '01', 100);
)SQL";

// Builds an in-memory data packet in which every field is a string of the given width. Each row's
// values are wrapped in Valor in the order given, so each inner vector must follow the order of
// campos.
PacoteDados Tabela(const std::vector<std::pair<std::string, int>>& campos, const std::vector<std::vector<std::string>>& linhas) {
  PacoteDados p;
  for (const auto& [n, t] : campos) p.campos.push_back({n, TipoCampo::String, t});
  for (const auto& l : linhas) {
    Linha r;
    for (const auto& v : l) r.push_back(Valor(v));
    p.linhas.push_back(r);
  }
  return p;
}

// The three-column layout shared by the court's code tables, revenue and classification: code,
// description, and the analytic or synthetic type.
PacoteDados TabelaCodigos(const std::vector<std::vector<std::string>>& linhas) {
  return Tabela({{"CODIGO", 20}, {"DESCRICAO", 240}, {"TIPO", 15}}, linhas);
}

// Each test gets a freshly seeded database, the open connection con_ that the rules under test
// use, and the folder td_ where the court's tables are written before they are loaded.
class MapeamentoCodigos : public ::testing::Test {
 protected:
  MapeamentoCodigos() : banco_(kDados) {
    con_.Abre(ParametrosLocais(banco_.banco));
    td_ = Diretorio("TD");
    fs::create_directories(td_);
  }

  // Reads through a new connection rather than con_, so it reports what the database holds, not
  // what con_ still has pending. It returns "" both for no rows and for a NULL first column, so an
  // emptied code reads the same as a missing one.
  std::string Le(const std::string& sql) const {
    Conexao c;
    c.Abre(ParametrosLocais(banco_.banco));
    auto r = c.Consulta(sql);
    if (r.linhas.empty() || r.linhas[0][0].Nulo()) return "";
    return ValorComoTexto(r.linhas[0][0], r.campos[0].tipo);
  }

  // The revenue table, its name spelled otherwise than the program asks for it.
  void GravaReceitas() {
    SalvaPacoteXml(td_ + "mg_receita.XML", TabelaCodigos({{"1.1.1.2", "IMPOSTOS", "Analítica"},
                                                          {"1.1", "TRIBUTÁRIA", "Sintética"},
                                                          {"1.1.1.2.04.31", "IPTU", "Analítica"},
                                                          {"1.3.2.5", "D'ÁGUA 100%", "Analítica"},
                                                          {"2.1", "OPERAÇÕES", "Analítica"}}));
  }

  // The court's classification: five files.
  void GravaClassificacao(const std::vector<std::vector<std::string>>& catec) {
    // File names use mixed case on purpose, as the import must find each one regardless. Element
    // 39 and group 1 are new to the suite's part tables, while category 4 appears in the
    // classification but in no part file.
    SalvaPacoteXml(td_ + "MG_catec.xml", TabelaCodigos(catec));
    SalvaPacoteXml(td_ + "MG_TabCategoria.xml", Tabela({{"CATEGORIA", 1}, {"NOME", 60}}, {{"3", "DESPESAS CORRENTES"}}));
    SalvaPacoteXml(td_ + "mg_tabgrupo.xml", Tabela({{"GRUPO", 1}, {"NOME", 60}}, {{"1", "PESSOAL"}, {"3", "OUTRAS"}}));
    SalvaPacoteXml(td_ + "MG_TABELEMENTO.XML",
                   Tabela({{"ELEMENTO", 2}, {"NOME", 60}}, {{"11", "VENCIMENTOS"}, {"30", "MATERIAL"}, {"39", "SERVIÇOS"}}));
    SalvaPacoteXml(td_ + "MG_TabModalidade.xml", Tabela({{"MODALIDADE", 2}, {"NOME", 60}}, {{"90", "DIRETA"}}));
  }

  BancoTeste banco_;
  Conexao con_;
  std::string td_;
};

// Walks from First to Eof, so it moves the cursor and returns the codes in the dataset's current
// order and under its current filter.
std::vector<std::string> Codigos(Dataset& ds) {
  std::vector<std::string> out;
  for (ds.First(); !ds.Eof(); ds.Next()) out.push_back(ds.FieldByName("CODIGO").AsString());
  return out;
}

// ------------------------------------------------------------------ search

TEST_F(MapeamentoCodigos, PesquisaPorPrefixoSemLerOTextoComoPadrao) {
  GravaReceitas();
  PesquisaTce p;
  p.Carrega("MG_Receita.xml");
  // Loading "MG_Receita.xml" finds the file written as "mg_receita.XML", and the rows come back
  // sorted by code.
  EXPECT_EQ(Codigos(p.Cds), (std::vector<std::string>{"1.1", "1.1.1.2", "1.1.1.2.04.31", "1.3.2.5", "2.1"}));
  // "1_1" and "%" on CODIGO match nothing, so neither character acts as a wildcard. On
  // ESPECIFICACAO, "%" matches only the description that contains a literal percent sign. "1.11"
  // is read as the digits 111, a prefix of 1112. Blank text lists everything.
  struct Caso {
    const char* coluna;
    const char* texto;
    std::vector<std::string> codigos;
  } casos[] = {
      {"CODIGO", "1.1", {"1.1", "1.1.1.2", "1.1.1.2.04.31"}},
      {"CODIGO", "1_1", {}},
      {"CODIGO", "%", {}},
      {"ESPECIFICACAO", "D'ÁGUA", {"1.3.2.5"}},
      {"ESPECIFICACAO", "D'ÁGUA 100%", {"1.3.2.5"}},
      {"ESPECIFICACAO", "IMP", {"1.1.1.2"}},
      // The description is searched anywhere, without regard to case or accents; the code
      // keeps its prefix.
      {"ESPECIFICACAO", "impostos", {"1.1.1.2"}},
      {"ESPECIFICACAO", "agua 100", {"1.3.2.5"}},
      {"ESPECIFICACAO", "Operações", {"2.1"}},
      {"ESPECIFICACAO", "TRIBUTARIA", {"1.1"}},
      {"ESPECIFICACAO", "ostos", {"1.1.1.2"}},
      {"ESPECIFICACAO", "%", {"1.3.2.5"}},
      {"ESPECIFICACAO", "_", {}},
      {"CODIGO", "1.2", {}},
      // A code is compared digits with digits, its dots typed or not.
      {"CODIGO", "1112", {"1.1.1.2", "1.1.1.2.04.31"}},
      {"CODIGO", "11120431", {"1.1.1.2.04.31"}},
      {"CODIGO", "1.11", {"1.1.1.2", "1.1.1.2.04.31"}},
      {"CODIGO", "  ", {"1.1", "1.1.1.2", "1.1.1.2.04.31", "1.3.2.5", "2.1"}},
  };
  // Each Filtra replaces the previous filter rather than narrowing it: cases that match something
  // follow cases that matched nothing.
  for (const auto& c : casos) {
    p.Filtra(c.coluna, c.texto);
    EXPECT_EQ(Codigos(p.Cds), c.codigos) << c.coluna << " " << c.texto;
  }
}

// Nothing is written to TD in this test, so the loader's own ErroPacote reaches the caller.
TEST_F(MapeamentoCodigos, TabelaAusenteFalhaComOErroDoLeitor) {
  PesquisaTce p;
  EXPECT_THROW(p.Carrega("MG_Receita.xml"), ErroPacote);
}

// ------------------------------------------------------------------ revenue codes

TEST_F(MapeamentoCodigos, ReceitasTransferidasApagadasEGravadas) {
  GravaReceitas();
  RegrasConfigRec r(con_);
  // FormShow lists only the budgetary allocations, so 503 ('S') is left out. Ordered by revenue
  // code, 1112020000 puts 502 ahead of 501.
  r.FormShow();
  // Only the budgetary allocations, by revenue code; the name looked up.
  ASSERT_EQ(r.CdsConfigRec.RecordCount(), 2);
  r.CdsConfigRec.First();
  EXPECT_EQ(r.CdsConfigRec.FieldByName("FICHA").AsString(), "502");
  EXPECT_EQ(r.nomre(), "IPTU");

  PesquisaTce p;
  p.Carrega("MG_Receita.xml");
  // A synthetic account is refused and changes nothing.
  ASSERT_TRUE(p.Cds.Locate("CODIGO", {Valor("1.1")}));
  // Transfere copies the located search row's code into the current allocation. It returns a
  // warning only when it refuses.
  auto aviso = r.Transfere(p);
  ASSERT_TRUE(aviso.has_value());
  EXPECT_EQ(aviso->texto, "A Conta de Receita Sintética é uma conta sintética e não pode ser utilizada.");
  EXPECT_EQ(aviso->titulo, "ATENÇÃO");
  EXPECT_EQ(r.CdsConfigRec.ChangeCount(), 0);

  // 502 already had a code: replaced. 501 gets one.
  ASSERT_TRUE(p.Cds.Locate("CODIGO", {Valor("1.1.1.2")}));
  EXPECT_FALSE(r.Transfere(p).has_value());
  EXPECT_EQ(r.CdsConfigRec.FieldByName("COD_TCE").AsString(), "1112");
  r.CdsConfigRec.Next();
  ASSERT_TRUE(p.Cds.Locate("CODIGO", {Valor("1.3.2.5")}));
  r.Transfere(p);
  // An empty search result transfers nothing.
  p.Filtra("CODIGO", "9");
  r.CdsConfigRec.First();
  EXPECT_FALSE(r.Transfere(p).has_value());
  EXPECT_EQ(r.CdsConfigRec.FieldByName("COD_TCE").AsString(), "1112");

  // Confirming writes both pending rows and leaves nothing pending.
  ResultadoGravacao g = r.BtnConfirmaClick();
  EXPECT_TRUE(g.confirmada);
  EXPECT_EQ(Le("SELECT COD_TCE FROM RECDIS WHERE FICHA = 502"), "1112");
  EXPECT_EQ(Le("SELECT COD_TCE FROM RECDIS WHERE FICHA = 501"), "1325");
  EXPECT_EQ(r.CdsConfigRec.ChangeCount(), 0);

  // Delete empties a code; on a row without one it changes nothing.
  r.CdsConfigRec.First();
  // The second call finds 502's code already empty, returns false and adds no change, so one
  // change is pending.
  EXPECT_TRUE(r.ApagaCodigo());
  EXPECT_FALSE(r.ApagaCodigo());
  EXPECT_EQ(r.CdsConfigRec.ChangeCount(), 1);
  EXPECT_TRUE(r.BtnConfirmaClick().confirmada);
  EXPECT_EQ(Le("SELECT COD_TCE FROM RECDIS WHERE FICHA = 502"), "");
}

// No court table is needed here, since the codes are typed directly into the dataset.
TEST_F(MapeamentoCodigos, ReceitaRecusadaDesfazESegueParaOProximoConfirmar) {
  RegrasConfigRec r(con_);
  r.FormShow();
  r.CdsConfigRec.First();
  r.CdsConfigRec.Edit();
  r.CdsConfigRec.FieldByName("COD_TCE").SetAsString("1112");
  r.CdsConfigRec.Post();
  r.CdsConfigRec.Next();
  r.CdsConfigRec.Edit();
  // '999' on 501 is the value the seeded trigger refuses.
  r.CdsConfigRec.FieldByName("COD_TCE").SetAsString("999");
  r.CdsConfigRec.Post();
  // Someone else changed 502 since it was read: its row no longer matches either.
  banco_.Executa("UPDATE RECDIS SET CODRE = '1112020000' WHERE FICHA = 502;");

  // The refusal of 501 undoes the whole batch. The transaction is closed, both edits stay pending,
  // and 502 still holds its seeded code in the database.
  ResultadoGravacao g = r.BtnConfirmaClick();
  EXPECT_FALSE(g.confirmada);
  EXPECT_EQ(g.recusas.size(), 1u);   // 501 refused by the database
  EXPECT_FALSE(con_.EmTransacao());
  EXPECT_EQ(r.CdsConfigRec.ChangeCount(), 2);
  EXPECT_EQ(Le("SELECT COD_TCE FROM RECDIS WHERE FICHA = 502"), "11120431");

  r.CdsConfigRec.Locate("FICHA", {Valor(501)});
  r.CdsConfigRec.Edit();
  r.CdsConfigRec.FieldByName("COD_TCE").SetAsString("1325");
  r.CdsConfigRec.Post();
  // After 501 is corrected, the next confirm writes both pending rows, including 502's edit kept
  // from the failed attempt.
  g = r.BtnConfirmaClick();
  EXPECT_TRUE(g.confirmada);
  EXPECT_EQ(Le("SELECT COD_TCE FROM RECDIS WHERE FICHA = 501"), "1325");
  EXPECT_EQ(Le("SELECT COD_TCE FROM RECDIS WHERE FICHA = 502"), "1112");
}

// ------------------------------------------------------------------ expense elements

TEST_F(MapeamentoCodigos, ElementosUsadosPelasFichasTransferidosEGravados) {
  // Written in upper case while loaded below as "MG_catec.xml", so the lookup ignores case here as
  // well.
  SalvaPacoteXml(td_ + "MG_CATEC.XML", TabelaCodigos({{"3.3.90.30", "MATERIAL", "Sintética"},
                                                      {"3.3.90.30.01", "COMBUSTÍVEIS", "Analítica"}}));
  RegrasCatec r(con_);
  r.FormShow();
  // Both breakdowns of element 30 are listed, though only 01 is used; element 11 is not.
  std::vector<std::string> catec;
  for (r.CdsConfigCatec.First(); !r.CdsConfigCatec.Eof(); r.CdsConfigCatec.Next())
    catec.push_back(r.CdsConfigCatec.FieldByName("CATEC").AsString());
  std::sort(catec.begin(), catec.end());
  // Sorted before comparing because the listing order is not what is checked. Breakdown 02 is
  // listed because it shares element 30 with the used 01.
  EXPECT_EQ(catec, (std::vector<std::string>{"3.3.90.30.01", "3.3.90.30.02"}));

  PesquisaTce p;
  p.Carrega("MG_catec.xml");
  ASSERT_TRUE(r.CdsConfigCatec.Locate("CATEC", {Valor("3.3.90.30.01")}));
  EXPECT_FALSE(r.ApagaCodigo());   // unmapped: nothing pending
  EXPECT_EQ(r.CdsConfigCatec.ChangeCount(), 0);
  ASSERT_TRUE(p.Cds.Locate("CODIGO", {Valor("3.3.90.30.01")}));
  r.Transfere(p);
  ASSERT_TRUE(r.CdsConfigCatec.Locate("CATEC", {Valor("3.3.90.30.02")}));
  ASSERT_TRUE(p.Cds.Locate("CODIGO", {Valor("3.3.90.30")}));
  r.Transfere(p);   // synthetic elements go as well
  ResultadoGravacao g = r.BtnConfirmaClick();
  EXPECT_TRUE(g.confirmada);
  EXPECT_EQ(Le("SELECT COD_TCE FROM TABCATEC WHERE CATEC = '3.3.90.30.01'"), "33903001");
  EXPECT_EQ(Le("SELECT COD_TCE FROM TABCATEC WHERE CATEC = '3.3.90.30.02'"), "339030");
  // The transfer sets only the code, so the suite's name stays as seeded.
  EXPECT_EQ(Le("SELECT NOME FROM TABCATEC WHERE CATEC = '3.3.90.30.01'"), "COMBUSTÍVEIS");
}

// ------------------------------------------------------------------ import

TEST_F(MapeamentoCodigos, ImportacaoAcrescentaEDepoisSoAtualiza) {
  GravaClassificacao({{"3.3.90.30.01", "COMBUSTÍVEIS E LUBRIFICANTES", "Analítica"},
                      {"3.3.90.39.05", "SERVIÇOS TÉCNICOS", "Analítica"},
                      {"3.1.90.11.01", "VENCIMENTOS E SALÁRIOS", "Analítica"},
                      {"4.4.90.52.00", "EQUIPAMENTOS", "Sintética"}});
  RegrasCatecImporta r(con_);
  // ABRIR_XML loads the court's files and must come before Existe and Importa. Existe looks up the
  // suite's dotted CATEC, which 3.3.90.39.05 does not yet have.
  r.ABRIR_XML();
  EXPECT_TRUE(r.Existe("3.3.90.30.01"));
  EXPECT_FALSE(r.Existe("3.3.90.39.05"));

  std::vector<std::pair<int, int>> progresso;
  // The callback receives (done, total) for the four rows. The fifth call reports (4, 4), and the
  // last one goes back to (0, 4).
  ResultadoGravacao g = r.Importa([&](int feito, int total) { progresso.emplace_back(feito, total); });
  ASSERT_TRUE(g.confirmada) << g.erro;
  EXPECT_EQ(progresso.front(), std::make_pair(0, 4));
  EXPECT_EQ(progresso[4], std::make_pair(4, 4));
  EXPECT_EQ(progresso.back(), std::make_pair(0, 4));
  // Parts the suite lacked and the files have; category 4 is in neither.
  EXPECT_EQ(Le("SELECT LIST(CATEGORIA || '=' || NOME, ',') FROM (SELECT * FROM TABCATEGORIA ORDER BY 1)"),
            "3=DESPESAS CORRENTES");
  EXPECT_EQ(Le("SELECT LIST(GRUPO, ',') FROM (SELECT * FROM TABGRUPO ORDER BY 1)"), "1,3");
  EXPECT_EQ(Le("SELECT LIST(ELEMENTO, ',') FROM (SELECT * FROM TABELEMENTO ORDER BY 1)"), "11,30,39");
  EXPECT_EQ(Le("SELECT LIST(MODALIDADE, ',') FROM (SELECT * FROM TABMODALIDADE ORDER BY 1)"), "90");
  // Existing classifications updated, new ones added with their dotted code.
  EXPECT_EQ(Le("SELECT NOME || '|' || COD_TCE FROM TABCATEC WHERE CATEC = '3.3.90.30.01'"),
            "COMBUSTÍVEIS E LUBRIFICANTES|33903001");
  // The new row is split from its digits: 4.4.90.52.00 gives category 4, group 4, modality 90,
  // element 52 and breakdown 00. Its COD_TCE is "44905200", and CATEC keeps the dotted form.
  EXPECT_EQ(Le("SELECT CATEGORIA || GRUPO || MODALIDADE || ELEMENTO || DESDOBRO || '|' || COD_TCE || '|' || CATEC "
               "FROM TABCATEC WHERE NOME = 'EQUIPAMENTOS'"),
            "44905200|44905200|4.4.90.52.00");
  // Three seeded rows plus two added ones (39.05 and 52.00) make five. 11.01 matched the seeded
  // row of element 11 instead of being added.
  EXPECT_EQ(Le("SELECT COUNT(*) FROM TABCATEC"), "5");
  // The suite's own row without a dotted code is completed, not added again.
  EXPECT_EQ(Le("SELECT CATEC || '|' || COD_TCE FROM TABCATEC WHERE NOME = 'VENCIMENTOS E SALÁRIOS'"),
            "3.1.90.11.01|31901101");
  for (const char* c : {"3.3.90.30.01", "3.3.90.39.05", "3.1.90.11.01", "4.4.90.52.00"}) EXPECT_TRUE(r.Existe(c)) << c;

  // Again: everything is found by its dotted code, nothing is added, nothing fails.
  g = r.Importa();
  EXPECT_TRUE(g.confirmada) << g.erro;
  EXPECT_TRUE(g.recusas.empty());
  EXPECT_EQ(Le("SELECT COUNT(*) FROM TABCATEC"), "5");
  EXPECT_EQ(Le("SELECT COUNT(*) FROM TABELEMENTO"), "3");
}

// Before the import replaces codes the suite has (mapped by hand or by an earlier import) the
// caller is asked with the counts; declined, nothing is saved and nothing stays pending.
TEST_F(MapeamentoCodigos, ImportacaoPerguntaAntesDeAlterarEConta) {
  GravaClassificacao({{"3.3.90.30.01", "COMBUSTÍVEIS", "Analítica"},        // code filled in: changed
                      {"3.3.90.30.02", "GÊNEROS ALIMENTÍCIOS", "Analítica"},  // new name: changed
                      {"3.3.90.39.05", "SERVIÇOS TÉCNICOS", "Analítica"}});   // added
  RegrasCatecImporta r(con_);
  r.ABRIR_XML();
  std::vector<ContagemImportacao> perguntas;
  // The empty first argument gives no progress callback. The second is asked once with the counts
  // and, by returning false, declines.
  ResultadoGravacao g = r.Importa({}, [&](const ContagemImportacao& c) {
    perguntas.push_back(c);
    return false;
  });
  ASSERT_EQ(perguntas.size(), 1u);
  EXPECT_EQ(perguntas[0].incluidas, 1);
  EXPECT_EQ(perguntas[0].alteradas, 2);
  EXPECT_FALSE(g.confirmada);
  EXPECT_TRUE(g.recusas.empty());
  EXPECT_TRUE(g.erro.empty());
  EXPECT_FALSE(con_.EmTransacao());
  // Declining leaves no pending change in CdsCat and no row written: still three rows, and 30.02
  // keeps its old name.
  EXPECT_EQ(r.CdsCat.ChangeCount(), 0);
  EXPECT_EQ(Le("SELECT COUNT(*) FROM TABCATEC"), "3");
  EXPECT_EQ(Le("SELECT NOME || '|' || COD_TCE FROM TABCATEC WHERE CATEC = '3.3.90.30.02'"), "GÊNEROS|33903002");

  g = r.Importa({}, [&](const ContagemImportacao& c) {
    perguntas.push_back(c);
    return true;
  });
  EXPECT_TRUE(g.confirmada) << g.erro;
  EXPECT_EQ(perguntas.size(), 2u);
  // contagem holds the counts of the latest run: one added and two changed.
  EXPECT_EQ(r.contagem.incluidas, 1);
  EXPECT_EQ(r.contagem.alteradas, 2);
  EXPECT_EQ(Le("SELECT NOME || '|' || COD_TCE FROM TABCATEC WHERE CATEC = '3.3.90.30.02'"),
            "GÊNEROS ALIMENTÍCIOS|33903002");
  EXPECT_EQ(Le("SELECT COUNT(*) FROM TABCATEC"), "4");

  // Nothing to replace: no question.
  g = r.Importa({}, [&](const ContagemImportacao& c) {
    perguntas.push_back(c);
    return false;
  });
  EXPECT_TRUE(g.confirmada) << g.erro;
  EXPECT_EQ(perguntas.size(), 2u);
  EXPECT_EQ(r.contagem.incluidas, 0);
  EXPECT_EQ(r.contagem.alteradas, 0);
}

TEST_F(MapeamentoCodigos, ImportacaoComCodigoCurtoNaoGravaNada) {
  GravaClassificacao({{"3.3.90.39.05", "SERVIÇOS TÉCNICOS", "Analítica"}, {"3.3.90.39", "SERVIÇOS", "Sintética"}});
  RegrasCatecImporta r(con_);
  r.ABRIR_XML();
  EXPECT_THROW(r.Importa(), ErroDataset);
  EXPECT_FALSE(con_.EmTransacao());
  EXPECT_EQ(Le("SELECT COUNT(*) FROM TABCATEC"), "3");
  // Nothing persists after the throw, not even the elements that would have been added:
  // TABELEMENTO is as empty as seeded.
  EXPECT_EQ(Le("SELECT COUNT(*) FROM TABELEMENTO"), "0");
}

// A court's table saved in UTF-8 but declared Windows-1252: the import stops naming the
// file, and nothing reaches the database (no garbled names, no "?").
TEST_F(MapeamentoCodigos, ImportacaoRecusaPacoteForaDaCodificacaoDeclarada) {
  // A valid file is written first so that ABRIR_XML succeeds. It is then overwritten, so the error
  // comes from Importa reading the file again.
  GravaClassificacao({{"3.3.90.39.05", "SERVIÇOS TÉCNICOS", "Analítica"}});
  RegrasCatecImporta r(con_);
  r.ABRIR_XML();
  // Resolves the path the import reads, which the error message must contain.
  const std::string arquivo = ArquivoTabelaTce("MG_Catec.xml");
  GravaArquivo(arquivo,
               "<?xml version=\"1.0\" encoding=\"windows-1252\" standalone=\"yes\"?><DATAPACKET Version=\"2.0\">"
               "<METADATA><FIELDS><FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"20\"/>"
               "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"240\"/>"
               "<FIELD attrname=\"TIPO\" fieldtype=\"string\" WIDTH=\"15\"/></FIELDS></METADATA><ROWDATA>"
               "<ROW CODIGO=\"3.3.90.39.05\" DESCRICAO=\"SERVI\xC3\x87OS T\xC3\x89" "CNICOS\" TIPO=\"Anal\xC3\xADtica\"/>"
               "</ROWDATA></DATAPACKET>");
  try {
    r.Importa();
    ADD_FAILURE() << "imported";
  } catch (const ErroPacote& e) {
    // The exception's text has to name the file so the user can find it.
    EXPECT_NE(std::string(e.what()).find(arquivo), std::string::npos) << e.what();
  }
  EXPECT_FALSE(con_.EmTransacao());
  EXPECT_EQ(Le("SELECT COUNT(*) FROM TABCATEC"), "3");
  EXPECT_EQ(Le("SELECT COUNT(*) FROM TABELEMENTO"), "0");
}

TEST_F(MapeamentoCodigos, ImportacaoSemArquivoFalhaAoAbrir) {
  RegrasCatecImporta r(con_);
  // TD holds no files here, so opening fails with ErroPacote.
  EXPECT_THROW(r.ABRIR_XML(), ErroPacote);
}

}  // namespace
}  // namespace gerador::teste

namespace gerador::teste {
namespace {

// The demo ships the court's classification: it imports cleanly, and a second time adds nothing.
TEST(MapeamentoDemo, TabelasDoTceDaDemonstracaoImportam) {
  const std::string pasta = PastaTemporaria("gerador-demo-tce");
  // Builds the demo in a temporary folder and points the configuration at it, so the import reads
  // the demo's TD folder.
  Configuracao::DefineArquivo(ConstroiDemo(pasta));
  {
    Conexao con;
    // The database path is built from kAnoDemo inside the demo folder.
    con.Abre(ParametrosLocais(pasta + "ARQ" + kAnoDemo + "/TAVO" + kAnoDemo + ".FDB"));
    RegrasCatecImporta r(con);
    r.ABRIR_XML();
    ResultadoGravacao g = r.Importa();
    // On failure it prints the error and the first refusal, if any.
    EXPECT_TRUE(g.confirmada) << g.erro << (g.recusas.empty() ? "" : g.recusas[0]);
    const int linhas = r.CdsCat.RecordCount();
    g = r.Importa();
    EXPECT_TRUE(g.confirmada) << g.erro << (g.recusas.empty() ? "" : g.recusas[0]);
    // A second import over the demo's own tables adds no rows.
    EXPECT_EQ(r.CdsCat.RecordCount(), linhas);
    // Every code in the demo's court table can be found in the suite afterwards.
    for (r.CdsXml.First(); !r.CdsXml.Eof(); r.CdsXml.Next())
      EXPECT_TRUE(r.Existe(r.CdsXml.FieldByName("CODIGO").AsString()));
  }
  // Runs after the inner block has destroyed the connection. It resets the configuration and
  // deletes the folder so later tests do not see the demo.
  Configuracao::DefineArquivo("");
  std::filesystem::remove_all(pasta);
}

}  // namespace
}  // namespace gerador::teste
