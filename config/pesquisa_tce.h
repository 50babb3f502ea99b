#pragma once
// The search windows over the court's code tables. Each belongs to its mapping window: it
// is a separate top-level window that closes and goes with it, and it hands the row the
// user transfers to that window.
#include <functional>

#include <QWidget>

#include "config/regras/mapeamento_codigos.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace gerador {

class GradeDataset;

class PesquisaTceJanela : public QWidget {
  Q_OBJECT

 public:
  struct Textos {
    QString caption, titulo, rotuloBusca;
    QStringList colunasBusca;
    bool colunaTipo = false;       // shows TIPO, synthetic rows in salmon
  };
  PesquisaTceJanela(QWidget* dono, const Textos& t);

  PesquisaTce pesquisa;
  QLabel* Titulo = nullptr;
  QLineEdit* Edit1 = nullptr;
  QComboBox* ComboBox1 = nullptr;
  QPushButton* pes = nullptr;
  GradeDataset* Grade = nullptr;
  QLabel* Dica = nullptr;

  // Loads the table file and shows the rows (the file reader's error when it cannot).
  void Carrega(const std::string& arquivo);
  // Called for a transfer (double click or Enter on the grid).
  std::function<void()> aoTransferir;

 public slots:
  void pesClick();
  void Transfere();

 protected:
  bool eventFilter(QObject* o, QEvent* e) override;
};

// "Pesquisa da Receita do TCE".
class Tfrm_pesq_rec : public PesquisaTceJanela {
  Q_OBJECT
 public:
  explicit Tfrm_pesq_rec(QWidget* dono);
  GradeDataset* DBREC() const { return Grade; }
};

// "Pesquisa do Elemento da Despesa do TCE".
class TFrm_Pesq_catec : public PesquisaTceJanela {
  Q_OBJECT
 public:
  explicit TFrm_Pesq_catec(QWidget* dono);
  GradeDataset* DBCatec() const { return Grade; }
};

}  // namespace gerador
