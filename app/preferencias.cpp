#include "app/preferencias.h"

#include <QSettings>

namespace gerador {

namespace {

// An INI file in the user's settings folder (~/.config/gerador-csv/gerador-csv.ini), on
// every platform: the tests point QSettings' user folder at a temporary one.
const QString kNome = QStringLiteral("gerador-csv");

}  // namespace

Preferencias LePreferencias() {
  QSettings s(QSettings::IniFormat, QSettings::UserScope, kNome, kNome);
  return {s.value(QStringLiteral("geracao/pasta")).toString(), s.value(QStringLiteral("geracao/municipio")).toString()};
}

void GravaPreferencias(const Preferencias& p) {
  QSettings s(QSettings::IniFormat, QSettings::UserScope, kNome, kNome);
  s.setValue(QStringLiteral("geracao/pasta"), p.pasta);
  s.setValue(QStringLiteral("geracao/municipio"), p.municipio);
}

}  // namespace gerador
