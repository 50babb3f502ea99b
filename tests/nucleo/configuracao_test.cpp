/*
 * Checks how the configuration INI is read and how paths are derived from it. Configuracao reads
 * keys from the TAVO section, Diretorio and CaminhoBanco build folders and the database path,
 * BibliotecaCliente picks the client library, and Candidatos and Escolhe decide which file is
 * used. Each test gets a fresh temporary folder, and SetUp forces that folder's tavo.ini as the
 * file. TearDown clears the override and deletes the folder. Cases that depend on the environment
 * set XDG_CONFIG_HOME and HOME through a guard that restores them.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <vector>

#include "data/configuracao.h"
#include "tests/fixture.h"

namespace gerador::teste {
namespace {

class ConfiguracaoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta_ = PastaTemporaria("gerador-ini");
    // The forced file does not exist yet, so a test that never calls Ini sees the defaults for a
    // missing file, which ArquivoAusenteDaPadroes relies on.
    Configuracao::DefineArquivo(pasta_ + "tavo.ini");
  }
  void TearDown() override {
    // DefineArquivo is a static call, so the chosen file would outlive this fixture if it were not
    // reset; an empty name brings back the search among the candidates.
    Configuracao::DefineArquivo("");
    std::filesystem::remove_all(pasta_);
  }
  // Overwrites the whole forced file, so a test can call it again to swap contents between reads.
  void Ini(const std::string& corpo) { GravaArquivo(pasta_ + "tavo.ini", corpo); }
  std::string pasta_;
};

// Section and key names match in any case, CRLF endings are accepted, a key under another section
// ([OUTRA]) is not seen, and the second argument of Le is returned when the key is missing.
TEST_F(ConfiguracaoTest, ChavesESecaoSemDistinguirCaixa) {
  Ini("[tavo]\r\nANO=2013\r\ncaminho_base_dados=/dados/\r\n[OUTRA]\r\nAno=1999\r\n");
  EXPECT_EQ(Configuracao::Le("Ano"), "2013");
  EXPECT_EQ(Configuracao::Le("Caminho_Base_Dados"), "/dados/");
  EXPECT_EQ(Configuracao::Le("Servidor", "x"), "x");
}

// No caching is allowed: rewriting the file between two reads must change the result.
TEST_F(ConfiguracaoTest, LidoDeNovoACadaUso) {
  Ini("[TAVO]\nAno=2012\n");
  EXPECT_EQ(Configuracao::Le("Ano"), "2012");
  Ini("[TAVO]\nAno=2014\n");
  EXPECT_EQ(Configuracao::Le("Ano"), "2014");
}

// With no file, Existe is false, Le gives "", and folders fall back to the relative "ARQ/", with
// TAVO.FDB inside it.
TEST_F(ConfiguracaoTest, ArquivoAusenteDaPadroes) {
  EXPECT_FALSE(Configuracao::Existe());
  EXPECT_EQ(Configuracao::Le("Ano"), "");
  EXPECT_EQ(Diretorio("B"), "ARQ/");
  EXPECT_EQ(CaminhoBanco(), "ARQ/TAVO.FDB");
}

// One folder case: the INI keys (the section header is added in the loop), the code given to
// Diretorio and the expected path.
struct CasoPasta {
  const char* ini;
  const char* codigo;
  const char* esperado;
};

// Local mode: B or D (any case) gives base + "ARQ" + Ano, and a missing final slash is added. TD
// gives TABDEF beside the TAVO_8 folder found in the base (uppercased), or under the base when
// there is none. An unknown code gives "". With Servidor, the path is prefixed "srv1:", and a
// Windows-style base keeps its backslashes whatever SO_Servidor says. Diretorio_Servidor replaces
// that prefix form, and a blank Diretorio_Servidor_TABDEF is ignored.
TEST_F(ConfiguracaoTest, ResolvedorDePastas) {
  const CasoPasta casos[] = {
      // local mode
      {"Ano=2012\nCaminho_Base_Dados=/C/TAVO_8/Dados/\n", "B", "/C/TAVO_8/Dados/ARQ2012/"},
      {"Ano=2012\nCaminho_Base_Dados=/C/TAVO_8/Dados/\n", "d", "/C/TAVO_8/Dados/ARQ2012/"},
      {"Ano=2012\nCaminho_Base_Dados=/C/TAVO_8/Dados/\n", "TD", "/C/TAVO_8/TABDEF/"},
      {"Ano=2012\nCaminho_Base_Dados=/D/Sist/tavo_8/Cidades/X/\n", "td", "/D/Sist/TAVO_8/TABDEF/"},
      {"Ano=2012\nCaminho_Base_Dados=/dados/sicom/\n", "TD", "/dados/sicom/TABDEF/"},
      {"Ano=2012\nCaminho_Base_Dados=/dados/sicom\n", "TD", "/dados/sicom/TABDEF/"},
      {"Ano=2012\nCaminho_Base_Dados=/dados/\n", "X", ""},
      // server mode
      {"Ano=2013\nServidor=srv1\nSO_Servidor=LINUX\nCaminho_Base_Dados=/dados/\n", "B", "srv1:/dados/ARQ2013/"},
      {"Ano=2013\nServidor=srv1\nSO_Servidor=linux\nCaminho_Base_Dados=C:\\dados\\\n", "B", "srv1:C:\\dados\\ARQ2013\\"},
      {"Ano=2013\nServidor=srv1\nCaminho_Base_Dados=C:\\dados\\\n", "B", "srv1:C:\\dados\\ARQ2013\\"},
      {"Ano=2013\nServidor=srv1\nCaminho_Base_Dados=/dados/\nDiretorio_Servidor=/mnt/srv1/\n", "D", "/mnt/srv1/ARQ2013/"},
      {"Ano=2013\nServidor=srv1\nDiretorio_Servidor=/mnt/srv1/Tavo_8/x/\nDiretorio_Servidor_TABDEF=  \n", "TD", "/mnt/srv1/TAVO_8/TABDEF/"},
      {"Ano=2013\nServidor=srv1\nDiretorio_Servidor=/mnt/a/\nDiretorio_Servidor_TABDEF=/mnt/tab/\n", "TD", "/mnt/tab/TABDEF/"},
  };
  for (const auto& c : casos) {
    Ini(std::string("[TAVO]\n") + c.ini);
    // The streamed text names the failing case.
    EXPECT_EQ(Diretorio(c.codigo), c.esperado) << c.ini << " codigo " << c.codigo;
  }
  // In server mode the database sits in the year folder, named TAVO plus the year: Ano=2013 gives
  // srv1:/dados/ARQ2013/TAVO2013.FDB.
  Ini("[TAVO]\nAno=2013\nServidor=srv1\nSO_Servidor=LINUX\nCaminho_Base_Dados=/dados/\n");
  EXPECT_EQ(CaminhoBanco(), "srv1:/dados/ARQ2013/TAVO2013.FDB");
}

// A blank DLL falls back to libfbclient.so.2; a value that is set is returned with its surrounding
// spaces trimmed.
TEST_F(ConfiguracaoTest, BibliotecaCliente) {
  Ini("[TAVO]\nDLL=   \n");
  EXPECT_EQ(BibliotecaCliente(), "libfbclient.so.2");
  Ini("[TAVO]\nDLL=  /opt/fb/libfbclient.so  \n");
  EXPECT_EQ(BibliotecaCliente(), "/opt/fb/libfbclient.so");
}

// Sets (or unsets, with nullopt) an environment variable while it lives.
class Variavel {
 public:
  // Saves the current value before changing it so the destructor can put it back; a variable that
  // was unset stays nullopt and is unset again.
  Variavel(const char* nome, std::optional<std::string> valor) : nome_(nome) {
    if (const char* v = std::getenv(nome)) antes_ = v;
    if (valor) setenv(nome, valor->c_str(), 1);
    else unsetenv(nome);
  }
  ~Variavel() {
    if (antes_) setenv(nome_, antes_->c_str(), 1);
    else unsetenv(nome_);
  }

 private:
  // Only the pointer is kept, so the name must outlive the guard; string literals are passed here.
  const char* nome_;
  std::optional<std::string> antes_;
};

// Expected order: beside the program, then the user folder, then /etc/gerador-csv. The user folder
// is XDG_CONFIG_HOME/gerador-csv when that is absolute, otherwise HOME/.config/gerador-csv when
// HOME is absolute. With neither usable, only the program's folder and /etc remain.
TEST_F(ConfiguracaoTest, ProcuradoAoLadoDoProgramaNoUsuarioENoSistema) {
  const std::string programa = PastaDoPrograma() + "tavo.ini";
  struct Caso {
    std::optional<std::string> xdg, home;
    std::vector<std::string> esperado;
  };
  const Caso casos[] = {
      {pasta_ + "xdg", pasta_ + "casa",
       {programa, pasta_ + "xdg/gerador-csv/tavo.ini", "/etc/gerador-csv/tavo.ini"}},
      // A final separator in the variable gives no doubled one.
      {pasta_ + "xdg/", pasta_ + "casa", {programa, pasta_ + "xdg/gerador-csv/tavo.ini", "/etc/gerador-csv/tavo.ini"}},
      {std::nullopt, pasta_ + "casa",
       {programa, pasta_ + "casa/.config/gerador-csv/tavo.ini", "/etc/gerador-csv/tavo.ini"}},
      // Empty or relative: not a folder to trust (the current folder would decide).
      {"", pasta_ + "casa", {programa, pasta_ + "casa/.config/gerador-csv/tavo.ini", "/etc/gerador-csv/tavo.ini"}},
      {"config", pasta_ + "casa", {programa, pasta_ + "casa/.config/gerador-csv/tavo.ini", "/etc/gerador-csv/tavo.ini"}},
      {std::nullopt, std::nullopt, {programa, "/etc/gerador-csv/tavo.ini"}},
      {std::nullopt, "casa", {programa, "/etc/gerador-csv/tavo.ini"}},
  };
  for (const auto& c : casos) {
    // Both guards are destroyed at the end of each iteration, so every case starts from the real
    // environment.
    Variavel xdg("XDG_CONFIG_HOME", c.xdg), home("HOME", c.home);
    EXPECT_EQ(Configuracao::Candidatos(), c.esperado) << c.xdg.value_or("(sem XDG)") << " " << c.home.value_or("(sem HOME)");
  }
}

// Escolhe must return the first path that exists as a file. With none, it returns the first entry,
// and an empty list gives "".
TEST_F(ConfiguracaoTest, EscolheOPrimeiroQueExiste) {
  const std::vector<std::string> lugares{pasta_ + "a/tavo.ini", pasta_ + "b/tavo.ini", pasta_ + "c/tavo.ini"};
  struct Caso {
    std::vector<int> existem;  // indexes of `lugares` written as files
    int pasta = -1;            // index of `lugares` made a folder named tavo.ini
    int escolhido;
  };
  const Caso casos[] = {
      {{}, -1, 0},  // none: the one beside the program, as before
      {{0, 1, 2}, -1, 0}, {{1, 2}, -1, 1}, {{2}, -1, 2}, {{0, 2}, -1, 0},
      {{2}, 1, 2},  // a folder named tavo.ini is passed over
  };
  for (const auto& c : casos) {
    // Files left by the previous case would otherwise change which path is chosen.
    for (const char* d : {"a", "b", "c"}) std::filesystem::remove_all(pasta_ + d);
    for (int i : c.existem) {
      std::filesystem::create_directories(std::filesystem::path(lugares[i]).parent_path());
      GravaArquivo(lugares[i], "[TAVO]\n");
    }
    // A folder with the file's name checks that existence alone is not enough.
    if (c.pasta >= 0) std::filesystem::create_directories(lugares[c.pasta]);
    EXPECT_EQ(Configuracao::Escolhe(lugares), lugares[c.escolhido]) << "caso que escolhe " << c.escolhido;
  }
  EXPECT_EQ(Configuracao::Escolhe({}), "");
}

TEST_F(ConfiguracaoTest, ArquivoDoUsuarioLidoSemIniEIniPrevalece) {
  // The file beside the test program is the first candidate and would be chosen over the user's
  // file.
  if (std::filesystem::exists(PastaDoPrograma() + "tavo.ini"))
    GTEST_SKIP() << "há um tavo.ini ao lado do programa de testes, que prevalece";
  Variavel xdg("XDG_CONFIG_HOME", pasta_ + "xdg");
  const std::string doUsuario = pasta_ + "xdg/gerador-csv/tavo.ini";
  std::filesystem::create_directories(pasta_ + "xdg/gerador-csv");
  GravaArquivo(doUsuario, "[TAVO]\r\nAno=2031\r\n");
  Ini("[TAVO]\r\nAno=2012\r\n");

  // Clearing the override makes the search choose the XDG file, giving 2031; forcing the file
  // again makes it win, giving 2012.
  Configuracao::DefineArquivo("");
  EXPECT_EQ(Configuracao::Arquivo(), doUsuario);
  EXPECT_TRUE(Configuracao::Existe());
  EXPECT_EQ(Configuracao::Le("Ano"), "2031");

  Configuracao::DefineArquivo(pasta_ + "tavo.ini");
  EXPECT_EQ(Configuracao::Le("Ano"), "2012");
}

}  // namespace
}  // namespace gerador::teste
