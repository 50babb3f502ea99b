// The liquidation files of the monthly follow-up: LQD.CSV (liquidations of the month) and
// ALQ.CSV (their annulments), each record 10 followed by its source of funds (record 11) and,
// for expenses of earlier years, by the months in which they were liquidated (records 12).
#include <set>
#include <string>

#include "generation/funcoes.h"
#include "generation/gera_txt.h"
#include "generation/comum.h"

namespace gerador {

namespace {

// Writes the records 12 of the commitment `chave` once per file: after the first record 10
// of that commitment, never again after its later ones.
void EscreveRegistros12(GeraTxt& g, Dataset& competencias, CamposDe& cc, const Campo& chave,
                        std::set<int64_t>& escritos) {
  // A liquidation without a commitment key writes no records 12.
  if (chave.IsNull()) return;
  const int64_t pkemp = chave.AsInteger();
  // The insert fails for a key already in the set, so when commitment 57 has two liquidations in
  // the month, only the first record 10 is followed by its records 12.
  if (!escritos.insert(pkemp).second) return;
  // Walks the rows of competencias for this commitment until its end or a cancellation, one record
  // 12 per month and year.
  for (FiltraFilhos(competencias, "codreduzido2", pkemp); !competencias.Eof() && !g.Cancelado();
       competencias.Next()) {
    g.EscreveLinha({"12", cc("codreduzido2").AsString(),
                    cc("mescompetencia").AsString(),
                    cc("exerciciocompetencia").AsString(),
                    GeraTxt::Valor2(cc("vldespexercant").AsFloat())});
  }
}

}  // namespace

void GeraTxt::AMLQD() {
  Cria_Arquivo("LQD", "DETALHAMENTO DA LIQUIDAÇÃO DA DESPESA");
  const std::string entidade = std::to_string(empresa);
  Dataset& lqd = DM.cds_aux;
  // Positive vadem rows are liquidations. tpliquidacao is 2 for an allocation whose balco starts
  // with 3211, and 1 otherwise. codunidade joins organ, "0" and unit, so organ "02" and unit "01"
  // give "02001". Ordering by commitment and then liquidation number keeps a commitment's
  // liquidations together.
  const std::string consulta =
      " SELECT '10' AS TIPOREGISTRO, v.pkemp as codreduzido, te.CODAUDESP  AS CODORGAO, DD.ORGAO || '0' || DD.UNIDADE as codunidade, "
      "case when dd.balco like '3211%' then 2      else 1 end as tpliquidacao, d.nempg as nroempenho, d.datae as dtempenho, "
      "v.datae as dtliquidacao, v.numsub as nroliquidacao, v.vadem as vlliquidacao, te.NOME_ORDENA as nomeliquidante, "
      "te.CPF_ORDENA as cpfliquidante, fc.FONCODIGOTCE as codfonterecursos "
      "from viewliq v left join despes d on (d.pkemp=v.pkemp) left join desdis dd on (d.ficha=dd.ficha) "
      "left join tabempresa te on (te.empresa=dd.empresa) left join foncodigo fc on (fc.FONCODIGO=dd.Foncodigo) "
      "where v.vadem>0 and extract (year from v.datae) = (select mexer from cadcli) "
      "and ((dd.balco not like '3211%' and dd.extra<>'S') or (dd.extra='N')) and dd.empresa = '" + entidade + "' "
      "and extract (month from v.datae) = '" + mesReferencia + "' and extract (year from v.datae)=(select mexer from cadcli) order by 2,9";

  Dataset& competencias = DM.cds_aux2;
  // Liquidations made in years before the exercise, for commitments whose catec falls under
  // 3.1.__.91 or 3.1.__.92, summed per commitment, month and year, with no restriction on the
  // month.
  competencias.SetCommandText(
      " select '12' as tiporegistro2, d.pkemp as codreduzido2, extract (month from v.datae) as mescompetencia, "
      "extract (year from v.datae)as exerciciocompetencia, sum(v.vadem) as vldespexercant "
      "from VIEWLIQ v left join despes d on (d.pkemp=v.pkemp) left join desdis dd on (dd.ficha=d.ficha) "
      "where v.vadem>0 and (d.catec LIKE '3.1.__.91%' OR d.catec LIKE '3.1.__.92%')  and extract (year from v.datae)<(select mexer from cadcli) "
      "and dd.empresa = '" + entidade + "' group by 1,2,3,4");

  // The set lives for one run of the file, so each commitment gets its records 12 at most once in
  // LQD.CSV.
  std::set<int64_t> comRegistros12;
  CamposDe cl(lqd), cc(competencias);
  auto texto = [&](const char* campo) { return cl(campo).AsString(); };
  GeraRegistrosPaginados(lqd, consulta, [&] {
    const std::string codreduzido = texto("codreduzido");
    // Record 11 repeats the whole liquidated value against the allocation's single source of
    // funds.
    const std::string valor = Valor2(cl("vlliquidacao").AsFloat());
    EscreveLinha({"10", codreduzido, CodigoOrgao(cl("CODORGAO")), texto("codunidade"),
                  texto("tpliquidacao"), texto("nroempenho"), Data8(cl("dtempenho")),
                  Data8(cl("dtliquidacao")), texto("nroliquidacao"), valor,
                  Corta(LimpaTexto(texto("nomeliquidante")), 120), Somente_Numeros(texto("cpfliquidante"))});
    EscreveLinha({"11", codreduzido, texto("codfonterecursos"), valor});
    EscreveRegistros12(*this, competencias, cc, cl("codreduzido"), comRegistros12);
  });
}

void GeraTxt::AMALQ() {
  Cria_Arquivo("ALQ", "DETALHAMENTO DA ANULAÇÃO DA LIQUIDAÇÃO DA DESPESA");
  const std::string entidade = std::to_string(empresa);
  // For an annulment booked against another commitment ("DA"), the liquidation it annuls is
  // the one numbered NUMSUBA of that commitment, and the record names that commitment and
  // that liquidation (each number with its own date), as LQD.CSV wrote them. The annulments are those of the liquidations LQD.CSV writes: an
  // extra-budgetary allocation's are left out, as their liquidations and commitments are.
  Dataset& alq = DM.cds_aux;
  // Negative vadem rows are annulments. When the commitment is not "DA", DTLIQUIDACAO is the date
  // of the liquidation numbered NUMSUBA of the same commitment. Rows come out by commitment number
  // and date, then annulment number and date.
  const std::string consulta =
      " SELECT '10' AS TIPOREGISTRO, V.PKEMP AS CODREDUZIDO, te.CODAUDESP  AS CODORGAO, DD.ORGAO || '0' || DD.UNIDADE as codunidade, "
      "case when d.tpem = 'DA' then (select dd.nempg from despes dd where dd.pkemp=d.pkempa)      else D.nempg end AS NROEMPENHO, "
      "case when d.tpem = 'DA' then (select dd.datae from despes dd where dd.pkemp=d.pkempa)      else D.datae end AS DTEMPENHO, "
      "case when d.tpem= 'DA' then (select first 1 vv.datae from viewliq vv where vv.pkemp=d.pkempa and vv.numsub=v.numsuba )      else (SELECT VV.DATAE FROM viewliq VV WHERE VV.PKEMP=V.pkemp AND VV.NUMSUB=V.numsuba) end AS DTLIQUIDACAO, "
      "V.NUMSUB AS NROLIQUIDACAOANL, V.DATAE AS DTANULACAOLIQ, "
      "V.NUMSUBA AS NROLIQUIDACAO, "
      "case when dd.balco like '3211%' then 2      else 1 end as tpliquidacao, V.vadem AS VLANULADO, fc.FONCODIGOTCE as codfonterecursos "
      "FROM VIEWLIQ V LEFT JOIN DESPES D ON (D.PKEMP=V.PKEMP) LEFT JOIN DESDIS DD ON (DD.FICHA=D.FICHA) "
      "left join foncodigo fc on (coalesce(fc.FONCODIGO,d.frc)=dd.Foncodigo) LEFT JOIN tabempresa TE ON (TE.EMPRESA=DD.EMPRESA) "
      "WHERE EXTRACT (YEAR FROM V.DATAE)=(SELECT MEXER FROM CADCLI) and DD.EMPRESA = '" + entidade + "' AND V.vadem <0 "
      "and ((dd.balco not like '3211%' and dd.extra<>'S') or (dd.extra='N')) "
      "AND EXTRACT (MONTH FROM V.DATAE) = '" + mesReferencia + "' ORDER BY 5, 6,8,9";

  Dataset& competencias = DM.cds_aux2;
  // Unlike LQD's, these records 12 sum the annulments (vadem < 0) made in the reference month of
  // the exercise year, per commitment, month and year.
  competencias.SetCommandText(
      " select '12' as tiporegistro2, d.pkemp as codreduzido2, extract (month from v.datae) as mescompetencia, "
      "extract (year from v.datae)as exerciciocompetencia, sum(v.vadem) as vldespexercant "
      "from VIEWLIQ v left join despes d on (d.pkemp=v.pkemp) left join desdis dd on (dd.ficha=d.ficha) "
      "where v.vadem<0 and (d.catec LIKE '3.1.__.91%' or d.catec LIKE '3.1.__.92%') and extract (month from v.datae)= '" +
      mesReferencia + "' and dd.empresa = '" + entidade +
      "' and extract (year from v.datae)=(select mexer from cadcli) group by 1,2,3,4");

  // Tracks the commitments already given records 12 in this ALQ.CSV run, kept apart from LQD's.
  std::set<int64_t> comRegistros12;
  CamposDe cl(alq), cc(competencias);
  auto texto = [&](const char* campo) { return cl(campo).AsString(); };
  GeraRegistros(alq, consulta, [&] {
    const std::string codreduzido = texto("CODREDUZIDO");
    // VLANULADO reaches Valor2 as the query gives it, and comes from rows with vadem < 0.
    const std::string valor = Valor2(cl("VLANULADO").AsFloat());
    // Record 10 names the commitment and the annulled liquidation with their dates first, then the
    // annulment's date and number, then the liquidation type and value.
    EscreveLinha({"10", codreduzido, CodigoOrgao(cl("CODORGAO")), texto("codunidade"),
                  texto("NROEMPENHO"), Data8(cl("DTEMPENHO")), Data8(cl("DTLIQUIDACAO")),
                  texto("NROLIQUIDACAO"), Data8(cl("DTANULACAOLIQ")), texto("NROLIQUIDACAOANL"),
                  texto("tpliquidacao"), valor});
    EscreveLinha({"11", codreduzido, texto("codfonterecursos"), valor});
    EscreveRegistros12(*this, competencias, cc, cl("CODREDUZIDO"), comRegistros12);
  });
}

}  // namespace gerador
