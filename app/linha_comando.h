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
// false when it cannot be written whole.
bool GravaJson(const std::string& caminho, const QJsonObject& raiz);

}  // namespace gerador
