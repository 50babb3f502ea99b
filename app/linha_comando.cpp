#include "app/linha_comando.h"

#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "data/configuracao.h"
#include "data/dm.h"
#include "data/texto.h"
#include "generation/gera_txt.h"
#include "generation/municipios.h"

namespace gerador {

namespace {

volatile std::sig_atomic_t g_interrompido = 0;

void AoInterromper(int) { g_interrompido = 1; }

const char* const kAjuda =
    "Uso: gerador-csv ok --gerar --municipio CÓDIGO --entidade N --documento 0|1|2\n"
    "                    [--mes MM] [--lrf 1|2] --pasta PASTA [--ini ARQUIVO]\n"
    "\n"
    "Gera os arquivos CSV do SICOM sem abrir janelas, com as mesmas verificações da tela\n"
    "de geração, e os compacta num arquivo ZIP na pasta indicada.\n"
    "\n"
    "  --municipio CÓDIGO  código do município no Tribunal de Contas (ex.: 1338)\n"
    "  --entidade N        número da entidade contábil\n"
    "  --documento T       0 Instrumentos de Planejamento, 1 Acompanhamento Mensal,\n"
    "                      2 Inclusão de Programas\n"
    "  --mes MM            mês de referência, 01 a 12 (Acompanhamento Mensal e\n"
    "                      Inclusão de Programas)\n"
    "  --lrf P             relatórios da LRF: 1 Semestral, 2 Não Semestral (padrão 1)\n"
    "  --pasta PASTA       pasta onde os arquivos serão gravados\n"
    "  --ini ARQUIVO       arquivo de configuração (padrão: tavo.ini ao lado do programa)\n"
    "  --help              mostra esta ajuda\n"
    "\n"
    "Cada arquivo fechado é listado com suas linhas, tamanho e situação; as mensagens da\n"
    "geração são escritas como texto. Ctrl-C cancela a geração.\n"
    "\n"
    "Código de saída: 0 geração concluída, 1 dados recusados, 2 geração interrompida por\n"
    "erro, 3 geração cancelada.\n";

std::string ParaTerminal(std::string texto) {
  for (char& c : texto)
    if (c == '\r') c = '\n';
  return texto;
}

// The runner of a generation on the terminal.
class Terminal : public InterfaceExecucao {
 public:
  GeraTxt* gerador = nullptr;

  int ArquivoAberto(const std::string&, const std::string&) override { return ++linhas_; }
  void ArquivoFechado(int, const StatusArquivo& s) override {
    std::printf("%-16s %8s linha(s) %8s  %s\n", s.arquivo.c_str(), s.linhas.c_str(), s.tamanho.c_str(),
                LegendaImagem(s.imagem));
    std::fflush(stdout);
  }
  void ListaLimpa() override {}
  void ProgressoArquivo(int, int, int) override {}
  void ProgressoGeral(int, int) override {}
  Resposta Mensagem(const std::string& texto, const std::string& titulo, Icone, Botoes botoes) override {
    std::FILE* saida = (titulo == "Erro" || titulo == "Atenção") ? stderr : stdout;
    if (!titulo.empty())
      std::fprintf(saida, "[%s] %s\n", titulo.c_str(), ParaTerminal(texto).c_str());
    else
      std::fprintf(saida, "%s\n", ParaTerminal(texto).c_str());
    std::fflush(saida);
    return botoes == Botoes::SimNao ? Resposta::Sim : Resposta::Ok;
  }
  void ProcessaEventos() override {
    if (g_interrompido && gerador && !gerador->Cancelado()) gerador->BtnFecharClick();
  }
  void Titulo(const std::string&) override {}
  void CursorOcupado(bool) override {}

 private:
  int linhas_ = 0;
};

struct Opcoes {
  std::string municipio, entidade, documento, mes, lrf = "1", pasta, ini;
  bool gerar = false, ajuda = false;
};

bool LeOpcoes(int argc, char** argv, Opcoes& o, std::string& erro) {
  for (int i = 2; i < argc; ++i) {
    std::string a = argv[i];
    auto valor = [&](std::string& destino) {
      if (i + 1 >= argc) {
        erro = "Falta o valor de " + a;
        return false;
      }
      destino = argv[++i];
      return true;
    };
    if (a == "--gerar") o.gerar = true;
    else if (a == "--help" || a == "-h") o.ajuda = true;
    else if (a == "--municipio") { if (!valor(o.municipio)) return false; }
    else if (a == "--entidade") { if (!valor(o.entidade)) return false; }
    else if (a == "--documento") { if (!valor(o.documento)) return false; }
    else if (a == "--mes") { if (!valor(o.mes)) return false; }
    else if (a == "--lrf") { if (!valor(o.lrf)) return false; }
    else if (a == "--pasta") { if (!valor(o.pasta)) return false; }
    else if (a == "--ini") { if (!valor(o.ini)) return false; }
    else {
      erro = "Opção desconhecida: " + a + " (veja gerador-csv ok --help)";
      return false;
    }
  }
  return true;
}

}  // namespace

bool QuerLinhaComando(int argc, char** argv) {
  for (int i = 2; i < argc; ++i)
    if (!std::strcmp(argv[i], "--gerar") || !std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h"))
      return true;
  return false;
}

int ExecutaLinhaComando(int argc, char** argv) {
  Opcoes o;
  std::string erro;
  if (!LeOpcoes(argc, argv, o, erro)) {
    std::fprintf(stderr, "%s\n", erro.c_str());
    return 1;
  }
  if (o.ajuda) {
    std::fputs(kAjuda, stdout);
    return 0;
  }
  if (!o.ini.empty()) Configuracao::DefineArquivo(o.ini);
  if (!Configuracao::Existe()) {
    std::fprintf(stderr, "Arquivo de configuração não encontrado: %s\n", Configuracao::Arquivo().c_str());
    return 2;
  }

  TDM dm;
  Terminal terminal;
  GeraTxt g(dm, terminal);
  terminal.gerador = &g;

  // The inputs, as the window would hold them.
  if (!o.municipio.empty()) {
    int i = IndiceMunicipio(o.municipio);
    if (i < 0) {
      std::fprintf(stderr, "[Atenção] Município não encontrado na lista do Tribunal: %s\n", o.municipio.c_str());
      return 1;
    }
    g.ComboBox_mun = ListaMunicipios()[i];
  }
  g.edEmpresa = o.entidade;
  if (o.documento == "0" || o.documento == "1" || o.documento == "2") {
    g.rzradio_doc = o.documento[0] - '0';
  } else if (!o.documento.empty()) {
    std::fprintf(stderr, "[Atenção] Tipo de documento inválido: %s (use 0, 1 ou 2)\n", o.documento.c_str());
    return 1;
  }
  if (o.lrf == "1" || o.lrf == "2") {
    g.RzRadioGroup_lrf = o.lrf[0] - '1';
  } else {
    std::fprintf(stderr, "[Atenção] Relatório LRF inválido: %s (use 1 ou 2)\n", o.lrf.c_str());
    return 1;
  }
  if (!o.mes.empty()) {
    g.combobox_mes = o.mes;
    const auto& meses = ListaMeses();
    for (size_t i = 0; i < meses.size(); ++i) {
      if (meses[i].compare(0, 2, o.mes) == 0 && o.mes.size() == 2) {
        g.combobox_mes = meses[i];
        g.combobox_mes_index = static_cast<int>(i);
      }
    }
  }
  g.edpasta = o.pasta;

  try {
    dm.Conecta();
  } catch (const ErroBiblioteca& e) {
    std::fprintf(stderr, "[Erro na Base de Dados] %s\n", ParaTerminal(MensagemBibliotecaAusente(e.Biblioteca())).c_str());
    return 2;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "[Erro] Não foi possível efetuar a conexão com a base de dados\n%s\n", e.what());
    return 2;
  }

  std::signal(SIGINT, AoInterromper);
  const ResultadoExecucao r = g.BtnOkClick();
  std::signal(SIGINT, SIG_DFL);
  switch (r) {
    case ResultadoExecucao::Concluida:
      if (!g.NomeArquivoZip().empty()) std::printf("Arquivo: %s%s.ZIP\n", g.pasta.c_str(), g.NomeArquivoZip().c_str());
      return 0;
    case ResultadoExecucao::Recusada: return 1;
    case ResultadoExecucao::Erro: return 2;
    case ResultadoExecucao::Cancelada:
      std::fprintf(stderr, "Geração cancelada.\n");
      return 3;
  }
  return 2;
}

}  // namespace gerador
