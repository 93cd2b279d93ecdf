/*
 * Replaces the dialog service while a TUnattendedScope lives. The constructor installs it and
 * keeps the service it replaced, and the destructor puts that one back. Message boxes are reported
 * through Say and answered with the box's escape result. Scopes must end in reverse order of
 * creation, since each restores only its own predecessor.
 */
#include "platform/ui/unattended.h"

namespace lxr {

namespace {

// The answer of a box closed without a button.
TModalResult EscapeAnswer(TMsgBoxButtons Buttons) {
  switch (Buttons) {
    case mbbOK:
      return mrOk;
    case mbbYesNo:
      return mrNo;
    case mbbAbortRetryIgnore:
      return mrAbort;
    case mbbOKCancel:
    case mbbYesNoCancel:
    case mbbRetryCancel:
      return mrCancel;
  }
  return mrCancel;
}

}  // namespace

TUnattendedScope::TUnattendedScope(std::function<void(const QString& Message)> Say)
    : FSay(std::move(Say)),
      FPrevious(SetDialogService(this)),
      FForms([](QDialog*) { return mrCancel; }) {}

TUnattendedScope::~TUnattendedScope() {
  SetDialogService(FPrevious);
}

TModalResult TUnattendedScope::MessageBox(const TMessageBoxCall& Call) {
  if (FSay)
    FSay(Call.Caption.isEmpty() ? Call.Text : Call.Caption + QStringLiteral(": ") + Call.Text);
  return EscapeAnswer(Call.Buttons);
}

bool TUnattendedScope::Confirm(QWidget* Parent, const QString& Text, const QString& Caption) {
  // A yes/no box is answered mrNo here, so Confirm answers false.
  return MessageBox({Parent, Text, Caption, mbiQuestion, mbbYesNo}) == mrYes;
}

}  // namespace lxr
