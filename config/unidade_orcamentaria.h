#pragma once
// The budget units and their fund identifier.
#include <QWidget>

#include "config/regras/unidades_fontes_extras.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace gerador {

class GradeDataset;

class Tfrm_unidadeorcamentaria : public QWidget {
  Q_OBJECT

 public:
  explicit Tfrm_unidadeorcamentaria(QWidget* parent = nullptr);

  RegrasUnidadeOrcamentaria regras;
  QLabel* Titulo = nullptr;
  QPlainTextEdit* Memo = nullptr;
  GradeDataset* DBGrid1 = nullptr;
  QLabel* Rodape = nullptr;
  QPushButton* btnOK = nullptr;
  QPushButton* btncancelar = nullptr;

 public slots:
  void FormShow();
  void btnOKClick();
  void btncancelarClick();

 protected:
  void showEvent(QShowEvent* e) override;
};

}  // namespace gerador
