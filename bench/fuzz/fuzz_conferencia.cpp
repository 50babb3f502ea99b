// The check of an archive (--conferir): any bytes, written as a ZIP file, are checked or
// refused with a reason; no archive crashes it, hangs it or makes it allocate by what it
// declares (libFuzzer's -rss_limit_mb and -malloc_limit_mb hold it to its bound).
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "generation/conferencia.h"

using namespace gerador;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  // A folder of its own per process, with the archive under a monthly name, so that the
  // earlier months' lookup runs too (over an empty folder).
  static const std::string pasta = [] {
    char modelo[] = "/tmp/fuzz-conferencia-XXXXXX";
    const char* p = mkdtemp(modelo);
    if (p == nullptr) std::abort();
    return std::string(p) + "/";
  }();
  const std::string arquivo = pasta + "AM_01338_02_03_2012.ZIP";
  std::FILE* f = std::fopen(arquivo.c_str(), "wb");
  if (f == nullptr) std::abort();
  if (std::fwrite(dados, 1, tamanho, f) != tamanho) std::abort();
  std::fclose(f);
  Conferencia c;
  const ResultadoConferencia r = c.Confere(arquivo);
  // Every finding names its file, and the count covers the examples kept.
  if (r.TotalAchados() < static_cast<long long>(r.achados.size())) std::abort();
  for (const auto& a : r.achados)
    if (a.arquivo.empty() || TextoAchado(a).empty()) std::abort();
  return 0;
}
