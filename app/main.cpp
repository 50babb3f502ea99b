#include <cstdio>
#include <cstring>
#include <string>

#include "app/entrada.h"
#include "generation/funcoes.h"

int main(int argc, char** argv) {
  // The version, as "--version" alone or right after "ok": answered before the entry check,
  // with no window and no settings read.
  if (argc >= 2 && (std::strcmp(argv[1], "--version") == 0 ||
                    (argc >= 3 && std::strcmp(argv[1], "ok") == 0 && std::strcmp(argv[2], "--version") == 0))) {
    std::printf("gerador-csv %s\n", gerador::Versao_Programa().c_str());
    return 0;
  }
  return gerador::ExecutaPrograma(argc, argv);
}
