/*
 * A modal dialog lists the entities of TABEMPRESA from `cdsLocEmpresa` through a `GradeDataset`
 * snapshot. `exec` refuses to open without a connection. On each show, `FormShow` reruns the query
 * and places the cursor on the client's current entity. Header clicks reorder the rows, and a
 * typed character jumps by name. Return, a double-click or Confirmar accept, and then `done`
 * copies the grid's row into EMPRESA and NOME and closes the dataset.
 */
#include "app/pesquisa_empresa.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "ui/grade_dataset.h"
#include "ui/mensagens.h"
#include "data/dm.h"
#include "data/texto.h"
#include "generation/funcoes.h"

namespace gerador {

namespace {
const char* const kConsulta = "select A.EMPRESA, A.NOME from TABEMPRESA A order by A.NOME";
const QColor kImpar(239, 239, 230);
const QColor kPar(247, 247, 239);
const QColor kSelecionada(247, 222, 156);
}  // namespace

TFrmPesquisaEmpresa::TFrmPesquisaEmpresa(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint),
      cdsLocEmpresa("cdsLocEmpresa", DM ? &DM->Conexao : nullptr) {
  setObjectName(QStringLiteral("FrmPesquisaEmpresa"));
  setModal(true);
  resize(520, 420);
  auto* raiz = new QVBoxLayout(this);

  auto* titulo = new QLabel(QStringLiteral("   PESQUISA DE ENTIDADES"), this);
  titulo->setStyleSheet(QStringLiteral("background: rgb(0,96,128); color: white; font-weight: bold; padding: 6px;"));
  raiz->addWidget(titulo);

  std::vector<ColunaGrade> colunas = {{"EMPRESA", QStringLiteral("Entidade")}, {"NOME", QStringLiteral("Nome")}};
  auto* modelo = new ModeloDataset(cdsLocEmpresa, colunas, nullptr, ModoGrade::Instantaneo);
  // Odd positions (1st, 3rd...) in the darker shade.
  modelo->fundoLinha = [](int linha) { return linha % 2 == 0 ? kImpar : kPar; };
  modelo->corTexto = [](int) { return QColor(Qt::black); };
  grid = new GradeDataset(cdsLocEmpresa, modelo, this);
  grid->setObjectName(QStringLiteral("grid"));
  // Header clicks go to `Ordena`: column 0 sorts by EMPRESA and any other column by NOME.
  grid->horizontalHeader()->setSectionsClickable(true);
  grid->setColumnWidth(0, 80);
  QPalette pal = grid->palette();
  pal.setColor(QPalette::Highlight, kSelecionada);
  pal.setColor(QPalette::HighlightedText, Qt::black);
  pal.setColor(QPalette::Text, Qt::black);
  grid->setPalette(pal);
  // The filter lets Return and typed letters reach `eventFilter` before the grid handles them.
  grid->installEventFilter(this);
  raiz->addWidget(grid, 1);

  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  BtnConfirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
  BtnCancelar = new QPushButton(QStringLiteral("Cancela&r"), this);
  // No button is the dialog's default, so Return presses neither button; in the grid it is caught
  // by the filter and accepts the row.
  BtnConfirmar->setAutoDefault(false);
  BtnCancelar->setAutoDefault(false);
  botoes->addWidget(BtnConfirmar);
  botoes->addWidget(BtnCancelar);
  raiz->addLayout(botoes);

  connect(BtnConfirmar, &QPushButton::clicked, this, &QDialog::accept);
  connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(grid, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) { accept(); });
  connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int coluna) { Ordena(coluna == 0 ? "EMPRESA" : "NOME"); });
}

TFrmPesquisaEmpresa::~TFrmPesquisaEmpresa() = default;

int TFrmPesquisaEmpresa::exec() {
  // The result is set too, so `result()` matches the Rejected value returned without showing the
  // window.
  if (!DM || !DM->Conexao.Conectada()) {
    MostraMensagem(parentWidget(), "Não há conexão com a base de dados: não é possível pesquisar as entidades.",
                   "Atenção", Icone::Aviso);
    setResult(QDialog::Rejected);
    return QDialog::Rejected;
  }
  return QDialog::exec();
}

void TFrmPesquisaEmpresa::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormShow();
  // The dialog is centred after the base show, when its size is known; it stays where it is when
  // no screen is found.
  if (QScreen* tela = screen()) {
    const QRect r = tela->availableGeometry();
    move(r.center() - rect().center());
  }
}

void TFrmPesquisaEmpresa::FormShow() {
  setWindowTitle(QStringLiteral("Pesquisa de Entidades"));
  try {
    // Closing first makes the query run again on every show, so the rows are fresh each time.
    cdsLocEmpresa.Close();
    cdsLocEmpresa.SetCommandText(kConsulta);
    cdsLocEmpresa.Open();
    std::string empresa;
    if (DM) {
      if (!DM->CdsCliente.Active()) DM->CdsCliente.Open();
      empresa = DM->CdsCliente.FieldByName("empresa").AsString();
    }
    cdsLocEmpresa.First();
    if (!empresa.empty()) {
      try {
        // `stoll` throws `invalid_argument` or `out_of_range`, and both are `logic_error`. It
        // stops at the first non-digit, so "12a" looks for entity 12.
        cdsLocEmpresa.Locate("EMPRESA", {Valor(static_cast<int64_t>(std::stoll(empresa)))});
      } catch (const std::logic_error&) {
        // not a number: stays on the first row
      }
    }
  } catch (const std::exception& e) {
    // On failure the grid shows whatever the dataset holds, and `Preenche` is skipped.
    grid->Atualiza();
    MostraMensagem(this, e.what(), "Erro", Icone::Erro);
    return;
  }
  Preenche();
}

void TFrmPesquisaEmpresa::Preenche() { grid->Atualiza(); }

void TFrmPesquisaEmpresa::Ordena(const std::string& coluna) {
  if (!cdsLocEmpresa.Active()) return;
  cdsLocEmpresa.SetIndexFieldNames(coluna);
  cdsLocEmpresa.First();
  Preenche();
}

bool TFrmPesquisaEmpresa::Localiza(const QString& letra) {
  if (!cdsLocEmpresa.Active()) return false;
  // A name search needs the NOME order, so the dataset is re-sorted only when another order is in
  // use.
  if (cdsLocEmpresa.IndexFieldNames() != "NOME") {
    cdsLocEmpresa.SetIndexFieldNames("NOME");
    cdsLocEmpresa.First();
    Preenche();
  }
  OpcoesLocate op;
  op.semCaixa = true;
  op.parcial = true;
  const bool achou = cdsLocEmpresa.Locate("NOME", {Valor(letra.toStdString())}, op);
  // RecNo counts from 1 and grid rows from 0: RecNo 3 selects row 2. The grid follows the dataset
  // even when nothing was found.
  grid->VaiPara(cdsLocEmpresa.RecNo() - 1);
  return achou;
}

bool TFrmPesquisaEmpresa::eventFilter(QObject* obj, QEvent* e) {
  if (obj == grid && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      accept();
      return true;
    }
    const QString t = k->text();
    // Only one printable, non-space character without Ctrl starts a search. Each key searches for
    // that letter alone, so "a" then "b" finds the first name starting with "b". Space and Ctrl
    // shortcuts go on to the grid.
    if (t.size() == 1 && t.at(0).isPrint() && !t.at(0).isSpace() && !(k->modifiers() & Qt::ControlModifier)) {
      Localiza(t);
      return true;
    }
  }
  return QDialog::eventFilter(obj, e);
}

void TFrmPesquisaEmpresa::done(int r) {
  if (r == QDialog::Accepted) {
    if (cdsLocEmpresa.Active() && !cdsLocEmpresa.IsEmpty()) {
      const int linha = grid->LinhaAtual();
      // The grid's selection can differ from the dataset cursor, so its row is copied back first:
      // row 4 sets RecNo 5.
      if (linha >= 0) cdsLocEmpresa.SetRecNo(linha + 1);
      EMPRESA = cdsLocEmpresa.FieldByName("EMPRESA").AsString();
      NOME = cdsLocEmpresa.FieldByName("NOME").AsString();
    } else {
      // EMPRESA and NOME then keep their earlier values.
      r = QDialog::Rejected;  // nothing to choose
    }
  }
  // The dataset is closed on every close, accepted or not; `FormShow` reopens it on the next show.
  cdsLocEmpresa.Close();
  QDialog::done(r);
}

}  // namespace gerador
