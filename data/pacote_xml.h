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

// Where a packet comes from. Bytes that are not text in the declared encoding (Windows-1252
// when none is named) are refused whatever the packet. The program's own packets (ERROLOG.XML,
// the fiscal data files) hold whatever was typed, and a name such as "Ã©" is text like any
// other. A court's table comes from outside: Windows-1252 text in it whose every byte beyond
// ASCII also forms UTF-8 is a UTF-8 file declared (or left undeclared) as Windows-1252, and is
// refused rather than read as garbled names.
enum class Procedencia { Propria, Externa };

// Reads a packet. Throws ErroPacote naming the file when it is missing, is not XML,
// has another root, or a FIELD lacks its name or type; nothing is returned then.
PacoteDados LePacoteXml(const std::string& caminho, Procedencia procedencia = Procedencia::Propria);

// The same, over text already in memory (`origem` names it in error messages).
PacoteDados LePacoteXmlTexto(const std::string& bytes, const std::string& origem,
                             Procedencia procedencia = Procedencia::Propria);
std::string EscrevePacoteXmlTexto(const PacoteDados& pacote);

}  // namespace gerador
