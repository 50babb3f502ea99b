// PENDENTE: these generators are not written yet; the run passes over them.
#include "generation/gera_txt.h"

namespace gerador {

void GeraTxt::AMRESPLIC() {}
void GeraTxt::AMHABLIC() {}

}  // namespace gerador
