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
// Whether the inhabitants field drops a key: only a typed printable character other than a
// digit is dropped; Delete, Backspace and the Ctrl or Alt combinations (select all, copy,
// paste; the field takes only digits from a paste) go through.
bool TeclaRecusadaHabitantes(char32_t tecla, bool comCtrlOuAlt);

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

// What the entity row and the installation row held when editing began: typed work is what
// differs from it, or a change left pending by a save that did not commit.
struct InicioEdicao {
  Linha entidade, cliente;
};
InicioEdicao MarcaInicioEdicao(const TDM& dm);
bool EntidadeAlterada(const TDM& dm, const InicioEdicao& inicio);

// The refusal of a save that found the entity row changed by another user since it was read
// (empty when the save was refused for another reason): the window says so, and its
// Cancelar reads the row again, so that editing anew can be saved.
std::string MotivoRecusaEntidade(const ResultadoGravacao& r);

// Cancelling or closing: the current edits and every pending change of both datasets are
// discarded (the stored values come back, the same entity stays current) and an active
// transaction on the connection is rolled back.
void DescartaEntidade(TDM& dm);
// Cancelling in edit mode: DescartaEntidade, then both datasets read again from the database
// (what another user saved meanwhile comes in), the same entity current.
void DescartaERecarregaEntidade(TDM& dm);

// True when either dataset is being edited or holds a change not yet saved.
bool EntidadePendente(const TDM& dm);

}  // namespace gerador
