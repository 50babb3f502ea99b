// The three declaration files of the monthly follow-up: consolidated debt (DDC.CSV), the
// pension scheme's actuarial projection (PARPPS.CSV) and the fiscal-responsibility
// complements (DCLRF.CSV). The system keeps no data for them: each is written empty and
// packed with the others, its status row telling that it has no records.
#include "generation/gera_txt.h"

namespace gerador {

namespace {

void ArquivoSemRegistros(GeraTxt& g, const char* nome, const char* descricao) {
  g.Cria_Arquivo(nome, descricao);
  g.IniciaProgresso(1);
  g.Conclui(false, false);
}

}  // namespace

void GeraTxt::AMDDC() { ArquivoSemRegistros(*this, "DDC", "Dívida Consolidada"); }
void GeraTxt::AMPARPPS() { ArquivoSemRegistros(*this, "PARPPS", "Projeção Atuarial do RPPS"); }
void GeraTxt::AMDCLRF() { ArquivoSemRegistros(*this, "DCLRF", "Dados Complementares à LRF"); }

}  // namespace gerador
