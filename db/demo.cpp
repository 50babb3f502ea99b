/*
 * Builds the demo municipality on disk. ConstroiDemo turns the given folder into an absolute base
 * that ends in the local separator, creates the year folder and deletes any earlier demo database.
 * It then creates a new database from the schema followed by one script, made of the fixed entity
 * rows and the texts the DadosDemo functions return. After that it writes the ini that names the
 * base and has the two file writers put the planning files and the court's tables under that same
 * base. The database is made before any file is written, so a failing script leaves no new ini.
 */
#include <filesystem>

#include "data/configuracao.h"
#include "db/banco.h"
#include "db/demo.h"

namespace gerador {

// The demo's planning instruments (db/demo_planejamento.cpp) and budget execution of the
// year (db/demo_execucao.cpp).
std::string DadosDemoPlanejamento();
// Each of these returns a script of statements ended by ";", and ConstroiDemo appends them after
// the entity rows. An empty return, as the execution and planning parts give, adds nothing.
std::string DadosDemoExecucao();
std::string DadosDemoPagamentos();
std::string DadosDemoContas();
std::string DadosDemoContratos();
std::string DadosDemoLicitacoes();
// These write files rather than rows. They take the base folder with its trailing separator, and
// EscreveTabelasTceDemo appends "TABDEF" straight onto it.
void EscreveArquivosDemoPlanejamento(const std::string& base);
void EscreveTabelasTceDemo(const std::string& base);
std::string DadosDemoMapeamentos();

// The year appears three times: in the folder ARQ2012, in the database name TAVO2012.FDB and in
// the Ano entry of the ini.
const char* const kAnoDemo = "2012";
const char* const kMunicipioDemo = "1342";

namespace {

// A fictional municipality: the city hall (entity 1), the chamber (2) and a municipal
// health fund (3), with their officials.
const char* const kDadosDemo = R"SQL(
INSERT INTO CADCLI (EMPRESA, CLNT1, ENDERE, CGC, MEXER, HABITANTES, BLOQBANCO, BLOQNOME, BLOQMSG)
VALUES (1, 'PREFEITURA MUNICIPAL DE AÇUCENA - DEMONSTRAÇÃO', 'PRAÇA DA MATRIZ, 100 - CENTRO', '18.000.001/0001-10', '2012', 10512, 'N', NULL, NULL);

INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CGC, CODAUDESP, ENDERECO, BAIRRO, CEP, FONE, EMAIL_EMPRESA,
  NOME_GESTOR, RG_GESTOR, RG_EMISSOR_GESTOR, CPF_GESTOR, INIMANDATO_GESTOR, FIMMANDATO_GESTOR, END_GESTOR, BAIRRO_GESTOR, CEP_GESTOR, FONE_GESTOR, EMAIL_GESTOR,
  NOME_CONT, RG_CONT, RG_EMISSOR_CONT, CPF_CONT, CRC_CONT, CRC_CONT_UF, INIMANDATO_CONTADOR, FIMMANDATO_CONTADOR, END_CONT, BAIRRO_CONT, CEP_CONT, FONE_CONT, EMAIL_CONT,
  NOME_AUTORID, RG_AUTORID, RG_EMISSOR_AUTORID, CPF_AUTORID, INIMANDATO_AUTORIDADE, FIMMANDATO_AUTORIDADE, END_AUTORID, BAIRRO_AUTORID, CEP_AUTORID, FONE_AUTORID, EMAIL_AUTORID,
  NOME_ORDENA, RG_ORDENA, RG_EMISSOR_ORDENA, CPF_ORDENA, CARGO_ORDENA, INIMANDATO_ORDENADOR, FIMMANDATO_ORDENADOR, END_ORDENA, BAIRRO_ORDENA, CEP_ORDENA, FONE_ORDENA, EMAIL_ORDENA)
VALUES (1, 'PREFEITURA MUNICIPAL DE AÇUCENA', 1, '18.000.001/0001-10', 2, 'PRAÇA DA MATRIZ, 100', 'CENTRO', '35150-000', '(33) 3298-1100', 'prefeitura@acucena.demo',
  'JOÃO BATISTA FERREIRA', 'MG-10.234.567', 'SSP/MG', '111.222.333-44', '2009-01-01', '2012-12-31', 'RUA DAS FLORES, 12', 'CENTRO', '35150-000', '(33) 3298-1101', 'gestor@acucena.demo',
  'MARIA CONCEIÇÃO ALVES', 'MG-20.345.678', 'SSP/MG', '222.333.444-55', 'MG-081234/O-5', 'MG', '2009-01-01', '2012-12-31', 'RUA DO ROSÁRIO, 45', 'SÃO JOSÉ', '35150-000', '(33) 3298-1102', 'contabilidade@acucena.demo',
  'JOÃO BATISTA FERREIRA', 'MG-10.234.567', 'SSP/MG', '111.222.333-44', '2009-01-01', '2012-12-31', 'RUA DAS FLORES, 12', 'CENTRO', '35150-000', '(33) 3298-1101', 'gestor@acucena.demo',
  'ANTÔNIO CARLOS MENDES', 'MG-30.456.789', 'PC/MG', '333.444.555-66', 'SECRETÁRIO MUNICIPAL DE FAZENDA', '2009-01-01', '2012-12-31', 'AVENIDA BRASIL, 300', 'BELA VISTA', '35150-000', '(33) 3298-1103', 'fazenda@acucena.demo');

INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CGC, CODAUDESP, ENDERECO, BAIRRO, CEP, FONE, EMAIL_EMPRESA,
  NOME_GESTOR, RG_GESTOR, RG_EMISSOR_GESTOR, CPF_GESTOR, INIMANDATO_GESTOR, FIMMANDATO_GESTOR, END_GESTOR, BAIRRO_GESTOR, CEP_GESTOR, FONE_GESTOR, EMAIL_GESTOR,
  NOME_CONT, RG_CONT, RG_EMISSOR_CONT, CPF_CONT, CRC_CONT, CRC_CONT_UF, INIMANDATO_CONTADOR, FIMMANDATO_CONTADOR, END_CONT, BAIRRO_CONT, CEP_CONT, FONE_CONT, EMAIL_CONT,
  NOME_AUTORID, RG_AUTORID, RG_EMISSOR_AUTORID, CPF_AUTORID, INIMANDATO_AUTORIDADE, FIMMANDATO_AUTORIDADE, END_AUTORID, BAIRRO_AUTORID, CEP_AUTORID, FONE_AUTORID, EMAIL_AUTORID,
  NOME_ORDENA, RG_ORDENA, RG_EMISSOR_ORDENA, CPF_ORDENA, CARGO_ORDENA, INIMANDATO_ORDENADOR, FIMMANDATO_ORDENADOR, END_ORDENA, BAIRRO_ORDENA, CEP_ORDENA, FONE_ORDENA, EMAIL_ORDENA)
VALUES (2, 'CÂMARA MUNICIPAL DE AÇUCENA', 2, '18.000.002/0001-91', 1, 'RUA DA CÂMARA, 20', 'CENTRO', '35150-000', '(33) 3298-1200', 'camara@acucena.demo',
  'PEDRO HENRIQUE SOUZA', 'MG-40.567.890', 'SSP/MG', '444.555.666-77', '2011-01-01', '2012-12-31', 'RUA NOVA, 8', 'CENTRO', '35150-000', '(33) 3298-1201', 'presidencia@acucena.demo',
  'MARIA CONCEIÇÃO ALVES', 'MG-20.345.678', 'SSP/MG', '222.333.444-55', 'MG-081234/O-5', 'MG', '2009-01-01', '2012-12-31', 'RUA DO ROSÁRIO, 45', 'SÃO JOSÉ', '35150-000', '(33) 3298-1102', 'contabilidade@acucena.demo',
  'PEDRO HENRIQUE SOUZA', 'MG-40.567.890', 'SSP/MG', '444.555.666-77', '2011-01-01', '2012-12-31', 'RUA NOVA, 8', 'CENTRO', '35150-000', '(33) 3298-1201', 'presidencia@acucena.demo',
  'PEDRO HENRIQUE SOUZA', 'MG-40.567.890', 'SSP/MG', '444.555.666-77', 'PRESIDENTE DA CÂMARA', '2011-01-01', '2012-12-31', 'RUA NOVA, 8', 'CENTRO', '35150-000', '(33) 3298-1201', 'presidencia@acucena.demo');

INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CGC, CODAUDESP, ENDERECO, BAIRRO, CEP, FONE, EMAIL_EMPRESA,
  NOME_GESTOR, RG_GESTOR, RG_EMISSOR_GESTOR, CPF_GESTOR, INIMANDATO_GESTOR, FIMMANDATO_GESTOR, END_GESTOR, BAIRRO_GESTOR, CEP_GESTOR, FONE_GESTOR, EMAIL_GESTOR,
  NOME_CONT, RG_CONT, RG_EMISSOR_CONT, CPF_CONT, CRC_CONT, CRC_CONT_UF, INIMANDATO_CONTADOR, FIMMANDATO_CONTADOR, END_CONT, BAIRRO_CONT, CEP_CONT, FONE_CONT, EMAIL_CONT)
VALUES (3, 'FUNDO MUNICIPAL DE SAÚDE DE AÇUCENA', 4, '18.000.003/0001-72', 3, 'RUA DA SAÚDE, 55', 'CENTRO', '35150-000', '(33) 3298-1300', 'saude@acucena.demo',
  'LUÍZA FERNANDES COSTA', 'MG-50.678.901', 'SSP/MG', '555.666.777-88', '2009-01-01', '2012-12-31', 'RUA DOS IPÊS, 90', 'JARDIM', '35150-000', '(33) 3298-1301', 'saude.gestora@acucena.demo',
  'MARIA CONCEIÇÃO ALVES', 'MG-20.345.678', 'SSP/MG', '222.333.444-55', 'MG-081234/O-5', 'MG', '2009-01-01', '2012-12-31', 'RUA DO ROSÁRIO, 45', 'SÃO JOSÉ', '35150-000', '(33) 3298-1102', 'contabilidade@acucena.demo');

INSERT INTO TABMUNICIPIO (CODIGO, NOME, UF, COCEP) VALUES (3100500, 'AÇUCENA', 'MG', '35150-000');
)SQL";

}  // namespace

// Gets its result by building every path from one normalised base, so the ini, the database and
// the table files all agree on the same folder.
std::string ConstroiDemo(const std::string& pasta) {
  namespace fs = std::filesystem;
  // The settings name the database folder absolutely, so that they work from any folder.
  std::string base = fs::absolute(pasta.empty() ? std::string(".") : pasta).lexically_normal().string();
  // Adds the trailing separator that Caminho_Base_Dados and the TABDEF path need. A base that
  // already ends in one, such as a root folder, is left as it is.
  if (base.empty() || base.back() != SeparadorLocal()) base.push_back(SeparadorLocal());
  // Example: pasta "demo" run from /w gives base "/w/demo/" and dirAno "/w/demo/ARQ2012".
  // create_directories makes both folders when they are missing.
  const std::string dirAno = base + "ARQ" + kAnoDemo;
  fs::create_directories(dirAno);
  const std::string banco = dirAno + SeparadorLocal() + "TAVO" + kAnoDemo + ".FDB";
  // The error_code overload keeps a missing file from throwing. Removing the file first is what
  // lets CriaBancoDoEsquema, which needs a path that does not exist, replace an older demo.
  std::error_code ec;
  fs::remove(banco, ec);
  // DadosDemoMapeamentos inserts rows for entities 1 and 2, which kDadosDemo creates, so the
  // entity rows stay first. All of it runs after the schema, in the one connection
  // CriaBancoDoEsquema opens.
  CriaBancoDoEsquema(banco, std::string(kDadosDemo) + DadosDemoPlanejamento() +
                                DadosDemoExecucao() +
                                DadosDemoPagamentos() +
                                DadosDemoContas() +
                                DadosDemoContratos() +
                                DadosDemoLicitacoes() +
                                DadosDemoMapeamentos());
  // The ini sits in the base folder, not in the year folder, and its path is what the function
  // returns.
  const std::string ini = base + "tavo.ini";
  EscreveTavoIni(ini, kAnoDemo, base);
  // The files are written only after the database and ini succeed, into folders under the same
  // base.
  EscreveArquivosDemoPlanejamento(base);
  EscreveTabelasTceDemo(base);
  return ini;
}

}  // namespace gerador
