#include <string>

namespace gerador {

// Budget execution of the demo municipality's year.
std::string DadosDemoExecucao() { return ""; }

}  // namespace gerador
