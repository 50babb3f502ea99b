// The windows driven through their controls: the main window and its child windows, the
// generation window's run, refusals and cancel, and the entity search.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QComboBox>
#include <QEventLoop>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QMouseEvent>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QTableWidget>
#include <QTimer>
#include <QToolBox>
#include <QToolButton>
#include <QTreeWidget>

#include <csignal>
#include <filesystem>

#include "app/aparencia.h"
#include "app/gera_txt_janela.h"
#include "ui/mensagens.h"
#include "app/janelas.h"
#include "app/pesquisa_empresa.h"
#include "ui/grade_dataset.h"
#include "app/principal.h"
#include "app/sinais.h"
#include "data/configuracao.h"
#include "data/dm.h"
#include "generation/funcoes.h"
#include "generation/municipios.h"
#include "generation/zipar.h"
#include "tests/fixture.h"
#include "tests/janelas/aplicacao_qt.h"

namespace gerador::teste {
namespace {

namespace fs = std::filesystem;


const char* const kDados = R"SQL(
INSERT INTO CADCLI (EMPRESA, CLNT1, ENDERE, CGC, MEXER, HABITANTES) VALUES (1, 'PREFEITURA DE AÇUCENA', 'PRAÇA 1', '12.345.678/0001-90', '2012', 10000);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, CGC) VALUES (1, 'AÇUCENA', 1, 2, '12.345.678/0001-90');
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (2, 'CÂMARA', 2, 1);
)SQL";

std::string T(const QString& s) { return s.toStdString(); }

void Espera(int ms) {
  QEventLoop laco;
  QTimer::singleShot(ms, &laco, &QEventLoop::quit);
  laco.exec();
}

int GeradoresMensais() {
  int n = 0;
  for (const auto& d : TabelaGeradores())
    if (d.tipo == 1) ++n;
  return n;
}

// Messages are recorded instead of shown; `acao`, when set, runs on each one.
class JanelaTest : public ::testing::Test {
 protected:
  explicit JanelaTest(const char* dados = kDados) : banco_(dados) {
    GaranteApp();
    GanchoMensagens = [this](const CaixaMensagem& c) {
      caixas_.push_back(c);
      if (c.botoes == Botoes::SimNao && !respostas_.empty()) {
        const Resposta r = respostas_.front();
        respostas_.erase(respostas_.begin());
        return r;
      }
      return c.botoes == Botoes::SimNao ? Resposta::Nao : Resposta::Ok;
    };
  }
  ~JanelaTest() override { GanchoMensagens = nullptr; }

  // The main window shown and connected, with a fresh generation window open.
  TFRM_GERA_TXT* AbreGeracao() {
    if (!principal_) {
      principal_ = std::make_unique<TFRM_PRINCIPAL>();
      principal_->show();
      QCoreApplication::processEvents();  // first show: the connection
    }
    principal_->SmGeraTXT->click();
    auto* g = qobject_cast<TFRM_GERA_TXT*>(principal_->JanelaFilha());
    return g;
  }
  // Types the entity and leaves the field, as the user does.
  static void DigitaEntidade(TFRM_GERA_TXT* g, const QString& texto) {
    g->edEmpresa->setText(texto);
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(g->edEmpresa, &saida);
  }
  // Everything a monthly run of municipality 1342, entity 1, March needs.
  void PreencheMensal(TFRM_GERA_TXT* g) {
    g->ComboBox_mun->setCurrentIndex(IndiceMunicipio("1342"));
    DigitaEntidade(g, QStringLiteral("1"));
    g->grupoDoc->button(1)->click();
    g->combobox_mes->setCurrentIndex(2);
    g->edpasta->setText(QString::fromStdString(banco_.saida));
  }
  std::vector<std::string> Textos() const {
    std::vector<std::string> v;
    for (const auto& c : caixas_) v.push_back(c.texto);
    return v;
  }
  std::string Errolog() const { return banco_.pasta + "ARQ2012/ERROLOG.XML"; }

  BancoTeste banco_;
  TDM dm_;
  std::vector<CaixaMensagem> caixas_;
  std::vector<Resposta> respostas_;  // answers to the next Sim/Não questions
  std::unique_ptr<TFRM_PRINCIPAL> principal_;
};

const char* const kFimComFalta =
    "Fim da Geração dos Arquivos, mas com falta de informações. Verificar em LOG de ERROS";
const char* const kPerguntaSair = "Há uma geração de arquivos em andamento.\rDeseja cancelar a geração e sair?";

// ---------------------------------------------------------------- main window

TEST_F(JanelaTest, JanelaPrincipalConectaEMostraExercicioEVersao) {
  TFRM_PRINCIPAL w;
  w.show();
  QCoreApplication::processEvents();
  EXPECT_TRUE(dm_.Conexao.Conectada());
  EXPECT_TRUE(caixas_.empty());
  EXPECT_EQ(T(w.windowTitle()), "TAVO 8.0 - MÓDULO GERADOR CSV ");
  EXPECT_EQ(T(w.Exerc->text()), "2012");
  EXPECT_EQ(T(w.vrs->text()), "Vrs." + Versao_Programa());
  EXPECT_EQ(w.RzGroupBar1->count(), 2);
  EXPECT_EQ(w.RzGroupBar1->currentIndex(), 0);
  EXPECT_EQ(T(w.RzGroupBar1->itemText(1)), "Configurações");
  EXPECT_TRUE(w.SmGeraTXT->isEnabled());
  EXPECT_TRUE(w.AdvSmoothButton1->isEnabled());
  EXPECT_EQ(T(w.AdvSmoothButton1->text()), "Código da Receitas ");
  EXPECT_TRUE(w.PCenter->isVisible());
}

TEST_F(JanelaTest, JanelaPrincipalSobreMostraAVersao) {
  TFRM_PRINCIPAL w;
  w.show();
  QCoreApplication::processEvents();
  ASSERT_TRUE(caixas_.empty());
  ASSERT_EQ(w.SbSobre->parentWidget(), w.PTopo);
  w.SbSobre->click();
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_EQ(caixas_[0].texto, "Gerador CSV — SICOM\rVersão " + Versao_Programa() +
                                  "\rSICOM Versão Layout 1.7.1\r\rQuarvela S/C Ltda. - Software");
  EXPECT_EQ(caixas_[0].titulo, "Sobre");
  EXPECT_EQ(caixas_[0].icone, Icone::Informacao);
  EXPECT_EQ(Versao_Programa(), GERADOR_VERSAO);  // the project's version, all four parts
}

TEST_F(JanelaTest, JanelaPrincipalTrocaJanelaFilhaELiberaAAnterior) {
  TFRM_GERA_TXT* g1 = AbreGeracao();
  ASSERT_NE(g1, nullptr);
  QPointer<TFRM_GERA_TXT> anterior(g1);
  g1->edEmpresa->setText(QStringLiteral("2"));
  EXPECT_FALSE(principal_->PCenter->isVisible());
  EXPECT_TRUE(principal_->Mdi->subWindowList().first()->isMaximized());

  TFRM_GERA_TXT* g2 = AbreGeracao();
  ASSERT_NE(g2, nullptr);
  EXPECT_TRUE(anterior.isNull());  // freed, not hidden
  EXPECT_EQ(principal_->Mdi->subWindowList().size(), 1);
  EXPECT_TRUE(g2->edEmpresa->text().isEmpty());  // a fresh, empty window

  // "Log de Erros" before any run: the message, and the child window stays.
  principal_->SmLogErros->click();
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_EQ(caixas_[0].texto, "Arquivo de Log não Encontrado!");
  EXPECT_EQ(caixas_[0].titulo, "Atenção");
  EXPECT_EQ(caixas_[0].icone, Icone::Erro);
  EXPECT_EQ(principal_->JanelaFilha(), g2);
}

TEST_F(JanelaTest, JanelaPrincipalSemBancoAvisaESegue) {
  const std::string ini = banco_.pasta + "outro.ini";
  GravaArquivo(ini, "[TAVO]\nAno=1999\nCaminho_Base_Dados=" + banco_.pasta + "\n");
  Configuracao::DefineArquivo(ini);
  TFRM_PRINCIPAL w;
  w.show();
  QCoreApplication::processEvents();
  Configuracao::DefineArquivo(banco_.ini);
  ASSERT_EQ(caixas_.size(), 1u);
  // The message names the settings file, the database it gives and Firebird's reason.
  const std::string& t = caixas_[0].texto;
  EXPECT_EQ(t.rfind("Não foi possível efetuar a conexão com a base de dados\r\r", 0), 0u) << t;
  EXPECT_NE(t.find("Arquivo de configuração: " + ini + "\r"), std::string::npos) << t;
  EXPECT_NE(t.find("Base de dados: " + banco_.pasta + "ARQ1999/TAVO1999.FDB\r"), std::string::npos) << t;
  EXPECT_NE(t.find("Motivo: o arquivo da base de dados não foi encontrado.\r"), std::string::npos) << t;
  EXPECT_FALSE(w.Finalizar());
  EXPECT_TRUE(w.isVisible());
  EXPECT_TRUE(w.Exerc->text().isEmpty());
}

// ---------------------------------------------------------------- generation window

TEST_F(JanelaTest, JanelaGeracaoEstadoInicial) {
  TFRM_GERA_TXT* g = AbreGeracao();
  EXPECT_EQ(T(g->windowTitle()), "GERADOR DE ARQUIVO");
  EXPECT_EQ(g->ComboBox_mun->count(), 853);
  EXPECT_EQ(g->ComboBox_mun->currentIndex(), -1);
  EXPECT_EQ(g->grupoDoc->checkedId(), -1);
  EXPECT_EQ(g->grupoLrf->checkedId(), 0);
  EXPECT_EQ(T(g->combobox_mes->currentText()), " <Escolha o Mês>");
  EXPECT_EQ(g->combobox_mes->count(), 12);
  EXPECT_FALSE(g->combobox_mes->isEnabled());
  EXPECT_FALSE(g->RzRadioGroup_lrf->isEnabled());
  EXPECT_TRUE(g->BtnOk->isEnabled());
  EXPECT_EQ(T(g->BtnOk->text()), "&Confirmar");
  EXPECT_EQ(T(g->BtnFechar->text()), "Cancela&r");
  EXPECT_EQ(T(g->lblTitulo->text()), "S I C O M  ");
  // The description takes the width the other columns leave, never less than 140.
  const int larguras[] = {175, 120, 140, 100, 100, 100};
  const char* titulos[] = {"Arquivo", "Status", "Tipo de Arquivo", "Linhas", "Data", "Tamanho"};
  for (int i = 0; i < 6; ++i) {
    if (i == ColTipo)
      EXPECT_GE(g->lstArqs->columnWidth(i), larguras[i]);
    else
      EXPECT_EQ(g->lstArqs->columnWidth(i), larguras[i]) << i;
    EXPECT_EQ(g->lstArqs->header()->sectionResizeMode(i), QHeaderView::Interactive) << i;  // resizable
    EXPECT_EQ(T(g->lstArqs->headerItem()->text(i)), titulos[i]) << i;
  }
  // Choosing the monthly kind enables the month list; planning enables the LRF group.
  g->grupoDoc->button(1)->click();
  EXPECT_TRUE(g->combobox_mes->isEnabled());
  EXPECT_FALSE(g->RzRadioGroup_lrf->isEnabled());
}

TEST_F(JanelaTest, JanelaGeracaoExecucaoMensalCompleta) {
  TFRM_GERA_TXT* g = AbreGeracao();
  PreencheMensal(g);
  EXPECT_EQ(T(g->lblNome->text()), "AÇUCENA");

  // In the middle of the run: everything that could start a second run or free the
  // window is refused.
  int fechados = 0;
  bool navegacaoDesligada = false, painelDesligado = false, barraAlinhada = false;
  QPointer<TFRM_GERA_TXT> janela(g);
  std::vector<StatusArquivo> estados;
  g->AoFecharArquivo = [&](const StatusArquivo& s) {
    estados.push_back(s);
    ++fechados;
    if (fechados != 1) return;
    navegacaoDesligada = !principal_->RzGroupBar1->isEnabled();
    painelDesligado = !g->pnselecao->isEnabled();
    QTreeWidgetItem* item = g->lstArqs->topLevelItem(0);
    QWidget* celula = g->lstArqs->itemWidget(item, ColStatus);
    barraAlinhada = celula && celula->geometry().left() == g->lstArqs->header()->sectionViewportPosition(ColStatus) &&
                    celula->geometry().width() <= 120 && celula->geometry().top() == g->lstArqs->visualItemRect(item).top();
    g->BtnOk->click();              // disabled
    g->BtnOkClick();                // guarded
    principal_->SmGeraTXT->click(); // the bar is disabled
    principal_->SmGeraTXTClick();   // refused while running
    principal_->SmLogErrosClick();
    // Closing the program asks first; "Não" lets the run go on.
    respostas_ = {Resposta::Nao};
    EXPECT_FALSE(principal_->close());
    EXPECT_FALSE(g->close());
  };
  g->BtnOk->click();

  ASSERT_FALSE(janela.isNull());
  EXPECT_EQ(principal_->JanelaFilha(), g);
  EXPECT_TRUE(navegacaoDesligada);
  EXPECT_TRUE(painelDesligado);
  EXPECT_TRUE(barraAlinhada);
  const int nArquivos = GeradoresMensais();
  EXPECT_EQ(fechados, nArquivos);  // one run, every monthly file once

  // The question on closing, then the final message.
  ASSERT_EQ(caixas_.size(), 2u) << caixas_[0].texto;
  EXPECT_EQ(caixas_[0].texto, kPerguntaSair);
  EXPECT_EQ(caixas_[1].texto, kFimComFalta);

  ASSERT_EQ(g->lstArqs->topLevelItemCount(), nArquivos);
  ASSERT_EQ(static_cast<int>(estados.size()), nArquivos);
  EXPECT_EQ(T(g->lstArqs->topLevelItem(0)->text(ColTipo)), "IDENTIFICAÇÃO DO MUNICÍPIO");
  EXPECT_EQ(T(g->lstArqs->topLevelItem(1)->text(ColTipo)), "ORGÃOS");
  for (int i = 0; i < nArquivos; ++i) {
    QTreeWidgetItem* item = g->lstArqs->topLevelItem(i);
    const std::string arquivo = T(item->text(ColArquivo));
    // The row shows what the writer reported when the file closed.
    ASSERT_EQ(estados[i].arquivo, arquivo);
    EXPECT_EQ(T(item->text(ColLinhas)), estados[i].linhas);
    EXPECT_EQ(T(item->text(ColData)), FormataData(DataHora::Agora()));
    EXPECT_EQ(T(item->text(ColTamanho)), estados[i].tamanho);
    EXPECT_EQ(item->toolTip(ColTipo), item->text(ColTipo));  // the whole description
    EXPECT_EQ(item->data(ColArquivo, PapelImagem).toInt(), static_cast<int>(estados[i].imagem));
    EXPECT_NE(estados[i].imagem, ImagemStatus::Preenchendo) << arquivo;
    QProgressBar* barra = g->BarraDaLinha(i);
    ASSERT_NE(barra, nullptr);
    EXPECT_FALSE(barra->isHidden());
    EXPECT_EQ(barra->value(), barra->maximum());
  }
  EXPECT_EQ(g->p1->maximum(), nArquivos);
  EXPECT_EQ(g->p1->value(), nArquivos);

  // Packed, loose files removed, log stored.
  EXPECT_TRUE(fs::exists(banco_.saida + "AM_01342_02_03_2012.ZIP"));
  EXPECT_FALSE(fs::exists(banco_.saida + "IDE.CSV"));
  EXPECT_TRUE(fs::exists(Errolog()));

  // After the run: navigation and selection back, ready for another run.
  EXPECT_TRUE(principal_->RzGroupBar1->isEnabled());
  EXPECT_TRUE(g->pnselecao->isEnabled());
  EXPECT_TRUE(g->BtnOk->isEnabled());
  EXPECT_TRUE(g->combobox_mes->isEnabled());
  EXPECT_FALSE(g->EmExecucao());

  // Now the window may be replaced.
  principal_->SmGeraTXT->click();
  EXPECT_TRUE(janela.isNull());
}

TEST_F(JanelaTest, JanelaGeracaoCancelarDepoisDoPrimeiroArquivo) {
  TFRM_GERA_TXT* g = AbreGeracao();
  PreencheMensal(g);
  g->AoFecharArquivo = [&](const StatusArquivo& s) {
    if (s.arquivo == "IDE.CSV") g->BtnFechar->click();
  };
  g->BtnOk->click();

  // No final message: the cancel's own.
  ASSERT_EQ(caixas_.size(), 1u) << caixas_[0].texto;
  EXPECT_EQ(caixas_[0].texto, "Geração cancelada: nenhum arquivo foi compactado.");
  EXPECT_EQ(g->lstArqs->topLevelItemCount(), 0);     // Cancelar emptied the list
  EXPECT_FALSE(fs::exists(banco_.saida + "AM_01342_02_03_2012.ZIP"));
  EXPECT_FALSE(fs::exists(banco_.saida + "IDE.CSV"));  // an incomplete set is removed
  EXPECT_FALSE(fs::exists(banco_.saida + "ORGAO.CSV"));
  EXPECT_FALSE(fs::exists(Errolog()));
  EXPECT_TRUE(principal_->RzGroupBar1->isEnabled());
  EXPECT_TRUE(g->pnselecao->isEnabled());
  EXPECT_TRUE(g->BtnOk->isEnabled());
  EXPECT_TRUE(g->combobox_mes->isEnabled());
}

TEST_F(JanelaTest, JanelaPrincipalFechadaDuranteAExecucaoCancelaESai) {
  TFRM_GERA_TXT* g = AbreGeracao();
  PreencheMensal(g);
  QPointer<TFRM_GERA_TXT> janela(g);
  bool perguntou = false;
  g->AoFecharArquivo = [&](const StatusArquivo& s) {
    if (s.arquivo != "IDE.CSV") return;
    respostas_ = {Resposta::Sim};
    EXPECT_FALSE(principal_->close());  // not yet: the run stops first
    perguntou = caixas_.size() == 1 && caixas_[0].titulo == "Atenção" && caixas_[0].botoes == Botoes::SimNao;
  };
  g->BtnOk->click();
  EXPECT_TRUE(perguntou);
  // The run ended as a cancel: no final message, the cancel's, nothing packed.
  ASSERT_EQ(caixas_.size(), 2u) << caixas_.back().texto;
  EXPECT_EQ(caixas_[0].texto, kPerguntaSair);
  EXPECT_EQ(caixas_[1].texto, "Geração cancelada: nenhum arquivo foi compactado.");
  EXPECT_FALSE(fs::exists(banco_.saida + "AM_01342_02_03_2012.ZIP"));
  EXPECT_FALSE(fs::exists(banco_.saida + "ORGAO.CSV"));
  EXPECT_FALSE(fs::exists(Errolog()));
  // Then the program closes.
  EXPECT_TRUE(principal_->isVisible());
  for (int i = 0; i < 20 && principal_->isVisible(); ++i) {
    QCoreApplication::processEvents();
    Espera(10);
  }
  EXPECT_FALSE(principal_->isVisible());
}

// SIGINT or SIGTERM to the desktop program, through its signal thread as the program starts
// it: during a run it is a Cancelar, and the program keeps its connection; during none, the
// program closes as by its close button.
TEST_F(JanelaTest, SinalDuranteAExecucaoEhCancelarESemExecucaoFechaOPrograma) {
  TFRM_GERA_TXT* g = AbreGeracao();
  PreencheMensal(g);
  const auto escuta = EscutaSinaisDasJanelas(*principal_);
  g->AoFecharArquivo = [&](const StatusArquivo& s) {
    if (s.arquivo != "IDE.CSV") return;
    escuta->Envia(SIGINT);
    // Posted by the signal thread: the run takes it at its next pending events.
    Espera(300);
  };
  g->BtnOk->click();
  // No final message: the cancel's own.
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_EQ(caixas_[0].texto, "Geração cancelada: nenhum arquivo foi compactado.");
  caixas_.clear();
  EXPECT_EQ(g->lstArqs->topLevelItemCount(), 0);  // Cancelar emptied the list
  EXPECT_FALSE(fs::exists(banco_.saida + "AM_01342_02_03_2012.ZIP"));
  // The incomplete set the run wrote is gone.
  int csv = 0;
  for (const auto& e : fs::directory_iterator(banco_.saida)) csv += e.path().extension() == ".CSV";
  EXPECT_EQ(csv, 0);
  EXPECT_FALSE(fs::exists(Errolog()));
  EXPECT_FALSE(g->EmExecucao());
  EXPECT_TRUE(principal_->RzGroupBar1->isEnabled());
  // The connection was not shut down: the program goes on working.
  ASSERT_TRUE(DM->Conexao.Conectada());
  DM->CdsCliente.Close();
  EXPECT_NO_THROW(DM->CdsCliente.Open());
  EXPECT_TRUE(principal_->isVisible());

  // With no run under way: the program closes.
  escuta->Envia(SIGTERM);
  for (int i = 0; i < 100 && principal_->isVisible(); ++i) {
    QCoreApplication::processEvents();
    Espera(10);
  }
  EXPECT_FALSE(principal_->isVisible());
  EXPECT_TRUE(caixas_.empty()) << caixas_[0].texto;
}

TEST_F(JanelaTest, JanelaGeracaoPastaSemSeparadorFinalEAPropriaPasta) {
  TFRM_GERA_TXT* g = AbreGeracao();
  PreencheMensal(g);
  const std::string semSeparador = banco_.saida.substr(0, banco_.saida.size() - 1);
  g->edpasta->setText(QString::fromStdString(semSeparador));
  g->BtnOk->click();
  ASSERT_EQ(caixas_.size(), 1u) << caixas_[0].texto;
  EXPECT_EQ(caixas_[0].texto, kFimComFalta);
  // The field shows the folder as the run took it.
  EXPECT_EQ(T(g->edpasta->text()), banco_.saida);
  const std::string zip = banco_.saida + "AM_01342_02_03_2012.ZIP";
  ASSERT_TRUE(fs::exists(zip));
  EXPECT_FALSE(LeEntradaZip(zip, "IDE.CSV").empty());
  EXPECT_FALSE(fs::exists(semSeparador + "AM_01342_02_03_2012.ZIP"));
  EXPECT_FALSE(fs::exists(semSeparador + "IDE.CSV"));
}

TEST_F(JanelaTest, JanelasCabemEm1024Por768) {
  principal_ = std::make_unique<TFRM_PRINCIPAL>();
  principal_->resize(1024, 768);
  principal_->show();
  QCoreApplication::processEvents();
  EXPECT_LE(principal_->minimumSizeHint().width(), 1024);
  EXPECT_LE(principal_->minimumSizeHint().height(), 768);
  TFRM_GERA_TXT* g = AbreGeracao();
  ASSERT_NE(g, nullptr);
  // A long entity name does not widen the window.
  g->lblNome->setText(QString(80, QLatin1Char('N')));
  for (int i = 0; i < 3; ++i) QCoreApplication::processEvents();
  ASSERT_EQ(principal_->size(), QSize(1024, 768));
  const QRect area = principal_->Mdi->viewport()->rect();
  EXPECT_LE(g->minimumSizeHint().width(), area.width());
  EXPECT_LE(g->minimumSizeHint().height(), area.height());
  // Every control the user needs lies inside the visible area.
  for (QWidget* w : std::initializer_list<QWidget*>{g->BtnOk, g->BtnFechar, g->RzBitBtn1, g->edpasta,
                                                    g->lblVersaoLayout, g->p1, g->ComboBox_mun, g->btnEntidade}) {
    const QRect r(w->mapTo(principal_->Mdi->viewport(), QPoint(0, 0)), w->size());
    EXPECT_TRUE(area.contains(r)) << T(w->objectName()) << " " << r.x() << "," << r.y() << " " << r.width()
                                  << "x" << r.height();
  }
  // The description column takes the free width of the list, and every column, "Tamanho"
  // the last, fits in it.
  int outras = 0;
  for (int c = 0; c < g->lstArqs->columnCount(); ++c)
    if (c != ColTipo) outras += g->lstArqs->columnWidth(c);
  EXPECT_EQ(g->lstArqs->columnWidth(ColTipo), g->lstArqs->viewport()->width() - outras);
  EXPECT_LE(g->lstArqs->header()->sectionViewportPosition(ColTamanho) + g->lstArqs->columnWidth(ColTamanho),
            g->lstArqs->viewport()->width());
}

TEST_F(JanelaTest, ControleComFocoRealcado) {
  InstalaRealceFoco(*qApp);
  TFRM_GERA_TXT* g = AbreGeracao();
  principal_->activateWindow();
  g->edEmpresa->setEnabled(true);
  struct Caso {
    QWidget* controle;
    QWidget* anterior;
  };
  const Caso casos[] = {{g->ComboBox_mun, nullptr}, {g->edEmpresa, g->ComboBox_mun}, {g->edpasta, g->edEmpresa}};
  for (const auto& c : casos) {
    c.controle->setFocus(Qt::TabFocusReason);
    QFocusEvent entrada(QEvent::FocusIn, Qt::TabFocusReason);
    QApplication::sendEvent(c.controle, &entrada);
    if (c.anterior) {
      QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
      QApplication::sendEvent(c.anterior, &saida);
      EXPECT_FALSE(Realcado(c.anterior)) << T(c.anterior->objectName());
      EXPECT_NE(c.anterior->palette().color(QPalette::Base), kCorFoco) << T(c.anterior->objectName());
    }
    EXPECT_TRUE(Realcado(c.controle)) << T(c.controle->objectName());
    EXPECT_EQ(c.controle->palette().color(QPalette::Base), kCorFoco) << T(c.controle->objectName());
  }
}

TEST_F(JanelaTest, JanelaGeracaoCancelarSemExecucaoSoLimpa) {
  TFRM_GERA_TXT* g = AbreGeracao();
  g->grupoDoc->button(1)->click();
  ASSERT_TRUE(g->combobox_mes->isEnabled());
  g->BtnFechar->click();
  EXPECT_FALSE(g->combobox_mes->isEnabled());
  EXPECT_TRUE(g->BtnOk->isEnabled());
  EXPECT_TRUE(caixas_.empty());
}

TEST_F(JanelaTest, JanelaGeracaoRecusasNaOrdem) {
  TFRM_GERA_TXT* g = AbreGeracao();
  struct Passo {
    std::function<void()> prepara;
    const char* mensagem;
  };
  const std::vector<Passo> passos = {
      {[] {}, "Selecione pelo menos um "},
      {[&] { g->grupoDoc->button(1)->click(); }, "Escolha o Município!"},
      {[&] { g->ComboBox_mun->setCurrentIndex(IndiceMunicipio("1342")); }, "Escolha uma Entidade Contábil!"},
      {[&] {
         DigitaEntidade(g, QStringLiteral("1"));
         g->combobox_mes->setEditText(QString());
       },
       "Escolha o Mês de Referência!"},
      {[&] { g->combobox_mes->setEditText(QString::fromUtf8(" <Escolha o Mês>")); }, "Escolha o Mes!"},
      {[&] { g->combobox_mes->setEditText(QStringLiteral("13 - Trezembro")); }, "Escolha o Mes!"},
      {[&] {
         g->combobox_mes->setCurrentIndex(2);
         g->edpasta->setText(QStringLiteral("   "));
       },
       "Escolha o local onde serão gravados os arquivos!"},
  };
  for (size_t i = 0; i < passos.size(); ++i) {
    passos[i].prepara();
    caixas_.clear();
    g->BtnOk->click();
    ASSERT_EQ(caixas_.size(), 1u) << "passo " << i;
    EXPECT_EQ(caixas_[0].texto, passos[i].mensagem) << "passo " << i;
    EXPECT_EQ(caixas_[0].titulo, "Atenção");
    EXPECT_EQ(caixas_[0].icone, Icone::Informacao);
    EXPECT_TRUE(g->BtnOk->isEnabled()) << "passo " << i;  // a refusal leaves the window ready
    EXPECT_TRUE(principal_->RzGroupBar1->isEnabled());
  }
  EXPECT_TRUE(fs::is_empty(banco_.saida));
}

// A folder that does not exist: the user is asked before anything runs. Não leaves it all as
// it was; Sim creates it and the run writes there.
TEST_F(JanelaTest, JanelaGeracaoPastaInexistentePerguntaAntesDeCriar) {
  TFRM_GERA_TXT* g = AbreGeracao();
  PreencheMensal(g);
  const std::string pasta = banco_.pasta + "nao/existe/";
  g->edpasta->setText(QString::fromStdString(pasta));
  respostas_ = {Resposta::Nao};
  g->BtnOk->click();
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_EQ(caixas_[0].texto, "A pasta " + pasta + " não existe.\rDeseja criá-la?");
  EXPECT_EQ(caixas_[0].botoes, Botoes::SimNao);
  EXPECT_FALSE(fs::exists(banco_.pasta + "nao"));
  EXPECT_FALSE(fs::exists(Errolog()));
  EXPECT_TRUE(principal_->RzGroupBar1->isEnabled());
  EXPECT_TRUE(g->pnselecao->isEnabled());
  EXPECT_TRUE(g->BtnOk->isEnabled());

  caixas_.clear();
  respostas_ = {Resposta::Sim};
  g->BtnOk->click();
  ASSERT_FALSE(caixas_.empty());
  EXPECT_EQ(caixas_[0].botoes, Botoes::SimNao);
  ASSERT_TRUE(fs::is_directory(pasta));
  int arquivos = 0;
  for (const auto& e : fs::directory_iterator(pasta))
    arquivos += e.path().extension() == ".ZIP";
  EXPECT_EQ(arquivos, 1) << caixas_.back().texto;
  EXPECT_TRUE(fs::exists(Errolog()));
  EXPECT_TRUE(g->BtnOk->isEnabled());
}

TEST_F(JanelaTest, JanelaGeracaoEntidadeInexistenteAbreAPesquisa) {
  TFRM_GERA_TXT* g = AbreGeracao();
  int pesquisas = 0;
  int linhas = -1;
  auto cancelaPesquisa = [&] {
    QTimer::singleShot(0, [&] {
      if (auto* p = qobject_cast<TFrmPesquisaEmpresa*>(QApplication::activeModalWidget())) {
        ++pesquisas;
        linhas = p->grid->model()->rowCount();
        p->reject();
      }
    });
  };
  g->lblNome->setText(QStringLiteral("ANTIGO"));
  cancelaPesquisa();
  DigitaEntidade(g, QStringLiteral("99"));
  EXPECT_EQ(pesquisas, 1);
  EXPECT_EQ(linhas, 2);
  EXPECT_TRUE(g->lblNome->text().isEmpty());
  EXPECT_EQ(T(g->edEmpresa->text()), "99");  // cancelled: the field keeps what was typed

  // Not a number: no lookup reaches the database, the search opens as well.
  cancelaPesquisa();
  DigitaEntidade(g, QStringLiteral("1 or 1=1"));
  EXPECT_EQ(pesquisas, 2);
  EXPECT_TRUE(caixas_.empty());

  // An entity that is not a city hall switches to the monthly kind.
  DigitaEntidade(g, QStringLiteral("2"));
  EXPECT_EQ(T(g->lblNome->text()), "CÂMARA");
  EXPECT_EQ(g->grupoDoc->checkedId(), 1);
  EXPECT_TRUE(g->combobox_mes->isEnabled());
  EXPECT_EQ(pesquisas, 2);
}

TEST_F(JanelaTest, JanelaGeracaoPlanejamentoParaNaoPrefeituraAvisa) {
  TFRM_GERA_TXT* g = AbreGeracao();
  g->edEmpresa->setText(QStringLiteral("2"));
  g->grupoDoc->button(0)->click();
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_EQ(caixas_[0].texto,
            "Entidades que não são do tipo PREFEITURA, não enviam documento de Instrumentos de Planejamento e "
            "Inclusão de Programas");
  EXPECT_EQ(g->grupoDoc->checkedId(), 0);  // the choice stands
  EXPECT_TRUE(g->RzRadioGroup_lrf->isEnabled());
  EXPECT_FALSE(g->combobox_mes->isEnabled());
  // The inclusion of programmes asks for its month.
  g->grupoDoc->button(2)->click();
  EXPECT_TRUE(g->combobox_mes->isEnabled());
  EXPECT_TRUE(g->RzRadioGroup_lrf->isEnabled());
}

// ---------------------------------------------------------------- entity search

const char* const kEntidades = R"SQL(
INSERT INTO CADCLI (EMPRESA, CLNT1, MEXER, HABITANTES) VALUES (3, 'P', '2012', 10000);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (1, 'PREFEITURA', 1);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (2, 'CÂMARA', 2);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (3, 'FUNDO DE SAÚDE', 4);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (4, 'ASSOCIAÇÃO', 4);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO) VALUES (5, 'BIBLIOTECA', 4);
)SQL";

class JanelaPesquisaTest : public JanelaTest {
 protected:
  JanelaPesquisaTest() : JanelaTest(kEntidades) { dm_.Conecta(); }
  static std::vector<std::string> Coluna(const TFrmPesquisaEmpresa& p, int c) {
    std::vector<std::string> v;
    for (int i = 0; i < p.grid->model()->rowCount(); ++i) v.push_back(T(p.grid->Modelo()->Texto(i, c)));
    return v;
  }
  static void Tecla(QWidget* w, int tecla, const QString& texto = {}) {
    QKeyEvent k(QEvent::KeyPress, tecla, Qt::NoModifier, texto);
    QApplication::sendEvent(w, &k);
  }
  static void ClicaTitulo(TFrmPesquisaEmpresa& p, int coluna) {
    QHeaderView* h = p.grid->horizontalHeader();
    const QPoint pos(h->sectionViewportPosition(coluna) + h->sectionSize(coluna) / 2, h->height() / 2);
    QMouseEvent press(QEvent::MouseButtonPress, pos, h->viewport()->mapToGlobal(pos), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    QMouseEvent release(QEvent::MouseButtonRelease, pos, h->viewport()->mapToGlobal(pos), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QApplication::sendEvent(h->viewport(), &press);
    QApplication::sendEvent(h->viewport(), &release);
  }
};

TEST_F(JanelaPesquisaTest, JanelaPesquisaOrdemPosicaoEDigitacao) {
  TFrmPesquisaEmpresa p;
  p.show();
  EXPECT_EQ(T(p.windowTitle()), "Pesquisa de Entidades");
  // Column titles a person reads, not the columns' names.
  EXPECT_EQ(T(p.grid->model()->headerData(0, Qt::Horizontal).toString()), "Entidade");
  EXPECT_EQ(T(p.grid->model()->headerData(1, Qt::Horizontal).toString()), "Nome");
  EXPECT_EQ(Coluna(p, 1),
            (std::vector<std::string>{"ASSOCIAÇÃO", "BIBLIOTECA", "CÂMARA", "FUNDO DE SAÚDE", "PREFEITURA"}));
  // Positioned on the installation's entity.
  EXPECT_EQ(T(p.grid->Modelo()->Texto(p.grid->LinhaAtual(), 0)), "3");
  // Alternating backgrounds: odd positions darker.
  EXPECT_EQ(p.grid->model()->index(0, 0).data(Qt::BackgroundRole).value<QColor>(), QColor(239, 239, 230));
  EXPECT_EQ(p.grid->model()->index(1, 1).data(Qt::BackgroundRole).value<QColor>(), QColor(247, 247, 239));

  // A letter, in any case, goes to the first name starting with it.
  Tecla(p.grid, Qt::Key_P, QStringLiteral("p"));
  EXPECT_EQ(T(p.grid->Modelo()->Texto(p.grid->LinhaAtual(), 1)), "PREFEITURA");
  Tecla(p.grid, Qt::Key_C, QStringLiteral("c"));
  EXPECT_EQ(T(p.grid->Modelo()->Texto(p.grid->LinhaAtual(), 1)), "CÂMARA");
  Tecla(p.grid, Qt::Key_Z, QStringLiteral("z"));  // none: stays where it was
  EXPECT_EQ(T(p.grid->Modelo()->Texto(p.grid->LinhaAtual(), 1)), "CÂMARA");

  // A click on a column title orders by it and goes to the first row.
  ClicaTitulo(p, 0);
  EXPECT_EQ(Coluna(p, 0), (std::vector<std::string>{"1", "2", "3", "4", "5"}));
  EXPECT_EQ(p.grid->LinhaAtual(), 0);
  // Typing orders by name again.
  Tecla(p.grid, Qt::Key_F, QStringLiteral("F"));
  EXPECT_EQ(Coluna(p, 1).front(), "ASSOCIAÇÃO");
  EXPECT_EQ(T(p.grid->Modelo()->Texto(p.grid->LinhaAtual(), 1)), "FUNDO DE SAÚDE");

  // Enter confirms the current row.
  Tecla(p.grid, Qt::Key_Return);
  EXPECT_EQ(p.result(), QDialog::Accepted);
  EXPECT_EQ(p.EMPRESA, "3");
  EXPECT_EQ(p.NOME, "FUNDO DE SAÚDE");
  EXPECT_FALSE(p.cdsLocEmpresa.Active());
}

// One title per kind of box, with its icon, whatever title the caller gave.
TEST(CaixasExibidas, UmTituloPorTipo) {
  struct Caso {
    Icone icone;
    const char* titulo;
    Icone exibido;
    const char* tituloExibido;
  } casos[] = {
      {Icone::Nenhum, "", Icone::Informacao, "Gerador CSV"},
      {Icone::Informacao, "ATENÇÃO", Icone::Informacao, "Gerador CSV"},
      {Icone::Aviso, "", Icone::Aviso, "Atenção"},
      {Icone::Pergunta, "Atenção", Icone::Pergunta, "Atenção"},
      {Icone::Erro, "Atenção", Icone::Erro, "Erro"},
      {Icone::Erro, "Erro na Base de Dados", Icone::Erro, "Erro"},
  };
  for (const Caso& c : casos) {
    const CaixaMensagem e = CaixaExibida({"texto\r", c.titulo, c.icone, Botoes::Ok});
    EXPECT_EQ(e.icone, c.exibido) << c.titulo;
    EXPECT_EQ(e.titulo, c.tituloExibido) << c.titulo;
    EXPECT_EQ(e.texto, "texto\r");
  }
}

// Without a connection there is nothing to list: the user is told so, and no empty window opens.
TEST_F(JanelaTest, JanelaPesquisaSemConexaoNaoAbre) {
  ASSERT_FALSE(dm_.Conexao.Conectada());
  TFrmPesquisaEmpresa p;
  bool abriu = false;
  QTimer::singleShot(0, [&] {
    if (QWidget* modal = QApplication::activeModalWidget()) {
      abriu = true;
      modal->close();
    }
  });
  EXPECT_EQ(p.exec(), QDialog::Rejected);
  QCoreApplication::processEvents();
  EXPECT_FALSE(abriu);
  EXPECT_FALSE(p.isVisible());
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_EQ(caixas_[0].titulo, "Atenção");
  EXPECT_EQ(caixas_[0].icone, Icone::Aviso);
  EXPECT_TRUE(p.EMPRESA.empty());
}

TEST_F(JanelaPesquisaTest, JanelaPesquisaEscapeCancelaEDuploCliqueConfirma) {
  {
    TFrmPesquisaEmpresa p;
    p.show();
    Tecla(p.grid, Qt::Key_Escape);
    EXPECT_EQ(p.result(), QDialog::Rejected);
    EXPECT_TRUE(p.EMPRESA.empty());
  }
  {
    TFrmPesquisaEmpresa p;
    p.show();
    p.grid->setCurrentIndex(p.grid->model()->index(1, 1));
    emit p.grid->doubleClicked(p.grid->model()->index(1, 1));
    EXPECT_EQ(p.result(), QDialog::Accepted);
    EXPECT_EQ(p.NOME, "BIBLIOTECA");
  }
}

TEST_F(JanelaPesquisaTest, JanelaPesquisaPeloBotaoPreencheAEntidade) {
  TFRM_GERA_TXT* g = AbreGeracao();
  QTimer::singleShot(0, [] {
    if (auto* p = qobject_cast<TFrmPesquisaEmpresa*>(QApplication::activeModalWidget())) {
      p->grid->setCurrentIndex(p->grid->model()->index(4, 0));
      p->BtnConfirmar->click();
    }
  });
  g->btnEntidade->click();
  EXPECT_EQ(T(g->edEmpresa->text()), "1");
  EXPECT_EQ(T(g->lblNome->text()), "PREFEITURA");
}

}  // namespace
}  // namespace gerador::teste
