// Feeds arbitrary bytes to the BMP reader: loading must raise EInvalidGraphic or give a bitmap,
// never crash, hang or read outside its input; a bitmap that loads must give the same pixels
// when loaded again, and save and load again with the same size and, below 32 bits, the same
// pixels.
#include <cstdint>

#include "platform/core/exceptions.h"
#include "platform/core/stream.h"
#include "platform/graphics/bitmap.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  lxr::TBitmap bitmap;
  try {
    lxr::TBytesStream in(bytes);
    bitmap.LoadFromStream(in);
  } catch (const lxr::EInvalidGraphic&) {
    if (!bitmap.Empty()) __builtin_trap();  // a failed load leaves the bitmap as it was
    return 0;
  }
  if (bitmap.Empty()) return 0;
  // Run-length data can describe a large image in a few bytes; saving it again says nothing new
  // and takes seconds under the sanitizers.
  if (qint64(bitmap.Width()) * bitmap.Height() > 1024 * 1024) return 0;
  (void)bitmap.ToDIB24();

  // Loaded again while the first image lives, into other memory: pixels the file leaves out
  // must not depend on what that memory held.
  lxr::TBitmap reloaded;
  lxr::TBytesStream in(bytes);
  reloaded.LoadFromStream(in);
  if (reloaded.Image() != bitmap.Image()) __builtin_trap();

  lxr::TMemoryStream saved;
  bitmap.SaveToStream(saved);
  lxr::TBitmap again;
  try {
    lxr::TBytesStream in(saved.Bytes());
    again.LoadFromStream(in);
  } catch (const lxr::EInvalidGraphic&) {
    __builtin_trap();  // what we write must read back
  }
  if (again.Width() != bitmap.Width() || again.Height() != bitmap.Height()) __builtin_trap();
  // Alpha is stored straight and held premultiplied, so 32-bit colours may round.
  if (bitmap.PixelFormat() != lxr::pf32bit &&
      again.Image().convertToFormat(QImage::Format_RGB32) !=
          bitmap.Image().convertToFormat(QImage::Format_RGB32))
    __builtin_trap();
  return 0;
}
