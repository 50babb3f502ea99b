#include "config/unidade_orcamentaria.h"

#include <QHBoxLayout>
#include <QShowEvent>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include "app/mensagens.h"
#include "config/grade_dataset.h"
#include "data/dm.h"

namespace gerador {

Tfrm_unidadeorcamentaria::Tfrm_unidadeorcamentaria(QWidget* parent)
    : QWidget(parent), regras(DM->Conexao) {
  setObjectName(QStringLiteral("frm_unidadeorcamentaria"));
  setWindowTitle(QStringLiteral("frm_unidadeorcamentaria"));
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  Titulo = BarraTitulo(QString::fromUtf8("  Relacionamento das Unidades Orçamentárias "), this);
  raiz->addWidget(Titulo);

  Memo = new QPlainTextEdit(this);
  Memo->setObjectName(QStringLiteral("Memo"));
  Memo->setReadOnly(true);
  Memo->setMaximumHeight(130);
  Memo->setStyleSheet(QStringLiteral("background: rgb(248,238,184); color: black;"));
  Memo->setPlainText(QString::fromUtf8(
      "Informe na coluna \"Identificador\" o número que identifica a unidade orçamentária:\n"
      "1 - FUNDEB\n"
      "2 - FMS - Fundo Municipal de Saúde\n"
      "3 - FMAS - Fundo Municipal de Assistência Social\n"
      "4 - FMCA - Fundo Municipal da Criança e do Adolescente\n"
      "9 - Outros Fundos\n"
      "0 - Não Aplicável"));
  raiz->addWidget(Memo);

  std::vector<ColunaGrade> colunas = {
      {"CODLO", QStringLiteral("Unidade")},
      {"NOME", QString::fromUtf8("Descrição da Unidade Orçamentária")},
      {"CODAUDESP", QStringLiteral("Identificador "), kAmarelo, Qt::AlignRight | Qt::AlignVCenter, true, true},
  };
  auto* modelo = new ModeloDataset(regras.cdsUnidade, colunas);
  DBGrid1 = new GradeDataset(regras.cdsUnidade, modelo, this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DBGrid1->setItemDelegateForColumn(2, new DelegadoTeclas(&RegrasUnidadeOrcamentaria::TeclaAceita, 9, DBGrid1));
  DBGrid1->setColumnWidth(0, 100);
  DBGrid1->setColumnWidth(1, 460);
  modelo->aoEditar = [this](int, const std::string& texto) {
    ValorConferido v = RegrasUnidadeOrcamentaria::ConfereCODAUDESP(texto);
    if (!v.mensagem.empty()) MostraMensagem(this, v.mensagem, "", Icone::Nenhum);
    regras.DefineCODAUDESP(v.valor);
  };
  raiz->addWidget(DBGrid1, 1);

  Rodape = new QLabel(QString::fromUtf8("Preencha a Coluna \"Identificador\" com um dos nº: 1, 2, 3, 4, 9, 0"), this);
  Rodape->setObjectName(QStringLiteral("Rodape"));
  raiz->addWidget(Rodape);

  auto* barra = new QHBoxLayout;
  barra->setContentsMargins(8, 4, 8, 8);
  barra->addStretch();
  btnOK = new QPushButton(QStringLiteral("&OK"), this);
  btnOK->setObjectName(QStringLiteral("btnOK"));
  btncancelar = new QPushButton(QStringLiteral("&Cancelar"), this);
  btncancelar->setObjectName(QStringLiteral("btncancelar"));
  barra->addWidget(btnOK);
  barra->addWidget(btncancelar);
  raiz->addLayout(barra);

  connect(btnOK, &QPushButton::clicked, this, &Tfrm_unidadeorcamentaria::btnOKClick);
  connect(btncancelar, &QPushButton::clicked, this, &Tfrm_unidadeorcamentaria::btncancelarClick);
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  esc->setContext(Qt::WidgetWithChildrenShortcut);
  connect(esc, &QShortcut::activated, btncancelar, &QPushButton::click);
}

void Tfrm_unidadeorcamentaria::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void Tfrm_unidadeorcamentaria::FormShow() {
  try {
    regras.FormShow();
  } catch (const std::exception& e) {
    MostraMensagem(this, e.what(), "Erro", Icone::Erro);
  }
  DBGrid1->Atualiza();
}

void Tfrm_unidadeorcamentaria::btnOKClick() {
  DBGrid1->EncerraEdicao();
  MostraGravacao(this, regras.btnOKClick());
  DBGrid1->Atualiza();
}

void Tfrm_unidadeorcamentaria::btncancelarClick() { FechaJanela(this); }

}  // namespace gerador
