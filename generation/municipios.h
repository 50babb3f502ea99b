#pragma once
// The 853 municipalities of Minas Gerais as the generation window lists them: the
// audit court's code, " - ", the name; alphabetical by name.
#include <string>
#include <vector>

namespace gerador {

const std::vector<std::string>& ListaMunicipios();
// Row index of the municipality whose code (the digits before " - ") is `codigo`
// ("1338", "814"; leading zeros are ignored), or -1.
int IndiceMunicipio(const std::string& codigo);

// The twelve rows of the reference-month list ("01 - Janeiro" ... "12 - Dezembro").
const std::vector<std::string>& ListaMeses();

}  // namespace gerador
