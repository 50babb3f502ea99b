// The program run as a user runs it: the entry check and one generation from the command line.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/stat.h>
#include <sched.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <memory>
#include <vector>

#include "data/conexao.h"
#include "data/configuracao.h"
#include "data/dm.h"
#include "db/banco.h"
#include "db/demo.h"
#include "generation/zipar.h"
#include "tests/fixture.h"
#include "tests/pasta_saida.h"
#include "tests/programa.h"

namespace gerador::teste {
namespace {

namespace fs = std::filesystem;

using Saida = SaidaPrograma;

TEST(LinhaComandoTest, SoRodaComOkSemTela) {
  for (const char* arg : {"", "OK", "ok1", "--gerar"}) {
    Saida s = RodaPrograma(arg, "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM");
    EXPECT_EQ(s.codigo, 1) << arg;
    EXPECT_NE(s.texto.find("Este programa só pode ser executado pelo Módulo Contas !"), std::string::npos) << arg;
  }
}

TEST(LinhaComandoTest, Ajuda) {
  Saida s = RodaPrograma("ok --help");
  EXPECT_EQ(s.codigo, 0);
  for (const char* trecho : {"--municipio", "Código de saída", "4 arquivos gerados mas não compactados",
                             "5 arquivo compactado com falhas", "NÃO ENVIAR", "SIGTERM", "--conferir ARQUIVO.ZIP|PASTA",
                             "--version"})
    EXPECT_NE(s.texto.find(trecho), std::string::npos) << trecho;
  // The check's own help, also when asked right after --conferir.
  for (const char* args : {"ok --conferir --help", "ok --help --conferir x.zip", "ok --conferir x.zip -h"}) {
    s = RodaPrograma(args);
    EXPECT_EQ(s.codigo, 0) << args << "\n" << s.texto;
    EXPECT_EQ(s.texto.rfind("Uso: gerador-csv ok --conferir", 0), 0u) << args << "\n" << s.texto;
  }
}

// An argument after "ok" that the command line does not know is refused with the usage and
// never opens the windows (without a display, a server would wait there forever); "ok" alone,
// or with the settings file only, is the desktop program's.
TEST(LinhaComandoTest, ArgumentoDesconhecidoNaoAbreJanelas) {
  struct Caso {
    const char* args;
    const char* texto;
  };
  const Caso casos[] = {
      {"ok --gerrar --municipio 1342 --entidade 1", "Opção desconhecida: --gerrar"},
      {"ok --bogus", "Opção desconhecida: --bogus"},
      {"ok solto", "Opção desconhecida: solto"},
      {"ok --municipio 1342 --entidade 1 --documento 1 --mes 03 --pasta /tmp",
       "Informe o que fazer: --gerar para gerar os arquivos, --conferir para conferir"},
      {"ok --conferir", "Falta o valor de --conferir"},
  };
  for (const auto& c : casos) {
    Saida s = RodaPrograma(c.args, "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM");
    EXPECT_EQ(s.codigo, 1) << c.args << "\n" << s.texto;
    EXPECT_NE(s.texto.find(c.texto), std::string::npos) << c.args << "\n" << s.texto;
    EXPECT_EQ(s.texto.find("Nenhuma tela"), std::string::npos) << c.args << "\n" << s.texto;
    if (std::string(c.args).find("--conferir") == std::string::npos)
      EXPECT_NE(s.texto.find("Uso: gerador-csv ok [--ini ARQUIVO]"), std::string::npos) << c.args << "\n" << s.texto;
  }
  for (const char* args : {"ok", "ok --ini /nao/existe/tavo.ini"}) {
    Saida s = RodaPrograma(args, "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM");
    EXPECT_EQ(s.codigo, 1) << args;
    EXPECT_NE(s.texto.find("Nenhuma tela disponível"), std::string::npos) << args << "\n" << s.texto;
  }
}

// The version answers before the entry check, with no window and no settings; anything
// else is still refused.
TEST(LinhaComandoTest, Versao) {
  const std::string esperado = std::string("gerador-csv ") + GERADOR_VERSAO + "\n";
  for (const char* arg : {"--version", "ok --version", "--version --gerar"}) {
    Saida s = RodaPrograma(arg, "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM HOME=/nonexistent");
    EXPECT_EQ(s.codigo, 0) << arg;
    EXPECT_EQ(s.texto, esperado) << arg;
  }
  for (const char* arg : {"OK --version", "--versao", "x --version"}) {
    Saida s = RodaPrograma(arg, "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM");
    EXPECT_EQ(s.codigo, 1) << arg;
    EXPECT_NE(s.texto.find("Este programa só pode ser executado pelo Módulo Contas !"), std::string::npos) << arg;
  }
}

class LinhaComandoDemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta_ = PastaTemporaria("gerador-cli");
    ini_ = ConstroiDemo(pasta_);
    saida_ = pasta_ + "saida";
    fs::create_directories(saida_);
  }
  void TearDown() override { fs::remove_all(pasta_); }
  std::string Base() const { return "ok --gerar --ini " + ini_ + " "; }
  std::string pasta_, ini_, saida_;
};

TEST_F(LinhaComandoDemoTest, GeracaoMensalNaDemo) {
  // A folder without a final separator is the folder itself.
  Saida s = RodaPrograma(Base() + "--municipio 1342 --entidade 1 --documento 1 --mes 03 --pasta " + saida_);
  ASSERT_EQ(s.codigo, 0) << s.texto;
  EXPECT_NE(s.texto.find("IDE.CSV"), std::string::npos) << s.texto;
  EXPECT_NE(s.texto.find("Arquivo Gerado com Sucesso"), std::string::npos) << s.texto;
  const std::string zip = saida_ + "/AM_01342_02_03_2012.ZIP";
  EXPECT_NE(s.texto.find("Arquivo: " + zip), std::string::npos) << s.texto;
  ASSERT_TRUE(fs::exists(zip)) << s.texto;
  const auto entradas = LeEntradasZip(zip);
  ASSERT_GE(entradas.size(), 2u);
  EXPECT_FALSE(LeEntradaZip(zip, "IDE.CSV").empty());
  for (const auto& e : entradas) EXPECT_EQ(e.nome.rfind("saida", 0), std::string::npos) << e.nome;
  EXPECT_EQ(std::system(("unzip -tq " + zip + " > /dev/null").c_str()), 0);
  // Nothing was written beside the folder.
  for (const auto& e : fs::directory_iterator(pasta_)) {
    const std::string nome = e.path().filename().string();
    if (nome != "saida") EXPECT_NE(nome.rfind("saida", 0), 0u) << nome;
  }
}

TEST(DemoTest, ConfiguracaoDaDemoNomeiaABaseComCaminhoAbsoluto) {
  // Built from a relative folder, the demo's settings still work from anywhere.
  const std::string tmp = PastaTemporaria("gerador-demo-rel");
  const fs::path antes = fs::current_path();
  fs::current_path(tmp);
  std::string ini;
  try {
    ini = ConstroiDemo("demo");
  } catch (...) {
    fs::current_path(antes);
    throw;
  }
  fs::current_path(antes);
  const std::string texto = LeArquivo(fs::path(ini).is_absolute() ? ini : tmp + ini);
  EXPECT_NE(texto.find("Caminho_Base_Dados=" + tmp + "demo/\r\n"), std::string::npos) << texto;
  // The command line runs on it from another folder.
  const std::string saida = tmp + "saida/";
  fs::create_directories(saida);
  Saida s = RodaPrograma("ok --gerar --ini " + tmp + "demo/tavo.ini --municipio 1342 --entidade 1 --documento 1 --mes 03 --pasta " +
                 saida);
  EXPECT_EQ(s.codigo, 0) << s.texto;
  EXPECT_TRUE(fs::exists(saida + "AM_01342_02_03_2012.ZIP")) << s.texto;
  fs::remove_all(tmp);
}

// Without --ini, the settings of the user's configuration folder are used (the installed
// program has none beside it); with none anywhere, the message names every place looked at.
TEST_F(LinhaComandoDemoTest, ConfiguracaoDoUsuarioSemIni) {
  const std::string programa = fs::path(GERADOR_PROGRAMA).parent_path().string() + "/tavo.ini";
  if (fs::exists(programa) || fs::exists("/etc/gerador-csv/tavo.ini"))
    GTEST_SKIP() << "há um tavo.ini ao lado do programa ou em /etc/gerador-csv, que prevalece";
  const std::string xdg = pasta_ + "xdg";
  const std::string args = "ok --gerar --municipio 1342 --entidade 1 --documento 1 --mes 03 --pasta " + saida_;

  Saida s = RodaPrograma(args, "env XDG_CONFIG_HOME=" + xdg + " HOME=/nonexistent");
  EXPECT_EQ(s.codigo, 2) << s.texto;
  EXPECT_EQ(s.texto, "Arquivo de configuração não encontrado: tavo.ini, procurado em " + programa + " " + xdg +
                         "/gerador-csv/tavo.ini /etc/gerador-csv/tavo.ini\n");

  fs::create_directories(xdg + "/gerador-csv");
  fs::copy_file(ini_, xdg + "/gerador-csv/tavo.ini");
  s = RodaPrograma(args, "env XDG_CONFIG_HOME=" + xdg);
  EXPECT_EQ(s.codigo, 0) << s.texto;
  EXPECT_TRUE(fs::exists(saida_ + "/AM_01342_02_03_2012.ZIP")) << s.texto;
}

TEST_F(LinhaComandoDemoTest, CodigosDeSaida) {
  struct Caso {
    std::string args;
    int codigo;
    std::string texto;
  };
  const Caso casos[] = {
      {"--municipio 1342 --entidade 1 --documento 1 --pasta " + saida_, 1, "Escolha o Mes!"},
      {"--municipio 1342 --entidade 1 --documento 1 --mes 13 --pasta " + saida_, 1, "Escolha o Mes!"},
      {"--municipio 1342 --entidade 1 --documento 2 --pasta " + saida_, 1, "Informe o mês (--mes)"},
      {"--municipio 9999 --entidade 1 --documento 1 --mes 03 --pasta " + saida_, 1, "Município não encontrado"},
      {"--entidade 1 --documento 1 --mes 03 --pasta " + saida_, 1, "Escolha o Município!"},
      {"--municipio 1342 --entidade 1x --documento 1 --mes 03 --pasta " + saida_, 1, "Entidade Contábil inválida!"},
      {"--municipio 1342 --entidade 1 --mes 03 --pasta " + saida_, 1, "Selecione pelo menos um"},
      {"--municipio 1342 --entidade 1 --documento 1 --mes 03 --pasta " + ini_, 1,
       "O local onde serão gravados os arquivos não é uma pasta: " + ini_},
      {"--municipio 1342 --entidade 1 --documento 1 --mes 03 --pasta " + saida_ + " --opcao", 1, "Opção desconhecida"},
  };
  for (const auto& c : casos) {
    Saida s = RodaPrograma(Base() + c.args);
    EXPECT_EQ(s.codigo, c.codigo) << c.args << "\n" << s.texto;
    EXPECT_NE(s.texto.find(c.texto), std::string::npos) << c.args << "\n" << s.texto;
  }
  EXPECT_TRUE(fs::is_empty(saida_));
  Saida s = RodaPrograma("ok --gerar --ini " + pasta_ + "nada.ini --municipio 1342 --entidade 1 --documento 1 --mes 03 --pasta " + saida_);
  EXPECT_EQ(s.codigo, 2);
  EXPECT_NE(s.texto.find("nada.ini"), std::string::npos) << s.texto;
}

// A --pasta that does not exist is created, with its parents, before the database is opened,
// and the program says so; one that cannot be created is refused before anything else.
TEST_F(LinhaComandoDemoTest, PastaQueNaoExisteECriada) {
  const std::string nova = saida_ + "/nova/marco";
  Saida s = RodaPrograma(Base() + "--municipio 1342 --entidade 1 --documento 1 --mes 03 --pasta " + nova);
  ASSERT_EQ(s.codigo, 0) << s.texto;
  EXPECT_EQ(s.texto.rfind("Pasta criada: " + nova + "\n", 0), 0u) << s.texto;
  EXPECT_TRUE(fs::exists(nova + "/AM_01342_02_03_2012.ZIP")) << s.texto;

  // Under a file: refused with the system's reason, and no connection was tried (a settings
  // file naming no database would have failed later with code 2).
  const std::string iniVazio = pasta_ + "vazio.ini";
  GravaArquivo(iniVazio, "[TAVO]\r\nAno=1999\r\n");
  s = RodaPrograma("ok --gerar --ini " + iniVazio + " --municipio 1342 --entidade 1 --documento 1 --mes 03 --pasta " +
                   ini_ + "/sub");
  EXPECT_EQ(s.codigo, 1) << s.texto;
  EXPECT_EQ(s.texto.rfind("[Atenção] Não foi possível criar a pasta " + ini_ + "/sub: ", 0), 0u) << s.texto;
}

// The embedded engine holds a database file for its process: another process with another
// lock folder (another user's, or FIREBIRD_LOCK set otherwise) is refused in the program's
// words, and the file is left as it was: once the first one lets go, a run on it succeeds.
TEST_F(LinhaComandoDemoTest, OutraPastaDeTravasERecusadaEABaseFicaIntacta) {
  const std::string outra = pasta_ + "outras-travas";
  fs::create_directories(outra);
  const std::string args = Base() + "--municipio 1342 --entidade 1 --documento 1 --mes 03 --pasta " + saida_;
  Configuracao::DefineArquivo(ini_);
  long long entidades = -1;
  {
    TDM ocupante;
    ocupante.Conecta();
    entidades = ValorComoInteiro(ocupante.Conexao.Consulta("select count(*) from TABEMPRESA").linhas.at(0).at(0));
    Saida s = RodaPrograma(args, "env FIREBIRD_LOCK=" + outra);
    EXPECT_EQ(s.codigo, 2) << s.texto;
    EXPECT_NE(s.texto.find("a base de dados está em uso por outro programa, deste ou de outro usuário da máquina"),
              std::string::npos) << s.texto;
    EXPECT_NE(s.texto.find("use um servidor Firebird"), std::string::npos) << s.texto;
    EXPECT_TRUE(fs::is_empty(saida_));
    // The holder goes on reading what it read.
    EXPECT_EQ(ValorComoInteiro(ocupante.Conexao.Consulta("select count(*) from TABEMPRESA").linhas.at(0).at(0)), entidades);
  }
  Configuracao::DefineArquivo("");
  Saida s = RodaPrograma(args, "env FIREBIRD_LOCK=" + outra);
  EXPECT_EQ(s.codigo, 0) << s.texto;
  EXPECT_TRUE(fs::exists(saida_ + "/AM_01342_02_03_2012.ZIP")) << s.texto;
}

// Each user's lock folder: the session's runtime folder, else the cache folder, else one in
// /tmp; private (0700); never a folder that is a link or someone else's.
TEST(PastaTravasTest, PastaPropriaDoUsuario) {
  const std::string tmp = PastaTemporaria("gerador-travas");
  struct Variavel {
    const char* nome;
    std::string antes;
    bool havia;
  };
  std::vector<Variavel> salvas;
  for (const char* v : {"XDG_RUNTIME_DIR", "XDG_CACHE_HOME", "HOME"}) {
    const char* a = std::getenv(v);
    salvas.push_back({v, a ? a : "", a != nullptr});
  }
  auto define = [](const char* nome, const std::string& valor) {
    if (valor.empty()) unsetenv(nome); else setenv(nome, valor.c_str(), 1);
  };
  const std::string rt = tmp + "run", casa = tmp + "casa", alheia = tmp + "alheia";
  for (const auto& p : {rt, casa, alheia}) fs::create_directories(p);
  ASSERT_EQ(chown(alheia.c_str(), 65534, 65534), 0);
  struct Caso {
    const char* nome;
    std::string runtime, cache, home, esperada;
  };
  const std::string emTmp = "/tmp/gerador-csv-" + std::to_string(geteuid()) + "/firebird";
  const Caso casos[] = {
      {"pasta da sessão", rt, "", casa, rt + "/gerador-csv/firebird"},
      {"sessão alheia: cache em HOME", alheia, "", casa, casa + "/.cache/gerador-csv/firebird"},
      {"XDG_CACHE_HOME", "", casa + "/cache", casa, ""},  // not created beforehand: HOME's
      {"sem pasta própria: /tmp", "", "", alheia, emTmp},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    define("XDG_RUNTIME_DIR", c.runtime);
    define("XDG_CACHE_HOME", c.cache);
    define("HOME", c.home);
    const std::string pasta = PastaTravasPropria();
    const std::string esperada = c.esperada.empty() ? casa + "/.cache/gerador-csv/firebird" : c.esperada;
    EXPECT_EQ(pasta, esperada);
    struct stat st {};
    ASSERT_EQ(lstat(pasta.c_str(), &st), 0);
    EXPECT_TRUE(S_ISDIR(st.st_mode));
    EXPECT_EQ(st.st_mode & 0777, 0700u);
    EXPECT_EQ(st.st_uid, geteuid());
  }
  // A link planted where the folder goes is not followed: the next place is used.
  fs::remove_all(rt + "/gerador-csv");
  fs::create_directory_symlink(alheia, rt + "/gerador-csv");
  define("XDG_RUNTIME_DIR", rt);
  define("XDG_CACHE_HOME", "");
  define("HOME", casa);
  EXPECT_EQ(PastaTravasPropria(), casa + "/.cache/gerador-csv/firebird");
  EXPECT_TRUE(fs::is_empty(alheia));
  for (const auto& v : salvas) {
    if (v.havia) setenv(v.nome, v.antes.c_str(), 1); else unsetenv(v.nome);
  }
  fs::remove_all(tmp);
}

// The demo builder's usage: asked for, it is printed and nothing is created.
TEST(DemoTest, AjudaNaoCriaPasta) {
  const std::string tmp = PastaTemporaria("gerador-demo-ajuda");
  for (const char* arg : {"--help", "-h"}) {
    FILE* p = popen(("cd " + tmp + " && " + GERADOR_DEMO + " " + arg + " 2>&1").c_str(), "r");
    ASSERT_NE(p, nullptr);
    std::string texto;
    char buf[512];
    size_t n;
    while ((n = std::fread(buf, 1, sizeof buf, p)) > 0) texto.append(buf, n);
    EXPECT_EQ(WEXITSTATUS(pclose(p)), 0) << arg;
    EXPECT_EQ(texto.rfind("Uso: gerador-csv-demo PASTA\n", 0), 0u) << texto;
  }
  FILE* p = popen(("cd " + tmp + " && " + GERADOR_DEMO + " --pasta 2>&1").c_str(), "r");
  ASSERT_NE(p, nullptr);
  char buf[512];
  while (std::fread(buf, 1, sizeof buf, p) > 0) {
  }
  EXPECT_EQ(WEXITSTATUS(pclose(p)), 1);
  EXPECT_TRUE(fs::is_empty(tmp));
  fs::remove_all(tmp);
}

// What went wrong is what the program says, with its own exit status: data it refuses (1),
// a database it cannot use (2), files it could not pack (4). No "Arquivo:" line names an
// archive the run did not write.
TEST_F(LinhaComandoDemoTest, FalhasComMensagemECodigoProprios) {
  const std::string pasta = saida_ + "/";
  const std::string zip = pasta + "AM_01342_02_03_2012.ZIP";
  const std::string mensal = "--municipio 1342 --documento 1 --mes 03 ";
  struct Caso {
    const char* nome;
    std::function<void()> prepara;
    std::string args;
    int codigo;
    std::string texto;
    bool arquivoNomeado;
  };
  std::unique_ptr<TDM> ocupante;
  const std::string iniZ = pasta_ + "tavo-libz.ini";
  const Caso casos[] = {
      {"entidade inexistente", [] {}, mensal + "--entidade 12 --pasta " + saida_, 1,
       "[Atenção] Entidade Contábil 12 não encontrada!", false},
      {"pasta em branco", [] {}, mensal + "--entidade 1 --pasta '   '", 1,
       "[Atenção] Escolha o local onde serão gravados os arquivos!", false},
      {"base em uso por outro programa",
       [&] {
         Configuracao::DefineArquivo(ini_);
         ocupante = std::make_unique<TDM>();
         ocupante->Conecta();
       },
       mensal + "--entidade 1 --pasta " + saida_, 2, "a base de dados está em uso por outro programa", false},
      {"biblioteca que não é do Firebird",
       [&] {
         ocupante.reset();
         Configuracao::DefineArquivo("");
         GravaArquivo(iniZ, LeArquivo(ini_) + "\r\n[TAVO]\r\nDLL=libz.so.1\r\n");
       },
       "--ini " + iniZ + " " + mensal + "--entidade 1 --pasta " + saida_, 2,
       "A biblioteca libz.so.1 foi carregada, mas não é a biblioteca cliente do Firebird", false},
      // The new files cannot be packed (a folder holds the archive's name), and a leftover
      // of a packing killed earlier is removed.
      {"compactação impossível",
       [&] {
         fs::create_directories(zip + "/ocupado");
         GravaArquivo(pasta + ".AM_01342_02_03_2012.ZIP.parcial.Ab12Cd", "sobra");
       },
       mensal + "--entidade 1 --pasta " + saida_, 4,
       "Não foi possível zipar os arquivos!!\nOs mesmos deverão ser zipados manualmente", false},
      // The loose set of the run before is moved away first (a run never writes over it).
      {"compactação possível",
       [&] {
         fs::remove_all(zip);
         for (const auto& e : fs::directory_iterator(saida_))
           if (e.path().extension() == ".CSV") fs::remove(e.path());
         GravaArquivo(pasta + ".AM_01342_02_03_2012.ZIP.parcial.Zz98Yx", "sobra");
       },
       mensal + "--entidade 1 --pasta " + saida_, 0, "Arquivo: " + zip, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    c.prepara();
    const std::string args = c.args.rfind("--ini", 0) == 0 ? "ok --gerar " + c.args : Base() + c.args;
    Saida s = RodaPrograma(args);
    EXPECT_EQ(s.codigo, c.codigo) << s.texto;
    EXPECT_NE(s.texto.find(c.texto), std::string::npos) << s.texto;
    EXPECT_EQ(s.texto.find("Arquivo: ") != std::string::npos, c.arquivoNomeado) << s.texto;
  }
  // The older archive was replaced only by the run that packed; no leftover remains.
  EXPECT_GE(LeEntradasZip(zip).size(), 2u);
  for (const auto& e : fs::directory_iterator(saida_))
    EXPECT_EQ(e.path().filename().string().find(".parcial"), std::string::npos) << e.path();
}

// A listener that accepts a connection and never answers: a database server that hangs.
class ServidorMudo {
 public:
  ServidorMudo() {
    fd_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    a.sin_port = 0;
    bind(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(fd_, 4);
    socklen_t n = sizeof a;
    getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &n);
    porta_ = ntohs(a.sin_port);
  }
  ~ServidorMudo() {
    if (cliente_ >= 0) close(cliente_);
    close(fd_);
  }
  int Porta() const { return porta_; }
  // Waits until the program connects.
  void Aceita() { cliente_ = accept(fd_, nullptr, nullptr); }

 private:
  int fd_ = -1, cliente_ = -1, porta_ = 0;
};

// A server that takes the connection and never answers: the program gives it up with its
// message (exit 2) instead of waiting for the client library's three minutes.
TEST_F(LinhaComandoDemoTest, ServidorQueNaoRespondeEDadoComoInacessivel) {
  ServidorMudo servidor;
  const std::string ini = pasta_ + "mudo.ini";
  GravaArquivo(ini, "[TAVO]\r\nAno=2012\r\nServidor=127.0.0.1/" + std::to_string(servidor.Porta()) +
                        "\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=/dados/\r\nDiretorio_Servidor=" + pasta_ + "\r\n");
  Saida s = RodaPrograma("ok --gerar --ini " + ini + " --municipio 1342 --entidade 1 --documento 1 --mes 03 --pasta " +
                         saida_);
  EXPECT_EQ(s.codigo, 2) << s.texto;
  EXPECT_NE(s.texto.find("Não foi possível efetuar a conexão com a base de dados"), std::string::npos) << s.texto;
  EXPECT_TRUE(fs::is_empty(saida_));
}

// Ctrl-C or SIGTERM while the program waits for the database: a cancel (exit 3), once the
// attach under way gives up (kEsperaConexaoSegundos at most),
// with nothing written.
TEST_F(LinhaComandoDemoTest, SinaisDuranteAConexaoCancelam) {
  for (int sinal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sinal == SIGINT ? "SIGINT" : "SIGTERM");
    ServidorMudo servidor;
    const std::string ini = pasta_ + "mudo.ini";
    GravaArquivo(ini, "[TAVO]\r\nAno=2012\r\nServidor=127.0.0.1/" + std::to_string(servidor.Porta()) +
                          "\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=/dados/\r\nDiretorio_Servidor=" + pasta_ + "\r\n");
    const std::string saidaErros = pasta_ + "erros.txt";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      std::freopen(saidaErros.c_str(), "w", stderr);
      execl(GERADOR_PROGRAMA, GERADOR_PROGRAMA, "ok", "--gerar", "--ini", ini.c_str(), "--municipio", "1342",
            "--entidade", "1", "--documento", "1", "--mes", "03", "--pasta", saida_.c_str(), nullptr);
      _exit(127);
    }
    servidor.Aceita();
    kill(pid, sinal);
    int estado = 0;
    ASSERT_EQ(waitpid(pid, &estado, 0), pid);
    ASSERT_TRUE(WIFEXITED(estado)) << "terminado pelo sinal " << WTERMSIG(estado);
    EXPECT_EQ(WEXITSTATUS(estado), 3);
    EXPECT_NE(LeArquivo(saidaErros).find("Geração cancelada."), std::string::npos) << LeArquivo(saidaErros);
    EXPECT_TRUE(fs::is_empty(saida_));
  }
}

// The same in the middle of a run: the program is held writing the line of its first file
// (its output is a pipe the test filled beforehand) when the signal comes. The run ends
// cancelled, with nothing packed.
TEST_F(LinhaComandoDemoTest, SinaisNoMeioDaGeracaoCancelam) {
  for (int sinal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sinal == SIGINT ? "SIGINT" : "SIGTERM");
    int tubo[2];
    ASSERT_EQ(pipe(tubo), 0);
    // Fill the pipe, so that the program's first line of output waits in write().
    const int flags = fcntl(tubo[1], F_GETFL);
    fcntl(tubo[1], F_SETFL, flags | O_NONBLOCK);
    const std::string bloco(4096, 'x');
    while (write(tubo[1], bloco.data(), bloco.size()) > 0) {
    }
    fcntl(tubo[1], F_SETFL, flags);
    const std::string saidaErros = pasta_ + "erros.txt";
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      dup2(tubo[1], STDOUT_FILENO);
      close(tubo[0]);
      close(tubo[1]);
      std::freopen(saidaErros.c_str(), "w", stderr);
      execl(GERADOR_PROGRAMA, GERADOR_PROGRAMA, "ok", "--gerar", "--ini", ini_.c_str(), "--municipio", "1342",
            "--entidade", "1", "--documento", "1", "--mes", "03", "--pasta", saida_.c_str(), nullptr);
      _exit(127);
    }
    close(tubo[1]);
    // Held in write(2) on its standard output: the first file is closed, the others wait.
    const std::string chamada = "/proc/" + std::to_string(pid) + "/syscall";
    for (;;) {
      const std::string s = LeArquivo(chamada);
      if (s.rfind("1 0x1,", 0) == 0 || s.rfind("1 0x1 ", 0) == 0) break;
      ASSERT_EQ(waitpid(pid, nullptr, WNOHANG), 0) << "o programa terminou antes do sinal";
      sched_yield();
    }
    kill(pid, sinal);
    std::string saida;
    char buf[4096];
    ssize_t n;
    while ((n = read(tubo[0], buf, sizeof buf)) > 0) saida.append(buf, static_cast<size_t>(n));
    close(tubo[0]);
    int estado = 0;
    ASSERT_EQ(waitpid(pid, &estado, 0), pid);
    ASSERT_TRUE(WIFEXITED(estado)) << "terminado pelo sinal " << WTERMSIG(estado);
    EXPECT_EQ(WEXITSTATUS(estado), 3) << LeArquivo(saidaErros);
    EXPECT_NE(LeArquivo(saidaErros).find("Geração cancelada."), std::string::npos) << LeArquivo(saidaErros);
    EXPECT_FALSE(fs::exists(saida_ + "/AM_01342_02_03_2012.ZIP"));
    EXPECT_TRUE(SoHistorico(saida_));  // the finished files went with the cancel
    EXPECT_EQ(saida.find("Arquivo: "), std::string::npos);
    fs::remove_all(saida_);
    fs::create_directories(saida_);
  }
}

// The program held just after its run's last step: its summary goes to a FIFO that nobody
// reads yet, so it waits in opening it, with the archive written and its "Arquivo:" line
// given. The output is read through a pipe, as a script reads it.
class ProgramaRetido {
 public:
  ProgramaRetido(const std::string& ini, const std::string& saida, const std::string& fifo) : fifo_(fifo) {
    if (mkfifo(fifo.c_str(), 0600) != 0) return;
    int tubo[2];
    if (pipe(tubo) != 0) return;
    pid_ = fork();
    if (pid_ == 0) {
      dup2(tubo[1], STDOUT_FILENO);
      dup2(tubo[1], STDERR_FILENO);
      close(tubo[0]);
      close(tubo[1]);
      execl(GERADOR_PROGRAMA, GERADOR_PROGRAMA, "ok", "--gerar", "--ini", ini.c_str(), "--municipio", "1342",
            "--entidade", "1", "--documento", "1", "--mes", "03", "--pasta", saida.c_str(), "--resumo", fifo.c_str(),
            nullptr);
      _exit(127);
    }
    close(tubo[1]);
    saida_ = tubo[0];
  }
  ~ProgramaRetido() {
    if (saida_ >= 0) close(saida_);
    if (pid_ > 0 && !terminou_) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
    }
  }
  bool Iniciado() const { return pid_ > 0; }
  pid_t Pid() const { return pid_; }
  // Reads the output until a whole line holding `texto` came, for at most `segundos`.
  bool LeAte(const std::string& texto, int segundos) {
    char buf[4096];
    for (int espera = 0; espera < segundos * 10;) {
      const size_t i = lido.find(texto);
      if (i != std::string::npos && lido.find('\n', i) != std::string::npos) return true;
      pollfd p{saida_, POLLIN, 0};
      if (poll(&p, 1, 100) == 0) {
        ++espera;
        continue;
      }
      const ssize_t n = read(saida_, buf, sizeof buf);
      if (n <= 0) return false;
      lido.append(buf, static_cast<size_t>(n));
    }
    return false;
  }
  bool Vivo() { return waitpid(pid_, nullptr, WNOHANG) == 0; }
  // Lets the program go on (reads its summary) and gives its exit status, or -1 when a
  // signal ended it.
  int Libera(std::string& resumo) {
    const int fd = open(fifo_.c_str(), O_RDONLY);
    char buf[4096];
    ssize_t n;
    while (fd >= 0 && (n = read(fd, buf, sizeof buf)) > 0) resumo.append(buf, static_cast<size_t>(n));
    if (fd >= 0) close(fd);
    while ((n = read(saida_, buf, sizeof buf)) > 0) lido.append(buf, static_cast<size_t>(n));
    int estado = 0;
    waitpid(pid_, &estado, 0);
    terminou_ = true;
    return WIFEXITED(estado) ? WEXITSTATUS(estado) : -1;
  }
  std::string lido;

 private:
  std::string fifo_;
  pid_t pid_ = -1;
  int saida_ = -1;
  bool terminou_ = false;
};

// A script reading the output through a pipe sees the "Arquivo:" line as soon as the archive
// is in place, while the program still runs.
TEST_F(LinhaComandoDemoTest, LinhaDoArquivoChegaPeloTuboAntesDoFim) {
  ProgramaRetido p(ini_, saida_, pasta_ + "resumo.json");
  ASSERT_TRUE(p.Iniciado());
  const std::string zip = saida_ + "/AM_01342_02_03_2012.ZIP";
  EXPECT_TRUE(p.LeAte("Arquivo: " + zip, 120)) << p.lido;
  EXPECT_TRUE(p.Vivo());
  std::string resumo;
  EXPECT_EQ(p.Libera(resumo), 0) << p.lido;
  EXPECT_NE(resumo.find("\"codigo_saida\": 0"), std::string::npos) << resumo;
}

// Ctrl-C or SIGTERM after the run's last step, with the archive written: the run completed,
// and the exit status says so (0), whatever came after; the signal neither kills the program
// nor turns the status into a cancel.
TEST_F(LinhaComandoDemoTest, SinalDepoisDaUltimaEtapaSaiComZeroEOArquivo) {
  for (int sinal : {SIGINT, SIGTERM}) {
    SCOPED_TRACE(sinal == SIGINT ? "SIGINT" : "SIGTERM");
    const std::string fifo = pasta_ + "resumo" + std::to_string(sinal) + ".json";
    ProgramaRetido p(ini_, saida_, fifo);
    ASSERT_TRUE(p.Iniciado());
    const std::string zip = saida_ + "/AM_01342_02_03_2012.ZIP";
    ASSERT_TRUE(p.LeAte("Arquivo: " + zip, 120)) << p.lido;
    kill(p.Pid(), sinal);
    // Twice, as an impatient user does.
    kill(p.Pid(), sinal);
    std::string resumo;
    EXPECT_EQ(p.Libera(resumo), 0) << p.lido;
    EXPECT_TRUE(fs::exists(zip));
    EXPECT_FALSE(fs::exists(saida_ + "/IDE.CSV"));
    EXPECT_NE(resumo.find("\"situacao\": \"concluída\""), std::string::npos) << resumo;
    EXPECT_EQ(p.lido.find("Geração cancelada."), std::string::npos) << p.lido;
  }
}

}  // namespace
}  // namespace gerador::teste
