// Amounts under a Brazilian desktop: the Qt application switches the C locale to the user's
// (decimal comma), and no value the program reads or writes may change with it.
#include <gtest/gtest.h>

#include <clocale>
#include <string>

#include "data/pacote_xml.h"
#include "data/valor.h"
#include "generation/funcoes.h"
#include "generation/gera_txt.h"
#include "tests/fixture.h"
#include "tests/gravador.h"
#include "tests/janelas/aplicacao_qt.h"

namespace gerador::teste {
namespace {

const char* const kDados = R"SQL(
INSERT INTO CADCLI (EMPRESA, CLNT1, CGC, MEXER, HABITANTES) VALUES (1, 'PREFEITURA DE TESTE', '12.345.678/0001-90', '2013', 10000);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CGC, CODAUDESP) VALUES (1, 'PREFEITURA', 1, '12.345.678/0001-90', 2);
)SQL";

// The locale a Qt application takes for a Brazilian user, for the length of a test.
class LocalidadeBrasileira {
 public:
  LocalidadeBrasileira() {
    GaranteApp();
    const char* anterior = std::setlocale(LC_ALL, nullptr);
    anterior_ = anterior ? anterior : "C";
    ok_ = std::setlocale(LC_ALL, "pt_BR.UTF-8") != nullptr;
  }
  ~LocalidadeBrasileira() { std::setlocale(LC_ALL, anterior_.c_str()); }
  bool Ok() const { return ok_ && std::string(std::localeconv()->decimal_point) == ","; }

 private:
  std::string anterior_;
  bool ok_ = false;
};

PacoteDados Metas() {
  PacoteDados p;
  p.campos = {{"COD", TipoCampo::Integer, 0}};
  for (const char* f : {"VCRRA", "VCRRB", "VCRRC", "VCSTA", "VCSTB", "VCSTC"}) p.campos.push_back({f, TipoCampo::Float, 0});
  //          COD  VCRRA   VCRRB  VCRRC   VCSTA  VCSTB        VCSTC
  p.linhas = {{Valor(1), Valor(1234.5), Valor(0.29), Valor(-10.0), Valor(0.0), Valor(1500000.25), Valor(2.675)}};
  return p;
}

TEST(LocalidadeTest, MetasFiscaisSobLocalidadeBrasileira) {
  BancoTeste banco(kDados, "2012");
  SalvaPacoteXml(banco.pasta + "ARQ2012/LDOMETAS.XML", Metas());
  LocalidadeBrasileira br;
  if (!br.Ok()) GTEST_SKIP() << "localidade pt_BR.UTF-8 ausente (scripts/install-deps.sh a gera)";

  TDM dm;
  dm.Conecta();
  Gravador ui;
  GeraTxt g(dm, ui);
  g.edpasta = g.pasta = banco.saida;
  g.empresa = 1;
  g.IPMTFIS();
  const std::string fim = ";0000;0000;0000;0000;0000;0000;0000\r\n";
  EXPECT_EQ(LeArquivo(banco.saida + "MTFIS.CSV"), "2013;123450;;;;;;;000;;;;;;" + fim +
                                                      "2014;29;;;;;;;150000025;;;;;;" + fim +
                                                      "2015;-1000;;;;;;;267;;;;;;" + fim);
  EXPECT_TRUE(EntradasLog(dm).empty());

  // The value helpers every generator uses.
  EXPECT_EQ(Formata_Valor(2, 1234.5), "1234,50");
  EXPECT_EQ(FormataNumero(123450), "123450");
  EXPECT_EQ(FormataNumero(0.29), "0,29");
  EXPECT_EQ(FormataNumero(-1.5e20), "-1,5E20");
  EXPECT_EQ(ValorComoReal(Valor("1234,5")), 1234.5);
}

}  // namespace
}  // namespace gerador::teste
