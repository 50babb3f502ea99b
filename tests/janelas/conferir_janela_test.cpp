// "Conferir arquivo…" of the generation window, offscreen: the archive chosen is checked and
// its findings go to the error-log report; a clean or unreadable archive gives a message.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "app/arquivos_da_pasta.h"
#include "app/conferir_janela.h"
#include "app/gera_txt_janela.h"
#include "ui/mensagens.h"
#include "app/principal.h"
#include "app/relatorio_log.h"
#include "data/dm.h"
#include "generation/conferencia.h"
#include "generation/zipar.h"
#include "tests/fixture.h"
#include "tests/janelas/aplicacao_qt.h"

namespace gerador::teste {
namespace {

namespace fs = std::filesystem;

const char* const kDados = R"SQL(
INSERT INTO CADCLI (EMPRESA, CLNT1, ENDERE, CGC, MEXER, HABITANTES) VALUES (1, 'PREFEITURA DE TESTE', 'PRAÇA 1', '12.345.678/0001-90', '2012', 10000);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, CGC) VALUES (1, 'PREFEITURA', 1, 2, '12.345.678/0001-90');
)SQL";

// An inclusion-of-programmes archive whose programme line has a date that does not exist.
void GravaInclusao(const std::string& destino, const std::string& dataLei) {
  const std::string fontes = PastaTemporaria("gerador-conf-janela");
  GravaArquivo(fontes + "IDE.CSV", "01338;12345678000190;02;02;2012;03;13032012\r\n");
  GravaArquivo(fontes + "PROANUAL.CSV", "0001;GESTAO;OBJETIVO;15000000;1.234;" + dataLei + ";20122011\r\n");
  GravaArquivo(fontes + "AMPANUAL.CSV", "");
  fs::rename(Zipar(fontes, "X.ZIP").arquivo, destino);
  fs::remove_all(fontes);
}

class ConferirJanelaTest : public ::testing::Test {
 protected:
  ConferirJanelaTest() : banco_(kDados) {
    GaranteApp();
    GanchoMensagens = [this](const CaixaMensagem& c) {
      caixas_.push_back(c);
      return Resposta::Ok;
    };
    GanchoVisualizacao = [this](RelLogErros& r) { relatorios_.push_back(r.Entradas()); };
    GanchoArquivoConferir = [this](QWidget*) { return escolhido_; };
    // The archive's contents: what it says and holds is recorded, and its "Log de Erros"
    // opened as the user would.
    GanchoConteudo = [this](ConteudoArquivoJanela& j) {
      vereditos_.push_back(j.Veredito->text().toStdString());
      std::vector<std::string> linhas;
      for (int i = 0; i < j.Lista->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* it = j.Lista->topLevelItem(i);
        linhas.push_back((it->text(0) + "|" + it->text(1) + "|" + it->text(2)).toStdString());
      }
      conteudos_.push_back(linhas);
      if (j.BtnLog->isEnabled()) j.BtnLog->click();
    };
  }
  ~ConferirJanelaTest() override {
    GanchoMensagens = nullptr;
    GanchoVisualizacao = nullptr;
    GanchoArquivoConferir = nullptr;
    GanchoConteudo = nullptr;
  }
  TFRM_GERA_TXT* AbreGeracao() {
    principal_ = std::make_unique<TFRM_PRINCIPAL>();
    principal_->show();
    QCoreApplication::processEvents();
    principal_->SmGeraTXT->click();
    return qobject_cast<TFRM_GERA_TXT*>(principal_->JanelaFilha());
  }

  BancoTeste banco_;
  TDM dm_;
  std::vector<CaixaMensagem> caixas_;
  std::vector<std::vector<RelLogErros::Entrada>> relatorios_;
  std::string escolhido_;
  std::vector<std::string> vereditos_;
  std::vector<std::vector<std::string>> conteudos_;
  std::unique_ptr<TFRM_PRINCIPAL> principal_;
};

TEST_F(ConferirJanelaTest, ConferirArquivoMostraOsAchadosNoRelatorio) {
  TFRM_GERA_TXT* g = AbreGeracao();
  ASSERT_NE(g, nullptr);
  ASSERT_NE(g->BtnConferir, nullptr);
  EXPECT_EQ(g->BtnConferir->text().toStdString(), "Con&ferir arquivo…");

  // No archive chosen: nothing happens.
  g->BtnConferir->click();
  EXPECT_TRUE(caixas_.empty());
  EXPECT_TRUE(relatorios_.empty());

  // An archive with a broken date: the finding in the report, grouped under the check.
  escolhido_ = banco_.saida + "AIP_01338_2012.ZIP";
  GravaInclusao(escolhido_, "31022011");
  g->BtnConferir->click();
  ASSERT_EQ(relatorios_.size(), 1u);
  ASSERT_EQ(relatorios_[0].size(), 1u);
  const auto& e = relatorios_[0][0];
  EXPECT_EQ(e.arquivo, "CONFERÊNCIA DO ARQUIVO AIP_01338_2012.ZIP");
  EXPECT_EQ(e.linha, "1");
  EXPECT_EQ(e.descricao, "PROANUAL.CSV, linha 1, campo 6: \"31022011\" não é uma data ddmmaaaa que exista");
  EXPECT_NE(e.resolver.find("NÃO SEGUE O LEIAUTE DO SICOM"), std::string::npos);
  EXPECT_TRUE(caixas_.empty());
  // The archive's contents beside the verdict: files, lines, sizes and the totals.
  ASSERT_EQ(vereditos_.size(), 1u);
  EXPECT_EQ(vereditos_[0].rfind("Arquivo AIP_01338_2012.ZIP conferido: 2 linhas, 1 inconsistência", 0), 0u)
      << vereditos_[0];
  ASSERT_EQ(conteudos_.size(), 1u);
  EXPECT_EQ(conteudos_[0], (std::vector<std::string>{"AMPANUAL.CSV|0|0 bytes", "IDE.CSV|1|45 bytes",
                                                     "PROANUAL.CSV|1|55 bytes", "Total: 3 arquivos|2|100 bytes"}));

  // A clean archive: said so, and no report to open (it has no log beside it either).
  GravaInclusao(escolhido_, "15122011");
  g->BtnConferir->click();
  EXPECT_EQ(relatorios_.size(), 1u);
  EXPECT_TRUE(caixas_.empty());
  ASSERT_EQ(vereditos_.size(), 2u);
  EXPECT_EQ(vereditos_[1],
            "Arquivo AIP_01338_2012.ZIP conferido: 2 linhas, nenhuma inconsistência com o leiaute do SICOM.\n"
            "O log da geração deste arquivo não foi encontrado ao lado dele.");

  // Something that is not an archive: the reason, as an error, in the program's words.
  escolhido_ = banco_.saida + "LEIA.ZIP";
  GravaArquivo(escolhido_, "texto");
  g->BtnConferir->click();
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_EQ(caixas_[0].titulo, "Erro");
  EXPECT_NE(caixas_[0].texto.find("Não foi possível ler o arquivo"), std::string::npos) << caixas_[0].texto;
  EXPECT_NE(caixas_[0].texto.find("não é um arquivo ZIP"), std::string::npos) << caixas_[0].texto;
  EXPECT_EQ(caixas_[0].texto.find("Not a zip"), std::string::npos) << caixas_[0].texto;
}

}  // namespace
}  // namespace gerador::teste
