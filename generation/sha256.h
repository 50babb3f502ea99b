#pragma once
// SHA-256 (FIPS 180-4) of bytes given in pieces, for the history's fingerprint of an archive.
#include <cstdint>
#include <string>
#include <string_view>

namespace gerador {

class Sha256 {
 public:
  Sha256();
  void Acrescenta(std::string_view bytes);
  // The digest in lower-case hexadecimal; the object is spent afterwards.
  std::string Hex();

 private:
  void Bloco(const unsigned char* p);
  uint32_t h_[8];
  unsigned char buf_[64];
  size_t n_ = 0;
  uint64_t total_ = 0;
};

// The SHA-256 of a file's bytes; "" when it cannot be read.
std::string Sha256DoArquivo(const std::string& caminho);

}  // namespace gerador
