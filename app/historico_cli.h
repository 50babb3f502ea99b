#pragma once

namespace gerador {

// True when the arguments ask for the folder's history (--historico) or mark an archive as
// sent (--marcar-enviado).
bool QuerHistorico(int argc, char** argv);
// --historico PASTA: per archive of the folder's history (entity and month), the last one
// generated, whether its check was clean, whether it was sent and changed after it was.
// --marcar-enviado ARQUIVO.ZIP [--recibo N]: the archive marked as sent to the court.
// Exit status: 0 done, 1 refused.
int ExecutaHistorico(int argc, char** argv);

}  // namespace gerador
