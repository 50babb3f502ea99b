// The budget-change files of the monthly follow-up: LAO.CSV (laws that authorised changes
// of the budget in the month, each with the decrees that opened the credits) and AOC.CSV
// (every change booked in the month). Both are filled for a city hall only.
#include <string>

#include "data/texto.h"
#include "generation/funcoes.h"
#include "generation/gera_txt.h"
#include "generation/comum.h"

namespace gerador {

namespace {

// Whether the run's entity is a city hall (TIPO 1), from the data module's entity list.
bool EhPrefeitura(TDM& dm, int empresa) {
  // The entity list is opened on first use and left open, so later calls reuse it.
  Dataset& ent = dm.CdsEntidade;
  if (!ent.Active()) ent.Open();
  // An entity missing from the list counts as no city hall, and both files are then closed without
  // records.
  if (!ent.Locate("EMPRESA", {Valor(static_cast<int64_t>(empresa))})) return false;
  try {
    // A TIPO that cannot be read as an integer also counts as no city hall instead of stopping the
    // run.
    return ent.FieldByName("TIPO").AsInteger() == 1;
  } catch (const ErroConversao&) {
    return false;
  }
}

// The three kinds of change: 1 on an allocation of the budget law, 2 on an allocation
// created during the year, 3 the kinds above 5.
struct TipoAlteracao {
  // Written as the kind of law (record 10) and of decree (record 30).
  const char* tipo;
  // Each condition must start with WHERE and end with a blank, because Comum appends "AND
  // extract(...)" right after it.
  const char* condicaoLei;
  const char* condicaoDecreto;
};

// Only bookings with a positive value count; kinds 1 and 2 split IE up to 5 by whether DOTAC is
// zero, kind 3 takes IE above 5 whatever DOTAC is.
const TipoAlteracao kTipos[] = {
    {"1", "WHERE dd.DOTAC <> 0 and ds.IE <=5 and ds.valor>0 ", "WHERE dd.DOTAC <> 0 and ds.IE <=5 AND DS.VALOR>0 "},
    {"2", "WHERE dd.DOTAC = 0 and ds.IE <=5 and ds.valor>0 ", "WHERE dd.DOTAC = 0 and ds.IE <=5 AND DS.VALOR>0 "},
    {"3", "WHERE Ds.IE >5 and ds.valor>0 ", "WHERE ds.IE >5 AND DS.VALOR>0 "},
};

// The budget law is the first row of PARAMORC, however many there are.
const char* const kLeiOrcamento =
    "(SELECT FIRST 1 LEI FROM PARAMORC) AS LEIORC, (SELECT FIRST 1 DTLEI FROM PARAMORC) AS DTLEIORC ";

// The year is the working year in cadcli.mexer; mes and entidade are spliced in as text, so mes
// must be a bare month number such as "03".
std::string Comum(const std::string& condicao, const std::string& mes, const std::string& entidade) {
  return std::string("from desald ds ") + "left join caddecreto c on (c.decreto=ds.decreto) " +
         "left join DESDIS dd on (dd.ficha = ds.ficha) " + "left join TABEMPRESA TE  on (dd.empresa=te.empresa) " +
         condicao + "AND extract(month from  DS.DTLAN) = " + mes +
         " and extract(year from ds.dtlan) = (select mexer from cadcli) " + " and te.empresa = " + entidade;
}

// One select per kind, joined by UNION ALL, so a law with changes of two kinds gives two rows.
std::string ConsultaLeis(const std::string& mes, const std::string& entidade) {
  std::string sql;
  for (const auto& t : kTipos) {
    // The first part gets a leading blank instead of the UNION ALL separator.
    if (!sql.empty()) sql += " UNION ALL  ";
    else sql += " ";
    // Grouping leaves out column 8, the summed value, and column 11, the budget-law date, so each
    // row carries the total of one law, decree and kind.
    sql += std::string("select DISTINCT '10' as tiporegistro, TE.CODAUDESP AS CODORGAO, ") + "'" + t.tipo +
           "' as tipoleialteracao, " + "c.lei as nroleialteracao, " + "C.DTLEI as dataleialteracao, " +
           " '0' as artigoleialteracao, " + "c.HISTORICO as descricaoartigo , " +
           "coalesce(sum(ds.valor),0)  as vlautorizadoalteracao, " + "ds.decreto as nrodecreto, " + kLeiOrcamento +
           Comum(t.condicaoLei, mes, entidade) + " GROUP BY 1,2,3,4,5,6,7,9,10 ";
  }
  // The ORDER BY applies to the whole union: by law number, then kind.
  return sql + "order by 4,3";
}

// The decrees carry the decree of their bookings (decretolanc), by which they are matched to
// their law row, as a value and NULL-safe.
std::string ConsultaDecretos(const std::string& mes, const std::string& entidade) {
  // Columns 1 to 11 here are grouped on all but 7, the summed value, giving one row per decree,
  // booking date, law, origin and kind.
  std::string sql;
  for (const auto& t : kTipos) {
    if (!sql.empty()) sql += " UNION ALL  ";
    else sql += " ";
    // IE 1 gives origin 03, 2 gives 02, 3 gives 01, 4 gives 04; any other IE, including the kind-3
    // bookings above 5, gives an empty origin.
    sql += std::string("select  '30' as tiporegistro, ") + "'" + t.tipo + "' as tipodecretoalteracao, " +
           "c.DECRETO as nrodecreto, " + "ds.DTLAN as datadecreto, " + "c.lei as nroleialteracao, " +
           "c.DTLEI as dataleialteracao, " + "coalesce(sum(ds.valor),0) as valoraberto, " +
           "CASE WHEN DS.IE='1' THEN '03' " + "     WHEN DS.IE='2' THEN '02' " + "     when ds.ie='3' then '01' " +
           "     when ds.ie='4' then '04' " + "     else '' end as origemrecalteracao, " + kLeiOrcamento +
           ", ds.decreto as decretolanc " + Comum(t.condicaoDecreto, mes, entidade) +
           " GROUP BY 1,2,3,4,5,6,8,9,10,11 ";
  }
  // With no ORDER BY, the decrees under one law come in the order the engine returns them.
  return sql;
}

}  // namespace

// LAO.CSV is written by walking the law rows and, under each, the decree rows filtered to that
// law, so both queries must be open before the walk starts.
void GeraTxt::AMLAO() {
  Cria_Arquivo("LAO", "LEI DE ALTERAÇÃO ORÇAMENTÁRIA");
  // The file is still created, only closed without records.
  if (!EhPrefeitura(DM, empresa)) return FechaSemRegistros();
  const std::string entidade = std::to_string(empresa);
  const Instalacao cliente = LeInstalacao(DM);
  const std::string dica =
      Dica("VERIFICAR EM: MÓDULO CONTAS - DESPESA - MANUTENÇÃO DE DOTAÇÃO \rENTIDADE:  ", cliente.nome);
  Dataset& leis = DM.cds_aux;
  leis.SetCommandText(ConsultaLeis(mesReferencia, entidade));
  leis.Open();
  Dataset& decretos = DM.cds_aux3;
  decretos.SetCommandText(ConsultaDecretos(mesReferencia, entidade));
  decretos.Open();
  // The bar takes a step for every law and every decree written under it.
  IniciaProgresso(leis.RecordCount() + decretos.RecordCount());
  // Counted from the laws only: without law rows no decree is written either.
  const bool temRegistros = leis.RecordCount() > 0;

  CamposDe cl(leis), cd(decretos);
  leis.First();
  // Conclui runs only when Percorre reports the walk as complete.
  const bool completo = Percorre(leis, [&] {
    const std::string tipo = cl("tipoleialteracao").AsString();
    const std::string leiOrcamento = cl("LEIORC").AsString();
    std::string lei = cl("nroleialteracao").AsString();
    // A blank law number takes Somente_Numeros of LEIORC, while the test below compares against
    // LEIORC as read, so the two match only when that call leaves LEIORC unchanged.
    if (Trim(lei).empty()) lei = Somente_Numeros(leiOrcamento);
    std::string dataLei = Data8(cl("dataleialteracao"));
    if (Trim(dataLei).empty()) dataLei = Data8(cl("DTLEIORC"));
    // The warning is logged, but the line is still written.
    if (lei == "0") Log("LAO", "NÚMERO DA LEI DE DECRETO INVÁLIDO OU NÃO INFORMADO. ", cliente.registro, dica);
    // The budget law itself is no change law: its decrees are written, it is not.
    if (lei != leiOrcamento) {
      // Line breaks are removed before the cut to 512, then ';' becomes ','.
      const std::string descricao = Troca_Caractere(
          Corta(Remove_Quebras(cl("descricaoartigo").AsString()), 512), ";", ",");
      EscreveLinha({"10", CodigoOrgao(cl("CODORGAO")), tipo, lei, dataLei, "0", descricao,
                    Valor2(cl("vlautorizadoalteracao").AsFloat())});
    }

    // Keeps the decrees booked under this row's decree (matched by IgualNulo) and of the same kind
    // as the law row.
    decretos.SetFilter(IgualNulo("decretolanc", cl("nrodecreto")) +
                       "and tipodecretoalteracao = " + LiteralFiltro(tipo) + " ");
    decretos.SetFiltered(true);
    // Numbering restarts at 1 under each law row.
    int sequencia = 1;
    // Cancellation ends the decree loop, leaving the filter on.
    for (decretos.First(); !decretos.Eof() && !Cancelado();) {
      const std::string decreto = cd("nrodecreto").AsString();
      const std::string leiDecreto = cd("nroleialteracao").AsString();
      if (decreto == "0") Log("LAO", "NÚMERO DO DECRETO INVÁLIDO OU NÃO INFORMADO. ", cliente.registro, dica);
      const std::string origem = cd("origemrecalteracao").AsString();
      EscreveLinha({"30", std::to_string(sequencia), cd("tipodecretoalteracao").AsString(), decreto,
                    Data8(cd("datadecreto")), Trim(leiDecreto).empty() ? " " : leiDecreto,
                    OuBranco(Data8(cd("dataleialteracao"))),
                    Valor2(cd("valoraberto").AsFloat()), Trim(origem).empty() ? " " : origem});
      decretos.Next();
      ++sequencia;
      // One bar step per decree, matching the count given to IniciaProgresso.
      AvancaProgresso();
      ProcessaEventos();
    }
  });
  if (completo) Conclui(false, temRegistros);
}

void GeraTxt::AMAOC() {
  Cria_Arquivo("AOC", "ALTERAÇÕES ORÇAMENTÁRIAS");
  Dataset& aoc = DM.cds_aux;
  // Closed before the city-hall check, so cds_aux no longer holds the previous file's query
  // whether the run stops here or goes on.
  aoc.Close();
  if (!EhPrefeitura(DM, empresa)) return FechaSemRegistros();
  const Instalacao cliente = LeInstalacao(DM);
  // The changes of the run's entity only, as in LAO.CSV.
  const std::string consulta =
      " SELECT '10' As tiporegistro, ds.nlanc as codreduzido, ds.decreto as codreferenciadecreto, TE.CODAUDESP AS CODORGAO, "
      "DD.ORGAO||'0'||DD.UNIDADE AS CODUNIDADE, dd.FUNCAO as codfuncao, dd.SUBFUNCAO as codsubfuncao, dd.PROGRAMA as codprograma,dd.PROJATIV as idacao, "
      "(select first 1 tc.cod_tce from tabcatec tc where tc.CATEGORIA=dd.categoria and tc.grupo=dd.grupo and tc.modalidade=dd.modalidade and tc.ELEMENTO=dd.ELEMENTO and tc.DESDOBRO=dd.desdobro) as elementodespesa, "
      "(select fc.FONCODIGOTCE from foncodigo fc where dd.foncodigo=fc.FONCODIGO) as codfontrecursos, "
      "ds.decreto as nrodecreto, c.dtlan as datadecreto, "
      "case WHEN (ds.VALOR>0 and DD.DOTAC<>0 and ie not in('8','9'))  then '01'      when (ds.VALOR>0 and dd.dotac=0  and ie not in('8','9')) or (ds.VALOR>0 and dd.credito='ES' and ie not in('8','9'))  then '02'      WHEN ds.VALOR>0 and dd.credito='EX' then '04'      when ds.VALOR<0 and ds.ie='1' then '06'      WHEN ds.VALOR<0 and ds.ie='9' then '07'      WHEN ds.VALOR>0 and ds.ie='9' then '08'      when ds.VALOR>0 and ds.ie='8' then '09'      end as tipoalteracao, "
      "ds.VALOR as vlateracao from desald ds left join caddecreto c on (c.decreto=ds.decreto) left join desdis dd on (dd.ficha=ds.ficha) "
      "left join tabempresa te on (te.empresa=dd.empresa) "
      "WHERE TE.tipo = 1 AND EXTRACT (YEAR FROM DS.dtlan)=(SELECT MEXER FROM CADCLI) AND EXTRACT (MONTH FROM DS.dtlan)= " +
      mesReferencia + " AND TE.EMPRESA = " + std::to_string(empresa) + " order by 3,2";
  // Separate hints, since an element and a fonte are set up on different screens.
  const std::string dicaElemento =
      Dica("VERIFICAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES - ELEMENTO DA DESPESA \rENTIDADE:  ", cliente.nome);
  const std::string dicaFonte =
      Dica("VERIFICAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES - FONTE DE RECURSOS \rENTIDADE:  ", cliente.nome);
  CamposDe ca(aoc);
  // Shorthand for reading a column of the current row as text.
  auto texto = [&](const char* campo) { return ca(campo).AsString(); };
  GeraRegistros(aoc, consulta, [&] {
    // The element is cut to 6 characters before the emptiness test.
    const std::string elemento = Corta(texto("elementodespesa"), 6);
    const std::string fonte = texto("codfontrecursos");
    // Missing element or fonte is logged, but the record is written with the blank field.
    if (elemento.empty()) Log("AOC", "ELEMENTO DA DESPESA NÃO INFORMADO. ", cliente.registro, dicaElemento);
    if (fonte.empty()) Log("AOC", "FONTE DE RECURSO NÃO INFORMADO. ", cliente.registro, dicaFonte);
    // The booking number and decree reference keep only what Somente_Numeros returns;
    // tipoalteracao comes from the query's CASE, whose first matching branch wins, and is NULL for
    // a negative booking whose IE is neither 1 nor 9.
    EscreveLinha({"10", Somente_Numeros(texto("codreduzido")), Somente_Numeros(texto("codreferenciadecreto")),
                  CodigoOrgao(ca("CODORGAO")), texto("CODUNIDADE"), texto("codfuncao"),
                  texto("codsubfuncao"), texto("codprograma"), texto("idacao"), elemento, fonte,
                  texto("nrodecreto"), Data8(ca("datadecreto")), texto("tipoalteracao"),
                  Valor2(ca("vlateracao").AsFloat())});
  });
}

}  // namespace gerador
