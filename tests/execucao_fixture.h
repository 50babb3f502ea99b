#pragma once
// A municipality for the budget-execution files (revenue, budget changes, commitments,
// liquidations): a city hall (entity 1, organ code 2) with its expense authoriser, a
// chamber (entity 2) and a health fund without authoriser (entity 3), the court's mappings
// and a few allocations. Each test adds its own movements and runs the monthly follow-up
// for March 2012 end to end.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "data/texto.h"
#include "generation/gera_txt.h"
#include "tests/fixture.h"
#include "tests/gravador.h"

namespace gerador::teste {

inline const char* const kBaseExecucao = R"SQL(
INSERT INTO CADCLI (EMPRESA, CLNT1, MEXER, HABITANTES) VALUES (1, 'PREFEITURA DE TESTE', '2012', 10000);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, CGC, NOME_ORDENA, CPF_ORDENA)
  VALUES (1, 'PREFEITURA', 1, 2, '12.345.678/0001-90', 'ANA; ORDENADORA', '444.555.666-77');
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP, NOME_ORDENA, CPF_ORDENA)
  VALUES (2, 'CÂMARA', 2, 1, 'PEDRO', '111');
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (3, 'FUNDO DE SAÚDE', 4, 3);
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, COD_TCE) VALUES ('3', '3', '90', '30', '01', '33903001');
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, COD_TCE) VALUES ('3', '3', '90', '71', '00', '33907100');
INSERT INTO TABCATEC (CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, COD_TCE) VALUES ('3', '1', '90', '92', '00', '31909200');
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE) VALUES ('0100', '100');
INSERT INTO FONCODIGO (FONCODIGO, FONCODIGOTCE) VALUES ('0102', '102');
INSERT INTO DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, FONCODIGO, DOTAC, EXTRA, BALCO)
  VALUES (10, 1, '02', '01', '04', '122', '0002', '2001', '3', '3', '90', '30', '01', '0100', 1000, 'N', '331110000');
INSERT INTO DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, CATEGORIA, GRUPO, MODALIDADE, ELEMENTO, DESDOBRO, FONCODIGO, DOTAC, EXTRA, BALCO)
  VALUES (11, 1, '03', '02', '12', '361', '0010', '1005', '3', '1', '90', '92', '00', '0102', 0, 'N', '321110000');
INSERT INTO DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, FONCODIGO, DOTAC, EXTRA)
  VALUES (12, 1, '02', '01', '04', '122', '0002', '2001', '0100', 0, 'S');
INSERT INTO DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, FONCODIGO, DOTAC, EXTRA)
  VALUES (20, 2, '01', '01', '01', '031', '0001', '2001', '0100', 500, 'N');
INSERT INTO DESDIS (FICHA, EMPRESA, ORGAO, UNIDADE, FUNCAO, SUBFUNCAO, PROGRAMA, PROJATIV, FONCODIGO, DOTAC, EXTRA)
  VALUES (30, 3, '05', '01', '10', '301', '0020', '2010', '0100', 800, 'N');
INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF) VALUES (1, 'LIMPA; TUDO LTDA', '02', '98.765.432/0001-10');
INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF) VALUES (2, 'JOSÉ DA SILVA', '01', '123.456.789-01');
INSERT INTO DESFOR (CODIF, NOME, CODTIP, INSMF) VALUES (3, 'ASSOCIAÇÃO SEM TIPO', '03', '55');
)SQL";

class ExecucaoMensal : public ::testing::Test {
 protected:
  explicit ExecucaoMensal(const std::string& sql) : banco_(std::string(kBaseExecucao) + sql), g_(dm_, ui_) {
    dm_.Conecta();
    g_.ComboBox_mun = "1338 - ABADIA DOS DOURADOS";
    g_.edEmpresa = "1";
    g_.rzradio_doc = 1;
    g_.RzRadioGroup_lrf = 0;
    g_.combobox_mes = "03 - Março";
    g_.edpasta = banco_.saida;
  }

  // Runs the monthly follow-up of `entidade` and keeps its archive.
  void Executa(const std::string& entidade = "1") {
    g_.edEmpresa = entidade;
    ASSERT_EQ(g_.BtnOkClick(), ResultadoExecucao::Concluida) << g_.ErroExecucao();
    zip_ = banco_.saida + g_.NomeArquivoZip() + ".ZIP";
  }
  // Bytes of one file of the archive.
  std::string Arquivo(const std::string& nome) const { return LeEntradaZip(zip_, nome); }
  // The log entries of one file.
  std::vector<EntradaLog> Log(const std::string& arquivo) {
    std::vector<EntradaLog> out;
    for (const auto& e : EntradasLog(dm_))
      if (e.arquivo == arquivo) out.push_back(e);
    return out;
  }
  // The lines of a file (without CR LF), in UTF-8.
  std::vector<std::string> Linhas(const std::string& nome) const {
    std::vector<std::string> out;
    const std::string bytes = Arquivo(nome);
    size_t i = 0;
    while (i < bytes.size()) {
      size_t f = bytes.find("\r\n", i);
      if (f == std::string::npos) f = bytes.size();
      out.push_back(Cp1252ParaUtf8(bytes.substr(i, f - i)));
      i = f + 2;
    }
    return out;
  }
  const StatusArquivo& Status(const std::string& nome) {
    const LinhaGravada* l = ui_.Linha(nome);
    static StatusArquivo vazio;
    EXPECT_NE(l, nullptr) << nome;
    return l ? l->status : vazio;
  }

  BancoTeste banco_;
  TDM dm_;
  Gravador ui_;
  GeraTxt g_;
  std::string zip_;
};

// Fields of a CSV line.
inline std::vector<std::string> Campos(const std::string& linha) {
  std::vector<std::string> out;
  size_t i = 0;
  for (;;) {
    size_t f = linha.find(';', i);
    out.push_back(linha.substr(i, f == std::string::npos ? std::string::npos : f - i));
    if (f == std::string::npos) break;
    i = f + 1;
  }
  return out;
}

}  // namespace gerador::teste
