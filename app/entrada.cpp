#include "app/entrada.h"

#include <QApplication>
#include <QMessageBox>

#include <cstdio>
#include <cstdlib>
#include <string>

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

}  // namespace

int ExecutaPrograma(int argc, char** argv) {
  if (argc < 2 || std::string(argv[1]) != "ok") {
    if (HaTela()) {
      QApplication app(argc, argv);
      QMessageBox::critical(nullptr, QString::fromUtf8("Atenção"), QString::fromUtf8(kSomenteModuloContas));
    } else {
      std::fprintf(stderr, "%s\n", kSomenteModuloContas);
    }
    return 1;
  }
  QApplication app(argc, argv);
  int r = 0;
  EncerraBiblioteca();
  return r;
}

}  // namespace gerador
