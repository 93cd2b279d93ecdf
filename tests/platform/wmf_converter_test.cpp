/*
 * Checks conversion of recorded pages to the placeable Windows metafile form and back. Each test
 * records a page through TMetafileCanvas or from raw enhanced records, converts it with
 * ConvertEmfToWmf and parses the result with ReadWmf to check the header, records, units and text
 * bytes. Several tests then save with SetEnhanced(false), reload, and play or enumerate the result
 * against the original drawing. Damaged or mutated bytes must raise EMetafileError without
 * touching a picture already loaded. The last test times both conversions on many objects to check
 * that the cost grows linearly.
 */
#include "platform/graphics/wmf_converter.h"

#include <gtest/gtest.h>

#include <QPainter>
#include <QtEndian>
#include <ctime>
#include <functional>
#include <limits>
#include <set>

#include "platform/core/stream.h"
#include "platform/graphics/emf_builders.h"
#include "platform/graphics/emf_enumerator.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/metafile_player.h"
#include "platform/graphics/qt_canvas.h"
#include "tests/platform/emf_sample.h"
#include "tests/platform/metafile_page.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// Size is set before drawing, and the canvas lives only inside this function, so all drawing is
// done before the caller reads m; tests below scope their own canvases the same way.
void RecordPage(TMetafile& m) {
  m.SetWidth(test::kPageWidth);
  m.SetHeight(test::kPageHeight);
  TMetafileCanvas canvas(&m, {}, {});
  test::DrawEveryOperation(canvas);
}

TEST(WmfConverter, PageBecomesAWellFormedPlaceableMetafile) {
  TMetafile m;
  RecordPage(m);
  const QByteArray wmf = ConvertEmfToWmf(m);
  const TWmfFile f = ReadWmf(wmf);
  EXPECT_TRUE(f.Placeable);
  EXPECT_EQ(f.Inch, 96);
  EXPECT_EQ(f.Right - f.Left, test::kPageWidth);
  EXPECT_EQ(f.Bottom - f.Top, test::kPageHeight);
  // The header's counts: the size in words and the largest record.
  EXPECT_EQ(qFromLittleEndian<quint32>(wmf.constData() + 22 + 6), quint32((wmf.size() - 22) / 2));
  // Record size in words is the three-word record header (size and function) plus the parameters;
  // for example, 10 parameter bytes give 3 + 5 = 8 words.
  quint32 largest = 0;
  std::set<quint16> functions;
  // The object table as a reader builds it: creation takes the lowest free slot.
  std::vector<bool> table;
  for (const TWmfRecord& r : f.Records) {
    largest = std::max<quint32>(largest, quint32(r.Params.size() / 2 + 3));
    functions.insert(r.Function);
    // The first parameter word is the object index for select and delete records; records with
    // under two bytes of parameters give 0.
    const quint16 arg = r.Params.size() >= 2 ? qFromLittleEndian<quint16>(r.Params.constData()) : 0;
    switch (r.Function) {
      case META_CREATEPENINDIRECT:
      case META_CREATEBRUSHINDIRECT:
      case META_CREATEFONTINDIRECT: {
        // With slots {used, free, used}, a new object takes index 1; the table grows only when
        // every slot is in use, so its size is the most objects alive at once.
        auto free = std::find(table.begin(), table.end(), false);
        if (free == table.end())
          table.push_back(true);
        else
          *free = true;
        break;
      }
      case META_SELECTOBJECT:
        // ASSERT ends the test here, because indexing past the table's end below would be
        // undefined.
        ASSERT_LT(arg, table.size());
        EXPECT_TRUE(table[arg]) << "selects a deleted slot";
        break;
      case META_DELETEOBJECT:
        ASSERT_LT(arg, table.size());
        EXPECT_TRUE(table[arg]);
        table[arg] = false;
        break;
      default:
        break;
    }
  }
  // The header's record maximum must equal the largest record actually present.
  EXPECT_EQ(f.MaxRecordWords, largest);
  // The header must reserve at least as many object slots as were ever alive at the same time.
  EXPECT_GE(f.Objects, table.size());
  EXPECT_EQ(f.Records.back().Function, META_EOF);
  // Each of these functions must appear at least once; a failure prints the missing one in hex.
  for (quint16 fn : {META_MOVETO, META_LINETO, META_POLYGON, META_RECTANGLE, META_ROUNDRECT,
                     META_ELLIPSE, META_EXTTEXTOUT, META_STRETCHDIB, META_SAVEDC, META_RESTOREDC,
                     META_INTERSECTCLIPRECT, META_CREATEFONTINDIRECT, META_SETTEXTCOLOR,
                     META_SETBKMODE, META_SETTEXTALIGN, META_DELETEOBJECT})
    EXPECT_TRUE(functions.count(fn)) << std::hex << fn;
}

TEST(WmfConverter, ReadBackItDrawsThePage) {
  TMetafile m;
  RecordPage(m);
  // Saving with SetEnhanced(false) writes the Windows form, which the reload must report as not
  // enhanced at the same page size.
  m.SetEnhanced(false);
  TMemoryStream s;
  m.SaveToStream(s);
  // Rewinds the stream so the load reads from the first byte just written.
  s.SetPosition(0);
  TMetafile back;
  back.LoadFromStream(s);
  EXPECT_FALSE(back.Enhanced());
  EXPECT_EQ(back.Width(), test::kPageWidth);
  EXPECT_EQ(back.Height(), test::kPageHeight);
  // Saved again unchanged: the same bytes.
  TMemoryStream again;
  back.SaveToStream(again);
  EXPECT_EQ(again.Bytes(), s.Bytes());

  const QImage direct = test::DirectRendering([](QPainter& p) {
    TQtCanvas canvas(&p);
    test::DrawEveryOperation(canvas);
  });
  QImage image(test::kPageWidth, test::kPageHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  PlayMetafile(back, painter, QRectF(0, 0, test::kPageWidth, test::kPageHeight));
  painter.end();
  // The replayed picture must match direct drawing on a Qt canvas pixel for pixel.
  EXPECT_EQ(test::DifferentPixels(direct, image), 0);
}

// Pages stacked into one picture pass 16-bit coordinates: the file then uses coarser units.
TEST(WmfConverter, TallPicturesUseCoarserUnits) {
  // A height of 40000 does not fit a signed 16-bit coordinate (at most 32767), so the converter
  // halves the units: Inch 96 becomes 48 and the page becomes 250 by 20000.
  TMetafile m;
  m.SetWidth(500);
  m.SetHeight(40000);
  {
    TMetafileCanvas c(&m, {}, {});
    c.Brush()->SetColor(clRed);
    c.Rectangle(100, 39000, 300, 39800);
  }
  const TWmfFile f = ReadWmf(ConvertEmfToWmf(m));
  EXPECT_EQ(f.Inch, 48);
  EXPECT_EQ(f.Right - f.Left, 250);
  EXPECT_EQ(f.Bottom - f.Top, 20000);
  bool found = false;
  for (const TWmfRecord& r : f.Records)
    if (r.Function == META_RECTANGLE) {
      found = true;
      const auto word = [&](int i) {
        return qFromLittleEndian<qint16>(r.Params.constData() + 2 * i);
      };
      // Rectangle parameters run in reverse order; 100,39000,300,39800 halves to left 50, top
      // 19500, right 150 and bottom 19900.
      EXPECT_EQ(word(0), 19900);  // bottom
      EXPECT_EQ(word(1), 150);    // right
      EXPECT_EQ(word(2), 19500);  // top
      EXPECT_EQ(word(3), 50);     // left
    }
  EXPECT_TRUE(found);
  m.SetEnhanced(false);
  TMemoryStream s;
  m.SaveToStream(s);
  TMetafile back;
  back.LoadFromBytes(s.Bytes());
  EXPECT_EQ(back.Width(), 500);
  EXPECT_EQ(back.Height(), 40000);
  // The image is a tenth of the page, so the rectangle fills x 10 to 30 and y 3900 to 3980;
  // (20,3940) falls inside it and (20,3850) above it.
  QImage image(50, 4000, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  PlayMetafile(back, painter, QRectF(0, 0, 50, 4000));
  painter.end();
  EXPECT_EQ(image.pixel(20, 3940), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(20, 3850), qRgb(255, 255, 255));
}

// After a POLYLINETO16 the pen stands on its last point, in the coarser units too.
TEST(WmfConverter, PolylineToLeavesThePenOnItsLastPointInCoarserUnits) {
  // Builds raw records: move to (100,30000), a polyline through (200,30000) and (200,32000), then
  // a line to (300,32000).
  QByteArray records;
  EmfAppendMoveToEx(records, {100, 30000});
  TEmfWriter w(records);
  w.U32(EMR_POLYLINETO16);
  // Record size is 8 header bytes + 16 for the bounds + 4 for the count + 4 for each of the 2
  // points = 36.
  w.U32(8 + 16 + 4 + 2 * 4);
  w.RectL({100, 30000, 200, 32000});
  w.U32(2);
  for (qint16 v : {200, 30000, 200, 32000}) w.I16(v);
  EmfAppendLineTo(records, {300, 32000});
  TMetafile m;
  m.SetWidth(500);
  m.SetHeight(40000);
  TEmfRecordingInfo info;
  // Bounds covers every point drawn, from the first move to the final line end.
  info.Bounds = {100, 30000, 300, 32000};
  m.SetRecords(info, records);

  const TWmfFile f = ReadWmf(ConvertEmfToWmf(m));
  ASSERT_EQ(f.Inch, 48);
  std::vector<std::vector<qint16>> moves, lines;
  for (const TWmfRecord& r : f.Records) {
    std::vector<qint16> words;
    for (qsizetype i = 0; i + 1 < r.Params.size(); i += 2)
      words.push_back(qFromLittleEndian<qint16>(r.Params.constData() + i));
    if (r.Function == META_MOVETO) moves.push_back(words);
    if (r.Function == META_LINETO) lines.push_back(words);
  }
  // Words are y, x: the move before the polyline, the one after it, then the line on.
  const std::vector<std::vector<qint16>> movesExpected = {{15000, 50}, {16000, 100}};
  EXPECT_EQ(moves, movesExpected);
  ASSERT_EQ(lines.size(), 1u);
  // The final line end (300,32000) halves to x 150, y 16000.
  EXPECT_EQ(lines[0], (std::vector<qint16>{16000, 150}));
}

TEST(WmfConverter, TextIsWrittenInTheWindowsCodePage) {
  TMetafile m;
  m.SetWidth(200);
  m.SetHeight(40);
  {
    TMetafileCanvas c(&m, {}, {});
    c.Font()->SetName(QStringLiteral("Arial"));
    c.TextOut(0, 0, QStringLiteral("Grüße € 漢"));
  }
  const TWmfFile f = ReadWmf(ConvertEmfToWmf(m));
  QByteArray chars;
  for (const TWmfRecord& r : f.Records)
    if (r.Function == META_EXTTEXTOUT) {
      // EXTTEXTOUT parameters are y, x, character count and options, so the count sits at byte 4
      // and the characters start at byte 8 when there is no rectangle.
      const int n = qFromLittleEndian<qint16>(r.Params.constData() + 4);
      chars = r.Params.mid(8, n);
    }
  // A character with no code in the font's code page is written as '?', and the read-back below
  // keeps that '?'.
  EXPECT_EQ(chars, QByteArray("Gr\xFC\xDF"
                              "e \x80 ?"));
  TMetafile back;
  m.SetEnhanced(false);
  TMemoryStream s;
  m.SaveToStream(s);
  back.LoadFromBytes(s.Bytes());
  QString text;
  TEmfEnumerator(back).Enumerate([&](const TEmfEnumRecord& r, TEmfEnumerator&) {
    if (r.Type() == EMR_EXTTEXTOUTW) text = TEmrExtTextOut::Read(r.View).Text;
    return true;
  });
  // After the save and reload, the text comes back as wide characters except for the character
  // lost to '?'.
  EXPECT_EQ(text, QStringLiteral("Grüße € ?"));
}

// Text goes in the code page of the selected font's character set, through saved and restored
// states, and reads back as it was; so does a face name.
TEST(WmfConverter, TextIsWrittenInTheCodePageOfTheFontsCharacterSet) {
  QByteArray r;
  TLogFontW cyrillic = test::SampleFont(QStringLiteral("Шрифт"), -16, 400);
  // Each font's character set picks the code page for its text and, for the first font, its face
  // name.
  cyrillic.CharSet = RUSSIAN_CHARSET;
  TLogFontW czech = test::SampleFont(QStringLiteral("Arial"), -16, 400);
  czech.CharSet = EASTEUROPE_CHARSET;
  EmfAppendExtCreateFontIndirectW(r, 1, cyrillic);
  EmfAppendExtCreateFontIndirectW(r, 2, czech);
  EmfAppendSelectObject(r, 1);
  test::AppendText(r, {0, 0}, QStringLiteral("Привет"), 10);
  EmfAppendSaveDC(r);
  EmfAppendSelectObject(r, 2);
  test::AppendText(r, {0, 20}, QStringLiteral("Příliš"), 10);
  // Restoring the state selects the Cyrillic font again, so the third text returns to its code
  // page.
  EmfAppendRestoreDC(r, -1);
  test::AppendText(r, {0, 40}, QStringLiteral("мир"), 10);
  // A stock font replaces both created fonts for the last text.
  EmfAppendSelectObject(r, DEFAULT_GUI_FONT);
  test::AppendText(r, {0, 60}, QStringLiteral("Grüße"), 10);
  TMetafile m;
  m.SetWidth(200);
  m.SetHeight(100);
  m.SetRecords({}, r);

  const TWmfFile f = ReadWmf(ConvertEmfToWmf(m));
  std::vector<QByteArray> chars;
  QByteArray face;
  for (const TWmfRecord& w : f.Records) {
    if (w.Function == META_EXTTEXTOUT) {
      const int n = qFromLittleEndian<qint16>(w.Params.constData() + 4);
      // This test treats nonzero options as a four-word rectangle placed before the characters,
      // which moves them from byte 8 to byte 16.
      const bool rect = qFromLittleEndian<quint16>(w.Params.constData() + 6) != 0;
      chars.push_back(w.Params.mid(rect ? 16 : 8, n));
    }
    // The face name follows the 18 bytes of fixed font fields; 5 bytes hold its five characters.
    if (w.Function == META_CREATEFONTINDIRECT && face.isEmpty()) face = w.Params.mid(18, 5);
  }
  const std::vector<QByteArray> expected = {"\xCF\xF0\xE8\xE2\xE5\xF2", "\x50\xF8\xED\x6C\x69\x9A",
                                            "\xEC\xE8\xF0", "\x47\x72\xFC\xDF\x65"};
  EXPECT_EQ(chars, expected);
  EXPECT_EQ(face, QByteArray("\xD8\xF0\xE8\xF4\xF2"));

  m.SetEnhanced(false);
  TMemoryStream s;
  m.SaveToStream(s);
  TMetafile back;
  back.LoadFromBytes(s.Bytes());
  std::vector<QString> texts;
  QString backFace;
  TEmfEnumerator(back).Enumerate([&](const TEmfEnumRecord& rec, TEmfEnumerator& e) {
    if (rec.Type() == EMR_EXTTEXTOUTW) {
      texts.push_back(TEmrExtTextOut::Read(rec.View).Text);
      // The face is read from the enumerator's selected font at the first text, which uses the
      // Cyrillic font.
      if (backFace.isEmpty()) backFace = e.State().Font.Font.FaceNameString();
    }
    return true;
  });
  EXPECT_EQ(texts, (std::vector<QString>{QStringLiteral("Привет"), QStringLiteral("Příliš"),
                                         QStringLiteral("мир"), QStringLiteral("Grüße")}));
  EXPECT_EQ(backFace, QStringLiteral("Шрифт"));
}

TEST(WmfConverter, DamagedFilesAreRefusedAndKeepThePicture) {
  TMetafile m;
  RecordPage(m);
  const QByteArray good = ConvertEmfToWmf(m);
  QByteArray badSum = good;
  // Byte 20 of the placeable header is its checksum, so flipping bits there makes the check fail.
  badSum[20] = char(badSum[20] ^ 0x55);
  QByteArray cut = good.left(good.size() - 10);
  QByteArray hugeRecord = good;
  // Offset 22 + 18 skips the placeable header and the 18-byte standard header, reaching the first
  // record's size in words: far past the file's end here, and under the three-word record header
  // in the next case.
  qToLittleEndian<quint32>(0x7FFFFFFF, hugeRecord.data() + 22 + 18);
  QByteArray tinyRecord = good;
  qToLittleEndian<quint32>(1, tinyRecord.data() + 22 + 18);
  for (const QByteArray& bad : {badSum, cut, hugeRecord, tinyRecord}) {
    EXPECT_THROW(ReadWmf(bad), EMetafileError);
    TMetafile keep;
    RecordPage(keep);
    const QByteArray before = keep.Data();
    EXPECT_THROW(keep.LoadFromBytes(bad), EMetafileError);
    // A refused load must leave the picture already held unchanged, byte for byte.
    EXPECT_EQ(keep.Data(), before);
  }
  // A record too short for its parameters.
  QByteArray shortText;
  {
    QByteArray body;
    TEmfWriter w(body);
    // One EXTTEXTOUT of 4 words carries a single parameter word, fewer than its y, x, count and
    // options; an EOF record of 3 words follows.
    w.U32(4);
    w.U16(META_EXTTEXTOUT);
    w.U16(0);
    w.U32(3);
    w.U16(META_EOF);
    QByteArray file;
    TEmfWriter h(file);
    // Standard header without a placeable part: type 1, 9-word header, version 0x0300, file size
    // in words, no objects, largest record 4 words, then a zero word.
    h.U16(1);
    h.U16(9);
    h.U16(0x0300);
    h.U32(quint32((18 + body.size()) / 2));
    h.U16(0);
    h.U32(4);
    h.U16(0);
    shortText = file + body;
  }
  TMetafile t;
  EXPECT_THROW(t.LoadFromBytes(shortText), EMetafileError);
}

// Damaged bytes anywhere either load (and then play) or are refused with EMetafileError.
TEST(WmfConverter, MutatedFilesLoadOrAreRefused) {
  TMetafile m;
  RecordPage(m);
  const QByteArray good = ConvertEmfToWmf(m);
  quint32 seed = 12345;
  auto next = [&] {
    // A fixed seed makes every run apply the same mutations; the shift drops the generator's
    // weakest low bits.
    seed = seed * 1103515245u + 12345u;
    return seed >> 8;
  };
  QImage image(50, 50, QImage::Format_RGB32);
  QPainter painter(&image);
  int loaded = 0;
  for (int i = 0; i < 300; ++i) {
    QByteArray bad = good;
    // Each variant overwrites four random bytes of the good file.
    for (int k = 0; k < 4; ++k) bad[next() % bad.size()] = char(next());
    TMetafile t;
    try {
      t.LoadFromBytes(bad);
    } catch (const EMetafileError&) {
      continue;
    }
    ++loaded;
    // Any file that loads must also play without failing.
    PlayMetafile(t, painter, QRectF(0, 0, 50, 50));
  }
  painter.end();
  // At least one variant must load, so the play path is exercised.
  EXPECT_GT(loaded, 0);
}

}  // namespace
}  // namespace lxr

namespace lxr {
namespace {

// A picture creating `objects` brushes, none deleted.
void MakeManyObjects(TMetafile& m, quint32 objects) {
  QByteArray records;
  for (quint32 handle = 1; handle <= objects; ++handle)
    EmfAppendCreateBrushIndirect(records, handle,
                                 TLogBrush{BS_SOLID, TColor(handle & 0xFFFFFF), 0});
  m.SetWidth(100);
  m.SetHeight(100);
  m.SetRecords({}, records);
}

// The least processor time of three runs, in nanoseconds: the thread's own time, so other
// work on the machine does not count.
qint64 Fastest(const std::function<void()>& run) {
  auto now = [] {
    timespec t{};
    // Thread CPU time leaves out time the scheduler spends on other work.
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return qint64(t.tv_sec) * 1000000000 + t.tv_nsec;
  };
  qint64 best = std::numeric_limits<qint64>::max();
  for (int i = 0; i < 3; ++i) {
    const qint64 start = now();
    run();
    best = std::min(best, now() - start);
  }
  // Never below 1, so the ratios below never divide by zero.
  return std::max<qint64>(best, 1);
}

// A picture of many objects converts in time proportional to its size, both ways: a creation
// does not search the whole object table for a free slot. Eight times the objects may take
// about eight times as long, not sixty-four.
TEST(WmfConverter, ManyObjectsConvertInLinearTime) {
  TMetafile small, large;
  MakeManyObjects(small, 7500);
  MakeManyObjects(large, 60000);
  const QByteArray smallWmf = ConvertEmfToWmf(small), largeWmf = ConvertEmfToWmf(large);
  EXPECT_EQ(ReadWmf(largeWmf).Objects, 60000);
  TMetafile back;
  back.LoadFromBytes(largeWmf);
  // The reloaded picture counts one handle more than the objects created.
  EXPECT_EQ(back.HandleCount(), 60001);

  const double toWmf = double(Fastest([&] { ConvertEmfToWmf(large); })) /
                       double(Fastest([&] { ConvertEmfToWmf(small); }));
  // A limit of 20 leaves slack over the linear ratio of 8 but still fails a quadratic one near 64.
  EXPECT_LT(toWmf, 20) << "to the Windows form";
  // Each run loads into a fresh TMetafile, so earlier runs leave nothing behind.
  const double toEmf = double(Fastest([&] { TMetafile().LoadFromBytes(largeWmf); })) /
                       double(Fastest([&] { TMetafile().LoadFromBytes(smallWmf); }));
  EXPECT_LT(toEmf, 20) << "to the enhanced form";
}

}  // namespace
}  // namespace lxr
