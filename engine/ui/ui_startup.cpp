/*
 * Starts and stops the engine together with its windows. The first InitializeEngineUi registers
 * the grid classes and installs the dialog functions behind the seam; later calls only raise a
 * count. The last FinalizeEngineUi frees any progress dialog and leaves only the preview release
 * installed. The engine's own start-up and shut-down run on every call.
 */
#include "engine/ui/ui_startup.h"

#include <utility>

#include "engine/startup.h"
#include "engine/ui/parameter_dialog.h"
#include "engine/ui/preview_window.h"
#include "engine/ui/progress_dialog.h"
#include "engine/ui_seam.h"
#include "platform/ui/grids.h"
#include "platform/ui/list_view.h"

namespace lxr {

namespace {

// Nesting depth of InitializeEngineUi; only its steps from 0 to 1 and from 1 to 0 do anything
// here.
int gUiStarts = 0;

TLXRUserInterface EngineDialogs() {
  TLXRUserInterface dialogs;
  dialogs.CreateProgress = ui::CreateProgressDlg;
  dialogs.UpdateProgress = ui::UpdateProgressDlg;
  dialogs.DestroyProgress = ui::DestroyProgressDlg;
  dialogs.CancelPressed = ui::CancelPressed;
  dialogs.RunModal = ui::ShowModalCallBack;
  dialogs.FinalizeProgress = ui::FinalizeProgressDlg;
  dialogs.AskParameters = ShowParameterDialog;
  dialogs.ReleasePreview = ReleaseEmbeddedPreview;
  return dialogs;
}

}  // namespace

void ReleaseEmbeddedPreview(QObject* Window) {
  // The window no longer shows the report, which is going away, and closes.
  if (auto* form = dynamic_cast<TfrmLXPreview*>(Window)) {
    form->SetReport(nullptr);
    form->close();
  }
}

void InstallPreviewRelease() {
  // The installed interface is taken out, leaving an empty one for a moment, so the release can be
  // added only where none is set; putting it back keeps whatever dialogs were already there.
  TLXRUserInterface current = SetUserInterface({});
  if (!current.ReleasePreview) current.ReleasePreview = ReleaseEmbeddedPreview;
  SetUserInterface(std::move(current));
}

void InitializeEngineUi() {
  InitializeEngine();
  if (gUiStarts++ > 0) return;
  RegisterGridClasses();
  RegisterCellGridClasses();
  SetUserInterface(EngineDialogs());
}

void FinalizeEngineUi() {
  // A finalize without a matching initialize leaves the count at 0 and only finalizes the engine.
  if (gUiStarts > 0 && --gUiStarts == 0) {
    FinalizeProgressDlg();
    // Embedded preview windows may outlive the start-up; their reports still let them go.
    TLXRUserInterface headless;
    headless.ReleasePreview = ReleaseEmbeddedPreview;
    SetUserInterface(std::move(headless));
  }
  FinalizeEngine();
}

}  // namespace lxr
