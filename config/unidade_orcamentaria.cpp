/*
 * Builds the budget-unit window. It has a read-only panel listing the accepted fund identifiers, a
 * grid over the rules' units whose third column edits CODAUDESP, a footer, and OK and Cancel
 * buttons. Typed keys are filtered by TeclaAceita. The finished value is checked by
 * ConfereCODAUDESP and, when accepted, written by DefineCODAUDESP.
 */
#include "config/unidade_orcamentaria.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "ui/grade_dataset.h"
#include "data/dm.h"

namespace gerador {

Tfrm_unidadeorcamentaria::Tfrm_unidadeorcamentaria(QWidget* parent)
    : JanelaRelacionamento(parent, QStringLiteral("frm_unidadeorcamentaria"),
                           QString::fromUtf8("  Relacionamento das Unidades Orçamentárias ")),
      regras(DM->Conexao) {
  setWindowTitle(QString::fromUtf8("Unidades Orçamentárias"));
  auto* raiz = Raiz();

  Memo = new QPlainTextEdit(this);
  Memo->setObjectName(QStringLiteral("Memo"));
  Memo->setReadOnly(true);
  Memo->setMaximumHeight(130);
  Memo->setStyleSheet(QStringLiteral("background: rgb(248,238,184); color: black;"));
  // The list shown must match the values ConfereCODAUDESP accepts (1, 2, 3, 4, 9, 0); changing one
  // means changing the other.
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
  // Column 2 is CODAUDESP only because it is third in colunas; reordering the columns means moving
  // this index too.
  DBGrid1->setItemDelegateForColumn(2, new DelegadoTeclas(&RegrasUnidadeOrcamentaria::TeclaAceita, 9, DBGrid1));
  DBGrid1->setColumnWidth(0, 100);
  DBGrid1->setColumnWidth(1, 460);
  DBGrid1->GaranteTitulos();
  // A refused value never reaches DefineCODAUDESP.
  EditaConferindo(modelo, &RegrasUnidadeOrcamentaria::ConfereCODAUDESP,
                  [this](const std::string& v) { regras.DefineCODAUDESP(v); });
  raiz->addWidget(DBGrid1, 1);

  Rodape =
      AdicionaRodape(QString::fromUtf8("Preencha a Coluna \"Identificador\" com um dos nº: 1, 2, 3, 4, 9, 0"));

  AdicionaBotoesOkCancelar();
}

}  // namespace gerador
