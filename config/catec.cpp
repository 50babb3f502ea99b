#include "config/catec.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QShowEvent>
#include <QVBoxLayout>

#include "app/mensagens.h"
#include "config/grade_dataset.h"
#include "config/pesquisa_tce.h"
#include "data/dm.h"

namespace gerador {

TFrm_Catec::TFrm_Catec(QWidget* parent) : QWidget(parent), regras(DM->Conexao) {
  setObjectName(QStringLiteral("Frm_Catec"));
  setWindowTitle(QStringLiteral("Frm_Catec"));
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  Titulo = BarraTitulo(QStringLiteral("Configurar Elementos da Despesa entre os Sistemas"), this);
  raiz->addWidget(Titulo);

  std::vector<ColunaGrade> colunas = {
      {"COD_TCE", QStringLiteral("Cod. da Despesa TCE-MG"), kAmarelo, Qt::AlignCenter},
      {"CATEC", QString::fromUtf8("Categoria Econômica"), kVerdeClaro, Qt::AlignCenter},
      {"NOME", QString::fromUtf8("Descrição "), kVerdeClaro},
  };
  auto* modelo = new ModeloDataset(regras.CdsConfigCatec, colunas);
  DbgFichas = new GradeDataset(regras.CdsConfigCatec, modelo, this);
  DbgFichas->setObjectName(QStringLiteral("DbgFichas"));
  DbgFichas->setColumnWidth(0, 170);
  DbgFichas->setColumnWidth(1, 150);
  raiz->addWidget(DbgFichas, 1);
  connect(DbgFichas, &GradeDataset::TeclaPressionada, this, &TFrm_Catec::DbgFichasKeyDown);

  Rodape = new QLabel(QString::fromUtf8("F6 - Pesquisa do Elemento da Despesa do TCE. / DELETE - Apaga o Código da "
                                        "Receita do TCE selecionada."),
                      this);
  Rodape->setObjectName(QStringLiteral("Rodape"));
  raiz->addWidget(Rodape);

  auto* barra = new QHBoxLayout;
  barra->setContentsMargins(8, 4, 8, 8);
  barra->addStretch();
  BtnConfirma = new QPushButton(QStringLiteral("Confirmar"), this);
  BtnConfirma->setObjectName(QStringLiteral("BtnConfirma"));
  BtnFechar = new QPushButton(QStringLiteral("Fechar"), this);
  BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
  barra->addWidget(BtnConfirma);
  barra->addWidget(BtnFechar);
  raiz->addLayout(barra);
  connect(BtnConfirma, &QPushButton::clicked, this, &TFrm_Catec::BtnConfirmaClick);
  connect(BtnFechar, &QPushButton::clicked, this, &TFrm_Catec::BtnFecharClick);
}

void TFrm_Catec::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void TFrm_Catec::FormShow() {
  try {
    regras.FormShow();
  } catch (const std::exception& e) {
    MostraMensagem(this, e.what(), "Erro", Icone::Erro);
  }
  DbgFichas->Atualiza();
}

void TFrm_Catec::DbgFichasKeyDown(QKeyEvent* e) {
  if (e->key() == Qt::Key_F6) {
    e->accept();
    AbrePesquisa();
  } else if (e->key() == Qt::Key_Delete) {
    e->accept();
    try {
      if (regras.ApagaCodigo()) DbgFichas->Atualiza();
    } catch (const std::exception& ex) {
      MostraMensagem(this, ex.what(), "Erro", Icone::Erro);
    }
  }
}

void TFrm_Catec::AbrePesquisa() {
  if (!Pesquisa) {
    Pesquisa = new TFrm_Pesq_catec(this);
    Pesquisa->aoTransferir = [this] {
      if (!Pesquisa) return;
      try {
        regras.Transfere(Pesquisa->pesquisa);
      } catch (const std::exception& e) {
        MostraMensagem(Pesquisa, e.what(), "Erro", Icone::Erro);
      }
      DbgFichas->Atualiza();
    };
  }
  try {
    Pesquisa->Carrega("MG_catec.xml");
  } catch (const std::exception& e) {
    MostraMensagem(this, e.what(), "Erro", Icone::Erro);
    return;
  }
  Pesquisa->show();
  Pesquisa->raise();
}

void TFrm_Catec::BtnConfirmaClick() {
  MostraConfirmacao(this, regras.BtnConfirmaClick(), false);
  DbgFichas->Atualiza();
}

void TFrm_Catec::BtnFecharClick() { FechaJanela(this); }

void TFrm_Catec::closeEvent(QCloseEvent* e) {
  if (Pesquisa) Pesquisa->close();
  QWidget::closeEvent(e);
}

}  // namespace gerador
