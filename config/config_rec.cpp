#include "config/config_rec.h"

#include <QCloseEvent>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/mensagens.h"
#include "config/grade_dataset.h"
#include "config/pesquisa_tce.h"
#include "data/dm.h"

namespace gerador {

Tfrm_config_rec::Tfrm_config_rec(QWidget* parent) : QWidget(parent), regras(DM->Conexao) {
  setObjectName(QStringLiteral("frm_config_rec"));
  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(0, 0, 0, 0);
  Titulo = BarraTitulo(QString::fromUtf8("Configurar Rúbricas de Receitas entre os Sistemas"), this);
  raiz->addWidget(Titulo);

  std::vector<ColunaGrade> colunas = {
      {"COD_TCE", QStringLiteral("Receita TCE-MG"), kAmarelo},
      {"CODRE", QString::fromUtf8("Código Receita"), kVerdeClaro},
      {"nomre", QString::fromUtf8("Descrição da Receita"), kVerdeClaro, Qt::AlignLeft | Qt::AlignVCenter, false, false,
       [this](Dataset&) { return QString::fromStdString(regras.nomre()); }},
      {"FICHA", QStringLiteral("Ficha"), kVerdeClaro},
  };
  auto* modelo = new ModeloDataset(regras.CdsConfigRec, colunas);
  DbgFichas = new GradeDataset(regras.CdsConfigRec, modelo, this);
  DbgFichas->setObjectName(QStringLiteral("DbgFichas"));
  DbgFichas->setColumnWidth(0, 140);
  DbgFichas->setColumnWidth(1, 120);
  DbgFichas->setColumnWidth(2, 440);
  raiz->addWidget(DbgFichas, 1);
  connect(DbgFichas, &GradeDataset::TeclaPressionada, this, &Tfrm_config_rec::DbgFichasKeyDown);
  connect(DbgFichas->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tfrm_config_rec::DbgFichasTitleClick);

  Rodape = new QLabel(QString::fromUtf8("F3 - Pesquisa uma Conta de Receita do TCE. / DELETE - Apaga o Código da "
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
  connect(BtnConfirma, &QPushButton::clicked, this, &Tfrm_config_rec::BtnConfirmaClick);
  connect(BtnFechar, &QPushButton::clicked, this, &Tfrm_config_rec::BtnFecharClick);
}

void Tfrm_config_rec::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  if (!e->spontaneous()) FormShow();
}

void Tfrm_config_rec::FormShow() {
  try {
    regras.FormShow();
  } catch (const std::exception& e) {
    MostraMensagem(this, e.what(), "Erro", Icone::Erro);
  }
  DbgFichas->Atualiza();
}

void Tfrm_config_rec::DbgFichasTitleClick(int coluna) {
  const auto& c = DbgFichas->Modelo()->Colunas();
  if (coluna < 0 || coluna >= static_cast<int>(c.size())) return;
  regras.DbgFichasTitleClick(c[coluna].campo);
  DbgFichas->Modelo()->Recarrega();
  DbgFichas->VaiPara(0);
}

void Tfrm_config_rec::DbgFichasKeyDown(QKeyEvent* e) {
  if (e->key() == Qt::Key_F3) {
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

void Tfrm_config_rec::AbrePesquisa() {
  if (!Pesquisa) {
    Pesquisa = new Tfrm_pesq_rec(this);
    Pesquisa->aoTransferir = [this] {
      if (!Pesquisa) return;
      try {
        if (auto aviso = regras.Transfere(Pesquisa->pesquisa)) {
          MostraMensagem(Pesquisa, aviso->texto, aviso->titulo, Icone::Informacao);
          return;
        }
      } catch (const std::exception& e) {
        MostraMensagem(Pesquisa, e.what(), "Erro", Icone::Erro);
      }
      DbgFichas->Atualiza();
    };
  }
  try {
    Pesquisa->Carrega("MG_Receita.xml");
  } catch (const std::exception& e) {
    MostraMensagem(this, e.what(), "Erro", Icone::Erro);
    return;
  }
  Pesquisa->show();
  Pesquisa->raise();
}

void Tfrm_config_rec::BtnConfirmaClick() {
  MostraConfirmacao(this, regras.BtnConfirmaClick(), true);
  DbgFichas->Atualiza();
}

void Tfrm_config_rec::BtnFecharClick() { FechaJanela(this); }

void Tfrm_config_rec::closeEvent(QCloseEvent* e) {
  if (Pesquisa) Pesquisa->close();
  QWidget::closeEvent(e);
}

}  // namespace gerador
