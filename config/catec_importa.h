#pragma once
// The import of the court's expense classification into the suite's tables.
#include "config/janela_configuracao.h"
#include "config/regras/mapeamento_codigos.h"

class QProgressBar;

namespace gerador {

class GradeDataset;

class Tfrm_catec_importa : public JanelaConfiguracao {
  Q_OBJECT

 public:
  explicit Tfrm_catec_importa(QWidget* parent = nullptr);

  RegrasCatecImporta regras;
  GradeDataset* Dbxml = nullptr;
  QLabel* Legenda = nullptr;
  QProgressBar* Progresso = nullptr;
  QPushButton* BtnConfirma = nullptr;
  QPushButton* BtnFechar = nullptr;

 public slots:
  void FormCreate();
  void BtnConfirmaClick();
  void BtnFecharClick();
  void DbxmlTitleClick(int coluna);
};

}  // namespace gerador
