#pragma once
// Typed values held by the client datasets, and the fixed Brazilian-Portuguese
// text forms every value takes when it is turned into text.
#include <cstdint>
#include <optional>
#include <stdexcept>
#include <string>
#include <variant>

namespace gerador {

enum class TipoCampo {
  String,    // text with a width (CHAR keeps its padding)
  Integer,   // whole number (SMALLINT, INTEGER, BIGINT)
  Float,     // floating point (DOUBLE, NUMERIC/DECIMAL read as double)
  Date,
  Time,
  DateTime,
  Boolean,
  Memo,      // text without a width (text blobs)
};

const char* NomeTipo(TipoCampo t);

// A calendar date and/or time of day. `dias` counts days from 30/12/1899 (day 0),
// `ms` milliseconds from midnight.
struct DataHora {
  int32_t dias = 0;
  int32_t ms = 0;

  static DataHora DeData(int ano, int mes, int dia, int hora = 0, int min = 0, int seg = 0, int mseg = 0);
  void Decompoe(int& ano, int& mes, int& dia) const;
  void DecompoeHora(int& hora, int& min, int& seg, int& mseg) const;
  static DataHora Agora();  // local time
  bool operator==(const DataHora& o) const { return dias == o.dias && ms == o.ms; }
  bool operator<(const DataHora& o) const { return dias < o.dias || (dias == o.dias && ms < o.ms); }
};

bool DataValida(int ano, int mes, int dia);
int DiasNoMes(int ano, int mes);

// "dd/mm/yyyy", "hh:nn:ss", "dd/mm/yyyy hh:nn:ss" (the time left out at midnight).
std::string FormataData(const DataHora& d);
std::string FormataHora(const DataHora& d);
std::string FormataDataHora(const DataHora& d);
// Parses "dd/mm/yyyy", "dd/mm/yyyy hh:nn[:ss]" or "hh:nn[:ss]"; nullopt when it is none of them.
std::optional<DataHora> LeDataHora(const std::string& texto);

// Number to text with a decimal comma, no thousands separator, up to 15 significant
// digits (12.5 -> "12,5", 3 -> "3").
std::string FormataNumero(double v);

class ErroConversao : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// One value of a field: NULL, text (UTF-8), whole number, floating point, boolean, date/time.
class Valor {
 public:
  Valor() = default;
  Valor(std::nullptr_t) {}
  Valor(const char* s) : v_(std::string(s)) {}
  Valor(std::string s) : v_(std::move(s)) {}
  Valor(int i) : v_(static_cast<int64_t>(i)) {}
  Valor(int64_t i) : v_(i) {}
  Valor(double d) : v_(d) {}
  Valor(bool b) : v_(b) {}
  Valor(DataHora d) : v_(d) {}

  bool Nulo() const { return std::holds_alternative<std::monostate>(v_); }
  bool EhTexto() const { return std::holds_alternative<std::string>(v_); }
  bool EhInteiro() const { return std::holds_alternative<int64_t>(v_); }
  bool EhReal() const { return std::holds_alternative<double>(v_); }
  bool EhLogico() const { return std::holds_alternative<bool>(v_); }
  bool EhDataHora() const { return std::holds_alternative<DataHora>(v_); }

  const std::string* Texto() const { return std::get_if<std::string>(&v_); }
  int64_t Inteiro() const { return std::get<int64_t>(v_); }
  double Real() const { return std::get<double>(v_); }
  bool Logico() const { return std::get<bool>(v_); }
  const DataHora& Data() const { return std::get<DataHora>(v_); }

  bool operator==(const Valor& o) const { return v_ == o.v_; }

 private:
  std::variant<std::monostate, std::string, int64_t, double, bool, DataHora> v_;
};

// Conversions of a value held in a field of type `tipo` (NULL gives "" / 0 / false).
std::string ValorComoTexto(const Valor& v, TipoCampo tipo);
int64_t ValorComoInteiro(const Valor& v);   // throws ErroConversao
double ValorComoReal(const Valor& v);       // throws ErroConversao
bool ValorComoLogico(const Valor& v);       // throws ErroConversao
DataHora ValorComoDataHora(const Valor& v); // throws ErroConversao

// Turns `v` into the stored form of a field of type `tipo` (text "12" into an Integer
// field becomes 12). Throws ErroConversao when it does not fit.
Valor ConverteParaTipo(const Valor& v, TipoCampo tipo);

// Total order used by sorting and filter comparisons of two values of one field
// (NULL sorts first). Returns <0, 0, >0.
int ComparaValores(const Valor& a, const Valor& b);

}  // namespace gerador
