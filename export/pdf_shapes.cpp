// The PDF filter's shapes, paths, clips and pictures: each record painted as the canvas paints
// it on the screen (the same geometry, pen and brush), as vector paths in the page's pixels.
#include <QCryptographicHash>
#include <algorithm>
#include <cmath>

#include "export/pdf_export.h"
#include "export/pdf_fonts.h"
#include "platform/graphics/emf_enumerator.h"

namespace lxr {

namespace {

// The mix modes that paint a fixed colour, leave the page as it is or paint the pen's.
constexpr quint32 kRop2Black = 1, kRop2Nop = 11, kRop2White = 16;

// The four Bézier handles of a quarter ellipse, as a part of the radius.
constexpr double kKappa = 0.5522847498;

struct TBox {
  double Left, Top, Right, Bottom;
};

// Orders each pair of edges, so a rectangle given from right to left or from bottom to top still
// has a non-negative width and height; for example, left 10 and right 4 give Left 4 and Right 10.
TBox Normalized(const TEmfRectL& r) {
  return {double(std::min(r.left, r.right)), double(std::min(r.top, r.bottom)),
          double(std::max(r.left, r.right)), double(std::max(r.top, r.bottom))};
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Paint state

TLXRExportToPDF::TPaint TLXRExportToPDF::PaintOf(const TEmfDCState& State, bool Closed) const {
  // For the do-nothing mix mode the paint is returned as TPaint starts it, and neither the pen nor
  // the brush is read.
  TPaint paint;
  if (State.Rop2 == kRop2Nop) return paint;
  const TLogPen& pen = State.Pen.Pen;
  // Only a selected pen object carries a style; for anything else (Kind not okPen) the pen is
  // taken as solid. PS_STYLE_MASK drops the end-cap and join bits.
  quint32 style = State.Pen.Kind == TEmfObject::okPen ? (pen.Style & PS_STYLE_MASK) : PS_SOLID;
  paint.Stroke = style != PS_NULL;
  // The width comes from the pen's x and is kept between 1 and 65536, so a zero-width pen draws
  // one pixel wide.
  paint.Width = std::clamp<qint32>(pen.Width.x, 1, 1 << 16);
  // Inside marks pens whose outline lies within the shape: every one-pixel pen, and
  // PS_INSIDEFRAME. Rectangles and ellipses are inset by half the pen width for these, and by half
  // a pixel otherwise.
  paint.Inside = paint.Width == 1 || style == PS_INSIDEFRAME;
  // PS_ALTERNATE is drawn as dots. Any style numbered above PS_DASHDOTDOT, such as PS_NULL or
  // PS_INSIDEFRAME, is drawn solid; a null pen still has Stroke false.
  if (style == PS_ALTERNATE) style = PS_DOT;
  // Wider pens draw solid, as every canvas draws them.
  paint.Style = paint.Width > 1 || style > PS_DASHDOTDOT ? int(PS_SOLID) : int(style);
  // Only the low 24 bits are the colour; the high byte of the stored colour is dropped.
  paint.PenColor = TColor(pen.Color & 0xFFFFFF);
  // Open figures never read the brush, so their Fill, Hatch and BrushColor stay as TPaint starts
  // them.
  if (Closed) {
    const TLogBrush& brush = State.Brush.Brush;
    paint.Fill = brush.Style != BS_NULL;
    // Hatch numbers above HS_DIAGCROSS are clamped to it, so SetBrush never indexes FHatchObjects
    // beyond that style.
    if (brush.Style == BS_HATCHED) paint.Hatch = int(std::min<quint32>(brush.Hatch, HS_DIAGCROSS));
    paint.BrushColor = TColor(brush.Color & 0xFFFFFF);
  }
  // The black and white mix modes replace both colours but keep the shape, width and style.
  if (State.Rop2 == kRop2Black || State.Rop2 == kRop2White)
    paint.PenColor = paint.BrushColor = State.Rop2 == kRop2Black ? clBlack : clWhite;
  return paint;
}

// Writes only the stroking settings that differ from the page's tracked graphics state, and
// records them there, so a run of shapes in the same pen adds just their paths. Colour, width,
// dash and cap/join are compared one by one.
void TLXRExportToPDF::SetStroke(const TPaint& Paint) {
  TGraphicsState& state = FPage.State;
  QByteArray& content = FPage.Content;
  const TColor color = ColorToRGB(Paint.PenColor);
  if (color != state.Stroke) {
    state.Stroke = color;
    content.append(PDFColorOperator(color, true)).append("\r\n", 2);
  }
  if (Paint.Width != state.LineWidth) {
    state.LineWidth = Paint.Width;
    AppendPdfInteger(content, Paint.Width);
    content.append(" w\r\n", 4);
  }
  if (Paint.Style != state.Dash) {
    state.Dash = Paint.Style;
    // The one-pixel patterns of the classic dashed pens.
    static const char* const kDashes[] = {"[] 0 d", "[18 6] 0 d", "[3 3] 0 d", "[9 6 3 6] 0 d",
                                          "[9 3 3 3 3 3] 0 d"};
    // Style indexes the table in pen-style order: solid, dash, dot, dash-dot, dash-dot-dot. The
    // clamp keeps any other value on the table.
    content.append(kDashes[std::clamp(Paint.Style, 0, 4)]).append("\r\n", 2);
  }
  // One-pixel pens end flat and join mitred; wider ones round, as the screen draws them.
  const int round = Paint.Width > 1 ? 1 : 0;
  // Cap and join always change together, so only Cap is compared. 0 J 0 j gives butt caps and
  // mitred joins; 1 J 1 j gives round ones.
  if (round != state.Cap) {
    state.Cap = state.Join = round;
    AppendPdfInteger(content, round);
    content.append(" J ", 3);
    AppendPdfInteger(content, round);
    content.append(" j\r\n", 4);
  }
}

// Paints the collected FPath and then always empties it, so a path with neither fill nor stroke is
// simply dropped. The text object is ended first because path operators are not allowed between BT
// and ET.
void TLXRExportToPDF::PaintPath(const TPaint& Paint, bool EvenOdd) {
  const bool fill = Paint.Fill, stroke = Paint.Stroke;
  if (!FPath.isEmpty() && (fill || stroke)) {
    EndText();
    if (fill) SetBrush(Paint);
    if (stroke) SetStroke(Paint);
    FPage.Content.append(FPath);
    // Fill with stroke uses B, fill only uses f, and stroke only uses S. The starred forms fill by
    // the even-odd rule, so a self-crossing star drawn in even-odd mode leaves its centre empty.
    const char* op = fill && stroke ? (EvenOdd ? "B*" : "B") : fill ? (EvenOdd ? "f*" : "f") : "S";
    FPage.Content.append(op).append("\r\n", 2);
  }
  FPath.clear();
  FPathOpen = false;
}

// Fills an axis-aligned box with a flat colour. Top counts down from the top of the page and
// becomes the bottom edge that re expects: on a page 1000 high, Top 100 with Height 50 gives y
// 850. An empty or negative size writes nothing.
void TLXRExportToPDF::FillBox(TColor Color, double Left, double Top, double Width, double Height) {
  if (Width <= 0 || Height <= 0) return;
  EndText();
  SetFill(Color);
  QByteArray& content = FPage.Content;
  for (double v : {Left, double(PageHeight()) - Top - Height, Width, Height}) {
    AppendPdfNumber(content, std::clamp(v, -1.0e7, 1.0e7), 2);
    content.append(' ');
  }
  content.append("re f\r\n", 6);
}

// Solid brushes go straight to FillBox. Hatched ones need a path so that SetBrush can select the
// pattern, and the copy with Stroke cleared keeps the pen off the area.
void TLXRExportToPDF::FillArea(const TPaint& Paint, double Left, double Top, double Width,
                               double Height) {
  if (Paint.Hatch < 0) {
    FillBox(Paint.BrushColor, Left, Top, Width, Height);
    return;
  }
  if (Width <= 0 || Height <= 0) return;
  PathMove(Left, Top);
  PathLine(Left + Width, Top);
  PathLine(Left + Width, Top + Height);
  PathLine(Left, Top + Height);
  PathClose();
  TPaint fill = Paint;
  fill.Stroke = false;
  PaintPath(fill, false);
}

// For a solid brush, sets the fill colour. For a hatch, selects the uncoloured tiling pattern
// /H<hatch> in the /CsP colour space, with the brush colour as its components. The pattern object
// of each style is written once, on first use, and FPage.Hatches records which hatches the page
// uses.
void TLXRExportToPDF::SetBrush(const TPaint& Paint) {
  if (Paint.Hatch < 0) {
    SetFill(Paint.BrushColor);
    return;
  }
  int& object = FHatchObjects[size_t(Paint.Hatch)];
  if (!object) {
    // An uncoloured tile of eight pixels with the style's one-pixel lines, as the screen's
    // hatches; the colour comes with each use.
    object = GetNextRefIndex();
    // The object number is stored in FHatchObjects before the tile is built, so later brushes of
    // the same style reuse this object.
    QByteArray tile;
    const bool across = Paint.Hatch == HS_HORIZONTAL || Paint.Hatch == HS_CROSS,
               down = Paint.Hatch == HS_VERTICAL || Paint.Hatch == HS_CROSS,
               falling = Paint.Hatch == HS_FDIAGONAL || Paint.Hatch == HS_DIAGCROSS,
               rising = Paint.Hatch == HS_BDIAGONAL || Paint.Hatch == HS_DIAGCROSS;
    // A horizontal hatch is the row at y 7..8 of the tile and a vertical one the column at x 0..1.
    // Because PDF's y grows upward, row 7 is the top of the eight-pixel tile.
    if (across) tile.append("0 7 8 1 re ");
    if (down) tile.append("0 0 1 8 re ");
    // Diagonals are eight one-pixel squares. Falling ones sit at (i, 7 - i), running from top-left
    // to bottom-right in PDF's upward y; rising ones sit at (i, i). The cross styles set both.
    for (int i = 0; i < 8; ++i) {
      if (falling)
        tile.append(QByteArray::number(i) + ' ' + QByteArray::number(7 - i) + " 1 1 re ");
      if (rising) tile.append(QByteArray::number(i) + ' ' + QByteArray::number(i) + " 1 1 re ");
    }
    tile.append('f');
    // PaintType 2 makes the pattern uncoloured, so the scn operator that selects it must also
    // supply the colour.
    WriteStreamObject(object, tile,
                      "/Type /Pattern /PatternType 1 /PaintType 2 /TilingType 1 /BBox [0 0 8 8] "
                      "/XStep 8 /YStep 8 /Resources << >> /Matrix [0.75 0 0 0.75 0 0] ");
  }
  FPage.Hatches.insert(Paint.Hatch);
  QByteArray& content = FPage.Content;
  content.append("/CsP cs ");
  // chopped(2) removes the last two characters of the colour operator text, the operator itself,
  // leaving its numbers as the components that scn applies to the pattern.
  content.append(PDFColorOperator(Paint.BrushColor, false).chopped(2));
  content.append("/H");
  AppendPdfInteger(content, Paint.Hatch);
  content.append(" scn\r\n");
  // The fill is a pattern now: the next colour is written again.
  FPage.State.Fill = TColor(0xFF000000);
}

// ---------------------------------------------------------------------------------------------
// Paths, in the record's pixels; the page's content counts from its foot.

namespace {

// Writes one coordinate pair, each with at most two decimals and clamped to ±10^7, followed by a
// space for the operator that ends the line.
void AppendPoint(QByteArray& out, double x, double y) {
  AppendPdfNumber(out, std::clamp(x, -1.0e7, 1.0e7), 2);
  out.append(' ');
  AppendPdfNumber(out, std::clamp(y, -1.0e7, 1.0e7), 2);
  out.append(' ');
}

}  // namespace

// The path helpers only build text in FPath, with y flipped against PageHeight() into PDF's upward
// coordinates; nothing reaches the page until PaintPath. PathMove opens a subpath, and PathClose
// needs one before it writes h.
void TLXRExportToPDF::PathMove(double X, double Y) {
  AppendPoint(FPath, X, PageHeight() - Y);
  FPath.append("m\r\n", 3);
  FPathOpen = true;
}

void TLXRExportToPDF::PathLine(double X, double Y) {
  AppendPoint(FPath, X, PageHeight() - Y);
  FPath.append("l\r\n", 3);
}

void TLXRExportToPDF::PathCurve(double X1, double Y1, double X2, double Y2, double X3, double Y3) {
  const double h = PageHeight();
  AppendPoint(FPath, X1, h - Y1);
  AppendPoint(FPath, X2, h - Y2);
  AppendPoint(FPath, X3, h - Y3);
  FPath.append("c\r\n", 3);
}

// Because only an open subpath is closed, a second close, or a close before any move, writes no
// stray h.
void TLXRExportToPDF::PathClose() {
  if (FPathOpen) FPath.append("h\r\n", 3);
  FPathOpen = false;
}

// An ellipse is a round rectangle whose radii are half its sides, so the straight edges between
// its four curves have zero length.
void TLXRExportToPDF::PathEllipse(double Left, double Top, double Right, double Bottom) {
  PathRoundRect(Left, Top, Right, Bottom, (Right - Left) / 2, (Bottom - Top) / 2);
}

// Goes round from the top edge with one quarter-ellipse Bézier per corner. Radii are clamped to
// half the box, so a radius of 40 on a 30-wide box becomes 15. A zero radius leaves a plain
// rectangle with no curves.
void TLXRExportToPDF::PathRoundRect(double Left, double Top, double Right, double Bottom, double Rx,
                                    double Ry) {
  Rx = std::clamp(Rx, 0.0, (Right - Left) / 2);
  Ry = std::clamp(Ry, 0.0, (Bottom - Top) / 2);
  // The handles lie kKappa times the radius from each corner's ends along its tangents; for
  // example, a radius of 10 puts them 5.52 pixels away.
  const double kx = Rx * kKappa, ky = Ry * kKappa;
  PathMove(Left + Rx, Top);
  PathLine(Right - Rx, Top);
  if (Rx > 0 && Ry > 0) PathCurve(Right - Rx + kx, Top, Right, Top + Ry - ky, Right, Top + Ry);
  PathLine(Right, Bottom - Ry);
  if (Rx > 0 && Ry > 0)
    PathCurve(Right, Bottom - Ry + ky, Right - Rx + kx, Bottom, Right - Rx, Bottom);
  PathLine(Left + Rx, Bottom);
  if (Rx > 0 && Ry > 0)
    PathCurve(Left + Rx - kx, Bottom, Left, Bottom - Ry + ky, Left, Bottom - Ry);
  PathLine(Left, Top + Ry);
  if (Rx > 0 && Ry > 0) PathCurve(Left, Top + Ry - ky, Left + Rx - kx, Top, Left + Rx, Top);
  PathClose();
}

// ---------------------------------------------------------------------------------------------
// Saved states and clips

void TLXRExportToPDF::SaveState() {
  EndText();
  // Past kMaxSaveDepth only a counter grows and no q is written. This keeps the nesting in the
  // file bounded while still letting RestoreState pair each restore with its save.
  if (FPage.Saved.size() >= size_t(kMaxSaveDepth)) {
    ++FPage.SavedOverflow;
    return;
  }
  FPage.Saved.push_back(FPage.State);
  FPage.Content.append("q\r\n", 3);
}

void TLXRExportToPDF::RestoreState(qint32 Level) {
  EndText();
  // EmfRestoreCount turns the record's level into a number of states to pop from the combined
  // depth. The overflowed saves are popped first, since they were the last pushed and wrote no q.
  int levels = EmfRestoreCount(int(FPage.Saved.size()) + FPage.SavedOverflow, Level);
  for (; levels > 0; --levels) {
    if (FPage.SavedOverflow > 0) {
      --FPage.SavedOverflow;
      continue;
    }
    // Stops once nothing is saved, so a restore reaching past the saves writes no unmatched Q.
    if (FPage.Saved.empty()) break;
    // The tracked state goes back to what it was at the matching q, as Q does in the reader, so
    // the later colour and width comparisons stay true.
    FPage.State = FPage.Saved.back();
    FPage.Saved.pop_back();
    FPage.Content.append("Q\r\n", 3);
  }
}

// ---------------------------------------------------------------------------------------------
// Shapes

void TLXRExportToPDF::WriteShape(TEmfEnumerator& DC, const TEmfEnumRecord& Record) {
  // Outside a path bracket, each record is painted at once with the DC's pen and brush. Between
  // BEGINPATH and ENDPATH, a record only adds to FPath, which a later fill or stroke record
  // paints. Saves, restores and clip rectangles are handled here too.
  const TEmfRecordView& v = Record.View;
  const TEmfDCState& s = DC.State();
  const bool inPath = FPage.InPathBracket;
  // Fill mode 1 is ALTERNATE, which is painted with the even-odd operators.
  const bool evenOdd = s.PolyFillMode == 1;
  const quint32 type = v.Type();
  // The points of a poly record: `count` from `offset`, 16 or 32 bits; none when they do not
  // fit the record.
  auto points = [&v](qint64 offset, quint32 count, bool small) {
    std::vector<QPointF> pts;
    // A point is 4 bytes (two 16-bit values) or 8 bytes (two 32-bit values). The size check uses
    // 64 bits, so a huge count cannot overflow it.
    const qint64 size = small ? 4 : 8;
    if (!v.Has(offset, qint64(count) * size)) return pts;
    pts.reserve(count);
    for (quint32 i = 0; i < count; ++i) {
      const qint64 at = offset + qint64(i) * size;
      pts.emplace_back(small ? v.I16(at) : v.I32(at), small ? v.I16(at + 2) : v.I32(at + 4));
    }
    return pts;
  };
  // A figure through the centres of the points' pixels; curves take the points in threes.
  auto figure = [this](const std::vector<QPointF>& pts, bool curves, bool close, bool move) {
    // Points name pixels, so adding 0.5 puts each one at its pixel's centre: point (3, 4) becomes
    // (3.5, 4.5). Curve points left over after the last full three are dropped.
    if (pts.empty()) return;
    size_t k = 0;
    if (move) {
      PathMove(pts[0].x() + 0.5, pts[0].y() + 0.5);
      k = 1;
    }
    if (curves) {
      for (; k + 2 < pts.size(); k += 3)
        PathCurve(pts[k].x() + 0.5, pts[k].y() + 0.5, pts[k + 1].x() + 0.5, pts[k + 1].y() + 0.5,
                  pts[k + 2].x() + 0.5, pts[k + 2].y() + 0.5);
    } else {
      for (; k < pts.size(); ++k) PathLine(pts[k].x() + 0.5, pts[k].y() + 0.5);
    }
    if (close) PathClose();
  };
  auto paint = [&](bool closed) {
    // Inside a bracket, the figure stays in FPath for the fill or stroke record that follows.
    if (inPath) return;
    TPaint p = PaintOf(s, closed);
    PaintPath(p, evenOdd);
  };
  // FRecordKinds chooses which kinds of shape are exported. Inside a bracket every kind is kept,
  // because the later paint needs all the figures of the path.
  const bool lines = FRecordKinds.Contains(rkLine) || inPath;
  const bool areas = FRecordKinds.Contains(rkRectangle) || inPath;
  const bool rounds = FRecordKinds.Contains(rkEllipse) || inPath;

  switch (type) {
    case EMR_SAVEDC:
      SaveState();
      break;
    case EMR_RESTOREDC:
      RestoreState(v.I32(8));
      break;
    case EMR_INTERSECTCLIPRECT: {
      EndText();
      // W n intersects the current clip with the rectangle and ends the path without painting it;
      // only a restore of a saved state widens the clip again.
      const TBox b = Normalized(v.RectL(8));
      QByteArray& content = FPage.Content;
      for (double value : {b.Left, PageHeight() - b.Bottom, b.Right - b.Left, b.Bottom - b.Top}) {
        AppendPdfNumber(content, std::clamp(value, -1.0e7, 1.0e7), 2);
        content.append(' ');
      }
      content.append("re W n\r\n", 8);
      break;
    }
    case EMR_BEGINPATH:
    case EMR_ABORTPATH:
      // A new bracket starts empty; an aborted one leaves nothing behind.
      FPage.InPathBracket = type == EMR_BEGINPATH;
      FPath.clear();
      FPathOpen = false;
      break;
    case EMR_ENDPATH:
      // The collected path is kept for the fill or stroke record that comes after the bracket.
      FPage.InPathBracket = false;
      break;
    case EMR_CLOSEFIGURE:
      if (inPath) PathClose();
      break;
    case EMR_FILLPATH:
    case EMR_STROKEPATH:
    case EMR_STROKEANDFILLPATH: {
      if (inPath) break;
      // Fill, and stroke-and-fill, read the brush; stroke alone does not. A fill alone also drops
      // the pen.
      TPaint p = PaintOf(s, type != EMR_STROKEPATH);
      if (type == EMR_FILLPATH) p.Stroke = false;
      PaintPath(p, evenOdd);
      break;
    }
    case EMR_MOVETOEX:
      // Outside a bracket, a move only changes the current position, which reaches the next record
      // as PositionBefore.
      if (inPath) PathMove(v.I32(8) + 0.5, v.I32(12) + 0.5);
      break;
    case EMR_LINETO: {
      const TEmfPointL from = Record.PositionBefore, to = v.PointL(8);
      if (inPath) {
        // A line in a bracket with no open subpath starts one at the current position.
        if (!FPathOpen) PathMove(from.x + 0.5, from.y + 0.5);
        PathLine(to.x + 0.5, to.y + 0.5);
        break;
      }
      if (!lines || from == to) break;
      const TPaint p = PaintOf(s, false);
      if (!p.Stroke) break;
      // A solid one-pixel horizontal or vertical line is filled as its exact pixel box instead.
      // For example, from (10, 5) to (4, 5) gives dx -6, left 5 and width 6, covering pixels 5 to
      // 10 and leaving out 4.
      if (p.Width == 1 && p.Style == PS_SOLID && (from.x == to.x || from.y == to.y)) {
        // The pixels the screen sets: from the start, without the end point.
        const qint64 dx = qint64(to.x) - from.x, dy = qint64(to.y) - from.y;
        const double left = dx > 0 ? from.x : dx < 0 ? double(to.x) + 1 : from.x;
        const double top = dy > 0 ? from.y : dy < 0 ? double(to.y) + 1 : from.y;
        FillBox(p.PenColor, left, top, std::max<double>(std::llabs(dx), 1),
                std::max<double>(std::llabs(dy), 1));
        break;
      }
      // One-pixel segments leave out their end pixel; wider pens run through pixel centres.
      double ox = 0.5, oy = 0.5;
      if (p.Width == 1) {
        // The offset is 0 when a coordinate grows and 1 when it shrinks. So x from 10 to 4 runs
        // from 11 to 5: pixel 10 is covered and pixel 4 is not. An axis that does not change keeps
        // the centre, 0.5.
        ox = to.x > from.x ? 0 : to.x < from.x ? 1 : 0.5;
        oy = to.y > from.y ? 0 : to.y < from.y ? 1 : 0.5;
      }
      PathMove(from.x + ox, from.y + oy);
      PathLine(to.x + ox, to.y + oy);
      PaintPath(p, false);
      break;
    }
    case EMR_RECTANGLE: {
      if (!areas) break;
      const TBox b = Normalized(v.RectL(8));
      // In a bracket, the rectangle is added as a closed figure on the record's own coordinates,
      // without the half-pixel shift.
      if (inPath) {
        PathMove(b.Left, b.Top);
        PathLine(b.Right, b.Top);
        PathLine(b.Right, b.Bottom);
        PathLine(b.Left, b.Bottom);
        PathClose();
        break;
      }
      const double w = b.Right - b.Left, h = b.Bottom - b.Top;
      if (w <= 0 || h <= 0) break;
      const TPaint p = PaintOf(s, true);
      TBox inner = b;
      if (p.Stroke) {
        const double pw = p.Width;
        // For example, a 3-pixel inside pen on a box 6 wide has 6 <= 2 * 3, so the whole box is
        // filled in the pen colour.
        if (p.Inside && (w <= 2 * pw || h <= 2 * pw)) {
          // No room for a hollow frame: the outline covers the whole box.
          FillBox(p.PenColor, b.Left, b.Top, w, h);
          break;
        }
        // The frame runs down the middle of the pen, and the fill starts where the pen's inner
        // side ends. For a one-pixel pen on box 0..10, the frame runs at 0.5 and 9.5 and the fill
        // covers 1..9.
        const TBox frame =
            p.Inside ? TBox{b.Left + pw / 2, b.Top + pw / 2, b.Right - pw / 2, b.Bottom - pw / 2}
                     : TBox{b.Left + 0.5, b.Top + 0.5, b.Right - 0.5, b.Bottom - 0.5};
        inner = {frame.Left + pw / 2, frame.Top + pw / 2, frame.Right - pw / 2,
                 frame.Bottom - pw / 2};
        PathMove(frame.Left, frame.Top);
        PathLine(frame.Right, frame.Top);
        PathLine(frame.Right, frame.Bottom);
        PathLine(frame.Left, frame.Bottom);
        PathClose();
        TPaint outline = p;
        outline.Fill = false;
        PaintPath(outline, false);
      }
      // The fill is drawn inside the outline, so the two do not overlap.
      if (p.Fill)
        FillArea(p, inner.Left, inner.Top, inner.Right - inner.Left, inner.Bottom - inner.Top);
      break;
    }
    case EMR_ELLIPSE:
    case EMR_ROUNDRECT: {
      if (!rounds) break;
      TBox b = Normalized(v.RectL(8));
      // In a bracket, an empty box still adds its figure.
      if (!inPath && (b.Right <= b.Left || b.Bottom <= b.Top)) break;
      const TPaint p = PaintOf(s, true);
      if (!inPath && p.Stroke) {
        // The outline stays inside the box, as the classic shapes draw it.
        const double inset = p.Inside ? p.Width / 2.0 : 0.5;
        b = {b.Left + inset, b.Top + inset, b.Right - inset, b.Bottom - inset};
      }
      if (type == EMR_ELLIPSE) {
        PathEllipse(b.Left, b.Top, b.Right, b.Bottom);
      } else {
        // The corner size at offset 24 is the full width and height of the corner ellipse, so it
        // is halved into radii; its sign is ignored.
        const TEmfSizeL corner = v.SizeL(24);
        PathRoundRect(b.Left, b.Top, b.Right, b.Bottom, std::abs(double(corner.cx)) / 2,
                      std::abs(double(corner.cy)) / 2);
      }
      paint(true);
      break;
    }
    case EMR_POLYGON16:
    case EMR_POLYGON:
      if (!areas) break;
      // The count is at offset 24 and the points start at 28. A count that overruns the record
      // yields no points, so nothing is drawn.
      figure(points(28, v.U32(24), type == EMR_POLYGON16), false, true, true);
      paint(true);
      break;
    case EMR_POLYLINE16:
    case EMR_POLYLINE:
    case EMR_POLYBEZIER16:
    case EMR_POLYBEZIER: {
      if (!lines) break;
      const bool small = type == EMR_POLYLINE16 || type == EMR_POLYBEZIER16;
      figure(points(28, v.U32(24), small), type == EMR_POLYBEZIER16 || type == EMR_POLYBEZIER,
             false, true);
      paint(false);
      break;
    }
    case EMR_POLYLINETO16:
    case EMR_POLYLINETO:
    case EMR_POLYBEZIERTO16:
    case EMR_POLYBEZIERTO: {
      if (!lines) break;
      const bool small = type == EMR_POLYLINETO16 || type == EMR_POLYBEZIERTO16;
      // Outside a bracket, or when no subpath is open, the figure starts at the current position;
      // inside an open one, it continues that subpath.
      if (!inPath || !FPathOpen)
        PathMove(Record.PositionBefore.x + 0.5, Record.PositionBefore.y + 0.5);
      figure(points(28, v.U32(24), small), type == EMR_POLYBEZIERTO16 || type == EMR_POLYBEZIERTO,
             false, false);
      paint(false);
      break;
    }
    case EMR_POLYPOLYLINE16:
    case EMR_POLYPOLYGON16:
    case EMR_POLYPOLYLINE:
    case EMR_POLYPOLYGON: {
      const bool polygon = type == EMR_POLYPOLYGON16 || type == EMR_POLYPOLYGON;
      if (!(polygon ? areas : lines)) break;
      const bool small = type == EMR_POLYPOLYLINE16 || type == EMR_POLYPOLYGON16;
      const quint32 polys = v.U32(24);
      // The per-figure counts follow offset 32, and the points follow the counts. A figure that is
      // empty or overruns the record ends the loop, and the figures before it are still painted.
      if (!v.Has(32, qint64(polys) * 4)) break;
      qint64 at = 32 + qint64(polys) * 4;
      for (quint32 i = 0; i < polys; ++i) {
        const quint32 n = v.U32(32 + qint64(i) * 4);
        const std::vector<QPointF> pts = points(at, n, small);
        if (pts.empty()) break;
        at += qint64(n) * (small ? 4 : 8);
        figure(pts, false, polygon, true);
      }
      // All the figures are painted as one path, so under even-odd a polygon lying inside another
      // leaves a hole.
      paint(polygon);
      break;
    }
    default:
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Pictures

void TLXRExportToPDF::WritePicture(TEmfEnumerator& DC, const TEmfRecordView& Record) {
  // Takes the destination and source rectangles from either transfer record. Fixed-colour and
  // brush-only operations become fills; otherwise the source is cut to the picture, mirrored for
  // opposite signs and drawn through WriteImage.
  const TEmfDCState& s = DC.State();
  qint64 xDest, yDest, cxDest, cyDest, xSrc, ySrc, cxSrc, cySrc;
  quint32 rop, usage;
  TEmfDib dib;
  bool bottomUpRows = false;
  if (Record.Type() == EMR_STRETCHDIBITS) {
    TEmrStretchDIBits b = TEmrStretchDIBits::Read(Record);
    xDest = b.xDest, yDest = b.yDest, cxDest = b.cxDest, cyDest = b.cyDest;
    xSrc = b.xSrc, ySrc = b.ySrc, cxSrc = b.cxSrc, cySrc = b.cySrc;
    rop = b.Rop, usage = b.UsageSrc;
    dib = std::move(b.Dib);
    // A bottom-up bitmap counts its source rows from the bottom.
    bottomUpRows = dib.Info.size() >= 12 && EmfI32(dib.Info.constData() + 8) > 0;
  } else {
    TEmrBitBlt b = TEmrBitBlt::Read(Record);
    xDest = b.xDest, yDest = b.yDest, cxDest = b.cxDest, cyDest = b.cyDest;
    xSrc = b.xSrc, ySrc = b.ySrc;
    // A transfer without stretching copies at the same size, so its source size is the
    // destination's.
    cxSrc = b.Stretch ? b.cxSrc : b.cxDest;
    cySrc = b.Stretch ? b.cySrc : b.cyDest;
    rop = b.Rop, usage = b.UsageSrc;
    dib = std::move(b.Dib);
  }
  // Coordinates are clamped to ±2^30 before narrowing to 32 bits, so a sum such as xDest + cxDest
  // cannot wrap.
  const TBox box =
      Normalized(TEmfRectL{qint32(std::clamp<qint64>(xDest, -(1 << 30), 1 << 30)),
                           qint32(std::clamp<qint64>(yDest, -(1 << 30), 1 << 30)),
                           qint32(std::clamp<qint64>(xDest + cxDest, -(1 << 30), 1 << 30)),
                           qint32(std::clamp<qint64>(yDest + cyDest, -(1 << 30), 1 << 30))});
  const double w = box.Right - box.Left, h = box.Bottom - box.Top;
  if (w <= 0 || h <= 0) return;
  // BLACKNESS and WHITENESS ignore any source and fill the box.
  if (rop == BLACKNESS || rop == WHITENESS) {
    FillBox(rop == BLACKNESS ? clBlack : clWhite, box.Left, box.Top, w, h);
    return;
  }
  if (dib.IsEmpty()) {
    // A transfer without a picture fills with the brush; inverting ones have no colour of
    // their own and are left out.
    if (rop == PATCOPY) {
      const TPaint p = PaintOf(s, true);
      if (p.Fill) FillArea(p, box.Left, box.Top, w, h);
    }
    return;
  }
  const QImage source = dib.ToImage(usage);
  if (source.isNull()) return;
  // For example, a bottom-up bitmap of 100 rows with ySrc 0 and cySrc 20 becomes rows 80 to 99
  // counted from the top.
  if (bottomUpRows) ySrc = qint64(source.height()) - ySrc - cySrc;
  const QRect wanted = QRect(int(std::clamp<qint64>(xSrc, -(1 << 30), 1 << 30)),
                             int(std::clamp<qint64>(ySrc, -(1 << 30), 1 << 30)),
                             int(std::clamp<qint64>(cxSrc, -(1 << 30), 1 << 30)),
                             int(std::clamp<qint64>(cySrc, -(1 << 30), 1 << 30)))
                           .normalized();
  // kx and ky are destination pixels per source pixel. For example, a source at x -10 and 110
  // wide, on a picture 100 wide, drawn 220 wide: kx is 2, and the part starts 20 pixels into the
  // box and is 200 wide.
  const QRect part = wanted.intersected(source.rect());
  if (part.isEmpty()) return;
  // A source reaching past the picture shows the part inside it, on its part of the box.
  const double kx = w / wanted.width(), ky = h / wanted.height();
  const double left = box.Left + (part.left() - wanted.left()) * kx,
               top = box.Top + (part.top() - wanted.top()) * ky;
  // Negative sizes on one side mirror the picture.
  const QImage pixels =
      source.copy(part).mirrored((cxDest < 0) != (cxSrc < 0), (cyDest < 0) != (cySrc < 0));
  WriteImage(pixels, left, top, part.width() * kx, part.height() * ky);
}

// Writes the pixels as an 8-bit RGB image object and draws it with a cm that maps the unit square
// onto the box, with Top flipped to PDF's upward y. The digest of size and pixels finds an earlier
// identical image, and FPage.Images records the images the page uses.
void TLXRExportToPDF::WriteImage(const QImage& Pixels, double X, double Top, double Width,
                                 double Height) {
  const QImage rgb = Pixels.convertToFormat(QImage::Format_RGB888);
  const int w = rgb.width(), h = rgb.height();
  QByteArray data;
  data.reserve(qsizetype(w) * 3 * h);
  // Each row is copied without padding, since an RGB888 scan line may be longer than width * 3.
  for (int y = 0; y < h; ++y)
    data.append(reinterpret_cast<const char*>(rgb.constScanLine(y)), qsizetype(w) * 3);
  // The same picture (the logo of every page) is one image object, found by its digest.
  QCryptographicHash hash(QCryptographicHash::Sha256);
  // The size is hashed too, so pictures with the same bytes but different shapes, such as 2x3 and
  // 3x2, get separate objects.
  const qint32 size[2] = {w, h};
  hash.addData(QByteArrayView(reinterpret_cast<const char*>(size), sizeof size));
  hash.addData(data);
  const QByteArray digest = hash.result();
  int index;
  if (const auto found = FImageByDigest.find(digest); found != FImageByDigest.end()) {
    index = found->second;
  } else {
    const int object = GetNextRefIndex();
    tblImage.push_back(object);
    // Image numbers start at 1: the first image is /Im1, its position in tblImage plus one.
    index = int(tblImage.size());
    FImageByDigest.emplace(digest, index);
    QByteArray entries("/Type /XObject /Subtype /Image /Name /Im");
    AppendPdfInteger(entries, index);
    entries.append(" /Width ");
    AppendPdfInteger(entries, w);
    entries.append(" /Height ");
    AppendPdfInteger(entries, h);
    entries.append(" /BitsPerComponent 8 /ColorSpace /DeviceRGB ");
    WriteStreamObject(object, data, entries);
  }
  EndText();
  FPage.Images.insert(index);
  QByteArray& content = FPage.Content;
  // q and Q keep the image's cm from changing the coordinates of later drawing.
  content.append("q\r\n", 3);
  for (double v : {Width, 0.0, 0.0, Height, X, double(PageHeight()) - Top - Height}) {
    AppendPdfNumber(content, std::clamp(v, -1.0e7, 1.0e7), 3);
    content.append(' ');
  }
  content.append("cm\r\n/Im", 7);
  AppendPdfInteger(content, index);
  content.append(" Do\r\nQ\r\n", 8);
}

}  // namespace lxr
