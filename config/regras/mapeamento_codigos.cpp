/*
 * Backs the windows that map the suite's revenue and expense codes to the court's code tables, and
 * the import of the court's expense classification. PesquisaTce loads a court table file into a
 * local dataset and filters it by code or by description. RegrasConfigRec and RegrasCatec write
 * the chosen code, without dots, into COD_TCE of their current row, which is saved only through
 * GravaAlteracoes. RegrasCatecImporta reads five court files, adds the categories, groups,
 * elements, modalities and classifications the suite lacks, and saves all five tables in one
 * transaction.
 */
#include "config/regras/mapeamento_codigos.h"

#include <filesystem>

#include "data/configuracao.h"
#include "data/conexao.h"
#include "data/texto.h"

namespace gerador {

namespace {

std::string SemPontos(const std::string& s) {
  std::string r;
  for (char c : s)
    if (c != '.') r.push_back(c);
  return r;
}

// Characters `inicio` (1-based) to `inicio + n - 1` of a code, as far as it reaches.
std::string Parte(const std::string& codigo, size_t inicio, size_t n) {
  // A start beyond the end gives "" instead of letting substr throw; a short tail is cut off, so
  // Parte("3.3", 3, 2) is "3".
  if (codigo.size() < inicio) return "";
  return codigo.substr(inicio - 1, n);
}

void Reabre(Dataset& ds) {
  ds.Close();
  ds.Open();
}

}  // namespace

std::string ArquivoTabelaTce(const std::string& nome) {
  namespace fs = std::filesystem;
  const std::string pasta = Diretorio("TD");
  std::error_code ec;
  // Filenames are compared without regard to case, and a directory error simply ends the scan;
  // when nothing matches, the name is joined to the folder as given.
  for (fs::directory_iterator it(pasta, ec), fim; !ec && it != fim; it.increment(ec)) {
    const std::string n = it->path().filename().string();
    if (IguaisSemCaixa(n, nome)) return pasta + n;
  }
  return pasta + nome;
}

// ------------------------------------------------------------------ search

PesquisaTce::PesquisaTce() : Cds("CdsPesquisa") { Cds.SetOnFilterRecord(Filtro()); }

std::string FormaDeBusca(std::string_view utf8) {
  // Through Windows-1252, one byte a letter: accents off, then upper case.
  std::string t = Utf8ParaCp1252(utf8);
  for (char& ch : t) {
    const auto c = static_cast<unsigned char>(ch);
    // Bytes below 0xC0 are left alone; masking with 0xDF clears the Latin-1 case bit, so a
    // lower-case accented letter falls into the same ranges as its upper-case form.
    if (c < 0xC0) continue;
    const unsigned char base = c & 0xDF;   // the upper-case row of the Latin-1 letters
    char b = 0;
    if (base <= 0xC5) b = 'A';
    else if (base == 0xC7) b = 'C';
    else if (base >= 0xC8 && base <= 0xCB) b = 'E';
    else if (base >= 0xCC && base <= 0xCF) b = 'I';
    else if (base == 0xD1) b = 'N';
    else if ((base >= 0xD2 && base <= 0xD6) || base == 0xD8) b = 'O';
    else if (base >= 0xD9 && base <= 0xDC) b = 'U';
    else if (base == 0xDD) b = 'Y';
    if (b) ch = b;
  }
  return MaiusculasAscii(t);
}

std::function<bool(const Linha&)> PesquisaTce::Filtro() {
  return [this](const Linha& l) {
    // A column index that is unset or out of range lets every row through; a cell without text is
    // dropped.
    if (campoFiltro_ < 0 || campoFiltro_ >= static_cast<int>(l.size())) return true;
    const std::string* t = l[campoFiltro_].Texto();
    if (!t) return false;
    // A description matches anywhere in its text, while a code must start with the prefix.
    if (porDescricao_) return FormaDeBusca(*t).find(prefixo_) != std::string::npos;
    if (porDigitos_) return Somente_Numeros(*t).compare(0, prefixo_.size(), prefixo_) == 0;
    return t->compare(0, prefixo_.size(), prefixo_) == 0;
  };
}

void PesquisaTce::Carrega(const std::string& nomeArquivo) {
  // The filter and the index are cleared before loading, so they are never applied to fields of a
  // different file.
  Cds.SetFiltered(false);
  campoFiltro_ = -1;
  Cds.SetIndexFieldNames("");
  Cds.LoadFromFile(ArquivoTabelaTce(nomeArquivo), Procedencia::Externa);
  // Rows are ordered by CODIGO once the new data is in.
  Cds.SetIndexFieldNames("CODIGO");
  Cds.First();
}

void PesquisaTce::Filtra(const std::string& coluna, const std::string& texto) {
  // Blank search text turns filtering off and shows every row again.
  if (Trim(texto).empty()) {
    campoFiltro_ = -1;
    Cds.SetFiltered(false);
    Cds.First();
    return;
  }
  porDescricao_ = IguaisSemCaixa(coluna, "ESPECIFICACAO");
  // Searching by ESPECIFICACAO filters the DESCRICAO field; any other column choice filters
  // CODIGO.
  campoFiltro_ = IndiceCampo(Cds.FieldDefs(), porDescricao_ ? "DESCRICAO" : "CODIGO");
  // A code is compared digit by digit: "339039" finds "3.3.90.39", as "3.3.90.39" does.
  porDigitos_ = !porDescricao_ && !Somente_Numeros(texto).empty() &&
                texto.find_first_not_of("0123456789. ") == std::string::npos;
  // For example, "3.3.90" in code mode becomes the prefix "3390", which is compared with the
  // digits of each code.
  prefixo_ = porDescricao_ ? FormaDeBusca(texto) : porDigitos_ ? Somente_Numeros(texto) : texto;
  // Setting the handler again makes an active filter sift the rows once more; otherwise, turning
  // the filter on applies it for the first time.
  if (Cds.Filtered())
    Cds.SetOnFilterRecord(Filtro());   // the rows are sifted again
  else
    Cds.SetFiltered(true);
  Cds.First();
}

std::string PesquisaTce::CodigoSemPontos() {
  if (!Cds.Active() || Cds.IsEmpty()) return "";
  return SemPontos(Cds.FieldByName("CODIGO").AsString());
}

bool PesquisaTce::Sintetica() {
  if (!Cds.Active() || Cds.IsEmpty()) return false;
  auto f = Cds.FindField("TIPO");
  // Trailing blanks are trimmed before comparing; a file without a TIPO column has no synthetic
  // rows.
  return f && TrimRight(f->AsString()) == "Sintética";
}

// ------------------------------------------------------------------ revenue codes

RegrasConfigRec::RegrasConfigRec(Conexao& conexao)
    : CdsConfigRec("CdsConfigRec", &conexao),
      CdsNomes("CdsNomes", &conexao),
      DspConfigRec{"RECDIS", {}, {}},
      conexao_(conexao) {
  CdsConfigRec.SetCommandText(
      "SELECT A.ficha, A.codre, a.cod_tce\n"
      "FROM RECDIS A\n"
      "WHERE\n"
      "A.extra = 'N'\n"
      "order by 2");
  CdsNomes.SetCommandText("select nomre, codre from rectab");
}

void RegrasConfigRec::FormShow() {
  // The names are loaded into the map before the mapping rows reopen, so nomre can look them up as
  // soon as rows are shown.
  Reabre(CdsNomes);
  nomes_.clear();
  for (CdsNomes.First(); !CdsNomes.Eof(); CdsNomes.Next())
    nomes_.emplace(CdsNomes.FieldByName("CODRE").AsString(), CdsNomes.FieldByName("NOMRE").AsString());
  Reabre(CdsConfigRec);
}

std::string RegrasConfigRec::nomre() {
  if (!CdsConfigRec.Active() || CdsConfigRec.IsEmpty()) return "";
  auto it = nomes_.find(CdsConfigRec.FieldByName("CODRE").AsString());
  // A CODRE with no row in rectab shows an empty name.
  return it == nomes_.end() ? "" : it->second;
}

void RegrasConfigRec::DbgFichasTitleClick(const std::string& campo) {
  // Clicking a title that is not a field of the dataset leaves the order as it is.
  if (!CdsConfigRec.Active() || !CdsConfigRec.FindField(campo)) return;
  CdsConfigRec.SetIndexFieldNames(campo);
  CdsConfigRec.First();
}

namespace {

bool ApagaCodigoTce(Dataset& ds) {
  // Returns false when there is no row or the code is already blank; otherwise the cleared value
  // waits in the change log until confirmation.
  if (!ds.Active() || ds.IsEmpty()) return false;
  if (Trim(ds.FieldByName("COD_TCE").AsString()).empty()) return false;
  ds.Edit();
  ds.FieldByName("COD_TCE").Clear();
  ds.Post();
  return true;
}

void GravaCodigoTce(Dataset& ds, const std::string& codigo) {
  ds.Edit();
  ds.FieldByName("COD_TCE").SetAsString(codigo);
  ds.Post();
}

}  // namespace

bool RegrasConfigRec::ApagaCodigo() { return ApagaCodigoTce(CdsConfigRec); }

std::optional<AvisoTransferencia> RegrasConfigRec::Transfere(PesquisaTce& pesquisa) {
  if (!pesquisa.Cds.Active() || pesquisa.Cds.IsEmpty()) return std::nullopt;
  // A synthetic row is refused with a warning, and nothing is written.
  if (pesquisa.Sintetica())
    return AvisoTransferencia{"A Conta de Receita " + pesquisa.Cds.FieldByName("TIPO").AsString() +
                                  " é uma conta sintética e não pode ser utilizada.",
                              "ATENÇÃO"};
  if (!CdsConfigRec.Active() || CdsConfigRec.IsEmpty()) return std::nullopt;
  GravaCodigoTce(CdsConfigRec, pesquisa.CodigoSemPontos());
  return std::nullopt;
}

ResultadoGravacao RegrasConfigRec::BtnConfirmaClick() {
  // Every refused row is applied and reported (-1), each named "Ficha" followed by its FICHA
  // value.
  return GravaAlteracoes(conexao_, {{&CdsConfigRec, DspConfigRec, -1, "Ficha", "FICHA"}});
}

// ------------------------------------------------------------------ expense elements

RegrasCatec::RegrasCatec(Conexao& conexao)
    : CdsConfigCatec("CdsConfigCatec", &conexao), DspConfigCatec{"TABCATEC", {}, {"NOME"}}, conexao_(conexao) {
  CdsConfigCatec.SetCommandText(
      "select distinct tc.* from  tabcatec tc\n"
      "inner join desdis dd on (tc.categoria=dd.categoria and tc.grupo=dd.GRUPO and tc.MODALIDADE=dd.MODALIDADE and "
      "tc.ELEMENTO=dd.ELEMENTO)");
}

void RegrasCatec::FormShow() {
  // An open dataset is not reopened, so unsaved mappings survive hiding and showing the window
  // again.
  if (!CdsConfigCatec.Active()) CdsConfigCatec.Open();
}

bool RegrasCatec::ApagaCodigo() { return ApagaCodigoTce(CdsConfigCatec); }

void RegrasCatec::Transfere(PesquisaTce& pesquisa) {
  if (!pesquisa.Cds.Active() || pesquisa.Cds.IsEmpty()) return;
  if (!CdsConfigCatec.Active() || CdsConfigCatec.IsEmpty()) return;
  GravaCodigoTce(CdsConfigCatec, pesquisa.CodigoSemPontos());
}

ResultadoGravacao RegrasCatec::BtnConfirmaClick() {
  return GravaAlteracoes(conexao_, {{&CdsConfigCatec, DspConfigCatec, -1, "Elemento", "CATEC"}});
}

// ------------------------------------------------------------------ import

RegrasCatecImporta::RegrasCatecImporta(Conexao& conexao)
    : CdsXml("CdsXml"),
      CdsXmlCategoria("CdsXmlCategoria"),
      CdsXmlGrupo("CdsXmlGrupo"),
      CdsXmlElemento("CdsXmlElemento"),
      CdsXmlModalidade("CdsXmlModalidade"),
      CdsTabCategoria("CdsTabCategoria", &conexao),
      CdsTabGrupo("CdsTabGrupo", &conexao),
      CdsTabElemento("CdsTabElemento", &conexao),
      CdsTabModalidade("CdsTabModalidade", &conexao),
      CdsCat("CdsCat", &conexao),
      conexao_(conexao) {
  CdsTabCategoria.SetCommandText("select * from TabCategoria");
  CdsTabGrupo.SetCommandText("select * from TabGrupo");
  CdsTabElemento.SetCommandText("select * from TabElemento");
  CdsTabModalidade.SetCommandText("select * from TabModalidade");
  CdsCat.SetCommandText("select * from TabCatec");
}

void RegrasCatecImporta::ABRIR_XML() {
  struct {
    Dataset* ds;
    const char* arquivo;
    const char* indice;
  } arquivos[] = {{&CdsXml, "MG_Catec.xml", "CODIGO"},
                  {&CdsXmlCategoria, "MG_TabCategoria.xml", "CATEGORIA"},
                  {&CdsXmlGrupo, "MG_TabGrupo.xml", "GRUPO"},
                  {&CdsXmlElemento, "MG_TabElemento.xml", "ELEMENTO"},
                  {&CdsXmlModalidade, "MG_TabModalidade.xml", "MODALIDADE"}};
  for (const auto& a : arquivos) {
    a.ds->Close();
    a.ds->SetIndexFieldNames("");
    a.ds->LoadFromFile(ArquivoTabelaTce(a.arquivo), Procedencia::Externa);
    a.ds->SetIndexFieldNames(a.indice);
    a.ds->First();
  }
  CdsCat.Close();
  // The five-part index is set before opening, so FindKey can find a classification by its parts.
  CdsCat.SetIndexFieldNames("CATEGORIA;GRUPO;MODALIDADE;ELEMENTO;DESDOBRO");
  CdsCat.Open();
  existentes_.clear();
  // The CATEC codes already in the suite are gathered, skipping null values.
  for (CdsCat.First(); !CdsCat.Eof(); CdsCat.Next()) {
    auto c = CdsCat.FieldByName("CATEC");
    if (!c.IsNull()) existentes_.insert(c.AsString());
  }
  CdsCat.First();
}

void RegrasCatecImporta::DbxmlTitleClick(const std::string& campo) {
  if (!CdsXml.Active() || !CdsXml.FindField(campo)) return;
  CdsXml.SetIndexFieldNames(campo);
  CdsXml.First();
}

void RegrasCatecImporta::ReabreTabelas() {
  const std::pair<Dataset*, const char*> tabelas[] = {{&CdsTabCategoria, "CATEGORIA"},
                                                      {&CdsTabGrupo, "GRUPO"},
                                                      {&CdsTabElemento, "ELEMENTO"},
                                                      {&CdsTabModalidade, "MODALIDADE"},
                                                      {&CdsCat, "CATEGORIA;GRUPO;MODALIDADE;ELEMENTO;DESDOBRO"}};
  for (const auto& [ds, indice] : tabelas) {
    // Pending changes are dropped before reopening, so each import starts from the stored tables
    // with their key indexes.
    ds->CancelUpdates();
    ds->Close();
    ds->SetIndexFieldNames(indice);
    ds->Open();
  }
}

namespace {

// Adds the part `valor` to the suite's table when it lacks it and the court's file has it.
void AcrescentaParte(Dataset& suite, Dataset& arquivo, const char* campo, const std::string& valor) {
  // Nothing is added when the suite already has the value or the court's file lacks it; the name
  // is copied from the file.
  if (suite.FindKey({Valor(valor)})) return;
  if (!arquivo.FindKey({Valor(valor)})) return;
  suite.Append();
  suite.FieldByName(campo).SetAsString(arquivo.FieldByName(campo).AsString());
  suite.FieldByName("NOME").SetValue(arquivo.FieldByName("NOME").Value());
  suite.Post();
}

void Exige(Dataset& ds, const char* campo) {
  // Blank values count as missing; the ErroDataset carries the field's name.
  if (Trim(ds.FieldByName(campo).AsString()).empty())
    throw ErroDataset(std::string("Campo '") + campo + "' deve ter um valor");
}

}  // namespace

ResultadoGravacao RegrasCatecImporta::Importa(const std::function<void(int, int)>& progresso,
                                              const std::function<bool(const ContagemImportacao&)>& confirma) {
  // The order matters: court files first, then the suite's tables reopened clean, then one pass
  // over the classifications.
  contagem = {};
  ABRIR_XML();
  ReabreTabelas();
  const int total = CdsXml.RecordCount();
  if (progresso) progresso(0, total);
  int feito = 0;
  for (CdsXml.First(); !CdsXml.Eof(); CdsXml.Next()) {
    const std::string codigo = CdsXml.FieldByName("CODIGO").AsString();
    // For example, with the code "3.3.90.39.01", the category is "3", the group "3", the modality
    // "90", the element "39" and the unfolding "01".
    AcrescentaParte(CdsTabCategoria, CdsXmlCategoria, "CATEGORIA", Parte(codigo, 1, 1));
    AcrescentaParte(CdsTabGrupo, CdsXmlGrupo, "GRUPO", Parte(codigo, 3, 1));
    AcrescentaParte(CdsTabElemento, CdsXmlElemento, "ELEMENTO", Parte(codigo, 8, 2));
    AcrescentaParte(CdsTabModalidade, CdsXmlModalidade, "MODALIDADE", Parte(codigo, 5, 2));

    // A classification is found by its dotted code; one the suite holds without that code
    // (CATEC empty) is found by its parts, so that it is completed rather than added twice.
    const std::string partes[] = {Parte(codigo, 1, 1), Parte(codigo, 3, 1), Parte(codigo, 5, 2), Parte(codigo, 8, 2),
                                  Parte(codigo, 11, 2)};
    // An empty code is never matched, so it is always appended.
    const bool existe =
        !codigo.empty() &&
        (CdsCat.Locate("CATEC", {Valor(codigo)}) ||
         (CdsCat.FindKey({Valor(partes[0]), Valor(partes[1]), Valor(partes[2]), Valor(partes[3]), Valor(partes[4])}) &&
          Trim(CdsCat.FieldByName("CATEC").AsString()).empty()));
    // The row as read is kept so that a classification is counted as changed only when its values
    // actually differ after the assignments below.
    const Linha antes = existe ? CdsCat.CurrentRow() : Linha();
    if (existe) {
      CdsCat.Edit();
      if (Trim(CdsCat.FieldByName("CATEC").AsString()).empty()) CdsCat.FieldByName("CATEC").SetAsString(codigo);
    } else {
      CdsCat.Append();
      CdsCat.FieldByName("CATEGORIA").SetAsString(Parte(codigo, 1, 1));
      CdsCat.FieldByName("GRUPO").SetAsString(Parte(codigo, 3, 1));
      CdsCat.FieldByName("MODALIDADE").SetAsString(Parte(codigo, 5, 2));
      CdsCat.FieldByName("ELEMENTO").SetAsString(Parte(codigo, 8, 2));
      // The dotted code is what later imports find the classification by.
      CdsCat.FieldByName("CATEC").SetAsString(codigo);
    }
    CdsCat.FieldByName("DESDOBRO").SetAsString(Parte(codigo, 11, 2));
    CdsCat.FieldByName("NOME").SetValue(CdsXml.FieldByName("DESCRICAO").Value());
    CdsCat.FieldByName("COD_TCE").SetAsString(Somente_Numeros(codigo));
    for (const char* c : {"CATEGORIA", "GRUPO", "MODALIDADE", "ELEMENTO", "DESDOBRO", "NOME"}) {
      try {
        Exige(CdsCat, c);
      } catch (...) {
        // The half-filled row is cancelled before the error leaves Importa; rows appended earlier
        // stay pending until ReabreTabelas runs again.
        CdsCat.Cancel();
        throw;
      }
    }
    if (!existe)
      ++contagem.incluidas;
    else if (CdsCat.CurrentRow() != antes)
      ++contagem.alteradas;
    CdsCat.Post();
    if (progresso) progresso(++feito, total);
  }
  // Confirmation is asked only when existing classifications would change; declining drops every
  // pending change and returns a result that is neither committed nor refused.
  if (contagem.alteradas > 0 && confirma && !confirma(contagem)) {
    for (Dataset* ds : {&CdsTabCategoria, &CdsTabGrupo, &CdsTabElemento, &CdsTabModalidade, &CdsCat}) ds->CancelUpdates();
    if (progresso) progresso(0, total);
    return {};
  }
  // A maxErros of 0 means no refusal is tolerated in any of the five tables.
  auto alvo = [&](Dataset& ds, const char* tabela) { return AlvoGravacao{&ds, Provedor{tabela, {}, {}}, 0}; };
  ResultadoGravacao r = GravaAlteracoes(conexao_, {alvo(CdsTabCategoria, "TABCATEGORIA"), alvo(CdsTabGrupo, "TABGRUPO"),
                                                   alvo(CdsTabElemento, "TABELEMENTO"),
                                                   alvo(CdsTabModalidade, "TABMODALIDADE"), alvo(CdsCat, "TABCATEC")});
  if (r.confirmada) {
    // After the commit the court files and the suite's codes are read again, and the progress
    // display is reset.
    ABRIR_XML();
    if (progresso) progresso(0, total);
  }
  return r;
}

}  // namespace gerador
