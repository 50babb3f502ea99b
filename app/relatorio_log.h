#pragma once
// The printable error-log report: the log entries grouped by file, record number and
// description, under a page header with the installation's name and the generation's date.
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QPrintPreviewDialog;
class QPrinter;
class QWidget;

namespace gerador {

class Dataset;

class RelLogErros {
 public:
  struct Entrada {
    std::string arquivo, linha, descricao, resolver, data, hora;
  };
  struct Cliente {
    std::string nome, endereco, cnpj;  // CLNT1, ENDERE, CGC
  };

  // A text the report drew, with its page (from 1).
  struct TextoDesenhado {
    int pagina;
    std::string texto;
  };

  RelLogErros(std::vector<Entrada> entradas, Cliente cliente);
  // The rows of the error log (in their order) and the installation row.
  RelLogErros(Dataset& log, Dataset& cliente);

  // The date and time of the run, for the header of a log without entries (one with
  // entries shows those of its entries).
  void DefineDataGeracao(std::string data, std::string hora);

  // A4 portrait with 6.35 mm margins.
  static void ConfiguraPagina(QPrinter& impressora);
  // Draws every page on `impressora`; returns the number of pages.
  int Desenha(QPrinter* impressora);
  // The on-screen preview (maximised), from which the user prints or saves.
  void Visualiza(QWidget* pai);
  // The preview dialog on `impressora`: opens fit to width on the top of page 1, with a
  // "Salvar PDF" action beside printing.
  std::unique_ptr<QPrintPreviewDialog> CriaPrevia(QPrinter& impressora, QWidget* pai);
  // Asks for a file name and writes the report there as PDF.
  void SalvaPdfComo(QWidget* pai);
  // Writes the report to a PDF file; returns the number of pages.
  int SalvaPdf(const std::string& caminho);

  const std::vector<Entrada>& Entradas() const { return entradas_; }

  // Text search over what the last drawing wrote ("<Texto a localizar>"), without regard to
  // case: the next (or previous) text holding `texto` becomes the highlighted match,
  // searching from the match before, or from `pagina` for a new search, round the end of
  // the report. False when no text holds it (nothing is highlighted then).
  bool Localiza(const std::string& texto, bool adiante, int pagina = 1);
  // The page of the highlighted match (0 when none) and its whole text.
  int PaginaDoDestaque() const;
  std::string TextoDoDestaque() const;
  const std::vector<TextoDesenhado>& TextosDesenhados() const { return textos_; }

 private:
  std::vector<Entrada> entradas_;
  Cliente cliente_;
  std::string dataGeracao_, horaGeracao_;
  std::vector<TextoDesenhado> textos_;  // in drawing order, the same at every drawing
  int destaque_ = -1;                   // index in textos_
  std::string busca_;                   // the text of the last search
};

// When set, the viewer hands the report to it instead of opening the preview.
extern std::function<void(RelLogErros&)> GanchoVisualizacao;
// When set, "Salvar PDF" takes the file name from it instead of asking.
extern std::function<std::string(QWidget*)> GanchoArquivoPdf;

// "Log de Erros": loads ERROLOG.XML of the data folder into the error log and shows the
// report; a missing or unreadable file gives a message box.
void SmLogErrosClick(QWidget* pai);

}  // namespace gerador
