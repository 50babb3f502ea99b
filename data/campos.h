#pragma once
// Field definitions shared by the datasets, the filters and the XML data packets.
#include <string>
#include <vector>

#include "data/valor.h"

namespace gerador {

struct DefCampo {
  std::string nome;
  TipoCampo tipo = TipoCampo::String;
  int tamanho = 0;  // width of a String field, in characters; 0 for the other types
};

// Index of a field by name, without regard to case; the first of two equal names
// wins. -1 when there is none.
int IndiceCampo(const std::vector<DefCampo>& campos, const std::string& nome);

using Linha = std::vector<Valor>;

}  // namespace gerador
