/*
 * Builds the entity window: a read-only grid of the entities above a tab widget whose tabs come
 * from item tables, one tab for the entity and one for each of the six entries of kOficiais. Each
 * item becomes a data-bound control, kept in controles_ by column name with its tab index. A row
 * change in the grid moves the CdsEntidade record and reloads every control. Alterar starts
 * editing and marks its starting point; Confirmar tests the CPF fields before GravaEntidade;
 * Cancelar or Esc asks before dropping changes. One event filter handles Enter and arrow
 * navigation, the CPF test on focus loss and the keys of the inhabitants field.
 */
#include "config/entidade.h"

#include <algorithm>
#include <charconv>

#include <QApplication>
#include <QCloseEvent>
#include <QFocusEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QMdiSubWindow>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QTabWidget>
#include <QTableView>
#include <QVBoxLayout>

#include "ui/mensagens.h"
#include "ui/entidade_controles.h"
#include "ui/grade_dataset.h"
#include "config/janela_configuracao.h"
#include "config/regras/entidade.h"
#include "data/dm.h"
#include "data/texto.h"

namespace gerador {

namespace {

QString U(const char* s) { return QString::fromUtf8(s); }

// Picks the control criaAba builds: Data gives a DBDateEdit, UfCrc a DBComboBox, every other form
// a DBEdit whose mask depends on the form (Texto gets none).
enum class Forma { Texto, Digitos, Cpf, Cep, Fone, Data, Uf, UfCrc };

// One field of a tab; tamanho and somenteLeitura reach only DBEdit controls, so the 0 length of
// the date items is never used.
struct Item {
  const char* titulo;
  std::string campo;
  Forma forma;
  int tamanho;
  bool somenteLeitura = false;
};

// The officials' tabs: caption, column suffix, term columns and what each tab holds.
struct Oficial {
  const char* aba;
  // Appended to the column prefixes, as "NOME_" + "GESTOR" gives NOME_GESTOR; the term columns are
  // given whole in inicio and fim.
  const char* sufixo;
  const char* inicio;
  const char* fim;
  enum Tipo { Gestor, Autoridade, Contador, Tesoureiro, Ordenador, Financas } tipo;
};

// Each tab shows a short caption, so that the seven fit the window at 1024x768; its tooltip
// gives the whole name.
const Oficial kOficiais[] = {
    {"Gestor do Orgão", "GESTOR", "INIMANDATO_GESTOR", "FIMMANDATO_GESTOR", Oficial::Gestor},
    {"Dados Autoridade", "AUTORID", "INIMANDATO_AUTORIDADE", "FIMMANDATO_AUTORIDADE", Oficial::Autoridade},
    {"Dados Contador", "CONT", "INIMANDATO_CONTADOR", "FIMMANDATO_CONTADOR", Oficial::Contador},
    {"Dados Tesoureiro", "TESOU", "INIMANDATO_TESOUREIRO", "FIMMANDATO_TESOUREIRO", Oficial::Tesoureiro},
    {"Autorizador de Despesa", "ORDENA", "INIMANDATO_ORDENADOR", "FIMMANDATO_ORDENADOR", Oficial::Ordenador},
    {"Secretário de Finanças", "FINAN", "INIMANDATO_FINANCAS", "FIMMANDATO_FINANCAS", Oficial::Financas},
};

const char* AbaCurta(Oficial::Tipo t) {
  switch (t) {
    case Oficial::Gestor: return "Gestor";
    case Oficial::Autoridade: return "Autoridade";
    case Oficial::Contador: return "Contador";
    case Oficial::Tesoureiro: return "Tesoureiro";
    case Oficial::Ordenador: return "Autorizador";
    case Oficial::Financas: return "Sec. Finanças";
  }
  // Reached only for a value outside the enum.
  return "";
}

// The fields of an official's tab in focus order.
std::vector<Item> ItensOficial(const Oficial& o) {
  const std::string s = o.sufixo;
  // Only the head of the organ and the authority have city and UF; for them Bairro is the seventh
  // field, for the others Telefone is.
  const bool cidadeUf = o.tipo == Oficial::Gestor || o.tipo == Oficial::Autoridade;
  std::vector<Item> v = {
      {"Nome", "NOME_" + s, Forma::Texto, 40},
      {"CPF", "CPF_" + s, Forma::Cpf, 14},
      {"RG", "RG_" + s, Forma::Texto, 15},
      {"Emissor", "RG_EMISSOR_" + s, Forma::Texto, 10},
      {"Endereço", "END_" + s, Forma::Texto, 80},
      {"CEP", "CEP_" + s, Forma::Cep, 9},
  };
  // The head of the organ's telephone takes 20 characters, every other official's 13.
  const Item fone{"Telefone", "FONE_" + s, Forma::Fone, o.tipo == Oficial::Gestor ? 20 : 13};
  const Item bairro{"Bairro", "BAIRRO_" + s, Forma::Texto, 20};
  const Item email{"E-Mail", "EMAIL_" + s, Forma::Texto, 50};
  const Item cargo{"Cargo", "CARGO_" + s, Forma::Texto, 45};
  const Item filiacao{"Filiação", "FILIACAO_" + s, Forma::Texto, 255};
  // Seventh item, n = 6, so it goes to row 3, left pair of columns (6 / 2 = 3, (6 % 2) * 2 = 0).
  v.push_back(cidadeUf ? bairro : fone);
  v.push_back({"Vigência De", o.inicio, Forma::Data, 0});
  v.push_back({"Vigência Até", o.fim, Forma::Data, 0});
  // Head of the organ: 13 fields, ending with city, UF, telephone and e-mail; the authority adds
  // cargo and filiação for 15.
  if (cidadeUf) {
    v.push_back({"Cidade", "CIDADE_" + s, Forma::Texto, 40});
    v.push_back({"UF", "UF_" + s, Forma::Uf, 2});
    v.push_back(fone);
    v.push_back(email);
    if (o.tipo == Oficial::Autoridade) {
      v.push_back(cargo);
      v.push_back(filiacao);
    }
    return v;
  }
  // Accountant, treasurer, authoriser and finance secretary continue with filiação, bairro and
  // e-mail after the term dates.
  v.push_back(filiacao);
  v.push_back(bairro);
  v.push_back(email);
  if (o.tipo == Oficial::Contador) {
    // The CRC columns carry no suffix pattern and are named whole; its UF is the only UfCrc field,
    // so the only combo box.
    v.push_back({"CRC", "CRC_CONT", Forma::Texto, 20});
    v.push_back({"UF CRC", "CRC_CONT_UF", Forma::UfCrc, 2});
    return v;
  }
  v.push_back(cargo);
  // Only the authoriser gets a registration number; treasurer and finance secretary end with
  // cargo, 13 fields each.
  if (o.tipo == Oficial::Ordenador) v.push_back({"Matricula", "MATR_ORDENA", Forma::Texto, 10});
  return v;
}

std::vector<Item> ItensEntidade() {
  // Code, name and CNPJ are shown read-only; the other eight fields can be edited in edit mode.
  return {
      {"Cód.", "EMPRESA", Forma::Digitos, 9, true},
      {"Nome da Entidade", "NOME", Forma::Texto, 80, true},
      {"CNPJ", "CGC", Forma::Texto, 18, true},
      {"Código do Órgäo informado\nno Portal SICOM", "CODAUDESP", Forma::Digitos, 9},
      {"Endereço", "ENDERECO", Forma::Texto, 60},
      {"Bairro", "BAIRRO", Forma::Texto, 60},
      {"Nº de Habitantes", "HABITANTES", Forma::Digitos, 9},
      {"CEP", "CEP", Forma::Cep, 9},
      {"Telefone", "FONE", Forma::Fone, 15},
      {"FAX", "FAX", Forma::Fone, 15},
      {"E-Mail", "EMAIL_EMPRESA", Forma::Texto, 50},
  };
}

// The 27 codes offered by the CRC UF combo; the officials' UF fields are free text forced to
// capitals.
const QStringList kUfs = {"AC", "AL", "AP", "AM", "BA", "CE", "DF", "ES", "GO", "MA", "MT", "MS", "MG", "PA",
                          "PB", "PR", "PE", "PI", "RJ", "RN", "RS", "RO", "RR", "SC", "SP", "SE", "TO"};

// The five CPF fields that are tested, by the names their exit handlers carry.
const std::map<std::string, const char*> kNomesCpf = {{"CPF_AUTORID", "DBEdit13"},
                                                      {"CPF_CONT", "DBEdit22"},
                                                      {"CPF_TESOU", "DBEdit31"},
                                                      {"CPF_ORDENA", "DBEdit41"},
                                                      {"CPF_FINAN", "DBEdit51"}};

}  // namespace

TFrmEntidade::TFrmEntidade(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FrmEntidade"));
  setWindowTitle(U("Configurações da Entidade"));
  // Without DM the controls are built over null datasets; the handlers below test DM before
  // touching its datasets.
  Dataset* ent = DM ? &DM->CdsEntidade : nullptr;
  Dataset* cli = DM ? &DM->CdsCliente : nullptr;

  auto* raiz = new QVBoxLayout(this);
  auto* titulo = new QLabel(U("Configurações da Entidade"), this);
  QFont f = titulo->font();
  // The heading is 4 points larger than the default font and bold.
  f.setPointSize(f.pointSize() + 4);
  f.setBold(true);
  titulo->setFont(f);
  raiz->addWidget(titulo);

  DBGrid1 = new QTableView(this);
  DBGrid1->setObjectName(QStringLiteral("DBGrid1"));
  DefineTag(DBGrid1, 99);
  // A snapshot: the entities stay listed while the current one is edited.
  modelo_ = new ModeloDataset(ent, {{"EMPRESA", QStringLiteral("Entidade")}, {"NOME", QStringLiteral("Nome da Entidade")}},
                              this, ModoGrade::Instantaneo);
  // Odd record numbers (the first row is record 1) on light green, even ones on white.
  modelo_->fundoLinha = [](int linha) { return (linha + 1) % 2 == 1 ? kVerdeClaro : QColor(Qt::white); };
  // Black text on every row, whatever the row's background.
  modelo_->corTexto = [](int) { return QColor(Qt::black); };
  DBGrid1->setModel(modelo_);
  DBGrid1->setSelectionBehavior(QAbstractItemView::SelectRows);
  DBGrid1->setSelectionMode(QAbstractItemView::SingleSelection);
  DBGrid1->setEditTriggers(QAbstractItemView::NoEditTriggers);
  DBGrid1->verticalHeader()->hide();
  DBGrid1->horizontalHeader()->setStretchLastSection(true);
  DBGrid1->setColumnWidth(0, 70);
  // A fixed 150-pixel grid leaves the rest of the height to the tabs, which are added with stretch
  // 1.
  DBGrid1->setFixedHeight(150);
  DBGrid1->setWordWrap(false);
  DBGrid1->verticalHeader()->setDefaultSectionSize(22);
  {
    // The selected or focused cell.
    QPalette p = DBGrid1->palette();
    p.setColor(QPalette::Highlight, QColor(247, 222, 156));
    p.setColor(QPalette::HighlightedText, Qt::black);
    DBGrid1->setPalette(p);
  }
  // A new current row moves the dataset record through GradeMudou, unless posicionando_ is set.
  connect(DBGrid1->selectionModel(), &QItemSelectionModel::currentRowChanged, this, &TFrmEntidade::GradeMudou);
  raiz->addWidget(DBGrid1);

  Page = new QTabWidget(this);
  Page->setObjectName(QStringLiteral("Page"));
  Page->setUsesScrollButtons(false);
  Page->setElideMode(Qt::ElideNone);
  Page->setStyleSheet(QStringLiteral("QTabBar::tab { padding: 4px 7px; }"));
  raiz->addWidget(Page, 1);

  // Builds one tab: two fields a row, created in focus order.
  auto criaAba = [&](const QString& nomeAba, const QString& dica, const std::vector<Item>& itens,
                     bool teclasNasDatas) {
    auto* pagina = new QWidget;
    // addTab makes the tab widget the page's owner; the returned index is what controles_ keeps as
    // the field's tab.
    const int aba = Page->addTab(pagina, nomeAba);
    Page->setTabToolTip(aba, dica);
    auto* grade = new QGridLayout(pagina);
    // Columns 1 and 3 hold the controls and take the extra width; columns 0 and 2 hold the labels.
    grade->setColumnStretch(1, 1);
    grade->setColumnStretch(3, 1);
    int n = 0;
    for (const Item& it : itens) {
      QWidget* w = nullptr;
      ControleDados* c = nullptr;
      // Only the inhabitants field is bound to the client dataset (cadcli); every other field to
      // the entity dataset.
      Dataset* ds = it.campo == "HABITANTES" ? cli : ent;
      bool teclas = true;
      if (it.forma == Forma::Data) {
        auto* d = new DBDateEdit(ds, it.campo, pagina);
        // The lambda gives 0 when the client dataset is missing, closed or empty, when MEXER is
        // absent, or when its trimmed text does not start with digits, since from_chars leaves n
        // at 0; a MEXER of " 7 " trims to "7" and gives 7, and "12ab" gives 12.
        d->DefineAnoTrabalho([cli] {
          // The calendar of an empty date opens at the working year of the installation.
          if (!cli || !cli->Active() || cli->IsEmpty()) return 0;
          auto ano = cli->FindField("MEXER");
          int n = 0;
          const std::string t = ano ? Trim(ano->AsString()) : std::string();
          std::from_chars(t.data(), t.data() + t.size(), n);
          return n;
        });
        w = d;
        c = d;
        // Dates join Enter and arrow navigation only when the tab asks for it; the authoriser's
        // tab passes false.
        teclas = teclasNasDatas;
      } else if (it.forma == Forma::UfCrc) {
        auto* cb = new DBComboBox(ds, it.campo, kUfs, pagina);
        w = cb;
        c = cb;
        // The combo is moved on by Enter only: its arrow keys are not caught, so they stay with
        // the combo.
        soEnter_.push_back(cb);
        teclas = false;
        cb->installEventFilter(this);
      } else {
        auto* e = new DBEdit(ds, it.campo, it.tamanho, pagina);
        w = e;
        c = e;
        e->setReadOnly(it.somenteLeitura);
        switch (it.forma) {
          case Forma::Digitos: e->DefineSoDigitos(); break;
          case Forma::Cpf: e->DefineMascara(QStringLiteral("000.000.000-00"), true); break;
          case Forma::Cep: e->DefineMascara(QStringLiteral("00000-000"), false); break;
          case Forma::Fone: e->DefineMascara(QStringLiteral("(00)9999-9999"), true); break;
          case Forma::Uf: e->DefineMaiusculas(true); break;
          default: break;
        }
        // Only CPF columns listed in kNomesCpf are named, kept in cpfs_ and filtered for the test;
        // CPF_GESTOR gets the default name and is never tested.
        if (it.forma == Forma::Cpf) {
          auto nome = kNomesCpf.find(it.campo);
          if (nome != kNomesCpf.end()) {
            e->setObjectName(QString::fromLatin1(nome->second));
            cpfs_.push_back(e);
            e->installEventFilter(this);
          }
        }
        // Besides navigation, the filter on this field drives the key test of the inhabitants
        // count.
        if (it.campo == "HABITANTES") {
          DBEdit_hab = e;
          e->setObjectName(QStringLiteral("DBEdit_hab"));
          e->installEventFilter(this);
        }
      }
      // Controls without a name get DB_ plus the column, as DB_NOME_GESTOR; the CPF and
      // inhabitants fields keep theirs.
      if (w->objectName().isEmpty()) w->setObjectName(QString::fromStdString("DB_" + it.campo));
      if (teclas) {
        navegacao_.push_back(w);
        w->installEventFilter(this);
      }
      // Keyed by column: a repeated column would replace the earlier entry, and Controle and AbaDe
      // would then find only the last one.
      controles_[it.campo] = Ligado{c, w, aba};
      auto* rotulo = new QLabel(U(it.titulo), pagina);
      rotulo->setBuddy(w);
      // Two fields a row: n = 0 goes to row 0, columns 0 and 1; n = 1 to row 0, columns 2 and 3; n
      // = 2 to row 1, columns 0 and 1.
      const int linha = n / 2, coluna = (n % 2) * 2;
      grade->addWidget(rotulo, linha, coluna);
      grade->addWidget(w, linha, coluna + 1);
      ++n;
    }
    // A stretching row below the last field keeps the fields at the top; with the entity tab's 11
    // fields the last row is 5 and row 6 stretches.
    grade->setRowStretch(n / 2 + 1, 1);
  };

  // The entity tab is index 0 and the officials follow in kOficiais order; FormShow,
  // BtnAlterarClick and CpfExit rely on these indexes.
  criaAba(U("Entidade"), U("Dados Entidade"), ItensEntidade(), true);
  for (const Oficial& o : kOficiais)  // the authoriser's dates have no keys
    criaAba(U(AbaCurta(o.tipo)), U(o.aba), ItensOficial(o), o.tipo != Oficial::Ordenador);

  // Focus order: tab by tab, field by field, as created.
  QWidget* anterior = nullptr;
  // Only direct children that are data controls enter the chain, so labels are skipped; the last
  // field of one tab leads to the first of the next.
  for (int aba = 0; aba < Page->count(); ++aba) {
    for (QWidget* w : Page->widget(aba)->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
      if (dynamic_cast<ControleDados*>(w)) {
        if (anterior) QWidget::setTabOrder(anterior, w);
        anterior = w;
      }
  }

  auto* botoes = new QHBoxLayout;
  botoes->addStretch();
  BtnAlterar = new QPushButton(QStringLiteral("&Alterar"), this);
  BtnAlterar->setObjectName(QStringLiteral("BtnAlterar"));
  BtnConfirma = new QPushButton(QStringLiteral("&Confirmar"), this);
  BtnConfirma->setObjectName(QStringLiteral("BtnConfirma"));
  BtnFechar = new QPushButton(QStringLiteral("Cancela&r"), this);
  BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
  for (QPushButton* b : {BtnAlterar, BtnConfirma, BtnFechar}) {
    DefineTag(b, 0);
    // Every button is at least 100 by 30 pixels.
    b->setMinimumSize(100, 30);
    botoes->addWidget(b);
  }
  raiz->addLayout(botoes);

  connect(BtnAlterar, &QPushButton::clicked, this, &TFrmEntidade::BtnAlterarClick);
  connect(BtnConfirma, &QPushButton::clicked, this, &TFrmEntidade::BtnConfirmaClick);
  connect(BtnFechar, &QPushButton::clicked, this, &TFrmEntidade::BtnFecharClick);
  // Only widgets inside the tabs are recorded, so buttons and dialogs never replace the last
  // field.
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* agora) {
    if (agora && Page->isAncestorOf(agora)) ultimoCampo_ = agora;
  });
  // Esc while editing is Cancelar (it asks before dropping typed work); read mode ignores it.
  auto* esc = new QShortcut(QKeySequence(Qt::Key_Escape), this);
  esc->setObjectName(QStringLiteral("AtalhoEsc"));
  // The shortcut fires while the focus is anywhere inside this window.
  esc->setContext(Qt::WidgetWithChildrenShortcut);
  connect(esc, &QShortcut::activated, this, [this] {
    // Throughout this window a disabled Alterar is read as edit mode.
    if (!BtnAlterar->isEnabled()) BtnFecharClick();
  });
}

// Unsaved changes in the shared datasets go with the window.
TFrmEntidade::~TFrmEntidade() { Descarta(); }

QWidget* TFrmEntidade::Controle(const std::string& campo) const {
  auto i = controles_.find(campo);
  return i == controles_.end() ? nullptr : i->second.widget;
}

// The names come out in alphabetical order, since controles_ is a std::map.
std::vector<std::string> TFrmEntidade::Colunas() const {
  std::vector<std::string> v;
  for (const auto& [campo, l] : controles_) v.push_back(campo);
  return v;
}

int TFrmEntidade::AbaDe(const std::string& campo) const {
  auto i = controles_.find(campo);
  return i == controles_.end() ? -1 : i->second.aba;
}

void TFrmEntidade::showEvent(QShowEvent* e) {
  QWidget::showEvent(e);
  // FormShow runs on the first show only; later shows keep the mode and record as they were.
  if (!mostrado_) {
    mostrado_ = true;
    FormShow();
  }
}

void TFrmEntidade::FormShow() {
  // An error while opening the entities is shown, and the window still reloads the grid and the
  // controls over whatever the datasets hold.
  Bloqueia_Campos(this);
  try {
    if (DM) AbreEntidades(*DM);
  } catch (const std::exception& e) {
    MostraMensagem(this, e.what(), "Erro", Icone::Erro);
  }
  // posicionando_ keeps the reload and the selection of row 0 from reaching GradeMudou, which
  // would move the record again.
  posicionando_ = true;
  modelo_->Recarrega();
  if (modelo_->rowCount() > 0) DBGrid1->setCurrentIndex(modelo_->index(0, 0));
  posicionando_ = false;
  CarregaControles();
  Page->setCurrentIndex(0);
  BtnFechar->setEnabled(true);
  BtnConfirma->setEnabled(false);
}

void TFrmEntidade::CarregaControles() {
  for (auto& [campo, l] : controles_) l.controle->Carrega();
}

void TFrmEntidade::GradeMudou() {
  // Only in read mode: while the entity dataset is not in Browse, picking another row moves
  // neither the record nor the controls.
  if (posicionando_ || !DM) return;
  const QModelIndex i = DBGrid1->currentIndex();
  Dataset& ent = DM->CdsEntidade;
  if (!i.isValid() || !ent.Active() || ent.State() != EstadoDataset::Browse) return;
  // Grid rows count from 0 and records from 1: row 0 is record 1.
  ent.SetRecNo(i.row() + 1);
  CarregaControles();
}

bool TFrmEntidade::AlteracoesPendentes() const {
  // Changes count only in edit mode, measured from the mark BtnAlterarClick took in inicio_.
  return DM && !BtnAlterar->isEnabled() && EntidadeAlterada(*DM, inicio_);
}

void TFrmEntidade::DescartaAlteracoes() {
  if (!BtnAlterar->isEnabled()) CancelaEdicao();
}

void TFrmEntidade::BtnAlterarClick() {
  Desbloqueia_Campos(this);
  BtnFechar->setText(QStringLiteral("Cancela&r"));
  BtnFechar->setEnabled(true);
  try {
    if (DM) {
      AlteraEntidade(*DM);
      // The mark is taken after AlteraEntidade, so AlteracoesPendentes compares against the state
      // editing started from.
      inicio_ = MarcaInicioEdicao(*DM);
    }
  } catch (const std::exception& e) {
    MostraMensagem(this, e.what(), "Erro", Icone::Erro);
  }
  CarregaControles();
  Page->setCurrentIndex(0);
  // The focus goes to the CNPJ control of the entity tab, which is index 0.
  if (QWidget* cnpj = Controle("CGC")) cnpj->setFocus();
  BtnConfirma->setEnabled(true);
}

void TFrmEntidade::BtnConfirmaClick() {
  if (!DM) return;
  // Every tested CPF field, whichever has the focus: the first invalid number stops the save
  // with its message and the focus on it.
  for (DBEdit* cpf : cpfs_)
    if (!CpfExit(cpf)) return;
  ResultadoGravacao r;
  {
    // The wait lasts only for this block, so it ends before any message below is shown.
    EsperaResponsiva espera;
    r = GravaEntidade(*DM);
  }
  if (!r.confirmada) {
    // Nothing was written; the changes stay pending and editing goes on.
    if (r.emUso) {
      MostraMensagem(this, kRegistroEmUso, "Atenção", Icone::Aviso);
      return;
    }
    if (!r.erro.empty()) MostraMensagem(this, r.erro, "Erro", Icone::Erro);
    const std::string motivo = MotivoRecusaEntidade(r);
    // The reason, when MotivoRecusaEntidade gives one, follows the generic message after a
    // carriage return.
    MostraMensagem(this, motivo.empty() ? "Erro ao Gravar o Registro!" : "Erro ao Gravar o Registro!\r" + motivo, "Erro",
                   Icone::Erro);
    return;
  }
  // After a save the window returns to read mode with the saved values and the button reading
  // Fechar.
  Bloqueia_Campos(this);
  CarregaControles();
  BtnFechar->setText(QStringLiteral("&Fechar"));
  BtnFechar->setEnabled(true);
  BtnConfirma->setEnabled(false);
  MostraMensagem(this, "Salvo com sucesso!", "", Icone::Informacao);
}

void TFrmEntidade::BtnFecharClick() {
  // In read mode there is nothing to lose, so the window closes without asking.
  if (BtnAlterar->isEnabled()) {
    Fecha();
    return;
  }
  // Typed work goes only once the user chose to discard it; kept, the typing goes on where it was.
  QPointer<QWidget> campo = ultimoCampo_;
  if (!PodeDescartar(this)) {
    if (campo && campo->isEnabled()) {
      // Shows the tab that holds the field before giving it the focus back.
      for (int aba = 0; aba < Page->count(); ++aba)
        if (Page->widget(aba)->isAncestorOf(campo)) Page->setCurrentIndex(aba);
      campo->setFocus(Qt::OtherFocusReason);
    }
    return;
  }
  // Edit mode is checked again before the editing is cancelled.
  if (!BtnAlterar->isEnabled()) CancelaEdicao();
}

void TFrmEntidade::CancelaEdicao() {
  Bloqueia_Campos(this);
  BtnFechar->setText(QStringLiteral("&Fechar"));
  BtnFechar->setEnabled(true);
  // Every change not saved, a refused one included, goes; the rows are read again, so what
  // another user saved meanwhile shows and a new edit can be saved over it.
  if (DM) {
    try {
      DescartaERecarregaEntidade(*DM);
    } catch (const std::exception& e) {
      // When reading again fails, the edits still leave the datasets in memory before the error
      // shows.
      Descarta();
      MostraMensagem(this, e.what(), "Erro", Icone::Erro);
    }
    posicionando_ = true;
    modelo_->Recarrega();
    if (DM->CdsEntidade.Active() && !DM->CdsEntidade.IsEmpty())
      DBGrid1->setCurrentIndex(modelo_->index(DM->CdsEntidade.RecNo() - 1, 0));
    posicionando_ = false;
  }
  CarregaControles();
  BtnConfirma->setEnabled(false);
}

void TFrmEntidade::Fecha() {
  // Inside a child-window frame, the frame is closed so it does not stay empty.
  if (auto* sub = qobject_cast<QMdiSubWindow*>(parentWidget()))
    sub->close();
  else
    close();
}

void TFrmEntidade::Descarta() {
  if (!DM) return;
  try {
    // Errors here are swallowed: this also runs from the destructor and from closeEvent.
    DescartaEntidade(*DM);
  } catch (const std::exception&) {
    // Discarding touches only the datasets in memory and a transaction already lost.
  }
}

void TFrmEntidade::closeEvent(QCloseEvent* e) {
  // The datasets are shared with the generators: what was not saved is not left in them.
  Descarta();
  QWidget::closeEvent(e);
}

bool TFrmEntidade::CpfExit(DBEdit* e) {
  const Valor v = e->ValorDigitado();
  // A null value reaches the test as empty text; otherwise the displayed, masked text is tested.
  const std::string texto = v.Nulo() ? std::string() : e->displayText().toStdString();
  // The test is chosen by the column; an empty message means the number is accepted.
  const std::string msg = VerificaCpf(e->Campo(), texto);
  if (msg.empty()) return true;
  // Sending the focus back makes the field that had it lose it: that exit is not a user's,
  // and testing it would send the focus back and forth between two invalid numbers.
  verificandoCpf_ = true;
  MostraMensagem(this, msg, "Atenção", Icone::Aviso);
  const int aba = AbaDe(e->Campo());
  if (aba >= 0) Page->setCurrentIndex(aba);
  e->setFocus();
  verificandoCpf_ = false;
  return false;
}

bool TFrmEntidade::eventFilter(QObject* obj, QEvent* e) {
  auto* w = qobject_cast<QWidget*>(obj);
  if (e->type() == QEvent::FocusOut) {
    auto* cpf = qobject_cast<DBEdit*>(obj);
    const auto razao = static_cast<QFocusEvent*>(e)->reason();
    // The test runs when the field is left for another field of this window (Confirmar
    // included); never on the way to Cancelar or Fechar, nor out of the window, which must
    // always work whatever the field holds.
    QWidget* destino = QApplication::focusWidget();
    // The test is skipped only when there is a destination, it is not the CPF field itself, and it
    // is Fechar or outside this window; with no focus widget at all the test still runs.
    const bool saiSemTestar = destino && destino != cpf && (destino == BtnFechar || !isAncestorOf(destino));
    // Tested only for a listed CPF field that is enabled, when the focus is not lost to window
    // activation or a popup, and not while CpfExit is itself moving the focus.
    if (cpf && std::find(cpfs_.begin(), cpfs_.end(), cpf) != cpfs_.end() && razao != Qt::ActiveWindowFocusReason &&
        razao != Qt::PopupFocusReason && cpf->isEnabled() && !verificandoCpf_ && !saiSemTestar)
      CpfExit(cpf);
  } else if (e->type() == QEvent::KeyPress && w) {
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    const bool naveg = std::find(navegacao_.begin(), navegacao_.end(), w) != navegacao_.end();
    const bool soEnter = std::find(soEnter_.begin(), soEnter_.end(), w) != soEnter_.end();
    // Enter moves on both in navigation fields and in the combo, and is consumed so the control
    // does not act on it.
    if ((naveg || soEnter) && enter) {
      focusNextPrevChild(true);
      return true;
    }
    // Arrows move only without modifiers, and only in navigation fields; Shift or Ctrl with an
    // arrow goes to the control.
    if (naveg && k->key() == Qt::Key_Down && k->modifiers() == Qt::NoModifier) {
      focusNextPrevChild(true);
      return true;
    }
    if (naveg && k->key() == Qt::Key_Up && k->modifiers() == Qt::NoModifier) {
      focusNextPrevChild(false);
      return true;
    }
    if (w == DBEdit_hab && !k->text().isEmpty()) {
      // DBEdit_habKeyPress: typed characters only digits; editing keys and shortcuts go on.
      const char32_t c = k->text().at(0).unicode();
      // The first character and whether Ctrl or Alt is held go to TeclaRecusadaHabitantes; a
      // refused key is consumed and never reaches the field.
      if (TeclaRecusadaHabitantes(c, k->modifiers() & (Qt::ControlModifier | Qt::AltModifier))) return true;
    }
  }
  // Every other event goes on to the watched control unchanged.
  return QWidget::eventFilter(obj, e);
}

}  // namespace gerador
