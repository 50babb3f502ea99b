#pragma once

#include <string>

class QJsonObject;

namespace gerador {

// True when the arguments after "ok" are the command line's rather than the windows' ("ok"
// alone, or "ok --ini FILE", opens the windows): --gerar, --conferir, --help, and anything
// else, which the command line refuses with its usage.
bool QuerLinhaComando(int argc, char** argv);
// Runs the generations of the command line. Exit status: 0 completed, 1 input refused,
// 2 ended by an error, 3 cancelled, 4 not packed, 5 packed with layout faults (not to send).
int ExecutaLinhaComando(int argc, char** argv);
// Writes `raiz` as indented JSON to `caminho` (the --resumo file of a batch or a check);
// false when it cannot be written whole. Written under a temporary name and renamed: an
// earlier summary is replaced whole or stays.
bool GravaJson(const std::string& caminho, const QJsonObject& raiz);
// The refusal of a --resumo file ("" when it may be written): never one of the program's
// files (the database, the settings, the run's CSV files, archives and logs, their
// temporaries), nor a link, nor an existing file that is not an earlier summary.
std::string ConfereResumo(const std::string& resumo);

}  // namespace gerador
