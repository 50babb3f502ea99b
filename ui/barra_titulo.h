#pragma once
// The frame pieces the windows share: the gradient title bar and closing a window that may
// live in a child-window frame of the main window.
#include <QString>

class QLabel;
class QWidget;

namespace gerador {

// The gradient title bar of a window (object name "Titulo").
QLabel* BarraTitulo(const QString& texto, QWidget* pai);
// Closes and frees a window (and its child window frame, when in one).
void FechaJanela(QWidget* janela);

}  // namespace gerador
