#pragma once
// The year at a glance: the output folder's history per archive (entity and month) in a grid,
// with the sent mark and the comparison with the archive sent of the selected row.
#include <QDialog>

#include <functional>
#include <string>

#include "app/historico_resumo.h"

class QPushButton;
class QTableWidget;

namespace gerador {

// When set, the receipt number comes from it instead of the input box ("\x01" stands for
// the box cancelled).
extern std::function<std::string(QWidget*)> GanchoRecibo;

class TFRM_HISTORICO : public QDialog {
 public:
  explicit TFRM_HISTORICO(std::string pasta, QWidget* pai = nullptr);

  // Reads the folder's history again and fills the grid.
  void Atualiza();
  const ResumoHistorico& Resumo() const { return resumo_; }

  QTableWidget* grade = nullptr;
  QPushButton* BtnEnviado = nullptr;   // "Marcar como enviado…"
  QPushButton* BtnComparar = nullptr;  // "Comparar com o enviado…"
  QPushButton* BtnFechar = nullptr;

 private:
  const ArquivoNoHistorico* Selecionado() const;
  void MarcaEnviadoClick();
  void CompararClick();

  std::string pasta_;
  ResumoHistorico resumo_;
};

}  // namespace gerador
