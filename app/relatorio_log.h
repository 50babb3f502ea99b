#pragma once
// The printable error-log report: the log entries grouped by file, record number and
// description, under a page header with the installation's name and the generation's date.
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <QRectF>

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

  // A text the report drew, with its page (from 1) and its place on the page (in the
  // printer's pixels, from the top left corner of the printable area).
  struct TextoDesenhado {
    int pagina;
    std::string texto;
    int x = 0, y = 0, largura = 0, altura = 0;
  };
  // Which run the report is about: the archive, the document kind and the reference (month
  // and year, or the year).
  struct Identificacao {
    std::string arquivo, tipo, referencia;
  };
  // The identification an archive's name gives ("AM_01338_02_03_2012.ZIP": "Acompanhamento
  // Mensal", "03/2012"); an unknown name gives the name alone.
  static Identificacao IdentificaArquivo(const std::string& nome);

  RelLogErros(std::vector<Entrada> entradas, Cliente cliente);
  // The rows of the error log (in their order) and the installation row.
  RelLogErros(Dataset& log, Dataset& cliente);

  // The date and time of the run, the same on every page (without it: those of the first
  // entry).
  void DefineDataGeracao(std::string data, std::string hora);
  void DefineIdentificacao(Identificacao id) { identificacao_ = std::move(id); }
  const Identificacao& Identifica() const { return identificacao_; }
  // The folder "Salvar PDF" starts in, and the file name it offers.
  void DefinePastaPdf(std::string pasta) { pastaPdf_ = std::move(pasta); }
  std::string ArquivoPdfSugerido() const;
  // The record number shown in an entry's "Linha:": the line of a check's finding in its
  // file; nothing for a generator's entry, nor for a finding about a whole file.
  static std::string LinhaExibida(const Entrada& e);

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
  // case or accents: the next (or previous) text holding `texto` becomes the highlighted match,
  // searching from the match before, or from `pagina` for a new search, round the end of
  // the report. False when no text holds it (nothing is highlighted then).
  bool Localiza(const std::string& texto, bool adiante, int pagina = 1);
  // The page of the highlighted match (0 when none) and its whole text.
  int PaginaDoDestaque() const;
  std::string TextoDoDestaque() const;
  const std::vector<TextoDesenhado>& TextosDesenhados() const { return textos_; }
  // Where the highlighted match lies in the preview's scene (empty when none), and the
  // preview brought to it: the match in the middle of the view, the page box on its page.
  QRectF RetanguloDoDestaque(QPrintPreviewDialog* d, QPrinter& impressora) const;
  void MostraDestaque(QPrintPreviewDialog* d, QPrinter& impressora) const;

 private:
  std::vector<Entrada> entradas_;
  Cliente cliente_;
  std::string dataGeracao_, horaGeracao_;
  Identificacao identificacao_;
  std::string pastaPdf_;
  std::vector<TextoDesenhado> textos_;  // in drawing order, the same at every drawing
  int destaque_ = -1;                   // index in textos_
  std::string busca_;                   // the text of the last search
};

// When set, the viewer hands the report to it instead of opening the preview.
extern std::function<void(RelLogErros&)> GanchoVisualizacao;
// When set, "Salvar PDF" takes the file name from it instead of asking (given the name the
// dialog would offer, with its folder).
extern std::function<std::string(QWidget*, const std::string& sugerido)> GanchoArquivoPdf;

// "Log de Erros": when the output folder of the last run holds archives' logs, the list of
// them to choose from (app/arquivos_da_pasta.h); otherwise, and for the last run's choice,
// ERROLOG.XML of the data folder is loaded into the error log and shown. A missing or
// unreadable file gives a message box.
void SmLogErrosClick(QWidget* pai);

}  // namespace gerador
