#pragma once
// Small pieces the planning generators share: the installation row that ends every hint,
// and tolerant readings of numeric columns.
#include <cstdint>
#include <string>

#include "data/dm.h"

namespace gerador::planejamento {

inline int64_t InteiroOuZero(const Campo& c) {
  try {
    return c.AsInteger();
  } catch (const ErroConversao&) {
    return 0;
  }
}

inline double RealOuZero(const Campo& c) {
  try {
    return c.AsFloat();
  } catch (const ErroConversao&) {
    return 0;
  }
}


}  // namespace gerador::planejamento

#include <filesystem>

#include "data/texto.h"

namespace gerador::planejamento {

// Path of the file `nome` in `pasta` (a folder with its final separator), the name matched
// without regard to case; "" when the folder holds no such file.
inline std::string ProcuraSemCaixa(const std::string& pasta, const std::string& nome) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_regular_file(pasta + nome, ec)) return pasta + nome;
  for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec)) {
    if (IguaisSemCaixa(it->path().filename().string(), nome) && it->is_regular_file(ec)) return it->path().string();
  }
  return {};
}

}  // namespace gerador::planejamento
