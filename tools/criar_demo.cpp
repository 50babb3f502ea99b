// Builds the demo municipality: gerador-demo PASTA  (writes PASTA/tavo.ini and the database).
#include <cstdio>
#include <exception>

#include "data/conexao.h"
#include "db/banco.h"
#include "db/demo.h"

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Uso: gerador-demo PASTA\n");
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
