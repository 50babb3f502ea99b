#include "app/entrada.h"

#include <QApplication>
#include <QMessageBox>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "app/janelas.h"
#include "app/linha_comando.h"
#include "data/conexao.h"

namespace gerador {

namespace {

const char* const kSomenteModuloContas = "Este programa só pode ser executado pelo Módulo Contas !";

bool HaTela() {
#ifdef _WIN32
  return true;
#else
  const char* qpa = std::getenv("QT_QPA_PLATFORM");
  if (qpa && *qpa) return true;
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (d && *d) || (w && *w);
#endif
}

// A file-size limit (ulimit -f) must not kill the program in the middle of a file: with the
// signal ignored the write fails, and the run reports it as a full disk and cleans up.
void IgnoraLimiteDeTamanho() {
#ifdef SIGXFSZ
  std::signal(SIGXFSZ, SIG_IGN);
#endif
}

}  // namespace

int ExecutaPrograma(int argc, char** argv) {
  IgnoraLimiteDeTamanho();
  if (argc < 2 || std::string(argv[1]) != "ok") {
    if (HaTela()) {
      QApplication app(argc, argv);
      QMessageBox::critical(nullptr, QString::fromUtf8("Atenção"), QString::fromUtf8(kSomenteModuloContas));
    } else {
      std::fprintf(stderr, "%s\n", kSomenteModuloContas);
    }
    return 1;
  }
  int r;
  if (QuerLinhaComando(argc, argv)) {
    r = ExecutaLinhaComando(argc, argv);
  } else if (!HaTela()) {
    std::fprintf(stderr, "%s\n", "Nenhuma tela disponível para abrir o programa. Use --gerar para gerar pela linha de comando.");
    r = 1;
  } else {
    r = ExecutaJanelas(argc, argv);
  }
  EncerraBiblioteca();
  return r;
}

}  // namespace gerador
