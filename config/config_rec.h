#pragma once
// The revenue allocations and their court's revenue code.
#include <QPointer>
#include <QWidget>

#include "config/regras/mapeamento_codigos.h"

class QLabel;
class QPushButton;

namespace gerador {

class GradeDataset;
class Tfrm_pesq_rec;

class Tfrm_config_rec : public QWidget {
  Q_OBJECT

 public:
  explicit Tfrm_config_rec(QWidget* parent = nullptr);

  RegrasConfigRec regras;
  QLabel* Titulo = nullptr;
  GradeDataset* DbgFichas = nullptr;
  QLabel* Rodape = nullptr;
  QPushButton* BtnConfirma = nullptr;
  QPushButton* BtnFechar = nullptr;
  // The search window, once F3 created it; it closes and goes with this window.
  QPointer<Tfrm_pesq_rec> Pesquisa;

 public slots:
  void FormShow();
  void BtnConfirmaClick();
  void BtnFecharClick();
  void DbgFichasTitleClick(int coluna);
  void AbrePesquisa();   // F3

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void DbgFichasKeyDown(QKeyEvent* e);
};

}  // namespace gerador
