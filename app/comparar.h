#pragma once

namespace gerador {

// True when the arguments ask for the comparison of two archives (--comparar).
bool QuerComparacao(int argc, char** argv);
// Compares the two archives given to --comparar. Exit status: 0 same content, 6 different,
// 1 refused (no such file, an archive unreadable, two document kinds).
int ExecutaComparacao(int argc, char** argv);

}  // namespace gerador
