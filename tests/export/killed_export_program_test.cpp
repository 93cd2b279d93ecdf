// An export killed (kill -9) at any moment leaves the old output as it was, or the new one whole,
// and nothing beside it: the file being written has no name until it takes the old one's place.
// A run of a file per page, killed or ended by a signal, leaves the earlier run's pages or all
// the new ones, and nothing else.
#include <gtest/gtest.h>
#include <signal.h>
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

// The program started on `args`, with no display.
void StartTool(QProcess& p, const QStringList& args) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(environment);
  p.start(QStringLiteral(LXR_TOOL_PATH), args);
  EXPECT_TRUE(p.waitForStarted());
}

// A whole run on `args`, which must succeed, and how long it takes here and now (`ms`).
void RunWhole(const QStringList& args, qint64* ms) {
  QElapsedTimer clock;
  clock.start();
  QProcess whole;
  StartTool(whole, args);
  ASSERT_TRUE(whole.waitForFinished(600000));
  ASSERT_EQ(whole.exitCode(), 0) << whole.readAllStandardError().toStdString();
  *ms = std::max<qint64>(clock.elapsed(), 1);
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

  for (const char* format : {"csv", "lrp", "pdf"}) {
    SCOPED_TRACE(format);
    const QString name = QStringLiteral("out.") + QLatin1String(format);
    const QString out = folder + '/' + name;
    const QStringList args = OrdersExportArgs(database, out);
    // A whole run: the new output, and how long a run takes here and now.
    qint64 runMs = 0;
    ASSERT_NO_FATAL_FAILURE(RunWhole(args, &runMs));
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
      StartTool(p, args);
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

// Thousands of page files wait unnamed for their commit; SIGTERM and SIGINT end the run cleanly
// (a commit under way completes first), SIGKILL can only leave unnamed files, which go with the
// process.
TEST(KilledExport, ASignalDuringARunOfPageFilesLeavesTheOldPagesOrAllTheNewOnes) {
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString database = dir.filePath(QStringLiteral("orders.db"));
  MakeOrders(database, 100000);
  const QString folder = QFileInfo(dir.filePath(QStringLiteral("pages"))).absoluteFilePath();
  ASSERT_TRUE(QDir().mkpath(folder));
  if (!HasUnnamedFiles(folder)) GTEST_SKIP() << "the file system has no unnamed files";
  const quint32 seed = QRandomGenerator::global()->generate();
  SCOPED_TRACE(testing::Message() << "random seed " << seed);
  QRandomGenerator random(seed);
  const QStringList args = OrdersExportArgs(database, folder + QStringLiteral("/p.txt"))
                           << QStringLiteral("--separate");
  auto entries = [&] {
    return QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                  QDir::NoDotAndDotDot);
  };
  qint64 runMs = 0;
  ASSERT_NO_FATAL_FAILURE(RunWhole(args, &runMs));
  const qsizetype newPages = entries().size();
  ASSERT_GT(newPages, 1000);
  const QByteArray newFirst = ReadAll(folder + QStringLiteral("/p0_0.txt"));
  const QByteArray newLast = ReadAll(folder + QStringLiteral("/p%1_0.txt").arg(newPages - 1));

  const int kSignals[] = {SIGKILL, SIGTERM, SIGINT};
  for (int round = 0; round < 9; ++round) {
    const int sig = kSignals[round % 3];
    SCOPED_TRACE(testing::Message() << "round " << round << ", signal " << sig);
    ASSERT_TRUE(QDir(folder).removeRecursively() && QDir().mkpath(folder));
    QStringList old;
    for (int i = 0; i < 5; ++i) {
      old << QStringLiteral("p%1_0.txt").arg(i);
      QFile f(folder + '/' + old.back());
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write("old page " + QByteArray::number(i));
    }
    QProcess p;
    StartTool(p, args);
    // At a moment chosen at random, the commit's moment (the run's end) included for the signals
    // a run handles. SIGKILL lands while the pages are made: in the commit's last moment, while
    // the pages are named, it can leave their hidden names (a limit the README states).
    const qint64 until = sig == SIGKILL ? runMs / 2 : runMs + runMs / 10;
    p.waitForFinished(int(random.bounded(std::max<qint64>(until, 1))));
    if (p.state() != QProcess::NotRunning) {
      ASSERT_EQ(::kill(pid_t(p.processId()), sig), 0);
      ASSERT_TRUE(p.waitForFinished(60000));
    }
    if (p.exitStatus() == QProcess::NormalExit) {
      EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    const QStringList left = entries();
    if (left.size() == newPages) {
      EXPECT_EQ(ReadAll(folder + QStringLiteral("/p0_0.txt")), newFirst);
      EXPECT_EQ(ReadAll(folder + QStringLiteral("/p4_0.txt")).startsWith("old page"), false);
      EXPECT_EQ(ReadAll(folder + QStringLiteral("/p%1_0.txt").arg(newPages - 1)), newLast);
    } else {
      EXPECT_EQ(left.join(' ').toStdString(), old.join(' ').toStdString());
      for (int i = 0; i < 5; ++i)
        EXPECT_EQ(ReadAll(folder + '/' + old[i]), "old page " + QByteArray::number(i));
    }
  }
}

}  // namespace
}  // namespace lxr::test
