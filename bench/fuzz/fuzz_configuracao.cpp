// The settings file tavo.ini: any bytes give values and folder paths, never a failure.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>

#include "data/configuracao.h"

using namespace gerador;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* dados, size_t tamanho) {
  // The name carries the process id, so that parallel fuzzing processes never share a file; being
  // static, it is built once and the file is rewritten for each input.
  static const std::string arquivo = "/tmp/gerador-fuzz-tavo-" + std::to_string(getpid()) + ".ini";
  std::FILE* f = std::fopen(arquivo.c_str(), "wb");
  // An input whose file cannot be opened is skipped rather than failed.
  if (!f) return 0;
  std::fwrite(dados, 1, tamanho, f);
  std::fclose(f);
  // Points the readers at the file just written, before any of them reads it.
  Configuracao::DefineArquivo(arquivo);
  for (const char* chave : {"Ano", "Servidor", "SO_Servidor", "Caminho_Base_Dados", "Diretorio_Servidor",
                            "Diretorio_Servidor_TABDEF", "DLL"})
    Configuracao::Le(chave);
  for (const char* codigo : {"B", "d", "TD", "X"}) Diretorio(codigo);
  CaminhoBanco();
  BibliotecaCliente();
  return 0;
}
