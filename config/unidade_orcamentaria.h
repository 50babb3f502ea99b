/*
 * Declares the budget-unit window, which leaves its reading, saving and edited dataset to a
 * RegrasUnidadeOrcamentaria.
 */
#pragma once
// The budget units and their fund identifier.
#include "config/janela_configuracao.h"
#include "config/regras/unidades_fontes_extras.h"

class QLabel;
class QPlainTextEdit;

namespace gerador {

class Tfrm_unidadeorcamentaria : public JanelaRelacionamento {
  Q_OBJECT

 public:
  explicit Tfrm_unidadeorcamentaria(QWidget* parent = nullptr);

  RegrasUnidadeOrcamentaria regras;
  QPlainTextEdit* Memo = nullptr;
  QLabel* Rodape = nullptr;

 protected:
  void LeRegras() override { regras.FormShow(); }
  ResultadoGravacao Grava() override { return regras.btnOKClick(); }
  // Returns cdsUnidade, the same dataset the grid shows and edits.
  Dataset& Editado() override { return regras.cdsUnidade; }
};

}  // namespace gerador
