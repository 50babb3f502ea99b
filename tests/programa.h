#pragma once
// The program itself run from a test, through the shell, as a user or a script runs it.
// GERADOR_PROGRAMA is the program's path, defined by each test executable.
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <string>

namespace gerador::teste {

struct SaidaPrograma {
  int codigo;
  std::string texto;  // stdout and stderr together
};

// `antes` goes in front of the program on the command line (variables, `ulimit ...;`).
inline SaidaPrograma RodaPrograma(const std::string& argumentos, const std::string& antes = "") {
  const std::string cmd = antes + " " + GERADOR_PROGRAMA + " " + argumentos + " 2>&1";
  SaidaPrograma s{-1, {}};
  std::FILE* p = popen(cmd.c_str(), "r");
  if (!p) return s;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) s.texto.append(buf.data(), n);
  const int st = pclose(p);
  s.codigo = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return s;
}

}  // namespace gerador::teste
