/*
 * Routes every dialog through one process-wide service: Dialogs() returns the installed service or
 * a static TQtDialogService, and SetDialogService swaps that pointer and returns the old one for
 * restoring. The Qt service shows the real dialogs but answers cancel, false or mrNone when no
 * QApplication exists. The helpers map the service's enums to QMessageBox values and back, and
 * turn "Description|pattern;pattern" filters into Qt name filters that ignore case. RunGuarded
 * turns an exception from an action into an error box. A help handler is held and swapped the same
 * way as the service.
 */
#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QMessageBox>
#include <QVector>
#include <algorithm>

#include "platform/core/exceptions.h"
#include "platform/graphics/qt_canvas.h"

namespace lxr {

// --- The installed service ----------------------------------------------------------------

namespace {

// A function-local static is set up on first use, and returning it by reference lets
// SetDialogService assign through the same call.
TDialogService*& Installed() {
  static TDialogService* service = nullptr;
  return service;
}

bool HaveApplication() {
  // qobject_cast yields null for a plain QCoreApplication, and the widget dialogs need a
  // QApplication.
  return qobject_cast<QApplication*>(QCoreApplication::instance());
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
  // Reached only for a value outside the enum.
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

// Maps the standard button that exec returned; any other value gives mrNone.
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

// A file dialog that, saving, refuses an existing file the user may not write before it asks
// whether to replace it, and stays open for another name.
class TFileDialog : public QFileDialog {
 public:
  using QFileDialog::QFileDialog;

  // Runs when the user confirms. For a save it returns early with a warning on a refused target,
  // so the dialog stays open and the base accept, which asks about replacing, is not reached.
  void accept() override {
    const QStringList chosen = selectedFiles();
    if (acceptMode() == AcceptSave && !chosen.isEmpty()) {
      const QString refusal = SaveTargetRefusal(chosen.first());
      if (!refusal.isEmpty()) {
        QMessageBox::warning(this, windowTitle(), refusal);
        return;
      }
    }
    QFileDialog::accept();
  }
};

// Answers false with no application, on cancel, or when nothing was selected.
bool RunFileDialog(const TFileDialogCall& Call, QString* FileName, bool Save) {
  if (!HaveApplication()) return false;
  TFileDialog dialog(Call.Parent, Call.Title);
  dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  // Opening allows only an existing file; saving accepts any name.
  dialog.setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters(FileDialogNameFilters(Call.Filter));
  dialog.setDefaultSuffix(Call.DefaultExt);
  // A name with a folder (relative ones from the current folder) opens that folder with the
  // name chosen, so Enter takes that very file.
  if (!Call.FileName.isEmpty()) {
    // A relative name resolves against the current folder: "out/a.txt" from /work opens /work/out
    // with /work/out/a.txt selected.
    const QFileInfo start(Call.FileName);
    dialog.setDirectory(start.absolutePath());
    dialog.selectFile(start.absoluteFilePath());
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  if (FileName) *FileName = chosen.first();
  return true;
}

}  // namespace

// Answers an empty string when the file does not exist, is a folder, or may be written. Otherwise
// it answers a message with the name in native separators.
QString SaveTargetRefusal(const QString& FileName) {
  const QFileInfo target(FileName);
  // A file marked read-only for everyone counts as such for the superuser too, whom the system
  // would let write it.
  constexpr QFile::Permissions kAnyWrite =
      QFile::WriteOwner | QFile::WriteGroup | QFile::WriteOther;
  // (A folder is the dialog's to open, and no save's to replace.)
  if (target.exists() && !target.isDir() &&
      (!target.isWritable() || !(target.permissions() & kAnyWrite)))
    return QStringLiteral("Existing file %1 is not writable")
        .arg(QDir::toNativeSeparators(FileName));
  return {};
}

// The real service is constructed on the first call, even while a double is installed.
TDialogService& Dialogs() {
  static TQtDialogService real;
  return Installed() ? *Installed() : real;
}

TDialogService* SetDialogService(TDialogService* Service) {
  TDialogService* previous = Installed();
  // No ownership passes: the caller keeps Service alive while it is installed, and null reinstates
  // the real service.
  Installed() = Service;
  return previous;
}

TModalResult ShowMessageBox(QWidget* Parent, const QString& Text, const QString& Caption,
                            TMsgBoxIcon Icon, TMsgBoxButtons Buttons) {
  // Going through Dialogs() lets an installed recorder see and answer the box.
  return Dialogs().MessageBox({Parent, Text, Caption, Icon, Buttons});
}

// Answers true only when Action returns normally. EAbort is caught before the general handlers, so
// it ends silently with false and shows no box.
bool RunGuarded(QWidget* Parent, const std::function<void()>& Action) {
  QString message;
  try {
    Action();
    return true;
  } catch (const EAbort&) {
    return false;
  } catch (const Exception& e) {
    message = e.Message();
  } catch (const std::exception& e) {
    message = QString::fromLocal8Bit(e.what());
  } catch (...) {
    message = QStringLiteral("The operation failed with an unknown error.");
  }
  // The box itself must not raise either: the event loop is right behind us.
  try {
    // The empty caption lets the Qt service show the application name instead.
    ShowMessageBox(Parent, message, QString(), mbiError);
  } catch (...) {
  }
  return false;
}

// Wraps each letter in both cases, so "*.txt" becomes "*.[tT][xX][tT]" while '*' and '.' stay as
// they are. "*.*" becomes "*" so that names without a dot match too. Each character grows to at
// most four, hence the reserve.
QString CaseInsensitivePattern(const QString& Pattern) {
  if (Pattern == QLatin1String("*.*")) return QStringLiteral("*");
  QString result;
  result.reserve(Pattern.size() * 4);
  for (const QChar c : Pattern) {
    const QChar lower = c.toLower();
    const QChar upper = c.toUpper();
    if (lower == upper) {
      result += c;
    } else {
      result += QLatin1Char('[');
      result += lower;
      result += upper;
      result += QLatin1Char(']');
    }
  }
  return result;
}

// Takes the parts in pairs of description and patterns: "Text|*.txt;*.log|All|*.*" gives "Text
// (*.[tT][xX][tT] *.[lL][oO][gG])" and "All (*)". A trailing description without patterns is
// dropped.
QStringList FileDialogNameFilters(const QString& Filter) {
  QStringList result;
  const QStringList parts = Filter.split(QLatin1Char('|'));
  for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
    QStringList patterns;
    for (const QString& pattern : parts[i + 1].split(QLatin1Char(';'), Qt::SkipEmptyParts))
      patterns << CaseInsensitivePattern(pattern.trimmed());
    result << parts[i] + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')');
  }
  return result;
}

// --- The real dialogs ---------------------------------------------------------------------

TModalResult TQtDialogService::MessageBox(const TMessageBoxCall& Call) {
  // Without an application no box is shown, and the result is mrNone.
  if (!HaveApplication()) return mrNone;
  const QString caption =
      Call.Caption.isEmpty() ? QCoreApplication::applicationName() : Call.Caption;
  QMessageBox box(IconOf(Call.Icon), caption, Call.Text, ButtonsOf(Call.Buttons), Call.Parent);
  return ResultOf(box.exec());
}

bool TQtDialogService::Confirm(QWidget* Parent, const QString& Text, const QString& Caption) {
  // Only Yes confirms; mrNone from a missing application answers false.
  return MessageBox({Parent, Text, Caption, mbiQuestion, mbbYesNo}) == mrYes;
}

bool TQtDialogService::ChooseColor(QWidget* Parent, TColor* Color) {
  if (!HaveApplication()) return false;
  const QColor chosen = QColorDialog::getColor(ToQColor(*Color), Parent);
  if (!chosen.isValid()) return false;
  *Color = RGBColor(chosen.red(), chosen.green(), chosen.blue());
  return true;
}

bool TQtDialogService::ChooseFont(QWidget* Parent, TFont* Font) {
  if (!HaveApplication()) return false;
  QFont start(Font->Name());
  // setPointSize needs a positive size, so a size of zero or less starts the dialog at 1.
  start.setPointSize(std::max(1, Font->Size()));
  start.setBold(Font->Style().Contains(fsBold));
  start.setItalic(Font->Style().Contains(fsItalic));
  start.setUnderline(Font->Style().Contains(fsUnderline));
  start.setStrikeOut(Font->Style().Contains(fsStrikeOut));
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, start, Parent);
  if (!ok) return false;
  // The style is rebuilt from the chosen font, so a flag cleared in the dialog is cleared in Font.
  TFontStyles style;
  if (chosen.bold()) style.Include(fsBold);
  if (chosen.italic()) style.Include(fsItalic);
  if (chosen.underline()) style.Include(fsUnderline);
  if (chosen.strikeOut()) style.Include(fsStrikeOut);
  Font->SetName(chosen.family());
  // pointSize() is -1 for a pixel-sized font; then the old size is kept.
  Font->SetSize(chosen.pointSize() > 0 ? chosen.pointSize() : Font->Size());
  Font->SetStyle(style);
  return true;
}

bool TQtDialogService::OpenFileName(const TFileDialogCall& Call, QString* FileName) {
  return RunFileDialog(Call, FileName, false);
}

bool TQtDialogService::SaveFileName(const TFileDialogCall& Call, QString* FileName) {
  return RunFileDialog(Call, FileName, true);
}

// --- Application help ---------------------------------------------------------------------

namespace {

// The handler stays empty until SetHelpHandler installs one.
THelpHandler& HelpHandler() {
  static THelpHandler handler;
  return handler;
}

}  // namespace

bool ShowHelpContext(QWidget* Parent, int Context) {
  // With no handler, no help is shown and the answer is false.
  if (!HelpHandler()) return false;
  HelpHandler()(Parent, Context);
  return true;
}

THelpHandler SetHelpHandler(THelpHandler Handler) {
  // The old handler is moved out before the new one goes in, so the caller can restore it; an
  // empty Handler turns help off.
  THelpHandler previous = std::move(HelpHandler());
  HelpHandler() = std::move(Handler);
  return previous;
}

}  // namespace lxr
