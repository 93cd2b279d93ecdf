// Feeds arbitrary bytes to the picture readers: an input starting with a zero byte is a
// picture's streamed data after it (a class name, then the graphic's own bytes), any other
// input a picture file whose format its first bytes give. Loading must succeed or raise a
// library error, never crash, hang or read outside the input; what loads is drawn onto a
// bitmap and onto the metafile recorder, and loads to the same pixels every time.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/core/exceptions.h"
#include "platform/core/startup.h"
#include "platform/core/stream.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/picture.h"

namespace {

void Load(lxr::TPicture& picture, const QByteArray& bytes, bool asData) {
  if (asData) {
    picture.SetData(bytes);
  } else {
    lxr::TBytesStream stream(bytes);
    picture.LoadFromStream(stream);
  }
}

void Check(const QByteArray& bytes, bool asData) {
  lxr::TPicture picture;
  try {
    Load(picture, bytes, asData);
  } catch (const lxr::Exception&) {
    return;
  }
  if (picture.Empty()) return;
  // Pixels the file leaves out must not depend on the memory the decoder was given.
  if (auto* bitmap = dynamic_cast<lxr::TBitmap*>(picture.Graphic())) {
    lxr::TPicture again;
    Load(again, bytes, asData);
    if (bitmap->Image() != dynamic_cast<lxr::TBitmap*>(again.Graphic())->Image()) __builtin_trap();
  }
  lxr::TBitmap target(64, 64);
  target.Canvas()->StretchDraw({0, 0, 64, 64}, picture.Graphic());
  lxr::TMetafile recorded;
  lxr::TMetafileCanvas canvas(&recorded, {}, {});
  canvas.StretchDraw({0, 0, 32, 32}, picture.Graphic());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lxr::fuzz::StartDrawing("fuzz_picture");
  lxr::InitializePlatform();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  if (!bytes.isEmpty() && bytes[0] == 0)
    Check(bytes.mid(1), true);
  else
    Check(bytes, false);
  return 0;
}
