#pragma once

namespace lxr {

// Start-up and shut-down of the report engine, in a fixed order and never from static
// constructors. Both count their calls: only the first start-up and the matching last shut-down
// do the work. The platform layer is started first and shut down last.
void InitializeEngine();
void FinalizeEngine();

// Runs InitializeEngine for its lifetime.
class TEngineScope {
 public:
  TEngineScope() { InitializeEngine(); }
  ~TEngineScope() { FinalizeEngine(); }
  TEngineScope(const TEngineScope&) = delete;
  TEngineScope& operator=(const TEngineScope&) = delete;
};

}  // namespace lxr
