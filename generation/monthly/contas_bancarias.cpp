// The bank account and cash files of the monthly follow-up: CTB.CSV (every bank account open
// in the month with its balances, movements and the revenue it received) and CAIXA.CSV (the
// same for the cash accounts taken together). CTB first numbers the bank accounts in the
// relationship table and stores each account's code in descon; CAIXA uses those codes.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "data/texto.h"
#include "generation/agencia_conta.h"
#include "generation/comum.h"
#include "generation/funcoes.h"
#include "generation/gera_txt.h"

namespace gerador {

namespace {

// Kind of resource of an account (alias `a`): 1 to 5 by its two letters.
std::string TipoRecurso(const std::string& a) {
  return "(case when " + a + ".TIPO = 'CM' then 1 when " + a +
         ".TIPO in ('ED', 'EA', 'QE', 'CE', 'TE', 'DD') then 2 when " + a + ".TIPO in ('FU', 'FA') then 3 when " + a +
         ".TIPO in ('SD', 'SA', 'CS') then 4 else 5 end)";
}

// Identity of an account: bank, agency, account number and kind of resource, a missing
// value taken as empty. Accounts with one identity share one code.
std::string Identidade(const std::string& a) {
  return "(coalesce(" + a + ".BANCO, '') || coalesce(" + a + ".AGENCIA, '') || coalesce(" + a + ".CONTAC, '') || " +
         TipoRecurso(a) + ")";
}

const char* const kArquivoLogCtb = "CONTAS BANCARIAS";
const char* const kDicaConta = "INFORMAR EM: MÓDULO CONTAS - CONTA CORRENTES  - MANUTENÇÃO \rENTIDADE:  ";
const char* const kDicaRelacionamento = "VERIFICAR A TABELA RELACIONAMENTO_TCE_I NA BASE DE DADOS. \rENTIDADE:  ";

// Numbers every distinct account identity of descon (all entities) from 1 in text order, stores
// the numbers in relacionamento_tce_i and each account's code in descon; accounts without
// account number or full name take their internal number and short name. One transaction,
// committed only when all of it is done: when the database refuses a statement nothing
// changes, the reason is logged and the file is closed with errors (false).
bool RenumeraContas(GeraTxt& g, const Instalacao& inst) {
  Conexao& c = g.DM.Conexao;
  std::string etapa = "CÓDIGOS DAS CONTAS BANCÁRIAS NÃO RENUMERADOS: ";
  c.IniciaTransacao();
  try {
    c.Executa("delete from relacionamento_tce_i where contabanco is not null");
    c.Executa("update descon set contac = conta where contac is null");
    c.Executa("update descon set NOME_COMPLETO = RECUR where NOME_COMPLETO is null");
    etapa = "RELACIONAMENTOS DAS CONTAS BANCÁRIAS NÃO GRAVADOS: ";
    c.Executa("insert into relacionamento_tce_i (cod, contabanco) select row_number() over (order by i.contabanco), "
              "i.contabanco from (select distinct " + Identidade("d") + " as contabanco from descon d) i");
    etapa = "CÓDIGOS DE RELACIONAMENTO NÃO GRAVADOS NAS CONTAS BANCÁRIAS: ";
    // Each account takes the rank of its identity among the distinct identities in text
    // order, which is the code just numbered for it: one pass, where looking the identity up
    // in the relationship table read the table again for every account.
    c.Executa("merge into descon d using (select x.conta, dense_rank() over (order by " + Identidade("x") +
              ") as cod from descon x) r on (d.conta = r.conta) "
              "when matched then update set d.cod_relacionamento_tce = r.cod");
    c.Confirma();
  } catch (const ErroBanco& e) {
    if (c.EmTransacao()) c.Desfaz();
    g.Log(kArquivoLogCtb, etapa + e.what() + " NENHUM CÓDIGO FOI ALTERADO.  ", inst.registro,
          g.Dica(kDicaRelacionamento, inst.nome));
    g.Fechar_Arquivo(true, true);
    return false;
  } catch (...) {
    if (c.EmTransacao()) c.Desfaz();
    throw;
  }
  return true;
}

// The first day of the reference month and of the working year, as dates.
std::string PrimeiroDia(const std::string& mes) { return "cast('01." + mes + ".' || (select mexer from cadcli) as date)"; }
const char* const kInicioAno = "cast('01.01.' || (select mexer from cadcli) as date)";

// The date column `coluna` within the reference month of the working year (a range, so that
// an index on the date serves).
std::string NoMes(const std::string& coluna, const std::string& mes) {
  return coluna + " >= " + PrimeiroDia(mes) + " and " + coluna + " < dateadd(1 month to " + PrimeiroDia(mes) + ")";
}

// An account column that names no cash account. Written as NOT EXISTS, which finds the
// account by its key, and not as NOT IN, which the engine answers by reading every account
// for each row; a NULL account stays out, as NOT IN leaves it.
std::string ForaDoCaixa(const std::string& coluna) {
  return " (" + coluna + " is not null and not exists (select 1 from descon cx where cx.conta = " + coluna +
         " and cx.BALCO like '3111%')) ";
}

// A revenue allocation (column `ficha`) whose court code does not begin with 9, by its key.
std::string FichaForaDasDeducoes(const std::string& ficha) {
  return " (" + ficha + " is not null and not exists (select 1 from recdis rx where rx.ficha = " + ficha +
         " and substring(rx.COD_TCE from 1 for 1) = '9')) ";
}

// A balance keeps its sign: -12.5 gives "-1250".
std::string Saldo(double valor) { return Numeros_e_Sinal(Formata_Valor(2, valor)); }
std::string Saldo(GeraTxt& g, const Campo& c) { return Saldo(RealOuZero(g, c)); }

// A text without its trailing blanks, as the database compares texts.
std::string SemBrancosFinais(std::string s) {
  while (!s.empty() && s.back() == ' ') s.pop_back();
  return s;
}

// Narrows `ds` to the rows of one account code (an integer column).
void FiltraConta(Dataset& ds, const Campo& codigo) {
  ds.SetFilter(codigo.IsNull() ? " CODREDUZIDO IS NULL " : " CODREDUZIDO = " + std::to_string(codigo.AsInteger()) + " ");
  ds.SetFiltered(true);
}

bool ReceitaDeTransferencia(const std::string& rubrica) {
  const std::string p = PrimeirosCaracteres(rubrica, 4);
  return p == "1325" || p == "1326" || p == "1327" || p == "1328";
}

// Revenue records go under the revenue movements: ordinary revenue under kind 1/01, the
// revenue of codes 1325 to 1328 under kind 1/02.
bool ReceitaDoMovimento(const std::string& tipoMovimento, const std::string& entradaSaida, const std::string& rubrica) {
  if (tipoMovimento != "1") return false;
  if (entradaSaida == "01") return !ReceitaDeTransferencia(rubrica);
  if (entradaSaida == "02") return ReceitaDeTransferencia(rubrica);
  return false;
}

// The revenue of the month by court code and deduction identifier, of the bank accounts or
// (caixa) of the cash accounts, one row per account code.
std::string ConsultaReceitas(bool caixa, const std::string& mes, const std::string& entidade) {
  const std::string contas = caixa ? "r.conta in (select conta from descon where BALCO like '3111%')" : ForaDoCaixa("r.conta");
  auto parte = [&](const std::string& id, const std::string& condicao, const char* extra) {
    return "select '12' as tiporegistro, dc.COD_RELACIONAMENTO_TCE AS CODREDUZIDO, cast('" + id +
           "' as varchar(2)) as identificadordeducao, rd.COD_TCE as rubrica, cast(sum(r.varec) as numeric(14,2)) as vlreceitacont "
           "FROM receit r inner join recdis rd on rd.ficha = r.ficha left join descon dc on (dc.conta = r.conta) "
           "where " + contas + " and rd.extra = '" + extra + "' and " + condicao + " and " + NoMes("r.dtlan", mes) +
           " and rd.EMPRESA = '" + entidade + "' group by 1, 2, 4, 3";
  };
  const std::string fora = "(rd.COD_TCE is null or substring(rd.COD_TCE from 1 for 2) not in ('91', '92', '93', '95', '96', '98', '99'))";
  std::string sql = parte(caixa ? "" : " ", fora, "N");
  const struct {
    const char *id, *prefixo, *extra;
  } deducoes[] = {{"91", "91", "N"}, {"92", "92", "N"}, {"93", "93", "N"}, {"95", "95", "N"},
                  {"96", "96", "N"}, {"9", "98", "N"},  {"99", "99", "S"}};
  for (const auto& d : deducoes)
    sql += " union all " + parte(d.id, std::string("substring(rd.COD_TCE from 1 for 2) = '") + d.prefixo + "'", d.extra);
  return sql + " order by 2, 3, 4";
}

}  // namespace

void GeraTxt::AMCTB() {
  Cria_Arquivo("CTB", "CONTAS BANCÁRIAS");
  const Instalacao cliente = LeInstalacao(DM);
  if (!RenumeraContas(*this, cliente)) return;

  const std::string entidade = std::to_string(empresa);
  const std::string& mes = mesReferencia;
  const std::string primeiroDia = PrimeiroDia(mes);

  // Balances sum the ledger of every account of the same identity (the same code, of any
  // entity) in the working year: the opening one before the month (in January, the entries of
  // 1 January), the closing one up to the end of the month. One grouped pass over the year's
  // ledger gives every code's two balances.
  const std::string inicial = mes == "01" ? "z.dtlan = " + std::string(kInicioAno) : "z.dtlan < " + primeiroDia;
  auto soma = [](const std::string& coluna, const std::string& condicao) {
    const std::string valor = "cast(coalesce(z." + coluna + ", 0) as numeric(14,2))";
    return "sum(" + (condicao.empty() ? valor : "case when " + condicao + " then " + valor + " else 0 end") + ")";
  };
  Dataset& saldos = DM.cds_aux6;
  saldos.SetCommandText(
      "select y.cod_relacionamento_tce as CODREDUZIDO, " + soma("credi", inicial) + " - " + soma("debit", inicial) +
      " as saldoinicial, " + soma("credi", "") + " - " + soma("debit", "") + " as saldofinal "
      "from ordcai z inner join descon y on y.conta = z.conta inner join tabempresa w on w.empresa = y.empresa "
      "where z.dtlan >= " + std::string(kInicioAno) + " and z.dtlan < dateadd(1 month to " + primeiroDia + ") "
      "and y.cod_relacionamento_tce is not null group by 1");

  // The full name of an account number is that of its account with the lowest internal
  // number (texts compared as the database compares them, trailing blanks aside).
  Dataset& nomes = DM.cds_rec;
  nomes.SetCommandText("select d.contac, d.nome_completo from descon d where d.contac is not null order by d.contac, d.conta");

  // The accounts of the entity not closed before the month, each code's accounts together
  // from the lowest internal number; the closing date is written in the month of the closing
  // only.
  Dataset& contas = DM.cds_aux;
  const std::string consulta =
      "SELECT '10' AS TIPOREGISTRO, D.COD_RELACIONAMENTO_TCE AS CODREDUZIDO, d.conta, te.CODAUDESP as codorgao, "
      "D.BANCO AS BANCO, D.AGENCIA as agencia, d.contac as contabancaria, "
      "case when d.balco like '3114%' then '02' else '01' end as tipoconta, " + TipoRecurso("d") + " AS TIPORECURSO, "
      "case when d.DATA_ENCERRA < dateadd(1 month to " + primeiroDia + ") then d.DATA_ENCERRA end as dataencerramento "
      "FROM DESCON D LEFT JOIN TABEMPRESA TE ON (TE.EMPRESA = D.EMPRESA) "
      "where D.EMPRESA = '" + entidade + "' and d.balco not like '3111%' "
      "and (d.data_encerra is null or d.data_encerra >= " + primeiroDia + ") order by 2, 3";

  auto doMes = [&](const std::string& alias) { return NoMes(alias + ".dtlan", mes); };
  const std::string vazios = "'' AS contactransf, '' as contatransf, '' as digverctcorrentetransf ";
  const std::string transferencia = " in ('1325', '1326', '1327', '1328')";
  Dataset& movimentos = DM.cds_aux2;
  movimentos.SetCommandText(
      // Budget revenue.
      "SELECT '11' AS TIPOREGISTRO, d.COD_RELACIONAMENTO_TCE AS CODREDUZIDO, '1' AS TIPOMOVIMENTO, '01' AS TIPOENTRSAIDA, "
      "cast(sum(r.varec) as numeric(14,2)) as valorentrsaida, " + vazios +
      "FROM receit r left join descon d on (d.conta = r.conta) left join recdis rd on rd.ficha = r.ficha "
      "where" + ForaDoCaixa("r.conta") + "and rd.extra = 'N' and (rd.codre is null or substring(rd.codre from 1 for 4) not" +
      transferencia + ") and " + doMes("r") + " and rd.EMPRESA = '" + entidade + "' group by 2, 4, 1, 3, 6, 7, 8 "
      // Transfers received from other governments (1325 to 1328).
      "union all select '11', d.COD_RELACIONAMENTO_TCE, '1', '02', sum(cast(r.varec as numeric(14,2))), " + vazios +
      "FROM receit r left join recdis rd on (rd.ficha = r.ficha) left join descon d on (d.conta = r.conta) "
      "where" + ForaDoCaixa("r.conta") + "and rd.extra = 'N' and substring(rd.codre from 1 for 4)" + transferencia +
      " and" + FichaForaDasDeducoes("r.ficha") +
      "and r.varec > 0 and rd.EMPRESA = '" + entidade + "' and " + doMes("r") + " group by 2, 4, 1, 3, 6, 7, 8 "
      // Transfers in, per origin account.
      "union all select '11', dc.COD_RELACIONAMENTO_TCE, '1', '03', coalesce(sum(cast(tr.valor as numeric(14,2))), 0), "
      "(select descon.contac from descon where descon.conta = tr.contaorigem), tr.contaorigem, '' "
      "from transferencia tr left join descon dc on (dc.conta = tr.contadestino) "
      "where " + doMes("tr") + " and" + ForaDoCaixa("tr.CONTADESTINO") + "and dc.EMPRESA = '" + entidade +
      "' group by 2, 4, 1, 3, 6, 7, 8 "
      // Transfers out, per destination account.
      "union all select '11', dc.COD_RELACIONAMENTO_TCE, '2', '04', coalesce(sum(cast(tr.valor as numeric(14,2))), 0), "
      "(select descon.contac from descon where descon.conta = tr.CONTADESTINO), tr.CONTADESTINO, '' "
      "from transferencia tr left join descon dc on (dc.conta = tr.contaorigem) "
      "where " + doMes("tr") + " and" + ForaDoCaixa("tr.CONTAORIGEM") + "and dc.EMPRESA = '" + entidade +
      "' group by 2, 4, 1, 3, 6, 7, 8 "
      // Payments of budget and carried-over commitments, and their reversals.
      "union all select '11', dc.COD_RELACIONAMENTO_TCE, '2', '06', coalesce(sum(cast(rt.valor as numeric(14,2))), 0), " + vazios +
      "from RATEIO_PAGAMENTO rt left join despes dp on (dp.pkemp = rt.pkemp) left join desdis dd on (dd.ficha = dp.ficha) "
      "left join descon dc on (dc.conta = rt.conta) where" + ForaDoCaixa("rt.conta") +
      " and (dd.balco is null or dd.balco like '3211%') and rt.valor > 0 and " + doMes("rt") + " and rt.EMPRESA = '" +
      entidade + "' group by 2, 4, 1, 3, 6, 7, 8 "
      "union all select '11', dc.COD_RELACIONAMENTO_TCE, '1', '08', coalesce(sum(cast(rt.valor as numeric(14,2))) * -1, 0), " + vazios +
      "from RATEIO_PAGAMENTO rt left join despes dp on (dp.pkemp = rt.pkemp) left join desdis dd on (dd.ficha = dp.ficha) "
      "left join descon dc on (dc.conta = rt.conta) where" + ForaDoCaixa("rt.conta") +
      " and (dd.balco is null or dd.balco like '3211%') and rt.valor < 0 and " + doMes("rt") + " and rt.EMPRESA = '" +
      entidade + "' group by 2, 4, 1, 3, 6, 7, 8 "
      // Extra-budgetary payments and revenue.
      "union all select '11', dc.COD_RELACIONAMENTO_TCE, '2', '10', coalesce(sum(cast(rt.valor as numeric(14,2))), 0), " + vazios +
      "from RATEIO_PAGAMENTO rt left join despes dp on (dp.pkemp = rt.pkemp) left join desdis dd on (dd.ficha = dp.ficha) "
      "left join descon dc on (dc.conta = rt.conta) where" + ForaDoCaixa("rt.conta") +
      " and (dd.balco is not null and dd.balco not like '3211%') and rt.valor > 0 and " + doMes("rt") +
      " and rt.EMPRESA = '" + entidade + "' group by 2, 4, 1, 3, 6, 7, 8 "
      "union all SELECT '11', dc.COD_RELACIONAMENTO_TCE, '1', '10', cast(sum(r.varec) as numeric(14,2)), " + vazios +
      "FROM receit r left join descon dc on (dc.conta = r.conta) left join recdis rd on rd.ficha = r.ficha "
      "where rd.extra = 'S' and" + ForaDoCaixa("r.conta") + "and r.varec > 0 and " + doMes("r") + " and rd.EMPRESA = '" +
      entidade + "' group by 2, 4, 1, 3, 6, 7, 8 "
      "union all SELECT '11', dc.COD_RELACIONAMENTO_TCE, '2', '10', cast(sum(r.varec) as numeric(14,2)), " + vazios +
      "FROM receit r left join descon dc on (dc.conta = r.conta) left join recdis rd on rd.ficha = r.ficha "
      "where rd.extra = 'S' and" + ForaDoCaixa("r.conta") + "and r.varec < 0 and " + doMes("r") + " and rd.EMPRESA = '" +
      entidade + "' group by 2, 4, 1, 3, 6, 7, 8 "
      "order by 1, 2, 3, 4, 7");

  Dataset& receitas = DM.cds_aux3;
  receitas.SetCommandText(ConsultaReceitas(false, mes, entidade));

  const std::string dica = Dica(kDicaConta, cliente.nome);

  struct Saldos {
    double inicial = 0, final = 0;
  };
  std::unordered_map<int64_t, Saldos> saldosDoCodigo;
  std::unordered_map<std::string, std::string> nomeDaConta;
  bool leuFilhos = false;
  auto leFilhos = [&] {
    leuFilhos = true;
    saldos.Open();
    CamposDe cs(saldos);
    for (saldos.First(); !saldos.Eof(); saldos.Next())
      saldosDoCodigo[cs("CODREDUZIDO").AsInteger()] = {RealOuZero(*this, cs("saldoinicial")),
                                                      RealOuZero(*this, cs("saldofinal"))};
    saldos.Close();
    nomes.Open();
    CamposDe cn(nomes);
    for (nomes.First(); !nomes.Eof(); nomes.Next())
      nomeDaConta.emplace(SemBrancosFinais(cn("contac").AsString()), cn("nome_completo").AsString());
    nomes.Close();
  };

  // One record 10 per code: the first account of the code gives the line; another account
  // of the code whose line would differ (another kind of account, another closing) is logged.
  CamposDe cc(contas), cm(movimentos), cr(receitas);
  bool temCodigo = false;
  std::string codigoAnterior, primeiraConta;
  std::vector<std::string> linhaDoCodigo;
  GeraRegistros(contas, consulta, [&] {
    if (!leuFilhos) leFilhos();
    const std::string codigo = Somente_Numeros(cc("CODREDUZIDO").AsString());
    const std::string conta = cc("contabancaria").AsString();
    const std::string banco = cc("BANCO").AsString();
    const NumeroEDigito agencia = SeparaAgencia(cc("agencia").AsString(), PartesVazias::Vazias);
    const NumeroEDigito numero = SeparaConta(conta, PartesVazias::Vazias);
    const std::string encerramento = Data8(cc("dataencerramento"));
    const Saldos s = cc("CODREDUZIDO").IsNull() ? Saldos{} : saldosDoCodigo[cc("CODREDUZIDO").AsInteger()];
    const auto nome = nomeDaConta.find(SemBrancosFinais(conta));
    std::vector<std::string> linha{
        "10", codigo, CodigoOrgao(cc("codorgao")), banco, agencia.numero, OuBranco(agencia.digito), numero.numero,
        numero.digito, cc("tipoconta").AsString(), cc("TIPORECURSO").AsString(),
        Corta(LimpaTexto(nome == nomeDaConta.end() ? std::string() : nome->second), 50), Saldo(s.inicial),
        Saldo(s.final), encerramento.empty() ? "  " : encerramento};
    if (temCodigo && codigo == codigoAnterior) {
      if (linha == linhaDoCodigo) return;
      const std::string diferenca = linha[8] != linhaDoCodigo[8]
                                        ? "OUTRO TIPO DE CONTA (" + linha[8] + " EM VEZ DE " + linhaDoCodigo[8] + ")"
                                        : "OUTROS DADOS";
      Log(kArquivoLogCtb,
          "A CONTA " + cc("conta").AsString() + " TEM O MESMO BANCO, AGÊNCIA, NÚMERO E TIPO DE RECURSO DA CONTA " +
              primeiraConta + " (CÓDIGO " + codigo + ") E " + diferenca +
              ": O CÓDIGO FOI INFORMADO UMA VEZ, COM OS DADOS DA CONTA " + primeiraConta + ". ",
          cliente.registro, dica);
      return;
    }
    temCodigo = true;
    codigoAnterior = codigo;
    primeiraConta = cc("conta").AsString();
    linhaDoCodigo = linha;
    if (banco.empty()) Log(kArquivoLogCtb, "BANCO DA CONTA: " + conta + " NÃO INFORMADO. ", cliente.registro, dica);
    if (agencia.numero.empty())
      Log(kArquivoLogCtb, "AGENCIA DA CONTA: " + conta + " NÃO INFORMADO. ", cliente.registro, dica);
    EscreveLinha(linha);

    if (!movimentos.Active()) movimentos.Open();
    FiltraConta(movimentos, cc("CODREDUZIDO"));
    for (movimentos.First(); !movimentos.Eof(); movimentos.Next()) {
      if (Cancelado()) return;
      const std::string tipo = cm("TIPOMOVIMENTO").AsString();
      const std::string entradaSaida = cm("TIPOENTRSAIDA").AsString();
      const NumeroEDigito outra = SeparaConta(cm("contactransf").AsString(), PartesVazias::Vazias);
      EscreveLinha({"11", codigo, tipo, entradaSaida, Valor2(RealOuZero(*this, cm("valorentrsaida"))), OuBranco(outra.numero),
                    OuBranco(outra.digito)});
      if (tipo != "1" || (entradaSaida != "01" && entradaSaida != "02")) continue;
      if (!receitas.Active()) receitas.Open();
      FiltraConta(receitas, cc("CODREDUZIDO"));
      for (receitas.First(); !receitas.Eof(); receitas.Next()) {
        if (Cancelado()) return;
        std::string rubrica = Somente_Numeros(cr("rubrica").AsString());
        if (rubrica.size() > 8) rubrica = rubrica.substr(2, 10);
        if (!ReceitaDoMovimento(tipo, entradaSaida, rubrica)) continue;
        EscreveLinha({"12", codigo, cr("identificadordeducao").AsString(), rubrica,
                      Valor2(RealOuZero(*this, cr("vlreceitacont")))});
      }
    }
  });
}

void GeraTxt::AMCAIXA() {
  Cria_Arquivo("CAIXA", "DETALHAMENTO DA CONTA CAIXA");
  const std::string entidade = std::to_string(empresa);
  const std::string& mes = mesReferencia;

  // The cash balances of the working year: the opening one before the month (in January,
  // the entries of 1 January), the closing one up to the end of the month.
  const std::string primeiroDia = PrimeiroDia(mes);
  const std::string inicial = mes == "01" ? "z.dtlan = " + std::string(kInicioAno) : "z.dtlan < " + primeiroDia;
  const std::string final = "z.dtlan < dateadd(1 month to " + primeiroDia + ")";
  const std::string soma = "select sum(cast(coalesce(z.credi, 0) as numeric(14,2))) - sum(cast(coalesce(z.debit, 0) as numeric(14,2))) "
                           "from ordcai z where z.conta = d.conta and z.dtlan >= " + std::string(kInicioAno) + " and ";
  Dataset& saldos = DM.cds_aux;
  const std::string consulta =
      "SELECT '10' AS TIPOREGISTRO, te.CODAUDESP as codorgao, sum(coalesce((" + soma + inicial + "), 0)) as saldoinicial, "
      "sum(coalesce((" + soma + final + "), 0)) as saldofinal "
      "FROM DESCON D LEFT JOIN TABEMPRESA TE ON (TE.EMPRESA = D.EMPRESA) "
      "where D.EMPRESA = '" + entidade + "' and d.balco like '3111%' group BY 2";

  auto periodo = [&](const std::string& alias) { return NoMes(alias + ".dtlan", mes); };
  const std::string caixa = " in (select conta from descon where BALCO like '3111%')";
  const std::string vazios = "'' AS contatransf, '' AS contactransf, '' as digverctcorrentetransf, ";
  const std::string descricao = "cast('' as varchar(60)) as descr ";
  Dataset& movimentos = DM.cds_aux2;
  movimentos.SetCommandText(
      "SELECT '11' AS TIPOREGISTRO, d.COD_RELACIONAMENTO_TCE AS CODREDUZIDO, '1' AS TIPOMOVIMENTO, '01' AS TIPOENTRSAIDA, "
      "cast(sum(r.varec) as numeric(14,2)) as valorentrsaida, " + vazios + descricao +
      "FROM receit r left join descon d on (d.conta = r.conta) inner join recdis rd on rd.ficha = r.ficha "
      "where r.conta" + caixa + " and rd.extra = 'N' and r.varec > 0 "
      "and" + FichaForaDasDeducoes("r.ficha") + "and " +
      periodo("r") + " and rd.EMPRESA = '" + entidade + "' group by 2, 4, 1, 3, 6, 7, 8, 9 "
      "union all select '11', dc.COD_RELACIONAMENTO_TCE, '1', '03', coalesce(sum(cast(tr.valor as numeric(14,2))), 0), "
      "tr.contaorigem, (select descon.contac from descon where descon.conta = tr.contaorigem), '', '' "
      "from transferencia tr left join descon dc on (dc.conta = tr.contadestino) where " + periodo("tr") +
      " and" + ForaDoCaixa("tr.contaorigem") + "and tr.CONTADESTINO" + caixa + " and dc.EMPRESA = '" + entidade +
      "' group by 2, 4, 1, 3, 6, 7, 8, 9 "
      "union all select '11', dc.COD_RELACIONAMENTO_TCE, '2', '04', coalesce(sum(cast(tr.valor as numeric(14,2))), 0), "
      "tr.CONTAdestino, (select descon.contac from descon where descon.conta = tr.CONTAdestino), '', '' "
      "from transferencia tr left join descon dc on (dc.conta = tr.contaorigem) where " + periodo("tr") +
      " and" + ForaDoCaixa("tr.CONTADESTINO") + "and tr.CONTAORIGEM" + caixa + " and dc.EMPRESA = '" + entidade +
      "' group by 2, 4, 1, 3, 6, 7, 8, 9 "
      "union all select '11', dc.COD_RELACIONAMENTO_TCE, '2', '06', coalesce(sum(cast(rt.valor as numeric(14,2))), 0), " + vazios + "'' "
      "from RATEIO_PAGAMENTO rt left join despes dp on (dp.pkemp = rt.pkemp) left join desdis dd on (dd.ficha = dp.ficha) "
      "left join descon dc on (dc.conta = rt.conta) where " + periodo("rt") + " and rt.conta" + caixa +
      " and (dd.balco is null or dd.balco like '3211%') and rt.valor > 0 and rt.EMPRESA = '" + entidade +
      "' group by 2, 4, 1, 3, 6, 7, 8, 9 "
      "union all select '11', dc.COD_RELACIONAMENTO_TCE, '1', '08', cast(sum(rt.valor) * -1 as numeric(14,2)), " + vazios + "'' "
      "from RATEIO_PAGAMENTO rt left join despes dp on (dp.pkemp = rt.pkemp) left join desdis dd on (dd.ficha = dp.ficha) "
      "left join descon dc on (dc.conta = rt.conta) where rt.conta" + caixa + " and " + periodo("rt") +
      " and rt.valor < 0 and (dd.balco is null or dd.balco like '3211%') and rt.EMPRESA = '" + entidade +
      "' group by 2, 4, 1, 3, 6, 7, 8, 9 "
      "union all SELECT '11', dc.COD_RELACIONAMENTO_TCE, '1', '10', cast(sum(r.varec) as numeric(14,2)), " + vazios +
      "'Lançamento Diverso(s) de Receita(s) Extra(s)' "
      "FROM receit r inner join recdis rd on rd.ficha = r.ficha left join descon dc on (dc.conta = r.conta) "
      "where rd.extra = 'S' and r.conta" + caixa + " and r.varec > 0 and " + periodo("r") + " and rd.EMPRESA = '" +
      entidade + "' group by 2, 4, 1, 3, 6, 7, 8, 9 "
      "union all SELECT '11', dc.COD_RELACIONAMENTO_TCE, '2', '10', cast(sum(r.varec) * -1 as numeric(14,2)), " + vazios +
      "'Estorno de Receita(s) Extra(s)' "
      "FROM receit r inner join recdis rd on rd.ficha = r.ficha left join descon dc on (dc.conta = r.conta) "
      "where rd.extra = 'S' and r.conta" + caixa + " and r.varec < 0 and " + periodo("r") + " and rd.EMPRESA = '" +
      entidade + "' group by 2, 4, 1, 3, 6, 7, 8, 9 "
      "order by 3, 2, 4, 6");

  Dataset& receitas = DM.cds_aux3;
  receitas.SetCommandText(ConsultaReceitas(true, mes, entidade));

  CamposDe cs(saldos), cm(movimentos), cr(receitas);
  GeraRegistros(saldos, consulta, [&] {
    EscreveLinha({"10", CodigoOrgao(cs("codorgao")), Saldo(*this, cs("saldoinicial")), Saldo(*this, cs("saldofinal"))});
    if (!movimentos.Active()) movimentos.Open();
    for (movimentos.First(); !movimentos.Eof(); movimentos.Next()) {
      if (Cancelado()) return;
      const std::string tipo = cm("TIPOMOVIMENTO").AsString();
      const std::string entradaSaida = cm("TIPOENTRSAIDA").AsString();
      const NumeroEDigito outra = SeparaConta(cm("contactransf").AsString(), PartesVazias::Vazias);
      auto ouDois = [](const std::string& s) { return s.empty() ? std::string("  ") : s; };
      EscreveLinha({"11", Somente_Numeros(cm("CODREDUZIDO").AsString()), tipo, entradaSaida,
                    entradaSaida == "10" ? LimpaTexto(cm("descr").AsString()) : " ",
                    Valor2(RealOuZero(*this, cm("valorentrsaida"))), ouDois(outra.numero), ouDois(outra.digito)});
      if (tipo != "1" || (entradaSaida != "01" && entradaSaida != "02")) continue;
      // The revenue of the movement's own cash account.
      if (!receitas.Active()) receitas.Open();
      FiltraConta(receitas, cm("CODREDUZIDO"));
      for (receitas.First(); !receitas.Eof(); receitas.Next()) {
        if (Cancelado()) return;
        const std::string rubrica = cr("rubrica").AsString();
        if (!ReceitaDoMovimento(tipo, entradaSaida, rubrica)) continue;
        EscreveLinha({"12", Somente_Numeros(cr("CODREDUZIDO").AsString()), cr("identificadordeducao").AsString(),
                      rubrica, Valor2(RealOuZero(*this, cr("vlreceitacont")))});
      }
    }
  });
}

}  // namespace gerador
