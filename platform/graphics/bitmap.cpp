/*
 * Decodes Windows BMP data into a QImage after checking every size and offset against the data,
 * and encodes a bitmap back to BMP. It also backs TBitmap, which keeps its pixels in one QImage of
 * a 32-bit format whatever its pixel format. TBitmapCanvas opens a QPainter on that image at the
 * first drawing call, and TBitmap calls EndPaint to close it before it reads pixels from, resizes
 * or replaces the image. DecodeBmp feeds LoadFromStream; DibBits and InfoHeader feed SaveToStream
 * and ToDIB24; Reduce narrows the colours whenever the pixel format is set.
 */
#include "platform/graphics/bitmap.h"

#include <QtEndian>
#include <algorithm>
#include <bit>

#include "platform/core/exceptions.h"
#include "platform/core/stream.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TBitmapCanvas, TQtCanvas)
LXR_IMPLEMENT_CLASS(TBitmap, TGraphic)

namespace {

// Limits on a decoded or resized picture: each side at most kMaxSide and the area at most
// kMaxPixels, checked before any image is allocated.
constexpr int kMaxSide = 32768;
constexpr qint64 kMaxPixels = 64 * 1024 * 1024;
// Runs and skips let a few bytes of run-length data claim a picture of millions of pixels. Past
// a picture of kRleFreePixels, compressed data must hold a byte per kRlePixelsPerByte pixels
// (a run codes at most 255 pixels in 2 bytes; pictures of a real scene need far more).
constexpr qint64 kRleFreePixels = 1024 * 1024;
constexpr qint64 kRlePixelsPerByte = 512;

// Every decoding fault ends here, so DecodeBmp either returns a whole image or throws without
// handing back a partial one.
[[noreturn]] void Invalid(const QString& why) {
  throw EInvalidGraphic(QStringLiteral("Bitmap image is not valid: %1").arg(why));
}

// Little-endian reads at a byte offset; DecodeBmp checks that the offset plus the field width lies
// inside the data before each call.
quint16 U16(const QByteArray& d, qint64 at) {
  return qFromLittleEndian<quint16>(d.constData() + at);
}
quint32 U32(const QByteArray& d, qint64 at) {
  return qFromLittleEndian<quint32>(d.constData() + at);
}

// One colour channel of a bit-field pixel scaled to 0..255.
struct TChannel {
  quint32 Mask = 0;
  int Shift = 0;
  quint32 Max = 0;
  // Shift is the position of the mask's lowest set bit and Max is the mask shifted down; a zero
  // mask leaves the channel reading 0.
  explicit TChannel(quint32 mask) : Mask(mask) {
    if (!mask) return;
    Shift = std::countr_zero(mask);
    Max = mask >> Shift;
  }
  int Of(quint32 pixel) const {
    if (!Mask) return 0;
    // Scales with rounding: for the mask 0x001F, Shift is 0 and Max is 31, so a raw 16 gives (16 *
    // 255 + 15) / 31 = 132 and a raw 31 gives 255.
    return int((quint64((pixel & Mask) >> Shift) * 255 + Max / 2) / Max);
  }
};

// Appends v as little-endian bytes, the byte order of every BMP header field.
void PutLE16(QByteArray& b, quint16 v) {
  char c[2];
  qToLittleEndian(v, c);
  b.append(c, 2);
}
void PutLE32(QByteArray& b, quint32 v) {
  char c[4];
  qToLittleEndian(v, c);
  b.append(c, 4);
}

// Builds the 40-byte info header of an uncompressed image; a positive height marks rows stored
// bottom-up, and the colours used and important stay 0.
QByteArray InfoHeader(int width, int height, int bits, quint32 imageSize) {
  QByteArray h;
  PutLE32(h, 40);
  PutLE32(h, quint32(width));
  PutLE32(h, quint32(height));
  PutLE16(h, 1);
  PutLE16(h, quint16(bits));
  PutLE32(h, 0);  // BI_RGB
  PutLE32(h, imageSize);
  PutLE32(h, 3780);  // 96 pixels per inch
  PutLE32(h, 3780);
  PutLE32(h, 0);
  PutLE32(h, 0);
  return h;
}

// Rows bottom-up, padded to 4 bytes; 24 bits BGR or 32 bits BGRA (straight alpha).
QByteArray DibBits(const QImage& source, int bits) {
  // Non-premultiplied ARGB32, or RGB32 whose top byte is ignored, lets every pixel be read as one
  // QRgb with straight alpha.
  const QImage image =
      source.convertToFormat(bits == 32 ? QImage::Format_ARGB32 : QImage::Format_RGB32);
  const int w = image.width(), h = image.height();
  // Each row is padded to a multiple of 4 bytes: 3 pixels of 24 bits take 9 bytes and a stride of
  // (72 + 31) / 32 * 4 = 12. The array starts zeroed, so the padding bytes stay 0.
  const qsizetype stride = ((qsizetype(w) * bits + 31) / 32) * 4;
  QByteArray out(stride * h, '\0');
  for (int y = 0; y < h; ++y) {
    // Output row y takes image row h - 1 - y, so the bottom row is written first.
    const auto* src = reinterpret_cast<const QRgb*>(image.constScanLine(h - 1 - y));
    auto* dst = reinterpret_cast<uchar*>(out.data() + stride * y);
    for (int x = 0; x < w; ++x) {
      *dst++ = uchar(qBlue(src[x]));
      *dst++ = uchar(qGreen(src[x]));
      *dst++ = uchar(qRed(src[x]));
      if (bits == 32) *dst++ = uchar(qAlpha(src[x]));
    }
  }
  return out;
}

QImage NewImage(int width, int height, TPixelFormat format) {
  // pf32bit gets a premultiplied alpha image and every other format RGB32; the fill makes every
  // new pixel white.
  QImage image(width, height,
               format == pf32bit ? QImage::Format_ARGB32_Premultiplied : QImage::Format_RGB32);
  image.fill(Qt::white);
  return image;
}

// The colours a pixel format can hold: the image reduced and widened again.
QImage Reduce(const QImage& image, TPixelFormat format) {
  // A null image is passed through. Every other result comes back in a 32-bit format, so the
  // stored image keeps one layout whatever the pixel format.
  if (image.isNull()) return image;
  switch (format) {
    case pf1bit:
      return image.convertToFormat(QImage::Format_Mono, Qt::ThresholdDither)
          .convertToFormat(QImage::Format_RGB32);
    case pf4bit:
    case pf8bit: {
      // pf4bit first lets Qt build its own palette, and only if that needs more than 16 entries
      // are the colours mapped onto ClassicColors.
      QImage reduced = image.convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
      if (format == pf4bit && reduced.colorCount() > 16)
        reduced =
            image.convertToFormat(QImage::Format_Indexed8, ClassicColors(), Qt::ThresholdDither);
      return reduced.convertToFormat(QImage::Format_RGB32);
    }
    case pf15bit:
      return image.convertToFormat(QImage::Format_RGB555).convertToFormat(QImage::Format_RGB32);
    case pf16bit:
      return image.convertToFormat(QImage::Format_RGB16).convertToFormat(QImage::Format_RGB32);
    case pf32bit:
      return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
    // pfDevice, pf24bit and any other format keep every colour but drop alpha.
    default:
      return image.convertToFormat(QImage::Format_RGB32);
  }
}

// Run-length pixel data of 4 or 8 bits per pixel, bottom row first, from `at` to the end of
// the data. Decoded into a cleared image: pixels the runs skip or never reach keep palette
// entry 0, the same on every load. Runs past the right edge are cut off there; data cut short
// ends the picture where it stops.
QImage DecodeRle(const QByteArray& data, qint64 at, int width, int rows, int bits,
                 const QList<QRgb>& palette) {
  // Indexed8 lets runs write palette indexes directly, and fill(0) gives every untouched pixel
  // palette entry 0.
  QImage image(width, rows, QImage::Format_Indexed8);
  image.setColorTable(palette);
  image.fill(0);
  const auto* p = reinterpret_cast<const uchar*>(data.constData());
  const qint64 end = data.size();
  // The position; y counts rows from the bottom. Both may run past the image.
  qint64 x = 0, y = 0;
  // `count` pixels from x on; pixel(i) gives the palette index of the i-th.
  auto put = [&](int count, auto pixel) {
    // Rows past the top are skipped, and n is clipped to what remains of the row. Once x passes
    // width, width - x is negative and nothing is written, though x still advances.
    if (y < rows)
      for (qint64 i = 0, n = std::min<qint64>(count, width - x); i < n; ++i)
        image.scanLine(int(rows - 1 - y))[x + i] = uchar(pixel(int(i)));
    x += count;
  };
  // Each pass reads a two-byte pair; the loop ends when fewer than two bytes remain or every row
  // has been passed.
  while (at + 2 <= end && y < rows) {
    // A count above 0 is a run of count pixels using value; a count of 0 makes value an escape
    // code.
    const int count = p[at], value = p[at + 1];
    at += 2;
    if (count > 0) {
      // A run of one index, or of two alternating 4-bit indexes.
      put(count, [&](int i) { return bits == 8 ? value : i % 2 ? value & 0xF : value >> 4; });
      continue;
    }
    if (value == 0) {  // end of the row
      x = 0;
      ++y;
    } else if (value == 1) {  // end of the picture
      break;
    } else if (value == 2) {  // move right and up
      if (at + 2 > end) break;
      // The delta bytes are unsigned, so this escape only moves right and up. It may move past the
      // image, which either ends the loop or leaves later runs unwritten.
      x += p[at];
      y += p[at + 1];
      at += 2;
    } else {  // `value` pixels as they stand, padded to 16 bits
      // Four-bit literals pack two pixels per byte: 5 pixels take (5 + 1) / 2 = 3 bytes plus 1 pad
      // byte to reach an even count, while 4 pixels of 8 bits take 4 bytes and no pad.
      const qint64 bytes = bits == 8 ? value : (value + 1) / 2;
      // A literal that runs past the data ends the picture, and the pixels already placed stay.
      if (at + bytes > end) break;
      const uchar* literal = p + at;
      put(value, [&](int i) {
        return bits == 8 ? literal[i] : i % 2 ? literal[i / 2] & 0xF : literal[i / 2] >> 4;
      });
      at += bytes + bytes % 2;
    }
  }
  // RLE images carry no alpha, so they end as RGB32 like opaque uncompressed ones.
  return image.convertToFormat(QImage::Format_RGB32);
}

}  // namespace

// Built once on the first call; by C++ rules a function-local static is initialised only once,
// even across threads.
const QList<QRgb>& ClassicColors() {
  static const QList<QRgb> colors = {
      qRgb(0, 0, 0),       qRgb(128, 0, 0),   qRgb(0, 128, 0),   qRgb(128, 128, 0),
      qRgb(0, 0, 128),     qRgb(128, 0, 128), qRgb(0, 128, 128), qRgb(128, 128, 128),
      qRgb(192, 192, 192), qRgb(255, 0, 0),   qRgb(0, 255, 0),   qRgb(255, 255, 0),
      qRgb(0, 0, 255),     qRgb(255, 0, 255), qRgb(0, 255, 255), qRgb(255, 255, 255)};
  return colors;
}

QImage DecodeBmp(const QByteArray& data, TPixelFormat* format) {
  const qint64 n = data.size();
  // The 14 bytes of the file header plus the 12 of the smallest info header must be present before
  // any field is read.
  if (n < 14 + 12) Invalid(QStringLiteral("the file is too short"));
  if (data[0] != 'B' || data[1] != 'M') Invalid(QStringLiteral("the file is not a BMP file"));
  // offBits is where the pixel data starts; it is checked against the header end and the file size
  // only after the palette is read.
  const qint64 offBits = U32(data, 10);
  const qint64 headerSize = U32(data, 14);
  if (headerSize != 12 && headerSize != 40 && headerSize != 52 && headerSize != 56 &&
      headerSize != 64 && headerSize != 108 && headerSize != 124)
    Invalid(QStringLiteral("unknown header size %1").arg(headerSize));
  // The whole info header must lie in the data, so every later fixed-offset read inside it is
  // within bounds.
  if (14 + headerSize > n) Invalid(QStringLiteral("the header is truncated"));

  qint64 width, height;
  int planes, bits;
  quint32 compression = 0, colorsUsed = 0;
  int paletteEntry = 4;
  // The 12-byte header has 16-bit sizes, with the height read as signed, no compression or colour
  // count, and 3-byte palette entries. Longer headers share the 40-byte layout for these fields.
  if (headerSize == 12) {
    width = U16(data, 18);
    height = qint16(U16(data, 20));
    planes = U16(data, 22);
    bits = U16(data, 24);
    paletteEntry = 3;
  } else {
    width = qint32(U32(data, 18));
    height = qint32(U32(data, 22));
    planes = U16(data, 26);
    bits = U16(data, 28);
    compression = U32(data, 30);
    colorsUsed = U32(data, 46);
  }
  // A negative height means rows are stored top row first: -100 gives 100 rows read top-down.
  const bool topDown = height < 0;
  const qint64 rows = topDown ? -height : height;
  if (width <= 0 || rows <= 0)
    Invalid(QStringLiteral("the image size %1 x %2 is not valid").arg(width).arg(height));
  // width and rows are qint64 here, so width * rows cannot overflow before it is compared with the
  // limit.
  if (width > kMaxSide || rows > kMaxSide || width * rows > kMaxPixels)
    Invalid(QStringLiteral("the image size %1 x %2 is too large").arg(width).arg(rows));
  if (planes != 1) Invalid(QStringLiteral("the plane count is %1").arg(planes));
  if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
    Invalid(QStringLiteral("%1 bits per pixel are not supported").arg(bits));
  enum { kRGB = 0, kRLE8 = 1, kRLE4 = 2, kBitFields = 3 };
  // RLE8 needs 8 bits, RLE4 needs 4 bits and bit fields need 16 or 32 bits; any compression number
  // above 3 is rejected.
  const bool rle = compression == kRLE8 || compression == kRLE4;
  if (compression > kBitFields || (compression == kRLE8 && bits != 8) ||
      (compression == kRLE4 && bits != 4) ||
      (compression == kBitFields && bits != 16 && bits != 32))
    Invalid(QStringLiteral("compression %1 with %2 bits per pixel is not supported")
                .arg(compression)
                .arg(bits));
  // DecodeRle fills rows from the bottom only, so top-down RLE data is refused instead of being
  // decoded.
  if (rle && topDown) Invalid(QStringLiteral("a compressed image cannot be top-down"));

  qint64 tableStart = 14 + headerSize;
  quint32 masks[4] = {0, 0, 0, 0};
  if (compression == kBitFields) {
    // The masks follow a 40-byte header and are part of the longer ones.
    const qint64 maskAt = 14 + 40;
    // Headers of 56 bytes or more also hold an alpha mask. A 40-byte header is followed by its
    // masks, so the palette start moves past them.
    const int count = headerSize >= 56 ? 4 : 3;
    if (headerSize == 40) tableStart += 12;
    if (maskAt + 4 * count > n) Invalid(QStringLiteral("the colour masks are truncated"));
    for (int i = 0; i < count; ++i) masks[i] = U32(data, maskAt + 4 * i);
  } else if (bits == 16) {
    // Uncompressed 16-bit pixels use these fixed masks, which the format switch below reports as
    // pf15bit.
    masks[0] = 0x7C00, masks[1] = 0x03E0, masks[2] = 0x001F;
  }

  QList<QRgb> palette;
  if (bits <= 8) {
    const qint64 maxColors = qint64(1) << bits;
    // A colorsUsed of 0 means a full table of 1 << bits entries; a larger count is refused.
    const qint64 count = colorsUsed ? qint64(colorsUsed) : maxColors;
    if (count > maxColors)
      Invalid(QStringLiteral("the palette has %1 colours for %2 bits").arg(count).arg(bits));
    if (tableStart + count * paletteEntry > n) Invalid(QStringLiteral("the palette is truncated"));
    // Entries are stored blue, green, red. The table is then padded with black to 1 << bits
    // entries, so every index the pixel data can hold finds a colour.
    for (qint64 i = 0; i < count; ++i) {
      const auto* e =
          reinterpret_cast<const uchar*>(data.constData() + tableStart + i * paletteEntry);
      palette << qRgb(e[2], e[1], e[0]);
    }
    while (palette.size() < maxColors) palette << qRgb(0, 0, 0);
    tableStart += count * paletteEntry;
  }
  // Pixel data may not start inside the headers or past the end of the data.
  if (offBits < 14 + headerSize || offBits > n)
    Invalid(QStringLiteral("the pixel data offset %1 is outside the file").arg(offBits));

  // The pixel format follows the bit count alone; 16-bit files count as pf16bit only when their
  // green mask is 0x07E0.
  if (format) {
    switch (bits) {
      case 1:
        *format = pf1bit;
        break;
      case 4:
        *format = pf4bit;
        break;
      case 8:
        *format = pf8bit;
        break;
      case 16:
        *format = masks[1] == 0x07E0 ? pf16bit : pf15bit;
        break;
      case 32:
        *format = pf32bit;
        break;
      default:
        *format = pf24bit;
    }
  }

  // For example, a 4096 x 4096 RLE picture has 16,777,216 pixels, more than kRleFreePixels, so it
  // needs at least 16,777,216 / 512 = 32,768 bytes after offBits.
  if (rle && width * rows > std::max(kRleFreePixels, (n - offBits) * kRlePixelsPerByte))
    Invalid(QStringLiteral("the compressed image of %1 x %2 pixels has only %3 bytes of data")
                .arg(width)
                .arg(rows)
                .arg(n - offBits));
  // RLE data is decoded in its own pass; the stride check below applies to uncompressed rows only.
  if (rle) return DecodeRle(data, offBits, int(width), int(rows), bits, palette);

  // 10 pixels of 4 bits need 40 bits, so a row takes (40 + 31) / 32 * 4 = 8 bytes.
  const qint64 stride = ((width * bits + 31) / 32) * 4;
  // Every row must lie within the data, so the loop below never reads past it.
  if (offBits + stride * rows > n) Invalid(QStringLiteral("the pixel data is truncated"));

  const TChannel red(masks[0]), green(masks[1]), blue(masks[2]), alpha(masks[3]);
  bool hasAlpha = false;
  // Pixels are built as straight ARGB32 and converted only once, at the end.
  QImage image(int(width), int(rows), QImage::Format_ARGB32);
  for (qint64 row = 0; row < rows; ++row) {
    const auto* src = reinterpret_cast<const uchar*>(data.constData() + offBits + row * stride);
    // Bottom-up files fill the image from its last scanline, and top-down files fill it in order.
    auto* dst = reinterpret_cast<QRgb*>(image.scanLine(int(topDown ? row : rows - 1 - row)));
    for (qint64 x = 0; x < width; ++x) {
      switch (bits) {
        case 1:
          // At 1 bit the most significant bit is the leftmost pixel; at 4 bits the high nibble
          // comes first.
          dst[x] = palette[(src[x / 8] >> (7 - x % 8)) & 1];
          break;
        case 4:
          dst[x] = palette[(src[x / 2] >> (x % 2 ? 0 : 4)) & 0xF];
          break;
        case 8:
          dst[x] = palette[src[x]];
          break;
        case 16: {
          // A 16-bit pixel is two little-endian bytes, split into channels by the masks.
          const quint32 v = quint32(src[2 * x]) | (quint32(src[2 * x + 1]) << 8);
          dst[x] = qRgb(red.Of(v), green.Of(v), blue.Of(v));
          break;
        }
        case 24:
          dst[x] = qRgb(src[3 * x + 2], src[3 * x + 1], src[3 * x]);
          break;
        default: {
          const quint32 v = qFromLittleEndian<quint32>(src + 4 * x);
          // With bit fields, alpha comes from its mask or is 255; a pixel marks the image as
          // having alpha only when that mask gives it a nonzero value.
          if (compression == kBitFields) {
            const int a = masks[3] ? alpha.Of(v) : 255;
            hasAlpha |= masks[3] && a != 0;
            dst[x] = qRgba(red.Of(v), green.Of(v), blue.Of(v), a);
          } else {
            // Plain 32-bit pixels are BGRA, and any nonzero fourth byte marks the image as having
            // alpha.
            hasAlpha |= (v >> 24) != 0;
            dst[x] = qRgba(src[4 * x + 2], src[4 * x + 1], src[4 * x], src[4 * x + 3]);
          }
        }
      }
    }
  }
  // 32-bit files that leave the fourth byte zero everywhere mean an opaque image.
  if (bits == 32 && hasAlpha) return image.convertToFormat(QImage::Format_ARGB32_Premultiplied);
  return image.convertToFormat(QImage::Format_RGB32);
}

// ---------------------------------------------------------------------------------------------

TBitmapCanvas::~TBitmapCanvas() {
  // Ends any open painter before the canvas is destroyed.
  EndPaint();
}

// The painter begins lazily on the first drawing call after EndPaint. It gives null when the
// canvas has no bitmap, when the image is empty or when begin fails.
QPainter* TBitmapCanvas::ActivePainter() {
  if (!FBitmap) return nullptr;
  if (!FOwnPainter.isActive()) {
    if (FBitmap->FImage.isNull()) return nullptr;
    if (!FOwnPainter.begin(&FBitmap->FImage)) return nullptr;
    // The painter is registered through SetPainter each time it begins and is cleared again in
    // EndPaint.
    SetPainter(&FOwnPainter);
  }
  return &FOwnPainter;
}

void TBitmapCanvas::EndPaint() {
  if (FOwnPainter.isActive()) FOwnPainter.end();
  SetPainter(nullptr);
}

QImage TBitmapCanvas::GrabImage(const TRect& rect) const {
  if (!FBitmap) return {};
  // Painting is ended first so no painter is open on the image while it is copied; the next
  // drawing call begins a new one.
  FBitmap->EndPaint();
  return FBitmap->FImage.copy(QRect(rect.Left, rect.Top, rect.Width(), rect.Height()));
}

// ---------------------------------------------------------------------------------------------

TBitmap::TBitmap() = default;

// SetSize goes through Resize, which makes a white pf24bit image for a new bitmap.
TBitmap::TBitmap(int width, int height) {
  SetSize(width, height);
}

TBitmap::~TBitmap() {
  // The canvas's painter must end while the image still exists.
  FCanvas.reset();
}

void TBitmap::EndPaint() const {
  if (FCanvas) FCanvas->EndPaint();
}

// Copying from a bitmap ends painting on both sides first, then takes its image, format and
// transparency settings as they are.
void TBitmap::Assign(const TPersistent* source) {
  if (auto* b = dynamic_cast<const TBitmap*>(source)) {
    if (b == this) return;
    b->EndPaint();
    EndPaint();
    FImage = b->FImage;
    FPixelFormat = b->FPixelFormat;
    FTransparentColor = b->FTransparentColor;
    FTransparentMode = b->FTransparentMode;
    SetTransparent(b->Transparent());
    return;
  }
  // Any other graphic is drawn onto a new white image of its size, which gives a pf24bit bitmap;
  // an empty graphic leaves an empty bitmap.
  if (auto* g = dynamic_cast<const TGraphic*>(source)) {
    EndPaint();
    FImage = QImage();
    FPixelFormat = pf24bit;
    if (!g->Empty()) {
      SetSize(g->Width(), g->Height());
      g->Draw(*Canvas(), Rect(0, 0, g->Width(), g->Height()));
      // Ends the painter that the drawing opened, so the image holds the finished drawing.
      EndPaint();
    }
    SetTransparent(g->Transparent());
    return;
  }
  TGraphic::Assign(source);
}

bool TBitmap::Empty() const {
  return FImage.isNull();
}
int TBitmap::Width() const {
  return FImage.width();
}
int TBitmap::Height() const {
  return FImage.height();
}

void TBitmap::SetWidth(int width) {
  Resize(width, Height());
}
void TBitmap::SetHeight(int height) {
  Resize(Width(), height);
}
void TBitmap::SetSize(int width, int height) {
  Resize(width, height);
}

// The width and height setters and SetSize all end here. Negative sizes count as 0, an unchanged
// size does nothing, and a size over the limits throws before anything changes.
void TBitmap::Resize(int width, int height) {
  width = std::max(0, width);
  height = std::max(0, height);
  if (width == Width() && height == Height()) return;
  if (width > kMaxSide || height > kMaxSide || qint64(width) * height > kMaxPixels)
    throw EOutOfResources(
        QStringLiteral("Bitmap of %1 x %2 pixels is too large").arg(width).arg(height));
  EndPaint();
  // A zero side leaves an empty bitmap.
  if (width == 0 || height == 0) {
    FImage = QImage();
    return;
  }
  QImage image = NewImage(width, height, FPixelFormat);
  if (!FImage.isNull()) {
    QPainter p(&image);
    // Source mode copies the old pixels, alpha included, over the white ones instead of blending
    // them. Pixels beyond the new size are dropped, and new pixels stay white.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, FImage);
  }
  FImage = image;
}

void TBitmap::SetPixelFormat(TPixelFormat format) {
  // pfCustom is kept as pf24bit.
  if (format == pfCustom) format = pf24bit;
  if (format == FPixelFormat) return;
  EndPaint();
  FPixelFormat = format;
  // Reduction is lasting: switching back to pf24bit does not restore colours lost in a narrower
  // format.
  FImage = Reduce(FImage, format);
}

// Turning monochrome off switches to pfDevice only when the format is pf1bit now; any other format
// stays.
void TBitmap::SetMonochrome(bool mono) {
  if (mono)
    SetPixelFormat(pf1bit);
  else if (Monochrome())
    SetPixelFormat(pfDevice);
}

TColor TBitmap::TransparentColor() const {
  // The bottom-left pixel is column 0 of row height - 1 in the image.
  if (FTransparentMode == tmFixed && FTransparentColor != clDefault) return FTransparentColor;
  if (Empty()) return clDefault;
  EndPaint();
  const QRgb px = FImage.pixel(0, FImage.height() - 1);
  return RGBColor(qRed(px), qGreen(px), qBlue(px));
}

void TBitmap::SetTransparentColor(TColor color) {
  FTransparentColor = color;
  // Setting clDefault goes back to tmAuto, so the bottom-left pixel is used again.
  FTransparentMode = color == clDefault ? tmAuto : tmFixed;
}

TBitmapCanvas* TBitmap::Canvas() {
  // The canvas is made on first use and lives until the bitmap is destroyed.
  if (!FCanvas) FCanvas = std::make_unique<TBitmapCanvas>(this);
  return FCanvas.get();
}

const QImage& TBitmap::Image() const {
  EndPaint();
  return FImage;
}

void TBitmap::SetImage(const QImage& image) {
  EndPaint();
  if (image.isNull()) {
    FImage = QImage();
    return;
  }
  // Images with an alpha channel become pf32bit and the others pf24bit.
  FPixelFormat = image.hasAlphaChannel() ? pf32bit : pf24bit;
  FImage = Reduce(image, FPixelFormat);
}

void TBitmap::Draw(TCanvas& canvas, const TRect& rect) const {
  if (Empty()) return;
  EndPaint();
  const TRect whole{0, 0, FImage.width(), FImage.height()};
  if (Transparent()) {
    // Every pixel whose red, green and blue match the key becomes fully transparent, whatever its
    // own alpha; only the copy is changed, not the stored image.
    const TColor key = ColorToRGB(TransparentColor());
    const QRgb keyRgb = qRgb(GetRValue(key), GetGValue(key), GetBValue(key));
    QImage masked = FImage.convertToFormat(QImage::Format_ARGB32);
    for (int y = 0; y < masked.height(); ++y) {
      auto* line = reinterpret_cast<QRgb*>(masked.scanLine(y));
      for (int x = 0; x < masked.width(); ++x)
        if ((line[x] | 0xFF000000u) == keyRgb) line[x] = 0;
    }
    canvas.StretchImage(rect, masked, whole);
    return;
  }
  canvas.StretchImage(rect, FImage, whole);
}

void TBitmap::LoadFromStream(TStream& stream) {
  // Everything from the stream's position to its end is taken as one BMP; no data at all clears
  // the bitmap.
  const QByteArray data = stream.ReadBytes(stream.Size() - stream.Position());
  if (data.isEmpty()) {
    EndPaint();
    FImage = QImage();
    return;
  }
  TPixelFormat format = pf24bit;
  // Decoding comes before any member changes, so a throwing DecodeBmp leaves the image and the
  // format as they were.
  const QImage image = DecodeBmp(data, &format);
  EndPaint();
  FPixelFormat = format;
  FImage = image;
}

void TBitmap::SaveToStream(TStream& stream) const {
  if (Empty()) return;
  EndPaint();
  // Only pf32bit keeps alpha; every other format is written as 24 bits.
  const int bits = FPixelFormat == pf32bit ? 32 : 24;
  const QByteArray pixels = DibBits(FImage, bits);
  const QByteArray info = InfoHeader(Width(), Height(), bits, quint32(pixels.size()));
  // The 14-byte file header holds the signature, the whole file size, a reserved 0 and the pixel
  // offset 14 + 40 = 54. A 2 x 2 picture at 24 bits has rows of 8 bytes, so 16 pixel bytes and a
  // file of 70 bytes.
  QByteArray file("BM");
  PutLE32(file, quint32(14 + info.size() + pixels.size()));
  PutLE32(file, 0);
  PutLE32(file, quint32(14 + info.size()));
  stream.WriteBytes(file + info + pixels);
}

void TBitmap::LoadFromFile(const QString& fileName) {
  TFileStream stream(fileName, fmOpenRead);
  LoadFromStream(stream);
}

void TBitmap::SaveToFile(const QString& fileName) const {
  SaveToFileAtomically(fileName, [this](TStream& s) { SaveToStream(s); });
}

// The result is always 24 bits without alpha, whatever the pixel format; an empty bitmap gives an
// empty header and empty bits.
TDIB24 TBitmap::ToDIB24() const {
  TDIB24 dib;
  if (Empty()) return dib;
  EndPaint();
  dib.Bits = DibBits(FImage, 24);
  dib.Header = InfoHeader(Width(), Height(), 24, quint32(dib.Bits.size()));
  return dib;
}

}  // namespace lxr
