/*
 * Tests TLXRControl inside the fixture's report and band. The tests cover default naming and the
 * report font, hints that follow renames, moving objects between bands, and finding a dataset from
 * a field name. They also cover designer messages and selection through a surface, the global
 * cursor slot allocator, and value-change tests. The drawing tests record an object's Draw or
 * Paint into a metafile and check its fill rectangles or line records. Objects are mostly made
 * with Add, so they are owned and listed by Band and freed with it at TearDown.
 */
#include "engine/control.h"

#include <gtest/gtest.h>

#include <QCursor>

#include "engine/report.h"
#include "platform/core/exceptions.h"
#include "platform/graphics/cursors.h"
#include "platform/graphics/emf_enumerator.h"
#include "tests/engine/control_fixture.h"
#include "tests/platform/qstring_printer.h"

namespace lxr::test {
namespace {

using ControlTest = ControlFixture;

TEST_F(ControlTest, AnObjectMadeInABandBelongsToItsReportAndTakesTheReportFont) {
  Report->Font()->SetName(QStringLiteral("Courier New"));
  Report->Font()->SetSize(14);
  auto* object = Add<TLXRControl>();
  EXPECT_EQ(object->ParentBand(), Band);
  EXPECT_EQ(object->LXReport(), Report.get());
  EXPECT_EQ(object->DisplayName(), QStringLiteral("NewLXRControl"));
  EXPECT_EQ(object->Hint(), QStringLiteral("NewLXRControl"));
  EXPECT_EQ(*object->Font(), *Report->Font());
  // The bounds a new object gets by default.
  EXPECT_EQ(object->BoundsRect(), (TRect{10, 40, 60, 60}));
  EXPECT_TRUE(object->Transparent());
  EXPECT_TRUE(object->LXPrintWhen()->RepeatedValues());
  EXPECT_TRUE(object->PrevValue().IsNull());
  EXPECT_TRUE(object->CurValue().IsEmpty());
  EXPECT_TRUE(object->ValueChanged());
  EXPECT_TRUE(object->CanBePrinted());

  // Outside a band there is no report, no name and the class's own font.
  TLXRControl loose(nullptr);
  EXPECT_EQ(loose.ParentBand(), nullptr);
  EXPECT_EQ(loose.LXReport(), nullptr);
  EXPECT_TRUE(loose.DisplayName().isEmpty());
  EXPECT_EQ(loose.ReportState(), rsNone);
  // A band is no member of a band.
  EXPECT_EQ(Band->ParentBand(), nullptr);
  // A band is not in any band's Objects, so its index is -1.
  EXPECT_EQ(Band->GetControlIndex(), -1);
}

TEST_F(ControlTest, TheHintFollowsTheDisplayNameUntilItIsChangedByHand) {
  struct Case {
    const char* hint;
    const char* name;
    const char* newName;
    const char* expectedHint;
  };
  // A hint that is empty or equal to the old name follows the rename. A hint typed by hand is
  // kept.
  const Case cases[] = {
      {"", "A", "B", "B"},
      {"A", "A", "B", "B"},
      {"typed", "A", "B", "typed"},
  };
  for (const Case& c : cases) {
    TLXRControl object(nullptr);
    object.SetDisplayName(QString::fromUtf8(c.name));
    object.SetHint(QString::fromUtf8(c.hint));
    object.SetDisplayName(QString::fromUtf8(c.newName));
    EXPECT_EQ(object.Hint(), QString::fromUtf8(c.expectedHint)) << c.hint;
    EXPECT_EQ(object.DisplayName(), QString::fromUtf8(c.newName));
  }
}

TEST_F(ControlTest, MovingToAnotherBandMovesTheListEntryAndTheOwnership) {
  auto* a = Add<TLXRControl>();
  auto* b = Add<TLXRControl>();
  auto* c = Add<TLXRControl>();
  TTestBand* other = AddBand();
  auto* d = Add<TLXRControl>(other);
  b->SetLXRControlState(scsMove);
  b->LXRControlResize = scrLeft;

  // b leaves index 1 of Band, so a and c become 0 and 1, and b is appended after d in other. The
  // move also resets the drag state and resize edge.
  b->MoveToBand(other);
  EXPECT_EQ(Band->Objects.Count(), 2);
  EXPECT_EQ(a->GetControlIndex(), 0);
  EXPECT_EQ(c->GetControlIndex(), 1);
  EXPECT_EQ(d->GetControlIndex(), 0);
  EXPECT_EQ(b->GetControlIndex(), 1);
  EXPECT_EQ(b->ParentBand(), other);
  EXPECT_EQ(b->LXRControlState(), scsNothing);
  EXPECT_EQ(b->LXRControlResize, scrNone);
  EXPECT_EQ(b->Owner(), other);

  // The old band goes; the moved object stays with the band that lists it.
  delete Band;
  Band = nullptr;
  ASSERT_EQ(other->Objects.Count(), 2);
  EXPECT_EQ(other->Object(1), b);
  EXPECT_EQ(b->DisplayName(), QStringLiteral("NewLXRControl"));

  // An object freed on its own leaves its band's list.
  delete d;
  ASSERT_EQ(other->Objects.Count(), 1);
  EXPECT_EQ(b->GetControlIndex(), 0);
}

TEST_F(ControlTest, DatasetsAreFoundByTheComponentNameBeforeTheFirstDot) {
  TMemDataSet customers(nullptr);
  customers.SetName(QStringLiteral("Customers"));
  Manager->Datasets()->Add();  // an entry without a dataset is passed over
  TLXRDataset* entry = Manager->Datasets()->Add();
  entry->SetDataset(&customers);
  entry->SetCaption(QStringLiteral("Clients"));
  auto* object = Add<TLXRControl>();
  struct Case {
    const char* name;
    TDataSet* expected;
  };
  // An empty name, or one with no dot, gives the report's own Data. Otherwise only the text before
  // the first dot is compared with dataset component names, ignoring case. The caption "Clients"
  // is never matched, and "a.Customers.City" looks up "a".
  const Case cases[] = {
      {"Amount", Orders.get()},        {"", Orders.get()},
      {"orders.Amount", Orders.get()}, {"CUSTOMERS.City", &customers},
      {"Customers.", &customers},      {"Clients.City", nullptr},
      {"Nothing.Amount", nullptr},     {"a.Customers.City", nullptr},
  };
  for (const Case& c : cases)
    EXPECT_EQ(object->GetDatasetByName(QString::fromUtf8(c.name)), c.expected) << c.name;

  // Without a manager, dotted names find nothing, but undotted names still fall back to the
  // report's Data.
  Report->Manager = nullptr;
  EXPECT_EQ(object->GetDatasetByName(QStringLiteral("Orders.Amount")), nullptr);
  EXPECT_EQ(object->GetDatasetByName(QStringLiteral("Amount")), Orders.get());
  TLXRControl loose(nullptr);
  EXPECT_EQ(loose.GetDatasetByName(QStringLiteral("Amount")), nullptr);
}

TEST_F(ControlTest, TheDesignerHearsOfSelectionsThroughTheSurface) {
  auto* object = Add<TLXRControl>();
  // Not on a surface: nobody to tell.
  EXPECT_EQ(UpdateDesigner(object, WM_CHANGESELECTED, 0, 0), 0);
  EXPECT_EQ(UpdateDesigner(nullptr, WM_CHANGESELECTED, 0, 0), 0);
  EXPECT_EQ(GetBandByControl(object), nullptr);
  EXPECT_EQ(GetBandByControl(nullptr), nullptr);

  TTestSurface surface;
  surface.Answer = 7;
  Band->SetParent(&surface);
  object->SetParentBand(Band);  // takes the band's surface
  EXPECT_EQ(object->Parent(), &surface);
  EXPECT_EQ(GetBandByControl(object), Band);
  // The surface's Answer, 7, comes back through UpdateDesigner.
  EXPECT_EQ(UpdateDesigner(object, WM_INSERTEDCONTROL, 1, 2), 7);

  surface.Messages.clear();
  object->SetSelected(true);
  object->SetSelected(true);  // unchanged: no message
  // Only the first SetSelected(true) changed anything, so exactly one triple was sent.
  EXPECT_EQ(surface.Messages, (QList<int>{WM_CHANGESELECTED, 0, 0}));
  EXPECT_GT(surface.Invalidations, 0);
  object->SetLXRControlState(scsMove);
  object->SetSelected(false);
  // Unselecting also drops a drag in progress.
  EXPECT_EQ(object->LXRControlState(), scsNothing);

  // Selecting a band unselects every band first; objects keep their selection.
  TTestBand* other = AddBand();
  other->SetSelected(true);
  object->SetSelected(true);
  Band->SetSelected(true);
  // Selecting a band asks the report to unselect all bands, which clears other but leaves object
  // selected.
  EXPECT_EQ(Report->SelectCalls.back(), lxBandUnSelect);
  EXPECT_FALSE(other->Selected());
  EXPECT_TRUE(Band->Selected());
  EXPECT_TRUE(object->Selected());

  // The surface going first leaves its objects without one.
  {
    TTestSurface shortLived;
    object->SetParent(&shortLived);
    EXPECT_EQ(GetBandByControl(object), nullptr);
  }
  // The surface's destructor cleared the object's Parent, so later designer calls return 0.
  EXPECT_EQ(object->Parent(), nullptr);
  EXPECT_EQ(UpdateDesigner(object, WM_CHANGESELECTED, 0, 0), 0);
}

// Works on global cursor slots, not on the fixture, and clears them again at the end so the lowest
// free slot is back to first.
TEST(ControlCursor, TheFirstFreeCursorSlotIsHandedOut) {
  const HCURSOR custom = CreateCursorHandle(QCursor(Qt::SizeAllCursor));
  // The built-in shapes take the first numbers, then the design cursors of the object classes
  // registered at start-up.
  const int first = GetUnsignedCursor();
  EXPECT_EQ(first, crHandPoint + 1 + int(LXRControls()->size()));
  SetScreenCursors(first, custom);
  EXPECT_EQ(GetUnsignedCursor(), first + 1);
  for (int i = first + 1; i <= LXRMaxCursorIndex; ++i) SetScreenCursors(i, custom);
  // With every slot up to LXRMaxCursorIndex taken, the next number past the range is handed out.
  EXPECT_EQ(GetUnsignedCursor(), LXRMaxCursorIndex + 1);
  SetScreenCursors(500, nullptr);
  // Clearing slot 500 makes it the only free slot, so it is returned.
  EXPECT_EQ(GetUnsignedCursor(), 500);
  // A slot given the default cursor counts as free.
  SetScreenCursors(400, ScreenCursors(crDefault));
  // Slot 400 now counts as free and is lower than 500, so it wins.
  EXPECT_EQ(GetUnsignedCursor(), 400);
  for (int i = first; i <= LXRMaxCursorIndex; ++i) SetScreenCursors(i, nullptr);
  EXPECT_EQ(GetUnsignedCursor(), first);
}

TEST_F(ControlTest, ValueChangedComparesTheCurrentWithThePrintedValue) {
  struct Case {
    Variant prev;
    Variant cur;
    bool changed;
  };
  // Null or empty on either side counts as a change. 1 and 1.0 compare equal, while "abc" and 5
  // differ.
  const Case cases[] = {
      {Variant::Null(), Variant("a"), true}, {Variant("a"), Variant(), true},
      {Variant("a"), Variant::Null(), true}, {Variant("a"), Variant("a"), false},
      {Variant("a"), Variant("b"), true},    {Variant(1), Variant(1.0), false},
      {Variant("abc"), Variant(5), true},
  };
  for (const Case& c : cases) {
    TLXRControl object(nullptr);
    object.SetPrevValue(c.prev);
    object.SetCurValue(c.cur);
    EXPECT_EQ(object.ValueChanged(), c.changed) << VarToStr(c.prev).toStdString();
  }
}

TEST_F(ControlTest, DrawingShrinksTheRectangleByTheFrameAndMeasuringLeavesItAlone) {
  auto* object = Add<TLXRControl>();
  object->Frame()->SetWidth(3);
  object->SetHeight(30);
  TMetafile m;
  RecordInto(m, 200, 200, [&](TCanvas& canvas) {
    TRect r{10, 20, 110, 50};
    // Measuring leaves r alone. The height is 30 plus the frame on both sides: 30 + 2 × 3 = 36.
    EXPECT_EQ(object->Draw(canvas, r, 0, LXRMeasureOnly), 36);
    EXPECT_EQ(r, (TRect{10, 20, 110, 50}));
    EXPECT_EQ(object->Draw(canvas, r, 0, 0), 36);
    // Drawing shrinks each side of r by the frame width 3: 10→13, 20→23, 110→107, 50→47.
    EXPECT_EQ(r, (TRect{13, 23, 107, 47}));
  });
}

TEST_F(ControlTest, AnObjectIsDueUnlessItWouldRepeatItsValueDuringPreparation) {
  struct Case {
    bool repeated;
    const char* prev;  // null: Null
    const char* cur;
    TLXReportState state;
    bool due;
  };
  // Only while preparing or printing, with RepeatedValues off and an unchanged value, is the
  // object skipped. A Null previous value counts as a change.
  const Case cases[] = {
      {true, "a", "a", rsPrepare, true},  {false, "a", "a", rsPrepare, false},
      {false, "a", "b", rsPrepare, true}, {false, nullptr, "a", rsPrepare, true},
      {false, "a", "a", rsPrint, false},  {false, "a", "a", rsDesign, true},
      {false, "a", "a", rsNone, true},
  };
  for (const Case& c : cases) {
    auto* object = Add<TLXRControl>();
    object->LXPrintWhen()->SetRepeatedValues(c.repeated);
    object->SetPrevValue(c.prev ? Variant(c.prev) : Variant::Null());
    object->SetCurValue(Variant(c.cur));
    // An opaque object draws a fill rectangle, which shows whether it was drawn at all.
    object->SetTransparent(false);
    Report->State = c.state;
    TMetafile m;
    int height = -1;
    RecordInto(m, 100, 100, [&](TCanvas& canvas) {
      TRect r = object->BoundsRect();
      height = object->Draw(canvas, r, 0, 0);
    });
    // A drawn default object reports 22, and a skipped one reports 0 and draws no fill.
    EXPECT_EQ(height, c.due ? 22 : 0) << c.repeated << c.state;
    EXPECT_EQ(FillColours(m).size(), c.due ? 1u : 0u) << c.repeated << c.state;
  }
}

TEST_F(ControlTest, TheFirstTrueHighlightFillsAndAFailingOneIsPassedOver) {
  struct Case {
    std::vector<std::pair<const char*, TColor>> highLights;
    bool transparent;
    TBrushStyle brushStyle;
    TLXReportState state;
    std::vector<TColor> fills;
  };
  // The first true highlight's colour fills. False highlights are passed over, and so are failing
  // ones: a missing field, a non-boolean string or an empty expression. Field expressions read the
  // current row, Anna with Amount 3, so "> 5" is false. Design state draws no highlight, and an
  // opaque object without a true highlight fills with BackColor yellow unless its brush is clear.
  const Case cases[] = {
      {{}, true, bsSolid, rsPrepare, {}},
      {{{"1 = 1", clRed}, {"2 = 2", clBlue}}, true, bsSolid, rsPrepare, {clRed}},
      {{{"1 = 2", clRed}, {"2 = 2", clBlue}}, true, bsSolid, rsPrepare, {clBlue}},
      {{{"Missing = 1", clRed}, {"1 = 1", clBlue}}, true, bsSolid, rsPrepare, {clBlue}},
      {{{"'not a truth'", clRed}, {"", clLime}, {"1 = 1", clBlue}},
       true,
       bsSolid,
       rsPrint,
       {clBlue}},
      {{{"Orders.Amount > 5", clRed}}, true, bsSolid, rsPrepare, {}},
      {{{"Orders.Name = 'Anna'", clRed}}, true, bsSolid, rsPrepare, {clRed}},
      {{{"1 = 1", clRed}}, true, bsSolid, rsDesign, {}},
      {{{"1 = 2", clRed}}, false, bsSolid, rsPrepare, {clYellow}},
      {{}, false, bsClear, rsPrepare, {}},
  };
  for (const Case& c : cases) {
    auto* object = Add<TLXRControl>();
    for (const auto& [expression, colour] : c.highLights) {
      TLXRHighLight* h = object->HighLights()->Add();
      h->SetExpression(QString::fromUtf8(expression));
      h->SetColor(colour);
    }
    object->SetTransparent(c.transparent);
    object->SetBackColor(clYellow);
    object->SetBrushStyle(c.brushStyle);
    Report->State = c.state;
    TMetafile m;
    TBrushStyle after = bsSolid;
    RecordInto(m, 100, 100, [&](TCanvas& canvas) {
      TRect r = object->BoundsRect();
      object->Draw(canvas, r, 0, 0);
      after = canvas.Brush()->Style();
    });
    EXPECT_EQ(FillColours(m), c.fills) << c.highLights.size() << " " << c.state;
    // Whatever was filled, Draw leaves the canvas brush clear.
    EXPECT_EQ(after, bsClear);
  }
}

TEST_F(ControlTest, NamesGivenWhileTheReportReadsATemplateAreIgnored) {
  auto* a = Add<TLXRControl>();
  auto* b = Add<TLXRControl>();
  a->SetName(QStringLiteral("Same"));
  // A duplicate name among objects is refused.
  EXPECT_THROW(b->SetName(QStringLiteral("Same")), EComponentError);
  Report->Loading = true;
  // While Loading, SetName is ignored, even for a name no other object has.
  b->SetName(QStringLiteral("Same"));
  b->SetName(QStringLiteral("Other"));
  EXPECT_TRUE(b->Name().isEmpty());
  Report->Loading = false;
  b->SetName(QStringLiteral("Other"));
  EXPECT_EQ(b->Name(), QStringLiteral("Other"));
}

TEST_F(ControlTest, ASelectedObjectPaintsEightGripsAroundItsFrame) {
  auto* object = Add<TLXRControl>();
  object->SetBounds(20, 30, 60, 40);
  object->Frame()->SetWidth(2);
  Report->State = rsDesign;
  // Each state is painted once. The grip colour is gray while moving and the window-frame colour
  // otherwise.
  for (TLXRControlState state : {scsNothing, scsMove}) {
    object->SetSelected(true);
    object->SetLXRControlState(state);
    TMetafile m;
    RecordInto(m, 200, 200, [&](TCanvas& canvas) { object->Paint(canvas, 100); });
    std::vector<std::pair<int, int>> grips;
    std::vector<TColor> colours;
    TEmfEnumerator e(m);
    e.Enumerate([&](const TEmfEnumRecord& r, TEmfEnumerator& en) {
      // Each grip shows up as a LINETO whose start position is recorded.
      if (r.Type() == EMR_LINETO) {
        grips.emplace_back(r.PositionBefore.x, r.PositionBefore.y);
        colours.push_back(en.State().Pen.Pen.Color);
      }
      return true;
    });
    // Around the whole object, frame included: 20..80 x 30..70.
    const std::vector<std::pair<int, int>> expected = {{22, 32}, {77, 32}, {22, 67}, {77, 67},
                                                       {50, 32}, {50, 67}, {22, 50}, {77, 50}};
    // The grips come in this order: the four corners, then the top and bottom middles, then the
    // left and right middles. The middles sit at 50 = (20 + 80) / 2 and 50 = (30 + 70) / 2.
    EXPECT_EQ(grips, expected);
    for (TColor colour : colours)
      EXPECT_EQ(colour, state == scsMove ? clGray : ColorToRGB(clWindowFrame));
    object->SetSelected(false);
  }
}

}  // namespace
}  // namespace lxr::test
