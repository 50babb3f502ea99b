// Builds the large synthetic municipality: constroi_municipio FOLDER [COMMITMENTS] [--indices]
// Writes FOLDER/tavo.ini and FOLDER/ARQ2012/TAVO2012.FDB (60,000 commitments by default),
// ready for a monthly run of entity 1, month 03. The tables have their primary keys and the
// indexes of their foreign keys only; --indices keeps the indexes the schema adds for the
// demo and the tests instead.
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "bench/municipio_sintetico.h"

int main(int argc, char** argv) {
  using namespace gerador;
  if (argc < 2) {
    std::fprintf(stderr, "uso: %s PASTA [EMPENHOS] [--indices]\n", argv[0]);
    return 1;
  }
  std::string pasta = argv[1];
  if (pasta.back() != '/') pasta += '/';
  int empenhos = 60000;
  bool indices = false;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--indices")
      indices = true;
    else
      empenhos = std::stoi(a);
  }
  try {
    std::filesystem::create_directories(pasta + "ARQ2012");
    const std::string banco = pasta + "ARQ2012/TAVO2012.FDB";
    std::filesystem::remove(banco);
    EscreveTavoIni(pasta + "tavo.ini", "2012", pasta);
    const auto t0 = std::chrono::steady_clock::now();
    bench::ConstroiMunicipio(banco, empenhos, indices);
    const double s = std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
    std::printf("%s: %d empenhos em %.1f s\n", banco.c_str(), empenhos, s);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    EncerraBiblioteca();
    return 2;
  }
  EncerraBiblioteca();
  return 0;
}
