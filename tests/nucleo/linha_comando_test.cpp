// The program run as a user runs it: the entry check and one generation from the command line.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>

#include "db/banco.h"
#include "db/demo.h"
#include "generation/zipar.h"
#include "tests/fixture.h"

namespace gerador::teste {
namespace {

namespace fs = std::filesystem;

struct Saida {
  int codigo;
  std::string texto;  // stdout and stderr together
};

Saida Roda(const std::string& argumentos, const std::string& ambiente = "") {
  const std::string cmd = ambiente + " " + GERADOR_PROGRAMA + " " + argumentos + " 2>&1";
  Saida s{-1, {}};
  std::FILE* p = popen(cmd.c_str(), "r");
  if (!p) return s;
  std::array<char, 4096> buf;
  size_t n;
  while ((n = std::fread(buf.data(), 1, buf.size(), p)) > 0) s.texto.append(buf.data(), n);
  int st = pclose(p);
  s.codigo = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
  return s;
}

TEST(LinhaComandoTest, SoRodaComOkSemTela) {
  for (const char* arg : {"", "OK", "ok1", "--gerar"}) {
    Saida s = Roda(arg, "env -u DISPLAY -u WAYLAND_DISPLAY -u QT_QPA_PLATFORM");
    EXPECT_EQ(s.codigo, 1) << arg;
    EXPECT_NE(s.texto.find("Este programa só pode ser executado pelo Módulo Contas !"), std::string::npos) << arg;
  }
}

TEST(LinhaComandoTest, Ajuda) {
  Saida s = Roda("ok --help");
  EXPECT_EQ(s.codigo, 0);
  EXPECT_NE(s.texto.find("--municipio"), std::string::npos);
  EXPECT_NE(s.texto.find("Código de saída"), std::string::npos);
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
  Saida s = Roda(Base() + "--municipio 1342 --entidade 1 --documento 1 --mes 03 --pasta " + saida_);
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
  Saida s = Roda("ok --gerar --ini " + tmp + "demo/tavo.ini --municipio 1342 --entidade 1 --documento 1 --mes 03 --pasta " +
                 saida);
  EXPECT_EQ(s.codigo, 0) << s.texto;
  EXPECT_TRUE(fs::exists(saida + "AM_01342_02_03_2012.ZIP")) << s.texto;
  fs::remove_all(tmp);
}

TEST_F(LinhaComandoDemoTest, CodigosDeSaida) {
  struct Caso {
    std::string args;
    int codigo;
    const char* texto;
  };
  const Caso casos[] = {
      {"--municipio 1342 --entidade 1 --documento 1 --pasta " + saida_, 1, "Escolha o Mes!"},
      {"--municipio 1342 --entidade 1 --documento 1 --mes 13 --pasta " + saida_, 1, "Escolha o Mes!"},
      {"--municipio 9999 --entidade 1 --documento 1 --mes 03 --pasta " + saida_, 1, "Município não encontrado"},
      {"--entidade 1 --documento 1 --mes 03 --pasta " + saida_, 1, "Escolha o Município!"},
      {"--municipio 1342 --entidade 1x --documento 1 --mes 03 --pasta " + saida_, 1, "Entidade Contábil inválida!"},
      {"--municipio 1342 --entidade 1 --mes 03 --pasta " + saida_, 1, "Selecione pelo menos um"},
      {"--municipio 1342 --entidade 1 --documento 1 --mes 03 --pasta " + saida_ + "/nao/existe", 2, "IDE.CSV"},
      {"--municipio 1342 --entidade 1 --documento 1 --mes 03 --pasta " + saida_ + " --opcao", 1, "Opção desconhecida"},
  };
  for (const auto& c : casos) {
    Saida s = Roda(Base() + c.args);
    EXPECT_EQ(s.codigo, c.codigo) << c.args << "\n" << s.texto;
    EXPECT_NE(s.texto.find(c.texto), std::string::npos) << c.args << "\n" << s.texto;
  }
  EXPECT_TRUE(fs::is_empty(saida_));
  Saida s = Roda("ok --gerar --ini " + pasta_ + "nada.ini --municipio 1342 --entidade 1 --documento 1 --mes 03 --pasta " + saida_);
  EXPECT_EQ(s.codigo, 2);
  EXPECT_NE(s.texto.find("nada.ini"), std::string::npos) << s.texto;
}

}  // namespace
}  // namespace gerador::teste
