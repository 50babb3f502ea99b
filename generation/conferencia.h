#pragma once
// The check of an archive before it goes to the court: every line of every CSV entry against
// the layout (generation/layout/), the files its document kind must hold or leave empty, and
// the references between files (a liquidation's commitment, the liquidation a payment order
// pays or an annulment annuls, a contract's amendments, the children of a record), also
// across the earlier months' archives
// of the same municipality, organ and year in the same folder. No database is needed.
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <stdexcept>
#include <memory>
#include <string>
#include <vector>

namespace gerador {

enum class TipoAchado {
  Leiaute,     // a line or field that breaks the layout: a fault of whoever wrote the file
  Pacote,      // a file of the kind missing from the archive, or unreadable
  Referencia,  // a record that points at nothing: a gap in the accounting data
};

struct AchadoConferencia {
  TipoAchado tipo = TipoAchado::Leiaute;
  std::string arquivo;    // entry of the archive, "EMP.CSV"
  long long linha = 0;    // line of the entry, from 1; 0 for the whole file
  int campo = 0;          // field of the line, from 1; 0 for the whole line
  std::string descricao;  // what is wrong, in Portuguese (UTF-8)
  std::string dica;       // where it is mended, as the error log's hints say it
};

struct ArquivoConferido {
  std::string nome;        // "EMP.CSV"
  long long linhas = 0;    // lines checked
  long long achados = 0;   // every finding of the file, also those beyond the examples kept
};

struct ResultadoConferencia {
  std::string caminho;   // the archive as given
  std::string nome;      // its name, "AM_01338_02_03_2012.ZIP"
  int tipo = -1;         // document kind: 0 planning, 1 monthly, 2 inclusion of programmes
  std::vector<ArquivoConferido> arquivos;
  // The findings, in file and line order; at most kExemplosPorArquivo per file (the count
  // of each file is in `arquivos`).
  std::vector<AchadoConferencia> achados;
  // Entries that are no file of this document kind: not checked, named here and a finding of
  // the package.
  std::vector<std::string> outros;
  // The earlier months' archives whose records were seen, in month order.
  std::vector<std::string> anteriores;
  std::string erro;      // the archive could not be read (then nothing else is filled)

  long long TotalAchados() const;
  bool Limpo() const { return erro.empty() && TotalAchados() == 0; }
};

inline constexpr int kExemplosPorArquivo = 20;

// The bounds of reading an archive: each entry is inflated in blocks of kBloco bytes and
// read line by line, so that memory follows the lines' references, never the sizes an
// archive declares; an entry beyond kMaiorEntrada bytes inflated (declared or found) is not
// read past it, and a line beyond kMaiorLinha bytes is a finding, not held.
inline constexpr unsigned long long kMaiorEntrada = 512ULL << 20;
inline constexpr size_t kMaiorLinha = 64 << 10;
inline constexpr size_t kBloco = 256 << 10;

// The check was stopped by its caller (Conferencia::Cancelamento answered true).
class ConferenciaCancelada : public std::runtime_error {
 public:
  ConferenciaCancelada() : std::runtime_error("Conferência cancelada.") {}
};

// Checks archives, keeping what it read of each one so that a folder's archives are read
// once each when they are checked in month order.
class Conferencia {
 public:
  Conferencia();
  ~Conferencia();
  Conferencia(const Conferencia&) = delete;
  Conferencia& operator=(const Conferencia&) = delete;

  // Checks the archive at `caminho`. `nome` is the name it goes by (the run's archive is
  // checked under its temporary name before it takes its place); empty: the file's own.
  // The document kind, month and year come from the name (IP_, AM_..._MM_AAAA, AIP_); a
  // name of another shape is checked by the entries it holds.
  ResultadoConferencia Confere(const std::string& caminho, const std::string& nome = "");
  // Asked between blocks of every entry read: when it answers true, Confere stops with
  // ConferenciaCancelada.
  void Cancelamento(std::function<bool()> cancelado) { cancelado_ = std::move(cancelado); }

 private:
  struct Chaves;
  const Chaves& ChavesDe(const std::string& caminho);
  std::map<std::string, std::unique_ptr<Chaves>> cache_;
  std::function<bool()> cancelado_;
};

// The archives of a folder to check, in order: planning, then monthly by organ, year and
// month, then inclusion of programmes (names compared without regard to case).
std::vector<std::string> ArquivosDaPasta(const std::string& pasta);

// The text of one finding as the log and the command line show it:
// "EMP.CSV, linha 12, campo 11: ...".
std::string TextoAchado(const AchadoConferencia& a);

}  // namespace gerador

namespace gerador {

class GeraTxt;
struct ResultadoCompactacao;

// The check of a run's own archive, before its final message: every finding becomes a record
// of the run's error log under "CONFERÊNCIA DO ARQUIVO" (a layout fault says it is an
// internal error of the generator), so a run with findings does not end "com sucesso".
// Returns the entries of the archive with layout faults (the archive's own name when it could
// not be checked): an archive that must not be sent. References to records the archive lacks,
// and files whose generator stopped on a gap, are gaps in the data the log tells.
// Nothing is checked when nothing was packed.
std::vector<std::string> ConfereExecucao(GeraTxt& g, const ResultadoCompactacao& pacote);

inline constexpr char kArquivoConferencia[] = "CONFERÊNCIA DO ARQUIVO";
// The hint of a file with more findings than the examples listed.
inline constexpr char kDicaMaisAchados[] =
    "CORRIGIR AS INCONSISTÊNCIAS LISTADAS E GERAR O ARQUIVO NOVAMENTE; A CONFERÊNCIA DO NOVO ARQUIVO "
    "(BOTÃO CONFERIR ARQUIVO… DA GERAÇÃO) MOSTRA AS QUE RESTAREM.";

}  // namespace gerador
