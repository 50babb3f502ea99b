// The end of a run in a shared office: the archive holds exactly the run's files, or the run
// says it could not pack them; a folder serves one run at a time; a full disk or a file-size
// limit ends the run with its reason and nothing claimed; a batch never loses a pair's files.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <cstdlib>
#include <thread>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <algorithm>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "data/configuracao.h"
#include "data/conexao.h"
#include "data/dm.h"
#include "db/banco.h"
#include "generation/trava_pasta.h"
#include "generation/zipar.h"
#include "tests/execucao_fixture.h"
#include "tests/programa.h"
#include "tests/pasta_saida.h"

namespace gerador::teste {
namespace {

namespace fs = std::filesystem;

const char* const kFalhaMensal =
    "Não foi possível zipar os arquivos!!\rOs mesmos deverão ser zipados manualmente\r Compactar os arquivos da "
    "pasta selecionada com o nome do arquivo : \rAM_01338_02_03_2012.zip";

using Saida = SaidaPrograma;

std::vector<std::string> NomesMensais() {
  std::vector<std::string> nomes;
  for (const auto& d : TabelaGeradores())
    if (d.tipo == 1) nomes.push_back(std::string(d.arquivo) + ".CSV");
  return nomes;
}

bool TemMensagem(const Gravador& ui, const std::string& texto) {
  for (const auto& m : ui.mensagens)
    if (m.texto == texto) return true;
  return false;
}

class EntregaTest : public ExecucaoMensal {
 protected:
  EntregaTest() : ExecucaoMensal("") {}

  // A new run of the fixture's inputs into `pasta`.
  void Prepara(GeraTxt& g, const std::string& pasta) const {
    g.ComboBox_mun = g_.ComboBox_mun;
    g.edEmpresa = "1";
    g.rzradio_doc = 1;
    g.RzRadioGroup_lrf = 0;
    g.combobox_mes = g_.combobox_mes;
    g.edpasta = pasta;
  }
  std::string Errolog() const { return banco_.pasta + "ARQ2012/ERROLOG.XML"; }
  // The program on the fixture's database (embedded: this process lets go of it first).
  Saida RodaPrograma(const std::string& argumentos, const std::string& antes = "") {
    dm_.Conexao.Fecha();
    return teste::RodaPrograma(Linha(argumentos), antes);
  }
  std::string Linha(const std::string& argumentos) const {
    return "ok --gerar --ini " + banco_.ini + " --municipio 1338 " + argumentos;
  }
  // Names in a folder (hidden ones too), sorted.
  static std::vector<std::string> Conteudo(const std::string& pasta) {
    std::vector<std::string> nomes;
    for (const auto& e : fs::directory_iterator(pasta)) nomes.push_back(e.path().filename().string());
    std::sort(nomes.begin(), nomes.end());
    return nomes;
  }
};

// Files removed, changed or added in the folder while the run goes on: the archive holds
// exactly the run's files, or nothing is packed and the run says why (the command line's
// exit status 4, never "concluída").
TEST_F(EntregaTest, OArquivoLevaExatamenteOsArquivosDaExecucao) {
  const std::string pasta = banco_.saida;
  const std::string zip = pasta + "AM_01338_02_03_2012.ZIP";
  struct Caso {
    const char* nome;
    const char* durante;                          // the file being written when it happens
    std::function<void()> acao;
    bool compactado;
    std::string erro;                             // the reason shown (title "Erro")
    bool soltos;                                  // the run's files stay loose
  };
  const Caso casos[] = {
      {"CSV de outro posto na pasta e numa subpasta", "CTB.CSV",
       [&] {
         GravaArquivo(pasta + "ALHEIO.CSV", "de outro programa\r\n");
         fs::create_directories(pasta + "sub");
         GravaArquivo(pasta + "sub/REC.CSV", "outro REC\r\n");
       },
       true, "", false},
      {"arquivo da execução apagado", "CTB.CSV", [&] { fs::remove(pasta + "IDE.CSV"); }, false,
       "O arquivo " + pasta + "IDE.CSV desta geração não está mais na pasta.", true},
      {"arquivo da execução alterado", "CTB.CSV",
       [&] {
         std::FILE* f = std::fopen((pasta + "ORGAO.CSV").c_str(), "ab");
         std::fputs("99;linha posta por outro\r\n", f);
         std::fclose(f);
       },
       false, "O arquivo " + pasta + "ORGAO.CSV foi alterado depois de gerado.", true},
      {"pasta apagada e criada de novo", "CTB.CSV",
       [&] {
         fs::remove_all(pasta);
         fs::create_directories(pasta);
       },
       false, "O arquivo " + pasta + "IDE.CSV desta geração não está mais na pasta.", true},
      {"pasta apagada no último arquivo", "DCLRF.CSV", [&] { fs::remove_all(pasta); }, false,
       "A pasta " + pasta +
           " foi removida durante a geração: os arquivos gerados foram perdidos e nada foi compactado.\rGere os "
           "arquivos novamente.",
       false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    fs::remove_all(pasta);
    fs::create_directories(pasta);
    fs::remove(Errolog());
    Gravador ui;
    GeraTxt g(dm_, ui);
    Prepara(g, pasta);
    bool feito = false;
    ui.aoProcessar = [&] {
      // Once the file is open and being written.
      const LinhaGravada* l = ui.Linha(c.durante);
      if (!feito && l && l->progressoTotal > 0) {
        feito = true;
        c.acao();
      }
    };
    ASSERT_EQ(g.BtnOkClick(), ResultadoExecucao::Concluida) << g.ErroExecucao();
    ASSERT_TRUE(feito);

    EXPECT_EQ(fs::exists(zip), c.compactado);
    EXPECT_EQ(g.ArquivoCompactado().empty(), !c.compactado);
    EXPECT_EQ(g.CompactacaoFalhou(), !c.compactado);
    EXPECT_EQ(g.ArquivosSoltos(), c.soltos);
    if (c.compactado) {
      std::vector<std::string> nomes;
      for (const auto& e : LeEntradasZip(zip)) nomes.push_back(e.nome);
      EXPECT_EQ(nomes, NomesMensais());
      EXPECT_EQ(LeArquivo(pasta + "ALHEIO.CSV"), "de outro programa\r\n");
      EXPECT_EQ(LeArquivo(pasta + "sub/REC.CSV"), "outro REC\r\n");
      EXPECT_FALSE(fs::exists(pasta + "IDE.CSV"));
    } else {
      bool mostrado = false;
      for (const auto& m : ui.mensagens) mostrado |= m.titulo == "Erro" && m.texto == c.erro;
      EXPECT_TRUE(mostrado) << (ui.mensagens.empty() ? "" : ui.mensagens.front().texto);
      EXPECT_EQ(TemMensagem(ui, kFalhaMensal), c.soltos);
      // The files this run wrote that are still there stay loose; no log is stored, so that
      // an older archive keeps the pair that describes it.
      if (c.soltos) EXPECT_TRUE(fs::exists(pasta + "DCLRF.CSV"));
      EXPECT_FALSE(fs::exists(pasta + "AM_01338_02_03_2012.ERROLOG.XML"));
    }
    // The year's log is stored with the archive, and only then; the final message comes last.
    EXPECT_EQ(fs::exists(Errolog()), c.compactado);
    ASSERT_FALSE(ui.mensagens.empty());
    EXPECT_EQ(ui.mensagens.back().texto.rfind("Fim da Geração dos Arquivos", 0), 0u);
    if (fs::exists(pasta))
      for (const auto& nome : Conteudo(pasta)) EXPECT_EQ(nome.find(".parcial"), std::string::npos) << nome;
  }
}

// A folder serves one run at a time. Another process holds it (the lock file names it):
// the run is refused at once, in the engine and on the command line, with nothing written.
// When that process dies without releasing it, its leftover lock file is taken over.
TEST_F(EntregaTest, PastaEmUsoPorOutraGeracaoRecusaATempo) {
  const std::string pasta = banco_.saida;
  const std::string trava = pasta + TravaPasta::kNome;
  // Another generation, by the same rule: the system's lock on the lock file, which names
  // its owner. (A program of its own: a child of this process would share its database.)
  GravaArquivo(trava, "4242 estacao-2\n");
  dm_.Conexao.Fecha();
  const pid_t outro = fork();
  ASSERT_GE(outro, 0);
  if (outro == 0) {
    // One process from the lock to the end, so that killing it is the crash.
    execl("/bin/sh", "sh", "-c", "exec 9<>\"$0\" && flock -x -n 9 && exec sleep 600", trava.c_str(), nullptr);
    _exit(127);
  }
  struct Encerra {
    pid_t pid;
    ~Encerra() {
      if (pid > 0 && kill(pid, SIGKILL) == 0) waitpid(pid, nullptr, 0);
    }
  } encerra{outro};
  // Held once the lock is taken.
  for (int i = 0; i < 500; ++i) {
    const int fd = open(trava.c_str(), O_RDONLY);
    const bool livre = flock(fd, LOCK_SH | LOCK_NB) == 0;
    close(fd);
    if (!livre) break;
    usleep(10000);
  }

  // The command line (on a database this process has not read yet) and the engine.
  const Saida s = RodaPrograma("--entidade 1 --documento 1 --mes 03 --pasta " + pasta);
  EXPECT_EQ(s.codigo, 1) << s.texto;
  EXPECT_NE(s.texto.find("está em uso por outra geração (processo 4242 em estacao-2)"), std::string::npos) << s.texto;
  EXPECT_EQ(Conteudo(pasta), std::vector<std::string>{TravaPasta::kNome});

  dm_.Conecta();
  const std::string recusa =
      "A pasta " + pasta + " está em uso por outra geração (processo 4242 em estacao-2).\rAguarde o fim dela ou escolha "
      "outra pasta.";
  EXPECT_EQ(g_.BtnOkClick(), ResultadoExecucao::Recusada);
  ASSERT_EQ(ui_.mensagens.size(), 1u);
  EXPECT_EQ(ui_.mensagens[0].texto, recusa);
  EXPECT_EQ(ui_.mensagens[0].titulo, "Atenção");
  EXPECT_EQ(Conteudo(pasta), std::vector<std::string>{TravaPasta::kNome});
  EXPECT_FALSE(fs::exists(Errolog()));

  // The other program is killed: its lock file stays, and the next run takes it over.
  kill(outro, SIGKILL);
  ASSERT_EQ(waitpid(outro, nullptr, 0), outro);
  encerra.pid = 0;
  ASSERT_TRUE(fs::exists(trava));
  Gravador ui;
  GeraTxt g(dm_, ui);
  Prepara(g, pasta);
  EXPECT_EQ(g.BtnOkClick(), ResultadoExecucao::Concluida) << g.ErroExecucao();
  EXPECT_TRUE(fs::exists(pasta + "AM_01338_02_03_2012.ZIP"));
  EXPECT_FALSE(fs::exists(trava));

  // Two holders in one process are two runs as well.
  auto primeira = TravaPasta::Adquire(pasta);
  ASSERT_NE(primeira, nullptr);
  EXPECT_THROW(TravaPasta::Adquire(pasta), PastaEmUso);
  primeira.reset();
  EXPECT_NE(TravaPasta::Adquire(pasta), nullptr);
}

// A full disk (a small tmpfs) at each step of the end of a run: the run ends with the reason,
// in the program's words, and claims nothing; an incomplete set is removed, a complete one
// that could not be packed or whose log could not be stored stays loose.
TEST_F(EntregaTest, DiscoCheioEmCadaPassoDoFim) {
  const std::string pasta = banco_.pasta + "pequena/";
  fs::create_directories(pasta);
  // The run writes the lock file, IDE.CSV and ORGAO.CSV (one page each), then the archive
  // (two pages) and the copy of its log; the other files are empty.
  struct Caso {
    int paginas;
    ResultadoExecucao resultado;
    bool compactado, soltos;
    std::string texto;  // part of a message shown
  };
  const Caso casos[] = {
      {1, ResultadoExecucao::Erro, false, false,
       "Erro ao gravar o arquivo " + pasta + "IDE.CSV: disco cheio (não há espaço livre)"},
      {3, ResultadoExecucao::Concluida, false, true, "Não foi possível compactar os arquivos em " + pasta},
      {4, ResultadoExecucao::Erro, false, true, "O arquivo AM_01338_02_03_2012.ZIP não foi gravado; os arquivos gerados continuam em " + pasta},
      {64, ResultadoExecucao::Concluida, true, false, "Fim da Geração dos Arquivos"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.paginas);
    const std::string opcoes = "size=" + std::to_string(c.paginas * 4096);
    if (mount("tmpfs", pasta.c_str(), "tmpfs", 0, opcoes.c_str()) != 0)
      GTEST_SKIP() << "sem permissão para montar um tmpfs: " << std::strerror(errno);
    fs::remove(Errolog());
    Gravador ui;
    GeraTxt g(dm_, ui);
    Prepara(g, pasta);
    EXPECT_EQ(g.BtnOkClick(), c.resultado) << g.ErroExecucao();
    std::string textos;
    for (const auto& m : ui.mensagens) textos += m.texto + "\n";
    EXPECT_NE(textos.find(c.texto), std::string::npos) << textos;
    EXPECT_EQ(fs::exists(pasta + "AM_01338_02_03_2012.ZIP"), c.compactado);
    EXPECT_EQ(g.ArquivosSoltos(), c.soltos);
    if (c.soltos) {
      for (const auto& nome : NomesMensais()) EXPECT_TRUE(fs::exists(pasta + nome)) << nome;
    } else if (!c.compactado) {
      EXPECT_TRUE(SoHistorico(pasta));
    }
    if (c.resultado != ResultadoExecucao::Concluida) {
      EXPECT_EQ(textos.find("Fim da Geração"), std::string::npos) << textos;
      EXPECT_TRUE(g.ArquivoCompactado().empty());
    }
    for (const auto& nome : Conteudo(pasta)) EXPECT_EQ(nome.find(".parcial"), std::string::npos) << nome;
    ASSERT_EQ(umount(pasta.c_str()), 0) << std::strerror(errno);
  }
}

// A file-size limit (ulimit -f) must not kill the program without a word: it ignores
// SIGXFSZ from its start (seen here while it waits on a database server that never answers),
// and a write refused for size is told as a full disk, as are a full disk and a quota.
TEST_F(EntregaTest, LimiteDeTamanhoDeArquivoEDiscoCheio) {
  const int escuta = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  ASSERT_EQ(bind(escuta, reinterpret_cast<sockaddr*>(&a), sizeof a), 0);
  ASSERT_EQ(listen(escuta, 1), 0);
  socklen_t n = sizeof a;
  getsockname(escuta, reinterpret_cast<sockaddr*>(&a), &n);
  const std::string ini = banco_.pasta + "mudo.ini";
  GravaArquivo(ini, "[TAVO]\r\nAno=2012\r\nServidor=127.0.0.1/" + std::to_string(ntohs(a.sin_port)) +
                        "\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=/dados/\r\n");
  const pid_t pid = fork();
  ASSERT_GE(pid, 0);
  if (pid == 0) {
    execl(GERADOR_PROGRAMA, GERADOR_PROGRAMA, "ok", "--gerar", "--ini", ini.c_str(), "--municipio", "1338",
          "--entidade", "1", "--documento", "1", "--mes", "03", "--pasta", banco_.saida.c_str(), nullptr);
    _exit(127);
  }
  const int cliente = accept(escuta, nullptr, nullptr);
  const std::string status = LeArquivo("/proc/" + std::to_string(pid) + "/status");
  kill(pid, SIGKILL);
  waitpid(pid, nullptr, 0);
  close(cliente);
  close(escuta);
  const size_t p = status.find("SigIgn:");
  ASSERT_NE(p, std::string::npos) << status;
  const unsigned long long ignorados = std::stoull(status.substr(p + 7, status.find('\n', p) - p - 7), nullptr, 16);
  EXPECT_TRUE(ignorados & (1ULL << (SIGXFSZ - 1))) << status.substr(p, 30);

  const std::pair<int, const char*> motivos[] = {
      {EFBIG, "disco cheio (o arquivo passou do tamanho máximo permitido)"},
      {ENOSPC, "disco cheio (não há espaço livre)"},
      {EDQUOT, "disco cheio (a cota de espaço do usuário acabou)"},
  };
  for (const auto& [erro, texto] : motivos) EXPECT_EQ(MotivoGravacao(erro), texto) << erro;
}

// Pairs of a batch that would write one archive name into one folder: refused before any
// run, saying which pairs meet and how to run them.
TEST_F(EntregaTest, LoteComArquivosDeMesmoNomeERecusado) {
  struct Caso {
    std::string argumentos, pares, como;
  };
  const Caso casos[] = {
      {"--documento 0 --entidade 1,2,3", "IP_01338_2012.ZIP: entidade 1, entidade 2, entidade 3",
       "Gere cada entidade numa pasta própria (uma pasta por entidade)"},
      {"--documento 2 --entidade 1 --mes 01,02", "AIP_01338_2012.ZIP: entidade 1 mês 01, entidade 1 mês 02",
       "gere um mês de cada vez"},
      {"--documento 0 --entidade 1 --mes 01-03", "IP_01338_2012.ZIP: entidade 1 mês 01, entidade 1 mês 02, entidade 1 mês 03",
       "gere um mês de cada vez"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.argumentos);
    const Saida s = RodaPrograma(c.argumentos + " --pasta " + banco_.saida);
    EXPECT_EQ(s.codigo, 1) << s.texto;
    EXPECT_NE(s.texto.find("[Atenção] Estas gerações gravariam o mesmo arquivo na pasta " + banco_.saida), std::string::npos)
        << s.texto;
    EXPECT_NE(s.texto.find(c.pares), std::string::npos) << s.texto;
    EXPECT_NE(s.texto.find(c.como), std::string::npos) << s.texto;
    EXPECT_NE(s.texto.find("Nenhuma geração foi feita."), std::string::npos) << s.texto;
    EXPECT_EQ(s.texto.find("=="), std::string::npos) << s.texto;
    EXPECT_TRUE(fs::is_empty(banco_.saida));
  }
}

// A pair whose files stay loose (its archive could not be written): the batch stops before
// the next pair, which would overwrite them, and its summary line says why.
TEST_F(EntregaTest, LoteParaAntesDeSobrescreverArquivosSoltos) {
  fs::create_directories(banco_.saida + "AM_01338_02_01_2012.ZIP/ocupado");
  const std::string resumo = banco_.pasta + "resumo.json";
  const Saida s = RodaPrograma("--documento 1 --entidade 1 --mes 01,02 --pasta " + banco_.saida + " --resumo " + resumo);
  EXPECT_EQ(s.codigo, 4) << s.texto;
  EXPECT_NE(s.texto.find("[Atenção] Os arquivos de AM_01338_02_01_2012 ficaram soltos em " + banco_.saida), std::string::npos)
      << s.texto;
  EXPECT_EQ(s.texto.find("== Entidade 1, mês 02"), std::string::npos) << s.texto;
  EXPECT_NE(s.texto.find("não compactada"), std::string::npos) << s.texto;
  EXPECT_NE(s.texto.find("não gerada: arquivos de AM_01338_02_01_2012 soltos na pasta"), std::string::npos) << s.texto;
  // January's files are there, whole; no log copy names an archive that is not there.
  EXPECT_EQ(Campos(LeArquivo(banco_.saida + "IDE.CSV")).at(5), "01");
  EXPECT_FALSE(fs::exists(banco_.saida + "AM_01338_02_01_2012.ERROLOG.XML"));
  EXPECT_FALSE(fs::exists(banco_.saida + "AM_01338_02_02_2012.ZIP"));
  const std::string json = LeArquivo(resumo);
  EXPECT_NE(json.find("\"codigo_saida\": 4"), std::string::npos) << json;
}

// The writer keeps control characters out of every field (a NUL inside a creditor's name),
// as it does ";" and line breaks, and logs each change with the value made visible.
TEST_F(EntregaTest, CaracteresDeControleSaemDosCamposComRegistroNoLog) {
  banco_.Executa(std::string("UPDATE TABEMPRESA SET NOME = 'PREFEITURA' || ASCII_CHAR(0) || 'DE' || ASCII_CHAR(9) || "
                             "'TESTE;' || ASCII_CHAR(13) || ASCII_CHAR(10) WHERE EMPRESA = 1;"));
  Executa();
  const std::vector<std::string> orgao = Linhas("ORGAO.CSV");
  ASSERT_FALSE(orgao.empty());
  EXPECT_EQ(Campos(orgao[0]).at(2), "PREFEITURADETESTE,");
  const auto log = Log("ORGAO");
  bool registrado = false;
  for (const auto& e : log) {
    if (e.descricao.find("CARACTERE DE CONTROLE") == std::string::npos) continue;
    registrado = true;
    EXPECT_EQ(e.descricao,
              "CAMPO 3 DA LINHA 1 DO ARQUIVO ORGAO.CSV COM CARACTERE DE CONTROLE: "
              "\"PREFEITURA[NUL]DE[TAB]TESTE,\" GRAVADO COMO \"PREFEITURADETESTE,\". ");
    EXPECT_NE(e.resolver.find("NEM CARACTERES DE CONTROLE"), std::string::npos) << e.resolver;
  }
  EXPECT_TRUE(registrado);
  // The stored log reads back.
  TDM outro;
  outro.CdsLogErros.LoadFromFile(banco_.pasta + "ARQ2012/ERROLOG.XML");
  EXPECT_EQ(EntradasLog(outro).size(), EntradasLog(dm_).size());
}

}  // namespace
}  // namespace gerador::teste

namespace gerador::teste {
namespace {

// A relay between the program and the test server that can cut every connection it carries,
// as a server restart or a network cut does; new connections go through again.
class Retransmissor {
 public:
  explicit Retransmissor(int portaServidor) : servidor_(portaServidor) {
    escuta_ = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in a{};
    a.sin_family = AF_INET;
    a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    bind(escuta_, reinterpret_cast<sockaddr*>(&a), sizeof a);
    listen(escuta_, 8);
    socklen_t n = sizeof a;
    getsockname(escuta_, reinterpret_cast<sockaddr*>(&a), &n);
    porta_ = ntohs(a.sin_port);
    fio_ = std::thread([this] { Laco(); });
  }
  ~Retransmissor() {
    fim_ = true;
    fio_.join();
    Corta();
    close(escuta_);
  }
  int Porta() const { return porta_; }
  void PedeCorte() { corte_ = true; }

 private:
  void Corta() {
    for (auto [a, b] : pares_) {
      close(a);
      close(b);
    }
    pares_.clear();
  }
  void Laco() {
    while (!fim_) {
      if (corte_.exchange(false)) Corta();
      std::vector<pollfd> fds{{escuta_, POLLIN, 0}};
      for (auto [a, b] : pares_) {
        fds.push_back({a, POLLIN, 0});
        fds.push_back({b, POLLIN, 0});
      }
      if (poll(fds.data(), fds.size(), 20) <= 0) continue;
      if (fds[0].revents & POLLIN) {
        const int cliente = accept(escuta_, nullptr, nullptr);
        const int alvo = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        a.sin_port = htons(static_cast<uint16_t>(servidor_));
        if (cliente >= 0 && connect(alvo, reinterpret_cast<sockaddr*>(&a), sizeof a) == 0) {
          pares_.push_back({cliente, alvo});
        } else {
          if (cliente >= 0) close(cliente);
          close(alvo);
        }
        continue;
      }
      for (size_t i = 1; i < fds.size(); ++i) {
        if (!(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
        const size_t par = (i - 1) / 2;
        const int de = fds[i].fd;
        const int para = de == pares_[par].first ? pares_[par].second : pares_[par].first;
        char buf[65536];
        const ssize_t n = read(de, buf, sizeof buf);
        if (n <= 0 || write(para, buf, static_cast<size_t>(n)) != n) {
          close(pares_[par].first);
          close(pares_[par].second);
          pares_.erase(pares_.begin() + static_cast<long>(par));
          break;
        }
      }
    }
  }
  int servidor_, escuta_ = -1, porta_ = 0;
  std::vector<std::pair<int, int>> pares_;
  std::atomic<bool> fim_{false}, corte_{false};
  std::thread fio_;
};

// The server connection lost between two pairs of a batch: the loss is said in Portuguese,
// the next pair reconnects once and runs, and the lost pair is an error.
TEST(LoteConexaoTest, ConexaoPerdidaReconectaNoParSeguinte) {
  const char* host = std::getenv("GERADOR_SERVIDOR_TESTE");
  const char* sysdba = std::getenv("GERADOR_SERVIDOR_SYSDBA");
  if (!host || !sysdba || !std::getenv("GERADOR_SERVIDOR_PASTA"))
    GTEST_SKIP() << "sem servidor Firebird de teste (scripts/test.sh o inicia)";
  const std::string pasta = PastaTemporaria("gerador-reconecta");
  fs::permissions(pasta, fs::perms::all);
  fs::create_directories(pasta + "ARQ2012");
  fs::permissions(pasta + "ARQ2012", fs::perms::all);
  {
    Conexao admin;
    admin.CriaBanco(ParametrosConexao{std::string(host) + ":" + pasta + "admin.fdb", "SYSDBA", sysdba, "",
                                      BibliotecaCliente()});
    admin.Executa(std::string("CREATE OR ALTER USER ") + kUsuarioBanco + " PASSWORD '" + wrmk + "'");
    admin.Executa(std::string("GRANT CREATE DATABASE TO USER ") + kUsuarioBanco);
  }
  CriaBancoDoEsquema(std::string(host) + ":" + pasta + "ARQ2012/TAVO2012.FDB", kBaseExecucao);
  Retransmissor rele(3050);
  const std::string ini = pasta + "tavo.ini";
  GravaArquivo(ini, "[TAVO]\r\nAno=2012\r\nServidor=127.0.0.1/" + std::to_string(rele.Porta()) +
                        "\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=" + pasta + "\r\nDiretorio_Servidor=" + pasta +
                        "\r\n");
  const std::string saida = pasta + "saida/";
  fs::create_directories(saida);
  const std::string cmd = std::string(GERADOR_PROGRAMA) + " ok --gerar --ini " + ini +
                          " --municipio 1338 --documento 1 --entidade 1 --mes 01,02,03 --pasta " + saida + " 2>&1";
  std::FILE* p = popen(cmd.c_str(), "r");
  ASSERT_NE(p, nullptr);
  std::string texto;
  char linha[4096];
  bool cortado = false;
  while (std::fgets(linha, sizeof linha, p)) {
    texto += linha;
    if (!cortado && std::string(linha).rfind("Arquivo: ", 0) == 0) {
      rele.PedeCorte();  // January is packed; February starts on a dead connection
      cortado = true;
    }
  }
  const int st = pclose(p);
  ASSERT_TRUE(cortado) << texto;
  EXPECT_EQ(WIFEXITED(st) ? WEXITSTATUS(st) : -1, 2) << texto;
  EXPECT_NE(texto.find("[Erro] A conexão com o servidor de banco de dados foi perdida."), std::string::npos) << texto;
  EXPECT_TRUE(fs::exists(saida + "AM_01338_02_01_2012.ZIP")) << texto;
  EXPECT_FALSE(fs::exists(saida + "AM_01338_02_02_2012.ZIP")) << texto;
  EXPECT_TRUE(fs::exists(saida + "AM_01338_02_03_2012.ZIP")) << texto;
  fs::remove_all(pasta);
}

}  // namespace
}  // namespace gerador::teste
