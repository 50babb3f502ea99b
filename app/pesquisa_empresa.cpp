#include "app/pesquisa_empresa.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QTableWidget>
#include <QVBoxLayout>

#include "app/mensagens.h"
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

  grid = new QTableWidget(0, 2, this);
  grid->setObjectName(QStringLiteral("grid"));
  grid->setHorizontalHeaderLabels({QStringLiteral("EMPRESA"), QStringLiteral("NOME")});
  grid->setEditTriggers(QAbstractItemView::NoEditTriggers);
  grid->setSelectionBehavior(QAbstractItemView::SelectRows);
  grid->setSelectionMode(QAbstractItemView::SingleSelection);
  grid->verticalHeader()->hide();
  grid->horizontalHeader()->setStretchLastSection(true);
  grid->horizontalHeader()->setSectionsClickable(true);
  grid->setColumnWidth(0, 80);
  QPalette pal = grid->palette();
  pal.setColor(QPalette::Highlight, kSelecionada);
  pal.setColor(QPalette::HighlightedText, Qt::black);
  pal.setColor(QPalette::Text, Qt::black);
  grid->setPalette(pal);
  grid->installEventFilter(this);
  raiz->addWidget(grid, 1);

  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  BtnConfirmar = new QPushButton(QStringLiteral("&Confirmar"), this);
  BtnCancelar = new QPushButton(QStringLiteral("Cancela&r"), this);
  BtnConfirmar->setAutoDefault(false);
  BtnCancelar->setAutoDefault(false);
  botoes->addWidget(BtnConfirmar);
  botoes->addWidget(BtnCancelar);
  raiz->addLayout(botoes);

  connect(BtnConfirmar, &QPushButton::clicked, this, &QDialog::accept);
  connect(BtnCancelar, &QPushButton::clicked, this, &QDialog::reject);
  connect(grid, &QTableWidget::cellDoubleClicked, this, [this](int, int) { accept(); });
  connect(grid->horizontalHeader(), &QHeaderView::sectionClicked, this,
          [this](int coluna) { Ordena(coluna == 0 ? "EMPRESA" : "NOME"); });
  connect(grid, &QTableWidget::currentCellChanged, this, [this](int linha, int, int, int) {
    if (!preenchendo_ && linha >= 0 && cdsLocEmpresa.Active()) cdsLocEmpresa.SetRecNo(linha + 1);
  });
}

TFrmPesquisaEmpresa::~TFrmPesquisaEmpresa() = default;

void TFrmPesquisaEmpresa::showEvent(QShowEvent* e) {
  QDialog::showEvent(e);
  FormShow();
  if (QScreen* tela = screen()) {
    const QRect r = tela->availableGeometry();
    move(r.center() - rect().center());
  }
}

void TFrmPesquisaEmpresa::FormShow() {
  setWindowTitle(QString::fromStdString("Contas (" + Versao_Programa() + ")"));
  try {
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
        cdsLocEmpresa.Locate("EMPRESA", {Valor(static_cast<int64_t>(std::stoll(empresa)))});
      } catch (const std::logic_error&) {
        // not a number: stays on the first row
      }
    }
  } catch (const std::exception& e) {
    grid->setRowCount(0);
    MostraMensagem(this, e.what(), "Erro", Icone::Erro);
    return;
  }
  Preenche();
}

void TFrmPesquisaEmpresa::Preenche() {
  preenchendo_ = true;
  const int atual = cdsLocEmpresa.RecNo();
  grid->setRowCount(0);
  grid->setRowCount(cdsLocEmpresa.RecordCount());
  int linha = 0;
  for (cdsLocEmpresa.First(); !cdsLocEmpresa.Eof(); cdsLocEmpresa.Next(), ++linha) {
    // Odd positions (1st, 3rd...) in the darker shade.
    const QColor fundo = (linha % 2 == 0) ? kImpar : kPar;
    const char* colunas[] = {"EMPRESA", "NOME"};
    for (int c = 0; c < 2; ++c) {
      auto* item = new QTableWidgetItem(QString::fromStdString(cdsLocEmpresa.FieldByName(colunas[c]).AsString()));
      item->setBackground(fundo);
      item->setForeground(Qt::black);
      grid->setItem(linha, c, item);
    }
  }
  if (atual > 0) cdsLocEmpresa.SetRecNo(atual);
  preenchendo_ = false;
  Sincroniza();
}

void TFrmPesquisaEmpresa::Sincroniza() {
  const int n = cdsLocEmpresa.RecNo();
  if (n <= 0) return;
  preenchendo_ = true;
  grid->setCurrentCell(n - 1, grid->currentColumn() < 0 ? 0 : grid->currentColumn());
  grid->selectRow(n - 1);
  grid->scrollToItem(grid->item(n - 1, 0));
  preenchendo_ = false;
}

void TFrmPesquisaEmpresa::Ordena(const std::string& coluna) {
  if (!cdsLocEmpresa.Active()) return;
  cdsLocEmpresa.SetIndexFieldNames(coluna);
  cdsLocEmpresa.First();
  Preenche();
}

bool TFrmPesquisaEmpresa::Localiza(const QString& letra) {
  if (!cdsLocEmpresa.Active()) return false;
  if (cdsLocEmpresa.IndexFieldNames() != "NOME") {
    cdsLocEmpresa.SetIndexFieldNames("NOME");
    cdsLocEmpresa.First();
    Preenche();
  }
  OpcoesLocate op;
  op.semCaixa = true;
  op.parcial = true;
  const bool achou = cdsLocEmpresa.Locate("NOME", {Valor(letra.toStdString())}, op);
  Sincroniza();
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
      const int linha = grid->currentRow();
      if (linha >= 0) cdsLocEmpresa.SetRecNo(linha + 1);
      EMPRESA = cdsLocEmpresa.FieldByName("EMPRESA").AsString();
      NOME = cdsLocEmpresa.FieldByName("NOME").AsString();
    } else {
      r = QDialog::Rejected;  // nothing to choose
    }
  }
  cdsLocEmpresa.Close();
  QDialog::done(r);
}

}  // namespace gerador
