// Responsiveness of a monthly run on the large synthetic municipality, as the generation
// window sees it: the longest time the window goes without processing its events, and the
// time from a click on Cancelar to the end of the run.
//
//   responsividade FOLDER [CANCELS]   FOLDER built by constroi_municipio (tavo.ini inside)
//
// The runner processes events exactly as often as the window does (at the first call of
// the engine once 100 ms have passed since the last processing). One run goes to its end
// and measures the longest interval between two processings (what the status bar's clock
// sees) and where in the run it happened, and the length of each phase (each file, from its
// opening to the next one's, and the packing). Then, for every phase of 100 ms or more, runs
// are cancelled by a click arriving from another thread at a quarter, half and three
// quarters of that phase (CANCELS, 3 by default, points per phase); the click is seen by the
// next processing, which presses Cancelar, and the latency is measured from the click to
// the return of the run.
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
  std::atomic<int> fase{0};  // phases begun: one per file opened, one for the packing
  struct Fase {
    std::string nome;
    Relogio::time_point inicio;
  };
  std::vector<Fase> fases;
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
    Comeca(arquivo);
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
  void Titulo(const std::string&) override {
    arquivoAtual = "(compactação)";
    Comeca(arquivoAtual);
  }
  void CursorOcupado(bool) override {}

 private:
  void Comeca(const std::string& nome) {
    fases.push_back({nome, Relogio::now()});
    ++fase;
  }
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
    cheia.fases.clear();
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

  // The phases of the full run and their lengths.
  struct Alvo {
    int fase;          // 1-based, as counted by Janela::fase
    double atraso;     // ms after the phase began
    std::string nome;
  };
  std::vector<Alvo> alvos;
  std::printf("\nfases de 100 ms ou mais:\n");
  const auto fimCheia = cheia.ultimo;
  for (size_t i = 0; i < cheia.fases.size(); ++i) {
    const auto fim = i + 1 < cheia.fases.size() ? cheia.fases[i + 1].inicio : fimCheia;
    const double d = Ms(cheia.fases[i].inicio, fim);
    if (d < 100) continue;
    std::printf("  %-16s %7.0f ms\n", cheia.fases[i].nome.c_str(), d);
    for (int k = 1; k <= cancelamentos; ++k)
      alvos.push_back({static_cast<int>(i) + 1, d * k / (cancelamentos + 1), cheia.fases[i].nome});
  }

  std::vector<double> latencias;
  double maiorIntervaloCancelando = 0;
  std::printf("\n%-16s %10s %10s %12s\n", "clique durante", "após", "latência", "resultado");
  for (const Alvo& a : alvos) {
    LimpaPasta(saida);
    Janela j;
    GeraTxt g(dm, j);
    j.motor = &g;
    Prepara(g, saida);
    Relogio::time_point clique{};
    std::atomic<bool> acabou{false};
    j.Inicia();
    std::thread usuario([&] {
      while (j.fase < a.fase && !acabou) std::this_thread::sleep_for(std::chrono::microseconds(200));
      if (acabou) return;
      std::this_thread::sleep_for(std::chrono::microseconds(static_cast<long long>(a.atraso * 1000)));
      clique = Relogio::now();
      j.clique = true;
    });
    const ResultadoExecucao r = g.BtnOkClick();
    const auto fim = Relogio::now();
    acabou = true;
    j.Termina();
    usuario.join();
    maiorIntervaloCancelando = std::max(maiorIntervaloCancelando, j.maiorIntervalo);
    if (!j.clique || clique > fim) {
      // This run ended before the click came.
      std::printf("%-16s %7.0f ms %10s %12s %s\n", a.nome.c_str(), a.atraso, "-",
                  r == ResultadoExecucao::Concluida ? "concluída" : "erro", g.ErroExecucao().c_str());
      continue;
    }
    const double latencia = Ms(clique, fim);
    latencias.push_back(latencia);
    std::printf("%-16s %7.0f ms %7.0f ms %12s\n", a.nome.c_str(), a.atraso, latencia,
                r == ResultadoExecucao::Cancelada ? "cancelada"
                                                  : (r == ResultadoExecucao::Concluida ? "concluída" : "erro"));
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
    rc = gerador::bench::Executa(argv[1], argc > 2 ? std::stoi(argv[2]) : 3);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    rc = 2;
  }
  gerador::EncerraBiblioteca();
  return rc;
}
