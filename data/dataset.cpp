/*
 * Holds rows from a query, a loaded packet or memory in registros_, each with its current values,
 * a copy of its database values and a change state. Rows are shown through visao_, a list of row
 * indexes that Reconstroi filters and sorts by the index fields. Campo is a handle of a dataset
 * and a field index; it reads the edit buffer or the current row. Edits follow Edit or Insert,
 * then SetValue into buffer_, then Post, which writes the row, marks it and rebuilds the view.
 * ApplyUpdates turns the marks into SQL, and MergeChangeLog or CancelUpdates clears them. Paged
 * queries replace the rows a page at a time as Next runs past the end.
 */
#include "data/dataset.h"

#include <algorithm>

#include "data/conexao.h"
#include "data/pacote_xml.h"
#include "data/texto.h"

namespace gerador {

namespace {

// A shared null that Value can return by reference when there is no current row.
const Valor kNulo;

// Splits on ';', trims each piece and drops blank ones: " A; ;B " gives {"A","B"}.
std::vector<std::string> Separa(const std::string& campos) {
  std::vector<std::string> out;
  std::string atual;
  for (char c : campos) {
    if (c == ';') {
      if (!Trim(atual).empty()) out.push_back(Trim(atual));
      atual.clear();
    } else {
      atual.push_back(c);
    }
  }
  if (!Trim(atual).empty()) out.push_back(Trim(atual));
  return out;
}

std::string ChaveIndice(const Valor& v, TipoCampo tipo) {
  // Null gets a key of its own, so it does not share a bucket with the empty text.
  if (v.Nulo()) return std::string("\x01", 1);
  return ValorComoTexto(v, tipo);
}

}  // namespace

// ---------------------------------------------------------------- Campo

const std::string& Campo::FieldName() const { return ds_->campos_[i_].nome; }
TipoCampo Campo::DataType() const { return ds_->campos_[i_].tipo; }
int Campo::Size() const { return ds_->campos_[i_].tamanho; }

const Valor& Campo::Value() const {
  // While editing or inserting, every Campo reads buffer_, whichever row is current.
  if (ds_->estado_ == EstadoDataset::Edit || ds_->estado_ == EstadoDataset::Insert) return ds_->buffer_[i_];
  if (ds_->pos_ < 0 || ds_->visao_.empty()) return kNulo;
  return ds_->registros_[ds_->visao_[ds_->pos_]].atual[i_];
}

bool Campo::IsNull() const { return Value().Nulo(); }
std::string Campo::AsString() const { return ValorComoTexto(Value(), DataType()); }
int64_t Campo::AsInteger() const { return ValorComoInteiro(Value()); }
double Campo::AsFloat() const { return ValorComoReal(Value()); }
bool Campo::AsBoolean() const { return ValorComoLogico(Value()); }
DataHora Campo::AsDateTime() const { return ValorComoDataHora(Value()); }

void Campo::SetValue(const Valor& v) {
  ds_->ExigeEdicao();
  const DefCampo& d = ds_->campos_[i_];
  // The value is converted to the field type first. A string field with a size limit is cut by
  // character count: with size 3, "abcde" becomes "abc". Size 0, which AddFieldDef stores for
  // every non-string field, means no limit.
  Valor convertido = ConverteParaTipo(v, d.tipo);
  if (d.tipo == TipoCampo::String && d.tamanho > 0 && convertido.EhTexto() &&
      ContaCaracteres(*convertido.Texto()) > static_cast<size_t>(d.tamanho)) {
    convertido = Valor(PrimeirosCaracteres(*convertido.Texto(), d.tamanho));
  }
  ds_->buffer_[i_] = std::move(convertido);
}

// ---------------------------------------------------------------- Dataset

Dataset::Dataset(std::string nome, Conexao* conexao) : nome_(std::move(nome)), conexao_(conexao) {}
Dataset::~Dataset() = default;

void Dataset::ExigeAtivo() const {
  if (estado_ == EstadoDataset::Inactive) throw ErroDataset(nome_ + ": operação não permitida com o conjunto de dados fechado");
}

void Dataset::ExigeEdicao() const {
  if (estado_ != EstadoDataset::Edit && estado_ != EstadoDataset::Insert)
    throw ErroDataset(nome_ + ": o conjunto de dados não está em modo de edição ou inclusão");
}

void Dataset::SetCommandText(const std::string& sql) {
  // Closing makes the next Open run the new text.
  if (Active()) Close();
  sql_ = sql;
}

void Dataset::ClearFieldDefs() {
  if (Active()) Close();
  // Rows are laid out by field index, so they are dropped together with the definitions.
  campos_.clear();
  nomesCampos_.clear();
  registros_.clear();
  InvalidaIndices();
}

void Dataset::AddFieldDef(const std::string& nome, TipoCampo tipo, int tamanho) {
  if (Active()) Close();
  campos_.push_back(DefCampo{nome, tipo, tipo == TipoCampo::String ? tamanho : 0});
  // The name cache may hold this name as missing (-1), so it is cleared.
  nomesCampos_.clear();
}

void Dataset::CreateDataSet() {
  memoria_ = true;
  registros_.clear();
  InvalidaIndices();
  estado_ = EstadoDataset::Browse;
  ConfereFiltro();
  Reconstroi();
}

void Dataset::EmptyDataSet() {
  // A pending edit is discarded, not posted.
  if (estado_ == EstadoDataset::Edit || estado_ == EstadoDataset::Insert) Cancel();
  registros_.clear();
  InvalidaIndices();
  if (Active()) Reconstroi();
}

void Dataset::Open() {
  if (Active()) return;
  // Memory datasets reopen over the rows they kept, since Close frees rows only for queries.
  if (memoria_) {
    estado_ = EstadoDataset::Browse;
    ConfereFiltro();
    Reconstroi();
    return;
  }
  if (!conexao_) throw ErroDataset(nome_ + ": sem conexão com a base de dados");
  if (Trim(sql_).empty()) throw ErroDataset(nome_ + ": nenhuma instrução SQL definida");
  // With paging, the fields come from the cursor and only the first page is read; on failure the
  // cursor is released so Next cannot read from it.
  if (paginacao_ > 0) {
    cursor_ = conexao_->AbreCursor(sql_, params_);
    campos_ = cursor_->Campos();
    nomesCampos_.clear();
    registros_.clear();
    InvalidaIndices();
    try {
      ProximaPagina();
    } catch (...) {
      cursor_.reset();
      throw;
    }
  } else {
    ResultadoConsulta r = conexao_->Consulta(sql_, params_);
    campos_ = std::move(r.campos);
    nomesCampos_.clear();
    registros_.clear();
    registros_.reserve(r.linhas.size());
    for (auto& l : r.linhas) registros_.push_back(Registro{std::move(l), {}, Situacao::Original});
    InvalidaIndices();
  }
  estado_ = EstadoDataset::Browse;
  try {
    // Index names can be resolved only once the query has supplied the fields; an unknown name or
    // a filter that fails to compile closes the dataset again and rethrows.
    ordem_ = indiceCampos_.empty() ? std::vector<int>{} : ListaCampos(indiceCampos_);
    ConfereFiltro();
  } catch (...) {
    Close();
    throw;
  }
  Reconstroi();
}

void Dataset::Close() {
  // The cursor is released even when the dataset is already inactive.
  cursor_.reset();
  if (!Active()) return;
  estado_ = EstadoDataset::Inactive;
  buffer_.clear();
  if (!memoria_) {
    registros_.clear();
    // shrink_to_fit also returns the memory of a large result.
    registros_.shrink_to_fit();
    InvalidaIndices();
  }
  visao_.clear();
  pos_ = -1;
  eof_ = bof_ = true;
}

// Compiles the filter text against the current fields when filtering is on.
void Dataset::ConfereFiltro() {
  expressao_.reset();
  // With no compiled expression, Visivel lets every non-deleted row through, apart from the
  // callback.
  if (filtrado_ && !Trim(filtro_).empty() && !campos_.empty())
    expressao_ = ExpressaoFiltro::Compila(filtro_, campos_);
}

void Dataset::SetFilter(const std::string& texto) {
  // Returns early only when the text is unchanged and either compiled or with nothing to compile;
  // the same text set while closed gets compiled on a later call.
  if (texto == filtro_ && (expressao_ || !filtrado_ || Trim(texto).empty())) return;
  std::string anterior = filtro_;
  filtro_ = texto;
  // While inactive the text is only stored; Open compiles it.
  if (!Active()) return;
  try {
    ConfereFiltro();
  } catch (...) {
    // On a compile error the previous text is restored and compiled again before rethrowing, so
    // the dataset keeps a working filter.
    filtro_ = anterior;
    ConfereFiltro();
    throw;
  }
  Reconstroi();
}

void Dataset::SetFiltered(bool f) {
  if (f == filtrado_) return;
  filtrado_ = f;
  if (!Active()) return;
  try {
    ConfereFiltro();
  } catch (...) {
    filtrado_ = !f;
    ConfereFiltro();
    throw;
  }
  Reconstroi();
}

void Dataset::InvalidaIndices() { indices_.clear(); }

// Builds lazily, per field, a map from key text to row indexes over every row, deleted and
// filtered ones included; callers check each row with Visivel. Any change to the rows clears the
// maps. Yields an empty list when nothing matches.
const std::vector<int>& Dataset::IndiceIgualdade(int campo, const Valor& valor) {
  static const std::vector<int> vazio;
  auto it = indices_.find(campo);
  if (it == indices_.end()) {
    auto& mapa = indices_[campo];
    const TipoCampo tipo = campos_[campo].tipo;
    for (int i = 0; i < static_cast<int>(registros_.size()); ++i)
      mapa[ChaveIndice(registros_[i].atual[campo], tipo)].push_back(i);
    it = indices_.find(campo);
  }
  auto r = it->second.find(ChaveIndice(valor, campos_[campo].tipo));
  return r == it->second.end() ? vazio : r->second;
}

bool Dataset::Visivel(const Registro& r) const {
  if (r.situacao == Situacao::Excluida) return false;
  // The callback applies only while filtering is on; the compiled expression exists only then as
  // well.
  if (filtrado_ && aoFiltrar_ && !aoFiltrar_(r.atual)) return false;
  return !expressao_ || expressao_->Avalia(r.atual);
}

void Dataset::SetOnFilterRecord(std::function<bool(const Linha&)> f) {
  aoFiltrar_ = std::move(f);
  if (Active() && filtrado_) Reconstroi();
}

void Dataset::Reconstroi(int manterRegistro) {
  visao_.clear();
  if (expressao_) {
    // When the filter has an indexable field-equals-value condition, only that value's rows are
    // tested, not every row; Visivel still checks the rest of the expression.
    if (auto ig = expressao_->IgualdadeIndexavel()) {
      for (int i : IndiceIgualdade(ig->campo, ig->valor))
        if (Visivel(registros_[i])) visao_.push_back(i);
    } else {
      for (int i = 0; i < static_cast<int>(registros_.size()); ++i)
        if (Visivel(registros_[i])) visao_.push_back(i);
    }
  } else {
    visao_.reserve(registros_.size());
    for (int i = 0; i < static_cast<int>(registros_.size()); ++i)
      if (Visivel(registros_[i])) visao_.push_back(i);
  }
  if (!ordem_.empty()) {
    // stable_sort keeps the rows' stored order among rows with equal keys; fields are compared in
    // the order the index names them.
    std::stable_sort(visao_.begin(), visao_.end(), [&](int a, int b) {
      for (int c : ordem_) {
        int r = ComparaValores(registros_[a].atual[c], registros_[b].atual[c]);
        if (r != 0) return r < 0;
      }
      return false;
    });
  }
  int pos = 0;
  // manterRegistro is an index into registros_, not a view position: with view [4,1,7] and 7 kept,
  // the position becomes 2. A row no longer visible leaves the cursor on the first row.
  if (manterRegistro >= 0) {
    auto it = std::find(visao_.begin(), visao_.end(), manterRegistro);
    if (it != visao_.end()) pos = static_cast<int>(it - visao_.begin());
  }
  PosicionaEm(visao_.empty() ? -1 : pos);
}

void Dataset::PosicionaEm(int p) {
  if (visao_.empty() || p < 0) {
    pos_ = -1;
    eof_ = bof_ = true;
    return;
  }
  // Positions past the end are clamped to the last row.
  pos_ = std::min<int>(p, static_cast<int>(visao_.size()) - 1);
  eof_ = false;
  bof_ = pos_ == 0;
}

// Replaces the rows with the next page of the paged query; false (the rows kept) when none
// is left, the reading then ended.
bool Dataset::ProximaPagina() {
  std::vector<Linha> linhas;
  // When no page is left the cursor is released, and the rows in memory are kept.
  if (!cursor_->Proximas(linhas, paginacao_)) {
    cursor_.reset();
    return false;
  }
  registros_.clear();
  registros_.reserve(linhas.size());
  for (auto& l : linhas) registros_.push_back(Registro{std::move(l), {}, Situacao::Original});
  InvalidaIndices();
  return true;
}

void Dataset::First() {
  ExigeAtivo();
  // Every movement posts a pending edit first.
  if (estado_ != EstadoDataset::Browse) Post();
  PosicionaEm(visao_.empty() ? -1 : 0);
}

void Dataset::Last() {
  ExigeAtivo();
  if (estado_ != EstadoDataset::Browse) Post();
  PosicionaEm(static_cast<int>(visao_.size()) - 1);
  bof_ = visao_.size() <= 1;
}

void Dataset::Next() {
  ExigeAtivo();
  if (estado_ != EstadoDataset::Browse) Post();
  if (visao_.empty()) { eof_ = true; return; }
  if (pos_ + 1 < static_cast<int>(visao_.size())) {
    ++pos_;
    bof_ = false;
    eof_ = false;
    return;
  }
  // A paged query: the next page that has a row the filter lets through. At the end the
  // last row read stays the current one.
  while (cursor_ && ProximaPagina()) {
    Reconstroi();
    if (!visao_.empty()) {
      bof_ = false;
      return;
    }
  }
  eof_ = true;
}

void Dataset::Prior() {
  ExigeAtivo();
  if (estado_ != EstadoDataset::Browse) Post();
  if (visao_.empty()) { bof_ = true; return; }
  if (pos_ > 0) {
    --pos_;
    eof_ = false;
    bof_ = false;
  } else {
    bof_ = true;
  }
}

int Dataset::RecNo() const {
  // During an insert the record number is 0; otherwise it is one-based.
  if (estado_ == EstadoDataset::Insert) return 0;
  return visao_.empty() ? 0 : pos_ + 1;
}

void Dataset::SetRecNo(int n) {
  ExigeAtivo();
  // Numbers out of range are ignored.
  if (n >= 1 && n <= static_cast<int>(visao_.size())) PosicionaEm(n - 1);
}

Campo Dataset::Fields(int i) {
  if (i < 0 || i >= FieldCount()) throw ErroDataset(nome_ + ": índice de campo fora do intervalo");
  return Campo(this, i);
}

int Dataset::IndicePorNome(const std::string& nome) {
  auto it = nomesCampos_.find(nome);
  if (it != nomesCampos_.end()) return it->second;
  int i = IndiceCampo(campos_, nome);
  // Misses are cached as -1 as well.
  nomesCampos_.emplace(nome, i);
  return i;
}

Campo Dataset::FieldByName(const std::string& nome) {
  int i = IndicePorNome(nome);
  if (i < 0) throw ErroDataset(nome_ + ": campo '" + nome + "' não encontrado");
  return Campo(this, i);
}

std::optional<Campo> Dataset::FindField(const std::string& nome) {
  int i = IndicePorNome(nome);
  if (i < 0) return std::nullopt;
  return Campo(this, i);
}

const Linha& Dataset::CurrentRow() const {
  static const Linha vazia;
  if (estado_ == EstadoDataset::Edit || estado_ == EstadoDataset::Insert) return buffer_;
  if (pos_ < 0 || visao_.empty()) return vazia;
  return registros_[visao_[pos_]].atual;
}

std::vector<int> Dataset::ListaCampos(const std::string& campos) const {
  std::vector<int> out;
  for (const auto& n : Separa(campos)) {
    int i = IndiceCampo(campos_, n);
    if (i < 0) throw ErroDataset(nome_ + ": campo '" + n + "' não encontrado");
    out.push_back(i);
  }
  return out;
}

bool Dataset::Locate(const std::string& campos, const std::vector<Valor>& valores, OpcoesLocate op) {
  ExigeAtivo();
  if (estado_ != EstadoDataset::Browse) Post();
  std::vector<int> idx = ListaCampos(campos);
  if (idx.size() != valores.size()) throw ErroDataset(nome_ + ": Locate com número de valores diferente do de campos");
  // Textual mode compares rendered text: semCaixa uppercases both sides, parcial is a prefix
  // match, so "SA" finds "SAO PAULO". A null target becomes "", which as a prefix matches every
  // row.
  const bool textual = op.semCaixa || op.parcial;
  std::vector<Valor> alvo(idx.size());
  std::vector<std::string> alvoTexto(idx.size());
  for (size_t k = 0; k < idx.size(); ++k) {
    if (textual) {
      alvoTexto[k] = ValorComoTexto(valores[k], campos_[idx[k]].tipo);
      if (valores[k].Nulo()) alvoTexto[k].clear();
      if (op.semCaixa) alvoTexto[k] = Maiusculas(alvoTexto[k]);
    } else {
      try {
        alvo[k] = ConverteParaTipo(valores[k], campos_[idx[k]].tipo);
      } catch (const ErroConversao&) {
        // A target that cannot be converted to the field type cannot match, so the position stays
        // where it was.
        return false;
      }
    }
  }
  // The search runs in view order, so rows hidden by the filter are never found, and the first
  // match becomes current.
  for (int p = 0; p < static_cast<int>(visao_.size()); ++p) {
    const Linha& l = registros_[visao_[p]].atual;
    bool ok = true;
    for (size_t k = 0; ok && k < idx.size(); ++k) {
      const Valor& v = l[idx[k]];
      if (!textual) {
        // Null matches only null; other values must compare equal.
        ok = alvo[k].Nulo() ? v.Nulo() : (!v.Nulo() && ComparaValores(v, alvo[k]) == 0);
        continue;
      }
      std::string t = ValorComoTexto(v, campos_[idx[k]].tipo);
      if (op.semCaixa) t = Maiusculas(t);
      ok = op.parcial ? t.compare(0, alvoTexto[k].size(), alvoTexto[k]) == 0 : t == alvoTexto[k];
    }
    if (ok) {
      PosicionaEm(p);
      return true;
    }
  }
  return false;
}

void Dataset::SetIndexFieldNames(const std::string& campos) {
  indiceCampos_ = campos;
  ordem_.clear();
  // With no fields known yet, only the names are kept; Open resolves them. An unknown name throws
  // with ordem_ left empty.
  if (campos_.empty()) return;
  ordem_ = ListaCampos(campos);
  if (Active()) {
    // The current row is kept across the resort.
    int atual = (pos_ >= 0 && !visao_.empty()) ? visao_[pos_] : -1;
    Reconstroi(atual);
  }
}

bool Dataset::FindKey(const std::vector<Valor>& valores) {
  ExigeAtivo();
  if (ordem_.empty() && !indiceCampos_.empty()) ordem_ = ListaCampos(indiceCampos_);
  if (ordem_.empty()) throw ErroDataset(nome_ + ": FindKey sem campos de índice");
  // Fewer values than index fields match a prefix of the key; extra values are ignored.
  size_t n = std::min(valores.size(), ordem_.size());
  std::vector<Valor> alvo(n);
  for (size_t k = 0; k < n; ++k) {
    try {
      alvo[k] = ConverteParaTipo(valores[k], campos_[ordem_[k]].tipo);
    } catch (const ErroConversao&) {
      return false;
    }
  }
  auto compara = [&](int reg) {
    for (size_t k = 0; k < n; ++k) {
      int r = ComparaValores(registros_[reg].atual[ordem_[k]], alvo[k]);
      if (r != 0) return r;
    }
    return 0;
  };
  // A binary search, valid because Reconstroi sorts the view by ordem_. It lands on the first row
  // not below the target, so among duplicates the first is found.
  auto it = std::partition_point(visao_.begin(), visao_.end(), [&](int reg) { return compara(reg) < 0; });
  if (it == visao_.end() || compara(*it) != 0) return false;
  PosicionaEm(static_cast<int>(it - visao_.begin()));
  return true;
}

// ---------------------------------------------------------------- editing

void Dataset::Edit() {
  ExigeAtivo();
  // A second Edit keeps the existing buffer.
  if (estado_ == EstadoDataset::Edit || estado_ == EstadoDataset::Insert) return;
  if (visao_.empty() || pos_ < 0) throw ErroDataset(nome_ + ": não há registro para alterar");
  // The row index is kept so Post writes back to this row even if the view changes meanwhile.
  registroEditado_ = visao_[pos_];
  buffer_ = registros_[registroEditado_].atual;
  estado_ = EstadoDataset::Edit;
}

void Dataset::Insert() {
  ExigeAtivo();
  if (estado_ != EstadoDataset::Browse) Post();
  buffer_.assign(campos_.size(), Valor());
  registroEditado_ = -1;
  estado_ = EstadoDataset::Insert;
}

void Dataset::Append() { Insert(); }

void Dataset::Post() {
  if (estado_ == EstadoDataset::Edit) {
    Registro& r = registros_[registroEditado_];
    if (r.atual != buffer_) {
      // Only the first change saves the original, so later edits keep the database values that
      // ApplyUpdates needs for its WHERE. An inserted row stays marked as inserted.
      if (r.situacao == Situacao::Original) {
        r.original = r.atual;
        r.situacao = Situacao::Alterada;
      }
      r.atual = std::move(buffer_);
      InvalidaIndices();
    }
    buffer_.clear();
    estado_ = EstadoDataset::Browse;
    Reconstroi(registroEditado_);
  } else if (estado_ == EstadoDataset::Insert) {
    // New rows go to the end of registros_; the sort decides their place in the view, and
    // Reconstroi makes the new row current.
    registros_.push_back(Registro{std::move(buffer_), {}, Situacao::Inserida});
    buffer_.clear();
    InvalidaIndices();
    estado_ = EstadoDataset::Browse;
    Reconstroi(static_cast<int>(registros_.size()) - 1);
  }
}

void Dataset::Cancel() {
  if (estado_ != EstadoDataset::Edit && estado_ != EstadoDataset::Insert) return;
  // The view does not depend on buffer_, so nothing is rebuilt.
  buffer_.clear();
  estado_ = EstadoDataset::Browse;
}

void Dataset::Delete() {
  ExigeAtivo();
  if (estado_ == EstadoDataset::Insert) { Cancel(); return; }
  if (estado_ == EstadoDataset::Edit) Cancel();
  if (visao_.empty() || pos_ < 0) throw ErroDataset(nome_ + ": não há registro para excluir");
  int reg = visao_[pos_];
  Registro& r = registros_[reg];
  if (r.situacao == Situacao::Inserida) {
    r.situacao = Situacao::Excluida;
    // An empty original on a deleted row is what ChangeCount, CancelUpdates and ApplyUpdates read
    // as nothing to apply.
    r.original.clear();  // never was in the database: nothing to apply
  } else {
    // An altered row keeps its earlier original, the database values, not the edited ones.
    if (r.situacao == Situacao::Original) r.original = r.atual;
    r.situacao = Situacao::Excluida;
  }
  InvalidaIndices();
  int p = pos_;
  Reconstroi();
  // The cursor stays at the same position, now on the following row, or on the new last row:
  // deleting position 4 of 5 leaves position 3 of 4.
  PosicionaEm(std::min<int>(p, static_cast<int>(visao_.size()) - 1));
}

int Dataset::ChangeCount() const {
  int n = 0;
  for (const auto& r : registros_) {
    if (r.situacao == Situacao::Original) continue;
    // Counts inserted rows, altered rows, and deleted rows that came from the database.
    if (r.situacao == Situacao::Excluida && r.original.empty()) continue;
    ++n;
  }
  return n;
}

void Dataset::MergeChangeLog() {
  std::vector<Registro> novos;
  novos.reserve(registros_.size());
  int atual = (pos_ >= 0 && !visao_.empty()) ? visao_[pos_] : -1;
  int novoAtual = -1;
  for (int i = 0; i < static_cast<int>(registros_.size()); ++i) {
    Registro& r = registros_[i];
    if (r.situacao == Situacao::Excluida) continue;
    // The current row's new index is tracked so it stays current after deleted rows are dropped.
    if (i == atual) novoAtual = static_cast<int>(novos.size());
    novos.push_back(Registro{std::move(r.atual), {}, Situacao::Original});
  }
  registros_ = std::move(novos);
  InvalidaIndices();
  if (Active()) Reconstroi(novoAtual);
}

void Dataset::CancelUpdates() {
  if (estado_ == EstadoDataset::Edit || estado_ == EstadoDataset::Insert) Cancel();
  std::vector<Registro> novos;
  novos.reserve(registros_.size());
  for (auto& r : registros_) {
    if (r.situacao == Situacao::Inserida) continue;
    if (r.situacao == Situacao::Excluida && r.original.empty()) continue;
    if (r.situacao == Situacao::Original) { novos.push_back(std::move(r)); continue; }
    // Altered and deleted rows return to their saved database values; inserted rows are dropped.
    novos.push_back(Registro{std::move(r.original), {}, Situacao::Original});
  }
  registros_ = std::move(novos);
  InvalidaIndices();
  if (Active()) Reconstroi();
}

int Dataset::ApplyUpdates(const Provedor& prov, int maxErros,
                          const std::function<void(const ErroAplicacao&)>& aoRecusar) {
  // A pending edit is posted so it is applied too.
  if (estado_ == EstadoDataset::Edit || estado_ == EstadoDataset::Insert) Post();
  if (!conexao_) throw ErroDataset(nome_ + ": sem conexão com a base de dados");
  auto ehLeitura = [&](const std::string& nome) {
    for (const auto& s : prov.somenteLeitura)
      if (IguaisSemCaixa(s, nome)) return true;
    return false;
  };
  std::vector<int> chaves;
  for (const auto& k : prov.chaves) {
    int i = IndiceCampo(campos_, k);
    if (i < 0) throw ErroDataset(nome_ + ": campo chave '" + k + "' não encontrado");
    chaves.push_back(i);
  }
  // WHERE over the key fields, or over every original value (NULL-safe, blobs left out).
  auto onde = [&](const Linha& orig, std::vector<Valor>& params) {
    std::string w;
    std::vector<int> cols = chaves;
    if (cols.empty())
      for (int i = 0; i < FieldCount(); ++i)
        if (campos_[i].tipo != TipoCampo::Memo && !ehLeitura(campos_[i].nome)) cols.push_back(i);
    for (int i : cols) {
      if (!w.empty()) w += " AND ";
      if (orig[i].Nulo()) {
        w += campos_[i].nome + " IS NULL";
      } else {
        w += campos_[i].nome + " = ?";
        params.push_back(orig[i]);
      }
    }
    return w;
  };
  int erros = 0;
  for (auto& r : registros_) {
    // A negative maxErros means no limit; with 0, the loop stops after the first failure.
    if (maxErros >= 0 && erros > maxErros) break;
    if (r.situacao == Situacao::Original) continue;
    if (r.situacao == Situacao::Excluida && r.original.empty()) continue;
    std::string sql;
    std::vector<Valor> params;
    ErroAplicacao::Tipo tipo;
    if (r.situacao == Situacao::Inserida) {
      tipo = ErroAplicacao::Tipo::Insercao;
      std::string cols, marcas;
      for (int i = 0; i < FieldCount(); ++i) {
        // Null and read-only fields are left out, so the database supplies them.
        if (ehLeitura(campos_[i].nome) || r.atual[i].Nulo()) continue;
        if (!cols.empty()) { cols += ", "; marcas += ", "; }
        cols += campos_[i].nome;
        marcas += "?";
        params.push_back(r.atual[i]);
      }
      sql = "INSERT INTO " + prov.tabela + " (" + cols + ") VALUES (" + marcas + ")";
    } else if (r.situacao == Situacao::Alterada) {
      tipo = ErroAplicacao::Tipo::Alteracao;
      std::string sets;
      for (int i = 0; i < FieldCount(); ++i) {
        if (ehLeitura(campos_[i].nome) || r.atual[i] == r.original[i]) continue;
        if (!sets.empty()) sets += ", ";
        sets += campos_[i].nome + " = ?";
        params.push_back(r.atual[i]);
      }
      // An altered row whose writable fields all match their originals produces no statement.
      if (sets.empty()) continue;
      sql = "UPDATE " + prov.tabela + " SET " + sets + " WHERE " + onde(r.original, params);
    } else {
      tipo = ErroAplicacao::Tipo::Exclusao;
      sql = "DELETE FROM " + prov.tabela + " WHERE " + onde(r.original, params);
    }
    try {
      long long n = conexao_->Executa(sql, params);
      // Zero affected rows on an update or delete means the WHERE matched nothing, which counts as
      // a rejection. Rows keep their marks either way; MergeChangeLog clears them.
      if (n == 0 && tipo != ErroAplicacao::Tipo::Insercao)
        throw ErroBanco("Registro não encontrado ou alterado por outro usuário");
    } catch (const ErroBanco& e) {
      ++erros;
      if (aoRecusar)
        aoRecusar(ErroAplicacao{tipo, e.what(), tipo == ErroAplicacao::Tipo::Exclusao ? r.original : r.atual});
    }
  }
  return erros;
}

// ---------------------------------------------------------------- XML packets

void Dataset::SaveToFile(const std::string& caminho) {
  // The change states are not saved: every row not deleted is written with its current values.
  if (estado_ == EstadoDataset::Edit || estado_ == EstadoDataset::Insert) Post();
  PacoteDados p;
  p.campos = campos_;
  for (const auto& r : registros_)
    if (r.situacao != Situacao::Excluida) p.linhas.push_back(r.atual);
  SalvaPacoteXml(caminho, p);
}

std::string Dataset::SaveToString() {
  if (estado_ == EstadoDataset::Edit || estado_ == EstadoDataset::Insert) Post();
  PacoteDados p;
  p.campos = campos_;
  for (const auto& r : registros_)
    if (r.situacao != Situacao::Excluida) p.linhas.push_back(r.atual);
  return EscrevePacoteXmlTexto(p);
}

void Dataset::LoadFromFile(const std::string& caminho, Procedencia procedencia) {
  // The packet is read before Close, so a read failure leaves the dataset as it was.
  PacoteDados p = LePacoteXml(caminho, procedencia);
  Close();
  campos_ = std::move(p.campos);
  nomesCampos_.clear();
  registros_.clear();
  registros_.reserve(p.linhas.size());
  for (auto& l : p.linhas) registros_.push_back(Registro{std::move(l), {}, Situacao::Original});
  // Marked as memory, so a later Close and Open keep these rows instead of querying.
  memoria_ = true;
  InvalidaIndices();
  ordem_.clear();
  if (!indiceCampos_.empty()) {
    try {
      ordem_ = ListaCampos(indiceCampos_);
    } catch (...) {
      indiceCampos_.clear();
    }
  }
  estado_ = EstadoDataset::Browse;
  ConfereFiltro();
  Reconstroi();
}

}  // namespace gerador
