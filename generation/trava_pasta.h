#pragma once
// The output folder serves one run at a time: a run holds a lock file in the folder for
// its whole life. The file names its owner (process and computer); the lock itself is the
// system's lock on that file, which ends with the process, so the file a crashed run left
// behind is taken over by the next one.
#include <memory>
#include <stdexcept>
#include <string>

namespace gerador {

// The folder is held by another run that is still alive.
class PastaEmUso : public std::runtime_error {
 public:
  PastaEmUso(const std::string& pasta, const std::string& dono);
  const std::string& Dono() const { return dono_; }  // "processo 123 em estacao-2", "" when unknown

 private:
  std::string dono_;
};

// The folder's lock file cannot be used at all (a link, a folder or another kind of file
// under its name, a file system without locks): the run is refused, naming it.
class PastaRecusada : public std::runtime_error {
 public:
  explicit PastaRecusada(const std::string& texto);
};

class TravaPasta {
 public:
  // Name of the lock file inside the folder.
  static const char* const kNome;

  // Takes the lock of `pasta` (a folder path, with or without a final separator). Throws
  // PastaEmUso when another run holds it, PastaRecusada when its name cannot be locked (a
  // link, a folder, a file system without locks, a folder that cannot be written). Returns
  // nullptr only when `pasta` is not a folder: the run's own first file then fails with
  // the reason.
  static std::unique_ptr<TravaPasta> Adquire(const std::string& pasta);

  ~TravaPasta();  // removes the lock file (when it could write it) and releases the lock
  TravaPasta(const TravaPasta&) = delete;
  TravaPasta& operator=(const TravaPasta&) = delete;

  const std::string& Caminho() const { return caminho_; }

 private:
  TravaPasta(std::string caminho, int fd, bool removivel)
      : caminho_(std::move(caminho)), fd_(fd), removivel_(removivel) {}
  std::string caminho_;
  int fd_;
  bool removivel_;  // the file was ours to write, and so to remove
};

}  // namespace gerador
