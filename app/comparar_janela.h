#pragma once
// "Comparar com o enviado…": a run's archive compared with the one of the same name marked as
// sent to the court in the folder's history (generation/historico.h), the differences shown
// in the error-log report (preview, search, "Salvar PDF").
#include <functional>
#include <string>

class QWidget;

namespace gerador {

// When set, the earlier archive comes from it instead of the file dialog ("" = none), when the
// folder's history has no archive of that name marked as sent.
extern std::function<std::string(QWidget*)> GanchoArquivoAnterior;

// Compares `arquivo` with the copy of the last archive of its name marked as sent (asking
// for an earlier archive when there is none) and shows the differences in the report; a
// message box says when both hold the same content or the comparison is refused.
void ComparaComEnviadoNaJanela(QWidget* pai, const std::string& arquivo);

}  // namespace gerador
