#pragma once
// SIGINT (Ctrl-C) and SIGTERM (the system asking the program to end) are taken by one thread
// of the program's own, never by a handler: they are blocked first thing in main, before any
// other thread exists, so that every thread started later (the database client's among them)
// has them blocked too, and one thread takes them with sigwait. What a signal means is the
// program's to say: on the command line it cancels the generation under way and stops the
// batch; in the windows it is a Cancelar during a run, and closing the program otherwise.
#include <atomic>
#include <functional>
#include <thread>

namespace gerador {

// Blocks SIGINT and SIGTERM in the calling thread (and so in every thread it starts from
// here on). Call first thing in main.
void BloqueiaSinaisDeEncerramento();

// The thread that takes SIGINT and SIGTERM while this object lives: `aoSinal` is called on
// it with the number of each one received (it is no signal handler: anything may be done
// there; what touches another thread's objects is posted to that thread).
class EscutaSinais {
 public:
  explicit EscutaSinais(std::function<void(int)> aoSinal);
  ~EscutaSinais();
  EscutaSinais(const EscutaSinais&) = delete;
  EscutaSinais& operator=(const EscutaSinais&) = delete;

  // Sends `sinal` to the listening thread itself, as the system delivers one sent to the
  // process (tests, whose other threads do not block the signals).
  void Envia(int sinal);

 private:
  std::function<void(int)> aoSinal_;
  std::thread thread_;
  std::atomic<bool> fim_{false};
};

}  // namespace gerador
