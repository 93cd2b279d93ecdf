/*
 * Implements the printable shapes: a base class that holds the stretch, line, rectangle, ellipse
 * and line-style settings, and three subclasses that only fix ShapeType and a display name. Each
 * setter stores a changed value and invalidates the object. Draw lets the base control draw or
 * measure first. When drawing, it then sizes a box inside the frame and pen, squares it when a
 * square or circle is chosen, and draws the shape once, or twice when doubled.
 * RegisterShapeClasses registers the three subclasses only.
 */
#include "engine/shapes.h"

#include <algorithm>

#include "engine/texts.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TLXRShape, TLXRControl)
LXR_IMPLEMENT_CLASS(TLXRLine, TLXRShape)
LXR_IMPLEMENT_CLASS(TLXRRectangle, TLXRShape)
LXR_IMPLEMENT_CLASS(TLXREllipse, TLXRShape)

// ---------------------------------------------------------------------------------------------
// Shape

void TLXRShape::DeclareProperties(TPropertyTable& table) {
  using C = TLXRShape;
  table.For<C>()
      .Enum("Stretch", &C::Stretch, &C::SetStretch)
      .Enum("LineStyle", &C::LineStyle, &C::SetLineStyle, lsSingle);
}

TLXRShape::TLXRShape(TComponent* AOwner) : TLXRControl(AOwner) {
  SetLineStyle(lsSingle);
}

// Assigning the value already held returns before Invalidate, so setting a property to the same
// value never triggers a redraw; the other setters follow the same pattern.
void TLXRShape::SetStretch(TShapeStretch Value) {
  if (FStretch == Value) return;
  FStretch = Value;
  Invalidate();
}

void TLXRShape::SetLineType(TLineType Value) {
  if (FLineType == Value) return;
  FLineType = Value;
  Invalidate();
}

void TLXRShape::SetRectangleType(TRectangleType Value) {
  if (FRectangleType == Value) return;
  FRectangleType = Value;
  Invalidate();
}

void TLXRShape::SetEllipseType(TEllipseType Value) {
  if (FEllipseType == Value) return;
  FEllipseType = Value;
  Invalidate();
}

void TLXRShape::SetLineStyle(TLineStyle Value) {
  if (FLineStyle == Value) return;
  FLineStyle = Value;
  Invalidate();
}

// Uses R's edges as given, with no allowance for frame or pen width.
void TLXRShape::DrawLine(TCanvas& ACanvas, const TRect& R) const {
  const int l = R.Left, t = R.Top, r = R.Right, b = R.Bottom;
  auto line = [&](int x1, int y1, int x2, int y2) {
    ACanvas.MoveTo(x1, y1);
    ACanvas.LineTo(x2, y2);
  };
  switch (FLineType) {
    case ltBottom:
      line(l, b, r, b);
      break;
    case ltLeft:
      line(l, t, l, b);
      break;
    case ltRight:
      line(r, t, r, b);
      break;
    case ltLeftDiagonal:
      line(l, t, r, b);
      break;
    case ltRightDiagonal:
      line(l, b, r, t);
      break;
    case ltHCenter:
      // Integer division rounds the centre down, e.g. Left 10 and Right 15 give x = 12.
      line((l + r) / 2, t, (l + r) / 2, b);
      break;
    case ltVCenter:
      line(l, (t + b) / 2, r, (t + b) / 2);
      break;
    case ltTop:
    default:  // a value read from elsewhere that names no line
      line(l, t, r, t);
      break;
  }
}

// Only objects of exactly these four classes with no highlights qualify, so any further subclass
// answers false.
bool TLXRShape::CanPassUndrawn() const {
  return IsExactly({&TLXRShape::StaticClass(), &TLXRLine::StaticClass(),
                    &TLXRRectangle::StaticClass(), &TLXREllipse::StaticClass()}) &&
         HighLights()->Count() == 0;
}

int TLXRShape::Draw(TCanvas& ACanvas, TRect& ARect, int intBandHeight, unsigned Flags) {
  // The height the band gives the object, frame included: a shape that reaches the band's
  // bottom fits its body inside the frame like one drawn at its own height.
  const int givenHeight = ARect.Height();
  // Measuring stops after the base call, leaving the canvas pen and brush untouched.
  const int result = TLXRControl::Draw(ACanvas, ARect, intBandHeight, Flags);
  if (Flags & LXRMeasureOnly) return result;

  const int frameWidth = Frame()->Width();
  ACanvas.Pen()->SetStyle(Frame()->Style());
  // A transparent shape keeps whatever brush the canvas already has.
  if (!Transparent()) {
    ACanvas.Brush()->SetStyle(bsSolid);
    ACanvas.Brush()->SetColor(BackColor());
  }
  const int pw = ACanvas.Pen()->Width();
  int x = pw / 2;
  int y = x;
  // With Width 100, pen width 1 and frame width 2, w = 100 - 1 - 4 + 1 = 96. With pen width 0, w
  // is 97 and the decrement below brings it to 96 as well.
  int w = Width() - pw - 2 * frameWidth + 1;
  // Only ssHeight uses the band-given height; ssTallest and ssNoStretch use the object's own
  // height.
  int h = (FStretch == ssHeight ? givenHeight : Height()) - pw - 2 * frameWidth + 1;
  if (pw == 0) {
    --w;
    --h;
  }
  // s is also the basis of the rounded-corner size (s / 4) for round rectangles, not only for
  // squares.
  const int s = std::min(w, h);
  const bool square = (ShapeType == stRectangle &&
                       (FRectangleType == rtSquare || FRectangleType == rtRoundSquare)) ||
                      (ShapeType == stEllipse && FEllipseType == etCircle);
  if (square) {
    // Centres the square in the box: with w 96 and h 40, s is 40 and x moves right by 28.
    x += (w - s) / 2;
    y += (h - s) / 2;
    w = s;
    h = s;
  }
  x += ARect.Left;
  y += ARect.Top;

  const bool doubled = FLineStyle == lsDouble;
  const int d = 2 * pw;
  switch (ShapeType) {
    case stLine:
      // A line is drawn on ARect itself, ignoring the pen- and frame-adjusted box computed above.
      DrawLine(ACanvas, ARect);
      // The inner copy is inset by twice the pen width on every side, e.g. 2 pixels with a 1-pixel
      // pen.
      if (doubled) DrawLine(ACanvas, ARect.Inflated(-d, -d));
      break;
    case stRectangle:
      if (FRectangleType == rtRoundRect || FRectangleType == rtRoundSquare) {
        ACanvas.RoundRect(x, y, x + w, y + h, s / 4, s / 4);
        if (doubled) ACanvas.RoundRect(x + d, y + d, x + w - d, y + h - d, s / 4, s / 4);
      } else {
        ACanvas.Rectangle(x, y, x + w, y + h);
        if (doubled) ACanvas.Rectangle(x + d, y + d, x + w - d, y + h - d);
      }
      break;
    case stEllipse:
      ACanvas.Ellipse(x, y, x + w, y + h);
      if (doubled) ACanvas.Ellipse(x + d, y + d, x + w - d, y + h - d);
      break;
  }
  return result;
}

// ---------------------------------------------------------------------------------------------
// Line, rectangle, ellipse

void TLXRLine::DeclareProperties(TPropertyTable& table) {
  using C = TLXRLine;
  table.For<C>().Enum("LineType", &C::LineType, &C::SetLineType);
}

TLXRLine::TLXRLine(TComponent* AOwner) : TLXRShape(AOwner) {
  ShapeType = stLine;
  SetDisplayName(GetString(LanguageShift(), 1017));
}

void TLXRRectangle::DeclareProperties(TPropertyTable& table) {
  using C = TLXRRectangle;
  table.For<C>().Enum("RectangleType", &C::RectangleType, &C::SetRectangleType);
}

TLXRRectangle::TLXRRectangle(TComponent* AOwner) : TLXRShape(AOwner) {
  ShapeType = stRectangle;
  SetDisplayName(GetString(LanguageShift(), 1018));
}

void TLXREllipse::DeclareProperties(TPropertyTable& table) {
  using C = TLXREllipse;
  table.For<C>().Enum("EllipseType", &C::EllipseType, &C::SetEllipseType);
}

TLXREllipse::TLXREllipse(TComponent* AOwner) : TLXRShape(AOwner) {
  ShapeType = stEllipse;
  SetDisplayName(GetString(LanguageShift(), 1019));
}

void RegisterShapeClasses() {
  RegisterClasses(
      {&TLXRLine::StaticClass(), &TLXRRectangle::StaticClass(), &TLXREllipse::StaticClass()});
}

}  // namespace lxr
