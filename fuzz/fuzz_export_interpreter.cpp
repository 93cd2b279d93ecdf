// Feeds arbitrary bytes, as a page metafile of a prepared-report file, to the export record
// interpreter (every kind of item collected, then sorted into the grid) and to the text
// filter's placement: nothing may crash, hang, read outside the records or allocate without
// bound.
#include <cstdint>
#include <cstdlib>

#include "export/export_attributes.h"
#include "export/text_filters.h"
#include "fuzz/fuzz_support.h"
#include "platform/core/exceptions.h"
#include "platform/graphics/metafile.h"

namespace {

// The grid's filter with every kind of item; SaveToFile of this class writes no file.
class TGridProbe : public lxr::TLXRExportAttributes {
 public:
  TGridProbe() : TLXRExportAttributes(nullptr) {
    SetRecordKinds({lxr::rkText, lxr::rkLine, lxr::rkRectangle, lxr::rkEllipse, lxr::rkPicture});
  }
};

// The text filter's lines without writing them.
class TTextProbe : public lxr::TLXRExportToText {
 public:
  TTextProbe() : TLXRExportToText(nullptr) {}
};

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lxr::fuzz::StartEngine("fuzz_export_interpreter");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), qsizetype(size));
  lxr::TMetafile metafile;
  try {
    metafile.LoadFromBytes(bytes);
  } catch (const lxr::Exception&) {
    return 0;
  }
  try {
    TGridProbe grid;
    grid.StartExport();
    grid.NewPage(0, 0);
    lxr::EnumerateForExport(grid, metafile);
    grid.SaveToFile(QStringLiteral("unused"));
    // Every column of every row that holds text has a cell.
    if (grid.ColCount() > 0 && grid.Records().size() < size_t(grid.ColCount())) std::abort();
    grid.EndExport();
  } catch (const lxr::Exception&) {
  }
  try {
    TTextProbe text;
    text.StartExport();
    text.NewPage(0, 0);
    lxr::EnumerateForExport(text, metafile);
    if (text.Lines().size() > lxr::TLXRExportToText::kMaxLines + 1) std::abort();
    text.EndExport();
  } catch (const lxr::Exception&) {
  }
  return 0;
}
