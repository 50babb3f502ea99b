/*
 * Checks, writes and saves the edits of three mapping lists: budget units, sources of funds and
 * extra-budgetary allocations. For units and sources a window asks Confere… whether a typed value
 * passes, Define… writes it into the current row and posts it, and btnOKClick hands the dataset to
 * GravaAlteracoes. The extras list is a union query over both allocation tables. Its save copies
 * each row's seven columns into freshly read desdis and recdis, and saves those two tables.
 */
#include "config/regras/unidades_fontes_extras.h"

#include <charconv>
#include <exception>

#include "data/conexao.h"
#include "data/texto.h"

namespace gerador {

// ------------------------------------------------------------------ budget units

RegrasUnidadeOrcamentaria::RegrasUnidadeOrcamentaria(Conexao& conexao)
    : cdsUnidade("cdsUnidade", &conexao),
      // The unit found by its key and the identifier the window read: a colleague's committed
      // change is refused, never overwritten.
      dspUnidade{"TABUNIDADE", {"PODER", "ORGAO", "UNIDADE", "CODAUDESP"}, {}},
      conexao_(conexao) {
  // A unit whose PODER holds a 9 anywhere is left out, and so is one whose PODER is NULL, since
  // the test is then unknown.
  cdsUnidade.SetCommandText(
      "SELECT * FROM TABUNIDADE\n"
      "WHERE\n"
      "TABUNIDADE.poder not like '%9%'");
}

// Close before Open, so each showing reads the units afresh instead of keeping an open reading.
void RegrasUnidadeOrcamentaria::FormShow() {
  cdsUnidade.Close();
  cdsUnidade.Open();
}

bool RegrasUnidadeOrcamentaria::TeclaAceita(char tecla) {
  switch (tecla) {
    case '0': case '1': case '2': case '3': case '4': case '9': case '\b': case '\r':
      return true;
    default:
      return false;
  }
}

ValorConferido RegrasUnidadeOrcamentaria::ConfereCODAUDESP(const std::string& texto) {
  ValorConferido r{Trim(texto), {}};
  long long n = 0;
  if (!r.valor.empty()) {
    auto [p, ec] = std::from_chars(r.valor.data(), r.valor.data() + r.valor.size(), n);
    // The whole trimmed text must parse: "3a", "1.0", "+3" or a number too big to fit become -1
    // and are refused.
    if (ec != std::errc() || p != r.valor.data() + r.valor.size()) n = -1;
  }
  // Traced: "" stays 0 and passes, and "4" passes; "7" (in 5..8) and "12" (over 9) are refused.
  // The trimmed text is what passes, so "09" is accepted and stored as typed.
  if (n < 0 || n > 9 || (n >= 5 && n <= 8)) {
    r.mensagem = "Selecione o nº correspondente da lista acima.";
    r.recusado = true;
  }
  return r;
}

void RegrasUnidadeOrcamentaria::DefineCODAUDESP(const std::string& texto) {
  const std::string t = Trim(texto);
  cdsUnidade.Edit();
  if (t.empty())
    cdsUnidade.FieldByName("CODAUDESP").Clear();
  else
    cdsUnidade.FieldByName("CODAUDESP").SetAsString(t);
  // The posted row is one of the changes btnOKClick later hands to GravaAlteracoes.
  cdsUnidade.Post();
}

ResultadoGravacao RegrasUnidadeOrcamentaria::btnOKClick() {
  return GravaAlteracoes(conexao_, {{&cdsUnidade, dspUnidade, -1, "Unidade", "CODLO"}});
}

// ------------------------------------------------------------------ sources of funds

RegrasFonteRecursos::RegrasFonteRecursos(Conexao& conexao)
    : cdsfoncodigo("cdsfoncodigo", &conexao),
      // Found by its code and the court's code the window read, as the units are.
      dspFoncodigo{"FONCODIGO", {"FONCODIGO", "FONCODIGOTCE"}, {}},
      conexao_(conexao) {
  cdsfoncodigo.SetCommandText("select * from foncodigo");
}

void RegrasFonteRecursos::FormShow() {
  // Opened only when closed: unlike the units, a second showing keeps the rows already read.
  if (!cdsfoncodigo.Active()) cdsfoncodigo.Open();
}

bool RegrasFonteRecursos::TeclaAceita(char tecla) {
  return (tecla >= '0' && tecla <= '9') || tecla == '\b' || tecla == '\r';
}

ValorConferido RegrasFonteRecursos::ConfereFONCODIGOTCE(const std::string& texto) {
  // Untrimmed: " 12" has three characters and passes as typed. "345" passes though it starts with
  // 3. "45" gets the first-digit message; "12" and "1234" get the three-digit one.
  if (ContaCaracteres(texto) == 3 || texto.empty()) return {texto, {}};
  if (texto[0] != '1' && texto[0] != '2') return {texto, "O primeiro número deve ser 1 ou 2", true};
  return {texto, "O código informado é invalido, deve ser de 3 números.", true};
}

void RegrasFonteRecursos::DefineFONCODIGOTCE(const std::string& texto) {
  cdsfoncodigo.Edit();
  if (texto.empty())
    cdsfoncodigo.FieldByName("FONCODIGOTCE").Clear();
  else
    cdsfoncodigo.FieldByName("FONCODIGOTCE").SetAsString(texto);
  cdsfoncodigo.Post();
}

ResultadoGravacao RegrasFonteRecursos::btnOKClick() {
  return GravaAlteracoes(conexao_, {{&cdsfoncodigo, dspFoncodigo, -1, "Fonte", "FONCODIGO"}});
}

// ------------------------------------------------------------------ extra-budgetary allocations

const char* const RegrasExtras::kColunas[7] = {"TIPO_TCE",          "SUBTIPO_TCE",  "SUBTIPO2_TCE",
                                               "DESC_SUBTIPO_TCE",  "DESC_SUBTIPO2_TCE",
                                               "SUBTIPO3_TCE",      "DESC_SUBTIPO3_TCE"};

RegrasExtras::RegrasExtras(Conexao& conexao)
    : cds_extras("cds_extras", &conexao),
      cds_desdis("cds_desdis", &conexao),
      cds_recdis("cds_recdis", &conexao),
      dsp_desdis{"DESDIS", {}, {}},
      dsp_recdis{"RECDIS", {}, {}},
      conexao_(conexao) {
  cds_extras.SetCommandText(
      "select 'RECEITA' AS TIPO, rd.empresa, RD.FICHA, e.DESCRICAO as descricao, RD.TIPO_TCE,  RD.SUBTIPO_TCE, "
      "RD.SUBTIPO2_TCE,\n"
      "rd.DESC_SUBTIPO_TCE, rd.DESC_SUBTIPO2_TCE, RD.SUBTIPO3_TCE, rd.DESC_SUBTIPO3_TCE\n"
      "from recdis RD\n"
      " left join extra e on (e.extra=rd.ficha) left join tabempresa te on (te.empresa=rd.EMPRESA)\n"
      " where RD.EXTRA = 'S'\n"
      " and rd.BALCO not LIKE '3237%' and rd.BALCO not like '3211%'\n"
      "union all\n"
      "select 'DESPESA' AS TIPO, dd.empresa, DD.FICHA,\n"
      "e.DESCRICAO as descricao, DD.TIPO_TCE, DD.SUBTIPO_TCE, DD.SUBTIPO2_TCE, dd.DESC_SUBTIPO_TCE, "
      "dd.DESC_SUBTIPO2_TCE,DD.SUBTIPO3_TCE, dd.DESC_SUBTIPO3_TCE\n"
      "from desdis dd  left join extra e on (e.extra=dd.ficha)\n"
      " left join tabempresa te on (te.empresa=dd.empresa) where dd.EXTRA = 'S'\n"
      "and dd.BALCO not LIKE '3237%' and dd.BALCO not like '3211%' ORDER BY 2,3");
  // The list is browsed by FICHA, then TIPO, so a revenue and an expense allocation with the same
  // number sit together.
  cds_extras.SetIndexFieldNames("FICHA;TIPO");
  cds_desdis.SetCommandText("select * from desdis");
  cds_recdis.SetCommandText("select * from recdis");
}

void RegrasExtras::FormShow() {
  if (!cds_extras.Active()) cds_extras.Open();
}

ResultadoGravacao RegrasExtras::btnOKClick() {
  ResultadoGravacao falha;
  try {
    // Both tables are read whole at each save and indexed by FICHA, the key FindKey below
    // searches.
    cds_desdis.Close();
    cds_desdis.Open();
    cds_desdis.SetIndexFieldNames("FICHA");
    cds_recdis.Close();
    cds_recdis.Open();
    cds_recdis.SetIndexFieldNames("FICHA");
    // An edit still open in the grid is posted first, so the walk copies it as well.
    if (cds_extras.State() != EstadoDataset::Browse) cds_extras.Post();
    // Kept to restore the position after the walk; with no valid row (0 or less) the list stays
    // where the loop ended.
    const int atual = cds_extras.RecNo();
    for (cds_extras.First(); !cds_extras.Eof(); cds_extras.Next()) {
      const std::string tipo = TrimRight(cds_extras.FieldByName("TIPO").AsString());
      Dataset* destino = tipo == "DESPESA" ? &cds_desdis : tipo == "RECEITA" ? &cds_recdis : nullptr;
      // A row of another kind, or whose FICHA its table lacks, is skipped silently.
      if (!destino || !destino->FindKey({cds_extras.FieldByName("FICHA").Value()})) continue;
      destino->Edit();
      for (const char* c : kColunas) destino->FieldByName(c).SetValue(cds_extras.FieldByName(c).Value());
      destino->Post();
    }
    if (atual > 0) cds_extras.SetRecNo(atual);
  } catch (const std::exception& e) {
    falha.erro = e.what();
    return falha;
  }
  ResultadoGravacao r = GravaAlteracoes(conexao_, {{&cds_desdis, dsp_desdis, -1, "Ficha de despesa", "FICHA"},
                                                    {&cds_recdis, dsp_recdis, -1, "Ficha de receita", "FICHA"}});
  // The list itself is never saved; once its values are in the allocations it has nothing pending.
  if (r.confirmada) cds_extras.MergeChangeLog();
  return r;
}

}  // namespace gerador
