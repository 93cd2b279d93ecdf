#pragma once

#include <memory>

#include "platform/core/component.h"
#include "platform/core/export_macro.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/pen_brush.h"
#include "platform/graphics/picture.h"

namespace lxr {

LXR_ENUM(TLXFrameSide, ftTop, ftBottom, ftLeft, ftRight)
using TLXFrameType = TSet<TLXFrameSide>;
// Scoped: band types use the same value names.
LXR_ENUM_CLASS(TLXPicType, btNone, btCenter, btStretch, btTile, btTileAsFrame, btCorners)

// The decoration of a rectangle: up to four lines with one pen, a background colour and a
// background picture with a placement. Pages and printable objects each have one.
class LXR_EXPORT TLXRFrame : public TPersistent {
  LXR_OBJECT(TLXRFrame, TPersistent)
 public:
  TLXRFrame();
  ~TLXRFrame() override;
  static void DeclareProperties(TPropertyTable& table);
  // Copies lines, pen, colours, picture and placement; not the parent.
  void Assign(const TPersistent* source) override;

  TColor Color() const { return FColor; }
  void SetColor(TColor v);
  TPenStyle Style() const { return FPenStyle; }
  void SetStyle(TPenStyle v);
  int Width() const { return FWidth; }
  void SetWidth(int v);
  TLXFrameType FrameType() const;
  void SetFrameType(TLXFrameType v);
  TColor BackColor() const { return FBackColor; }
  void SetBackColor(TColor v);
  TPicture* Picture() const { return FPicture.get(); }
  void SetPicture(const TPicture* v);
  TLXPicType PicType() const { return FPicType; }
  void SetPicType(TLXPicType v) { FPicType = v; }

  // The four lines by index: 0 top, 1 bottom, 2 left, 3 right.
  bool Line(int index) const;
  void SetLine(int index, bool value);
  bool DrawTop() const { return FTop; }
  bool DrawBottom() const { return FBottom; }
  bool DrawLeft() const { return FLeft; }
  bool DrawRight() const { return FRight; }

  // The component repainted when a setting changes (not owned).
  TComponent* Parent() const { return FParent; }
  void SetParent(TComponent* parent) { FParent = parent; }
  // Raised instead of the repaint when a setting changes while a parent is set.
  TNotifyEvent OnChange;

  bool AnyFrame() const { return FTop || FBottom || FLeft || FRight; }
  // The line width, plus the picture's larger side when it decorates the edges.
  int GetFrameWidth() const;
  // Gives the pen the frame's width, style and colour.
  void SetPen(TPen* pen) const;
  // Background, picture and lines around `rect`; leaves the brush clear.
  void DrawFrame(TCanvas& canvas, const TRect& rect) const;

 private:
  void Changed();
  void DrawTile(TCanvas& canvas, const TRect& area, const QImage& tile, int x, int y) const;

  bool FBottom = false, FLeft = false, FRight = false, FTop = false;
  TComponent* FParent = nullptr;
  TPenStyle FPenStyle = psSolid;
  int FWidth = 1;
  TColor FColor = clBlack;
  TColor FBackColor = clWhite;
  std::unique_ptr<TPicture> FPicture;
  TLXPicType FPicType = TLXPicType::btNone;
};

}  // namespace lxr
