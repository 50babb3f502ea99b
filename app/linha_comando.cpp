#include "app/linha_comando.h"

#include "app/comparar.h"
#include "app/conferir.h"
#include "app/historico_cli.h"

#include <unistd.h>

#include <QCommandLineParser>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

#include <algorithm>
#include <atomic>
#include <charconv>
#include <clocale>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <map>
#include <mutex>
#include <string>
#include <vector>

#include "app/pasta_saida.h"
#include "app/sinais.h"
#include "data/configuracao.h"
#include "data/dm.h"
#include "data/texto.h"
#include "generation/gera_txt.h"
#include "generation/municipios.h"
#include "generation/trava_pasta.h"
#include "generation/zipar.h"

namespace gerador {

namespace {

// Set by the signal thread (Ctrl-C, SIGTERM): the generation under way is cancelled at its
// next pending-events point and the batch stops.
std::atomic<bool> g_interrompido{false};
// While the program waits for the database, the client library may hold the thread for a
// long while (a server that does not answer): a signal then ends the attempt at once.
std::mutex g_travaConexao;
bool g_conectando = false;

const char kCancelada[] = "Geração cancelada.\n";

void AoSinal(int) {
  g_interrompido = true;
  std::lock_guard<std::mutex> l(g_travaConexao);
  if (g_conectando) InterrompeConexoes();
}

// The ways to start the program, shown with --help and after an argument refused.
const char* const kUso =
    "Uso: gerador-csv ok [--ini ARQUIVO]          abre o programa (janelas)\n"
    "     gerador-csv ok --gerar --municipio CÓDIGO --entidade N --documento 0|1|2\n"
    "                    [--mes MM] [--lrf 1|2] --pasta PASTA [--ini ARQUIVO]\n"
    "                    [--resumo ARQUIVO.json]\n"
    "     gerador-csv ok --conferir ARQUIVO.ZIP|PASTA [--resumo ARQUIVO.json]\n"
    "     gerador-csv ok --comparar ANTERIOR.ZIP NOVO.ZIP [--resumo ARQUIVO.json]\n"
    "     gerador-csv ok --historico PASTA | --marcar-enviado ARQUIVO.ZIP [--recibo N]\n"
    "     gerador-csv --version                    mostra a versão do programa\n";

const char* const kAjuda =
    "\n"
    "Gera os arquivos CSV do SICOM sem abrir janelas, com as mesmas verificações da tela\n"
    "de geração, e os compacta num arquivo ZIP na pasta indicada.\n"
    "\n"
    "  --municipio CÓDIGO  código do município no Tribunal de Contas (ex.: 1338)\n"
    "  --entidade N        número da entidade contábil; uma lista (1,3,5) ou \"todas\"\n"
    "                      (todas as entidades da base, em ordem) gera uma vez por entidade\n"
    "  --documento T       0 Instrumentos de Planejamento, 1 Acompanhamento Mensal,\n"
    "                      2 Inclusão de Programas\n"
    "  --mes MM            mês de referência, 01 a 12 (Acompanhamento Mensal e\n"
    "                      Inclusão de Programas); uma lista (01,02,03) ou um intervalo\n"
    "                      (01-06) gera uma vez por mês\n"
    "  --lrf P             relatórios da LRF: 1 Semestral, 2 Não Semestral (padrão 1)\n"
    "  --pasta PASTA       pasta onde os arquivos serão gravados\n"
    "  --ini ARQUIVO       arquivo de configuração (padrão: o primeiro tavo.ini encontrado\n"
    "                      ao lado do programa, em ~/.config/gerador-csv/ ou em\n"
    "                      /etc/gerador-csv/)\n"
    "  --resumo ARQUIVO    grava o resumo das gerações em JSON\n"
    "  --help              mostra esta ajuda\n"
    "\n"
    "  --conferir ARQUIVO.ZIP|PASTA  confere arquivos já gerados contra o leiaute do\n"
    "                      SICOM, sem a base de dados (gerador-csv ok --conferir --help)\n"
    "  --comparar ANTERIOR.ZIP NOVO.ZIP  o que mudou de um arquivo para outro\n"
    "                      (gerador-csv ok --comparar --help)\n"
    "  --historico PASTA   as gerações e os envios da pasta, por entidade e mês;\n"
    "  --marcar-enviado ARQUIVO.ZIP [--recibo N]  registra o envio ao Tribunal\n"
    "                      (gerador-csv ok --historico --help)\n"
    "  --version           mostra a versão do programa\n"
    "\n"
    "Cada par entidade × mês é uma geração completa, com seu arquivo ZIP e, ao lado dele,\n"
    "a cópia do seu log de erros (<nome do ZIP>.ERROLOG.XML). Cada arquivo fechado é\n"
    "listado com suas linhas, tamanho e situação; as mensagens da geração são escritas\n"
    "como texto. Com mais de uma geração, um resumo é mostrado no fim. Ctrl-C (ou o sinal\n"
    "SIGTERM) cancela a geração em andamento, que nada compacta e apaga os arquivos que\n"
    "gravou, e encerra as seguintes. Uma pasta serve a uma geração de cada vez.\n"
    "\n"
    "Antes da mensagem final cada geração confere o arquivo ZIP que gravou. Se a\n"
    "conferência encontrar nele uma falha de leiaute (uma falha do programa, não dos\n"
    "dados), a geração termina dizendo que o arquivo NÃO deve ser enviado ao Tribunal e\n"
    "qual arquivo CSV tem a falha.\n"
    "\n"
    "Código de saída: 0 geração concluída e compactada, 1 dados recusados, 2 geração\n"
    "interrompida por erro, 3 geração cancelada, 4 arquivos gerados mas não compactados\n"
    "(ficam soltos na pasta para compactar manualmente), 5 arquivo compactado com falhas\n"
    "de leiaute: NÃO ENVIAR (informe ao suporte do Gerador CSV). Com várias gerações, o\n"
    "maior dos códigos delas.\n";

std::string ParaTerminal(std::string texto) {
  for (char& c : texto)
    if (c == '\r') c = '\n';
  return texto;
}

int Inteiro(const std::string& s) {
  int v = 0;
  std::from_chars(s.data(), s.data() + s.size(), v);
  return v;
}

// The runner of the generations on the terminal. On a terminal a progress line (entity,
// month, file under way) rewrites itself; other output is written in plain lines.
class Terminal : public InterfaceExecucao {
 public:
  GeraTxt* gerador = nullptr;
  std::string rotulo;  // "Entidade 1, mês 03", shown on the progress line
  int arquivos = 0;

  explicit Terminal(bool tty) : tty_(tty) {}

  void NovaExecucao(const std::string& r) {
    rotulo = r;
    arquivos = 0;
  }
  // Clears the progress line before anything else is written.
  void LimpaProgresso() {
    if (tty_ && mostrando_) {
      std::fputs("\r\033[K", stdout);
      std::fflush(stdout);
      mostrando_ = false;
    }
  }
  void MostraProgresso(const std::string& texto) {
    if (!tty_) return;
    std::fprintf(stdout, "\r\033[K%s", texto.c_str());
    std::fflush(stdout);
    mostrando_ = true;
  }

  int ArquivoAberto(const std::string& arquivo, const std::string&) override {
    MostraProgresso(rotulo.empty() ? arquivo : rotulo + ": " + arquivo);
    return ++status_;
  }
  void ArquivoFechado(int, const StatusArquivo& s) override {
    LimpaProgresso();
    std::printf("%-16s %8s linha(s) %8s  %s\n", s.arquivo.c_str(), s.linhas.c_str(), s.tamanho.c_str(),
                LegendaImagem(s.imagem));
    std::fflush(stdout);
    ++arquivos;
  }
  void ListaLimpa() override {}
  void ProgressoArquivo(int, int, int) override {}
  void ProgressoGeral(int, int) override {}
  Resposta Mensagem(const std::string& texto, const std::string& titulo, Icone, Botoes botoes) override {
    LimpaProgresso();
    std::FILE* saida = (titulo == "Erro" || titulo == "Atenção") ? stderr : stdout;
    if (!titulo.empty())
      std::fprintf(saida, "[%s] %s\n", titulo.c_str(), ParaTerminal(texto).c_str());
    else
      std::fprintf(saida, "%s\n", ParaTerminal(texto).c_str());
    std::fflush(saida);
    return botoes == Botoes::SimNao ? Resposta::Sim : Resposta::Ok;
  }
  void ProcessaEventos() override {
    if (g_interrompido && gerador && !gerador->Cancelado()) gerador->Interrompe();
  }
  void Titulo(const std::string&) override {}
  void CursorOcupado(bool) override {}

 private:
  bool tty_;
  bool mostrando_ = false;
  int status_ = 0;
};

struct Opcoes {
  std::string municipio, entidade, documento, mes, lrf = "1", pasta, ini, resumo;
  bool gerar = false, ajuda = false;
};

// The options, read with Qt's parser; its English errors are given in the program's words.
bool LeOpcoes(int argc, char** argv, Opcoes& o, std::string& erro) {
  QStringList args;
  for (int i = 0; i < argc; ++i) args << QString::fromLocal8Bit(argv[i]);
  QCommandLineParser p;
  p.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
  const QCommandLineOption gerar(QStringList{"gerar"});
  const QCommandLineOption ajuda(QStringList{"help", "h"});
  const QCommandLineOption municipio(QStringList{"municipio"}, "", "CÓDIGO");
  const QCommandLineOption entidade(QStringList{"entidade"}, "", "N");
  const QCommandLineOption documento(QStringList{"documento"}, "", "T");
  const QCommandLineOption mes(QStringList{"mes"}, "", "MM");
  const QCommandLineOption lrf(QStringList{"lrf"}, "", "P");
  const QCommandLineOption pasta(QStringList{"pasta"}, "", "PASTA");
  const QCommandLineOption ini(QStringList{"ini"}, "", "ARQUIVO");
  const QCommandLineOption resumo(QStringList{"resumo"}, "", "ARQUIVO");
  p.addOptions({gerar, ajuda, municipio, entidade, documento, mes, lrf, pasta, ini, resumo});
  if (!p.parse(args)) {
    const QStringList desconhecidas = p.unknownOptionNames();
    if (!desconhecidas.isEmpty()) {
      const QString nome = desconhecidas.first();
      erro = "Opção desconhecida: " + std::string(nome.size() > 1 ? "--" : "-") + nome.toStdString();
    } else {
      // "Missing value after '--mes'."
      const QString texto = p.errorText();
      const qsizetype a = texto.indexOf('\''), b = texto.lastIndexOf('\'');
      erro = "Falta o valor de " + (a >= 0 && b > a ? texto.mid(a + 1, b - a - 1).toStdString() : texto.toStdString());
    }
    return false;
  }
  // The first positional argument is "ok"; nothing else may stand alone.
  const QStringList soltos = p.positionalArguments();
  if (soltos.size() > 1) {
    erro = "Opção desconhecida: " + soltos.at(1).toStdString();
    return false;
  }
  o.gerar = p.isSet(gerar);
  o.ajuda = p.isSet(ajuda);
  // Options without --gerar would be a generation nobody asked for.
  if (!o.gerar && !o.ajuda) {
    erro = "Informe o que fazer: --gerar para gerar os arquivos, --conferir para conferir um arquivo ZIP.";
    return false;
  }
  auto valor = [&](const QCommandLineOption& op, std::string& destino) {
    if (p.isSet(op)) destino = p.value(op).toStdString();
  };
  valor(municipio, o.municipio);
  valor(entidade, o.entidade);
  valor(documento, o.documento);
  valor(mes, o.mes);
  valor(lrf, o.lrf);
  valor(pasta, o.pasta);
  valor(ini, o.ini);
  valor(resumo, o.resumo);
  return true;
}

std::vector<std::string> Separa(const std::string& texto) {
  std::vector<std::string> partes;
  size_t i = 0;
  while (true) {
    const size_t v = texto.find(',', i);
    partes.push_back(Trim(texto.substr(i, v == std::string::npos ? std::string::npos : v - i)));
    if (v == std::string::npos) break;
    i = v + 1;
  }
  return partes;
}

// The months of --mes: one, a list ("01,02,03") or a range ("01-06"). Each one goes to the
// run as typed, so that the run's own checks refuse what is not a month.
bool Meses(const std::string& texto, std::vector<std::string>& meses, std::string& erro) {
  if (texto.empty()) {
    meses = {""};
    return true;
  }
  const size_t traco = texto.find('-');
  if (traco != std::string::npos && texto.find(',') == std::string::npos) {
    const std::string a = Trim(texto.substr(0, traco)), b = Trim(texto.substr(traco + 1));
    const int de = Inteiro(a), ate = Inteiro(b);
    if (a.size() != 2 || b.size() != 2 || !NumeroDigitado(a) || !NumeroDigitado(b) || de < 1 || ate > 12 ||
        de > ate) {
      erro = "Intervalo de meses inválido: " + texto + " (use, por exemplo, 01-06)";
      return false;
    }
    for (int m = de; m <= ate; ++m) meses.push_back((m < 10 ? "0" : "") + std::to_string(m));
    return true;
  }
  meses = Separa(texto);
  return true;
}

// The entities of --entidade: one, a list ("1,3,5"), or "todas" (every entity of the
// database, in entity order).
std::vector<std::string> Entidades(const std::string& texto, TDM& dm) {
  if (!IguaisSemCaixa(Trim(texto), "todas")) return Separa(texto);
  std::vector<std::string> todas;
  Dataset& ent = dm.CdsEntidade;
  ent.Close();
  ent.Open();
  for (ent.First(); !ent.Eof(); ent.Next()) todas.push_back(ent.FieldByName("EMPRESA").AsString());
  return todas;
}

// The run's inputs, as the generation window would hold them.
void PreparaEntradas(GeraTxt& g, const Opcoes& o, const std::string& entidade, const std::string& mes) {
  g.edEmpresa = entidade;
  g.combobox_mes = " <Escolha o Mês>";
  g.combobox_mes_index = -1;
  if (!mes.empty()) {
    g.combobox_mes = mes;
    const auto& lista = ListaMeses();
    for (size_t i = 0; i < lista.size(); ++i) {
      if (mes.size() == 2 && lista[i].compare(0, 2, mes) == 0) {
        g.combobox_mes = lista[i];
        g.combobox_mes_index = static_cast<int>(i);
      }
    }
  }
  // The folder as typed: the run takes one without a final separator as the folder itself,
  // and refuses a blank one as the window does.
  g.edpasta = o.pasta;
}

// A run whose archive its own check found against the court's layout: packed and in place,
// but not to be sent (a fault of the program, named in the log).
constexpr int kSaidaNaoEnviar = 5;

int CodigoSaida(ResultadoExecucao r, bool naoCompactada = false) {
  switch (r) {
    case ResultadoExecucao::Concluida: return naoCompactada ? 4 : 0;
    case ResultadoExecucao::Recusada: return 1;
    case ResultadoExecucao::Erro: return 2;
    case ResultadoExecucao::Cancelada: return 3;
  }
  return 2;
}

const char* Situacao(ResultadoExecucao r, bool naoCompactada = false) {
  switch (r) {
    case ResultadoExecucao::Concluida: return naoCompactada ? "não compactada" : "concluída";
    case ResultadoExecucao::Recusada: return "recusada";
    case ResultadoExecucao::Erro: return "erro";
    case ResultadoExecucao::Cancelada: return "cancelada";
  }
  return "erro";
}

// One run of the batch, as the summary shows it.
struct Execucao {
  std::string entidade, mes, arquivo;  // arquivo: the archive's path, "" when none was written
  std::string log;                     // the copy of its error log, "" when none
  int arquivos = 0;
  long long linhas = 0;
  int registrosLog = 0;
  ResultadoExecucao resultado = ResultadoExecucao::Recusada;
  bool naoCompactada = false;  // generated, but the files were left loose
  bool soltos = false;         // its complete set of files stays loose in the folder
  std::string naoGerada;       // not run, and why (the batch stopped before it)
  // The files of its archive the check found against the layout: not to be sent.
  std::vector<std::string> falhasLeiaute;
  bool NaoEnviar() const { return resultado == ResultadoExecucao::Concluida && !falhasLeiaute.empty(); }
  int Codigo() const {
    if (naoGerada.empty()) return NaoEnviar() ? kSaidaNaoEnviar : CodigoSaida(resultado, naoCompactada);
    if (resultado == ResultadoExecucao::Cancelada) return 3;
    return resultado == ResultadoExecucao::Erro ? 2 : 1;
  }
  std::string Texto() const {
    if (!naoGerada.empty()) return naoGerada;
    if (!NaoEnviar()) return Situacao(resultado, naoCompactada);
    std::string t = "NÃO ENVIAR: falha de leiaute em";
    for (const auto& f : falhasLeiaute) t += " " + f;
    return t;
  }
};

// `texto` padded with blanks to `largura` characters (not bytes: "Mês" is three).
std::string Coluna(const std::string& texto, size_t largura) {
  const size_t n = ContaCaracteres(texto);
  return n >= largura ? texto : texto + std::string(largura - n, ' ');
}

void ImprimeResumo(const std::vector<Execucao>& execucoes) {
  std::printf("\nResumo das gerações\n");
  std::printf("%s %s %s %8s %9s %6s  %s\n", Coluna("Entidade", 8).c_str(), Coluna("Mês", 3).c_str(),
              Coluna("Arquivo", 30).c_str(), "Arquivos", "Linhas", "Log", "Situação");
  for (const auto& e : execucoes) {
    const std::string nome = e.arquivo.empty() ? "-" : std::filesystem::path(e.arquivo).filename().string();
    std::printf("%s %s %s %8d %9lld %6d  %s\n", Coluna(e.entidade, 8).c_str(), Coluna(e.mes.empty() ? "-" : e.mes, 3).c_str(),
                Coluna(nome, 30).c_str(), e.arquivos, e.linhas, e.registrosLog, e.Texto().c_str());
  }
  std::fflush(stdout);
}

bool GravaResumo(const std::string& caminho, const std::vector<Execucao>& execucoes, int codigo) {
  QJsonArray lista;
  for (const auto& e : execucoes) {
    QJsonObject o;
    o["entidade"] = QString::fromStdString(e.entidade);
    o["mes"] = QString::fromStdString(e.mes);
    o["arquivo"] = e.arquivo.empty() ? QJsonValue() : QJsonValue(QString::fromStdString(e.arquivo));
    o["log"] = e.log.empty() ? QJsonValue() : QJsonValue(QString::fromStdString(e.log));
    o["arquivos"] = e.arquivos;
    o["linhas"] = static_cast<double>(e.linhas);
    o["registros_log"] = e.registrosLog;
    o["situacao"] = QString::fromStdString(e.Texto());
    o["codigo"] = e.Codigo();
    QJsonArray falhas;
    for (const auto& f : e.falhasLeiaute) falhas.append(QString::fromStdString(f));
    o["falhas_leiaute"] = falhas;
    lista.append(o);
  }
  QJsonObject raiz;
  raiz["execucoes"] = lista;
  raiz["codigo_saida"] = codigo;
  return GravaJson(caminho, raiz);
}

}  // namespace

namespace {

// A summary given as a pipe or a device (/dev/stdout, a named pipe a script reads): written
// into as it is, never replaced.
bool Fluxo(const std::string& caminho) {
  std::error_code ec;
  const auto tipo = std::filesystem::status(caminho, ec).type();
  return tipo == std::filesystem::file_type::fifo || tipo == std::filesystem::file_type::character ||
         tipo == std::filesystem::file_type::socket;
}

}  // namespace

bool GravaJson(const std::string& caminho, const QJsonObject& raiz) {
  const QByteArray bytes = QJsonDocument(raiz).toJson(QJsonDocument::Indented);
  if (Fluxo(caminho)) {
    QFile f(QString::fromLocal8Bit(caminho.c_str()));
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size() && f.flush();
  }
  // Whole or not at all: written under a name of its own, then renamed onto the summary.
  const std::string temporario = CaminhoTemporario(caminho);
  std::error_code ec;
  if (std::filesystem::symlink_status(temporario, ec).type() == std::filesystem::file_type::regular)
    std::filesystem::remove(temporario, ec);
  try {
    GravaExclusivo(temporario, std::string(bytes.constData(), static_cast<size_t>(bytes.size())));
  } catch (const ErroCompactacao&) {
    return false;
  }
  std::filesystem::rename(temporario, caminho, ec);
  if (ec) std::filesystem::remove(temporario, ec);
  return !ec;
}

std::string ConfereResumo(const std::string& resumo) {
  namespace fs = std::filesystem;
  if (resumo.empty()) return {};
  const auto recusa = [&](const std::string& motivo) {
    return "O resumo " + resumo + " " + motivo + ": nada foi feito. Informe outro arquivo em --resumo.";
  };
  // Names that the program writes or reads: the run's files, the archives, the logs, the
  // database, the settings.
  const std::string nome = MaiusculasAscii(fs::path(resumo).filename().string());
  for (const char* ext : {".CSV", ".ZIP", ".XML", ".FDB", ".INI"})
    if (nome.size() >= std::strlen(ext) && nome.compare(nome.size() - std::strlen(ext), std::string::npos, ext) == 0)
      return recusa("tem o nome de um arquivo que o programa grava ou lê (" + std::string(ext) + ")");
  if (nome.empty() || nome == MaiusculasAscii(TravaPasta::kNome) || nome.find(".PARCIAL") != std::string::npos ||
      nome.find(".ANTERIOR") != std::string::npos)
    return recusa("tem o nome de um arquivo que o programa grava");
  std::error_code ec;
  const fs::path pai = fs::path(resumo).parent_path();
  if (!fs::is_directory(pai.empty() ? fs::path(".") : pai, ec)) return recusa("está numa pasta que não existe");
  const fs::file_status st = fs::symlink_status(resumo, ec);
  if (!fs::exists(st)) {
    // Not there yet: still never one of the program's own files under another name.
    const fs::path canonico = fs::weakly_canonical(resumo, ec);
    for (const std::string& proprio : {Configuracao::Arquivo(), CaminhoBanco(), Diretorio("D") + "ERROLOG.XML"})
      if (!ec && !proprio.empty() && fs::weakly_canonical(proprio, ec) == canonico)
        return recusa("é um arquivo do programa");
    return {};
  }
  if (Fluxo(resumo)) return {};  // a pipe or a terminal: read as it is written, nothing to lose
  if (fs::is_symlink(st)) return recusa("é um link simbólico");
  if (!fs::is_regular_file(st)) return recusa("não é um arquivo comum");
  for (const std::string& proprio : {Configuracao::Arquivo(), CaminhoBanco(), Diretorio("D") + "ERROLOG.XML"}) {
    std::error_code e2;
    if (!proprio.empty() && fs::equivalent(resumo, proprio, e2)) return recusa("é um arquivo do programa");
  }
  // An existing file is replaced only when it is an earlier summary.
  QFile f(QString::fromLocal8Bit(resumo.c_str()));
  if (f.size() > (16 << 20) || !f.open(QIODevice::ReadOnly)) return recusa("não é um resumo anterior deste programa");
  const QJsonDocument doc = QJsonDocument::fromJson(f.readAll());
  if (!doc.isObject() || !doc.object().contains("codigo_saida"))
    return recusa("já existe e não é um resumo anterior deste programa");
  return {};
}

bool QuerLinhaComando(int argc, char** argv) {
  // "ok" alone, or with the settings file only, opens the windows; any other argument is the
  // command line's, which refuses what it does not know instead of opening a window.
  if (argc <= 2) return false;
  return !(argc == 4 && !std::strcmp(argv[2], "--ini"));
}

namespace {

// What the command line asked for, read and checked before anything else happens.
struct Entradas {
  Opcoes o;
  std::vector<std::string> meses;
  std::string municipio;  // the row of the municipality list, "" when none was given
  int documento = -1;
};

// Reads and checks the options. Returns -1 when the batch may go on, otherwise the exit
// status of the program (--help, or an input refused).
int LeEntradas(int argc, char** argv, Entradas& en) {
  Opcoes& o = en.o;
  std::string erro;
  if (!LeOpcoes(argc, argv, o, erro)) {
    std::fprintf(stderr, "%s\n\n%s\nVeja gerador-csv ok --help\n", erro.c_str(), kUso);
    return 1;
  }
  if (o.ajuda) {
    std::fputs(kUso, stdout);
    std::fputs(kAjuda, stdout);
    return 0;
  }
  if (!Meses(o.mes, en.meses, erro)) {
    std::fprintf(stderr, "[Atenção] %s\n", erro.c_str());
    return 1;
  }
  std::error_code ec;
  if (!o.ini.empty() && std::filesystem::exists(o.ini, ec) && !std::filesystem::is_regular_file(o.ini, ec)) {
    std::fprintf(stderr, "[Atenção] O arquivo de configuração %s não é um arquivo comum.\n", o.ini.c_str());
    return 1;
  }
  if (!o.ini.empty()) Configuracao::DefineArquivo(o.ini);
  if (!Configuracao::Existe()) {
    std::string onde = Configuracao::Arquivo();
    if (o.ini.empty()) {
      onde = "tavo.ini, procurado em";
      for (const auto& c : Configuracao::Candidatos()) onde += " " + c;
    }
    std::fprintf(stderr, "Arquivo de configuração não encontrado: %s\n", onde.c_str());
    return 2;
  }
  // The summary overwrites nothing but an earlier summary (the folder is checked below, where
  // a missing one is created).
  const std::string resumo = ConfereResumo(o.resumo);
  if (!resumo.empty()) {
    std::fprintf(stderr, "[Atenção] %s\n", resumo.c_str());
    return 1;
  }
  // The inputs shared by every run, as the window would hold them.
  if (!o.municipio.empty()) {
    int i = IndiceMunicipio(o.municipio);
    if (i < 0) {
      std::fprintf(stderr, "[Atenção] Município não encontrado na lista do Tribunal: %s\n", o.municipio.c_str());
      return 1;
    }
    en.municipio = ListaMunicipios()[i];
  }
  if (o.documento == "0" || o.documento == "1" || o.documento == "2") {
    en.documento = o.documento[0] - '0';
  } else if (!o.documento.empty()) {
    std::fprintf(stderr, "[Atenção] Tipo de documento inválido: %s (use 0, 1 ou 2)\n", o.documento.c_str());
    return 1;
  }
  // The inclusion of programmes names its month: said in the command line's own terms.
  if (en.documento == 2 && o.mes.empty()) {
    std::fputs("[Atenção] Informe o mês (--mes)\n", stderr);
    return 1;
  }
  if (o.lrf != "1" && o.lrf != "2") {
    std::fprintf(stderr, "[Atenção] Relatório LRF inválido: %s (use 1 ou 2)\n", o.lrf.c_str());
    return 1;
  }
  const PreparoPasta pasta = PreparaPastaSaida(o.pasta, true);
  if (!pasta.pronta) {
    std::fprintf(stderr, "[Atenção] %s\n", pasta.mensagem.c_str());
    return 1;
  }
  if (pasta.criada) std::printf("%s\n", pasta.mensagem.c_str());
  return -1;
}

// Connects to the database. Returns -1 when connected, otherwise the exit status.
int ConectaBase(TDM& dm) {
  const auto conectando = [](bool sim) {
    std::lock_guard<std::mutex> l(g_travaConexao);
    g_conectando = sim;
  };
  conectando(true);
  try {
    if (!g_interrompido) dm.Conecta();
  } catch (const ErroBiblioteca& e) {
    conectando(false);
    std::fprintf(stderr, "[Erro na Base de Dados] %s\n", ParaTerminal(MensagemBiblioteca(e)).c_str());
    return 2;
  } catch (const std::exception& e) {
    conectando(false);
    if (!g_interrompido) {
      std::fprintf(stderr, "[Erro] Não foi possível efetuar a conexão com a base de dados\n%s\n",
                   ParaTerminal(e.what()).c_str());
      return 2;
    }
  }
  conectando(false);
  // A signal while connecting: nothing was generated.
  if (g_interrompido) {
    std::fputs(kCancelada, stderr);
    return 3;
  }
  return -1;
}

// One run of the batch through the engine, as the summary shows it.
Execucao ExecutaPar(const Entradas& en, TDM& dm, Terminal& terminal, const std::string& entidade,
                    const std::string& mes, bool lote) {
  Execucao e;
  e.entidade = entidade;
  e.mes = mes;
  const std::string rotulo = "Entidade " + entidade + (mes.empty() ? "" : ", mês " + mes);
  terminal.NovaExecucao(lote ? rotulo : "");
  if (lote) {
    terminal.LimpaProgresso();
    std::printf("== %s\n", rotulo.c_str());
    std::fflush(stdout);
  }
  GeraTxt g(dm, terminal);
  terminal.gerador = &g;
  g.ComboBox_mun = en.municipio;
  g.rzradio_doc = en.documento;
  g.RzRadioGroup_lrf = en.o.lrf[0] - '1';
  PreparaEntradas(g, en.o, entidade, mes);
  e.resultado = g_interrompido ? ResultadoExecucao::Cancelada : g.BtnOkClick();
  terminal.gerador = nullptr;
  terminal.LimpaProgresso();
  e.arquivos = terminal.arquivos;
  e.linhas = g.LinhasEscritas();
  e.registrosLog = dm.CdsLogErros.RecordCount();

  e.naoCompactada = e.resultado == ResultadoExecucao::Concluida && g.CompactacaoFalhou();
  e.soltos = g.ArquivosSoltos();
  // Only an archive this run wrote is named, once it is in place with its log beside it
  // (the year's ERROLOG.XML holds the last run only: each archive keeps its own copy).
  if (e.resultado == ResultadoExecucao::Concluida && !g.ArquivoCompactado().empty()) {
    e.arquivo = g.ArquivoCompactado();
    std::printf("Arquivo: %s\n", e.arquivo.c_str());
    std::fflush(stdout);
  }
  e.log = g.CopiaLog();
  e.falhasLeiaute = g.FalhasDeLeiaute();
  if (e.resultado == ResultadoExecucao::Cancelada) std::fputs(kCancelada, stderr);
  return e;
}

// The archive name the run of a pair would write ("" when it cannot tell).
std::string ArquivoDoPar(const Entradas& en, TDM& dm, Terminal& terminal, const std::string& entidade,
                         const std::string& mes) {
  GeraTxt g(dm, terminal);
  g.ComboBox_mun = en.municipio;
  g.rzradio_doc = en.documento;
  PreparaEntradas(g, en.o, entidade, mes);
  try {
    return g.NomeArquivoPrevisto();
  } catch (const std::exception&) {
    return {};
  }
}

// Pairs whose runs would write one archive name into one folder would replace each other's
// archive: such a batch is refused before any run, saying which pairs meet and how to run
// them.
bool ArquivosDistintos(const Entradas& en, TDM& dm, Terminal& terminal, const std::vector<std::string>& entidades) {
  std::map<std::string, std::vector<std::pair<std::string, std::string>>> porArquivo;
  std::vector<std::string> ordem;
  for (const auto& entidade : entidades) {
    for (const auto& mes : en.meses) {
      const std::string nome = ArquivoDoPar(en, dm, terminal, entidade, mes);
      if (nome.empty()) continue;
      auto& pares = porArquivo[nome];
      if (pares.empty()) ordem.push_back(nome);
      pares.push_back({entidade, mes});
    }
  }
  std::string texto;
  bool variasEntidades = false, variosMeses = false;
  for (const auto& nome : ordem) {
    const auto& pares = porArquivo[nome];
    if (pares.size() < 2) continue;
    texto += "  " + nome + ".ZIP:";
    for (size_t i = 0; i < pares.size(); ++i) {
      texto += (i ? ", " : " ") + std::string("entidade ") + pares[i].first +
               (pares[i].second.empty() ? "" : " mês " + pares[i].second);
      variasEntidades |= pares[i].first != pares[0].first;
      variosMeses |= pares[i].second != pares[0].second;
    }
    texto += "\n";
  }
  if (texto.empty()) return true;
  std::string como;
  if (variasEntidades)
    como += "Gere cada entidade numa pasta própria (uma pasta por entidade), por exemplo:\n"
            "  gerador-csv ok --gerar ... --entidade " + porArquivo[ordem[0]].front().first +
            " --pasta " + en.o.pasta + "/entidade" + porArquivo[ordem[0]].front().first + "\n";
  if (variosMeses)
    como += "O nome do arquivo deste tipo de documento não tem o mês: gere um mês de cada vez, cada um numa "
            "pasta própria.\n";
  std::fprintf(stderr,
               "[Atenção] Estas gerações gravariam o mesmo arquivo na pasta %s, e cada uma substituiria o da "
               "anterior:\n%s%sNenhuma geração foi feita.\n",
               en.o.pasta.c_str(), texto.c_str(), como.c_str());
  return false;
}

// Whether the connection still answers.
bool ConexaoViva(TDM& dm) {
  try {
    dm.Conexao.Consulta("select 1 from rdb$database");
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

// Every entity × month pair, one run each. Returns -1 when the pairs ran (their outcomes
// in `execucoes`), otherwise the exit status of a batch that could not start.
int ExecutaLote(const Entradas& en, TDM& dm, Terminal& terminal, std::vector<Execucao>& execucoes, bool& lote) {
  const int conexao = ConectaBase(dm);
  if (conexao >= 0) return conexao;

  std::vector<std::string> entidades;
  try {
    entidades = Entidades(en.o.entidade, dm);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "[Erro] Não foi possível ler as entidades da base de dados\n%s\n", e.what());
    return 2;
  }
  if (entidades.empty()) {
    std::fprintf(stderr, "[Atenção] A base de dados não tem entidades contábeis.\n");
    return 1;
  }
  lote = entidades.size() * en.meses.size() > 1;
  if (lote && !ArquivosDistintos(en, dm, terminal, entidades)) return 1;

  std::string soltos;  // the archive name of a pair whose files stay loose in the folder
  std::string conexaoPerdida;  // why the remaining pairs cannot run
  for (const auto& entidade : entidades) {
    for (const auto& mes : en.meses) {
      // A pair the batch does not run is still listed, with why, so that the summary and its
      // JSON name every pair asked for.
      auto naoGerada = [&](ResultadoExecucao resultado, const std::string& motivo) {
        Execucao e;
        e.entidade = entidade;
        e.mes = mes;
        e.resultado = resultado;
        e.naoGerada = motivo;
        execucoes.push_back(e);
      };
      if (g_interrompido) {
        naoGerada(ResultadoExecucao::Cancelada, "não gerada: geração cancelada");
        continue;
      }
      if (!soltos.empty()) {
        // Its files would overwrite the loose ones in the same folder: not run.
        naoGerada(ResultadoExecucao::Recusada, "não gerada: arquivos de " + soltos + " soltos na pasta");
        continue;
      }
      if (!conexaoPerdida.empty()) {
        naoGerada(ResultadoExecucao::Erro, "erro: " + conexaoPerdida);
        continue;
      }
      execucoes.push_back(ExecutaPar(en, dm, terminal, entidade, mes, lote));
      const Execucao& feita = execucoes.back();
      if (feita.resultado == ResultadoExecucao::Erro && !ConexaoViva(dm)) {
        // The server went away (stopped, restarted, the network cut): said in the program's
        // words, and one new connection for the next pair.
        std::fprintf(stderr, "[Erro] A conexão com o servidor de banco de dados foi perdida.\n");
        try {
          dm.Conexao.Fecha();
          dm.Conecta();
          std::fprintf(stderr, "Conexão com a base de dados restabelecida.\n");
        } catch (const std::exception& x) {
          conexaoPerdida = "conexão com o servidor de banco de dados perdida";
          std::fprintf(stderr, "[Erro] Não foi possível efetuar a conexão com a base de dados\n%s\n",
                       ParaTerminal(x.what()).c_str());
        }
      }
      if (feita.soltos && lote) {
        soltos = ArquivoDoPar(en, dm, terminal, entidade, mes);
        std::fprintf(stderr,
                     "[Atenção] Os arquivos de %s ficaram soltos em %s, para compactar manualmente. As gerações "
                     "seguintes gravariam os mesmos nomes nessa pasta e não foram feitas: compacte ou mova esses "
                     "arquivos e gere-as de novo.\n",
                     soltos.c_str(), en.o.pasta.c_str());
      }
    }
  }
  return -1;
}

// The end of the command: the summary, its JSON file, and the exit status (the worst
// pair's).
int Conclui(const Entradas& en, const std::vector<Execucao>& execucoes, bool lote) {
  // The status says what the runs did: a signal after the last one changes nothing, one
  // that left pairs out made them cancelled.
  int codigo = 0;
  for (const auto& e : execucoes) codigo = std::max(codigo, e.Codigo());

  if (lote) ImprimeResumo(execucoes);
  if (!en.o.resumo.empty() && !GravaResumo(en.o.resumo, execucoes, codigo)) {
    std::fprintf(stderr, "[Erro] Não foi possível gravar o resumo em %s\n", en.o.resumo.c_str());
    codigo = std::max(codigo, 2);
  }
  return codigo;
}

}  // namespace

int ExecutaLinhaComando(int argc, char** argv) {
  // File names as the user's locale writes them (accented folders); numbers are never read
  // or written through the locale.
  std::setlocale(LC_CTYPE, "");
  if (QuerConferencia(argc, argv)) return ExecutaConferencia(argc, argv);
  if (QuerComparacao(argc, argv)) return ExecutaComparacao(argc, argv);
  if (QuerHistorico(argc, argv)) return ExecutaHistorico(argc, argv);
  Entradas en;
  const int entrada = LeEntradas(argc, argv, en);
  if (entrada >= 0) return entrada;

  TDM dm;
  Terminal terminal(isatty(STDOUT_FILENO) == 1);
  // Ctrl-C and SIGTERM, from here to the end, are taken by the program's signal thread.
  EscutaSinais escuta(AoSinal);
  std::vector<Execucao> execucoes;
  bool lote = false;
  const int lido = ExecutaLote(en, dm, terminal, execucoes, lote);
  if (lido >= 0) return lido;
  return Conclui(en, execucoes, lote);
}

}  // namespace gerador
