// One hand-built page through a table-shaped filter, as the driver runs it, into a temporary
// folder; and the outside readers the spreadsheet tests share.
#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>
#include <QTemporaryDir>

#include "engine/export_base.h"
#include "tests/export/export_fixture.h"
#include "tests/outside_tools.h"

namespace lxr::test {

inline QByteArray ReadAll(const QString& path) {
  QFile f(path);
  EXPECT_TRUE(f.open(QIODevice::ReadOnly)) << path.toStdString();
  return f.readAll();
}

// What xmllint says about the file: empty when it is well formed.
inline QString XmlLint(const QString& path) {
  QProcess p;
  p.start(QStringLiteral("xmllint"), {QStringLiteral("--noout"), path});
  EXPECT_TRUE(p.waitForFinished(60000));
  const QString said = QString::fromUtf8(p.readAllStandardError());
  return p.exitCode() == 0 ? said : said + QStringLiteral(" (status %1)").arg(p.exitCode());
}

class SheetFixture : public ExportFixture {
 protected:
  void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
  // Exports the page into Dir under name (or name as given, relative to the current folder,
  // when inDir is false); answers the path of the file.
  QString ExportPage(TLXRExport& filter, const TPageBuilder& page, const char* name,
                     bool inDir = true) {
    const QString file = inDir ? Dir.filePath(QLatin1String(name)) : QLatin1String(name);
    filter.StartExport();
    const auto mf = page.Metafile();
    filter.NewPage(0, 0);
    EnumerateForExport(filter, *mf);
    filter.SaveToFile(file);
    filter.EndExport();
    return inDir ? file : Dir.filePath(QLatin1String(name));
  }
  QTemporaryDir Dir;
};

}  // namespace lxr::test
