#pragma once

#include <QString>
#include <vector>

#include "platform/core/export_macro.h"
#include "platform/graphics/font_metrics.h"
#include "platform/graphics/geometry.h"

namespace lxr {

// Text drawing flags, with their customary values (they are stored in templates and passed
// around as numbers). With DT_TABSTOP the high byte holds the tab size in characters instead of
// the flags that live there.
constexpr unsigned DT_TOP = 0x0;
constexpr unsigned DT_LEFT = 0x0;
constexpr unsigned DT_CENTER = 0x1;
constexpr unsigned DT_RIGHT = 0x2;
constexpr unsigned DT_VCENTER = 0x4;
constexpr unsigned DT_BOTTOM = 0x8;
constexpr unsigned DT_WORDBREAK = 0x10;
constexpr unsigned DT_SINGLELINE = 0x20;
constexpr unsigned DT_EXPANDTABS = 0x40;
constexpr unsigned DT_TABSTOP = 0x80;
constexpr unsigned DT_NOCLIP = 0x100;
constexpr unsigned DT_EXTERNALLEADING = 0x200;
constexpr unsigned DT_CALCRECT = 0x400;
constexpr unsigned DT_NOPREFIX = 0x800;

// A piece of a line between tabs, drawn at its own x.
struct LXR_EXPORT TTextRun {
  QString Text;
  int X = 0;  // left edge
  int Width = 0;
};

struct LXR_EXPORT TTextLine {
  QString Text;  // what is shown: line breaks removed, '&' prefixes resolved, tabs kept
  int X = 0;     // left edge after alignment
  int Y = 0;     // top of the line
  int Baseline = 0;
  int Width = 0;  // sum of the integer advances (tabs to their stops); blanks at a wrap excluded
  int UnderlineIndex = -1;  // index in Text of the '&'-prefixed character, -1 when none
  int UnderlineX = 0, UnderlineWidth = 0;
  std::vector<TTextRun> Runs;  // the line without its tabs, ready to draw
};

struct LXR_EXPORT TTextLayout {
  std::vector<TTextLine> Lines;
  int LineHeight = 0;
  // What DrawText returns: the text height; when drawing a single line centred or at the
  // bottom, the distance from the rectangle's top to the bottom of the line.
  int Height = 0;
  // The measured rectangle DT_CALCRECT hands back: same left and top, bottom below the last
  // line; the right edge stays with word break (growing for a wider word) and otherwise
  // becomes that of the widest line.
  TRect Bounds;
  bool Clip = false;  // drawing is clipped to ClipRect (no DT_NOCLIP, not measuring)
  TRect ClipRect;
};

// Lays out text the way DrawText does. Measuring (DT_CALCRECT) and drawing take the same lines,
// so what is measured is exactly what is drawn. Empty text has no lines and no height; a line
// break at the very end adds no line.
LXR_EXPORT TTextLayout LayoutText(const QString& text, const TRect& rect, unsigned flags,
                       const TFontMetrics& metrics);

}  // namespace lxr
