/*
 * Serves the output folder as the windows use it: opening it, finding the error log kept beside
 * each archive, showing a log as a report and listing what an archive holds. LogsDaPasta and
 * LogDoArquivo move between an archive's name and its log's name by swapping the extension with
 * kSufixoLog. EscolhaLogJanela lists those logs, and MostraLog turns the chosen file into a
 * RelLogErros report. The hooks used here, when set, take the place of the file manager, the file
 * dialog and the content window's exec, and each entry point checks its hook before reaching the
 * desktop.
 */
#include "app/arquivos_da_pasta.h"

#include <QDateTime>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QTreeWidget>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>
#include <filesystem>

#include "data/configuracao.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "data/pacote_xml.h"
#include "data/texto.h"
#include "generation/conferencia.h"
#include "generation/zipar.h"
#include "ui/mensagens.h"

namespace gerador {

namespace fs = std::filesystem;

// Empty unless set; an unset hook leaves the real desktop or dialog in use.
std::function<void(const std::string&)> GanchoAbrePasta;
std::function<void(EscolhaLogJanela&)> GanchoEscolhaLog;
std::function<std::string(QWidget*)> GanchoArquivoLog;
std::function<void(ConteudoArquivoJanela&)> GanchoConteudo;

namespace {

QString Q(const std::string& s) { return QString::fromStdString(s); }

// Whole seconds, for display; LogsDaPasta keeps a finer value for sorting.
std::int64_t Gravado(const std::string& caminho) {
  return QFileInfo(Q(caminho)).lastModified().toSecsSinceEpoch();
}

std::string DataHoraDe(std::int64_t segundos) {
  return QDateTime::fromSecsSinceEpoch(segundos).toString(QStringLiteral("dd/MM/yyyy hh:mm:ss")).toStdString();
}

// Case-insensitive for ASCII letters only: "x.errolog.xml" ends with kSufixoLog.
bool TerminaCom(const std::string& s, const std::string& fim) {
  return s.size() >= fim.size() && MaiusculasAscii(s.substr(s.size() - fim.size())) == MaiusculasAscii(fim);
}

}  // namespace

// Below 1024 the count is exact, with "1 byte" in the singular. Otherwise the unit grows while
// another factor of 1024 fits. For example, 1536 bytes stays at base 1024, Kb, and gives 15
// tenths, "1,5 Kb".
std::string TamanhoLegivel(unsigned long long bytes) {
  if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  // One decimal, with the decimal comma; integer arithmetic, never the locale.
  const char* unidades[] = {" Kb", " Mb", " Gb"};
  unsigned long long base = 1024;
  int u = 0;
  // u stops at 2, so sizes of 1024 Gb or more are still written in Gb.
  while (u < 2 && bytes >= base * 1024) {
    base *= 1024;
    ++u;
  }
  // Adding half the base rounds to the nearest tenth. For example, 1075 bytes gives (10750 + 512)
  // / 1024 = 10 tenths, "1,0 Kb".
  const unsigned long long decimos = (bytes * 10 + base / 2) / base;
  return std::to_string(decimos / 10) + "," + std::to_string(decimos % 10) + unidades[u];
}

// ---------------------------------------------------------------- the folder

void AbrePasta(QWidget* pai, const std::string& pasta) {
  // The error_code overloads keep the check from throwing; a path that cannot be examined counts
  // as missing.
  std::error_code ec;
  if (Trim(pasta).empty() || !fs::is_directory(pasta, ec)) {
    MostraMensagem(pai, "A pasta " + pasta + " não foi encontrada.", "Atenção", Icone::Aviso);
    return;
  }
  // The hook runs only after the existence check, so a missing folder still gets its message when
  // the hook is set.
  if (GanchoAbrePasta) {
    GanchoAbrePasta(pasta);
    return;
  }
  if (!QDesktopServices::openUrl(QUrl::fromLocalFile(Q(pasta))))
    MostraMensagem(pai, "Não foi possível abrir a pasta " + pasta + " no gerenciador de arquivos.", "Atenção",
                   Icone::Aviso);
}

// ---------------------------------------------------------------- the logs

std::vector<LogDeArquivo> LogsDaPasta(const std::string& pasta) {
  std::vector<LogDeArquivo> logs;
  std::error_code ec;
  if (Trim(pasta).empty() || !fs::is_directory(pasta, ec)) return logs;
  // A failure to read an entry sets ec and ends the loop without throwing, keeping the logs found
  // so far.
  for (fs::directory_iterator i(pasta, ec), fim; !ec && i != fim; i.increment(ec)) {
    const std::string nome = i->path().filename().string();
    std::error_code ec2;
    // A file named just ".ERROLOG.XML" is skipped, since it would give an archive named ".ZIP".
    if (!i->is_regular_file(ec2) || !TerminaCom(nome, kSufixoLog) || nome.size() <= std::string(kSufixoLog).size())
      continue;
    LogDeArquivo l;
    l.caminho = i->path().string();
    // "AM_01338_02_03_2012.ERROLOG.XML" gives "AM_01338_02_03_2012.ZIP"; the archive's extension
    // is always written in capitals here.
    l.arquivo = nome.substr(0, nome.size() - std::string(kSufixoLog).size()) + ".ZIP";
    l.gravado = Gravado(l.caminho);
    // Raw ticks of the file-system clock, only ever compared with each other.
    l.ordem = static_cast<std::int64_t>(fs::last_write_time(i->path(), ec2).time_since_epoch().count());
    logs.push_back(std::move(l));
  }
  // Runs a moment apart differ below the second.
  std::sort(logs.begin(), logs.end(), [](const LogDeArquivo& a, const LogDeArquivo& b) {
    // Newest first. Equal ticks fall back to the archive name in descending order, so the list
    // order does not depend on the directory's order.
    return a.ordem != b.ordem ? a.ordem > b.ordem : a.arquivo > b.arquivo;
  });
  return logs;
}

std::string LogDoArquivo(const std::string& zip) {
  std::error_code ec;
  const fs::path p(zip);
  // stem drops only the last extension, so ".../AM_x.ZIP" gives ".../AM_x.ERROLOG.XML"; the result
  // is "" unless that file exists.
  const std::string log = (p.parent_path() / (p.stem().string() + kSufixoLog)).string();
  return fs::is_regular_file(log, ec) ? log : std::string();
}

std::vector<RelLogErros::Entrada> LeEntradasLog(const std::string& caminho) {
  // Read failures propagate to the caller; MostraLog catches them as std::exception.
  Dataset log("LogDoArquivo");
  log.LoadFromFile(caminho);
  std::vector<RelLogErros::Entrada> entradas;
  // One entry per row, with the columns read by name in the order of Entrada's fields.
  for (log.First(); !log.Eof(); log.Next())
    entradas.push_back({log.FieldByName("ARQUIVO").AsString(), log.FieldByName("LINHA").AsString(),
                        log.FieldByName("DESCRICAO").AsString(), log.FieldByName("RESOLVER").AsString(),
                        log.FieldByName("DATA").AsString(), log.FieldByName("HORA").AsString()});
  return entradas;
}

// No DM, no connection, an empty table or a std::exception all give `semConexao`, so a database
// problem costs the report its heading instead of stopping it.
RelLogErros::Cliente ClienteDaInstalacao(RelLogErros::Cliente semConexao) {
  try {
    if (DM != nullptr && DM->Conexao.Conectada()) {
      Dataset& cli = DM->CdsCliente;
      // The table is opened on demand, and only its first row is used.
      if (!cli.Active()) cli.Open();
      cli.First();
      if (!cli.IsEmpty())
        return {cli.FieldByName("CLNT1").AsString(), cli.FieldByName("ENDERE").AsString(),
                cli.FieldByName("CGC").AsString()};
    }
  } catch (const std::exception&) {
    // The report goes out without the installation's name.
  }
  return semConexao;
}

void MostraLog(QWidget* pai, const std::string& caminho, const std::string& arquivo,
               std::vector<RelLogErros::Entrada> antes, bool substituiConferencia) {
  // The entries in `antes` come first, so a new check's findings head the report.
  std::vector<RelLogErros::Entrada> entradas = std::move(antes);
  std::error_code ec;
  if (!fs::is_regular_file(caminho, ec)) {
    MostraMensagem(pai, "Arquivo de Log não Encontrado!", "Atenção", Icone::Erro);
    return;
  }
  try {
    for (auto& e : LeEntradasLog(caminho))
      if (!substituiConferencia || e.arquivo.rfind(kArquivoConferencia, 0) != 0) entradas.push_back(std::move(e));
  } catch (const std::exception& e) {
    MostraMensagem(pai,
                   "O arquivo de log " + caminho + " está danificado e não pôde ser lido.\r\r" + std::string(e.what()),
                   "Erro", Icone::Erro);
    return;
  }
  // An empty Cliente is passed, so without a connection the heading stays blank.
  RelLogErros relatorio(std::move(entradas), ClienteDaInstalacao({}));
  if (!arquivo.empty()) relatorio.DefineIdentificacao(RelLogErros::IdentificaArquivo(arquivo));
  // The log is stored when its run ends: the file's time is the run's.
  const QDateTime gravado = QFileInfo(Q(caminho)).lastModified();
  relatorio.DefineDataGeracao(gravado.toString(QStringLiteral("dd/MM/yyyy")).toStdString(),
                              gravado.toString(QStringLiteral("hh:mm:ss")).toStdString());
  // The PDF save dialog starts in the log's folder.
  relatorio.DefinePastaPdf(fs::path(caminho).parent_path().string());
  relatorio.Visualiza(pai);
}

EscolhaLogJanela::EscolhaLogJanela(QWidget* pai, const std::string& ultimo, const std::vector<LogDeArquivo>& logs)
    : QDialog(pai) {
  setObjectName(QStringLiteral("EscolhaLog"));
  setWindowTitle(QStringLiteral("Log de Erros"));
  auto* raiz = new QVBoxLayout(this);
  auto* rotulo = new QLabel(QString::fromUtf8("&Escolha o log a abrir (o mais recente primeiro):"), this);
  raiz->addWidget(rotulo);
  Lista = new QListWidget(this);
  Lista->setObjectName(QStringLiteral("Lista"));
  rotulo->setBuddy(Lista);
  std::error_code ec;
  // The last run's log is listed first only if the file still exists. Its archive is left "",
  // which Arquivo() then reports.
  if (!ultimo.empty() && fs::is_regular_file(ultimo, ec)) {
    auto* item = new QListWidgetItem(QString::fromUtf8("Última geração — ") + Q(DataHoraDe(Gravado(ultimo))), Lista);
    // UserRole holds the path and UserRole + 1 the archive name; Escolhe reads both back.
    item->setData(Qt::UserRole, Q(ultimo));
    item->setData(Qt::UserRole + 1, QString());
  }
  for (const LogDeArquivo& l : logs) {
    auto* item = new QListWidgetItem(Q(l.arquivo) + QString::fromUtf8(" — ") + Q(DataHoraDe(l.gravado)), Lista);
    item->setData(Qt::UserRole, Q(l.caminho));
    item->setData(Qt::UserRole + 1, Q(l.arquivo));
  }
  // Selecting row 0 lets Enter or Abrir open the top entry at once.
  if (Lista->count() > 0) Lista->setCurrentRow(0);
  raiz->addWidget(Lista, 1);
  auto* botoes = new QHBoxLayout;
  BtnOutro = new QPushButton(QString::fromUtf8("&Outro arquivo…"), this);
  BtnOutro->setObjectName(QStringLiteral("BtnOutro"));
  BtnAbrir = new QPushButton(QStringLiteral("&Abrir"), this);
  BtnAbrir->setObjectName(QStringLiteral("BtnAbrir"));
  BtnAbrir->setDefault(true);
  BtnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
  BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
  botoes->addWidget(BtnOutro);
  botoes->addStretch();
  botoes->addWidget(BtnAbrir);
  botoes->addWidget(BtnFechar);
  raiz->addLayout(botoes);
  resize(560, 360);

  connect(BtnAbrir, &QPushButton::clicked, this, &EscolhaLogJanela::Escolhe);
  connect(Lista, &QListWidget::itemActivated, this, &EscolhaLogJanela::Escolhe);
  connect(BtnFechar, &QPushButton::clicked, this, &QDialog::reject);
  // `logs` is captured by value, so the button still works after the caller's vector is gone.
  connect(BtnOutro, &QPushButton::clicked, this, [this, logs] {
    std::string arquivo;
    if (GanchoArquivoLog) {
      arquivo = GanchoArquivoLog(this);
    } else {
      // The file dialog starts in the folder of the newest archive log, or Qt's default folder
      // when there is none.
      const QString pasta = logs.empty() ? QString() : QFileInfo(Q(logs[0].caminho)).absolutePath();
      arquivo = QFileDialog::getOpenFileName(this, QStringLiteral("Log de Erros"), pasta,
                                             QStringLiteral("Logs de erros (*.ERROLOG.XML ERROLOG.XML *.xml *.XML)"))
                    .toStdString();
    }
    if (arquivo.empty()) return;
    caminho_ = arquivo;
    const std::string nome = fs::path(arquivo).filename().string();
    // A file that does not follow the "<archive>.ERROLOG.XML" naming is given no archive name.
    arquivo_ = TerminaCom(nome, kSufixoLog) && nome.size() > std::string(kSufixoLog).size()
                   ? nome.substr(0, nome.size() - std::string(kSufixoLog).size()) + ".ZIP"
                   : std::string();
    accept();
  });
}

void EscolhaLogJanela::Escolhe() {
  QListWidgetItem* item = Lista->currentItem();
  // Nothing is chosen when the list is empty; the dialog stays open.
  if (!item) return;
  caminho_ = item->data(Qt::UserRole).toString().toStdString();
  arquivo_ = item->data(Qt::UserRole + 1).toString().toStdString();
  accept();
}

// ---------------------------------------------------------------- an archive's contents

ConteudoArquivoJanela::ConteudoArquivoJanela(QWidget* pai, const std::string& zip, const std::string& veredito,
                                             std::function<void()> relatorio)
    : QDialog(pai) {
  setObjectName(QStringLiteral("ConteudoArquivo"));
  const std::string nome = fs::path(zip).filename().string();
  setWindowTitle(QString::fromUtf8("Conteúdo do arquivo ") + Q(nome));
  auto* raiz = new QVBoxLayout(this);
  auto* titulo = new QLabel(Q(zip), this);
  titulo->setObjectName(QStringLiteral("Caminho"));
  titulo->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont f = titulo->font();
  f.setBold(true);
  titulo->setFont(f);
  raiz->addWidget(titulo);
  Veredito = new QLabel(Q(TextoExibido(veredito)), this);
  Veredito->setObjectName(QStringLiteral("Veredito"));
  Veredito->setWordWrap(true);
  raiz->addWidget(Veredito);

  Lista = new QTreeWidget(this);
  Lista->setObjectName(QStringLiteral("Lista"));
  Lista->setRootIsDecorated(false);
  Lista->setColumnCount(3);
  Lista->setHeaderLabels({QStringLiteral("Arquivo"), QStringLiteral("Linhas"), QStringLiteral("Tamanho")});
  Lista->header()->setSectionResizeMode(0, QHeaderView::Stretch);
  Lista->header()->setStretchLastSection(false);
  Lista->setColumnWidth(1, 90);
  Lista->setColumnWidth(2, 110);
  raiz->addWidget(Lista, 1);

  // lido_ is set only after every row and the total are built. If LeConteudoZip throws, a message
  // box shows the error and lido_ stays false, which MostraConteudo checks.
  try {
    long long linhas = 0;
    unsigned long long bytes = 0;
    const auto conteudo = LeConteudoZip(zip);
    for (const ConteudoZip& c : conteudo) {
      // One row per file; lines and bytes are summed for the total row.
      auto* item = new QTreeWidgetItem(Lista, {Q(c.nome), QString::number(c.linhas), Q(TamanhoLegivel(c.tamanho))});
      item->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
      item->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
      linhas += c.linhas;
      bytes += c.tamanho;
    }
    // The total row counts files with a singular form, for example "Total: 1 arquivo".
    auto* total = new QTreeWidgetItem(
        Lista, {QString::fromUtf8("Total: ") + QString::number(conteudo.size()) +
                    (conteudo.size() == 1 ? QStringLiteral(" arquivo") : QStringLiteral(" arquivos")),
                QString::number(linhas), Q(TamanhoLegivel(bytes))});
    QFont negrito = total->font(0);
    negrito.setBold(true);
    for (int c = 0; c < 3; ++c) total->setFont(c, negrito);
    total->setTextAlignment(1, Qt::AlignRight | Qt::AlignVCenter);
    total->setTextAlignment(2, Qt::AlignRight | Qt::AlignVCenter);
    lido_ = true;
  } catch (const std::exception& e) {
    MostraMensagem(pai, e.what(), "Erro", Icone::Erro);
  }

  auto* botoes = new QHBoxLayout;
  BtnLog = new QPushButton(QStringLiteral("&Log de Erros"), this);
  BtnLog->setObjectName(QStringLiteral("BtnLog"));
  // Without a report function the button is disabled, and the connect below is skipped as well.
  BtnLog->setEnabled(static_cast<bool>(relatorio));
  BtnAbrirPasta = new QPushButton(QStringLiteral("Abrir &pasta"), this);
  BtnAbrirPasta->setObjectName(QStringLiteral("BtnAbrirPasta"));
  BtnFechar = new QPushButton(QStringLiteral("&Fechar"), this);
  BtnFechar->setObjectName(QStringLiteral("BtnFechar"));
  BtnFechar->setDefault(true);
  botoes->addWidget(BtnLog);
  botoes->addWidget(BtnAbrirPasta);
  botoes->addStretch();
  botoes->addWidget(BtnFechar);
  raiz->addLayout(botoes);
  resize(560, 480);

  if (relatorio) connect(BtnLog, &QPushButton::clicked, this, [relatorio = std::move(relatorio)] { relatorio(); });
  // The folder is computed once and captured by value for the button.
  const std::string pasta = fs::path(zip).parent_path().string();
  connect(BtnAbrirPasta, &QPushButton::clicked, this, [this, pasta] { AbrePasta(this, pasta); });
  connect(BtnFechar, &QPushButton::clicked, this, &QDialog::accept);
}

void MostraConteudo(QWidget* pai, const std::string& zip, const std::string& veredito,
                    std::function<void()> relatorio) {
  // Building the window reads the zip, so a failed read returns here before the hook or exec is
  // reached.
  ConteudoArquivoJanela janela(pai, zip, veredito, std::move(relatorio));
  if (!janela.Lido()) return;
  if (GanchoConteudo) {
    GanchoConteudo(janela);
    return;
  }
  janela.exec();
}

}  // namespace gerador
