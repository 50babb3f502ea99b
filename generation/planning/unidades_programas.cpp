// The planning budget units, programmes and actions files: UOC.CSV, PRO.CSV and AMP.CSV.
#include <string>

#include "data/texto.h"
#include "generation/funcoes.h"
#include "generation/gera_txt.h"
#include "generation/comum.h"

namespace gerador {


namespace {

// The unit's fund identifier as the court codes it.
std::string IdentificadorUnidade(int64_t v) {
  // Only fund codes 1 to 4 and 9 have a court code; 9 becomes "99". Any other value, including 0
  // from a null read by InteiroOuZero, becomes a single space.
  switch (v) {
    case 1: return "01";
    case 2: return "02";
    case 3: return "03";
    case 4: return "04";
    case 9: return "99";
    default: return " ";
  }
}

}  // namespace

void GeraTxt::IPUOC() {
  Cria_Arquivo("UOC", "UNIDADES ORÇAMENTÁRIAS");
  const auto inst = LeInstalacao(DM);
  Dataset& ds = DM.cds_aux;
  // The filter on te.empresa drops every unit without a desdis row tied to an existing entity,
  // which makes both left joins act as inner ones. DISTINCT folds the many desdis rows of one unit
  // and entity into one. A unit spread over two entities still gives two lines, one per organ
  // code.
  ds.SetCommandText(
      "select distinct t.poder, t.orgao,t.unidade, t.nome , t.codlo, te.empresa,  te.codaudesp, t.codaudesp as "
      "identificador from tabunidade t left join desdis dd on (dd.poder=t.poder and t.orgao=dd.orgao and "
      "t.unidade=dd.unidade) left join tabempresa te on (te.empresa=dd.empresa) where te.empresa is not null order "
      "by 1,2,3 ");
  const bool temRegistros = AbreComProgresso(ds);
  CamposDe campos(ds);
  if (!Percorre(ds, [&] {
    const std::string orgao = CodigoOrgao(campos("codaudesp"));
    const std::string codlo = campos("codlo").AsString();
    // Two characters from position 2 and two from position 4 of codlo, with a "0" between them,
    // give the five-character unit code of the line.
    const std::string unidade = SubCaracteres(codlo, 2, 2) + "0" + SubCaracteres(codlo, 4, 2);
    // A null identifier reads as 0 and is written as a space.
    const std::string identificador = IdentificadorUnidade(InteiroOuZero(*this, campos("identificador")));
    // Cut first, then cleaned of ";" and line breaks, so a name never splits the line.
    const std::string nome = LimpaTexto(Corta(campos("nome").AsString(), 50));
    if (nome.empty())
      Log("UOC", "DESCRIÇÃO DA UNIDADE ORÇAMENTÁRIA NÃO INFORMADO. ", inst.registro,
          Dica("INFORMAR EM: MÓDULO ORÇAMENTO - DESPESA - TABELA - CÓDIGO LOCAL -  UNIDADE OU SUBUNIDADE. \rENTIDADE:  ",
               inst.nome));
    // The line is written even when the name was logged as missing.
    EscreveLinha({orgao, unidade, identificador, nome});
  }))
    return;
  Conclui(false, temRegistros);
}

void GeraTxt::IPPRO() {
  Cria_Arquivo("PRO", "PROGRAMAS");
  const auto inst = LeInstalacao(DM);
  Dataset& ds = DM.cds_aux;
  // There is no filter on tipo_lanc. All PPA_PROGRAMA rows of one programme number, name and
  // objective fall into one group. Their ppa_metas amounts are summed per plan year, and a
  // programme without targets gets zeros.
  ds.SetCommandText(
      "Select pp.PROGRAMA AS CODPROGRAMA,  substring(t.nome from 1 for 100) as nomePROGRAMA, "
      "cast(substring(t.objetivo from 1 FOR 230) as varchar(230)) as objetivo, cast(coalesce(sum(p.ano1),0) as "
      "numeric(14,2)) as ano1, cast(coalesce(sum(p.ano2),0) as numeric (14,2)) as ano2, "
      "cast(coalesce(sum(p.ANO3),0) as numeric(14,2))as ano3, cast(coalesce(sum(p.ano4),0)as numeric(14,2)) as ano4 "
      "from PPA_PROGRAMA pp left join TABPROGRAMA t on (pp.PROGRAMA=t.programa) left join ppa_metas p on "
      "(pp.CODPROG=p.CODPROG) GROUP by PP.programa, T.nome, T.objetivo ");
  const bool temRegistros = AbreComProgresso(ds);
  const std::string dica = Dica("INFORMAR EM: MÓDULO PPA - PPA - PROGRAMAS. \rENTIDADE:  ", inst.nome);
  CamposDe campos(ds);
  if (!Percorre(ds, [&] {
    // Cutting comes before cleaning, as in UOC, so the cleaned text never splits the line.
    const std::string nome = LimpaTexto(Corta(campos("nomePROGRAMA").AsString(), 100));
    const std::string objetivo = LimpaTexto(Corta(campos("objetivo").AsString(), 230));
    if (nome.empty()) Log("PRO", "NOME DO PROGRAMA NÃO INFORMADO. ", inst.registro, dica);
    if (objetivo.empty()) Log("PRO", "OBJETIVO DO PROGRAMA NÃO INFORMADO. ", inst.registro, dica);
    // The four yearly sums are written in the order of the plan years, each formatted by Valor2.
    EscreveLinha({campos("CODPROGRAMA").AsString(), nome, objetivo,
                  Valor2(RealOuZero(*this, campos("ano1"))), Valor2(RealOuZero(*this, campos("ano2"))),
                  Valor2(RealOuZero(*this, campos("ano3"))), Valor2(RealOuZero(*this, campos("ano4")))});
  }))
    return;
  Conclui(false, temRegistros);
}

void GeraTxt::IPAMP() {
  Cria_Arquivo("AMP", "AÇÕES E METAS");
  const auto inst = LeInstalacao(DM);
  Dataset& ds = DM.cds_aux;
  // The GROUP BY covers the twelve non-aggregate columns. The first two are constants: record type
  // '10' and sub-action flag '2'. Target and resource amounts are summed per action, and coalesce
  // writes zero when an action has none. Both finalidadeacao (230 characters) and descacao (100
  // characters) are cut from tpa.nome.
  ds.SetCommandText(
      "SELECT '10' AS tipoREGISTRO, '2' AS possuiSUBACAO, te.CODAUDESP  AS CODORGAO, pa.ORGAO || '0' ||pa.UNIDADE as "
      "codunidade, pa.FUNCAO as codfuncao, pa.SUBFUNCAO as codsubfuncao, tp.programa as codprograma, tpa.projativ as "
      "idacao, substring(tpa.nome from 1 for 230) as finalidadeacao, substring(tpa.INDICADOR from 1 for 50) as "
      "produto, substring(tpa.UNIDADE from 1 for 15) as unidademedida, substring(tpa.nome from 1 for 100) as "
      "descacao, coalesce(sum(pa.meta1),0) as meta1ano, coalesce(sum(pa.META2),0) as meta2ano, "
      "coalesce(sum(pa.meta3),0) as meta3ano, coalesce(sum(pa.META4),0) as meta4ano,  coalesce(sum(pa.ano1),0) as "
      "recursos1ano, coalesce(sum(pa.ano2),0) as recursos2ano, coalesce(sum(pa.ano3),0) as recursos3ano, "
      "coalesce(sum(pa.ano4),0) as recursos4ano FROM PPA_ACOES pa left join tabprojativ tpa "
      "on(tpa.PROJATIV=pa.PROJATIV) left join TABEMPRESA te on (te.empresa=pa.empresa) left join ppa_programa tp on "
      "(TP.CODPROG=pa.CODPROG) group by 1,2,3,4,5,6,7,8,9,10,11,12 ");
  const bool temRegistros = AbreComProgresso(ds);
  const std::string dicaAcao =
      Dica("INFORMAR EM: MÓDULO ORÇAMENTO - DESPESA - TABELA - FUNCIONAL PROGRAMÁTICA - AÇÃO. \rENTIDADE:  ", inst.nome);
  const std::string dicaPpa = Dica("INFORMAR EM: MÓDULO PPA - PPA - PROGRAMAS - AÇÃO. \rENTIDADE:  ", inst.nome);
  int sequencia = 0;
  auto valor = [&](const char* campo) { return Valor2(RealOuZero(*this, ds.FieldByName(campo))); };
  CamposDe campos(ds);
  if (!Percorre(ds, [&] {
    const std::string acao = campos("idacao").AsString();
    // Free texts cleaned of ";" and line breaks, so that no name splits the line.
    const std::string descricao = LimpaTexto(campos("descacao").AsString());
    std::string finalidade = LimpaTexto(campos("finalidadeacao").AsString());
    // Both texts come from tpa.nome, so the fallback only matters when cleaning empties the longer
    // one.
    if (finalidade.empty()) finalidade = descricao;
    const std::string produto = LimpaTexto(campos("produto").AsString());
    const std::string unidadeMedida = LimpaTexto(campos("unidademedida").AsString());
    // Each missing text is logged with the action code, and the line is still written.
    if (descricao.empty()) Log("AMP", "NOME DA AÇÃO NÃO  " + acao + " INFORMADO. ", inst.registro, dicaAcao);
    if (produto.empty()) Log("AMP", "INDICADOR DA AÇÃO: " + acao + " NÃO INFORMADO. ", inst.registro, dicaPpa);
    if (unidadeMedida.empty()) Log("AMP", "UNIDADE DA AÇÃO: " + acao + " NÃO INFORMADO. ", inst.registro, dicaPpa);
    ++sequencia;
    // Columns follow the query's own order: type, sub-action flag, sequence, organ, unit,
    // function, sub-function, programme, action, texts, then four targets and four resource
    // amounts.
    EscreveLinha({campos("tipoREGISTRO").AsString(), campos("possuiSUBACAO").AsString(),
                  std::to_string(sequencia), CodigoOrgao(campos("CODORGAO")),
                  campos("codunidade").AsString(), campos("codfuncao").AsString(),
                  campos("codsubfuncao").AsString(), campos("codprograma").AsString(), acao,
                  descricao, finalidade, produto, unidadeMedida, valor("meta1ano"), valor("meta2ano"),
                  valor("meta3ano"), valor("meta4ano"), valor("recursos1ano"), valor("recursos2ano"),
                  valor("recursos3ano"), valor("recursos4ano")});
  }))
    return;
  Conclui(false, temRegistros);
}

}  // namespace gerador
