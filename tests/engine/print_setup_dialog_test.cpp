// The print and export setup dialog, offscreen: both faces, captions, layout, the format list
// and file name, the page choice and the printer it leaves behind.
#include "engine/ui/print_setup_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <memory>

#include "platform/core/strings.h"
#include "platform/printing/printer.h"
#include "platform/ui/dialog_recorder.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// Three printers, the second the system's default; paper and orientation as the virtual one.
class TOfficePrinters : public TVirtualPrinterBackend {
 public:
  // Serves three fixed names, so the dialog's list and default position can be checked exactly.
  QStringList PrinterNames() override { return {"Office A", "Office B", "Office C"}; }
  QString DefaultPrinterName() override { return "Office B"; }
};

class PrintSetupDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::vector<std::unique_ptr<TPrinterBackend>> backends;
    backends.push_back(std::make_unique<TOfficePrinters>());
    SetPrinterBackendsForTesting(std::move(backends));
    // The form is built after the backends are in place, so its printer list is filled from
    // TOfficePrinters.
    Form = std::make_unique<TfrmPrintSetup>();
  }
  void TearDown() override {
    // The form is destroyed before the backends it listed are reset.
    Form.reset();
    ResetPrinterBackends();
  }

  // Switches to the export face, then sets two formats. The list then shows the prepared-report
  // entry first, followed by these two.
  void ExportFace() {
    Form->SetFace(psfExport);
    Form->SetExportFormats({{"Adobe Acrobat document", "PDF", "PDF files", QIcon()},
                            {"Comma separated values", "csv", "CSV files", QIcon()}});
  }

  // Copies a TStrings into a QStringList so gtest can compare and print it.
  static QStringList Pages(const TStrings& list) {
    QStringList result;
    for (int i = 0; i < list.Count(); ++i) result << list[i];
    return result;
  }

  std::unique_ptr<TfrmPrintSetup> Form;
};

TEST_F(PrintSetupDialogTest, PrinterFaceShowsThePrintingControlsAndEnglishCaptions) {
  EXPECT_EQ(Form->Face(), psfPrinter);
  EXPECT_FALSE(Form->pnlPrinter->isHidden());
  EXPECT_TRUE(Form->pnlExport->isHidden());
  EXPECT_EQ(Form->windowTitle(), "Print setup dialog");
  EXPECT_EQ(Form->btnPrinter->text(), "Property...");
  EXPECT_EQ(Form->lblCopy->text(), "Copies:");
  EXPECT_EQ(Form->cbCollate->text(), "Collate");
  EXPECT_EQ(Form->gbPageRange->title(), " Page range ");
  EXPECT_EQ(Form->rbAll->text(), "all pages");
  EXPECT_EQ(Form->rbCurrent->text(), "current page");
  EXPECT_EQ(Form->rbEven->text(), "even only");
  EXPECT_EQ(Form->rbOdd->text(), "odd only");
  EXPECT_EQ(Form->rbRange->text(), "pages");
  EXPECT_EQ(Form->lblPrompt->text(),
            "Enter page numbers and/or page ranges separated by commas. \n"
            "For example, 1,3,5-12.");
  EXPECT_EQ(Form->btnOk->text(), "&OK");
  EXPECT_EQ(Form->btnCancel->text(), "&Cancel");

  EXPECT_EQ(Form->edCopy->text(), "1");
  // The mask drops the vertical alignment bits, so only the right alignment is compared.
  EXPECT_EQ(Form->edCopy->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  EXPECT_TRUE(Form->rbAll->isChecked());
  EXPECT_FALSE(Form->cbCollate->isChecked());
  ASSERT_EQ(Form->cbPrinterName->count(), 3);
  EXPECT_EQ(Form->cbPrinterName->itemText(2), "Office C");
  // intPrinter holds the default printer's position in the list: "Office B" is at 1.
  EXPECT_EQ(Form->intPrinter, 1) << "the default printer's position";
  EXPECT_EQ(Form->cbPrinterName->currentIndex(), 1);
  EXPECT_EQ(Form->lblCopy->buddy(), Form->edCopy);
  EXPECT_TRUE(Form->btnOk->isDefault());
}

TEST_F(PrintSetupDialogTest, ExportFaceShowsTheFileControlsAndTheirCaptions) {
  ExportFace();
  EXPECT_EQ(Form->Face(), psfExport);
  EXPECT_TRUE(Form->pnlPrinter->isHidden());
  EXPECT_FALSE(Form->pnlExport->isHidden());
  EXPECT_EQ(Form->windowTitle(), "Export setup dialog");
  EXPECT_EQ(Form->lblExportType->text(), "Save as:");
  EXPECT_EQ(Form->lblFileName->text(), "File:");
  EXPECT_EQ(Form->lblFileName->buddy(), Form->edFileName);
  EXPECT_EQ(Form->cbSeparateFile->text(), "each page in separated file");
  EXPECT_EQ(Form->pnlFileName->text(), "...");
  EXPECT_TRUE(Form->pnlFileName->font().bold());
  EXPECT_EQ(Form->pnlFileName->font().pixelSize(), 13);

  // Three entries, because the prepared-report entry comes before the two formats ExportFace gave.
  ASSERT_EQ(Form->cbExportType->count(), 3);
  EXPECT_EQ(Form->cbExportType->itemText(0), "LXReport generated");
  EXPECT_EQ(Form->cbExportType->itemText(1), "Adobe Acrobat document");
  EXPECT_EQ(Form->cbExportType->itemText(2), "Comma separated values");
  EXPECT_EQ(Form->ExportFormatIndex(), 0);
  // With entry 0 chosen, the default name takes that entry's LRP extension.
  EXPECT_EQ(Form->FileName(), "REPORT.LRP");
  EXPECT_TRUE(Form->cbSeparateFile->isEnabled());
  EXPECT_FALSE(Form->SeparateFiles());
}

TEST_F(PrintSetupDialogTest, CaptionsFollowTheLanguageShift) {
  Form->SetLangShift(3);  // German
  EXPECT_EQ(Form->windowTitle(), "Druckeinstellungen");
  EXPECT_EQ(Form->btnPrinter->text(), "Eigenschaften...");
  EXPECT_EQ(Form->lblCopy->text(), "Exemplare:");
  EXPECT_EQ(Form->gbPageRange->title(), " Seitenbereich ");
  EXPECT_EQ(Form->rbAll->text(), "alle Seiten");
  EXPECT_EQ(Form->btnCancel->text(), "&Abbrechen");
  // The German prompt must keep its line break and have no "%s" placeholder left in it.
  EXPECT_TRUE(Form->lblPrompt->text().contains('\n'));
  EXPECT_FALSE(Form->lblPrompt->text().contains("%s"));

  ExportFace();
  EXPECT_EQ(Form->windowTitle(), "Exporteinstellungen");
  EXPECT_EQ(Form->lblFileName->text(), "Datei:");
  EXPECT_EQ(Form->lblExportType->text(), "Speichern als:");
  EXPECT_EQ(Form->cbExportType->itemText(0), "Erstellt mit LXReport");

  // Back to English: the prepared-report entry follows.
  Form->SetLangShift(0);
  EXPECT_EQ(Form->cbExportType->itemText(0), "LXReport generated");
  EXPECT_EQ(Form->windowTitle(), "Export setup dialog");
}

TEST_F(PrintSetupDialogTest, ControlsStandWhereTheLayoutPutsThem) {
  EXPECT_EQ(Form->size(), QSize(476, 266));
  struct Place {
    const char* Name;
    const char* Parent;
    QRect Geometry;
  };
  // Each geometry is relative to the named parent widget, which the loop checks as well.
  const Place places[] = {
      {"bvlButtons", "frmPrintSetup", {385, 4, 10, 260}},
      {"imgLRP", "frmPrintSetup", {408, 80, 16, 16}},
      {"pnlExport", "frmPrintSetup", {8, 8, 370, 85}},
      {"lblExportType", "pnlExport", {3, 12, 70, 13}},
      {"cbExportType", "pnlExport", {75, 8, 285, 24}},
      {"lblFileName", "pnlExport", {3, 40, 70, 13}},
      {"edFileName", "pnlExport", {75, 36, 285, 21}},
      {"pnlFileName", "pnlExport", {340, 38, 19, 17}},
      {"cbSeparateFile", "pnlExport", {24, 62, 241, 17}},
      {"pnlPrinter", "frmPrintSetup", {8, 8, 370, 85}},
      {"cbPrinterName", "pnlPrinter", {8, 8, 257, 22}},
      {"btnPrinter", "pnlPrinter", {190, 34, 75, 25}},
      {"lblCopy", "pnlPrinter", {8, 41, 50, 13}},
      {"edCopy", "pnlPrinter", {64, 38, 40, 21}},
      {"cbCollate", "pnlPrinter", {24, 62, 97, 17}},
      {"imgPrinter", "pnlPrinter", {248, 64, 18, 16}},
      {"gbPageRange", "frmPrintSetup", {8, 100, 370, 164}},
      {"rbAll", "gbPageRange", {8, 16, 113, 17}},
      {"rbCurrent", "gbPageRange", {8, 34, 113, 17}},
      {"rbEven", "gbPageRange", {8, 53, 113, 17}},
      {"rbOdd", "gbPageRange", {8, 73, 113, 17}},
      {"rbRange", "gbPageRange", {8, 93, 73, 17}},
      {"edPages", "gbPageRange", {82, 91, 279, 21}},
      {"lblPrompt", "gbPageRange", {8, 120, 355, 40}},
      {"btnOk", "frmPrintSetup", {395, 16, 75, 25}},
      {"btnCancel", "frmPrintSetup", {395, 47, 75, 25}},
  };
  for (const Place& p : places) {
    SCOPED_TRACE(p.Name);
    QWidget* w = Form->findChild<QWidget*>(p.Name);
    ASSERT_NE(w, nullptr);
    EXPECT_EQ(w->geometry(), p.Geometry);
    EXPECT_EQ(w->parentWidget()->objectName(), p.Parent);
  }
  EXPECT_TRUE(Form->imgLRP->isHidden());
  EXPECT_TRUE(Form->imgPrinter->isHidden());
  EXPECT_TRUE(Form->lblPrompt->wordWrap());
  // The "..." panel lies over the file-name field, not under it.
  EXPECT_EQ(Form->pnlExport->childAt(345, 45), Form->pnlFileName);
}

TEST_F(PrintSetupDialogTest, TheFileNameTakesTheExtensionOfTheChosenFormat) {
  ExportFace();
  Form->SetFileName("out/report.txt");
  // Setting a name replaces its extension with the chosen format's: "txt" becomes LRP for entry 0.
  EXPECT_EQ(Form->FileName(), "out/report.LRP");
  Form->cbExportType->setCurrentIndex(1);
  EXPECT_EQ(Form->FileName(), "out/report.PDF");
  Form->cbExportType->setCurrentIndex(2);
  EXPECT_EQ(Form->FileName(), "out/report.csv");
  EXPECT_EQ(Form->ExportFormatIndex(), 2);
  Form->cbExportType->setCurrentIndex(0);
  EXPECT_EQ(Form->FileName(), "out/report.LRP");

  // Only the last extension of the file's own name changes; folders keep their dots.
  const struct {
    const char* Given;
    const char* Expected;
  } names[] = {
      {"sales", "sales.PDF"},
      {"sales.2024.lrp", "sales.2024.PDF"},
      {"/home/me/my.reports/sales", "/home/me/my.reports/sales.PDF"},
      {"/home/me/my.reports/sales.lrp", "/home/me/my.reports/sales.PDF"},
  };
  Form->cbExportType->setCurrentIndex(1);
  for (const auto& n : names) {
    Form->SetFileName(n.Given);
    EXPECT_EQ(Form->FileName(), n.Expected) << n.Given;
  }
}

// A five-page report. The current page is zero-based: CurPage 2 yields "3", and -1 yields nothing.
// "3,1-3, 7" comes back sorted and without duplicates, with page 7 kept even though it is above
// the page count.
TEST_F(PrintSetupDialogTest, PageChoiceOfEachRangeOption) {
  TStringList list;
  const struct {
    QRadioButton* TfrmPrintSetup::*Option;
    const char* Range;
    int CurPage;
    QStringList Expected;
  } cases[] = {
      {&TfrmPrintSetup::rbAll, "", 0, {"1", "2", "3", "4", "5"}},
      {&TfrmPrintSetup::rbEven, "", 0, {"2", "4"}},
      {&TfrmPrintSetup::rbOdd, "", 0, {"1", "3", "5"}},
      {&TfrmPrintSetup::rbCurrent, "", 2, {"3"}},
      {&TfrmPrintSetup::rbCurrent, "", -1, {}},
      {&TfrmPrintSetup::rbRange, "1-3,5", 0, {"1", "2", "3", "5"}},
      {&TfrmPrintSetup::rbRange, "3,1-3, 7", 0, {"1", "2", "3", "7"}},
      {&TfrmPrintSetup::rbRange, "", 0, {}},
  };
  for (const auto& c : cases) {
    (Form.get()->*c.Option)->setChecked(true);
    Form->edPages->setText(c.Range);
    // Adding a stale entry before each call shows that GetPageChoice clears the list before
    // filling it.
    list.Add("left over");
    Form->GetPageChoice(5, c.CurPage, &list);
    EXPECT_EQ(Pages(list), c.Expected)
        << (Form.get()->*c.Option)->objectName().toStdString() << " " << c.Range;
  }
  // A null list must be accepted and ignored.
  Form->GetPageChoice(5, 0, nullptr);  // no list, nothing to do
}

TEST_F(PrintSetupDialogTest, ClickingIntoThePagesChoosesTheRangeAndTheRangeFocusesThePages) {
  Form->show();
  Form->activateWindow();
  // The window must be active before the mouse and key events below can reach the widgets.
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  QTest::mouseClick(Form->edPages, Qt::LeftButton);
  EXPECT_TRUE(Form->rbRange->isChecked());

  Form->rbAll->setChecked(true);
  Form->btnOk->setFocus();
  // Focus was moved away first, so the rbRange check comes from typing into edPages and not from
  // an earlier click.
  QTest::keyClicks(Form->edPages, "2-4");
  EXPECT_TRUE(Form->rbRange->isChecked()) << "typing a range chooses it";

  Form->rbAll->setChecked(true);
  Form->btnOk->setFocus();
  QTest::mouseClick(Form->rbRange, Qt::LeftButton);
  EXPECT_TRUE(Form->rbRange->isChecked());
  // Clicking the range option moves focus into the pages field, ready for typing.
  EXPECT_TRUE(Form->edPages->hasFocus());
  Form->hide();
}

TEST_F(PrintSetupDialogTest, CopiesAndCollation) {
  const struct {
    const char* Text;
    int Copies;
  } cases[] = {{"3", 3}, {"", 1}, {"0", 1}, {"99999999999", kMaxCopies}, {"12", 12}};
  for (const auto& c : cases) {
    Form->edCopy->setText(c.Text);
    EXPECT_EQ(Form->Copies(), c.Copies) << c.Text;
  }
  Form->edCopy->clear();
  // Only digits are accepted, so "2x-5" leaves "25".
  QTest::keyClicks(Form->edCopy, "2x-5");
  EXPECT_EQ(Form->edCopy->text(), "25") << "digits only";
  QTest::keyClicks(Form->edCopy, "123456");
  // Appending "123456" stops at four digits, giving "2512".
  EXPECT_EQ(Form->Copies(), 2512) << "no more digits than the most copies have";
  Form->cbCollate->setChecked(true);
  EXPECT_TRUE(Form->Collate());
}

TEST_F(PrintSetupDialogTest, PickingAPrinterSelectsItAndOnlyCancellingBringsThePreviousBack) {
  TPrinter* printer = Printer();
  Form->cbPrinterName->setCurrentIndex(2);
  // Choosing from the list changes the shared printer at once, before the dialog is accepted.
  EXPECT_EQ(printer->PrinterName(), "Office C") << "the pick selects the printer at once";
  {
    TModalRunnerScope modal([](QDialog* form) {
      static_cast<TfrmPrintSetup*>(form)->btnCancel->click();
      return mrCancel;
    });
    // Cancelling restores both the printer and the list position saved when the dialog opened:
    // "Office B" at 1.
    EXPECT_EQ(Form->Execute(), mrCancel);
  }
  EXPECT_EQ(printer->PrinterName(), "Office B");
  EXPECT_EQ(Form->cbPrinterName->currentIndex(), 1);

  // Left without pressing a button (Escape, the close box): the same.
  Form->cbPrinterName->setCurrentIndex(0);
  {
    // The runner returns mrCancel without pressing a button, as Escape or the close box would.
    TModalRunnerScope modal([](QDialog*) { return mrCancel; });
    EXPECT_EQ(Form->Execute(), mrCancel);
  }
  EXPECT_EQ(printer->PrinterName(), "Office B");

  Form->cbPrinterName->setCurrentIndex(0);
  {
    TModalRunnerScope modal([](QDialog* form) {
      static_cast<TfrmPrintSetup*>(form)->btnOk->click();
      return mrOk;
    });
    EXPECT_EQ(Form->Execute(), mrOk);
  }
  EXPECT_EQ(printer->PrinterName(), "Office A") << "OK keeps the pick";
}

// The single-shot timer fires inside the event loop Execute runs, so Escape and the OK click
// travel the real modal path.
TEST_F(PrintSetupDialogTest, TheRealModalLoopLeftByEscapeRestoresThePrinterAndOkKeepsTheChoice) {
  Form->SetFace(psfExport);
  Form->SetExportFormats({{"Pictures", "BMP", "Bitmaps", QIcon()}});
  // Formats are set while on the export face, then the face goes back to printing before the
  // dialog is shown.
  Form->SetFace(psfPrinter);
  QTimer::singleShot(0, Form.get(), [this] {
    Form->cbPrinterName->setCurrentIndex(2);
    EXPECT_EQ(Printer()->PrinterName(), "Office C");
    QTest::keyClick(Form.get(), Qt::Key_Escape);
  });
  EXPECT_EQ(Form->Execute(), mrCancel);
  EXPECT_FALSE(Form->isVisible());
  EXPECT_EQ(Printer()->PrinterName(), "Office B");
  // No icons are taken when the dialog is shown with the printing face.
  EXPECT_TRUE(Form->imgExportTypes.isEmpty()) << "shown with the printing face";

  Form->SetFace(psfExport);
  QTimer::singleShot(0, Form.get(), [this] {
    Form->cbExportType->setCurrentIndex(1);
    Form->btnOk->click();
  });
  EXPECT_EQ(Form->Execute(), mrOk);
  EXPECT_EQ(Form->imgExportTypes.size(), 1) << "taken when the export face was activated";
  // Entry 1 is the first format added, so the default name takes its BMP extension.
  EXPECT_EQ(Form->FileName(), "REPORT.BMP");
  EXPECT_EQ(Form->ExportFormatIndex(), 1);
}

TEST_F(PrintSetupDialogTest, ThePrinterSetupDialogChoosesThePrinterAndCancelUndoesItsSettingsToo) {
  TPrinter* printer = Printer();
  const TDeviceMode before = printer->DeviceMode();
  {
    TDialogRecorder dialogs;
    dialogs.PrinterSetups = {true};
    // Acts as the system printer dialog. It reports the call, switches to printer index 2 and sets
    // landscape, then the recorder answers with the queued true.
    dialogs.OnCall = [printer](const TDialogCall& call) {
      EXPECT_NE(call.Parent, nullptr);
      printer->SetPrinterIndex(2);
      printer->SetOrientation(poLandscape);
    };
    Form->btnPrinterClick();
    EXPECT_EQ(dialogs.CallsOf(dkPrinterSetup).size(), 1);
  }
  // After the setup dialog, the list follows the printer it chose.
  EXPECT_EQ(Form->cbPrinterName->currentIndex(), 2);
  EXPECT_EQ(printer->PrinterName(), "Office C");
  EXPECT_EQ(printer->Orientation(), poLandscape) << "the list follows without a new device mode";

  TModalRunnerScope modal([](QDialog*) { return mrCancel; });
  Form->Execute();
  EXPECT_EQ(printer->PrinterName(), "Office B");
  // Cancelling the form undoes the setup dialog's changes as well: the saved device mode comes
  // back whole.
  EXPECT_EQ(printer->DeviceMode(), before);
}

TEST_F(PrintSetupDialogTest, SelectPrinterByNameThenIndexThenTheCurrentOne) {
  // A known name wins over the index.
  Form->SelectPrinter("Office C", 0);
  EXPECT_EQ(Form->cbPrinterName->currentIndex(), 2);
  EXPECT_EQ(Printer()->PrinterName(), "Office C");
  // An empty name selects by index, here 0.
  Form->SelectPrinter("", 0);
  EXPECT_EQ(Printer()->PrinterName(), "Office A");
  Form->SelectPrinter("Gone", 0);
  EXPECT_EQ(Form->cbPrinterName->currentIndex(), 0) << "an unknown name keeps the current one";
  // Index 7 is outside the three entries, so the current choice stays.
  Form->SelectPrinter("", 7);
  EXPECT_EQ(Form->cbPrinterName->currentIndex(), 0);
}

TEST_F(PrintSetupDialogTest, WithoutPrintersTheListIsEmptyAndCancelIsHarmless) {
  Form.reset();
  // With the "none" backend the list is empty and intPrinter is -1. Selecting a name and
  // cancelling must then pass without a printer.
  SetPrinterBackendsForTesting(QStringLiteral("none"));
  Form = std::make_unique<TfrmPrintSetup>();
  EXPECT_EQ(Form->cbPrinterName->count(), 0);
  EXPECT_EQ(Form->intPrinter, -1);
  Form->SelectPrinter("Office A", 0);
  TModalRunnerScope modal([](QDialog*) { return mrCancel; });
  EXPECT_EQ(Form->Execute(), mrCancel);
}

TEST_F(PrintSetupDialogTest, TheFileButtonOffersTheFormatsFilterAndTakesTheChosenName) {
  ExportFace();
  TDialogRecorder dialogs;
  const QList<TDialogCall>& calls = dialogs.Calls;

  // Clicking the "..." panel opens the save dialog, offering the chosen format's filter and
  // extension and the current name.
  QTest::mouseClick(Form->pnlFileName, Qt::LeftButton);
  ASSERT_EQ(calls.size(), 1);
  EXPECT_EQ(calls[0].Kind, dkSaveFile);
  EXPECT_EQ(calls[0].Caption, "Input a file name for save of then page");
  EXPECT_EQ(calls[0].Filter, "LXReport generated (*.lrp)|*.LRP|All files (*.*)|*.*");
  EXPECT_EQ(calls[0].DefaultExt, "LRP");
  EXPECT_EQ(calls[0].FileName, "REPORT.LRP");
  EXPECT_EQ(calls[0].Parent, Form.get());
  // The recorder has no file name queued, so the call counts as cancelled and the name stays as it
  // was.
  EXPECT_EQ(Form->FileName(), "REPORT.LRP") << "cancelled";

  Form->cbExportType->setCurrentIndex(1);
  // The next save dialog answers with this name, which the form takes unchanged, lower-case
  // extension and all.
  dialogs.FileNames = {QString("/tmp/year.pdf")};
  Form->pnlFileNameClick();
  ASSERT_EQ(calls.size(), 2);
  EXPECT_EQ(calls[1].Filter, "PDF files|*.PDF|All files (*.*)|*.*");
  EXPECT_EQ(calls[1].DefaultExt, "PDF");
  EXPECT_EQ(calls[1].FileName, "REPORT.PDF");
  EXPECT_EQ(Form->FileName(), "/tmp/year.pdf");

  // Each filter the dialog offers matches its extension in any letter case.
  const QStringList filters = FileDialogNameFilters(calls[0].Filter);
  ASSERT_EQ(filters.size(), 2);
  EXPECT_EQ(filters[0], "LXReport generated (*.lrp) (*.[lL][rR][pP])");
  const QString pattern = CaseInsensitivePattern("*.PDF");
  for (const char* name : {"a.pdf", "a.PDF", "a.Pdf"})
    EXPECT_TRUE(QDir::match(pattern, name)) << name;
  EXPECT_FALSE(QDir::match(pattern, "a.pdx"));
}

TEST_F(PrintSetupDialogTest, FormatIconsAreTakenOnceOnTheFirstActivationOfTheExportFace) {
  QPixmap red(16, 16);
  red.fill(Qt::red);
  // Activating the printing face takes no icons, with or without formats set.
  Form->FormActivate();
  EXPECT_TRUE(Form->imgExportTypes.isEmpty());
  Form->SetExportFormats({{"Pictures", "BMP", "Bitmaps", QIcon(red)}});
  Form->FormActivate();
  EXPECT_TRUE(Form->imgExportTypes.isEmpty()) << "the printing face has no format icons";

  Form->SetFace(psfExport);
  Form->show();
  // Showing the form on the export face activates it and takes one icon per format.
  ASSERT_EQ(Form->imgExportTypes.size(), 1);
  Form->hide();
  Form->show();
  Form->FormActivate();
  // Later activations do not take the icons again.
  EXPECT_EQ(Form->imgExportTypes.size(), 1);
  Form->hide();

  // Drawing an entry: the picture at the left, the text at 24.
  QImage item(200, 18, QImage::Format_ARGB32);
  item.fill(Qt::white);
  {
    QPainter p(&item);
    // Entry 1 is the "Pictures" format, since entry 0 is the prepared-report entry.
    Form->cbExportTypeDrawItem(&p, 1, item.rect(), false);
  }
  // The 16×16 red icon covers (3,1) to (18,16), so (2,0) lies just outside it.
  EXPECT_EQ(item.pixelColor(3, 1), QColor(Qt::red));
  EXPECT_EQ(item.pixelColor(18, 16), QColor(Qt::red));
  EXPECT_NE(item.pixelColor(2, 0), QColor(Qt::red));
  bool text = false;
  // Looks for any non-white pixel from x 24 onward, where the entry's text is drawn.
  for (int x = 24; x < 120 && !text; ++x)
    for (int y = 0; y < 18 && !text; ++y) text = item.pixelColor(x, y) != QColor(Qt::white);
  EXPECT_TRUE(text);

  QImage printerItem(200, 16, QImage::Format_ARGB32);
  printerItem.fill(Qt::white);
  {
    QPainter p(&printerItem);
    Form->cbPrinterNameDrawItem(&p, 0, printerItem.rect(), false);
  }
  // The printer picture starts at x 2, so a pixel 5 to its right on row 1 is black.
  EXPECT_EQ(printerItem.pixelColor(2 + 5, 1), QColor(Qt::black)) << "the printer picture at 2";
}

}  // namespace
}  // namespace lxr
