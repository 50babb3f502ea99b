#pragma once
// A fresh embedded database for one test: a temporary folder laid out as the settings
// expect (ARQ<year>/TAVO<year>.FDB) with a tavo.ini pointing at it, the schema, and the
// test's own rows.
#include <string>

namespace gerador::teste {

class BancoTeste {
 public:
  explicit BancoTeste(const std::string& sqlExtra = "", const std::string& ano = "2012");
  ~BancoTeste();
  BancoTeste(const BancoTeste&) = delete;
  BancoTeste& operator=(const BancoTeste&) = delete;

  std::string pasta;   // base folder, with a final separator
  std::string ini;     // its tavo.ini (the settings file in use while the fixture lives)
  std::string banco;   // the database file
  std::string saida;   // an empty output folder for generated files, with a final separator

  // Runs a script on a connection of its own.
  void Executa(const std::string& sql) const;
};

// A new empty temporary folder (with a final separator), removed by the caller.
std::string PastaTemporaria(const std::string& prefixo);
std::string LeArquivo(const std::string& caminho);
void GravaArquivo(const std::string& caminho, const std::string& bytes);

}  // namespace gerador::teste

namespace gerador::teste {
// Bytes of one entry of a ZIP archive ("" when missing).
std::string LeEntradaZip(const std::string& arquivo, const std::string& entrada);
}  // namespace gerador::teste
