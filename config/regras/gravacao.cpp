#include "config/regras/gravacao.h"

#include <exception>

#include "data/conexao.h"

namespace gerador {

bool TemPendencias(const Dataset& ds) {
  if (!ds.Active()) return false;
  return ds.State() == EstadoDataset::Edit || ds.State() == EstadoDataset::Insert || ds.ChangeCount() > 0;
}

ResultadoGravacao GravaAlteracoes(Conexao& conexao, const std::vector<AlvoGravacao>& alvos) {
  ResultadoGravacao r;
  try {
    for (const auto& a : alvos)
      if (a.dataset->State() == EstadoDataset::Edit || a.dataset->State() == EstadoDataset::Insert)
        a.dataset->Post();
    if (!conexao.EmTransacao()) conexao.IniciaTransacao();
    for (const auto& a : alvos) {
      if (!a.dataset->Active() || a.dataset->ChangeCount() == 0) continue;
      a.dataset->ApplyUpdates(a.provedor, a.maxErros,
                              [&](const ErroAplicacao& e) { r.recusas.push_back(e.mensagem); });
    }
    if (!r.recusas.empty()) {
      conexao.Desfaz();
      return r;
    }
    conexao.Confirma();
  } catch (const std::exception& e) {
    r.erro = e.what();
    try {
      if (conexao.EmTransacao()) conexao.Desfaz();
    } catch (...) {
    }
    return r;
  }
  r.confirmada = true;
  for (const auto& a : alvos)
    if (a.dataset->Active()) a.dataset->MergeChangeLog();
  return r;
}

}  // namespace gerador
