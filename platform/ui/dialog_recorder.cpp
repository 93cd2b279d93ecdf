/*
 * Records dialog requests and answers them from scripted lists. Each dialog override builds a
 * TDialogCall holding the fields of its kind, Record appends it to Calls and runs OnCall, and only
 * then is the answer taken from the front of that kind's list, or the default when the list is
 * empty. The constructor installs the recorder as the dialog service and the destructor restores
 * the previous one. MessageBox and Confirm share the Buttons list.
 */
#include "platform/ui/dialog_recorder.h"

namespace lxr {

namespace {

// The next scripted answer, or Default when the script is used up.
template <class T>
T TakeAnswer(QList<T>& Script, const T& Default) {
  // Answers are consumed: with Buttons = {mrNo}, a first box gets mrNo and every later one gets
  // DefaultButton.
  return Script.isEmpty() ? Default : Script.takeFirst();
}

TFontChoice ChoiceOf(const TFont& Font) {
  return {Font.Name(), Font.Size(), Font.Style()};
}

}  // namespace

// Installation happens in the member initializer, and SetDialogService's return value is kept as
// the service to restore.
TDialogRecorder::TDialogRecorder() : FPrevious(SetDialogService(this)) {}

TDialogRecorder::~TDialogRecorder() {
  // The previous service may be null, in which case Dialogs() falls back to the real Qt service.
  SetDialogService(FPrevious);
}

QList<TDialogCall> TDialogRecorder::CallsOf(TDialogKind Kind) const {
  QList<TDialogCall> result;
  for (const TDialogCall& call : Calls)
    if (call.Kind == Kind) result.append(call);
  return result;
}

void TDialogRecorder::Record(const TDialogCall& Call) {
  Calls.append(Call);
  // The hook runs after the append and before the answer is taken. It therefore sees this call in
  // Calls and can still add the answer this call will take.
  if (OnCall) OnCall(Call);
}

TModalResult TDialogRecorder::AnswerBox(TDialogKind Kind, const TMessageBoxCall& Call) {
  TDialogCall call;
  call.Kind = Kind;
  call.Parent = Call.Parent;
  call.Text = Call.Text;
  call.Caption = Call.Caption;
  call.Icon = Call.Icon;
  call.Buttons = Call.Buttons;
  Record(call);
  return TakeAnswer(Buttons, DefaultButton);
}

TModalResult TDialogRecorder::MessageBox(const TMessageBoxCall& Call) {
  return AnswerBox(dkMessageBox, Call);
}

bool TDialogRecorder::Confirm(QWidget* Parent, const QString& Text, const QString& Caption) {
  const TModalResult answer = AnswerBox(dkConfirm, {Parent, Text, Caption, mbiQuestion, mbbYesNo});
  // mrOk counts as yes, so with no script the default answer mrOk confirms.
  return answer == mrYes || answer == mrOk;
}

bool TDialogRecorder::ChooseColor(QWidget* Parent, TColor* Color) {
  TDialogCall call;
  call.Kind = dkColor;
  call.Parent = Parent;
  call.Color = *Color;
  Record(call);
  // An empty list yields nullopt, which cancels and leaves *Color as it was.
  const std::optional<TColor> answer = TakeAnswer(Colors, std::optional<TColor>());
  if (!answer) return false;
  *Color = *answer;
  return true;
}

bool TDialogRecorder::ChooseFont(QWidget* Parent, TFont* Font) {
  TDialogCall call;
  call.Kind = dkFont;
  call.Parent = Parent;
  // Records the font's name, size and style as the dialog starts with them.
  call.Font = ChoiceOf(*Font);
  Record(call);
  const std::optional<TFontChoice> answer = TakeAnswer(Fonts, std::optional<TFontChoice>());
  if (!answer) return false;
  Font->SetName(answer->Name);
  Font->SetSize(answer->Size);
  Font->SetStyle(answer->Style);
  return true;
}

bool TDialogRecorder::AnswerFile(TDialogKind Kind, const TFileDialogCall& Call, QString* FileName) {
  TDialogCall call;
  call.Kind = Kind;
  call.Parent = Call.Parent;
  call.Caption = Call.Title;
  call.Filter = Call.Filter;
  call.DefaultExt = Call.DefaultExt;
  call.FileName = Call.FileName;
  Record(call);
  const std::optional<QString> answer = TakeAnswer(FileNames, std::optional<QString>());
  if (!answer) return false;
  // A null FileName still consumes the answer and reports confirmation.
  if (FileName) *FileName = *answer;
  return true;
}

bool TDialogRecorder::OpenFileName(const TFileDialogCall& Call, QString* FileName) {
  return AnswerFile(dkOpenFile, Call, FileName);
}

bool TDialogRecorder::SaveFileName(const TFileDialogCall& Call, QString* FileName) {
  return AnswerFile(dkSaveFile, Call, FileName);
}

bool TDialogRecorder::PrinterSetup(QWidget* Parent) {
  TDialogCall call;
  call.Kind = dkPrinterSetup;
  call.Parent = Parent;
  Record(call);
  // With no scripted answer, printer set-up reports cancel.
  return TakeAnswer(PrinterSetups, false);
}

}  // namespace lxr
