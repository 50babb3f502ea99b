// Qt's own dialogs in Brazilian Portuguese: the translations loaded at start, and the
// folder chooser of the generation window as the user sees it.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "app/aparencia.h"
#include "app/gera_txt_janela.h"
#include "ui/mensagens.h"
#include "data/dm.h"
#include "tests/fixture.h"
#include "tests/janelas/aplicacao_qt.h"

namespace gerador::teste {
namespace {

// Checks that CarregaTraducoesQt makes Qt's own strings Portuguese in two ways. First it
// translates a few of Qt's source strings and requires each to differ from its English text, with
// "Cancel" pinned to "Cancelar". Then it uses the real folder chooser of the generation window:
// the click opens a modal file dialog, and a zero-delay timer reads the dialog's title, labels and
// buttons and rejects it. The test asserts on what was read once the click returns.
TEST(TraducoesTest, TextosDoQtEmPortugues) {
  GaranteApp();
  ASSERT_TRUE(CarregaTraducoesQt(*qApp));
  struct Caso {
    const char* contexto;
    const char* original;
  };
  const Caso casos[] = {
      {"QFileDialog", "Look in:"}, {"QPlatformTheme", "Cancel"}, {"QPrintPreviewDialog", "Print"},
      {"QPrintDialog", "Print"},   {"QPrintPreviewDialog", "Fit width"},
  };
  for (const auto& c : casos) {
    const QString t = QCoreApplication::translate(c.contexto, c.original);
    EXPECT_NE(t, QString::fromLatin1(c.original)) << c.contexto << " " << c.original;
  }
  EXPECT_EQ(QCoreApplication::translate("QPlatformTheme", "Cancel"), QStringLiteral("Cancelar"));
}

TEST(TraducoesTest, EscolhaDaPastaEmPortugues) {
  GaranteApp();
  ASSERT_TRUE(CarregaTraducoesQt(*qApp));
  BancoTeste banco;
  TDM dm;
  TFRM_GERA_TXT g;
  g.show();
  QString titulo, rotulos;
  // singleShot(0) fires only inside the modal loop that the click below starts; reject() ends that
  // loop, so click() returns.
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    // With no file dialog active, the strings stay empty and the title check fails.
    if (!d) return;
    titulo = d->windowTitle();
    for (auto* l : d->findChildren<QLabel*>()) rotulos += l->text() + QLatin1Char('|');
    for (auto* b : d->findChildren<QPushButton*>()) rotulos += b->text() + QLatin1Char('|');
    d->reject();
  });
  g.RzBitBtn1->click();
  EXPECT_EQ(titulo.toStdString(), "Selecione a pasta onde serão gravados os arquivos");
  EXPECT_TRUE(rotulos.contains(QStringLiteral("Cancelar"))) << rotulos.toStdString();
  EXPECT_FALSE(rotulos.contains(QStringLiteral("Look in"))) << rotulos.toStdString();
  EXPECT_FALSE(rotulos.contains(QStringLiteral("Choose"))) << rotulos.toStdString();
}

}  // namespace
}  // namespace gerador::teste
