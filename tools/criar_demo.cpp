// Builds the demo municipality: gerador-demo PASTA  (writes PASTA/tavo.ini and the database).
// Installed as gerador-csv-demo.
#include <cstdio>
#include <cstring>
#include <exception>
#include <filesystem>
#include <string>

#include "data/conexao.h"
#include "db/banco.h"
#include "db/demo.h"

namespace {

// Writes to the stream it is given: stdout when help is asked for, stderr after a usage error.
void Uso(std::FILE* saida, const std::string& nome) {
  std::fprintf(saida,
               "Uso: %s PASTA\n"
               "Cria em PASTA a base de demonstração de um município (PASTA/ARQ2012/TAVO2012.FDB e\n"
               "os arquivos do exercício) e o seu PASTA/tavo.ini. Uma pasta que começa com \"-\" é\n"
               "escrita como ./-pasta.\n"
               "(a pasta ~/.config/gerador-csv é onde o programa instalado procura o tavo.ini)\n",
               nome.c_str());
}

}  // namespace

int main(int argc, char** argv) {
  // Falls back to a fixed name when argv[0] is missing (argc 0).
  const std::string nome = std::filesystem::path(argc > 0 ? argv[0] : "gerador-demo").filename().string();
  // Help is shown only when "--help" or "-h" is the sole argument.
  if (argc == 2 && (!std::strcmp(argv[1], "--help") || !std::strcmp(argv[1], "-h"))) {
    Uso(stdout, nome);
    return 0;
  }
  // Any other single argument starting with "-" counts as an unknown option, which is why such a
  // folder must be written as ./-pasta.
  if (argc != 2 || argv[1][0] == '-') {
    if (argc == 2) std::fprintf(stderr, "Opção desconhecida: %s\n", argv[1]);
    Uso(stderr, nome);
    return 1;
  }
  try {
    // ConstroiDemo returns the path of the tavo.ini it wrote.
    std::string ini = gerador::ConstroiDemo(argv[1]);
    std::printf("Base de demonstração criada: %s\n", ini.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Não foi possível criar a base de demonstração: %s\n", e.what());
    // The library is shut down on the failure path too, before exiting with code 2.
    gerador::EncerraBiblioteca();
    return 2;
  }
  gerador::EncerraBiblioteca();
  return 0;
}
