#pragma once
// The XML data-packet format of the client datasets:
//   <?xml version="1.0" encoding="windows-1252" standalone="yes"?>
//   <DATAPACKET Version="2.0"><METADATA><FIELDS>
//     <FIELD attrname="ARQUIVO" fieldtype="string" WIDTH="50"/> ...
//   </FIELDS><PARAMS/></METADATA>
//   <ROWDATA><ROW ARQUIVO="IDE" LINHA="1" .../></ROWDATA></DATAPACKET>
// Text in Windows-1252. A NULL value is an absent attribute.
#include <stdexcept>
#include <string>
#include <vector>

#include "data/campos.h"

namespace gerador {

class ErroPacote : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct PacoteDados {
  std::vector<DefCampo> campos;
  std::vector<Linha> linhas;
};

// Writes the packet to `caminho`, replacing the file as a whole (through a temporary
// file renamed into place). Throws ErroPacote naming the file when it cannot be written.
void SalvaPacoteXml(const std::string& caminho, const PacoteDados& pacote);

// Reads a packet. Throws ErroPacote naming the file when it is missing, is not XML,
// has another root, or a FIELD lacks its name or type; nothing is returned then.
PacoteDados LePacoteXml(const std::string& caminho);

// The same, over text already in memory (`origem` names it in error messages).
PacoteDados LePacoteXmlTexto(const std::string& bytes, const std::string& origem);
std::string EscrevePacoteXmlTexto(const PacoteDados& pacote);

}  // namespace gerador
