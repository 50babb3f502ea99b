// The payment files of the monthly follow-up: OPS.CSV (payment orders paid in the month, each
// with its sources of funds, payment documents, retentions and advanced values) and AOP.CSV
// (annulments of payment orders).
#include <cmath>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "generation/comum.h"
#include "generation/funcoes.h"
#include "generation/gera_txt.h"

namespace gerador {

namespace {

// Agency or account number of a payment document split into number and check digit: with a
// hyphen, the digits before the first one and the character after it; without, the whole
// text (agency) or the digits of all but the last character and that character in upper
// case (account).
struct NumeroEDigito {
  std::string numero, digito;
};

std::string CaractereApos(const std::string& texto, size_t hifen) {
  return PrimeirosCaracteres(texto.substr(hifen + 1), 1);
}

NumeroEDigito Agencia(const std::string& agencia) {
  const size_t hifen = agencia.find('-');
  if (hifen == std::string::npos) return {GeraTxt::OuBranco(agencia), " "};
  return {Somente_Numeros(agencia.substr(0, hifen)), CaractereApos(agencia, hifen)};
}

NumeroEDigito Conta(const std::string& conta) {
  const size_t hifen = conta.find('-');
  if (hifen != std::string::npos)
    return {GeraTxt::OuBranco(Somente_Numeros(conta.substr(0, hifen))), CaractereApos(conta, hifen)};
  if (conta.empty()) return {" ", ""};
  // The last character (a code point, not a byte).
  size_t ultimo = conta.size() - 1;
  while (ultimo > 0 && (static_cast<unsigned char>(conta[ultimo]) & 0xC0) == 0x80) --ultimo;
  return {GeraTxt::OuBranco(Somente_Numeros(conta.substr(0, ultimo))), Maiusculas(conta.substr(ultimo))};
}

int64_t Centavos(double valor) { return std::llround(valor * 100.0); }

}  // namespace

void GeraTxt::AMOPS() {
  Cria_Arquivo("OPS", "DETALHAMENTO DOS PAGAMENTOS DAS DESPESAS");
  const std::string entidade = std::to_string(empresa);
  const Instalacao cliente = LeInstalacao(DM);

  // One line per order and distinct commitment, liquidation and classification: a share is
  // joined to the liquidation its payment step settles, never to every liquidation of the
  // commitment.
  Dataset& ops = DM.cds_aux;
  ops.SetCommandText(
      "SELECT distinct '10' AS TIPOREGISTRO, RP.ORDPG AS CODREDUZIDOOP, "
      "case when dp.ELEMENTO='71' then '2' when dp.tpem ='EX' and dd.BALCO not like '3211%' then '3' "
      "when dd.balco like '3211%' and dd.RPROC = 'S' then '4' when dd.balco like '3211%' and dd.rproc = 'N' then '5' "
      "else '1' end as tipoop, "
      "rp.ORDPGSEQ as nroop, rp.DTLAN as dtemissaoop, te.CODAUDESP as codorgao, "
      "dd.ORGAO||'0'||dd.UNIDADE as codunidade, rp.NEMPG as nroempenho, "
      "dp.DATAE as dtempenho, v.numsub as nroliquidacao, v.datae as dtliquidacao, "
      "dd.FUNCAO as codfuncao, dd.SUBFUNCAO as codsubfuncao, dd.PROGRAMA as codprograma, "
      "dd.PROJATIV as idacao, substring(tc.COD_TCE from 1 for 6) as elementodespesa, "
      "SUBSTRING (tc.cod_tce from 7 for 2) as subelemento, fc.FONCODIGOTCE as codfontrecursos, "
      "substring(dp.codlo_ant from 3 for 2)||'0'||substring(dp.codlo_ant from 5 for 2) as codlo_ant, "
      "dp.CFPRO_ANT as dotorig, (select t.COD_TCE from tabcatec t where dp.CATEC_ANT=t.CATEC) as catec_ant, "
      "sum(rp.VALOR) as vlop, case when df.CODTIP = '01' then '2' when df.codtip = '02' then '1' else ' ' end as tipodocumentocredor, "
      "df.INSMF as nrodocumento, df.NOME AS nomecredor, "
      "coalesce(cast(substring(op.PRODU from 1 for 200) as varchar(200)),cast(substring(dp.PRODU from 1 for 200) as varchar(200))) as especificacaoop, "
      "te.NOME_TESOU as nomeresppgto, te.CPF_TESOU as cpfresppgto, DF.NOME AS NDESFOR, "
      "dp.CATEC_ANT as catec_anterior, dp.ficha "
      "FROM RATEIO_PAGAMENTO RP "
      "LEFT join despes dp on (dp.pkemp=rp.PKEMP and dp.nempg=rp.nempg) "
      "left join desdis dd on (dd.ficha=dp.ficha) "
      "left join tabempresa te on (rp.empresa=te.empresa) "
      "left join dessub ds on (ds.pkemp=rp.pkemp and ds.numsub=rp.numsub) "
      "left join viewliq v on (v.pkemp=ds.pkemp and v.numsub=ds.numliq) "
      "left join tabcatec tc on (tc.categoria=dp.CATEGORIA and tc.grupo=dp.grupo and tc.modalidade=dp.modalidade "
      "and tc.elemento=dp.elemento and tc.desdobro=dp.desdobro) "
      "left join foncodigo fc on (COALESCE(dd.foncodigo,dp.FRC)=fc.FONCODIGO) "
      "left join desfor df on(df.codif=dp.codif) "
      "left join ordpag op on (op.ORDPG=rp.ORDPG) "
      "where rp.valor>0 and op.comp='S' and rp.empresa = " + entidade + " "
      "and extract (MONTH from rp.dtlan)= '" + mesReferencia + "' "
      "and extract (year from rp.dtlan) = (select mexer from cadcli) "
      "group by 1,2,3,4,5,6,7,8,9,10,11,12,13,14,15,16,17,18,19,20,21,23,24,25,26,27,28,29,30,31 "
      "order by 8,9,10,11");

  // Payment documents of the month's orders, one row per document (of one order and day in
  // the order of their kind and number).
  Dataset& documentos = DM.cds_aux2;
  documentos.SetCommandText(
      "select '12' as tiporegistro2, rp.ORDPG as codreduzidoop2, case when rp.TIPODOCFINAN = 2 then '01' "
      "when rp.TIPODOCFINAN = 6 then '02' when rp.TIPODOCFINAN = 5 then '03' ELSE '99' end as tipodocumentoop, "
      "rp.CHEQN as nrodocumento2, dc.BANCO as banco, dc.AGENCIA as agencia, "
      "dc.contac as contacorrente, rp.DTLAN as dtemissao, sum(rp.VALOR) as vldocumento "
      "from RATEIO_PAGAMENTO rp "
      "left join descon dc on (dc.conta=rp.conta) "
      "left join ordpag op on (op.ORDPG=rp.ORDPG) "
      "where rp.valor>0 and op.comp='S' and rp.empresa = " + entidade + " "
      "and extract (month from rp.dtlan)= " + mesReferencia + " "
      "and extract (year from rp.dtlan)= (select mexer from cadcli) and rp.valor>0 "
      "group by 1,2,3,4,5,6,7,8 ORDER by 2,8,3,4");

  // Retentions per order: each retained amount of a step the order pays, summed once
  // whatever the number of shares the step was paid in; an order's in the order of their kind.
  Dataset& retencoes = DM.cds_aux3;
  retencoes.SetCommandText(
      "select '13' as tiporegistro3, so.ordpg as codreduzido3, "
      "case when rd.EXTRA = 'S' and rd.SUBTIPO_TCE ='0001' then '0001' "
      "when rd.cod_tce like '7%' or (rd.EXTRA = 'S' and rd.SUBTIPO_TCE ='0002') then '0002' "
      "WHEN rd.cod_tce like '1112043%' or (rd.EXTRA = 'S' and rd.SUBTIPO_TCE ='0003') then '0003' "
      "WHEN rd.cod_tce like '111305%' or (rd.EXTRA = 'S' and rd.SUBTIPO_TCE ='0004') then '0004' "
      "else dd.SUBTIPO_TCE end as tiporetencao, "
      "case when rd.EXTRA = 'S' and rd.SUBTIPO_TCE ='0001' then ' ' "
      "when rd.cod_tce like '7%' or (rd.EXTRA = 'S' and rd.SUBTIPO_TCE ='0002') then ' ' "
      "WHEN rd.cod_tce like '1112043%' or (rd.EXTRA = 'S' and rd.SUBTIPO_TCE ='0003') then ' ' "
      "WHEN rd.cod_tce like '111305%' or (rd.EXTRA = 'S' and rd.SUBTIPO_TCE ='0004') then ' ' "
      "else dd.DESC_SUBTIPO_TCE end as descricaoretencao, "
      "sum(ds.valor) as vlrentencao "
      "from descsub ds "
      "inner join subord so on (ds.pkemp=so.PKEMP and ds.NUMSUB=so.NUMSUB) "
      "left join despes dp on (dp.pkemp=ds.pkemp) "
      "left join DESDIS dd on (dp.ficha=dd.ficha) "
      "left join recdis rd on (rd.ficha=ds.ficha) "
      "where ds.valor>0 and ds.comp='S' "
      "and exists (select 1 from RATEIO_PAGAMENTO rp where rp.ordpg=so.ORDPG and rp.pkemp=so.PKEMP "
      "and rp.numsub=so.NUMSUB and rp.valor>0 and rp.empresa= " + entidade + " "
      "and extract (month FROM rp.DTLAN) = " + mesReferencia + " "
      "and extract (year from rp.dtlan)=(select mexer from cadcli)) "
      "group by 1,2,3,4 order by 2,3");

  // Values advanced in the payroll, per order.
  Dataset& antecipados = DM.cds_aux4;
  antecipados.SetCommandText(
      "SELECT '14' as tiporegistro4, so.ORDPG as codreduzidoop4, rd.SUBTIPO3_TCE as tipovlantecipado, "
      "rd.DESC_SUBTIPO3_TCE as descricaovlantecipado, dc.valor as vlantecipado "
      "from descsub dc "
      "left join dessub ds on (dc.pkemp=ds.pkemp and dc.numsub=ds.NUMSUB) "
      "left join despes dp on (dp.pkemp=ds.PKEMP) "
      "left join desdis dd on (dd.ficha=dp.ficha) "
      "left join subord SO on (so.pkemp=ds.pkemp and so.NUMSUB=ds.NUMSUB) "
      "left join ordpag op on (op.ORDPG=so.ORDPG) "
      "left join recdis rd on (rd.ficha=dc.ficha) "
      "left join rectab rt on (rt.CODRE=rd.CODRE) "
      "where ds.vadem>0 and op.comp='S' and dp.catec like '3.1.%' and dd.EMPRESA = " + entidade + " "
      "and EXTRACT (MONTH from ds.DATAE)= " + mesReferencia + " "
      "and EXTRACT (year from ds.datae)=(select mexer from cadcli) order by 2");

  const std::string dicaCredor =
      Dica("VERIFICAR EM: MÓDULO CONTAS - DESPESA - EMPENHO. \rENTIDADE:  ", cliente.nome);
  const std::string dicaFonte =
      Dica("INFORMAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES  - FONTE DE RECURSOS. \rENTIDADE:  ", cliente.nome);
  const std::string dicaDocumento =
      Dica("INFORMAR EM: MÓDULO CONTAS - ORDEM DE PAGAMENTO .\rENTIDADE:  ", cliente.nome);

  const bool temRegistros = AbreComProgresso(ops);

  // The rows of each order, so that an order paid for several commitments or liquidations
  // is written as one block (its records 10, then its children) where its first row stands.
  std::map<std::string, std::vector<int>> linhasDaOrdem;
  CamposDe co(ops), cd(documentos), cr(retencoes), ca(antecipados);
  for (ops.First(); !ops.Eof(); ops.Next()) linhasDaOrdem[co("CODREDUZIDOOP").AsString()].push_back(ops.RecNo());
  ops.First();
  std::set<std::string> escritas;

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
        Somente_Numeros(texto("codlo_ant") + Corta(Somente_Numeros(texto("dotorig")), 13) + texto("catec_ant"));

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
  auto escreveFilhos = [&](const std::string& chave, const std::string& nroop, const std::string& nroempenho) {
    if (!documentos.Active()) documentos.Open();
    documentos.SetFilter(" codreduzidoop2 = " + chave);
    documentos.SetFiltered(true);
    for (documentos.First(); !documentos.Eof(); documentos.Next()) {
      if (Cancelado()) return;
      const std::string tipo = cd("tipodocumentoop").AsString();
      const std::string numero = cd("nrodocumento2").AsString();
      if (tipo != "99" && Trim(numero).empty())
        Log("OPS", "Nº DE DOCUMENTO NÃO INFORMADO NA OP: " + nroop + " DO EMPENHO: " + nroempenho + " ",
            cliente.registro, dicaDocumento);
      const bool outro = tipo == "99";
      const NumeroEDigito agencia = Agencia(cd("agencia").AsString());
      const NumeroEDigito conta = Conta(cd("contacorrente").AsString());
      EscreveLinha({"12", cd("codreduzidoop2").AsString(), tipo, OuBranco(numero),
                    outro ? " " : OuBranco(cd("banco").AsString()),
                    outro ? " " : agencia.numero,
                    outro ? " " : agencia.digito,
                    outro ? " " : conta.numero,
                    outro ? " " : conta.digito,
                    Data8(cd("dtemissao")),
                    Valor2(RealOuZero(*this, cd("vldocumento")))});
    }
    if (!retencoes.Active()) retencoes.Open();
    retencoes.SetFilter(" codreduzido3 = " + chave);
    retencoes.SetFiltered(true);
    for (retencoes.First(); !retencoes.Eof(); retencoes.Next()) {
      if (Cancelado()) return;
      EscreveLinha({"13", cr("codreduzido3").AsString(), cr("tiporetencao").AsString(),
                    Corta(LimpaTexto(cr("descricaoretencao").AsString()), 50),
                    Valor2(RealOuZero(*this, cr("vlrentencao")))});
    }
    if (!antecipados.Active()) antecipados.Open();
    antecipados.SetFilter(" codreduzidoop4 = " + chave);
    antecipados.SetFiltered(true);
    for (antecipados.First(); !antecipados.Eof(); antecipados.Next()) {
      if (Cancelado()) return;
      EscreveLinha({"14", ca("codreduzidoop4").AsString(), ca("tipovlantecipado").AsString(),
                    Corta(LimpaTexto(ca("descricaovlantecipado").AsString()), 50),
                    Valor2(RealOuZero(*this, ca("vlantecipado")))});
    }
  };

  const bool completo = Percorre(ops, [&] {
    const std::string chave = texto("CODREDUZIDOOP");
    if (!escritas.insert(chave).second) return;  // written with its order's first row
    const int atual = ops.RecNo();
    const std::string nroop = texto("nroop");
    const std::string nroempenho = texto("nroempenho");
    std::vector<Fonte> fontes;
    for (int linha : linhasDaOrdem[chave]) {
      ops.SetRecNo(linha);
      escreve10(fontes);
    }
    ops.SetRecNo(atual);
    for (const auto& f : fontes) EscreveLinha({"11", chave, f.codigo, Valor2(static_cast<double>(f.centavos) / 100.0)});
    escreveFilhos(std::to_string(co("CODREDUZIDOOP").AsInteger()), nroop, nroempenho);
  });
  if (!completo) return;
  Conclui(false, temRegistros);
}

void GeraTxt::AMAOP() {
  Cria_Arquivo("AOP", "ANULAÇÕES DAS ORDENS DE PAGAMENTO");
  const std::string entidade = std::to_string(empresa);

  // The annulled order is the payment order (a positive one) of the step the annulling step
  // names; for an annulment booked as a "DA" commitment, the latest order that paid a step
  // of the annulled commitment up to the annulment, and that step's liquidation.
  const std::string ordemAnulada =
      "from subord sso join ordpag oop on (oop.ORDPG=sso.ORDPG) "
      "where sso.PKEMP=ds.PKEMP and sso.NUMSUB=ds.NUMSUBA and oop.VALOR>0 order by oop.DTPAG desc, oop.ORDPG desc";
  const std::string passoAnulado =
      "from dessub dds join subord sso on (sso.PKEMP=dds.PKEMP and sso.NUMSUB=dds.NUMSUB) "
      "join ordpag oop on (oop.ORDPG=sso.ORDPG) "
      "where dds.PKEMP=dp.PKEMPA and oop.VALOR>0 and oop.DTPAG<=dp.DTPAG order by oop.DTPAG desc, oop.ORDPG desc";
  Dataset& aop = DM.cds_aux;
  const std::string consulta =
      "select case when dd.extra ='S' and dd.balco like '3211%' and dd.RPROC = 'N' and dp.tpem ='EX' then '5' "
      "when dd.extra ='S' and dd.balco like '3211%' and dd.RPROC = 'S' and dp.tpem ='EX' then '4' "
      "when dd.extra ='S' and dd.BALCO not like '3211%' and dp.tpem ='EX' then '3' "
      "when dd.extra ='N' and dp.tpem <> 'EX' and dp.ELEMENTO = '71' then '2' else '1' end as tipoop, "
      "te.CODAUDESP as codorgao, dd.ORGAO||'0'||dd.UNIDADE as codunidade, "
      "(select first 1 oop.ORDPGSEQ " + ordemAnulada + ") as nroop, "
      "(select first 1 oop.DTPAG " + ordemAnulada + ") as dtemissao, "
      "op.ORDPGSEQ as nroanulacaoop, op.DTPAG as dtanulacao, dp.nempg as nroempenho, "
      "dp.DATAE as dtempenho, v.numsub as nroliquidacao, v.datae as dtliquidacao, "
      "fc.FONCODIGOTCE as codfontrecursos "
      "from ORDPAG op "
      "left join subord so on (so.ordpg=op.ordpg) "
      "left join DESSUB ds on (ds.pkemp=so.PKEMP and so.NUMSUB=ds.NUMSUB) "
      "left join viewliq V on (v.pkemp=ds.PKEMP and v.numsub=ds.NUMLIQ) "
      "left join despes dp on (dp.pkemp=ds.PKEMP) "
      "left join desdis dd on (dd.ficha=dp.ficha) "
      "left join tabempresa te on (te.empresa=dd.empresa) "
      "left join foncodigo fc on (coalesce(dd.foncodigo,dp.frc)=fc.FONCODIGO) "
      "where op.VALOR <0 and dd.empresa = '" + entidade + "' "
      "and extract (month from op.datae)= '" + mesReferencia + "' "
      "and extract (year from op.datae)=(select mexer from cadcli) and op.comp ='S' "
      "union all "
      "select distinct '1' as tipoop, te.CODAUDESP as codorgao, "
      "dd.ORGAO||'0'||dd.UNIDADE as codunidade, (select first 1 oop.ORDPGSEQ " + passoAnulado + ") as nroop, "
      "dpa.datae as dtemissao, (select first 1 dds.NUMLIQ " + passoAnulado + ") as nroanulacaoop, "
      "dp.DTPAG as dtanulacao, dp.nempg as nroempenho, dp.DATAE as dtempenho, "
      "v.numsub as nroliquidacao, v.datae as dtliquidacao, fc.FONCODIGOTCE as codfontrecursos "
      "from despes dp "
      "left join despes dpa on (dp.pkempa=dpa.pkemp) "
      "left join viewliq V on (v.pkemp=dp.PKEMP) "
      "left join desdis dd on (dd.ficha=dp.ficha) "
      "left join tabempresa te on (te.empresa=dd.empresa) "
      "left join foncodigo fc on (coalesce(dd.foncodigo,dp.frc)=fc.FONCODIGO) "
      "where dp.tpem = 'DA' "
      "and extract (month from dp.dtpag) ='" + mesReferencia + "' "
      "and extract (year from dp.datae)=(select mexer from cadcli) and dp.vadem<0 and dp.vapag <0 "
      "and dd.empresa = '" + entidade + "' "
      "order by 4,5";
  CamposDe c(aop);
  auto texto = [&](const char* campo) { return c(campo).AsString(); };
  GeraRegistros(aop, consulta, [&] {
    EscreveLinha({texto("tipoop"), CodigoOrgao(c("codorgao")), texto("codunidade"), texto("nroop"),
                  Data8(c("dtemissao")), texto("nroanulacaoop"), Data8(c("dtanulacao")), texto("nroempenho"),
                  Data8(c("dtempenho")), texto("nroliquidacao"), Data8(c("dtliquidacao")),
                  Somente_Numeros(texto("codfontrecursos"))});
  });
}

}  // namespace gerador
