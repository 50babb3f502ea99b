// The filter expressions of the client datasets: any text either compiles or is refused
// with ErroFiltro; a compiled filter evaluates every row without failing.
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "data/filtro.h"

using namespace gerador;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  static const std::vector<DefCampo> campos = {
      {"NOME", TipoCampo::String, 20}, {"FICHA", TipoCampo::Integer, 0}, {"VALOR", TipoCampo::Float, 0},
      {"DATA", TipoCampo::Date, 0},    {"HORA", TipoCampo::Time, 0},     {"MOMENTO", TipoCampo::DateTime, 0},
      {"ATIVO", TipoCampo::Boolean, 0}, {"OBS", TipoCampo::Memo, 0}};
  static const std::vector<Linha> linhas = {
      {Valor("AÇÃO"), Valor(int64_t{12}), Valor(1234.5), Valor(DataHora::DeData(2012, 3, 15)),
       Valor(DataHora{0, 3600000}), Valor(DataHora::DeData(2012, 3, 15, 14, 5, 3)), Valor(true), Valor("x;y")},
      {Valor(), Valor(), Valor(), Valor(), Valor(), Valor(), Valor(), Valor()},
      {Valor(""), Valor(int64_t{-9000000000}), Valor(-0.0), Valor(DataHora{-700000, 0}), Valor(DataHora{0, 0}),
       Valor(DataHora{2958465, 86399999}), Valor(false), Valor(std::string(300, '%'))},
  };
  const std::string texto(reinterpret_cast<const char*>(dados), tamanho);
  try {
    auto filtro = ExpressaoFiltro::Compila(texto, campos);
    for (const Linha& l : linhas) filtro->Avalia(l);
    filtro->IgualdadeIndexavel();
  } catch (const ErroFiltro&) {
  }
  // The same bytes as a text and a LIKE pattern, split at the first NUL.
  const size_t meio = texto.find('\0');
  if (meio != std::string::npos) CasaLike(texto.substr(0, meio), texto.substr(meio + 1));
  return 0;
}
