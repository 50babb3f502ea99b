#include "generation/trava_pasta.h"

#include <cerrno>
#include <cstring>
#include <filesystem>
#include <string>

#ifdef _WIN32
#include <io.h>
#include <process.h>
#include <windows.h>
#else
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace gerador {

namespace {

std::string Computador() {
#ifdef _WIN32
  char nome[MAX_COMPUTERNAME_LENGTH + 1];
  DWORD n = sizeof nome;
  return GetComputerNameA(nome, &n) ? std::string(nome, n) : std::string("?");
#else
  char nome[256] = {};
  if (gethostname(nome, sizeof nome - 1) != 0) return "?";
  return nome;
#endif
}

std::string ComSeparador(const std::string& pasta) {
  if (pasta.empty()) return "./";
  const char fim = pasta.back();
  return fim == '/' || fim == '\\' ? pasta : pasta + "/";
}

// "processo 123 em estacao-2" from the lock file's "123 estacao-2" line.
std::string DescreveDono(const std::string& conteudo) {
  const size_t fim = conteudo.find('\n');
  const std::string linha = conteudo.substr(0, fim);
  const size_t espaco = linha.find(' ');
  if (linha.empty() || espaco == std::string::npos) return "";
  return "processo " + linha.substr(0, espaco) + " em " + linha.substr(espaco + 1);
}

}  // namespace

const char* const TravaPasta::kNome = ".gerador-csv.trava";

PastaEmUso::PastaEmUso(const std::string& pasta, const std::string& dono)
    : std::runtime_error("A pasta " + pasta + " está em uso por outra geração" +
                         (dono.empty() ? std::string() : " (" + dono + ")") +
                         ".\rAguarde o fim dela ou escolha outra pasta."),
      dono_(dono) {}

PastaRecusada::PastaRecusada(const std::string& texto) : std::runtime_error(texto) {}

#ifdef _WIN32

// Windows: the file opened without sharing is the lock; the system closes it when the
// process ends, and a file left by a crash is opened again (and rewritten) by the next run.
std::unique_ptr<TravaPasta> TravaPasta::Adquire(const std::string& pasta) {
  const std::string caminho = ComSeparador(pasta) + kNome;
  const std::wstring largo = std::filesystem::u8path(caminho).wstring();
  HANDLE h = CreateFileW(largo.c_str(), GENERIC_READ | GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                         FILE_ATTRIBUTE_HIDDEN, nullptr);
  if (h == INVALID_HANDLE_VALUE) {
    if (GetLastError() == ERROR_SHARING_VIOLATION) throw PastaEmUso(ComSeparador(pasta), "");
    return nullptr;
  }
  const std::string dono = std::to_string(_getpid()) + " " + Computador() + "\n";
  DWORD escrito = 0;
  SetEndOfFile(h);
  WriteFile(h, dono.data(), static_cast<DWORD>(dono.size()), &escrito, nullptr);
  FlushFileBuffers(h);
  const int fd = _open_osfhandle(reinterpret_cast<intptr_t>(h), 0);
  return std::unique_ptr<TravaPasta>(new TravaPasta(caminho, fd, true));
}

TravaPasta::~TravaPasta() {
  _close(fd_);
  std::error_code ec;
  std::filesystem::remove(std::filesystem::u8path(caminho_), ec);
}

#else

// POSIX: flock() on the lock file. The lock belongs to the open file, so a second run of the
// same process is refused as well, and the system drops it when the process dies. The file
// is removed before the lock is released; a run that locked a file just unlinked by its
// owner sees another file (or none) under the name, and tries again.
//
// The name is never followed: a link planted under it (to a file elsewhere) refuses the run,
// and so do a folder and anything but a regular file. The file is made readable and writable
// by every user, so that a colleague's run locks it and names itself in it; one it cannot
// write (another user's from an older version, an immutable one) is locked through a
// read-only descriptor, and left as it was at the end.
std::unique_ptr<TravaPasta> TravaPasta::Adquire(const std::string& pasta) {
  const std::string caminho = ComSeparador(pasta) + kNome;
  const auto recusa = [&](const std::string& motivo) {
    return PastaRecusada("Não foi possível travar a pasta " + ComSeparador(pasta) + " para esta geração: " + caminho +
                         " " + motivo + ".\rRemova ou corrija esse arquivo, ou escolha outra pasta.");
  };
  for (int tentativa = 0; tentativa < 100; ++tentativa) {
    bool gravavel = true;
    int fd = open(caminho.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0666);
    if (fd >= 0) {
      fchmod(fd, 0666);  // the umask would keep colleagues out
    } else if (errno == EEXIST) {
      fd = open(caminho.c_str(), O_RDWR | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
      if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS || errno == EISDIR)) {
        gravavel = false;
        fd = open(caminho.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC | O_NONBLOCK);
      }
      if (fd < 0 && errno == ENOENT) continue;  // removed by its owner meanwhile
    }
    if (fd < 0) {
      const int erro = errno;
      // A folder that is not there: the run's first file fails with the reason.
      struct stat p {};
      if (stat(ComSeparador(pasta).c_str(), &p) != 0 || !S_ISDIR(p.st_mode)) return nullptr;
      if (erro == ELOOP) throw recusa("é um link simbólico");
      throw recusa(std::string("não pode ser criado nem aberto (") + std::strerror(erro) + ")");
    }
    struct stat aberto {};
    if (fstat(fd, &aberto) != 0 || !S_ISREG(aberto.st_mode)) {
      close(fd);
      throw recusa(S_ISDIR(aberto.st_mode) ? "é uma pasta" : "não é um arquivo comum");
    }
    if (flock(fd, LOCK_EX | LOCK_NB) != 0) {
      const int erro = errno;
      std::string conteudo(256, '\0');
      const ssize_t n = pread(fd, conteudo.data(), conteudo.size(), 0);
      conteudo.resize(n > 0 ? static_cast<size_t>(n) : 0);
      close(fd);
      if (erro == EWOULDBLOCK) throw PastaEmUso(ComSeparador(pasta), DescreveDono(conteudo));
      throw recusa(std::string("não aceita trava (") + std::strerror(erro) + ")");
    }
    struct stat nomeado {};
    if (lstat(caminho.c_str(), &nomeado) != 0 || aberto.st_ino != nomeado.st_ino || aberto.st_dev != nomeado.st_dev) {
      close(fd);  // the owner removed this file while we waited on it
      continue;
    }
    if (gravavel) {
      // Ours, fresh or left by a run that ended without removing it: the owner is rewritten.
      const std::string dono = std::to_string(getpid()) + " " + Computador() + "\n";
      if (ftruncate(fd, 0) != 0 || pwrite(fd, dono.data(), dono.size(), 0) != static_cast<ssize_t>(dono.size())) {
        // The owner's line is only for the message of a refused run: the lock holds anyway.
      }
    }
    return std::unique_ptr<TravaPasta>(new TravaPasta(caminho, fd, gravavel));
  }
  throw recusa("é trocado sem parar por outro programa");
}

TravaPasta::~TravaPasta() {
  // Only our own file: the folder may have been removed and made again, and locked anew. A
  // file this run could not write is someone else's, and stays.
  struct stat aberto {}, nomeado {};
  if (removivel_ && fstat(fd_, &aberto) == 0 && lstat(caminho_.c_str(), &nomeado) == 0 &&
      aberto.st_ino == nomeado.st_ino && aberto.st_dev == nomeado.st_dev)
    unlink(caminho_.c_str());
  close(fd_);
}

#endif

}  // namespace gerador
