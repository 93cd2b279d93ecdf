#pragma once

// Uncompressed TIFF images from bitmaps: little-endian, one strip, one directory.
//
// Layout of an image written by WriteTiffImage, offsets from where the image starts:
//   0   "II", 42, the directory's offset (filled in last)
//   8   palette images: the colour map (red, green then blue plane, 2^bits 16-bit values each,
//       a component c stored as c x 256), X and Y resolution (96/1 each, the resolution the pages are
//       drawn at), the software text
//       "LXR report" (10 bytes), the pixel rows;
//       RGB images: X and Y resolution, the bits per sample (8, 8, 8), the software text, the
//       pixel rows (so a 24-bit image's rows start at 40);
//       black-and-white images: as palette images without the colour map;
//   then the directory on a word boundary: its entry count, the entries sorted by tag and a
//   next-directory offset of 0.
// Width and length are SHORT when they fit and LONG otherwise, so images taller than 65,535 rows
// are read correctly.

#include <QByteArray>
#include <QList>
#include <QRgb>
#include <QString>

#include "platform/core/exceptions.h"

namespace lxr {

class TBitmap;
class TStream;

// An image the TIFF writer cannot write (no pixels, a bit count it does not know, bits that do
// not match the size, a file beyond the 4 GB a TIFF file can address).
LXR_DECLARE_EXCEPTION(ETiffError, Exception);

// A bitmap in device-independent form: rows bottom-up, each padded to 4 bytes, as a BMP file
// holds them.
struct TDIBits {
  int Width = 0;
  int Height = 0;
  // 1, 2, 4 or 8 (with a colour table), 16 (5-5-5), 24 (blue, green, red) or 32 (blue, green,
  // red, unused).
  int BitCount = 0;
  // The colour table of 1 to 8 bits; entries it lacks are black.
  QList<QRgb> Colors;
  QByteArray Bits;

  // Bytes from one row to the next.
  qint64 Stride() const { return ((qint64(Width) * BitCount + 31) / 32) * 4; }
};

// The bitmap at its pixel format: pf1bit gives 1 bit (black, white), pf4bit 4 bits and pf8bit
// 8 bits with the colours of the image in ascending order (more colours than fit are mapped to
// the sixteen classic ones for 4 bits and reduced for 8 bits); pf32bit gives 32 bits, every
// other format 24 bits (15 and 16-bit bitmaps hold only colours those formats can show). An
// empty bitmap gives an empty TDIBits.
TDIBits GetDIBits(const TBitmap& bitmap);

// Writes the image at the stream's position; every offset inside counts from there, so the
// image is whole wherever it lands. 1-bit images with a black and a white entry are written as
// black-and-white images, other 1-bit and 2, 4 and 8-bit images as palette images, 16, 24 and
// 32-bit images as 8-bit RGB. Raises ETiffError (before writing anything) for an image it
// cannot write; write errors of the stream propagate.
void WriteTiffImage(TStream& stream, const TDIBits& image);

// The bitmap's device-independent form written by WriteTiffImage at the stream's position.
void BMP2TIFFStream(TStream& stream, const TBitmap& bitmap);
// The same into a file, which replaces a file of that name only when it was written completely.
void BMP2TIFFFile(const QString& FileName, const TBitmap& bitmap);

}  // namespace lxr
