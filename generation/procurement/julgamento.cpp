// The judgement, homologation and opinion files of the procurement group: JULGLIC.CSV (every
// proposal line of the processes of the month), HOMOLIC.CSV (the suppliers of each
// homologated process with each item they won and, once per process, its homologation and adjudication dates) and
// PARELIC.CSV (the legal opinion on each process that has a commission). These three take the
// year of the process itself and the month of its notice date.
#include <optional>
#include <string>
#include <vector>

#include "generation/procurement/licitacao.h"

namespace gerador {

using namespace licitacao;

namespace {

// The processes (alias `p`) of the entity of the working year whose notice date falls in the
// month.
std::string ProcessosDoAno(const std::string& p, const std::string& entidade, const std::string& mes) {
  return " " + p + ".ano = (select mexer from cadcli) and extract(month from " + p + ".datae) = " + mes + " and " + p +
         ".empresa = " + entidade + " ";
}

}  // namespace

void GeraTxt::AMJULGLIC() {
  Cria_Arquivo("JULGLIC", "JULGAMENTO DA LICITAÇÃO");
  const Instalacao cliente = LeInstalacao(DM);

  // One row per proposal line, with the lot of the line's own item; sorted by supplier and
  // item.
  Dataset& julg = DM.cds_aux;
  const std::string consulta =
      "select distinct a.numlic, a.codif, orgao1.codaudesp as codorgao, ccusto1.orgao || '000' as codunidade, "
      "f.ano as exerciciolicitacao, f.numero as nroprocessolicitatorio, "
      "case when g.codtip = '01' then '2' when g.codtip = '02' then '1' end as tipodocumento, "
      "g.insmf as nrodocumento, b.lotelic as nrolote, a.item as nroitem, ce.disc1 as dscitem, "
      "a.vaun1 as vlcotprecosunitario, a.quan1 as quantidade, ce.unid1 as unidade "
      "from cadpro a join cadlic f on (f.numlic = a.numlic) " + JuncaoItem1("f") +
      "left join cadprolic b on (b.numlic = a.numlic and b.item = a.item) "
      "left join desfor g on (g.codif = a.codif) left join cadest ce on (ce.cadpro = a.cadpro) "
      "where " + ProcessosDoAno("f", std::to_string(empresa), mesReferencia) + "order by 2, 10, 1";

  const std::string prefixoFornecedor = "VERIFICAR EM: MÓDULO CONTAS - CAD. AUXILIARES - FORNECEDORES \rENTIDADE:  ";
  const std::string prefixoProduto = "VERIFICAR EM: MÓDULO COMPRAS - CAD. AUXILIARES - PRODUTOS \rENTIDADE:  ";
  const std::string prefixoLicitacao = "VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO \rENTIDADE:  ";
  CamposDe c(julg);

  GeraRegistros(julg, consulta, [&] {
    const std::string numlic = c("numlic").AsString();
    auto falta = [&](const char* mensagem, const std::string& prefixo) {
      Log("JULGLIC", mensagem, cliente.registro, licitacao::Dica(prefixo, cliente, numlic));
    };
    const Identificacao id = Identifica(*this, c, "exerciciolicitacao", "nroprocessolicitatorio");
    const std::string documento = Somente_Numeros(c("nrodocumento").AsString());
    const std::string descricao = Corta(LimpaTexto(c("dscitem").AsString()), 250);
    const std::string preco = Valor4(RealOuZero(*this, c("vlcotprecosunitario")));
    const std::string quantidade = c("quantidade").AsString();
    const std::string unidade = Limpo(c("unidade"));
    if (documento.empty()) falta("CNPJ/CPF DO FORNECEDOR DA LICITAÇÃO NÃO INFORMADO. ", prefixoFornecedor);
    if (Vazio(descricao)) falta("DESCRIÇÃO DO ITEM DA LICITAÇÃO NÃO INFORMADO. ", prefixoProduto);
    if (preco == "00000") falta("VALOR DO ITEM DA LICITAÇÃO NÃO INFORMADO. ", prefixoLicitacao);
    if (Vazio(quantidade)) falta("QUANTIDADE DO ITEM DA LICITAÇÃO NÃO INFORMADO. ", prefixoLicitacao);
    if (Vazio(unidade)) falta("UNIDADE DO ITEM DA LICITAÇÃO NÃO INFORMADO. ", prefixoLicitacao);
    EscreveLinha({"10", id.codOrgao, id.codUnidade, id.exercicio, id.numero, c("tipodocumento").AsString(),
                  documento, OuBranco(Limpo(c("nrolote"))), c("nroitem").AsString(), descricao, preco, quantidade,
                  unidade});
  });
}

void GeraTxt::AMHOMOLIC() {
  Cria_Arquivo("HOMOLIC", "HOMOLOGAÇÃO DA LICITAÇÃO");
  const Instalacao cliente = LeInstalacao(DM);

  // One row per winning proposal (supplier and item) of each homologated process, with the
  // lot of the supplier's own item (a process without proposals: its item 1's), and the dates
  // of the process's homologation and adjudication; sorted by supplier and item. A process
  // whose proposals mark no winner lists every proposal.
  Dataset& hom = DM.cds_aux;
  const std::string consulta =
      "select distinct cl.numlic, p.codif, orgao1.codaudesp as codorgao, ccusto1.orgao || '000' as codunidade, "
      "cl.ano as exerciciolicitacao, cl.numero as nroprocessolicitatorio, "
      "case when df.codtip = '01' then 2 when df.codtip = '02' then 1 end as tipodocumento, "
      "df.insmf as nrodocumento, "
      "case when p.numlic is null then item1.lotelic else itemp.lotelic end as nrolote, "
      "case when p.numlic is null then item1.item else p.item end as nroitem, cl.valor1 as vlhomologacao, "
      "cl.dthom as dthomologacao, cl.dtadj as dtadjudicacao, cl.registropreco "
      "from cadlic cl " + JuncaoItem1("cl") +
      "left join cadpro p on (p.numlic = cl.numlic and (p.subem = 1 or not exists "
      "(select 1 from cadpro w where w.numlic = cl.numlic and w.subem = 1))) "
      "left join desfor df on (df.codif = p.codif) "
      "left join cadprolic itemp on (itemp.numlic = p.numlic and itemp.item = p.item) "
      "where cl.comp = '3' and cl.valor1 > 0 and " +
      ProcessosDoAno("cl", std::to_string(empresa), mesReferencia) + "order by 1, 2, 10";

  const std::string prefixoFornecedor = "VERIFICAR EM: MÓDULO CONTAS - CAD. AUXILIARES - FORNECEDOR \rENTIDADE:  ";
  const std::string prefixoLicitacao = "VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - MANUTENÇÃO \rENTIDADE:  ";
  CamposDe c(hom);

  // The homologation record of a process follows the last of its suppliers.
  std::optional<std::vector<std::string>> homologacao;
  std::string processo;
  auto escreveHomologacao = [&] {
    if (homologacao) EscreveLinha(*homologacao);
    homologacao.reset();
  };

  hom.SetCommandText(consulta);
  const bool temRegistros = AbreComProgresso(hom);
  const bool concluido = Percorre(hom, [&] {
    const std::string numlic = c("numlic").AsString();
    if (numlic != processo) escreveHomologacao();
    processo = numlic;
    auto falta = [&](const char* mensagem, const std::string& prefixo) {
      Log("HOMOLIC", mensagem, cliente.registro, licitacao::Dica(prefixo, cliente, numlic));
    };
    const Identificacao id = Identifica(*this, c, "exerciciolicitacao", "nroprocessolicitatorio");
    const std::string documento = Somente_Numeros(c("nrodocumento").AsString());
    const std::string item = c("nroitem").AsString();
    if (documento.empty()) falta("CPF/CNPJ DO VENCEDOR DA LICITAÇÃO NÃO INFORMADO. ", prefixoFornecedor);
    if (Vazio(item)) falta("ITEM DO PRODUTO DA LICITAÇÃO NÃO INFORMADO. ", prefixoLicitacao);
    const std::string lote = Limpo(c("nrolote"));
    EscreveLinha({"10", id.codOrgao, id.codUnidade, id.exercicio, id.numero, c("tipodocumento").AsString(), documento,
                  Vazio(lote) ? "  " : lote, item, Valor4(RealOuZero(*this, c("vlhomologacao")))});
    // A price registration has no adjudication date.
    homologacao = std::vector<std::string>{
        "11", id.codOrgao, id.codUnidade, id.exercicio, id.numero, Data8(c("dthomologacao")),
        c("registropreco").AsString() == "S" ? " " : Data8(c("dtadjudicacao"))};
  });
  if (!concluido) return;
  escreveHomologacao();
  Conclui(false, temRegistros);
}

void GeraTxt::AMPARELIC() {
  Cria_Arquivo("PARELIC", "PARECER DA LICITAÇÃO");
  const Instalacao cliente = LeInstalacao(DM);

  // One row per process of the month that has a commission with members, however many such
  // commissions it has.
  Dataset& par = DM.cds_aux;
  const std::string consulta =
      "select f.numlic, orgao1.codaudesp as codorgao, ccusto1.orgao || '000' as codunidade, "
      "f.ano as exerciciolicitacao, f.numero as nroprocessolicitatorio, f.parecerdt as dataparecer, "
      "case when f.parecer = 'T' then 1 when f.parecer = 'E' then 2 when f.parecer = 'J' then 3 else 4 end "
      "as tipoparecer, case when f.parecerresptpdoc = 'C' then f.parecerrespdoc else ' ' end as nrocpf, "
      "f.parecerresp as nomrespparecer, orgao1.endereco as logradouro, orgao1.bairro as bairrologra, "
      "(select est from cadcli) as ufcidadelogra, orgao1.cep as ceplogra, orgao1.fone as telefone, "
      "orgao1.email_empresa as email "
      "from cadlic f " + JuncaoItem1("f") +
      "where exists (select 1 from licitcomiss a join membros b on (b.codcomiss = a.codcomiss) "
      "where a.numlic = f.numlic) and " + ProcessosDoAno("f", std::to_string(empresa), mesReferencia) + "order by 1";

  const std::string prefixoLicitacao = "VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - MANUTENÇÃO \rENTIDADE:  ";
  const std::string prefixoEntidade = "VERIFICAR EM: MÓDULO TCE MG - CONFIGURAÇÃO - ENTIDADE \rENTIDADE:  ";
  const std::string municipio = CodigoMunicipio();
  CamposDe c(par);

  GeraRegistros(par, consulta, [&] {
    const std::string numlic = c("numlic").AsString();
    auto falta = [&](const char* mensagem, const std::string& prefixo) {
      Log("PARELIC", mensagem, cliente.registro, licitacao::Dica(prefixo, cliente, numlic));
    };
    const Identificacao id = Identifica(*this, c, "exerciciolicitacao", "nroprocessolicitatorio");
    const std::string cpf = Somente_Numeros(c("nrocpf").AsString());
    const std::string nome = Texto(c("nomrespparecer"), 50);
    const std::string logradouro = Texto(c("logradouro"), 75);
    const std::string bairro = Texto(c("bairrologra"), 50);
    const std::string cep = Somente_Numeros(c("ceplogra").AsString());
    const std::string telefone = Somente_Numeros(c("telefone").AsString());
    const std::string email = Texto(c("email"), 50);
    if (cpf.empty()) falta("CPF DO RESPONSÁVEL DO PARECER DA LICITAÇÃO NÃO INFORMADO. ", prefixoLicitacao);
    if (nome.empty()) falta("NOME DO RESPONSÁVEL DO PARECER DA LICITAÇÃO NÃO INFORMADO. ", prefixoLicitacao);
    if (logradouro.empty()) falta("LOGRADOURO DA ENTIDADE NÃO INFORMADO. ", prefixoEntidade);
    if (telefone.empty()) falta("TELEFONE DA ENTIDADE NÃO INFORMADO. ", prefixoEntidade);
    if (bairro.empty()) falta("BAIRRO DA ENTIDADE NÃO INFORMADO. ", prefixoEntidade);
    if (cep.empty()) falta("CEP DA ENTIDADE NÃO INFORMADO. ", prefixoEntidade);
    if (email.empty()) falta("EMAIL DA ENTIDADE NÃO INFORMADO. ", prefixoEntidade);
    EscreveLinha({"10", id.codOrgao, id.codUnidade, id.exercicio, id.numero, Data8(c("dataparecer")),
                  c("tipoparecer").AsString(), cpf, nome, logradouro, bairro, municipio,
                  c("ufcidadelogra").AsString(), cep, telefone, email});
  });
}

}  // namespace gerador
