// PENDENTE: these generators are not written yet; the run passes over them.
#include "generation/gera_txt.h"

namespace gerador {

void GeraTxt::AMCONTRATOS() {}

}  // namespace gerador
