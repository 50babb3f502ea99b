#pragma once
// The program's icon (app/recursos/icone.png): window icons and the report footer.
#include <QIcon>
#include <QPixmap>

namespace gerador {

QPixmap ImagemPrograma();
QIcon IconePrograma();

}  // namespace gerador
