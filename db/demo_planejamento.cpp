#include <string>

namespace gerador {

// Planning instruments of the demo municipality.
std::string DadosDemoPlanejamento() { return ""; }

}  // namespace gerador
