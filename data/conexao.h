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

// An error raised by the database, carrying Firebird's own message text.
class ErroBanco : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The statement under way was cancelled (Conexao::Cancela).
class ErroCancelado : public ErroBanco {
 public:
  using ErroBanco::ErroBanco;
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

  // Called on the caller's thread before a statement executes, every few milliseconds
  // while it runs (the statement then runs on a thread of the connection) and after it
  // ends: the windows stay alive from here while a long query executes and is fetched.
  // Empty: nothing is called, and statements run on the caller's thread.
  void DefineAcompanhamento(std::function<void()> acompanhamento);
  // Cancels the statement under way, from another thread or from the acompanhamento (the
  // engine interrupts its execution or sort): it ends with ErroCancelado, and so does
  // every statement started until LimpaCancelamento.
  void Cancela();
  void LimpaCancelamento();
  bool CancelamentoPedido() const;

  // Creates a new database file (or host:path) owned by the user, default character set
  // WIN1252, and leaves the connection attached to it.
  void CriaBanco(const ParametrosConexao& p);

  struct Impl;

 private:
  friend class Cursor;
  ResultadoConsulta ConsultaDireta(const std::string& sql, const std::vector<Valor>& params);
  long long ExecutaDireta(const std::string& sql, const std::vector<Valor>& params);

  std::unique_ptr<Impl> impl_;
  ParametrosConexao parametros_;
};

// Ends the embedded engine's threads cleanly; call once before the program exits.
void EncerraBiblioteca();

// Firebird's client library shuts itself down when the process gets SIGINT or SIGTERM,
// failing every statement with "connection shutdown". A program that handles those signals
// itself passes the function to call instead: the library's shutdown is then refused and
// `aoSinal` is called (from the library's own thread). nullptr gives the library's own
// behaviour back.
void RecusaEncerramentoPorSinal(void (*aoSinal)());

}  // namespace gerador
