/*
 * Guards leaving a window: if the window implements ComAlteracoes and reports pending changes, it
 * is left only when the user answers Sim, and those changes are then discarded.
 */
#include "ui/alteracoes.h"

#include <QWidget>

#include "ui/mensagens.h"

namespace gerador {

const char* const kPerguntaDescarte = "Existem alterações não gravadas. Deseja descartá-las?";

bool PodeDescartar(QWidget* janela) {
  auto* a = dynamic_cast<ComAlteracoes*>(janela);
  if (!a || !a->AlteracoesPendentes()) return true;
  if (MostraMensagem(janela, kPerguntaDescarte, "Atenção", Icone::Pergunta, Botoes::SimNao) != Resposta::Sim)
    return false;
  a->DescartaAlteracoes();
  return true;
}

}  // namespace gerador
