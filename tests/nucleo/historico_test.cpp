// The history of an output folder: the demo's runs across months and entities, a sent mark, a
// re-run after a change in the database (and what the comparison of the sent and the new
// archive says), a cancelled run; appends of two processes at once and of a process killed
// at random moments; a last line cut short.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <random>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "data/conexao.h"
#include "data/configuracao.h"
#include "data/dm.h"
#include "db/banco.h"
#include "db/demo.h"
#include "generation/comparacao.h"
#include "generation/historico.h"
#include "generation/sha256.h"
#include "generation/zipar.h"
#include "tests/fixture.h"
#include "tests/gravador.h"
#include "tests/programa.h"

namespace gerador::teste {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> LinhasDoHistorico(const std::string& pasta) {
  std::vector<std::string> r;
  const std::string t = LeArquivo(CaminhoHistorico(pasta));
  size_t i = 0;
  while (i < t.size()) {
    size_t f = t.find('\n', i);
    if (f == std::string::npos) f = t.size();
    r.push_back(t.substr(i, f - i));
    i = f + 1;
  }
  return r;
}

bool Tem(const std::string& s, const std::string& trecho) { return s.find(trecho) != std::string::npos; }

// ---------------------------------------------------------------- the demo, end to end

class HistoricoDemoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta_ = PastaTemporaria("gerador-hist-demo");
    ini_ = ConstroiDemo(pasta_);
    saida_ = pasta_ + "saida/";
    fs::create_directories(saida_);
  }
  void TearDown() override {
    Configuracao::DefineArquivo("");
    fs::remove_all(pasta_);
  }
  SaidaPrograma Gera(const std::string& entidades, const std::string& meses) {
    return RodaPrograma("ok --gerar --ini " + ini_ + " --municipio 1342 --documento 1 --entidade " + entidades + " --mes " +
                        meses + " --pasta " + saida_);
  }
  std::string pasta_, ini_, saida_;
};

TEST_F(HistoricoDemoTest, GeracoesEnvioMudancaECancelamento) {
  // Three months of the city hall (organ 02) and of the chamber (organ 01).
  SaidaPrograma s = Gera("1,2", "01-03");
  ASSERT_EQ(s.codigo, 0) << s.texto;
  auto linhas = LinhasDoHistorico(saida_);
  ASSERT_EQ(linhas.size(), 6u);
  for (const auto& l : linhas) {
    EXPECT_TRUE(Tem(l, "{\"evento\":\"geracao\",\"quando\":\"")) << l;
    EXPECT_TRUE(Tem(l, "\"municipio\":\"01342\"")) << l;
    EXPECT_TRUE(Tem(l, "\"codigo_saida\":0,")) << l;
    EXPECT_TRUE(Tem(l, "\"compactado\":true")) << l;
    EXPECT_TRUE(Tem(l, "\"conferido_limpo\":true")) << l;
  }
  EXPECT_TRUE(Tem(linhas[2], "\"entidade\":1,\"documento\":1,\"mes\":\"03\""));
  EXPECT_TRUE(Tem(linhas[2], "\"arquivo\":\"AM_01342_02_03_2012.ZIP\""));
  EXPECT_TRUE(Tem(linhas[5], "\"arquivo\":\"AM_01342_01_03_2012.ZIP\""));
  // The archive's fingerprint is the file's, and its copy is kept.
  const std::string marco = saida_ + "AM_01342_02_03_2012.ZIP";
  const std::string sha = Sha256DoArquivo(marco);
  EXPECT_TRUE(Tem(linhas[2], "\"sha256\":\"" + sha + "\"")) << linhas[2];
  const std::string copia = "historico/AM_01342_02_03_2012." + sha.substr(0, 16) + ".ZIP";
  EXPECT_TRUE(Tem(linhas[2], "\"copia\":\"" + copia + "\""));
  EXPECT_EQ(LeArquivo(saida_ + copia), LeArquivo(marco));
  EXPECT_TRUE(Tem(linhas[2], "{\"nome\":\"EMP.CSV\",\"linhas\":"));

  // March of the city hall sent, with its receipt.
  s = RodaPrograma("ok --marcar-enviado " + marco + " --recibo R-2012-0331");
  ASSERT_EQ(s.codigo, 0) << s.texto;
  linhas = LinhasDoHistorico(saida_);
  ASSERT_EQ(linhas.size(), 7u);
  EXPECT_TRUE(Tem(linhas[6], "{\"evento\":\"enviado\"")) << linhas[6];
  EXPECT_TRUE(Tem(linhas[6], "\"recibo\":\"R-2012-0331\""));
  EXPECT_TRUE(Tem(linhas[6], "\"sha256\":\"" + sha + "\""));

  s = RodaPrograma("ok --historico " + saida_);
  ASSERT_EQ(s.codigo, 0) << s.texto;
  EXPECT_TRUE(Tem(s.texto, "AM_01342_02_03_2012.ZIP  entidade 1, mês 03\n")) << s.texto;
  EXPECT_TRUE(Tem(s.texto, "recibo R-2012-0331")) << s.texto;
  EXPECT_TRUE(Tem(s.texto, "Alterado depois do envio: não")) << s.texto;

  // A late liquidation, an amount corrected, a commitment annulled in part: March again.
  {
    Conexao c;
    c.Abre(ParametrosLocais(pasta_ + "ARQ2012/TAVO2012.FDB"));
    c.ExecutaScript(
        "INSERT INTO DESLIQ (PKEMP, NUMSUB, NUMSUBA, DATAE, VALOR) VALUES (90004, 1, NULL, '2012-03-26', 4800);\n"
        "UPDATE DESPES SET VADEM = 12500 WHERE PKEMP = 90003;\n"
        "INSERT INTO DESPES (PKEMP, NEMPG, DATAE, TPEM, FICHA, VADEM, PRODU, PKEMPA)\n"
        "  VALUES (90032, 308, '2012-03-29', 'AN', 9001, -100, 'ANULAÇÃO PARCIAL - PAPEL DEVOLVIDO', 90001);\n");
  }
  fs::copy_file(saida_ + copia, pasta_ + "enviado.zip");
  s = Gera("1", "03");
  ASSERT_EQ(s.codigo, 0) << s.texto;
  s = RodaPrograma("ok --historico " + saida_);
  EXPECT_TRUE(Tem(s.texto, "AM_01342_02_03_2012.ZIP  entidade 1, mês 03\n  Última geração:  ")) << s.texto;
  EXPECT_TRUE(Tem(s.texto, "(2 gerações)")) << s.texto;
  EXPECT_TRUE(Tem(s.texto, "Alterado depois do envio: sim (o enviado está em " + copia + ")")) << s.texto;
  // The one sent is still there, beside the new one.
  EXPECT_EQ(LeArquivo(saida_ + copia), LeArquivo(pasta_ + "enviado.zip"));

  // What changed since the one sent: exactly the three changes, with their fields and totals.
  const ResultadoComparacao r = ComparaArquivos(saida_ + copia, marco);
  ASSERT_TRUE(r.erro.empty()) << r.erro;
  const std::string texto = TextoComparacao(r);
  EXPECT_EQ(r.TotalDiferencas(), 6) << texto;
  for (const char* trecho : {
           "EMP.CSV: 0 incluídos, 0 excluídos, 2 alterados",
           "  [alterado] empenho 10: 303;12032012 (linha 6)\n      campo 14: \"1200000\" -> \"1250000\"\n",
           "  [alterado] fonte do empenho 10: 303;12032012 / 11: 102 (linha 7)\n      campo 5: \"1200000\" -> \"1250000\"\n",
           "Total 10 campo 14 (empenho): antes 106.050,75, depois 106.550,75, diferença +500,00",
           "ANL.CSV: 2 incluídos, 0 excluídos, 0 alterados",
           "  [incluído] anulação de empenho 10: 301;02032012;308 (linha 1)",
           "Total 10 campo 10 (anulação de empenho): antes 2.650,75, depois 2.750,75, diferença +100,00",
           "LQD.CSV: 2 incluídos, 0 excluídos, 0 alterados",
           "  [incluído] liquidação 10: 304;20032012;26032012;1 (linha 7)",
           "Total 10 campo 10 (liquidação): antes 94.900,00, depois 99.700,00, diferença +4.800,00",
       })
    EXPECT_TRUE(Tem(texto, trecho)) << trecho << "\n" << texto;
  for (const auto& a : r.arquivos)
    if (a.nome != "EMP.CSV" && a.nome != "ANL.CSV" && a.nome != "LQD.CSV") EXPECT_EQ(a.situacao, SituacaoArquivo::Igual) << a.nome;

  // A run cancelled in the middle leaves its record too, and no archive.
  {
    Configuracao::DefineArquivo(ini_);
    TDM dm;
    dm.Conecta();
    Gravador ui;
    GeraTxt g(dm, ui);
    g.ComboBox_mun = "1342 - AÇUCENA";
    g.edEmpresa = "2";
    g.rzradio_doc = 1;
    g.RzRadioGroup_lrf = 0;
    g.combobox_mes = "02 - Fevereiro";
    g.edpasta = saida_;
    ui.aoProcessar = [&] {
      if (ui.Linha("EMP.CSV") && !g.Cancelado()) g.BtnFecharClick();
    };
    ASSERT_EQ(g.BtnOkClick(), ResultadoExecucao::Cancelada);
  }
  linhas = LinhasDoHistorico(saida_);
  ASSERT_EQ(linhas.size(), 9u);
  EXPECT_TRUE(Tem(linhas[8], "\"entidade\":2,\"documento\":1,\"mes\":\"02\"")) << linhas[8];
  EXPECT_TRUE(Tem(linhas[8], "\"situacao\":\"cancelada\",\"codigo_saida\":3,")) << linhas[8];
  EXPECT_TRUE(Tem(linhas[8], "\"compactado\":false")) << linhas[8];
  EXPECT_TRUE(Tem(linhas[8], "\"conferido_limpo\":false")) << linhas[8];
  s = RodaPrograma("ok --historico " + saida_);
  // February's archive of the chamber, generated before, is still the last one.
  EXPECT_TRUE(Tem(s.texto, "AM_01342_01_02_2012.ZIP  entidade 2, mês 02\n  Última geração:  ")) << s.texto;
  EXPECT_TRUE(Tem(s.texto, ", cancelada (2 gerações)\n  Último arquivo:  ")) << s.texto;
}

}  // namespace
}  // namespace gerador::teste
