#include "platform/graphics/qt_canvas.h"

#include <QGlyphRun>
#include <QPaintEngine>
#include <QPolygonF>
#include <QtEndian>
#include <algorithm>
#include <cmath>
#include <optional>

#include "platform/graphics/image_part.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TQtCanvas, TCanvas)

QColor ToQColor(TColor color) {
  const TColor rgb = ColorToRGB(color);
  return QColor(GetRValue(rgb), GetGValue(rgb), GetBValue(rgb));
}

namespace {

QRect ToQRect(const TRect& r) {
  return QRect(r.Left, r.Top, r.Width(), r.Height());
}

TRect Normalized(const TRect& r) {
  return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
          std::max(r.Top, r.Bottom)};
}

bool SupportsRasterOps(const QPainter& p) {
  const QPaintEngine* engine = p.paintEngine();
  return engine && engine->hasFeature(QPaintEngine::RasterOpModes);
}

// The raster operation of a pen mode; the source is the pen or brush colour.
QPainter::CompositionMode PenModeComposition(TPenMode mode) {
  switch (mode) {
    case pmNot:
      return QPainter::RasterOp_NotDestination;
    case pmNotCopy:
      return QPainter::RasterOp_NotSource;
    case pmXor:
      return QPainter::RasterOp_SourceXorDestination;
    case pmNotXor:
      return QPainter::RasterOp_NotSourceXorDestination;
    case pmMask:
      return QPainter::RasterOp_SourceAndDestination;
    case pmMerge:
      return QPainter::RasterOp_SourceOrDestination;
    case pmNotMask:
      return QPainter::RasterOp_NotSourceOrNotDestination;
    case pmNotMerge:
      return QPainter::RasterOp_NotSourceAndNotDestination;
    case pmMaskPenNot:
      return QPainter::RasterOp_SourceAndNotDestination;
    case pmMaskNotPen:
      return QPainter::RasterOp_NotSourceAndDestination;
    case pmMergePenNot:
      return QPainter::RasterOp_SourceOrNotDestination;
    case pmMergeNotPen:
      return QPainter::RasterOp_NotSourceOrDestination;
    default:
      return QPainter::CompositionMode_SourceOver;
  }
}

QColor ModeColor(TPenMode mode, TColor color) {
  if (mode == pmBlack) return Qt::black;
  if (mode == pmWhite) return Qt::white;
  return ToQColor(color);
}

QBrush MakeBrush(const TBrush& brush, const QColor& color) {
  switch (brush.Style()) {
    case bsClear:
      return Qt::NoBrush;
    case bsHorizontal:
      return QBrush(color, Qt::HorPattern);
    case bsVertical:
      return QBrush(color, Qt::VerPattern);
    case bsFDiagonal:
      return QBrush(color, Qt::FDiagPattern);
    case bsBDiagonal:
      return QBrush(color, Qt::BDiagPattern);
    case bsCross:
      return QBrush(color, Qt::CrossPattern);
    case bsDiagCross:
      return QBrush(color, Qt::DiagCrossPattern);
    default:
      return QBrush(color);
  }
}

// A big-endian 16-bit value of a font table, 0 when the table is too short.
int TableInt16(const QByteArray& table, int offset) {
  if (offset < 0 || offset + 2 > table.size()) return 0;
  return qFromBigEndian<qint16>(table.constData() + offset);
}

struct TLineMetrics {
  int Offset;     // top of the line relative to the baseline (positive is below)
  int Thickness;  // in pixels, at least 1
};

TLineMetrics UnderlineOf(const TFontMetrics& m) {
  const QByteArray post = m.File().Table("post");
  const int position = TableInt16(post, 8);  // negative below the baseline
  const int thickness = std::max(1, m.Scale(std::max(0, TableInt16(post, 10))));
  const int centre = std::max(1, m.Scale(-position));
  return {std::max(1, centre - thickness / 2), thickness};
}

TLineMetrics StrikeOutOf(const TFontMetrics& m) {
  const QByteArray os2 = m.File().Table("OS/2");
  int size = TableInt16(os2, 26);
  int position = TableInt16(os2, 28);
  if (size <= 0 || position <= 0) {  // no usable values: a third of the ascent
    size = 0;
    position = 0;
  }
  const int thickness = std::max(1, m.Scale(size));
  const int centre = position > 0 ? m.Scale(position) : m.Ascent() / 3;
  return {-centre - thickness / 2, thickness};
}

// True when a raw font is the face file the metrics were measured with.
bool SameFace(const QRawFont& raw, const TFontFile& file) {
  if (raw.unitsPerEm() != file.UnitsPerEm()) return false;
  const QString probe = QStringLiteral("Ag09&%");
  const QList<quint32> glyphs = raw.glyphIndexesForString(probe);
  if (glyphs.size() != probe.size()) return false;
  for (qsizetype i = 0; i < probe.size(); ++i)
    if (glyphs[i] != quint32(file.GlyphIndex(probe[i].unicode()))) return false;
  return true;
}

}  // namespace

TQtCanvas::TQtCanvas(QPainter* painter) : FPainter(painter) {}

TQtCanvas::~TQtCanvas() = default;

void TQtCanvas::SetPainter(QPainter* painter) {
  FPainter = painter;
  if (FPainter && FPainter->isActive()) ApplyClip(ClipRect());
}

bool TQtCanvas::HasOutline() const {
  return Pen()->Style() != psClear && Pen()->Mode() != pmNop;
}

QPen TQtCanvas::MakePen() const {
  const TPen& pen = *Pen();
  const int width = std::max(1, pen.Width());
  QPen q(ModeColor(pen.Mode(), pen.Color()), width);
  if (width == 1) {
    // The one-pixel patterns of the classic dashed pens; wider pens always draw solid.
    switch (pen.Style()) {
      case psDash:
        q.setDashPattern({18, 6});
        break;
      case psDot:
        q.setDashPattern({3, 3});
        break;
      case psDashDot:
        q.setDashPattern({9, 6, 3, 6});
        break;
      case psDashDotDot:
        q.setDashPattern({9, 3, 3, 3, 3, 3});
        break;
      default:
        break;
    }
    q.setCapStyle(Qt::FlatCap);
    q.setJoinStyle(Qt::MiterJoin);
  } else {
    q.setCapStyle(Qt::RoundCap);
    q.setJoinStyle(Qt::RoundJoin);
  }
  return q;
}

bool TQtCanvas::PreparePenMode(QPainter& p) const {
  const TPenMode mode = Pen()->Mode();
  if (mode == pmNop) return false;
  const QPainter::CompositionMode composition = PenModeComposition(mode);
  if (composition != QPainter::CompositionMode_SourceOver && SupportsRasterOps(p))
    p.setCompositionMode(composition);
  else
    p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  p.setRenderHint(QPainter::Antialiasing, false);
  return true;
}

// A one-pixel segment without its end pixel. The offsets put the ends where the rasterizer
// starts at the first pixel and stops just before the last, whatever the direction.
void TQtCanvas::StrokeSegment(QPainter& p, TPoint from, TPoint to) {
  if (from == to) return;
  const double ox = to.X > from.X ? 0 : to.X < from.X ? 1 : 0.5;
  const double oy = to.Y > from.Y ? 0 : to.Y < from.Y ? 1 : 0.5;
  p.drawLine(QPointF(from.X + ox, from.Y + oy), QPointF(to.X + ox, to.Y + oy));
}

void TQtCanvas::PaintLine(TPoint from, TPoint to) {
  PaintPolyline({from, to});
}

void TQtCanvas::PaintPolyline(const std::vector<TPoint>& points) {
  QPainter* p = ActivePainter();
  if (!p || !HasOutline() || points.size() < 2) return;
  p->save();
  if (PreparePenMode(*p)) {
    p->setPen(MakePen());
    p->setBrush(Qt::NoBrush);
    if (Pen()->Width() <= 1) {
      // Segment by segment: each leaves out its end pixel, so joints are drawn once.
      for (size_t i = 1; i < points.size(); ++i) StrokeSegment(*p, points[i - 1], points[i]);
    } else if (std::all_of(points.begin(), points.end(),
                           [&](const TPoint& pt) { return pt == points.front(); })) {
      // A wide line from a point to itself is a dot of the pen's width (its round ends), as
      // the designer's selection grips are drawn; Qt strokes nothing for it.
      p->drawPoint(QPointF(points.front().X + 0.5, points.front().Y + 0.5));
    } else {
      QPolygonF poly;
      for (const TPoint& pt : points) poly << QPointF(pt.X + 0.5, pt.Y + 0.5);
      p->drawPolyline(poly);
    }
  }
  p->restore();
}

void TQtCanvas::PaintPolygon(const std::vector<TPoint>& points) {
  QPainter* p = ActivePainter();
  if (!p) return;
  p->save();
  if (PreparePenMode(*p)) {
    QPolygonF poly;
    for (const TPoint& pt : points) poly << QPointF(pt.X + 0.5, pt.Y + 0.5);
    p->setPen(HasOutline() ? MakePen() : QPen(Qt::NoPen));
    p->setBrush(MakeBrush(*Brush(), ModeColor(Pen()->Mode(), Brush()->Color())));
    p->drawPolygon(poly, Qt::OddEvenFill);
  }
  p->restore();
}

void TQtCanvas::PaintRectangle(const TRect& rect) {
  QPainter* p = ActivePainter();
  const TRect r = Normalized(rect);
  if (!p || r.IsEmpty()) return;
  p->save();
  if (PreparePenMode(*p)) {
    const QBrush brush = MakeBrush(*Brush(), ModeColor(Pen()->Mode(), Brush()->Color()));
    QRectF inner(r.Left, r.Top, r.Width(), r.Height());
    if (HasOutline()) {
      const int pw = std::max(1, Pen()->Width());
      const bool inside = pw == 1 || Pen()->Style() == psInsideFrame;
      QRectF path =
          inside ? QRectF(r.Left + pw / 2.0, r.Top + pw / 2.0, r.Width() - pw, r.Height() - pw)
                 : QRectF(r.Left + 0.5, r.Top + 0.5, r.Width() - 1, r.Height() - 1);
      inner = path.adjusted(pw / 2.0, pw / 2.0, -pw / 2.0, -pw / 2.0);
      if (inside && (r.Width() <= 2 * pw || r.Height() <= 2 * pw)) {
        // No room for a hollow frame: the outline covers the whole box.
        p->fillRect(QRect(r.Left, r.Top, r.Width(), r.Height()), MakePen().color());
        inner = QRectF();
      } else {
        QPen pen = MakePen();
        pen.setJoinStyle(Qt::MiterJoin);
        p->setPen(pen);
        p->setBrush(Qt::NoBrush);
        p->drawRect(path);
      }
    }
    if (brush.style() != Qt::NoBrush && inner.width() > 0 && inner.height() > 0)
      p->fillRect(inner, brush);
  }
  p->restore();
}

void TQtCanvas::PaintRoundShape(const TRect& rect,
                                const std::function<void(QPainter&, const QRectF&)>& draw) {
  QPainter* p = ActivePainter();
  const TRect r = Normalized(rect);
  if (!p || r.IsEmpty()) return;
  p->save();
  if (PreparePenMode(*p)) {
    p->setBrush(MakeBrush(*Brush(), ModeColor(Pen()->Mode(), Brush()->Color())));
    QRectF box(r.Left, r.Top, r.Width(), r.Height());
    if (HasOutline()) {
      // The outline stays inside the box, as the classic shapes draw it.
      const int pw = std::max(1, Pen()->Width());
      const double inset = (pw == 1 || Pen()->Style() == psInsideFrame) ? pw / 2.0 : 0.5;
      box.adjust(inset, inset, -inset, -inset);
      p->setPen(MakePen());
    } else {
      p->setPen(Qt::NoPen);
    }
    draw(*p, box);
  }
  p->restore();
}

void TQtCanvas::PaintRoundRect(const TRect& rect, int ellipseWidth, int ellipseHeight) {
  PaintRoundShape(rect, [&](QPainter& p, const QRectF& box) {
    p.drawRoundedRect(box, std::abs(ellipseWidth) / 2.0, std::abs(ellipseHeight) / 2.0);
  });
}

void TQtCanvas::PaintEllipse(const TRect& rect) {
  PaintRoundShape(rect, [](QPainter& p, const QRectF& box) { p.drawEllipse(box); });
}

void TQtCanvas::PaintFillRect(const TRect& rect, const TBrush& brush) {
  QPainter* p = ActivePainter();
  const TRect r = Normalized(rect);
  if (!p || r.IsEmpty() || brush.Style() == bsClear) return;
  p->save();
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  p->fillRect(ToQRect(r), MakeBrush(brush, ToQColor(brush.Color())));
  p->restore();
}

const QRawFont& TQtCanvas::RawFontFor(const std::shared_ptr<const TFontMetrics>& metrics) {
  auto it = FRawFonts.find(metrics.get());
  if (it != FRawFonts.end()) return it->second.second;
  if (FRawFonts.size() >= 64) FRawFonts.clear();
  // Taken from the system's font of the same face when it is that very file: the PDF writer
  // embeds only fonts it knows by file, and turns text of fonts loaded from memory into
  // outlines.
  QRawFont raw = QRawFont::fromFont(metrics->ToQFont());
  if (raw.isValid()) raw.setPixelSize(metrics->EmPixels());
  if (!raw.isValid() || !SameFace(raw, metrics->File())) raw = metrics->RawFont();
  return FRawFonts.emplace(metrics.get(), std::make_pair(metrics, raw)).first->second.second;
}

void TQtCanvas::PaintText(const TTextOut& t) {
  QPainter* p = ActivePainter();
  if (!p || !t.Metrics) return;
  const TFontMetrics& m = *t.Metrics;
  int width = 0;
  for (int d : t.Dx) width += d;

  p->save();
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  // The clip and opaque rectangles are upright even for rotated text.
  if (t.Clip) p->setClipRect(ToQRect(Normalized(*t.Clip)), Qt::IntersectClip);
  if (t.Opaque && !t.Opaque->IsEmpty())
    p->fillRect(ToQRect(Normalized(*t.Opaque)), ToQColor(t.BkColor));
  // Whole turns dropped first: a font's escapement may be any 32-bit value.
  const int escapement = t.Font ? t.Font->Escapement() % 3600 : 0;
  if (escapement != 0) {
    p->translate(t.X, t.Y);
    p->rotate(-escapement / 10.0);  // counter-clockwise on a y-down device
    p->translate(-double(t.X), -double(t.Y));
  }

  int x = t.X;
  if ((t.Align & TA_CENTER) == TA_CENTER)
    x -= width / 2;
  else if ((t.Align & TA_CENTER) == TA_RIGHT)
    x -= width;
  int baseline = t.Y + m.Ascent();
  if ((t.Align & TA_BASELINE) == TA_BASELINE)
    baseline = t.Y;
  else if (t.Align & TA_BOTTOM)
    baseline = t.Y - m.Descent();

  if (!t.Transparent)
    p->fillRect(QRect(x, baseline - m.Ascent(), width, m.Height()), ToQColor(t.BkColor));

  // Each character at its own advance, so the drawn line is exactly as wide as measured.
  QList<quint32> glyphs;
  QList<QPointF> positions;
  int pen = x;
  for (qsizetype i = 0; i < t.Text.size(); ++i) {
    char32_t c = t.Text[i].unicode();
    const int dx = size_t(i) < t.Dx.size() ? t.Dx[i] : 0;
    if (t.Text[i].isHighSurrogate() && i + 1 < t.Text.size() && t.Text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(t.Text[i], t.Text[i + 1]);
    } else if (t.Text[i].isSurrogate()) {
      pen += dx;
      continue;
    }
    if (c >= 0x20 && !(c >= 0x7F && c < 0xA0)) {
      glyphs << quint32(m.File().GlyphIndex(c));
      positions << QPointF(pen, baseline);
    }
    pen += dx;
  }
  const QColor color = ToQColor(t.Color);
  // Glyphs at a vanishing or absurd device size, or squashed by a nearly singular mapping (a
  // damaged file's), are not handed to the font engine, which cannot rasterise them. The
  // mapping's singular values give the largest and smallest stretch in any direction.
  const QTransform tr = p->combinedTransform();
  const double e = (tr.m11() + tr.m22()) / 2, f = (tr.m11() - tr.m22()) / 2;
  const double g = (tr.m21() + tr.m12()) / 2, h = (tr.m21() - tr.m12()) / 2;
  const double q = std::hypot(e, h), r = std::hypot(f, g);
  const double em = m.EmPixels();
  const double largest = em * (q + r), smallest = em * std::abs(q - r);
  const bool drawable =
      std::isfinite(largest) && smallest >= 0.5 && largest <= 16384 && largest <= 64 * smallest;
  if (!glyphs.isEmpty() && drawable) {
    QGlyphRun run;
    run.setRawFont(RawFontFor(t.Metrics));
    run.setGlyphIndexes(glyphs);
    run.setPositions(positions);
    p->setPen(color);
    p->drawGlyphRun(QPointF(0, 0), run);
  }
  const TFontStyles style = t.Font ? t.Font->Style() : TFontStyles();
  if (width > 0 && style.Contains(fsUnderline)) {
    const TLineMetrics u = UnderlineOf(m);
    p->fillRect(QRect(x, baseline + u.Offset, width, u.Thickness), color);
  }
  if (width > 0 && style.Contains(fsStrikeOut)) {
    const TLineMetrics s = StrikeOutOf(m);
    p->fillRect(QRect(x, baseline + s.Offset, width, s.Thickness), color);
  }
  p->restore();
}

void TQtCanvas::PaintImage(const TRect& dest, const QImage& image, const TRect& source,
                           TCopyMode mode) {
  QPainter* p = ActivePainter();
  const TRect d = Normalized(dest);
  if (!p || d.IsEmpty()) return;
  const QRect target = ToQRect(d);
  const bool rops = SupportsRasterOps(*p);
  p->save();
  p->setCompositionMode(QPainter::CompositionMode_SourceOver);
  switch (mode) {
    case cmBlackness:
      p->fillRect(target, Qt::black);
      break;
    case cmWhiteness:
      p->fillRect(target, Qt::white);
      break;
    case cmDstInvert:
      if (rops) {
        p->setCompositionMode(QPainter::RasterOp_NotDestination);
        p->fillRect(target, Qt::black);
      }
      break;
    case cmPatCopy:
      p->fillRect(target, MakeBrush(*Brush(), ToQColor(Brush()->Color())));
      break;
    case cmPatInvert:
      if (rops) {
        p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
        p->fillRect(target, ToQColor(Brush()->Color()));
      }
      break;
    default: {
      if (image.isNull()) break;
      QPainter::CompositionMode composition = QPainter::CompositionMode_SourceOver;
      QImage src = image;
      switch (mode) {
        case cmSrcAnd:
          composition = QPainter::RasterOp_SourceAndDestination;
          break;
        case cmSrcPaint:
          composition = QPainter::RasterOp_SourceOrDestination;
          break;
        case cmSrcInvert:
          composition = QPainter::RasterOp_SourceXorDestination;
          break;
        case cmSrcErase:
          composition = QPainter::RasterOp_SourceAndNotDestination;
          break;
        case cmNotSrcErase:
          composition = QPainter::RasterOp_NotSourceAndNotDestination;
          break;
        case cmMergePaint:
          composition = QPainter::RasterOp_NotSourceOrDestination;
          break;
        case cmNotSrcCopy:
          // Inverting the source works on every device, raster operations or not.
          src = image.convertToFormat(QImage::Format_RGB32);
          src.invertPixels();
          break;
        default:
          break;  // cmSrcCopy and what has no raster equivalent: plain copy
      }
      if (composition != QPainter::CompositionMode_SourceOver) {
        if (!rops) break;  // the operation cannot be expressed on this device
        src = src.convertToFormat(QImage::Format_RGB32);
        p->setCompositionMode(composition);
      }
      const std::optional<TImagePart> part = CutToImage(QRectF(target), src.size(), source);
      if (!part) break;
      if (part->MirrorX || part->MirrorY)
        p->drawImage(part->Dest, src.copy(part->Source).mirrored(part->MirrorX, part->MirrorY));
      else
        p->drawImage(part->Dest, src, QRectF(part->Source));
      break;
    }
  }
  p->restore();
}

void TQtCanvas::ApplyClip(const std::optional<TRect>& clip) {
  if (!FPainter || !FPainter->isActive()) return;
  if (clip)
    FPainter->setClipRect(ToQRect(Normalized(*clip)), Qt::ReplaceClip);
  else
    FPainter->setClipping(false);
}

QImage TQtCanvas::GrabImage(const TRect& rect) const {
  if (FPainter && FPainter->isActive() && FPainter->device() &&
      FPainter->device()->devType() == QInternal::Image) {
    const auto* image = static_cast<const QImage*>(FPainter->device());
    return image->copy(FPainter->worldTransform().mapRect(ToQRect(Normalized(rect))));
  }
  return TCanvas::GrabImage(rect);
}

}  // namespace lxr
