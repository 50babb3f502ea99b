#pragma once
// The sources of funds and the court's three-digit code.
#include <QWidget>

#include "config/regras/unidades_fontes_extras.h"

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace gerador {

class GradeDataset;

class Tfrm_fonterecursos : public QWidget {
  Q_OBJECT

 public:
  explicit Tfrm_fonterecursos(QWidget* parent = nullptr);

  RegrasFonteRecursos regras;
  QLabel* Titulo = nullptr;
  QWidget* PainelAjuda = nullptr;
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
