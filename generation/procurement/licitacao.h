#pragma once
// What every procurement file shares: how a process is identified in its records, the hint of
// its log records, the texts and values its fields are made of, and how a child query fetched
// once per file is narrowed to the process being written.
#include <charconv>
#include <string>

#include "data/texto.h"
#include "generation/comum.h"
#include "generation/funcoes.h"
#include "generation/gera_txt.h"

namespace gerador::licitacao {

// The joins that give a process (alias `processo`, a CADLIC row) the cost centre of its item
// number 1 and that centre's entity: `item1`, `ccusto1` and `orgao1`. The identification of
// the process comes from them: orgao1.CODAUDESP is its organ code, ccusto1.ORGAO || '000' its
// unit.
inline std::string JuncaoItem1(const std::string& processo) {
  return " left join cadprolic item1 on (item1.numlic = " + processo + ".numlic and item1.item = 1)"
         " left join centrocusto ccusto1 on (ccusto1.codccusto = item1.codccusto)"
         " left join tabempresa orgao1 on (orgao1.empresa = ccusto1.empresa) ";
}

// The four fields that identify a process in every record of every procurement file.
struct Identificacao {
  std::string codOrgao;     // the organ code of the entity of item 1's cost centre, "00" without one
  std::string codUnidade;   // that cost centre's organ and "000"; empty without item 1
  std::string exercicio;    // the process's year
  std::string numero;       // its number
};

// The identification of the current row, read from its columns `codorgao`, `codunidade` and
// the two named ones.
inline Identificacao Identifica(GeraTxt& g, CamposDe& c, const char* exercicio, const char* numero) {
  return {g.CodigoOrgao(c("codorgao")), c("codunidade").AsString(), c(exercicio).AsString(),
          c(numero).AsString()};
}

// The hint of a log record about a process: where the datum is kept (a prefix that ends in
// "ENTIDADE:  "), the installation's name, a CR and the process's key.
inline std::string Dica(const std::string& prefixo, const Instalacao& cliente, const std::string& numlic) {
  return prefixo + cliente.nome + "\r LICITAÇÃO Nro: " + numlic;
}

// Empty once the blanks at both ends are gone.
inline bool Vazio(const std::string& texto) { return Trim(texto).empty(); }

// A free text as a field: the separator and line breaks taken out, the blanks at both ends
// removed, cut to `n` characters.
inline std::string Texto(const Campo& campo, size_t n) {
  return GeraTxt::Corta(Trim(GeraTxt::LimpaTexto(campo.AsString())), n);
}

// A text as stored, made safe for the file (a ";" or a line break would break the line).
inline std::string Limpo(const Campo& campo) { return GeraTxt::LimpaTexto(campo.AsString()); }

// A value with four implied decimals and no sign: 12.5 gives "125000", 0 gives "00000".
inline std::string Valor4(double valor) { return Somente_Numeros(Formata_Valor(4, valor)); }

// The same, empty for a NULL column.
inline std::string Valor4OuVazio(GeraTxt& g, const Campo& campo) {
  return campo.IsNull() ? std::string() : Valor4(RealOuZero(g, campo));
}

// A lot as a number ("001" gives "1"); a lot that is no number is written as it is, cleaned,
// so that the gap shows in the file, and `numero` (when given) is set false; an empty one is
// a single blank.
inline std::string LoteNumerico(const Campo& campo, bool* numero = nullptr) {
  if (numero) *numero = true;
  const std::string lote = Trim(GeraTxt::LimpaTexto(campo.AsString()));
  if (lote.empty()) return " ";
  long long n = 0;
  auto [fim, erro] = std::from_chars(lote.data(), lote.data() + lote.size(), n);
  if (erro != std::errc() || fim != lote.data() + lote.size()) {
    if (numero) *numero = false;
    return lote;
  }
  return std::to_string(n);
}

// Narrows a child dataset, fetched once for the whole file, to the rows of one process
// (FiltraFilhos on `numlic`).
inline void FiltraProcesso(Dataset& filhos, const std::string& numlic, const std::string& extra = {}) {
  FiltraFilhos(filhos, "numlic", numlic, extra);
}

}  // namespace gerador::licitacao
