#pragma once
// Typed work that is not saved yet. A window holding such work says so, and whoever is about
// to drop it (its own Fechar or Cancelar, the main window opening another child window or
// closing) asks the user first: discard it, or keep editing.
#include <string>

class QWidget;

namespace gerador {

class ComAlteracoes {
 public:
  virtual ~ComAlteracoes() = default;
  // True while the window holds changes not saved (a cell or field typed, a row changed).
  virtual bool AlteracoesPendentes() const = 0;
  // Drops every change not saved (the stored values come back).
  virtual void DescartaAlteracoes() = 0;
};

// "Existem alterações não gravadas. Deseja descartá-las?"
extern const char* const kPerguntaDescarte;

// True when `janela` may be left: it holds no unsaved change (or is no ComAlteracoes), or the
// user chose to discard what it holds, which is then discarded. False: keep editing.
bool PodeDescartar(QWidget* janela);

}  // namespace gerador
