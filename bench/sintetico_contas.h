#pragma once
// Bank accounts, cash and carried-over commitments of the synthetic municipality: a few
// hundred bank accounts with a ledger entry every fortnight, transfers between them, the
// year's revenue booked into them, payment shares through the year, one cash account with a
// year of daily movements, and commitments of 2010 and 2011 carried over with annulments in
// January and March; all in proportion to the `n` commitments of March.
#include <algorithm>
#include <string>

#include "data/conexao.h"

namespace gerador::bench {

inline void ConstroiContas(Conexao& c, int n) {
  auto N = [](long long v) { return std::to_string(v); };
  const int contas = std::max(20, n / 50);
  const int restos = std::max(20, n / 10);
  // Accounts 1..contas of the city hall (the payments' accounts among them, made again here) (every 7th of the chamber, every 40th closed in a
  // month of the year, every 9th an investment account); account 100000 the cash.
  c.Executa("EXECUTE BLOCK AS DECLARE i INTEGER = 1; DECLARE m INTEGER; BEGIN WHILE (i <= " + N(contas) + ") DO BEGIN "
            "UPDATE OR INSERT INTO DESCON (CONTA, BANCO, AGENCIA, CONTAC, TIPO, BALCO, EMPRESA, NOME_COMPLETO, RECUR, DATA_ENCERRA) "
            "VALUES (:i, LPAD(MOD(:i, 5) * 100 + 1, 3, '0'), LPAD(MOD(:i, 30), 4, '0') || '-' || MOD(:i, 10), "
            "CASE WHEN MOD(:i, 2) = 0 THEN :i || '-' || MOD(:i, 9) ELSE :i || 'X' END, "
            "CASE MOD(:i, 6) WHEN 0 THEN 'CM' WHEN 1 THEN 'ED' WHEN 2 THEN 'FU' WHEN 3 THEN 'SD' WHEN 4 THEN 'OU' ELSE 'CS' END, "
            "CASE WHEN MOD(:i, 9) = 0 THEN '311410000' ELSE '111120100' END, CASE WHEN MOD(:i, 7) = 0 THEN 2 ELSE 1 END, "
            "CASE WHEN MOD(:i, 3) = 0 THEN NULL ELSE 'CONTA; NÚMERO ' || :i END, 'CONTA ' || :i, "
            "CASE WHEN MOD(:i, 40) = 0 THEN DATEADD(MOD(:i, 12) MONTH TO DATE '2012-01-20') END); "
            "INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (:i, 10000 + :i, 0, DATE '2012-01-01'); "
            "m = 0; WHILE (m < 24) DO BEGIN "
            "INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (:i, MOD(:i * 13 + :m, 500) + 0.25, MOD(:i * 7 + :m, 450), "
            "DATEADD(:m * 15 DAY TO DATE '2012-01-02')); m = m + 1; END "
            "INSERT INTO TRANSFERENCIA (CONTAORIGEM, CONTADESTINO, VALOR, DTLAN) VALUES (:i, MOD(:i, " + N(contas) +
            ") + 1, 100 + :i, DATEADD(MOD(:i, 360) DAY TO DATE '2012-01-01')); "
            "INSERT INTO TRANSFERENCIA (CONTAORIGEM, CONTADESTINO, VALOR, DTLAN) VALUES (:i, 100000, 50, "
            "DATEADD(MOD(:i, 31) DAY TO DATE '2012-03-01')); "
            "i = i + 1; END END");
  c.Executa("EXECUTE BLOCK AS DECLARE d INTEGER = 0; BEGIN "
            "INSERT INTO DESCON (CONTA, TIPO, BALCO, EMPRESA, NOME_COMPLETO) VALUES (100000, 'CM', '311110000', 1, 'CAIXA'); "
            "INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (100000, 1500, 0, DATE '2012-01-01'); "
            "WHILE (d < 366) DO BEGIN "
            "INSERT INTO ORDCAI (CONTA, CREDI, DEBIT, DTLAN) VALUES (100000, MOD(:d * 17, 300) + 0.5, MOD(:d * 11, 280), "
            "DATEADD(:d DAY TO DATE '2012-01-01')); d = d + 1; END END");
  // The revenue of the year into the accounts (every 20th allocation's into the cash) and
  // an extra-budgetary allocation with receipts and reversals.
  c.Executa("UPDATE RECEIT SET DTLAN = DTREC, CONTA = CASE WHEN MOD(FICHA, 20) = 0 THEN 100000 ELSE MOD(FICHA, " +
            N(contas) + ") + 1 END");
  c.Executa("INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, COD_TCE, FONCODIGO, EXTRA) VALUES (900000, 'E1', 1, '0001', '0100', 'S')");
  c.Executa("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= " + N(contas * 4) + ") DO BEGIN "
            "INSERT INTO RECEIT (FICHA, DTREC, VAREC, CONTA, DTLAN) VALUES (900000, DATEADD(MOD(:i, 360) DAY TO DATE '2012-01-01'), "
            "CASE WHEN MOD(:i, 5) = 0 THEN -20 ELSE 75.5 END, CASE WHEN MOD(:i, 10) = 0 THEN 100000 ELSE MOD(:i, " +
            N(contas) + ") + 1 END, DATEADD(MOD(:i, 360) DAY TO DATE '2012-01-01')); i = i + 1; END END");
  // Payment shares of the March commitments through the accounts and the cash, a tenth of
  // them reversed, and of the other months.
  c.Executa("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= " + N(n) + ") DO BEGIN "
            "INSERT INTO RATEIO_PAGAMENTO (ORDPG, PKEMP, DTLAN, VALOR, EMPRESA, CONTA) VALUES (800000 + :i, :i, "
            "DATEADD(MOD(:i, 300) DAY TO DATE '2012-01-01'), CASE WHEN MOD(:i, 10) = 0 THEN -15 ELSE 40 END, 1, "
            "CASE WHEN MOD(:i, 25) = 0 THEN 100000 ELSE MOD(:i, " + N(contas) + ") + 1 END); i = i + 2; END END");
  // Carried-over commitments (allocations on the 3211 balance account; every other one
  // processed); half of them annulled in part, alternately in January and in March.
  c.Executa("EXECUTE BLOCK AS DECLARE i INTEGER = 1; DECLARE k INTEGER; BEGIN "
            "INSERT INTO DESDIS (FICHA, EMPRESA, FONCODIGO, EXTRA, BALCO, RPROC) VALUES (800001, 1, '0100', 'N', '321110000', 'S'); "
            "INSERT INTO DESDIS (FICHA, EMPRESA, FONCODIGO, EXTRA, BALCO, RPROC) VALUES (800002, 1, '0101', 'N', '321120000', 'N'); "
            "WHILE (i <= " + N(restos) + ") DO BEGIN k = 7000000 + :i; "
            "INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM, PRODU, CODIF, CODLO_ANT, CFPRO_ANT, CATEC_ANT, FRC) "
            "VALUES (:k, :i, DATEADD(MOD(:i, 700) DAY TO DATE '2010-01-05'), 'OR', 800001 + MOD(:i, 2), 500 + MOD(:i, 900), "
            "'RESTO A PAGAR ' || :i, MOD(:i, 100) + 1, '1' || LPAD(MOD(:i, 9) + 1, 2, '0') || '0201', '04.122.0002.2001', "
            "'3.3.90.30.00', '010' || MOD(:i, 3)); "
            "IF (MOD(:i, 4) < 2) THEN INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM, PRODU, CODIF, CODLO_ANT, "
            "CFPRO_ANT, FRC, PKEMPA) VALUES (:k + 1000000, :i, CASE WHEN MOD(:i, 4) = 0 THEN DATE '2012-01-20' ELSE DATE '2012-03-20' END, "
            "'AN', 800001 + MOD(:i, 2), -100, 'CANCELAMENTO', MOD(:i, 100) + 1, '1010201', '04.122.0002.2001', '0100', :k); "
            "i = i + 1; END END");
}

}  // namespace gerador::bench
