// The run engine end to end: input checks, the monthly identification and organ files,
// packing, the error log, cancel and failures.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>

#include "data/configuracao.h"
#include "data/texto.h"
#include "db/banco.h"
#include "generation/funcoes.h"
#include "generation/gera_txt.h"
#include "generation/municipios.h"
#include "generation/zipar.h"
#include "tests/fixture.h"
#include "tests/pasta_saida.h"
#include "tests/gravador.h"

namespace gerador::teste {
namespace {

namespace fs = std::filesystem;

const char* const kCompleto = R"SQL(
INSERT INTO CADCLI (EMPRESA, CLNT1, MEXER, HABITANTES) VALUES (1, 'PREFEITURA DE TESTE', '2012', 10000);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CGC, CODAUDESP, ENDERECO, BAIRRO, CEP, FONE, EMAIL_EMPRESA,
  NOME_GESTOR, RG_GESTOR, RG_EMISSOR_GESTOR, CPF_GESTOR, INIMANDATO_GESTOR, FIMMANDATO_GESTOR, END_GESTOR, BAIRRO_GESTOR, CEP_GESTOR, FONE_GESTOR, EMAIL_GESTOR,
  NOME_CONT, RG_CONT, RG_EMISSOR_CONT, CPF_CONT, CRC_CONT, CRC_CONT_UF, INIMANDATO_CONTADOR, FIMMANDATO_CONTADOR, END_CONT, BAIRRO_CONT, CEP_CONT, FONE_CONT, EMAIL_CONT,
  NOME_AUTORID, RG_AUTORID, RG_EMISSOR_AUTORID, CPF_AUTORID, INIMANDATO_AUTORIDADE, FIMMANDATO_AUTORIDADE, END_AUTORID, BAIRRO_AUTORID, CEP_AUTORID, FONE_AUTORID, EMAIL_AUTORID,
  NOME_ORDENA, RG_ORDENA, RG_EMISSOR_ORDENA, CPF_ORDENA, CARGO_ORDENA, INIMANDATO_ORDENADOR, FIMMANDATO_ORDENADOR, END_ORDENA, BAIRRO_ORDENA, CEP_ORDENA, FONE_ORDENA, EMAIL_ORDENA)
VALUES (1, 'PREFEITURA; DE AÇUCENA', 1, '12.345.678/0001-90', 2, 'PRAÇA 1', 'CENTRO', '35150-000', '(33) 3298-1100', 'pm@x.br',
  'JOÃO
SILVA', 'MG-12.345.678', 'SSP/MG', '111.222.333-44', '2009-01-01', '2012-12-31', 'RUA A; 1', 'CENTRO', '35150-001', '3333', 'g@x.br',
  'MARIA', 'M-9', 'SSP', '222', 'CRC-12345678901', 'MG', '2009-01-01', '2012-12-31', 'RUA B', 'B2', '35150-002', '4444', 'c@x.br',
  'JOSÉ', '77', 'PC', '333', '2009-01-01', '2012-12-31', 'RUA C', 'B3', '35150-003', '5555', 'a@x.br',
  'ANA', '88', 'PC', '444', 'SECRETÁRIA', '2009-01-01', '2012-12-31', 'RUA D', 'B4', '35150-004', '6666', 'o@x.br');
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CGC, CODAUDESP) VALUES (2, 'CÂMARA', 2, '98.765.432/0001-10', NULL);
INSERT INTO TABEMPRESA (EMPRESA, NOME, TIPO, CODAUDESP) VALUES (12, 'AUTARQUIA', 11, 5);
)SQL";

int GeradoresMensais() {
  int n = 0;
  for (const auto& g : TabelaGeradores()) n += g.tipo == 1;
  return n;
}

class ExecucaoTest : public ::testing::Test {
 protected:
  explicit ExecucaoTest(const char* sql = kCompleto) : banco_(sql), g_(dm_, ui_) {
    dm_.Conecta();
    g_.ComboBox_mun = "1338 - ABADIA DOS DOURADOS";
    g_.edEmpresa = "1";
    g_.rzradio_doc = 1;
    g_.RzRadioGroup_lrf = 0;
    g_.combobox_mes = "03 - Março";
    g_.combobox_mes_index = 2;
    g_.edpasta = banco_.saida;
  }
  // Another run of the same window inputs, on its own recorder.
  void CopiaEntradas(GeraTxt& g) const {
    g.ComboBox_mun = g_.ComboBox_mun;
    g.edEmpresa = g_.edEmpresa;
    g.rzradio_doc = g_.rzradio_doc;
    g.RzRadioGroup_lrf = g_.RzRadioGroup_lrf;
    g.combobox_mes = g_.combobox_mes;
    g.combobox_mes_index = g_.combobox_mes_index;
    g.edpasta = g_.edpasta;
  }
  std::string Zip(const std::string& nome) const { return banco_.saida + nome; }
  std::string ErrologPath() const { return banco_.pasta + "ARQ2012/ERROLOG.XML"; }
  static std::string Hoje8() { return Somente_Numeros(FormataData(DataHora::Agora())); }

  BancoTeste banco_;
  TDM dm_;
  Gravador ui_;
  GeraTxt g_;
};

TEST_F(ExecucaoTest, MensalCompletoGeraIdeOrgaoEZip) {
  ASSERT_EQ(g_.BtnOkClick(), ResultadoExecucao::Concluida);
  const std::string zip = Zip("AM_01338_02_03_2012.ZIP");
  ASSERT_TRUE(fs::exists(zip));
  // Loose files deleted once the archive holds them.
  EXPECT_FALSE(fs::exists(banco_.saida + "IDE.CSV"));
  EXPECT_FALSE(fs::exists(banco_.saida + "ORGAO.CSV"));
  // One entry per monthly generator, every one compressed.
  const int arquivos = GeradoresMensais();
  auto entradas = LeEntradasZip(zip);
  ASSERT_EQ(entradas.size(), static_cast<size_t>(arquivos));
  for (const auto& e : entradas) EXPECT_TRUE(e.comprimida) << e.nome;

  EXPECT_EQ(LeEntradaZip(zip, "IDE.CSV"), "01338;12345678000190;02;02;2012;03;" + Hoje8() + "\r\n");
  const std::string orgao = LeEntradaZip(zip, "ORGAO.CSV");
  const std::string esperado = Cp(
      // ";" and line breaks of free texts never split the line.
      "10;02;PREFEITURA, DE AÇUCENA;02;12345678000190;PRAÇA 1;CENTRO;35150000;3332981100;pm@x.br\r\n"
      "11;01;JOÃOSILVA;12345678;SSP/MG;11122233344; ; ; ;01032012;31032012;RUA A, 1;CENTRO;01338;MG;35150001;3333;g@x.br\r\n"
      "11;02;MARIA;9;SSP;222;CRC-1234567;MG; ;01032012;31032012;RUA B;B2;01338;MG;35150002;4444;c@x.br\r\n"
      "11;03;JOSÉ;77;PC;333; ; ; ;01032012;31032012;RUA C;B3;01338;MG;35150003;5555;a@x.br\r\n"
      "11;04;ANA;88;PC;444; ; ;SECRETÁRIA;01032012;31032012;RUA D;B4;01338;MG;35150004;6666;o@x.br\r\n");
  EXPECT_EQ(orgao, esperado);

  // Status rows, overall progress and the final message.
  ASSERT_EQ(ui_.linhas.size(), static_cast<size_t>(arquivos));
  EXPECT_EQ(ui_.linhas[0].arquivo, "IDE.CSV");
  EXPECT_EQ(ui_.linhas[1].arquivo, "ORGAO.CSV");
  EXPECT_EQ(ui_.linhas[0].descricao, "IDENTIFICAÇÃO DO MUNICÍPIO");
  EXPECT_EQ(ui_.linhas[0].status.linhas, "1");
  // A file below 1 Kb shows its bytes.
  EXPECT_EQ(ui_.linhas[0].status.tamanho,
            std::to_string(("01338;12345678000190;02;02;2012;03;" + Hoje8() + "\r\n").size()) + " bytes");
  EXPECT_EQ(ui_.linhas[0].status.imagem, ImagemStatus::Sucesso);
  EXPECT_EQ(ui_.linhas[1].status.linhas, "5");
  EXPECT_EQ(ui_.linhas[1].status.data, FormataData(DataHora::Agora()));
  EXPECT_EQ(ui_.linhas[1].progressoFeito, ui_.linhas[1].progressoTotal);
  EXPECT_EQ(ui_.geralFeito, arquivos);
  EXPECT_EQ(ui_.geralTotal, arquivos);
  ASSERT_FALSE(ui_.mensagens.empty());
  EXPECT_EQ(ui_.mensagens.back().texto, "Fim da Geração dos Arquivos com sucesso!");
  EXPECT_TRUE(EntradasLog(dm_).empty());
  // Files of the other generators had no records here.
  for (size_t i = 2; i < ui_.linhas.size(); ++i)
    EXPECT_EQ(ui_.linhas[i].status.imagem, ImagemStatus::SemRegistros) << ui_.linhas[i].arquivo;
  EXPECT_FALSE(ui_.executando);
  // The caption shows the archive's folder.
  ASSERT_FALSE(ui_.titulos.empty());
  EXPECT_EQ(ui_.titulos.back() + "/", banco_.saida);
  // A run without gaps stores a log with its fields and no row.
  const std::string xml = LeArquivo(ErrologPath());
  EXPECT_NE(xml.find("attrname=\"DESCRICAO\""), std::string::npos);
  EXPECT_EQ(xml.find("<ROW "), std::string::npos);
}

// The status list shows the monthly files in the order of the run's table: the procurement
// files before CONTRATOS, CTB and CAIXA.
TEST_F(ExecucaoTest, MensalNaOrdemDaTabela) {
  ASSERT_EQ(g_.BtnOkClick(), ResultadoExecucao::Concluida);
  std::vector<std::string> arquivos;
  for (const auto& l : ui_.linhas) arquivos.push_back(l.arquivo);
  const std::vector<std::string> esperado = {
      "IDE.CSV",       "ORGAO.CSV",   "REC.CSV",      "ARC.CSV",     "LAO.CSV",     "AOC.CSV",       "REGLIC.CSV",
      "ABERLIC.CSV",   "RESPLIC.CSV", "HABLIC.CSV",   "JULGLIC.CSV", "HOMOLIC.CSV", "PARELIC.CSV",   "REGADESAO.CSV",
      "DISPENSA.CSV",  "CONTRATOS.CSV", "CTB.CSV",    "CAIXA.CSV",   "EMP.CSV",     "ANL.CSV",       "RSP.CSV",
      "LQD.CSV",       "ALQ.CSV",     "EXT.CSV",      "OPS.CSV",     "AOP.CSV",     "NTF.CSV",       "CVC.CSV",
      "DDC.CSV",       "PARPPS.CSV",  "DCLRF.CSV"};
  EXPECT_EQ(arquivos, esperado);
}

TEST_F(ExecucaoTest, EntidadeSemNadaPreenchidoRegistraCadaFalta) {
  g_.edEmpresa = "2";
  ASSERT_EQ(g_.BtnOkClick(), ResultadoExecucao::Concluida);
  const std::string zip = Zip("AM_01338_00_03_2012.ZIP");
  ASSERT_TRUE(fs::exists(zip));
  EXPECT_EQ(LeEntradaZip(zip, "IDE.CSV"), "01338;12345678000190;00;01;2012;03;" + Hoje8() + "\r\n");
  EXPECT_EQ(LeEntradaZip(zip, "ORGAO.CSV"),
            Cp("10;00;CÂMARA;01;98765432000110;;;;;\r\n"
               "11;01;;;;; ; ; ;01032012;31032012;;;01338;MG;;;\r\n"
               "11;02;;;;;;; ;01032012;31032012;;;01338;MG;;;\r\n"
               "11;03;;;;; ; ; ;01032012;31032012;;;01338;MG;;;\r\n"
               "11;04;;;;; ; ;;01032012;31032012;;;01338;MG;;;\r\n"));
  auto log = EntradasLog(dm_);
  ASSERT_EQ(log.size(), 1u + 52u);
  EXPECT_EQ(log[0], (EntradaLog{"IDE", 1, "CÓDIGO DO ORGÃO CONFORME CADASTRADO NO PORTAL SICOM NÃO INFORMADO.  ",
                                "INFORMAR NO MODULO GERADOR CSV EM CONFIGURAÇÕES - ABA ENTIDADES \rENTIDADE:  CÂMARA"}));
  EXPECT_EQ(log[1], (EntradaLog{"ORGAO", 1, "CEP NÃO INFORMADO ",
                                "INFORMAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES - ENTIDADES - ABA DADOS DA ENTIDADE \rENTIDADE:  CÂMARA"}));
  EXPECT_EQ(log[2].descricao, "TELEFONE NÃO INFORMADO ");
  EXPECT_EQ(log[2].resolver, "INFORMAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES - ENTIDADES - ABA DADOS DA ENTIDADE\rENTIDADE:  CÂMARA");
  EXPECT_EQ(log[6].descricao, "NOME DO GESTOR DO ORGÃO NÃO INFORMADO ");
  EXPECT_EQ(log[16].descricao, "CEP DO GESTOR NÃO INFORMADO ");
  EXPECT_EQ(log[17].descricao, "NOME DO CONTADOR NÃO INFORMADO ");
  EXPECT_EQ(log[21].descricao, "CRC DO CONTADOR NÃO INFORMADO ");
  EXPECT_EQ(log[41].descricao, "NOME DO AUTORIZADOR DE DESPESA DA ENTIDADE NÃO INFORMADO ");
  EXPECT_EQ(log[45].descricao, "CARGO DO AUTORIZADOR DE DESPESA DA ENTIDADE NÃO INFORMADO ");
  EXPECT_EQ(log.back().descricao, "EMAIL DO AUTORIZADOR DE DESPESA DA ENTIDADE NÃO INFORMADO ");
  EXPECT_EQ(ui_.mensagens.back().texto, "Fim da Geração dos Arquivos, mas com falta de informações. Verificar em LOG de ERROS");
  // The stored log reads back with its CR intact.
  TDM outro;
  outro.CdsLogErros.LoadFromFile(ErrologPath());
  EXPECT_EQ(EntradasLog(outro), log);
}

TEST_F(ExecucaoTest, MunicipioDeTresDigitos) {
  g_.edEmpresa = "2";
  g_.ComboBox_mun = ListaMunicipios()[IndiceMunicipio("814")];
  ASSERT_EQ(g_.ComboBox_mun, "814 - BOA ESPERANÇA");
  ASSERT_EQ(g_.BtnOkClick(), ResultadoExecucao::Concluida);
  const std::string zip = Zip("AM_00814_00_03_2012.ZIP");
  ASSERT_TRUE(fs::exists(zip));
  EXPECT_EQ(g_.ArquivoCompactado(), zip);
  EXPECT_EQ(LeEntradaZip(zip, "IDE.CSV"), "00814;12345678000190;00;01;2012;03;" + Hoje8() + "\r\n");
}

struct CasoRecusa {
  const char* nome;
  std::function<void(GeraTxt&)> altera;
  const char* mensagem;
  std::optional<Controle> foco;
};

TEST_F(ExecucaoTest, RecusasNaOrdemSemTocarEmArquivos) {
  const CasoRecusa casos[] = {
      {"sem tipo", [](GeraTxt& g) { g.rzradio_doc = -1; g.ComboBox_mun.clear(); }, "Selecione pelo menos um ", std::nullopt},
      {"sem municipio", [](GeraTxt& g) { g.ComboBox_mun.clear(); g.edEmpresa.clear(); }, "Escolha o Município!", Controle::Municipio},
      {"sem entidade", [](GeraTxt& g) { g.edEmpresa.clear(); g.combobox_mes.clear(); }, "Escolha uma Entidade Contábil!", Controle::Entidade},
      {"entidade com letras", [](GeraTxt& g) { g.edEmpresa = "1 or 1=1"; }, "Entidade Contábil inválida! Informe somente o número da entidade.", Controle::Entidade},
      {"entidade negativa", [](GeraTxt& g) { g.edEmpresa = "-1"; }, "Entidade Contábil inválida! Informe somente o número da entidade.", Controle::Entidade},
      {"entidade inexistente", [](GeraTxt& g) { g.edEmpresa = "77"; }, "Entidade Contábil 77 não encontrada!", Controle::Entidade},
      {"lrf sem opcao", [](GeraTxt& g) { g.RzRadioGroup_lrf = -1; }, "Selecione o Relatório LRF", std::nullopt},
      {"mes vazio", [](GeraTxt& g) { g.combobox_mes.clear(); g.combobox_mes_index = -1; }, "Escolha o Mês de Referência!", Controle::Mes},
      {"mes inicial", [](GeraTxt& g) { g.combobox_mes = " <Escolha o Mês>"; g.combobox_mes_index = -1; }, "Escolha o Mes!", Controle::Mes},
      {"mes digitado", [](GeraTxt& g) { g.combobox_mes = "03"; g.combobox_mes_index = -1; }, "Escolha o Mes!", Controle::Mes},
      {"pasta em branco", [](GeraTxt& g) { g.edpasta = "   "; }, "Escolha o local onde serão gravados os arquivos!", Controle::Pasta},
  };
  GravaArquivo(ErrologPath(), "anterior");
  for (const auto& c : casos) {
    Gravador ui;
    GeraTxt g(dm_, ui);
    CopiaEntradas(g);
    c.altera(g);
    EXPECT_EQ(g.BtnOkClick(), ResultadoExecucao::Recusada) << c.nome;
    ASSERT_EQ(ui.mensagens.size(), 1u) << c.nome;
    EXPECT_EQ(ui.mensagens[0].texto, c.mensagem) << c.nome;
    EXPECT_EQ(ui.mensagens[0].titulo, "Atenção") << c.nome;
    EXPECT_EQ(ui.mensagens[0].icone, Icone::Informacao) << c.nome;
    if (c.foco) {
      ASSERT_EQ(ui.focos.size(), 1u) << c.nome;
      EXPECT_EQ(ui.focos[0], *c.foco) << c.nome;
    } else {
      EXPECT_TRUE(ui.focos.empty()) << c.nome;
    }
    EXPECT_TRUE(ui.linhas.empty()) << c.nome;
  }
  EXPECT_TRUE(fs::is_empty(banco_.saida));
  EXPECT_EQ(LeArquivo(ErrologPath()), "anterior");
}

TEST_F(ExecucaoTest, HabitantesDecidemOsRelatoriosLrf) {
  struct Caso {
    int habitantes;
    int opcao;
    bool relatorio;
    int periodicidade;
  };
  const Caso casos[] = {{49999, 1, true, 2}, {49999, 0, true, 1}, {50000, 1, false, 0}, {50000, -1, false, 0}};
  for (const auto& c : casos) {
    banco_.Executa("UPDATE CADCLI SET HABITANTES = " + std::to_string(c.habitantes) + ";");
    Gravador ui;
    GeraTxt g(dm_, ui);
    CopiaEntradas(g);
    g.RzRadioGroup_lrf = c.opcao;
    EXPECT_EQ(g.BtnOkClick(), ResultadoExecucao::Concluida) << c.habitantes;
    EXPECT_EQ(g.lrfRelatorio, c.relatorio) << c.habitantes;
    EXPECT_EQ(g.lrfPeriodicidade, c.periodicidade) << c.habitantes;
  }
  // Not a city hall: true and 0 whatever the LRF group shows.
  Gravador ui;
  GeraTxt g(dm_, ui);
  CopiaEntradas(g);
  g.edEmpresa = "2";
  g.RzRadioGroup_lrf = -1;
  EXPECT_EQ(g.BtnOkClick(), ResultadoExecucao::Concluida);
  EXPECT_TRUE(g.lrfRelatorio);
  EXPECT_EQ(g.lrfPeriodicidade, 0);
  // No inhabitants recorded: refused.
  banco_.Executa("UPDATE CADCLI SET HABITANTES = 0;");
  Gravador ui2;
  GeraTxt g2(dm_, ui2);
  CopiaEntradas(g2);
  EXPECT_EQ(g2.BtnOkClick(), ResultadoExecucao::Recusada);
  EXPECT_EQ(ui2.mensagens.at(0).texto, "Informe o nº de Habitantes do Município em Configurações / Entidades");
}

const char* const kCancelada = "Geração cancelada: nenhum arquivo foi compactado.";

TEST_F(ExecucaoTest, CancelarNoMeioNaoEmpacotaNemGravaOLog) {
  GravaArquivo(ErrologPath(), "anterior");
  ui_.aoProcessar = [&] {
    if (ui_.Linha("ORGAO.CSV")) g_.BtnFecharClick();
  };
  EXPECT_EQ(g_.BtnOkClick(), ResultadoExecucao::Cancelada);
  EXPECT_TRUE(ui_.linhas.empty());
  EXPECT_FALSE(fs::exists(Zip("AM_01338_02_03_2012.ZIP")));
  // The finished files and the half-written one are an incomplete set: they go.
  EXPECT_TRUE(SoHistorico(banco_.saida));
  EXPECT_EQ(LeArquivo(ErrologPath()), "anterior");
  ASSERT_EQ(ui_.mensagens.size(), 1u);
  EXPECT_EQ(ui_.mensagens[0].texto, kCancelada);
  EXPECT_EQ(ui_.geralFeito, 0);
  EXPECT_FALSE(ui_.executando);
}

TEST_F(ExecucaoTest, CancelarNoUltimoArquivoDoPlanejamentoTambemCancela) {
  // During the last file of kinds 0 and 2 a cancel is still a cancel: that file would be
  // packed half written.
  for (int documento : {0, 2}) {
    SCOPED_TRACE(documento);
    std::string ultimo;
    for (const auto& d : TabelaGeradores())
      if (d.tipo == documento) ultimo = std::string(d.arquivo) + ".CSV";
    Gravador ui;
    GeraTxt g(dm_, ui);
    CopiaEntradas(g);
    g.rzradio_doc = documento;
    ui.aoProcessar = [&] {
      if (ui.Linha(ultimo) && !g.Cancelado()) g.BtnFecharClick();
    };
    EXPECT_EQ(g.BtnOkClick(), ResultadoExecucao::Cancelada);
    EXPECT_TRUE(SoHistorico(banco_.saida));
    ASSERT_FALSE(ui.mensagens.empty());
    EXPECT_EQ(ui.mensagens.back().texto, kCancelada);
    for (const auto& m : ui.mensagens) EXPECT_EQ(m.texto.find("Fim da Geração"), std::string::npos);
  }
}

// The run tells what happened to the archive: a packing that fails leaves the loose files
// and names no archive; a log that cannot be stored leaves everything as it was before the
// packing (the older archive, the new loose files) and says so.
TEST_F(ExecucaoTest, FalhasAoEmpacotarOuGravarOLogNaoDeixamNadaPorFeito) {
  const std::string zip = Zip("AM_01338_02_03_2012.ZIP");
  const std::string textoFalha =
      "Não foi possível zipar os arquivos!!\rOs mesmos deverão ser zipados manualmente\r Compactar os arquivos da "
      "pasta selecionada com o nome do arquivo : \rAM_01338_02_03_2012.zip";
  struct Caso {
    const char* nome;
    std::function<void()> prepara;
    ResultadoExecucao resultado;
    bool logGravado;
  };
  const Caso casos[] = {
      // A folder holds the archive's name: the finished archive cannot take its place, and the
      // logs stored just before it go back to what they were (none). No log is stored by a
      // run that packs nothing.
      {"pasta no lugar do arquivo", [&] { fs::create_directories(zip + "/ocupado"); }, ResultadoExecucao::Concluida, false},
      // The archive of an earlier run, and a folder in the temporary file's place.
      {"arquivo anterior e compactação impossível",
       [&] {
         GravaArquivo(zip, "arquivo de uma geração anterior");
         fs::create_directories(banco_.saida + ".AM_01338_02_03_2012.ZIP.parcial." + std::to_string(getpid()) +
                                "/ocupado");
       },
       ResultadoExecucao::Concluida, false},
      // ERROLOG.XML cannot be written: a folder holds its name.
      {"log impossível de gravar",
       [&] {
         GravaArquivo(zip, "arquivo de uma geração anterior");
         fs::create_directories(ErrologPath() + "/ocupado");
       },
       ResultadoExecucao::Erro, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    fs::remove_all(banco_.saida);
    fs::create_directories(banco_.saida);
    fs::remove_all(ErrologPath());
    c.prepara();
    const bool tinhaArquivo = fs::is_regular_file(zip);
    Gravador ui;
    GeraTxt g(dm_, ui);
    CopiaEntradas(g);
    EXPECT_EQ(g.BtnOkClick(), c.resultado) << g.ErroExecucao();

    EXPECT_TRUE(g.ArquivoCompactado().empty());
    // Every file of the run is still there, loose.
    for (const auto& d : TabelaGeradores())
      if (d.tipo == 1) EXPECT_TRUE(fs::exists(banco_.saida + d.arquivo + ".CSV")) << d.arquivo;
    // The older archive is as it was, and no temporary file is left.
    if (tinhaArquivo) EXPECT_EQ(LeArquivo(zip), "arquivo de uma geração anterior");
    for (const auto& e : fs::directory_iterator(banco_.saida))
      if (e.is_regular_file()) EXPECT_EQ(e.path().filename().string().find(".parcial"), std::string::npos);
    EXPECT_EQ(fs::is_regular_file(ErrologPath()), c.logGravado);

    std::vector<std::string> textos;
    for (const auto& m : ui.mensagens) textos.push_back(m.texto);
    if (c.resultado == ResultadoExecucao::Concluida) {
      EXPECT_TRUE(g.CompactacaoFalhou());
      EXPECT_NE(std::find(textos.begin(), textos.end(), textoFalha), textos.end());
    } else {
      EXPECT_NE(g.ErroExecucao().find("ERROLOG.XML"), std::string::npos) << g.ErroExecucao();
      EXPECT_NE(g.ErroExecucao().find("O arquivo AM_01338_02_03_2012.ZIP não foi gravado; os arquivos gerados "
                                      "continuam em " + banco_.saida),
                std::string::npos)
          << g.ErroExecucao();
      EXPECT_EQ(ui.mensagens.back().titulo, "Erro");
    }
  }
}

// The command line's Ctrl-C and SIGTERM: a cancel that nothing overrides, not even the last
// file of a planning run, nor the packing itself.
TEST_F(ExecucaoTest, InterrupcaoNaoEmpacotaEmMomentoAlgum) {
  struct Caso {
    const char* nome;
    int documento;
    std::function<bool(GeraTxt&, Gravador&)> quando;  // true: interrupt now
    std::string arquivo;
  };
  const std::string ultimo = std::string(TabelaGeradores().back().arquivo) + ".CSV";
  const Caso casos[] = {
      {"último arquivo da inclusão de programas", 2, [&](GeraTxt&, Gravador& ui) { return ui.Linha(ultimo) != nullptr; },
       "AIP_01338_2012.ZIP"},
      // The first events after the caption changed to the archive's folder come with the packing.
      {"durante a compactação", 1, [](GeraTxt&, Gravador& ui) { return !ui.titulos.empty(); },
       "AM_01338_02_03_2012.ZIP"},
  };
  GravaArquivo(ErrologPath(), "anterior");
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nome);
    Gravador ui;
    GeraTxt g(dm_, ui);
    CopiaEntradas(g);
    g.rzradio_doc = c.documento;
    ui.aoProcessar = [&] {
      if (!g.Cancelado() && c.quando(g, ui)) g.Interrompe();
    };
    EXPECT_EQ(g.BtnOkClick(), ResultadoExecucao::Cancelada);
    EXPECT_FALSE(fs::exists(Zip(c.arquivo)));
    EXPECT_TRUE(g.ArquivoCompactado().empty());
    for (const auto& e : fs::directory_iterator(banco_.saida))
      EXPECT_EQ(e.path().filename().string().find(".parcial"), std::string::npos);
    EXPECT_EQ(LeArquivo(ErrologPath()), "anterior");
    for (const auto& m : ui.mensagens) EXPECT_EQ(m.texto.find("Fim da Geração"), std::string::npos);
  }
}

// The working year of the installation row goes into file names, periods and queries: a
// year that is not four digits ends the run before any file is written.
TEST_F(ExecucaoTest, AnoDeTrabalhoInvalidoTerminaAntesDeGerar) {
  for (const char* ano : {" 201", "20x2", "'--'", "0000"}) {
    SCOPED_TRACE(ano);
    Conexao c;
    c.Abre(ParametrosLocais(banco_.banco));
    c.Executa("UPDATE CADCLI SET MEXER = ?", {Valor(std::string(ano))});
    Gravador ui;
    GeraTxt g(dm_, ui);
    CopiaEntradas(g);
    EXPECT_EQ(g.BtnOkClick(), ResultadoExecucao::Erro);
    EXPECT_EQ(g.ErroExecucao(), std::string("Ano de trabalho inválido na tabela CADCLI (campo MEXER): \"") + ano +
                                    "\". Informe o ano com quatro dígitos.");
    EXPECT_TRUE(SoHistorico(banco_.saida));
  }
  EXPECT_THROW(g_.PeriodoReferencia("20x2"), std::runtime_error);
  EXPECT_EQ(g_.PeriodoReferencia("2012"), std::make_pair(std::string("01/03/2012"), std::string("31/03/2012")));
}

TEST_F(ExecucaoTest, PastaSemSeparadorFinalEAPropriaPasta) {
  // Typed with or without the final separator, the folder is the one the files go into.
  const std::string semSeparador = banco_.saida.substr(0, banco_.saida.size() - 1);
  for (const std::string& digitada : {semSeparador, banco_.saida}) {
    TDM dm;
    dm.Conecta();
    Gravador ui;
    GeraTxt g(dm, ui);
    CopiaEntradas(g);
    g.edpasta = digitada;
    ASSERT_EQ(g.BtnOkClick(), ResultadoExecucao::Concluida) << digitada << g.ErroExecucao();
    EXPECT_EQ(g.pasta, banco_.saida);
    EXPECT_EQ(g.edpasta, banco_.saida);
    const std::string zip = Zip("AM_01338_02_03_2012.ZIP");
    ASSERT_TRUE(fs::exists(zip)) << digitada;
    // Entries named by the files' own names.
    const std::string nomePasta = fs::path(semSeparador).filename().string();
    for (const auto& e : LeEntradasZip(zip)) EXPECT_NE(e.nome.rfind(nomePasta, 0), 0u) << e.nome;
    EXPECT_FALSE(LeEntradaZip(zip, "IDE.CSV").empty());
    // Nothing beside the folder, no loose file inside it.
    const std::string pai = fs::path(semSeparador).parent_path().string();
    for (const auto& e : fs::directory_iterator(pai))
      EXPECT_EQ(e.path().filename().string().find("AM_"), std::string::npos) << e.path();
    EXPECT_FALSE(fs::exists(banco_.saida + "IDE.CSV"));
    fs::remove(zip);
  }
}

TEST_F(ExecucaoTest, CancelarDuranteUmaConsultaTerminaComoCancelamento) {
  // Cancelar clicked while REC.CSV's query is under way: the statement is interrupted and
  // the run ends as a cancel, nothing packed, the stored log untouched.
  GravaArquivo(ErrologPath(), "anterior");
  ui_.aoProcessar = [&] {
    if (ui_.Linha("REC.CSV") && !g_.Cancelado()) g_.BtnFecharClick();
  };
  EXPECT_EQ(g_.BtnOkClick(), ResultadoExecucao::Cancelada);
  EXPECT_TRUE(g_.ErroExecucao().empty());
  ASSERT_EQ(ui_.mensagens.size(), 1u);
  EXPECT_EQ(ui_.mensagens[0].texto, kCancelada);
  EXPECT_FALSE(fs::exists(Zip("AM_01338_02_03_2012.ZIP")));
  EXPECT_FALSE(fs::exists(banco_.saida + "ARC.CSV"));
  EXPECT_EQ(LeArquivo(ErrologPath()), "anterior");
  EXPECT_FALSE(ui_.executando);
  // The connection is usable again, and so is the next run.
  EXPECT_FALSE(dm_.Conexao.CancelamentoPedido());
  dm_.CdsCliente.Close();
  EXPECT_NO_THROW(dm_.CdsCliente.Open());
  Gravador ui2;
  GeraTxt g2(dm_, ui2);
  CopiaEntradas(g2);
  g2.edEmpresa = "2";
  EXPECT_EQ(g2.BtnOkClick(), ResultadoExecucao::Concluida) << g2.ErroExecucao();
  EXPECT_TRUE(fs::exists(Zip("AM_01338_00_03_2012.ZIP")));
}

TEST_F(ExecucaoTest, ThreadDasInstrucoesRecusadaTerminaComErroEAProximaExecucaoRoda) {
  // The system refuses the connection's statement thread once: the run ends with that error,
  // nothing packed, and the next run gets its thread and completes.
  GravaArquivo(ErrologPath(), "anterior");
  teste::FalhaNaProximaThread();
  EXPECT_EQ(g_.BtnOkClick(), ResultadoExecucao::Erro);
  EXPECT_NE(g_.ErroExecucao().find("Não foi possível criar a thread"), std::string::npos) << g_.ErroExecucao();
  ASSERT_EQ(ui_.mensagens.size(), 1u);
  EXPECT_EQ(ui_.mensagens[0].titulo, "Erro");
  EXPECT_FALSE(fs::exists(Zip("AM_01338_02_03_2012.ZIP")));
  EXPECT_EQ(LeArquivo(ErrologPath()), "anterior");
  EXPECT_FALSE(ui_.executando);
  Gravador ui2;
  GeraTxt g2(dm_, ui2);
  CopiaEntradas(g2);
  EXPECT_EQ(g2.BtnOkClick(), ResultadoExecucao::Concluida) << g2.ErroExecucao();
  EXPECT_TRUE(fs::exists(Zip("AM_01338_02_03_2012.ZIP")));
}

TEST_F(ExecucaoTest, CancelarDuranteACompactacaoNaoDeixaArquivo) {
  GravaArquivo(ErrologPath(), "anterior");
  // The caption shows the archive's folder once packing has begun.
  ui_.aoProcessar = [&] {
    if (!ui_.titulos.empty() && !g_.Cancelado()) g_.BtnFecharClick();
  };
  EXPECT_EQ(g_.BtnOkClick(), ResultadoExecucao::Cancelada);
  ASSERT_EQ(ui_.mensagens.size(), 1u);
  EXPECT_EQ(ui_.mensagens[0].texto, kCancelada);
  // No archive, no temporary file, and none of the run's files.
  EXPECT_TRUE(SoHistorico(banco_.saida));
  EXPECT_EQ(LeArquivo(ErrologPath()), "anterior");
}

TEST_F(ExecucaoTest, PastaDeSaidaInexistenteTerminaComOErro) {
  GravaArquivo(ErrologPath(), "anterior");
  g_.edpasta = banco_.saida + "nao/existe/";
  EXPECT_EQ(g_.BtnOkClick(), ResultadoExecucao::Erro);
  EXPECT_NE(g_.ErroExecucao().find("IDE.CSV"), std::string::npos) << g_.ErroExecucao();
  ASSERT_EQ(ui_.mensagens.size(), 1u);
  EXPECT_EQ(ui_.mensagens[0].titulo, "Erro");
  EXPECT_EQ(LeArquivo(ErrologPath()), "anterior");
  EXPECT_FALSE(ui_.executando);
}

TEST_F(ExecucaoTest, PastaDeSaidaQueEUmArquivoTerminaComOErro) {
  GravaArquivo(banco_.saida + "arquivo", "x");
  g_.edpasta = banco_.saida + "arquivo/";
  EXPECT_EQ(g_.BtnOkClick(), ResultadoExecucao::Erro);
  EXPECT_TRUE(fs::is_regular_file(banco_.saida + "arquivo"));
}

TEST_F(ExecucaoTest, ZipLevaSoOsArquivosDaExecucaoEDeixaOsOutros) {
  // CSV files of someone else in the folder and its subfolders are neither packed nor touched.
  fs::create_directories(banco_.saida + "antigos/mais");
  GravaArquivo(banco_.saida + "LOA.CSV", "de outra geração\r\n");
  GravaArquivo(banco_.saida + "antigos/mais/MTFIS.CSV", "metas\r\n");
  GravaArquivo(banco_.saida + "antigos/IDE.CSV", "outro IDE com o mesmo nome\r\n");
  GravaArquivo(banco_.saida + "leia-me.txt", "não é CSV");
  ASSERT_EQ(g_.BtnOkClick(), ResultadoExecucao::Concluida);
  const std::string zip = Zip("AM_01338_02_03_2012.ZIP");
  std::vector<std::string> nomes, esperados;
  for (const auto& e : LeEntradasZip(zip)) nomes.push_back(e.nome);
  for (const auto& d : TabelaGeradores())
    if (d.tipo == 1) esperados.push_back(std::string(d.arquivo) + ".CSV");
  EXPECT_EQ(nomes, esperados);  // the run's files, in run order
  EXPECT_EQ(LeEntradaZip(zip, "IDE.CSV").substr(0, 6), "01338;");
  for (const auto& m : ui_.mensagens) EXPECT_EQ(m.titulo, "") << m.texto;
  // Only this run's files are deleted; the others stay as they were.
  EXPECT_FALSE(fs::exists(banco_.saida + "IDE.CSV"));
  EXPECT_EQ(LeArquivo(banco_.saida + "LOA.CSV"), "de outra geração\r\n");
  EXPECT_EQ(LeArquivo(banco_.saida + "antigos/mais/MTFIS.CSV"), "metas\r\n");
  EXPECT_EQ(LeArquivo(banco_.saida + "antigos/IDE.CSV"), "outro IDE com o mesmo nome\r\n");
  EXPECT_TRUE(fs::exists(banco_.saida + "leia-me.txt"));
  // Beside the archive, its own copy of the log, as the year's ERROLOG.XML.
  EXPECT_EQ(g_.CopiaLog(), banco_.saida + "AM_01338_02_03_2012.ERROLOG.XML");
  EXPECT_EQ(LeArquivo(g_.CopiaLog()), LeArquivo(ErrologPath()));
  // A second run replaces the archive and the stored log as a whole.
  Gravador ui2;
  GeraTxt g2(dm_, ui2);
  CopiaEntradas(g2);
  g2.edEmpresa = "2";
  ASSERT_EQ(g2.BtnOkClick(), ResultadoExecucao::Concluida);
  EXPECT_TRUE(fs::exists(Zip("AM_01338_00_03_2012.ZIP")));
  TDM outro;
  outro.CdsLogErros.LoadFromFile(ErrologPath());
  EXPECT_EQ(EntradasLog(outro).size(), 53u);
}

TEST_F(ExecucaoTest, CaminhoLongoTambemEApagadoDepoisDeCompactar) {
  const std::string longa = banco_.saida + std::string(60, 'p') + "/" + std::string(60, 'q') + "/";
  fs::create_directories(longa);
  g_.edpasta = longa;
  ASSERT_GT((longa + "ORGAO.CSV").size(), 100u);
  ASSERT_EQ(g_.BtnOkClick(), ResultadoExecucao::Concluida);
  EXPECT_TRUE(fs::exists(longa + "AM_01338_02_03_2012.ZIP"));
  EXPECT_FALSE(fs::exists(longa + "ORGAO.CSV"));
  EXPECT_FALSE(fs::exists(longa + "IDE.CSV"));
}

TEST(EscritorTest, TamanhoEmKbArredondaMetadeParaPar) {
  const std::pair<long long, const char*> casos[] = {
      {0, "0 bytes"}, {1, "1 byte"}, {82, "82 bytes"}, {1023, "1023 bytes"}, {1024, "1 Kb"},
      {1535, "1 Kb"}, {1536, "2 Kb"}, {2560, "2 Kb"}, {3584, "4 Kb"}};
  for (const auto& [bytes, esperado] : casos) EXPECT_EQ(GeraTxt::TamanhoKb(bytes), esperado) << bytes;
}

TEST(EscritorTest, QuantasLinhas) {
  const std::string pasta = PastaTemporaria("gerador-linhas");
  const std::pair<const char*, int> casos[] = {{"", 0}, {"a\r\n", 0}, {"a\r\nb\r\nc\r\n", 2}, {"a\r\nb", 1}};
  for (const auto& [texto, n] : casos) {
    GravaArquivo(pasta + "x.CSV", texto);
    EXPECT_EQ(GeraTxt::quantaslin(pasta + "x.CSV"), n) << texto;
  }
  fs::remove_all(pasta);
}

// An organ code that is not a number (a text column in some databases) is written "00" and
// logged once per run and entity, under the first file that reads it, wherever it is read
// afterwards (every file, the archive name); the entities holding the same value are named
// each once.
const std::string kOrgaoNaoNumerico = std::string(kCompleto) + R"SQL(
ALTER TABLE TABEMPRESA ALTER CODAUDESP TYPE VARCHAR(20);
UPDATE TABEMPRESA SET CODAUDESP = 'X1' WHERE EMPRESA IN (1, 12);
)SQL";

class OrgaoNaoNumericoTest : public ExecucaoTest {
 protected:
  OrgaoNaoNumericoTest() : ExecucaoTest(kOrgaoNaoNumerico.c_str()) {}
};

TEST_F(OrgaoNaoNumericoTest, RegistradoUmaVezPorExecucaoEEntidade) {
  const std::string dica = "INFORMAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES - ENTIDADES - ABA DADOS DA ENTIDADE \rENTIDADE:  ";
  for (int execucao = 0; execucao < 2; ++execucao) {
    ASSERT_EQ(g_.BtnOkClick(), ResultadoExecucao::Concluida) << g_.ErroExecucao();
    const std::string zip = Zip("AM_01338_00_03_2012.ZIP");
    ASSERT_TRUE(fs::exists(zip));
    EXPECT_EQ(LeEntradaZip(zip, "IDE.CSV"), "01338;12345678000190;00;02;2012;03;" + Hoje8() + "\r\n");
    EXPECT_EQ(LeEntradaZip(zip, "ORGAO.CSV").rfind("10;00;", 0), 0u);
    std::vector<EntradaLog> orgao;
    for (const auto& e : EntradasLog(dm_))
      if (e.descricao.find("NÃO NUMÉRICO") != std::string::npos) orgao.push_back(e);
    const std::vector<EntradaLog> esperado = {
        {"IDE", 1,
         "CÓDIGO DO ÓRGÃO CONFORME CADASTRADO NO PORTAL SICOM NÃO NUMÉRICO DA ENTIDADE 1: \"X1\" GRAVADO COMO \"00\" NA "
         "LINHA 1 DO ARQUIVO IDE.CSV. ",
         dica + "PREFEITURA; DE AÇUCENA"},
        {"IDE", 1,
         "CÓDIGO DO ÓRGÃO CONFORME CADASTRADO NO PORTAL SICOM NÃO NUMÉRICO DA ENTIDADE 12: \"X1\" GRAVADO COMO \"00\" NA "
         "LINHA 1 DO ARQUIVO IDE.CSV. ",
         dica + "AUTARQUIA"},
    };
    EXPECT_EQ(orgao, esperado) << "execução " << execucao + 1;
  }
}

// A negative organ code is no code either: "00" with its log record, never "-5", which would
// break the layout.
class OrgaoNegativoTest : public ExecucaoTest {
 protected:
  OrgaoNegativoTest() : ExecucaoTest((std::string(kCompleto) + "UPDATE TABEMPRESA SET CODAUDESP = -5 WHERE EMPRESA = 1;\n").c_str()) {}
};

TEST_F(OrgaoNegativoTest, GravadoComoZeroERegistrado) {
  ASSERT_EQ(g_.BtnOkClick(), ResultadoExecucao::Concluida) << g_.ErroExecucao();
  const std::string zip = Zip("AM_01338_00_03_2012.ZIP");
  ASSERT_TRUE(fs::exists(zip));
  EXPECT_EQ(LeEntradaZip(zip, "IDE.CSV"), "01338;12345678000190;00;02;2012;03;" + Hoje8() + "\r\n");
  std::vector<std::string> orgao;
  for (const auto& e : EntradasLog(dm_))
    if (e.descricao.find("CÓDIGO DO ÓRGÃO") != std::string::npos) orgao.push_back(e.arquivo + ": " + e.descricao);
  EXPECT_EQ(orgao, std::vector<std::string>{"IDE: CÓDIGO DO ÓRGÃO CONFORME CADASTRADO NO PORTAL SICOM NEGATIVO DA "
                                            "ENTIDADE 1: \"-5\" GRAVADO COMO \"00\" NA LINHA 1 DO ARQUIVO IDE.CSV. "});
  EXPECT_TRUE(g_.FalhasDeLeiaute().empty());
}

TEST(RegrasTest, CodigosEPeriodo) {
  TDM dm;
  Gravador ui;
  GeraTxt g(dm, ui);
  EXPECT_EQ(GeraTxt::TipoOrgao(1), "02");
  EXPECT_EQ(GeraTxt::TipoOrgao(2), "01");
  EXPECT_EQ(GeraTxt::TipoOrgao(10), "07");
  EXPECT_EQ(GeraTxt::TipoOrgao(11), "");
  EXPECT_EQ(GeraTxt::TipoOrgao(0), "");
  EXPECT_EQ(GeraTxt::Valor2(12.5), "1250");
  EXPECT_EQ(GeraTxt::Valor2(0), "000");
  EXPECT_EQ(GeraTxt::Valor2(-3), "300");
  g.ComboBox_mun = "1338 - ABADIA DOS DOURADOS";
  EXPECT_EQ(g.CodigoMunicipio(), "01338");
  g.ComboBox_mun = "814 - BOA ESPERANÇA";
  EXPECT_EQ(g.CodigoMunicipio(), "00814");
  g.ComboBox_mun.clear();
  EXPECT_EQ(g.Municipio4(), "");
  g.combobox_mes_index = 1;
  EXPECT_EQ(g.PeriodoReferencia("2012"), std::make_pair(std::string("01/02/2012"), std::string("29/02/2012")));
  EXPECT_EQ(g.PeriodoReferencia("2013").second, "28/02/2013");
  g.combobox_mes_index = 0;
  EXPECT_EQ(g.PeriodoReferencia("2013").second, "31/01/2013");
  g.combobox_mes_index = -1;
  EXPECT_EQ(g.PeriodoReferencia("2013").first, "");
  EXPECT_EQ(GeraTxt::LimpaTexto("a;b\r\nc"), "a,bc");
}

TEST_F(ExecucaoTest, LogCortaEm5000ENadaDepoisDeCancelar) {
  dm_.CriaLogErros();
  g_.Log("X", std::string(6000, 'a'), 3, "dica");
  dm_.CdsLogErros.First();
  EXPECT_EQ(dm_.CdsLogErros.FieldByName("DESCRICAO").AsString().size(), 5000u);
  g_.BtnFecharClick();
  g_.Log("X", "depois", 4, "dica");
  EXPECT_EQ(dm_.CdsLogErros.RecordCount(), 1);
}

}  // namespace
}  // namespace gerador::teste
