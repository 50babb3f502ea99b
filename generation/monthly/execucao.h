#pragma once
// Small pieces the budget-execution generators (revenue, budget changes, commitments,
// liquidations) share.
#include <deque>
#include <string>
#include <utility>

#include "data/dm.h"
#include "generation/funcoes.h"

namespace gerador::execucao {


// A text as a quoted filter literal ('it''s'), so that any value compares as a value.
inline std::string LiteralFiltro(const std::string& texto) {
  std::string s = "'";
  for (char c : texto) {
    s.push_back(c);
    if (c == '\'') s.push_back('\'');
  }
  return s + "'";
}

// A field of the current row compared with `campo` of another dataset in a filter, NULL
// matching NULL: " campo IS NULL " or " campo = 'value' ".
inline std::string IgualNulo(const std::string& campo, const Campo& valor) {
  if (valor.IsNull()) return " " + campo + " IS NULL ";
  return " " + campo + " = " + LiteralFiltro(valor.AsString()) + " ";
}

// The fields of a dataset looked up once, by the address of their name: a generator names
// its fields with literals and reads them on every row. Resolved on first use, so it may be
// made before the dataset opens, but not kept across a change of its query.
class CamposDe {
 public:
  explicit CamposDe(Dataset& ds) : ds_(ds) {}
  const Campo& operator()(const char* nome) {
    for (auto& [n, c] : campos_)
      if (n == nome) return c;
    campos_.emplace_back(nome, ds_.FieldByName(nome));
    return campos_.back().second;
  }

 private:
  Dataset& ds_;
  std::deque<std::pair<const char*, Campo>> campos_;
};

// "dd/MM/yyyy" to "MM/dd/yyyy", the form in which a stored procedure takes a date.
inline std::string DataMesDiaAno(const std::string& ddmmyyyy) {
  if (ddmmyyyy.size() != 10) return ddmmyyyy;
  return ddmmyyyy.substr(3, 2) + "/" + ddmmyyyy.substr(0, 2) + ddmmyyyy.substr(5);
}

}  // namespace gerador::execucao
