// The contract file of the monthly follow-up: CONTRATOS.CSV, the contracts of the entity
// signed in the reference month of the working year (10), each followed by its object as
// its item (11), its budget allocations (12), its rescission in the month (14) and its
// amendments of the month (20), each amendment followed by its own item (21); then the
// rescissions and amendments of the month of contracts signed in another month, contract by
// contract, without their record 10 (records 14 and 20 identify their contract on their own).
#include <charconv>
#include <string>

#include "generation/comum.h"
#include "generation/funcoes.h"
#include "generation/gera_txt.h"

namespace gerador {

namespace {

// A code of the contract written as text ("04", "XX", " "): one blank when blank, otherwise
// its integer value without leading zeros, 0 when it is not a number.
std::string CodigoNumerico(const std::string& texto) {
  const size_t ini = texto.find_first_not_of(' ');
  if (ini == std::string::npos) return " ";
  const size_t fim = texto.find_last_not_of(' ');
  const char* p = texto.data() + ini;
  const char* f = texto.data() + fim + 1;
  if (p != f && *p == '+') ++p;
  long long v = 0;
  const auto r = std::from_chars(p, f, v);
  if (r.ec != std::errc() || r.ptr != f) v = 0;
  return std::to_string(v);
}

bool EmBranco(const std::string& texto) { return texto.find_first_not_of(' ') == std::string::npos; }

// ---------------------------------------------------------------- the queries
// Markers: {entidade} the entity number, {mes} the two-digit reference month.

// Contracts of the entity signed in the month of the working year.
const std::string kDoMes =
    " and extract (month from con.DTASSI) = '{mes}' AND EXTRACT (YEAR FROM con.dtassi) >= 2012 "
    "and extract (year from con.dtassi) = (select mexer from cadcli) "
    "and con.empresa = '{entidade}' ";

// Natures "04" and "05" have no item, allocation, rescission or amendment records.
const std::string kNaturezaComItens = " con.tipoco <> '04' and con.tipoco <> '05' ";

// The budget unit of a contract's first allocation: characters 3-4 of its location code,
// "0", characters 5-6.
const std::string kUnidadeDoContrato =
    "(select first 1 substring(cd.CODLO from 3 for 2)||'0'||substring(cd.CODLO from 5 for 2) "
    "from CONTRATOS_DOTACAO cd where cd.contrato=con.codigo order by cd.ficha, cd.codlo)";

// Record 10 (cds_aux), sorted by contract code.
const std::string kContratos =
    "SELECT '10' AS TIPOREGISTRO, con.codigo as codcontrato, te.CODAUDESP as codorgao, "
    "' ' as codunidade, con.codigo as nrocontrato, con.dtassi as dataassinatura, "
    "df.nome as nomcontratadoparcpublico, case when df.CODTIP = '01' then 2 when df.codtip = '02' then 1 end as tipodocumento, "
    "df.INSMF as nrodocumento, con.respon as representantelegalcontrato, "
    "con.respon_doc as cpfrepresentantelegal, con.nproli as nroprocessolicitatorio, "
    "case WHEN con.nproli is null then EXTRACT (year from con.DTASSI) else ' ' end as exercicioprocessolicitatorio, "
    "con.tipoco as naturezaobjeto, COALESCE(con.objeto,CON.OBJETI) as objetocontrato, "
    "'1' AS tipoinstrumento, con.VIGENI as datainiciovigencia, con.VIGENF as datafinalvigencia, "
    "con.VALCON as vlcontrato, CASE WHEN con.REGEXE ='1' and con.TIPOCO <> '04' and con.TIPOCO <> '05' then 'Empreitada por Preço Global' "
    "when con.REGEXE ='2' and con.TIPOCO <> '04' and con.TIPOCO <> '05' then 'Empreitada por Preço Unitário' "
    "when con.regexe ='3' and con.TIPOCO <> '04' and con.TIPOCO <> '05' THEN 'Empreitada Integral' "
    "when con.regexe ='4' and con.TIPOCO <> '04' and con.TIPOCO <> '05' then 'Tarefa' "
    "when con.REGEXE ='5' and con.TIPOCO <> '04' and con.TIPOCO <> '05' then 'Execução Direta' ELSE ' ' end as formafornecimento, "
    "case when con.TIPOCO <> '04' and con.TIPOCO <> '05' then cast(substring(con.FORPAG from 1 for 255) as varchar(255)) else null END as formapagamento, "
    "case WHEN con.TIPOCO <> '04' and con.TIPOCO <> '05' then (select (' O prazo inicial é '||extract(day from con.VIGENI)||'/'||"
    "extract(month from con.VIGENI)||'/'||EXTRACT (year from con.VIGENI) || ' a ' || extract(day from con.VIGENF)||'/'||"
    "extract(month from con.VIGENF)||'/'||EXTRACT (year from con.VIGENF)) from contratos where contratos.codigo=con.codigo) else ' ' end as prazoexecucao, "
    "CASE when con.TIPOCO <> '04' and con.TIPOCO <> '05' then con.MULTA_RESCISORIA else ' ' end as multarecisoria, "
    "case when con.TIPOCO <> '04' and con.TIPOCO <> '05' then con.MULTA_INADIMPLENCIA else ' ' end as multainadimplemento, "
    "case when con.TIPOCO <> '04' and con.TIPOCO <> '05' AND con.GARANT ='01' then 1 "
    "when con.TIPOCO <> '04' and con.TIPOCO <> '05' AND con.GARANT ='02' then 2 "
    "when con.TIPOCO <> '04' and con.TIPOCO <> '05' AND con.GARANT ='03' then 3 "
    "when con.TIPOCO <> '04' and con.TIPOCO <> '05' AND con.GARANT ='04' then 4 "
    "when con.TIPOCO <> '04' and con.TIPOCO <> '05' AND con.GARANT ='05' then 5 else ' ' end as garantia, "
    "con.respon as signatariocontratante, con.respon_doc as cpfsignatariocontratante, "
    "con.DTPUBL as datapublicacao, con.VEICPUB as veiculodivulgacao "
    "from contratos con "
    "left join tabempresa te on (te.empresa=con.empresa) "
    "left join desfor df on(con.codif=df.codif) "
    "where 1=1 " + kDoMes + "order by 2";

// Record 11 (cds_aux2): the contract's object as its one item.
const std::string kItens =
    "select '11' as tiporegistro1, con.codigo as codcontrato1, con.objeto as descricaoitem, "
    "'1' as quantidadeitem, con.objeti as unidade, con.VALcOn as valorunitarioitem "
    "from contratos con where" + kNaturezaComItens + kDoMes;

// Record 12 (cds_aux3): allocations, with the court's source of funds.
const std::string kDotacoes =
    "select '12' as tiporegistro2, cd.CONTRATO as codcontrato2, te.codaudesp as codorgao2, "
    "substring(cd.CODLO from 3 for 2)||'0'||substring(cd.CODLO from 5 for 2) as codunidade2, "
    "SUBSTRING(cd.CFPRO from 1 for 2) as codfuncao, SUBSTRING(cd.CFPRO from 4 for 3) as codsubfuncao, "
    "SUBSTRING(cd.CFPRO from 8 for 4) as codprograma, SUBSTRING(cd.CFPRO from 13 for 4) as idacao, "
    "SUBSTRING(tc.COD_TCE from 1 for 6) as elementodespesa, fc.FONCODIGOTCE as codfontrecursos "
    "from CONTRATOS_DOTACAO cd "
    "inner join CONTRATOS con on (con.CODIGO=cd.CONTRATO) "
    "left join DESDIS dd on (dd.ficha=cd.ficha) "
    "left join tabcatec tc on (tc.GRUPO=dd.GRUPO and tc.CATEGORIA=dd.categoria and tc.MODALIDADE=dd.modalidade "
    "and tc.ELEMENTO=dd.ELEMENTO and tc.desdobro=dd.desdobro) "
    "left join foncodigo fc on (fc.FONCODIGO=dd.FONCODIGO) "
    "left join TABEMPRESA te on (te.empresa=dd.EMPRESA) "
    "where" + kNaturezaComItens + kDoMes + "order by cd.CONTRATO, cd.ficha, cd.CODLO";

// The rescission of a contract is in the month of the working year.
const std::string kRescindidoNoMes =
    "con.TIPOANU = '2' "
    "and extract (month from con.DTANULA) = '{mes}' "
    "and extract (year from con.DTANULA) = (select mexer from cadcli) ";

// Record 14 (cds_aux4): rescissions of contracts of the entity signed from 2012, one row per
// contract.
const std::string kRescisoes =
    "select '14' as tiporegistro4, te.codaudesp as codorgao4, " + kUnidadeDoContrato +
    " as codunidade4, con.CODIGO as nrocontrato4, con.DTASSI as dataassinaturadocontoriginal, "
    "con.DTANULA as datarecisao, con.VALCON as valorcancelamentocontrato "
    "from contratos con "
    "left join tabempresa te on(te.empresa=con.EMPRESA) "
    "where" + kNaturezaComItens + "and " + kRescindidoNoMes +
    "and con.empresa = '{entidade}' AND EXTRACT (YEAR FROM con.dtassi) >= 2012";

// Record 20 (cds_aux5): amendments dated in the month of the working year of contracts of the
// entity signed from 2012, one row each, its item (21) taken from the same row.
const std::string kAditamentos =
    "select '20' as tiporegistro5, ca.termo as codaditivo, te.CODAUDESP as codorgao5, " + kUnidadeDoContrato +
    " as codunidade5, ca.CONTRATO as nrocontrato5, con.DTASSI as dataassinatura5, "
    "CASE when ca.DTLAN > con.VIGENF then '01' when ca.DTLAN < con.VIGENF and ca.VALOR>0 then '02' "
    "when ca.DTLAN < con.VIGENF and ca.VALOR<0 then '03' else '06' end as tipotermoaditivo, "
    "ca.descricao as dscalteracao, ca.termo as nroseqtermoaditivo, ca.DTLAN as dataassinaturatermoaditivo, "
    "ca.DATAENCERRAMENTO as novadatatermino, ca.VALOR as valoraditivo, "
    "(select sum(cca.valor) from CONTRATOSADITAMENTO cca where cca.CONTRATO=ca.CONTRATO) as valoratualizadocontrato, "
    "ca.DTPUBLICACAO as datapublicacao5, ca.VEIC_PUBLICACAO as veiculodivulgacao5 "
    "from CONTRATOSADITAMENTO ca "
    "inner join contratos con on (con.CODIGO=ca.CONTRATO) "
    "left join tabempresa te on (te.empresa=con.EMPRESA) "
    "where" + kNaturezaComItens + "and extract (month from ca.DTLAN) = '{mes}' "
    "and extract (year from ca.DTLAN) = (select mexer from cadcli) "
    "and con.empresa= '{entidade}' AND EXTRACT (YEAR FROM con.dtassi) >= 2012 "
    "order by 5,6,9,ca.DTLAN";

// cds_aux6: the contracts with a rescission or an amendment in the month that were not
// signed in it (within the same conditions as records 14 and 20: entity, nature, signed
// from 2012), in the order of record 10.
const std::string kOutrosContratos =
    "select con.codigo as nrocontrato from contratos con "
    "where" + kNaturezaComItens + "and con.empresa = '{entidade}' AND EXTRACT (YEAR FROM con.dtassi) >= 2012 "
    "and not (extract (month from con.DTASSI) = '{mes}' and extract (year from con.dtassi) = (select mexer from cadcli)) "
    "and ((" + kRescindidoNoMes + ") or exists (select 1 from CONTRATOSADITAMENTO ca where ca.CONTRATO = con.CODIGO "
    "and extract (month from ca.DTLAN) = '{mes}' and extract (year from ca.DTLAN) = (select mexer from cadcli))) "
    "order by 1";

// The rescissions (R) and amendments (A) of the month of contracts of the entity
// signed before 2012 or without a signing date, which records 14 and 20 leave out: each one
// is logged, so that none is dropped unseen.
const std::string kForaDoPeriodo =
    "select 'R' as movimento, con.codigo as nrocontrato, con.dtassi as dataassinatura, 0 as termo "
    "from contratos con "
    "where" + kNaturezaComItens + "and " + kRescindidoNoMes +
    "and con.empresa = '{entidade}' and (con.dtassi is null or EXTRACT (YEAR FROM con.dtassi) < 2012) "
    "union all "
    "select 'A', ca.CONTRATO, con.dtassi, ca.termo from CONTRATOSADITAMENTO ca "
    "inner join contratos con on (con.CODIGO=ca.CONTRATO) "
    "where" + kNaturezaComItens + "and extract (month from ca.DTLAN) = '{mes}' "
    "and extract (year from ca.DTLAN) = (select mexer from cadcli) "
    "and con.empresa = '{entidade}' and (con.dtassi is null or EXTRACT (YEAR FROM con.dtassi) < 2012) "
    "order by 2, 1 desc, 4";

}  // namespace

void GeraTxt::AMCONTRATOS() {
  Cria_Arquivo("CONTRATOS", "CONTRATOS");
  const std::string entidade = std::to_string(empresa);
  const Instalacao cliente = LeInstalacao(DM);
  const std::string dica =
      Dica("INFORMAR EM: MÓDULO CONTAS - CADASTROS AUXILIARES  - CONTRATOS. \rENTIDADE:  ", cliente.nome);
  auto consulta = [&](const std::string& texto) { return PreencheConsulta(texto, entidade, mesReferencia); };

  Dataset& contratos = DM.cds_aux;
  Dataset& itens = DM.cds_aux2;
  Dataset& dotacoes = DM.cds_aux3;
  Dataset& rescisoes = DM.cds_aux4;
  Dataset& aditamentos = DM.cds_aux5;
  Dataset& outros = DM.cds_aux6;
  Dataset foraDoPeriodo("foraDoPeriodo", &DM.Conexao);
  contratos.SetCommandText(consulta(kContratos));
  itens.SetCommandText(consulta(kItens));
  dotacoes.SetCommandText(consulta(kDotacoes));
  rescisoes.SetCommandText(consulta(kRescisoes));
  aditamentos.SetCommandText(consulta(kAditamentos));
  outros.SetCommandText(consulta(kOutrosContratos));
  foraDoPeriodo.SetCommandText(consulta(kForaDoPeriodo));

  CamposDe c(contratos), ci(itens), cd(dotacoes), cr(rescisoes), ca(aditamentos), co(outros);
  auto texto = [&](const char* campo) { return c(campo).AsString(); };
  auto digitos = [&](const char* campo) { return Somente_Numeros(texto(campo)); };
  auto livre = [&](const char* campo, size_t n) { return Corta(LimpaTexto(texto(campo)), n); };
  auto branco = [](const std::string& s) { return EmBranco(s) ? std::string(" ") : s; };
  auto registra = [&](const std::string& mensagem) { Log("CONTRATOS", mensagem, cliente.registro, dica); };

  // The rescission (14) and the amendments (20, each with its item 21) of the month of the
  // contract `codigo`.
  auto rescisaoEAditamentos = [&](const std::string& codigo) {
    const std::string nro = Somente_Numeros(codigo);
    for (FiltraFilhos(rescisoes, "nrocontrato4", codigo); !rescisoes.Eof() && !Cancelado(); rescisoes.Next()) {
      const std::string unidade = cr("codunidade4").AsString();
      if (unidade.empty()) registra("DOTAÇÃO DO CONTRATO: " + nro + " NÃO INFORMADO. ");
      EscreveLinha({"14", CodigoOrgao(cr("codorgao4")), unidade, Somente_Numeros(cr("nrocontrato4").AsString()),
                    Data8(cr("dataassinaturadocontoriginal")), Data8(cr("datarecisao")),
                    Valor2(cr("valorcancelamentocontrato").AsFloat())});
    }
    for (FiltraFilhos(aditamentos, "nrocontrato5", codigo); !aditamentos.Eof() && !Cancelado(); aditamentos.Next()) {
      const std::string unidade = ca("codunidade5").AsString();
      const std::string termo = ca("codaditivo").AsString();
      const std::string descricao = LimpaTexto(ca("dscalteracao").AsString());
      const std::string valor = Valor2(ca("valoraditivo").AsFloat());
      if (unidade.empty()) registra("DOTAÇÃO DO CONTRATO: " + nro + " NÃO INFORMADO. ");
      EscreveLinha({"20", termo, CodigoOrgao(ca("codorgao5")), unidade,
                    Somente_Numeros(ca("nrocontrato5").AsString()), Data8(ca("dataassinatura5")),
                    ca("tipotermoaditivo").AsString(), Corta(descricao, 250), ca("nroseqtermoaditivo").AsString(),
                    Data8(ca("dataassinaturatermoaditivo")), Data8(ca("novadatatermino")), valor,
                    Valor2(ca("valoratualizadocontrato").AsFloat()), Data8(ca("datapublicacao5")),
                    LimpaTexto(ca("veiculodivulgacao5").AsString())});
      EscreveLinha({"21", termo, Corta(descricao, 150), "1", "unidade", valor});
    }
  };

  // A contract of the month with its children.
  auto contratoDoMes = [&] {
    const std::string codigo = texto("codcontrato");
    const std::string nro = digitos("nrocontrato");
    const std::string assinatura = Data8(c("dataassinatura"));
    const std::string representante = livre("representantelegalcontrato", 50);
    const std::string cpfRepresentante = digitos("cpfrepresentantelegal");
    const std::string natureza = CodigoNumerico(texto("naturezaobjeto"));
    const std::string objeto = LimpaTexto(texto("objetocontrato"));
    const std::string garantia = CodigoNumerico(texto("garantia"));
    const std::string signatario = livre("signatariocontratante", 50);
    const std::string cpfSignatario = digitos("cpfsignatariocontratante");
    const std::string publicacao = Data8(c("datapublicacao"));
    const std::string veiculo = livre("veiculodivulgacao", 50);
    if (nro.empty()) registra("NÚMERO DO CONTRATO NÃO INFORMADO. ");
    if (assinatura.empty()) registra("DATA DA ASSINATURA DO CONTRATO: " + nro + " NÃO INFORMADO. ");
    if (representante.empty()) registra("NOME DO RESPONSAVEL LEGAL DO CONTRATO: " + nro + " NÃO INFORMADO. ");
    if (cpfRepresentante.empty()) registra("CPF DO RESPONSAVEL LEGAL DO CONTRATO: " + nro + " NÃO INFORMADO. ");
    if (natureza == "0") registra("NATUREZA DO CONTRATO: " + nro + " NÃO INFORMADO. ");
    if (objeto.empty())
      registra("NATUREZA DO OBJETO RESUMIDO/OBJETIVO DO CONTRATO: " + nro + " NÃO INFORMADO. ");
    if (garantia == "0") registra("GARANTIA DO CONTRATO: " + nro + " NÃO INFORMADO. ");
    if (signatario.empty()) registra("RESPONSAVEL DO CONTRATO: " + nro + " NÃO INFORMADO. ");
    if (cpfSignatario.empty()) registra("CPF DO RESPONSAVEL DO CONTRATO: " + nro + " NÃO INFORMADO. ");
    if (publicacao.empty()) registra("DATA DE PUBLICAÇÃO DO CONTRATO: " + nro + " NÃO INFORMADO. ");
    if (veiculo.empty()) registra("VEICULO DE PUBLICAÇÃO DO CONTRATO: " + nro + " NÃO INFORMADO. ");

    EscreveLinha({"10",
                  digitos("codcontrato"),
                  CodigoOrgao(c("codorgao")),
                  branco(texto("codunidade")),
                  nro,
                  assinatura,
                  branco(livre("nomcontratadoparcpublico", 120)),
                  branco(texto("tipodocumento")),
                  OuBranco(digitos("nrodocumento")),
                  representante,
                  cpfRepresentante,
                  digitos("nroprocessolicitatorio"),
                  OuBranco(digitos("exercicioprocessolicitatorio")),
                  natureza,
                  objeto,
                  "1",
                  Data8(c("datainiciovigencia")),
                  Data8(c("datafinalvigencia")),
                  Valor2(c("vlcontrato").AsFloat()),
                  OuBranco(TrimRight(texto("formafornecimento"))),
                  OuBranco(livre("formapagamento", 100)),
                  OuBranco(livre("prazoexecucao", 100)),
                  OuBranco(livre("multarecisoria", 100)),
                  OuBranco(livre("multainadimplemento", 100)),
                  garantia,
                  signatario,
                  cpfSignatario,
                  publicacao,
                  veiculo});

    // Its object as its item.
    for (FiltraFilhos(itens, "codcontrato1", codigo); !itens.Eof() && !Cancelado(); itens.Next()) {
      const std::string codigoItem = Somente_Numeros(ci("codcontrato1").AsString());
      const std::string descricao = Corta(LimpaTexto(ci("descricaoitem").AsString()), 150);
      const std::string unidade = Corta(LimpaTexto(ci("unidade").AsString()), 50);
      if (descricao.empty()) registra("OBJETO DO CONTRATO: " + codigoItem + " NÃO INFORMADO. ");
      if (unidade.empty()) registra("OBJETIVO DO CONTRATO: " + codigoItem + " NÃO INFORMADO. ");
      EscreveLinha({"11", codigoItem, descricao,
                    Somente_Numeros(Formata_Valor(4, 1.0)),
                    unidade, Valor2(ci("valorunitarioitem").AsFloat())});
    }

    // Its allocations.
    for (FiltraFilhos(dotacoes, "codcontrato2", codigo); !dotacoes.Eof() && !Cancelado(); dotacoes.Next()) {
      EscreveLinha({"12", Somente_Numeros(cd("codcontrato2").AsString()), CodigoOrgao(cd("codorgao2")),
                    cd("codunidade2").AsString(), cd("codfuncao").AsString(), cd("codsubfuncao").AsString(),
                    cd("codprograma").AsString(), cd("idacao").AsString(), cd("elementodespesa").AsString(),
                    cd("codfontrecursos").AsString()});
    }

    rescisaoEAditamentos(codigo);
  };

  // The month's contracts, then the contracts of other months rescinded or amended in it: the
  // file has records when either has rows, one step of the bar for each contract.
  contratos.Open();
  contratos.First();
  outros.Open();
  outros.First();
  IniciaProgresso(contratos.RecordCount() + outros.RecordCount());
  const bool temRegistros = contratos.RecordCount() > 0 || outros.RecordCount() > 0;
  // A cancelled run leaves no filter behind: the next run opens these datasets with other
  // queries.
  if (!Percorre(contratos, contratoDoMes) ||
      !Percorre(outros, [&] { rescisaoEAditamentos(co("nrocontrato").AsString()); })) {
    DM.Limpa_Filtros();
    return;
  }
  // What the court does not receive is said.
  foraDoPeriodo.Open();
  CamposDe cf(foraDoPeriodo);
  for (foraDoPeriodo.First(); !foraDoPeriodo.Eof(); foraDoPeriodo.Next()) {
    const std::string codigo = cf("nrocontrato").AsString();
    const std::string assinatura = cf("dataassinatura").AsString();
    const std::string quando = assinatura.empty() ? "SEM DATA DE ASSINATURA" : "ASSINADO EM " + assinatura;
    const bool rescisao = cf("movimento").AsString() == "R";
    const std::string oque = rescisao ? "RESCISÃO DO CONTRATO: " + codigo
                                      : "TERMO ADITIVO " + cf("termo").AsString() + " DO CONTRATO: " + codigo;
    registra(oque + " (" + quando + ") NÃO " + (rescisao ? "ENVIADA" : "ENVIADO") +
             ": SOMENTE CONTRATOS ASSINADOS A PARTIR DE 2012 SÃO INFORMADOS. ");
  }
  Conclui(false, temRegistros);
}

}  // namespace gerador
