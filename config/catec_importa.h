#pragma once
// The import of the court's expense classification into the suite's tables.
#include "config/janela_configuracao.h"
#include "config/regras/mapeamento_codigos.h"

class QProgressBar;

namespace gerador {

class GradeDataset;

// The question before an import that changes classifications the suite has, and the notice
// after a committed one: how many rows were (or will be) added and changed.
std::string PerguntaImportacao(const ContagemImportacao& c);
std::string ResumoImportacao(const ContagemImportacao& c);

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
