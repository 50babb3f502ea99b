#pragma once
// What the program remembers of the user from one use to the next (Qt's settings, per
// user): the last output folder and the last municipality of a run.
#include <QString>

namespace gerador {

struct Preferencias {
  QString pasta;      // as the run took it, with its final separator
  QString municipio;  // the municipality row, "1342 - AÇUCENA"
};

Preferencias LePreferencias();
void GravaPreferencias(const Preferencias& p);

}  // namespace gerador
