// `gerador-csv ok --historico PASTA` and `gerador-csv ok --marcar-enviado ARQUIVO.ZIP
// [--recibo N]`: the folder's history read and summed up, and the sent mark.
#include "app/historico_cli.h"


#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>

#include "app/historico_resumo.h"
#include "generation/historico.h"

namespace gerador {

namespace {

const char* const kAjudaHistorico =
    "Uso: gerador-csv ok --historico PASTA\n"
    "     gerador-csv ok --marcar-enviado ARQUIVO.ZIP [--recibo NÚMERO]\n"
    "\n"
    "Cada geração que termina (concluída, com inconsistências, não compactada, cancelada\n"
    "ou com erro) deixa um registro no histórico da pasta de saída\n"
    "(historico/historico.jsonl), e cada arquivo ZIP gravado deixa uma cópia em\n"
    "historico/, que nenhuma geração seguinte apaga.\n"
    "\n"
    "  --historico PASTA   mostra, por entidade e mês, o último arquivo gerado, se a\n"
    "                      conferência dele foi limpa, se foi enviado ao Tribunal e se\n"
    "                      mudou depois do envio\n"
    "  --marcar-enviado ARQUIVO.ZIP  registra no histórico que o arquivo foi enviado ao\n"
    "                      Tribunal, com o número do recibo (--recibo)\n"
    "\n"
    "Código de saída: 0 feito, 1 recusado (arquivo ou pasta inexistente, histórico\n"
    "ilegível, pasta em uso por outra geração além do tempo de espera).\n";

// is_directory reports through `ec`, so a path it cannot inspect is refused as missing, with
// status 1, just as an absent one is. A folder without a readable history is refused through the
// summary's `erro`; otherwise the whole summary text goes to stdout.
int Historico(const std::string& pasta) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (!fs::is_directory(pasta, ec)) {
    std::fprintf(stderr, "[Atenção] Pasta inexistente: %s\n", pasta.c_str());
    return 1;
  }
  const ResumoHistorico r = LeResumoHistorico(pasta);
  if (!r.erro.empty()) {
    std::fprintf(stderr, "[Atenção] %s\n", r.erro.c_str());
    return 1;
  }
  std::fputs(TextoResumoHistorico(r).c_str(), stdout);
  return 0;
}

}  // namespace

// Starts at argv[2] because argv[1] is "ok". Either flag in any position routes the whole command
// here, so other options given beside it are refused by ExecutaHistorico instead of starting a
// generation.
bool QuerHistorico(int argc, char** argv) {
  for (int i = 2; i < argc; ++i)
    if (!std::strcmp(argv[i], "--historico") || !std::strcmp(argv[i], "--marcar-enviado")) return true;
  return false;
}

int ExecutaHistorico(int argc, char** argv) {
  for (int i = 2; i < argc; ++i)
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(kAjudaHistorico, stdout);
      return 0;
    }
  std::string pasta, arquivo, recibo;
  bool temRecibo = false;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a != "--historico" && a != "--marcar-enviado" && a != "--recibo") {
      // The message names --marcar-enviado while no --historico value has been read yet, and
      // --historico after one has.
      std::fprintf(stderr, "[Atenção] Opção não reconhecida com %s: %s\n", pasta.empty() ? "--marcar-enviado" : "--historico",
                   a.c_str());
      return 1;
    }
    // A following word that begins with "--" counts as a missing value: "--recibo --historico X"
    // is refused, so no value can start with two dashes.
    if (i + 1 >= argc || !std::strncmp(argv[i + 1], "--", 2)) {
      std::fprintf(stderr, "[Atenção] Falta o valor de %s\n", a.c_str());
      return 1;
    }
    // A repeated option keeps its last value: "--historico A --historico B" reads B.
    const std::string v = argv[++i];
    if (a == "--historico") pasta = v;
    else if (a == "--marcar-enviado") arquivo = v;
    else recibo = v, temRecibo = true;
  }
  // --historico stands alone; --recibo only goes with --marcar-enviado. A bare --recibo leaves
  // `arquivo` empty and is refused below.
  if (!pasta.empty() && (!arquivo.empty() || temRecibo)) {
    std::fprintf(stderr, "[Atenção] Use --historico sozinho, ou --marcar-enviado com --recibo.\n");
    return 1;
  }
  if (!pasta.empty()) return Historico(pasta);
  if (arquivo.empty()) {
    std::fprintf(stderr, "[Atenção] Informe o arquivo enviado: --marcar-enviado ARQUIVO.ZIP\n");
    return 1;
  }
  // A non-empty result is the reason the mark was refused, printed as given with status 1.
  const std::string erro = MarcaEnviado(arquivo, recibo);
  if (!erro.empty()) {
    std::fprintf(stderr, "[Atenção] %s\n", erro.c_str());
    return 1;
  }
  std::printf("Arquivo %s marcado como enviado ao Tribunal%s.\n", arquivo.c_str(),
              recibo.empty() ? "" : (", recibo " + recibo).c_str());
  return 0;
}

}  // namespace gerador
