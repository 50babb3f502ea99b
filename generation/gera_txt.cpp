#include "generation/gera_txt.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <stdexcept>

#include "data/configuracao.h"
#include "data/texto.h"
#include "generation/funcoes.h"
#include "generation/municipios.h"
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

std::string Hoje() { return FormataData(DataHora::Agora()); }

}  // namespace

GeraTxt::GeraTxt(TDM& dm, InterfaceExecucao& ui) : DM(dm), ui_(ui) {}

GeraTxt::~GeraTxt() { FechaArquivoAberto(); }

void GeraTxt::FechaArquivoAberto() {
  if (arquivo_) {
    std::fclose(arquivo_);
    arquivo_ = nullptr;
  }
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

  // Entity type and the LRF rules by inhabitants. The type is looked up by the first two
  // characters of the entity field, as it always was.
  aux.SetCommandText("select * from tabempresa where empresa = ?");
  aux.SetParams({Valor(static_cast<int64_t>(std::stoi(PrimeirosCaracteres(edEmpresa, 2))))});
  aux.Open();
  const int64_t tipo = aux.FieldByName("tipo").AsInteger();
  aux.SetParams({});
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
    Recusa("Escolha o local onde será gravados os arquivos!", Controle::Pasta);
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
    executando = true;
    ui_.Executando(true);
    // While a query's rows are fetched the runner keeps processing events, and Cancelar
    // interrupts the statement under way.
    sessao.emplace(DM.Conexao, [this] { ui_.ProcessaEventos(); });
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
      const bool ultimo = i + 1 == geradores.size();
      if (Cancelado() && (interrompido_ || !(ultimo && rzradio_doc != 1))) {
        resultado = ResultadoExecucao::Cancelada;
        break;
      }
    }

    ResultadoCompactacao pacote;
    // A cancel the run did not take (during the last file of kinds 0 and 2) stops none of
    // the packing's queries.
    sessao->DescartaCancelamento();
    if (resultado != ResultadoExecucao::Cancelada) {
      FechaArquivoAberto();
      // The archive takes its place (and the loose files go) only once the log is stored:
      // a run that ends by an error leaves the older archive and the new files as they are.
      pacote = Empacota();
      ui_.ProcessaEventos();
      if (interrompido_) {
        DescartaCompactacao(pacote);
        resultado = ResultadoExecucao::Cancelada;
      }
    }
    if (resultado != ResultadoExecucao::Cancelada) {
      if (DM.CdsLogErros.RecordCount() > 0)
        ui_.Mensagem("Fim da Geração dos Arquivos, mas com falta de informações. Verificar em LOG de ERROS", "",
                     Icone::Nenhum);
      else
        ui_.Mensagem("Fim da Geração dos Arquivos com sucesso!", "", Icone::Nenhum);
      try {
        DM.CdsLogErros.SaveToFile(Diretorio("D") + "ERROLOG.XML");
      } catch (const std::exception& e) {
        if (pacote.temporario.empty()) throw;
        DescartaCompactacao(pacote);
        throw std::runtime_error(std::string(e.what()) + "\r\rO arquivo " + nomeZip_ +
                                 ".ZIP não foi gravado; os arquivos gerados continuam em " + pasta);
      }
      ConfirmaPacote(pacote);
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
    resultado = ResultadoExecucao::Erro;
    ui_.CursorOcupado(false);
    ui_.Mensagem(erro_, "Erro", Icone::Erro);
  }
  FechaArquivoAberto();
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

// Packs the run's files into the archive's temporary file; the archive is put in place by
// ConfirmaPacote. A failure shows its reason and the packing failure text and gives a
// result without a temporary file.
ResultadoCompactacao GeraTxt::Empacota() {
  nomeZip_ = NomeArquivo();
  const std::string arquivoZip = SetNewZipFile(pasta + nomeZip_ + ".ZIP");

  // The caption shows the archive's folder from here on.
  std::string dir = fs::path(arquivoZip).parent_path().string();
  ui_.Titulo(dir);

  ResultadoCompactacao r;
  ui_.CursorOcupado(true);
  // Events go on while the archive is written; a Cancelar clicked from here on drops it
  // (one clicked before, during the last file of kinds 0 and 2, does not).
  const int pedidos = pedidosCancelamento_;
  empacotando_ = true;
  struct Fim {
    bool& f;
    ~Fim() { f = false; }
  } fim{empacotando_};
  try {
    r = CompactaTemporario(pasta, fs::path(arquivoZip).filename().string(), [&] {
      ui_.ProcessaEventos();
      return pedidosCancelamento_ == pedidos;
    });
  } catch (const CompactacaoCancelada&) {
    throw;
  } catch (const ErroCompactacao& e) {
    ui_.CursorOcupado(false);
    compactacaoFalhou_ = true;
    ui_.Mensagem(e.what(), "Erro", Icone::Erro);
    ui_.Mensagem(TextoFalhaCompactacao(), "", Icone::Nenhum);
    return {};
  }
  ui_.CursorOcupado(false);
  if (!r.ignorados.empty()) {
    std::string lista;
    for (const auto& f : r.ignorados) lista += "\r" + f;
    ui_.Mensagem("Arquivos com o mesmo nome de outro já compactado não foram incluídos no arquivo " + nomeZip_ +
                     ":" + lista,
                 kAtencao, Icone::Aviso);
  }
  return r;
}

// Puts the archive in place and deletes a loose file only when the archive holds it (same
// name, same size).
void GeraTxt::ConfirmaPacote(ResultadoCompactacao& pacote) {
  if (pacote.temporario.empty()) return;
  const auto falhou = [&](const std::string& motivo) {
    compactacaoFalhou_ = true;
    ui_.Mensagem(motivo, "Erro", Icone::Erro);
    ui_.Mensagem(TextoFalhaCompactacao(), "", Icone::Nenhum);
  };
  try {
    ConfirmaCompactacao(pacote);
  } catch (const ErroCompactacao& e) {
    falhou(e.what());
    return;
  }
  arquivoZip_ = pacote.arquivo;

  std::map<std::string, unsigned long long> noZip;
  try {
    for (const auto& e : LeEntradasZip(pacote.arquivo)) noZip[Maiusculas(e.nome)] = e.tamanho;
  } catch (const ErroCompactacao& e) {
    falhou(e.what());
    return;
  }
  bool faltou = false;
  Dataset& nomes = DM.CdsNomesArquivos;
  for (nomes.First(); !nomes.Eof(); nomes.Next()) {
    const std::string caminho = nomes.FieldByName("Endereco").AsString();
    std::error_code ec;
    const auto tamanho = fs::file_size(caminho, ec);
    if (ec) continue;  // already gone
    auto it = noZip.find(Maiusculas(fs::path(caminho).filename().string()));
    if (it == noZip.end() || it->second != tamanho) {
      faltou = true;
      continue;
    }
    fs::remove(caminho, ec);
  }
  if (faltou) {
    compactacaoFalhou_ = true;
    ui_.Mensagem(TextoFalhaCompactacao(), "", Icone::Nenhum);
  }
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
  std::error_code ec;
  fs::remove(caminho, ec);
  arquivo_ = std::fopen(caminho.c_str(), "wb");
  if (!arquivo_)
    throw std::runtime_error("Não foi possível criar o arquivo " + caminho + ": " + std::strerror(errno));
}

void GeraTxt::EscreveLinha(const std::vector<std::string>& campos) {
  if (!arquivo_) throw std::runtime_error("Nenhum arquivo aberto para gravação");
  ++linhasEscritas_;
  // A ";" or a line break inside a field would split the record: whatever the generator
  // passed, the field is written without them (";" as ",", breaks removed), and the change
  // goes to the log so that the data is fixed at its source.
  std::string linha;
  for (size_t i = 0; i < campos.size(); ++i) {
    if (i) linha.push_back(';');
    const std::string& campo = campos[i];
    if (campo.find_first_of(";\r\n") == std::string::npos) {
      linha += campo;
      continue;
    }
    const std::string gravado = LimpaTexto(campo);
    linha += gravado;
    CampoAlterado(i + 1, campo, gravado);
  }
  linha = Utf8ParaCp1252(linha);
  linha += "\r\n";
  if (std::fwrite(linha.data(), 1, linha.size(), arquivo_) != linha.size() || std::fflush(arquivo_) != 0)
    throw std::runtime_error("Erro ao gravar o arquivo " + edpasta + nomeAtual_ + ": " + std::strerror(errno));
  ++linhasDaExecucao_;
}

namespace {

// A value as the log shows it: CR and LF made visible.
std::string QuebrasVisiveis(const std::string& texto) {
  std::string s;
  for (char c : texto) {
    if (c == '\r') s += "[CR]";
    else if (c == '\n') s += "[LF]";
    else s.push_back(c);
  }
  return s;
}

}  // namespace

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
  Log(arquivo,
      "CAMPO " + std::to_string(campo) + " DA LINHA " + std::to_string(linhasEscritas_) + " DO ARQUIVO " +
          nomeAtual_ + " COM \";\" OU QUEBRA DE LINHA: \"" + QuebrasVisiveis(valor) + "\" GRAVADO COMO \"" + gravado +
          "\". ",
      linhasEscritas_,
      Dica("CORRIGIR O VALOR NO CADASTRO DE ORIGEM: OS CAMPOS DO ARQUIVO NÃO PODEM CONTER \";\" NEM QUEBRA DE "
           "LINHA. \rENTIDADE:  ",
           inst.nome));
}

void GeraTxt::Fechar_Arquivo(bool erro, bool temRegistros) {
  if (arquivo_) {
    std::FILE* f = arquivo_;
    arquivo_ = nullptr;
    if (std::fclose(f) != 0)
      throw std::runtime_error("Erro ao fechar o arquivo " + edpasta + nomeAtual_ + ": " + std::strerror(errno));
  }
  DM.CdsNomesArquivos.Append();
  DM.CdsNomesArquivos.FieldByName("Endereco").SetValue(Valor(pasta + nomeAtual_));
  DM.CdsNomesArquivos.Post();

  const std::string caminho = edpasta + nomeAtual_;
  StatusArquivo s;
  s.arquivo = nomeAtual_;
  s.linhas = std::to_string(quantaslin(caminho) + 1);
  s.data = Hoje();
  std::error_code ec;
  const auto bytes = fs::file_size(caminho, ec);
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
  // Half to the even neighbour: 512 bytes -> 0, 1536 -> 2, 2560 -> 2.
  long long q = bytes / 1024, r = bytes % 1024;
  if (r > 512 || (r == 512 && (q % 2) == 1)) ++q;
  return std::to_string(q) + " Kb";
}

// ---------------------------------------------------------------- error log

void GeraTxt::Log(const std::string& arquivo, const std::string& descricao, int linha, const std::string& resolver) {
  if (Cancelado()) return;
  ui_.ProcessaEventos();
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
  ui_.ProcessaEventos();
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
  }
  std::string s = std::to_string(v < 0 ? -v : v);
  if (s.size() < 2) s = std::string(2 - s.size(), '0') + s;
  return v < 0 ? "-" + s : s;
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
