#include "autoprint/auto_print_startup.h"

#include "autoprint/print_data.h"
#include "engine/startup.h"

namespace lxr {

namespace {
int gAutoPrintStarts = 0;
}

void InitializeAutoPrint() {
  InitializeEngine();
  if (gAutoPrintStarts++ > 0) return;
  RegisterAutoPrintClasses();
}

void FinalizeAutoPrint() {
  if (gAutoPrintStarts > 0 && --gAutoPrintStarts == 0) UnRegisterAutoPrintClasses();
  FinalizeEngine();
}

}  // namespace lxr
