#include "platform/graphics/tiff_writer.h"

#include <QHash>
#include <QImage>
#include <QtEndian>
#include <algorithm>
#include <array>
#include <functional>
#include <vector>

#include "platform/core/stream.h"
#include "platform/graphics/bitmap.h"

namespace lxr {

namespace {

enum : quint16 { kAscii = 2, kShort = 3, kLong = 4, kRational = 5 };

// The software text with its terminating zero, which readers expect of an ASCII value.
constexpr char kSoftware[] = "LXR report";
constexpr quint32 kSoftwareBytes = sizeof(kSoftware);
// The pages are drawn at 96 pixels per inch; a reader that is told less prints them larger.
constexpr quint32 kResolution[2] = {96, 1};

// The pixel rows are written through a buffer of about this size.
constexpr qint64 kChunkBytes = 1 << 20;

struct TEntry {
  quint16 Tag;
  quint16 Type;
  quint32 Count;
  quint32 Value;
};

quint32 RGBOnly(QRgb c) {
  return c & 0xFFFFFFu;
}

// How the pixels are written.
enum TTiffKind { tkBlackWhite, tkPalette, tkRGB };

TTiffKind KindOf(const TDIBits& image, quint16& photometric) {
  if (image.BitCount > 8) {
    photometric = 2;
    return tkRGB;
  }
  const auto color = [&](int i) { return i < image.Colors.size() ? RGBOnly(image.Colors[i]) : 0u; };
  if (image.BitCount == 1 &&
      ((color(0) == 0 && color(1) == 0xFFFFFF) || (color(0) == 0xFFFFFF && color(1) == 0))) {
    // Black is zero, or white is zero.
    photometric = color(0) == 0 ? 1 : 0;
    return tkBlackWhite;
  }
  photometric = 3;
  return tkPalette;
}

void Check(const TDIBits& image) {
  const int b = image.BitCount;
  if (b != 1 && b != 2 && b != 4 && b != 8 && b != 16 && b != 24 && b != 32)
    throw ETiffError(
        QStringLiteral("A TIFF image cannot be written from %1 bits per pixel").arg(b));
  if (image.Width <= 0 || image.Height <= 0)
    throw ETiffError(QStringLiteral("A TIFF image of %1 x %2 pixels has no pixels to write")
                         .arg(image.Width)
                         .arg(image.Height));
  const qint64 need = image.Stride() * image.Height;
  if (image.Bits.size() < need)
    throw ETiffError(
        QStringLiteral("The bits of a %1 x %2 image of %3 bits per pixel hold %4 bytes, not %5")
            .arg(image.Width)
            .arg(image.Height)
            .arg(b)
            .arg(image.Bits.size())
            .arg(need));
}

// One row, top-down, as the TIFF image holds it.
void ConvertRow(const uchar* src, int width, int bits, TTiffKind kind, qint64 rowBytes,
                uchar* dst) {
  if (kind != tkRGB) {
    std::copy(src, src + rowBytes, dst);
    // Bits past the last pixel are padding of the source: zero, so equal images give equal files.
    const int used = int((qint64(width) * bits) % 8);
    if (used) dst[rowBytes - 1] &= uchar(0xFF << (8 - used));
    return;
  }
  for (int x = 0; x < width; ++x, dst += 3) {
    switch (bits) {
      case 16: {
        const quint32 v = quint32(src[2 * x]) | (quint32(src[2 * x + 1]) << 8);
        const auto widen = [](quint32 c) { return uchar((c << 3) | (c >> 2)); };
        dst[0] = widen((v >> 10) & 31);
        dst[1] = widen((v >> 5) & 31);
        dst[2] = widen(v & 31);
        break;
      }
      case 24:
        dst[0] = src[3 * x + 2];
        dst[1] = src[3 * x + 1];
        dst[2] = src[3 * x];
        break;
      default:
        dst[0] = src[4 * x + 2];
        dst[1] = src[4 * x + 1];
        dst[2] = src[4 * x];
    }
  }
}

// A cleared image of that size and bit count.
TDIBits BlankDIB(int width, int height, int bits) {
  TDIBits dib;
  dib.Width = width;
  dib.Height = height;
  dib.BitCount = bits;
  dib.Bits = QByteArray(dib.Stride() * height, '\0');
  return dib;
}

// The start of a top-down row in the bottom-up bits.
uchar* RowOf(TDIBits& dib, int y) {
  return reinterpret_cast<uchar*>(dib.Bits.data() + dib.Stride() * (dib.Height - 1 - y));
}

// A palette image of 4 or 8 bits from 32-bit pixels: the image's own colours in ascending order
// when they fit, else the classic colours (4 bits) or Qt's reduction (8 bits), as TBitmap
// reduces its colours.
TDIBits PaletteDIB(const QImage& rgb, int bits) {
  TDIBits dib = BlankDIB(rgb.width(), rgb.height(), bits);
  const int most = 1 << bits;
  QHash<quint32, int> index;
  for (int y = 0; y < rgb.height() && index.size() <= most; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(rgb.constScanLine(y));
    quint32 last = ~0u;
    for (int x = 0; x < rgb.width(); ++x) {
      const quint32 c = RGBOnly(line[x]);
      if (c != last) index.insert(c, 0), last = c;
    }
  }
  QImage indexed;
  if (index.size() <= most) {
    std::vector<quint32> colors(index.keyBegin(), index.keyEnd());
    std::sort(colors.begin(), colors.end());
    for (quint32 c : colors) dib.Colors << (c | 0xFF000000u);
    indexed = rgb.convertToFormat(QImage::Format_Indexed8, dib.Colors, Qt::ThresholdDither);
  } else if (bits == 4) {
    indexed = rgb.convertToFormat(QImage::Format_Indexed8, ClassicColors(), Qt::ThresholdDither);
  } else {
    indexed = rgb.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
  }
  dib.Colors = indexed.colorTable();
  for (int y = 0; y < dib.Height; ++y) {
    const uchar* line = indexed.constScanLine(y);
    uchar* row = RowOf(dib, y);
    if (bits == 8)
      std::copy(line, line + dib.Width, row);
    else
      for (int x = 0; x < dib.Width; ++x) row[x / 2] |= uchar(x % 2 ? line[x] : line[x] << 4);
  }
  return dib;
}

// Black and white by the same threshold TBitmap reduces a monochrome bitmap with.
TDIBits MonochromeDIB(const QImage& rgb) {
  TDIBits dib = BlankDIB(rgb.width(), rgb.height(), 1);
  dib.Colors = {qRgb(0, 0, 0), qRgb(255, 255, 255)};
  const QImage mono = rgb.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither);
  const QList<QRgb> table = mono.colorTable();
  const bool whiteIsZero = !table.isEmpty() && qGray(table[0]) >= 128;
  const qint64 used = (qint64(dib.Width) + 7) / 8;
  for (int y = 0; y < dib.Height; ++y) {
    const uchar* line = mono.constScanLine(y);
    uchar* row = RowOf(dib, y);
    for (qint64 i = 0; i < used; ++i) row[i] = whiteIsZero ? uchar(~line[i]) : line[i];
    if (dib.Width % 8) row[used - 1] &= uchar(0xFF << (8 - dib.Width % 8));
  }
  return dib;
}

TDIBits TrueColorDIB(const QImage& image, int bits) {
  TDIBits dib = BlankDIB(image.width(), image.height(), bits);
  // An opaque image is read as it stands; only premultiplied alpha needs a converted copy.
  const QImage straight =
      image.format() == QImage::Format_RGB32 ? image : image.convertToFormat(QImage::Format_ARGB32);
  const int step = bits / 8;
  for (int y = 0; y < dib.Height; ++y) {
    const auto* line = reinterpret_cast<const QRgb*>(straight.constScanLine(y));
    uchar* row = RowOf(dib, y);
    for (int x = 0; x < dib.Width; ++x, row += step) {
      row[0] = uchar(qBlue(line[x]));
      row[1] = uchar(qGreen(line[x]));
      row[2] = uchar(qRed(line[x]));
      if (step == 4) row[3] = uchar(qAlpha(line[x]));
    }
  }
  return dib;
}

}  // namespace

TDIBits GetDIBits(const TBitmap& bitmap) {
  if (bitmap.Empty()) return {};
  const QImage rgb = bitmap.Image().convertToFormat(QImage::Format_RGB32);
  switch (bitmap.PixelFormat()) {
    case pf1bit:
      return MonochromeDIB(rgb);
    case pf4bit:
      return PaletteDIB(rgb, 4);
    case pf8bit:
      return PaletteDIB(rgb, 8);
    case pf32bit:
      return TrueColorDIB(bitmap.Image(), 32);
    default:
      return TrueColorDIB(rgb, 24);
  }
}

void WriteTiffImage(TStream& stream, const TDIBits& image) {
  Check(image);
  quint16 photometric = 0;
  const TTiffKind kind = KindOf(image, photometric);
  const int bits = image.BitCount;
  const qint64 rowBytes =
      kind == tkRGB ? qint64(image.Width) * 3 : (qint64(image.Width) * bits + 7) / 8;
  const qint64 pixelBytes = rowBytes * image.Height;

  // Everything before the pixel rows, offsets counted from the image's start.
  TMemoryStream head;
  head.WriteUInt16(0x4949);  // "II"
  head.WriteUInt16(42);
  head.WriteUInt32(8);  // the directory's offset, filled in at the end
  quint32 colorMapAt = 0, bitsPerSampleAt = 0;
  const quint32 colorCount = 1u << std::min(bits, 8);
  if (kind == tkPalette) {
    colorMapAt = quint32(head.Size());
    for (int plane = 0; plane < 3; ++plane)
      for (quint32 i = 0; i < colorCount; ++i) {
        const QRgb c = i < quint32(image.Colors.size()) ? image.Colors[i] : 0;
        const int value = plane == 0 ? qRed(c) : plane == 1 ? qGreen(c) : qBlue(c);
        head.WriteUInt16(quint16(value * 256));
      }
  }
  const quint32 xResolutionAt = quint32(head.Size());
  head.WriteUInt32(kResolution[0]);
  head.WriteUInt32(kResolution[1]);
  const quint32 yResolutionAt = quint32(head.Size());
  head.WriteUInt32(kResolution[0]);
  head.WriteUInt32(kResolution[1]);
  if (kind == tkRGB) {
    bitsPerSampleAt = quint32(head.Size());
    for (int i = 0; i < 3; ++i) head.WriteUInt16(8);
  }
  const quint32 softwareAt = quint32(head.Size());
  head.WriteBuffer(kSoftware, kSoftwareBytes);
  // The rows start on a word boundary.
  if (head.Size() % 2) head.WriteUInt8(0);
  const qint64 pixelsAt = head.Size();
  // The directory follows the rows, on a word boundary as readers expect.
  const qint64 directoryAt = pixelsAt + pixelBytes + pixelBytes % 2;
  if (directoryAt + 2 + 16 * 12 + 4 > qint64(0xFFFFFFFF))
    throw ETiffError(
        QStringLiteral("A TIFF image of %1 x %2 pixels needs more than the 4 GB a TIFF file holds")
            .arg(image.Width)
            .arg(image.Height));

  const auto size = [](qint64 v) {
    return v <= 0xFFFF ? TEntry{0, kShort, 1, quint32(v)} : TEntry{0, kLong, 1, quint32(v)};
  };
  std::vector<TEntry> entries;
  const auto add = [&](quint16 tag, TEntry e) {
    e.Tag = tag;
    entries.push_back(e);
  };
  add(254, {0, kLong, 1, 0});  // NewSubfileType
  add(256, size(image.Width));
  add(257, size(image.Height));
  if (kind == tkRGB)
    add(258, {0, kShort, 3, bitsPerSampleAt});
  else
    add(258, {0, kShort, 1, quint32(bits)});
  add(259, {0, kShort, 1, 1});  // no compression
  add(262, {0, kShort, 1, photometric});
  add(273, {0, kLong, 1, quint32(pixelsAt)});
  add(277, {0, kShort, 1, kind == tkRGB ? 3u : 1u});
  add(278, {0, kLong, 1, quint32(image.Height)});
  add(279, {0, kLong, 1, quint32(pixelBytes)});
  add(282, {0, kRational, 1, xResolutionAt});
  add(283, {0, kRational, 1, yResolutionAt});
  if (kind == tkRGB) add(284, {0, kShort, 1, 1});  // chunky
  add(296, {0, kShort, 1, 2});                     // inch
  add(305, {0, kAscii, kSoftwareBytes, softwareAt});
  if (kind == tkPalette) add(320, {0, kShort, 3 * colorCount, colorMapAt});

  TMemoryStream directory;
  directory.WriteUInt16(quint16(entries.size()));
  for (const TEntry& e : entries) {
    directory.WriteUInt16(e.Tag);
    directory.WriteUInt16(e.Type);
    directory.WriteUInt32(e.Count);
    directory.WriteUInt32(e.Value);
  }
  directory.WriteUInt32(0);
  qToLittleEndian(quint32(directoryAt), head.Memory() + 4);

  stream.WriteBytes(head.Bytes());
  // The rows from the top down: the bits' last row first.
  const qint64 stride = image.Stride();
  const qint64 rowsPerChunk = std::max<qint64>(1, kChunkBytes / rowBytes);
  QByteArray chunk(std::min<qint64>(rowsPerChunk, image.Height) * rowBytes, '\0');
  const auto* bitsData = reinterpret_cast<const uchar*>(image.Bits.constData());
  for (qint64 y = 0; y < image.Height;) {
    const qint64 n = std::min<qint64>(rowsPerChunk, image.Height - y);
    for (qint64 i = 0; i < n; ++i, ++y)
      ConvertRow(bitsData + stride * (image.Height - 1 - y), image.Width, bits, kind, rowBytes,
                 reinterpret_cast<uchar*>(chunk.data()) + rowBytes * i);
    stream.WriteBuffer(chunk.constData(), rowBytes * n);
  }
  if (pixelBytes % 2) stream.WriteUInt8(0);
  stream.WriteBytes(directory.Bytes());
}

void BMP2TIFFStream(TStream& stream, const TBitmap& bitmap) {
  WriteTiffImage(stream, GetDIBits(bitmap));
}

void BMP2TIFFFile(const QString& FileName, const TBitmap& bitmap) {
  // The image is made before the file is touched, so a bitmap that cannot be written leaves an
  // existing file as it was.
  const TDIBits image = GetDIBits(bitmap);
  Check(image);
  SaveToFileAtomically(FileName, [&](TStream& s) { WriteTiffImage(s, image); });
}

}  // namespace lxr
