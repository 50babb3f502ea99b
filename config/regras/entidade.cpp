/*
 * Implements the entity configuration's rules over the data module's CdsEntidade and CdsCliente:
 * the CPF and inhabitants-key checks, the list of edited columns that the entity provider matches
 * rows by, and the cycle of opening, editing, saving and discarding. A save goes through
 * GravaAlteracoes, and one that does not commit puts both datasets back in edit state with their
 * changes still pending. Discarding cancels the edits and the change logs and rolls back the
 * connection. EntidadeAlterada only means something against a MarcaInicioEdicao snapshot taken
 * when editing began.
 */
#include "config/regras/entidade.h"

#include <exception>

#include "data/dm.h"
#include "data/texto.h"

namespace gerador {

bool CPFValido(const std::string& texto) {
  std::vector<int> d;
  // Separators are skipped, and any other character rejects the whole text, so a letter fails it
  // even beside 11 digits.
  for (char c : texto) {
    if (c >= '0' && c <= '9')
      d.push_back(c - '0');
    else if (c != ' ' && c != '.' && c != '-' && c != '/' && c != '_')
      return false;
  }
  if (d.size() != 11) return false;
  bool iguais = true;
  // Eleven equal digits satisfy both check-digit sums, so they are refused before the arithmetic.
  for (int x : d) iguais = iguais && x == d[0];
  if (iguais) return false;
  int soma = 0;
  // First check digit: the first nine digits weighted 1 to 9, reduced modulo 11.
  for (int i = 0; i < 9; ++i) soma += d[i] * (i + 1);
  const int primeiro = soma % 11 % 10;  // 10 counts as 0
  if (primeiro != d[9]) return false;
  soma = 0;
  // Second check digit: digits 2 to 9 weighted 1 to 8, plus the first check digit weighted 9,
  // reduced the same way.
  for (int i = 1; i < 9; ++i) soma += d[i] * i;
  soma += primeiro * 9;
  return soma % 11 % 10 == d[10];
}

const std::vector<CpfVerificado>& CpfsVerificados() {
  static const std::vector<CpfVerificado> v = {
      {"CPF_AUTORID", "Campo CPF DA AUTORIDADE Inválido!"},
      {"CPF_CONT", "Campo CPF DO CONTADOR Inválido!"},
      {"CPF_TESOU", "Campo CPF DO TESOUREIRO Inválido!"},
      {"CPF_ORDENA", "Campo CPF DO AUTORIZADOR DE DESPESA Inválido!"},
      {"CPF_FINAN", "Campo CPF DO SECRETÁRIO DE FINANÇAS Inválido!"},
  };
  return v;
}

std::string VerificaCpf(const std::string& campo, const std::string& texto) {
  for (const auto& c : CpfsVerificados()) {
    // Column names match without regard to case; a column not in the list falls through to the
    // empty result.
    if (!IguaisSemCaixa(campo, c.campo)) continue;
    // A blank field passes, so an official's CPF may be left unfilled.
    if (Trim(texto).empty() || CPFValido(texto)) return {};
    return c.mensagem;
  }
  return {};
}

bool TeclaHabitantes(char32_t tecla) { return (tecla >= U'0' && tecla <= U'9') || tecla == 8; }

bool TeclaRecusadaHabitantes(char32_t tecla, bool comCtrlOuAlt) {
  // Control characters, Delete and Ctrl or Alt combinations pass, so editing keys and clipboard
  // shortcuts keep working.
  if (comCtrlOuAlt || tecla < 32 || tecla == 127) return false;
  return !TeclaHabitantes(tecla);
}

const std::vector<std::string>& ColunasEditadas() {
  static const std::vector<std::string> colunas = [] {
    // Built once on the first call; this order is the order in which the provider receives the
    // columns as keys.
    std::vector<std::string> v = {"CODAUDESP", "ENDERECO", "BAIRRO", "CEP", "FONE", "FAX", "EMAIL_EMPRESA"};
    for (const char* s : {"GESTOR", "AUTORID", "CONT", "TESOU", "ORDENA", "FINAN"}) {
      const std::string suf = s;
      // Every official suffix gets these nine columns; AUTORID also gets CIDADE_, UF_, FILIACAO_
      // and CARGO_ (13 in all), GESTOR gets CIDADE_ and UF_ (11), and CONT gets only FILIACAO_
      // (10).
      for (const char* c : {"NOME_", "CPF_", "RG_", "RG_EMISSOR_", "END_", "CEP_", "FONE_", "BAIRRO_", "EMAIL_"})
        v.push_back(c + suf);
      if (suf == "GESTOR" || suf == "AUTORID") {
        v.push_back("CIDADE_" + suf);
        v.push_back("UF_" + suf);
      }
      if (suf != "GESTOR") v.push_back("FILIACAO_" + suf);
      if (suf != "GESTOR" && suf != "CONT") v.push_back("CARGO_" + suf);
    }
    for (const char* c : {"CRC_CONT", "CRC_CONT_UF", "MATR_ORDENA"}) v.push_back(c);
    // The mandate dates are named by full titles, not by the suffixes used above.
    for (const char* c : {"GESTOR", "AUTORIDADE", "CONTADOR", "TESOUREIRO", "ORDENADOR", "FINANCAS"}) {
      v.push_back(std::string("INIMANDATO_") + c);
      v.push_back(std::string("FIMMANDATO_") + c);
    }
    return v;
  }();
  return colunas;
}

Provedor ProvedorEntidade() {
  // EMPRESA comes first, then every edited column is appended after it as a key.
  Provedor p{"TABEMPRESA", {"EMPRESA"}, {}};
  for (const auto& c : ColunasEditadas()) p.chaves.push_back(c);
  return p;
}

Provedor ProvedorCliente() { return Provedor{"CADCLI", {"HABITANTES"}, {}}; }

void AbreEntidades(TDM& dm) {
  // Closing before opening forces a reread, even when a dataset is already open.
  for (Dataset* d : {&dm.CdsEntidade, &dm.CdsCliente}) {
    d->Close();
    d->Open();
    d->First();
  }
}

void AlteraEntidade(TDM& dm) {
  for (Dataset* d : {&dm.CdsEntidade, &dm.CdsCliente})
    if (d->Active() && !d->IsEmpty()) d->Edit();
}

namespace {

bool Editando(const Dataset& d) {
  return d.State() == EstadoDataset::Edit || d.State() == EstadoDataset::Insert;
}

void Desfaz(Conexao& c) {
  try {
    // A failing rollback is swallowed, so discarding always runs to the end.
    if (c.EmTransacao()) c.Desfaz();
  } catch (const std::exception&) {
    // The transaction is gone with the connection; nothing was written.
  }
}

}  // namespace

ResultadoGravacao GravaEntidade(TDM& dm) {
  // A maxErros of 1 stops each dataset at its first refused row.
  ResultadoGravacao r =
      GravaAlteracoes(dm.Conexao, {{&dm.CdsEntidade, ProvedorEntidade(), 1}, {&dm.CdsCliente, ProvedorCliente(), 1}});
  if (!r.confirmada) {
    // Nothing was written: every change stays pending, and editing goes on.
    try {
      // An error while re-entering edit state is ignored, so the save's result is still returned.
      AlteraEntidade(dm);
    } catch (const std::exception&) {
    }
  }
  return r;
}

void DescartaEntidade(TDM& dm) {
  Dataset& ent = dm.CdsEntidade;
  // Both datasets leave edit state before their change logs are cancelled.
  ent.Cancel();
  dm.CdsCliente.Cancel();
  if (ent.Active()) {
    const bool temAtual = !ent.IsEmpty();
    // EMPRESA is read before CancelUpdates, which can move or remove the current row; when that
    // entity can no longer be found, the first row becomes current.
    const Valor empresa = temAtual ? ent.FieldByName("EMPRESA").Value() : Valor();
    ent.CancelUpdates();
    if (temAtual && !ent.Locate("EMPRESA", {empresa})) ent.First();
  } else {
    ent.CancelUpdates();
  }
  dm.CdsCliente.CancelUpdates();
  Desfaz(dm.Conexao);
}

InicioEdicao MarcaInicioEdicao(const TDM& dm) { return {dm.CdsEntidade.CurrentRow(), dm.CdsCliente.CurrentRow()}; }

bool EntidadeAlterada(const TDM& dm, const InicioEdicao& inicio) {
  // A change left pending by a save that did not commit counts, even when the values on screen
  // have not moved.
  if (dm.CdsEntidade.ChangeCount() > 0 || dm.CdsCliente.ChangeCount() > 0) return true;
  // Otherwise the current values are compared with the snapshot, so typing text and then restoring
  // the original counts as unchanged.
  return dm.CdsEntidade.CurrentRow() != inicio.entidade || dm.CdsCliente.CurrentRow() != inicio.cliente;
}

std::string MotivoRecusaEntidade(const ResultadoGravacao& r) {
  // Only a refusal saying the row was changed by another user gives a reason; any other refusals
  // give an empty result.
  for (const auto& m : r.recusas)
    if (AlteradoPorOutroUsuario(m))
      return "O registro foi alterado por outro usuário depois de lido. Clique em Cancelar para ler os dados "
             "atuais e altere-o novamente.";
  return {};
}

void DescartaERecarregaEntidade(TDM& dm) {
  const bool temAtual = dm.CdsEntidade.Active() && !dm.CdsEntidade.IsEmpty();
  DescartaEntidade(dm);
  // The key is read after discarding, so it is the stored EMPRESA rather than an edited one.
  const Valor empresa = temAtual ? dm.CdsEntidade.FieldByName("EMPRESA").Value() : Valor();
  AbreEntidades(dm);
  if (temAtual) dm.CdsEntidade.Locate("EMPRESA", {empresa});
}

bool EntidadePendente(const TDM& dm) {
  for (const Dataset* d : {&dm.CdsEntidade, &dm.CdsCliente})
    if (Editando(*d) || d->ChangeCount() > 0) return true;
  return false;
}

}  // namespace gerador
