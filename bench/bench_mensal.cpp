// Benchmark of the monthly follow-up (document kind 1) on the large synthetic municipality
// and on one a quarter of its size: for each file, the time the engine takes to write it
// and the time Firebird alone takes to execute the file's queries and fetch their rows (the
// floor), their ratio, the run's total, and the peak memory of the process.
//
//   bench_mensal [COMMITMENTS]      builds both municipalities (60,000 and a quarter by
//                                   default) in a temporary folder and prints the table
//   bench_mensal --mede FOLDER [N]  measures one municipality built by constroi_municipio (best
//                                   of N runs, 3 by default)
//
// Each size is built and measured in processes of its own; "run's RSS" is the peak memory of
// the process after its first run (the generation alone), "peak RSS" after the floor and the
// whole readings of the "dataset" column too. BENCH_MANTEM=1 keeps the built municipalities.
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <firebird/Interface.h>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "bench/municipio_sintetico.h"
#include "data/configuracao.h"
#include "data/dm.h"
#include "data/texto.h"
#include "generation/gera_txt.h"

#include <dlfcn.h>

namespace gerador::bench {
namespace {

namespace fs = std::filesystem;
using Relogio = std::chrono::steady_clock;

double Ms(Relogio::time_point a, Relogio::time_point b) {
  return std::chrono::duration<double, std::milli>(b - a).count();
}

// A runner that shows nothing and times each file from its opening to its closing.
class Silenciosa : public InterfaceExecucao {
 public:
  std::function<void(const std::string&)> aoFechar;
  std::map<std::string, double> ms;
  std::map<std::string, std::string> linhas;
  std::vector<std::string> ordem;  // files in the order they closed

  int ArquivoAberto(const std::string& arquivo, const std::string&) override {
    atual_ = arquivo;
    inicio_ = Relogio::now();
    return 0;
  }
  void ArquivoFechado(int, const StatusArquivo& s) override {
    ms[atual_] = Ms(inicio_, Relogio::now());
    linhas[atual_] = s.linhas;
    ordem.push_back(atual_);
    if (aoFechar) aoFechar(atual_);
  }
  void ListaLimpa() override {}
  void ProgressoArquivo(int, int, int) override {}
  void ProgressoGeral(int, int) override {}
  Resposta Mensagem(const std::string&, const std::string&, Icone, Botoes) override { return Resposta::Ok; }
  void ProcessaEventos() override {}
  void Titulo(const std::string&) override {}
  void CursorOcupado(bool) override {}

 private:
  std::string atual_;
  Relogio::time_point inicio_;
};

// Firebird alone: execute a query and fetch every row into the statement's own buffer.
class Piso {
 public:
  explicit Piso(const std::string& banco) {
    void* h = dlopen(BibliotecaCliente().c_str(), RTLD_NOW | RTLD_GLOBAL);
    if (!h) throw std::runtime_error("fbclient");
    auto fn = reinterpret_cast<Firebird::IMaster* (*)()>(dlsym(h, "fb_get_master_interface"));
    master_ = fn();
    st_ = master_->getStatus();
    Firebird::ThrowStatusWrapper s(st_);
    auto* util = master_->getUtilInterface();
    auto* dpb = util->getXpbBuilder(&s, Firebird::IXpbBuilder::DPB, nullptr, 0);
    dpb->insertString(&s, isc_dpb_user_name, kUsuarioBanco);
    dpb->insertString(&s, isc_dpb_password, wrmk);
    dpb->insertString(&s, isc_dpb_lc_ctype, "WIN1252");
    att_ = master_->getDispatcher()->attachDatabase(&s, banco.c_str(), dpb->getBufferLength(&s), dpb->getBuffer(&s));
    dpb->dispose();
  }
  ~Piso() {
    try {
      Firebird::ThrowStatusWrapper s(st_);
      if (att_) att_->detach(&s);
    } catch (...) {
    }
    st_->dispose();
  }
  // Milliseconds to prepare, execute and fetch; `linhas` gets the row count.
  double Executa(const std::string& sql, long& linhas) {
    Firebird::ThrowStatusWrapper s(st_);
    static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                                        isc_tpb_wait};
    const auto t0 = Relogio::now();
    auto* tra = att_->startTransaction(&s, sizeof tpb, tpb);
    auto* stmt = att_->prepare(&s, tra, 0, Utf8ParaCp1252(sql).c_str(), 3, Firebird::IStatement::PREPARE_PREFETCH_METADATA);
    auto* meta = stmt->getOutputMetadata(&s);
    std::vector<unsigned char> buffer(meta->getMessageLength(&s));
    auto* cursor = stmt->openCursor(&s, tra, nullptr, nullptr, meta, 0);
    linhas = 0;
    while (cursor->fetchNext(&s, buffer.data()) == Firebird::IStatus::RESULT_OK) ++linhas;
    cursor->close(&s);
    meta->release();
    stmt->free(&s);
    tra->commit(&s);
    return Ms(t0, Relogio::now());
  }

 private:
  Firebird::IMaster* master_ = nullptr;
  Firebird::IStatus* st_ = nullptr;
  Firebird::IAttachment* att_ = nullptr;
};

// The datasets that hold each file's queries when the file closes.
std::vector<Dataset*> ConsultasDoArquivo(TDM& dm, const std::string& arquivo) {
  if (arquivo == "IDE.CSV") return {&dm.cds_aux, &dm.cds_aux2};
  if (arquivo == "ORGAO.CSV") return {&dm.cds_aux6, &dm.cds_aux};
  if (arquivo == "REC.CSV" || arquivo == "LQD.CSV" || arquivo == "ALQ.CSV") return {&dm.cds_aux, &dm.cds_aux2};
  if (arquivo == "LAO.CSV" || arquivo == "EMP.CSV") return {&dm.cds_aux, &dm.cds_aux3};
  if (arquivo == "AOC.CSV" || arquivo == "ANL.CSV") return {&dm.cds_aux};
  if (arquivo == "OPS.CSV") return {&dm.cds_aux, &dm.cds_aux2, &dm.cds_aux3, &dm.cds_aux4, &dm.cds_aux5};
  if (arquivo == "AOP.CSV") return {&dm.cds_aux, &dm.cds_aux2};
  if (arquivo == "EXT.CSV") return {&dm.cds_aux};
  if (arquivo == "CTB.CSV") return {&dm.cds_aux, &dm.cds_aux2, &dm.cds_aux3, &dm.cds_aux6, &dm.cds_rec};
  if (arquivo == "CAIXA.CSV") return {&dm.cds_aux, &dm.cds_aux2, &dm.cds_aux3};
  if (arquivo == "RSP.CSV") return {&dm.cds_aux, &dm.cds_aux2};
  if (arquivo == "CONTRATOS.CSV")
    return {&dm.cds_aux, &dm.cds_aux2, &dm.cds_aux3, &dm.cds_aux4, &dm.cds_aux5, &dm.cds_aux6};
  if (arquivo == "NTF.CSV") return {&dm.cds_aux};
  if (arquivo == "CVC.CSV") return {&dm.cds_aux, &dm.cds_aux1, &dm.cds_aux2};
  // procurement: the main query and the child queries fetched once per file
  if (arquivo == "ABERLIC.CSV") return {&dm.cds_aux, &dm.cds_aux2, &dm.cds_aux3};
  if (arquivo == "RESPLIC.CSV") return {&dm.cds_aux, &dm.cds_aux2};
  if (arquivo == "HABLIC.CSV" || arquivo == "JULGLIC.CSV" || arquivo == "HOMOLIC.CSV" || arquivo == "PARELIC.CSV")
    return {&dm.cds_aux};
  if (arquivo == "DISPENSA.CSV") return {&dm.cds_aux, &dm.cds_aux1, &dm.cds_aux2, &dm.cds_aux3, &dm.cds_aux4};
  return {};
}

struct Medida {
  std::vector<std::string> ordem;
  std::map<std::string, double> motor, piso, abertura;
  std::map<std::string, std::string> linhas;
  double total = 0, totalPiso = 0;
  long rssExecucao = 0;
};

// A query's text with its bound values written in as literals, so that the floor runs it as
// the generator ran it (the floor binds nothing).
std::string ComValores(const Dataset& d) {
  const std::string& sql = d.CommandText();
  const auto& params = d.Params();
  if (params.empty()) return sql;
  std::string out;
  size_t p = 0;
  bool aspas = false;
  for (char ch : sql) {
    if (ch == '\'') aspas = !aspas;
    if (ch != '?' || aspas || p >= params.size()) {
      out.push_back(ch);
      continue;
    }
    const Valor& v = params[p++];
    if (const std::string* t = v.Texto()) {
      out += "'";
      for (char c : *t) out += c == '\'' ? std::string("''") : std::string(1, c);
      out += "'";
    } else if (v.EhInteiro()) {
      out += std::to_string(v.Inteiro());
    } else {
      throw std::runtime_error("valor sem literal na consulta do piso");
    }
  }
  return out;
}

// One monthly run of entity 1, March, with the files' queries captured as they close.
double Executa(TDM& dm, const std::string& saida, Silenciosa& ui, std::map<std::string, std::vector<std::string>>* sqls) {
  GeraTxt g(dm, ui);
  ui.aoFechar = [&](const std::string& arquivo) {
    if (!sqls) return;
    // The warm-up run tells how far it got (a file that takes minutes shows at once).
    std::fprintf(stderr, "%s %.1f ms\n", arquivo.c_str(), ui.ms[arquivo]);
    auto& lista = (*sqls)[arquivo];
    lista.clear();
    for (Dataset* d : ConsultasDoArquivo(dm, arquivo))
      if (!d->CommandText().empty()) lista.push_back(ComValores(*d));
  };
  g.ComboBox_mun = "1338 - ABADIA DOS DOURADOS";
  g.edEmpresa = "1";
  g.rzradio_doc = 1;
  g.RzRadioGroup_lrf = 0;
  g.combobox_mes = "03 - Março";
  g.edpasta = saida;
  const auto t0 = Relogio::now();
  if (g.BtnOkClick() != ResultadoExecucao::Concluida) throw std::runtime_error("geração: " + g.ErroExecucao());
  return Ms(t0, Relogio::now());
}

int Mede(const std::string& pastaBase, int vezes) {
  std::string pasta = pastaBase;
  if (pasta.back() != '/') pasta += '/';
  Configuracao::DefineArquivo(pasta + "tavo.ini");
  const std::string saida = pasta + "saida/";
  fs::create_directories(saida);
  Medida m;
  {
    TDM dm;
    dm.Conecta();
    std::map<std::string, std::vector<std::string>> sqls;
    Silenciosa aquece;
    Executa(dm, saida, aquece, &sqls);  // warms the page cache and captures the queries
    {
      // The captured queries, for isql (SET PLANONLY, SET STATS).
      FILE* f = std::fopen((pasta + "consultas.sql").c_str(), "w");
      for (const auto& [arquivo, lista] : sqls)
        for (const auto& sql : lista) std::fprintf(f, "-- %s\n%s;\n", arquivo.c_str(), sql.c_str());
      if (f) std::fclose(f);
    }
    for (const auto& [arquivo, l] : aquece.linhas) m.linhas[arquivo] = l;
    // The peak memory of a run alone, before the floor and the whole readings of the
    // "dataset" column raise it.
    rusage r{};
    getrusage(RUSAGE_SELF, &r);
    m.rssExecucao = r.ru_maxrss;
    Piso piso(pasta + "ARQ2012/TAVO2012.FDB");
    m.total = 1e300;
    m.totalPiso = 1e300;
    for (int i = 0; i < vezes; ++i) {
      // The floor: every captured query of every file.
      double soma = 0;
      for (const auto& [arquivo, lista] : sqls) {
        double t = 0, a = 0;
        for (const auto& sql : lista) {
          long n = 0;
          t += piso.Executa(sql, n);
          // The same queries opened as the generators open them, through the data layer.
          Dataset ds("bench", &dm.Conexao);
          ds.SetCommandText(sql);
          const auto t0 = Relogio::now();
          ds.Open();
          a += Ms(t0, Relogio::now());
        }
        m.piso[arquivo] = i == 0 ? t : std::min(m.piso[arquivo], t);
        m.abertura[arquivo] = i == 0 ? a : std::min(m.abertura[arquivo], a);
        soma += t;
      }
      m.totalPiso = std::min(m.totalPiso, soma);
      Silenciosa ui;
      const double total = Executa(dm, saida, ui, nullptr);
      m.total = std::min(m.total, total);
      for (const auto& [arquivo, t] : ui.ms) m.motor[arquivo] = i == 0 ? t : std::min(m.motor[arquivo], t);
      if (i == 0) m.ordem = ui.ordem;
    }
  }
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  for (const auto& arquivo : m.ordem)
    std::printf("ARQ %s %.1f %.1f %s %.1f\n", arquivo.c_str(), m.motor[arquivo], m.piso[arquivo],
                m.linhas[arquivo].c_str(), m.abertura[arquivo]);
  std::printf("RUN %.1f %.1f\n", m.total, m.totalPiso);
  std::printf("RSS %ld\n", r.ru_maxrss);
  std::printf("RSSRUN %ld\n", m.rssExecucao);
  return 0;
}

std::string Saida(const std::string& comando) {
  std::string out;
  FILE* p = popen(comando.c_str(), "r");
  if (!p) throw std::runtime_error("popen");
  char buf[4096];
  while (fgets(buf, sizeof buf, p)) out += buf;
  if (pclose(p) != 0) throw std::runtime_error("falhou: " + comando + "\n" + out);
  return out;
}

struct Resultado {
  std::vector<std::string> ordem;
  std::map<std::string, std::vector<std::string>> arq;  // motor, piso, linhas
  double total = 0, totalPiso = 0, construcao = 0;
  long rss = 0, rssExecucao = 0;
};

Resultado Le(const std::string& texto) {
  Resultado r;
  std::istringstream in(texto);
  std::string tipo;
  while (in >> tipo) {
    if (tipo == "ARQ") {
      std::string nome, motor, piso, linhas, abertura;
      in >> nome >> motor >> piso >> linhas >> abertura;
      r.ordem.push_back(nome);
      r.arq[nome] = {motor, piso, linhas, abertura};
    } else if (tipo == "RUN") {
      in >> r.total >> r.totalPiso;
    } else if (tipo == "RSS") {
      in >> r.rss;
    } else if (tipo == "RSSRUN") {
      in >> r.rssExecucao;
    } else {
      std::string resto;
      std::getline(in, resto);
    }
  }
  return r;
}

int Completo(int empenhos) {
  const std::string eu = fs::read_symlink("/proc/self/exe").string();
  const std::string construtor = (fs::path(eu).parent_path() / "constroi_municipio").string();
  const std::string base = (fs::temp_directory_path() / ("bench-mensal-" + std::to_string(getpid()))).string();
  const int tamanhos[] = {empenhos / 4, empenhos};
  std::vector<Resultado> rs;
  for (int n : tamanhos) {
    const std::string pasta = base + "/" + std::to_string(n);
    const auto t0 = Relogio::now();
    Saida("'" + construtor + "' '" + pasta + "' " + std::to_string(n));
    const double construcao = Ms(t0, Relogio::now());
    Resultado r = Le(Saida("'" + eu + "' --mede '" + pasta + "'"));
    r.construcao = construcao;
    rs.push_back(r);
  }
  std::error_code ec;
  if (!std::getenv("BENCH_MANTEM")) fs::remove_all(base, ec);

  std::printf("Monthly follow-up, entity 1, March 2012 (best of 3 runs after a warm-up)\n\n");
  std::printf("%-10s | %-46s | %-46s\n", "", (std::to_string(tamanhos[0]) + " commitments (ms)").c_str(),
              (std::to_string(tamanhos[1]) + " commitments (ms)").c_str());
  std::printf("%-10s | %9s %9s %9s %9s %6s | %9s %9s %9s %9s %6s\n", "file", "lines", "engine", "floor", "dataset",
              "ratio", "lines", "engine", "floor", "dataset", "ratio");
  for (const auto& nome : rs[1].ordem) {
    std::printf("%-10s", nome.c_str());
    for (auto& r : rs) {
      auto& v = r.arq[nome];
      const double motor = std::stod(v[0]), piso = std::stod(v[1]), abertura = std::stod(v[3]);
      if (piso > 0)
        std::printf(" | %9s %9.1f %9.1f %9.1f %6.2f", v[2].c_str(), motor, piso, abertura, motor / piso);
      else
        std::printf(" | %9s %9.1f %9s %9s %6s", v[2].c_str(), motor, "-", "-", "-");
    }
    std::printf("\n");
  }
  std::printf("%-10s", "run");
  for (auto& r : rs) std::printf(" | %9s %9.1f %9.1f %9s %6.2f", "", r.total, r.totalPiso, "", r.total / r.totalPiso);
  std::printf("\n%-10s", "peak RSS");
  for (auto& r : rs) std::printf(" | %36.1f MB %6s", r.rss / 1024.0, "");
  std::printf("\n%-10s", "run's RSS");
  for (auto& r : rs) std::printf(" | %36.1f MB %6s", r.rssExecucao / 1024.0, "");
  std::printf("\n%-10s", "build");
  for (auto& r : rs) std::printf(" | %37.1f s %6s", r.construcao / 1000.0, "");
  std::printf("\n");
  return 0;
}

}  // namespace
}  // namespace gerador::bench

int main(int argc, char** argv) {
  using namespace gerador::bench;
  int rc = 0;
  try {
    if (argc >= 3 && std::string(argv[1]) == "--mede")
      rc = Mede(argv[2], argc >= 4 ? std::stoi(argv[3]) : 3);
    else
      rc = Completo(argc >= 2 ? std::stoi(argv[1]) : 60000);
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    rc = 2;
  } catch (const Firebird::FbException&) {
    std::fprintf(stderr, "o Firebird recusou uma consulta do piso\n");
    rc = 2;
  }
  gerador::EncerraBiblioteca();
  return rc;
}
