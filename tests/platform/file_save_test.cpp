// The saving road beyond a single save that works: outputs the caller may not write, batches
// whose commit fails half-way, and the new file that has no name until it takes the old one's
// place. The tests run as an ordinary user and as root (as CI may).
#include "platform/core/file_save.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <cstdio>
#include <functional>
#include <optional>

#include "platform/core/exceptions.h"
#include "platform/core/stream.h"
#include "tests/immutable_file.h"
#include "tests/platform/file_contents.h"
#include "tests/platform/qstring_printer.h"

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

// A batch of more pages than it keeps open (the oldest get their names on the way) is all or
// nothing as well.
TEST_F(FileSaveTest, ABatchOfManyFilesIsAllOrNothing) {
  constexpr int kPages = 150;
  auto page = [&](int i) { return Path(QStringLiteral("p%1.txt").arg(i)); };
  WriteFile(page(0), "old");
  try {
    TFileSaveBatch batch;
    for (int i = 0; i < kPages; ++i) Save(page(i), QByteArray::number(i));
    throw EWriteError(QStringLiteral("the last page failed"));
  } catch (const EWriteError&) {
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
