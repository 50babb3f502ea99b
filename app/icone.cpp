#include "app/icone.h"

// The resources live in a static library: nothing else would pull them into the program.
static void CarregaRecursos() { Q_INIT_RESOURCE(recursos); }

namespace gerador {

QPixmap ImagemPrograma() {
  static const bool carregados = (CarregaRecursos(), true);
  (void)carregados;
  return QPixmap(QStringLiteral(":/gerador/icone.png"));
}

QIcon IconePrograma() { return QIcon(ImagemPrograma()); }

}  // namespace gerador
