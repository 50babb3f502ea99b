#pragma once
// The frame the configuration windows share: the title bar over a column of widgets and the
// two buttons at the foot; the mapping windows (a grid of codes, a search window and a
// "Confirmar" save) and the relationship windows (an edited grid and an "&OK" save).
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include <QPointer>
#include <QWidget>

#include "config/regras/mapeamento_codigos.h"
#include "data/conexao.h"
#include "config/regras/unidades_fontes_extras.h"
#include "ui/alteracoes.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace gerador {

class GradeDataset;
class ModeloDataset;
class PesquisaTceJanela;

// Runs `passo`; the text of an exception it throws goes to an error box over `sobre`.
// False when it threw.
bool Tenta(QWidget* sobre, const std::function<void()>& passo);
// The "&OK" save of the budget unit, source-of-funds and extra-budgetary windows: the
// failure's own text, or each refused row through the database error messages, or
// "Alteração Salva Com Sucesso!" when the save committed. All plain messages.
void MostraGravacao(QWidget* pai, const ResultadoGravacao& r);
// The "Confirmar" save of the mapping windows: the refused rows through the database
// error messages (when `trataErro`), then "Erro ao Gravar o Registro!"; or "Salvo com
// sucesso!".
void MostraConfirmacao(QWidget* pai, const ResultadoGravacao& r, bool trataErro);
// While it lives, a save on the shared connection keeps the window painting: the statements
// run on the connection's thread and this thread processes the window's events (user input
// excepted, so nothing is clicked twice) until each ends; the busy cursor shows.
class EsperaResponsiva {
 public:
  EsperaResponsiva();
  ~EsperaResponsiva();
  EsperaResponsiva(const EsperaResponsiva&) = delete;
  EsperaResponsiva& operator=(const EsperaResponsiva&) = delete;

 private:
  // The connection's session for the save; none when one is already open (a run's).
  std::unique_ptr<Conexao::Sessao> sessao_;
};
// Drops the changes pending in `ds` and reads its rows again through `le`, on the same row.
void DescartaERele(Dataset& ds, const std::function<void()>& le);
// A click on the title of a grid's column: `ordena` with the column's field, then the grid
// shows the rows again from the first.
void OrdenaPelaColuna(GradeDataset* grade, int coluna, const std::function<void(const std::string&)>& ordena);

class JanelaConfiguracao : public QWidget, public ComAlteracoes {
  Q_OBJECT

 public:
  QLabel* Titulo = nullptr;

  // Nothing typed is held by a window that only shows or imports.
  bool AlteracoesPendentes() const override { return false; }
  void DescartaAlteracoes() override {}

 public slots:
  // What the window reads each time it is shown (nothing, unless the window says).
  virtual void FormShow() {}

 protected:
  JanelaConfiguracao(QWidget* parent, const QString& nome, const QString& titulo);

  QVBoxLayout* Raiz() const { return raiz_; }
  QPushButton* Botao(const QString& texto, const QString& nome);
  // A line of text under what the column holds so far.
  QLabel* AdicionaRodape(const QString& texto);
  // The foot bar: `esquerda` taking the free width (or only the free width), then the buttons.
  void AdicionaBotoes(QPushButton* confirma, QPushButton* fecha, QWidget* esquerda = nullptr);
  // Esc on the window (a cell being edited takes its own Esc: the cell is undone): with
  // changes pending, asks whether to discard them and does so; the window stays open.
  void AdicionaEsc();

  void showEvent(QShowEvent* e) override;

 private:
  QVBoxLayout* raiz_;
};

// A grid of the suite's rows and their court's codes: a key opens the court's table in a
// search window, whose transfer fills the current row's code; Delete empties it; Esc asks
// before discarding what was changed.
class JanelaMapeamento : public JanelaConfiguracao {
  Q_OBJECT

 public:
  GradeDataset* DbgFichas = nullptr;
  QLabel* Rodape = nullptr;
  QPushButton* BtnConfirma = nullptr;
  QPushButton* BtnFechar = nullptr;

 public slots:
  void FormShow() override;
  void BtnConfirmaClick();
  void BtnFecharClick();
  virtual void AbrePesquisa() = 0;

 protected:
  // `teclaPesquisa` opens the search; `trataErro`: a refused save shows the database's text.
  JanelaMapeamento(QWidget* parent, const QString& nome, const QString& titulo, Qt::Key teclaPesquisa,
                   bool trataErro);

  virtual void LeRegras() = 0;
  virtual bool ApagaCodigo() = 0;
  virtual ResultadoGravacao Confirma() = 0;
  // The dataset the grid edits (its pending changes are the window's).
  virtual Dataset& Editado() = 0;

 public:
  bool AlteracoesPendentes() const override;
  void DescartaAlteracoes() override;

 protected:

  // After DbgFichas: the keys on it, the foot line and the Confirmar / Fechar bar.
  void Completa(const QString& rodape);
  // The search window just created: its transfer goes through `transfere` (a notice it
  // returns is shown over the search, and the row is left as it was), and it closes with
  // this window.
  void LigaPesquisa(PesquisaTceJanela* pesquisa,
                    std::function<std::optional<AvisoTransferencia>(PesquisaTce&)> transfere);
  // Loads the court's table `arquivo` into the search window and brings it up.
  void MostraPesquisa(const std::string& arquivo);

  void closeEvent(QCloseEvent* e) override;

 private:
  void DbgFichasKeyDown(QKeyEvent* e);

  Qt::Key teclaPesquisa_;
  bool trataErro_;
  QPointer<PesquisaTceJanela> pesquisa_;
};

// A grid whose columns the user fills with the court's codes, saved by "&OK"; "&Cancelar"
// closes the window, and Esc discards what was typed; both ask first when anything was.
class JanelaRelacionamento : public JanelaConfiguracao {
  Q_OBJECT

 public:
  GradeDataset* DBGrid1 = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btncancelar = nullptr;

  bool AlteracoesPendentes() const override;
  void DescartaAlteracoes() override;

 public slots:
  void FormShow() override;
  void btnOKClick();
  // Closes the window; with changes pending, only once the user chose to discard them.
  void btncancelarClick();
  // Esc on the window (a cell being edited takes its own Esc: the cell is undone): with
  // changes pending, asks whether to discard them and does so; the window stays open.
  void EscClick();

 protected:
  using JanelaConfiguracao::JanelaConfiguracao;

  virtual void LeRegras() = 0;
  virtual ResultadoGravacao Grava() = 0;
  // The dataset the grid edits (its pending changes are the window's).
  virtual Dataset& Editado() = 0;

  // The &OK / &Cancelar bar at the foot, and Esc.
  void AdicionaBotoesOkCancelar();
  // A cell edited in `modelo`: its text checked by `confere` (the check's message, if any,
  // shown), then the checked value written by `define`.
  void EditaConferindo(ModeloDataset* modelo, ValorConferido (*confere)(const std::string&),
                       std::function<void(const std::string&)> define);
};

}  // namespace gerador
