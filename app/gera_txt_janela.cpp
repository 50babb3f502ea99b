/*
 * A window that collects a municipality, an entity, a document type, an LRF option, a month and an
 * output folder, hands them to the generation engine held in motor_, and shows what the engine
 * reports while it runs. The engine runs synchronously inside BtnOkClick and calls back into the
 * window: ArquivoAberto adds a row, ProgressoArquivo and ProgressoGeral move the bars,
 * ArquivoFechado stamps the row's result, and Executando brackets the run. ProcessaEventos keeps
 * the window painted and clickable during the run, so most button handlers check executando_
 * before acting. Row ids map to tree items and bars through linhas_ and barras_. linhaAtual_ is
 * the open row; ocupada_ and antesDeOcupar_ record when its bar was switched to busy mode and must
 * be restored by DesocupaLinha before the row changes.
 */
#include "app/gera_txt_janela.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QComboBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QStatusBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "app/arquivos_da_pasta.h"
#include "app/comparar_janela.h"
#include "app/conferir_janela.h"
#include "app/historico_janela.h"
#include "app/aparencia.h"
#include "ui/mensagens.h"
#include "app/pasta_saida.h"
#include "app/pesquisa_empresa.h"
#include "app/preferencias.h"
#include "data/texto.h"
#include "generation/municipios.h"

namespace gerador {

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }
std::string S(const QString& s) { return s.toStdString(); }

const QColor kTeal(0, 128, 128);

// The per-file bar: teal shading to black, its percentage drawn in white over the filled
// part and in teal over the empty part, so that it reads wherever it stands.
class BarraArquivo : public QProgressBar {
 public:
  using QProgressBar::QProgressBar;

 protected:
  // The base class paints the frame and the gradient chunk, with its own text hidden. The filled
  // width is then computed and the text drawn twice, clipped to each side. Example: 100 px inside
  // the border, range 0..200, value 50 gives cheio = 100*50/200 = 25 px. The product is taken in
  // long long so a large value times the width cannot overflow int. faixa falls back to 1 when
  // minimum equals maximum, so a busy range never divides by zero.
  void paintEvent(QPaintEvent* e) override {
    QProgressBar::paintEvent(e);
    const QRect r = rect().adjusted(1, 1, -1, -1);
    const int faixa = maximum() > minimum() ? maximum() - minimum() : 1;
    const int cheio = static_cast<int>(static_cast<long long>(r.width()) * (value() - minimum()) / faixa);
    const QString texto = text();
    QPainter g(this);
    g.setFont(font());
    g.setClipRect(QRect(r.left(), r.top(), cheio, r.height()));
    g.setPen(Qt::white);
    g.drawText(r, Qt::AlignCenter, texto);
    g.setClipRect(QRect(r.left() + cheio, r.top(), r.width() - cheio, r.height()));
    g.setPen(kTeal);
    g.drawText(r, Qt::AlignCenter, texto);
  }
};

// The per-file bar lives in a holder that always fills the "Status" cell; the bar inside
// stays hidden until the generator first reports progress.
class CelulaStatus : public QWidget {
 public:
  // The 1 px margins keep the bar inside the cell's border. Range 0..1 at value 0 is an ordinary
  // empty bar, not the busy mode that a 0..0 range would give. ProgressoArquivo sets the real
  // range later.
  explicit CelulaStatus(QWidget* pai) : QWidget(pai) {
    auto* l = new QHBoxLayout(this);
    l->setContentsMargins(1, 1, 1, 1);
    barra = new BarraArquivo(this);
    barra->setRange(0, 1);
    barra->setValue(0);
    // The percentage is drawn by the bar itself, in two colours.
    barra->setTextVisible(false);
    barra->setAlignment(Qt::AlignCenter);
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSize(7);
    f.setBold(true);
    barra->setFont(f);
    barra->setStyleSheet(QStringLiteral(
        "QProgressBar { color: transparent; border: 1px solid #9a9a9a; background: white; }"
        "QProgressBar::chunk { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, stop:0 rgb(0,128,128), "
        "stop:1 black); }"));
    barra->hide();
    l->addWidget(barra);
  }
  // Owned by this cell through Qt parenting. The window keeps the same pointer in barras_, so the
  // pointer is valid only as long as the row exists.
  QProgressBar* barra;
};

// A label that shows as much of its text as fits, with "…" at the end and the whole text
// as its tooltip when it is cut (the entity's name beside its number).
class RotuloElidido : public QLabel {
 public:
  using QLabel::QLabel;
  // A zero minimum width lets the layout shrink the label below its text width; paintEvent then
  // elides the text to whatever width is left.
  QSize minimumSizeHint() const override { return QSize(0, QLabel::minimumSizeHint().height()); }

 protected:
  // The text is elided to the contents width. For example, a long entity name in 80 px ends in "…"
  // and the full name becomes the tooltip. The tooltip is compared before it is set, so repainting
  // does not reset an unchanged tooltip on every paint.
  void paintEvent(QPaintEvent*) override {
    const QRect r = contentsRect();
    const QString inteiro = text();
    const QString visivel = fontMetrics().elidedText(inteiro, Qt::ElideRight, r.width());
    const QString dica = visivel == inteiro ? QString() : inteiro;
    if (toolTip() != dica) setToolTip(dica);
    QPainter g(this);
    g.setPen(palette().color(foregroundRole()));
    g.drawText(r, Qt::AlignLeft | Qt::AlignVCenter, visivel);
  }
};

// The types of the folder chooser's list in the program's language (Qt's translations
// leave them in English).
class ProvedorIconesPt : public QFileIconProvider {
 public:
  // The order of the tests matters. A drive root is also a directory, and a link may point to a
  // folder or a file, so those are tested before isDir and isFile. Example: "dados.txt" gives
  // "Arquivo TXT", and a file with no suffix gives "Arquivo".
  QString type(const QFileInfo& info) const override {
    if (info.isRoot()) return QStringLiteral("Unidade");
    if (info.isSymLink()) return QStringLiteral("Atalho");
    if (info.isDir()) return QStringLiteral("Pasta");
    if (info.isFile()) {
      const QString sufixo = info.suffix();
      return sufixo.isEmpty() ? QStringLiteral("Arquivo") : QStringLiteral("Arquivo ") + sufixo.toUpper();
    }
    return QStringLiteral("Desconhecido");
  }
};

// "hh:mm:ss" of a number of milliseconds.
QString Duracao(qint64 ms) {
  // Example: 3 725 400 ms gives s = 3725, which prints as "01:02:05". Hours are not wrapped at 24,
  // and the width of 2 only pads, so 100 hours prints as "100:00:00".
  const qint64 s = ms / 1000;
  return QStringLiteral("%1:%2:%3")
      .arg(s / 3600, 2, 10, QLatin1Char('0'))
      .arg(s / 60 % 60, 2, 10, QLatin1Char('0'))
      .arg(s % 60, 2, 10, QLatin1Char('0'));
}

}  // namespace

// Draws a 16×16 transparent image with a filled circle in the status colour and an outline a shade
// darker. A white mark goes on top: a check for success, a cross for errors, a dash for no
// records, and clock hands while filling. The same images serve the row icons and the legend under
// the list.
QPixmap ImagemDeStatus(ImagemStatus imagem) {
  QPixmap p(16, 16);
  p.fill(Qt::transparent);
  QPainter g(&p);
  g.setRenderHint(QPainter::Antialiasing);
  QColor cor;
  switch (imagem) {
    case ImagemStatus::ComErros: cor = QColor(200, 30, 30); break;
    case ImagemStatus::Sucesso: cor = QColor(30, 150, 50); break;
    case ImagemStatus::SemRegistros: cor = QColor(150, 150, 150); break;
    case ImagemStatus::Preenchendo: cor = QColor(230, 170, 0); break;
  }
  g.setPen(QPen(cor.darker(140), 1));
  g.setBrush(cor);
  g.drawEllipse(QRectF(1.5, 1.5, 13, 13));
  g.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
  g.setBrush(Qt::NoBrush);
  switch (imagem) {
    case ImagemStatus::Sucesso: {
      QPainterPath c;
      c.moveTo(4.5, 8.5);
      c.lineTo(7, 11);
      c.lineTo(11.5, 5);
      g.drawPath(c);
      break;
    }
    case ImagemStatus::ComErros:
      g.drawLine(QPointF(5.5, 5.5), QPointF(10.5, 10.5));
      g.drawLine(QPointF(10.5, 5.5), QPointF(5.5, 10.5));
      break;
    case ImagemStatus::SemRegistros: g.drawLine(QPointF(4.5, 8), QPointF(11.5, 8)); break;
    case ImagemStatus::Preenchendo:
      g.drawLine(QPointF(8, 4), QPointF(8, 8));
      g.drawLine(QPointF(8, 8), QPointF(11, 10));
      break;
  }
  return p;
}

// Builds the window from top to bottom: title panel, scrollable selection panel, file list,
// legend, overall progress, footer buttons and status bar. It then fixes the tab chain, installs
// the event filters, restores the last folder and municipality, and wires the signals.
TFRM_GERA_TXT::TFRM_GERA_TXT(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("FRM_GERA_TXT"));
  setWindowTitle(QStringLiteral("GERADOR DE ARQUIVO"));
  // The engine is given the data module and this window; the window's methods below are how it
  // reports back during a run.
  motor_ = std::make_unique<GeraTxt>(*DM, *this);

  auto* raiz = new QVBoxLayout(this);
  raiz->setContentsMargins(6, 6, 6, 6);

  // Title panel.
  auto* titulo = new QFrame(this);
  titulo->setObjectName(QStringLiteral("pnTitulo"));
  titulo->setFrameShape(QFrame::StyledPanel);
  titulo->setStyleSheet(QStringLiteral("#pnTitulo { background: rgb(0,96,128); } QLabel { color: white; }"));
  auto* lt = new QHBoxLayout(titulo);
  lblTitulo = new QLabel(QStringLiteral("S I C O M  "), titulo);
  QFont ft = lblTitulo->font();
  ft.setPointSize(16);
  ft.setBold(true);
  lblTitulo->setFont(ft);
  lblVersaoLayout = new QLabel(QString::fromUtf8("SICOM Versão Layout 1.7.1"), titulo);
  lt->addWidget(lblTitulo);
  lt->addStretch();
  lt->addWidget(lblVersaoLayout);
  raiz->addWidget(titulo);

  // Selection panel. On a small screen it scrolls instead of pushing the window's right
  // side out of reach.
  auto* rolagem = new QScrollArea(this);
  rolagem->setObjectName(QStringLiteral("rolagemSelecao"));
  rolagem->setWidgetResizable(true);
  rolagem->setFrameShape(QFrame::NoFrame);
  rolagem->setFocusPolicy(Qt::NoFocus);  // not a stop of its own on the way through the panel
  // With a resizable widget the panel always fits the width, so only vertical scrolling is ever
  // needed.
  rolagem->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  pnselecao = new QFrame(this);
  pnselecao->setObjectName(QStringLiteral("pnselecao"));
  pnselecao->setFrameShape(QFrame::StyledPanel);
  auto* gs = new QGridLayout(pnselecao);

  auto* gMun = new QGroupBox(QString::fromUtf8(" Selecione o Cod. do TCE do Município:"), pnselecao);
  auto* lMun = new QVBoxLayout(gMun);
  ComboBox_mun = new QComboBox(gMun);
  ComboBox_mun->setObjectName(QStringLiteral("ComboBox_mun"));
  ComboBox_mun->setEditable(false);
  ComboBox_mun->setMaxVisibleItems(20);
  // The combo is sized to 24 characters rather than to its longest entry, which keeps the grid's
  // two columns balanced.
  ComboBox_mun->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
  ComboBox_mun->setMinimumContentsLength(24);
  for (const auto& m : ListaMunicipios()) ComboBox_mun->addItem(Q(m));
  // Index -1 leaves no municipality chosen; BtnOkClick then passes an empty string to the engine.
  ComboBox_mun->setCurrentIndex(-1);
  lMun->addWidget(ComboBox_mun);
  gs->addWidget(gMun, 0, 0);

  auto* gEnt = new QGroupBox(QString::fromUtf8(" Entidade Contábil: "), pnselecao);
  auto* lEnt = new QHBoxLayout(gEnt);
  edEmpresa = new QLineEdit(gEnt);
  edEmpresa->setObjectName(QStringLiteral("edEmpresa"));
  edEmpresa->setMaximumWidth(70);
  btnEntidade = new QToolButton(gEnt);
  btnEntidade->setObjectName(QStringLiteral("btnEntidade"));
  btnEntidade->setText(QStringLiteral("..."));
  btnEntidade->setToolTip(QStringLiteral("Pesquisar a entidade"));
  // StrongFocus puts the search button in the tab chain fixed further down, and lets a click give
  // it focus as well.
  btnEntidade->setFocusPolicy(Qt::StrongFocus);
  lblNome = new RotuloElidido(gEnt);
  lblNome->setObjectName(QStringLiteral("lblNome"));
  // A long name is elided at the panel's edge, not the panel widened by it.
  lblNome->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  lEnt->addWidget(edEmpresa);
  lEnt->addWidget(btnEntidade);
  lEnt->addWidget(lblNome, 1);
  gs->addWidget(gEnt, 0, 1);

  rzradio_doc = new QGroupBox(QStringLiteral("Gerar Documento do Tipo:"), pnselecao);
  rzradio_doc->setObjectName(QStringLiteral("rzradio_doc"));
  auto* lDoc = new QVBoxLayout(rzradio_doc);
  // The button ids 0, 1 and 2 are the values tested in rzradio_docClick and
  // ProntaParaNovaExecucao. No button starts checked, so checkedId() is -1 until the user picks
  // one.
  grupoDoc = new QButtonGroup(this);
  const char* tipos[] = {" Instrumentos de Planejamento", " Acompanhamento Mensal", " Inclusão de Programas"};
  for (int i = 0; i < 3; ++i) {
    auto* r = new QRadioButton(QString::fromUtf8(tipos[i]), rzradio_doc);
    grupoDoc->addButton(r, i);
    lDoc->addWidget(r);
  }
  gs->addWidget(rzradio_doc, 1, 0);

  // The group's long caption wraps inside the group.
  RzRadioGroup_lrf = new QGroupBox(pnselecao);
  RzRadioGroup_lrf->setObjectName(QStringLiteral("RzRadioGroup_lrf"));
  auto* lLrf = new QVBoxLayout(RzRadioGroup_lrf);
  lblLrf = new QLabel(
      QString::fromUtf8("Relatórios da LRF (Obrigatório para municípios com população inferior a 50.000 habitantes)"),
      RzRadioGroup_lrf);
  lblLrf->setObjectName(QStringLiteral("lblLrf"));
  lblLrf->setWordWrap(true);
  lLrf->addWidget(lblLrf);
  grupoLrf = new QButtonGroup(this);
  const char* lrf[] = {"1 - Semestral", "2 - Não Semestral"};
  for (int i = 0; i < 2; ++i) {
    auto* r = new QRadioButton(QString::fromUtf8(lrf[i]), RzRadioGroup_lrf);
    grupoLrf->addButton(r, i);
    lLrf->addWidget(r);
  }
  // Option 0 (semestral) starts checked, so the engine always receives an LRF choice.
  grupoLrf->button(0)->setChecked(true);
  gs->addWidget(RzRadioGroup_lrf, 1, 1);

  // The monthly follow-up and the inclusion of programmes both need their month.
  auto* gMes = new QGroupBox(QString::fromUtf8(" Selecione a Referência (Acomp. Mensal e Inclusão de Programas):"),
                             pnselecao);
  gMes->setObjectName(QStringLiteral("gMes"));
  auto* lMes = new QVBoxLayout(gMes);
  combobox_mes = new QComboBox(gMes);
  combobox_mes->setObjectName(QStringLiteral("combobox_mes"));
  // The combo is editable only so the placeholder below can show while no month is chosen.
  // NoInsert keeps typed text out of the item list.
  combobox_mes->setEditable(true);
  combobox_mes->setInsertPolicy(QComboBox::NoInsert);
  // The whole year at once, in the list's own colours (not the focus highlight).
  combobox_mes->setMaxVisibleItems(12);
  // These filters let eventFilter restore the normal palette on the drop-down lists of both
  // combos.
  combobox_mes->view()->installEventFilter(this);
  ComboBox_mun->view()->installEventFilter(this);
  for (const auto& m : ListaMeses()) combobox_mes->addItem(Q(m));
  combobox_mes->setCurrentIndex(-1);
  // This placeholder matches no item, so BtnOkClick's findText reports -1 for it.
  combobox_mes->setEditText(QString::fromUtf8(" <Escolha o Mês>"));
  lMes->addWidget(combobox_mes);
  gs->addWidget(gMes, 2, 0);

  auto* gPasta = new QGroupBox(QStringLiteral(" Salvar Arquivos em: "), pnselecao);
  auto* lPasta = new QHBoxLayout(gPasta);
  edpasta = new QLineEdit(gPasta);
  edpasta->setObjectName(QStringLiteral("edpasta"));
  RzBitBtn1 = new QToolButton(gPasta);
  RzBitBtn1->setObjectName(QStringLiteral("RzBitBtn1"));
  RzBitBtn1->setText(QStringLiteral("..."));
  RzBitBtn1->setToolTip(QStringLiteral("Escolher a pasta"));
  RzBitBtn1->setFocusPolicy(Qt::StrongFocus);
  lPasta->addWidget(edpasta, 1);
  lPasta->addWidget(RzBitBtn1);
  gs->addWidget(gPasta, 2, 1);
  gs->setColumnStretch(0, 1);
  gs->setColumnStretch(1, 1);
  rolagem->setWidget(pnselecao);
  // Maximum vertical policy keeps the panel no taller than its contents; the list, added with
  // stretch 1, takes the remaining height.
  rolagem->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
  raiz->addWidget(rolagem);

  // File status list.
  lstArqs = new QTreeWidget(this);
  lstArqs->setObjectName(QStringLiteral("lstArqs"));
  lstArqs->setRootIsDecorated(false);
  lstArqs->setUniformRowHeights(true);
  lstArqs->setSelectionMode(QAbstractItemView::SingleSelection);
  lstArqs->setEditTriggers(QAbstractItemView::NoEditTriggers);
  lstArqs->setColumnCount(6);
  lstArqs->setHeaderLabels({QStringLiteral("Arquivo"), QStringLiteral("Status"), QStringLiteral("Tipo de Arquivo"),
                            QStringLiteral("Linhas"), QStringLiteral("Data"), QStringLiteral("Tamanho")});
  // The widths follow the header order: file, status, description, lines, date, size.
  // AjustaColunaTipo later recomputes the description's width.
  const int larguras[] = {175, 120, 250, 100, 100, 100};
  for (int i = 0; i < 6; ++i) lstArqs->setColumnWidth(i, larguras[i]);
  // Every column can be resized; the description takes the width the others leave.
  lstArqs->header()->setStretchLastSection(false);
  lstArqs->header()->setSectionResizeMode(QHeaderView::Interactive);
  lstArqs->header()->setSectionsMovable(false);
  lstArqs->viewport()->installEventFilter(this);
  // ajustandoColunas_ marks resizes made by AjustaColunaTipo itself, so those are not taken for
  // the user's. When the user resizes the description column it stays frozen from then on; when
  // any other column changes, the description is refitted.
  connect(lstArqs->header(), &QHeaderView::sectionResized, this, [this](int coluna, int, int) {
    if (ajustandoColunas_) return;
    if (coluna == ColTipo)
      tipoAjustado_ = true;  // the user's width stands
    else
      AjustaColunaTipo();
  });
  raiz->addWidget(lstArqs, 1);

  // Legend of the status images.
  auto* legenda = new QHBoxLayout;
  legenda->setSpacing(4);
  for (ImagemStatus i : {ImagemStatus::Sucesso, ImagemStatus::ComErros, ImagemStatus::Preenchendo,
                         ImagemStatus::SemRegistros}) {
    auto* img = new QLabel(this);
    img->setPixmap(ImagemDeStatus(i));
    legenda->addWidget(img);
    legenda->addWidget(new QLabel(QString::fromUtf8(LegendaImagem(i)), this));
    legenda->addSpacing(12);
  }
  legenda->addStretch();
  raiz->addLayout(legenda);

  // Overall progress on a row of its own, the buttons under it (at 1024 pixels they fill the
  // width).
  auto* progresso = new QHBoxLayout;
  progresso->addWidget(new QLabel(QStringLiteral("Progresso Geral"), this));
  auto* rodape = new QHBoxLayout;
  // The range of 0..1 at 0 shows an empty bar until the first ProgressoGeral call.
  p1 = new QProgressBar(this);
  p1->setObjectName(QStringLiteral("p1"));
  p1->setRange(0, 1);
  p1->setValue(0);
  progresso->addWidget(p1, 1);
  raiz->addLayout(progresso);
  rodape->addStretch();
  BtnOk = new QPushButton(QStringLiteral("&Confirmar"), this);
  BtnOk->setObjectName(QStringLiteral("BtnOk"));
  BtnFechar = new QPushButton(QStringLiteral("Cancela&r"), this);
  BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
  BtnConferir = new QPushButton(QString::fromUtf8("Con&ferir arquivo…"), this);
  BtnConferir->setObjectName(QStringLiteral("BtnConferir"));
  BtnAbrirPasta = new QPushButton(QStringLiteral("Abrir &pasta"), this);
  BtnAbrirPasta->setObjectName(QStringLiteral("BtnAbrirPasta"));
  BtnConteudo = new QPushButton(QString::fromUtf8("Conte&údo do arquivo"), this);
  BtnConteudo->setObjectName(QStringLiteral("BtnConteudo"));
  BtnConteudo->setToolTip(QString::fromUtf8("Arquivos, linhas e tamanhos do arquivo da última geração"));
  // This button and Comparar start disabled. The ExecucaoAlterada handler enables them after a run
  // once the engine reports a compressed file.
  BtnConteudo->setEnabled(false);
  BtnComparar = new QPushButton(QString::fromUtf8("Comparar com o en&viado…"), this);
  BtnComparar->setObjectName(QStringLiteral("BtnComparar"));
  BtnComparar->setToolTip(
      QString::fromUtf8("O que o arquivo da última geração muda em relação ao último enviado ao Tribunal"));
  BtnComparar->setEnabled(false);
  BtnHistorico = new QPushButton(QString::fromUtf8("&Histórico…"), this);
  BtnHistorico->setObjectName(QStringLiteral("BtnHistorico"));
  BtnHistorico->setToolTip(QString::fromUtf8("As gerações e os envios dos arquivos da pasta, por entidade e mês"));
  rodape->addWidget(BtnAbrirPasta);
  rodape->addWidget(BtnConteudo);
  rodape->addWidget(BtnComparar);
  rodape->addWidget(BtnHistorico);
  rodape->addWidget(BtnConferir);
  rodape->addWidget(BtnOk);
  rodape->addWidget(BtnFechar);
  raiz->addLayout(rodape);
  StsGeracao = new QStatusBar(this);
  StsGeracao->setObjectName(QStringLiteral("StsGeracao"));
  StsGeracao->setSizeGripEnabled(false);
  raiz->addWidget(StsGeracao);

  // Tab follows the screen, left to right and top to bottom: municipality, entity and its
  // search, kind (and LRF), month, folder and its choice, the buttons of the foot as they
  // stand, the status list.
  QWidget* ordem[] = {ComboBox_mun,  edEmpresa,   btnEntidade, grupoDoc->button(0), grupoDoc->button(1),
                      grupoDoc->button(2), grupoLrf->button(0), grupoLrf->button(1), combobox_mes, edpasta,
                      RzBitBtn1,     BtnAbrirPasta, BtnConteudo, BtnComparar, BtnHistorico, BtnConferir, BtnOk,
                      BtnFechar,     lstArqs};
  // Each consecutive pair is chained, so tab walks the array in order and ends at the file list.
  for (size_t i = 1; i < std::size(ordem); ++i) setTabOrder(ordem[i - 1], ordem[i]);
  // These filters feed RealcaFocoBotao, which colours a button or radio button while it has focus.
  for (QWidget* b : {static_cast<QWidget*>(BtnOk), static_cast<QWidget*>(BtnFechar), static_cast<QWidget*>(BtnConferir),
                     static_cast<QWidget*>(BtnAbrirPasta), static_cast<QWidget*>(BtnConteudo),
                     static_cast<QWidget*>(BtnComparar), static_cast<QWidget*>(BtnHistorico)})
    b->installEventFilter(this);
  for (QAbstractButton* b : grupoDoc->buttons()) b->installEventFilter(this);
  for (QAbstractButton* b : grupoLrf->buttons()) b->installEventFilter(this);

  // The folder and the municipality of the last run.
  const Preferencias lembradas = LePreferencias();
  // If the remembered name is no longer in the list, findText returns -1 and no municipality is
  // selected.
  if (!lembradas.municipio.isEmpty()) ComboBox_mun->setCurrentIndex(ComboBox_mun->findText(lembradas.municipio));
  edpasta->setText(lembradas.pasta);

  connect(grupoDoc, &QButtonGroup::idClicked, this, &TFRM_GERA_TXT::rzradio_docClick);
  // idClicked also fires when the already checked button is clicked again. Comparing with
  // lrfAnterior_ runs the inhabitants check only on a real change.
  connect(grupoLrf, &QButtonGroup::idClicked, this, [this](int id) {
    if (id != lrfAnterior_) RzRadioGroup_lrfChanging();
    lrfAnterior_ = id;
  });
  connect(btnEntidade, &QToolButton::clicked, this, &TFRM_GERA_TXT::btnEntidadeClick);
  connect(RzBitBtn1, &QToolButton::clicked, this, &TFRM_GERA_TXT::RzBitBtn1Click);
  connect(BtnOk, &QPushButton::clicked, this, &TFRM_GERA_TXT::BtnOkClick);
  connect(BtnFechar, &QPushButton::clicked, this, &TFRM_GERA_TXT::BtnFecharClick);
  connect(BtnConferir, &QPushButton::clicked, this, &TFRM_GERA_TXT::BtnConferirClick);
  connect(BtnAbrirPasta, &QPushButton::clicked, this, [this] {
    if (!executando_) AbrePasta(this, S(edpasta->text()));
  });
  connect(BtnConteudo, &QPushButton::clicked, this, &TFRM_GERA_TXT::BtnConteudoClick);
  connect(BtnComparar, &QPushButton::clicked, this, &TFRM_GERA_TXT::BtnCompararClick);
  connect(BtnHistorico, &QPushButton::clicked, this, &TFRM_GERA_TXT::BtnHistoricoClick);
  // Emitted from Executando. Conteúdo and Comparar also require the engine to hold the path of the
  // archive from the last generation.
  connect(this, &TFRM_GERA_TXT::ExecucaoAlterada, this, [this](bool executando) {
    for (QPushButton* b : {BtnAbrirPasta, BtnConferir, BtnHistorico}) b->setEnabled(!executando);
    for (QPushButton* b : {BtnConteudo, BtnComparar}) b->setEnabled(!executando && !motor_->ArquivoCompactado().empty());
  });
  // Filtered for Enter-as-tab on all four fields, and for the entity lookup when focus leaves
  // edEmpresa.
  edEmpresa->installEventFilter(this);
  ComboBox_mun->installEventFilter(this);
  combobox_mes->installEventFilter(this);
  edpasta->installEventFilter(this);
}

TFRM_GERA_TXT::~TFRM_GERA_TXT() {
  // Qt keeps override cursors as a stack. Each one pushed by CursorOcupado and not yet popped is
  // restored here, so the wait cursor does not outlive the window.
  while (cursorOcupado_ > 0) {
    QApplication::restoreOverrideCursor();
    --cursorOcupado_;
  }
}

// ---------------------------------------------------------------- handlers

void TFRM_GERA_TXT::showEvent(QShowEvent* e) {
  // FormShow runs on the first show only; later shows, such as after a minimize, keep the user's
  // state.
  QWidget::showEvent(e);
  if (!mostrado_) {
    mostrado_ = true;
    FormShow();
  }
}

void TFRM_GERA_TXT::FormShow() {
  // The LRF options and the month stay disabled until a document type enables them through
  // rzradio_docClick.
  RzRadioGroup_lrf->setEnabled(false);
  combobox_mes->setEnabled(false);
  ComboBox_mun->setFocus();
  BtnOk->setEnabled(true);
}

void TFRM_GERA_TXT::closeEvent(QCloseEvent* e) {
  // A window whose run is under way is not closed: the run holds it.
  if (executando_)
    e->ignore();
  else
    QWidget::closeEvent(e);
}

void TFRM_GERA_TXT::MostraErro(const std::exception& e) { Mensagem(e.what(), "Erro", Icone::Erro); }

// Returns true when an entity with that number exists, leaving the dataset open on its row for the
// caller to read. Text that is not a number closes the dataset and never reaches std::stoll, which
// would throw on text like "abc".
bool TFRM_GERA_TXT::LeEntidade(Dataset& ds, const std::string& numero) {
  // Only a number can name an entity; anything else finds nothing.
  if (!NumeroDigitado(numero)) {
    ds.Close();
    return false;
  }
  ds.SetCommandText("select * from tabempresa where empresa = ?");
  ds.SetParams({Valor(static_cast<int64_t>(std::stoll(numero)))});
  ds.Open();
  // The parameter is cleared once the query is open, so the next command set on this dataset does
  // not inherit it.
  ds.SetParams({});
  return !ds.IsEmpty();
}

// Type 1 (monthly) enables the month and disables LRF. Types 0 and 2 enable LRF, and type 2 also
// enables the month. For 0 and 2 the search opens first if no entity is typed. A warning follows
// unless the entity's type is 1, including when no type is found.
void TFRM_GERA_TXT::rzradio_docClick(int tipo) {
  if (tipo == 1) {
    combobox_mes->setEnabled(true);
    RzRadioGroup_lrf->setEnabled(false);
    return;
  }
  // The inclusion of programmes names its month too.
  combobox_mes->setEnabled(tipo == 2);
  RzRadioGroup_lrf->setEnabled(true);
  if (Trim(S(edEmpresa->text())).empty()) btnEntidadeClick();
  try {
    const auto tipo = TipoDaEntidade(DM->cds_aux, Trim(S(edEmpresa->text())));
    if (!tipo || *tipo != 1)
      Mensagem("Entidades que não são do tipo PREFEITURA, não enviam documento de Instrumentos de Planejamento e "
               "Inclusão de Programas",
               "", Icone::Nenhum);
  } catch (const std::exception& e) {
    MostraErro(e);
  }
}

// The dataset is reopened to read the current HABITANTES. With fewer than 1 inhabitant it asks for
// the number and leaves the dataset closed; otherwise the dataset stays open.
void TFRM_GERA_TXT::RzRadioGroup_lrfChanging() {
  try {
    DM->CdsCliente.Close();
    DM->CdsCliente.Open();
    if (DM->CdsCliente.FieldByName("HABITANTES").AsInteger() >= 1) return;
    Mensagem("Informe o nº de Habitantes do Município em Configurações / Entidades", "Atenção", Icone::Informacao);
    DM->CdsCliente.Close();
  } catch (const std::exception& e) {
    MostraErro(e);
  }
}

// Runs when focus leaves the entity field (see eventFilter). An empty field just clears the name.
// An unknown number clears the name and opens the search. An entity whose type is not 1 is
// switched to the monthly document.
void TFRM_GERA_TXT::edEmpresaExit() {
  const std::string texto = S(edEmpresa->text());
  if (texto.empty()) {
    lblNome->clear();
    return;
  }
  try {
    Dataset& q = DM->qrAtualiza;
    if (!LeEntidade(q, texto)) {
      lblNome->clear();
      q.Close();
      btnEntidadeClick();
      return;
    }
    lblNome->setText(Q(q.FieldByName("nome").AsString()));
    if (q.FieldByName("tipo").AsInteger() != 1) {
      // setChecked does not emit idClicked, so the click handler is called directly to apply the
      // month and LRF enables.
      grupoDoc->button(1)->setChecked(true);
      rzradio_docClick(1);
      combobox_mes->setFocus();
    }
  } catch (const std::exception& e) {
    MostraErro(e);
  }
}

void TFRM_GERA_TXT::btnEntidadeClick() {
  // The search is modal. On acceptance its number and name are copied into the field and the
  // label. It is deleted right after exec instead of waiting for this window to destroy it.
  auto* pesquisa = new TFrmPesquisaEmpresa(this);
  if (pesquisa->exec() == QDialog::Accepted) {
    edEmpresa->setText(Q(pesquisa->EMPRESA));
    lblNome->setText(Q(pesquisa->NOME));
  }
  // The field is disabled while a run holds the selection panel, and focus is not pushed to it
  // then.
  if (edEmpresa->isEnabled()) edEmpresa->setFocus();
  delete pesquisa;
}

void TFRM_GERA_TXT::RzBitBtn1Click() {
  // Opens at the folder of the field (the last run's, when the window opened with it).
  QString inicio = edpasta->text();
  if (inicio.isEmpty()) inicio = LePreferencias().pasta;
  QFileDialog Abri_Pasta(this, QString::fromUtf8("Selecione a pasta onde serão gravados os arquivos"), inicio);
  Abri_Pasta.setObjectName(QStringLiteral("Abri_Pasta"));
  Abri_Pasta.setFileMode(QFileDialog::Directory);
  // The non-native dialog is required for the icon provider below to be used, so the folder list
  // shows its types in Portuguese.
  Abri_Pasta.setOptions(QFileDialog::ShowDirsOnly | QFileDialog::DontUseNativeDialog);
  ProvedorIconesPt tipos;
  Abri_Pasta.setIconProvider(&tipos);
  if (Abri_Pasta.exec() != QDialog::Accepted || Abri_Pasta.selectedFiles().isEmpty()) return;
  const QString pasta = Abri_Pasta.selectedFiles().first();
  if (pasta.isEmpty()) return;
  QString texto = pasta;
  // A trailing separator is added: "C:/saida" becomes "C:/saida/".
  if (!texto.endsWith(QLatin1Char('/'))) texto += QLatin1Char('/');
  edpasta->setText(texto);
}

// An archive made earlier (by this run, another version or by hand) checked against the
// layout, its findings shown in the error-log report. Not while a run is under way.
void TFRM_GERA_TXT::BtnConferirClick() {
  if (executando_) return;
  ConfereArquivoNaJanela(this, S(edpasta->text()));
}

// The archive is the engine's latest one. The error-log report is offered only when the archive
// has a log; otherwise an empty std::function is passed. The log and file name are captured by
// value so the callback stays valid after this method returns.
void TFRM_GERA_TXT::BtnConteudoClick() {
  const std::string zip = motor_->ArquivoCompactado();
  if (executando_ || zip.empty()) return;
  const std::string log = LogDoArquivo(zip);
  std::function<void()> relatorio;
  if (!log.empty())
    relatorio = [this, log, nome = std::filesystem::path(zip).filename().string()] { MostraLog(this, log, nome); };
  MostraConteudo(this, zip, "Arquivo da última geração.", std::move(relatorio));
}

void TFRM_GERA_TXT::BtnCompararClick() {
  const std::string zip = motor_->ArquivoCompactado();
  if (executando_ || zip.empty()) return;
  ComparaComEnviadoNaJanela(this, zip);
}

void TFRM_GERA_TXT::BtnHistoricoClick() {
  if (executando_) return;
  // The history is per folder, so it asks for a folder first instead of opening an empty history.
  const std::string pasta = Trim(S(edpasta->text()));
  if (pasta.empty()) {
    Mensagem("Escolha a pasta dos arquivos para ver o seu histórico.", "Atenção", Icone::Aviso);
    return;
  }
  TFRM_HISTORICO historico(pasta, this);
  historico.exec();
}

void TFRM_GERA_TXT::BtnOkClick() {
  // One run at a time: a click while a run is under way (events are processed during the
  // run) does nothing.
  if (executando_ || !BtnOk->isEnabled()) return;
  // A false result stops here, before executando_ is set or any input is copied to the engine.
  if (!PastaSaidaNaJanela(this, S(edpasta->text()))) return;
  executando_ = true;
  BtnOk->setEnabled(false);

  GeraTxt& g = *motor_;
  // The form's values are copied into the engine's public members, because the engine's BtnOkClick
  // reads them from there, not from the widgets.
  g.ComboBox_mun = ComboBox_mun->currentIndex() >= 0 ? S(ComboBox_mun->currentText()) : std::string();
  g.edEmpresa = S(edEmpresa->text());
  g.rzradio_doc = grupoDoc->checkedId();
  g.RzRadioGroup_lrf = grupoLrf->checkedId();
  g.combobox_mes = S(combobox_mes->currentText());
  // Gives -1 for the placeholder or for typed text that is not exactly a month.
  g.combobox_mes_index = combobox_mes->findText(combobox_mes->currentText(), Qt::MatchExactly);
  g.edpasta = S(edpasta->text());

  // Runs the whole generation synchronously. The engine's callbacks (ArquivoAberto,
  // ProcessaEventos, Executando, …) arrive before it returns.
  const ResultadoExecucao r = g.BtnOkClick();

  executando_ = false;
  // After a refused run only OK is re-enabled and the panel's enables are left as they were; any
  // other result recomputes them from the checked type.
  if (r == ResultadoExecucao::Recusada)
    BtnOk->setEnabled(true);
  else
    ProntaParaNovaExecucao();
}

void TFRM_GERA_TXT::ProntaParaNovaExecucao() {
  // Same rule as rzradio_docClick: month for types 1 and 2, LRF for 0 and 2. With no type checked
  // (-1) both stay off.
  const int tipo = grupoDoc->checkedId();
  combobox_mes->setEnabled(tipo == 1 || tipo == 2);
  RzRadioGroup_lrf->setEnabled(tipo == 0 || tipo == 2);
  BtnOk->setEnabled(true);
}

// Has no executando_ check: this is the Cancelar reached during a run through the processEvents
// calls in ProcessaEventos, and the engine decides what to do with it.
void TFRM_GERA_TXT::BtnFecharClick() {
  motor_->BtnFecharClick();
  combobox_mes->setEnabled(false);
}

// The description takes the viewport width minus all other columns, with at least 140 px. Example:
// viewport 900 and others 175+120+100+100+100 = 595 gives 305. A 600 px viewport gives 5, so 140
// is used. Once the user has sized the column, it is left alone.
void TFRM_GERA_TXT::AjustaColunaTipo() {
  if (tipoAjustado_) return;
  int outras = 0;
  for (int c = 0; c < lstArqs->columnCount(); ++c)
    if (c != ColTipo) outras += lstArqs->columnWidth(c);
  // On a narrow screen the description gives way (its whole text is the cell's tooltip),
  // so that the size column stays in sight.
  const int largura = std::max(140, lstArqs->viewport()->width() - outras);
  if (largura == lstArqs->columnWidth(ColTipo)) return;
  // The flag makes the sectionResized handler ignore this resize instead of treating it as the
  // user's.
  ajustandoColunas_ = true;
  lstArqs->setColumnWidth(ColTipo, largura);
  ajustandoColunas_ = false;
}

void TFRM_GERA_TXT::RealcaFocoBotao(QWidget* w, bool foco) {
  // Starts from the application palette for this widget, so focus-out simply restores the default
  // colours. With focus, kCorFoco is set on the button and window roles for active and inactive
  // windows alike.
  QPalette p = QApplication::palette(w);
  if (foco) {
    for (auto grupo : {QPalette::Active, QPalette::Inactive}) {
      p.setColor(grupo, QPalette::Button, kCorFoco);
      p.setColor(grupo, QPalette::Window, kCorFoco);
    }
  }
  w->setPalette(p);
  // A radio button's caption is painted on its own background while it has the focus.
  if (qobject_cast<QRadioButton*>(w)) w->setAutoFillBackground(foco);
}

// Returns the base result for everything except the key presses it consumes, so other events
// continue to their targets.
bool TFRM_GERA_TXT::eventFilter(QObject* obj, QEvent* e) {
  if (e->type() == QEvent::Resize && obj == lstArqs->viewport()) {
    AjustaColunaTipo();
    return QWidget::eventFilter(obj, e);
  }
  if ((e->type() == QEvent::FocusIn || e->type() == QEvent::FocusOut) &&
      (qobject_cast<QPushButton*>(obj) || qobject_cast<QRadioButton*>(obj))) {
    RealcaFocoBotao(static_cast<QWidget*>(obj), e->type() == QEvent::FocusIn);
    return QWidget::eventFilter(obj, e);
  }
  // The lists of the drop-downs keep the normal colours: the focus highlight of their
  // control (or of the list itself) would paint the whole popup.
  if ((obj == combobox_mes->view() || obj == ComboBox_mun->view()) &&
      (e->type() == QEvent::Show || e->type() == QEvent::FocusIn || e->type() == QEvent::PaletteChange)) {
    auto* vista = static_cast<QWidget*>(obj);
    const QPalette normal = QApplication::palette(vista);
    // Only a palette that differs is reset. setPalette raises another PaletteChange on the view,
    // and this comparison stops that from looping.
    if (vista->palette().color(QPalette::Base) != normal.color(QPalette::Base)) {
      vista->setPalette(normal);
      // The parent is the popup container around the list, which would otherwise still show the
      // highlight.
      if (QWidget* quadro = vista->parentWidget()) quadro->setPalette(normal);
    }
    return QWidget::eventFilter(obj, e);
  }
  if (e->type() == QEvent::FocusOut && obj == edEmpresa) {
    // Leaving the field for another control of the program (not a window switch or a popup).
    const auto razao = static_cast<QFocusEvent*>(e)->reason();
    // Window switches and popups (such as a combo opening) are not taken as leaving the field. A
    // running or hidden window skips the lookup.
    if (razao != Qt::ActiveWindowFocusReason && razao != Qt::PopupFocusReason && !executando_ && isVisible())
      edEmpresaExit();
  } else if (e->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(e);
    const bool enter = k->key() == Qt::Key_Return || k->key() == Qt::Key_Enter;
    if (obj == edEmpresa) {
      // Enter or Down moves along the tab chain, to the entity search button, and Up goes back to
      // the municipality. Returning true keeps the key from the field.
      if (enter || k->key() == Qt::Key_Down) {
        focusNextChild();
        return true;
      }
      if (k->key() == Qt::Key_Up) {
        focusPreviousChild();
        return true;
      }
    } else if ((obj == ComboBox_mun || obj == combobox_mes || obj == edpasta) && enter) {
      focusNextChild();
      return true;
    }
  }
  return QWidget::eventFilter(obj, e);
}

// ---------------------------------------------------------------- what the engine reports

int TFRM_GERA_TXT::ArquivoAberto(const std::string& arquivo, const std::string& descricao) {
  // Ids come from proximaLinha_, which ListaLimpa does not reset, so an id is never reused even
  // after the list is cleared. Ids are not row positions.
  const int id = proximaLinha_++;
  auto* item = new QTreeWidgetItem(lstArqs);
  item->setText(ColArquivo, Q(arquivo));
  // The image is also stored as an int under PapelImagem, so the row's status can be read back as
  // data, not only as an icon.
  item->setIcon(ColArquivo, QIcon(ImagemDeStatus(ImagemStatus::Preenchendo)));
  item->setData(ColArquivo, PapelImagem, static_cast<int>(ImagemStatus::Preenchendo));
  item->setText(ColTipo, Q(descricao));
  item->setToolTip(ColTipo, Q(descricao));
  auto* celula = new CelulaStatus(lstArqs);
  lstArqs->setItemWidget(item, ColStatus, celula);
  linhas_[id] = item;
  barras_[id] = celula->barra;
  lstArqs->scrollToItem(item);
  lstArqs->setFocus();
  // A busy bar on the previous row must be restored before linhaAtual_ changes, because
  // DesocupaLinha works on linhaAtual_.
  if (ocupada_) DesocupaLinha();
  linhaAtual_ = id;
  arquivoAtual_ = Q(arquivo);
  // tempoArquivo_ times the whole file for the status message; semAvanco_ times the gap since the
  // last progress, which decides busy mode.
  tempoArquivo_.start();
  semAvanco_.start();
  return id;
}

// Closing the open row leaves busy mode first and clears linhaAtual_, so EncerraLinhaAberta will
// not mark it. For an unknown id only the AoFecharArquivo callback runs.
void TFRM_GERA_TXT::ArquivoFechado(int linha, const StatusArquivo& status) {
  if (linha == linhaAtual_) {
    if (ocupada_) DesocupaLinha();
    linhaAtual_ = -1;
  }
  auto it = linhas_.find(linha);
  if (it != linhas_.end()) {
    QTreeWidgetItem* item = it->second;
    item->setIcon(ColArquivo, QIcon(ImagemDeStatus(status.imagem)));
    item->setData(ColArquivo, PapelImagem, static_cast<int>(status.imagem));
    item->setText(ColLinhas, Q(status.linhas));
    item->setText(ColData, Q(status.data));
    item->setText(ColTamanho, Q(status.tamanho));
  }
  if (AoFecharArquivo) AoFecharArquivo(status);
}

void TFRM_GERA_TXT::ListaLimpa() {
  // Busy mode is left while the row and its bar still exist. clear() deletes the items and their
  // cell widgets, so both maps are emptied to drop the now-dangling pointers.
  if (ocupada_) DesocupaLinha();
  linhaAtual_ = -1;
  lstArqs->clear();  // the cells' bars go with their rows
  linhas_.clear();
  barras_.clear();
}

QProgressBar* TFRM_GERA_TXT::BarraDaLinha(int linha) const {
  auto it = barras_.find(linha);
  return it == barras_.end() ? nullptr : it->second;
}

void TFRM_GERA_TXT::ProgressoArquivo(int linha, int feito, int total) {
  // Progress on the open row restarts the stall clock and leaves busy mode before the new values
  // are set. Otherwise DesocupaLinha would later restore stale values over them.
  if (linha == linhaAtual_) {
    semAvanco_.start();
    if (ocupada_) DesocupaLinha();
  }
  QProgressBar* b = BarraDaLinha(linha);
  if (!b) return;
  // A total of 0 or less becomes the range 0..1, so the bar never enters busy mode (0..0) by
  // accident. Example: 30 of 120 shows 25%.
  b->setRange(0, total > 0 ? total : 1);
  b->setValue(feito);
  b->show();
}

void TFRM_GERA_TXT::ProgressoGeral(int feito, int total) {
  p1->setRange(0, total > 0 ? total : 1);
  p1->setValue(feito);
}

Resposta TFRM_GERA_TXT::Mensagem(const std::string& texto, const std::string& titulo, Icone icone, Botoes botoes) {
  // While a box waits for the user, nothing runs: no busy bar, no clock.
  if (ocupada_) DesocupaLinha();
  const Resposta r = MostraMensagem(this, texto, titulo, icone, botoes);
  // The stall clock restarts after the box closes, so time spent reading it does not count. It is
  // valid only once ArquivoAberto has started it.
  if (semAvanco_.isValid()) semAvanco_.start();
  return r;
}

// Called when a run ends. Rows closed normally no longer match linhaAtual_, so only a row still
// open gets the error image and loses its bar.
void TFRM_GERA_TXT::EncerraLinhaAberta() {
  if (ocupada_) DesocupaLinha();
  // A file the run left open (an error stopped it) is not being filled any more.
  if (auto it = linhas_.find(linhaAtual_); it != linhas_.end()) {
    it->second->setIcon(ColArquivo, QIcon(ImagemDeStatus(ImagemStatus::ComErros)));
    it->second->setData(ColArquivo, PapelImagem, static_cast<int>(ImagemStatus::ComErros));
    if (QProgressBar* b = BarraDaLinha(linhaAtual_)) b->hide();
  }
  linhaAtual_ = -1;
  StsGeracao->clearMessage();
}

// Called on every ProcessaEventos. After EsperaOcupadaMs without progress on the open row, the
// bar's state is saved and the bar switches to busy mode. The status bar then shows the time since
// the file opened, rewritten once per second. Example: 65 400 ms shows "… - consulta em andamento
// (00:01:05)".
void TFRM_GERA_TXT::AcompanhaArquivo() {
  if (linhaAtual_ < 0 || !semAvanco_.isValid()) return;
  if (!ocupada_) {
    if (semAvanco_.elapsed() < EsperaOcupadaMs) return;
    QProgressBar* b = BarraDaLinha(linhaAtual_);
    if (!b) return;
    antesDeOcupar_ = {!b->isHidden(), b->minimum(), b->maximum(), b->value()};
    b->setRange(0, 0);  // busy: the bar runs without an end
    b->show();
    ocupada_ = true;
    // -1 matches no real second, so the first pass always writes the message.
    segundoMostrado_ = -1;
    if (AoMudarOcupacao) AoMudarOcupacao(linhaAtual_, true);
  }
  const qint64 decorrido = tempoArquivo_.elapsed();
  if (decorrido / 1000 != segundoMostrado_) {
    segundoMostrado_ = decorrido / 1000;
    StsGeracao->showMessage(arquivoAtual_ + QString::fromUtf8(" - consulta em andamento (") + Duracao(decorrido) +
                            QStringLiteral(")"));
  }
}

// Precondition: linhaAtual_ is still the row made busy, which is why every caller runs this before
// changing linhaAtual_. It puts back the range, value and visibility saved in AcompanhaArquivo and
// clears the message.
void TFRM_GERA_TXT::DesocupaLinha() {
  const int linha = linhaAtual_;
  ocupada_ = false;
  StsGeracao->clearMessage();
  if (QProgressBar* b = BarraDaLinha(linha)) {
    b->setRange(antesDeOcupar_.minimo, antesDeOcupar_.maximo);
    b->setValue(antesDeOcupar_.valor);
    b->setVisible(antesDeOcupar_.visivel);
  }
  if (AoMudarOcupacao) AoMudarOcupacao(linha, false);
}

// Busy tracking runs on every call, but pending events are processed at most once per 100 ms. The
// first call always processes them, since eventos_ starts invalid.
void TFRM_GERA_TXT::ProcessaEventos() {
  AcompanhaArquivo();
  // A few times a second is enough for Cancelar and for painting; per row it would cost
  // more than the generation itself.
  if (eventos_.isValid() && eventos_.elapsed() < 100) return;
  QCoreApplication::processEvents();
  eventos_.restart();
}

void TFRM_GERA_TXT::Titulo(const std::string& titulo) {
  setWindowTitle(Q(titulo));
  // The parent's title is set too, for when this widget is shown inside another window.
  if (parentWidget()) parentWidget()->setWindowTitle(Q(titulo));
}

// Each busy call pushes one override cursor and the count records it. A release with nothing
// pushed is ignored, so the stack cannot be popped below what this window pushed.
void TFRM_GERA_TXT::CursorOcupado(bool ocupado) {
  if (ocupado) {
    QApplication::setOverrideCursor(Qt::WaitCursor);
    ++cursorOcupado_;
  } else if (cursorOcupado_ > 0) {
    QApplication::restoreOverrideCursor();
    --cursorOcupado_;
  }
}

// Lets the engine put focus on the field a validation message refers to.
void TFRM_GERA_TXT::Foco(Controle controle) {
  switch (controle) {
    case Controle::Municipio: ComboBox_mun->setFocus(); break;
    case Controle::Entidade: edEmpresa->setFocus(); break;
    case Controle::Mes: combobox_mes->setFocus(); break;
    case Controle::Pasta: edpasta->setFocus(); break;
  }
}

void TFRM_GERA_TXT::Executando(bool executando) {
  // The folder as the run takes it (with its final separator); it and the municipality
  // are remembered for the next time.
  if (executando) {
    // The engine's folder may differ from what was typed, for example by the final separator, so
    // the field is updated before it is saved with the municipality.
    edpasta->setText(Q(motor_->edpasta));
    GravaPreferencias({edpasta->text(), ComboBox_mun->currentText()});
  } else {
    EncerraLinhaAberta();
  }
  // Disabling the panel blocks every input control for the run; the footer buttons are toggled by
  // the ExecucaoAlterada handler.
  pnselecao->setEnabled(!executando);
  emit ExecucaoAlterada(executando);
}

}  // namespace gerador
