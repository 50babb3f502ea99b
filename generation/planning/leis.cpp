// The planning law files: LPP.CSV (multi-year plan), LOA.CSV (budget law) and LDO.CSV
// (budget guidelines law).
#include <string>

#include "generation/funcoes.h"
#include "generation/gera_txt.h"
#include "generation/comum.h"

namespace gerador {


namespace {

// Holds the three log messages and their three hints, one pair for each checked field: law number,
// law date and publication date.
struct ChecagemLei {
  const char* lei;
  const char* dataLei;
  const char* dataPublicacao;
  const char* dicaLei;
  const char* dicaDataLei;
  const char* dicaPublicacao;
};

}  // namespace

// LPP and LDO: one line per law of the module, the others read and passed over.
static void LeisDoCadastro(GeraTxt& g, const char* arquivo, const char* consulta, const char* modulo,
                           const ChecagemLei& c) {
  // Every log of these files points at the installation's record and name, not at the law row that
  // failed.
  const auto inst = LeInstalacao(g.DM);
  Dataset& ds = g.DM.cds_aux;
  CamposDe campo(ds);
  g.GeraRegistros(ds, consulta, [&] {
    // Rows of other modules are read but skipped. For LPP, the query takes every module except
    // LDO, so a row of any third module is passed over here.
    if (campo("MODULO").AsString() != modulo) return;
    const std::string lei = Somente_Numeros(campo("LEI").AsString());
    const std::string dataLei = GeraTxt::Data8(campo("dtlei"));
    const std::string publicacao = GeraTxt::Data8(campo("DTPUBL"));
    // A missing field is logged, but the line is still written with that field empty.
    if (lei.empty()) g.Log(arquivo, c.lei, inst.registro, g.Dica(c.dicaLei, inst.nome));
    if (dataLei.empty()) g.Log(arquivo, c.dataLei, inst.registro, g.Dica(c.dicaDataLei, inst.nome));
    if (publicacao.empty()) g.Log(arquivo, c.dataPublicacao, inst.registro, g.Dica(c.dicaPublicacao, inst.nome));
    // PPA lines end with one space and two eight-space fields. LDO lines end with three single
    // spaces.
    if (std::string(modulo) == "PPA")
      g.EscreveLinha({lei, dataLei, publicacao, " ", "        ", "        "});
    else
      g.EscreveLinha({lei, dataLei, publicacao, " ", " ", " "});
  });
}

void GeraTxt::IPLPP() {
  Cria_Arquivo("LPP", "LEIS DO PPA");
  // The rows come ordered by result columns 1 and 3.
  LeisDoCadastro(*this, "LPP", "SELECT * FROM PPA_CADASTRO WHERE MODULO <>'LDO' order by 1,3 ", "PPA",
                 {"LEI DO PPA NÃO INFORMADO. ", "DATA DA LEI DO PPA NÃO INFORMADO. ",
                  "DATA DA LEI DA PUBLICAÇÃO DO PPA NÃO INFORMADO. ",
                  "INFORMAR EM: MÓDULO PPA - PPA - LEI DO PPA. \rENTIDADE:  ",
                  "INFORMAR EM: MÓDULO PPA - PPA - LEI DO PPA.\rENTIDADE:  ",
                  "VERIFICAR NA TELA DE GEREÇÃO DOS ARQUIVOS. \rENTIDADE:  "});
}

void GeraTxt::IPLDO() {
  Cria_Arquivo("LDO", "LEI DE DIRETRIZES ORÇAMENTÁRIAS");
  const char* dica = "INFORMAR EM: MÓDULO PPA - LDO - LEI DA LDO. \rENTIDADE:  ";
  // The query also returns 'ALT' rows. Because only module "LDO" passes the filter, those rows are
  // never written. The rows are ordered by result column 13, descending.
  LeisDoCadastro(*this, "LDO", "SELECT * FROM PPA_CADASTRO WHERE MODULO in('LDO','ALT') ORDER BY 13 DESC ", "LDO",
                 {"LEI DA LDO NÃO INFORMADO. ", "DATA DA LEI DA LDO NÃO INFORMADO. ",
                  "DATA DA LEI DE PUBLICAÇÃO DA LDO NÃO INFORMADO. ", dica, dica, dica});
}

void GeraTxt::IPLOA() {
  Cria_Arquivo("LOA", "LEI ORÇAMENTÁRIA");
  const auto inst = LeInstalacao(DM);
  Dataset& ds = DM.cds_aux;
  ds.SetCommandText("SELECT * FROM PARAMORC ");
  const bool temRegistros = AbreComProgresso(ds);
  // A cancel while opening leaves without writing the line or calling Conclui.
  if (Cancelado()) return;

  // The first row only; an empty table still gives its one line.
  const std::string lei = ds.FieldByName("LEI").AsString();
  const std::string dataLei = Data8(ds.FieldByName("dtlei"));
  const std::string publicacao = Data8(ds.FieldByName("DTPUBLICACAO"));
  // The percentage goes through RealOuZero, so a null PERCE is written as zero.
  const std::string percentual = Valor2(RealOuZero(*this, ds.FieldByName("PERCE")));
  const std::string dica = Dica("INFORMAR EM: MÓDULO ORÇAMENTO - PARAMETROS - ORÇAMENTÁRIO. \rENTIDADE:  ", inst.nome);
  if (lei.empty()) Log("LOA", "LEI DA LOA NÃO INFORMADO. ", inst.registro, dica);
  if (dataLei.empty()) Log("LOA", "DATA DA LOA NÃO INFORMADO. ", inst.registro, dica);
  if (publicacao.empty()) Log("LOA", "DATA DA LEI DE PUBLICAÇÃO DA LOA NÃO INFORMADO. ", inst.registro, dica);
  // The line is written even when any of the three checks above logged a missing field. The two
  // trailing fields are always "000".
  EscreveLinha({lei, dataLei, publicacao, percentual, "000", "000"});

  AvancaProgresso();
  ProcessaEventos();
  Conclui(false, temRegistros);
}

}  // namespace gerador
