// The connection and the client datasets against real embedded databases.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cstdlib>
#include <functional>
#include <thread>
#include <utility>
#include <vector>

#include "data/configuracao.h"
#include "data/dm.h"
#include "data/texto.h"
#include "db/banco.h"
#include "tests/fixture.h"

#include <filesystem>

namespace gerador::teste {
namespace {

// Exercises Conexao and Dataset against an embedded base seeded with kLinhas: accented text both
// ways, conversions on read, in-memory datasets, filters and lookups, and pending changes applied
// inside transactions the caller controls. Most tests use BancoTest, which builds the base and
// connects a TDM before each body; tests that need their own configuration build TDM and
// BancoTeste themselves. The cancel tests pin the rules of Conexao::Sessao: a cancel ends the
// running statement with ErroCancelado and lasts until it is dropped or the session ends. While a
// statement runs, every entry point except Cancela is refused. The server test skips unless
// environment variables name a Firebird server.
const char* const kLinhas = R"SQL(
INSERT INTO CADCLI (EMPRESA, CLNT1, MEXER, HABITANTES) VALUES (1, 'PREFEITURA DE AÇUCENA', '2012', 10000);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, CGC, INIMANDATO_GESTOR) VALUES (1, 'AÇUCENA', 1, 2, '12.345.678/0001-90', '2012-03-15');
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (2, 'CÂMARA', 2, NULL);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (3, 'FUNDO DE SAÚDE', 4, 3);
)SQL";

// gtest builds a new fixture for each test, so each body gets a fresh base from kLinhas and a TDM
// that the constructor body connects once both members exist.
class BancoTest : public ::testing::Test {
 protected:
  BancoTest() : banco_(kLinhas) { dm_.Conecta(); }
  BancoTeste banco_;
  TDM dm_;
};

TEST_F(BancoTest, TextoAcentuadoIdaEVolta) {
  // Both the LIKE pattern and the stored name carry Ç, so a row comes back only if accents survive
  // the trip in both directions.
  Dataset& d = dm_.cds_aux;
  d.SetCommandText("select nome from tabempresa where nome like '%AÇU%'");
  d.Open();
  ASSERT_EQ(d.RecordCount(), 1);
  EXPECT_EQ(d.FieldByName("NOME").AsString(), "AÇUCENA");
  // A parameter carries accents too.
  d.SetCommandText("select empresa from tabempresa where nome = ?");
  // The parameter is compared with '=', so the accented value must arrive exactly as stored.
  d.SetParams({Valor("FUNDO DE SAÚDE")});
  d.Open();
  ASSERT_EQ(d.RecordCount(), 1);
  EXPECT_EQ(d.FieldByName("empresa").AsInteger(), 3);
}

TEST_F(BancoTest, ConversoesDeLeitura) {
  Dataset& d = dm_.cds_aux;
  d.SetCommandText(
      "select t.inimandato_gestor, t.codaudesp, cast(12.5 as numeric(15,2)) as valor, "
      "cast('2012-03-15 10:20:30' as timestamp) as ts, cast('2012-03-15' as timestamp) as meianoite, "
      "cast('AB' as char(5)) as c, t.nome as nome, t.cgc as CGC, t.nome as NOME "
      "from tabempresa t where t.empresa = 1");
  d.Open();
  // Dates read as dd/mm/yyyy; numerics use a decimal comma with no trailing zero, so 12.50 reads
  // as "12,5"; a timestamp at midnight loses its time; char(5) keeps its padding.
  EXPECT_EQ(d.FieldByName("INIMANDATO_GESTOR").AsString(), "15/03/2012");
  EXPECT_EQ(d.FieldByName("codaudesp").AsString(), "2");
  EXPECT_EQ(d.FieldByName("VALOR").AsString(), "12,5");
  EXPECT_DOUBLE_EQ(d.FieldByName("VALOR").AsFloat(), 12.5);
  EXPECT_EQ(d.FieldByName("TS").AsString(), "15/03/2012 10:20:30");
  EXPECT_EQ(d.FieldByName("MEIANOITE").AsString(), "15/03/2012");
  EXPECT_EQ(d.FieldByName("C").AsString(), "AB   ");
  // NOME is selected twice under names that differ only in case, and FieldByName still finds it
  // without regard to case.
  EXPECT_EQ(d.FieldByName("nome").AsString(), "AÇUCENA");
  d.SetCommandText("select codaudesp, inimandato_gestor from tabempresa where empresa = 2");
  d.Open();
  // A NULL reads as IsNull, as an empty string and as 0, and a NULL date reads as empty.
  EXPECT_TRUE(d.FieldByName("CODAUDESP").IsNull());
  EXPECT_EQ(d.FieldByName("CODAUDESP").AsString(), "");
  EXPECT_EQ(d.FieldByName("CODAUDESP").AsInteger(), 0);
  EXPECT_EQ(d.FieldByName("INIMANDATO_GESTOR").AsString(), "");
  // Text blobs are read whole.
  d.SetCommandText("select cast(rpad('', 30000, 'ação ') as blob sub_type text) || rpad('', 30000, 'ação ') as memo "
                   "from rdb$database");
  d.Open();
  EXPECT_EQ(d.FieldByName("MEMO").DataType(), TipoCampo::Memo);
  // rpad fills each half to 30000 characters, so the whole blob holds 60000; a blob read only in
  // part would count fewer.
  EXPECT_EQ(ContaCaracteres(d.FieldByName("MEMO").AsString()), 60000u);
  EXPECT_EQ(PrimeirosCaracteres(d.FieldByName("MEMO").AsString(), 9), "ação ação");
}

// An in-memory dataset keeps its posted rows across Close and Open; only EmptyDataSet drops them.
TEST(DatasetMemoriaTest, GuardaLinhasAoFecharEAbrirAteEsvaziar) {
  Dataset t("cds_temp_1");
  t.AddFieldDef("NOME", TipoCampo::String, 5);
  t.AddFieldDef("VALOR", TipoCampo::Float);
  t.CreateDataSet();
  t.Append();
  t.FieldByName("nome").SetValue(Valor("ABCDEFG"));  // cut to the field's width
  // The comma is taken as the decimal separator, so "2,5" reads back as 2.5.
  t.FieldByName("VALOR").SetValue(Valor("2,5"));
  t.Post();
  t.Close();
  t.Open();
  ASSERT_EQ(t.RecordCount(), 1);
  EXPECT_EQ(t.FieldByName("NOME").AsString(), "ABCDE");
  EXPECT_DOUBLE_EQ(t.FieldByName("VALOR").AsFloat(), 2.5);
  t.EmptyDataSet();
  EXPECT_EQ(t.RecordCount(), 0);
  EXPECT_TRUE(t.Eof());
}

TEST_F(BancoTest, NovoTextoFechaERoda) {
  Dataset& d = dm_.cds_aux;
  d.SetCommandText("select empresa from tabempresa order by empresa");
  d.Open();
  EXPECT_EQ(d.RecordCount(), 3);
  d.SetCommandText("select empresa from tabempresa where empresa > 1");
  // A new command text closes the open dataset, so the next Open runs the new query: 2 rows
  // instead of 3.
  EXPECT_FALSE(d.Active());
  d.Open();
  EXPECT_EQ(d.RecordCount(), 2);
}

TEST_F(BancoTest, ErroDoBancoTrazOTextoDoFirebird) {
  Dataset& d = dm_.cds_aux;
  d.SetCommandText("select naoexiste from tabempresa");
  try {
    d.Open();
    FAIL() << "devia falhar";
  } catch (const ErroBanco& e) {
    // Firebird reports the unknown column upper-cased, and the message reaches what() with it.
    EXPECT_NE(std::string(e.what()).find("NAOEXISTE"), std::string::npos) << e.what();
  }
  // A failed Open leaves the dataset closed.
  EXPECT_FALSE(d.Active());
}

TEST_F(BancoTest, FiltroLocateOrdemEBusca) {
  Dataset& d = dm_.CdsEntidade;
  d.Open();
  d.SetFilter(" tipo = 1 ");
  d.SetFiltered(true);
  ASSERT_EQ(d.RecordCount(), 1);
  EXPECT_EQ(d.FieldByName("NOME").AsString(), "AÇUCENA");
  // Changing the filter while filtering is on reapplies it at once: the current row becomes
  // company 3 without toggling SetFiltered.
  d.SetFilter(" empresa = 3");
  EXPECT_EQ(d.FieldByName("NOME").AsString(), "FUNDO DE SAÚDE");
  d.SetFiltered(false);
  EXPECT_EQ(d.RecordCount(), 3);
  // With both options set, the lowercase partial "câm" finds CÂMARA; with none, the same value
  // finds nothing.
  EXPECT_TRUE(d.Locate("nome", {Valor("câm")}, {true, true}));
  EXPECT_EQ(d.FieldByName("EMPRESA").AsInteger(), 2);
  EXPECT_FALSE(d.Locate("nome", {Valor("câm")}, {}));
  // Ordering by NOME gives AÇUCENA, CÂMARA, FUNDO DE SAÚDE, so FindKey on the third name lands on
  // RecNo 3, counted from 1.
  d.SetIndexFieldNames("NOME");
  d.First();
  EXPECT_EQ(d.FieldByName("NOME").AsString(), "AÇUCENA");
  d.Next();
  EXPECT_EQ(d.FieldByName("NOME").AsString(), "CÂMARA");
  EXPECT_TRUE(d.FindKey({Valor("FUNDO DE SAÚDE")}));
  EXPECT_EQ(d.RecNo(), 3);
  // An unparsable text is refused when filtering is on, and the previous filter stands.
  d.SetFilter("tipo = 2");
  d.SetFiltered(true);
  try {
    d.SetFilter("empresa = = 1");
    FAIL();
  } catch (const ErroFiltro& e) {
    EXPECT_NE(std::string(e.what()).find("empresa = = 1"), std::string::npos) << e.what();
  }
  // Filter() returns the last accepted text, and the count shows that the old filter is still
  // applied.
  EXPECT_EQ(d.Filter(), "tipo = 2");
  EXPECT_EQ(d.RecordCount(), 1);
}

TEST_F(BancoTest, AplicaAlteracoesERecusaComMensagemDoBanco) {
  Dataset& d = dm_.CdsEntidade;
  d.Open();
  ASSERT_TRUE(d.Locate("EMPRESA", {Valor(2)}));
  d.Edit();
  d.FieldByName("CODAUDESP").SetValue(Valor(7));
  d.Post();
  d.Append();
  d.FieldByName("EMPRESA").SetValue(Valor(1));  // duplicate key: refused
  d.FieldByName("NOME").SetValue(Valor("DUPLICADA"));
  d.Post();
  d.Append();
  d.FieldByName("EMPRESA").SetValue(Valor(9));
  d.FieldByName("NOME").SetValue(Valor("AUTARQUIA NOVA"));
  d.Post();
  // Three pending changes: one edit and two inserts.
  EXPECT_EQ(d.ChangeCount(), 3);

  std::vector<ErroAplicacao> recusas;
  // The apply runs in a transaction the caller opens and ends; the rollback below shows that
  // ApplyUpdates did not commit on its own.
  dm_.Conexao.IniciaTransacao();
  // ApplyUpdates returns the number of refused rows and passes each refusal to the callback with
  // its kind and the database's message, which here names PK_TABEMPRESA.
  int erros = d.ApplyUpdates(Provedor{"TABEMPRESA", {"EMPRESA"}, {}}, -1,
                             [&](const ErroAplicacao& e) { recusas.push_back(e); });
  EXPECT_EQ(erros, 1);
  ASSERT_EQ(recusas.size(), 1u);
  EXPECT_EQ(recusas[0].tipo, ErroAplicacao::Tipo::Insercao);
  EXPECT_NE(recusas[0].mensagem.find("PK_TABEMPRESA"), std::string::npos) << recusas[0].mensagem;

  // The caller rolls back: every change is still pending and nothing reached the table.
  dm_.Conexao.Desfaz();
  EXPECT_EQ(d.ChangeCount(), 3);
  Dataset& q = dm_.qrAtualiza;
  q.SetCommandText("select count(*) as n from tabempresa where empresa = 9 or codaudesp = 7");
  q.Open();
  EXPECT_EQ(q.FieldByName("N").AsInteger(), 0);

  // Drop the refused row, apply again and commit: now the log merges.
  ASSERT_TRUE(d.Locate("NOME", {Valor("DUPLICADA")}));
  // Deleting the appended duplicate leaves the edit and the other insert, which now apply with 0
  // refusals.
  d.Delete();
  dm_.Conexao.IniciaTransacao();
  EXPECT_EQ(d.ApplyUpdates(Provedor{"TABEMPRESA", {"EMPRESA"}, {}}, 0), 0);
  dm_.Conexao.Confirma();
  d.MergeChangeLog();
  EXPECT_EQ(d.ChangeCount(), 0);
  q.SetCommandText("select count(*) as n from tabempresa where empresa = 9 or codaudesp = 7");
  q.Open();
  // The count of 2 is company 9's new row plus company 2 with CODAUDESP 7.
  EXPECT_EQ(q.FieldByName("N").AsInteger(), 2);
}

TEST_F(BancoTest, ExclusaoPorTodosOsValoresOriginais) {
  Dataset& d = dm_.cds_aux;
  d.SetCommandText("select empresa, nome, codaudesp from tabempresa");
  d.Open();
  ASSERT_TRUE(d.Locate("EMPRESA", {Valor(2)}));  // CODAUDESP is NULL: the WHERE must say IS NULL
  d.Delete();
  // With an empty key list the delete matches on every original column, the NULL one included; 0
  // refusals and 2 rows after reopening show that it hit the row.
  EXPECT_EQ(d.ApplyUpdates(Provedor{"TABEMPRESA", {}, {}}, 0), 0);
  d.MergeChangeLog();
  d.Close();
  d.Open();
  EXPECT_EQ(d.RecordCount(), 2);
}

// Counting billions of rows: only a cancel ends it.
const char* const kSemFim =
    "select count(*) from rdb$types a cross join rdb$types b cross join rdb$types c cross join rdb$types d";

TEST_F(BancoTest, AcompanhamentoEnquantoAInstrucaoRodaECancelamentoPorEle) {
  Conexao& c = dm_.Conexao;
  // Called on this thread before, while and after a statement runs; the rows as always.
  int chamadas = 0;
  // The callback records whether every call came on the test's own thread.
  const auto eu = std::this_thread::get_id();
  bool mesmaThread = true;
  {
    Conexao::Sessao sessao(c, [&] {
      ++chamadas;
      mesmaThread &= std::this_thread::get_id() == eu;
    });
    EXPECT_EQ(c.Consulta("select first 3000 a.rdb$type from rdb$types a cross join rdb$types b").linhas.size(), 3000u);
    EXPECT_GE(chamadas, 2);
    EXPECT_TRUE(mesmaThread);
  }

  // Cancelled from the acompanhamento while the engine counts: the statement ends with
  // ErroCancelado, and so does the next one until the cancel is dropped.
  chamadas = 0;
  {
    Conexao::Sessao sessao(c, [&] {
      if (++chamadas == 3) c.Cancela();
    });
    EXPECT_THROW(c.Consulta(kSemFim), ErroCancelado);
    EXPECT_GE(chamadas, 3);
    EXPECT_TRUE(mesmaThread);
    EXPECT_THROW(c.Executa("update tabempresa set nome = nome"), ErroCancelado);
    // DescartaCancelamento drops the cancel for this session, and the update then touches all 3
    // TABEMPRESA rows.
    sessao.DescartaCancelamento();
    EXPECT_EQ(c.Executa("update tabempresa set nome = nome"), 3);
    // Left pending when the session ends.
    c.Cancela();
  }
  // The session's end drops its cancel.
  EXPECT_FALSE(c.CancelamentoPedido());
  EXPECT_EQ(c.Consulta("select 1 from rdb$database").linhas.size(), 1u);
  {
    // Without an acompanhamento, statements run on the caller's thread; a cancel is not a
    // refusal of the database: no handler of ErroBanco takes it.
    Conexao::Sessao sessao(c);
    c.Cancela();
    EXPECT_THROW(c.Consulta("select 1 from rdb$database"), ErroCancelado);
    // ErroBanco is caught first, so an ErroCancelado derived from it would land there; reaching
    // the second handler shows the two types are apart and the cancel still stands.
    try {
      c.Consulta("select 1 from rdb$database");
    } catch (const ErroBanco&) {
      ADD_FAILURE() << "um cancelamento tratado como recusa da base de dados";
    } catch (const ErroCancelado&) {
    }
  }
  // The session has closed, so its cancel no longer applies.
  EXPECT_EQ(c.Consulta("select 1 from rdb$database").linhas.size(), 1u);
  // With no session open, a cancel has nothing to stop.
  c.Cancela();
  EXPECT_EQ(c.Consulta("select 1 from rdb$database").linhas.size(), 1u);
}

TEST_F(BancoTest, CancelamentoDeOutraThreadInterrompeAInstrucaoEmAndamento) {
  Conexao& c = dm_.Conexao;
  // The other thread asks until the statement has returned.
  std::atomic<bool> fim{false};
  bool cancelada = false;
  {
    Conexao::Sessao sessao(c);
    // Cancels every 50 ms for as long as the statement runs, so one arrives during the count
    // whatever the engine's pace.
    std::thread outra([&] {
      while (!fim) {
        std::this_thread::sleep_for(std::chrono::milliseconds(50));
        if (!fim) c.Cancela();
      }
    });
    try {
      c.Consulta(kSemFim);
    } catch (const ErroCancelado&) {
      cancelada = true;
    }
    // fim is set and the thread joined before the session ends, so any cancel from it lands inside
    // the session, which drops it.
    fim = true;
    outra.join();
  }
  EXPECT_TRUE(cancelada);
  // A cancel that raced the statement's return is gone with the session.
  EXPECT_EQ(c.Consulta("select 1 from rdb$database").linhas.size(), 1u);
}

TEST_F(BancoTest, CancelaDeOutraThreadEnquantoAConexaoFechaEAbre) {
  // Another thread keeps cancelling while this one opens and closes sessions and the
  // connection itself: a cancel finds the attachment or nothing, never one being detached.
  Conexao c;
  // c is a second connection opened with dm_'s parameters, so closing it leaves the fixture's
  // connection alone.
  const ParametrosConexao p = dm_.Conexao.Parametros();
  c.Abre(p);
  std::atomic<bool> fim{false};
  std::thread outra([&] {
    while (!fim) {
      c.Cancela();
      std::this_thread::yield();
    }
  });
  // Ten rounds; on odd rounds the connection closes while the session is still open, and after the
  // session it is closed again and reopened.
  for (int i = 0; i < 10; ++i) {
    {
      Conexao::Sessao sessao(c, [] {});
      // The other thread may cancel at any moment, so a cancelled query is expected and ignored.
      try {
        c.Consulta("select 1 from rdb$database");
      } catch (const ErroCancelado&) {
      }
      if (i % 2) c.Fecha();  // closed with the session open
    }
    // Fecha on a connection that is already closed must not throw.
    c.Fecha();
    c.Abre(p);
  }
  fim = true;
  outra.join();
  EXPECT_EQ(c.Consulta("select 1 from rdb$database").linhas.size(), 1u);
}

TEST_F(BancoTest, NadaReentraNaConexaoEnquantoUmaInstrucaoRoda) {
  // From the acompanhamento (a window's event while a long statement runs), every entry
  // point refuses; Cancela alone goes through.
  Conexao& c = dm_.Conexao;
  std::vector<std::string> recusas;
  bool cancelou = false;
  {
    Conexao::Sessao sessao(c, [&] {
      // Tries the entries once, on the first call made while the long statement is running.
      if (!c.Ocupada() || !recusas.empty()) return;
      const std::vector<std::pair<const char*, std::function<void()>>> entradas = {
          {"Consulta", [&] { c.Consulta("select 1 from rdb$database"); }},
          {"Executa", [&] { c.Executa("update tabempresa set nome = nome"); }},
          {"ExecutaScript", [&] { c.ExecutaScript("update tabempresa set nome = nome;"); }},
          {"IniciaTransacao", [&] { c.IniciaTransacao(); }},
          {"Confirma", [&] { c.Confirma(); }},
          {"Desfaz", [&] { c.Desfaz(); }},
          {"Fecha", [&] { c.Fecha(); }},
          {"Abre", [&] { c.Abre(c.Parametros()); }},
          {"Sessao", [&] { Conexao::Sessao outra(c); }},
      };
      for (const auto& [nome, chamada] : entradas) {
        try {
          chamada();
          // A call that goes through is recorded too, so it fails the check on the refusal text
          // below.
          recusas.push_back(std::string(nome) + ": aceita");
        } catch (const ErroBanco& e) {
          recusas.push_back(std::string(nome) + ": " + e.what());
        }
      }
      // Cancela, which is still allowed, ends the endless count.
      c.Cancela();
      cancelou = true;
    });
    EXPECT_THROW(c.Consulta(kSemFim), ErroCancelado);
  }
  EXPECT_TRUE(cancelou);
  ASSERT_EQ(recusas.size(), 9u);
  for (const auto& r : recusas) EXPECT_NE(r.find("ocupada com outra instrução"), std::string::npos) << r;
  // The refused Fecha and IniciaTransacao changed nothing: the connection stays attached and
  // outside a transaction.
  EXPECT_TRUE(c.Conectada());
  EXPECT_FALSE(c.EmTransacao());
  EXPECT_EQ(c.Consulta("select 1 from rdb$database").linhas.size(), 1u);
}

TEST_F(BancoTest, ThreadQueNaoPodeSerCriadaEhUmErroENaoTravaAsSeguintes) {
  Conexao& c = dm_.Conexao;
  Conexao c2;  // a connection of its own, whose thread does not exist yet
  c2.Abre(c.Parametros());
  // Makes the next thread creation fail, which is the thread c2 needs for its first statement run
  // with an acompanhamento.
  teste::FalhaNaProximaThread();
  {
    Conexao::Sessao sessao(c2, [] {});
    try {
      c2.Consulta("select 1 from rdb$database");
      ADD_FAILURE() << "a instrução rodou sem a thread";
    } catch (const std::runtime_error& e) {
      // The failure surfaces as a std::runtime_error and does not leave c2 stuck.
      EXPECT_NE(std::string(e.what()).find("Não foi possível criar a thread"), std::string::npos) << e.what();
    }
    // The next statement gets its thread and runs.
    EXPECT_EQ(c2.Consulta("select 1 from rdb$database").linhas.size(), 1u);
  }
  EXPECT_EQ(c2.Consulta("select 1 from rdb$database").linhas.size(), 1u);
}

TEST_F(BancoTest, CancelarDuranteAAplicacaoNaoEhRecusa) {
  // A cancel while a dataset applies its changes ends the apply; it is no refused row.
  Dataset& d = dm_.cds_aux;
  d.SetCommandText("select empresa, nome from tabempresa");
  d.Open();
  ASSERT_TRUE(d.Locate("EMPRESA", {Valor(2)}));
  d.Edit();
  d.FieldByName("NOME").SetAsString("OUTRO");
  d.Post();
  int recusas = 0;
  // The session and its pending cancel last until the end of the test.
  Conexao::Sessao sessao(dm_.Conexao);
  dm_.Conexao.Cancela();
  // The cancel ends the apply before any row is written: no refusal reaches the callback, and the
  // edit stays pending.
  EXPECT_THROW(d.ApplyUpdates(Provedor{"TABEMPRESA", {"EMPRESA"}, {}}, 0, [&](const ErroAplicacao&) { ++recusas; }),
               ErroCancelado);
  EXPECT_EQ(recusas, 0);
  EXPECT_EQ(d.ChangeCount(), 1);
}

TEST(ConexaoTest, BibliotecaAusenteNaoTentaConectar) {
  TDM dm;
  BancoTeste banco;
  GravaArquivo(banco.ini, LeArquivo(banco.ini) + "[TAVO]\r\n");
  // Replaces the ini with one whose DLL names a library that does not exist, so Conecta fails
  // while loading it, before any attachment.
  GravaArquivo(banco.ini, "[TAVO]\r\nAno=2012\r\nCaminho_Base_Dados=" + banco.pasta + "\r\nDLL=libnaoexiste.so\r\n");
  try {
    dm.Conecta();
    FAIL();
  } catch (const ErroBiblioteca& e) {
    EXPECT_EQ(e.Biblioteca(), "libnaoexiste.so");
    // The message for the user puts the library's name in parentheses.
    EXPECT_NE(MensagemBibliotecaAusente(e.Biblioteca()).find("(libnaoexiste.so) !!!"), std::string::npos);
  }
  EXPECT_FALSE(dm.Conexao.Conectada());
}

TEST(ConexaoTest, BancoInexistente) {
  TDM dm;
  BancoTeste banco;
  // Ano=1999 points Conecta at TAVO1999.FDB, a file that is not in the test folder, and the
  // database's error names it.
  GravaArquivo(banco.ini, "[TAVO]\r\nAno=1999\r\nCaminho_Base_Dados=" + banco.pasta + "\r\n");
  try {
    dm.Conecta();
    FAIL();
  } catch (const ErroBanco& e) {
    EXPECT_NE(std::string(e.what()).find("TAVO1999.FDB"), std::string::npos) << e.what();
  }
}

// Server mode: a Firebird server on 127.0.0.1 started by the test command, which exports
// GERADOR_SERVIDOR_TESTE (host), GERADOR_SERVIDOR_PASTA (a folder the server writes) and
// GERADOR_SERVIDOR_SYSDBA (SYSDBA's password, to create the suite's user there).
TEST(ConexaoServidorTest, ConectaPorTcp) {
  const char* host = std::getenv("GERADOR_SERVIDOR_TESTE");
  const char* pasta = std::getenv("GERADOR_SERVIDOR_PASTA");
  const char* sysdba = std::getenv("GERADOR_SERVIDOR_SYSDBA");
  if (!host || !pasta || !sysdba) GTEST_SKIP() << "sem servidor Firebird de teste (scripts/test.sh o inicia)";
  const std::string base = PastaTemporaria("gerador-srv");
  // Opened to every user so the server process can create files in the folder and in its ARQ2015
  // subfolder.
  std::filesystem::permissions(base, std::filesystem::perms::all);
  std::filesystem::create_directories(base + "ARQ2015");
  std::filesystem::permissions(base + "ARQ2015", std::filesystem::perms::all);

  // The suite's user, created through a scratch database attached as SYSDBA.
  {
    Conexao admin;
    // A scratch database created as SYSDBA only to hold an attachment for the user statements.
    ParametrosConexao p{std::string(host) + ":" + base + "admin.fdb", "SYSDBA", sysdba, "", BibliotecaCliente()};
    admin.CriaBanco(p);
    // CREATE OR ALTER lets the run repeat against a server where the user already exists.
    admin.Executa(std::string("CREATE OR ALTER USER ") + kUsuarioBanco + " PASSWORD '" + wrmk + "'");
    admin.Executa(std::string("GRANT CREATE DATABASE TO USER ") + kUsuarioBanco);
  }
  CriaBancoDoEsquema(std::string(host) + ":" + base + "ARQ2015/TAVO2015.FDB",
                     "INSERT INTO CADCLI (CLNT1, MEXER) VALUES ('CÂMARA DE SÃO JOÃO', '2015');");

  const std::string ini = base + "tavo.ini";
  // From Servidor, Caminho_Base_Dados and Ano=2015, the connection name becomes host:folder
  // followed by ARQ2015/TAVO2015.FDB, as asserted below.
  GravaArquivo(ini, std::string("[TAVO]\r\nAno=2015\r\nServidor=") + host +
                        "\r\nSO_Servidor=LINUX\r\nCaminho_Base_Dados=" + base + "\r\n");
  Configuracao::DefineArquivo(ini);
  {
    TDM dm;
    ParametrosConexao p = dm.ConexaoBeforeConnect();
    EXPECT_EQ(p.banco, std::string(host) + ":" + base + "ARQ2015/TAVO2015.FDB");
    dm.Conecta();
    Dataset& d = dm.cds_aux;
    d.SetCommandText(
        "select c.clnt1, current_user as usuario, a.mon$remote_protocol as protocolo "
        "from cadcli c cross join mon$attachments a where a.mon$attachment_id = current_connection");
    d.Open();
    EXPECT_EQ(d.FieldByName("CLNT1").AsString(), "CÂMARA DE SÃO JOÃO");
    // The attachment runs as the suite's user rather than SYSDBA, and over TCPv4 rather than a
    // local protocol.
    EXPECT_EQ(Trim(d.FieldByName("USUARIO").AsString()), "KWNTAVO8");
    EXPECT_EQ(Trim(d.FieldByName("PROTOCOLO").AsString()), "TCPv4");
  }
  // Clears the configuration file so later tests do not read this ini.
  Configuracao::DefineArquivo("");
  // The wrong password is refused with the server's own words.
  Conexao c;
  try {
    // The server's refusal reaches ErroBanco with the server's own text, which mentions the
    // password.
    c.Abre(ParametrosConexao{std::string(host) + ":" + base + "ARQ2015/TAVO2015.FDB", kUsuarioBanco, "errada", "", BibliotecaCliente()});
    FAIL();
  } catch (const ErroBanco& e) {
    EXPECT_NE(std::string(e.what()).find("password"), std::string::npos) << e.what();
  }
}

}  // namespace
}  // namespace gerador::teste
