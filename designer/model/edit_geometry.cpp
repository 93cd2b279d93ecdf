// The designer's editing geometry: grips, resizing, moving, band crossing, rubber band, keys.
#include "designer/model/edit_geometry.h"

#include <algorithm>
#include <cstdlib>

#include "platform/core/exceptions.h"

namespace lxr {

namespace {

// Whether Value lies in [Centre - GripReach, Centre + GripReach], bounds included.
bool Near(int Value, int Centre) {
  return Value >= Centre - GripReach && Value <= Centre + GripReach;
}

// The zone along one axis of Size: 0 start, 1 middle, 2 end, -1 none; the first wins.
int Zone(int Value, int Size) {
  if (Value >= 0 && Value <= GripReach) return 0;
  if (Near(Value, Size / 2)) return 1;
  if (Value >= Size - GripReach && Value <= Size) return 2;
  return -1;
}

// Rounds Value down to a multiple of Size toward 0; a Size below 1 leaves it.
int Snap(int Value, int Size) {
  return Size < 1 ? Value : Value / Size * Size;
}

// Whether A and B (Left, Top, Width, Height) share a pixel. QRect::intersects is not used: it
// treats a rectangle without height but with width as covering pixels.
bool SharePixel(const QRect& A, const QRect& B) {
  if (A.width() <= 0 || A.height() <= 0 || B.width() <= 0 || B.height() <= 0) return false;
  return A.x() < B.x() + B.width() && B.x() < A.x() + A.width() && A.y() < B.y() + B.height() &&
         B.y() < A.y() + A.height();
}

}  // namespace

TLXRControlResize GripAt(int Width, int Height, QPoint Point) {
  static constexpr TLXRControlResize Grips[3][3] = {
      {scrLeftTop, scrLeft, scrLeftBottom},
      {scrTop, scrNone, scrBottom},
      {scrRightTop, scrRight, scrRightBottom},
  };
  const int column = Zone(Point.x(), Width);
  const int row = Zone(Point.y(), Height);
  return column < 0 || row < 0 ? scrNone : Grips[column][row];
}

std::optional<Qt::CursorShape> GripCursor(TLXRControlResize Grip) {
  switch (Grip) {
    case scrLeftTop:
    case scrRightBottom:
      return Qt::SizeFDiagCursor;
    case scrTop:
    case scrBottom:
      return Qt::SizeVerCursor;
    case scrRightTop:
    case scrLeftBottom:
      return Qt::SizeBDiagCursor;
    case scrLeft:
    case scrRight:
      return Qt::SizeHorCursor;
    case scrNone:
      break;
  }
  return std::nullopt;
}

QRect ResizeByGrip(const QRect& Bounds, TLXRControlResize Grip, QPoint Point) {
  const int x = Point.x(), y = Point.y();
  const int w = Bounds.width(), h = Bounds.height();
  const bool left = Grip == scrLeftTop || Grip == scrLeft || Grip == scrLeftBottom;
  const bool right = Grip == scrRightTop || Grip == scrRight || Grip == scrRightBottom;
  const bool top = Grip == scrLeftTop || Grip == scrTop || Grip == scrRightTop;
  const bool bottom = Grip == scrLeftBottom || Grip == scrBottom || Grip == scrRightBottom;
  // A corner moves only when both of its edges stay inside the opposite ones.
  if ((left && x >= w) || (right && x <= 0) || (top && y >= h) || (bottom && y <= 0)) return Bounds;
  QRect result = Bounds;
  if (left) result.setRect(Bounds.x() + x, result.y(), w - x, result.height());
  if (right) result.setWidth(x);
  if (top) result.setRect(result.x(), Bounds.y() + y, result.width(), h - y);
  if (bottom) result.setHeight(y);
  return result;
}

QPoint MovedTopLeft(QPoint TopLeft, QPoint Point, QPoint Start, const TSnapGrid& Grid) {
  QPoint result = TopLeft + Point - Start;
  if (Grid.SnapToGrid)
    result = QPoint(Snap(result.x(), Grid.GridSizeX), Snap(result.y(), Grid.GridSizeY));
  return result;
}

TBandCrossing CrossBands(const std::vector<int>& BandHeights, int Band, int Top, int Height) {
  if (Band < 0 || static_cast<size_t>(Band) >= BandHeights.size())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(Band));
  TBandCrossing result{.Band = Band, .Top = Top};
  if (Top < 0) {
    if (Band > 0) {
      result.Band = Band - 1;
      result.Top = BandHeights[Band - 1] - Height;
      return result;
    }
    result.Top = 0;
  }
  if (result.Top + Height > BandHeights[Band]) {
    if (static_cast<size_t>(Band) + 1 < BandHeights.size()) {
      result.Band = Band + 1;
      result.Top = 0;
    } else {
      result.PanelHeight = result.Top + Height + BandTitleHeight;
    }
  }
  return result;
}

bool TRubberBand::Active() const {
  return Start.x() > 0 && Start.y() > 0 && End.x() > 0 && End.y() > 0;
}

QRect TRubberBand::Area() const {
  // The band covers from the nearer corner up to the mouse, not the mouse's pixel itself.
  return QRect(QPoint(std::min(Start.x(), End.x()), std::min(Start.y(), End.y())),
               QSize(std::abs(End.x() - Start.x()), std::abs(End.y() - Start.y())));
}

std::vector<bool> RubberBandSelection(const TRubberBand& Band, const std::vector<QRect>& Objects) {
  std::vector<bool> selected;
  if (!Band.Active()) return selected;
  const QRect area = Band.Area();
  selected.reserve(Objects.size());
  for (const QRect& object : Objects) selected.push_back(SharePixel(area, object));
  return selected;
}

QRect ArrowKeyStep(const QRect& Bounds, int Key, Qt::KeyboardModifiers Modifiers) {
  QRect result = Bounds;
  if (Modifiers & Qt::ShiftModifier) {
    switch (Key) {
      case Qt::Key_Left:
        if (result.width() > 1) result.setWidth(result.width() - 1);
        break;
      case Qt::Key_Up:
        if (result.height() > 1) result.setHeight(result.height() - 1);
        break;
      case Qt::Key_Right:
        result.setWidth(result.width() + 1);
        break;
      case Qt::Key_Down:
        result.setHeight(result.height() + 1);
        break;
      default:
        break;
    }
  } else if (Modifiers & Qt::ControlModifier) {
    switch (Key) {
      case Qt::Key_Left:
        result.translate(-1, 0);
        break;
      case Qt::Key_Up:
        result.translate(0, -1);
        break;
      case Qt::Key_Right:
        result.translate(1, 0);
        break;
      case Qt::Key_Down:
        result.translate(0, 1);
        break;
      default:
        break;
    }
  }
  return result;
}

}  // namespace lxr
