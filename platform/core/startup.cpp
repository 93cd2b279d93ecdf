#include "platform/core/startup.h"

namespace lxr {

namespace {
int gPlatformStarts = 0;
}

void InitializePlatform() {
  if (gPlatformStarts++ > 0) return;
}

void FinalizePlatform() {
  if (gPlatformStarts == 0 || --gPlatformStarts > 0) return;
}

}  // namespace lxr
