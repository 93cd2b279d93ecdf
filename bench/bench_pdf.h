// The PDF export filter, for the benchmarks that write what they prepared.
#pragma once

#include "engine/export_base.h"

namespace lxr::bench {

// The registered PDF export filter's class, or null while it is not built.
inline const TClass* PdfFilter() {
  if (const auto* exports = LXRExports())
    for (const TLXRRegisterExport& entry : *exports)
      if (entry.FileExtension.compare(QLatin1String("PDF"), Qt::CaseInsensitive) == 0)
        return GetLXRExportClass(entry.ExportClassName);
  return nullptr;
}

}  // namespace lxr::bench
