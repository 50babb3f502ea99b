// The database settings window: offered at the first start, reachable from the menu, its
// connection test and the user's tavo.ini it writes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>

#include <cstdlib>
#include <filesystem>

#include "app/configuracao_base.h"
#include "app/pasta_saida.h"
#include "app/principal.h"
#include "data/configuracao.h"
#include "data/dm.h"
#include "tests/fixture.h"
#include "tests/janelas/aplicacao_qt.h"
#include "ui/mensagens.h"

namespace gerador::teste {
namespace {

namespace fs = std::filesystem;

std::string T(const QString& s) { return s.toStdString(); }

class ConfiguracaoBaseTest : public ::testing::Test {
 protected:
  ConfiguracaoBaseTest() {
    GaranteApp();
    GanchoMensagens = [this](const CaixaMensagem& c) {
      caixas_.push_back(c);
      return Resposta::Ok;
    };
    for (const char* v : {"XDG_CONFIG_HOME", "HOME"}) {
      const char* a = std::getenv(v);
      salvas_.push_back({v, a ? a : "", a != nullptr});
    }
    xdg_ = banco_.pasta + "config";
    setenv("XDG_CONFIG_HOME", xdg_.c_str(), 1);
  }
  ~ConfiguracaoBaseTest() override {
    GanchoMensagens = nullptr;
    for (const auto& v : salvas_) {
      if (v.havia) setenv(v.nome, v.valor.c_str(), 1); else unsetenv(v.nome);
    }
  }
  struct Salva {
    const char* nome;
    std::string valor;
    bool havia;
  };
  BancoTeste banco_;
  std::string xdg_;
  std::vector<Salva> salvas_;
  std::vector<CaixaMensagem> caixas_;
};

// With no settings anywhere, the program opens the window at once; the chosen folder of the
// year's database is tested (Firebird's reason in Portuguese when refused) and written to the
// user's tavo.ini, and the program connects with it. The menu shows the settings in use.
TEST_F(ConfiguracaoBaseTest, PrimeiroInicioGravaOIniDoUsuarioEConecta) {
  const std::string programa = QCoreApplication::applicationDirPath().toStdString() + "/tavo.ini";
  if (fs::exists(programa) || fs::exists("/etc/gerador-csv/tavo.ini"))
    GTEST_SKIP() << "há um tavo.ini ao lado do programa de testes ou em /etc/gerador-csv";
  Configuracao::DefineArquivo("");
  const std::string ini = xdg_ + "/gerador-csv/tavo.ini";
  TDM dm;
  TFRM_PRINCIPAL w;
  w.show();
  QCoreApplication::processEvents();
  auto* janela = w.findChild<TFrmConfiguracaoBase*>();
  ASSERT_NE(janela, nullptr);
  EXPECT_TRUE(janela->isVisible());
  EXPECT_TRUE(caixas_.empty());
  EXPECT_FALSE(dm.Conexao.Conectada());
  EXPECT_EQ(janela->Arquivo(), ini);
  EXPECT_NE(T(janela->LbArquivo->text()).find(ini), std::string::npos);
  EXPECT_TRUE(janela->RbLocal->isChecked());

  // A folder without the database: refused, with the reason in the program's words.
  janela->EdPastaLocal->setText(QString::fromStdString(banco_.pasta + "ARQ2013"));
  janela->SpAno->setValue(2013);
  EXPECT_FALSE(janela->BtnTestarClick());
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_NE(caixas_[0].texto.find("Base de dados: " + banco_.pasta + "ARQ2013/TAVO2013.FDB\r"), std::string::npos)
      << caixas_[0].texto;
  EXPECT_NE(caixas_[0].texto.find("Motivo: o arquivo da base de dados não foi encontrado."), std::string::npos)
      << caixas_[0].texto;
  EXPECT_EQ(T(janela->LbResultado->text()), "Não foi possível conectar: o arquivo da base de dados não foi encontrado.");
  EXPECT_FALSE(fs::exists(ini));

  // The year's folder, typed, gives the year; then the folder that holds it: both name the
  // same database.
  janela->EdPastaLocal->setText(QString::fromStdString(banco_.pasta + "ARQ2012"));
  emit janela->EdPastaLocal->textEdited(janela->EdPastaLocal->text());  // as typing does
  EXPECT_EQ(janela->SpAno->value(), 2012);
  for (const std::string& pasta : std::vector<std::string>{banco_.pasta + "ARQ2012", banco_.pasta}) {
    caixas_.clear();
    janela->EdPastaLocal->setText(QString::fromStdString(pasta));
    EXPECT_TRUE(janela->BtnTestarClick()) << pasta;
    EXPECT_TRUE(caixas_.empty());
    EXPECT_EQ(T(janela->LbResultado->text()), "Conexão estabelecida com " + banco_.banco);
  }
  janela->BtnSalvar->click();
  QCoreApplication::processEvents();
  EXPECT_TRUE(caixas_.empty());
  const std::string texto = LeArquivo(ini);
  for (const std::string& linha : std::vector<std::string>{"[TAVO]", "Ano = 2012", "Servidor = ", "Caminho_Base_Dados = " + banco_.pasta})
    EXPECT_NE(texto.find(linha + "\n"), std::string::npos) << linha << "\n" << texto;
  EXPECT_EQ(Configuracao::Arquivo(), ini);
  EXPECT_TRUE(dm.Conexao.Conectada());

  // From the menu: the settings in use; a server chosen and saved keeps the other keys.
  GravaArquivo(ini, LeArquivo(ini) + "DLL = libfbclient.so.2\n[OUTRA]\nChave = 1\n");
  w.SmBaseDados->click();
  QCoreApplication::processEvents();
  janela = w.findChild<TFrmConfiguracaoBase*>();
  ASSERT_NE(janela, nullptr);
  EXPECT_TRUE(janela->RbLocal->isChecked());
  EXPECT_EQ(T(janela->EdPastaLocal->text()), banco_.pasta + "ARQ2012");
  EXPECT_EQ(janela->SpAno->value(), 2012);
  janela->RbServidor->setChecked(true);
  EXPECT_FALSE(janela->EdPastaLocal->isEnabled());
  // A port where nothing listens: the connection that follows is refused at once.
  janela->EdServidor->setText(QStringLiteral("127.0.0.1/1"));
  janela->EdPastaServidor->setText(QStringLiteral("C:\\TAVO_8\\ARQ2012"));
  // Saved without a test: the program connects again, and reports what it could not open.
  caixas_.clear();
  ::testing::internal::CaptureStderr();
  janela->BtnSalvar->click();
  QCoreApplication::processEvents();
  ::testing::internal::GetCapturedStderr();
  EXPECT_FALSE(dm.Conexao.Conectada());
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_NE(caixas_[0].texto.find("Base de dados: 127.0.0.1/1:C:\\TAVO_8\\ARQ2012\\TAVO2012.FDB\r"), std::string::npos)
      << caixas_[0].texto;
  const std::string novo = LeArquivo(ini);
  for (const std::string& linha : std::vector<std::string>{"Servidor = 127.0.0.1/1", "Caminho_Base_Dados = C:\\TAVO_8\\", "SO_Servidor = WINDOWS",
                                   "DLL = libfbclient.so.2", "[OUTRA]", "Chave = 1"})
    EXPECT_NE(novo.find(linha + "\n"), std::string::npos) << linha << "\n" << novo;
  EXPECT_FALSE(fs::exists(ini + ".novo"));
}

// Cancelled at the first start, the program goes on as without settings: the message says
// where they were looked for.
TEST_F(ConfiguracaoBaseTest, PrimeiroInicioCancelado) {
  const std::string programa = QCoreApplication::applicationDirPath().toStdString() + "/tavo.ini";
  if (fs::exists(programa) || fs::exists("/etc/gerador-csv/tavo.ini"))
    GTEST_SKIP() << "há um tavo.ini ao lado do programa de testes ou em /etc/gerador-csv";
  Configuracao::DefineArquivo("");
  TDM dm;
  ::testing::internal::CaptureStderr();
  {
    TFRM_PRINCIPAL w;
    w.show();
    QCoreApplication::processEvents();
    auto* janela = w.findChild<TFrmConfiguracaoBase*>();
    ASSERT_NE(janela, nullptr);
    janela->BtnCancelar->click();
    QCoreApplication::processEvents();
    EXPECT_TRUE(w.isVisible());
  }
  ::testing::internal::GetCapturedStderr();
  ASSERT_EQ(caixas_.size(), 1u);
  // Every place the settings were looked for, in the order of the search.
  const auto candidatos = Configuracao::Candidatos();
  std::string esperado = "Arquivo de configuração tavo.ini não encontrado. Procurado, nesta ordem, em:";
  for (size_t i = 0; i < candidatos.size(); ++i) esperado += "\r" + std::to_string(i + 1) + ". " + candidatos[i];
  EXPECT_NE(caixas_[0].texto.find(esperado), std::string::npos) << caixas_[0].texto;
  EXPECT_GE(candidatos.size(), 2u);
  EXPECT_FALSE(fs::exists(xdg_ + "/gerador-csv/tavo.ini"));
}

// The folder typed for a server: the year's folder or the one holding it, in the server's
// own separators; the settings name the same database as the window tested.
TEST(InterpretaBaseTest, PastaDoServidorELocal) {
  struct Caso {
    std::string servidor, pasta;
    std::string base, banco, so;
  };
  const Caso casos[] = {
      {"", "/dados/tavo/ARQ2024", "/dados/tavo/", "/dados/tavo/ARQ2024/TAVO2024.FDB", ""},
      {"", "/dados/tavo/", "/dados/tavo/", "/dados/tavo/ARQ2024/TAVO2024.FDB", ""},
      {"", "/dados/tavo", "/dados/tavo/", "/dados/tavo/ARQ2024/TAVO2024.FDB", ""},
      {"", "/dados/ARQ2023", "/dados/ARQ2023/", "/dados/ARQ2023/ARQ2024/TAVO2024.FDB", ""},
      {"srv", "/srv/tavo/ARQ2024/", "/srv/tavo/", "srv:/srv/tavo/ARQ2024/TAVO2024.FDB", "LINUX"},
      {"srv/3051", "C:\\TAVO_8\\ARQ2024", "C:\\TAVO_8\\", "srv/3051:C:\\TAVO_8\\ARQ2024\\TAVO2024.FDB", "WINDOWS"},
      {"srv", "D:\\Bases", "D:\\Bases\\", "srv:D:\\Bases\\ARQ2024\\TAVO2024.FDB", "WINDOWS"},
  };
  for (const auto& c : casos) {
    const BaseEscolhida b = InterpretaBase(c.servidor, c.pasta, 2024);
    EXPECT_EQ(b.base, c.base) << c.pasta;
    EXPECT_EQ(b.banco, c.banco) << c.pasta;
    EXPECT_EQ(b.soServidor, c.so) << c.pasta;
  }
}

}  // namespace
}  // namespace gerador::teste

namespace gerador::teste {
namespace {

// The generation window's folder field naming a folder that does not exist: the user is
// asked; Sim creates it (with its parents) and the run goes on, Não stops before the run.
// A path that is a file is refused.
TEST(PastaSaidaJanelaTest, PerguntaAntesDeCriar) {
  GaranteApp();
  const std::string tmp = PastaTemporaria("gerador-pasta-janela");
  std::vector<CaixaMensagem> caixas;
  Resposta resposta = Resposta::Nao;
  GanchoMensagens = [&](const CaixaMensagem& c) {
    caixas.push_back(c);
    return resposta;
  };
  const std::string nova = tmp + "nova/marco";
  EXPECT_FALSE(PastaSaidaNaJanela(nullptr, nova));
  ASSERT_EQ(caixas.size(), 1u);
  EXPECT_EQ(caixas[0].texto, "A pasta " + nova + " não existe.\rDeseja criá-la?");
  EXPECT_EQ(caixas[0].botoes, Botoes::SimNao);
  EXPECT_FALSE(fs::exists(tmp + "nova"));

  resposta = Resposta::Sim;
  EXPECT_TRUE(PastaSaidaNaJanela(nullptr, nova));
  EXPECT_TRUE(fs::is_directory(nova));
  caixas.clear();
  EXPECT_TRUE(PastaSaidaNaJanela(nullptr, nova));
  EXPECT_TRUE(PastaSaidaNaJanela(nullptr, "  "));  // blank: the run says it in its words
  EXPECT_TRUE(caixas.empty());

  GravaArquivo(tmp + "arquivo", "x");
  EXPECT_FALSE(PastaSaidaNaJanela(nullptr, tmp + "arquivo"));
  ASSERT_EQ(caixas.size(), 1u);
  EXPECT_EQ(caixas[0].texto, "O local onde serão gravados os arquivos não é uma pasta: " + tmp + "arquivo");
  caixas.clear();
  EXPECT_FALSE(PastaSaidaNaJanela(nullptr, tmp + "arquivo/sub"));
  ASSERT_EQ(caixas.size(), 2u);
  EXPECT_EQ(caixas[1].texto.rfind("Não foi possível criar a pasta " + tmp + "arquivo/sub: ", 0), 0u) << caixas[1].texto;
  GanchoMensagens = nullptr;
  fs::remove_all(tmp);
}

}  // namespace
}  // namespace gerador::teste
