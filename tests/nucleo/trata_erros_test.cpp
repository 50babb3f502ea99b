// Database error texts to the boxes the user sees, and the lock check over the shared
// connection.
#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "data/configuracao.h"
#include "data/dm.h"
#include "data/trata_erros.h"
#include "tests/fixture.h"

namespace gerador::teste {
namespace {

// Every expected box text below is one of these prefixes with an excerpt or the raw error
// appended, and the comparison is exact, carriage returns and spacing included, so any change to
// the wording the user sees must be repeated here.
const std::string kPrefixoFk =
    "Atenção!!! \r\rExistem Registros que dependem do Registro que você está tentando alterar ou excluir...\rA "
    "Operação será cancelada.\r\r Erro de chave estrangeira:";
const std::string kPrefixoPk =
    "Atenção!!! \r\rViolação de Chave Primária! Registro já Existe...\r\rA Operação será cancelada.\r";
const std::string kPrefixoAnulado =
    "Atenção!!! \r\rErro de checagem! Com essa alteração o valor poderá ficar negativo devido já existir uma "
    "anulação! \rA Operação será cancelada.\r\r Checagem:";
const std::string kObrigatorio = "Atenção!!! \r\rCampo de Preencimento Obrigatório!!!\r\rFavor Informar um Valor";
const std::string kPrefixoColuna =
    "Atenção!!! \r\rCampo não encontrado na Tabela do Banco de Dados...\rEfetuar Atualização do TABDEF...\r\rPode "
    "ser Necessário Atualizar o Banco do Exercicio Anterior\r\rErro Campo Não Encontrado:";
// The deadlock prefix is followed by the raw error exactly as received, while the primary-key and
// column boxes below carry the error upper-cased.
const std::string kPrefixoDeadlock =
    "Ocorreram Problemas e o sistema será finalizado!\r\rTente novamente! Se persistir o problema entre em contato "
    "com seu representante ou suporte técnico, informando o problema abaixo.\r\rDescrição do problema: \r";

// One table row: a label used as the test name, the raw database error, and the boxes expected
// from Trata_Erro in order.
struct Caso {
  const char* nome;
  std::string erro;
  std::vector<CaixaErro> esperado;
};

// gtest prints a failing parameter through PrintTo, so only the short label is shown instead of
// the whole row.
void PrintTo(const Caso& c, std::ostream* os) { *os << c.nome; }

// The box most rules produce: title "Erro", error icon, finaliza false; in the table only the
// deadlock row expects a different title, icon and finaliza.
CaixaErro Erro(const std::string& t) { return {t, "Erro", IconeCaixa::Erro, false}; }

class TrataErroTabela : public ::testing::TestWithParam<Caso> {};

// The counts are checked with ASSERT first so the loop never indexes past the shorter vector; each
// field gets its own check so a failure names the box and the field.
TEST_P(TrataErroTabela, CaixasEmOrdem) {
  const Caso& c = GetParam();
  const std::vector<CaixaErro> caixas = Trata_Erro(c.erro);
  ASSERT_EQ(caixas.size(), c.esperado.size()) << c.erro;
  for (size_t i = 0; i < caixas.size(); ++i) {
    EXPECT_EQ(caixas[i].texto, c.esperado[i].texto) << "caixa " << i;
    EXPECT_EQ(caixas[i].titulo, c.esperado[i].titulo) << "caixa " << i;
    EXPECT_EQ(caixas[i].icone, c.esperado[i].icone) << "caixa " << i;
    EXPECT_EQ(caixas[i].finaliza, c.esperado[i].finaliza) << "caixa " << i;
  }
}

const std::string kFk =
    "violation of FOREIGN KEY constraint \"FK_EMPENHO_FORNECEDOR\" on table \"EMPENHO\"";
const std::string kFkSemAspas = "violation of foreign key constraint fk_empenho_fornecedor on table empenho";
// Holds both PK_TABEMPRESA and FK_X" so two rules fire; the foreign-key excerpt runs from FK_X to
// its quote, while the primary-key box carries the whole text upper-cased.
const std::string kFkEPk = "attempt to store duplicate value in PK_TABEMPRESA; see also FK_X\" ok";
// Lower case and with no PK_ in it, yet the table expects the primary-key box, with the text
// upper-cased after the prefix.
const std::string kUnique = "attempt to store duplicate value (visible to active transactions) in unique index "
                            "\"RDB$1\"";

// Other expectations the rows fix: "anulado" drops the text before VALOR_MENOR_ANULADO and stops
// after the first double quote; "obrigatorio" gives a fixed text without the column name; an
// unmatched or empty error still gives one generic box.
INSTANTIATE_TEST_SUITE_P(
    Regras, TrataErroTabela,
    ::testing::Values(
        Caso{"deadlock", "deadlock\rupdate conflicts with concurrent update",
             {{kPrefixoDeadlock + "deadlock\rupdate conflicts with concurrent update", "Atenção", IconeCaixa::Aviso,
               true}}},
        Caso{"anulado", "exception 5\rVALOR_MENOR_ANULADO\rvalor \"x\" fim",
             {Erro(kPrefixoAnulado + "\nVALOR_MENOR_ANULADO\rvalor \"")}},
        // The excerpt is the constraint's name with its closing quote.
        Caso{"fk", kFk, {Erro(kPrefixoFk + "\nFK_EMPENHO_FORNECEDOR\"")}},
        // Without a double quote the excerpt runs to the end, as received (lower case kept).
        Caso{"fk sem aspas", kFkSemAspas, {Erro(kPrefixoFk + "\nfk_empenho_fornecedor on table empenho")}},
        // Rules are not exclusive: foreign key first, then primary key.
        Caso{"fk e pk", kFkEPk,
             {Erro(kPrefixoFk + "\nFK_X\""),
              Erro(kPrefixoPk + "ATTEMPT TO STORE DUPLICATE VALUE IN PK_TABEMPRESA; SEE ALSO FK_X\" OK")}},
        Caso{"unique minusculo", kUnique,
             {Erro(kPrefixoPk + "ATTEMPT TO STORE DUPLICATE VALUE (VISIBLE TO ACTIVE TRANSACTIONS) IN UNIQUE INDEX "
                                "\"RDB$1\"")}},
        Caso{"obrigatorio", "validation error for column \"NOME\", value \"*** null ***\" must have a value",
             {Erro(kObrigatorio)}},
        // Accented letters keep their case in the upper-cased text.
        Caso{"coluna", "Dynamic SQL Error\rColumn unknown\rNÃO_É",
             {Erro(kPrefixoColuna + "DYNAMIC SQL ERROR\rCOLUMN UNKNOWN\rNÃO_É")}},
        Caso{"nenhuma", "connection lost", {Erro("Ocorreram Problemas...\rconnection lost")}},
        Caso{"vazio", "", {Erro("Ocorreram Problemas...\r")}}),
    [](const ::testing::TestParamInfo<Caso>& i) {
      // gtest test names allow only letters, digits and underscores, so "fk sem aspas" becomes
      // fk_sem_aspas.
      std::string n = i.param.nome;
      for (char& c : n)
        if (c == ' ') c = '_';
      return n;
    });

// TrechoErro returns a newline plus the text from the given position through the first double
// quote after it, or to the end if none: ("abc FK_X\" resto", 4) gives "\nFK_X\"".
TEST(TrataErroTrecho, AteAsAspasOuOFim) {
  EXPECT_EQ(TrechoErro("abc FK_X\" resto", 4), "\nFK_X\"");
  EXPECT_EQ(TrechoErro("abc FK_X resto", 4), "\nFK_X resto");
  EXPECT_EQ(TrechoErro("FK_", 0), "\nFK_");
}

// The lock check reads who locked the database over the shared connection.
class TrataErroBloqueio : public ::testing::Test {
 protected:
  // Seeds one CADCLI row whose BLOQBANCO is the given flag; BLOQNOME and BLOQMSG are the name and
  // message the lock box quotes when the flag is "S".
  static std::string Dados(const char* bloq) {
    return std::string("INSERT INTO CADCLI (EMPRESA, CLNT1, MEXER, BLOQBANCO, BLOQNOME, BLOQMSG) VALUES (1, 'P', "
                       "'2012', '") +
           bloq + "', 'JOSÉ DA SILVA', 'Fechamento do mês');";
  }
};

// The error text whose box depends on the lock fields read from the database.
const std::string kBloqueado = "Operação não permitida, banco de dados bloqueado!";

// cds_aux is opened before the call so the test can show that the lock lookup leaves the shared
// connection and its open dataset usable; the final count is 0 because the seed puts no rows in
// tabempresa.
TEST_F(TrataErroBloqueio, BancoBloqueadoMostraQuemEPorque) {
  BancoTeste banco(Dados("S"));
  TDM dm;
  dm.Conecta();
  dm.cds_aux.SetCommandText("select empresa from tabempresa");
  dm.cds_aux.Open();
  const std::vector<CaixaErro> caixas = Trata_Erro(kBloqueado);
  ASSERT_EQ(caixas.size(), 1u);
  EXPECT_EQ(caixas[0].texto,
            "Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para manutenção!\r\rA Operação será "
            "cancelada.\r\rUsuário responsável pelo bloqueio: JOSÉ DA SILVA\rMensagem do usuário: Fechamento do "
            "mês\r\rErro:" +
                kBloqueado);
  EXPECT_EQ(caixas[0].titulo, "Erro");
  EXPECT_EQ(caixas[0].icone, IconeCaixa::Erro);
  // The shared connection and its datasets are untouched.
  EXPECT_TRUE(dm.Conexao.Conectada());
  EXPECT_TRUE(dm.cds_aux.Active());
  dm.cds_aux.SetCommandText("select count(*) as n from tabempresa");
  dm.cds_aux.Open();
  EXPECT_EQ(dm.cds_aux.FieldByName("N").AsInteger(), 0);
}

// With the flag "N" the box carries the raw error alone, without the generic prefix.
TEST_F(TrataErroBloqueio, FalhaCatastroficaSemBloqueioMostraOTextoSo) {
  BancoTeste banco(Dados("N"));
  TDM dm;
  dm.Conecta();
  const std::string erro = "falha catastróFICA na página 12";
  const std::vector<CaixaErro> caixas = Trata_Erro(erro);
  ASSERT_EQ(caixas.size(), 1u);
  EXPECT_EQ(caixas[0].texto, erro);
  EXPECT_EQ(caixas[0].titulo, "Erro");
}

// No TDM is connected here; with the settings pointing at a missing database the lock fields
// cannot be read and the generic box is returned.
TEST_F(TrataErroBloqueio, BancoInacessivelDaACaixaGenerica) {
  BancoTeste banco(Dados("S"));
  // The settings now point at a year whose database does not exist.
  const std::string ini = banco.pasta + "outro.ini";
  GravaArquivo(ini, "[TAVO]\nAno=1999\nCaminho_Base_Dados=" + banco.pasta + "\n");
  Configuracao::DefineArquivo(ini);
  const std::vector<CaixaErro> caixas = Trata_Erro(kBloqueado);
  // The settings are restored before any ASSERT can end the test, so later tests do not inherit
  // the file that points at the missing database.
  Configuracao::DefineArquivo(banco.ini);
  ASSERT_EQ(caixas.size(), 1u);
  EXPECT_EQ(caixas[0].texto, "Ocorreram Problemas...\r" + kBloqueado);
  EXPECT_EQ(caixas[0].titulo, "Erro");
}

// The foreign-key box comes first and the lock box second; the second is only checked for the
// user's name.
TEST_F(TrataErroBloqueio, BloqueioEChaveEstrangeiraDaoDuasCaixas) {
  BancoTeste banco(Dados("S"));
  TDM dm;
  dm.Conecta();
  const std::string erro = "FK_ABC\" " + kBloqueado;
  const std::vector<CaixaErro> caixas = Trata_Erro(erro);
  ASSERT_EQ(caixas.size(), 2u);
  EXPECT_EQ(caixas[0].texto, kPrefixoFk + "\nFK_ABC\"");
  EXPECT_NE(caixas[1].texto.find("Usuário responsável pelo bloqueio: JOSÉ DA SILVA"), std::string::npos);
}

// The formatter takes the lock fields from its caller, only for a lock error; what it
// cannot get gives the generic box.
TEST(TrataErroCamposDoBloqueio, SoLidosParaOErroDeBloqueio) {
  // leituras is how many times the reader must be called for the case.
  struct Caso {
    const char* nome;
    std::string erro;
    std::function<BloqueioBanco()> bloqueio;
    std::string texto;  // of the only box
    int leituras;
  };
  int leituras = 0;
  // Every reader lambda raises the shared counter by reference, which is why it is reset before
  // each case.
  const auto bloqueado = [&] {
    ++leituras;
    return BloqueioBanco{"S", "ANA", "Backup"};
  };
  // The reader is called once for the lock error whatever it returns or throws, never for another
  // error, and a null reader gives the generic box.
  const std::vector<Caso> casos = {
      {"bloqueado", kBloqueado, bloqueado,
       "Atenção!!! \r\rOperação não permitida, banco de dados bloqueado para manutenção!\r\rA Operação será "
       "cancelada.\r\rUsuário responsável pelo bloqueio: ANA\rMensagem do usuário: Backup\r\rErro:" + kBloqueado,
       1},
      {"não bloqueado", kBloqueado, [&] { ++leituras; return BloqueioBanco{"N", "ANA", "Backup"}; }, kBloqueado, 1},
      {"leitura falhou", kBloqueado, [&]() -> BloqueioBanco { ++leituras; throw ErroBanco("sem conexão"); },
       "Ocorreram Problemas...\r" + kBloqueado, 1},
      {"sem leitor", kBloqueado, nullptr, "Ocorreram Problemas...\r" + kBloqueado, 0},
      {"outro erro", "deu errado", bloqueado, "Ocorreram Problemas...\rdeu errado", 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    leituras = 0;
    // The two-argument form takes the lock fields from the reader given instead of a database
    // connection.
    const std::vector<CaixaErro> caixas = Trata_Erro(c.erro, c.bloqueio);
    ASSERT_EQ(caixas.size(), 1u);
    EXPECT_EQ(caixas[0].texto, c.texto);
    EXPECT_EQ(caixas[0].titulo, "Erro");
    EXPECT_EQ(leituras, c.leituras);
  }
}

}  // namespace
}  // namespace gerador::teste
