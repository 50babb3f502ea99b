#pragma once
// Small pieces every file generator shares: fields looked up once, filter literals, tolerant
// readings of numeric columns, dates for stored procedures, files found without regard to case.
#include <algorithm>
#include <cstdint>
#include <deque>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "data/dm.h"
#include "data/texto.h"
#include "generation/gera_txt.h"

namespace gerador {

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

// A text as a quoted filter literal ('it''s'), so that any value compares as a value.
inline std::string LiteralFiltro(const std::string& texto) {
  std::string s = "'";
  for (char c : texto) {
    s.push_back(c);
    if (c == '\'') s.push_back('\'');
  }
  return s + "'";
}

// Narrows `filhos`, a child query fetched once for the whole file, to the rows whose `campo`
// equals the parent's key, and goes to its first row. The key goes into the filter as a
// quoted literal whatever characters it holds (an integer key compares as a number all the
// same). The filter is set before the query first opens, so that no filter left from another
// query is ever applied to it. `extra` adds further conditions (" AND codcomiss = 3").
inline void FiltraFilhos(Dataset& filhos, const std::string& campo, const std::string& chave,
                         const std::string& extra = {}) {
  filhos.SetFilter(" " + campo + " = " + LiteralFiltro(chave) + extra + " ");
  filhos.SetFiltered(true);
  if (!filhos.Active()) filhos.Open();
  filhos.First();
}

inline void FiltraFilhos(Dataset& filhos, const std::string& campo, int64_t chave, const std::string& extra = {}) {
  FiltraFilhos(filhos, campo, std::to_string(chave), extra);
}

// Child rows of a parent query read forward in pages (Dataset::SetPaginacao), for the parents
// of a stretch of it at a time, so that a child never holds more than the children of a page
// of parents and each batch finds its rows by the key's index. Each child query's text holds
// the marker "{chaves}" where a condition on its key column goes: the batch's integer keys,
// runs of consecutive keys as ranges and the others as a list ("(so.ORDPG between 7 and 912
// or so.ORDPG in (915, 980))"), which Firebird answers by the column's index, and tests on each
// row found in a time that grows with the runs and the list, not with the keys of the ranges.
// `Prepara(chave)`, before the children of the parent `chave` are narrowed to it
// (FiltraFilhos), starts a new batch when the last one does not hold that key: the key, and
// the parent keys from the current row to the end of the page in memory, at most
// `kChavesPorLote` of these (Firebird takes at most 1,500 values in a list). A batch reaches
// to the end of a page and the next one is needed only by a parent whose rows all come
// later, so there is at most one batch per page of parents, and the parents' order is the
// parent query's own (each parent's children keep the order of their query).
class FilhosEmLotes {
 public:
  static constexpr size_t kChavesPorLote = 1000;

  FilhosEmLotes(Dataset& pais, const char* campoChave) : pais_(pais), campo_(campoChave) {}
  // A child dataset, its query text with "{chaves}", and the key column the condition names.
  void Adiciona(Dataset& filhos, std::string consulta, std::string coluna) {
    filhos_.push_back({&filhos, std::move(consulta), std::move(coluna)});
  }

  void Prepara(int64_t chave) {
    if (std::binary_search(lote_.begin(), lote_.end(), chave)) return;
    lote_ = {chave};
    if (!pais_.Eof()) {
      const int atual = pais_.RecNo();
      const Campo campo = pais_.FieldByName(campo_);
      for (int n = atual; n <= pais_.RecordCount() && lote_.size() <= kChavesPorLote; ++n) {
        pais_.SetRecNo(n);
        if (!campo.IsNull()) lote_.push_back(campo.AsInteger());
      }
      pais_.SetRecNo(atual);
    }
    std::sort(lote_.begin(), lote_.end());
    lote_.erase(std::unique(lote_.begin(), lote_.end()), lote_.end());
    for (auto& f : filhos_) {
      // A new text closes the dataset: it opens on the first FiltraFilhos of the batch.
      f.ds->SetCommandText(Troca_Caractere(f.consulta, "{chaves}", Condicao(f.coluna)));
    }
  }

 private:
  struct Filho {
    Dataset* ds;
    std::string consulta, coluna;
  };

  // The batch's keys as a condition on `coluna`: three or more consecutive keys as a range.
  std::string Condicao(const std::string& coluna) const {
    std::string faixas, lista;
    for (size_t i = 0; i < lote_.size();) {
      size_t j = i;
      while (j + 1 < lote_.size() && lote_[j + 1] == lote_[j] + 1) ++j;
      if (j - i >= 2) {
        faixas += (faixas.empty() ? "" : " or ") + coluna + " between " + std::to_string(lote_[i]) + " and " +
                  std::to_string(lote_[j]);
      } else {
        for (size_t k = i; k <= j; ++k) lista += (lista.empty() ? "" : ", ") + std::to_string(lote_[k]);
      }
      i = j + 1;
    }
    if (!lista.empty()) faixas += (faixas.empty() ? "" : " or ") + coluna + " in (" + lista + ")";
    return "(" + faixas + ")";
  }

  Dataset& pais_;
  std::string campo_;
  std::vector<Filho> filhos_;
  std::vector<int64_t> lote_;  // the keys of the batch read last, in order
};

// A query text with its markers filled: every "{entidade}" becomes `entidade` and every
// "{mes}" `mes` (the two-digit reference month), so that a generator keeps its query texts
// as constants.
inline std::string PreencheConsulta(const std::string& texto, const std::string& entidade, const std::string& mes) {
  return Troca_Caractere(Troca_Caractere(texto, "{entidade}", entidade), "{mes}", mes);
}

// A field of the current row compared with `campo` of another dataset in a filter, NULL
// matching NULL: " campo IS NULL " or " campo = 'value' ".
inline std::string IgualNulo(const std::string& campo, const Campo& valor) {
  if (valor.IsNull()) return " " + campo + " IS NULL ";
  return " " + campo + " = " + LiteralFiltro(valor.AsString()) + " ";
}

// A numeric column read as 0 when it is NULL or blank. A value that is not a number is
// read as 0 too, and a log record of the file being written names the field and the value,
// so that a bad value is never written as a plain zero unnoticed.
inline int64_t InteiroOuZero(GeraTxt& g, const Campo& c) {
  try {
    return c.AsInteger();
  } catch (const ErroConversao&) {
    if (!Trim(c.AsString()).empty()) g.ValorInvalido(c.FieldName(), c.AsString());
    return 0;
  }
}

inline double RealOuZero(GeraTxt& g, const Campo& c) {
  try {
    return c.AsFloat();
  } catch (const ErroConversao&) {
    if (!Trim(c.AsString()).empty()) g.ValorInvalido(c.FieldName(), c.AsString());
    return 0;
  }
}

// "dd/MM/yyyy" to "MM/dd/yyyy", the form in which a stored procedure takes a date.
inline std::string DataMesDiaAno(const std::string& ddmmyyyy) {
  if (ddmmyyyy.size() != 10) return ddmmyyyy;
  return ddmmyyyy.substr(3, 2) + "/" + ddmmyyyy.substr(0, 2) + ddmmyyyy.substr(5);
}

// Path of the file `nome` in `pasta` (a folder with its final separator), the name matched
// without regard to case; "" when the folder holds no such file.
inline std::string ProcuraSemCaixa(const std::string& pasta, const std::string& nome) {
  namespace fs = std::filesystem;
  std::error_code ec;
  if (fs::is_regular_file(pasta + nome, ec)) return pasta + nome;
  for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec)) {
    if (IguaisSemCaixa(it->path().filename().string(), nome) && it->is_regular_file(ec)) return it->path().string();
  }
  return {};
}

}  // namespace gerador
