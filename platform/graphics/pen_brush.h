/*
 * Declares the pen and the brush, the attributes lines and fills are drawn with, and the enums
 * their styles and modes take. Both are persistent objects whose values are read through inline
 * getters and changed through setters defined in pen_brush.cpp. Every setter or Assign that stores
 * a value reports it through Changed, which calls OnChange only when a handler is set.
 */
#pragma once

#include "platform/core/export_macro.h"
#include "platform/core/object.h"
#include "platform/core/typeinfo.h"
#include "platform/graphics/color.h"

namespace lxr {

LXR_ENUM(TPenStyle, psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame)
LXR_ENUM(TPenMode, pmBlack, pmWhite, pmNop, pmNot, pmCopy, pmNotCopy, pmMergePenNot, pmMaskPenNot,
         pmMergeNotPen, pmMaskNotPen, pmMerge, pmNotMerge, pmMask, pmNotMask, pmXor, pmNotXor)
LXR_ENUM(TBrushStyle, bsSolid, bsClear, bsHorizontal, bsVertical, bsFDiagonal, bsBDiagonal, bsCross,
         bsDiagCross)

// The pen lines and outlines are drawn with. A styled pen wider than one pixel draws solid.
class LXR_EXPORT TPen : public TPersistent {
  LXR_OBJECT(TPen, TPersistent)
 public:
  TPen() = default;
  static void DeclareProperties(TPropertyTable& table);
  void Assign(const TPersistent* source) override;

  TColor Color() const { return FColor; }
  void SetColor(TColor v);
  TPenMode Mode() const { return FMode; }
  void SetMode(TPenMode v);
  TPenStyle Style() const { return FStyle; }
  void SetStyle(TPenStyle v);
  int Width() const { return FWidth; }
  void SetWidth(int v);

  // OnChange is left out, so two pens with the same values but different handlers compare equal.
  bool operator==(const TPen& o) const {
    return FColor == o.FColor && FMode == o.FMode && FStyle == o.FStyle && FWidth == o.FWidth;
  }

  // Called with the pen as sender after a stored change; with no handler, changes go unreported.
  TNotifyEvent OnChange;

 private:
  void Changed() {
    if (OnChange) OnChange(this);
  }
  TColor FColor = clBlack;
  TPenMode FMode = pmCopy;
  TPenStyle FStyle = psSolid;
  // The setter refuses negative values here; 0 is allowed.
  int FWidth = 1;
};

// The brush areas are filled with.
class LXR_EXPORT TBrush : public TPersistent {
  LXR_OBJECT(TBrush, TPersistent)
 public:
  TBrush() = default;
  static void DeclareProperties(TPropertyTable& table);
  void Assign(const TPersistent* source) override;

  TColor Color() const { return FColor; }
  void SetColor(TColor v);
  TBrushStyle Style() const { return FStyle; }
  void SetStyle(TBrushStyle v);

  // Compares values only; OnChange is not part of equality.
  bool operator==(const TBrush& o) const { return FColor == o.FColor && FStyle == o.FStyle; }

  TNotifyEvent OnChange;

 private:
  void Changed() {
    if (OnChange) OnChange(this);
  }
  // A new brush is solid white; SetColor on a clear brush turns it solid again.
  TColor FColor = clWhite;
  TBrushStyle FStyle = bsSolid;
};

}  // namespace lxr
