// The report settings dialog, offscreen: the state mappings without widgets, the paper list's
// fixed item layout, the round trips through the dialog (OK writes back what was set, OK without
// a change and Cancel change nothing), the questions before bands with objects are deleted,
// captions in two languages, the layout and a screenshot.
#include "designer/dialogs/report_settings_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractItemView>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QToolButton>
#include <functional>

#include "designer/dialogs/picture_dialog.h"
#include "designer/widgets/color_button.h"
#include "designer/widgets/combo_boxes.h"
#include "engine/band.h"
#include "engine/report.h"
#include "engine/text_objects.h"
#include "platform/core/stream.h"
#include "platform/graphics/bitmap.h"
#include "platform/graphics/font.h"
#include "platform/graphics/picture.h"
#include "platform/printing/printer.h"
#include "platform/ui/dialog_recorder.h"
#include "tests/designer/dialog_captions.h"
#include "tests/designer/dialog_layout.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// Saves the whole report into a memory stream and returns the bytes. Tests take one snapshot
// before the dialog and one after, so any saved setting that a pass through the dialog alters
// makes the two differ.
QByteArray Stored(TLXReport& Report) {
  TMemoryStream stream;
  Report.SaveReportToStream(stream);
  return stream.Bytes();
}

// Shorthand for GetIndexBand, which gives -1 for a band type the report lacks. SetEverything
// passes the result straight to GetBand, so it asks only for bands present at that moment.
int BandIndex(const TLXReport& Report, TBandType Type) {
  return Report.GetIndexBand(Type);
}

// Puts one label into the band of the given type so that the band holds an object, which is what
// makes the dialog ask before deleting it. A failing ASSERT_NE ends only this helper, as gtest
// fatal assertions do outside the test body, and the caller goes on running.
void AddLabel(TLXReport& Report, TBandType Type) {
  TLXRBand* band = Report.GetBand(Report.GetIndexBand(Type));
  ASSERT_NE(band, nullptr);
  band->AddElement(&TLXRLabel::StaticClass());
}

// A 4 x 3 red bitmap.
std::unique_ptr<TPicture> RedPicture() {
  // The width of 4 is what the picture checks compare against; the height of 3 differs from it, so
  // a swapped size would not pass.
  auto picture = std::make_unique<TPicture>();
  TBitmap bitmap;
  QImage image(4, 3, QImage::Format_RGB32);
  image.fill(Qt::red);
  bitmap.SetImage(image);
  picture->SetGraphic(&bitmap);
  return picture;
}

// Each test starts from NewReport with the virtual printer as the only backend, and Edit runs the
// dialog command on this Report. Tests that need further reports build a local TLXReport and call
// the state mappings on it directly.
class ReportSettings : public ::testing::Test {
 protected:
  void SetUp() override {
    // The virtual printer only: the list and the page metrics are alike on every machine.
    SetPrinterBackendsForTesting(QStringLiteral("virtual"));
    // Done after the backend switch, so anything NewReport takes from the printers comes from the
    // virtual one.
    Report.NewReport();
  }
  // Restores the printer backends, also after a test that switched them to "none" part way
  // through.
  void TearDown() override { ResetPrinterBackends(); }

  // Runs the command with Act answering for the dialog; answers what the command answered.
  bool Edit(const std::function<TModalResult(TfrmReportSet&)>& Act, int LangShift = 0) {
    // Counts settings forms only, so a command that returned without showing the dialog, or showed
    // it twice, fails the check below.
    int shown = 0;
    // While this scope lives, modal dialogs are answered by this lambda; one that is not a
    // settings form gets mrCancel and is not counted, and the tests that open the picture editor
    // from inside Act install their own scope for it.
    TModalRunnerScope runner([&](QDialog* form) {
      auto* f = dynamic_cast<TfrmReportSet*>(form);
      if (!f) return mrCancel;
      ++shown;
      return Act(*f);
    });
    // The command answers whether the report changed; LangShift picks the caption language, 0 for
    // English and 3 for the German texts that CaptionsFollowTheLanguage expects.
    const bool changed = EditReportSettings(Report, LangShift);
    EXPECT_EQ(shown, 1);
    return changed;
  }

  // A report with every setting away from its default.
  void SetEverything() {
    // The values are chosen away from a new report's, so a mapping that drops a field or reads the
    // wrong one shows up in the state, dialog and round-trip tests.
    TLXProperty& doc = *Report.LXProperty();
    doc.SetAuthor("Ann Author");
    doc.SetTitle("Yearly figures");
    doc.SetSubject("Sales");
    doc.SetKeywords("sales, year");
    // The empty middle line checks that blank comment lines survive the trip through the memo.
    doc.Comments()->AddStrings(QStringList{"first line", "", "third line"});
    Report.Font()->SetSize(14);
    Report.Font()->SetStyle({fsBold, fsUnderline});
    Report.Font()->SetColor(clNavy);
    TLXRPrinter& p = *Report.PrinterSetting();
    p.SetPrinterName(TVirtualPrinterBackend::PrinterName());
    // Each side gets its own margin value, in tenths of a millimetre, so swapped sides cannot pass
    // the checks.
    p.Margins()->SetByDefault(false);
    p.Margins()->SetLeft(200);
    p.Margins()->SetTop(150);
    p.Margins()->SetRight(100);
    p.Margins()->SetBottom(50);
    p.SetPaperSize(psA5);
    p.SetOrientation(spoLandscape);
    p.SetOutputBin(sbManual);
    p.SetDuplex(sdVertical);
    TLXRFrame& frame = *Report.Frame();
    frame.SetLine(0, true);
    frame.SetLine(3, true);
    frame.SetColor(clRed);
    frame.SetBackColor(clYellow);
    frame.SetPicType(TLXPicType::btTile);
    // The temporary picture is destroyed at the end of this statement, so the frame sees it only
    // during the call.
    frame.SetPicture(RedPicture().get());
    Report.SetBarNumber(2);
    Report.SetColumnSpace(12);
    Report.SetPageNoStartAt(5);
    Report.SetPageNoCountBy(2);
    Report.SetTwoPass(true);
    // Adds the title band to the header and footer a new report has, so of the four bands only the
    // summary is missing.
    Report.AddBand(btReportTitle, true);
    Report.GetBand(BandIndex(Report, btReportTitle))->SetNewPage(true);
    // For the page header NewPage is the state of the "on first page" box, so clearing it leaves
    // that box unticked in the dialog.
    Report.GetBand(BandIndex(Report, btPageHeader))->SetNewPage(false);
  }

  TLXReport Report{nullptr};
};

// ---- Pure parts ------------------------------------------------------------------------------

TEST(ReportSettingsState, EditNumbersAreDigitsOnly) {
  // The limit is nine digits, not the int range: 1234567890 fits in a 32-bit int yet is refused.
  // Spaces around the digits are dropped, while a sign, an exponent or a trailing letter makes the
  // text no number.
  const struct {
    const char* Text;
    TEditNumber Value;
  } rows[] = {{"0", 0},
              {"200", 200},
              {" 42 ", 42},
              {"", std::nullopt},
              {"-3", std::nullopt},
              {"1e3", std::nullopt},
              {"12a", std::nullopt},
              {"999999999", 999999999},
              {"1234567890", std::nullopt}};
  for (const auto& row : rows) EXPECT_EQ(ParseEditNumber(row.Text), row.Value) << row.Text;
}

TEST(ReportSettingsState, PaperItemsHaveTheirFixedLayout) {
  // The arguments are the language shift, the printer's default sheet and the report's custom
  // sheet, both sheets in tenths of a millimetre; the list is indexed by the paper enum.
  const QStringList items = PaperItems(0, QSize(2159, 2794), QSize(1234, 56789));
  ASSERT_EQ(items.size(), 31);
  for (int i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(i);
    // Padding every item to 240 characters puts the sizes at fixed columns behind the name; the
    // Screenshot test checks that the popup, no wider than the dialog, shows the names alone.
    EXPECT_EQ(items[i].size(), 240);
    EXPECT_NE(items[i][0], QLatin1Char(' '));
  }
  // Characters 201-220 hold the width, 221-240 the height, both right-aligned.
  EXPECT_EQ(items[psA4].left(15), "A4 210 x 297 mm");
  // Each number is right-aligned in a 20-character field, so four digits get 16 spaces in front.
  EXPECT_EQ(items[psA4].mid(200, 20), QString(16, ' ') + "2100");
  EXPECT_EQ(items[psA4].mid(220, 20), QString(16, ' ') + "2970");
  EXPECT_EQ(PaperItemWidthText(items[psLetter]), "2159");
  EXPECT_EQ(PaperItemHeightText(items[psLetter]), "2794");
  // The default item carries the printer's sheet; without one it shows no numbers.
  EXPECT_TRUE(items[psDefault].startsWith("Default size "));
  EXPECT_EQ(PaperItemWidthText(items[psDefault]), "2159");
  EXPECT_EQ(PaperItemHeightText(items[psDefault]), "2794");
  // An empty QSize stands for a printer whose sheet is unknown: the item keeps its full length but
  // its number fields read empty.
  const QString unknown = PaperItems(0, QSize(), QSize(1, 2))[psDefault];
  EXPECT_EQ(unknown.size(), 240);
  EXPECT_EQ(PaperItemWidthText(unknown), "");
  EXPECT_EQ(PaperItemHeightText(unknown), "");
  EXPECT_TRUE(items[psCustom].startsWith("Custom Size "));
  // A five-digit height shows the field is not cut to four characters.
  EXPECT_EQ(PaperItemWidthText(items[psCustom]), "1234");
  EXPECT_EQ(PaperItemHeightText(items[psCustom]), "56789");
  EXPECT_EQ(items[psEnv12].trimmed().left(22), "Envelope #12 4 3/4 x 1");
  // Another language names the papers its way; the numbers stay where they are.
  const QString german = PaperItemText(3, psCustom, 10, 20);
  EXPECT_TRUE(german.startsWith(QString::fromUtf8("Benutzerdefinierte Größe")));
  EXPECT_EQ(PaperItemWidthText(german), "10");
}

TEST(ReportSettingsState, PreviewScalesMarginsByThePageInOneUnit) {
  const QSize box(117, 107);
  const struct {
    TEditNumber W, H, L, T, R, B;
    TPreviewMargins Expected;
  } rows[] = {
      // A4 with 20 mm all round: the same fraction of the box as of the page.
      {2100, 2970, 200, 200, 200, 200, {11, 7, 11, 7}},
      // No page size: nothing to scale by.
      {0, std::nullopt, 200, 200, 200, 200, {0, 0, 0, 0}},
      // Empty margins are 0.
      {2100, 2970, std::nullopt, 300, std::nullopt, std::nullopt, {0, 10, 0, 0}},
      // The largest numbers the edits take neither overflow nor leave the box.
      {1, 1, 999999999, 0, 0, 0, {117, 0, 0, 0}},
  };
  // The last row needs 999999999 x 117, about 1.17e11, past the 32-bit int range; the expected 117
  // is the full box width, so the result is held to the box.
  for (const auto& row : rows)
    EXPECT_EQ(PreviewMargins(box, row.W, row.H, row.L, row.T, row.R, row.B), row.Expected);
}

TEST_F(ReportSettings, StateOfAReportShowsEveryField) {
  SetEverything();
  // The second argument lists the printer names known to the machine, here the virtual printer's,
  // so the report's printer is among them.
  const TReportSettingsState s = ReportSettingsOf(Report, {TVirtualPrinterBackend::PrinterName()});
  EXPECT_EQ(s.Author, "Ann Author");
  EXPECT_EQ(s.Comments, (QStringList{"first line", "", "third line"}));
  EXPECT_EQ(s.FontSize, 14);
  EXPECT_TRUE(s.FontBold && s.FontUnderline && !s.FontItalic);
  EXPECT_EQ(s.FontColor, clNavy);
  EXPECT_TRUE(s.CustomPrinter);
  EXPECT_EQ(s.PrinterName, TVirtualPrinterBackend::PrinterName());
  EXPECT_FALSE(s.DefaultMargins);
  // Margins stay in tenths of a millimetre: 200 is 20 mm.
  EXPECT_EQ(s.MarginLeft, 200);
  EXPECT_EQ(s.MarginBottom, 50);
  // A5 as fed, though the page lies on its side.
  EXPECT_EQ(s.PaperSize, psA5);
  EXPECT_EQ(s.PaperWidth, 1480);
  EXPECT_EQ(s.PaperHeight, 2100);
  EXPECT_EQ(s.Orientation, spoLandscape);
  EXPECT_EQ(s.OutputBin, sbManual);
  EXPECT_EQ(s.Duplex, sdVertical);
  // Matches the frame lines SetEverything turned on, 0 and 3.
  EXPECT_TRUE(s.FrameTop && s.FrameRight && !s.FrameBottom && !s.FrameLeft);
  EXPECT_EQ(s.FrameColor, clRed);
  EXPECT_EQ(s.BackColor, clYellow);
  EXPECT_EQ(s.PicType, TLXPicType::btTile);
  EXPECT_EQ(s.Picture.Get()->Width(), 4);
  EXPECT_EQ(s.BarNumber, 2);
  EXPECT_EQ(s.ColumnSpace, 12);
  // SetEverything leaves the column count alone, so it reads 1.
  EXPECT_EQ(s.ColumnNumber, 1);
  EXPECT_EQ(s.StartAt, 5);
  EXPECT_EQ(s.CountBy, 2);
  EXPECT_TRUE(s.TwoPass);
  EXPECT_EQ(s.BandPresent, (std::array<bool, 4>{true, true, true, false}));
  EXPECT_EQ(s.BandNewPage, (std::array<bool, 4>{true, false, true, false}));
}

// Page sizes are screen pixels and sheets tenths of a millimetre, at 96 pixels to the inch: 2100
// tenths are 793.7 pixels, stored as 793. The last row matches no named paper, and its sheet is
// the smallest tenths count that converts back to the same pixels: 1852 gives 699.97 pixels, 1853
// gives 700.35.
TEST_F(ReportSettings, TheDefaultPaperShowsThePrintersSheet) {
  // The demo templates keep the default paper on an A4 page (the virtual printer's sheet), as
  // fed whatever way the page lies; a page of no named paper shows its own size.
  const struct {
    const char* Case;
    TLXRPrinterOrientation Orientation;
    int PageWidth, PageHeight;
    int SheetWidth, SheetHeight;
  } cases[] = {{"portrait", spoDefault, 793, 1122, 2100, 2970},
               {"landscape", spoLandscape, 1122, 793, 2100, 2970},
               {"letter", spoDefault, 816, 1056, 2159, 2794},
               {"no paper's", spoDefault, 500, 700, 1323, 1853}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    TLXReport report(nullptr);
    TLXRPrinter& printer = *report.PrinterSetting();
    printer.SetPaperSize(psDefault);
    printer.SetOrientation(c.Orientation);
    printer.SetPaperSizeWidth(c.PageWidth);
    printer.SetPaperSizeHeight(c.PageHeight);
    const TReportSettingsState s = ReportSettingsOf(report, {});
    EXPECT_EQ(s.PaperSize, psDefault);
    EXPECT_EQ(s.DefaultSheet, QSize(c.SheetWidth, c.SheetHeight));
    EXPECT_EQ(s.PaperWidth, c.SheetWidth);
    EXPECT_EQ(s.PaperHeight, c.SheetHeight);
    // The state read from the report, applied unaltered, must answer no change even when the sheet
    // it shows was derived from pixels.
    EXPECT_FALSE(ApplyReportSettings(report, s, {})) << "shown, nothing changed";
  }
  // The dialog on a demo template: the list and the edits show the sheet, not 0 x 0.
  Report.LoadReport(QStringLiteral(LXR_EXAMPLES_DIR "/orders_by_category.lxr"));
  Edit([](TfrmReportSet& f) {
    EXPECT_EQ(f.cbPaperSize->currentIndex(), int(psDefault));
    EXPECT_EQ(PaperItemWidthText(f.cbPaperSize->currentText()), "2100");
    EXPECT_EQ(PaperItemHeightText(f.cbPaperSize->currentText()), "2970");
    EXPECT_EQ(f.edPageWidth->text(), "2100");
    EXPECT_EQ(f.edPageHeight->text(), "2970");
    return mrCancel;
  });
}

// The full state of a report with every field set, written back, answers false and leaves the
// saved bytes identical.
TEST_F(ReportSettings, ApplyingTheStateOfAReportChangesNothing) {
  SetEverything();
  const QByteArray before = Stored(Report);
  const TReportSettingsState s = ReportSettingsOf(Report, {});
  EXPECT_FALSE(ApplyReportSettings(Report, s, {}));
  EXPECT_EQ(Stored(Report), before);
}

// An empty number means 0 for a margin and the column space, but keeps the report's value for
// columns, page numbering and font size. The title set alongside shows the apply went on past the
// refused bar count.
TEST_F(ReportSettings, NumbersThatAreNoNumbersTakeTheirDefaults) {
  SetEverything();
  Report.SetColumnNumber(3);
  TReportSettingsState s = ReportSettingsOf(Report, {});
  s.MarginLeft = std::nullopt;
  s.ColumnSpace = std::nullopt;
  s.BarNumber = 0;  // the report refuses it: one bar, and nothing half written
  s.ColumnNumber = std::nullopt;
  s.StartAt = std::nullopt;
  s.CountBy = std::nullopt;
  s.FontSize = std::nullopt;
  s.Title = "written";
  // True at least because the left margin and the column space fall to 0, which changes the page.
  EXPECT_TRUE(ApplyReportSettings(Report, s, {}));
  EXPECT_EQ(Report.PrinterSetting()->Margins()->Left(), 0);
  EXPECT_EQ(Report.ColumnSpace(), 0);
  EXPECT_EQ(Report.BarNumber(), 1);
  // An emptied column edit keeps the columns (and so their bands).
  EXPECT_EQ(Report.ColumnNumber(), 3);
  EXPECT_EQ(Report.PageNoStartAt(), 5);
  EXPECT_EQ(Report.PageNoCountBy(), 2);
  EXPECT_EQ(Report.Font()->Size(), 14);
  EXPECT_EQ(Report.LXProperty()->Title(), "written");
}

// PageWidth and PageHeight are the stored page in screen pixels, already turned; W and H are the
// sheet as typed and fed. At 96 pixels to the inch 1000 tenths are 377.9 pixels, kept as 377, and
// 2000 are 755.9, kept as 755.
TEST_F(ReportSettings, PaperAndOrientationGiveThePageAsTurned) {
  struct Row {
    TLXRPaperSize Paper;
    TLXRPrinterOrientation Orientation;
    TEditNumber W, H;
    int PageWidth, PageHeight;  // screen pixels
    int SheetWidth = 0, SheetHeight = 0;  // the custom sheet shown again, as fed
  };
  const Row rows[] = {
      {psA4, spoPortrait, {}, {}, 793, 1122},
      {psA4, spoLandscape, {}, {}, 1122, 793},
      {psLetter, spoLandscape, {}, {}, 1056, 816},
      // The custom sheet is given as fed, in tenths of a millimetre, and kept as typed.
      {psCustom, spoPortrait, 1000, 2000, 377, 755, 1000, 2000},
      {psCustom, spoLandscape, 1000, 2000, 755, 377, 1000, 2000},
      {psCustom, spoPortrait, 1500, 2000, 566, 755, 1500, 2000},
      // An empty side keeps the sheet's (the A4 page's pixels, 793 x 1122): a page without a
      // width is none.
      {psCustom, spoPortrait, std::nullopt, 2000, 793, 755, 2099, 2000},
      {psCustom, spoPortrait, 0, 0, 793, 1122, 2099, 2969},
      // The printer's own sheet (the virtual printer's A4), turned as asked.
      {psDefault, spoLandscape, {}, {}, 1122, 793},
  };
  // Each row starts from a fresh report and alters only paper, orientation and the typed sheet.
  for (const Row& row : rows) {
    SCOPED_TRACE(testing::Message() << row.Paper << " " << row.Orientation);
    TLXReport report(nullptr);
    TReportSettingsState s = ReportSettingsOf(report, {});
    s.PaperSize = row.Paper;
    s.Orientation = row.Orientation;
    s.PaperWidth = row.W;
    s.PaperHeight = row.H;
    EXPECT_TRUE(ApplyReportSettings(report, s, {}));
    EXPECT_EQ(report.PrinterSetting()->PaperSizeWidth(), row.PageWidth);
    EXPECT_EQ(report.PrinterSetting()->PaperSizeHeight(), row.PageHeight);
    // And back: the dialog shows the sheet as fed, and OK again changes nothing.
    const TReportSettingsState again = ReportSettingsOf(report, {});
    EXPECT_EQ(again.Orientation, row.Orientation);
    // Only the custom sheet is compared: it returns as typed, 1000 staying 1000, although 377
    // pixels would convert back to about 997.5 tenths.
    if (row.Paper == psCustom) {
      EXPECT_EQ(again.PaperWidth, row.SheetWidth);
      EXPECT_EQ(again.PaperHeight, row.SheetHeight);
    }
    // Applying what was read back answers false and leaves the page as it was, so opening and
    // confirming the dialog on such a page changes nothing.
    EXPECT_FALSE(ApplyReportSettings(report, again, {}));
    EXPECT_EQ(report.PrinterSetting()->PaperSizeWidth(), row.PageWidth);
  }
}

// DefaultMargins is cleared so the typed margins are used. 200 tenths are 20 mm, and 20 / 25.4 x
// 96 = 75.6 pixels, truncated to an offset of 75.
TEST_F(ReportSettings, MarginsAreTenthsOfAMillimetreWhereverUsed) {
  TReportSettingsState s = ReportSettingsOf(Report, {});
  s.DefaultMargins = false;
  s.MarginLeft = 200;
  s.MarginTop = 200;
  ApplyReportSettings(Report, s, {});
  // 20 mm are 75.6 screen pixels, whatever the printer.
  EXPECT_EQ(Report.PrinterSetting()->Margins()->Left(), 200);
  EXPECT_EQ(Report.PrinterSetting()->GetPageOffsetLeft(), 75);
  EXPECT_EQ(Report.PrinterSetting()->GetPageOffsetTop(), 75);
}

// ---- The dialog ------------------------------------------------------------------------------

TEST_F(ReportSettings, DialogShowsEveryFieldOfTheReport) {
  SetEverything();
  Edit([](TfrmReportSet& f) {
    EXPECT_EQ(f.edAuthor->text(), "Ann Author");
    EXPECT_EQ(f.edTitle->text(), "Yearly figures");
    EXPECT_EQ(f.edSubject->text(), "Sales");
    EXPECT_EQ(f.edKeywords->text(), "sales, year");
    // The memo joins the comment lines with newlines, the empty line kept as an empty line.
    EXPECT_EQ(f.memoComments->toPlainText(), "first line\n\nthird line");
    EXPECT_EQ(f.cbDefaultFontSizes->currentText(), "14");
    EXPECT_TRUE(f.btnDefaultFontBold->isChecked());
    EXPECT_FALSE(f.btnDefaultFontItalic->isChecked());
    EXPECT_TRUE(f.btnDefaultFontUnderline->isChecked());
    EXPECT_EQ(f.btnDefaulFontColor->Color(), clNavy);
    EXPECT_TRUE(f.rbCustomPrinter->isChecked());
    EXPECT_TRUE(f.cbPrinter->isEnabled());
    EXPECT_EQ(f.cbPrinter->currentText(), TVirtualPrinterBackend::PrinterName());
    EXPECT_FALSE(f.cbMargins->isChecked());
    EXPECT_TRUE(f.gbMargin->isEnabled());
    EXPECT_TRUE(f.edMarginLeft->isEnabled());
    EXPECT_EQ(f.edMarginLeft->text(), "200");
    EXPECT_EQ(f.edMarginTop->text(), "150");
    EXPECT_EQ(f.edMarginRight->text(), "100");
    EXPECT_EQ(f.edMarginBottom->text(), "50");
    EXPECT_EQ(f.cbPaperSize->currentIndex(), int(psA5));
    EXPECT_EQ(f.edPageWidth->text(), "1480");
    EXPECT_EQ(f.edPageHeight->text(), "2100");
    EXPECT_TRUE(f.rbOrientLandscape->isChecked());
    // The preview box is 142 x 107 for a landscape page, while the portrait box is 90 x 107, as
    // MarginBoxAndPreviewFollowTheDefaultMargins expects.
    EXPECT_EQ(f.pbPreview->geometry(), QRect(10, 24, 142, 107));
    // The paper source list and the duplex buttons are indexed by the bin and duplex enums.
    EXPECT_EQ(f.lbPaperSource->currentRow(), int(sbManual));
    EXPECT_TRUE(f.rbDuplex[sdVertical]->isChecked());
    EXPECT_TRUE(f.cbFrameTop->isChecked());
    EXPECT_FALSE(f.cbFrameBottom->isChecked());
    EXPECT_FALSE(f.cbFrameLeft->isChecked());
    EXPECT_TRUE(f.cbFrameRight->isChecked());
    EXPECT_EQ(f.cbFrameColor->ColorValue(), clRed);
    EXPECT_EQ(f.cbBackColor->ColorValue(), clYellow);
    EXPECT_EQ(f.cbImgType->currentIndex(), int(TLXPicType::btTile));
    EXPECT_FALSE(f.imgBackground->pixmap().isNull());
    EXPECT_EQ(f.edBarNumber->text(), "2");
    EXPECT_EQ(f.edColumnSpace->text(), "12");
    EXPECT_EQ(f.edColumnNumber->text(), "1");
    EXPECT_EQ(f.edStartAt->text(), "5");
    EXPECT_EQ(f.edCountBy->text(), "2");
    EXPECT_TRUE(f.cbTwoPass->isChecked());
    EXPECT_TRUE(f.cbReportTitle->isChecked());
    EXPECT_TRUE(f.cbNewPageRT->isChecked());
    // A band's new-page box is enabled only while that band is present: the title is here, the
    // summary is not.
    EXPECT_TRUE(f.cbNewPageRT->isEnabled());
    EXPECT_FALSE(f.cbReportSummary->isChecked());
    EXPECT_FALSE(f.cbNewPageRS->isEnabled());
    EXPECT_TRUE(f.cbPageHeader->isChecked());
    // On the page header the first-page box shows NewPage, which SetEverything cleared.
    EXPECT_FALSE(f.cbFirstPage->isChecked());
    EXPECT_TRUE(f.cbLastPage->isChecked());
    return mrCancel;
  });
}

// Cancel must discard every change, including those a nested dialog already made to the form.
TEST_F(ReportSettings, OkWithoutAChangeAndCancelChangeNothing) {
  SetEverything();
  // Numbers longer than a user would type come back whole.
  Report.SetColumnSpace(123456);
  Report.PrinterSetting()->Margins()->SetBottom(654321);
  const QByteArray before = Stored(Report);
  // OK on an untouched dialog answers false and leaves the saved bytes equal.
  EXPECT_FALSE(Edit([](TfrmReportSet&) { return mrOk; }));
  EXPECT_EQ(Stored(Report), before);
  // Cancel after every control was changed, the background picture too.
  EXPECT_FALSE(Edit([](TfrmReportSet& f) {
    f.edAuthor->setText("Someone else");
    f.cbReportTitle->click();
    f.cbPageHeader->click();
    f.cbMargins->click();
    f.edMarginLeft->setText("999");
    f.rbOrientPortrait->click();
    f.edColumnNumber->setText("4");
    // The nested scope answers the picture editor the button below opens; the cast takes the only
    // dialog it sees there to be that editor.
    TModalRunnerScope picture([](QDialog* editor) {
      static_cast<TfrmPicEdit*>(editor)->btnClearClick();
      return mrOk;
    });
    f.btnBackground->click();
    // The form shows the cleared picture at once, yet the Cancel below keeps the report's picture.
    EXPECT_TRUE(f.imgBackground->pixmap().isNull());
    return mrCancel;
  }));
  EXPECT_EQ(Stored(Report), before);
}

// Each row sets one control as a user would and checks that OK put it into the report.
TEST_F(ReportSettings, OkWritesEveryFieldBack) {
  // Field names the row in failure output, Set acts on the open dialog, and Stored checks the
  // report after OK.
  struct Row {
    const char* Field;
    std::function<void(TfrmReportSet&)> Set;
    std::function<bool(const TLXReport&)> Stored;
  };
  const Row rows[] = {
      {"author", [](auto& f) { f.edAuthor->setText("A"); },
       [](auto& r) { return r.LXProperty()->Author() == "A"; }},
      {"title", [](auto& f) { f.edTitle->setText("T"); },
       [](auto& r) { return r.LXProperty()->Title() == "T"; }},
      {"subject", [](auto& f) { f.edSubject->setText("S"); },
       [](auto& r) { return r.LXProperty()->Subject() == "S"; }},
      {"keywords", [](auto& f) { f.edKeywords->setText("K"); },
       [](auto& r) { return r.LXProperty()->Keywords() == "K"; }},
      {"comments", [](auto& f) { f.memoComments->setPlainText("x\ny"); },
       [](auto& r) {
         return r.LXProperty()->Comments()->ToStringList() == QStringList{"x", "y"};
       }},
      {"font size", [](auto& f) { f.cbDefaultFontSizes->setCurrentText("17"); },
       [](auto& r) { return r.Font()->Size() == 17; }},
      {"italic", [](auto& f) { f.btnDefaultFontItalic->click(); },
       [](auto& r) { return r.Font()->Style() == TFontStyles{fsItalic}; }},
      {"font colour", [](auto& f) { f.btnDefaulFontColor->SetColor(clMaroon); },
       [](auto& r) { return r.Font()->Color() == clMaroon; }},
      {"printer",
       [](auto& f) {
         // With only the virtual backend, index 0 is the virtual printer.
         f.rbCustomPrinter->click();
         f.cbPrinter->setCurrentIndex(0);
       },
       [](auto& r) {
         return r.PrinterSetting()->PrinterName() == TVirtualPrinterBackend::PrinterName();
       }},
      {"margins",
       [](auto& f) {
         f.cbMargins->click();
         f.edMarginLeft->setText("200");
         f.edMarginTop->setText("201");
         f.edMarginRight->setText("202");
         f.edMarginBottom->setText("");
       },
       [](auto& r) {
         const TLXRPageMargins& m = *r.PrinterSetting()->Margins();
         return !m.ByDefault() && m.Left() == 200 && m.Top() == 201 && m.Right() == 202 &&
                m.Bottom() == 0;
       }},
      {"paper",
       [](auto& f) {
         // The handler is called after setting the index so the size edits are filled as on a
         // user's choice; 816 pixels are Letter's 8.5 inches at 96 per inch.
         f.cbPaperSize->setCurrentIndex(psLetter);
         f.cbPaperSizeClick();
       },
       [](auto& r) {
         return r.PrinterSetting()->PaperSize() == psLetter &&
                r.PrinterSetting()->PaperSizeWidth() == 816;
       }},
      {"custom paper",
       [](auto& f) {
         // Typing a size turns the paper custom, and the report stores 1000 and 1500 tenths
         // converted to pixels.
         f.edPageWidth->setText("1000");
         f.edPageHeight->setText("1500");
       },
       [](auto& r) {
         return r.PrinterSetting()->PaperSize() == psCustom &&
                r.PrinterSetting()->PaperSizeWidth() == TenthsMMToScreen(1000) &&
                r.PrinterSetting()->PaperSizeHeight() == TenthsMMToScreen(1500);
       }},
      {"orientation", [](auto& f) { f.rbOrientLandscape->click(); },
       [](auto& r) {
         // Landscape must also turn the stored page, so its width exceeds its height.
         return r.PrinterSetting()->Orientation() == spoLandscape &&
                r.PrinterSetting()->PaperSizeWidth() > r.PrinterSetting()->PaperSizeHeight();
       }},
      {"paper source", [](auto& f) { f.lbPaperSource->setCurrentRow(sbTractor); },
       [](auto& r) { return r.PrinterSetting()->OutputBin() == sbTractor; }},
      {"duplex", [](auto& f) { f.rbDuplex[sdHorizontal]->click(); },
       [](auto& r) { return r.PrinterSetting()->Duplex() == sdHorizontal; }},
      {"frame",
       [](auto& f) {
         f.cbFrameBottom->click();
         f.cbFrameLeft->click();
       },
       [](auto& r) {
         return r.Frame()->DrawBottom() && r.Frame()->DrawLeft() && !r.Frame()->DrawTop();
       }},
      {"frame colour", [](auto& f) { f.cbFrameColor->SetColorValue(clGreen); },
       [](auto& r) { return r.Frame()->Color() == clGreen; }},
      {"back colour", [](auto& f) { f.cbBackColor->SetColorValue(clAqua); },
       [](auto& r) { return r.Frame()->BackColor() == clAqua; }},
      {"image type", [](auto& f) { f.cbImgType->setCurrentIndex(int(TLXPicType::btCorners)); },
       [](auto& r) { return r.Frame()->PicType() == TLXPicType::btCorners; }},
      {"picture",
       [](auto& f) {
         // The nested scope answers the picture editor the button opens by setting the red picture
         // and pressing OK.
         TModalRunnerScope editor([](QDialog* e) {
           static_cast<TfrmPicEdit*>(e)->SetPicture(RedPicture().get());
           return mrOk;
         });
         f.btnBackground->click();
       },
       [](auto& r) { return r.Frame()->Picture()->Width() == 4; }},
      {"bars", [](auto& f) { f.edBarNumber->setText("3"); },
       [](auto& r) { return r.BarNumber() == 3; }},
      {"column space", [](auto& f) { f.edColumnSpace->setText("8"); },
       [](auto& r) { return r.ColumnSpace() == 8; }},
      {"start at", [](auto& f) { f.edStartAt->setText("10"); },
       [](auto& r) { return r.PageNoStartAt() == 10; }},
      {"count by", [](auto& f) { f.edCountBy->setText("3"); },
       [](auto& r) { return r.PageNoCountBy() == 3; }},
      {"two pass", [](auto& f) { f.cbTwoPass->click(); }, [](auto& r) { return r.TwoPass(); }},
      {"title band",
       [](auto& f) {
         // Ticking the title box adds the band; the second click ticks its new-page box.
         f.cbReportTitle->click();
         f.cbNewPageRT->click();
       },
       [](auto& r) {
         const int i = r.GetIndexBand(btReportTitle);
         return i >= 0 && r.GetBand(i)->NewPage();
       }},
      {"summary band", [](auto& f) { f.cbReportSummary->click(); },
       [](auto& r) {
         const int i = r.GetIndexBand(btReportSummary);
         // A summary added in the dialog keeps its new-page box clear.
         return i >= 0 && !r.GetBand(i)->NewPage();
       }},
      {"first page", [](auto& f) { f.cbFirstPage->click(); },
       [](auto& r) { return !r.GetBand(r.GetIndexBand(btPageHeader))->NewPage(); }},
      {"page footer gone", [](auto& f) { f.cbPageFooter->click(); },
       [](auto& r) { return r.GetIndexBand(btPageFooter) < 0; }},
  };
  // Each row starts from the same baseline, a new report with default margins on A4 portrait, so
  // the custom paper row really leaves a named paper and every row changes something.
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Field);
    Report.DeleteAllBands();
    Report.NewReport();
    // A default-constructed margin set replaces any margins the previous row wrote.
    const TLXRPageMargins defaults;
    Report.PrinterSetting()->SetMargins(&defaults);
    Report.PrinterSetting()->SetPaperSize(psA4);
    Report.PrinterSetting()->SetOrientation(spoPortrait);
    const QByteArray before = Stored(Report);
    // What the dialog shows before the edit; the report's state after OK must differ from it.
    const TReportSettingsState shown = ReportSettingsOf(Report, {});
    TReportSettingsState read;
    EXPECT_TRUE(Edit([&](TfrmReportSet& f) {
      row.Set(f);
      // The state is read while the dialog is still open, just before OK.
      read = f.State();
      return mrOk;
    }));
    EXPECT_TRUE(row.Stored(Report));
    EXPECT_NE(Stored(Report), before);
    // What the dialog read is what the report now holds, a custom sheet as typed.
    TReportSettingsState after = ReportSettingsOf(Report, {});
    // An emptied margin is stored as 0.
    if (!read.MarginBottom) read.MarginBottom = 0;
    // The report must now hold exactly what the dialog read, field by field.
    EXPECT_EQ(after, read);
    EXPECT_NE(after, shown);
  }
}

TEST_F(ReportSettings, PaperListAndSizeEditsFollowEachOther) {
  // The report starts on A4, 2100 x 2970 tenths.
  Report.PrinterSetting()->SetPaperSize(psA4);
  Edit([](TfrmReportSet& f) {
    EXPECT_EQ(f.cbPaperSize->currentIndex(), int(psA4));
    EXPECT_TRUE(f.cbPaperSize->currentText().startsWith("A4 210 x 297 mm "));
    EXPECT_EQ(f.edPageWidth->text(), "2100");
    EXPECT_EQ(f.edPageHeight->text(), "2970");
    // Typing a digit makes the paper a custom one.
    f.edPageWidth->insert("1");
    EXPECT_EQ(f.cbPaperSize->currentIndex(), int(psCustom));
    // Choosing a paper again fills its size without becoming custom.
    f.cbPaperSize->setCurrentIndex(psLetter);
    f.cbPaperSizeClick();
    EXPECT_EQ(f.cbPaperSize->currentIndex(), int(psLetter));
    EXPECT_EQ(f.edPageWidth->text(), "2159");
    EXPECT_EQ(f.edPageHeight->text(), "2794");
    // "Custom Size" starts from the sheet the report had.
    f.cbPaperSize->setCurrentIndex(psCustom);
    // Custom Size brings back the report's sheet, A4 here, not the width typed before.
    f.cbPaperSizeClick();
    EXPECT_EQ(f.edPageWidth->text(), "2100");
    EXPECT_EQ(f.edPageHeight->text(), "2970");
    return mrCancel;
  });
  // The custom item carries the report's own custom sheet.
  TReportSettingsState s = ReportSettingsOf(Report, {});
  // Gives the report a custom sheet of 100 x 150 mm.
  s.PaperSize = psCustom;
  s.PaperWidth = 1000;
  s.PaperHeight = 1500;
  ApplyReportSettings(Report, s, {});
  Edit([](TfrmReportSet& f) {
    EXPECT_EQ(f.cbPaperSize->currentIndex(), int(psCustom));
    // As typed, although the page has whole screen pixels: 100 mm are 377 of them (99.8 mm).
    EXPECT_EQ(f.edPageWidth->text(), "1000");
    EXPECT_EQ(f.edPageHeight->text(), "1500");
    return mrCancel;
  });
}

TEST_F(ReportSettings, MarginBoxAndPreviewFollowTheDefaultMargins) {
  Edit([](TfrmReportSet& f) {
    f.pcLayout->setCurrentWidget(f.tsPageSetup);
    EXPECT_TRUE(f.cbMargins->isChecked());
    // Disabled from the start while the printer's margins are used.
    EXPECT_FALSE(f.gbMargin->isEnabled());
    EXPECT_FALSE(f.edMarginLeft->isEnabled());
    // A4 is chosen through the handler so the size edits hold 2100 x 2970, the page the preview
    // scales by.
    f.cbPaperSize->setCurrentIndex(psA4);
    f.cbPaperSizeClick();
    f.cbMargins->click();
    EXPECT_TRUE(f.edMarginLeft->isEnabled());
    f.edMarginLeft->setText("1050");  // half the width
    // 297 is a tenth of the 2970 height.
    f.edMarginTop->setText("297");
    f.rbOrientPortrait->click();
    EXPECT_EQ(f.pbPreview->size(), QSize(90, 107));
    // In the 90 x 107 portrait box the left margin is 1050 x 90 / 2100 = 45 and the top 297 x 107
    // / 2970 = 10.7, truncated to 10.
    EXPECT_EQ(f.PreviewMarginsNow(), (TPreviewMargins{45, 10, 0, 0}));
    // On its side the page is 2970 wide.
    f.rbOrientLandscape->click();
    EXPECT_EQ(f.pbPreview->size(), QSize(142, 107));
    // 1050 x 142 / 2970 = 50.2, so 50.
    EXPECT_EQ(f.PreviewMarginsNow().Left, 1050 * 142 / 2970);
    // The dotted green lines are drawn only with margins of the user's.
    const auto greenPixels = [&f] {
      // Counts the pixels of exactly RGB 0, 128, 0, the colour of the margin lines.
      const QImage image = f.pbPreview->grab().toImage();
      int green = 0;
      for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
          green += image.pixelColor(x, y) == QColor(0, 128, 0);
      return green;
    };
    // More than 20 such pixels mean the lines are drawn; ticking default margins again must remove
    // every one of them.
    EXPECT_GT(greenPixels(), 20);
    f.cbMargins->click();
    EXPECT_EQ(greenPixels(), 0);
    return mrCancel;
  });
}

TEST_F(ReportSettings, EnablingRulesHoldAfterFilling) {
  Edit([](TfrmReportSet& f) {
    // A new report has a page header and footer and no title or summary.
    EXPECT_FALSE(f.cbNewPageRT->isEnabled());
    EXPECT_FALSE(f.cbNewPageRS->isEnabled());
    EXPECT_TRUE(f.cbFirstPage->isEnabled());
    EXPECT_TRUE(f.cbLastPage->isEnabled());
    EXPECT_TRUE(f.rbDefaultPrinter->isChecked());
    EXPECT_FALSE(f.cbPrinter->isEnabled());
    // The virtual backend offers exactly one printer.
    EXPECT_EQ(f.cbPrinter->count(), 1);
    f.rbCustomPrinter->click();
    EXPECT_TRUE(f.cbPrinter->isEnabled());
    f.cbPageHeader->click();
    // With no page header its first-page box has nothing to act on and is disabled.
    EXPECT_FALSE(f.cbFirstPage->isEnabled());
    return mrCancel;
  });
}

TEST_F(ReportSettings, AValueTypedStaysWhenTheDialogIsActivatedAgain) {
  Edit([](TfrmReportSet& f) {
    f.edTitle->setText("typed");
    f.rbOrientLandscape->click();
    // The picture editor closing, or the window coming back from another one.
    f.show();
    QEvent activate(QEvent::WindowActivate);
    // If activation reloaded the fields from the report, the typed title and the landscape choice
    // would be lost; the checks below catch that.
    QCoreApplication::sendEvent(&f, &activate);
    f.hide();
    f.show();
    EXPECT_EQ(f.edTitle->text(), "typed");
    EXPECT_TRUE(f.rbOrientLandscape->isChecked());
    // The orientation picture and the preview follow the button that is checked.
    EXPECT_EQ(f.pbPreview->size(), QSize(142, 107));
    f.hide();
    return mrOk;
  });
  // OK after the activation still writes the typed title.
  EXPECT_EQ(Report.LXProperty()->Title(), "typed");
}

TEST_F(ReportSettings, APrinterThisMachineLacksIsKept) {
  // A name no backend lists.
  Report.PrinterSetting()->SetPrinterName("Office laser on another machine");
  Edit([](TfrmReportSet& f) {
    EXPECT_TRUE(f.rbCustomPrinter->isChecked());
    // The unknown name is shown as the list's current entry, and OK after changing only the title
    // keeps it.
    EXPECT_EQ(f.cbPrinter->currentText(), "Office laser on another machine");
    f.edTitle->setText("changed");
    return mrOk;
  });
  EXPECT_EQ(Report.PrinterSetting()->PrinterName(), "Office laser on another machine");
  // Without printers nothing can be chosen; the specified printer is then none.
  SetPrinterBackendsForTesting(QStringLiteral("none"));
  Report.PrinterSetting()->SetPrinterName(QString());
  Edit([](TfrmReportSet& f) {
    EXPECT_EQ(f.cbPrinter->count(), 0);
    f.rbCustomPrinter->click();
    return mrOk;
  });
  // Ticking "use specified printer" with nothing listed stores an empty name.
  EXPECT_EQ(Report.PrinterSetting()->PrinterName(), "");
}

TEST_F(ReportSettings, BandsWithObjectsAreDeletedOnlyWhenTheUserSaysSo) {
  // The summary stays empty, while the page header and title each get a label below.
  Report.AddBand(btReportTitle, true);
  Report.AddBand(btReportSummary, true);
  AddLabel(Report, btPageHeader);
  AddLabel(Report, btReportTitle);
  // Answers go to the confirmations in order, the first for the title band and the second for the
  // page header: yes then no deletes the title and keeps the header.
  struct Row {
    QList<TModalResult> Answers;
    bool HeaderKept, TitleKept;
  };
  for (const Row& row : {Row{{mrNo, mrNo}, true, true}, Row{{mrYes, mrNo}, true, false},
                         Row{{mrYes, mrYes}, false, false}}) {
    TLXReport& r = Report;
    // Bands an earlier row deleted are put back, with a label where the band needs one, so every
    // row starts from the same three bands.
    if (r.GetIndexBand(btPageHeader) < 0) {
      r.AddBand(btPageHeader, true);
      AddLabel(r, btPageHeader);
    }
    if (r.GetIndexBand(btReportTitle) < 0) {
      r.AddBand(btReportTitle, true);
      AddLabel(r, btReportTitle);
    }
    if (r.GetIndexBand(btReportSummary) < 0) r.AddBand(btReportSummary, true);
    // Answers the confirmation questions from Buttons and records each one asked; a new recorder
    // per row starts with no calls.
    TDialogRecorder recorder;
    recorder.Buttons = row.Answers;
    // All three band boxes are unticked, asking to delete title, header and summary.
    Edit([](TfrmReportSet& f) {
      f.cbReportTitle->click();
      f.cbPageHeader->click();
      f.cbReportSummary->click();
      return mrOk;
    });
    // Asked for the two bands with objects, in the order they are written; the empty summary
    // goes without a question.
    const QList<TDialogCall> asked = recorder.CallsOf(dkConfirm);
    // Two questions, one for each band with a label; the empty summary is deleted in every row.
    ASSERT_EQ(asked.size(), 2);
    // The question names the count of objects the band holds.
    EXPECT_TRUE(asked[0].Text.contains("1 object")) << asked[0].Text.toStdString();
    EXPECT_EQ(asked[0].Caption, "Report properties");
    EXPECT_EQ(r.GetIndexBand(btReportSummary), -1);
    EXPECT_EQ(r.GetIndexBand(btPageHeader) >= 0, row.HeaderKept);
    EXPECT_EQ(r.GetIndexBand(btReportTitle) >= 0, row.TitleKept);
  }
}

TEST_F(ReportSettings, ColumnBandsComeAndGoWithTheColumns) {
  Edit([](TfrmReportSet& f) {
    // Three columns add a column header and a column footer band.
    f.edColumnNumber->setText("3");
    return mrOk;
  });
  EXPECT_EQ(Report.ColumnNumber(), 3);
  EXPECT_GE(Report.GetIndexBand(btColumnHeader), 0);
  EXPECT_GE(Report.GetIndexBand(btColumnFooter), 0);
  // An emptied edit keeps the columns.
  Edit([](TfrmReportSet& f) {
    // An empty column edit keeps the 3 columns, as NumbersThatAreNoNumbersTakeTheirDefaults also
    // shows.
    f.edColumnNumber->clear();
    return mrOk;
  });
  EXPECT_EQ(Report.ColumnNumber(), 3);
  EXPECT_GE(Report.GetIndexBand(btColumnHeader), 0);
  // Back to one: the empty footer goes, the header with an object only when the user agrees.
  AddLabel(Report, btColumnHeader);
  TDialogRecorder recorder;
  // The single answer refuses deleting the column header, which holds the label.
  recorder.Buttons = {mrNo};
  EXPECT_TRUE(Edit([](TfrmReportSet& f) {
    f.edColumnNumber->setText("1");
    return mrOk;
  }));
  EXPECT_EQ(Report.ColumnNumber(), 1);
  EXPECT_GE(Report.GetIndexBand(btColumnHeader), 0);
  EXPECT_EQ(Report.GetIndexBand(btColumnFooter), -1);
  // Only the header with its label was asked about; the empty footer went without a question.
  EXPECT_EQ(recorder.CallsOf(dkConfirm).size(), 1);
}

TEST_F(ReportSettings, ANewPageHeaderTakesTheFirstPageBox) {
  Edit([](TfrmReportSet& f) {
    // Unticking the page header deletes the band.
    f.cbPageHeader->click();
    return mrOk;
  });
  EXPECT_EQ(Report.GetIndexBand(btPageHeader), -1);
  Edit([](TfrmReportSet& f) {
    EXPECT_FALSE(f.cbPageHeader->isChecked());
    // The band added by this click takes its new-page flag from the first-page box, cleared here.
    f.cbPageHeader->click();
    f.cbFirstPage->setChecked(false);
    return mrOk;
  });
  const int header = Report.GetIndexBand(btPageHeader);
  ASSERT_GE(header, 0);
  EXPECT_FALSE(Report.GetBand(header)->NewPage());
}

TEST_F(ReportSettings, OnlyAppearanceChangesNeedNoNewPageView) {
  // The command answers whether the report changed at all; the state mapping tells a change of
  // the page's make-up from a repaint.
  TReportSettingsState s = ReportSettingsOf(Report, {});
  s.Title = "new title";
  s.FrameColor = clBlue;
  // ApplyReportSettings answers only for changes to the page's make-up, and neither the title nor
  // the frame colour is one.
  EXPECT_FALSE(ApplyReportSettings(Report, s, {}));
  s.ColumnNumber = 2;
  // Two columns change the make-up.
  EXPECT_TRUE(ApplyReportSettings(Report, s, {}));
  // s is applied again with the columns already at 2, so this true comes from the bar count alone.
  s.BarNumber = 2;
  EXPECT_TRUE(ApplyReportSettings(Report, s, {}));
}

TEST_F(ReportSettings, CaptionsFollowTheLanguage) {
  struct Lang {
    int Shift;
    // Texts pairs object names with expected captions; an empty Tabs list skips the tab check, as
    // for German.
    std::vector<std::pair<const char*, QString>> Texts;
    QStringList Tabs, PageSetupTabs;
    QString Bin1, Custom;
  };
  const Lang langs[] = {
      {0,
       {{"frmReportSet", "Report properties"},
        {"lblAuthor", "Author:"},
        {"cbReportTitle", "include report title"},
        {"cbFirstPage", "on first page"},
        {"gbBarColumn", " Bars/Sheets && Columns count "},
        {"cbMargins", "Default &Margins"},
        {"lblIn01MM2", "(in 0.1mm)"},
        {"rbCustomPrinter", "use specified printer"},
        {"rbOrientLandscape", "Landscape"},
        {"rgDuplex", " Duplex "},
        {"rbDuplex2", "Horizontal"},
        {"cbFrameRight", "Right:"},
        {"btnBackground", "Picture..."},
        {"btnCancel", "&Cancel"}},
       {"Common", "Bands", "Page Setup", "Other"},
       {"Printer", "Paper Size", "Paper Source", "Page Frame", "Background"},
       "First",
       "Custom Size"},
      {3,
       {{"frmReportSet", "Berichtseigenschaften"},
        {"cbReportTitle", QString::fromUtf8("Berichtstitel einschließen")},
        {"cbMargins", QString::fromUtf8("Standard-&Ränder")},
        {"rbOrientDefault", "Standard"}},
       {},
       {"Drucker"},
       "Erstes Fach",
       QString::fromUtf8("Benutzerdefinierte Größe")},
  };
  for (const Lang& lang : langs) {
    SCOPED_TRACE(lang.Shift);
    Edit(
        [&](TfrmReportSet& f) {
          // Caption looks up each control by object name; the "&&" in the group box title is Qt's
          // way to show one literal ampersand.
          for (const auto& [name, text] : lang.Texts) EXPECT_EQ(Caption(&f, name), text) << name;
          for (int i = 0; i < lang.Tabs.size(); ++i)
            EXPECT_EQ(f.pcLayout->tabText(i), lang.Tabs[i]);
          for (int i = 0; i < lang.PageSetupTabs.size(); ++i)
            EXPECT_EQ(f.pcPageSetup->tabText(i), lang.PageSetupTabs[i]);
          // Item 1 of the paper source list is the first bin.
          EXPECT_EQ(f.lbPaperSource->item(1)->text(), lang.Bin1);
          EXPECT_TRUE(f.cbPaperSize->itemText(psCustom).startsWith(lang.Custom));
          // Every text fits its control and nothing overlaps, on every page.
          f.show();
          EXPECT_EQ(CutTexts(&f), QStringList());
          for (QTabWidget* pages : {f.pcLayout, f.pcPageSetup}) {
            f.pcLayout->setCurrentWidget(f.tsPageSetup);
            EXPECT_EQ(MisplacedControlsOfPages(pages), QStringList());
          }
          f.hide();
          return mrCancel;
        },
        lang.Shift);
  }
}

TEST_F(ReportSettings, Screenshot) {
  SetEverything();
  Edit([](TfrmReportSet& f) {
    // The images go into a screenshots folder next to the test binary, one per tab and page-setup
    // page, and each save must succeed.
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    // mkpath also succeeds when the folder already exists.
    EXPECT_TRUE(QDir().mkpath(folder));
    f.show();
    const struct {
      QWidget* Page;
      QWidget* Inner;
      const char* File;
    } shots[] = {{f.tsProperty, nullptr, "report-settings-common.png"},
                 {f.tsBands, nullptr, "report-settings-bands.png"},
                 {f.tsPageSetup, f.tsPaperSize, "report-settings-paper.png"},
                 {f.tsPageSetup, f.tsPrinter, "report-settings-printer.png"},
                 {f.tsPageSetup, f.tsPaperSource, "report-settings-source.png"},
                 {f.tsPageSetup, f.tsBackground, "report-settings-background.png"},
                 {f.tsOther, nullptr, "report-settings-other.png"}};
    for (const auto& shot : shots) {
      f.pcLayout->setCurrentWidget(shot.Page);
      if (shot.Inner) f.pcPageSetup->setCurrentWidget(shot.Inner);
      EXPECT_TRUE(f.grab().save(folder + "/" + shot.File));
    }
    // The languages with the longest page-setup captions: the tab rows show them whole.
    f.pcLayout->setCurrentWidget(f.tsPageSetup);
    for (const auto& [lang, file] : {std::pair{lnFrench, "report-settings-paper-fr.png"},
                                     std::pair{lnRussian, "report-settings-paper-ru.png"}}) {
      // The language is switched on the open form and its texts refilled; it is set back to 0
      // afterwards so the later steps see English.
      f.LangShift = int(lang);
      f.FillStringsFromRes();
      EXPECT_TRUE(f.grab().save(folder + "/" + file));
    }
    f.LangShift = 0;
    f.FillStringsFromRes();
    // The paper list shows the names only, however long its items are.
    f.pcPageSetup->setCurrentWidget(f.tsPaperSize);
    // The popup is measured while shown: no wider than the dialog, it leaves the number columns of
    // each 240-character item out of sight.
    f.cbPaperSize->showPopup();
    QWidget* popup = f.cbPaperSize->view()->window();
    EXPECT_LE(popup->width(), f.width());
    EXPECT_TRUE(popup->grab().save(folder + "/report-settings-paper-list.png"));
    f.cbPaperSize->hidePopup();
    f.hide();
    return mrCancel;
  });
}

}  // namespace
}  // namespace lxr
