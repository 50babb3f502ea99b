// The end of a run as the generation window shows it: the final message comes once the
// archive is in place and the log stored; a failure to store the log is shown without a
// "Fim" before it; a cancel leaves no file of the run and says so.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QCoreApplication>
#include <QFocusEvent>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QTreeWidget>

#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "app/gera_txt_janela.h"
#include "ui/mensagens.h"
#include "app/principal.h"
#include "data/dm.h"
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
)SQL";

const char* const kZip = "AM_01342_02_03_2012.ZIP";

// What the folder and the stored log were when a message box came up.
struct Momento {
  CaixaMensagem caixa;
  bool arquivo = false, log = false, copia = false, soltos = false, temporario = false;
};

class FimGeracaoTest : public ::testing::Test {
 protected:
  FimGeracaoTest() : banco_(kDados) {
    GaranteApp();
    GanchoMensagens = [this](const CaixaMensagem& c) {
      Momento m;
      m.caixa = c;
      m.arquivo = fs::exists(banco_.saida + kZip);
      m.log = fs::exists(Errolog());
      m.copia = fs::exists(banco_.saida + "AM_01342_02_03_2012.ERROLOG.XML");
      m.soltos = fs::exists(banco_.saida + "IDE.CSV");
      for (const auto& e : fs::directory_iterator(banco_.saida))
        m.temporario |= e.path().filename().string().find(".parcial") != std::string::npos;
      momentos_.push_back(m);
      return Resposta::Ok;
    };
  }
  ~FimGeracaoTest() override { GanchoMensagens = nullptr; }

  // A fresh generation window with everything a monthly run of entity 1, March, needs.
  TFRM_GERA_TXT* Prepara() {
    principal_ = std::make_unique<TFRM_PRINCIPAL>();
    principal_->show();
    QCoreApplication::processEvents();
    principal_->SmGeraTXT->click();
    auto* g = qobject_cast<TFRM_GERA_TXT*>(principal_->JanelaFilha());
    g->ComboBox_mun->setCurrentIndex(IndiceMunicipio("1342"));
    g->edEmpresa->setText(QStringLiteral("1"));
    QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(g->edEmpresa, &saida);
    g->grupoDoc->button(1)->click();
    g->combobox_mes->setCurrentIndex(2);
    g->edpasta->setText(QString::fromStdString(banco_.saida));
    return g;
  }
  std::string Errolog() const { return banco_.pasta + "ARQ2012/ERROLOG.XML"; }
  bool HaFim() const {
    for (const auto& m : momentos_)
      if (m.caixa.texto.rfind("Fim da Geração", 0) == 0) return true;
    return false;
  }

  BancoTeste banco_;
  TDM dm_;
  std::vector<Momento> momentos_;
  std::unique_ptr<TFRM_PRINCIPAL> principal_;
};

TEST_F(FimGeracaoTest, FimSoDepoisDoArquivoNoLugarEDoLogGravado) {
  TFRM_GERA_TXT* g = Prepara();
  g->BtnOk->click();
  ASSERT_EQ(momentos_.size(), 1u) << momentos_.front().caixa.texto;
  const Momento& fim = momentos_.back();
  EXPECT_EQ(fim.caixa.texto.rfind("Fim da Geração dos Arquivos", 0), 0u) << fim.caixa.texto;
  EXPECT_TRUE(fim.arquivo);
  EXPECT_TRUE(fim.log);
  EXPECT_TRUE(fim.copia);
  EXPECT_FALSE(fim.soltos);
  EXPECT_FALSE(fim.temporario);
}

TEST_F(FimGeracaoTest, LogQueNaoPodeSerGravadoNaoMostraFim) {
  fs::create_directories(Errolog() + "/ocupado");  // a folder holds the log's name
  TFRM_GERA_TXT* g = Prepara();
  g->BtnOk->click();
  EXPECT_FALSE(HaFim());
  ASSERT_FALSE(momentos_.empty());
  const Momento& erro = momentos_.back();
  EXPECT_EQ(erro.caixa.titulo, "Erro");
  EXPECT_NE(erro.caixa.texto.find("ERROLOG.XML"), std::string::npos) << erro.caixa.texto;
  EXPECT_NE(erro.caixa.texto.find("O arquivo AM_01342_02_03_2012.ZIP não foi gravado; os arquivos gerados continuam em " +
                                  banco_.saida),
            std::string::npos)
      << erro.caixa.texto;
  // Nothing claimed: no archive, no copy of the log; the complete set stays loose.
  EXPECT_FALSE(erro.arquivo);
  EXPECT_FALSE(erro.copia);
  EXPECT_TRUE(erro.soltos);
  EXPECT_FALSE(erro.temporario);
  EXPECT_FALSE(fs::exists(banco_.saida + kZip));
}

// Cancelar while the last file is written (and once more, early in the run): no file of the
// run stays behind, the cancel is told, and the bars start over.
TEST_F(FimGeracaoTest, CancelarNoMeioNaoDeixaArquivoDaGeracao) {
  for (const char* arquivo : {"DCLRF.CSV", "REC.CSV"}) {
    SCOPED_TRACE(arquivo);
    momentos_.clear();
    fs::remove_all(banco_.saida);
    fs::create_directories(banco_.saida);
    GravaArquivo(banco_.saida + "LEIA-ME.TXT", "de outro");
    TFRM_GERA_TXT* g = Prepara();
    bool cancelado = false;
    // The file's status row is named when it opens; Cancelar is clicked at the next events,
    // which the window lets through a few times a second: the wait makes them the very next
    // ones, while that file is under way.
    QObject::connect(g->lstArqs->model(), &QAbstractItemModel::dataChanged, g, [&] {
      const int n = g->lstArqs->topLevelItemCount();
      if (!cancelado && n > 0 && g->lstArqs->topLevelItem(n - 1)->text(ColArquivo) == QString::fromLatin1(arquivo)) {
        cancelado = true;
        QTimer::singleShot(0, g->BtnFechar, &QPushButton::click);
        QThread::msleep(150);
      }
    });
    g->BtnOk->click();
    ASSERT_TRUE(cancelado);
    ASSERT_EQ(momentos_.size(), 1u) << momentos_.front().caixa.texto;
    EXPECT_EQ(momentos_[0].caixa.texto, "Geração cancelada: nenhum arquivo foi compactado.");
    EXPECT_FALSE(HaFim());
    std::vector<std::string> nomes;
    for (const auto& e : fs::directory_iterator(banco_.saida))
      if (e.path().filename() != "historico") nomes.push_back(e.path().filename().string());
    EXPECT_EQ(nomes, std::vector<std::string>{"LEIA-ME.TXT"});
    // The cancel is in the folder's history, and no archive was kept there.
    EXPECT_NE(LeArquivo(banco_.saida + "historico/historico.jsonl").find("\"situacao\":\"cancelada\""), std::string::npos);
    std::vector<std::string> historico;
    for (const auto& e : fs::directory_iterator(banco_.saida + "historico")) historico.push_back(e.path().filename().string());
    EXPECT_EQ(historico, std::vector<std::string>{"historico.jsonl"});
    EXPECT_FALSE(fs::exists(Errolog()));
    EXPECT_EQ(g->p1->value(), 0);
    EXPECT_EQ(g->lstArqs->topLevelItemCount(), 0);
    EXPECT_FALSE(g->EmExecucao());
  }
}

}  // namespace
}  // namespace gerador::teste
