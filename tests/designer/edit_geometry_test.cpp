// The designer's editing geometry: which grip a point is on, resizing and moving with their
// guards, crossing into the neighbouring band, the rubber band and the arrow keys.
#include "designer/model/edit_geometry.h"

#include <gtest/gtest.h>

#include "platform/core/exceptions.h"

namespace lxr {
namespace {

TEST(EditGeometryGrips, FirstZoneWinsInColumnThenRowOrder) {
  struct Case {
    int Width, Height;
    QPoint Point;
    TLXRControlResize Grip;
  };
  const Case cases[] = {
      // 20 x 20: the zones meet at 5 and 15 on each axis.
      {20, 20, {3, 3}, scrLeftTop},
      {20, 20, {5, 2}, scrLeftTop},  // left column before the middle one
      {20, 20, {10, 2}, scrTop},
      {20, 20, {10, 10}, scrNone},  // the middle of both axes is no grip
      {20, 20, {20, 20}, scrRightBottom},
      {20, 20, {16, 15}, scrRight},  // middle row before the bottom one
      {20, 20, {15, 15}, scrNone},   // middle column before the right one
      {20, 20, {0, 10}, scrLeft},
      {20, 20, {20, 0}, scrRightTop},
      {20, 20, {0, 20}, scrLeftBottom},
      {20, 20, {10, 20}, scrBottom},
      // A large object: between the zones there is no grip.
      {100, 60, {50, 3}, scrTop},
      {100, 60, {45, 60}, scrBottom},
      {100, 60, {44, 3}, scrNone},
      {100, 60, {3, 20}, scrNone},
      {100, 60, {95, 30}, scrRight},
      {100, 60, {94, 30}, scrNone},
      {100, 60, {60, 40}, scrNone},
      // Odd sizes: the half rounds toward zero.
      {21, 21, {15, 15}, scrNone},  // the middle column reaches 15
      {21, 21, {15, 16}, scrBottom},
      {21, 21, {16, 10}, scrRight},
      {21, 21, {16, 16}, scrRightBottom},
      // A small object: the left column covers the middle, the middle the right.
      {6, 6, {3, 3}, scrLeftTop},
      {6, 6, {6, 3}, scrTop},
      {6, 6, {6, 6}, scrNone},
  };
  for (const Case& c : cases)
    EXPECT_EQ(GripAt(c.Width, c.Height, c.Point), c.Grip)
        << c.Width << " x " << c.Height << " at " << c.Point.x() << "," << c.Point.y();
}

TEST(EditGeometryGrips, CursorFollowsTheGripsDirection) {
  EXPECT_EQ(GripCursor(scrLeftTop), Qt::SizeFDiagCursor);
  EXPECT_EQ(GripCursor(scrRightBottom), Qt::SizeFDiagCursor);
  EXPECT_EQ(GripCursor(scrTop), Qt::SizeVerCursor);
  EXPECT_EQ(GripCursor(scrBottom), Qt::SizeVerCursor);
  EXPECT_EQ(GripCursor(scrRightTop), Qt::SizeBDiagCursor);
  EXPECT_EQ(GripCursor(scrLeftBottom), Qt::SizeBDiagCursor);
  EXPECT_EQ(GripCursor(scrLeft), Qt::SizeHorCursor);
  EXPECT_EQ(GripCursor(scrRight), Qt::SizeHorCursor);
  EXPECT_EQ(GripCursor(scrNone), std::nullopt);
}

TEST(EditGeometryResize, EachGripMovesItsEdgesWhileInsideTheOppositeOnes) {
  const QRect bounds(100, 50, 40, 30);
  struct Case {
    TLXRControlResize Grip;
    QPoint Point;
    QRect Expected;
  };
  const Case cases[] = {
      {scrLeftTop, {10, 5}, QRect(110, 55, 30, 25)},
      {scrLeftTop, {-10, -5}, QRect(90, 45, 50, 35)},
      {scrTop, {7, 5}, QRect(100, 55, 40, 25)},
      {scrRightTop, {50, 5}, QRect(100, 55, 50, 25)},
      {scrLeft, {10, 99}, QRect(110, 50, 30, 30)},
      {scrRight, {25, -99}, QRect(100, 50, 25, 30)},
      {scrLeftBottom, {10, 40}, QRect(110, 50, 30, 40)},
      {scrBottom, {-99, 10}, QRect(100, 50, 40, 10)},
      {scrRightBottom, {45, 35}, QRect(100, 50, 45, 35)},
      {scrNone, {10, 10}, bounds},
      // The last allowed step leaves one pixel.
      {scrLeft, {39, 0}, QRect(139, 50, 1, 30)},
      {scrRight, {1, 0}, QRect(100, 50, 1, 30)},
      {scrTop, {0, 29}, QRect(100, 79, 40, 1)},
      {scrBottom, {0, 1}, QRect(100, 50, 40, 1)},
      // Dragged onto or past the opposite edge: nothing changes.
      {scrLeft, {40, 0}, bounds},
      {scrLeft, {70, 0}, bounds},
      {scrRight, {0, 0}, bounds},
      {scrRight, {-5, 0}, bounds},
      {scrTop, {0, 30}, bounds},
      {scrBottom, {0, -3}, bounds},
      // A corner changes only when both of its edges may move.
      {scrLeftTop, {50, 5}, bounds},
      {scrLeftTop, {5, 30}, bounds},
      {scrRightTop, {0, 5}, bounds},
      {scrLeftBottom, {10, 0}, bounds},
      {scrRightBottom, {45, -1}, bounds},
  };
  for (const Case& c : cases) {
    const QRect result = ResizeByGrip(bounds, c.Grip, c.Point);
    EXPECT_EQ(result, c.Expected) << c.Grip << " to " << c.Point.x() << "," << c.Point.y();
    EXPECT_GE(result.width(), 1);
    EXPECT_GE(result.height(), 1);
  }
}

TEST(EditGeometryMove, FollowsTheMouseAndSnapsTowardZero) {
  struct Case {
    QPoint TopLeft, Point, Start;
    TSnapGrid Grid;
    QPoint Expected;
  };
  const TSnapGrid off{.SnapToGrid = false, .GridSizeX = 8, .GridSizeY = 4};
  const TSnapGrid grid{.SnapToGrid = true, .GridSizeX = 8, .GridSizeY = 4};
  const Case cases[] = {
      {{40, 20}, {13, 9}, {3, 2}, off, {50, 27}},
      {{40, 20}, {13, 9}, {3, 2}, grid, {48, 24}},
      {{40, 20}, {3, 2}, {3, 2}, grid, {40, 20}},
      {{40, 20}, {11, 6}, {3, 2}, grid, {48, 24}},  // exactly on the grid
      // Negative positions snap toward 0, not down.
      {{2, 1}, {0, 0}, {9, 7}, grid, {0, -4}},
      {{2, 1}, {0, 0}, {11, 4}, grid, {-8, 0}},
      {{2, 1}, {0, 0}, {19, 4}, off, {-17, -3}},
      // A grid size below 1 leaves its axis unsnapped instead of dividing by zero.
      {{40, 20}, {13, 9}, {3, 2}, {.SnapToGrid = true, .GridSizeX = 0, .GridSizeY = 4}, {50, 24}},
      {{40, 20}, {13, 9}, {3, 2}, {.SnapToGrid = true, .GridSizeX = 8, .GridSizeY = -1}, {48, 27}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(MovedTopLeft(c.TopLeft, c.Point, c.Start, c.Grid), c.Expected)
        << c.Point.x() << "," << c.Point.y() << " from " << c.Start.x() << "," << c.Start.y();
}

TEST(EditGeometryBands, CrossingIntoTheNeighbouringBand) {
  const std::vector<int> heights{40, 60, 30};
  struct Case {
    int Band, Top, Height;
    TBandCrossing Expected;
  };
  const Case cases[] = {
      {1, 10, 20, {.Band = 1, .Top = 10}},   // inside: stays
      {1, 40, 20, {.Band = 1, .Top = 40}},   // bottom on the band's bottom: stays
      {1, 0, 20, {.Band = 1, .Top = 0}},     // top on the band's top: stays
      {1, -1, 20, {.Band = 0, .Top = 20}},   // above: bottom on the previous band's bottom
      {2, -5, 10, {.Band = 1, .Top = 50}},
      {0, -7, 20, {.Band = 0, .Top = 0}},    // above the first band: stops at 0
      {1, 41, 20, {.Band = 2, .Top = 0}},    // below: to the next band's top
      {0, 30, 20, {.Band = 1, .Top = 0}},
      {2, 25, 10, {.Band = 2, .Top = 25, .PanelHeight = 25 + 10 + BandTitleHeight}},  // last grows
      {2, 20, 10, {.Band = 2, .Top = 20}},
      // Taller than the first band: held at 0 there, it still overflows to the next band.
      {0, -3, 50, {.Band = 1, .Top = 0}},
      // Taller than the previous band: its bottom still lands on that band's bottom.
      {1, -1, 50, {.Band = 0, .Top = -10}},
  };
  for (const Case& c : cases) {
    const TBandCrossing result = CrossBands(heights, c.Band, c.Top, c.Height);
    EXPECT_EQ(result, c.Expected) << "band " << c.Band << " top " << c.Top << " height "
                                  << c.Height << " -> band " << result.Band << " top "
                                  << result.Top << " panel " << result.PanelHeight.value_or(-1);
  }
  // One band only: it is first and last, so it stops at 0 above and grows below.
  EXPECT_EQ(CrossBands({30}, 0, -4, 10), (TBandCrossing{.Band = 0, .Top = 0}));
  EXPECT_EQ(CrossBands({30}, 0, 25, 10),
            (TBandCrossing{.Band = 0, .Top = 25, .PanelHeight = 35 + BandTitleHeight}));
}

TEST(EditGeometryBands, BandOutsideTheListIsRefused) {
  EXPECT_THROW(CrossBands({40, 60}, 2, 0, 10), EListError);
  EXPECT_THROW(CrossBands({40, 60}, -1, 0, 10), EListError);
  EXPECT_THROW(CrossBands({}, 0, 0, 10), EListError);
}

TEST(EditGeometryRubberBand, SelectsWhatItSharesAPixelWithInAnyDirection) {
  // Objects of one band as (Left, Top, Width, Height).
  const std::vector<QRect> objects{
      QRect(10, 10, 20, 10),  // 10..29 x 10..19
      QRect(50, 10, 20, 10),  // 50..69 x 10..19
      QRect(10, 40, 60, 5),   // 10..69 x 40..44
  };
  struct Case {
    const char* Name;
    QPoint Start, End;
    std::vector<bool> Expected;
  };
  const Case cases[] = {
      {"covers the first", {5, 5}, {35, 25}, {true, false, false}},
      {"same, dragged up and left", {35, 25}, {5, 5}, {true, false, false}},
      {"same, dragged down and left", {35, 5}, {5, 25}, {true, false, false}},
      {"same, dragged up and right", {5, 25}, {35, 5}, {true, false, false}},
      {"overlaps two partly", {25, 15}, {55, 16}, {true, true, false}},
      {"overlaps two partly, reversed", {55, 16}, {25, 15}, {true, true, false}},
      {"inside one", {60, 41}, {62, 43}, {false, false, true}},
      {"ends on an object's left edge", {1, 1}, {10, 30}, {false, false, false}},
      {"starts just past an object's right edge", {30, 1}, {49, 30}, {false, false, false}},
      {"reaches an object's first pixel", {1, 1}, {11, 11}, {true, false, false}},
      {"plain click on an object", {15, 15}, {15, 15}, {false, false, false}},
      {"line without height", {1, 15}, {99, 15}, {false, false, false}},
      {"everything", {99, 99}, {1, 1}, {true, true, true}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(RubberBandSelection({.Start = c.Start, .End = c.End}, objects), c.Expected)
        << c.Name;
}

TEST(EditGeometryRubberBand, CornerAtZeroOrBelowIsNoRubberBand) {
  const std::vector<QRect> objects{QRect(0, 0, 20, 20)};
  EXPECT_FALSE(TRubberBand().Active());
  for (const TRubberBand band : {TRubberBand{.Start = {0, 5}, .End = {30, 30}},
                                 TRubberBand{.Start = {5, 0}, .End = {30, 30}},
                                 TRubberBand{.Start = {5, 5}, .End = {-1, 30}},
                                 TRubberBand{.Start = {5, 5}, .End = {30, 0}}}) {
    EXPECT_FALSE(band.Active());
    EXPECT_TRUE(RubberBandSelection(band, objects).empty());
  }
  EXPECT_EQ(RubberBandSelection({.Start = {1, 1}, .End = {2, 2}}, objects),
            std::vector<bool>{true});
  EXPECT_EQ(TRubberBand({.Start = {30, 40}, .End = {10, 5}}).Area(), QRect(10, 5, 20, 35));
  EXPECT_TRUE(TRubberBand({.Start = {30, 40}, .End = {30, 40}}).Area().isEmpty());
}

TEST(EditGeometryKeys, ShiftResizesCtrlMovesPlainArrowsLeave) {
  const QRect bounds(10, 20, 30, 40);
  const auto shift = Qt::KeyboardModifiers(Qt::ShiftModifier);
  const auto ctrl = Qt::KeyboardModifiers(Qt::ControlModifier);
  const auto both = Qt::ShiftModifier | Qt::ControlModifier;
  const auto none = Qt::KeyboardModifiers();
  struct Case {
    QRect Bounds;
    int Key;
    Qt::KeyboardModifiers Modifiers;
    QRect Expected;
  };
  const Case cases[] = {
      {bounds, Qt::Key_Left, shift, QRect(10, 20, 29, 40)},
      {bounds, Qt::Key_Up, shift, QRect(10, 20, 30, 39)},
      {bounds, Qt::Key_Right, shift, QRect(10, 20, 31, 40)},
      {bounds, Qt::Key_Down, shift, QRect(10, 20, 30, 41)},
      // Never below one pixel.
      {QRect(10, 20, 1, 40), Qt::Key_Left, shift, QRect(10, 20, 1, 40)},
      {QRect(10, 20, 30, 1), Qt::Key_Up, shift, QRect(10, 20, 30, 1)},
      {QRect(10, 20, 2, 2), Qt::Key_Left, shift, QRect(10, 20, 1, 2)},
      {bounds, Qt::Key_Left, ctrl, QRect(9, 20, 30, 40)},
      {bounds, Qt::Key_Up, ctrl, QRect(10, 19, 30, 40)},
      {bounds, Qt::Key_Right, ctrl, QRect(11, 20, 30, 40)},
      {bounds, Qt::Key_Down, ctrl, QRect(10, 21, 30, 40)},
      // Moving by key may leave the band: no crossing, no clamping.
      {QRect(0, 0, 5, 5), Qt::Key_Left, ctrl, QRect(-1, 0, 5, 5)},
      {QRect(0, 0, 5, 5), Qt::Key_Up, ctrl, QRect(0, -1, 5, 5)},
      // Shift wins over Ctrl.
      {bounds, Qt::Key_Right, both, QRect(10, 20, 31, 40)},
      // Plain arrows move the focus instead; other keys do nothing here.
      {bounds, Qt::Key_Left, none, bounds},
      {bounds, Qt::Key_Down, none, bounds},
      {bounds, Qt::Key_Delete, ctrl, bounds},
      {bounds, Qt::Key_A, shift, bounds},
      {bounds, Qt::Key_Right, Qt::KeyboardModifiers(Qt::AltModifier), bounds},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ArrowKeyStep(c.Bounds, c.Key, c.Modifiers), c.Expected)
        << "key " << c.Key << " modifiers " << c.Modifiers.toInt();
}

}  // namespace
}  // namespace lxr
