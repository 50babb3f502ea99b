#pragma once
// Database error texts turned into the message boxes the user sees. The logic lives here;
// the window layer shows the boxes in order and ends the program when a box says so.
#include <functional>
#include <string>
#include <vector>

namespace gerador {

class Conexao;

enum class IconeCaixa { Aviso, Erro };

struct CaixaErro {
  std::string texto;      // as shown, "\r" kept
  std::string titulo;     // "Atenção" or "Erro"
  IconeCaixa icone = IconeCaixa::Erro;
  bool finaliza = false;  // the program ends after this box (deadlock)
};

// The maintenance lock of the database: cadcli's BLOQBANCO, BLOQNOME and BLOQMSG.
struct BloqueioBanco {
  std::string bloqbanco, bloqnome, bloqmsg;
};

// Reads the lock fields over `conexao` (the shared connection; no other is opened). Throws
// when they cannot be read.
BloqueioBanco LeBloqueio(Conexao& conexao);

// The boxes for one error text, in the order they are shown. Every rule whose key phrase
// occurs in the text (upper-cased, ASCII letters only) gives its box; when none does, or
// when the lock fields cannot be read, the generic box is given. `bloqueio` gives the lock
// fields; it is called only for a lock error, and whatever it throws gives the generic box.
std::vector<CaixaErro> Trata_Erro(const std::string& texto, const std::function<BloqueioBanco()>& bloqueio);
// The same, the lock fields read over the shared connection (DM); without one connected,
// a lock error gives the generic box.
std::vector<CaixaErro> Trata_Erro(const std::string& texto);

// The excerpt of a message: a line feed and the text from `inicio` up to and including the
// next double quote, or to the end when there is none.
std::string TrechoErro(const std::string& texto, size_t inicio);

}  // namespace gerador
