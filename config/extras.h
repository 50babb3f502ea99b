#pragma once
// The extra-budgetary allocations and the court's classification of their entries.
#include <QWidget>

#include "config/regras/unidades_fontes_extras.h"

class QLabel;
class QPushButton;

namespace gerador {

class GradeDataset;

class Tfrm_extras : public QWidget {
  Q_OBJECT

 public:
  explicit Tfrm_extras(QWidget* parent = nullptr);

  RegrasExtras regras;
  QLabel* Titulo = nullptr;
  GradeDataset* DBGrid1 = nullptr;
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
