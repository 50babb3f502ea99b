#pragma once
// Agency and bank account numbers split into number and check digit, as the payment and bank
// account files write them.
#include <string>

#include "data/texto.h"
#include "generation/funcoes.h"

namespace gerador {

struct NumeroEDigito {
  std::string numero, digito;
};

// How a part that comes out empty is written: left empty (the caller decides), or as one
// blank (an agency read as stored, an account number; an agency without hyphen gets a blank
// check digit, an empty account a blank number and an empty digit).
enum class PartesVazias { Vazias, Brancas };

// With a hyphen: the digits before the first one and the one character after it. Otherwise
// the digits of all but the last character, and that character in upper case.
inline NumeroEDigito SeparaConta(const std::string& texto, PartesVazias vazias) {
  const bool brancas = vazias == PartesVazias::Brancas;
  auto numero = [&](const std::string& n) { return brancas && n.empty() ? std::string(" ") : n; };
  const size_t hifen = texto.find('-');
  if (hifen != std::string::npos)
    return {numero(Somente_Numeros(texto.substr(0, hifen))), PrimeirosCaracteres(texto.substr(hifen + 1), 1)};
  const size_t n = ContaCaracteres(texto);
  if (n == 0) return {numero(""), ""};
  return {numero(Somente_Numeros(PrimeirosCaracteres(texto, n - 1))), Maiusculas(SubCaracteres(texto, n - 1, 1))};
}

// With a hyphen: the digits before the first one and the one character after it. Otherwise
// the agency as stored, without check digit.
inline NumeroEDigito SeparaAgencia(const std::string& texto, PartesVazias vazias) {
  const size_t hifen = texto.find('-');
  if (hifen != std::string::npos)
    return {Somente_Numeros(texto.substr(0, hifen)), PrimeirosCaracteres(texto.substr(hifen + 1), 1)};
  if (vazias == PartesVazias::Brancas) return {texto.empty() ? " " : texto, " "};
  return {texto, ""};
}

}  // namespace gerador
