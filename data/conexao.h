#pragma once
// The connection to the accounting database, through Firebird's own client API.
// The client library is loaded at run time by name. A path without a host opens the file
// with the embedded engine; "host:path" connects to a server over TCP.
// Text crosses the connection in Windows-1252 and is held as UTF-8 inside the program.
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "data/campos.h"

namespace gerador {

// An error raised by the database, carrying Firebird's own message text and, when Firebird
// gave them, the codes of its status vector: what the program tells the reasons by (the
// text is in whatever language the system speaks).
class ErroBanco : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
  ErroBanco(const std::string& texto, std::vector<long> codigos, int erroSistema)
      : std::runtime_error(texto), codigos_(std::move(codigos)), erroSistema_(erroSistema) {}
  // Firebird's error codes (isc_arg_gds), in order; the system's error number it passed on
  // (errno, or Windows' error; 0 when none).
  const std::vector<long>& Codigos() const { return codigos_; }
  int ErroSistema() const { return erroSistema_; }

 private:
  std::vector<long> codigos_;
  int erroSistema_ = 0;
};

// Why a connection was refused, in the program's words, told by Firebird's codes ("o arquivo
// da base de dados não foi encontrado"); "" when the codes say nothing the program knows.
std::string MotivoFalhaConexao(const ErroBanco& e);

// The statement under way was cancelled (Conexao::Cancela). Not a refusal of the database:
// whoever handles ErroBanco does not see a cancel, which goes on up to the run.
class ErroCancelado : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The client library could not be loaded (`Ausente`), or it loaded but is not Firebird's
// client.
class ErroBiblioteca : public std::runtime_error {
 public:
  ErroBiblioteca(const std::string& biblioteca, const std::string& motivo, bool ausente = true)
      : std::runtime_error(motivo), biblioteca_(biblioteca), ausente_(ausente) {}
  const std::string& Biblioteca() const { return biblioteca_; }
  bool Ausente() const { return ausente_; }

 private:
  std::string biblioteca_;
  bool ausente_;
};

// How long a server may take to answer a new connection before it is given up as
// unreachable (the statements that follow have no such limit).
constexpr int kEsperaConexaoSegundos = 10;

struct ParametrosConexao {
  std::string banco;       // file path, or host:path
  std::string usuario;
  std::string senha;
  std::string papel;       // SQL role
  std::string biblioteca;  // client library name or path
};

struct ResultadoConsulta {
  std::vector<DefCampo> campos;
  std::vector<Linha> linhas;
};

// A forward-only reading of a query's rows, page by page (Conexao::AbreCursor): the rows
// already read are not kept. The statement stays open, in its own transaction (or in the
// connection's explicit one) until the cursor is destroyed or the connection closes.
class Cursor {
 public:
  struct Impl;
  explicit Cursor(std::unique_ptr<Impl> impl);
  ~Cursor();
  Cursor(const Cursor&) = delete;
  Cursor& operator=(const Cursor&) = delete;

  const std::vector<DefCampo>& Campos() const;
  // Replaces `linhas` with the next rows, at most `maximo` of them; false when no row was
  // left. Fetched as Conexao::Consulta fetches (on the connection's thread while an
  // acompanhamento is set; a cancel ends it with ErroCancelado).
  bool Proximas(std::vector<Linha>& linhas, size_t maximo);

 private:
  std::unique_ptr<Impl> impl_;
};

class Conexao {
 public:
  Conexao();
  ~Conexao();
  Conexao(const Conexao&) = delete;
  Conexao& operator=(const Conexao&) = delete;

  struct Impl;

  // Loads the client library (ErroBiblioteca when it cannot) and attaches (ErroBanco).
  void Abre(const ParametrosConexao& p);
  void Fecha();
  bool Conectada() const;
  const ParametrosConexao& Parametros() const { return parametros_; }

  // Explicit transaction: read committed, waiting on locks. While one is active every
  // statement runs in it; otherwise each statement runs in its own, committed at once.
  // `esperaBloqueio` > 0: a statement waits at most that many seconds for a row another
  // transaction holds, then fails with Firebird's "lock time-out" (0: waits as long as the
  // other transaction lasts).
  void IniciaTransacao(int esperaBloqueio = 0);
  void Confirma();
  void Desfaz();
  bool EmTransacao() const;

  // Runs a SELECT (or a selectable procedure) and fetches every row, text blobs read whole.
  // `params` are bound to the '?' markers in order.
  ResultadoConsulta Consulta(const std::string& sql, const std::vector<Valor>& params = {});
  // Opens a SELECT for a forward-only reading in pages (see Cursor).
  std::unique_ptr<Cursor> AbreCursor(const std::string& sql, const std::vector<Valor>& params = {});
  // Runs any other statement; returns the number of rows it changed.
  long long Executa(const std::string& sql, const std::vector<Valor>& params = {});
  // Runs a DDL script: statements separated by ";" (SET TERM changes the terminator, as
  // isql does), each committed. Comments "--" to the end of line are skipped.
  void ExecutaScript(const std::string& script);

  // A run's hold on the connection, from its start to its end on every path (RAII). While it
  // is open:
  // - with an acompanhamento, every statement runs on a thread of the connection and the
  //   caller's thread calls the acompanhamento before it, every few milliseconds while it
  //   runs and after it ends: the windows stay alive while a long query executes and is
  //   fetched, and Cancelar can be clicked. Without one, statements run on the caller's thread;
  // - Cancela interrupts the statement under way (the engine stops its execution or sort):
  //   it ends with ErroCancelado, and so does every later statement of the session until
  //   DescartaCancelamento.
  // Opening and closing leave no cancel pending. One session at a time; opening one while
  // another is open or while a statement is under way throws ErroBanco.
  class Sessao {
   public:
    explicit Sessao(Conexao& conexao, std::function<void()> acompanhamento = {});
    ~Sessao();
    Sessao(const Sessao&) = delete;
    Sessao& operator=(const Sessao&) = delete;

    void Cancela() { conexao_.Cancela(); }
    bool CancelamentoPedido() const { return conexao_.CancelamentoPedido(); }
    // The cancel asked so far is dropped: the next statements of the session run.
    void DescartaCancelamento();

   private:
    friend class Conexao;
    friend struct Conexao::Impl;
    Conexao& conexao_;
    std::function<void()> acompanhamento_;
  };

  // Asks the open session to cancel (see Sessao). From any thread, at any time, also while
  // another thread closes the connection; with no session open it does nothing.
  void Cancela();
  bool CancelamentoPedido() const;
  // A statement is under way (on the connection's thread, while the caller's thread runs
  // the acompanhamento): every entry point but Cancela refuses it with ErroBanco.
  bool Ocupada() const;

  // Creates a new database file (or host:path) owned by the user, default character set
  // WIN1252, and leaves the connection attached to it.
  void CriaBanco(const ParametrosConexao& p);


 private:
  friend class Cursor;
  ResultadoConsulta ConsultaDireta(const std::string& sql, const std::vector<Valor>& params);
  long long ExecutaDireta(const std::string& sql, const std::vector<Valor>& params);

  std::unique_ptr<Impl> impl_;
  ParametrosConexao parametros_;
};

// The lock folder of the embedded engine for this user, created (mode 0700) when missing:
// $XDG_RUNTIME_DIR/gerador-csv/firebird, else the user's cache folder
// (~/.cache/gerador-csv/firebird), else /tmp/gerador-csv-<uid>/firebird; "" when none can
// be made the user's own. The first load of the client library sets FIREBIRD_LOCK to it,
// unless FIREBIRD_LOCK is already set.
std::string PastaTravasPropria();

// Ends the embedded engine's threads cleanly; call once before the program exits.
void EncerraBiblioteca();

// Shuts down every attachment of the loaded client libraries, and the attempts to attach
// under way, as the library itself does on a signal. From any thread; a connection attempt
// held by a server that does not answer then ends with an error at once.
void InterrompeConexoes();

namespace teste {
// The next creation of the connection's statement thread fails as when the system has no
// thread left to give.
void FalhaNaProximaThread();
}  // namespace teste

}  // namespace gerador
