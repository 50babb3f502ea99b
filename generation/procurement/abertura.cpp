// The registration and opening files of the procurement group: REGLIC.CSV (the municipal
// decree on reverse auctions and price registration, which the suite does not keep: always
// empty) and ABERLIC.CSV (the opening of the competitive processes of the month, with their
// items and the allocations reserved for them).
#include <string>

#include "generation/procurement/licitacao.h"

namespace gerador {

using namespace licitacao;

// The decree is not kept by the suite, so the file is created with no lines.
void GeraTxt::AMREGLIC() {
  ArquivoSemRegistros("REGLIC", "DECRETO MUNICIPAL REGULAMENTADOR DO PREGAO /  REGISTRO DE PREÇOS");
}

namespace {

// The competitive processes (`a`, a CADLIC row) of the entity whose notice date falls in the
// month of the working year: the waivers and the other non-competitive modalities are left
// out, and so is a process whose judgement criterion is none of the three known ones.
std::string ProcessosDaAbertura(const std::string& entidade, const std::string& mes) {
  // All three queries of ABERLIC insert this same condition, so the items and allocations cover
  // exactly the processes of record 10. The month and entity are spliced in as text, so both must
  // be plain numbers. A criterion is accepted only when discr7 contains one of the three words,
  // matched by LIKE.
  return " ((a.modlic <> 'DIS1') and (a.modlic <> 'DIS8') and (a.modlic <> 'INE9') and (a.modlic <> 'CCNV') and "
         "(a.modlic <> 'JUST')) and ((a.discr7 like '%Tecnica%') or (a.discr7 like '%Melhor%') or "
         "(a.discr7 like '%Menor%')) and extract(year from a.datae) = (select mexer from cadcli) and "
         "extract(month from a.datae) = " + mes + " and a.empresa = " + entidade + " ";
}

}  // namespace

void GeraTxt::AMABERLIC() {
  Cria_Arquivo("ABERLIC", "ABERTURA DA LICITAÇÃO");
  const std::string entidade = std::to_string(empresa);
  const Instalacao cliente = LeInstalacao(DM);
  // mesReferencia is the month whose notices (datae) are listed.
  const std::string processos = ProcessosDaAbertura(entidade, mesReferencia);

  Dataset& lic = DM.cds_aux;
  // Modality prefixes CC, TO, CO, PP and PE map to 1, 2, 3, 5 and 6, and any other prefix gives
  // null. A price-registration process gets nature 2 even when it is also a public call. The
  // number of guests counts the prolic rows of the process. The join text from JuncaoItem1 sits
  // between FROM and WHERE.
  const std::string consulta =
      "select a.numlic, orgao1.codaudesp as codorgao, ccusto1.orgao || '000' as codunidade, "
      "a.ano as exerciciolicitacao, a.numero as nroprocessolicitatorio, "
      "case when substring(a.modlic from 1 for 2) = 'CC' then '1' when substring(a.modlic from 1 for 2) = 'TO' "
      "then '2' when substring(a.modlic from 1 for 2) = 'CO' then '3' when substring(a.modlic from 1 for 2) = 'PP' "
      "then '5' when substring(a.modlic from 1 for 2) = 'PE' then '6' end as codmodalidadelicitacao, "
      "a.numpro as nromodalidade, "
      "case when a.registropreco = 'S' then '2' when a.chamadapub = 'S' then '3' else '1' end as naturezaprocedimento, "
      "a.dtenv as dtabertura, a.datae as dteditalconvite, a.dtpub as dtpublicacao, "
      "case when a.tipopubl like '%oficial%' then 'S' else 'N' end as diariooficial, "
      "a.tipopubl as veiculo1publicacao, "
      "case when a.discr7 like '%Tecnica%' then '1' when a.discr7 like '%Melhor%' then '2' "
      "when a.discr7 like '%Menor%' then '3' end as tipolicitacao, "
      "a.obra, a.discr as objeto, "
      "(select count(*) from prolic p where p.numlic = a.numlic) as nroconvidado, "
      "a.prorrogacao as clausulaprorrogacao, "
      "case when a.prazoextp = 'D' then '1' when a.prazoextp = 'M' then '2' end as unidademedidaprazoexecucao, "
      "a.prazoex as prazoexecucao, a.discr9 as formapagamento "
      "from cadlic a " + JuncaoItem1("a") + "where " + processos + "order by 1";

  // The items and the reserved allocations of every process of the file, fetched once and
  // narrowed to each process in turn.
  Dataset& itens = DM.cds_aux2;
  // Ordered by process and then item number, so FiltraProcesso can narrow the rows to one process
  // at a time.
  itens.SetCommandText(
      "select a.numlic, i.lotelic as nrolote, i.item as nroitem, co.dtorc as dtcotacao, b.disc1 as dscitem, "
      "i.vamed1 as vlcotprecosunitario, i.quan1 as quantidade, b.unid1 as unidade "
      "from cadprolic i join cadlic a on (a.numlic = i.numlic) "
      "left join cadest b on (b.cadpro = i.cadpro) left join cadorc co on (co.numorc = i.numorc) "
      "where " + processos + "order by 1, 3");
  Dataset& dotacoes = DM.cds_aux3;
  // Only items with a budget slip (ficha) give allocations. DISTINCT keeps a single row for equal
  // allocations of several items, and the reserved amount comes from cadpro_ficha_prevista for the
  // process and slip.
  dotacoes.SetCommandText(
      "select distinct a.numlic, te.codaudesp as codorgao, d.orgao || '0' || d.unidade as codunidade, "
      "d.funcao as codfuncao, d.subfuncao as codsubfuncao, d.programa as codprograma, d.projativ as idacao, "
      "substring(tc.cod_tce from 1 for 6) as elementodespesa, e.foncodigotce as codfontrecursos, "
      "cfp.valor as vlrecurso "
      "from cadprolic b join cadlic a on (a.numlic = b.numlic) "
      "left join desdis d on (d.ficha = b.ficha) left join tabempresa te on (te.empresa = d.empresa) "
      "left join tabcatec tc on (d.categoria = tc.categoria and d.grupo = tc.grupo and d.modalidade = tc.modalidade "
      "and d.elemento = tc.elemento and d.desdobro = tc.desdobro) "
      "left join foncodigo e on (e.foncodigo = d.foncodigo) "
      "left join cadpro_ficha_prevista cfp on (cfp.numlic = b.numlic and cfp.ficha = b.ficha) "
      "where b.ficha is not null and " + processos + "order by 1, 3, 4, 5, 6, 7, 8, 9, 10, 2");

  const std::string prefixo = "VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - MANUTENÇÃO \rENTIDADE:  ";
  CamposDe c(lic), ci(itens), cd(dotacoes);

  // GeraRegistros runs the query on lic and calls this body once per process row. Each process
  // writes its record 10, then its 11 and 12 pairs, then its 13 lines.
  GeraRegistros(lic, consulta, [&] {
    const std::string numlic = c("numlic").AsString();
    const std::string dica = licitacao::Dica(prefixo, cliente, numlic);
    auto falta = [&](const char* mensagem) { Log("ABERLIC", mensagem, cliente.registro, dica); };
    // The organ, unit, year and number found here are repeated on every record of the process, so
    // each of its records identifies it the same way.
    const Identificacao id = Identifica(*this, c, "exerciciolicitacao", "nroprocessolicitatorio");

    // Only the first character of the trimmed code is kept. A modality outside the five mapped
    // prefixes is null and so becomes empty.
    const std::string modalidade = Corta(Trim(c("codmodalidadelicitacao").AsString()), 1);
    const std::string nroModalidade = c("nromodalidade").AsString();
    const std::string natureza = Corta(Trim(c("naturezaprocedimento").AsString()), 1);
    const std::string abertura = Data8(c("dtabertura"));
    const std::string publicacao = Data8(c("dtpublicacao"));
    // The publication date goes to the official-gazette column (field 11) when the publication
    // vehicle mentions "oficial", and to the other column (field 12) when it does not. The column
    // not used gets a space.
    const bool diarioOficial = c("diariooficial").AsString() == "S";
    // The works flag as the court's code of the nature of the object (1 works, 2 the rest);
    // only works have an execution regime.
    const std::string obra = Trim(c("obra").AsString());
    // "S" gives 1 (works), any other non-empty flag gives 2, and an empty flag stays empty and is
    // logged below.
    const std::string naturezaObjeto = obra.empty() ? "" : obra == "S" ? "1" : "2";
    const std::string regime = naturezaObjeto == "1" ? "4" : " ";
    const std::string objeto = Texto(c("objeto"), 250);
    const std::string unidadePrazo = c("unidademedidaprazoexecucao").AsString();
    const std::string prazo = Somente_Numeros(c("prazoexecucao").AsString());
    const std::string pagamento = Texto(c("formapagamento"), 80);

    if (Vazio(id.codUnidade)) falta("CENTRO DE CUSTO DA LICITAÇÃO NÃO INFORMADO. ");
    if (Vazio(id.exercicio)) falta("ANO DA LICITAÇÃO NÃO INFORMADO. ");
    if (Vazio(nroModalidade)) falta("NÚMERO DA MODALIDADE DA LICITAÇÃO NÃO INFORMADO. ");
    // Both messages test the opening date, because that one date is written as the opening (field
    // 9) and as the receipt of documents (field 16).
    if (abertura.empty()) falta("DATA DE ABERTURA DA LICITAÇÃO NÃO INFORMADO. ");
    if (abertura.empty()) falta("DATA DE RECEBIMENTO DOS DOCUMENTOS DA LICITAÇÃO NÃO INFORMADO. ");
    if (naturezaObjeto.empty()) falta("NATUREZA DO OBJETO DA LICITAÇÃO NÃO INFORMADO. ");
    if (objeto.empty()) falta("OBJETO DA LICITAÇÃO NÃO INFORMADO. ");
    if (Vazio(unidadePrazo)) falta("UNIDADE DE MEDIDA DO PRAZO DE EXECUÇÃO NÃO INFORMADO. ");
    if (prazo.empty()) falta("PRAZO DA LICITAÇÃO NÃO INFORMADO. ");
    if (pagamento.empty()) falta("FORMA DE PAGAMENTO NÃO INFORMADO. ");

    // The number of guests is written only for modality 1, taken from the CC prefix. The line ends
    // with a blank field and "2".
    EscreveLinha({"10", id.codOrgao, id.codUnidade, id.exercicio, id.numero, modalidade, nroModalidade, natureza,
                  abertura, Data8(c("dteditalconvite")), diarioOficial ? publicacao : " ",
                  diarioOficial ? " " : publicacao, Texto(c("veiculo1publicacao"), 50), " ", " ", abertura,
                  c("tipolicitacao").AsString(), naturezaObjeto, objeto, regime,
                  modalidade == "1" ? c("nroconvidado").AsString() : " ",
                  OuBranco(Texto(c("clausulaprorrogacao"), 250)), unidadePrazo, prazo, pagamento, " ", "2"});

    // The loop stops at the end of this process's items or on a cancel.
    for (FiltraProcesso(itens, numlic); !itens.Eof() && !Cancelado(); itens.Next()) {
      bool loteNumerico = true;
      // A lot that is not numeric is logged and written as its text in records 11 and 12.
      const std::string lote = LoteNumerico(ci("nrolote"), &loteNumerico);
      const std::string item = ci("nroitem").AsString();
      if (!loteNumerico)
        Log("ABERLIC",
            "LOTE DO ITEM " + item + " DA LICITAÇÃO " + id.numero + "/" + id.exercicio + " NÃO NUMÉRICO: \"" + lote +
                "\" GRAVADO COMO TEXTO NOS REGISTROS 11 E 12. ",
            cliente.registro, dica);
      const std::string descricao = Texto(ci("dscitem"), 50);
      const std::string preco = Valor4(RealOuZero(*this, ci("vlcotprecosunitario")));
      // Without a price there was no quotation: its date is not written.
      const std::string cotacao = preco == "00000" ? " " : Data8(ci("dtcotacao"));
      const std::string quantidade = ci("quantidade").AsString();
      const std::string unidade = Texto(ci("unidade"), 50);
      if (Vazio(item)) falta("ITEM NÃO INFORMADO. ");
      if (descricao.empty()) falta("DESCRIÇÃO DO ITEM NÃO INFORMADA. ");
      if (Vazio(cotacao)) falta("DATA DA COTAÇÃO NÃO INFORMADO, OU COTAÇÃO NÃO REALIZADA. ");
      if (Vazio(quantidade)) falta("QUANTIDADE DO ITEM NÃO INFORMADO. ");
      if (unidade.empty()) falta("UNIDADE DO ITEM NÃO INFORMADA. ");
      // Record 11 carries the quotation date, quantity and unit and ends with "000". Record 12
      // repeats the lot, item, description and price.
      EscreveLinha({"11", id.codOrgao, id.codUnidade, id.exercicio, id.numero, lote, item, cotacao, descricao,
                    preco, quantidade, unidade, "000"});
      EscreveLinha({"12", id.codOrgao, id.codUnidade, id.exercicio, id.numero, lote, item, descricao, preco});
    }
    // A cancel during the items ends this process's body before its allocations are written.
    if (Cancelado()) return;

    for (FiltraProcesso(dotacoes, numlic); !dotacoes.Eof() && !Cancelado(); dotacoes.Next()) {
      // The first organ and unit belong to the allocation's budget entity. The process's own organ
      // and unit follow its year and number.
      EscreveLinha({"13", CodigoOrgao(cd("codorgao")), cd("codunidade").AsString(), id.exercicio, id.numero,
                    id.codOrgao, id.codUnidade, cd("codfuncao").AsString(), cd("codsubfuncao").AsString(),
                    cd("codprograma").AsString(), cd("idacao").AsString(), cd("elementodespesa").AsString(),
                    cd("codfontrecursos").AsString(), Valor2(RealOuZero(*this, cd("vlrecurso")))});
    }
  });
}

}  // namespace gerador
