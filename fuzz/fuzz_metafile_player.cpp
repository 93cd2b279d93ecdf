// Feeds arbitrary bytes (enhanced or Windows metafiles) to the metafile loader and plays what
// loads onto an image and onto the recorder, and converts it to the Windows form: nothing may
// crash, hang or read outside its input.
#include <QImage>
#include <QPainter>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/core/exceptions.h"
#include "platform/core/stream.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/metafile_player.h"
#include "platform/graphics/wmf_converter.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lxr::fuzz::StartDrawing("fuzz_metafile_player");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  lxr::TMetafile metafile;
  try {
    metafile.LoadFromBytes(bytes);
  } catch (const lxr::EMetafileError&) {
    return 0;
  }
  QImage image(64, 64, QImage::Format_RGB32);
  {
    QPainter painter(&image);
    lxr::PlayMetafile(metafile, painter, QRectF(0, 0, 64, 64));
  }
  lxr::TMetafile again;
  {
    lxr::TMetafileCanvas canvas(&again, {}, {});
    canvas.StretchDraw({0, 0, 32, 32}, &metafile);
  }
  const QByteArray wmf = lxr::ConvertEmfToWmf(metafile);
  try {
    lxr::ReadWmf(wmf);
  } catch (const lxr::EMetafileError&) {
    __builtin_trap();  // what we write must read back
  }
  return 0;
}
