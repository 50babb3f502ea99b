// Budget units, sources of funds and extra-budgetary allocations: the checks of the edited
// columns and the save cycles, on fresh embedded databases.
#include <gtest/gtest.h>

#include <functional>

#include "config/regras/unidades_fontes_extras.h"
#include "data/conexao.h"
#include "db/banco.h"
#include "tests/fixture.h"

namespace gerador::teste {
namespace {

// A trigger refuses one value, so that a save meets a row the database will not take.
const char* const kRecusa = R"SQL(
CREATE EXCEPTION E_RECUSADO 'valor recusado pelo banco';
SET TERM ^ ;
CREATE TRIGGER TABUNIDADE_RECUSA FOR TABUNIDADE BEFORE UPDATE AS
BEGIN
  IF (NEW.CODAUDESP = 7) THEN EXCEPTION E_RECUSADO;
END^
CREATE TRIGGER FONCODIGO_RECUSA FOR FONCODIGO BEFORE UPDATE AS
BEGIN
  IF (NEW.FONCODIGOTCE = '999') THEN EXCEPTION E_RECUSADO;
END^
CREATE TRIGGER DESDIS_RECUSA FOR DESDIS BEFORE UPDATE AS
BEGIN
  IF (NEW.TIPO_TCE = '77') THEN EXCEPTION E_RECUSADO;
END^
SET TERM ; ^
)SQL";

// Five units, of which only the two with poder 02 are expected in the listing; 02.05.01 starts
// with identifier 2 and 02.02.01 with NULL. Fonte 0100 has no TCE code, 0102 has '102'.
const char* const kUnidades = R"SQL(
INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES ('02', '02', '01', '02.02.01', 'GABINETE', NULL);
INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME, CODAUDESP) VALUES ('02', '05', '01', '02.05.01', 'FUNDO DE SAÚDE', 2);
INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('09', '01', '01', '09.01.01', 'PODER 09');
INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('19', '01', '01', '19.01.01', 'PODER 19');
INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('90', '01', '01', '90.01.01', 'PODER 90');
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC, TIPO, FONCODIGOTCE) VALUES ('0100', 'ORDINÁRIOS', 'P', NULL);
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC, TIPO, FONCODIGOTCE) VALUES ('0102', 'SAÚDE', 'P', '102');
)SQL";

// Each test gets a new database built from the trigger script, the units and the extras, in that
// order, so that E_RECUSADO exists before the triggers that raise it; con_ is the connection
// handed to the rules classes.
class Mapeamentos : public ::testing::Test {
 protected:
  Mapeamentos() : banco_(std::string(kRecusa) + kUnidades + kExtras) { con_.Abre(ParametrosLocais(banco_.banco)); }

  // One value read on a connection of its own ("" for NULL).
  std::string Le(const std::string& sql) const {
    Conexao c;
    c.Abre(ParametrosLocais(banco_.banco));
    auto r = c.Consulta(sql);
    // No row and a NULL both give "", so these tests cannot tell a NULL from an empty text.
    if (r.linhas.empty() || r.linhas[0][0].Nulo()) return "";
    // Numbers come back in the comma form, so DOTAC 1234.56 reads as "1234,56".
    return ValorComoTexto(r.linhas[0][0], r.campos[0].tipo);
  }

  static const char* const kExtras;
  BancoTeste banco_;
  Conexao con_;
};

// The listing test expects 502 and 503 (BALCO starting with 3) and ficha 10 (EXTRA 'N') to be
// absent; 499 has no EXTRA row, so its description comes out empty.
const char* const Mapeamentos::kExtras = R"SQL(
INSERT INTO EXTRA (EXTRA, DESCRICAO) VALUES (500, 'INSS RETIDO');
INSERT INTO EXTRA (EXTRA, DESCRICAO) VALUES (501, 'ISSQN RETIDO');
INSERT INTO DESDIS (FICHA, EMPRESA, DOTAC, EXTRA, BALCO) VALUES (500, 1, 1234.56, 'S', '211110000');
INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, BALCO) VALUES (500, 1, '9000', 'S', '211110000');
INSERT INTO DESDIS (FICHA, EMPRESA, DOTAC, EXTRA, BALCO, TIPO_TCE) VALUES (501, 2, 0, 'S', '211120000', '01');
INSERT INTO DESDIS (FICHA, EMPRESA, DOTAC, EXTRA, BALCO) VALUES (502, 1, 0, 'S', '323700000');
INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, BALCO) VALUES (503, 1, '9001', 'S', '321100000');
INSERT INTO DESDIS (FICHA, EMPRESA, DOTAC, EXTRA, BALCO) VALUES (10, 1, 100, 'N', '331110000');
INSERT INTO RECDIS (FICHA, EMPRESA, CODRE, EXTRA, BALCO) VALUES (499, 3, '9002', 'S', '211130000');
)SQL";

// ------------------------------------------------------------------ budget units

TEST_F(Mapeamentos, UnidadesListadasSemPoderComNove) {
  RegrasUnidadeOrcamentaria r(con_);
  r.FormShow();
  std::vector<std::string> codlo;
  for (r.cdsUnidade.First(); !r.cdsUnidade.Eof(); r.cdsUnidade.Next())
    codlo.push_back(r.cdsUnidade.FieldByName("CODLO").AsString());
  // The units of poder 09, 19 and 90 are left out of the list.
  EXPECT_EQ(codlo, (std::vector<std::string>{"02.02.01", "02.05.01"}));
}

TEST(UnidadeOrcamentaria, TeclasEIdentificadores) {
  // Only the digits 0 to 4 and 9, backspace and return are accepted as keystrokes.
  for (char c : std::string("012349\b\r")) EXPECT_TRUE(RegrasUnidadeOrcamentaria::TeclaAceita(c)) << int(c);
  for (char c : std::string("5678a -.")) EXPECT_FALSE(RegrasUnidadeOrcamentaria::TeclaAceita(c)) << int(c);

  // The value is returned unchanged even when refused; only 0 to 4, 9 and the empty text pass
  // without a warning, so "10" and "12" are warned about too.
  const std::string aviso = "Selecione o nº correspondente da lista acima.";
  struct Caso {
    const char* texto;
    const char* valor;
    std::string mensagem;
  } casos[] = {
      {"0", "0", ""}, {"1", "1", ""}, {"4", "4", ""}, {"9", "9", ""}, {"", "", ""},
      {"5", "5", aviso}, {"8", "8", aviso}, {"12", "12", aviso}, {"10", "10", aviso},
  };
  for (const auto& c : casos) {
    ValorConferido v = RegrasUnidadeOrcamentaria::ConfereCODAUDESP(c.texto);
    EXPECT_EQ(v.valor, c.valor) << c.texto;
    EXPECT_EQ(v.mensagem, c.mensagem) << c.texto;
    // What is warned about is refused: never stored, as a letter never is.
    EXPECT_EQ(v.recusado, !c.mensagem.empty()) << c.texto;
  }
}

// A colleague's committed change to the row since it was read: the save is refused, as the
// entity and revenue saves refuse it, instead of writing over it; the change stays pending.
TEST_F(Mapeamentos, AlteracaoDeUmColegaNaoESobrescrita) {
  // colega turns an SQL text into a callable that runs it through banco_, outside con_, so the
  // change is committed before the form saves.
  auto colega = [this](const char* sql) { return [this, sql] { banco_.Executa(sql); }; };
  struct Caso {
    const char* nome;
    // Reads, lets the colleague save, edits and saves; the change count after the save.
    std::function<ResultadoGravacao(const std::function<void()>&, int&)> edita;
    std::function<void()> colega;
    const char* consulta;
    const char* doColega;
  } casos[] = {
      {"unidade",
       [this](const std::function<void()>& salvaColega, int& pendentes) {
         RegrasUnidadeOrcamentaria r(con_);
         r.FormShow();
         // The list holds two units, so Last lands on 02.05.01.
         r.cdsUnidade.Last();   // 02.05.01, identifier 2
         // The colleague's update runs after the row was read and before it is edited, so the save
         // meets a row that has changed under it.
         salvaColega();
         r.DefineCODAUDESP("3");
         ResultadoGravacao g = r.btnOKClick();
         pendentes = r.cdsUnidade.ChangeCount();
         return g;
       },
       colega("UPDATE TABUNIDADE SET CODAUDESP = 4 WHERE ORGAO = '05';"),
       "SELECT CODAUDESP FROM TABUNIDADE WHERE ORGAO = '05'", "4"},
      {"fonte",
       [this](const std::function<void()>& salvaColega, int& pendentes) {
         RegrasFonteRecursos r(con_);
         r.FormShow();
         EXPECT_TRUE(r.cdsfoncodigo.Locate("FONCODIGO", {Valor("0102")}));
         salvaColega();
         r.DefineFONCODIGOTCE("202");
         ResultadoGravacao g = r.btnOKClick();
         pendentes = r.cdsfoncodigo.ChangeCount();
         return g;
       },
       colega("UPDATE FONCODIGO SET FONCODIGOTCE = '118' WHERE FONCODIGO = '0102';"),
       "SELECT FONCODIGOTCE FROM FONCODIGO WHERE FONCODIGO = '0102'", "118"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    // Starts at -1 so that a case whose lambda never sets it fails the check for 1.
    int pendentes = -1;
    // For each form: not confirmed, one refusal recognised as a change by another user, not
    // reported as in use, the edit still pending, no transaction left open, and the colleague's
    // value kept.
    const ResultadoGravacao g = c.edita(c.colega, pendentes);
    EXPECT_FALSE(g.confirmada);
    ASSERT_EQ(g.recusas.size(), 1u);
    EXPECT_TRUE(AlteradoPorOutroUsuario(g.recusas[0])) << g.recusas[0];
    EXPECT_FALSE(g.emUso);
    EXPECT_EQ(pendentes, 1);
    EXPECT_FALSE(con_.EmTransacao());
    EXPECT_EQ(Le(c.consulta), c.doColega);
  }
}

// DefineCODAUDESP stores "12" although ConfereCODAUDESP warns about it, and "" on the second unit
// is written as NULL, which Le reads as "".
TEST_F(Mapeamentos, UnidadeGravaIdentificadoresForaDaListaTambem) {
  RegrasUnidadeOrcamentaria r(con_);
  r.FormShow();
  r.cdsUnidade.First();
  r.DefineCODAUDESP("12");
  r.cdsUnidade.Next();
  r.DefineCODAUDESP("");
  ResultadoGravacao g = r.btnOKClick();
  EXPECT_TRUE(g.confirmada);
  EXPECT_TRUE(g.recusas.empty());
  EXPECT_EQ(r.cdsUnidade.ChangeCount(), 0);
  EXPECT_FALSE(con_.EmTransacao());
  EXPECT_EQ(Le("SELECT CODAUDESP FROM TABUNIDADE WHERE ORGAO = '02'"), "12");
  EXPECT_EQ(Le("SELECT CODAUDESP FROM TABUNIDADE WHERE ORGAO = '05'"), "");

  // Nothing pending: an empty transaction commits all the same.
  g = r.btnOKClick();
  EXPECT_TRUE(g.confirmada);
}

// A refused row rolls back the whole save and every change stays pending; once corrected,
// the next save writes all of them.
TEST_F(Mapeamentos, UnidadeRecusadaDesfazTudoEMantemPendente) {
  // Two edits, 02.02.01 to 1 and 02.05.01 to 7, which the trigger refuses; one refusal undoes
  // both, so neither is written and both stay pending.
  RegrasUnidadeOrcamentaria r(con_);
  r.FormShow();
  r.cdsUnidade.First();
  r.DefineCODAUDESP("1");
  r.cdsUnidade.Next();
  r.DefineCODAUDESP("7");
  ResultadoGravacao g = r.btnOKClick();
  EXPECT_FALSE(g.confirmada);
  ASSERT_EQ(g.recusas.size(), 1u);
  EXPECT_NE(g.recusas[0].find("valor recusado pelo banco"), std::string::npos) << g.recusas[0];
  EXPECT_FALSE(con_.EmTransacao());
  EXPECT_EQ(r.cdsUnidade.ChangeCount(), 2);
  EXPECT_EQ(Le("SELECT CODAUDESP FROM TABUNIDADE WHERE ORGAO = '02'"), "");
  EXPECT_EQ(Le("SELECT CODAUDESP FROM TABUNIDADE WHERE ORGAO = '05'"), "2");

  // The cursor is still on 02.05.01, so 3 replaces the refused 7 and the second save writes both
  // pending rows.
  r.DefineCODAUDESP("3");
  g = r.btnOKClick();
  EXPECT_TRUE(g.confirmada);
  EXPECT_EQ(Le("SELECT CODAUDESP FROM TABUNIDADE WHERE ORGAO = '02'"), "1");
  EXPECT_EQ(Le("SELECT CODAUDESP FROM TABUNIDADE WHERE ORGAO = '05'"), "3");
}

// ------------------------------------------------------------------ sources of funds

TEST(FonteRecursos, TeclasECodigos) {
  // Unlike the unit identifiers, every digit is an accepted keystroke here.
  for (char c : std::string("0123456789\b\r")) EXPECT_TRUE(RegrasFonteRecursos::TeclaAceita(c)) << int(c);
  for (char c : std::string("a-. ,")) EXPECT_FALSE(RegrasFonteRecursos::TeclaAceita(c)) << int(c);

  // The first-digit check comes before the length check, so "3456" gets the first-digit message;
  // "12", "1234" and "2" start correctly but do not have 3 digits.
  const std::string primeiro = "O primeiro número deve ser 1 ou 2";
  const std::string tres = "O código informado é invalido, deve ser de 3 números.";
  struct Caso {
    const char* texto;
    const char* valor;
    std::string mensagem;
  } casos[] = {
      {"345", "345", ""}, {"100", "100", ""}, {"", "", ""},
      {"3", "3", primeiro}, {"9", "9", primeiro}, {"3456", "3456", primeiro},
      {"12", "12", tres}, {"1234", "1234", tres}, {"2", "2", tres},
  };
  for (const auto& c : casos) {
    ValorConferido v = RegrasFonteRecursos::ConfereFONCODIGOTCE(c.texto);
    EXPECT_EQ(v.valor, c.valor) << c.texto;
    EXPECT_EQ(v.mensagem, c.mensagem) << c.texto;
    EXPECT_EQ(v.recusado, !c.mensagem.empty()) << c.texto;
  }
}

// 0100 goes to 100 and 0102 to 999, which the trigger refuses; both edits stay pending and 0100 is
// still NULL in the database.
TEST_F(Mapeamentos, FonteGravaERecusaSemPerderAlteracoes) {
  RegrasFonteRecursos r(con_);
  r.FormShow();
  ASSERT_TRUE(r.cdsfoncodigo.Locate("FONCODIGO", {Valor("0100")}));
  r.DefineFONCODIGOTCE("100");
  ASSERT_TRUE(r.cdsfoncodigo.Locate("FONCODIGO", {Valor("0102")}));
  r.DefineFONCODIGOTCE("999");
  ResultadoGravacao g = r.btnOKClick();
  EXPECT_FALSE(g.confirmada);
  EXPECT_EQ(g.recusas.size(), 1u);
  EXPECT_EQ(r.cdsfoncodigo.ChangeCount(), 2);
  EXPECT_EQ(Le("SELECT FONCODIGOTCE FROM FONCODIGO WHERE FONCODIGO = '0100'"), "");

  // The cursor is still on 0102; clearing its code lets the second save write 100 for 0100 and
  // NULL for 0102.
  r.DefineFONCODIGOTCE("");
  g = r.btnOKClick();
  EXPECT_TRUE(g.confirmada);
  EXPECT_EQ(Le("SELECT FONCODIGOTCE FROM FONCODIGO WHERE FONCODIGO = '0100'"), "100");
  EXPECT_EQ(Le("SELECT FONCODIGOTCE FROM FONCODIGO WHERE FONCODIGO = '0102'"), "");
}

// ------------------------------------------------------------------ extra-budgetary allocations

TEST_F(Mapeamentos, ExtrasDeTodasAsEntidadesPorFichaETipo) {
  RegrasExtras r(con_);
  r.FormShow();
  std::vector<std::string> linhas;
  for (r.cds_extras.First(); !r.cds_extras.Eof(); r.cds_extras.Next())
    linhas.push_back(r.cds_extras.FieldByName("FICHA").AsString() + " " + r.cds_extras.FieldByName("TIPO").AsString() +
                     " " + r.cds_extras.FieldByName("EMPRESA").AsString() + " " +
                     r.cds_extras.FieldByName("DESCRICAO").AsString());
  // The rows come from both desdis and recdis, across the three empresas, ordered by ficha and
  // then by type.
  EXPECT_EQ(linhas, (std::vector<std::string>{"499 RECEITA 3 ", "500 DESPESA 1 INSS RETIDO",
                                              "500 RECEITA 1 INSS RETIDO", "501 DESPESA 2 ISSQN RETIDO"}));
}

TEST_F(Mapeamentos, ExtrasCopiadosParaDesdisERecdis) {
  RegrasExtras r(con_);
  r.FormShow();
  auto define = [&](const std::string& ficha, const std::string& tipo, const std::vector<std::string>& valores) {
    ASSERT_TRUE(r.cds_extras.Locate("FICHA;TIPO", {Valor(ficha), Valor(tipo)}));
    r.cds_extras.Edit();
    for (int i = 0; i < 7; ++i) r.cds_extras.FieldByName(RegrasExtras::kColunas[i]).SetAsString(valores[i]);
    r.cds_extras.Post();
  };
  define("500", "DESPESA", {"01", "0001", "0002", "INSS", "PATRONAL", "01", "SALÁRIO-FAMÍLIA"});
  define("500", "RECEITA", {"04", "0011", "", "OUTRA TRANSFERÊNCIA", "", "", ""});
  // An allocation gone from desdis since the list was read is passed over.
  banco_.Executa("DELETE FROM DESDIS WHERE FICHA = 501;");
  define("501", "DESPESA", {"99", "0001", "", "", "", "", ""});

  ResultadoGravacao g = r.btnOKClick();
  // g.erro is printed if the save was not confirmed.
  EXPECT_TRUE(g.confirmada) << g.erro;
  EXPECT_TRUE(g.recusas.empty());
  EXPECT_EQ(Le("SELECT TIPO_TCE || '|' || SUBTIPO_TCE || '|' || SUBTIPO2_TCE || '|' || DESC_SUBTIPO_TCE || '|' || "
               "DESC_SUBTIPO2_TCE || '|' || SUBTIPO3_TCE || '|' || DESC_SUBTIPO3_TCE FROM DESDIS WHERE FICHA = 500"),
            "01|0001|0002|INSS|PATRONAL|01|SALÁRIO-FAMÍLIA");
  // For the revenue row the third query reads only TIPO_TCE, SUBTIPO_TCE and DESC_SUBTIPO_TCE, the
  // first, second and fourth of the values given.
  EXPECT_EQ(Le("SELECT TIPO_TCE || '|' || SUBTIPO_TCE || '|' || DESC_SUBTIPO_TCE FROM RECDIS WHERE FICHA = 500"),
            "04|0011|OUTRA TRANSFERÊNCIA");
  // The deleted allocation is not inserted again by the save.
  EXPECT_EQ(Le("SELECT COUNT(*) FROM DESDIS WHERE FICHA = 501"), "0");
  // DOTAC keeps its seeded value; the save changes only the TCE columns.
  EXPECT_EQ(Le("SELECT DOTAC FROM DESDIS WHERE FICHA = 500"), "1234,56");
}

// 500 RECEITA gets 02 and 501 DESPESA gets 77, which the trigger refuses; nothing is written,
// recdis 500 stays NULL and desdis 501 keeps '01'.
TEST_F(Mapeamentos, ExtraRecusadoNaoGravaNenhum) {
  RegrasExtras r(con_);
  r.FormShow();
  ASSERT_TRUE(r.cds_extras.Locate("FICHA;TIPO", {Valor("500"), Valor("RECEITA")}));
  r.cds_extras.Edit();
  r.cds_extras.FieldByName("TIPO_TCE").SetAsString("02");
  r.cds_extras.Post();
  ASSERT_TRUE(r.cds_extras.Locate("FICHA;TIPO", {Valor("501"), Valor("DESPESA")}));
  r.cds_extras.Edit();
  r.cds_extras.FieldByName("TIPO_TCE").SetAsString("77");
  r.cds_extras.Post();

  ResultadoGravacao g = r.btnOKClick();
  EXPECT_FALSE(g.confirmada);
  EXPECT_EQ(g.recusas.size(), 1u);
  EXPECT_FALSE(con_.EmTransacao());
  EXPECT_EQ(Le("SELECT TIPO_TCE FROM RECDIS WHERE FICHA = 500"), "");
  EXPECT_EQ(Le("SELECT TIPO_TCE FROM DESDIS WHERE FICHA = 501"), "01");
  EXPECT_EQ(r.cds_extras.ChangeCount(), 2);

  // Once 77 is replaced by 99, the next save writes both pending rows.
  ASSERT_TRUE(r.cds_extras.Locate("FICHA;TIPO", {Valor("501"), Valor("DESPESA")}));
  r.cds_extras.Edit();
  r.cds_extras.FieldByName("TIPO_TCE").SetAsString("99");
  r.cds_extras.Post();
  g = r.btnOKClick();
  EXPECT_TRUE(g.confirmada);
  EXPECT_EQ(Le("SELECT TIPO_TCE FROM RECDIS WHERE FICHA = 500"), "02");
  EXPECT_EQ(Le("SELECT TIPO_TCE FROM DESDIS WHERE FICHA = 501"), "99");
}

}  // namespace
}  // namespace gerador::teste
