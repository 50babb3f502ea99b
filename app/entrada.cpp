#include "app/entrada.h"

#include <QApplication>
#include <QMessageBox>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <string>

#ifndef _WIN32
#include <signal.h>
#include <unistd.h>
#endif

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

#ifndef _WIN32
// The embedded database engine keeps its lock and shared memory in files it maps: when the
// system refuses to let such a file grow (a file-size limit, a full disk), touching the page
// raises SIGBUS. Nothing can go on in that process: the program says why in its own words and
// ends with the status of an error (2), instead of dying without a word.
void AoErroDeBarramento(int) {
  static const char texto[] =
      "[Erro] O sistema recusou a gravação de um arquivo da base de dados (disco cheio ou limite de tamanho de "
      "arquivo): o programa foi encerrado.\nNada foi compactado; arquivos desta geração que tenham ficado na pasta "
      "estão incompletos e não devem ser enviados.\n";
  ssize_t escrito = write(STDERR_FILENO, texto, sizeof texto - 1);
  (void)escrito;
  _exit(2);
}
#endif

void EncerraNoErroDeBarramento() {
#ifndef _WIN32
  struct sigaction sa {};
  sa.sa_handler = AoErroDeBarramento;
  sigemptyset(&sa.sa_mask);
  sigaction(SIGBUS, &sa, nullptr);
#endif
}

}  // namespace

int ExecutaPrograma(int argc, char** argv) {
  IgnoraLimiteDeTamanho();
  EncerraNoErroDeBarramento();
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
