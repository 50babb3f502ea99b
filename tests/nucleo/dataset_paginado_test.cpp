// A query read forward in pages: the same rows as a whole reading whatever the page size,
// never more than a page held, the statement released at the end, at Close, on a failure and
// when the connection closes mid-reading, other statements running between pages.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "data/conexao.h"
#include "data/configuracao.h"
#include "data/dataset.h"
#include "db/banco.h"
#include "tests/fixture.h"

namespace gerador::teste {
namespace {

const char* const kLinhas = R"SQL(
CREATE TABLE LINHAS (X INTEGER, T VARCHAR(20), B BLOB SUB_TYPE TEXT);
INSERT INTO LINHAS (X, T, B) VALUES (1, 'um', 'blob um');
INSERT INTO LINHAS (X, T, B) VALUES (2, NULL, NULL);
INSERT INTO LINHAS (X, T, B) VALUES (3, 'três', 'blob três');
INSERT INTO LINHAS (X, T, B) VALUES (4, 'quatro', NULL);
INSERT INTO LINHAS (X, T, B) VALUES (5, 'cinco', 'blob cinco');
INSERT INTO LINHAS (X, T, B) VALUES (6, 'seis', NULL);
INSERT INTO LINHAS (X, T, B) VALUES (7, 'sete', 'blob sete');
)SQL";

int64_t Instrucoes(Conexao& c) {
  return c.Consulta("select count(*) from mon$statements where mon$attachment_id = current_connection")
      .linhas.at(0)
      .at(0)
      .Inteiro();
}

// Every row from First to Eof, fields joined by "|"; the most rows the dataset held at once.
std::vector<std::string> Le(Dataset& ds, int* maiorPagina = nullptr) {
  std::vector<std::string> out;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    if (maiorPagina) *maiorPagina = std::max(*maiorPagina, ds.RecordCount());
    std::string l;
    for (int i = 0; i < ds.FieldCount(); ++i) l += (i ? "|" : "") + (ds.Fields(i).IsNull() ? "∅" : ds.Fields(i).AsString());
    out.push_back(l);
  }
  return out;
}

class DatasetPaginadoTest : public ::testing::Test {
 protected:
  DatasetPaginadoTest() : banco_(kLinhas) { c_.Abre(ParametrosLocais(banco_.banco)); }
  BancoTeste banco_;
  Conexao c_;
};

// Page sizes that divide the rows, leave one over, take them in one page or more, with and
// without a filter that skips whole pages, in a transaction of their own and in the
// connection's explicit one, and with the statements running on the connection's thread.
TEST_F(DatasetPaginadoTest, MesmasLinhasQueALeituraInteira) {
  const std::string sql = "select x, t, b from linhas where x <= ? order by x desc";
  Dataset inteiro("inteiro", &c_);
  inteiro.SetCommandText(sql);
  inteiro.SetParams({Valor(7)});
  inteiro.Open();
  const std::vector<std::string> todas = Le(inteiro);
  ASSERT_EQ(todas.size(), 7u);
  ASSERT_EQ(todas[5], "2|∅|∅");
  inteiro.Close();
  const int64_t antes = Instrucoes(c_);

  int acompanhado = 0;
  for (bool acompanhamento : {false, true}) {
    std::optional<Conexao::Sessao> sessao;
    if (acompanhamento) sessao.emplace(c_, [&] { ++acompanhado; });
    for (bool explicita : {false, true}) {
      if (explicita) c_.IniciaTransacao();
      for (size_t pagina : {1u, 2u, 3u, 7u, 100u}) {
        for (bool filtrado : {false, true}) {
          SCOPED_TRACE("página " + std::to_string(pagina) + (filtrado ? ", filtrado" : "") +
                       (explicita ? ", transação explícita" : "") + (acompanhamento ? ", acompanhado" : ""));
          Dataset ds("paginado", &c_);
          ds.SetPaginacao(pagina);
          ds.SetCommandText(sql);
          ds.SetParams({Valor(7)});
          // Only rows 7 and 1: with pages of one to three, whole pages in between hold none.
          if (filtrado) {
            ds.SetOnFilterRecord([](const Linha& l) { return l[0].Inteiro() == 7 || l[0].Inteiro() == 1; });
            ds.SetFiltered(true);
          }
          ds.Open();
          int maior = 0;
          const std::vector<std::string> lidas = Le(ds, &maior);
          EXPECT_EQ(lidas, (filtrado ? std::vector<std::string>{todas.front(), todas.back()} : todas));
          EXPECT_LE(maior, static_cast<int>(pagina));
          // At the end the last row read stays the current one, and Next stays at the end.
          EXPECT_EQ(ds.FieldByName("X").AsInteger(), 1);
          ds.Next();
          EXPECT_TRUE(ds.Eof());
          // The last page read, the statement is gone before Close.
          EXPECT_EQ(Instrucoes(c_), antes);
        }
      }
      if (explicita) c_.Confirma();
    }
  }
  EXPECT_GT(acompanhado, 0);

  // A query without rows: at the end at once, its statement released.
  Dataset vazio("vazio", &c_);
  vazio.SetPaginacao(2);
  vazio.SetCommandText("select x from linhas where x > 100");
  vazio.Open();
  EXPECT_TRUE(vazio.Eof());
  EXPECT_TRUE(vazio.IsEmpty());
  EXPECT_EQ(Instrucoes(c_), antes);
}

// Other statements run between two pages (a child query opened for each row, a change
// written in a transaction of its own), and the reading goes on where it was.
TEST_F(DatasetPaginadoTest, OutrasInstrucoesEntreAsPaginas) {
  Dataset ds("paginado", &c_), filho("filho", &c_);
  ds.SetPaginacao(2);
  ds.SetCommandText("select x from linhas order by x");
  ds.Open();
  std::vector<std::string> lidas;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    const int64_t x = ds.FieldByName("X").AsInteger();
    filho.SetCommandText("select t from linhas where x = " + std::to_string(x));
    filho.Open();
    lidas.push_back(std::to_string(x) + "=" + filho.FieldByName("T").AsString());
    filho.Close();
    c_.Executa("update linhas set t = 'lido' where x = ?", {Valor(x)});
  }
  EXPECT_EQ(lidas, (std::vector<std::string>{"1=um", "2=", "3=três", "4=quatro", "5=cinco", "6=seis", "7=sete"}));
  EXPECT_EQ(c_.Consulta("select count(*) from linhas where t = 'lido'").linhas[0][0].Inteiro(), 7);
}

// A reading ended before its last page: by Close, by a failure in a later page (a division
// by zero on the fifth row), by the connection closing. Each releases the statement and its
// transaction, says why in the program's own words, and leaves the connection usable.
TEST_F(DatasetPaginadoTest, LeituraInterrompida) {
  const int64_t antes = Instrucoes(c_);
  {
    Dataset ds("fechado", &c_);
    ds.SetPaginacao(2);
    ds.SetCommandText("select x from linhas order by x");
    ds.Open();
    ds.Next();
    ds.Close();
    EXPECT_EQ(Instrucoes(c_), antes);
  }
  {
    Dataset ds("falha", &c_);
    ds.SetPaginacao(2);
    ds.SetCommandText("select 10 / (x - 5) from linhas order by x");
    ds.Open();
    std::vector<int64_t> lidas;
    try {
      for (ds.First(); !ds.Eof(); ds.Next()) lidas.push_back(ds.Fields(0).AsInteger());
      ADD_FAILURE() << "a divisão por zero não interrompeu a leitura";
    } catch (const ErroBanco& e) {
      EXPECT_NE(std::string(e.what()).find("divide"), std::string::npos) << e.what();
    }
    EXPECT_EQ(lidas, (std::vector<int64_t>{-2, -3, -5, -10}));
    EXPECT_EQ(Instrucoes(c_), antes);
    EXPECT_FALSE(c_.EmTransacao());
  }
  {
    Dataset ds("conexao fechada", &c_);
    ds.SetPaginacao(3);
    ds.SetCommandText("select x from linhas order by x");
    ds.Open();
    c_.Fecha();
    ds.Next();
    ds.Next();
    EXPECT_THROW(
        {
          try {
            ds.Next();
          } catch (const ErroBanco& e) {
            EXPECT_STREQ(e.what(),
                         "A leitura da consulta foi interrompida: a conexão com a base de dados foi fechada");
            throw;
          }
        },
        ErroBanco);
    ds.Close();
    c_.Abre(ParametrosLocais(banco_.banco));
    EXPECT_EQ(c_.Consulta("select count(*) from linhas").linhas[0][0].Inteiro(), 7);
  }
}

}  // namespace
}  // namespace gerador::teste
