// The designer's page view: one strip per band in band order on a page of the report's paper,
// bands and objects borrowed and given back, titles that collapse and never read a freed band,
// splitters that size the band, the grid, and a strip that fails to build.
#include "designer/pageview/page_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QContextMenuEvent>
#include <QMouseEvent>
#include <QTabBar>
#include <QTabWidget>
#include <memory>

#include "designer/model/designer_component.h"
#include "designer/pageview/band_surface.h"
#include "designer/pageview/band_title.h"
#include "designer/widgets/ruler.h"
#include "designer/window/report_designer.h"
#include "engine/printer_settings.h"
#include "engine/report.h"
#include "engine/text_objects.h"
#include "engine/texts.h"
#include "platform/graphics/qt_canvas.h"
#include "platform/ui/dialog_recorder.h"
#include "platform/ui/form.h"

namespace lxr {
namespace {

// Builds a mouse event with separate local and global positions and delivers it at once, so its
// effect can be checked on the next line.
void SendMouse(QWidget* Widget, QEvent::Type Type, QPoint Pos, QPoint Global,
               Qt::MouseButton Button, Qt::MouseButtons Buttons) {
  QMouseEvent event(Type, QPointF(Pos), QPointF(Global), Button, Buttons, Qt::NoModifier);
  QApplication::sendEvent(Widget, &event);
}

// A full left click: a press with the left button down, then a release with no button left down.
void Click(QWidget* Widget, QPoint Pos) {
  SendMouse(Widget, QEvent::MouseButtonPress, Pos, Pos, Qt::LeftButton, Qt::LeftButton);
  SendMouse(Widget, QEvent::MouseButtonRelease, Pos, Pos, Qt::LeftButton, Qt::NoButton);
}

// Counts the pixels of one row that have the grid's silver colour, the way grid dots are counted
// below.
int Silver(const QImage& Image, int Row) {
  int count = 0;
  for (int x = 0; x < Image.width(); ++x)
    if (Image.pixel(x, Row) == ToQColor(clSilver).rgb()) ++count;
  return count;
}

// Three bands of heights 40, 60 and 80, each holding two labels at x 10 and x 70, 50 by 20. The
// labels of bands[i] are objects[2*i] and objects[2*i+1].
struct PageView : ::testing::Test {
  PageView() {
    report.DeleteAllBands();
    for (auto [type, height] :
         {std::pair{btReportTitle, 40}, {btDetail, 60}, {btReportSummary, 80}}) {
      TLXRBand* band = report.GetBand(report.AddBand(type, true));
      band->SetHeight(height);
      bands.push_back(band);
    }
    for (TLXRBand* band : bands) {
      for (int i = 0; i < 2; ++i) {
        TLXRControl* object = band->Object(band->AddElement(&TLXRLabel::StaticClass()));
        object->SetBounds(10 + 60 * i, 5, 50, 20);
        objects.push_back(object);
      }
    }
    // The report is set before the view is built on the designer.
    designer.SetReport(&report);
    view = std::make_unique<TDesignerPageView>(&designer);
  }

  // The printable width of one bar and the paper's height, as the report's settings say.
  int BarWidth() const {
    TLXRPrinter* settings = report.PrinterSetting();
    return settings->PaperSizeWidth() - settings->GetPageOffsetLeft() -
           settings->GetPageOffsetRight();
  }

  // A band or object given back has no parent and no mouse, drag or grid handler of the view left
  // on it.
  void ExpectAllGivenBack() {
    for (TLXRBand* band : bands) {
      EXPECT_EQ(band->Parent(), nullptr);
      EXPECT_FALSE(band->OnMouseDown || band->OnMouseUp || band->OnMouseMove || band->OnDragDrop ||
                   band->OnDragOver || band->OnDrawGrid);
    }
    for (TLXRControl* object : objects) {
      EXPECT_EQ(object->Parent(), nullptr);
      EXPECT_FALSE(object->OnMouseDown || object->OnMouseUp || object->OnMouseMove);
    }
  }

  TLXReport report{nullptr};
  TLXRDesigner designer;
  std::vector<TLXRBand*> bands;
  std::vector<TLXRControl*> objects;
  std::unique_ptr<TDesignerPageView> view;
};

TEST_F(PageView, NamedPartsAndAnEmptyPageOfThePapersSize) {
  // With every band removed, the fixture's lists are cleared to match, so nothing below refers to
  // freed bands.
  report.DeleteAllBands();
  bands.clear();
  objects.clear();
  view->ReCreateBands();
  EXPECT_EQ(view->objectName(), QStringLiteral("ScrollBox"));
  EXPECT_EQ(view->findChild<TLXRuler*>(QStringLiteral("LXRulerUp")), view->LXRulerUp());
  EXPECT_EQ(view->findChild<QTabWidget*>(QStringLiteral("pcContainer")), view->pcContainer());
  EXPECT_EQ(view->findChild<QWidget*>(QStringLiteral("tsPage1")), view->tsPage1());
  // There is only one page, so its tab bar is kept hidden.
  EXPECT_FALSE(view->pcContainer()->tabBar()->isVisibleTo(view->pcContainer()));
  EXPECT_TRUE(view->Strips().empty());

  // The empty page shows against the grey of the view.
  view->resize(400, 300);
  const QImage shown = view->grab().toImage();
  EXPECT_EQ(shown.pixelColor(100, 100), ToQColor(clBtnFace));
  // The page has its own colour, distinct from the dark viewport around it.
  EXPECT_NE(shown.pixelColor(100, 100), view->viewport()->palette().color(QPalette::Dark));
  EXPECT_EQ(view->PageWidth(), BarWidth());
  EXPECT_EQ(view->PageHeight(), report.PrinterSetting()->PaperSizeHeight());
  // The page holds the 25-pixel ruler column at its left plus the printable width.
  EXPECT_EQ(view->tsPage1()->size(),
            QSize(TDesignerPageView::RulerWidth + BarWidth(), view->PageHeight()));
  TLXRuler* ruler = view->LXRulerUp();
  EXPECT_EQ(ruler->Direction(), lxdHorizontalUp);
  EXPECT_EQ(ruler->Measure(), lxmCentimetre);
  EXPECT_EQ(ruler->height(), 25);
  EXPECT_EQ(ruler->OffsetStart(), 25);
  EXPECT_EQ(ruler->width(), ruler->OffsetStart() + view->PageWidth());
  EXPECT_EQ(ruler->MarginStart(), report.PrinterSetting()->GetPageOffsetLeft());
  EXPECT_EQ(ruler->MarginEnd(), report.PrinterSetting()->GetPageOffsetRight());
  // The designer grey turned over: three bytes of 0x22.
  EXPECT_EQ(ruler->Color(), TColor(0xDDDDDD));
  EXPECT_EQ(ruler->MarginColor(), TColor(0x222222));
  EXPECT_EQ(ruler->PositionColor(), TColor(0x222222));

  // Two bars side by side double the page width, e.g. a 1000-pixel bar gives a 2000-pixel page.
  report.SetBarNumber(2);
  view->ReCreateBands();
  EXPECT_EQ(view->PageWidth(), 2 * BarWidth());
  EXPECT_EQ(view->tsPage1()->width(), TDesignerPageView::RulerWidth + 2 * BarWidth());
}

// Each band's panel is its height plus the 21-pixel title, followed by a 3-pixel splitter. With
// heights 40, 60 and 80, the panels start at y 0, 64 and 148, and the splitters at 61, 145 and
// 249.
TEST_F(PageView, OneStripPerBandInBandOrderEachFollowedByItsSplitter) {
  view->ReCreateBands();
  ASSERT_EQ(view->Strips().size(), 3u);
  int y = 0;
  for (size_t i = 0; i < 3; ++i) {
    const TDesignerPageView::TStrip& strip = view->Strips()[i];
    EXPECT_EQ(strip.Surface->Band(), bands[i]);
    EXPECT_EQ(strip.Title->LinkedBand(), bands[i]);
    EXPECT_EQ(strip.Panel->geometry(),
              QRect(0, y, view->tsPage1()->width(), bands[i]->Height() + 21));
    y += bands[i]->Height() + 21;
    EXPECT_EQ(strip.Splitter->geometry(), QRect(0, y, view->tsPage1()->width(), 3));
    EXPECT_EQ(strip.Splitter->cursor().shape(), Qt::SplitVCursor);
    // String 2059 with %s replaced by the band's name.
    EXPECT_EQ(strip.Splitter->toolTip(),
              GetString(0, 2059).replace(QStringLiteral("%s"), bands[i]->GetBandName()));
    y += 3;
    // The title above, the ruler at the left below it, the band in the rest, as wide as a page.
    EXPECT_EQ(strip.Title->geometry(), QRect(0, 0, strip.Panel->width(), 21));
    EXPECT_EQ(strip.Ruler->geometry(), QRect(0, 21, 25, bands[i]->Height()));
    EXPECT_EQ(strip.Ruler->Direction(), lxdVerticalLeft);
    // The surface begins right of the 25-pixel ruler, and the band inside it is placed at 0,0 with
    // the page's width.
    EXPECT_EQ(strip.Surface->geometry(), QRect(25, 21, view->PageWidth(), bands[i]->Height()));
    EXPECT_EQ(bands[i]->BoundsRect(), (TRect{0, 0, view->PageWidth(), bands[i]->Height()}));
    // The band first, its objects on top of it.
    const std::vector<TLXRControl*> shown = {bands[i], objects[2 * i], objects[2 * i + 1]};
    // The band comes first in the surface's controls, so it is painted under its objects.
    EXPECT_EQ(strip.Surface->Controls(), shown);
  }
}

// The designer colour goes to every part of each strip, and the ruler marks take that colour with
// each byte inverted.
TEST_F(PageView, TheDesignerColourGoesToPanelsTitlesSplittersAndRulers) {
  view->ReCreateBands();
  designer.Options()->SetColor(0x30C020);
  view->ApplyColors();
  for (const TDesignerPageView::TStrip& strip : view->Strips()) {
    EXPECT_EQ(strip.Title->Color(), TColor(0x30C020));
    EXPECT_EQ(strip.Splitter->grab().toImage().pixelColor(10, 1), ToQColor(0x30C020));
    EXPECT_EQ(strip.Panel->palette().window().color(), ToQColor(0x30C020));
    EXPECT_EQ(strip.Ruler->Color(), TColor(0x30C020));
    // 0x30C020 with each byte inverted gives 0xCF3FDF, in the same way the grey 0xDDDDDD gave
    // 0x222222 above.
    EXPECT_EQ(strip.Ruler->MarginColor(), TColor(0xCF3FDF));
    EXPECT_EQ(strip.Ruler->PositionColor(), TColor(0xCF3FDF));
  }
  EXPECT_EQ(view->LXRulerUp()->MarginColor(), TColor(0xCF3FDF));
}

TEST_F(PageView, RebuildingBorrowsTheSameBandsAgainAndLeavesOneStripEach) {
  view->ReCreateBands();
  view->ReCreateBands();
  // Rebuilding leaves the report's bands, and their order, untouched.
  const std::vector<TLXRBand*> after = report.Bands();
  EXPECT_EQ(after, bands);
  ASSERT_EQ(view->Strips().size(), 3u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(bands[i]->Parent(), view->Strips()[i].Surface);
    EXPECT_EQ(objects[2 * i]->Parent(), view->Strips()[i].Surface);
  }
  // The old strips go once the events under way have returned.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // After the deferred deletes only the three new surfaces, titles and splitters remain.
  EXPECT_EQ(view->findChildren<QWidget*>(QStringLiteral("BandSurface")).size(), 3);
  EXPECT_EQ(view->findChildren<QWidget*>(QStringLiteral("BandTitle")).size(), 3);
  EXPECT_EQ(view->tsPage1()->findChildren<QWidget*>(QStringLiteral("BandSplitter")).size(), 3);
}

// DetachAll gives everything back while the view lives; rebuilding borrows it again, and
// destroying the view gives it back once more.
TEST_F(PageView, EveryBandAndObjectIsGivenBackByDetachAllAndByDestruction) {
  view->ReCreateBands();
  view->DetachAll();
  ExpectAllGivenBack();
  view->ReCreateBands();
  // objects[5] is the second label of the third band.
  EXPECT_EQ(objects[5]->Parent(), view->Strips()[2].Surface);
  view.reset();
  ExpectAllGivenBack();
  // The report still owns them all.
  EXPECT_EQ(report.BandCount(), 3);
  EXPECT_EQ(bands[2]->Objects.Count(), 2);
}

TEST_F(PageView, CollapsingATitleShowsTheBarOnlyAndExpandingGivesTheHeightBack) {
  view->ReCreateBands();
  // Copies of the strip records; the widgets they point to stay shared with the view.
  const TDesignerPageView::TStrip first = view->Strips()[0];
  const TDesignerPageView::TStrip second = view->Strips()[1];
  first.Title->SetBandState(bsCollapsed);
  EXPECT_EQ(first.Panel->height(), 21);
  // The saved height is the expanded panel's, 40 + 21.
  EXPECT_EQ(first.Title->SavedHeight(), 61);
  EXPECT_EQ(bands[0]->Height(), 40);  // the band keeps its own height
  // The next strip moves up to just below the title and its 3-pixel splitter.
  EXPECT_EQ(second.Panel->y(), 21 + 3);
  first.Title->SetBandState(bsExpanded);
  EXPECT_EQ(first.Panel->height(), 61);
  EXPECT_EQ(second.Panel->y(), 61 + 3);
  // A height given to the band while collapsed (the inspector) is the one shown on expanding.
  first.Title->SetBandState(bsCollapsed);
  bands[0]->SetHeight(50);
  EXPECT_EQ(first.Panel->height(), 21);
  first.Title->SetBandState(bsExpanded);
  // The band's new height of 50 plus the 21-pixel title.
  EXPECT_EQ(first.Panel->height(), 71);
  bands[0]->SetHeight(40);

  // A press on the glyph toggles whatever the tool; elsewhere only the arrow presses the title.
  designer.Options()->curPalette = 3;
  // The press at x 1 hits the glyph and collapses the title that was expanded just above.
  SendMouse(first.Title, QEvent::MouseButtonPress, {1, 10}, {1, 10}, Qt::LeftButton,
            Qt::LeftButton);
  EXPECT_EQ(first.Title->BandState(), bsCollapsed);
  SendMouse(first.Title, QEvent::MouseButtonPress, {100, 10}, {100, 10}, Qt::LeftButton,
            Qt::LeftButton);
  EXPECT_FALSE(first.Title->IsSectionDown());
  designer.Options()->curPalette = 0;
  // With tool 0, the press at x 100 holds the title down until the release.
  SendMouse(first.Title, QEvent::MouseButtonPress, {100, 10}, {100, 10}, Qt::LeftButton,
            Qt::LeftButton);
  EXPECT_TRUE(first.Title->IsSectionDown());
  SendMouse(first.Title, QEvent::MouseButtonRelease, {100, 10}, {100, 10}, Qt::LeftButton,
            Qt::NoButton);
  EXPECT_FALSE(first.Title->IsSectionDown());
  EXPECT_FALSE(bands[0]->Selected());  // pressing a title selects nothing
}

TEST_F(PageView, DraggingASplitterSetsTheBandsHeight) {
  view->ReCreateBands();
  const TDesignerPageView::TStrip strip = view->Strips()[1];
  QWidget* splitter = strip.Splitter;
  // The press starts the drag on the second band's splitter.
  SendMouse(splitter, QEvent::MouseButtonPress, {5, 1}, {5, 500}, Qt::LeftButton, Qt::LeftButton);
  // Moving 30 pixels down makes the band 60 + 30 = 90 high.
  SendMouse(splitter, QEvent::MouseMove, {5, 31}, {5, 530}, Qt::NoButton, Qt::LeftButton);
  EXPECT_EQ(bands[1]->Height(), 90);
  EXPECT_EQ(strip.Panel->height(), 90 + 21);
  // The splitter sits under the panel, at the band's 90 plus the title's 21.
  EXPECT_EQ(splitter->y(), strip.Panel->y() + 111);
  EXPECT_EQ(view->Strips()[2].Panel->y(), splitter->y() + 3);
  // No smaller than the title: the band's height goes to 0.
  SendMouse(splitter, QEvent::MouseMove, {5, -900}, {5, -400}, Qt::NoButton, Qt::LeftButton);
  SendMouse(splitter, QEvent::MouseButtonRelease, {5, -900}, {5, -400}, Qt::LeftButton,
            Qt::NoButton);
  EXPECT_EQ(bands[1]->Height(), 0);
  EXPECT_EQ(strip.Panel->height(), 21);

  // A band's height changed elsewhere (the inspector) moves the strip too.
  bands[1]->SetHeight(30);
  // The height 30 set on the band plus the 21-pixel title.
  EXPECT_EQ(strip.Panel->height(), 51);
}

TEST_F(PageView, TheGridHasADotEveryStepAndTreatsSizesBelowOneAsEight) {
  QImage image(100, 30, QImage::Format_RGB32);
  // Steps of 0 and -3 draw the same dots as 8.
  for (int step : {8, 0, -3}) {
    image.fill(Qt::white);
    QPainter painter(&image);
    TQtCanvas canvas(&painter);
    // The rectangle starts at row 2, so dots fall on rows 2, 10, 18 and 26, at x 0, 8, up to 96:
    // 13 per row.
    DrawGridDots(canvas, TRect{0, 2, 100, 29}, step, step);
    painter.end();
    EXPECT_EQ(Silver(image, 2), 13) << step;  // x = 0, 8, ..., 96
    EXPECT_EQ(Silver(image, 10), 13) << step;
    EXPECT_EQ(Silver(image, 3), 0) << step;
  }

  // On the band: dots while the grid is shown, none without it, whatever the grid size says.
  view->ReCreateBands();
  TBandSurface* surface = view->Strips()[0].Surface;
  // A grid size of 0 in the options still draws dots every 8 pixels.
  designer.Options()->SetGridSizeX(0);
  designer.Options()->SetGridSizeY(0);
  const QImage shown = surface->grab().toImage();
  // Allows for up to 8 dots hidden under the two labels in that row.
  EXPECT_GE(Silver(shown, 2 + 8), view->PageWidth() / 8 - 8);  // objects cover some dots
  designer.Options()->SetDisplayGrid(false);
  EXPECT_EQ(Silver(surface->grab().toImage(), 2 + 8), 0);
}

TEST_F(PageView, TheBandIsPaintedFirstAndASelectedObjectShowsItsGrips) {
  view->ReCreateBands();
  // The grid is hidden so no dot falls on the pixels checked below.
  designer.Options()->SetDisplayGrid(false);
  TLXRControl* object = objects[0];  // at 10, 5, 50 by 20
  object->SetBackColor(clRed);
  object->SetTransparent(false);
  object->SetDisplayName(QString());  // no text over the colour
  TBandSurface* surface = view->Strips()[0].Surface;
  QImage image = surface->grab().toImage();
  // A red pixel inside the label shows that it is painted over the band.
  EXPECT_EQ(image.pixelColor(30, 15), QColor(Qt::red));  // over the band, not under it
  EXPECT_EQ(image.pixelColor(200, 30), ToQColor(bands[0]->BackColor()));
  EXPECT_EQ(image.pixelColor(12, 7), QColor(Qt::red));
  object->SetSelected(true);
  image = surface->grab().toImage();
  // The grips are five-pixel dots two pixels inside the corners and the middles of the sides.
  for (QPoint grip : {QPoint(12, 7), QPoint(57, 7), QPoint(12, 22), QPoint(57, 22), QPoint(35, 7)})
    EXPECT_EQ(image.pixelColor(grip), ToQColor(clWindowFrame)) << grip.x() << "," << grip.y();
}

TEST_F(PageView, ATitleWhoseBandIsFreedPaintsWithoutIt) {
  TBandTitle unlinked;
  unlinked.resize(300, 21);
  // A title with no band gives the baseline picture.
  const QImage empty = unlinked.grab().toImage();

  TBandTitle title;
  title.resize(300, 21);
  auto band = std::make_unique<TLXRBand>(nullptr);
  band->SetExpression(QStringLiteral("Customer"));
  title.SetLinkedBand(band.get());
  EXPECT_NE(title.grab().toImage(), empty);  // the name and expression are drawn
  band.reset();
  // Freeing the band clears the title's link, so painting afterwards shows the unlinked picture.
  EXPECT_EQ(title.LinkedBand(), nullptr);
  EXPECT_EQ(title.grab().toImage(), empty);

  // Freed under a built page view: its strip shows nothing of it, the next build leaves it out.
  view->ReCreateBands();
  // The middle band is freed while its strip still exists; the strip keeps its place but loses its
  // band.
  report.DeleteBand(1);
  EXPECT_EQ(view->Strips()[1].Title->LinkedBand(), nullptr);
  EXPECT_EQ(view->Strips()[1].Surface->Band(), nullptr);
  // Painting the whole view must not read the freed band.
  view->grab();
  view->ReCreateBands();
  // The rebuild builds strips only for the two bands that remain.
  EXPECT_EQ(view->Strips().size(), 2u);
}

TEST(PageViewReport, AReportFreedUnderTheViewLeavesNothingBehind) {
  auto report = std::make_unique<TLXReport>(nullptr);
  TLXRBand* band = report->GetBand(report->AddBand(btDetail, true));
  band->AddElement(&TLXRLabel::StaticClass());
  TLXRDesigner designer;
  designer.SetReport(report.get());
  TDesignerPageView view(&designer);
  view.ReCreateBands();
  const TDesignerPageView::TStrip strip = view.Strips().back();
  // Freeing the report clears the designer's report and empties every strip.
  report.reset();
  EXPECT_EQ(designer.Report(), nullptr);
  EXPECT_EQ(strip.Surface->Band(), nullptr);
  EXPECT_TRUE(strip.Surface->Controls().empty());
  EXPECT_TRUE(strip.Surface->Items().empty());
  EXPECT_EQ(strip.Title->LinkedBand(), nullptr);
  view.grab();
  // With no report, a rebuild leaves no strips.
  view.ReCreateBands();
  EXPECT_TRUE(view.Strips().empty());
}

TEST_F(PageView, MouseMenusAndMessagesOfBandsAndObjectsGoToTheWindowsHooks) {
  view->ReCreateBands();
  std::vector<QString> heard;
  auto name = [](TObject* Sender) { return static_cast<TLXRControl*>(Sender)->Name(); };
  view->ControlMouseDown = [&](TObject* Sender, TMouseButton, TShiftState, int X, int Y) {
    heard.push_back(QStringLiteral("object %1 %2,%3").arg(name(Sender)).arg(X).arg(Y));
  };
  view->BandMouseDown = [&](TObject* Sender, TMouseButton, TShiftState, int X, int Y) {
    heard.push_back(QStringLiteral("band %1 %2,%3").arg(name(Sender)).arg(X).arg(Y));
  };
  TBandSurface* surface = view->Strips()[1].Surface;
  // The click at 15,8 lands on the label at 10,5 and is reported in the label's own coordinates,
  // 5,3. The band sits at 0,0, so 300,50 is reported unchanged.
  Click(surface, {15, 8});    // on the first object (10, 5)
  Click(surface, {300, 50});  // on the band alone
  EXPECT_EQ(heard, (std::vector<QString>{QStringLiteral("object %1 5,3").arg(objects[2]->Name()),
                                         QStringLiteral("band %1 300,50").arg(bands[1]->Name())}));

  TLXRControl* menuFor = nullptr;
  view->PopupMenu = [&](TLXRControl* Sender, QPoint) { menuFor = Sender; };
  // The point 75,10 lies on the second label, which spans x 70 to 120.
  QContextMenuEvent menu(QContextMenuEvent::Mouse, QPoint(75, 10), QPoint(75, 10));
  QApplication::sendEvent(surface, &menu);
  EXPECT_EQ(menuFor, objects[3]);
  EXPECT_EQ(view->PopupComponent(), objects[3]);
  view->ReCreateBands();
  // A rebuild clears the component the menu was opened for.
  EXPECT_EQ(view->PopupComponent(), nullptr);

  // Without the window's handler the objects' messages are answered 0.
  EXPECT_EQ(UpdateDesigner(objects[0], WM_CHANGESELECTED, 0, 0), 0);
  view->OnFormMessage = [](int Msg, int, int) { return Msg == WM_CHANGESELECTED ? 7 : 0; };
  EXPECT_EQ(UpdateDesigner(objects[0], WM_CHANGESELECTED, 0, 0), 7);
}

TEST_F(PageView, AHandlerMayRebuildTheViewUnderTheClickThatCalledIt) {
  view->ReCreateBands();
  int rebuilt = 0;
  std::vector<QString> heard;
  // As a command of the context menu or an insertion does: the strips and their items go.
  view->ControlMouseDown = [&](TObject*, TMouseButton, TShiftState Shift, int, int) {
    heard.push_back(Shift.Contains(ssDouble) ? QStringLiteral("double") : QStringLiteral("down"));
    // The rebuild runs inside the mouse handler, so the surface that called it is replaced while
    // its own event is still being handled.
    view->ReCreateBands();
    ++rebuilt;
  };
  objects[2]->OnDblClick = [&](TObject*) { heard.push_back(QStringLiteral("dblclick")); };
  TBandSurface* surface = view->Strips()[1].Surface;
  SendMouse(surface, QEvent::MouseButtonDblClick, {15, 8}, {15, 8}, Qt::LeftButton, Qt::LeftButton);
  // The handlers were given back by the rebuild and set anew, so the double click is heard
  // before the press that rebuilt.
  EXPECT_EQ(heard, (std::vector<QString>{"dblclick", "double"}));
  EXPECT_EQ(rebuilt, 1);
  // No capture is left on the old surface after the rebuild.
  EXPECT_EQ(surface->MouseCapture(), nullptr);
  // A release sent to the replaced surface must do nothing harmful.
  SendMouse(surface, QEvent::MouseButtonRelease, {15, 8}, {15, 8}, Qt::LeftButton, Qt::NoButton);
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  // After the deferred deletes, the label belongs to the new second surface, and a click there
  // reaches the handler again.
  EXPECT_EQ(objects[2]->Parent(), view->Strips()[1].Surface);
  Click(view->Strips()[1].Surface, {15, 8});
  EXPECT_EQ(rebuilt, 2);
}

TEST_F(PageView, TheDesignerWindowBorrowsEveryBandWhileOpenAndGivesThemBackWhenClosed) {
  TDialogRecorder recorder;
  size_t strips = 0;
  bool borrowed = true;
  TModalRunnerScope runner([&](QDialog* Form) {
    static_cast<TfrmReportDesigner*>(Form)->FormShow();
    auto* shown = dynamic_cast<TDesignerPageView*>(Form->findChild<QWidget*>("ScrollBox"));
    // With no page view, strips stays 0 and the check after Execute fails.
    if (!shown) return mrCancel;
    strips = shown->Strips().size();
    for (size_t i = 0; i < bands.size() && i < strips; ++i)
      borrowed = borrowed && bands[i]->Parent() == shown->Strips()[i].Surface &&
                 objects[2 * i]->Parent() == shown->Strips()[i].Surface;
    return mrCancel;
  });
  // Execute runs the window through the runner above and returns after the cancel; by then every
  // band and object must be given back.
  designer.Execute();
  EXPECT_EQ(strips, 3u);
  EXPECT_TRUE(borrowed);
  ExpectAllGivenBack();
  EXPECT_EQ(report.BandCount(), 3);
}

class TFailingPageView : public TDesignerPageView {
 public:
  using TDesignerPageView::TDesignerPageView;
  // Null by default, so no strip fails unless a band is named here.
  TLXRBand* Failing = nullptr;

 protected:
  // Fails once the strip is built and the band borrowed: all of it must be undone.
  void BuildStrip(TLXRBand* Band) override {
    // The base builds the strip and borrows the band first, so the throw comes after everything
    // has been taken.
    TDesignerPageView::BuildStrip(Band);
    if (Band == Failing) throw std::bad_alloc();
  }
};

TEST_F(PageView, AStripThatCannotBeBuiltIsReportedAndTheOthersAreBuilt) {
  // The recorder catches the message box, so the error is seen without a real dialog.
  TDialogRecorder recorder;
  TFailingPageView failing(&designer);
  failing.Failing = bands[1];
  failing.ReCreateBands();
  // A single error message with string 2060 and an OK button, even though one strip failed.
  ASSERT_EQ(recorder.Calls.size(), 1);
  EXPECT_EQ(recorder.Calls[0].Text, GetString(0, 2060));
  EXPECT_EQ(recorder.Calls[0].Icon, mbiError);
  EXPECT_EQ(recorder.Calls[0].Buttons, mbbOK);
  // The strips of the first and third bands are built in band order.
  ASSERT_EQ(failing.Strips().size(), 2u);
  EXPECT_EQ(failing.Strips()[0].Surface->Band(), bands[0]);
  EXPECT_EQ(failing.Strips()[1].Surface->Band(), bands[2]);
  // The band whose strip failed is given back whole.
  EXPECT_EQ(bands[1]->Parent(), nullptr);
  EXPECT_FALSE(bands[1]->OnDrawGrid);
  EXPECT_EQ(objects[2]->Parent(), nullptr);
  EXPECT_FALSE(objects[2]->OnMouseDown);
  // No surface or splitter of the failed strip is left behind.
  EXPECT_EQ(failing.findChildren<QWidget*>(QStringLiteral("BandSurface")).size(), 2);
  EXPECT_EQ(failing.tsPage1()->findChildren<QWidget*>(QStringLiteral("BandSplitter")).size(), 2);
}

}  // namespace
}  // namespace lxr
