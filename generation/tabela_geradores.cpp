// The generators of each document kind, in run order. A generator not listed here is not
// called; adding one is one line.
#include "generation/gera_txt.h"

namespace gerador {

const std::vector<DefGerador>& TabelaGeradores() {
  static const std::vector<DefGerador> tabela = {
      // 0: planning instruments
      // 1: monthly follow-up
      {1, "IDE", [](GeraTxt& g) { g.AMIDE(g.mesReferencia); }},
      {1, "ORGAO", [](GeraTxt& g) { g.AMORGAO(g.empresa); }},
      // 2: inclusion of programmes
  };
  return tabela;
}

}  // namespace gerador
