#pragma once
// Text at the edges of the program: the accounting database, the CSV files and the
// XML packets hold Windows-1252; inside, every text is UTF-8.
#include <string>
#include <string_view>

namespace gerador {

// Windows-1252 bytes to UTF-8. Bytes the code page leaves undefined map to U+FFFD.
std::string Cp1252ParaUtf8(std::string_view bytes);
// UTF-8 to Windows-1252; a character the code page lacks becomes '?'.
std::string Utf8ParaCp1252(std::string_view utf8);
// A text from Firebird's status: the system's messages it passes on are in the system's
// charset (UTF-8) already and are kept; anything that is not valid UTF-8 is the database's
// Windows-1252, converted. A text is never converted twice.
std::string TextoDoSistemaOuCp1252(std::string_view bytes);
// True when `bytes` is well-formed UTF-8 (shortest forms, no surrogates); `multibyte`, when
// given, receives how many of its characters are beyond ASCII.
bool Utf8Valido(std::string_view bytes, size_t* multibyte = nullptr);

// Number of characters (code points) of a UTF-8 text.
size_t ContaCaracteres(std::string_view utf8);
// The first n characters of a UTF-8 text (never cuts a character in two).
std::string PrimeirosCaracteres(std::string_view utf8, size_t n);
// Characters from position `inicio` (0-based), at most n of them.
std::string SubCaracteres(std::string_view utf8, size_t inicio, size_t n = std::string::npos);

// Upper case of the ASCII letters only.
std::string MaiusculasAscii(std::string_view s);
// Upper case of ASCII letters and of the Latin-1 accented letters (á -> Á, ç -> Ç).
std::string Maiusculas(std::string_view utf8);
// Compare without regard to case (ASCII and Latin-1 letters).
bool IguaisSemCaixa(std::string_view a, std::string_view b);

// A number as the user must type it: digits only, one to nine of them (so that it fits an
// integer column).
bool NumeroDigitado(std::string_view s);

std::string Trim(std::string_view s);
std::string TrimRight(std::string_view s);

// Value operations on text, shared by every layer.

// The ASCII digits of `texto`, in order.
std::string Somente_Numeros(const std::string& texto);
// The ASCII digits and every "-" of `texto`, in order.
std::string Numeros_e_Sinal(const std::string& texto);
// `texto` with every `de` replaced by `para` (exact comparison, left to right; a `para`
// is never searched again). `de` and `para` are texts of any length: single characters as
// UTF-8 text ("ç" is one character), or a query's markers ("{mes}").
std::string Troca_Caractere(const std::string& texto, const std::string& de, const std::string& para);
// `texto` without any CR or LF.
std::string Remove_Quebras(const std::string& texto);

}  // namespace gerador
