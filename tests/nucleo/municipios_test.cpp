// The municipality and reference-month lists of the generation window.
#include "generation/municipios.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace gerador {
namespace {

// Keeps the text before the first " - "; a row without that separator comes back whole, since find
// then yields npos and substr takes everything.
std::string CodigoDaLinha(const std::string& linha) { return linha.substr(0, linha.find(" - ")); }

TEST(Municipios, ListHas853RowsInDisplayOrder) {
  const auto& lista = ListaMunicipios();
  ASSERT_EQ(lista.size(), 853u);
  EXPECT_EQ(lista.front(), "1338 - ABADIA DOS DOURADOS");
  EXPECT_EQ(lista.back(), "3563 - WENCESLAU BRAZ");
  // Comparing addresses proves ListaMunicipios hands back a reference to one stored list rather
  // than building a new vector on each call.
  EXPECT_EQ(&lista, &ListaMunicipios());  // one list, not a copy per call
}

// Each row must be a three- or four-digit code, " - " and a name with no trailing space, and no
// code may appear twice.
TEST(Municipios, EveryRowIsCodeHyphenNameWithDistinctCodes) {
  std::set<std::string> codigos;
  for (const std::string& linha : ListaMunicipios()) {
    const std::string codigo = CodigoDaLinha(linha);
    ASSERT_TRUE(codigo.size() == 3 || codigo.size() == 4) << linha;
    for (char c : codigo) ASSERT_TRUE(c >= '0' && c <= '9') << linha;
    // The name part must hold at least one character: "814 - X" is 7 long, more than the 3 code
    // digits plus the 3 of the separator.
    ASSERT_GT(linha.size(), codigo.size() + 3) << linha;
    EXPECT_NE(linha.back(), ' ') << linha;
    // insert reports second == false when the code is already in the set, which flags the repeat.
    EXPECT_TRUE(codigos.insert(codigo).second) << "repeated code " << linha;
  }
}

TEST(Municipios, NamesKeepTheirAccentsAndPunctuation) {
  const auto& lista = ListaMunicipios();
  struct Caso {
    const char* codigo;
    const char* linha;
  };
  const Caso casos[] = {
      {"814", "814 - BOA ESPERANÇA"},
      {"1868", "1868 - OLHOS-D ÁGUA"},
      {"1929", "1929 - PINGO D ÁGUA"},
      {"1342", "1342 - AÇUCENA"},
      {"2105", "2105 - SAPUCAÍ-MIRIM"},
  };
  for (const auto& c : casos) {
    // IndiceMunicipio yields -1 when nothing matches, so this check keeps the cast from turning -1
    // into a huge size_t index.
    const int i = IndiceMunicipio(c.codigo);
    ASSERT_GE(i, 0) << c.codigo;
    EXPECT_EQ(lista[static_cast<size_t>(i)], c.linha);
  }
}

TEST(Municipios, IndiceMunicipioLooksUpByCodeIgnoringLeadingZeros) {
  const auto& lista = ListaMunicipios();
  const int boaEsperanca = IndiceMunicipio("814");
  ASSERT_GE(boaEsperanca, 0);
  EXPECT_EQ(lista[static_cast<size_t>(boaEsperanca)], "814 - BOA ESPERANÇA");
  // "0814" and "000814" resolve to the same row as "814": leading zeros do not take part in the
  // match.
  EXPECT_EQ(IndiceMunicipio("0814"), boaEsperanca);
  EXPECT_EQ(IndiceMunicipio("000814"), boaEsperanca);
  // The first row is index 0 and the last is 852, matching the 853 rows.
  EXPECT_EQ(IndiceMunicipio("1338"), 0);
  EXPECT_EQ(IndiceMunicipio("3563"), 852);
  // Out of numeric order in the list: the lookup must not rely on the order.
  EXPECT_EQ(lista[static_cast<size_t>(IndiceMunicipio("4372"))], "4372 - ANTÔNIO CARLOS");
  EXPECT_EQ(lista[static_cast<size_t>(IndiceMunicipio("1432"))], "1432 - BRAZÓPOLIS");
  EXPECT_EQ(lista[static_cast<size_t>(IndiceMunicipio("1433"))], "1433 - BRAÚNAS");
}

TEST(Municipios, IndiceMunicipioRejectsUnknownAndNonDigitCodes) {
  // Refused: empty text, zeros with nothing after them, codes absent from the list, a prefix of a
  // real code, surrounding spaces, signs, dots, trailing letters and a whole row's text.
  const char* casos[] = {"", "0", "000", "9999", "1369", "8140", "81", "814 ", " 814", "814a",
                         "-814", "+814", "8.14", "814 - BOA ESPERANÇA"};
  for (const char* c : casos) EXPECT_EQ(IndiceMunicipio(c), -1) << "[" << c << "]";
}

// Every row's own code must lead back to its own index, so no earlier row can answer for a later
// row's code.
TEST(Municipios, EveryRowIsFoundByItsOwnCode) {
  const auto& lista = ListaMunicipios();
  for (size_t i = 0; i < lista.size(); ++i)
    ASSERT_EQ(IndiceMunicipio(CodigoDaLinha(lista[i])), static_cast<int>(i)) << lista[i];
}

TEST(Municipios, ListaMesesHasTheTwelveMonths) {
  const std::vector<std::string> esperado = {
      "01 - Janeiro", "02 - Fevereiro", "03 - Março",    "04 - Abril",
      "05 - Maio",    "06 - Junho",     "07 - Julho",    "08 - Agosto",
      "09 - Setembro", "10 - Outubro",  "11 - Novembro", "12 - Dezembro"};
  // Both order and exact text count: a two-digit month, " - " and the month's Portuguese name.
  EXPECT_EQ(ListaMeses(), esperado);
}

}  // namespace
}  // namespace gerador
