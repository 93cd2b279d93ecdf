#pragma once

#include "platform/core/export_macro.h"

// Start-up and shut-down of the table printers: the engine first, then their classes registered
// for streaming. Both count their calls, like the engine's.

namespace lxr {

LXR_EXPORT void InitializeAutoPrint();
LXR_EXPORT void FinalizeAutoPrint();

// Registers the classes of every table printer (dataset, string grid, list view, text file, and
// their styles and totals) for streaming; InitializeAutoPrint does it at start-up.
LXR_EXPORT void RegisterAutoPrintClasses();
LXR_EXPORT void UnRegisterAutoPrintClasses();

// Runs InitializeAutoPrint for its lifetime.
class LXR_EXPORT TAutoPrintScope {
 public:
  TAutoPrintScope() { InitializeAutoPrint(); }
  ~TAutoPrintScope() { FinalizeAutoPrint(); }
  TAutoPrintScope(const TAutoPrintScope&) = delete;
  TAutoPrintScope& operator=(const TAutoPrintScope&) = delete;
};

}  // namespace lxr
