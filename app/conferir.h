#pragma once

namespace gerador {

// True when the arguments ask for the check of archives (--conferir).
bool QuerConferencia(int argc, char** argv);
// Checks the archive or the folder's archives given to --conferir. Exit status: 0 no
// finding, 5 findings, 1 input refused (no such file or folder, an archive unreadable, a
// --resumo that would overwrite what it must not), 3 cancelled by Ctrl-C or SIGTERM.
int ExecutaConferencia(int argc, char** argv);

}  // namespace gerador
