#pragma once
// The suite's settings file "tavo.ini" (section "TAVO") and the folder resolver.
// The file is read again at every use; nothing is cached.
#include <string>
#include <utility>
#include <vector>

namespace gerador {

class Configuracao {
 public:
  // Path of the settings file: the one DefineArquivo named (the --ini option), else the
  // first of Candidatos() that exists, else the one beside the program.
  static std::string Arquivo();
  static void DefineArquivo(const std::string& caminho);
  static bool Existe();
  // A file was named with DefineArquivo (not looked for).
  static bool Nomeado();

  // The file the settings window writes: the one in use, unless it is the machine's (under
  // /etc/gerador-csv/, the administrator's) or none exists; then the user's
  // (Candidatos()[1]), which comes before the machine's in the search order. "" when the
  // user has no configuration folder.
  static std::string ArquivoParaGravar();
  // Sets `valores` (key, value as UTF-8) in section "TAVO" of `arquivo`, keeping its other
  // keys and sections; the file (and its folder) is created when missing. Values are
  // written in Windows-1252, as the suite writes them. The new file replaces the old one
  // whole (written beside it, then renamed). Throws std::runtime_error with the reason.
  static void Grava(const std::string& arquivo, const std::vector<std::pair<std::string, std::string>>& valores);

  // Where "tavo.ini" is looked for when no file was named, in this order: beside the
  // program (the build folder, a copy carried to another machine), the user's
  // configuration folder (Linux: $XDG_CONFIG_HOME, or ~/.config, + "/gerador-csv/"), the
  // machine's (Linux: /etc/gerador-csv/). A folder whose variable is unset or not an
  // absolute path is left out.
  static std::vector<std::string> Candidatos();
  // The first of `candidatos` that is a file, else the first of them ("" when none given).
  static std::string Escolhe(const std::vector<std::string>& candidatos);

  // Value of `chave` in section "TAVO" (section and key matched without regard to case);
  // `padrao` when the file or the key is missing.
  static std::string Le(const std::string& chave, const std::string& padrao = "");
};

// Folder of the program's own executable, with a final separator.
std::string PastaDoPrograma();

// The platform's path separator ("/" here, "\" on Windows).
char SeparadorLocal();

// Folder code to path: "B" the database folder (connection string), "D" the data folder of
// the year, "TD" the folder of the court's code tables. Codes compared without regard to
// case; an unknown code gives "". Creates nothing and checks nothing.
std::string Diretorio(const std::string& codigo);

// Database path for the connection: Diretorio("B") + "TAVO" + Ano + ".FDB".
std::string CaminhoBanco();

// Name of the database client library: the "DLL" key trimmed, or the platform's client
// library when blank.
std::string BibliotecaCliente();

}  // namespace gerador
