#pragma once
// Message boxes of the windows. Texts keep their "\r" everywhere else; only here are they
// turned into line breaks, for display.
#include <functional>
#include <string>

#include "generation/interface_execucao.h"

class QWidget;

namespace gerador {

struct CaixaMensagem {
  std::string texto;   // as given, "\r" kept
  std::string titulo;
  Icone icone = Icone::Nenhum;
  Botoes botoes = Botoes::Ok;
};

// When set, boxes are handed to it instead of being shown (the tests record them here).
extern std::function<Resposta(const CaixaMensagem&)> GanchoMensagens;

// Shows a modal box (or hands it to GanchoMensagens). An empty title shows the program's name.
Resposta MostraMensagem(QWidget* pai, const std::string& texto, const std::string& titulo, Icone icone,
                        Botoes botoes = Botoes::Ok);

// The text as displayed: every CR (or CR LF) becomes one line break.
std::string TextoExibido(const std::string& texto);

// Shows the boxes Trata_Erro gives for a database error text. Returns true when the
// program was told to end (a deadlock).
bool MostraTrata_Erro(const std::string& texto);

}  // namespace gerador
