#pragma once

namespace gerador {

// True when the arguments ask for a generation without windows (--gerar) or for --help.
bool QuerLinhaComando(int argc, char** argv);
// Runs one generation from the command line. Exit status: 0 completed, 1 input refused,
// 2 ended by an error, 3 cancelled.
int ExecutaLinhaComando(int argc, char** argv);

}  // namespace gerador
