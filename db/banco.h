#pragma once
// Building databases with the shape the program expects, for the demo, the tests and the
// benchmarks.
#include <string>

#include "data/conexao.h"

namespace gerador {

// The text of db/schema.sql, built into the program.
const std::string& EsquemaSql();

// Creates the database file `caminho` (which must not exist) as the suite's user, with
// every object of the schema, and runs `sqlExtra` (a script: statements ended by ";").
void CriaBancoDoEsquema(const std::string& caminho, const std::string& sqlExtra = "");

// Writes a "tavo.ini" for local mode: Ano and Caminho_Base_Dados (with a final separator).
void EscreveTavoIni(const std::string& arquivo, const std::string& ano, const std::string& baseDados);

// The parameters that open the database file `banco` locally as the suite's user.
ParametrosConexao ParametrosLocais(const std::string& banco);

}  // namespace gerador
