/*
 * Presents a client dataset as a Qt table. ModeloDataset reads each cell either live, by moving
 * the dataset to the row and back, or from a snapshot that Recarrega fills. GradeDataset ties the
 * view's current row to the dataset's current record and brings the focus back to a cell after a
 * message. DelegadoTeclas supplies the cell editor and drops the keys a column refuses. An edit
 * flows from the editor through setData to the aoEditar callback, with the dataset on that row;
 * its messages go through MensagemDaCelula, whose CelulaAvisada signal the grid answers.
 */
#include "ui/grade_dataset.h"

#include <QFont>
#include <QFontMetrics>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include "ui/mensagens.h"

namespace gerador {

const QColor kAmarelo(248, 238, 184);
const QColor kVerdeClaro(234, 244, 234);
const QColor kSalmao(255, 131, 128);
const QColor kSalmaoClaro(255, 181, 176);
const QColor kTurquesa(46, 209, 185);
const QColor kAzul(47, 180, 208);

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Keeps the dataset's current row while a cell elsewhere is read.
class Posicao {
 public:
  // Records the current RecNo on construction; the destructor moves back only if that RecNo was
  // above 0 and the dataset has moved since.
  explicit Posicao(Dataset& ds) : ds_(ds), recno_(ds.RecNo()) {}
  ~Posicao() {
    if (recno_ > 0 && ds_.RecNo() != recno_) ds_.SetRecNo(recno_);
  }

 private:
  Dataset& ds_;
  int recno_;
};

}  // namespace

// ------------------------------------------------------------------ model

ModeloDataset::ModeloDataset(Dataset& ds, std::vector<ColunaGrade> colunas, QObject* pai, ModoGrade modo)
    : ModeloDataset(&ds, std::move(colunas), pai, modo) {}

// ds may be null; Ativo then fails, rowCount gives 0, and Texto and data stop at their bounds
// checks before touching ds_.
ModeloDataset::ModeloDataset(Dataset* ds, std::vector<ColunaGrade> colunas, QObject* pai, ModoGrade modo)
    : QAbstractTableModel(pai), ds_(ds), colunas_(std::move(colunas)), modo_(modo) {}

bool ModeloDataset::Ativo() const { return ds_ && ds_->Active(); }

QString ModeloDataset::LeCelula(const ColunaGrade& c) const {
  // A column's consulta takes precedence over its field; a field the dataset lacks shows as an
  // empty string.
  if (c.consulta) return c.consulta(*ds_);
  auto f = ds_->FindField(c.campo);
  return f ? Q(f->AsString()) : QString();
}

int ModeloDataset::rowCount(const QModelIndex& pai) const {
  if (pai.isValid()) return 0;
  // Snapshot mode counts the stored rows whatever the dataset's state, so the rows stay listed
  // while the dataset is edited or closed.
  if (modo_ == ModoGrade::Instantaneo) return static_cast<int>(instantaneo_.size());
  return Ativo() ? ds_->RecordCount() : 0;
}

int ModeloDataset::columnCount(const QModelIndex& pai) const {
  return pai.isValid() ? 0 : static_cast<int>(colunas_.size());
}

QString ModeloDataset::Texto(int linha, int coluna) const {
  if (linha < 0 || linha >= rowCount() || coluna < 0 || coluna >= columnCount()) return {};
  if (modo_ == ModoGrade::Instantaneo) return instantaneo_[linha][coluna];
  // Live reads move the record, so they happen only in browse state; in any other state the cell
  // shows empty.
  if (ds_->State() != EstadoDataset::Browse) return {};
  Posicao p(*ds_);
  // Rows are 0-based and RecNo is 1-based: grid row 0 reads RecNo 1, and Posicao restores the
  // previous record on return.
  ds_->SetRecNo(linha + 1);
  return LeCelula(colunas_[coluna]);
}

QVariant ModeloDataset::data(const QModelIndex& i, int papel) const {
  if (!i.isValid() || i.row() >= rowCount()) return {};
  const ColunaGrade& c = colunas_[i.column()];
  switch (papel) {
    case Qt::DisplayRole:
    case Qt::EditRole: {
      if (modo_ == ModoGrade::Vivo && ds_->State() != EstadoDataset::Browse) return {};
      return Texto(i.row(), i.column());
    }
    case Qt::BackgroundRole: {
      // A row colour from fundoLinha wins over the column's fundo; an invalid QColor from it falls
      // back to the column.
      if (fundoLinha) {
        QColor cor = fundoLinha(i.row());
        if (cor.isValid()) return cor;
      }
      if (c.fundo.isValid()) return c.fundo;
      return {};
    }
    case Qt::ForegroundRole: {
      if (corTexto) {
        QColor cor = corTexto(i.row());
        if (cor.isValid()) return cor;
      }
      // Once any custom background can apply, the text defaults to black instead of the view
      // palette's text colour.
      if (c.fundo.isValid() || fundoLinha) return QColor(Qt::black);
      return {};
    }
    case Qt::TextAlignmentRole:
      return QVariant::fromValue(c.alinhamento);
    default:
      return {};
  }
}

QVariant ModeloDataset::headerData(int secao, Qt::Orientation o, int papel) const {
  // Vertical headers and out-of-range sections are left to the base class.
  if (o != Qt::Horizontal || secao < 0 || secao >= columnCount()) return QAbstractTableModel::headerData(secao, o, papel);
  if (papel == Qt::DisplayRole) return colunas_[secao].titulo;
  if (papel == Qt::FontRole && colunas_[secao].tituloNegrito) {
    QFont f;
    f.setBold(true);
    return f;
  }
  return {};
}

Qt::ItemFlags ModeloDataset::flags(const QModelIndex& i) const {
  Qt::ItemFlags f = QAbstractTableModel::flags(i);
  if (i.isValid() && colunas_[i.column()].editavel) f |= Qt::ItemIsEditable;
  return f;
}

bool ModeloDataset::setData(const QModelIndex& i, const QVariant& v, int papel) {
  // Only EditRole writes to a column marked editavel, and only when a callback exists to check and
  // store the text.
  if (papel != Qt::EditRole || !i.isValid() || !colunas_[i.column()].editavel || !aoEditar) return false;
  if (modo_ != ModoGrade::Vivo || !Ativo() || i.row() >= ds_->RecordCount()) return false;
  // aoEditar relies on the dataset being on the edited row, as in Texto: row 3 becomes RecNo 4.
  ds_->SetRecNo(i.row() + 1);
  // Lets MensagemDaCelula, called from inside aoEditar, know which cell the message is about.
  celulaEditada_ = i;
  try {
    aoEditar(i.column(), v.toString().toStdString());
  } catch (const std::exception& e) {
    // Cancelling returns the dataset to browse state; otherwise data would keep returning empty
    // for every live cell.
    if (ds_->State() != EstadoDataset::Browse) ds_->Cancel();
    MensagemDaCelula(e.what(), "Erro", Icone::Erro);
  }
  celulaEditada_ = QModelIndex();
  // The whole row, columns 0 to columnCount()-1, is repainted. The method returns true once
  // aoEditar ran, even if it threw.
  emit dataChanged(index(i.row(), 0), index(i.row(), columnCount() - 1));
  return true;
}

void ModeloDataset::MensagemDaCelula(const std::string& texto, const std::string& titulo, Icone icone) {
  // The cell is copied before the box opens, and the signal is emitted only after MostraMensagem
  // returns.
  const QModelIndex celula = celulaEditada_;
  // After GradeDataset adopts the model, its parent is the grid, so the box opens over the grid.
  MostraMensagem(qobject_cast<QWidget*>(QObject::parent()), texto, titulo, icone);
  if (celula.isValid()) emit CelulaAvisada(celula);
}

void ModeloDataset::Recarrega() {
  beginResetModel();
  if (modo_ == ModoGrade::Instantaneo) {
    instantaneo_.clear();
    // The snapshot stays empty unless the dataset is open, in browse state and has records; live
    // mode only resets the view.
    if (Ativo() && ds_->State() == EstadoDataset::Browse && !ds_->IsEmpty()) {
      Posicao p(*ds_);
      for (ds_->First(); !ds_->Eof(); ds_->Next()) {
        std::vector<QString> linha;
        linha.reserve(colunas_.size());
        for (const auto& c : colunas_) linha.push_back(LeCelula(c));
        instantaneo_.push_back(std::move(linha));
      }
    }
  }
  endResetModel();
}

// ------------------------------------------------------------------ grid

GradeDataset::GradeDataset(Dataset& ds, ModeloDataset* modelo, QWidget* pai)
    : QTableView(pai), ds_(ds), modelo_(modelo) {
  // Reparenting ties the model's lifetime to the grid and makes the grid the parent that
  // MensagemDaCelula uses for its box.
  modelo_->setParent(this);
  setModel(modelo_);
  setSelectionBehavior(QAbstractItemView::SelectRows);
  setSelectionMode(QAbstractItemView::SingleSelection);
  setAlternatingRowColors(false);
  verticalHeader()->setDefaultSectionSize(20);
  verticalHeader()->setVisible(false);
  horizontalHeader()->setStretchLastSection(true);
  bool algumaEditavel = false;
  for (const auto& c : modelo_->Colunas()) algumaEditavel = algumaEditavel || c.editavel;
  // Cells open for editing only when at least one column is editable; otherwise no key or click
  // starts an editor.
  setEditTriggers(algumaEditavel ? QAbstractItemView::DoubleClicked | QAbstractItemView::AnyKeyPressed |
                                       QAbstractItemView::EditKeyPressed
                                 : QAbstractItemView::NoEditTriggers);
  connect(modelo_, &ModeloDataset::CelulaAvisada, this, &GradeDataset::VoltaParaCelula);
  connect(selectionModel(), &QItemSelectionModel::currentRowChanged, this,
          [this](const QModelIndex& atual, const QModelIndex&) {
            // Follows the view into the dataset only in browse state and only on a real change:
            // selecting row 2 sets RecNo 3.
            if (atual.isValid() && ds_.Active() && ds_.State() == EstadoDataset::Browse &&
                atual.row() < ds_.RecordCount() && ds_.RecNo() != atual.row() + 1)
              ds_.SetRecNo(atual.row() + 1);
          });
}

void GradeDataset::VoltaParaCelula(const QModelIndex& celula) {
  auto volta = [this, linha = celula.row(), coluna = celula.column()] {
    // The row may be gone by the time the deferred call runs, so rows past the end are skipped.
    if (linha >= model()->rowCount()) return;
    setCurrentIndex(model()->index(linha, coluna));
    if (QWidget* janela = window()) janela->activateWindow();
    setFocus(Qt::OtherFocusReason);
  };
  volta();
  // A box that closes hands the focus back only once its window is active again: the cell
  // takes it then as well.
  QTimer::singleShot(0, this, volta);
}

void GradeDataset::Atualiza() {
  // The record is read before the reset, which drops the view's current index; RecNo 5 is restored
  // as row 4.
  const int recno = ds_.Active() ? ds_.RecNo() : 0;
  modelo_->Recarrega();
  if (recno > 0) VaiPara(recno - 1);
}

void GradeDataset::VaiPara(int linha) {
  if (!ds_.Active() || linha < 0 || linha >= ds_.RecordCount()) return;
  ds_.SetRecNo(linha + 1);
  // Keeps the column the user was in, or column 0 when there is no current cell.
  const int coluna = currentIndex().isValid() ? currentIndex().column() : 0;
  setCurrentIndex(modelo_->index(linha, coluna));
}

void GradeDataset::EncerraEdicao() {
  if (state() != QAbstractItemView::EditingState) return;
  if (QWidget* editor = indexWidget(currentIndex())) {
    // commitData runs the delegate's setModelData, which reaches setData and so aoEditar before
    // the editor closes.
    commitData(editor);
    closeEditor(editor, QAbstractItemDelegate::NoHint);
  }
}

void GradeDataset::GaranteTitulos() {
  QHeaderView* h = horizontalHeader();
  const int ultima = modelo_->columnCount() - 1;
  for (int c = 0; c <= ultima; ++c) {
    QFont f = h->font();
    if (modelo_->Colunas()[c].tituloNegrito) f.setBold(true);
    // The title's width in its own font, bold if so marked, plus 24 pixels of margin.
    const int minimo = QFontMetrics(f).horizontalAdvance(modelo_->Colunas()[c].titulo) + 24;
    if (h->sectionSize(c) < minimo && !(c == ultima && h->stretchLastSection())) setColumnWidth(c, minimo);
    // A stretched last column is not widened. Instead, the header-wide minimum section size
    // becomes its title width, capped at 60 pixels.
    if (c == ultima && h->stretchLastSection()) h->setMinimumSectionSize(std::min(minimo, 60));
  }
}

void GradeDataset::DescartaEdicao() {
  if (state() != QAbstractItemView::EditingState) return;
  // RevertModelCache closes the editor without passing its text to setData.
  if (QWidget* editor = indexWidget(currentIndex())) closeEditor(editor, QAbstractItemDelegate::RevertModelCache);
}

void GradeDataset::keyPressEvent(QKeyEvent* e) {
  if (state() != QAbstractItemView::EditingState) {
    // Outside editing, the key is marked ignored before the signal; a listener that accepts it
    // stops the view's own handling.
    e->ignore();
    emit TeclaPressionada(e);
    if (e->isAccepted()) return;
  }
  QTableView::keyPressEvent(e);
}

// ------------------------------------------------------------------ editor

DelegadoTeclas::DelegadoTeclas(std::function<bool(char)> aceita, int tamanho, QObject* pai)
    : QStyledItemDelegate(pai), aceita_(std::move(aceita)), tamanho_(tamanho) {}

QWidget* DelegadoTeclas::createEditor(QWidget* pai, const QStyleOptionViewItem&, const QModelIndex&) const {
  auto* e = new QLineEdit(pai);
  e->setObjectName(QStringLiteral("EditorCelula"));
  if (tamanho_ > 0) e->setMaxLength(tamanho_);
  // The delegate filters its own editor; const_cast is needed because createEditor is const.
  e->installEventFilter(const_cast<DelegadoTeclas*>(this));
  return e;
}

bool DelegadoTeclas::eventFilter(QObject* o, QEvent* e) {
  // Esc while a cell is edited undoes the cell; it does not reach the window's own Esc.
  if (e->type() == QEvent::ShortcutOverride && static_cast<QKeyEvent*>(e)->key() == Qt::Key_Escape) {
    // Accepting the override keeps Esc from firing a window shortcut, so the editor's own Esc
    // handling undoes the cell.
    e->accept();
    return true;
  }
  if (e->type() == QEvent::KeyPress && aceita_) {
    auto* k = static_cast<QKeyEvent*>(e);
    const char c = CaractereTecla(k);
    // Keys with no character (0), Esc and Tab always pass so that cancelling and moving still
    // work. With an aceita_ for digits only, 'a' is dropped while '\b' reaches aceita_.
    if (c != 0 && c != 27 && c != '\t' && !aceita_(c)) return true;   // dropped
  }
  return QStyledItemDelegate::eventFilter(o, e);
}

// ------------------------------------------------------------------ helpers

char CaractereTecla(const QKeyEvent* e) {
  // Backspace, Enter, Esc and Tab are mapped by key code because their text varies or is empty.
  if (e->key() == Qt::Key_Backspace) return '\b';
  if (e->key() == Qt::Key_Return || e->key() == Qt::Key_Enter) return '\r';
  if (e->key() == Qt::Key_Escape) return 27;
  if (e->key() == Qt::Key_Tab) return '\t';
  const QString t = e->text();
  if (t.size() != 1) return 0;
  const QChar q = t.at(0);
  // Other control characters, and texts of more than one character, count as no character at all.
  if (q.unicode() < 32) return 0;
  // Characters outside ASCII arrive as a printable stand-in that no rule accepts.
  return q.unicode() < 128 ? static_cast<char>(q.unicode()) : '\x7f';
}

}  // namespace gerador
