// How much narrowing a large dataset by an equality filter costs, next to fetching it.
// Builds a 200,000-row table in an embedded database, opens it into a dataset, then sets
// an equality filter 10,000 times (as a generator does once per parent row) and reads the
// rows each filter lets through.
#include <sys/resource.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>

#include "data/conexao.h"
#include "data/configuracao.h"
#include "data/dataset.h"
#include "data/dm.h"
#include "db/banco.h"

using namespace gerador;
using Relogio = std::chrono::steady_clock;

static double Segundos(Relogio::time_point a, Relogio::time_point b) {
  return std::chrono::duration<double>(b - a).count();
}

int main(int argc, char** argv) {
  const int linhas = argc > 1 ? std::stoi(argv[1]) : 200000;
  const int filtros = argc > 2 ? std::stoi(argv[2]) : 10000;
  const int chaves = 20000;  // distinct keys: about 10 rows per key
  namespace fs = std::filesystem;
  const fs::path pasta = fs::temp_directory_path() / "gerador-bench-filtro";
  fs::remove_all(pasta);
  fs::create_directories(pasta);
  const std::string banco = (pasta / "BENCH.FDB").string();

  CriaBancoDoEsquema(banco,
                     "CREATE TABLE ITENS (ID INTEGER NOT NULL PRIMARY KEY, CHAVE INTEGER, NOME VARCHAR(60), "
                     "VALOR NUMERIC(15,2), DATA DATE);\n"
                     "SET TERM ^ ;\nEXECUTE BLOCK AS DECLARE N INTEGER = 0; BEGIN WHILE (N < " + std::to_string(linhas) +
                         ") DO BEGIN INSERT INTO ITENS VALUES (:N, MOD(:N * 7919, " + std::to_string(chaves) +
                         "), 'ITEM DE DESPESA NÚMERO ' || :N, :N * 1.25, CAST('2012-01-01' AS DATE) + MOD(:N, 365)); "
                         "N = N + 1; END END^\nSET TERM ; ^\n");

  Conexao c;
  c.Abre(ParametrosConexao{banco, kUsuarioBanco, wrmk, "", BibliotecaCliente()});
  const char* sql = "select * from itens";

  // The floor: Firebird executing the query and fetching every row.
  auto t0 = Relogio::now();
  auto r = c.Consulta(sql);
  auto t1 = Relogio::now();
  const double busca = Segundos(t0, t1);
  r = {};

  Dataset d("bench", &c);
  d.SetCommandText(sql);
  t0 = Relogio::now();
  d.Open();
  t1 = Relogio::now();
  const double abre = Segundos(t0, t1);

  long long lidas = 0;
  double soma = 0;
  t0 = Relogio::now();
  d.SetFiltered(true);
  for (int i = 0; i < filtros; ++i) {
    d.SetFilter("CHAVE = " + std::to_string((i * 37) % chaves));
    for (d.First(); !d.Eof(); d.Next()) {
      soma += d.FieldByName("VALOR").AsFloat();
      ++lidas;
    }
  }
  t1 = Relogio::now();
  const double filtra = Segundos(t0, t1);

  rusage ru{};
  getrusage(RUSAGE_SELF, &ru);
  std::printf("linhas: %d, filtros: %d, linhas lidas pelos filtros: %lld (soma %.2f)\n", linhas, filtros, lidas, soma);
  std::printf("busca no Firebird (piso):      %8.3f s\n", busca);
  std::printf("abertura do dataset:           %8.3f s  (%.2fx o piso)\n", abre, abre / busca);
  std::printf("%d filtros de igualdade:    %8.3f s  (%.2fx o piso, %.1f us por filtro)\n", filtros, filtra,
              filtra / busca, filtra / filtros * 1e6);
  std::printf("memória máxima:                %8.1f MiB\n", ru.ru_maxrss / 1024.0);
  d.Close();
  c.Fecha();
  fs::remove_all(pasta);
  EncerraBiblioteca();
  return 0;
}
