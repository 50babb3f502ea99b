// The folder's history: records appended whole under the folder's lock, the archives kept.
#include "generation/historico.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <map>
#include <stdexcept>
#include <thread>

#include "data/dm.h"
#include "data/texto.h"
#include "generation/conferencia.h"
#include "generation/gera_txt.h"
#include "generation/leitura_zip.h"
#include "generation/sha256.h"
#include "generation/trava_pasta.h"
#include "generation/zipar.h"

namespace gerador {

namespace fs = std::filesystem;

namespace {

// An empty folder becomes "./" and a slash is added only when missing, so "out" gives "out/" and
// "out/" stays as it is.
std::string ComBarra(std::string pasta) {
  if (pasta.empty()) pasta = ".";
  if (pasta.back() != '/') pasta.push_back('/');
  return pasta;
}

// Joins the failed action with the text MotivoGravacao gives for the errno `erro`.
std::string Motivo(const std::string& oque, int erro) { return oque + ": " + MotivoGravacao(erro); }

// historico/ in the folder, made when missing; a link or a file of that name is refused.
std::string PastaDoHistorico(const std::string& pasta) {
  const std::string h = ComBarra(pasta) + kPastaHistorico;
  // EEXIST is accepted because the folder is normally there already; the lstat below then decides
  // whether what exists is usable.
  if (mkdir(h.c_str(), 0755) != 0 && errno != EEXIST) throw std::runtime_error(Motivo("Não foi possível criar " + h, errno));
  struct stat st {};
  // lstat, not stat, so a link named like the history folder is refused even when it points to a
  // folder.
  if (lstat(h.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    throw std::runtime_error(h + " não é uma pasta: o histórico não foi gravado.");
  return h + "/";
}

// Syncs the folder so that a name just created in it survives a crash; a failure is swallowed
// because the caller's data is already synced.
void SincronizaSemFalha(const std::string& pasta) {
  try {
    SincronizaPasta(pasta);
  } catch (const std::exception&) {
    // The file itself is synced; a folder that refuses fsync keeps it as the system can.
  }
}

// The current time in UTC, as year-month-day, "T", hour:minute:second and "Z".
std::string Agora() {
  const std::time_t t = std::time(nullptr);
  std::tm u{};
  gmtime_r(&t, &u);
  char b[32];
  std::strftime(b, sizeof b, "%Y-%m-%dT%H:%M:%SZ", &u);
  return b;
}

// What an archive holds: its entries with their lines (in entry order), and the fingerprint
// of its content, the SHA-256 of the entries' names and bytes in name order. The archive's
// own SHA-256 changes with the time stamps of its entries; this one only with what the court
// reads, but for the day of generation at the end of IDE.CSV's lines, which it leaves out.
struct Conteudo {
  // Each entry's name with its line count, in the order the archive lists them.
  std::vector<std::pair<std::string, long long>> entradas;
  std::string sha256;
};

// Any failure, whether the archive cannot be opened or a read throws, gives an empty Conteudo (no
// entries, empty sha256), never a partial one.
Conteudo ConteudoDoArquivo(const std::string& arquivo) {
  Conteudo r;
  LeituraZip z(arquivo);
  if (!z.Erro().empty()) return r;
  try {
    // Each entry inflated once, in the order of its name, for both its lines and the
    // fingerprint; the lines listed in the archive's order.
    const auto entradas = z.Entradas();
    auto ordenadas = entradas;
    // A sorted copy, so the fingerprint does not depend on the order the entries were stored in.
    std::sort(ordenadas.begin(), ordenadas.end());
    std::map<std::string, long long> linhasDe;
    Sha256 h;
    for (const auto& [nome, i] : ordenadas) {
      h.Acrescenta(nome);
      // A NUL after the name and after the bytes keeps a name and the content next to it from
      // being read as one run of bytes.
      h.Acrescenta(std::string_view("\0", 1));
      const bool ehIde = nome == "IDE.CSV";
      std::string ide;
      long long linhas = 0;
      // Starts as '\n' so an empty entry counts 0 lines; a last line without '\n' counts one more,
      // so "a\nb" has one '\n' and gives 2.
      char ultimo = '\n';
      z.Le(i, [&](std::string_view b) {
        for (char c : b) linhas += c == '\n';
        ultimo = b.back();
        // IDE.CSV is held whole so that each of its lines can be cut before it goes into the
        // fingerprint.
        if (ehIde)
          ide.append(b);
        else
          h.Acrescenta(b);
      });
      // Each IDE.CSV line is hashed without its last ";" and what follows it, then "\n": "A;B;X"
      // hashes "A;B\n", and a line with no ";" is hashed whole; a missing final newline hashes the
      // same as a present one.
      for (size_t p = 0; ehIde && p < ide.size();) {
        size_t f = ide.find('\n', p);
        if (f == std::string::npos) f = ide.size();
        const std::string_view l(ide.data() + p, f - p);
        const size_t u = l.rfind(';');
        h.Acrescenta(u == std::string_view::npos ? l : l.substr(0, u));
        h.Acrescenta("\n");
        p = f + 1;
      }
      h.Acrescenta(std::string_view("\0", 1));
      linhasDe[nome] = linhas + (ultimo != '\n' ? 1 : 0);
    }
    // The counts were taken in name order and are listed back in the archive's order through the
    // map.
    for (const auto& [nome, i] : entradas) r.entradas.emplace_back(nome, linhasDe[nome]);
    r.sha256 = h.Hex();
  } catch (const std::exception&) {
    r = {};
  }
  return r;
}

// An object written field by field.
class Objeto {
 public:
  Objeto& Texto(const char* nome, std::string_view v) { return Campo(nome, TextoJson(v)); }
  Objeto& Numero(const char* nome, long long v) { return Campo(nome, std::to_string(v)); }
  Objeto& Logico(const char* nome, bool v) { return Campo(nome, v ? "true" : "false"); }
  // The comma goes in only once something follows the "{"; `json` must already be JSON text
  // (TextoJson for strings).
  Objeto& Campo(const char* nome, const std::string& json) {
    s_ += (s_.size() > 1 ? "," : "") + TextoJson(nome) + ":" + json;
    return *this;
  }
  // Closes a copy, so s_ is left open and Fim can be called again.
  std::string Fim() const { return s_ + "}"; }

 private:
  std::string s_ = "{";
};

// The when/who/where fields shared by the "geracao" and "enviado" records.
void Quem(Objeto& o) {
  o.Texto("quando", Agora()).Texto("usuario", UsuarioAtual()).Texto("computador", ComputadorAtual());
}

}  // namespace

std::string TextoJson(std::string_view s) {
  std::string r = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') {
      r.push_back('\\');
      r.push_back(static_cast<char>(c));
    } else if (c < 0x20) {
      static const char* const kHex = "0123456789abcdef";
      r += "\\u00";
      r.push_back(kHex[c >> 4]);
      r.push_back(kHex[c & 15]);
    } else {
      r.push_back(static_cast<char>(c));
    }
  }
  return r + "\"";
}

std::string UsuarioAtual() {
  // The account name of the real user id from the password database; $USER only when that lookup
  // fails, "" when neither exists.
  if (const passwd* p = getpwuid(getuid()); p && p->pw_name) return p->pw_name;
  const char* u = std::getenv("USER");
  return u ? u : "";
}

std::string ComputadorAtual() {
  char b[256] = {};
  // One byte less than the zeroed buffer, so a truncated name still ends in NUL; "" when the call
  // fails.
  if (gethostname(b, sizeof b - 1) != 0) return "";
  return b;
}

std::string CaminhoHistorico(const std::string& pasta) {
  // Only builds the path; unlike PastaDoHistorico it creates and checks nothing.
  return ComBarra(pasta) + kPastaHistorico + "/" + kArquivoHistorico;
}

void AcrescentaHistorico(const std::string& pasta, std::string_view objeto) {
  const std::string h = PastaDoHistorico(pasta);
  const std::string caminho = h + kArquivoHistorico;
  bool novo = true;
  // O_EXCL first tells whether this call created the file (then the folder is synced at the end so
  // the new name persists); O_NOFOLLOW refuses a link at that name.
  int fd = open(caminho.c_str(), O_WRONLY | O_APPEND | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0 && errno == EEXIST) {
    novo = false;
    // Read access too, because the last byte is read with pread below.
    fd = open(caminho.c_str(), O_RDWR | O_APPEND | O_NOFOLLOW | O_CLOEXEC);
  }
  if (fd < 0) throw std::runtime_error(Motivo("Não foi possível abrir o histórico " + caminho, errno));
  struct Fecha {
    int fd;
    ~Fecha() { close(fd); }
  } fecha{fd};
  // A last line cut short by a crash ends where it stopped: this record starts a line of its own.
  std::string linha;
  struct stat st {};
  if (!novo && fstat(fd, &st) == 0 && st.st_size > 0) {
    char ultimo = '\n';
    if (pread(fd, &ultimo, 1, st.st_size - 1) == 1 && ultimo != '\n') linha.push_back('\n');
  }
  linha.append(objeto);
  linha.push_back('\n');
  // One write to an O_APPEND descriptor puts the whole record at the end; a short write with no
  // errno is reported as ENOSPC.
  const ssize_t n = write(fd, linha.data(), linha.size());
  if (n != static_cast<ssize_t>(linha.size()))
    throw std::runtime_error(Motivo("Não foi possível gravar o histórico " + caminho, n < 0 ? errno : ENOSPC));
  // The record is on disk before the call returns.
  if (fsync(fd) != 0) throw std::runtime_error(Motivo("Não foi possível gravar o histórico " + caminho, errno));
  if (novo) SincronizaSemFalha(h);
}

// Copies the archive into historico/ as its base name, the first 16 hex digits of `sha256` and
// ".ZIP": "X.zip" with a hash starting "0123456789abcdef" gives "X.0123456789abcdef.ZIP"; returns
// that path relative to the folder.
std::string GuardaCopia(const std::string& pasta, const std::string& arquivo, const std::string& sha256) {
  const std::string h = PastaDoHistorico(pasta);
  std::string base = fs::path(arquivo).filename().string();
  // The extension is dropped whatever its case; a name without it keeps its whole base.
  if (base.size() > 4 && MaiusculasAscii(base.substr(base.size() - 4)) == ".ZIP") base.resize(base.size() - 4);
  const std::string nome = base + "." + sha256.substr(0, 16) + ".ZIP";
  const std::string destino = h + nome;
  struct stat st {};
  // Any entry at that name, a link included, counts as kept: nothing is copied or compared.
  if (lstat(destino.c_str(), &st) == 0) return std::string(kPastaHistorico) + "/" + nome;  // this very archive, kept already

  // Copies a killed writer left half made: every writer of historico/ holds the folder's
  // lock, so none is being written now.
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(h, ec)) {
    const std::string n = e.path().filename().string();
    if (n.size() > 1 && n[0] == '.' && n.find(".ZIP.parcial.") != std::string::npos) fs::remove(e.path(), ec);
  }

  const int origem = open(arquivo.c_str(), O_RDONLY | O_CLOEXEC);
  if (origem < 0) throw std::runtime_error(Motivo("Não foi possível ler " + arquivo, errno));
  const std::string temporario = CaminhoTemporario(destino);
  // Created exclusively and never through a link, so a leftover or foreign file under the
  // temporary name makes the copy fail.
  const int fd = open(temporario.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644);
  if (fd < 0) {
    const int e = errno;
    close(origem);
    throw std::runtime_error(Motivo("Não foi possível criar " + temporario, e));
  }
  int erro = 0;
  std::string buf(1 << 20, '\0');
  while (true) {
    const ssize_t n = read(origem, buf.data(), buf.size());
    if (n < 0) {
      erro = errno;
      break;
    }
    if (n == 0) break;
    // A short write may leave errno at 0, so ENOSPC stands in for the reason.
    if (write(fd, buf.data(), static_cast<size_t>(n)) != n) {
      erro = errno ? errno : ENOSPC;
      break;
    }
  }
  if (!erro && fsync(fd) != 0) erro = errno;
  close(fd);
  close(origem);
  // link(2) never replaces a name: a copy another program put there first stays.
  if (!erro && link(temporario.c_str(), destino.c_str()) != 0 && errno != EEXIST) erro = errno;
  // The temporary name goes in every case: after link the copy lives on under `destino`, on
  // failure nothing is left.
  unlink(temporario.c_str());
  if (erro) throw std::runtime_error(Motivo("Não foi possível guardar a cópia " + destino, erro));
  SincronizaSemFalha(h);
  return std::string(kPastaHistorico) + "/" + nome;
}

// Builds the "geracao" record of a run: who, the inputs, the outcome with its exit code, the
// archive and its content, and the log and check counts.
std::string RegistroDaExecucao(GeraTxt& g, ResultadoExecucao r, const std::string& copia) {
  // The log's records, and those of the check of the archive.
  Dataset& log = g.DM.CdsLogErros;
  long long registros = 0, achados = 0;
  if (log.Active()) {
    registros = log.RecordCount();
    const int antes = log.RecNo();
    // Walks the log to count the check's records, then puts the cursor back on the row it held,
    // when it held one.
    for (log.First(); !log.Eof(); log.Next()) achados += log.FieldByName("ARQUIVO").AsString() == kArquivoConferencia;
    if (antes > 0) log.SetRecNo(antes);
  }
  const bool compactada = !g.ArquivoCompactado().empty();
  const char* situacao = "erro";
  int codigo = 2;
  // Exit codes: 0 concluded (with or without inconsistencies), 1 refused, 2 error (the default), 3
  // cancelled, 4 not packed, including a run that concluded without an archive, 5 packed but not
  // to be sent.
  switch (r) {
    case ResultadoExecucao::Concluida:
      if (g.CompactacaoFalhou() || !compactada) situacao = "não compactada", codigo = 4;
      else if (!g.FalhasDeLeiaute().empty()) situacao = "não enviar", codigo = 5;
      else if (registros > 0) situacao = "concluída com inconsistências", codigo = 0;
      else situacao = "concluída", codigo = 0;
      break;
    case ResultadoExecucao::Cancelada: situacao = "cancelada", codigo = 3; break;
    case ResultadoExecucao::Recusada: situacao = "recusada", codigo = 1; break;
    case ResultadoExecucao::Erro: break;
  }
  Objeto o;
  o.Texto("evento", "geracao");
  Quem(o);
  o.Texto("municipio", g.CodigoMunicipio()).Texto("nome_municipio", g.ComboBox_mun).Numero("entidade", g.empresa);
  // A planning run (kind 0) records the LRF choice as 1 or 2 (index + 1) and no month; every other
  // kind records the month and no LRF.
  o.Numero("documento", g.rzradio_doc).Texto("mes", g.rzradio_doc == 0 ? std::string() : g.mesReferencia);
  o.Texto("lrf", g.rzradio_doc == 0 ? std::to_string(g.RzRadioGroup_lrf + 1) : std::string());
  o.Texto("situacao", situacao).Numero("codigo_saida", codigo);
  if (r == ResultadoExecucao::Erro) o.Texto("erro", g.ErroExecucao());
  std::string nome = g.NomeArquivoZip();
  if (nome.empty()) {
    // A run that ended before it named its archive: the name its inputs give.
    try {
      nome = g.NomeArquivoPrevisto();
    } catch (const std::exception&) {
      // The database that ended the run may not answer: the record goes without the name.
    }
  }
  // ".ZIP" is appended when the name holds it nowhere, in any case.
  if (!nome.empty() && MaiusculasAscii(nome).find(".ZIP") == std::string::npos) nome += ".ZIP";
  o.Texto("arquivo", compactada ? fs::path(g.ArquivoCompactado()).filename().string() : nome);
  o.Logico("compactado", compactada);
  if (compactada) {
    std::error_code ec;
    const auto tamanho = fs::file_size(g.ArquivoCompactado(), ec);
    o.Numero("tamanho", ec ? 0 : static_cast<long long>(tamanho));
    o.Texto("sha256", Sha256DoArquivo(g.ArquivoCompactado()));
    o.Texto("copia", copia);
    const Conteudo c = ConteudoDoArquivo(g.ArquivoCompactado());
    o.Texto("sha256_conteudo", c.sha256);
    std::string arquivos = "[";
    for (const auto& [entrada, linhas] : c.entradas)
      arquivos += (arquivos.size() > 1 ? "," : "") + Objeto().Texto("nome", entrada).Numero("linhas", linhas).Fim();
    o.Campo("arquivos", arquivos + "]");
  }
  o.Numero("linhas", g.LinhasEscritas()).Numero("registros_log", registros).Numero("achados_conferencia", achados);
  std::string falhas = "[";
  for (const auto& f : g.FalhasDeLeiaute()) falhas += (falhas.size() > 1 ? "," : "") + TextoJson(f);
  o.Campo("falhas_leiaute", falhas + "]");
  // True only for a packed archive with no check findings and no layout failures.
  o.Logico("conferido_limpo", compactada && achados == 0 && g.FalhasDeLeiaute().empty());
  return o.Fim();
}

// Never throws: "" when the copy and the record were stored, otherwise the reason; the copy is
// stored first so that its path goes into the record.
std::string RegistraExecucao(GeraTxt& g, ResultadoExecucao r) noexcept {
  try {
    std::string copia;
    if (!g.ArquivoCompactado().empty()) copia = GuardaCopia(g.pasta, g.ArquivoCompactado(), Sha256DoArquivo(g.ArquivoCompactado()));
    AcrescentaHistorico(g.pasta, RegistroDaExecucao(g, r, copia));
    return {};
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "erro desconhecido ao gravar o histórico";
  }
}

// Records that `arquivo` was sent, with `recibo`; it tries the folder's lock every 100 ms until
// `espera` seconds have passed (with 0, a single try) and returns the busy text when the time runs
// out.
std::string MarcaEnviado(const std::string& arquivo, const std::string& recibo, int espera) {
  std::error_code ec;
  if (!fs::is_regular_file(arquivo, ec)) return "Arquivo inexistente: " + arquivo;
  const std::string pasta = ComBarra(fs::path(arquivo).parent_path().string());
  // A steady clock, so a change of the system time neither shortens nor stretches the wait.
  const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(espera);
  std::unique_ptr<TravaPasta> trava;
  while (true) {
    try {
      trava = TravaPasta::Adquire(pasta);
      break;
    } catch (const PastaEmUso& e) {
      if (std::chrono::steady_clock::now() >= limite) return e.what();
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  // The lock is held until the function returns, so the copy and the record are written under it
  // like a run's.
  try {
    const std::string sha = Sha256DoArquivo(arquivo);
    // An empty hash means the archive could not be read; nothing is stored then.
    if (sha.empty()) return "O arquivo " + arquivo + " não pôde ser lido.";
    const std::string copia = GuardaCopia(pasta, arquivo, sha);
    Objeto o;
    o.Texto("evento", "enviado");
    Quem(o);
    o.Texto("arquivo", fs::path(arquivo).filename().string());
    o.Numero("tamanho", static_cast<long long>(fs::file_size(arquivo, ec)));
    o.Texto("sha256", sha).Texto("sha256_conteudo", ConteudoDoArquivo(arquivo).sha256).Texto("copia", copia);
    o.Texto("recibo", recibo);
    AcrescentaHistorico(pasta, o.Fim());
  } catch (const std::exception& e) {
    return e.what();
  }
  return {};
}

}  // namespace gerador
