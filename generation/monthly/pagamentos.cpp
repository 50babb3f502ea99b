// The payment files of the monthly follow-up: OPS.CSV (payment orders paid in the month, each
// with its sources of funds, payment documents, retentions and advanced values) and AOP.CSV
// (annulments of payment orders).
#include <cmath>
#include <cstdint>
#include <algorithm>
#include <map>
#include <optional>
#include <unordered_map>
#include <string>
#include <utility>
#include <vector>

#include "generation/agencia_conta.h"
#include "generation/comum.h"
#include "generation/elementos_despesa.h"
#include "generation/funcoes.h"
#include "generation/gera_txt.h"

namespace gerador {

namespace {

// The queries of OPS.CSV; {entidade} stands for the entity number and {mes} for the
// two-digit reference month.

// One line per order and distinct commitment, liquidation and classification: a share is
// joined to the liquidation its payment step settles, never to every liquidation of the
// commitment. Read forward once, in pages.
const char* const kConsultaOrdens =
    "select q.*, min(q.linha) over (partition by q.CODREDUZIDOOP) as primeira, count(*) over () as total from "
    "(select g.*, row_number() over (order by g.nroempenho, g.dtempenho, g.nroliquidacao, g.dtliquidacao) as linha "
    "from (SELECT distinct '10' AS TIPOREGISTRO, RP.ORDPG AS CODREDUZIDOOP, case when dp.ELEMENTO='71' then "
    "'2' when dp.tpem ='EX' and dd.BALCO not like '3211%' then '3' when dd.balco like '3211%' and "
    "dd.RPROC = 'S' then '4' when dd.balco like '3211%' and dd.rproc = 'N' then '5' else '1' end as "
    "tipoop, rp.ORDPGSEQ as nroop, rp.DTLAN as dtemissaoop, te.CODAUDESP as codorgao, "
    "dd.ORGAO||'0'||dd.UNIDADE as codunidade, rp.NEMPG as nroempenho, dp.DATAE as dtempenho, v.numsub as "
    "nroliquidacao, v.datae as dtliquidacao, dd.FUNCAO as codfuncao, dd.SUBFUNCAO as codsubfuncao, "
    "dd.PROGRAMA as codprograma, dd.PROJATIV as idacao, substring(tc.COD_TCE from 1 for 6) as "
    "elementodespesa, SUBSTRING (tc.cod_tce from 7 for 2) as subelemento, fc.FONCODIGOTCE as "
    "codfontrecursos, substring(dp.codlo_ant from 3 for 2)||'0'||substring(dp.codlo_ant from 5 for 2) as "
    "codlo_ant, dp.CFPRO_ANT as dotorig, sum(rp.VALOR) as vlop, case when df.CODTIP = '01' then '2' when "
    "df.codtip = '02' then '1' else ' ' end as tipodocumentocredor, df.INSMF as nrodocumento, df.NOME AS "
    "nomecredor, coalesce(cast(substring(op.PRODU from 1 for 200) as "
    "varchar(200)),cast(substring(dp.PRODU from 1 for 200) as varchar(200))) as especificacaoop, "
    "te.NOME_TESOU as nomeresppgto, te.CPF_TESOU as cpfresppgto, DF.NOME AS NDESFOR, dp.CATEC_ANT as "
    "catec_anterior, dp.ficha FROM RATEIO_PAGAMENTO RP LEFT join despes dp on (dp.pkemp=rp.PKEMP and "
    "dp.nempg=rp.nempg) left join desdis dd on (dd.ficha=dp.ficha) left join tabempresa te on "
    "(rp.empresa=te.empresa) left join dessub ds on (ds.pkemp=rp.pkemp and ds.numsub=rp.numsub) left "
    "join viewliq v on (v.pkemp=ds.pkemp and v.numsub=ds.numliq) left join tabcatec tc on "
    "(tc.categoria=dp.CATEGORIA and tc.grupo=dp.grupo and tc.modalidade=dp.modalidade and "
    "tc.elemento=dp.elemento and tc.desdobro=dp.desdobro) left join foncodigo fc on "
    "(COALESCE(dd.foncodigo,dp.FRC)=fc.FONCODIGO) left join desfor df on(df.codif=dp.codif) left join "
    "ordpag op on (op.ORDPG=rp.ORDPG) where rp.valor>0 and op.comp='S' and rp.empresa = {entidade} and "
    "extract (MONTH from rp.dtlan)= '{mes}' and extract (year from rp.dtlan) = (select mexer from "
    "cadcli) group by 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,22,23,24,25,26,27,28,29,30"
    // The rows in the order of their commitment and liquidation (linha), each order's rows
    // together from where its first one stands (primeira), and how many there are (total).
    ") g) q order by primeira, linha";

// Payment documents of the month's orders, one row per document (of one order and day in
// the order of their kind and number). {chaves}: the orders of a batch (FilhosEmLotes).
const char* const kConsultaDocumentos =
    "select '12' as tiporegistro2, rp.ORDPG as codreduzidoop2, case when rp.TIPODOCFINAN = 2 then '01' "
    "when rp.TIPODOCFINAN = 6 then '02' when rp.TIPODOCFINAN = 5 then '03' ELSE '99' end as "
    "tipodocumentoop, rp.CHEQN as nrodocumento2, dc.BANCO as banco, dc.AGENCIA as agencia, dc.contac as "
    "contacorrente, rp.DTLAN as dtemissao, sum(rp.VALOR) as vldocumento from RATEIO_PAGAMENTO rp left "
    "join descon dc on (dc.conta=rp.conta) left join ordpag op on (op.ORDPG=rp.ORDPG) where rp.valor>0 "
    "and op.comp='S' and rp.empresa = {entidade} and extract (month from rp.dtlan)= {mes} and extract "
    "(year from rp.dtlan)= (select mexer from cadcli) and rp.valor>0 and {chaves} "
    "group by 1,2,3,4,5,6,7,8 ORDER by 2,8,3,4";

// Retentions per order: each retained amount of a step the order pays, summed once
// whatever the number of shares the step was paid in; an order's in the order of their kind.
// The steps of the orders of a batch are found by the order's key, and from them the steps'
// retentions by the step's (the list once: named again on the orders' steps, Firebird would
// look each key of it up again for every step).
const char* const kConsultaRetencoes =
    "select '13' as tiporegistro3, so.ordpg as codreduzido3, case when rd.EXTRA = 'S' and rd.SUBTIPO_TCE "
    "='0001' then '0001' when rd.cod_tce like '7%' or (rd.EXTRA = 'S' and rd.SUBTIPO_TCE ='0002') then "
    "'0002' WHEN rd.cod_tce like '1112043%' or (rd.EXTRA = 'S' and rd.SUBTIPO_TCE ='0003') then '0003' "
    "WHEN rd.cod_tce like '111305%' or (rd.EXTRA = 'S' and rd.SUBTIPO_TCE ='0004') then '0004' else "
    "dd.SUBTIPO_TCE end as tiporetencao, case when rd.EXTRA = 'S' and rd.SUBTIPO_TCE ='0001' then ' ' "
    "when rd.cod_tce like '7%' or (rd.EXTRA = 'S' and rd.SUBTIPO_TCE ='0002') then ' ' WHEN rd.cod_tce "
    "like '1112043%' or (rd.EXTRA = 'S' and rd.SUBTIPO_TCE ='0003') then ' ' WHEN rd.cod_tce like "
    "'111305%' or (rd.EXTRA = 'S' and rd.SUBTIPO_TCE ='0004') then ' ' else dd.DESC_SUBTIPO_TCE end as "
    "descricaoretencao, sum(ds.valor) as vlrentencao from descsub ds inner join subord so on "
    "(ds.pkemp=so.PKEMP and ds.NUMSUB=so.NUMSUB) "
    // the steps the month's orders paid, each once
    "inner join (select distinct rp.ordpg, rp.pkemp, rp.numsub from RATEIO_PAGAMENTO rp where rp.valor>0 "
    "and rp.empresa= {entidade} and extract (month FROM rp.DTLAN) = {mes} and extract (year from "
    "rp.dtlan)=(select mexer from cadcli) and {chaves}) pg on (pg.ordpg=so.ORDPG and pg.pkemp=so.PKEMP and "
    "pg.numsub=so.NUMSUB) left join despes dp on (dp.pkemp=ds.pkemp) left join "
    "DESDIS dd on (dp.ficha=dd.ficha) left join recdis rd on (rd.ficha=ds.ficha) where ds.valor>0 and "
    "ds.comp='S' group by 1,2,3,4 order by 2,3";

// Values advanced in the payroll, per order: fewer than a fifth of the rows of the children,
// read whole. Their query orders them by the order alone, and an order's advances come as
// Firebird's sort gives them for equal keys; read in batches, that order changes.
const char* const kConsultaAntecipados =
    "SELECT '14' as tiporegistro4, so.ORDPG as codreduzidoop4, rd.SUBTIPO3_TCE as tipovlantecipado, "
    "rd.DESC_SUBTIPO3_TCE as descricaovlantecipado, dc.valor as vlantecipado from descsub dc left join "
    "dessub ds on (dc.pkemp=ds.pkemp and dc.numsub=ds.NUMSUB) left join despes dp on (dp.pkemp=ds.PKEMP) "
    "left join desdis dd on (dd.ficha=dp.ficha) left join subord SO on (so.pkemp=ds.pkemp and "
    "so.NUMSUB=ds.NUMSUB) left join ordpag op on (op.ORDPG=so.ORDPG) left join recdis rd on "
    "(rd.ficha=dc.ficha) left join rectab rt on (rt.CODRE=rd.CODRE) where ds.vadem>0 and op.comp='S' and "
    "dp.catec like '3.1.%' and dd.EMPRESA = {entidade} and EXTRACT (MONTH from ds.DATAE)= {mes} and "
    "EXTRACT (year from ds.datae)=(select mexer from cadcli) order by 2";

// A query text with the entity and the month written in.
std::string Preenche(std::string texto, const std::string& entidade, const std::string& mes) {
  for (const auto& [marca, valor] : {std::pair<std::string, const std::string&>{"{entidade}", entidade},
                                     std::pair<std::string, const std::string&>{"{mes}", mes}})
    for (size_t i = texto.find(marca); i != std::string::npos; i = texto.find(marca, i + valor.size()))
      texto.replace(i, marca.size(), valor);
  return texto;
}

int64_t Centavos(double valor) { return std::llround(valor * 100.0); }

}  // namespace

void GeraTxt::AMOPS() {
  Cria_Arquivo("OPS", "DETALHAMENTO DOS PAGAMENTOS DAS DESPESAS");
  const std::string entidade = std::to_string(empresa);
  const Instalacao cliente = LeInstalacao(DM);

  Dataset& ops = DM.cds_aux;
  ops.SetCommandText(Preenche(kConsultaOrdens, entidade, mesReferencia));
  // The documents and retentions of the orders read a page of orders at a time, as the
  // orders are.
  Dataset& documentos = DM.cds_aux2;
  Dataset& retencoes = DM.cds_aux3;
  Dataset& antecipados = DM.cds_aux4;
  FilhosEmLotes filhos(ops, "CODREDUZIDOOP");
  filhos.Adiciona(documentos, Preenche(kConsultaDocumentos, entidade, mesReferencia), "rp.ORDPG");
  filhos.Adiciona(retencoes, Preenche(kConsultaRetencoes, entidade, mesReferencia), "rp.ORDPG");
  antecipados.SetCommandText(Preenche(kConsultaAntecipados, entidade, mesReferencia));

  const std::string dicaCredor =
      Dica("VERIFICAR EM: MÓDULO CONTAS - DESPESA - EMPENHO. \rENTIDADE:  ", cliente.nome);
  const std::string dicaFonte =
      Dica("INFORMAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES  - FONTE DE RECURSOS. \rENTIDADE:  ", cliente.nome);
  const std::string dicaDocumento =
      Dica("INFORMAR EM: MÓDULO CONTAS - ORDEM DE PAGAMENTO .\rENTIDADE:  ", cliente.nome);
  const std::string dicaElemento =
      Dica("VERIFICAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES - ELEMENTO DA DESPESA \rENTIDADE:  ", cliente.nome);

  // The main query read forward in pages (its rows are not all held at once); the bar's total
  // comes with its first row.
  struct Paginado {
    Dataset& ds;
    ~Paginado() {
      ds.Close();
      ds.SetPaginacao(0);
    }
  } paginado{ops};
  ops.SetPaginacao(kLinhasPorPagina);
  ops.Open();
  ops.First();
  CamposDe co(ops), cd(documentos), cr(retencoes), ca(antecipados);
  const bool temRegistros = !ops.IsEmpty();
  IniciaProgresso(temRegistros ? static_cast<int>(co("total").AsInteger()) : 0);
  // The earlier classification's element by its CATEC, read once from the mapping.
  ElementosDaDespesa elementos(*this, DM.cds_aux5, "OPS", cliente.registro, dicaElemento);

  auto texto = [&](const char* campo) { return co(campo).AsString(); };

  // Writes the record 10 of the current row and adds its amount to its source of funds among
  // the order's records 11 (none for an extra-budgetary commitment).
  struct Fonte {
    std::string codigo;
    int64_t centavos = 0;
  };
  auto escreve10 = [&](std::vector<Fonte>& fontes) {
    const std::string tipoop = texto("tipoop");
    const std::string nroempenho = texto("nroempenho");
    const std::string elemento = texto("elementodespesa");
    const std::string documento = Somente_Numeros(texto("nrodocumento"));
    const std::string nomeCredor = texto("NDESFOR");
    const std::string fonte = texto("codfontrecursos");
    const double vlop = RealOuZero(*this, co("vlop"));

    bool semDocumento = false;
    if ((tipoop == "1" || tipoop == "2") && documento.empty() && OuBranco(elemento).substr(0, 2) != "31") {
      semDocumento = true;
      Log("OPS",
          "FORNCEDOR: " + nomeCredor + " DO EMPENHO: " + OuBranco(nroempenho) + " DE " + texto("dtempenho") +
              " NÃO ESTÁ DEFINIDO COM CPF OU CNPJ. ",
          cliente.registro, dicaCredor);
    }
    const std::string ficha = texto("ficha");
    if (fonte.empty() && (ficha.empty() || (ficha[0] != '7' && ficha[0] != '8' && ficha[0] != '9')))
      Log("OPS",
          "FONTE DE RECURSO NÃO INFORMADO DO EMPENHO : " + nroempenho + " DO FORNECEDOR: " + Corta(nomeCredor, 120),
          cliente.registro, dicaFonte);

    const bool extra = tipoop == "3";
    const bool semClassificacao = extra || tipoop == "4" || tipoop == "5";
    auto unidade = [&](const std::string& v) { return extra ? " " : OuBranco(v); };
    auto classificacao = [&](const char* campo) { return semClassificacao ? " " : OuBranco(texto(campo)); };
    const std::string anterior =
        Somente_Numeros(texto("codlo_ant") + Corta(Somente_Numeros(texto("dotorig")), 13) + elementos.Codigo(co("catec_anterior")));

    EscreveLinha({"10",
                  texto("CODREDUZIDOOP"),
                  tipoop,
                  texto("nroop"),
                  Data8(co("dtemissaoop")),
                  CodigoOrgao(co("codorgao")),
                  unidade(texto("codunidade")),
                  unidade(nroempenho),
                  unidade(Data8(co("dtempenho"))),
                  unidade(texto("nroliquidacao")),
                  unidade(Data8(co("dtliquidacao"))),
                  classificacao("codfuncao"),
                  classificacao("codsubfuncao"),
                  classificacao("codprograma"),
                  classificacao("idacao"),
                  classificacao("elementodespesa"),
                  classificacao("subelemento"),
                  OuBranco(anterior),
                  Valor2(vlop),
                  OuBranco(texto("tipodocumentocredor")),
                  semDocumento ? documento : OuBranco(documento),
                  Corta(LimpaTexto(texto("nomecredor")), 120),
                  Corta(LimpaTexto(texto("especificacaoop")), 200),
                  LimpaTexto(texto("nomeresppgto")),
                  Somente_Numeros(texto("cpfresppgto"))});
    if (extra) return;
    for (auto& f : fontes)
      if (f.codigo == fonte) {
        f.centavos += Centavos(vlop);
        return;
      }
    fontes.push_back({fonte, Centavos(vlop)});
  };

  // The payment documents of the order, then its retentions, then its advanced values.
  auto escreveFilhos = [&](int64_t ordem, const std::string& nroop, const std::string& nroempenho) {
    filhos.Prepara(ordem);
    const std::string chave = std::to_string(ordem);
    FiltraFilhos(documentos, "codreduzidoop2", chave);
    for (; !documentos.Eof(); documentos.Next()) {
      if (Cancelado()) return;
      const std::string tipo = cd("tipodocumentoop").AsString();
      const std::string numero = cd("nrodocumento2").AsString();
      if (tipo != "99" && Trim(numero).empty())
        Log("OPS", "Nº DE DOCUMENTO NÃO INFORMADO NA OP: " + nroop + " DO EMPENHO: " + nroempenho + " ",
            cliente.registro, dicaDocumento);
      const bool outro = tipo == "99";
      const NumeroEDigito agencia = SeparaAgencia(cd("agencia").AsString(), PartesVazias::Brancas);
      const NumeroEDigito conta = SeparaConta(cd("contacorrente").AsString(), PartesVazias::Brancas);
      EscreveLinha({"12", cd("codreduzidoop2").AsString(), tipo, OuBranco(numero),
                    outro ? " " : OuBranco(cd("banco").AsString()),
                    outro ? " " : agencia.numero,
                    outro ? " " : agencia.digito,
                    outro ? " " : conta.numero,
                    outro ? " " : conta.digito,
                    Data8(cd("dtemissao")),
                    Valor2(RealOuZero(*this, cd("vldocumento")))});
    }
    FiltraFilhos(retencoes, "codreduzido3", chave);
    for (; !retencoes.Eof(); retencoes.Next()) {
      if (Cancelado()) return;
      EscreveLinha({"13", cr("codreduzido3").AsString(), cr("tiporetencao").AsString(),
                    Corta(LimpaTexto(cr("descricaoretencao").AsString()), 50),
                    Valor2(RealOuZero(*this, cr("vlrentencao")))});
    }
    FiltraFilhos(antecipados, "codreduzidoop4", chave);
    for (; !antecipados.Eof(); antecipados.Next()) {
      if (Cancelado()) return;
      EscreveLinha({"14", ca("codreduzidoop4").AsString(), ca("tipovlantecipado").AsString(),
                    Corta(LimpaTexto(ca("descricaovlantecipado").AsString()), 50),
                    Valor2(RealOuZero(*this, ca("vlantecipado")))});
    }
  };

  // An order's rows come together: its records 10, then its sources (11) and its children;
  // a cancel asked for stops before the next order.
  while (!ops.Eof()) {
    if (Cancelado()) return;
    const std::string chave = texto("CODREDUZIDOOP");
    const int64_t codigo = co("CODREDUZIDOOP").AsInteger();
    const std::string nroop = texto("nroop");
    const std::string nroempenho = texto("nroempenho");
    std::vector<Fonte> fontes;
    int linhas = 0;
    do {
      escreve10(fontes);
      ops.Next();
      ++linhas;
    } while (!ops.Eof() && texto("CODREDUZIDOOP") == chave);
    for (const auto& f : fontes) EscreveLinha({"11", chave, f.codigo, Valor2(static_cast<double>(f.centavos) / 100.0)});
    escreveFilhos(codigo, nroop, nroempenho);
    // One step of the bar per row of the order, with pending events.
    for (int i = 0; i < linhas; ++i) {
      AvancaProgresso();
      ProcessaEventos();
    }
  }
  if (Cancelado()) return;
  Conclui(false, temRegistros);
}

void GeraTxt::AMAOP() {
  Cria_Arquivo("AOP", "ANULAÇÕES DAS ORDENS DE PAGAMENTO");
  const std::string entidade = std::to_string(empresa);
  const std::string& mes = mesReferencia;

  // The annulments of the month: the orders that annul a payment (their step names the step
  // it annuls, `passoanulado`), and the annulments booked as a "DA" commitment (of the
  // commitment `pkempa`, paid back on `dtanulacao`).
  Dataset& aop = DM.cds_aux;
  const std::string consulta =
      "select 1 as ramo, case when dd.extra ='S' and dd.balco like '3211%' and dd.RPROC = 'N' and dp.tpem ='EX' then '5' "
      "when dd.extra ='S' and dd.balco like '3211%' and dd.RPROC = 'S' and dp.tpem ='EX' then '4' "
      "when dd.extra ='S' and dd.BALCO not like '3211%' and dp.tpem ='EX' then '3' "
      "when dd.extra ='N' and dp.tpem <> 'EX' and dp.ELEMENTO = '71' then '2' else '1' end as tipoop, "
      "te.CODAUDESP as codorgao, dd.ORGAO||'0'||dd.UNIDADE as codunidade, "
      "ds.PKEMP as pkempanulado, ds.NUMSUBA as passoanulado, cast(null as date) as dtemissao, "
      "op.ORDPGSEQ as nroanulacaoop, op.DTPAG as dtanulacao, dp.nempg as nroempenho, "
      "dp.DATAE as dtempenho, v.numsub as nroliquidacao, v.datae as dtliquidacao, "
      "fc.FONCODIGOTCE as codfontrecursos "
      "from ORDPAG op "
      "join subord so on (so.ordpg=op.ordpg) "
      "join DESSUB ds on (ds.pkemp=so.PKEMP and so.NUMSUB=ds.NUMSUB) "
      "left join viewliq V on (v.pkemp=ds.PKEMP and v.numsub=ds.NUMLIQ) "
      "join despes dp on (dp.pkemp=ds.PKEMP) "
      "join desdis dd on (dd.ficha=dp.ficha) "
      "left join tabempresa te on (te.empresa=dd.empresa) "
      "left join foncodigo fc on (coalesce(dd.foncodigo,dp.frc)=fc.FONCODIGO) "
      "where op.VALOR <0 and dd.empresa = '" + entidade + "' "
      "and extract (month from op.datae)= '" + mes + "' "
      "and extract (year from op.datae)=(select mexer from cadcli) and op.comp ='S' "
      "union all "
      "select distinct 2, '1' as tipoop, te.CODAUDESP as codorgao, "
      "dd.ORGAO||'0'||dd.UNIDADE as codunidade, dp.PKEMPA, cast(null as integer), dpa.datae as dtemissao, "
      "cast(null as integer), dp.DTPAG as dtanulacao, dp.nempg as nroempenho, dp.DATAE as dtempenho, "
      "v.numsub as nroliquidacao, v.datae as dtliquidacao, fc.FONCODIGOTCE as codfontrecursos "
      "from despes dp "
      "left join despes dpa on (dp.pkempa=dpa.pkemp) "
      "left join viewliq V on (v.pkemp=dp.PKEMP) "
      "left join desdis dd on (dd.ficha=dp.ficha) "
      "left join tabempresa te on (te.empresa=dd.empresa) "
      "left join foncodigo fc on (coalesce(dd.foncodigo,dp.frc)=fc.FONCODIGO) "
      "where dp.tpem = 'DA' "
      "and extract (month from dp.dtpag) ='" + mes + "' "
      "and extract (year from dp.datae)=(select mexer from cadcli) and dp.vadem<0 and dp.vapag <0 "
      "and dd.empresa = '" + entidade + "'";

  // The positive orders that paid the steps of the annulled commitments, read once, latest
  // first: an annulling order annuls the latest order of the step it names; a "DA"
  // annulment, the latest order that paid a step of its commitment up to the annulment (and
  // that step's liquidation).
  Dataset& pagas = DM.cds_aux2;
  pagas.SetCommandText(
      "select sso.PKEMP, sso.NUMSUB, dds.PKEMP as compasso, dds.NUMLIQ, oop.ORDPGSEQ, oop.DTPAG "
      "from subord sso join ordpag oop on (oop.ORDPG=sso.ORDPG) "
      "left join dessub dds on (dds.PKEMP=sso.PKEMP and dds.NUMSUB=sso.NUMSUB) "
      "join (select ds.PKEMP from ORDPAG op join subord so on (so.ordpg=op.ordpg) "
      "join DESSUB ds on (ds.pkemp=so.PKEMP and so.NUMSUB=ds.NUMSUB) where op.VALOR <0 and op.comp ='S' "
      "and extract (month from op.datae)= '" + mes + "' and extract (year from op.datae)=(select mexer from cadcli) "
      "union select dp.PKEMPA from despes dp where dp.tpem = 'DA' and extract (month from dp.dtpag) ='" + mes + "' "
      "and extract (year from dp.datae)=(select mexer from cadcli) and dp.vadem<0 and dp.vapag <0) a "
      "on (a.PKEMP=sso.PKEMP) "
      "where oop.VALOR>0 order by sso.PKEMP, oop.DTPAG desc, oop.ORDPG desc");

  struct Paga {
    int64_t numsub;
    bool passo;  // the step is a payment step of the commitment
    std::string numliq, ordpgseq;
    std::optional<DataHora> dtpag;
  };
  auto data = [](const Campo& campo) { return campo.IsNull() ? std::nullopt : std::optional(campo.AsDateTime()); };
  std::unordered_map<int64_t, std::vector<Paga>> pagasDoEmpenho;  // latest first
  bool leuPagas = false;
  auto lePagas = [&] {
    leuPagas = true;
    pagas.Open();
    CamposDe cp(pagas);
    for (pagas.First(); !pagas.Eof(); pagas.Next())
      pagasDoEmpenho[cp("PKEMP").AsInteger()].push_back(
          {cp("NUMSUB").AsInteger(), !cp("compasso").IsNull(), cp("NUMLIQ").AsString(), cp("ORDPGSEQ").AsString(), data(cp("DTPAG"))});
    pagas.Close();
  };

  // The lines sorted as the court lists them, by the annulled order's number and date (an
  // empty one first).
  struct Linha {
    std::optional<int64_t> nroop;
    std::optional<DataHora> dtemissao;
    std::vector<std::string> campos;
  };
  std::vector<Linha> linhas;
  CamposDe c(aop);
  auto texto = [&](const char* campo) { return c(campo).AsString(); };
  aop.SetCommandText(consulta);
  const bool temRegistros = AbreComProgresso(aop);
  const bool completo = Percorre(aop, [&] {
    if (!leuPagas) lePagas();
    const Paga* anulada = nullptr;
    const bool ordem = c("ramo").AsInteger() == 1;
    const std::optional<DataHora> dtanulacao = data(c("dtanulacao"));
    auto it = c("pkempanulado").IsNull() ? pagasDoEmpenho.end() : pagasDoEmpenho.find(c("pkempanulado").AsInteger());
    if (it != pagasDoEmpenho.end())
      for (const Paga& p : it->second) {
        if (ordem ? !c("passoanulado").IsNull() && p.numsub == c("passoanulado").AsInteger()
                  : p.passo && p.dtpag && dtanulacao && !(*dtanulacao < *p.dtpag)) {
          anulada = &p;
          break;
        }
      }
    Linha l;
    if (anulada && !anulada->ordpgseq.empty()) l.nroop = std::stoll(anulada->ordpgseq);
    l.dtemissao = ordem ? (anulada ? anulada->dtpag : std::nullopt) : data(c("dtemissao"));
    const std::string dtemissao = l.dtemissao ? Somente_Numeros(FormataData(*l.dtemissao)) : std::string();
    const std::string nroanulacao = ordem ? texto("nroanulacaoop") : anulada ? anulada->numliq : std::string();
    l.campos = {texto("tipoop"), CodigoOrgao(c("codorgao")), texto("codunidade"),
                anulada ? anulada->ordpgseq : std::string(), dtemissao, nroanulacao, Data8(c("dtanulacao")),
                texto("nroempenho"), Data8(c("dtempenho")), texto("nroliquidacao"), Data8(c("dtliquidacao")),
                Somente_Numeros(texto("codfontrecursos"))};
    linhas.push_back(std::move(l));
  });
  if (!completo) return;
  std::stable_sort(linhas.begin(), linhas.end(), [](const Linha& a, const Linha& b) {
    // std::optional orders an empty value first, as the database orders NULL.
    if (a.nroop != b.nroop) return a.nroop < b.nroop;
    return a.dtemissao < b.dtemissao;
  });
  for (const Linha& l : linhas) EscreveLinha(l.campos);
  Conclui(false, temRegistros);
}

}  // namespace gerador
