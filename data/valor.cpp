/*
 * Converts between the kinds a Valor can hold and the dataset field types, formats and parses the
 * text forms of numbers and dates, and orders values. A DataHora is a count of days from
 * 30/12/1899 plus milliseconds within the day. DiasDesde1970 and DataDeDias1970 convert between
 * civil dates and day counts, and kDiasAte1970 shifts between the two day zeros. Texts use "," as
 * the decimal separator and dd/mm/yyyy hh:nn:ss for dates. The ValorComo functions give zero,
 * false, an empty text or day 0 for NULL, and throw ErroConversao quoting the text that failed.
 * ConverteParaTipo builds on them, and ComparaValores ranks mixed kinds by a fixed class order.
 */
#include "data/valor.h"

#include <charconv>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "data/campos.h"
#include "data/texto.h"

namespace gerador {
namespace {

// 24 × 60 × 60 × 1000 = 86,400,000 milliseconds in a day.
constexpr int32_t kMsPorDia = 86400000;
// Days from 01/01/1970 back to 30/12/1899, day 0 of DataHora.
constexpr int64_t kDiasAte1970 = 25569;

// Days since 01/01/1970 of a proleptic Gregorian date.
int64_t DiasDesde1970(int64_t a, int m, int d) {
  // The year is taken to start in March, so the leap day falls last. Eras of 400 years hold
  // 146,097 days. For 01/01/1970 the trace is a = 1969, era 4, aoe 369, dia_ano 306 and doe
  // 135,080, and 4 × 146,097 + 135,080 − 719,468 = 0.
  a -= m <= 2;
  const int64_t era = (a >= 0 ? a : a - 399) / 400;
  const int64_t aoe = a - era * 400;
  const int64_t dia_ano = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const int64_t doe = aoe * 365 + aoe / 4 - aoe / 100 + dia_ano;
  return era * 146097 + doe - 719468;
}

void DataDeDias1970(int64_t z, int& a, int& m, int& d) {
  // The exact inverse of DiasDesde1970: z = 0 gives year 1970, month 1, day 1.
  z += 719468;
  const int64_t era = (z >= 0 ? z : z - 146096) / 146097;
  const int64_t doe = z - era * 146097;
  const int64_t aoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const int64_t dia_ano = doe - (365 * aoe + aoe / 4 - aoe / 100);
  const int64_t mp = (5 * dia_ano + 2) / 153;
  d = static_cast<int>(dia_ano - (153 * mp + 2) / 5 + 1);
  m = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  a = static_cast<int>(aoe + era * 400 + (m <= 2));
}

void Acrescenta2(std::string& s, int v) {
  // Writes only the last two digits of v, so callers pass values from 0 to 99.
  s.push_back(static_cast<char>('0' + (v / 10) % 10));
  s.push_back(static_cast<char>('0' + v % 10));
}

// Pads to four digits, so 987 becomes "0987". Larger years are written in full, and negative years
// get a leading "-".
void Acrescenta4(std::string& s, int v) {
  if (v < 0) { s.push_back('-'); v = -v; }
  if (v > 9999) { s += std::to_string(v); return; }
  Acrescenta2(s, v / 100);
  Acrescenta2(s, v % 100);
}

// The same blank rule as Trim, but it returns a view into `s` without copying.
std::string_view Apara(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return s.substr(b, e - b);
}

bool EhDigito(char c) { return c >= '0' && c <= '9'; }

// Reads 1..max digits at s[i]; advances i.
bool LeDigitos(std::string_view s, size_t& i, int min, int max, int& v) {
  // Stops after `max` digits and then fails if another digit follows, so "123" read with max 2 is
  // rejected rather than split. Fewer than `min` digits also fails.
  size_t ini = i;
  v = 0;
  while (i < s.size() && EhDigito(s[i]) && static_cast<int>(i - ini) < max) v = v * 10 + (s[i++] - '0');
  return static_cast<int>(i - ini) >= min && (i >= s.size() || !EhDigito(s[i]));
}

// "hh:nn" or "hh:nn:ss" at s[i..]; the whole rest of s must be the time.
bool LeHora(std::string_view s, size_t i, int32_t& ms) {
  int h, n, seg = 0;
  // The hour, minute and second may each have one or two digits.
  if (!LeDigitos(s, i, 1, 2, h) || i >= s.size() || s[i] != ':') return false;
  ++i;
  if (!LeDigitos(s, i, 1, 2, n)) return false;
  if (i < s.size()) {
    if (s[i] != ':') return false;
    ++i;
    if (!LeDigitos(s, i, 1, 2, seg)) return false;
  }
  // Nothing may follow the time, and the ranges are hour 0..23, minute 0..59 and second 0..59.
  if (i != s.size() || h > 23 || n > 59 || seg > 59) return false;
  ms = ((h * 60 + n) * 60 + seg) * 1000;
  return true;
}

std::string Mensagem(const std::string& texto, const char* oque) {
  return "'" + texto + "' " + oque;
}

[[noreturn]] void ErroInteiro(const std::string& t) { throw ErroConversao(Mensagem(t, "não é um valor inteiro válido")); }
[[noreturn]] void ErroReal(const std::string& t) { throw ErroConversao(Mensagem(t, "não é um valor de ponto flutuante válido")); }
[[noreturn]] void ErroLogico(const std::string& t) { throw ErroConversao(Mensagem(t, "não é um valor lógico válido")); }
[[noreturn]] void ErroData(const std::string& t, TipoCampo tipo) {
  const char* oque = tipo == TipoCampo::Date   ? "não é uma data válida"
                     : tipo == TipoCampo::Time ? "não é uma hora válida"
                                               : "não é uma data e hora válida";
  throw ErroConversao(Mensagem(t, oque));
}

bool LeInteiroTexto(std::string_view s, int64_t& v) {
  // Accepts one leading "+", which from_chars would refuse, so "+5" parses and "++5" does not.
  // Out-of-range values make from_chars fail.
  s = Apara(s);
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  if (s.empty() || s[0] == '+') return false;
  auto r = std::from_chars(s.data(), s.data() + s.size(), v);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

// A number with "." or "," as decimal separator, optionally with an exponent.
bool LeRealTexto(std::string_view s, double& v) {
  s = Apara(s);
  std::string t;
  t.reserve(s.size());
  size_t i = 0;
  // A "+" sign is dropped and a "-" sign is kept for from_chars.
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) {
    if (s[i] == '-') t.push_back('-');
    ++i;
  }
  // A digit or a separator must start the number, so ",5" is read as 0.5 while words such as "inf"
  // fail here.
  if (i >= s.size() || !(EhDigito(s[i]) || s[i] == '.' || s[i] == ',')) return false;
  int separadores = 0;
  for (; i < s.size(); ++i) {
    char c = s[i];
    // More than one separator fails, so "1.234,5" is refused. Either separator becomes "." for
    // from_chars, so "1,5e3" gives 1500.
    if (c == ',' || c == '.') {
      if (++separadores > 1) return false;
      t.push_back('.');
    } else {
      t.push_back(c);
    }
  }
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  return r.ec == std::errc() && r.ptr == t.data() + t.size() && std::isfinite(v);
}

// A date is written without its field type, with the time only when the seconds are not zero.
std::string TextoDoValor(const Valor& v) {
  if (v.EhDataHora()) return FormataDataHora(v.Data());
  return ValorComoTexto(v, TipoCampo::String);
}

int ComparaInteiroReal(int64_t i, double d) {
  // A NaN sorts after every integer.
  if (std::isnan(d)) return -1;
  const double di = static_cast<double>(i);
  if (di < d) return -1;
  if (di > d) return 1;
  // A tie as doubles may hide a difference, since large integers lose precision in the conversion.
  // A d at or above 2^63 exceeds every int64, and a d below −2^63 is under every one. Otherwise
  // the truncated d is compared exactly: i = 2^53 + 1 against d = 2^53 ties as doubles, then gives
  // 1.
  if (d >= 9223372036854775808.0) return -1;
  if (d < -9223372036854775808.0) return 1;
  const int64_t dd = static_cast<int64_t>(d);
  return i < dd ? -1 : (i > dd ? 1 : 0);
}

int Classe(const Valor& v) {
  // Sets the order of mixed kinds: NULL, logical, number, date, text.
  if (v.Nulo()) return 0;
  if (v.EhLogico()) return 1;
  if (v.EhInteiro() || v.EhReal()) return 2;
  if (v.EhDataHora()) return 3;
  return 4;
}

DataHora DeReal(double d) {
  // The integer part counts days; the fraction is the time of day, also for days before day 0.
  double inteira = std::trunc(d);
  // Example: −1.25 gives dias −1 and ms 0.25 × 86,400,000 = 21,600,000.
  double fracao = std::fabs(d - inteira);
  int64_t ms = std::llround(fracao * kMsPorDia);
  // Rounding a fraction just below 1 can give a whole day, so it is held to the last millisecond.
  if (ms >= kMsPorDia) ms = kMsPorDia - 1;
  DataHora r;
  r.dias = static_cast<int32_t>(inteira);
  r.ms = static_cast<int32_t>(ms);
  return r;
}

}  // namespace

const char* NomeTipo(TipoCampo t) {
  switch (t) {
    case TipoCampo::String: return "String";
    case TipoCampo::Integer: return "Integer";
    case TipoCampo::Float: return "Float";
    case TipoCampo::Date: return "Date";
    case TipoCampo::Time: return "Time";
    case TipoCampo::DateTime: return "DateTime";
    case TipoCampo::Boolean: return "Boolean";
    case TipoCampo::Memo: return "Memo";
  }
  return "?";
}

// ---------------------------------------------------------------- DataHora

DataHora DataHora::DeData(int ano, int mes, int dia, int hora, int min, int seg, int mseg) {
  // Overflowing or negative times move whole days. Hour 25 gives 90,000,000 ms, which becomes one
  // more day and 3,600,000 ms. A negative remainder borrows one day.
  int64_t ms = ((static_cast<int64_t>(hora) * 60 + min) * 60 + seg) * 1000 + mseg;
  int64_t dias = DiasDesde1970(ano, mes, dia) + kDiasAte1970;
  dias += ms / kMsPorDia;
  ms %= kMsPorDia;
  if (ms < 0) { ms += kMsPorDia; --dias; }
  DataHora r;
  r.dias = static_cast<int32_t>(dias);
  r.ms = static_cast<int32_t>(ms);
  return r;
}

void DataHora::Decompoe(int& ano, int& mes, int& dia) const {
  DataDeDias1970(static_cast<int64_t>(dias) - kDiasAte1970, ano, mes, dia);
}

void DataHora::DecompoeHora(int& hora, int& min, int& seg, int& mseg) const {
  // Relies on ms lying in 0..86,399,999, as DeData leaves it, so the hour comes out in 0..23.
  int32_t t = ms;
  mseg = t % 1000;
  t /= 1000;
  seg = t % 60;
  t /= 60;
  min = t % 60;
  hora = t / 60;
}

DataHora DataHora::Agora() {
  using namespace std::chrono;
  const auto agora = system_clock::now();
  const std::time_t t = system_clock::to_time_t(agora);
  // Takes the sub-second part from the epoch milliseconds. The guard covers the negative remainder
  // a clock before 1970 would give.
  const int mseg = static_cast<int>(duration_cast<milliseconds>(agora.time_since_epoch()).count() % 1000);
  std::tm tm{};
  localtime_r(&t, &tm);
  return DeData(tm.tm_year + 1900, tm.tm_mon + 1, tm.tm_mday, tm.tm_hour, tm.tm_min, tm.tm_sec, mseg < 0 ? 0 : mseg);
}

int DiasNoMes(int ano, int mes) {
  static constexpr int kDias[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (mes < 1 || mes > 12) return 0;
  // The Gregorian rule: 1900 has 28 days in February and 2000 has 29. A month outside 1..12 gives
  // 0.
  if (mes == 2 && ((ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0)) return 29;
  return kDias[mes - 1];
}

bool DataValida(int ano, int mes, int dia) {
  // Years are held to 1..9999 so that Acrescenta4 writes them in four digits.
  return ano >= 1 && ano <= 9999 && mes >= 1 && mes <= 12 && dia >= 1 && dia <= DiasNoMes(ano, mes);
}

std::string FormataData(const DataHora& d) {
  int a, m, dia;
  d.Decompoe(a, m, dia);
  std::string s;
  s.reserve(10);
  Acrescenta2(s, dia);
  s.push_back('/');
  Acrescenta2(s, m);
  s.push_back('/');
  Acrescenta4(s, a);
  return s;
}

std::string FormataHora(const DataHora& d) {
  int h, n, seg, ms;
  d.DecompoeHora(h, n, seg, ms);
  std::string s;
  s.reserve(8);
  Acrescenta2(s, h);
  s.push_back(':');
  Acrescenta2(s, n);
  s.push_back(':');
  Acrescenta2(s, seg);
  return s;
}

std::string FormataDataHora(const DataHora& d) {
  std::string s = FormataData(d);
  // Milliseconds alone do not count, so 500 ms after midnight prints the date only.
  if (d.ms / 1000 != 0) {
    s.push_back(' ');
    s += FormataHora(d);
  }
  return s;
}

std::optional<DataHora> LeDataHora(const std::string& texto) {
  std::string_view s = Apara(texto);
  if (s.empty()) return std::nullopt;
  size_t i = 0;
  int d, m, a;
  if (!LeDigitos(s, i, 1, 2, d)) return std::nullopt;
  // A colon after the first number marks a text holding only a time. It is parsed again from the
  // start and the result is day 0.
  if (i < s.size() && s[i] == ':') {
    int32_t ms;
    if (!LeHora(s, 0, ms)) return std::nullopt;
    DataHora r;
    r.ms = ms;
    return r;
  }
  if (i >= s.size() || s[i] != '/') return std::nullopt;
  ++i;
  if (!LeDigitos(s, i, 1, 2, m) || i >= s.size() || s[i] != '/') return std::nullopt;
  ++i;
  // The year must have exactly four digits and the date must exist, so "31/02/2024" fails.
  if (!LeDigitos(s, i, 4, 4, a) || !DataValida(a, m, d)) return std::nullopt;
  DataHora r = DataHora::DeData(a, m, d);
  if (i == s.size()) return r;
  // One or more spaces must separate the date from the time.
  if (s[i] != ' ') return std::nullopt;
  while (i < s.size() && s[i] == ' ') ++i;
  int32_t ms;
  if (!LeHora(s, i, ms)) return std::nullopt;
  r.ms = ms;
  return r;
}

std::string FormataNumero(double v) {
  if (std::isnan(v)) return "NAN";
  if (std::isinf(v)) return v < 0 ? "-INF" : "INF";
  if (v == 0) return "0";
  char buf[40];
  // Gives 15 significant digits, leaving one byte for the terminator.
  const auto fim = std::to_chars(buf, buf + sizeof buf - 1, std::fabs(v), std::chars_format::scientific, 14).ptr;
  *fim = 0;
  // buf: d.dddddddddddddde[+-]xx
  std::string digitos;
  digitos.reserve(15);
  const char* p = buf;
  for (; *p && *p != 'e'; ++p)
    if (EhDigito(*p)) digitos.push_back(*p);
  // No exponent is read as 0.
  const int exp = *p ? std::atoi(p + 1) : 0;
  while (digitos.size() > 1 && digitos.back() == '0') digitos.pop_back();
  const int pos = exp + 1;  // digits before the decimal point
  const int n = static_cast<int>(digitos.size());
  std::string s;
  if (v < 0) s.push_back('-');
  // Positional notation is used for exponents −4..14, scientific otherwise. Examples: 1234.5 gives
  // digits "12345" at pos 4, so "1234,5". 0.00012 gives "0,00012". 1e20 gives "1E20". 1.5e-7 gives
  // "1,5E-7".
  if (pos > 15 || pos < -3) {
    s.push_back(digitos[0]);
    if (n > 1) {
      s.push_back(',');
      s.append(digitos, 1, std::string::npos);
    }
    s.push_back('E');
    if (exp < 0) s.push_back('-');
    s += std::to_string(exp < 0 ? -exp : exp);
  } else if (pos <= 0) {
    s += "0,";
    s.append(static_cast<size_t>(-pos), '0');
    s += digitos;
  } else if (pos >= n) {
    s += digitos;
    s.append(static_cast<size_t>(pos - n), '0');
  } else {
    s.append(digitos, 0, static_cast<size_t>(pos));
    s.push_back(',');
    s.append(digitos, static_cast<size_t>(pos), std::string::npos);
  }
  return s;
}

// ---------------------------------------------------------------- conversions

std::string ValorComoTexto(const Valor& v, TipoCampo tipo) {
  // Texts come back as stored. Only dates look at `tipo`.
  if (v.Nulo()) return {};
  if (const std::string* s = v.Texto()) return *s;
  if (v.EhInteiro()) return std::to_string(v.Inteiro());
  if (v.EhReal()) return FormataNumero(v.Real());
  if (v.EhLogico()) return v.Logico() ? "True" : "False";
  const DataHora& d = v.Data();
  switch (tipo) {
    case TipoCampo::Date: return FormataData(d);
    case TipoCampo::Time: return FormataHora(d);
    default: return FormataDataHora(d);
  }
}

int64_t ValorComoInteiro(const Valor& v) {
  if (v.Nulo()) return 0;
  if (v.EhInteiro()) return v.Inteiro();
  if (v.EhReal()) {
    const double r = std::nearbyint(v.Real());  // ties to even, as the dataset fields round
    // The negated range test also rejects NaN, since every comparison with NaN is false.
    if (!(r >= -9223372036854775808.0 && r < 9223372036854775808.0)) ErroInteiro(FormataNumero(v.Real()));
    return static_cast<int64_t>(r);
  }
  if (v.EhLogico()) return v.Logico() ? 1 : 0;
  // A date gives its day count and drops the time.
  if (v.EhDataHora()) return v.Data().dias;
  int64_t r;
  if (!LeInteiroTexto(*v.Texto(), r)) ErroInteiro(*v.Texto());
  return r;
}

double ValorComoReal(const Valor& v) {
  if (v.Nulo()) return 0;
  if (v.EhReal()) return v.Real();
  if (v.EhInteiro()) return static_cast<double>(v.Inteiro());
  if (v.EhLogico()) return v.Logico() ? 1 : 0;
  // Negative days subtract the fraction, the inverse of DeReal: dias −1 with ms 21,600,000 gives
  // −1.25.
  if (v.EhDataHora()) return v.Data().dias + (v.Data().dias < 0 ? -1.0 : 1.0) * v.Data().ms / kMsPorDia;
  double r;
  if (!LeRealTexto(*v.Texto(), r)) ErroReal(*v.Texto());
  return r;
}

bool ValorComoLogico(const Valor& v) {
  if (v.Nulo()) return false;
  if (v.EhLogico()) return v.Logico();
  if (v.EhInteiro()) return v.Inteiro() != 0;
  if (v.EhReal()) return v.Real() != 0;
  if (v.EhDataHora()) ErroLogico(FormataDataHora(v.Data()));
  // "true" in any case, "FALSE", or an integer text such as "2" (true) are accepted. Anything else
  // throws.
  std::string_view s = Apara(*v.Texto());
  if (IguaisSemCaixa(s, "True")) return true;
  if (IguaisSemCaixa(s, "False")) return false;
  int64_t i;
  if (LeInteiroTexto(s, i)) return i != 0;
  ErroLogico(*v.Texto());
}

DataHora ValorComoDataHora(const Valor& v) {
  if (v.Nulo()) return DataHora{};
  if (v.EhDataHora()) return v.Data();
  // An integer is a day count at midnight.
  if (v.EhInteiro()) {
    DataHora r;
    r.dias = static_cast<int32_t>(v.Inteiro());
    return r;
  }
  if (v.EhReal()) {
    // The bound of 3 million days keeps the day count well inside int32 before DeReal casts it.
    if (!std::isfinite(v.Real()) || std::fabs(v.Real()) > 3e6) ErroData(FormataNumero(v.Real()), TipoCampo::DateTime);
    return DeReal(v.Real());
  }
  if (v.EhLogico()) ErroData(v.Logico() ? "True" : "False", TipoCampo::DateTime);
  if (auto d = LeDataHora(*v.Texto())) return *d;
  ErroData(*v.Texto(), TipoCampo::DateTime);
}

Valor ConverteParaTipo(const Valor& v, TipoCampo tipo) {
  // NULL passes through unchanged for every type.
  if (v.Nulo()) return v;
  switch (tipo) {
    case TipoCampo::String:
    case TipoCampo::Memo:
      if (v.EhTexto()) return v;
      return Valor(TextoDoValor(v));
    case TipoCampo::Integer: {
      if (v.EhInteiro()) return v;
      if (v.EhTexto()) {
        int64_t i;
        if (LeInteiroTexto(*v.Texto(), i)) return Valor(i);
        double d;
        // A whole number written as a real is accepted: "12,0" gives 12, while "12,5" fails.
        if (LeRealTexto(*v.Texto(), d) && d == std::trunc(d) && d >= -9223372036854775808.0 &&
            d < 9223372036854775808.0)
          return Valor(static_cast<int64_t>(d));
        ErroInteiro(*v.Texto());
      }
      // Dates are refused here, though ValorComoInteiro would give their day count.
      if (v.EhDataHora()) ErroInteiro(FormataDataHora(v.Data()));
      return Valor(ValorComoInteiro(v));
    }
    case TipoCampo::Float:
      if (v.EhReal()) return v;
      if (v.EhDataHora()) ErroReal(FormataDataHora(v.Data()));
      return Valor(ValorComoReal(v));
    case TipoCampo::Boolean:
      return Valor(ValorComoLogico(v));
    case TipoCampo::Date:
    case TipoCampo::Time:
    case TipoCampo::DateTime: {
      DataHora d;
      // A text is parsed directly, so the error names the target type rather than DateTime.
      if (v.EhTexto()) {
        auto lido = LeDataHora(*v.Texto());
        if (!lido) ErroData(*v.Texto(), tipo);
        d = *lido;
      } else {
        d = ValorComoDataHora(v);
      }
      // A Date field drops the time and a Time field drops the day. So the text "10:30" stored
      // into a Date field gives day 0 at midnight.
      if (tipo == TipoCampo::Date) d.ms = 0;
      if (tipo == TipoCampo::Time) d.dias = 0;
      return Valor(d);
    }
  }
  // Reached only for a type value outside the listed cases.
  return v;
}

int ComparaValores(const Valor& a, const Valor& b) {
  // The common cases first: both of one kind.
  if (a.EhInteiro() && b.EhInteiro()) return a.Inteiro() < b.Inteiro() ? -1 : (a.Inteiro() > b.Inteiro() ? 1 : 0);
  if (const std::string* sa = a.Texto()) {
    if (const std::string* sb = b.Texto()) {
      // Compares bytes, so texts compare case-sensitively and the order is that of UTF-8 bytes.
      const int c = sa->compare(*sb);
      return c < 0 ? -1 : (c > 0 ? 1 : 0);
    }
  }
  if (a.EhReal() && b.EhReal()) return a.Real() < b.Real() ? -1 : (a.Real() > b.Real() ? 1 : 0);
  const int ca = Classe(a), cb = Classe(b);
  // Different classes order by Classe alone, so any number sorts before any date or text.
  if (ca != cb) return ca < cb ? -1 : 1;
  switch (ca) {
    case 0: return 0;
    case 1: return static_cast<int>(a.Logico()) - static_cast<int>(b.Logico());
    case 2:
      // Same-kind pairs were handled above, so one side here is an integer and the other a real.
      if (a.EhInteiro()) return ComparaInteiroReal(a.Inteiro(), b.Real());
      return -ComparaInteiroReal(b.Inteiro(), a.Real());
    case 3: {
      const DataHora &x = a.Data(), &y = b.Data();
      return x < y ? -1 : (y < x ? 1 : 0);
    }
  }
  return 0;
}

// ---------------------------------------------------------------- campos.h

int IndiceCampo(const std::vector<DefCampo>& campos, const std::string& nome) {
  // Returns the first match without regard to case, or −1 when no field has the name.
  for (size_t i = 0; i < campos.size(); ++i)
    if (IguaisSemCaixa(campos[i].nome, nome)) return static_cast<int>(i);
  return -1;
}

}  // namespace gerador
