/*
 * Builds the window that classifies the extra-budget records by the court's layout. Four read-only
 * help memos sit above the grid, each in the colour of the grid columns it explains: yellow for
 * the entry type, salmon for the sub-type, turquoise for its breakdown and blue for the payroll
 * type. The grid over regras.cds_extras has eleven columns; key filters limit the code columns to
 * digits and a fixed length, and every finished cell edit is written and posted to the dataset at
 * once. OK and Cancel buttons close the layout.
 */
#include "config/extras.h"

#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QVBoxLayout>

#include "ui/grade_dataset.h"
#include "data/dm.h"

namespace gerador {

namespace {

// Backspace passes along with the digits, so a code can still be erased while other characters are
// refused.
bool Digito(char c) { return (c >= '0' && c <= '9') || c == '\b'; }

QPlainTextEdit* MemoAjuda(QWidget* pai, const char* nome, const QColor& cor, const QString& dica, const QString& texto) {
  auto* m = new QPlainTextEdit(pai);
  m->setObjectName(QString::fromLatin1(nome));
  m->setReadOnly(true);
  m->setMaximumHeight(150);
  // The background goes through a style sheet from the colour's name, with black text, so the memo
  // matches its columns.
  m->setStyleSheet(QStringLiteral("background: %1; color: black;").arg(cor.name()));
  m->setToolTip(dica);
  m->setPlainText(texto);
  return m;
}

}  // namespace

Tfrm_extras::Tfrm_extras(QWidget* parent)
    : JanelaRelacionamento(parent, QStringLiteral("frm_extras"), QString::fromUtf8(" Relacionamento das Extras Orçamentárias")),
      regras(DM->Conexao) {
  setWindowTitle(QString::fromUtf8("Extras Orçamentárias"));
  auto* raiz = Raiz();

  auto* ajuda = new QWidget(this);
  auto* lAjuda = new QVBoxLayout(ajuda);
  auto* aviso =
      new QLabel(QString::fromUtf8("Classificar as Fichas Extra-Orçamentárias conforme  layout  do TCE-MG"), ajuda);
  aviso->setObjectName(QStringLiteral("LinhaVermelha"));
  aviso->setStyleSheet(QStringLiteral("color: red; font-weight: bold;"));
  lAjuda->addWidget(aviso);
  auto* memos = new QHBoxLayout;
  memos->addWidget(MemoAjuda(
      ajuda, "MemoTipo", kAmarelo,
      QString::fromUtf8("Preencher na coluna Tipo Lanc. com dois números de acordo com essa lista."),
      QString::fromUtf8("Coluna Tipo Lanc.\n01 - Depósitos e Consignações\n02 - Débitos de Tesouraria\n"
                        "03 - Ativo Realizável\n04 - Transferências Financeiras\n99 - Outros.")));
  memos->addWidget(MemoAjuda(
      ajuda, "MemoSubTipo", kSalmaoClaro,
      QString::fromUtf8("Preencher na coluna Sub-tipo com três números de acordo com essa lista."),
      QString::fromUtf8(
          "Coluna Sub-Tipo\n"
          "Tipo 01: 0001 - INSS, 0002 - RPPS, 0003 - IRRF, 0004 - ISSQN; demais consignações a partir de 0005, "
          "um código para cada consignação.\n"
          "Tipo 02: 0001 - ARO.\n"
          "Tipo 03: devedores diversos, um código para cada devedor.\n"
          "Tipo 04: 0001 - Duodécimo Câmara Municipal, 0002 - Devolução de Numerário para a prefeitura, "
          "0003 - Aporte para cobertura de insuficiência financeira do RPPS, 0004 - Aporte para formação de "
          "reserva financeira do RPPS, 0005 - Outros aportes financeiros ao RPPS, 0006 - Aporte para cobertura "
          "de déficit financeiro do RPPS, 0007 - Aporte para cobertura ou amortização de déficit atuarial do "
          "RPPS, 0008 - Outros aportes previdenciários ao RPPS; demais transferências a partir de 0011.\n"
          "Tipo 99: um código para cada lançamento.")));
  memos->addWidget(MemoAjuda(
      ajuda, "MemoDesdobro", kTurquesa,
      QString::fromUtf8("Preencher na coluna Desdobro Sub-tipo com três números de acordo com essa lista."),
      QString::fromUtf8("Coluna Desdobro Sub-tipo\nSomente para o Tipo 01 com os Sub-tipos 0001 a 0004 e para o "
                        "Tipo 04 com os Sub-tipos 0001 e 0002.\nNas demais combinações a coluna deve ficar em "
                        "branco.")));
  memos->addWidget(MemoAjuda(
      ajuda, "MemoFolha", kAzul,
      QString::fromUtf8("Tipo Extra-Orçamentaria Antecipado na Folha de Pagamento\n\nLayout 1.7.1 pg 156"),
      QString::fromUtf8("Coluna Tipo EX (Folha Pgto)\n01 - Salário-família\n02 - Salário-maternidade\n"
                        "03 - PIS / PASEP\nDemais valores antecipados: outro código de dois números, "
                        "detalhado na descrição.")));
  lAjuda->addLayout(memos);
  raiz->addWidget(ajuda);

  // Codes align right, except the payroll type, which aligns left like the descriptions.
  const auto dir = Qt::AlignRight | Qt::AlignVCenter;
  std::vector<ColunaGrade> colunas = {
      {"EMPRESA", QStringLiteral("Entidade"), {}, Qt::AlignCenter},
      {"FICHA", QStringLiteral("Ficha")},
      {"TIPO", QStringLiteral("Tipo")},
      {"DESCRICAO", QString::fromUtf8("Descrição")},
      {"TIPO_TCE", QStringLiteral("Tipo Lanc."), kAmarelo, dir, true},
      {"SUBTIPO_TCE", QStringLiteral("Sub-Tipo"), kSalmaoClaro, dir, true},
      {"DESC_SUBTIPO_TCE", QString::fromUtf8("Descrição do Sub-Tipo"), kSalmaoClaro, Qt::AlignLeft | Qt::AlignVCenter,
       true},
      {"SUBTIPO2_TCE", QStringLiteral("Desdobro Sub-Tipo"), kTurquesa, dir, true},
      {"DESC_SUBTIPO2_TCE", QString::fromUtf8("Descrição do Desdobro do Sub-Tipo"), kTurquesa,
       Qt::AlignLeft | Qt::AlignVCenter, true},
      {"SUBTIPO3_TCE", QStringLiteral("Tipo EX (Folha pgto)"), kAzul, Qt::AlignLeft | Qt::AlignVCenter, true},
      {"DESC_SUBTIPO3_TCE", QString::fromUtf8("Descrição do Tipo Ex (Folha Pgto)"), kAzul,
       Qt::AlignLeft | Qt::AlignVCenter, true},
  };
  auto* modelo = new ModeloDataset(regras.cds_extras, colunas);
  DBGrid1 = new GradeDataset(regras.cds_extras, modelo, this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  // The codes go through masks of digit positions; the descriptions take any text.
  const int mascaras[][2] = {{4, 2}, {5, 4}, {7, 4}, {9, 2}};
  for (const auto& m : mascaras) DBGrid1->setItemDelegateForColumn(m[0], new DelegadoTeclas(Digito, m[1], DBGrid1));
  // The three description columns take any character, up to 80.
  for (int c : {6, 8, 10}) DBGrid1->setItemDelegateForColumn(c, new DelegadoTeclas({}, 80, DBGrid1));
  // Each finished cell edit is posted at once; the column index gives the field through the
  // model's column list.
  modelo->aoEditar = [this, modelo](int coluna, const std::string& texto) {
    Dataset& ds = regras.cds_extras;
    ds.Edit();
    auto campo = ds.FieldByName(modelo->Colunas()[coluna].campo);
    // An emptied cell clears the field instead of storing an empty string.
    if (texto.empty())
      campo.Clear();
    else
      campo.SetAsString(texto);
    ds.Post();
  };
  // Eleven columns do not fit the window's width: each keeps the width of its title at least,
  // and the grid scrolls sideways.
  DBGrid1->horizontalHeader()->setStretchLastSection(false);
  // The widths add up to 1340 pixels; the loop's 11 matches both this array and the column list.
  const int larguras[] = {60, 60, 70, 240, 70, 70, 180, 110, 180, 120, 180};
  for (int c = 0; c < 11; ++c) DBGrid1->setColumnWidth(c, larguras[c]);
  DBGrid1->GaranteTitulos();
  raiz->addWidget(DBGrid1, 1);

  AdicionaBotoesOkCancelar();
}

}  // namespace gerador
