#include "engine/ui_seam.h"

#include <algorithm>
#include <utility>

#include "engine/report_types.h"

namespace lxr {

namespace {

TLXRUserInterface& Installed() {
  static TLXRUserInterface ui;
  return ui;
}

// The answers "go on" given since BeginProgressCount, and those a replay still owes (-1: none).
int gGoOnAnswers = 0;
int gReplayLeft = -1;

}  // namespace

TLXRUserInterface SetUserInterface(TLXRUserInterface UI) {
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

bool ProgressCanceled() {
  if (gReplayLeft >= 0) {
    if (gReplayLeft == 0) return true;
    --gReplayLeft;
    return false;
  }
  const auto& pressed = Installed().CancelPressed;
  const bool canceled = pressed && pressed();
  if (!canceled) ++gGoOnAnswers;
  return canceled;
}

void BeginProgressCount() {
  gGoOnAnswers = 0;
  gReplayLeft = -1;
}

int ProgressCount() {
  return gGoOnAnswers;
}

void ReplayProgressCount(int answers) {
  gReplayLeft = std::max(0, answers);
}

void EndProgressCount() {
  BeginProgressCount();
}

void ShowModalCallBack(TLXRCallBack CallBack) {
  if (const auto& run = Installed().RunModal) {
    run(std::move(CallBack));
    return;
  }
  if (CallBack) CallBack();
}

void FinalizeProgressDlg() {
  if (const auto& finalize = Installed().FinalizeProgress) finalize();
}

// --- Parameters ----------------------------------------------------------------------------

ELXRParameterNotAsked::ELXRParameterNotAsked(QString AParameterName)
    : Exception(QStringLiteral("Parameter '%1' needs a value and there is no dialog to ask for "
                               "it; give it a value before preparing the report")
                    .arg(AParameterName)),
      ParameterName(std::move(AParameterName)) {}

bool MustAskParameter(const TLXRParameter& P) {
  if (P.ParameterMode() == pmAskAlways) return true;
  return P.Value().IsEmpty() || P.Value().IsNull();
}

bool AskParameterValues(TLXRParameters& Params, int LangShift) {
  if (const auto& ask = Installed().AskParameters) return ask(Params, LangShift);
  for (int i = 0; i < Params.Count(); ++i) {
    const TLXRParameter& p = *Params.GetParameter(i);
    if (p.Value().IsEmpty() || p.Value().IsNull()) throw ELXRParameterNotAsked(p.Name());
  }
  return true;
}

// --- Preview windows -----------------------------------------------------------------------

void ReleasePreviewWindow(QObject* Window) {
  if (const auto& release = Installed().ReleasePreview) release(Window);
}

}  // namespace lxr
