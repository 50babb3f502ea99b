// The run's own archive checked before the run ends: findings go to the error log.
#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "generation/conferencia.h"
#include "generation/gera_txt.h"

namespace gerador {

std::vector<std::string> ConfereExecucao(GeraTxt& g, const ResultadoCompactacao& pacote) {
  // What this run packed is under its temporary name until the end; a packing that failed
  // or was dropped left nothing of this run to check (an older archive of the same name is
  // not this run's).
  const std::string& caminho = pacote.temporario;
  if (caminho.empty()) return {};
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
    return {nome};
  }
  // A line this run wrote against the layout is the program's fault, not the accountant's,
  // and makes the archive one not to send (every file with findings has its first ones among
  // the examples kept). A file missing from it is one whose generator stopped on a gap the
  // log already tells.
  std::vector<std::string> falhas;
  for (const auto& a : r.achados) {
    if (a.tipo == TipoAchado::Leiaute && std::find(falhas.begin(), falhas.end(), a.arquivo) == falhas.end())
      falhas.push_back(a.arquivo);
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
  return falhas;
}

}  // namespace gerador
