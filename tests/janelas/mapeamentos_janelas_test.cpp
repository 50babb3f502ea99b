// The mapping windows driven through their controls: opened from the main window, cells
// typed, searches, transfers, saves that commit and saves the database refuses, and the
// import of the court's classification.
#include <gtest/gtest.h>

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMessageBox>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollBar>
#include <QToolButton>
#include <QShortcut>
#include <QHeaderView>

#include <filesystem>
#include <functional>

#include "ui/mensagens.h"
#include "app/principal.h"
#include "config/catec.h"
#include "config/catec_importa.h"
#include "config/config_rec.h"
#include "config/extras.h"
#include "config/fonte_recursos.h"
#include "ui/grade_dataset.h"
#include "config/pesquisa_tce.h"
#include "config/unidade_orcamentaria.h"
#include "ui/alteracoes.h"
#include "data/configuracao.h"
#include "data/conexao.h"
#include "data/dm.h"
#include "data/pacote_xml.h"
#include "db/banco.h"
#include "tests/fixture.h"
#include "tests/janelas/aplicacao_qt.h"

namespace gerador::teste {
namespace {

namespace fs = std::filesystem;

// Database rows for every test. The two triggers raise E_RECUSADO when a unit's CODAUDESP becomes
// 4 or ficha 501's COD_TCE becomes '2100', which is how the tests make a save fail inside the
// database. SET TERM switches the statement terminator so the semicolons inside the trigger bodies
// do not end the statement. The rows give two budget units (orgão 02 and 05), one source of funds,
// revenue ficha 501, one expense classification, and an extra ficha 500 (EXTRA 'S') for the extras
// window.
const char* const kDados = R"SQL(
CREATE EXCEPTION E_RECUSADO 'valor recusado pelo banco';
SET TERM ^ ;
CREATE TRIGGER TABUNIDADE_RECUSA FOR TABUNIDADE BEFORE UPDATE AS
BEGIN
  IF (NEW.CODAUDESP = 4) THEN EXCEPTION E_RECUSADO;
END^
CREATE TRIGGER RECDIS_RECUSA FOR RECDIS BEFORE UPDATE AS
BEGIN
  IF (NEW.COD_TCE = '2100') THEN EXCEPTION E_RECUSADO;
END^
SET TERM ; ^
INSERT INTO CADCLI (EMPRESA, CLNT1, MEXER, HABITANTES) VALUES (1, 'PREFEITURA', '2012', 10000);
INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('02', '02', '01', '02.02.01', 'GABINETE');
INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('02', '05', '01', '02.05.01', 'SAÚDE');
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGODESC, TIPO) VALUES ('0100', 'ORDINÁRIOS', 'P');
INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1112020000', 'IPTU');
INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, EXTRA) VALUES (501, '1112020000', 1, 'N');
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, NOME, CATEC) VALUES ('3', '3', '90', '30', '01', 'COMBUSTÍVEIS', '3.3.90.30.01');
INSERT INTO DESDIS (FICHA, EMPRESA, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, DOTAC) VALUES (10, 1, '3', '3', '90', '30', '01', 100);
INSERT INTO DESDIS (FICHA, EMPRESA, DOTAC, EXTRA, BALCO) VALUES (500, 1, 0, 'S', '211110000');
)SQL";

// Builds a packet whose fields are all String, each with the width given beside its name. Each
// inner vector becomes one row, in field order. Rows are not checked against the field count.
PacoteDados Tabela(const std::vector<std::pair<std::string, int>>& campos, const std::vector<std::vector<std::string>>& linhas) {
  PacoteDados p;
  for (const auto& [n, t] : campos) p.campos.push_back({n, TipoCampo::String, t});
  for (const auto& l : linhas) {
    Linha r;
    for (const auto& v : l) r.push_back(Valor(v));
    p.linhas.push_back(r);
  }
  return p;
}

// Turns a QString into std::string so EXPECT_EQ can compare against string literals and print
// readable values on failure.
std::string T(const QString& s) { return s.toStdString(); }

// Each test gets a fresh database built from kDados, a connected TDM and a message hook that
// records boxes instead of showing them. It also gets a TD folder holding the court's tables,
// which the mapping windows read.
class MapeamentoJanelas : public ::testing::Test {
 protected:
  // GaranteApp must come before any widget exists. The hook stores every box in order and runs
  // aoMostrar_ while the box "shows". It answers resposta_ only to Sim/Não questions and Ok to
  // everything else, so one field steers every question in a test.
  MapeamentoJanelas() : banco_(kDados) {
    GaranteApp();
    dm_.Conecta();
    GanchoMensagens = [this](const CaixaMensagem& c) {
      caixas_.push_back(c);
      if (aoMostrar_) aoMostrar_(c);
      return c.botoes == Botoes::SimNao ? resposta_ : Resposta::Ok;
    };
    // MG_RECEITA holds three codes, one of them synthetic ("1.1") for the refused transfer.
    // mg_catec repeats the classification already in TABCATEC (3.3.90.30.01) and adds one that is
    // new. The four small tables give the names of the category, group, element and modality
    // parts.
    td_ = Diretorio("TD");
    fs::create_directories(td_);
    const std::vector<std::pair<std::string, int>> codigos = {{"CODIGO", 20}, {"DESCRICAO", 240}, {"TIPO", 15}};
    SalvaPacoteXml(td_ + "MG_RECEITA.xml", Tabela(codigos, {{"1.1.1.2", "IMPOSTOS", "Analítica"},
                                                            {"1.1", "TRIBUTÁRIA", "Sintética"},
                                                            {"2.1.0.0", "OPERAÇÕES", "Analítica"}}));
    SalvaPacoteXml(td_ + "mg_catec.xml", Tabela(codigos, {{"3.3.90.30.01", "COMBUSTÍVEIS", "Analítica"},
                                                          {"3.3.90.30.02", "GÊNEROS", "Analítica"}}));
    SalvaPacoteXml(td_ + "MG_TabCategoria.xml", Tabela({{"CATEGORIA", 1}, {"NOME", 60}}, {{"3", "CORRENTES"}}));
    SalvaPacoteXml(td_ + "MG_TabGrupo.xml", Tabela({{"GRUPO", 1}, {"NOME", 60}}, {{"3", "OUTRAS"}}));
    SalvaPacoteXml(td_ + "MG_TabElemento.xml", Tabela({{"ELEMENTO", 2}, {"NOME", 60}}, {{"30", "MATERIAL"}}));
    SalvaPacoteXml(td_ + "MG_TabModalidade.xml", Tabela({{"MODALIDADE", 2}, {"NOME", 60}}, {{"90", "DIRETA"}}));
  }
  // Clears the global hook so its lambda, which captures this fixture, is never called after the
  // fixture is gone.
  ~MapeamentoJanelas() override { GanchoMensagens = nullptr; }

  // Reads through a connection of its own, apart from dm_, so it sees only what has been
  // committed. It returns the first column of the first row as text. No row and NULL both give "",
  // so an expected "" covers both.
  std::string Le(const std::string& sql) const {
    Conexao c;
    c.Abre(ParametrosLocais(banco_.banco));
    auto r = c.Consulta(sql);
    if (r.linhas.empty() || r.linhas[0][0].Nulo()) return "";
    return ValorComoTexto(r.linhas[0][0], r.campos[0].tipo);
  }
  // The texts of the recorded boxes in the order they were shown, for comparing whole sequences at
  // once.
  std::vector<std::string> Textos() const {
    std::vector<std::string> v;
    for (const auto& c : caixas_) v.push_back(c.texto);
    return v;
  }

  // Types `teclas` into the cell as the user does, one key at a time, and leaves it.
  static void Digita(GradeDataset* grade, int linha, int coluna, const QString& teclas) {
    // Selects the cell, opens its editor and clears it before typing. Without the clear, the typed
    // keys would be added to the old text.
    const QModelIndex i = grade->model()->index(linha, coluna);
    grade->setCurrentIndex(i);
    grade->edit(i);
    auto* editor = qobject_cast<QLineEdit*>(grade->indexWidget(i));
    // An ASSERT inside this helper returns from the helper only; the calling test goes on running.
    ASSERT_NE(editor, nullptr);
    editor->clear();
    for (QChar c : teclas) {
      // Key code 0 with text only: the editor's filter decides on the character itself, so letters
      // and digits outside the allowed list are dropped exactly as they are when a person types
      // them.
      QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(editor, &k);
    }
    // Ends the edit, which writes the cell. Any validation message is already recorded when Digita
    // returns, so tests can check caixas_ right after it.
    grade->EncerraEdicao();
  }
  // Sends a key with no text. Used for F3, F6, Return and Delete, which the grids handle as
  // commands.
  static void Tecla(QWidget* w, int tecla) {
    QKeyEvent k(QEvent::KeyPress, tecla, Qt::NoModifier);
    QApplication::sendEvent(w, &k);
  }
  // The cell's display text, which is what the user sees, not the value stored in the database.
  static QString Celula(GradeDataset* g, int linha, int coluna) {
    return g->model()->index(linha, coluna).data().toString();
  }

  BancoTeste banco_;
  TDM dm_;
  std::string td_;
  std::vector<CaixaMensagem> caixas_;
  // Sim unless a test changes it. Tests that change it in a loop carry the value over to later
  // cases.
  Resposta resposta_ = Resposta::Sim;                    // to every question
  std::function<void(const CaixaMensagem&)> aoMostrar_;   // what happens while a box shows
};

// Each button opens its window as the one child window; the one before goes.
TEST_F(MapeamentoJanelas, BotoesDaJanelaPrincipalAbremCadaJanela) {
  // Each button should replace the open child window. The check follows the pointer to the window
  // before: it must be gone, not just hidden.
  TFRM_PRINCIPAL w;
  w.show();
  QCoreApplication::processEvents();
  struct Caso {
    QPushButton* botao;
    const char* classe;
  } casos[] = {{w.AdvSmoothButton1, "gerador::Tfrm_config_rec"},
               {w.AdvSmoothButton2, "gerador::TFrm_Catec"},
               {w.AdvSmoothButton6, "gerador::Tfrm_catec_importa"},
               {w.AdvSmoothButton3, "gerador::Tfrm_unidadeorcamentaria"},
               {w.AdvSmoothButton4, "gerador::Tfrm_fonterecursos"},
               {w.AdvSmoothButton5, "gerador::Tfrm_extras"}};
  QPointer<QWidget> anterior;
  QPointer<QWidget> pesquisa;
  for (const auto& c : casos) {
    ASSERT_TRUE(c.botao->isEnabled()) << c.classe;
    // The earlier child window is removed with a deferred delete. Flushing DeferredDelete events
    // lets the QPointer to it become null before the check.
    c.botao->click();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(w.JanelaFilha(), nullptr) << c.classe;
    EXPECT_STREQ(w.JanelaFilha()->metaObject()->className(), c.classe);
    EXPECT_TRUE(anterior.isNull()) << c.classe;
    // The search window of the mapping window before went with it.
    EXPECT_TRUE(pesquisa.isNull()) << c.classe;
    anterior = w.JanelaFilha();
    // For the revenue window only, F3 opens its search. The next round then proves that the search
    // went away together with its mapping window.
    if (auto* rec = qobject_cast<Tfrm_config_rec*>(w.JanelaFilha())) {
      Tecla(rec->DbgFichas, Qt::Key_F3);
      pesquisa = rec->Pesquisa.data();
      ASSERT_FALSE(pesquisa.isNull());
    }
  }
  // The message after << is built only when the check fails, that is when a box was recorded, so
  // reading the first element is in range.
  EXPECT_TRUE(Textos().empty()) << Textos()[0];
}

TEST_F(MapeamentoJanelas, UnidadeAceitaSoAsTeclasDaListaEAvisaForaDela) {
  Tfrm_unidadeorcamentaria j;
  j.show();
  // One row for each of kDados' two units. Row 0 is orgão 02 (code 02.02.01), row 1 is orgão 05.
  ASSERT_EQ(j.DBGrid1->model()->rowCount(), 2);
  EXPECT_EQ(T(Celula(j.DBGrid1, 0, 0)), "02.02.01");
  // "5" is not an allowed key, so nothing reaches the cell and no box is shown.
  Digita(j.DBGrid1, 0, 2, QStringLiteral("5"));   // refused key: the cell stays as it was
  EXPECT_EQ(T(Celula(j.DBGrid1, 0, 2)), "");
  EXPECT_TRUE(caixas_.empty());
  // "12" is outside the list: said, and refused as a letter is; the unit keeps its identifier.
  Digita(j.DBGrid1, 0, 2, QStringLiteral("1a2"));
  EXPECT_EQ(T(Celula(j.DBGrid1, 0, 2)), "");
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_EQ(caixas_[0].texto, "Selecione o nº correspondente da lista acima.");
  EXPECT_EQ(caixas_[0].icone, Icone::Nenhum);
  // ChangeCount 0: the refused value left nothing pending to save.
  EXPECT_EQ(j.regras.cdsUnidade.ChangeCount(), 0);

  caixas_.clear();
  // "3" is in the list and is accepted. OK commits it, and the separate connection reads it back.
  Digita(j.DBGrid1, 0, 2, QStringLiteral("3"));
  j.btnOK->click();
  ASSERT_EQ(Textos(), std::vector<std::string>{"Alteração Salva Com Sucesso!"});
  EXPECT_EQ(Le("SELECT CODAUDESP FROM TABUNIDADE WHERE ORGAO = '02'"), "3");
}

// A refused row: the database's message, no success, nothing committed, and the edits kept
// for the next "&OK"; "&Cancelar" leaves them behind with the window.
TEST_F(MapeamentoJanelas, UnidadeRecusadaMostraORecusoENaoGrava) {
  // Created on the heap and watched by a QPointer, because "&Cancelar" deletes the window and the
  // test checks that it is gone.
  QPointer<Tfrm_unidadeorcamentaria> j = new Tfrm_unidadeorcamentaria;
  j->show();
  Digita(j->DBGrid1, 0, 2, QStringLiteral("1"));
  // Row 1 gets 4, which TABUNIDADE_RECUSA refuses at update time. Row 0's valid "1" goes through
  // the same save.
  Digita(j->DBGrid1, 1, 2, QStringLiteral("4"));
  j->btnOK->click();
  ASSERT_EQ(caixas_.size(), 1u);
  // The error text starts with the window's heading and a carriage return, then carries the
  // exception's message from the trigger.
  EXPECT_EQ(caixas_[0].texto.rfind("Ocorreram Problemas...\r", 0), 0u) << caixas_[0].texto;
  EXPECT_NE(caixas_[0].texto.find("valor recusado pelo banco"), std::string::npos);
  EXPECT_EQ(caixas_[0].titulo, "Erro");
  // Row 0 was not committed either: the save is all or nothing.
  EXPECT_EQ(Le("SELECT CODAUDESP FROM TABUNIDADE WHERE ORGAO = '02'"), "");
  // Both edits are still pending for the next "&OK", and the failed save left no transaction open.
  EXPECT_EQ(j->regras.cdsUnidade.ChangeCount(), 2);
  EXPECT_FALSE(dm_.Conexao.EmTransacao());

  caixas_.clear();
  // With row 1 changed from 4 to 3, the next "&OK" commits both pending rows: orgão 02 gets 1 and
  // orgão 05 gets 3.
  Digita(j->DBGrid1, 1, 2, QStringLiteral("3"));
  j->btnOK->click();
  EXPECT_EQ(Textos(), std::vector<std::string>{"Alteração Salva Com Sucesso!"});
  EXPECT_EQ(Le("SELECT CODAUDESP FROM TABUNIDADE WHERE ORGAO = '02'"), "1");
  EXPECT_EQ(Le("SELECT CODAUDESP FROM TABUNIDADE WHERE ORGAO = '05'"), "3");

  // Esc in a cell being edited undoes the cell only; Esc elsewhere is "&Cancelar".
  j->DBGrid1->setCurrentIndex(j->DBGrid1->model()->index(0, 2));
  j->DBGrid1->edit(j->DBGrid1->currentIndex());
  QWidget* editor = j->DBGrid1->indexWidget(j->DBGrid1->currentIndex());
  ASSERT_NE(editor, nullptr);
  // An editor that accepts ShortcutOverride for Esc stops the window's Esc shortcut from firing
  // while a cell is being edited.
  QKeyEvent sobrepoe(QEvent::ShortcutOverride, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(editor, &sobrepoe);
  EXPECT_TRUE(sobrepoe.isAccepted());
  j->DBGrid1->EncerraEdicao();
  // "9" is pending when "&Cancelar" is clicked. Because resposta_ is Sim, any question is answered
  // by discarding, so the stored "1" remains after the window is deleted.
  Digita(j->DBGrid1, 0, 2, QStringLiteral("9"));
  j->btncancelar->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(j.isNull());
  EXPECT_EQ(Le("SELECT CODAUDESP FROM TABUNIDADE WHERE ORGAO = '02'"), "1");
}

TEST_F(MapeamentoJanelas, FonteEsvaziaCodigoMalFormado) {
  Tfrm_fonterecursos j;
  j.show();
  // A source code must start with 1 or 2. "3" brings the message and the cell is emptied.
  Digita(j.DBGrid1, 0, 0, QStringLiteral("3"));
  EXPECT_EQ(Textos(), std::vector<std::string>{"O primeiro número deve ser 1 ou 2"});
  EXPECT_EQ(T(Celula(j.DBGrid1, 0, 0)), "");
  caixas_.clear();
  // 'x' is dropped, so the cell gets "100" with no message. The save then stores 100 in
  // FONCODIGOTCE.
  Digita(j.DBGrid1, 0, 0, QStringLiteral("1x00"));
  EXPECT_TRUE(caixas_.empty());
  j.btnOK->click();
  EXPECT_EQ(Textos(), std::vector<std::string>{"Alteração Salva Com Sucesso!"});
  EXPECT_EQ(Le("SELECT FONCODIGOTCE FROM FONCODIGO"), "100");
}

TEST_F(MapeamentoJanelas, ExtrasGravamNaFicha) {
  Tfrm_extras j;
  j.show();
  // Only ficha 500 has EXTRA 'S', so the extras window lists one row.
  ASSERT_EQ(j.DBGrid1->model()->rowCount(), 1);
  // Traced key by key: '0' goes in, 'a' is dropped, '1' fills the second and last position, and
  // '5' finds no room. The cell ends as "01".
  Digita(j.DBGrid1, 0, 4, QStringLiteral("0a15"));   // two digit positions
  // Column 6 takes free text and is saved as DESC_SUBTIPO_TCE beside TIPO_TCE.
  Digita(j.DBGrid1, 0, 6, QString::fromUtf8("INSS RETIDO"));
  EXPECT_EQ(T(Celula(j.DBGrid1, 0, 4)), "01");
  j.btnOK->click();
  EXPECT_EQ(Textos(), std::vector<std::string>{"Alteração Salva Com Sucesso!"});
  EXPECT_EQ(Le("SELECT TIPO_TCE || '|' || DESC_SUBTIPO_TCE FROM DESDIS WHERE FICHA = 500"), "01|INSS RETIDO");
}

// F3, a search, transfers (a synthetic one refused), a refused save and a good one; the
// search window goes with its mapping window.
TEST_F(MapeamentoJanelas, ReceitaPesquisaTransfereEGrava) {
  QPointer<Tfrm_config_rec> j = new Tfrm_config_rec;
  j->show();
  // One revenue ficha (501) is listed, and its third column shows IPTU's name from RECTAB.
  ASSERT_EQ(j->DbgFichas->model()->rowCount(), 1);
  EXPECT_EQ(T(Celula(j->DbgFichas, 0, 2)), "IPTU");
  Tecla(j->DbgFichas, Qt::Key_F3);
  // Pesquisa is the window's pointer to its search. A QPointer is kept here so the test can see
  // the search deleted later.
  QPointer<Tfrm_pesq_rec> p = j->Pesquisa;
  ASSERT_FALSE(p.isNull());
  EXPECT_TRUE(p->isVisible());
  // The search lists all three codes from MG_RECEITA.
  EXPECT_EQ(p->DBREC()->model()->rowCount(), 3);

  p->Edit1->setText(QStringLiteral("1.1"));
  Tecla(p->Edit1, Qt::Key_Return);
  ASSERT_EQ(p->DBREC()->model()->rowCount(), 2);
  p->DBREC()->VaiPara(0);   // 1.1, synthetic
  // Return transfers the selected code. A synthetic account is refused with an information box and
  // the ficha's cell stays empty.
  Tecla(p->DBREC(), Qt::Key_Return);
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_EQ(caixas_[0].texto, "A Conta de Receita Sintética é uma conta sintética e não pode ser utilizada.");
  EXPECT_EQ(caixas_[0].titulo, "ATENÇÃO");
  EXPECT_EQ(caixas_[0].icone, Icone::Informacao);
  EXPECT_EQ(T(Celula(j->DbgFichas, 0, 0)), "");

  p->Edit1->clear();
  // With the filter cleared, pesClick lists all three codes again, so row 2 is 2.1.0.0.
  p->pesClick();
  p->DBREC()->VaiPara(2);   // 2.1.0.0, which the database refuses
  Tecla(p->DBREC(), Qt::Key_Return);
  // The code is transferred without its dots. "2100" is the value RECDIS_RECUSA refuses.
  EXPECT_EQ(T(Celula(j->DbgFichas, 0, 0)), "2100");
  caixas_.clear();
  j->BtnConfirma->click();
  // A refused save shows two boxes: the database's problem text first, then the window's own "Erro
  // ao Gravar o Registro!".
  ASSERT_EQ(caixas_.size(), 2u);
  EXPECT_EQ(caixas_[0].texto.rfind("Ocorreram Problemas...\r", 0), 0u);
  EXPECT_EQ(caixas_[1].texto, "Erro ao Gravar o Registro!");
  EXPECT_EQ(caixas_[1].titulo, "Erro");
  EXPECT_EQ(Le("SELECT COD_TCE FROM RECDIS WHERE FICHA = 501"), "");

  p->DBREC()->VaiPara(1);   // 1.1.1.2
  Tecla(p->DBREC(), Qt::Key_Return);
  caixas_.clear();
  j->BtnConfirma->click();
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_EQ(caixas_[0].texto, "Salvo com sucesso!");
  EXPECT_EQ(caixas_[0].icone, Icone::Informacao);
  EXPECT_EQ(Le("SELECT COD_TCE FROM RECDIS WHERE FICHA = 501"), "1112");

  // Delete, then close without confirming: the change is lost with the window and its search.
  Tecla(j->DbgFichas, Qt::Key_Delete);
  // Delete empties the cell only in the window; nothing is saved until BtnConfirma.
  EXPECT_EQ(T(Celula(j->DbgFichas, 0, 0)), "");
  // Closing without confirming drops the Delete. After deferred deletes are flushed, both the
  // window and its search are gone and the database still holds "1112".
  j->BtnFechar->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(j.isNull());
  EXPECT_TRUE(p.isNull());
  EXPECT_EQ(Le("SELECT COD_TCE FROM RECDIS WHERE FICHA = 501"), "1112");
}

TEST_F(MapeamentoJanelas, ElementoPesquisaPorF6ETransfereComDuploClique) {
  TFrm_Catec j;
  j.show();
  ASSERT_EQ(j.DbgFichas->model()->rowCount(), 1);
  // F6 opens the element search in this window, where the revenue window uses F3.
  Tecla(j.DbgFichas, Qt::Key_F6);
  ASSERT_FALSE(j.Pesquisa.isNull());
  j.Pesquisa->DBCatec()->VaiPara(0);
  // The doubleClicked signal is emitted directly instead of simulating mouse events. The transfer
  // then stores the code's digits with the dots dropped.
  emit j.Pesquisa->DBCatec()->doubleClicked(j.Pesquisa->DBCatec()->model()->index(0, 0));
  EXPECT_EQ(T(Celula(j.DbgFichas, 0, 0)), "33903001");
  j.BtnConfirma->click();
  EXPECT_EQ(Textos(), std::vector<std::string>{"Salvo com sucesso!"});
  EXPECT_EQ(Le("SELECT COD_TCE FROM TABCATEC"), "33903001");
}

TEST_F(MapeamentoJanelas, ImportacaoPintaDeVermelhoOQueJaExiste) {
  Tfrm_catec_importa j;
  j.show();
  // A row is "red" when the model's foreground for its first column is exactly Qt::red.
  auto vermelho = [&](int linha) {
    return j.Dbxml->model()->index(linha, 0).data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::red);
  };
  ASSERT_EQ(j.Dbxml->model()->rowCount(), 2);
  // Row 0 (3.3.90.30.01) already exists in TABCATEC, so it is red; row 1 is new.
  EXPECT_TRUE(vermelho(0));
  EXPECT_FALSE(vermelho(1));
  // The question is asked before anything is written. With resposta_ Sim the import goes on: it
  // adds the new classification and gives the existing one its court code, hence counts of 1 and
  // 1.
  j.BtnConfirma->click();
  // The mapped classification gets its court's code: asked first, then counted.
  EXPECT_EQ(Textos(), (std::vector<std::string>{PerguntaImportacao({1, 1}),
                                                "Salvo com sucesso!\rClassificações incluídas: 1\r"
                                                "Classificações alteradas: 1"}));
  EXPECT_TRUE(vermelho(0));
  EXPECT_TRUE(vermelho(1));
  // The progress bar is back at 0 once the import has finished.
  EXPECT_EQ(j.Progresso->value(), 0);
  EXPECT_EQ(Le("SELECT COUNT(*) FROM TABCATEC"), "2");

  // A code too short for its parts stops the import with its error; the grid paints again.
  SalvaPacoteXml(td_ + "mg_catec.xml", Tabela({{"CODIGO", 20}, {"DESCRICAO", 240}, {"TIPO", 15}},
                                              {{"3.3.90", "APLICAÇÕES DIRETAS", "Sintética"}}));
  caixas_.clear();
  j.BtnConfirma->click();
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_EQ(caixas_[0].titulo, "Erro");
  // The grid has updates enabled again after the failed import, and TABCATEC keeps its two rows.
  EXPECT_TRUE(j.Dbxml->updatesEnabled());
  EXPECT_EQ(Le("SELECT COUNT(*) FROM TABCATEC"), "2");
}

// ---------------------------------------------------------------- typed work is never lost unasked

// A message from a cell edit gives the keyboard back to that cell, whatever control the box
// left it on: a Space typed next never reaches "Sair".
TEST_F(MapeamentoJanelas, MensagemDeUmaCelulaDevolveOFocoAEla) {
  TFRM_PRINCIPAL w;
  w.show();
  QCoreApplication::processEvents();
  w.AdvSmoothButton4->click();
  auto* j = qobject_cast<Tfrm_fonterecursos*>(w.JanelaFilha());
  ASSERT_NE(j, nullptr);
  QApplication::setActiveWindow(&w);
  w.activateWindow();
  j->DBGrid1->setFocus();
  QCoreApplication::processEvents();
  // On platforms with no real keyboard focus (offscreen ones, for example) the check would mean
  // nothing, so the test is skipped.
  if (!j->DBGrid1->hasFocus()) GTEST_SKIP() << "no keyboard focus on this platform";
  // While the box shows, the focus falls on the main window's buttons.
  aoMostrar_ = [&](const CaixaMensagem&) { w.SmGeraTXT->setFocus(); };
  // Row 0, column 0 of the sources grid. "3" brings the first-digit message.
  Digita(j->DBGrid1, 1 - 1, 0, QStringLiteral("3"));
  ASSERT_EQ(Textos(), std::vector<std::string>{"O primeiro número deve ser 1 ou 2"});
  EXPECT_EQ(QApplication::focusWidget(), j->DBGrid1);
  // Checked again after the event loop runs, because a later event could still move the focus
  // away.
  QCoreApplication::processEvents();   // and once the box's window has gone
  EXPECT_EQ(QApplication::focusWidget(), j->DBGrid1);
  // The current cell is still the one that was edited, so the user goes on typing where they
  // stopped.
  EXPECT_EQ(j->DBGrid1->currentIndex(), j->DBGrid1->model()->index(0, 0));
}

// Esc in a relationship window: with changes pending it asks, and discards them only when told
// to; it never closes the window.
TEST_F(MapeamentoJanelas, EscPerguntaAntesDeDescartarENaoFechaAJanela) {
  QPointer<Tfrm_unidadeorcamentaria> j = new Tfrm_unidadeorcamentaria;
  j->show();
  // The unit window is expected to own exactly one QShortcut, bound to Esc.
  auto* atalho = j->findChild<QShortcut*>();
  ASSERT_NE(atalho, nullptr);
  ASSERT_EQ(atalho->key(), QKeySequence(Qt::Key_Escape));
  struct Caso {
    const char* nome;
    const char* digitado;   // "" nothing
    Resposta resposta;
    std::vector<std::string> caixas;
    const char* celula;
    int pendentes;
  } casos[] = {
      {"semAlteracoes", "", Resposta::Sim, {}, "", 0},
      {"continuaEditando", "1", Resposta::Nao, {kPerguntaDescarte}, "1", 1},
      {"descarta", "", Resposta::Sim, {kPerguntaDescarte}, "", 0},
  };
  // The cases run in order on the same window and build on each other. The first has nothing
  // pending and gets no question. The second types "1" and answers Não, which keeps it. The third
  // types nothing, but the "1" is still pending, so Sim discards it.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    caixas_.clear();
    if (*c.digitado) Digita(j->DBGrid1, 0, 2, QString::fromUtf8(c.digitado));
    resposta_ = c.resposta;
    // The shortcut's signal is emitted directly. Deferred deletes are then flushed so that a
    // window that had closed would show up as null.
    emit atalho->activated();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_FALSE(j.isNull());
    EXPECT_TRUE(j->isVisible());
    EXPECT_EQ(Textos(), c.caixas);
    ASSERT_EQ(caixas_.size(), c.caixas.size());
    if (!caixas_.empty()) EXPECT_EQ(caixas_[0].botoes, Botoes::SimNao);
    EXPECT_EQ(T(Celula(j->DBGrid1, 0, 2)), c.celula);
    EXPECT_EQ(j->regras.cdsUnidade.ChangeCount(), c.pendentes);
  }
  // No case saved: orgão 02's code is still NULL in the database.
  EXPECT_EQ(Le("SELECT CODAUDESP FROM TABUNIDADE WHERE ORGAO = '02'"), "");
  // The window is never closed by Esc, so the test has to delete it itself.
  delete j.data();
}

// Every way out of a window with changes pending asks first: "Não" keeps the window and the
// changes, "Sim" lets them go; nothing reaches the database either way.
TEST_F(MapeamentoJanelas, SairComAlteracoesPendentesPergunta) {
  struct Caso {
    const char* nome;
    std::function<void(TFRM_PRINCIPAL&)> sai;
    bool fechaPrincipal;
  } casos[] = {
      {"cancelar", [](TFRM_PRINCIPAL& w) { qobject_cast<JanelaRelacionamento*>(w.JanelaFilha())->btncancelar->click(); },
       false},
      {"outraJanela", [](TFRM_PRINCIPAL& w) { w.AdvSmoothButton4->click(); }, false},
      {"entidades", [](TFRM_PRINCIPAL& w) { w.SmEntidades->click(); }, false},
      {"sair", [](TFRM_PRINCIPAL& w) { w.SbSair->click(); }, true},
      {"fechaAJanelaPrincipal", [](TFRM_PRINCIPAL& w) { w.close(); }, true},
  };
  // Each way out gets a fresh main window with the units window open and "1" pending. Não must
  // keep everything. Sim must let the change go.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    TFRM_PRINCIPAL w;
    w.show();
    QCoreApplication::processEvents();
    w.AdvSmoothButton3->click();
    QPointer<QWidget> janela = w.JanelaFilha();
    auto* unidades = qobject_cast<Tfrm_unidadeorcamentaria*>(janela.data());
    ASSERT_NE(unidades, nullptr);
    Digita(unidades->DBGrid1, 0, 2, QStringLiteral("1"));
    caixas_.clear();

    resposta_ = Resposta::Nao;
    c.sai(w);
    // Flushing deferred deletes makes a window that closed become null before the checks.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Textos(), std::vector<std::string>{kPerguntaDescarte});
    ASSERT_FALSE(janela.isNull());
    // After Não the same child window is still the open one, and its change is still pending
    // (count 1).
    EXPECT_EQ(w.JanelaFilha(), janela.data());
    EXPECT_TRUE(w.isVisible());
    EXPECT_EQ(unidades->regras.cdsUnidade.ChangeCount(), 1);

    caixas_.clear();
    resposta_ = Resposta::Sim;
    c.sai(w);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(Textos(), std::vector<std::string>{kPerguntaDescarte});
    // When the way out closes the main window, the child may remain until the main window is
    // destroyed, so only the other cases require it gone.
    EXPECT_TRUE(janela.isNull() || c.fechaPrincipal);
    EXPECT_EQ(w.isVisible(), !c.fechaPrincipal);
    // Neither answer saved anything: orgão 02 is still NULL.
    EXPECT_EQ(Le("SELECT CODAUDESP FROM TABUNIDADE WHERE ORGAO = '02'"), "");
  }
  // Nothing typed: nothing asked.
  caixas_.clear();
  // Opening units, then switching to sources, then Sair with nothing typed shows no question and
  // hides the main window.
  TFRM_PRINCIPAL w;
  w.show();
  w.AdvSmoothButton3->click();
  w.AdvSmoothButton4->click();
  w.SbSair->click();
  EXPECT_TRUE(caixas_.empty()) << Textos()[0];
  EXPECT_FALSE(w.isVisible());
}

// A colleague saved the row after the window read it: the save is refused with the reason,
// the colleague's value stands and the change stays pending.
TEST_F(MapeamentoJanelas, AlteracaoDeUmColegaERecusadaNaUnidadeENaFonte) {
  // Each case opens a window and then changes its row through another connection, so the window's
  // copy is stale when it saves.
  struct Caso {
    const char* nome;
    std::function<JanelaRelacionamento*()> abre;
    int linha, coluna;
    const char* digitado;
    const char* colega;
    const char* consulta;
    const char* doColega;
  } casos[] = {
      {"unidade", [] { return new Tfrm_unidadeorcamentaria; }, 0, 2, "3",
       "UPDATE TABUNIDADE SET CODAUDESP = 2 WHERE ORGAO = '02';", "SELECT CODAUDESP FROM TABUNIDADE WHERE ORGAO = '02'",
       "2"},
      {"fonte", [] { return new Tfrm_fonterecursos; }, 0, 0, "202",
       "UPDATE FONCODIGO SET FONCODIGOTCE = '118';", "SELECT FONCODIGOTCE FROM FONCODIGO", "118"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::unique_ptr<JanelaRelacionamento> j(c.abre());
    j->show();
    // The colleague's update runs after the window has read its rows and before anything is typed.
    banco_.Executa(c.colega);
    Digita(j->DBGrid1, c.linha, c.coluna, QString::fromUtf8(c.digitado));
    caixas_.clear();
    j->btnOK->click();
    // The message after << is built only when the count is not 1. Since an empty list gives "",
    // reading element 1 happens only when there are at least two boxes.
    ASSERT_EQ(caixas_.size(), 1u) << (caixas_.empty() ? "" : caixas_[1].texto);
    EXPECT_NE(caixas_[0].texto.find("alterado por outro usuário"), std::string::npos) << caixas_[0].texto;
    EXPECT_EQ(caixas_[0].icone, Icone::Erro);
    // The colleague's value stands in the database and the user's change stays pending. No
    // transaction is left open after the refusal.
    EXPECT_EQ(Le(c.consulta), c.doColega);
    EXPECT_TRUE(j->AlteracoesPendentes());
    EXPECT_FALSE(dm_.Conexao.EmTransacao());
    resposta_ = Resposta::Sim;
  }
}

// An import that would replace codes the suite has asks first; declined, nothing is saved.
TEST_F(MapeamentoJanelas, ImportacaoRecusadaNaoGravaNada) {
  Tfrm_catec_importa j;
  j.show();
  // Não to the replace question must leave TABCATEC as it was: one row, no court code.
  resposta_ = Resposta::Nao;
  j.BtnConfirma->click();
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_EQ(caixas_[0].texto, PerguntaImportacao({1, 1}));
  EXPECT_EQ(caixas_[0].botoes, Botoes::SimNao);
  EXPECT_EQ(Le("SELECT COUNT(*) FROM TABCATEC"), "1");
  EXPECT_EQ(Le("SELECT COD_TCE FROM TABCATEC"), "");
  // The grid is repainting again and the progress bar is at 0 after the declined import.
  EXPECT_TRUE(j.Dbxml->updatesEnabled());
  EXPECT_EQ(j.Progresso->value(), 0);
  // A packet whose bytes are not in its declared encoding: refused with its name.
  GravaArquivo(td_ + "mg_catec.xml",
               "<?xml version=\"1.0\" encoding=\"windows-1252\"?><DATAPACKET Version=\"2.0\"><METADATA><FIELDS>"
               "<FIELD attrname=\"CODIGO\" fieldtype=\"string\" WIDTH=\"20\"/>"
               "<FIELD attrname=\"DESCRICAO\" fieldtype=\"string\" WIDTH=\"240\"/></FIELDS></METADATA><ROWDATA>"
               "<ROW CODIGO=\"3.3.90.30.03\" DESCRICAO=\"G\xC3\x81S\"/></ROWDATA></DATAPACKET>");
  caixas_.clear();
  // Sim this time, so only the packet's own problem can stop the import. Just one box appears, an
  // error that names the file, and TABCATEC keeps its single row.
  resposta_ = Resposta::Sim;
  j.BtnConfirma->click();
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_EQ(caixas_[0].titulo, "Erro");
  EXPECT_NE(caixas_[0].texto.find("mg_catec.xml"), std::string::npos) << caixas_[0].texto;
  EXPECT_EQ(Le("SELECT COUNT(*) FROM TABCATEC"), "1");
}

// The court-table search: a tool window over its mapping window, a description found anywhere
// without regard to case or accents, and a word when nothing matches.
TEST_F(MapeamentoJanelas, PesquisaDoTceSemCaixaNemAcentos) {
  TFrm_Catec j;
  j.show();
  Tecla(j.DbgFichas, Qt::Key_F6);
  ASSERT_FALSE(j.Pesquisa.isNull());
  TFrm_Pesq_catec* p = j.Pesquisa;
  // A Tool window whose parent is the mapping window, so it stays over that window and goes when
  // it goes.
  EXPECT_EQ(p->windowFlags() & Qt::WindowType_Mask, Qt::Tool);
  EXPECT_EQ(p->parentWidget(), &j);
  EXPECT_EQ(T(p->windowTitle()), "Pesquisa do Elemento da Despesa do TCE");
  // Index 1 searches the description, not the code.
  p->ComboBox1->setCurrentIndex(1);   // ESPECIFICACAO
  struct Caso {
    const char* texto;
    int linhas;
    bool aviso;
  } casos[] = {{"generos", 1, false}, {"ÍVEIS", 1, false}, {"s", 2, false}, {"xyz", 0, true}, {"", 2, false}};
  for (const Caso& c : casos) {
    caixas_.clear();
    p->Edit1->setText(QString::fromUtf8(c.texto));
    p->pesClick();
    EXPECT_EQ(p->DBCatec()->model()->rowCount(), c.linhas) << c.texto;
    EXPECT_EQ(Textos(), c.aviso ? std::vector<std::string>{"Nenhum registro encontrado"} : std::vector<std::string>{})
        << c.texto;
  }
}

// What a person reads: no internal names for captions, no column title cut; the sources of
// funds fit the child window's width at 1024x768 without a sideways scroll bar.
TEST_F(MapeamentoJanelas, LegendasSemNomesInternosETitulosInteiros) {
  // Every mapping window is checked against the same rules.
  std::vector<std::unique_ptr<QWidget>> janelas;
  janelas.emplace_back(new Tfrm_config_rec);
  janelas.emplace_back(new TFrm_Catec);
  janelas.emplace_back(new Tfrm_catec_importa);
  janelas.emplace_back(new Tfrm_unidadeorcamentaria);
  janelas.emplace_back(new Tfrm_fonterecursos);
  janelas.emplace_back(new Tfrm_extras);
  for (auto& j : janelas) {
    const std::string nome = j->metaObject()->className();
    // The size of the main window's child area at 1024x768, so the widths below are the ones a
    // user at that resolution gets.
    j->resize(834, 640);   // the child area of the main window at 1024x768
    j->show();
    QCoreApplication::processEvents();
    EXPECT_FALSE(j->windowTitle().isEmpty()) << nome;
    // A title beginning with "frm" would be an internal form name, not a caption.
    EXPECT_FALSE(j->windowTitle().startsWith(QStringLiteral("frm"), Qt::CaseInsensitive)) << nome;
    // Every button has its mnemonic (Alt and the underlined letter).
    for (QPushButton* b : j->findChildren<QPushButton*>())
      EXPECT_TRUE(b->text().contains(QLatin1Char('&'))) << nome << " " << T(b->text());
    for (GradeDataset* g : j->findChildren<GradeDataset*>()) {
      for (int c = 0; c < g->model()->columnCount(); ++c) {
        const QString titulo = g->model()->headerData(c, Qt::Horizontal).toString();
        // Each column must be at least as wide as its header title in the header's own font, so no
        // title is cut.
        EXPECT_GE(g->horizontalHeader()->sectionSize(c), g->horizontalHeader()->fontMetrics().horizontalAdvance(titulo))
            << nome << " " << T(titulo);
      }
      // Only the sources window must fit without a horizontal scroll bar; a maximum of 0 means
      // there is nothing to scroll.
      if (nome == "gerador::Tfrm_fonterecursos") EXPECT_EQ(g->horizontalScrollBar()->maximum(), 0);
    }
  }
}

// ---------------------------------------------------------------- nothing saved that was refused

// A refused value leaves the row as it was: no blank stored, nothing pending, and "&OK" keeps
// the stored value.
TEST_F(MapeamentoJanelas, ValorRecusadoDeixaALinhaComoEstava) {
  // Gives both rows stored values (2 and 118), so that "as it was" is something other than empty.
  banco_.Executa("UPDATE TABUNIDADE SET CODAUDESP = 2 WHERE ORGAO = '02'; UPDATE FONCODIGO SET FONCODIGOTCE = '118';");
  struct Caso {
    const char* nome;
    std::function<JanelaRelacionamento*()> abre;
    int coluna;
    const char* digitado;
    const char* mensagem;
    const char* guardado;
    const char* consulta;
  } casos[] = {
      {"unidade fora da lista", [] { return new Tfrm_unidadeorcamentaria; }, 2, "12",
       "Selecione o nº correspondente da lista acima.", "2", "SELECT CODAUDESP FROM TABUNIDADE WHERE ORGAO = '02'"},
      {"fonte de dois números", [] { return new Tfrm_fonterecursos; }, 0, "12",
       "O código informado é invalido, deve ser de 3 números.", "118", "SELECT FONCODIGOTCE FROM FONCODIGO"},
      {"fonte sem grupo", [] { return new Tfrm_fonterecursos; }, 0, "3", "O primeiro número deve ser 1 ou 2", "118",
       "SELECT FONCODIGOTCE FROM FONCODIGO"},
  };
  // Each case types a refused value. Exactly one message must appear, the cell must show the
  // stored value again instead of a blank, and nothing may be pending. "&OK" then leaves the
  // database as it was.
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    caixas_.clear();
    std::unique_ptr<JanelaRelacionamento> j(c.abre());
    j->show();
    Digita(j->DBGrid1, 0, c.coluna, QString::fromUtf8(c.digitado));
    EXPECT_EQ(Textos(), std::vector<std::string>{c.mensagem});
    EXPECT_EQ(T(Celula(j->DBGrid1, 0, c.coluna)), c.guardado);
    EXPECT_FALSE(j->AlteracoesPendentes());
    caixas_.clear();
    j->btnOK->click();
    EXPECT_EQ(Le(c.consulta), c.guardado);
  }
}

// Enter writes the budget unit's cell, as in the other grids.
TEST_F(MapeamentoJanelas, EnterGravaACelulaDaUnidade) {
  Tfrm_unidadeorcamentaria j;
  j.show();
  const QModelIndex i = j.DBGrid1->model()->index(0, 2);
  j.DBGrid1->setCurrentIndex(i);
  j.DBGrid1->edit(i);
  auto* editor = qobject_cast<QLineEdit*>(j.DBGrid1->indexWidget(i));
  ASSERT_NE(editor, nullptr);
  editor->clear();
  // The key carries both its code and its text, and Return goes to the editor itself, as a real
  // keyboard would send them.
  QKeyEvent tres(QEvent::KeyPress, Qt::Key_3, Qt::NoModifier, QStringLiteral("3"));
  QApplication::sendEvent(editor, &tres);
  Tecla(editor, Qt::Key_Return);
  QCoreApplication::processEvents();
  // Return ends the edit, writes "3" into the cell and leaves exactly one change pending.
  EXPECT_FALSE(j.DBGrid1->Editando());
  EXPECT_EQ(T(Celula(j.DBGrid1, 0, 2)), "3");
  EXPECT_EQ(j.regras.cdsUnidade.ChangeCount(), 1);
}

// Esc in every configuration window that edits: with changes pending it asks ("Não" the
// default), keeps them on "Não" and drops them on "Sim"; the window stays open.
TEST_F(MapeamentoJanelas, EscEmCadaJanelaDeConfiguracao) {
  // Stored codes for the revenue ficha and the classification, so that Delete in those windows has
  // something to clear and Sim has something to bring back.
  banco_.Executa("UPDATE RECDIS SET COD_TCE = '1112' WHERE FICHA = 501; UPDATE TABCATEC SET COD_TCE = '33903001';");
  struct Caso {
    const char* nome;
    std::function<QWidget*()> abre;
    std::function<void(QWidget*)> altera;
    std::function<QString(QWidget*)> celula;
    const char* guardado;
  } casos[] = {
      {"receitas", [] { return new Tfrm_config_rec; },
       [](QWidget* w) { Tecla(static_cast<Tfrm_config_rec*>(w)->DbgFichas, Qt::Key_Delete); },
       [](QWidget* w) { return Celula(static_cast<Tfrm_config_rec*>(w)->DbgFichas, 0, 0); }, "1112"},
      {"elementos", [] { return new TFrm_Catec; },
       [](QWidget* w) { Tecla(static_cast<TFrm_Catec*>(w)->DbgFichas, Qt::Key_Delete); },
       [](QWidget* w) { return Celula(static_cast<TFrm_Catec*>(w)->DbgFichas, 0, 0); }, "33903001"},
      {"unidades", [] { return new Tfrm_unidadeorcamentaria; },
       [](QWidget* w) { Digita(static_cast<JanelaRelacionamento*>(w)->DBGrid1, 0, 2, QStringLiteral("1")); },
       [](QWidget* w) { return Celula(static_cast<JanelaRelacionamento*>(w)->DBGrid1, 0, 2); }, ""},
      {"fontes", [] { return new Tfrm_fonterecursos; },
       [](QWidget* w) { Digita(static_cast<JanelaRelacionamento*>(w)->DBGrid1, 0, 0, QStringLiteral("100")); },
       [](QWidget* w) { return Celula(static_cast<JanelaRelacionamento*>(w)->DBGrid1, 0, 0); }, ""},
      {"extras", [] { return new Tfrm_extras; },
       [](QWidget* w) { Digita(static_cast<JanelaRelacionamento*>(w)->DBGrid1, 0, 4, QStringLiteral("01")); },
       [](QWidget* w) { return Celula(static_cast<JanelaRelacionamento*>(w)->DBGrid1, 0, 4); }, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::unique_ptr<QWidget> j(c.abre());
    j->show();
    // Each window's Esc shortcut is found by its object name "AtalhoEsc" and must be bound to Esc.
    auto* esc = j->findChild<QShortcut*>(QStringLiteral("AtalhoEsc"));
    ASSERT_NE(esc, nullptr);
    EXPECT_EQ(esc->key(), QKeySequence(Qt::Key_Escape));
    // Every window here must implement ComAlteracoes, the interface that reports pending changes.
    auto* alteracoes = dynamic_cast<ComAlteracoes*>(j.get());
    ASSERT_NE(alteracoes, nullptr);
    caixas_.clear();
    emit esc->activated();   // nothing typed: nothing asked
    EXPECT_TRUE(caixas_.empty());

    c.altera(j.get());
    ASSERT_TRUE(alteracoes->AlteracoesPendentes());
    caixas_.clear();
    resposta_ = Resposta::Nao;
    // The first Esc with a change pending is answered Não: the question defaults to Não and the
    // change stays.
    emit esc->activated();
    ASSERT_EQ(Textos(), std::vector<std::string>{kPerguntaDescarte});
    EXPECT_EQ(caixas_[0].botoes, Botoes::SimNao);
    EXPECT_EQ(caixas_[0].padrao, Resposta::Nao);
    EXPECT_TRUE(alteracoes->AlteracoesPendentes());
    resposta_ = Resposta::Sim;
    // The second Esc follows without new typing, so the change is still pending. Sim drops it, and
    // the cell goes back to the stored value: "" for the three windows whose rows start empty.
    emit esc->activated();
    EXPECT_FALSE(alteracoes->AlteracoesPendentes());
    EXPECT_EQ(T(c.celula(j.get())), c.guardado);
    EXPECT_TRUE(j->isVisible());
  }
}

// Every question that would lose work answers "Não" to Enter and Esc: the box itself, and
// each question the windows ask.
TEST_F(MapeamentoJanelas, PerguntasTemNaoComoPadrao) {
  QMessageBox caixa;
  // The box is built exactly as a window's discard question is, with Não as the default.
  MontaCaixa(caixa, CaixaMensagem{kPerguntaDescarte, "Atenção", Icone::Pergunta, Botoes::SimNao, Resposta::Nao});
  ASSERT_NE(caixa.defaultButton(), nullptr);
  // Enter and Esc both map to Não, and the Não button carries its Alt mnemonic.
  EXPECT_EQ(caixa.defaultButton(), caixa.button(QMessageBox::No));
  EXPECT_EQ(caixa.escapeButton(), caixa.button(QMessageBox::No));
  EXPECT_EQ(T(caixa.button(QMessageBox::No)->text()), "&Não");
  // A short text never makes the box narrower than its title.
  QMessageBox curta;
  MontaCaixa(curta, CaixaMensagem{"Escolha o Mes!", "", Icone::Nenhum, Botoes::Ok, Resposta::Ok});
  curta.show();
  QCoreApplication::processEvents();
  // The box must be at least 100 pixels wider than its title text, whatever title MontaCaixa gives
  // it.
  EXPECT_GE(curta.width(), curta.fontMetrics().horizontalAdvance(curta.windowTitle()) + 100);
  curta.hide();

  // The questions as the windows ask them.
  resposta_ = Resposta::Nao;
  Tfrm_catec_importa importa;
  importa.show();
  // The import's replace question comes first in caixas_, then the cancel question from the units
  // window with "1" pending.
  importa.BtnConfirma->click();   // replaces codes the suite has
  Tfrm_unidadeorcamentaria unidades;
  unidades.show();
  Digita(unidades.DBGrid1, 0, 2, QStringLiteral("1"));
  unidades.btncancelar->click();
  // Both questions are Sim/Não with Não as the default.
  ASSERT_EQ(caixas_.size(), 2u);
  for (const auto& c : caixas_) {
    EXPECT_EQ(c.botoes, Botoes::SimNao) << c.texto;
    EXPECT_EQ(c.padrao, Resposta::Nao) << c.texto;
  }
}

// A row a colleague changed since the window read it: one box naming the row; Esc ("Sim")
// reads it again, and the change typed anew is saved over the colleague's.
TEST_F(MapeamentoJanelas, ConflitoNomeiaALinhaERelêAoDescartar) {
  // Gives ficha 501 a stored code so that the revenue case's Delete is a real change.
  banco_.Executa("UPDATE RECDIS SET COD_TCE = '1112' WHERE FICHA = 501;");
  struct Caso {
    const char* nome;
    std::function<QWidget*()> abre;
    const char* colega;
    std::function<void(QWidget*)> altera;
    std::function<void(QWidget*)> grava;
    std::function<QString(QWidget*)> celula;
    const char* linha;
    const char* doColega;
  } casos[] = {
      {"unidade", [] { return new Tfrm_unidadeorcamentaria; }, "UPDATE TABUNIDADE SET CODAUDESP = 2 WHERE ORGAO = '02';",
       [](QWidget* w) { Digita(static_cast<JanelaRelacionamento*>(w)->DBGrid1, 0, 2, QStringLiteral("3")); },
       [](QWidget* w) { static_cast<JanelaRelacionamento*>(w)->btnOK->click(); },
       [](QWidget* w) { return Celula(static_cast<JanelaRelacionamento*>(w)->DBGrid1, 0, 2); }, "Unidade 02.02.01", "2"},
      {"fonte", [] { return new Tfrm_fonterecursos; }, "UPDATE FONCODIGO SET FONCODIGOTCE = '118';",
       [](QWidget* w) { Digita(static_cast<JanelaRelacionamento*>(w)->DBGrid1, 0, 0, QStringLiteral("202")); },
       [](QWidget* w) { static_cast<JanelaRelacionamento*>(w)->btnOK->click(); },
       [](QWidget* w) { return Celula(static_cast<JanelaRelacionamento*>(w)->DBGrid1, 0, 0); }, "Fonte 0100", "118"},
      {"receita", [] { return new Tfrm_config_rec; }, "UPDATE RECDIS SET COD_TCE = '1113' WHERE FICHA = 501;",
       [](QWidget* w) { Tecla(static_cast<Tfrm_config_rec*>(w)->DbgFichas, Qt::Key_Delete); },
       [](QWidget* w) { static_cast<Tfrm_config_rec*>(w)->BtnConfirma->click(); },
       [](QWidget* w) { return Celula(static_cast<Tfrm_config_rec*>(w)->DbgFichas, 0, 0); }, "Ficha 501", "1113"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    std::unique_ptr<QWidget> j(c.abre());
    j->show();
    // The colleague writes after the window has read, so the save that follows meets a changed
    // row.
    banco_.Executa(c.colega);
    c.altera(j.get());
    caixas_.clear();
    c.grava(j.get());
    // One box only: a conflict must not be followed by a second, general error box.
    ASSERT_EQ(caixas_.size(), 1u) << Textos().back();   // one box, never a second one
    EXPECT_NE(caixas_[0].texto.find("alterado por outro usuário"), std::string::npos) << caixas_[0].texto;
    // The box names the row in conflict, for example "Ficha 501" for the revenue window.
    EXPECT_NE(caixas_[0].texto.find(c.linha), std::string::npos) << caixas_[0].texto;
    EXPECT_EQ(caixas_[0].icone, Icone::Erro);
    // Discarded: the colleague's value read again.
    resposta_ = Resposta::Sim;
    // Esc answered Sim reads the row again, so the cell shows the colleague's value and nothing is
    // pending.
    emit j->findChild<QShortcut*>(QStringLiteral("AtalhoEsc"))->activated();
    EXPECT_EQ(T(c.celula(j.get())), c.doColega);
    EXPECT_FALSE(dynamic_cast<ComAlteracoes*>(j.get())->AlteracoesPendentes());
    // Changed again: saved.
    c.altera(j.get());
    caixas_.clear();
    // The change is made again over the value just read, and saving it no longer reports a
    // conflict.
    c.grava(j.get());
    ASSERT_EQ(caixas_.size(), 1u);
    EXPECT_EQ(caixas_[0].texto.find("alterado por outro"), std::string::npos) << caixas_[0].texto;
  }
}

// The court's code search compares digits with digits; the search's choices are words.
TEST_F(MapeamentoJanelas, PesquisaPorCodigoSoComDigitos) {
  TFrm_Catec j;
  j.show();
  Tecla(j.DbgFichas, Qt::Key_F6);
  ASSERT_FALSE(j.Pesquisa.isNull());
  TFrm_Pesq_catec* p = j.Pesquisa;
  // The two search choices are shown as words, not field names.
  ASSERT_EQ(p->ComboBox1->count(), 2);
  EXPECT_EQ(T(p->ComboBox1->itemText(0)), "Elemento");
  EXPECT_EQ(T(p->ComboBox1->itemText(1)), "Especificação");
  p->ComboBox1->setCurrentIndex(0);
  const struct {
    const char* texto;
    int linhas;
  } casos[] = {{"339030", 2}, {"33903002", 1}, {"3.3.90.30.02", 1}, {"3.3.9", 2}, {"4", 0}, {"", 2}};
  for (const auto& c : casos) {
    caixas_.clear();
    p->Edit1->setText(QString::fromUtf8(c.texto));
    p->pesClick();
    EXPECT_EQ(p->DBCatec()->model()->rowCount(), c.linhas) << c.texto;
  }
}

// The import's selected row keeps its "already in the database" red.
TEST_F(MapeamentoJanelas, ImportacaoLinhaSelecionadaMantemAVermelha) {
  Tfrm_catec_importa j;
  // The child-area size and keyboard focus make the selected row paint as it does in use.
  j.resize(834, 640);
  j.show();
  QCoreApplication::processEvents();
  j.Dbxml->setFocus();
  j.Dbxml->VaiPara(0);
  ASSERT_TRUE(j.Dbxml->selectionModel()->isRowSelected(0, QModelIndex()));
  // Column 1 of row 0 is grabbed as pixels, so the test checks what is actually painted, not the
  // model's colour.
  const QRect linha = j.Dbxml->visualRect(j.Dbxml->model()->index(0, 1));
  const QImage img = j.Dbxml->viewport()->grab(linha).toImage();
  int vermelhos = 0;
  for (int y = 0; y < img.height(); ++y)
    for (int x = 0; x < img.width(); ++x) {
      const QColor c = img.pixelColor(x, y);
      // A pixel counts as red when red is strong and green and blue are weak. If the selection
      // colour covered the red text, no pixel would count.
      if (c.red() > 150 && c.green() < 90 && c.blue() < 90) ++vermelhos;
    }
  EXPECT_GT(vermelhos, 0);
}

}  // namespace
}  // namespace gerador::teste
