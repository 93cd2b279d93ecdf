/*
 * Checks WriteTiffImage and BMP2TIFFFile, which write a TDIBits image or a TBitmap as one
 * uncompressed, little-endian TIFF directory. Helpers build bottom-up device-independent images
 * from top-down rows or from a generated pattern, write them to a memory stream and parse the
 * result with ReadTags. The tests then check tags and stored bytes at fixed offsets. Error tests
 * check that bad images throw ETiffError before any byte is written. The last fixture checks files
 * with tiffinfo and tiffcmp against references that ImageMagick's convert or libtiff's ppm2tiff
 * make from the same pixels, and fails when those programs are missing.
 */
#include "platform/graphics/tiff_writer.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtEndian>
#include <map>

#include "platform/core/stream.h"
#include "platform/graphics/bitmap.h"
#include "tests/outside_tools.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// One directory entry as stored.
struct TTag {
  // TIFF field type; in these tests 3 is a 16-bit SHORT and 4 a 32-bit LONG.
  quint16 Type = 0;
  quint32 Count = 0;
  // The value itself when it fits in four bytes, otherwise an offset to it, counted from the image
  // start.
  quint32 Value = 0;
};

// The directory of a TIFF image that starts at `base` of `file`, every offset inside counted from
// there; checks the header on the way.
std::map<int, TTag> ReadTags(const QByteArray& file, qsizetype base = 0) {
  // All reads are little-endian and relative to base, so an image stored after other bytes reads
  // as if it started at offset 0.
  const auto u16 = [&](qint64 at) {
    return qFromLittleEndian<quint16>(file.constData() + base + at);
  };
  const auto u32 = [&](qint64 at) {
    return qFromLittleEndian<quint32>(file.constData() + base + at);
  };
  std::map<int, TTag> tags;
  EXPECT_EQ(file.mid(base, 2), QByteArray("II"));
  EXPECT_EQ(u16(2), 42);
  // Offset of the image file directory, taken from header bytes 4 to 7.
  const quint32 dir = u32(4);
  EXPECT_EQ(dir % 2, 0u) << "the directory starts on a word boundary";
  // A directory offset beyond the data returns no tags, and the tag checks in the tests then fail.
  if (base + dir + 2 > file.size()) return tags;
  const int n = u16(dir);
  int previous = -1;
  for (int i = 0; i < n; ++i) {
    // Each entry is 12 bytes after the 2-byte count: tag, type, count, value. With the directory
    // at 100, entry 2 starts at 126.
    const qint64 at = dir + 2 + 12 * i;
    const int tag = u16(at);
    EXPECT_GT(tag, previous) << "tags are sorted";
    previous = tag;
    tags[tag] = {u16(at + 2), u32(at + 4), u32(at + 8)};
  }
  // The next-directory offset after the last entry must be zero, so the file holds one image.
  EXPECT_EQ(u32(dir + 2 + 12 * n), 0u);
  return tags;
}

// A device-independent image with rows given top-down (padded here).
TDIBits Dib(int width, int bits, const QList<QByteArray>& topDownRows, QList<QRgb> colors = {}) {
  TDIBits dib;
  dib.Width = width;
  dib.Height = int(topDownRows.size());
  dib.BitCount = bits;
  dib.Colors = colors;
  // A DIB stores its last row first, so the loop walks the top-down list backwards and pads each
  // row with zeros to Stride().
  for (int y = dib.Height - 1; y >= 0; --y) {
    QByteArray row = topDownRows[y];
    row.resize(dib.Stride(), '\0');
    dib.Bits += row;
  }
  return dib;
}

// Writes one image to a fresh memory stream and returns all its bytes.
QByteArray Tiff(const TDIBits& dib) {
  TMemoryStream s;
  WriteTiffImage(s, dib);
  return s.Bytes();
}

// The image as a BMP file, for the outside programs and for TBitmap.
QByteArray Bmp(const TDIBits& dib) {
  // The 40-byte info header holds the size, the width, and a positive height, which means
  // bottom-up rows. It then holds one plane, the bit count, the image size, the resolutions and
  // the number of colours used.
  QByteArray info(40, '\0');
  qToLittleEndian<quint32>(40, info.data());
  qToLittleEndian<qint32>(dib.Width, info.data() + 4);
  qToLittleEndian<qint32>(dib.Height, info.data() + 8);
  qToLittleEndian<quint16>(1, info.data() + 12);
  qToLittleEndian<quint16>(quint16(dib.BitCount), info.data() + 14);
  qToLittleEndian<quint32>(quint32(dib.Bits.size()), info.data() + 20);
  // 3780 pixels per metre is about 96 per inch, the density the reference conversion is given.
  qToLittleEndian<quint32>(3780, info.data() + 24);
  qToLittleEndian<quint32>(3780, info.data() + 28);
  qToLittleEndian<quint32>(quint32(dib.Colors.size()), info.data() + 32);
  // Palette entries follow the header as blue, green, red and a zero byte.
  for (QRgb c : dib.Colors) {
    info.append(char(qBlue(c)));
    info.append(char(qGreen(c)));
    info.append(char(qRed(c)));
    info.append('\0');
  }
  QByteArray file("BM");
  file.resize(14, '\0');
  // The 14-byte file header holds the total size at offset 2 and the offset of the pixel bits at
  // offset 10.
  qToLittleEndian<quint32>(quint32(14 + info.size() + dib.Bits.size()), file.data() + 2);
  qToLittleEndian<quint32>(quint32(14 + info.size()), file.data() + 10);
  return file + info + dib.Bits;
}

void WriteFile(const QString& path, const QByteArray& bytes) {
  QFile f(path);
  // Stops the test if the file cannot be created.
  ASSERT_TRUE(f.open(QIODevice::WriteOnly));
  f.write(bytes);
}

// A pattern of `bits` per pixel over `width` x `rows` using every colour of a sorted palette of
// 2^bits colours (the order TBitmap's device-independent form gives them).
TDIBits Pattern(int width, int rows, int bits) {
  // Only 1 to 8 bits get a palette; a 24-bit pattern has none, so the sort below does nothing for
  // it.
  QList<QRgb> colors;
  if (bits == 1)
    colors = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
  else if (bits <= 8)
    for (int i = 0; i < (1 << bits); ++i) colors << qRgb(i, 255 - i, (i * 7) % 256);
  // Sorted by RGB with alpha masked off, the order GetDIBits gives.
  std::sort(colors.begin(), colors.end(),
            [](QRgb a, QRgb b) { return (a & 0xFFFFFF) < (b & 0xFFFFFF); });
  QList<QByteArray> lines;
  for (int y = 0; y < rows; ++y) {
    // The row length is rounded up to whole bytes: 1 bit at width 9 gives 2 bytes. The qint64
    // keeps width times bits from overflowing for wide images.
    QByteArray line((qint64(width) * bits + 7) / 8, '\0');
    for (int x = 0; x < width; ++x) {
      // The value cycles through every index. At 2 bits, pixel 1 of row 0 is 5 mod 4 = 1, shifted
      // left by 4 into the first byte.
      const int v = (x * 5 + y * 3) % (bits <= 8 ? (1 << bits) : 256);
      // Pixels smaller than a byte are packed most significant first, as in a DIB.
      if (bits == 1)
        line[x / 8] = char(line[x / 8] | (v ? 0x80 >> (x % 8) : 0));
      else if (bits == 2)
        line[x / 4] = char(line[x / 4] | (v << (6 - 2 * (x % 4))));
      else if (bits == 4)
        line[x / 2] = char(line[x / 2] | (x % 2 ? v : v << 4));
      else if (bits == 8)
        line[x] = char(v);
      else {
        // The three bytes of a 24-bit pixel differ, so any reordering of channels shows.
        line[3 * x] = char(v);
        line[3 * x + 1] = char(255 - v);
        line[3 * x + 2] = char((v * 3) % 256);
      }
    }
    lines << line;
  }
  return Dib(width, bits, lines, colors);
}

TEST(TiffWriterLayout, A24BitImageHasItsRowsAfterTheSoftwareTextAsRedGreenBlue) {
  // 3 x 2, top row: red, green, blue (stored blue, green, red).
  const TDIBits dib = Dib(3, 24,
                          {QByteArray("\x00\x00\xFF\x00\xFF\x00\xFF\x00\x00", 9),
                           QByteArray("\x01\x02\x03\x04\x05\x06\x07\x08\x09", 9)});
  const QByteArray tiff = Tiff(dib);
  std::map<int, TTag> tags = ReadTags(tiff);
  // 15 tags for an RGB image, which has PlanarConfiguration (284) but no ColorMap (320).
  ASSERT_EQ(tags.size(), 15u);
  // Header 8, two resolutions 16, bits per sample 6, "LXR report" and its zero 11, a pad byte.
  EXPECT_EQ(tags[273].Value, 42u);
  // 18 bytes is 3 pixels times 3 bytes times 2 rows. TIFF rows carry no DIB padding, which would
  // make each row 12 bytes.
  EXPECT_EQ(tags[279].Value, 18u);
  // The first stored row is the top one, each pixel's three bytes reversed from the DIB order.
  EXPECT_EQ(tiff.mid(42, 9), QByteArray("\xFF\x00\x00\x00\xFF\x00\x00\x00\xFF", 9));
  EXPECT_EQ(tiff.mid(51, 9), QByteArray("\x03\x02\x01\x06\x05\x04\x09\x08\x07", 9));
  EXPECT_EQ(tags[258].Count, 3u);
  EXPECT_EQ(tiff.mid(tags[258].Value, 6), QByteArray("\x08\x00\x08\x00\x08\x00", 6));
  // Photometric 2 is RGB. PlanarConfiguration 1 keeps each pixel's samples together.
  EXPECT_EQ(tags[262].Value, 2u);
  EXPECT_EQ(tags[284].Value, 1u);
  EXPECT_EQ(tags.count(320), 0u);
  // XResolution is the rational 96/1, stored at the offset held in tag 282.
  EXPECT_EQ(qFromLittleEndian<quint32>(tiff.constData() + tags[282].Value), 96u);
  EXPECT_EQ(qFromLittleEndian<quint32>(tiff.constData() + tags[282].Value + 4), 1u);
  EXPECT_EQ(tiff.mid(tags[305].Value, int(tags[305].Count)), QByteArray("LXR report", 11));
}

TEST(TiffWriterLayout, PaletteImagesCarryTheirColourMapAndRowBytes) {
  // width, bits, row bytes: a 4-bit row is rounded up, so the last column stays.
  struct Case {
    int Width, Bits, RowBytes;
  } cases[] = {{5, 8, 5}, {5, 4, 3}, {4, 4, 2}, {7, 2, 2}, {9, 1, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Bits);
    TDIBits dib = Pattern(c.Width, 3, c.Bits);
    if (c.Bits == 1) dib.Colors = {qRgb(255, 0, 0), qRgb(0, 0, 255)};  // not black and white
    if (c.Bits == 2) dib.Colors = {qRgb(1, 2, 3), qRgb(4, 5, 6), qRgb(7, 8, 9), qRgb(10, 11, 12)};
    const QByteArray tiff = Tiff(dib);
    std::map<int, TTag> tags = ReadTags(tiff);
    ASSERT_EQ(tags.size(), 15u);
    // Photometric 3 means palette. It is used even for the 1-bit red and blue image, since that is
    // not black and white.
    EXPECT_EQ(tags[262].Value, 3u);
    EXPECT_EQ(tags[258].Value, quint32(c.Bits));
    // The strip byte count is row bytes times three rows: width 5 at 4 bits is 20 bits, rounded up
    // to 3 bytes.
    EXPECT_EQ(tags[279].Value, quint32(c.RowBytes * 3));
    // The colour map holds 3 * 2^bits 16-bit values, all reds, then greens, then blues. Offset 8
    // places it right after the header. For 8 bits that is 768, as checked at the end.
    EXPECT_EQ(tags[320].Count, 3u << c.Bits);
    EXPECT_EQ(tags[320].Value, 8u);
    EXPECT_EQ(tags.count(284), 0u);
    // The first colour's red, green and blue, each times 256.
    const int n = 1 << c.Bits;
    const QRgb first = dib.Colors[0];
    // Each 8-bit channel is scaled by 256 into 16 bits.
    EXPECT_EQ(qFromLittleEndian<quint16>(tiff.constData() + 8), qRed(first) * 256);
    EXPECT_EQ(qFromLittleEndian<quint16>(tiff.constData() + 8 + 2 * n), qGreen(first) * 256);
    EXPECT_EQ(qFromLittleEndian<quint16>(tiff.constData() + 8 + 4 * n), qBlue(first) * 256);
    // The top row as the bits' last row holds it.
    const QByteArray top = dib.Bits.mid(dib.Stride() * 2, c.RowBytes);
    EXPECT_EQ(tiff.mid(tags[273].Value, c.RowBytes), top);
  }
  EXPECT_EQ(ReadTags(Tiff(Pattern(5, 3, 8)))[320].Count, 768u);
}

TEST(TiffWriterLayout, BlackAndWhiteImagesNeedNoColourMap) {
  for (bool blackFirst : {true, false}) {
    TDIBits dib = Pattern(9, 2, 1);
    if (!blackFirst) dib.Colors = {qRgb(255, 255, 255), qRgb(0, 0, 0)};
    const QByteArray tiff = Tiff(dib);
    std::map<int, TTag> tags = ReadTags(tiff);
    EXPECT_EQ(tags.size(), 14u);
    // A black-then-white palette writes Photometric 1, min-is-black, and white-then-black writes
    // 0, min-is-white. Neither needs a colour map, so there are 14 tags.
    EXPECT_EQ(tags[262].Value, blackFirst ? 1u : 0u);
    EXPECT_EQ(tags[258].Value, 1u);
    EXPECT_EQ(tags.count(320), 0u);
    // 9 pixels take 2 bytes, times 2 rows.
    EXPECT_EQ(tags[279].Value, 4u);
    EXPECT_NE(tiff.mid(tags[273].Value, 4), QByteArray(4, '\0')) << "the pixels are there";
  }
}

TEST(TiffWriterLayout, SizesBeyondSixteenBitsAreLongs) {
  struct Case {
    int Width, Rows;
    quint16 WidthType, RowsType;
  } cases[] = {{65535, 1, 3, 3}, {65536, 1, 4, 3}, {8, 65535, 3, 3}, {8, 70000, 3, 4}};
  // 65535 still fits a SHORT, while 65536 needs a LONG. RowsPerStrip (278) equals the row count,
  // so each image is a single strip.
  for (const Case& c : cases) {
    const QByteArray tiff = Tiff(Pattern(c.Width, c.Rows, 1));
    std::map<int, TTag> tags = ReadTags(tiff);
    EXPECT_EQ(tags[256].Type, c.WidthType);
    EXPECT_EQ(tags[256].Value, quint32(c.Width));
    EXPECT_EQ(tags[257].Type, c.RowsType);
    EXPECT_EQ(tags[257].Value, quint32(c.Rows));
    EXPECT_EQ(tags[278].Value, quint32(c.Rows));
  }
}

TEST(TiffWriterLayout, SixteenAndThirtyTwoBitPixelsBecomeRGB) {
  // 16 bits 5-5-5: pure red, full white; 32 bits: blue, green, red, unused.
  const QByteArray tiff16 = Tiff(Dib(2, 16, {QByteArray("\x00\x7C\xFF\x7F", 4)}));
  std::map<int, TTag> tags = ReadTags(tiff16);
  // Both become 8-bit RGB: two 16-bit pixels give 6 bytes, and one 32-bit pixel gives 3, with its
  // fourth byte dropped.
  EXPECT_EQ(tags[279].Value, 6u);
  EXPECT_EQ(tiff16.mid(tags[273].Value, 6), QByteArray("\xFF\x00\x00\xFF\xFF\xFF", 6));
  const QByteArray tiff32 = Tiff(Dib(1, 32, {QByteArray("\x10\x20\x30\x99", 4)}));
  tags = ReadTags(tiff32);
  EXPECT_EQ(tags[279].Value, 3u);
  EXPECT_EQ(tiff32.mid(tags[273].Value, 3), QByteArray("\x30\x20\x10", 3));
}

TEST(TiffWriterLayout, AnImageAfterOtherBytesCountsItsOffsetsFromItsStart) {
  TMemoryStream s;
  s.WriteBytes("prefix");
  WriteTiffImage(s, Pattern(3, 2, 24));
  // The second image starts right after the first.
  const qint64 second = s.Position();
  WriteTiffImage(s, Pattern(4, 3, 8));
  std::map<int, TTag> first = ReadTags(s.Bytes(), 6);
  // Offsets count from the image start at 6, so the strip is at 42, as for a lone 24-bit image.
  EXPECT_EQ(first[273].Value, 42u);
  std::map<int, TTag> next = ReadTags(s.Bytes(), second);
  EXPECT_EQ(next[256].Value, 4u);
  EXPECT_EQ(next[320].Value, 8u);
}

TEST(TiffWriterErrors, ImagesThatCannotBeWrittenRaiseAndWriteNothing) {
  TDIBits noPixels = Pattern(3, 2, 24);
  noPixels.Width = 0;
  TDIBits badBits = Pattern(3, 2, 24);
  badBits.BitCount = 12;
  TDIBits short24 = Pattern(3, 2, 24);
  short24.Bits.chop(1);
  // An empty image, a zero width, an unsupported bit count and a 24-bit buffer one byte short must
  // all throw, leaving the stream empty.
  for (const TDIBits& dib : {TDIBits{}, noPixels, badBits, short24}) {
    TMemoryStream s;
    EXPECT_THROW(WriteTiffImage(s, dib), ETiffError);
    EXPECT_EQ(s.Size(), 0);
  }
}

TEST(TiffWriterErrors, AnEmptyBitmapLeavesAnExistingFileAlone) {
  QTemporaryDir dir;
  const QString path = dir.filePath(QStringLiteral("old.tif"));
  WriteFile(path, "old");
  TBitmap empty;
  // The failed conversion leaves the old content in place and adds no file to the directory.
  EXPECT_THROW(BMP2TIFFFile(path, empty), ETiffError);
  QFile f(path);
  ASSERT_TRUE(f.open(QIODevice::ReadOnly));
  EXPECT_EQ(f.readAll(), QByteArray("old"));
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::Files).size(), 1);
}

TEST(TiffWriterBitmaps, PixelFormatsGiveTheirDeviceIndependentForm) {
  QImage image(5, 2, QImage::Format_RGB32);
  image.fill(qRgb(255, 255, 255));
  image.setPixel(0, 0, qRgb(0, 0, 0));
  image.setPixel(4, 0, qRgb(255, 0, 0));  // the last column of an odd width
  image.setPixel(2, 1, qRgb(0, 0, 255));
  TBitmap bitmap;
  bitmap.SetImage(image);

  bitmap.SetPixelFormat(pf8bit);
  // Indices follow the ascending palette, so the top row's black, three whites and red give 0, 3,
  // 3, 3, 2.
  TDIBits dib = GetDIBits(bitmap);
  EXPECT_EQ(dib.BitCount, 8);
  // Ascending: black, blue, red, white.
  ASSERT_EQ(dib.Colors.size(), 4);
  EXPECT_EQ(dib.Colors[1] & 0xFFFFFF, 0x0000FFu);
  EXPECT_EQ(dib.Colors[2] & 0xFFFFFF, 0xFF0000u);
  // The top row is the second stored row, since rows are bottom-up.
  EXPECT_EQ(dib.Bits.mid(dib.Stride(), 5), QByteArray("\x00\x03\x03\x03\x02", 5));  // top row
  EXPECT_EQ(dib.Bits.mid(0, 5), QByteArray("\x03\x03\x01\x03\x03", 5));

  bitmap.SetPixelFormat(pf4bit);
  dib = GetDIBits(bitmap);
  EXPECT_EQ(dib.BitCount, 4);
  // 4-bit pixels pack two to a byte, high nibble first; the fifth pixel fills the third byte's
  // high nibble. The TIFF row carries the same three bytes.
  EXPECT_EQ(dib.Bits.mid(dib.Stride(), 3), QByteArray("\x03\x33\x20", 3));
  const QByteArray tiff = Tiff(dib);
  EXPECT_EQ(tiff.mid(ReadTags(tiff)[273].Value, 3), QByteArray("\x03\x33\x20", 3));

  bitmap.SetPixelFormat(pf1bit);
  dib = GetDIBits(bitmap);
  EXPECT_EQ(dib.BitCount, 1);
  EXPECT_EQ(dib.Colors, (QList<QRgb>{qRgb(0, 0, 0), qRgb(255, 255, 255)}));
  // Top row: black, white, white, white, red (dark: black).
  EXPECT_EQ(quint8(dib.Bits[int(dib.Stride())]), 0x70);

  bitmap.SetPixelFormat(pf24bit);
  EXPECT_EQ(GetDIBits(bitmap).BitCount, 24);
  bitmap.SetPixelFormat(pf32bit);
  EXPECT_EQ(GetDIBits(bitmap).BitCount, 32);
  // An empty bitmap yields bit count 0.
  EXPECT_EQ(GetDIBits(TBitmap()).BitCount, 0);
}

TEST(TiffWriterBitmaps, MoreColoursThanFitAreReduced) {
  for (TPixelFormat format : {pf4bit, pf8bit}) {
    // 300 colours do not fit 16 or 256 entries, so the palette is reduced. Rows stay 150 bytes at
    // 4 bits and 300 at 8, times 10 rows.
    TBitmap bitmap(300, 10);
    bitmap.SetPixelFormat(format);
    // The canvas draws any colour on the bitmap, whatever its format.
    for (int x = 0; x < 300; ++x) {
      bitmap.Canvas()->Brush()->SetColor(RGBColor(x % 256, (x * 7) % 256, 100));
      bitmap.Canvas()->FillRect(Rect(x, 0, x + 1, 10));
    }
    const TDIBits dib = GetDIBits(bitmap);
    EXPECT_EQ(dib.BitCount, format == pf4bit ? 4 : 8);
    EXPECT_LE(dib.Colors.size(), format == pf4bit ? 16 : 256);
    const QByteArray tiff = Tiff(dib);
    EXPECT_EQ(ReadTags(tiff)[279].Value, quint32(format == pf4bit ? 1500 : 3000));
  }
}

// Outside readers: tiffinfo reads every file without complaint and tiffcmp finds the same pixels
// as in a reference ImageMagick made from the same BMP.
class TiffWriterOutside : public ::testing::Test {
 protected:
  // Missing tools fail the test rather than skip it.
  void SetUp() override {
    if (!test::HaveTools({"tiffinfo", "tiffcmp", "convert"}))
      FAIL() << "tiffinfo, tiffcmp or convert is not installed";
    ASSERT_TRUE(Dir.isValid());
  }
  QString Path(const QString& name) const { return Dir.filePath(name); }
  // tiffinfo's report; anything on its error output fails the test.
  QString Info(const QString& file) {
    QProcess p;
    p.start(QStringLiteral("tiffinfo"), {file});
    // Waits at most 60 seconds for tiffinfo.
    EXPECT_TRUE(p.waitForFinished(60000));
    EXPECT_EQ(p.exitCode(), 0);
    EXPECT_EQ(QString::fromUtf8(p.readAllStandardError()), QString());
    return QString::fromUtf8(p.readAllStandardOutput());
  }
  // tiffcmp of our file against ImageMagick's TIFF of the BMP: tags and pixels.
  void CompareWithReference(const QString& ours, const QString& bmp, int bits) {
    const QString reference = Path(QStringLiteral("reference.tif"));
    // Removes any earlier reference, so a failed conversion cannot pass on an old file.
    QFile::remove(reference);
    QStringList args{bmp, QStringLiteral("-compress"), QStringLiteral("none")};
    // bilevel keeps a 1-bit reference at 1 bit. The huge rows-per-strip makes the reference a
    // single strip like ours, and the density matches the 96 per inch written into ours.
    if (bits == 1) args << QStringLiteral("-type") << QStringLiteral("bilevel");
    args << QStringLiteral("-density") << QStringLiteral("96") << QStringLiteral("-units")
         << QStringLiteral("PixelsPerInch") << QStringLiteral("-define")
         << QStringLiteral("tiff:rows-per-strip=100000") << reference;
    test::RunTool(QStringLiteral("convert"), args, 240000);
    ASSERT_TRUE(QFile::exists(reference));
    QProcess p;
    p.start(QStringLiteral("tiffcmp"), {ours, reference});
    ASSERT_TRUE(p.waitForFinished(240000));
    EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().left(2000).toStdString()
                               << p.readAllStandardError().left(2000).toStdString();
  }
  QTemporaryDir Dir;
};

TEST_F(TiffWriterOutside, BitmapsOfEveryBitCountMatchAReference) {
  for (int bits : {1, 4, 8, 24}) {
    SCOPED_TRACE(bits);
    // Odd widths, so padded row ends are compared too.
    const TDIBits dib = Pattern(bits == 8 ? 37 : 23, 11, bits);
    const QString bmp = Path(QStringLiteral("in%1.bmp").arg(bits));
    WriteFile(bmp, Bmp(dib));
    TBitmap bitmap;
    // The BMP goes through TBitmap, so BMP2TIFFFile's path through GetDIBits is compared too.
    bitmap.LoadFromFile(bmp);
    const QString ours = Path(QStringLiteral("ours%1.tif").arg(bits));
    BMP2TIFFFile(ours, bitmap);
    const QString info = Info(ours);
    EXPECT_TRUE(info.contains(QStringLiteral("Image Width: %1 Image Length: 11").arg(dib.Width)))
        << info.toStdString();
    EXPECT_TRUE(info.contains(QStringLiteral("Software: LXR report"))) << info.toStdString();
    CompareWithReference(ours, bmp, bits);
  }
}

TEST_F(TiffWriterOutside, ASeventyThousandRowStripReadsBack) {
  if (!test::HaveTools({"ppm2tiff"})) FAIL() << "ppm2tiff is not installed";
  // White is zero, as in a PBM file, so the bits are the same in both.
  TDIBits dib = Pattern(21, 70000, 1);
  dib.Colors = {qRgb(255, 255, 255), qRgb(0, 0, 0)};
  QByteArray pbm("P4\n21 70000\n");
  // PBM wants top-down rows, each 21 bits padded to 3 bytes, so the DIB's bottom-up rows are taken
  // from the last one back.
  for (int y = dib.Height - 1; y >= 0; --y) pbm += dib.Bits.mid(dib.Stride() * y, 3);
  const QString pbmPath = Path(QStringLiteral("strip.pbm"));
  WriteFile(pbmPath, pbm);
  const QString ours = Path(QStringLiteral("strip.tif"));
  {
    // The inner scope closes the stream before tiffinfo reads the file.
    TFileStream s(ours, fmCreate);
    WriteTiffImage(s, dib);
  }
  const QString info = Info(ours);
  EXPECT_TRUE(info.contains(QStringLiteral("Image Width: 21 Image Length: 70000")))
      << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("Rows/Strip: 70000"))) << info.toStdString();
  EXPECT_TRUE(info.contains(QStringLiteral("min-is-white"))) << info.toStdString();
  // ImageMagick refuses pictures this tall; libtiff's own converter makes the reference.
  const QString reference = Path(QStringLiteral("strip-reference.tif"));
  // -r 70000 makes the reference a single strip as well.
  test::RunTool(QStringLiteral("ppm2tiff"),
                {QStringLiteral("-c"), QStringLiteral("none"), QStringLiteral("-r"),
                 QStringLiteral("70000"), pbmPath, reference});
  QProcess p;
  p.start(QStringLiteral("tiffcmp"), {QStringLiteral("-t"), ours, reference});
  ASSERT_TRUE(p.waitForFinished(240000));
  EXPECT_EQ(p.exitCode(), 0) << p.readAllStandardOutput().left(2000).toStdString();
}

}  // namespace
}  // namespace lxr
