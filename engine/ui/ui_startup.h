#pragma once

#include "platform/core/export_macro.h"

// Start-up and shut-down of the report engine with its windows: the engine's own start-up, the
// grid controls' classes, and the dialogs installed behind engine/ui_seam.h (progress,
// parameters, embedded previews). Counted like the engine's pair; a program with windows uses
// these instead of InitializeEngine and FinalizeEngine.

class QObject;

namespace lxr {

LXR_EXPORT void InitializeEngineUi();
LXR_EXPORT void FinalizeEngineUi();

// Lets an embedded preview window go: it drops the report and closes.
LXR_EXPORT void ReleaseEmbeddedPreview(QObject* Window);
// Makes sure the engine lets embedded preview windows go before their report is freed, even in
// a program that did not start the windows (the windows' entry points call it).
LXR_EXPORT void InstallPreviewRelease();

// Runs InitializeEngineUi for its lifetime.
class LXR_EXPORT TEngineUiScope {
 public:
  TEngineUiScope() { InitializeEngineUi(); }
  ~TEngineUiScope() { FinalizeEngineUi(); }
  TEngineUiScope(const TEngineUiScope&) = delete;
  TEngineUiScope& operator=(const TEngineUiScope&) = delete;
};

}  // namespace lxr
