// The generation window through a day's work: several runs in one window, the folder and
// municipality remembered from one use to the next, the busy bar of a file whose query
// keeps the run waiting, the keyboard, and the start-up message of a missing database.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QAction>
#include <QGraphicsView>
#include <QListWidget>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QPrinter>
#include <QToolBar>
#include <QAbstractItemView>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QFileDialog>
#include <QFileIconProvider>
#include <QFocusEvent>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QStatusBar>
#include <QTableWidget>
#include <QTimer>
#include <QToolButton>
#include <QTreeWidget>

#include <algorithm>
#include <filesystem>
#include <set>

#include "app/historico_janela.h"
#include "app/aparencia.h"
#include "app/arquivos_da_pasta.h"
#include "app/relatorio_log.h"
#include "config/regras/mapeamento_codigos.h"
#include "generation/zipar.h"
#include "app/gera_txt_janela.h"
#include "ui/mensagens.h"
#include "app/principal.h"
#include "data/configuracao.h"
#include "data/dm.h"
#include "db/demo.h"
#include "generation/municipios.h"
#include "tests/fixture.h"
#include "tests/janelas/aplicacao_qt.h"

namespace gerador::teste {
namespace {

namespace fs = std::filesystem;

std::string T(const QString& s) { return s.toStdString(); }

// The demo municipality, its main window shown and connected; messages recorded.
class DiaDeTrabalhoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GaranteApp();
    pasta_ = PastaTemporaria("gerador-dia");
    iniAnterior_ = Configuracao::Arquivo();
    Configuracao::DefineArquivo(ConstroiDemo(pasta_));
    saida_ = pasta_ + "saida/";
    fs::create_directories(saida_);
    GanchoMensagens = [this](const CaixaMensagem& c) {
      caixas_.push_back(c);
      return c.botoes == Botoes::SimNao ? Resposta::Nao : Resposta::Ok;
    };
    dm_ = std::make_unique<TDM>();
    principal_ = std::make_unique<TFRM_PRINCIPAL>();
    principal_->resize(1024, 768);
    principal_->show();
    QCoreApplication::processEvents();  // first show: the connection
  }
  void TearDown() override {
    principal_.reset();
    dm_.reset();
    GanchoMensagens = nullptr;
    Configuracao::DefineArquivo(iniAnterior_);
    std::error_code ec;
    fs::remove_all(pasta_, ec);
  }
  TFRM_GERA_TXT* AbreGeracao() {
    principal_->SmGeraTXT->click();
    return qobject_cast<TFRM_GERA_TXT*>(principal_->JanelaFilha());
  }
  static void DigitaEntidade(TFRM_GERA_TXT* g, const QString& texto) {
    g->edEmpresa->setText(texto);
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(g->edEmpresa, &saida);
  }
  // A monthly run of the demo municipality as the user fills it in.
  void PreencheMensal(TFRM_GERA_TXT* g, const char* entidade, int mes) {
    g->ComboBox_mun->setCurrentIndex(IndiceMunicipio(kMunicipioDemo));
    DigitaEntidade(g, QString::fromLatin1(entidade));
    g->grupoDoc->button(1)->click();
    g->combobox_mes->setCurrentIndex(mes - 1);
    g->edpasta->setText(QString::fromStdString(saida_));
  }
  std::vector<std::string> Textos() const {
    std::vector<std::string> v;
    for (const auto& c : caixas_) v.push_back(c.texto);
    return v;
  }

  std::string pasta_, saida_, iniAnterior_;
  std::unique_ptr<TDM> dm_;
  std::unique_ptr<TFRM_PRINCIPAL> principal_;
  std::vector<CaixaMensagem> caixas_;
};

const char* const kFimComFalta =
    "Fim da Geração dos Arquivos, mas com falta de informações. Verificar em LOG de ERROS";

TEST_F(DiaDeTrabalhoTest, DuasExecucoesNaMesmaJanela) {
  TFRM_GERA_TXT* g = AbreGeracao();
  ASSERT_NE(g, nullptr);
  PreencheMensal(g, "1", 1);
  g->BtnOk->click();
  const std::string primeiro = saida_ + "AM_01342_02_01_2012.ZIP";
  ASSERT_TRUE(fs::exists(primeiro)) << ::testing::PrintToString(Textos());
  const int linhasPrimeira = g->lstArqs->topLevelItemCount();
  ASSERT_GT(linhasPrimeira, 0);

  // Ready for the next run, every input kept and editable.
  EXPECT_TRUE(g->BtnOk->isEnabled());
  EXPECT_TRUE(g->pnselecao->isEnabled());
  EXPECT_TRUE(g->combobox_mes->isEnabled());
  EXPECT_EQ(T(g->ComboBox_mun->currentText()).substr(0, 4), kMunicipioDemo);
  EXPECT_EQ(T(g->edEmpresa->text()), "1");
  EXPECT_EQ(g->grupoDoc->checkedId(), 1);
  EXPECT_EQ(T(g->combobox_mes->currentText()), "01 - Janeiro");
  EXPECT_EQ(T(g->edpasta->text()), saida_);

  // The chamber in February: the list starts empty, the bars from zero.
  caixas_.clear();
  DigitaEntidade(g, QStringLiteral("2"));
  g->combobox_mes->setCurrentIndex(1);
  std::vector<int> linhasAoAbrir;
  g->AoFecharArquivo = [&](const StatusArquivo&) { linhasAoAbrir.push_back(g->lstArqs->topLevelItemCount()); };
  g->BtnOk->click();
  const std::string segundo = saida_ + "AM_01342_01_02_2012.ZIP";
  ASSERT_TRUE(fs::exists(segundo)) << ::testing::PrintToString(Textos());
  EXPECT_TRUE(fs::exists(primeiro));
  ASSERT_FALSE(linhasAoAbrir.empty());
  EXPECT_EQ(linhasAoAbrir.front(), 1);  // the first run's rows went when the second started
  EXPECT_EQ(g->lstArqs->topLevelItemCount(), linhasPrimeira);
  EXPECT_EQ(T(g->lstArqs->topLevelItem(0)->text(ColArquivo)), "IDE.CSV");
  EXPECT_EQ(g->p1->value(), g->p1->maximum());
  EXPECT_EQ(g->p1->maximum(), linhasPrimeira);
  ASSERT_EQ(caixas_.size(), 1u) << ::testing::PrintToString(Textos());
  EXPECT_NE(caixas_[0].texto.find("Fim da Geração dos Arquivos"), std::string::npos);
  // Each archive has its own entity's organ file.
  EXPECT_FALSE(LeEntradaZip(primeiro, "ORGAO.CSV").empty());
  EXPECT_FALSE(LeEntradaZip(segundo, "ORGAO.CSV").empty());
  EXPECT_NE(LeEntradaZip(primeiro, "ORGAO.CSV"), LeEntradaZip(segundo, "ORGAO.CSV"));
  EXPECT_TRUE(g->BtnOk->isEnabled());

  // A refused third run leaves the window ready as well.
  caixas_.clear();
  g->combobox_mes->setEditText(QStringLiteral("13"));
  g->BtnOk->click();
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_EQ(caixas_[0].texto, "Escolha o Mes!");
  EXPECT_TRUE(g->BtnOk->isEnabled());
}

TEST_F(DiaDeTrabalhoTest, PastaEMunicipioLembradosEEscolhaAbreNaUltimaPasta) {
  TFRM_GERA_TXT* g = AbreGeracao();
  // Nothing remembered yet.
  EXPECT_EQ(g->ComboBox_mun->currentIndex(), -1);
  EXPECT_TRUE(g->edpasta->text().isEmpty());
  PreencheMensal(g, "2", 3);
  // Typed without its final separator: remembered as the run took it.
  g->edpasta->setText(QString::fromStdString(saida_.substr(0, saida_.size() - 1)));
  g->BtnOk->click();
  ASSERT_TRUE(fs::exists(saida_ + "AM_01342_01_03_2012.ZIP")) << ::testing::PrintToString(Textos());

  // A new window, and then a new program: both open with the last folder and municipality.
  for (int vez = 0; vez < 2; ++vez) {
    if (vez == 1) {
      principal_ = std::make_unique<TFRM_PRINCIPAL>();
      principal_->show();
      QCoreApplication::processEvents();
    }
    g = AbreGeracao();
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(T(g->edpasta->text()), saida_) << vez;
    EXPECT_EQ(T(g->ComboBox_mun->currentText()).substr(0, 4), kMunicipioDemo) << vez;
    EXPECT_TRUE(g->edEmpresa->text().isEmpty()) << vez;  // the entity is chosen anew
  }

  // The chooser opens at the remembered folder, lists in Portuguese, and puts the chosen
  // folder (with its separator) in the field.
  const std::string outra = saida_ + "outra";
  fs::create_directories(outra);
  g->edpasta->clear();
  QString aberta, tipoDePasta, tipoDeArquivo;
  QTimer::singleShot(0, [&] {
    auto* d = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!d) return;
    aberta = d->directory().absolutePath();
    if (d->iconProvider()) {
      tipoDePasta = d->iconProvider()->type(QFileInfo(QString::fromStdString(outra)));
      tipoDeArquivo = d->iconProvider()->type(QFileInfo(QString::fromStdString(saida_ + "AM_01342_01_03_2012.ZIP")));
    }
    d->selectFile(QString::fromStdString(outra));
    QMetaObject::invokeMethod(d, "accept");
  });
  g->RzBitBtn1->click();
  EXPECT_EQ(T(aberta) + "/", saida_);
  EXPECT_EQ(T(tipoDePasta), "Pasta");
  EXPECT_EQ(T(tipoDeArquivo), "Arquivo ZIP");
  EXPECT_EQ(T(g->edpasta->text()), outra + "/");
}

// A file whose query keeps the run waiting: the row's bar runs without an end and the
// status bar counts the file's time; the first record brings the bar back.
TEST_F(DiaDeTrabalhoTest, BarraOcupadaEnquantoAConsultaExecuta) {
  TFRM_GERA_TXT* g = AbreGeracao();
  std::vector<std::pair<int, bool>> mudancas;
  g->AoMudarOcupacao = [&](int linha, bool ocupada) { mudancas.emplace_back(linha, ocupada); };
  g->EsperaOcupadaMs = 0;

  struct Caso {
    const char* nome;
    std::function<void(int linha)> depois;  // what ends the wait
    bool barraVisivel;                      // the bar as it is left
    int maximo, valor;
  };
  const Caso casos[] = {
      {"primeiro registro", [&](int l) { g->ProgressoArquivo(l, 0, 10); }, true, 10, 0},
      {"arquivo fechado sem registros", [&](int l) { g->ArquivoFechado(l, {"EMP.CSV", "1", "", "0 Kb", ImagemStatus::SemRegistros}); }, false, 1, 0},
      {"lista limpa por Cancelar", [&](int) { g->ListaLimpa(); }, false, 1, 0},
  };
  for (const Caso& c : casos) {
    mudancas.clear();
    const int l = g->ArquivoAberto("EMP.CSV", "DETALHAMENTO DOS EMPENHOS DO MÊS");
    QProgressBar* barra = g->BarraDaLinha(l);
    ASSERT_NE(barra, nullptr);
    g->ProcessaEventos();
    EXPECT_TRUE(g->LinhaOcupada(l)) << c.nome;
    EXPECT_FALSE(barra->isHidden()) << c.nome;
    EXPECT_EQ(barra->minimum(), 0);
    EXPECT_EQ(barra->maximum(), 0) << c.nome;  // busy
    EXPECT_EQ(T(g->StsGeracao->currentMessage()), "EMP.CSV - consulta em andamento (00:00:00)") << c.nome;
    const bool listaMantida = g->BarraDaLinha(l) != nullptr;
    c.depois(l);
    EXPECT_FALSE(g->LinhaOcupada(l)) << c.nome;
    EXPECT_TRUE(g->StsGeracao->currentMessage().isEmpty()) << c.nome;
    if (listaMantida && g->BarraDaLinha(l)) {
      EXPECT_EQ(!barra->isHidden(), c.barraVisivel) << c.nome;
      EXPECT_EQ(barra->maximum(), c.maximo) << c.nome;
      EXPECT_EQ(barra->value(), c.valor) << c.nome;
    }
    const std::vector<std::pair<int, bool>> esperadas = {{l, true}, {l, false}};
    EXPECT_EQ(mudancas, esperadas) << c.nome;
  }

  // While records come faster than the wait, the bar never goes busy.
  g->EsperaOcupadaMs = 60000;
  mudancas.clear();
  const int l = g->ArquivoAberto("LQD.CSV", "LIQUIDAÇÕES");
  for (int i = 0; i < 5; ++i) {
    g->ProgressoArquivo(l, i, 5);
    g->ProcessaEventos();
  }
  EXPECT_TRUE(mudancas.empty());
}

// Through a whole run with no wait allowed: every statement shows the busy bar, and every
// row ends with its own bar, full, and the status bar empty.
TEST_F(DiaDeTrabalhoTest, ExecucaoComConsultasOcupadasTerminaComBarrasCheias) {
  TFRM_GERA_TXT* g = AbreGeracao();
  int ocupadas = 0, livres = 0;
  g->AoMudarOcupacao = [&](int, bool ocupada) { ++(ocupada ? ocupadas : livres); };
  g->EsperaOcupadaMs = 0;
  PreencheMensal(g, "1", 3);
  g->BtnOk->click();
  ASSERT_TRUE(fs::exists(saida_ + "AM_01342_02_03_2012.ZIP")) << ::testing::PrintToString(Textos());
  EXPECT_GT(ocupadas, 0);
  EXPECT_EQ(ocupadas, livres);
  EXPECT_TRUE(g->StsGeracao->currentMessage().isEmpty());
  for (int i = 0; i < g->lstArqs->topLevelItemCount(); ++i) {
    EXPECT_FALSE(g->LinhaOcupada(i));
    QProgressBar* barra = g->BarraDaLinha(i);
    ASSERT_NE(barra, nullptr);
    EXPECT_GT(barra->maximum(), 0) << T(g->lstArqs->topLevelItem(i)->text(ColArquivo));
    EXPECT_EQ(barra->value(), barra->maximum()) << T(g->lstArqs->topLevelItem(i)->text(ColArquivo));
  }
}

// Tab walks the screen in order, never stopping on what cannot be seen, and the button or
// radio button it stops on shows it.
TEST_F(DiaDeTrabalhoTest, TabSegueATelaEBotoesMostramOFoco) {
  TFRM_GERA_TXT* g = AbreGeracao();
  principal_->activateWindow();
  QApplication::setActiveWindow(principal_.get());
  g->grupoDoc->button(1)->setChecked(true);
  g->rzradio_docClick(1);
  g->ComboBox_mun->setFocus(Qt::TabFocusReason);
  QCoreApplication::processEvents();
  ASSERT_EQ(QApplication::focusWidget(), g->ComboBox_mun);
  // The two "…" buttons after their fields; the foot's buttons as they stand, left to right
  // ("Conteúdo do arquivo" and "Comparar com o enviado…" wait for a run).
  const std::vector<QWidget*> esperada = {g->edEmpresa,     g->btnEntidade, g->grupoDoc->button(1), g->combobox_mes,
                                          g->edpasta,       g->RzBitBtn1,   g->BtnAbrirPasta,       g->BtnHistorico,
                                          g->BtnConferir,   g->BtnOk,       g->BtnFechar,           g->lstArqs,
                                          g->ComboBox_mun};
  std::vector<std::string> percorrida, nomes;
  for (size_t i = 0; i < esperada.size(); ++i) {
    QWidget* atual = QApplication::focusWidget();
    QKeyEvent tab(QEvent::KeyPress, Qt::Key_Tab, Qt::NoModifier);
    QApplication::sendEvent(atual, &tab);
    QCoreApplication::processEvents();
    QWidget* f = QApplication::focusWidget();
    // The line edit inside the month list stands for the list.
    if (f && f->parentWidget() == g->combobox_mes) f = g->combobox_mes;
    percorrida.push_back(f ? T(f->objectName()) + "/" + f->metaObject()->className() : "nenhum");
    nomes.push_back(T(esperada[i]->objectName()) + "/" + esperada[i]->metaObject()->className());
    if (f == g->BtnOk || f == g->BtnFechar || f == g->BtnConferir || f == g->grupoDoc->button(1)) {
      EXPECT_EQ(f->palette().color(QPalette::Button), kCorFoco) << percorrida.back();
      if (f == g->grupoDoc->button(1)) EXPECT_TRUE(f->autoFillBackground());
    }
  }
  EXPECT_EQ(percorrida, nomes);
  // Left behind, they look as before.
  EXPECT_NE(g->BtnOk->palette().color(QPalette::Button), kCorFoco);
  EXPECT_FALSE(g->grupoDoc->button(1)->autoFillBackground());
}

TEST_F(DiaDeTrabalhoTest, NomeLongoCortadoComDicaEListaDeMesesNormal) {
  InstalaRealceFoco(*qApp);
  TFRM_GERA_TXT* g = AbreGeracao();
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  // A long name is cut with its whole text as the tooltip; a short one has none.
  const QString longo = QStringLiteral("FUNDO MUNICIPAL DE SAÚDE E SANEAMENTO BÁSICO DO MUNICÍPIO DE AÇUCENA ") +
                        QString(40, QLatin1Char('X'));
  g->lblNome->setText(longo);
  g->lblNome->grab();
  EXPECT_EQ(g->lblNome->toolTip(), longo);
  g->lblNome->setText(QStringLiteral("CÂMARA"));
  g->lblNome->grab();
  EXPECT_TRUE(g->lblNome->toolTip().isEmpty());

  // The month list: the caption names the kinds that need it; twelve rows; and its popup in
  // the normal colours while the list itself shows the focus.
  auto* grupo = g->findChild<QGroupBox*>(QStringLiteral("gMes"));
  ASSERT_NE(grupo, nullptr);
  EXPECT_NE(T(grupo->title()).find("Acomp. Mensal e Inclusão de Programas"), std::string::npos);
  EXPECT_EQ(g->combobox_mes->maxVisibleItems(), 12);
  DigitaEntidade(g, QStringLiteral("1"));
  g->grupoDoc->button(2)->setChecked(true);
  g->rzradio_docClick(2);
  caixas_.clear();
  EXPECT_TRUE(g->combobox_mes->isEnabled());
  g->combobox_mes->setFocus(Qt::TabFocusReason);
  QFocusEvent entrada(QEvent::FocusIn, Qt::TabFocusReason);
  QApplication::sendEvent(g->combobox_mes, &entrada);
  ASSERT_TRUE(Realcado(g->combobox_mes));
  g->combobox_mes->showPopup();
  QCoreApplication::processEvents();
  QAbstractItemView* lista = g->combobox_mes->view();
  const QColor normal = QApplication::palette(lista).color(QPalette::Base);
  EXPECT_EQ(lista->palette().color(QPalette::Base), normal);
  EXPECT_NE(lista->palette().color(QPalette::Base), kCorFoco);
  EXPECT_NE(lista->parentWidget()->palette().color(QPalette::Base), kCorFoco);
  g->combobox_mes->hidePopup();
}

// ---------------------------------------------------------------- start-up

class ConexaoNaAberturaTest : public ::testing::Test {
 protected:
  ConexaoNaAberturaTest() : banco_("") {
    GaranteApp();
    GanchoMensagens = [this](const CaixaMensagem& c) {
      caixas_.push_back(c);
      return Resposta::Ok;
    };
  }
  ~ConexaoNaAberturaTest() override {
    GanchoMensagens = nullptr;
    Configuracao::DefineArquivo(banco_.ini);
  }
  // Opens the main window on the settings file `ini`; the message and standard error.
  std::pair<std::string, std::string> Abre(const std::string& ini) {
    Configuracao::DefineArquivo(ini);
    TDM dm;
    ::testing::internal::CaptureStderr();
    {
      TFRM_PRINCIPAL w;
      w.show();
      QCoreApplication::processEvents();
      EXPECT_TRUE(w.isVisible());  // the program goes on without a connection
    }
    const std::string erro = ::testing::internal::GetCapturedStderr();
    return {caixas_.empty() ? std::string() : caixas_.back().texto, erro};
  }
  BancoTeste banco_;
  std::vector<CaixaMensagem> caixas_;
};

TEST_F(ConexaoNaAberturaTest, MensagemNomeiaOArquivoDeConfiguracaoEOMotivo) {
  const std::string naoHa = banco_.pasta + "nao_ha.ini";
  const std::string outroAno = banco_.pasta + "outro.ini";
  GravaArquivo(outroAno, "[TAVO]\nAno=1999\nCaminho_Base_Dados=" + banco_.pasta + "\n");
  struct Caso {
    std::string ini;
    std::vector<std::string> trechos;
  };
  const Caso casos[] = {
      {naoHa, {"Não foi possível efetuar a conexão com a base de dados\r\r",
               "Arquivo de configuração não encontrado: " + naoHa}},
      {outroAno, {"Não foi possível efetuar a conexão com a base de dados\r\r",
                  "Arquivo de configuração: " + outroAno + "\r",
                  "Base de dados: " + banco_.pasta + "ARQ1999/TAVO1999.FDB\r",
                  "Motivo: o arquivo da base de dados não foi encontrado.\r"}},
  };
  for (const Caso& c : casos) {
    caixas_.clear();
    const auto [texto, erro] = Abre(c.ini);
    ASSERT_EQ(caixas_.size(), 1u) << c.ini;
    EXPECT_EQ(texto.rfind(c.trechos[0], 0), 0u) << texto;
    for (const std::string& t : c.trechos) {
      EXPECT_NE(texto.find(t), std::string::npos) << t << "\n" << texto;
      // Standard error has the same, one line per line.
      std::string linhas = t;
      for (char& ch : linhas)
        if (ch == '\r') ch = '\n';
      EXPECT_NE(erro.find(linhas), std::string::npos) << t << "\n" << erro;
    }
  }
}

// A file that is no database is said so, from Firebird's codes. (With no settings file
// anywhere the first-start window opens instead; cancelled, its message lists every place
// looked in: ConfiguracaoBaseTest.PrimeiroInicioCancelado.)
TEST_F(ConexaoNaAberturaTest, ArquivoQueNaoEBaseDeDadosDizOMotivo) {
  const std::string ini = banco_.pasta + "lixo.ini";
  fs::create_directories(banco_.pasta + "ARQ1998");
  GravaArquivo(banco_.pasta + "ARQ1998/TAVO1998.FDB", std::string(8192, 'x'));
  GravaArquivo(ini, "[TAVO]\nAno=1998\nCaminho_Base_Dados=" + banco_.pasta + "\n");
  caixas_.clear();
  const auto [texto, erro] = Abre(ini);
  EXPECT_NE(texto.find("Motivo: o arquivo não é uma base de dados desta versão do Firebird.\r"), std::string::npos)
      << texto;
}

// A day's work in one window — entity 1 months 01 to 03, entity 2 month 03, a planning run —
// then the log of the first run of the day opened from "Log de Erros" and searched without
// accents, the folder opened, the archive's contents shown.
TEST_F(DiaDeTrabalhoTest, UmDiaDeTrabalhoEOLogDaPrimeiraExecucao) {
  TFRM_GERA_TXT* g = AbreGeracao();
  ASSERT_NE(g, nullptr);
  EXPECT_FALSE(g->BtnConteudo->isEnabled());   // no run yet
  const struct {
    const char* entidade;
    int tipo, mes;
    const char* zip;
  } execucoes[] = {{"1", 1, 1, "AM_01342_02_01_2012.ZIP"},
                   {"1", 1, 2, "AM_01342_02_02_2012.ZIP"},
                   {"1", 1, 3, "AM_01342_02_03_2012.ZIP"},
                   {"2", 1, 3, "AM_01342_01_03_2012.ZIP"},
                   {"1", 0, 0, "IP_01342_2012.ZIP"}};
  std::vector<std::string> zips;
  for (const auto& e : execucoes) {
    SCOPED_TRACE(e.zip);
    g->ComboBox_mun->setCurrentIndex(IndiceMunicipio(kMunicipioDemo));
    DigitaEntidade(g, QString::fromLatin1(e.entidade));
    g->grupoDoc->button(e.tipo)->click();
    if (e.tipo == 1) g->combobox_mes->setCurrentIndex(e.mes - 1);
    g->edpasta->setText(QString::fromStdString(saida_));
    caixas_.clear();
    g->BtnOk->click();
    ASSERT_TRUE(fs::exists(saida_ + e.zip)) << ::testing::PrintToString(Textos());
    ASSERT_TRUE(fs::exists(saida_ + fs::path(e.zip).stem().string() + ".ERROLOG.XML"));
    zips.push_back(e.zip);
    // No row is left with the clock of a file being filled, and no busy bar runs.
    for (int l = 0; l < g->lstArqs->topLevelItemCount(); ++l) {
      EXPECT_NE(g->lstArqs->topLevelItem(l)->data(ColArquivo, PapelImagem).toInt(),
                static_cast<int>(ImagemStatus::Preenchendo));
      EXPECT_FALSE(g->LinhaOcupada(l));
    }
    EXPECT_TRUE(g->BtnConteudo->isEnabled());
  }

  // "Log de Erros": the folder's archives, the newest first; the first run of the day chosen.
  std::vector<std::string> listados;
  GanchoEscolhaLog = [&](EscolhaLogJanela& j) {
    for (int i = 0; i < j.Lista->count(); ++i)
      listados.push_back(j.Lista->item(i)->data(Qt::UserRole + 1).toString().toStdString());
    j.Lista->setCurrentRow(j.Lista->count() - 1);
    j.BtnAbrir->click();
  };
  std::vector<std::string> achados;
  int paginaNaCaixa = 0, paginaDoAchado = 0;
  bool destaqueVisivel = false, buscaVisivel = false;
  RelLogErros::Identificacao identificacao;
  std::set<std::string> datasDaGeracao;
  GanchoVisualizacao = [&](RelLogErros& r) {
    identificacao = r.Identifica();
    QPrinter impressora(QPrinter::HighResolution);
    RelLogErros::ConfiguraPagina(impressora);
    auto previa = r.CriaPrevia(impressora, nullptr);
    previa->setWindowState(Qt::WindowNoState);
    previa->resize(1024, 768);
    previa->show();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    for (const auto& t : r.TextosDesenhados())
      if (t.texto.rfind("DATA/HORA DA GERAÇÃO", 0) == 0) datasDaGeracao.insert(t.texto);
    auto* campo = previa->findChild<QLineEdit*>(QStringLiteral("edLocalizar"));
    auto* proximo = previa->findChild<QAction*>(QStringLiteral("acaoLocalizarProximo"));
    ASSERT_TRUE(campo && proximo);
    // The search in sight at 1024x768, its "Próximo" too.
    QWidget* botao = nullptr;
    for (QToolBar* b : previa->findChildren<QToolBar*>())
      if (QWidget* w = b->widgetForAction(proximo)) botao = w;
    buscaVisivel = campo->isVisible() && botao && botao->isVisible() &&
                   previa->rect().contains(QRect(botao->mapTo(previa.get(), QPoint(0, 0)), botao->size()));
    campo->setText(QStringLiteral("nao informado"));
    Q_EMIT campo->returnPressed();
    for (int i = 0; i < 5; ++i) QCoreApplication::processEvents();
    achados.push_back(r.TextoDoDestaque());
    paginaDoAchado = r.PaginaDoDestaque();
    auto* w = previa->findChild<QPrintPreviewWidget*>();
    auto* vista = w->findChild<QGraphicsView*>();
    const QRectF visivel = vista->mapToScene(vista->viewport()->rect()).boundingRect();
    const QRectF destaque = r.RetanguloDoDestaque(previa.get(), impressora);
    destaqueVisivel = !destaque.isEmpty() && visivel.contains(destaque);
    for (QLineEdit* caixa : previa->findChildren<QLineEdit*>())
      if (caixa != campo && caixa->validator()) paginaNaCaixa = caixa->text().toInt();
    previa->close();
  };
  caixas_.clear();
  principal_->SmLogErros->click();
  GanchoEscolhaLog = nullptr;
  GanchoVisualizacao = nullptr;
  std::vector<std::string> esperados(zips.rbegin(), zips.rend());
  esperados.insert(esperados.begin(), "");   // the last run's ERROLOG.XML first
  EXPECT_EQ(listados, esperados);
  EXPECT_EQ(identificacao.arquivo, "AM_01342_02_01_2012.ZIP");
  EXPECT_EQ(identificacao.tipo, "Acompanhamento Mensal");
  EXPECT_EQ(identificacao.referencia, "01/2012");
  EXPECT_EQ(datasDaGeracao.size(), 1u);   // the same run's date on every page
  EXPECT_TRUE(buscaVisivel);
  ASSERT_EQ(achados.size(), 1u);
  EXPECT_NE(FormaDeBusca(achados[0]).find("NAO INFORMADO"), std::string::npos) << achados[0];
  EXPECT_NE(achados[0].find("NÃO INFORMADO"), std::string::npos) << achados[0];
  EXPECT_GT(paginaDoAchado, 0);
  EXPECT_EQ(paginaNaCaixa, paginaDoAchado);
  EXPECT_TRUE(destaqueVisivel);
  EXPECT_TRUE(caixas_.empty()) << caixas_[0].texto;

  // "Abrir pasta": the output folder in the file manager.
  std::vector<std::string> abertas;
  GanchoAbrePasta = [&](const std::string& p) { abertas.push_back(p); };
  g->BtnAbrirPasta->click();
  GanchoAbrePasta = nullptr;
  ASSERT_EQ(abertas.size(), 1u);
  EXPECT_EQ(fs::path(abertas[0]).lexically_normal(), fs::path(saida_).lexically_normal());

  // "Conteúdo do arquivo": the last run's archive, its files, lines and sizes.
  std::vector<std::string> conteudo;
  std::string titulo;
  GanchoConteudo = [&](ConteudoArquivoJanela& j) {
    titulo = j.windowTitle().toStdString();
    for (int i = 0; i < j.Lista->topLevelItemCount(); ++i)
      conteudo.push_back(j.Lista->topLevelItem(i)->text(0).toStdString());
    EXPECT_TRUE(j.BtnLog->isEnabled());
  };
  g->BtnConteudo->click();
  GanchoConteudo = nullptr;
  EXPECT_EQ(titulo, "Conteúdo do arquivo IP_01342_2012.ZIP");
  std::vector<std::string> esperado;
  for (const auto& e : LeEntradasZip(saida_ + "IP_01342_2012.ZIP")) esperado.push_back(e.nome);
  esperado.push_back("Total: " + std::to_string(esperado.size()) + " arquivos");
  EXPECT_EQ(conteudo, esperado);

  // "Histórico…": the year at a glance, a row for each archive the day made; the last
  // archive can be compared with the one sent.
  EXPECT_TRUE(g->BtnComparar->isEnabled());
  int linhas = -1;
  QTimer::singleShot(0, [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* h = dynamic_cast<TFRM_HISTORICO*>(w)) {
        linhas = h->grade->rowCount();
        h->reject();
      }
  });
  g->BtnHistorico->click();
  EXPECT_EQ(linhas, 5);
}

// A file of the run's status list: bytes below 1 Kb, and an empty file has no line.
TEST_F(DiaDeTrabalhoTest, TamanhosELinhasDaLista) {
  TFRM_GERA_TXT* g = AbreGeracao();
  ASSERT_NE(g, nullptr);
  PreencheMensal(g, "1", 3);
  // While the run is under way, what would open a box and hold it waits for its end.
  bool sobreDesligado = false, sairDesligado = false, pastaDesligada = false;
  g->AoFecharArquivo = [&](const StatusArquivo&) {
    sobreDesligado = !principal_->SbSobre->isEnabled();
    sairDesligado = !principal_->SbSair->isEnabled();
    pastaDesligada = !g->BtnAbrirPasta->isEnabled() && !g->BtnConferir->isEnabled();
  };
  g->BtnOk->click();
  g->AoFecharArquivo = nullptr;
  EXPECT_TRUE(sobreDesligado);
  EXPECT_TRUE(sairDesligado);
  EXPECT_TRUE(pastaDesligada);
  EXPECT_TRUE(principal_->SbSobre->isEnabled());
  EXPECT_TRUE(principal_->SbSair->isEnabled());
  EXPECT_TRUE(g->BtnAbrirPasta->isEnabled());
  ASSERT_GT(g->lstArqs->topLevelItemCount(), 0);
  for (int l = 0; l < g->lstArqs->topLevelItemCount(); ++l) {
    const QTreeWidgetItem* it = g->lstArqs->topLevelItem(l);
    const std::string tamanho = T(it->text(ColTamanho));
    EXPECT_NE(tamanho, "0 Kb") << T(it->text(ColArquivo));
    if (it->data(ColArquivo, PapelImagem).toInt() == static_cast<int>(ImagemStatus::SemRegistros)) {
      EXPECT_EQ(T(it->text(ColLinhas)), "0") << T(it->text(ColArquivo));
      EXPECT_EQ(tamanho, "0 bytes") << T(it->text(ColArquivo));
    }
  }
}

// A file the run left open (an error stopped the run) no longer shows the clock of a file being
// filled, nor a busy bar; a box the run shows stops the busy bar while it waits.
TEST_F(DiaDeTrabalhoTest, LinhaDeixadaAbertaPorUmErroNaoFicaComORelogio) {
  TFRM_GERA_TXT* g = AbreGeracao();
  ASSERT_NE(g, nullptr);
  g->EsperaOcupadaMs = 0;
  g->Executando(true);
  const int l = g->ArquivoAberto("EMP.CSV", "DETALHAMENTO DOS EMPENHOS DO MÊS");
  g->ProcessaEventos();
  ASSERT_TRUE(g->LinhaOcupada(l));
  bool ocupadaNaCaixa = true;
  GanchoMensagens = [&](const CaixaMensagem& c) {
    caixas_.push_back(c);
    ocupadaNaCaixa = g->LinhaOcupada(l);
    return Resposta::Ok;
  };
  g->Mensagem("Erro ao gravar o arquivo EMP.CSV", "Erro", Icone::Erro);
  EXPECT_FALSE(ocupadaNaCaixa);
  g->Executando(false);
  const QTreeWidgetItem* item = g->lstArqs->topLevelItem(0);
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->data(ColArquivo, PapelImagem).toInt(), static_cast<int>(ImagemStatus::ComErros));
  EXPECT_FALSE(g->LinhaOcupada(l));
  EXPECT_TRUE(g->BarraDaLinha(l)->isHidden());
  EXPECT_TRUE(g->StsGeracao->currentMessage().isEmpty());
}

// Tab follows the screen: the two "…" buttons are reached, and the foot's buttons go left
// to right as they stand.
TEST_F(DiaDeTrabalhoTest, OrdemDoTabNaGeracao) {
  TFRM_GERA_TXT* g = AbreGeracao();
  ASSERT_NE(g, nullptr);
  std::vector<QWidget*> ordem;
  QWidget* w = g->ComboBox_mun;
  for (int i = 0; i < 40 && w; ++i) {
    ordem.push_back(w);
    w = w->nextInFocusChain();
    while (w && (!(w->focusPolicy() & Qt::TabFocus) || !g->isAncestorOf(w))) w = w->nextInFocusChain();
    if (w == g->ComboBox_mun) break;
  }
  auto pos = [&](QWidget* x) { return std::find(ordem.begin(), ordem.end(), x) - ordem.begin(); };
  for (QWidget* x : {static_cast<QWidget*>(g->btnEntidade), static_cast<QWidget*>(g->RzBitBtn1)})
    EXPECT_LT(pos(x), static_cast<long>(ordem.size())) << T(x->objectName());
  EXPECT_EQ(pos(g->btnEntidade), pos(g->edEmpresa) + 1);
  EXPECT_EQ(pos(g->RzBitBtn1), pos(g->edpasta) + 1);
  EXPECT_LT(pos(g->BtnAbrirPasta), pos(g->BtnConteudo));
  EXPECT_LT(pos(g->BtnConteudo), pos(g->BtnComparar));
  EXPECT_LT(pos(g->BtnComparar), pos(g->BtnHistorico));
  EXPECT_LT(pos(g->BtnHistorico), pos(g->BtnConferir));
  EXPECT_LT(pos(g->BtnConferir), pos(g->BtnOk));
  EXPECT_LT(pos(g->BtnOk), pos(g->BtnFechar));
  // Each foot button stands left of the next in the tab order.
  EXPECT_LT(g->BtnConferir->x(), g->BtnOk->x());
  EXPECT_LT(g->BtnOk->x(), g->BtnFechar->x());
}

}  // namespace
}  // namespace gerador::teste
