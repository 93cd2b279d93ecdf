#pragma once

#include "platform/core/export_macro.h"

namespace lxr {

// Start-up and shut-down of the platform layer: class registrations and process-wide objects,
// in a fixed order. Counted like the engine's pair.
LXR_EXPORT void InitializePlatform();
LXR_EXPORT void FinalizePlatform();

}  // namespace lxr
