// A mapping saved through its window's rules is what the next generation run writes.
#include <gtest/gtest.h>

#include <filesystem>

#include "config/regras/mapeamento_codigos.h"
#include "data/configuracao.h"
#include "data/pacote_xml.h"
#include "tests/execucao_fixture.h"

namespace gerador::teste {
namespace {

// Seeds one revenue, 1325010000, whose allocation 505 has no COD_TCE, with one budget row and one
// receipt, so each run of the fixture writes two REC.CSV lines.
const char* const kReceita = R"SQL(
INSERT INTO RECTAB (CODRE, NOMRE) VALUES ('1325010000', 'RENDIMENTOS');
INSERT INTO RECDIS (FICHA, CODRE, EMPRESA, COD_TCE, FONCODIGO, EXTRA) VALUES (505, '1325010000', 1, NULL, '0100', 'N');
INSERT INTO RECORC (CODRE, FICHA, EMPRESA, TOTOR) VALUES ('1325010000', 505, 1, 1000);
INSERT INTO RECEIT (FICHA, DTREC, VAREC) VALUES (505, '2012-03-10', 100);
)SQL";

class MapeamentoGeracao : public ExecucaoMensal {
 protected:
  MapeamentoGeracao() : ExecucaoMensal(kReceita) {}
};

// The court table saved under TD holds the dotted code 1.3.2.5.01.00.00; after mapping, field 4 of
// the first REC.CSV line must read 13250100, the first eight of the ten digits left once the dots
// are dropped.
TEST_F(MapeamentoGeracao, CodigoDaReceitaGravadoSaiNoArquivo) {
  const std::string td = Diretorio("TD");
  std::filesystem::create_directories(td);
  PacoteDados tabela;
  tabela.campos = {{"CODIGO", TipoCampo::String, 20}, {"DESCRICAO", TipoCampo::String, 240},
                   {"TIPO", TipoCampo::String, 10}};
  tabela.linhas = {{Valor("1.3.2.5.01.00.00"), Valor("REMUNERAÇÃO DE DEPÓSITOS"), Valor("Analítica")}};
  SalvaPacoteXml(td + "MG_Receita.xml", tabela);

  // The first run, before any mapping is stored, must leave that field empty.
  Executa();
  ASSERT_EQ(Linhas("REC.CSV").size(), 2u);
  EXPECT_EQ(Campos(Linhas("REC.CSV")[0])[4], "");

  // The window is shown before Transfere; an empty optional from Transfere and confirmada from the
  // confirm click are both required before the second run can see the stored mapping.
  RegrasConfigRec r(dm_.Conexao);
  r.FormShow();
  PesquisaTce p;
  p.Carrega("MG_Receita.xml");
  ASSERT_FALSE(r.Transfere(p).has_value());
  ASSERT_TRUE(r.BtnConfirmaClick().confirmada);

  // The second run reads the same database, so only the mapping stored by the confirm click can
  // change the field.
  Executa();
  const auto linhas = Linhas("REC.CSV");
  ASSERT_EQ(linhas.size(), 2u);
  EXPECT_EQ(Campos(linhas[0])[4], "13250100") << linhas[0];
}

}  // namespace
}  // namespace gerador::teste
