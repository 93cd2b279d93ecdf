/*
 * Implements the run's services: the parameter check, the headless asker, cancel polling with stop
 * replay, the thread-local current run and the default dialog-backed sink and asker. Canceled
 * either polls the token and the sink or, during a replay, answers from a count that BeginCount
 * and ReplayStop set. TCurrentScope chains the runs of one thread so that each scope restores the
 * run it replaced. The installed sink and asker forward to the functions behind engine/ui_seam.h,
 * and the asker falls back to headless answers off the application thread.
 */
#include "engine/run_context.h"

#include <QCoreApplication>
#include <QThread>

#include "engine/report_types.h"
#include "engine/ui_seam.h"
#include "platform/graphics/cursors.h"

namespace lxr {

TProgressSink::~TProgressSink() = default;
TParameterAsker::~TParameterAsker() = default;

// Without a QCoreApplication instance this is false, so no window is attempted.
bool OnApplicationThread() {
  const QCoreApplication* app = QCoreApplication::instance();
  return app && app->thread() == QThread::currentThread();
}

// With pmAskUndefined, a parameter that already holds a value is left alone.
bool MustAskParameter(const TLXRParameter& P) {
  if (P.ParameterMode() == pmAskAlways) return true;
  return P.Value().IsEmpty() || P.Value().IsNull();
}

ELXRUnansweredParameter::ELXRUnansweredParameter(const QString& parameter)
    : ELXRParameterError(
          QStringLiteral("Parameter '%1' must be asked, and no value was given for it")
              .arg(parameter)),
      FParameter(parameter) {}

THeadlessParameterAsker::THeadlessParameterAsker(const QHash<QString, Variant>& values)
    : FValues(values) {}

void THeadlessParameterAsker::SetValue(const QString& name, const Variant& value) {
  FValues.insert(name, value);
}

// Names are matched as exact QHash keys. The language shift is unused because nothing is shown.
bool THeadlessParameterAsker::Ask(TLXRParameters& params, int) {
  // Every parameter is checked before the first one changes: a failure changes nothing.
  for (int i = 0; i < params.Count(); ++i) {
    const TLXRParameter& p = *params.GetParameter(i);
    if (MustAskParameter(p) && !FValues.contains(p.Name())) throw ELXRUnansweredParameter(p.Name());
  }
  for (int i = 0; i < params.Count(); ++i) {
    TLXRParameter& p = *params.GetParameter(i);
    if (MustAskParameter(p)) p.SetValue(FValues.value(p.Name()));
  }
  return true;
}

// A null token falls back to FOwnCancel, so FCancel is never null.
TRunContext::TRunContext(TProgressSink& progress, TParameterAsker& asker, TCancelToken* cancel)
    : FProgress(&progress), FAsker(&asker), FCancel(cancel ? cancel : &FOwnCancel) {}

// Example: a counted pass hears "go on" three times, then ReplayStop sets FReplayLeft to 3. The
// replay answers false three times and then true on every later call.
bool TRunContext::Canceled() {
  if (FReplayLeft >= 0) {
    if (FReplayLeft == 0) return true;
    --FReplayLeft;
    return false;
  }
  // A sink's request is copied into the token, so later polls see it without asking the sink
  // again.
  if (!FCancel->Canceled() && FProgress->CancelRequested()) FCancel->Cancel();
  const bool canceled = FCancel->Canceled();
  if (!canceled) ++FGoOnAnswers;
  return canceled;
}

namespace {
thread_local TRunContext* tlsCurrentRun = nullptr;
}  // namespace

TRunContext* TRunContext::Current() {
  return tlsCurrentRun;
}

// Nested scopes must end in reverse order, or a stale outer run is restored.
TRunContext::TCurrentScope::TCurrentScope(TRunContext& run) : FOuter(tlsCurrentRun) {
  tlsCurrentRun = &run;
}

TRunContext::TCurrentScope::~TCurrentScope() {
  tlsCurrentRun = FOuter;
}

// Resetting FReplayLeft here also ends any replay still running.
void TRunContext::BeginCount() {
  FGoOnAnswers = 0;
  FReplayLeft = -1;
}

void TRunContext::ReplayStop() {
  FReplayLeft = FGoOnAnswers;
}

namespace {

// The progress display the program installed behind engine/ui_seam.h (the progress dialog), or
// none when it runs headless.
class TInstalledProgressSink : public TProgressSink {
 public:
  void Begin(const TProgressStart& s) override {
    CreateProgressDlg(s.LangShift, s.Caption, s.Status, s.CancelCaption, s.Min, s.Max, s.Position);
  }
  void Step(const QString& status, int position) override { UpdateProgressDlg(status, position); }
  void End() override { DestroyProgressDlg(); }
  void Run(const std::function<void()>& work) override { ShowModalCallBack(work); }
  bool CancelRequested() override { return ProgressCancelPressed(); }
  // The screen cursor is only touched on the application thread.
  void Busy(bool busy) override {
    if (OnApplicationThread()) SetScreenCursor(busy ? crHourGlass : crDefault);
  }
};

// The parameter questions the program installed (the parameter dialog). Off the application
// thread no window can be shown: the headless asker names the parameter that lacks a value.
class TInstalledParameterAsker : public TParameterAsker {
 public:
  bool Ask(TLXRParameters& params, int langShift) override {
    // The asker holds no values, so any parameter that must be asked throws
    // ELXRUnansweredParameter.
    if (!OnApplicationThread()) return THeadlessParameterAsker().Ask(params, langShift);
    return AskParameterValues(params, langShift);
  }
};

}  // namespace

TProgressSink& DialogProgressSink() {
  static TInstalledProgressSink sink;
  return sink;
}

TParameterAsker& DialogParameterAsker() {
  static TInstalledParameterAsker asker;
  return asker;
}

}  // namespace lxr
