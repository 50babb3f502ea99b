#pragma once
// The entity search: the entities of tabempresa by name; the caller reads EMPRESA and NOME
// after an accepted close.
#include <QDialog>

#include <string>

#include "data/dataset.h"

class QPushButton;

namespace gerador {

class GradeDataset;

class TFrmPesquisaEmpresa : public QDialog {
  Q_OBJECT

 public:
  explicit TFrmPesquisaEmpresa(QWidget* parent = nullptr);
  ~TFrmPesquisaEmpresa() override;

  GradeDataset* grid = nullptr;   // a snapshot of cdsLocEmpresa's rows
  QPushButton* BtnConfirmar = nullptr;
  QPushButton* BtnCancelar = nullptr;
  Dataset cdsLocEmpresa;

  // The chosen row, filled when the dialog closes with OK.
  std::string EMPRESA;
  std::string NOME;

  // Without a connection to the database there is nothing to list: the user is told so and
  // no window opens (Rejected).
  int exec() override;

  // Orders the rows by a column ("EMPRESA" or "NOME") and moves to the first row.
  void Ordena(const std::string& coluna);
  // Orders the rows by name and moves to the first one whose name starts with `letra`
  // (without regard to case); false when none does.
  bool Localiza(const QString& letra);

 public slots:
  void FormShow();
  void done(int r) override;

 protected:
  void showEvent(QShowEvent* e) override;
  bool eventFilter(QObject* obj, QEvent* e) override;

 private:
  // The grid shows the dataset's rows in its current order, the dataset's record selected.
  void Preenche();
};

}  // namespace gerador
