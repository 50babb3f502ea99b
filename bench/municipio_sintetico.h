#pragma once
// A large synthetic municipality for the benchmarks: the city hall (entity 1) of 2012 with
// `empenhos` commitments in March and, in proportion, allocations, creditors, contracts
// and amendments, commitments of other months and of 2011, reinforcements, annulments,
// liquidations and their annulments, revenue allocations with a year of collections, and
// budget-change decrees. The rows are made by PSQL loops (EXECUTE BLOCK) inside the engine,
// so that building 60,000 commitments takes seconds.
#include <algorithm>
#include <string>

#include "data/conexao.h"
#include "data/configuracao.h"
#include "data/dm.h"
#include "db/banco.h"
#include "bench/sintetico_pagamentos.h"
#include "bench/sintetico_contas.h"
#include "bench/sintetico_contratos.h"
#include "bench/sintetico_licitacoes.h"

namespace gerador::bench {

inline const char* const kBaseSintetica = R"SQL(
INSERT INTO CADCLI (EMPRESA, CLNT1, MEXER, HABITANTES) VALUES (1, 'PREFEITURA SINTÉTICA', '2012', 250000);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, CGC, NOME_ORDENA, CPF_ORDENA)
  VALUES (1, 'PREFEITURA SINTÉTICA', 1, 2, '12.345.678/0001-90', 'ORDENADOR DE DESPESA', '111.222.333-44');
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (2, 'CÂMARA SINTÉTICA', 2, 1);
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, COD_TCE) VALUES ('3', '3', '90', '30', '00', '33903000');
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, COD_TCE) VALUES ('3', '3', '90', '39', '00', '33903900');
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, COD_TCE) VALUES ('3', '1', '90', '11', '00', '31901100');
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, COD_TCE) VALUES ('3', '1', '90', '92', '00', '31909200');
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, COD_TCE) VALUES ('4', '4', '90', '52', '00', '44905200');
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE) VALUES ('0100', '100');
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE) VALUES ('0101', '101');
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE) VALUES ('0102', '102');
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE) VALUES ('0118', '118');
INSERT INTO PARAMORC (LEI, DTLEI) VALUES ('1200', '2011-12-15');
)SQL";

// The classification of a commitment or allocation, cycled over the five mapped elements.
inline const char* const kClassificacao =
    "c = MOD(i, 5); "
    "cat = CASE c WHEN 4 THEN '4' ELSE '3' END; "
    "gru = CASE c WHEN 2 THEN '1' WHEN 3 THEN '1' WHEN 4 THEN '4' ELSE '3' END; "
    "ele = CASE c WHEN 0 THEN '30' WHEN 1 THEN '39' WHEN 2 THEN '11' WHEN 3 THEN '92' ELSE '52' END; ";

inline std::string N(long long v) { return std::to_string(v); }

// Drops every index that no constraint owns (the schema declares primary keys and no foreign
// keys, so only the primary keys' indexes remain): the indexes the schema adds for the demo and
// the tests (on dates, on the relationship code) are not in a municipality's own database, and
// the generation must not need them.
inline void RemoveIndicesDoEsquema(Conexao& c) {
  const ResultadoConsulta r = c.Consulta(
      "select trim(i.rdb$index_name) from rdb$indices i where coalesce(i.rdb$system_flag, 0) = 0 "
      "and not exists (select 1 from rdb$relation_constraints k where k.rdb$index_name = i.rdb$index_name)");
  for (const Linha& l : r.linhas) c.Executa("drop index " + *l[0].Texto());
}

// The indexes a suite's database has for its foreign keys: a child's columns that name its
// parent's primary key (the schema declares no foreign keys, so they are made here).
inline const char* const kIndicesDeChavesEstrangeiras[] = {
    "RECEIT (FICHA)", "RECEIT (CONTA)", "RECORC (FICHA)", "RECDIS (CODRE)", "DESALD (FICHA)", "DESALD (DECRETO)",
    "DESPES (FICHA)", "DESPES (PKEMPA)", "DESPES (CODIF)", "DESPES (CONTRATO)", "DESPES (NUMLIC)",
    "CONTRATOSADITAMENTO (CONTRATO)", "CONTRATOS_DOTACAO (CONTRATO)", "NOTA (PKEMP, NUMSUB)",
    "DESCSUB (PKEMP, NUMSUB)", "DESCSUB (FICHA)", "SUBORD (PKEMP, NUMSUB)", "SUBORD (ORDPG)",
    "RATEIO_PAGAMENTO (ORDPG)", "RATEIO_PAGAMENTO (PKEMP, NUMSUB)", "RATEIO_PAGAMENTO (CONTA)", "ORDCAI (CONTA)",
    "TRANSFERENCIA (CONTAORIGEM)", "TRANSFERENCIA (CONTADESTINO)", "ICADREQ (REQUI)", "PORTARIA (PLACA)",
    "CENTROCUSTO (PLACA)", "CADLOTELIC (NUMLIC)", "CADPRO_FICHA_PREVISTA (NUMLIC)", "PROLIC (NUMLIC)",
    "PROLIC (CODIF)", "CADPRO (NUMLIC)", "LICITCOMISS (NUMLIC)", "LICITCOMISS (CODCOMISS)"};

inline void CriaIndicesDeChavesEstrangeiras(Conexao& c) {
  int n = 0;
  for (const char* definicao : kIndicesDeChavesEstrangeiras)
    c.Executa("create index FK_SINTETICO_" + std::to_string(++n) + " on " + definicao);
}

// Builds the database file `banco` (which must not exist). Without `indicesDoEsquema`, with
// the tables' primary keys and the indexes of their foreign keys only, as a municipality's
// database has them.
inline void ConstroiMunicipio(const std::string& banco, int empenhos, bool indicesDoEsquema = false) {
  CriaBancoDoEsquema(banco, kBaseSintetica);
  Conexao c;
  c.Abre(ParametrosLocais(banco));
  if (!indicesDoEsquema) RemoveIndicesDoEsquema(c);

  const int n = empenhos;
  const int fichas = std::max(50, n / 100);
  const int credores = std::max(100, n / 20);
  const int contratos = std::max(20, n / 50);
  const int receitas = std::max(50, n / 20);
  const int decretos = std::max(10, n / 500);
  const int alteracoes = std::max(50, n / 10);

  // Expense allocations: every 10th created during the year, every 50th extra-budgetary
  // (its commitments are of type "EX"). The carried-over allocations are made with the
  // carried-over commitments (sintetico_contas.h).
  c.Executa("EXECUTE BLOCK AS DECLARE i INTEGER = 1; DECLARE c INTEGER; DECLARE cat CHAR(1); DECLARE gru CHAR(1); "
            "DECLARE ele CHAR(2); BEGIN WHILE (i <= " + N(fichas) + ") DO BEGIN " + kClassificacao +
            "INSERT INTO DESDIS (FICHA, EMPRESA, PODER, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, "
            "CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, FONCODIGO, DOTAC, EXTRA, CREDITO, BALCO) VALUES "
            "(:i, 1, '01', LPAD(MOD(:i, 9) + 1, 2, '0'), LPAD(MOD(:i, 3) + 1, 2, '0'), '04', '122', "
            "LPAD(MOD(:i, 40) + 1, 4, '0'), '2' || LPAD(MOD(:i, 999), 3, '0'), :cat, :gru, '90', :ele, '00', "
            "'010' || MOD(:i, 3), CASE WHEN MOD(:i, 10) = 0 THEN 0 ELSE 100000 END, "
            "CASE WHEN MOD(:i, 50) = 0 THEN 'S' ELSE 'N' END, CASE WHEN MOD(:i, 10) = 0 THEN 'ES' END, "
            "'331100000'); "
            "i = i + 1; END END");

  c.Executa("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= " + N(credores) + ") DO BEGIN "
            "INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF) VALUES (:i, 'CREDOR; NÚMERO ' || :i, "
            "'0' || (MOD(:i, 3) + 1), LPAD(:i, 14, '0')); i = i + 1; END END");

  c.Executa("EXECUTE BLOCK AS DECLARE i INTEGER = 1; DECLARE t INTEGER; BEGIN WHILE (i <= " + N(contratos) +
            ") DO BEGIN INSERT INTO CONTRATOS (CODIGO, EMPRESA, DTASSI) VALUES (:i || '/2012', 1, '2012-01-15'); "
            "t = 1; WHILE (t <= MOD(:i, 4)) DO BEGIN "
            "INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO) VALUES (:i || '/2012', :t); t = t + 1; END "
            "i = i + 1; END END");

  // Commitments of March (keys 1..n), with their liquidations: every third has a second
  // one, every twentieth an annulled first one. Commitments of 3 in 40 are expenses of
  // earlier years; those on the extra-budgetary allocations are of type "EX", each with its
  // first liquidation annulled in part.
  c.Executa("EXECUTE BLOCK AS DECLARE i INTEGER = 1; DECLARE c INTEGER; DECLARE cat CHAR(1); DECLARE gru CHAR(1); "
            "DECLARE ele CHAR(2); DECLARE v NUMERIC(14,2); DECLARE d DATE; DECLARE f INTEGER; "
            "BEGIN WHILE (i <= " + N(n) + ") DO BEGIN " +
            kClassificacao +
            "v = MOD(:i * 37, 100000) / 100.00 + 1; d = DATEADD(MOD(:i, 31) DAY TO DATE '2012-03-01'); "
            "f = MOD(:i, " + N(fichas) + ") + 1; "
            "INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, "
            "CATEC, VADEM, PRODU, CODIF, CONTRATO, LICIT, NUMLIC, PROC) VALUES (:i, :i, :d, "
            "CASE WHEN MOD(:f, 50) = 0 THEN 'EX' ELSE CASE MOD(:i, 4) WHEN 0 THEN 'OR' WHEN 1 THEN 'GL' WHEN 2 THEN 'ES' "
            "ELSE 'AD' END END, :f, :cat, :gru, '90', :ele, '00', :cat || '.' || :gru || '.90.' || :ele || '.00', :v, "
            "'  DESCRIÇÃO DO EMPENHO ' || :i || '; MATERIAL PARA A SECRETARIA  ', MOD(:i, " + N(credores) + ") + 1, "
            "CASE WHEN MOD(:i, 5) = 0 THEN (MOD(:i, " + N(contratos) + ") + 1) || '/2012' END, "
            "CASE MOD(:i, 6) WHEN 0 THEN 'PREGÃO PRESENCIAL' WHEN 1 THEN 'DISPENSA' WHEN 2 THEN 'DISPENSA 24' "
            "WHEN 3 THEN 'TOMADA DE PREÇOS' WHEN 4 THEN 'CONCORRÊNCIA' END, "
            "LPAD(MOD(:i, 999), 4, '0') || '/12', :i || '/2012'); "
            "INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VALOR) VALUES (:i, 1, NULL, :d, :v * 0.6); "
            "IF (MOD(:i, 3) = 0) THEN INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VALOR) VALUES (:i, 2, NULL, :d, :v * 0.3); "
            "IF (MOD(:i, 20) = 0 OR MOD(:f, 50) = 0) THEN "
            "INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VALOR) VALUES (:i, 3, 1, :d, :v * 0.1); "
            "i = i + 1; END END");

  // Commitments of January and February, and of 2011 carried over (on the carried-over
  // allocations, every other one processed) with liquidations in 2011 and March, the March
  // one paid in March by an order of its own.
  c.Executa("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= " + N(n / 4) + ") DO BEGIN "
            "INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, CATEC, VADEM, CODIF) "
            "VALUES (" + N(n) + " + :i, " + N(n) + " + :i, DATEADD(MOD(:i, 59) DAY TO DATE '2012-01-01'), 'OR', "
            "MOD(:i, " + N(fichas) + ") + 1, '3', '3', '90', '30', '00', '3.3.90.30.00', 100, 1); "
            "IF (MOD(:i, 4) = 0) THEN INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VALOR) "
            "VALUES (" + N(n) + " + :i, 1, NULL, DATE '2012-03-15', 50); "
            "i = i + 1; END END");
  c.Executa("EXECUTE BLOCK AS DECLARE i INTEGER = 1; DECLARE k INTEGER; BEGIN WHILE (i <= " + N(std::max(10, n / 100)) +
            ") DO BEGIN k = " + N(2 * n) + " + :i; "
            "INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, CATEC, VADEM, CODIF, "
            "CODLO_ANT, CFPRO_ANT, CATEC_ANT, FRC) "
            "VALUES (:k, :k, DATE '2011-10-10', 'OR', 800001 + MOD(:i, 2), '3', '1', '90', '92', '00', '3.1.90.92.00', 900, 1, "
            "'1020201', '04.122.0002.2001', '3.1.90.92.00', '0100'); "
            "INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VALOR) VALUES (:k, 1, NULL, DATE '2011-11-20', 300); "
            "INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VALOR) VALUES (:k, 2, NULL, DATE '2011-12-20', 200); "
            "INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VALOR) VALUES (:k, 3, NULL, DATE '2012-03-20', 100); "
            "INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, DATAE, VADEM) VALUES (:k, 1, 3, DATE '2012-03-22', 100); "
            "INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, PRODU, VALOR, DATAE, DTPAG) VALUES (9000000 + :i, 9000000 + :i, 'S', "
            "'RESTO A PAGAR ' || :k, 100, DATE '2012-03-22', DATE '2012-03-22'); "
            "INSERT INTO SUBORD (PKEMP, NUMSUB, ORDPG) VALUES (:k, 1, 9000000 + :i); "
            "INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, PKEMP, NEMPG, NUMSUB, DTLAN, VALOR, EMPRESA, TIPODOCFINAN, CHEQN, CONTA) "
            "VALUES (9000000 + :i, 9000000 + :i, :k, :k, 1, DATE '2012-03-22', 100, 1, 6, 'TED RP ' || :i, 1); "
            "i = i + 1; END END");

  // Reinforcements (every 10th March commitment) and annulments (every 15th; one in three
  // booked against another commitment, with an annulled liquidation).
  c.Executa("EXECUTE BLOCK AS DECLARE i INTEGER = 10; BEGIN WHILE (i <= " + N(n) + ") DO BEGIN "
            "INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM, REFORCO, PKEMPA) VALUES (" + N(3 * n) +
            " + :i, " + N(3 * n) + " + :i, DATE '2012-03-28', 'RF', MOD(:i, " + N(fichas) +
            ") + 1, 25, 'S', :i); i = i + 10; END END");
  c.Executa("EXECUTE BLOCK AS DECLARE i INTEGER = 15; DECLARE k INTEGER; BEGIN WHILE (i <= " + N(n) + ") DO BEGIN "
            "k = " + N(4 * n) + " + :i; "
            "INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM, PRODU, PKEMPA) VALUES (:k, :k, DATE '2012-03-30', "
            "CASE WHEN MOD(:i, 45) = 0 THEN 'DA' ELSE 'AN' END, MOD(:i, " + N(fichas) + ") + 1, -10, 'ANULAÇÃO', :i); "
            "IF (MOD(:i, 45) = 0) THEN INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VALOR) "
            "VALUES (:k, 1, 1, DATE '2012-03-30', 5); "
            "i = i + 15; END END");

  // Revenue allocations (every 10th a deduction) with collections on three days of each
  // month of the year.
  c.Executa("EXECUTE BLOCK AS DECLARE i INTEGER = 1; DECLARE m INTEGER; DECLARE codigo VARCHAR(13); "
            "DECLARE s INTEGER; BEGIN WHILE (i <= " + N(receitas) + ") DO BEGIN "
            "codigo = CASE WHEN MOD(:i, 10) = 0 THEN '97' || LPAD(:i, 8, '0') ELSE '1' || LPAD(:i, 9, '0') END; "
            "s = CASE WHEN MOD(:i, 10) = 0 THEN -1 ELSE 1 END; "
            "INSERT INTO RECTAB (CODRE, NOMRE) VALUES (:codigo, 'RECEITA; NÚMERO ' || :i); "
            "INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, COD_TCE, FONCODIGO) VALUES (:i, :codigo, 1, "
            "CASE WHEN MOD(:i, 10) = 0 THEN '9711210100' ELSE '11120431' END, '010' || MOD(:i, 3)); "
            "INSERT INTO RECORC (CODRE, FICHA, EMPRESA, TOTOR) VALUES (:codigo, :i, 1, :s * 120000); "
            "m = 1; WHILE (m <= 12) DO BEGIN "
            "INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (:i, DATEADD(:m - 1 MONTH TO DATE '2012-01-05'), :s * 1000); "
            "INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (:i, DATEADD(:m - 1 MONTH TO DATE '2012-01-15'), :s * 2000.5); "
            "INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (:i, DATEADD(:m - 1 MONTH TO DATE '2012-01-25'), :s * 333.33); "
            "m = m + 1; END i = i + 1; END END");

  // Decrees and the changes they booked, a tenth of them in March.
  c.Executa("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= " + N(decretos) + ") DO BEGIN "
            "INSERT INTO CADDECRETO (DECRETO, LEI, DTLEI, HISTORICO, DTLAN) VALUES (:i || '/2012', "
            "CASE WHEN MOD(:i, 7) = 0 THEN NULL ELSE 1300 + MOD(:i, 20) END, DATE '2012-02-01', "
            "'ABRE CRÉDITO; DECRETO ' || :i, DATE '2012-03-10'); i = i + 1; END END");
  c.Executa("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= " + N(alteracoes) + ") DO BEGIN "
            "INSERT INTO DESALD (NLANC, FICHA, DECRETO, VALOR, IE, DTLAN) VALUES (:i, MOD(:i, " + N(fichas) + ") + 1, "
            "(MOD(:i, " + N(decretos) + ") + 1) || '/2012', CASE WHEN MOD(:i, 4) = 0 THEN -50 ELSE 75 END, "
            "MOD(:i, 9) + 1, CASE WHEN MOD(:i, 10) = 0 THEN DATE '2012-03-10' ELSE DATE '2012-05-10' END); "
            "i = i + 1; END END");
  ConstroiPagamentos(c, n);
  ConstroiContas(c, n);
  ConstroiContratosSinteticos(c, n, fichas, credores);
  ConstroiLicitacoes(c, n, fichas, credores);
  if (!indicesDoEsquema) CriaIndicesDeChavesEstrangeiras(c);
  c.Fecha();
}

}  // namespace gerador::bench
