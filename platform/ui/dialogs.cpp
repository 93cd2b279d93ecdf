#include "platform/ui/dialogs.h"

#include <QApplication>
#include <QColorDialog>
#include <QCursor>
#include <QFileDialog>
#include <QMessageBox>
#include <QVector>

#include "platform/graphics/qt_canvas.h"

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

// --- Save-file dialog ---------------------------------------------------------------------

namespace {

TSaveDialogHandler& SaveHandler() {
  static TSaveDialogHandler handler;
  return handler;
}

}  // namespace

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

QStringList SaveDialogNameFilters(const QString& Filter) {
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

namespace {

TSaveDialogHandler& OpenHandler() {
  static TSaveDialogHandler handler;
  return handler;
}

bool RunFileDialog(const TSaveDialogCall& Call, QString* FileName, bool Save) {
  if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return false;
  QFileDialog dialog(Call.Parent, Call.Title);
  dialog.setAcceptMode(Save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
  dialog.setFileMode(Save ? QFileDialog::AnyFile : QFileDialog::ExistingFile);
  dialog.setNameFilters(SaveDialogNameFilters(Call.Filter));
  dialog.setDefaultSuffix(Call.DefaultExt);
  if (!Call.FileName.isEmpty()) dialog.selectFile(Call.FileName);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return false;
  if (FileName) *FileName = chosen.first();
  return true;
}

}  // namespace

bool ShowSaveDialog(const TSaveDialogCall& Call, QString* FileName) {
  if (SaveHandler()) return SaveHandler()(Call, FileName);
  return RunFileDialog(Call, FileName, true);
}

bool ShowOpenDialog(const TSaveDialogCall& Call, QString* FileName) {
  if (OpenHandler()) return OpenHandler()(Call, FileName);
  return RunFileDialog(Call, FileName, false);
}

TSaveDialogHandler SetOpenDialogHandlerForTesting(TSaveDialogHandler NewHandler) {
  TSaveDialogHandler previous = std::move(OpenHandler());
  OpenHandler() = std::move(NewHandler);
  return previous;
}

TSaveDialogHandler SetSaveDialogHandlerForTesting(TSaveDialogHandler NewHandler) {
  TSaveDialogHandler previous = std::move(SaveHandler());
  SaveHandler() = std::move(NewHandler);
  return previous;
}

// --- Colour dialog ----------------------------------------------------------------------

namespace {

TColorDialogHandler& ColorHandler() {
  static TColorDialogHandler handler;
  return handler;
}

}  // namespace

bool ShowColorDialog(QWidget* Parent, TColor* Color) {
  if (ColorHandler()) return ColorHandler()(Parent, Color);
  QColor chosen = QColorDialog::getColor(ToQColor(*Color), Parent);
  if (!chosen.isValid()) return false;
  *Color = RGBColor(chosen.red(), chosen.green(), chosen.blue());
  return true;
}

TColorDialogHandler SetColorDialogHandlerForTesting(TColorDialogHandler NewHandler) {
  TColorDialogHandler previous = std::move(ColorHandler());
  ColorHandler() = std::move(NewHandler);
  return previous;
}

// --- Application help ---------------------------------------------------------------------

namespace {

THelpHandler& HelpHandler() {
  static THelpHandler handler;
  return handler;
}

}  // namespace

bool ShowHelpContext(QWidget* Parent, int Context) {
  if (!HelpHandler()) return false;
  HelpHandler()(Parent, Context);
  return true;
}

THelpHandler SetHelpHandler(THelpHandler Handler) {
  THelpHandler previous = std::move(HelpHandler());
  HelpHandler() = std::move(Handler);
  return previous;
}

}  // namespace lxr
