/*
 * Shows the court's economic-category table read from XML and imports it into the database. The
 * constructor builds the grid over regras.CdsXml, the legend and the buttons, then FormCreate
 * loads the XML. BtnConfirmaClick runs regras.Importa, feeding the progress bar and asking before
 * existing classifications are changed, then reports the outcome. Rows whose code already exists
 * are painted red, before and after an import.
 */
#include "config/catec_importa.h"

#include <QApplication>
#include <QCoreApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QStyledItemDelegate>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/mensagens.h"
#include "ui/barra_titulo.h"
#include "ui/grade_dataset.h"
#include "data/dm.h"

namespace gerador {

namespace {

// Draws a selected cell with the row's own text colour, not the selection's.
class DelegadoCorDaLinha : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;

 protected:
  void initStyleOption(QStyleOptionViewItem* op, const QModelIndex& i) const override {
    // Copying the row's foreground into HighlightedText keeps red rows red when selected; rows
    // with no foreground keep the style's default.
    QStyledItemDelegate::initStyleOption(op, i);
    const QVariant cor = i.data(Qt::ForegroundRole);
    if (cor.isValid()) op->palette.setBrush(QPalette::HighlightedText, cor.value<QColor>());
  }
};

}  // namespace

namespace {

// Suspends a widget's painting while it lives, and resumes it however the scope ends.
class SuspendeAtualizacao {
 public:
  explicit SuspendeAtualizacao(QWidget* w) : w_(w) { w_->setUpdatesEnabled(false); }
  ~SuspendeAtualizacao() { w_->setUpdatesEnabled(true); }

 private:
  QWidget* w_;
};

}  // namespace

Tfrm_catec_importa::Tfrm_catec_importa(QWidget* parent)
    : JanelaConfiguracao(parent, QStringLiteral("frm_catec_importa"),
                         QString::fromUtf8("Importação de Tabela de Categoria Econômica do TCE")),
      regras(DM->Conexao) {
  setWindowTitle(QString::fromUtf8("Importação de Elementos da Despesa"));
  auto* raiz = Raiz();

  std::vector<ColunaGrade> colunas = {
      {"CODIGO", QString::fromUtf8("Categoria Econômica")},
      {"DESCRICAO", QString::fromUtf8("Descrição da Categoria Econômica")},
      {"TIPO", QStringLiteral("Tipo")},
  };
  auto* modelo = new ModeloDataset(regras.CdsXml, colunas);
  Dataset& xml = regras.CdsXml;
  modelo->fundoLinha = [](int linha) {
    // Row 0 gives (0+1) % 2 == 1, so the first, third and later odd-numbered rows take the first
    // colour.
    return (linha + 1) % 2 == 1 ? QColor(239, 239, 230) : QColor(247, 247, 239);
  };
  modelo->corTexto = [this, &xml](int linha) {
    // Grid rows are 0-based and RecNo is 1-based, hence linha + 1. The current record is restored
    // afterwards so that painting never moves the user's position.
    const int atual = xml.RecNo();
    xml.SetRecNo(linha + 1);
    const bool existe = regras.Existe(xml.FieldByName("CODIGO").AsString());
    xml.SetRecNo(atual);
    return existe ? QColor(Qt::red) : QColor(Qt::black);
  };
  Dbxml = new GradeDataset(regras.CdsXml, modelo, this);
  Dbxml->setObjectName(QStringLiteral("Dbxml"));
  Dbxml->setToolTip(QString::fromUtf8(
      "Grade de Categoria Econômica do TCE.\n\n1 - Linhas Vermelhas: Registros que já existem na base de dados.\n\n"
      "2 - Linhas Pretas: Registros a serem importados para a base de dados."));
  // The selected row keeps its colour: red still says "already in the database".
  Dbxml->setStyleSheet(QStringLiteral("QTableView::item:selected { background: rgb(247,222,156); }"));
  Dbxml->setItemDelegate(new DelegadoCorDaLinha(Dbxml));
  Dbxml->setColumnWidth(0, 150);
  Dbxml->setColumnWidth(1, 560);
  raiz->addWidget(Dbxml, 1);
  // A header click sorts by that column through regras.DbxmlTitleClick.
  connect(Dbxml->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tfrm_catec_importa::DbxmlTitleClick);

  auto* legenda = new QHBoxLayout;
  legenda->setContentsMargins(8, 2, 8, 2);
  auto* caixa = new QLabel(this);
  caixa->setFixedSize(14, 14);
  caixa->setStyleSheet(QStringLiteral("background: red;"));
  Legenda = new QLabel(QString::fromUtf8("Linhas Vermelhas - Registros já existentes na base."), this);
  legenda->addWidget(caixa);
  legenda->addWidget(Legenda);
  legenda->addStretch();
  raiz->addLayout(legenda);

  Progresso = new QProgressBar(this);
  Progresso->setObjectName(QStringLiteral("Progresso"));
  Progresso->setValue(0);
  BtnConfirma = Botao(QStringLiteral("&Importar Dados"), QStringLiteral("BtnConfirma"));
  BtnFechar = Botao(QStringLiteral("&Fechar"), QStringLiteral("BtnFechar"));
  AdicionaBotoes(BtnConfirma, BtnFechar, Progresso);
  connect(BtnConfirma, &QPushButton::clicked, this, &Tfrm_catec_importa::BtnConfirmaClick);
  connect(BtnFechar, &QPushButton::clicked, this, &Tfrm_catec_importa::BtnFecharClick);

  // Runs last because it needs Dbxml to exist: it refreshes the grid and moves to its first row.
  FormCreate();
}

void Tfrm_catec_importa::FormCreate() {
  // Errors from reading the XML go through Tenta; the grid is refreshed and positioned either way.
  Tenta(this, [this] { regras.ABRIR_XML(); });
  Dbxml->Atualiza();
  Dbxml->VaiPara(0);
}

void Tfrm_catec_importa::DbxmlTitleClick(int coluna) {
  OrdenaPelaColuna(Dbxml, coluna, [this](const std::string& campo) { regras.DbxmlTitleClick(campo); });
}

void Tfrm_catec_importa::BtnConfirmaClick() {
  ResultadoGravacao r;
  bool recusada = false;
  {
    // Painting is off only inside this block, so the grid paints again before any message box
    // appears, even when Importa throws.
    SuspendeAtualizacao suspensa(Dbxml);
    try {
      EsperaResponsiva espera;
      r = regras.Importa(
          [this](int feito, int total) {
            // max(total, 1) keeps the maximum above zero; a 0..0 range would make the bar show a
            // busy indicator instead.
            Progresso->setMaximum(std::max(total, 1));
            Progresso->setValue(feito);
          },
          [this, &recusada](const ContagemImportacao& c) {
            // Codes mapped before (by hand or by an earlier import) are replaced only when the
            // user says so.
            QApplication::setOverrideCursor(Qt::ArrowCursor);
            // Any answer but Yes counts as a refusal, so the callback returns true only on Yes.
            recusada = MostraMensagem(this, PerguntaImportacao(c), "Atenção", Icone::Pergunta, Botoes::SimNao) !=
                       Resposta::Sim;
            QApplication::restoreOverrideCursor();
            return !recusada;
          });
    } catch (const std::exception& e) {
      // The exception's text becomes the error message shown below, after painting resumes.
      r.erro = e.what();
    }
  }
  // The grid is refreshed whatever the outcome, so the row colours match what now exists in the
  // database.
  Dbxml->Atualiza();
  // A refused import ends here without a message.
  if (recusada) return;
  if (r.confirmada) {
    // After a confirmed import, the close button is enabled and relabelled, and the bar is reset
    // once the summary has been shown.
    BtnFechar->setEnabled(true);
    BtnFechar->setText(QStringLiteral("Fechar"));
    MostraMensagem(this, ResumoImportacao(regras.contagem), "", Icone::Informacao);
    Progresso->setValue(0);
    return;
  }
  // The checks run in this order: confirmed, record in use, a specific error, then the generic
  // failure message.
  if (r.emUso) {
    MostraMensagem(this, kRegistroEmUso, "Atenção", Icone::Aviso);
    return;
  }
  if (!r.erro.empty()) {
    MostraMensagem(this, r.erro, "Erro", Icone::Erro);
    return;
  }
  MostraMensagem(this, "Erro ao Gravar o Registro!", "Erro", Icone::Erro);
}

std::string PerguntaImportacao(const ContagemImportacao& c) {
  // The \r characters separate the lines of the message box text.
  return "A importação vai incluir " + std::to_string(c.incluidas) + " e alterar " + std::to_string(c.alteradas) +
         " classificações já existentes na base (código do TCE, descrição ou desdobro, inclusive os informados "
         "manualmente).\rDeseja continuar?";
}

std::string ResumoImportacao(const ContagemImportacao& c) {
  return "Salvo com sucesso!\rClassificações incluídas: " + std::to_string(c.incluidas) +
         "\rClassificações alteradas: " + std::to_string(c.alteradas);
}

void Tfrm_catec_importa::BtnFecharClick() { FechaJanela(this); }

}  // namespace gerador
