#pragma once
// The save cycle of the configuration windows: one transaction on the shared connection,
// the pending rows of one or more datasets applied through their providers, then commit.
// When any row is refused, or anything fails, the transaction is rolled back and every
// change stays pending in the datasets' change logs, so the user can correct and save
// again; the change logs are merged only after the commit succeeds.
#include <string>
#include <vector>

#include "data/dataset.h"

namespace gerador {

class Conexao;

struct AlvoGravacao {
  Dataset* dataset;
  Provedor provedor;
  // Refusals allowed before this dataset stops applying (-1: never stops).
  int maxErros = -1;
};

struct ResultadoGravacao {
  bool confirmada = false;            // committed
  std::vector<std::string> recusas;   // the database's text for each refused row, in order
  std::string erro;                   // the failure's own text when something raised
};

// Posts a row in edit, starts a transaction unless one is active, applies each dataset
// that has pending changes, and commits when nothing was refused.
ResultadoGravacao GravaAlteracoes(Conexao& conexao, const std::vector<AlvoGravacao>& alvos);

// True when the dataset is open and has a row in edit or changes not yet saved.
bool TemPendencias(const Dataset& ds);

}  // namespace gerador
