#pragma once

// The dialog service: every standard dialog the program asks the user through (message box,
// confirmation, colour, font, open and save file names, printer set-up) goes through one
// interface. The program runs the real one (TQtDialogService); tests install a TDialogRecorder
// (dialog_recorder.h) that records each call and answers at once, so no event loop runs. The
// help hook lives here too (the screen cursor is in platform/graphics/cursors.h).

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/core/export_macro.h"
#include "platform/graphics/color.h"
#include "platform/graphics/font.h"
#include "platform/graphics/cursors.h"

class QWidget;

namespace lxr {

enum TMsgBoxIcon { mbiNone, mbiInformation, mbiWarning, mbiError, mbiQuestion };
enum TMsgBoxButtons {
  mbbOK,
  mbbOKCancel,
  mbbYesNo,
  mbbYesNoCancel,
  mbbRetryCancel,
  mbbAbortRetryIgnore
};

// The answers of a message box (and the modal results of the forms).
enum TModalResult { mrNone = 0, mrOk, mrCancel, mrAbort, mrRetry, mrIgnore, mrYes, mrNo };

struct LXR_EXPORT TMessageBoxCall {
  QWidget* Parent = nullptr;
  QString Text;
  // An empty caption takes the application's name.
  QString Caption;
  TMsgBoxIcon Icon = mbiNone;
  TMsgBoxButtons Buttons = mbbOK;
};

// An open or save file dialog. Filter is in the pipe form "Text|patterns|Text|patterns",
// patterns separated by ";" (as "PDF files|*.PDF|All files (*.*)|*.*"); patterns match file
// names in any letter case.
struct LXR_EXPORT TFileDialogCall {
  QWidget* Parent = nullptr;
  QString Title;
  QString Filter;
  // Without the dot; added to a chosen name that has no extension of its own.
  QString DefaultExt;
  // The name the dialog starts with.
  QString FileName;
};

// What a font dialog chooses: the face, its size in points and its styles. The colour and the
// other settings of the font stay.
struct LXR_EXPORT TFontChoice {
  QString Name;
  int Size = 0;
  TFontStyles Style;
};

class LXR_EXPORT TDialogService {
 public:
  virtual ~TDialogService() = default;

  // Answers the button pressed. Closing the box without a button answers its escape button
  // (Cancel, No or the only button); without an application object the answer is mrNone.
  virtual TModalResult MessageBox(const TMessageBoxCall& Call) = 0;
  // A question with Yes and No; true for Yes.
  virtual bool Confirm(QWidget* Parent, const QString& Text, const QString& Caption) = 0;
  // Starting at *Color; true and the choice (a plain RGB colour) in *Color when confirmed,
  // false and *Color unchanged otherwise.
  virtual bool ChooseColor(QWidget* Parent, TColor* Color) = 0;
  // Starting at *Font; true and the choice applied to *Font when confirmed.
  virtual bool ChooseFont(QWidget* Parent, TFont* Font) = 0;
  // True and the chosen name in *FileName when confirmed; false leaves *FileName. The open
  // dialog lets only an existing file be chosen.
  virtual bool OpenFileName(const TFileDialogCall& Call, QString* FileName) = 0;
  virtual bool SaveFileName(const TFileDialogCall& Call, QString* FileName) = 0;
  // Lets the user choose the global printer (Printer()) and its paper and orientation; true
  // when confirmed, the choice then made on the global printer. Cancelled, the printer stays.
  virtual bool PrinterSetup(QWidget* Parent) = 0;
};

// The real dialogs. Without an application object nothing is shown and every dialog answers
// as cancelled.
class LXR_EXPORT TQtDialogService : public TDialogService {
 public:
  TModalResult MessageBox(const TMessageBoxCall& Call) override;
  bool Confirm(QWidget* Parent, const QString& Text, const QString& Caption) override;
  bool ChooseColor(QWidget* Parent, TColor* Color) override;
  bool ChooseFont(QWidget* Parent, TFont* Font) override;
  bool OpenFileName(const TFileDialogCall& Call, QString* FileName) override;
  bool SaveFileName(const TFileDialogCall& Call, QString* FileName) override;
  bool PrinterSetup(QWidget* Parent) override;
};

// The service installed, the real one unless another was installed.
LXR_EXPORT TDialogService& Dialogs();
// Installs Service (null puts back the real one) and answers the one it replaces, null for the
// real one. The caller keeps ownership and keeps Service alive while installed.
LXR_EXPORT TDialogService* SetDialogService(TDialogService* Service);

// Why a save may not replace FileName: "Existing file NAME is not writable" for a file there
// that the user may not write or that is marked read-only for everyone (a save puts a new file
// in its place, which the folder would allow); empty when it may be saved, a new name included.
// The save dialog says it instead of asking whether to replace the file; a caller that got the
// name otherwise checks it itself.
LXR_EXPORT QString SaveTargetRefusal(const QString& FileName);

// The message box through the installed service, the common case written short.
LXR_EXPORT TModalResult ShowMessageBox(QWidget* Parent, const QString& Text, const QString& Caption,
                            TMsgBoxIcon Icon = mbiNone, TMsgBoxButtons Buttons = mbbOK);

// Runs Action for a slot or an event handler and shows what it raises in an error box through
// the service (an EAbort silently), so that no exception crosses the Qt event loop. Answers
// whether Action ended without one.
LXR_EXPORT bool RunGuarded(QWidget* Parent, const std::function<void()>& Action);

// The name filters of a pipe-form filter as a file dialog takes them, "Text (patterns)", each
// pattern's letters written as both cases ("*.LRP" -> "*.[lL][rR][pP]") and "*.*" as "*", so
// that every file system and dialog matches them regardless of case.
LXR_EXPORT QStringList FileDialogNameFilters(const QString& Filter);
LXR_EXPORT QString CaseInsensitivePattern(const QString& Pattern);

// --- Application help ---------------------------------------------------------------------

// The program's help on a topic (a help context number). A program that has help installs a
// handler; ShowHelpContext answers false when there is none, so the caller can say so.
using THelpHandler = std::function<void(QWidget* Parent, int Context)>;

LXR_EXPORT bool ShowHelpContext(QWidget* Parent, int Context);
// Installs Handler (an empty one removes it) and answers the one it replaces.
LXR_EXPORT THelpHandler SetHelpHandler(THelpHandler Handler);

}  // namespace lxr
