#pragma once

// What the designer's tool bars show of the first selected object, as plain values: the window
// maps them to its controls (the $2B10 message) without applying anything.

#include <QString>
#include <array>

#include "platform/data/field.h"
#include "platform/graphics/color.h"
#include "platform/graphics/pen_brush.h"

namespace lxr {

class TLXRControl;

struct TSelectionToolState {
  // False without a selected object: the status panel is empty, cut, copy and delete disabled,
  // and the other fields keep their defaults (the bars keep what they show).
  bool HasObject = false;
  QString FontName;
  QString FontSize;  // decimal text
  bool Bold = false, Italic = false, Underline = false;
  TAlignment Alignment = taLeftJustify;
  // The frame's lines: top, bottom, left, right.
  std::array<bool, 4> Lines{};
  TColor BackColor = clWhite, FrameColor = clBlack, FontColor = clBlack;
  TPenStyle PenStyle = psSolid;
  TBrushStyle BrushStyle = bsSolid;
  int FrameWidth = 1;
  // "(L:%d,T:%d),(W:%d,H:%d)" of its bounds; empty without an object.
  QString Bounds;
  bool operator==(const TSelectionToolState&) const = default;
};

// The state of Control (null: no object selected).
TSelectionToolState SelectionToolState(const TLXRControl* Control);

}  // namespace lxr
