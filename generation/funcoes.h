#pragma once
// Value operations the file generators use to turn database values into CSV fields. The
// text ones (Somente_Numeros, Numeros_e_Sinal, Troca_Caractere, Remove_Quebras) are every
// layer's and live in data/texto.h.
#include <string>

#include "data/texto.h"

namespace gerador {

// Fixed-point text of `valor` with exactly `decimais` decimals, decimal comma, no thousands
// separator, "-" for a negative value. The value is first reduced to its 18 most
// significant decimal digits (to the nearest, ties to even), then rounded at the last
// requested decimal, halves away from zero. 2.675 (held just below) gives "2,67", 0.125
// gives "0,13", -0.5 gives "-0,50". From 10^18 on, scientific notation with 15 significant digits ("1,00000000000000E18").
std::string Formata_Valor(int decimais, double valor);
// Day number of the last day of the month (month 0 is December of the year before).
// Throws std::invalid_argument for a year of 0 or beyond 9999.
int Ultimo_Dia_Mes(int mes, int ano);
// The program's version, "major.minor.release.build".
std::string Versao_Programa();

}  // namespace gerador
