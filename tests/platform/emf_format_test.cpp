/*
 * Tests the EMF writing and reading code: record names, the byte writer, the logical font, the
 * record builders, the text and bitmap records byte by byte, the header, and the validator that
 * every loaded file passes through. Many tests build the shared sample metafile, find records in
 * it by type with FindRecord and patch single little-endian fields with PutU32, so the field
 * offsets used below are relative to a record's start. The corrupt-input table expects each kind
 * of damage to raise EMetafileError naming the fault and the faulty record's offset, and to leave
 * a TMetafile empty. The last two tests save the sample to a temporary file and require
 * emf2svg-conv, LibreOffice, pdftotext and pdftoppm to show the same text, shapes and picture.
 */
#include "platform/graphics/emf_format.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRandomGenerator>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <functional>
#include <optional>

#include "platform/graphics/emf_builders.h"
#include "platform/graphics/emf_enumerator.h"
#include "platform/graphics/font.h"
#include "platform/graphics/metafile.h"
#include "tests/outside_tools.h"
#include "tests/platform/emf_sample.h"

namespace lxr {
namespace {

// Each call builds the sample afresh, so a test can damage its copy without affecting the others.
QByteArray SampleBytes() {
  TMetafile m;
  test::MakeSample(m);
  return m.Data();
}

// Byte offset of the nth record of a type, -1 when there is none.
qint64 FindRecord(const QByteArray& data, quint32 type, int nth = 0) {
  // The walk starts at the header, so pos counts the header too and the result indexes data
  // directly; nth drops only on a matching type, so nth 1 finds the second record of that type.
  qint64 found = -1;
  qint64 pos = 0;
  ForEachEmfRecord(data, [&](const TEmfRecordView& r) {
    // Returning false stops the walk before pos moves past the match, so found is the match's
    // first byte.
    if (r.Type() == type && nth-- == 0) {
      found = pos;
      return false;
    }
    pos += r.Size();
    return true;
  });
  return found;
}

// Both helpers write or read a little-endian 32-bit word at a byte offset; the caller keeps at
// plus 4 within data.
void PutU32(QByteArray& data, qint64 at, quint32 v) {
  qToLittleEndian<quint32>(v, data.data() + at);
}
quint32 GetU32(const QByteArray& data, qint64 at) {
  return EmfU32(data.constData() + at);
}

// Views a buffer that holds one record starting at its first byte, which is what the Read
// functions take.
TEmfRecordView ViewOf(const QByteArray& bytes) {
  return TEmfRecordView(bytes, 0);
}

// 54, 108 and 122 are the numeric types of the named records; 0 and 123 fall outside the known
// range and get EMR_UNKNOWN.
TEST(EmfFormat, RecordNamesCoverEveryType) {
  EXPECT_STREQ(EmfRecordName(EMR_LINETO), "EMR_LINETO");
  EXPECT_STREQ(EmfRecordName(54), "EMR_LINETO");
  EXPECT_STREQ(EmfRecordName(108), "EMR_SMALLTEXTOUT");
  EXPECT_STREQ(EmfRecordName(122), "EMR_CREATECOLORSPACEW");
  EXPECT_STREQ(EmfRecordName(0), "EMR_UNKNOWN");
  EXPECT_STREQ(EmfRecordName(123), "EMR_UNKNOWN");
  QSet<QString> names;
  // The set only grows with new names, so its size equals the type count only when every type from
  // 1 to kEmrMaxType has a name of its own.
  for (quint32 t = 1; t <= kEmrMaxType; ++t) names.insert(QString::fromLatin1(EmfRecordName(t)));
  EXPECT_EQ(names.size(), int(kEmrMaxType));
}

// Empty byte runs (a view without any data behind it among them) add nothing.
TEST(EmfFormat, WriterTakesEmptyBytes) {
  // If any of the empty forms wrote a byte, the two 16-bit values would no longer sit side by side
  // as 07 00 08 00.
  QByteArray out;
  TEmfWriter w(out);
  w.U16(7);
  w.Bytes(QByteArrayView());
  w.Bytes(QByteArray());
  w.Bytes("");
  w.U16(8);
  EXPECT_EQ(out, QByteArray("\x07\x00\x08\x00", 4));
}

// Offsets checked: height at 0, escapement at 8, weight at 16, one byte each for italic at 20,
// character set at 23 and pitch and family at 27, then the face name as 32 UTF-16 units from 28,
// so 28 plus 64 gives the 92 bytes.
TEST(EmfFormat, LogFontIs92BytesWithFieldsInPlace) {
  TLogFontW f = test::SampleFont(QStringLiteral("Liberation Serif"), -13, 700);
  f.Italic = 1;
  f.CharSet = 204;
  f.PitchAndFamily = 0x31;
  f.Escapement = 900;
  const QByteArray b = f.Bytes();
  ASSERT_EQ(b.size(), 92);
  EXPECT_EQ(EmfI32(b.constData()), -13);
  EXPECT_EQ(EmfI32(b.constData() + 8), 900);
  EXPECT_EQ(EmfI32(b.constData() + 16), 700);
  EXPECT_EQ(uchar(b[20]), 1);
  EXPECT_EQ(uchar(b[23]), 204);
  EXPECT_EQ(uchar(b[27]), 0x31);
  EXPECT_EQ(EmfU16(b.constData() + 28), u'L');
  EXPECT_EQ(EmfU16(b.constData() + 28 + 2 * 16), 0);  // after "Liberation Serif"
  // Reading the bytes back must give a font equal in every field to the one written.
  EXPECT_EQ(TLogFontW::Read(ViewOf(b), 0), f);

  // A long name keeps 31 units and its terminating zero.
  f.SetFaceName(QString(40, QChar(u'x')));
  // 31 units plus the zero fill the 32-unit face name, so the zero sits at index 31.
  EXPECT_EQ(f.FaceNameString().size(), 31);
  EXPECT_EQ(f.FaceName[31], 0);
}

// Each builder appends one record whose size field must equal the expected size. Several sizes are
// a fixed part plus data: polyline16 is 28 bytes before its points plus three 4-byte points, 40;
// polyline has two 8-byte points, 44; the comment's 5 data bytes are padded to 8 after 12 bytes,
// 20; the font record is 12 bytes before the 92-byte logical font, 104.
TEST(EmfFormat, BuildersWriteRecordsOfTheirSize) {
  struct Case {
    const char* name;
    std::function<void(QByteArray&)> build;
    quint32 type;
    int size;
  };
  const TLogFontW font = test::SampleFont(QStringLiteral("A"), -12, 400);
  const std::vector<Case> cases = {
      {"eof", [](QByteArray& o) { EmfAppendEof(o); }, EMR_EOF, 20},
      {"moveto",
       [](QByteArray& o) {
         EmfAppendMoveToEx(o, {1, 2});
       },
       EMR_MOVETOEX, 16},
      {"lineto",
       [](QByteArray& o) {
         EmfAppendLineTo(o, {1, 2});
       },
       EMR_LINETO, 16},
      {"textcolor", [](QByteArray& o) { EmfAppendSetTextColor(o, clRed); }, EMR_SETTEXTCOLOR, 12},
      {"bkcolor", [](QByteArray& o) { EmfAppendSetBkColor(o, clRed); }, EMR_SETBKCOLOR, 12},
      {"bkmode", [](QByteArray& o) { EmfAppendSetBkMode(o, TRANSPARENT); }, EMR_SETBKMODE, 12},
      {"align", [](QByteArray& o) { EmfAppendSetTextAlign(o, TA_BASELINE); }, EMR_SETTEXTALIGN, 12},
      {"mapmode", [](QByteArray& o) { EmfAppendSetMapMode(o, MM_TEXT); }, EMR_SETMAPMODE, 12},
      {"winext",
       [](QByteArray& o) {
         EmfAppendSetWindowExtEx(o, {3, 4});
       },
       EMR_SETWINDOWEXTEX, 16},
      {"winorg",
       [](QByteArray& o) {
         EmfAppendSetWindowOrgEx(o, {3, 4});
       },
       EMR_SETWINDOWORGEX, 16},
      {"vpext",
       [](QByteArray& o) {
         EmfAppendSetViewportExtEx(o, {3, 4});
       },
       EMR_SETVIEWPORTEXTEX, 16},
      {"vporg",
       [](QByteArray& o) {
         EmfAppendSetViewportOrgEx(o, {3, 4});
       },
       EMR_SETVIEWPORTORGEX, 16},
      {"clip",
       [](QByteArray& o) {
         EmfAppendIntersectClipRect(o, {1, 2, 3, 4});
       },
       EMR_INTERSECTCLIPRECT, 24},
      {"savedc", [](QByteArray& o) { EmfAppendSaveDC(o); }, EMR_SAVEDC, 8},
      {"restoredc", [](QByteArray& o) { EmfAppendRestoreDC(o); }, EMR_RESTOREDC, 12},
      {"select", [](QByteArray& o) { EmfAppendSelectObject(o, 1); }, EMR_SELECTOBJECT, 12},
      {"delete", [](QByteArray& o) { EmfAppendDeleteObject(o, 1); }, EMR_DELETEOBJECT, 12},
      {"pen", [](QByteArray& o) { EmfAppendCreatePen(o, 1, TLogPen{}); }, EMR_CREATEPEN, 28},
      {"extpen", [](QByteArray& o) { EmfAppendExtCreatePen(o, 1, TExtLogPen{}); }, EMR_EXTCREATEPEN,
       52},
      {"brush", [](QByteArray& o) { EmfAppendCreateBrushIndirect(o, 1, TLogBrush{}); },
       EMR_CREATEBRUSHINDIRECT, 24},
      {"font", [&](QByteArray& o) { EmfAppendExtCreateFontIndirectW(o, 1, font); },
       EMR_EXTCREATEFONTINDIRECTW, 104},
      {"rect",
       [](QByteArray& o) {
         EmfAppendRectangle(o, {1, 2, 3, 4});
       },
       EMR_RECTANGLE, 24},
      {"ellipse",
       [](QByteArray& o) {
         EmfAppendEllipse(o, {1, 2, 3, 4});
       },
       EMR_ELLIPSE, 24},
      {"roundrect",
       [](QByteArray& o) {
         EmfAppendRoundRect(o, {1, 2, 3, 4}, {5, 6});
       },
       EMR_ROUNDRECT, 32},
      {"polyline16",
       [](QByteArray& o) {
         EmfAppendPolyline16(o, {{1, 2}, {3, 4}, {5, 6}});
       },
       EMR_POLYLINE16, 40},
      {"polygon16",
       [](QByteArray& o) {
         EmfAppendPolygon16(o, {{1, 2}, {3, 4}, {5, 6}});
       },
       EMR_POLYGON16, 40},
      {"polyline",
       [](QByteArray& o) {
         EmfAppendPolyline(o, {{1, 2}, {3, 4}});
       },
       EMR_POLYLINE, 44},
      {"comment", [](QByteArray& o) { EmfAppendGdiComment(o, "abcde"); }, EMR_GDICOMMENT, 20},
      {"text",
       [](QByteArray& o) {
         // Three UTF-16 characters take 6 bytes, rounded up to 8, and three advances take 12, on
         // top of the 76-byte fixed part.
         TEmrExtTextOut t;
         t.Text = QStringLiteral("abc");
         t.Dx = {1, 2, 3};
         t.AppendW(o);
       },
       EMR_EXTTEXTOUTW, 76 + 8 + 12},
      {"smalltext",
       [](QByteArray& o) {
         TEmrSmallTextOut t;
         t.Text = QStringLiteral("abc");
         t.Options = ETO_SMALL_CHARS | ETO_NO_RECT;
         t.Append(o);
       },
       EMR_SMALLTEXTOUT, 40},
      {"stretchdibits",
       [](QByteArray& o) {
         // Two rows of 6 pixel bytes, each padded to 8, give 16 bytes of bits after the 80-byte
         // fixed part and the 40-byte info header.
         TEmrStretchDIBits s;
         s.Dib = TEmfDib::FromBgrRows(2, 2, QByteArray(12, '\0'));
         s.Append(o);
       },
       EMR_STRETCHDIBITS, 80 + 40 + 16},
      {"bitblt",
       [](QByteArray& o) {
         TEmrBitBlt b;
         b.Rop = PATCOPY;
         b.Append(o);
       },
       EMR_BITBLT, 100},
      {"stretchblt",
       [](QByteArray& o) {
         // One 3-byte pixel padded to a 4-byte row follows a 108-byte fixed part and a 40-byte
         // info header.
         TEmrBitBlt b;
         b.Stretch = true;
         b.Dib = TEmfDib::FromBgrRows(1, 1, QByteArray(3, '\0'));
         b.Append(o);
       },
       EMR_STRETCHBLT, 108 + 40 + 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QByteArray out("xxxx");  // records append after what is there
    c.build(out);
    // The record's own type and size then sit at offsets 4 and 8 of out, right after the four
    // prefix bytes.
    ASSERT_EQ(out.size(), 4 + c.size);
    EXPECT_EQ(GetU32(out, 4), c.type);
    EXPECT_EQ(GetU32(out, 8), quint32(c.size));
    // Sizes stay multiples of 4 so the next record starts on a 32-bit boundary.
    EXPECT_EQ(c.size % 4, 0);
  }
}

// The text record laid out field by field, as the format has it: every byte of it, the padding
// after an odd number of characters zero, and no offsets for a missing string or advances.
TEST(EmfFormat, TextRecordBytesAreTheLayoutOfTheFormat) {
  struct Case {
    const char* name;
    QString text;
    QVector<qint32> dx;
  };
  const Case cases[] = {
      {"odd", QStringLiteral("abc"), {7, -8, 9}},
      {"even", QStringLiteral("\u00C4\u20AC"), {1, 2}},
      {"no advances", QStringLiteral("xyz"), {}},
      {"empty", QString(), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fields get values of both signs and a non-integral scale, so any swapped or truncated field
    // shows in the hex.
    TEmrExtTextOut t;
    t.Bounds = {-1, 2, 300, 400};
    t.GraphicsMode = GM_ADVANCED;
    t.ExScale = 1.5f;
    t.EyScale = -2.0f;
    t.Reference = {5, -6};
    t.Options = ETO_CLIPPED | ETO_OPAQUE;
    t.Rect = {10, 20, 30, 40};
    t.Text = c.text;
    t.Dx = c.dx;
    QByteArray out("pre!");
    t.AppendW(out);

    // The expected bytes are built by hand, field by field in little-endian order, without the
    // writer under test.
    QByteArray want("pre!");
    const auto u32 = [&want](quint32 v) {
      char b[4];
      qToLittleEndian<quint32>(v, b);
      want.append(b, 4);
    };
    // Rounds the UTF-16 text up to a multiple of 4: three characters give (6 + 3) / 4 * 4 = 8, two
    // give (4 + 3) / 4 * 4 = 4, none gives 0.
    const qsizetype textBytes = (c.text.size() * 2 + 3) / 4 * 4;
    u32(EMR_EXTTEXTOUTW);
    u32(quint32(76 + textBytes + 4 * c.dx.size()));
    for (qint32 v : {-1, 2, 300, 400}) u32(quint32(v));
    u32(GM_ADVANCED);
    // The scales are stored as the raw bits of the float, not converted to integers.
    u32(std::bit_cast<quint32>(1.5f));
    u32(std::bit_cast<quint32>(-2.0f));
    u32(5);
    u32(quint32(-6));
    // From here the embedded text part: character count, string offset (76, right after the fixed
    // part, or 0 with no text), options, rectangle and advances offset.
    u32(quint32(c.text.size()));
    u32(c.text.isEmpty() ? 0 : 76);
    u32(ETO_CLIPPED | ETO_OPAQUE);
    for (qint32 v : {10, 20, 30, 40}) u32(quint32(v));
    // The advances follow the padded text; with none the offset is 0 and nothing is appended.
    u32(c.dx.isEmpty() ? 0 : quint32(76 + textBytes));
    // Each character goes low byte first; the padding then brings the text to textBytes.
    for (QChar ch : c.text) {
      want.append(char(ch.unicode() & 0xFF));
      want.append(char(ch.unicode() >> 8));
    }
    want.append(QByteArray(textBytes - c.text.size() * 2, '\0'));
    for (qint32 d : c.dx) u32(quint32(d));
    // Comparing hex makes a failure print the differing bytes.
    EXPECT_EQ(out.toHex(), want.toHex());

    // Advances handed in beside the record take the place of its own.
    TEmrExtTextOut bare = t;
    bare.Dx.clear();
    QByteArray beside("pre!");
    // The span carries the same advances as c.dx, so the record must come out byte for byte as
    // before.
    bare.AppendW(beside, std::span<const qint32>(c.dx.constData(), size_t(c.dx.size())));
    EXPECT_EQ(beside.toHex(), want.toHex());
  }
}

TEST(EmfFormat, TextRecordsReadBackWhatWasWritten) {
  TEmrExtTextOut t;
  t.Bounds = {1, 2, 30, 40};
  t.Reference = {5, 6};
  t.Options = ETO_CLIPPED;
  t.Rect = {0, 0, 31, 41};
  t.Text = QStringLiteral("Größe €");
  t.Dx = {7, 7, 7, 7, 7, 7, 7};
  QByteArray out;
  t.AppendW(out);
  // Read must find text and advances through their offsets and recover every placement field.
  const TEmrExtTextOut back = TEmrExtTextOut::Read(ViewOf(out));
  EXPECT_EQ(back.Text, t.Text);
  EXPECT_EQ(back.Dx, t.Dx);
  EXPECT_EQ(back.Bounds, t.Bounds);
  EXPECT_EQ(back.Reference, t.Reference);
  EXPECT_EQ(back.Rect, t.Rect);
  EXPECT_EQ(back.Options, t.Options);

  // The 8-bit record gives the same text for the same visible characters.
  QByteArray narrow = out;
  // Only the type and the first seven string bytes change; size, count and offsets stay, so the
  // 8-bit reader reads seven one-byte characters at the same offset and the rest of the wide
  // string's bytes lie unread.
  PutU32(narrow, 0, EMR_EXTTEXTOUTA);
  const quint32 offString = GetU32(narrow, TEmrExtTextOut::kOffString);
  // The literal is split so the hex escape ends before the following 'e', which would otherwise be
  // taken as a further hex digit.
  const QByteArray cp1252(
      "Gr\xF6\xDF"
      "e \x80",
      7);
  narrow.replace(offString, 7, cp1252);
  EXPECT_EQ(TEmrExtTextOut::Read(ViewOf(narrow)).Text, t.Text);

  // All four combinations of the two small-text options must round-trip.
  for (quint32 options : {quint32(0), quint32(ETO_NO_RECT), quint32(ETO_SMALL_CHARS),
                          quint32(ETO_NO_RECT | ETO_SMALL_CHARS)}) {
    TEmrSmallTextOut s;
    s.Reference = {9, 8};
    s.Options = options;
    // With ETO_NO_RECT the bounds are expected back empty, so the test writes them empty too.
    s.Bounds = (options & ETO_NO_RECT) ? TEmfRectL{} : TEmfRectL{1, 2, 3, 4};
    s.Text = QStringLiteral("Größe");
    QByteArray bytes;
    s.Append(bytes);
    const TEmrSmallTextOut r = TEmrSmallTextOut::Read(ViewOf(bytes));
    EXPECT_EQ(r.Text, s.Text) << options;
    EXPECT_EQ(r.Bounds, s.Bounds) << options;
    EXPECT_EQ(r.Reference, s.Reference) << options;
  }
}

TEST(EmfFormat, DibRowsAreStoredBottomUp) {
  const QByteArray px("\x00\x00\xFF\x00\xFF\x00\xFF\x00\x00\xFF\xFF\xFF", 12);
  TEmrStretchDIBits s;
  // The pixels are handed in top row first; the checks below find the bottom row stored first.
  s.Dib = TEmfDib::FromBgrRows(2, 2, px);
  QByteArray out;
  s.Append(out);
  const TEmrStretchDIBits r = TEmrStretchDIBits::Read(ViewOf(out));
  const TBitmapInfoHeader h = TBitmapInfoHeader::Read(ViewOf(r.Dib.Info), 0);
  EXPECT_EQ(h.Width, 2);
  EXPECT_EQ(h.Height, 2);
  EXPECT_EQ(h.BitCount, 24);
  // Two 24-bit pixels take 6 bytes, padded to 8 a row, 16 for two rows.
  EXPECT_EQ(h.StrideBytes(), 8);
  EXPECT_EQ(h.ImageBytes(), 16);
  TBitmapInfoHeader odd = h;
  odd.Width = 3;
  odd.Height = -5;  // top-down
  // Width 3 gives 9 bytes padded to 12, and a negative height counts by its magnitude: 12 * 5 =
  // 60.
  EXPECT_EQ(odd.ImageBytes(), 12 * 5);
  odd.Width = -1;
  // A negative width yields no image bytes rather than a negative size.
  EXPECT_EQ(odd.ImageBytes(), 0);
  ASSERT_EQ(r.Dib.Bits.size(), 16);
  // First stored row is the bottom one: blue, white.
  EXPECT_EQ(r.Dib.Bits.left(6), QByteArray("\xFF\x00\x00\xFF\xFF\xFF", 6));
  // The second stored row starts at 8, after the first row's two padding bytes.
  EXPECT_EQ(r.Dib.Bits.mid(8, 6), QByteArray("\x00\x00\xFF\x00\xFF\x00", 6));
  EXPECT_EQ(GetU32(out, 48), 80u);  // info right after the fixed part
  // The bits start 40 bytes after the info, the size of the info header.
  EXPECT_EQ(GetU32(out, 56), 120u);
}

// A bitmap info block: the header, then `extra` (colour table or masks).
QByteArray DibInfo(qint32 width, qint32 height, quint16 bpp, quint32 compression,
                   const QByteArray& extra, quint32 clrUsed = 0) {
  // The header goes through the same writer the records use, so its layout is the one
  // TBitmapInfoHeader::Read expects; a negative height means rows top-down.
  TBitmapInfoHeader h;
  h.Width = width;
  h.Height = height;
  h.BitCount = bpp;
  h.Compression = compression;
  h.ClrUsed = clrUsed;
  QByteArray out;
  TEmfWriter w(out);
  h.Write(w);
  return out + extra;
}

TEST(EmfFormat, DibDecodesEveryUncompressedDepth) {
  // 24 bits, bottom-up.
  const QByteArray px("\x00\x00\xFF\x00\xFF\x00\xFF\x00\x00\xFF\xFF\xFF", 12);
  // ToImage undoes the bottom-up storage, so the image's top row is the first row handed to
  // FromBgrRows.
  QImage image = TEmfDib::FromBgrRows(2, 2, px).ToImage();
  ASSERT_EQ(image.size(), QSize(2, 2));
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 0));
  EXPECT_EQ(image.pixel(1, 0), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(0, 1), qRgb(0, 0, 255));
  EXPECT_EQ(image.pixel(1, 1), qRgb(255, 255, 255));

  // 1 bit, two colours, 9 pixels wide (two bytes a row, padded to four), top-down.
  TEmfDib mono{DibInfo(9, -2, 1, BI_RGB, QByteArray("\x00\x00\x00\x00\xFF\xFF\xFF\x00", 8)),
               QByteArray("\x80\x80\x00\x00\x7F\x00\x00\x00", 8)};
  // Nine 1-bit pixels need two bytes, padded to four a row; two rows give the 8 bytes of bits, and
  // the two-entry colour table is 8 bytes.
  image = mono.ToImage();
  ASSERT_EQ(image.size(), QSize(9, 2));
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(8, 0), qRgb(255, 255, 255));
  EXPECT_EQ(image.pixel(0, 1), qRgb(0, 0, 0));
  EXPECT_EQ(image.pixel(7, 1), qRgb(255, 255, 255));

  // 4 and 8 bits with a short colour table (ClrUsed).
  const QByteArray table("\x00\x00\xFF\x00\x00\xFF\x00\x00", 8);  // red, green
  // With ClrUsed 2 the table holds only two 4-byte entries; a 4-bit row of two pixels is one byte
  // padded to 4.
  image = TEmfDib{DibInfo(2, 1, 4, BI_RGB, table, 2), QByteArray("\x10\x00\x00\x00", 4)}.ToImage();
  EXPECT_EQ(image.pixel(0, 0), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(1, 0), qRgb(255, 0, 0));
  // An index past the table decodes as black rather than refusing the whole picture.
  image = TEmfDib{DibInfo(2, 1, 8, BI_RGB, table, 2), QByteArray("\x01\x07\x00\x00", 4)}.ToImage();
  EXPECT_EQ(image.pixel(0, 0), qRgb(0, 255, 0));
  EXPECT_EQ(image.pixel(1, 0), qRgb(0, 0, 0));  // an index past the table

  // 16 bits: 555 by default, 565 with masks; 32 bits.
  image = TEmfDib{DibInfo(1, 1, 16, BI_RGB, {}), QByteArray("\x1F\x7C\x00\x00", 4)}.ToImage();
  EXPECT_EQ(image.pixel(0, 0), qRgb(255, 0, 255));
  // BI_BITFIELDS reads three 32-bit masks, red, green and blue, right after the header.
  QByteArray masks;
  TEmfWriter mw(masks);
  mw.U32(0xF800);
  mw.U32(0x07E0);
  mw.U32(0x001F);
  image =
      TEmfDib{DibInfo(1, 1, 16, BI_BITFIELDS, masks), QByteArray("\xE0\x07\x00\x00", 4)}.ToImage();
  EXPECT_EQ(image.pixel(0, 0), qRgb(0, 255, 0));
  // At 32 bits the bytes are blue, green, red and an unused fourth, as the expected colour shows.
  image = TEmfDib{DibInfo(1, 1, 32, BI_RGB, {}), QByteArray("\x10\x20\x30\x00", 4)}.ToImage();
  EXPECT_EQ(image.pixel(0, 0), qRgb(0x30, 0x20, 0x10));
}

// Each case lacks something the decoder needs; ToImage must return a null image rather than read
// beyond the data.
TEST(EmfFormat, DibRefusesWhatIsNotThere) {
  const QByteArray table(8, '\0');
  struct Case {
    const char* name;
    TEmfDib dib;
  };
  // 4 rows of 12 bytes need 48 bytes of bits, one more than given. The colour-table case has
  // ClrUsed 0, so a full 8-bit table of 256 entries is needed but only 8 bytes follow. The
  // compressed case supplies a full 1024-byte table, so only the compression is at fault.
  const std::vector<Case> cases = {
      {"rows missing", {DibInfo(4, 4, 24, BI_RGB, {}), QByteArray(47, '\0')}},
      {"colour table missing", {DibInfo(2, 1, 8, BI_RGB, table), QByteArray(4, '\0')}},
      {"huge picture", {DibInfo(100000, 100000, 1, BI_RGB, {}), QByteArray(64, '\0')}},
      {"negative width", {DibInfo(-2, 1, 24, BI_RGB, {}), QByteArray(8, '\0')}},
      {"zero height", {DibInfo(2, 0, 24, BI_RGB, {}), QByteArray(8, '\0')}},
      {"odd depth", {DibInfo(2, 1, 7, BI_RGB, {}), QByteArray(8, '\0')}},
      {"compressed", {DibInfo(2, 1, 8, 1 /* RLE8 */, QByteArray(1024, '\0')), QByteArray(8, '\0')}},
      {"masks missing", {DibInfo(1, 1, 16, BI_BITFIELDS, {}), QByteArray(4, '\0')}},
      {"header too short", {QByteArray(20, '\0'), QByteArray(4, '\0')}},
  };
  for (const Case& c : cases) EXPECT_TRUE(c.dib.ToImage().isNull()) << c.name;
  // Asking for palette-index colours gives a null image even for a bitmap that otherwise decodes.
  EXPECT_TRUE(TEmfDib::FromBgrRows(1, 1, QByteArray(3, '\0')).ToImage(DIB_PAL_COLORS).isNull());
}

TEST(EmfFormat, HeaderReadsBackWithItsDescription) {
  TEmfHeader h;
  h.Bounds = {0, 0, 99, 49};
  h.Frame = {0, 0, 2646, 1323};
  h.Handles = 3;
  h.Device = TMetafile::kReferencePixels;
  h.Millimeters = TMetafile::kReferenceMillimeters;
  h.Micrometers = {508000, 381000};
  h.Description = TEmfHeader::MakeDescription(QStringLiteral("maker"), QStringLiteral("title"));
  // Build writes the fixed header with both extensions, then the UTF-16 description, padding the
  // whole to a multiple of 4.
  const QByteArray bytes = h.Build();
  EXPECT_EQ(bytes.size() % 4, 0);
  EXPECT_EQ(GetU32(bytes, 4), quint32(bytes.size()));
  // Header words checked: signature at 40, version at 44, then the description's length in units
  // at 60 and its offset at 64.
  EXPECT_EQ(GetU32(bytes, 40), kEmfSignature);
  EXPECT_EQ(GetU32(bytes, 44), kEmfVersion);
  EXPECT_EQ(GetU32(bytes, 60), 13u);  // "maker\0title\0\0"
  // 108 is the end of the fixed header with both extensions, which Read reports as HasExt1 and
  // HasExt2.
  EXPECT_EQ(GetU32(bytes, 64), 108u);
  const TEmfHeader r = TEmfHeader::Read(ViewOf(bytes));
  EXPECT_TRUE(r.HasExt1);
  EXPECT_TRUE(r.HasExt2);
  EXPECT_EQ(r.Micrometers, h.Micrometers);
  EXPECT_EQ(r.Frame, h.Frame);
  EXPECT_EQ(r.CreatedBy(), QStringLiteral("maker"));
  EXPECT_EQ(r.Title(), QStringLiteral("title"));
}

TEST(EmfFormat, SampleIsValid) {
  const QByteArray data = SampleBytes();
  // ValidateEmf returns the header it checked; its byte count must cover exactly the sample.
  const TEmfHeader h = ValidateEmf(data);
  EXPECT_EQ(h.Bytes, quint32(data.size()));
  EXPECT_EQ(h.Handles, 4);
}

// Each case damages the valid sample in one way; every one must raise the metafile error.
TEST(EmfFormat, CorruptInputsRaiseTheMetafileError) {
  // Offsets of one record of each kind the cases damage; fields are patched relative to these.
  const QByteArray good = SampleBytes();
  const qint64 text = FindRecord(good, EMR_EXTTEXTOUTW);
  const qint64 dib = FindRecord(good, EMR_STRETCHDIBITS);
  const qint64 poly = FindRecord(good, EMR_POLYLINE16);
  const qint64 font = FindRecord(good, EMR_EXTCREATEFONTINDIRECTW);
  const qint64 select = FindRecord(good, EMR_SELECTOBJECT);
  const qint64 eof = FindRecord(good, EMR_EOF);
  // The header's size field, which is also the offset of the first record after it.
  const qint64 first = GetU32(good, 4);
  // Each offset above 0 proves the sample holds that record, so no case patches the header by
  // mistake.
  ASSERT_TRUE(text > 0 && dib > 0 && poly > 0 && font > 0 && select > 0 && eof > 0);

  // Appends a record before EOF and fixes the header's counts.
  auto insert = [&](QByteArray d, const QByteArray& record) {
    d.insert(FindRecord(d, EMR_EOF), record);
    PutU32(d, 48, quint32(d.size()));
    PutU32(d, 52, GetU32(d, 52) + 1);
    return d;
  };

  struct Case {
    const char* name;
    std::function<QByteArray()> make;
    const char* message;
    qint64 at;  // where the record at fault begins; -1 for a fault of the whole file
  };
  const std::vector<Case> cases = {
      {"empty", [] { return QByteArray(); }, "too few", -1},
      {"truncated header", [&] { return good.left(50); }, "too few", -1},
      {"truncated file", [&] { return good.left(good.size() - 8); }, "the header gives", -1},
      {"wrong signature",
       [&] {
         QByteArray d = good;
         d[40] = 'X';
         return d;
       },
       "signature", 0},
      {"not a header",
       [&] {
         QByteArray d = good;
         PutU32(d, 0, 2);
         return d;
       },
       "no header", 0},
      {"header size odd",
       [&] {
         QByteArray d = good;
         // 90 is not a multiple of 4.
         PutU32(d, 4, 90);
         return d;
       },
       "header size", 0},
      {"header size huge",
       [&] {
         QByteArray d = good;
         PutU32(d, 4, 0xFFFFFFF0);
         return d;
       },
       "header size", 0},
      {"nBytes too large",
       [&] {
         QByteArray d = good;
         PutU32(d, 48, d.size() + 4);
         return d;
       },
       "the header gives", -1},
      {"nRecords wrong",
       [&] {
         QByteArray d = good;
         PutU32(d, 52, GetU32(d, 52) + 1);
         return d;
       },
       "records", -1},
      {"huge record count",
       [&] {
         QByteArray d = good;
         PutU32(d, 52, 0x7FFFFFFF);
         return d;
       },
       "limit", -1},
      {"description outside header",
       [&] {
         QByteArray d = good;
         PutU32(d, 64, 0x7FFFFFF0);
         return d;
       },
       "description", 0},
      {"description too long",
       [&] {
         QByteArray d = good;
         PutU32(d, 60, 0x40000000);
         return d;
       },
       "description", 0},
      {"record size not a multiple of 4",
       [&] {
         QByteArray d = good;
         // first + 4 is the size field of the first record after the header.
         PutU32(d, first + 4, 13);
         return d;
       },
       "multiple of 4", first},
      {"record size below 8",
       [&] {
         QByteArray d = good;
         PutU32(d, first + 4, 4);
         return d;
       },
       "below 8", first},
      {"record size zero",
       [&] {
         QByteArray d = good;
         PutU32(d, first + 4, 0);
         return d;
       },
       "below 8", first},
      {"record past the end",
       [&] {
         QByteArray d = good;
         PutU32(d, eof + 4, 0x100000);
         return d;
       },
       "past the end", eof},
      {"truncated record",
       [&] {
         // Keeps only the EOF record's type word, too short for an 8-byte record header; the byte
         // count is fixed so the file size check passes.
         QByteArray d = good.left(eof + 4);
         PutU32(d, 48, quint32(d.size()));
         return d;
       },
       "truncated", eof},
      {"missing EOF",
       [&] {
         // Cuts the file just before EOF and fixes bytes and records, so only the absent EOF is at
         // fault.
         QByteArray d = good.left(eof);
         PutU32(d, 48, quint32(d.size()));
         PutU32(d, 52, GetU32(d, 52) - 1);
         return d;
       },
       "end-of-file record is missing", -1},
      {"record after EOF",
       [&] {
         QByteArray d = good;
         // The appended record starts at the old end of the file, hence the expected offset
         // good.size().
         EmfAppendSaveDC(d);
         PutU32(d, 48, quint32(d.size()));
         PutU32(d, 52, GetU32(d, 52) + 1);
         return d;
       },
       "follows the end-of-file", good.size()},
      {"second header", [&] { return insert(good, good.left(first)); }, "second header", eof},
      {"text string past the end",
       [&] {
         QByteArray d = good;
         // Past a text record's start, 44 is its character count, 48 its string offset and 72 its
         // advances offset, as the layout test writes them.
         PutU32(d, text + 48, 0xFFFFFFF0);
         return d;
       },
       "text", text},
      {"text huge count",
       [&] {
         QByteArray d = good;
         PutU32(d, text + 44, 0x7FFFFFFF);
         return d;
       },
       "text", text},
      {"text advances past the end",
       [&] {
         QByteArray d = good;
         // Advances starting 8 bytes before the record's end leave room for only two, so more
         // characters run past the end.
         PutU32(d, text + 72, GetU32(d, text + 4) - 8);
         return d;
       },
       "advances", text},
      {"text record shorter than its fixed part",
       [&] {
         QByteArray r;
         // Only 40 bytes follow the 8-byte record header, fewer than the 76-byte fixed part.
         TEmfRecordWriter w(r, EMR_EXTTEXTOUTW);
         w.Zeros(40);
         w.Finish();
         return insert(good, r);
       },
       "fixed part", eof},
      {"small text past the end",
       [&] {
         QByteArray r;
         TEmrSmallTextOut s;
         s.Text = QStringLiteral("abcd");
         s.Append(r);
         // Sets the word at 16, the character count, far beyond the four characters stored.
         PutU32(r, 16, 1000);
         return insert(good, r);
       },
       "character count", eof},
      {"picture info offset past the end",
       [&] {
         QByteArray d = good;
         // Past a bitmap record's start, 48 and 52 are the info offset and size, 56 and 60 the
         // bits offset and size.
         PutU32(d, dib + 48, 0xFFFFFF00);
         return d;
       },
       "bitmap", dib},
      {"picture info size huge",
       [&] {
         QByteArray d = good;
         PutU32(d, dib + 52, 0x80000000);
         return d;
       },
       "bitmap", dib},
      {"picture bits past the end",
       [&] {
         QByteArray d = good;
         PutU32(d, dib + 56, GetU32(d, dib + 4) - 4);
         return d;
       },
       "bitmap", dib},
      {"picture bits size huge",
       [&] {
         QByteArray d = good;
         PutU32(d, dib + 60, 0xFFFFFFFF);
         return d;
       },
       "bitmap", dib},
      {"polyline huge count",
       [&] {
         QByteArray d = good;
         // 24 is the point count, after the 16-byte bounds.
         PutU32(d, poly + 24, 0xFFFFFFFF);
         return d;
       },
       "point count", poly},
      {"polyline count one too many",
       [&] {
         QByteArray d = good;
         PutU32(d, poly + 24, 4);
         return d;
       },
       "point count", poly},
      {"comment past the end",
       [&] {
         QByteArray r;
         EmfAppendGdiComment(r, "abcd");
         // A data size of 5 needs more than the 4 data bytes written.
         PutU32(r, 8, 5);
         return insert(good, r);
       },
       "comment size", eof},
      {"EOF palette past the end",
       [&] {
         QByteArray d = good;
         // 8 past EOF is its palette entry count; that many entries cannot fit in the record.
         PutU32(d, eof + 8, 0x10000000);
         return d;
       },
       "palette", eof},
      {"created handle beyond the table",
       [&] {
         QByteArray d = good;
         // With the sample's 4 handles, both 4 and 0 are refused, so created handles run from 1 to
         // 3.
         PutU32(d, font + 8, 4);
         return d;
       },
       "handle table", font},
      {"created handle zero",
       [&] {
         QByteArray d = good;
         PutU32(d, font + 8, 0);
         return d;
       },
       "handle table", font},
      {"selected handle beyond the table",
       [&] {
         QByteArray d = good;
         PutU32(d, select + 8, 0xFFFF);
         return d;
       },
       "handle table", select},
      {"font record shorter than a logical font",
       [&] {
         QByteArray r;
         TEmfRecordWriter w(r, EMR_EXTCREATEFONTINDIRECTW);
         // Handle index 1 then 40 zero bytes, far short of the 92-byte logical font.
         w.U32(1);
         w.Zeros(40);
         w.Finish();
         return insert(good, r);
       },
       "fixed part", eof},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QByteArray bad = c.make();
    try {
      ValidateEmf(bad);
      // Reaching here means the damage was accepted.
      ADD_FAILURE() << "accepted";
    } catch (const EMetafileError& e) {
      // The error must also point at the damaged record: its offset, a record index exactly when
      // an offset is expected, and, when a type is reported, the type word stored at that offset.
      EXPECT_TRUE(e.Message().contains(QLatin1String(c.message))) << e.what();
      EXPECT_EQ(e.Offset(), c.at) << e.what();
      EXPECT_EQ(e.RecordIndex() >= 0, c.at >= 0) << e.what();
      if (e.RecordType() >= 0) {
        EXPECT_EQ(e.RecordType(), qint64(GetU32(bad, c.at))) << e.what();
      }
    }
    // Loading through TMetafile must raise the same error and leave the metafile empty rather than
    // half loaded.
    TMetafile m;
    EXPECT_THROW(m.LoadFromBytes(bad), EMetafileError);
    EXPECT_TRUE(m.Empty());
  }
}

// A font record of any height selects a font no taller than fonts go: what the filters and the
// player derive from it (ascent plus descent, the em size of a negated height) stays in range.
TEST(EmfFormat, FontHeightsOfRecordsAreCutBackToTheTallestFont) {
  // Heights beyond kMaxFontHeight either way are cut to it with their sign kept; INT32_MIN is
  // included because its negation does not fit in 32 bits. Small heights and zero pass unchanged.
  const struct {
    qint32 height;
    qint32 selected;
  } cases[] = {{INT32_MIN, -kMaxFontHeight},
               {-1000000000, -kMaxFontHeight},
               {INT32_MAX, kMaxFontHeight},
               {kMaxFontHeight + 1, kMaxFontHeight},
               {-13, -13},
               {0, 0}};
  for (const auto& c : cases) {
    QByteArray records;
    EmfAppendExtCreateFontIndirectW(records, 1,
                                    test::SampleFont(QStringLiteral("A"), c.height, 400));
    EmfAppendSelectObject(records, 1);
    TMetafile m;
    m.SetWidth(40);
    m.SetHeight(30);
    TEmfRecordingInfo info;
    info.Bounds = {0, 0, 39, 29};
    // SetRecords gives the two records a metafile the enumerator can walk.
    m.SetRecords(info, records);
    TEmfEnumerator e(m.Data());
    std::optional<qint32> seen;
    e.Enumerate([&](const TEmfEnumRecord& r, TEmfEnumerator& dc) {
      // Once the select record runs, the enumerator's state holds the chosen font; returning true
      // keeps the walk going.
      if (r.Type() == EMR_SELECTOBJECT) seen = dc.State().Font.Font.Height;
      return true;
    });
    // No value means the select record was never reached.
    ASSERT_TRUE(seen.has_value()) << c.height;
    EXPECT_EQ(*seen, c.selected) << c.height;
  }
}

// Every truncation and a few thousand random byte changes: the reader raises its own error or
// accepts, and what it accepts enumerates without trouble (run under the sanitizers too).
TEST(EmfFormat, DamagedBytesNeverEscapeTheChecks) {
  const QByteArray good = SampleBytes();
  // Returns the number of records walked, or -1 when the reader raises its own error; any other
  // exception fails the test. Text and bitmap records are also parsed, so their readers see
  // damaged fields that passed validation.
  auto tryBytes = [](const QByteArray& d) {
    try {
      TEmfEnumerator e(d);
      int n = 0;
      e.Enumerate([&](const TEmfEnumRecord& r, TEmfEnumerator&) {
        if (r.Type() == EMR_EXTTEXTOUTW) TEmrExtTextOut::Read(r.View);
        if (r.Type() == EMR_STRETCHDIBITS) TEmrStretchDIBits::Read(r.View);
        ++n;
        return true;
      });
      return n;
    } catch (const EMetafileError&) {
      return -1;
    }
  };
  // Every strict prefix, from empty to one byte short, must be refused.
  for (qint64 n = 0; n < good.size(); ++n) EXPECT_EQ(tryBytes(good.left(n)), -1) << n;
  // A fixed seed gives the same 3000 damaged copies on every run, so a failure can be repeated.
  QRandomGenerator rng(42);
  for (int i = 0; i < 3000; ++i) {
    QByteArray d = good;
    const int changes = 1 + rng.bounded(3);
    for (int k = 0; k < changes; ++k) d[rng.bounded(int(d.size()))] = char(rng.bounded(256));
    // The result is not checked: both refusing and accepting are allowed here.
    tryBytes(d);
  }
}

// ---- Outside readers -------------------------------------------------------------------------

class EmfOutsideReaders : public ::testing::Test {
 protected:
  // Each test gets the sample saved in its own temporary directory, removed along with the
  // fixture.
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    TMetafile m;
    test::MakeSample(m);
    file = dir.filePath(QStringLiteral("sample.emf"));
    m.SaveToFile(file);
  }
  QTemporaryDir dir;
  QString file;
};

TEST_F(EmfOutsideReaders, Emf2SvgShowsTextShapesAndPicture) {
  // A missing converter fails the test instead of skipping it.
  if (QStandardPaths::findExecutable(QStringLiteral("emf2svg-conv")).isEmpty())
    FAIL() << "emf2svg-conv is not installed";
  const QString svg = dir.filePath(QStringLiteral("out.svg"));
  QProcess p;
  p.start(QStringLiteral("emf2svg-conv"), {QStringLiteral("-i"), file, QStringLiteral("-o"), svg});
  // Waits at most 30 seconds; a nonzero exit prints the converter's error output.
  ASSERT_TRUE(p.waitForFinished(30000));
  ASSERT_EQ(p.exitCode(), 0) << p.readAllStandardError().toStdString();
  QFile f(svg);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  const QString text = QString::fromUtf8(f.readAll());
  EXPECT_TRUE(text.contains(QStringLiteral("Hello EMF"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Second line")));
  EXPECT_TRUE(text.contains(QStringLiteral("font-family=\"Liberation Sans\"")));
  EXPECT_TRUE(text.contains(QStringLiteral("font-weight=\"700\"")));
  EXPECT_TRUE(text.contains(QStringLiteral("fill=\"#C00000\"")));  // the text colour
  // The line, rectangle and ellipse must keep their coordinates; the patterns accept any number of
  // trailing zeros.
  EXPECT_TRUE(text.contains(QStringLiteral("M 10.0000,100.0000 L 300.0000,100.0000")));
  EXPECT_TRUE(text.contains(QRegularExpression(
      QStringLiteral("<rect x=\"20\\.0+\" y=\"120\\.0+\" width=\"100\\.0+\" height=\"60\\.0+\""))));
  EXPECT_TRUE(text.contains(QRegularExpression(
      QStringLiteral("<ellipse cx=\"200\\.0+\" cy=\"150\\.0+\" rx=\"50\\.0+\" ry=\"30\\.0+\""))));
  EXPECT_TRUE(text.contains(QStringLiteral("stroke=\"#0000FF\"")));  // the blue pen
  EXPECT_TRUE(text.contains(QStringLiteral("fill=\"#FFFF00\"")));    // the yellow brush

  // The picture arrives right way up: red top left, white bottom right.
  const QRegularExpression png(QStringLiteral("data:image/png;base64,([A-Za-z0-9+/=]+)"));
  const QRegularExpressionMatch match = png.match(text);
  ASSERT_TRUE(match.hasMatch());
  const QImage image =
      QImage::fromData(QByteArray::fromBase64(match.captured(1).toLatin1()), "PNG");
  ASSERT_EQ(image.size(), QSize(2, 2));
  EXPECT_EQ(image.pixelColor(0, 0), QColor(255, 0, 0));
  EXPECT_EQ(image.pixelColor(1, 0), QColor(0, 255, 0));
  EXPECT_EQ(image.pixelColor(0, 1), QColor(0, 0, 255));
  EXPECT_EQ(image.pixelColor(1, 1), QColor(255, 255, 255));
}

// Per-channel tolerance below 40, room for anti-aliasing and colour conversion while rendering.
bool Near(QColor a, QColor b) {
  return std::abs(a.red() - b.red()) < 40 && std::abs(a.green() - b.green()) < 40 &&
         std::abs(a.blue() - b.blue()) < 40;
}

TEST_F(EmfOutsideReaders, LibreOfficeConvertsTextAndDrawing) {
  if (QStandardPaths::findExecutable(QStringLiteral("soffice")).isEmpty())
    FAIL() << "LibreOffice is not installed";
  // One conversion (LibreOffice starts slowly): to PDF, whose text is read back and whose page
  // is rendered for the drawing.
  test::ConvertToPdfWithLibreOffice({file}, dir.path(), dir.filePath(QStringLiteral("profile")));
  const QString pdf = dir.filePath(QStringLiteral("sample.pdf"));
  ASSERT_TRUE(QFile::exists(pdf));
  QProcess p;

  // With - pdftotext writes to standard output; spaces are removed so the check does not depend on
  // how words are spaced.
  p.start(QStringLiteral("pdftotext"), {pdf, QStringLiteral("-")});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QString text = QString::fromUtf8(p.readAllStandardOutput()).remove(QChar(u' '));
  EXPECT_TRUE(text.contains(QStringLiteral("HelloEMF"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("Secondline")));

  // The drawing: shapes, their colours and the picture where they belong. The converter puts
  // the picture on a page, so the drawing is found by its ink: from the line's left end
  // (x 10) to the picture's right edge (x 339), down to the picture's bottom edge (y 239).
  const QString png = dir.filePath(QStringLiteral("page"));
  // Renders the page at 96 dpi into one PNG; -singlefile names it page.png without a page number.
  p.start(QStringLiteral("pdftoppm"),
          {QStringLiteral("-r"), QStringLiteral("96"), QStringLiteral("-png"),
           QStringLiteral("-singlefile"), pdf, png});
  ASSERT_TRUE(p.waitForFinished(30000));
  const QImage image = QImage(png + QStringLiteral(".png")).convertToFormat(QImage::Format_RGB32);
  ASSERT_FALSE(image.isNull());
  // Bounding box of every non-white pixel; only its left, right and bottom edges are used.
  int left = image.width(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (!Near(image.pixelColor(x, y), Qt::white)) {
        left = std::min(left, x);
        right = std::max(right, x);
        bottom = std::max(bottom, y);
      }
  ASSERT_GT(right, left);
  // Pixels per drawing unit over the ink's span from drawing x 10 to 339: with 329 pixels of ink
  // the scale is 1.0, and at(70, 150) maps to left + 60, bottom - 89.
  const double scale = double(right - left) / (339 - 10);
  auto at = [&](int x, int y) {
    return image.pixelColor(left + int((x - 10) * scale), bottom - int((239 - y) * scale));
  };
  EXPECT_NEAR(scale, 1.0, 0.1);  // the frame gives the picture its size
  // A point inside the rectangle must be yellow; the failure message names the colour found.
  EXPECT_TRUE(Near(at(70, 150), QColor(255, 255, 0))) << at(70, 150).name().toStdString();
  EXPECT_TRUE(Near(at(200, 150), QColor(255, 255, 0)));    // inside the ellipse
  EXPECT_TRUE(Near(at(153, 123), QColor(255, 255, 255)));  // outside it, inside its box
  // The picture's four corners: red top left, white bottom right, blue bottom left, green top
  // right.
  EXPECT_TRUE(Near(at(308, 208), QColor(255, 0, 0)));
  EXPECT_TRUE(Near(at(331, 231), QColor(255, 255, 255)));
  EXPECT_TRUE(Near(at(308, 231), QColor(0, 0, 255)));
  EXPECT_TRUE(Near(at(331, 208), QColor(0, 255, 0)));
  // On the line (anti-aliased, so somewhere within a pixel or two).
  bool line = false;
  // Blue must exceed red by more than 60 in one of five rows around y 100; white has equal
  // channels.
  for (int dy = -2; dy <= 2; ++dy)
    line = line || at(200, 100 + dy).blue() > at(200, 100 + dy).red() + 60;
  EXPECT_TRUE(line) << scale;
  // Five units above the line the page must be white again, so the line stays thin.
  EXPECT_TRUE(Near(at(200, 95), QColor(255, 255, 255)));
}

}  // namespace
}  // namespace lxr
