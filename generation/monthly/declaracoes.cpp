// PENDENTE: these generators are not written yet; the run passes over them.
#include "generation/gera_txt.h"

namespace gerador {

void GeraTxt::AMDDC() {}
void GeraTxt::AMPARPPS() {}
void GeraTxt::AMDCLRF() {}

}  // namespace gerador
