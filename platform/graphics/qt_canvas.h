#pragma once

#include <QColor>
#include <QPainter>
#include <QRawFont>
#include <functional>
#include <map>
#include <memory>

#include "platform/core/export_macro.h"
#include "platform/graphics/canvas.h"

namespace lxr {

// A colour as Qt draws it: system colours resolved through ColorToRGB, so output is the same on
// every machine.
LXR_EXPORT QColor ToQColor(TColor color);

// A canvas drawing on a QPainter owned by someone else (a widget, an image, a printer or PDF
// page). One canvas pixel is one device pixel under the painter's world transform, which the
// canvas never resets, so a caller may scale or offset the painter first.
//
// Geometry follows the classic raster rules, exact to the pixel for unscaled one-pixel pens: a
// line leaves out its end pixel; Rectangle, Ellipse and RoundRect cover left..right-1 and
// top..bottom-1 including their outline; a dashed or dotted pen wider than one pixel draws solid;
// psInsideFrame keeps a wide pen inside the box. Pen modes map to raster operations where the
// paint device supports them (images), and fall back to plain drawing elsewhere.
class LXR_EXPORT TQtCanvas : public TCanvas {
  LXR_OBJECT(TQtCanvas, TCanvas)
 public:
  explicit TQtCanvas(QPainter* painter = nullptr);
  ~TQtCanvas() override;

  QPainter* Painter() const { return FPainter; }
  // Switches to another painter (or none); the canvas's clip is applied to the new one.
  void SetPainter(QPainter* painter);

  // The painter drawing goes to, opening it first on a canvas that opens its painter lazily;
  // null when there is nothing to draw on. For players that draw through the painter.
  QPainter* DrawingPainter() { return ActivePainter(); }

  // The pixels under `rect` when the painter draws on an image.
  QImage GrabImage(const TRect& rect) const override;

 protected:
  void PaintLine(TPoint from, TPoint to) override;
  void PaintPolyline(const std::vector<TPoint>& points) override;
  void PaintPolygon(const std::vector<TPoint>& points) override;
  void PaintRectangle(const TRect& rect) override;
  void PaintRoundRect(const TRect& rect, int ellipseWidth, int ellipseHeight) override;
  void PaintEllipse(const TRect& rect) override;
  void PaintFillRect(const TRect& rect, const TBrush& brush) override;
  void PaintText(const TTextOut& text) override;
  void PaintImage(const TRect& dest, const QImage& image, const TRect& source,
                  TCopyMode mode) override;
  void ApplyClip(const std::optional<TRect>& clip) override;

  // The painter to draw with, or null to draw nothing. A canvas that opens its painter lazily
  // (a bitmap's) overrides this.
  virtual QPainter* ActivePainter() { return FPainter; }

 private:
  // Sets pen, brush and composition mode for a shape; false when nothing is to be drawn.
  bool PreparePenMode(QPainter& p) const;
  QPen MakePen() const;
  // The pen width that draws (at least 1) and whether it draws at all.
  bool HasOutline() const;
  void StrokeSegment(QPainter& p, TPoint from, TPoint to);
  // Ellipses and rounded rectangles: pen, brush and the outline inset, then `draw`.
  void PaintRoundShape(const TRect& rect,
                       const std::function<void(QPainter&, const QRectF&)>& draw);
  const QRawFont& RawFontFor(const std::shared_ptr<const TFontMetrics>& metrics);

  QPainter* FPainter = nullptr;
  // Raw fonts are costly to load; kept per metrics object (the metrics are shared and cached).
  std::map<const TFontMetrics*, std::pair<std::shared_ptr<const TFontMetrics>, QRawFont>> FRawFonts;
};

}  // namespace lxr
