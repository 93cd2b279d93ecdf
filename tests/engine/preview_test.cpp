// The preview, offscreen: the page area (zoom, pages, bars, thumbnails, outlines, find with its
// highlights on screen), the preview window (start view, paging, scale list, keys, bars) and
// the preview entry of the print component, modal and embedded.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTabBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QWheelEvent>

#include "engine/ui/about_box.h"
#include "engine/ui/preview_controls.h"
#include "engine/ui/preview_window.h"
#include "engine/ui/print_setup_dialog.h"
#include "platform/printing/printer.h"
#include "platform/ui/dialog_recorder.h"
#include "tests/engine/bar_pages_fixture.h"
#include "tests/outside_tools.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

using test::TBarPages;

class Preview : public ::testing::Test {
 protected:
  // Printing goes to the virtual backend for every test, and the backends are reset afterwards.
  void SetUp() override { SetPrinterBackendsForTesting(QStringLiteral("virtual")); }
  void TearDown() override { ResetPrinterBackends(); }

  // bars gives the page count of each bar, e.g. {3, 1} is three pages in the first bar and one in
  // the second; outlined picks the pages with outline entries, 2 on four pages giving 2 and 4.
  static std::unique_ptr<TBarPages> Prepared(std::vector<int> bars, int outlined = 0) {
    auto report = std::make_unique<TBarPages>(std::move(bars), outlined);
    report->Prepare();
    return report;
  }
  // A window on the report, shown (so activated) at 800 x 600.
  static std::unique_ptr<TfrmLXPreview> Window(TLXPrintBaseComponent* report) {
    auto form = std::make_unique<TfrmLXPreview>();
    form->SetReport(report);
    form->resize(800, 600);
    form->show();
    // Events are processed so the first show has set page and zoom before the test reads them.
    QApplication::processEvents();
    return form;
  }
  // Pixels of the colour in the image.
  static int Count(const QImage& image, QColor colour, QRect where = QRect()) {
    // A null rect means the whole image; points outside the image are skipped, so the rect may
    // overhang it. Both far edges are inclusive.
    if (where.isNull()) where = image.rect();
    int n = 0;
    for (int y = where.top(); y <= where.bottom(); ++y)
      for (int x = where.left(); x <= where.right(); ++x)
        if (image.rect().contains(x, y) && image.pixelColor(x, y) == colour) ++n;
    return n;
  }
};

// Mode 0 matches at the start, 1 the whole text and 2 anywhere, with or without case; modes 3 and
// -1 match nothing here, and an empty sought text matches at the start but not as the whole text.
TEST(MatchFindText, ModesAndCase) {
  struct Case {
    QString Sought, Found;
    bool CaseSensitive;
    int Mode;
    bool Expected;
  };
  const Case cases[] = {
      {"abc", "abcdef", true, 0, true},  {"abc", "xabc", true, 0, false},
      {"abc", "ABCdef", true, 0, false}, {"abc", "ABCdef", false, 0, true},
      {"abc", "abc", true, 1, true},     {"abc", "abcd", true, 1, false},
      {"abc", "ABC", false, 1, true},    {"abc", "xabcy", true, 2, true},
      {"abc", "XABCY", false, 2, true},  {"abc", "XABCY", true, 2, false},
      {"", "anything", true, 0, true},   {"", "anything", true, 1, false},
      {"abc", "abc", true, 3, false},    {"abc", "abc", true, -1, false},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MatchFindText(c.Sought, c.Found, c.CaseSensitive, c.Mode), c.Expected)
        << c.Sought.toStdString() << " in " << c.Found.toStdString() << " mode " << c.Mode;
}

TEST_F(Preview, PageAreaIgnoresPagesAndZoomsOutsideTheReport) {
  auto report = Prepared({3});
  TLXRPreview area;
  area.resize(400, 300);
  area.SetReport(report.get());
  int pageEvents = 0, zoomEvents = 0;
  area.PageNumberChangeEvent = [&] { ++pageEvents; };
  area.ZoomChangeEvent = [&] { ++zoomEvents; };
  // The area counts pages from 1: 0, -1 and 4 lie outside three pages, and 1 is already shown, so
  // none raises an event.
  for (int page : {0, -1, 4, 1}) area.SetPageNumber(page);
  EXPECT_EQ(pageEvents, 0);
  area.SetPageNumber(3);
  EXPECT_EQ(area.PageNumber(), 3);
  // Page 3 in the area is page 2 in the report, which counts from 0.
  EXPECT_EQ(report->GetCurPage(), 2);
  EXPECT_EQ(pageEvents, 1);

  area.SetZoom(100);  // the zoom it has
  EXPECT_EQ(zoomEvents, 0);
  // 50 and then 0, which brings the zoom back to 100, are changes; with -5 that makes two events
  // in all.
  area.SetZoom(50);
  area.SetZoom(0);
  EXPECT_EQ(area.Zoom(), 100);
  area.SetZoom(-5);
  EXPECT_EQ(zoomEvents, 2);

  area.SetShowOutlines(true);  // no outlines enabled
  EXPECT_FALSE(area.ShowOutlines());
}

// With zcInc a left click multiplies the zoom by 1.5 and a right click takes it down by the same
// factor: 100, 150, 100, then 66 with the fraction dropped.
TEST_F(Preview, ZoomByClickGrowsAndShrinksByHalf) {
  auto report = Prepared({1});
  TLXRPreview area;
  area.resize(400, 300);
  area.SetReport(report.get());
  area.SetZoomByClick(zcInc);
  area.pbPageMouseDown(Qt::LeftButton, Qt::LeftButton, {}, 10, 10);
  EXPECT_EQ(area.Zoom(), 150);
  area.pbPageMouseDown(Qt::RightButton, Qt::RightButton, {}, 10, 10);
  EXPECT_EQ(area.Zoom(), 100);
  area.pbPageMouseDown(Qt::RightButton, Qt::RightButton, {}, 10, 10);
  EXPECT_EQ(area.Zoom(), 66);
}

TEST_F(Preview, WindowStartsOnPageOneFittedToWidthAndPagesWithButtonsAndKeys) {
  auto report = Prepared({3, 3});
  // The report stands on its third page before the window opens; the first show goes back to page
  // 1.
  report->SetCurPage(2);
  auto form = Window(report.get());
  EXPECT_EQ(form->LXRPreview->PageNumber(), 1);
  EXPECT_EQ(report->GetCurPage(), 0);
  EXPECT_EQ(form->LXRPreview->Zoom(), form->LXRPreview->GetZoomFitToWidth());
  // Index 9 of the scale list stands for fitting to width.
  EXPECT_EQ(form->cbScale->currentIndex(), 9);
  EXPECT_TRUE(form->btnZoomToWidth->isChecked());
  EXPECT_EQ(form->lblNumPages->text(), "of 3");
  EXPECT_EQ(form->windowTitle(), "Report preview mode / ");
  // The sheet fills the width of the view but for the offsets, without a horizontal scroll bar.
  const int view = form->LXRPreview->viewport()->width();
  // Between 40 and 60 pixels are left beside the sheet.
  EXPECT_GT(form->LXRPreview->pnlPage->width(), view - 60);
  EXPECT_LE(form->LXRPreview->pnlPage->width(), view - 40);
  EXPECT_FALSE(form->LXRPreview->horizontalScrollBar()->isVisible());

  // The button and PageDown each move one page; past the last page nothing changes, and Home goes
  // back to the first.
  form->btnNextPage->click();
  EXPECT_EQ(form->LXRPreview->PageNumber(), 2);
  EXPECT_EQ(form->edNumPage->text(), "2");
  QTest::keyClick(form.get(), Qt::Key_PageDown);
  EXPECT_EQ(form->LXRPreview->PageNumber(), 3);
  EXPECT_FALSE(form->btnNextPage->isEnabled());
  QTest::keyClick(form.get(), Qt::Key_PageDown);
  EXPECT_EQ(form->LXRPreview->PageNumber(), 3);
  QTest::keyClick(form.get(), Qt::Key_Home);
  EXPECT_EQ(form->LXRPreview->PageNumber(), 1);
  // Text that is no number, or a page past the last, leaves the page shown.
  form->edNumPage->setText("x");
  form->edNumPageExit();
  EXPECT_EQ(form->LXRPreview->PageNumber(), 1);
  form->edNumPage->setText("9");
  form->edNumPageExit();
  EXPECT_EQ(form->LXRPreview->PageNumber(), 1);
}

TEST_F(Preview, ScaleListZoomsAndFollowsTheZoom) {
  auto report = Prepared({2});
  auto form = Window(report.get());
  // Index 4 is 100% and 7 is 25%.
  form->cbScale->setCurrentIndex(4);
  EXPECT_EQ(form->LXRPreview->Zoom(), 100);
  EXPECT_TRUE(form->btnZoomTo100->isChecked());
  form->cbScale->setCurrentIndex(7);
  EXPECT_EQ(form->LXRPreview->Zoom(), 25);
  form->LXRPreview->SetZoom(66);
  // A zoom of 66 set from code selects index 11 and the tool tip follows.
  EXPECT_EQ(form->cbScale->currentIndex(), 11);
  EXPECT_EQ(form->cbScale->toolTip(), "Scale: 66%");
  // "custom" takes the zoom last chosen from the list again.
  form->cbScale->setCurrentIndex(10);
  // Index 10 zooms to fit the whole page.
  const int page = form->LXRPreview->GetZoomFitToPage();
  EXPECT_EQ(form->LXRPreview->Zoom(), page);
  form->LXRPreview->SetZoom(66);
  // After a zoom set from code, choosing index 5 and then index 11 gives back the 75 chosen last,
  // not 66.
  form->cbScale->setCurrentIndex(5);
  form->cbScale->setCurrentIndex(11);
  EXPECT_EQ(form->LXRPreview->Zoom(), 75);
}

TEST_F(Preview, TabsSwitchBarsOnTheSamePageAndShortBarsShowNothing) {
  auto report = Prepared({3, 1});
  auto form = Window(report.get());
  ASSERT_FALSE(form->tsSheets->isHidden());
  // One tab per bar, captioned from 1.
  ASSERT_EQ(form->tsSheets->count(), 2);
  EXPECT_EQ(form->tsSheets->tabText(1), "Sheet 2");
  form->LXRPreview->SetShowThumbnails(true);
  form->LXRPreview->SetPageNumber(3);
  // Bar 2 has a single page, yet switching to it keeps page 3; the area counts bars from 1 and the
  // report from 0.
  form->tsSheets->setCurrentIndex(1);
  EXPECT_EQ(form->LXRPreview->BarNumber(), 2);
  EXPECT_EQ(report->GetCurBar(), 1);
  EXPECT_EQ(form->LXRPreview->PageNumber(), 3);
  // Page 3 of bar 2 does not exist: the page area and the thumbnails draw without it.
  EXPECT_EQ(report->CurrentPage(), nullptr);
  // Grabbing makes the window and the thumbnail strip paint with no page to show.
  form->grab();
  form->LXRPreview->ThumbContainer()->grab();
  QTest::keyClick(form.get(), Qt::Key_PageUp);
  EXPECT_EQ(form->LXRPreview->PageNumber(), 2);

  auto one = Prepared({2});
  auto single = Window(one.get());
  // With only one bar the tabs stay hidden.
  EXPECT_TRUE(single->tsSheets->isHidden());
}

TEST_F(Preview, ThumbnailsStackFivePixelsApartAndMarkThePageShown) {
  auto report = Prepared({5});
  auto form = Window(report.get());
  form->LXRPreview->SetShowThumbnails(true);
  TLXRThumbnailStrip* strip = form->LXRPreview->ThumbContainer();
  ASSERT_NE(strip, nullptr);
  EXPECT_EQ(strip->Count(), 5);
  // Tops 5 and 110: each thumbnail row steps 105 pixels.
  EXPECT_EQ(TLXRThumbnailStrip::ThumbnailRect(1).top(), 5);
  EXPECT_EQ(TLXRThumbnailStrip::ThumbnailRect(2).top(), 110);
  EXPECT_EQ(strip->BoldPage(), 1);
  // A click on thumbnail 4 shows page 4; the mark moves with it.
  QWidget* content = strip->widget();
  QTest::mouseClick(content, Qt::LeftButton, {}, TLXRThumbnailStrip::ThumbnailRect(4).center());
  EXPECT_EQ(form->LXRPreview->PageNumber(), 4);
  EXPECT_EQ(strip->BoldPage(), 4);
  // There is no page 6, so the mark stays on 4.
  form->LXRPreview->SetPageNumber(6);
  EXPECT_EQ(strip->BoldPage(), 4);
  // The page area moves right of the strip.
  EXPECT_GT(form->LXRPreview->viewport()->x(), strip->width() - 1);
}

TEST_F(Preview, ThumbnailsAreDrawnWhenTheyComeIntoView) {
  auto report = Prepared({300});
  auto form = Window(report.get());
  form->LXRPreview->SetShowThumbnails(true);
  TLXRThumbnailStrip* strip = form->LXRPreview->ThumbContainer();
  // Only thumbnails inside the viewport are drawn: of 300, fewer than 20 at first, and jumping to
  // the last page paints about as many again rather than every one in between.
  strip->widget()->grab(strip->viewport()->rect());
  const int first = strip->PaintedThumbnails;
  EXPECT_GT(first, 0);
  EXPECT_LT(first, 20);
  form->btnLastPage->click();
  strip->widget()->grab(
      QRect(QPoint(0, strip->verticalScrollBar()->value()), strip->viewport()->size()));
  EXPECT_LT(strip->PaintedThumbnails, 2 * first + 2);
  // The last thumbnail has its picture once scrolled into view.
  EXPECT_NE(strip->Picture(300), nullptr);
}

TEST_F(Preview, OutlinesGoToTheirPagesAlsoAfterThePagesWerePreparedAgain) {
  auto report = Prepared({4, 4}, 2);  // outlines of pages 2 and 4
  auto form = Window(report.get());
  // Outlines are shown only once enabled.
  form->LXRPreview->EnableOutlines = true;
  form->LXRPreview->SetShowOutlines(true);
  ASSERT_NE(form->LXRPreview->OutlineList(), nullptr);
  ASSERT_EQ(form->LXRPreview->OutlineList()->count(), 2);
  // Entry 1 is the second outline, page 4.
  form->LXRPreview->OutlineClick(1);
  EXPECT_EQ(form->LXRPreview->PageNumber(), 4);

  // Printer set-up prepares again: the old entries are freed, the view keeps page and zoom.
  form->LXRPreview->SetZoom(60);
  form->LXRPreview->SetPageNumber(3);
  report->FOutlined = 3;  // now only page 3 has an entry
  {
    // The recorder answers the printer set-up with OK, so the report is prepared again, now with
    // an outline on page 3 only.
    TDialogRecorder dialogs;
    dialogs.PrinterSetups = {true};
    form->btnPrinterSetupClick();
  }
  EXPECT_EQ(form->LXRPreview->PageNumber(), 3);
  EXPECT_EQ(form->LXRPreview->Zoom(), 60);
  ASSERT_EQ(form->LXRPreview->OutlineList()->count(), 1);
  EXPECT_EQ(form->LXRPreview->OutlineList()->item(0)->text(), "Page 3");
  form->LXRPreview->SetPageNumber(1);
  form->LXRPreview->OutlineClick(0);
  EXPECT_EQ(form->LXRPreview->PageNumber(), 3);
  form->LXRPreview->OutlineClick(1);  // no such entry
  EXPECT_EQ(form->LXRPreview->PageNumber(), 3);
}

TEST_F(Preview, ReturningToTheWindowKeepsPageAndZoom) {
  auto report = Prepared({3});
  auto form = Window(report.get());
  form->LXRPreview->SetPageNumber(2);
  form->LXRPreview->SetZoom(200);
  // Every modal dialog is cancelled, so FindText returns at once; showing the window again must
  // not redo the first show's move to page 1 and fit to width.
  TModalRunnerScope cancel([](QDialog*) { return mrCancel; });
  form->LXRPreview->FindText();
  form->hide();
  form->show();
  QApplication::processEvents();
  EXPECT_EQ(form->LXRPreview->PageNumber(), 2);
  EXPECT_EQ(form->LXRPreview->Zoom(), 200);
}

TEST_F(Preview, FindHighlightsTheMatchingTextsOnScreen) {
  auto report = Prepared({1});
  auto form = Window(report.get());
  form->LXRPreview->SetZoom(100);
  QApplication::processEvents();
  const QColor yellow(255, 255, 0);
  // Answers the find dialog with text, mode and case, then runs the search; the global choice is
  // expected to be disabled in this window.
  auto find = [&](const QString& text, int mode, bool caseSensitive) {
    TModalRunnerScope answer([&](QDialog* dialog) {
      auto* find = dynamic_cast<TfrmLXRFind*>(dialog);
      EXPECT_NE(find, nullptr);
      if (!find) return mrCancel;
      EXPECT_FALSE(find->rbGlobal->isEnabled());
      find->edTextValue->setText(text);
      find->cbMode->setCurrentIndex(mode);
      find->chkCaseSensitive->setChecked(caseSensitive);
      return mrOk;
    });
    return form->LXRPreview->FindText();
  };
  // Matching p1 at a start without case gives one highlight.
  EXPECT_TRUE(find("p1", 0, false));
  ASSERT_EQ(form->LXRPreview->HighlightRects().size(), 1u);
  const TRect r = form->LXRPreview->HighlightRects()[0].r;
  // The text was drawn at (100, 100): the highlight covers it and is yellow on screen.
  EXPECT_LE(r.Left, 100);
  EXPECT_LE(r.Top, 100);
  EXPECT_GT(r.Right, 110);
  const QImage shown = form->LXRPreview->pbPage->grab().toImage();
  // More than 20 yellow pixels inside the highlight and none in the 90 by 90 corner away from the
  // text.
  EXPECT_GT(Count(shown, yellow, QRect(r.Left, r.Top, r.Width(), r.Height())), 20);
  EXPECT_EQ(Count(shown, yellow, QRect(0, 0, 90, 90)), 0);

  // Each of these fails, on case, on position or on not being the whole text, and leaves no
  // highlight.
  for (auto [text, mode, caseSensitive] :
       {std::tuple{QString("p1"), 0, true}, {QString("B1"), 0, false}, {QString("P1"), 1, true}}) {
    EXPECT_TRUE(find(text, mode, caseSensitive));
    EXPECT_TRUE(form->LXRPreview->HighlightRects().empty()) << text.toStdString();
  }
  // Matching anywhere without case finds one text again.
  EXPECT_TRUE(find("1b", 2, false));
  EXPECT_EQ(form->LXRPreview->HighlightRects().size(), 1u);

  // Cancel takes the highlights away.
  TModalRunnerScope cancel([](QDialog*) { return mrCancel; });
  // Cancel makes FindText return false and clears what was painted.
  EXPECT_FALSE(form->LXRPreview->FindText());
  EXPECT_TRUE(form->LXRPreview->HighlightRects().empty());
  EXPECT_EQ(Count(form->LXRPreview->pbPage->grab().toImage(), yellow), 0);
}

// A frame 50 pixels inside the page and a line of text, to find on screen and on paper.
class TFramedPage : public TLXPrintComponent {
 public:
  TFramedPage() : TLXPrintComponent(nullptr) { SetAnimatedStatus(false); }
  void PrepareReport() override {
    TLXPrintComponent::PrepareReport();
    BeginDoc();
    NewPage(false);
    // The page just added by NewPage supplies the size for a frame 50 units inside each edge.
    const TPageInfo* page = Pages().back().get();
    MFCanvas()->Rectangle(50, 50, page->PageWidth() - 50, page->PageHeight() - 50);
    MFCanvas()->TextOut(200, 300, QStringLiteral("Printed as previewed"));
    EndDoc();
    // Leaves the report on its only page.
    SetCurPage(0);
  }
};

// The box around the dark pixels, in fractions of the image's size.
QRectF DarkBox(const QImage& image) {
  // Lightness below 100 counts as dark; the box is given in fractions of width and height so
  // images of different sizes compare.
  int left = image.width(), top = image.height(), right = -1, bottom = -1;
  for (int y = 0; y < image.height(); ++y)
    for (int x = 0; x < image.width(); ++x)
      if (image.pixelColor(x, y).lightness() < 100) {
        left = std::min(left, x), right = std::max(right, x);
        top = std::min(top, y), bottom = std::max(bottom, y);
      }
  return QRectF(double(left) / image.width(), double(top) / image.height(),
                double(right - left + 1) / image.width(),
                double(bottom - top + 1) / image.height());
}

TEST_F(Preview, ThePageShowsAsItPrints) {
  if (!test::HaveTools({"pdftoppm"})) FAIL() << "pdftoppm is not installed";
  QTemporaryDir dir;
  // The virtual backend prints into this PDF until the name is cleared again.
  SetVirtualPrinterOutputFile(dir.filePath("page.pdf"));
  TFramedPage report;
  report.Prepare();
  auto form = Window(&report);
  form->LXRPreview->SetZoom(100);
  QApplication::processEvents();
  // The paint box without its one-pixel frame.
  const QImage shown = form->LXRPreview->pbPage->grab().toImage().copy(
      form->LXRPreview->pbPage->rect().adjusted(1, 1, -1, -1));
  report.PrintReport();
  SetVirtualPrinterOutputFile(QString());
  // Renders the printed PDF at 96 dpi into a single page.png.
  test::RunTool("pdftoppm", {"-r", "96", "-png", "-singlefile", dir.filePath("page.pdf"),
                             dir.filePath("page")});
  QImage paper(dir.filePath("page.png"));
  ASSERT_FALSE(paper.isNull());
  // The page is stretched over the printable area, inside the printer's unprintable strip.
  const int strip = qRound(96.0 * TVirtualPrinterBackend::kUnprintableStrip /
                           TVirtualPrinterBackend::kResolution);
  paper = paper.copy(paper.rect().adjusted(strip, strip, -strip, -strip));
  const QRectF a = DarkBox(shown), b = DarkBox(paper);
  // The frame's edges must agree within 1% of the image size.
  EXPECT_NEAR(a.left(), b.left(), 0.01);
  EXPECT_NEAR(a.top(), b.top(), 0.01);
  EXPECT_NEAR(a.right(), b.right(), 0.01);
  EXPECT_NEAR(a.bottom(), b.bottom(), 0.01);
  // The text lies where the paper has it: compare the dark pixels of its line.
  auto darkIn = [](const QImage& image, QRectF part) {
    const QRect r(int(part.left() * image.width()), int(part.top() * image.height()),
                  int(part.width() * image.width()), int(part.height() * image.height()));
    int n = 0;
    for (int y = r.top(); y <= r.bottom(); ++y)
      for (int x = r.left(); x <= r.right(); ++x) n += image.pixelColor(x, y).lightness() < 100;
    return n;
  };
  // Where the text was drawn, 300 units down, as a fraction of the page height; the band starts
  // just above it, is 3% high and spans 80% of the width from 10% in.
  const double line = 300.0 / report.GetPage(0, 0)->PageHeight();
  const QRectF textLine(0.1, line - 0.005, 0.8, 0.03);
  EXPECT_GT(darkIn(shown, textLine), 50);
  EXPECT_GT(darkIn(paper, textLine), 50);
}

TEST_F(Preview, SaveProposesTheTitleThenTheLastNameAndOpenShowsTheFileRead) {
  QTemporaryDir dir;
  auto report = Prepared({3});
  report->LXProperty()->SetTitle("Sales");
  auto form = Window(report.get());
  form->LXRPreview->SetZoom(50);
  QStringList proposed;
  {
    // Each save opens the set-up dialog; the name it proposes is recorded and replaced by kept in
    // the temporary folder.
    TModalRunnerScope answer([&](QDialog* dialog) {
      auto* setup = dynamic_cast<TfrmPrintSetup*>(dialog);
      EXPECT_NE(setup, nullptr);
      if (!setup) return mrCancel;
      proposed << QFileInfo(setup->FileName()).completeBaseName();
      setup->SetFileName(dir.filePath("kept"));
      return mrOk;
    });
    form->btnSaveToFileClick();
    form->btnSaveToFileClick();
  }
  // The first proposal is the report's title, the second the name used last.
  EXPECT_EQ(proposed, QStringList({"Sales", "kept"}));
  // The saved file gets an upper-case LRP extension.
  const QString saved = dir.filePath("kept.LRP");
  ASSERT_TRUE(QFile::exists(saved)) << QDir(dir.path()).entryList().join(" ").toStdString();

  auto other = Prepared({5});
  auto viewer = Window(other.get());
  viewer->LXRPreview->SetZoom(50);
  viewer->LXRPreview->SetPageNumber(4);
  {
    TDialogRecorder dialogs;
    dialogs.FileNames = {saved};
    // Ctrl+O opens one file dialog, answered with the saved file, whose filter starts with the
    // prepared-report entry.
    QTest::keyClick(viewer.get(), Qt::Key_O, Qt::ControlModifier);
    ASSERT_EQ(dialogs.CallsOf(dkOpenFile).size(), 1);
    EXPECT_TRUE(dialogs.Calls[0].Filter.startsWith("LXReport generated (*.lrp)|*.lrp|"));
  }
  // The viewer now holds the three loaded pages from page 1, keeps its zoom of 50 and remembers
  // the file name.
  EXPECT_EQ(other->NumPages(), 3);
  EXPECT_EQ(viewer->LXRPreview->PageNumber(), 1);
  EXPECT_EQ(viewer->lblNumPages->text(), "of 3");
  EXPECT_EQ(viewer->LXRPreview->Zoom(), 50);
  EXPECT_EQ(viewer->strLatestFileName, saved);
}

// A file that is no prepared report, chosen from the window or its key: the user is told what
// is wrong with it and the pages shown stay; nothing leaves the event loop's handlers.
TEST_F(Preview, AFileThatCannotBeOpenedIsReportedAndTheShownPagesStay) {
  QTemporaryDir dir;
  const QString damaged = dir.filePath("damaged.lrp");
  QFile file(damaged);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write("not a prepared report");
  file.close();
  auto report = Prepared({2});
  auto form = Window(report.get());
  TDialogRecorder dialogs;
  // One answer for the button and one for Ctrl+O.
  dialogs.FileNames = {damaged, damaged};
  form->btnOpenFromFile->click();
  QTest::keyClick(form.get(), Qt::Key_O, Qt::ControlModifier);
  const QList<TDialogCall> boxes = dialogs.CallsOf(dkMessageBox);
  // Each attempt shows one error box, the first over the window, and the two pages shown stay.
  ASSERT_EQ(boxes.size(), 2);
  EXPECT_EQ(boxes[0].Icon, mbiError);
  EXPECT_FALSE(boxes[0].Text.isEmpty());
  EXPECT_EQ(boxes[0].Parent, form.get());
  EXPECT_EQ(report->NumPages(), 2);
  EXPECT_EQ(form->lblNumPages->text(), "of 2");
}

TEST_F(Preview, WheelMovesThreeStepsAndTheLensMagnifiesWhatIsShown) {
  auto report = Prepared({2});
  auto form = Window(report.get());
  form->LXRPreview->SetZoom(200);
  QApplication::processEvents();
  QScrollBar* bar = form->LXRPreview->verticalScrollBar();
  // At 200% the page must scroll further than three steps.
  ASSERT_GT(bar->maximum(), 3 * bar->singleStep());
  // One notch down, -120, scrolls three single steps.
  QWheelEvent down(QPointF(50, 50), QPointF(50, 50), {}, QPoint(0, -120), Qt::NoButton, {},
                   Qt::NoScrollPhase, false);
  QApplication::sendEvent(form->LXRPreview->viewport(), &down);
  EXPECT_EQ(bar->value(), 3 * bar->singleStep());

  // The lens button shows the lens window, checks itself and labels the zoom.
  form->btnLensClick();
  ASSERT_NE(form->frmLens, nullptr);
  EXPECT_TRUE(form->frmLens->isVisible());
  EXPECT_TRUE(form->btnLens->isChecked());
  EXPECT_EQ(form->LensLabel->text(), "Scale:  200%");
  const QPoint at = form->LXRPreview->pbPage->mapTo(form->LXRPreview, QPoint(120, 120));
  // Moving over the page fills the lens bitmap at the paint box's size.
  form->LXRPreviewMouseMove(at.x(), at.y());
  EXPECT_EQ(form->tmpBitmap.size(), form->LensPaintBox->size());
  // A second click hides the lens.
  form->btnLensClick();
  EXPECT_FALSE(form->frmLens->isVisible());
}

TEST_F(Preview, PreviewEntryShowsTheWindowOrLeavesItToOnPreview) {
  // With outline entries present the window's outline button is enabled.
  auto report = Prepared({2}, 1);
  QStringList events;
  report->OnBeforePreview = [&](TObject*) { events << "before"; };
  report->OnAfterPreview = [&](TObject*) { events << "after"; };
  {
    // Any modal dialog is taken as the preview window, checked and cancelled.
    TModalRunnerScope shown([&](QDialog* dialog) {
      auto* form = dynamic_cast<TfrmLXPreview*>(dialog);
      EXPECT_NE(form, nullptr);
      if (form) {
        events << "window";
        EXPECT_EQ(form->Report(), report.get());
        EXPECT_TRUE(form->btnOutlines->isEnabled());
      }
      return mrCancel;
    });
    report->PreviewPreparedReport();
    EXPECT_EQ(events, QStringList({"before", "window", "after"}));

    events.clear();
    // With OnPreview set the program's handler runs instead of the window, still between before
    // and after.
    report->OnPreview = [&](TObject*) { events << "program"; };
    report->Preview();
    EXPECT_EQ(events, QStringList({"before", "program", "after"}));

    // While designed, the built-in window shows.
    events.clear();
    // At design time the window shows even with OnPreview set.
    report->SetDesigning(true);
    report->PreviewPreparedReport();
    EXPECT_EQ(events, QStringList({"before", "window", "after"}));
  }
  // Never prepared: nothing at all.
  TBarPages fresh({2});
  fresh.OnBeforePreview = [&](TObject*) { events << "fresh"; };
  events.clear();
  fresh.PreviewPreparedReport();
  EXPECT_TRUE(events.isEmpty());
}

TEST_F(Preview, EmbeddedWindowLivesInsideItsParent) {
  auto report = Prepared({3});
  QWidget host;
  host.resize(640, 480);
  host.show();
  // The preview is created as a child of host, not as a separate window.
  report->PreviewParentedControlPreparedReport(&host);
  QApplication::processEvents();
  auto* form = host.findChild<TfrmLXPreview*>();
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(form->IsEmbedded());
  EXPECT_FALSE(form->isWindow());
  EXPECT_TRUE(form->isVisible());
  EXPECT_TRUE(form->btnClose->isHidden());
  EXPECT_EQ(form->LXRPreview->PageNumber(), 1);
  EXPECT_EQ(form->LXRPreview->Zoom(), form->LXRPreview->GetZoomFitToWidth());
  form->btnLastPage->click();
  // The last of three pages is the report's page 2.
  EXPECT_EQ(report->GetCurPage(), 2);
  // Esc does not close an embedded window.
  QTest::keyClick(form, Qt::Key_Escape);
  EXPECT_TRUE(form->isVisible());

  // Taken out of its parent it becomes a framed window again, still on the same page, and goes
  // back in just as well.
  form->SetParent(nullptr);
  QApplication::processEvents();
  EXPECT_FALSE(form->IsEmbedded());
  EXPECT_TRUE(form->isWindow());
  EXPECT_TRUE(form->isVisible());
  // Out of the host the close button is back, visible and enabled, and the window has an icon.
  EXPECT_TRUE(form->btnClose->isVisibleTo(form) && form->btnClose->isEnabled());
  EXPECT_FALSE(form->windowIcon().isNull());
  EXPECT_EQ(host.findChild<TfrmLXPreview*>(), nullptr);
  EXPECT_EQ(report->GetCurPage(), 2);
  form->SetParent(&host);
  QApplication::processEvents();
  EXPECT_TRUE(form->IsEmbedded());
  EXPECT_FALSE(form->isWindow());
  // Back inside, it is the first item of the host's layout, and the host's updates are enabled.
  EXPECT_EQ(host.layout()->indexOf(form), 0);
  EXPECT_TRUE(form->btnClose->isHidden());
  EXPECT_TRUE(host.updatesEnabled());

  // The component going away closes the window, which frees itself.
  QPointer<TfrmLXPreview> alive(form);
  // Destroying the report closes the preview, which schedules its own deletion.
  report.reset();
  EXPECT_TRUE(alive.isNull() || !alive->isVisible());
  // Delivering the deferred deletion clears the guarded pointer.
  QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_TRUE(alive.isNull());
  // The host still paints after its child is gone.
  host.grab();
}

TEST_F(Preview, HelpGoesToTheProgramsHelpOnTheReportsTopic) {
  auto report = Prepared({1});
  report->SetHelpContext(42);
  auto form = Window(report.get());
  {
    // A program without help: the user is told so.
    TDialogRecorder boxes;
    form->btnHelp->click();
    ASSERT_EQ(boxes.Calls.size(), 1);
    EXPECT_EQ(boxes.Calls[0].Text, "There is no help installed for topic 42.");
  }
  QList<int> topics;
  // The handler receives the window and the report's help context, and no box appears.
  SetHelpHandler([&](QWidget* parent, int context) {
    EXPECT_EQ(parent, form.get());
    topics << context;
  });
  TDialogRecorder boxes;
  form->btnHelp->click();
  // Removed so later tests run without it.
  SetHelpHandler(nullptr);
  EXPECT_EQ(topics, QList<int>{42});
  EXPECT_TRUE(boxes.Calls.isEmpty());
}

TEST_F(Preview, AboutBoxShowsTheProduct) {
  auto report = Prepared({1});
  bool shown = false;
  TModalRunnerScope answer([&](QDialog* dialog) {
    auto* about = dynamic_cast<TfrmLXRAbout*>(dialog);
    EXPECT_NE(about, nullptr);
    if (about) {
      shown = true;
      EXPECT_EQ(about->lblProduct1->text(), report->ProductVersion());
      EXPECT_FALSE(about->lblVersion->text().isEmpty());
      // The mail label shows no address sign.
      EXPECT_FALSE(about->lblEMail2->text().contains('@'));
    }
    return mrOk;
  });
  report->About();
  EXPECT_TRUE(shown);
}

// The tool buttons of the window, its tool bar's and its navigator's.
std::vector<QToolButton*> ToolButtons(TfrmLXPreview& form) {
  std::vector<QToolButton*> buttons;
  // Buttons are collected from the button panel and then the status panel.
  for (QWidget* panel : {form.pnlButton, form.pnlStatus})
    for (QToolButton* b : panel->findChildren<QToolButton*>()) buttons.push_back(b);
  return buttons;
}

TEST_F(Preview, EveryToolButtonShowsAnIconOfItsOwnWithOrWithoutAnIconTheme) {
  auto report = Prepared({3});
  const QString theme = QIcon::themeName();
  // A theme that does not exist first, so each button falls back to its own drawing, then the
  // theme in use.
  for (const QString& name : {QStringLiteral("no-such-theme"), theme}) {
    SCOPED_TRACE(name.toStdString());
    QIcon::setThemeName(name);
    auto form = Window(report.get());
    const std::vector<QToolButton*> buttons = ToolButtons(*form);
    // The two panels hold 23 tool buttons.
    ASSERT_EQ(buttons.size(), 23u);
    QList<QImage> pictures;
    for (QToolButton* b : buttons) {
      SCOPED_TRACE(b->objectName().toStdString());
      EXPECT_FALSE(b->objectName().isEmpty());
      EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly);
      EXPECT_TRUE(b->text().isEmpty());
      EXPECT_FALSE(b->toolTip().isEmpty());
      const QImage picture =
          b->icon().pixmap(16, 16).toImage().convertToFormat(QImage::Format_ARGB32);
      ASSERT_FALSE(picture.isNull());
      int opaque = 0;
      for (int y = 0; y < picture.height(); ++y)
        for (int x = 0; x < picture.width(); ++x) opaque += qAlpha(picture.pixel(x, y)) > 128;
      // More than 20 of the icon's pixels are mostly opaque, so it is not blank.
      EXPECT_GT(opaque, 20);
      // The icon fits its button.
      EXPECT_LE(b->iconSize().width() + 4, b->width());
      EXPECT_LE(b->iconSize().height() + 4, b->height());
      if (name == QLatin1String("no-such-theme")) {
        // Our own drawings, one for each button.
        EXPECT_FALSE(pictures.contains(picture));
        pictures << picture;
      }
    }
  }
  // Restores the theme for later tests.
  QIcon::setThemeName(theme);
}

TEST_F(Preview, TheWindowFitsTheScreensAvailableArea) {
  auto report = Prepared({3});
  TfrmLXPreview form;
  form.SetReport(report.get());
  const QRect area = form.screen()->availableGeometry();
  // Asked for more than the screen's available area, the window takes exactly that area; a smaller
  // size is kept and placed inside it.
  form.PlaceOnScreen(area.size() + QSize(200, 500));
  EXPECT_TRUE(area.contains(form.geometry())) << area.width() << "x" << area.height();
  EXPECT_EQ(form.size(), area.size());
  form.PlaceOnScreen(QSize(400, 300));
  EXPECT_EQ(form.size(), QSize(400, 300));
  EXPECT_TRUE(area.contains(form.geometry()));
}

}  // namespace
}  // namespace lxr
