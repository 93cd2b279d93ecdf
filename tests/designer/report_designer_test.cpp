// The designer window: its controls by name, hints in the report's language, the tool bars'
// visibility, flat style and container height, the palette and the status line; Execute's
// design state, printer handling and saved layout, driven through the modal seam.
#include "designer/window/report_designer.h"

#include <gtest/gtest.h>

#include <QButtonGroup>
#include <QGuiApplication>
#include <QScreen>
#include <QStatusTipEvent>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "designer/model/designer_component.h"
#include "designer/pageview/page_view.h"
#include "designer/widgets/color_button.h"
#include "designer/widgets/combo_boxes.h"
#include "engine/printer_settings.h"
#include "engine/report.h"
#include "engine/texts.h"
#include "platform/core/exceptions.h"
#include "platform/printing/printer.h"
#include "platform/ui/dialog_recorder.h"

namespace lxr {
namespace {

// Names of every tool button on the fixed bars, shared by the tests for presence, picture-only
// style and flat style; the palette's class buttons are not here and are reached through
// PaletteButtons instead.
const char* const kToolbarButtons[] = {
    "btnNewReport",     "btnWizardReport",   "btnOpenReport",      "btnSaveToFile",
    "btnPrint",         "btnPreview",        "btnCut",             "btnCopy",
    "btnPaste",         "btnClear",          "btnFront",           "btnBack",
    "btnGroup",         "btnUnGroup",        "btnInvertGroup",     "btnLayout",
    "btnReportSet",     "btnGroups",         "btnLXRExplorer",     "btnLXRObjectInspector",
    "btnAbout",         "btnClose",          "btnBold",            "btnItalic",
    "btnUnderline",     "btnLeftJustify",    "btnCenterJustify",   "btnRightJustify",
    "btnUpLine",        "btnLeftLine",       "btnDownLine",        "btnRightLine",
    "btnTypeLine",      "btnAlignLeft",      "btnAlignHCenter",    "btnAlignHWinCenter",
    "btnAlignHSpace",   "btnAlignRight",     "btnAlignTop",        "btnAlignVCenter",
    "btnAlignVWinCenter", "btnAlignVSpace",  "btnAlignBottom",     "btnArrow",
    "btnBand"};

// Each test gets a fresh report bound to one designer, with printers on a test backend; Dialogs
// records the dialogs shown during the test, so tests can assert that no message box appeared.
class ReportDesignerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Switched before the report is created, so every printer query made while the test runs goes
    // to the virtual backend and not to the machine's printers.
    SetPrinterBackendsForTesting(QStringLiteral("virtual"));
    Report = std::make_unique<TLXReport>(nullptr);
    // The designer holds a raw pointer; the fixture's unique_ptr keeps ownership of the report.
    Designer.SetReport(Report.get());
  }
  void TearDown() override {
    // Undoes SetUp in reverse order; resetting the backends also undoes the "none" backend that
    // one test switches to.
    Designer.SetReport(nullptr);
    ResetPrinterBackends();
  }

  // A window as Execute makes it, shown (which builds the page view and, without a window
  // system to activate it, fills its texts and palette) without an event loop.
  std::unique_ptr<TfrmReportDesigner> OpenWindow() {
    auto form = std::make_unique<TfrmReportDesigner>(&Designer);
    // Clears any maximised or minimised state so the resize below gives the geometry the layout
    // tests compute with, e.g. the status line at y 700 - 20 = 680.
    form->setWindowState(Qt::WindowNoState);
    form->resize(1000, 700);
    form->show();
    return form;
  }

  // By name, then by class: the designer's own widgets declare no meta-object, so only a
  // dynamic_cast tells their class.
  template <class T = QWidget>
  static T* Child(QWidget* form, const char* name) {
    // A missing child and a child of another class both give nullptr, so a single EXPECT_NE checks
    // both the name and the class.
    return dynamic_cast<T*>(form->findChild<QWidget*>(QLatin1String(name)));
  }

  // Declared before Designer, so it is destroyed after the designer that points to it.
  std::unique_ptr<TLXReport> Report;
  TLXRDesigner Designer;
  // Lives for the whole test, so dialogs raised anywhere in Execute or DesignReport land in its
  // Calls.
  TDialogRecorder Dialogs;
};

TEST_F(ReportDesignerTest, EveryNamedControlIsThereWithItsClassTagsAndGroups) {
  auto form = OpenWindow();
  for (const char* name :
       {"pnlToolbarContainer", "pnlMode", "pnlFont", "pnlFrame", "pnlAlign", "pbGrabberStandard",
        "pbGrabberFont", "pbGrabberFrame", "pbGrabberAlign", "pnlElements", "pbGrabberElement",
        "pnlStatusBar", "pnlControl", "pnlMousePos", "pnlLogo", "lblLogo1", "lblLogo2",
        "imgLogo", "ScrollBox", "LXRulerUp", "pcContainer", "tsPage1"}) {
    // Names the control in a failure message, since the loop otherwise gives no hint which name
    // was missing.
    SCOPED_TRACE(name);
    EXPECT_NE(Child(form.get(), name), nullptr);
  }
  for (const char* name : kToolbarButtons) {
    SCOPED_TRACE(name);
    EXPECT_NE(Child<QToolButton>(form.get(), name), nullptr);
  }
  EXPECT_NE(Child<TLXFontNamesCombo>(form.get(), "cbFont"), nullptr);
  EXPECT_NE(Child<TLXFontSizesCombo>(form.get(), "cbFontSize"), nullptr);
  // The font-name combo is linked to the size combo of this window, not merely to some size combo.
  EXPECT_EQ(form->cbFont()->FontSizesCombo(), form->cbFontSize());
  // Both combos have the same class; only their BrushPenMode tells the pen list from the brush
  // list.
  EXPECT_EQ(Child<TLXBrushPenStyleCombo>(form.get(), "cbPenStyle")->BrushPenMode(), bpmPen);
  EXPECT_EQ(Child<TLXBrushPenStyleCombo>(form.get(), "cbBrushStyle")->BrushPenMode(), bpmBrush);
  EXPECT_TRUE(form->cbBrushStyle()->ShowNames());
  EXPECT_EQ(qobject_cast<QWidget*>(form->ScrollBox()), Child(form.get(), "ScrollBox"));
  EXPECT_FALSE(form->windowIcon().isNull());

  // Each colour button pairs a Tag (1 to 3) with the kind of colour it picks: fill, line or text.
  const struct {
    const char* Name;
    int Tag;
    TColorType Type;
  } colours[] = {{"btnBackColor", 1, ctcFill},
                 {"btnFrameColor", 2, ctcLine},
                 {"btnFontColor", 3, ctcText}};
  for (const auto& c : colours) {
    SCOPED_TRACE(c.Name);
    auto* b = Child<TColorButton>(form.get(), c.Name);
    // Stops this test at the first missing button, because b is dereferenced on the next lines.
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->property("Tag").toInt(), c.Tag);
    EXPECT_EQ(b->ColorType(), c.Type);
  }
  // Tags the commands tell the buttons apart by.
  const struct {
    const char* Name;
    int Tag;
  } tags[] = {{"btnLeftJustify", 0},   {"btnCenterJustify", 2}, {"btnRightJustify", 1},
              {"btnAlignLeft", 0},     {"btnAlignHCenter", 1},  {"btnAlignHWinCenter", 2},
              {"btnAlignHSpace", 3},   {"btnAlignRight", 4},    {"btnAlignTop", 5},
              {"btnAlignVCenter", 6},  {"btnAlignVWinCenter", 7}, {"btnAlignVSpace", 8},
              {"btnAlignBottom", 9}};
  for (const auto& t : tags) {
    SCOPED_TRACE(t.Name);
    EXPECT_EQ(Child(form.get(), t.Name)->property("Tag").toInt(), t.Tag);
  }

  // The justify buttons are one exclusive group; the toggles may all be up.
  auto* left = Child<QToolButton>(form.get(), "btnLeftJustify");
  auto* center = Child<QToolButton>(form.get(), "btnCenterJustify");
  // Clicking centre after left must leave only centre down, which holds only if both share one
  // exclusive group.
  ASSERT_NE(left->group(), nullptr);
  EXPECT_EQ(left->group(), center->group());
  EXPECT_TRUE(left->group()->exclusive());
  left->click();
  center->click();
  EXPECT_FALSE(left->isChecked());
  EXPECT_TRUE(center->isChecked());
  // Each of these toggles stands alone: two clicks bring it back up, which an exclusive group
  // would not allow.
  for (const char* name : {"btnBold", "btnItalic", "btnUnderline", "btnUpLine", "btnLeftLine",
                           "btnDownLine", "btnRightLine", "btnLXRExplorer"}) {
    SCOPED_TRACE(name);
    auto* b = Child<QToolButton>(form.get(), name);
    EXPECT_TRUE(b->isCheckable());
    EXPECT_EQ(b->group(), nullptr);
    b->click();
    EXPECT_TRUE(b->isChecked());
    b->click();
    EXPECT_FALSE(b->isChecked()) << "all up is allowed";
  }
  // Print is a plain command and never stays down.
  EXPECT_FALSE(Child<QToolButton>(form.get(), "btnPrint")->isCheckable());
}

TEST_F(ReportDesignerTest, ToolbarButtonsShowAPictureAndNoText) {
  auto form = OpenWindow();
  for (const char* name : kToolbarButtons) {
    SCOPED_TRACE(name);
    auto* b = Child<QToolButton>(form.get(), name);
    EXPECT_TRUE(b->text().isEmpty());
    EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly);
    EXPECT_FALSE(b->icon().isNull());
    // An icon can be non-null yet have no image at 16 pixels; asking for a pixmap checks that
    // something actually renders at toolbar size.
    EXPECT_FALSE(b->icon().pixmap(16, 16).isNull());
  }
}

TEST_F(ReportDesignerTest, HintsAndTitleComeFromTheStringTableInTheReportsLanguage) {
  const struct {
    TLXRLangID Language;
    const char* Close;
    const char* Arrow;
  } cases[] = {{lnEnglish, "Close a preview window", "Unselect instrument buttons"},
               {lnGerman, "Vorschaufenster schließen", "Werkzeugauswahl aufheben"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Close);
    // Set before the window is opened, because the texts are filled in when the window is shown.
    Report->Language()->SetLanguageID(c.Language);
    auto form = OpenWindow();
    EXPECT_EQ(form->btnClose()->toolTip(), QString::fromUtf8(c.Close));
    EXPECT_EQ(form->btnArrow()->toolTip(), QString::fromUtf8(c.Arrow));
    EXPECT_EQ(form->btnClose()->statusTip(), QString::fromUtf8(c.Close));
    // The language's enum value is the first argument GetString takes, so entries not in the case
    // table are compared directly against the string table.
    const int shift = int(c.Language);
    EXPECT_EQ(Child(form.get(), "btnAlignVSpace")->toolTip(), GetString(shift, 1908));
    EXPECT_EQ(form->cbFontSize()->toolTip(), GetString(shift, 1871));
    EXPECT_EQ(form->btnFontColor()->toolTip(), GetString(shift, 1880));
    // The fixture's report has never been saved, so the title is the product version alone, with
    // no template name in front.
    EXPECT_EQ(form->windowTitle(), Report->ProductVersion());
    EXPECT_EQ(form->lblLogo1()->text(), Report->ProductVersion());
    EXPECT_EQ(form->lblLogo2()->text(), Report->ProductVersion());
  }
  // Makes sure the two cases really differ, so the loop cannot pass if the language were ignored.
  EXPECT_NE(QString::fromUtf8(cases[0].Close), QString::fromUtf8(cases[1].Close));
}

TEST_F(ReportDesignerTest, TheTitleNamesTheTemplateBeforeTheProduct) {
  QTemporaryDir dir;
  const QString first = dir.filePath(QStringLiteral("orders.lxr"));
  const QString other = dir.filePath(QStringLiteral("labels.lxr"));
  const QString copy = dir.filePath(QStringLiteral("orders copy.lxr"));
  // Saving gives the fixture's report a file name, which the title then shows as "orders.lxr - "
  // followed by the product.
  Report->SaveReport(first);
  {
    // A second report of its own writes labels.lxr and is gone before the window opens, so only
    // the file remains.
    TLXReport report(nullptr);
    report.NewReport();
    report.SaveReport(other);
  }
  const QString product = Report->ProductVersion();
  auto form = OpenWindow();
  EXPECT_EQ(form->windowTitle(), "orders.lxr - " + product);
  // A recorder of the test's own supplies the file names that the open and save dialogs return
  // when the buttons are clicked.
  TDialogRecorder dialogs;
  dialogs.FileNames = {other};
  Child<QToolButton>(form.get(), "btnOpenReport")->click();
  EXPECT_EQ(form->windowTitle(), "labels.lxr - " + product) << "another template";
  // The new name contains a space, and the title must keep it whole.
  dialogs.FileNames = {copy};
  Child<QToolButton>(form.get(), "btnSaveToFile")->click();
  ASSERT_TRUE(QFile::exists(copy));
  EXPECT_EQ(form->windowTitle(), "orders copy.lxr - " + product) << "saved under a new name";
}

TEST_F(ReportDesignerTest, TheStatusLineShowsTheLongHintOfWhatTheMouseIsOver) {
  auto form = OpenWindow();
  // Only the part after the bar is shown on the status line.
  QStatusTipEvent tip(QStringLiteral("Short|The long part"));
  QCoreApplication::sendEvent(form.get(), &tip);
  EXPECT_EQ(form->pnlStatusBar()->text(), "The long part");
  // A tip without a bar is shown whole.
  QStatusTipEvent plain(form->btnClose()->statusTip());
  QCoreApplication::sendEvent(form.get(), &plain);
  EXPECT_EQ(form->pnlStatusBar()->text(), "Close a preview window");
  // The page view's own hints (the splitters') reach the same line.
  ASSERT_TRUE(bool(form->ScrollBox()->OnHint));
  form->ScrollBox()->OnHint(QStringLiteral("Change a Detail height"));
  EXPECT_EQ(form->pnlStatusBar()->text(), "Change a Detail height");
  form.reset();
}

TEST_F(ReportDesignerTest, ThePaletteHasOneButtonPerRegisteredClassAndChoosesTheTool) {
  ASSERT_NE(LXRControls(), nullptr);
  const std::vector<TLXRRegisterControl>& classes = *LXRControls();
  // At least two classes are needed because the test clicks the palette button at index 1.
  ASSERT_GE(classes.size(), 2u);
  // Set before the window opens, since the palette buttons take the flat setting when they are
  // built at the first activation.
  Designer.Options()->SetFlat(false);
  auto form = OpenWindow();
  ASSERT_EQ(form->PaletteButtons().size(), qsizetype(classes.size()));
  for (size_t i = 0; i < classes.size(); ++i) {
    SCOPED_TRACE(classes[i].ControlClassName.toStdString());
    QToolButton* b = form->PaletteButtons()[qsizetype(i)];
    EXPECT_EQ(b->parentWidget(), form->pnlElements());
    // Buttons stack down the palette 24 pixels apart from y 64, e.g. the second class at QRect(4,
    // 88, 24, 24).
    EXPECT_EQ(b->geometry(), QRect(4, 64 + 24 * int(i), 24, 24));
    // The tag is the class index plus 2, so clicking index 1 sets curPalette to 3, while the arrow
    // sets 0.
    EXPECT_EQ(b->property("Tag").toInt(), int(i) + 2);
    EXPECT_FALSE(b->autoRaise()) << "flat as the options say at the first activation";
    EXPECT_FALSE(b->icon().isNull());
    EXPECT_TRUE(b->text().isEmpty());
    // A HintIndex of 1 or more points into the string table (language 0); otherwise the class's
    // own Hint text is used.
    const QString hint = classes[i].HintIndex >= 1 ? GetString(0, classes[i].HintIndex)
                                                    : classes[i].Hint;
    EXPECT_EQ(b->toolTip(), hint);
    // Sharing the arrow's group is what makes choosing a class release the arrow and the arrow
    // release the class.
    EXPECT_EQ(b->group(), form->btnArrow()->group());
  }
  // A second activation builds nothing more.
  form->FormActivate();
  EXPECT_EQ(form->PaletteButtons().size(), qsizetype(classes.size()));

  EXPECT_TRUE(form->btnArrow()->isChecked());
  form->PaletteButtons()[1]->click();
  // Index 1 carries tag 3, and the tag becomes the current tool.
  EXPECT_EQ(Designer.Options()->curPalette, 3);
  EXPECT_FALSE(form->btnArrow()->isChecked());
  form->btnArrow()->click();
  EXPECT_EQ(Designer.Options()->curPalette, 0);
  EXPECT_FALSE(form->PaletteButtons()[1]->isChecked());
}

TEST_F(ReportDesignerTest, UpdateFlatLeavesThePalettesClassButtonsAlone) {
  auto form = OpenWindow();
  ASSERT_FALSE(form->PaletteButtons().isEmpty());
  // The fixture's options start flat, so the palette buttons were built raised-on-hover.
  ASSERT_TRUE(form->PaletteButtons().front()->autoRaise());
  Designer.Options()->SetFlat(false);
  form->UpdateFlat();
  for (const char* name : kToolbarButtons) {
    SCOPED_TRACE(name);
    EXPECT_FALSE(Child<QToolButton>(form.get(), name)->autoRaise());
  }
  // Colour buttons follow the flat option through their own Flat, not through autoRaise.
  EXPECT_FALSE(form->btnBackColor()->Flat());
  // The palette keeps the style it got when it was built, even though the option changed.
  for (QToolButton* b : form->PaletteButtons()) EXPECT_TRUE(b->autoRaise());
  Designer.Options()->SetFlat(true);
  form->UpdateFlat();
  EXPECT_TRUE(form->btnClose()->autoRaise());
  EXPECT_TRUE(form->btnFontColor()->Flat());
}

TEST_F(ReportDesignerTest, ToolbarVisibilityAndTheContainersHeight) {
  auto form = OpenWindow();
  // Two rows of bars at the start.
  EXPECT_EQ(form->pnlToolbarContainer()->height(), 60);
  EXPECT_EQ(form->ScrollBox()->y(), 60);
  EXPECT_EQ(form->ScrollBox()->x(), 32);
  EXPECT_EQ(form->pnlStatusBar()->geometry(), QRect(0, 680, 1000, 20));

  const struct {
    TLXRDToolbars Bars;
    int Height;
    bool Elements;
  } cases[] = {
      {TLXRDToolbars{rtStandard, rtFont, rtFrame, rtElement, rtAlignment}, 60, true},
      {TLXRDToolbars{rtStandard, rtAlignment}, 30, false},
      {TLXRDToolbars{rtFont}, 60, false},
      {TLXRDToolbars{rtElement}, 0, true},
      {TLXRDToolbars{}, 0, false},
  };
  for (const auto& c : cases) {
    // Heights repeat between cases; the trace still narrows down which row failed.
    SCOPED_TRACE(c.Height);
    Designer.Options()->SetToolbars(c.Bars);
    form->UpdateToolbars();
    // isHidden reads the bar's own flag, so the check does not depend on whether the window is
    // shown.
    EXPECT_EQ(!form->pnlMode()->isHidden(), c.Bars.Contains(rtStandard));
    EXPECT_EQ(!form->pnlFont()->isHidden(), c.Bars.Contains(rtFont));
    EXPECT_EQ(!form->pnlFrame()->isHidden(), c.Bars.Contains(rtFrame));
    EXPECT_EQ(!form->pnlAlign()->isHidden(), c.Bars.Contains(rtAlignment));
    // The palette sits to the left, outside the container: it only shifts the page view by 32
    // pixels and never adds to the container's height.
    EXPECT_EQ(!form->pnlElements()->isHidden(), c.Elements);
    EXPECT_EQ(form->pnlToolbarContainer()->height(), c.Height);
    EXPECT_EQ(form->ScrollBox()->y(), c.Height);
    EXPECT_EQ(form->ScrollBox()->x(), c.Elements ? 32 : 0);
  }
  // A bar moved lower makes the container follow.
  Designer.Options()->SetToolbars(TLXRDToolbars{rtStandard});
  form->UpdateToolbars();
  form->pnlMode()->move(10, 45);
  // The container follows the lowest visible bar on a move, without UpdateToolbars: 45 + 30 = 75.
  EXPECT_EQ(form->pnlToolbarContainer()->height(), 75);
}

TEST_F(ReportDesignerTest, TheContainerWithoutBarsIsOnePixelHigh) {
  auto form = OpenWindow();
  // Deleting the bars, not hiding them, leaves the container with nothing to measure; hidden bars
  // gave 0 above, whereas this gives 1.
  for (QWidget* bar : form->MovableBars()) delete bar;
  form->pnlAlignResize();
  EXPECT_EQ(form->pnlToolbarContainer()->height(), 1);
}

TEST_F(ReportDesignerTest, DraggingAGripMovesItsBarInsideTheContainer) {
  auto form = OpenWindow();
  QWidget* grip = form->pbGrabberAlign();
  const QPoint start = form->pnlAlign()->pos();
  QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(5, 5));
  // Grabbing at (5, 5) and dragging to (-35, 35) moves the bar by (-40, 30).
  QTest::mouseMove(grip, QPoint(5 - 40, 5 + 30));
  QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(5 - 40, 5 + 30));
  EXPECT_EQ(form->pnlAlign()->pos(), start + QPoint(-40, 30));
  // Beyond the left edge it stops at the edge.
  QTest::mousePress(grip, Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseMove(grip, QPoint(-5000, 5));
  QTest::mouseRelease(grip, Qt::LeftButton, {}, QPoint(-5000, 5));
  EXPECT_EQ(form->pnlAlign()->x(), 0);
  // The container stays at least two rows (60) high, or reaches the bar's bottom, y + 30, if that
  // is lower.
  EXPECT_EQ(form->pnlToolbarContainer()->height(), std::max(60, form->pnlAlign()->y() + 30));
  // The palette's grip moves nothing.
  const QPoint elements = form->pnlElements()->pos();
  QTest::mousePress(form->pbGrabberElement(), Qt::LeftButton, {}, QPoint(5, 5));
  QTest::mouseMove(form->pbGrabberElement(), QPoint(60, 60));
  QTest::mouseRelease(form->pbGrabberElement(), Qt::LeftButton, {}, QPoint(60, 60));
  EXPECT_EQ(form->pnlElements()->pos(), elements);
}

TEST_F(ReportDesignerTest, ABarPlacedOutOfReachComesBackIntoTheContainer) {
  auto form = OpenWindow();
  // Reachability is measured against the primary screen's available width, not the window's width.
  const int screen = QGuiApplication::primaryScreen()->availableGeometry().width();
  const struct {
    QRect Stored;
    QRect Kept;
  } cases[] = {
      {QRect(100, 30, 300, 30), QRect(100, 30, 300, 30)},
      {QRect(50000, 30, 300, 30), QRect(screen - 300, 30, 300, 30)},
      {QRect(-40, -500, 300, 30), QRect(0, 0, 300, 30)},
      {QRect(10, 5000, 300, 30000), QRect(10, 90, 300, 30)},
      {QRect(10, 0, 100000, 30), QRect(0, 0, screen, 30)},
      {QRect(10, 0, 0, 0), QRect(10, 0, 20, 10)},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Stored.x());
    form->pnlFont()->setGeometry(c.Stored);
    form->KeepBarsReachable();
    EXPECT_EQ(form->pnlFont()->geometry(), c.Kept);
  }
  form->pnlFont()->setGeometry(QRect(10, 5000, 300, 30000));
  form->KeepBarsReachable();
  // The bar kept at y 90 with height 30 makes the container 90 + 30 = 120.
  EXPECT_EQ(form->pnlToolbarContainer()->height(), 120);
}

TEST_F(ReportDesignerTest, TheStatusLinesPanelsKeepToItsRightEdge) {
  auto form = OpenWindow();
  for (int width : {1000, 900}) {
    SCOPED_TRACE(width);
    form->resize(width, 600);
    // Panels are laid out from the right edge: at width 900 the logo is at 720, the mouse position
    // (100 wide, 2 apart) at 618, and the control panel (150 wide) at 466.
    EXPECT_EQ(form->pnlLogo()->x(), width - 180);
    EXPECT_EQ(form->pnlMousePos()->x(), width - 180 - 100 - 2);
    EXPECT_EQ(form->pnlControl()->x(), width - 180 - 100 - 2 - 150 - 2);
  }
  EXPECT_EQ(form->pnlControl()->width(), 150);
}

TEST_F(ReportDesignerTest, EscapeLeavesTheWindowOpenAndTheCloseButtonClosesIt) {
  auto form = OpenWindow();
  QTest::keyClick(form.get(), Qt::Key_Escape);
  EXPECT_TRUE(form->isVisible());
  // Escape neither closes the window nor sets a result; only the Close button rejects.
  EXPECT_EQ(form->result(), 0);
  form->btnClose()->click();
  EXPECT_FALSE(form->isVisible());
  EXPECT_EQ(form->result(), int(QDialog::Rejected));
}

TEST_F(ReportDesignerTest, LayoutMethodsDoNothingWithoutADesigner) {
  // A window without a designer must survive every layout and activation step and leave the bars
  // where it built them.
  TfrmReportDesigner form(nullptr);
  const QRect font = form.pnlFont()->geometry();
  form.LoadLayout();
  form.SaveLayout();
  form.FormShow();
  form.FormActivate();
  EXPECT_EQ(form.pnlFont()->geometry(), font);
  EXPECT_EQ(form.Report(), nullptr);
}

// --- Execute ---------------------------------------------------------------------------------

TEST_F(ReportDesignerTest, ExecuteWithoutAReportOpensNothing) {
  Designer.SetReport(nullptr);
  int shown = 0;
  // For its scope, every modal run of a dialog calls this function instead, and the function's
  // return value becomes the modal result.
  TModalRunnerScope runner([&](QDialog*) {
    ++shown;
    return mrCancel;
  });
  Designer.Execute();
  EXPECT_EQ(shown, 0);
}

TEST_F(ReportDesignerTest, TheReportIsInDesignWhileShownAndIdleAfterwardsHoweverItEnds) {
  for (bool throwing : {false, true}) {
    SCOPED_TRACE(throwing);
    TLXReportState during = rsNone;
    TfrmReportDesigner* seen = nullptr;
    // Records the report's state from inside the modal run, where the window is up.
    TModalRunnerScope runner([&](QDialog* form) -> TModalResult {
      seen = dynamic_cast<TfrmReportDesigner*>(form);
      during = Report->ReportState();
      // Throwing from inside the modal run checks that the state is restored even when Execute
      // leaves through an exception.
      if (throwing) throw EInvalidOperation(QStringLiteral("the window failed"));
      return mrCancel;
    });
    if (throwing)
      EXPECT_THROW(Designer.Execute(), EInvalidOperation);
    else
      Designer.Execute();
    ASSERT_NE(seen, nullptr);
    EXPECT_EQ(during, rsDesign);
    EXPECT_EQ(Report->ReportState(), rsNone);
  }
}

TEST_F(ReportDesignerTest, ALandscapeTemplateStaysLandscapeWithItsPaperAndMargins) {
  TLXRPrinter* settings = Report->PrinterSetting();
  settings->SetPaperSize(psA5);
  // Portrait first, then landscape, so the orientation really changes after A5 is chosen; width >
  // height below confirms the paper was turned.
  settings->SetOrientation(spoPortrait);
  settings->SetOrientation(spoLandscape);
  settings->Margins()->SetByDefault(false);
  settings->Margins()->SetLeft(150);
  settings->Margins()->SetRight(120);
  const int width = settings->PaperSizeWidth(), height = settings->PaperSizeHeight();
  ASSERT_GT(width, height);
  TModalRunnerScope runner([](QDialog*) { return mrCancel; });
  Designer.Execute();
  EXPECT_EQ(settings->Orientation(), spoLandscape);
  EXPECT_EQ(settings->PaperSize(), psA5);
  EXPECT_EQ(settings->PaperSizeWidth(), width);
  EXPECT_EQ(settings->PaperSizeHeight(), height);
  EXPECT_FALSE(settings->Margins()->ByDefault());
  EXPECT_EQ(settings->Margins()->Left(), 150);
  EXPECT_EQ(settings->Margins()->Right(), 120);
  // The global printer was not turned either.
  EXPECT_EQ(Printer()->Orientation(), poPortrait);
}

TEST_F(ReportDesignerTest, AMachineWithoutPrintersDesignsOnTheVirtualPrinter) {
  // A backend with no printers; TearDown puts the default backends back.
  SetPrinterBackendsForTesting(QStringLiteral("none"));
  ASSERT_TRUE(Printer()->Printers().isEmpty());
  QStringList during;
  TModalRunnerScope runner([&](QDialog* form) {
    during = Printer()->Printers();
    // The runner does not show the window, so FormShow is called by hand to run what showing would
    // do.
    static_cast<TfrmReportDesigner*>(form)->FormShow();
    return mrCancel;
  });
  Designer.Execute();
  // While the window is up, the virtual printer is the only one listed, and no message box is
  // raised about the missing printers.
  EXPECT_EQ(during, QStringList{TVirtualPrinterBackend::PrinterName()});
  EXPECT_TRUE(Dialogs.Calls.isEmpty());
  EXPECT_EQ(Report->ReportState(), rsNone);
}

// The user's settings in a folder of the test's own while it lives.
class TConfigHome {
 public:
  TConfigHome() : FOld(qgetenv("XDG_CONFIG_HOME")), FHad(qEnvironmentVariableIsSet("XDG_CONFIG_HOME")) {
    // FDir is declared first, so it already exists when the constructor body reads its path.
    qputenv("XDG_CONFIG_HOME", QFile::encodeName(FDir.path()));
  }
  ~TConfigHome() {
    // The destructor body runs before FDir is destroyed, so the variable is restored before the
    // folder is removed.
    if (FHad)
      qputenv("XDG_CONFIG_HOME", FOld);
    else
      qunsetenv("XDG_CONFIG_HOME");
  }
  // The file the tests expect the designer's settings to be written to inside the temporary
  // folder.
  QString File() const { return FDir.filePath(QStringLiteral("lxreport/settings.ini")); }

 private:
  QTemporaryDir FDir;
  QByteArray FOld;
  bool FHad;
};

TEST_F(ReportDesignerTest, WithAutoSaveTheLayoutIsWrittenOnCloseAndReadOnTheNextOpening) {
  TConfigHome home;
  Designer.Options()->SetAutoSaveOptions(false);
  {
    TModalRunnerScope runner([](QDialog*) { return mrCancel; });
    Designer.Execute();
  }
  EXPECT_FALSE(QFile::exists(home.File())) << "nothing is written without AutoSaveOptions";

  Designer.Options()->SetAutoSaveOptions(true);
  {
    // Changes made while the window is up: a bar moved, a bar hidden and a grid option set, all of
    // which must reach the file.
    TModalRunnerScope runner([](QDialog* form) {
      auto* designer = static_cast<TfrmReportDesigner*>(form);
      designer->pnlFont()->move(120, 60);
      designer->pnlFrame()->hide();
      designer->LXRDesigner()->Options()->SetGridSizeX(16);
      return mrCancel;
    });
    Designer.Execute();
  }
  ASSERT_TRUE(QFile::exists(home.File()));
  QSettings ini(home.File(), QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("SOFTWARE/Varnholt/LXReport/Designer"));
  EXPECT_EQ(ini.value(QStringLiteral("pnlFontLeft")).toInt(), 120);
  EXPECT_EQ(ini.value(QStringLiteral("pnlFontTop")).toInt(), 60);
  EXPECT_EQ(ini.value(QStringLiteral("GridSizeX")).toInt(), 16);
  // The product version is written alongside the layout.
  EXPECT_EQ(ini.value(QStringLiteral("Version")).toString(), Report->ProductVersion());

  // A designer of its own, as DesignReport makes one, starts from the saved layout.
  TLXRDesigner fresh;
  fresh.SetReport(Report.get());
  fresh.Options()->SetAutoSaveOptions(true);
  // Filled in from inside the modal run, while the fresh designer's window is up.
  QRect font;
  bool frameShown = true;
  int height = 0;
  {
    TModalRunnerScope runner([&](QDialog* form) {
      auto* designer = static_cast<TfrmReportDesigner*>(form);
      font = designer->pnlFont()->geometry();
      frameShown = !designer->pnlFrame()->isHidden();
      height = designer->pnlToolbarContainer()->height();
      return mrCancel;
    });
    fresh.Execute();
  }
  EXPECT_EQ(font.topLeft(), QPoint(120, 60));
  EXPECT_FALSE(frameShown);
  // The font bar was moved to y 60, so the container reaches 60 + 30 = 90.
  EXPECT_EQ(height, 90);
  EXPECT_EQ(fresh.Options()->GridSizeX(), 16);
  // All saved values were readable, so no warning was shown.
  EXPECT_TRUE(Dialogs.Calls.isEmpty());
}

TEST_F(ReportDesignerTest, TheToolWindowsAreSavedAsTheUserLeftThem) {
  TConfigHome home;
  const struct {
    const char* Case;
    bool ExplorerClicked, InspectorClicked;
    int Explorer, Inspector;
  } cases[] = {
      {"untouched: the inspector opens with the window", false, false, 0, 1},
      {"the explorer opened, the inspector closed", true, true, 1, 0},
      {"both as they were now: the explorer open, the inspector closed", false, false, 1, 0},
      {"both buttons again", true, true, 0, 1},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Case);
    TModalRunnerScope runner([&](QDialog* form) {
      auto* designer = static_cast<TfrmReportDesigner*>(form);
      // Shown first, so the tool windows open with it and the button clicks act on visible
      // windows.
      designer->show();
      if (c.ExplorerClicked) designer->btnLXRExplorer()->click();
      if (c.InspectorClicked) designer->btnLXRObjectInspector()->click();
      // Closing hides the tool windows with the window.
      designer->hide();
      return mrCancel;
    });
    // DesignReport makes a designer of its own, so each case reads the file anew.
    DesignReport(Report.get());
    QSettings ini(home.File(), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("SOFTWARE/Varnholt/LXReport/Designer"));
    EXPECT_EQ(ini.value(QStringLiteral("ShowExplorer")).toInt(), c.Explorer);
    EXPECT_EQ(ini.value(QStringLiteral("ShowInspector")).toInt(), c.Inspector);
  }
  // A window never shown (a picture taken, a form answered unseen) keeps what was saved.
  TModalRunnerScope runner([](QDialog*) { return mrCancel; });
  DesignReport(Report.get());
  QSettings ini(home.File(), QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("SOFTWARE/Varnholt/LXReport/Designer"));
  EXPECT_EQ(ini.value(QStringLiteral("ShowInspector")).toInt(), 1);
}

TEST_F(ReportDesignerTest, AnUnreadableSavedValueKeepsItsDefaultAndTheUserIsTold) {
  TConfigHome home;
  // QSettings needs the folder to exist before it can write the file.
  QDir().mkpath(QFileInfo(home.File()).path());
  {
    // The inner scope destroys this QSettings, writing the file before DesignReport reads it.
    QSettings ini(home.File(), QSettings::IniFormat);
    ini.beginGroup(QStringLiteral("SOFTWARE/Varnholt/LXReport/Designer"));
    ini.setValue(QStringLiteral("GridSizeX"), QStringLiteral("wide"));
    // Zero is readable but below 1; it is replaced without a warning, so exactly one box is
    // expected.
    ini.setValue(QStringLiteral("GridSizeY"), 0);
    ini.setValue(QStringLiteral("pnlFontLeft"), 40);
  }
  QRect font;
  TModalRunnerScope runner([&](QDialog* form) {
    font = static_cast<TfrmReportDesigner*>(form)->pnlFont()->geometry();
    return mrCancel;
  });
  DesignReport(Report.get());
  EXPECT_EQ(font.left(), 40) << "the readable values are taken";
  // Only the text that cannot be read as a number is reported, and the box names its key.
  const QList<TDialogCall> boxes = Dialogs.CallsOf(dkMessageBox);
  ASSERT_EQ(boxes.size(), 1);
  EXPECT_EQ(boxes[0].Icon, mbiWarning);
  EXPECT_TRUE(boxes[0].Text.contains(QLatin1String("GridSizeX"))) << boxes[0].Text.toStdString();
  // The warning comes while the report is being designed, yet the report still returns to rsNone.
  EXPECT_EQ(Report->ReportState(), rsNone);
  // Written back on closing: the default for the unreadable size, 8 for the one below 1.
  QSettings ini(home.File(), QSettings::IniFormat);
  ini.beginGroup(QStringLiteral("SOFTWARE/Varnholt/LXReport/Designer"));
  EXPECT_EQ(ini.value(QStringLiteral("GridSizeX")).toInt(), 8);
  EXPECT_EQ(ini.value(QStringLiteral("GridSizeY")).toInt(), 8);
}

}  // namespace
}  // namespace lxr
