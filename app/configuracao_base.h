#pragma once
// The window of the database settings: where the year's database is (a file on this machine,
// or on a Firebird server), the year, a connection test, and the user's tavo.ini written with
// them. Offered at the first start (no settings file anywhere) and from the menu
// (Configurações → Base de Dados), showing the settings in use.
#include <QDialog>

#include <string>

class QButtonGroup;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QSpinBox;
class QToolButton;

namespace gerador {

// The database path the settings name (as Diretorio("B") + "TAVO<ano>.FDB" would give it
// once written), and the folder that holds the year folders. `pasta` may be the year's
// folder (ARQ<ano>) or the one that holds it; `servidor` blank for a local file.
struct BaseEscolhida {
  std::string base;    // Caminho_Base_Dados, with a final separator
  std::string banco;   // the connection string
  std::string soServidor;  // "LINUX" or "WINDOWS" (server mode)
};
BaseEscolhida InterpretaBase(const std::string& servidor, const std::string& pasta, int ano);

class TFrmConfiguracaoBase : public QDialog {
  Q_OBJECT

 public:
  // `primeiraVez`: no settings exist yet (the text says so).
  explicit TFrmConfiguracaoBase(bool primeiraVez, QWidget* parent = nullptr);

  QRadioButton* RbLocal = nullptr;
  QRadioButton* RbServidor = nullptr;
  QLineEdit* EdPastaLocal = nullptr;
  QToolButton* BtnProcurar = nullptr;
  QLineEdit* EdServidor = nullptr;
  QLineEdit* EdPastaServidor = nullptr;
  QSpinBox* SpAno = nullptr;
  QPushButton* BtnTestar = nullptr;
  QLabel* LbResultado = nullptr;
  QPushButton* BtnSalvar = nullptr;
  QPushButton* BtnCancelar = nullptr;
  QLabel* LbArquivo = nullptr;

  // The file Salvar writes.
  const std::string& Arquivo() const { return arquivo_; }

 public slots:
  // Opens the chosen database and closes it again; the result (Firebird's reason in the
  // program's words when refused) is shown beside the button. True when it opened.
  bool BtnTestarClick();
  // Writes the settings and closes the window (accepted); a refusal is shown and the
  // window stays.
  void BtnSalvarClick();
  void BtnProcurarClick();

 private:
  void AtualizaModo();
  // The choice as typed; false (with the reason shown) when something is missing.
  bool Escolha(BaseEscolhida& b, std::string& servidor);

  std::string arquivo_;
};

}  // namespace gerador
