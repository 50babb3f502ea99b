/*
 * Runs the save cycle shared by the configuration windows. Rows in edit are posted, one
 * transaction with a bounded lock wait applies each dataset's change log, any refusal or failure
 * rolls it back, and the change logs are merged only after the commit. Database texts are also
 * sorted into two kinds: rows held by another transaction, and rows changed since they were read,
 * the latter named for the user.
 */
#include "config/regras/gravacao.h"

#include <exception>

#include "data/conexao.h"
#include "data/texto.h"
#include "data/valor.h"

namespace gerador {

const char* const kRegistroEmUso = "O registro está em uso por outro usuário. Tente gravar novamente em instantes.";

bool TemPendencias(const Dataset& ds) {
  if (!ds.Active()) return false;
  return ds.State() == EstadoDataset::Edit || ds.State() == EstadoDataset::Insert || ds.ChangeCount() > 0;
}

bool BloqueadoPorOutroUsuario(const std::string& texto) {
  // Upper-casing first makes the match case-insensitive, so "lock conflict" in any case is found.
  const std::string t = MaiusculasAscii(texto);
  for (const char* frase : {"LOCK TIME-OUT", "LOCK CONFLICT", "UPDATE CONFLICTS WITH CONCURRENT UPDATE", "DEADLOCK"})
    if (t.find(frase) != std::string::npos) return true;
  return false;
}

bool AlteradoPorOutroUsuario(const std::string& texto) {
  return texto.find("alterado por outro usuário") != std::string::npos;
}

namespace {

std::string NomeDaLinha(const AlvoGravacao& a, const Linha& valores) {
  const auto& campos = a.dataset->FieldDefs();
  // Field definitions and row values are paired by position; when campoLinha is not among them,
  // only the caption is returned.
  for (size_t i = 0; i < campos.size() && i < valores.size(); ++i)
    if (campos[i].nome == a.campoLinha)
      return a.rotuloLinha + " " + Trim(ValorComoTexto(valores[i], campos[i].tipo));
  return a.rotuloLinha;
}

}  // namespace

std::string MensagemAlteradasPorOutro(const ResultadoGravacao& r) {
  if (r.alteradas.empty()) return {};
  std::string nomes;
  for (const auto& n : r.alteradas) {
    // Unnamed rows are left out: rows named "Ficha 12" and "" give ": Ficha 12", and no names at
    // all drop the colon part.
    if (n.empty()) continue;
    nomes += (nomes.empty() ? "" : ", ") + n;
  }
  return "Registro alterado por outro usuário depois de lido" + (nomes.empty() ? std::string() : ": " + nomes) +
         ".\rNada foi gravado. Descarte as alterações (Esc ou Cancelar) para ler os dados atuais e altere-os "
         "novamente.";
}

ResultadoGravacao GravaAlteracoes(Conexao& conexao, const std::vector<AlvoGravacao>& alvos) {
  ResultadoGravacao r;
  try {
    // Posting first moves each row in edit into the change log, so the ChangeCount test below sees
    // it.
    for (const auto& a : alvos)
      if (a.dataset->State() == EstadoDataset::Edit || a.dataset->State() == EstadoDataset::Insert)
        a.dataset->Post();
    // A transaction that is already active is reused instead of starting another.
    if (!conexao.EmTransacao()) conexao.IniciaTransacao(kEsperaBloqueio);
    for (const auto& a : alvos) {
      if (!a.dataset->Active() || a.dataset->ChangeCount() == 0) continue;
      // The callback runs once for each refused row; each one is recorded and sorted into
      // other-user and lock cases as it arrives.
      a.dataset->ApplyUpdates(a.provedor, a.maxErros, [&](const ErroAplicacao& e) {
        r.recusas.push_back(e.mensagem);
        if (AlteradoPorOutroUsuario(e.mensagem)) r.alteradas.push_back(NomeDaLinha(a, e.valores));
        r.emUso = r.emUso || BloqueadoPorOutroUsuario(e.mensagem);
      });
    }
    if (!r.recusas.empty()) {
      conexao.Desfaz();
      return r;
    }
    conexao.Confirma();
  } catch (const std::exception& e) {
    r.erro = e.what();
    r.emUso = BloqueadoPorOutroUsuario(r.erro);
    // A failing rollback is swallowed, so erro keeps the text of the original failure.
    try {
      if (conexao.EmTransacao()) conexao.Desfaz();
    } catch (...) {
    }
    return r;
  }
  r.confirmada = true;
  // Merging after the commit makes the applied values the dataset's new read values; on every
  // other path they stay pending for the next save.
  for (const auto& a : alvos)
    if (a.dataset->Active()) a.dataset->MergeChangeLog();
  return r;
}

}  // namespace gerador
