#pragma once

#include "platform/core/export_macro.h"

namespace lxr {

// Points, sizes and rectangles in integer pixels. A rectangle's Right and Bottom are exclusive,
// so Width = Right - Left.
struct LXR_EXPORT TPoint {
  int X = 0, Y = 0;
  bool operator==(const TPoint&) const = default;
};

struct LXR_EXPORT TSize {
  int cx = 0, cy = 0;
  bool operator==(const TSize&) const = default;
};

struct LXR_EXPORT TRect {
  int Left = 0, Top = 0, Right = 0, Bottom = 0;
  int Width() const { return Right - Left; }
  int Height() const { return Bottom - Top; }
  bool IsEmpty() const { return Right <= Left || Bottom <= Top; }
  TRect Inflated(int dx, int dy) const { return {Left - dx, Top - dy, Right + dx, Bottom + dy}; }
  TRect Offset(int dx, int dy) const { return {Left + dx, Top + dy, Right + dx, Bottom + dy}; }
  bool operator==(const TRect&) const = default;
};

inline TRect Rect(int left, int top, int right, int bottom) {
  return {left, top, right, bottom};
}
inline TRect Bounds(int left, int top, int width, int height) {
  return {left, top, left + width, top + height};
}

}  // namespace lxr
