/*
 * Returns the version string compiled into the library binary, for checking at run time.
 */
#include "platform/core/version.h"

namespace lxr {

const char* LibraryVersion() {
  return LXR_VERSION_STRING;
}

}  // namespace lxr
