// PENDENTE: these generators are not written yet; the run passes over them.
#include "generation/gera_txt.h"

namespace gerador {

void GeraTxt::AMJULGLIC() {}
void GeraTxt::AMHOMOLIC() {}
void GeraTxt::AMPARELIC() {}

}  // namespace gerador
