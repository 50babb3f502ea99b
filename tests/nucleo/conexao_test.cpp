// The connection under failure: statements that fail release everything they held, a
// rollback that fails leaves the connection usable, folders with accents, and client
// libraries that are not Firebird's.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>

#include "data/configuracao.h"
#include "data/dm.h"
#include "data/texto.h"
#include "db/banco.h"
#include "generation/gera_txt.h"
#include "generation/municipios.h"
#include "tests/fixture.h"
#include "tests/gravador.h"

namespace gerador::teste {
namespace {

namespace fs = std::filesystem;

const char* const kNumeros = R"SQL(
CREATE TABLE NUMEROS (X INTEGER, T BLOB SUB_TYPE TEXT);
INSERT INTO NUMEROS (X, T) VALUES (1, 'um');
INSERT INTO NUMEROS (X, T) VALUES (2, 'dois');
INSERT INTO NUMEROS (X, T) VALUES (3, 'três');
INSERT INTO NUMEROS (X, T) VALUES (4, 'quatro');
)SQL";

// Under AddressSanitizer freed blocks wait in its quarantine (hundreds of megabytes) before
// they are reused, so the process's pages say nothing of what was kept; LeakSanitizer checks
// that build instead.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kHeapMensuravel = false;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool kHeapMensuravel = false;
#else
constexpr bool kHeapMensuravel = true;
#endif
#else
constexpr bool kHeapMensuravel = true;
#endif

// Pages of data the process holds (the heap and the client library's own memory pools).
size_t Heap() {
  std::FILE* f = std::fopen("/proc/self/statm", "r");
  unsigned long tam = 0, res = 0, comp = 0, texto = 0, lib = 0, dados = 0;
  if (f) {
    if (std::fscanf(f, "%lu %lu %lu %lu %lu %lu", &tam, &res, &comp, &texto, &lib, &dados) != 6) dados = 0;
    std::fclose(f);
  }
  return dados;
}

int64_t Instrucoes(Conexao& c) {
  const ResultadoConsulta r =
      c.Consulta("select count(*) from mon$statements where mon$attachment_id = current_connection");
  return r.linhas.at(0).at(0).Inteiro();
}

// Statements that fail while fetching (a division by zero on the third row, after two text
// blobs were read) or in binding, again and again: the statements, cursors, blobs and
// metadata they opened are all released, in a transaction of their own or in the explicit
// one; the process does not grow and the attachment holds no more statements.
TEST(ConexaoFalhasTest, ConsultasQueFalhamNaoAcumulamInstrucoes) {
  BancoTeste banco(kNumeros);
  Conexao c;
  c.Abre(ParametrosLocais(banco.banco));
  const char* const falhas[] = {
      "select t, 1 / (x - 3) from numeros order by x",
      "select x from numeros where x = ?",  // one parameter expected, none given
  };
  for (bool explicita : {false, true}) {
    SCOPED_TRACE(explicita ? "transação explícita" : "transação própria");
    if (explicita) c.IniciaTransacao();
    const int64_t antes = Instrucoes(c);
    const auto falha = [&] {
      for (const char* sql : falhas) {
        EXPECT_THROW(c.Consulta(sql), ErroBanco);
        EXPECT_THROW(c.Executa(sql), ErroBanco);
      }
    };
    for (int i = 0; i < 50; ++i) falha();  // the client's pools reach their size
    const size_t paginas = Heap();
    for (int i = 0; i < 500; ++i) falha();
    // A cursor and its metadata left behind per failure came to some 100 pages here.
    if (kHeapMensuravel) EXPECT_LT(Heap(), paginas + 32);
    EXPECT_EQ(Instrucoes(c), antes);
    EXPECT_EQ(c.Consulta("select count(*) from numeros").linhas.at(0).at(0).Inteiro(), 4);
    if (explicita) c.Confirma();
  }
}

// The attachment is ended from outside (as a server shut down, or a monitoring tool) while
// a transaction is open: rolling back fails, and still the connection closes and opens again.
TEST(ConexaoFalhasTest, RollbackQueFalhaDeixaAConexaoUtilizavel) {
  BancoTeste banco(kNumeros);
  for (bool desfazAntes : {true, false}) {
    SCOPED_TRACE(desfazAntes ? "Desfaz e depois Fecha" : "Fecha com a transação aberta");
    Conexao c;
    c.Abre(ParametrosLocais(banco.banco));
    c.IniciaTransacao();
    const int64_t id = c.Consulta("select current_connection from rdb$database").linhas.at(0).at(0).Inteiro();
    {
      Conexao outra;
      outra.Abre(ParametrosLocais(banco.banco));
      outra.Executa("delete from mon$attachments where mon$attachment_id = ?", {Valor(id)});
    }
    if (desfazAntes) {
      EXPECT_THROW(c.Desfaz(), ErroBanco);
      EXPECT_FALSE(c.EmTransacao());
    }
    EXPECT_NO_THROW(c.Fecha());
    EXPECT_FALSE(c.Conectada());
    EXPECT_FALSE(c.EmTransacao());

    c.Abre(ParametrosLocais(banco.banco));
    ASSERT_NO_THROW(c.IniciaTransacao());
    c.Executa("insert into numeros (x) values (5)");
    c.Confirma();
    c.Executa("delete from numeros where x = 5");
  }
}

const char* const kEntidade = R"SQL(
INSERT INTO CADCLI (EMPRESA, CLNT1, MEXER, HABITANTES) VALUES (1, 'PREFEITURA DE SÃO JOÃO', '2012', 10000);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (1, 'PREFEITURA', 1, 2);
)SQL";

// A monthly run of entity 1 on the database the settings name; its archive path.
std::string GeracaoMensal(const std::string& saida) {
  fs::create_directories(saida);
  TDM dm;
  dm.Conecta();
  Gravador ui;
  GeraTxt g(dm, ui);
  g.ComboBox_mun = ListaMunicipios()[IndiceMunicipio("1338")];
  g.edEmpresa = "1";
  g.rzradio_doc = 1;
  g.combobox_mes = "03 - Março";
  g.combobox_mes_index = 2;
  g.edpasta = saida;
  EXPECT_EQ(g.BtnOkClick(), ResultadoExecucao::Concluida) << g.ErroExecucao();
  return g.ArquivoCompactado();
}

// Brazilian folder names carry accents: the database opens, and the run's files and error
// log are written there, whether the settings file is in Windows-1252 (as the suite writes
// it) or in UTF-8 (as a Linux editor writes it).
TEST(ConexaoAcentosTest, PastaAcentuadaModoLocal) {
  for (bool utf8 : {false, true}) {
    SCOPED_TRACE(utf8 ? "tavo.ini em UTF-8" : "tavo.ini em Windows-1252");
    const std::string pasta = PastaTemporaria("Município de São João");
    fs::create_directories(pasta + "ARQ2012");
    CriaBancoDoEsquema(pasta + "ARQ2012/TAVO2012.FDB", kEntidade);
    const std::string ini = pasta + "tavo.ini";
    const std::string base = utf8 ? pasta : Utf8ParaCp1252(pasta);
    GravaArquivo(ini, "[TAVO]\r\nAno=2012\r\nCaminho_Base_Dados=" + base + "\r\n");
    Configuracao::DefineArquivo(ini);
    EXPECT_EQ(Diretorio("D"), pasta + "ARQ2012/");
    const std::string zip = GeracaoMensal(pasta + "saída/");
    EXPECT_TRUE(fs::is_regular_file(zip)) << zip;
    EXPECT_TRUE(fs::is_regular_file(pasta + "ARQ2012/ERROLOG.XML"));
    Configuracao::DefineArquivo("");
    fs::remove_all(pasta);
  }
}

// Why an attach was refused is told by Firebird's codes, whatever language the system speaks;
// its text is kept as the system wrote it (UTF-8), never converted a second time.
TEST(ConexaoMotivoTest, MotivoPelosCodigosDoFirebird) {
  const std::string pasta = PastaTemporaria("Conexão motivo");
  fs::create_directories(pasta + "sub");
  GravaArquivo(pasta + "lixo.fdb", std::string(8192, 'x'));
  struct Caso {
    const char* nome;
    std::string banco;
    const char* motivo;
  } casos[] = {
      {"não existe", pasta + "não_há/TAVO.FDB", "o arquivo da base de dados não foi encontrado"},
      {"não é uma base", pasta + "lixo.fdb", "o arquivo não é uma base de dados desta versão do Firebird"},
      {"pasta", pasta + "sub", ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nome);
    Conexao con;
    try {
      con.Abre(ParametrosLocais(c.banco));
      ADD_FAILURE() << "abriu";
    } catch (const ErroBanco& e) {
      EXPECT_FALSE(e.Codigos().empty());
      if (*c.motivo) EXPECT_EQ(MotivoFalhaConexao(e), c.motivo) << e.what();
      // The path with its accents reads as it was given: valid UTF-8, no "Ã".
      EXPECT_TRUE(Utf8Valido(e.what())) << e.what();
      EXPECT_EQ(std::string(e.what()).find("Ã"), std::string::npos) << e.what();
    }
  }
  fs::remove_all(pasta);

  // The conversion itself: UTF-8 kept, Windows-1252 converted, ASCII as it is.
  EXPECT_EQ(TextoDoSistemaOuCp1252("diretório"), "diretório");
  EXPECT_EQ(TextoDoSistemaOuCp1252("diret\xF3rio"), "diretório");
  EXPECT_EQ(TextoDoSistemaOuCp1252("I/O error"), "I/O error");
  // A reason the program does not know: none, Firebird's text stands alone.
  EXPECT_EQ(MotivoFalhaConexao(ErroBanco("qualquer coisa")), "");
}

// The same in server mode (the test server started by scripts/test.sh; skipped without it):
// the path travels to the server in UTF-8, and the data folder seen from this machine holds
// the error log.
TEST(ConexaoAcentosTest, PastaAcentuadaModoServidor) {
  const char* host = std::getenv("GERADOR_SERVIDOR_TESTE");
  const char* sysdba = std::getenv("GERADOR_SERVIDOR_SYSDBA");
  if (!host || !sysdba || !std::getenv("GERADOR_SERVIDOR_PASTA"))
    GTEST_SKIP() << "sem servidor Firebird de teste (scripts/test.sh o inicia)";
  const std::string pasta = PastaTemporaria("Município servidor");
  fs::permissions(pasta, fs::perms::all);
  fs::create_directories(pasta + "ARQ2012");
  fs::permissions(pasta + "ARQ2012", fs::perms::all);
  {
    Conexao admin;
    admin.CriaBanco(ParametrosConexao{std::string(host) + ":" + pasta + "admin.fdb", "SYSDBA", sysdba, "",
                                      BibliotecaCliente()});
    admin.Executa(std::string("CREATE OR ALTER USER ") + kUsuarioBanco + " PASSWORD '" + wrmk + "'");
    admin.Executa(std::string("GRANT CREATE DATABASE TO USER ") + kUsuarioBanco);
  }
  CriaBancoDoEsquema(std::string(host) + ":" + pasta + "ARQ2012/TAVO2012.FDB", kEntidade);
  const std::string ini = pasta + "tavo.ini";
  GravaArquivo(ini, std::string("[TAVO]\r\nAno=2012\r\nServidor=") + host + "\r\nSO_Servidor=LINUX\r\n" +
                        "Caminho_Base_Dados=" + Utf8ParaCp1252(pasta) + "\r\nDiretorio_Servidor=" +
                        Utf8ParaCp1252(pasta) + "\r\n");
  Configuracao::DefineArquivo(ini);
  const std::string zip = GeracaoMensal(pasta + "saída/");
  EXPECT_TRUE(fs::is_regular_file(zip)) << zip;
  EXPECT_TRUE(fs::is_regular_file(pasta + "ARQ2012/ERROLOG.XML"));
  Configuracao::DefineArquivo("");
  fs::remove_all(pasta);
}

// A library that loads but is not Firebird's client is named as such, not as missing.
TEST(ConexaoBibliotecaTest, BibliotecaQueNaoEDoFirebird) {
  BancoTeste banco;
  GravaArquivo(banco.ini, "[TAVO]\r\nAno=2012\r\nCaminho_Base_Dados=" + banco.pasta + "\r\nDLL=libz.so.1\r\n");
  TDM dm;
  try {
    dm.Conecta();
    FAIL();
  } catch (const ErroBiblioteca& e) {
    EXPECT_FALSE(e.Ausente());
    EXPECT_EQ(MensagemBiblioteca(e).rfind("A biblioteca libz.so.1 foi carregada, mas não é a biblioteca cliente do "
                                          "Firebird !!! ",
                                          0),
              0u)
        << MensagemBiblioteca(e);
  }
  GravaArquivo(banco.ini, "[TAVO]\r\nAno=2012\r\nCaminho_Base_Dados=" + banco.pasta + "\r\nDLL=libnaoexiste.so\r\n");
  try {
    dm.Conecta();
    FAIL();
  } catch (const ErroBiblioteca& e) {
    EXPECT_TRUE(e.Ausente());
    EXPECT_EQ(MensagemBiblioteca(e), MensagemBibliotecaAusente("libnaoexiste.so"));
  }
}

}  // namespace
}  // namespace gerador::teste
