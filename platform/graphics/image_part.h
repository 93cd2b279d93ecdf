#pragma once
// The part of a picture a block transfer takes and where it lands, shared by the canvases that
// draw pictures (the screen and the recorder). Internal to the library.
#include <QRect>
#include <QRectF>
#include <QSize>
#include <optional>

#include "platform/graphics/geometry.h"

namespace lxr {

// The source cut to the picture in 64 bits (record values near the limits must not wrap when
// the far edges are computed, nor make a rectangle whose size overflows), the destination cut in
// the same proportion. A source of negative size mirrors the picture. Nothing when the source
// and the picture do not meet.
struct TImagePart {
  QRectF Dest;
  QRect Source;
  bool MirrorX = false, MirrorY = false;
};

std::optional<TImagePart> CutToImage(const QRectF& target, const QSize& size, const TRect& source);

}  // namespace lxr
