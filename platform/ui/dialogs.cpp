#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QCursor>
#include <QMessageBox>
#include <QVector>

namespace lxr {

// --- Message box --------------------------------------------------------------------------

namespace {

TMessageBoxHandler& Handler() {
  static TMessageBoxHandler handler;
  return handler;
}

QMessageBox::StandardButtons ButtonsOf(TMsgBoxButtons buttons) {
  switch (buttons) {
    case mbbOK:
      return QMessageBox::Ok;
    case mbbOKCancel:
      return QMessageBox::Ok | QMessageBox::Cancel;
    case mbbYesNo:
      return QMessageBox::Yes | QMessageBox::No;
    case mbbYesNoCancel:
      return QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;
    case mbbRetryCancel:
      return QMessageBox::Retry | QMessageBox::Cancel;
    case mbbAbortRetryIgnore:
      return QMessageBox::Abort | QMessageBox::Retry | QMessageBox::Ignore;
  }
  return QMessageBox::Ok;
}

QMessageBox::Icon IconOf(TMsgBoxIcon icon) {
  switch (icon) {
    case mbiNone:
      return QMessageBox::NoIcon;
    case mbiInformation:
      return QMessageBox::Information;
    case mbiWarning:
      return QMessageBox::Warning;
    case mbiError:
      return QMessageBox::Critical;
    case mbiQuestion:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

TModalResult ResultOf(int button) {
  switch (button) {
    case QMessageBox::Ok:
      return mrOk;
    case QMessageBox::Cancel:
      return mrCancel;
    case QMessageBox::Abort:
      return mrAbort;
    case QMessageBox::Retry:
      return mrRetry;
    case QMessageBox::Ignore:
      return mrIgnore;
    case QMessageBox::Yes:
      return mrYes;
    case QMessageBox::No:
      return mrNo;
    default:
      return mrNone;
  }
}

}  // namespace

TModalResult ShowMessageBox(QWidget* Parent, const QString& Text, const QString& Caption,
                            TMsgBoxIcon Icon, TMsgBoxButtons Buttons) {
  TMessageBoxCall call{Parent, Text, Caption, Icon, Buttons};
  if (Handler()) return Handler()(call);
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return mrNone;
  QString caption = Caption.isEmpty() ? QCoreApplication::applicationName() : Caption;
  QMessageBox box(IconOf(Icon), caption, Text, ButtonsOf(Buttons), Parent);
  return ResultOf(box.exec());
}

TMessageBoxHandler SetMessageBoxHandlerForTesting(TMessageBoxHandler NewHandler) {
  TMessageBoxHandler previous = std::move(Handler());
  Handler() = std::move(NewHandler);
  return previous;
}

TMessageBoxRecorder::TMessageBoxRecorder(TModalResult AAnswer) : Answer(AAnswer) {
  FPrevious = SetMessageBoxHandlerForTesting([this](const TMessageBoxCall& call) {
    Calls.append(call);
    return Answer;
  });
}

TMessageBoxRecorder::~TMessageBoxRecorder() {
  SetMessageBoxHandlerForTesting(std::move(FPrevious));
}

// --- Screen cursor ------------------------------------------------------------------------

namespace {

QVector<TCursor>& Waits() {
  static QVector<TCursor> waits;
  return waits;
}

bool HaveGuiApplication() {
  return qobject_cast<QGuiApplication*>(QCoreApplication::instance());
}

}  // namespace

void SetScreenCursor(TCursor Cursor) {
  if (Cursor == crDefault) {
    if (Waits().isEmpty()) return;
    Waits().removeLast();
    if (HaveGuiApplication()) QGuiApplication::restoreOverrideCursor();
    return;
  }
  Waits().append(Cursor);
  if (HaveGuiApplication()) QGuiApplication::setOverrideCursor(QCursor(CursorShapeOf(Cursor)));
}

TCursor ScreenCursor() {
  return Waits().isEmpty() ? crDefault : Waits().last();
}

int ScreenCursorDepth() {
  return Waits().size();
}

}  // namespace lxr
