// An export killed (kill -9) at any moment leaves the old output as it was, or the new one whole,
// and nothing beside it: the file being written has no name until it takes the old one's place.
// A run of a file per page, killed or ended by a signal at any moment, its commit's included,
// leaves the earlier run's pages or all the new ones, and nothing else.
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/inotify.h>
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
#include <cstdio>
#include <map>

#include "tests/export/orders_db.h"
#include "tests/immutable_file.h"
#include "tests/process_group.h"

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

// The program started on `args`, with no display; with `ownGroup`, in a process group of its own
// (the group's id is the program's).
void StartTool(QProcess& p, const QStringList& args, bool ownGroup = false) {
  QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
  environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
  p.setProcessEnvironment(environment);
  if (ownGroup) p.setChildProcessModifier([] { ::setpgid(0, 0); });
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

// A folder's files (hidden ones too) and their contents.
using TFolderFiles = std::map<QString, QByteArray>;

TFolderFiles FilesIn(const QString& folder) {
  TFolderFiles files;
  for (const QString& name : QDir(folder).entryList(QDir::AllEntries | QDir::System | QDir::Hidden |
                                                    QDir::NoDotAndDotDot))
    files[name] = ReadAll(folder + '/' + name);
  return files;
}

// What `left` holds, against the old pages and the new ones, for a failure's message.
std::string Described(const TFolderFiles& left, const TFolderFiles& old,
                      const TFolderFiles& fresh) {
  int asOld = 0, asNew = 0;
  QStringList others;
  for (const auto& [name, bytes] : left) {
    if (old.count(name) && old.at(name) == bytes)
      ++asOld;
    else if (fresh.count(name) && fresh.at(name) == bytes)
      ++asNew;
    else
      others << name;
  }
  return QStringLiteral("%1 files: %2 old pages, %3 new ones, and %4")
      .arg(left.size())
      .arg(asOld)
      .arg(asNew)
      .arg(others.mid(0, 10).join(' '))
      .toStdString();
}

// The names made in a folder, as they are made.
class TFolderWatch {
 public:
  explicit TFolderWatch(const QString& folder) : FHandle(::inotify_init1(IN_CLOEXEC)) {
    EXPECT_GE(FHandle, 0);
    EXPECT_GE(::inotify_add_watch(FHandle, QFile::encodeName(folder).constData(),
                                  IN_CREATE | IN_MOVED_TO),
              0);
  }
  ~TFolderWatch() { ::close(FHandle); }
  TFolderWatch(const TFolderWatch&) = delete;
  TFolderWatch& operator=(const TFolderWatch&) = delete;

  // Waits until a name is made in the folder (true), or `p` ends (false).
  bool WaitForName(QProcess& p) {
    while (p.state() != QProcess::NotRunning) {
      if (Ready()) return true;
      p.waitForFinished(0);
    }
    return false;
  }
  // Waits until `p` ends; when, on `clock`, the last name was made in the folder before.
  qint64 LastNameBeforeTheEnd(QProcess& p, const QElapsedTimer& clock) {
    qint64 last = clock.elapsed();
    char events[65536];
    while (p.state() != QProcess::NotRunning) {
      if (Ready() && ::read(FHandle, events, sizeof events) > 0)
        last = clock.elapsed();
      else
        p.waitForFinished(0);
    }
    return last;
  }

 private:
  // Whether a name was made, waiting for one a little.
  bool Ready() const {
    struct pollfd event = {FHandle, POLLIN, 0};
    return ::poll(&event, 1, 20) > 0;
  }

  int FHandle;
};

// Thousands of page files wait unnamed for their commit; a child process of the run puts them in
// place, which no signal to the run stops half-way: SIGTERM and SIGINT end the run once its
// commit is over, SIGKILL leaves the child to finish it. Some signals land at a moment of the
// whole run chosen at random, the others while the pages are being put in place.
TEST(KilledExport, ASignalAtAnyMomentOfARunOfPageFilesLeavesTheOldPagesOrAllTheNewOnes) {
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
  // The processes a killed run leaves are this process's to wait for.
  const TAdoption adoption;

  // A whole run: the new pages, how long a run takes here and now, and how long its pages take
  // to be put in place (from the first name made in the folder to the last).
  qint64 runMs = 0, commitMs = 0;
  {
    QElapsedTimer clock;
    clock.start();
    TFolderWatch watch(folder);
    QProcess whole;
    StartTool(whole, args);
    watch.WaitForName(whole);
    const qint64 commitAt = clock.elapsed();
    commitMs = std::max<qint64>(watch.LastNameBeforeTheEnd(whole, clock) - commitAt, 1);
    ASSERT_EQ(whole.exitStatus(), QProcess::NormalExit);
    ASSERT_EQ(whole.exitCode(), 0) << whole.readAllStandardError().toStdString();
    runMs = std::max<qint64>(clock.elapsed(), 1);
  }
  const TFolderFiles fresh = FilesIn(folder);
  ASSERT_GT(fresh.size(), 1000u);
  ASSERT_TRUE(std::none_of(fresh.begin(), fresh.end(),
                           [](const auto& file) { return file.first.startsWith('.'); }));
  TFolderFiles old;
  for (int i = 0; i < 5; ++i)
    old[QStringLiteral("p%1_0.txt").arg(i)] = "old page " + QByteArray::number(i);

  // Where in a run each round's signal lands: anywhere (the run's end included), or while the
  // pages are put in place, where most SIGKILLs go.
  const struct {
    int sig;
    bool inCommit;
  } rounds[] = {{SIGKILL, false}, {SIGTERM, false}, {SIGINT, false}, {SIGKILL, false},
                {SIGKILL, true},  {SIGKILL, true},  {SIGKILL, true}, {SIGKILL, true},
                {SIGTERM, true},  {SIGINT, true}};
  int killedInCommit = 0, kills = 0;
  for (size_t round = 0; round < std::size(rounds); ++round) {
    const auto [sig, inCommit] = rounds[round];
    SCOPED_TRACE(testing::Message() << "round " << round << ", signal " << sig
                                    << (inCommit ? " while the pages are put in place" : ""));
    ASSERT_TRUE(QDir(folder).removeRecursively() && QDir().mkpath(folder));
    for (const auto& [name, bytes] : old) {
      QFile f(folder + '/' + name);
      ASSERT_TRUE(f.open(QIODevice::WriteOnly));
      f.write(bytes);
    }
    TFolderWatch watch(folder);
    QProcess p;
    StartTool(p, args, true);
    const pid_t group = pid_t(p.processId());
    if (!inCommit)
      p.waitForFinished(int(random.bounded(runMs + runMs / 10)));
    else if (watch.WaitForName(p))
      p.waitForFinished(int(random.bounded(commitMs + 1)));
    if (p.state() != QProcess::NotRunning) {
      ASSERT_EQ(::kill(group, sig), 0);
      ASSERT_TRUE(p.waitForFinished(60000));
      kills += sig == SIGKILL;
    }
    // The run is over when its commit is, wherever the signal left it.
    const int orphans = WaitForGroup(group);
    EXPECT_FALSE(GroupIsAlive(group));
    killedInCommit += sig == SIGKILL && orphans > 0;
    if (p.exitStatus() == QProcess::NormalExit) {
      EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    }
    const TFolderFiles left = FilesIn(folder);
    EXPECT_TRUE(left == old || left == fresh) << Described(left, old, fresh);
  }
  std::printf(
      "[   INFO   ] runs of %lld ms, %lld ms of them putting the pages in place; %d of "
      "%d SIGKILLs ended a run then\n",
      runMs, commitMs, killedInCommit, kills);
}

}  // namespace
}  // namespace lxr::test
