#pragma once
// The data module: the one connection to the accounting database and the datasets every
// window and generator shares.
#include <string>

#include "data/conexao.h"
#include "data/dataset.h"

namespace gerador {

class TDM {
 public:
  TDM();
  ~TDM();
  TDM(const TDM&) = delete;
  TDM& operator=(const TDM&) = delete;

  ::gerador::Conexao Conexao;

  Dataset CdsCliente;        // "select * from cadcli": the installation row
  Dataset CdsEntidade;       // "SELECT * FROM TABEMPRESA ORDER BY EMPRESA ASC"
  Dataset CdsLogErros;       // the error log of the run (in memory)
  Dataset CdsNomesArquivos;  // the paths of the files a run wrote (in memory)
  Dataset cds_aux, cds_aux1, cds_aux2, cds_aux3, cds_aux4, cds_aux5, cds_aux6, cds_dsp, cds_rec;
  Dataset cds_temp_1;        // scratch table of generators (in memory)
  Dataset qrAtualiza;        // direct statements and single lookups
  Dataset CDS_MTFIS, CDS_RFIS;

  // Before every connection: the database path (folder "B" + "TAVO" + Ano + ".FDB") and the
  // client library (the "DLL" key, else the platform's), user, role and password.
  ParametrosConexao ConexaoBeforeConnect() const;
  // Connects with those parameters. ErroBiblioteca when the client library cannot be
  // loaded (nothing is attempted then), ErroBanco when the database refuses.
  void Conecta();

  // Empties the error log: a fresh table with its six fields.
  void CriaLogErros();
  // Empties the list of generated paths.
  void CriaNomesArquivos();

  // Clears the filter of cds_aux1 ... cds_aux6, cds_dsp and cds_rec (not cds_aux).
  void Limpa_Filtros();
};

// The single instance, set while a TDM lives.
extern TDM* DM;

// Database user and role of the suite, and its password (set when building).
extern const char* const kUsuarioBanco;
extern const char* const kPapelBanco;
extern const char* const wrmk;

// The suite's connection parameters for the database `banco` (a file path, or host:path):
// its user, password and role, and the client library the settings name. Every connection
// of the program is opened with these.
ParametrosConexao ParametrosDoBanco(const std::string& banco);

// The message shown when the database client library is missing.
std::string MensagemBibliotecaAusente(const std::string& biblioteca);
// The message for a client library that could not be used: missing, or loaded but not
// Firebird's client.
std::string MensagemBiblioteca(const ErroBiblioteca& e);

}  // namespace gerador
