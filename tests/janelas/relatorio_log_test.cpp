// The error-log report written to PDF and read back as text, and the viewer that loads
// ERROLOG.XML.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QDateTime>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QGraphicsView>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QScrollBar>

#include <cstdio>
#include <filesystem>
#include <sstream>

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

std::string T(const QString& s) { return s.toStdString(); }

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
  const std::string conferencia = "CONFERÊNCIA DO ARQUIVO AM_01338_02_03_2012.ZIP";
  const std::string t = Gera({E("IDE", "1", "CNPJ DA ENTIDADE NÃO ENCONTRADO", "Cadastre o CNPJ\rem Entidades"),
                              E("IDE", "1", "CÓDIGO DO ORGÃO NÃO INFORMADO"), E("ORGAO", "2", "CPF DO GESTOR"),
                              E(conferencia, "7", "EMP.CSV, linha 7, campo 3"), E(conferencia, "0", "EMP.CSV: mais 3")});
  ASSERT_FALSE(t.empty()) << "pdftotext";
  EXPECT_NE(t.find("PREFEITURA DE AÇUCENA"), std::string::npos);
  EXPECT_NE(t.find("PRAÇA 1, CENTRO"), std::string::npos);
  EXPECT_NE(t.find("CNPJ: 12.345.678/0001-90"), std::string::npos);
  EXPECT_NE(t.find("Página: 1"), std::string::npos);
  EXPECT_NE(t.find("ARQUIVO DE LOG DA GERAÇÃO DOS ARQUIVOS"), std::string::npos);
  EXPECT_NE(t.find("DATA/HORA DA GERAÇÃO: 15/03/2012 10:20:30"), std::string::npos);
  EXPECT_EQ(Conta(t, "Arquivo: "), 3u);
  EXPECT_NE(t.find("Arquivo: IDE"), std::string::npos);
  EXPECT_NE(t.find("Arquivo: ORGAO"), std::string::npos);
  EXPECT_EQ(Conta(t, "Problema"), 3u);
  EXPECT_EQ(Conta(t, "Como Resolver:"), 3u);
  // A generator's record number is no line of its file: only a check's finding shows a line,
  // and one about a whole file (0) none.
  EXPECT_EQ(Conta(t, "Linha: 1"), 0u);
  EXPECT_EQ(Conta(t, "Linha: 2"), 0u);
  EXPECT_EQ(Conta(t, "Linha: 7"), 1u);
  EXPECT_EQ(Conta(t, "Linha: 0"), 0u);
  EXPECT_EQ(RelLogErros::LinhaExibida(E(conferencia, "7", "x")), "7");
  EXPECT_EQ(RelLogErros::LinhaExibida(E("EMP", "7", "x")), "");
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
  std::vector<CaixaMensagem> caixas;
  GanchoMensagens = [&](const CaixaMensagem& c) {
    caixas.push_back(c);
    return Resposta::Ok;
  };
  GanchoArquivoPdf = [&](QWidget*, const std::string&) { return pdf; };
  salvar->trigger();
  GanchoArquivoPdf = nullptr;
  GanchoMensagens = nullptr;
  // Said once written, with where.
  ASSERT_EQ(caixas.size(), 1u);
  EXPECT_EQ(caixas[0].texto, "Relatório salvo em " + pdf + ".pdf");
  const std::string texto = TextoPdf(pdf + ".pdf");
  EXPECT_NE(texto.find("EMPENHO SEM CREDOR 80"), std::string::npos);
  // The PDF's title is the report's name, not an internal one.
  const std::string info = pdf + ".info";
  if (std::system(("pdfinfo '" + pdf + ".pdf' > '" + info + "' 2>/dev/null").c_str()) == 0) {
    const std::string dados = LeArquivo(info);
    EXPECT_NE(dados.find("Log de Erros"), std::string::npos) << dados;
    EXPECT_EQ(dados.find("RelLogErros"), std::string::npos) << dados;
  }
  previa->close();
}

// The page of every picture in a PDF (`pdfimages -list`; a transparency mask is not one).
std::vector<int> PaginasComImagem(const std::string& pdf) {
  const std::string lista = pdf + ".imagens";
  if (std::system(("pdfimages -list '" + pdf + "' > '" + lista + "' 2>/dev/null").c_str()) != 0) return {};
  std::istringstream in(LeArquivo(lista));
  std::string linha;
  std::vector<int> paginas;
  while (std::getline(in, linha)) {
    std::istringstream campos(linha);
    int pagina = 0, numero = 0;
    std::string tipo;
    // The header lines do not start with a number.
    if (campos >> pagina >> numero >> tipo && tipo == "image") paginas.push_back(pagina);
  }
  return paginas;
}

// Pixels of one page of a PDF, rendered small, that carry the search highlight's yellow.
int PixelsDestacados(const std::string& pdf, int pagina) {
  const std::string base = pdf + ".p" + std::to_string(pagina);
  const std::string cmd = "pdftoppm -png -r 40 -singlefile -f " + std::to_string(pagina) + " -l " +
                          std::to_string(pagina) + " '" + pdf + "' '" + base + "' 2>/dev/null";
  if (std::system(cmd.c_str()) != 0) return -1;
  const QImage img(QString::fromStdString(base + ".png"));
  int n = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      if (c.red() > 230 && c.green() > 215 && c.blue() < 110) ++n;
    }
  return n;
}

TEST_F(RelatorioLogTest, RodapeTrazAImagemDoProgramaEmCadaPagina) {
  std::vector<Entrada> v;
  for (int l = 1; l <= 90; ++l) v.push_back(E("EMP", std::to_string(l), "EMPENHO SEM CREDOR " + std::to_string(l)));
  RelLogErros r(v, {"PREFEITURA", "PRAÇA 1", "1"});
  const std::string pdf = pasta_ + "rodape.pdf";
  const int paginas = r.SalvaPdf(pdf);
  ASSERT_GT(paginas, 1);
  std::vector<int> esperadas;
  for (int p = 1; p <= paginas; ++p) esperadas.push_back(p);
  EXPECT_EQ(PaginasComImagem(pdf), esperadas);
}

// The log of a run without gaps: the header with the run's date and one line saying so.
TEST_F(RelatorioLogTest, LogVazioMostraADataDaGeracaoENenhumaOcorrencia) {
  RelLogErros r({}, {"PREFEITURA DE AÇUCENA", "PRAÇA 1", "1"});
  r.DefineDataGeracao("15/03/2012", "10:20:30");
  const std::string pdf = pasta_ + "vazio.pdf";
  ASSERT_EQ(r.SalvaPdf(pdf), 1);
  const std::string t = TextoPdf(pdf);
  EXPECT_NE(t.find("DATA/HORA DA GERAÇÃO: 15/03/2012 10:20:30"), std::string::npos) << t;
  EXPECT_EQ(Conta(t, "Nenhuma ocorrência"), 1u);
  EXPECT_EQ(Conta(t, "Arquivo: "), 0u);
  // A log with entries shows the run's date too (its entries' own times vary along the run),
  // and no such line.
  RelLogErros comEntradas({E("IDE", "1", "CNPJ")}, {"PREFEITURA", "PRAÇA 1", "1"});
  comEntradas.DefineDataGeracao("01/01/2000", "00:00:00");
  ASSERT_EQ(comEntradas.SalvaPdf(pdf), 1);
  const std::string t2 = TextoPdf(pdf);
  EXPECT_NE(t2.find("DATA/HORA DA GERAÇÃO: 01/01/2000 00:00:00"), std::string::npos);
  EXPECT_EQ(Conta(t2, "Nenhuma ocorrência"), 0u);
}

// The preview's search: typed in "<Texto a localizar>", found on the page it is on (the
// third), highlighted there; next and previous walk the matches round the report.
TEST_F(RelatorioLogTest, LocalizaTextoNaTerceiraPaginaEDestaca) {
  std::vector<Entrada> v;
  char descricao[32];
  for (int arq = 0; arq < 6; ++arq)
    for (int l = 1; l <= 20; ++l) {
      std::snprintf(descricao, sizeof descricao, "%d.%02d", arq, l);
      v.push_back(E("ARQ" + std::to_string(arq), std::to_string(l), std::string("DESCRIÇÃO ") + descricao,
                    "Texto longo de como resolver que ocupa espaço suficiente para quebrar a linha no relatório "
                    "impresso, justificado e crescendo com o texto."));
    }
  RelLogErros r(v, {"PREFEITURA DE AÇUCENA", "PRAÇA 1", "1"});
  const std::string pdf = pasta_ + "busca.pdf";
  const int paginas = r.SalvaPdf(pdf);
  ASSERT_GE(paginas, 4);
  // A description printed on page 3 (and only there: each is unique).
  const std::vector<std::string> folhas = Paginas(TextoPdf(pdf));
  ASSERT_GE(folhas.size(), 3u);
  const size_t p = folhas[2].find("DESCRIÇÃO ");
  ASSERT_NE(p, std::string::npos);
  const std::string alvo = folhas[2].substr(p, std::string("DESCRIÇÃO 0.00").size());
  ASSERT_EQ(Conta(folhas[0] + folhas[1], alvo), 0u);

  std::vector<CaixaMensagem> caixas;
  GanchoMensagens = [&](const CaixaMensagem& c) {
    caixas.push_back(c);
    return Resposta::Ok;
  };
  QPrinter impressora(QPrinter::HighResolution);
  RelLogErros::ConfiguraPagina(impressora);
  auto previa = r.CriaPrevia(impressora, nullptr);
  previa->resize(1000, 740);
  previa->show();
  for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
  auto* w = previa->findChild<QPrintPreviewWidget*>();
  auto* campo = previa->findChild<QLineEdit*>(QStringLiteral("edLocalizar"));
  auto* proximo = previa->findChild<QAction*>(QStringLiteral("acaoLocalizarProximo"));
  auto* anterior = previa->findChild<QAction*>(QStringLiteral("acaoLocalizarAnterior"));
  ASSERT_TRUE(w && campo && proximo && anterior);
  EXPECT_EQ(T(campo->placeholderText()), "<Texto a localizar>");
  ASSERT_EQ(w->currentPage(), 1);

  // Typed in lower case, found with Enter.
  campo->setText(QString::fromStdString(alvo).toLower());
  Q_EMIT campo->returnPressed();
  EXPECT_TRUE(caixas.empty());
  EXPECT_EQ(w->currentPage(), 3);
  EXPECT_EQ(r.PaginaDoDestaque(), 3);
  EXPECT_EQ(r.TextoDoDestaque(), alvo);
  // The highlight is drawn on that page, and on no other.
  const std::string comDestaque = pasta_ + "destaque.pdf";
  r.SalvaPdf(comDestaque);
  EXPECT_GT(PixelsDestacados(comDestaque, 3), 0);
  EXPECT_EQ(PixelsDestacados(comDestaque, 1), 0);
  // The only match: next finds it again.
  proximo->trigger();
  EXPECT_EQ(r.PaginaDoDestaque(), 3);

  // A text on every page: a new search starts on the page in view, and goes on from there.
  campo->setText(QString::fromUtf8("página:"));
  struct Passo {
    QAction* acao;
    int pagina;
  };
  const Passo passos[] = {{proximo, 3}, {proximo, 4}, {anterior, 3}, {anterior, 2}, {anterior, 1}, {anterior, paginas}};
  for (const Passo& s : passos) {
    s.acao->trigger();
    EXPECT_EQ(r.PaginaDoDestaque(), s.pagina) << T(s.acao->objectName());
    EXPECT_EQ(w->currentPage(), s.pagina) << T(s.acao->objectName());
    EXPECT_EQ(r.TextoDoDestaque(), "Página: " + std::to_string(s.pagina));
  }

  // Not found: said so, nothing highlighted.
  campo->setText(QStringLiteral("texto que não existe"));
  proximo->trigger();
  ASSERT_EQ(caixas.size(), 1u);
  EXPECT_EQ(caixas[0].texto, "Texto não encontrado: texto que não existe");
  EXPECT_EQ(caixas[0].titulo, "Atenção");
  EXPECT_EQ(r.PaginaDoDestaque(), 0);
  GanchoMensagens = nullptr;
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

TEST_F(RelatorioLogVisualizadorTest, LogVazioGravadoTemADataDaGeracao) {
  dm_.CriaLogErros();
  dm_.CdsLogErros.SaveToFile(Errolog());
  // The run that stored it ended at this moment.
  QFile arquivo(QString::fromStdString(Errolog()));
  ASSERT_TRUE(arquivo.open(QIODevice::ReadWrite));
  ASSERT_TRUE(arquivo.setFileTime(QDateTime(QDate(2012, 3, 15), QTime(10, 20, 30)), QFileDevice::FileModificationTime));
  arquivo.close();
  std::string texto;
  GanchoVisualizacao = [&](RelLogErros& r) {
    const std::string pdf = banco_.pasta + "vazio.pdf";
    r.SalvaPdf(pdf);
    texto = TextoPdf(pdf);
  };
  SmLogErrosClick(nullptr);
  EXPECT_TRUE(caixas_.empty()) << caixas_[0].texto;
  EXPECT_NE(texto.find("DATA/HORA DA GERAÇÃO: 15/03/2012 10:20:30"), std::string::npos) << texto;
  EXPECT_NE(texto.find("Nenhuma ocorrência"), std::string::npos);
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
