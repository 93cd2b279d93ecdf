#pragma once

// Start-up and shut-down of the table printers: the engine first, then their classes registered
// for streaming. Both count their calls, like the engine's.

namespace lxr {

void InitializeAutoPrint();
void FinalizeAutoPrint();

// Runs InitializeAutoPrint for its lifetime.
class TAutoPrintScope {
 public:
  TAutoPrintScope() { InitializeAutoPrint(); }
  ~TAutoPrintScope() { FinalizeAutoPrint(); }
  TAutoPrintScope(const TAutoPrintScope&) = delete;
  TAutoPrintScope& operator=(const TAutoPrintScope&) = delete;
};

}  // namespace lxr
