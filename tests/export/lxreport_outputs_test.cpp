// Where the lxreport program's outputs may go: never over one of the run's inputs, never beside a
// device as page files, never waiting without end on a pipe, never through another user's link
// in a shared folder, with names kept byte for byte, and written in large pieces.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>

#include "tests/export/program_run.h"
#include "tests/platform/file_contents.h"

namespace lxr::test {
namespace {

const QString kLabels = QStringLiteral(
    "Customers=SELECT name AS Name, street AS Street, city AS City, "
    "country AS Country FROM customers ORDER BY name, id");

QString Example(const char* name) {
  return QDir(QStringLiteral(LXR_EXAMPLES_DIR)).filePath(QLatin1String(name));
}

class LxreportOutputs : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
  QString Out(const QString& name) const { return Dir.filePath(name); }
  QStringList Entries(const QString& folder = {}) const {
    return QDir(folder.isEmpty() ? Dir.path() : folder)
        .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                   QDir::Name);
  }
  QTemporaryDir Dir;
};

// Every kind of input a command reads, named as the output: directly, through a link, or under
// a name without an extension. The input stays as it was and nothing is left beside it.
TEST_F(LxreportOutputs, AnOutputThatIsOneOfTheInputsIsRefused) {
  const QString db = Out("demo.db");
  ASSERT_TRUE(QFile::copy(QStringLiteral(LXR_DEMO_DB), db));
  const QString labels = Out("labels.lxr");
  ASSERT_TRUE(QFile::copy(Example("customer_labels.lxr"), labels));
  const QString prepared = Out("labels.lrp");
  TRun run = Lxreport({"export", labels, "-o", prepared, "--db", db, "--dataset", kLabels});
  ASSERT_EQ(run.Status, 0) << run.Err.toStdString();
  ASSERT_TRUE(QFile::copy(db, Out("demo")));
  ASSERT_TRUE(QFile::copy(db, Out("demo.csv")));
  WriteFile(Out("names.csv"), "name;city\r\nAda;Oslo\r\n");
  WriteFile(Out("notes.txt"), "a text file\n");
  ASSERT_TRUE(QFile::link(Out("labels.lxr"), Out("link.pdf")));
  struct Case {
    const char* what;
    QStringList args;
    QString input;      // the file that must stay as it was
    const char* named;  // what the message calls it
  } cases[] = {
      {"the template",
       {"export", labels, "-o", labels, "--format", "pdf", "--db", db, "--dataset", kLabels},
       labels,
       "template"},
      {"the template through a link",
       {"export", labels, "-o", Out("link.pdf"), "--db", db, "--dataset", kLabels},
       labels,
       "template"},
      {"the prepared report", {"export", prepared, "-o", prepared}, prepared, "prepared report"},
      {"the database",
       {"export", labels, "-o", db, "--format", "csv", "--db", db, "--dataset", kLabels},
       db,
       "database"},
      {"the database without an extension",
       {"export", labels, "-o", Out("demo"), "--format", "csv", "--db", Out("demo"), "--dataset",
        kLabels},
       Out("demo"),
       "database"},
      {"the printer's template",
       {"print", labels, "-o", Out("link.pdf"), "--db", db},
       labels,
       "template"},
      // A database may be named anything: here as a table's output would be.
      {"the table's database",
       {"table", "--db", Out("demo.csv"), "--sql", "SELECT name FROM customers", "-o",
        Out("demo.csv")},
       Out("demo.csv"),
       "database"},
      {"the table's CSV file",
       {"table", "--csv", Out("names.csv"), "-o", Out("names.csv")},
       Out("names.csv"),
       "CSV file"},
      {"the table's text file",
       {"table", "--text", Out("notes.txt"), "-o", Out("notes.txt")},
       Out("notes.txt"),
       "text file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QStringList before = Entries();
    const QByteArray bytes = ReadFile(c.input);
    run = Lxreport(c.args);
    EXPECT_NE(run.Status, 0);
    EXPECT_TRUE(run.Err.contains(QStringLiteral("It is the run's %1").arg(c.named)))
        << run.Err.toStdString();
    EXPECT_EQ(ReadFile(c.input), bytes);
    EXPECT_EQ(Entries(), before);
  }
}

// Page files are named after the output: beside standard output, a device or a pipe they would
// land in /dev or wherever the descriptor leads, so --separate there is refused.
TEST_F(LxreportOutputs, SeparateFilesBesideADeviceOrAPipeAreRefused) {
  const QString fifo = Out("pipe.txt");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  for (const QString& output : {QStringLiteral("/dev/stdout"), QStringLiteral("/dev/null"), fifo}) {
    SCOPED_TRACE(output.toStdString());
    const TRun run =
        Lxreport({"export", Example("customer_labels.lxr"), "-o", output, "--format", "txt",
                  "--separate", "--db", QStringLiteral(LXR_DEMO_DB), "--dataset", kLabels});
    EXPECT_EQ(run.Status, 2);
    EXPECT_TRUE(run.Err.contains("--separate writes a file per page")) << run.Err.toStdString();
    EXPECT_TRUE(run.Out.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(output + QStringLiteral("0_0.txt")));
    EXPECT_FALSE(QFileInfo::exists(output + QStringLiteral("0_0")));
  }
  EXPECT_EQ(Entries(), QStringList{"pipe.txt"});
}

// A named pipe nobody reads would hold the run for ever: --timeout bounds the whole run, the
// wait for a reader included, also when the output became a pipe while the report was made.
TEST_F(LxreportOutputs, APipeNobodyReadsEndsTheRunAtItsTimeout) {
  const QString fifo = Out("out.csv");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  const QStringList commands[] = {
      {"export", Example("customer_labels.lxr"), "-o", fifo, "--timeout", "3", "--db",
       QStringLiteral(LXR_DEMO_DB), "--dataset", kLabels},
      {"table", "--db", QStringLiteral(LXR_DEMO_DB), "--sql", "SELECT name FROM customers", "-o",
       fifo, "--timeout", "3"},
  };
  for (const QStringList& command : commands) {
    SCOPED_TRACE(command.front().toStdString());
    QElapsedTimer clock;
    clock.start();
    const TRun run = Lxreport(command);
    EXPECT_LT(clock.elapsed(), 8000);
    EXPECT_EQ(run.Status, 1);
    EXPECT_TRUE(run.Err.contains("the run did not end within its timeout of 3 s"))
        << run.Err.toStdString();
    EXPECT_EQ(Entries(), QStringList{"out.csv"});
    EXPECT_TRUE(QFileInfo(fifo).exists() && !QFileInfo(fifo).isFile());
  }
}

// Arguments reach the program as bytes; one that is no UTF-8 text would be read or written
// under other bytes than the ones given, so it is refused saying why.
TEST_F(LxreportOutputs, ANameThatIsNoTextIsRefusedNotChanged) {
  WriteFile(Out(QStringLiteral("caf\u00e9.lxr")), "not this one");
  for (const char* args : {"export \"$LABELS\" -o \"$DIR/caf$(printf '\\351').pdf\" --db \"$DB\"",
                           "export \"$DIR/caf$(printf '\\351').lxr\" -o \"$DIR/out.pdf\""}) {
    SCOPED_TRACE(args);
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("DIR"), Dir.path());
    env.insert(QStringLiteral("LABELS"), Example("customer_labels.lxr"));
    env.insert(QStringLiteral("DB"), QStringLiteral(LXR_DEMO_DB));
    p.setProcessEnvironment(env);
    p.start(QStringLiteral("bash"),
            {"-c", QStringLiteral("exec '" LXR_TOOL_PATH "' ") + QLatin1String(args)});
    ASSERT_TRUE(p.waitForFinished(60000));
    const QString err = QString::fromUtf8(p.readAllStandardError());
    EXPECT_EQ(p.exitCode(), 2) << err.toStdString();
    EXPECT_TRUE(err.contains("caf\\xe9") && err.contains("is not UTF-8 text")) << err.toStdString();
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("caf\u00e9.lxr")});
  }
}

// In a sticky folder others may write (as /tmp), a link someone else planted is not followed,
// not even by root; a link of the caller's own is.
TEST_F(LxreportOutputs, AnotherUsersLinkInASharedFolderIsNotFollowed) {
  const QString shared = Out("shared");
  ASSERT_TRUE(QDir().mkdir(shared));
  ASSERT_EQ(::chmod(QFile::encodeName(shared).constData(), 01777), 0);
  const QString victim = Out("precious.txt");
  WriteFile(victim, "someone's precious file");
  const QString link = shared + QStringLiteral("/report.csv");
  ASSERT_TRUE(QFile::link(victim, link));
  if (::lchown(QFile::encodeName(link).constData(), 4242, 4242) != 0)
    GTEST_SKIP() << "only root gives a link to another user";
  const QStringList args{"export", Example("customer_labels.lxr"), "-o",        link,
                         "--db",   QStringLiteral(LXR_DEMO_DB),    "--dataset", kLabels};
  TRun run = Lxreport(args);
  EXPECT_EQ(run.Status, 1);
  EXPECT_TRUE(run.Err.contains("symbolic link of another user in a shared folder"))
      << run.Err.toStdString();
  EXPECT_EQ(ReadFile(victim), QByteArray("someone's precious file"));
  EXPECT_EQ(Entries(shared), QStringList{"report.csv"});

  ASSERT_EQ(::lchown(QFile::encodeName(link).constData(), ::geteuid(), ::getegid()), 0);
  run = Lxreport(args);
  EXPECT_EQ(run.Status, 0) << run.Err.toStdString();
  EXPECT_TRUE(ReadFile(victim).startsWith("Ada Andersen"));
}

// Every writer writes through a buffer: the spreadsheet and web formats, which write field by
// field, take at least a kilobyte a write call, as strace counts them.
TEST_F(LxreportOutputs, WritersWriteInLargePieces) {
  const QString strace = QStandardPaths::findExecutable(QStringLiteral("strace"));
  if (strace.isEmpty()) GTEST_SKIP() << "strace is not installed (scripts/install-deps)";
  for (const char* format : {"xls", "html"}) {
    SCOPED_TRACE(format);
    const QString folder = Out(QLatin1String(format));
    ASSERT_TRUE(QDir().mkdir(folder));
    const QString log = Out(QStringLiteral("%1.strace").arg(QLatin1String(format)));
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    p.setProcessEnvironment(env);
    p.start(strace,
            {"-f", "-c", "-e", "trace=write,pwrite64,writev", "-o", log, LXR_TOOL_PATH, "export",
             Example("orders_by_category.lxr"), "--db", QStringLiteral(LXR_DEMO_DB), "-o",
             folder + QStringLiteral("/out.") + QLatin1String(format)});
    ASSERT_TRUE(p.waitForFinished(300000));
    if (p.exitCode() != 0 && ReadFile(log).contains("PTRACE"))
      GTEST_SKIP() << "strace may not trace here";
    ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
    qint64 bytes = 0;
    for (const QFileInfo& file : QDir(folder).entryInfoList(QDir::Files)) bytes += file.size();
    // The summary's "total" line: % time, seconds, usecs/call, calls, ...
    qint64 calls = 0;
    for (const QString& line : QString::fromUtf8(ReadFile(log)).split('\n')) {
      const QStringList columns = line.simplified().split(' ');
      if (columns.size() >= 4 && columns.last() == QLatin1String("total"))
        calls = columns[3].toLongLong();
    }
    ASSERT_GT(calls, 0) << ReadFile(log).toStdString();
    EXPECT_GE(bytes / calls, 1024) << bytes << " bytes in " << calls << " write calls";
  }
}

}  // namespace
}  // namespace lxr::test
