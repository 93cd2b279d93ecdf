#pragma once

// Where the widget-free engine meets the user interface. The engine shows progress, asks for
// parameters and lets embedded preview windows go through the functions below and never
// includes a window's header. A program with windows installs the dialogs behind them at start-up
// (engine/ui/ui_startup.h); without that they are headless: no progress is shown, nothing is
// cancelled, and a parameter is never asked (one that needs a value it does not have is an
// error naming it).

#include <QString>
#include <functional>

#include "platform/core/exceptions.h"
#include "platform/core/export_macro.h"

class QObject;

namespace lxr {

class TLXRParameter;
class TLXRParameters;

using TLXRCallBack = std::function<void()>;

// --- Progress of long work (the dialog's behaviour: engine/ui/progress_dialog.h) -----------

// Makes the progress display; False when there is none (headless, or it could not be made).
LXR_EXPORT bool CreateProgressDlg(int LangShift, const QString& Caption, const QString& Status,
                                  const QString& CancelCaption, int Min, int Max, int Position);
// Shows the status and position; False without a display.
LXR_EXPORT bool UpdateProgressDlg(const QString& Status, int Position);
// Frees the display; False without one.
LXR_EXPORT bool DestroyProgressDlg();
// Whether the work is to stop. During a preparation on this thread it answers as the run's own
// `Canceled()` does (engine/run_context.h), counted for the replay of a stopped first pass, so
// a producer may ask either; otherwise whether the user pressed the display's Cancel (False
// without a display).
LXR_EXPORT bool ProgressCanceled();
// Whether the user pressed the display's Cancel, asked of the display alone.
LXR_EXPORT bool ProgressCancelPressed();
// Runs CallBack inside the display's modal loop, or directly without one. An exception from
// CallBack is raised again here.
LXR_EXPORT void ShowModalCallBack(TLXRCallBack CallBack);
// Frees a display that still exists (engine shut-down).
LXR_EXPORT void FinalizeProgressDlg();

// --- Parameters -------------------------------------------------------------------------

// Asks the parameters that have to be asked and stores the answers; False when the user
// cancels. Headless, nothing is asked: a parameter without a value raises
// ELXRUnansweredParameter (engine/run_context.h) naming it.
LXR_EXPORT bool AskParameterValues(TLXRParameters& Params, int LangShift);

// --- The user interface behind them --------------------------------------------------------

// What a user interface provides. An empty member keeps the headless behaviour of that part.
struct LXR_EXPORT TLXRUserInterface {
  std::function<bool(int LangShift, const QString& Caption, const QString& Status,
                     const QString& CancelCaption, int Min, int Max, int Position)>
      CreateProgress;
  std::function<bool(const QString& Status, int Position)> UpdateProgress;
  std::function<bool()> DestroyProgress;
  // Whether the user pressed Cancel.
  std::function<bool()> CancelPressed;
  std::function<void(TLXRCallBack CallBack)> RunModal;
  std::function<void()> FinalizeProgress;
  std::function<bool(TLXRParameters& Params, int LangShift)> AskParameters;
  // Lets an embedded preview window go before the report it shows is freed.
  std::function<void(QObject* Window)> ReleasePreview;
};

// Installs UI (an empty one restores the headless behaviour) and answers the one it replaces.
LXR_EXPORT TLXRUserInterface SetUserInterface(TLXRUserInterface UI);
// Whether a user interface is installed.
LXR_EXPORT bool HasUserInterface();

// Lets an embedded preview window go (see ReleasePreview); nothing headless.
LXR_EXPORT void ReleasePreviewWindow(QObject* Window);

}  // namespace lxr
