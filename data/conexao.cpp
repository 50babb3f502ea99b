#include "data/conexao.h"

#include <cerrno>

#include <firebird/Interface.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <clocale>
#include <chrono>
#include <cmath>
#include <condition_variable>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <map>
#include <mutex>
#include <utility>
#include <optional>
#include <set>
#include <system_error>
#include <thread>

#include "data/texto.h"

#ifdef _WIN32
#include <windows.h>
#else
#include <dlfcn.h>
#include <langinfo.h>
#include <sys/stat.h>
#include <unistd.h>
#include <pthread.h>
#include <signal.h>
#endif

namespace gerador {

using namespace Firebird;

namespace {

// Firebird counts dates from 17/11/1858; our day 0 is 30/12/1899.
constexpr int kDiasAte1899 = 15018;
constexpr int kCharsetWin1252 = 53;

struct Biblioteca {
  void* handle = nullptr;
  IMaster* master = nullptr;
};

std::mutex g_trava;
std::map<std::string, Biblioteca> g_bibliotecas;

void FechaModulo(void* h) {
#ifdef _WIN32
  FreeLibrary(reinterpret_cast<HMODULE>(h));
#else
  dlclose(h);
#endif
}

// The client library turns a file name into the system's character set as the process's
// locale names it, once, when it first needs it. A process left in the "C" locale (plain
// ASCII) could then open no folder with an accent: file names here are UTF-8, so the
// character type becomes UTF-8 before the library is first loaded. Any other locale the
// program (or the user) chose is kept.
void NomesDeArquivoEmUtf8() {
#ifndef _WIN32
  const char* codigo = nl_langinfo(CODESET);
  if (codigo && std::strcmp(codigo, "ANSI_X3.4-1968") != 0 && std::strcmp(codigo, "ASCII") != 0) return;
  if (!std::setlocale(LC_CTYPE, "C.UTF-8")) std::setlocale(LC_CTYPE, "C.utf8");
#endif
}

#ifndef _WIN32
// `pasta` as a folder of this user's alone: created with mode 0700 when missing; refused
// (false) when it is a symbolic link, not a folder, or someone else's.
bool PastaSoDoUsuario(const std::string& pasta) {
  if (mkdir(pasta.c_str(), 0700) != 0 && errno != EEXIST) return false;
  struct stat st;
  if (lstat(pasta.c_str(), &st) != 0 || !S_ISDIR(st.st_mode) || st.st_uid != geteuid()) return false;
  return (st.st_mode & 077) == 0 || chmod(pasta.c_str(), 0700) == 0;
}

// A folder that exists and is the user's own (the base under which the lock folder goes).
bool PastaDoProprioUsuario(const char* pasta) {
  struct stat st;
  return pasta && *pasta == '/' && stat(pasta, &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == geteuid();
}
#endif

}  // namespace

std::string PastaTravasPropria() {
#ifdef _WIN32
  return {};
#else
  // The session's runtime folder (private, emptied at logout), else the user's cache
  // folder, else a folder of the user's own in /tmp.
  auto sob = [](const std::string& base) -> std::string {
    const std::string programa = base + "/gerador-csv", travas = programa + "/firebird";
    return PastaSoDoUsuario(programa) && PastaSoDoUsuario(travas) ? travas : std::string();
  };
  std::string pasta;
  if (const char* r = std::getenv("XDG_RUNTIME_DIR"); PastaDoProprioUsuario(r)) pasta = sob(r);
  if (pasta.empty()) {
    const char* cache = std::getenv("XDG_CACHE_HOME");
    if (PastaDoProprioUsuario(cache)) {
      pasta = sob(cache);
    } else if (const char* casa = std::getenv("HOME"); PastaDoProprioUsuario(casa)) {
      const std::string c = std::string(casa) + "/.cache";
      if (PastaSoDoUsuario(c) || PastaDoProprioUsuario(c.c_str())) pasta = sob(c);
    }
  }
  if (pasta.empty()) {
    const std::string tmp = "/tmp/gerador-csv-" + std::to_string(geteuid());
    if (PastaSoDoUsuario(tmp)) {
      const std::string travas = tmp + "/firebird";
      if (PastaSoDoUsuario(travas)) pasta = travas;
    }
  }
  return pasta;
#endif
}

namespace {

// The embedded engine keeps its lock files in one folder; by default the machine's
// /tmp/firebird, which belongs to the group "firebird" once a Firebird server has run (and
// to whoever first created it otherwise): another user could then open no local database.
// Each user gets a lock folder of their own, set before the engine loads, unless
// FIREBIRD_LOCK already names one. Two processes with different lock folders never share a
// database file: the second is refused by the engine (see EmUsoPorOutroPrograma), as it is
// with one folder, since the embedded engine holds the file for its process alone.
void DefinePastaDeTravas() {
#ifndef _WIN32
  const char* atual = std::getenv("FIREBIRD_LOCK");
  if (atual && *atual) return;
  const std::string pasta = PastaTravasPropria();
  if (!pasta.empty()) setenv("FIREBIRD_LOCK", pasta.c_str(), 1);
#endif
}

IMaster* CarregaBiblioteca(const std::string& nome) {
  std::lock_guard<std::mutex> l(g_trava);
  auto it = g_bibliotecas.find(nome);
  if (it != g_bibliotecas.end()) return it->second.master;
  if (g_bibliotecas.empty()) {
    NomesDeArquivoEmUtf8();
    DefinePastaDeTravas();
  }
  using GetMaster = IMaster* (*)();
#ifdef _WIN32
  HMODULE h = LoadLibraryA(nome.c_str());
  if (!h) throw ErroBiblioteca(nome, "não foi possível carregar a biblioteca " + nome);
  auto fn = reinterpret_cast<GetMaster>(GetProcAddress(h, "fb_get_master_interface"));
#else
  void* h = dlopen(nome.c_str(), RTLD_NOW | RTLD_GLOBAL);
  if (!h) {
    const char* e = dlerror();
    throw ErroBiblioteca(nome, std::string("não foi possível carregar a biblioteca ") + nome +
                                   (e ? std::string(": ") + e : std::string()));
  }
  auto fn = reinterpret_cast<GetMaster>(dlsym(h, "fb_get_master_interface"));
#endif
  if (!fn) {
    FechaModulo(reinterpret_cast<void*>(h));
    throw ErroBiblioteca(nome, "a biblioteca " + nome + " não é um cliente Firebird", false);
  }
  Biblioteca b;
  b.handle = reinterpret_cast<void*>(h);
  b.master = fn();
  g_bibliotecas[nome] = b;
  return b.master;
}

// One reference to a Firebird interface, released when the holder goes, on every path.
// An interface whose close, commit, rollback or detach succeeded is released by that call
// itself: Solta() then only forgets it.
template <class T>
class Ref {
 public:
  Ref() = default;
  explicit Ref(T* p) : p_(p) {}
  ~Ref() { Libera(); }
  Ref(const Ref&) = delete;
  Ref& operator=(const Ref&) = delete;
  Ref& operator=(T* p) {
    Libera();
    p_ = p;
    return *this;
  }
  T* operator->() const { return p_; }
  T* get() const { return p_; }
  explicit operator bool() const { return p_ != nullptr; }
  T* Solta() { return std::exchange(p_, nullptr); }
  void Libera() {
    if (p_) std::exchange(p_, nullptr)->release();
  }

 private:
  T* p_ = nullptr;
};

// The embedded engine's text when another process holds the database file.
bool EmUsoPorOutroPrograma(const std::string& texto) {
  return MaiusculasAscii(texto).find("ALREADY OPENED WITH ENGINE INSTANCE") != std::string::npos;
}

// A write of the database's files that the system refused for space or size: the engine's
// English text gives way to the program's words.
std::string GravacaoRecusada(IStatus* st) {
  const ISC_STATUS* v = st->getErrors();
  for (size_t i = 0; v != nullptr && i < 60 && v[i] != isc_arg_end; i += v[i] == isc_arg_cstring ? 3 : 2) {
    if (v[i] != isc_arg_unix) continue;
    switch (v[i + 1]) {
      case EFBIG: return "disco cheio (o arquivo passou do tamanho máximo permitido)";
      case ENOSPC: return "disco cheio (não há espaço livre)";
#ifdef EDQUOT
      case EDQUOT: return "disco cheio (a cota de espaço do usuário acabou)";
#endif
      default: break;
    }
  }
  return {};
}

std::string TextoStatus(IMaster* master, IStatus* st) {
  const std::string recusa = GravacaoRecusada(st);
  if (!recusa.empty()) return "Não foi possível gravar no arquivo da base de dados: " + recusa + ".";
  char buf[4096];
  buf[0] = 0;
  master->getUtilInterface()->formatStatus(buf, sizeof buf, st);
  // The system's own messages come in its charset (UTF-8), the database's in Windows-1252.
  return TextoDoSistemaOuCp1252(buf);
}

// The status vector's codes and the system error it carries.
ErroBanco ErroDoStatus(const std::string& texto, IStatus* st) {
  std::vector<long> codigos;
  int sistema = 0;
  const intptr_t* v = st->getErrors();
  while (v && *v != isc_arg_end) {
    const intptr_t tipo = *v++;
    switch (tipo) {
      case isc_arg_gds: codigos.push_back(static_cast<long>(*v++)); break;
      case isc_arg_cstring: v += 2; break;
      case isc_arg_unix:
      case isc_arg_win32:
        if (sistema == 0) sistema = static_cast<int>(*v);
        ++v;
        break;
      default: ++v; break;
    }
  }
  return ErroBanco(texto, std::move(codigos), sistema);
}

}  // namespace

// Test seam: creations of the statement thread still to fail.
std::atomic<int> g_threadsAFalhar{0};

struct Conexao::Impl {
  IMaster* master = nullptr;
  IUtil* util = nullptr;
  IProvider* provider = nullptr;
  IStatus* st = nullptr;
  IAttachment* att = nullptr;
  ITransaction* tra = nullptr;  // the explicit transaction, when one is active

  // Cancela may come from any thread (the signal thread, the acompanhamento) while the
  // owner's thread opens or closes the connection or a session: `att` is changed, and the
  // session and the engine's cancel are used, under this lock.
  mutable std::mutex travaCancela;
  Conexao::Sessao* sessao = nullptr;  // the open session
  std::atomic<bool> cancelar{false};
  std::set<Cursor::Impl*> cursores;  // open forward-only readings, ended by Fecha

  // While a session with an acompanhamento is open, statements run on this thread of the
  // connection and the caller's thread keeps calling the acompanhamento until they end: a
  // long execution or sort inside the engine does not hold the caller. Created at the first
  // such statement, joined before anything else of the connection goes.
  struct Trabalhador {
    std::thread thread;
    std::mutex m;
    std::condition_variable cv;
    std::function<void()> tarefa;
    bool pronta = false, fim = false;

    void Laco() {
      std::unique_lock<std::mutex> l(m);
      for (;;) {
        cv.wait(l, [&] { return fim || (tarefa && !pronta); });
        if (fim) return;
        auto t = std::move(tarefa);
        l.unlock();
        t();
        l.lock();
        tarefa = nullptr;
        pronta = true;
        cv.notify_all();
      }
    }
    ~Trabalhador() {
      if (!thread.joinable()) return;
      {
        std::lock_guard<std::mutex> l(m);
        fim = true;
      }
      cv.notify_all();
      thread.join();
    }
  };
  std::unique_ptr<Trabalhador> trabalhador;
  std::atomic<bool> emSegundoPlano{false};  // a statement runs on the trabalhador

  // The trabalhador with its thread running. A thread the system refuses leaves nothing
  // behind: the statement fails with that reason and the next one tries again.
  Trabalhador& Trabalha() {
    if (trabalhador) return *trabalhador;
    auto novo = std::make_unique<Trabalhador>();
    try {
      if (g_threadsAFalhar > 0 && g_threadsAFalhar.fetch_sub(1) > 0)
        throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
      novo->thread = std::thread([t = novo.get()] {
#ifndef _WIN32
        // Signals belong to the program's own signal thread.
        sigset_t todos;
        sigfillset(&todos);
        pthread_sigmask(SIG_BLOCK, &todos, nullptr);
#endif
        t->Laco();
      });
    } catch (const std::system_error& e) {
      throw std::runtime_error(std::string("Não foi possível criar a thread que executa as instruções na base de "
                                           "dados: ") +
                               e.what());
    }
    trabalhador = std::move(novo);
    return *trabalhador;
  }

  // Refuses a call that would re-enter the connection while a statement is under way (from
  // the acompanhamento: a window's event).
  void ExigeLivre() const {
    if (emSegundoPlano) throw ErroBanco("A base de dados está ocupada com outra instrução");
  }

  // Drops a cancel, both the flag and one that reached the engine after its statement had
  // ended (it would stop the next one): disabling and enabling cancels drops it.
  void LimpaCancelamento() {
    std::lock_guard<std::mutex> l(travaCancela);
    cancelar = false;
    if (!att) return;
    IStatus* status = master->getStatus();
    CheckStatusWrapper s(status);
    att->cancelOperation(&s, fb_cancel_disable);
    att->cancelOperation(&s, fb_cancel_enable);
    status->dispose();
  }

  const std::function<void()>* Acompanhamento() const {
    return sessao && sessao->acompanhamento_ ? &sessao->acompanhamento_ : nullptr;
  }

  // Runs `corpo` on the trabalhador, calling the acompanhamento every few milliseconds
  // until it ends; its exception, if any, is thrown here.
  template <class R, class F>
  R EmSegundoPlano(F&& corpo) {
    Trabalhador& w = Trabalha();
    // The session may end from the acompanhamento (it should not): its function is kept.
    const std::function<void()> acompanhamento = sessao->acompanhamento_;
    std::optional<R> resultado;
    std::exception_ptr erro;
    emSegundoPlano = true;
    {
      std::lock_guard<std::mutex> l(w.m);
      w.pronta = false;
      w.tarefa = [&] {
        try {
          resultado.emplace(corpo());
        } catch (...) {
          erro = std::current_exception();
        }
      };
    }
    w.cv.notify_all();
    // The statement holds references to this frame: whatever the acompanhamento does, it
    // is waited for.
    std::exception_ptr erroAcompanhamento;
    for (;;) {
      {
        std::unique_lock<std::mutex> l(w.m);
        if (w.cv.wait_for(l, std::chrono::milliseconds(20), [&] { return w.pronta; })) break;
      }
      if (erroAcompanhamento) continue;
      try {
        acompanhamento();
      } catch (...) {
        erroAcompanhamento = std::current_exception();
        cancelar = true;
      }
    }
    emSegundoPlano = false;
    if (erroAcompanhamento) std::rethrow_exception(erroAcompanhamento);
    if (erro) std::rethrow_exception(erro);
    return std::move(*resultado);
  }

  ~Impl() {
    // The thread first: nothing of the connection may go while it could still run.
    trabalhador.reset();
    if (st) st->dispose();
    if (provider) provider->release();
  }

  [[noreturn]] void Falha(const FbException& e) {
    const intptr_t* v = e.getStatus()->getErrors();
    for (; v && v[0] == isc_arg_gds && v[1]; v += 2)
      if (v[1] == isc_cancelled) throw ErroCancelado(TextoStatus(master, e.getStatus()));
    if (cancelar) throw ErroCancelado(TextoStatus(master, e.getStatus()));
    throw ErroBanco(TextoStatus(master, e.getStatus()));
  }

  // A point where the program may look at its windows; a cancel asked for ends the
  // statement here.
  void Acompanha() {
    if (!emSegundoPlano)
      if (const auto* a = Acompanhamento()) (*a)();
    if (cancelar) throw ErroCancelado("Operação cancelada pelo usuário");
  }

  void Inicializa(const std::string& biblioteca) {
    if (master) return;
    master = CarregaBiblioteca(biblioteca);
    util = master->getUtilInterface();
    provider = master->getDispatcher();
    st = master->getStatus();
  }

  std::vector<unsigned char> Dpb(const ParametrosConexao& p, bool criar) {
    ThrowStatusWrapper s(st);
    try {
      struct Construtor {
        IXpbBuilder* b;
        ~Construtor() { b->dispose(); }
      } construtor{util->getXpbBuilder(&s, IXpbBuilder::DPB, nullptr, 0)};
      IXpbBuilder* dpb = construtor.b;
      // The file name and every text of the block in UTF-8: a folder with accents reaches
      // the engine as the file system names it.
      dpb->insertTag(&s, isc_dpb_utf8_filename);
      if (!p.usuario.empty()) dpb->insertString(&s, isc_dpb_user_name, p.usuario.c_str());
      if (!p.senha.empty()) dpb->insertString(&s, isc_dpb_password, p.senha.c_str());
      if (!p.papel.empty() && !criar) dpb->insertString(&s, isc_dpb_sql_role_name, p.papel.c_str());
      dpb->insertString(&s, isc_dpb_lc_ctype, "WIN1252");
      dpb->insertInt(&s, isc_dpb_sql_dialect, 3);
      // A server that takes the connection and never answers holds the attach for the
      // client's own limit (three minutes), and nothing interrupts an attach under way, not
      // even Ctrl-C or Cancelar. Bounded here: a server answers this first exchange in a
      // fraction of a second; the limit covers only the connection, not statements.
      dpb->insertInt(&s, isc_dpb_connect_timeout, kEsperaConexaoSegundos);
      if (criar) {
        dpb->insertString(&s, isc_dpb_set_db_charset, "WIN1252");
        dpb->insertInt(&s, isc_dpb_page_size, 8192);
      }
      const unsigned char* b = dpb->getBuffer(&s);
      return std::vector<unsigned char>(b, b + dpb->getBufferLength(&s));
    } catch (const FbException& e) {
      Falha(e);
    }
  }

  ITransaction* NovaTransacao(int esperaBloqueio = 0) {
    ThrowStatusWrapper s(st);
    std::vector<unsigned char> tpb = {isc_tpb_version3, isc_tpb_write, isc_tpb_read_committed, isc_tpb_rec_version,
                                      isc_tpb_wait};
    if (esperaBloqueio > 0) {
      // isc_tpb_lock_timeout, a 4-byte little-endian count of seconds.
      const auto n = static_cast<unsigned>(esperaBloqueio);
      tpb.insert(tpb.end(), {isc_tpb_lock_timeout, 4, static_cast<unsigned char>(n & 0xFF),
                             static_cast<unsigned char>((n >> 8) & 0xFF), static_cast<unsigned char>((n >> 16) & 0xFF),
                             static_cast<unsigned char>((n >> 24) & 0xFF)});
    }
    try {
      return att->startTransaction(&s, static_cast<unsigned>(tpb.size()), tpb.data());
    } catch (const FbException& e) {
      Falha(e);
    }
  }

  void ExigeConexao() const {
    if (!att) throw ErroBanco("Não há conexão com a base de dados");
  }

  // ----- values in and out of message buffers

  static std::string LeBlob(Impl& c, ITransaction* t, ISC_QUAD id) {
    ThrowStatusWrapper s(c.st);
    Ref<IBlob> blob(c.att->openBlob(&s, t, &id, 0, nullptr));
    std::string bytes;
    char buf[32768];
    for (;;) {
      unsigned lido = 0;
      int r = blob->getSegment(&s, sizeof buf, buf, &lido);
      if (r == IStatus::RESULT_OK || r == IStatus::RESULT_SEGMENT) {
        bytes.append(buf, lido);
        continue;
      }
      break;
    }
    blob->close(&s);
    blob.Solta();
    return bytes;
  }

  struct Coluna {
    unsigned tipo, subtipo, tamanho, offset, nullOffset;
    int escala;
  };

  static DefCampo DefineCampo(IMessageMetadata* m, unsigned i, ThrowStatusWrapper& s, Coluna& c) {
    c.tipo = m->getType(&s, i) & ~1u;
    c.subtipo = m->getSubType(&s, i);
    c.tamanho = m->getLength(&s, i);
    c.offset = m->getOffset(&s, i);
    c.nullOffset = m->getNullOffset(&s, i);
    c.escala = m->getScale(&s, i);
    DefCampo d;
    d.nome = Cp1252ParaUtf8(m->getAlias(&s, i));
    switch (c.tipo) {
      case SQL_TEXT:
      case SQL_VARYING:
        d.tipo = TipoCampo::String;
        d.tamanho = static_cast<int>(c.tamanho);
        break;
      case SQL_SHORT:
      case SQL_LONG:
      case SQL_INT64:
        d.tipo = c.escala < 0 ? TipoCampo::Float : TipoCampo::Integer;
        break;
      case SQL_FLOAT:
      case SQL_DOUBLE:
      case SQL_D_FLOAT:
        d.tipo = TipoCampo::Float;
        break;
      case SQL_TYPE_DATE:
        d.tipo = TipoCampo::Date;
        break;
      case SQL_TYPE_TIME:
        d.tipo = TipoCampo::Time;
        break;
      case SQL_TIMESTAMP:
        d.tipo = TipoCampo::DateTime;
        break;
      case SQL_BOOLEAN:
        d.tipo = TipoCampo::Boolean;
        break;
      case SQL_BLOB:
        d.tipo = TipoCampo::Memo;
        break;
      default:
        d.tipo = TipoCampo::String;
        d.tamanho = static_cast<int>(c.tamanho);
        break;
    }
    return d;
  }

  static int64_t LeInteiro(const unsigned char* p, unsigned tipo) {
    switch (tipo) {
      case SQL_SHORT: { int16_t v; std::memcpy(&v, p, 2); return v; }
      case SQL_LONG: { int32_t v; std::memcpy(&v, p, 4); return v; }
      default: { int64_t v; std::memcpy(&v, p, 8); return v; }
    }
  }

  Valor LeValor(ITransaction* t, const unsigned char* buf, const Coluna& c) {
    int16_t nulo;
    std::memcpy(&nulo, buf + c.nullOffset, 2);
    if (nulo) return Valor();
    const unsigned char* p = buf + c.offset;
    switch (c.tipo) {
      case SQL_TEXT:
        return Valor(Cp1252ParaUtf8(std::string_view(reinterpret_cast<const char*>(p), c.tamanho)));
      case SQL_VARYING: {
        uint16_t n;
        std::memcpy(&n, p, 2);
        return Valor(Cp1252ParaUtf8(std::string_view(reinterpret_cast<const char*>(p + 2), n)));
      }
      case SQL_SHORT:
      case SQL_LONG:
      case SQL_INT64: {
        int64_t v = LeInteiro(p, c.tipo);
        if (c.escala < 0) return Valor(static_cast<double>(v) / std::pow(10.0, -c.escala));
        return Valor(v);
      }
      case SQL_FLOAT: { float v; std::memcpy(&v, p, 4); return Valor(static_cast<double>(v)); }
      case SQL_DOUBLE:
      case SQL_D_FLOAT: { double v; std::memcpy(&v, p, 8); return Valor(v); }
      case SQL_TYPE_DATE: {
        ISC_DATE d; std::memcpy(&d, p, sizeof d);
        return Valor(DataHora{static_cast<int32_t>(d) - kDiasAte1899, 0});
      }
      case SQL_TYPE_TIME: {
        ISC_TIME tm; std::memcpy(&tm, p, sizeof tm);
        return Valor(DataHora{0, static_cast<int32_t>(tm / 10)});
      }
      case SQL_TIMESTAMP: {
        ISC_TIMESTAMP ts; std::memcpy(&ts, p, sizeof ts);
        return Valor(DataHora{static_cast<int32_t>(ts.timestamp_date) - kDiasAte1899,
                              static_cast<int32_t>(ts.timestamp_time / 10)});
      }
      case SQL_BOOLEAN: return Valor(*p != 0);
      case SQL_BLOB: {
        ISC_QUAD id; std::memcpy(&id, p, sizeof id);
        return Valor(Cp1252ParaUtf8(LeBlob(*this, t, id)));
      }
      default:
        return Valor();
    }
  }

  // Input message: every parameter takes the type of the value bound to it; the server
  // converts to the parameter's own type.
  struct Entrada {
    IMessageMetadata* meta = nullptr;
    std::vector<unsigned char> buffer;
    ~Entrada() { if (meta) meta->release(); }
  };

  void MontaEntrada(IStatement* stmt, ITransaction* t, const std::vector<Valor>& params, Entrada& e) {
    ThrowStatusWrapper s(st);
    Ref<IMessageMetadata> orig(stmt->getInputMetadata(&s));
    unsigned n = orig->getCount(&s);
    if (n != params.size())
      throw ErroBanco("Número de parâmetros incorreto: a instrução espera " + std::to_string(n) +
                      ", recebeu " + std::to_string(params.size()));
    if (n == 0) return;
    Ref<IMetadataBuilder> b(orig->getBuilder(&s));
    std::vector<std::string> textos(n);
    for (unsigned i = 0; i < n; ++i) {
      const Valor& v = params[i];
      if (v.Nulo()) {
        b->setType(&s, i, orig->getType(&s, i) | 1);
        continue;
      }
      if (v.EhInteiro()) { b->setType(&s, i, SQL_INT64 | 1); b->setScale(&s, i, 0); b->setLength(&s, i, 8); }
      else if (v.EhReal()) { b->setType(&s, i, SQL_DOUBLE | 1); b->setScale(&s, i, 0); b->setLength(&s, i, 8); }
      else if (v.EhLogico()) { b->setType(&s, i, SQL_BOOLEAN | 1); b->setLength(&s, i, 1); }
      else if (v.EhDataHora()) { b->setType(&s, i, SQL_TIMESTAMP | 1); b->setLength(&s, i, sizeof(ISC_TIMESTAMP)); }
      else {
        textos[i] = Utf8ParaCp1252(*v.Texto());
        unsigned tipoOrig = orig->getType(&s, i) & ~1u;
        if (tipoOrig == SQL_BLOB) {
          b->setType(&s, i, SQL_BLOB | 1);
          b->setSubType(&s, i, 1);
          b->setLength(&s, i, sizeof(ISC_QUAD));
        } else {
          b->setType(&s, i, SQL_VARYING | 1);
          b->setLength(&s, i, static_cast<unsigned>(std::max<size_t>(textos[i].size(), 1)));
          b->setCharSet(&s, i, kCharsetWin1252);
        }
        b->setScale(&s, i, 0);
      }
    }
    e.meta = b->getMetadata(&s);
    e.buffer.assign(e.meta->getMessageLength(&s), 0);
    for (unsigned i = 0; i < n; ++i) {
      const Valor& v = params[i];
      unsigned char* p = e.buffer.data() + e.meta->getOffset(&s, i);
      int16_t* nulo = reinterpret_cast<int16_t*>(e.buffer.data() + e.meta->getNullOffset(&s, i));
      if (v.Nulo()) { *nulo = -1; continue; }
      *nulo = 0;
      if (v.EhInteiro()) { int64_t x = v.Inteiro(); std::memcpy(p, &x, 8); }
      else if (v.EhReal()) { double x = v.Real(); std::memcpy(p, &x, 8); }
      else if (v.EhLogico()) { *p = v.Logico() ? 1 : 0; }
      else if (v.EhDataHora()) {
        ISC_TIMESTAMP ts;
        ts.timestamp_date = v.Data().dias + kDiasAte1899;
        ts.timestamp_time = static_cast<ISC_TIME>(v.Data().ms) * 10;
        std::memcpy(p, &ts, sizeof ts);
      } else if ((e.meta->getType(&s, i) & ~1u) == SQL_BLOB) {
        ISC_QUAD id{};
        Ref<IBlob> blob(att->createBlob(&s, t, &id, 0, nullptr));
        const std::string& bytes = textos[i];
        for (size_t k = 0; k < bytes.size(); k += 32768) {
          unsigned n2 = static_cast<unsigned>(std::min<size_t>(32768, bytes.size() - k));
          blob->putSegment(&s, n2, bytes.data() + k);
        }
        blob->close(&s);
        blob.Solta();
        std::memcpy(p, &id, sizeof id);
      } else {
        uint16_t len = static_cast<uint16_t>(textos[i].size());
        std::memcpy(p, &len, 2);
        std::memcpy(p + 2, textos[i].data(), len);
      }
    }
  }
};

// ---------------------------------------------------------------- forward-only readings

struct Cursor::Impl {
  Conexao::Impl* c;
  ITransaction* t = nullptr;
  bool propria = false;  // its own transaction, committed when it ends
  IStatement* stmt = nullptr;
  IResultSet* rs = nullptr;
  IMessageMetadata* out = nullptr;
  std::vector<Conexao::Impl::Coluna> colunas;
  std::vector<DefCampo> campos;
  std::vector<unsigned char> buffer;
  bool fim = false;

  explicit Impl(Conexao::Impl& conexao) : c(&conexao) { c->cursores.insert(this); }
  ~Impl() { Libera(); }

  // Ends the reading: the result set and the statement are freed and its own transaction
  // committed (it only read). Whatever the engine answers, everything is released.
  void Libera() noexcept {
    if (!c) return;
    IStatus* st = c->master->getStatus();
    CheckStatusWrapper s(st);
    auto encerra = [&](auto* p, auto fecha) {
      if (!p) return;
      s.init();
      fecha(p);
      if (s.getState() & IStatus::STATE_ERRORS) p->release();
    };
    encerra(rs, [&](IResultSet* p) { p->close(&s); });
    encerra(stmt, [&](IStatement* p) { p->free(&s); });
    if (out) out->release();
    if (propria) encerra(t, [&](ITransaction* p) { p->commit(&s); });
    st->dispose();
    rs = nullptr;
    stmt = nullptr;
    out = nullptr;
    t = nullptr;
    c->cursores.erase(this);
    c = nullptr;
  }

  void Abre(const std::string& sql, const std::vector<Valor>& params) {
    Conexao::Impl& conexao = *c;
    ThrowStatusWrapper s(conexao.st);
    try {
      c->ExigeConexao();
      if (c->tra) {
        t = c->tra;
      } else {
        t = c->NovaTransacao();
        propria = true;
      }
      stmt = c->att->prepare(&s, t, 0, Utf8ParaCp1252(sql).c_str(), 3, IStatement::PREPARE_PREFETCH_METADATA);
      Conexao::Impl::Entrada e;
      c->MontaEntrada(stmt, t, params, e);
      out = stmt->getOutputMetadata(&s);
      const unsigned n = out->getCount(&s);
      if (n == 0 || !(stmt->getFlags(&s) & IStatement::FLAG_HAS_CURSOR))
        throw ErroBanco("A instrução não é uma consulta que devolve linhas");
      colunas.resize(n);
      for (unsigned i = 0; i < n; ++i) campos.push_back(Conexao::Impl::DefineCampo(out, i, s, colunas[i]));
      buffer.resize(out->getMessageLength(&s));
      rs = stmt->openCursor(&s, t, e.meta, e.meta ? e.buffer.data() : nullptr, out, 0);
    } catch (const FbException& e) {
      Libera();
      conexao.Falha(e);
    } catch (...) {
      Libera();
      throw;
    }
  }

  bool Proximas(std::vector<Linha>& linhas, size_t maximo) {
    linhas.clear();
    if (fim) return false;
    Conexao::Impl& conexao = *c;
    ThrowStatusWrapper s(conexao.st);
    try {
      const unsigned n = static_cast<unsigned>(colunas.size());
      while (linhas.size() < maximo) {
        if (rs->fetchNext(&s, buffer.data()) != IStatus::RESULT_OK) {
          fim = true;  // the statement and its transaction end at once
          Libera();
          break;
        }
        Linha l(n);
        for (unsigned i = 0; i < n; ++i) l[i] = conexao.LeValor(t, buffer.data(), colunas[i]);
        linhas.push_back(std::move(l));
        if (conexao.cancelar) throw ErroCancelado("Operação cancelada pelo usuário");
      }
    } catch (const FbException& e) {
      Libera();
      conexao.Falha(e);
    } catch (...) {
      Libera();
      throw;
    }
    return !linhas.empty();
  }
};

std::string MotivoFalhaConexao(const ErroBanco& e) {
  const auto& c = e.Codigos();
  const auto tem = [&](long codigo) { return std::find(c.begin(), c.end(), codigo) != c.end(); };
  if (MaiusculasAscii(e.what()).find("EM USO POR OUTRO PROGRAMA") != std::string::npos)
    return "a base de dados está em uso por outro programa";
  const int s = e.ErroSistema();
#ifdef _WIN32
  const bool naoExiste = s == ERROR_FILE_NOT_FOUND || s == ERROR_PATH_NOT_FOUND;
  const bool semPermissao = s == ERROR_ACCESS_DENIED;
#else
  const bool naoExiste = s == ENOENT || s == ENOTDIR;
  const bool semPermissao = s == EACCES || s == EPERM || s == EROFS;
#endif
  if (tem(isc_login) || tem(isc_login_error)) return "usuário ou senha recusados pelo servidor";
  if (tem(isc_network_error) || tem(isc_net_connect_err) || tem(isc_unavailable) || tem(isc_conn_lost))
    return "o servidor de banco de dados não respondeu";
  if (tem(isc_bad_db_format) || tem(isc_wrong_ods)) return "o arquivo não é uma base de dados desta versão do Firebird";
  if (tem(isc_io_error) || tem(isc_io_open_err) || tem(isc_io_access_err)) {
    if (naoExiste) return "o arquivo da base de dados não foi encontrado";
    if (semPermissao) return "sem permissão para abrir o arquivo da base de dados";
    return "erro de leitura do arquivo da base de dados";
  }
  return {};
}

Conexao::Conexao() : impl_(std::make_unique<Impl>()) {}

Conexao::~Conexao() {
  try {
    Fecha();
  } catch (...) {
  }
}

void Conexao::Abre(const ParametrosConexao& p) {
  Fecha();
  parametros_ = p;
  impl_->Inicializa(p.biblioteca);
  auto dpb = impl_->Dpb(p, false);
  ThrowStatusWrapper s(impl_->st);
  try {
    IAttachment* att = impl_->provider->attachDatabase(&s, p.banco.c_str(), static_cast<unsigned>(dpb.size()), dpb.data());
    std::lock_guard<std::mutex> l(impl_->travaCancela);
    impl_->att = att;
  } catch (const FbException& e) {
    const std::string texto = TextoStatus(impl_->master, e.getStatus());
    if (EmUsoPorOutroPrograma(texto))
      throw ErroBanco("Não foi possível abrir a base de dados " + p.banco +
                      ": a base de dados está em uso por outro programa, deste ou de outro usuário "
                      "da máquina. Feche-o e tente de novo; para que vários programas usem a mesma base ao "
                      "mesmo tempo, use um servidor Firebird (Servidor no tavo.ini).\r(" + texto + ")");
    throw ErroDoStatus(texto, e.getStatus());
  }
}

void Conexao::CriaBanco(const ParametrosConexao& p) {
  Fecha();
  parametros_ = p;
  impl_->Inicializa(p.biblioteca);
  auto dpb = impl_->Dpb(p, true);
  ThrowStatusWrapper s(impl_->st);
  try {
    IAttachment* att = impl_->provider->createDatabase(&s, p.banco.c_str(), static_cast<unsigned>(dpb.size()), dpb.data());
    std::lock_guard<std::mutex> l(impl_->travaCancela);
    impl_->att = att;
  } catch (const FbException& e) {
    impl_->Falha(e);
  }
}

void Conexao::Fecha() {
  // Whatever fails on the way, the connection ends closed and ready to open again: a
  // transaction whose rollback failed is released (the engine rolls it back with the
  // attachment), an attachment whose detach failed is released.
  Impl& c = *impl_;
  c.ExigeLivre();
  while (!c.cursores.empty()) (*c.cursores.begin())->Libera();
  if (!c.att) return;
  ThrowStatusWrapper s(c.st);
  if (c.tra) {
    try {
      c.tra->rollback(&s);
    } catch (const FbException&) {
      c.tra->release();
    }
    c.tra = nullptr;
  }
  // A Cancela from another thread finds the attachment or nothing, never one being detached.
  IAttachment* att;
  {
    std::lock_guard<std::mutex> l(c.travaCancela);
    att = std::exchange(c.att, nullptr);
  }
  try {
    att->detach(&s);
  } catch (const FbException&) {
    att->release();
  }
}

bool Conexao::Conectada() const { return impl_->att != nullptr; }

void Conexao::IniciaTransacao(int esperaBloqueio) {
  impl_->ExigeLivre();
  impl_->ExigeConexao();
  if (impl_->tra) throw ErroBanco("Já existe uma transação ativa");
  impl_->tra = impl_->NovaTransacao(esperaBloqueio);
}

void Conexao::Confirma() {
  impl_->ExigeLivre();
  if (!impl_->tra) throw ErroBanco("Não há transação ativa");
  ThrowStatusWrapper s(impl_->st);
  try {
    impl_->tra->commit(&s);
    impl_->tra = nullptr;
  } catch (const FbException& e) {
    impl_->Falha(e);
  }
}

void Conexao::Desfaz() {
  impl_->ExigeLivre();
  if (!impl_->tra) return;
  ThrowStatusWrapper s(impl_->st);
  try {
    impl_->tra->rollback(&s);
    impl_->tra = nullptr;
  } catch (const FbException& e) {
    // The transaction is gone either way: a later one must be possible.
    std::exchange(impl_->tra, nullptr)->release();
    impl_->Falha(e);
  }
}

bool Conexao::EmTransacao() const { return impl_->tra != nullptr; }

namespace {

// Runs `corpo` in the explicit transaction, or in one of its own committed at the end
// (rolled back when `corpo` throws).
template <class F>
auto NaTransacao(Conexao::Impl& c, F&& corpo) {
  c.ExigeConexao();
  ThrowStatusWrapper s(c.st);
  if (c.tra) return corpo(c.tra);
  Ref<ITransaction> t(c.NovaTransacao());
  try {
    auto r = corpo(t.get());
    t->commit(&s);
    t.Solta();
    return r;
  } catch (...) {
    try {
      t->rollback(&s);
      t.Solta();
    } catch (const FbException&) {
      // released by the holder; the engine rolls it back
    }
    throw;
  }
}

}  // namespace

ResultadoConsulta Conexao::Consulta(const std::string& sql, const std::vector<Valor>& params) {
  Impl& c = *impl_;
  c.ExigeLivre();
  if (c.Acompanhamento()) {
    c.Acompanha();
    ResultadoConsulta r = c.EmSegundoPlano<ResultadoConsulta>([&] { return ConsultaDireta(sql, params); });
    c.Acompanha();
    return r;
  }
  return ConsultaDireta(sql, params);
}

ResultadoConsulta Conexao::ConsultaDireta(const std::string& sql, const std::vector<Valor>& params) {
  Impl& c = *impl_;
  try {
    return NaTransacao(c, [&](ITransaction* t) {
      ThrowStatusWrapper s(c.st);
      ResultadoConsulta r;
      Ref<IStatement> stmt(c.att->prepare(&s, t, 0, Utf8ParaCp1252(sql).c_str(), 3,
                                          IStatement::PREPARE_PREFETCH_METADATA));
      Impl::Entrada e;
      c.MontaEntrada(stmt.get(), t, params, e);
      c.Acompanha();
      Ref<IMessageMetadata> out(stmt->getOutputMetadata(&s));
      unsigned n = out->getCount(&s);
      std::vector<Impl::Coluna> cols(n);
      for (unsigned i = 0; i < n; ++i) r.campos.push_back(Impl::DefineCampo(out.get(), i, s, cols[i]));
      std::vector<unsigned char> buf(out->getMessageLength(&s));
      if (n == 0) {
        stmt->execute(&s, t, e.meta, e.meta ? e.buffer.data() : nullptr, nullptr, nullptr);
        return r;
      }
      if (!(stmt->getFlags(&s) & IStatement::FLAG_HAS_CURSOR)) {
        // EXECUTE PROCEDURE with outputs: one row.
        stmt->execute(&s, t, e.meta, e.meta ? e.buffer.data() : nullptr, out.get(), buf.data());
        Linha l(n);
        for (unsigned i = 0; i < n; ++i) l[i] = c.LeValor(t, buf.data(), cols[i]);
        r.linhas.push_back(std::move(l));
        return r;
      }
      Ref<IResultSet> rs(stmt->openCursor(&s, t, e.meta, e.meta ? e.buffer.data() : nullptr, out.get(), 0));
      while (rs->fetchNext(&s, buf.data()) == IStatus::RESULT_OK) {
        Linha l(n);
        for (unsigned i = 0; i < n; ++i) l[i] = c.LeValor(t, buf.data(), cols[i]);
        r.linhas.push_back(std::move(l));
        if (c.cancelar) throw ErroCancelado("Operação cancelada pelo usuário");
      }
      rs->close(&s);
      rs.Solta();
      c.Acompanha();
      return r;
    });
  } catch (const FbException& e) {
    c.Falha(e);
  }
}

// ---------------------------------------------------------------- forward-only readings

Cursor::Cursor(std::unique_ptr<Impl> impl) : impl_(std::move(impl)) {}
Cursor::~Cursor() = default;

const std::vector<DefCampo>& Cursor::Campos() const { return impl_->campos; }

bool Cursor::Proximas(std::vector<Linha>& linhas, size_t maximo) {
  Conexao::Impl* c = impl_->c;
  if (!c) {
    linhas.clear();
    if (impl_->fim) return false;
    throw ErroBanco("A leitura da consulta foi interrompida: a conexão com a base de dados foi fechada");
  }
  c->ExigeLivre();
  if (c->Acompanhamento()) {
    c->Acompanha();
    const bool r = c->EmSegundoPlano<bool>([&] { return impl_->Proximas(linhas, maximo); });
    c->Acompanha();
    return r;
  }
  return impl_->Proximas(linhas, maximo);
}

std::unique_ptr<Cursor> Conexao::AbreCursor(const std::string& sql, const std::vector<Valor>& params) {
  Impl& c = *impl_;
  c.ExigeLivre();
  auto cursor = std::make_unique<Cursor::Impl>(c);
  if (c.Acompanhamento()) {
    c.Acompanha();
    c.EmSegundoPlano<bool>([&] {
      cursor->Abre(sql, params);
      return true;
    });
    c.Acompanha();
  } else {
    cursor->Abre(sql, params);
  }
  return std::make_unique<Cursor>(std::move(cursor));
}

long long Conexao::Executa(const std::string& sql, const std::vector<Valor>& params) {
  Impl& c = *impl_;
  c.ExigeLivre();
  if (c.Acompanhamento()) {
    c.Acompanha();
    const long long n = c.EmSegundoPlano<long long>([&] { return ExecutaDireta(sql, params); });
    c.Acompanha();
    return n;
  }
  return ExecutaDireta(sql, params);
}

long long Conexao::ExecutaDireta(const std::string& sql, const std::vector<Valor>& params) {
  Impl& c = *impl_;
  try {
    return NaTransacao(c, [&](ITransaction* t) -> long long {
      ThrowStatusWrapper s(c.st);
      Ref<IStatement> stmt(c.att->prepare(&s, t, 0, Utf8ParaCp1252(sql).c_str(), 3, 0));
      Impl::Entrada e;
      c.MontaEntrada(stmt.get(), t, params, e);
      c.Acompanha();
      Ref<IMessageMetadata> out(stmt->getOutputMetadata(&s));
      std::vector<unsigned char> buf(out->getMessageLength(&s));
      if (stmt->getFlags(&s) & IStatement::FLAG_HAS_CURSOR) {
        Ref<IResultSet> rs(stmt->openCursor(&s, t, e.meta, e.meta ? e.buffer.data() : nullptr, out.get(), 0));
        while (rs->fetchNext(&s, buf.data()) == IStatus::RESULT_OK) {
        }
        rs->close(&s);
        rs.Solta();
      } else {
        stmt->execute(&s, t, e.meta, e.meta ? e.buffer.data() : nullptr,
                      out->getCount(&s) ? out.get() : nullptr, out->getCount(&s) ? buf.data() : nullptr);
      }
      return static_cast<long long>(stmt->getAffectedRecords(&s));
    });
  } catch (const FbException& e) {
    c.Falha(e);
  }
}

void Conexao::ExecutaScript(const std::string& script) {
  impl_->ExigeLivre();
  std::string termo = ";";
  std::string atual;
  auto fim = [&](std::string stmt) {
    stmt = Trim(stmt);
    if (stmt.empty()) return;
    std::string m = MaiusculasAscii(stmt);
    if (m.rfind("SET TERM", 0) == 0) {
      std::string resto = Trim(stmt.substr(8));
      termo = resto;
      return;
    }
    if (m == "COMMIT" || m == "COMMIT WORK") return;
    Executa(stmt);
  };
  size_t i = 0;
  while (i < script.size()) {
    if (script.compare(i, 2, "--") == 0) {
      while (i < script.size() && script[i] != '\n') ++i;
      continue;
    }
    if (script[i] == '\'') {
      size_t j = i + 1;
      while (j < script.size()) {
        if (script[j] == '\'' && (j + 1 >= script.size() || script[j + 1] != '\'')) break;
        j += script[j] == '\'' ? 2 : 1;
      }
      atual.append(script, i, j + 1 - i);
      i = j + 1;
      continue;
    }
    // "SET TERM x ;" is itself ended by the current terminator.
    if (script.compare(i, termo.size(), termo) == 0) {
      fim(atual);
      atual.clear();
      i += termo.size();
      continue;
    }
    atual.push_back(script[i]);
    ++i;
  }
  fim(atual);
}

Conexao::Sessao::Sessao(Conexao& conexao, std::function<void()> acompanhamento)
    : conexao_(conexao), acompanhamento_(std::move(acompanhamento)) {
  Impl& c = *conexao_.impl_;
  c.ExigeLivre();
  if (c.sessao) throw ErroBanco("A base de dados já está reservada para outra execução");
  c.LimpaCancelamento();
  std::lock_guard<std::mutex> l(c.travaCancela);
  c.sessao = this;
}

Conexao::Sessao::~Sessao() {
  Impl& c = *conexao_.impl_;
  {
    std::lock_guard<std::mutex> l(c.travaCancela);
    c.sessao = nullptr;
  }
  c.LimpaCancelamento();
}

void Conexao::Sessao::DescartaCancelamento() { conexao_.impl_->LimpaCancelamento(); }

void Conexao::Cancela() {
  Impl& c = *impl_;
  std::lock_guard<std::mutex> l(c.travaCancela);
  if (!c.sessao) return;
  c.cancelar = true;
  if (!c.att) return;
  // A statement running on another thread is interrupted by the engine; with none under
  // way the engine answers "nothing to cancel" and the flag alone ends the next one.
  IStatus* st = c.master->getStatus();
  CheckStatusWrapper s(st);
  c.att->cancelOperation(&s, fb_cancel_raise);
  st->dispose();
}

bool Conexao::CancelamentoPedido() const { return impl_->cancelar; }

bool Conexao::Ocupada() const { return impl_->emSegundoPlano; }

void InterrompeConexoes() {
  std::lock_guard<std::mutex> l(g_trava);
  for (auto& [nome, b] : g_bibliotecas) {
    IProvider* p = b.master->getDispatcher();
    IStatus* st = b.master->getStatus();
    CheckStatusWrapper s(st);
    p->shutdown(&s, 0, fb_shutrsn_signal);
    st->dispose();
    p->release();
  }
}

namespace teste {
void FalhaNaProximaThread() { ++g_threadsAFalhar; }
}  // namespace teste

void EncerraBiblioteca() {
  std::lock_guard<std::mutex> l(g_trava);
  for (auto& [nome, b] : g_bibliotecas) {
    IProvider* p = b.master->getDispatcher();
    IStatus* st = b.master->getStatus();
    ThrowStatusWrapper s(st);
    try {
      p->shutdown(&s, 0, fb_shutrsn_app_stopped);
    } catch (...) {
    }
    st->dispose();
    p->release();
  }
}

}  // namespace gerador
