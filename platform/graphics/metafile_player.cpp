/*
 * Replays enhanced-metafile records onto a canvas, in one of two forms: through a QPainter whose
 * world transform carries the page mapping, or with no painter, where every coordinate is mapped
 * to whole canvas pixels here. TPlayer reads the header once to build a device-to-destination
 * transform. The enumerator then hands it each record with the device-context state in force, and
 * Play turns the handled records into canvas calls. Pen, brush and font are given to the canvas
 * only when they differ from what it holds. SAVEDC and RESTOREDC become painter saves or canvas
 * clip saves, counted in a depth so End can unwind what the records left open.
 */
#include "platform/graphics/metafile_player.h"

#include <QPainterPath>
#include <QTransform>
#include <algorithm>
#include <cmath>

#include "platform/graphics/emf_enumerator.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/qt_canvas.h"

namespace lxr {

// An empty face name keeps the font's current name, and a zero height is replaced by -12.
void FontFromLogFont(const TLogFontW& lf, TFont& font) {
  const QString face = lf.FaceNameString();
  if (!face.isEmpty()) font.SetName(face);
  // Heights beyond any page are cut back (by SetHeight): glyphs of absurd sizes cost time and
  // memory.
  font.SetHeight(lf.Height != 0 ? lf.Height : -12);
  TFontStyles style;
  // A weight of 600 or more is bold: 700 is bold, 400 and 500 are not.
  if (lf.Weight >= 600) style.Include(fsBold);
  if (lf.Italic) style.Include(fsItalic);
  if (lf.Underline) style.Include(fsUnderline);
  if (lf.StrikeOut) style.Include(fsStrikeOut);
  font.SetStyle(style);
  font.SetCharset(lf.CharSet);
  // The low four bits hold the pitch: 1 is fixed, 2 is variable, and any other value is default.
  // The family bits above them are dropped.
  const int pitch = lf.PitchAndFamily & 0xF;
  font.SetPitch(pitch == 1 ? fpFixed : pitch == 2 ? fpVariable : fpDefault);
  font.SetEscapement(lf.Escapement);
}

namespace {

// The table is indexed by rop2 - 1 in raster-operation order, so 13 (copy pen, the device's start
// value) gives kModes[12] = pmCopy. Values outside 1..16 also give pmCopy.
TPenMode PenModeOfRop2(quint32 rop2) {
  static constexpr TPenMode kModes[] = {pmBlack,      pmNotMerge,    pmMaskNotPen, pmNotCopy,
                                        pmMaskPenNot, pmNot,         pmXor,        pmNotMask,
                                        pmMask,       pmNotXor,      pmNop,        pmMergeNotPen,
                                        pmCopy,       pmMergePenNot, pmMerge,      pmWhite};
  return rop2 >= 1 && rop2 <= 16 ? kModes[rop2 - 1] : pmCopy;
}

// Only the style bits are read, so end caps, joins and pen type are ignored. Alternate dots draw
// as plain dots, and unknown styles, user styles included, draw solid.
TPenStyle PenStyleOf(quint32 style) {
  switch (style & PS_STYLE_MASK) {
    case PS_DASH:
      return psDash;
    case PS_DOT:
    case PS_ALTERNATE:
      return psDot;
    case PS_DASHDOT:
      return psDashDot;
    case PS_DASHDOTDOT:
      return psDashDotDot;
    case PS_NULL:
      return psClear;
    case PS_INSIDEFRAME:
      return psInsideFrame;
    default:
      return psSolid;
  }
}

// Every style other than null and hatched, pattern and DIB brushes included, fills solid in the
// brush colour. An unknown hatch index gives a diagonal cross.
TBrushStyle BrushStyleOf(const TLogBrush& b) {
  if (b.Style == BS_NULL) return bsClear;
  if (b.Style != BS_HATCHED) return bsSolid;
  switch (b.Hatch) {
    case HS_HORIZONTAL:
      return bsHorizontal;
    case HS_VERTICAL:
      return bsVertical;
    case HS_FDIAGONAL:
      return bsFDiagonal;
    case HS_BDIAGONAL:
      return bsBDiagonal;
    case HS_CROSS:
      return bsCross;
    default:
      return bsDiagCross;
  }
}

// Logical units of the records to device pixels of the reference device.
QTransform PageTransform(const TEmfDCState& s, const TEmfHeader& h) {
  // Fixed map modes take pixels per millimetre from the header's Device/Millimeters ratio, or 96
  // dpi without it, and negate y. Example: MM_LOMETRIC at 96/25.4 ≈ 3.78 px/mm gives sx ≈ 0.378
  // and sy ≈ -0.378. MM_TEXT and unknown modes stay at 1:1.
  double sx = 1, sy = 1;
  const double ppmmX = h.Millimeters.cx > 0 ? double(h.Device.cx) / h.Millimeters.cx : 96 / 25.4;
  const double ppmmY = h.Millimeters.cy > 0 ? double(h.Device.cy) / h.Millimeters.cy : 96 / 25.4;
  switch (s.MapMode) {
    case MM_LOMETRIC:
      sx = ppmmX * 0.1, sy = -ppmmY * 0.1;
      break;
    case MM_HIMETRIC:
      sx = ppmmX * 0.01, sy = -ppmmY * 0.01;
      break;
    case MM_LOENGLISH:
      sx = ppmmX * 0.254, sy = -ppmmY * 0.254;
      break;
    case MM_HIENGLISH:
      sx = ppmmX * 0.0254, sy = -ppmmY * 0.0254;
      break;
    case MM_TWIPS:
      sx = ppmmX * 25.4 / 1440, sy = -ppmmY * 25.4 / 1440;
      break;
    case MM_ISOTROPIC:
    case MM_ANISOTROPIC: {
      // A zero window extent leaves that axis at 1. Isotropic mode uses the smaller magnitude on
      // both axes and keeps each sign, so ratios 2 and -0.5 become 0.5 and -0.5.
      sx = s.WindowExt.cx ? double(s.ViewportExt.cx) / s.WindowExt.cx : 1;
      sy = s.WindowExt.cy ? double(s.ViewportExt.cy) / s.WindowExt.cy : 1;
      if (s.MapMode == MM_ISOTROPIC) {
        const double m = std::min(std::abs(sx), std::abs(sy));
        sx = sx < 0 ? -m : m;
        sy = sy < 0 ? -m : m;
      }
      break;
    }
    default:
      break;
  }
  // A point p goes through the world transform first, then becomes (world(p) - WindowOrg) * scale
  // + ViewportOrg, since QTransform products apply from left to right.
  const TEmfXForm& w = s.WorldTransform;
  // Origins are any 32-bit values: negated as doubles, where the most negative one has a
  // counterpart.
  return QTransform(w.m11, w.m12, w.m21, w.m22, w.dx, w.dy) *
         QTransform::fromTranslate(-double(s.WindowOrg.x), -double(s.WindowOrg.y)) *
         QTransform::fromScale(sx, sy) *
         QTransform::fromTranslate(double(s.ViewportOrg.x), double(s.ViewportOrg.y));
}

// Mapping through a flipping transform can swap corners; this puts the smaller coordinate first on
// each axis.
TRect Normalized(const TRect& r) {
  return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
          std::max(r.Top, r.Bottom)};
}

// Clamping to half the int range keeps the sum or difference of two mapped values inside int.
int Round(double v) {
  return int(std::clamp(std::lround(v), long(INT_MIN / 2), long(INT_MAX / 2)));
}

// Begin, Run and End must be called in that order, as PlayAll does. FPainter is null in the
// generic form, and then every transform and clip goes through FCanvas.
class TPlayer {
 public:
  TPlayer(const TMetafile& metafile, TCanvas& canvas, QPainter* painter, const QRectF& dest)
      : FEnum(metafile), FCanvas(canvas), FPainter(painter) {
    const TEmfHeader& h = FEnum.Header();
    QRectF src;
    const TEmfRectL& f = h.Frame;
    // Frame is in hundredths of a millimetre, and kx converts it to device pixels. Example: Device
    // 794 px over 210 mm gives kx = 794/21000, so a 0..21000 frame is 794 px wide.
    if (f.right > f.left && f.bottom > f.top && h.Millimeters.cx > 0 && h.Millimeters.cy > 0) {
      const double kx = double(h.Device.cx) / (h.Millimeters.cx * 100.0);
      const double ky = double(h.Device.cy) / (h.Millimeters.cy * 100.0);
      src = QRectF(std::round(f.left * kx), std::round(f.top * ky),
                   std::round((double(f.right) - f.left) * kx),
                   std::round((double(f.bottom) - f.top) * ky));
    }
    // Bounds are inclusive, hence the +1. The last fallback of a 1x1 rectangle keeps the scales
    // below from dividing by zero.
    if (src.width() <= 0 || src.height() <= 0)
      src = QRectF(h.Bounds.left, h.Bounds.top, double(h.Bounds.right) - h.Bounds.left + 1,
                   double(h.Bounds.bottom) - h.Bounds.top + 1);
    if (src.width() <= 0 || src.height() <= 0) src = QRectF(0, 0, 1, 1);
    // Moves the source corner to the origin, scales by dest/src, then moves it to the destination
    // corner.
    FDeviceToDest =
        QTransform::fromTranslate(-src.left(), -src.top()) *
        QTransform::fromScale(dest.width() / src.width(), dest.height() / src.height()) *
        QTransform::fromTranslate(dest.left(), dest.top());
    // FBase is the painter's transform at entry. Every record's transform is combined with it, and
    // PopLevel puts it back.
    if (FPainter) FBase = FPainter->worldTransform();
  }

  // Returning true lets the enumerator go on through every record; the state it passes is the DC
  // state the enumerator keeps.
  void Run() {
    FEnum.Enumerate([this](const TEmfEnumRecord& r, TEmfEnumerator& e) {
      Play(r, e.State());
      return true;
    });
  }

 private:
  bool Generic() const { return FPainter == nullptr; }

  // The transform of the record about to draw; in painter form it is set on the painter and
  // coordinates pass through unchanged.
  // `upright` (for text): a mapping that would mirror or turn the glyphs maps the text's
  // points instead, as text keeps upright letters whatever the page's axes do.
  // Returns whether coordinates are mapped here (true) or by the painter.
  bool UseMapping(const TEmfDCState& s, bool upright = false) {
    // A turning transform is one with a zero or negative scale, or with rotation or shear.
    // MM_LOMETRIC's negative y scale counts, so its text is mapped point by point and its glyphs
    // stay upright.
    const QTransform t = PageTransform(s, FEnum.Header()) * FDeviceToDest;
    const bool turns = t.m11() <= 0 || t.m22() <= 0 || t.m12() != 0 || t.m21() != 0;
    if (Generic() || (upright && turns)) {
      // The painter goes back to its base transform so points mapped here are not transformed a
      // second time.
      if (!Generic() && FPainter->worldTransform() != FBase) FPainter->setWorldTransform(FBase);
      FMap = t;
      // FScale is the geometric mean of the two axis scales, used for pen widths, corner sizes and
      // font heights. Axis scales of 2 and 0.5 give 1.
      FScale = std::sqrt(std::abs(t.determinant()));
      return true;
    } else {
      FMap = QTransform();
      FScale = 1;
      const QTransform world = t * FBase;
      if (FPainter->worldTransform() != world) FPainter->setWorldTransform(world);
      return false;
    }
    return true;
  }

  // In the painter form FMap is the identity, so this only rounds.
  TPoint Map(TEmfPointL p) const {
    const QPointF q = FMap.map(QPointF(p.x, p.y));
    return {Round(q.x()), Round(q.y())};
  }
  // The two corners are mapped separately, so the result can have Left > Right under a flip.
  // Callers normalize where the order matters.
  TRect Map(const TEmfRectL& r) const {
    const TPoint a = Map(TEmfPointL{r.left, r.top});
    const TPoint b = Map(TEmfPointL{r.right, r.bottom});
    return {a.X, a.Y, b.X, b.Y};
  }
  int MapLength(double v) const { return Round(v * FScale); }

  // Only a pen object of kind okPen keeps its dash style; any other kind draws solid. The width is
  // at least one logical unit and at least one pixel: a width of 0 at a scale of 0.378 rounds to 0
  // and so draws 1 px.
  void ApplyPen(const TEmfDCState& s) {
    TPen pen;
    const TLogPen& lp = s.Pen.Pen;
    pen.SetStyle(s.Pen.Kind == TEmfObject::okPen ? PenStyleOf(lp.Style) : psSolid);
    pen.SetColor(lp.Color & 0xFFFFFF);
    pen.SetWidth(std::max(1, MapLength(std::max(1, lp.Width.x))));
    pen.SetMode(PenModeOfRop2(s.Rop2));
    // The canvas gets a new pen only when it differs from its current one.
    if (!(*FCanvas.Pen() == pen)) FCanvas.SetPen(&pen);
  }
  void ApplyBrush(const TEmfDCState& s) {
    TBrush brush;
    // Colour first: setting a colour makes a clear brush solid.
    brush.SetColor(s.Brush.Brush.Color & 0xFFFFFF);
    brush.SetStyle(BrushStyleOf(s.Brush.Brush));
    if (!(*FCanvas.Brush() == brush)) FCanvas.SetBrush(&brush);
  }
  // UseMapping must come first: it sets FScale, which ApplyPen's width mapping reads.
  void ApplyShape(const TEmfDCState& s) {
    UseMapping(s);
    ApplyPen(s);
    ApplyBrush(s);
  }

  // Offset is a byte offset within the record. A 16-bit point takes 4 bytes (two int16 values) and
  // a 32-bit point takes 8.
  std::vector<TPoint> Points(const TEmfRecordView& v, qint64 offset, quint32 count, bool small) {
    std::vector<TPoint> pts;
    pts.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
      const qint64 at = offset + qint64(i) * (small ? 4 : 8);
      pts.push_back(small ? Map(TEmfPointL{v.I16(at), v.I16(at + 2)}) : Map(v.PointL(at)));
    }
    return pts;
  }

  void Text(const TEmfEnumRecord& r, const TEmfDCState& s) {
    const quint32 type = r.Type();
    QString text;
    TEmfPointL ref;
    quint32 options = 0;
    TEmfRectL box{0, 0, -1, -1};
    QVector<qint32> dx;
    // Of a small text's options only the opaque and clipped bits are kept; glyph-index text is not
    // played in either form.
    if (type == EMR_SMALLTEXTOUT) {
      const TEmrSmallTextOut t = TEmrSmallTextOut::Read(r.View);
      if (t.Options & ETO_GLYPH_INDEX) return;
      text = t.Text;
      ref = t.Reference;
      options = t.Options & (ETO_OPAQUE | ETO_CLIPPED);
      box = t.Bounds;
    } else {
      const TEmrExtTextOut t = TEmrExtTextOut::Read(r.View);
      if (t.Options & ETO_GLYPH_INDEX) return;
      text = t.Text;
      ref = t.Reference;
      options = t.Options;
      box = t.Rect;
      // With ETO_PDY the advances come in x,y pairs, and every other value keeps the x advances.
      if (t.Options & ETO_PDY) {
        for (qsizetype i = 0; i < t.Dx.size(); i += 2) dx.push_back(t.Dx[i]);
      } else {
        dx = t.Dx;
      }
    }
    // An empty text without an opaque box draws nothing.
    if (text.isEmpty() && !(options & ETO_OPAQUE)) return;
    const bool mapped = UseMapping(s, true);
    const bool updateCP = s.TextAlign & TA_UPDATECP;
    // With TA_UPDATECP the text starts at the current position before the record, not at its
    // reference point.
    if (updateCP) ref = r.PositionBefore;

    TFont font;
    FontFromLogFont(s.Font.Font, font);
    // In the mapped form the font height is scaled here. A height that rounds to 0 becomes 1 or -1
    // with its sign kept.
    if (mapped && FScale != 1) {
      const int height = BoundFontHeight(MapLength(font.Height()));
      font.SetHeight(height ? height : (font.Height() < 0 ? -1 : 1));
    }
    if (!(*FCanvas.Font() == font)) FCanvas.SetFont(&font);

    TTextOut t;
    // Positions and the line's length stay far inside the integer range, so sums of hostile
    // values cannot overflow in the canvas.
    constexpr int kLimit = 1 << 28;
    const TPoint at = Map(ref);
    t.X = std::clamp(at.X, -kLimit, kLimit);
    t.Y = std::clamp(at.Y, -kLimit, kLimit);
    // Only the horizontal and vertical alignment bits are passed on; TA_UPDATECP and the other
    // flags are dropped.
    t.Align = s.TextAlign & (TA_CENTER | TA_BASELINE);
    t.Text = text;
    t.Color = s.TextColor & 0xFFFFFF;
    t.BkColor = s.BkColor & 0xFFFFFF;
    // Only OPAQUE background mode fills behind the text.
    t.Transparent = s.BkMode != OPAQUE;
    const std::shared_ptr<const TFontMetrics>& m = FCanvas.FontMetrics();
    // Advances in logical units, mapped by their running sums so rounding does not add up.
    double sum = 0;
    int placed = 0;
    // Without a recorded advance, the canvas's character width is divided by FScale to give
    // logical units, and a low surrogate adds 0 so a surrogate pair advances once. Example:
    // advances of 10, 10 and 10 at scale 0.378 sum to 3.78, 7.56 and 11.34, which round to 4, 8
    // and 11, giving steps 4, 4 and 3.
    for (qsizetype i = 0; i < text.size(); ++i) {
      double d;
      if (i < dx.size())
        d = dx[i];
      else
        d = text[i].isLowSurrogate() ? 0 : m->CharWidth(text[i].unicode()) / std::max(FScale, 1e-9);
      sum += d;
      const int next = std::clamp(mapped ? MapLength(sum) : Round(sum), -kLimit, kLimit);
      t.Dx.push_back(next - placed);
      placed = next;
    }
    // The box counts only when right >= left. It is mapped and then normalized, so a flipped page
    // still yields a proper rectangle.
    if ((options & (ETO_OPAQUE | ETO_CLIPPED)) && box.right >= box.left) {
      const TRect b = Normalized(Map(box));
      if (options & ETO_CLIPPED) t.Clip = b;
      if (options & ETO_OPAQUE) t.Opaque = b;
    }
    FCanvas.ExtTextOut(t);
  }

  // Rectangles from a corner and a size, kept inside the 32-bit range (sums of hostile
  // values must not overflow).
  static qint32 Clamp32(qint64 v) { return qint32(std::clamp<qint64>(v, -(1 << 30), 1 << 30)); }
  // The sums are taken in 64 bits before clamping: x = 2^31-1 with cx = 10 gives both corners at
  // 2^30.
  static TEmfRectL Box(qint64 x, qint64 y, qint64 cx, qint64 cy) {
    return {Clamp32(x), Clamp32(y), Clamp32(x + cx), Clamp32(y + cy)};
  }
  static TRect SourceRect(qint64 x, qint64 y, qint64 cx, qint64 cy) {
    return {Clamp32(x), Clamp32(y), Clamp32(x + cx), Clamp32(y + cy)};
  }

  // The record's raster operation becomes the canvas copy mode before the stretch.
  void Image(const TRect& dest, const QImage& image, const TRect& source, quint32 rop) {
    if (image.isNull()) return;
    FCanvas.SetCopyMode(rop);
    FCanvas.StretchImage(dest, image, source);
  }

  void FillNoSource(const TRect& dest, quint32 rop, const TEmfDCState& s) {
    TBrush brush;
    if (rop == PATCOPY) {
      brush.SetColor(s.Brush.Brush.Color & 0xFFFFFF);
      brush.SetStyle(BrushStyleOf(s.Brush.Brush));
    } else if (rop == BLACKNESS || rop == WHITENESS) {
      brush.SetColor(rop == BLACKNESS ? clBlack : clWhite);
    } else {
      return;  // inverting operations have no drawing of their own here
    }
    // The canvas brush is kept and put back, so the next ApplyBrush compares against the brush
    // that was there before the fill.
    TBrush saved;
    saved.Assign(FCanvas.Brush());
    FCanvas.SetBrush(&brush);
    FCanvas.FillRect(Normalized(dest));
    FCanvas.SetBrush(&saved);
  }

  // FDepth counts the open levels, so RESTOREDC and End unwind the same number that were pushed.
  void PushLevel() {
    ++FDepth;
    if (Generic())
      FCanvas.SaveClip();
    else
      FPainter->save();
  }
  void PopLevel() {
    --FDepth;
    if (Generic()) {
      FCanvas.RestoreClip();
    } else {
      FPainter->restore();
      // restore brings back the transform saved at SAVEDC, so the painter is put back to FBase, as
      // it was after Begin.
      FPainter->setWorldTransform(FBase);
    }
  }

  // The clip goes back to the caller's entry clip, not to none, so drawing stays within what the
  // caller allowed.
  void ResetClip() {
    if (Generic()) {
      FCanvas.ClearClip();
      if (FEntryClip) FCanvas.IntersectClipRect(*FEntryClip);
      return;
    }
    // The entry clip path is in device coordinates, so it is set with an identity world transform,
    // and the record's transform is put back afterwards.
    const QTransform saved = FPainter->worldTransform();
    FPainter->setWorldTransform(QTransform());
    if (FEntryClipPath)
      FPainter->setClipPath(*FEntryClipPath);
    else
      FPainter->setClipping(false);
    FPainter->setWorldTransform(saved);
  }

 public:
  // The generic form remembers the canvas clip rectangle. The painter form saves the painter and
  // keeps its clip mapped into device coordinates.
  void Begin() {
    if (Generic()) {
      FEntryClip = FCanvas.ClipRect();
      FCanvas.SaveClip();
    } else {
      FPainter->save();
      if (FPainter->hasClipping())
        FEntryClipPath = FPainter->worldTransform().map(FPainter->clipPath());
    }
  }
  void End() {
    // Saves the records left open.
    while (FDepth > 0) PopLevel();
    // The save made by Begin is undone last, after every level the records opened.
    if (Generic())
      FCanvas.RestoreClip();
    else
      FPainter->restore();
  }

 private:
  void Play(const TEmfEnumRecord& r, const TEmfDCState& s) {
    const TEmfRecordView& v = r.View;
    switch (r.Type()) {
      case EMR_LINETO: {
        ApplyShape(s);
        // The enumerator tracks the current position, and PositionBefore is where the line starts.
        FCanvas.MoveTo(Map(r.PositionBefore).X, Map(r.PositionBefore).Y);
        const TPoint to = Map(v.PointL(8));
        FCanvas.LineTo(to.X, to.Y);
        break;
      }
      case EMR_POLYLINE16:
      case EMR_POLYLINE:
      case EMR_POLYBEZIER16:
      case EMR_POLYBEZIER:
      case EMR_POLYGON16:
      case EMR_POLYGON: {
        const bool small =
            r.Type() == EMR_POLYLINE16 || r.Type() == EMR_POLYGON16 || r.Type() == EMR_POLYBEZIER16;
        ApplyShape(s);
        // The point count sits at offset 24, after the 8-byte head and the 16-byte bounds, and the
        // points follow at 28. Bezier records draw as polylines through their control points.
        const std::vector<TPoint> pts = Points(v, 28, v.U32(24), small);
        if (r.Type() == EMR_POLYGON16 || r.Type() == EMR_POLYGON)
          FCanvas.Polygon(pts);
        else
          FCanvas.Polyline(pts);
        break;
      }
      case EMR_POLYLINETO16:
      case EMR_POLYLINETO:
      case EMR_POLYBEZIERTO16:
      case EMR_POLYBEZIERTO: {
        const bool small = r.Type() == EMR_POLYLINETO16 || r.Type() == EMR_POLYBEZIERTO16;
        ApplyShape(s);
        std::vector<TPoint> pts = Points(v, 28, v.U32(24), small);
        // The TO variants begin at the current position, which is prepended as the first point.
        pts.insert(pts.begin(), Map(r.PositionBefore));
        FCanvas.Polyline(pts);
        break;
      }
      case EMR_POLYPOLYLINE16:
      case EMR_POLYPOLYGON16: {
        ApplyShape(s);
        const quint32 polys = v.U32(24);
        // After the polygon count at 24 and the total at 28 come one count per polygon, and the
        // points follow. With 2 polygons they begin at 32 + 8 = 40.
        qint64 at = 32 + qint64(polys) * 4;
        for (quint32 i = 0; i < polys; ++i) {
          const quint32 n = v.U32(32 + qint64(i) * 4);
          const std::vector<TPoint> pts = Points(v, at, n, true);
          at += qint64(n) * 4;
          if (r.Type() == EMR_POLYPOLYGON16)
            FCanvas.Polygon(pts);
          else
            FCanvas.Polyline(pts);
        }
        break;
      }
      case EMR_RECTANGLE:
        ApplyShape(s);
        FCanvas.Rectangle(Map(v.RectL(8)));
        break;
      case EMR_ELLIPSE:
        ApplyShape(s);
        FCanvas.Ellipse(Map(v.RectL(8)));
        break;
      case EMR_ROUNDRECT: {
        ApplyShape(s);
        const TRect b = Map(v.RectL(8));
        const TEmfSizeL c = v.SizeL(24);
        // The corner size is a length, so it is scaled by FScale rather than mapped as a point.
        FCanvas.RoundRect(b.Left, b.Top, b.Right, b.Bottom, MapLength(c.cx), MapLength(c.cy));
        break;
      }
      case EMR_EXTTEXTOUTW:
      case EMR_EXTTEXTOUTA:
      case EMR_SMALLTEXTOUT:
        Text(r, s);
        break;
      case EMR_STRETCHDIBITS: {
        const TEmrStretchDIBits b = TEmrStretchDIBits::Read(v);
        const QImage image = b.Dib.ToImage(b.UsageSrc);
        if (image.isNull()) break;
        UseMapping(s);
        // A bottom-up bitmap counts its source rows from the bottom.
        const bool bottomUp = b.Dib.Info.size() >= 12 && EmfI32(b.Dib.Info.constData() + 8) > 0;
        const qint64 top = bottomUp ? qint64(image.height()) - b.ySrc - b.cySrc : b.ySrc;
        Image(Map(Box(b.xDest, b.yDest, b.cxDest, b.cyDest)), image,
              SourceRect(b.xSrc, top, b.cxSrc, b.cySrc), b.Rop);
        break;
      }
      case EMR_BITBLT:
      case EMR_STRETCHBLT: {
        const TEmrBitBlt b = TEmrBitBlt::Read(v);
        UseMapping(s);
        const TRect dest = Map(Box(b.xDest, b.yDest, b.cxDest, b.cyDest));
        if (b.Dib.IsEmpty()) {
          FillNoSource(dest, b.Rop, s);
          break;
        }
        const QImage image = b.Dib.ToImage(b.UsageSrc);
        // A BITBLT record has no source size of its own, so it copies a source as large as its
        // destination.
        const int cx = b.Stretch ? b.cxSrc : b.cxDest, cy = b.Stretch ? b.cySrc : b.cyDest;
        Image(dest, image, SourceRect(b.xSrc, b.ySrc, cx, cy), b.Rop);
        break;
      }
      case EMR_SAVEDC:
        PushLevel();
        break;
      case EMR_RESTOREDC: {
        // The levels the enumerator restores its state by, so clips and state stay paired.
        int levels = EmfRestoreCount(FDepth, v.I32(8));
        while (levels-- > 0) PopLevel();
        break;
      }
      case EMR_INTERSECTCLIPRECT: {
        UseMapping(s);
        const TEmfRectL c = v.RectL(8);
        if (Generic()) {
          FCanvas.IntersectClipRect(Normalized(Map(c)));
        } else {
          // In the painter form the rectangle stays in logical units; the world transform that
          // UseMapping just set maps it.
          FPainter->setClipRect(
              QRectF(c.left, c.top, double(c.right) - c.left, double(c.bottom) - c.top)
                  .normalized(),
              Qt::IntersectClip);
        }
        break;
      }
      case EMR_EXTSELECTCLIPRGN:
        // Without region data and with RGN_COPY the clip goes back to none.
        if (v.U32(8) == 0 && v.U32(12) == 5) ResetClip();
        break;
      default:
        break;
    }
  }

  TEmfEnumerator FEnum;
  TCanvas& FCanvas;
  QPainter* FPainter;
  QTransform FBase, FDeviceToDest, FMap;
  double FScale = 1;
  int FDepth = 0;
  std::optional<TRect> FEntryClip;
  std::optional<QPainterPath> FEntryClipPath;
};

// Plays all records; the painter or canvas gets its state back even when a record raises.
void PlayAll(TPlayer& player) {
  player.Begin();
  try {
    player.Run();
  } catch (...) {
    player.End();
    throw;
  }
  player.End();
}

}  // namespace

// Nothing is drawn for an empty metafile, an inactive painter or an empty destination.
void PlayMetafile(const TMetafile& metafile, QPainter& painter, const QRectF& dest) {
  if (metafile.Empty() || !painter.isActive() || dest.isEmpty()) return;
  TQtCanvas canvas(&painter);
  TPlayer player(metafile, canvas, &painter, dest);
  PlayAll(player);
}

void PlayMetafile(const TMetafile& metafile, TCanvas& canvas, const TRect& dest) {
  if (metafile.Empty() || dest.IsEmpty()) return;
  QPainter* painter = nullptr;
  // A TQtCanvas with an active painter uses the painter form, where transforms and text are exact.
  if (auto* qt = dynamic_cast<TQtCanvas*>(&canvas)) painter = qt->DrawingPainter();
  if (painter && painter->isActive()) {
    PlayMetafile(metafile, *painter, QRectF(dest.Left, dest.Top, dest.Width(), dest.Height()));
    return;
  }
  // The canvas's own state comes back afterwards, whatever the records selected.
  struct TSavedState {
    TCanvas& Canvas;
    TPen Pen;
    TBrush Brush;
    TFont Font;
    TCopyMode Mode;
    TPoint Pos;
    // The destructor puts the state back even when PlayAll rethrows. The clip is handled
    // separately by Begin and End.
    explicit TSavedState(TCanvas& c) : Canvas(c), Mode(c.CopyMode()), Pos(c.PenPos()) {
      Pen.Assign(c.Pen());
      Brush.Assign(c.Brush());
      Font.Assign(c.Font());
    }
    ~TSavedState() {
      Canvas.SetPen(&Pen);
      Canvas.SetBrush(&Brush);
      Canvas.SetFont(&Font);
      Canvas.SetCopyMode(Mode);
      Canvas.SetPenPos(Pos);
    }
  } saved(canvas);
  // With a null painter the player maps coordinates itself to whole pixels of dest.
  TPlayer player(metafile, canvas, nullptr,
                 QRectF(dest.Left, dest.Top, dest.Width(), dest.Height()));
  PlayAll(player);
}

}  // namespace lxr
