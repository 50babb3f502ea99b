/*
 * Fills the contract, invoice and fleet tables through one call, which issues its statements in
 * order: contracts with their allocations and amendments, then invoices, then the fleet's fixed
 * rows, vehicles with cost centres, requisitions with their items, and trips. Every count is
 * derived from `empenhos`. The generated keys point into ranges the caller supplies (commitments
 * 1..empenhos, allocations 1..fichas, creditors 1..credores), so those rows are expected to exist
 * first.
 */
#pragma once
// The synthetic municipality's contracts, invoices and fleet, in proportion to its
// `empenhos` commitments of March: contracts signed in March (two allocations each, every
// third amended twice in March, every tenth rescinded in March) beside those of January;
// an invoice for every first liquidation of March; vehicles of the city hall (every tenth
// the chamber's) with cost centres, requisitions of every month paid under March's
// commitments, and trips of every month.
#include <algorithm>
#include <string>

#include "data/conexao.h"

namespace gerador::bench {

inline void ConstroiContratosSinteticos(Conexao& c, int empenhos, int fichas, int credores) {
  auto N = [](long long v) { return std::to_string(v); };
  // Invoice i belongs to commitment i's first liquidation (NUMSUB 1): gross 110 less a discount of
  // 10 gives 100. It is issued on day MOD(i, 31) of March and falls due at the same offset from 1
  // April, so i = 5 is issued 6 March and due 6 April. Even i also get an access key (i
  // left-padded with '3' to 44 characters) and a 15-character authorization.
  const int n = empenhos;
  // One contract per 20 commitments, at least 20; with 1000 commitments that is 50 contracts,
  // keyed M1/2012..M50/2012.
  const int contratos = std::max(20, n / 20);
  // With 1000 commitments the floor wins: 1000 / 100 = 10, so there are 20 vehicles with plates
  // V000001..V000020.
  const int veiculos = std::max(20, n / 100);
  // Requisition i charges vehicle MOD(i, veiculos)+1 and commitment MOD(i, n)+1 (as both NEMPG and
  // PKEMP), paid on day MOD(i, 365) of 2012. With 20 vehicles, requisition 25 uses vehicle 6 at km
  // 6025, and its third item, fuel, at 6075; both are above that vehicle's starting 6000. Item 2
  // is a part on even i and a service on odd i.
  const int requisicoes = std::max(100, n / 5);
  // Trip i leaves MOD(i, 8760) hours after 06:00 on 1 January and returns two hours later, using
  // vehicle MOD(i, veiculos)+1, school MOD(i, 50) and place MOD(i, 80). The place column is
  // written as a quoted identifier.
  const int viagens = std::max(100, n / 2);

  // Contract i is signed on day MOD(i, 31) of March (i = 7 gives 2012-03-08, i = 31 gives
  // 2012-03-01) and runs six months. Its two allocations are MOD(i, fichas)+1 and MOD(i+7,
  // fichas)+1, which coincide when fichas divides 7. On every third contract the amendments add
  // 500 and take off 200, both dated 31 March and moving the end to nine months after signing.
  // Every tenth contract is annulled on 30 March with kind '2'.
  c.Executa("EXECUTE BLOCK AS DECLARE i INTEGER = 1; DECLARE k VARCHAR(20); DECLARE d DATE; BEGIN WHILE (i <= " +
            N(contratos) + ") DO BEGIN k = 'M' || :i || '/2012'; d = DATEADD(MOD(:i, 31) DAY TO DATE '2012-03-01'); "
            "INSERT INTO CONTRATOS (CODIGO, EMPRESA, DTASSI, CODIF, RESPON, RESPON_DOC, NPROLI, TIPOCO, OBJETO, OBJETI, "
            "VIGENI, VIGENF, VALCON, REGEXE, FORPAG, MULTA_RESCISORIA, MULTA_INADIMPLENCIA, GARANT, DTPUBL, VEICPUB, "
            "DTANULA, TIPOANU) VALUES (:k, 1, :d, MOD(:i, " + N(credores) + ") + 1, 'RESPONSÁVEL ' || :i, "
            "LPAD(:i, 11, '0'), CASE WHEN MOD(:i, 4) = 0 THEN NULL ELSE :i || '/2012' END, "
            "'0' || (MOD(:i, 5) + 1), 'OBJETO; DO CONTRATO ' || :i, 'UNIDADE', :d, DATEADD(6 MONTH TO :d), "
            "1000 + MOD(:i * 37, 100000), '' || (MOD(:i, 5) + 1), 'PAGAMENTO MENSAL', '10%', '0,5% AO DIA', "
            "'0' || (MOD(:i, 5) + 1), :d, 'DIÁRIO OFICIAL', "
            "CASE WHEN MOD(:i, 10) = 0 THEN DATE '2012-03-30' END, CASE WHEN MOD(:i, 10) = 0 THEN '2' END); "
            "INSERT INTO CONTRATOS_DOTACAO (CONTRATO, FICHA, CODLO, CFPRO) VALUES (:k, MOD(:i, " + N(fichas) + ") + 1, "
            "'01' || LPAD(MOD(:i, 9) + 1, 2, '0') || '01', '04.122.0002.2001'); "
            "INSERT INTO CONTRATOS_DOTACAO (CONTRATO, FICHA, CODLO, CFPRO) VALUES (:k, MOD(:i + 7, " + N(fichas) + ") + 1, "
            "'01' || LPAD(MOD(:i + 3, 9) + 1, 2, '0') || '02', '12.361.0010.1005'); "
            "IF (MOD(:i, 3) = 0) THEN BEGIN "
            "INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DESCRICAO, DTLAN, VALOR, DATAENCERRAMENTO, DTPUBLICACAO, "
            "VEIC_PUBLICACAO) VALUES (:k, 1, 'ACRÉSCIMO; ' || :i, DATE '2012-03-31', 500, DATEADD(9 MONTH TO :d), "
            "DATE '2012-03-31', 'DIÁRIO OFICIAL'); "
            "INSERT INTO CONTRATOSADITAMENTO (CONTRATO, TERMO, DESCRICAO, DTLAN, VALOR, DATAENCERRAMENTO, DTPUBLICACAO, "
            "VEIC_PUBLICACAO) VALUES (:k, 2, 'SUPRESSÃO ' || :i, DATE '2012-03-31', -200, DATEADD(9 MONTH TO :d), "
            "DATE '2012-03-31', 'DIÁRIO OFICIAL'); END "
            "i = i + 1; END END");

  // Invoices: one for every first liquidation of March.
  c.Executa("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= " + N(n) + ") DO BEGIN "
            "INSERT INTO NOTA (PKEMP, NUMSUB, NOTA, SERIE, DTLAN, DTVENC, VLR_BRUTO, VLR_DESCONTO, VALOR, "
            "NFE_CHAVE_ACESSO, NFE_AUTORIZACAO) VALUES (:i, 1, LPAD(:i, 12, '0'), '1', "
            "DATEADD(MOD(:i, 31) DAY TO DATE '2012-03-01'), DATEADD(MOD(:i, 31) DAY TO DATE '2012-04-01'), 110, 10, 100, "
            "CASE WHEN MOD(:i, 2) = 0 THEN LPAD(:i, 44, '3') END, CASE WHEN MOD(:i, 2) = 0 THEN LPAD(:i, 15, '1') END); "
            "i = i + 1; END END");

  // The fleet: a destination and a cost centre per vehicle.
  c.Executa("INSERT INTO DESTINO (COD, EMPRESA) VALUES (1, 1)");
  // Destination 2 is company 2's; vehicles whose index is a multiple of 10 take it.
  c.Executa("INSERT INTO DESTINO (COD, EMPRESA) VALUES (2, 2)");
  c.Executa("INSERT INTO VEICULO_MARCA (CODIGO_MAR, DESCRICAO_MAR) VALUES (1, 'MARCA; UM')");
  c.Executa("INSERT INTO VEICULO_MARCA (CODIGO_MAR, DESCRICAO_MAR) VALUES (2, 'MARCA DOIS')");
  // Products C, P and S are the codes the requisition items name; only fuel (C) carries a fuel
  // kind.
  c.Executa("INSERT INTO CADEST (CADPRO, DISC1, TIPOPRO, TIPOCOMB) VALUES ('C', 'COMBUSTÍVEL', 'C', 'G')");
  c.Executa("INSERT INTO CADEST (CADPRO, DISC1, TIPOPRO) VALUES ('P', 'PEÇA; DE REPOSIÇÃO', 'P')");
  c.Executa("INSERT INTO CADEST (CADPRO, DISC1, TIPOPRO) VALUES ('S', 'SERVIÇO', 'S')");
  // Each vehicle's cost centre uses the vehicle's index as its code and the vehicle's plate, so a
  // requisition can name both from the same v. The hour-meter flag is 'S' when MOD(i, 9) = 2, and
  // the starting km is 1000 times the index.
  c.Executa("EXECUTE BLOCK AS DECLARE i INTEGER = 1; BEGIN WHILE (i <= " + N(veiculos) + ") DO BEGIN "
            "INSERT INTO VEICULO (PLACA, CODIGO_TIPO_VEI, CODIGO_MARCA_VEI, MODELO, ANO, CHASSI, RENAVAM, DESTINO, "
            "KMINICIAL, HORIMETRO) VALUES ('V' || LPAD(:i, 6, '0'), MOD(:i, 9) + 1, MOD(:i, 2) + 1, 'MODELO; ' || :i, 2010, "
            "'CHASSI' || LPAD(:i, 20, '0'), LPAD(:i, 11, '0'), CASE WHEN MOD(:i, 10) = 0 THEN 2 ELSE 1 END, 1000 * :i, "
            "CASE WHEN MOD(:i, 9) = 2 THEN 'S' ELSE 'N' END); "
            "INSERT INTO CENTROCUSTO (CODCCUSTO, EMPRESA, ORGAO, UNIDADE, PLACA) VALUES (:i, "
            "CASE WHEN MOD(:i, 10) = 0 THEN 2 ELSE 1 END, LPAD(MOD(:i, 9) + 1, 2, '0'), '01', 'V' || LPAD(:i, 6, '0')); "
            "i = i + 1; END END");

  // Requisitions spread over the year, paid under March commitments, three items each.
  c.Executa("EXECUTE BLOCK AS DECLARE i INTEGER = 1; DECLARE v INTEGER; BEGIN WHILE (i <= " + N(requisicoes) +
            ") DO BEGIN v = MOD(:i, " + N(veiculos) + ") + 1; "
            "INSERT INTO REQUI (REQUI, NEMPG_REQUI, PKEMP_REQUI, DTPAG) VALUES (:i, MOD(:i, " + N(n) + ") + 1, "
            "MOD(:i, " + N(n) + ") + 1, DATEADD(MOD(:i, 365) DAY TO DATE '2012-01-01')); "
            "INSERT INTO ICADREQ (REQUI, ITEM, CADPRO, PLACA, CODCCUSTO, QUAN2, VATO2, KM) VALUES (:i, 1, 'C', "
            "'V' || LPAD(:v, 6, '0'), :v, 40, 120, 1000 * :v + :i); "
            "INSERT INTO ICADREQ (REQUI, ITEM, CADPRO, PLACA, CODCCUSTO, QUAN2, VATO2, KM) VALUES (:i, 2, "
            "CASE WHEN MOD(:i, 2) = 0 THEN 'P' ELSE 'S' END, 'V' || LPAD(:v, 6, '0'), :v, 1, 300, 1000 * :v + :i); "
            "INSERT INTO ICADREQ (REQUI, ITEM, CADPRO, PLACA, CODCCUSTO, QUAN2, VATO2, KM) VALUES (:i, 3, 'C', "
            "'V' || LPAD(:v, 6, '0'), :v, 20, 60, 1000 * :v + :i + 50); "
            "i = i + 1; END END");

  // Trips spread over the year.
  c.Executa("EXECUTE BLOCK AS DECLARE i INTEGER = 1; DECLARE t TIMESTAMP; BEGIN WHILE (i <= " + N(viagens) +
            ") DO BEGIN t = DATEADD(MOD(:i, 365 * 24) HOUR TO TIMESTAMP '2012-01-01 06:00'); "
            "INSERT INTO PORTARIA (CODIGO, PLACA, SAIDA, ENTRADA, ESCOLA, \"LOCAL\") VALUES (:i, "
            "'V' || LPAD(MOD(:i, " + N(veiculos) + ") + 1, 6, '0'), :t, DATEADD(2 HOUR TO :t), 'ESCOLA; ' || MOD(:i, 50), "
            "'LOCAL ' || MOD(:i, 80)); "
            "i = i + 1; END END");
}

}  // namespace gerador::bench
