#pragma once
// The run engine: the inputs of a generation as the generation window holds them, the run
// itself (checks, generators, packing, final message, error log), the CSV writer, the error
// log, and the file generators as methods. The window, the command line and the tests all
// drive this one class.
#include <cstdio>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "data/dm.h"
#include "generation/interface_execucao.h"
#include "generation/zipar.h"

namespace gerador {

enum class ResultadoExecucao {
  Concluida,  // the run went to its end (packed or not)
  Recusada,   // an input was refused; nothing was generated
  Erro,       // ended by an error of the database, the file system or the packer
  Cancelada,  // Cancelar
};

// A generator of the table of one document kind.
struct DefGerador {
  int tipo;                 // document kind: 0 planning, 1 monthly, 2 inclusion of programmes
  const char* arquivo;      // "IDE"
  void (*executa)(class GeraTxt&);
};

// The generators of every kind, in run order (generation/tabela_geradores.cpp).
const std::vector<DefGerador>& TabelaGeradores();

// The installation parameters, opened when closed: their name ends the hints and their
// current record number goes with the log records.
struct Instalacao {
  std::string nome;
  int registro = 0;
};

inline Instalacao LeInstalacao(TDM& dm) {
  if (!dm.CdsCliente.Active()) dm.CdsCliente.Open();
  return {dm.CdsCliente.FieldByName("CLNT1").AsString(), dm.CdsCliente.RecNo()};
}

class TravaPasta;

// The type of the entity numbered `numero` (TABEMPRESA.TIPO; 1 is a city hall, which alone
// sends the planning instruments and follows the LRF rules by inhabitants), read through
// `ds`; nothing when `numero` is not a number or names no entity. The whole number names the
// entity: entity 123 is not entity 12.
std::optional<int64_t> TipoDaEntidade(Dataset& ds, const std::string& numero);

class GeraTxt {
 public:
  GeraTxt(TDM& dm, InterfaceExecucao& ui);
  ~GeraTxt();
  GeraTxt(const GeraTxt&) = delete;
  GeraTxt& operator=(const GeraTxt&) = delete;

  // ---------------------------------------------------------------- inputs, as the window holds them
  std::string ComboBox_mun;                     // text of the chosen row; "" when none
  std::string edEmpresa;                        // entity field, as typed
  int rzradio_doc = -1;                         // document kind; -1 none
  int RzRadioGroup_lrf = 0;                     // 0 "1 - Semestral", 1 "2 - Não Semestral", -1 none
  std::string combobox_mes = " <Escolha o Mês>";
  int combobox_mes_index = -1;                  // selected row of the month list; -1 none
  std::string edpasta;                          // output folder, a plain prefix of every file

  // ---------------------------------------------------------------- the run
  ResultadoExecucao BtnOkClick();
  // Cancelar: sets the cancel flag and empties the status list.
  void BtnFecharClick();
  // A cancel that nothing overrides (the command line's Ctrl-C or SIGTERM): even during the
  // last file of a planning run, and even while packing, the run ends cancelled with
  // nothing packed and the log not stored.
  void Interrompe();
  bool Cancelado() const { return cancelar_ == 1; }
  // Text of the error that ended the last run (ResultadoExecucao::Erro).
  const std::string& ErroExecucao() const { return erro_; }
  const std::string& NomeArquivoZip() const { return nomeZip_; }
  // Lines written by the last run, in every file.
  long long LinhasEscritas() const { return linhasDaExecucao_; }
  // The archive this run wrote and put in place ("" when it wrote none), and whether the
  // packing failure text was shown (the loose files, or some of them, were left to pack).
  const std::string& ArquivoCompactado() const { return arquivoZip_; }
  bool CompactacaoFalhou() const { return compactacaoFalhou_; }
  // The run's complete set of files was left loose in the folder (it could not be packed,
  // or its log could not be stored): the next run into that folder would overwrite it.
  bool ArquivosSoltos() const { return soltos_; }
  // The copy of the run's error log beside its archive ("" when none was stored).
  const std::string& CopiaLog() const { return copiaLog_; }
  // The entries of the run's archive that its check found against the court's layout (or
  // missing, or unreadable): an archive that must not be sent. Empty when it may be sent.
  const std::vector<std::string>& FalhasDeLeiaute() const { return falhasLeiaute_; }
  // The archive name a run of the current inputs would write ("" when the entity field is
  // not a number). Reads the database as the run does.
  std::string NomeArquivoPrevisto();

  // Run values, set by the checks of BtnOkClick.
  int empresa = 0;
  std::string mesReferencia;     // "01".."12" for kind 1
  bool lrfRelatorio = true;
  int lrfPeriodicidade = 0;
  std::string pasta;             // output folder at the start of the run

  // ---------------------------------------------------------------- CSV writer
  void Cria_Arquivo(const std::string& nome, const std::string& descricao);
  // Writes one line: the fields joined by ";" and CR LF, in Windows-1252. The lines are
  // held in memory and written to the file in blocks, whenever the runner is asked for
  // pending events (between rows, before and while a statement runs) and at the close: the
  // file on disk holds every line written whenever the runner has the control (Cancelar, a
  // look at the folder), without a system call per line. A write that fails is reported as
  // "Erro ao gravar o arquivo ..." by the line, the pending events or the close that finds it.
  void EscreveLinha(const std::vector<std::string>& campos);
  void Fechar_Arquivo(bool erro, bool temRegistros);
  // Lines of a text file minus one (0 for an empty file).
  static int quantaslin(const std::string& caminho);
  // "Tamanho" of a status row: below 1 Kb the bytes ("82 bytes", "1 byte"); from 1 Kb,
  // bytes / 1024 rounded half to even, + " Kb".
  static std::string TamanhoKb(long long bytes);

  // ---------------------------------------------------------------- error log
  void Log(const std::string& arquivo, const std::string& descricao, int linha, const std::string& resolver);

  // ---------------------------------------------------------------- rules shared by the generators
  // Reference period of the chosen month in `ano`: "01/MM/yyyy" and "dd/MM/yyyy"; both
  // empty when no month is chosen.
  // A year that is not four digits is an error.
  std::pair<std::string, std::string> PeriodoReferencia(const std::string& ano) const;
  // The working year as the installation row holds it (CADCLI.MEXER): its first four
  // characters are digits, not "0000".
  static bool AnoValido(const std::string& ano);
  // Organ code: the integer with at least two digits ("00" for NULL or 0). A code that is
  // not a number, or is negative, is written "00" too, and logged under the current file once
  // per run and entity, with the hint of the entity window.
  std::string CodigoOrgao(const Campo& codaudesp);
  // Organ type of TABEMPRESA.TIPO ("" for an unknown type).
  static std::string TipoOrgao(int tipo);
  // Municipality code: "0" and the court's code of the chosen row, zero-padded to four
  // digits ("1338 - ABADIA DOS DOURADOS" gives "01338", "814 - BOA ESPERANÇA" "00814").
  std::string CodigoMunicipio() const;
  std::string Municipio4() const;  // the four digits of the code ("" when none chosen)
  // Amount with two implied decimals, no sign: 12.5 -> "1250", 0 -> "000".
  static std::string Valor2(double valor);
  // Date as ddmmyyyy ("" for NULL).
  static std::string Data8(const Campo& data);
  // Free text cleaned: ";" to "," and line breaks removed.
  static std::string LimpaTexto(const std::string& texto);
  // Logs a value of `campo` that could not be read as a number and is written as zero in
  // the current file (InteiroOuZero, RealOuZero).
  void ValorInvalido(const std::string& campo, const std::string& valor);
  static std::string Corta(const std::string& texto, size_t n);
  // A text field or a single blank when empty.
  static std::string OuBranco(const std::string& texto);
  std::string Dica(const std::string& dica, const std::string& entidade) const { return dica + entidade; }

  // Progress of the current file: total rows (1 when none), one step per row.
  void IniciaProgresso(int total);
  void AvancaProgresso();
  // Pending events between rows: the lines written so far go to the file first (a failed
  // write ends the run with its reason).
  void ProcessaEventos() {
    Descarrega();
    ConfereGravacao();
    ui_.ProcessaEventos();
  }
  // How every generator writes a file from its main query:
  //
  //   Cria_Arquivo("ANL", "EMPENHOS ANULADOS NO MÊS");
  //   ... child queries set (they open when first used) ...
  //   CamposDe c(ds);
  //   if (!GeraRegistros(ds, consulta, [&] { EscreveLinha({...}); })) return;
  //
  // GeraRegistros opens `ds` with `consulta` on its first row (AbreComProgresso), calls
  // `registro` for every row (Percorre) and closes the file after the last one, flagged as
  // having records when the query had rows (Conclui). It returns false when the run was
  // cancelled: the generator returns at once and the run closes the file. A generator whose
  // has-records flag is not "the query had rows" uses the three steps itself.
  template <class F>
  bool GeraRegistros(Dataset& ds, const std::string& consulta, F&& registro) {
    ds.SetCommandText(consulta);
    const bool temRegistros = AbreComProgresso(ds);
    if (!Percorre(ds, registro)) return false;
    Conclui(false, temRegistros);
    return true;
  }
  // GeraRegistros over a main query read forward in pages of `kLinhasPorPagina` rows (see
  // Dataset::SetPaginacao): for a generator that steps through its main query once, so
  // that its rows are not all held at once. The query's rows in its own order, each with
  // their count (the bar's total, `kTotalDeLinhas`), which the same execution gives.
  // `ds` reads whole again afterwards.
  static constexpr size_t kLinhasPorPagina = 1000;
  static constexpr const char* kTotalDeLinhas = "TOTAL_DE_LINHAS";
  template <class F>
  bool GeraRegistrosPaginados(Dataset& ds, const std::string& consulta, F&& registro) {
    struct Paginado {
      Dataset& ds;
      ~Paginado() {
        ds.Close();
        ds.SetPaginacao(0);
      }
    } paginado{ds};
    ds.SetPaginacao(kLinhasPorPagina);
    return GeraRegistros(ds, "select q.*, count(*) over () as " + std::string(kTotalDeLinhas) + " from (" +
                                 consulta + ") q",
                         registro);
  }
  // Opens the main query on its first row and shows the bar with its row count (a paged
  // query's count read from its first row); true when it has rows (the has-records flag).
  bool AbreComProgresso(Dataset& ds) {
    ds.Open();
    ds.First();
    if (ds.Paginacao() > 0)
      IniciaProgresso(ds.IsEmpty() ? 0 : static_cast<int>(ds.FieldByName(kTotalDeLinhas).AsInteger()));
    else
      IniciaProgresso(ds.RecordCount());
    return !ds.IsEmpty();
  }
  // Every row of the main query from the current one: `registro`, then the next row, one
  // step of the bar and pending events. False as soon as the run is cancelled, before a
  // row or after one (a child loop that sees the cancel just returns).
  template <class F>
  bool Percorre(Dataset& ds, F&& registro) {
    while (!ds.Eof()) {
      if (Cancelado()) return false;
      registro();
      if (Cancelado()) return false;
      ProximoRegistro(ds);
    }
    return true;
  }
  // After a row of the main query: the next row, one step of the bar, pending events.
  void ProximoRegistro(Dataset& ds) {
    ds.Next();
    AvancaProgresso();
    ProcessaEventos();
  }
  // After the last row: the bar's last step, pending events, the file closed and the
  // filters of the auxiliary datasets cleared.
  void Conclui(bool erro, bool temRegistros) {
    AvancaProgresso();
    ProcessaEventos();
    Fechar_Arquivo(erro, temRegistros);
    DM.Limpa_Filtros();
  }

  // The checks of an identification file, logged in their order: the organ code, the
  // working year and the municipality (monthly file only), the CNPJ, the machine's date.
  struct ChecagemIdentificacao {
    std::string orgao, cnpj, data;
    const char* dicaCnpj;
    bool mensal = false;    // the monthly file also checks the working year and the municipality
    bool anoNulo = false;   // the working year is missing
  };
  void ChecaIdentificacao(const std::string& arquivo, int linha, const std::string& nome, const ChecagemIdentificacao& id);

  // A file the system has no source for: created, one step of the bar, closed without
  // records.
  void ArquivoSemRegistros(const char* nome, const char* descricao) {
    Cria_Arquivo(nome, descricao);
    IniciaProgresso(1);
    Conclui(false, false);
  }
  // A file that has no rows to write (its entity writes none): closed at once.
  void FechaSemRegistros() {
    Fechar_Arquivo(false, false);
    DM.Limpa_Filtros();
  }

  // ---------------------------------------------------------------- generators
  // monthly follow-up: identification and organs (generation/monthly/identificacao.cpp)
  void AMIDE(const std::string& mes);
  void AMORGAO(int entidade);
  // monthly follow-up: revenue, budget changes, commitments, liquidations (generation/monthly/)
  void AMREC(const std::string& mes);   // receitas.cpp
  void AMARC(const std::string& mes);
  void AMLAO();                         // alteracoes_orcamentarias.cpp
  void AMAOC();
  void AMEMP();                         // empenhos.cpp
  void AMANL();
  void AMLQD();                         // liquidacoes.cpp
  void AMALQ();
  // monthly follow-up: payments, extra-budgetary movements, bank accounts and cash,
  // carried-over commitments (generation/monthly/)
  void AMOPS();                         // pagamentos.cpp
  void AMAOP();
  void AMEXT();                         // extraorcamentarias.cpp
  void AMCTB();                         // contas_bancarias.cpp
  void AMCAIXA();
  void AMRSP();                         // restos_a_pagar.cpp
  // monthly follow-up: contracts, invoices and vehicles, declarations (generation/monthly/)
  void AMCONTRATOS();                   // contratos.cpp
  void NTF();                           // notas_veiculos.cpp
  void AMCVC();
  void AMDDC();                         // declaracoes.cpp
  void AMPARPPS();
  void AMDCLRF();
  // monthly follow-up: procurement (generation/procurement/)
  void AMREGLIC();                      // abertura.cpp
  void AMABERLIC();
  void AMRESPLIC();                     // responsaveis_habilitacao.cpp
  void AMHABLIC();
  void AMJULGLIC();                     // julgamento.cpp
  void AMHOMOLIC();
  void AMPARELIC();
  void AMREGADESAO();                   // adesao_dispensa.cpp
  void AMDISPENSA();
  // planning instruments and inclusion of programmes (generation/planning/)
  void IPIDE(bool relatorioLrf, int periodicidadeLrf);     // identificacao.cpp
  void IPorgao(int entidade);
  void IPLPP();                                            // leis.cpp
  void IPLOA();
  void IPLDO();
  void IPUOC();                                            // unidades_programas.cpp
  void IPPRO();
  void IPAMP();
  void IPDSP();                                            // despesa_receita.cpp
  void IPREC();
  void IPMTFIS();                                          // metas_riscos.cpp
  void IPRFIS();
  void IPMTBIARREC();
  void AIPIDE();                                           // inclusao_programas.cpp
  void AIPPROANUAL();
  void AIPAMPANUAL();

  TDM& DM;
  InterfaceExecucao& ui() { return ui_; }

 private:
  bool ConfereEntradas();
  void Recusa(const std::string& texto, Controle foco, bool mudaFoco = true);
  std::string NomeArquivo();
  std::string TextoFalhaCompactacao() const;
  // The end of a run whose generators all finished: packing into the temporary archive,
  // the error log and its copy stored, the archive renamed into place, the loose files
  // deleted, then the final message. False when a cancel stopped it (nothing packed).
  bool Entrega();
  // Every file the run closed is where it was written, unchanged; `motivo` says which not.
  bool ConfereGerados(std::string& motivo) const;
  void FalhaCompactacao(const std::string& motivo);
  // Names the run will create in the folder that are taken by what it did not write: CSV
  // files of its names (a colleague's loose set, a foreign file, a link, a folder), and a
  // link, a folder or another user's file under its archive's or its log copy's name. The
  // refusal's text, "" when the way is clear.
  std::string NomesOcupados(const std::vector<const DefGerador*>& geradores);
  // ERROLOG.XML of the year and `copia` beside the archive: both written and synced under
  // temporary names first (created exclusively, never through a link), then put in place
  // with the older ones kept aside, so that ConfirmaLogs (the archive is in place) drops the
  // older pair and DesfazLogs (it is not) puts it back: both logs stored, or neither
  // replaced. Leftovers of a store a killed run left are removed first.
  void GravaLogs(const std::string& copia);
  void ConfirmaLogs();
  void DesfazLogs();
  // Removes `caminho` when it is still the file this run created under that name.
  bool RemoveSeNosso(const std::string& caminho);
  // Removes every file this run created (an incomplete set that must not be sent).
  void RemoveArquivosDaExecucao();
  void CampoAlterado(size_t campo, const std::string& valor, const std::string& gravado);
  void FechaArquivoAberto();
  // The lines held in memory written to the open file. Never throws: a failure is kept
  // (errno) for ConfereGravacao, and the lines that could not be written are dropped (the
  // run ends with the error and removes its files).
  void Descarrega();
  // Throws "Erro ao gravar o arquivo ..." when a write of the open file failed.
  void ConfereGravacao();
  // Pending events where a write error cannot end the run at once (the log, the statements'
  // wait): the lines go to the file and a failure waits for the next ConfereGravacao.
  void EventosDaExecucao() {
    Descarrega();
    ui_.ProcessaEventos();
  }
  // `motivo` says what is wrong with the code ("NÃO NUMÉRICO", "NEGATIVO").
  void OrgaoNaoNumerico(const std::string& valor, const char* motivo = "NÃO NUMÉRICO");

  InterfaceExecucao& ui_;
  int cancelar_ = 0;
  bool interrompido_ = false;
  int pedidosCancelamento_ = 0;  // Cancelar clicks, counted
  Conexao::Sessao* sessao_ = nullptr;  // the run's hold on the connection, from the accepted
                                       // inputs to the end of the run
  bool empacotando_ = false;
  std::string erro_;
  std::string nomeZip_;
  long long linhasDaExecucao_ = 0;
  std::string arquivoZip_;
  bool compactacaoFalhou_ = false;
  // The organ codes that are not a number already seen in this run: "VALOR v" for each value
  // looked up, "EMPRESA n" for each entity logged ("SEM ENTIDADE v" when none holds it).
  std::vector<std::string> orgaosLogados_;
  bool soltos_ = false;
  std::string copiaLog_;
  std::vector<std::string> falhasLeiaute_;
  std::unique_ptr<TravaPasta> trava_;  // the output folder, held from the checks to the end

  // The files of the run: every path it created, and those it closed with their size and
  // modification time (what the archive must hold, exactly).
  struct ArquivoGerado {
    std::string caminho;
    unsigned long long tamanho = 0;
    long long hora = 0;
  };
  struct ArquivoCriado {
    std::string caminho;
    unsigned long long dispositivo = 0, inode = 0;
  };
  std::vector<ArquivoCriado> criados_;
  // The logs put in place by GravaLogs, each with the older one kept aside ("" when none).
  struct LogGuardado {
    std::string destino, temporario, anterior;
    bool colocado = false;
  };
  std::vector<LogGuardado> logs_;
  bool prevendoNome_ = false;  // the archive's name worked out before the files: nothing logged
  std::vector<ArquivoGerado> gerados_;

  // writer state
  std::FILE* arquivo_ = nullptr;
  std::string pendente_;     // lines written and not yet in the file
  int erroGravacao_ = 0;     // errno of a failed write of the open file
  std::string nomeAtual_;
  int linhaStatus_ = -1;
  int linhasEscritas_ = 0;
  int progressoFeito_ = 0, progressoTotal_ = 0;
  int geralFeito_ = 0, geralTotal_ = 0;
  std::vector<int> linhasValidas_;  // status rows that still exist
};

}  // namespace gerador
