#include <cstdio>
#include <cstring>

#include "app/entrada.h"
#include "app/sinais.h"
#include "generation/funcoes.h"

int main(int argc, char** argv) {
  // The version, as "--version" alone or right after "ok": answered before the entry check,
  // with no window and no settings read.
  if (argc >= 2 && (std::strcmp(argv[1], "--version") == 0 ||
                    (argc >= 3 && std::strcmp(argv[1], "ok") == 0 && std::strcmp(argv[2], "--version") == 0))) {
    std::printf("gerador-csv %s\n", gerador::Versao_Programa().c_str());
    return 0;
  }
  // Before any thread exists: every thread started from here on has SIGINT and SIGTERM
  // blocked, and the program's own signal thread takes them.
  gerador::BloqueiaSinaisDeEncerramento();
  return gerador::ExecutaPrograma(argc, argv);
}
