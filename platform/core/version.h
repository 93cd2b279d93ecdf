#pragma once

// The library's one version: the CMake package, the pkg-config file, the shared library's file
// name and the product name the components show ("LXReport 1.0", ProductVersion) all carry it.
// CMakeLists.txt reads the three numbers from here.

#include "platform/core/export_macro.h"

#define LXR_VERSION_MAJOR 1
#define LXR_VERSION_MINOR 0
#define LXR_VERSION_PATCH 0
#define LXR_VERSION_STRING "1.0.0"
// One number to compare in #if: 0x010000 for 1.0.0.
#define LXR_VERSION ((LXR_VERSION_MAJOR << 16) | (LXR_VERSION_MINOR << 8) | LXR_VERSION_PATCH)

namespace lxr {

// The version of the library the program runs with, "1.0.0" (LXR_VERSION_STRING is the version
// of the headers it was compiled with).
LXR_EXPORT const char* LibraryVersion();

}  // namespace lxr
