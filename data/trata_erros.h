#pragma once
// Database error texts turned into the message boxes the user sees. The logic lives here;
// the window layer shows the boxes in order and ends the program when a box says so.
#include <string>
#include <vector>

namespace gerador {

enum class IconeCaixa { Aviso, Erro };

struct CaixaErro {
  std::string texto;      // as shown, "\r" kept
  std::string titulo;     // "Atenção" or "Erro"
  IconeCaixa icone = IconeCaixa::Erro;
  bool finaliza = false;  // the program ends after this box (deadlock)
};

// The boxes for one error text, in the order they are shown. Every rule whose key phrase
// occurs in the text (upper-cased, ASCII letters only) gives its box; when none does, or
// when the lock check cannot read the database, the generic box is given.
// The lock check reads BLOQBANCO, BLOQNOME and BLOQMSG of cadcli over a short-lived
// connection of its own, so the shared connection is never touched.
std::vector<CaixaErro> Trata_Erro(const std::string& texto);

// The excerpt of a message: a line feed and the text from `inicio` up to and including the
// next double quote, or to the end when there is none.
std::string TrechoErro(const std::string& texto, size_t inicio);

}  // namespace gerador
