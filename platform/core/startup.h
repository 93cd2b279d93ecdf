#pragma once

namespace lxr {

// Start-up and shut-down of the platform layer: class registrations and process-wide objects,
// in a fixed order. Counted like the engine's pair.
void InitializePlatform();
void FinalizePlatform();

}  // namespace lxr
