// Value operations the file generators use to turn database values into CSV fields.
#include "generation/funcoes.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <stdexcept>
#include <string_view>

namespace gerador {

namespace {

bool EhDigito(char c) { return c >= '0' && c <= '9'; }

// A positive finite value as a decimal significand: value = 0.<digitos> x 10^(expoente + 1),
// i.e. the first digit stands at the power `expoente`. No leading or trailing zeros.
struct Decimal {
  std::string digitos;
  int expoente = 0;
};

void TiraZerosFinais(Decimal& d) {
  while (d.digitos.size() > 1 && d.digitos.back() == '0') d.digitos.pop_back();
}

// A positive finite double reduced to its 18 most significant decimal digits, to the
// nearest, ties to the even digit. std::to_chars with a precision rounds the exact binary
// value correctly (an exact tie goes to the even digit, as printf does), which is the
// reduction itself, without building the full expansion (up to 767 digits).
Decimal Reduz18Digitos(double valor) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, valor, std::chars_format::scientific, 17);
  const std::string_view texto(buf, static_cast<size_t>(r.ptr - buf));
  const size_t e = texto.find('e');
  Decimal d;
  for (char c : texto.substr(0, e))
    if (EhDigito(c)) d.digitos += c;
  std::from_chars(texto.data() + e + (texto[e + 1] == '+' ? 2 : 1), texto.data() + texto.size(), d.expoente);
  TiraZerosFinais(d);
  return d;
}

// Adds one unit at the last digit of `d`; a carry out of the first digit raises the exponent.
void SomaUmNoUltimo(Decimal& d) {
  for (size_t i = d.digitos.size(); i-- > 0;) {
    if (d.digitos[i] != '9') {
      ++d.digitos[i];
      return;
    }
    d.digitos[i] = '0';
  }
  d.digitos.insert(d.digitos.begin(), '1');
  ++d.expoente;
}

// Keeps the `n` most significant digits, halves away from zero.
void ArredondaMeioAcimaPrecisao(Decimal& d, size_t n) {
  if (d.digitos.size() <= n) return;
  const bool sobe = d.digitos[n] >= '5';
  d.digitos.resize(n);
  if (sobe) SomaUmNoUltimo(d);
  TiraZerosFinais(d);
}

// Digits the fixed-point notation carries at most after the comma.
constexpr int kMaxDecimais = 18;
// Significant digits of the mantissa in scientific notation.
constexpr size_t kDigitosMantissa = 15;

}  // namespace

// The value is reduced to its 18 most significant decimal digits (ties to the even digit),
// then rounded at the last requested decimal with halves away from zero, so 2.675 (held as
// 2.67499999999999982236...) gives "2,67" and 0.125 gives "0,13". A negative value that
// rounds to zero is written without its sign ("0,00"): the generators only ever keep digits
// and "-", and "-000" would not be recognised as a zero amount. `decimais` is taken within
// 0 to 18.
// From 10^18 on in magnitude the fixed notation no longer holds the value and the scientific
// notation is written instead: a mantissa of 15 significant digits (rounded halves away from
// zero from the 18-digit value), one digit before the comma, all 14 after it kept even when
// zero, then "E" and the exponent without sign or padding: 1e18 gives "1,00000000000000E18",
// -2.5e20 gives "-2,50000000000000E20". Not-a-number and the infinities give "NAN", "INF" and
// "-INF".
std::string Formata_Valor(int decimais, double valor) {
  if (std::isnan(valor)) return "NAN";
  if (std::isinf(valor)) return valor < 0 ? "-INF" : "INF";
  decimais = std::clamp(decimais, 0, kMaxDecimais);
  const bool negativo = std::signbit(valor);
  const double absoluto = std::fabs(valor);

  Decimal d;
  if (absoluto == 0) {
    d.digitos = "0";
  } else {
    d = Reduz18Digitos(absoluto);
  }

  if (absoluto >= 1e18) {
    ArredondaMeioAcimaPrecisao(d, kDigitosMantissa);
    std::string mantissa = d.digitos;
    mantissa.resize(kDigitosMantissa, '0');
    std::string r = negativo ? "-" : "";
    r += mantissa[0];
    r += ',';
    r.append(mantissa, 1, std::string::npos);
    r += 'E';
    r += std::to_string(d.expoente);
    return r;
  }

  // The digits of round(|value| x 10^decimais): the first `manter` significant digits,
  // plus one when the next digit is 5 or more.
  std::string inteiro;
  if (absoluto != 0) {
    const long manter = static_cast<long>(d.expoente) + 1 + decimais;
    if (manter >= 0) {  // otherwise the value does not reach the first requested decimal
      const size_t n = static_cast<size_t>(manter);
      inteiro = d.digitos.substr(0, std::min(n, d.digitos.size()));
      inteiro.resize(n, '0');
      if (n < d.digitos.size() && d.digitos[n] >= '5') {
        Decimal t{inteiro.empty() ? "0" : inteiro, 0};
        SomaUmNoUltimo(t);
        inteiro = t.digitos;
      }
    }
  }
  inteiro.erase(0, std::min(inteiro.find_first_not_of('0'), inteiro.size()));
  const bool zero = inteiro.empty();
  if (inteiro.size() < static_cast<size_t>(decimais) + 1)
    inteiro.insert(0, static_cast<size_t>(decimais) + 1 - inteiro.size(), '0');

  std::string r = (negativo && !zero) ? "-" : "";
  r.append(inteiro, 0, inteiro.size() - static_cast<size_t>(decimais));
  if (decimais > 0) {
    r += ',';
    r.append(inteiro, inteiro.size() - static_cast<size_t>(decimais), std::string::npos);
  }
  return r;
}

// The day before the first of the next month: the next month is month + 1, wrapping to
// January of the following year after December (month 0 is thus December of the year
// before; any month past December wraps the same way and gives 31). Years run from 1 to
// 9999: a year of 0, or one that the wrap carries beyond 9999, is refused, as is a negative
// month.
int Ultimo_Dia_Mes(int mes, int ano) {
  if (ano < 1 || ano > 9999)
    throw std::invalid_argument("Ano inválido: " + std::to_string(ano));
  if (mes < 0)
    throw std::invalid_argument("Mês inválido: " + std::to_string(mes));
  int proximo = mes + 1;
  int anoProximo = ano;
  if (proximo > 12) {
    proximo = 1;
    ++anoProximo;
  }
  if (anoProximo > 9999)
    throw std::invalid_argument("Data inválida: 01/" + std::string(proximo < 10 ? "0" : "") +
                                std::to_string(proximo) + "/" + std::to_string(anoProximo));
  if (proximo == 1) return 31;  // 31 December
  const int m = proximo - 1;    // same year as the next month
  switch (m) {
    case 2: {
      const bool bissexto = (anoProximo % 4 == 0 && anoProximo % 100 != 0) || anoProximo % 400 == 0;
      return bissexto ? 29 : 28;
    }
    case 4:
    case 6:
    case 9:
    case 11:
      return 30;
    default:
      return 31;
  }
}

std::string Versao_Programa() {
#ifdef GERADOR_VERSAO
  std::string versao = GERADOR_VERSAO;
#else
  std::string versao = "0";
#endif
  // The version is always given as major.minor.release.build; parts the build left out are 0.
  int partes = versao.empty() ? 0 : 1;
  size_t corte = std::string::npos;
  for (size_t i = 0; i < versao.size(); ++i) {
    if (versao[i] != '.') continue;
    if (++partes == 5) {
      corte = i;
      break;
    }
  }
  if (corte != std::string::npos) versao.resize(corte);
  if (partes == 0) {
    versao = "0";
    partes = 1;
  }
  for (; partes < 4; ++partes) versao += ".0";
  return versao;
}

}  // namespace gerador
