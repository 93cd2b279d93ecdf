#pragma once

#include "platform/core/export_macro.h"

namespace lxr {

// Start-up and shut-down of the report engine, in a fixed order and never from static
// constructors. Both count their calls: only the first start-up and the matching last shut-down
// do the work. The platform layer is started first and shut down last.
LXR_EXPORT void InitializeEngine();
LXR_EXPORT void FinalizeEngine();

// Runs InitializeEngine for its lifetime.
class LXR_EXPORT TEngineScope {
 public:
  TEngineScope() { InitializeEngine(); }
  ~TEngineScope() { FinalizeEngine(); }
  TEngineScope(const TEngineScope&) = delete;
  TEngineScope& operator=(const TEngineScope&) = delete;
};

}  // namespace lxr
