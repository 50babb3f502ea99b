#pragma once
// The filter expressions of the client datasets:
//   comparisons  =  <>  <  >  <=  >=   between a field and a literal (either side), or two fields
//   LIKE 'pattern'  with % for any run of characters and _ for one character
//   IS NULL, IS NOT NULL
//   AND, OR, NOT and parentheses
// Literals are quoted strings ('it''s') or numbers (12, -3, 4.5). Field names are matched
// without regard to case, and may be written in square brackets. Keywords are matched
// without regard to case. String comparison is exact (case and accents count).
// A literal compared with a field takes the field's type: '15/03/2012' against a date,
// '12' against an integer.
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/campos.h"

namespace gerador {

class ErroFiltro : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

class ExpressaoFiltro {
 public:
  virtual ~ExpressaoFiltro() = default;

  // Parses `texto` against the fields of a dataset. Throws ErroFiltro, whose message
  // names the text, when it does not parse or names a field the dataset lacks.
  static std::unique_ptr<ExpressaoFiltro> Compila(const std::string& texto,
                                                  const std::vector<DefCampo>& campos);

  virtual bool Avalia(const Linha& linha) const = 0;

  // A "field = literal" comparison that every accepted row must satisfy (the whole
  // expression, or one operand of a top-level AND), with the literal already in the
  // field's type; the dataset narrows through an index on that field before calling
  // Avalia on the candidates.
  struct Igualdade {
    int campo;
    Valor valor;
  };
  virtual std::optional<Igualdade> IgualdadeIndexavel() const = 0;
};

// Matches `texto` against a LIKE pattern (% any run, _ one character), exactly.
bool CasaLike(const std::string& texto, const std::string& padrao);

}  // namespace gerador
