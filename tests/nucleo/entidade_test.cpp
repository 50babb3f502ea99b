// The entity configuration's rules: the CPF test, the keys of the inhabitants field, and the
// save cycle of the entity and installation rows on a fresh database, up to a monthly run
// that reads what was saved.
#include <gtest/gtest.h>

#include "config/regras/entidade.h"
#include "data/dm.h"
#include "tests/execucao_fixture.h"
#include "tests/fixture.h"

namespace gerador::teste {
namespace {

// ---------------------------------------------------------------- CPF

struct CasoCpf {
  const char* texto;
  bool valido;
};

TEST(CpfEntidade, RegraDosDigitosVerificadores) {
  const CasoCpf casos[] = {
      {"529.982.247-25", true},
      {"52998224725", true},
      {"529 982 247/25", true},
      {"300.000.002-05", true},     // first check digit from a remainder of 10
      {"529.982.247-26", false},    // second check digit wrong
      {"529.982.247-35", false},    // first check digit wrong
      {"111.111.111-11", false},    // all digits equal, check digits add up
      {"000.000.000-00", false},
      {"123.456.___-__", false},    // partly typed
      {"529.982.247-2x", false},    // a character outside the number
      {"529,982,247-25", false},
      {"5299822472", false},        // ten digits
      {"529.982.247-250", false},   // twelve digits
      {"", false},
  };
  for (const auto& c : casos) EXPECT_EQ(CPFValido(c.texto), c.valido) << c.texto;
}

struct CasoVerificacao {
  const char* campo;
  const char* texto;
  const char* mensagem;  // "" when nothing is shown
};

TEST(CpfEntidade, MensagemPorCampoAoSair) {
  const CasoVerificacao casos[] = {
      {"CPF_AUTORID", "123.456.789-00", "Campo CPF DA AUTORIDADE Inválido!"},
      {"CPF_CONT", "111.111.111-11", "Campo CPF DO CONTADOR Inválido!"},
      {"CPF_TESOU", "123.456.___-__", "Campo CPF DO TESOUREIRO Inválido!"},
      {"CPF_ORDENA", "1", "Campo CPF DO AUTORIZADOR DE DESPESA Inválido!"},
      {"CPF_FINAN", "529.982.247-26", "Campo CPF DO SECRETÁRIO DE FINANÇAS Inválido!"},
      {"cpf_finan", "529.982.247-26", "Campo CPF DO SECRETÁRIO DE FINANÇAS Inválido!"},
      {"CPF_AUTORID", "529.982.247-25", ""},
      {"CPF_CONT", "   ", ""},                 // empty: not tested
      {"CPF_TESOU", "", ""},
      {"CPF_GESTOR", "123.456.789-00", ""},   // the head of the organ's CPF is not tested
      {"NOME_AUTORID", "X", ""},
  };
  for (const auto& c : casos) EXPECT_EQ(VerificaCpf(c.campo, c.texto), c.mensagem) << c.campo << " " << c.texto;
}

TEST(CpfEntidade, HabitantesAceitaDigitosEBackspace) {
  for (char32_t c : {U'0', U'5', U'9', char32_t(8)}) EXPECT_TRUE(TeclaHabitantes(c)) << int(c);
  for (char32_t c : {U'a', U'-', U'.', U',', U' ', U'\r', U'²', char32_t(127)}) EXPECT_FALSE(TeclaHabitantes(c)) << int(c);
}

// Only a typed character other than a digit is dropped: Delete, Backspace and the shortcuts
// (select all, copy, paste) reach the field.
TEST(CpfEntidade, HabitantesDeixaPassarEdicaoEAtalhos) {
  struct Caso {
    char32_t tecla;
    bool ctrlOuAlt;
    bool recusada;
  } casos[] = {
      {U'7', false, false}, {U'a', false, true},   {U' ', false, true},  {U'-', false, true},
      {U'é', false, true},  {char32_t(127), false, false},  // Delete
      {char32_t(8), false, false},                            // Backspace
      {char32_t(1), true, false},                             // Ctrl+A
      {char32_t(3), true, false},                             // Ctrl+C
      {char32_t(22), true, false},                            // Ctrl+V
      {U'a', true, false},                                    // Ctrl+A as some platforms send it
      {U'\r', false, false},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(TeclaRecusadaHabitantes(c.tecla, c.ctrlOuAlt), c.recusada) << int(c.tecla) << " " << c.ctrlOuAlt;
}

// The texts a save meets when another user holds or changed the row.
TEST(GravacaoTextos, BloqueioEAlteracaoDeOutroUsuario) {
  struct Caso {
    const char* texto;
    bool bloqueado, alterado;
  } casos[] = {
      {"lock time-out on wait transaction\ndeadlock\nupdate conflicts with concurrent update", true, false},
      {"lock conflict on no wait transaction", true, false},
      {"deadlock\nupdate conflicts with concurrent update\nconcurrent transaction number is 42", true, false},
      {"Registro não encontrado ou alterado por outro usuário", false, true},
      {"violation of PRIMARY or UNIQUE KEY constraint \"PK_X\"", false, false},
      {"exception 1\nE_RECUSADO\nvalor recusado pelo banco", false, false},
  };
  for (const Caso& c : casos) {
    EXPECT_EQ(BloqueadoPorOutroUsuario(c.texto), c.bloqueado) << c.texto;
    EXPECT_EQ(AlteradoPorOutroUsuario(c.texto), c.alterado) << c.texto;
  }
}

// ---------------------------------------------------------------- save cycle

const char* const kEntidades = R"SQL(
INSERT INTO CADCLI (EMPRESA, CLNT1, MEXER, HABITANTES) VALUES (1, 'PREFEITURA DE TESTE', '2012', 10000);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, CGC, UF_GESTOR) VALUES (1, 'PREFEITURA', 1, 2, '12.345.678/0001-90', 'MG');
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, NOME_CONT) VALUES (2, 'CÂMARA', 2, 1, 'JOÃO');
ALTER TABLE TABEMPRESA ADD CONSTRAINT CK_TESTE_ORGAO CHECK (CODAUDESP < 1000);
)SQL";

class GravaEntidadeTest : public ::testing::Test {
 public:
  GravaEntidadeTest() : banco_(kEntidades) {
    dm_.Conecta();
    AbreEntidades(dm_);
  }

  // A value as stored in the database.
  Valor NoBanco(const std::string& sql) {
    Conexao c;
    c.Abre(dm_.ConexaoBeforeConnect());
    auto r = c.Consulta(sql);
    return r.linhas.empty() ? Valor() : r.linhas[0][0];
  }
  void Altera(const std::string& campo, const Valor& v) { dm_.CdsEntidade.FieldByName(campo).SetValue(v); }
  void Habitantes(int64_t n) { dm_.CdsCliente.FieldByName("HABITANTES").SetValue(Valor(n)); }

  BancoTeste banco_;
  TDM dm_;
};

TEST_F(GravaEntidadeTest, GravaEntidadeEHabitantesNumaTransacao) {
  ASSERT_TRUE(dm_.CdsEntidade.Locate("EMPRESA", {Valor(2)}));
  AlteraEntidade(dm_);
  EXPECT_EQ(dm_.CdsEntidade.State(), EstadoDataset::Edit);
  EXPECT_EQ(dm_.CdsCliente.State(), EstadoDataset::Edit);
  Altera("CODAUDESP", Valor("45"));
  Altera("NOME_CONT", Valor("MARIA DAS DORES"));
  Altera("CPF_CONT", Valor("529.982.247-25"));
  Altera("INIMANDATO_CONTADOR", Valor(DataHora::DeData(2009, 1, 1)));
  Habitantes(12345);

  const ResultadoGravacao r = GravaEntidade(dm_);
  EXPECT_TRUE(r.confirmada);
  EXPECT_TRUE(r.recusas.empty());
  EXPECT_FALSE(dm_.Conexao.EmTransacao());
  EXPECT_FALSE(EntidadePendente(dm_));
  EXPECT_EQ(dm_.CdsEntidade.FieldByName("EMPRESA").AsInteger(), 2);  // still the entity edited

  EXPECT_EQ(NoBanco("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 2"), Valor(int64_t(45)));
  EXPECT_EQ(NoBanco("SELECT NOME_CONT FROM TABEMPRESA WHERE EMPRESA = 2"), Valor("MARIA DAS DORES"));
  EXPECT_EQ(NoBanco("SELECT CPF_CONT FROM TABEMPRESA WHERE EMPRESA = 2"), Valor("529.982.247-25"));
  EXPECT_EQ(NoBanco("SELECT INIMANDATO_CONTADOR FROM TABEMPRESA WHERE EMPRESA = 2"),
            Valor(DataHora::DeData(2009, 1, 1)));
  EXPECT_EQ(NoBanco("SELECT HABITANTES FROM CADCLI"), Valor(int64_t(12345)));
  EXPECT_EQ(NoBanco("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 1"), Valor(int64_t(2)));  // untouched

  // Nothing changed: an empty transaction, committed.
  AlteraEntidade(dm_);
  const ResultadoGravacao vazio = GravaEntidade(dm_);
  EXPECT_TRUE(vazio.confirmada);
  EXPECT_FALSE(dm_.Conexao.EmTransacao());
  EXPECT_FALSE(EntidadePendente(dm_));
}

// A refused row: the refused entity row and the installation row that did apply are both
// rolled back and both stay pending, to be applied again by the next save.
struct CasoRecusa {
  const char* nome;
  // What makes the database refuse the entity row.
  std::function<void(GravaEntidadeTest&)> recusa;
  // What the user does before saving again (nothing when the row can never be saved).
  std::function<void(GravaEntidadeTest&)> corrige;
};

class RecusaEntidadeTest : public GravaEntidadeTest, public ::testing::WithParamInterface<CasoRecusa> {};

TEST_P(RecusaEntidadeTest, NadaGravadoTudoPendente) {
  AlteraEntidade(dm_);
  Altera("CODAUDESP", Valor(int64_t(77)));
  Habitantes(500);
  GetParam().recusa(*this);

  const ResultadoGravacao r = GravaEntidade(dm_);
  EXPECT_FALSE(r.confirmada);
  ASSERT_EQ(r.recusas.size(), 1u);
  EXPECT_FALSE(r.recusas[0].empty());
  EXPECT_TRUE(r.erro.empty());
  EXPECT_FALSE(dm_.Conexao.EmTransacao());
  // Nothing written, the installation row included.
  EXPECT_EQ(NoBanco("SELECT HABITANTES FROM CADCLI"), Valor(int64_t(10000)));
  EXPECT_NE(NoBanco("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 1"), Valor(int64_t(77)));
  EXPECT_NE(NoBanco("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 1"), Valor(int64_t(5000)));
  // Every change still pending, and editing goes on.
  EXPECT_EQ(dm_.CdsEntidade.ChangeCount(), 1);
  EXPECT_EQ(dm_.CdsCliente.ChangeCount(), 1);
  EXPECT_EQ(dm_.CdsEntidade.State(), EstadoDataset::Edit);
  EXPECT_EQ(dm_.CdsCliente.State(), EstadoDataset::Edit);
  EXPECT_EQ(dm_.CdsCliente.FieldByName("HABITANTES").AsInteger(), 500);

  if (GetParam().corrige) {
    GetParam().corrige(*this);
    const ResultadoGravacao r2 = GravaEntidade(dm_);
    EXPECT_TRUE(r2.confirmada);
    EXPECT_EQ(NoBanco("SELECT HABITANTES FROM CADCLI"), Valor(int64_t(500)));
    EXPECT_EQ(NoBanco("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 1"), Valor(int64_t(88)));
    EXPECT_FALSE(EntidadePendente(dm_));
    return;
  }
  // Cancelling discards every pending change of both datasets; the stored values come back.
  DescartaEntidade(dm_);
  EXPECT_FALSE(EntidadePendente(dm_));
  EXPECT_EQ(dm_.CdsCliente.FieldByName("HABITANTES").AsInteger(), 10000);
  EXPECT_EQ(dm_.CdsEntidade.FieldByName("EMPRESA").AsInteger(), 1);
  EXPECT_EQ(dm_.CdsEntidade.FieldByName("CODAUDESP").AsInteger(), 2);
}

INSTANTIATE_TEST_SUITE_P(
    Casos, RecusaEntidadeTest,
    ::testing::Values(
        CasoRecusa{"restricao",
                   [](GravaEntidadeTest& t) { t.Altera("CODAUDESP", Valor(int64_t(5000))); },
                   [](GravaEntidadeTest& t) { t.Altera("CODAUDESP", Valor(int64_t(88))); }},
        CasoRecusa{"alteradaPorOutroUsuario",
                   [](GravaEntidadeTest& t) {
                     t.banco_.Executa("UPDATE TABEMPRESA SET NOME_GESTOR = 'OUTRO' WHERE EMPRESA = 1;");
                   },
                   nullptr}),
    [](const auto& i) { return std::string(i.param.nome); });

// Typed work is what differs from the rows as editing began, or a change a refused save
// left pending; editing alone is nothing to lose.
TEST_F(GravaEntidadeTest, AlteradaSoQuandoAlgoFoiDigitado) {
  AlteraEntidade(dm_);
  const InicioEdicao inicio = MarcaInicioEdicao(dm_);
  EXPECT_FALSE(EntidadeAlterada(dm_, inicio));
  Altera("NOME_GESTOR", Valor("ANA"));
  EXPECT_TRUE(EntidadeAlterada(dm_, inicio));
  Altera("NOME_GESTOR", inicio.entidade[static_cast<size_t>(IndiceCampo(dm_.CdsEntidade.FieldDefs(), "NOME_GESTOR"))]);
  EXPECT_FALSE(EntidadeAlterada(dm_, inicio));   // typed back as it was
  Habitantes(1);
  EXPECT_TRUE(EntidadeAlterada(dm_, inicio));
  Habitantes(10000);
  Altera("CODAUDESP", Valor(int64_t(5000)));   // refused: pending after the save
  ASSERT_FALSE(GravaEntidade(dm_).confirmada);
  EXPECT_TRUE(EntidadeAlterada(dm_, MarcaInicioEdicao(dm_)));
}

// A row another user saved since it was read: the save says so, and Cancelar reads the row
// again, so that the same change made anew is saved.
TEST_F(GravaEntidadeTest, ConflitoSeResolveRelendoAoCancelar) {
  AlteraEntidade(dm_);
  Altera("CODAUDESP", Valor(int64_t(77)));
  banco_.Executa("UPDATE TABEMPRESA SET NOME_GESTOR = 'OUTRO' WHERE EMPRESA = 1;");
  const ResultadoGravacao r = GravaEntidade(dm_);
  ASSERT_FALSE(r.confirmada);
  EXPECT_FALSE(MotivoRecusaEntidade(r).empty());
  EXPECT_NE(MotivoRecusaEntidade(r).find("alterado por outro usuário"), std::string::npos);
  // Cancelar: the row read again, the colleague's change in it.
  DescartaERecarregaEntidade(dm_);
  EXPECT_EQ(dm_.CdsEntidade.FieldByName("EMPRESA").AsInteger(), 1);
  EXPECT_EQ(dm_.CdsEntidade.FieldByName("NOME_GESTOR").AsString(), "OUTRO");
  AlteraEntidade(dm_);
  Altera("CODAUDESP", Valor(int64_t(77)));
  const ResultadoGravacao r2 = GravaEntidade(dm_);
  EXPECT_TRUE(r2.confirmada) << (r2.recusas.empty() ? r2.erro : r2.recusas[0]);
  EXPECT_EQ(NoBanco("SELECT CODAUDESP || NOME_GESTOR FROM TABEMPRESA WHERE EMPRESA = 1"), Valor("77OUTRO"));
  // A refusal of another kind gives no such reason.
  AlteraEntidade(dm_);
  Altera("CODAUDESP", Valor(int64_t(5000)));
  EXPECT_TRUE(MotivoRecusaEntidade(GravaEntidade(dm_)).empty());
}

TEST_F(GravaEntidadeTest, AlteracaoDeOutroUsuarioForaDaJanelaNaoImpedeAGravacao) {
  AlteraEntidade(dm_);
  Altera("CODAUDESP", Valor(int64_t(9)));
  Habitantes(20000);
  // Columns the window neither shows nor writes, changed meanwhile, are neither checked nor overwritten.
  banco_.Executa("UPDATE TABEMPRESA SET TIPO = 7 WHERE EMPRESA = 1; UPDATE CADCLI SET CLNT1 = 'OUTRO NOME';");
  ASSERT_TRUE(GravaEntidade(dm_).confirmada);
  EXPECT_EQ(NoBanco("SELECT CODAUDESP FROM TABEMPRESA WHERE EMPRESA = 1"), Valor(int64_t(9)));
  EXPECT_EQ(NoBanco("SELECT TIPO FROM TABEMPRESA WHERE EMPRESA = 1"), Valor(int64_t(7)));
  EXPECT_EQ(NoBanco("SELECT HABITANTES FROM CADCLI"), Valor(int64_t(20000)));
  EXPECT_EQ(NoBanco("SELECT CLNT1 FROM CADCLI"), Valor("OUTRO NOME"));
}

TEST_F(GravaEntidadeTest, DescartaMantemAEntidadeCorrente) {
  ASSERT_TRUE(dm_.CdsEntidade.Locate("EMPRESA", {Valor(2)}));
  AlteraEntidade(dm_);
  Altera("NOME_CONT", Valor("OUTRO NOME"));
  Habitantes(1);
  DescartaEntidade(dm_);
  EXPECT_FALSE(EntidadePendente(dm_));
  EXPECT_EQ(dm_.CdsEntidade.FieldByName("EMPRESA").AsInteger(), 2);
  EXPECT_EQ(dm_.CdsEntidade.FieldByName("NOME_CONT").AsString(), "JOÃO");
  EXPECT_EQ(dm_.CdsCliente.FieldByName("HABITANTES").AsInteger(), 10000);
  EXPECT_EQ(NoBanco("SELECT NOME_CONT FROM TABEMPRESA WHERE EMPRESA = 2"), Valor("JOÃO"));
}

// ---------------------------------------------------------------- what a run reads

class EntidadeExecucaoTest : public ExecucaoMensal {
 protected:
  EntidadeExecucaoTest() : ExecucaoMensal("") {}
  void NovoOrgao(int64_t codigo) {
    AbreEntidades(dm_);
    ASSERT_TRUE(dm_.CdsEntidade.Locate("EMPRESA", {Valor(1)}));
    AlteraEntidade(dm_);
    dm_.CdsEntidade.FieldByName("CODAUDESP").SetValue(Valor(codigo));
  }
};

TEST_F(EntidadeExecucaoTest, ExecucaoDepoisDeGravarEscreveONovoOrgao) {
  NovoOrgao(45);
  ASSERT_TRUE(GravaEntidade(dm_).confirmada);
  Executa();
  EXPECT_EQ(g_.NomeArquivoZip(), "AM_01338_45_03_2012");
  const auto linhas = Linhas("IDE.CSV");
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(Campos(linhas[0])[2], "45");
}

TEST_F(EntidadeExecucaoTest, EdicaoDescartadaNaoChegaAExecucao) {
  NovoOrgao(46);
  DescartaEntidade(dm_);
  Executa();
  EXPECT_EQ(g_.NomeArquivoZip(), "AM_01338_02_03_2012");
  const auto linhas = Linhas("IDE.CSV");
  ASSERT_EQ(linhas.size(), 1u);
  EXPECT_EQ(Campos(linhas[0])[2], "02");
}

}  // namespace
}  // namespace gerador::teste
