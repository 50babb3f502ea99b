// The three declaration files of the monthly follow-up: consolidated debt (DDC.CSV), the
// pension scheme's actuarial projection (PARPPS.CSV) and the fiscal-responsibility
// complements (DCLRF.CSV). The system keeps no data for them: each is written empty and
// packed with the others, its status row telling that it has no records.
#include "generation/gera_txt.h"

namespace gerador {

void GeraTxt::AMDDC() { ArquivoSemRegistros("DDC", "Dívida Consolidada"); }
void GeraTxt::AMPARPPS() { ArquivoSemRegistros("PARPPS", "Projeção Atuarial do RPPS"); }
void GeraTxt::AMDCLRF() { ArquivoSemRegistros("DCLRF", "Dados Complementares à LRF"); }

}  // namespace gerador
