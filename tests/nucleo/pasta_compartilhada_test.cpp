// A shared output folder that others can write, and arguments a person can get wrong: every
// probe ends with its exit status and its message, and every file outside the folder and
// inside it is as it was (a refused run writes nothing). Also hostile archives given to
// --conferir, and file-size limits.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "db/demo.h"
#include "generation/gera_txt.h"
#include "generation/trava_pasta.h"
#include "tests/fixture.h"
#include "tests/programa.h"

namespace gerador::teste {
namespace {

namespace fs = std::filesystem;

const uid_t kOutroUsuario = 65534;  // nobody

// What a folder holds: each name (hidden ones too) with what it is and, for a file, its bytes.
std::map<std::string, std::string> Retrato(const std::string& pasta) {
  std::map<std::string, std::string> r;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(pasta, ec)) {
    const std::string nome = e.path().filename().string();
    const auto st = fs::symlink_status(e.path());
    if (fs::is_symlink(st)) r[nome] = "link:" + fs::read_symlink(e.path()).string();
    else if (fs::is_directory(st)) r[nome] = "pasta";
    else r[nome] = LeArquivo(e.path().string());
  }
  return r;
}

bool Imutavel(const std::string& caminho) {
  return std::system(("chattr +i '" + caminho + "' 2> /dev/null").c_str()) == 0;
}

class PastaCompartilhadaTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    base_ = PastaTemporaria("gerador-compartilhada");
    ini_ = ConstroiDemo(base_);
    fs::create_directories(base_ + "fora");
  }
  static void TearDownTestSuite() { fs::remove_all(base_); }
  // A fresh output folder.
  std::string NovaSaida() {
    const std::string s = base_ + "saida" + std::to_string(++saidas_) + "/";
    fs::create_directories(s);
    return s;
  }
  static std::string Base(const std::string& pasta) {
    return "ok --gerar --ini " + ini_ + " --municipio 1342 --entidade 1 --documento 1 --mes 03 --pasta " + pasta;
  }
  static std::string Banco() { return base_ + "ARQ2012/TAVO2012.FDB"; }
  static std::string Fora() { return base_ + "fora/alvo.txt"; }
  static std::string base_, ini_;
  static int saidas_;
};
std::string PastaCompartilhadaTest::base_;
std::string PastaCompartilhadaTest::ini_;
int PastaCompartilhadaTest::saidas_ = 0;

const char kZip[] = "AM_01342_02_03_2012.ZIP";
const char kCopia[] = "AM_01342_02_03_2012.ERROLOG.XML";

// Links, folders and other users' files under the names a run creates, loose files of a
// colleague, and arguments that name what must not be written: refused before anything is
// written, naming the file, with nothing outside or inside the folder changed. A lock file
// the run cannot write is still locked.
TEST_F(PastaCompartilhadaTest, SondasDaPastaEDosArgumentos) {
  const bool root = geteuid() == 0;
  struct Sonda {
    const char* nome;
    std::function<void(const std::string& pasta)> prepara;
    std::function<std::string(const std::string& pasta)> argumentos;  // after Base(pasta); may replace it
    int codigo;
    std::string texto;
    bool precisaRoot = false;
    bool imutavel = false;  // the lock file made immutable (skipped where chattr cannot)
  };
  const auto base = [](const std::string& p) { return Base(p); };
  const auto link = [](const std::string& nome) {
    return [nome](const std::string& p) { fs::create_symlink(Fora(), p + nome); };
  };
  const auto pasta = [](const std::string& nome) {
    return [nome](const std::string& p) { fs::create_directories(p + nome); };
  };
  const auto alheio = [](const std::string& nome) {
    return [nome](const std::string& p) {
      GravaArquivo(p + nome, "de outro usuário\r\n");
      if (chown((p + nome).c_str(), kOutroUsuario, kOutroUsuario) != 0) std::abort();
    };
  };
  const Sonda sondas[] = {
      {"trava é um link para fora da pasta", link(TravaPasta::kNome), base, 1, ".gerador-csv.trava é um link simbólico"},
      {"trava é uma pasta", pasta(TravaPasta::kNome), base, 1, ".gerador-csv.trava é uma pasta"},
      {"trava imutável ainda trava", [](const std::string& p) { GravaArquivo(p + TravaPasta::kNome, "1 velho\n"); },
       base, 0, "Arquivo: ", false, true},
      {"EMP.CSV é um link para fora", link("EMP.CSV"), base, 1, "O arquivo EMP.CSV (um link simbólico) já está na pasta"},
      {"IDE.CSV é uma pasta", pasta("IDE.CSV"), base, 1, "O arquivo IDE.CSV (uma pasta) já está na pasta"},
      {"conjunto solto de um colega",
       [](const std::string& p) {
         GravaArquivo(p + "IDE.CSV", "01342;solto\r\n");
         GravaArquivo(p + "EMP.CSV", "10;solto\r\n");
       },
       base, 1, "Os arquivos IDE.CSV, EMP.CSV já estão na pasta"},
      {"CSV de outro usuário", alheio("ORGAO.CSV"), base, 1, "O arquivo ORGAO.CSV (um arquivo de outro usuário)", true},
      {"arquivo ZIP de outro usuário", alheio(kZip), base, 1, "está ocupado por um arquivo de outro usuário", true},
      {"arquivo ZIP é um link", link(kZip), base, 1, std::string(kZip) + ", que esta geração grava, está ocupado por um link"},
      {"cópia do log é um link", link(kCopia), base, 1, std::string(kCopia) + ", que esta geração grava, está ocupado por um link"},
      {"--resumo na base de dados", [](const std::string&) {},
       [](const std::string& p) { return Base(p) + " --resumo " + Banco(); }, 1, "O resumo " + Banco()},
      {"--resumo no arquivo de configuração", [](const std::string&) {},
       [](const std::string& p) { return Base(p) + " --resumo " + ini_; }, 1, "O resumo " + ini_},
      {"--resumo no arquivo da própria geração", [](const std::string& p) { GravaArquivo(p + kZip, "PK antigo"); },
       [](const std::string& p) { return Base(p) + " --resumo " + p + kZip; }, 1, "nada foi feito"},
      {"--resumo num arquivo que não é resumo", [](const std::string& p) { GravaArquivo(p + "notas.json", "minhas notas\n"); },
       [](const std::string& p) { return Base(p) + " --resumo " + p + "notas.json"; }, 1,
       "já existe e não é um resumo anterior deste programa"},
      {"--resumo num link", [](const std::string& p) { fs::create_symlink(Fora(), p + "r.json"); },
       [](const std::string& p) { return Base(p) + " --resumo " + p + "r.json"; }, 1, "é um link simbólico"},
      {"--resumo sobre um resumo anterior",
       [](const std::string& p) { GravaArquivo(p + "r.json", "{\"codigo_saida\": 5}\n"); },
       [](const std::string& p) { return Base(p) + " --resumo " + p + "r.json"; }, 0, "Arquivo: "},
      {"--pasta é um arquivo", [](const std::string& p) { GravaArquivo(p + "arquivo", "x"); },
       [](const std::string& p) { return Base(p + "arquivo"); }, 1, "não é uma pasta"},
      {"--ini é uma pasta", [](const std::string&) {},
       [](const std::string& p) { return "ok --gerar --ini " + base_ + "fora --municipio 1342 --entidade 1 --documento 1 "
                                         "--mes 03 --pasta " + p; },
       1, "não é um arquivo comum"},
  };
  for (const Sonda& s : sondas) {
    SCOPED_TRACE(s.nome);
    if (s.precisaRoot && !root) {
      std::printf("pulada (precisa de root para dar o arquivo a outro usuário): %s\n", s.nome);
      continue;
    }
    GravaArquivo(Fora(), "fora da pasta: não tocar\n");
    // The database changes at every attachment (its header): what must hold is its size
    // and its first page, which a summary written over it would replace.
    const auto tamanhoBanco = fs::file_size(Banco());
    const std::string inicioBanco = LeArquivo(Banco()).substr(0, 4);  // the header page's type
    const std::string ini = LeArquivo(ini_);
    const std::string saida = NovaSaida();
    s.prepara(saida);
    if (s.imutavel && !Imutavel(saida + TravaPasta::kNome)) {
      std::printf("pulada (o sistema de arquivos não aceita chattr +i): %s\n", s.nome);
      continue;
    }
    const auto antes = Retrato(saida);
    const SaidaPrograma r = RodaPrograma(s.argumentos(saida));
    if (s.imutavel) std::system(("chattr -i '" + saida + TravaPasta::kNome + "'").c_str());
    EXPECT_EQ(r.codigo, s.codigo) << r.texto;
    EXPECT_NE(r.texto.find(s.texto), std::string::npos) << r.texto;
    EXPECT_EQ(LeArquivo(Fora()), "fora da pasta: não tocar\n");
    EXPECT_EQ(fs::file_size(Banco()), tamanhoBanco);
    EXPECT_EQ(LeArquivo(Banco()).substr(0, 4), inicioBanco);
    EXPECT_EQ(LeArquivo(ini_), ini);
    if (s.codigo != 0) {
      EXPECT_EQ(Retrato(saida), antes);
      EXPECT_EQ(r.texto.find("Arquivo: "), std::string::npos) << r.texto;
    } else {
      EXPECT_TRUE(fs::exists(saida + kZip)) << r.texto;
      for (const auto& [nome, conteudo] : antes)
        if (nome == TravaPasta::kNome) EXPECT_EQ(LeArquivo(saida + nome), conteudo);  // not ours to write
        else if (nome == "r.json") EXPECT_NE(LeArquivo(saida + nome).find("\"codigo_saida\": 0"), std::string::npos);
    }
  }
}

// A lock file that another user left (0644, not writable here) is still locked, through a
// read-only descriptor, and left as it was; a lock file this run creates can be opened and
// locked by a colleague (0666).
TEST_F(PastaCompartilhadaTest, TravaDeOutroUsuario) {
  if (geteuid() != 0) GTEST_SKIP() << "precisa de root para rodar um processo como outro usuário";
  const std::string alheia = NovaSaida(), nova = NovaSaida();
  fs::permissions(base_, fs::perms::owner_all | fs::perms::others_exec | fs::perms::group_exec);
  fs::permissions(alheia, fs::perms::all);
  fs::permissions(nova, fs::perms::all);
  GravaArquivo(alheia + TravaPasta::kNome, "1 estacao-velha\n");  // root's, 0644
  int ida[2], volta[2];
  ASSERT_EQ(pipe(ida), 0);
  ASSERT_EQ(pipe(volta), 0);
  const pid_t filho = fork();
  ASSERT_GE(filho, 0);
  if (filho == 0) {
    if (setgid(kOutroUsuario) != 0 || setuid(kOutroUsuario) != 0) _exit(3);
    char r = '0';
    try {
      auto a = TravaPasta::Adquire(alheia);
      auto b = TravaPasta::Adquire(nova);
      r = a && b ? '1' : '2';
      if (write(ida[1], &r, 1) != 1) _exit(4);
      if (read(volta[0], &r, 1) != 1) _exit(5);
    } catch (...) {
      r = '3';
      if (write(ida[1], &r, 1) != 1) _exit(4);
    }
    _exit(0);
  }
  char r = 0;
  ASSERT_EQ(read(ida[0], &r, 1), 1);
  EXPECT_EQ(r, '1');
  if (r == '1') {
    EXPECT_THROW(TravaPasta::Adquire(alheia), PastaEmUso);
    EXPECT_THROW(TravaPasta::Adquire(nova), PastaEmUso);
    struct stat st {};
    ASSERT_EQ(stat((nova + TravaPasta::kNome).c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0666u);
    EXPECT_EQ(st.st_uid, kOutroUsuario);
  }
  EXPECT_EQ(write(volta[1], "x", 1), 1);
  int status = 0;
  waitpid(filho, &status, 0);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(LeArquivo(alheia + TravaPasta::kNome), "1 estacao-velha\n");
  EXPECT_FALSE(fs::exists(nova + TravaPasta::kNome));
  for (int fd : {ida[0], ida[1], volta[0], volta[1]}) close(fd);
}

// The two logs are stored with the archive or not at all: a run whose archive cannot take
// its place (a folder holds its name) leaves the older pair as it was, and leaves no
// temporary file of the store behind; the leftovers of a store killed earlier are removed
// by the next run.
TEST_F(PastaCompartilhadaTest, LogsDoAnoEDoArquivoTodosOuNenhum) {
  const std::string saida = NovaSaida();
  const std::string errolog = base_ + "ARQ2012/ERROLOG.XML";
  GravaArquivo(errolog, "log anterior do ano");
  GravaArquivo(saida + kCopia, "cópia anterior");
  fs::create_directories(saida + kZip + "/ocupado");
  SaidaPrograma r = RodaPrograma(Base(saida));
  EXPECT_EQ(r.codigo, 4) << r.texto;
  EXPECT_EQ(LeArquivo(errolog), "log anterior do ano");
  EXPECT_EQ(LeArquivo(saida + kCopia), "cópia anterior");
  for (const std::string& p : {saida, base_ + "ARQ2012/"})
    for (const auto& [nome, _] : Retrato(p)) {
      EXPECT_EQ(nome.find(".parcial"), std::string::npos) << nome;
      EXPECT_EQ(nome.find(".anterior"), std::string::npos) << nome;
    }

  // Another folder; leftovers of a process that is gone.
  const std::string outra = NovaSaida();
  pid_t morto = 4000000;
  while (kill(morto, 0) == 0 || errno != ESRCH) ++morto;
  const std::string sufixo = std::to_string(morto);
  const std::vector<std::string> sobras = {base_ + "ARQ2012/.ERROLOG.XML.parcial." + sufixo,
                                           base_ + "ARQ2012/.ERROLOG.XML.anterior." + sufixo,
                                           outra + "." + kCopia + ".parcial." + sufixo};
  for (const auto& s : sobras) GravaArquivo(s, "sobra");
  r = RodaPrograma(Base(outra));
  EXPECT_EQ(r.codigo, 0) << r.texto;
  for (const auto& s : sobras) EXPECT_FALSE(fs::exists(s)) << s;
  EXPECT_EQ(LeArquivo(outra + kCopia), LeArquivo(errolog));
}

// ---------------------------------------------------------------- hostile archives

uint32_t Crc32(const std::string& s) {
  uint32_t c = 0xFFFFFFFFu;
  for (unsigned char b : s) {
    c ^= b;
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

struct EntradaCrua {
  std::string nome, dados;
  int64_t declarado = -1;  // the uncompressed size the archive declares; -1: the real one
};

// A ZIP written byte by byte, so that it may hold what no packer writes: names with folders,
// one name twice, sizes that lie. Entries deflated in stored blocks.
std::string ZipCru(const std::vector<EntradaCrua>& entradas) {
  std::string zip, central;
  const auto u16 = [](std::string& s, uint32_t v) {
    s.push_back(static_cast<char>(v & 0xff));
    s.push_back(static_cast<char>((v >> 8) & 0xff));
  };
  const auto u32 = [&](std::string& s, uint32_t v) {
    u16(s, v & 0xffff);
    u16(s, v >> 16);
  };
  for (const auto& e : entradas) {
    std::string comp;
    size_t i = 0;
    do {
      const size_t n = std::min<size_t>(65535, e.dados.size() - i);
      comp.push_back(i + n >= e.dados.size() ? 1 : 0);
      u16(comp, static_cast<uint32_t>(n));
      u16(comp, static_cast<uint32_t>(~n & 0xffff));
      comp += e.dados.substr(i, n);
      i += n;
    } while (i < e.dados.size());
    const uint32_t crc = Crc32(e.dados);
    const uint32_t tamanho = static_cast<uint32_t>(e.declarado < 0 ? e.dados.size() : e.declarado);
    const uint32_t inicio = static_cast<uint32_t>(zip.size());
    for (std::string* s : {&zip, &central}) {
      const bool c = s == &central;
      u32(*s, c ? 0x02014b50 : 0x04034b50);
      if (c) u16(*s, 20);
      u16(*s, 20);
      u16(*s, 0);
      u16(*s, 8);
      u16(*s, 0);
      u16(*s, 0x21);
      u32(*s, crc);
      u32(*s, static_cast<uint32_t>(comp.size()));
      u32(*s, tamanho);
      u16(*s, static_cast<uint32_t>(e.nome.size()));
      u16(*s, 0);
      if (c) {
        u16(*s, 0);
        u16(*s, 0);
        u16(*s, 0);
        u32(*s, 0);
        u32(*s, inicio);
      }
      *s += e.nome;
      if (!c) *s += comp;
    }
  }
  const uint32_t inicioCentral = static_cast<uint32_t>(zip.size());
  zip += central;
  u32(zip, 0x06054b50);
  u16(zip, 0);
  u16(zip, 0);
  u16(zip, static_cast<uint32_t>(entradas.size()));
  u16(zip, static_cast<uint32_t>(entradas.size()));
  u32(zip, static_cast<uint32_t>(central.size()));
  u32(zip, inicioCentral);
  u16(zip, 0);
  return zip;
}

const char kIde[] = "01342;12345678000190;02;02;2012;03;13032012\r\n";

// Entries named with a folder, twice, or by a name of no file of the kind are findings (exit
// status 5), never a clean archive; an archive that declares gigabytes is checked in a
// process limited to 1 GiB of address space.
TEST_F(PastaCompartilhadaTest, ConferirArquivosHostis) {
  struct Caso {
    const char* nome;
    std::vector<EntradaCrua> entradas;
    std::string texto;
  };
  const Caso casos[] = {
      {"../EMP.CSV", {{"IDE.CSV", kIde}, {"../EMP.CSV", ""}}, "../EMP.CSV: entrada com pasta no nome"},
      {"/EMP.CSV", {{"IDE.CSV", kIde}, {"/EMP.CSV", ""}}, "/EMP.CSV: entrada com pasta no nome"},
      {"dir/EMP.CSV", {{"IDE.CSV", kIde}, {"dir/EMP.CSV", ""}}, "DIR/EMP.CSV: entrada com pasta no nome"},
      {"EMP.CSV duas vezes", {{"IDE.CSV", kIde}, {"EMP.CSV", ""}, {"EMP.CSV", ""}}, "EMP.CSV: entrada repetida no pacote"},
      {"nome estranho", {{"IDE.CSV", kIde}, {"LEIAME.TXT", "oi"}}, "LEIAME.TXT: arquivo que não é deste tipo"},
      {"tamanho declarado de 4 GB", {{"IDE.CSV", kIde}, {"EMP.CSV", "10;x\r\n", 0xFFFFFFF0LL}},
       "EMP.CSV: não foi possível ler a entrada: a entrada passa de 512 MiB descompactada (declara 4294967280 bytes)"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    const std::string pasta = NovaSaida();
    const std::string zip = pasta + "AM_01342_02_03_2012.ZIP";
    const std::string bytes = ZipCru(c.entradas);
    GravaArquivo(zip, bytes);
    const SaidaPrograma r = RodaPrograma("ok --conferir " + zip, "ulimit -v 1048576;");
    EXPECT_EQ(r.codigo, 5) << r.texto;
    EXPECT_NE(r.texto.find(c.texto), std::string::npos) << r.texto;
    EXPECT_EQ(LeArquivo(zip), bytes);
  }
}

// Ctrl-C and SIGTERM stop the check of a large archive with the exit status of a cancel (3),
// nothing written.
TEST_F(PastaCompartilhadaTest, ConferirParaComSinal) {
  const std::string pasta = NovaSaida();
  const std::string zip = pasta + "AM_01342_02_03_2012.ZIP";
  std::string emp;
  const std::string linha = "11;02001;301;100;235075\r\n";
  while (emp.size() < (96u << 20)) emp += linha;
  GravaArquivo(zip, ZipCru({{"IDE.CSV", kIde}, {"EMP.CSV", emp}}));
  emp.clear();
  for (int sinal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sinal);
    int tubo[2];
    ASSERT_EQ(pipe(tubo), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      dup2(tubo[1], 1);
      dup2(tubo[1], 2);
      close(tubo[0]);
      execl(GERADOR_PROGRAMA, GERADOR_PROGRAMA, "ok", "--conferir", zip.c_str(), "--resumo",
            (pasta + "r.json").c_str(), nullptr);
      _exit(127);
    }
    close(tubo[1]);
    // Once the program has blocked the signal (its first step), it is the program's to take.
    for (int i = 0; i < 1000; ++i) {
      const std::string status = LeArquivo("/proc/" + std::to_string(pid) + "/status");
      const size_t p = status.find("SigBlk:");
      if (p != std::string::npos &&
          std::stoull(status.substr(p + 7, status.find('\n', p) - p - 7), nullptr, 16) & (1ULL << (sinal - 1)))
        break;
      usleep(2000);
    }
    kill(pid, sinal);
    std::string texto;
    char buf[4096];
    ssize_t n;
    while ((n = read(tubo[0], buf, sizeof buf)) > 0) texto.append(buf, static_cast<size_t>(n));
    close(tubo[0]);
    int status = 0;
    waitpid(pid, &status, 0);
    ASSERT_TRUE(WIFEXITED(status)) << status << texto;
    EXPECT_EQ(WEXITSTATUS(status), 3) << texto;
    EXPECT_NE(texto.find("Conferência cancelada: " + zip), std::string::npos) << texto;
    EXPECT_FALSE(fs::exists(pasta + "r.json"));
  }
}

// A file-size limit low enough that the embedded engine cannot grow its own files (it then
// dies of SIGBUS on a mapped file, or refuses a write of the database): the program ends with
// its own words and exit status 2, never killed by a signal nor in the engine's English.
TEST_F(PastaCompartilhadaTest, LimiteDeTamanhoNaBaseDeDados) {
  for (const int kib : {64, 1100}) {
    SCOPED_TRACE(kib);
    const std::string saida = NovaSaida();
    const SaidaPrograma r = RodaPrograma(Base(saida), "ulimit -f " + std::to_string(kib) + ";");
    EXPECT_EQ(r.codigo, 2) << r.texto;
    EXPECT_TRUE(r.texto.find("O sistema recusou a gravação de um arquivo da base de dados") != std::string::npos ||
                r.texto.find("Não foi possível gravar no arquivo da base de dados: disco cheio") != std::string::npos)
        << r.texto;
    EXPECT_EQ(r.texto.find("File too large"), std::string::npos) << r.texto;
    EXPECT_EQ(r.texto.find("I/O error"), std::string::npos) << r.texto;
    EXPECT_FALSE(fs::exists(saida + kZip));
  }
}

}  // namespace
}  // namespace gerador::teste
