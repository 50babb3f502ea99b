// Takes the README's pictures of the desktop program on the demo municipality:
//   gerador-capturas INI FOLDER
// Opens the main window on the settings INI (maximised, on the screen it is given, e.g.
// Xvfb at 1024x768), runs the monthly follow-up of entity 1 and then, in the same window, of
// the health fund (entity 3), whose gaps fill the error log, and photographs the generation
// window with its final message (FOLDER/janela-geracao.png); then opens the log's preview,
// searches it for a text and photographs it with the match highlighted
// (FOLDER/relatorio-log.png). The pictures are of the whole screen, as the user sees it.
// Nothing of the user's own settings is read or written: the program remembers its folder
// and municipality in a temporary folder here.
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QAction>
#include <QDialog>
#include <QFocusEvent>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "app/aparencia.h"
#include "app/gera_txt_janela.h"
#include "app/principal.h"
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

// When the next modal window shows, runs `antes` on it, waits `espera` ms for it to paint,
// photographs the screen (when `arquivo` is given) and closes it.
void AoAparecerModal(const QString& arquivo, int espera, std::function<void(QWidget*)> antes = {}) {
  auto* relogio = new QTimer;
  QObject::connect(relogio, &QTimer::timeout, [relogio, arquivo, espera, antes] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    relogio->stop();
    relogio->deleteLater();
    if (antes) antes(modal);
    QTimer::singleShot(espera, [arquivo] {
      if (!arquivo.isEmpty()) Fotografa(arquivo);
      if (auto* d = qobject_cast<QDialog*>(QApplication::activeModalWidget())) d->reject();
    });
  });
  relogio->start(100);
}

// The generation window filled in for a monthly run of `entidade` in March.
void Preenche(TFRM_GERA_TXT* g, const std::string& saida, const char* entidade) {
  g->ComboBox_mun->setCurrentIndex(IndiceMunicipio("1342"));
  g->edEmpresa->setText(QString::fromLatin1(entidade));
  QFocusEvent saida2(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(g->edEmpresa, &saida2);
  g->grupoDoc->button(1)->setChecked(true);
  g->rzradio_docClick(1);
  g->combobox_mes->setCurrentIndex(2);
  // Typed without the final separator, as users do.
  g->edpasta->setText(QString::fromStdString(saida));
}

// Types `texto` in the preview's search field and looks for it.
void Localiza(QWidget* previa, const QString& texto) {
  auto* campo = previa->findChild<QLineEdit*>(QStringLiteral("edLocalizar"));
  auto* proximo = previa->findChild<QAction*>(QStringLiteral("acaoLocalizarProximo"));
  if (!campo || !proximo) return;
  campo->setText(texto);
  proximo->trigger();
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

  QTemporaryDir preferencias;
  QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, preferencias.path());
  QApplication app(argc, argv);
  CarregaTraducoesQt(app);
  InstalaRealceFoco(app);
  int r = 0;
  {
    TDM dm;
    TFRM_PRINCIPAL p;
    p.showMaximized();
    QTimer::singleShot(300, [&] {
      p.SmGeraTXT->click();
      auto* g = qobject_cast<TFRM_GERA_TXT*>(p.JanelaFilha());
      Preenche(g, saida, "1");
      Espera(300);
      AoAparecerModal(QString(), 100);
      g->BtnOk->click();
      Espera(200);
      // The health fund, in the same window: it leaves gaps in the log, whose report is the
      // second picture.
      Preenche(g, saida, "3");
      Espera(300);
      AoAparecerModal(pasta + QStringLiteral("janela-geracao.png"), 600);
      g->BtnOk->click();
      Espera(200);
      AoAparecerModal(pasta + QStringLiteral("relatorio-log.png"), 1500,
                      [](QWidget* previa) { QTimer::singleShot(600, [previa] { Localiza(previa, QStringLiteral("CPF")); }); });
      p.SmLogErros->click();
      Espera(200);
      QCoreApplication::exit(0);
    });
    r = QApplication::exec();
  }
  return r;
}
