#include <gtest/gtest.h>

#include <filesystem>

#include "data/configuracao.h"
#include "tests/fixture.h"

namespace gerador::teste {
namespace {

class ConfiguracaoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta_ = PastaTemporaria("gerador-ini");
    Configuracao::DefineArquivo(pasta_ + "tavo.ini");
  }
  void TearDown() override {
    Configuracao::DefineArquivo("");
    std::filesystem::remove_all(pasta_);
  }
  void Ini(const std::string& corpo) { GravaArquivo(pasta_ + "tavo.ini", corpo); }
  std::string pasta_;
};

TEST_F(ConfiguracaoTest, ChavesESecaoSemDistinguirCaixa) {
  Ini("[tavo]\r\nANO=2013\r\ncaminho_base_dados=/dados/\r\n[OUTRA]\r\nAno=1999\r\n");
  EXPECT_EQ(Configuracao::Le("Ano"), "2013");
  EXPECT_EQ(Configuracao::Le("Caminho_Base_Dados"), "/dados/");
  EXPECT_EQ(Configuracao::Le("Servidor", "x"), "x");
}

TEST_F(ConfiguracaoTest, LidoDeNovoACadaUso) {
  Ini("[TAVO]\nAno=2012\n");
  EXPECT_EQ(Configuracao::Le("Ano"), "2012");
  Ini("[TAVO]\nAno=2014\n");
  EXPECT_EQ(Configuracao::Le("Ano"), "2014");
}

TEST_F(ConfiguracaoTest, ArquivoAusenteDaPadroes) {
  EXPECT_FALSE(Configuracao::Existe());
  EXPECT_EQ(Configuracao::Le("Ano"), "");
  EXPECT_EQ(Diretorio("B"), "ARQ/");
  EXPECT_EQ(CaminhoBanco(), "ARQ/TAVO.FDB");
}

struct CasoPasta {
  const char* ini;
  const char* codigo;
  const char* esperado;
};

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
    EXPECT_EQ(Diretorio(c.codigo), c.esperado) << c.ini << " codigo " << c.codigo;
  }
  Ini("[TAVO]\nAno=2013\nServidor=srv1\nSO_Servidor=LINUX\nCaminho_Base_Dados=/dados/\n");
  EXPECT_EQ(CaminhoBanco(), "srv1:/dados/ARQ2013/TAVO2013.FDB");
}

TEST_F(ConfiguracaoTest, BibliotecaCliente) {
  Ini("[TAVO]\nDLL=   \n");
  EXPECT_EQ(BibliotecaCliente(), "libfbclient.so.2");
  Ini("[TAVO]\nDLL=  /opt/fb/libfbclient.so  \n");
  EXPECT_EQ(BibliotecaCliente(), "/opt/fb/libfbclient.so");
}

}  // namespace
}  // namespace gerador::teste
