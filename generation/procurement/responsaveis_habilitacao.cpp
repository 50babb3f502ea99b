// The commission and qualification files of the procurement group: RESPLIC.CSV (for each
// commission of a process of the month, the responsible member with the entity's address and
// every member of that commission) and HABLIC.CSV (the qualified participants of the
// processes of the month with their tax registrations and certificates).
#include <string>

#include "generation/procurement/licitacao.h"

namespace gerador {

using namespace licitacao;

namespace {

// The processes (`c`, a CADLIC row) of the entity whose notice date falls in the month of the
// working year.
std::string ProcessosDoMes(const std::string& entidade, const std::string& mes) {
  // Refers to the CADLIC alias `c`, so every query that uses it must name that table `c`. The year
  // is cadcli's `mexer` column, and `mes` is spliced in as text. The trailing blank lets a caller
  // append "order by" or "and" directly.
  return " extract(year from c.datae) = (select mexer from cadcli) and extract(month from c.datae) = " + mes +
         " and c.empresa = " + entidade + " ";
}

// A text as a field that is a single blank when empty.
std::string OuBrancoSeVazio(const std::string& texto) { return Vazio(texto) ? " " : texto; }

}  // namespace

// Writes one type-10 line per commission of the month's processes, followed by one type-20 line
// for each member of that commission. `membros` gets its command text before the loop and is then
// narrowed again for every commission row of `resp`.
void GeraTxt::AMRESPLIC() {
  Cria_Arquivo("RESPLIC", "RESPONSÁVEIS PELA LICITAÇÃO");
  const std::string entidade = std::to_string(empresa);
  const Instalacao cliente = LeInstalacao(DM);
  // Built once and placed in both queries, so the members dataset covers exactly the processes
  // that `resp` walks through.
  const std::string processos = ProcessosDoMes(entidade, mesReferencia);

  // One row per commission of a process: the commission's responsible member is the one
  // with the lowest code; the address is that of the entity of the process's item 1.
  Dataset& resp = DM.cds_aux;
  // The inner join to `membros`, restricted to the lowest code, drops any commission that has no
  // members: it writes neither a type-10 nor a type-20 line. A process with two commissions gets
  // two type-10 lines. Column 6 is the process number, so lines come out by process number, then
  // `numlic`, then commission.
  const std::string consulta =
      "select a.numlic, a.codcomiss, orgao1.codaudesp as codorgao, ccusto1.orgao || '000' as codunidade, "
      "c.ano as exerciciolicitatorio, c.numero as nroprocessolicitatorio, b.cpf as nrocpfresp, b.nome as nomeresp, "
      "orgao1.endereco as logradouro, orgao1.bairro as bairrologra, (select est from cadcli) as ufcidadelogra, "
      "orgao1.cep as ceplogra, orgao1.fone as telefone, orgao1.email_empresa as email "
      "from licitcomiss a join cadlic c on (c.numlic = a.numlic) " + JuncaoItem1("c") +
      "join membros b on (b.codcomiss = a.codcomiss) "
      "where b.codigo = (select min(m.codigo) from membros m where m.codcomiss = a.codcomiss) and " + processos +
      "order by 6, 1, 2";

  // The members of every commission of the processes of the file, fetched once and narrowed
  // to one process and one commission at a time. Their street and telephone are those of the
  // run's entity.
  Dataset& membros = DM.cds_aux2;
  // Sorted by process, commission and member code, so the type-20 lines follow the members' order.
  // A cargo outside the five listed gives a NULL `codatribuicao`. Any `cargotp` not listed gives
  // "6". Street and telephone come from the run's entity (`empresa`), not from item 1's entity as
  // in the type-10 line.
  membros.SetCommandText(
      "select lc.numlic, lc.codcomiss, case when co.tipo = 'P' then '2' else '1' end as codtipocomissao, "
      "co.portaria as nroatonomeacao, co.data as dataatonomeacao, co.dt_ini_pi as iniciovigencia, "
      "co.dt_fim_pi as finalvigencia, m.cpf as cpfmembrocomissao, m.nome as nommembrocomlic, "
      "case when m.cargo = 'Leiloeiro' then '1' when m.cargo = 'Membro' then '2' when m.cargo = 'Presidente' then '3' "
      "when m.cargo = 'Secretario' then '4' when m.cargo = 'Servidor Designado' then '5' end as codatribuicao, "
      "m.cargo, "
      "case when m.cargotp = 'Servidor Efetivo' then '1' when m.cargotp = 'Emprego Temporário' then '2' "
      "when m.cargotp = 'Cargo Comissão' then '3' when m.cargotp = 'Agente Político' then '5' else '6' end "
      "as naturezacargo, "
      "(select te.endereco from tabempresa te where te.empresa = " + entidade + ") as logradouro, "
      "(select te.fone from tabempresa te where te.empresa = " + entidade + ") as telefone "
      "from membros m join licitcomiss lc on (lc.codcomiss = m.codcomiss) "
      "join cadlic c on (c.numlic = lc.numlic) join comissao co on (co.codcomiss = lc.codcomiss) "
      "where " + processos + "order by 1, 2, m.codigo");

  // Both prefixes end in "ENTIDADE:  ", so Dica can append the installation's name after them.
  const std::string prefixoComissao =
      "VERIFICAR EM: MÓDULO COMPRAS - LICITAÇÃO - CAD. COMISSÃO/PORTARIA \rENTIDADE:  ";
  const std::string prefixoEntidade = "VERIFICAR EM: MÓDULO TCE MG - CONFIGURAÇÃO - ENTIDADE \rENTIDADE:  ";
  const std::string municipio = CodigoMunicipio();
  // `c` reads the current row of `resp` and `cm` the current row of `membros`. Each value is read
  // inside the loops, while its dataset sits on the row being written.
  CamposDe c(resp), cm(membros);

  GeraRegistros(resp, consulta, [&] {
    const std::string numlic = c("numlic").AsString();
    const std::string dicaComissao = licitacao::Dica(prefixoComissao, cliente, numlic);
    // One hint points to the commission register and the other to the entity configuration, so
    // each log message sends the accountant to the screen where the datum is kept.
    const std::string dicaEntidade = licitacao::Dica(prefixoEntidade, cliente, numlic);
    auto falta = [&](const char* mensagem, const std::string& dica) {
      Log("RESPLIC", mensagem, cliente.registro, dica);
    };
    const Identificacao id = Identifica(*this, c, "exerciciolicitatorio", "nroprocessolicitatorio");
    const std::string cpf = Somente_Numeros(c("nrocpfresp").AsString());
    const std::string nome = Texto(c("nomeresp"), 50);
    const std::string logradouro = Texto(c("logradouro"), 75);
    const std::string bairro = Texto(c("bairrologra"), 50);
    // The state comes from cadcli for every row, and it is neither cleaned nor checked here.
    const std::string uf = c("ufcidadelogra").AsString();
    const std::string cep = Somente_Numeros(c("ceplogra").AsString());
    const std::string telefone = Somente_Numeros(c("telefone").AsString());
    const std::string email = Texto(c("email"), 50);
    // A missing value is only logged. The line below is still written, with that field empty.
    if (cpf.empty()) falta("CPF DO RESPONSÁVEL NÃO INFORMADO. ", dicaComissao);
    if (nome.empty()) falta("NOME DO RESPONSÁVEL NÃO INFORMADO. ", dicaComissao);
    if (logradouro.empty()) falta("LOGRADOURO DA ENTIDADE NÃO INFORMADO. ", dicaEntidade);
    if (telefone.empty()) falta("TELEFONE DA ENTIDADE NÃO INFORMADO. ", dicaEntidade);
    if (bairro.empty()) falta("BAIRRO DA ENTIDADE NÃO INFORMADO. ", dicaEntidade);
    if (cep.empty()) falta("CEP DA ENTIDADE NÃO INFORMADO. ", dicaEntidade);
    if (email.empty()) falta("EMAIL DA ENTIDADE NÃO INFORMADO. ", dicaEntidade);
    // The type-10 line uses the identification, address and contacts of item 1's entity.
    EscreveLinha({"10", id.codOrgao, id.codUnidade, id.exercicio, id.numero, "1", cpf, nome, logradouro, bairro,
                  municipio, uf, cep, telefone, email});

    // Appended to the `numlic` filter. AsInteger makes the spliced text a plain number: code 7
    // gives " AND codcomiss = 7 ".
    const std::string comissao = " AND codcomiss = " + std::to_string(c("codcomiss").AsInteger()) + " ";
    // The filter leaves only this process's rows for this commission. The loop also stops as soon
    // as Cancelado reports true.
    for (FiltraProcesso(membros, numlic, comissao); !membros.Eof() && !Cancelado(); membros.Next()) {
      const std::string portaria = Somente_Numeros(cm("nroatonomeacao").AsString());
      const std::string data = Data8(cm("dataatonomeacao"));
      const std::string inicio = Data8(cm("iniciovigencia"));
      const std::string final = Data8(cm("finalvigencia"));
      const std::string cpfMembro = Somente_Numeros(cm("cpfmembrocomissao").AsString());
      const std::string nomeMembro = Texto(cm("nommembrocomlic"), 50);
      const std::string cargo = Texto(cm("cargo"), 50);
      const std::string logradouroEntidade = Texto(cm("logradouro"), 75);
      if (portaria.empty()) falta("PORTARIA DA LICITAÇÃO NÃO INFORMADA. ", dicaComissao);
      if (data.empty()) falta("DATA DA PORTARIA NÃO INFORMADA. ", dicaComissao);
      if (inicio.empty()) falta("INÍCIO DA VIGÊNCIA DA PORTARIA NÃO INFORMADA. ", dicaComissao);
      if (final.empty()) falta("FINAL DA VIGÊNCIA DA PORTARIA NÃO INFORMADA. ", dicaComissao);
      if (cpfMembro.empty()) falta("CPF DO MEMBRO DA COMISSÃO NÃO INFORMADO. ", dicaComissao);
      if (nomeMembro.empty()) falta("NOME DO MEMBRO DA LICITAÇÃO NÃO INFORMADO. ", dicaComissao);
      if (cargo.empty()) falta("CARGO DO MEMBRO DA COMISSÃO NÃO INFORMADO. ", dicaComissao);
      // `bairro`, `cep` and `email` are still the type-10 row's values, so each gap is logged
      // again for every member. For example, a commission with 3 members and no CEP logs the CEP
      // message 4 times.
      if (logradouroEntidade.empty()) falta("LOGRADOURO DA ENTIDADE NÃO INFORMADO. ", dicaEntidade);
      if (bairro.empty()) falta("BAIRRO DA ENTIDADE NÃO INFORMADO. ", dicaEntidade);
      if (cep.empty()) falta("CEP DA ENTIDADE NÃO INFORMADO. ", dicaEntidade);
      if (email.empty()) falta("EMAIL DA ENTIDADE NÃO INFORMADO. ", dicaEntidade);
      // Only the member's telephone is taken from `cm`, and it is not checked for emptiness.
      // Bairro, city, state, CEP and email repeat the type-10 values.
      EscreveLinha({"20", id.codOrgao, id.codUnidade, id.exercicio, id.numero, cm("codtipocomissao").AsString(), "1",
                    portaria, data, inicio, final, cpfMembro, nomeMembro, cm("codatribuicao").AsString(), cargo,
                    cm("naturezacargo").AsString(), logradouroEntidade, bairro, municipio, uf, cep,
                    Somente_Numeros(cm("telefone").AsString()), email});
    }
  });
}

// Writes one type-10 line for each participant with status 'A' in the month's processes.
void GeraTxt::AMHABLIC() {
  Cria_Arquivo("HABLIC", "HABILITAÇÃO DA LICITAÇÃO");
  const std::string entidade = std::to_string(empresa);
  const Instalacao cliente = LeInstalacao(DM);

  Dataset& hab = DM.cds_aux;
  // The supplier and both certificates are left joins, so a participant with no supplier or
  // certificate row still produces a line with those fields NULL. `tipodocumento` is 2 for codtip
  // '01', 1 for '02', and NULL for anything else. The qualification date is the process's `dtenv`.
  const std::string consulta =
      "select a.numlic, orgao1.codaudesp as codorgao, ccusto1.orgao || '000' as codunidade, "
      "c.ano as exerciciolicitacao, c.numero as nroprocessolicitatorio, "
      "case when b.codtip = '01' then 2 when b.codtip = '02' then 1 end as tipodocumento, b.insmf as nrodocumento, "
      "b.nome as nomrazaosocial, b.inest as nroinscricaoestadual, b.uf as ufinscricaoestadual, "
      "di.docnumcrc as nrocertidaoreginss, di.dataemicrc as dtemissaocertidaoreginss, "
      "di.datafim as dtvalidadecertidaoreginss, df.docnumcrc as nrocertidaoregfgts, "
      "df.dataemicrc as dtemissaocertidaoregfgts, df.datafim as dtvalidadecertidaoregfgts, c.dtenv as dthabilitacao "
      "from prolic a join cadlic c on (c.numlic = a.numlic) "
      "left join desfor b on (b.codif = a.codif) "
      "left join desforcrc df on (df.codif = b.codif and df.codcrc = a.codcrc_fgts) "
      "left join desforcrc di on (di.codif = b.codif and di.codcrc = a.codcrc_inss) " + JuncaoItem1("c") +
      "where a.status = 'A' and " + ProcessosDoMes(entidade, mesReferencia) + "order by 1, a.codif";

  const std::string prefixo = "VERIFICAR EM: MÓDULO CONTAS - CAD. AUXILIARES - FORNECEDORES \rENTIDADE:  ";
  CamposDe c(hab);
  // The emptiness test looks at the trimmed text but returns the untrimmed, uncut one. So "  "
  // becomes " ", while " AB " stays " AB ".
  auto texto = [&](const char* campo) { return OuBrancoSeVazio(Limpo(c(campo))); };
  auto data = [&](const char* campo) { return OuBranco(Data8(c(campo))); };

  GeraRegistros(hab, consulta, [&] {
    const std::string dica = licitacao::Dica(prefixo, cliente, c("numlic").AsString());
    auto falta = [&](const char* mensagem) { Log("HABLIC", mensagem, cliente.registro, dica); };
    const Identificacao id = Identifica(*this, c, "exerciciolicitacao", "nroprocessolicitatorio");
    // Empty when the supplier is missing or its codtip is neither '01' nor '02'. That case is the
    // one the first message below reports.
    const std::string tipo = c("tipodocumento").AsString();
    const std::string documento = Somente_Numeros(c("nrodocumento").AsString());
    const std::string nome = Texto(c("nomrazaosocial"), 120);
    const std::string habilitacao = Data8(c("dthabilitacao"));
    if (tipo.empty()) falta("TIPO PARTICIPANTE NO CADASTRO DE FORNECEDOR NÃO ESTÁ DEFINIDO COM CPF/CNPJ. ");
    if (documento.empty()) falta("CPF/CNPJ DO PARTICIPANTE DA LICITAÇÃO NÃO INFORMADO. ");
    if (nome.empty()) falta("NOME DO PARTICIPANTE DA LICITAÇÃO NÃO INFORMADO. ");
    if (habilitacao.empty()) falta("DATA DA ABERTURA DOS ENVELOPES DA LICITAÇÃO NÃO INFORMADA. ");
    // The state registration is cut to 30 characters and falls back to a blank when empty. The
    // four checked fields are written even when empty, and the last field is always "2".
    EscreveLinha({"10", id.codOrgao, id.codUnidade, id.exercicio, id.numero, tipo, documento, nome,
                  OuBrancoSeVazio(Texto(c("nroinscricaoestadual"), 30)), texto("ufinscricaoestadual"),
                  texto("nrocertidaoreginss"), data("dtemissaocertidaoreginss"), data("dtvalidadecertidaoreginss"),
                  texto("nrocertidaoregfgts"), data("dtemissaocertidaoregfgts"), data("dtvalidadecertidaoregfgts"),
                  habilitacao, "2"});
  });
}

}  // namespace gerador
