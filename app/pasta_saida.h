#pragma once
// The folder a generation writes into, made ready before anything else of the run: a folder
// that does not exist is created (the command line says so; the window asks first), a path
// that is not a folder is refused.
#include <string>

class QWidget;

namespace gerador {

struct PreparoPasta {
  bool pronta = true;   // the run may go on
  bool criada = false;  // it was created now
  bool falta = false;   // refused only because it does not exist (not asked to create it)
  std::string mensagem;
};

// `pasta` as typed; a blank one is left to the run, which refuses it in its own words.
// A missing folder is created with its parents when `criar`, otherwise refused.
PreparoPasta PreparaPastaSaida(const std::string& pasta, bool criar);

// The window's check of its folder field: true when the run may go on (the folder exists, or
// the user chose to create it and it was created, or the field is blank).
bool PastaSaidaNaJanela(QWidget* pai, const std::string& pasta);

}  // namespace gerador
