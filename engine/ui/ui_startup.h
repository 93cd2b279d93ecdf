#pragma once

// Start-up and shut-down of the report engine with its windows: the engine's own start-up, the
// grid controls' classes, and the dialogs installed behind engine/ui_seam.h (progress,
// parameters, embedded previews). Counted like the engine's pair; a program with windows uses
// these instead of InitializeEngine and FinalizeEngine.

class QObject;

namespace lxr {

void InitializeEngineUi();
void FinalizeEngineUi();

// Lets an embedded preview window go: it drops the report and closes.
void ReleaseEmbeddedPreview(QObject* Window);
// Makes sure the engine lets embedded preview windows go before their report is freed, even in
// a program that did not start the windows (the windows' entry points call it).
void InstallPreviewRelease();

// Runs InitializeEngineUi for its lifetime.
class TEngineUiScope {
 public:
  TEngineUiScope() { InitializeEngineUi(); }
  ~TEngineUiScope() { FinalizeEngineUi(); }
  TEngineUiScope(const TEngineUiScope&) = delete;
  TEngineUiScope& operator=(const TEngineUiScope&) = delete;
};

}  // namespace lxr
