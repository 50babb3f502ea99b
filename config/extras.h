#pragma once
// The extra-budgetary allocations and the court's classification of their entries.
#include "config/janela_configuracao.h"
#include "config/regras/unidades_fontes_extras.h"

class QLabel;

namespace gerador {

class Tfrm_extras : public JanelaRelacionamento {
  Q_OBJECT

 public:
  explicit Tfrm_extras(QWidget* parent = nullptr);

  RegrasExtras regras;

 protected:
  void LeRegras() override { regras.FormShow(); }
  ResultadoGravacao Grava() override { return regras.btnOKClick(); }
  Dataset& Editado() override { return regras.cds_extras; }
};

}  // namespace gerador
