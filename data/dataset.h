#pragma once
// Client datasets: one abstraction for query results and in-memory tables.
//
// A query dataset is bound to a connection; Open runs its command text and fetches every
// row. An in-memory dataset gets its fields from FieldDefs/CreateDataSet (or from an XML
// packet) and keeps its rows across Close and Open; only EmptyDataSet clears them.
// Filters, sorting, locate and find work in memory. Edits go to a change log that a
// provider applies to a table; the log is merged only when the caller says its
// transaction committed.
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/campos.h"
#include "data/filtro.h"
#include "data/pacote_xml.h"

namespace gerador {

class Conexao;
class Cursor;
class Dataset;

class ErroDataset : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A field of a dataset, read and written at the current record.
class Campo {
 public:
  Campo(Dataset* ds, int indice) : ds_(ds), i_(indice) {}

  const std::string& FieldName() const;
  TipoCampo DataType() const;
  int Size() const;
  int Index() const { return i_; }

  const Valor& Value() const;
  bool IsNull() const;
  std::string AsString() const;    // fixed Brazilian form; NULL gives ""
  int64_t AsInteger() const;       // NULL gives 0
  double AsFloat() const;          // NULL gives 0
  bool AsBoolean() const;          // NULL gives false
  DataHora AsDateTime() const;     // NULL gives day 0

  // Writing needs the dataset in edit or insert state.
  void SetValue(const Valor& v);
  void SetAsString(const std::string& s) { SetValue(Valor(s)); }
  void Clear() { SetValue(Valor()); }

 private:
  Dataset* ds_;
  int i_;
};

enum class EstadoDataset { Inactive, Browse, Edit, Insert };

struct OpcoesLocate {
  bool semCaixa = false;   // loCaseInsensitive
  bool parcial = false;    // loPartialKey: the field begins with the value
};

// Where a provider writes a dataset's changes.
struct Provedor {
  std::string tabela;
  // Columns that find a row; empty means every original value of the row (NULL-safe).
  std::vector<std::string> chaves;
  // Columns not written by INSERT/UPDATE (computed ones, joined ones).
  std::vector<std::string> somenteLeitura;
};

// A change the database refused, reported to the caller of ApplyUpdates.
struct ErroAplicacao {
  enum class Tipo { Insercao, Alteracao, Exclusao } tipo;
  std::string mensagem;   // the database's own text
  Linha valores;          // the row's current values (the original ones for a deletion)
};

class Dataset {
 public:
  explicit Dataset(std::string nome = {}, Conexao* conexao = nullptr);
  ~Dataset();
  Dataset(const Dataset&) = delete;
  Dataset& operator=(const Dataset&) = delete;

  const std::string& Name() const { return nome_; }
  void SetConnection(Conexao* c) { conexao_ = c; }
  Conexao* Connection() const { return conexao_; }

  // ----- query datasets
  // Setting a new command text closes an open dataset first, so the new query always runs.
  void SetCommandText(const std::string& sql);
  const std::string& CommandText() const { return sql_; }
  // Parameters bound to the '?' markers of the command text.
  void SetParams(std::vector<Valor> params) { params_ = std::move(params); }
  const std::vector<Valor>& Params() const { return params_; }

  // ----- forward-only reading in pages
  // With a page size, Open reads the query's first `linhas` rows, and Next past the last
  // row of a page drops that page and reads the next one: the rows are never all held at
  // once. Meant for a query that is stepped through once, from First to Eof; filters,
  // sorting, Locate, Last, Prior, RecNo and RecordCount see the current page only. The
  // query's statement stays open until the last page is read or the dataset closes.
  // 0 (the default): Open fetches every row.
  void SetPaginacao(size_t linhas) { paginacao_ = linhas; }
  size_t Paginacao() const { return paginacao_; }

  // ----- in-memory datasets
  void ClearFieldDefs();
  void AddFieldDef(const std::string& nome, TipoCampo tipo, int tamanho = 0);
  const std::vector<DefCampo>& FieldDefs() const { return campos_; }
  // Makes the dataset an in-memory table with the field definitions, empty and open.
  void CreateDataSet();
  void EmptyDataSet();
  bool InMemory() const { return memoria_; }

  // ----- open/close
  void Open();   // a query runs its text and fetches all rows; a table shows its rows
  void Close();  // a query drops its rows; a table keeps them
  bool Active() const { return estado_ != EstadoDataset::Inactive; }
  EstadoDataset State() const { return estado_; }

  // ----- navigation (over the rows the filter lets through, in index order)
  void First();
  void Last();
  void Next();
  void Prior();
  bool Eof() const { return eof_; }
  bool Bof() const { return bof_; }
  bool IsEmpty() const { return visao_.empty(); }
  int RecordCount() const { return static_cast<int>(visao_.size()); }
  int RecNo() const;        // 1-based; 0 when empty
  void SetRecNo(int n);

  // ----- fields
  int FieldCount() const { return static_cast<int>(campos_.size()); }
  Campo Fields(int i);
  Campo FieldByName(const std::string& nome);  // throws ErroDataset naming the field
  std::optional<Campo> FindField(const std::string& nome);
  const Linha& CurrentRow() const;

  // ----- filters
  void SetFilter(const std::string& texto);  // throws ErroFiltro when active and unparsable
  const std::string& Filter() const { return filtro_; }
  void SetFiltered(bool f);
  bool Filtered() const { return filtrado_; }
  // A filter written as code (the OnFilterRecord event): while Filtered, a row shows only
  // when this returns true for it (and the filter text, when there is one, accepts it).
  // Values given by a user are compared here as they are, never spliced into a text.
  void SetOnFilterRecord(std::function<bool(const Linha&)> f);

  // ----- locate, sort, find
  // `campos` names one or several fields separated by ';'.
  bool Locate(const std::string& campos, const std::vector<Valor>& valores, OpcoesLocate op = {});
  // Stable sort on the named fields (';'-separated); empty keeps the natural order.
  void SetIndexFieldNames(const std::string& campos);
  const std::string& IndexFieldNames() const { return indiceCampos_; }
  // Finds the first row whose index fields equal `valores`; moves there when found.
  bool FindKey(const std::vector<Valor>& valores);

  // ----- editing
  void Edit();
  void Insert();
  void Append();
  void Post();
  void Cancel();
  void Delete();
  int ChangeCount() const;
  // Applies the pending changes through the provider on the dataset's connection, inside
  // whatever transaction the connection has. Stops after more than `maxErros` refusals
  // (-1: never stops). Each refusal reaches `aoRecusar`. Returns the number of refusals.
  // The change log is not touched: call MergeChangeLog after the commit succeeds.
  int ApplyUpdates(const Provedor& provedor, int maxErros,
                   const std::function<void(const ErroAplicacao&)>& aoRecusar = {});
  void MergeChangeLog();   // the pending changes become the rows' original state
  void CancelUpdates();    // every pending change is undone

  // ----- XML data packets
  void SaveToFile(const std::string& caminho);   // throws ErroPacote
  std::string SaveToString();                    // the packet SaveToFile writes; throws ErroPacote
  // Replaces fields and rows with those of the file and makes this an in-memory table.
  // On error (ErroPacote) the dataset is left as it was. A court's table is read as
  // Procedencia::Externa (see data/pacote_xml.h).
  void LoadFromFile(const std::string& caminho, Procedencia procedencia = Procedencia::Propria);

 private:
  friend class Campo;
  enum class Situacao : unsigned char { Original, Inserida, Alterada, Excluida };
  struct Registro {
    Linha atual;
    Linha original;  // values as fetched or last merged (for a modified or deleted row)
    Situacao situacao = Situacao::Original;
  };

  void ExigeAtivo() const;
  void ExigeEdicao() const;
  void Reconstroi(int manterRegistro = -1);
  void PosicionaEm(int posicaoVisao);
  std::vector<int> ListaCampos(const std::string& campos) const;
  const std::vector<int>& IndiceIgualdade(int campo, const Valor& valor);
  void InvalidaIndices();
  bool Visivel(const Registro& r) const;
  void ConfereFiltro();

  bool ProximaPagina();

  std::string nome_;
  Conexao* conexao_;
  size_t paginacao_ = 0;
  std::unique_ptr<Cursor> cursor_;  // the open reading of a paged query
  std::string sql_;
  std::vector<Valor> params_;
  bool memoria_ = false;
  std::vector<DefCampo> campos_;
  // Field index by the name as callers spell it (a generator asks the same names every row).
  std::unordered_map<std::string, int> nomesCampos_;
  int IndicePorNome(const std::string& nome);
  std::vector<Registro> registros_;
  std::vector<int> visao_;     // indices into registros_, in display order
  int pos_ = -1;               // position in visao_
  bool eof_ = true, bof_ = true;
  EstadoDataset estado_ = EstadoDataset::Inactive;

  std::string filtro_;
  bool filtrado_ = false;
  std::unique_ptr<ExpressaoFiltro> expressao_;
  std::function<bool(const Linha&)> aoFiltrar_;

  std::string indiceCampos_;
  std::vector<int> ordem_;     // field indices of the sort

  // equality indices: field -> value text -> registros_ indices in natural order
  std::unordered_map<int, std::unordered_map<std::string, std::vector<int>>> indices_;

  // record being edited or inserted
  Linha buffer_;
  int registroEditado_ = -1;
  int posicaoInsercao_ = -1;
};

}  // namespace gerador
