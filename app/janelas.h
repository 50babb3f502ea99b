#pragma once

namespace gerador {

// Opens the desktop program (main window) and runs the event loop until it closes.
// `argv` may hold "--ini FILE" after "ok".
int ExecutaJanelas(int argc, char** argv);

}  // namespace gerador
