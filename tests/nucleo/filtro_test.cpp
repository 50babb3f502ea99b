/*
 * Tests the row filter. `ExpressaoFiltro::Compila` turns a filter text and a list of field
 * definitions into an object whose `Avalia` accepts or rejects a row, and whose
 * `IgualdadeIndexavel` reports one field-equals-value condition that every accepted row must meet.
 * The fixture holds nine fields and five rows, the last of them all NULL, and `Aceitas` returns
 * the 1-based ids of the rows a filter accepts. `CasaLike` is checked on its own and then against
 * the compiled filter. Texts the compiler refuses must throw `ErroFiltro`, whose message quotes
 * the text.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/filtro.h"

namespace gerador {
namespace {

// A small table with every kind of field and a row of NULLs.
class FiltroTabela : public ::testing::Test {
 protected:
  // Each field's index in `campos`, so the order must match that list. `IndexableEquality`
  // compares these against the reported `ig->campo`.
  enum { TIPO, NOME, VALOR, DATA, ATIVO, OBS, CODIGO, COMPLETO, LIMITE };

  // Names are matched without regard to case, as the lower-case filters show. `NOME COMPLETO`
  // holds a space, so filters reach it in brackets.
  std::vector<DefCampo> campos = {
      {"TIPO", TipoCampo::Integer, 0},   {"NOME", TipoCampo::String, 40},   {"VALOR", TipoCampo::Float, 0},
      {"DATA", TipoCampo::Date, 0},      {"ATIVO", TipoCampo::Boolean, 0},  {"OBS", TipoCampo::Memo, 0},
      {"CODIGO", TipoCampo::String, 5},  {"NOME COMPLETO", TipoCampo::String, 80},
      {"LIMITE", TipoCampo::Float, 0},
  };

  // Builds a date-only value. For example, `D(2012, 3, 31)` matches the literal `'31/03/2012'` but
  // not `'31/03/2012 10:00'`, because the literal takes the Date field's type.
  static Valor D(int a, int m, int d) { return Valor(DataHora::DeData(a, m, d)); }

  // Row ids are the position in this list, starting at 1.
  std::vector<Linha> linhas = {
      {1, "João", 4.5, D(2012, 3, 1), true, "obs 1", "12", "João da Silva", 10.0},
      {2, "Maria", 10.5, D(2012, 3, 31), false, Valor(), "012", "Maria José", 10.5},
      {2, "jorge", 11.0, D(2012, 4, 1), false, "obs", "it's", Valor(), 20.0},
      {3, "Zé", -3.0, D(2011, 12, 31), true, Valor(), "3", "Zé Ninguém", 0.0},
      {Valor(), Valor(), Valor(), Valor(), Valor(), Valor(), Valor(), Valor(), Valor()},
  };

  // Compiles anew on each call. If one case fails to compile, `ErroFiltro` escapes and ends the
  // whole test rather than a single expectation. An id is `i + 1`, so 5 is the all-NULL row.
  std::vector<int> Aceitas(const std::string& texto) {
    auto f = ExpressaoFiltro::Compila(texto, campos);
    std::vector<int> ids;
    for (size_t i = 0; i < linhas.size(); ++i)
      if (f->Avalia(linhas[i])) ids.push_back(static_cast<int>(i) + 1);
    return ids;
  }
};

// Expected ids come from the table rows. For example, `tipo >= 2` accepts rows 2 and 3 (value 2)
// and row 4 (value 3), but neither row 1 (value 1) nor row 5 (NULL).
TEST_F(FiltroTabela, SelectsTheRowsOfEachKindOfExpression) {
  struct Caso {
    const char* filtro;
    std::vector<int> esperadas;
  } casos[] = {
      {" tipo = 1 ", {1}},
      {"TIPO=2", {2, 3}},
      {"tipo <> 2", {1, 4}},  // NULL compares false with every operator
      {"tipo != 2", {1, 4}},
      {"tipo < 2", {1}},
      {"tipo >= 2", {2, 3, 4}},
      {"tipo = '2'", {2, 3}},
      {"tipo = 2.0", {2, 3}},
      {"tipo = 4.5", {}},  // a fraction against whole numbers matches none
      {"tipo < 2.5", {1, 2, 3}},
      {"valor = 4.5", {1}},
      {"valor = '4,5'", {1}},
      {"valor = '4.5'", {1}},
      {"valor > -3", {1, 2, 3}},
      {"valor = 11", {3}},
      {"nome = 'João'", {1}},
      {"nome = 'joão'", {}},  // exact case
      {"nome < 'Z'", {1, 2}},  // bytes: lower case after upper case
      {"codigo = 12", {1}},    // a number against a text field is its text: '12', not '012'
      {"codigo = 'it''s'", {3}},
      {"[NOME COMPLETO] = 'Maria José'", {2}},
      {"[nome completo] IS NULL", {3, 5}},
      {"data >= '01/03/2012' and data < '01/04/2012'", {1, 2}},
      {"data = '31/03/2012'", {2}},
      {"data > '31/03/2012 10:00'", {3}},  // the literal takes the Date field's type
      {"ativo = 'true'", {1, 4}},
      {"ativo = 'False'", {2, 3}},
      {"ATIVO = TRUE", {1, 4}},
      {"nome is null", {5}},
      {"NOME IS NOT NULL", {1, 2, 3, 4}},
      {"obs is not null and tipo = 2", {3}},
      {"1 = tipo", {1}},        // literal on the left
      {"10.5 > valor", {1, 4}},  // ... mirrors the operator
      {"valor = limite", {2}},  // field against field
      {"valor < limite", {1, 3, 4}},
      {"tipo < valor", {1, 2, 3}},  // whole against floating point
      {"tipo = 1 or tipo = 2 and ativo = 'True'", {1}},  // AND binds tighter
      {"(tipo = 1 or tipo = 2) and ativo = 'False'", {2, 3}},
      {"not tipo = 1 and tipo is not null", {2, 3, 4}},
      {"NOT (tipo = 2 OR tipo = 3)", {1, 5}},  // NOT of a false comparison on NULL is true
      {"not not tipo = 3", {4}},
      {"((tipo = 3))", {4}},
      {"tipo = NULL", {}},
      {"1 = 1 and tipo = 3", {4}},
      {"1 = 2 or tipo = 3", {4}},
  };
  // Streaming the filter text names the failing case among the many checked in this loop.
  for (const Caso& c : casos) EXPECT_EQ(Aceitas(c.filtro), c.esperadas) << c.filtro;
}

// `LIKE` is case-sensitive, since `J%` and `j%` pick different rows. `NOT LIKE` accepts the NULL
// row 5, although `LIKE '%'` rejects it.
TEST_F(FiltroTabela, LikeMatchesExactlyAndCountsCharactersNotBytes) {
  struct Caso {
    const char* filtro;
    std::vector<int> esperadas;
  } casos[] = {
      {"nome LIKE 'J%'", {1}},
      {"nome like 'j%'", {3}},
      {"nome LIKE '%a'", {2}},
      {"nome LIKE '%r%'", {2, 3}},
      {"nome LIKE 'Jo_o'", {1}},  // ã is one character
      {"nome LIKE 'Z_'", {4}},
      {"nome LIKE '_'", {}},
      {"nome LIKE '%'", {1, 2, 3, 4}},  // never NULL
      {"nome LIKE 'Maria'", {2}},
      {"nome LIKE 'M%i_'", {2}},
      {"nome NOT LIKE 'J%'", {2, 3, 4, 5}},
      {"[nome completo] LIKE '% da %'", {1}},
      {"tipo LIKE '2'", {2, 3}},  // a number is matched in its text form
      {"valor LIKE '%,5'", {1, 2}},
  };
  for (const Caso& c : casos) EXPECT_EQ(Aceitas(c.filtro), c.esperadas) << c.filtro;
}

// `_` takes exactly one character and `%` any run, including none. For example, `_%_` needs at
// least two characters, so `abc` matches and `a` does not. `ação` counts four characters, so
// `____` matches and `_____` fails.
TEST(FiltroLike, PatternTable) {
  struct Caso {
    const char* texto;
    const char* padrao;
    bool casa;
  } casos[] = {
      {"abc", "abc", true},     {"abc", "ABC", false},    {"abc", "a%c", true},    {"abc", "a_c", true},
      {"abcd", "a%c", false},   {"abcbc", "%bc", true},   {"abc", "%%c", true},    {"", "%", true},
      {"", "_", false},         {"", "", true},           {"a", "", false},        {"ação", "a_ão", true},
      {"ação", "a__ão", false}, {"ação", "%ç%", true},    {"ação", "____", true},  {"ação", "_____", false},
      {"aXbXc", "a%b%c", true}, {"aXbXc", "a%c%b", false}, {"mississippi", "%ss%pi", true},
      {"abc", "_%_", true},     {"a", "_%_", false},
  };
  for (const Caso& c : casos) EXPECT_EQ(CasaLike(c.texto, c.padrao), c.casa) << c.texto << " LIKE " << c.padrao;
}

// Every pattern is compiled once and tried on every text. `Linha{Valor(t)}` builds a one-field row
// for the single field `T`.
TEST(FiltroLike, FilterAgreesWithTheMatcherForEveryShapeOfPattern) {
  // The filter takes shortcuts for prefix, suffix and substring patterns.
  std::vector<DefCampo> campos = {{"T", TipoCampo::String, 20}};
  const char* textos[] = {"", "a", "ab", "abc", "cab", "bca", "abcab", "ção", "xçãox"};
  const char* padroes[] = {"", "%", "%%", "ab", "ab%", "%ab", "%ab%", "a%b", "_b%", "%ç%", "ção", "%ção", "_ão"};
  for (const char* p : padroes) {
    auto f = ExpressaoFiltro::Compila("T LIKE '" + std::string(p) + "'", campos);
    for (const char* t : textos)
      EXPECT_EQ(f->Avalia(Linha{Valor(t)}), CasaLike(t, p)) << t << " LIKE " << p;
  }
}

// Refusals cover both syntax and literals that cannot take the field's type. For example, `'abc'`
// cannot become Integer, `31/02/2012` is not a date, and `talvez` is not a Boolean. Reaching
// `ADD_FAILURE` means `Compila` returned.
TEST_F(FiltroTabela, RefusesBadTextsNamingTheFilter) {
  const char* casos[] = {
      "",
      "   ",
      "tipo",
      "tipo =",
      "tipo = 1 tipo",
      "tipo = 1)",
      "(tipo = 1",
      "tipo 1",
      "tipo = 1 and",
      "and tipo = 1",
      "tipo == 1",
      "tipo = 'abc'",
      "data = '31/02/2012'",
      "ativo = 'talvez'",
      "nome = 'abc",
      "[nome = 1",
      "nome LIKE tipo",
      "nome IS 1",
      "nome = \"x\"",
      "tipo = 1 & tipo = 2",
      "empresa = 1",
      "tipo = 12abc",
  };
  for (const char* texto : casos) {
    try {
      ExpressaoFiltro::Compila(texto, campos);
      ADD_FAILURE() << "accepted: " << texto;
    } catch (const ErroFiltro& e) {
      // Only the prefix is fixed. The reason follows inside the parentheses.
      EXPECT_NE(std::string(e.what()).find("Filtro inválido: \"" + std::string(texto) + "\" ("), std::string::npos)
          << e.what();
    }
  }
}

// The quoted text keeps its spaces, and the unknown name appears as typed.
TEST_F(FiltroTabela, UnknownFieldMessage) {
  try {
    ExpressaoFiltro::Compila(" empresa = 'x' ", campos);
    FAIL() << "no exception";
  } catch (const ErroFiltro& e) {
    EXPECT_STREQ(e.what(), "Filtro inválido: \" empresa = 'x' \" (campo desconhecido: empresa)");
  }
}

// The reported value is converted to the field's type: `'2'` becomes integer 2, while `12` against
// `CODIGO` becomes the text `"12"`. It is found among AND terms, in brackets too, and the leftmost
// equality wins, so `ativo = 'true' and tipo = 2` yields ATIVO. Nothing is reported under OR or
// NOT, or for `<>`, field against field, NULL, or `LIKE`.
TEST_F(FiltroTabela, IndexableEquality) {
  struct Caso {
    const char* filtro;
    int campo;  // -1: none
    Valor valor;
  } casos[] = {
      {"tipo = 1", TIPO, Valor(int64_t{1})},
      {"tipo = '2'", TIPO, Valor(int64_t{2})},
      {"'João' = nome", NOME, Valor("João")},
      {"(tipo = 1)", TIPO, Valor(int64_t{1})},
      {"valor = 4", VALOR, Valor(4.0)},
      {"codigo = 12", CODIGO, Valor("12")},
      {"data = '15/03/2012'", DATA, D(2012, 3, 15)},
      {"ativo = 'true' and tipo = 2", ATIVO, Valor(true)},
      {"tipo > 1 AND nome IS NOT NULL AND nome = 'x'", NOME, Valor("x")},
      {"tipo > 1 AND (nome = 'x' AND tipo = 2)", NOME, Valor("x")},
      {"tipo = 1 OR tipo = 2", -1, Valor()},
      {"(tipo = 1 OR nome = 'x') AND valor > 1", -1, Valor()},
      {"NOT tipo = 1", -1, Valor()},
      {"tipo <> 1", -1, Valor()},
      {"tipo = NULL", -1, Valor()},
      {"tipo = NULL and nome = 'x'", -1, Valor()},  // never true at all
      {"valor = limite", -1, Valor()},
      {"nome LIKE 'x'", -1, Valor()},
  };
  for (const Caso& c : casos) {
    auto f = ExpressaoFiltro::Compila(c.filtro, campos);
    auto ig = f->IgualdadeIndexavel();
    if (c.campo < 0) {
      EXPECT_FALSE(ig.has_value()) << c.filtro;
      continue;
    }
    ASSERT_TRUE(ig.has_value()) << c.filtro;
    EXPECT_EQ(ig->campo, c.campo) << c.filtro;
    // The value is printed with DateTime formatting so a mismatch shows readably.
    EXPECT_TRUE(ig->valor == c.valor) << c.filtro << ": " << ValorComoTexto(ig->valor, TipoCampo::DateTime);
  }
}

// This checks that using the equality as an index key loses no row.
TEST_F(FiltroTabela, IndexableEqualityAgreesWithEvaluation) {
  // Every row that passes the filter has the indexed value in the indexed field.
  const char* filtros[] = {"tipo = 2 and valor > 10.6", "nome = 'Maria' and tipo = '2'", "valor = '4,5'"};
  for (const char* texto : filtros) {
    auto f = ExpressaoFiltro::Compila(texto, campos);
    auto ig = f->IgualdadeIndexavel();
    ASSERT_TRUE(ig.has_value()) << texto;
    int aceitas = 0;
    for (const Linha& l : linhas) {
      if (!f->Avalia(l)) continue;
      ++aceitas;
      // `campo` is an int and is cast to index the row.
      EXPECT_TRUE(l[static_cast<size_t>(ig->campo)] == ig->valor) << texto;
    }
    // Requiring at least one accepted row keeps the loop from passing with nothing checked.
    EXPECT_GT(aceitas, 0) << texto;
  }
}

// An accented name matches across case (`descrição` against `DESCRIÇÃO`). A field named `NULL` is
// reachable in brackets.
TEST(FiltroCampos, FieldNamesWithAccentsAndKeywordLikeNames) {
  std::vector<DefCampo> campos = {{"DESCRIÇÃO", TipoCampo::String, 20}, {"ORDEM", TipoCampo::Integer, 0},
                                  {"NULL", TipoCampo::Integer, 0}};
  auto f = ExpressaoFiltro::Compila("descrição = 'x' and ordem = 1 and [null] = 2", campos);
  EXPECT_TRUE(f->Avalia(Linha{Valor("x"), Valor(1), Valor(2)}));
  EXPECT_FALSE(f->Avalia(Linha{Valor("x"), Valor(1), Valor(3)}));
  // ORDEM starts with OR but is a name, not the keyword
  EXPECT_TRUE(ExpressaoFiltro::Compila("ORDEM=1", campos)->Avalia(Linha{Valor(), Valor(1), Valor()}));
}

}  // namespace
}  // namespace gerador
