#pragma once
// "Conferir arquivo…" of the generation window: the user picks an archive, it is checked
// (generation/conferencia.h) and its findings are shown in the error-log report.
#include <functional>
#include <string>

class QWidget;

namespace gerador {

// When set, the archive to check comes from it instead of the file dialog ("" = none).
extern std::function<std::string(QWidget*)> GanchoArquivoConferir;

// Asks for an archive (starting in `pasta`), checks it and shows the findings in the report
// ("Log de Erros" preview), or says in a message box that it has none or cannot be read.
void ConfereArquivoNaJanela(QWidget* pai, const std::string& pasta);

}  // namespace gerador
