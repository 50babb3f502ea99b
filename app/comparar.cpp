// `gerador-csv ok --comparar ANTIGO.ZIP NOVO.ZIP [--resumo ARQUIVO.json]`: what a new archive
// changes against an earlier one (most often the one sent to the court), without a database.
#include "app/comparar.h"

#include <QJsonArray>
#include <QJsonObject>

#include <cstdio>
#include <cstring>
#include <string>

#include "app/linha_comando.h"
#include "generation/comparacao.h"

namespace gerador {

namespace {

// Printed to stdout, with status 0, when --help or -h appears anywhere after the first word.
const char* const kAjudaComparar =
    "Uso: gerador-csv ok --comparar ANTERIOR.ZIP NOVO.ZIP [--resumo ARQUIVO.json]\n"
    "\n"
    "Compara dois arquivos do SICOM do mesmo tipo de documento (o enviado ao Tribunal e um\n"
    "gerado depois, por exemplo), sem abrir a base de dados: em cada arquivo CSV, os\n"
    "registros incluídos, excluídos e alterados, reconhecidos pela chave de cada tipo de\n"
    "registro (número e data do empenho, número da liquidação, da ordem de pagamento, conta,\n"
    "processo, contrato...), os campos alterados com os dois valores, e os totais dos campos\n"
    "de valor (antes, depois e diferença).\n"
    "\n"
    "Código de saída: 0 mesmo conteúdo, 6 arquivos diferentes, 1 entrada recusada (arquivo\n"
    "inexistente ou ilegível, tipos de documento diferentes).\n";

// The situation names written to the JSON summary; the trailing return covers a value outside the
// four cases.
const char* NomeSituacao(SituacaoArquivo s) {
  switch (s) {
    case SituacaoArquivo::Igual: return "igual";
    case SituacaoArquivo::Diferente: return "diferente";
    case SituacaoArquivo::Incluido: return "novo";
    case SituacaoArquivo::Removido: return "ausente";
  }
  return "";
}

QString U(const std::string& s) { return QString::fromStdString(s); }

// Builds the JSON summary: both paths, the document type, any error, one object per CSV file with
// its counts, its listed differences and its value totals, then the overall verdict, the
// difference count and the exit code. Success is whatever GravaJson reports.
bool GravaResumo(const std::string& caminho, const ResultadoComparacao& r, int codigo) {
  QJsonObject raiz;
  raiz["anterior"] = U(r.antigo);
  raiz["novo"] = U(r.novo);
  raiz["tipo"] = r.tipo;
  if (!r.erro.empty()) raiz["erro"] = U(r.erro);
  QJsonArray arquivos;
  for (const auto& a : r.arquivos) {
    QJsonObject o;
    o["nome"] = U(a.nome);
    o["situacao"] = QString::fromUtf8(NomeSituacao(a.situacao));
    o["linhas_antes"] = static_cast<double>(a.linhasAntes);
    o["linhas_depois"] = static_cast<double>(a.linhasDepois);
    o["incluidos"] = static_cast<double>(a.incluidos);
    o["excluidos"] = static_cast<double>(a.removidos);
    o["alterados"] = static_cast<double>(a.alterados);
    o["fora_de_ordem"] = static_cast<double>(a.foraDeOrdem);
    QJsonArray dif;
    for (const auto& d : a.exemplos) {
      QJsonObject x;
      x["mudanca"] = QString::fromUtf8(NomeMudanca(d.mudanca));
      x["tipo"] = U(d.tipo);
      x["registro"] = U(d.nome);
      x["chave"] = U(d.chave);
      x["linha_antes"] = static_cast<double>(d.linhaAntes);
      x["linha_depois"] = static_cast<double>(d.linhaDepois);
      QJsonArray campos;
      for (const auto& c : d.campos) {
        QJsonObject y;
        y["campo"] = c.campo;
        y["antes"] = U(c.antes);
        y["depois"] = U(c.depois);
        campos.append(y);
      }
      x["campos"] = campos;
      dif.append(x);
    }
    o["diferencas"] = dif;
    QJsonArray totais;
    for (const auto& t : a.totais) {
      QJsonObject y;
      y["tipo"] = U(t.tipo);
      y["campo"] = t.campo;
      y["registro"] = U(t.nome);
      // Amounts as text in their implied cents: a double would lose digits.
      y["antes"] = U(FormataCentavos(t.antes));
      y["depois"] = U(FormataCentavos(t.depois));
      y["diferenca"] = U(FormataCentavos(t.depois - t.antes));
      totais.append(y);
    }
    o["totais"] = totais;
    arquivos.append(o);
  }
  raiz["arquivos"] = arquivos;
  raiz["mesmo_conteudo"] = r.MesmoConteudo();
  raiz["diferencas"] = static_cast<double>(r.TotalDiferencas());
  raiz["codigo_saida"] = codigo;
  return GravaJson(caminho, raiz);
}

}  // namespace

// Scanning starts at argv[2], past the program name and the first word ("ok" in the usage line).
bool QuerComparacao(int argc, char** argv) {
  for (int i = 2; i < argc; ++i)
    if (!std::strcmp(argv[i], "--comparar")) return true;
  return false;
}

int ExecutaComparacao(int argc, char** argv) {
  // Help is checked before any parsing, so --help wins even over invalid options.
  for (int i = 2; i < argc; ++i)
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(kAjudaComparar, stdout);
      return 0;
    }
  std::string antigo, novo, resumo;
  for (int i = 2; i < argc; ++i) {
    const std::string a = argv[i];
    // valor takes the next argument only if there is one and it does not start with "--". It
    // advances i, so the outer loop skips the value it consumed.
    auto valor = [&]() -> const char* {
      if (i + 1 >= argc || !std::strncmp(argv[i + 1], "--", 2)) return nullptr;
      return argv[++i];
    };
    if (a == "--comparar") {
      const char* x = valor();
      // Both files are required. "--comparar A" at the end, or followed by another option, ends
      // with status 1.
      const char* y = x ? valor() : nullptr;
      if (!y) {
        std::fprintf(stderr, "[Atenção] Informe os dois arquivos a comparar: --comparar ANTERIOR.ZIP NOVO.ZIP\n");
        return 1;
      }
      antigo = x;
      novo = y;
    } else if (a == "--resumo") {
      const char* x = valor();
      if (!x) {
        std::fprintf(stderr, "[Atenção] Falta o valor de --resumo\n");
        return 1;
      }
      resumo = x;
    } else {
      std::fprintf(stderr, "[Atenção] Opção não reconhecida com --comparar: %s\n", a.c_str());
      return 1;
    }
  }
  const ResultadoComparacao r = ComparaArquivos(antigo, novo);
  // An error wins with status 1; otherwise 0 means the same content and 6 means any difference.
  const int codigo = !r.erro.empty() ? 1 : r.MesmoConteudo() ? 0 : 6;
  // On refusal the text goes to stderr, so stdout stays empty.
  std::fputs(TextoComparacao(r).c_str(), codigo == 1 ? stderr : stdout);
  // Flushed before any later stderr message, so the report comes out first.
  std::fflush(stdout);
  // A summary that cannot be written changes the status to 1, even when the comparison itself gave
  // 0 or 6.
  if (!resumo.empty() && !GravaResumo(resumo, r, codigo)) {
    std::fprintf(stderr, "[Erro] Não foi possível gravar o resumo em %s\n", resumo.c_str());
    return 1;
  }
  return codigo;
}

}  // namespace gerador
