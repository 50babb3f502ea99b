// "Comparar com o enviado…", offscreen: the archive against the copy of the one marked as
// sent (or an earlier one chosen when none was), the differences in the error-log report,
// a message when both hold the same content.
#include <gtest/gtest.h>

#include <QPushButton>
#include <QTableWidget>

#include <filesystem>
#include <string>
#include <vector>

#include "app/comparar_janela.h"
#include "app/historico_janela.h"
#include "app/relatorio_log.h"
#include "generation/historico.h"
#include "generation/zipar.h"
#include "tests/fixture.h"
#include "tests/janelas/aplicacao_qt.h"
#include "ui/mensagens.h"

namespace gerador::teste {
namespace {

namespace fs = std::filesystem;

// Builds an archive holding IDE.CSV and one EMP.CSV line whose 14th field is valor. The zip is
// made in a temporary folder and moved onto destino, and any archive already at destino is removed
// first.
void GravaMarco(const std::string& destino, const std::string& valor) {
  const std::string fontes = PastaTemporaria("gerador-comp-janela");
  GravaArquivo(fontes + "IDE.CSV", "01338;12345678000190;02;02;2012;03;13032012\r\n");
  GravaArquivo(fontes + "EMP.CSV",
               "10;02;02001;04;122;0002;2001;339030;00;301;02032012;1;01;" + valor +
                   ";PAPELARIA;2;21345678000101;MATERIAL;2; ; ; ;2;000412;2012;ANTONIO;33344455566\r\n");
  fs::remove(destino);
  fs::rename(Zipar(fontes, "X.ZIP").arquivo, destino);
  fs::remove_all(fontes);
}

// The hooks capture message boxes (answered Ok) and report entries instead of showing them. The
// earlier-archive chooser returns anterior_, which starts empty, meaning none chosen. The
// destructor clears the hooks because their lambdas capture this.
class CompararJanelaTest : public ::testing::Test {
 protected:
  CompararJanelaTest() {
    GaranteApp();
    GanchoMensagens = [this](const CaixaMensagem& c) {
      caixas_.push_back(c);
      return Resposta::Ok;
    };
    GanchoVisualizacao = [this](RelLogErros& r) { relatorios_.push_back(r.Entradas()); };
    GanchoArquivoAnterior = [this](QWidget*) { return anterior_; };
    pasta_ = PastaTemporaria("gerador-comp-janela-pasta");
    arquivo_ = pasta_ + "AM_01338_02_03_2012.ZIP";
  }
  ~CompararJanelaTest() override {
    GanchoMensagens = nullptr;
    GanchoVisualizacao = nullptr;
    GanchoArquivoAnterior = nullptr;
    fs::remove_all(pasta_);
  }
  std::vector<CaixaMensagem> caixas_;
  std::vector<std::vector<RelLogErros::Entrada>> relatorios_;
  std::string pasta_, arquivo_, anterior_;
};

TEST_F(CompararJanelaTest, ComOEnviadoEComOutroAnterior) {
  // The first content, 235075, is marked as sent with receipt 77. It is then regenerated as
  // 245075, so the archive now differs from the sent copy.
  GravaMarco(arquivo_, "235075");
  ASSERT_EQ(MarcaEnviado(arquivo_, "77"), "");
  GravaMarco(arquivo_, "245075");
  ComparaComEnviadoNaJanela(nullptr, arquivo_);
  // The streamed front() runs only when the assertion fails, that is when caixas_ is not empty.
  ASSERT_TRUE(caixas_.empty()) << caixas_.front().texto;
  ASSERT_EQ(relatorios_.size(), 1u);
  const auto& e = relatorios_[0];
  ASSERT_EQ(e.size(), 2u);
  EXPECT_EQ(e[0].arquivo, "EMP.CSV");
  EXPECT_EQ(e[0].linha, "1");
  EXPECT_EQ(e[0].descricao, "[alterado] empenho 10: 301;02032012; campo 14: \"235075\" -> \"245075\"");
  // Field 14 is read as cents: 235075 becomes 2.350,75 and 245075 becomes 2.450,75, so the
  // difference is 10000 cents, shown as 100,00.
  EXPECT_EQ(e[1].descricao, "Total 10 campo 14 (empenho): antes 2.350,75, depois 2.450,75, diferença 100,00");

  // Marked as sent again: the same content.
  ASSERT_EQ(MarcaEnviado(arquivo_, "78"), "");
  ComparaComEnviadoNaJanela(nullptr, arquivo_);
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_EQ(caixas_[0].texto, "O arquivo AM_01338_02_03_2012.ZIP tem o mesmo conteúdo do enviado ao Tribunal.");

  // A folder without a sent mark: the earlier archive is asked for (none chosen: nothing).
  const std::string outra = pasta_ + "outra/";
  fs::create_directories(outra);
  GravaMarco(outra + "AM_01338_02_03_2012.ZIP", "100000");
  ComparaComEnviadoNaJanela(nullptr, outra + "AM_01338_02_03_2012.ZIP");
  // The folder has no sent mark and the chooser returns "", so no report is added.
  EXPECT_EQ(relatorios_.size(), 1u);
  // The chosen earlier archive now holds 245075, compared against the 100000 written in outra.
  anterior_ = arquivo_;
  ComparaComEnviadoNaJanela(nullptr, outra + "AM_01338_02_03_2012.ZIP");
  ASSERT_EQ(relatorios_.size(), 2u);
  EXPECT_EQ(relatorios_[1][0].descricao, "[alterado] empenho 10: 301;02032012; campo 14: \"245075\" -> \"100000\"");
}

// The year at a glance: a row per archive of the folder's history; the sent mark from the
// window, and the comparison of the selected row.
TEST_F(CompararJanelaTest, JanelaDoAno) {
  GravaMarco(arquivo_, "235075");
  // The March entry is completed, compressed and checked clean; the February entry below is
  // cancelled with no hashes and no check result.
  AcrescentaHistorico(pasta_,
                      "{\"evento\":\"geracao\",\"quando\":\"2012-04-02T10:00:00Z\",\"entidade\":1,\"documento\":1,"
                      "\"mes\":\"03\",\"situacao\":\"concluída\",\"arquivo\":\"AM_01338_02_03_2012.ZIP\","
                      "\"compactado\":true,\"sha256\":\"ab\",\"sha256_conteudo\":\"cd\",\"conferido_limpo\":true}");
  AcrescentaHistorico(pasta_,
                      "{\"evento\":\"geracao\",\"quando\":\"2012-04-02T10:05:00Z\",\"entidade\":1,\"documento\":1,"
                      "\"mes\":\"02\",\"situacao\":\"cancelada\",\"arquivo\":\"AM_01338_02_02_2012.ZIP\","
                      "\"compactado\":false}");
  TFRM_HISTORICO janela(pasta_);
  ASSERT_EQ(janela.grade->rowCount(), 2);
  auto celula = [&](int l, int c) { return janela.grade->item(l, c)->text().toStdString(); };
  // Rows are ordered by month, so February comes first even though its entry was appended later.
  EXPECT_EQ(celula(0, 0), "AM_01338_02_02_2012.ZIP");  // by month
  EXPECT_EQ(celula(0, 4), "cancelada");
  EXPECT_EQ(celula(0, 5), "");
  EXPECT_EQ(celula(1, 0), "AM_01338_02_03_2012.ZIP");
  // The UTC timestamp of the entry is shown in day/month/year order.
  EXPECT_EQ(celula(1, 3), "02/04/2012 10:00:00 UTC");
  EXPECT_EQ(celula(1, 5), "limpa");
  EXPECT_EQ(celula(1, 6), "não");

  // The receipt hook answers the question asked when marking a row as sent; its value fills column
  // 7.
  GanchoRecibo = [](QWidget*) { return std::string("2012-0099"); };
  janela.grade->selectRow(1);
  janela.BtnEnviado->click();
  GanchoRecibo = nullptr;
  EXPECT_EQ(celula(1, 7), "2012-0099");
  EXPECT_EQ(celula(1, 8), "não");
  // Generated again after the mark, with another content: changed after it was sent.
  GravaMarco(arquivo_, "999999");
  // A later entry with different content hashes is appended for the same archive.
  AcrescentaHistorico(pasta_,
                      "{\"evento\":\"geracao\",\"quando\":\"2012-04-03T10:00:00Z\",\"entidade\":1,\"documento\":1,"
                      "\"mes\":\"03\",\"situacao\":\"concluída\",\"arquivo\":\"AM_01338_02_03_2012.ZIP\","
                      "\"compactado\":true,\"sha256\":\"ef\",\"sha256_conteudo\":\"01\",\"conferido_limpo\":true}");
  // Atualiza rereads the history, so the row now shows it was changed after being marked sent.
  janela.Atualiza();
  EXPECT_EQ(celula(1, 8), "sim");
  janela.grade->selectRow(1);
  // Compares the selected row's archive with its sent copy: 235075 against 999999.
  janela.BtnComparar->click();
  ASSERT_EQ(relatorios_.size(), 1u);
  EXPECT_EQ(relatorios_[0][0].descricao, "[alterado] empenho 10: 301;02032012; campo 14: \"235075\" -> \"999999\"");
}

}  // namespace
}  // namespace gerador::teste
