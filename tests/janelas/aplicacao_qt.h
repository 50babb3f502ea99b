#pragma once
// The one QApplication of the window tests (offscreen unless a platform is set).
#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>

namespace gerador::teste {

// Every call gives the test empty user settings, kept in a temporary folder of the test
// program (never the user's own): nothing one test remembers reaches the next.
inline void GaranteApp() {
  static QTemporaryDir preferencias;
  static const bool apontadas =
      (QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, preferencias.path()), true);
  (void)apontadas;
  QSettings(QSettings::IniFormat, QSettings::UserScope, QStringLiteral("gerador-csv"), QStringLiteral("gerador-csv"))
      .clear();
  if (QApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char nome[] = "gerador_tests";
  static char* argv[] = {nome, nullptr};
  new QApplication(argc, argv);
}

}  // namespace gerador::teste
