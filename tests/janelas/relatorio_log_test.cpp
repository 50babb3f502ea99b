// The error-log report written to PDF and read back as text, and the viewer that loads
// ERROLOG.XML.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QGraphicsView>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>

#include <cstdio>
#include <filesystem>

#include "ui/mensagens.h"
#include "app/relatorio_log.h"
#include "data/dm.h"
#include "tests/fixture.h"
#include "tests/janelas/aplicacao_qt.h"

namespace gerador::teste {
namespace {

namespace fs = std::filesystem;


// The text of a PDF, page by page in reading order.
std::string TextoPdf(const std::string& pdf) {
  const std::string txt = pdf + ".txt";
  const std::string cmd = "pdftotext -layout '" + pdf + "' '" + txt + "' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return {};
  return LeArquivo(txt);
}

// The pages of pdftotext's text (separated by form feeds).
std::vector<std::string> Paginas(const std::string& texto) {
  std::vector<std::string> v;
  size_t i = 0;
  for (size_t f = texto.find('\f'); f != std::string::npos; f = texto.find('\f', i)) {
    v.push_back(texto.substr(i, f - i));
    i = f + 1;
  }
  if (i < texto.size() && texto.find_first_not_of(" \n", i) != std::string::npos) v.push_back(texto.substr(i));
  return v;
}

size_t Conta(const std::string& texto, const std::string& trecho) {
  size_t n = 0;
  for (size_t p = texto.find(trecho); p != std::string::npos; p = texto.find(trecho, p + trecho.size())) ++n;
  return n;
}

using Entrada = RelLogErros::Entrada;

Entrada E(const std::string& arquivo, const std::string& linha, const std::string& descricao,
          const std::string& resolver = "Verifique o cadastro") {
  return {arquivo, linha, descricao, resolver, "15/03/2012", "10:20:30"};
}

class RelatorioLogTest : public ::testing::Test {
 protected:
  RelatorioLogTest() : pasta_(PastaTemporaria("relatorio")) { GaranteApp(); }
  ~RelatorioLogTest() override {
    std::error_code ec;
    fs::remove_all(pasta_, ec);
  }
  std::string Gera(std::vector<Entrada> entradas, int* paginas = nullptr) {
    RelLogErros r(std::move(entradas), {"PREFEITURA DE AÇUCENA", "PRAÇA 1, CENTRO", "12.345.678/0001-90"});
    const std::string pdf = pasta_ + "log.pdf";
    const int n = r.SalvaPdf(pdf);
    if (paginas) *paginas = n;
    return TextoPdf(pdf);
  }
  std::string pasta_;
};

TEST_F(RelatorioLogTest, CabecalhoEGrupos) {
  const std::string t = Gera({E("IDE", "1", "CNPJ DA ENTIDADE NÃO ENCONTRADO", "Cadastre o CNPJ\rem Entidades"),
                              E("IDE", "1", "CÓDIGO DO ORGÃO NÃO INFORMADO"), E("ORGAO", "2", "CPF DO GESTOR")});
  ASSERT_FALSE(t.empty()) << "pdftotext";
  EXPECT_NE(t.find("PREFEITURA DE AÇUCENA"), std::string::npos);
  EXPECT_NE(t.find("PRAÇA 1, CENTRO"), std::string::npos);
  EXPECT_NE(t.find("CNPJ: 12.345.678/0001-90"), std::string::npos);
  EXPECT_NE(t.find("Página: 1"), std::string::npos);
  EXPECT_NE(t.find("ARQUIVO DE LOG DA GERAÇÃO DOS ARQUIVOS"), std::string::npos);
  EXPECT_NE(t.find("DATA/HORA DA GERAÇÃO: 15/03/2012 10:20:30"), std::string::npos);
  EXPECT_EQ(Conta(t, "Arquivo: "), 2u);
  EXPECT_NE(t.find("Arquivo: IDE"), std::string::npos);
  EXPECT_NE(t.find("Arquivo: ORGAO"), std::string::npos);
  EXPECT_EQ(Conta(t, "Problema"), 2u);
  EXPECT_EQ(Conta(t, "Como Resolver:"), 2u);
  EXPECT_NE(t.find("Linha: 2"), std::string::npos);
  // One record-number band for the two descriptions of line 1.
  EXPECT_EQ(Conta(t, "Linha: 1"), 1u);
  // "\r" in a hint is a line break.
  const size_t a = t.find("Cadastre o CNPJ"), b = t.find("em Entidades");
  ASSERT_NE(a, std::string::npos);
  ASSERT_NE(b, std::string::npos);
  EXPECT_NE(t.substr(a, b - a).find('\n'), std::string::npos);
  EXPECT_NE(t.find("Quarvela SC Ltda - Software"), std::string::npos);
  EXPECT_NE(t.find("Data: "), std::string::npos);
  EXPECT_NE(t.find("Hora: "), std::string::npos);
}

TEST_F(RelatorioLogTest, EntradasRepetidasImprimemUmaVez) {
  std::vector<Entrada> v(10, E("EMP", "7", "EMPENHO SEM CREDOR", "Informe o credor"));
  // A different description on the same line prints; the same text after it prints again.
  v.push_back(E("EMP", "7", "EMPENHO SEM DATA"));
  v.push_back(E("EMP", "7", "EMPENHO SEM CREDOR", "Informe o credor"));
  const std::string t = Gera(v);
  EXPECT_EQ(Conta(t, "Arquivo: "), 1u);
  EXPECT_EQ(Conta(t, "EMPENHO SEM CREDOR"), 2u);
  EXPECT_EQ(Conta(t, "Informe o credor"), 2u);
  EXPECT_EQ(Conta(t, "EMPENHO SEM DATA"), 1u);
}

TEST_F(RelatorioLogTest, MuitasEntradasQuebramPaginaComCabecalho) {
  std::vector<Entrada> v;
  for (int arq = 0; arq < 6; ++arq)
    for (int l = 1; l <= 20; ++l)
      v.push_back(E("ARQ" + std::to_string(arq), std::to_string(l), "DESCRIÇÃO " + std::to_string(l),
                    "Texto longo de como resolver que ocupa espaço suficiente para quebrar a linha no relatório "
                    "impresso, justificado e crescendo com o texto."));
  int paginas = 0;
  const std::string t = Gera(v, &paginas);
  ASSERT_GT(paginas, 2);
  EXPECT_EQ(Conta(t, "ARQUIVO DE LOG DA GERAÇÃO DOS ARQUIVOS"), static_cast<size_t>(paginas));
  EXPECT_NE(t.find("Página: " + std::to_string(paginas)), std::string::npos);
  // A file's bar and the column captions are printed on every page where its entries are.
  const std::vector<std::string> folhas = Paginas(t);
  ASSERT_EQ(folhas.size(), static_cast<size_t>(paginas));
  for (size_t p = 0; p < folhas.size(); ++p) {
    // Each page begins with a file bar followed by the captions.
    const size_t barra = folhas[p].find("Arquivo: ARQ");
    ASSERT_NE(barra, std::string::npos) << "página " << p + 1;
    const size_t legenda = folhas[p].find("Como Resolver:", barra);
    ASSERT_NE(legenda, std::string::npos) << "página " << p + 1;
    const size_t primeiraDescricao = folhas[p].find("DESCRIÇÃO ");
    EXPECT_LT(legenda, primeiraDescricao) << "página " << p + 1;
    EXPECT_EQ(Conta(folhas[p], "Arquivo: ARQ"), Conta(folhas[p], "Como Resolver:")) << "página " << p + 1;
  }
  // Each file's bar once per page it is on, never more.
  size_t barras = 0;
  for (const auto& f : folhas) barras += Conta(f, "Arquivo: ");
  EXPECT_GT(barras, 6u);
  EXPECT_LE(barras, 6u + folhas.size());
}

TEST_F(RelatorioLogTest, LogVazioDaUmaPaginaSoComCabecalho) {
  int paginas = 0;
  const std::string t = Gera({}, &paginas);
  EXPECT_EQ(paginas, 1);
  EXPECT_EQ(Conta(t, "Arquivo: "), 0u);
  EXPECT_NE(t.find("ARQUIVO DE LOG DA GERAÇÃO DOS ARQUIVOS"), std::string::npos);
}

TEST_F(RelatorioLogTest, PreviaAbreNoTopoDaPrimeiraPaginaESalvaPdf) {
  std::vector<Entrada> v;
  for (int l = 1; l <= 80; ++l) v.push_back(E("EMP", std::to_string(l), "EMPENHO SEM CREDOR " + std::to_string(l)));
  RelLogErros r(v, {"PREFEITURA DE AÇUCENA", "PRAÇA 1", "1"});
  QPrinter impressora(QPrinter::HighResolution);
  RelLogErros::ConfiguraPagina(impressora);
  auto previa = r.CriaPrevia(impressora, nullptr);
  previa->resize(900, 700);
  previa->show();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  // Maximised by the window system a moment later: still the top of page 1.
  previa->resize(1000, 740);
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  auto* w = previa->findChild<QPrintPreviewWidget*>();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->zoomMode(), QPrintPreviewWidget::FitToWidth);
  EXPECT_GT(w->pageCount(), 1);
  auto* vista = w->findChild<QGraphicsView*>();
  ASSERT_NE(vista, nullptr);
  QScrollBar* barra = vista->verticalScrollBar();
  ASSERT_GT(barra->maximum(), barra->minimum());  // more than fits: the view scrolls
  EXPECT_EQ(barra->value(), barra->minimum());
  EXPECT_EQ(w->currentPage(), 1);

  // "Salvar PDF" beside printing.
  QAction* salvar = previa->findChild<QAction*>(QStringLiteral("acaoSalvarPdf"));
  ASSERT_NE(salvar, nullptr);
  EXPECT_EQ(salvar->text().toStdString(), "Salvar PDF");
  const std::string pdf = pasta_ + "salvo";
  GanchoArquivoPdf = [&](QWidget*) { return pdf; };
  salvar->trigger();
  GanchoArquivoPdf = nullptr;
  const std::string texto = TextoPdf(pdf + ".pdf");
  EXPECT_NE(texto.find("EMPENHO SEM CREDOR 80"), std::string::npos);
  previa->close();
}

// ---------------------------------------------------------------- the viewer

class RelatorioLogVisualizadorTest : public ::testing::Test {
 protected:
  RelatorioLogVisualizadorTest()
      : banco_("INSERT INTO CADCLI (EMPRESA, CLNT1, ENDERE, CGC, MEXER) VALUES (1, 'PREFEITURA X', 'RUA Y', "
               "'1', '2012');") {
    GaranteApp();
    dm_.Conecta();
    GanchoMensagens = [this](const CaixaMensagem& c) {
      caixas_.push_back(c);
      return Resposta::Ok;
    };
    GanchoVisualizacao = [this](RelLogErros& r) { mostrados_.push_back(r.Entradas()); };
  }
  ~RelatorioLogVisualizadorTest() override {
    GanchoMensagens = nullptr;
    GanchoVisualizacao = nullptr;
  }
  std::string Errolog() const { return banco_.pasta + "ARQ2012/ERROLOG.XML"; }

  BancoTeste banco_;
  TDM dm_;
  std::vector<CaixaMensagem> caixas_;
  std::vector<std::vector<Entrada>> mostrados_;
};

TEST_F(RelatorioLogVisualizadorTest, SemArquivoAvisa) {
  SmLogErrosClick(nullptr);
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_EQ(caixas_[0].texto, "Arquivo de Log não Encontrado!");
  EXPECT_EQ(caixas_[0].titulo, "Atenção");
  EXPECT_EQ(caixas_[0].icone, Icone::Erro);
  EXPECT_TRUE(mostrados_.empty());
}

TEST_F(RelatorioLogVisualizadorTest, CarregaOLogGravadoEMostra) {
  dm_.CriaLogErros();
  Dataset& log = dm_.CdsLogErros;
  for (int i = 1; i <= 3; ++i) {
    log.Append();
    log.FieldByName("ARQUIVO").SetValue(Valor("IDE"));
    log.FieldByName("LINHA").SetValue(Valor(i));
    log.FieldByName("DESCRICAO").SetValue(Valor("DESCRIÇÃO " + std::to_string(i)));
    log.FieldByName("RESOLVER").SetValue(Valor("Resolver\r" + std::to_string(i)));
    log.Post();
  }
  log.SaveToFile(Errolog());
  dm_.CriaLogErros();  // the viewer reads the file, not what is in memory

  SmLogErrosClick(nullptr);
  EXPECT_TRUE(caixas_.empty()) << caixas_[0].texto;
  ASSERT_EQ(mostrados_.size(), 1u);
  ASSERT_EQ(mostrados_[0].size(), 3u);
  EXPECT_EQ(mostrados_[0][2].descricao, "DESCRIÇÃO 3");
  EXPECT_EQ(mostrados_[0][2].resolver, "Resolver\r3");
  EXPECT_EQ(mostrados_[0][2].linha, "3");
  EXPECT_EQ(dm_.CdsLogErros.RecordCount(), 3);
}

TEST_F(RelatorioLogVisualizadorTest, ArquivoDanificadoNomeiaOArquivo) {
  for (const char* conteudo : {"<DATAPACKET><METADATA><FIELDS>", "isto não é xml", ""}) {
    caixas_.clear();
    GravaArquivo(Errolog(), conteudo);
    SmLogErrosClick(nullptr);
    ASSERT_EQ(caixas_.size(), 1u) << conteudo;
    EXPECT_EQ(caixas_[0].titulo, "Erro");
    EXPECT_EQ(caixas_[0].icone, Icone::Erro);
    EXPECT_NE(caixas_[0].texto.find(Errolog()), std::string::npos) << caixas_[0].texto;
    EXPECT_TRUE(mostrados_.empty());
  }
}

}  // namespace
}  // namespace gerador::teste
