// What the designer tests read back from a report: where its objects are, by display name.
#pragma once

#include <QString>
#include <QStringList>

#include "engine/band.h"
#include "engine/report.h"

namespace lxr::test {

// The display names of each band's objects in list order, bands separated by "|".
inline QString BandLayout(const TLXReport& Report) {
  QStringList bands;
  for (TLXRBand* band : Report.Bands()) {
    QString names;
    for (int i = 0; i < band->Objects.Count(); ++i) names += band->Object(i)->DisplayName();
    bands << names;
  }
  return bands.join(QLatin1Char('|'));
}

// The first object of any band whose display name is Name; null for none.
inline TLXRControl* ObjectNamed(const TLXReport& Report, const char* Name) {
  for (TLXRBand* band : Report.Bands())
    for (int i = 0; i < band->Objects.Count(); ++i)
      if (band->Object(i)->DisplayName() == QLatin1String(Name)) return band->Object(i);
  return nullptr;
}

}  // namespace lxr::test
