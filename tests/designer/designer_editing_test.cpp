// Editing a report in the designer's page view with the mouse, drag and drop and the keys: the
// palette's insertion, moving with the grid and across bands, resizing by a grip, the rubber
// band, the explorer's drops, the arrow keys, Delete and Escape, and the keys a text field keeps.
// Mouse and keys come as events to the band surfaces and the window, as a user's would.
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QDir>
#include <QDropEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QRubberBand>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

#include "designer/explorer/report_explorer.h"
#include "designer/inspector/object_inspector.h"
#include "designer/model/designer_component.h"
#include "designer/pageview/band_surface.h"
#include "designer/pageview/page_view.h"
#include "designer/widgets/combo_boxes.h"
#include "designer/widgets/ruler.h"
#include "designer/window/report_designer.h"
#include "engine/band.h"
#include "engine/data_manager.h"
#include "engine/report.h"
#include "engine/text_objects.h"
#include "engine/utils.h"
#include "platform/data/field.h"
#include "platform/data/mem_dataset.h"
#include "platform/printing/printer.h"
#include "platform/ui/dialog_recorder.h"
#include "tests/designer/designer_window_fixture.h"
#include "tests/designer/report_layout.h"

namespace lxr {
namespace {

class DesignerEditing : public test::DesignerWindowTest {
 protected:
  void SetUp() override {
    DesignerWindowTest::SetUp();
    AddBand(btReportTitle, 60);
    AddBand(btDetail, 40);
    AddBand(btReportSummary, 50);
    AddLabel(0, "A", QRect(10, 4, 50, 16));
    AddLabel(0, "B", QRect(70, 4, 50, 16));
    AddLabel(1, "E", QRect(10, 10, 60, 20));
    AddLabel(2, "S", QRect(10, 10, 40, 20));
  }

  TBandSurface* Surface(int i) const {
    const TDesignerPageView::TStrip* strip = Window->ScrollBox()->StripOf(Band(i));
    return strip ? strip->Surface : nullptr;
  }
  static QRect Bounds(const TLXRControl* c) {
    return QRect(c->Left(), c->Top(), c->Width(), c->Height());
  }
  QString Selection() const {
    QString names;
    for (TLXRBand* band : Report->Bands())
      for (int i = 0; i < band->Objects.Count(); ++i)
        if (band->Object(i)->Selected()) names += band->Object(i)->DisplayName();
    return names;
  }

  // Mouse events as the window system sends them to the surface that has the mouse (the one
  // pressed on keeps it until the release).
  static void Send(QWidget* W, QEvent::Type Type, QPoint Pos, Qt::MouseButton Button,
                   Qt::MouseButtons Buttons, Qt::KeyboardModifiers Keys = Qt::NoModifier) {
    QMouseEvent event(Type, QPointF(Pos), QPointF(W->mapToGlobal(Pos)), Button, Buttons, Keys);
    QApplication::sendEvent(W, &event);
  }
  static void Press(QWidget* W, QPoint Pos, Qt::KeyboardModifiers Keys = Qt::NoModifier) {
    Send(W, QEvent::MouseButtonPress, Pos, Qt::LeftButton, Qt::LeftButton, Keys);
  }
  static void Drag(QWidget* W, QPoint Pos) {
    Send(W, QEvent::MouseMove, Pos, Qt::NoButton, Qt::LeftButton);
  }
  static void Release(QWidget* W, QPoint Pos) {
    Send(W, QEvent::MouseButtonRelease, Pos, Qt::LeftButton, Qt::NoButton);
  }
  static void Click(QWidget* W, QPoint Pos, Qt::KeyboardModifiers Keys = Qt::NoModifier) {
    Press(W, Pos, Keys);
    Release(W, Pos);
  }
  // Selects the object with a click in its middle.
  void Pick(const char* Name) {
    TLXRControl* c = Object(Name);
    Click(Surface(static_cast<TLXRBand*>(c->ParentBand())->GetBandIndex()), Bounds(c).center());
    ASSERT_TRUE(c->Selected());
  }
};

// The palette entry of a class (its tool is the entry's index + 2).
int PaletteTool(const char* ClassName) {
  const std::vector<TLXRRegisterControl>& controls = *LXRControls();
  for (size_t i = 0; i < controls.size(); ++i)
    if (controls[i].ControlClassName == QLatin1String(ClassName)) return int(i) + 2;
  return -1;
}

TEST_F(DesignerEditing, APaletteClickInsertsTheClassSelectedAloneAndTheToolTurnsBackToTheArrow) {
  TfrmReportDesigner& w = Open();
  w.btnLXRExplorer()->click();
  Pick("A");
  QStringList names;
  int x = 100;
  for (const char* cls : {"TLXRRectangle", "TLXRRectangle"}) {
    const int tool = PaletteTool(cls);
    ASSERT_GE(tool, 2);
    Designer.Options()->curPalette = tool;
    x += 100;
    Click(Surface(1), QPoint(x, 12));
    TLXRControl* added = Band(1)->Object(Band(1)->Objects.Count() - 1);
    EXPECT_EQ(added->ClassName(), QLatin1String(cls));
    EXPECT_EQ(added->Left(), x);
    EXPECT_EQ(added->Top(), 12);
    EXPECT_EQ(Designer.SelectedList(), std::vector<TLXRControl*>{added}) << "selected alone";
    EXPECT_FALSE(Object("A")->Selected());
    EXPECT_EQ(Designer.Options()->curPalette, 0);
    EXPECT_TRUE(w.btnArrow()->isChecked());
    EXPECT_EQ(w.frmLXROI()->SelectedComponent(), added);
    QTreeWidgetItem* node = w.frmLXRExplorer()->tvReportStructure()->currentItem();
    ASSERT_NE(node, nullptr);
    EXPECT_EQ(node->text(0), added->DisplayName());
    EXPECT_EQ(NodeNumber(node), 1000 + Band(1)->GetElement(added));
    names << added->DisplayName();
  }
  EXPECT_NE(names[0], names[1]) << "each inserted object has a name of its own";
  // The next click with the arrow inserts nothing.
  const int count = Band(1)->Objects.Count();
  Click(Surface(1), QPoint(400, 12));
  EXPECT_EQ(Band(1)->Objects.Count(), count);
}

TEST_F(DesignerEditing, MovingSnapsToTheGridAndTheSelectionMovesTogether) {
  TfrmReportDesigner& w = Open();
  Designer.Options()->SetSnapToGrid(true);
  Designer.Options()->SetGridSizeX(8);
  Designer.Options()->SetGridSizeY(4);
  TLXRControl* e = Object("E");
  TLXRControl* f = AddLabel(1, "F", QRect(100, 12, 20, 10));
  w.ScrollBox()->ReCreateBands();
  Pick("E");
  Click(Surface(1), Bounds(f).center(), Qt::ShiftModifier);
  ASSERT_EQ(Selection(), "EF");
  // Pressed in the middle of E (no grip there): E's top left follows the mouse, snapped.
  const QPoint start(40, 20);
  Press(Surface(1), start);
  EXPECT_EQ(e->LXRControlState(), scsMove);
  struct {
    QPoint Mouse;
    QPoint TopLeft;
  } const steps[] = {{{53, 23}, {16, 12}}, {{59, 25}, {24, 12}}, {{45, 21}, {8, 8}}};
  for (const auto& step : steps) {
    Drag(Surface(1), step.Mouse);
    EXPECT_EQ(QPoint(e->Left(), e->Top()), step.TopLeft) << step.Mouse.x() << "," << step.Mouse.y();
    EXPECT_EQ(e->Left() % 8, 0);
    EXPECT_EQ(e->Top() % 4, 0);
  }
  EXPECT_EQ(QPoint(f->Left(), f->Top()), QPoint(100 - 2, 12 - 2)) << "F follows E's steps";
  EXPECT_EQ(w.pnlMousePos()->text(), "X:45,Y:21") << "the status line says where the mouse is";
  const TDesignerPageView::TStrip* strip = w.ScrollBox()->StripOf(Band(1));
  EXPECT_EQ(strip->Ruler->Position(), 21);
  EXPECT_EQ(w.ScrollBox()->StripOf(Band(0))->Ruler->Position(), -1);
  Release(Surface(1), QPoint(45, 21));
  EXPECT_EQ(e->LXRControlState(), scsNothing);
  EXPECT_EQ(e->StartMouseDownX, 0);
  // Without a press a move changes nothing.
  Drag(Surface(1), QPoint(80, 30));
  EXPECT_EQ(QPoint(e->Left(), e->Top()), QPoint(8, 8));
  // A follower that leaves the band goes into the neighbour band, as the dragged one would.
  Designer.Options()->SetSnapToGrid(false);
  f->SetTop(2);
  Press(Surface(1), QPoint(38, 18));
  Drag(Surface(1), QPoint(38, 15));
  Release(Surface(1), QPoint(38, 15));
  EXPECT_EQ(Layout(), "ABF|E|S");
  EXPECT_EQ(f->Top(), 60 - 10) << "its bottom on the title's bottom";
  EXPECT_EQ(e->Top(), 5);
  EXPECT_TRUE(f->Selected());
}

TEST_F(DesignerEditing, AnObjectDraggedPastABandEdgeCrossesOrTheLastBandGrows) {
  struct {
    const char* Name;
    int Band;
    int Dy;
    const char* Layout;
    int Top;
    int LastBandHeight;
  } const cases[] = {
      // Above the detail band: into the title, its bottom on the title's bottom (60 - 20).
      {"E", 1, -15, "ABE||S", 40, 50},
      // Above the first band: it stops at the top.
      {"A", 0, -10, "AB|E|S", 0, 50},
      // Below the detail band: into the summary at its top.
      {"E", 1, 15, "AB||SE", 0, 50},
      // Below the last band: the band grows to hold it.
      {"S", 2, 35, "AB|E|S", 45, 65},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name + std::to_string(c.Dy));
    SetUp();
    TfrmReportDesigner& w = Open();
    TLXRControl* object = Object(c.Name);
    Pick(c.Name);
    const QPoint start = Bounds(object).center() + QPoint(1, 0);
    Press(Surface(c.Band), start);
    for (int dy = c.Dy > 0 ? 5 : -5; std::abs(dy) <= std::abs(c.Dy); dy += c.Dy > 0 ? 5 : -5)
      Drag(Surface(c.Band), start + QPoint(0, dy));
    Release(Surface(c.Band), start + QPoint(0, c.Dy));
    EXPECT_EQ(Layout(), c.Layout);
    EXPECT_EQ(object->Top(), c.Top);
    EXPECT_EQ(Band(2)->Height(), c.LastBandHeight);
    EXPECT_EQ(w.ScrollBox()->StripOf(Band(2))->Panel->height(), c.LastBandHeight + 21);
    EXPECT_EQ(object->LXRControlState(), scsNothing);
    TBandSurface* now = dynamic_cast<TBandSurface*>(object->Parent());
    EXPECT_EQ(now, Surface(dynamic_cast<TLXRBand*>(object->ParentBand())->GetBandIndex()))
        << "shown on its new band's surface";
    Window.reset();
    TearDown();
  }
}

TEST_F(DesignerEditing, AnObjectStickingOutOfItsBandStaysThereWhileTheMouseOnlyPasses) {
  Open();
  TLXRControl* e = Object("E");
  e->SetTop(30);  // 30 + 20 is past the detail band's 40
  Pick("E");
  for (int x : {20, 40, 60})
    Send(Surface(1), QEvent::MouseMove, QPoint(x, 35), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(Layout(), "AB|E|S");
  EXPECT_EQ(e->Top(), 30);
}

TEST_F(DesignerEditing, AGripResizesWhileTheMouseStaysInsideTheOppositeEdge) {
  TfrmReportDesigner& w = Open();
  TLXRControl* e = Object("E");
  Pick("E");
  // Over the right-bottom grip the cursor says so; in the middle it is the surface's own.
  Send(Surface(1), QEvent::MouseMove, QPoint(69, 29), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(Surface(1)->GripCursorShown(), Qt::SizeFDiagCursor);
  EXPECT_EQ(Surface(1)->cursor().shape(), Qt::SizeFDiagCursor);
  Send(Surface(1), QEvent::MouseMove, QPoint(40, 20), Qt::NoButton, Qt::NoButton);
  EXPECT_EQ(Surface(1)->GripCursorShown(), std::nullopt);
  Press(Surface(1), QPoint(69, 29));
  EXPECT_EQ(e->LXRControlState(), scsResize);
  EXPECT_EQ(e->LXRControlResize, scrRightBottom);
  Drag(Surface(1), QPoint(90, 35));
  EXPECT_EQ(Bounds(e), QRect(10, 10, 80, 25));
  // Past the left or top edge the grip changes nothing: no size of 0 or less.
  Drag(Surface(1), QPoint(5, 35));
  EXPECT_EQ(Bounds(e), QRect(10, 10, 80, 25));
  Drag(Surface(1), QPoint(50, 10));
  EXPECT_EQ(Bounds(e), QRect(10, 10, 80, 25));
  Release(Surface(1), QPoint(50, 10));
  // The left-top grip moves the corner.
  w.btnLXRObjectInspector()->click();
  Press(Surface(1), QPoint(11, 11));
  EXPECT_EQ(e->LXRControlResize, scrLeftTop);
  Drag(Surface(1), QPoint(21, 13));
  Release(Surface(1), QPoint(21, 13));
  // The edges go where the mouse is.
  EXPECT_EQ(Bounds(e), QRect(21, 13, 69, 22));
  EXPECT_EQ(w.frmLXROI()->SelectedComponent(), e) << "the inspector shows the new bounds";
}

TEST_F(DesignerEditing, TheRubberBandSelectsWhatItCoversWhicheverWayItIsDrawn) {
  TfrmReportDesigner& w = Open();
  struct {
    QPoint From, To;
    const char* Selected;
  } const cases[] = {
      {{200, 50}, {65, 10}, "BS"},  // toward the upper left
      {{65, 10}, {200, 50}, "BS"},  // toward the lower right
      {{5, 50}, {300, 2}, "ABS"},   // toward the upper right, over both
      {{200, 50}, {200, 50}, "S"},  // a plain click selects nothing in the band
      {{200, 50}, {300, 55}, "S"},  // covering nothing
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Selected);
    Designer.SelectElements(lxUnSelect);
    Pick("A");
    Click(Surface(2), Bounds(Object("S")).center(), Qt::ShiftModifier);
    ASSERT_EQ(Selection(), "AS");
    Press(Surface(0), c.From);
    EXPECT_TRUE(Band(0)->Selected()) << "the press selects the band";
    if (c.To != c.From) {
      Drag(Surface(0), (c.From + c.To) / 2);
      Drag(Surface(0), c.To);
      ASSERT_NE(w.RubberBandOutline(), nullptr);
      EXPECT_TRUE(w.RubberBandOutline()->isVisible());
      EXPECT_EQ(w.RubberBandOutline()->parentWidget(), Surface(0));
      // From the nearer corner, as wide and high as the mouse went.
      const QPoint corner(std::min(c.From.x(), c.To.x()), std::min(c.From.y(), c.To.y()));
      const QSize size(std::abs(c.To.x() - c.From.x()), std::abs(c.To.y() - c.From.y()));
      EXPECT_EQ(w.RubberBandOutline()->geometry(), QRect(corner, size));
      if (c.From == QPoint(5, 50)) {
        // For a person to look at: the outline over the band, over both objects.
        const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
        ASSERT_TRUE(QDir().mkpath(folder));
        EXPECT_TRUE(w.ScrollBox()->grab().save(folder + "/designer-rubber-band.png"));
      }
    }
    Release(Surface(0), c.To);
    EXPECT_EQ(Selection(), c.Selected) << "the other bands' objects stay selected";
    EXPECT_FALSE(w.RubberBand().Active());
    if (w.RubberBandOutline()) {
      EXPECT_FALSE(w.RubberBandOutline()->isVisible());
    }
    std::vector<TLXRControl*> listed = Designer.SelectedList();
    EXPECT_EQ(int(listed.size()), int(std::strlen(c.Selected))) << "the designer's list follows";
  }
}

TEST_F(DesignerEditing, ArrowKeysWithShiftResizeAndWithCtrlMoveTheSelection) {
  TfrmReportDesigner& w = Open();
  TLXRControl* e = Object("E");
  Pick("E");
  e->SetBounds(10, 20, 1, 20);
  w.ScrollBox()->setFocus();
  struct {
    int Key;
    Qt::KeyboardModifiers Keys;
    QRect After;
  } const steps[] = {
      {Qt::Key_Left, Qt::ShiftModifier, {10, 20, 1, 20}},  // 1 wide stays 1 wide
      {Qt::Key_Right, Qt::ShiftModifier, {10, 20, 2, 20}},
      {Qt::Key_Up, Qt::ShiftModifier, {10, 20, 2, 19}},
      {Qt::Key_Down, Qt::ShiftModifier, {10, 20, 2, 20}},
      // At the detail band's bottom: Ctrl+Down moves it without crossing into the next band.
      {Qt::Key_Down, Qt::ControlModifier, {10, 21, 2, 20}},
      {Qt::Key_Left, Qt::ControlModifier, {9, 21, 2, 20}},
      {Qt::Key_Up, Qt::ControlModifier, {9, 20, 2, 20}},
      {Qt::Key_Right, Qt::ControlModifier, {10, 20, 2, 20}},
      // A plain arrow is the focus's, not the report's.
      {Qt::Key_Right, Qt::NoModifier, {10, 20, 2, 20}},
  };
  for (const auto& step : steps) {
    QTest::keyClick(w.ScrollBox(), Qt::Key(step.Key), step.Keys);
    EXPECT_EQ(Bounds(e), step.After) << step.Key << " " << int(step.Keys);
  }
  EXPECT_EQ(Layout(), "AB|E|S");
}

TEST_F(DesignerEditing, DeleteFreesTheSelectionOnceWhetherOrNotTheExplorerIsOpen) {
  for (bool explorer : {false, true}) {
    SCOPED_TRACE(explorer);
    SetUp();
    TfrmReportDesigner& w = Open();
    if (explorer) w.btnLXRExplorer()->click();
    Pick("A");
    Click(Surface(0), Bounds(Object("B")).center(), Qt::ShiftModifier);
    ASSERT_EQ(Selection(), "AB");
    w.ScrollBox()->setFocus();
    QTest::keyClick(w.ScrollBox(), Qt::Key_Delete);
    EXPECT_EQ(Layout(), "|E|S") << "exactly the two selected";
    EXPECT_EQ(Report->BandCount(), 3);
    EXPECT_TRUE(Designer.SelectedList().empty());
    // Pressed again with nothing selected, it frees nothing (and the band clicked last stays).
    QTest::keyClick(w.ScrollBox(), Qt::Key_Delete);
    EXPECT_EQ(Layout(), "|E|S");
    if (explorer) {
      QCoreApplication::sendPostedEvents();
      EXPECT_EQ(w.frmLXRExplorer()->tvReportStructure()->topLevelItem(0)->childCount(), 0);
    }
    Window.reset();
    TearDown();
  }
}

TEST_F(DesignerEditing, EscapeEndsTheRubberBandAndUnselectsButLeavesTheWindowOpen) {
  TfrmReportDesigner& w = Open();
  Pick("A");
  Press(Surface(0), QPoint(200, 50));
  Drag(Surface(0), QPoint(65, 10));
  ASSERT_TRUE(w.RubberBand().Active());
  w.ScrollBox()->setFocus();
  QTest::keyClick(w.ScrollBox(), Qt::Key_Escape);
  EXPECT_FALSE(w.RubberBand().Active());
  EXPECT_FALSE(w.RubberBandOutline()->isVisible());
  EXPECT_EQ(Selection(), "");
  EXPECT_FALSE(Band(0)->Selected());
  // The release after it selects nothing either.
  Release(Surface(0), QPoint(65, 10));
  EXPECT_EQ(Selection(), "");
  QTest::keyClick(&w, Qt::Key_Escape);
  EXPECT_TRUE(w.isVisible());
  // The outline lives on a band's surface, which a rebuild of the page view frees.
  Press(Surface(0), QPoint(200, 50));
  Drag(Surface(0), QPoint(65, 10));
  w.ScrollBox()->ReCreateBands();
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(w.RubberBandOutline(), nullptr);
  QTest::keyClick(w.ScrollBox(), Qt::Key_Escape);
  Press(Surface(0), QPoint(200, 50));
  Drag(Surface(0), QPoint(65, 10));
  EXPECT_TRUE(w.RubberBandOutline()->isVisible());
  Release(Surface(0), QPoint(65, 10));
}

TEST_F(DesignerEditing, KeysTypedIntoATextFieldStayThere) {
  TfrmReportDesigner& w = Open();
  w.btnLXRObjectInspector()->click();
  TLXRControl* a = Object("A");
  Pick("A");
  const QRect before = Bounds(a);
  // The font-size box of the tool bar.
  QLineEdit* size = w.cbFontSize()->lineEdit();
  ASSERT_NE(size, nullptr);
  size->setText(QStringLiteral("12"));
  size->setFocus();
  size->setCursorPosition(0);
  for (const auto& [key, keys] : std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>>{
           {Qt::Key_Delete, Qt::NoModifier},
           {Qt::Key_Right, Qt::ShiftModifier},
           {Qt::Key_Left, Qt::ControlModifier},
           // Keys the field lets pass on to its parents are not the report's either.
           {Qt::Key_Down, Qt::ControlModifier},
           {Qt::Key_Escape, Qt::NoModifier}})
    QTest::keyClick(size, key, keys);
  EXPECT_EQ(size->text(), "2") << "Delete took the first digit";
  EXPECT_EQ(Layout(), "AB|E|S");
  EXPECT_EQ(Bounds(a), before);
  EXPECT_TRUE(a->Selected()) << "Escape in the field does not unselect";
  // The font-name box is a field too.
  w.cbFont()->setFocus();
  QTest::keyClick(w.cbFont(), Qt::Key_Delete);
  EXPECT_EQ(Layout(), "AB|E|S");
  // The inspector's in-place editor: its window's keys are its own.
  QLineEdit* editor = w.frmLXROI()->findChild<QLineEdit*>(QStringLiteral("edInplaceEditor"));
  ASSERT_NE(editor, nullptr);
  QTest::keyClick(editor, Qt::Key_Delete);
  QTest::keyClick(editor, Qt::Key_Down, Qt::ControlModifier);
  EXPECT_EQ(Layout(), "AB|E|S");
  EXPECT_EQ(Bounds(a), before);
  // Back on the page view, the same keys edit the report.
  w.ScrollBox()->setFocus();
  QTest::keyClick(w.ScrollBox(), Qt::Key_Right, Qt::ShiftModifier);
  EXPECT_EQ(a->Width(), before.width() + 1);
}

TEST_F(DesignerEditing, AShortcutAfterAContextMenuActsOnTheCurrentSelection) {
  TfrmReportDesigner& w = Open();
  // The context menu opened on A (nothing shows it yet; the page view keeps whose it was).
  const QPoint onA = Bounds(Object("A")).center();
  Send(Surface(0), QEvent::MouseButtonPress, onA, Qt::RightButton, Qt::RightButton);
  Send(Surface(0), QEvent::MouseButtonRelease, onA, Qt::RightButton, Qt::NoButton);
  EXPECT_EQ(Selection(), "A") << "the right button selects";
  QContextMenuEvent menu(QContextMenuEvent::Mouse, onA, Surface(0)->mapToGlobal(onA));
  QApplication::sendEvent(Surface(0), &menu);
  ASSERT_EQ(w.ScrollBox()->PopupComponent(), Object("A"));
  // Then B chosen with the left button, and Delete.
  Pick("B");
  w.ScrollBox()->setFocus();
  QTest::keyClick(w.ScrollBox(), Qt::Key_Delete);
  EXPECT_EQ(Layout(), "A|E|S");
  // Ctrl+Right moves the selection, not A either.
  Pick("E");
  QTest::keyClick(w.ScrollBox(), Qt::Key_Right, Qt::ControlModifier);
  EXPECT_EQ(Object("E")->Left(), 11);
  EXPECT_EQ(Object("A")->Left(), 10);
}

// --- Drops from the explorer

class DesignerDrops : public DesignerEditing {
 protected:
  void SetUp() override {
    DesignerEditing::SetUp();
    Manager = new TLXRDataManager(Report.get());
    const char* fields[2][3] = {{"Id", "Name", "City"}, {"Code", "Title", "Price"}};
    const char* names[2] = {"Stock", "Prices"};
    for (int d = 0; d < 2; ++d) {
      auto* dataset = new TMemDataSet(Report.get());
      dataset->SetName(QLatin1String(names[d]));
      for (const char* field : fields[d]) dataset->AddField(QLatin1String(field), ftString, 20);
      Manager->Datasets()->Add()->SetDataset(dataset);
    }
    Manager->Datasets()->GetDataset(1)->SetCaption(QStringLiteral("Price list"));
    Report->SetDataManager(Manager);
    auto* total = Report->Variables()->Add();
    total->SetName(QStringLiteral("Total"));
    total->SetExpression(QStringLiteral("[Stock.Id] * 2"));
    auto* region = Report->Parameters()->Add();
    region->SetName(QStringLiteral("Region"));
    region->SetDisplayLabel(QStringLiteral("Sales region"));
  }

  // Drags Data onto Surface and drops it at Pos, as a drag from the explorer does; answers
  // whether the drop was taken.
  static bool Drop(QWidget* Surface, QPoint Pos, QMimeData* Data) {
    QDragEnterEvent enter(Pos, Qt::CopyAction, Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Surface, &enter);
    QDropEvent drop(QPointF(Pos), Qt::CopyAction, Data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(Surface, &drop);
    return drop.isAccepted();
  }
  TExplorerDragNode Node(int Tree, int ParentRow, int Row, const char* Name, int Data,
                         const char* Dataset = "") const {
    TExplorerDragNode n;
    n.Tree = Tree;
    n.Level = 1;
    n.Row = Row;
    n.Text = QLatin1String(Name);
    n.Name = QLatin1String(Name);
    n.Data = Data;
    n.ParentRow = ParentRow;
    n.Dataset = QLatin1String(Dataset);
    return n;
  }

  TLXRDataManager* Manager = nullptr;
};

TEST_F(DesignerDrops, WhatANodeStandsForIsResolvedAgainstTheReport) {
  using D = TExplorerDrop;
  struct {
    TExplorerDragNode Node;
    std::optional<TExplorerDrop> Drop;
  } const cases[] = {
      {Node(1, 1, 2, "Price", 2, "Price list"), D{D::dkField, "Price list", "Price", "Price", 0}},
      {Node(1, 0, 0, "Id", 0, "Stock"), D{D::dkField, "Stock", "Id", "Id", 0}},
      {Node(2, kRootSystemData, 3, "Time", -1), D{D::dkSysData, "", "", "", 3}},
      {Node(2, kRootVariables, 0, "Total", 0), D{D::dkVariable, "", "Total", "[Stock.Id] * 2", 0}},
      {Node(2, kRootParameters, 0, "Region", 0),
       D{D::dkParameter, "", "Region", "Sales region", 0}},
      // What the report does not have (any more) resolves to nothing.
      {Node(1, 1, 3, "Cost", 3, "Price list"), std::nullopt},
      {Node(1, 1, 1, "Price", 1, "Price list"), std::nullopt},
      {Node(1, 1, 2, "Price", 2, "Archive"), std::nullopt},
      {Node(2, kRootSystemData, 15, "", -1), std::nullopt},
      {Node(2, kRootVariables, 1, "Gone", 1), std::nullopt},
      {Node(2, kRootParameters, 0, "Region", -1), std::nullopt},
      {Node(2, 3, 0, "x", 0), std::nullopt},
      {Node(0, 0, 0, "A", 0), std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Node.Text.toStdString() + " " + std::to_string(c.Node.Tree));
    EXPECT_EQ(ResolveExplorerDrop(*Report, c.Node), c.Drop);
  }
  TExplorerDragNode root = Node(1, -1, 1, "Price list", 1);
  root.Level = 0;
  EXPECT_EQ(ResolveExplorerDrop(*Report, root), std::nullopt);
}

TEST_F(DesignerDrops, AFieldOfTheSecondDatasetBecomesABoldLabelAndItsExpression) {
  TfrmReportDesigner& w = Open();
  w.btnLXRExplorer()->click();
  Pick("A");
  // The third field of the second dataset, as the explorer drags it.
  QTreeWidgetItem* field = w.frmLXRExplorer()->tvDataSources()->topLevelItem(1)->child(2);
  ASSERT_NE(field, nullptr);
  ASSERT_TRUE(field->text(0).startsWith("Price")) << field->text(0).toStdString();
  const int before = Band(1)->Objects.Count();
  std::unique_ptr<QMimeData> data(ExplorerMimeData(ExplorerDragNode(field, 1, Manager)));
  ASSERT_TRUE(Drop(Surface(1), QPoint(150, 8), data.get()));
  ASSERT_EQ(Band(1)->Objects.Count(), before + 2);
  auto* label = dynamic_cast<TLXRLabel*>(Band(1)->Object(before));
  auto* expression = dynamic_cast<TLXRExpression*>(Band(1)->Object(before + 1));
  ASSERT_NE(label, nullptr);
  ASSERT_NE(expression, nullptr);
  EXPECT_EQ(label->ClassName(), QLatin1String("TLXRLabel"));
  EXPECT_EQ(label->DisplayName(), "Price");
  EXPECT_TRUE(label->Font()->Style().Contains(fsBold));
  EXPECT_EQ(QPoint(label->Left(), label->Top()), QPoint(150, 8));
  EXPECT_EQ(expression->Expression(), SetDSExpression(QStringLiteral("Price list"), "Price"));
  EXPECT_EQ(expression->DisplayName(), expression->Expression());
  EXPECT_EQ(QPoint(expression->Left(), expression->Top()),
            QPoint(label->Left() + label->Width() + 2, 8));
  EXPECT_FALSE(label->Selected());
  EXPECT_FALSE(expression->Selected());
  EXPECT_EQ(Selection(), "A") << "the selection is left as it was";
  EXPECT_EQ(label->Parent(), Surface(1)) << "shown on the band";
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(w.frmLXRExplorer()->tvReportStructure()->topLevelItem(1)->childCount(), before + 2)
      << "the structure tree lists them";
}

TEST_F(DesignerDrops, VariablesParametersAndSystemDataBecomeOneObjectEach) {
  Open();
  struct {
    TExplorerDragNode Node;
    const char* Class;
    const char* DisplayName;
    const char* Expression;
  } const cases[] = {
      {Node(2, kRootVariables, 0, "Total", 0), "TLXRExpression", "[Stock.Id] * 2", "Total"},
      {Node(2, kRootParameters, 0, "Region", 0), "TLXRExpression", "Sales region", "Region"},
      {Node(2, kRootSystemData, 3, "Time", -1), "TLXRSysData", nullptr, nullptr},
  };
  int x = 100;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Class);
    const int before = Band(2)->Objects.Count();
    std::unique_ptr<QMimeData> data(ExplorerMimeData(c.Node));
    // Each beside the one before: a drop on an object is not taken.
    x += 100;
    ASSERT_TRUE(Drop(Surface(2), QPoint(x, 20), data.get()));
    ASSERT_EQ(Band(2)->Objects.Count(), before + 1);
    TLXRControl* added = Band(2)->Object(before);
    EXPECT_EQ(added->ClassName(), QLatin1String(c.Class));
    EXPECT_EQ(QPoint(added->Left(), added->Top()), QPoint(x, 20));
    if (auto* e = dynamic_cast<TLXRExpression*>(added)) {
      EXPECT_EQ(e->DisplayName(), c.DisplayName);
      EXPECT_EQ(e->Expression(), c.Expression);
    } else {
      EXPECT_EQ(static_cast<TLXRSysData*>(added)->SysData(), TLXRSysDataType(3));
    }
  }
}

TEST_F(DesignerDrops, ADropThatNamesNothingInsertsNothing) {
  Open();
  auto mime = [](const QByteArray& payload) {
    auto* data = new QMimeData;
    data->setData(QLatin1String(kExplorerNodeMimeType), payload);
    return data;
  };
  TExplorerDragNode outOfRange = Node(1, 1, 7, "Price", 7, "Price list");
  TExplorerDragNode structure = Node(0, 0, 0, "A", 0);
  TExplorerDragNode root = Node(2, -1, 1, "Custom variables", -1);
  root.Level = 0;
  QMimeData* drops[] = {
      mime("not a payload"),       mime(R"({"tree":1,"level":1})"), ExplorerMimeData(outOfRange),
      ExplorerMimeData(structure), ExplorerMimeData(root),
  };
  for (QMimeData* data : drops) {
    SCOPED_TRACE(data->data(QLatin1String(kExplorerNodeMimeType)).toStdString());
    Drop(Surface(1), QPoint(150, 8), data);
    EXPECT_EQ(Layout(), "AB|E|S");
    delete data;
  }
  // Plain text from another program is no explorer node either.
  QMimeData text;
  text.setText(QStringLiteral("[Stock.Id]"));
  EXPECT_FALSE(Drop(Surface(1), QPoint(150, 8), &text));
  // Above the band's top edge nothing is taken.
  QMimeData* good = ExplorerMimeData(Node(2, kRootParameters, 0, "Region", 0));
  EXPECT_FALSE(Drop(Surface(1), QPoint(150, 0), good));
  delete good;
  EXPECT_EQ(Layout(), "AB|E|S");
}

}  // namespace
}  // namespace lxr
