// The planning expense and revenue forecast files: DSP.CSV and REC.CSV. Each first numbers
// its budget lines in the relationship table and stores the codes back in the budget rows;
// the files then name every line by its code.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "data/configuracao.h"
#include "data/pacote_xml.h"
#include "data/texto.h"
#include "generation/funcoes.h"
#include "generation/gera_txt.h"
#include "generation/comum.h"

namespace gerador {


namespace {

// One family of relationship codes: how its rows are deleted, which keys it numbers, and
// how the budget rows receive their codes.
struct Familia {
  const char* arquivo;       // log file name
  const char* nome;          // "DA DESPESA", for the log
  const char* exclusao;      // delete of the family's rows
  const char* chaves;        // distinct (key, allocation), in key order
  const char* colunaChave;   // "despesa" / "receita"
  const char* insercao;      // insert of one numbered key
  const char* atualizacao;   // codes stored in the budget rows
  const char* faltaAntes;    // message of an allocation without key: before and after its number
  const char* faltaDepois;
  const char* dicaFalta;
};

const Familia kDespesa{
    "DSP",
    "DA DESPESA",
    "delete from relacionamento_tce_i where despesa is not null",
    "SELECT DISTINCT ds.PODER||ds.ORGAO||ds.UNIDADE||ds.FUNCAO||ds.SUBFUNCAO||ds.PROGRAMA||ds.PROJATIV||substring("
    "tc.cod_tce from 1 for 6) AS despesa ,ds.ficha FROM DESORC ds left join tabcatec tc on (ds.CATEGORIA=tc.CATEGORIA "
    "and ds.GRUPO=tc.GRUPO and ds.MODALIDADE=tc.MODALIDADE and ds.ELEMENTO=tc.ELEMENTO and ds.desdobro=tc.desdobro ) "
    "left join TABEMPRESA te on (te.empresa=DS.empresa) ORDER BY 1 ",
    "despesa",
    "insert into relacionamento_tce_i (cod, despesa) values (?, ?)",
    "update desorc ds set ds.cod_relacionamento_tce = (select r.cod from relacionamento_tce_i r where "
    "ds.PODER||ds.ORGAO||ds.UNIDADE||ds.FUNCAO||ds.SUBFUNCAO||ds.PROGRAMA||ds.PROJATIV||(select substring(tc.cod_tce "
    "from 1 for 6) from tabcatec tc where  ds.CATEGORIA=tc.CATEGORIA and ds.GRUPO=tc.GRUPO and "
    "ds.MODALIDADE=tc.MODALIDADE and ds.ELEMENTO=tc.ELEMENTO and ds.desdobro=tc.desdobro )  = r.despesa )",
    "INFORMAR O RELACIONAMENTO DA FICHA: ",
    " CONFORME CODIGO DE DESPESA DO TCE-MG.  ",
    "INFORMAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES - ELEMENTO DA DESPESA. \rENTIDADE:  ",
};

const Familia kReceita{
    "REC",
    "DA RECEITA",
    "delete from relacionamento_tce_i where receita is not null",
    "select distinct rd.cod_tce as receita ,rc.ficha from recorc rc left join recdis rd on (rd.codre=rc.codre) order "
    "by 1 ",
    "receita",
    "insert into relacionamento_tce_i (cod, receita) values (?, ?)",
    "update recorc rc set rc.cod_relacionamento_tce = (select r.cod from relacionamento_tce_i r     where rc.codre in "
    "(select rr.codre from recdis rr where rr.cod_tce= r.receita)) ",
    "INFORMAR O RELACIONAMENTO DA FICHA: ",
    " CONFORME CODIGO DE RECEITA DO TCE-MG.  ",
    "INFORMAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES - CÓDIGO DA RECEITA. \rENTIDADE:  ",
};

const char* const kDicaBanco = "VERIFICAR A TABELA RELACIONAMENTO_TCE_I NA BASE DE DADOS. \rENTIDADE:  ";

enum class Numeracao { Feita, Recusada, Cancelada };

// Revenue codes whose allocations are mapped to two or more headings: the codes could not
// be stored in their budget rows. Each such code is logged with its headings.
bool ConfereRubricasUnicas(GeraTxt& g, const Instalacao& inst) {
  Dataset& ds = g.DM.cds_aux1;
  ds.SetCommandText(
      "select rd.codre, rd.cod_tce from recdis rd where rd.cod_tce is not null and rd.codre in (select rc.codre from "
      "recorc rc) group by rd.codre, rd.cod_tce order by 1, 2");
  ds.Open();
  std::map<std::string, std::vector<std::string>> rubricas;
  std::vector<std::string> ordem;
  for (ds.First(); !ds.Eof(); ds.Next()) {
    const std::string rubrica = ds.FieldByName("cod_tce").AsString();
    if (Trim(rubrica).empty()) continue;
    const std::string codre = ds.FieldByName("codre").AsString();
    auto& lista = rubricas[codre];
    if (lista.empty()) ordem.push_back(codre);
    lista.push_back(rubrica);
  }
  bool ok = true;
  for (const auto& codre : ordem) {
    const auto& lista = rubricas[codre];
    if (lista.size() < 2) continue;
    std::string nomes;
    for (const auto& r : lista) nomes += (nomes.empty() ? "" : ", ") + r;
    g.Log("REC",
          "O CÓDIGO DA RECEITA " + codre + " ESTÁ RELACIONADO A MAIS DE UM CÓDIGO DA RECEITA DO TCE-MG: " + nomes +
              ".  ",
          inst.registro, g.Dica(kReceita.dicaFalta, inst.nome));
    ok = false;
  }
  return ok;
}

// Rebuilds the family's relationship rows and stores each budget row's code, in one
// transaction committed only when all of it is done. When an allocation has no key, a
// check fails or the database refuses a statement, everything is rolled back, the reasons
// are logged and the file is closed empty with errors.
Numeracao NumeraRelacionamentos(GeraTxt& g, const Familia& f, const Instalacao& inst) {
  Conexao& c = g.DM.Conexao;
  auto recusa = [&] {
    if (c.EmTransacao()) c.Desfaz();
    g.Fechar_Arquivo(true, true);
    return Numeracao::Recusada;
  };
  c.IniciaTransacao();
  try {
    c.Executa(f.exclusao);
    Dataset& chaves = g.DM.cds_aux1;
    chaves.SetCommandText(f.chaves);
    chaves.Open();
    std::vector<std::string> novas;  // keys in code order: code = position + 1
    std::set<std::string> vistas;
    bool falta = false;
    for (chaves.First(); !chaves.Eof(); chaves.Next()) {
      if (g.Cancelado()) {
        c.Desfaz();
        return Numeracao::Cancelada;
      }
      const std::string chave = chaves.FieldByName(f.colunaChave).AsString();
      if (Trim(chave).empty()) {
        g.Log(f.arquivo, f.faltaAntes + chaves.FieldByName("ficha").AsString() + f.faltaDepois, inst.registro,
              g.Dica(f.dicaFalta, inst.nome));
        falta = true;
        continue;
      }
      if (vistas.insert(chave).second) novas.push_back(chave);
    }
    if (&f == &kReceita && !ConfereRubricasUnicas(g, inst)) falta = true;
    if (falta) return recusa();

    for (size_t i = 0; i < novas.size(); ++i) {
      try {
        c.Executa(f.insercao, {Valor(static_cast<int64_t>(i + 1)), Valor(novas[i])});
      } catch (const ErroBanco& e) {
        g.Log(f.arquivo,
              std::string("RELACIONAMENTO ") + f.nome + " " + novas[i] + " NÃO GRAVADO: " + e.what() +
                  " NENHUM CÓDIGO FOI ALTERADO.  ",
              inst.registro, g.Dica(kDicaBanco, inst.nome));
        return recusa();
      }
    }
    try {
      c.Executa(f.atualizacao);
    } catch (const ErroBanco& e) {
      g.Log(f.arquivo,
            std::string("CÓDIGOS DE RELACIONAMENTO ") + f.nome + " NÃO GRAVADOS NAS FICHAS: " + e.what() +
                " NENHUM CÓDIGO FOI ALTERADO.  ",
            inst.registro, g.Dica(kDicaBanco, inst.nome));
      return recusa();
    }
    c.Confirma();
  } catch (...) {
    if (c.EmTransacao()) c.Desfaz();
    throw;
  }
  return Numeracao::Feita;
}

struct Registro11 {
  std::string codigo, fonte, valor;
};

}  // namespace

void GeraTxt::IPDSP() {
  Cria_Arquivo("DSP", "DESPESAS DO ORÇAMENTO");
  const auto inst = LeInstalacao(DM);
  if (NumeraRelacionamentos(*this, kDespesa, inst) != Numeracao::Feita) return;

  Dataset& r10 = DM.cds_aux;
  r10.SetCommandText(
      "SELECT '10' AS TIPOREGISTRO, ds.cod_relacionamento_tce AS CODDESPESA, te.CODAUDESP  AS CODORGAO, DS.ORGAO || "
      "'0' ||DS.UNIDADE as codunidade, DS.FUNCAO AS CODFUNCAO, DS.SUBFUNCAO AS CODSUBFUNCAO, DS.PROGRAMA AS "
      "CODPROGRAMA, DS.PROJATIV AS IDACAO, substring (tc.COD_TCE from  1 for 6) as "
      "elementodespesa,cast(COALESCE(SUM(DS.DOTAC),0) as numeric(14,2)) AS VLTOTALRECURSO   FROM DESORC DS left join "
      "tabcatec tc on (ds.CATEGORIA=tc.CATEGORIA and ds.GRUPO=tc.GRUPO and ds.MODALIDADE=tc.MODALIDADE and "
      "ds.ELEMENTO=tc.ELEMENTO and ds.desdobro=tc.desdobro ) left join TABEMPRESA te on (te.empresa=DS.empresa) left "
      "join relacionamento_tce_i rt on (rt.cod=ds.cod_relacionamento_tce and rt.despesa is not null) GROUP BY "
      "1,2,3,4,5,6,7,8,9 ");
  r10.Open();
  // Records 11 split the allocation of a code by source of funds within the organ of their
  // record 10, so that two organs sharing a budget line do not count each other's money.
  Dataset& r11 = DM.cds_aux2;
  r11.SetCommandText(
      "select '11' as tiporegistro, ds.cod_relacionamento_tce as coddespesa1, te.CODAUDESP as codorgao, "
      "fc.foncodigotce as codfontrecursos, coalesce(sum(ds.dotac),0) as valorfonte from DESORC ds inner join "
      "foncodigo fc on (fc.foncodigo=ds.FONCODIGO) left join TABEMPRESA te on (te.empresa=ds.empresa) group by "
      "1,2,3,4 ");
  r11.Open();
  std::map<std::string, std::vector<Registro11>> fontes;
  for (r11.First(); !r11.Eof(); r11.Next()) {
    const std::string codigo = r11.FieldByName("coddespesa1").AsString();
    fontes[codigo + "|" + r11.FieldByName("codorgao").AsString()].push_back(
        {codigo, r11.FieldByName("codfontrecursos").AsString(), Valor2(RealOuZero(*this, r11.FieldByName("valorfonte")))});
  }

  r10.First();
  IniciaProgresso(r10.RecordCount());
  const bool temRegistros = r10.RecordCount() > 0;
  const std::string dicaFonte = Dica("INFORMAR EM: CONFIGURAÇÕES - FONTE DE RECURSOS  \rENTIDADE:  ", inst.nome);
  CamposDe camposR10(r10);
  if (!Percorre(r10, [&] {
    const std::string codigo = camposR10("CODDESPESA").AsString();
    EscreveLinha({"10", codigo, CodigoOrgao(camposR10("CODORGAO")), camposR10("codunidade").AsString(),
                  camposR10("CODFUNCAO").AsString(), camposR10("CODSUBFUNCAO").AsString(),
                  camposR10("CODPROGRAMA").AsString(), camposR10("IDACAO").AsString(),
                  camposR10("elementodespesa").AsString(),
                  Valor2(RealOuZero(*this, camposR10("VLTOTALRECURSO")))});
    auto it = fontes.find(codigo + "|" + camposR10("CODORGAO").AsString());
    if (it != fontes.end()) {
      for (const auto& f : it->second) {
        if (Cancelado()) return;
        if (ContaCaracteres(f.fonte) < 3)
          Log("DSP", "FONTE DE RECURSO INFORMADO É INVÁLIDO. ", inst.registro, dicaFonte);
        EscreveLinha({"11", f.codigo, f.fonte, f.valor});
      }
    }
  }))
    return;
  Conclui(false, temRegistros);
}

void GeraTxt::IPREC() {
  Cria_Arquivo("REC", "RECEITA ORÇAMENTÁRIA DOS ORGÃOS");
  const auto inst = LeInstalacao(DM);

  // The court's revenue table, read before anything is changed: without it the file
  // cannot name its headings, and the budget rows keep the codes of the last run.
  Dataset& tabela = DM.cds_temp_1;
  {
    const std::string pasta = Diretorio("TD");
    const std::string caminho = ProcuraSemCaixa(pasta, "MG_Receita.xml");
    const std::string dica =
        Dica("COPIAR A TABELA DE RECEITAS DO TCE-MG (MG_Receita.xml) PARA A PASTA " + pasta + " \rENTIDADE:  ", inst.nome);
    std::string erro;
    if (caminho.empty()) {
      erro = "TABELA DE RECEITAS DO TCE-MG (MG_Receita.xml) NÃO ENCONTRADA NA PASTA " + pasta + ". ";
    } else {
      try {
        tabela.LoadFromFile(caminho, Procedencia::Externa);
        if (!tabela.FindField("CODIGO") || !tabela.FindField("DESCRICAO"))
          erro = "TABELA DE RECEITAS DO TCE-MG (" + caminho + ") SEM OS CAMPOS CODIGO E DESCRICAO. ";
      } catch (const ErroPacote& e) {
        erro = "TABELA DE RECEITAS DO TCE-MG INVÁLIDA: " + std::string(e.what()) + ". ";
      }
    }
    if (!erro.empty()) {
      Log("REC", erro, inst.registro, dica);
      Fechar_Arquivo(true, true);
      return;
    }
  }
  if (NumeraRelacionamentos(*this, kReceita, inst) != Numeracao::Feita) return;

  Dataset& r10 = DM.cds_aux;
  // No join with the relationship rows: it adds no column and could only repeat a row.
  r10.SetCommandText(
      "SELECT '10' AS TIPOREGISTRO, TE.CODAUDESP AS CODORGAO, RC.cod_relacionamento_tce AS CODRECEITA, case when "
      "RD.COD_TCE like '9%' then substring(RD.COD_TCE from 3 for 8)     else RD.COD_TCE end as rubrica, case when "
      "rc.codre like '97%' then '95'      when rc.codre like '92%' then '92' else ' ' end as identificadordeducao, "
      "COALESCE(SUM(RC.TOTOR),0) AS VLPREVISTO FROM RECORC RC left join TABEMPRESA te on (te.empresa=RC.empresa) LEFT "
      "JOIN RECTAB RT ON (RC.CODRE=RT.CODRE) LEFT JOIN RECDIS RD ON(RD.FICHA=RC.FICHA) GROUP BY 1,2,3,4,5 ");
  r10.Open();
  // Records 11 by code and source within the organ of their record 10.
  Dataset& r11 = DM.cds_aux2;
  r11.SetCommandText(
      "SELECT '11' AS TIPOREGISTRO, RC.cod_relacionamento_tce as codreceita, TE.CODAUDESP AS CODORGAO, "
      "fc.FONCODIGOTCE as codfonte, coalesce(sum(rc.totor),0) as valorfonte from recorc rc left join foncodigo fc on "
      "(fc.FONCODIGO=rc.FONCODIGO) left join TABEMPRESA te on (te.empresa=rc.empresa) group by 1,2,3,4 ");
  r11.Open();
  std::map<std::string, std::vector<Registro11>> fontes;
  for (r11.First(); !r11.Eof(); r11.Next()) {
    const std::string codigo = Somente_Numeros(r11.FieldByName("codreceita").AsString());
    fontes[codigo + "|" + r11.FieldByName("CODORGAO").AsString()].push_back(
        {codigo, r11.FieldByName("codfonte").AsString(), Valor2(RealOuZero(*this, r11.FieldByName("valorfonte")))});
  }

  r10.First();
  IniciaProgresso(r10.RecordCount());
  const bool temRegistros = r10.RecordCount() > 0;
  const std::string dicaRubrica =
      Dica("INFORMAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES - CÓDIGO DAS RECEITAS. \rENTIDADE:  ", inst.nome);
  const std::string dicaNome = Dica("INFORMAR EM: MÓDULO ORÇAMENTO - RECEITA - TABELA. \rENTIDADE:  ", inst.nome);
  const std::string dicaFonte =
      Dica("INFORMAR EM: MODULO GERADOR CSV - CONFIGURAÇÕES - FONTE DE RECURSOS \rENTIDADE:  ", inst.nome);
  CamposDe camposR10(r10);
  if (!Percorre(r10, [&] {
    const std::string rubricaConsulta = camposR10("rubrica").AsString();
    const std::string codigoTabela =
        SubCaracteres(rubricaConsulta, 0, 4) + "." + SubCaracteres(rubricaConsulta, 4, 2) + ".00";
    std::string descricao;
    if (tabela.Locate("CODIGO", {Valor(codigoTabela)}))
      descricao = LimpaTexto(Corta(tabela.FieldByName("DESCRICAO").AsString(), 100));

    const std::string codigo = Somente_Numeros(camposR10("CODRECEITA").AsString());
    const std::string rubrica = Somente_Numeros(rubricaConsulta);
    // The deduction identifier is a single blank when the revenue is not a deduction.
    std::string deducao = Trim(camposR10("identificadordeducao").AsString());
    if (deducao.empty()) deducao = " ";
    if (rubrica.empty())
      Log("REC", "CÓDIGO DA RECEITA NÃO RELACIONADA COM O CÓDIGO DA RECEITA DO TCE-MG. FICHA:  " + codigo,
          inst.registro, dicaRubrica);
    if (descricao.empty()) Log("REC", "NOME DA RECEITA NÃO INFORMADA.  ", inst.registro, dicaNome);
    EscreveLinha({"10", codigo, CodigoOrgao(camposR10("CODORGAO")), deducao, rubrica, descricao,
                  Valor2(RealOuZero(*this, camposR10("VLPREVISTO")))});

    auto it = fontes.find(codigo + "|" + camposR10("CODORGAO").AsString());
    if (it != fontes.end()) {
      for (const auto& f : it->second) {
        if (Cancelado()) return;
        if (ContaCaracteres(f.fonte) != 3)
          Log("REC", "FONTE DE RECURSO INFORMADO É INVALIDO. ", inst.registro, dicaFonte);
        EscreveLinha({"11", f.codigo, f.fonte, f.valor});
      }
    }
  }))
    return;
  Conclui(false, temRegistros);
  tabela.SetFilter("");
  tabela.SetFiltered(false);
}

}  // namespace gerador
