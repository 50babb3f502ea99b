#pragma once
// Payments of the synthetic municipality (see municipio_sintetico.h): every March
// commitment's first liquidation paid by its own order in March (one in four in two shares,
// cheque and transfer), from a few hundred bank accounts; retentions on one step in three
// (INSS, and IRRF on one in six), values advanced on the payroll steps, annulled payments
// (one order in 25 annulled by an order, one commitment in 100 by a "DA" commitment), and
// the extra-budgetary movements: the retained amounts received every day and the
// commitments on the extra-budgetary allocations classified by kind.
#include <algorithm>
#include <string>

#include "data/conexao.h"

namespace gerador::bench {

inline void ConstroiPagamentos(Conexao& c, int empenhos) {
  const std::string n = std::to_string(empenhos);
  const std::string contas = std::to_string(std::max(20, empenhos / 200));

  c.Executa("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= " + contas + ") DO BEGIN "
            "UPDATE OR INSERT INTO DESCON (CONTA, EMPRESA, BANCO, AGENCIA, CONTAC, TIPO, BALCO, RECUR, NOME_COMPLETO) "
            "VALUES (:i, 1, LPAD(MOD(:i, 5) * 100 + 1, 3, '0'), LPAD(MOD(:i, 97), 4, '0') || '-' || MOD(:i, 10), "
            "CASE WHEN MOD(:i, 3) = 0 THEN :i || 'X' ELSE :i || '-' || MOD(:i, 9) END, "
            "CASE MOD(:i, 4) WHEN 0 THEN 'CM' WHEN 1 THEN 'ED' WHEN 2 THEN 'FU' ELSE 'SD' END, '111120100', "
            "'CONTA ' || :i, 'CONTA; BANCÁRIA ' || :i) MATCHING (CONTA); i = i + 1; END END");

  // Revenue allocations that receive the retentions: INSS and IRRF (extra-budgetary),
  // salary advances, ISSQN (budget revenue).
  c.Executa(
      "EXECUTE BLOCK AS BEGIN "
      "INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, TIPO_TCE, SUBTIPO_TCE, DESC_SUBTIPO_TCE) VALUES (900001, 1, 'S', '01', '0001', 'INSS RETIDO'); "
      "INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, TIPO_TCE, SUBTIPO_TCE, DESC_SUBTIPO_TCE) VALUES (900002, 1, 'S', '01', '0003', 'IRRF RETIDO'); "
      "INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, TIPO_TCE, SUBTIPO_TCE, DESC_SUBTIPO_TCE, SUBTIPO3_TCE, DESC_SUBTIPO3_TCE) "
      "VALUES (900003, 1, 'S', '02', '0005', 'ADIANTAMENTO; SALARIAL', '01', 'ADIANTAMENTO; SALARIAL DESCONTADO'); "
      "INSERT INTO RECDIS (FICHA, EMPRESA, EXTRA, COD_TCE) VALUES (900004, 1, 'N', '11130500'); "
      "UPDATE DESDIS SET TIPO_TCE = CASE WHEN MOD(FICHA, 100) = 0 THEN '04' ELSE '01' END, "
      "SUBTIPO_TCE = LPAD(MOD(FICHA / 50, 4) + 1, 4, '0'), DESC_SUBTIPO_TCE = 'EXTRA; ORÇAMENTÁRIA ' || FICHA "
      "WHERE EXTRA = 'S'; "
      "END");

  c.Executa(
      "EXECUTE BLOCK AS DECLARE i INTEGER = 1; DECLARE v NUMERIC(14,2); DECLARE d DATE; DECLARE t INTEGER; "
      "BEGIN WHILE (i <= " + n + ") DO BEGIN "
      "v = (MOD(:i * 37, 100000) / 100.00 + 1) * 0.6; d = DATEADD(MOD(:i, 31) DAY TO DATE '2012-03-01'); "
      "INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, DATAE, VADEM) VALUES (:i, 1, 1, :d, :v); "
      "INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, PRODU, VALOR, DATAE, DTPAG) VALUES (:i, :i, 'S', "
      "CASE WHEN MOD(:i, 2) = 0 THEN 'PAGAMENTO; DA NOTA ' || :i END, :v, :d, :d); "
      "INSERT INTO SUBORD (PKEMP, NUMSUB, ORDPG) VALUES (:i, 1, :i); "
      "t = CASE WHEN MOD(:i, 4) = 0 THEN 2 ELSE 6 END; "
      "IF (MOD(:i, 4) = 0) THEN BEGIN "
      "INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, PKEMP, NEMPG, NUMSUB, DTLAN, VALOR, EMPRESA, TIPODOCFINAN, CHEQN, CONTA) "
      "VALUES (:i, :i, :i, :i, 1, :d, :v - 0.5, 1, 2, 'CH ' || :i, MOD(:i, " + contas + ") + 1); "
      "INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, PKEMP, NEMPG, NUMSUB, DTLAN, VALOR, EMPRESA, TIPODOCFINAN, CHEQN, CONTA) "
      "VALUES (:i, :i, :i, :i, 1, :d, 0.5, 1, 6, 'TED ' || :i, MOD(:i + 7, " + contas + ") + 1); END "
      "ELSE INSERT INTO RATEIO_PAGAMENTO (ORDPG, ORDPGSEQ, PKEMP, NEMPG, NUMSUB, DTLAN, VALOR, EMPRESA, TIPODOCFINAN, CHEQN, CONTA) "
      "VALUES (:i, :i, :i, :i, 1, :d, :v, 1, :t, 'TED ' || :i, MOD(:i, " + contas + ") + 1); "
      "IF (MOD(:i, 3) = 0) THEN INSERT INTO DESCSUB (PKEMP, NUMSUB, FICHA, VALOR, COMP) VALUES (:i, 1, 900001, :v * 0.11, 'S'); "
      "IF (MOD(:i, 6) = 0) THEN INSERT INTO DESCSUB (PKEMP, NUMSUB, FICHA, VALOR, COMP) VALUES (:i, 1, 900002, :v * 0.015, 'S'); "
      "IF (MOD(:i, 7) = 0) THEN INSERT INTO DESCSUB (PKEMP, NUMSUB, FICHA, VALOR, COMP) VALUES (:i, 1, 900004, :v * 0.05, 'S'); "
      "IF (MOD(:i, 5) = 2) THEN INSERT INTO DESCSUB (PKEMP, NUMSUB, FICHA, VALOR, COMP) VALUES (:i, 1, 900003, 10, 'S'); "
      "IF (MOD(:i, 25) = 0) THEN BEGIN "
      "INSERT INTO DESSUB (PKEMP, NUMSUB, NUMLIQ, NUMSUBA, DATAE, VADEM) VALUES (:i, 2, 1, 1, DATE '2012-03-31', -1); "
      "INSERT INTO ORDPAG (ORDPG, ORDPGSEQ, COMP, PRODU, VALOR, DATAE, DTPAG) VALUES (" + n + " + :i, " + n +
      " + :i, 'S', 'ANULAÇÃO', -1, DATE '2012-03-31', DATE '2012-03-31'); "
      "INSERT INTO SUBORD (PKEMP, NUMSUB, ORDPG) VALUES (:i, 2, " + n + " + :i); END "
      "IF (MOD(:i, 100) = 0) THEN INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM, VAPAG, DTPAG, PKEMPA) "
      "VALUES (" + std::to_string(5LL * empenhos) + " + :i, :i, DATE '2012-03-31', 'DA', "
      "(SELECT FICHA FROM DESPES WHERE PKEMP = :i), -1, -1, DATE '2012-03-31', :i); "
      "i = i + 1; END END");

  // The retained amounts received on the extra-budgetary allocations, every day of March.
  c.Executa("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= " + std::to_string(std::max(31, empenhos / 20)) +
            ") DO BEGIN INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (900001 + MOD(:i, 3), "
            "DATEADD(MOD(:i, 31) DAY TO DATE '2012-03-01'), 12.34); i = i + 1; END END");
}

}  // namespace gerador::bench
