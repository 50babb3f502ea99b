/*
 * Tests the value layer the data classes use: numbers turned into text with a decimal comma, dates
 * held as a day count from 30/12/1899 with the time as a fraction, and the parsing and printing of
 * dates and times. It then checks the conversions between values and field types, including the
 * ErroConversao thrown for bad text and the results for null, the order ComparaValores gives to
 * mixed kinds, and looking up a field by name.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "data/campos.h"
#include "data/valor.h"

namespace gerador {
namespace {

// Up to 15 significant digits, a comma, no trailing zeros, and an exponent with no plus sign once
// the whole part needs 16 digits or the value falls below 0,0001; 999999999999999.9 rounds to
// 1000000000000000, which has 16 digits, so it prints as "1E15".
TEST(ValorNumero, FormatsLikeTheFixedBrazilianForm) {
  struct Caso {
    double v;
    const char* texto;
  } casos[] = {
      {12.5, "12,5"},
      {3.0, "3"},
      {0.0, "0"},
      {-0.5, "-0,5"},
      {1e20, "1E20"},
      {-1.5e20, "-1,5E20"},
      {1e15, "1E15"},                          // 16 digits before the comma
      {123456789012345.0, "123456789012345"},  // 15 still fixed
      {0.0001, "0,0001"},
      {0.00001, "1E-5"},
      {1.5e-7, "1,5E-7"},
      {1.0 / 3.0, "0,333333333333333"},
      {0.1 + 0.2, "0,3"},  // 15 significant digits hide the binary noise
      {2.675, "2,675"},
      {1234567.891, "1234567,891"},
      {999999999999999.9, "1E15"},  // rounding carries into a new digit
  };
  for (const Caso& c : casos) EXPECT_EQ(FormataNumero(c.v), c.texto) << c.v;
}

// Day 0 is 30/12/1899, and earlier dates are negative, so 1/1/1800 is -36522.
TEST(ValorData, DayZeroIsTheDelphiEpochAndDatesRoundTrip) {
  EXPECT_EQ(DataHora::DeData(1899, 12, 30).dias, 0);
  EXPECT_EQ(DataHora::DeData(2012, 3, 15).dias, 40983);
  EXPECT_EQ(DataHora::DeData(1800, 1, 1).dias, -36522);
  EXPECT_EQ(DataHora::DeData(2000, 2, 29).dias, 36585);

  // Samples every 17th day from -40000 to 79999, about 1790 to 2118, and checks each decomposes to
  // a valid date that maps back to the same count.
  for (int dias = -40000; dias < 80000; dias += 17) {
    DataHora d;
    d.dias = dias;
    int a, m, dia;
    d.Decompoe(a, m, dia);
    ASSERT_TRUE(DataValida(a, m, dia)) << dias;
    ASSERT_EQ(DataHora::DeData(a, m, dia).dias, dias);
  }
  DataHora h = DataHora::DeData(2012, 3, 15, 14, 5, 3, 250);
  int hora, min, seg, ms;
  h.DecompoeHora(hora, min, seg, ms);
  // The four parts are packed into one number so a single check shows them all: 14, 5, 3 and 250
  // give 140503250.
  EXPECT_EQ(hora * 10000000 + min * 100000 + seg * 1000 + ms, 140503250);
}

TEST(ValorData, CalendarRules) {
  // Gregorian leap years: 1900 is divisible by 100 but not by 400, so it has no 29 February; 2000
  // does.
  EXPECT_EQ(DiasNoMes(2012, 2), 29);
  EXPECT_EQ(DiasNoMes(1900, 2), 28);
  EXPECT_EQ(DiasNoMes(2000, 2), 29);
  EXPECT_FALSE(DataValida(2013, 2, 29));
  EXPECT_FALSE(DataValida(2012, 13, 1));
  EXPECT_FALSE(DataValida(2012, 4, 31));
}

// The time is left out only at exactly midnight; one second later it is printed, and a default
// DataHora prints as day 0.
TEST(ValorData, TextFormsLeaveMidnightOut) {
  EXPECT_EQ(FormataData(DataHora::DeData(2012, 3, 5)), "05/03/2012");
  EXPECT_EQ(FormataHora(DataHora::DeData(2012, 3, 5, 9, 7, 3)), "09:07:03");
  EXPECT_EQ(FormataDataHora(DataHora::DeData(2012, 3, 5, 14, 5, 3)), "05/03/2012 14:05:03");
  EXPECT_EQ(FormataDataHora(DataHora::DeData(2012, 3, 5)), "05/03/2012");
  EXPECT_EQ(FormataDataHora(DataHora::DeData(2012, 3, 5, 0, 0, 1)), "05/03/2012 00:00:01");
  EXPECT_EQ(FormataData(DataHora{}), "30/12/1899");
}

// Spaces around the text and one-digit day or month are allowed, seconds are optional, and a time
// alone falls on day 0; two-digit years, trailing characters, 24:00, minute 60 and dashes are
// refused.
TEST(ValorData, ParsesDatesAndTimes) {
  struct Caso {
    const char* texto;
    std::optional<DataHora> esperado;
  } casos[] = {
      {"15/03/2012", DataHora::DeData(2012, 3, 15)},
      {" 1/3/2012 ", DataHora::DeData(2012, 3, 1)},
      {"15/03/2012 14:05", DataHora::DeData(2012, 3, 15, 14, 5)},
      {"15/03/2012 14:05:03", DataHora::DeData(2012, 3, 15, 14, 5, 3)},
      {"29/02/2012", DataHora::DeData(2012, 2, 29)},
      {"14:05:03", DataHora::DeData(1899, 12, 30, 14, 5, 3)},
      {"31/02/2012", std::nullopt},
      {"29/02/2013", std::nullopt},
      {"15/03/12", std::nullopt},
      {"15/03/2012x", std::nullopt},
      {"15/03/2012 24:00", std::nullopt},
      {"15/03/2012 10:60", std::nullopt},
      {"15-03-2012", std::nullopt},
      {"2012", std::nullopt},
      {"", std::nullopt},
  };
  for (const Caso& c : casos) {
    auto lido = LeDataHora(c.texto);
    ASSERT_EQ(lido.has_value(), c.esperado.has_value()) << c.texto;
    // The value is compared only when one was read; that both sides agree on having one was
    // asserted just above.
    if (lido) EXPECT_TRUE(*lido == *c.esperado) << c.texto << " -> " << FormataDataHora(*lido);
  }
}

// One date-time gives three different texts, chosen by the field type.
TEST(ValorConversao, TextFormsOfEveryKind) {
  EXPECT_EQ(ValorComoTexto(Valor(), TipoCampo::String), "");
  EXPECT_EQ(ValorComoTexto(Valor(int64_t{-42}), TipoCampo::Integer), "-42");
  EXPECT_EQ(ValorComoTexto(Valor(12.5), TipoCampo::Float), "12,5");
  EXPECT_EQ(ValorComoTexto(Valor(true), TipoCampo::Boolean), "True");
  EXPECT_EQ(ValorComoTexto(Valor(false), TipoCampo::Boolean), "False");
  const DataHora d = DataHora::DeData(2012, 3, 15, 14, 5, 3);
  EXPECT_EQ(ValorComoTexto(Valor(d), TipoCampo::Date), "15/03/2012");
  EXPECT_EQ(ValorComoTexto(Valor(d), TipoCampo::Time), "14:05:03");
  EXPECT_EQ(ValorComoTexto(Valor(d), TipoCampo::DateTime), "15/03/2012 14:05:03");
}

TEST(ValorConversao, NullGivesEmptyZeroFalse) {
  EXPECT_EQ(ValorComoInteiro(Valor()), 0);
  EXPECT_EQ(ValorComoReal(Valor()), 0.0);
  EXPECT_FALSE(ValorComoLogico(Valor()));
  EXPECT_TRUE(ValorComoDataHora(Valor()) == DataHora{});
}

// Integer text may have spaces around it but no decimal comma, and must fit in 64 bits; real text
// takes a comma or a point, but only one separator, no thousands grouping and no "inf".
TEST(ValorConversao, TextThatIsNotANumberThrowsInPortuguese) {
  try {
    ValorComoInteiro(Valor("abc"));
    FAIL() << "no exception";
  } catch (const ErroConversao& e) {
    EXPECT_STREQ(e.what(), "'abc' não é um valor inteiro válido");
  }
  EXPECT_EQ(ValorComoInteiro(Valor(" 12 ")), 12);
  EXPECT_EQ(ValorComoInteiro(Valor("-7")), -7);
  EXPECT_THROW(ValorComoInteiro(Valor("12,5")), ErroConversao);
  EXPECT_THROW(ValorComoInteiro(Valor("99999999999999999999")), ErroConversao);
  EXPECT_THROW(ValorComoInteiro(Valor("")), ErroConversao);
  EXPECT_DOUBLE_EQ(ValorComoReal(Valor("4,5")), 4.5);
  EXPECT_DOUBLE_EQ(ValorComoReal(Valor("4.5")), 4.5);
  EXPECT_THROW(ValorComoReal(Valor("4,5,1")), ErroConversao);
  EXPECT_THROW(ValorComoReal(Valor("1.234,5")), ErroConversao);
  EXPECT_THROW(ValorComoReal(Valor("inf")), ErroConversao);
  EXPECT_TRUE(ValorComoLogico(Valor("TRUE")));
  EXPECT_THROW(ValorComoLogico(Valor("talvez")), ErroConversao);
  EXPECT_THROW(ValorComoDataHora(Valor("31/02/2012")), ErroConversao);
}

// Text "12.0" becomes the integer 12 but "4.5" throws, text with a time becomes a Date without it,
// and a null stays null for any type.
TEST(ValorConversao, IntoTheTypeOfAField) {
  struct Caso {
    Valor v;
    TipoCampo tipo;
    Valor esperado;
  } casos[] = {
      {Valor("12"), TipoCampo::Integer, Valor(int64_t{12})},
      {Valor("12.0"), TipoCampo::Integer, Valor(int64_t{12})},
      {Valor(12.0), TipoCampo::Integer, Valor(int64_t{12})},
      {Valor("4,5"), TipoCampo::Float, Valor(4.5)},
      {Valor("4.5"), TipoCampo::Float, Valor(4.5)},
      {Valor(int64_t{3}), TipoCampo::Float, Valor(3.0)},
      {Valor("15/03/2012"), TipoCampo::Date, Valor(DataHora::DeData(2012, 3, 15))},
      {Valor("15/03/2012 10:30"), TipoCampo::Date, Valor(DataHora::DeData(2012, 3, 15))},
      {Valor("15/03/2012 10:30"), TipoCampo::DateTime, Valor(DataHora::DeData(2012, 3, 15, 10, 30))},
      {Valor("10:30:15"), TipoCampo::Time, Valor(DataHora::DeData(1899, 12, 30, 10, 30, 15))},
      {Valor("true"), TipoCampo::Boolean, Valor(true)},
      {Valor("FALSE"), TipoCampo::Boolean, Valor(false)},
      {Valor(int64_t{12}), TipoCampo::String, Valor("12")},
      {Valor(4.5), TipoCampo::String, Valor("4,5")},
      {Valor(DataHora::DeData(2012, 3, 15)), TipoCampo::String, Valor("15/03/2012")},
      {Valor(), TipoCampo::Integer, Valor()},
  };
  for (const Caso& c : casos) {
    EXPECT_TRUE(ConverteParaTipo(c.v, c.tipo) == c.esperado)
        << ValorComoTexto(c.v, TipoCampo::DateTime) << " -> " << NomeTipo(c.tipo);
  }
  EXPECT_THROW(ConverteParaTipo(Valor("x"), TipoCampo::Integer), ErroConversao);
  EXPECT_THROW(ConverteParaTipo(Valor("4.5"), TipoCampo::Integer), ErroConversao);
  EXPECT_THROW(ConverteParaTipo(Valor("32/01/2012"), TipoCampo::Date), ErroConversao);
  EXPECT_THROW(ConverteParaTipo(Valor("talvez"), TipoCampo::Boolean), ErroConversao);
}

// Null sorts before every value, even empty text and negative numbers.
TEST(ValorComparacao, OrdersNullFirstAndEachKindNaturally) {
  const Valor nulo;
  EXPECT_EQ(ComparaValores(nulo, nulo), 0);
  EXPECT_LT(ComparaValores(nulo, Valor(int64_t{-100})), 0);
  EXPECT_LT(ComparaValores(nulo, Valor("")), 0);
  EXPECT_GT(ComparaValores(Valor(0.0), nulo), 0);

  // numbers: whole and floating point mixed
  EXPECT_LT(ComparaValores(Valor(int64_t{2}), Valor(2.5)), 0);
  EXPECT_GT(ComparaValores(Valor(3.5), Valor(int64_t{3})), 0);
  EXPECT_EQ(ComparaValores(Valor(int64_t{3}), Valor(3.0)), 0);
  EXPECT_EQ(ComparaValores(Valor(3.0), Valor(int64_t{3})), 0);
  EXPECT_LT(ComparaValores(Valor(int64_t{-10}), Valor(int64_t{9})), 0);
  // beyond 2^53 a double cannot tell these apart; the comparison still does
  const int64_t grande = (int64_t{1} << 53) + 1;
  // Here the integer is 2^53 + 1 and the double is 2^53, so turning the integer into a double
  // would make them equal.
  EXPECT_GT(ComparaValores(Valor(grande), Valor(9007199254740992.0)), 0);

  // texts: bytes, exactly
  EXPECT_LT(ComparaValores(Valor("B"), Valor("a")), 0);
  EXPECT_LT(ComparaValores(Valor("a"), Valor("á")), 0);
  EXPECT_LT(ComparaValores(Valor("ab"), Valor("abc")), 0);
  // A trailing space makes the texts different.
  EXPECT_NE(ComparaValores(Valor("IDE"), Valor("IDE ")), 0);

  // dates: day, then time
  EXPECT_LT(ComparaValores(Valor(DataHora::DeData(2012, 3, 15, 23)), Valor(DataHora::DeData(2012, 3, 16))), 0);
  EXPECT_LT(ComparaValores(Valor(DataHora::DeData(2012, 3, 15, 8)), Valor(DataHora::DeData(2012, 3, 15, 9))), 0);
  EXPECT_EQ(ComparaValores(Valor(DataHora::DeData(2012, 3, 15)), Valor(DataHora::DeData(2012, 3, 15))), 0);

  EXPECT_LT(ComparaValores(Valor(false), Valor(true)), 0);
}

// The lookup ignores case, accented letters included, but does not drop accents; the first match
// wins, and an empty name or an empty list gives -1.
TEST(ValorCampos, IndexByNameWithoutRegardToCase) {
  std::vector<DefCampo> campos = {
      {"CODIGO", TipoCampo::Integer, 0},
      {"DESCRIÇÃO", TipoCampo::String, 50},
      {"codigo", TipoCampo::String, 10},
  };
  EXPECT_EQ(IndiceCampo(campos, "codigo"), 0);  // the first of two equal names
  EXPECT_EQ(IndiceCampo(campos, "descrição"), 1);
  EXPECT_EQ(IndiceCampo(campos, "Descrição"), 1);
  EXPECT_EQ(IndiceCampo(campos, "DESCRICAO"), -1);  // accents count
  EXPECT_EQ(IndiceCampo(campos, ""), -1);
  EXPECT_EQ(IndiceCampo({}, "CODIGO"), -1);
}

}  // namespace
}  // namespace gerador
