#pragma once
// The revenue allocations and their court's revenue code.
#include <QPointer>

#include "config/janela_configuracao.h"
#include "config/regras/mapeamento_codigos.h"

namespace gerador {

class Tfrm_pesq_rec;

class Tfrm_config_rec : public JanelaMapeamento {
  Q_OBJECT

 public:
  explicit Tfrm_config_rec(QWidget* parent = nullptr);

  RegrasConfigRec regras;
  // The search window, once F3 created it; it closes and goes with this window.
  QPointer<Tfrm_pesq_rec> Pesquisa;

 public slots:
  void DbgFichasTitleClick(int coluna);
  void AbrePesquisa() override;   // F3

 protected:
  void LeRegras() override { regras.FormShow(); }
  bool ApagaCodigo() override { return regras.ApagaCodigo(); }
  ResultadoGravacao Confirma() override { return regras.BtnConfirmaClick(); }
  Dataset& Editado() override { return regras.CdsConfigRec; }
};

}  // namespace gerador
