// Feeds arbitrary bytes, as a page metafile, through the table-shaped filters (HTML with its
// picture files, XML, Excel, Lotus 1-2-3, Quattro Pro, RTF) into files of a scratch folder: nothing
// may crash, hang, read outside the records or write a table the format cannot address.
#include <cstdint>
#include <cstdlib>

#include "export/markup_filters.h"
#include "export/rtf_filter.h"
#include "export/worksheet_filters.h"
#include "fuzz/fuzz_support.h"
#include "platform/core/exceptions.h"
#include "platform/graphics/metafile.h"

namespace {

template <class Filter>
void Run(const lxr::TMetafile& metafile, const lxr::fuzz::TScratch& scratch, const char* name) {
  try {
    Filter filter(nullptr);
    filter.StartExport();
    filter.NewPage(0, 0);
    lxr::EnumerateForExport(filter, metafile);
    filter.SaveToFile(scratch.File(QLatin1String(name)));
    filter.EndExport();
  } catch (const lxr::Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lxr::fuzz::StartEngine("fuzz_sheet_export");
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
  // The folder and the picture files written beside the pages go when the input is done.
  const lxr::fuzz::TScratch scratch;
  if (!scratch.IsValid()) std::abort();
  Run<lxr::TLXRExportToHTML>(metafile, scratch, "page.html");
  Run<lxr::TLXRExportToXML>(metafile, scratch, "page.xml");
  Run<lxr::TLXRExportToExcel>(metafile, scratch, "page.xls");
  Run<lxr::TLXRExportToLotus>(metafile, scratch, "page.wk1");
  Run<lxr::TLXRExportToQuattroPro>(metafile, scratch, "page.wq1");
  Run<lxr::TLXRExportToRTF>(metafile, scratch, "page.rtf");
  return 0;
}
