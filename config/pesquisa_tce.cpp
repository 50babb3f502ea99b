/*
 * Builds the court's search window: a text box, a combo choosing the column to search, a button, a
 * grid over the search's dataset and a hint line. Loading fills the dataset and puts the cursor on
 * the first row; searching filters it by the chosen column and text. Enter, Return or a double
 * click calls aoTransferir, which the owning mapping window sets, while Esc only hides the window.
 * The two subclasses differ only in their texts, searchable columns and whether a type column
 * shows.
 */
#include "config/pesquisa_tce.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/barra_titulo.h"
#include "ui/grade_dataset.h"
#include "data/texto.h"
#include "ui/mensagens.h"

namespace gerador {

// A tool window of its mapping window: it stays above it while both are open.
PesquisaTceJanela::PesquisaTceJanela(QWidget* dono, const Textos& t) : QWidget(dono, Qt::Tool) {
  setWindowTitle(t.caption);
  resize(640, 360);
  move(370, 330);
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  Titulo = BarraTitulo(t.titulo, this);
  raiz->addWidget(Titulo);

  auto* busca = new QHBoxLayout;
  busca->setContentsMargins(6, 4, 6, 4);
  busca->addWidget(new QLabel(t.rotuloBusca, this));
  Edit1 = new QLineEdit(this);
  Edit1->setObjectName(QStringLiteral("Edit1"));
  ComboBox1 = new QComboBox(this);
  ComboBox1->setObjectName(QStringLiteral("ComboBox1"));
  // What the user reads, each with the column it searches.
  for (const QString& coluna : t.colunasBusca) {
    // The combo shows a readable label and keeps the column name as item data, which pesClick
    // hands to Filtra; for Tfrm_pesq_rec the items read "Código" and "Especificação".
    const bool descricao = coluna == QStringLiteral("ESPECIFICACAO");
    ComboBox1->addItem(descricao ? QString::fromUtf8("Especificação")
                                 : coluna == QStringLiteral("ELEMENTO") ? QStringLiteral("Elemento") : QString::fromUtf8("Código"),
                       coluna);
  }
  ComboBox1->setCurrentIndex(0);
  pes = new QPushButton(QStringLiteral("&Pesquisar"), this);
  pes->setObjectName(QStringLiteral("pes"));
  busca->addWidget(Edit1, 1);
  busca->addWidget(ComboBox1);
  busca->addWidget(pes);
  raiz->addLayout(busca);

  // With a type column the first column is titled as the expense element, and a third column shows
  // TIPO.
  std::vector<ColunaGrade> colunas = {{"CODIGO", t.colunaTipo ? QStringLiteral("Elemento Despesa")
                                                              : QString::fromUtf8("Código")},
                                      {"DESCRICAO", QString::fromUtf8("Especificação")}};
  if (t.colunaTipo) colunas.push_back({"TIPO", QStringLiteral("Tipo")});
  auto* modelo = new ModeloDataset(pesquisa.Cds, colunas);
  Dataset& cds = pesquisa.Cds;
  const bool porTipo = t.colunaTipo;
  // Only the typed grid reads rows; the other paints every row yellow.
  modelo->fundoLinha = [&cds, porTipo](int linha) {
    if (porTipo) {
      const int atual = cds.RecNo();
      // Moves to the painted row (RecNo is 1-based, so grid row 0 is record 1), reads TIPO and
      // moves back, so painting leaves the current row unchanged.
      cds.SetRecNo(linha + 1);
      auto tipo = cds.FindField("TIPO");
      // Trailing spaces are trimmed, so a padded "Sintética" still matches and turns the row
      // salmon.
      const bool sintetica = tipo && TrimRight(tipo->AsString()) == "Sintética";
      cds.SetRecNo(atual);
      if (sintetica) return kSalmao;
    }
    return kAmarelo;
  };
  Grade = new GradeDataset(pesquisa.Cds, modelo, this);
  Grade->setObjectName(t.colunaTipo ? QStringLiteral("DBCatec") : QStringLiteral("DBREC"));
  Grade->setColumnWidth(0, 130);
  Grade->setColumnWidth(1, 420);
  // The filter takes Enter and Esc on the grid before the grid itself handles them.
  Grade->installEventFilter(this);
  raiz->addWidget(Grade, 1);

  Dica = new QLabel(QStringLiteral("Selecione a grade e tecle: ESC - Sair / ENTER ou DUPLO CLICK - Transferir."), this);
  raiz->addWidget(Dica);

  connect(pes, &QPushButton::clicked, this, &PesquisaTceJanela::pesClick);
  connect(Edit1, &QLineEdit::returnPressed, this, &PesquisaTceJanela::pesClick);
  connect(Grade, &QAbstractItemView::doubleClicked, this, [this](const QModelIndex&) { Transfere(); });
}

void PesquisaTceJanela::Carrega(const std::string& arquivo) {
  pesquisa.Carrega(arquivo);
  Grade->Atualiza();
  // Each load starts at the first row.
  Grade->VaiPara(0);
}

void PesquisaTceJanela::pesClick() {
  pesquisa.Filtra(ComboBox1->currentData().toString().toStdString(), Edit1->text().toStdString());
  Grade->Atualiza();
  Grade->VaiPara(0);
  // The notice shows only for an open, empty result; a closed dataset shows nothing.
  if (pesquisa.Cds.Active() && pesquisa.Cds.IsEmpty())
    MostraMensagem(this, "Nenhum registro encontrado", "", Icone::Informacao);
}

void PesquisaTceJanela::Transfere() {
  if (aoTransferir) aoTransferir();
}

bool PesquisaTceJanela::eventFilter(QObject* o, QEvent* e) {
  if (o == Grade && e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    if (k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter) {
      Transfere();
      return true;
    }
    if (k->key() == Qt::Key_Escape) {
      // Hiding keeps the window and its rows for the next search; it is closed along with its
      // mapping window.
      hide();
      return true;
    }
  }
  return QWidget::eventFilter(o, e);
}

Tfrm_pesq_rec::Tfrm_pesq_rec(QWidget* dono)
    : PesquisaTceJanela(dono, {QStringLiteral("Pesquisa da Receita do TCE"),
                               QString::fromUtf8("Selecione uma Rúbricas de Receita do TCE."),
                               QString::fromUtf8("Localizar pelo código da Rúbrica ou Descrição"),
                               {QStringLiteral("CODIGO"), QStringLiteral("ESPECIFICACAO")},
                               false}) {
  setObjectName(QStringLiteral("frm_pesq_rec"));
}

// ELEMENTO comes first, so the combo's starting choice searches by element.
TFrm_Pesq_catec::TFrm_Pesq_catec(QWidget* dono)
    : PesquisaTceJanela(dono, {QStringLiteral("Pesquisa do Elemento da Despesa do TCE"),
                               QStringLiteral("Selecione o Elemento da Despesa do TCE."),
                               QString::fromUtf8("Localizar pelo código do Elemento ou Descrição"),
                               {QStringLiteral("ELEMENTO"), QStringLiteral("ESPECIFICACAO")},
                               true}) {
  setObjectName(QStringLiteral("Frm_Pesq_catec"));
}

}  // namespace gerador
