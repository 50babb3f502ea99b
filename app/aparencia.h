#pragma once
// What every window of the program shares: Qt's own texts in Brazilian Portuguese and the
// highlight of the focused input control.
#include <QColor>

class QApplication;
class QWidget;

namespace gerador {

// Background of the input control that has the focus.
inline const QColor kCorFoco(255, 244, 170);

// Loads Qt's Brazilian Portuguese translations (qtbase_pt_BR from Qt's translations
// folder) into the application: the file and print dialogs, the preview's tooltips, the
// standard buttons. False when the file is missing (Qt then speaks English).
bool CarregaTraducoesQt(QApplication& app);

// Highlights the focused input control of any window (line edits, combo boxes, spin
// boxes, text edits, lists and grids): its background takes kCorFoco while it has the
// focus and gets its own colours back when it loses it.
void InstalaRealceFoco(QApplication& app);

// True while `w` shows the focus highlight.
bool Realcado(const QWidget* w);

}  // namespace gerador
