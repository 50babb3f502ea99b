// The check of archives: broken lines found at their line and field, references across the
// months of a folder, the command `--conferir`, the run's own check with its log records, and
// every archive of the demo municipality clean.
#include <gtest/gtest.h>
#include <sys/wait.h>

#include <array>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "db/demo.h"
#include "generation/conferencia.h"
#include "generation/zipar.h"
#include "tests/execucao_fixture.h"
#include "tests/fixture.h"
#include "tests/programa.h"

namespace gerador::teste {
namespace {

namespace fs = std::filesystem;

using Entradas = std::map<std::string, std::string>;

// Writes `entradas` as the archive `destino` (a real ZIP, through the packer).
void GravaZip(const std::string& destino, const Entradas& entradas) {
  const std::string fontes = PastaTemporaria("gerador-conf-fontes");
  for (const auto& [nome, bytes] : entradas) GravaArquivo(fontes + nome, bytes);
  const auto r = Zipar(fontes, "PACOTE.ZIP");
  fs::rename(r.arquivo, destino);
  fs::remove_all(fontes);
}

std::string Linhas(std::initializer_list<const char*> linhas) {
  std::string s;
  for (const char* l : linhas) s += std::string(l) + "\r\n";
  return s;
}

// A small monthly archive of March 2012 that passes clean: a commitment of March with its
// liquidation and payment, a liquidation of a February commitment, a contract with an
// amendment, an extra-budgetary movement and the other files empty.
Entradas MarcoLimpo() {
  Entradas e;
  for (const char* n : {"IDE", "ORGAO", "REC", "ARC", "LAO", "AOC", "CTB", "CAIXA", "CONTRATOS", "REGLIC", "ABERLIC",
                        "RESPLIC", "HABLIC", "JULGLIC", "HOMOLIC", "PARELIC", "REGADESAO", "DISPENSA", "EMP", "ANL",
                        "RSP", "LQD", "ALQ", "EXT", "OPS", "AOP", "NTF", "CVC", "DDC", "PARPPS", "DCLRF"})
    e[std::string(n) + ".CSV"] = "";
  e["IDE.CSV"] = Linhas({"01338;12345678000190;02;02;2012;03;13032012"});
  e["CAIXA.CSV"] = Linhas({"10;02;-102960;127960", "11;7;1;01; ;795000;  ;  "});
  e["EMP.CSV"] = Linhas({
      "10;02;02001;04;122;0002;2001;339030;00;301;02032012;1;01;235075;PAPELARIA CENTRAL;2;21345678000101;"
      "MATERIAL DE EXPEDIENTE;2; ; ; ;2;000412;2012;ANTONIO MENDES;33344455566",
      "11;02001;301;100;235075",
  });
  e["LQD.CSV"] = Linhas({
      "10;90001;02;02001;1;301;02032012;10032012;1;200000;ANTONIO MENDES;33344455566",
      "11;90001;100;200000",
      "10;90010;02;02001;1;120;10022012;05032012;1;100000;ANTONIO MENDES;33344455566",
      "11;90010;100;100000",
  });
  e["OPS.CSV"] = Linhas({
      "10;9001;1;101;15032012;02;02001;301;02032012;1;10032012;04;122;0002;2001;339030;00; ;200000;2;"
      "21345678000101;PAPELARIA CENTRAL;PAGAMENTO DA NOTA 1520;CARLOS PEREIRA;66677788899",
      "11;9001;100;200000",
      "12;9001;01;850101;001;1234;5;21000;7;15032012;200000",
      "13;9001;0004; ;5000",
  });
  e["CONTRATOS.CSV"] = Linhas({
      "10;0212012;02; ;0212012;01032012;CONSTRUTORA VALE;2;17222333000144;JOSE PREFEITO;12345678909;00022012; ;1;"
      "REFORMA DA ESCOLA;1;05032012;30092012;9850000;Tarefa;MEDICOES MENSAIS;180 DIAS;10%;2%;1;JOSE PREFEITO;"
      "12345678909;02032012;DIARIO OFICIAL",
      "11;0212012;REFORMA DA ESCOLA;10000;OBRA;9850000",
      "20;1;02;05001;0212012;01032012;02;ACRESCIMO DE PINTURA;1;26032012;30092012;450000;450000;27032012;DIARIO OFICIAL",
      "21;1;ACRESCIMO DE PINTURA;1;unidade;450000",
  });
  e["EXT.CSV"] = Linhas({"02;2;04;0001; ;05032012;DUODECIMO DA CAMARA;5800000"});
  return e;
}

Entradas FevereiroCom(const std::string& emp) {
  Entradas e = MarcoLimpo();
  for (auto& [n, b] : e) b.clear();
  e["IDE.CSV"] = Linhas({"01338;12345678000190;02;02;2012;02;13022012"});
  e["EMP.CSV"] = emp;
  return e;
}

const char kEmpFevereiro[] =
    "10;02;02001;04;122;0002;2001;339030;00;120;10022012;1;01;100000;PAPELARIA CENTRAL;2;21345678000101;"
    "MATERIAL;2; ; ; ;2;000412;2012;ANTONIO MENDES;33344455566\r\n"
    "11;02001;120;100;100000\r\n";

class ConferenciaTest : public ::testing::Test {
 protected:
  void SetUp() override { pasta_ = PastaTemporaria("gerador-conf"); }
  void TearDown() override { fs::remove_all(pasta_); }
  ResultadoConferencia Confere(const std::string& nome, const Entradas& e) {
    GravaZip(pasta_ + nome, e);
    return Conferencia().Confere(pasta_ + nome);
  }
  std::string pasta_;
};

// Replaces line `linha` (from 1) of an entry.
std::string TrocaLinha(const std::string& bytes, int linha, const std::string& nova) {
  size_t i = 0;
  for (int n = 1; n < linha; ++n) i = bytes.find("\r\n", i) + 2;
  const size_t f = bytes.find("\r\n", i);
  return bytes.substr(0, i) + nova + bytes.substr(f);
}

std::string TrocaCampo(const std::string& linha, int campo, const std::string& valor) {
  size_t i = 0;
  for (int n = 1; n < campo; ++n) i = linha.find(';', i) + 1;
  size_t f = linha.find(';', i);
  if (f == std::string::npos) f = linha.size();
  return linha.substr(0, i) + valor + linha.substr(f);
}

std::string Linha(const std::string& bytes, int linha) {
  size_t i = 0;
  for (int n = 1; n < linha; ++n) i = bytes.find("\r\n", i) + 2;
  return bytes.substr(i, bytes.find("\r\n", i) - i);
}

TEST_F(ConferenciaTest, ArquivoLimpoNaoTemAchados) {
  GravaZip(pasta_ + "AM_01338_02_02_2012.ZIP", FevereiroCom(kEmpFevereiro));
  const auto r = Confere("AM_01338_02_03_2012.ZIP", MarcoLimpo());
  EXPECT_TRUE(r.erro.empty()) << r.erro;
  for (const auto& a : r.achados) ADD_FAILURE() << TextoAchado(a);
  EXPECT_TRUE(r.Limpo());
  EXPECT_EQ(r.tipo, 1);
  EXPECT_EQ(r.arquivos.size(), 31u);
  EXPECT_EQ(r.anteriores, std::vector<std::string>{"AM_01338_02_02_2012.ZIP"});
}

// One broken line per case: the one finding is at the file, line and field of the fault.
TEST_F(ConferenciaTest, LinhasQuebradasSaoAchadasNaLinhaENoCampo) {
  const Entradas base = MarcoLimpo();
  const std::string emp1 = Linha(base.at("EMP.CSV"), 1);
  const std::string lqd1 = Linha(base.at("LQD.CSV"), 1);
  struct Caso {
    const char* oque;
    std::string arquivo;
    std::string bytes;  // the whole entry
    long long linha;
    int campo;
    const char* trecho;
  };
  const std::string emp = base.at("EMP.CSV");
  const Caso casos[] = {
      {"one of a list", "EMP.CSV", TrocaLinha(emp, 1, TrocaCampo(emp1, 12, "4")), 1, 12, "não é um dos valores"},
      {"record type unknown", "EMP.CSV", TrocaLinha(emp, 2, "99;02001;301;100;235075"), 2, 1, "desconhecido"},
      {"date that does not exist", "EMP.CSV", TrocaLinha(emp, 1, TrocaCampo(emp1, 21, "30022012")), 1, 21,
       "não é uma data"},
      {"date of another shape", "LQD.CSV",
       TrocaLinha(base.at("LQD.CSV"), 3, TrocaCampo(Linha(base.at("LQD.CSV"), 3), 8, "05/03/12")), 3, 8,
       "não é uma data"},
      {"amount with a comma", "EMP.CSV", TrocaLinha(emp, 1, TrocaCampo(emp1, 14, "2350,75")), 1, 14, "centavos"},
      {"amount of two digits", "EMP.CSV", TrocaLinha(emp, 2, "11;02001;301;100;75"), 2, 5, "centavos"},
      {"signed balance", "CAIXA.CSV", TrocaLinha(base.at("CAIXA.CSV"), 1, "10;02;-;127960"), 1, 3, "saldo"},
      {"digits with a letter", "EMP.CSV", TrocaLinha(emp, 1, TrocaCampo(emp1, 27, "333.444.555-66")), 1, 27,
       "não são dígitos"},
      {"integer too short", "EMP.CSV", TrocaLinha(emp, 1, TrocaCampo(emp1, 2, "2")), 1, 2, "pelo menos 2"},
      {"text too long", "EMP.CSV", TrocaLinha(emp, 1, TrocaCampo(emp1, 15, std::string(121, 'A'))), 1, 15,
       "admite 120"},
      {"constant", "ANL.CSV", Linhas({"10;02;02001;301;02032012;28032012;307;2;ANULACAO;15075"}), 1, 8,
       "não é um dos valores"},
      {"empty where a value is due", "EMP.CSV", TrocaLinha(emp, 1, TrocaCampo(emp1, 14, "")), 1, 14, "vazio"},
      {"a field too few", "EMP.CSV", TrocaLinha(emp, 2, "11;02001;301;235075"), 2, 0, "tem 4 campos"},
      {"a field too many (a ';' in a text)", "LQD.CSV",
       TrocaLinha(base.at("LQD.CSV"), 1, TrocaCampo(lqd1, 11, "ANTONIO; MENDES")), 1, 0, "tem 13 campos"},
      {"stray CR", "LQD.CSV", TrocaLinha(base.at("LQD.CSV"), 1, TrocaCampo(lqd1, 11, "ANTONIO\rMENDES")), 1, 0,
       "CR solto"},
      {"LF without CR", "EXT.CSV", "02;2;04;0001; ;05032012;DUODECIMO;5800000\n", 1, 0, "LF sem CR"},
      {"last line without CR LF", "EXT.CSV", "02;2;04;0001; ;05032012;DUODECIMO;5800000", 1, 0, "CR LF"},
      {"byte Windows-1252 lacks", "EXT.CSV", "02;2;04;0001; ;05032012;DUOD\x81" "CIMO;5800000\r\n", 1, 0,
       "Windows-1252"},
      {"child under another parent", "OPS.CSV", TrocaLinha(base.at("OPS.CSV"), 3, "12;9002;01;850101;001;1234;5;21000;7;15032012;200000"),
       3, 2, "não pertence ao registro 10"},
      {"child without a parent", "CONTRATOS.CSV", Linhas({"21;1;ACRESCIMO;1;unidade;450000"}), 1, 0,
       "não vem depois de um registro 20"},
      {"file that must be empty", "ARC.CSV", Linhas({"10;1"}), 0, 0, "deve ir vazio"},
      {"file without record-type field", "EXT.CSV", Linhas({"02;2;04;0001; ;05032012;DUODECIMO;58000,00"}), 1, 8,
       "centavos"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.oque);
    Entradas e = base;
    e[c.arquivo] = c.bytes;
    const auto r = Confere("AM_01338_02_03_2012.ZIP", e);
    ASSERT_EQ(r.achados.size(), 1u) << [&] {
      std::string s;
      for (const auto& a : r.achados) s += TextoAchado(a) + "\n";
      return s;
    }();
    const auto& a = r.achados[0];
    EXPECT_EQ(a.tipo, TipoAchado::Leiaute);
    EXPECT_EQ(a.arquivo, c.arquivo);
    EXPECT_EQ(a.linha, c.linha);
    EXPECT_EQ(a.campo, c.campo);
    EXPECT_NE(a.descricao.find(c.trecho), std::string::npos) << a.descricao;
    fs::remove(pasta_ + "AM_01338_02_03_2012.ZIP");
  }
}

TEST_F(ConferenciaTest, ArquivosDoTipoFaltandoOuEstranhos) {
  Entradas e = MarcoLimpo();
  e.erase("DDC.CSV");
  e["PRO.CSV"] = Linhas({"0001;GESTAO;OBJETIVO;100;100;100;100"});  // left in the folder by a planning run
  const auto r = Confere("AM_01338_02_03_2012.ZIP", e);
  ASSERT_EQ(r.achados.size(), 2u);
  // A file of another kind is named and is a finding of the package, not checked against
  // this kind's layout.
  EXPECT_EQ(r.achados[0].arquivo, "PRO.CSV");
  EXPECT_EQ(r.achados[0].tipo, TipoAchado::Pacote);
  EXPECT_NE(r.achados[0].descricao.find("não é deste tipo de documento"), std::string::npos);
  EXPECT_EQ(r.achados[1].arquivo, "DDC.CSV");
  EXPECT_EQ(r.achados[1].tipo, TipoAchado::Pacote);
  EXPECT_NE(r.achados[1].descricao.find("não está no pacote"), std::string::npos);
  EXPECT_EQ(r.outros, std::vector<std::string>{"PRO.CSV"});
}

// Planning and inclusion archives: their own layouts, files without a record-type field.
TEST_F(ConferenciaTest, PlanejamentoEInclusaoDeProgramas) {
  struct Caso {
    const char* nome;
    Entradas entradas;
    std::string arquivo;
    long long linha;
    int campo;
  };
  Entradas ip;
  for (const char* n : {"IDE", "ORGAO", "LPP", "LOA", "LDO", "UOC", "PRO", "AMP", "DSP", "REC", "MTFIS", "RFIS", "MTBIARREC"})
    ip[std::string(n) + ".CSV"] = "";
  ip["IDE.CSV"] = Linhas({"01338;18000001000110;02;02;2012;2010;2013;1;13122012"});
  ip["LOA.CSV"] = Linhas({"1.234/2011;15122011;20122011;2500;000;000"});
  ip["RFIS.CSV"] = Linhas({"10;1;02;2012;10;12000000", "11;1;1;Abertura de creditos;12000000"});
  Entradas aip = {{"IDE.CSV", Linhas({"01338;18000001000110;02;02;2012;03;13122012"})},
                  {"PROANUAL.CSV", Linhas({"0001;GESTAO;OBJETIVO;15000000;1.234;15122011;20122011"})},
                  {"AMPANUAL.CSV", ""}};
  {
    SCOPED_TRACE("clean");
    EXPECT_TRUE(Confere("IP_01338_2012.ZIP", ip).Limpo());
    EXPECT_TRUE(Confere("AIP_01338_2012.ZIP", aip).Limpo());
  }
  Caso casos[] = {
      {"IP_01338_2012.ZIP", ip, "LOA.CSV", 1, 5},
      {"IP_01338_2012.ZIP", ip, "RFIS.CSV", 2, 2},
      {"AIP_01338_2012.ZIP", aip, "PROANUAL.CSV", 1, 7},
  };
  casos[0].entradas["LOA.CSV"] = Linhas({"1.234/2011;15122011;20122011;2500;0;000"});
  casos[1].entradas["RFIS.CSV"] = Linhas({"10;1;02;2012;10;12000000", "11;2;2;Abertura de creditos;12000000"});
  casos[2].entradas["PROANUAL.CSV"] = Linhas({"0001;GESTAO;OBJETIVO;15000000;1.234;15122011;00002011"});
  for (const auto& c : casos) {
    SCOPED_TRACE(c.arquivo);
    const auto r = Confere(c.nome, c.entradas);
    ASSERT_EQ(r.achados.size(), 1u);
    EXPECT_EQ(r.achados[0].arquivo, c.arquivo);
    EXPECT_EQ(r.achados[0].linha, c.linha);
    EXPECT_EQ(r.achados[0].campo, c.campo);
  }
}

// A liquidation of a February commitment is looked up in February's archive when the
// folder holds it; a month whose archive is missing is not checked.
TEST_F(ConferenciaTest, ReferenciasEntreMeses) {
  Entradas marco = MarcoLimpo();
  // 121 of February is nowhere; 130 of January would be in January's archive, not here;
  // 850 of 2011 is a carried-over commitment of January's RSP.
  marco["LQD.CSV"] += Linhas({
      "10;90011;02;02001;1;121;11022012;06032012;1;100000;ANTONIO MENDES;33344455566",
      "10;90012;02;02001;1;130;10012012;07032012;1;100000;ANTONIO MENDES;33344455566",
      "10;90040;02;02001;2;850;10112011;15032012;3;50000;ANTONIO MENDES;33344455566",
  });
  marco["ANL.CSV"] = Linhas({"10;02;02001;999;03032012;28032012;307;1;ANULACAO;15075"});
  auto textos = [](const ResultadoConferencia& r) {
    std::vector<std::string> t;
    for (const auto& a : r.achados) t.push_back(TextoAchado(a));
    return t;
  };

  // Without February's archive, only March's own references are checked.
  auto r = Confere("AM_01338_02_03_2012.ZIP", marco);
  EXPECT_EQ(textos(r), (std::vector<std::string>{
                           "ANL.CSV, linha 1, campo 4: A anulação refere-se ao empenho nº 999 de 03/03/2012, que não "
                           "está em EMP.CSV deste arquivo",
                       }));
  EXPECT_EQ(r.achados[0].tipo, TipoAchado::Referencia);
  EXPECT_NE(r.achados[0].dica.find("MÓDULO CONTAS - DESPESA - EMPENHO"), std::string::npos);

  // With February's: 121 is missing there; 120 is found.
  GravaZip(pasta_ + "AM_01338_02_02_2012.ZIP", FevereiroCom(kEmpFevereiro));
  r = Confere("AM_01338_02_03_2012.ZIP", marco);
  ASSERT_EQ(r.achados.size(), 2u);
  EXPECT_EQ(TextoAchado(r.achados[1]),
            "LQD.CSV, linha 5, campo 6: A liquidação refere-se ao empenho nº 121 de 11/02/2012, que não está em EMP.CSV "
            "do arquivo de 02/2012");

  // With January's too: 130 is missing there, and 850 is not among its carried-over commitments.
  Entradas janeiro = FevereiroCom("");
  janeiro["IDE.CSV"] = Linhas({"01338;12345678000190;02;02;2012;01;13012012"});
  janeiro["RSP.CSV"] = Linhas({"10;93012;02;050011236100102010;851;10112011;2;17222333000144;CONSTRUTORA;1850000;000;1850000"});
  GravaZip(pasta_ + "AM_01338_02_01_2012.ZIP", janeiro);
  r = Confere("AM_01338_02_03_2012.ZIP", marco);
  EXPECT_EQ(r.anteriores, (std::vector<std::string>{"AM_01338_02_01_2012.ZIP", "AM_01338_02_02_2012.ZIP"}));
  const auto t = textos(r);
  ASSERT_EQ(t.size(), 4u);
  EXPECT_NE(t[2].find("empenho nº 130 de 10/01/2012, que não está em EMP.CSV do arquivo de 01/2012"), std::string::npos);
  EXPECT_NE(t[3].find("empenho nº 850 de 10/11/2011, que não está em RSP.CSV"), std::string::npos);

  // Another organ's archives of the same folder are not this one's earlier months.
  fs::rename(pasta_ + "AM_01338_02_01_2012.ZIP", pasta_ + "AM_01338_03_01_2012.ZIP");
  r = Confere("AM_01338_02_03_2012.ZIP", marco);
  EXPECT_EQ(r.achados.size(), 2u);
}

// ---------------------------------------------------------------- the command line

using Saida = SaidaPrograma;

TEST_F(ConferenciaTest, ConferirUmaPastaDeTresMeses) {
  Entradas janeiro = FevereiroCom("");
  janeiro["IDE.CSV"] = Linhas({"01338;12345678000190;02;02;2012;01;13012012"});
  GravaZip(pasta_ + "AM_01338_02_01_2012.ZIP", janeiro);
  GravaZip(pasta_ + "AM_01338_02_02_2012.ZIP", FevereiroCom(kEmpFevereiro));
  GravaZip(pasta_ + "AM_01338_02_03_2012.ZIP", MarcoLimpo());

  Saida s = RodaPrograma("ok --conferir " + pasta_ + " --resumo " + pasta_ + "resumo.json");
  EXPECT_EQ(s.codigo, 0) << s.texto;
  // In month order, March seeing the two months before it.
  const size_t jan = s.texto.find("AM_01338_02_01_2012.ZIP"), mar = s.texto.find("Arquivo: " + pasta_ + "AM_01338_02_03");
  EXPECT_LT(jan, mar) << s.texto;
  EXPECT_NE(s.texto.find("Meses anteriores conferidos junto: AM_01338_02_01_2012.ZIP AM_01338_02_02_2012.ZIP"),
            std::string::npos)
      << s.texto;
  EXPECT_NE(s.texto.find("LQD.CSV                  4 linhas  ok"), std::string::npos) << s.texto;

  // February without the commitment that March liquidates: exit status 5, the finding shown.
  GravaZip(pasta_ + "AM_01338_02_02_2012.ZIP", FevereiroCom(""));
  s = RodaPrograma("ok --conferir " + pasta_ + " --resumo " + pasta_ + "resumo.json");
  EXPECT_EQ(s.codigo, 5) << s.texto;
  EXPECT_NE(s.texto.find("LQD.CSV                  4 linhas  1 inconsistência"), std::string::npos) << s.texto;
  EXPECT_NE(s.texto.find("[referência] LQD.CSV, linha 3, campo 6: A liquidação refere-se ao empenho nº 120 de "
                         "10/02/2012, que não está em EMP.CSV do arquivo de 02/2012"),
            std::string::npos)
      << s.texto;
  const std::string json = LeArquivo(pasta_ + "resumo.json");
  EXPECT_NE(json.find("\"codigo_saida\": 5"), std::string::npos) << json;
  EXPECT_NE(json.find("\"situacao\": \"inconsistente\""), std::string::npos) << json;
  EXPECT_NE(json.find("\"inconsistencias\": 1"), std::string::npos) << json;

  // One archive given alone still sees the earlier months' archives beside it.
  s = RodaPrograma("ok --conferir " + pasta_ + "AM_01338_02_03_2012.ZIP");
  EXPECT_EQ(s.codigo, 5) << s.texto;

  // Input errors exit 1, as the generation does.
  EXPECT_EQ(RodaPrograma("ok --conferir " + pasta_ + "nao-existe.zip").codigo, 1);
  EXPECT_EQ(RodaPrograma("ok --conferir").codigo, 1);
  fs::create_directories(pasta_ + "vazia");
  fs::create_directories(pasta_ + "ruim");
  GravaArquivo(pasta_ + "vazia/LEIA.TXT", "x");
  EXPECT_EQ(RodaPrograma("ok --conferir " + pasta_ + "vazia").codigo, 1);
  GravaArquivo(pasta_ + "ruim/AM_01338_02_03_2012.ZIP", "isto não é um zip");
  s = RodaPrograma("ok --conferir " + pasta_ + "ruim");
  EXPECT_EQ(s.codigo, 1) << s.texto;
  EXPECT_NE(s.texto.find("Não foi possível ler o arquivo"), std::string::npos) << s.texto;
}

// ---------------------------------------------------------------- the run's own check

// A March run whose folder holds a February archive without the commitment that March
// liquidates: the finding is a log record of its own and the run does not end "com sucesso".
class ConferenciaExecucaoTest : public ExecucaoMensal {
 protected:
  ConferenciaExecucaoTest()
      : ExecucaoMensal(R"SQL(
INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, CATEC, VADEM) VALUES (1, 120, '2012-02-10', 'OR', 10, '3.3.90.30.01', 1000);
INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VALOR) VALUES (1, 1, NULL, '2012-03-05', 1000);
)SQL") {}
};

TEST_F(ConferenciaExecucaoTest, ReferenciaQueFaltaVaiAoLogDaExecucao) {
  // The February archive of this organ, in the output folder, without commitment 120.
  GravaZip(banco_.saida + "AM_01338_02_02_2012.ZIP", FevereiroCom(""));
  Executa();
  const auto lqd = Linhas("LQD.CSV");
  ASSERT_FALSE(lqd.empty());
  const auto log = Log(kArquivoConferencia);
  ASSERT_EQ(log.size(), 1u) << (log.empty() ? "" : log[0].descricao);
  EXPECT_NE(log[0].descricao.find("LQD.CSV, linha 1, campo 6: A liquidação refere-se ao empenho nº 120 de 10/02/2012, "
                                  "que não está em EMP.CSV do arquivo de 02/2012"),
            std::string::npos)
      << log[0].descricao;
  EXPECT_EQ(log[0].descricao.find("ERRO INTERNO"), std::string::npos);
  EXPECT_EQ(log[0].linha, 1);
  EXPECT_NE(log[0].resolver.find("MÓDULO CONTAS - DESPESA - EMPENHO"), std::string::npos);
  ASSERT_FALSE(ui_.mensagens.empty());
  EXPECT_EQ(ui_.mensagens.back().texto,
            "Fim da Geração dos Arquivos, mas com falta de informações. Verificar em LOG de ERROS");

  // February's archive with the commitment: the same run is clean.
  GravaZip(banco_.saida + "AM_01338_02_02_2012.ZIP", FevereiroCom(kEmpFevereiro));
  Executa();
  EXPECT_TRUE(Log(kArquivoConferencia).empty());
}

// A layout fault found by the run's check is the generator's fault, and says so.
TEST_F(ConferenciaExecucaoTest, FalhaDeLeiauteEErroInternoDoGerador) {
  Entradas e = MarcoLimpo();
  e["EMP.CSV"] = TrocaLinha(e["EMP.CSV"], 2, "11;02001;301;100;2350,75");
  GravaZip(banco_.saida + "QUEBRADO.ZIP", e);
  ResultadoCompactacao pacote;
  pacote.arquivo = banco_.saida + "AM_01338_02_03_2012.ZIP";
  pacote.temporario = banco_.saida + "QUEBRADO.ZIP";
  EXPECT_EQ(ConfereExecucao(g_, pacote), std::vector<std::string>{"EMP.CSV"});
  const auto log = Log(kArquivoConferencia);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].descricao.rfind("ERRO INTERNO DO GERADOR - EMP.CSV, linha 2, campo 5: ", 0), 0u) << log[0].descricao;
  EXPECT_EQ(log[0].linha, 2);
  EXPECT_NE(log[0].resolver.find("ERRO INTERNO DO GERADOR"), std::string::npos);
}

// A run whose own archive breaks the layout (here LQD.CSV altered on the disk after the
// run closed it, its size and time kept, so that the packer takes it as the run's) ends
// saying that the archive must not be sent, and which file is at fault; a clean run's says
// nothing of the kind.
TEST_F(ConferenciaExecucaoTest, ArquivoComFalhaDeLeiauteNaoDeveSerEnviado) {
  GravaZip(banco_.saida + "AM_01338_02_02_2012.ZIP", FevereiroCom(kEmpFevereiro));
  bool estragado = false;
  ui_.aoProcessar = [&] {
    if (estragado || ui_.Linha("ALQ.CSV") == nullptr) return;
    const std::string lqd = banco_.saida + "LQD.CSV";
    const auto hora = fs::last_write_time(lqd);
    std::string bytes = LeArquivo(lqd);
    ASSERT_EQ(bytes.rfind("10;1;02;", 0), 0u) << bytes;
    bytes[6] = 'X';  // the organ code, "0X"
    GravaArquivo(lqd, bytes);
    fs::last_write_time(lqd, hora);
    estragado = true;
  };
  Executa();
  ASSERT_TRUE(estragado);
  EXPECT_EQ(g_.FalhasDeLeiaute(), std::vector<std::string>{"LQD.CSV"});
  ASSERT_FALSE(ui_.mensagens.empty());
  EXPECT_EQ(ui_.mensagens.back().titulo, "Erro");
  EXPECT_EQ(ui_.mensagens.back().texto,
            "Fim da Geração dos Arquivos, mas NÃO ENVIE O ARQUIVO AM_01338_02_03_2012.ZIP AO TRIBUNAL: a conferência "
            "encontrou nele falhas de leiaute (LQD.CSV) que o SICOM recusaria.\rÉ uma falha do Gerador CSV, não dos "
            "dados da contabilidade: informe ao suporte do Gerador CSV. Os detalhes estão no LOG de ERROS, em "
            "\"CONFERÊNCIA DO ARQUIVO\".");
  const auto log = Log(kArquivoConferencia);
  ASSERT_EQ(log.size(), 1u);
  EXPECT_EQ(log[0].descricao.rfind("ERRO INTERNO DO GERADOR - LQD.CSV, linha 1, campo 3: ", 0), 0u) << log[0].descricao;

  ui_.aoProcessar = nullptr;
  Executa();
  EXPECT_TRUE(g_.FalhasDeLeiaute().empty());
  EXPECT_TRUE(Log(kArquivoConferencia).empty());
  EXPECT_EQ(ui_.mensagens.back().texto.find("NÃO ENVIE"), std::string::npos) << ui_.mensagens.back().texto;
}

// ---------------------------------------------------------------- the demo municipality

// Every archive the demo municipality gives passes clean: the planning instruments, the
// monthly follow-up of every entity in three months (references across them checked), the
// inclusion of programmes; and no run logged a finding of its own check.
TEST(ConferenciaDemoTest, TodosOsArquivosDaDemoPassamLimpos) {
  const std::string pasta = PastaTemporaria("gerador-conf-demo");
  const std::string ini = ConstroiDemo(pasta);
  const std::string base = "ok --gerar --ini " + ini + " --municipio 1342 ";
  const std::string s0 = pasta + "ip", s1 = pasta + "am", s2 = pasta + "aip";
  for (const auto& d : {s0, s1, s2}) fs::create_directories(d);
  for (const std::string& args : {base + "--entidade 1 --documento 0 --pasta " + s0,
                                  base + "--entidade todas --documento 1 --mes 01-03 --pasta " + s1,
                                  base + "--entidade 1 --documento 2 --mes 03 --pasta " + s2}) {
    const Saida s = RodaPrograma(args);
    ASSERT_EQ(s.codigo, 0) << s.texto;
    EXPECT_EQ(s.texto.find("CONFERÊNCIA DO ARQUIVO"), std::string::npos) << s.texto;
  }
  Conferencia conferencia;
  int arquivos = 0;
  for (const auto& d : {s0, s1, s2})
    for (const auto& zip : ArquivosDaPasta(d)) {
      ++arquivos;
      const auto r = conferencia.Confere(zip);
      EXPECT_TRUE(r.erro.empty()) << r.erro;
      for (const auto& a : r.achados) ADD_FAILURE() << zip << ": " << TextoAchado(a);
      // The run's own log holds no finding of the check either.
      const std::string log = LeArquivo(zip.substr(0, zip.size() - 4) + ".ERROLOG.XML");
      EXPECT_EQ(log.find("CONFER\xCA" "NCIA DO ARQUIVO"), std::string::npos) << zip;
    }
  EXPECT_EQ(arquivos, 1 + 9 + 1);
  fs::remove_all(pasta);
}

}  // namespace
}  // namespace gerador::teste
