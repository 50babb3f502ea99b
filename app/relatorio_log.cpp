/*
 * Builds, shows, searches and saves the printable error-log report. RelLogErros holds the log
 * entries, the installation's data and the run's identification; Desenha passes them to the local
 * Pintor, which lays out header, footer and banded entries page by page on a QPrinter and records
 * each text it draws with its page and position. Localiza searches that record, and the preview
 * built by CriaPrevia redraws on every paint request, so a new highlight shows once the preview is
 * updated and then brought into view. SalvaPdf draws the same pages into a PDF file, and
 * SmLogErrosClick picks or loads the log file, fills a report and opens it.
 */
#include "app/relatorio_log.h"

#include <QAction>
#include <QBoxLayout>
#include <QGraphicsItem>
#include <QGraphicsScene>
#include <QCoreApplication>
#include <QDate>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QGraphicsView>
#include <QKeySequence>
#include <QLineEdit>
#include <QPainter>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>
#include <QTime>
#include <QTimer>
#include <QToolBar>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>

#include "app/arquivos_da_pasta.h"
#include "app/icone.h"
#include "app/preferencias.h"
#include "ui/mensagens.h"
#include "data/configuracao.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/pacote_xml.h"
#include "data/texto.h"
#include "config/regras/mapeamento_codigos.h"
#include "generation/conferencia.h"

namespace gerador {

// Empty by default; Visualiza calls it instead of opening the preview when it is set.
std::function<void(RelLogErros&)> GanchoVisualizacao;
// Empty by default; SalvaPdfComo takes the path from it instead of the save dialog when it is set.
std::function<std::string(QWidget*, const std::string&)> GanchoArquivoPdf;

namespace {

// Every report string goes through TextoExibido before it becomes a QString, so stored text is
// never drawn as is.
QString Q(const std::string& s) { return QString::fromStdString(TextoExibido(s)); }

// Pen of the "Problema" caption and of each description.
const QColor kVermelho(200, 0, 0);
// Background of the bar that opens each file's group.
const QColor kFaixa(210, 210, 210);
// Background painted under the highlighted search match before its text is drawn.
const QColor kDestaque(255, 235, 60);

// Drawing state of one printing: the painter, the page geometry in device pixels and
// the fonts.
class Pintor {
 public:
  // It holds references to the report's members and appends to its text list, so it must not
  // outlive the RelLogErros that made it; Desenha builds it as a temporary.
  Pintor(QPrinter* impressora, const RelLogErros::Cliente& cliente, const std::vector<RelLogErros::Entrada>& entradas,
         const QString& dataGeracao, const RelLogErros::Identificacao& id,
         std::vector<RelLogErros::TextoDesenhado>& textos, int destaque)
      : impressora_(impressora),
        cliente_(cliente),
        entradas_(entradas),
        dataGeracao_(dataGeracao),
        id_(id),
        textos_(textos),
        destaque_(destaque) {}

  // A painter that cannot begin yields 0 pages, which SalvaPdfComo treats as failure. Geometry is
  // the printable rect in device pixels, so every coordinate, including those recorded for the
  // search, starts at the printable area's top left.
  int Executa() {
    if (!g_.begin(impressora_)) return 0;
    const QRect r = impressora_->pageLayout().paintRectPixels(impressora_->resolution());
    largura_ = r.width();
    altura_ = r.height();
    fonte_ = QFont(QStringLiteral("Arial"));
    fonte_.setPointSizeF(8.5);
    Corpo();
    g_.end();
    return pagina_;
  }

 private:
  // Millimetres to device pixels, truncated: at 1200 dpi, mm(25) = 25 * 1200 / 25.4 = 1181.
  int mm(double v) const { return static_cast<int>(v * impressora_->resolution() / 25.4); }
  QFont Fonte(double pontos, bool negrito = false) const {
    QFont f = fonte_;
    f.setPointSizeF(pontos);
    f.setBold(negrito);
    return f;
  }
  // Height of justified, word-wrapped text in width w, with the height left practically unbounded;
  // empty text still takes one line, so an empty description or remedy keeps its line in the
  // layout.
  int AlturaTexto(const QFont& f, int w, const QString& t) {
    g_.setFont(f);
    if (t.isEmpty()) return g_.fontMetrics().height();
    return g_.boundingRect(QRect(0, 0, w, 1 << 24), Qt::TextWordWrap | Qt::AlignJustify, t).height();
  }
  // Also leaves the painter on font f, as AlturaTexto does.
  int LinhaTexto(const QFont& f) {
    g_.setFont(f);
    return g_.fontMetrics().height();
  }
  // Every text goes through here: it is listed for the search, and the highlighted match
  // gets its background.
  void Texto(const QRect& r, int flags, const QString& t) {
    // The index this text will take; the texts come in the same order at every drawing, so a
    // destaque_ index found in the previous drawing names the same text now.
    const int indice = static_cast<int>(textos_.size());
    const QRect ocupado = g_.boundingRect(r, flags, t);
    // The stored rectangle is where the text actually landed, not the box it was given, so the
    // preview can centre on the words themselves.
    textos_.push_back({pagina_, t.toStdString(), ocupado.x(), ocupado.y(), ocupado.width(), ocupado.height()});
    if (indice == destaque_) g_.fillRect(ocupado, kDestaque);
    g_.drawText(r, flags, t);
  }

  // Page header: the installation, which run, and when it ran (the same on every page).
  void Cabecalho() {
    // Drawn from the top of the printable area on each page; it ends by setting where the body
    // starts.
    int y = 0;
    g_.setPen(Qt::black);
    g_.setFont(Fonte(14, true));
    const int h1 = g_.fontMetrics().height();
    // The name stops 35 mm short of the right edge, leaving that strip for the page number.
    Texto(QRect(0, y, largura_ - mm(35), h1), Qt::AlignLeft | Qt::AlignVCenter, Q(cliente_.nome));
    g_.setFont(Fonte(8.5));
    Texto(QRect(largura_ - mm(35), y, mm(35), h1), Qt::AlignRight | Qt::AlignVCenter,
                QString::fromUtf8("Página: ") + QString::number(pagina_));
    y += h1;
    const int h = LinhaTexto(Fonte(8.5));
    Texto(QRect(0, y, largura_, h), Qt::AlignLeft, Q(cliente_.endereco));
    y += h;
    Texto(QRect(0, y, largura_, h), Qt::AlignLeft, QStringLiteral("CNPJ: ") + Q(cliente_.cnpj));
    y += h + mm(1);
    g_.setPen(QPen(Qt::black, mm(0.3)));
    g_.drawLine(0, y, largura_, y);
    y += mm(1.5);
    g_.setFont(Fonte(11, true));
    const int ht = g_.fontMetrics().height();
    Texto(QRect(0, y, largura_, ht), Qt::AlignHCenter,
                QString::fromUtf8("ARQUIVO DE LOG DA GERAÇÃO DOS ARQUIVOS"));
    y += ht;
    g_.setFont(Fonte(8.5));
    QString dataHora = dataGeracao_;
    // Without a date from DefineDataGeracao, the first entry's date and time stand in; with no
    // entries the line stays blank.
    if (dataHora.trimmed().isEmpty() && !entradas_.empty())
      dataHora = Q(entradas_[0].data) + QStringLiteral(" ") + Q(entradas_[0].hora);
    Texto(QRect(0, y, largura_, h), Qt::AlignHCenter,
                QString::fromUtf8("DATA/HORA DA GERAÇÃO: ") + dataHora);
    y += h;
    // The identification line appears only when an archive name is known; kind and reference are
    // added only when IdentificaArquivo recognised them.
    if (!id_.arquivo.empty()) {
      QString quem = QStringLiteral("ARQUIVO: ") + Q(id_.arquivo);
      if (!id_.tipo.empty()) quem += QStringLiteral("   TIPO: ") + Q(id_.tipo);
      if (!id_.referencia.empty()) quem += QString::fromUtf8("   REFERÊNCIA: ") + Q(id_.referencia);
      g_.setFont(Fonte(8.5, true));
      Texto(QRect(0, y, largura_, h), Qt::AlignHCenter, quem);
      g_.setFont(Fonte(8.5));
      y += h;
    }
    y += mm(1);
    g_.drawLine(0, y, largura_, y);
    // The body starts 2 mm under the header's lower rule; Corpo's page breaks test against this
    // value.
    topoCorpo_ = y + mm(2);
  }

  // Anchored to the bottom of the printable area; it sets baseCorpo_ 1 mm above its rule, the
  // lowest point the body may reach.
  void Rodape() {
    g_.setFont(Fonte(6.5));
    const int h = g_.fontMetrics().height();
    const int y = altura_ - h;
    g_.setPen(QPen(Qt::black, mm(0.2)));
    g_.drawLine(0, y - mm(1), largura_, y - mm(1));
    // The program's icon.
    g_.setRenderHint(QPainter::SmoothPixmapTransform);
    g_.drawPixmap(QRect(0, y, h, h), ImagemPrograma());
    g_.setPen(Qt::black);
    // Footer texts go through Texto like all others, so they are searchable too.
    Texto(QRect(0, y, largura_, h), Qt::AlignHCenter, QStringLiteral("Quarvela SC Ltda - Software "));
    Texto(QRect(0, y, largura_, h), Qt::AlignRight,
                QStringLiteral("Data: ") + impressao_.date().toString(QStringLiteral("dd/MM/yyyy")) +
                    QStringLiteral("   Hora: ") + impressao_.time().toString(QStringLiteral("hh:mm:ss")));
    // baseCorpo_ - topoCorpo_ is the body height Corpo uses to decide whether a file's group fits
    // on one page.
    baseCorpo_ = y - mm(2);
  }

  void NovaPagina() {
    // QPainter::begin already opened the first page, so only later pages call newPage.
    if (pagina_ > 0) impressora_->newPage();
    ++pagina_;
    Cabecalho();
    Rodape();
    // Both header and footer are redrawn on each page because they fix the body's bounds for that
    // page.
    y_ = topoCorpo_;
  }

  // Heights of the bands.
  int AlturaGrupo1() { return LinhaTexto(Fonte(9, true)) + mm(1) + LinhaTexto(Fonte(8.5, true)) + mm(1); }
  int AlturaGrupo2() { return LinhaTexto(Fonte(8.5, true)); }
  // Must agree with DesenhaGrupo3: description and remedy heights plus the 1 mm before and after
  // the separator.
  int AlturaGrupo3(const RelLogErros::Entrada& e) {
    return AlturaTexto(Fonte(8.5), largura_ - xTexto(), Q(e.descricao)) +
           AlturaTexto(Fonte(8.5), largura_ - xTexto(), Q(e.resolver)) + mm(2);
  }
  // Width of the left column holding "Linha:"; the texts wrap in what is left of the page.
  int xTexto() const { return mm(25); }

  void DesenhaGrupo1(const RelLogErros::Entrada& e) {
    g_.setFont(Fonte(9, true));
    const int h = g_.fontMetrics().height();
    g_.fillRect(QRect(0, y_, largura_, h), kFaixa);
    g_.setPen(Qt::black);
    Texto(QRect(mm(1), y_, largura_ - mm(1), h), Qt::AlignLeft | Qt::AlignVCenter,
                QStringLiteral("Arquivo: ") + Q(e.arquivo));
    y_ += h + mm(1);
    g_.setFont(Fonte(8.5, true));
    const int hc = g_.fontMetrics().height();
    Texto(QRect(0, y_, xTexto(), hc), Qt::AlignLeft, QStringLiteral("Linha:"));
    g_.setPen(kVermelho);
    Texto(QRect(xTexto(), y_, mm(40), hc), Qt::AlignLeft, QStringLiteral("Problema"));
    g_.setPen(Qt::black);
    Texto(QRect(xTexto() + mm(40), y_, largura_, hc), Qt::AlignLeft, QStringLiteral("Como Resolver:"));
    y_ += hc + mm(1);
  }

  // Does not move y_: the record number is drawn at the same height as the description band that
  // follows.
  void DesenhaGrupo2(const RelLogErros::Entrada& e) {
    g_.setFont(Fonte(8.5, true));
    const int h = g_.fontMetrics().height();
    g_.setPen(Qt::black);
    Texto(QRect(0, y_, xTexto(), h), Qt::AlignLeft, QStringLiteral("Linha: ") + Q(RelLogErros::LinhaExibida(e)));
    // The description band starts on the same height as the record number.
  }

  // Description in red over the remedy in black, both justified in the right-hand column, then a
  // grey rule.
  void DesenhaGrupo3(const RelLogErros::Entrada& e) {
    const int w = largura_ - xTexto();
    const int hd = AlturaTexto(Fonte(8.5), w, Q(e.descricao));
    g_.setPen(kVermelho);
    Texto(QRect(xTexto(), y_, w, hd), Qt::TextWordWrap | Qt::AlignJustify, Q(e.descricao));
    y_ += hd;
    const int hr = AlturaTexto(Fonte(8.5), w, Q(e.resolver));
    g_.setPen(Qt::black);
    Texto(QRect(xTexto(), y_, w, hr), Qt::TextWordWrap | Qt::AlignJustify, Q(e.resolver));
    y_ += hr + mm(1);
    g_.setPen(QPen(QColor(160, 160, 160), mm(0.15)));
    g_.drawLine(xTexto(), y_, largura_, y_);
    y_ += mm(1);
  }

  // The print time is taken once, so every page's footer shows the same time.
  void Corpo() {
    impressao_ = QDateTime::currentDateTime();
    NovaPagina();
    // Nothing logged still gives one page with the header and a centred message.
    if (entradas_.empty()) {
      g_.setFont(Fonte(10, true));
      g_.setPen(Qt::black);
      Texto(QRect(0, y_ + mm(4), largura_, g_.fontMetrics().height()), Qt::AlignHCenter,
            QString::fromUtf8("Nenhuma ocorrência"));
      return;
    }
    const int alturaPagina = baseCorpo_ - topoCorpo_;
    size_t i = 0;
    while (i < entradas_.size()) {
      // One file: its entries up to the next change of file.
      size_t fim = i;
      while (fim < entradas_.size() && entradas_[fim].arquivo == entradas_[i].arquivo) ++fim;
      // The bands of this file: a record-number band where the number changes, a
      // description band where the description changes (repeated entries print once).
      struct Banda {
        // Index into entradas_ of the entry this band draws.
        size_t entrada;
        // True when the record number changes here, so the band first draws its "Linha:".
        bool linha;
      };
      std::vector<Banda> bandas;
      // The file's total height: its bar plus every band, used to keep the group on one page.
      int total = AlturaGrupo1();
      for (size_t k = i; k < fim; ++k) {
        const bool novaLinha = k == i || entradas_[k].linha != entradas_[k - 1].linha;
        const bool novaDescricao = novaLinha || entradas_[k].descricao != entradas_[k - 1].descricao;
        if (!novaDescricao) continue;
        bandas.push_back({k, novaLinha});
        total += AlturaGrupo3(entradas_[k]);
      }
      // Kept together on a page when it fits on one.
      if (y_ + total > baseCorpo_ && y_ > topoCorpo_ && total <= alturaPagina) NovaPagina();
      // A group too tall for a page still does not start at the bottom: the bar and its first band
      // must fit, or it moves to a new page. The y_ > topoCorpo_ test, here and below, stops new
      // pages being added forever when even an empty page cannot hold the block.
      if (y_ + AlturaGrupo1() + (bandas.empty() ? 0 : AlturaGrupo3(entradas_[bandas[0].entrada])) > baseCorpo_ &&
          y_ > topoCorpo_)
        NovaPagina();
      // The bar takes the file name from the group's first entry; all entries of the group share
      // it.
      DesenhaGrupo1(entradas_[i]);
      for (const Banda& b : bandas) {
        const RelLogErros::Entrada& e = entradas_[b.entrada];
        // A band that overflows moves to a new page, which repeats the file bar, the captions and
        // the record number, even when that band did not start a new number.
        if (y_ + AlturaGrupo3(e) > baseCorpo_ && y_ > topoCorpo_) {
          // The file's entries go on: its bar and the column captions again on the new page.
          NovaPagina();
          DesenhaGrupo1(e);
          DesenhaGrupo2(e);
        } else if (b.linha) {
          DesenhaGrupo2(e);
        }
        DesenhaGrupo3(e);
      }
      // The next group starts at the first entry of another file; a file that comes back later in
      // the log gets a group of its own.
      i = fim;
    }
  }

  // The references below point into the RelLogErros being drawn; textos_ is appended to as pages
  // are drawn.
  QPrinter* impressora_;
  const RelLogErros::Cliente& cliente_;
  const std::vector<RelLogErros::Entrada>& entradas_;
  QString dataGeracao_;
  const RelLogErros::Identificacao& id_;
  std::vector<RelLogErros::TextoDesenhado>& textos_;
  // Index of the text to paint highlighted, or -1 for none.
  int destaque_;
  QPainter g_;
  QFont fonte_;
  QDateTime impressao_;
  int largura_ = 0, altura_ = 0;
  int topoCorpo_ = 0, baseCorpo_ = 0, y_ = 0;
  // Number of the page being drawn; 0 until NovaPagina opens the first.
  int pagina_ = 0;
};

}  // namespace

RelLogErros::RelLogErros(std::vector<Entrada> entradas, Cliente cliente)
    : entradas_(std::move(entradas)), cliente_(std::move(cliente)) {}

// Opens closed datasets itself. Only the first installation row is read, and with none the header
// fields stay empty.
RelLogErros::RelLogErros(Dataset& log, Dataset& cliente) {
  if (!cliente.Active()) cliente.Open();
  cliente.First();
  if (!cliente.IsEmpty()) {
    cliente_.nome = cliente.FieldByName("CLNT1").AsString();
    cliente_.endereco = cliente.FieldByName("ENDERE").AsString();
    cliente_.cnpj = cliente.FieldByName("CGC").AsString();
  }
  if (!log.Active()) log.Open();
  // Entries keep the log's row order, which Corpo's grouping by file and record number relies on.
  for (log.First(); !log.Eof(); log.Next())
    entradas_.push_back({log.FieldByName("ARQUIVO").AsString(), log.FieldByName("LINHA").AsString(),
                         log.FieldByName("DESCRICAO").AsString(), log.FieldByName("RESOLVER").AsString(),
                         log.FieldByName("DATA").AsString(), log.FieldByName("HORA").AsString()});
  // Leaves the log's cursor back on its first row.
  log.First();
}

// The extension after the last dot is dropped and the rest split on '_', with empty parts kept:
// "AM_01338_02_03_2012.ZIP" gives five parts, so the reference is "03/2012". Any other kind or
// part count leaves kind and reference empty.
RelLogErros::Identificacao RelLogErros::IdentificaArquivo(const std::string& nome) {
  Identificacao id{nome, "", ""};
  std::vector<std::string> partes;
  std::string base = nome;
  if (const auto ponto = base.rfind('.'); ponto != std::string::npos) base.erase(ponto);
  // The <= test also records the empty part after a trailing '_' or an empty name, so partes
  // always has at least one element.
  for (size_t i = 0, fim; i <= base.size(); i = fim + 1) {
    fim = base.find('_', i);
    if (fim == std::string::npos) fim = base.size();
    partes.push_back(base.substr(i, fim - i));
  }
  // Only the kind is upper-cased for the comparison; the reference parts keep their case.
  const std::string tipo = MaiusculasAscii(partes[0]);
  if (tipo == "AM" && partes.size() == 5) {
    id.tipo = "Acompanhamento Mensal";
    id.referencia = partes[3] + "/" + partes[4];
  } else if (tipo == "IP" && partes.size() == 3) {
    id.tipo = "Instrumentos de Planejamento";
    id.referencia = partes[2];
  } else if (tipo == "AIP" && partes.size() == 3) {
    id.tipo = "Inclusão de Programas";
    id.referencia = partes[2];
  }
  return id;
}

std::string RelLogErros::LinhaExibida(const Entrada& e) {
  const std::string linha = Trim(e.linha);
  // rfind(prefix, 0) tests whether the file name starts with kArquivoConferencia; other files show
  // no number, and a blank or "0" shows nothing either.
  if (e.arquivo.rfind(kArquivoConferencia, 0) != 0 || linha.empty() || linha == "0") return {};
  return linha;
}

// With an identification, "X.ZIP" gives "X_LogErros.pdf"; without one, "LogErros.pdf". Either goes
// inside pastaPdf_ when it is set.
std::string RelLogErros::ArquivoPdfSugerido() const {
  std::string nome = "LogErros";
  if (!identificacao_.arquivo.empty()) {
    nome = identificacao_.arquivo;
    if (const auto ponto = nome.rfind('.'); ponto != std::string::npos) nome.erase(ponto);
    nome += "_LogErros";
  }
  nome += ".pdf";
  if (pastaPdf_.empty()) return nome;
  return (std::filesystem::path(pastaPdf_) / nome).string();
}

void RelLogErros::ConfiguraPagina(QPrinter& impressora) {
  impressora.setPageSize(QPageSize(QPageSize::A4));
  impressora.setPageOrientation(QPageLayout::Portrait);
  impressora.setPageMargins(QMarginsF(6.35, 6.35, 6.35, 6.35), QPageLayout::Millimeter);
  impressora.setDocName(QStringLiteral("Log de Erros"));
}

void RelLogErros::DefineDataGeracao(std::string data, std::string hora) {
  dataGeracao_ = std::move(data);
  horaGeracao_ = std::move(hora);
}

// textos_ is rebuilt from scratch at each drawing while destaque_ is kept, so the highlight
// survives a repaint.
int RelLogErros::Desenha(QPrinter* impressora) {
  textos_.clear();
  QString data = Q(dataGeracao_);
  if (!horaGeracao_.empty()) data += QStringLiteral(" ") + Q(horaGeracao_);
  return Pintor(impressora, cliente_, entradas_, data, identificacao_, textos_, destaque_).Executa();
}

bool RelLogErros::Localiza(const std::string& texto, bool adiante, int pagina) {
  // Compared as the mapping searches compare: without accents, in upper case.
  const std::string procurado = FormaDeBusca(texto);
  // Uses the texts of the last drawing, so the report must have been drawn at least once.
  const int n = static_cast<int>(textos_.size());
  // A blank query or no drawn text clears the highlight.
  if (Trim(procurado).empty() || n == 0) {
    destaque_ = -1;
    return false;
  }
  // A new search starts on the page in view; the same one goes on from its match.
  if (texto != busca_ || destaque_ < 0 || destaque_ >= n) {
    busca_ = texto;
    // Forward: the first text on page `pagina` or after; backward: the last on that page or
    // before. Past either end it wraps to the other end.
    int inicio = adiante ? 0 : n - 1;
    if (adiante) {
      while (inicio < n && textos_[inicio].pagina < pagina) ++inicio;
      if (inicio == n) inicio = 0;
    } else {
      while (inicio >= 0 && textos_[inicio].pagina > pagina) --inicio;
      if (inicio < 0) inicio = n - 1;
    }
    // Stepped back one place so the loop's first step, k = 1, examines inicio itself; e.g. inicio
    // 4 gives destaque_ 3, then texts 4, 5, … are checked.
    destaque_ = adiante ? inicio - 1 : inicio + 1;
  }
  for (int k = 1; k <= n; ++k) {
    // Keeps the index in range for negative sums: from 0 backward with n = 10, (-1 % 10 + 10) % 10
    // = 9. The n steps visit every text, the current match last, so a lone match is found again.
    const int i = ((destaque_ + (adiante ? k : -k)) % n + n) % n;
    if (FormaDeBusca(textos_[i].texto).find(procurado) != std::string::npos) {
      destaque_ = i;
      return true;
    }
  }
  destaque_ = -1;
  return false;
}

// 0 when nothing is highlighted.
int RelLogErros::PaginaDoDestaque() const {
  return destaque_ >= 0 && destaque_ < static_cast<int>(textos_.size()) ? textos_[destaque_].pagina : 0;
}

std::string RelLogErros::TextoDoDestaque() const {
  return destaque_ >= 0 && destaque_ < static_cast<int>(textos_.size()) ? textos_[destaque_].texto : std::string();
}

// A fresh high-resolution PDF printer with the report's page setup; returns the page count, 0 when
// drawing could not begin.
int RelLogErros::SalvaPdf(const std::string& caminho) {
  QPrinter impressora(QPrinter::HighResolution);
  impressora.setOutputFormat(QPrinter::PdfFormat);
  impressora.setOutputFileName(QString::fromStdString(caminho));
  ConfiguraPagina(impressora);
  return Desenha(&impressora);
}

namespace {

// A file that cannot be opened reads as an empty string.
std::string LeArquivoInteiro(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>());
}

// Keeps the preview on the top of its first page while the dialog lays itself out (the
// preview centres the current page whenever it is resized), until the user scrolls.
class TopoDaPrevia : public QObject {
 public:
  // Parented to the view, so it is deleted with it. It watches both the view and its viewport, and
  // snaps back to the top whenever the scroll range changes.
  TopoDaPrevia(QGraphicsView* vista) : QObject(vista), vista_(vista) {
    vista->installEventFilter(this);
    vista->viewport()->installEventFilter(this);
    QObject::connect(vista->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] { rolou_ = true; });
    QObject::connect(vista->verticalScrollBar(), &QScrollBar::rangeChanged, this, [this] { Topo(); });
  }

 protected:
  // Any scroll, key or click from the user ends the snapping; resize and show defer Topo with a
  // zero timer so it runs after the preview's own re-centring. Events are never consumed.
  bool eventFilter(QObject* obj, QEvent* e) override {
    switch (e->type()) {
      case QEvent::Wheel:
      case QEvent::KeyPress:
      case QEvent::MouseButtonPress: rolou_ = true; break;
      case QEvent::Resize:
      case QEvent::Show: QTimer::singleShot(0, this, [this] { Topo(); }); break;
      default: break;
    }
    return QObject::eventFilter(obj, e);
  }

 private:
  void Topo() {
    if (rolou_) return;
    vista_->verticalScrollBar()->setValue(vista_->verticalScrollBar()->minimum());
    vista_->horizontalScrollBar()->setValue(vista_->horizontalScrollBar()->minimum());
  }
  QGraphicsView* vista_;
  bool rolou_ = false;
};

}  // namespace

// Relies on the preview's inner QGraphicsView, whose top-level items are the pages; sorting by y
// then x gives page order, so page n is element n-1.
QRectF RelLogErros::RetanguloDoDestaque(QPrintPreviewDialog* d, QPrinter& impressora) const {
  if (destaque_ < 0 || destaque_ >= static_cast<int>(textos_.size())) return {};
  auto* w = d->findChild<QPrintPreviewWidget*>();
  auto* vista = w ? w->findChild<QGraphicsView*>() : nullptr;
  if (!vista || !vista->scene()) return {};
  // The preview's pages, top to bottom; a page's picture starts at the printable area.
  std::vector<QGraphicsItem*> paginas;
  for (QGraphicsItem* i : vista->scene()->items())
    if (!i->parentItem()) paginas.push_back(i);
  std::sort(paginas.begin(), paginas.end(), [](QGraphicsItem* a, QGraphicsItem* b) {
    return a->pos().y() < b->pos().y() || (a->pos().y() == b->pos().y() && a->pos().x() < b->pos().x());
  });
  const TextoDesenhado& t = textos_[destaque_];
  if (t.pagina < 1 || t.pagina > static_cast<int>(paginas.size())) return {};
  // The recorded position counts from the printable area, hence the printable rect's offset is
  // added to the page's position in the scene.
  const QPointF origem = paginas[t.pagina - 1]->pos() +
                         impressora.pageLayout().paintRectPixels(impressora.resolution()).topLeft();
  return QRectF(origem + QPointF(t.x, t.y), QSizeF(t.largura, t.altura));
}

void RelLogErros::MostraDestaque(QPrintPreviewDialog* d, QPrinter& impressora) const {
  auto* w = d->findChild<QPrintPreviewWidget*>();
  auto* vista = w ? w->findChild<QGraphicsView*>() : nullptr;
  const QRectF r = RetanguloDoDestaque(d, impressora);
  // Gives up quietly when the preview's view is not found or nothing is highlighted.
  if (!vista || r.isNull()) return;
  vista->centerOn(r.center());
  // The page box says the page in view (the preview only updates it when the user scrolls).
  const int pagina = PaginaDoDestaque();
  // The page box is taken to be the line edit that has a validator and is not the search field.
  for (QLineEdit* caixa : d->findChildren<QLineEdit*>()) {
    if (caixa->objectName() == QStringLiteral("edLocalizar") || !caixa->validator()) continue;
    caixa->setText(QString::number(pagina));
  }
}

// The preview draws through Desenha on each paint request, and the slots capture this and
// impressora, so both must outlive the returned dialog.
std::unique_ptr<QPrintPreviewDialog> RelLogErros::CriaPrevia(QPrinter& impressora, QWidget* pai) {
  auto previa = std::make_unique<QPrintPreviewDialog>(&impressora, pai);
  QPrintPreviewDialog* d = previa.get();
  d->setWindowTitle(QStringLiteral("Log de Erros"));
  QObject::connect(d, &QPrintPreviewDialog::paintRequested, d, [this](QPrinter* p) { Desenha(p); });
  d->setWindowState(d->windowState() | Qt::WindowMaximized);
  if (auto* w = d->findChild<QPrintPreviewWidget*>()) {
    // The page as wide as the window, from the top of page 1.
    w->setZoomMode(QPrintPreviewWidget::FitToWidth);
    if (auto* vista = w->findChild<QGraphicsView*>()) new TopoDaPrevia(vista);
  }
  // The toolbar's fit-width button shows the mode the preview is in.
  const QString ajustaLargura = QCoreApplication::translate("QPrintPreviewDialog", "Fit width");
  for (QAction* a : d->findChildren<QAction*>())
    if (a->isCheckable() && a->text() == ajustaLargura) a->setChecked(true);
  // Saving as PDF and the search on a bar of their own under the preview's toolbar: at 1024
  // pixels the toolbar has no room left, and what it cannot show goes behind its arrow.
  auto* principal = d->findChild<QToolBar*>();
  auto* layout = qobject_cast<QBoxLayout*>(d->layout());
  // Without the main toolbar or a box layout, the dialog gets no save button and no search bar.
  if (principal && layout) {
    auto* barra = new QToolBar(d);
    barra->setObjectName(QStringLiteral("barraLocalizar"));
    barra->setIconSize(principal->iconSize());
    layout->insertWidget(layout->indexOf(principal) + 1, barra);
    auto* salvar = new QAction(QStringLiteral("Salvar PDF"), d);
    salvar->setObjectName(QStringLiteral("acaoSalvarPdf"));
    salvar->setToolTip(QStringLiteral("Salvar o relatório em um arquivo PDF"));
    QObject::connect(salvar, &QAction::triggered, d, [this, d] { SalvaPdfComo(d); });
    barra->addAction(salvar);

    // Text search: Enter or F3 finds the next match, Shift+F3 the previous one; the page of
    // the match comes into view with the match highlighted.
    auto* campo = new QLineEdit(d);
    campo->setObjectName(QStringLiteral("edLocalizar"));
    campo->setPlaceholderText(QStringLiteral("<Texto a localizar>"));
    campo->setClearButtonEnabled(true);
    campo->setMaximumWidth(220);
    auto* anterior = new QAction(QString::fromUtf8("◀ Anterior"), d);
    anterior->setObjectName(QStringLiteral("acaoLocalizarAnterior"));
    anterior->setToolTip(QStringLiteral("Localizar o texto anterior (Shift+F3)"));
    anterior->setShortcut(QKeySequence(Qt::SHIFT | Qt::Key_F3));
    auto* proximo = new QAction(QString::fromUtf8("Próximo ▶"), d);
    proximo->setObjectName(QStringLiteral("acaoLocalizarProximo"));
    proximo->setToolTip(QString::fromUtf8("Localizar o próximo texto (Enter ou F3)"));
    proximo->setShortcut(QKeySequence(Qt::Key_F3));
    barra->addSeparator();
    barra->addWidget(campo);
    barra->addAction(anterior);
    barra->addAction(proximo);
    // Localiza first sets the highlight, updatePreview then redraws the pages with it, and only
    // then are the page and view moved to it.
    auto localiza = [this, d, campo, &impressora](bool adiante) {
      auto* w = d->findChild<QPrintPreviewWidget*>();
      if (!w) return;
      const std::string texto = campo->text().trimmed().toStdString();
      if (texto.empty()) return;
      const bool achou = Localiza(texto, adiante, w->currentPage());
      w->updatePreview();
      if (!achou) {
        MostraMensagem(d, "Texto não encontrado: " + texto, "Atenção", Icone::Informacao);
        return;
      }
      w->setCurrentPage(PaginaDoDestaque());
      MostraDestaque(d, impressora);
    };
    QObject::connect(proximo, &QAction::triggered, d, [localiza] { localiza(true); });
    QObject::connect(anterior, &QAction::triggered, d, [localiza] { localiza(false); });
    QObject::connect(campo, &QLineEdit::returnPressed, d, [localiza] { localiza(true); });
  }
  return previa;
}

// An empty path means the user cancelled.
void RelLogErros::SalvaPdfComo(QWidget* pai) {
  std::string caminho;
  const std::string sugerido = ArquivoPdfSugerido();
  if (GanchoArquivoPdf) {
    caminho = GanchoArquivoPdf(pai, sugerido);
  } else {
    caminho = QFileDialog::getSaveFileName(pai, QStringLiteral("Salvar PDF"), QString::fromStdString(sugerido),
                                           QStringLiteral("Arquivos PDF (*.pdf)"))
                  .toStdString();
  }
  if (caminho.empty()) return;
  // The extension is checked case-insensitively: "rel.PDF" stays as it is, "rel" becomes
  // "rel.pdf".
  if (caminho.size() < 4 || QString::fromStdString(caminho.substr(caminho.size() - 4)).toLower() != ".pdf")
    caminho += ".pdf";
  // Failure is zero pages drawn or no regular file at the path afterwards.
  if (SalvaPdf(caminho) <= 0 || !std::filesystem::is_regular_file(caminho)) {
    MostraMensagem(pai, "Não foi possível gravar o arquivo " + caminho, "Erro", Icone::Erro);
    return;
  }
  MostraMensagem(pai, "Relatório salvo em " + caminho, "", Icone::Informacao);
}

void RelLogErros::Visualiza(QWidget* pai) {
  if (GanchoVisualizacao) {
    GanchoVisualizacao(*this);
    return;
  }
  // The printer lives on the stack only while the modal preview runs.
  QPrinter impressora(QPrinter::HighResolution);
  ConfiguraPagina(impressora);
  CriaPrevia(impressora, pai)->exec();
}

void SmLogErrosClick(QWidget* pai) {
  const std::string caminho = Diretorio("D") + "ERROLOG.XML";
  // The logs of the last output folder's archives, when it has any: the user picks one.
  const auto logs = LogsDaPasta(LePreferencias().pasta.toStdString());
  if (!logs.empty()) {
    EscolhaLogJanela escolha(pai, caminho, logs);
    if (GanchoEscolhaLog)
      GanchoEscolhaLog(escolha);
    else
      escolha.exec();
    // An empty choice means the user cancelled; picking an archive's own log goes to MostraLog
    // instead of this report.
    if (escolha.Caminho().empty()) return;
    if (escolha.Caminho() != caminho) {
      MostraLog(pai, escolha.Caminho(), escolha.Arquivo());
      return;
    }
  }
  std::error_code ec;
  // The error_code overload reports a failure through ec instead of throwing.
  if (!std::filesystem::is_regular_file(caminho, ec)) {
    MostraMensagem(pai, "Arquivo de Log não Encontrado!", "Atenção", Icone::Erro);
    return;
  }
  if (!DM) return;
  Dataset& log = DM->CdsLogErros;
  // Closed before loading so the file replaces what the dataset held.
  log.Close();
  try {
    log.LoadFromFile(caminho);
  } catch (const ErroPacote& e) {
    // The log keeps what it held; the damaged file is named in the message.
    try {
      log.Open();
    } catch (...) {
    }
    const std::string texto =
        "O arquivo de log " + caminho + " está danificado e não pôde ser lido.\r\r" + std::string(e.what());
    MostraMensagem(pai, texto, "Erro", Icone::Erro);
    return;
  }
  try {
    log.Open();
    RelLogErros relatorio(log, DM->CdsCliente);
    // The log is stored when its run ends: the file's time is the run's.
    const QDateTime gravado = QFileInfo(QString::fromStdString(caminho)).lastModified();
    relatorio.DefineDataGeracao(gravado.toString(QStringLiteral("dd/MM/yyyy")).toStdString(),
                                gravado.toString(QStringLiteral("hh:mm:ss")).toStdString());
    // The last run's archive is the one whose log copy holds the same bytes.
    const std::string conteudo = LeArquivoInteiro(caminho);
    // The first listed log with identical bytes names the archive and the PDF folder; with no
    // match the report has no identification and suggests "LogErros.pdf".
    for (const LogDeArquivo& l : logs)
      if (LeArquivoInteiro(l.caminho) == conteudo) {
        relatorio.DefineIdentificacao(RelLogErros::IdentificaArquivo(l.arquivo));
        relatorio.DefinePastaPdf(std::filesystem::path(l.caminho).parent_path().string());
        break;
      }
    relatorio.Visualiza(pai);
  } catch (const std::exception& e) {
    MostraMensagem(pai, e.what(), "Erro", Icone::Erro);
  }
}

}  // namespace gerador
