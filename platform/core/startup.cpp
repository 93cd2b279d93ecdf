#include "platform/core/startup.h"

#include "platform/core/sysutils.h"
#include "platform/data/dataset.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/picture.h"
#include "platform/printing/printer.h"

namespace lxr {

namespace {
int gPlatformStarts = 0;
}

void InitializePlatform() {
  if (gPlatformStarts++ > 0) return;
  // Number and date formats follow the user's locale from here on.
  LoadFormatSettingsFromLocale();
  RegisterDataClasses();
  // Picture formats in a fixed order: the raster formats, then the metafiles.
  RegisterStandardGraphicFormats();
  RegisterMetafileFormats();
}

void FinalizePlatform() {
  if (gPlatformStarts == 0 || --gPlatformStarts > 0) return;
  FreePrinter();
}

}  // namespace lxr
