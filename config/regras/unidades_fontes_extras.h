#pragma once
// The budget unit, source-of-funds and extra-budgetary mappings: their datasets, the checks
// of the edited columns and their save cycles. The windows show what these report.
#include <string>

#include "config/regras/gravacao.h"
#include "data/dataset.h"

namespace gerador {

class Conexao;

// A value typed into an edited column, after its check: what the column holds, and the
// plain message to show (empty when none). A refused value is not written: the column keeps
// what it held.
struct ValorConferido {
  std::string valor;
  std::string mensagem;
  bool recusado = false;
};

// Budget units and their fund identifier (TABUNIDADE.CODAUDESP). A unit is written where its
// key and the identifier read still match: a unit another user changed meanwhile is refused.
class RegrasUnidadeOrcamentaria {
 public:
  explicit RegrasUnidadeOrcamentaria(Conexao& conexao);

  Dataset cdsUnidade;
  Provedor dspUnidade;

  // Reads the units afresh (every showing of the window).
  void FormShow();
  // Keys the identifier column takes: 0, 1, 2, 3, 4, 9, Backspace and Enter.
  static bool TeclaAceita(char tecla);
  // An identifier outside the list (1, 2, 3, 4, 9, 0) is refused with its message, as a
  // letter is: the unit keeps the identifier it had. An empty text reads as 0 and passes.
  static ValorConferido ConfereCODAUDESP(const std::string& texto);
  // Writes the identifier into the current unit (NULL when empty) and posts it.
  void DefineCODAUDESP(const std::string& texto);
  ResultadoGravacao btnOKClick();

 private:
  Conexao& conexao_;
};

// Sources of funds and the court's three-digit code (foncodigo.FONCODIGOTCE), written where
// the source's code and the court's code read still match.
class RegrasFonteRecursos {
 public:
  explicit RegrasFonteRecursos(Conexao& conexao);

  Dataset cdsfoncodigo;
  Provedor dspFoncodigo;

  void FormShow();   // opens the sources when closed
  // Keys the code column takes: the digits, Backspace and Enter.
  static bool TeclaAceita(char tecla);
  // Three characters pass as they are, and so does an empty text; otherwise the value is
  // refused (the source keeps its code) with "O primeiro número deve ser 1 ou 2" or, for a
  // first digit 1 or 2, "O código informado é invalido, deve ser de 3 números.".
  static ValorConferido ConfereFONCODIGOTCE(const std::string& texto);
  void DefineFONCODIGOTCE(const std::string& texto);
  ResultadoGravacao btnOKClick();

 private:
  Conexao& conexao_;
};

// Extra-budgetary allocations of every entity, edited in one list and saved into desdis
// ("DESPESA" rows) and recdis ("RECEITA" rows).
class RegrasExtras {
 public:
  explicit RegrasExtras(Conexao& conexao);

  Dataset cds_extras;   // the editing copy, never saved itself
  Dataset cds_desdis;   // loaded whole at each save
  Dataset cds_recdis;
  Provedor dsp_desdis, dsp_recdis;

  // The seven columns copied into the allocations.
  static const char* const kColunas[7];

  void FormShow();   // opens the list, ordered by allocation number and kind
  ResultadoGravacao btnOKClick();

 private:
  Conexao& conexao_;
};

}  // namespace gerador
