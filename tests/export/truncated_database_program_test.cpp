// A database file cut short while `lxreport export` reads it (another program truncating it):
// the run ends with one line naming the cause, never with a signal, and the old output stays as
// it was; or, when the rows were read before the cut, the new output is whole.
#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>
#include <algorithm>

#include "tests/export/export_fixture.h"
#include "tests/export/orders_db.h"

namespace lxr::test {
namespace {

TEST(TruncatedDatabase, EndsInOneLineAndKeepsTheOldOutput) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString pristine = dir.filePath(QStringLiteral("pristine.db"));
  MakeOrders(pristine, 300000);
  const QString database = dir.filePath(QStringLiteral("orders.db"));
  const QString out = dir.filePath(QStringLiteral("out.csv"));
  const QStringList args = OrdersExportArgs(database, out);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  const auto fresh = [&] {
    QFile::remove(database);
    ASSERT_TRUE(QFile::copy(pristine, database));
    QFile::setPermissions(database, QFile::ReadOwner | QFile::WriteOwner);
  };

  // A whole run: the new output, and how long a run takes here and now.
  fresh();
  QElapsedTimer clock;
  clock.start();
  {
    QProcess whole;
    whole.setProcessEnvironment(environment);
    whole.start(QStringLiteral(LXR_TOOL_PATH), args);
    ASSERT_TRUE(whole.waitForFinished(600000));
    ASSERT_EQ(whole.exitCode(), 0) << whole.readAllStandardError().toStdString();
  }
  const qint64 runMs = std::max<qint64>(clock.elapsed(), 10);
  const QByteArray whole = ReadAll(out);
  ASSERT_GT(whole.size(), 1000000);

  // The moments, in thousandths of a run: most of them while the rows are read, early on.
  // Cut to nothing, or to half its size, by turns.
  const int moments[] = {0, 10, 25, 40, 60, 90, 130, 200, 400};
  int failed = 0;
  for (int i = 0; i < int(std::size(moments)); ++i) {
    const int moment = moments[i];
    const qint64 length = i % 2 ? QFileInfo(pristine).size() / 2 : 0;
    SCOPED_TRACE(testing::Message() << "cut to " << length << " bytes at " << moment << "/1000");
    fresh();
    QFile old(out);
    ASSERT_TRUE(old.open(QIODevice::WriteOnly | QIODevice::Truncate));
    old.write("the old export");
    old.close();
    QProcess p;
    p.setProcessEnvironment(environment);
    p.start(QStringLiteral(LXR_TOOL_PATH), args);
    ASSERT_TRUE(p.waitForStarted());
    if (moment > 0) p.waitForFinished(int(runMs * moment / 1000));
    ASSERT_TRUE(QFile::resize(database, length));
    ASSERT_TRUE(p.waitForFinished(600000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    ASSERT_EQ(p.exitStatus(), QProcess::NormalExit) << "ended by a signal";
    if (p.exitCode() == 0) {
      EXPECT_EQ(ReadAll(out), whole);
      continue;
    }
    ++failed;
    EXPECT_EQ(p.exitCode(), 1) << err.toStdString();
    EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
    EXPECT_TRUE(err.startsWith(QLatin1String("lxreport: Dataset Orders: "))) << err.toStdString();
    EXPECT_EQ(ReadAll(out), "the old export");
  }
  // The file cut before the program reads it at least.
  EXPECT_GE(failed, 1);
}

}  // namespace
}  // namespace lxr::test
