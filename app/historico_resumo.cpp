/*
 * Folds the history file, one JSON record per line, into one entry per archive name, with the name
 * in upper case. A "geracao" record updates the entry's run fields and, for a packed run only, the
 * generated archive's fields. An "enviado" record updates the sent fields. Later lines overwrite
 * earlier ones, so each entry keeps the last of each. The entries are then sorted for the grid and
 * for the terminal text, and DataHistorico formats the timestamps both of them show.
 */
#include "app/historico_resumo.h"

#include <QByteArray>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <algorithm>
#include <fstream>
#include <map>
#include <tuple>

#include "data/texto.h"
#include "generation/historico.h"

namespace gerador {

namespace {

// A key that is missing or not a string gives "".
std::string S(const QJsonObject& o, const char* k) { return o.value(QString::fromLatin1(k)).toString().toStdString(); }

}  // namespace

std::string DataHistorico(const std::string& iso) {
  // Neither the 'T' nor the 'Z' is checked: any text of 19 or more characters is cut at fixed
  // positions and gets " UTC" appended. Shorter text, "" included, is returned unchanged.
  if (iso.size() < 19) return iso;
  return iso.substr(8, 2) + "/" + iso.substr(5, 2) + "/" + iso.substr(0, 4) + " " + iso.substr(11, 8) + " UTC";
}

ResumoHistorico LeResumoHistorico(const std::string& pasta) {
  ResumoHistorico r;
  r.pasta = pasta;
  const std::string caminho = CaminhoHistorico(pasta);
  std::ifstream f(caminho, std::ios::binary);
  if (!f) {
    r.erro = "A pasta " + pasta + " não tem histórico (" + caminho + ").";
    return r;
  }
  std::map<std::string, ArquivoNoHistorico> porNome;
  std::string linha;
  while (std::getline(f, linha)) {
    // Blank lines are neither counted nor parsed.
    if (linha.empty()) continue;
    // Counted before parsing, so unreadable lines count too. The count doubles as the record's
    // position in the file, stored in linhaGerado and linhaEnviado for AlteradoDepoisDoEnvio to
    // compare.
    ++r.registros;
    QJsonParseError erro{};
    const QJsonDocument d = QJsonDocument::fromJson(QByteArray::fromStdString(linha), &erro);
    if (erro.error != QJsonParseError::NoError || !d.isObject()) {
      ++r.ilegiveis;
      continue;
    }
    const QJsonObject o = d.object();
    const std::string evento = S(o, "evento");
    std::string nome = MaiusculasAscii(S(o, "arquivo"));
    const int documento = o.value("documento").toInt(-1);
    // Records without a name get a key built from document, entity and month, so they do not all
    // fall into one entry.
    if (nome.empty())
      nome = "(sem nome) documento " + std::to_string(documento) + " entidade " + std::to_string(o.value("entidade").toInt()) +
             " mês " + S(o, "mes");
    ArquivoNoHistorico& a = porNome[nome];
    a.arquivo = nome;
    if (evento == "geracao") {
      a.documento = documento;
      a.entidade = o.value("entidade").toInt();
      a.mes = S(o, "mes");
      ++a.execucoes;
      a.ultimaExecucao = S(o, "quando");
      a.situacao = S(o, "situacao");
      // The archive fields change only on packed runs. A later cancelled or unpacked run moves
      // `ultimaExecucao` and `situacao` on but leaves the last archive's fingerprints in place.
      if (o.value("compactado").toBool()) {
        a.gerado = S(o, "quando");
        a.linhaGerado = r.registros;
        a.shaGerado = S(o, "sha256");
        a.conteudoGerado = S(o, "sha256_conteudo");
        a.copiaGerada = S(o, "copia");
        a.conferidoLimpo = o.value("conferido_limpo").toBool();
      }
    } else if (evento == "enviado") {
      a.enviado = S(o, "quando");
      a.linhaEnviado = r.registros;
      a.recibo = S(o, "recibo");
      a.shaEnviado = S(o, "sha256");
      a.conteudoEnviado = S(o, "sha256_conteudo");
      a.copiaEnviada = S(o, "copia");
    }
  }
  // The map yields entries in name order. The stable sort then orders them by document, entity and
  // month, with the name last. Entries with only a sent mark keep document -1 and come first.
  for (auto& [nome, a] : porNome) r.arquivos.push_back(std::move(a));
  std::stable_sort(r.arquivos.begin(), r.arquivos.end(), [](const auto& x, const auto& y) {
    return std::tie(x.documento, x.entidade, x.mes, x.arquivo) < std::tie(y.documento, y.entidade, y.mes, y.arquivo);
  });
  return r;
}

std::string TextoResumoHistorico(const ResumoHistorico& r) {
  std::string t = "Histórico da pasta " + r.pasta + " (" + std::to_string(r.registros) + " registros";
  if (r.ilegiveis) t += ", " + std::to_string(r.ilegiveis) + " ilegíveis, ignorados";
  t += ")\n";
  for (const auto& a : r.arquivos) {
    t += "\n" + a.arquivo;
    if (a.documento >= 0) {
      t += "  entidade " + std::to_string(a.entidade);
      if (!a.mes.empty()) t += ", mês " + a.mes;
    }
    t += "\n";
    if (a.execucoes)
      t += "  Última geração:  " + DataHistorico(a.ultimaExecucao) + ", " + a.situacao + " (" + std::to_string(a.execucoes) +
           (a.execucoes == 1 ? " geração)\n" : " gerações)\n");
    // "nenhum arquivo gravado" appears only when runs were recorded but none was packed. An entry
    // with only a sent mark prints no archive line.
    if (!a.gerado.empty())
      t += "  Último arquivo:  " + DataHistorico(a.gerado) + ", " +
           (a.conferidoLimpo ? "conferência limpa" : "conferência com inconsistências") + ", SHA-256 " +
           a.shaGerado.substr(0, 16) + "\n";
    else if (a.execucoes)
      t += "  Último arquivo:  nenhum arquivo gravado\n";
    if (a.enviado.empty()) {
      t += "  Enviado:         não\n";
    } else {
      t += "  Enviado:         " + DataHistorico(a.enviado) + (a.recibo.empty() ? "" : ", recibo " + a.recibo) + ", SHA-256 " +
           a.shaEnviado.substr(0, 16) + "\n";
      t += std::string("  Alterado depois do envio: ") +
           (a.AlteradoDepoisDoEnvio() ? "sim (o enviado está em " + a.copiaEnviada + ")" : "não") + "\n";
    }
  }
  return t;
}

}  // namespace gerador
