#pragma once
// Packing of a run's CSV files into one ZIP archive.
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace gerador {

class ErroCompactacao : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The packing was stopped by its caller (the `acompanha` of Zipar answered false).
class CompactacaoCancelada : public ErroCompactacao {
 public:
  using ErroCompactacao::ErroCompactacao;
};

struct ResultadoCompactacao {
  std::string arquivo;                 // full path of the archive written
  std::string temporario;              // the finished archive not yet in place (CompactaTemporario)
  std::vector<std::string> incluidos;  // paths of the files the archive holds, in entry order
  std::vector<std::string> ignorados;  // files left out because an entry of that name was already taken
};

// Packs every file whose name ends in ".CSV" (without regard to case) in `pasta` and its
// subfolders into `pasta` + `nomeArquivo`, entries named without folders, deflated except
// the extensions stored as they are (gif, png, zip, jpg, ...). Files of the folder itself
// come first, then those of the subfolders in name order; a name already taken (compared
// without regard to case) is left out and listed in `ignorados`.
// The archive is written under a temporary name and renamed into place only when complete,
// so a failure never leaves a partial archive; an older archive of the same name is replaced
// then. `pasta` is a plain prefix, as the output folder field gives it. Throws
// ErroCompactacao with the reason when packing fails (no archive is left then).
// `acompanha`, when given, is called often while the archive is written; when it answers
// false the packing stops with CompactacaoCancelada, leaving no archive.
ResultadoCompactacao Zipar(const std::string& pasta, const std::string& nomeArquivo,
                           const std::function<bool()>& acompanha = {});

// Zipar in two steps, for a run that must store its error log before the archive takes its
// place: CompactaTemporario writes the finished archive under its hidden temporary name
// (`temporario`, ".<name>.ZIP.parcial.<process number>": unique to the process, so two
// programs never share one) and leaves the older archive as it is; the finished temporary
// file is synced to the disk. ConfirmaCompactacao renames it onto `arquivo` and syncs the
// folder (ErroCompactacao when it cannot, the temporary file removed); DescartaCompactacao
// removes it. Leftovers of a packing interrupted in the same folder (".<name>.ZIP.parcial",
// with or without a process number, and libzip's ".<...>.parcial.XXXXXX") are removed first,
// except those of a process still alive.
ResultadoCompactacao CompactaTemporario(const std::string& pasta, const std::string& nomeArquivo,
                                        const std::function<bool()>& acompanha = {});
void ConfirmaCompactacao(ResultadoCompactacao& r);
void DescartaCompactacao(ResultadoCompactacao& r);

// CompactaTemporario of exactly the files `arquivos` (paths), in that order, into the
// archive `arquivoZip` (full path); entries are named by the files' own names, and a name
// already taken is left out and listed in `ignorados`.
ResultadoCompactacao CompactaArquivos(const std::vector<std::string>& arquivos, const std::string& arquivoZip,
                                      const std::function<bool()>& acompanha = {});

// The hidden temporary name of `destino` in its own folder, unique to this process
// (".<name>.parcial.<process number>").
std::string CaminhoTemporario(const std::string& destino);

// A write the system refused, with its errno; what() is MotivoGravacao's text.
class ErroGravacao : public ErroCompactacao {
 public:
  explicit ErroGravacao(int erro);
  int erro;
};

// Creates `caminho` with `conteudo` and syncs it: created exclusively and never through a
// link (a name already taken, by a file, a folder or a link, is an error). ErroGravacao
// when it cannot (nothing is left then).
void GravaExclusivo(const std::string& caminho, const std::string& conteudo);

// Removes the leftovers of an error log's store that a run killed in the middle left in
// `pasta` (".<name>.XML.parcial.<process>", ".<name>.XML.anterior.<process>"), except
// those of a process still alive.
void RemoveSobrasDoLog(const std::string& pasta);

// fsync of a file, and of a folder (its entries: new names, removed names). ErroCompactacao
// with the reason in the program's words when the system refuses.
void SincronizaArquivo(const std::string& caminho);
void SincronizaPasta(const std::string& pasta);
// The reason of a failed write, as the program says it: a full disk, a file-size limit and
// a quota are all "disco cheio".
std::string MotivoGravacao(int erro);

// Why libzip refused an archive (its error code), in the program's words for the reasons a
// user meets ("o arquivo não é um arquivo ZIP").
std::string MensagemLibzip(int codigo);

// Reads an archive back: entry name and uncompressed size of each entry. Throws
// ErroCompactacao when it cannot be read.
struct EntradaZip {
  std::string nome;
  unsigned long long tamanho = 0;
  bool comprimida = false;
};
std::vector<EntradaZip> LeEntradasZip(const std::string& arquivo);

// What an archive holds, as a person reads it: each entry's name, size and lines (a last line
// without CR LF counts; an empty entry has none), in the archive's order. ErroCompactacao
// when it cannot be read.
struct ConteudoZip {
  std::string nome;
  unsigned long long tamanho = 0;
  long long linhas = 0;
};
std::vector<ConteudoZip> LeConteudoZip(const std::string& arquivo);

// The extension rule of the packer's archive name: when the text from the last "." to the
// end is not ".zip" (without regard to case), ".zip" is appended.
std::string SetNewZipFile(const std::string& caminho);

}  // namespace gerador
