// Feeds arbitrary bytes, as a page metafile, through the table-shaped filters (HTML with its
// picture files, XML, Excel, Lotus 1-2-3, Quattro Pro, RTF) into files of a scratch folder: nothing
// may crash, hang, read outside the records or write a table the format cannot address.
#include <QDir>
#include <QTemporaryDir>
#include <cstdint>
#include <cstdlib>

#include "export/markup_filters.h"
#include "export/rtf_filter.h"
#include "export/worksheet_filters.h"
#include "fuzz/fuzz_support.h"
#include "platform/core/exceptions.h"
#include "platform/graphics/metafile.h"

namespace {

QTemporaryDir* gScratch = nullptr;

template <class Filter>
void Run(const lxr::TMetafile& metafile, const char* name) {
  try {
    Filter filter(nullptr);
    filter.StartExport();
    filter.NewPage(0, 0);
    lxr::EnumerateForExport(filter, metafile);
    filter.SaveToFile(gScratch->filePath(QLatin1String(name)));
    filter.EndExport();
  } catch (const lxr::Exception&) {
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lxr::fuzz::StartEngine("fuzz_sheet_export");
  gScratch = new QTemporaryDir();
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
  Run<lxr::TLXRExportToHTML>(metafile, "page.html");
  Run<lxr::TLXRExportToXML>(metafile, "page.xml");
  Run<lxr::TLXRExportToExcel>(metafile, "page.xls");
  Run<lxr::TLXRExportToLotus>(metafile, "page.wk1");
  Run<lxr::TLXRExportToQuattroPro>(metafile, "page.wq1");
  Run<lxr::TLXRExportToRTF>(metafile, "page.rtf");
  // Picture files pile up otherwise.
  QDir scratch(gScratch->path());
  for (const QString& file : scratch.entryList(QDir::Files)) scratch.remove(file);
  return 0;
}
