// Batch generation through the program: several entities and months in one command, the
// copy of each run's error log beside its archive, the summary as JSON, the exit status, and
// Ctrl-C in the middle of a batch. (This program links Qt, whose JSON reader checks the
// summary.)
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QByteArray>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <cstdio>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/conexao.h"
#include "db/banco.h"
#include "db/demo.h"
#include "generation/zipar.h"
#include "tests/fixture.h"

extern char** environ;

namespace gerador::teste {
namespace {

namespace fs = std::filesystem;

// The program run with `args`; its output read line by line, `aoLer` called on each line
// (it may signal the process). Returns the exit status (-1 when it did not exit).
int Roda(const std::vector<std::string>& args, std::string& saida,
         const std::function<void(pid_t, const std::string&)>& aoLer = {}) {
  int canal[2];
  if (pipe(canal) != 0) return -1;
  posix_spawn_file_actions_t acoes;
  posix_spawn_file_actions_init(&acoes);
  posix_spawn_file_actions_adddup2(&acoes, canal[1], 1);
  posix_spawn_file_actions_adddup2(&acoes, canal[1], 2);
  posix_spawn_file_actions_addclose(&acoes, canal[0]);
  std::vector<std::string> todos{GERADOR_PROGRAMA};
  todos.insert(todos.end(), args.begin(), args.end());
  std::vector<char*> argv;
  for (auto& a : todos) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int r = posix_spawn(&pid, GERADOR_PROGRAMA, &acoes, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&acoes);
  close(canal[1]);
  if (r != 0) {
    close(canal[0]);
    return -1;
  }
  std::FILE* f = fdopen(canal[0], "r");
  char linha[4096];
  while (std::fgets(linha, sizeof linha, f)) {
    saida += linha;
    if (aoLer) aoLer(pid, linha);
  }
  std::fclose(f);
  int st = 0;
  waitpid(pid, &st, 0);
  return WIFEXITED(st) ? WEXITSTATUS(st) : -1;
}

QJsonObject LeJson(const std::string& caminho) {
  QFile f(QString::fromStdString(caminho));
  if (!f.open(QIODevice::ReadOnly)) return {};
  return QJsonDocument::fromJson(f.readAll()).object();
}

class LoteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta_ = PastaTemporaria("gerador-lote");
    ini_ = ConstroiDemo(pasta_);
    saida_ = pasta_ + "saida/";
    fs::create_directories(saida_);
  }
  void TearDown() override { fs::remove_all(pasta_); }
  // Changes the demo database before a batch.
  void Altera(const std::string& sql) {
    Conexao c;
    c.Abre(ParametrosLocais(pasta_ + "ARQ" + kAnoDemo + "/TAVO" + kAnoDemo + ".FDB"));
    c.ExecutaScript(sql);
    c.Fecha();
  }
  std::vector<std::string> Args(const std::string& entidades, const std::string& meses) const {
    return {"ok",       "--gerar", "--ini",   ini_,   "--municipio", "1342", "--documento", "1",
            "--entidade", entidades, "--mes", meses, "--pasta", saida_, "--resumo", saida_ + "resumo.json"};
  }
  std::string pasta_, ini_, saida_;
};

TEST_F(LoteTest, DuasEntidadesTresMesesDaoSeisArquivosSeisLogsEResumo) {
  std::string saida;
  ASSERT_EQ(Roda(Args("1,2", "01-03"), saida), 0) << saida;

  const QJsonObject resumo = LeJson(saida_ + "resumo.json");
  EXPECT_EQ(resumo["codigo_saida"].toInt(-1), 0);
  const QJsonArray execucoes = resumo["execucoes"].toArray();
  ASSERT_EQ(execucoes.size(), 6) << saida;
  // Entity by entity, month by month; the city hall's organ is 02, the chamber's 01.
  const char* const esperados[][3] = {{"1", "01", "AM_01342_02_01_2012"}, {"1", "02", "AM_01342_02_02_2012"},
                                      {"1", "03", "AM_01342_02_03_2012"}, {"2", "01", "AM_01342_01_01_2012"},
                                      {"2", "02", "AM_01342_01_02_2012"}, {"2", "03", "AM_01342_01_03_2012"}};
  for (int i = 0; i < 6; ++i) {
    const QJsonObject e = execucoes[i].toObject();
    const std::string nome = esperados[i][2];
    EXPECT_EQ(e["entidade"].toString().toStdString(), esperados[i][0]);
    EXPECT_EQ(e["mes"].toString().toStdString(), esperados[i][1]);
    EXPECT_EQ(e["situacao"].toString().toStdString(), "concluída");
    EXPECT_EQ(e["arquivo"].toString().toStdString(), saida_ + nome + ".ZIP");
    EXPECT_EQ(e["log"].toString().toStdString(), saida_ + nome + ".ERROLOG.XML");
    EXPECT_GT(e["linhas"].toInt(), 0);
    ASSERT_TRUE(fs::exists(saida_ + nome + ".ZIP")) << nome;
    EXPECT_EQ(LeEntradasZip(saida_ + nome + ".ZIP").size(), static_cast<size_t>(e["arquivos"].toInt()));
    // The copy of the log holds this run's records, as many as the summary says.
    const std::string log = LeArquivo(saida_ + nome + ".ERROLOG.XML");
    EXPECT_NE(log.find("<DATAPACKET"), std::string::npos) << nome;
    size_t registros = 0;
    for (size_t p = log.find("<ROW "); p != std::string::npos; p = log.find("<ROW ", p + 1)) ++registros;
    EXPECT_EQ(registros, static_cast<size_t>(e["registros_log"].toInt(-1))) << nome;
  }
  // The summary on the terminal, one row per run.
  EXPECT_NE(saida.find("Resumo das gerações"), std::string::npos);
  EXPECT_NE(saida.find("AM_01342_01_03_2012.ZIP"), std::string::npos);
}

TEST_F(LoteTest, UmPorRecusadoOutroComLogOPiorCodigoVale) {
  // The city hall without inhabitants is refused; the chamber without its organ code runs
  // with log records.
  Altera("UPDATE CADCLI SET HABITANTES = 0;\nUPDATE TABEMPRESA SET CODAUDESP = NULL WHERE EMPRESA = 2;\n");
  std::string saida;
  EXPECT_EQ(Roda(Args("1,2", "03"), saida), 1) << saida;
  EXPECT_NE(saida.find("Informe o nº de Habitantes"), std::string::npos) << saida;

  const QJsonObject resumo = LeJson(saida_ + "resumo.json");
  EXPECT_EQ(resumo["codigo_saida"].toInt(-1), 1);
  const QJsonArray execucoes = resumo["execucoes"].toArray();
  ASSERT_EQ(execucoes.size(), 2);
  const QJsonObject recusada = execucoes[0].toObject(), comLog = execucoes[1].toObject();
  EXPECT_EQ(recusada["situacao"].toString().toStdString(), "recusada");
  EXPECT_EQ(recusada["codigo"].toInt(), 1);
  EXPECT_TRUE(recusada["arquivo"].isNull());
  EXPECT_EQ(comLog["situacao"].toString().toStdString(), "concluída");
  EXPECT_EQ(comLog["codigo"].toInt(), 0);
  EXPECT_GT(comLog["registros_log"].toInt(), 0);
  EXPECT_TRUE(fs::exists(saida_ + "AM_01342_00_03_2012.ZIP"));
  EXPECT_FALSE(fs::exists(saida_ + "AM_01342_02_03_2012.ZIP"));
}

TEST_F(LoteTest, CtrlCNaSegundaGeracaoGuardaAPrimeiraEParaOLote) {
  std::string saida;
  bool enviado = false;
  const int codigo = Roda(Args("1", "01,02,03"), saida, [&](pid_t pid, const std::string& linha) {
    if (!enviado && linha.rfind("== Entidade 1, mês 02", 0) == 0) {
      kill(pid, SIGINT);
      enviado = true;
    }
  });
  ASSERT_TRUE(enviado) << saida;
  EXPECT_EQ(codigo, 3) << saida;
  EXPECT_TRUE(fs::exists(saida_ + "AM_01342_02_01_2012.ZIP"));
  EXPECT_TRUE(fs::exists(saida_ + "AM_01342_02_01_2012.ERROLOG.XML"));
  for (const auto& e : fs::directory_iterator(saida_)) {
    const std::string nome = e.path().filename().string();
    EXPECT_EQ(nome.find("_02_2012"), std::string::npos) << nome;
    EXPECT_EQ(nome.find("_03_2012"), std::string::npos) << nome;
    EXPECT_EQ(nome.find(".parcial"), std::string::npos) << nome;
  }
  // The month the signal left out is listed too, so that the batch never reads shorter
  // than asked.
  const QJsonArray execucoes = LeJson(saida_ + "resumo.json")["execucoes"].toArray();
  ASSERT_EQ(execucoes.size(), 3);
  EXPECT_EQ(execucoes[1].toObject()["situacao"].toString().toStdString(), "cancelada");
  EXPECT_EQ(execucoes[2].toObject()["mes"].toString().toStdString(), "03");
  EXPECT_EQ(execucoes[2].toObject()["situacao"].toString().toStdString(), "não gerada: geração cancelada");
  EXPECT_EQ(execucoes[2].toObject()["codigo"].toInt(), 3);
  EXPECT_NE(saida.find("não gerada: geração cancelada"), std::string::npos) << saida;  // the printed summary
}

TEST_F(LoteTest, EntradasDoLote) {
  struct Caso {
    std::string entidades, meses;
    int codigo;
    const char* texto;
  };
  const Caso casos[] = {
      {"todas", "03", 0, "AM_01342_03_03_2012.ZIP"},  // every entity of the demo, the fund last
      {"1", "06-01", 1, "Intervalo de meses inválido: 06-01"},
      {"1", "00-03", 1, "Intervalo de meses inválido"},
      {"1,x", "03", 1, "Entidade Contábil inválida!"},
  };
  for (const auto& c : casos) {
    std::string saida;
    EXPECT_EQ(Roda(Args(c.entidades, c.meses), saida), c.codigo) << c.entidades << " " << c.meses << "\n" << saida;
    EXPECT_NE(saida.find(c.texto), std::string::npos) << c.entidades << " " << c.meses << "\n" << saida;
  }
}

}  // namespace
}  // namespace gerador::teste
