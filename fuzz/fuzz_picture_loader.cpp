// Feeds arbitrary bytes to picture loading, both as a picture file (the format chosen by the
// first bytes: BMP, PNG, JPEG, GIF, icon, EMF, WMF) and as a picture's streamed "Data" form (class
// name, then the graphic's bytes): each must raise a library error or give a picture, never
// crash, hang or read outside its input. A picture that loads is drawn, and its "Data" form must
// load again to a picture of the same class and size.
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/core/exceptions.h"
#include "platform/core/startup.h"
#include "platform/core/stream.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/picture.h"

namespace {

void CheckLoaded(const lxr::TPicture& picture) {
  if (picture.Empty()) return;
  lxr::TBitmap target(16, 16);
  picture.Graphic()->Draw(*target.Canvas(), lxr::Rect(0, 0, 16, 16));
  (void)target.Image();
  lxr::TPicture again;
  try {
    again.SetData(picture.Data());
  } catch (const lxr::Exception&) {
    __builtin_trap();  // what we write must read back
  }
  if (again.Empty() || again.Graphic()->ClassName() != picture.Graphic()->ClassName() ||
      again.Width() != picture.Width() || again.Height() != picture.Height())
    __builtin_trap();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lxr::fuzz::StartDrawing("fuzz_picture_loader");
  lxr::InitializePlatform();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  {
    lxr::TPicture picture;
    bool loaded = true;
    try {
      lxr::TBytesStream in(bytes);
      picture.LoadFromStream(in);
    } catch (const lxr::Exception&) {
      loaded = false;
    }
    if (loaded) CheckLoaded(picture);
  }
  {
    lxr::TPicture picture;
    bool loaded = true;
    try {
      picture.SetData(bytes);
    } catch (const lxr::Exception&) {
      loaded = false;
    }
    if (loaded) CheckLoaded(picture);
  }
  return 0;
}
