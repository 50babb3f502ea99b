/*
 * Builds the window that pairs each revenue allocation with a court revenue code. A grid over
 * regras.CdsConfigRec shows four columns; a click on a header sorts through regras, and F3 opens a
 * search window whose chosen code regras.Transfere writes into the current row.
 */
#include "config/config_rec.h"

#include <QHeaderView>
#include <QVBoxLayout>

#include "ui/grade_dataset.h"
#include "config/pesquisa_tce.h"
#include "data/dm.h"

namespace gerador {

Tfrm_config_rec::Tfrm_config_rec(QWidget* parent)
    : JanelaMapeamento(parent, QStringLiteral("frm_config_rec"),
                       QString::fromUtf8("Configurar Rúbricas de Receitas entre os Sistemas"), Qt::Key_F3, true),
      regras(DM->Conexao) {
  setWindowTitle(QString::fromUtf8("Rubricas de Receita"));
  // The description column reads no field: its lambda ignores the dataset it is given and returns
  // regras.nomre().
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
  DbgFichas->GaranteTitulos();
  Raiz()->addWidget(DbgFichas, 1);
  connect(DbgFichas->horizontalHeader(), &QHeaderView::sectionClicked, this, &Tfrm_config_rec::DbgFichasTitleClick);

  Completa(QString::fromUtf8("F3 - Pesquisa uma Conta de Receita do TCE. / DELETE - Apaga o Código da "
                             "Receita do TCE selecionada."));
}

void Tfrm_config_rec::DbgFichasTitleClick(int coluna) {
  OrdenaPelaColuna(DbgFichas, coluna, [this](const std::string& campo) { regras.DbgFichasTitleClick(campo); });
}

void Tfrm_config_rec::AbrePesquisa() {
  // The search window is built only on the first F3; QPointer turns null once it is destroyed, so
  // a later F3 builds and wires a new one.
  if (!Pesquisa) {
    Pesquisa = new Tfrm_pesq_rec(this);
    LigaPesquisa(Pesquisa, [this](PesquisaTce& p) { return regras.Transfere(p); });
  }
  MostraPesquisa("MG_Receita.xml");
}

}  // namespace gerador
