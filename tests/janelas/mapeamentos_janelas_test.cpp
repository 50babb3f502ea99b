// The mapping windows driven through their controls: opened from the main window, cells
// typed, searches, transfers, saves that commit and saves the database refuses, and the
// import of the court's classification.
#include <gtest/gtest.h>

#include <QAbstractItemDelegate>
#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPointer>
#include <QProgressBar>
#include <QPushButton>

#include <filesystem>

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

std::string T(const QString& s) { return s.toStdString(); }

class MapeamentoJanelas : public ::testing::Test {
 protected:
  MapeamentoJanelas() : banco_(kDados) {
    GaranteApp();
    dm_.Conecta();
    GanchoMensagens = [this](const CaixaMensagem& c) {
      caixas_.push_back(c);
      return Resposta::Ok;
    };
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
  ~MapeamentoJanelas() override { GanchoMensagens = nullptr; }

  std::string Le(const std::string& sql) const {
    Conexao c;
    c.Abre(ParametrosLocais(banco_.banco));
    auto r = c.Consulta(sql);
    if (r.linhas.empty() || r.linhas[0][0].Nulo()) return "";
    return ValorComoTexto(r.linhas[0][0], r.campos[0].tipo);
  }
  std::vector<std::string> Textos() const {
    std::vector<std::string> v;
    for (const auto& c : caixas_) v.push_back(c.texto);
    return v;
  }

  // Types `teclas` into the cell as the user does, one key at a time, and leaves it.
  static void Digita(GradeDataset* grade, int linha, int coluna, const QString& teclas) {
    const QModelIndex i = grade->model()->index(linha, coluna);
    grade->setCurrentIndex(i);
    grade->edit(i);
    auto* editor = qobject_cast<QLineEdit*>(grade->indexWidget(i));
    ASSERT_NE(editor, nullptr);
    editor->clear();
    for (QChar c : teclas) {
      QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(editor, &k);
    }
    grade->EncerraEdicao();
  }
  static void Tecla(QWidget* w, int tecla) {
    QKeyEvent k(QEvent::KeyPress, tecla, Qt::NoModifier);
    QApplication::sendEvent(w, &k);
  }
  static QString Celula(GradeDataset* g, int linha, int coluna) {
    return g->model()->index(linha, coluna).data().toString();
  }

  BancoTeste banco_;
  TDM dm_;
  std::string td_;
  std::vector<CaixaMensagem> caixas_;
};

// Each button opens its window as the one child window; the one before goes.
TEST_F(MapeamentoJanelas, BotoesDaJanelaPrincipalAbremCadaJanela) {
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
    c.botao->click();
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    ASSERT_NE(w.JanelaFilha(), nullptr) << c.classe;
    EXPECT_STREQ(w.JanelaFilha()->metaObject()->className(), c.classe);
    EXPECT_TRUE(anterior.isNull()) << c.classe;
    // The search window of the mapping window before went with it.
    EXPECT_TRUE(pesquisa.isNull()) << c.classe;
    anterior = w.JanelaFilha();
    if (auto* rec = qobject_cast<Tfrm_config_rec*>(w.JanelaFilha())) {
      Tecla(rec->DbgFichas, Qt::Key_F3);
      pesquisa = rec->Pesquisa.data();
      ASSERT_FALSE(pesquisa.isNull());
    }
  }
  EXPECT_TRUE(Textos().empty()) << Textos()[0];
}

TEST_F(MapeamentoJanelas, UnidadeAceitaSoAsTeclasDaListaEAvisaForaDela) {
  Tfrm_unidadeorcamentaria j;
  j.show();
  ASSERT_EQ(j.DBGrid1->model()->rowCount(), 2);
  EXPECT_EQ(T(Celula(j.DBGrid1, 0, 0)), "02.02.01");
  Digita(j.DBGrid1, 0, 2, QStringLiteral("5"));   // refused key: the cell stays as it was
  EXPECT_EQ(T(Celula(j.DBGrid1, 0, 2)), "");
  EXPECT_TRUE(caixas_.empty());
  Digita(j.DBGrid1, 0, 2, QStringLiteral("1a2"));
  EXPECT_EQ(T(Celula(j.DBGrid1, 0, 2)), "12");
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_EQ(caixas_[0].texto, "Selecione o nº correspondente da lista acima.");
  EXPECT_EQ(caixas_[0].icone, Icone::Nenhum);

  caixas_.clear();
  j.btnOK->click();
  ASSERT_EQ(Textos(), std::vector<std::string>{"Alteração Salva Com Sucesso!"});
  EXPECT_EQ(Le("SELECT CODAUDESP FROM TABUNIDADE WHERE ORGAO = '02'"), "12");
}

// A refused row: the database's message, no success, nothing committed, and the edits kept
// for the next "&OK"; "&Cancelar" leaves them behind with the window.
TEST_F(MapeamentoJanelas, UnidadeRecusadaMostraORecusoENaoGrava) {
  QPointer<Tfrm_unidadeorcamentaria> j = new Tfrm_unidadeorcamentaria;
  j->show();
  Digita(j->DBGrid1, 0, 2, QStringLiteral("1"));
  Digita(j->DBGrid1, 1, 2, QStringLiteral("4"));
  j->btnOK->click();
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_EQ(caixas_[0].texto.rfind("Ocorreram Problemas...\r", 0), 0u) << caixas_[0].texto;
  EXPECT_NE(caixas_[0].texto.find("valor recusado pelo banco"), std::string::npos);
  EXPECT_EQ(caixas_[0].titulo, "Erro");
  EXPECT_EQ(Le("SELECT CODAUDESP FROM TABUNIDADE WHERE ORGAO = '02'"), "");
  EXPECT_EQ(j->regras.cdsUnidade.ChangeCount(), 2);
  EXPECT_FALSE(dm_.Conexao.EmTransacao());

  caixas_.clear();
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
  QKeyEvent sobrepoe(QEvent::ShortcutOverride, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(editor, &sobrepoe);
  EXPECT_TRUE(sobrepoe.isAccepted());
  j->DBGrid1->EncerraEdicao();
  Digita(j->DBGrid1, 0, 2, QStringLiteral("9"));
  j->btncancelar->click();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(j.isNull());
  EXPECT_EQ(Le("SELECT CODAUDESP FROM TABUNIDADE WHERE ORGAO = '02'"), "1");
}

TEST_F(MapeamentoJanelas, FonteEsvaziaCodigoMalFormado) {
  Tfrm_fonterecursos j;
  j.show();
  Digita(j.DBGrid1, 0, 0, QStringLiteral("3"));
  EXPECT_EQ(Textos(), std::vector<std::string>{"O primeiro número deve ser 1 ou 2"});
  EXPECT_EQ(T(Celula(j.DBGrid1, 0, 0)), "");
  caixas_.clear();
  Digita(j.DBGrid1, 0, 0, QStringLiteral("1x00"));
  EXPECT_TRUE(caixas_.empty());
  j.btnOK->click();
  EXPECT_EQ(Textos(), std::vector<std::string>{"Alteração Salva Com Sucesso!"});
  EXPECT_EQ(Le("SELECT FONCODIGOTCE FROM FONCODIGO"), "100");
}

TEST_F(MapeamentoJanelas, ExtrasGravamNaFicha) {
  Tfrm_extras j;
  j.show();
  ASSERT_EQ(j.DBGrid1->model()->rowCount(), 1);
  Digita(j.DBGrid1, 0, 4, QStringLiteral("0a15"));   // two digit positions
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
  ASSERT_EQ(j->DbgFichas->model()->rowCount(), 1);
  EXPECT_EQ(T(Celula(j->DbgFichas, 0, 2)), "IPTU");
  Tecla(j->DbgFichas, Qt::Key_F3);
  QPointer<Tfrm_pesq_rec> p = j->Pesquisa;
  ASSERT_FALSE(p.isNull());
  EXPECT_TRUE(p->isVisible());
  EXPECT_EQ(p->DBREC()->model()->rowCount(), 3);

  p->Edit1->setText(QStringLiteral("1.1"));
  Tecla(p->Edit1, Qt::Key_Return);
  ASSERT_EQ(p->DBREC()->model()->rowCount(), 2);
  p->DBREC()->VaiPara(0);   // 1.1, synthetic
  Tecla(p->DBREC(), Qt::Key_Return);
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_EQ(caixas_[0].texto, "A Conta de Receita Sintética é uma conta sintética e não pode ser utilizada.");
  EXPECT_EQ(caixas_[0].titulo, "ATENÇÃO");
  EXPECT_EQ(caixas_[0].icone, Icone::Informacao);
  EXPECT_EQ(T(Celula(j->DbgFichas, 0, 0)), "");

  p->Edit1->clear();
  p->pesClick();
  p->DBREC()->VaiPara(2);   // 2.1.0.0, which the database refuses
  Tecla(p->DBREC(), Qt::Key_Return);
  EXPECT_EQ(T(Celula(j->DbgFichas, 0, 0)), "2100");
  caixas_.clear();
  j->BtnConfirma->click();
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
  EXPECT_EQ(T(Celula(j->DbgFichas, 0, 0)), "");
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
  Tecla(j.DbgFichas, Qt::Key_F6);
  ASSERT_FALSE(j.Pesquisa.isNull());
  j.Pesquisa->DBCatec()->VaiPara(0);
  emit j.Pesquisa->DBCatec()->doubleClicked(j.Pesquisa->DBCatec()->model()->index(0, 0));
  EXPECT_EQ(T(Celula(j.DbgFichas, 0, 0)), "33903001");
  j.BtnConfirma->click();
  EXPECT_EQ(Textos(), std::vector<std::string>{"Salvo com sucesso!"});
  EXPECT_EQ(Le("SELECT COD_TCE FROM TABCATEC"), "33903001");
}

TEST_F(MapeamentoJanelas, ImportacaoPintaDeVermelhoOQueJaExiste) {
  Tfrm_catec_importa j;
  j.show();
  auto vermelho = [&](int linha) {
    return j.Dbxml->model()->index(linha, 0).data(Qt::ForegroundRole).value<QColor>() == QColor(Qt::red);
  };
  ASSERT_EQ(j.Dbxml->model()->rowCount(), 2);
  EXPECT_TRUE(vermelho(0));
  EXPECT_FALSE(vermelho(1));
  j.BtnConfirma->click();
  EXPECT_EQ(Textos(), std::vector<std::string>{"Salvo com sucesso!"});
  EXPECT_TRUE(vermelho(0));
  EXPECT_TRUE(vermelho(1));
  EXPECT_EQ(j.Progresso->value(), 0);
  EXPECT_EQ(Le("SELECT COUNT(*) FROM TABCATEC"), "2");

  // A code too short for its parts stops the import with its error; the grid paints again.
  SalvaPacoteXml(td_ + "mg_catec.xml", Tabela({{"CODIGO", 20}, {"DESCRICAO", 240}, {"TIPO", 15}},
                                              {{"3.3.90", "APLICAÇÕES DIRETAS", "Sintética"}}));
  caixas_.clear();
  j.BtnConfirma->click();
  ASSERT_EQ(caixas_.size(), 1u);
  EXPECT_EQ(caixas_[0].titulo, "Erro");
  EXPECT_TRUE(j.Dbxml->updatesEnabled());
  EXPECT_EQ(Le("SELECT COUNT(*) FROM TABCATEC"), "2");
}

}  // namespace
}  // namespace gerador::teste
