// Builds the demo municipality: gerador-demo PASTA  (writes PASTA/tavo.ini and the database).
// Installed as gerador-csv-demo.
#include <cstdio>
#include <exception>
#include <filesystem>

#include "data/conexao.h"
#include "db/banco.h"
#include "db/demo.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    const std::string nome = std::filesystem::path(argc > 0 ? argv[0] : "gerador-demo").filename().string();
    std::fprintf(stderr,
                 "Uso: %s PASTA\n"
                 "(a pasta ~/.config/gerador-csv é onde o programa instalado procura o tavo.ini)\n",
                 nome.c_str());
    return 1;
  }
  try {
    std::string ini = gerador::ConstroiDemo(argv[1]);
    std::printf("Base de demonstração criada: %s\n", ini.c_str());
  } catch (const std::exception& e) {
    std::fprintf(stderr, "Não foi possível criar a base de demonstração: %s\n", e.what());
    gerador::EncerraBiblioteca();
    return 2;
  }
  gerador::EncerraBiblioteca();
  return 0;
}
