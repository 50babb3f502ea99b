#pragma once
// An output folder after a run that must leave no file of its own: nothing but the folder's
// history (historico/historico.jsonl, which records every run that ends, and no archive copy).
#include <filesystem>
#include <string>

namespace gerador::teste {

inline bool SoHistorico(const std::string& pasta) {
  namespace fs = std::filesystem;
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(pasta, ec)) {
    if (e.path().filename() != "historico" || !e.is_directory()) return false;
    for (const auto& h : fs::directory_iterator(e.path(), ec))
      if (h.path().filename() != "historico.jsonl") return false;
  }
  return !ec;
}

}  // namespace gerador::teste
