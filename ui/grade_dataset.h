#pragma once
// The one grid model over a client dataset, the grid over it, and an editor that takes only
// the keys a column accepts. Every window that lists a dataset's rows uses them: the mapping
// windows, the court-table search, the entity grid and the entity search.
#include <functional>
#include <string>
#include <vector>

#include <QAbstractTableModel>
#include <QColor>
#include <QStyledItemDelegate>
#include <QTableView>

#include "data/dataset.h"
#include "generation/interface_execucao.h"

namespace gerador {

struct ColunaGrade {
  std::string campo;   // field shown (and written, for an edited column)
  QString titulo;
  QColor fundo;        // invalid: the grid's own
  Qt::Alignment alinhamento = Qt::AlignLeft | Qt::AlignVCenter;
  bool editavel = false;
  bool tituloNegrito = false;
  // A value looked up elsewhere instead of the field's (the row as its argument).
  std::function<QString(Dataset&)> consulta;
};

// How the model reads the rows: live, each cell from the dataset when it is drawn (the
// dataset must be in browse state; an edited grid is live); or a snapshot taken by
// Recarrega, which keeps showing the rows while the dataset is being edited elsewhere (the
// entity grid under its edit mode) or closed (a search after its dialog).
enum class ModoGrade { Vivo, Instantaneo };

// Rows of the dataset in its current order, one column per ColunaGrade. Reading a cell
// leaves the dataset's current row where it was. An edited cell goes to `aoEditar`
// (dataset positioned on the row), which checks the text and writes it.
class ModeloDataset : public QAbstractTableModel {
  Q_OBJECT

 public:
  ModeloDataset(Dataset& ds, std::vector<ColunaGrade> colunas, QObject* pai = nullptr,
                ModoGrade modo = ModoGrade::Vivo);
  // Over no dataset (no connection): no rows.
  ModeloDataset(Dataset* ds, std::vector<ColunaGrade> colunas, QObject* pai = nullptr,
                ModoGrade modo = ModoGrade::Vivo);

  int rowCount(const QModelIndex& pai = {}) const override;
  int columnCount(const QModelIndex& pai = {}) const override;
  QVariant data(const QModelIndex& i, int papel) const override;
  QVariant headerData(int secao, Qt::Orientation o, int papel) const override;
  Qt::ItemFlags flags(const QModelIndex& i) const override;
  bool setData(const QModelIndex& i, const QVariant& v, int papel) override;

  const std::vector<ColunaGrade>& Colunas() const { return colunas_; }
  ModoGrade Modo() const { return modo_; }
  // The rows changed under the model (reopened, sorted, filtered, edited); a snapshot is
  // taken again (empty unless the dataset is open in browse state).
  void Recarrega();
  // The text shown in a cell ("" outside the rows).
  QString Texto(int linha, int coluna) const;

  std::function<void(int coluna, const std::string& texto)> aoEditar;
  // A message about the cell being written (a check's notice, an error): shown over the
  // grid, and then the grid's focus goes back to that cell (CelulaAvisada), never to
  // whatever control the box happened to leave it on.
  void MensagemDaCelula(const std::string& texto, const std::string& titulo, Icone icone);

 signals:
  void CelulaAvisada(const QModelIndex& celula);

 public:
  // Background and text colour of a row, when the window decides them (empty: the columns').
  std::function<QColor(int linha)> fundoLinha;
  std::function<QColor(int linha)> corTexto;

 private:
  bool Ativo() const;
  QString LeCelula(const ColunaGrade& c) const;

  Dataset* ds_;
  std::vector<ColunaGrade> colunas_;
  ModoGrade modo_;
  std::vector<std::vector<QString>> instantaneo_;
  QModelIndex celulaEditada_;   // while setData writes a cell
};

// A grid over a ModeloDataset whose current row is the dataset's current row.
class GradeDataset : public QTableView {
  Q_OBJECT

 public:
  GradeDataset(Dataset& ds, ModeloDataset* modelo, QWidget* pai = nullptr);
  ModeloDataset* Modelo() const { return modelo_; }
  // Reloads the model and selects the dataset's current row.
  void Atualiza();
  // Moves the dataset and the grid to row `linha` (0-based).
  void VaiPara(int linha);
  // Writes the cell being edited, if any, and closes its editor (before a save).
  void EncerraEdicao();
  // Widens every column narrower than its title, so that no title is cut.
  void GaranteTitulos();
  // True while a cell's editor is open.
  bool Editando() const { return state() == QAbstractItemView::EditingState; }
  // Closes the cell being edited, if any, without writing it.
  void DescartaEdicao();
  // The focus back on this grid, on `celula` (after a message about it).
  void VoltaParaCelula(const QModelIndex& celula);
  // The row (0-based) of the current cell, -1 when none.
  int LinhaAtual() const { return currentIndex().isValid() ? currentIndex().row() : -1; }

 signals:
  void TeclaPressionada(QKeyEvent* e);

 protected:
  void keyPressEvent(QKeyEvent* e) override;

 private:
  Dataset& ds_;
  ModeloDataset* modelo_;
};

// The editor of an edited column: a line edit of at most `tamanho` characters that drops
// the character keys `aceita` refuses (Backspace arrives as '\b', Enter as '\r').
class DelegadoTeclas : public QStyledItemDelegate {
  Q_OBJECT

 public:
  DelegadoTeclas(std::function<bool(char)> aceita, int tamanho, QObject* pai = nullptr);
  QWidget* createEditor(QWidget* pai, const QStyleOptionViewItem& op, const QModelIndex& i) const override;
  bool eventFilter(QObject* o, QEvent* e) override;

 private:
  std::function<bool(char)> aceita_;
  int tamanho_;
};

// Keys as the windows' rules see them: the character typed, '\b' or '\r'; 0 for the others.
char CaractereTecla(const QKeyEvent* e);

extern const QColor kAmarelo, kVerdeClaro, kSalmao, kSalmaoClaro, kTurquesa, kAzul;

}  // namespace gerador
