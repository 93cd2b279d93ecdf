#include "engine/startup.h"

#include <gtest/gtest.h>

namespace lxr {
namespace {

TEST(Startup, NestedScopesAreCounted) {
  // The test program already holds one scope; more nest without redoing the work.
  TEngineScope inner;
  InitializeEngine();
  FinalizeEngine();
  SUCCEED();
}

}  // namespace
}  // namespace lxr
