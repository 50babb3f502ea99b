#pragma once
// What the run engine needs from whoever runs it: the generation window, the command line,
// or the recorder of the tests.
#include <string>

namespace gerador {

enum class Icone { Nenhum, Informacao, Aviso, Erro, Pergunta };
enum class Botoes { Ok, SimNao };
enum class Resposta { Ok, Sim, Nao };
// Controls of the selection panel that a refused input sends the focus to.
enum class Controle { Municipio, Entidade, Mes, Pasta };

// Image of a status row: the numbers are those of the window's image list.
enum class ImagemStatus { ComErros = 0, Sucesso = 1, SemRegistros = 2, Preenchendo = 3 };

const char* LegendaImagem(ImagemStatus i);

struct StatusArquivo {
  std::string arquivo;    // "IDE.CSV"
  std::string linhas;     // "Linhas" column
  std::string data;       // "Data" column, dd/mm/yyyy
  std::string tamanho;    // "Tamanho" column, "12 Kb"
  ImagemStatus imagem = ImagemStatus::Preenchendo;
};

class InterfaceExecucao {
 public:
  virtual ~InterfaceExecucao() = default;

  // Status rows. A row is made when a file opens (image 3) and filled when it closes; the
  // number returned by ArquivoAberto names the row. The list may be emptied in between
  // (Cancelar): a row that no longer exists is not filled.
  virtual int ArquivoAberto(const std::string& arquivo, const std::string& descricao) = 0;
  virtual void ArquivoFechado(int linha, const StatusArquivo& status) = 0;
  virtual void ListaLimpa() = 0;

  // The per-file bar of a row (shown from the first call) and the overall bar.
  virtual void ProgressoArquivo(int linha, int feito, int total) = 0;
  virtual void ProgressoGeral(int feito, int total) = 0;

  // A message box. Texts keep their "\r"; the runner decides how to show them.
  virtual Resposta Mensagem(const std::string& texto, const std::string& titulo, Icone icone,
                            Botoes botoes = Botoes::Ok) = 0;

  // Called after every record: the runner lets pending events through (Cancelar among
  // them), as often as it sees fit.
  virtual void ProcessaEventos() = 0;

  virtual void Titulo(const std::string& titulo) = 0;
  virtual void CursorOcupado(bool ocupado) = 0;
  virtual void Foco(Controle controle) {}
  // The selection panel and the main window's navigation bar are disabled while a run is
  // under way.
  virtual void Executando(bool executando) {}
};

}  // namespace gerador
