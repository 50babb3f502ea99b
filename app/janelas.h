#pragma once
#include <memory>

namespace gerador {

class EscutaSinais;
class TFRM_PRINCIPAL;

// The signal thread of the desktop program: each SIGINT or SIGTERM is posted to the main
// window's thread as TFRM_PRINCIPAL::SinalDeEncerramento. The window must outlive it.
std::unique_ptr<EscutaSinais> EscutaSinaisDasJanelas(TFRM_PRINCIPAL& principal);

// Opens the desktop program (main window) and runs the event loop until it closes.
// `argv` may hold "--ini FILE" after "ok".
int ExecutaJanelas(int argc, char** argv);

}  // namespace gerador
