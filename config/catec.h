#pragma once
// The expense classifications the allocations use and their court's element code.
#include <QPointer>

#include "config/janela_configuracao.h"
#include "config/regras/mapeamento_codigos.h"

namespace gerador {

class TFrm_Pesq_catec;

class TFrm_Catec : public JanelaMapeamento {
  Q_OBJECT

 public:
  explicit TFrm_Catec(QWidget* parent = nullptr);

  RegrasCatec regras;
  QPointer<TFrm_Pesq_catec> Pesquisa;   // once F6 created it; goes with this window

 public slots:
  void AbrePesquisa() override;   // F6

 protected:
  void LeRegras() override { regras.FormShow(); }
  bool ApagaCodigo() override { return regras.ApagaCodigo(); }
  ResultadoGravacao Confirma() override { return regras.BtnConfirmaClick(); }
  Dataset& Editado() override { return regras.CdsConfigCatec; }
};

}  // namespace gerador
