// The history of an output folder: the demo's runs across months and entities, a sent mark, a
// re-run after a change in the database (and what the comparison of the sent and the new
// archive says), a cancelled run; appends of two processes at once and of a process killed
// at random moments; a last line cut short.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data/conexao.h"
#include "data/configuracao.h"
#include "data/dm.h"
#include "db/banco.h"
#include "db/demo.h"
#include "generation/comparacao.h"
#include "generation/historico.h"
#include "generation/sha256.h"
#include "generation/zipar.h"
#include "tests/fixture.h"
#include "tests/gravador.h"
#include "tests/programa.h"

namespace gerador::teste {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> LinhasDoHistorico(const std::string& pasta) {
  std::vector<std::string> r;
  const std::string t = LeArquivo(CaminhoHistorico(pasta));
  size_t i = 0;
  while (i < t.size()) {
    size_t f = t.find('\n', i);
    if (f == std::string::npos) f = t.size();
    r.push_back(t.substr(i, f - i));
    i = f + 1;
  }
  return r;
}

bool Tem(const std::string& s, const std::string& trecho) { return s.find(trecho) != std::string::npos; }

// ---------------------------------------------------------------- the demo, end to end

class HistoricoDemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta_ = PastaTemporaria("gerador-hist-demo");
    ini_ = ConstroiDemo(pasta_);
    saida_ = pasta_ + "saida/";
    fs::create_directories(saida_);
  }
  void TearDown() override {
    Configuracao::DefineArquivo("");
    fs::remove_all(pasta_);
  }
  SaidaPrograma Gera(const std::string& entidades, const std::string& meses) {
    return RodaPrograma("ok --gerar --ini " + ini_ + " --municipio 1342 --documento 1 --entidade " + entidades + " --mes " +
                        meses + " --pasta " + saida_);
  }
  std::string pasta_, ini_, saida_;
};

TEST_F(HistoricoDemoTest, GeracoesEnvioMudancaECancelamento) {
  // Three months of the city hall (organ 02) and of the chamber (organ 01).
  SaidaPrograma s = Gera("1,2", "01-03");
  ASSERT_EQ(s.codigo, 0) << s.texto;
  auto linhas = LinhasDoHistorico(saida_);
  ASSERT_EQ(linhas.size(), 6u);
  for (const auto& l : linhas) {
    EXPECT_TRUE(Tem(l, "{\"evento\":\"geracao\",\"quando\":\"")) << l;
    EXPECT_TRUE(Tem(l, "\"municipio\":\"01342\"")) << l;
    EXPECT_TRUE(Tem(l, "\"codigo_saida\":0,")) << l;
    EXPECT_TRUE(Tem(l, "\"compactado\":true")) << l;
    EXPECT_TRUE(Tem(l, "\"conferido_limpo\":true")) << l;
  }
  EXPECT_TRUE(Tem(linhas[2], "\"entidade\":1,\"documento\":1,\"mes\":\"03\""));
  EXPECT_TRUE(Tem(linhas[2], "\"arquivo\":\"AM_01342_02_03_2012.ZIP\""));
  EXPECT_TRUE(Tem(linhas[5], "\"arquivo\":\"AM_01342_01_03_2012.ZIP\""));
  // The archive's fingerprint is the file's, and its copy is kept.
  const std::string marco = saida_ + "AM_01342_02_03_2012.ZIP";
  const std::string sha = Sha256DoArquivo(marco);
  EXPECT_TRUE(Tem(linhas[2], "\"sha256\":\"" + sha + "\"")) << linhas[2];
  const std::string copia = "historico/AM_01342_02_03_2012." + sha.substr(0, 16) + ".ZIP";
  EXPECT_TRUE(Tem(linhas[2], "\"copia\":\"" + copia + "\""));
  EXPECT_EQ(LeArquivo(saida_ + copia), LeArquivo(marco));
  EXPECT_TRUE(Tem(linhas[2], "{\"nome\":\"EMP.CSV\",\"linhas\":"));

  // March of the city hall sent, with its receipt.
  s = RodaPrograma("ok --marcar-enviado " + marco + " --recibo R-2012-0331");
  ASSERT_EQ(s.codigo, 0) << s.texto;
  linhas = LinhasDoHistorico(saida_);
  ASSERT_EQ(linhas.size(), 7u);
  EXPECT_TRUE(Tem(linhas[6], "{\"evento\":\"enviado\"")) << linhas[6];
  EXPECT_TRUE(Tem(linhas[6], "\"recibo\":\"R-2012-0331\""));
  EXPECT_TRUE(Tem(linhas[6], "\"sha256\":\"" + sha + "\""));

  s = RodaPrograma("ok --historico " + saida_);
  ASSERT_EQ(s.codigo, 0) << s.texto;
  EXPECT_TRUE(Tem(s.texto, "AM_01342_02_03_2012.ZIP  entidade 1, mês 03\n")) << s.texto;
  EXPECT_TRUE(Tem(s.texto, "recibo R-2012-0331")) << s.texto;
  EXPECT_TRUE(Tem(s.texto, "Alterado depois do envio: não")) << s.texto;

  // A late liquidation, an amount corrected, a commitment annulled in part: March again.
  {
    Conexao c;
    c.Abre(ParametrosLocais(pasta_ + "ARQ2012/TAVO2012.FDB"));
    c.ExecutaScript(
        "INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VALOR) VALUES (90004, 1, NULL, '2012-03-26', 4800);\n"
        "UPDATE DESPES SET VADEM = 12500 WHERE PKEMP = 90003;\n"
        "INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM, PRODU, PKEMPA)\n"
        "  VALUES (90032, 308, '2012-03-29', 'AN', 9001, -100, 'ANULAÇÃO PARCIAL - PAPEL DEVOLVIDO', 90001);\n");
  }
  fs::copy_file(saida_ + copia, pasta_ + "enviado.zip");
  s = Gera("1", "03");
  ASSERT_EQ(s.codigo, 0) << s.texto;
  s = RodaPrograma("ok --historico " + saida_);
  EXPECT_TRUE(Tem(s.texto, "AM_01342_02_03_2012.ZIP  entidade 1, mês 03\n  Última geração:  ")) << s.texto;
  EXPECT_TRUE(Tem(s.texto, "(2 gerações)")) << s.texto;
  EXPECT_TRUE(Tem(s.texto, "Alterado depois do envio: sim (o enviado está em " + copia + ")")) << s.texto;
  // The one sent is still there, beside the new one.
  EXPECT_EQ(LeArquivo(saida_ + copia), LeArquivo(pasta_ + "enviado.zip"));

  // What changed since the one sent: exactly the three changes, with their fields and totals.
  const ResultadoComparacao r = ComparaArquivos(saida_ + copia, marco);
  ASSERT_TRUE(r.erro.empty()) << r.erro;
  const std::string texto = TextoComparacao(r);
  EXPECT_EQ(r.TotalDiferencas(), 6) << texto;
  for (const char* trecho : {
           "EMP.CSV: 0 incluídos, 0 excluídos, 2 alterados",
           "  [alterado] empenho 10: 303;12032012 (linha 6)\n      campo 14: \"1200000\" -> \"1250000\"\n",
           "  [alterado] fonte do empenho 10: 303;12032012 / 11: 102 (linha 7)\n      campo 5: \"1200000\" -> \"1250000\"\n",
           "Total 10 campo 14 (empenho): antes 106.050,75, depois 106.550,75, diferença +500,00",
           "ANL.CSV: 2 incluídos, 0 excluídos, 0 alterados",
           "  [incluído] anulação de empenho 10: 301;02032012;308 (linha 1)",
           "Total 10 campo 10 (anulação de empenho): antes 2.650,75, depois 2.750,75, diferença +100,00",
           "LQD.CSV: 2 incluídos, 0 excluídos, 0 alterados",
           "  [incluído] liquidação 10: 304;20032012;26032012;1 (linha 7)",
           "Total 10 campo 10 (liquidação): antes 94.900,00, depois 99.700,00, diferença +4.800,00",
       })
    EXPECT_TRUE(Tem(texto, trecho)) << trecho << "\n" << texto;
  for (const auto& a : r.arquivos)
    if (a.nome != "EMP.CSV" && a.nome != "ANL.CSV" && a.nome != "LQD.CSV") EXPECT_EQ(a.situacao, SituacaoArquivo::Igual) << a.nome;

  // A run cancelled in the middle leaves its record too, and no archive.
  {
    Configuracao::DefineArquivo(ini_);
    TDM dm;
    dm.Conecta();
    Gravador ui;
    GeraTxt g(dm, ui);
    g.ComboBox_mun = "1342 - AÇUCENA";
    g.edEmpresa = "2";
    g.rzradio_doc = 1;
    g.RzRadioGroup_lrf = 0;
    g.combobox_mes = "02 - Fevereiro";
    g.edpasta = saida_;
    ui.aoProcessar = [&] {
      if (ui.Linha("EMP.CSV") && !g.Cancelado()) g.BtnFecharClick();
    };
    ASSERT_EQ(g.BtnOkClick(), ResultadoExecucao::Cancelada);
  }
  linhas = LinhasDoHistorico(saida_);
  ASSERT_EQ(linhas.size(), 9u);
  EXPECT_TRUE(Tem(linhas[8], "\"entidade\":2,\"documento\":1,\"mes\":\"02\"")) << linhas[8];
  EXPECT_TRUE(Tem(linhas[8], "\"situacao\":\"cancelada\",\"codigo_saida\":3,")) << linhas[8];
  EXPECT_TRUE(Tem(linhas[8], "\"compactado\":false")) << linhas[8];
  EXPECT_TRUE(Tem(linhas[8], "\"conferido_limpo\":false")) << linhas[8];
  s = RodaPrograma("ok --historico " + saida_);
  // February's archive of the chamber, generated before, is still the last one.
  EXPECT_TRUE(Tem(s.texto, "AM_01342_01_02_2012.ZIP  entidade 2, mês 02\n  Última geração:  ")) << s.texto;
  EXPECT_TRUE(Tem(s.texto, ", cancelada (2 gerações)\n  Último arquivo:  ")) << s.texto;
}

// ---------------------------------------------------------------- appends that race and die

class HistoricoConcorrenciaTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta_ = PastaTemporaria("gerador-hist-conc");
    const std::string fontes = PastaTemporaria("gerador-hist-fontes");
    GravaArquivo(fontes + "IDE.CSV", "01338;12345678000190;02;02;2012;03;13032012\r\n");
    GravaArquivo(fontes + "EMP.CSV", "10;1\r\n11;2\r\n");
    fs::rename(Zipar(fontes, "X.ZIP").arquivo, pasta_ + "AM_01338_02_03_2012.ZIP");
    fs::remove_all(fontes);
    arquivo_ = pasta_ + "AM_01338_02_03_2012.ZIP";
  }
  void TearDown() override { fs::remove_all(pasta_); }

  // Every line of the history is a whole record of the kind appended.
  void ConfereLinhas(const std::vector<std::string>& linhas, const char* comeco) {
    for (const auto& l : linhas) {
      EXPECT_EQ(l.rfind(comeco, 0), 0u) << "registro partido: " << l;
      EXPECT_EQ(l.back(), '}') << "registro partido: " << l;
    }
  }
  std::string pasta_, arquivo_;
};

TEST_F(HistoricoConcorrenciaTest, DoisProcessosAoMesmoTempo) {
  // Two colleagues marking archives of one folder at once: each waits for the folder's lock.
  constexpr int kPorProcesso = 25;
  std::vector<pid_t> filhos;
  for (int p = 0; p < 2; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      int falhas = 0;
      for (int i = 0; i < kPorProcesso; ++i)
        falhas += !MarcaEnviado(arquivo_, "p" + std::to_string(p) + "-" + std::to_string(i)).empty();
      _exit(falhas == 0 ? 0 : 1);
    }
    filhos.push_back(pid);
  }
  for (pid_t pid : filhos) {
    int st = 0;
    waitpid(pid, &st, 0);
    EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  }
  auto linhas = LinhasDoHistorico(pasta_);
  ASSERT_EQ(linhas.size(), 2u * kPorProcesso);
  ConfereLinhas(linhas, "{\"evento\":\"enviado\"");
  std::set<std::string> recibos;
  for (const auto& l : linhas) recibos.insert(l.substr(l.find("\"recibo\":")));
  EXPECT_EQ(recibos.size(), 2u * kPorProcesso);

  // And long records appended by two processes with no lock at all: O_APPEND and one write
  // each keep them whole.
  fs::remove(CaminhoHistorico(pasta_));
  const std::string recheio(6000, 'x');
  filhos.clear();
  for (int p = 0; p < 2; ++p) {
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      for (int i = 0; i < 300; ++i)
        AcrescentaHistorico(pasta_, "{\"p\":" + std::to_string(p) + ",\"i\":" + std::to_string(i) + ",\"x\":\"" + recheio + "\"}");
      _exit(0);
    }
    filhos.push_back(pid);
  }
  for (pid_t pid : filhos) waitpid(pid, nullptr, 0);
  // Without the lock a writer may see another's line still arriving and start its own on a
  // new line: an empty line, which readers skip.
  linhas = LinhasDoHistorico(pasta_);
  std::erase(linhas, std::string());
  ASSERT_EQ(linhas.size(), 600u);
  ConfereLinhas(linhas, "{\"p\":");
  for (const auto& l : linhas) EXPECT_EQ(l.size(), l.find("\"x\"") + 5 + recheio.size() + 2);
}

TEST_F(HistoricoConcorrenciaTest, ProcessoMortoEmMomentosAleatorios) {
  // A process marks archives one after another and is killed at random moments; what it
  // was told recorded is in the history, and every line is whole.
  std::mt19937 aleatorio(20120331);
  std::set<std::string> confirmados;
  for (int rodada = 0; rodada < 12; ++rodada) {
    int tubo[2];
    ASSERT_EQ(pipe(tubo), 0);
    const pid_t pid = fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      close(tubo[0]);
      for (int i = 0;; ++i) {
        const std::string recibo = std::to_string(rodada) + "-" + std::to_string(i);
        const std::string aviso = recibo + ";";
        if (MarcaEnviado(arquivo_, recibo).empty() && write(tubo[1], aviso.data(), aviso.size()) < 0) _exit(1);
      }
    }
    close(tubo[1]);
    std::this_thread::sleep_for(std::chrono::microseconds(std::uniform_int_distribution<int>(2000, 40000)(aleatorio)));
    kill(pid, SIGKILL);
    waitpid(pid, nullptr, 0);
    std::string lido;
    char b[4096];
    ssize_t n;
    while ((n = read(tubo[0], b, sizeof b)) > 0) lido.append(b, static_cast<size_t>(n));
    close(tubo[0]);
    for (size_t i = 0, f; (f = lido.find(';', i)) != std::string::npos; i = f + 1) confirmados.insert(lido.substr(i, f - i));
  }
  EXPECT_FALSE(confirmados.empty());
  const auto linhas = LinhasDoHistorico(pasta_);
  ConfereLinhas(linhas, "{\"evento\":\"enviado\"");
  std::set<std::string> gravados;
  for (const auto& l : linhas) {
    const size_t i = l.find("\"recibo\":\"") + 10;
    gravados.insert(l.substr(i, l.find('"', i) - i));
  }
  for (const auto& r : confirmados) EXPECT_TRUE(gravados.count(r)) << "registro perdido: " << r;
  EXPECT_EQ(gravados.size(), linhas.size());  // no record written twice
  // The folder's lock of the killed process does not hold the folder, and a copy it left half
  // made goes with the next one.
  GravaArquivo(pasta_ + "historico/.AM_01338_02_03_2012.0000000000000000.ZIP.parcial.99999", "meio");
  fs::remove(pasta_ + "historico/AM_01338_02_03_2012." + Sha256DoArquivo(arquivo_).substr(0, 16) + ".ZIP");
  EXPECT_EQ(MarcaEnviado(arquivo_, "depois", 1), "");
  for (const auto& e : fs::directory_iterator(pasta_ + "historico"))
    EXPECT_EQ(e.path().filename().string().find(".parcial"), std::string::npos) << e.path();
  EXPECT_EQ(LeArquivo(pasta_ + "historico/AM_01338_02_03_2012." + Sha256DoArquivo(arquivo_).substr(0, 16) + ".ZIP"),
            LeArquivo(arquivo_));
}

TEST_F(HistoricoConcorrenciaTest, UltimaLinhaPartidaEIgnorada) {
  // A last line cut short (a crash of another writer): the next record starts a line of its
  // own, and the reader counts the broken one apart.
  ASSERT_EQ(MarcaEnviado(arquivo_, "1"), "");
  {
    std::ofstream f(CaminhoHistorico(pasta_), std::ios::binary | std::ios::app);
    f << "{\"evento\":\"enviado\",\"quando\":\"2012-";
  }
  ASSERT_EQ(MarcaEnviado(arquivo_, "2"), "");
  const auto linhas = LinhasDoHistorico(pasta_);
  ASSERT_EQ(linhas.size(), 3u);
  EXPECT_TRUE(Tem(linhas[2], "\"recibo\":\"2\"")) << linhas[2];
  const SaidaPrograma s = RodaPrograma("ok --historico " + pasta_);
  EXPECT_EQ(s.codigo, 0) << s.texto;
  EXPECT_TRUE(Tem(s.texto, "(3 registros, 1 ilegíveis, ignorados)")) << s.texto;
  EXPECT_TRUE(Tem(s.texto, ", recibo 2, SHA-256 ")) << s.texto;
  EXPECT_EQ(RodaPrograma("ok --historico " + pasta_ + "nada").codigo, 1);
  EXPECT_EQ(RodaPrograma("ok --marcar-enviado " + pasta_ + "nada.zip").codigo, 1);
  EXPECT_EQ(RodaPrograma("ok --marcar-enviado " + arquivo_ + " --recibo").codigo, 1);
}

}  // namespace
}  // namespace gerador::teste
