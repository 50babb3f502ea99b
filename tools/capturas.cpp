// Takes the README's pictures of the desktop program on the demo municipality:
//   gerador-capturas INI FOLDER
// Opens the main window on the settings INI (maximised, on the screen it is given, e.g.
// Xvfb at 1024x768), runs the monthly follow-up of entity 1 and photographs the generation
// window with its final message (FOLDER/janela-geracao.png); then runs the health fund
// (entity 3), whose gaps fill the error log, and photographs the log's preview
// (FOLDER/relatorio-log.png). The pictures are of the whole screen, as the user sees it.
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QToolBox>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "app/aparencia.h"
#include "app/gera_txt_janela.h"
#include "app/principal.h"
#include "config/config_rec.h"
#include "ui/grade_dataset.h"
#include "data/configuracao.h"
#include "data/dm.h"
#include "generation/municipios.h"

namespace {

using namespace gerador;

void Espera(int ms) {
  QEventLoop laco;
  QTimer::singleShot(ms, &laco, &QEventLoop::quit);
  laco.exec();
}

bool Fotografa(const QString& arquivo) {
  QScreen* tela = QGuiApplication::primaryScreen();
  const QPixmap foto = tela->grabWindow(0);
  const bool ok = foto.save(arquivo, "PNG");
  std::printf("%s %s\n", ok ? "gravada" : "FALHOU", arquivo.toUtf8().constData());
  return ok;
}

// When the next modal window shows, waits `espera` ms for it to paint, photographs the
// screen (when `arquivo` is given) and closes it.
void AoAparecerModal(const QString& arquivo, int espera) {
  auto* relogio = new QTimer;
  QObject::connect(relogio, &QTimer::timeout, [relogio, arquivo, espera] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    relogio->stop();
    relogio->deleteLater();
    QTimer::singleShot(espera, [arquivo] {
      if (!arquivo.isEmpty()) Fotografa(arquivo);
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
  });
  relogio->start(100);
}

TFRM_GERA_TXT* Geracao(TFRM_PRINCIPAL& p, const std::string& saida, const char* entidade) {
  p.SmGeraTXT->click();
  auto* g = qobject_cast<TFRM_GERA_TXT*>(p.JanelaFilha());
  g->ComboBox_mun->setCurrentIndex(IndiceMunicipio("1342"));
  g->edEmpresa->setText(QString::fromLatin1(entidade));
  QFocusEvent saida2(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(g->edEmpresa, &saida2);
  g->grupoDoc->button(1)->setChecked(true);
  g->rzradio_docClick(1);
  g->combobox_mes->setCurrentIndex(2);
  // Typed without the final separator, as users do.
  g->edpasta->setText(QString::fromStdString(saida));
  return g;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "uso: %s INI PASTA\n", argv[0]);
    return 1;
  }
  Configuracao::DefineArquivo(argv[1]);
  const QString pasta = QString::fromLocal8Bit(argv[2]) + QStringLiteral("/");
  const std::string saida = (std::filesystem::path(argv[1]).parent_path() / "saida").string();
  std::filesystem::create_directories(saida);

  QApplication app(argc, argv);
  CarregaTraducoesQt(app);
  InstalaRealceFoco(app);
  int r = 0;
  {
    TDM dm;
    TFRM_PRINCIPAL p;
    p.showMaximized();
    QTimer::singleShot(300, [&] {
      TFRM_GERA_TXT* g = Geracao(p, saida, "1");
      Espera(300);
      AoAparecerModal(pasta + QStringLiteral("janela-geracao.png"), 600);
      g->BtnOk->click();
      Espera(200);
      // The health fund leaves gaps in the log; its report is the second picture.
      g = Geracao(p, saida, "3");
      AoAparecerModal(QString(), 100);
      g->BtnOk->click();
      Espera(200);
      AoAparecerModal(pasta + QStringLiteral("relatorio-log.png"), 1200);
      p.SmLogErros->click();
      Espera(200);
      // The configuration windows: the entities, and the revenue mapping with its search.
      p.RzGroupBar1->setCurrentIndex(1);
      p.SmEntidades->click();
      Espera(600);
      Fotografa(pasta + QStringLiteral("janela-entidades.png"));
      p.AdvSmoothButton1->click();
      Espera(300);
      if (auto* rec = qobject_cast<Tfrm_config_rec*>(p.JanelaFilha())) {
        rec->DbgFichas->setFocus();
        QKeyEvent f3(QEvent::KeyPress, Qt::Key_F3, Qt::NoModifier);
        QApplication::sendEvent(rec->DbgFichas, &f3);
        Espera(600);
        Fotografa(pasta + QStringLiteral("mapeamento-receitas.png"));
      }
      QCoreApplication::exit(0);
    });
    r = QApplication::exec();
  }
  return r;
}
