#pragma once

#include "platform/core/export_macro.h"

// Start-up and shut-down of the export layer: the engine first, then the filters' classes
// registered and the export registry filled with them in the dialog's order. Both count their
// calls, like the engine's.

namespace lxr {

LXR_EXPORT void InitializeExport();
LXR_EXPORT void FinalizeExport();

// Runs InitializeExport for its lifetime.
class LXR_EXPORT TExportScope {
 public:
  TExportScope() { InitializeExport(); }
  ~TExportScope() { FinalizeExport(); }
  TExportScope(const TExportScope&) = delete;
  TExportScope& operator=(const TExportScope&) = delete;
};

}  // namespace lxr
