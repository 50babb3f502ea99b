// The extra-budgetary movement file of the monthly follow-up: EXT.CSV, the month's revenue
// received on and commitments made against extra-budgetary allocations, summed per kind,
// sub-kind and day.
#include <string>

#include "generation/comum.h"
#include "generation/funcoes.h"
#include "generation/gera_txt.h"

namespace gerador {

namespace {

// The fixed description of a retention of kind "01" (sub-kinds "0001" INSS to "0004"
// ISSQN) by category ("1" revenue, "2" expense); "" for any other movement.
std::string DescricaoRetencao(const std::string& tipo, const std::string& categoria, const std::string& subtipo) {
  // Only kind "01" gets a fixed description; any other kind returns "" so the caller falls back to
  // the allocation's own text.
  if (tipo != "01") return {};
  static const char* const nomes[] = {"INSS", "RPPS", "IRRF", "ISSQN"};
  static const char* const subtipos[] = {"0001", "0002", "0003", "0004"};
  // Walks the four sub-kinds in step with nomes: kind "01", sub-kind "0003", category "2" gives "
  // Despesa Extra de IRRF ". A sub-kind that matches but has a category other than "1" or "2"
  // leaves the loop and ends with "".
  for (int i = 0; i < 4; ++i)
    if (subtipo == subtipos[i]) {
      if (categoria == "1") return std::string(" Receita Extra de ") + nomes[i] + " ";
      if (categoria == "2") return std::string(" Despesa Extra de ") + nomes[i] + " ";
    }
  return {};
}

}  // namespace

// Both halves of the union keep only allocations with EXTRA = 'S' of the current entity, in
// mesReferencia of the year held in cadcli.MEXER. Revenue from receit becomes category '1' and
// commitments from despes become category '2'. Grouping on the first seven columns sums values per
// organ, category, kind, sub-kind, breakdown, day and description, and the rows come out by date,
// then category, kind and sub-kind.
void GeraTxt::AMEXT() {
  Cria_Arquivo("EXT", "DETALHAMENTO DAS EXTRAS-ORÇAMENTARIAS");
  const std::string entidade = std::to_string(empresa);
  // The retentions of kind "01" carry a fixed description; every other movement keeps the
  // description of its allocation.
  const std::string consulta =
      "select te.CODAUDESP AS CODORGAO, '1' as categoria, RD.TIPO_TCE AS TIPOLANCAMENTO, "
      "RD.SUBTIPO_TCE AS SUBTIPO, RD.SUBTIPO2_TCE AS DESDBRASUBTIPO, REC.DTREC AS DTLANCAMENTO, "
      "case when RD.TIPO_TCE = '01' and ((RD.SUBTIPO_TCE= '0001') or (RD.SUBTIPO_TCE= '0002') or (RD.SUBTIPO_TCE='0003') "
      "or (RD.SUBTIPO_TCE= '0004')) then ' ' else cast(substring(rd.desc_subtipo_tce from 1 FOR 230) as varchar(230)) "
      "end AS DESCEXTRAORC, "
      "sum(REC.VAREC) AS VLLANCAMENTO "
      "from receit rec "
      "left join recdis RD on (rec.FICHA=rd.FICHA) "
      "left join tabempresa te on (te.empresa=rd.EMPRESA) "
      "where RD.EXTRA = 'S' and rd.empresa= '" + entidade + "' "
      "and extract (month from rec.DTREC) = '" + mesReferencia + "' "
      "AND EXTRACT (YEAR FROM REC.DTREC)= (SELECT MEXER FROM CADCLI) "
      "group by 1,2,3,4,5,6,7 "
      "union all "
      "select te.CODAUDESP AS CODORGAO, '2' as categoria, DD.TIPO_TCE AS TIPOLANCAMENTO, "
      "DD.SUBTIPO_TCE AS SUBTIPO, DD.SUBTIPO2_TCE AS DESDBRASUBTIPO, DP.DATAE AS DTLANCAMENTO, "
      "case when DD.TIPO_TCE = '01' and ((DD.SUBTIPO_TCE= '0001') or (DD.SUBTIPO_TCE= '0002') or (DD.SUBTIPO_TCE='0003') "
      "or (DD.SUBTIPO_TCE= '0004')) then ' ' else cast(substring(dd.desc_subtipo_tce from 1 FOR 230) as varchar(230)) "
      "end AS DESCEXTRAORC, "
      "sum(DP.VADEM) AS VLLANCAMENTO "
      "from despes dp "
      "left join desdis dd on (dp.ficha=dd.ficha) "
      "left join tabempresa te on (te.empresa=dd.empresa) "
      "where dd.EXTRA = 'S' and dd.empresa= '" + entidade + "' "
      "and extract (month from dp.DATAE) = '" + mesReferencia + "' "
      "AND EXTRACT (YEAR FROM DP.DATAE) = (SELECT MEXER FROM CADCLI) "
      "group by 1,2,3,4,5,6,7 "
      "ORDER BY 6,2,3,4";
  // CamposDe resolves each field on its first read, so it can be built before GeraRegistros sets
  // and runs the query on cds_aux.
  Dataset& ext = DM.cds_aux;
  CamposDe c(ext);
  auto texto = [&](const char* campo) { return c(campo).AsString(); };
  GeraRegistros(ext, consulta, [&] {
    const std::string tipo = texto("TIPOLANCAMENTO");
    const std::string categoria = texto("categoria");
    const std::string subtipo = texto("SUBTIPO");
    // The query blanks DESCEXTRAORC for the four retentions, so their rows are summed whatever
    // their allocations' descriptions are, and the fixed text replaces the blank here.
    std::string descricao = DescricaoRetencao(tipo, categoria, subtipo);
    // Any other movement writes its allocation's description, cleaned and then cut to 50
    // characters like the other free texts.
    if (descricao.empty()) descricao = Corta(LimpaTexto(texto("DESCEXTRAORC")), 50);
    // A kind that reads as empty is written as "99".
    EscreveLinha({CodigoOrgao(c("CODORGAO")), categoria, tipo.empty() ? "99" : tipo, subtipo,
                  OuBranco(texto("DESDBRASUBTIPO")), Data8(c("DTLANCAMENTO")), descricao,
                  Valor2(RealOuZero(*this, c("VLLANCAMENTO")))});
  });
}

}  // namespace gerador
