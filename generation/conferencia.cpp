// The check of an archive: one pass over the bytes of each entry (lines split at CR LF, fields
// at ";", each field tested by the form its layout gives), then the references between
// records, here and in the earlier months' archives of the same folder.
#include "generation/conferencia.h"
#include "generation/zipar.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "data/texto.h"
#include "generation/layout/layout.h"

namespace gerador {

namespace fs = std::filesystem;

namespace {

// ---------------------------------------------------------------- the layout, compiled once

enum class Forma : uint8_t { Lista, Data, Valor, Saldo, Digitos, Inteiro, ComSinal, Numero, Brancos, Texto, Livre };

// The check a layout code compiles to: a code letter with its number, and trailing "?" (vazio) or
// "_" (brancos) flags that widen what the field accepts. A code "V4?" gives an amount with 4
// implied decimals that may be empty.
struct FormaCampo {
  Forma forma = Forma::Livre;
  // Maximum length (digits, text), minimum length (integer), implied decimals (amount) or
  // number of blanks; 0 none.
  int n = 0;
  bool vazio = false;        // may be empty
  bool brancos = false;      // may be blanks only
  // The values are kept in Windows-1252 so that a field's raw bytes compare with them directly,
  // with no conversion per line.
  std::vector<std::string> valores;  // Lista, in Windows-1252 as the file holds them
};

// One record type of a file, its fields in layout order; when tipo is set, Compila has made sure
// that field 0 is the one-value list of that type.
struct RegistroCompilado {
  std::string tipo;  // "" when the file has no record-type field
  std::string nome;
  std::vector<FormaCampo> campos;
};

// A child record repeats some fields of its parent; each pair says which child field must equal
// which field of the last parent record, both from 0.
struct FilhoCompilado {
  std::string tipoPai;
  std::vector<std::pair<int, int>> campos;  // child field, parent field (from 0)
};

// A file of the kind: vazio means the entry must have no bytes at all; its record types are either
// all typed or all untyped, which Compila enforces.
struct ArquivoCompilado {
  std::string nome;  // "EMP.CSV"
  bool vazio = false;
  std::vector<RegistroCompilado> registros;
  std::unordered_map<std::string, FilhoCompilado> filhos;  // by child record type
};

// One document kind compiled; Arquivo finds a file by name without regard to case and gives
// nullptr when the kind has no such file.
struct DocumentoCompilado {
  int tipo = -1;
  std::string prefixo;
  std::vector<ArquivoCompilado> arquivos;
  const ArquivoCompilado* Arquivo(std::string_view nome) const {
    for (const auto& a : arquivos)
      if (IguaisSemCaixa(a.nome, nome)) return &a;
    return nullptr;
  }
};

// Reads the decimal digits at `i` and moves `i` past them; with no digit it returns 0 and leaves
// `i` where it was, which is how callers tell "no number" from "0". From "T120?" with i = 1 it
// gives 120 and leaves i = 4.
int Numero(std::string_view s, size_t& i) {
  int n = 0;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') n = n * 10 + (s[i++] - '0');
  return n;
}

// A field's code is a letter, an optional number and trailing flags. "N" gives digits of any
// length (n = 0), "N8" at most 8 digits, "I3" an integer of at least 3 digits, "=10|20" a list of
// two values. A layout error throws logic_error naming the file.
FormaCampo CompilaForma(std::string_view codigo, const char* arquivo) {
  FormaCampo f;
  // The flags are stripped from the end in any order, so "T10?_" and "T10_?" compile alike.
  while (!codigo.empty() && (codigo.back() == '?' || codigo.back() == '_')) {
    (codigo.back() == '?' ? f.vazio : f.brancos) = true;
    codigo.remove_suffix(1);
  }
  if (codigo.empty()) throw std::logic_error(std::string("leiaute de ") + arquivo + ": campo sem forma");
  // Position 1 is just after the code letter; numeroOu tells an absent number by `i` still being
  // 1.
  size_t i = 1;
  // The number after the code letter, `padrao` when there is none.
  auto numeroOu = [&](int padrao) {
    const int n = Numero(codigo, i);
    return i == 1 ? padrao : n;
  };
  switch (codigo[0]) {
    case '=': {
      // "~" stands for a blank inside a value (the codes are separated by blanks).
      f.forma = Forma::Lista;
      // Values are split at "|"; a trailing "|" adds an empty value, and ConfereCampo then accepts
      // an empty field for that list.
      std::string_view resto = codigo.substr(1);
      while (true) {
        const size_t barra = resto.find('|');
        std::string valor(resto.substr(0, barra));
        std::replace(valor.begin(), valor.end(), '~', ' ');
        f.valores.push_back(Utf8ParaCp1252(valor));
        if (barra == std::string_view::npos) break;
        resto.remove_prefix(barra + 1);
      }
      return f;
    }
    case 'D': f.forma = Forma::Data; break;
    case 'V': f.forma = Forma::Valor; f.n = numeroOu(2); break;
    case 'S': f.forma = Forma::Saldo; break;
    case 'N': f.forma = Forma::Digitos; f.n = Numero(codigo, i); break;
    case 'I': f.forma = Forma::Inteiro; f.n = Numero(codigo, i); break;
    case 'Z': f.forma = Forma::ComSinal; break;
    case 'R': f.forma = Forma::Numero; break;
    case 'B': f.forma = Forma::Brancos; f.n = numeroOu(1); break;
    case 'T': f.forma = Forma::Texto; f.n = Numero(codigo, i); break;
    case '*': f.forma = Forma::Livre; break;
    // An unknown letter sets i to 0, which can never equal the code's size, so the test below
    // refuses it.
    default: i = 0;
  }
  // The whole code must be consumed, so "V2x" is refused; text, integer and blanks need a nonzero
  // number ("B" alone defaults to 1, so only "B0" fails).
  if (i != codigo.size() || (f.forma == Forma::Texto && f.n == 0) || (f.forma == Forma::Inteiro && f.n == 0) ||
      (f.forma == Forma::Brancos && f.n == 0))
    throw std::logic_error(std::string("leiaute de ") + arquivo + ": forma desconhecida \"" + std::string(codigo) + "\"");
  return f;
}

using layout::Palavras;

// Builds the compiled kind from the layout tables in three passes: the files (with ".CSV" added),
// then each record into its file, then the child relations. Any inconsistency throws logic_error,
// so a bad layout shows on first use and never as a wrong finding.
DocumentoCompilado Compila(const layout::Documento& d) {
  DocumentoCompilado c;
  c.tipo = d.tipo;
  c.prefixo = d.prefixo;
  for (size_t i = 0; i < d.nArquivos; ++i) c.arquivos.push_back({std::string(d.arquivos[i].nome) + ".CSV", d.arquivos[i].vazio, {}, {}});
  // Looks a file up by its exact upper-case name; a record or child naming a file not in the
  // kind's list is a layout error.
  auto arquivo = [&](const char* nome) -> ArquivoCompilado& {
    for (auto& a : c.arquivos)
      if (a.nome == std::string(nome) + ".CSV") return a;
    throw std::logic_error(std::string("leiaute: ") + nome + " não está na lista de arquivos do tipo " + std::to_string(d.tipo));
  };
  for (size_t i = 0; i < d.nRegistros; ++i) {
    const auto& r = d.registros[i];
    RegistroCompilado rc;
    rc.tipo = r.tipo ? r.tipo : "";
    rc.nome = r.nome;
    for (auto p : Palavras(r.campos)) rc.campos.push_back(CompilaForma(p, r.arquivo));
    // A typed record must start with the one-value list of its own type, so the record chosen by
    // field 1 at reading time and the field check of field 1 always agree.
    if (!rc.tipo.empty() && (rc.campos.empty() || rc.campos[0].forma != Forma::Lista || rc.campos[0].valores.size() != 1 ||
                             rc.campos[0].valores[0] != rc.tipo))
      throw std::logic_error(std::string("leiaute de ") + r.arquivo + ": o registro " + rc.tipo + " não começa pelo seu tipo");
    ArquivoCompilado& a = arquivo(r.arquivo);
    // A file mixing typed and untyped records is refused, because reading picks the record by
    // field 1 only when the file's first record has a type.
    if (!a.registros.empty() && a.registros.front().tipo.empty() != rc.tipo.empty())
      throw std::logic_error(std::string("leiaute de ") + r.arquivo + ": registros com e sem tipo");
    a.registros.push_back(std::move(rc));
  }
  for (size_t i = 0; i < d.nFilhos; ++i) {
    const auto& f = d.filhos[i];
    FilhoCompilado fc;
    fc.tipoPai = f.tipoPai;
    // Each word is "child=parent", both from 1: "3=1" says field 3 of the child equals field 1 of
    // its parent, stored as (2, 0).
    for (auto p : Palavras(f.campos)) {
      size_t j = 0;
      const int filho = Numero(p, j);
      if (j >= p.size() || p[j] != '=') throw std::logic_error(std::string("leiaute de ") + f.arquivo + ": par de campos inválido");
      ++j;
      const int pai = Numero(p, j);
      if (filho < 1 || pai < 1 || j != p.size()) throw std::logic_error(std::string("leiaute de ") + f.arquivo + ": par de campos inválido");
      fc.campos.emplace_back(filho - 1, pai - 1);
    }
    // Keyed by the child's type; a second relation for the same child type replaces the first.
    arquivo(f.arquivo).filhos[f.tipo] = std::move(fc);
  }
  return c;
}

// The three kinds are compiled once, on the first call (a function-local static), so a layout
// error throws there; a kind outside 0..2 gives nullptr.
const DocumentoCompilado* Documento(int tipo) {
  static const std::array<DocumentoCompilado, 3> docs = {Compila(*layout::DocumentoDoTipo(0)),
                                                         Compila(*layout::DocumentoDoTipo(1)),
                                                         Compila(*layout::DocumentoDoTipo(2))};
  return tipo >= 0 && tipo < 3 ? &docs[static_cast<size_t>(tipo)] : nullptr;
}

// ---------------------------------------------------------------- forms of a field

bool SoDigitos(std::string_view s) {
  // True for an empty view; callers that need a value test emptiness first.
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// False for an empty view, so "only blanks" always means at least one blank.
bool SoBrancos(std::string_view s) {
  for (char c : s)
    if (c != ' ') return false;
  return !s.empty();
}

// Expects two digit characters at `p`; the callers test SoDigitos first.
int DoisDigitos(const char* p) { return (p[0] - '0') * 10 + (p[1] - '0'); }

// Only "ddmmaaaa" of eight digits; "29022024" passes (2024 is a leap year), "29022023" and
// "31042024" do not, and year 0000 is refused.
bool DataValida(std::string_view s) {
  if (s.size() != 8 || !SoDigitos(s)) return false;
  const int dia = DoisDigitos(s.data()), mes = DoisDigitos(s.data() + 2);
  const int ano = DoisDigitos(s.data() + 4) * 100 + DoisDigitos(s.data() + 6);
  if (ano < 1 || mes < 1 || mes > 12 || dia < 1) return false;
  static const int dias[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  // The Gregorian rule: 1900 is not a leap year, 2000 is.
  const bool bissexto = (ano % 4 == 0 && ano % 100 != 0) || ano % 400 == 0;
  return dia <= dias[mes - 1] + (mes == 2 && bissexto ? 1 : 0);
}

// The field as a message shows it: at most its first 60 bytes, which in Windows-1252 are 60
// characters, converted to UTF-8 and quoted, with "..." when it was longer.
std::string Mostra(std::string_view bytes) {
  std::string u = Cp1252ParaUtf8(bytes.substr(0, 60));
  if (bytes.size() > 60) u += "...";
  return "\"" + u + "\"";
}

// What is wrong with a field for its form; "" when it fits.
std::string ConfereCampo(std::string_view v, const FormaCampo& f) {
  // An empty field passes when the code has "?", when the form is free, or when the list holds an
  // empty value; every other form needs a value.
  if (v.empty()) {
    if (f.vazio || f.forma == Forma::Livre) return {};
    if (f.forma == Forma::Lista && std::find(f.valores.begin(), f.valores.end(), "") != f.valores.end()) return {};
    return "vazio, e o leiaute pede um valor";
  }
  // With "_", blanks alone pass before the form is tested, so "   " fits a date field marked that
  // way.
  if (f.brancos && SoBrancos(v)) return {};
  switch (f.forma) {
    case Forma::Livre: return {};
    case Forma::Lista:
      for (const auto& x : f.valores)
        if (v == x) return {};
      {
        std::string lista;
        for (const auto& x : f.valores) {
          const std::string nome = x.empty() ? "vazio" : SoBrancos(x) ? "\"" + x + "\"" : Cp1252ParaUtf8(x);
          lista += (lista.empty() ? "" : ", ") + nome;
        }
        return Mostra(v) + " não é um dos valores do leiaute (" + lista + ")";
      }
    case Forma::Data:
      return DataValida(v) ? std::string() : Mostra(v) + " não é uma data ddmmaaaa que exista";
    case Forma::Valor:
      // Only digits and more of them than the implied decimals: with 2 decimals "105" is 1,05 and
      // passes, while "05" and "5" are refused.
      if (SoDigitos(v) && v.size() > static_cast<size_t>(f.n)) return {};
      return f.n == 2 ? Mostra(v) + " não é um valor em dígitos com os centavos implícitos"
                      : Mostra(v) + " não é um valor em dígitos com " + std::to_string(f.n) + " casas decimais implícitas";
    case Forma::Saldo: {
      // `v` is not empty here (tested above). An optional minus, then at least three digits:
      // "-012" passes, "-12" does not.
      const std::string_view d = v.front() == '-' ? v.substr(1) : v;
      return SoDigitos(d) && d.size() >= 3 ? std::string()
                                           : Mostra(v) + " não é um saldo em dígitos (com o sinal, se negativo)";
    }
    case Forma::Digitos:
      if (!SoDigitos(v)) return Mostra(v) + " tem caracteres que não são dígitos";
      if (f.n > 0 && v.size() > static_cast<size_t>(f.n))
        return Mostra(v) + " tem " + std::to_string(v.size()) + " dígitos; o leiaute admite " + std::to_string(f.n);
      return {};
    case Forma::Inteiro:
      // Here n is a minimum: with "I3", "007" passes and "7" does not.
      if (!SoDigitos(v) || v.size() < static_cast<size_t>(f.n))
        return Mostra(v) + " não é um número inteiro de pelo menos " + std::to_string(f.n) + " dígitos";
      return {};
    case Forma::ComSinal: {
      // The minus alone is refused, since what follows it must be at least one digit.
      const std::string_view d = v.front() == '-' ? v.substr(1) : v;
      return !d.empty() && SoDigitos(d) ? std::string() : Mostra(v) + " não é um número inteiro (com o sinal, se negativo)";
    }
    case Forma::Numero: {
      // As the database gives a number: the sign when negative, the decimals after a comma.
      const std::string_view d = v.front() == '-' ? v.substr(1) : v;
      const size_t virgula = d.find(',');
      const std::string_view inteira = d.substr(0, virgula);
      const std::string_view decimais = virgula == std::string_view::npos ? std::string_view("0") : d.substr(virgula + 1);
      return !inteira.empty() && SoDigitos(inteira) && !decimais.empty() && SoDigitos(decimais)
                 ? std::string()
                 : Mostra(v) + " não é um número (com a vírgula decimal e o sinal, se negativo)";
    }
    case Forma::Brancos:
      // Exactly n blanks: with "B2", "  " passes and " " or "   " do not.
      if (v.size() == static_cast<size_t>(f.n) && SoBrancos(v)) return {};
      return Mostra(v) + (f.n == 1 ? " não é um espaço em branco" : " não são " + std::to_string(f.n) + " espaços em branco");
    case Forma::Texto:
      // The length is counted in bytes, which in Windows-1252 are characters.
      if (v.size() > static_cast<size_t>(f.n))
        return "texto de " + std::to_string(v.size()) + " caracteres; o leiaute admite " + std::to_string(f.n);
      return {};
  }
  // Reached only when `forma` holds a value outside the enumeration.
  return {};
}

// Bytes that Windows-1252 leaves undefined.
bool ByteIndefinido(unsigned char c) { return c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D; }

// ---------------------------------------------------------------- references between files

// A commitment or liquidation number as a key: its digits without leading zeros.
std::string NumeroChave(std::string_view v) {
  // Keeps the digits and drops leading zeros, so "00123-4" and "1234" give the same key; "000"
  // gives "0", and a field with no digit gives "", which callers take as nothing to point at.
  std::string d;
  for (char c : v)
    if (c >= '0' && c <= '9') d.push_back(c);
  const size_t z = d.find_first_not_of('0');
  return z == std::string::npos ? (d.empty() ? "" : "0") : d.substr(z);
}

enum class Alvo { Empenho, Liquidacao, Contrato };

// Where a record points: the fields that name the target (number and date; for a
// liquidation the commitment's number and date, then the liquidation's).
struct Referencia {
  // The entry and record type that hold the reference.
  const char* arquivo;
  const char* tipo;
  Alvo alvo;
  // Fields from 1: number and date of the commitment or contract, then for a liquidation its
  // number and its date.
  int campos[4];  // from 1; 0 unused
  const char* oque;
};

// The references each record type makes. The order matters: a line of ALQ.CSV yields its
// commitment reference before its liquidation one, which is what lets a missing commitment hide
// the liquidation finding of the same line. LQD.CSV type 10, for one, names its commitment in
// fields 6 and 7.
const Referencia kReferencias[] = {
    {"LQD.CSV", "10", Alvo::Empenho, {6, 7, 0, 0}, "A liquidação"},
    {"ALQ.CSV", "10", Alvo::Empenho, {5, 6, 0, 0}, "A anulação da liquidação"},
    {"ALQ.CSV", "10", Alvo::Liquidacao, {5, 6, 8, 7}, "A anulação da liquidação"},
    {"ANL.CSV", "10", Alvo::Empenho, {4, 5, 0, 0}, "A anulação"},
    {"OPS.CSV", "10", Alvo::Liquidacao, {8, 9, 10, 11}, "A ordem de pagamento"},
    {"CONTRATOS.CSV", "14", Alvo::Contrato, {4, 5, 0, 0}, "A rescisão"},
    {"CONTRATOS.CSV", "20", Alvo::Contrato, {5, 6, 0, 0}, "O termo aditivo"},
};

// The records of an archive that others may point at.
enum class TipoAlvo : uint8_t { Nenhum, Empenho, Resto, Liquidacao, Contrato };

// Which records other records point at; in RSP.CSV both types 10 and 20 are carried-over
// commitments.
TipoAlvo TipoAlvoDe(std::string_view arquivo, std::string_view tipo) {
  if (arquivo == "EMP.CSV" && tipo == "10") return TipoAlvo::Empenho;
  if (arquivo == "RSP.CSV" && (tipo == "10" || tipo == "20")) return TipoAlvo::Resto;
  if (arquivo == "LQD.CSV" && tipo == "10") return TipoAlvo::Liquidacao;
  if (arquivo == "CONTRATOS.CSV" && tipo == "10") return TipoAlvo::Contrato;
  return TipoAlvo::Nenhum;
}

// The keys of the targets found, "number/date", a liquidation's as "commitment
// number/date/liquidation number/date"; a Pendente's key is built in the same order, so a plain
// set lookup resolves it.
struct Alvos {
  std::unordered_set<std::string> empenhos, restos, liquidacoes, contratos;

  void Registra(TipoAlvo t, const std::vector<std::string_view>& c) {
    if (t == TipoAlvo::Nenhum) return;
    // The size tests keep a short line from indexing past its fields, since a line with the wrong
    // field count is still registered.
    auto chave = [&](int num, int data) { return NumeroChave(c[num - 1]) + "/" + std::string(c[data - 1]); };
    if (t == TipoAlvo::Empenho && c.size() >= 11) empenhos.insert(chave(10, 11));
    else if (t == TipoAlvo::Resto && c.size() >= 6) restos.insert(chave(5, 6));
    else if (t == TipoAlvo::Liquidacao && c.size() >= 9) liquidacoes.insert(chave(6, 7) + "/" + chave(9, 8));
    else if (t == TipoAlvo::Contrato && c.size() >= 6) contratos.insert(chave(5, 6));
  }
};

// The entries ChavesDe reads from an earlier archive; the others hold nothing that can be pointed
// at.
bool ArquivoDeAlvos(std::string_view nome) {
  return nome == "EMP.CSV" || nome == "RSP.CSV" || nome == "LQD.CSV" || nome == "CONTRATOS.CSV";
}

// A reference found in the archive under check, resolved once every entry has been read.
struct Pendente {
  const Referencia* ref;
  std::string arquivo;
  long long linha;
  // The same shape Alvos keeps, so that resolving is one set lookup.
  std::string chave;  // as Alvos keeps it
  // The raw field bytes (Windows-1252), kept only for the message.
  std::string numero, data;  // for the message
  std::string numeroLiq, dataLiq;
};

// What a record type does beyond its own fields, worked out once per entry.
struct Preparo {
  TipoAlvo alvo = TipoAlvo::Nenhum;       // others may point at it
  std::vector<const Referencia*> referencias;  // it points at records of other files
  const FilhoCompilado* filho = nullptr;  // it belongs to the last record of another type
  // When several record types share the parent's type, the last one wins.
  int pai = -1;                           // that type, as an index of the file's records
  bool ehPai = false;                     // records of other types belong to it
};

// ---------------------------------------------------------------- the archive's name

struct Nome {
  int tipo = -1;
  std::string municipio, orgao;
  int mes = 0, ano = 0;
};

// Splits keeping empty parts: "A__B" gives "A", "", "B", and "" gives one empty part, so the first
// part always exists.
std::vector<std::string> Partes(std::string_view s, char sep) {
  std::vector<std::string> r;
  size_t i = 0;
  while (true) {
    const size_t f = s.find(sep, i);
    r.emplace_back(s.substr(i, f == std::string_view::npos ? std::string_view::npos : f - i));
    if (f == std::string_view::npos) break;
    i = f + 1;
  }
  return r;
}

// 0 for an empty or non-digit text, and for a value too large for int, which from_chars then
// leaves unchanged.
int Inteiro(std::string_view s) {
  int v = 0;
  if (s.empty() || !SoDigitos(s)) return 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

// "AM_X_Y_03_2024.ZIP" gives kind 1, municipality X, organ Y, month 3, year 2024; "IP_X_2024" kind
// 0 and "AIP_X_2024" kind 2, both with no organ or month. The name is upper-cased first, so ".zip"
// is stripped too; the year is only required to be 4 characters long.
Nome LeNome(const std::string& arquivo) {
  Nome n;
  std::string base = MaiusculasAscii(fs::path(arquivo).filename().string());
  if (base.size() > 4 && base.compare(base.size() - 4, 4, ".ZIP") == 0) base.resize(base.size() - 4);
  const auto p = Partes(base, '_');
  if (p[0] == "AM" && p.size() == 5 && Inteiro(p[3]) >= 1 && Inteiro(p[3]) <= 12 && p[4].size() == 4) {
    n = {1, p[1], p[2], Inteiro(p[3]), Inteiro(p[4])};
  } else if ((p[0] == "IP" || p[0] == "AIP") && p.size() == 3 && p[2].size() == 4) {
    n = {p[0] == "IP" ? 0 : 2, p[1], "", 0, Inteiro(p[2])};
  }
  return n;
}

// ---------------------------------------------------------------- reading a ZIP

class Zip {
 public:
  // Opens read-only; on failure z_ stays null and Erro holds libzip's message, and both callers
  // test Erro before any other call.
  explicit Zip(const std::string& caminho) {
    int codigo = 0;
    z_ = zip_open(caminho.c_str(), ZIP_RDONLY, &codigo);
    if (z_ == nullptr) erro_ = MensagemLibzip(codigo);
  }
  // Discards rather than closes, so nothing is ever written back to the archive.
  ~Zip() {
    if (z_) zip_discard(z_);
  }
  Zip(const Zip&) = delete;
  Zip& operator=(const Zip&) = delete;
  const std::string& Erro() const { return erro_; }

  // One name per entry index, "" for an entry without one, so positions here are the indices
  // LeLinhas takes.
  std::vector<std::string> Nomes() const {
    std::vector<std::string> r;
    const zip_int64_t n = zip_get_num_entries(z_, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
      const char* nome = zip_get_name(z_, static_cast<zip_uint64_t>(i), 0);
      r.emplace_back(nome ? nome : "");
    }
    return r;
  }

  // Entry i read in blocks, its lines given one by one to `linha(n, texto, final)` (final: 0
  // ended by CR LF, 1 by LF alone, 2 the last line without an end, 3 a line longer than
  // kMaiorLinha, not given): the entry is never held whole, whatever it declares. Its
  // inflated bytes go to `bytes`. Returns "" or why it could not be read to its end (an
  // entry beyond kMaiorEntrada among them); the lines before that were given. Between blocks
  // `cancelado` is asked, and ConferenciaCancelada ends the reading.
  template <class F>
  std::string LeLinhas(size_t i, F&& linha, unsigned long long* bytes = nullptr) const {
    if (bytes) *bytes = 0;
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(z_, i, 0, &st) != 0) return zip_strerror(z_);
    const std::string limite = "a entrada passa de " + std::to_string(kMaiorEntrada >> 20) + " MiB descompactada";
    // The declared size is refused before anything is inflated; the bytes are counted again while
    // reading, since the declaration may be absent or false.
    if ((st.valid & ZIP_STAT_SIZE) && st.size > kMaiorEntrada) return limite + " (declara " + std::to_string(st.size) + " bytes)";
    zip_file_t* f = zip_fopen_index(z_, i, 0);
    if (f == nullptr) return zip_strerror(z_);
    // Closes the entry on every way out, a ConferenciaCancelada thrown between blocks among them.
    struct Fecha {
      zip_file_t* f;
      ~Fecha() { zip_fclose(f); }
    } fecha{f};
    std::vector<char> bloco(kBloco);
    std::string resto;  // the start of a line that goes on in the next block
    // Set once the current line has passed kMaiorLinha; its later bytes are dropped until the next
    // LF, so one long line never holds memory.
    bool longa = false;
    long long n = 0;
    unsigned long long total = 0;
    // Gives one finished line: a long one as empty with final 3, one ending in CR with the CR cut
    // off (final 0), else final 1; then clears the state for the next line.
    const auto da = [&](std::string_view l) {
      ++n;
      if (longa) {
        linha(n, std::string_view(), 3);
      } else if (!l.empty() && l.back() == '\r') {
        linha(n, l.substr(0, l.size() - 1), 0);
      } else {
        linha(n, l, 1);
      }
      longa = false;
      resto.clear();
    };
    while (true) {
      if (cancelado_ && cancelado_()) throw ConferenciaCancelada();
      const zip_int64_t lidos = zip_fread(f, bloco.data(), bloco.size());
      if (lidos < 0) return zip_file_strerror(f);
      if (lidos == 0) break;
      total += static_cast<unsigned long long>(lidos);
      if (bytes) *bytes = total;
      // The counted total is tested too, so an entry that declares less than it inflates stops at
      // the limit.
      if (total > kMaiorEntrada) return limite;
      const std::string_view b(bloco.data(), static_cast<size_t>(lidos));
      size_t k = 0;
      while (k < b.size()) {
        const void* p = std::memchr(b.data() + k, '\n', b.size() - k);
        const size_t fim = p ? static_cast<size_t>(static_cast<const char*>(p) - b.data()) : b.size();
        const std::string_view pedaco = b.substr(k, fim - k);
        // The held start plus this piece passes the limit: from here the line is only counted, and
        // the buffer is freed.
        if (!longa && (resto.size() + pedaco.size() > kMaiorLinha)) {
          longa = true;
          resto.clear();
          resto.shrink_to_fit();
        }
        // No LF left in the block: the piece is the start of a line that ends in a later block.
        if (p == nullptr) {
          if (!longa) resto.append(pedaco);
          break;
        }
        // With nothing held from earlier blocks, the piece is given as a view into the block, with
        // no copy.
        if (longa || resto.empty()) {
          da(pedaco);
        } else {
          resto.append(pedaco);
          // Moved out because `da` clears `resto`, which would otherwise empty the line being
          // given.
          const std::string inteira = std::move(resto);
          da(inteira);
        }
        k = fim + 1;
      }
    }
    // After the last block: a pending long line ends as final 3, leftover bytes as the
    // unterminated last line (final 2). An entry ending in LF gives no empty last line, and an
    // empty entry gives no line at all.
    if (longa) {
      ++n;
      linha(n, std::string_view(), 3);
    } else if (!resto.empty()) {
      ++n;
      linha(n, std::string_view(resto), 2);
    }
    return {};
  }

  // Keeps a copy of the function, or none when given nullptr.
  void Cancelamento(const std::function<bool()>* cancelado) { cancelado_ = cancelado ? *cancelado : nullptr; }

 private:
  zip_t* z_ = nullptr;
  std::string erro_;
  std::function<bool()> cancelado_;
};

// An entry's name as the check knows it: the whole name in upper case, control characters
// shown as "?" (it goes to the log and the terminal).
std::string NomeEntrada(const std::string& nome) {
  // Upper case and control bytes as "?", so two entries differing only in case count as the same
  // file and a name never writes control characters to the terminal.
  std::string n = MaiusculasAscii(nome);
  for (char& c : n)
    if (static_cast<unsigned char>(c) < 32 || c == 127) c = '?';
  return n;
}

// A name with a folder in it ("../EMP.CSV", "/EMP.CSV", "dir/EMP.CSV", "C:\\EMP.CSV"): no
// file of the package, whatever its last part.
bool NomeComPasta(const std::string& nome) {
  // An empty name, "." and ".." count as well, since none of them can be a file of the package.
  return nome.empty() || nome.find_first_of("/\\:") != std::string::npos || nome == "." || nome == "..";
}

// Splits a line at ";" into views of its bytes.
void Campos(std::string_view linha, std::vector<std::string_view>& c) {
  // "a;;b" gives "a", "", "b"; "" gives one empty field and a trailing ";" an empty last field, so
  // there is always at least one field. The views point into `linha` and last only as long as it
  // does.
  c.clear();
  size_t i = 0;
  while (true) {
    const void* p = std::memchr(linha.data() + i, ';', linha.size() - i);
    if (p == nullptr) {
      c.push_back(linha.substr(i));
      return;
    }
    const size_t f = static_cast<size_t>(static_cast<const char*>(p) - linha.data());
    c.push_back(linha.substr(i, f - i));
    i = f + 1;
  }
}

// Walks the lines of an entry: calls `linha(numero, bytes, final)` for each, with `final`
// telling how the line ended: 0 CR LF, 1 LF alone, 2 end of the entry.
const char kDicaLeiaute[] =
    "O ARQUIVO NÃO SEGUE O LEIAUTE DO SICOM E SERÁ RECUSADO. GERAR O ARQUIVO NOVAMENTE COM O GERADOR CSV; "
    "SE A FALHA CONTINUAR, INFORMAR AO SUPORTE DO GERADOR CSV.";
// The hints each finding carries, chosen by what the reader should look at: the generation, a
// commitment, a liquidation, a contract or the package.
const char kDicaEmpenho[] =
    "VERIFICAR EM: MÓDULO CONTAS - DESPESA - EMPENHO. O EMPENHO DEVE ESTAR NO ARQUIVO DO MÊS DA SUA DATA "
    "(OU NOS RESTOS A PAGAR, SE DE EXERCÍCIO ANTERIOR).";
const char kDicaLiquidacao[] =
    "VERIFICAR EM: MÓDULO CONTAS - DESPESA - LIQUIDAÇÃO. A LIQUIDAÇÃO DEVE ESTAR NO ARQUIVO DO MÊS DA SUA DATA.";
const char kDicaContrato[] =
    "VERIFICAR EM: MÓDULO CONTAS - CONTRATOS. O CONTRATO DEVE ESTAR NO ARQUIVO DO MÊS DA SUA ASSINATURA.";
const char kDicaPacote[] = "GERAR O ARQUIVO NOVAMENTE E VERIFICAR AS MENSAGENS DA GERAÇÃO.";

// "05032024" becomes "05/03/2024"; any other length is shown as it is.
std::string DataLegivel(std::string_view d) {
  if (d.size() != 8) return std::string(d);
  return std::string(d.substr(0, 2)) + "/" + std::string(d.substr(2, 2)) + "/" + std::string(d.substr(4));
}

// 3 gives "03", 11 gives "11".
std::string Mes2(int mes) { return (mes < 10 ? "0" : "") + std::to_string(mes); }

}  // namespace

// ---------------------------------------------------------------- Conferencia

struct Conferencia::Chaves {
  // Stays false when the archive could not be opened, and Confere then leaves that month out.
  bool lido = false;
  Alvos alvos;
};

Conferencia::Conferencia() = default;
Conferencia::~Conferencia() = default;

// Sums the counts, which include the findings beyond the examples kept.
long long ResultadoConferencia::TotalAchados() const {
  long long n = 0;
  for (const auto& a : arquivos) n += a.achados;
  return n;
}

// The targets held by an earlier archive: only the entries that hold them are read.
const Conferencia::Chaves& Conferencia::ChavesDe(const std::string& caminho) {
  // Cached by path, so each earlier archive is read at most once per Conferencia; a failed open is
  // cached as well and not tried again.
  auto& c = cache_[caminho];
  if (c) return *c;
  c = std::make_unique<Chaves>();
  Zip zip(caminho);
  if (!zip.Erro().empty()) return *c;
  zip.Cancelamento(&cancelado_);
  const auto nomes = zip.Nomes();
  std::vector<std::string_view> campos;
  // Only the first entry of a name is read, as Confere does.
  std::set<std::string> vistos;
  for (size_t i = 0; i < nomes.size(); ++i) {
    const std::string nome = NomeEntrada(nomes[i]);
    if (!ArquivoDeAlvos(nome) || !vistos.insert(nome).second) continue;
    // The reason for a failed reading is not kept: an entry that breaks off still yields the
    // targets of the lines read before the failure.
    zip.LeLinhas(i, [&](long long, std::string_view linha, int final) {
      if (final == 3) return;
      Campos(linha, campos);
      // Campos always gives at least one field, so campos[0] exists even for an empty line.
      c->alvos.Registra(TipoAlvoDe(nome, campos[0]), campos);
    });
  }
  c->lido = true;
  return *c;
}

ResultadoConferencia Conferencia::Confere(const std::string& caminho, const std::string& nomeDado) {
  ResultadoConferencia r;
  r.caminho = caminho;
  // A name given by the caller wins over the path's, and the kind and month are read from it.
  r.nome = nomeDado.empty() ? fs::path(caminho).filename().string() : nomeDado;
  Nome nome = LeNome(r.nome);

  Zip zip(caminho);
  if (!zip.Erro().empty()) {
    r.erro = "Não foi possível ler o arquivo " + caminho + ": " + zip.Erro();
    return r;
  }
  zip.Cancelamento(&cancelado_);
  const auto nomes = zip.Nomes();
  std::vector<std::string> entradas;
  for (const auto& n : nomes) entradas.push_back(NomeEntrada(n));
  auto tem = [&](const char* n) { return std::find(entradas.begin(), entradas.end(), n) != entradas.end(); };
  // When the name tells no kind, the entries do: EMP.CSV means kind 1, PROANUAL.CSV kind 2,
  // LPP.CSV kind 0.
  if (nome.tipo < 0) nome.tipo = tem("EMP.CSV") ? 1 : tem("PROANUAL.CSV") ? 2 : tem("LPP.CSV") ? 0 : -1;
  r.tipo = nome.tipo;
  const DocumentoCompilado* doc = Documento(nome.tipo);
  if (doc == nullptr) {
    r.erro = "O arquivo " + r.nome + " não é um arquivo do SICOM gerado por este programa (IP_, AM_ ou AIP_).";
    return r;
  }

  // Findings of one file: counted always, kept up to the examples' limit.
  std::unordered_map<std::string, size_t> indice;
  // Gives the file's counter, made on first use; the index keeps the order of first appearance,
  // which the final sort uses.
  auto conferido = [&](const std::string& arquivo) -> ArquivoConferido& {
    auto it = indice.find(arquivo);
    if (it == indice.end()) {
      it = indice.emplace(arquivo, r.arquivos.size()).first;
      r.arquivos.push_back({arquivo, 0, 0});
    }
    return r.arquivos[it->second];
  };
  auto acha = [&](TipoAchado tipo, const std::string& arquivo, long long linha, int campo, std::string descricao,
                  const char* dica) {
    ArquivoConferido& a = conferido(arquivo);
    // Every finding is counted; only the first kExemplosPorArquivo of a file are kept.
    if (a.achados++ < kExemplosPorArquivo)
      r.achados.push_back({tipo, arquivo, linha, campo, std::move(descricao), dica});
  };

  Alvos alvos;
  std::vector<Pendente> pendentes;
  std::vector<std::string_view> campos;

  for (size_t i = 0; i < nomes.size(); ++i) {
    const std::string& entrada = entradas[i];
    // Each entry by its whole name: a folder in it, a second entry of one name, a name that
    // is no file of the kind, are findings of the package and are not read.
    if (NomeComPasta(entrada)) {
      acha(TipoAchado::Pacote, entrada, 0, 0, "entrada com pasta no nome: não é um arquivo do pacote", kDicaPacote);
      continue;
    }
    // Only an earlier entry of the same name makes this one a repeat, so the first one is still
    // read.
    if (std::find(entradas.begin(), entradas.begin() + static_cast<long>(i), entrada) != entradas.begin() + static_cast<long>(i)) {
      acha(TipoAchado::Pacote, entrada, 0, 0, "entrada repetida no pacote: só a primeira foi conferida", kDicaPacote);
      continue;
    }
    const ArquivoCompilado* arq = doc->Arquivo(entrada);
    if (arq == nullptr) {
      r.outros.push_back(entrada);
      acha(TipoAchado::Pacote, entrada, 0, 0, "arquivo que não é deste tipo de documento", kDicaPacote);
      continue;
    }
    ArquivoConferido& conf = conferido(entrada);
    const auto ilegivel = [&](const std::string& motivo) {
      acha(TipoAchado::Pacote, entrada, 0, 0, "não foi possível ler a entrada: " + motivo, kDicaLeiaute);
    };
    // A file that must go empty is still read through, only to count its bytes; any byte at all is
    // a finding.
    if (arq->vazio) {
      unsigned long long bytes = 0;
      const std::string motivo = zip.LeLinhas(i, [](long long, std::string_view, int) {}, &bytes);
      if (!motivo.empty()) ilegivel(motivo);
      else if (bytes > 0)
        acha(TipoAchado::Leiaute, entrada, 0, 0, "o arquivo deve ir vazio e tem " + std::to_string(bytes) + " bytes",
             kDicaLeiaute);
      continue;
    }
    const bool comTipo = !arq->registros.empty() && !arq->registros.front().tipo.empty();
    // What each record type of this file does beyond its own fields, worked out once.
    const size_t nReg = arq->registros.size();
    std::vector<Preparo> prep(nReg);
    // Marks the targets, the references and the parent-child ties of each record type; a type that
    // is a parent keeps its last record while the entry is read.
    for (size_t k = 0; k < nReg; ++k) {
      const auto& reg = arq->registros[k];
      prep[k].alvo = TipoAlvoDe(entrada, reg.tipo);
      for (const auto& ref : kReferencias)
        if (entrada == ref.arquivo && reg.tipo == ref.tipo) prep[k].referencias.push_back(&ref);
      auto f = arq->filhos.find(reg.tipo);
      if (f == arq->filhos.end()) continue;
      prep[k].filho = &f->second;
      for (size_t j = 0; j < nReg; ++j)
        if (arq->registros[j].tipo == f->second.tipoPai) {
          prep[k].pai = static_cast<int>(j);
          prep[j].ehPai = true;
        }
    }
    // Copies, because the field views die with each line's callback while a child may come many
    // lines later.
    std::vector<std::vector<std::string>> ultimos(nReg);  // last record of each parent type
    std::vector<bool> visto(nReg, false);
    // Keeps the fields of a parent type's record and marks that type as seen; other types keep
    // nothing.
    auto guarda = [&](size_t k) {
      if (!prep[k].ehPai) return;
      auto& u = ultimos[k];
      u.resize(campos.size());
      for (size_t j = 0; j < campos.size(); ++j) u[j].assign(campos[j]);
      visto[k] = true;
    };
    const std::string motivo = zip.LeLinhas(i, [&](long long n, std::string_view linha, int final) {
      // Every line is counted, a too-long one included.
      ++conf.linhas;
      if (final == 3) {
        acha(TipoAchado::Leiaute, entrada, n, 0,
             "linha de mais de " + std::to_string(kMaiorLinha >> 10) + " KiB: não conferida", kDicaLeiaute);
        return;
      }
      if (final == 1) acha(TipoAchado::Leiaute, entrada, n, 0, "linha terminada por LF sem CR", kDicaLeiaute);
      if (final == 2) acha(TipoAchado::Leiaute, entrada, n, 0, "a última linha não termina com CR LF", kDicaLeiaute);
      if (std::memchr(linha.data(), '\r', linha.size()) != nullptr)
        acha(TipoAchado::Leiaute, entrada, n, 0, "CR solto no meio da linha", kDicaLeiaute);
      // Only the first undefined byte of a line is reported.
      for (size_t k = 0; k < linha.size(); ++k)
        if (ByteIndefinido(static_cast<unsigned char>(linha[k]))) {
          acha(TipoAchado::Leiaute, entrada, n, 0,
               "byte " + std::to_string(static_cast<unsigned char>(linha[k])) + " que não existe em Windows-1252",
               kDicaLeiaute);
          break;
        }
      Campos(linha, campos);
      size_t k = 0;
      // The record is chosen by field 1 in a typed file; an untyped file has one record, index 0.
      if (comTipo) {
        while (k < nReg && campos[0] != arq->registros[k].tipo) ++k;
        if (k == nReg) {
          acha(TipoAchado::Leiaute, entrada, n, 1, "tipo de registro " + Mostra(campos[0]) + " desconhecido", kDicaLeiaute);
          return;
        }
      }
      const RegistroCompilado& reg = arq->registros[k];
      auto rotulo = [&] {
        return comTipo ? "o registro " + reg.tipo + " (" + reg.nome + ")" : "a linha (" + reg.nome + ")";
      };
      // With the wrong count, field positions cannot be trusted, so no field is tested on its own.
      if (campos.size() != reg.campos.size()) {
        acha(TipoAchado::Leiaute, entrada, n, 0,
             "a linha tem " + std::to_string(campos.size()) + " campos; " + rotulo() + " tem " +
                 std::to_string(reg.campos.size()),
             kDicaLeiaute);
        // Still the record its children follow and, as far as its fields go, a target.
        guarda(k);
        alvos.Registra(prep[k].alvo, campos);
        return;
      }
      // Each field against its form, each misfit a finding with its number from 1.
      for (size_t c = 0; c < campos.size(); ++c) {
        std::string falta = ConfereCampo(campos[c], reg.campos[c]);
        if (!falta.empty()) acha(TipoAchado::Leiaute, entrada, n, static_cast<int>(c + 1), std::move(falta), kDicaLeiaute);
      }
      // A child record after the record it belongs to.
      if (prep[k].filho != nullptr) {
        const int p = prep[k].pai;
        // No parent of that type seen yet in the entry means the child stands alone.
        const bool temPai = p >= 0 && visto[static_cast<size_t>(p)];
        int campoFalho = 0;
        bool ok = temPai;
        // Each key field of the child must equal the parent's; the first that differs is the field
        // reported. A parent kept with fewer fields than a pair names counts as a difference.
        if (ok)
          for (auto [c, cp] : prep[k].filho->campos)
            if (static_cast<size_t>(cp) >= ultimos[static_cast<size_t>(p)].size() ||
                campos[static_cast<size_t>(c)] != ultimos[static_cast<size_t>(p)][static_cast<size_t>(cp)]) {
              ok = false;
              campoFalho = c + 1;
              break;
            }
        if (!ok)
          acha(TipoAchado::Leiaute, entrada, n, campoFalho,
               !temPai ? rotulo() + " não vem depois de um registro " + prep[k].filho->tipoPai
                       : rotulo() + " não pertence ao registro " + prep[k].filho->tipoPai + " que o antecede",
               kDicaLeiaute);
      }
      // Kept after the child test, so a record of a type that is both child and parent is compared
      // with the previous parent and not with itself.
      guarda(k);
      alvos.Registra(prep[k].alvo, campos);
      for (const Referencia* ref : prep[k].referencias) {
        const std::string_view numero = campos[static_cast<size_t>(ref->campos[0] - 1)];
        const std::string_view data = campos[static_cast<size_t>(ref->campos[1] - 1)];
        std::string chave = NumeroChave(numero);
        // A number with no digits or an invalid date gives no pending reference; a bad date has
        // its own finding already.
        if (chave.empty() || !DataValida(data)) continue;  // nothing to point at (a blank)
        Pendente pend{ref, entrada, n, {}, std::string(numero), std::string(data), {}, {}};
        chave += "/";
        chave += data;
        // For a liquidation the key goes on with its number and date; if these are blank or
        // invalid the reference is dropped.
        if (ref->alvo == Alvo::Liquidacao) {
          pend.numeroLiq = std::string(campos[static_cast<size_t>(ref->campos[2] - 1)]);
          pend.dataLiq = std::string(campos[static_cast<size_t>(ref->campos[3] - 1)]);
          const std::string liq = NumeroChave(pend.numeroLiq);
          if (liq.empty() || !DataValida(pend.dataLiq)) continue;
          chave += "/" + liq + "/" + pend.dataLiq;
        }
        pend.chave = std::move(chave);
        pendentes.push_back(std::move(pend));
      }
    });
    // A reading that breaks off is reported after the findings of the lines read before it.
    if (!motivo.empty()) ilegivel(motivo);
  }

  // Files the kind must hold.
  for (const auto& a : doc->arquivos)
    if (std::find(entradas.begin(), entradas.end(), a.nome) == entradas.end())
      acha(TipoAchado::Pacote, a.nome, 0, 0, "o arquivo não está no pacote", kDicaPacote);

  // References, here and in the earlier months' archives of the same folder.
  if (nome.tipo == 1 && !pendentes.empty()) {
    if (nome.ano == 0 || nome.mes == 0) {
      // A name of another shape: the month and year of the identification file.
      for (size_t i = 0; i < nomes.size(); ++i)
        if (entradas[i] == "IDE.CSV") {
          zip.LeLinhas(i, [&](long long n, std::string_view linha, int final) {
            if (n != 1 || final == 3) return;
            Campos(linha, campos);
            if (campos.size() >= 6) {
              nome.ano = Inteiro(campos[4]);
              nome.mes = Inteiro(campos[5]);
            }
          });
          break;
        }
    }
    // Earlier months: AM_<municipality>_<organ>_<month>_<year>.ZIP beside this one.
    std::map<int, const Alvos*> meses;
    // This archive's own targets answer for its own month.
    meses[nome.mes] = &alvos;
    const fs::path pasta = fs::path(caminho).parent_path();
    std::error_code ec;
    // Earlier months are searched only when the name gave a municipality, so a date found only in
    // IDE.CSV checks against this archive alone.
    if (nome.ano > 0 && !nome.municipio.empty())
      for (const auto& e : fs::directory_iterator(pasta.empty() ? fs::path(".") : pasta, ec)) {
        if (!e.is_regular_file(ec)) continue;
        const Nome outro = LeNome(e.path().filename().string());
        // Same municipality, organ and year and an earlier month; only one archive per month, the
        // first the folder lists.
        if (outro.tipo != 1 || outro.municipio != nome.municipio || outro.orgao != nome.orgao || outro.ano != nome.ano ||
            outro.mes >= nome.mes || meses.count(outro.mes))
          continue;
        const Chaves& c = ChavesDe(e.path().string());
        if (!c.lido) continue;
        meses[outro.mes] = &c.alvos;
        r.anteriores.push_back(e.path().filename().string());
      }
    // The earlier archives listed by month.
    std::sort(r.anteriores.begin(), r.anteriores.end(),
              [](const std::string& a, const std::string& b) { return LeNome(a).mes < LeNome(b).mes; });

    // A line whose commitment is missing is not told again that its liquidation is (the
    // references of a line come in the order of kReferencias).
    const Pendente* semEmpenho = nullptr;
    for (const auto& p : pendentes) {
      // The commitment of this line was already reported missing, so its other references are not
      // reported.
      if (semEmpenho != nullptr && semEmpenho->linha == p.linha && semEmpenho->arquivo == p.arquivo) continue;
      const std::string& dataAlvo = p.ref->alvo == Alvo::Liquidacao ? p.dataLiq : p.data;
      // The date passed DataValida, so it holds eight digits.
      const int mes = DoisDigitos(dataAlvo.data() + 2);
      const int ano = DoisDigitos(dataAlvo.data() + 4) * 100 + DoisDigitos(dataAlvo.data() + 6);
      std::string onde;
      bool achou = false;
      const char* dica = p.ref->alvo == Alvo::Empenho ? kDicaEmpenho
                         : p.ref->alvo == Alvo::Liquidacao ? kDicaLiquidacao
                                                           : kDicaContrato;
      const char* arquivoAlvo = p.ref->alvo == Alvo::Empenho ? "EMP.CSV"
                                : p.ref->alvo == Alvo::Liquidacao ? "LQD.CSV"
                                                                  : "CONTRATOS.CSV";
      auto conjunto = [&](const Alvos& a) -> const std::unordered_set<std::string>& {
        return p.ref->alvo == Alvo::Empenho ? a.empenhos : p.ref->alvo == Alvo::Liquidacao ? a.liquidacoes : a.contratos;
      };
      // A target of this year up to this month is looked for in that month's archive; a month with
      // no archive in the folder gives no finding.
      if (ano == nome.ano && mes <= nome.mes) {
        auto it = meses.find(mes);
        if (it == meses.end()) continue;  // that month's archive is not in the folder
        achou = conjunto(*it->second).count(p.chave) > 0;
        onde = mes == nome.mes ? std::string(arquivoAlvo) + " deste arquivo"
                               : std::string(arquivoAlvo) + " do arquivo de " + Mes2(mes) + "/" + std::to_string(ano);
      } else if (ano < nome.ano && p.ref->alvo == Alvo::Empenho) {
        // An earlier year's commitment: among the carried-over commitments, written in January.
        if (!meses.count(1)) continue;
        for (const auto& [m, a] : meses)
          if (a->restos.count(p.chave)) achou = true;
        onde = "RSP.CSV (restos a pagar)";
      } else if (ano < nome.ano) {
        continue;  // an earlier year's liquidation or contract: not in this year's archives
      } else {
        // A target dated after the reference month can be in no archive, so it is always a
        // finding.
        onde = "nenhum arquivo: a data é posterior ao mês de referência";
      }
      if (achou) continue;
      if (p.ref->alvo == Alvo::Empenho) semEmpenho = &p;
      std::string descricao = std::string(p.ref->oque) + " refere-se ";
      if (p.ref->alvo == Alvo::Empenho)
        descricao += "ao empenho nº " + Cp1252ParaUtf8(p.numero) + " de " + DataLegivel(p.data);
      else if (p.ref->alvo == Alvo::Liquidacao)
        descricao += "à liquidação nº " + Cp1252ParaUtf8(p.numeroLiq) + " de " + DataLegivel(p.dataLiq) + " do empenho nº " +
                     Cp1252ParaUtf8(p.numero) + " de " + DataLegivel(p.data);
      else
        descricao += "ao contrato nº " + Cp1252ParaUtf8(p.numero) + " assinado em " + DataLegivel(p.data);
      descricao += ", que não está em " + onde;
      // The field reported is the liquidation's number for a liquidation, else the commitment's or
      // contract's number.
      acha(TipoAchado::Referencia, p.arquivo, p.linha, p.ref->campos[p.ref->alvo == Alvo::Liquidacao ? 2 : 0], descricao,
           dica);
    }
  }

  std::stable_sort(r.achados.begin(), r.achados.end(), [&](const AchadoConferencia& a, const AchadoConferencia& b) {
    // Every finding's file went through `conferido`, so the index lookup never adds a new key.
    const size_t ia = indice[a.arquivo], ib = indice[b.arquivo];
    return ia != ib ? ia < ib : a.linha < b.linha;
  });
  return r;
}

// "EMP.CSV, linha 12, campo 3: ..."; a line or field of 0 is left out.
std::string TextoAchado(const AchadoConferencia& a) {
  std::string t = a.arquivo;
  if (a.linha > 0) t += ", linha " + std::to_string(a.linha);
  if (a.campo > 0) t += ", campo " + std::to_string(a.campo);
  return t + ": " + a.descricao;
}

// The ".ZIP" files of a folder (the extension in any case, names starting with "." skipped), in
// the order of kind IP, AM, AIP, then names of no known shape, and within a kind by municipality,
// organ, year, month and path.
std::vector<std::string> ArquivosDaPasta(const std::string& pasta) {
  struct Item {
    std::string caminho;
    Nome nome;
  };
  std::vector<Item> itens;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(pasta, ec)) {
    if (!e.is_regular_file(ec)) continue;
    const std::string n = e.path().filename().string();
    if (n.size() < 4 || MaiusculasAscii(n.substr(n.size() - 4)) != ".ZIP" || n.front() == '.') continue;
    itens.push_back({e.path().string(), LeNome(n)});
  }
  // An unknown kind (-1) sorts last.
  auto ordem = [](int tipo) { return tipo == 0 ? 0 : tipo == 1 ? 1 : tipo == 2 ? 2 : 3; };
  std::sort(itens.begin(), itens.end(), [&](const Item& a, const Item& b) {
    if (ordem(a.nome.tipo) != ordem(b.nome.tipo)) return ordem(a.nome.tipo) < ordem(b.nome.tipo);
    if (a.nome.municipio != b.nome.municipio) return a.nome.municipio < b.nome.municipio;
    if (a.nome.orgao != b.nome.orgao) return a.nome.orgao < b.nome.orgao;
    if (a.nome.ano != b.nome.ano) return a.nome.ano < b.nome.ano;
    if (a.nome.mes != b.nome.mes) return a.nome.mes < b.nome.mes;
    return a.caminho < b.caminho;
  });
  std::vector<std::string> r;
  for (auto& i : itens) r.push_back(std::move(i.caminho));
  return r;
}

}  // namespace gerador
