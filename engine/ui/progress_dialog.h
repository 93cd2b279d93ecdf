#pragma once

// The progress dialog of long work (preparing, printing, exporting). The work runs on the
// user-interface thread; while it runs, one small dialog shows what is being done, the program's
// other windows are disabled, messages are pumped so the screen stays painted, and a Cancel
// button sets a flag the work polls.
//
// One dialog exists at most, process-wide, on the application thread: called from another thread
// the functions below do nothing and answer False (ShowModalCallBack runs the work directly).
// Its life:
//   CreateProgressDlg   makes it (hidden) and disables the other windows;
//   ShowModalCallBack   shows it modally and runs the work from its activation, or
//   UpdateProgressDlg   shows it non-modally on the first progress report;
//   DestroyProgressDlg  frees it and enables exactly the windows it disabled.
//
// Work started from inside the modal work (a report prepared while another one is being
// prepared) shares the running dialog: CreateProgressDlg then keeps the running dialog, shows
// the new caption and texts in it and answers True; the matching DestroyProgressDlg puts back
// what the outer work had shown and answers True; ShowModalCallBack runs the inner work
// directly. The running dialog is freed only after its modal loop has returned.

#include <QPointer>
#include <QString>
#include <exception>
#include <functional>

#include "engine/ui_seam.h"
#include "platform/ui/form.h"

class QFrame;
class QLabel;
class QProgressBar;
class QPushButton;
class QTimer;

namespace lxr {

namespace ui {
void ShowModalCallBack(TLXRCallBack CallBack);
}

// The moving-pages picture at the top of the dialog: a sheet travels in an arc from one stack
// to the other while the animation is active.
class TLXRProcessAnimation : public QWidget {
 public:
  explicit TLXRProcessAnimation(QWidget* parent = nullptr);
  void Start();
  void Stop();
  bool Active() const;
  int Frame() const { return FFrame; }
  static constexpr int FrameCount = 16;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QTimer* FTimer;
  int FFrame = 0;
};

class TfrmLXRProcess : public TLXForm {
 public:
  explicit TfrmLXRProcess(QWidget* parent = nullptr);

  TLXRCallBack FCallBack;
  bool CancelPressed = false;

  QFrame* Bevel;
  TLXRProcessAnimation* Animate;
  QLabel* lblStatus;
  QProgressBar* ProgressBar;
  QPushButton* btnCancel;

  void FillStringsFromRes() override;

  void FormCreate();
  // Runs a stored callback once (it is taken out first), then closes the dialog. An exception
  // from the callback is kept for ShowModalCallBack instead of passing through the event loop.
  void FormActivate();
  void FormClose();
  void btnCancelClick();

  // Progress bar range and position; the bar shows only when Min or Max is not 0.
  void SetProgress(int Min, int Max, int Position);
  void SetPosition(int Position);

  // True while ShowModalCallBack's modal loop runs.
  bool ModalRunning() const { return FModalRunning; }
  // The exception the callback ended with, if any; taking it clears it.
  std::exception_ptr TakeCallBackError();

 protected:
  bool event(QEvent* event) override;
  void closeEvent(QCloseEvent* event) override;
  void reject() override;

 private:
  friend void ui::ShowModalCallBack(TLXRCallBack CallBack);
  void FinishModal();

  bool FModalRunning = false;
  std::exception_ptr FCallBackError;
};

// The dialog behind the progress functions of engine/ui_seam.h (see above), installed there by
// the user interface's start-up (engine/ui/ui_startup.h). The engine, the table printers and
// the windows call the functions of engine/ui_seam.h, which also count and replay the answers.
namespace ui {
// Makes the dialog. Answers False, after an error box (text 2050 in LangShift's language), when
// the dialog cannot be made; the work then runs without one.
bool CreateProgressDlg(int LangShift, const QString& Caption, const QString& Status,
                       const QString& CancelCaption, int Min, int Max, int Position);
// Shows the status and position, showing the dialog when hidden; False without a dialog.
bool UpdateProgressDlg(const QString& Status, int Position);
// Frees the dialog and enables the windows it disabled; False without a dialog.
bool DestroyProgressDlg();
// Whether the user pressed Cancel; False without a dialog.
bool CancelPressed();
// Runs CallBack inside the dialog's modal loop, or directly without a dialog. An exception from
// CallBack frees the dialog (enabling the other windows) and is raised again here.
void ShowModalCallBack(TLXRCallBack CallBack);
// Frees a dialog that still exists (engine shut-down).
void FinalizeProgressDlg();
}  // namespace ui

// DialogProgressSink (engine/run_context.h) is the sink this dialog backs: Begin, Step and End are
// CreateProgressDlg, UpdateProgressDlg and DestroyProgressDlg, Run is ShowModalCallBack, a Cancel
// click is a cancel request, and a busy run shows the hourglass cursor. It keeps no state.

// The current dialog, or null.
TfrmLXRProcess* ProgressDlg();

// For tests: called while the dialog is being made, after the other windows were disabled; an
// exception from it makes the creation fail. An empty hook removes it.
void SetProgressDlgCreateHookForTesting(std::function<void(TfrmLXRProcess*)> Hook);

}  // namespace lxr
