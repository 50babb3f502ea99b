// Packing of a run's CSV files into one ZIP archive (libzip).
#include "generation/zipar.h"

#include <zip.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <chrono>
#include <ctime>
#include <filesystem>
#include <set>
#include <string_view>
#include <system_error>

#include "data/texto.h"

#ifdef _WIN32
#include <process.h>
#else
#include <fcntl.h>
#include <signal.h>
#include <unistd.h>
#endif

namespace gerador {

namespace fs = std::filesystem;

namespace {

#ifdef _WIN32
constexpr const char* kSeparadores = "/\\";
#else
constexpr const char* kSeparadores = "/";
#endif

// Extensions whose files are already compressed: they are stored as they are, every other
// file is deflated. Only CSV files are packed today; the table keeps the rule in one place.
constexpr std::array<std::string_view, 26> kExtensoesArmazenadas = {
    "GIF", "PNG", "Z",   "ZIP", "ZOO", "ARC", "LZH",  "ARJ", "TAZ", "TGZ", "LHA", "RAR", "ACE",
    "CAB", "GZ",  "GZIP", "JAR", "EXE", "JPG", "JPEG", "7Z",  "MP3", "WMV", "WMA", "DVR", "AVI"};

bool Armazenada(const std::string& nome) {
  const size_t ponto = nome.rfind('.');
  if (ponto == std::string::npos) return false;
  const std::string ext = MaiusculasAscii(std::string_view(nome).substr(ponto + 1));
  return std::find(kExtensoesArmazenadas.begin(), kExtensoesArmazenadas.end(), ext) !=
         kExtensoesArmazenadas.end();
}

// A file to pack: its name starts with `prefixo` (exactly) and ends in ".csv" in any case.
bool EhCsv(const std::string& nome, const std::string& prefixo) {
  return nome.size() >= 4 && nome.compare(0, prefixo.size(), prefixo) == 0 &&
         MaiusculasAscii(std::string_view(nome).substr(nome.size() - 4)) == ".CSV";
}

// A candidate file: its path relative to the packed folder.
using Relativos = std::vector<fs::path>;

// Collects the CSV files of `abs` (reached as `rel` from the packed folder) into `proprios`
// when `rel` is the folder itself, into `subpastas` otherwise, and walks down every
// subfolder. Links to folders are not followed, so a link cannot make the walk loop.
void Percorre(const fs::path& abs, const fs::path& rel, const std::string& prefixo,
              Relativos& proprios, Relativos& subpastas) {
  for (const fs::directory_entry& e :
       fs::directory_iterator(abs, fs::directory_options::skip_permission_denied)) {
    std::error_code ec;
    const fs::path nome = e.path().filename();
    if (e.is_directory(ec) && !e.is_symlink(ec)) {
      Percorre(e.path(), rel / nome, prefixo, proprios, subpastas);
    } else if (e.is_regular_file(ec) && EhCsv(nome.string(), prefixo)) {
      (rel.empty() ? proprios : subpastas).push_back(rel / nome);
    }
  }
}

}  // namespace

std::string MensagemLibzip(int codigo) {
  // The reasons a person meets, in the program's words; libzip's own text for the rest.
  switch (codigo) {
    case ZIP_ER_NOZIP: return "o arquivo não é um arquivo ZIP";
    case ZIP_ER_INCONS: return "o arquivo ZIP está danificado (estrutura inconsistente)";
    case ZIP_ER_CRC: return "o arquivo ZIP está danificado (conteúdo não confere)";
    case ZIP_ER_EOF: return "o arquivo ZIP está incompleto";
    case ZIP_ER_NOENT: return "o arquivo não foi encontrado";
    case ZIP_ER_OPEN: return "o arquivo não pôde ser aberto";
    case ZIP_ER_READ: return "erro de leitura do arquivo";
    case ZIP_ER_SEEK: return "erro de leitura do arquivo (posicionamento)";
    case ZIP_ER_MEMORY: return "memória insuficiente";
    case ZIP_ER_COMPNOTSUPP: return "método de compressão não suportado";
    case ZIP_ER_ENCRNOTSUPP: return "arquivo ZIP criptografado não suportado";
    default: break;
  }
  zip_error_t erro;
  zip_error_init_with_code(&erro, codigo);
  std::string msg = zip_error_strerror(&erro);
  zip_error_fini(&erro);
  return msg;
}

namespace {

std::time_t ParaTimeT(fs::file_time_type quando) {
  const auto sistema = std::chrono::file_clock::to_sys(quando);
  return std::chrono::system_clock::to_time_t(
      std::chrono::time_point_cast<std::chrono::system_clock::duration>(sistema));
}

// A leftover of an interrupted packing: ".<name>.zip.parcial", optionally followed by the
// packing process's number (".<name>.zip.parcial.1234"), and libzip's own temporary file
// beside either (".<name>.zip.parcial.XXXXXX", ".<name>.zip.parcial.1234.XXXXXX"), whatever
// the case of "zip". `processo` receives the process number, 0 when the name has none.
// The error log's store leaves its own: ".<name>.XML.parcial.<process number>" (the new log
// not yet in place) and ".<name>.XML.anterior.<process number>" (the older one kept aside).
bool SobraDeLog(const std::string& nome, long& processo) {
  processo = 0;
  if (nome.size() < 2 || nome[0] != '.') return false;
  const std::string m = MaiusculasAscii(nome);
  for (const std::string_view marca : {std::string_view(".XML.PARCIAL."), std::string_view(".XML.ANTERIOR.")}) {
    const size_t p = m.rfind(marca);
    if (p == std::string::npos || p == 0) continue;
    const std::string_view numero = std::string_view(nome).substr(p + marca.size());
    if (numero.empty() || numero.size() > 10 ||
        !std::all_of(numero.begin(), numero.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return false;
    processo = std::stol(std::string(numero));
    return true;
  }
  return false;
}

bool SobraDeCompactacao(const std::string& nome, long& processo) {
  processo = 0;
  if (nome.size() < 2 || nome[0] != '.') return false;
  const std::string m = MaiusculasAscii(nome);
  const size_t p = m.rfind(".ZIP.PARCIAL");
  if (p == std::string::npos || p == 0) return false;
  std::string_view resto = std::string_view(nome).substr(p + 12);
  const auto libzip = [](std::string_view r) {
    return r.size() == 7 && r[0] == '.' &&
           std::all_of(r.begin() + 1, r.end(), [](char c) { return std::isalnum(static_cast<unsigned char>(c)); });
  };
  if (resto.empty() || libzip(resto)) return true;
  if (resto[0] != '.') return false;
  resto.remove_prefix(1);
  const size_t fim = std::min(resto.find('.'), resto.size());
  const std::string_view numero = resto.substr(0, fim);
  if (numero.empty() || numero.size() > 10 ||
      !std::all_of(numero.begin(), numero.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return false;
  resto.remove_prefix(fim);
  if (!resto.empty() && !libzip(resto)) return false;
  processo = std::stol(std::string(numero));
  return true;
}

// Whether process `pid` (another one than this) is alive on this computer.
bool ProcessoVivo(long pid) {
#ifdef _WIN32
  (void)pid;
  return false;
#else
  if (pid <= 0 || pid == static_cast<long>(getpid())) return false;
  return kill(static_cast<pid_t>(pid), 0) == 0 || errno == EPERM;
#endif
}

void RemoveSobras(const fs::path& pasta, bool (*sobra)(const std::string&, long&) = SobraDeCompactacao) {
  std::error_code ec;
  for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec)) {
    std::error_code ignorado;
    long processo = 0;
    // A packing of a run still alive (which holds the folder) is not a leftover.
    if (sobra(it->path().filename().string(), processo) && !ProcessoVivo(processo) &&
        it->symlink_status(ignorado).type() == fs::file_type::regular)
      fs::remove(it->path(), ignorado);
  }
}

// The archive's temporary name in its own folder: hidden, unique to this process, and
// matching neither "*.csv" nor "*.zip".
fs::path NomeTemporario(const fs::path& destino) { return fs::path(CaminhoTemporario(destino.string())); }

#ifndef _WIN32
// fsync of a file or a folder opened read-only; the system's reason when it fails.
bool Sincroniza(const std::string& caminho, int flags, int& erro) {
  const int fd = open(caminho.c_str(), O_RDONLY | O_CLOEXEC | flags);
  if (fd < 0) {
    erro = errno;
    return false;
  }
  const bool ok = fsync(fd) == 0;
  erro = ok ? 0 : errno;
  close(fd);
  return ok;
}
#endif

}  // namespace

// The archive is built under a hidden temporary name in the archive's own folder
// (".<name>.parcial", which matches neither "*.csv" nor "*.zip") and renamed onto its final
// name only once libzip has closed it successfully; an older archive of the same name stays
// untouched until then. When the folder holds no CSV file at all the packing is refused:
// a run always writes files, so an empty archive would only hide a fault.
ResultadoCompactacao Zipar(const std::string& pasta, const std::string& nomeArquivo,
                           const std::function<bool()>& acompanha) {
  ResultadoCompactacao r = CompactaTemporario(pasta, nomeArquivo, acompanha);
  ConfirmaCompactacao(r);
  return r;
}

ResultadoCompactacao CompactaTemporario(const std::string& pasta, const std::string& nomeArquivo,
                                        const std::function<bool()>& acompanha) {
  // `pasta` is a plain prefix: the text up to its last separator is the folder, the rest
  // (normally empty) is the start every packed file name must have.
  const size_t sep = pasta.find_last_of(kSeparadores);
  const std::string textoPasta = sep == std::string::npos ? std::string() : pasta.substr(0, sep + 1);
  const std::string prefixo = sep == std::string::npos ? pasta : pasta.substr(sep + 1);
  const fs::path raiz = textoPasta.empty() ? fs::path(".") : fs::path(textoPasta);
  const std::string nomePasta = textoPasta.empty() ? std::string(".") : textoPasta;

  std::error_code ec;
  if (!fs::is_directory(raiz, ec))
    throw ErroCompactacao("Pasta não encontrada: " + nomePasta);

  Relativos proprios, subpastas;
  try {
    Percorre(raiz, fs::path(), prefixo, proprios, subpastas);
  } catch (const fs::filesystem_error& e) {
    throw ErroCompactacao("Não foi possível ler a pasta " + nomePasta + ": " + e.code().message());
  }
  std::sort(proprios.begin(), proprios.end());
  std::sort(subpastas.begin(), subpastas.end());  // by folder, then name, level by level
  if (proprios.empty() && subpastas.empty())
    throw ErroCompactacao("Nenhum arquivo CSV encontrado em " + nomePasta);

  std::vector<std::string> arquivos;
  for (const Relativos* lista : {&proprios, &subpastas})
    for (const fs::path& relativo : *lista) arquivos.push_back(textoPasta + relativo.string());
  return CompactaArquivos(arquivos, pasta + nomeArquivo, acompanha);
}

ResultadoCompactacao CompactaArquivos(const std::vector<std::string>& arquivos, const std::string& arquivoZip,
                                      const std::function<bool()>& acompanha) {
  ResultadoCompactacao resultado;
  resultado.arquivo = arquivoZip;
  const fs::path destino(resultado.arquivo);
  if (!destino.has_filename())
    throw ErroCompactacao("Nome de arquivo inválido para a compactação: " + resultado.arquivo);
  if (arquivos.empty()) throw ErroCompactacao("Nenhum arquivo para compactar em " + resultado.arquivo);
  const fs::path temporario = NomeTemporario(destino);

  const auto falha = [&](const std::string& motivo) {
    std::error_code ignorado;
    if (fs::is_regular_file(temporario, ignorado)) fs::remove(temporario, ignorado);
    return ErroCompactacao("Não foi possível compactar os arquivos em " + resultado.arquivo + ": " +
                           motivo);
  };

  // Temporary files left by an interrupted run are ours to remove.
  std::error_code ec;
  RemoveSobras(destino.parent_path().empty() ? fs::path(".") : destino.parent_path());
  if (fs::is_regular_file(temporario, ec)) fs::remove(temporario, ec);

  int codigo = 0;
  zip_t* zip = zip_open(temporario.string().c_str(), ZIP_CREATE | ZIP_TRUNCATE, &codigo);
  if (zip == nullptr) throw falha(MensagemLibzip(codigo));

  std::set<std::string> nomesUsados;  // entry names in upper case
  const auto adiciona = [&](const std::string& caminho) {
    const std::string nome = fs::path(caminho).filename().string();
    if (!nomesUsados.insert(Maiusculas(nome)).second) {
      resultado.ignorados.push_back(caminho);
      return true;
    }
    zip_source_t* fonte = zip_source_file(zip, caminho.empty() ? "." : caminho.c_str(), 0, -1);
    if (fonte == nullptr) return false;
    const zip_int64_t indice = zip_file_add(zip, nome.c_str(), fonte, ZIP_FL_ENC_UTF_8);
    if (indice < 0) {
      zip_source_free(fonte);
      return false;
    }
    const zip_uint64_t i = static_cast<zip_uint64_t>(indice);
    if (zip_set_file_compression(zip, i, Armazenada(nome) ? ZIP_CM_STORE : ZIP_CM_DEFLATE, 0) != 0)
      return false;
    std::error_code semHora;
    const fs::file_time_type quando = fs::last_write_time(caminho, semHora);
    if (!semHora && zip_file_set_mtime(zip, i, ParaTimeT(quando), 0) != 0) return false;
    resultado.incluidos.push_back(caminho);
    return true;
  };

  for (const std::string& caminho : arquivos) {
    if (!adiciona(caminho)) {
      const std::string motivo = zip_strerror(zip);
      zip_discard(zip);
      throw falha(motivo);
    }
  }

  // libzip asks while it deflates: between entries and within a large one.
  struct Estado {
    const std::function<bool()>* acompanha;
    bool parou = false;
  } estado{&acompanha};
  if (acompanha) {
    zip_register_cancel_callback_with_state(
        zip,
        [](zip_t*, void* e) -> int {
          auto* est = static_cast<Estado*>(e);
          if (!est->parou && !(*est->acompanha)()) est->parou = true;
          return est->parou ? 1 : 0;
        },
        nullptr, &estado);
  }
  if (zip_close(zip) != 0) {
    const std::string motivo = zip_strerror(zip);
    zip_discard(zip);
    if (estado.parou) {
      std::error_code ignorado;
      if (fs::is_regular_file(temporario, ignorado)) fs::remove(temporario, ignorado);
      throw CompactacaoCancelada("Compactação cancelada: " + resultado.arquivo);
    }
    throw falha(motivo);
  }
  // On the disk before it may replace an older archive.
  try {
    SincronizaArquivo(temporario.string());
  } catch (const ErroCompactacao& e) {
    throw falha(e.what());
  }
  resultado.temporario = temporario.string();
  return resultado;
}

std::string CaminhoTemporario(const std::string& destino) {
#ifdef _WIN32
  const long pid = static_cast<long>(_getpid());
#else
  const long pid = static_cast<long>(getpid());
#endif
  const fs::path p(destino);
  return (p.parent_path() / ("." + p.filename().string() + ".parcial." + std::to_string(pid))).string();
}

void RemoveSobrasDoLog(const std::string& pasta) {
  RemoveSobras(pasta.empty() ? fs::path(".") : fs::path(pasta), SobraDeLog);
}

void GravaExclusivo(const std::string& caminho, const std::string& conteudo) {
#ifndef _WIN32
  const int fd = open(caminho.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) throw ErroGravacao(errno);
  size_t feito = 0;
  int erro = 0;
  while (feito < conteudo.size() && erro == 0) {
    const ssize_t n = write(fd, conteudo.data() + feito, conteudo.size() - feito);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) erro = n < 0 ? errno : EIO;
    else feito += static_cast<size_t>(n);
  }
  if (erro == 0 && fsync(fd) != 0) erro = errno;
  if (close(fd) != 0 && erro == 0) erro = errno;
  if (erro != 0) {
    unlink(caminho.c_str());
    throw ErroGravacao(erro);
  }
#else
  std::FILE* f = std::fopen(caminho.c_str(), "wbx");
  if (!f) throw ErroGravacao(errno);
  const bool ok = std::fwrite(conteudo.data(), 1, conteudo.size(), f) == conteudo.size();
  const int erro = errno;
  if (std::fclose(f) != 0 || !ok) {
    std::remove(caminho.c_str());
    throw ErroGravacao(ok ? EIO : erro);
  }
#endif
}

ErroGravacao::ErroGravacao(int e) : ErroCompactacao(MotivoGravacao(e)), erro(e) {}

void SincronizaArquivo(const std::string& caminho) {
#ifndef _WIN32
  int erro = 0;
  if (!Sincroniza(caminho, 0, erro))
    throw ErroCompactacao("Não foi possível gravar no disco o arquivo " + caminho + ": " + MotivoGravacao(erro));
#else
  (void)caminho;
#endif
}

void SincronizaPasta(const std::string& pasta) {
#ifndef _WIN32
  int erro = 0;
  const std::string p = pasta.empty() ? std::string(".") : pasta;
  if (!Sincroniza(p, O_DIRECTORY, erro))
    throw ErroCompactacao("Não foi possível gravar no disco a pasta " + p + ": " + MotivoGravacao(erro));
#else
  (void)pasta;
#endif
}

std::string MotivoGravacao(int erro) {
  switch (erro) {
    case ENOSPC: return "disco cheio (não há espaço livre)";
#ifdef EDQUOT
    case EDQUOT: return "disco cheio (a cota de espaço do usuário acabou)";
#endif
    case EFBIG: return "disco cheio (o arquivo passou do tamanho máximo permitido)";
    case ENOENT:
    case ENOTDIR: return "a pasta não existe mais";
    case EACCES:
    case EPERM: return "sem permissão de escrita";
    case EROFS: return "disco somente leitura";
    case ELOOP: return "o nome é um link simbólico";
    case EEXIST: return "já existe um arquivo com esse nome";
    case EISDIR: return "há uma pasta com esse nome";
    case EIO: return "erro de leitura ou gravação no disco";
    default: return "erro " + std::to_string(erro) + ": " + std::strerror(erro);
  }
}

void ConfirmaCompactacao(ResultadoCompactacao& r) {
  if (r.temporario.empty()) return;
  std::error_code ec;
  fs::rename(r.temporario, r.arquivo, ec);
  if (ec) {
    DescartaCompactacao(r);
    throw ErroCompactacao("Não foi possível compactar os arquivos em " + r.arquivo + ": " + ec.message());
  }
  r.temporario.clear();
  // The new name on the disk before anything depends on it (the loose files are deleted).
  SincronizaPasta(fs::path(r.arquivo).parent_path().string());
}

void DescartaCompactacao(ResultadoCompactacao& r) {
  if (r.temporario.empty()) return;
  std::error_code ec;
  if (fs::is_regular_file(r.temporario, ec)) fs::remove(r.temporario, ec);
  r.temporario.clear();
}

std::vector<EntradaZip> LeEntradasZip(const std::string& arquivo) {
  int codigo = 0;
  zip_t* zip = zip_open(arquivo.c_str(), ZIP_RDONLY, &codigo);
  if (zip == nullptr)
    throw ErroCompactacao("Não foi possível ler o arquivo compactado " + arquivo + ": " +
                          MensagemLibzip(codigo));
  std::vector<EntradaZip> entradas;
  const zip_int64_t total = zip_get_num_entries(zip, 0);
  for (zip_int64_t i = 0; i < total; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st) != 0) {
      const std::string motivo = zip_strerror(zip);
      zip_discard(zip);
      throw ErroCompactacao("Não foi possível ler o arquivo compactado " + arquivo + ": " + motivo);
    }
    EntradaZip e;
    e.nome = st.name != nullptr ? st.name : "";
    e.tamanho = st.size;
    e.comprimida = st.comp_method != ZIP_CM_STORE;
    entradas.push_back(std::move(e));
  }
  zip_discard(zip);
  return entradas;
}

// The extension is the text from the last "." before the final character to the end; when
// it is not ".zip" in any case (or there is no dot), ".zip" is appended.
std::string SetNewZipFile(const std::string& caminho) {
  const size_t ponto = caminho.size() < 2 ? std::string::npos : caminho.rfind('.', caminho.size() - 2);
  if (ponto != std::string::npos && MaiusculasAscii(std::string_view(caminho).substr(ponto)) == ".ZIP")
    return caminho;
  return caminho + ".zip";
}

std::vector<ConteudoZip> LeConteudoZip(const std::string& arquivo) {
  int codigo = 0;
  zip_t* zip = zip_open(arquivo.c_str(), ZIP_RDONLY, &codigo);
  if (zip == nullptr)
    throw ErroCompactacao("Não foi possível ler o arquivo compactado " + arquivo + ": " + MensagemLibzip(codigo));
  std::vector<ConteudoZip> conteudo;
  const auto falha = [&](const std::string& motivo) {
    zip_discard(zip);
    return ErroCompactacao("Não foi possível ler o arquivo compactado " + arquivo + ": " + motivo);
  };
  const zip_int64_t total = zip_get_num_entries(zip, 0);
  std::vector<char> bloco(1 << 16);
  for (zip_int64_t i = 0; i < total; ++i) {
    zip_stat_t st;
    zip_stat_init(&st);
    if (zip_stat_index(zip, static_cast<zip_uint64_t>(i), 0, &st) != 0) throw falha(zip_strerror(zip));
    ConteudoZip c;
    c.nome = st.name != nullptr ? st.name : "";
    c.tamanho = st.size;
    zip_file_t* f = zip_fopen_index(zip, static_cast<zip_uint64_t>(i), 0);
    if (f == nullptr) throw falha(zip_strerror(zip));
    char ultimo = '\n';
    for (;;) {
      const zip_int64_t n = zip_fread(f, bloco.data(), bloco.size());
      if (n < 0) {
        const std::string motivo = zip_file_strerror(f);
        zip_fclose(f);
        throw falha(motivo);
      }
      if (n == 0) break;
      c.linhas += std::count(bloco.begin(), bloco.begin() + n, '\n');
      ultimo = bloco[static_cast<size_t>(n) - 1];
    }
    zip_fclose(f);
    if (ultimo != '\n') ++c.linhas;
    conteudo.push_back(std::move(c));
  }
  zip_discard(zip);
  return conteudo;
}

}  // namespace gerador
