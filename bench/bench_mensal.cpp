// Benchmark of the monthly follow-up (document kind 1) on the large synthetic municipality
// and on one a quarter of its size: for each file, the time the engine takes to write it
// and the time Firebird alone takes to execute the file's queries and fetch their rows (the
// floor), their ratio, the run's total, and the peak memory of the process. Every time is
// measured twice: wall-clock, and the CPU time of the whole process (every thread, the
// embedded Firebird engine's among them, which runs in this process), which the other
// programs of a shared machine do not inflate; growth from one size to the other is judged
// on the CPU time.
//
//   bench_mensal [COMMITMENTS]      builds both municipalities (60,000 and a quarter by
//                                   default) in a temporary folder and prints the table
//   bench_mensal --mede FOLDER [N]  measures one municipality built by constroi_municipio (best
//                                   of N runs, 3 by default)
//   bench_mensal --piso-de-memoria FOLDER
//                                   the peak memory of Firebird alone running the statements
//                                   that --mede captured in FOLDER
//   bench_mensal --compara N1 OUT1 N2 OUT2
//                                   the table of two saved outputs of --mede, of N1 and N2
//                                   commitments
//
// Each size is built and measured in processes of its own; "run's RSS" is the peak memory of
// the process after its first run (the generation alone), "peak RSS" after the floor and the
// whole readings of the "dataset" column too. BENCH_MANTEM=1 keeps the built municipalities.
#include <sys/resource.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <firebird/Interface.h>
#include <charconv>
#include <fstream>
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

// CPU time of the whole process so far (all its threads), in milliseconds.
double CpuMs() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1000.0 + static_cast<double>(t.tv_nsec) / 1e6;
}

// A span measured both ways.
struct Tempo {
  double parede = 0, cpu = 0;
};

struct Cronometro {
  Relogio::time_point parede = Relogio::now();
  double cpu = CpuMs();
  Tempo Decorrido() const { return {Ms(parede, Relogio::now()), CpuMs() - cpu}; }
};

// The lesser of two measurements, each way on its own.
Tempo Menor(const Tempo& a, const Tempo& b) { return {std::min(a.parede, b.parede), std::min(a.cpu, b.cpu)}; }
Tempo Soma(const Tempo& a, const Tempo& b) { return {a.parede + b.parede, a.cpu + b.cpu}; }

// A runner that shows nothing and times each file from its opening to its closing.
class Silenciosa : public InterfaceExecucao {
 public:
  std::function<void(const std::string&)> aoAbrir, aoFechar;
  std::function<void()> aoProcessar;
  std::map<std::string, Tempo> ms;
  std::map<std::string, std::string> linhas;
  std::vector<std::string> ordem;  // files in the order they closed

  int ArquivoAberto(const std::string& arquivo, const std::string&) override {
    atual_ = arquivo;
    if (aoAbrir) aoAbrir(arquivo);
    inicio_ = Cronometro();
    return 0;
  }
  void ArquivoFechado(int, const StatusArquivo& s) override {
    ms[atual_] = inicio_.Decorrido();
    linhas[atual_] = s.linhas;
    ordem.push_back(atual_);
    if (aoFechar) aoFechar(atual_);
  }
  void ListaLimpa() override {}
  void ProgressoArquivo(int, int, int) override {}
  void ProgressoGeral(int, int) override {}
  Resposta Mensagem(const std::string&, const std::string&, Icone, Botoes) override { return Resposta::Ok; }
  // Called before every statement of the run too (the run's session), with the statement's
  // text already in its dataset.
  void ProcessaEventos() override {
    if (aoProcessar) aoProcessar();
  }
  void Titulo(const std::string&) override {}
  void CursorOcupado(bool) override {}

 private:
  std::string atual_;
  Cronometro inicio_;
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
  // Time to prepare, execute and fetch; `linhas` gets the row count.
  Tempo Executa(const std::string& sql, long& linhas) {
    Firebird::ThrowStatusWrapper s(st_);
    static const unsigned char tpb[] = {isc_tpb_version3, isc_tpb_read, isc_tpb_read_committed, isc_tpb_rec_version,
                                        isc_tpb_wait};
    const Cronometro t0;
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
    return t0.Decorrido();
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
  std::map<std::string, Tempo> motor, piso;
  std::map<std::string, double> abertura;
  std::map<std::string, std::string> linhas;
  Tempo total, totalPiso;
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

// A number in fixed notation with `casas` decimals, whatever the locale.
std::string Fixo(double v, int casas) {
  char buf[64];
  const auto r = std::to_chars(buf, buf + sizeof buf, v, std::chars_format::fixed, casas);
  return std::string(buf, r.ptr);
}

// A number read as Fixo wrote it.
double Numero(const std::string& texto) {
  double v = 0;
  const auto r = std::from_chars(texto.data(), texto.data() + texto.size(), v);
  if (r.ec != std::errc() || r.ptr != texto.data() + texto.size())
    throw std::runtime_error("número ilegível na saída da medição: " + texto);
  return v;
}

// One monthly run of entity 1, March. With `sqls`, every statement a file's datasets ran is
// captured: each dataset's text as it stands before each statement of the run (the run's
// session calls the runner then) and when the file closes, every text once per dataset
// change (a child read in batches runs one statement per batch).
Tempo Executa(TDM& dm, const std::string& saida, Silenciosa& ui, std::map<std::string, std::vector<std::string>>* sqls) {
  GeraTxt g(dm, ui);
  std::string arquivo;
  std::map<Dataset*, std::string> vistos;  // the text last seen in each dataset
  auto captura = [&] {
    if (!sqls || arquivo.empty()) return;
    for (Dataset* d : ConsultasDoArquivo(dm, arquivo)) {
      const std::string& sql = d->CommandText();
      if (sql.empty() || vistos[d] == sql) continue;
      vistos[d] = sql;
      (*sqls)[arquivo].push_back(ComValores(*d));
    }
  };
  ui.aoAbrir = [&](const std::string& nome) {
    arquivo = nome;
    if (sqls) (*sqls)[arquivo].clear();
    // Texts left from the files before are not this file's.
    vistos.clear();
    for (Dataset* d : ConsultasDoArquivo(dm, arquivo)) vistos[d] = d->CommandText();
  };
  ui.aoProcessar = captura;
  ui.aoFechar = [&](const std::string& nome) {
    captura();
    arquivo.clear();
    // The warm-up run tells how far it got (a file that takes minutes shows at once).
    if (sqls) std::fprintf(stderr, "%s %s ms\n", nome.c_str(), Fixo(ui.ms[nome].parede, 1).c_str());
  };
  g.ComboBox_mun = "1338 - ABADIA DOS DOURADOS";
  g.edEmpresa = "1";
  g.rzradio_doc = 1;
  g.RzRadioGroup_lrf = 0;
  g.combobox_mes = "03 - Março";
  g.edpasta = saida;
  const Cronometro t0;
  if (g.BtnOkClick() != ResultadoExecucao::Concluida) throw std::runtime_error("geração: " + g.ErroExecucao());
  return t0.Decorrido();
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
    for (int i = 0; i < vezes; ++i) {
      // The floor: every captured query of every file.
      Tempo soma;
      for (const auto& [arquivo, lista] : sqls) {
        Tempo t;
        double a = 0;
        for (const auto& sql : lista) {
          long n = 0;
          t = Soma(t, piso.Executa(sql, n));
          // The same queries opened as the generators open them, through the data layer.
          Dataset ds("bench", &dm.Conexao);
          ds.SetCommandText(sql);
          const auto t0 = Relogio::now();
          ds.Open();
          a += Ms(t0, Relogio::now());
        }
        m.piso[arquivo] = i == 0 ? t : Menor(m.piso[arquivo], t);
        m.abertura[arquivo] = i == 0 ? a : std::min(m.abertura[arquivo], a);
        soma = Soma(soma, t);
      }
      m.totalPiso = i == 0 ? soma : Menor(m.totalPiso, soma);
      Silenciosa ui;
      const Tempo total = Executa(dm, saida, ui, nullptr);
      m.total = i == 0 ? total : Menor(m.total, total);
      for (const auto& [arquivo, t] : ui.ms) m.motor[arquivo] = i == 0 ? t : Menor(m.motor[arquivo], t);
      if (i == 0) m.ordem = ui.ordem;
    }
  }
  rusage r{};
  getrusage(RUSAGE_SELF, &r);
  // One line per file: wall and CPU time of the engine, of the floor (none for a file
  // without queries), the lines, and the "dataset" column.
  auto tempo = [](const Tempo& x) { return Fixo(x.parede, 1) + " " + Fixo(x.cpu, 1); };
  for (const auto& arquivo : m.ordem) {
    const auto piso = m.piso.find(arquivo);
    const Tempo semPiso{-1, -1};
    std::printf("ARQ %s %s %s %s %s\n", arquivo.c_str(), tempo(m.motor[arquivo]).c_str(),
                tempo(piso != m.piso.end() && piso->second.parede > 0 ? piso->second : semPiso).c_str(),
                m.linhas[arquivo].c_str(), Fixo(m.abertura[arquivo], 1).c_str());
  }
  std::printf("RUN %s %s\n", tempo(m.total).c_str(), tempo(m.totalPiso).c_str());
  std::printf("RSS %ld\n", r.ru_maxrss);
  std::printf("RSSRUN %ld\n", m.rssExecucao);
  return 0;
}

// The memory floor: a process that only attaches to the municipality's database and runs,
// through the raw client API, every statement the run ran (FOLDER/consultas.sql, written by
// --mede), twice. Prints the peak memory after attaching and at the end: what the embedded
// engine itself (its page cache, its sorts, the libraries) holds for this run's statements.
int PisoDeMemoria(const std::string& pastaBase) {
  std::string pasta = pastaBase;
  if (pasta.back() != '/') pasta += '/';
  Configuracao::DefineArquivo(pasta + "tavo.ini");
  std::ifstream f(pasta + "consultas.sql");
  std::stringstream ss;
  ss << f.rdbuf();
  if (!f) throw std::runtime_error("sem " + pasta + "consultas.sql: meça com --mede antes");
  const std::string texto = ss.str();
  std::vector<std::string> sqls;
  // "-- FILE\n" then the statement, ending with ";\n" before the next header or the end.
  for (size_t p = texto.find("-- "); p != std::string::npos;) {
    const size_t ini = texto.find('\n', p) + 1;
    size_t fim = texto.find(";\n-- ", ini);
    const size_t proximo = fim == std::string::npos ? std::string::npos : fim + 2;
    if (fim == std::string::npos) fim = texto.rfind(';');
    sqls.push_back(texto.substr(ini, fim - ini));
    p = proximo;
  }
  rusage r{};
  Piso piso(pasta + "ARQ2012/TAVO2012.FDB");
  getrusage(RUSAGE_SELF, &r);
  const long inicio = r.ru_maxrss;
  for (int vez = 0; vez < 2; ++vez)
    for (const auto& sql : sqls) {
      long n = 0;
      piso.Executa(sql, n);
    }
  getrusage(RUSAGE_SELF, &r);
  std::printf("%zu statements; peak memory: %s MB attached, %s MB after running them twice\n", sqls.size(),
              Fixo(inicio / 1024.0, 1).c_str(), Fixo(r.ru_maxrss / 1024.0, 1).c_str());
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

struct Linhas {
  Tempo motor, piso;  // piso.parede < 0: the file runs no query
  std::string linhas;
  double abertura = 0;
};

struct Resultado {
  std::vector<std::string> ordem;
  std::map<std::string, Linhas> arq;
  Tempo total, totalPiso;
  double construcao = 0;
  long rss = 0, rssExecucao = 0;
};

Resultado Le(const std::string& texto) {
  Resultado r;
  std::istringstream in(texto);
  std::string tipo;
  auto tempo = [&in] {
    std::string parede, cpu;
    in >> parede >> cpu;
    return Tempo{Numero(parede), Numero(cpu)};
  };
  while (in >> tipo) {
    if (tipo == "ARQ") {
      std::string nome, abertura;
      Linhas l;
      in >> nome;
      l.motor = tempo();
      l.piso = tempo();
      in >> l.linhas >> abertura;
      l.abertura = Numero(abertura);
      r.ordem.push_back(nome);
      r.arq[nome] = l;
    } else if (tipo == "RUN") {
      r.total = tempo();
      r.totalPiso = tempo();
    } else if (tipo == "RSS" || tipo == "RSSRUN") {
      std::string v;
      in >> v;
      (tipo == "RSS" ? r.rss : r.rssExecucao) = static_cast<long>(Numero(v));
    } else {
      std::string resto;
      std::getline(in, resto);
    }
  }
  return r;
}

// "1,234" for 1234 (the README's tables).
std::string Milhar(const std::string& inteiro) {
  std::string s;
  for (size_t i = 0; i < inteiro.size(); ++i) {
    if (i && (inteiro.size() - i) % 3 == 0) s += ',';
    s += inteiro[i];
  }
  return s;
}

std::string Razao(double a, double b) { return b > 0 ? Fixo(a / b, 2) : "–"; }

// The table of both sizes, as the README shows it: per file the lines, the engine's and the
// floor's CPU time and their ratio, the engine's wall-clock time, and the growth of the CPU
// times from the smaller size to the larger.
void Imprime(std::vector<Resultado>& rs, int menor, int maior) {
  const std::string fator = "×" + std::to_string(maior / std::max(menor, 1));
  std::printf("Monthly follow-up, entity 1, March 2012 (best of the runs after a warm-up; ms)\n\n");
  std::printf("| file | lines (%s) | engine CPU | floor CPU | ratio | engine wall | lines (%s) | engine CPU | floor CPU "
              "| ratio | engine wall | engine %s data | floor %s data |\n",
              Milhar(std::to_string(menor)).c_str(), Milhar(std::to_string(maior)).c_str(), fator.c_str(),
              fator.c_str());
  std::printf("|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|\n");
  auto linha = [](const std::string& nome, const std::vector<std::pair<const Linhas*, bool>>& ls) {
    std::string out = "| " + nome;
    for (const auto& [l, _] : ls) {
      const bool piso = l->piso.cpu >= 0;
      out += " | " + (l->linhas.empty() ? std::string() : Milhar(l->linhas)) + " | " + Fixo(l->motor.cpu, 1) + " | " +
             (piso ? Fixo(l->piso.cpu, 1) : "–") + " | " + (piso ? Razao(l->motor.cpu, l->piso.cpu) : "–") + " | " +
             Fixo(l->motor.parede, 1);
    }
    const Linhas& a = *ls[0].first;
    const Linhas& b = *ls[1].first;
    const bool piso = a.piso.cpu > 0 && b.piso.cpu > 0;
    out += " | " + (piso ? Razao(b.motor.cpu, a.motor.cpu) : "–") + " | " + (piso ? Razao(b.piso.cpu, a.piso.cpu) : "–") +
           " |";
    std::printf("%s\n", out.c_str());
  };
  for (const auto& nome : rs[1].ordem) linha(nome, {{&rs[0].arq[nome], true}, {&rs[1].arq[nome], true}});
  Linhas total[2];
  for (int i = 0; i < 2; ++i) {
    total[i].motor = rs[i].total;
    total[i].piso = rs[i].totalPiso;
  }
  linha("whole run", {{&total[0], true}, {&total[1], true}});
  std::printf("\n| | %s | %s |\n|---|---:|---:|\n", Milhar(std::to_string(menor)).c_str(),
              Milhar(std::to_string(maior)).c_str());
  std::printf("| whole run, wall-clock (engine / floor) | %s / %s ms | %s / %s ms |\n", Fixo(rs[0].total.parede, 1).c_str(),
              Fixo(rs[0].totalPiso.parede, 1).c_str(), Fixo(rs[1].total.parede, 1).c_str(),
              Fixo(rs[1].totalPiso.parede, 1).c_str());
  std::printf("| peak memory of the run (ru_maxrss after the warm-up run) | %s MB | %s MB |\n",
              Fixo(rs[0].rssExecucao / 1024.0, 1).c_str(), Fixo(rs[1].rssExecucao / 1024.0, 1).c_str());
  std::printf("| peak memory of the measuring process | %s MB | %s MB |\n", Fixo(rs[0].rss / 1024.0, 1).c_str(),
              Fixo(rs[1].rss / 1024.0, 1).c_str());
  if (rs[0].construcao > 0)
    std::printf("| building the database | %s s | %s s |\n", Fixo(rs[0].construcao / 1000.0, 1).c_str(),
                Fixo(rs[1].construcao / 1000.0, 1).c_str());
}

// The table of two measurements saved from `--mede`, of `menor` and `maior` commitments.
int Compara(int menor, const std::string& arquivoMenor, int maior, const std::string& arquivoMaior) {
  auto le = [](const std::string& caminho) {
    std::ifstream f(caminho);
    std::stringstream ss;
    ss << f.rdbuf();
    if (!f) throw std::runtime_error("não foi possível ler " + caminho);
    return Le(ss.str());
  };
  std::vector<Resultado> rs = {le(arquivoMenor), le(arquivoMaior)};
  Imprime(rs, menor, maior);
  return 0;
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
  Imprime(rs, tamanhos[0], tamanhos[1]);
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
    else if (argc >= 3 && std::string(argv[1]) == "--piso-de-memoria")
      rc = PisoDeMemoria(argv[2]);
    else if (argc >= 6 && std::string(argv[1]) == "--compara")
      rc = Compara(std::stoi(argv[2]), argv[3], std::stoi(argv[4]), argv[5]);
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
