#pragma once

#include <string>

class QJsonObject;

namespace gerador {

// True when the arguments ask for a generation without windows (--gerar) or for --help.
bool QuerLinhaComando(int argc, char** argv);
// Runs one generation from the command line. Exit status: 0 completed, 1 input refused,
// 2 ended by an error, 3 cancelled.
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
