// What a flush per line would cost the CSV writer: OPS.CSV's 273,000 lines at 60,000
// commitments written with a flush after each line (a system call per line) and buffered with
// one flush at the close. GeraTxt writes between the two: once per row of a file's main query
// (when the runner is asked for pending events) and at the close. Best of three each.
//
//   escrita_por_linha [FILE]     (default: a file in the temporary folder, removed after)
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

int main(int argc, char** argv) {
  const std::string caminho =
      argc > 1 ? argv[1] : (std::filesystem::temp_directory_path() / "escrita_por_linha.csv").string();
  std::string linha(110, 'x');
  linha += "\r\n";
  for (bool porLinha : {true, false}) {
    double melhor = 1e300;
    for (int vez = 0; vez < 3; ++vez) {
      const auto t0 = std::chrono::steady_clock::now();
      std::FILE* f = std::fopen(caminho.c_str(), "wb");
      if (!f) return 2;
      if (!porLinha) std::setvbuf(f, nullptr, _IOFBF, 1 << 16);
      for (int i = 0; i < 273000; ++i) {
        std::fwrite(linha.data(), 1, linha.size(), f);
        if (porLinha) std::fflush(f);
      }
      std::fclose(f);
      const double ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
      if (ms < melhor) melhor = ms;
    }
    std::printf("%s: %.1f ms\n", porLinha ? "flush per line" : "buffered, flushed at close", melhor);
  }
  std::filesystem::remove(caminho);
  return 0;
}
