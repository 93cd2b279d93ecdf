/*
 * Holds one process-wide TLXRUserInterface and forwards each engine call to the matching member.
 * Where that member is empty, the headless behaviour applies: False from the progress functions, a
 * direct call for the modal run, and a check of the parameters instead of asking them.
 * ProgressCanceled prefers the current run's own cancellation to the dialog's button.
 */
#include "engine/ui_seam.h"

#include <utility>

#include "engine/report_types.h"
#include "engine/run_context.h"

namespace lxr {

namespace {

// A function-local static, built on its first use, whatever the order of static initialisation.
TLXRUserInterface& Installed() {
  static TLXRUserInterface ui;
  return ui;
}

}  // namespace

TLXRUserInterface SetUserInterface(TLXRUserInterface UI) {
  // Swaps in the new interface and hands back the old one, so a caller can restore or adjust it,
  // as InstallPreviewRelease does.
  return std::exchange(Installed(), std::move(UI));
}

bool HasUserInterface() {
  const TLXRUserInterface& ui = Installed();
  return ui.CreateProgress || ui.UpdateProgress || ui.DestroyProgress || ui.CancelPressed ||
         ui.RunModal || ui.FinalizeProgress || ui.AskParameters || ui.ReleasePreview;
}

// --- Progress ------------------------------------------------------------------------------

bool CreateProgressDlg(int LangShift, const QString& Caption, const QString& Status,
                       const QString& CancelCaption, int Min, int Max, int Position) {
  const auto& create = Installed().CreateProgress;
  return create && create(LangShift, Caption, Status, CancelCaption, Min, Max, Position);
}

bool UpdateProgressDlg(const QString& Status, int Position) {
  const auto& update = Installed().UpdateProgress;
  return update && update(Status, Position);
}

bool DestroyProgressDlg() {
  const auto& destroy = Installed().DestroyProgress;
  return destroy && destroy();
}

bool ProgressCancelPressed() {
  const auto& pressed = Installed().CancelPressed;
  return pressed && pressed();
}

bool ProgressCanceled() {
  // A run on this thread answers for itself; only without one is the dialog's Cancel button asked.
  if (TRunContext* run = TRunContext::Current()) return run->Canceled();
  return ProgressCancelPressed();
}

void ShowModalCallBack(TLXRCallBack CallBack) {
  if (const auto& run = Installed().RunModal) {
    run(std::move(CallBack));
    return;
  }
  // Headless, the work runs at once on the caller's thread; an empty CallBack does nothing.
  if (CallBack) CallBack();
}

void FinalizeProgressDlg() {
  if (const auto& finalize = Installed().FinalizeProgress) finalize();
}

// --- Parameters ----------------------------------------------------------------------------

bool AskParameterValues(TLXRParameters& Params, int LangShift) {
  if (const auto& ask = Installed().AskParameters) return ask(Params, LangShift);
  for (int i = 0; i < Params.Count(); ++i) {
    const TLXRParameter& p = *Params.GetParameter(i);
    // An empty and a null value both count as unanswered; the first such parameter in index order
    // raises, and no later one is checked.
    if (p.Value().IsEmpty() || p.Value().IsNull()) throw ELXRUnansweredParameter(p.Name());
  }
  return true;
}

// --- Preview windows -----------------------------------------------------------------------

void ReleasePreviewWindow(QObject* Window) {
  if (const auto& release = Installed().ReleasePreview) release(Window);
}

}  // namespace lxr
