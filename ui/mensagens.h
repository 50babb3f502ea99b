#pragma once
// Message boxes of the windows. Texts keep their "\r" everywhere else; only here are they
// turned into line breaks, for display.
#include <functional>
#include <string>

#include "generation/interface_execucao.h"

class QMessageBox;
class QWidget;

namespace gerador {

struct CaixaMensagem {
  std::string texto;   // as given, "\r" kept
  std::string titulo;
  Icone icone = Icone::Nenhum;
  Botoes botoes = Botoes::Ok;
  // The answer of Enter and Esc. Every question of the program asks whether to do something
  // that loses work (discard typed changes, replace stored codes, cancel a run), so "Não".
  Resposta padrao = Resposta::Ok;
};

// When set, boxes are handed to it instead of being shown (the tests record them here).
extern std::function<Resposta(const CaixaMensagem&)> GanchoMensagens;

// Shows a modal box (or hands it to GanchoMensagens, as given), centred on `pai`'s window (the
// active window when none is given), with the title and icon of CaixaExibida.
Resposta MostraMensagem(QWidget* pai, const std::string& texto, const std::string& titulo, Icone icone,
                        Botoes botoes = Botoes::Ok);

// The box MostraMensagem runs (its buttons, default and escape answer, icon and texts).
void MontaCaixa(QMessageBox& caixa, const CaixaMensagem& c);

// What a box shows: one title per kind, with its icon — the program's name for information
// (a plain message shows the information icon), "Atenção" for warnings and questions, "Erro"
// for errors — whatever title the caller gave. The text is not touched.
CaixaMensagem CaixaExibida(const CaixaMensagem& c);
extern const char* const kNomePrograma;   // "Gerador CSV"

// The text as displayed: every CR (or CR LF) becomes one line break.
std::string TextoExibido(const std::string& texto);

// Shows the boxes Trata_Erro gives for a database error text. Returns true when the
// program was told to end (a deadlock).
bool MostraTrata_Erro(const std::string& texto);

}  // namespace gerador
