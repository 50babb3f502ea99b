#pragma once
// The save cycle of the configuration windows: one transaction on the shared connection,
// the pending rows of one or more datasets applied through their providers, then commit.
// When any row is refused, or anything fails, the transaction is rolled back and every
// change stays pending in the datasets' change logs, so the user can correct and save
// again; the change logs are merged only after the commit succeeds.
//
// A row another user holds (a transaction of theirs changed it and has not ended) is waited
// for at most kEsperaBloqueio seconds; then the save stops as refused, with `emUso` set, and
// the user is told to try again in a moment.
#include <string>
#include <vector>

#include "data/dataset.h"

namespace gerador {

class Conexao;

// Seconds a save waits for a row another user holds.
inline constexpr int kEsperaBloqueio = 3;

// "O registro está em uso por outro usuário. Tente gravar novamente em instantes."
extern const char* const kRegistroEmUso;

struct AlvoGravacao {
  Dataset* dataset;
  Provedor provedor;
  // Refusals allowed before this dataset stops applying (-1: never stops).
  int maxErros = -1;
  // How a refused row is named to the user: a caption and the field whose value follows it
  // ("Unidade" and CODLO: "Unidade 02.02.01"); no field, no name.
  std::string rotuloLinha = {};
  std::string campoLinha = {};
};

struct ResultadoGravacao {
  bool confirmada = false;            // committed
  std::vector<std::string> recusas;   // the database's text for each refused row, in order
  std::string erro;                   // the failure's own text when something raised
  bool emUso = false;                 // a row was held by another user past the wait
  // The rows found changed by another user since they were read, by their names.
  std::vector<std::string> alteradas;
};

// The one message for rows another user changed since they were read: which rows, and that
// discarding the changes (Esc, or the window's Cancelar) reads them again; "" when none.
std::string MensagemAlteradasPorOutro(const ResultadoGravacao& r);

// Posts a row in edit, starts a transaction unless one is active, applies each dataset
// that has pending changes, and commits when nothing was refused.
ResultadoGravacao GravaAlteracoes(Conexao& conexao, const std::vector<AlvoGravacao>& alvos);

// True when the dataset is open and has a row in edit or changes not yet saved.
bool TemPendencias(const Dataset& ds);

// True when a database text says the row was held by another transaction (a lock wait that
// timed out, a lock conflict, a concurrent update, a deadlock).
bool BloqueadoPorOutroUsuario(const std::string& texto);

// True when a refusal says the row was changed or removed by another user since it was read
// (the row was not found by the values read).
bool AlteradoPorOutroUsuario(const std::string& texto);

}  // namespace gerador
