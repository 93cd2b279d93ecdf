#pragma once

// Reading `lxreport dump` output back in the designer program's tests: the block of one object.

#include <QString>
#include <QStringList>

namespace lxr::test {

// A dumped object: the DisplayName line of the band it stands in, and its own lines, trimmed,
// from its "object" line up to its "end".
struct TDumped {
  QString Band;
  QStringList Lines;
};

// The first dumped printable object (no band) whose display name is Name; empty when there is
// none.
inline TDumped DumpedObject(const QString& dump, const QString& name) {
  const QStringList lines = dump.split(QLatin1Char('\n'));
  const QString displayName = QStringLiteral("DisplayName = '%1'").arg(name);
  QString band;
  for (qsizetype i = 0; i + 1 < lines.size(); ++i) {
    const QString line = lines[i].trimmed();
    if (line == QLatin1String("object TLXRBand")) band = lines[i + 1].trimmed();
    if (!line.startsWith(QLatin1String("object TLXR")) ||
        line == QLatin1String("object TLXRBand") || lines[i + 1].trimmed() != displayName)
      continue;
    const QString end = lines[i].left(lines[i].indexOf(QLatin1Char('o'))) + QStringLiteral("end");
    TDumped found{band, {}};
    for (qsizetype k = i; k < lines.size() && lines[k] != end; ++k)
      found.Lines << lines[k].trimmed();
    return found;
  }
  return {};
}

}  // namespace lxr::test
