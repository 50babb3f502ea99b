#pragma once
// The court's code of an expense element by its CATEC, as the files of carried-over
// commitments write the element of the earlier year: the mapping read once per file.
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "generation/comum.h"

namespace gerador {

class ElementosDaDespesa {
 public:
  // `ds` is a free auxiliary dataset; `arquivo`, `registro` and `dica` are those of the log
  // records.
  ElementosDaDespesa(GeraTxt& g, Dataset& ds, std::string arquivo, int registro, std::string dica)
      : g_(g), ds_(ds), arquivo_(std::move(arquivo)), registro_(registro), dica_(std::move(dica)) {}

  // The code of the row first in key order among those of `catec` ("" when `catec` is NULL
  // or not mapped). A CATEC of several rows is logged once, naming every code.
  std::string Codigo(const Campo& catec) {
    if (catec.IsNull()) return {};
    if (!leu_) Le();
    const std::string texto = catec.AsString();
    auto it = codigos_.find(SemBrancosFinais(texto));
    if (it == codigos_.end()) return {};
    Elemento& e = it->second;
    if (e.codigos.size() > 1 && !e.logado) {
      e.logado = true;
      std::string lista;
      for (const auto& c : e.codigos) lista += (lista.empty() ? "" : ", ") + c;
      g_.Log(arquivo_,
             "O ELEMENTO DE DESPESA " + texto + " ESTÁ RELACIONADO A MAIS DE UM CÓDIGO DO TCE (" + lista +
                 "): INFORMADO O CÓDIGO " + e.codigos.front() + ". ",
             registro_, dica_);
    }
    return e.codigos.front();
  }

 private:
  struct Elemento {
    std::vector<std::string> codigos;  // in key order
    bool logado = false;
  };
  // Texts compared as the database compares them: trailing blanks do not count.
  static std::string SemBrancosFinais(std::string s) {
    while (!s.empty() && s.back() == ' ') s.pop_back();
    return s;
  }
  void Le() {
    leu_ = true;
    ds_.SetCommandText(
        "select t.CATEC, t.COD_TCE from tabcatec t where t.CATEC is not null "
        "order by t.CATEGORIA, t.GRUPO, t.MODALIDADE, t.ELEMENTO, t.DESDOBRO");
    ds_.Open();
    CamposDe c(ds_);
    for (ds_.First(); !ds_.Eof(); ds_.Next())
      codigos_[SemBrancosFinais(c("CATEC").AsString())].codigos.push_back(c("COD_TCE").AsString());
    ds_.Close();
  }

  GeraTxt& g_;
  Dataset& ds_;
  std::string arquivo_;
  int registro_;
  std::string dica_;
  bool leu_ = false;
  std::map<std::string, Elemento> codigos_;
};

}  // namespace gerador
