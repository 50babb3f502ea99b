#pragma once
// Reading an archive's entries in blocks, for what reads archives without holding them whole
// (the comparison of two archives, the history's count of lines).
#include <zip.h>

#include <algorithm>
#include <filesystem>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "data/texto.h"
#include "generation/zipar.h"

namespace gerador {

class LeituraZip {
 public:
  explicit LeituraZip(const std::string& caminho) {
    int codigo = 0;
    z_ = zip_open(caminho.c_str(), ZIP_RDONLY, &codigo);
    if (z_ == nullptr) erro_ = MensagemLibzip(codigo);
  }
  ~LeituraZip() {
    if (z_) zip_discard(z_);
  }
  LeituraZip(const LeituraZip&) = delete;
  LeituraZip& operator=(const LeituraZip&) = delete;
  // Why the archive could not be opened; "" when it was.
  const std::string& Erro() const { return erro_; }

  // Entry names as compared (the file name, upper case) and their index; the first entry of
  // a name counts, folders are left out.
  std::vector<std::pair<std::string, zip_uint64_t>> Entradas() const {
    std::vector<std::pair<std::string, zip_uint64_t>> r;
    const zip_int64_t n = zip_get_num_entries(z_, 0);
    for (zip_int64_t i = 0; i < n; ++i) {
      const char* nome = zip_get_name(z_, static_cast<zip_uint64_t>(i), 0);
      if (nome == nullptr) continue;
      std::string base = MaiusculasAscii(std::filesystem::path(nome).filename().string());
      if (base.empty()) continue;
      if (std::none_of(r.begin(), r.end(), [&](const auto& e) { return e.first == base; }))
        r.emplace_back(std::move(base), static_cast<zip_uint64_t>(i));
    }
    return r;
  }

  // The uncompressed size the archive declares for entry i (0 when unknown).
  unsigned long long Tamanho(zip_uint64_t i) const {
    zip_stat_t st;
    zip_stat_init(&st);
    return zip_stat_index(z_, i, 0, &st) == 0 && (st.valid & ZIP_STAT_SIZE) ? st.size : 0;
  }

  // Calls `bloco(bytes)` with entry i's bytes in blocks; throws with libzip's reason.
  template <class F>
  void Le(zip_uint64_t i, F&& bloco) const {
    zip_file_t* f = zip_fopen_index(z_, i, 0);
    if (f == nullptr) throw std::runtime_error(zip_strerror(z_));
    std::unique_ptr<zip_file_t, int (*)(zip_file_t*)> fecha(f, zip_fclose);
    std::string buf(1 << 20, '\0');
    while (true) {
      const zip_int64_t n = zip_fread(f, buf.data(), buf.size());
      if (n < 0) throw std::runtime_error(zip_file_strerror(f));
      if (n == 0) return;
      bloco(std::string_view(buf.data(), static_cast<size_t>(n)));
    }
  }

 private:
  zip_t* z_ = nullptr;
  std::string erro_;
};

}  // namespace gerador
