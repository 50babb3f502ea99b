/*
 * Sets up two application-wide behaviours: Qt's own texts in Brazilian Portuguese and a highlight
 * on the input control that has the focus. An event filter installed on the application sees every
 * FocusIn and FocusOut. ControleRealcavel maps the widget that got the event to the control to
 * paint. Realca then sets the Base and Button roles to kCorFoco, and Restaura puts them back. Two
 * dynamic properties on the widget carry the state from one call to the other: whether it is
 * highlighted, and whether it had its own palette before.
 */
#include "app/aparencia.h"

#include <QAbstractItemView>
#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QEvent>
#include <QLibraryInfo>
#include <QLineEdit>
#include <QLocale>
#include <QPlainTextEdit>
#include <QPointer>
#include <QTextEdit>
#include <QTranslator>

namespace gerador {

namespace {

// Dynamic property names. Realcado reads the first one, so a widget counts as highlighted only
// between Realca and Restaura.
const char* const kRealcado = "gerador_realcado";
const char* const kPaletaPropria = "gerador_paleta_propria";

// The control a focus event belongs to: the line edit of an editable combo box or of a
// spin box is highlighted through its owner.
QWidget* ControleRealcavel(QObject* obj) {
  auto* w = qobject_cast<QWidget*>(obj);
  if (!w) return nullptr;
  // The parent is checked first, so focus on the inner line edit of a combo box or spin box
  // highlights the whole control and not only the edit.
  if (auto* pai = w->parentWidget()) {
    if (qobject_cast<QComboBox*>(pai) || qobject_cast<QAbstractSpinBox*>(pai)) return pai;
  }
  if (qobject_cast<QLineEdit*>(w) || qobject_cast<QComboBox*>(w) || qobject_cast<QAbstractSpinBox*>(w) ||
      qobject_cast<QTextEdit*>(w) || qobject_cast<QPlainTextEdit*>(w) || qobject_cast<QAbstractItemView*>(w))
    return w;
  return nullptr;
}

class RealceFoco : public QObject {
 public:
  using QObject::QObject;

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override {
    if (e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) {
      if (QWidget* w = ControleRealcavel(obj)) {
        if (e->type() == QEvent::FocusIn)
          Realca(w);
        else
          Restaura(w);
        // The inner line edit of a combo box follows its owner.
        if (w != obj) {
          // The inner edit keeps a palette of its own, so it gets a copy of its owner's palette;
          // otherwise its background would not follow the owner's highlight or restore.
          if (auto* interno = qobject_cast<QWidget*>(obj)) interno->setPalette(w->palette());
        }
      }
    }
    return QObject::eventFilter(obj, e);
  }

 private:
  static void Realca(QWidget* w) {
    // A repeated FocusIn is ignored, so the saved WA_SetPalette flag is not overwritten by the
    // highlight's own palette.
    if (w->property(kRealcado).toBool()) return;
    w->setProperty(kPaletaPropria, w->testAttribute(Qt::WA_SetPalette));
    QPalette p = w->palette();
    for (auto grupo : {QPalette::Active, QPalette::Inactive}) {
      p.setColor(grupo, QPalette::Base, kCorFoco);
      p.setColor(grupo, QPalette::Button, kCorFoco);
    }
    w->setPalette(p);
    w->setProperty(kRealcado, true);
  }
  static void Restaura(QWidget* w) {
    if (!w->property(kRealcado).toBool()) return;
    // A widget that had its own palette keeps it and gets only the two roles back from the
    // application palette. Any other widget has its palette and the attribute cleared, so it
    // follows the application's palette again.
    if (w->property(kPaletaPropria).toBool()) {
      QPalette p = w->palette();
      for (auto grupo : {QPalette::Active, QPalette::Inactive}) {
        p.setColor(grupo, QPalette::Base, QApplication::palette(w).color(grupo, QPalette::Base));
        p.setColor(grupo, QPalette::Button, QApplication::palette(w).color(grupo, QPalette::Button));
      }
      w->setPalette(p);
    } else {
      w->setPalette(QPalette());
      w->setAttribute(Qt::WA_SetPalette, false);
    }
    w->setProperty(kRealcado, false);
  }
};

}  // namespace

bool CarregaTraducoesQt(QApplication& app) {
  // Parented to the application so it lives as long as the translation is in use; on a failed load
  // it is deleted at once.
  auto* t = new QTranslator(&app);
  if (!t->load(QLocale(QLocale::Portuguese, QLocale::Brazil), QStringLiteral("qtbase"), QStringLiteral("_"),
               QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    delete t;
    return false;
  }
  QApplication::installTranslator(t);
  return true;
}

void InstalaRealceFoco(QApplication& app) {
  // QPointer becomes null if the filter is destroyed, so a later call installs a new one; while it
  // exists, further calls do nothing.
  static QPointer<RealceFoco> instalado;
  if (instalado) return;
  instalado = new RealceFoco(&app);
  app.installEventFilter(instalado);
}

bool Realcado(const QWidget* w) { return w && w->property(kRealcado).toBool(); }

}  // namespace gerador
