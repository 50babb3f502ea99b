// The invoice and vehicle files of the monthly follow-up: NTF.CSV (the invoices behind the
// entity's liquidations of the month) and CVC.CSV (the entity's vehicles, each with its
// expenses of the month and its trips of the month).
#include <string>

#include "generation/comum.h"
#include "generation/funcoes.h"
#include "generation/gera_txt.h"

namespace gerador {

void GeraTxt::NTF() {
  Cria_Arquivo("NTF", "NOTAS FISCAIS");
  Dataset& notas = DM.cds_aux;
  // codnotafiscal joins pkemp, numsub and characters 8 to 12 of nota. tipodocumento maps CODTIP
  // '01' to 2 and '02' to 1, and gives NULL otherwise. notafiscaleletronica is 1 only when both
  // the access key and the authorisation are non-empty, otherwise 2. "order by 17" sorts by the
  // issue date (dtemissaonf) before the keys.
  const std::string consulta =
      "SELECT '10' as tiporegistro, n.pkemp||n.numsub||substring (n.nota from 8 for 5) as codnotafiscal, "
      "te.CODAUDESP as codorgao, n.nota as nfnumero, n.serie as nfserie, "
      "case when df.CODTIP ='01' then 2 when df.CODTIP ='02' then 1 end as tipodocumento, "
      "df.INSMF as nrodocumento, df.NOME as nomecredor, df.INEST as nroinscestadual, "
      "df.INSCIM as nroinscmunicipal, df.CEPCI as nomemunicipio, df.cep as cepmunicipio, "
      "df.UF as ufcredor, case when n.nfe_chave_acesso <>'' and n.nfe_autorizacao <>'' then 1 else 2 end as notafiscaleletronica, "
      "n.nfe_chave_acesso as chaveacesso, n.nfe_autorizacao as nfaidf, "
      "n.dtlan as dtemissaonf, n.dtvenc as dtvencimentonf, n.vlr_bruto as nfvalortotal, "
      "n.vlr_desconto as nfvalordesconto, n.valor as nfvalorliquido "
      "from nota n "
      "left join viewliq v on(v.pkemp=n.pkemp and v.numsub=n.numsub) "
      "left join despes dp on (dp.pkemp=v.pkemp) "
      "left join desdis dd on (dd.ficha = dp.ficha) "
      "left join tabempresa te on (te.empresa=dd.empresa) "
      "left join desfor df on (df.codif=dp.codif) "
      "where te.empresa = '" + std::to_string(empresa) + "' "
      "and extract (month from v.datae)= '" + mesReferencia + "' "
      "and extract (year from v.datae)=(select mexer from cadcli) "
      "order by 17, n.pkemp, n.numsub, n.nota";
  CamposDe c(notas);
  // texto cleans a field's text with LimpaTexto. digitos keeps only its digits, which suits
  // document numbers, registrations and CEPs.
  auto texto = [&](const char* campo) { return LimpaTexto(c(campo).AsString()); };
  auto digitos = [&](const char* campo) { return Somente_Numeros(c(campo).AsString()); };
  GeraRegistrosPaginados(notas, consulta, [&] {
    // The fields go in the order of the query's columns, but the record type is written as a
    // literal. Dates are written with Data8 and amounts with Valor2.
    EscreveLinha({"10",
                  texto("codnotafiscal"),
                  CodigoOrgao(c("codorgao")),
                  texto("nfnumero"),
                  texto("nfserie"),
                  texto("tipodocumento"),
                  digitos("nrodocumento"),
                  texto("nomecredor"),
                  digitos("nroinscestadual"),
                  digitos("nroinscmunicipal"),
                  texto("nomemunicipio"),
                  digitos("cepmunicipio"),
                  texto("ufcredor"),
                  texto("notafiscaleletronica"),
                  texto("chaveacesso"),
                  texto("nfaidf"),
                  Data8(c("dtemissaonf")),
                  Data8(c("dtvencimentonf")),
                  Valor2(c("nfvalortotal").AsFloat()),
                  Valor2(c("nfvalordesconto").AsFloat()),
                  Valor2(c("nfvalorliquido").AsFloat())});
  });
}

// Writes CVC.CSV. Each vehicle row gives a record 10. After the first row of each plate come that
// plate's expense records 11 and then its trip records 12.
void GeraTxt::AMCVC() {
  Cria_Arquivo("CVC", "Cadastro de Veículos ou Equipamentos");
  const std::string entidade = std::to_string(empresa);

  // The vehicles whose destination belongs to the entity, one row per distinct unit of their
  // cost centres (the rows of a plate side by side).
  Dataset& veiculos = DM.cds_aux;
  // Codes 1, 2, 4, 5 and 6 become tpVeiculo '03', 3 becomes '02', 7 becomes '04', 8 becomes '05',
  // and any other code becomes '99'. For example, code 4 gives type '03' with subtype '07', and
  // code 1 gives '03' with subtype '99'. codunidade is orgao, '0', unidade, so orgao 2 and unidade
  // 1 give "201". "order by 4, 3" keeps each plate's rows adjacent, and the repeat check below
  // depends on that.
  const std::string consulta =
      "select distinct '10' as tiporegistro, e.codaudesp as codorgao, "
      "c.orgao || '0' || c.unidade as codunidade, v.placa as codVeiculo, "
      "case when ( (v.codigo_tipo_vei = 1) or (v.codigo_tipo_vei = 2) or (v.codigo_tipo_vei = 4) or "
      "(v.codigo_tipo_vei = 5) or (v.codigo_tipo_vei = 6) ) then '03' when v.codigo_tipo_vei = 3 then '02' "
      "when v.codigo_tipo_vei = 7 then '04' when v.codigo_tipo_vei = 8 then '05' else '99' end as tpVeiculo, "
      "case when v.codigo_tipo_vei = 4 then '07' when v.codigo_tipo_vei = 2 then '06' when v.codigo_tipo_vei = 5 then '05' "
      "when v.codigo_tipo_vei = 3 then '02' when v.codigo_tipo_vei = 7 then '10' when v.codigo_tipo_vei = 8 then '24' "
      "else '99' end as subtipoVeiculo, "
      "v.modelo as descVeiculo, m.descricao_mar as marca, v.modelo, v.ano, "
      "v.placa, v.chassi, v.renavam as nroRenavam, v.chassi as nroSerie, "
      "'01' as situacao "
      "from veiculo v "
      "left join veiculo_marca m on v.codigo_marca_vei=m.codigo_mar "
      "left join destino d on v.destino=d.cod "
      "left join tabempresa e on e.empresa=d.empresa "
      "left join centrocusto c on v.placa=c.placa "
      "where d.empresa = " + entidade + " "
      "order by 4, 3";

  // The expenses of the month and working year of every vehicle, charged to cost centres of
  // the entity; each vehicle finds its own by its plate.
  Dataset& gastos = DM.cds_aux1;
  // Rows are grouped on their first nine columns, summing quantity and value. The lowest and
  // highest odometer readings of the month become KMAnt and KMAtual. tipoGasto is '08' for tipopro
  // P or E, and '01', '02' or '04' for fuel types A, G or D. A requisition is picked by its
  // payment date and by the entity of its cost centre, not by the vehicle's destination.
  gastos.SetCommandText(
      "select v.placa, dd.orgao||'0'||dd.unidade as codUnidadeEmpenho, "
      "requi.nempg_requi as nroEmpenho, dp.datae as dtEmpenho, case v.horimetro when 'S' then '02' else '01' end as tpDeslocamento, "
      "case when ((cadest.tipopro='P') or (cadest.tipopro='E')) then '08' "
      "when ((cadest.tipopro='C') and (cadest.tipocomb='A')) then '01' "
      "when ((cadest.tipopro='C') and (cadest.tipocomb='G')) then '02' "
      "when ((cadest.tipopro='C') and (cadest.tipocomb='D')) then '04' "
      "when (cadest.tipopro='L') then '06' when (cadest.tipopro='S') then '09' else '99' end as tipoGasto, "
      "cadest.disc1 as dscPecasServicos, '1' as atestadoControle, v.kminicial as kminicial_ano, "
      "sum(icadreq.quan2) as qtdeUtilizada, sum(icadreq.vato2) as vlGasto, "
      "min(icadreq.km) as KMAnt, Max(icadreq.km) as KMAtual "
      "from requi "
      "inner join icadreq on icadreq.requi=requi.requi "
      "inner join cadest on cadest.cadpro=icadreq.cadpro "
      "inner join veiculo v on (v.placa=icadreq.placa) "
      "left join despes dp on (requi.pkemp_requi=dp.pkemp) "
      "left join desdis dd on (dd.ficha=dp.ficha) "
      "inner join centrocusto cc on (cc.codccusto=icadreq.codccusto) "
      "where extract(year from requi.dtpag)=(select mexer from cadcli) and cc.empresa = " + entidade + " "
      "and extract (month from requi.dtpag)= '" + mesReferencia + "' "
      "group by 1,2,3,4,5,6,7,8,9 order by 1,3,2,4,6,7");

  // The trips of the month and working year of every vehicle.
  Dataset& viagens = DM.cds_aux2;
  // A trip counts in a month when either its exit or its entry falls in it. So a trip leaving in
  // one month and returning in the next is written in both months.
  viagens.SetCommandText(
      "select p.placa, p.escola, p.\"LOCAL\" as local_viagem from PORTARIA p "
      "where ( ( extract( month from p.saida )= " + mesReferencia +
      " and extract( year from p.saida )= (select mexer from cadcli) ) "
      "or ( extract( month from p.entrada )= " + mesReferencia +
      " and extract( year from p.entrada )= (select mexer from cadcli) ) ) "
      "order by p.placa, p.saida, p.entrada");

  // In January the initial odometer is the vehicle's yearly kminicial. In other months it is the
  // lowest reading of the month.
  const bool janeiro = mesReferencia == "01";
  std::string placaAnterior;
  // primeiraLinha keeps a first vehicle with an empty plate from matching the empty placaAnterior.
  // Without it, that vehicle would be taken as a repeat and lose its records 11 and 12.
  bool primeiraLinha = true;
  CamposDe c(veiculos), cg(gastos), cv(viagens);
  auto texto = [&](const char* campo) { return c(campo).AsString(); };
  // livre cleans a field's text and then cuts it to n characters.
  auto livre = [&](const char* campo, size_t n) { return Corta(LimpaTexto(texto(campo)), n); };
  // The rows of the current vehicle.
  auto porPlaca = [&](Dataset& ds, const std::string& placa) { FiltraFilhos(ds, "placa", placa); };

  // A cancelled run leaves no filter behind: the next run opens these datasets with other
  // queries.
  const bool concluido = GeraRegistros(veiculos, consulta, [&] {
    const std::string orgao = CodigoOrgao(c("codorgao"));
    const std::string unidade = texto("codunidade");
    const std::string placa = texto("placa");
    const std::string tipo = texto("tpVeiculo");
    // Only types built from codes 1, 2, 4, 5 and 6 count as plated vehicles. Trim guards against
    // padding around the code.
    const bool veiculoDePlaca = Trim(tipo) == "03";
    // A plated vehicle carries its chassis (up to 30 characters) and RENAVAM, with a blank serial
    // number. Any other vehicle gets blanks in both of those and its chassis, cut to 20
    // characters, as the serial. For example, code 3 (type '02') writes " ", " ", chassi[0..20).
    EscreveLinha({"10", orgao, unidade, LimpaTexto(texto("codVeiculo")), tipo, texto("subtipoVeiculo"),
                  livre("descVeiculo", 100), livre("marca", 50), livre("modelo", 50), texto("ano"),
                  LimpaTexto(placa),
                  veiculoDePlaca ? livre("chassi", 30) : " ",
                  veiculoDePlaca ? LimpaTexto(texto("nroRenavam")) : " ",
                  veiculoDePlaca ? " " : livre("nroSerie", 20),
                  "01"});
    // A vehicle of several units has its expenses and trips written once, after its first row.
    const bool repetida = !primeiraLinha && placa == placaAnterior;
    // repetida must be computed before placaAnterior is overwritten. Otherwise every row would
    // compare against itself and always count as a repeat.
    primeiraLinha = false;
    placaAnterior = placa;
    if (repetida) return;

    // porPlaca narrows gastos to this plate's rows. A cancel ends the loop between rows.
    for (porPlaca(gastos, placa); !gastos.Eof() && !Cancelado(); gastos.Next()) {
      // inicial is a reference to the chosen field, so the January choice is made once for each
      // expense row.
      const Campo& inicial = janeiro ? cg("kminicial_ano") : cg("KMAnt");
      // The plate comes from the expense row. "2" and the last "1" are fixed values, and the
      // description is cleaned and cut to 50 characters.
      EscreveLinha({"11", orgao, unidade, LimpaTexto(cg("placa").AsString()), "2",
                    cg("codUnidadeEmpenho").AsString(), cg("nroEmpenho").AsString(), Data8(cg("dtEmpenho")),
                    cg("tpDeslocamento").AsString(), Somente_Numeros(inicial.AsString()),
                    Somente_Numeros(cg("KMAtual").AsString()), cg("tipoGasto").AsString(),
                    cg("qtdeUtilizada").AsString(), Valor2(cg("vlGasto").AsFloat()),
                    Corta(LimpaTexto(cg("dscPecasServicos").AsString()), 50), "1"});
    }

    for (porPlaca(viagens, placa); !viagens.Eof() && !Cancelado(); viagens.Next()) {
      // Each trip writes its school and place, cleaned, followed by the fixed values "1", "1" and
      // "07".
      EscreveLinha({"12", orgao, unidade, LimpaTexto(cv("placa").AsString()), LimpaTexto(cv("escola").AsString()),
                    LimpaTexto(cv("local_viagem").AsString()), "1", "1", "07"});
    }
  });
  // Clearing the filters only after an interrupted run leaves no plate filter on the datasets that
  // later generations reuse.
  if (!concluido) DM.Limpa_Filtros();
}

}  // namespace gerador
