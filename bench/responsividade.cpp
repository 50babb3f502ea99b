// Responsiveness of a monthly run on the large synthetic municipality, as the generation
// window sees it: the longest time the window goes without processing its events, and the
// time from a click on Cancelar to the end of the run.
//
//   responsividade FOLDER [CANCELS]   FOLDER built by constroi_municipio (tavo.ini inside)
//
// The runner processes events exactly as often as the window does (at the first call of
// the engine once 100 ms have passed since the last processing). One run goes to its end
// and measures the longest interval between two processings (what the status bar's clock
// sees) and where in the run it happened. Then CANCELS runs (8 by default) are each
// cancelled by a click arriving from another thread at an even fraction of the full run's
// length (1/9, 2/9, ...); the click is seen by the next processing, which presses Cancelar,
// and the latency is measured from the click to the return of the run.
#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "data/configuracao.h"
#include "data/dm.h"
#include "generation/gera_txt.h"

namespace gerador::bench {
namespace {

namespace fs = std::filesystem;
using Relogio = std::chrono::steady_clock;

double Ms(Relogio::time_point a, Relogio::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// The window's event processing, measured.
class Janela : public InterfaceExecucao {
 public:
  GeraTxt* motor = nullptr;
  std::atomic<bool> clique{false};
  bool cancelou = false;
  Relogio::time_point ultimo;   // last processing
  double maiorIntervalo = 0;    // ms
  std::string ondeMaior;        // file open when it ended
  std::string arquivoAtual = "(início)";
  std::string arquivoNoClique;  // what was under way when Cancelar was pressed
  int processamentos = 0;

  void Inicia() {
    ultimo = Relogio::now();
    maiorIntervalo = 0;
    ondeMaior.clear();
    arquivoAtual = "(início)";
    processamentos = 0;
    cancelou = false;
  }
  // The gap from the last processing to the end of the run counts as well.
  void Termina() { Marca(Relogio::now()); }

  int ArquivoAberto(const std::string& arquivo, const std::string&) override {
    arquivoAtual = arquivo;
    return 0;
  }
  void ArquivoFechado(int, const StatusArquivo&) override {}
  void ListaLimpa() override {}
  void ProgressoArquivo(int, int, int) override {}
  void ProgressoGeral(int, int) override {}
  // A message box processes events while it is shown.
  Resposta Mensagem(const std::string&, const std::string&, Icone, Botoes) override {
    arquivoAtual = "(mensagem final)";
    Marca(Relogio::now());
    arquivoAtual = "(log de erros)";
    return Resposta::Ok;
  }
  void ProcessaEventos() override {
    const auto agora = Relogio::now();
    if (Ms(ultimo, agora) < 100) return;
    Marca(agora);
    ++processamentos;
    if (clique && !cancelou) {
      cancelou = true;
      arquivoNoClique = arquivoAtual;
      motor->BtnFecharClick();
    }
  }
  void Titulo(const std::string&) override { arquivoAtual = "(compactação)"; }
  void CursorOcupado(bool) override {}

 private:
  void Marca(Relogio::time_point agora) {
    const double d = Ms(ultimo, agora);
    if (d > maiorIntervalo) {
      maiorIntervalo = d;
      ondeMaior = arquivoAtual;
    }
    ultimo = agora;
  }
};

void Prepara(GeraTxt& g, const std::string& saida) {
  g.ComboBox_mun = "1338 - ABADIA DOS DOURADOS";
  g.edEmpresa = "1";
  g.rzradio_doc = 1;
  g.RzRadioGroup_lrf = 0;
  g.combobox_mes = "03 - Março";
  g.combobox_mes_index = 2;
  g.edpasta = saida;
}

void LimpaPasta(const std::string& saida) {
  std::error_code ec;
  fs::remove_all(saida, ec);
  fs::create_directories(saida);
}

int Executa(const std::string& pastaMunicipio, int cancelamentos) {
  std::string pasta = pastaMunicipio;
  if (pasta.back() != '/') pasta += '/';
  Configuracao::DefineArquivo(pasta + "tavo.ini");
  const std::string saida = pasta + "saida_responsividade/";
  TDM dm;
  dm.Conecta();

  // Warm-up, then the full run.
  double total = 0;
  Janela cheia;
  for (int vez = 0; vez < 2; ++vez) {
    LimpaPasta(saida);
    GeraTxt g(dm, cheia);
    cheia.motor = &g;
    Prepara(g, saida);
    cheia.Inicia();
    const auto t0 = Relogio::now();
    const ResultadoExecucao r = g.BtnOkClick();
    cheia.Termina();
    total = Ms(t0, Relogio::now());
    if (r != ResultadoExecucao::Concluida) {
      std::fprintf(stderr, "a execução não terminou: %s\n", g.ErroExecucao().c_str());
      return 2;
    }
  }
  std::printf("execução completa: %.0f ms, %d processamentos de eventos\n", total, cheia.processamentos);
  std::printf("maior intervalo sem processar eventos: %.0f ms (durante %s)\n", cheia.maiorIntervalo,
              cheia.ondeMaior.c_str());

  std::vector<double> latencias;
  double maiorIntervaloCancelando = 0;
  std::printf("\n%-10s %-16s %10s %12s\n", "clique em", "durante", "latência", "resultado");
  for (int k = 1; k <= cancelamentos; ++k) {
    LimpaPasta(saida);
    Janela j;
    GeraTxt g(dm, j);
    j.motor = &g;
    Prepara(g, saida);
    const double quando = total * k / (cancelamentos + 1);
    Relogio::time_point clique;
    std::string durante;
    j.Inicia();
    const auto t0 = Relogio::now();
    std::thread usuario([&] {
      std::this_thread::sleep_until(t0 + std::chrono::microseconds(static_cast<long long>(quando * 1000)));
      clique = Relogio::now();
      j.clique = true;
    });
    const ResultadoExecucao r = g.BtnOkClick();
    const auto fim = Relogio::now();
    j.Termina();
    usuario.join();
    durante = j.arquivoNoClique;
    const bool cancelada = r == ResultadoExecucao::Cancelada;
    maiorIntervaloCancelando = std::max(maiorIntervaloCancelando, j.maiorIntervalo);
    if (clique > fim) {
      // This run ended before the click came.
      std::printf("%7.0f ms %-16s %10s %12s\n", quando, "(depois do fim)", "-", "concluída");
      continue;
    }
    const double latencia = Ms(clique, fim);
    latencias.push_back(latencia);
    std::printf("%7.0f ms %-16s %7.0f ms %12s\n", quando, durante.c_str(), latencia,
                cancelada ? "cancelada" : (r == ResultadoExecucao::Concluida ? "concluída" : "erro"));
  }
  if (!latencias.empty()) {
    std::sort(latencias.begin(), latencias.end());
    std::printf("\nlatência do cancelamento: mediana %.0f ms, maior %.0f ms\n", latencias[latencias.size() / 2],
                latencias.back());
    std::printf("maior intervalo sem processar eventos nas execuções canceladas: %.0f ms\n",
                maiorIntervaloCancelando);
  }
  std::error_code ec;
  fs::remove_all(saida, ec);
  return 0;
}

}  // namespace
}  // namespace gerador::bench

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "uso: %s PASTA [CANCELAMENTOS]\n", argv[0]);
    return 1;
  }
  int rc;
  try {
    rc = gerador::bench::Executa(argv[1], argc > 2 ? std::stoi(argv[2]) : 8);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    rc = 2;
  }
  gerador::EncerraBiblioteca();
  return rc;
}
