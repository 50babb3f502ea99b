#pragma once

namespace gerador {

// The program entry: refuses to run unless the first argument is exactly "ok"; then
// either runs one generation from the command line (--gerar) or opens the windows.
int ExecutaPrograma(int argc, char** argv);

}  // namespace gerador
