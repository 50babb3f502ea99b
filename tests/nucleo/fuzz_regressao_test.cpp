// Inputs the fuzzers found (bench/fuzz), fed again to the parser that failed on them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/filtro.h"

namespace gerador {
namespace {

const std::vector<DefCampo> kCampos = {{"NOME", TipoCampo::String, 20}, {"FICHA", TipoCampo::Integer, 0}};

// 2,128 opening parentheses exhausted the stack of the recursive parser; NOT nests the same way.
TEST(FuzzRegressaoTest, FiltroAninhadoDemaisERecusadoSemEsgotarAPilha) {
  for (const std::string& texto : {std::string(2128, '('), std::string(2128, '(') + "FICHA = 1" + std::string(2128, ')'),
                                   [] {
                                     std::string s;
                                     for (int i = 0; i < 5000; ++i) s += "NOT ";
                                     return s + "FICHA = 1";
                                   }()}) {
    try {
      ExpressaoFiltro::Compila(texto, kCampos);
      ADD_FAILURE() << "aceito";
    } catch (const ErroFiltro& e) {
      EXPECT_NE(std::string(e.what()).find("parênteses ou NOT aninhados demais"), std::string::npos);
    }
  }
  // A depth any real filter keeps still compiles and evaluates.
  const std::string fundo = std::string(60, '(') + "FICHA = 1" + std::string(60, ')') + " AND NOT NOT NOT NOME IS NULL";
  auto filtro = ExpressaoFiltro::Compila(fundo, kCampos);
  EXPECT_TRUE(filtro->Avalia({Valor("A"), Valor(int64_t{1})}));
  EXPECT_FALSE(filtro->Avalia({Valor(), Valor(int64_t{1})}));
}

}  // namespace
}  // namespace gerador
