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
// false when it cannot be written whole.
bool GravaJson(const std::string& caminho, const QJsonObject& raiz);

}  // namespace gerador
