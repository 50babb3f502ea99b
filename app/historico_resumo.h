#pragma once
// The folder's history summed up per archive (entity and month): what --historico prints and
// the year's window shows.
#include <string>
#include <vector>

namespace gerador {

struct ArquivoNoHistorico {
  std::string arquivo;        // "AM_01342_02_03_2012.ZIP" (the name a run would write)
  int documento = -1, entidade = 0;
  std::string mes;            // "03"; "" for planning
  int execucoes = 0;          // runs recorded
  std::string ultimaExecucao, situacao;  // when the last run ended (UTC, ISO 8601), its outcome
  // The last archive put in place: when, its fingerprint, its copy, its check.
  std::string gerado, shaGerado, conteudoGerado, copiaGerada;
  long long linhaGerado = 0, linhaEnviado = 0;  // their lines in the history (its order)
  bool conferidoLimpo = false;
  // The last sent mark: when, the receipt, the fingerprint of the archive sent and its copy.
  std::string enviado, recibo, shaEnviado, conteudoEnviado, copiaEnviada;
  // The last archive generated after the mark holds other content than the one sent (its
  // entries' bytes: the archive's own bytes change with every packing).
  bool AlteradoDepoisDoEnvio() const {
    return !enviado.empty() && !gerado.empty() && linhaGerado > linhaEnviado &&
           (conteudoGerado.empty() || conteudoEnviado.empty() ? shaGerado != shaEnviado : conteudoGerado != conteudoEnviado);
  }
};

struct ResumoHistorico {
  std::string pasta;
  std::vector<ArquivoNoHistorico> arquivos;  // by kind, entity, month
  long long registros = 0;   // lines read
  long long ilegiveis = 0;   // lines that are no record (a last line cut short by a crash)
  std::string erro;          // no history in the folder, or unreadable
};

ResumoHistorico LeResumoHistorico(const std::string& pasta);
std::string TextoResumoHistorico(const ResumoHistorico& r);
// "2026-12-13T17:00:22Z" as "13/12/2026 17:00:22 UTC".
std::string DataHistorico(const std::string& iso);

}  // namespace gerador
