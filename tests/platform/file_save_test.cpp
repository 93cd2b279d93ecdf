// The saving road beyond a single save that works: outputs the caller may not write, batches
// whose commit fails half-way, and the new file that has no name until it takes the old one's
// place. The tests run as an ordinary user and as root (as CI may).
#include "platform/core/file_save.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <optional>
#include <thread>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/stream.h"
#include "tests/immutable_file.h"
#include "tests/platform/file_contents.h"
#include "tests/platform/qstring_printer.h"
#include "tests/process_group.h"

namespace lxr {
namespace {

using test::HasUnnamedFiles;
using test::ReadFile;
using test::SetImmutable;
using test::WriteFile;

void Save(const QString& path, const QByteArray& bytes) {
  SaveToFileAtomically(path, [&](TStream& stream) { stream.WriteBytes(bytes); });
}

class FileSaveTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(Dir.isValid()); }
  void TearDown() override {
    for (const QString& path : Immutable) SetImmutable(path, false);  // else the folder stays
  }
  QString Path(const QString& name) const { return Dir.filePath(name); }
  QStringList Entries() const {
    return QDir(Dir.path())
        .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot,
                   QDir::Name);
  }
  QTemporaryDir Dir;
  QStringList Immutable;
};

// ---------------------------------------------------------------------------------------------
// Files the caller may not write

TEST_F(FileSaveTest, AnExistingFileTheCallerMayNotWriteIsRefusedAndKept) {
  // The same answers for root and for a user: root passes every permission check, so for root
  // a file without any write bit is the one that is read-only.
  struct Case {
    const char* what;
    mode_t mode;
    bool throughLink;
    bool writable;
  } cases[] = {
      {"read-only for everyone", 0444, false, false},
      {"readable by the owner only", 0400, false, false},
      {"a link to a read-only file", 0444, true, false},
      {"writable by the owner", 0644, false, true},
      {"writable by the owner only", 0600, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString file = Path(QStringLiteral("mine.pdf"));
    const QString name = c.throughLink ? Path(QStringLiteral("link.pdf")) : file;
    WriteFile(file, "the user's file");
    ASSERT_EQ(::chmod(QFile::encodeName(file).constData(), c.mode), 0);
    if (c.throughLink) {
      ASSERT_TRUE(QFile::link(file, name));
    }

    EXPECT_EQ(ExistingFileIsWritable(name), c.writable);
    const auto error = Raised<EFCreateError>([&] { Save(name, "the new export"); });
    if (c.writable) {
      EXPECT_FALSE(error);
      EXPECT_EQ(ReadFile(file), QByteArray("the new export"));
    } else {
      ASSERT_TRUE(error);
      EXPECT_EQ(error->Message(), QStringLiteral("Existing file \"%1\" is not writable").arg(name));
      EXPECT_EQ(error->FileName(), name);
      EXPECT_THROW(CheckExistingFileWritable(name), EFCreateError);
      EXPECT_EQ(ReadFile(file), QByteArray("the user's file"));
    }
    QFile::remove(name);
    QFile::remove(file);
    EXPECT_EQ(Entries(), QStringList());
  }
  // Nothing there yet, and a device: nothing to refuse.
  EXPECT_TRUE(ExistingFileIsWritable(Path(QStringLiteral("new.pdf"))));
  EXPECT_TRUE(ExistingFileIsWritable(QStringLiteral("/dev/null")));
}

TEST_F(FileSaveTest, AnImmutableFileIsNotWritableEvenForRoot) {
  const QString file = Path(QStringLiteral("fixed.txt"));
  WriteFile(file, "fixed");
  if (!SetImmutable(file, true)) GTEST_SKIP() << "setting the immutable attribute needs root";
  Immutable << file;
  EXPECT_FALSE(ExistingFileIsWritable(file));
  EXPECT_EQ(ErrorOf<EFCreateError>([&] { Save(file, "new"); }),
            QStringLiteral("Existing file \"%1\" is not writable").arg(file));
  EXPECT_EQ(ReadFile(file), QByteArray("fixed"));
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("fixed.txt")});
}

// ---------------------------------------------------------------------------------------------
// Batches whose commit fails

TEST_F(FileSaveTest, ABatchThatCannotBeCommittedPutsEveryOldFileBack) {
  // Four pages, three of which replace files of an earlier run; the third cannot be put in
  // place, which only the commit finds out.
  struct Case {
    const char* what;
    // Before the saves: the third page is made something else; false when that is not possible.
    std::function<bool(const QString& page)> before;
    // After the saves, before the commit.
    std::function<bool(const QString& page)> after;
    const char* message;
  } cases[] = {
      {"a folder took the page's place",
       {},
       [](const QString& page) {
         return QFile::remove(page) && QDir().mkpath(page + QStringLiteral("/inside"));
       },
       "Cannot write file \"%1\". Is a directory"},
      {"the page is a device that takes no bytes",
       [](const QString& page) { return QFile::remove(page) && QFile::link("/dev/full", page); },
       {},
       "Cannot write file \"%1\". No space left on device"},
      {"the page was made immutable (root only)",
       {},
       [this](const QString& page) {
         if (!SetImmutable(page, true)) return false;
         Immutable << page;
         return true;
       },
       "Cannot write file \"%1\". Operation not permitted"},
  };
  const QStringList pages{Path(QStringLiteral("s0_0.txt")), Path(QStringLiteral("s1_0.txt")),
                          Path(QStringLiteral("s2_0.txt")), Path(QStringLiteral("s3_0.txt"))};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int i = 0; i < 3; ++i) WriteFile(pages[i], "old page " + QByteArray::number(i));
    bool possible = !c.before || c.before(pages[2]);
    const QStringList before = Entries();
    std::optional<EStreamError> error;
    try {
      TFileSaveBatch batch;
      for (int i = 0; possible && i < pages.size(); ++i)
        Save(pages[i], "new page " + QByteArray::number(i));
      possible = possible && (!c.after || c.after(pages[2]));
      if (possible) batch.Commit();
    } catch (const EStreamError& e) {
      error = e;
    }
    if (possible) {
      ASSERT_TRUE(error) << "no error";
      EXPECT_EQ(error->Message(), QString::fromLatin1(c.message).arg(pages[2]));
      EXPECT_EQ(error->FileName(), pages[2]);
    } else {
      std::printf("[  SKIPPED ] %s: not possible here\n", c.what);
    }
    EXPECT_EQ(ReadFile(pages[0]), QByteArray("old page 0"));
    EXPECT_EQ(ReadFile(pages[1]), QByteArray("old page 1"));
    EXPECT_EQ(Entries(), before);  // nothing left beside them, and no new page
    for (const QString& page : Immutable) SetImmutable(page, false);
    Immutable.clear();
    QDir(pages[2]).removeRecursively();
    for (const QString& page : pages) QFile::remove(page);
  }
}

// A batch of many pages is all or nothing as well, and its files have no names until the
// commit.
TEST_F(FileSaveTest, ABatchOfManyFilesIsAllOrNothing) {
  constexpr int kPages = 150;
  auto page = [&](int i) { return Path(QStringLiteral("p%1.txt").arg(i)); };
  WriteFile(page(0), "old");
  QStringList during;
  try {
    TFileSaveBatch batch;
    for (int i = 0; i < kPages; ++i) Save(page(i), QByteArray::number(i));
    during = Entries();
    throw EWriteError(QStringLiteral("the last page failed"));
  } catch (const EWriteError&) {
  }
  if (HasUnnamedFiles(Dir.path())) {
    EXPECT_EQ(during, QStringList{QStringLiteral("p0.txt")});
  }
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("p0.txt")});
  EXPECT_EQ(ReadFile(page(0)), QByteArray("old"));
  {
    TFileSaveBatch batch;
    for (int i = 0; i < kPages; ++i) Save(page(i), QByteArray::number(i));
    batch.Commit();
  }
  EXPECT_EQ(Entries().size(), kPages);
  for (int i = 0; i < kPages; i += 37) EXPECT_EQ(ReadFile(page(i)), QByteArray::number(i));
}

// With fewer descriptors than pages (a limit the process cannot raise), the files beyond them
// wait named in one hidden folder, which goes however the batch ends. In a child process: a
// lowered hard limit cannot be raised again.
TEST_F(FileSaveTest, ABatchOfMorePagesThanDescriptorsWaitsInOneHiddenFolder) {
  constexpr int kPages = 600;
  auto page = [&](int i) { return Path(QStringLiteral("p%1.txt").arg(i)); };
  const pid_t child = ::fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    const struct rlimit limit = {400, 400};
    int failures = ::setrlimit(RLIMIT_NOFILE, &limit) == 0 ? 0 : 100;
    auto expect = [&](bool ok) { failures += ok ? 0 : 1; };
    for (const bool commit : {false, true}) {
      try {
        TFileSaveBatch batch;
        for (int i = 0; i < kPages; ++i) Save(page(i), QByteArray::number(i));
        const QStringList during = Entries();
        expect(during.size() == 1 && during.front().startsWith(QStringLiteral(".lxr-save.")));
        expect(QDir(Path(during.value(0))).count() > 2);
        if (commit) batch.Commit();
      } catch (const Exception&) {
        expect(false);
      }
      expect(Entries().size() == (commit ? kPages : 0));
    }
    expect(ReadFile(page(7)) == "7" &&
           ReadFile(page(kPages - 1)) == QByteArray::number(kPages - 1));
    ::_exit(failures);
  }
  int status = 0;
  ASSERT_EQ(::waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0) << "checks that failed in the child";
  EXPECT_EQ(Entries().size(), kPages);
}

// ---------------------------------------------------------------------------------------------
// A commit cut short

// Three pages that replace files of an earlier run, two new ones, and a named pipe that gets its
// bytes last, once every page is in place: while nobody reads the pipe, the commit waits there,
// half-way, for as long as a test needs.
class CommitCutShortTest : public FileSaveTest {
 protected:
  void SetUp() override {
    FileSaveTest::SetUp();
    for (int i = 0; i < 3; ++i) WriteFile(Page(i), "old page " + QByteArray::number(i));
    ASSERT_EQ(::mkfifo(QFile::encodeName(Pipe()).constData(), 0600), 0);
    Reader = ::open(QFile::encodeName(Pipe()).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    ASSERT_GE(Reader, 0);
    Before = Entries();
  }
  void TearDown() override {
    if (Reader >= 0) ::close(Reader);
    FileSaveTest::TearDown();
  }
  QString Page(int i) const { return Path(QStringLiteral("p%1_0.txt").arg(i)); }
  QString Pipe() const { return Path(QStringLiteral("pipe")); }

  void SaveAll() {
    TFileSaveBatch batch;
    for (int i = 0; i < kPages; ++i) Save(Page(i), "new page " + QByteArray::number(i));
    Save(Pipe(), QByteArray(kPipeBytes, 'x'));
    batch.Commit();
  }
  // Waits until the commit writes into the pipe: every page is in place by then.
  void WaitForThePipe() const {
    struct pollfd ready = {Reader, POLLIN, 0};
    ASSERT_EQ(::poll(&ready, 1, 60000), 1) << "the commit never wrote into the pipe";
  }
  // Reads the pipe to its end; how many bytes it held.
  qint64 ReadThePipe() const {
    ::fcntl(Reader, F_SETFL, ::fcntl(Reader, F_GETFL) & ~O_NONBLOCK);
    qint64 total = 0;
    char buffer[65536];
    for (ssize_t n; (n = ::read(Reader, buffer, sizeof buffer)) != 0;)
      if (n > 0)
        total += n;
      else if (errno != EINTR)
        break;
    return total;
  }
  void ExpectPages(bool fresh) const {
    for (int i = 0; i < (fresh ? kPages : 3); ++i)
      EXPECT_EQ(ReadFile(Page(i)), (fresh ? "new page " : "old page ") + QByteArray::number(i));
    QStringList names = Before;
    if (fresh) names << QStringLiteral("p3_0.txt") << QStringLiteral("p4_0.txt");
    names.sort();
    EXPECT_EQ(Entries(), names);
  }

  static constexpr int kPages = 5;
  static constexpr int kPipeBytes = 1 << 20;  // far more than a pipe holds
  int Reader = -1;
  QStringList Before;
};

// The children of process `parent`, from /proc.
std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (const QString& pid : QDir(QStringLiteral("/proc")).entryList(QDir::Dirs)) {
    const QByteArray stat = ReadFile(QStringLiteral("/proc/%1/stat").arg(pid));
    // "PID (NAME) STATE PPID ...", the name in parentheses of its own.
    const QList<QByteArray> fields = stat.mid(stat.lastIndexOf(')') + 2).split(' ');
    if (fields.size() > 1 && fields[1].toInt() == parent) children.push_back(pid.toInt());
  }
  return children;
}

// The process that puts a batch in place killed half-way: the program puts every old file back
// and says so.
TEST_F(CommitCutShortTest, ACommitWhoseProcessIsKilledPutsEveryOldFileBack) {
  std::optional<EWriteError> error;
  std::thread program([&] {
    try {
      SaveAll();
    } catch (const EWriteError& e) {
      error = e;
    }
  });
  WaitForThePipe();
  EXPECT_EQ(ReadFile(Page(0)), QByteArray("new page 0"));
  const std::vector<pid_t> children = ChildrenOf(::getpid());
  EXPECT_EQ(children.size(), 1u);
  for (const pid_t child : children) ::kill(child, SIGKILL);
  program.join();
  ASSERT_TRUE(error) << "no error";
  EXPECT_EQ(error->Message(), QStringLiteral("Cannot write file \"%1\". The process putting the "
                                             "files in place was ended by signal %2")
                                  .arg(Pipe())
                                  .arg(SIGKILL));
  EXPECT_EQ(error->FileName(), Pipe());
  ExpectPages(false);
}

// The program killed outright (SIGKILL) in the middle of its commit: the commit is finished all
// the same, and leaves nothing beside the pages.
TEST_F(CommitCutShortTest, AProgramKilledWhileCommittingLeavesAllTheNewFiles) {
  const test::TAdoption adoption;
  const pid_t program = ::fork();
  ASSERT_GE(program, 0);
  if (program == 0) {
    ::setpgid(0, 0);
    int status = 0;
    try {
      SaveAll();
    } catch (const Exception&) {
      status = 1;
    }
    ::_exit(status);
  }
  ::setpgid(program, program);  // whichever of the two comes first
  WaitForThePipe();
  ASSERT_EQ(::kill(program, SIGKILL), 0);
  int status = 0;
  ASSERT_EQ(::waitpid(program, &status, 0), program);
  EXPECT_TRUE(WIFSIGNALED(status));
  EXPECT_EQ(ReadThePipe(), kPipeBytes);
  EXPECT_EQ(test::WaitForGroup(program), 1) << "the process that finishes the commit";
  EXPECT_FALSE(test::GroupIsAlive(program));
  ExpectPages(true);
}

// ---------------------------------------------------------------------------------------------
// The run's inputs

TEST_F(FileSaveTest, NoSaveWritesAnInputOfTheRun) {
  const QString input = Path(QStringLiteral("orders.db"));
  WriteFile(input, "the data");
  ASSERT_TRUE(QFile::link(input, Path(QStringLiteral("link.csv"))));
  const QString later = Path(QStringLiteral("made.db"));  // does not exist yet
  {
    TRunInputs inputs;
    inputs.Add(input, QStringLiteral("database"));
    inputs.Add(later, QStringLiteral("database"));
    for (const QString& name :
         {input, Path(QStringLiteral("link.csv")), Path(QStringLiteral("./orders.db")), later}) {
      SCOPED_TRACE(name.toStdString());
      const auto error = Raised<EFCreateError>([&] { Save(name, "an export"); });
      ASSERT_TRUE(error);
      EXPECT_EQ(error->FileName(), name);
      const QString& shown = name == later ? later : input;
      EXPECT_EQ(error->Message(),
                QStringLiteral("Cannot create file \"%1\". It is the run's database \"%2\", "
                               "which no output replaces")
                    .arg(name, shown));
      EXPECT_THROW(TRunInputs::CheckNotAnInput(name), EFCreateError);
    }
    Save(Path(QStringLiteral("other.csv")), "an export");
  }
  EXPECT_EQ(ReadFile(input), QByteArray("the data"));
  EXPECT_FALSE(QFile::exists(later));
  // Once the run is over, they are files as any other.
  Save(input, "new data");
  EXPECT_EQ(ReadFile(input), QByteArray("new data"));
}

// ---------------------------------------------------------------------------------------------
// The new file has no name until the commit

TEST_F(FileSaveTest, WhileSavesAreWrittenNoOtherFileIsSeen) {
  if (!HasUnnamedFiles(Dir.path())) GTEST_SKIP() << "the file system has no unnamed files";
  WriteFile(Path(QStringLiteral("out.csv")), "old");
  QStringList duringSave, duringBatch;
  SaveToFileAtomically(Path(QStringLiteral("out.csv")), [&](TStream& stream) {
    stream.WriteBytes("new");
    duringSave = Entries();
  });
  {
    TFileSaveBatch batch;
    Save(Path(QStringLiteral("a.txt")), "a");
    Save(Path(QStringLiteral("b.txt")), "b");
    duringBatch = Entries();
    batch.Commit();
  }
  EXPECT_EQ(duringSave, QStringList{QStringLiteral("out.csv")});
  EXPECT_EQ(duringBatch, QStringList{QStringLiteral("out.csv")});
  EXPECT_EQ(Entries(), QStringList({"a.txt", "b.txt", "out.csv"}));
  EXPECT_EQ(ReadFile(Path(QStringLiteral("out.csv"))), QByteArray("new"));

  // A save left open when the process ends (here: a save never committed) leaves nothing.
  {
    TFileSave save(Path(QStringLiteral("late.pdf")));
    save.Stream().WriteBytes("half");
    EXPECT_EQ(Entries(), QStringList({"a.txt", "b.txt", "out.csv"}));
  }
  EXPECT_EQ(Entries(), QStringList({"a.txt", "b.txt", "out.csv"}));
}

}  // namespace
}  // namespace lxr
