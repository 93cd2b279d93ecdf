// Feeds arbitrary bytes, as a prepared-report file (or one page's metafile), through every
// registered export filter by the export driver, once into one file and once into a file per
// page and bar, in a scratch folder removed afterwards: nothing may crash, hang, read outside
// the input or exhaust memory.
#include <cstdint>
#include <cstdlib>

#include "fuzz/fuzz_export_support.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lxr::fuzz::StartExport("fuzz_lrp_export");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lxr::fuzz::WithPages(
      data, size, [](lxr::TLXPrintBaseComponent& store, const lxr::fuzz::TScratch& scratch) {
        const std::vector<lxr::TLXRRegisterExport>* exports = lxr::LXRExports();
        if (!exports || exports->empty()) std::abort();  // the road would be empty
        for (const lxr::TLXRRegisterExport& entry : *exports)
          if (const lxr::TClass* filter = lxr::GetLXRExportClass(entry.ExportClassName))
            lxr::fuzz::ExportPages(store, *filter, scratch, entry.FileExtension);
      });
  return 0;
}
