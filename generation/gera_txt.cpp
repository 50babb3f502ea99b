#include "generation/gera_txt.h"

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>

#ifndef _WIN32
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

#include "data/configuracao.h"
#include "data/texto.h"
#include "generation/conferencia.h"
#include "generation/historico.h"
#include "generation/funcoes.h"
#include "generation/municipios.h"
#include "generation/trava_pasta.h"
#include "generation/zipar.h"

namespace gerador {

namespace fs = std::filesystem;

const char* LegendaImagem(ImagemStatus i) {
  switch (i) {
    case ImagemStatus::ComErros: return "Arquivo Criado com Erros";
    case ImagemStatus::Sucesso: return "Arquivo Gerado com Sucesso";
    case ImagemStatus::SemRegistros: return "Arquivo sem Registros";
    case ImagemStatus::Preenchendo: return "Arquivo sendo Preenchido";
  }
  return "";
}

namespace {

const char* const kAtencao = "Atenção";

// Lines held in memory beyond this many bytes are written at once.
constexpr size_t kBlocoDeGravacao = 1 << 16;

std::string Hoje() { return FormataData(DataHora::Agora()); }

}  // namespace

GeraTxt::GeraTxt(TDM& dm, InterfaceExecucao& ui) : DM(dm), ui_(ui) {}

GeraTxt::~GeraTxt() { FechaArquivoAberto(); }

void GeraTxt::FechaArquivoAberto() {
  if (arquivo_) {
    Descarrega();
    std::fclose(arquivo_);
    arquivo_ = nullptr;
  }
  pendente_.clear();
  erroGravacao_ = 0;
}

void GeraTxt::Descarrega() {
  if (pendente_.empty() || !arquivo_) return;
  if (erroGravacao_ == 0 &&
      (std::fwrite(pendente_.data(), 1, pendente_.size(), arquivo_) != pendente_.size() || std::fflush(arquivo_) != 0))
    erroGravacao_ = errno ? errno : EIO;
  pendente_.clear();
}

void GeraTxt::ConfereGravacao() {
  if (erroGravacao_ != 0)
    throw std::runtime_error("Erro ao gravar o arquivo " + edpasta + nomeAtual_ + ": " + MotivoGravacao(erroGravacao_));
}

// ---------------------------------------------------------------- the run

void GeraTxt::Recusa(const std::string& texto, Controle foco, bool mudaFoco) {
  ui_.Mensagem(texto, kAtencao, Icone::Informacao);
  if (mudaFoco) ui_.Foco(foco);
}

bool GeraTxt::ConfereEntradas() {
  if (rzradio_doc < 0 || rzradio_doc > 2) {
    Recusa("Selecione pelo menos um ", Controle::Municipio, false);
    return false;
  }
  if (ComboBox_mun.empty() || Municipio4().empty()) {
    Recusa("Escolha o Município!", Controle::Municipio);
    return false;
  }
  if (edEmpresa.empty()) {
    Recusa("Escolha uma Entidade Contábil!", Controle::Entidade);
    return false;
  }
  // The entity number reaches queries and filters: digits only.
  if (!NumeroDigitado(edEmpresa)) {
    Recusa("Entidade Contábil inválida! Informe somente o número da entidade.", Controle::Entidade);
    return false;
  }
  empresa = std::stoi(edEmpresa);

  // An entity that does not exist would give a run of empty files.
  Dataset& aux = DM.cds_aux;
  aux.SetCommandText("select empresa from tabempresa where empresa = ?");
  aux.SetParams({Valor(static_cast<int64_t>(empresa))});
  aux.Open();
  const bool existe = aux.RecordCount() > 0;
  aux.SetParams({});
  if (!existe) {
    Recusa("Entidade Contábil " + edEmpresa + " não encontrada!", Controle::Entidade);
    return false;
  }

  // Entity type and the LRF rules by inhabitants.
  const int64_t tipo = TipoDaEntidade(aux, std::to_string(empresa)).value_or(0);
  if (tipo == 1) {
    DM.CdsCliente.Close();
    DM.CdsCliente.Open();
    const int64_t habitantes = DM.CdsCliente.FieldByName("HABITANTES").AsInteger();
    if (habitantes < 1) {
      Recusa("Informe o nº de Habitantes do Município em Configurações / Entidades", Controle::Entidade, false);
      return false;
    }
    if (habitantes < 50000) {
      if (RzRadioGroup_lrf < 0 || RzRadioGroup_lrf > 1) {
        Recusa("Selecione o Relatório LRF", Controle::Entidade, false);
        return false;
      }
      lrfPeriodicidade = RzRadioGroup_lrf + 1;
    } else {
      lrfRelatorio = false;
    }
  }

  if (rzradio_doc == 1 || rzradio_doc == 2) {
    if (combobox_mes.empty()) {
      Recusa("Escolha o Mês de Referência!", Controle::Mes);
      return false;
    }
    const auto& meses = ListaMeses();
    bool valido = false;
    for (size_t i = 0; i < meses.size(); ++i) {
      if (meses[i] == combobox_mes) {
        valido = true;
        combobox_mes_index = static_cast<int>(i);
      }
    }
    if (!valido) {
      Recusa("Escolha o Mes!", Controle::Mes);
      return false;
    }
    mesReferencia = PrimeirosCaracteres(combobox_mes, 2);
  }

  if (Trim(edpasta).empty()) {
    Recusa("Escolha o local onde serão gravados os arquivos!", Controle::Pasta);
    return false;
  }
  return true;
}

ResultadoExecucao GeraTxt::BtnOkClick() {
  // Preparation.
  ui_.ListaLimpa();
  linhasValidas_.clear();
  geralFeito_ = 0;
  geralTotal_ = 0;
  ui_.ProgressoGeral(0, 0);
  cancelar_ = 0;
  interrompido_ = false;
  lrfRelatorio = true;
  lrfPeriodicidade = 0;
  mesReferencia.clear();
  erro_.clear();
  nomeZip_.clear();
  linhasDaExecucao_ = 0;
  arquivoZip_.clear();
  compactacaoFalhou_ = false;
  orgaosLogados_.clear();
  soltos_ = false;
  copiaLog_.clear();
  falhasLeiaute_.clear();
  criados_.clear();
  gerados_.clear();
  DM.CriaLogErros();
  DM.CriaNomesArquivos();
  // A run stopped in the middle of a file (cancelled or failed) leaves the filters of its
  // auxiliary datasets behind; the next one starts without them.
  DM.Limpa_Filtros();

  ResultadoExecucao resultado = ResultadoExecucao::Concluida;
  bool executando = false;
  // The run's session on the connection: opened once the inputs are accepted, closed on
  // every path out of here.
  std::optional<Conexao::Sessao> sessao;
  struct FimDaSessao {
    Conexao::Sessao*& sessao;
    ~FimDaSessao() { sessao = nullptr; }
  } fimDaSessao{sessao_};
  try {
    if (!ConfereEntradas()) return ResultadoExecucao::Recusada;

    // A folder typed without a final separator is the folder itself.
    pasta = edpasta;
    if (pasta.back() != '/' && pasta.back() != SeparadorLocal()) pasta.push_back(SeparadorLocal());
    edpasta = pasta;
    // One run at a time in a folder: another program (or window) writing the same names
    // would mix its files with these.
    try {
      trava_ = TravaPasta::Adquire(pasta);
    } catch (const PastaEmUso& e) {
      Recusa(e.what(), Controle::Pasta);
      return ResultadoExecucao::Recusada;
    } catch (const PastaRecusada& e) {
      Recusa(e.what(), Controle::Pasta);
      return ResultadoExecucao::Recusada;
    }
    executando = true;
    ui_.Executando(true);
    // While a query's rows are fetched the runner keeps processing events, and Cancelar
    // interrupts the statement under way.
    sessao.emplace(DM.Conexao, [this] { EventosDaExecucao(); });
    sessao_ = &*sessao;

    // The working year goes into file names, periods and queries: four digits or nothing runs.
    DM.CdsCliente.Close();
    DM.CdsCliente.Open();
    const std::string mexer = DM.CdsCliente.FieldByName("MEXER").AsString();
    if (!AnoValido(mexer))
      throw std::runtime_error("Ano de trabalho inválido na tabela CADCLI (campo MEXER): \"" + mexer +
                               "\". Informe o ano com quatro dígitos.");

    std::vector<const DefGerador*> geradores;
    for (const auto& g : TabelaGeradores())
      if (g.tipo == rzradio_doc) geradores.push_back(&g);
    // Nothing is written over what this run did not write.
    const std::string ocupados = NomesOcupados(geradores);
    if (!ocupados.empty()) {
      Recusa(ocupados, Controle::Pasta);
      resultado = ResultadoExecucao::Recusada;
      geradores.clear();
    }
    geralTotal_ = static_cast<int>(geradores.size());
    ui_.ProgressoGeral(0, geralTotal_);

    for (size_t i = 0; i < geradores.size(); ++i) {
      try {
        geradores[i]->executa(*this);
      } catch (const ErroCancelado&) {
        // The statement was interrupted by Cancelar: the generator stops as it does at its
        // next row.
        if (!Cancelado()) throw;
      }
      // A cancel is a cancel at every moment, also during the last file.
      if (Cancelado()) {
        resultado = ResultadoExecucao::Cancelada;
        break;
      }
    }

    // The connection's pending cancel goes here, so that no query of the end of the run is
    // interrupted by it: the engine's own flag says below whether the run was cancelled.
    sessao->DescartaCancelamento();
    if (resultado == ResultadoExecucao::Concluida) {
      FechaArquivoAberto();
      if (!Entrega()) resultado = ResultadoExecucao::Cancelada;
    }
  } catch (const CompactacaoCancelada&) {
    // Cancelar while the archive was written: nothing is packed.
    resultado = ResultadoExecucao::Cancelada;
    ui_.CursorOcupado(false);
  } catch (const ErroCancelado& e) {
    // Cancelar during a query of the run's own (the archive's name): nothing is packed.
    if (Cancelado()) {
      resultado = ResultadoExecucao::Cancelada;
      ui_.CursorOcupado(false);
    } else {
      erro_ = e.what();
      resultado = ResultadoExecucao::Erro;
      ui_.CursorOcupado(false);
      ui_.Mensagem(erro_, "Erro", Icone::Erro);
    }
  } catch (const std::exception& e) {
    erro_ = e.what();
    // Every file was written: the complete set stays for the next try, and the user is told where.
    if (soltos_ && erro_.find(pasta) == std::string::npos)
      erro_ += "\r\rOs arquivos gerados continuam em " + pasta + ", sem compactar.";
    resultado = ResultadoExecucao::Erro;
    ui_.CursorOcupado(false);
    ui_.Mensagem(erro_, "Erro", Icone::Erro);
  }
  FechaArquivoAberto();
  if (resultado == ResultadoExecucao::Cancelada || (resultado == ResultadoExecucao::Erro && !soltos_)) {
    // An incomplete set must not be sent: what this run wrote goes, and the bars start over.
    RemoveArquivosDaExecucao();
    ui_.ProgressoGeral(0, 0);
    if (resultado == ResultadoExecucao::Cancelada)
      ui_.Mensagem("Geração cancelada: nenhum arquivo foi compactado.", kAtencao, Icone::Informacao);
  }
  // Every run that got past its checks leaves its record in the folder's history, under the lock.
  if (executando && resultado != ResultadoExecucao::Recusada) RegistraExecucao(*this, resultado);
  trava_.reset();
  if (executando) {
    if (resultado != ResultadoExecucao::Concluida) DM.Limpa_Filtros();
    sessao_ = nullptr;
    sessao.reset();
    ui_.Executando(false);
  }
  return resultado;
}

void GeraTxt::Interrompe() {
  interrompido_ = true;
  BtnFecharClick();
}

void GeraTxt::BtnFecharClick() {
  cancelar_ = 1;
  ++pedidosCancelamento_;
  if (sessao_ && !empacotando_) sessao_->Cancela();
  ui_.ListaLimpa();
  linhasValidas_.clear();
}

std::string GeraTxt::NomeArquivo() {
  if (!DM.CdsCliente.Active()) DM.CdsCliente.Open();
  const std::string ano = PrimeirosCaracteres(DM.CdsCliente.FieldByName("MEXER").AsString(), 4);
  if (rzradio_doc == 0) return "IP_" + CodigoMunicipio() + "_" + ano;
  if (rzradio_doc == 2) return "AIP_" + CodigoMunicipio() + "_" + ano;
  Dataset& ent = DM.CdsEntidade;
  if (!ent.Active()) ent.Open();
  std::string orgao = "00";
  if (ent.Locate("EMPRESA", {Valor(static_cast<int64_t>(empresa))})) orgao = CodigoOrgao(ent.FieldByName("CODAUDESP"));
  return "AM_" + CodigoMunicipio() + "_" + orgao + "_" + mesReferencia + "_" + ano;
}

std::string GeraTxt::TextoFalhaCompactacao() const {
  return rzradio_doc == 1
             ? "Não foi possível zipar os arquivos!!\rOs mesmos deverão ser zipados manualmente\r Compactar os arquivos "
               "da pasta selecionada com o nome do arquivo : \r" + nomeZip_ + ".zip"
             : "Não foi possível zipar os arquivos!!\rOs mesmos deverão ser zipados manualmente\r Compactar os arquivos "
               "da selecionada com o nome do arquivo : \r" + nomeZip_;
}

std::string GeraTxt::NomeArquivoPrevisto() {
  if (!NumeroDigitado(edEmpresa)) return {};
  // An entity that does not exist is refused by its run, which writes nothing.
  Dataset& ent = DM.CdsEntidade;
  if (!ent.Active()) ent.Open();
  if (!ent.Locate("EMPRESA", {Valor(static_cast<int64_t>(std::stoi(edEmpresa)))})) return {};
  const int empresaAntes = empresa;
  const std::string mesAntes = mesReferencia;
  empresa = std::stoi(edEmpresa);
  mesReferencia = PrimeirosCaracteres(combobox_mes, 2);
  std::string nome;
  try {
    nome = NomeArquivo();
  } catch (...) {
    empresa = empresaAntes;
    mesReferencia = mesAntes;
    throw;
  }
  empresa = empresaAntes;
  mesReferencia = mesAntes;
  return nome;
}

namespace {

long long HoraDoArquivo(const fs::path& caminho, std::error_code& ec) {
  return static_cast<long long>(fs::last_write_time(caminho, ec).time_since_epoch().count());
}

}  // namespace

bool GeraTxt::ConfereGerados(std::string& motivo) const {
  for (const ArquivoGerado& a : gerados_) {
    std::error_code ec;
    const auto tamanho = fs::file_size(a.caminho, ec);
    if (ec) {
      motivo = "O arquivo " + a.caminho + " desta geração não está mais na pasta.";
      return false;
    }
    const long long hora = HoraDoArquivo(a.caminho, ec);
    if (ec || tamanho != a.tamanho || hora != a.hora) {
      motivo = "O arquivo " + a.caminho + " foi alterado depois de gerado.";
      return false;
    }
  }
  return true;
}

// The files stay loose, to be packed by hand; when the folder itself is gone there is
// nothing to pack, and the message says so.
void GeraTxt::FalhaCompactacao(const std::string& motivo) {
  std::error_code ec;
  const bool pastaExiste = fs::is_directory(pasta, ec);
  compactacaoFalhou_ = true;
  soltos_ = pastaExiste;
  if (!pastaExiste) {
    ui_.Mensagem("A pasta " + pasta + " foi removida durante a geração: os arquivos gerados foram perdidos e nada "
                 "foi compactado.\rGere os arquivos novamente.",
                 "Erro", Icone::Erro);
    return;
  }
  ui_.Mensagem(motivo, "Erro", Icone::Erro);
  ui_.Mensagem(TextoFalhaCompactacao(), "", Icone::Nenhum);
}

bool GeraTxt::Entrega() {
  // From here on the run's files are a complete set: whatever fails keeps them.
  soltos_ = true;
  nomeZip_ = NomeArquivo();
  const std::string arquivoZip = SetNewZipFile(pasta + nomeZip_ + ".ZIP");
  // The caption shows the archive's folder from here on.
  ui_.Titulo(fs::path(arquivoZip).parent_path().string());

  // 1. The run's own files, and only they, into the temporary archive.
  ResultadoCompactacao pacote;
  std::string motivo;
  std::error_code ec;
  if (!fs::is_directory(pasta, ec)) {
    FalhaCompactacao("");
  } else if (!ConfereGerados(motivo)) {
    FalhaCompactacao(motivo);
  } else {
    std::vector<std::string> caminhos;
    for (const ArquivoGerado& a : gerados_) caminhos.push_back(a.caminho);
    ui_.CursorOcupado(true);
    empacotando_ = true;
    bool cancelada = false;
    try {
      // Events go on while the archive is written; Cancelar drops it.
      pacote = CompactaArquivos(caminhos, arquivoZip, [&] {
        ui_.ProcessaEventos();
        return !Cancelado();
      });
    } catch (const CompactacaoCancelada&) {
      cancelada = true;
    } catch (const ErroCompactacao& e) {
      motivo = e.what();
    }
    empacotando_ = false;
    ui_.CursorOcupado(false);
    if (cancelada) return false;
    if (!pacote.temporario.empty()) {
      // What the archive holds is what the run wrote: every file, by name and size, and
      // none changed while it was read.
      std::map<std::string, unsigned long long> esperado, lido;
      for (const ArquivoGerado& a : gerados_) esperado[fs::path(a.caminho).filename().string()] = a.tamanho;
      try {
        for (const auto& e : LeEntradasZip(pacote.temporario)) lido[e.nome] = e.tamanho;
        if (lido != esperado) motivo = "O arquivo compactado " + arquivoZip + " não confere com os arquivos gerados.";
      } catch (const ErroCompactacao& e) {
        motivo = e.what();
      }
      if (motivo.empty()) ConfereGerados(motivo);
      if (!motivo.empty()) DescartaCompactacao(pacote);
    }
    if (!motivo.empty()) FalhaCompactacao(motivo);
  }
  ui_.ProcessaEventos();
  if (Cancelado()) {
    DescartaCompactacao(pacote);
    return false;
  }

  // The packed archive checked against the court's layout: its findings are log records, in
  // the log stored next and counted by the final message.
  falhasLeiaute_ = ConfereExecucao(*this, pacote);

  // 2. The log of the year and its copy beside the archive, both or neither. A run that
  // packs nothing stores neither: the older archive keeps the pair that describes it.
  if (!pacote.temporario.empty()) {
    try {
      GravaLogs(pasta + nomeZip_ + ".ERROLOG.XML");
    } catch (const std::exception& e) {
      DescartaCompactacao(pacote);
      throw std::runtime_error(std::string(e.what()) + "\r\rO arquivo " + nomeZip_ +
                               ".ZIP não foi gravado; os arquivos gerados continuam em " + pasta);
    }
  }

  // 3. The archive takes its place (or the older logs go back); 4. the loose files go, once
  // the new name is on the disk.
  if (!pacote.temporario.empty()) {
    try {
      ConfirmaCompactacao(pacote);
      arquivoZip_ = pacote.arquivo;
      ConfirmaLogs();
    } catch (const ErroCompactacao& e) {
      DesfazLogs();
      FalhaCompactacao(e.what());
    }
  }
  if (!arquivoZip_.empty()) {
    for (const ArquivoGerado& a : gerados_) RemoveSeNosso(a.caminho);
    soltos_ = false;
    try {
      SincronizaPasta(fs::path(arquivoZip_).parent_path().string());
    } catch (const ErroCompactacao&) {
      // The archive is in place and synced; only the removals may not be on the disk yet.
    }
  }

  // 5. Only now the final message. An archive the court would refuse says so first of all.
  if (!falhasLeiaute_.empty()) {
    std::string arquivos;
    for (size_t i = 0; i < falhasLeiaute_.size(); ++i)
      arquivos += (i == 0 ? "" : i + 1 == falhasLeiaute_.size() ? " e " : ", ") + falhasLeiaute_[i];
    ui_.Mensagem("Fim da Geração dos Arquivos, mas NÃO ENVIE O ARQUIVO " + nomeZip_ +
                     ".ZIP AO TRIBUNAL: a conferência encontrou nele falhas de leiaute (" + arquivos +
                     ") que o SICOM recusaria.\rÉ uma falha do Gerador CSV, não dos dados da contabilidade: "
                     "informe ao suporte do Gerador CSV. Os detalhes estão no LOG de ERROS, em \"" +
                     std::string(kArquivoConferencia) + "\".",
                 "Erro", Icone::Erro);
  } else if (DM.CdsLogErros.RecordCount() > 0)
    ui_.Mensagem("Fim da Geração dos Arquivos, mas com falta de informações. Verificar em LOG de ERROS", "",
                 Icone::Nenhum);
  else
    ui_.Mensagem("Fim da Geração dos Arquivos com sucesso!", "", Icone::Nenhum);
  return true;
}

namespace {

#ifndef _WIN32
bool Identidade(const std::string& caminho, struct stat& st) { return lstat(caminho.c_str(), &st) == 0; }
#endif

// What stands under a name the run must create: "" when nothing does (or, for `comum`, a
// regular file of this user that may be replaced), otherwise what it is.
std::string Ocupante(const std::string& caminho, bool comum) {
#ifndef _WIN32
  struct stat st {};
  if (!Identidade(caminho, st)) return {};
  if (S_ISLNK(st.st_mode)) return "um link simbólico";
  if (S_ISDIR(st.st_mode)) return "uma pasta";
  if (!S_ISREG(st.st_mode)) return "um arquivo especial";
  if (st.st_uid != geteuid()) return "um arquivo de outro usuário";
  return comum ? std::string() : std::string("um arquivo");
#else
  std::error_code ec;
  if (!fs::exists(fs::symlink_status(caminho, ec))) return {};
  if (fs::is_directory(fs::symlink_status(caminho, ec))) return "uma pasta";
  return comum ? std::string() : std::string("um arquivo");
#endif
}

}  // namespace

std::string GeraTxt::NomesOcupados(const std::vector<const DefGerador*>& geradores) {
  std::string csv;
  int nCsv = 0;
  for (const DefGerador* g : geradores) {
    const std::string nome = std::string(g->arquivo) + ".CSV";
    const std::string oque = Ocupante(pasta + nome, false);
    if (oque.empty()) continue;
    csv += (nCsv++ ? ", " : "") + nome + (oque == "um arquivo" ? "" : " (" + oque + ")");
  }
  if (nCsv > 0)
    return std::string(nCsv == 1 ? "O arquivo " : "Os arquivos ") + csv + (nCsv == 1 ? " já está" : " já estão") +
           " na pasta " + pasta + " e não " + (nCsv == 1 ? "foi gravado" : "foram gravados") +
           " por esta geração (o conjunto solto de outra geração, ou de outro programa).\r"
           "Compacte-os ou mova-os para outra pasta antes de gerar: nada foi gravado.";
  // The archive and the copy of its log replace an older pair of this user's only.
  prevendoNome_ = true;
  std::string nome;
  try {
    nome = NomeArquivo();
  } catch (...) {
    prevendoNome_ = false;
    throw;
  }
  prevendoNome_ = false;
  for (const std::string& alvo : {pasta + nome + ".ZIP", pasta + nome + ".ERROLOG.XML"}) {
    const std::string oque = Ocupante(alvo, true);
    // A folder under the archive's name is found by the packing (the files stay loose).
    if (oque.empty() || (oque == "uma pasta" && alvo.size() > 4 && alvo.compare(alvo.size() - 4, 4, ".ZIP") == 0))
      continue;
    return "O nome " + alvo + ", que esta geração grava, está ocupado por " + oque +
           ", que ela não substitui.\rRemova-o ou mova-o, ou escolha outra pasta: nada foi gravado.";
  }
  return {};
}

void GeraTxt::GravaLogs(const std::string& copia) {
  logs_.clear();
  logs_.push_back({Diretorio("D") + "ERROLOG.XML", {}, {}, false});
  if (!copia.empty()) logs_.push_back({copia, {}, {}, false});
  const auto falha = [&](std::string destino, const std::string& motivo) {  // a copy: DesfazLogs clears logs_
    DesfazLogs();
    return std::runtime_error("Não foi possível gravar o arquivo XML: " + destino + " (" + motivo + ")");
  };
  const std::string conteudo = DM.CdsLogErros.SaveToString();
  // Each written under a name of its own, created exclusively, synced.
  for (LogGuardado& l : logs_) {
    const std::string pastaLog = fs::path(l.destino).parent_path().string();
    RemoveSobrasDoLog(pastaLog);
    const std::string oque = Ocupante(l.destino, true);
    if (!oque.empty() && oque != "um link simbólico" && oque != "um arquivo de outro usuário")
      throw falha(l.destino, "há " + oque + " com esse nome");
    const std::string temp = CaminhoTemporario(l.destino);
    try {
      GravaExclusivo(temp, conteudo);
    } catch (const ErroGravacao& e) {
      throw falha(l.destino, e.what());
    }
    l.temporario = temp;
  }
  // Then in place, the older ones kept aside until the archive is in place too.
  for (LogGuardado& l : logs_) {
    std::error_code ec;
    if (fs::exists(fs::symlink_status(l.destino, ec))) {
      // ".ERROLOG.XML.anterior.<process>", beside it.
      const std::string temp = CaminhoTemporario(l.destino);
      l.anterior = temp.substr(0, temp.rfind(".parcial.")) + ".anterior" + temp.substr(temp.rfind('.'));
      fs::remove(l.anterior, ec);
#ifndef _WIN32
      // A second name for the older log: the new one then replaces the name at once.
      if (link(l.destino.c_str(), l.anterior.c_str()) != 0)
#endif
      {
        fs::rename(l.destino, l.anterior, ec);
        if (ec) {
          l.anterior.clear();
          throw falha(l.destino, MotivoGravacao(ec.value()));
        }
      }
    }
    fs::rename(l.temporario, l.destino, ec);
    if (ec) throw falha(l.destino, MotivoGravacao(ec.value()));
    l.temporario.clear();
    l.colocado = true;
  }
  for (const LogGuardado& l : logs_) {
    try {
      SincronizaPasta(fs::path(l.destino).parent_path().string());
    } catch (const ErroCompactacao& e) {
      throw falha(l.destino, e.what());
    }
  }
}

void GeraTxt::ConfirmaLogs() {
  for (const LogGuardado& l : logs_) {
    std::error_code ec;
    if (!l.anterior.empty()) fs::remove(l.anterior, ec);
  }
  if (logs_.size() > 1) copiaLog_ = logs_[1].destino;
  logs_.clear();
}

void GeraTxt::DesfazLogs() {
  for (auto it = logs_.rbegin(); it != logs_.rend(); ++it) {
    std::error_code ec;
    if (!it->temporario.empty()) fs::remove(it->temporario, ec);
    if (it->colocado) {
      if (!it->anterior.empty()) fs::rename(it->anterior, it->destino, ec);
      else fs::remove(it->destino, ec);
    } else if (!it->anterior.empty()) {
      // Set aside by a rename (no second name): it goes back under its name.
      if (!fs::exists(fs::symlink_status(it->destino, ec))) fs::rename(it->anterior, it->destino, ec);
      else fs::remove(it->anterior, ec);
    }
  }
  for (const LogGuardado& l : logs_) {
    try {
      SincronizaPasta(fs::path(l.destino).parent_path().string());
    } catch (const ErroCompactacao&) {
    }
  }
  logs_.clear();
}

bool GeraTxt::RemoveSeNosso(const std::string& caminho) {
  // The latest record of the name: a file written twice in a run was created anew.
  for (auto it = criados_.rbegin(); it != criados_.rend(); ++it) {
    const ArquivoCriado& c = *it;
    if (c.caminho != caminho) continue;
#ifndef _WIN32
    struct stat st {};
    if (!Identidade(caminho, st) || !S_ISREG(st.st_mode) || static_cast<unsigned long long>(st.st_dev) != c.dispositivo ||
        static_cast<unsigned long long>(st.st_ino) != c.inode)
      return false;
#endif
    std::error_code ec;
    return fs::remove(caminho, ec);
  }
  return false;
}

void GeraTxt::RemoveArquivosDaExecucao() {
  FechaArquivoAberto();
  for (const ArquivoCriado& c : criados_) RemoveSeNosso(c.caminho);
  criados_.clear();
  gerados_.clear();
}

// ---------------------------------------------------------------- CSV writer

void GeraTxt::Cria_Arquivo(const std::string& nome, const std::string& descricao) {
  FechaArquivoAberto();
  nomeAtual_ = nome + ".CSV";
  linhaStatus_ = ui_.ArquivoAberto(nomeAtual_, descricao);
  linhasValidas_.push_back(linhaStatus_);
  progressoFeito_ = progressoTotal_ = 0;
  linhasEscritas_ = 0;
  ui_.ProcessaEventos();
  const std::string caminho = edpasta + nomeAtual_;
  // Created here and now, never through a link: a name taken meanwhile by what this run did
  // not write (a link, a folder, a colleague's file) ends the run, and only a file this run
  // wrote under that name is replaced.
#ifndef _WIN32
  const auto cria = [&] { return open(caminho.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0644); };
  int fd = cria();
  if (fd < 0 && errno == EEXIST && RemoveSeNosso(caminho)) fd = cria();
  if (fd < 0) {
    const int erro = errno;
    if (erro == EEXIST)
      throw std::runtime_error("Não foi possível criar o arquivo " + caminho + ": o nome foi ocupado por " +
                               (Ocupante(caminho, false).empty() ? std::string("outro arquivo") : Ocupante(caminho, false)) +
                               " durante a geração, que esta geração não substitui.");
    throw std::runtime_error("Não foi possível criar o arquivo " + caminho + ": " + MotivoGravacao(erro));
  }
  struct stat st {};
  fstat(fd, &st);
  criados_.push_back({caminho, static_cast<unsigned long long>(st.st_dev), static_cast<unsigned long long>(st.st_ino)});
  arquivo_ = fdopen(fd, "wb");
  if (!arquivo_) {
    const int erro = errno;
    close(fd);
    throw std::runtime_error("Não foi possível criar o arquivo " + caminho + ": " + std::strerror(erro));
  }
#else
  std::error_code ec;
  fs::remove(caminho, ec);
  arquivo_ = std::fopen(caminho.c_str(), "wbx");
  if (arquivo_) criados_.push_back({caminho});
  if (!arquivo_)
    throw std::runtime_error("Não foi possível criar o arquivo " + caminho + ": " + std::strerror(errno));
#endif
}

namespace {

// A value as the log shows it: CR, LF and the other control characters made visible
// (a NUL would not even survive the XML of the stored log).
std::string QuebrasVisiveis(const std::string& texto) {
  std::string s;
  for (char c : texto) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '\r') s += "[CR]";
    else if (c == '\n') s += "[LF]";
    else if (c == '\t') s += "[TAB]";
    else if (u == 0) s += "[NUL]";
    else if (u < 32) s += "[#" + std::to_string(u) + "]";
    else s.push_back(c);
  }
  return s;
}

bool TemControle(const std::string& texto) {
  return std::any_of(texto.begin(), texto.end(), [](char c) {
    const auto u = static_cast<unsigned char>(c);
    return u < 32 && c != '\r' && c != '\n';
  });
}

// A field as the writer puts it in the line: ";" as ",", line breaks and the other control
// characters (below 32) removed.
std::string LimpaCampo(const std::string& campo) {
  std::string s = GeraTxt::LimpaTexto(campo);
  s.erase(std::remove_if(s.begin(), s.end(), [](char c) { return static_cast<unsigned char>(c) < 32; }), s.end());
  return s;
}

}  // namespace

void GeraTxt::EscreveLinha(const std::vector<std::string>& campos) {
  if (!arquivo_) throw std::runtime_error("Nenhum arquivo aberto para gravação");
  ++linhasEscritas_;
  // A ";" or a line break inside a field would split the record, and any other control
  // character (a NUL, a tab) has no place in the court's layout: whatever the generator
  // passed, the field is written without them (";" as ",", the others removed), and the
  // change goes to the log so that the data is fixed at its source.
  std::string linha;
  for (size_t i = 0; i < campos.size(); ++i) {
    if (i) linha.push_back(';');
    const std::string& campo = campos[i];
    const bool limpo = std::none_of(campo.begin(), campo.end(),
                                    [](char c) { return c == ';' || static_cast<unsigned char>(c) < 32; });
    if (limpo) {
      linha += campo;
      continue;
    }
    const std::string gravado = LimpaCampo(campo);
    linha += gravado;
    CampoAlterado(i + 1, campo, gravado);
  }
  pendente_ += Utf8ParaCp1252(linha);
  pendente_ += "\r\n";
  // A long stretch without pending events (a file written from memory) goes out in blocks.
  if (pendente_.size() >= kBlocoDeGravacao) Descarrega();
  ConfereGravacao();
  ++linhasDaExecucao_;
}

void GeraTxt::ValorInvalido(const std::string& campo, const std::string& valor) {
  const std::string arquivo = nomeAtual_.size() > 4 ? nomeAtual_.substr(0, nomeAtual_.size() - 4) : nomeAtual_;
  const Instalacao inst = LeInstalacao(DM);
  Log(arquivo,
      "VALOR NÃO NUMÉRICO NO CAMPO " + Maiusculas(campo) + ": \"" + QuebrasVisiveis(valor) + "\" GRAVADO COMO ZERO NA LINHA " +
          std::to_string(linhasEscritas_ + 1) + " DO ARQUIVO " + nomeAtual_ + ". ",
      linhasEscritas_ + 1,
      Dica("CORRIGIR O VALOR NO CADASTRO DE ORIGEM: O CAMPO DEVE CONTER SOMENTE UM NÚMERO. \rENTIDADE:  ", inst.nome));
}

void GeraTxt::CampoAlterado(size_t campo, const std::string& valor, const std::string& gravado) {
  const std::string arquivo = nomeAtual_.size() > 4 ? nomeAtual_.substr(0, nomeAtual_.size() - 4) : nomeAtual_;
  const Instalacao inst = LeInstalacao(DM);
  // ";" and line breaks keep their words; other control characters are named as such.
  const bool quebra = valor.find_first_of(";\r\n") != std::string::npos;
  const bool controle = TemControle(valor);
  const std::string oque = quebra && controle ? "COM \";\" OU QUEBRA DE LINHA E CARACTERE DE CONTROLE"
                           : controle         ? "COM CARACTERE DE CONTROLE"
                                              : "COM \";\" OU QUEBRA DE LINHA";
  const std::string regra = controle ? "OS CAMPOS DO ARQUIVO NÃO PODEM CONTER \";\", QUEBRA DE LINHA NEM CARACTERES "
                                       "DE CONTROLE (TABULAÇÃO, NULO). "
                                     : "OS CAMPOS DO ARQUIVO NÃO PODEM CONTER \";\" NEM QUEBRA DE LINHA. ";
  Log(arquivo,
      "CAMPO " + std::to_string(campo) + " DA LINHA " + std::to_string(linhasEscritas_) + " DO ARQUIVO " +
          nomeAtual_ + " " + oque + ": \"" + QuebrasVisiveis(valor) + "\" GRAVADO COMO \"" + gravado + "\". ",
      linhasEscritas_, Dica("CORRIGIR O VALOR NO CADASTRO DE ORIGEM: " + regra + "\rENTIDADE:  ", inst.nome));
}

void GeraTxt::Fechar_Arquivo(bool erro, bool temRegistros) {
  if (arquivo_) {
    Descarrega();
    ConfereGravacao();
    std::FILE* f = arquivo_;
    arquivo_ = nullptr;
    if (std::fclose(f) != 0)
      throw std::runtime_error("Erro ao fechar o arquivo " + edpasta + nomeAtual_ + ": " + MotivoGravacao(errno));
  }
  DM.CdsNomesArquivos.Append();
  DM.CdsNomesArquivos.FieldByName("Endereco").SetValue(Valor(pasta + nomeAtual_));
  DM.CdsNomesArquivos.Post();

  const std::string caminho = edpasta + nomeAtual_;
  {
    // What the archive will have to hold of this file.
    std::error_code ec;
    ArquivoGerado a;
    a.caminho = caminho;
    a.tamanho = fs::file_size(caminho, ec);
    if (!ec) a.hora = HoraDoArquivo(caminho, ec);
    if (ec) a.hora = -1;  // gone already: the packing will not take the run
    gerados_.push_back(std::move(a));
  }
  StatusArquivo s;
  s.arquivo = nomeAtual_;
  std::error_code ec;
  const auto bytes = fs::file_size(caminho, ec);
  // An empty file has no line at all.
  s.linhas = !ec && bytes == 0 ? "0" : std::to_string(quantaslin(caminho) + 1);
  s.data = Hoje();
  s.tamanho = ec ? "1 Kb" : TamanhoKb(static_cast<long long>(bytes));
  s.imagem = erro ? ImagemStatus::ComErros : ImagemStatus::Sucesso;
  if (!temRegistros) s.imagem = ImagemStatus::SemRegistros;
  for (int l : linhasValidas_) {
    if (l == linhaStatus_) {
      ui_.ArquivoFechado(linhaStatus_, s);
      break;
    }
  }
  ++geralFeito_;
  ui_.ProgressoGeral(geralFeito_, geralTotal_);
}

int GeraTxt::quantaslin(const std::string& caminho) {
  std::ifstream f(caminho, std::ios::binary);
  if (!f) return 0;
  std::string linha;
  if (!std::getline(f, linha)) return 0;
  int n = 0;
  while (std::getline(f, linha)) ++n;
  return n;
}

std::string GeraTxt::TamanhoKb(long long bytes) {
  if (bytes < 1024) return std::to_string(bytes) + (bytes == 1 ? " byte" : " bytes");
  // Half to the even neighbour: 1536 -> 2, 2560 -> 2.
  long long q = bytes / 1024, r = bytes % 1024;
  if (r > 512 || (r == 512 && (q % 2) == 1)) ++q;
  return std::to_string(q) + " Kb";
}

// ---------------------------------------------------------------- error log

void GeraTxt::Log(const std::string& arquivo, const std::string& descricao, int linha, const std::string& resolver) {
  if (Cancelado()) return;
  EventosDaExecucao();
  Dataset& log = DM.CdsLogErros;
  const DataHora agora = DataHora::Agora();
  log.Append();
  log.FieldByName("ARQUIVO").SetValue(Valor(arquivo));
  log.FieldByName("DESCRICAO").SetValue(Valor(descricao));
  log.FieldByName("RESOLVER").SetValue(Valor(resolver));
  log.FieldByName("LINHA").SetValue(Valor(static_cast<int64_t>(linha)));
  log.FieldByName("DATA").SetValue(Valor(DataHora{agora.dias, 0}));
  log.FieldByName("HORA").SetValue(Valor(DataHora{0, agora.ms}));
  log.Post();
  EventosDaExecucao();
}

// ---------------------------------------------------------------- shared rules

std::pair<std::string, std::string> GeraTxt::PeriodoReferencia(const std::string& ano) const {
  if (combobox_mes_index < 0 || combobox_mes_index > 11) return {};
  const int mes = combobox_mes_index + 1;
  char mm[3];
  std::snprintf(mm, sizeof mm, "%02d", mes);
  if (!AnoValido(ano)) throw std::runtime_error("Ano de trabalho inválido: \"" + ano + "\"");
  std::string ultimo = "31";
  if (mes != 1) ultimo = std::to_string(Ultimo_Dia_Mes(mes, std::stoi(ano.substr(0, 4))));
  return {"01/" + std::string(mm) + "/" + ano, ultimo + "/" + mm + "/" + ano};
}

void GeraTxt::ChecaIdentificacao(const std::string& arquivo, int linha, const std::string& nome,
                                 const ChecagemIdentificacao& id) {
  if (id.orgao == "00")
    Log(arquivo, "CÓDIGO DO ORGÃO CONFORME CADASTRADO NO PORTAL SICOM NÃO INFORMADO.  ", linha,
        Dica("INFORMAR NO MODULO GERADOR CSV EM CONFIGURAÇÕES - ABA ENTIDADES \rENTIDADE:  ", nome));
  if (id.mensal && id.anoNulo)
    Log(arquivo, "ANO DO EXERCICIO ATUAL NÃO ENCONTRADO NA BASE DE DADOS ", linha,
        Dica("PROCURAR SUPORTE TÉCNICO NA QUARVELA \rENTIDADE:  ", nome));
  if (id.mensal && Municipio4().empty())
    Log(arquivo, "CÓDIGO TRIBUNAL DO MUNICIPIO NÃO ENCONTRADO ", linha,
        Dica("VERIFICAR NA TELA DE GERAÇÃO DOS ARQUIVOS. \rENTIDADE:  ", nome));
  if (id.cnpj.empty()) Log(arquivo, "CNPJ DA ENTIDADE NÃO ENCONTRADO ", linha, Dica(id.dicaCnpj, nome));
  if (id.data.empty())
    Log(arquivo, "DATA NÃO ENCONTRADO NO COMPUTADOR LOCAL ", linha,
        Dica("VERIFICAR NA TELA DE GEREÇÃO DOS ARQUIVOS. \rENTIDADE:  ", nome));
}

std::optional<int64_t> TipoDaEntidade(Dataset& ds, const std::string& numero) {
  if (!NumeroDigitado(numero)) return std::nullopt;
  int64_t empresa = 0;
  const auto [fim, erro] = std::from_chars(numero.data(), numero.data() + numero.size(), empresa);
  if (erro != std::errc() || fim != numero.data() + numero.size()) return std::nullopt;
  ds.SetCommandText("select tipo from tabempresa where empresa = ?");
  ds.SetParams({Valor(empresa)});
  ds.Open();
  ds.SetParams({});
  if (ds.IsEmpty()) return std::nullopt;
  return ds.FieldByName("tipo").AsInteger();
}

bool GeraTxt::AnoValido(const std::string& ano) {
  if (ano.size() < 4) return false;
  for (size_t i = 0; i < 4; ++i)
    if (ano[i] < '0' || ano[i] > '9') return false;
  return ano.substr(0, 4) != "0000";
}

std::string GeraTxt::CodigoOrgao(const Campo& codaudesp) {
  int64_t v = 0;
  try {
    v = codaudesp.AsInteger();
  } catch (const ErroConversao&) {
    v = 0;
    if (!Trim(codaudesp.AsString()).empty()) OrgaoNaoNumerico(codaudesp.AsString());
  }
  // No organ has a negative code: "-5" would break the file's layout.
  if (v < 0) {
    OrgaoNaoNumerico(codaudesp.AsString(), "NEGATIVO");
    v = 0;
  }
  std::string s = std::to_string(v);
  if (s.size() < 2) s = std::string(2 - s.size(), '0') + s;
  return s;
}

// An organ code that is not a number is written "00", which the court refuses as "not
// informed": the entities that hold it are named in the log, each once per run, so that the
// code is corrected in the entity window. A value that no entity holds (read from another
// table) is logged once per run under the installation's name.
void GeraTxt::OrgaoNaoNumerico(const std::string& valor, const char* motivo) {
  if (prevendoNome_) return;  // logged when the file that writes it is written
  const std::string arquivo = nomeAtual_.size() > 4 ? nomeAtual_.substr(0, nomeAtual_.size() - 4) : nomeAtual_;
  const std::string dica = "INFORMAR EM: MÓDULO GERADOR CSV - CONFIGURAÇÕES - ENTIDADES - ABA DADOS DA ENTIDADE \rENTIDADE:  ";
  const int linha = linhasEscritas_ + 1;
  auto registra = [&](const std::string& chave, const std::string& entidade, const std::string& nome) {
    for (const auto& k : orgaosLogados_)
      if (k == chave) return;
    orgaosLogados_.push_back(chave);
    Log(arquivo,
        "CÓDIGO DO ÓRGÃO CONFORME CADASTRADO NO PORTAL SICOM " + std::string(motivo) + entidade + ": \"" +
            QuebrasVisiveis(valor) +
            "\" GRAVADO COMO \"00\" NA LINHA " + std::to_string(linha) + " DO ARQUIVO " + nomeAtual_ + ". ",
        linha, Dica(dica, nome));
  };
  // Looked up once per run and value, whatever the number of rows that carry it.
  const std::string chaveValor = "VALOR " + valor;
  for (const auto& k : orgaosLogados_)
    if (k == chaveValor) return;
  orgaosLogados_.push_back(chaveValor);
  // The column may be a text column in this database: compared as text.
  std::string literal = "'";
  for (char ch : valor) {
    literal.push_back(ch);
    if (ch == '\'') literal.push_back('\'');
  }
  literal.push_back('\'');
  Dataset entidades("orgao_nao_numerico", &DM.Conexao);
  entidades.SetCommandText("select EMPRESA, NOME from TABEMPRESA where cast(CODAUDESP as varchar(60)) = " + literal +
                           " order by EMPRESA");
  entidades.Open();
  bool achou = false;
  for (entidades.First(); !entidades.Eof(); entidades.Next()) {
    achou = true;
    const std::string empresa = entidades.FieldByName("EMPRESA").AsString();
    registra("EMPRESA " + empresa, " DA ENTIDADE " + empresa, entidades.FieldByName("NOME").AsString());
  }
  if (!achou) registra("SEM ENTIDADE " + valor, "", LeInstalacao(DM).nome);
}

std::string GeraTxt::TipoOrgao(int tipo) {
  static const char* const tabela[] = {"", "02", "01", "02", "04", "03", "04", "08", "05", "09", "07"};
  return tipo >= 1 && tipo <= 10 ? tabela[tipo] : "";
}

std::string GeraTxt::Municipio4() const {
  const size_t p = ComboBox_mun.find(" - ");
  std::string digitos = Somente_Numeros(p == std::string::npos ? ComboBox_mun : ComboBox_mun.substr(0, p));
  if (digitos.empty()) return {};
  if (digitos.size() < 4) digitos = std::string(4 - digitos.size(), '0') + digitos;
  return digitos;
}

std::string GeraTxt::CodigoMunicipio() const { return "0" + Municipio4(); }

std::string GeraTxt::Valor2(double valor) { return Somente_Numeros(Formata_Valor(2, valor)); }

std::string GeraTxt::Data8(const Campo& data) { return Somente_Numeros(data.AsString()); }

std::string GeraTxt::LimpaTexto(const std::string& texto) {
  return Remove_Quebras(Troca_Caractere(texto, ";", ","));
}

std::string GeraTxt::Corta(const std::string& texto, size_t n) { return PrimeirosCaracteres(texto, n); }

std::string GeraTxt::OuBranco(const std::string& texto) { return texto.empty() ? " " : texto; }

void GeraTxt::IniciaProgresso(int total) {
  progressoTotal_ = total > 0 ? total : 1;
  progressoFeito_ = 0;
  ui_.ProgressoArquivo(linhaStatus_, 0, progressoTotal_);
}

void GeraTxt::AvancaProgresso() {
  if (progressoFeito_ < progressoTotal_) ++progressoFeito_;
  ui_.ProgressoArquivo(linhaStatus_, progressoFeito_, progressoTotal_);
}

}  // namespace gerador
