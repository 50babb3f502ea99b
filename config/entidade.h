#pragma once
// The entity configuration window: the entities in a grid and, in seven tabs, the organ
// code, address and contacts of the selected entity, the municipality's inhabitants, and
// the identity and term of office of its six officials. Read mode until "Alterar"; the save
// cycle, the CPF test and the keys of the inhabitants field are in config/regras/entidade.h.
#include <QPointer>
#include <QWidget>

#include <map>
#include <string>
#include <vector>

#include "config/regras/entidade.h"
#include "ui/alteracoes.h"

class QPushButton;
class QTabWidget;
class QTableView;

namespace gerador {

class ControleDados;
class DBEdit;
class ModeloDataset;

class TFrmEntidade : public QWidget, public ComAlteracoes {
  Q_OBJECT

 public:
  explicit TFrmEntidade(QWidget* parent = nullptr);
  ~TFrmEntidade() override;

  // In edit mode, something typed or a change a refused save left pending.
  bool AlteracoesPendentes() const override;
  // Cancels the editing: every change goes, the rows are read again, read mode.
  void DescartaAlteracoes() override;

  QTableView* DBGrid1 = nullptr;
  QTabWidget* Page = nullptr;
  QPushButton* BtnAlterar = nullptr;
  QPushButton* BtnConfirma = nullptr;
  QPushButton* BtnFechar = nullptr;
  DBEdit* DBEdit_hab = nullptr;   // cadcli.HABITANTES

  // The control bound to a column of tabempresa (or "HABITANTES"); nullptr when none.
  QWidget* Controle(const std::string& campo) const;
  // The tab page holding that control (-1 when none).
  int AbaDe(const std::string& campo) const;
  // The columns of every bound control.
  std::vector<std::string> Colunas() const;
  ModeloDataset* ModeloGrade() const { return modelo_; }

 public slots:
  void FormShow();
  void BtnAlterarClick();
  void BtnConfirmaClick();
  void BtnFecharClick();

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  // Every bound control shows the current record of its dataset.
  void CarregaControles();
  void GradeMudou();
  // Leaving a CPF field: the test of its column (the head of the organ's is not tested).
  // False when the number is invalid (its message shown, the focus back on the field).
  bool CpfExit(DBEdit* e);
  // Edit mode ends without saving: the changes go, both rows are read again.
  void CancelaEdicao();
  // Closes the window, or its child-window frame when it lives in one.
  void Fecha();
  // Unsaved edits of the shared datasets do not outlive the window.
  void Descarta();

  struct Ligado {
    ControleDados* controle;
    QWidget* widget;
    int aba;
  };
  std::map<std::string, Ligado> controles_;
  std::vector<QWidget*> navegacao_;      // controls moved through by Enter and the arrows
  std::vector<QWidget*> soEnter_;         // moved on by Enter only
  std::vector<DBEdit*> cpfs_;
  ModeloDataset* modelo_ = nullptr;
  bool mostrado_ = false;
  bool posicionando_ = false;
  bool verificandoCpf_ = false;
  QPointer<QWidget> ultimoCampo_;   // the field that last had the focus
  InicioEdicao inicio_;
};

}  // namespace gerador
