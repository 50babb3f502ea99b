/*
 * Compares an archive with an earlier one from the windows and shows the result as an error-log
 * report. The earlier archive is the copy recorded as sent in the folder's history summary.
 * Failing that, it is one the user picks, or the one GanchoArquivoAnterior returns when set. An
 * error or identical content ends in a message box. Otherwise each changed CSV file adds its
 * listed differences, one line counting those not listed, and one line per value total that
 * changed.
 */
#include "app/comparar_janela.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QString>

#include <filesystem>

#include "app/historico_resumo.h"
#include "app/relatorio_log.h"
#include "data/texto.h"
#include "data/valor.h"
#include "generation/comparacao.h"
#include "ui/mensagens.h"

namespace gerador {

std::function<std::string(QWidget*)> GanchoArquivoAnterior;

namespace {

namespace fs = std::filesystem;

// The copy of the last archive named as `arquivo` marked as sent in its folder's history.
std::string CopiaDoEnviado(const std::string& arquivo) {
  const fs::path p(arquivo);
  // The history is read from the archive's own folder and matched by the upper-case file name. The
  // first match with a sent copy wins, and its path is taken relative to that folder.
  const ResumoHistorico r = LeResumoHistorico(p.parent_path().string());
  const std::string nome = MaiusculasAscii(p.filename().string());
  for (const auto& a : r.arquivos)
    if (a.arquivo == nome && !a.copiaEnviada.empty()) return (p.parent_path() / a.copiaEnviada).string();
  return {};
}

std::string EscolheAnterior(QWidget* pai, const std::string& arquivo) {
  if (GanchoArquivoAnterior) return GanchoArquivoAnterior(pai);
  const QString a = QFileDialog::getOpenFileName(
      pai, QString::fromUtf8("Nenhum envio registrado: escolha o arquivo anterior"),
      QString::fromStdString(fs::path(arquivo).parent_path().string()), QString::fromUtf8("Arquivos do SICOM (*.zip *.ZIP)"));
  return a.toStdString();
}

std::string TextoDiferenca(const RegistroDiferente& d) {
  std::string t = "[" + std::string(NomeMudanca(d.mudanca)) + "] " + d.nome + " " + d.chave;
  if (d.mudanca == Mudanca::Alterado)
    for (const auto& c : d.campos) t += "; campo " + std::to_string(c.campo) + ": \"" + c.antes + "\" -> \"" + c.depois + "\"";
  return t;
}

}  // namespace

void ComparaComEnviadoNaJanela(QWidget* pai, const std::string& arquivo) {
  std::string anterior = CopiaDoEnviado(arquivo);
  const bool enviado = !anterior.empty();
  // Cancelling the dialog gives an empty path, which ends here without a message.
  if (!enviado) anterior = EscolheAnterior(pai, arquivo);
  if (anterior.empty()) return;
  // The wait cursor covers only the comparison and is restored before any message box.
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  const ResultadoComparacao r = ComparaArquivos(anterior, arquivo);
  QApplication::restoreOverrideCursor();
  if (!r.erro.empty()) {
    MostraMensagem(pai, r.erro, "Erro", Icone::Erro, Botoes::Ok);
    return;
  }
  const std::string nome = fs::path(arquivo).filename().string();
  if (r.MesmoConteudo()) {
    MostraMensagem(pai,
                   "O arquivo " + nome + " tem o mesmo conteúdo do " + (enviado ? "enviado ao Tribunal." : "arquivo anterior."),
                   "", Icone::Informacao, Botoes::Ok);
    return;
  }
  const DataHora agora = DataHora::Agora();
  const std::string data = FormataData(agora), hora = FormataHora(agora);
  std::vector<RelLogErros::Entrada> entradas;
  for (const auto& a : r.arquivos) {
    if (a.situacao == SituacaoArquivo::Igual) continue;
    for (const auto& d : a.exemplos)
      entradas.push_back({a.nome, std::to_string(d.mudanca == Mudanca::Removido ? d.linhaAntes : d.linhaDepois),
                          TextoDiferenca(d), "", data, hora});
    // exemplos may hold only part of the differences. A line with line number "0" counts the rest,
    // for example 12 differences with 10 listed gives "mais 2", and points to the command line for
    // the full list.
    if (static_cast<long long>(a.exemplos.size()) < a.Diferencas())
      entradas.push_back({a.nome, "0", "mais " + std::to_string(a.Diferencas() - static_cast<long long>(a.exemplos.size())) +
                                            " diferenças do mesmo arquivo, além das listadas acima",
                          "LISTA COMPLETA: gerador-csv ok --comparar", data, hora});
    for (const auto& v : a.totais)
      if (v.antes != v.depois)
        entradas.push_back({a.nome, "0",
                            "Total " + (v.tipo.empty() ? std::string() : v.tipo + " ") + "campo " + std::to_string(v.campo) +
                                " (" + v.nome + "): antes " + FormataCentavos(v.antes) + ", depois " +
                                FormataCentavos(v.depois) + ", diferença " + FormataCentavos(v.depois - v.antes),
                            "", data, hora});
  }
  // The heading's first line holds one archive's name; with what and where, on the second.
  RelLogErros::Cliente cliente{"Comparação de " + nome,
                               (enviado ? "com o enviado ao Tribunal" : "com " + fs::path(anterior).filename().string()) +
                                   ", em " + fs::path(arquivo).parent_path().string(),
                               ""};
  RelLogErros relatorio(std::move(entradas), cliente);
  relatorio.Visualiza(pai);
}

}  // namespace gerador
