#pragma once
// The generation window: the run inputs on the selection panel, the file status list, the
// overall progress and the Confirmar/Cancelar buttons. It holds no generation logic: it
// copies its controls into the engine's inputs and shows what the engine reports.
#include <QElapsedTimer>
#include <QWidget>

#include <functional>
#include <map>
#include <memory>

#include "generation/gera_txt.h"
#include "generation/interface_execucao.h"

class QButtonGroup;
class QComboBox;
class QFrame;
class QGroupBox;
class QLabel;
class QLineEdit;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QStatusBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace gerador {

// Columns of the file status list.
enum ColunaStatus { ColArquivo = 0, ColStatus, ColTipo, ColLinhas, ColData, ColTamanho };
// Item data role holding a row's status image number.
constexpr int PapelImagem = Qt::UserRole + 1;

// The picture of a status image (drawn, so the program carries no image files).
QPixmap ImagemDeStatus(ImagemStatus imagem);

class TFRM_GERA_TXT : public QWidget, public InterfaceExecucao {
  Q_OBJECT

 public:
  explicit TFRM_GERA_TXT(QWidget* parent = nullptr);
  ~TFRM_GERA_TXT() override;

  // Selection panel.
  QFrame* pnselecao = nullptr;
  QComboBox* ComboBox_mun = nullptr;
  QLineEdit* edEmpresa = nullptr;
  QLabel* lblNome = nullptr;
  QToolButton* btnEntidade = nullptr;
  QGroupBox* rzradio_doc = nullptr;
  QButtonGroup* grupoDoc = nullptr;  // ids 0..2
  QGroupBox* RzRadioGroup_lrf = nullptr;
  QLabel* lblLrf = nullptr;          // the LRF group's caption, wrapped
  QButtonGroup* grupoLrf = nullptr;  // ids 0..1
  QComboBox* combobox_mes = nullptr;
  QLineEdit* edpasta = nullptr;
  QToolButton* RzBitBtn1 = nullptr;
  // Status and progress.
  QLabel* lblTitulo = nullptr;
  QLabel* lblVersaoLayout = nullptr;
  QTreeWidget* lstArqs = nullptr;
  QProgressBar* p1 = nullptr;
  QPushButton* BtnOk = nullptr;
  QPushButton* BtnFechar = nullptr;
  QPushButton* BtnConferir = nullptr;  // "Conferir arquivo…": checks an archive made earlier
  QPushButton* BtnAbrirPasta = nullptr;  // "Abrir pasta": the output folder in the file manager
  QPushButton* BtnConteudo = nullptr;    // "Conteúdo do arquivo": what the last run's archive holds
  QPushButton* BtnComparar = nullptr;    // "Comparar com o enviado…": the last run's archive against the one sent
  QPushButton* BtnHistorico = nullptr;   // "Histórico…": the folder's history, the year at a glance
  // The window's status bar: the elapsed time of a file whose query keeps the run waiting.
  QStatusBar* StsGeracao = nullptr;

  // How long a file's row waits for its next record before it shows the busy bar (a query
  // under way reports nothing but the passing of time).
  int EsperaOcupadaMs = 400;
  // True while the row shows the busy (indeterminate) bar.
  bool LinhaOcupada(int linha) const { return ocupada_ && linha == linhaAtual_; }

  GeraTxt& Motor() { return *motor_; }
  bool EmExecucao() const { return executando_; }
  // The per-file bar of a status row (nullptr when the row does not exist).
  QProgressBar* BarraDaLinha(int linha) const;

  // Called after a status row is filled (the tests act here, in the middle of a run).
  std::function<void(const StatusArquivo&)> AoFecharArquivo;
  // Called when a row starts or stops showing the busy bar.
  std::function<void(int linha, bool ocupada)> AoMudarOcupacao;

  // InterfaceExecucao
  int ArquivoAberto(const std::string& arquivo, const std::string& descricao) override;
  void ArquivoFechado(int linha, const StatusArquivo& status) override;
  void ListaLimpa() override;
  void ProgressoArquivo(int linha, int feito, int total) override;
  void ProgressoGeral(int feito, int total) override;
  Resposta Mensagem(const std::string& texto, const std::string& titulo, Icone icone,
                    Botoes botoes = Botoes::Ok) override;
  void ProcessaEventos() override;
  void Titulo(const std::string& titulo) override;
  void CursorOcupado(bool ocupado) override;
  void Foco(Controle controle) override;
  void Executando(bool executando) override;

 signals:
  void ExecucaoAlterada(bool executando);

 public slots:
  void FormShow();
  void rzradio_docClick(int tipo);
  void RzRadioGroup_lrfChanging();
  void edEmpresaExit();
  void btnEntidadeClick();
  void RzBitBtn1Click();
  void BtnOkClick();
  void BtnFecharClick();
  void BtnConferirClick();
  void BtnConteudoClick();
  void BtnCompararClick();
  void BtnHistoricoClick();

 protected:
  bool eventFilter(QObject* obj, QEvent* e) override;
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  // The entity row by number, through `ds`; false when there is none.
  bool LeEntidade(Dataset& ds, const std::string& numero);
  void MostraErro(const std::exception& e);
  // The description column takes the width the other columns leave (never less than its
  // own), until the user sizes it.
  void AjustaColunaTipo();
  // After a run, however it ended: the inputs editable again with their values, Confirmar
  // ready for the next run.
  void ProntaParaNovaExecucao();
  // While a file is open: the busy bar when no record came for EsperaOcupadaMs, and the
  // file's elapsed time in the status bar.
  void AcompanhaArquivo();
  // The row's bar back to what it showed before it went busy.
  void DesocupaLinha();
  // After a run: a row still open (the run stopped on an error) shows the error image, not
  // the clock of a file being filled.
  void EncerraLinhaAberta();
  // Buttons and radio buttons show the focus as the input controls do.
  void RealcaFocoBotao(QWidget* w, bool foco);

  std::unique_ptr<GeraTxt> motor_;
  bool executando_ = false;   // BtnOkClick is on the stack
  bool mostrado_ = false;
  int cursorOcupado_ = 0;
  int proximaLinha_ = 0;
  int lrfAnterior_ = 0;
  bool ajustandoColunas_ = false;
  bool tipoAjustado_ = false;
  std::map<int, QTreeWidgetItem*> linhas_;
  std::map<int, QProgressBar*> barras_;
  QElapsedTimer eventos_;
  // The open file's row and how long it has waited.
  int linhaAtual_ = -1;
  QString arquivoAtual_;
  bool ocupada_ = false;
  QElapsedTimer tempoArquivo_, semAvanco_;
  qint64 segundoMostrado_ = -1;
  struct EstadoBarra {
    bool visivel = false;
    int minimo = 0, maximo = 1, valor = 0;
  } antesDeOcupar_;
};

}  // namespace gerador
