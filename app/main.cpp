#include "app/entrada.h"
#include "app/sinais.h"

int main(int argc, char** argv) {
  // Before any thread exists: every thread started from here on has SIGINT and SIGTERM
  // blocked, and the program's own signal thread takes them.
  gerador::BloqueiaSinaisDeEncerramento();
  return gerador::ExecutaPrograma(argc, argv);
}
