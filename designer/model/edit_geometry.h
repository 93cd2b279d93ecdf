#pragma once

// The designer's editing geometry: grips, resizing, moving, crossing between bands, the rubber
// band and the arrow keys, as pure functions over plain rectangles, for the page view's mouse and
// key handlers to feed with the positions they receive and to apply what comes back.

#include <QPoint>
#include <QRect>
#include <Qt>
#include <optional>
#include <vector>

#include "engine/control.h"

namespace lxr {

// How far a grip reaches from its edge or middle, in pixels, bounds included.
inline constexpr int GripReach = 5;
// A band panel is its band's height plus the title.
inline constexpr int BandTitleHeight = 21;

// The grip of a Width x Height object that Point (relative to the object) is on. Columns are
// tried left, middle, right and in each the rows top, middle, bottom; the first zone holding
// the point wins, and the middle of both axes is no grip.
TLXRControlResize GripAt(int Width, int Height, QPoint Point);

// The cursor shown over a selected object's grip; none for scrNone (the parent's cursor shows).
std::optional<Qt::CursorShape> GripCursor(TLXRControlResize Grip);

// The object's bounds (in its band) after its Grip is dragged to Point (relative to the object).
// A grip changes the bounds only while the mouse stays inside the opposite edge, so a width or
// height never drops below 1; a grip dragged past that edge leaves the bounds as they are.
QRect ResizeByGrip(const QRect& Bounds, TLXRControlResize Grip, QPoint Point);

// The grid the objects snap to while moved. A size below 1 leaves that axis unsnapped.
struct TSnapGrid {
  bool SnapToGrid = false;
  int GridSizeX = 8;
  int GridSizeY = 8;
};

// The object's top left after a move: the mouse at Point (relative to the object) that went
// down at Start (also relative to it). Snapping rounds toward 0, negative positions too.
QPoint MovedTopLeft(QPoint TopLeft, QPoint Point, QPoint Start, const TSnapGrid& Grid);

// Where a moved object ends up among the bands.
struct TBandCrossing {
  int Band = 0;  // index of the band holding the object
  int Top = 0;   // the object's top in that band
  // The new panel height of the last band, grown to hold the object (band height + title).
  std::optional<int> PanelHeight{};
  friend bool operator==(const TBandCrossing&, const TBandCrossing&) = default;
};

// An object Height tall at Top in band Band of BandHeights (in list order). Above the band's top
// it goes to the previous band with its bottom on that band's bottom (Top 0 in the first band);
// below the band's bottom it goes to the next band at Top 0, and the last band grows instead.
// Raises EListError when Band is not an index of BandHeights.
TBandCrossing CrossBands(const std::vector<int>& BandHeights, int Band, int Top, int Height);

// A rubber band with corners at -1 (or any value of 0 or less) is not active.
struct TRubberBand {
  QPoint Start{-1, -1};  // where the left button went down, in the band's coordinates
  QPoint End{-1, -1};    // where the mouse is now
  bool Active() const;
  // The covered area, normalised: a drag toward the left or upward covers the same as the other
  // way round; a click without movement covers nothing.
  QRect Area() const;
};

// For each object rectangle of the band (Left, Top, Width, Height), whether the rubber band
// selects it: it does when the two share at least one pixel. Empty when the rubber band is not
// active (the band's objects keep their selection).
std::vector<bool> RubberBandSelection(const TRubberBand& Band, const std::vector<QRect>& Objects);

// The selected object's bounds after an arrow Key: with Shift, Left and Up shrink by 1 while the
// size is above 1, Right and Down grow by 1; with Ctrl (Shift not held) the object moves by 1,
// without snapping or crossing bands. Any other key or a plain arrow leaves it.
QRect ArrowKeyStep(const QRect& Bounds, int Key, Qt::KeyboardModifiers Modifiers);

}  // namespace lxr
