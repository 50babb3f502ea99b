#include "app/conferir_janela.h"

#include <QApplication>
#include <QCursor>
#include <QFileDialog>
#include <QString>

#include <filesystem>

#include "ui/mensagens.h"
#include "app/relatorio_log.h"
#include "data/dm.h"
#include "data/valor.h"
#include "generation/conferencia.h"

namespace gerador {

std::function<std::string(QWidget*)> GanchoArquivoConferir;

namespace {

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
    r = conferencia.Confere(arquivo);
  } catch (const std::exception& e) {
    r.erro = e.what();
  }
  QApplication::restoreOverrideCursor();
  if (!r.erro.empty()) {
    MostraMensagem(pai, r.erro, "Erro", Icone::Erro, Botoes::Ok);
    return;
  }
  long long linhas = 0;
  for (const auto& a : r.arquivos) linhas += a.linhas;
  if (r.Limpo()) {
    MostraMensagem(pai,
                   "Arquivo " + r.nome + " conferido: " + std::to_string(linhas) +
                       " linhas, nenhuma inconsistência com o leiaute do SICOM.",
                   "", Icone::Informacao, Botoes::Ok);
    return;
  }
  const DataHora agora = DataHora::Agora();
  const std::string data = FormataData(agora), hora = FormataHora(agora);
  std::vector<RelLogErros::Entrada> entradas;
  for (const auto& a : r.achados)
    entradas.push_back({std::string(kArquivoConferencia) + " " + r.nome, std::to_string(a.linha), TextoAchado(a), a.dica,
                        data, hora});
  for (const auto& a : r.arquivos)
    if (a.achados > kExemplosPorArquivo)
      entradas.push_back({std::string(kArquivoConferencia) + " " + r.nome, "0",
                          a.nome + ": mais " + std::to_string(a.achados - kExemplosPorArquivo) +
                              " inconsistências do mesmo arquivo, além das listadas acima",
                          "CONFERIR O ARQUIVO INTEIRO COM: gerador-csv ok --conferir " + r.nome, data, hora});
  // The installation heads the report, as in the log of a run; without a connection, the archive.
  RelLogErros::Cliente cliente{"Conferência de " + r.nome, std::filesystem::path(arquivo).parent_path().string(), ""};
  try {
    if (DM != nullptr && DM->Conexao.Conectada()) {
      Dataset& cli = DM->CdsCliente;
      if (!cli.Active()) cli.Open();
      cli.First();
      if (!cli.IsEmpty())
        cliente = {cli.FieldByName("CLNT1").AsString(), cli.FieldByName("ENDERE").AsString(),
                   cli.FieldByName("CGC").AsString()};
    }
  } catch (const std::exception&) {
  }
  RelLogErros relatorio(std::move(entradas), cliente);
  relatorio.Visualiza(pai);
}

}  // namespace gerador
