#pragma once
// The one QApplication of the window tests (offscreen unless a platform is set).
#include <QApplication>

namespace gerador::teste {

inline void GaranteApp() {
  if (QApplication::instance()) return;
  if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static char nome[] = "gerador_tests";
  static char* argv[] = {nome, nullptr};
  new QApplication(argc, argv);
}

}  // namespace gerador::teste
