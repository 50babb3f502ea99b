// A save over a row another user holds, in server mode: a second connection keeps the row
// changed in a transaction it does not end. The save waits a few seconds with the window
// painting, then gives up: rolled back, the change still pending, the user told to try again.
#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QTimer>

#include <cstdlib>
#include <filesystem>

#include "config/regras/gravacao.h"
#include "config/unidade_orcamentaria.h"
#include "data/configuracao.h"
#include "data/conexao.h"
#include "data/dm.h"
#include "db/banco.h"
#include "tests/fixture.h"
#include "tests/janelas/aplicacao_qt.h"
#include "ui/grade_dataset.h"
#include "ui/mensagens.h"

namespace gerador::teste {
namespace {

namespace fs = std::filesystem;

// Selects the cell and opens its editor, which must be a QLineEdit set as the cell's index widget.
// It then replaces the editor's text with the given keys, sent one key-press event per character,
// and EncerraEdicao ends the edit the way leaving the cell would.
void Digita(GradeDataset* grade, int linha, int coluna, const QString& teclas) {
  const QModelIndex i = grade->model()->index(linha, coluna);
  grade->setCurrentIndex(i);
  grade->edit(i);
  auto* editor = qobject_cast<QLineEdit*>(grade->indexWidget(i));
  // In this void helper a failed ASSERT returns from Digita only, so the test goes on with the
  // cell unchanged.
  ASSERT_NE(editor, nullptr);
  editor->clear();
  for (QChar c : teclas) {
    // The event carries the character only as text, with no key code, so the editor inserts it as
    // typed input.
    QKeyEvent k(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(editor, &k);
  }
  grade->EncerraEdicao();
}

TEST(BloqueioServidor, GravacaoSobreRegistroEmUsoDesisteEMantemAAlteracao) {
  const char* host = std::getenv("GERADOR_SERVIDOR_TESTE");
  const char* sysdba = std::getenv("GERADOR_SERVIDOR_SYSDBA");
  // The test is skipped unless all three variables are set; the server folder variable is only
  // checked for presence here.
  if (!host || !sysdba || !std::getenv("GERADOR_SERVIDOR_PASTA"))
    GTEST_SKIP() << "sem servidor Firebird de teste (scripts/test.sh o inicia)";
  GaranteApp();
  const std::string base = PastaTemporaria("gerador-bloqueio");
  // The folder is opened to every user so the server process can create database files in it.
  fs::permissions(base, fs::perms::all);
  fs::create_directories(base + "ARQ2012");
  fs::permissions(base + "ARQ2012", fs::perms::all);
  {
    Conexao admin;
    // This throwaway admin.fdb gives a SYSDBA connection for the user statements; the block closes
    // it before the year's database is made.
    admin.CriaBanco({std::string(host) + ":" + base + "admin.fdb", "SYSDBA", sysdba, "", BibliotecaCliente()});
    admin.Executa(std::string("CREATE OR ALTER USER ") + kUsuarioBanco + " PASSWORD '" + wrmk + "'");
    admin.Executa(std::string("GRANT CREATE DATABASE TO USER ") + kUsuarioBanco);
  }
  // The path matches Caminho_Base_Dados plus Ano from the ini below, so dm.Conecta finds this
  // database; the single unit row has ORGAO '02', the row the colleague locks.
  CriaBancoDoEsquema(std::string(host) + ":" + base + "ARQ2012/TAVO2012.FDB",
                     "INSERT INTO CADCLI (EMPRESA, CLNT1, MEXER) VALUES (1, 'PREFEITURA', '2012');"
                     "INSERT INTO TABUNIDADE (PODER, ORGAO, UNIDADE, CODLO, NOME) VALUES ('02', '02', '01', '02.02.01', "
                     "'GABINETE');");
  const std::string ini = base + "tavo.ini";
  GravaArquivo(ini, std::string("[TAVO]\r\nAno=2012\r\nServidor=") + host +
                        "\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=" + base + "\r\n");
  Configuracao::DefineArquivo(ini);
  {
    std::vector<CaixaMensagem> caixas;
    // Every box is recorded and answered Ok; the hook is cleared before the block ends.
    GanchoMensagens = [&](const CaixaMensagem& c) {
      caixas.push_back(c);
      return Resposta::Ok;
    };
    TDM dm;
    dm.Conecta();
    // Reads through a separate connection, so it sees only committed data; a NULL CODAUDESP reads
    // as "".
    auto le = [&] {
      Conexao c;
      c.Abre(dm.ConexaoBeforeConnect());
      auto r = c.Consulta("SELECT CODAUDESP FROM TABUNIDADE");
      return r.linhas[0][0].Nulo() ? std::string() : ValorComoTexto(r.linhas[0][0], r.campos[0].tipo);
    };

    // The colleague holds the unit: changed, not committed.
    Conexao colega;
    colega.Abre(dm.ConexaoBeforeConnect());
    colega.IniciaTransacao();
    // Left uncommitted, this update keeps the unit's row locked against the save below.
    colega.Executa("UPDATE TABUNIDADE SET NOME = 'EM USO' WHERE ORGAO = '02'");

    Tfrm_unidadeorcamentaria j;
    j.show();
    // Column 2 is the field that le reads back: "1" once saved.
    Digita(j.DBGrid1, 0, 2, QStringLiteral("1"));
    // The window's timers keep running while the save waits.
    int batidasNaEspera = 0;
    // A 100 ms timer only ticks while the event loop runs, so ticks counted during dm's
    // transaction show the save kept events flowing while it waited; more than 5 means over half a
    // second of waiting.
    QTimer relogio;
    QObject::connect(&relogio, &QTimer::timeout, [&] {
      if (dm.Conexao.EmTransacao()) ++batidasNaEspera;
    });
    relogio.start(100);
    // click returns only after the save has given up.
    j.btnOK->click();
    relogio.stop();

    ASSERT_EQ(caixas.size(), 1u) << (caixas.empty() ? std::string() : caixas[0].texto);
    EXPECT_EQ(caixas[0].texto, kRegistroEmUso);
    EXPECT_EQ(caixas[0].titulo, "Atenção");
    EXPECT_EQ(caixas[0].icone, Icone::Aviso);
    EXPECT_GT(batidasNaEspera, 5);
    EXPECT_FALSE(dm.Conexao.EmTransacao());
    // The edit survives the failed save: one pending change, still shown in the grid, while the
    // database holds NULL.
    EXPECT_EQ(j.regras.cdsUnidade.ChangeCount(), 1);
    EXPECT_EQ(j.DBGrid1->model()->index(0, 2).data().toString().toStdString(), "1");
    EXPECT_EQ(le(), "");

    // The colleague lets go: the same save, again, goes through.
    colega.Desfaz();
    caixas.clear();
    j.btnOK->click();
    ASSERT_EQ(caixas.size(), 1u);
    EXPECT_EQ(caixas[0].texto, "Alteração Salva Com Sucesso!");
    EXPECT_EQ(le(), "1");
    GanchoMensagens = nullptr;
  }
  Configuracao::DefineArquivo("");
  std::error_code ec;
  // The error_code overload keeps a failed cleanup from throwing.
  fs::remove_all(base, ec);
}

}  // namespace
}  // namespace gerador::teste
