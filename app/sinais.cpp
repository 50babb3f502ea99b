#include "app/sinais.h"

#ifndef _WIN32
#include <pthread.h>
#include <signal.h>
#endif

namespace gerador {

#ifndef _WIN32

namespace {

sigset_t SinaisDeEncerramento() {
  sigset_t s;
  sigemptyset(&s);
  sigaddset(&s, SIGINT);
  sigaddset(&s, SIGTERM);
  return s;
}

}  // namespace

void BloqueiaSinaisDeEncerramento() {
  const sigset_t s = SinaisDeEncerramento();
  pthread_sigmask(SIG_BLOCK, &s, nullptr);
}

EscutaSinais::EscutaSinais(std::function<void(int)> aoSinal) : aoSinal_(std::move(aoSinal)) {
  // The thread is born with the signals blocked, whatever the caller's mask: sigwait needs
  // them blocked, and none may reach it before it waits.
  const sigset_t s = SinaisDeEncerramento();
  sigset_t anterior;
  pthread_sigmask(SIG_BLOCK, &s, &anterior);
  thread_ = std::thread([this, s] {
    for (;;) {
      int sinal = 0;
      if (sigwait(&s, &sinal) != 0) continue;
      if (fim_) return;
      if (aoSinal_) aoSinal_(sinal);
    }
  });
  pthread_sigmask(SIG_SETMASK, &anterior, nullptr);
}

EscutaSinais::~EscutaSinais() {
  if (!thread_.joinable()) return;
  // Woken by a signal of its own, the thread sees the end and returns. A signal that comes
  // from here on stays pending, blocked: the program ends as it was going to.
  fim_ = true;
  pthread_kill(thread_.native_handle(), SIGTERM);
  thread_.join();
}

void EscutaSinais::Envia(int sinal) { pthread_kill(thread_.native_handle(), sinal); }

#else

void BloqueiaSinaisDeEncerramento() {}
EscutaSinais::EscutaSinais(std::function<void(int)> aoSinal) : aoSinal_(std::move(aoSinal)) {}
EscutaSinais::~EscutaSinais() = default;
void EscutaSinais::Envia(int sinal) {
  if (aoSinal_) aoSinal_(sinal);
}

#endif

}  // namespace gerador
