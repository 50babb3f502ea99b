// Value operations that turn database values into CSV fields.
#include "generation/funcoes.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

namespace gerador {
namespace {

struct CasoTexto {
  const char* entrada;
  const char* esperado;
};

TEST(FuncoesTexto, SomenteNumerosKeepsOnlyAsciiDigits) {
  const CasoTexto casos[] = {
      {"1.2/3-4", "1234"},
      {"15/03/2012", "15032012"},
      {"R$ -1.234,56", "123456"},
      {"", ""},
      {"sem dígitos", ""},
      {"\u0661\u0662\u0663 4", "4"},    // Arabic-Indic digits are not ASCII digits
      {"\uFF10\uFF19x7", "7"},           // fullwidth digits neither
      {"\u00B2\u00B3\u00BD9", "9"},      // superscripts and fractions neither
      {"0\t1\r\n2", "012"},
  };
  for (const auto& c : casos) EXPECT_EQ(Somente_Numeros(c.entrada), c.esperado) << c.entrada;
}

TEST(FuncoesTexto, NumerosESinalKeepsDigitsAndEveryHyphen) {
  const CasoTexto casos[] = {
      {"12-3", "12-3"},
      {"-1.250,00", "-125000"},
      {"a-b-", "--"},
      {"+5", "5"},
      {"\u2212" "7 \u2013 8", "78"},  // minus sign and en dash are not "-"
      {"", ""},
  };
  for (const auto& c : casos) EXPECT_EQ(Numeros_e_Sinal(c.entrada), c.esperado) << c.entrada;
}

TEST(FuncoesTexto, TrocaCaractereReplacesEveryExactOccurrence) {
  struct Caso {
    const char* texto;
    const char* de;
    const char* para;
    const char* esperado;
  };
  const Caso casos[] = {
      {"a;b;;c;", ";", ",", "a,b,,c,"},
      {"abc", "b", "b", "abc"},              // from equal to to
      {"abc", "x", "y", "abc"},              // from does not occur
      {"Aa", "a", "b", "Ab"},                // case counts
      {"é e É", "e", "x", "é x É"},          // accent counts
      {"ação", "ç", "c", "acão"},            // multi-byte from
      {"a;b", ";", "ç", "açb"},              // multi-byte to
      {"çãç", "ç", "ã", "ããã"},
      {"", ";", ",", ""},
  };
  for (const auto& c : casos)
    EXPECT_EQ(Troca_Caractere(c.texto, c.de, c.para), c.esperado) << c.texto << " " << c.de << "->" << c.para;
}

TEST(FuncoesTexto, RemoveQuebrasDropsCrAndLfWithoutJoiner) {
  const CasoTexto casos[] = {
      {"A\r\nB", "AB"},
      {"linha 1\rlinha 2\nlinha 3", "linha 1linha 2linha 3"},
      {"\n\r\r\n", ""},
      {"a\tb c", "a\tb c"},  // other blanks stay
      {"", ""},
  };
  for (const auto& c : casos) EXPECT_EQ(Remove_Quebras(c.entrada), c.esperado) << c.entrada;
}

struct CasoValor {
  int decimais;
  double valor;
  const char* esperado;
};

TEST(FuncoesFormataValor, RoundsAt18DigitsThenHalvesAwayFromZero) {
  const CasoValor casos[] = {
      {2, 0.125, "0,13"},   // exact half: away from zero
      {2, 2.675, "2,67"},   // held as 2.67499999999999982...
      {2, 1.005, "1,00"},   // held as 1.00499999999999989...
      {2, 0.005, "0,01"},   // held as 0.00500000000000000010...
      {2, 0.285, "0,28"},
      {2, 99.995, "100,00"},
      {2, 9.999, "10,00"},  // carry into a new integer digit
      {2, 0.999, "1,00"},
      {2, 1, "1,00"},
      {2, 12.5, "12,50"},
      {2, 1234567.891, "1234567,89"},
      {2, 0, "0,00"},
      {0, 0.5, "1"},
      {0, 2.5, "3"},        // not to the even integer
      {0, 0.49, "0"},
      {4, 1234.5, "1234,5000"},
      {4, 0.00005, "0,0001"},
      {2, 0.0049, "0,00"},
      {2, 1e-300, "0,00"},  // far below the first decimal
      {2, 5e-324, "0,00"},  // smallest subnormal
      {2, 999999999999999872.0, "999999999999999872,00"},  // largest double below 10^18
      {2, 123456789012345.67, "123456789012345,67"},
      // The 18-digit reduction decides: 1/3 is held as 0.33333333333333331482..., which
      // becomes 0.333333333333333315 and then rounds up at the 17th decimal.
      {17, 1.0 / 3.0, "0,33333333333333332"},
      // 12345678901234.03125 has 19 digits ending in 5: the reduction keeps the even 2 ...
      {4, 12345678901234.03125, "12345678901234,0312"},
      // ... and raises an odd 7 to 8.
      {4, 12345678901234.09375, "12345678901234,0938"},
      {18, 0.1, "0,100000000000000006"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(Formata_Valor(c.decimais, c.valor), c.esperado) << c.decimais << " " << c.valor;
}

TEST(FuncoesFormataValor, NegativeValuesKeepTheSignUnlessTheyRoundToZero) {
  const CasoValor casos[] = {
      {2, -0.5, "-0,50"},
      {2, -1234.5, "-1234,50"},
      {2, -0.005, "-0,01"},
      {0, -2.5, "-3"},
      {2, -0.004, "0,00"},
      {2, -1e-300, "0,00"},
      {2, -0.0, "0,00"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(Formata_Valor(c.decimais, c.valor), c.esperado) << c.decimais << " " << c.valor;
}

TEST(FuncoesFormataValor, DecimalsOutsideZeroToEighteenAreClamped) {
  EXPECT_EQ(Formata_Valor(-1, 2.5), "3");
  EXPECT_EQ(Formata_Valor(40, 0.1), Formata_Valor(18, 0.1));
}

TEST(FuncoesFormataValor, FromTenToTheEighteenthScientificWith15Digits) {
  const double inf = std::numeric_limits<double>::infinity();
  const CasoValor casos[] = {
      {2, 1e18, "1,00000000000000E18"},
      {0, 1e18, "1,00000000000000E18"},
      {2, -2.5e20, "-2,50000000000000E20"},
      {2, 1.2345678901234567e25, "1,23456789012346E25"},
      {2, 9.999999999999999e22, "1,00000000000000E23"},  // rounding carries into the exponent
      {2, std::numeric_limits<double>::max(), "1,79769313486232E308"},
      {2, std::nan(""), "NAN"},
      {2, inf, "INF"},
      {2, -inf, "-INF"},
  };
  for (const auto& c : casos)
    EXPECT_EQ(Formata_Valor(c.decimais, c.valor), c.esperado) << c.decimais << " " << c.valor;
}

TEST(FuncoesFormataValor, AmountsBecomeImpliedDecimalDigits) {
  // How the generators write amounts: zero is recognised as "000".
  EXPECT_EQ(Somente_Numeros(Formata_Valor(2, 0)), "000");
  EXPECT_EQ(Somente_Numeros(Formata_Valor(2, -0.001)), "000");
  EXPECT_EQ(Somente_Numeros(Formata_Valor(2, -12.5)), "1250");
  EXPECT_EQ(Numeros_e_Sinal(Formata_Valor(2, -12.5)), "-1250");
  EXPECT_EQ(Numeros_e_Sinal(Formata_Valor(2, -0.001)), "000");
}

TEST(FuncoesData, UltimoDiaMes) {
  struct Caso {
    int mes;
    int ano;
    int esperado;
  };
  const Caso casos[] = {
      {2, 2012, 29}, {2, 2013, 28}, {2, 1900, 28}, {2, 2000, 29}, {12, 2012, 31},
      {1, 2013, 31}, {4, 2013, 30}, {6, 2013, 30}, {9, 2013, 30}, {11, 2013, 30},
      {7, 2013, 31}, {8, 2013, 31},
      {0, 2012, 31},   // December of the year before
      {0, 1, 31},
      {12, 9998, 31},
      {2, 9999, 28},
      {13, 2013, 31},  // past December wraps like December
  };
  for (const auto& c : casos) EXPECT_EQ(Ultimo_Dia_Mes(c.mes, c.ano), c.esperado) << c.mes << "/" << c.ano;
}

TEST(FuncoesData, UltimoDiaMesRefusesYearsOutsideTheCalendar) {
  struct Caso {
    int mes;
    int ano;
  };
  const Caso casos[] = {{1, 0}, {12, 0}, {0, 0}, {12, 9999}, {6, 10000}, {2, -1}, {-1, 2013}};
  for (const auto& c : casos)
    EXPECT_THROW(Ultimo_Dia_Mes(c.mes, c.ano), std::invalid_argument) << c.mes << "/" << c.ano;
}

TEST(FuncoesVersao, FourNumericPartsFromTheBuildVersion) {
  const std::string v = Versao_Programa();
  EXPECT_EQ(v.rfind(GERADOR_VERSAO, 0), 0u) << v;
  int pontos = 0;
  for (char c : v) {
    if (c == '.') ++pontos;
    else EXPECT_TRUE(c >= '0' && c <= '9') << v;
  }
  EXPECT_EQ(pontos, 3) << v;
  EXPECT_NE(v.front(), '.');
  EXPECT_NE(v.back(), '.');
}

}  // namespace
}  // namespace gerador
