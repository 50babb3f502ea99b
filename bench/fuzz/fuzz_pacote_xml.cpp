// The XML data packets (ERROLOG.XML, the fiscal data files, the court's code tables): any
// bytes are read or refused with ErroPacote; what is read is written and read back alike.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "data/pacote_xml.h"

using namespace gerador;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  const std::string bytes(reinterpret_cast<const char*>(dados), tamanho);
  PacoteDados p;
  try {
    p = LePacoteXmlTexto(bytes, "fuzz.xml");
  } catch (const ErroPacote&) {
    return 0;
  }
  std::string escrito;
  try {
    escrito = EscrevePacoteXmlTexto(p);
  } catch (const ErroPacote&) {
    return 0;  // a value the packet format cannot hold is refused by name
  }
  // What the program writes it must read back, with the same fields and rows.
  PacoteDados lido;
  try {
    lido = LePacoteXmlTexto(escrito, "fuzz-escrito.xml");
  } catch (const ErroPacote&) {
    std::abort();
  }
  if (lido.campos.size() != p.campos.size() || lido.linhas.size() != p.linhas.size()) std::abort();
  return 0;
}
