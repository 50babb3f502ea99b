// The commitment files of the monthly follow-up: EMP.CSV (commitments of the month with their
// source of funds and reinforcements) and ANL.CSV (annulments of commitments).
#include <string>

#include "generation/funcoes.h"
#include "generation/gera_txt.h"
#include "generation/comum.h"

namespace gerador {


// Writes EMP.CSV: for each commitment row of the month it writes record 10, then record 11 with
// the commitment's source of funds, then one record 30 for each reinforcement whose pkempa matches
// the commitment's key. Commitment rows come from GeraRegistrosPaginados over `consulta`;
// reinforcement rows are filtered per commitment out of `reforcos`, which is only given its query
// here.
void GeraTxt::AMEMP() {
  Cria_Arquivo("EMP", "DETALHAMENTO DOS EMPENHOS DO MÊS");
  const std::string entidade = std::to_string(empresa);
  const Instalacao cliente = LeInstalacao(DM);

  // A commitment is one row: its contract's latest amendment is looked up, not joined, so a
  // contract with several amendments neither repeats the commitment nor its amount. The
  // commitment's key (last column) finds its reinforcements.
  Dataset& emp = DM.cds_aux;
  // Keeps only non-extra allocations, types OR, GL, ES and AD, dated in the reference month of the
  // working year (cadcli.mexer), and ordered by number, then date. Modality: OR and AD give 1, ES
  // 2, GL 3. Expense type is '02' only for element 71. The bidding year is '20' plus characters
  // 6-7 of NUMLIC: "0012/23" gives "2023". 'DISPENSA' has no wildcards, so it matches only that
  // exact text; anything unmatched also falls to 1.
  const std::string consulta =
      " select '10' as tiporegistro,  te.CODAUDESP as codorgao,  DD.ORGAO || '0'|| DD.UNIDADE as codunidade, "
      "DD.FUNCAO AS CODFUNCAO, DD.SUBFUNCAO AS CODSUBFUNCAO, DD.PROGRAMA AS CODPROGRAMA, DD.PROJATIV AS IDACAO, "
      "substring (tc.COD_TCE from  1 for 6) as elementodespesa, substring (tc.COD_TCE from  7 for 2) as subelemento, "
      "fc.FONCODIGOTCE as codfonterecursos, D.NEMPG AS NROEMPENHO, d.datae as dtempenho, "
      "case when d.tpem = 'OR' or d.tpem = 'AD' then 1      when d.tpem = 'ES' then 2      when d.tpem = 'GL' then 3 end as modalidadeempenho, "
      "case when d.ELEMENTO=71 then '02'      else '01' end as tpempenho, d.VADEM as vlbruto, df.nome as nomecredor, "
      "case when df.codtip = '02' then 1      when df.codtip = '01' then 2      else ' ' end as tipodocumento, "
      "case when df.codtip = '02' then df.insmf      when df.codtip = '01' then df.insmf      else ' ' end as nrodocumento, "
      "cast (substring(trim(d.PRODU) from 1 for 255) as varchar(255))  as especidicacaoempenho, "
      "case WHEN d.CONTRATO IS NOT NULL then 1      else 2 end as despdeccontrato, "
      "case WHEN d.CONTRATO  is not null then d.CONTRATO      else ' ' end as nrocontrato,  con.DTASSI  as dataassinaturacontrato, "
      "case WHEN d.CONTRATO is not null then (select max(ca.TERMO) from contratosaditamento ca where ca.CONTRATO=con.CODIGO)      else ' ' end as nrosequencialtermoaditivo, "
      "case WHEN (d.licit like '%24%' or d.licit like '%25%' or D.LICIT LIKE '%INEXIGIBILIDADE%') THEN 3      WHEN D.LICIT LIKE 'DISPENSA' THEN 1      WHEN (D.LICIT LIKE '%PREGÃO%' or D.LICIT LIKE '%CONVITE%' or D.LICIT LIKE '%TOMADA%' or D.LICIT LIKE '%CONCORR%' ) THEN 2      ELSE 1 END AS DESPDECLICITACAO, "
      "CASE WHEN (D.LICIT LIKE '%PREGÃO%' or D.LICIT LIKE '%CONVITE%' or D.LICIT LIKE '%TOMADA%' or D.LICIT LIKE '%CONCORR%' ) THEN D.NUMLIC      ELSE D.PROC END AS NROPROCESSOLICITATORIO, "
      "CASE WHEN (D.LICIT LIKE '%PREGÃO%' or D.LICIT LIKE '%CONVITE%' or D.LICIT LIKE '%TOMADA%' or D.LICIT LIKE '%CONCORR%' ) THEN '20'||substring(d.NUMLIC from 6 for 2)      else ' ' end as exercicioprocessolicitatorio, "
      "te.NOME_ORDENA as nomeordenador, te.CPF_ORDENA as cpfordenador, d.PKEMP as pkemp "
      "from despes D left join desdis dd on(dd.ficha=d.ficha) left JOIN TABEMPRESA te ON (tE.EMPRESA=dd.EMPRESA) "
      "left join tabcatec tc on (d.CATEGORIA=tc.CATEGORIA and d.GRUPO=tc.GRUPO and d.MODALIDADE=tc.MODALIDADE                            and d.ELEMENTO=tc.ELEMENTO and d.desdobro=tc.DESDOBRO) "
      "left join desfor df on(df.CODIF=d.CODIF) left join CONTRATOS con on (con.CODIGO=d.CONTRATO) "
      "left join foncodigo fc on (fc.FONCODIGO=dd.Foncodigo) "
      "where dd.EXTRA = 'N' and d.TPEM in ('OR','GL','ES','AD' ) and extract (MONTH from d.datae)=  '" + mesReferencia +
      "'  and dd.empresa = '" + entidade + "' "
      "and extract (year from d.datae)=(select mexer from cadcli) order by 11,12";

  // Reinforcements of the working year, found through the key of the commitment they add to.
  Dataset& reforcos = DM.cds_aux3;
  // Has no ORDER BY, so the lines of one commitment come out in whatever order the database
  // returns them. nroempenho3 is the number of the commitment whose PKEMP equals the
  // reinforcement's pkempa, not the reinforcement's own number (nroreforco).
  reforcos.SetCommandText(
      " select '30' as tiporegistro3, te.CODAUDESP as codorgao3, DD.ORGAO || '0'||DD.UNIDADE as codunidade3, "
      "(select despes.nempg from despes where despes.PKEMP= dp.pkempa) as nroempenho3, dp.datae as dtempenho3, "
      "dp.nempg as nroreforco, dp.vadem as vlreforco, dp.pkempa as pkempa3 "
      "from despes dp left join DESDIS dd on (dd.ficha=dp.ficha) left join tabempresa te on (te.empresa=dd.empresa) "
      "where dp.REFORCO ='S' and extract(month from dp.datae)='" + mesReferencia + "' and dd.empresa = '" + entidade +
      "' and extract(year from dp.datae)=(select mexer from cadcli)");

  // Points the accountant to the entity's officers, because the authorizer's name and CPF come
  // from TABEMPRESA.
  const std::string dicaAutorizador = Dica(
      "INFORMAR EM: MÓDULO CONTAS - CADASTROS AUXILIARES - ENTIDADES CONTÁBEIS - CARGOS DA ENTIDADE.\rENTIDADE:  ",
      cliente.nome);
  const std::string dicaReforco = Dica("VERIFICAR EM: MÓDULO CONTAS - DESPESA - EMPENHO. \rENTIDADE:  ", cliente.nome);

  // `texto` and `digitos` read the current commitment row. Reinforcement fields are read through
  // `cr` directly.
  CamposDe ce(emp), cr(reforcos);
  auto texto = [&](const char* campo) { return ce(campo).AsString(); };
  auto digitos = [&](const char* campo) { return Somente_Numeros(texto(campo)); };

  GeraRegistrosPaginados(emp, consulta, [&] {
    const std::string codunidade = texto("codunidade");
    // NROEMPENHO is reduced to digits once and written into both records 10 and 11, so the two
    // stay keyed alike.
    const std::string numero = digitos("NROEMPENHO");
    // The file holds amounts without a sign: a negative or missing amount of a commitment is
    // written as its digits or as zero, and the accountant is told which commitment it is.
    const Campo& bruto = ce("vlbruto");
    // This one formatted amount feeds both record 10 and record 11, so the two always carry the
    // same value.
    const std::string valor = Valor2(bruto.AsFloat());
    if (bruto.IsNull())
      Log("EMP", "VALOR DO EMPENHO Nº: " + texto("NROEMPENHO") + " DE " + ce("dtempenho").AsString() +
                     " NÃO INFORMADO: GRAVADO COMO ZERO. ",
          cliente.registro, dicaReforco);
    else if (bruto.AsFloat() < 0)
      Log("EMP", "EMPENHO Nº: " + texto("NROEMPENHO") + " DE " + ce("dtempenho").AsString() + " COM VALOR NEGATIVO (" +
                     Formata_Valor(2, bruto.AsFloat()) + "): GRAVADO SEM O SINAL. ",
          cliente.registro, dicaReforco);
    // The authorizer comes from the entity's TABEMPRESA row. Every commitment of the month
    // therefore carries the same name and CPF, and these checks run again on every row.
    const std::string nomeOrdenador = LimpaTexto(texto("nomeordenador"));
    const std::string cpfOrdenador = digitos("cpfordenador");
    if (nomeOrdenador.empty())
      Log("EMP", "NOME DO AUTORIZADOR DA DESPESA NÃO INFORMADO. ", cliente.registro, dicaAutorizador);
    if (cpfOrdenador.empty())
      Log("EMP", "CPF DO AUTORIZADOR DA DESPESA NÃO INFORMADO. ", cliente.registro, dicaAutorizador);

    // A commitment without a contract gets ' ' from the query for the contract and amendment
    // numbers. Reducing them to digits leaves them empty before OuBranco. Its contract signing
    // date is null because of the left join.
    EscreveLinha({"10",
                  CodigoOrgao(ce("codorgao")),
                  codunidade,
                  texto("CODFUNCAO"),
                  texto("CODSUBFUNCAO"),
                  texto("CODPROGRAMA"),
                  texto("IDACAO"),
                  texto("elementodespesa"),
                  texto("subelemento"),
                  numero,
                  Data8(ce("dtempenho")),
                  texto("modalidadeempenho"),
                  texto("tpempenho"),
                  valor,
                  OuBranco(Corta(LimpaTexto(texto("nomecredor")), 120)),
                  OuBranco(texto("tipodocumento")),
                  OuBranco(digitos("nrodocumento")),
                  Corta(LimpaTexto(texto("especidicacaoempenho")), 200),
                  texto("despdeccontrato"),
                  OuBranco(digitos("nrocontrato")),
                  OuBranco(Data8(ce("dataassinaturacontrato"))),
                  OuBranco(digitos("nrosequencialtermoaditivo")),
                  texto("DESPDECLICITACAO"),
                  OuBranco(digitos("NROPROCESSOLICITATORIO")),
                  OuBranco(texto("exercicioprocessolicitatorio")),
                  nomeOrdenador,
                  cpfOrdenador});
    // Record 11 repeats the unit and number of record 10.
    EscreveLinha({"11", codunidade, numero, texto("codfonterecursos"), valor});

    // The key is read before the reinforcement loop moves `reforcos`. A null key skips the lookup,
    // so no record 30 is written for that commitment.
    const Campo chave = ce("pkemp");
    if (!chave.IsNull()) {
      // Cancelado stops the reinforcement lines early. The remaining lines of this commitment are
      // then not written.
      for (FiltraFilhos(reforcos, "pkempa3", chave.AsInteger()); !reforcos.Eof() && !Cancelado(); reforcos.Next()) {
        const std::string empenho = cr("nroempenho3").AsString();
        const std::string valorReforco = Valor2(cr("vlreforco").AsFloat());
        // A zero amount is detected through its formatted text, so this check depends on Valor2
        // rendering zero as "000". The line is still written after the warning.
        if (valorReforco == "000")
          Log("EMP", "EMPENHO Nº: " + empenho + " COM VALOR ZERO. ", cliente.registro, dicaReforco);
        EscreveLinha({"30", CodigoOrgao(cr("codorgao3")),
                      cr("codunidade3").AsString(), empenho,
                      Data8(cr("dtempenho3")), cr("nroreforco").AsString(),
                      valorReforco});
      }
    }
  });
}

// Writes ANL.CSV: for each annulment of the month, a record 10 and a record 11 with the same unit,
// commitment number, annulment number and amount.
void GeraTxt::AMANL() {
  Cria_Arquivo("ANL", "EMPENHOS ANULADOS NO MÊS");
  Dataset& anl = DM.cds_aux;
  // Takes types AN and DA with a negative amount, from non-extra allocations of the entity, in the
  // reference month of the working year. Rows are ordered by column 4, the annulled commitment's
  // number. That number and its date are looked up through PKEMPA, the key of the commitment being
  // annulled. The source-of-funds join matches dd.Foncodigo against fc.FONCODIGO, falling back to
  // d.frc when that is null.
  const std::string consulta =
      " SELECT '10' AS TIPOREGISTRO, te.CODAUDESP  AS CODORGAO, DD.ORGAO || '0'||DD.UNIDADE as codunidade, "
      "(SELECT DESPES.NEMPG FROM DESPES where D.PKEMPA=DESPES.PKEMP) AS NROEMPENHO, "
      "(SELECT FIRST 1 DESPES.DATAE FROM DESPES WHERE DESPES.PKEMP=D.PKEMPA) AS DTEMPENHO, "
      "D.DATAE AS DTANULACAO, D.NEMPG AS NROANULACAO, '1' AS TIPOANULACAO, "
      "cast (substring(trim(d.PRODU) from 1 for 255) as varchar(255)) AS ESPECANULACAOEMPENHO, "
      "D.VADEM AS VLANULACAOFONTE, fc.FONCODIGOTCE as codfonterecursos "
      "FROM DESPES D LEFT JOIN desdis DD ON (DD.FICHA=D.FICHA) LEFT JOIN TABEMPRESA TE ON (TE.EMPRESA=DD.EMPRESA) "
      "left join foncodigo fc on (coalesce(fc.FONCODIGO,d.frc)=dd.Foncodigo) "
      "WHERE D.TPEM IN ('AN', 'DA')  and d.vadem<0 and dd.EXTRA = 'N' AND EXTRACT (MONTH FROM D.DATAE )= '" +
      mesReferencia + "' AND  TE.EMPRESA = '" + std::to_string(empresa) +
      "' and extract (year from d.datae)=(select mexer from cadcli) order by 4";
  CamposDe ca(anl);
  auto texto = [&](const char* campo) { return ca(campo).AsString(); };
  GeraRegistros(anl, consulta, [&] {
    const std::string codunidade = texto("codunidade");
    // Both numbers are kept as digits only, and both records reuse them.
    const std::string empenho = Somente_Numeros(texto("NROEMPENHO"));
    const std::string anulacao = Somente_Numeros(texto("NROANULACAO"));
    // VADEM is negative for every row selected. Records 10 and 11 share this one formatted value.
    const std::string valor = Valor2(ca("VLANULACAOFONTE").AsFloat());
    // TIPOANULACAO is the constant '1' from the query.
    EscreveLinha({"10", CodigoOrgao(ca("CODORGAO")), codunidade, empenho,
                  Data8(ca("DTEMPENHO")), Data8(ca("DTANULACAO")), anulacao,
                  texto("TIPOANULACAO"), Corta(LimpaTexto(texto("ESPECANULACAOEMPENHO")), 200), valor});
    EscreveLinha({"11", codunidade, empenho, anulacao, texto("codfonterecursos"), valor});
  });
}

}  // namespace gerador
