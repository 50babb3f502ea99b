#pragma once
// Building databases with the shape the program expects: the demo and the tests.
#include <string>

namespace gerador {

// The text of db/schema.sql, built into the program.
const std::string& EsquemaSql();

// Creates the database file `caminho` (which must not exist) as the suite's user, with
// every object of the schema, and runs `sqlExtra` (a script: statements ended by ";").
void CriaBancoDoEsquema(const std::string& caminho, const std::string& sqlExtra = "");

// Writes a "tavo.ini" for local mode: Ano and Caminho_Base_Dados (with a final separator).
void EscreveTavoIni(const std::string& arquivo, const std::string& ano, const std::string& baseDados);

// Builds the demo municipality under `pasta` (created when missing): pasta/tavo.ini and
// pasta/ARQ<ano>/TAVO<ano>.FDB, replacing an older demo database. Returns the ini path.
std::string ConstroiDemo(const std::string& pasta);

// The demo's working year, municipality code and entities.
extern const char* const kAnoDemo;
extern const char* const kMunicipioDemo;   // court's code of the demo municipality

}  // namespace gerador
