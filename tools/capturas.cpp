// Takes the README's pictures of the desktop program on the demo municipality:
//   gerador-capturas INI FOLDER
// Opens the main window on the settings INI (maximised, on the screen it is given, e.g.
// Xvfb at 1024x768), runs the monthly follow-up of entity 1 and then, in the same window, of
// the health fund (entity 3), whose gaps fill the error log, and photographs the generation
// window with its final message (FOLDER/janela-geracao.png); then "Log de Erros" lists the
// logs of the folder's archives (FOLDER/logs-da-pasta.png), opens the health fund's, searches
// it without accents and photographs it with the match highlighted (FOLDER/relatorio-log.png);
// then shows what the last archive holds (FOLDER/conteudo-arquivo.png). The pictures are of
// the whole screen, as the user sees it.
// Nothing of the user's own settings is read or written: the program remembers its folder
// and municipality in a temporary folder here.
// Last, it generates February and March of entity 1 in a folder of their own, spoils the
// archives as an accountant's hand might (a commitment taken out of February, a date of
// March's EMP.CSV mistyped) and photographs the findings of "Conferir arquivo…" on March's
// archive, opened from the archive's contents (FOLDER/conferencia.png), and the box of a month
// that is not one (FOLDER/escolha-o-mes.png). Before spoiling them, March's archive compared
// with February's in the report (FOLDER/comparacao.png) and the folder's history
// (FOLDER/historico.png).
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QAction>
#include <QDialog>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QToolBox>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <zip.h>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>

#include "app/aparencia.h"
#include "app/comparar_janela.h"
#include "app/conferir_janela.h"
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

// When the next modal window shows, runs `antes` on it, waits `espera` ms for it to paint,
// photographs the screen (when `arquivo` is given) and closes it (or runs `fim` on it instead).
// `telaCheia` spreads it over the screen first, as a window manager does with a maximised
// window.
void AoAparecerModal(const QString& arquivo, int espera, std::function<void(QWidget*)> antes = {},
                     bool telaCheia = false, std::function<void(QWidget*)> fim = {}) {
  auto* relogio = new QTimer;
  QObject::connect(relogio, &QTimer::timeout, [relogio, arquivo, espera, antes, telaCheia, fim] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal || !modal->isVisible()) return;
    if (telaCheia) modal->setGeometry(QGuiApplication::primaryScreen()->geometry());
    relogio->stop();
    relogio->deleteLater();
    if (antes) antes(modal);
    QTimer::singleShot(espera, [arquivo, fim] {
      if (!arquivo.isEmpty()) Fotografa(arquivo);
      QWidget* aberto = QApplication::activeModalWidget();
      if (fim && aberto) {
        fim(aberto);
        return;
      }
      if (auto* d = qobject_cast<QDialog*>(aberto)) d->reject();
    });
  });
  relogio->start(100);
}

// Rewrites one entry of an archive through `troca`.
void TrocaEntrada(const std::string& arquivo, const char* entrada, const std::function<std::string(std::string)>& troca) {
  int erro = 0;
  zip_t* z = zip_open(arquivo.c_str(), 0, &erro);
  if (z == nullptr) return;
  const zip_int64_t i = zip_name_locate(z, entrada, ZIP_FL_NOCASE);
  std::string dados;
  if (zip_file_t* f = i >= 0 ? zip_fopen_index(z, static_cast<zip_uint64_t>(i), 0) : nullptr) {
    char buf[65536];
    zip_int64_t n;
    while ((n = zip_fread(f, buf, sizeof buf)) > 0) dados.append(buf, static_cast<size_t>(n));
    zip_fclose(f);
    static std::string novo;  // kept alive until zip_close
    novo = troca(dados);
    zip_source_t* fonte = zip_source_buffer(z, novo.data(), novo.size(), 0);
    zip_file_replace(z, static_cast<zip_uint64_t>(i), fonte, 0);
  }
  zip_close(z);
}

// The generation window filled in for a monthly run of `entidade` (month index `mes`: March).
void Preenche(TFRM_GERA_TXT* g, const std::string& saida, const char* entidade, int mes = 2) {
  g->ComboBox_mun->setCurrentIndex(IndiceMunicipio("1342"));
  g->edEmpresa->setText(QString::fromLatin1(entidade));
  QFocusEvent saida2(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(g->edEmpresa, &saida2);
  g->grupoDoc->button(1)->setChecked(true);
  g->rzradio_docClick(1);
  g->combobox_mes->setCurrentIndex(mes);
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
      // The list of the folder's logs; the health fund's (the newest archive) opened, and
      // searched without its accents.
      AoAparecerModal(pasta + QStringLiteral("logs-da-pasta.png"), 600,
                      [](QWidget* lista) {
                        if (auto* l = lista->findChild<QListWidget*>()) l->setCurrentRow(1);
                      },
                      false, [pasta](QWidget* lista) {
                        AoAparecerModal(pasta + QStringLiteral("relatorio-log.png"), 1500, [](QWidget* previa) {
                          QTimer::singleShot(600, [previa] { Localiza(previa, QStringLiteral("nao informado")); });
                        });
                        if (auto* abrir = lista->findChild<QPushButton*>(QStringLiteral("BtnAbrir"))) abrir->click();
                      });
      p.SmLogErros->click();
      Espera(200);
      AoAparecerModal(pasta + QStringLiteral("conteudo-arquivo.png"), 600);
      g->BtnConteudo->click();
      Espera(200);
      // February and March of the city hall, spoilt by hand, and March's archive checked.
      const std::string conferir = saida + "/conferencia";
      std::filesystem::create_directories(conferir);
      for (int mes : {1, 2}) {
        Preenche(g, conferir, "1", mes);
        Espera(300);
        AoAparecerModal(QString(), 100);
        g->BtnOk->click();
        Espera(200);
      }
      // March's archive compared with February's (as with the archive sent, when none is
      // marked sent yet), and the folder's history.
      GanchoArquivoAnterior = [conferir](QWidget*) { return conferir + "/AM_01342_02_02_2012.ZIP"; };
      AoAparecerModal(pasta + QStringLiteral("comparacao.png"), 1500, {}, true);
      g->BtnComparar->click();
      Espera(200);
      GanchoArquivoAnterior = nullptr;
      AoAparecerModal(pasta + QStringLiteral("historico.png"), 600);
      g->BtnHistorico->click();
      Espera(200);
      TrocaEntrada(conferir + "/AM_01342_02_02_2012.ZIP", "EMP.CSV", [](std::string emp) {
        std::string fica;
        for (size_t i = 0; i < emp.size();) {
          const size_t f = emp.find("\r\n", i) + 2;
          const std::string linha = emp.substr(i, f - i);
          if (linha.find(";120;") == std::string::npos) fica += linha;
          i = f;
        }
        return fica;
      });
      TrocaEntrada(conferir + "/AM_01342_02_03_2012.ZIP", "EMP.CSV", [](std::string emp) {
        const size_t d = emp.find(";05032012;");
        if (d != std::string::npos) emp.replace(d, 10, ";05132012;");
        return emp;
      });
      Preenche(g, conferir, "1", 2);
      GanchoArquivoConferir = [conferir](QWidget*) { return conferir + "/AM_01342_02_03_2012.ZIP"; };
      AoAparecerModal(QString(), 300, {}, false, [pasta](QWidget* conteudo) {
        AoAparecerModal(pasta + QStringLiteral("conferencia.png"), 1200, {}, true);
        if (auto* log = conteudo->findChild<QPushButton*>(QStringLiteral("BtnLog"))) log->click();
        if (auto* d = qobject_cast<QDialog*>(conteudo)) d->reject();
      });
      g->BtnConferir->click();
      Espera(200);
      // A month typed that is not one: the box's title reads whole however short its text.
      Preenche(g, saida, "1");
      g->combobox_mes->setEditText(QStringLiteral("13"));
      AoAparecerModal(pasta + QStringLiteral("escolha-o-mes.png"), 600);
      g->BtnOk->click();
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
