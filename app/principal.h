#pragma once
// The program's frame: banner and exit button on top, the navigation bar on the left, the
// child windows (one at a time, maximised) in the multi-document area, and the status bar.
#include <QMainWindow>
#include <QPointer>
#include <QTimer>

#include <string>

class QLabel;
class QMdiArea;
class QMdiSubWindow;
class QPushButton;
class QToolBox;
class QToolButton;
class QStatusBar;

namespace gerador {

// The message of a failed connection at start-up: the settings file and the database, the
// reason in the program's words (`motivo`, from Firebird's codes: MotivoFalhaConexao) and
// Firebird's own text `erroBanco` beneath. With no settings file anywhere, every place it was
// looked for, in order.
std::string MensagemFalhaConexao(const std::string& erroBanco, const std::string& motivo);

class TFRM_PRINCIPAL : public QMainWindow {
  Q_OBJECT

 public:
  explicit TFRM_PRINCIPAL(QWidget* parent = nullptr);
  ~TFRM_PRINCIPAL() override;

  // Controls, by the names the rest of the program and the tests use.
  QWidget* PTopo = nullptr;
  QLabel* Banner = nullptr;
  QToolButton* SbSobre = nullptr;  // the program's name and version
  QToolButton* SbSair = nullptr;
  QToolBox* RzGroupBar1 = nullptr;  // two groups, one open at a time
  QPushButton* SmGeraTXT = nullptr;
  QPushButton* SmLogErros = nullptr;
  QPushButton* SmEntidades = nullptr;
  QPushButton* AdvSmoothButton1 = nullptr;
  QPushButton* AdvSmoothButton2 = nullptr;
  QPushButton* AdvSmoothButton6 = nullptr;
  QPushButton* AdvSmoothButton3 = nullptr;
  QPushButton* AdvSmoothButton4 = nullptr;
  QPushButton* AdvSmoothButton5 = nullptr;
  QPushButton* SmBaseDados = nullptr;  // the database settings window
  QWidget* PCenter = nullptr;
  QMdiArea* Mdi = nullptr;
  QStatusBar* StsMain = nullptr;
  QLabel* PainelRolante = nullptr;
  QLabel* Exerc = nullptr;
  QLabel* Relogio = nullptr;
  QLabel* vrs = nullptr;
  QLabel* PainelFinal = nullptr;

  // The window inside the current child window (nullptr when none).
  QWidget* JanelaFilha() const;
  // Opens `janela` as the one maximised child window, freeing the previous one. Refused
  // (the new window is freed, false returned) while a generation run is under way.
  bool AbreJanela(QWidget* janela);
  // True while the current child window runs a generation.
  bool ExecucaoEmAndamento() const;
  // True when the program must end (the client library is missing).
  bool Finalizar() const { return finalizar_; }

 public slots:
  void FormShow();
  void SmGeraTXTClick();
  void SmLogErrosClick();
  void SmEntidadesClick();
  void SbSairClick();
  void SbSobreClick();
  void SmBaseDadosClick();
  // The generation window reports the start and the end of a run.
  void ExecucaoAlterada(bool executando);
  // SIGINT or SIGTERM, posted here by the signal thread: during a run it is a Cancelar (the
  // program stays, with its connection); during none, the program is closed as by its
  // window's close button.
  void SinalDeEncerramento();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  // Opens a configuration window as the child window (not under a running generation, nor
  // over typed work the user keeps).
  template <class Janela>
  void AbreConfiguracao() {
    if (ExecucaoEmAndamento() || !LiberaFilha()) return;
    AbreJanela(new Janela);
  }
  // The current child window may go: it holds no typed work, or the user chose to discard it.
  bool LiberaFilha();
  void AtualizaRelogio();
  void RolaTexto();
  // The database settings window, over the frame; saved, the program connects again.
  void AbreConfiguracaoBase(bool primeiraVez);

  QPointer<QMdiSubWindow> filha_;
  bool mostrado_ = false;
  bool fecharAoTerminar_ = false;  // the user chose to cancel the run and leave
  bool finalizar_ = false;
  bool configuracaoOferecida_ = false;  // the first-start settings window was offered
  QTimer relogio_, rolagem_;
  QString textoRolante_;
};

}  // namespace gerador
