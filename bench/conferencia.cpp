// The check of archives against the layout, timed: `conferencia ARQUIVO.ZIP|PASTA [VEZES]`
// checks each archive (a folder's in month order) VEZES times (3 by default) and prints the
// best time of each, the lines and bytes checked and the findings.
#include <sys/resource.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "generation/conferencia.h"
#include "generation/zipar.h"

int main(int argc, char** argv) {
  using namespace gerador;
  if (argc < 2) {
    std::fprintf(stderr, "uso: %s ARQUIVO.ZIP|PASTA [VEZES]\n", argv[0]);
    return 1;
  }
  const std::string alvo = argv[1];
  int vezes = 3;
  if (argc > 2) vezes = std::max(1, std::atoi(argv[2]));
  const std::vector<std::string> arquivos =
      std::filesystem::is_directory(alvo) ? ArquivosDaPasta(alvo) : std::vector<std::string>{alvo};
  for (const auto& a : arquivos) {
    double melhor = 1e30;
    ResultadoConferencia r;
    for (int i = 0; i < vezes; ++i) {
      Conferencia c;  // nothing kept from the run before
      const auto t0 = std::chrono::steady_clock::now();
      r = c.Confere(a);
      melhor = std::min(melhor, std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count());
    }
    long long linhas = 0, bytes = 0;
    for (const auto& x : r.arquivos) linhas += x.linhas;
    for (const auto& e : LeEntradasZip(a)) bytes += static_cast<long long>(e.tamanho);
    std::printf("%s: %lld linhas, %.1f MB descompactados, %lld inconsistências, %.1f ms (melhor de %d)\n",
                std::filesystem::path(a).filename().string().c_str(), linhas, bytes / 1e6, r.TotalAchados(), melhor, vezes);
    if (!r.erro.empty()) std::printf("  %s\n", r.erro.c_str());
    for (const auto& x : r.achados) std::printf("  %s\n", TextoAchado(x).c_str());
  }
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  std::printf("pico de memória (ru_maxrss): %.1f MB\n", u.ru_maxrss / 1024.0);
  return 0;
}
