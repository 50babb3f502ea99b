// The comparison of two archives: records added, removed, changed and moved, matched by their
// keys (also a child under its parent and keys that repeat), files added and gone, the amount
// totals, and the command `--comparar` with its exit statuses and summary.
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "generation/comparacao.h"
#include "generation/zipar.h"
#include "tests/fixture.h"
#include "tests/programa.h"

namespace gerador::teste {
namespace {

namespace fs = std::filesystem;

using Entradas = std::map<std::string, std::string>;

// Writes each entry as a file in a fresh temporary folder, zips that folder, then moves the
// archive that Zipar reports to destino, creating its parent folder first. The source folder is
// removed afterwards, so repeated calls never mix entries.
void GravaZip(const std::string& destino, const Entradas& entradas) {
  const std::string fontes = PastaTemporaria("gerador-comp-fontes");
  for (const auto& [nome, bytes] : entradas) GravaArquivo(fontes + nome, bytes);
  const auto r = Zipar(fontes, "PACOTE.ZIP");
  fs::create_directories(fs::path(destino).parent_path());
  fs::rename(r.arquivo, destino);
  fs::remove_all(fontes);
}

// Every line, the last included, ends in CRLF, so an empty list gives an empty entry.
std::string Linhas(std::initializer_list<std::string> linhas) {
  std::string s;
  for (const auto& l : linhas) s += l + "\r\n";
  return s;
}

// A commitment record (type 10). Field 10 "301" and field 11 "02032012" form its key ("10:
// 301;02032012"), field 14 is its amount and field 15 is the creditor's name.
const std::string kEmp301 =
    "10;02;02001;04;122;0002;2001;339030;00;301;02032012;1;01;235075;PAPELARIA CENTRAL;2;21345678000101;"
    "MATERIAL DE EXPEDIENTE;2; ; ; ;2;000412;2012;ANTONIO MENDES;33344455566";
// The commitment's source of funds (type 11), written right after it. Field 4 "100" identifies it
// under its parent, and field 5 repeats the commitment's amount.
const std::string kFonte301 = "11;02001;301;100;235075";
// The name holds Windows-1252 bytes above 0x7F. The literal is split after each "\xC1" so that the
// hex escape does not swallow the following "F", which is also a hex digit.
const std::string kEmp302 =
    "10;02;02001;04;122;0002;2001;339039;00;302;05032012;1;01;100000;GR\xC1" "FICA S\xC3O JO\xC3O;2;21345678000102;"
    "SERVI\xC7OS GR\xC1" "FICOS;2; ; ; ;2;000413;2012;ANTONIO MENDES;33344455566";
const std::string kFonte302 = "11;02001;302;100;100000";
// A liquidation of commitment 301. Fields 6 to 9 form its key ("301;02032012;10032012;1") and
// field 10 is the amount, 200000.
const std::string kLqd = "10;90001;02;02001;1;301;02032012;10032012;1;200000;ANTONIO MENDES;33344455566";
const std::string kLqdFonte = "11;90001;100;200000";

// The baseline March archive, built fresh on each call so a case can change its copy freely.
// CAIXA.CSV holds two identical type 11 lines to exercise repeated keys, and ANL.CSV is an empty
// entry.
Entradas Marco() {
  Entradas e;
  e["IDE.CSV"] = Linhas({"01338;12345678000190;02;02;2012;03;13032012"});
  e["EMP.CSV"] = Linhas({kEmp301, kFonte301, kEmp302, kFonte302});
  e["LQD.CSV"] = Linhas({kLqd, kLqdFonte});
  e["CAIXA.CSV"] = Linhas({"10;02;-102960;127960", "11;7;1;01; ;795000;  ;  ", "11;7;1;01; ;795000;  ;  "});
  e["ANL.CSV"] = "";
  return e;
}

// Replaces only the first occurrence and returns the text unchanged when there is no match.
// Changing two occurrences therefore takes two calls.
std::string Troca(std::string s, const std::string& de, const std::string& para) {
  const size_t i = s.find(de);
  if (i != std::string::npos) s.replace(i, de.size(), para);
  return s;
}

class ComparacaoTest : public ::testing::Test {
 protected:
  void SetUp() override { pasta_ = PastaTemporaria("gerador-comparacao"); }
  void TearDown() override { fs::remove_all(pasta_); }

  // Both archives get the same AM_ name in different folders, so the names agree on the document
  // type.
  ResultadoComparacao Compara(const Entradas& antes, const Entradas& depois) {
    GravaZip(pasta_ + "AM_01338_02_03_2012.ZIP", antes);
    GravaZip(pasta_ + "novo/AM_01338_02_03_2012.ZIP", depois);
    return ComparaArquivos(pasta_ + "AM_01338_02_03_2012.ZIP", pasta_ + "novo/AM_01338_02_03_2012.ZIP");
  }

  std::string pasta_;
};

// Returns nullptr when the comparison lists no file by that name. Callers assert before
// dereferencing where absence is possible.
const ArquivoComparado* Arquivo(const ResultadoComparacao& r, const std::string& nome) {
  for (const auto& a : r.arquivos)
    if (a.nome == nome) return &a;
  return nullptr;
}

// Finds the first total for a record type and field number, or nullptr when neither side had such
// records.
const TotalValor* Total(const ArquivoComparado& a, const std::string& tipo, int campo) {
  for (const auto& t : a.totais)
    if (t.tipo == tipo && t.campo == campo) return &t;
  return nullptr;
}

TEST_F(ComparacaoTest, CasosDeUmArquivo) {
  struct Caso {
    const char* nome;
    std::function<void(Entradas&)> muda;
    bool mesmo;
    long long incluidos, removidos, alterados, foraDeOrdem;  // of EMP.CSV
  };
  // The counts refer to EMP.CSV only; every other file must come out Igual.
  const std::vector<Caso> casos = {
      {"igual", [](Entradas&) {}, true, 0, 0, 0, 0},
      // The second commitment, with its source, written before the first: the same content.
      {"em outra ordem", [](Entradas& e) { e["EMP.CSV"] = Linhas({kEmp302, kFonte302, kEmp301, kFonte301}); }, true, 0, 0, 0, 2},
      {"empenho incluído",
       [](Entradas& e) {
         // A third commitment, 303 of 06032012 for 050000, plus its own source: two records added.
         e["EMP.CSV"] += Linhas({Troca(Troca(kEmp302, ";302;05032012;", ";303;06032012;"), ";100000;", ";050000;"),
                                 "11;02001;303;100;050000"});
       },
       false, 2, 0, 0, 0},
      {"empenho excluído", [](Entradas& e) { e["EMP.CSV"] = Linhas({kEmp302, kFonte302}); }, false, 0, 2, 0, 0},
      {"valor alterado",
       [](Entradas& e) { e["EMP.CSV"] = Linhas({Troca(kEmp301, ";235075;", ";245075;"), "11;02001;301;100;245075", kEmp302, kFonte302}); },
       false, 0, 0, 2, 0},
      // A commitment's number is its key: another number is one removed and one added.
      {"número alterado", [](Entradas& e) { e["EMP.CSV"] = Troca(Troca(e["EMP.CSV"], ";302;", ";304;"), ";302;", ";304;"); }, false, 2, 2, 0, 0},
  };
  // Each case starts from a fresh baseline, and the unchanged baseline is the "before" side.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    Entradas depois = Marco();
    c.muda(depois);
    const auto r = Compara(Marco(), depois);
    ASSERT_TRUE(r.erro.empty()) << r.erro;
    EXPECT_EQ(r.tipo, 1);
    EXPECT_EQ(r.MesmoConteudo(), c.mesmo);
    const ArquivoComparado* emp = Arquivo(r, "EMP.CSV");
    ASSERT_NE(emp, nullptr);
    EXPECT_EQ(emp->incluidos, c.incluidos);
    EXPECT_EQ(emp->removidos, c.removidos);
    EXPECT_EQ(emp->alterados, c.alterados);
    EXPECT_EQ(emp->foraDeOrdem, c.foraDeOrdem);
    // Moved records are not listed as examples. With the default limit, every addition, removal
    // and change has one example.
    EXPECT_EQ(emp->exemplos.size(), static_cast<size_t>(c.incluidos + c.removidos + c.alterados));
    for (const char* outro : {"IDE.CSV", "LQD.CSV", "CAIXA.CSV", "ANL.CSV"}) {
      ASSERT_NE(Arquivo(r, outro), nullptr);
      EXPECT_EQ(Arquivo(r, outro)->situacao, SituacaoArquivo::Igual) << outro;
    }
  }
}

// One commitment changes in two fields, amount and name, and its source changes too: two
// differences.
TEST_F(ComparacaoTest, CamposETotaisDeUmRegistroAlterado) {
  Entradas depois = Marco();
  depois["EMP.CSV"] = Linhas({Troca(Troca(kEmp301, ";235075;", ";245075;"), "PAPELARIA CENTRAL", "PAPELARIA S\xC3O JOS\xC9"),
                              "11;02001;301;100;245075", kEmp302, kFonte302});
  const auto r = Compara(Marco(), depois);
  const ArquivoComparado& emp = *Arquivo(r, "EMP.CSV");
  ASSERT_EQ(emp.exemplos.size(), 2u);
  const RegistroDiferente& d = emp.exemplos[0];
  EXPECT_EQ(d.mudanca, Mudanca::Alterado);
  EXPECT_EQ(d.tipo, "10");
  EXPECT_EQ(d.nome, "empenho");
  EXPECT_EQ(d.chave, "10: 301;02032012");
  EXPECT_EQ(d.linhaAntes, 1);
  EXPECT_EQ(d.linhaDepois, 1);
  ASSERT_EQ(d.campos.size(), 2u);
  EXPECT_EQ(d.campos[0].campo, 14);
  EXPECT_EQ(d.campos[0].antes, "235075");
  EXPECT_EQ(d.campos[0].depois, "245075");
  EXPECT_EQ(d.campos[1].campo, 15);
  EXPECT_EQ(d.campos[1].depois, "PAPELARIA SÃO JOSÉ");  // Windows-1252 shown as UTF-8
  // The source of funds is named under its commitment.
  EXPECT_EQ(emp.exemplos[1].chave, "10: 301;02032012 / 11: 100");
  EXPECT_EQ(emp.exemplos[1].nome, "fonte do empenho");

  const TotalValor* t = Total(emp, "10", 14);
  ASSERT_NE(t, nullptr);
  // The field 14 total adds both commitments: 235075 + 100000 = 335075 before, and 245075 + 100000
  // = 345075 after.
  EXPECT_EQ(t->antes, 335075);
  EXPECT_EQ(t->depois, 345075);
  ASSERT_NE(Total(emp, "11", 5), nullptr);
  // The sources move by the same 10000, shown as 100,00 in the text.
  EXPECT_EQ(Total(emp, "11", 5)->depois - Total(emp, "11", 5)->antes, 10000);
  EXPECT_EQ(Total(emp, "30", 7), nullptr);  // no reinforcement on either side

  const std::string texto = TextoComparacao(r);
  EXPECT_NE(texto.find("EMP.CSV: 0 incluídos, 0 excluídos, 2 alterados (linhas: 4 antes, 4 depois)"), std::string::npos) << texto;
  EXPECT_NE(texto.find("[alterado] empenho 10: 301;02032012 (linha 1)\n      campo 14: \"235075\" -> \"245075\"\n"),
            std::string::npos) << texto;
  EXPECT_NE(texto.find("Total 10 campo 14 (empenho): antes 3.350,75, depois 3.450,75, diferença +100,00"), std::string::npos)
      << texto;
  EXPECT_NE(texto.find("Resultado: arquivos diferentes (2 diferenças)."), std::string::npos);
}

TEST_F(ComparacaoTest, ChavesRepetidasSaoCasadasEmOrdem) {
  // Two equal cash movements: one gone is one removed, the other still matched.
  Entradas depois = Marco();
  depois["CAIXA.CSV"] = Linhas({"10;02;-102960;127960", "11;7;1;01; ;795000;  ;  "});
  auto r = Compara(Marco(), depois);
  const ArquivoComparado* caixa = Arquivo(r, "CAIXA.CSV");
  EXPECT_EQ(caixa->removidos, 1);
  EXPECT_EQ(caixa->incluidos, 0);
  ASSERT_EQ(caixa->exemplos.size(), 1u);
  EXPECT_EQ(caixa->exemplos[0].linhaAntes, 3);
  // Only one 795000 movement is left on the new side.
  EXPECT_EQ(Total(*caixa, "11", 6)->depois, 795000);

  // A liquidation's source belongs to its liquidation: a new liquidation number takes it along.
  depois = Marco();
  // Field 9 is part of the liquidation's key, so changing it turns the liquidation into a new
  // record. Its source, keyed under the parent, is counted as removed and added along with it.
  depois["LQD.CSV"] = Linhas({Troca(kLqd, ";10032012;1;", ";10032012;2;"), kLqdFonte});
  r = Compara(Marco(), depois);
  EXPECT_EQ(Arquivo(r, "LQD.CSV")->removidos, 2);
  EXPECT_EQ(Arquivo(r, "LQD.CSV")->incluidos, 2);
}

// A file missing on the new side counts all its records as removed and its totals fall to zero. A
// file only on the new side counts all its records as added.
TEST_F(ComparacaoTest, ArquivoIncluidoEAusente) {
  Entradas depois = Marco();
  depois.erase("LQD.CSV");
  depois["OPS.CSV"] = Linhas({"11;1;100;200000"});
  const auto r = Compara(Marco(), depois);
  EXPECT_FALSE(r.MesmoConteudo());
  const ArquivoComparado* lqd = Arquivo(r, "LQD.CSV");
  ASSERT_NE(lqd, nullptr);
  EXPECT_EQ(lqd->situacao, SituacaoArquivo::Removido);
  EXPECT_EQ(lqd->removidos, 2);
  EXPECT_EQ(lqd->linhasDepois, 0);
  EXPECT_EQ(Total(*lqd, "10", 10)->antes, 200000);
  EXPECT_EQ(Total(*lqd, "10", 10)->depois, 0);
  const ArquivoComparado* ops = Arquivo(r, "OPS.CSV");
  ASSERT_NE(ops, nullptr);
  EXPECT_EQ(ops->situacao, SituacaoArquivo::Incluido);
  EXPECT_EQ(ops->incluidos, 1);
  // Files gone are listed after the files present in the new archive.
  EXPECT_EQ(r.arquivos.back().nome, "LQD.CSV");  // the files gone come last
  const std::string texto = TextoComparacao(r);
  EXPECT_NE(texto.find("LQD.CSV: arquivo ausente no novo; 0 incluídos, 2 excluídos"), std::string::npos) << texto;
  EXPECT_NE(texto.find("OPS.CSV: arquivo novo; 1 incluído"), std::string::npos) << texto;
}

// 50 movements whose second field changes from 7 to 8 on every line. None of them match, which
// gives 50 removed and 50 added.
TEST_F(ComparacaoTest, LimiteDeExemplosGuardaAsContagens) {
  Entradas antes = Marco(), depois = Marco();
  std::string a, b;
  for (int i = 0; i < 50; ++i) {
    a += "11;7;1;01; ;" + std::to_string(100000 + i) + ";  ;  \r\n";
    b += "11;8;1;01; ;" + std::to_string(100000 + i) + ";  ;  \r\n";
  }
  antes["CAIXA.CSV"] = a;
  depois["CAIXA.CSV"] = b;
  GravaZip(pasta_ + "A.ZIP", antes);
  GravaZip(pasta_ + "B.ZIP", depois);
  // The third argument caps the examples at 10 while the counts stay complete. The cap is split
  // evenly, five removed followed by five added.
  const auto r = ComparaArquivos(pasta_ + "A.ZIP", pasta_ + "B.ZIP", 10);
  const ArquivoComparado* caixa = Arquivo(r, "CAIXA.CSV");
  EXPECT_EQ(caixa->removidos, 50);
  EXPECT_EQ(caixa->incluidos, 50);
  EXPECT_EQ(caixa->exemplos.size(), 10u);
  // Removed first, and as many kept of each.
  EXPECT_EQ(caixa->exemplos[0].mudanca, Mudanca::Removido);
  EXPECT_EQ(caixa->exemplos[4].mudanca, Mudanca::Removido);
  EXPECT_EQ(caixa->exemplos[5].mudanca, Mudanca::Incluido);
  // The names A.ZIP and B.ZIP do not tell the document type, so it comes from the entries.
  EXPECT_EQ(r.tipo, 1);  // told by the entries when the names do not
  EXPECT_NE(TextoComparacao(r).find("(mostradas 10 de 100 diferenças)"), std::string::npos);
}

// Three refusals, each reported in erro: names of different document types (AM against IP), a file
// that is not a zip, and a path that does not exist.
TEST_F(ComparacaoTest, Recusas) {
  GravaZip(pasta_ + "AM_01338_02_03_2012.ZIP", Marco());
  GravaZip(pasta_ + "IP_01338_2012.ZIP", {{"IDE.CSV", "x\r\n"}});
  GravaArquivo(pasta_ + "AM_01338_02_04_2012.ZIP", "isto não é um zip");
  const std::string marco = pasta_ + "AM_01338_02_03_2012.ZIP";
  EXPECT_NE(ComparaArquivos(marco, pasta_ + "IP_01338_2012.ZIP").erro.find("tipos de documento diferentes"), std::string::npos);
  EXPECT_NE(ComparaArquivos(marco, pasta_ + "AM_01338_02_04_2012.ZIP").erro.find("não pôde ser lido"), std::string::npos);
  EXPECT_NE(ComparaArquivos(pasta_ + "falta.zip", marco).erro.find("Arquivo inexistente"), std::string::npos);
}

// Only the liquidation and its source change, from 200000 to 210000: two differences, exit status
// 6.
TEST_F(ComparacaoTest, LinhaDeComando) {
  Entradas depois = Marco();
  depois["LQD.CSV"] = Linhas({Troca(kLqd, ";200000;", ";210000;"), "11;90001;100;210000"});
  GravaZip(pasta_ + "AM_01338_02_03_2012.ZIP", Marco());
  GravaZip(pasta_ + "novo/AM_01338_02_03_2012.ZIP", depois);
  GravaZip(pasta_ + "igual/AM_01338_02_03_2012.ZIP", Marco());
  const std::string a = pasta_ + "AM_01338_02_03_2012.ZIP";

  // Identical archives give exit status 0.
  auto s = RodaPrograma("ok --comparar " + a + " " + pasta_ + "igual/AM_01338_02_03_2012.ZIP");
  EXPECT_EQ(s.codigo, 0) << s.texto;
  EXPECT_NE(s.texto.find("Resultado: mesmo conteúdo."), std::string::npos);

  // --resumo also writes the summary as JSON to the given path.
  s = RodaPrograma("ok --comparar " + a + " " + pasta_ + "novo/AM_01338_02_03_2012.ZIP --resumo " + pasta_ + "r.json");
  EXPECT_EQ(s.codigo, 6) << s.texto;
  EXPECT_NE(s.texto.find("[alterado] liquidação 10: 301;02032012;10032012;1 (linha 1)\n      campo 10: \"200000\" -> \"210000\""),
            std::string::npos) << s.texto;
  // The summary, as indented JSON: the exit status, the change and the totals as text.
  const std::string j = LeArquivo(pasta_ + "r.json");
  // The amount difference is written as text: 210000 − 200000 = 10000, shown as "100,00".
  for (const char* trecho : {"\"codigo_saida\": 6", "\"mesmo_conteudo\": false", "\"diferencas\": 2,",
                             "\"chave\": \"10: 301;02032012;10032012;1\"", "\"antes\": \"200000\"",
                             "\"depois\": \"210000\"", "\"diferenca\": \"100,00\"", "\"situacao\": \"diferente\""})
    EXPECT_NE(j.find(trecho), std::string::npos) << trecho << "\n" << j;

  // A missing second archive, an archive that does not exist and an unknown option each end with
  // status 1.
  EXPECT_EQ(RodaPrograma("ok --comparar " + a).codigo, 1);
  EXPECT_EQ(RodaPrograma("ok --comparar " + a + " " + pasta_ + "falta.zip").codigo, 1);
  EXPECT_EQ(RodaPrograma("ok --comparar " + a + " " + a + " --outra").codigo, 1);
  // --help exits with 0 and lists the exit statuses.
  s = RodaPrograma("ok --comparar --help");
  EXPECT_EQ(s.codigo, 0);
  EXPECT_NE(s.texto.find("Código de saída: 0 mesmo conteúdo, 6 arquivos diferentes"), std::string::npos);
}

}  // namespace
}  // namespace gerador::teste
