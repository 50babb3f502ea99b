// The entity configuration window driven through its controls: read and edit modes, a save,
// a refused save, the CPF test on leaving a field, the inhabitants' keys, and the datasets
// left clean whichever way the window goes.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCalendarWidget>
#include <QCheckBox>
#include <QClipboard>
#include <QComboBox>
#include <QDateEdit>
#include <QFocusEvent>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMdiArea>
#include <QMdiSubWindow>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QShortcut>
#include <QShowEvent>
#include <QTabBar>
#include <QTabWidget>
#include <QTableView>

#include <algorithm>
#include <functional>

#include "app/gera_txt_janela.h"
#include "ui/mensagens.h"
#include "app/principal.h"
#include "config/entidade.h"
#include "ui/entidade_controles.h"
#include "config/regras/entidade.h"
#include "ui/alteracoes.h"
#include "data/conexao.h"
#include "data/dm.h"
#include "tests/fixture.h"
#include "tests/janelas/aplicacao_qt.h"

namespace gerador::teste {
namespace {

const char* const kDadosEntidade = R"SQL(
INSERT INTO CADCLI (EMPRESA, CLNT1, MEXER, HABITANTES) VALUES (1, 'PREFEITURA DE AÇUCENA', '2012', 10000);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, CGC, FONE, CEP) VALUES (1, 'AÇUCENA', 1, 2, '12.345.678/0001-90', '(33)1234-5678', '35150000');
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, NOME_CONT, CRC_CONT_UF) VALUES (2, 'CÂMARA', 2, 1, 'JOÃO', 'MG');
ALTER TABLE TABEMPRESA ADD CONSTRAINT CK_TESTE_ORGAO CHECK (CODAUDESP < 1000);
)SQL";

std::string T(const QString& s) { return s.toStdString(); }
// A button's caption as read, without its mnemonic's "&".
std::string SemAtalho(QString s) { return s.remove(QLatin1Char('&')).toStdString(); }
const char* const kSalvo = "Salvo com sucesso!";

// Types `texto` into a control as the user does, replacing what it shows ("\b" is Backspace).
void Digita(QWidget* w, const QString& texto, bool substitui = true) {
  if (auto* e = qobject_cast<QLineEdit*>(w); e && substitui) {
    e->setCursorPosition(0);
    e->selectAll();
    QKeyEvent apaga(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(w, &apaga);
    // The cursor goes back to the start after the deletion, so in a masked field the typed
    // characters fill the mask from its first position.
    e->setCursorPosition(0);
  }
  for (QChar c : texto) {
    // Qt's letter key codes are the upper-case code points, so 'a' is sent as key 65 with text
    // "a". Handlers that read key() and handlers that read text() both see the character as typed.
    const int tecla = c == QLatin1Char('\b') ? int(Qt::Key_Backspace) : int(c.toUpper().unicode());
    QKeyEvent ev(QEvent::KeyPress, tecla, Qt::NoModifier, QString(c));
    QApplication::sendEvent(w, &ev);
  }
}

// Only a FocusOut event is sent, with Tab as its reason; the real focus does not move. The field's
// leave-the-field check runs as if the user had tabbed away, even where the platform gives no
// widget keyboard focus.
void Sai(QWidget* w) {
  QFocusEvent saida(QEvent::FocusOut, Qt::TabFocusReason);
  QApplication::sendEvent(w, &saida);
}

// Tests compare this colour to tell read mode's grey background from the normal editable one.
QColor Fundo(QWidget* w) { return w->palette().color(QPalette::Base); }

// Each test gets a fresh database seeded from kDadosEntidade, a hook that captures message boxes,
// and a shown main window. banco_ is declared first, so the database exists before the data module
// and the main window are built.
class EntidadeJanelaTest : public ::testing::Test {
 protected:
  EntidadeJanelaTest() : banco_(kDadosEntidade) {
    GaranteApp();
    // Boxes are recorded instead of shown. A Sim/Não question gets resposta_, and any other box
    // gets Ok. aoMostrar_ lets a test act at the moment a box would be on screen.
    GanchoMensagens = [this](const CaixaMensagem& c) {
      caixas_.push_back(c);
      if (aoMostrar_) aoMostrar_(c);
      return c.botoes == Botoes::SimNao ? resposta_ : Resposta::Ok;
    };
    principal_ = std::make_unique<TFRM_PRINCIPAL>();
    principal_->show();
    QCoreApplication::processEvents();  // first show: the connection
  }
  // The main window and its children are destroyed while the hook is still set, so boxes raised as
  // windows close are still captured.
  ~EntidadeJanelaTest() override {
    principal_.reset();
    GanchoMensagens = nullptr;
  }

  // Opens the entity window through the main menu. Returns nullptr when the active child window is
  // not a TFrmEntidade.
  TFrmEntidade* Abre() {
    principal_->SmEntidades->click();
    return qobject_cast<TFrmEntidade*>(principal_->JanelaFilha());
  }
  // Controle looks a control up by column name. The cast yields nullptr for controls that are not
  // line edits, such as the date edits and the combo.
  QLineEdit* Edit(TFrmEntidade* w, const std::string& campo) { return qobject_cast<QLineEdit*>(w->Controle(campo)); }
  // Uses a separate connection, opened with the data module's parameters, so it reads what was
  // committed rather than what the window's datasets hold. Returns the first column of the first
  // row, or an empty Valor when no row comes back.
  Valor NoBanco(const std::string& sql) {
    Conexao c;
    c.Abre(dm_.ConexaoBeforeConnect());
    auto r = c.Consulta(sql);
    return r.linhas.empty() ? Valor() : r.linhas[0][0];
  }
  // Deletes the objects waiting on deleteLater without running an event loop. A QPointer to a
  // closed window is therefore null right after this call.
  static void ProcessaExclusoes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

  BancoTeste banco_;
  TDM dm_;
  std::vector<CaixaMensagem> caixas_;
  // Tests switch this to Nao to keep editing when Cancelar or Esc asks whether to discard.
  Resposta resposta_ = Resposta::Sim;                    // to every question
  std::function<void(const CaixaMensagem&)> aoMostrar_;   // what happens while a box shows
  std::unique_ptr<TFRM_PRINCIPAL> principal_;
};

// Checks the window as it opens in read mode, then how Alterar switches it to edit mode on the
// entity picked in the grid.
TEST_F(EntidadeJanelaTest, AbreEmLeituraEAlterarPassaAEdicao) {
  ASSERT_TRUE(principal_->SmEntidades->isEnabled());
  TFrmEntidade* w = Abre();
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(caixas_.empty());
  EXPECT_EQ(T(w->windowTitle()), "Configurações da Entidade");
  const char* abas[] = {"Dados Entidade",   "Gestor do Orgão",        "Dados Autoridade",      "Dados Contador",
                        "Dados Tesoureiro", "Autorizador de Despesa", "Secretário de Finanças"};
  // Short captions, so that the seven tabs fit; the whole name in each tab's tooltip.
  const char* curtas[] = {"Entidade", "Gestor", "Autoridade", "Contador", "Tesoureiro", "Autorizador", "Sec. Finanças"};
  // Each tab's tooltip holds the whole name from abas, and its caption the short name from curtas
  // at the same index.
  ASSERT_EQ(w->Page->count(), 7);
  for (int i = 0; i < 7; ++i) {
    EXPECT_EQ(T(w->Page->tabToolTip(i)), abas[i]);
    EXPECT_EQ(T(w->Page->tabText(i)), curtas[i]);
  }
  EXPECT_EQ(w->Page->currentIndex(), 0);
  ASSERT_EQ(w->DBGrid1->model()->rowCount(), 2);
  EXPECT_EQ(T(w->DBGrid1->model()->headerData(0, Qt::Horizontal).toString()), "Entidade");
  EXPECT_EQ(T(w->DBGrid1->model()->headerData(1, Qt::Horizontal).toString()), "Nome da Entidade");
  // Only the name column is checked: the first row's cell carries the tinted background, and the
  // second row's is white.
  EXPECT_EQ(w->DBGrid1->model()->data(w->DBGrid1->model()->index(0, 1), Qt::BackgroundRole).value<QColor>(),
            QColor(234, 244, 234));
  EXPECT_EQ(w->DBGrid1->model()->data(w->DBGrid1->model()->index(1, 1), Qt::BackgroundRole).value<QColor>(),
            QColor(Qt::white));

  // The first entity, its masks filled from the stored values.
  EXPECT_EQ(T(Edit(w, "NOME")->text()), "AÇUCENA");
  // The stored values are shown as typed. The masked fields show their masks in displayText: the
  // stored '35150000' is shown as 35150-000.
  EXPECT_EQ(T(Edit(w, "CODAUDESP")->text()), "2");
  EXPECT_EQ(T(w->DBEdit_hab->text()), "10000");
  EXPECT_EQ(T(Edit(w, "FONE")->displayText()), "(33)1234-5678");
  EXPECT_EQ(T(Edit(w, "CEP")->displayText()), "35150-000");

  // Every column the window edits is one the save finds its row by, and the other way round.
  for (const auto& c : ColunasEditadas()) EXPECT_NE(w->Controle(c), nullptr) << c;
  // In the loop below, EXPECT_NE on two booleans is an exclusive or. Each column must be either
  // edited or in fora, never both and never neither. NOME is in fora and not edited; CODAUDESP is
  // edited and not in fora.
  const std::vector<std::string> fora = {"EMPRESA", "NOME", "CGC", "HABITANTES"};
  for (const auto& c : w->Colunas()) {
    const bool editada = std::find(ColunasEditadas().begin(), ColunasEditadas().end(), c) != ColunasEditadas().end();
    EXPECT_NE(editada, std::find(fora.begin(), fora.end(), c) != fora.end()) << c;
  }

  // Read mode.
  for (const char* campo : {"CODAUDESP", "NOME_GESTOR", "CPF_CONT", "INIMANDATO_ORDENADOR", "CRC_CONT_UF"}) {
    // In read mode every listed control is disabled and painted grey, whatever its kind: line
    // edit, date edit or combo.
    ASSERT_NE(w->Controle(campo), nullptr) << campo;
    EXPECT_FALSE(w->Controle(campo)->isEnabled()) << campo;
    EXPECT_EQ(Fundo(w->Controle(campo)), QColor(232, 232, 232)) << campo;
  }
  EXPECT_TRUE(w->DBGrid1->isEnabled());
  EXPECT_TRUE(w->BtnAlterar->isEnabled());
  EXPECT_FALSE(w->BtnConfirma->isEnabled());
  EXPECT_TRUE(w->BtnFechar->isEnabled());
  EXPECT_EQ(T(w->BtnFechar->text()), "Cancela&r");

  // The grid chooses the entity shown.
  w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(1, 0));
  // Moving the grid's current index moves the dataset, and the controls follow it to the second
  // entity.
  EXPECT_EQ(T(Edit(w, "NOME")->text()), "CÂMARA");
  EXPECT_EQ(T(Edit(w, "NOME_CONT")->text()), "JOÃO");
  EXPECT_EQ(T(qobject_cast<QComboBox*>(w->Controle("CRC_CONT_UF"))->currentText()), "MG");
  EXPECT_EQ(qobject_cast<QComboBox*>(w->Controle("CRC_CONT_UF"))->count(), 27);

  // Edit mode.
  w->Page->setCurrentIndex(3);
  // Tab 3 is shown before Alterar so the check below proves that entering edit mode goes back to
  // the first tab.
  w->BtnAlterar->click();
  EXPECT_EQ(w->Page->currentIndex(), 0);
  for (const char* campo : {"CODAUDESP", "NOME_GESTOR", "CPF_CONT", "INIMANDATO_ORDENADOR", "CRC_CONT_UF"}) {
    EXPECT_TRUE(w->Controle(campo)->isEnabled()) << campo;
    EXPECT_EQ(Fundo(w->Controle(campo)), QApplication::palette().color(QPalette::Base)) << campo;
  }
  // The identification fields are only shown: they keep the look of read mode.
  for (const char* campo : {"EMPRESA", "NOME", "CGC"}) {
    EXPECT_TRUE(Edit(w, campo)->isReadOnly()) << campo;
    EXPECT_EQ(Fundo(w->Controle(campo)), QColor(232, 232, 232)) << campo;
  }
  EXPECT_FALSE(w->DBGrid1->isEnabled());
  EXPECT_FALSE(w->BtnAlterar->isEnabled());
  EXPECT_TRUE(w->BtnConfirma->isEnabled());
  EXPECT_TRUE(w->BtnFechar->isEnabled());
  EXPECT_EQ(SemAtalho(w->BtnFechar->text()), "Cancelar");
  // Both datasets enter Edit state, and the entity dataset stays on the row chosen in the grid
  // (EMPRESA 2). Alterar edits the selected entity, not the first one.
  EXPECT_EQ(dm_.CdsEntidade.State(), EstadoDataset::Edit);
  EXPECT_EQ(dm_.CdsCliente.State(), EstadoDataset::Edit);
  EXPECT_EQ(dm_.CdsEntidade.FieldByName("EMPRESA").AsInteger(), 2);
}

// Types into several kinds of control, then confirms the save. Each value is then read back
// through a separate connection.
TEST_F(EntidadeJanelaTest, ConfirmarGravaOQueFoiDigitado) {
  TFrmEntidade* w = Abre();
  w->BtnAlterar->click();
  Digita(Edit(w, "CODAUDESP"), "45");
  Digita(w->DBEdit_hab, "12345");
  Digita(Edit(w, "FAX"), "3133334444");
  // CEP is stored without its mask ("30130010"). FAX, typed as bare digits, is stored with its
  // mask as "(31)3333-4444".
  Digita(Edit(w, "CEP"), "30130010");
  // The lower-case "sp" is stored as "SP".
  Digita(Edit(w, "UF_AUTORID"), "sp");
  Digita(Edit(w, "NOME_GESTOR"), "Ana");
  Digita(Edit(w, "FONE"), "");  // cleared: nothing stored
  auto* inicio = qobject_cast<QDateEdit*>(w->Controle("INIMANDATO_GESTOR"));
  auto* fim = qobject_cast<QDateEdit*>(w->Controle("FIMMANDATO_GESTOR"));
  // Both dates are set first. Delete is then pressed on the end date alone, so FIMMANDATO_GESTOR
  // is stored as null while INIMANDATO_GESTOR keeps its date.
  inicio->setDate(QDate(2009, 1, 1));
  fim->setDate(QDate(2012, 12, 31));
  QKeyEvent apaga(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
  QApplication::sendEvent(fim, &apaga);  // Delete empties the date
  w->BtnConfirma->click();
  // The save says so, as every other window's does.
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_EQ(caixas_[0].texto, kSalvo);
  EXPECT_EQ(caixas_[0].icone, Icone::Informacao);

  // Values the user typed are read back through NoBanco's separate connection, which proves they
  // were committed and not just held in the datasets.
  EXPECT_EQ(NoBanco("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 1"), Valor(int64_t(45)));
  EXPECT_EQ(NoBanco("SELECT HABITANTES FROM CADCLI"), Valor(int64_t(12345)));
  EXPECT_EQ(NoBanco("SELECT FAX FROM TABEMPRESA WHERE EMPRESA = 1"), Valor("(31)3333-4444"));
  EXPECT_EQ(NoBanco("SELECT CEP FROM TABEMPRESA WHERE EMPRESA = 1"), Valor("30130010"));
  EXPECT_EQ(NoBanco("SELECT TRIM(UF_AUTORID) FROM TABEMPRESA WHERE EMPRESA = 1"), Valor("SP"));
  EXPECT_EQ(NoBanco("SELECT NOME_GESTOR FROM TABEMPRESA WHERE EMPRESA = 1"), Valor("Ana"));
  // A cleared FONE is stored as null, not as an empty or masked string.
  EXPECT_TRUE(NoBanco("SELECT FONE FROM TABEMPRESA WHERE EMPRESA = 1").Nulo());
  EXPECT_EQ(NoBanco("SELECT INIMANDATO_GESTOR FROM TABEMPRESA WHERE EMPRESA = 1"), Valor(DataHora::DeData(2009, 1, 1)));
  EXPECT_TRUE(NoBanco("SELECT FIMMANDATO_GESTOR FROM TABEMPRESA WHERE EMPRESA = 1").Nulo());
  EXPECT_EQ(T(inicio->text()), "01/01/2009");
  // After a successful save neither dataset holds pending changes.
  EXPECT_FALSE(EntidadePendente(dm_));

  // Back to read mode.
  EXPECT_FALSE(w->Controle("CODAUDESP")->isEnabled());
  EXPECT_TRUE(w->DBGrid1->isEnabled());
  EXPECT_TRUE(w->BtnAlterar->isEnabled());
  EXPECT_FALSE(w->BtnConfirma->isEnabled());
  EXPECT_EQ(SemAtalho(w->BtnFechar->text()), "Fechar");
  EXPECT_EQ(T(Edit(w, "CEP")->displayText()), "30130-010");

  // "Fechar" in read mode closes the window.
  QPointer<TFrmEntidade> janela(w);
  // In read mode the same button closes the window. The QPointer going null after the deferred
  // deletes shows the window was deleted, not just hidden.
  w->BtnFechar->click();
  ProcessaExclusoes();
  EXPECT_TRUE(janela.isNull());
}

TEST_F(EntidadeJanelaTest, AbrirRelerOsDadosEConfirmarSemAlteracaoNaoAvisa) {
  TFrmEntidade* w = Abre();
  // The first window is left on entity 2 while the database changes underneath it. The second Abre
  // must show entity 1 with the new values, which it can only do by reading both datasets again.
  w->DBGrid1->setCurrentIndex(w->DBGrid1->model()->index(1, 0));
  banco_.Executa("UPDATE TABEMPRESA SET CODAUDESP = 33 WHERE EMPRESA = 1; UPDATE CADCLI SET HABITANTES = 4321;");
  w = Abre();  // a fresh window rereads both datasets and shows the first entity
  EXPECT_EQ(T(Edit(w, "NOME")->text()), "AÇUCENA");
  EXPECT_EQ(T(Edit(w, "CODAUDESP")->text()), "33");
  EXPECT_EQ(T(w->DBEdit_hab->text()), "4321");
  w->BtnAlterar->click();
  // Confirmar with nothing changed still shows the saved message and leaves no transaction open.
  w->BtnConfirma->click();
  EXPECT_EQ(caixas_.size(), 1u);
  // The empty() guard makes a missing box fail the comparison instead of indexing an empty vector.
  EXPECT_EQ(caixas_.empty() ? "" : caixas_[0].texto, kSalvo);
  EXPECT_TRUE(w->BtnAlterar->isEnabled());
  EXPECT_FALSE(w->BtnConfirma->isEnabled());
  EXPECT_EQ(SemAtalho(w->BtnFechar->text()), "Fechar");
  EXPECT_FALSE(dm_.Conexao.EmTransacao());
}

TEST_F(EntidadeJanelaTest, RecusaMostraErroEMantemEdicaoAteCancelar) {
  TFrmEntidade* w = Abre();
  w->BtnAlterar->click();
  Digita(Edit(w, "CODAUDESP"), "5000");  // refused by the database
  Digita(w->DBEdit_hab, "777");
  w->BtnConfirma->click();
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_EQ(caixas_[0].texto, "Erro ao Gravar o Registro!");
  EXPECT_EQ(caixas_[0].titulo, "Erro");
  EXPECT_EQ(caixas_[0].icone, Icone::Erro);
  // Nothing written; still editing, the changes pending.
  EXPECT_EQ(NoBanco("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 1"), Valor(int64_t(2)));
  EXPECT_EQ(NoBanco("SELECT HABITANTES FROM CADCLI"), Valor(int64_t(10000)));
  EXPECT_FALSE(dm_.Conexao.EmTransacao());
  EXPECT_TRUE(w->BtnConfirma->isEnabled());
  EXPECT_FALSE(w->DBGrid1->isEnabled());
  EXPECT_EQ(SemAtalho(w->BtnFechar->text()), "Cancelar");
  // The refused save leaves the typed inhabitants value in CdsCliente's change log, so Cancelar
  // has something to discard.
  EXPECT_EQ(dm_.CdsCliente.ChangeCount(), 1);
  EXPECT_EQ(T(Edit(w, "CODAUDESP")->text()), "5000");

  // Cancelar: every change goes, the stored values come back.
  w->BtnFechar->click();
  // Cancelar discards both datasets' changes and shows the stored values again. With resposta_ at
  // its default Sim, the discard question is accepted.
  EXPECT_FALSE(EntidadePendente(dm_));
  EXPECT_EQ(T(Edit(w, "CODAUDESP")->text()), "2");
  EXPECT_EQ(T(w->DBEdit_hab->text()), "10000");
  EXPECT_EQ(SemAtalho(w->BtnFechar->text()), "Fechar");
  EXPECT_TRUE(w->BtnAlterar->isEnabled());
  EXPECT_FALSE(w->BtnConfirma->isEnabled());
  // The changes were pending: Cancelar asked before it discarded them.
  ASSERT_EQ(caixas_.size(), 2u);
  EXPECT_EQ(caixas_[1].texto, kPerguntaDescarte);
}

// Leaving the window while editing, by any way, leaves nothing pending in the shared datasets.
struct CasoSaida {
  // Becomes the suffix of each instance's test name.
  const char* nome;
  // When true, a Confirmar refused by the database's CHECK is made first. Pending changes must
  // then survive a failed save and still be dropped on the way out.
  bool gravacaoRecusada;
  // Leaves the entity window through the main window.
  std::function<void(TFRM_PRINCIPAL&)> sai;
};

// Inheriting the fixture gives each parameter its own database and main window.
class SaidaEntidadeTest : public EntidadeJanelaTest, public ::testing::WithParamInterface<CasoSaida> {};

TEST_P(SaidaEntidadeTest, NenhumaEdicaoPendente) {
  TFrmEntidade* w = Abre();
  QPointer<TFrmEntidade> janela(w);
  w->BtnAlterar->click();
  // The database refuses 5000 and would accept 46. Without a refusal nothing is confirmed, and the
  // typing is simply pending.
  Digita(Edit(w, "CODAUDESP"), GetParam().gravacaoRecusada ? "5000" : "46");
  Digita(w->DBEdit_hab, "1");
  if (GetParam().gravacaoRecusada) w->BtnConfirma->click();
  // Asserting that changes are pending first makes the checks below prove that the exit removed
  // them.
  ASSERT_TRUE(EntidadePendente(dm_));

  // If the exit asks about discarding, the hook answers Sim. Afterwards the window is gone,
  // nothing is pending, no transaction is open, and entity 1 still reads 2 and 10000.
  GetParam().sai(*principal_);
  ProcessaExclusoes();
  EXPECT_TRUE(janela.isNull());
  EXPECT_FALSE(EntidadePendente(dm_));
  EXPECT_FALSE(dm_.Conexao.EmTransacao());
  ASSERT_TRUE(dm_.CdsEntidade.Locate("EMPRESA", {Valor(1)}));
  EXPECT_EQ(dm_.CdsEntidade.FieldByName("CODAUDESP").AsInteger(), 2);
  EXPECT_EQ(dm_.CdsCliente.FieldByName("HABITANTES").AsInteger(), 10000);
}

// The four cases are: switching to the generation window with and without a refused save, closing
// the MDI subwindow after a refusal, and choosing the entity menu again. The name generator
// returns nome, so results read, for example,
// Casos/SaidaEntidadeTest.NenhumaEdicaoPendente/reabreAJanela.
INSTANTIATE_TEST_SUITE_P(
    Casos, SaidaEntidadeTest,
    ::testing::Values(CasoSaida{"trocaPelaGeracao", false, [](TFRM_PRINCIPAL& p) { p.SmGeraTXT->click(); }},
                      CasoSaida{"trocaPelaGeracaoAposRecusa", true, [](TFRM_PRINCIPAL& p) { p.SmGeraTXT->click(); }},
                      CasoSaida{"fechaAJanelaAposRecusa", true,
                                [](TFRM_PRINCIPAL& p) { p.Mdi->subWindowList().first()->close(); }},
                      CasoSaida{"reabreAJanela", false, [](TFRM_PRINCIPAL& p) { p.SmEntidades->click(); }}),
    [](const auto& i) { return std::string(i.param.nome); });

// The seven tabs fit the window inside the main window at 1024x768, none cut.
TEST_F(EntidadeJanelaTest, AbasCabemEm1024x768) {
  // The main window is resized before the child opens, and processEvents lets the layout settle
  // before the tab widths are measured.
  principal_->resize(1024, 768);
  TFrmEntidade* w = Abre();
  QCoreApplication::processEvents();
  // The whole tab bar's preferred width must fit the page. Each tab's rectangle must also be at
  // least as wide as its caption text, so no caption is elided.
  EXPECT_LE(w->Page->tabBar()->sizeHint().width(), w->Page->width());
  for (int i = 0; i < w->Page->count(); ++i)
    EXPECT_GE(w->Page->tabBar()->tabRect(i).width(),
              w->Page->tabBar()->fontMetrics().horizontalAdvance(w->Page->tabText(i)))
        << T(w->Page->tabText(i));
}

// An empty date takes typed digits, with or without the bars; its calendar opens at the
// working year; Delete empties it again.
TEST_F(EntidadeJanelaTest, DataVaziaAceitaDigitacao) {
  TFrmEntidade* w = Abre();
  w->BtnAlterar->click();
  auto* data = qobject_cast<DBDateEdit*>(w->Controle("INIMANDATO_GESTOR"));
  ASSERT_NE(data, nullptr);
  // Three forms are typed: eight digits without bars, the same with bars, and seven digits with a
  // one-digit day. The first two give 15 March 2012; "5032012" gives 5 March 2012.
  for (const char* digitado : {"15032012", "15/03/2012", "5032012"}) {
    SCOPED_TRACE(digitado);
    // Delete before each form empties the date and nulls the dataset field, so each form is typed
    // into an empty date.
    QKeyEvent apaga(QEvent::KeyPress, Qt::Key_Delete, Qt::NoModifier);
    QApplication::sendEvent(data, &apaga);
    ASSERT_TRUE(data->Vazia());
    EXPECT_TRUE(dm_.CdsEntidade.FieldByName("INIMANDATO_GESTOR").IsNull());
    for (QChar c : QString::fromLatin1(digitado)) {
      // '/' is sent as Key_Slash and a digit as Key_0 plus its value, so '5' becomes Key_0 + 5,
      // which is Key_5.
      const int tecla = c == QLatin1Char('/') ? int(Qt::Key_Slash) : int(Qt::Key_0) + (c.unicode() - '0');
      QKeyEvent k(QEvent::KeyPress, tecla, Qt::NoModifier, QString(c));
      QApplication::sendEvent(data, &k);
    }
    const QDate esperada = std::string(digitado) == "5032012" ? QDate(2012, 3, 5) : QDate(2012, 3, 15);
    EXPECT_EQ(data->date(), esperada);
    EXPECT_EQ(dm_.CdsEntidade.FieldByName("INIMANDATO_GESTOR").Value(),
              Valor(DataHora::DeData(esperada.year(), esperada.month(), esperada.day())));
  }
  // The calendar of an empty date: the working year (MEXER 2012), never January 1900.
  auto* fim = qobject_cast<DBDateEdit*>(w->Controle("FIMMANDATO_GESTOR"));
  ASSERT_TRUE(fim->Vazia());
  // A show event sent straight to the calendar runs its show handling without opening the popup.
  QShowEvent mostra;
  QApplication::sendEvent(fim->calendarWidget(), &mostra);
  EXPECT_EQ(fim->calendarWidget()->yearShown(), 2012);
  // Only the last form typed, 5 March 2012, reaches the database. The empty end date does not stop
  // the save.
  w->BtnConfirma->click();
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_EQ(caixas_[0].texto, kSalvo);
  EXPECT_EQ(NoBanco("SELECT INIMANDATO_GESTOR FROM TABEMPRESA WHERE EMPRESA = 1"), Valor(DataHora::DeData(2012, 3, 5)));
}

// Whatever the CPF field holds, Cancelar and Fechar work: its test runs when the field is
// left for another field, or on Confirmar.
TEST_F(EntidadeJanelaTest, CpfInvalidoNaoPrendeOUsuario) {
  TFrmEntidade* w = Abre();
  // The main window is made active so setFocus can give the CPF field real keyboard focus.
  QApplication::setActiveWindow(principal_.get());
  principal_->activateWindow();
  w->BtnAlterar->click();
  w->Page->setCurrentIndex(3);
  QLineEdit* cpf = Edit(w, "CPF_CONT");
  cpf->setFocus();
  QCoreApplication::processEvents();
  // Without real focus, the focus checks below would be meaningless, so the test is skipped on
  // such platforms.
  if (QApplication::focusWidget() != cpf) GTEST_SKIP() << "no keyboard focus on this platform";
  Digita(cpf, "11111111111");

  // Confirmar tests it: the message, the focus back, nothing saved.
  w->BtnConfirma->click();
  // The invalid CPF stops the save with its field's message, the keyboard goes back to that field,
  // and the window stays in edit mode.
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_EQ(caixas_[0].texto, "Campo CPF DO CONTADOR Inválido!");
  EXPECT_EQ(QApplication::focusWidget(), cpf);
  EXPECT_TRUE(w->BtnConfirma->isEnabled());
  EXPECT_TRUE(NoBanco("SELECT CPF_CONT FROM TABEMPRESA WHERE EMPRESA = 1").Nulo());

  // On the way to Cancelar nothing is tested, and Cancelar asks about the typed work.
  caixas_.clear();
  // Moving the focus to Cancelar is a focus-out from the CPF field. No box may appear then. The
  // streamed text after the expectation is evaluated only when it fails, that is, only when a box
  // exists.
  resposta_ = Resposta::Nao;
  w->BtnFechar->setFocus();
  EXPECT_TRUE(caixas_.empty()) << caixas_[0].texto;
  // Answered Não, the question leaves the window in edit mode with the typing kept.
  w->BtnFechar->click();
  EXPECT_EQ(caixas_.size(), 1u);
  EXPECT_EQ(caixas_[0].texto, kPerguntaDescarte);
  EXPECT_FALSE(w->BtnAlterar->isEnabled());   // kept editing
  // Answered Sim, the discard drops the invalid CPF, and the field is null again.
  resposta_ = Resposta::Sim;
  w->BtnFechar->click();
  EXPECT_TRUE(w->BtnAlterar->isEnabled());
  EXPECT_TRUE(dm_.CdsEntidade.FieldByName("CPF_CONT").IsNull());
  EXPECT_FALSE(EntidadePendente(dm_));
}

// A row another user saved since it was read: the message says so, Cancelar reads it again,
// and the same change made anew is saved.
TEST_F(EntidadeJanelaTest, AlteradoPorOutroUsuarioDizPorQueERecarregaAoCancelar) {
  TFrmEntidade* w = Abre();
  w->BtnAlterar->click();
  // The row is changed behind the window after Alterar, so the window's copy is stale when it
  // saves.
  banco_.Executa("UPDATE TABEMPRESA SET NOME_GESTOR = 'COLEGA' WHERE EMPRESA = 1;");
  Digita(Edit(w, "CODAUDESP"), "45");
  w->BtnConfirma->click();
  ASSERT_EQ(caixas_.size(), 1u);
  // rfind with position 0 is a prefix test. The message must begin with the generic error followed
  // by "\r", and the line below requires the reason to appear after it.
  EXPECT_EQ(caixas_[0].texto.rfind("Erro ao Gravar o Registro!\r", 0), 0u) << caixas_[0].texto;
  EXPECT_NE(caixas_[0].texto.find("alterado por outro usuário"), std::string::npos);
  w->BtnFechar->click();   // asks (pending) and, told so, discards and reads again
  EXPECT_EQ(T(Edit(w, "NOME_GESTOR")->text()), "COLEGA");
  caixas_.clear();
  w->BtnAlterar->click();
  Digita(Edit(w, "CODAUDESP"), "45");
  w->BtnConfirma->click();
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_EQ(caixas_[0].texto, kSalvo);
  // The concatenation checks both columns in one read: the new code was saved, and the other
  // user's name was kept.
  EXPECT_EQ(NoBanco("SELECT CODAUDESP || NOME_GESTOR FROM TABEMPRESA WHERE EMPRESA = 1"), Valor("45COLEGA"));
}

// The inhabitants field restricts typed characters only: Delete, select all, copy and paste
// work as in any field.
TEST_F(EntidadeJanelaTest, HabitantesAceitaDeleteEAtalhos) {
  TFrmEntidade* w = Abre();
  w->BtnAlterar->click();
  QLineEdit* hab = w->DBEdit_hab;
  auto tecla = [&](int k, Qt::KeyboardModifiers m, const QString& texto) {
    QKeyEvent e(QEvent::KeyPress, k, m, texto);
    QApplication::sendEvent(hab, &e);
  };
  // The field's current text is replaced with 4321 before the shortcuts are tried.
  Digita(hab, "4321");
  // Each shortcut carries the ASCII control character for that key: 1 for Ctrl+A, 3 for Ctrl+C,
  // 127 for Delete, 22 for Ctrl+V. A digit-only filter must still let these through even though
  // their text is not a digit.
  tecla(Qt::Key_A, Qt::ControlModifier, QString(QChar(1)));
  EXPECT_EQ(T(hab->selectedText()), "4321");
  // The clipboard is emptied so the comparison after Ctrl+C holds only if the copy really placed
  // the text there.
  QApplication::clipboard()->clear();
  tecla(Qt::Key_C, Qt::ControlModifier, QString(QChar(3)));
  const bool areaDeTransferencia = QApplication::clipboard()->text() == QStringLiteral("4321");
  tecla(Qt::Key_Delete, Qt::NoModifier, QString(QChar(127)));
  EXPECT_EQ(T(hab->text()), "");
  EXPECT_TRUE(dm_.CdsCliente.FieldByName("HABITANTES").IsNull());
  // The skip comes after the Delete checks, so those run even where the platform has no clipboard.
  if (!areaDeTransferencia) GTEST_SKIP() << "no clipboard on this platform";
  tecla(Qt::Key_V, Qt::ControlModifier, QString(QChar(22)));
  EXPECT_EQ(T(hab->text()), "4321");
  EXPECT_EQ(dm_.CdsCliente.FieldByName("HABITANTES").AsInteger(), 4321);
}

struct CasoCpfJanela {
  const char* campo;
  const char* digitado;
  // An empty message marks a case where leaving the field must raise no box.
  const char* mensagem;  // "" when no box
};

TEST_F(EntidadeJanelaTest, CpfTestadoAoSairDoCampo) {
  TFrmEntidade* w = Abre();
  w->BtnAlterar->click();
  // Each of the five checked fields gets an invalid number. CPF_FINAN then gets a valid one and
  // CPF_ORDENA is emptied. CPF_GESTOR raises no box even with an invalid number.
  const CasoCpfJanela casos[] = {
      {"CPF_AUTORID", "12345678900", "Campo CPF DA AUTORIDADE Inválido!"},
      {"CPF_CONT", "11111111111", "Campo CPF DO CONTADOR Inválido!"},
      {"CPF_TESOU", "123456", "Campo CPF DO TESOUREIRO Inválido!"},
      {"CPF_ORDENA", "52998224726", "Campo CPF DO AUTORIZADOR DE DESPESA Inválido!"},
      {"CPF_FINAN", "1", "Campo CPF DO SECRETÁRIO DE FINANÇAS Inválido!"},
      {"CPF_FINAN", "52998224725", ""},
      {"CPF_ORDENA", "", ""},
      {"CPF_GESTOR", "12345678900", ""},
  };
  for (const auto& c : casos) {
    caixas_.clear();
    QLineEdit* e = Edit(w, c.campo);
    ASSERT_NE(e, nullptr) << c.campo;
    Digita(e, QString::fromUtf8(c.digitado));
    Sai(e);
    if (*c.mensagem == 0) {
      EXPECT_TRUE(caixas_.empty()) << c.campo << " " << c.digitado;
      continue;
    }
    ASSERT_EQ(caixas_.size(), 1u) << c.campo << " " << c.digitado;
    EXPECT_EQ(caixas_[0].texto, c.mensagem);
    EXPECT_EQ(caixas_[0].titulo, "Atenção");
    EXPECT_EQ(caixas_[0].icone, Icone::Aviso);
    // AbaDe gives the index of the tab holding the field. The warning switches the window to that
    // tab.
    EXPECT_EQ(w->Page->currentIndex(), w->AbaDe(c.campo)) << c.campo;  // back to the field
    // Neither cleared nor refused.
    EXPECT_FALSE(dm_.CdsEntidade.FieldByName(c.campo).IsNull()) << c.campo;
  }
  // The save tests all five again, whichever field has the focus: the first invalid one
  // stops it, with its message and the focus on it; nothing is written.
  caixas_.clear();
  // After the cases, CPF_AUTORID, CPF_CONT and CPF_TESOU still hold invalid numbers. The first one
  // checked, CPF_AUTORID, stops the save.
  w->BtnConfirma->click();
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_EQ(caixas_[0].texto, "Campo CPF DA AUTORIDADE Inválido!");
  EXPECT_EQ(w->Page->currentIndex(), w->AbaDe("CPF_AUTORID"));
  EXPECT_TRUE(NoBanco("SELECT CPF_AUTORID FROM TABEMPRESA WHERE EMPRESA = 1").Nulo());
  EXPECT_TRUE(w->BtnConfirma->isEnabled());
}

TEST_F(EntidadeJanelaTest, HabitantesSoDigitosEEnterAvanca) {
  TFrmEntidade* w = Abre();
  w->BtnAlterar->click();
  // The letters, '-' and '.' are dropped while 1, 2, 3 and 4 are kept, and the final Backspace
  // removes the 4, leaving "123" in the dataset too.
  Digita(w->DBEdit_hab, "1a2-3.4\b");
  EXPECT_EQ(T(w->DBEdit_hab->text()), "123");
  EXPECT_EQ(dm_.CdsCliente.FieldByName("HABITANTES").AsInteger(), 123);
  // Digita replaces the text first, so only the ten new digits are typed, and the tenth is
  // refused.
  Digita(w->DBEdit_hab, "1234567890");
  EXPECT_EQ(T(w->DBEdit_hab->text()), "123456789");  // nine characters at most

  // Enter and the arrows move through the focus order.
  principal_->activateWindow();
  // Focus moves need an active window, and the check below skips where no real focus is given.
  QApplication::setActiveWindow(principal_.get());
  w->Page->setCurrentIndex(2);
  QWidget* nome = w->Controle("NOME_AUTORID");
  nome->setFocus();
  QCoreApplication::processEvents();
  if (QApplication::focusWidget() != nome) GTEST_SKIP() << "no keyboard focus on this platform";
  // Enter and Down both move forward in the focus order: NOME_AUTORID to CPF_AUTORID, then
  // CPF_AUTORID to RG_AUTORID. Up moves back to CPF_AUTORID.
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(nome, &enter);
  EXPECT_EQ(QApplication::focusWidget(), w->Controle("CPF_AUTORID"));
  QKeyEvent baixo(QEvent::KeyPress, Qt::Key_Down, Qt::NoModifier);
  QApplication::sendEvent(QApplication::focusWidget(), &baixo);
  EXPECT_EQ(QApplication::focusWidget(), w->Controle("RG_AUTORID"));
  QKeyEvent cima(QEvent::KeyPress, Qt::Key_Up, Qt::NoModifier);
  QApplication::sendEvent(QApplication::focusWidget(), &cima);
  EXPECT_EQ(QApplication::focusWidget(), w->Controle("CPF_AUTORID"));
}

// ---------------------------------------------------------------- read and edit modes by class

TEST(ModosDosCampos, BloqueiaEDesbloqueiaPorClasse) {
  // One control of each kind is built under a plain parent widget, with the tags and object names
  // that Bloqueia_Campos and Desbloqueia_Campos treat differently. Both are then run on the
  // parent.
  GaranteApp();
  QWidget janela;
  auto* dbedit = new DBEdit(nullptr, "X", 10, &janela);
  auto* edit = new QLineEdit(&janela);
  auto* memo = new QPlainTextEdit(&janela);
  auto* memo99 = new QPlainTextEdit(&janela);
  // The memo tagged 99 is left alone by both calls: it stays enabled and keeps its text.
  DefineTag(memo99, 99);
  auto* combo = new QComboBox(&janela);
  combo->addItems({"A", "B"});
  auto* check = new QCheckBox(&janela);
  // Grids tagged 2 and 55 are painted the same way in both modes but are enabled in opposite
  // modes. The grid tagged 99 swaps their two colours.
  auto* grade2 = new QTableView(&janela);
  DefineTag(grade2, 2);
  auto* grade55 = new QTableView(&janela);
  DefineTag(grade55, 55);
  auto* grade = new QTableView(&janela);
  DefineTag(grade, 99);
  // Expected by the table: "btnok" and the tag-2 button with no name are disabled in read mode and
  // enabled in edit mode. "BtnCancel" (though tagged 2) and "BtnAlterar" are the other way round.
  auto* ok = new QPushButton(&janela);
  ok->setObjectName("btnok");
  auto* ok2 = new QPushButton(&janela);
  ok2->setObjectName("BtnCancel");
  DefineTag(ok2, 2);
  auto* outro = new QPushButton(&janela);
  outro->setObjectName("BtnAlterar");
  auto* outro2 = new QPushButton(&janela);
  DefineTag(outro2, 2);

  const QColor cinza(232, 232, 232), fundoGrade(239, 239, 230);
  const QColor branco = QApplication::palette().color(QPalette::Base);
  const QColor face = QApplication::palette().color(QPalette::Button);
  struct Esperado {
    QWidget* w;
    bool habilitadoLeitura, habilitadoEdicao;
    QColor corLeitura, corEdicao;  // invalid: not checked
  };
  // A default QColor is invalid, and such a colour is skipped in the loop below.
  const Esperado casos[] = {
      {dbedit, false, true, cinza, branco}, {edit, false, true, cinza, branco},
      {memo, false, true, cinza, branco},   {memo99, true, true, {}, {}},
      {combo, false, true, cinza, branco},  {check, false, true, {}, {}},
      {grade2, false, true, face, fundoGrade}, {grade55, true, false, face, fundoGrade},
      {grade, true, false, fundoGrade, face},  {ok, false, true, {}, {}},
      {ok2, true, false, {}, {}},           {outro, true, false, {}, {}},
      {outro2, false, true, {}, {}},
  };
  // The texts and the combo index are set again before each call. Both calls clear the line edit
  // and the plain memo. Bloqueia_Campos leaves the combo at index -1, while Desbloqueia_Campos
  // keeps index 1.
  for (int modo = 0; modo < 2; ++modo) {
    edit->setText("x");
    memo->setPlainText("x");
    memo99->setPlainText("fica");
    combo->setCurrentIndex(1);
    if (modo == 0)
      Bloqueia_Campos(&janela);
    else
      Desbloqueia_Campos(&janela);
    for (size_t i = 0; i < std::size(casos); ++i) {
      const auto& c = casos[i];
      EXPECT_EQ(c.w->isEnabled(), modo == 0 ? c.habilitadoLeitura : c.habilitadoEdicao) << i << " modo " << modo;
      const QColor cor = modo == 0 ? c.corLeitura : c.corEdicao;
      if (cor.isValid()) EXPECT_EQ(Fundo(c.w), cor) << i << " modo " << modo;
    }
    EXPECT_TRUE(edit->text().isEmpty());
    EXPECT_TRUE(memo->toPlainText().isEmpty());
    EXPECT_EQ(T(memo99->toPlainText()), "fica");
    EXPECT_EQ(combo->currentIndex(), modo == 0 ? -1 : 1);
  }
}

}  // namespace
}  // namespace gerador::teste

namespace gerador::teste {
namespace {

// Confirmar tests every CPF field, whichever has the focus: an invalid number typed in one
// and never left (or left for Cancelar, then "Não") is never saved.
TEST_F(EntidadeJanelaTest, ConfirmarTestaOsCincoCpfsQualquerQueSejaOFoco) {
  TFrmEntidade* w = Abre();
  const struct {
    const char* campo;
    const char* mensagem;
  } casos[] = {
      {"CPF_AUTORID", "Campo CPF DA AUTORIDADE Inválido!"},
      {"CPF_CONT", "Campo CPF DO CONTADOR Inválido!"},
      {"CPF_TESOU", "Campo CPF DO TESOUREIRO Inválido!"},
      {"CPF_ORDENA", "Campo CPF DO AUTORIZADOR DE DESPESA Inválido!"},
      {"CPF_FINAN", "Campo CPF DO SECRETÁRIO DE FINANÇAS Inválido!"},
  };
  // Each pass ends in a successful save, so the window is back in read mode for the next Alterar.
  // The fields handled before then hold valid saved numbers and do not stop the next save.
  for (const auto& c : casos) {
    SCOPED_TRACE(c.campo);
    caixas_.clear();
    w->BtnAlterar->click();
    Digita(Edit(w, c.campo), QStringLiteral("12345678900"));
    // The way out asks first; "Não" keeps the typing where it was.
    resposta_ = Resposta::Nao;
    // Cancelar asks first, and the answer Não keeps the invalid number in the field.
    w->BtnFechar->click();
    ASSERT_EQ(caixas_.size(), 1u);
    EXPECT_EQ(caixas_[0].texto, kPerguntaDescarte);
    // The question's default button is Não, so a user who just presses Enter keeps the typing.
    EXPECT_EQ(caixas_[0].padrao, Resposta::Nao);
    // The first tab is shown so the check below proves that Confirmar switches to the tab of the
    // field it rejects.
    w->Page->setCurrentIndex(0);
    caixas_.clear();
    w->BtnConfirma->click();
    ASSERT_EQ(caixas_.size(), 1u);
    EXPECT_EQ(caixas_[0].texto, c.mensagem);
    EXPECT_EQ(w->Page->currentIndex(), w->AbaDe(c.campo));
    EXPECT_TRUE(NoBanco(std::string("SELECT ") + c.campo + " FROM TABEMPRESA WHERE EMPRESA = 1").Nulo());
    EXPECT_TRUE(w->BtnConfirma->isEnabled());
    // A valid number saves.
    caixas_.clear();
    // The valid number is stored with the punctuation the field adds, as 529.982.247-25.
    Digita(Edit(w, c.campo), QStringLiteral("52998224725"));
    w->BtnConfirma->click();
    EXPECT_EQ(caixas_.size(), 1u);
    EXPECT_EQ(caixas_.empty() ? "" : caixas_[0].texto, kSalvo);
    EXPECT_EQ(NoBanco(std::string("SELECT ") + c.campo + " FROM TABEMPRESA WHERE EMPRESA = 1"), Valor("529.982.247-25"));
  }
}

// "Não" to the discard question gives the keyboard back to the field that had it.
TEST_F(EntidadeJanelaTest, NaoAoDescarteDevolveOFocoAoCampo) {
  TFrmEntidade* w = Abre();
  w->BtnAlterar->click();
  principal_->activateWindow();
  QApplication::setActiveWindow(principal_.get());
  QWidget* campo = w->Controle("NOME_CONT");
  // The field's own tab is shown before setFocus, since a widget on a hidden tab cannot take
  // focus.
  w->Page->setCurrentIndex(w->AbaDe("NOME_CONT"));
  campo->setFocus();
  QCoreApplication::processEvents();
  if (QApplication::focusWidget() != campo) GTEST_SKIP() << "no keyboard focus on this platform";
  Digita(campo, QStringLiteral("MARIA"));
  w->BtnFechar->setFocus();   // a click on Cancelar takes the focus
  // Another tab is shown before Cancelar, so the focus check must also bring the field's tab back.
  w->Page->setCurrentIndex(0);
  resposta_ = Resposta::Nao;
  w->BtnFechar->click();
  // After Não, the keyboard is on the field that had it before Cancelar took it, and the window is
  // still editing.
  EXPECT_EQ(QApplication::focusWidget(), campo);
  EXPECT_EQ(w->Page->currentIndex(), w->AbaDe("NOME_CONT"));
  EXPECT_FALSE(w->BtnAlterar->isEnabled());   // still editing
}

// Esc while editing is Cancelar: it asks when anything was typed ("Não" by default) and
// discards only when told; in read mode it does nothing.
TEST_F(EntidadeJanelaTest, EscNaEdicaoPerguntaComoCancelar) {
  TFrmEntidade* w = Abre();
  // The shortcut is found by its object name. Emitting activated directly below needs no keyboard
  // focus.
  auto* esc = w->findChild<QShortcut*>(QStringLiteral("AtalhoEsc"));
  ASSERT_NE(esc, nullptr);
  EXPECT_EQ(esc->key(), QKeySequence(Qt::Key_Escape));
  // In read mode Esc raises no box and changes nothing.
  emit esc->activated();   // read mode
  EXPECT_TRUE(caixas_.empty());
  EXPECT_TRUE(w->BtnAlterar->isEnabled());

  w->BtnAlterar->click();
  Digita(Edit(w, "CODAUDESP"), "45");
  // Esc asks as Cancelar does, and Não keeps the typed 45.
  resposta_ = Resposta::Nao;
  emit esc->activated();
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_EQ(caixas_[0].texto, kPerguntaDescarte);
  EXPECT_EQ(caixas_[0].padrao, Resposta::Nao);
  EXPECT_EQ(T(Edit(w, "CODAUDESP")->text()), "45");
  EXPECT_FALSE(w->BtnAlterar->isEnabled());
  resposta_ = Resposta::Sim;
  // Answered Sim, Esc discards: the stored 2 comes back, nothing was written, and the window is in
  // read mode again.
  emit esc->activated();
  EXPECT_EQ(T(Edit(w, "CODAUDESP")->text()), "2");
  EXPECT_TRUE(w->BtnAlterar->isEnabled());
  EXPECT_EQ(NoBanco("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 1"), Valor(int64_t(2)));
}

}  // namespace
}  // namespace gerador::teste
