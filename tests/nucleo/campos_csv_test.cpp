// No field ever breaks a line: a ";" or a line break in a code column that a generator
// writes as read (law and decree numbers, organ codes, the court's codes of sources of
// funds and expense elements) reaches the file as "," and nothing, the record keeps its
// fields, and the log names the file and the value.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <set>

#include "data/configuracao.h"
#include "data/texto.h"
#include "db/banco.h"
#include "db/demo.h"
#include "generation/gera_txt.h"
#include "generation/municipios.h"
#include "generation/zipar.h"
#include "tests/fixture.h"
#include "tests/gravador.h"

namespace gerador::teste {
namespace {

namespace fs = std::filesystem;

// Every file of a run: the number of fields of each line, sorted, so that two runs over the
// same rows compare whatever order the codes sort in.
using Forma = std::map<std::string, std::vector<size_t>>;

struct Execucao {
  Forma forma;
  std::vector<EntradaLog> log;
  bool quebraSolta = false;  // a CR or LF that does not end a line
};

class CamposCsvTest : public ::testing::Test {
 protected:
  void SetUp() override {
    pasta_ = PastaTemporaria("gerador-campos");
  }
  // A fresh demo municipality.
  void NovaDemo() { Configuracao::DefineArquivo(ConstroiDemo(pasta_)); }
  void TearDown() override {
    Configuracao::DefineArquivo("");
    fs::remove_all(pasta_);
  }

  Execucao Executa(int documento) {
    const std::string saida = pasta_ + "saida" + std::to_string(n_++) + "/";
    fs::create_directories(saida);
    TDM dm;
    dm.Conecta();
    Gravador ui;
    GeraTxt g(dm, ui);
    g.ComboBox_mun = ListaMunicipios()[IndiceMunicipio(kMunicipioDemo)];
    g.edEmpresa = "1";
    g.rzradio_doc = documento;
    g.RzRadioGroup_lrf = 0;
    g.combobox_mes = "03 - Março";
    g.combobox_mes_index = 2;
    g.edpasta = saida;
    Execucao e;
    EXPECT_EQ(g.BtnOkClick(), ResultadoExecucao::Concluida) << g.ErroExecucao();
    EXPECT_FALSE(g.CompactacaoFalhou());
    for (const auto& entrada : LeEntradasZip(g.ArquivoCompactado())) {
      const std::string bytes = LeEntradaZip(g.ArquivoCompactado(), entrada.nome);
      auto& linhas = e.forma[entrada.nome];
      for (size_t i = 0; i < bytes.size();) {
        size_t f = bytes.find("\r\n", i);
        if (f == std::string::npos) f = bytes.size();
        const std::string linha = bytes.substr(i, f - i);
        if (linha.find_first_of("\r\n") != std::string::npos) e.quebraSolta = true;
        linhas.push_back(static_cast<size_t>(std::count(linha.begin(), linha.end(), ';')) + 1);
        i = f + 2;
      }
      std::sort(linhas.begin(), linhas.end());
    }
    e.log = EntradasLog(dm);
    return e;
  }

  void Altera(const std::string& sql) const {
    Conexao c;
    c.Abre(ParametrosLocais(pasta_ + "ARQ" + kAnoDemo + "/TAVO" + kAnoDemo + ".FDB"));
    c.ExecutaScript(sql);
  }

  std::string pasta_;
  int n_ = 0;
};

// ";", CR and LF in one value.
const char* const kQuebra = "';' || ASCII_CHAR(13) || ASCII_CHAR(10)";

// The column's values, each followed by ";", CR and LF (distinct values stay distinct).
std::string Hostil(const std::string& tabela, const std::string& coluna, bool alarga = true) {
  return (alarga ? "ALTER TABLE " + tabela + " ALTER " + coluna + " TYPE VARCHAR(40);\n" : std::string()) +
         "UPDATE " + tabela + " SET " + coluna + " = " + coluna + " || " + kQuebra + ";\n";
}

TEST_F(CamposCsvTest, PontoEVirgulaEQuebraDeLinhaNasColunasDeCodigo) {
  struct Caso {
    const char* nome;
    int documento;
    std::string sql;
    std::set<std::string> arquivos;  // files whose fields the writer had to change
  };
  const Caso casos[] = {
      {"acompanhamento mensal", 1,
       Hostil("CADDECRETO", "LEI") + Hostil("DESDIS", "ORGAO") + Hostil("FONCODIGO", "FONCODIGOTCE") +
           // The decree is a key (of its own width): changed alike in both tables.
           Hostil("DESALD", "DECRETO", false) + Hostil("CADDECRETO", "DECRETO", false),
       {"LAO", "AOC", "EMP", "ANL", "LQD", "ALQ"}},
      {"instrumentos de planejamento", 0,
       Hostil("PARAMORC", "LEI") + Hostil("DESORC", "ORGAO") + Hostil("PPA_ACOES", "ORGAO") +
           Hostil("TABCATEC", "COD_TCE") + Hostil("FONCODIGO", "FONCODIGOTCE"),
       {"LOA", "DSP", "REC", "AMP"}},
      {"inclusão de programas", 2, Hostil("PPA_CADASTRO", "LEI") + Hostil("TABACAO", "ORGAO"),
       {"PROANUAL", "AMPANUAL"}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    NovaDemo();
    const Execucao limpa = Executa(c.documento);
    for (const auto& entrada : limpa.log) EXPECT_EQ(entrada.descricao.find("QUEBRA DE LINHA"), std::string::npos);
    Altera(c.sql);
    const Execucao hostil = Executa(c.documento);

    EXPECT_FALSE(hostil.quebraSolta);
    EXPECT_EQ(hostil.forma, limpa.forma);  // no record split, no field added
    std::set<std::string> alterados;
    for (const auto& entrada : hostil.log) {
      if (entrada.descricao.find("QUEBRA DE LINHA") == std::string::npos) continue;
      alterados.insert(entrada.arquivo);
      EXPECT_NE(entrada.descricao.find(entrada.arquivo + ".CSV"), std::string::npos) << entrada.descricao;
      EXPECT_NE(entrada.descricao.find("[CR][LF]"), std::string::npos) << entrada.descricao;
      EXPECT_NE(entrada.resolver.find("NÃO PODEM CONTER \";\" NEM QUEBRA DE LINHA"), std::string::npos);
    }
    for (const auto& a : c.arquivos) EXPECT_TRUE(alterados.count(a)) << a;
  }
}

}  // namespace
}  // namespace gerador::teste
