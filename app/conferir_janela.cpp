/*
 * Lets the user pick a SICOM archive (through the hook or a file dialog), checks it with
 * Conferencia under a wait cursor, and shows the outcome. The ResultadoConferencia becomes two
 * things: error-log report entries (the listed findings plus one line per file for findings beyond
 * the examples) and a verdict text. The verdict also counts the entries in the archive's own
 * generation log. Both go to MostraConteudo, with a callback that opens the report only when there
 * is something to show.
 */
#include "app/conferir_janela.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QString>

#include <algorithm>
#include <filesystem>

#include "ui/mensagens.h"
#include "app/arquivos_da_pasta.h"
#include "app/relatorio_log.h"
#include "data/dm.h"
#include "data/valor.h"
#include "generation/conferencia.h"

namespace gerador {

// Defined here without a target, so by default EscolheArquivo opens the file dialog.
std::function<std::string(QWidget*)> GanchoArquivoConferir;

namespace {

// Returns "" when the dialog is cancelled, since QFileDialog gives an empty name then, and the
// caller stops on that.
std::string EscolheArquivo(QWidget* pai, const std::string& pasta) {
  if (GanchoArquivoConferir) return GanchoArquivoConferir(pai);
  const QString arquivo = QFileDialog::getOpenFileName(pai, QString::fromUtf8("Conferir arquivo do SICOM"),
                                                       QString::fromStdString(pasta),
                                                       QString::fromUtf8("Arquivos do SICOM (*.zip *.ZIP)"));
  return arquivo.toStdString();
}

}  // namespace

void ConfereArquivoNaJanela(QWidget* pai, const std::string& pasta) {
  const std::string arquivo = EscolheArquivo(pai, pasta);
  if (arquivo.empty()) return;
  QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  Conferencia conferencia;
  ResultadoConferencia r;
  try {
    // Any std::exception from the check becomes r.erro, so the wait cursor below is always
    // restored before the message box.
    r = conferencia.Confere(arquivo);
  } catch (const std::exception& e) {
    r.erro = e.what();
  }
  QApplication::restoreOverrideCursor();
  if (!r.erro.empty()) {
    MostraMensagem(pai, r.erro, "Erro", Icone::Erro, Botoes::Ok);
    return;
  }
  // These totals include findings beyond the listed examples, because they come from the per-file
  // counts rather than from r.achados.
  long long linhas = 0, achados = 0;
  for (const auto& a : r.arquivos) {
    linhas += a.linhas;
    achados += a.achados;
  }
  const DataHora agora = DataHora::Agora();
  const std::string data = FormataData(agora), hora = FormataHora(agora);
  const std::string grupo = std::string(kArquivoConferencia) + " " + r.nome;
  std::vector<RelLogErros::Entrada> entradas;
  for (const auto& a : r.achados) entradas.push_back({grupo, std::to_string(a.linha), TextoAchado(a), a.dica, data, hora});
  // For a file with kExemplosPorArquivo + 3 findings, one extra entry with line "0" reads "mais 3
  // inconsistências".
  for (const auto& a : r.arquivos)
    if (a.achados > kExemplosPorArquivo)
      entradas.push_back({grupo, "0",
                          a.nome + ": mais " + std::to_string(a.achados - kExemplosPorArquivo) +
                              " inconsistências do mesmo arquivo, além das listadas acima",
                          kDicaMaisAchados, data, hora});
  // max(achados, 1) keeps the count at 1 or more when the result is not clean although the
  // per-file counts add to zero.
  std::string veredito = "Arquivo " + r.nome + " conferido: " + std::to_string(linhas) + " linhas, " +
                         (r.Limpo() ? std::string("nenhuma inconsistência com o leiaute do SICOM.")
                                    : std::to_string(std::max<long long>(achados, 1)) +
                                          (achados == 1 ? " inconsistência" : " inconsistências") +
                                          " com o leiaute do SICOM: veja o Log de Erros.");
  // The archive's own log, from the run that made it: beside the findings, without the run's
  // own check (the check just made takes its place).
  const std::string log = LogDoArquivo(arquivo);
  std::vector<RelLogErros::Entrada> daGeracao;
  if (!log.empty()) {
    try {
      for (auto& e : LeEntradasLog(log))
        if (e.arquivo.rfind(kArquivoConferencia, 0) != 0) daGeracao.push_back(std::move(e));
      // "\r" separates the lines of the text, as in this program's other messages.
      veredito += daGeracao.empty() ? "\rO log da geração deste arquivo não tem ocorrências."
                                    : "\rO log da geração deste arquivo tem " + std::to_string(daGeracao.size()) +
                                          (daGeracao.size() == 1 ? " ocorrência." : " ocorrências.");
    } catch (const std::exception&) {
      veredito += "\rO log da geração deste arquivo (" + log + ") está danificado e não pôde ser lido.";
    }
  } else {
    veredito += "\rO log da geração deste arquivo não foi encontrado ao lado dele.";
  }
  // Stays empty when there are no findings and no log, so MostraConteudo is given no report to
  // open.
  std::function<void()> relatorio;
  if (!entradas.empty() || !log.empty())
    relatorio = [pai, arquivo, log, nome = r.nome, entradas = std::move(entradas)] {
      if (!log.empty()) {
        // The findings first, then the run's log (its file gives the run's date).
        MostraLog(pai, log, nome, entradas, true);
        return;
      }
      // The installation heads the report, as in the log of a run; without a connection, the archive.
      RelLogErros r(entradas, ClienteDaInstalacao({"Conferência de " + nome,
                                                   std::filesystem::path(arquivo).parent_path().string(), ""}));
      r.DefineIdentificacao(RelLogErros::IdentificaArquivo(nome));
      r.DefinePastaPdf(std::filesystem::path(arquivo).parent_path().string());
      r.Visualiza(pai);
    };
  MostraConteudo(pai, arquivo, veredito, std::move(relatorio));
}

}  // namespace gerador
