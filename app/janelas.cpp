#include "app/janelas.h"

#include <QApplication>

#include <string>

#include "app/aparencia.h"
#include "app/principal.h"
#include "data/configuracao.h"
#include "data/dm.h"

namespace gerador {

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
    principal.showMaximized();
    r = QApplication::exec();
  }
  dm.Conexao.Fecha();
  return r;
}

}  // namespace gerador
