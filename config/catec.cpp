/*
 * Builds the window that maps expense elements to the court's codes: a grid over
 * regras.CdsConfigCatec, plus an F6 search window whose chosen entry regras.Transfere copies into
 * the edited record.
 */
#include "config/catec.h"

#include <QVBoxLayout>

#include "ui/grade_dataset.h"
#include "config/pesquisa_tce.h"
#include "data/dm.h"

namespace gerador {

TFrm_Catec::TFrm_Catec(QWidget* parent)
    : JanelaMapeamento(parent, QStringLiteral("Frm_Catec"),
                       QStringLiteral("Configurar Elementos da Despesa entre os Sistemas"), Qt::Key_F6, false),
      regras(DM->Conexao) {
  setWindowTitle(QStringLiteral("Elementos da Despesa"));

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
  DbgFichas->GaranteTitulos();
  Raiz()->addWidget(DbgFichas, 1);

  Completa(QString::fromUtf8("F6 - Pesquisa do Elemento da Despesa do TCE. / DELETE - Apaga o Código da "
                             "Receita do TCE selecionada."));
}

void TFrm_Catec::AbrePesquisa() {
  // The search is created on the first F6 and reused afterwards. The QPointer clears if the window
  // is destroyed, so it is then rebuilt.
  if (!Pesquisa) {
    Pesquisa = new TFrm_Pesq_catec(this);
    LigaPesquisa(Pesquisa, [this](PesquisaTce& p) {
      regras.Transfere(p);
      // Returns an empty optional, so this transfer raises no notice.
      return std::optional<AvisoTransferencia>();
    });
  }
  MostraPesquisa("MG_catec.xml");
}

}  // namespace gerador
