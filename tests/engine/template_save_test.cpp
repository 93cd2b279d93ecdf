// Saving a template when the disk is full: an error naming the file and the reason, and the old
// template as it was.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include "engine/band.h"
#include "engine/report.h"
#include "platform/core/exceptions.h"
#include "platform/core/stream.h"
#include "tests/file_size_limit.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

QByteArray ReadAll(const QString& name) {
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(TemplateSave, AWriteThatFailsNamesTheFileAndTheReasonAndKeepsTheOldTemplate) {
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("orders.lxr"));
  TLXReport report(nullptr);
  report.SetName(QStringLiteral("Orders"));
  report.SaveReport(file);  // the template then holds its file name
  TMemoryStream whole;
  report.SaveReportToStream(whole);
  const qint64 size = whole.Size();
  ASSERT_GT(size, 100);
  for (qint64 limit : {qint64(100), size - 1}) {
    SCOPED_TRACE(limit);
    {
      QFile old(file);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("old template");
    }
    QString message;
    {
      test::TFileSizeLimitScope full{rlim_t(limit)};
      ASSERT_TRUE(full.Active());
      message = ErrorOf<EWriteError>([&] { report.SaveReport(file); });
    }
    EXPECT_EQ(message, QStringLiteral("Cannot write file \"%1\". File too large").arg(file));
    EXPECT_EQ(ReadAll(file), QByteArray("old template"));
    EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files | QDir::Hidden),
              QStringList{QStringLiteral("orders.lxr")});
  }
  report.SaveReport(file);
  EXPECT_TRUE(ReadAll(file) == whole.Bytes());
}

}  // namespace
}  // namespace lxr
