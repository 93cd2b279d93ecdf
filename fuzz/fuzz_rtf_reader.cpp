// Feeds arbitrary bytes to the RTF reader: each input must raise a reader error or give a
// document, never crash, hang or read outside its input. A document that reads is laid out at
// a narrow and a wide width and drawn into a metafile, so the layout meets whatever the reader
// lets through; lines must come one below the other.
#include <QTextDocument>
#include <cstdint>

#include "fuzz/fuzz_support.h"
#include "platform/core/exceptions.h"
#include "platform/core/startup.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/richtext/rich_text_layout.h"
#include "platform/richtext/rtf_reader.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lxr::fuzz::StartDrawing("fuzz_rtf_reader");
  lxr::InitializePlatform();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArrayView bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  QTextDocument document;
  try {
    lxr::ReadRtf(bytes, document);
  } catch (const lxr::ERtfError& e) {
    if (e.Offset() < 0 || e.Offset() > qsizetype(size)) __builtin_trap();
    return 0;
  }
  lxr::TFont font;
  for (int width : {30, 600}) {
    const lxr::TRichTextLayout layout(document, width, font);
    int top = 0;
    for (const lxr::TRichLine& line : layout.Lines()) {
      if (line.Top < top || line.Height < 0) __builtin_trap();
      top = line.Top + line.Height;
    }
    if (layout.Height() < top) __builtin_trap();
    lxr::TMetafile metafile;
    lxr::TMetafileCanvas canvas(&metafile, QString(), QString());
    layout.Draw(canvas, 0, 0, 2000);
    canvas.Finish();
  }
  return 0;
}
