// Pages kept packed and spilled: every byte of a drawing comes back, damaged packed bytes are
// refused without reading past them, and a spill file that cannot be made or written says which.
#include "platform/graphics/page_store.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QDir>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <functional>

#include "platform/core/exceptions.h"
#include "platform/core/stream.h"
#include "platform/graphics/emf_format.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "tests/file_size_limit.h"
#include "tests/platform/metafile_page.h"

namespace lxr {
namespace {

QByteArray Recorded(const std::function<void(TCanvas&)>& draw) {
  TMetafile m;
  m.SetWidth(test::kPageWidth);
  m.SetHeight(test::kPageHeight);
  {
    TMetafileCanvas canvas(&m, QStringLiteral("Store test"), QStringLiteral("Page"));
    draw(canvas);
    canvas.Finish();
  }
  return m.Data();
}

// A text record whose fixed part is as the recorder writes it, with `count` characters; `pad`
// is the value of the two bytes after an odd count.
QByteArray TextRecord(const QString& text, quint16 pad = 0) {
  const qint64 advancesAt = 76 + ((qint64(text.size()) * 2 + 3) & ~3);
  QByteArray r(advancesAt + text.size() * 4, '\0');
  auto put = [&](int at, quint32 v) { qToLittleEndian<quint32>(v, r.data() + at); };
  put(0, EMR_EXTTEXTOUTW);
  put(4, quint32(r.size()));
  for (int at = 8; at < 44; at += 4) put(at, quint32(at * 7 - 100));
  put(44, quint32(text.size()));
  put(48, 76);
  put(52, 0x10);
  put(72, quint32(advancesAt));
  for (qsizetype i = 0; i < text.size(); ++i) {
    qToLittleEndian<quint16>(text[i].unicode(), r.data() + 76 + 2 * i);
    put(int(advancesAt + 4 * i), quint32(5 + i % 3));
  }
  if (text.size() % 2) qToLittleEndian<quint16>(pad, r.data() + 76 + 2 * text.size());
  return r;
}

TEST(PageStore, PackedBytesComeBackExactly) {
  QByteArray random(3001, '\0');
  QRandomGenerator generator(7);
  for (char& c : random) c = char(generator.bounded(256));
  QByteArray odd = TextRecord(QStringLiteral("odd"));
  QByteArray badOffset = TextRecord(QStringLiteral("even"));
  qToLittleEndian<quint32>(80, badOffset.data() + 48);
  const struct {
    const char* name;
    QByteArray bytes;
  } cases[] = {
      {"every drawing call", Recorded(test::DrawEveryOperation)},
      {"texts of every length and beyond Latin-1", Recorded([](TCanvas& c) {
         QString text;
         for (int i = 0; i < 40; ++i) {
           c.TextOut(10, 10 + i * 5, text);
           text += QChar(i % 3 == 0 ? 0x20ac + i : 'a' + i % 26);
         }
         c.TextOut(-5, -7, QStringLiteral("\U0001F600 surrogates"));
       })},
      {"no records", QByteArray()},
      {"one byte", QByteArray(1, 'E')},
      {"texts with an odd count", TextRecord(QStringLiteral("odd")) + odd + odd},
      {"padding that is not zero", TextRecord(QStringLiteral("odd"), 0x4142)},
      {"a text of another layout", badOffset},
      {"bytes that are no records", random},
      {"a record running past the end", TextRecord(QStringLiteral("ab")).left(90)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray packed = PackDrawingBytes(c.bytes);
    EXPECT_EQ(UnpackDrawingBytes(packed, kEmfMaxBytes), c.bytes);
  }
}

// Packing and unpacking keep their working room from page to page, and give it back after a
// page larger than they keep: no page takes bytes of the one before, whatever their sizes.
TEST(PageStore, PagesOfAnySizeInTurnComeBackExactly) {
  QByteArray large;
  for (int i = 0; large.size() <= (qsizetype(3) << 20); ++i)
    large += TextRecord(QStringLiteral("row %1 of a long page").arg(i));
  const QByteArray small = TextRecord(QStringLiteral("x")) + TextRecord(QStringLiteral("ab"));
  const QByteArray medium = Recorded(test::DrawEveryOperation);
  const QByteArray pages[] = {medium, large, small, large, medium, small, QByteArray()};
  std::vector<QByteArray> packed;
  for (const QByteArray& page : pages) packed.push_back(PackDrawingBytes(page));
  for (size_t i = 0; i < packed.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(UnpackDrawingBytes(packed[i], kEmfMaxBytes), pages[i]);
    // Kept at its size: a page holds no room beyond its packed bytes.
    EXPECT_EQ(packed[i].capacity(), packed[i].size());
  }
  for (size_t i = packed.size(); i-- > 0;)
    EXPECT_EQ(UnpackDrawingBytes(PackDrawingBytes(pages[i]), kEmfMaxBytes), pages[i]);
}

TEST(PageStore, APageOfTextsPacksSmall) {
  const QByteArray page = Recorded([](TCanvas& c) {
    for (int row = 0; row < 60; ++row)
      for (int column = 0; column < 6; ++column)
        c.TextOut(20 + column * 120, 40 + row * 16,
                  QStringLiteral("Customer %1 item %2").arg(row % 7).arg(row * 6 + column));
  });
  EXPECT_LT(PackDrawingBytes(page).size() * 8, page.size());
}

TEST(PageStore, DamagedPackedBytesAreRefused) {
  const QByteArray page = Recorded(test::DrawEveryOperation);
  const QByteArray packed = PackDrawingBytes(page);
  // Cut anywhere, or any byte changed: refused or, where the change survives the checks, never
  // longer than claimed.
  for (qsizetype n = 0; n < packed.size(); n += 7)
    EXPECT_THROW(UnpackDrawingBytes(packed.left(n), kEmfMaxBytes), EReadError) << n;
  for (qsizetype at = 0; at < packed.size(); ++at) {
    QByteArray bad = packed;
    bad[at] = char(bad[at] ^ 0x5a);
    try {
      EXPECT_LE(UnpackDrawingBytes(bad, kEmfMaxBytes).size(), kEmfMaxBytes);
    } catch (const EReadError&) {
    }
  }
  // A size above the limit is refused before anything is allocated for it.
  EXPECT_THROW(UnpackDrawingBytes(packed, page.size() - 1), EReadError);
}

// The packed form: 'P', version, the page's size, the columns' size (each 32 bits, little
// endian), then the columns as one zlib stream. The stream must inflate to exactly the size
// claimed and keep its checksum; a stream zlib itself wrote is read as well.
TEST(PageStore, TheColumnStreamMustInflateToItsClaimedSize) {
  const QByteArray page = Recorded(test::DrawEveryOperation);
  const QByteArray packed = PackDrawingBytes(page);
  const quint32 columnsSize = qFromLittleEndian<quint32>(packed.constData() + 6);
  QByteArray columns(qsizetype(columnsSize), '\0');
  uLongf length = columnsSize;
  ASSERT_EQ(uncompress(reinterpret_cast<Bytef*>(columns.data()), &length,
                       reinterpret_cast<const Bytef*>(packed.constData() + 10),
                       uLong(packed.size() - 10)),
            Z_OK);
  ASSERT_EQ(length, columnsSize);
  auto withSize = [&](quint32 size) {
    QByteArray bad = packed;
    qToLittleEndian<quint32>(size, bad.data() + 6);
    return bad;
  };
  QByteArray badChecksum = packed;
  badChecksum[badChecksum.size() - 1] = char(badChecksum[badChecksum.size() - 1] ^ 1);
  for (const QByteArray& bad : {withSize(columnsSize - 1), withSize(columnsSize + 1), badChecksum})
    EXPECT_THROW(UnpackDrawingBytes(bad, kEmfMaxBytes), EReadError);
  for (int level : {1, 9}) {
    uLongf size = compressBound(uLong(columns.size()));
    QByteArray z(qsizetype(size), '\0');
    ASSERT_EQ(compress2(reinterpret_cast<Bytef*>(z.data()), &size,
                        reinterpret_cast<const Bytef*>(columns.constData()), uLong(columns.size()),
                        level),
              Z_OK);
    z.resize(qsizetype(size));
    EXPECT_EQ(UnpackDrawingBytes(packed.left(10) + z, kEmfMaxBytes), page) << level;
  }
}

TEST(PageStore, StoredDrawingsUnpackInMemoryAndFromTheSpillFile) {
  QTemporaryDir dir;
  TMetafile m;
  m.LoadFromBytes(Recorded(test::DrawEveryOperation));
  const auto stored = TStoredDrawing::Pack(m);
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->DrawingSize(), m.Data().size());
  EXPECT_EQ(stored->HeldBytes(), stored->PackedSize());
  auto file = std::make_shared<TSpillFile>(dir.path());
  const auto spilled = stored->SpillTo(file);
  const auto second = stored->SpillTo(file);
  EXPECT_EQ(spilled->HeldBytes(), 0);
  EXPECT_EQ(file->Size(), 2 * stored->PackedSize());
  for (const auto& s : {stored, spilled, second}) {
    const auto back = s->Unpack();
    EXPECT_EQ(back->Data(), m.Data());
    EXPECT_EQ(back->Width(), m.Width());
    EXPECT_EQ(back->Height(), m.Height());
  }
  // Gone from its folder from the start.
  EXPECT_TRUE(QDir(dir.path()).entryList(QDir::Files).isEmpty());
  // Empty drawings stay as they are.
  EXPECT_FALSE(TStoredDrawing::Pack(TMetafile()));
}

// The work raises E with the file name in its fields and its message.
template <class E>
void ExpectErrorNaming(const std::function<void()>& work, const QString& name) {
  try {
    work();
    ADD_FAILURE() << "no error for " << name.toStdString();
  } catch (const E& e) {
    EXPECT_EQ(e.FileName(), name);
    EXPECT_TRUE(e.Message().contains(name)) << e.Message().toStdString();
  }
}

TEST(PageStore, ASpillFileThatCannotBeWrittenNamesItself) {
  QTemporaryDir dir;
  const QString missing = dir.filePath(QStringLiteral("no such folder"));
  ExpectErrorNaming<EFCreateError>([&] { TSpillFile file(missing); }, missing);

  // Past its limit, and on a full disk: the error names the file and the file keeps its pages.
  TSpillFile limited(dir.path(), 100);
  EXPECT_EQ(limited.Append(QByteArray(60, 'a')), 0);
  ExpectErrorNaming<EWriteError>([&] { limited.Append(QByteArray(60, 'b')); }, limited.FileName());
  EXPECT_EQ(limited.Size(), 60);

  TSpillFile full(dir.path());
  full.Append(QByteArray(1000, 'a'));
  {
    test::TFileSizeLimitScope disk(1500);
    ASSERT_TRUE(disk.Active());
    ExpectErrorNaming<EWriteError>([&] { full.Append(QByteArray(1000, 'b')); }, full.FileName());
  }
  EXPECT_EQ(full.Size(), 1000);
  EXPECT_EQ(full.Read(0, 1000), QByteArray(1000, 'a'));
  full.Append(QByteArray(10, 'c'));
  EXPECT_EQ(full.Read(1000, 10), QByteArray(10, 'c'));
  EXPECT_THROW(full.Read(1005, 10), EReadError);

  TMemoryStream copy;
  full.CopyTo(copy);
  EXPECT_EQ(copy.Size(), 1010);
}

}  // namespace
}  // namespace lxr
