// Feeds arbitrary bytes to the enhanced-metafile reader: loading must raise EMetafileError or
// succeed, and whatever loads must enumerate and decode its records without crashing, hanging
// or reading outside its input.
#include <cstdint>

#include "platform/core/exceptions.h"
#include "platform/graphics/emf_enumerator.h"
#include "platform/graphics/emf_format.h"
#include "platform/graphics/metafile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  lxr::TMetafile metafile;
  try {
    metafile.LoadFromBytes(bytes);
  } catch (const lxr::EMetafileError& e) {
    // The error points inside the input, at a record when it names one.
    if (e.Offset() < -1 || e.Offset() >= qint64(size) + 1) __builtin_trap();
    if (e.RecordIndex() >= 0 && e.Offset() < 0) __builtin_trap();
    return 0;
  }
  try {
    lxr::TEmfEnumerator e(metafile);
    e.Enumerate([](const lxr::TEmfEnumRecord& r, lxr::TEmfEnumerator& en) {
      // The decoders the player and the export interpreter use.
      switch (r.Type()) {
        case lxr::EMR_EXTTEXTOUTA:
        case lxr::EMR_EXTTEXTOUTW:
          lxr::TEmrExtTextOut::Read(r.View);
          break;
        case lxr::EMR_SMALLTEXTOUT:
          lxr::TEmrSmallTextOut::Read(r.View);
          break;
        case lxr::EMR_STRETCHDIBITS:
          lxr::TEmrStretchDIBits::Read(r.View).Dib.ToImage();
          break;
        case lxr::EMR_BITBLT:
        case lxr::EMR_STRETCHBLT:
          lxr::TEmrBitBlt::Read(r.View).Dib.ToImage();
          break;
        default:
          break;
      }
      (void)en.SelectedFontBytes();
      return true;
    });
  } catch (const lxr::EMetafileError&) {
    __builtin_trap();  // validated records must decode
  }
  lxr::TMemoryStream out;
  metafile.SaveToStream(out);
  if (out.Bytes() != bytes) __builtin_trap();  // load -> save must be byte-identical
  return 0;
}
