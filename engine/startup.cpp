/*
 * Starts and stops the engine's units in a fixed order behind a shared call counter, so nested
 * starts and stops do the work only once.
 */
#include "engine/startup.h"

#include "engine/data_manager.h"
#include "engine/export_base.h"
#include "engine/expr_eval.h"
#include "engine/report.h"
#include "engine/rich_text.h"
#include "engine/shapes.h"
#include "engine/text_objects.h"
#include "engine/ui_seam.h"
#include "platform/core/startup.h"

namespace lxr {

namespace {
int gEngineStarts = 0;
}

void InitializeEngine() {
  if (gEngineStarts++ > 0) return;
  InitializePlatform();
  RegisterDataManagerClasses();
  RegisterTextObjectClasses();
  RegisterShapeClasses();
  InitializeReportUnit();
  RegisterRichTextClasses();
  RandomizeOnce();
  InitializeExportUnit();
}

void FinalizeEngine() {
  // A finalize with no prior start is ignored; otherwise only the call that brings the count to
  // zero shuts the units down.
  if (gEngineStarts == 0 || --gEngineStarts > 0) return;
  FinalizeExportUnit();
  UnRegisterRichTextClasses();
  FinalizeReportUnit();
  FinalizeProgressDlg();
  FinalizePlatform();
}

}  // namespace lxr
