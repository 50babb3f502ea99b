/*
 * Converts text between the Windows-1252 bytes used at the program's edges and the UTF-8 used
 * inside, and offers character-aware helpers over UTF-8: counting, slicing, upper-casing,
 * case-blind comparison, trimming and small value edits. ProximoCodigo is the lenient decoder,
 * which never fails and yields U+FFFD for malformed bytes. Utf8Valido is the strict check, and
 * TextoDoSistemaOuCp1252 uses it to decide whether a text still needs converting. The kAlto table
 * serves both directions of the code-page conversion, so every byte the code page defines converts
 * to UTF-8 and back to itself. Every function is stateless.
 */
#include "data/texto.h"

#include <cstdint>

namespace gerador {
namespace {

// Code points of the bytes 0x80..0x9F in Windows-1252 (0 where undefined).
constexpr char32_t kAlto[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021,
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0,      0x017D, 0,
    0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014,
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes one code point as one to four UTF-8 bytes. For example, U+00E7 is below 0x800, so it
// gives 0xC0 | (0xE7 >> 6) = 0xC3, then 0x80 | 0x27 = 0xA7.
void AcrescentaUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else if (cp < 0x10000) {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xF0 | (cp >> 18)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 12) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

// Decodes one code point at s[i]; advances i. Malformed bytes decode as U+FFFD.
char32_t ProximoCodigo(std::string_view s, size_t& i) {
  // ASCII bytes return as themselves in a single step.
  unsigned char c = static_cast<unsigned char>(s[i]);
  if (c < 0x80) { ++i; return c; }
  int extra = 0;
  char32_t cp = 0;
  if ((c & 0xE0) == 0xC0) { extra = 1; cp = c & 0x1F; }
  else if ((c & 0xF0) == 0xE0) { extra = 2; cp = c & 0x0F; }
  else if ((c & 0xF8) == 0xF0) { extra = 3; cp = c & 0x07; }
  else { ++i; return 0xFFFD; }
  // A sequence cut off by the end consumes the rest of the text. A byte that is not a continuation
  // stops the decoding before it, so that byte is decoded afresh on the next call: C3 41 gives
  // U+FFFD and then 'A'.
  for (int k = 1; k <= extra; ++k) {
    if (i + k >= s.size()) { i = s.size(); return 0xFFFD; }
    unsigned char cc = static_cast<unsigned char>(s[i + k]);
    if ((cc & 0xC0) != 0x80) { i += k; return 0xFFFD; }
    cp = (cp << 6) | (cc & 0x3F);
  }
  i += extra + 1;
  return cp;
}

// Reads the length from the lead byte alone. A continuation byte or an invalid lead byte counts as
// a one-byte character, so counting and slicing always advance.
size_t TamanhoCaractere(unsigned char c) {
  if (c < 0x80) return 1;
  if ((c & 0xE0) == 0xC0) return 2;
  if ((c & 0xF0) == 0xE0) return 3;
  if ((c & 0xF8) == 0xF0) return 4;
  return 1;
}

// Latin-1 small letters 0xE0..0xFE sit 32 above their capitals, so 0xE1 becomes 0xC1. 0xF7 is
// excluded because it is a sign, not a letter. The capital of 0xFF lies outside Latin-1 at U+0178,
// and the last three pairs are letters the kAlto table also holds, so each mapped result can still
// be stored in Windows-1252.
char32_t MaiusculaCodigo(char32_t cp) {
  if (cp >= 'a' && cp <= 'z') return cp - 32;
  if (cp >= 0xE0 && cp <= 0xFE && cp != 0xF7) return cp - 32;
  if (cp == 0xFF) return 0x178;
  if (cp == 0x153) return 0x152;
  if (cp == 0x161) return 0x160;
  if (cp == 0x17E) return 0x17D;
  return cp;
}

}  // namespace

// Counts only the characters beyond ASCII. `contados` is written only when the whole text passes.
bool Utf8Valido(std::string_view bytes, size_t* contados) {
  size_t multibyte = 0;
  const auto* u = reinterpret_cast<const unsigned char*>(bytes.data());
  const size_t n = bytes.size();
  for (size_t i = 0; i < n;) {
    const unsigned c = u[i];
    if (c < 0x80) {
      ++i;
      continue;
    }
    size_t tam;
    unsigned minimo, cp;
    // C0 and C1 are left out because any two-byte form starting with them encodes a value below
    // 0x80.
    if (c >= 0xC2 && c <= 0xDF) {
      tam = 2, minimo = 0x80, cp = c & 0x1F;
    } else if (c >= 0xE0 && c <= 0xEF) {
      tam = 3, minimo = 0x800, cp = c & 0x0F;
    } else if (c >= 0xF0 && c <= 0xF4) {
      tam = 4, minimo = 0x10000, cp = c & 0x07;
    } else {
      return false;
    }
    // A sequence cut off by the end of the text fails.
    if (i + tam > n) return false;
    for (size_t k = 1; k < tam; ++k) {
      if ((u[i + k] & 0xC0) != 0x80) return false;
      cp = (cp << 6) | (u[i + k] & 0x3F);
    }
    // Rejects overlong forms (below minimo), values past U+10FFFF that an F4 lead can reach, and
    // the surrogate range. Example: C3 A9 gives (0x03 << 6) | 0x29 = 0xE9, which is at least 0x80,
    // so it is accepted and counted once.
    if (cp < minimo || cp > 0x10FFFF || (cp >= 0xD800 && cp <= 0xDFFF)) return false;
    ++multibyte;
    i += tam;
  }
  if (contados) *contados = multibyte;
  return true;
}

// Pure ASCII passes the check and is the same in both encodings, so it is returned unchanged.
std::string TextoDoSistemaOuCp1252(std::string_view bytes) {
  return Utf8Valido(bytes) ? std::string(bytes) : Cp1252ParaUtf8(bytes);
}

std::string Cp1252ParaUtf8(std::string_view bytes) {
  std::string out;
  // Reserves an eighth more than the input, since each byte at 0x80 or above grows to two or three
  // bytes.
  out.reserve(bytes.size() + bytes.size() / 8);
  for (unsigned char c : bytes) {
    if (c < 0x80) {
      out.push_back(static_cast<char>(c));
    } else if (c < 0xA0) {
      // Bytes 0x80..0x9F go through the table, where a zero entry marks a byte the code page
      // leaves undefined. Bytes 0xA0..0xFF equal their own code points.
      char32_t cp = kAlto[c - 0x80];
      AcrescentaUtf8(out, cp ? cp : 0xFFFD);
    } else {
      AcrescentaUtf8(out, c);
    }
  }
  return out;
}

std::string Utf8ParaCp1252(std::string_view utf8) {
  std::string out;
  out.reserve(utf8.size());
  size_t i = 0;
  while (i < utf8.size()) {
    unsigned char c = static_cast<unsigned char>(utf8[i]);
    if (c < 0x80) { out.push_back(static_cast<char>(c)); ++i; continue; }
    char32_t cp = ProximoCodigo(utf8, i);
    // The Latin-1 range maps straight back to its own byte.
    if (cp >= 0xA0 && cp <= 0xFF) { out.push_back(static_cast<char>(cp)); continue; }
    char byte = '?';
    // Any other code point is searched for in the table. The cp != 0 test keeps an overlong
    // sequence that decodes to 0 from matching an undefined slot. Malformed input decodes to
    // U+FFFD, which is found nowhere and becomes '?'.
    for (int k = 0; k < 32; ++k) {
      if (kAlto[k] == cp && cp != 0) { byte = static_cast<char>(0x80 + k); break; }
    }
    out.push_back(byte);
  }
  return out;
}

size_t ContaCaracteres(std::string_view s) {
  size_t n = 0;
  // Counts lead bytes. A truncated final sequence still counts as one character.
  for (size_t i = 0; i < s.size(); i += TamanhoCaractere(static_cast<unsigned char>(s[i]))) ++n;
  return n;
}

std::string SubCaracteres(std::string_view s, size_t inicio, size_t n) {
  size_t i = 0, k = 0;
  // Skips `inicio` characters; when that reaches or passes the end, the result is empty.
  while (i < s.size() && k < inicio) { i += TamanhoCaractere(static_cast<unsigned char>(s[i])); ++k; }
  if (i >= s.size()) return {};
  size_t j = i, m = 0;
  while (j < s.size() && m < n) { j += TamanhoCaractere(static_cast<unsigned char>(s[j])); ++m; }
  // A truncated last character can step past the end, hence the clamp.
  if (j > s.size()) j = s.size();
  return std::string(s.substr(i, j - i));
}

std::string PrimeirosCaracteres(std::string_view s, size_t n) { return SubCaracteres(s, 0, n); }

std::string MaiusculasAscii(std::string_view s) {
  std::string out(s);
  for (char& c : out) if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 32);
  return out;
}

std::string Maiusculas(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  size_t i = 0;
  while (i < s.size()) {
    unsigned char c = static_cast<unsigned char>(s[i]);
    if (c < 0x80) { out.push_back(static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c)); ++i; continue; }
    // Other bytes are decoded, upper-cased and re-encoded one code point at a time, so malformed
    // input turns into U+FFFD in the result.
    AcrescentaUtf8(out, MaiusculaCodigo(ProximoCodigo(s, i)));
  }
  return out;
}

bool IguaisSemCaixa(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    // Accented letters keep their byte length in both cases, but be safe.
    return Maiusculas(a) == Maiusculas(b);
  }
  // For pure ASCII, compares byte by byte, folding a-z. The first byte at 0x80 or above, in either
  // text, switches to comparing the Maiusculas of both texts.
  for (size_t i = 0; i < a.size(); ++i) {
    unsigned char x = static_cast<unsigned char>(a[i]), y = static_cast<unsigned char>(b[i]);
    if (x >= 0x80 || y >= 0x80) return Maiusculas(a) == Maiusculas(b);
    if (x >= 'a' && x <= 'z') x -= 32;
    if (y >= 'a' && y <= 'z') y -= 32;
    if (x != y) return false;
  }
  return true;
}

// Every byte up to the space, control characters included, counts as blank. Bytes of UTF-8
// characters are never trimmed.
std::string Trim(std::string_view s) {
  size_t b = 0, e = s.size();
  while (b < e && static_cast<unsigned char>(s[b]) <= ' ') ++b;
  while (e > b && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(b, e - b));
}

std::string TrimRight(std::string_view s) {
  size_t e = s.size();
  while (e > 0 && static_cast<unsigned char>(s[e - 1]) <= ' ') --e;
  return std::string(s.substr(0, e));
}

bool NumeroDigitado(std::string_view s) {
  // Nine digits at most keeps the value below 1,000,000,000, inside a signed 32-bit integer.
  if (s.empty() || s.size() > 9) return false;
  for (char c : s)
    if (c < '0' || c > '9') return false;
  return true;
}

// ---------------------------------------------------------------- value operations

std::string Somente_Numeros(const std::string& texto) {
  std::string r;
  r.reserve(texto.size());
  for (char c : texto)
    if ((c >= '0' && c <= '9')) r += c;
  return r;
}

std::string Numeros_e_Sinal(const std::string& texto) {
  std::string r;
  r.reserve(texto.size());
  for (char c : texto)
    if ((c >= '0' && c <= '9') || c == '-') r += c;
  return r;
}

std::string Troca_Caractere(const std::string& texto, const std::string& de, const std::string& para) {
  // An empty `de` would match at every position, so the text is returned unchanged. It is also
  // unchanged when `de` equals `para`.
  if (de.empty() || de == para) return texto;
  std::string r;
  r.reserve(texto.size());
  size_t pos = 0;
  // The search resumes after each match, so matches never overlap: "aaa" with de "aa" and para "b"
  // gives "ba".
  for (size_t achado; (achado = texto.find(de, pos)) != std::string::npos; pos = achado + de.size()) {
    r.append(texto, pos, achado - pos);
    r += para;
  }
  r.append(texto, pos, std::string::npos);
  return r;
}

std::string Remove_Quebras(const std::string& texto) {
  std::string r;
  r.reserve(texto.size());
  for (char c : texto)
    if (c != '\r' && c != '\n') r += c;
  return r;
}

}  // namespace gerador
