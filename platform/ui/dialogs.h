#pragma once

// Seams for the modal interactions a test would otherwise block on, and the screen cursor.
// Production code calls these functions instead of QMessageBox or QGuiApplication directly;
// tests install a handler that records the call and answers at once.

#include <QList>
#include <QString>
#include <QStringList>
#include <functional>

#include "platform/core/export_macro.h"
#include "platform/graphics/color.h"
#include "platform/ui/cursors.h"

class QWidget;

namespace lxr {

// --- Message box --------------------------------------------------------------------------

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
  QString Caption;
  TMsgBoxIcon Icon = mbiNone;
  TMsgBoxButtons Buttons = mbbOK;
};

using TMessageBoxHandler = std::function<TModalResult(const TMessageBoxCall&)>;

// Shows a modal message box and answers the button pressed. An empty caption takes the
// application's name. Closing the box without a button answers the box's escape button
// (Cancel, No or the only button).
LXR_EXPORT TModalResult ShowMessageBox(QWidget* Parent, const QString& Text, const QString& Caption,
                            TMsgBoxIcon Icon = mbiNone, TMsgBoxButtons Buttons = mbbOK);

// Replaces the box with Handler (an empty handler restores the real box); answers the handler
// that was installed before.
LXR_EXPORT TMessageBoxHandler SetMessageBoxHandlerForTesting(TMessageBoxHandler Handler);

// For tests: while it lives, every message box is recorded and answered with Answer.
class LXR_EXPORT TMessageBoxRecorder {
 public:
  explicit TMessageBoxRecorder(TModalResult Answer = mrOk);
  ~TMessageBoxRecorder();
  TMessageBoxRecorder(const TMessageBoxRecorder&) = delete;
  TMessageBoxRecorder& operator=(const TMessageBoxRecorder&) = delete;

  TModalResult Answer;
  QList<TMessageBoxCall> Calls;

 private:
  TMessageBoxHandler FPrevious;
};

// --- Save-file dialog ---------------------------------------------------------------------

// Filter is in the pipe form "Text|patterns|Text|patterns", patterns separated by ";" (as
// "PDF files|*.PDF|All files (*.*)|*.*"). Patterns match file names in any letter case.
struct LXR_EXPORT TSaveDialogCall {
  QWidget* Parent = nullptr;
  QString Title;
  QString Filter;
  // Without the dot; added to a chosen name that has no extension of its own.
  QString DefaultExt;
  // The name the dialog starts with.
  QString FileName;
};

// Answers true and the chosen name in FileName when the user confirms; false leaves FileName.
using TSaveDialogHandler = std::function<bool(const TSaveDialogCall&, QString* FileName)>;

LXR_EXPORT bool ShowSaveDialog(const TSaveDialogCall& Call, QString* FileName);
LXR_EXPORT TSaveDialogHandler SetSaveDialogHandlerForTesting(TSaveDialogHandler Handler);

// The open-file dialog, asked the same way; only an existing file can be chosen.
LXR_EXPORT bool ShowOpenDialog(const TSaveDialogCall& Call, QString* FileName);
LXR_EXPORT TSaveDialogHandler SetOpenDialogHandlerForTesting(TSaveDialogHandler Handler);

// The name filters of a pipe-form filter as a file dialog takes them, "Text (patterns)", each
// pattern's letters written as both cases ("*.LRP" -> "*.[lL][rR][pP]") and "*.*" as "*", so
// that every file system and dialog matches them regardless of case.
LXR_EXPORT QStringList SaveDialogNameFilters(const QString& Filter);
LXR_EXPORT QString CaseInsensitivePattern(const QString& Pattern);

// --- Printer set-up dialog ----------------------------------------------------------------

// Lets the user choose the global printer (Printer()) and its paper and orientation; answers
// true when confirmed, the choice then made on the global printer. Cancelled, the printer stays.
using TPrinterSetupHandler = std::function<bool(QWidget* Parent)>;

LXR_EXPORT bool ShowPrinterSetupDialog(QWidget* Parent);
LXR_EXPORT TPrinterSetupHandler SetPrinterSetupHandlerForTesting(TPrinterSetupHandler Handler);

// --- Colour dialog ----------------------------------------------------------------------

// Lets the user choose a colour, starting at *Color; answers true and the choice (a plain RGB
// colour) in *Color when confirmed, false and *Color unchanged otherwise.
using TColorDialogHandler = std::function<bool(QWidget* Parent, TColor* Color)>;

LXR_EXPORT bool ShowColorDialog(QWidget* Parent, TColor* Color);
LXR_EXPORT TColorDialogHandler SetColorDialogHandlerForTesting(TColorDialogHandler Handler);

// --- Application help ---------------------------------------------------------------------

// The program's help on a topic (a help context number). A program that has help installs a
// handler; ShowHelpContext answers false when there is none, so the caller can say so.
using THelpHandler = std::function<void(QWidget* Parent, int Context)>;

LXR_EXPORT bool ShowHelpContext(QWidget* Parent, int Context);
// Installs Handler (an empty one removes it) and answers the one it replaces.
LXR_EXPORT THelpHandler SetHelpHandler(THelpHandler Handler);

// --- Screen cursor ------------------------------------------------------------------------

// Sets the cursor shown over every window of the program. A shape other than crDefault begins a
// wait and crDefault ends one; the cursor returns to normal when the outermost wait ends, so a
// nested wait does not clear the cursor of the one around it. An unmatched crDefault does
// nothing. Without an application object only the count is kept.
LXR_EXPORT void SetScreenCursor(TCursor Cursor);
// The shape set by the innermost wait, or crDefault.
LXR_EXPORT TCursor ScreenCursor();
// How many waits are open.
LXR_EXPORT int ScreenCursorDepth();

}  // namespace lxr
