#include "engine/ui/progress_dialog.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QProgressBar>
#include <QPushButton>
#include <QTimer>
#include <cmath>
#include <numbers>

#include "engine/run_context.h"
#include "engine/texts.h"
#include "platform/ui/dialogs.h"

namespace lxr {

namespace {

constexpr int kCancelTextId = 1104;
constexpr int kCannotCreateTextId = 2050;

}  // namespace

// --- Animation ----------------------------------------------------------------------------

TLXRProcessAnimation::TLXRProcessAnimation(QWidget* parent) : QWidget(parent) {
  FTimer = new QTimer(this);
  FTimer->setInterval(70);
  QObject::connect(FTimer, &QTimer::timeout, this, [this] {
    FFrame = (FFrame + 1) % FrameCount;
    update();
  });
}

void TLXRProcessAnimation::Start() {
  FTimer->start();
}

void TLXRProcessAnimation::Stop() {
  FTimer->stop();
  FFrame = 0;
  update();
}

bool TLXRProcessAnimation::Active() const {
  return FTimer->isActive();
}

namespace {

// A sheet of paper with a folded corner and a few lines of "text".
void DrawSheet(QPainter& p, const QRectF& r) {
  const qreal fold = r.width() * 0.3;
  QPainterPath outline;
  outline.moveTo(r.topLeft());
  outline.lineTo(r.right() - fold, r.top());
  outline.lineTo(r.right(), r.top() + fold);
  outline.lineTo(r.bottomRight());
  outline.lineTo(r.bottomLeft());
  outline.closeSubpath();
  p.setPen(QPen(QColor(96, 96, 96), 1));
  p.setBrush(Qt::white);
  p.drawPath(outline);
  p.drawLine(QPointF(r.right() - fold, r.top()), QPointF(r.right() - fold, r.top() + fold));
  p.drawLine(QPointF(r.right() - fold, r.top() + fold), QPointF(r.right(), r.top() + fold));
  p.setPen(QPen(QColor(0, 0, 160), 1));
  for (qreal y = r.top() + fold + 3; y < r.bottom() - 2; y += 4)
    p.drawLine(QPointF(r.left() + 3, y), QPointF(r.right() - 3, y));
}

// An open tray holding a stack of sheets.
void DrawTray(QPainter& p, const QRectF& r, int sheets) {
  for (int i = sheets - 1; i >= 0; --i)
    DrawSheet(p, QRectF(r.left() + 6 + 2 * i, r.top() - 2 * i + 2, r.width() - 16, r.height() - 8));
  p.setPen(QPen(QColor(128, 96, 0), 1));
  p.setBrush(QColor(240, 200, 80));
  p.drawRect(QRectF(r.left(), r.bottom() - 12, r.width(), 12));
}

}  // namespace

void TLXRProcessAnimation::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const qreal h = height();
  const qreal trayW = 44, trayH = h - 6;
  const QRectF source(40, 4, trayW, trayH);
  const QRectF target(width() - 40 - trayW, 4, trayW, trayH);
  DrawTray(p, source, 3);
  DrawTray(p, target, 2);
  // The travelling sheet rises in an arc from the first tray to the second.
  const qreal t = qreal(FFrame) / (FrameCount - 1);
  const qreal sheetW = trayW - 16, sheetH = trayH - 8;
  const qreal x = source.left() + 6 + t * (target.left() - source.left());
  const qreal y = source.top() + 2 - std::sin(t * std::numbers::pi) * (h * 0.35);
  DrawSheet(p, QRectF(x, y, sheetW, sheetH));
}

// --- The dialog ---------------------------------------------------------------------------

TfrmLXRProcess::TfrmLXRProcess(QWidget* parent)
    : TLXForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint |
                          Qt::WindowStaysOnTopHint) {
  setObjectName(QStringLiteral("frmLXRProcess"));
  SetClientSize(442, 87);

  Bevel = CreateControl<QFrame>(this, "Bevel", 0, 0, 442, 87);
  Bevel->setFrameStyle(QFrame::Panel | QFrame::Raised);
  Animate = CreateControl<TLXRProcessAnimation>(this, "Animate", 8, 4, 427, 45);
  lblStatus = CreateControl<QLabel>(this, "lblStatus", 8, 56, 339, 13);
  lblStatus->setTextFormat(Qt::PlainText);
  ProgressBar = CreateControl<QProgressBar>(this, "ProgressBar", 10, 70, 337, 10);
  ProgressBar->setTextVisible(false);
  btnCancel = CreateControl<QPushButton>(this, "btnCancel", 355, 55, 75, 25);
  QObject::connect(btnCancel, &QPushButton::clicked, this, [this] { btnCancelClick(); });

  FillStringsFromRes();
  CenterOnScreen();
  FormCreate();
}

void TfrmLXRProcess::FillStringsFromRes() {
  FillCaptions(this, LangShift, {{"btnCancel", kCancelTextId}}, GetString);
}

void TfrmLXRProcess::FormCreate() {
  CancelPressed = false;
}

void TfrmLXRProcess::FormActivate() {
  if (!FCallBack) return;
  // Taken out first, so a second activation (the user switching programs) does not run it again.
  TLXRCallBack callBack = std::move(FCallBack);
  FCallBack = nullptr;
  try {
    callBack();
  } catch (...) {
    // Must not unwind through the event loop; ShowModalCallBack raises it again.
    FCallBackError = std::current_exception();
  }
  QMetaObject::invokeMethod(
      this, [this] { FinishModal(); }, Qt::QueuedConnection);
}

void TfrmLXRProcess::FormClose() {
  CancelPressed = true;
}

void TfrmLXRProcess::btnCancelClick() {
  CancelPressed = true;
}

void TfrmLXRProcess::SetProgress(int Min, int Max, int Position) {
  ProgressBar->setRange(Min, Max);
  SetPosition(Position);
  ProgressBar->setVisible(Min != 0 || Max != 0);
}

void TfrmLXRProcess::SetPosition(int Position) {
  // Out-of-range positions stick to the nearer end instead of being dropped.
  ProgressBar->setValue(qBound(ProgressBar->minimum(), Position, ProgressBar->maximum()));
}

std::exception_ptr TfrmLXRProcess::TakeCallBackError() {
  std::exception_ptr error = FCallBackError;
  FCallBackError = nullptr;
  return error;
}

bool TfrmLXRProcess::event(QEvent* e) {
  bool handled = TLXForm::event(e);
  if (e->type() == QEvent::WindowActivate) FormActivate();
  return handled;
}

// The close box and Escape ask the work to stop; the dialog itself stays until the work ends and
// its owner frees it.
void TfrmLXRProcess::closeEvent(QCloseEvent* e) {
  FormClose();
  e->ignore();
}

void TfrmLXRProcess::reject() {
  btnCancelClick();
}

void TfrmLXRProcess::FinishModal() {
  done(QDialog::Accepted);
}

// --- The process-wide dialog --------------------------------------------------------------

namespace {

struct TDialogTexts {
  int LangShift = 0;
  QString Caption, Status, CancelCaption;
  int Min = 0, Max = 0, Position = 0;
};

QPointer<TfrmLXRProcess> gDialog;
QList<QPointer<QWidget>> gDisabled;
// What the running dialog showed before each inner work took it over, innermost last.
QList<TDialogTexts> gOuterTexts;
std::function<void(TfrmLXRProcess*)> gCreateHook;

void ApplyTexts(TfrmLXRProcess* dlg, const TDialogTexts& t) {
  dlg->SetLangShift(t.LangShift);
  dlg->setWindowTitle(t.Caption);
  dlg->lblStatus->setText(t.Status);
  dlg->btnCancel->setText(t.CancelCaption);
  dlg->SetProgress(t.Min, t.Max, t.Position);
}

TDialogTexts CurrentTexts(TfrmLXRProcess* dlg) {
  return {dlg->LangShift,           dlg->windowTitle(),          dlg->lblStatus->text(),
          dlg->btnCancel->text(),   dlg->ProgressBar->minimum(), dlg->ProgressBar->maximum(),
          dlg->ProgressBar->value()};
}

QList<QPointer<QWidget>> DisableOtherWindows(QWidget* spare) {
  QList<QPointer<QWidget>> disabled;
  const auto windows = QApplication::topLevelWidgets();
  for (QWidget* w : windows) {
    if (w == spare || !w->isVisible() || !w->isEnabled()) continue;
    w->setEnabled(false);
    disabled.append(w);
  }
  return disabled;
}

void EnableWindows(const QList<QPointer<QWidget>>& windows) {
  for (const QPointer<QWidget>& w : windows)
    if (w) w->setEnabled(true);
}

void ReleaseMouseCapture(QWidget* keep = nullptr) {
  QWidget* grabber = QWidget::mouseGrabber();
  if (grabber && grabber != keep) grabber->releaseMouse();
}

// Frees the current dialog and enables the windows it disabled; the caller makes sure its
// modal loop is not running.
void FreeDialog() {
  TfrmLXRProcess* dlg = gDialog;
  QList<QPointer<QWidget>> disabled = std::move(gDisabled);
  gDialog = nullptr;
  gDisabled.clear();
  gOuterTexts.clear();
  EnableWindows(disabled);
  ReleaseMouseCapture();
  if (dlg) {
    dlg->Animate->Stop();
    delete dlg;
  }
}

}  // namespace

namespace ui {

bool CreateProgressDlg(int LangShift, const QString& Caption, const QString& Status,
                       const QString& CancelCaption, int Min, int Max, int Position) {
  if (!OnApplicationThread()) return false;
  const TDialogTexts texts{LangShift, Caption, Status, CancelCaption, Min, Max, Position};
  if (gDialog && gDialog->ModalRunning()) {
    // Inner work shares the running dialog; it cannot be freed while its loop runs.
    gOuterTexts.append(CurrentTexts(gDialog));
    ApplyTexts(gDialog, texts);
    QCoreApplication::processEvents();
    return true;
  }
  if (gDialog) FreeDialog();

  TfrmLXRProcess* dlg = nullptr;
  try {
    dlg = new TfrmLXRProcess();
    QCoreApplication::processEvents();
    ReleaseMouseCapture(dlg);
    ApplyTexts(dlg, texts);
    dlg->Animate->Start();
    gDisabled = DisableOtherWindows(dlg);
    if (gCreateHook) gCreateHook(dlg);
    gDialog = dlg;
  } catch (...) {
    EnableWindows(gDisabled);
    gDisabled.clear();
    delete dlg;
    gDialog = nullptr;
    ShowMessageBox(nullptr, GetString(LangShift, kCannotCreateTextId), QString(), mbiError, mbbOK);
    return false;
  }
  QCoreApplication::processEvents();
  return true;
}

bool UpdateProgressDlg(const QString& Status, int Position) {
  if (!OnApplicationThread()) return false;
  TfrmLXRProcess* dlg = gDialog;
  if (!dlg) return false;
  if (!dlg->isVisible()) dlg->show();
  dlg->lblStatus->setText(Status);
  dlg->SetPosition(Position);
  dlg->repaint();
  QCoreApplication::processEvents();
  return true;
}

bool DestroyProgressDlg() {
  if (!OnApplicationThread() || !gDialog) return false;
  if (gDialog->ModalRunning()) {
    // The end of inner work: the running dialog shows the outer work's texts again. A call
    // without matching inner work leaves the running dialog alone.
    if (gOuterTexts.isEmpty()) return false;
    ApplyTexts(gDialog, gOuterTexts.takeLast());
    QCoreApplication::processEvents();
    return true;
  }
  try {
    FreeDialog();
    QCoreApplication::processEvents();
    return true;
  } catch (...) {
    return false;
  }
}

bool CancelPressed() {
  if (!OnApplicationThread()) return false;
  return gDialog && gDialog->CancelPressed;
}

void ShowModalCallBack(TLXRCallBack CallBack) {
  if (!OnApplicationThread()) {
    if (CallBack) CallBack();
    return;
  }
  TfrmLXRProcess* dlg = gDialog;
  if (!dlg || dlg->ModalRunning()) {
    if (CallBack) CallBack();
    return;
  }
  // Nothing to run: a modal loop would wait for a close that never comes.
  if (!CallBack) return;
  dlg->FCallBack = std::move(CallBack);
  dlg->FModalRunning = true;
  // A dialog already shown by a progress update is shown anew, modally.
  if (dlg->isVisible()) dlg->hide();
  // Activation may never come (another program holds the focus): start the work from the loop
  // too; whichever comes first runs it.
  QMetaObject::invokeMethod(
      dlg, [dlg] { dlg->FormActivate(); }, Qt::QueuedConnection);
  QPointer<TfrmLXRProcess> guard(dlg);
  dlg->exec();
  gOuterTexts.clear();
  if (!guard) return;  // deleted behind our back by the work
  dlg->FModalRunning = false;
  if (std::exception_ptr error = dlg->TakeCallBackError()) {
    DestroyProgressDlg();
    std::rethrow_exception(error);
  }
}

void FinalizeProgressDlg() {
  gCreateHook = nullptr;
  if (!gDialog) return;
  // The owner of a running modal loop frees its dialog when the loop returns.
  if (gDialog->ModalRunning()) return;
  // Windows cannot be touched without the application object.
  if (!QCoreApplication::instance()) {
    gDialog = nullptr;
    gDisabled.clear();
    return;
  }
  FreeDialog();
}

}  // namespace ui

TfrmLXRProcess* ProgressDlg() {
  return OnApplicationThread() ? gDialog.data() : nullptr;
}

void SetProgressDlgCreateHookForTesting(std::function<void(TfrmLXRProcess*)> Hook) {
  gCreateHook = std::move(Hook);
}

}  // namespace lxr
