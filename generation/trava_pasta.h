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

class TravaPasta {
 public:
  // Name of the lock file inside the folder.
  static const char* const kNome;

  // Takes the lock of `pasta` (a folder path, with or without a final separator). Throws
  // PastaEmUso when another run holds it. Returns nullptr when the lock file cannot be
  // made at all (a folder that does not exist or cannot be written): the run's own first
  // file then fails with the reason.
  static std::unique_ptr<TravaPasta> Adquire(const std::string& pasta);

  ~TravaPasta();  // removes the lock file and releases the lock
  TravaPasta(const TravaPasta&) = delete;
  TravaPasta& operator=(const TravaPasta&) = delete;

  const std::string& Caminho() const { return caminho_; }

 private:
  TravaPasta(std::string caminho, int fd) : caminho_(std::move(caminho)), fd_(fd) {}
  std::string caminho_;
  int fd_;
};

}  // namespace gerador
