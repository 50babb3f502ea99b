/*
 * Builds the window where each source of funds gets its three-digit court code: a help panel with
 * the code list, an editable grid over the rules' cdsfoncodigo dataset, a footer line and the
 * OK/Cancelar bar. The rules object reads and saves the rows, and the base relationship window
 * calls LeRegras on show and Grava on OK. The code column gets a key filter, and every edited cell
 * passes the rules' check before the rules write its value into the row.
 */
#include "config/fonte_recursos.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "ui/grade_dataset.h"
#include "data/dm.h"

namespace gerador {

namespace {

// Each pair is a two-digit specification code and its description, kept in list order; the entry
// "90" also marks where ListaCodigos starts the non-primary block.
const char* const kEspecificacoes[][2] = {
    {"00", "Recursos Ordinários"},
    {"01", "Receitas de Impostos e de Transferências de Impostos Vinculados à Educação"},
    {"02", "Receitas de Impostos e de Transferências de Impostos Vinculados à Saúde"},
    {"03", "Contribuição para o Regime Próprio de Previdência Social (RPPS): Patronal, dos Servidores, Compensação "
           "Financeira"},
    {"12", "Serviços de Saúde"},
    {"13", "Serviços Educacionais"},
    {"16", "Contribuição de Intervenção do Domínio Econômico (CIDE)"},
    {"17", "Contribuição para Custeio dos Serviços de Iluminação Pública (COSIP)"},
    {"18", "Transferências do FUNDEB para Aplicação na Remuneração dos Profissionais do Magistério em Efetivo "
           "Exercício na Educação Básica"},
    {"19", "Transferências do FUNDEB para Aplicação em Outras Despesas da Educação Básica"},
    {"22", "Transferências de Convênios Vinculados à Educação"},
    {"23", "Transferências de Convênios Vinculados à Saúde"},
    {"24", "Transferências de Convênios Não Relacionados à Educação, à Saúde nem à Assistência Social"},
    {"29", "Transferências de Recursos do Fundo Nacional de Assistência Social (FNAS)"},
    {"42", "Transferências de Convênios Vinculados à Assistência Social"},
    {"43", "Transferências de Recursos do FNDE Referentes ao Programa Dinheiro Direto na Escola (PDDE)"},
    {"44", "Transferências de Recursos do FNDE Referentes ao Programa Nacional de Alimentação Escolar (PNAE)"},
    {"45", "Transferências de Recursos do FNDE Referentes ao Programa Nacional de Apoio ao Transporte Escolar "
           "(PNATE)"},
    {"46", "Outras Transferências de Recursos do FNDE"},
    {"47", "Transferência do Salário-Educação"},
    {"48", "Transferências de Recursos do SUS para Atenção Básica"},
    {"49", "Transferências de Recursos do SUS para Atenção de Média e Alta Complexidade Ambulatorial e Hospitalar"},
    {"50", "Transferências de Recursos do SUS para Vigilância em Saúde"},
    {"51", "Transferências de Recursos do SUS para Assistência Farmacêutica"},
    {"52", "Transferências de Recursos do SUS para Gestão do SUS"},
    {"53", "Transferências de Recursos do SUS para Investimentos na Rede de Serviços de Saúde"},
    {"54", "Outras Transferências de Recursos do SUS"},
    {"55", "Transferências de Recursos do Fundo Estadual de Saúde"},
    {"56", "Transferências de Recursos do Fundo Estadual de Assistência Social (FEAS)"},
    {"57", "Multas de Trânsito"},
    {"58", "Contribuição para a Assistência à Saúde dos Servidores: Patronal, dos Servidores, dos Prestadores de "
           "Serviços Contratados"},
    {"90", "Operações de Crédito Internas"},
    {"91", "Operações de Crédito Externas"},
    {"92", "Alienação de Bens"},
    {"93", "Outras Receitas Não Primárias"},
};

// Builds the help text: the group digits, then every specification as "code - description", one
// per line. The memo's rule joins them, so group 1 with specification 00 gives the code 100.
QString ListaCodigos() {
  QString t = QString::fromUtf8("GRUPO\n1 - Recursos do Exercício Corrente\n2 - Recursos de Exercícios Anteriores\n\n"
                                "ESPECIFICAÇÃO DAS FONTES\nI - PRIMÁRIAS\n");
  for (const auto& e : kEspecificacoes) {
    // The heading goes in just before the entry "90", so codes 90 to 93 fall under the non-primary
    // heading and every earlier one under the primary heading.
    if (QString::fromLatin1(e[0]) == QStringLiteral("90")) t += QString::fromUtf8("II – NÃO PRIMÁRIAS\n");
    // Codes are plain digits, read as Latin-1; descriptions carry accented letters and are read as
    // UTF-8.
    t += QString::fromLatin1(e[0]) + QStringLiteral(" - ") + QString::fromUtf8(e[1]) + QLatin1Char('\n');
  }
  return t;
}

}  // namespace

// The rules take the shared connection, so DM must exist before this window is built. Widgets join
// the column in call order (help panel, grid, footer, buttons), under the title bar the base
// constructor already added.
Tfrm_fonterecursos::Tfrm_fonterecursos(QWidget* parent)
    : JanelaRelacionamento(parent, QStringLiteral("frm_fonterecursos"), QStringLiteral(" Relacionamento das Fontes de Recursos")),
      regras(DM->Conexao) {
  setWindowTitle(QStringLiteral("Fontes de Recursos"));
  auto* raiz = Raiz();

  PainelAjuda = new QWidget(this);
  PainelAjuda->setObjectName(QStringLiteral("PainelAjuda"));
  // The same code list shows as a tooltip over the whole panel, besides being in the memo's text.
  PainelAjuda->setToolTip(ListaCodigos());
  auto* lAjuda = new QVBoxLayout(PainelAjuda);
  auto* aviso = new QLabel(
      QString::fromUtf8("CLASSIFICAÇÃO POR FONTES E DESTINAÇÃO DE RECURSOS CONFORME ANEXO III DO TCE-MG"), PainelAjuda);
  aviso->setObjectName(QStringLiteral("LinhaVermelha"));
  aviso->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  lAjuda->addWidget(aviso);
  Memo = new QPlainTextEdit(PainelAjuda);
  Memo->setObjectName(QStringLiteral("Memo"));
  Memo->setReadOnly(true);
  // The memo is capped at 150 pixels so the grid below gets most of the height.
  Memo->setMaximumHeight(150);
  Memo->setStyleSheet(QStringLiteral("background: rgb(248,238,184); color: black;"));
  Memo->setToolTip(QString::fromUtf8(
      "Após a inclusão ou alteração das fontes de recursos não esquecer de verificar nas fichas das despesas e "
      "receitas se as mesmas estão corretas"));
  Memo->setPlainText(
      QString::fromUtf8("Cadastre as fontes de recursos com os códigos do TCE-MG (Anexo III do layout do SICOM).\n"
                        "Mais informações no portal do TCE-MG (www.tce.mg.gov.br), área do SICOM, e no seu fórum.\n"
                        "Preencher o código com 3 caracteres,\n"
                        "Grupo (1 digito) + Especificação da Fonte (2 digitos)\n\n") +
      ListaCodigos());
  lAjuda->addWidget(Memo);
  raiz->addWidget(PainelAjuda);

  std::vector<ColunaGrade> colunas = {
      {"FONCODIGOTCE", QStringLiteral("Cod. TCE-MG"), kAmarelo, Qt::AlignCenter, true},
      {"FONCODIGO", QString::fromUtf8("Código"), {}, Qt::AlignCenter},
      {"FONCODIGODESC",
       QString::fromUtf8("Especificação das Destinações de Recursos Primárias e Não Primárias")},
      {"TIPO", QStringLiteral("Tipo")},
  };
  // Model and grid both work on cdsfoncodigo, the dataset Editado returns, so the pending-change
  // check and the discard see exactly what the grid edits.
  auto* modelo = new ModeloDataset(regras.cdsfoncodigo, colunas);
  DBGrid1 = new GradeDataset(regras.cdsfoncodigo, modelo, this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  // Keys typed into the court-code column pass through TeclaAceita before they reach the cell.
  DBGrid1->setItemDelegateForColumn(0, new DelegadoTeclas(&RegrasFonteRecursos::TeclaAceita, 4, DBGrid1));
  // The description takes the width the three short columns leave: every title shows, and
  // no scroll bar runs sideways.
  DBGrid1->horizontalHeader()->setStretchLastSection(false);
  DBGrid1->horizontalHeader()->setSectionResizeMode(2, QHeaderView::Stretch);
  // Fixed widths for the code, internal code and type columns; column 2 takes whatever width is
  // left.
  DBGrid1->setColumnWidth(0, 100);
  DBGrid1->setColumnWidth(1, 80);
  DBGrid1->setColumnWidth(3, 60);
  DBGrid1->GaranteTitulos();
  // Any cell edited in this model goes through ConfereFONCODIGOTCE; its message, if any, is shown,
  // and unless refused the checked value is written by DefineFONCODIGOTCE.
  EditaConferindo(modelo, &RegrasFonteRecursos::ConfereFONCODIGOTCE,
                  [this](const std::string& v) { regras.DefineFONCODIGOTCE(v); });
  raiz->addWidget(DBGrid1, 1);

  // Added after the grid so the footer sits below it; AdicionaBotoesOkCancelar then puts the
  // button bar last.
  Rodape = AdicionaRodape(QStringLiteral("Preencha a Coluna \"Cod. TCE-MG\""));

  AdicionaBotoesOkCancelar();
}

}  // namespace gerador
