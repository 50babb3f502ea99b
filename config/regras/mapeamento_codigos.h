#pragma once
// The mappings of the suite's revenue allocations and expense classifications to the
// court's codes, the court's code tables they are picked from, and the import of the
// court's expense classification.
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <unordered_map>

#include "config/regras/gravacao.h"
#include "data/dataset.h"

namespace gerador {

class Conexao;

// Path of a court's table in the folder "TD": the file there whose name equals `nome`
// without regard to case (the folder's own spelling), or `nome` itself in that folder
// when none does (the reader then reports it missing).
std::string ArquivoTabelaTce(const std::string& nome);

// A text as the searches compare it: without accents, in upper case ("Serviços" -> "SERVICOS").
std::string FormaDeBusca(std::string_view utf8);

// A court's code table (CODIGO, DESCRICAO, TIPO) as a search window shows it.
class PesquisaTce {
 public:
  PesquisaTce();
  Dataset Cds;

  // Loads the table from its packet file, rows in CODIGO order; the file reader's error
  // (ErroPacote) when it is missing or unreadable.
  void Carrega(const std::string& nomeArquivo);
  // Keeps the rows whose code ("CODIGO", "ELEMENTO") begins with `texto` (a code typed with or
  // without its dots is compared digits with digits: "339039" finds "3.3.90.39"), or whose
  // description ("ESPECIFICACAO") holds it anywhere, without regard to case or accents; a
  // blank text shows every row again. The text is compared as typed, never read as a pattern.
  void Filtra(const std::string& coluna, const std::string& texto);
  // The current row's code with every "." removed ("" when there is no current row).
  std::string CodigoSemPontos();
  bool Sintetica();   // the current row's TIPO is "Sintética"

 private:
  std::function<bool(const Linha&)> Filtro();
  int campoFiltro_ = -1;
  bool porDescricao_ = false;
  bool porDigitos_ = false;
  std::string prefixo_;   // the code's prefix, or the description's text in search form
};

// What a transfer from a search window reports: a message to show, when refused.
struct AvisoTransferencia {
  std::string texto, titulo;
};

// Revenue allocations (recdis, not extra-budgetary) and their court's revenue code.
class RegrasConfigRec {
 public:
  explicit RegrasConfigRec(Conexao& conexao);

  Dataset CdsConfigRec;
  Dataset CdsNomes;          // "select nomre, codre from rectab"
  Provedor DspConfigRec;

  void FormShow();           // the names, then the rows, read afresh
  std::string nomre();       // the current row's revenue name (looked up)
  // Sorts by the column's field and moves to the first row; the looked-up name keeps the order.
  void DbgFichasTitleClick(const std::string& campo);
  // Delete: empties a filled code of the current row and posts it; false when nothing changed.
  bool ApagaCodigo();
  // Enter or double click in the search: the search's current code into the current row.
  // A synthetic account is refused with its message; no current row on either side, nothing.
  std::optional<AvisoTransferencia> Transfere(PesquisaTce& pesquisa);
  ResultadoGravacao BtnConfirmaClick();

 private:
  Conexao& conexao_;
  std::unordered_map<std::string, std::string> nomes_;
};

// Expense classifications used by the allocations (tabcatec) and their court's element.
class RegrasCatec {
 public:
  explicit RegrasCatec(Conexao& conexao);

  Dataset CdsConfigCatec;
  Provedor DspConfigCatec;

  void FormShow();           // opens the rows unless open
  bool ApagaCodigo();
  // Any element goes, synthetic ones included; no current row on either side, nothing.
  void Transfere(PesquisaTce& pesquisa);
  ResultadoGravacao BtnConfirmaClick();

 private:
  Conexao& conexao_;
};

// What an import does to the suite's classifications: rows it adds, and rows it changes
// (a code, name or breakdown mapped before, by hand or by an earlier import, replaced).
struct ContagemImportacao {
  int incluidas = 0;
  int alteradas = 0;
};

// The court's expense classification ("MG_Catec.xml" and its four part tables) written
// into the suite's classification tables.
class RegrasCatecImporta {
 public:
  explicit RegrasCatecImporta(Conexao& conexao);

  // The court's files.
  Dataset CdsXml, CdsXmlCategoria, CdsXmlGrupo, CdsXmlElemento, CdsXmlModalidade;
  // The suite's tables.
  Dataset CdsTabCategoria, CdsTabGrupo, CdsTabElemento, CdsTabModalidade, CdsCat;

  // Opens the five files with their indexes, then the suite's classifications.
  void ABRIR_XML();
  // True when the suite has a classification whose CATEC is `codigo`.
  bool Existe(const std::string& codigo) const { return existentes_.count(codigo) > 0; }
  // Sorts the court's rows by a column and moves to the first.
  void DbxmlTitleClick(const std::string& campo);
  // The import: parts missing from the suite added from the part files, every
  // classification added or updated, all saved in one transaction. `progresso` is told
  // the position after each row (and the total first). A row that cannot be posted, or an
  // unreadable file, raises; nothing is saved then. When the import would change rows the
  // suite has, `confirma` (when given) is asked first with the counts; false: nothing is
  // saved and every pending change is dropped. After a committed save the files and the
  // classifications are read again. `contagem` holds the counts of the last import.
  ResultadoGravacao Importa(const std::function<void(int feito, int total)>& progresso = {},
                            const std::function<bool(const ContagemImportacao&)>& confirma = {});
  ContagemImportacao contagem;

 private:
  void ReabreTabelas();
  Conexao& conexao_;
  std::set<std::string> existentes_;
};

}  // namespace gerador
