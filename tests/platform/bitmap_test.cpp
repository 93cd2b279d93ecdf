/*
 * Tests TBitmap's BMP reader and writer, its DIB export, its canvas, transparency and Assign. The
 * helpers build BMP files byte by byte (MakeBmp, MakeRleBmp), load them into a fresh TBitmap
 * through a TBytesStream, save them back through a TMemoryStream, and compare the result with Qt's
 * own reader and writer or with expected pixels. The run-length tests fill freed heap memory
 * before each load, so pixels a decoder leaves uncleared show up as unknown letters. Broken
 * headers and random mutations must either load or throw EInvalidGraphic, and a failed load must
 * leave the bitmap's size and pixels as they were.
 */
#include "platform/graphics/bitmap.h"

#include <gtest/gtest.h>

#include <QBuffer>
#include <QFile>
#include <QImageWriter>
#include <QtEndian>
#include <cstring>
#include <functional>
#include <iterator>
#include <random>

#include "platform/core/exceptions.h"
#include "platform/core/stream.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// Writes in place without growing the array, so `b` must already reach at + 2 bytes; the same
// holds for Put32 with 4 bytes.
void Put16(QByteArray& b, int at, quint16 v) {
  qToLittleEndian(v, b.data() + at);
}
void Put32(QByteArray& b, int at, quint32 v) {
  qToLittleEndian(v, b.data() + at);
}

// An uncompressed BMP with a 40-byte header: `palette` in BGRA entries and `rows` already padded,
// bottom row first (or top first with a negative height).
QByteArray MakeBmp(int width, int height, int bits, const QList<QRgb>& palette,
                   const QByteArray& rows) {
  // The 14-byte file header plus the 40-byte info header, zeroed so that every field left unset
  // reads 0, including compression at offset 30 (uncompressed).
  QByteArray b(54, '\0');
  b[0] = 'B';
  b[1] = 'M';
  // Pixel data follows the palette at 4 bytes per entry, so two entries give an offset of 62.
  const int off = 54 + 4 * int(palette.size());
  Put32(b, 2, quint32(off + rows.size()));
  Put32(b, 10, quint32(off));
  Put32(b, 14, 40);
  Put32(b, 18, quint32(width));
  // A negative height is cast to its two's complement, which is how a top-down file is marked.
  Put32(b, 22, quint32(height));
  Put16(b, 26, 1);
  Put16(b, 28, quint16(bits));
  Put32(b, 34, quint32(rows.size()));
  Put32(b, 46, quint32(palette.size()));
  // Each palette entry is stored as blue, green, red and a zero reserved byte.
  for (QRgb c : palette) {
    b.append(char(qBlue(c)));
    b.append(char(qGreen(c)));
    b.append(char(qRed(c)));
    b.append('\0');
  }
  return b + rows;
}

QByteArray Bytes(std::initializer_list<int> values) {
  QByteArray out;
  for (int v : values) out.append(char(v));
  return out;
}

// Exceptions from LoadFromStream pass through to the caller; the tests rely on this for
// EXPECT_THROW.
std::unique_ptr<TBitmap> Load(const QByteArray& bytes) {
  auto bitmap = std::make_unique<TBitmap>();
  TBytesStream stream(bytes);
  bitmap->LoadFromStream(stream);
  return bitmap;
}

QByteArray Save(const TBitmap& bitmap) {
  TMemoryStream stream;
  bitmap.SaveToStream(stream);
  return stream.Bytes();
}

// An image with a different colour at every pixel.
QImage Pattern(int width, int height) {
  // The channels are x*30, y*40 and (x+y)*10; qRgb keeps only the low byte of each.
  QImage image(width, height, QImage::Format_RGB32);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) image.setPixel(x, y, qRgb(x * 30, y * 40, (x + y) * 10));
  return image;
}

TEST(BitmapBmp, WritesA24BitBottomUpFileWithPaddedRows) {
  TBitmap bitmap;
  bitmap.SetImage(Pattern(7, 5));
  const QByteArray file = Save(bitmap);
  const int stride = 24;  // 7 * 3 = 21 bytes, padded to 24
  ASSERT_EQ(file.size(), 54 + stride * 5);
  EXPECT_EQ(file.left(2), QByteArray("BM"));
  EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + 2), quint32(file.size()));
  EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + 10), 54u);
  EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + 14), 40u);
  // A positive height (5) marks the file as bottom-up.
  EXPECT_EQ(qFromLittleEndian<qint32>(file.constData() + 22), 5);
  EXPECT_EQ(qFromLittleEndian<quint16>(file.constData() + 28), 24);
  // Offset 30 is the compression field; 0 means the rows are stored uncompressed.
  EXPECT_EQ(qFromLittleEndian<quint32>(file.constData() + 30), 0u);
  // First stored row is the bottom one; pixel (1, 4) is blue, green, red.
  const auto* row = reinterpret_cast<const uchar*>(file.constData() + 54);
  // Image row 4 is the bottom row, so it is stored first at offset 54, and pixel x = 1 takes bytes
  // 3 to 5 of it; byte 21 follows the 7 * 3 = 21 pixel bytes.
  const QRgb px = Pattern(7, 5).pixel(1, 4);
  EXPECT_EQ(row[3], qBlue(px));
  EXPECT_EQ(row[4], qGreen(px));
  EXPECT_EQ(row[5], qRed(px));
  EXPECT_EQ(row[21], 0);  // padding

  // Qt's own reader agrees.
  EXPECT_EQ(QImage::fromData(file, "BMP").convertToFormat(QImage::Format_RGB32), Pattern(7, 5));
}

TEST(BitmapBmp, RoundTripKeepsEveryPixelAndEveryByte) {
  // The widths cover each padding case: 1 pixel (3 bytes, padded to 4), 3 (9 to 12), 8 (24, no
  // padding) and 13 (39 to 40).
  for (QSize size : {QSize(1, 1), QSize(3, 2), QSize(8, 3), QSize(13, 7)}) {
    TBitmap bitmap;
    bitmap.SetImage(Pattern(size.width(), size.height()));
    const QByteArray first = Save(bitmap);
    const auto loaded = Load(first);
    EXPECT_EQ(loaded->Image().convertToFormat(QImage::Format_RGB32),
              Pattern(size.width(), size.height()));
    // Saving the loaded bitmap must give back the exact bytes first written, not only the same
    // picture.
    EXPECT_EQ(Save(*loaded), first);
  }
}

TEST(BitmapBmp, Keeps32BitAlpha) {
  QImage image(3, 2, QImage::Format_ARGB32);
  image.fill(qRgba(10, 20, 30, 128));
  // A fully transparent pixel checks that alpha 0 survives the round trip as well as the half
  // alpha of 128.
  image.setPixel(0, 0, qRgba(255, 0, 0, 0));
  TBitmap bitmap;
  bitmap.SetImage(image);
  EXPECT_EQ(bitmap.PixelFormat(), pf32bit);
  const auto loaded = Load(Save(bitmap));
  EXPECT_EQ(loaded->PixelFormat(), pf32bit);
  EXPECT_EQ(qAlpha(loaded->Image().pixel(1, 1)), 128);
  EXPECT_EQ(qAlpha(loaded->Image().pixel(0, 0)), 0);
}

TEST(BitmapBmp, ReadsPalettedAndTopDownFiles) {
  const QRgb black = qRgb(0, 0, 0), white = qRgb(255, 255, 255), red = qRgb(255, 0, 0),
             blue = qRgb(0, 0, 255);
  // 1 bit, 3 x 2, bottom-up: bottom row 1 0 1, top row 0 1 0.
  const auto mono = Load(MakeBmp(3, 2, 1, {black, white}, Bytes({0xA0, 0, 0, 0, 0x40, 0, 0, 0})));
  EXPECT_EQ(mono->PixelFormat(), pf1bit);
  EXPECT_EQ(mono->Image().pixel(0, 1), white);
  EXPECT_EQ(mono->Image().pixel(1, 1), black);
  EXPECT_EQ(mono->Image().pixel(1, 0), white);

  // 4 bits with a short palette, 3 x 1.
  const auto four = Load(MakeBmp(3, 1, 4, {black, red, blue}, Bytes({0x12, 0x00, 0, 0})));
  EXPECT_EQ(four->PixelFormat(), pf4bit);
  EXPECT_EQ(four->Image().pixel(0, 0), red);
  EXPECT_EQ(four->Image().pixel(1, 0), blue);
  EXPECT_EQ(four->Image().pixel(2, 0), black);

  // 8 bits, top-down (negative height), 2 x 2.
  const auto eight = Load(MakeBmp(2, -2, 8, {red, blue}, Bytes({0, 1, 0, 0, 1, 1, 0, 0})));
  EXPECT_EQ(eight->PixelFormat(), pf8bit);
  EXPECT_EQ(eight->Image().pixel(0, 0), red);
  EXPECT_EQ(eight->Image().pixel(1, 0), blue);
  EXPECT_EQ(eight->Image().pixel(0, 1), blue);

  // Qt's writer: an indexed image and a monochrome one.
  for (QImage::Format format : {QImage::Format_Indexed8, QImage::Format_Mono}) {
    QImage source = Pattern(9, 4).convertToFormat(format);
    QBuffer buffer;
    buffer.open(QIODevice::WriteOnly);
    ASSERT_TRUE(QImageWriter(&buffer, "bmp").write(source));
    // The loaded image is compared with Qt's source after that source is converted to RGB32.
    EXPECT_EQ(Load(buffer.data())->Image(), source.convertToFormat(QImage::Format_RGB32));
  }
}

// A run-length BMP (compression 1 for 8 bits, 2 for 4 bits) of the given data.
QByteArray MakeRleBmp(int width, int height, int bits, const QList<QRgb>& palette,
                      const QByteArray& data) {
  QByteArray b = MakeBmp(width, height, bits, palette, data);
  // Offset 30 is the compression field; any bit count other than 8 gets the 4-bit run-length code.
  Put32(b, 30, bits == 8 ? 1 : 2);
  return b;
}

// Leaves freed memory of about `bytes` filled with a pattern, where a decoder that does not
// clear its image would find it.
void DirtyTheHeap(qsizetype bytes) {
  std::vector<std::unique_ptr<char[]>> blocks;
  // Allocates 32 blocks and frees them on return, so that the decoder's next allocation of about
  // that size may reuse memory holding 0xEE bytes.
  for (int i = 0; i < 32; ++i) {
    blocks.emplace_back(new char[size_t(bytes)]);
    std::memset(blocks.back().get(), 0xEE, size_t(bytes));
  }
  // The volatile read makes use of the filled memory, so the compiler cannot drop the memset calls
  // as dead stores.
  volatile char sink = blocks.front()[0];
  (void)sink;
}

// The image's pixels, top row first, as letters: G green, R red, B blue, W white.
std::vector<std::string> Letters(const QImage& image) {
  std::vector<std::string> rows;
  for (int y = 0; y < image.height(); ++y) {
    std::string row;
    for (int x = 0; x < image.width(); ++x) {
      // Forcing full alpha matches pixels by colour alone; leftover 0xEE bytes or any other colour
      // come out as '?'.
      const QRgb p = image.pixel(x, y) | 0xFF000000u;
      row += p == qRgb(0, 255, 0)       ? 'G'
             : p == qRgb(255, 0, 0)     ? 'R'
             : p == qRgb(0, 0, 255)     ? 'B'
             : p == qRgb(255, 255, 255) ? 'W'
                                        : '?';
    }
    rows.push_back(row);
  }
  return rows;
}

// Runs, moves, literal pixels, row ends, an early end and data cut short: pixels no run
// reaches keep palette entry 0 (green here), on every load.
TEST(BitmapBmp, RunLengthFilesDecodeEveryPixel) {
  const QList<QRgb> palette = {qRgb(0, 255, 0), qRgb(255, 0, 0), qRgb(0, 0, 255),
                               qRgb(255, 255, 255)};
  // Trace: run 3 of index 1 fills the bottom row with RRR, then row end. In the middle row, a move
  // of dx 2 reaches x = 2, then a literal of 3 (blue, white, red) is padded to an even count. A
  // run of 7 blue in the top row stops at the width of 5.
  const QByteArray rle8 =
      MakeRleBmp(5, 3, 8, palette, Bytes({3, 1, 0, 0,                    // bottom: 3 red
                                          0, 2, 2, 0, 0, 3, 2, 3, 1, 0,  // move 2, literal
                                          0, 0,                          // next row
                                          7, 2,                          // 7 blue, cut at 5
                                          0, 1}));
  // The 4-bit run of 5 alternates nibbles 1 and 2, giving RBRBR. The literal packs indices 3, 1, 2
  // into two bytes, giving WRB, and the rest of the top row stays G.
  const QByteArray rle4 = MakeRleBmp(5, 2, 4, palette,
                                     Bytes({5, 0x12, 0, 0,     // red, blue, red, ...
                                            0, 3, 0x31, 0x20,  // literal white red blue
                                            0, 1}));
  // The move goes one right and one up into the middle row, where two white pixels are drawn. The
  // second move goes up 5, past the top, so the following run of red is never drawn. No
  // end-of-picture record follows.
  const QByteArray rle8Moved = MakeRleBmp(4, 3, 8, palette,
                                          Bytes({0, 2, 1, 1,  // one right, one up
                                                 2, 3, 0, 2, 0, 5, 2, 1}));
  const struct {
    const char* Name;
    QByteArray File;
    std::vector<std::string> Pixels;
  } cases[] = {
      {"8 bits", rle8, {"BBBBB", "GGBWR", "RRRGG"}},
      {"4 bits", rle4, {"WRBGG", "RBRBR"}},
      {"moves past the top", rle8Moved, {"GGGG", "GWWG", "GGGG"}},
  };
  for (const auto& c : cases) {
    // Each file is loaded three times, since leftover memory may be reused on some loads and not
    // on others.
    for (int load = 0; load < 3; ++load) {
      // Dirties blocks the size of a 4-byte-per-pixel image and of an 8-bit image with rows padded
      // to 4; for 5 x 3 these are 60 and 24 bytes.
      DirtyTheHeap(qsizetype(c.Pixels.size() * c.Pixels[0].size()) * 4);
      DirtyTheHeap(qsizetype(c.Pixels.size() * ((c.Pixels[0].size() + 3) / 4 * 4)));
      EXPECT_EQ(Letters(Load(c.File)->Image()), c.Pixels) << c.Name << ", load " << load;
    }
  }
  // Data cut short inside a record keeps what came before.
  for (const QByteArray& cut : {MakeRleBmp(5, 1, 8, palette, Bytes({2, 1, 0, 5, 1, 1})),
                                MakeRleBmp(5, 1, 8, palette, Bytes({2, 1, 0, 2, 1})),
                                MakeRleBmp(5, 1, 4, palette, Bytes({2, 0x11, 0, 5, 0x11, 0x11})),
                                MakeRleBmp(5, 1, 8, palette, Bytes({2, 1, 3}))})
    EXPECT_EQ(Letters(Load(cut)->Image()), std::vector<std::string>{"RRGGG"});
}

// Runs and skips let a few bytes claim millions of pixels: past a megapixel, run-length data
// holds a byte per 512 pixels or the file is refused before any pixel is made.
TEST(BitmapBmp, RunLengthDataMustBeInProportionToItsPicture) {
  const QList<QRgb> palette = {qRgb(255, 0, 0), qRgb(0, 255, 0)};
  const QByteArray endOfPicture = Bytes({0, 1});
  // 1024 x 1024 is exactly a megapixel, so two bytes of data (end of picture) are still accepted.
  EXPECT_EQ(Load(MakeRleBmp(1024, 1024, 8, palette, endOfPicture))->Width(), 1024);
  // 2 Mpixels: 4,096 bytes of data are enough, 4,095 are not.
  QByteArray rows;
  // 2048 * 1024 = 2,097,152 pixels need 2,097,152 / 512 = 4,096 bytes; 1024 rows of 4 bytes give
  // exactly that.
  for (int y = 0; y < 1024; ++y) rows += Bytes({2, 1, 0, 0});  // two pixels, end of the row
  // Image row 1023 is the bottom row, the first one in the data, where the two-pixel run of index
  // 1 is green.
  EXPECT_EQ(Load(MakeRleBmp(2048, 1024, 8, palette, rows))->Image().pixel(1, 1023),
            qRgb(0, 255, 0));
  rows.chop(1);
  EXPECT_THROW(Load(MakeRleBmp(2048, 1024, 8, palette, rows)), EInvalidGraphic);
  // As found: 34 Mpixels in 680 bytes, 16389 x 2051 in 145.
  for (const char* name : {"timeout-rle4-bmp-1029x32768.bmp", "timeout-rle4-bmp-16389x2051.bmp"}) {
    // Both files must be refused, and refused for their data size: the message has to mention
    // "bytes of data".
    QFile file(QStringLiteral(LXR_TEST_DATA_DIR "/../../fuzz/corpus/bmp_reader/") +
               QLatin1String(name));
    ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << name;
    try {
      Load(file.readAll());
      ADD_FAILURE() << name << " was loaded";
    } catch (const EInvalidGraphic& e) {
      EXPECT_TRUE(e.Message().contains(QLatin1String("bytes of data")))
          << e.Message().toStdString();
    }
  }
}

TEST(BitmapBmp, BrokenHeadersAreRejectedAndLeaveTheBitmapAlone) {
  // 2 x 2 at 24 bits: each 6-byte row pads to 8, so 16 bytes of pixels.
  const QByteArray valid = MakeBmp(2, 2, 24, {}, QByteArray(16, '\x7f'));
  ASSERT_EQ(Load(valid)->Width(), 2);
  const struct {
    const char* Name;
    std::function<void(QByteArray&)> Break;
  } cases[] = {
      {"too short", [](QByteArray& b) { b.truncate(20); }},
      {"wrong magic", [](QByteArray& b) { b[0] = 'X'; }},
      {"header size 0", [](QByteArray& b) { Put32(b, 14, 0); }},
      {"header size huge", [](QByteArray& b) { Put32(b, 14, 0x7FFFFFF0); }},
      {"width 0", [](QByteArray& b) { Put32(b, 18, 0); }},
      {"negative width", [](QByteArray& b) { Put32(b, 18, quint32(-2)); }},
      {"height 0", [](QByteArray& b) { Put32(b, 22, 0); }},
      {"height minimum", [](QByteArray& b) { Put32(b, 22, 0x80000000u); }},
      {"huge size",
       [](QByteArray& b) {
         Put32(b, 18, 100000);
         Put32(b, 22, 100000);
       }},
      {"planes 2", [](QByteArray& b) { Put16(b, 26, 2); }},
      {"7 bits", [](QByteArray& b) { Put16(b, 28, 7); }},
      {"unknown compression", [](QByteArray& b) { Put32(b, 30, 9); }},
      {"rle8 with 24 bits", [](QByteArray& b) { Put32(b, 30, 1); }},
      {"palette larger than the bit count allows",
       [](QByteArray& b) {
         // 300 palette entries are more than the 256 that 8 bits can index.
         Put16(b, 28, 8);
         Put32(b, 46, 300);
       }},
      {"palette past the end",
       [](QByteArray& b) {
         // A count of 0 means the full 256 entries for 8 bits; 1,024 bytes of palette cannot fit
         // in the 16 bytes after the header.
         Put16(b, 28, 8);
         Put32(b, 46, 0);
       }},
      {"pixel offset past the end", [](QByteArray& b) { Put32(b, 10, 0xFFFFFFF0u); }},
      {"pixel offset inside the header", [](QByteArray& b) { Put32(b, 10, 20); }},
      {"truncated pixels", [](QByteArray& b) { b.chop(1); }},
      {"taller than the data", [](QByteArray& b) { Put32(b, 22, 3); }},
  };
  for (const auto& c : cases) {
    QByteArray bytes = valid;
    c.Break(bytes);
    // A red 5 x 4 bitmap is made before each load, so the test can check that a refused file
    // changes neither its size nor its pixels.
    TBitmap bitmap(5, 4);
    bitmap.Canvas()->Brush()->SetColor(clRed);
    bitmap.Canvas()->FillRect(Rect(0, 0, 5, 4));
    TBytesStream stream(bytes);
    EXPECT_THROW(bitmap.LoadFromStream(stream), EInvalidGraphic) << c.Name;
    EXPECT_EQ(bitmap.Width(), 5) << c.Name;
    EXPECT_EQ(bitmap.Image().pixel(1, 1), qRgb(255, 0, 0)) << c.Name;
  }
}

// Damaged files in many shapes: every one either loads or is refused with EInvalidGraphic
// (run under the address sanitizer, this also shows that nothing is read outside the data).
TEST(BitmapBmp, MutatedFilesLoadOrRaiseCleanly) {
  const QByteArray seeds[] = {
      MakeBmp(5, 3, 8, {qRgb(1, 2, 3), qRgb(4, 5, 6)}, QByteArray(24, '\1')),
      MakeBmp(3, 2, 4, {qRgb(1, 2, 3)}, QByteArray(8, '\0')),
      MakeBmp(2, 2, 32, {}, QByteArray(16, '\x40')),
      MakeBmp(3, 2, 16, {}, QByteArray(16, '\x11')),
      MakeRleBmp(5, 3, 8, {qRgb(1, 2, 3), qRgb(4, 5, 6)},
                 Bytes({3, 1, 0, 0, 0, 2, 2, 0, 0, 3, 1, 0, 1, 0, 0, 0, 7, 1, 0, 1})),
      MakeRleBmp(5, 2, 4, {qRgb(1, 2, 3), qRgb(4, 5, 6)},
                 Bytes({5, 0x10, 0, 0, 0, 3, 0x01, 0x10, 0, 1})),
  };
  // A fixed seed makes every run mutate the same bytes, so a failure can be repeated.
  std::mt19937 random(12345);
  int loaded = 0, refused = 0;
  for (int round = 0; round < 4000; ++round) {
    QByteArray bytes = seeds[round % std::size(seeds)];
    const int changes = 1 + int(random() % 4);
    for (int i = 0; i < changes; ++i) {
      // Changes fall only in the first 64 bytes, where the headers, the palette and the first data
      // bytes lie.
      const int at = int(random() % std::min<qsizetype>(bytes.size(), 64));
      // One write in four puts 0xFF, pushing fields to extremes; otherwise a second draw picks any
      // byte value.
      bytes[at] = char(random() % 4 == 0 ? 0xFF : random() % 256);
    }
    // One round in five also cuts the file at a random length, possibly to nothing.
    if (random() % 5 == 0) bytes.truncate(int(random() % bytes.size()));
    TBitmap bitmap;
    TBytesStream stream(bytes);
    try {
      bitmap.LoadFromStream(stream);
      ++loaded;
    } catch (const EInvalidGraphic&) {
      ++refused;
    }
  }
  // Both outcomes must occur, so the mutations reach both the loading and the refusing paths.
  EXPECT_GT(loaded, 0);
  EXPECT_GT(refused, 0);
}

TEST(BitmapBmp, AnEmptyStreamGivesAnEmptyBitmap) {
  TBitmap bitmap(3, 3);
  TMemoryStream empty;
  // An empty stream empties the bitmap instead of throwing, and saving an empty bitmap writes no
  // bytes.
  bitmap.LoadFromStream(empty);
  EXPECT_TRUE(bitmap.Empty());
  EXPECT_TRUE(Save(bitmap).isEmpty());
}

TEST(BitmapDib, ExportsAHeaderAndBottomUpPaddedBits) {
  TBitmap bitmap;
  bitmap.SetImage(Pattern(3, 2));
  const TDIB24 dib = bitmap.ToDIB24();
  // The DIB is the 40-byte info header alone, with no 14-byte file header; hence the field offsets
  // are 14 less than in the file test above.
  ASSERT_EQ(dib.Header.size(), 40);
  EXPECT_EQ(qFromLittleEndian<quint32>(dib.Header.constData()), 40u);
  EXPECT_EQ(qFromLittleEndian<qint32>(dib.Header.constData() + 4), 3);
  EXPECT_EQ(qFromLittleEndian<qint32>(dib.Header.constData() + 8), 2);
  EXPECT_EQ(qFromLittleEndian<quint16>(dib.Header.constData() + 14), 24);
  EXPECT_EQ(qFromLittleEndian<quint32>(dib.Header.constData() + 20), 24u);
  // The bottom row comes first, so Bits[0..2] hold pixel (0, 1), and pixel (2, 0) of the top row
  // starts at 12 + 2 * 3.
  ASSERT_EQ(dib.Bits.size(), 24);  // two rows of 9 bytes padded to 12
  const QRgb bottomLeft = Pattern(3, 2).pixel(0, 1), topRight = Pattern(3, 2).pixel(2, 0);
  EXPECT_EQ(uchar(dib.Bits[0]), qBlue(bottomLeft));
  EXPECT_EQ(uchar(dib.Bits[2]), qRed(bottomLeft));
  EXPECT_EQ(uchar(dib.Bits[12 + 6]), qBlue(topRight));
  EXPECT_EQ(uchar(dib.Bits[12 + 8]), qRed(topRight));
}

TEST(BitmapCanvas, DrawingIsVisibleToReadersAndResizeKeepsPixels) {
  TBitmap bitmap(4, 4);
  EXPECT_EQ(bitmap.Image().pixel(0, 0), qRgb(255, 255, 255));
  bitmap.Canvas()->Brush()->SetColor(clBlue);
  // Rect(0, 0, 2, 2) covers pixels 0 and 1 on each axis, so (1, 1) is blue.
  bitmap.Canvas()->FillRect(Rect(0, 0, 2, 2));
  EXPECT_EQ(bitmap.Image().pixel(1, 1), qRgb(0, 0, 255));
  // Resizing keeps the pixels that still fit, and the new area comes out white, as at (5, 2).
  bitmap.SetSize(6, 3);
  EXPECT_EQ(bitmap.Width(), 6);
  EXPECT_EQ(bitmap.Height(), 3);
  EXPECT_EQ(bitmap.Image().pixel(1, 1), qRgb(0, 0, 255));
  EXPECT_EQ(bitmap.Image().pixel(5, 2), qRgb(255, 255, 255));
  // The canvas goes on drawing after the image was read and resized.
  bitmap.Canvas()->FillRect(Rect(4, 0, 6, 1));
  EXPECT_EQ(bitmap.Image().pixel(5, 0), qRgb(0, 0, 255));
}

TEST(BitmapCanvas, MonochromeReducesToBlackAndWhite) {
  TBitmap bitmap;
  bitmap.SetImage(Pattern(5, 5));
  bitmap.SetMonochrome(true);
  EXPECT_TRUE(bitmap.Monochrome());
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 5; ++x) {
      const QRgb p = bitmap.Image().pixel(x, y);
      // Each pixel must be exactly black or exactly white; grey or any other colour fails.
      EXPECT_TRUE(p == qRgb(0, 0, 0) || p == qRgb(255, 255, 255));
    }
}

TEST(BitmapDraw, TransparentColourLetsTheBackgroundThrough) {
  TBitmap sprite(4, 4);  // white with a red centre
  sprite.Canvas()->Brush()->SetColor(clRed);
  sprite.Canvas()->FillRect(Rect(1, 1, 3, 3));
  sprite.SetTransparent(true);
  EXPECT_EQ(sprite.TransparentColor(), clWhite);  // the bottom-left pixel

  TBitmap target(4, 4);
  target.Canvas()->Brush()->SetColor(clBlue);
  target.Canvas()->FillRect(Rect(0, 0, 4, 4));
  // The white corners are transparent and let the blue through, while the red centre is drawn.
  target.Canvas()->Draw(0, 0, &sprite);
  EXPECT_EQ(target.Image().pixel(0, 0), qRgb(0, 0, 255));
  EXPECT_EQ(target.Image().pixel(1, 1), qRgb(255, 0, 0));

  // Choosing a colour switches the mode to tmFixed; now red is transparent and white is drawn.
  sprite.SetTransparentColor(clRed);
  EXPECT_EQ(sprite.TransparentMode(), tmFixed);
  // The brush is still blue, so this refill resets the target before the second draw.
  target.Canvas()->FillRect(Rect(0, 0, 4, 4));
  target.Canvas()->Draw(0, 0, &sprite);
  EXPECT_EQ(target.Image().pixel(0, 0), qRgb(255, 255, 255));
  EXPECT_EQ(target.Image().pixel(1, 1), qRgb(0, 0, 255));
}

TEST(BitmapAssign, CopiesPixelsAndSettings) {
  TBitmap source;
  source.SetImage(Pattern(4, 3));
  source.SetTransparent(true);
  TBitmap copy;
  copy.Assign(&source);
  EXPECT_EQ(copy.Image(), source.Image());
  EXPECT_TRUE(copy.Transparent());
  copy.Canvas()->FillRect(Rect(0, 0, 4, 3));  // the copy is its own
  // The source still equals its pattern after the copy was filled, so Assign gave the copy pixels
  // of its own.
  EXPECT_EQ(source.Image(), Pattern(4, 3));
}

}  // namespace
}  // namespace lxr
