#pragma once

// The recording double of the dialog service. While it lives it is the installed service: each
// dialog asked for is recorded with its arguments and answered at once from the scripted
// answers, so a test drives the program's dialogs without an event loop.

#include <QList>
#include <optional>

#include "platform/ui/dialogs.h"

namespace lxr {

enum TDialogKind {
  dkMessageBox,
  dkConfirm,
  dkColor,
  dkFont,
  dkOpenFile,
  dkSaveFile,
  dkPrinterSetup
};

// One dialog asked for; the fields its kind does not have stay empty.
struct TDialogCall {
  TDialogKind Kind = dkMessageBox;
  QWidget* Parent = nullptr;
  // The message or question.
  QString Text;
  // The box's caption or the file dialog's title.
  QString Caption;
  TMsgBoxIcon Icon = mbiNone;
  TMsgBoxButtons Buttons = mbbOK;
  QString Filter;
  QString DefaultExt;
  // The file name the dialog started with.
  QString FileName;
  // The colour or the font the dialog started with.
  TColor Color = clBlack;
  TFontChoice Font;
};

class TDialogRecorder : public TDialogService {
 public:
  // Installs itself; the destructor puts back the service it replaced. Recorders nest as scopes:
  // each ends before the one it replaced.
  TDialogRecorder();
  ~TDialogRecorder() override;
  TDialogRecorder(const TDialogRecorder&) = delete;
  TDialogRecorder& operator=(const TDialogRecorder&) = delete;

  QList<TDialogCall> Calls;
  // The calls of one kind, in order.
  QList<TDialogCall> CallsOf(TDialogKind Kind) const;

  // Scripted answers, taken first to last by the dialogs of their kind; when a list is empty
  // the default answers. A confirmation takes its answer from Buttons: mrYes or mrOk is Yes.
  QList<TModalResult> Buttons;
  TModalResult DefaultButton = mrOk;
  // Open and save dialogs: a name confirms, nullopt cancels. Cancelled by default.
  QList<std::optional<QString>> FileNames;
  QList<std::optional<TColor>> Colors;
  QList<std::optional<TFontChoice>> Fonts;
  // Printer set-up: true confirms (the test changes the printer itself). Cancelled by default.
  QList<bool> PrinterSetups;
  // Called with each call once recorded, before it is answered: a test acts at that moment
  // (changes the printer, checks what the program shows).
  std::function<void(const TDialogCall&)> OnCall;

  TModalResult MessageBox(const TMessageBoxCall& Call) override;
  bool Confirm(QWidget* Parent, const QString& Text, const QString& Caption) override;
  bool ChooseColor(QWidget* Parent, TColor* Color) override;
  bool ChooseFont(QWidget* Parent, TFont* Font) override;
  bool OpenFileName(const TFileDialogCall& Call, QString* FileName) override;
  bool SaveFileName(const TFileDialogCall& Call, QString* FileName) override;
  bool PrinterSetup(QWidget* Parent) override;

 private:
  void Record(const TDialogCall& Call);
  TModalResult AnswerBox(TDialogKind Kind, const TMessageBoxCall& Call);
  bool AnswerFile(TDialogKind Kind, const TFileDialogCall& Call, QString* FileName);
  TDialogService* FPrevious;
};

}  // namespace lxr
