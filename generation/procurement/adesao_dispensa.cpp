// The adhesion and waiver files of the procurement group: REGADESAO.CSV (adhesions to another
// body's price registration, which the suite does not keep: always empty) and DISPENSA.CSV
// (the waivers and unenforceability cases of the month above their value limits, each with
// the person responsible for its opinion, its items, its allocations and its winners).
#include <string>

#include "generation/procurement/licitacao.h"

namespace gerador {

using namespace licitacao;

void GeraTxt::AMREGADESAO() {
  ArquivoSemRegistros("REGADESAO", "ADESÃO A REGISTRO DE PREÇOS");
}

namespace {

// ---------------------------------------------------------------- the queries of DISPENSA.CSV
// Markers: {entidade} the entity number, {mes} the two-digit reference month.

// The waivers ("DIS") and unenforceability cases ("INE") of the entity whose notice date falls
// in the month of the working year and that are no price registrations (`a`, a CADLIC row).
// The value limits are the main query's; the child queries take this wider set and are
// narrowed to each process written.
const std::string kDispensasDoMes =
    " (substring(a.modlic from 1 for 3) = 'DIS' or substring(a.modlic from 1 for 3) = 'INE') and "
    "a.registropreco = 'N' and extract(year from a.datae) = (select mexer from cadcli) and "
    "extract(month from a.datae) = {mes} and a.empresa = {entidade} ";

// Record 10 (cds_aux): a waiver is written when the allocation of its item 1 foresees more
// than 8,000.00, an unenforceability case above 15,000.00.
const std::string kProcessos =
    "select a.numlic, orgao1.codaudesp as codorgao, ccusto1.orgao || '000' as codunidade, "
    "a.ano as exercicioprocesso, a.processo as nroprocesso, "
    "case when substring(a.modlic from 1 for 3) = 'DIS' then '1' when substring(a.modlic from 1 for 3) = 'INE' "
    "then '2' end as tipoprocesso, a.dtenv as dtabertura, "
    "case when a.obra = 'S' then '1' else '2' end as naturezaobjeto, a.discr as objeto, "
    "a.dtpub as dtpublicacaotermoratificacao, a.tipopubl as veiculopublicacao "
    "from cadlic a " + licitacao::JuncaoItem1("a") +
    "left join cadpro_ficha_prevista cfp on (cfp.numlic = item1.numlic and cfp.ficha = item1.ficha) "
    "where ((substring(a.modlic from 1 for 3) = 'DIS' and cfp.valor > 8000.00) or "
    "(substring(a.modlic from 1 for 3) = 'INE' and cfp.valor > 15000.00)) and " + kDispensasDoMes + "order by 1";

// The children of every process of the month, fetched once and narrowed to each process.
// Record 11 (cds_aux1), the opinion: its author and the address of the entity of item 1, when
// that entity is the run's and the process is of the working year.
const std::string kParecer =
    "select a.numlic, case when a.parecerresptpdoc = 'C' then a.parecerrespdoc else ' ' end as nrocpfresp, "
    "a.parecerresp as nomeresp, orgao1.endereco as logradouro, orgao1.bairro as bairrologra, "
    "(select est from cadcli) as ufcidadelogra, orgao1.cep as ceplogra, orgao1.fone as telefone, "
    "orgao1.email_empresa as email "
    "from cadlic a " + licitacao::JuncaoItem1("a") +
    "where a.ano = (select mexer from cadcli) and orgao1.empresa = {entidade} and " + kDispensasDoMes +
    "order by 1";

// Record 12 (cds_aux2): the items.
const std::string kItens =
    "select a.numlic, i.item as nroitem, b.disc1 as dscitem, i.vamed1 as vlcotprecosunitario "
    "from cadprolic i join cadlic a on (a.numlic = i.numlic) left join cadest b on (b.cadpro = i.cadpro) "
    "where " + kDispensasDoMes + "order by 1, 2";

// Record 13 (cds_aux3): the allocations of the items, with the amount foreseen for each.
const std::string kDotacoes =
    "select distinct a.numlic, te.codaudesp as codorgaoresp, d.orgao || '0' || d.unidade as codunidaderesp, "
    "d.funcao as codfuncao, d.subfuncao as codsubfuncao, d.programa as codprograma, d.projativ as idacao, "
    "substring(tc.cod_tce from 1 for 6) as elementodespesa, e.foncodigotce as codfontrecursos, "
    "cfp.valor as vlrecurso "
    "from cadprolic b join cadlic a on (a.numlic = b.numlic) "
    "left join desdis d on (d.ficha = b.ficha) left join tabempresa te on (te.empresa = d.empresa) "
    "left join tabcatec tc on (d.categoria = tc.categoria and d.grupo = tc.grupo and d.modalidade = tc.modalidade "
    "and d.elemento = tc.elemento and d.desdobro = tc.desdobro) "
    "left join foncodigo e on (e.foncodigo = d.foncodigo) "
    "left join cadpro_ficha_prevista cfp on (cfp.numlic = b.numlic and cfp.ficha = b.ficha) "
    "where b.ficha is not null and " + kDispensasDoMes + "order by 1, 3, 4, 5, 6, 7, 8, 9, 10, 2";

// Record 14 (cds_aux4), the winners: each winning proposal of a qualified participant, with
// the lot, number and quantity of the item it wins.
const std::string kVencedores =
    "select distinct a.numlic, p.codif, cp.item, "
    "case when b.codtip = '01' then 2 when b.codtip = '02' then 1 end as tipodocumento, "
    "b.insmf as nrodocumento, b.nome as nomrazaosocial, b.inest as nroinscricaoestadual, "
    "b.uf as ufinscricaoestadual, di.docnumcrc as nrocertidaoreginss, di.dataemicrc as dtemissaocertidaoreginss, "
    "di.datafim as dtvalidadecertidaoreginss, df.docnumcrc as nrocertidaoregfgts, "
    "df.dataemicrc as dtemissaocertidaoregfgts, df.datafim as dtvalidadecertidaoregfgts, "
    "i.lotelic as nrolote, i.item as nroitem, i.quan1 as quantidade, cp.vaun1 as vlitem "
    "from prolic p join cadlic a on (a.numlic = p.numlic) "
    "join cadpro cp on (cp.numlic = p.numlic and cp.codif = p.codif and cp.subem = 1) "
    "left join cadprolic i on (i.numlic = cp.numlic and i.item = cp.item) "
    "left join desfor b on (b.codif = p.codif) "
    "left join desforcrc df on (df.codif = b.codif and df.codcrc = p.codcrc_fgts) "
    "left join desforcrc di on (di.codif = b.codif and di.codcrc = p.codcrc_inss) "
    "where p.status = 'A' and " + kDispensasDoMes + "order by 1, 3, 2";

}  // namespace

void GeraTxt::AMDISPENSA() {
  Cria_Arquivo("DISPENSA", "DISPENSA OU INEXIGIBILIDADE");
  const std::string entidade = std::to_string(empresa);
  const Instalacao cliente = LeInstalacao(DM);
  auto consulta = [&](const std::string& texto) { return PreencheConsulta(texto, entidade, mesReferencia); };

  Dataset& proc = DM.cds_aux;
  Dataset& parecer = DM.cds_aux1;
  Dataset& itens = DM.cds_aux2;
  Dataset& dotacoes = DM.cds_aux3;
  Dataset& vencedores = DM.cds_aux4;
  parecer.SetCommandText(consulta(kParecer));
  itens.SetCommandText(consulta(kItens));
  dotacoes.SetCommandText(consulta(kDotacoes));
  vencedores.SetCommandText(consulta(kVencedores));

  const std::string prefixoManutencao = "VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - MANUTENÇÃO \rENTIDADE:  ";
  const std::string prefixoLicitacao = "VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO  \rENTIDADE:  ";
  const std::string prefixoComissao =
      "VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - CADASTRO DE COMISSÃO/PORTARIA \rENTIDADE:  ";
  const std::string prefixoEntidade = "VERIFICAR EM: MÓDULO TCE MG - CONFIGURAÇÕES - ENTIDADES \rENTIDADE:  ";
  const std::string prefixoFichas = "VERIFICAR EM: MÓDULO CONTAS - RECEITAS - FICHAS \rENTIDADE:  ";
  const std::string prefixoFornecedor =
      "VERIFICAR EM: MÓDULO CONTAS - CADASTRO AUXILIARES - FORNECEDORES \rENTIDADE:  ";
  const std::string municipio = CodigoMunicipio();
  CamposDe c(proc), cp(parecer), ci(itens), cd(dotacoes), cv(vencedores);

  GeraRegistros(proc, consulta(kProcessos), [&] {
    const std::string numlic = c("numlic").AsString();
    auto falta = [&](const char* mensagem, const std::string& prefixo) {
      Log("DISPENSA", mensagem, cliente.registro, licitacao::Dica(prefixo, cliente, numlic));
    };
    const Identificacao id = Identifica(*this, c, "exercicioprocesso", "nroprocesso");
    const std::string tipo = c("tipoprocesso").AsString();
    const std::string abertura = Data8(c("dtabertura"));
    if (abertura.empty())
      falta("DATA DA ABERTURA DOS ENVELOPES DA LICITAÇÃO NÃO INFORMADA. ", prefixoManutencao);
    EscreveLinha({"10", id.codOrgao, id.codUnidade, id.exercicio, id.numero, tipo, abertura,
                  c("naturezaobjeto").AsString(), Texto(c("objeto"), 250),
                  tipo == "1" ? "Conforme Lei 8.666/93, art. 24" : "Conforme Lei 8.666/93, art. 25",
                  "Mais indicado, nas referências", Data8(c("dtpublicacaotermoratificacao")),
                  Texto(c("veiculopublicacao"), 50)});

    for (FiltraProcesso(parecer, numlic); !parecer.Eof() && !Cancelado(); parecer.Next()) {
      const std::string cpf = Somente_Numeros(cp("nrocpfresp").AsString());
      const std::string nome = Texto(cp("nomeresp"), 50);
      const std::string logradouro = Texto(cp("logradouro"), 75);
      const std::string bairro = Texto(cp("bairrologra"), 50);
      const std::string cep = Somente_Numeros(cp("ceplogra").AsString());
      const std::string telefone = Somente_Numeros(cp("telefone").AsString());
      const std::string email = Texto(cp("email"), 50);
      if (cpf.empty()) falta("CPF DO RESPONSÁVEL DO PARECER DA LICITAÇÃO NÃO INFORMADO. ", prefixoLicitacao);
      if (nome.empty()) falta("NOME DO RESPONSÁVEL DA LICITAÇÃO NÃO INFORMADO. ", prefixoComissao);
      if (logradouro.empty()) falta("ENDEREÇO DA ENTIDADE NÃO INFORMADA. ", prefixoEntidade);
      if (telefone.empty()) falta("TELEFONE DA ENTIDADE NÃO INFORMADA. ", prefixoEntidade);
      if (bairro.empty()) falta("LOGRADOURO DA ENTIDADE NÃO INFORMADA. ", prefixoEntidade);
      if (cep.empty()) falta("LOGRADOURO DA ENTIDADE NÃO INFORMADA. ", prefixoEntidade);
      if (email.empty()) falta("EMAIL DA ENTIDADE NÃO INFORMADA. ", prefixoEntidade);
      EscreveLinha({"11", id.codOrgao, id.codUnidade, id.exercicio, id.numero, tipo, "7", cpf, nome, logradouro,
                    bairro, municipio, cp("ufcidadelogra").AsString(), cep, telefone, email});
    }
    if (Cancelado()) return;

    for (FiltraProcesso(itens, numlic); !itens.Eof() && !Cancelado(); itens.Next()) {
      const std::string descricao = Texto(ci("dscitem"), 50);
      const std::string preco = Valor4OuVazio(*this, ci("vlcotprecosunitario"));
      if (descricao.empty()) falta("DESCRIÇÃO DO ÍTEM NÃO INFORMADA. ", prefixoManutencao);
      if (preco.empty()) falta("VALOR UNITÁRIO DO ÍTEM NÃO INFORMADO. ", prefixoManutencao);
      EscreveLinha({"12", id.codOrgao, id.codUnidade, id.exercicio, id.numero, tipo, "", ci("nroitem").AsString(),
                    descricao, preco});
    }
    if (Cancelado()) return;

    for (FiltraProcesso(dotacoes, numlic); !dotacoes.Eof() && !Cancelado(); dotacoes.Next()) {
      const std::string valor = Valor4OuVazio(*this, cd("vlrecurso"));
      if (valor.empty()) falta("VALOR DA DOTAÇÃO NÃO INFORMADA. ", prefixoFichas);
      EscreveLinha({"13", CodigoOrgao(cd("codorgaoresp")), cd("codunidaderesp").AsString(), id.exercicio, id.numero,
                    tipo, id.codOrgao, id.codUnidade, cd("codfuncao").AsString(), cd("codsubfuncao").AsString(),
                    cd("codprograma").AsString(), cd("idacao").AsString(), cd("elementodespesa").AsString(),
                    cd("codfontrecursos").AsString(), valor});
    }
    if (Cancelado()) return;

    for (FiltraProcesso(vencedores, numlic); !vencedores.Eof() && !Cancelado(); vencedores.Next()) {
      const std::string documento = Somente_Numeros(cv("nrodocumento").AsString());
      const std::string nome = Texto(cv("nomrazaosocial"), 120);
      const std::string quantidade = Valor4OuVazio(*this, cv("quantidade"));
      const std::string preco = Valor4OuVazio(*this, cv("vlitem"));
      if (documento.empty()) falta("CPF DO FORNECEDOR VENCEDOR NÃO INFORMADO. ", prefixoFornecedor);
      if (nome.empty()) falta("RAZAO SOCIAL DO FORNECEDOR VENCEDOR NÃO INFORMADA. ", prefixoFornecedor);
      if (quantidade.empty()) falta("QUANTIDADE DO ÍTEM NÃO INFORMADA. ", prefixoManutencao);
      if (preco.empty()) falta("VALOR DO ÍTEM NÃO INFORMADA. ", prefixoManutencao);
      EscreveLinha({"14", id.codOrgao, id.codUnidade, id.exercicio, id.numero, tipo,
                    cv("tipodocumento").AsString(), documento, nome, Limpo(cv("nroinscricaoestadual")),
                    cv("ufinscricaoestadual").AsString(), Limpo(cv("nrocertidaoreginss")),
                    Data8(cv("dtemissaocertidaoreginss")), Data8(cv("dtvalidadecertidaoreginss")),
                    Limpo(cv("nrocertidaoregfgts")), Data8(cv("dtemissaocertidaoregfgts")),
                    Data8(cv("dtvalidadecertidaoregfgts")), Limpo(cv("nrolote")), cv("nroitem").AsString(),
                    quantidade, preco});
    }
  });
}

}  // namespace gerador
