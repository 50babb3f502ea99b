/*
 * Loads procurement data through one call, in an order the later rows rely on: creditor data and
 * certificates, cost centres, products with quotes and commissions are all written before the
 * processes that reference them. The process count is max(40, empenhos/25) and the product count
 * max(50, empenhos/50). Allocations and creditors are drawn from 1..fichas and 1..credores, which
 * the caller is expected to have created.
 */
#pragma once
// The procurement of the synthetic municipality: processes of the whole year (a quarter of
// them with their notice in March) cycling over the modalities, waivers among them, each
// with five items on two allocations and their foreseen amounts, one or two commissions,
// three participants with certificates, and a proposal of every participant for every item.
// Every hundredth process key holds a quote.
#include <algorithm>
#include <string>

#include "data/conexao.h"

namespace gerador::bench {

inline void ConstroiLicitacoes(Conexao& c, int empenhos, int fichas, int credores) {
  // Process i is keyed LPAD(i,5,'0') plus '/12', so i = 7 gives 00007/12. For i = 100 the SQL
  // '''A' adds an apostrophe and A, giving 00100'A/12. If MOD(i, 4) = 0 the base date is day
  // MOD(i, 31) of March; otherwise it is day MOD(i, 365) of the year. Publication, sending,
  // opinion, adjudication and homologation follow at +1, +10, +15, +19 and +20 days.
  const std::string P = std::to_string(std::max(40, empenhos / 25));
  // Odd items use f1 = MOD(i, fichas)+1 and even items use f2 = MOD(i+1, fichas)+1. The two differ
  // unless fichas is 1, so the second foreseen amount is written only when f2 <> f1.
  const std::string F = std::to_string(fichas);
  // Participants p = 0..2 are creditors MOD(i*3+p, credores)+1. Each proposes on all five items at
  // 10+k+p, and only p = 0 gets SUBEM 1. On even i the third participant's status is 'I'.
  const std::string C = std::to_string(credores);
  // Item k takes product MOD(i*5+k, produtos)+1 and quote MOD(i, produtos)+1; both fall within the
  // 1..produtos rows created below.
  const std::string produtos = std::to_string(std::max(50, empenhos / 50));

  c.Executa("UPDATE CADCLI SET EST = 'MG', CEP = '30000-000'");
  c.Executa("UPDATE TABEMPRESA SET ENDERECO = 'PRAÇA CENTRAL; 1', BAIRRO = 'CENTRO', CEP = '30100-000', "
            "FONE = '(31) 3000-0000', EMAIL_EMPRESA = 'compras@sintetica' WHERE EMPRESA = 1");
  // The state registration is the creditor code left-padded with zeros to 13 digits, so CODIF 42
  // gives 0000000000042.
  c.Executa("UPDATE DESFOR SET INEST = LPAD(CODIF, 13, '0'), UF = 'MG'");
  // Certificate codes 1 and 2 are the ones every participant row cites as its FGTS and INSS
  // certificates.
  c.Executa("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= " + C + ") DO BEGIN "
            "INSERT INTO DESFORCRC (CODIF, CODCRC, DOCNUMCRC, DATAEMICRC, DATAFIM) VALUES (:i, 1, 'FGTS ' || :i, "
            "DATE '2012-01-10', DATE '2012-07-10'); "
            "INSERT INTO DESFORCRC (CODIF, CODCRC, DOCNUMCRC, DATAEMICRC, DATAFIM) VALUES (:i, 2, 'INSS ' || :i, "
            "DATE '2012-01-11', DATE '2012-07-11'); i = i + 1; END END");
  // Cost centres 1..20 cover the items' MOD(i, 20)+1. UPDATE OR INSERT without MATCHING updates a
  // centre already stored under the same primary key rather than adding another.
  c.Executa("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= 20) DO BEGIN "
            "UPDATE OR INSERT INTO CENTROCUSTO (CODCCUSTO, EMPRESA, ORGAO, UNIDADE) VALUES (:i, 1, LPAD(MOD(:i, 9) + 1, 2, '0'), '01'); "
            "i = i + 1; END END");
  c.Executa("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= " + produtos + ") DO BEGIN "
            "INSERT INTO CADEST (CADPRO, DISC1, UNID1) VALUES (:i, 'PRODUTO; NÚMERO ' || :i, 'UN'); "
            "INSERT INTO CADORC (NUMORC, DTORC) VALUES (:i, DATE '2012-01-20'); i = i + 1; END END");
  // Ten commissions cover the processes' MOD(i, 10)+1 and MOD(i+5, 10)+1, which never coincide.
  // Each gets four members with a CPF built from i*10+k, so commission 3, member 2 gets
  // 00000000032.
  c.Executa("EXECUTE BLOCK AS DECLARE i INTEGER = 1; DECLARE k INTEGER; BEGIN WHILE (i <= 10) DO BEGIN "
            "INSERT INTO COMISSAO (CODCOMISS, TIPO, PORTARIA, DATA, DT_INI_PI, DT_FIM_PI) VALUES (:i, "
            "CASE WHEN MOD(:i, 2) = 0 THEN 'P' ELSE 'E' END, :i || '/2012', DATE '2012-01-02', DATE '2012-01-02', "
            "DATE '2012-12-31'); k = 1; WHILE (k <= 4) DO BEGIN "
            "INSERT INTO MEMBROS (CODCOMISS, CODIGO, CPF, NOME, CARGO, CARGOTP) VALUES (:i, :k, LPAD(:i * 10 + :k, 11, '0'), "
            "'MEMBRO ' || :k || ' DA COMISSÃO ' || :i, CASE :k WHEN 1 THEN 'Presidente' WHEN 2 THEN 'Secretario' "
            "ELSE 'Membro' END, 'Servidor Efetivo'); k = k + 1; END i = i + 1; END END");

  // The processes, their items, allocations, commissions, participants and proposals.
  c.Executa(
      "EXECUTE BLOCK AS DECLARE i INTEGER = 1; DECLARE k INTEGER; DECLARE p INTEGER; DECLARE n VARCHAR(20); "
      "DECLARE m VARCHAR(4); DECLARE d DATE; DECLARE f1 INTEGER; DECLARE f2 INTEGER; BEGIN "
      "WHILE (i <= " + P + ") DO BEGIN "
      "n = LPAD(:i, 5, '0') || CASE WHEN MOD(:i, 100) = 0 THEN '''A' ELSE '' END || '/12'; "
      "m = CASE MOD(:i, 6) WHEN 0 THEN 'PP01' WHEN 1 THEN 'CC01' WHEN 2 THEN 'TO01' WHEN 3 THEN 'CO01' "
      "WHEN 4 THEN 'DIS1' ELSE 'INE1' END; "
      "d = CASE WHEN MOD(:i, 4) = 0 THEN DATEADD(MOD(:i, 31) DAY TO DATE '2012-03-01') "
      "ELSE DATEADD(MOD(:i, 365) DAY TO DATE '2012-01-01') END; "
      "f1 = MOD(:i, " + F + ") + 1; f2 = MOD(:i + 1, " + F + ") + 1; "
      "INSERT INTO CADLIC (NUMLIC, EMPRESA, ANO, NUMERO, PROCESSO, NUMPRO, MODLIC, REGISTROPRECO, CHAMADAPUB, DTENV, "
      "DATAE, DTPUB, TIPOPUBL, DISCR7, OBRA, DISCR, PRORROGACAO, PRAZOEXTP, PRAZOEX, DISCR9, VALOR1, COMP, DTHOM, "
      "DTADJ, PARECERDT, PARECER, PARECERRESPTPDOC, PARECERRESPDOC, PARECERRESP) VALUES (:n, 1, 2012, :i, :i, "
      "MOD(:i, 50) + 1, :m, CASE WHEN MOD(:i, 7) = 0 THEN 'S' ELSE 'N' END, 'N', DATEADD(10 DAY TO :d), :d, "
      "DATEADD(1 DAY TO :d), CASE WHEN MOD(:i, 2) = 0 THEN 'Diario oficial' ELSE 'Jornal local' END, "
      "'Menor preco', CASE WHEN MOD(:i, 5) = 0 THEN 'S' ELSE 'N' END, 'OBJETO; DO PROCESSO ' || :i, 'Admitida', "
      "'D', 30, 'Em 30 dias', 1000 + MOD(:i, 100), CASE WHEN MOD(:i, 3) = 0 THEN '3' ELSE '2' END, "
      "DATEADD(20 DAY TO :d), DATEADD(19 DAY TO :d), DATEADD(15 DAY TO :d), 'J', 'C', LPAD(:i, 11, '0'), "
      "'PARECERISTA ' || :i); "
      "k = 1; WHILE (k <= 5) DO BEGIN "
      "INSERT INTO CADPROLIC (NUMLIC, ITEM, LOTELIC, CADPRO, NUMORC, VAMED1, QUAN1, CODCCUSTO, FICHA) VALUES (:n, :k, "
      "'1', MOD(:i * 5 + :k, " + produtos + ") + 1, MOD(:i, " + produtos + ") + 1, 10.5 + :k, 100 * :k, "
      "MOD(:i, 20) + 1, CASE WHEN MOD(:k, 2) = 0 THEN :f2 ELSE :f1 END); k = k + 1; END "
      "INSERT INTO CADPRO_FICHA_PREVISTA (NUMLIC, FICHA, VALOR) VALUES (:n, :f1, 9000 + MOD(:i, 10) * 1000); "
      "IF (f2 <> f1) THEN INSERT INTO CADPRO_FICHA_PREVISTA (NUMLIC, FICHA, VALOR) VALUES (:n, :f2, 5000); "
      "INSERT INTO LICITCOMISS (NUMLIC, CODCOMISS) VALUES (:n, MOD(:i, 10) + 1); "
      "IF (MOD(:i, 3) = 0) THEN INSERT INTO LICITCOMISS (NUMLIC, CODCOMISS) VALUES (:n, MOD(:i + 5, 10) + 1); "
      "p = 0; WHILE (p < 3) DO BEGIN "
      "INSERT INTO PROLIC (NUMLIC, CODIF, STATUS, CODCRC_FGTS, CODCRC_INSS) VALUES (:n, MOD(:i * 3 + :p, " + C +
      ") + 1, CASE WHEN :p = 2 AND MOD(:i, 2) = 0 THEN 'I' ELSE 'A' END, 1, 2); "
      "k = 1; WHILE (k <= 5) DO BEGIN "
      "INSERT INTO CADPRO (NUMLIC, CODIF, ITEM, CADPRO, VAUN1, QUAN1, SUBEM) VALUES (:n, MOD(:i * 3 + :p, " + C +
      ") + 1, :k, MOD(:i * 5 + :k, " + produtos + ") + 1, 10 + :k + :p, 100 * :k, CASE WHEN :p = 0 THEN 1 ELSE 0 END); "
      "k = k + 1; END p = p + 1; END "
      "i = i + 1; END END");
}

}  // namespace gerador::bench
