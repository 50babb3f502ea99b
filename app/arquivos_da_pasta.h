#pragma once
// The output folder as a day's work meets it: the folder opened in the desktop's file manager,
// the error logs of its archives (each archive keeps its own beside it: "AM_01338_02_03_2012.ZIP"
// has "AM_01338_02_03_2012.ERROLOG.XML"),
// and what an archive holds (files, lines, sizes).
#include <QDialog>

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "app/relatorio_log.h"

class QLabel;
class QListWidget;
class QPushButton;
class QTreeWidget;

namespace gerador {

// When set, "Abrir pasta" hands the folder to it instead of the desktop (the tests).
extern std::function<void(const std::string& pasta)> GanchoAbrePasta;
// Opens `pasta` in the desktop's file manager; a folder that does not exist, or a desktop that
// cannot open it, is said in a message box.
void AbrePasta(QWidget* pai, const std::string& pasta);

// The log kept beside an archive.
struct LogDeArquivo {
  std::string caminho;   // ".../AM_01338_02_03_2012.ERROLOG.XML"
  std::string arquivo;   // "AM_01338_02_03_2012.ZIP"
  std::int64_t gravado = 0;   // when the run stored it (seconds since the epoch)
  std::int64_t ordem = 0;     // the file's time at the file system's precision, for the order
};
inline constexpr char kSufixoLog[] = ".ERROLOG.XML";
// The logs of the folder's archives, the newest first (the same time: by name).
std::vector<LogDeArquivo> LogsDaPasta(const std::string& pasta);

// The log of the archive `zip` beside it ("" when it has none).
std::string LogDoArquivo(const std::string& zip);

// Reads a log file (the year's ERROLOG.XML or an archive's copy) into entries; ErroPacote when
// it cannot be read.
std::vector<RelLogErros::Entrada> LeEntradasLog(const std::string& caminho);

// The installation that heads a report (cadcli's row); `semConexao` without a connection.
RelLogErros::Cliente ClienteDaInstalacao(RelLogErros::Cliente semConexao);

// Shows the report of a log file: its entries (after `antes`, when given: a new check's
// findings, which then replace the run's own check), headed by the archive it belongs to
// (`arquivo`, "" for none), dated by the file's time; "Salvar PDF" starts in the log's
// folder. A missing or unreadable file is said in a message box.
void MostraLog(QWidget* pai, const std::string& caminho, const std::string& arquivo,
               std::vector<RelLogErros::Entrada> antes = {}, bool substituiConferencia = false);

// "Log de Erros": the list of the logs to open — the last run's and those of the output
// folder's archives, newest first — or a log file chosen anywhere.
class EscolhaLogJanela : public QDialog {
  Q_OBJECT

 public:
  EscolhaLogJanela(QWidget* pai, const std::string& ultimo, const std::vector<LogDeArquivo>& logs);
  QListWidget* Lista = nullptr;
  QPushButton* BtnAbrir = nullptr;
  QPushButton* BtnOutro = nullptr;   // "Outro arquivo…"
  QPushButton* BtnFechar = nullptr;
  // The log chosen ("" none) and the archive it belongs to ("" the last run's, or unknown).
  std::string Caminho() const { return caminho_; }
  std::string Arquivo() const { return arquivo_; }

 private:
  void Escolhe();
  std::string caminho_, arquivo_;
};

// When set, the list is handed to it (the tests choose there) instead of being run.
extern std::function<void(EscolhaLogJanela&)> GanchoEscolhaLog;
// When set, "Outro arquivo…" takes the file from it instead of asking.
extern std::function<std::string(QWidget*)> GanchoArquivoLog;

// What an archive holds: a line saying what the check found, the files with their lines and
// sizes and the totals; "Log de Erros" opens the archive's report, "Abrir pasta" its folder.
class ConteudoArquivoJanela : public QDialog {
  Q_OBJECT

 public:
  // `relatorio`: what "Log de Erros" shows (none: the button is disabled).
  ConteudoArquivoJanela(QWidget* pai, const std::string& zip, const std::string& veredito,
                        std::function<void()> relatorio);
  QLabel* Veredito = nullptr;
  QTreeWidget* Lista = nullptr;
  QPushButton* BtnLog = nullptr;
  QPushButton* BtnAbrirPasta = nullptr;
  QPushButton* BtnFechar = nullptr;
  // False when the archive could not be read (then a message box said why).
  bool Lido() const { return lido_; }

 private:
  bool lido_ = false;
};

// When set, the window is handed to it (the tests look and click there) instead of being run.
extern std::function<void(ConteudoArquivoJanela&)> GanchoConteudo;
// Shows what `zip` holds; "Log de Erros" shows the archive's own log.
void MostraConteudo(QWidget* pai, const std::string& zip, const std::string& veredito,
                    std::function<void()> relatorio);

// The size of a file as the windows show it: "82 bytes", "1,5 Kb", "2,3 Mb".
std::string TamanhoLegivel(unsigned long long bytes);

}  // namespace gerador
