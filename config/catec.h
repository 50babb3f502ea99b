#pragma once
// The expense classifications the allocations use and their court's element code.
#include <QPointer>
#include <QWidget>

#include "config/regras/mapeamento_codigos.h"

class QLabel;
class QPushButton;

namespace gerador {

class GradeDataset;
class TFrm_Pesq_catec;

class TFrm_Catec : public QWidget {
  Q_OBJECT

 public:
  explicit TFrm_Catec(QWidget* parent = nullptr);

  RegrasCatec regras;
  QLabel* Titulo = nullptr;
  GradeDataset* DbgFichas = nullptr;
  QLabel* Rodape = nullptr;
  QPushButton* BtnConfirma = nullptr;
  QPushButton* BtnFechar = nullptr;
  QPointer<TFrm_Pesq_catec> Pesquisa;   // once F6 created it; goes with this window

 public slots:
  void FormShow();
  void BtnConfirmaClick();
  void BtnFecharClick();
  void AbrePesquisa();   // F6

 protected:
  void showEvent(QShowEvent* e) override;
  void closeEvent(QCloseEvent* e) override;

 private:
  void DbgFichasKeyDown(QKeyEvent* e);
};

}  // namespace gerador
