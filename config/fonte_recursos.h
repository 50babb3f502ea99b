/*
 * Declares the source-of-funds window: the relationship frame bound to RegrasFonteRecursos, whose
 * cdsfoncodigo dataset is what the grid edits and saves, plus the help panel, memo and footer the
 * constructor builds.
 */
#pragma once
// The sources of funds and the court's three-digit code.
#include "config/janela_configuracao.h"
#include "config/regras/unidades_fontes_extras.h"

class QLabel;
class QPlainTextEdit;

namespace gerador {

class Tfrm_fonterecursos : public JanelaRelacionamento {
  Q_OBJECT

 public:
  explicit Tfrm_fonterecursos(QWidget* parent = nullptr);

  RegrasFonteRecursos regras;
  QWidget* PainelAjuda = nullptr;
  QPlainTextEdit* Memo = nullptr;
  QLabel* Rodape = nullptr;

 protected:
  void LeRegras() override { regras.FormShow(); }
  ResultadoGravacao Grava() override { return regras.btnOKClick(); }
  Dataset& Editado() override { return regras.cdsfoncodigo; }
};

}  // namespace gerador
