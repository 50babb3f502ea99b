/*
 * Builds the shared gradient title label, and closes a window through its QMdiSubWindow frame when
 * it sits in one.
 */
#include "ui/barra_titulo.h"

#include <QLabel>
#include <QMdiSubWindow>

namespace gerador {

QLabel* BarraTitulo(const QString& texto, QWidget* pai) {
  auto* l = new QLabel(texto, pai);
  l->setObjectName(QStringLiteral("Titulo"));
  l->setMinimumHeight(34);
  l->setStyleSheet(QStringLiteral(
      "#Titulo { color: white; font-size: 14pt; font-weight: bold; padding-left: 8px;"
      " background: qlineargradient(x1:0, y1:0, x2:1, y2:0, stop:0 rgb(0,70,100), stop:1 rgb(0,128,128)); }"));
  return l;
}

void FechaJanela(QWidget* janela) {
  if (auto* sub = qobject_cast<QMdiSubWindow*>(janela->parentWidget())) {
    sub->close();   // frees the frame and the window in it
    return;
  }
  // With no frame, WA_DeleteOnClose makes close() free the window as well, as closing the frame
  // does on the other path.
  janela->setAttribute(Qt::WA_DeleteOnClose);
  janela->close();
}

}  // namespace gerador
