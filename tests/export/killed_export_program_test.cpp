// An export killed (kill -9) at any moment leaves the old output as it was, or the new one whole,
// and nothing beside it: the file being written has no name until it takes the old one's place.
#include <gtest/gtest.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <algorithm>
#include <climits>

#include "tests/export/orders_db.h"
#include "tests/immutable_file.h"

namespace lxr::test {
namespace {

// Whether the process has a file open in `folder`: there, only the output's new file.
bool HasFileOpenIn(qint64 pid, const QString& folder) {
  const QString descriptors = QStringLiteral("/proc/%1/fd").arg(pid);
  const QByteArray prefix = QFile::encodeName(folder) + '/';
  for (const QString& fd : QDir(descriptors).entryList(QDir::AllEntries | QDir::System)) {
    char target[PATH_MAX];
    const QByteArray link = QFile::encodeName(descriptors + '/' + fd);
    const ssize_t n = ::readlink(link.constData(), target, sizeof target);
    if (n > 0 && QByteArray(target, int(n)).startsWith(prefix)) return true;
  }
  return false;
}

QByteArray ReadAll(const QString& name) {
  QFile f(name);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
}

TEST(KilledExport, LeavesTheOldOutputOrTheNewOneAndNothingBesideIt) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString database = dir.filePath(QStringLiteral("orders.db"));
  MakeOrders(database, 100000);
  const QString folder = QFileInfo(dir.filePath(QStringLiteral("out"))).absoluteFilePath();
  ASSERT_TRUE(QDir().mkpath(folder));
  if (!HasUnnamedFiles(folder)) GTEST_SKIP() << "the file system has no unnamed files";
  const quint32 seed = QRandomGenerator::global()->generate();
  SCOPED_TRACE(testing::Message() << "random seed " << seed);
  QRandomGenerator random(seed);
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));

  for (const char* format : {"csv", "lrp", "pdf"}) {
    SCOPED_TRACE(format);
    const QString name = QStringLiteral("out.") + QLatin1String(format);
    const QString out = folder + '/' + name;
    const QStringList args = OrdersExportArgs(database, out);
    auto start = [&](QProcess& p) {
      p.setProcessEnvironment(environment);
      p.start(QStringLiteral(LXR_TOOL_PATH), args);
      EXPECT_TRUE(p.waitForStarted());
    };
    // A whole run: the new output, and how long a run takes here and now.
    QElapsedTimer clock;
    clock.start();
    {
      QProcess whole;
      start(whole);
      ASSERT_TRUE(whole.waitForFinished(600000));
      ASSERT_EQ(whole.exitCode(), 0) << whole.readAllStandardError().toStdString();
    }
    const qint64 runMs = std::max<qint64>(clock.elapsed(), 1);
    const qint64 newSize = QFileInfo(out).size();
    ASSERT_GT(newSize, 1000000);

    for (int kill = 0; kill < 4; ++kill) {
      SCOPED_TRACE(kill);
      QFile::remove(out);
      QFile old(out);
      ASSERT_TRUE(old.open(QIODevice::WriteOnly));
      old.write("the old export");
      old.close();
      QProcess p;
      start(p);
      if (kill % 2 == 0) {
        // At a moment of the run chosen at random (or at its end).
        p.waitForFinished(int(random.bounded(runMs)));
      } else {
        // At the moment its new file is being written.
        while (p.state() != QProcess::NotRunning && !HasFileOpenIn(p.processId(), folder))
          p.waitForFinished(1);
      }
      // The run may have ended on its own before the kill: then there is nothing to wait for.
      if (p.state() != QProcess::NotRunning) {
        p.kill();
        ASSERT_TRUE(p.waitForFinished(60000));
      }
      const QStringList left = QDir(folder).entryList(QDir::AllEntries | QDir::System |
                                                      QDir::Hidden | QDir::NoDotAndDotDot);
      EXPECT_EQ(left.join(' ').toStdString(), name.toStdString());
      EXPECT_TRUE(ReadAll(out) == "the old export" || QFileInfo(out).size() == newSize)
          << QFileInfo(out).size() << " bytes";
    }
    QFile::remove(out);
  }
}

}  // namespace
}  // namespace lxr::test
