/*
 * Exercises the stream classes from the outside: little-endian number encoding, reads and seeks at
 * and beyond the end, how memory streams grow, copying between streams, UTF-8 string streams, file
 * stream open modes and their error messages, and SaveToFileAtomically with its batch form. Most
 * checks name the exact exception class and message text, so a change in wording breaks them.
 * FileStreamTest gives each test a fresh temporary folder. Its Entries list, which includes hidden
 * names, is how the tests show that a save left no stray file behind.
 */
#include "platform/core/stream.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <limits>
#include <stdexcept>
#include <thread>
#include <vector>

#include "platform/core/exceptions.h"
#include "tests/file_size_limit.h"
#include "tests/platform/file_contents.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

using test::ReadFile;
using test::WriteFile;

TEST(TStream, NumbersAreLittleEndian) {
  TMemoryStream stream;
  stream.WriteInt8(-2);
  stream.WriteUInt16(0x0102);
  stream.WriteInt32(0x01020304);
  stream.WriteInt64(-2);
  stream.WriteSingle(1.0f);
  stream.WriteDouble(-2.5);
  // Each value is stored low byte first. For example, 0x0102 becomes "0201", and -2 as 64 bits
  // becomes fe followed by seven ff bytes. The float 1.0f has the IEEE pattern 0x3F800000, which
  // is stored as "0000803f".
  EXPECT_EQ(stream.Bytes(), QByteArray::fromHex("fe"
                                                "0201"
                                                "04030201"
                                                "feffffffffffffff"
                                                "0000803f"
                                                "00000000000004c0"));
  stream.SetPosition(0);
  EXPECT_EQ(stream.ReadInt8(), -2);
  EXPECT_EQ(stream.ReadUInt16(), 0x0102);
  EXPECT_EQ(stream.ReadInt32(), 0x01020304);
  EXPECT_EQ(stream.ReadInt64(), -2);
  EXPECT_EQ(stream.ReadSingle(), 1.0f);
  EXPECT_EQ(stream.ReadDouble(), -2.5);
  // Reading the values back in the same order must use up every byte, with no padding between
  // fields.
  EXPECT_EQ(stream.Position(), stream.Size());
}

TEST(TStream, ReadingPastTheEnd) {
  TBytesStream stream(QByteArray("abc"));
  char buffer[8] = {};
  EXPECT_EQ(stream.Read(buffer, 8), 3);  // Read takes what there is
  EXPECT_EQ(stream.Read(buffer, 8), 0);

  stream.SetPosition(1);
  // ReadBuffer differs from Read: it must get all 3 bytes or throw. Starting at 1, only 2 bytes
  // remain, so it fails.
  const auto error = Raised<EReadError>([&] { stream.ReadBuffer(buffer, 3); });
  ASSERT_TRUE(error);
  EXPECT_EQ(error->Message(), QStringLiteral("Stream read error"));
  EXPECT_EQ(error->Offset(), 1);  // where the read began, not where the bytes ran out
  stream.SetPosition(2);
  // A 16-bit read at position 2 of a 3-byte stream finds only one byte, so it fails instead of
  // returning part of a value.
  EXPECT_THROW(stream.ReadInt16(), EReadError);
  stream.SetPosition(10);  // beyond the end is a valid position, with nothing to read
  EXPECT_EQ(stream.Read(buffer, 1), 0);
  EXPECT_THROW(stream.ReadUInt8(), EReadError);

  // A length from hostile data does not allocate before it is checked.
  stream.SetPosition(0);
  // 1 << 60 is far beyond the 3 bytes present. The request must be refused by comparing it with
  // what remains, not by first allocating a buffer of that size.
  EXPECT_THROW(stream.ReadBytes(qint64(1) << 60), EReadError);
  EXPECT_THROW(stream.ReadBytes(-1), EReadError);
  // After the refused lengths, the position is still 0, so the next two bytes are "ab".
  EXPECT_EQ(stream.ReadBytes(2), QByteArray("ab"));
}

TEST(TStream, SeekOrigins) {
  struct Case {
    qint64 start;
    qint64 offset;
    TSeekOrigin origin;
    qint64 expected;  // -1: EStreamError
  };
  // The stream holds 10 bytes and starts at the given position. For example, {5, -2, soFromEnd}
  // gives 10 - 2 = 8, and {5, 4, soFromEnd} gives 14, past the end, which is allowed. Any result
  // below 0 is an error, as is max + 5, which overflows qint64.
  const std::vector<Case> cases = {
      {5, 3, soFromBeginning, 3},
      {5, 3, soFromCurrent, 8},
      {5, -2, soFromEnd, 8},
      {5, 4, soFromEnd, 14},
      {5, -5, soFromCurrent, 0},
      {5, -6, soFromCurrent, -1},
      {5, -11, soFromEnd, -1},
      {0, -1, soFromBeginning, -1},
      {5, std::numeric_limits<qint64>::max(), soFromCurrent, -1},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(testing::Message() << k.start << " " << k.offset << " " << int(k.origin));
    TBytesStream stream(QByteArray(10, 'x'));
    stream.SetPosition(k.start);
    if (k.expected < 0) {
      EXPECT_THROW(stream.Seek(k.offset, k.origin), EStreamError);
      // A seek that fails must leave the position where it was.
      EXPECT_EQ(stream.Position(), k.start);
    } else {
      EXPECT_EQ(stream.Seek(k.offset, k.origin), k.expected);
      EXPECT_EQ(stream.Position(), k.expected);
    }
  }
}

TEST(TMemoryStream, GrowsWithZerosAndShrinks) {
  TMemoryStream stream;
  stream.SetPosition(4);
  // Writing at position 4 of an empty stream fills the gap with zero bytes, so the size becomes 6.
  stream.WriteBytes("ab");
  EXPECT_EQ(stream.Bytes(), QByteArray("\0\0\0\0ab", 6));
  stream.SetSize(8);
  EXPECT_EQ(stream.Bytes(), QByteArray("\0\0\0\0ab\0\0", 8));
  // Growing with SetSize keeps the position at 6. The next call shrinks the stream to 3, below the
  // position, which pulls the position back to 3.
  EXPECT_EQ(stream.Position(), 6);
  stream.SetSize(3);
  EXPECT_EQ(stream.Position(), 3);
  EXPECT_THROW(stream.SetSize(-1), EStreamError);

  // Writing from the stream's own memory while it grows.
  stream.Clear();
  stream.WriteBytes("0123456789");
  // The source points into the stream's own buffer, and the write grows that buffer. The 8 bytes
  // "23456789" must be read before the memory can move, and they are appended at position 10.
  stream.WriteBuffer(stream.Memory() + 2, 8);
  EXPECT_EQ(stream.Bytes(), QByteArray("012345678923456789"));
  stream.SetPosition(1);
  stream.WriteBuffer(stream.Memory(), 4);  // overlapping, in place
  // The four bytes "0123" are copied to positions 1 to 4. This only works if the source is read as
  // a whole before it is overwritten, giving "0" + "0123" + "5".
  EXPECT_EQ(stream.Bytes().left(6), QByteArray("001235"));

  // The accessor hands out a copy that does not follow later writes.
  const QByteArray before = stream.Bytes();
  // Position is 5 after the overlapping write, so this overwrites a byte and does not append one.
  stream.WriteUInt8('!');
  EXPECT_NE(stream.Bytes(), before);

  // A write whose end does not fit in a position fails before anything is allocated.
  stream.SetPosition(std::numeric_limits<qint64>::max() - 1);
  // (max - 1) + 4 does not fit in a qint64. The write throws before touching memory, and the size
  // stays at 18.
  EXPECT_THROW(stream.WriteUInt32(1), EStreamError);
  EXPECT_EQ(stream.Size(), 18);
}

TEST(TStream, CopyFrom) {
  TBytesStream source(QByteArray("0123456789"));
  TMemoryStream target;

  source.SetPosition(7);
  // A count of 0 resets the source to 0 and copies all 10 bytes, even though the source sat at 7.
  EXPECT_EQ(target.CopyFrom(source, 0), 10);  // 0: everything, from the start
  EXPECT_EQ(target.Bytes(), QByteArray("0123456789"));

  source.SetPosition(2);
  EXPECT_EQ(target.CopyFrom(source, 3), 3);  // otherwise from the source's position
  EXPECT_EQ(target.Bytes(), QByteArray("0123456789234"));
  EXPECT_EQ(source.Position(), 5);

  // Only 5 bytes remain after position 5, so asking for 6 is a read error.
  EXPECT_EQ(ErrorOf<EReadError>([&] { target.CopyFrom(source, 6); }),
            QStringLiteral("Stream read error"));

  // Larger than one copy buffer.
  QByteArray big(200000, Qt::Uninitialized);
  // The i * 7 pattern makes every chunk different, so a chunk copied to the wrong place or copied
  // twice would not compare equal.
  for (int i = 0; i < big.size(); ++i) big[i] = char(i * 7);
  TBytesStream bigSource(big);
  TMemoryStream bigTarget;
  bigTarget.CopyFrom(bigSource, 0);
  EXPECT_TRUE(bigTarget.Bytes() == big);
}

TEST(TStringStream, HoldsUtf8) {
  TStringStream stream(QStringLiteral("Grüße"));
  // "Grüße" is 5 characters. The ü and the ß take two bytes each in UTF-8, so the stream holds 7
  // bytes.
  EXPECT_EQ(stream.Size(), 7);
  stream.Seek(0, soFromEnd);
  // The stream is positioned at its end first, so the text is appended and the earlier bytes are
  // not overwritten.
  stream.WriteString(QStringLiteral(" €"));
  EXPECT_EQ(stream.DataString(), QStringLiteral("Grüße €"));
}

class FileStreamTest : public testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString Path(const char* name) const { return dir.filePath(QString::fromUtf8(name)); }
  // Names of everything in the folder, to see that no temporary file is left behind.
  QStringList Entries() const {
    // Hidden entries are included because a temporary file may be given a name starting with a
    // dot.
    return QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot);
  }
  QTemporaryDir dir;
};

TEST_F(FileStreamTest, ModesCreateTruncateAndKeep) {
  const QString path = Path("data.bin");
  {
    TFileStream stream(path, fmCreate | fmShareExclusive);
    stream.WriteBytes("hello world");
    stream.SetPosition(0);
    EXPECT_EQ(stream.ReadBytes(5), QByteArray("hello"));
  }
  {
    // The 11 bytes written under fmCreate are still there. The "J" below overwrites only the first
    // byte.
    TFileStream stream(path, fmOpenWrite | fmShareDenyNone);  // opens without truncating
    EXPECT_EQ(stream.Size(), 11);
    stream.WriteBytes("J");
    // The handle is write-only, so reading fails with the system's bad-descriptor reason, and the
    // message names the file.
    EXPECT_EQ(ErrorOf<EReadError>([&] { stream.ReadUInt8(); }),
              QStringLiteral("Cannot read file \"%1\". Bad file descriptor").arg(path));
  }
  EXPECT_EQ(ReadFile(path), QByteArray("Jello world"));
  {
    TFileStream stream(path, fmOpenReadWrite);
    // 11 - 5 = 6, which is where "world" begins.
    stream.Seek(-5, soFromEnd);
    EXPECT_EQ(stream.ReadBytes(5), QByteArray("world"));
    stream.SetSize(4);
    // Truncating to 4 pulls the position back from 11 to 4, so the next write appends right after
    // "Jell".
    EXPECT_EQ(stream.Position(), 4);
    // The integer is written low byte first, 0x61 through 0x64, which appends "abcd" and gives 8
    // bytes in all.
    stream.WriteInt32(0x64636261);
  }
  EXPECT_EQ(ReadFile(path), QByteArray("Jellabcd"));
  {
    TFileStream stream(path, fmOpenRead);
    EXPECT_EQ(ErrorOf<EWriteError>([&] { stream.WriteUInt8(0); }),
              QStringLiteral("Cannot write file \"%1\". Bad file descriptor").arg(path));
    char buffer[20];
    // Read stops at the 8 bytes the file holds and reports that count instead of failing.
    EXPECT_EQ(stream.Read(buffer, 20), 8);
  }
  { TFileStream stream(path, fmCreate); }
  // Opening an existing file with fmCreate empties it, even when nothing is written.
  EXPECT_EQ(ReadFile(path), QByteArray());
}

TEST_F(FileStreamTest, OpeningErrorsNameTheFileAndTheReason) {
  const QString missing = Path("missing.bin");
  const QString noFolder = Path("no-such-folder/new.bin");
  struct Case {
    QString path;
    unsigned mode;
    const char* message;
  } cases[] = {
      {missing, fmOpenRead, "Cannot open file \"%1\". No such file or directory"},
      {missing, fmOpenReadWrite, "Cannot open file \"%1\". No such file or directory"},
      {noFolder, fmCreate, "Cannot create file \"%1\". No such file or directory"},
      {dir.path(), fmOpenRead, "Cannot open file \"%1\". Is a directory"},
      {dir.path(), fmCreate, "Cannot create file \"%1\". Is a directory"},
  };
  // Each case checks two things: that the exception carries the path in FileName, and that the
  // message joins the action, the path and the system's reason.
  for (const Case& c : cases) {
    const auto error = Raised<EStreamError>([&] { TFileStream(c.path, c.mode); });
    ASSERT_TRUE(error) << c.message;
    EXPECT_EQ(error->FileName(), c.path);
    EXPECT_EQ(error->Message(), QString::fromLatin1(c.message).arg(c.path));
  }
  EXPECT_THROW(TFileStream(noFolder, fmCreate), EFCreateError);
  EXPECT_THROW(TFileStream(missing, fmOpenRead), EFOpenError);

  // A name with a NUL inside must not open the shorter name before it.
  WriteFile(Path("short"), "x");
  // The path continues past the NUL. Passing it to the system as a C string would quietly open or
  // create "short" instead.
  const QString withNul = Path("short") + QChar(0) + QStringLiteral("tail");
  EXPECT_THROW(TFileStream(withNul, fmOpenRead), EFOpenError);
  EXPECT_THROW(TFileStream(withNul, fmCreate), EFCreateError);
  EXPECT_EQ(ReadFile(Path("short")), QByteArray("x"));
  // The file "short" is untouched, and no other file was created.
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("short")});

  TMemoryStream memory;
  memory.WriteBytes("keep");
  EXPECT_THROW(memory.LoadFromFile(missing), EFOpenError);
  // A failed load leaves the stream's earlier contents in place.
  EXPECT_EQ(memory.Bytes(), QByteArray("keep"));
  EXPECT_EQ(ErrorOf<EFCreateError>([&] { memory.SaveToFile(noFolder); }),
            QStringLiteral("Cannot create file \"%1\". No such file or directory").arg(noFolder));
}

TEST_F(FileStreamTest, MemoryStreamFileRoundTrip) {
  const QString path = Path("round.bin");
  TMemoryStream out;
  out.WriteBytes(QByteArray("\0\1\2binary\xFF", 10));
  // The stream sits at 3, yet all 10 bytes are saved.
  out.SetPosition(3);  // saving writes everything whatever the position
  out.SaveToFile(path);
  TMemoryStream in;
  in.WriteBytes("old contents");
  in.LoadFromFile(path);
  EXPECT_EQ(in.Bytes(), out.Bytes());
  // Loading replaces the 12 old bytes entirely and rewinds the position to 0.
  EXPECT_EQ(in.Position(), 0);
}

TEST_F(FileStreamTest, SavingGoesThroughATemporaryFileAndAFailureKeepsTheOldFile) {
  const QString path = Path("report.dat");
  WriteFile(path, "old contents");

  QStringList duringWrite;
  QByteArray targetDuringWrite;
  EXPECT_THROW(SaveToFileAtomically(path,
                                    [&](TStream& stream) {
                                      stream.WriteBytes("new contents, half written");
                                      duringWrite = Entries();
                                      targetDuringWrite = ReadFile(path);
                                      throw std::runtime_error("disk on fire");
                                    }),
               std::runtime_error);
  // While writing, the new data went to another file (an unnamed one where the file system
  // offers them, else a temporary name beside the target).
  EXPECT_EQ(targetDuringWrite, QByteArray("old contents"));
  // At most two entries exist mid-write: the target and possibly one temporary name. The target
  // still holds its old bytes.
  EXPECT_LE(duringWrite.size(), 2);
  EXPECT_TRUE(duringWrite.contains(QStringLiteral("report.dat")));
  // Afterwards the old file is intact and nothing is left behind.
  EXPECT_EQ(ReadFile(path), QByteArray("old contents"));
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("report.dat")});

  // A stream error inside the writer is no different.
  EXPECT_THROW(SaveToFileAtomically(path,
                                    [&](TStream& stream) {
                                      TBytesStream source(QByteArray("abc"));
                                      // Copying with a count of 0 takes all 3 bytes and leaves the
                                      // source at 3. The copy of 10 that follows then fails with
                                      // nothing left to read.
                                      stream.CopyFrom(source, 0);
                                      stream.CopyFrom(source, 10);
                                    }),
               EReadError);
  EXPECT_EQ(ReadFile(path), QByteArray("old contents"));
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("report.dat")});

  SaveToFileAtomically(path, [](TStream& stream) {
    stream.WriteBytes("new contents");
    stream.SetPosition(0);
    stream.WriteBytes("N");
    // Overwriting the first byte does not change the size. The result has "N" in place of "n", not
    // an extra byte.
    EXPECT_EQ(stream.Size(), 12);
  });
  EXPECT_EQ(ReadFile(path), QByteArray("New contents"));
  EXPECT_EQ(Entries(), QStringList{QStringLiteral("report.dat")});

  // A folder in place of the file is refused without touching it.
  EXPECT_THROW(SaveToFileAtomically(dir.path(), [](TStream&) {}), EFCreateError);
  // The folder is still a folder afterwards. The save did not try to replace it with a file.
  EXPECT_TRUE(QFileInfo(dir.path()).isDir());
}

// ---------------------------------------------------------------------------------------------
// Saves that fail, and outputs that are not regular files

QByteArray Pattern(qint64 size) {
  QByteArray bytes(size, Qt::Uninitialized);
  // The letters a to z repeat, so byte 27 is 'b'. Every offset carries a predictable value, which
  // makes a shifted or dropped block easy to spot.
  for (qint64 i = 0; i < size; ++i) bytes[i] = char('a' + i % 26);
  return bytes;
}

TEST_F(FileStreamTest, AWriteThatFailsIsAnErrorNamingTheFileAndTheOldFileStays) {
  // The file may grow to 10000 bytes: writes past that fail as on a full disk.
  constexpr qint64 kLimit = 10000;
  // With a limit of 10000: 99 * 101 = 9999, so the 102nd write of 99 crosses it; 9999 + 2 = 10001
  // is one byte too many; 9995 + 5 lands exactly on 10000 and must succeed.
  struct Case {
    const char* what;
    std::vector<qint64> writes;  // sizes of the writer's successive writes
    bool fails;
  } cases[] = {
      {"one write past the limit", {20000}, true},
      {"many small writes, the last one crossing it", std::vector<qint64>(102, 99), true},
      {"only the last byte too many", {kLimit - 1, 2}, true},
      {"exactly the limit", {kLimit - 5, 5}, false},
  };
  const QString path = Path("out.html");
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    WriteFile(path, "old contents");
    QByteArray expected;
    QString message;
    {
      // The limit applies only inside these braces, so the ReadFile checks below run without it.
      test::TFileSizeLimitScope limit(kLimit);
      // If the limit cannot be put in place, the failing cases would pass nothing through it. The
      // test stops instead of reporting a false success.
      ASSERT_TRUE(limit.Active());
      message = ErrorOf<EWriteError>([&] {
        SaveToFileAtomically(path, [&](TStream& stream) {
          for (qint64 size : c.writes) {
            const QByteArray bytes = Pattern(size);
            stream.WriteBytes(bytes);
            expected += bytes;
          }
        });
      });
    }
    if (c.fails) {
      EXPECT_EQ(message, QStringLiteral("Cannot write file \"%1\". File too large").arg(path));
      // The failure must not leave a partial file in place. The old 12 bytes are still what the
      // file holds.
      EXPECT_TRUE(ReadFile(path) == "old contents") << ReadFile(path).size() << " bytes";
    } else {
      EXPECT_EQ(message, QStringLiteral("<no error>"));
      EXPECT_TRUE(ReadFile(path) == expected) << ReadFile(path).size() << " bytes";
    }
    EXPECT_EQ(Entries(), QStringList{QStringLiteral("out.html")});
  }
}

// The replaced file's permissions, but never its set-user-ID or set-group-ID bit: the new
// contents are nobody's program.
TEST_F(FileStreamTest, ASaveKeepsTheReplacedFilesPermissions) {
  const QString path = Path("private.lrp");
  for (const auto& [before, after] :
       {std::pair<mode_t, mode_t>{0640, 0640}, {04755, 0755}, {02750, 0750}, {06711, 0711}}) {
    SCOPED_TRACE(before);
    WriteFile(path, "old");
    ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), before), 0);
    SaveToFileAtomically(path, [](TStream& stream) { stream.WriteBytes("new"); });
    EXPECT_EQ(ReadFile(path), QByteArray("new"));
    struct stat st;
    ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &st), 0);
    // Masking with 07777 keeps the permission and special bits and drops the file-type bits. 04755
    // comes back as 0755 and 06711 as 0711.
    EXPECT_EQ(st.st_mode & 07777, after);
  }
}

// Writes are gathered before they reach the file; seeking back, asking the size or the
// position, reading and closing all see every byte written, in its place.
TEST_F(FileStreamTest, BufferedWritesLandWhereTheyWereWritten) {
  const QString path = Path("buffered.bin");
  {
    TFileStream stream(path, fmCreate);
    for (int i = 0; i < 1000; ++i) stream.WriteUInt32(quint32(i));
    EXPECT_EQ(stream.Position(), 4000);
    EXPECT_EQ(stream.Size(), 4000);
    stream.Seek(8, soFromBeginning);
    // The file starts at byte 0, so the third number sits at byte 8. The new write lands there
    // even though earlier writes may still be waiting in the buffer.
    stream.WriteUInt32(0xdeadbeef);  // over the third number
    EXPECT_EQ(stream.Position(), 12);
    stream.Seek(0, soFromEnd);
    stream.WriteBytes(Pattern(300000));  // larger than the buffer: written at once
    stream.WriteUInt8(7);
    // 4000 bytes of numbers, plus 300000 bytes of pattern, plus one byte gives 304001.
    EXPECT_EQ(stream.Size(), 304001);
    stream.Seek(4, soFromBeginning);
    // Offset 4 holds the second number, 1. The number after it is the overwritten one.
    EXPECT_EQ(stream.ReadUInt32(), 1u);
    EXPECT_EQ(stream.ReadUInt32(), 0xdeadbeefu);
    stream.Seek(-1, soFromEnd);
    EXPECT_EQ(stream.ReadUInt8(), 7);
    stream.Close();
  }
  const QByteArray bytes = ReadFile(path);
  ASSERT_EQ(bytes.size(), 304001);
  // The last number is 999, which is 0x3e7, so it is stored as e7 03 00 00 at offset 4 * 999 =
  // 3996.
  EXPECT_EQ(bytes.mid(3996, 4), QByteArray("\xe7\x03\x00\x00", 4));
  EXPECT_EQ(bytes.mid(4000, 300000), Pattern(300000));
  // A stream destroyed without Close still writes what it holds.
  {
    TFileStream stream(path, fmCreate);
    // The destructor must flush the buffered bytes. Otherwise the file would be empty here.
    stream.WriteBytes("kept");
  }
  EXPECT_EQ(ReadFile(path), QByteArray("kept"));
}

TEST_F(FileStreamTest, ASymbolicLinkStaysALinkAndItsTargetIsReplacedBesideIt) {
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("real")));
  const QString target = Path("real/report.pdf");
  WriteFile(target, "old");
  struct Case {
    const char* what;
    const char* link;
    QString pointsTo;
  } cases[] = {
      {"absolute link", "absolute.pdf", target},
      {"relative link", "relative.pdf", QStringLiteral("real/report.pdf")},
      {"link to a link", "chain.pdf", QStringLiteral("absolute.pdf")},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const QString link = Path(c.link);
    ASSERT_EQ(
        ::symlink(QFile::encodeName(c.pointsTo).constData(), QFile::encodeName(link).constData()),
        0);
    const QByteArray bytes = QByteArray("through ") + c.link;
    SaveToFileAtomically(link, [&](TStream& stream) { stream.WriteBytes(bytes); });
    EXPECT_TRUE(QFileInfo(link).isSymLink());
    // The link still resolves to the same target after the save, whether it is absolute, relative
    // to its own folder, or a chain through another link.
    EXPECT_EQ(QFileInfo(link).canonicalFilePath(), QFileInfo(target).canonicalFilePath());
    EXPECT_EQ(ReadFile(target), bytes);
  }
  // No temporary file is left beside the link or the target.
  EXPECT_EQ(QDir(Path("real")).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("report.pdf")});
  // The four entries are real, absolute.pdf, relative.pdf and chain.pdf. No temporary file is left
  // next to the links.
  EXPECT_EQ(Entries().size(), 4);

  // A link to a file that does not exist yet creates that file.
  const QString dangling = Path("dangling.pdf");
  // The relative target is resolved from the link's folder, so the save must create real/new.pdf
  // there and leave the link as it is.
  ASSERT_EQ(::symlink("real/new.pdf", QFile::encodeName(dangling).constData()), 0);
  SaveToFileAtomically(dangling, [](TStream& stream) { stream.WriteBytes("new"); });
  EXPECT_TRUE(QFileInfo(dangling).isSymLink());
  EXPECT_EQ(ReadFile(Path("real/new.pdf")), QByteArray("new"));
}

TEST_F(FileStreamTest, DevicesAndPipesAreWrittenIntoNeverReplaced) {
  // A device that takes everything.
  SaveToFileAtomically(QStringLiteral("/dev/null"),
                       [](TStream& stream) { stream.WriteBytes(Pattern(100000)); });
  // If /dev/null were replaced, it would become a regular file. It stays a device.
  EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/null")).isFile());

  // A device that is always full.
  EXPECT_EQ(ErrorOf<EWriteError>([] {
              SaveToFileAtomically(QStringLiteral("/dev/full"),
                                   [](TStream& stream) { stream.WriteBytes("x"); });
            }),
            QStringLiteral("Cannot write file \"/dev/full\". No space left on device"));
  EXPECT_FALSE(QFileInfo(QStringLiteral("/dev/full")).isFile());

  // A named pipe gets the bytes as the writer left them, seeking back included.
  const QString fifo = Path("pipe");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  QByteArray received;
  // The reader runs on its own thread because opening a FIFO blocks until the other end is open
  // too. Without it, the save would wait forever.
  std::thread reader([&] {
    QFile in(fifo);
    if (in.open(QIODevice::ReadOnly)) received = in.readAll();
  });
  SaveToFileAtomically(fifo, [](TStream& stream) {
    stream.WriteBytes("header: 0000\n");
    stream.WriteBytes("body\n");
    // A pipe cannot seek, so the bytes must be gathered before they reach the pipe. Position 8 is
    // just after "header: ".
    stream.SetPosition(8);
    stream.WriteBytes("0005");
  });
  reader.join();
  EXPECT_EQ(received, QByteArray("header: 0005\nbody\n"));
  struct stat st;
  ASSERT_EQ(::lstat(QFile::encodeName(fifo).constData(), &st), 0);
  EXPECT_TRUE(S_ISFIFO(st.st_mode));
  // QDir::System is needed for the FIFO to be listed. The check shows the pipe was not replaced
  // and no temporary file was left.
  EXPECT_EQ(QDir(dir.path())
                .entryList(QDir::AllEntries | QDir::System | QDir::Hidden | QDir::NoDotAndDotDot),
            QStringList{QStringLiteral("pipe")});

  // A folder is refused, named as what it is.
  EXPECT_EQ(ErrorOf<EFCreateError>([&] { SaveToFileAtomically(dir.path(), [](TStream&) {}); }),
            QStringLiteral("Cannot create file \"%1\". Is a directory").arg(dir.path()));
}

TEST_F(FileStreamTest, ReadingSaysWhatAPathIsWhenItIsNoRegularFile) {
  const QString fifo = Path("pipe");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  struct Case {
    QString path;
    const char* reason;
  } cases[] = {
      {dir.path(), "Is a directory"},
      {fifo, "It is a named pipe (FIFO), not a regular file"},  // and no hang waiting for a writer
      {QStringLiteral("/dev/null"), "It is a character device, not a regular file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.reason);
    EXPECT_EQ(ErrorOf<EFOpenError>([&] { TFileStream(c.path, fmOpenRead); }),
              QStringLiteral("Cannot open file \"%1\". %2").arg(c.path, QLatin1String(c.reason)));
    TMemoryStream memory;
    // LoadFromFile refuses the same paths with the same exception class.
    EXPECT_THROW(memory.LoadFromFile(c.path), EFOpenError);
  }
}

TEST_F(FileStreamTest, ABatchOfSavesIsAllOrNothing) {
  WriteFile(Path("page0.txt"), "old 0");
  WriteFile(Path("other.txt"), "earlier run");
  auto save = [&](const char* name, const QByteArray& bytes) {
    SaveToFileAtomically(Path(name), [&](TStream& stream) { stream.WriteBytes(bytes); });
  };
  try {
    // While the batch is alive, each SaveToFileAtomically is held back and nothing is put in place
    // until Commit is called.
    TFileSaveBatch batch;
    save("page0.txt", "new 0");
    save("page1.txt", "new 1");
    EXPECT_EQ(ReadFile(Path("page0.txt")), QByteArray("old 0"));  // nothing in place yet
    EXPECT_FALSE(QFile::exists(Path("page1.txt")));
    // This throws before Commit runs. When the batch is destroyed during the unwind, it drops
    // every held save.
    SaveToFileAtomically(Path("page2.txt"),
                         [](TStream&) { throw EWriteError(QStringLiteral("page 2 failed")); });
    batch.Commit();
    ADD_FAILURE() << "no error";
  } catch (const EWriteError&) {
  }
  EXPECT_EQ(ReadFile(Path("page0.txt")), QByteArray("old 0"));
  EXPECT_EQ(ReadFile(Path("other.txt")), QByteArray("earlier run"));
  QStringList expected{QStringLiteral("other.txt"), QStringLiteral("page0.txt")};
  // The earlier saves are discarded too: page0 keeps its old text, page1 never appears, and no
  // temporary files remain.
  EXPECT_EQ(Entries(), expected);

  {
    TFileSaveBatch batch;
    save("page0.txt", "first");
    // Two saves of one file in a batch leave one result, the later one, once committed.
    save("page0.txt", "second");  // the later save of a file counts
    save("page1.txt", "new 1");
    batch.Commit();
  }
  EXPECT_EQ(ReadFile(Path("page0.txt")), QByteArray("second"));
  EXPECT_EQ(ReadFile(Path("page1.txt")), QByteArray("new 1"));
  expected << QStringLiteral("page1.txt");
  EXPECT_EQ(Entries(), expected);
}

}  // namespace
}  // namespace lxr
