// The run's own archive checked before the run ends: findings go to the error log.
#include <filesystem>

#include "generation/conferencia.h"
#include "generation/gera_txt.h"

namespace gerador {

void ConfereExecucao(GeraTxt& g, const ResultadoCompactacao& pacote) {
  const std::string caminho = !pacote.temporario.empty() ? pacote.temporario : pacote.arquivo;
  if (caminho.empty()) return;
  const std::string nome = std::filesystem::path(pacote.arquivo.empty() ? caminho : pacote.arquivo).filename().string();
  Conferencia conferencia;
  ResultadoConferencia r;
  try {
    r = conferencia.Confere(caminho, nome);
  } catch (const std::exception& e) {
    r.erro = e.what();
  }
  if (!r.erro.empty()) {
    g.Log(kArquivoConferencia, "ERRO INTERNO DO GERADOR - O ARQUIVO " + nome + " NÃO PÔDE SER CONFERIDO: " + r.erro, 0,
          "NÃO ENVIAR ESTE ARQUIVO; INFORMAR AO SUPORTE DO GERADOR CSV.");
    return;
  }
  // A line this run wrote against the layout is the program's fault, not the accountant's.
  for (const auto& a : r.achados) {
    if (a.tipo == TipoAchado::Leiaute)
      g.Log(kArquivoConferencia, "ERRO INTERNO DO GERADOR - " + TextoAchado(a), static_cast<int>(a.linha),
            "ERRO INTERNO DO GERADOR: O ARQUIVO NÃO SEGUE O LEIAUTE DO SICOM. NÃO ENVIAR ESTE ARQUIVO; "
            "INFORMAR AO SUPORTE DO GERADOR CSV.");
    else
      g.Log(kArquivoConferencia, TextoAchado(a), static_cast<int>(a.linha), a.dica);
  }
  for (const auto& a : r.arquivos)
    if (a.achados > kExemplosPorArquivo)
      g.Log(kArquivoConferencia,
            a.nome + ": mais " + std::to_string(a.achados - kExemplosPorArquivo) +
                " inconsistências do mesmo arquivo, além das listadas acima",
            0, kDicaMaisAchados);
}

}  // namespace gerador
