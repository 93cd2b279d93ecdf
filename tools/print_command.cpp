/*
 * Runs the `print` and `preview` commands and takes pictures of the preview window. PrintCommand
 * checks the printer, -o and --copies before the report is loaded, loads it under an unattended
 * scope, applies the printer settings, prints the chosen pages and reports the counts on `out`.
 * PreviewCommand opens the preview, or with a screenshot hands the report to ShowPreview, which
 * shows a preview form and saves ScreenPicture through a TFileSaveDevice. WithoutDisplay decides
 * whether a picture comes from the widget's own rendering or from the screen.
 */
#include "tools/print_command.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QImage>
#include <QImageWriter>
#include <QScreen>
#include <QThread>
#include <QWindow>

#include "engine/report.h"
#include "engine/ui/preview_window.h"
#include "platform/core/exceptions.h"
#include "platform/core/file_save.h"
#include "platform/core/file_save_device.h"
#include "platform/core/strings.h"
#include "platform/printing/printer.h"
#include "platform/ui/unattended.h"
#include "tools/export_command.h"

namespace lxr::tool {

namespace {

// A platform that draws into memory only: nothing reaches a screen.
bool WithoutDisplay() {
  const QString platform = QGuiApplication::platformName();
  return platform == QLatin1String("offscreen") || platform == QLatin1String("minimal");
}

}  // namespace

QImage ScreenPicture(QWidget& form) {
  // There is no screen to grab on an in-memory platform, so the widget renders itself.
  if (WithoutDisplay()) return form.grab().toImage();
  QWindow* window = form.windowHandle();
  QElapsedTimer waited;
  waited.start();
  // Waits up to 10000 ms for the window system to expose the window, pumping events in 50 ms
  // slices. A null window handle skips the wait, and a window that is never exposed is grabbed
  // anyway once the time is up.
  while (window && !window->isExposed() && waited.elapsed() < 10000) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(10);
  }
  // Let the first paint reach the screen.
  for (int i = 0; i < 10; ++i) {
    // Ten rounds of up to 20 ms of events plus a 20 ms sleep each.
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(20);
  }
  QScreen* screen = window ? window->screen() : QGuiApplication::primaryScreen();
  // Without any screen the widget's own rendering is the only picture left.
  if (!screen) return form.grab().toImage();
  return screen->grabWindow(form.winId()).toImage();
}

void RequireDisplay(const QString& command, const QString& instead) {
  if (WithoutDisplay())
    throw ENoDisplay(QStringLiteral("%1 shows a window and there is no display to show it on "
                                    "(set DISPLAY, or give %2)")
                         .arg(command, instead));
}

int PrintCommand(const QStringList& args, QTextStream& out, QTextStream& err) {
  const TReportOptions o = ParseReportOptions(args, rcPrint);
  TRunInputs inputs;
  ProtectRunFiles(o, inputs);
  EndProgramWhenDatabaseHangs();
  TPrinter* printer = Printer();
  // An empty --printer means the default printer; a named one must be among the known printers,
  // and the message lists them.
  if (!o.Printer.isEmpty() && !printer->Printers().contains(o.Printer))
    throw TUsageError{QStringLiteral("there is no printer named '%1' (printers: %2)")
                          .arg(o.Printer, printer->Printers().join(QStringLiteral(", ")))};
  const QString name = o.Printer.isEmpty() ? printer->PrinterName() : o.Printer;
  if (name.isEmpty()) throw EPrinter(QStringLiteral("There is no printer to print on"));
  // Which printer is the virtual one decides both whether -o is allowed and whether the output
  // line names a file.
  const bool virtualPrinter = name == TVirtualPrinterBackend::PrinterName();
  // For example `--printer X -o out.pdf` fails here unless X is the virtual printer.
  if (!o.Output.isEmpty() && !virtualPrinter)
    throw TUsageError{QStringLiteral("-o names the file of the virtual printer '%1' only")
                          .arg(TVirtualPrinterBackend::PrinterName())};
  // The virtual printer writes a PDF whatever the name says: another extension would only
  // mislead whoever opens the file.
  if (!o.Output.isEmpty() &&
      QFileInfo(o.Output).suffix().compare(QLatin1String("pdf"), Qt::CaseInsensitive) != 0)
    throw TUsageError{
        QStringLiteral("-o names the PDF file the virtual printer writes, which must end in .pdf: "
                       "'%1' does not")
            .arg(o.Output)};
  // Zero or negative copies are refused before the report is loaded.
  if (o.Copies < 1) throw TUsageError{QStringLiteral("--copies expects a number above 0")};
  // A program run from a terminal or a script has nobody to answer a dialog.
  TUnattendedScope unattended(SayOnStderr(err));
  TComponent owner(nullptr);
  TLXReport* report = LoadReportForOutput(o, owner, err);
  // Only an explicit printer overrides the report's own setting, while copies and collate are
  // always set from the command line.
  if (!o.Printer.isEmpty()) report->PrinterSetting()->SetPrinterName(o.Printer);
  report->PrinterSetting()->SetCopies(o.Copies);
  report->PrinterSetting()->SetCollate(o.Collate);
  TStringList pages;
  ChoosePages(o, *report, pages);
  // The output file is set only once every check has passed and the report has loaded.
  if (!o.Output.isEmpty()) SetVirtualPrinterOutputFile(o.Output);
  report->PrintPages(&pages);
  // With the page range of 3 pages chosen from a 10-page report, this reads "printed 3 of 10 pages
  // on NAME".
  out << QStringLiteral("printed %1 of %2 pages on %3")
             .arg(pages.Count())
             .arg(report->NumPages())
             .arg(name);
  if (virtualPrinter) out << QStringLiteral(" into %1").arg(VirtualPrinterOutputFile());
  out << '\n';
  return 0;
}

int PreviewCommand(const QStringList& args, QTextStream& err) {
  const TReportOptions o = ParseReportOptions(args, rcPreview);
  // The screenshot is an output too.
  TRunInputs inputs;
  ProtectRunFiles(o, inputs);
  TRunInputs::CheckNotAnInput(o.Screenshot);
  // Only the live window needs a display; a screenshot can be taken offscreen.
  if (o.Screenshot.isEmpty())
    RequireDisplay(QStringLiteral("preview"), QStringLiteral("--screenshot OUT.png"));
  TComponent owner(nullptr);
  TLXReport* report;
  {
    // The unattended scope ends with this block, so it covers loading only and not the preview
    // shown after it.
    TUnattendedScope unattended(SayOnStderr(err));
    report = LoadReportForOutput(o, owner, err);
  }
  ShowPreview(*report, o.Screenshot);
  return 0;
}

void SaveScreenPicture(QWidget& form, const QString& file) {
  const QImage picture = ScreenPicture(form);
  TFileSaveDevice device(file);
  // The format comes from the extension: "shot.png" gives "png". On failure the device's own error
  // is raised first, when it has one.
  if (!QImageWriter(&device, QFileInfo(file).suffix().toLatin1()).write(picture)) {
    device.CheckWrites();  // the file's own error, when the file is what failed
    throw EFCreateError(QStringLiteral("Cannot write the picture '%1'").arg(file),
                        {.FileName = file});
  }
  // Committed only after the picture was written.
  device.Commit();
}

void ShowPreview(TLXPrintBaseComponent& pages, const QString& screenshot) {
  if (screenshot.isEmpty()) {
    pages.PreviewPreparedReport();
    return;
  }
  // The form lives on the stack until SaveScreenPicture has taken its picture.
  TfrmLXPreview form;
  form.SetReport(&pages);
  form.PlaceOnScreen(QSize(1000, 1300));
  form.show();
  // One round of events before ScreenPicture does its own waiting for the window.
  QApplication::processEvents();
  SaveScreenPicture(form, screenshot);
}

}  // namespace lxr::tool
