// `gerador-csv ok --conferir ARQUIVO.ZIP|PASTA [--resumo ARQUIVO.json]`: checks archives
// without a database, a folder's archives in month order so that references across months
// are seen.
#include "app/conferir.h"
#include "app/linha_comando.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <atomic>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "app/sinais.h"
#include "generation/conferencia.h"

namespace gerador {

namespace {

// Printed by --help or -h. The exit statuses listed here (0, 5, 1, 3) must stay the same as the
// ones ExecutaConferencia returns.
const char* const kAjudaConferir =
    "Uso: gerador-csv ok --conferir ARQUIVO.ZIP|PASTA [--resumo ARQUIVO.json]\n"
    "\n"
    "Confere arquivos do SICOM já gerados, sem abrir a base de dados: cada linha de cada\n"
    "arquivo CSV contra o leiaute (tipo de registro, quantidade e forma dos campos, CR LF,\n"
    "Windows-1252), os arquivos que o tipo de documento deve conter ou deixar vazios, e as\n"
    "referências entre os arquivos (o empenho de uma liquidação ou anulação, a liquidação\n"
    "de uma ordem de pagamento ou de uma anulação de liquidação, o contrato de um termo\n"
    "aditivo), também nos arquivos dos meses anteriores do mesmo órgão e ano na mesma\n"
    "pasta. Uma pasta é conferida por inteiro, em ordem de mês.\n"
    "\n"
    "Uma falha de leiaute é uma falha do programa que gerou o arquivo: o arquivo não deve\n"
    "ser enviado. Uma referência a um registro que falta é uma falha dos dados da\n"
    "contabilidade: a dica de cada uma diz onde corrigi-la.\n"
    "\n"
    "Código de saída: 0 arquivos sem inconsistências, 5 com inconsistências, 1 entrada\n"
    "recusada (arquivo ou pasta inexistente, arquivo que não pôde ser lido), 3 conferência\n"
    "cancelada (Ctrl-C ou o sinal SIGTERM).\n";

// Returned when Ctrl-C or SIGTERM stops a check; the help text gives the same value.
const int kConferenciaCancelada = 3;

// The label shown in brackets in the printout and written as "tipo" in the JSON summary. The "" is
// reached only for a value outside the three cases.
const char* NomeTipo(TipoAchado t) {
  switch (t) {
    case TipoAchado::Leiaute: return "leiaute";
    case TipoAchado::Pacote: return "pacote";
    case TipoAchado::Referencia: return "referência";
  }
  return "";
}

// An unreadable archive (erro set) prints only its path and the error, with no file list or
// totals.
void Imprime(const ResultadoConferencia& r) {
  std::printf("\nArquivo: %s\n", r.caminho.c_str());
  if (!r.erro.empty()) {
    std::printf("  [Erro] %s\n", r.erro.c_str());
    return;
  }
  if (!r.anteriores.empty()) {
    std::printf("  Meses anteriores conferidos junto:");
    for (const auto& a : r.anteriores) std::printf(" %s", a.c_str());
    std::printf("\n");
  }
  for (const auto& o : r.outros) std::printf("  %-16s não conferido: não é um arquivo deste tipo de documento\n", o.c_str());
  long long linhas = 0;
  for (const auto& a : r.arquivos) {
    linhas += a.linhas;
    // The count text is a temporary std::string. Its c_str() stays valid until the end of the full
    // expression, so through printf. A count of 1 prints "1 inconsistência" and 3 prints "3
    // inconsistências".
    std::printf("  %-16s %9lld linhas  %s\n", a.nome.c_str(), a.linhas,
                a.achados == 0 ? "ok" : (std::to_string(a.achados) + (a.achados == 1 ? " inconsistência" : " inconsistências")).c_str());
  }
  for (const auto& a : r.achados) std::printf("    [%s] %s\n", NomeTipo(a.tipo), TextoAchado(a).c_str());
  // r.achados holds only the examples kept per file, while TotalAchados counts every finding. The
  // note appears only when some findings were not listed.
  const long long total = r.TotalAchados();
  if (total > static_cast<long long>(r.achados.size()))
    std::printf("    (mostrados até %d exemplos por arquivo)\n", kExemplosPorArquivo);
  std::printf("  %lld linhas conferidas; %s\n", linhas,
              total == 0 ? "nenhuma inconsistência"
                         : (std::to_string(total) + (total == 1 ? " inconsistência" : " inconsistências")).c_str());
}

// Writes one object per checked archive plus the exit status. Counts are passed as double, the
// number type of JSON values.
bool GravaResumo(const std::string& caminho, const std::vector<ResultadoConferencia>& rs, int codigo) {
  QJsonArray lista;
  for (const auto& r : rs) {
    QJsonObject o;
    o["arquivo"] = QString::fromStdString(r.caminho);
    o["tipo"] = r.tipo;
    // The "erro" key is present only for an unreadable archive.
    if (!r.erro.empty()) o["erro"] = QString::fromStdString(r.erro);
    QJsonArray arquivos;
    long long linhas = 0;
    for (const auto& a : r.arquivos) {
      QJsonObject x;
      x["nome"] = QString::fromStdString(a.nome);
      x["linhas"] = static_cast<double>(a.linhas);
      x["inconsistencias"] = static_cast<double>(a.achados);
      arquivos.append(x);
      linhas += a.linhas;
    }
    o["arquivos"] = arquivos;
    QJsonArray achados;
    for (const auto& a : r.achados) {
      QJsonObject x;
      x["tipo"] = QString::fromUtf8(NomeTipo(a.tipo));
      x["arquivo"] = QString::fromStdString(a.arquivo);
      x["linha"] = static_cast<double>(a.linha);
      x["campo"] = a.campo;
      x["descricao"] = QString::fromStdString(a.descricao);
      achados.append(x);
    }
    // Stored under "exemplos" because these are only the listed examples; "inconsistencias" below
    // holds the full total.
    o["exemplos"] = achados;
    QJsonArray outros;
    for (const auto& x : r.outros) outros.append(QString::fromStdString(x));
    o["outros"] = outros;
    o["linhas"] = static_cast<double>(linhas);
    o["inconsistencias"] = static_cast<double>(r.TotalAchados());
    // The same order as the printed summary: unreadable first, then clean, otherwise inconsistent.
    o["situacao"] = QString::fromUtf8(!r.erro.empty() ? "ilegível" : r.Limpo() ? "sem inconsistências" : "inconsistente");
    lista.append(o);
  }
  QJsonObject raiz;
  raiz["conferencias"] = lista;
  raiz["codigo_saida"] = codigo;
  return GravaJson(caminho, raiz);
}

}  // namespace

// The scan starts at argv[2] because argv[1] is "ok", which ExecutaPrograma requires before
// anything else.
bool QuerConferencia(int argc, char** argv) {
  for (int i = 2; i < argc; ++i)
    if (!std::strcmp(argv[i], "--conferir")) return true;
  return false;
}

int ExecutaConferencia(int argc, char** argv) {
  // Help first, wherever it stands ("--conferir --help" is no path).
  for (int i = 2; i < argc; ++i)
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      // Returns 0 even when the other arguments would be refused.
      std::fputs(kAjudaConferir, stdout);
      return 0;
    }
  std::string alvo, resumo;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--conferir" || a == "--resumo") {
      // A value that is itself one of the two options counts as missing. So "--conferir --resumo
      // x" is refused instead of taking "--resumo" as the path.
      if (i + 1 >= argc || !std::strcmp(argv[i + 1], "--conferir") || !std::strcmp(argv[i + 1], "--resumo")) {
        std::fprintf(stderr, "[Atenção] Falta o valor de %s\n", a.c_str());
        return 1;
      }
      (a == "--conferir" ? alvo : resumo) = argv[++i];
    } else {
      // Only --conferir and --resumo are accepted here; any other argument ends the run with 1.
      std::fprintf(stderr, "[Atenção] Opção não reconhecida com --conferir: %s\n", a.c_str());
      return 1;
    }
  }
  // Reached when --conferir was never given or was given an empty value.
  if (alvo.empty()) {
    std::fprintf(stderr, "[Atenção] Informe o arquivo ZIP ou a pasta a conferir: --conferir ARQUIVO.ZIP|PASTA\n");
    return 1;
  }
  // Checked before any archive is read, so a refused --resumo path costs no work. An empty result
  // means the path is accepted.
  const std::string recusaResumo = ConfereResumo(resumo);
  if (!recusaResumo.empty()) {
    std::fprintf(stderr, "[Atenção] %s\n", recusaResumo.c_str());
    return 1;
  }
  namespace fs = std::filesystem;
  // With the error_code, is_directory and is_regular_file do not throw. A path that cannot be
  // examined counts as neither and is reported as nonexistent.
  std::error_code ec;
  std::vector<std::string> arquivos;
  if (fs::is_directory(alvo, ec)) {
    // A folder without ZIP archives is refused with 1, just like a missing path.
    arquivos = ArquivosDaPasta(alvo);
    if (arquivos.empty()) {
      std::fprintf(stderr, "[Atenção] A pasta %s não tem arquivos ZIP a conferir.\n", alvo.c_str());
      return 1;
    }
  } else if (fs::is_regular_file(alvo, ec)) {
    arquivos.push_back(alvo);
  } else {
    std::fprintf(stderr, "[Atenção] Arquivo ou pasta inexistente: %s\n", alvo.c_str());
    return 1;
  }

  // Ctrl-C and SIGTERM stop the check between two blocks of an entry: nothing more is
  // printed nor written.
  std::atomic<bool> cancelado{false};
  // The flag is shared by the signal side and Conferencia's cancel callback, which is why it is
  // atomic.
  EscutaSinais escuta([&](int) { cancelado = true; });
  Conferencia conferencia;
  conferencia.Cancelamento([&] { return cancelado.load(); });
  std::vector<ResultadoConferencia> resultados;
  int codigo = 0;
  for (const auto& a : arquivos) {
    try {
      // Checked before each archive too, so a signal that arrives between two archives stops
      // before the next one starts.
      if (cancelado) throw ConferenciaCancelada();
      resultados.push_back(conferencia.Confere(a));
    } catch (const ConferenciaCancelada&) {
      // Flushes the results already printed so they come before the stderr message. The partly
      // checked archive is not printed, and no JSON summary is written.
      std::fflush(stdout);
      std::fprintf(stderr, "Conferência cancelada: %s não foi conferido até o fim.\n", a.c_str());
      return kConferenciaCancelada;
    }
    const auto& r = resultados.back();
    Imprime(r);
    // Findings always win over an unreadable archive. An unreadable archive then one with findings
    // gives 5; the reverse order keeps 5. Only unreadable archives with no findings anywhere give
    // 1.
    if (!r.erro.empty()) codigo = codigo == 5 ? 5 : 1;
    else if (!r.Limpo()) codigo = 5;
  }
  // The summary table is printed only when a folder gave more than one archive.
  if (arquivos.size() > 1) {
    std::printf("\nResumo da conferência\n");
    for (const auto& r : resultados)
      std::printf("  %-36s %s\n", fs::path(r.caminho).filename().string().c_str(),
                  !r.erro.empty() ? "ilegível"
                  : r.Limpo()     ? "sem inconsistências"
                                  : (std::to_string(r.TotalAchados()) + " inconsistências").c_str());
  }
  // Flushes the report before the JSON is written and before any stderr message.
  std::fflush(stdout);
  if (!resumo.empty() && !GravaResumo(resumo, resultados, codigo)) {
    std::fprintf(stderr, "[Erro] Não foi possível gravar o resumo em %s\n", resumo.c_str());
    // If the summary cannot be written, a run that would have returned 0 returns 1; otherwise 5 or
    // 1 is kept.
    return codigo == 0 ? 1 : codigo;
  }
  return codigo;
}

}  // namespace gerador
