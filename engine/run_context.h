#pragma once

// One preparation run: where the layout stands (the cursor), whether the run is to stop (the
// cancel token), where its progress goes (the progress sink) and who answers the parameters that
// must be asked (the parameter asker). `TLXPrintBaseComponent::Prepare` makes one per run and the
// generation code reads and moves the cursor through it. The cursor, the token and the services
// belong to the run; what `Prepare` still shares with the whole process (the global printer's
// settings it swaps in and back, the format settings, the shared data manager) allows one
// preparation at a time (docs/ARCHITECTURE.md, "Threads").
//
// No widgets here: the dialog-backed sink and asker live with their dialogs
// (engine/ui/progress_dialog.h, engine/ui/parameter_dialog.h), put behind engine/ui_seam.h at
// start-up; the headless ones below serve programs without a screen, worker threads and tests.

#include <QHash>
#include <QString>
#include <atomic>
#include <functional>

#include "platform/core/exceptions.h"
#include "platform/core/export_macro.h"
#include "platform/core/variant.h"

namespace lxr {

class TLXRParameter;
class TLXRParameters;

// Where the page being produced stands, in screen pixels from the page's top edge. Page and bar
// count from 0; Page is -1 before the first page.
struct TLayoutCursor {
  int Page = -1;
  int Bar = 0;
  int Column = 0;
  int CurHeight = -1;
  int MaxPageHeight = 0;
  // The height of the band (or row) measured or drawn last.
  int LastPageHeight = 0;
  // The strip of the current bar and column (reports only).
  int BarWidth = 0;
  int ColumnLeft = 0;
  int ColumnTop = 0;
  int ColumnBottom = 0;
  // The current page has printed no detail yet.
  bool WasNewPage = false;
};

// Asks a run to stop. Any thread may set it; the run polls it between records and bands.
class TCancelToken {
 public:
  void Cancel() { FCanceled.store(true, std::memory_order_release); }
  bool Canceled() const { return FCanceled.load(std::memory_order_acquire); }
  void Reset() { FCanceled.store(false, std::memory_order_release); }

 private:
  std::atomic<bool> FCanceled{false};
};

// What a progress display shows when work begins: texts in the work's language and the range
// of positions (a range of 0 to 0 has no bar).
struct TProgressStart {
  int LangShift = 0;
  QString Caption;
  QString Status;
  QString CancelCaption;
  int Min = 0;
  int Max = 0;
  int Position = 0;
};

// Where a run reports its progress. Begin and End come in pairs (nested pairs share the display
// of the outer one); Step reports a status and a position between them.
class LXR_EXPORT TProgressSink {
 public:
  virtual ~TProgressSink();
  virtual void Begin(const TProgressStart& start) = 0;
  virtual void Step(const QString& status, int position) = 0;
  virtual void End() = 0;
  // Runs the work: a dialog runs it from its modal loop, so its windows stay painted; the
  // default runs it directly. An exception of the work passes on to the caller.
  virtual void Run(const std::function<void()>& work) { work(); }
  // Whether the person watching asked to stop; the run then sets its cancel token.
  virtual bool CancelRequested() { return false; }
  // The run is busy (the mouse cursor of a screen shows it) or done.
  virtual void Busy(bool) {}
};

// Shows nothing; the sink of programs without a screen and of worker threads.
class LXR_EXPORT THeadlessProgressSink : public TProgressSink {
 public:
  void Begin(const TProgressStart&) override {}
  void Step(const QString&, int) override {}
  void End() override {}
};

// Answers the parameters that must be asked before a report is prepared.
class LXR_EXPORT TParameterAsker {
 public:
  virtual ~TParameterAsker();
  // Fills in the parameters that must be asked (MustAskParameter). False when the person asked
  // cancels; the parameters are then as they were.
  virtual bool Ask(TLXRParameters& params, int langShift) = 0;
};

// True on the application's thread, where windows may be shown; false on worker threads and
// without an application object.
LXR_EXPORT bool OnApplicationThread();

// True when P has to be asked: always, or while it holds no value (unassigned or Null).
LXR_EXPORT bool MustAskParameter(const TLXRParameter& P);

LXR_DECLARE_EXCEPTION(ELXRParameterError, Exception);

// Raised when a parameter must be asked and nobody can answer it.
class LXR_EXPORT ELXRUnansweredParameter : public ELXRParameterError {
 public:
  explicit ELXRUnansweredParameter(const QString& parameter);
  const QString& Parameter() const { return FParameter; }

 private:
  QString FParameter;
};

// Answers from values given beforehand, by parameter name (as ParamByName matches). A parameter
// that must be
// asked and has no given value raises ELXRUnansweredParameter naming it, before any
// parameter changes.
class LXR_EXPORT THeadlessParameterAsker : public TParameterAsker {
 public:
  THeadlessParameterAsker() = default;
  explicit THeadlessParameterAsker(const QHash<QString, Variant>& values);
  void SetValue(const QString& name, const Variant& value);
  bool Ask(TLXRParameters& params, int langShift) override;

 private:
  QHash<QString, Variant> FValues;
};

// The defaults of a run: the sink and asker of the user interface installed behind
// engine/ui_seam.h (the progress dialog and the parameter dialog, engine/ui/), headless when the
// program installed none.
LXR_EXPORT TProgressSink& DialogProgressSink();
LXR_EXPORT TParameterAsker& DialogParameterAsker();

// The services a run uses; null members take the component's defaults (the dialogs).
struct TRunServices {
  TProgressSink* Progress = nullptr;
  TParameterAsker* Asker = nullptr;
  // Set from any thread to stop the run; null: the run keeps a token of its own.
  TCancelToken* Cancel = nullptr;
};

// One run. The component points its generation code at the active run's context; between runs
// it has an idle context of its own.
class LXR_EXPORT TRunContext {
 public:
  TRunContext(TProgressSink& progress, TParameterAsker& asker, TCancelToken* cancel = nullptr);
  TRunContext(const TRunContext&) = delete;
  TRunContext& operator=(const TRunContext&) = delete;

  TLayoutCursor& Cursor() { return FCursor; }
  const TLayoutCursor& Cursor() const { return FCursor; }
  int Column() const { return FCursor.Column; }
  int Bar() const { return FCursor.Bar; }
  int Page() const { return FCursor.Page; }
  int CurHeight() const { return FCursor.CurHeight; }
  int MaxPageHeight() const { return FCursor.MaxPageHeight; }

  TProgressSink& Progress() const { return *FProgress; }
  TParameterAsker& Asker() const { return *FAsker; }
  TCancelToken& CancelToken() const { return *FCancel; }

  // Whether the run is to stop: the token is set, or the sink's watcher asked (which sets the
  // token). While a pass replays a stopped one (ReplayStop), the answers are the recorded ones
  // instead: "go on" as often as the stopped pass heard it, then "stop".
  bool Canceled();
  // Starts counting the "go on" answers of Canceled anew (a pass begins).
  void BeginCount();
  // The next pass stops where the counted one stopped.
  void ReplayStop();
  // Ends a replay: Canceled answers the token again.
  void EndReplay() { FReplayLeft = -1; }

  // The run going on in this thread, innermost first; null between runs. `ProgressCanceled()`
  // answers through it, so a producer that asks the progress display and one that asks its run
  // are stopped, and replayed, alike.
  static TRunContext* Current();
  // Makes a run the current one of this thread while it lasts.
  class TCurrentScope {
   public:
    explicit TCurrentScope(TRunContext& run);
    ~TCurrentScope();
    TCurrentScope(const TCurrentScope&) = delete;
    TCurrentScope& operator=(const TCurrentScope&) = delete;

   private:
    TRunContext* FOuter;
  };

  // 1 or 2 during Prepare's passes, 0 outside them.
  int PassNumber = 0;
  // The counts the first of two passes found, answered during the second.
  int MeasuredPages = 0;
  int MeasuredBars = 0;
  // The first of two passes: pages are measured, not recorded.
  bool Measuring = false;
  // PrepareReport left the page store as it was (its parameters were not answered).
  bool Abandoned = false;
  // The run tells its sink how it goes: the component's AnimatedStatus asks for the progress
  // dialog, and a sink the program gave the run always hears it.
  bool ShowsProgress = false;
  // The highest position of the display begun last: steps never pass it.
  int ProgressMax = 0;

 private:
  TLayoutCursor FCursor;
  TProgressSink* FProgress;
  TParameterAsker* FAsker;
  TCancelToken FOwnCancel;
  TCancelToken* FCancel;
  int FGoOnAnswers = 0;
  int FReplayLeft = -1;  // answers "go on" still owed by a replay; -1: no replay
};

}  // namespace lxr
