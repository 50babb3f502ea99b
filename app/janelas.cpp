/*
 * Starts the desktop program. A --ini setting is applied before anything else. Then the
 * application, the data module and the maximized main window are created, with a signal listener
 * posting into that window, and the event loop runs. The window goes away before the database
 * connection is closed.
 */
#include "app/janelas.h"

#include <QApplication>

#include <string>

#include "app/aparencia.h"
#include "app/principal.h"
#include "app/sinais.h"
#include "data/configuracao.h"
#include "data/dm.h"

namespace gerador {

std::unique_ptr<EscutaSinais> EscutaSinaisDasJanelas(TFRM_PRINCIPAL& principal) {
  return std::make_unique<EscutaSinais>([&principal](int) {
    // Queued, so the handler runs on the window's thread and not on the signal thread.
    QMetaObject::invokeMethod(&principal, &TFRM_PRINCIPAL::SinalDeEncerramento, Qt::QueuedConnection);
  });
}

int ExecutaJanelas(int argc, char** argv) {
  for (int i = 2; i + 1 < argc; ++i)
    if (std::string(argv[i]) == "--ini") Configuracao::DefineArquivo(argv[i + 1]);

  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("gerador-csv"));
  CarregaTraducoesQt(app);
  InstalaRealceFoco(app);
  TDM dm;
  int r;
  {
    TFRM_PRINCIPAL principal;
    const auto escuta = EscutaSinaisDasJanelas(principal);
    principal.showMaximized();
    r = QApplication::exec();
  }
  dm.Conexao.Fecha();
  return r;
}

}  // namespace gerador
