#pragma once
// The entity configuration's rules, apart from its widgets: the CPF test, which officials'
// CPF is tested on leaving the field, the keys the inhabitants field accepts, and the
// editing and save cycle of the entity row (CdsEntidade) and the installation row
// (CdsCliente) of the data module.
#include <string>
#include <vector>

#include "config/regras/gravacao.h"
#include "data/dataset.h"

namespace gerador {

class TDM;

// The published check-digit rule of the individual taxpayer number: only digits, blanks,
// ".", "-", "/" and "_"; exactly 11 digits, not all equal; both check digits right.
bool CPFValido(const std::string& texto);

// A CPF column tested when its field is left, and the message shown when it is invalid.
struct CpfVerificado {
  const char* campo;
  const char* mensagem;
};
// The authority's, accountant's, treasurer's, expense authoriser's and finance secretary's
// (the head of the organ's CPF is not tested).
const std::vector<CpfVerificado>& CpfsVerificados();

// The message for the text of CPF column `campo` when the field is left; empty when the
// column is not tested, the trimmed text is empty or the number is valid.
std::string VerificaCpf(const std::string& campo, const std::string& texto);

// The inhabitants field takes only the digits 0 to 9 and Backspace while typing.
bool TeclaHabitantes(char32_t tecla);

// The tabempresa columns the window edits (the identification fields are only shown).
const std::vector<std::string>& ColunasEditadas();

// Where the two datasets are written. The entity row is found by its number and by the value
// read of every column the window edits, so a row another user changed there since it was
// read is refused rather than overwritten; the installation row by its inhabitants count. The
// other columns, which the window neither shows nor writes, play no part.
Provedor ProvedorEntidade();
Provedor ProvedorCliente();

// Showing the window: both datasets closed and reopened (the data reread, the first entity
// current).
void AbreEntidades(TDM& dm);

// Editing: both datasets in edit state (each when it has a row).
void AlteraEntidade(TDM& dm);

// Confirming: the save cycle of every configuration window (GravaAlteracoes) over the
// entity row and then the installation row, each stopping at its first refusal, plus what
// only this window needs: when the save does not commit, both datasets are back in edit
// state, every change still pending (applied again by the next save).
ResultadoGravacao GravaEntidade(TDM& dm);

// Cancelling or closing: the current edits and every pending change of both datasets are
// discarded (the stored values come back, the same entity stays current) and an active
// transaction on the connection is rolled back.
void DescartaEntidade(TDM& dm);

// True when either dataset is being edited or holds a change not yet saved.
bool EntidadePendente(const TDM& dm);

}  // namespace gerador
