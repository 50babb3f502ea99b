// The files of the inclusion of programmes: IDE.CSV, PROANUAL.CSV and AMPANUAL.CSV.
#include <string>

#include "data/texto.h"
#include "generation/funcoes.h"
#include "generation/gera_txt.h"
#include "generation/comum.h"

namespace gerador {


void GeraTxt::AIPIDE() {
  Cria_Arquivo("IDE", "Identificação da Remessa");
  bool temRegistros = false;
  Dataset& entidades = DM.CdsEntidade;
  if (!entidades.Active()) entidades.Open();
  const bool prefeitura = entidades.Locate("EMPRESA", {Valor(static_cast<int64_t>(empresa))}) &&
                          InteiroOuZero(*this, entidades.FieldByName("TIPO")) == 1;
  if (prefeitura) {
    Dataset& cli = DM.cds_aux;
    cli.SetCommandText(" select * from cadcli ");
    cli.Open();
    cli.First();
    Dataset& ent = DM.cds_aux2;
    ent.SetCommandText("SELECT * FROM TABEMPRESA WHERE EMPRESA = " + std::to_string(empresa));
    ent.Open();
    ent.First();
    IniciaProgresso(cli.RecordCount());
    temRegistros = cli.RecordCount() > 0;
    CamposDe camposCli(cli);
    if (!Percorre(cli, [&] {
      EscreveLinha({CodigoMunicipio(), Somente_Numeros(camposCli("cgc").AsString()),
                    CodigoOrgao(ent.FieldByName("codaudesp")),
                    TipoOrgao(static_cast<int>(InteiroOuZero(*this, ent.FieldByName("TIPO")))),
                    Somente_Numeros(camposCli("mexer").AsString()), mesReferencia,
                    Somente_Numeros(FormataData(DataHora::Agora()))});
    }))
      return;
    AvancaProgresso();
    ProcessaEventos();
  }
  Fechar_Arquivo(false, temRegistros);
}

void GeraTxt::AIPPROANUAL() {
  Dataset& ds = DM.cds_aux;
  ds.SetCommandText("select Mexer from cadcli");
  ds.Open();
  const int64_t exercicio = InteiroOuZero(*this, ds.FieldByName("Mexer"));
  Cria_Arquivo("PROANUAL", "Programas Anuais");
  // The included programmes, then the changed ones that were not included: a programme
  // both included and changed is listed once. The change records are tested with EXISTS,
  // so that several changes of one programme do not multiply its planned amounts, and
  // "not included" with NOT EXISTS by the programme's number. A changed programme without a
  // number (PROGRAMA NULL) is listed only when no programme at all was included: the
  // number compares with nothing, and that is the answer the list of included numbers
  // (NOT IN) gave, unknown for it as soon as the list had one.
  ds.SetCommandText(
      " Select pp.PROGRAMA AS CODPROGRAMA,  substring(t.nome from 1 for 100) as nomePROGRAMA, "
      "cast(substring(t.objetivo from 1 FOR 230) as varchar(230)) as objetivo, c.anoini, c.anofim, c.lei, c.dtlei, "
      "c.dtpubl, cast(coalesce(sum(p.ano1),0) as numeric(14,2)) as ano1, cast(coalesce(sum(p.ano2),0) as numeric "
      "(14,2)) as ano2, cast(coalesce(sum(p.ANO3),0) as numeric(14,2))as ano3,  cast(coalesce(sum(p.ano4),0)as "
      "numeric(14,2)) as ano4 from PPA_PROGRAMA pp  left join TABPROGRAMA t on (pp.PROGRAMA=t.programa)  left join "
      "ppa_metas p on (pp.CODPROG=p.CODPROG) left join ppa_cadastro c on (p.codlei=c.codlei) and c.modulo='PPA'  "
      "where pp.tipo_lanc='IN' GROUP by PP.programa, T.nome, T.objetivo, c.anoini, c.anofim, c.lei, c.dtlei, "
      "c.dtpubl  union all Select pp.PROGRAMA AS CODPROGRAMA,  substring(t.nome from 1 for 100) as nomePROGRAMA, "
      "cast(substring(t.objetivo from 1 FOR 230) as varchar(230)) as objetivo, c.anoini, c.anofim, c.lei, c.dtlei, "
      "c.dtpubl, cast(coalesce(sum(p.ano1),0) as numeric(14,2)) as ano1, cast(coalesce(sum(p.ano2),0) as numeric "
      "(14,2)) as ano2, cast(coalesce(sum(p.ANO3),0) as numeric(14,2))as ano3, cast(coalesce(sum(p.ano4),0)as "
      "numeric(14,2)) as ano4 from PPA_PROGRAMA pp  left join TABPROGRAMA t on (pp.PROGRAMA=t.programa)  left join "
      "ppa_metas p on (pp.CODPROG=p.CODPROG) left join ppa_cadastro c on (p.codlei=c.codlei) and c.modulo='PPA'  "
      "where exists (select 1 from ppa_progalt pa where pa.codprog=pp.codprog) and not exists (select 1 from "
      "ppa_programa pn where pn.tipo_lanc='IN' and pn.programa = pp.programa) and (pp.programa is not null or "
      "not exists (select 1 from ppa_programa pn where pn.tipo_lanc='IN' and pn.programa is not null)) "
      "GROUP by PP.programa, T.nome, T.objetivo, c.anoini, c.anofim, c.lei, c.dtlei, c.dtpubl");
  const bool temRegistros = AbreComProgresso(ds);
  CamposDe campos(ds);
  if (!Percorre(ds, [&] {
    // The amount of the working year, by its place in the plan's four years.
    std::string valor;
    if (!campos("anoini").IsNull()) {
      const int64_t inicio = InteiroOuZero(*this, campos("anoini"));
      const char* coluna = exercicio == inicio       ? "ano1"
                           : exercicio == inicio + 1 ? "ano2"
                           : exercicio == inicio + 2 ? "ano3"
                           : exercicio == inicio + 3 ? "ano4"
                                                     : nullptr;
      if (coluna) valor = Somente_Numeros(Formata_Valor(4, RealOuZero(*this, campos(coluna))));
    }
    EscreveLinha({campos("CODPROGRAMA").AsString(),
                  LimpaTexto(Corta(Trim(campos("nomePROGRAMA").AsString()), 100)),
                  LimpaTexto(Corta(Trim(campos("objetivo").AsString()), 230)), valor,
                  campos("lei").AsString(), Data8(campos("dtlei")), Data8(campos("dtpubl"))});
  }))
    return;
  Conclui(false, temRegistros);
}

// One line per action of the register, in the terms of the plan's action file (AMP.CSV)
// reduced to the year: organ, unit, function, sub-function, programme, action, description,
// purpose, product, unit of measure, physical target and resources of the year.
void GeraTxt::AIPAMPANUAL() {
  Cria_Arquivo("AMPANUAL", "Ações e Metas Anuais");
  Dataset& ent = DM.cds_aux2;
  ent.SetCommandText("SELECT EMPRESA, CODAUDESP FROM TABEMPRESA ");
  ent.Open();
  Dataset& ds = DM.cds_aux;
  ds.SetCommandText(" select * from tabacao ");
  const bool temRegistros = AbreComProgresso(ds);
  auto texto = [&](const char* campo, size_t n) { return LimpaTexto(Corta(Trim(ds.FieldByName(campo).AsString()), n)); };
  CamposDe campos(ds);
  if (!Percorre(ds, [&] {
    std::string orgao = "00";
    if (!campos("EMPRESA").IsNull() && ent.Locate("EMPRESA", {campos("EMPRESA").Value()}))
      orgao = CodigoOrgao(ent.FieldByName("CODAUDESP"));
    const std::string descricao = texto("NOME", 100);
    std::string finalidade = texto("FINALIDADE", 230);
    if (finalidade.empty()) finalidade = descricao;
    EscreveLinha({orgao, campos("ORGAO").AsString() + "0" + campos("UNIDADE").AsString(),
                  campos("FUNCAO").AsString(), campos("SUBFUNCAO").AsString(),
                  campos("PROGRAMA").AsString(), campos("PROJATIV").AsString(), descricao, finalidade,
                  texto("PRODUTO", 50), texto("UNIDADEMEDIDA", 15), Valor2(RealOuZero(*this, campos("META"))),
                  Valor2(RealOuZero(*this, campos("VALOR")))});
  }))
    return;
  Conclui(false, temRegistros);
}

}  // namespace gerador
