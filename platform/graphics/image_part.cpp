/*
 * Cuts a block transfer's source rectangle to the picture and scales the destination by the same
 * fraction. Every edge is widened to 64 bits first, so the sums and differences of extreme record
 * values stay exact.
 */
#include "platform/graphics/image_part.h"

#include <algorithm>

namespace lxr {

std::optional<TImagePart> CutToImage(const QRectF& target, const QSize& size, const TRect& source) {
  const qint64 l = source.Left, r = source.Right, t = source.Top, b = source.Bottom;
  const qint64 x0 = std::min(l, r), x1 = std::max(l, r), y0 = std::min(t, b), y1 = std::max(t, b);
  const qint64 left = std::max<qint64>(x0, 0), right = std::min<qint64>(x1, size.width());
  const qint64 top = std::max<qint64>(y0, 0), bottom = std::min<qint64>(y1, size.height());
  if (right <= left || bottom <= top) return std::nullopt;
  TImagePart part;
  part.MirrorX = r < l;
  part.MirrorY = b < t;
  // Scales come from the uncut source. With a target 100 wide over source -10..40 on a wide
  // picture, sx is 2; the 10 pixels cut on the left move Dest right by 20 and leave it 80 wide.
  const double sx = target.width() / double(x1 - x0), sy = target.height() / double(y1 - y0);
  // What was cut off before the part, counted from the side the destination starts with.
  const qint64 before = part.MirrorX ? x1 - right : left - x0;
  const qint64 above = part.MirrorY ? y1 - bottom : top - y0;
  part.Dest = QRectF(target.x() + double(before) * sx, target.y() + double(above) * sy,
                     double(right - left) * sx, double(bottom - top) * sy);
  part.Source = QRect(int(left), int(top), int(right - left), int(bottom - top));
  return part;
}

}  // namespace lxr
