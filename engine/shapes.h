#pragma once

// The graphic printable objects: lines, rectangles (plain, rounded, square) and ellipses or
// circles, drawn with the pen the frame leaves on the canvas, single or doubled.

#include "engine/control.h"
#include "platform/core/export_macro.h"

namespace lxr {

LXR_ENUM(TLineStyle, lsSingle, lsDouble)
// ssTallest is stored and offered but draws as ssNoStretch; ssHeight reaches the bottom of the
// band the shape prints in.
LXR_ENUM(TShapeStretch, ssNoStretch, ssTallest, ssHeight)
LXR_ENUM(TShapeType, stLine, stRectangle, stEllipse)
// ltHCenter is the vertical line at the horizontal centre, ltVCenter the horizontal line at the
// vertical centre.
LXR_ENUM(TLineType, ltTop, ltBottom, ltLeft, ltRight, ltLeftDiagonal, ltRightDiagonal, ltHCenter,
         ltVCenter)
LXR_ENUM(TRectangleType, rtRectangle, rtRoundRect, rtSquare, rtRoundSquare)
LXR_ENUM(TEllipseType, etEllipse, etCircle)

class LXR_EXPORT TLXRShape : public TLXRControl {
  LXR_OBJECT(TLXRShape, TLXRControl)
 public:
  explicit TLXRShape(TComponent* AOwner);
  static void DeclareProperties(TPropertyTable& table);

  // Measuring answers the base's height; drawing draws the shape inside the frame (a line on
  // the object's own rectangle) and answers the same.
  int Draw(TCanvas& ACanvas, TRect& ARect, int intBandHeight, unsigned Flags) override;
  // Drawing leaves nothing in a shape.
  bool CanPassUndrawn() const override;
  // The one line of R that LineType names, from its first point to its second.
  void DrawLine(TCanvas& ACanvas, const TRect& R) const;

  TShapeType ShapeType = stLine;

  TShapeStretch Stretch() const { return FStretch; }
  void SetStretch(TShapeStretch Value);
  TLineType LineType() const { return FLineType; }
  void SetLineType(TLineType Value);
  TRectangleType RectangleType() const { return FRectangleType; }
  void SetRectangleType(TRectangleType Value);
  TEllipseType EllipseType() const { return FEllipseType; }
  void SetEllipseType(TEllipseType Value);
  TLineStyle LineStyle() const { return FLineStyle; }
  void SetLineStyle(TLineStyle Value);

 private:
  TShapeStretch FStretch = ssNoStretch;
  TLineType FLineType = ltTop;
  TRectangleType FRectangleType = rtRectangle;
  TEllipseType FEllipseType = etEllipse;
  TLineStyle FLineStyle = lsSingle;
};

class LXR_EXPORT TLXRLine : public TLXRShape {
  LXR_OBJECT(TLXRLine, TLXRShape)
 public:
  explicit TLXRLine(TComponent* AOwner);
  static void DeclareProperties(TPropertyTable& table);
};

class LXR_EXPORT TLXRRectangle : public TLXRShape {
  LXR_OBJECT(TLXRRectangle, TLXRShape)
 public:
  explicit TLXRRectangle(TComponent* AOwner);
  static void DeclareProperties(TPropertyTable& table);
};

class LXR_EXPORT TLXREllipse : public TLXRShape {
  LXR_OBJECT(TLXREllipse, TLXRShape)
 public:
  explicit TLXREllipse(TComponent* AOwner);
  static void DeclareProperties(TPropertyTable& table);
};

// Registers the shapes for streaming, in the order the designer offers them.
LXR_EXPORT void RegisterShapeClasses();

}  // namespace lxr
