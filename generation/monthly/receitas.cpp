// The revenue files of the monthly follow-up: REC.CSV (revenue of the month by allocation,
// each with its collection by source of funds) and ARC.CSV (revenue corrections, written
// without records).
#include <string>

#include "generation/funcoes.h"
#include "generation/gera_txt.h"
#include "generation/comum.h"

namespace gerador {

namespace {

// The court's revenue heading: the digits of COD_TCE; for a deduction heading (first digit
// 9) the eight digits from the third on, otherwise the first eight.
std::string Rubrica(const std::string& codTce) {
  const std::string d = Somente_Numeros(codTce);
  if (!d.empty() && d[0] == '9') return d.size() > 2 ? d.substr(2, 8) : std::string();
  return d.substr(0, 8);
}

}  // namespace

void GeraTxt::AMREC(const std::string& /*mes*/) {
  Dataset& rec = DM.cds_aux;
  rec.SetCommandText("select Mexer from cadcli");
  rec.Open();
  const std::string ano = rec.FieldByName("Mexer").AsString();
  const Instalacao cliente = LeInstalacao(DM);
  const auto periodo = PeriodoReferencia(ano);
  const std::string inicio = DataMesDiaAno(periodo.first);
  const std::string fim = DataMesDiaAno(periodo.second);
  const std::string entidade = std::to_string(empresa);
  // The period goes to the procedure as bound values; the parameters are taken off both
  // datasets when the generator ends, however it ends.
  struct SemParametros {
    Dataset& a;
    Dataset& b;
    ~SemParametros() {
      a.SetParams({});
      b.SetParams({});
    }
  } semParametros{DM.cds_aux, DM.cds_aux2};

  Cria_Arquivo("REC", "DETALHAMENTO DAS RECEITAS DO MÊS");
  // One row per allocation: the forecast rows (recorc) are summed by RECEITA_NIVEL, not
  // joined, so an allocation forecast in several rows is not repeated.
  rec.SetCommandText(
      " SELECT '10' AS TIPOREGISTRO, RECEITA_NIVEL.N7 AS CODRECEITA, TE.CODAUDESP AS CODORGAO, "
      "CASE WHEN (RECEITA_NIVEL.N7 LIKE '97%') THEN '95'       WHEN (RECEITA_NIVEL.N7 LIKE '92%') THEN '92'       END AS identificadordeducao, "
      "rd.COD_TCE as rubrica, NOME7 as especificacao, "
      "CASE WHEN ((RECEITA_NIVEL.N7 LIKE '97%') OR (RECEITA_NIVEL.N7 LIKE '92%')) THEN ORCADA_ATUAL*(-1) ELSE ORCADA_ATUAL END AS vlprevistoatualizado, "
      "CASE WHEN ((RECEITA_NIVEL.N7 LIKE '97%') OR (RECEITA_NIVEL.N7 LIKE '92%')) THEN MES*(-1) ELSE MES END as vlarrecadado , "
      "CASE WHEN ((RECEITA_NIVEL.N7 LIKE '97%') OR (RECEITA_NIVEL.N7 LIKE '92%')) THEN anterior*(-1) ELSE ANTERIOR END as vlacufonmesant, "
      "RECEITA_NIVEL.FICHA  , RECEITA_NIVEL.FICHA FROM RECEITA_NIVEL(?, ?) "
      "left join recdis rd on  (rd.ficha=receita_nivel.FICHA) "
      "left join TABEMPRESA TE  on (rd.empresa=te.empresa) "
      "WHERE RECEITA_NIVEL.FICHA IN (SELECT RECDIS.FICHA FROM RECDIS WHERE RECDIS.EMPRESA ='" + entidade + "' ) "
      "and RECEITA_NIVEL.mes <> 0 order by 2");
  rec.SetParams({Valor(inicio), Valor(fim)});
  rec.Open();

  // The collection by source of funds, one row per allocation (FICHA2): each record 10 is
  // followed by the rows of its own allocation, even when another allocation shares its code.
  Dataset& fontes = DM.cds_aux2;
  fontes.SetCommandText(
      " select '11'  as tiporegistro, rd.COD_TCE as rubrica, fc.FONCODIGOTCE as codfonte, "
      "orcada_atual as vlprevistoatualizadofonte, mes as vlarrecadadofonte, anterior as vlacumuladofontemesant, "
      "RECEITA_NIVEL.N7 AS CODRECEITA2, RECEITA_NIVEL.FICHA AS FICHA2 FROM RECEITA_NIVEL(?, ?) "
      "left join recdis rd on  (rd.ficha=receita_nivel.FICHA) "
      "left join TABEMPRESA TE  on (rd.empresa=te.empresa) "
      "left join foncodigo fc on (fc.FONCODIGO=rd.FONCODIGO) "
      "WHERE RECEITA_NIVEL.FICHA IN (SELECT RECDIS.FICHA FROM RECDIS WHERE RECDIS.EMPRESA ='" + entidade + "'  ) "
      "and  RECEITA_NIVEL.N7 not like '97%' and RECEITA_NIVEL.mes <> 0 "
      "UNION ALL "
      "select '11'  as tiporegistro, rd.COD_TCE as rubrica, fc.FONCODIGOTCE as codfonte, "
      "orcada_atual*(-1) as vlprevistoatualizadofonte, mes*(-1) as vlarrecadadofonte, "
      "anterior*(-1) as vlacumuladofontemesant, RECEITA_NIVEL.N7 AS CODRECEITA2, RECEITA_NIVEL.FICHA AS FICHA2 "
      "FROM RECEITA_NIVEL(?, ?) "
      "left join recdis rd on  (rd.ficha=receita_nivel.FICHA) "
      "left join TABEMPRESA TE  on (rd.empresa=te.empresa) "
      "left join foncodigo fc on (fc.FONCODIGO=rd.FONCODIGO) "
      "WHERE RECEITA_NIVEL.FICHA IN (SELECT RECdis.FICHA FROM RECdis WHERE RECdis.EMPRESA = '" + entidade + "' ) "
      "and  RECEITA_NIVEL.N7  like '97%' and RECEITA_NIVEL.mes <> 0 "
      "order by 2,3");
  fontes.SetParams({Valor(inicio), Valor(fim), Valor(inicio), Valor(fim)});

  IniciaProgresso(rec.RecordCount());
  const bool temRegistros = rec.RecordCount() > 0;
  const std::string dicaRubrica =
      Dica("INFORMAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES - CÓDIGO DAS RECEITAS \rENTIDADE:  ", cliente.nome);
  const std::string dicaPrevisao =
      Dica("INFORMAR EM: MÓDULO CONTAS  - RECEITA - ALTERAÇÃO DE PREVISAO \rENTIDADE:  ", cliente.nome);

  CamposDe cr(rec), cf(fontes);
  rec.First();
  if (!Percorre(rec, [&] {
    const std::string rubrica = Rubrica(cr("rubrica").AsString());
    const std::string previsto = Valor2(cr("vlprevistoatualizado").AsFloat());
    if (rubrica.empty())
      Log("REC", "RUBRICA DA RECEITA CONFORME TABELA DO TCE-MG NÃO INFORMADO. ", cliente.registro, dicaRubrica);
    if (previsto == "000")
      Log("REC", "VALOR DA RECEITA PREVISTA DA FICHA : " + cr("FICHA").AsString() + " NÃO INFORMADO. ",
          cliente.registro, dicaPrevisao);
    EscreveLinha({"10", Somente_Numeros(cr("CODRECEITA").AsString()),
                  CodigoOrgao(cr("CODORGAO")), OuBranco(cr("identificadordeducao").AsString()),
                  rubrica, LimpaTexto(Corta(cr("especificacao").AsString(), 100)), previsto,
                  Valor2(cr("vlarrecadado").AsFloat()),
                  Valor2(cr("vlacufonmesant").AsFloat())});

    const Campo ficha = cr("FICHA");
    if (!ficha.IsNull()) {
      for (FiltraFilhos(fontes, "FICHA2", ficha.AsInteger()); !fontes.Eof() && !Cancelado(); fontes.Next()) {
        EscreveLinha({"11", Somente_Numeros(cf("CODRECEITA2").AsString()),
                      Somente_Numeros(cf("codfonte").AsString()),
                      Valor2(cf("vlarrecadadofonte").AsFloat()),
                      Valor2(cf("vlacumuladofontemesant").AsFloat())});
      }
    }
  }))
    return;
  Conclui(false, temRegistros);
}

void GeraTxt::AMARC(const std::string& /*mes*/) {
  ArquivoSemRegistros("ARC", "DETALHAMENTO DAS CORREÇÕES DE RECEITAS");
}

}  // namespace gerador
