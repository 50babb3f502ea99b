/*
 * Reads and writes the XML data packets of the client datasets: a DATAPACKET element whose
 * METADATA/FIELDS list the field definitions and whose ROWDATA holds one ROW per record, each
 * non-NULL value stored as an attribute named after its field. Writing builds the whole text in
 * Windows-1252 in memory and then saves it through a temporary file that is renamed over the
 * target. Reading first checks the declared encoding against the bytes, converts them to UTF-8 for
 * pugixml, then rebuilds the field list and converts every attribute value into the field's type.
 * Internal failures travel as ErroLeitura and reach callers only as ErroPacote messages that name
 * the file.
 */
#include "data/pacote_xml.h"

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <random>
#include <string_view>

#include <pugixml.hpp>

#include "data/texto.h"

namespace gerador {
namespace {

// ---------------------------------------------------------------- common

bool Digitos(std::string_view s, size_t ini, size_t n, int& v) {
  // Fails without reading when the span runs past the end; v may hold a partial number after a
  // non-digit, so callers use it only on success.
  if (ini + n > s.size()) return false;
  v = 0;
  for (size_t i = ini; i < ini + n; ++i) {
    if (s[i] < '0' || s[i] > '9') return false;
    v = v * 10 + (s[i] - '0');
  }
  return true;
}

void Acrescenta2(std::string& s, int v) {
  // Writes exactly two digits, keeping the low ones: 7 gives "07", 123 gives "23".
  s.push_back(static_cast<char>('0' + (v / 10) % 10));
  s.push_back(static_cast<char>('0' + v % 10));
}

void Acrescenta3(std::string& s, int v) {
  // Exactly three digits, so 5 milliseconds is written "005".
  s.push_back(static_cast<char>('0' + (v / 100) % 10));
  Acrescenta2(s, v % 100);
}

// ---------------------------------------------------------------- values in the packet's form

// yyyymmdd
void AcrescentaData(std::string& s, const DataHora& d) {
  int a, m, dia;
  d.Decompoe(a, m, dia);
  // A year outside what four digits hold is written as 0000 rather than overflowing the field;
  // 2012 is written "20" then "12".
  if (a < 0 || a > 9999) a = 0;
  Acrescenta2(s, a / 100);
  Acrescenta2(s, a % 100);
  Acrescenta2(s, m);
  Acrescenta2(s, dia);
}

// hh:mm:ssmmm
void AcrescentaHora(std::string& s, const DataHora& d) {
  int h, n, seg, ms;
  d.DecompoeHora(h, n, seg, ms);
  Acrescenta2(s, h);
  s.push_back(':');
  Acrescenta2(s, n);
  s.push_back(':');
  Acrescenta2(s, seg);
  Acrescenta3(s, ms);
}

// Shortest text that reads back as the same double, with "." as separator.
bool AcrescentaReal(std::string& s, double v) {
  if (!std::isfinite(v)) return false;
  char buf[64];
  const double a = std::fabs(v);
  std::to_chars_result r;
  // std::to_chars without a precision gives the shortest round-trip form; fixed is used for
  // ordinary magnitudes (0.5 gives "0.5") and scientific outside them, with the exponent letter
  // upper-cased (1e20 gives "1E+20").
  if (a == 0 || (a >= 1e-5 && a < 1e15)) {
    r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed);
  } else {
    r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::scientific);
    for (char* p = buf; p < r.ptr; ++p)
      if (*p == 'e') *p = 'E';
  }
  s.append(buf, r.ptr);
  return true;
}

bool LeData(std::string_view s, DataHora& d) {
  int a, m, dia;
  // Only the first eight characters are looked at; callers decide what may follow them.
  if (s.size() < 8 || !Digitos(s, 0, 4, a) || !Digitos(s, 4, 2, m) || !Digitos(s, 6, 2, dia)) return false;
  if (!DataValida(a, m, dia)) return false;
  d = DataHora::DeData(a, m, dia);
  return true;
}

// "hh:mm:ss" with the milliseconds run on ("14:05:03000"); a "." before them is accepted.
bool LeHora(std::string_view s, int32_t& ms) {
  int h, n, seg, mil = 0;
  // Digitos checks bounds itself, so reading the hour before the size check cannot overrun.
  if (!Digitos(s, 0, 2, h) || s.size() < 8 || s[2] != ':' || !Digitos(s, 3, 2, n) || s[5] != ':' ||
      !Digitos(s, 6, 2, seg))
    return false;
  std::string_view resto = s.substr(8);
  if (!resto.empty() && resto[0] == '.') resto.remove_prefix(1);
  if (!resto.empty()) {
    if (resto.size() > 3 || !Digitos(resto, 0, resto.size(), mil)) return false;
    // Fewer than three millisecond digits are scaled up: "14:05:03.5" gives mil 5, then 50, then
    // 500.
    for (size_t k = resto.size(); k < 3; ++k) mil *= 10;
  }
  if (h > 23 || n > 59 || seg > 59) return false;
  // "14:05:03000" gives ((14*60+5)*60+3)*1000 + 0 = 50703000 ms since midnight.
  ms = ((h * 60 + n) * 60 + seg) * 1000 + mil;
  return true;
}

bool LeValor(std::string_view s, TipoCampo tipo, Valor& v) {
  switch (tipo) {
    // Text fields return before the empty check, so an empty String attribute stays an empty
    // string and is not turned into NULL.
    case TipoCampo::String:
    case TipoCampo::Memo:
      v = Valor(std::string(s));
      return true;
    default:
      break;
  }
  if (s.empty()) {  // an empty value of a typed field reads as NULL
    v = Valor();
    return true;
  }
  switch (tipo) {
    case TipoCampo::Integer: {
      std::string_view t = s;
      // A leading plus sign is dropped because from_chars rejects it; the whole text must be
      // consumed, so "12a" fails.
      if (t[0] == '+') t.remove_prefix(1);
      int64_t i;
      auto r = std::from_chars(t.data(), t.data() + t.size(), i);
      if (r.ec != std::errc() || r.ptr != t.data() + t.size()) return false;
      v = Valor(i);
      return true;
    }
    case TipoCampo::Float: {
      std::string t(s[0] == '+' ? s.substr(1) : s);
      // A decimal comma is accepted as a point: "+3,5" becomes "3.5".
      for (char& c : t)
        if (c == ',') c = '.';
      // The first-character test keeps from_chars from accepting words such as "inf" or "nan";
      // isfinite below catches "-inf" and overflow.
      if (t.empty() || !((t[0] >= '0' && t[0] <= '9') || t[0] == '-' || t[0] == '.')) return false;
      double d;
      auto r = std::from_chars(t.data(), t.data() + t.size(), d);
      if (r.ec != std::errc() || r.ptr != t.data() + t.size() || !std::isfinite(d)) return false;
      v = Valor(d);
      return true;
    }
    case TipoCampo::Boolean:
      if (IguaisSemCaixa(s, "TRUE") || s == "1") { v = Valor(true); return true; }
      if (IguaisSemCaixa(s, "FALSE") || s == "0") { v = Valor(false); return true; }
      return false;
    case TipoCampo::Date: {
      DataHora d;
      // A Date may carry a time after a 'T', which is ignored; any other ninth character fails.
      if (!LeData(s, d) || (s.size() > 8 && s[8] != 'T')) return false;
      v = Valor(d);
      return true;
    }
    case TipoCampo::Time: {
      DataHora d;
      if (!LeHora(s, d.ms)) return false;
      v = Valor(d);
      return true;
    }
    case TipoCampo::DateTime: {
      DataHora d;
      if (!LeData(s, d)) return false;
      if (s.size() > 8) {
        // The time starts after the 'T', so "20120315T14:05:03000" reads as a date plus 50703000
        // ms.
        if (s[8] != 'T' || !LeHora(s.substr(9), d.ms)) return false;
      }
      v = Valor(d);
      return true;
    }
    default:
      return false;
  }
}

// ---------------------------------------------------------------- writing

bool SoAscii(std::string_view s) {
  // Used as a fast path: pure ASCII needs no conversion to Windows-1252.
  for (char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

// Appends text in Windows-1252 with the escapes the original library writes.
void AcrescentaTexto(std::string& out, std::string_view utf8) {
  std::string convertido;
  std::string_view s = utf8;
  if (!SoAscii(utf8)) {
    convertido = Utf8ParaCp1252(utf8);
    s = convertido;
  }
  // Apostrophes are left alone because every value is written inside double quotes; control
  // characters become three-digit references, so a tab is written "&#009;" and a line feed
  // "&#010;".
  for (char c : s) {
    switch (c) {
      case '&': out += "&amp;"; break;
      case '<': out += "&lt;"; break;
      case '>': out += "&gt;"; break;
      case '"': out += "&quot;"; break;
      default:
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "&#";
          Acrescenta3(out, static_cast<unsigned char>(c));
          out.push_back(';');
        } else {
          out.push_back(c);
        }
    }
  }
}

void AcrescentaNome(std::string& out, std::string_view utf8) {
  // Unlike AcrescentaTexto, no escaping is done: the name is only converted to Windows-1252.
  if (SoAscii(utf8)) out += utf8;
  else out += Utf8ParaCp1252(utf8);
}

[[noreturn]] void ErroValor(const DefCampo& c, const Valor& v) {
  // The value is shown through ValorComoTexto so the message names what could not be written in
  // the field's type.
  throw ErroPacote("valor inválido para o campo " + c.nome + ": '" + ValorComoTexto(v, c.tipo) + "'");
}

// Appends the value of a field in the packet's form; false when it is NULL (no attribute).
bool AcrescentaValor(std::string& out, const DefCampo& c, const Valor& v) {
  try {
    // Every ErroConversao from the ValorComo* conversions, and a non-finite real, turns into an
    // ErroPacote naming the field.
    switch (c.tipo) {
      case TipoCampo::String:
      case TipoCampo::Memo:
        if (const std::string* s = v.Texto()) AcrescentaTexto(out, *s);
        else AcrescentaTexto(out, ValorComoTexto(v, c.tipo));
        return true;
      case TipoCampo::Integer:
        out += std::to_string(ValorComoInteiro(v));
        return true;
      case TipoCampo::Float:
        if (!AcrescentaReal(out, ValorComoReal(v))) ErroValor(c, v);
        return true;
      case TipoCampo::Boolean:
        out += ValorComoLogico(v) ? "TRUE" : "FALSE";
        return true;
      case TipoCampo::Date:
        AcrescentaData(out, ValorComoDataHora(v));
        return true;
      case TipoCampo::Time:
        AcrescentaHora(out, ValorComoDataHora(v));
        return true;
      case TipoCampo::DateTime: {
        const DataHora d = ValorComoDataHora(v);
        AcrescentaData(out, d);
        out.push_back('T');
        AcrescentaHora(out, d);
        return true;
      }
    }
  } catch (const ErroConversao&) {
    ErroValor(c, v);
  }
  // Reached only when the type matches no case above; the caller then removes the attribute it had
  // begun.
  return false;
}

const char* TipoXml(TipoCampo t) {
  switch (t) {
    case TipoCampo::String: return "string";
    case TipoCampo::Integer: return "i4";
    case TipoCampo::Float: return "r8";
    case TipoCampo::Date: return "date";
    case TipoCampo::Time: return "time";
    case TipoCampo::DateTime: return "dateTime";
    case TipoCampo::Boolean: return "boolean";
    // Memo is written as bin.hex, and the writer adds SUBTYPE="Text" so that LeCampo accepts it
    // back as Memo.
    case TipoCampo::Memo: return "bin.hex";
  }
  return "string";
}

// ---------------------------------------------------------------- reading

class ErroLeitura {
 public:
  // Not derived from std::exception, so it is caught only by LePacoteXmlTexto, which adds the file
  // name.
  explicit ErroLeitura(std::string m) : motivo(std::move(m)) {}
  std::string motivo;
};

pugi::xml_node Filho(pugi::xml_node no, const char* nome) {
  // The first element child whose name matches without regard to case; a null node when there is
  // none, which callers test.
  for (pugi::xml_node f = no.first_child(); f; f = f.next_sibling())
    if (f.type() == pugi::node_element && IguaisSemCaixa(f.name(), nome)) return f;
  return {};
}

pugi::xml_attribute Atributo(pugi::xml_node no, const char* nome) {
  // Attribute names are also matched without regard to case, so "WIDTH" and "Width" are the same.
  for (pugi::xml_attribute a = no.first_attribute(); a; a = a.next_attribute())
    if (IguaisSemCaixa(a.name(), nome)) return a;
  return {};
}

bool LeInteiro(const char* s, int& v) {
  std::string_view t(s);
  auto r = std::from_chars(t.data(), t.data() + t.size(), v);
  // The whole text must be a number that fits in int; an empty text fails.
  return !t.empty() && r.ec == std::errc() && r.ptr == t.data() + t.size();
}

DefCampo LeCampo(pugi::xml_node no) {
  pugi::xml_attribute nome = Atributo(no, "attrname");
  if (!nome || !*nome.value()) throw ErroLeitura("FIELD sem attrname");
  DefCampo c;
  c.nome = nome.value();
  pugi::xml_attribute tipo = Atributo(no, "fieldtype");
  if (!tipo || !*tipo.value()) throw ErroLeitura("FIELD " + c.nome + " sem fieldtype");
  const std::string t = tipo.value();
  int largura = 0;
  if (pugi::xml_attribute w = Atributo(no, "WIDTH")) {
    // A negative or non-numeric width rejects the whole packet.
    if (!LeInteiro(w.value(), largura) || largura < 0)
      throw ErroLeitura("WIDTH inválido no campo " + c.nome + ": '" + w.value() + "'");
  }
  auto eh = [&t](const char* nome) { return IguaisSemCaixa(t, nome); };
  if (eh("string")) {
    c.tipo = TipoCampo::String;
    c.tamanho = largura;
  } else if (eh("string.uni")) {
    c.tipo = TipoCampo::String;
    // The width of string.uni is given in bytes of two-byte characters, so WIDTH="40" keeps 20
    // characters.
    c.tamanho = largura / 2;
  } else if (eh("i1") || eh("i2") || eh("i4") || eh("i8") || eh("ui1") || eh("ui2") || eh("ui4")) {
    // Every integer width and sign collapses into Integer; the size attribute is kept only for
    // strings.
    c.tipo = TipoCampo::Integer;
  } else if (eh("r8") || eh("r4") || eh("fixed") || eh("fixedFMT")) {
    c.tipo = TipoCampo::Float;
  } else if (eh("date")) {
    c.tipo = TipoCampo::Date;
  } else if (eh("time")) {
    c.tipo = TipoCampo::Time;
  } else if (eh("dateTime") || eh("SQLdateTime")) {
    c.tipo = TipoCampo::DateTime;
  } else if (eh("boolean")) {
    c.tipo = TipoCampo::Boolean;
  } else if (eh("bin.hex")) {
    pugi::xml_attribute sub = Atributo(no, "SUBTYPE");
    // Only bin.hex holding text is accepted, as Memo; binary blobs have no type here and stop the
    // read.
    if (!sub || !(IguaisSemCaixa(sub.value(), "Text") || IguaisSemCaixa(sub.value(), "WideText")))
      throw ErroLeitura("tipo de campo não suportado no campo " + c.nome + ": bin.hex" +
                        (sub ? std::string(" SUBTYPE=") + sub.value() : std::string()));
    c.tipo = TipoCampo::Memo;
  } else {
    throw ErroLeitura("tipo de campo desconhecido no campo " + c.nome + ": " + t);
  }
  return c;
}

// The declared encoding, lower case; empty when the declaration names none.
std::string CodificacaoDeclarada(std::string_view bytes) {
  if (bytes.substr(0, 5) != "<?xml") return {};
  // Without "?>" the find gives npos and the whole input is searched.
  std::string_view decl = bytes.substr(0, bytes.find("?>"));
  size_t p = decl.find("encoding");
  if (p == std::string_view::npos) return {};
  p = decl.find_first_of("\"'", p);
  if (p == std::string_view::npos) return {};
  // The value ends at the same kind of quote that opened it; encoding="UTF-8" yields "utf-8".
  size_t f = decl.find(decl[p], p + 1);
  if (f == std::string_view::npos) return {};
  std::string e(decl.substr(p + 1, f - p - 1));
  for (char& c : e)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 32);
  return e;
}

// The bytes must be text in the encoding the packet declares (Windows-1252 when it names
// none): a court's table saved in UTF-8 but declared Windows-1252, or the reverse, would
// otherwise be read as garbled names and saved as such.
void ConfereCodificacao(std::string_view bytes, const std::string& declarada, Procedencia procedencia) {
  const std::string nome = declarada.empty() ? "windows-1252" : declarada;
  size_t multibyte = 0;
  const bool utf8 = Utf8Valido(bytes, &multibyte);
  // A packet declared UTF-8 must be valid UTF-8 throughout.
  if (nome == "utf-8" || nome == "utf8") {
    if (!utf8) throw ErroLeitura("o conteúdo não está na codificação declarada, " + nome);
    return;
  }
  static const char* const k1252[] = {"windows-1252", "cp1252", "iso-8859-1", "latin1", "iso-8859-15", "us-ascii",
                                      "ascii"};
  bool conhecida = false;
  // The Latin-1 and ASCII names are read as Windows-1252 as well.
  for (const char* k : k1252) conhecida = conhecida || nome == k;
  if (!conhecida) throw ErroLeitura("codificação não suportada: " + nome);
  // Five bytes have no character in Windows-1252. And a table from outside whose every byte
  // beyond ASCII belongs to a UTF-8 sequence is UTF-8 (a court's names in Windows-1252 never
  // read so); the program's own packets may hold such a name as typed, and keep it.
  for (unsigned char c : bytes)
    if (c == 0x81 || c == 0x8D || c == 0x8F || c == 0x90 || c == 0x9D)
      throw ErroLeitura("o conteúdo não está na codificação declarada, " + nome);
  if (procedencia == Procedencia::Externa && utf8 && multibyte > 0)
    throw ErroLeitura("o conteúdo está em UTF-8, mas a codificação declarada é " + nome);
}

PacoteDados Le(const std::string& bytes, Procedencia procedencia) {
  // The packet's text is Windows-1252 unless it says otherwise; pugixml reads UTF-8, so the
  // bytes are converted first and character references decode straight into UTF-8.
  std::string texto;
  pugi::xml_encoding codificacao = pugi::encoding_utf8;
  const auto* u = reinterpret_cast<const unsigned char*>(bytes.data());
  // A UTF-8 byte-order mark is stripped and the declaration is not checked: the mark already fixes
  // the encoding.
  if (bytes.size() >= 3 && u[0] == 0xEF && u[1] == 0xBB && u[2] == 0xBF) {
    texto = bytes.substr(3);
  } else if (bytes.size() >= 2 && ((u[0] == 0xFF && u[1] == 0xFE) || (u[0] == 0xFE && u[1] == 0xFF))) {
    texto = bytes;
    // UTF-16 input, recognised by either byte-order mark, is left to pugixml's own detection.
    codificacao = pugi::encoding_auto;
  } else {
    const std::string e = CodificacaoDeclarada(bytes);
    ConfereCodificacao(bytes, e, procedencia);
    // Declared UTF-8 goes in as is; every other accepted encoding is converted from Windows-1252.
    texto = (e == "utf-8" || e == "utf8") ? bytes : Cp1252ParaUtf8(bytes);
  }

  // Parsing in place makes the document point into texto, which is declared first and so outlives
  // doc.
  pugi::xml_document doc;
  // Only escapes: attribute values keep their CR, LF and TAB exactly (no end-of-line or
  // whitespace normalisation).
  pugi::xml_parse_result r =
      doc.load_buffer_inplace(texto.data(), texto.size(), pugi::parse_minimal | pugi::parse_escapes, codificacao);
  if (!r) {
    if (r.status == pugi::status_no_document_element) throw ErroLeitura("não contém XML");
    // pugixml's offset is zero-based; the message reports a one-based position.
    throw ErroLeitura("XML mal formado na posição " + std::to_string(r.offset + 1));
  }
  pugi::xml_node raiz = doc.document_element();
  if (!IguaisSemCaixa(raiz.name(), "DATAPACKET"))
    throw ErroLeitura(std::string("o elemento principal é ") + raiz.name() + ", não DATAPACKET");
  pugi::xml_node meta = Filho(raiz, "METADATA");
  if (!meta) throw ErroLeitura("falta METADATA");
  pugi::xml_node campos = Filho(meta, "FIELDS");
  if (!campos) throw ErroLeitura("falta FIELDS");

  PacoteDados p;
  // Only FIELD elements count, and their order fixes each field's column in every Linha.
  for (pugi::xml_node f = campos.first_child(); f; f = f.next_sibling()) {
    if (f.type() == pugi::node_element && IguaisSemCaixa(f.name(), "FIELD")) p.campos.push_back(LeCampo(f));
  }

  pugi::xml_node dados = Filho(raiz, "ROWDATA");
  // A packet without ROWDATA is valid: it has fields and no rows.
  if (!dados) return p;
  struct Visto {
    std::string nome;
    int campo;
  };
  std::vector<Visto> vistos;  // by attribute position: the name seen there last and its field
  for (pugi::xml_node row = dados.first_child(); row; row = row.next_sibling()) {
    if (row.type() != pugi::node_element || !IguaisSemCaixa(row.name(), "ROW")) continue;
    // Attributes a row lacks leave their cells default-constructed, the same Valor() that an empty
    // typed value reads as, so written NULLs come back as NULL.
    Linha linha(p.campos.size());
    size_t k = 0;
    for (pugi::xml_attribute a = row.first_attribute(); a; a = a.next_attribute(), ++k) {
      const char* nome = a.name();
      int campo;
      // Rows usually repeat the same attributes in the same order, so each position remembers its
      // last name and field and IndiceCampo runs only when the name there changes.
      if (k < vistos.size() && vistos[k].nome == nome) {
        campo = vistos[k].campo;
      } else {
        campo = IndiceCampo(p.campos, nome);
        if (k >= vistos.size()) vistos.resize(k + 1);
        vistos[k] = {nome, campo};
      }
      if (campo < 0) continue;  // RowState and other attributes of the library
      const DefCampo& c = p.campos[static_cast<size_t>(campo)];
      if (!LeValor(a.value(), c.tipo, linha[static_cast<size_t>(campo)]))
        throw ErroLeitura("valor inválido para o campo " + c.nome + ": '" + a.value() + "'");
    }
    p.linhas.push_back(std::move(linha));
  }
  return p;
}

// escrita only chooses between the write and read wording of a permission error.
std::string MotivoSistema(int erro, bool escrita = true) {
  switch (erro) {
    case ENOENT:
    case ENOTDIR: return "pasta não encontrada";
    case EACCES:
    case EPERM: return escrita ? "sem permissão de escrita" : "sem permissão de leitura";
    case ENOSPC: return "disco cheio";
    case EROFS: return "disco somente leitura";
    case EISDIR: return "o caminho é uma pasta";
    default: return "erro " + std::to_string(erro) + ": " + std::strerror(erro);
  }
}

std::string NomeTemporario(const std::string& caminho) {
  static std::atomic<unsigned> contador{0};
  std::random_device rd;
  char buf[32];
  // A random word and a process-wide counter keep two saves to the same path from sharing a
  // temporary name; it sits beside the target, e.g. "dados.xml.1a2b3c4d0.tmp".
  std::snprintf(buf, sizeof buf, ".%08x%u.tmp", rd(), contador.fetch_add(1));
  return caminho + buf;
}

// A String field needs a width in the packet; one defined without it gets the longest of
// its values.
int LarguraPelosValores(const PacoteDados& pacote, size_t campo) {
  // Starts at 1, so a field with no text values still gets WIDTH="1"; ContaCaracteres counts
  // characters, not bytes.
  size_t largura = 1;
  for (const Linha& l : pacote.linhas)
    if (campo < l.size())
      if (const std::string* s = l[campo].Texto()) largura = std::max(largura, ContaCaracteres(*s));
  return static_cast<int>(largura);
}

}  // namespace

std::string EscrevePacoteXmlTexto(const PacoteDados& pacote) {
  std::string out;
  // Only an estimate to avoid repeated growth; the string grows past it as needed.
  out.reserve(256 + pacote.campos.size() * 64 + pacote.linhas.size() * (16 + pacote.campos.size() * 16));
  // The text is Windows-1252, and the declaration says so: an XML reader takes a packet
  // without one as UTF-8 and refuses its accented letters.
  out += "<?xml version=\"1.0\" encoding=\"windows-1252\" standalone=\"yes\"?>\n<DATAPACKET Version=\"2.0\"><METADATA><FIELDS>";
  for (size_t i = 0; i < pacote.campos.size(); ++i) {
    const DefCampo& c = pacote.campos[i];
    out += "<FIELD attrname=\"";
    AcrescentaTexto(out, c.nome);
    out += "\" fieldtype=\"";
    out += TipoXml(c.tipo);
    out += '"';
    if (c.tipo == TipoCampo::Memo) out += " SUBTYPE=\"Text\"";
    if (c.tipo == TipoCampo::String) {
      out += " WIDTH=\"";
      // A declared width is kept even when a value is longer.
      out += std::to_string(c.tamanho > 0 ? c.tamanho : LarguraPelosValores(pacote, i));
      out += '"';
    }
    out += "/>";
  }
  out += "</FIELDS><PARAMS/></METADATA><ROWDATA>";
  for (const Linha& linha : pacote.linhas) {
    out += "<ROW";
    // Cells beyond the field list are ignored; a short row simply writes fewer attributes.
    const size_t n = std::min(linha.size(), pacote.campos.size());
    for (size_t i = 0; i < n; ++i) {
      if (linha[i].Nulo()) continue;
      const DefCampo& c = pacote.campos[i];
      // The attribute is built in place, so its start is remembered to cut it off if no value is
      // written.
      const size_t volta = out.size();
      out.push_back(' ');
      AcrescentaNome(out, c.nome);
      out += "=\"";
      if (!AcrescentaValor(out, c, linha[i])) {
        out.resize(volta);
        continue;
      }
      out.push_back('"');
    }
    out += "/>";
  }
  out += "</ROWDATA></DATAPACKET>";
  return out;
}

PacoteDados LePacoteXmlTexto(const std::string& bytes, const std::string& origem, Procedencia procedencia) {
  try {
    // Any ErroLeitura gets the origin added; ErroPacote from elsewhere passes through unchanged.
    return Le(bytes, procedencia);
  } catch (const ErroLeitura& e) {
    throw ErroPacote("Arquivo XML inválido: " + origem + " (" + e.motivo + ")");
  }
}

PacoteDados LePacoteXml(const std::string& caminho, Procedencia procedencia) {
  std::FILE* f = std::fopen(caminho.c_str(), "rb");
  if (!f) {
    // A missing file gets its own message; every other open failure is explained by MotivoSistema.
    if (errno == ENOENT || errno == ENOTDIR) throw ErroPacote("Arquivo XML não encontrado: " + caminho);
    throw ErroPacote("Arquivo XML inválido: " + caminho + " (" + MotivoSistema(errno, false) + ")");
  }
  std::string bytes;
  char bloco[65536];
  size_t lidos;
  while ((lidos = std::fread(bloco, 1, sizeof bloco, f)) > 0) bytes.append(bloco, lidos);
  const bool falhou = std::ferror(f) != 0;
  // errno is taken before fclose, which could change it.
  const int erro = errno;
  std::fclose(f);
  if (falhou) throw ErroPacote("Arquivo XML inválido: " + caminho + " (" + MotivoSistema(erro, false) + ")");
  return LePacoteXmlTexto(bytes, caminho, procedencia);
}

void SalvaPacoteXml(const std::string& caminho, const PacoteDados& pacote) {
  const std::string prefixo = "Não foi possível gravar o arquivo XML: " + caminho + " (";
  std::string conteudo;
  try {
    // The text is built before any file is opened, so a value that cannot be written leaves the
    // disk untouched.
    conteudo = EscrevePacoteXmlTexto(pacote);
  } catch (const ErroPacote& e) {
    throw ErroPacote(prefixo + e.what() + ")");
  }
  const std::string temporario = NomeTemporario(caminho);
  std::FILE* f = std::fopen(temporario.c_str(), "wb");
  if (!f) throw ErroPacote(prefixo + MotivoSistema(errno) + ")");
  // fflush must succeed as well, so buffered bytes that fail to reach the file count as a failed
  // write.
  const bool escrito = std::fwrite(conteudo.data(), 1, conteudo.size(), f) == conteudo.size() && std::fflush(f) == 0;
  int erro = errno;
  const bool fechado = std::fclose(f) == 0;
  // When writing worked but closing failed, the reason reported is the close's.
  if (escrito && !fechado) erro = errno;
  if (!escrito || !fechado) {
    // The temporary is removed on failure, and the target has not been touched yet.
    std::remove(temporario.c_str());
    throw ErroPacote(prefixo + MotivoSistema(erro) + ")");
  }
  // Only this rename touches the target, so a failed save leaves the previous file as it was.
  if (std::rename(temporario.c_str(), caminho.c_str()) != 0) {
    erro = errno;
    std::remove(temporario.c_str());
    throw ErroPacote(prefixo + MotivoSistema(erro) + ")");
  }
}

}  // namespace gerador
