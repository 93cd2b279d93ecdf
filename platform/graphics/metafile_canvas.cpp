/*
 * Records drawing calls as enhanced-metafile records appended to FRecords, behind a gap kept for
 * the header, and hands them to the TMetafile when Finish runs, either explicitly or from the
 * destructor. Before drawing, each paint method brings the recorded device state up to date
 * through cached setters and the Select functions, which reuse a pen, brush or font object while
 * the same one is selected and delete objects that nothing selects any more. Every drawn shape
 * widens FBounds, cut to the current clip; Finish writes this into the header and uses it as the
 * size of a metafile that has none. A clip is recorded as SAVEDC plus INTERSECTCLIPRECT. Changing
 * or removing it records RESTOREDC and returns the cache to the copy kept at the save.
 */
#include "platform/graphics/metafile_canvas.h"

#include <QtMath>
#include <algorithm>
#include <climits>
#include <cmath>
#include <span>

#include "platform/graphics/emf_builders.h"
#include "platform/graphics/image_part.h"
#include "platform/graphics/metafile.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TMetafileCanvas, TCanvas)

namespace {

// Copies the corners unchanged, so an inverted rectangle stays inverted; callers normalize first
// where the record needs ordered corners.
TEmfRectL ToEmf(const TRect& r) {
  return {r.Left, r.Top, r.Right, r.Bottom};
}

// Orders the corners, e.g. (10, 5, 2, 8) becomes (2, 5, 10, 8); right and bottom keep their
// exclusive meaning.
TRect Normalized(const TRect& r) {
  return {std::min(r.Left, r.Right), std::min(r.Top, r.Bottom), std::max(r.Left, r.Right),
          std::max(r.Top, r.Bottom)};
}

// True when every coordinate fits a signed 16-bit value, which allows the shorter 16-bit polygon
// record; an empty list counts as fitting.
bool Fits16(const std::vector<TPoint>& points) {
  return std::all_of(points.begin(), points.end(), [](const TPoint& p) {
    return p.X >= SHRT_MIN && p.X <= SHRT_MAX && p.Y >= SHRT_MIN && p.Y <= SHRT_MAX;
  });
}

// The raster mode of a pen mode (R2_ values).
quint32 Rop2Of(TPenMode mode) {
  static constexpr quint32 kRop2[] = {1, 16, 11, 6, 13, 4, 14, 5, 12, 3, 15, 2, 9, 8, 7, 10};
  // Indexed by the pen mode's ordinal, so every mode must have an ordinal below 16.
  return kRop2[int(mode)];
}

// Only called for styles other than solid and clear; any unlisted style records the diagonal cross
// hatch.
quint32 HatchOf(TBrushStyle style) {
  switch (style) {
    case bsHorizontal:
      return HS_HORIZONTAL;
    case bsVertical:
      return HS_VERTICAL;
    case bsFDiagonal:
      return HS_FDIAGONAL;
    case bsBDiagonal:
      return HS_BDIAGONAL;
    case bsCross:
      return HS_CROSS;
    default:
      return HS_DIAGCROSS;
  }
}

}  // namespace

TLogFontW LogFontOf(const TFont& font) {
  TLogFontW f;
  f.Height = font.Height();
  f.Escapement = font.Escapement();
  // Orientation follows escapement, so each glyph turns with the line; weight is only bold or
  // normal.
  f.Orientation = font.Escapement();
  f.Weight = font.Style().Contains(fsBold) ? FW_BOLD : FW_NORMAL;
  f.Italic = font.Style().Contains(fsItalic);
  f.Underline = font.Style().Contains(fsUnderline);
  f.StrikeOut = font.Style().Contains(fsStrikeOut);
  f.CharSet = quint8(font.Charset());
  f.PitchAndFamily = font.Pitch() == fpFixed ? 1 : font.Pitch() == fpVariable ? 2 : 0;
  f.SetFaceName(font.Name());
  return f;
}

TMetafileCanvas::TMetafileCanvas(TMetafile* metafile, const QString& createdBy,
                                 const QString& description, qsizetype ExpectedSize)
    : FMetafile(metafile), FCreatedBy(createdBy), FDescription(description) {
  // The object table of the finished metafile counts this slot, so handles handed out start at 1.
  FHandles.push_back(true);  // index 0 is the metafile itself
  if (FMetafile) {
    // Room for the header exactly: finishing writes it in front of the records without moving
    // them, and a page that kept too much room shrinks where it lies.
    FRecordsStart = TMetafile::RecordedHeaderSize(createdBy, description);
    // An eighth more than expected: a page a little larger than the last one still fits.
    FRecords.reserve(FRecordsStart + std::max<qsizetype>(16384, ExpectedSize + ExpectedSize / 8));
    // These leading bytes are unspecified until SetRecordedRecords writes the header over them.
    FRecords.resize(FRecordsStart);
  }
}

TMetafileCanvas::~TMetafileCanvas() {
  try {
    Finish();
  } catch (...) {
    // A destructor cannot report; Finish called explicitly raises instead.
  }
}

void TMetafileCanvas::Finish() {
  // Later calls, including the one from the destructor, do nothing.
  if (FFinished) return;
  FFinished = true;
  // An open clip's SAVEDC is balanced before the records are handed over.
  if (FSaved) EmfAppendRestoreDC(FRecords, -1);
  if (!FMetafile) return;
  // Only a metafile with no size gets one from the drawing: bounds (0, 0, 99, 49) give 100 by 50
  // pixels; nothing drawn leaves it at zero.
  if (FMetafile->MMWidth() == 0 && FMetafile->MMHeight() == 0 && FBounds.right >= 0 &&
      FBounds.bottom >= 0) {
    FMetafile->SetWidth(FBounds.right + 1);
    FMetafile->SetHeight(FBounds.bottom + 1);
  }
  TEmfRecordingInfo info;
  info.Bounds = FBounds;
  info.CreatedBy = FCreatedBy;
  info.Description = FDescription;
  // FHandles never shrinks, so its size is the highest index ever used plus one, which is the
  // handle count the header needs.
  FMetafile->SetRecordedRecords(info, std::move(FRecords), FRecordsStart, quint32(FHandles.size()));
  FRecords = QByteArray();
  FRecordsStart = 0;
}

// Reuses the lowest freed index before growing: with slots {used, used, free, used} it returns 2.
quint32 TMetafileCanvas::AllocHandle() {
  for (size_t i = 1; i < FHandles.size(); ++i)
    if (!FHandles[i]) {
      FHandles[i] = true;
      return quint32(i);
    }
  FHandles.push_back(true);
  return quint32(FHandles.size() - 1);
}

void TMetafileCanvas::FreeHandle(quint32 handle) {
  // Stock objects, index 0 (an empty slot) and indices never handed out are skipped, so freeing a
  // slot's old handle is harmless when it holds none of its own.
  if (handle & ENHMETA_STOCK_OBJECT || handle == 0 || handle >= FHandles.size()) return;
  EmfAppendDeleteObject(FRecords, handle);
  FHandles[handle] = false;
}

// A slot is reused only when it holds a key of the same type and equal value. After a restore,
// Reselect makes the reuse write SELECTOBJECT again. Otherwise the creating record comes before
// the select record.
template <class Key, class Create>
void TMetafileCanvas::Select(TSlotKind kind, const Key& key, Create&& create) {
  TSlot& slot = FCache.Slots[kind];
  if (slot.Handle) {
    const Key* held = std::get_if<Key>(&slot.Key);
    if (held && *held == key) {
      if (slot.Reselect) EmfAppendSelectObject(FRecords, slot.Handle);
      slot.Reselect = false;
      return;
    }
  }
  const quint32 handle = AllocHandle();
  create(handle);
  SelectHandle(kind, handle, key);
}

// Stock objects are matched by handle alone and are never created or deleted.
void TMetafileCanvas::SelectStock(TSlotKind kind, quint32 stock) {
  TSlot& slot = FCache.Slots[kind];
  if (slot.Handle == stock) {
    if (slot.Reselect) EmfAppendSelectObject(FRecords, slot.Handle);
    slot.Reselect = false;
    return;
  }
  SelectHandle(kind, stock, TStockKey{stock});
}

void TMetafileCanvas::SelectHandle(TSlotKind kind, quint32 handle, TSlotKey key) {
  TSlot& slot = FCache.Slots[kind];
  const quint32 old = slot.Handle;
  // The new object is selected before the old one is deleted, so no record deletes an object that
  // is still selected.
  EmfAppendSelectObject(FRecords, handle);
  // The object the saved state selects stays alive until its RESTOREDC.
  if (!(FSaved && FSaved->Slots[kind].Handle == old)) FreeHandle(old);
  slot = {handle, std::move(key), false};
}

void TMetafileCanvas::SelectPen() {
  const TPen& pen = *Pen();
  if (pen.Style() == psClear) {
    SelectStock(skPen, NULL_PEN);
    return;
  }
  TLogPen lp;
  // A zero or negative width is recorded as one pixel.
  lp.Width.x = std::max(1, pen.Width());
  lp.Color = ColorToRGB(pen.Color());
  // Styled pens draw solid when wider than one pixel; the record says what is drawn.
  lp.Style = lp.Width.x > 1 && pen.Style() != psInsideFrame ? PS_SOLID : quint32(pen.Style());
  // A one-pixel inside-frame pen is plain solid. Example: width 3 dashed gives PS_SOLID, width 1
  // dashed keeps its own style, and width 3 inside-frame keeps the inside-frame style.
  if (lp.Width.x == 1 && pen.Style() == psInsideFrame) lp.Style = PS_SOLID;
  Select(skPen, lp, [&](quint32 h) { EmfAppendCreatePen(FRecords, h, lp); });
}

void TMetafileCanvas::SelectNullPen() {
  SelectStock(skPen, NULL_PEN);
}

void TMetafileCanvas::SelectBrush(const TBrush& brush) {
  if (brush.Style() == bsClear) {
    SelectStock(skBrush, NULL_BRUSH);
    return;
  }
  TLogBrush lb;
  lb.Color = ColorToRGB(brush.Color());
  lb.Style = brush.Style() == bsSolid ? BS_SOLID : BS_HATCHED;
  // Hatched brushes take the brush colour for their lines.
  lb.Hatch = brush.Style() == bsSolid ? 0 : HatchOf(brush.Style());
  Select(skBrush, lb, [&](quint32 h) { EmfAppendCreateBrushIndirect(FRecords, h, lb); });
}

void TMetafileCanvas::SelectFont(const TFont& font) {
  TFontMemo& memo = FFontMemo;
  // The memo avoids rebuilding the log font for every call; names are compared by length, then by
  // shared data, then by content. Select then compares the log font itself, so an unchanged font
  // reuses its object.
  const bool same = memo.LogFont && font.Height() == memo.Height &&
                    font.Escapement() == memo.Escapement && font.Style() == memo.Style &&
                    font.Charset() == memo.Charset && font.Pitch() == memo.Pitch &&
                    font.Name().size() == memo.Name.size() &&
                    (font.Name().constData() == memo.Name.constData() || font.Name() == memo.Name);
  if (!same)
    memo = {font.Name(),    font.Height(), font.Escapement(), font.Style(),
            font.Charset(), font.Pitch(),  LogFontOf(font)};
  const TLogFontW& lf = *memo.LogFont;
  Select(skFont, lf, [&](quint32 h) { EmfAppendExtCreateFontIndirectW(FRecords, h, lf); });
}

void TMetafileCanvas::SetRop2() {
  // FCache.Rop2 holds the last mode written; a repeated mode writes nothing.
  const quint32 rop = Rop2Of(Pen()->Mode());
  if (rop == FCache.Rop2) return;
  EmfAppendSetRop2(FRecords, rop);
  FCache.Rop2 = rop;
}

void TMetafileCanvas::SetTextColor(TColor color) {
  // Compared after conversion, so two colours that resolve to the same RGB write one record.
  color = ColorToRGB(color);
  if (FCache.TextColor == color) return;
  EmfAppendSetTextColor(FRecords, color);
  FCache.TextColor = color;
}

void TMetafileCanvas::SetBkColor(TColor color) {
  color = ColorToRGB(color);
  if (FCache.BkColor == color) return;
  EmfAppendSetBkColor(FRecords, color);
  FCache.BkColor = color;
}

void TMetafileCanvas::SetBkMode(quint32 mode) {
  if (FCache.BkMode == mode) return;
  EmfAppendSetBkMode(FRecords, mode);
  FCache.BkMode = mode;
}

void TMetafileCanvas::SetTextAlign(quint32 align) {
  if (FCache.TextAlign == align) return;
  EmfAppendSetTextAlign(FRecords, align);
  FCache.TextAlign = align;
}

// Takes inclusive coordinates. The clip is exclusive, hence the -1: clip (0, 0, 100, 100) cuts
// (90, 90, 120, 120) to (90, 90, 99, 99). A rectangle that ends up empty is dropped, and the first
// one replaces the initial empty bounds.
void TMetafileCanvas::AddBounds(TEmfRectL r) {
  if (FClip) {
    const TRect c = Normalized(*FClip);
    r.left = std::max(r.left, c.Left);
    r.top = std::max(r.top, c.Top);
    r.right = std::min(r.right, c.Right - 1);
    r.bottom = std::min(r.bottom, c.Bottom - 1);
  }
  if (r.right < r.left || r.bottom < r.top) return;
  if (FBounds.right < FBounds.left) {
    FBounds = r;
    return;
  }
  FBounds.left = std::min(FBounds.left, r.left);
  FBounds.top = std::min(FBounds.top, r.top);
  FBounds.right = std::max(FBounds.right, r.right);
  FBounds.bottom = std::max(FBounds.bottom, r.bottom);
}

void TMetafileCanvas::AddBounds(const TRect& rect, int grow) {
  const TRect r = Normalized(rect);
  // Exclusive to inclusive and grown: (10, 10, 20, 20) with grow 1 becomes (9, 9, 20, 20).
  AddBounds(TEmfRectL{r.Left - grow, r.Top - grow, r.Right - 1 + grow, r.Bottom - 1 + grow});
}

void TMetafileCanvas::PaintLine(TPoint from, TPoint to) {
  if (!Recording()) return;
  SetRop2();
  SelectPen();
  EmfAppendMoveToEx(FRecords, {from.X, from.Y});
  EmfAppendLineTo(FRecords, {to.X, to.Y});
  if (Pen()->Style() != psClear) {
    // Half the pen width on each side: width 5 grows by 2. An invisible pen still records the line
    // but adds no bounds.
    const int grow = std::max(1, Pen()->Width()) / 2;
    AddBounds(TRect{std::min(from.X, to.X), std::min(from.Y, to.Y), std::max(from.X, to.X) + 1,
                    std::max(from.Y, to.Y) + 1},
              grow);
  }
}

void TMetafileCanvas::PaintPolyline(const std::vector<TPoint>& points) {
  if (!Recording()) return;
  // Each segment is a separate move-and-line pair; fewer than two points record nothing.
  for (size_t i = 1; i < points.size(); ++i) PaintLine(points[i - 1], points[i]);
}

void TMetafileCanvas::PaintPolygon(const std::vector<TPoint>& points) {
  if (!Recording() || points.size() < 2) return;
  SetRop2();
  SelectPen();
  SelectBrush(*Brush());
  if (Fits16(points)) {
    QVector<TEmfPointS> pts;
    for (const TPoint& p : points) pts.push_back({qint16(p.X), qint16(p.Y)});
    EmfAppendPolygon16(FRecords, pts);
  } else {
    QVector<TEmfPointL> pts;
    for (const TPoint& p : points) pts.push_back({p.X, p.Y});
    EmfAppendPolygon(FRecords, pts);
  }
  // Bounds always use 32-bit points, whichever record form was written.
  QVector<TEmfPointL> all;
  for (const TPoint& p : points) all.push_back({p.X, p.Y});
  TEmfRectL b = EmfPointBounds(all);
  const int grow = Pen()->Style() == psClear ? 0 : std::max(1, Pen()->Width()) / 2;
  AddBounds(TEmfRectL{b.left - grow, b.top - grow, b.right + grow, b.bottom + grow});
}

void TMetafileCanvas::PaintRectangle(const TRect& rect) {
  if (!Recording()) return;
  SetRop2();
  SelectPen();
  SelectBrush(*Brush());
  EmfAppendRectangle(FRecords, ToEmf(rect));
  // A pen of width 3 reaches one pixel past the rectangle; an inside-frame pen stays inside it.
  AddBounds(rect, Pen()->Style() == psInsideFrame ? 0 : std::max(0, Pen()->Width() - 1) / 2);
}

void TMetafileCanvas::PaintRoundRect(const TRect& rect, int ellipseWidth, int ellipseHeight) {
  if (!Recording()) return;
  SetRop2();
  SelectPen();
  SelectBrush(*Brush());
  EmfAppendRoundRect(FRecords, ToEmf(rect), {ellipseWidth, ellipseHeight});
  AddBounds(rect, Pen()->Style() == psInsideFrame ? 0 : std::max(0, Pen()->Width() - 1) / 2);
}

void TMetafileCanvas::PaintEllipse(const TRect& rect) {
  if (!Recording()) return;
  SetRop2();
  SelectPen();
  SelectBrush(*Brush());
  EmfAppendEllipse(FRecords, ToEmf(rect));
  AddBounds(rect, Pen()->Style() == psInsideFrame ? 0 : std::max(0, Pen()->Width() - 1) / 2);
}

void TMetafileCanvas::Comment(QByteArrayView Data) {
  // Comments draw nothing, so bounds stay unchanged.
  if (Recording()) EmfAppendGdiComment(FRecords, Data);
}

void TMetafileCanvas::PaintFillRect(const TRect& rect, const TBrush& brush) {
  if (!Recording() || brush.Style() == bsClear) return;
  // A shape, not a blit: exports then see a coloured rectangle rather than an empty picture.
  if (FCache.Rop2 != 13) {
    EmfAppendSetRop2(FRecords, 13);
    FCache.Rop2 = 13;
  }
  // With the null pen only the brush colours the rectangle; its corners are ordered before
  // recording.
  SelectNullPen();
  SelectBrush(brush);
  EmfAppendRectangle(FRecords, ToEmf(Normalized(rect)));
  AddBounds(rect, 0);
}

void TMetafileCanvas::PaintText(const TTextOut& t) {
  // Without metrics the text box cannot be measured, so nothing is recorded; a missing font falls
  // back to a default one.
  if (!Recording() || !t.Metrics) return;
  const TFontMetrics& m = *t.Metrics;
  static const TFont kDefaultFont;
  const TFont& font = t.Font ? *t.Font : kDefaultFont;
  SelectFont(font);
  SetTextAlign(t.Align);
  SetTextColor(t.Color);
  SetBkMode(t.Transparent ? TRANSPARENT : OPAQUE);
  // The background colour matters only for opaque text or a filled box, so other text leaves it as
  // it was.
  if (!t.Transparent || (t.Opaque && !t.Opaque->IsEmpty())) SetBkColor(t.BkColor);

  int width = 0;
  for (int d : t.Dx) width += d;
  // The box of the line before rotation, relative to the reference point.
  int left = 0;
  // Width is the sum of the advances: Dx {10, 10, 10} centred gives left -15, right-aligned -30.
  if ((t.Align & TA_CENTER) == TA_CENTER)
    left = -width / 2;
  else if ((t.Align & TA_CENTER) == TA_RIGHT)
    left = -width;
  int top = 0;
  // Baseline alignment places the top one ascent above the reference point, bottom alignment one
  // full height above it.
  if ((t.Align & TA_BASELINE) == TA_BASELINE)
    top = -m.Ascent();
  else if (t.Align & TA_BOTTOM)
    top = -m.Height();
  // Whole turns dropped first: a font's escapement may be any 32-bit value.
  const int escapement = font.Escapement() % 3600;
  TEmfRectL bounds;
  if (escapement == 0) {
    bounds = {t.X + left, t.Y + top, t.X + left + std::max(width, 1) - 1,
              t.Y + top + m.Height() - 1};
  } else {
    const double a = -escapement * M_PI / 1800.0;  // counter-clockwise on a y-down device
    const double c = std::cos(a), s = std::sin(a);
    double x0 = INT_MAX, y0 = INT_MAX, x1 = INT_MIN, y1 = INT_MIN;
    for (int cx : {left, left + width})
      for (int cy : {top, top + m.Height()}) {
        // Each corner of the unrotated box is turned about the reference point. At escapement 900,
        // c is 0 and s is -1, so corner (cx, cy) lands at (X + cy, Y - cx).
        const double x = t.X + cx * c - cy * s, y = t.Y + cx * s + cy * c;
        x0 = std::min(x0, x);
        y0 = std::min(y0, y);
        x1 = std::max(x1, x);
        y1 = std::max(y1, y);
      }
    // Floor and ceil cover every touched pixel; the -1 makes right and bottom inclusive.
    bounds = {int(std::floor(x0)), int(std::floor(y0)), int(std::ceil(x1)) - 1,
              int(std::ceil(y1)) - 1};
  }
  TEmrExtTextOut r;
  r.Reference = {t.X, t.Y};
  r.Text = t.Text;
  // One advance a character: missing ones advance nothing, extra ones are left out.
  const size_t chars = size_t(t.Text.size());
  std::vector<int> padded;
  // Four characters with two advances give {d0, d1, 0, 0}.
  std::span<const qint32> advances(t.Dx.data(), std::min(chars, t.Dx.size()));
  if (advances.size() < chars) {
    padded.assign(advances.begin(), advances.end());
    padded.resize(chars, 0);
    advances = padded;
  }
  // An empty rectangle marks a record with no box.
  r.Rect = {0, 0, -1, -1};
  std::optional<TRect> boxRect;
  if (t.Opaque && !t.Opaque->IsEmpty()) {
    if (t.Clip && Normalized(*t.Clip) != Normalized(*t.Opaque)) {
      // One rectangle per record: a different background box is filled on its own.
      TBrush bk;
      bk.SetColor(t.BkColor);
      PaintFillRect(*t.Opaque, bk);
    } else {
      r.Options |= ETO_OPAQUE;
      boxRect = Normalized(*t.Opaque);
    }
  }
  // When both are present the clip supplies the record's box. An equal opaque box is the same
  // rectangle, and a different one was filled above.
  if (t.Clip) {
    r.Options |= ETO_CLIPPED;
    boxRect = Normalized(*t.Clip);
  }
  if (boxRect) {
    r.Rect = ToEmf(*boxRect);
    if (t.Clip) {
      // Text bounds are cut to the clip's interior; the clip's right and bottom are exclusive.
      bounds.left = std::max(bounds.left, boxRect->Left);
      bounds.top = std::max(bounds.top, boxRect->Top);
      bounds.right = std::min(bounds.right, boxRect->Right - 1);
      bounds.bottom = std::min(bounds.bottom, boxRect->Bottom - 1);
    }
    if (r.Options & ETO_OPAQUE) AddBounds(*boxRect, 0);
  }
  r.Bounds = bounds;
  // Text wholly outside the clip records empty bounds.
  if (bounds.right < bounds.left || bounds.bottom < bounds.top) r.Bounds = {0, 0, -1, -1};
  r.AppendW(FRecords, advances);
  // Empty text adds no text bounds, though an opaque box above was still counted.
  if (!t.Text.isEmpty()) AddBounds(r.Bounds);
}

void TMetafileCanvas::PaintImage(const TRect& dest, const QImage& image, const TRect& source,
                                 TCopyMode mode) {
  if (!Recording()) return;
  const TRect box = Normalized(dest);
  if (box.IsEmpty()) return;
  // Modes that read no source picture are recorded without the image, so a null image still draws
  // for them.
  switch (mode) {
    case cmPatCopy:
      PaintFillRect(box, *Brush());
      return;
    case cmBlackness:
    case cmWhiteness: {
      TBrush b;
      b.SetColor(mode == cmBlackness ? clBlack : clWhite);
      PaintFillRect(box, b);
      return;
    }
    case cmDstInvert:
    case cmPatInvert: {
      // The brush is selected because the pattern-invert mode combines it with the destination.
      SelectBrush(*Brush());
      TEmrBitBlt blt;
      blt.Bounds = {box.Left, box.Top, box.Right - 1, box.Bottom - 1};
      blt.xDest = box.Left;
      blt.yDest = box.Top;
      blt.cxDest = box.Width();
      blt.cyDest = box.Height();
      blt.Rop = mode;
      blt.Append(FRecords);
      AddBounds(box, 0);
      return;
    }
    default:
      break;
  }
  if (image.isNull()) return;
  // Only the part of the picture that is shown, as 24-bit rows, mirrored as the screen shows it.
  // A source reaching past the picture keeps the part inside it, on the matching part of the
  // destination.
  const QRectF target(double(box.Left), double(box.Top), double(box.Right) - box.Left,
                      double(box.Bottom) - box.Top);
  const std::optional<TImagePart> cut = CutToImage(target, image.size(), source);
  if (!cut) return;
  // The destination is rounded to whole pixels after CutToImage trims it to the part of the source
  // inside the picture.
  const TRect d{int(std::lround(cut->Dest.left())), int(std::lround(cut->Dest.top())),
                int(std::lround(cut->Dest.left() + cut->Dest.width())),
                int(std::lround(cut->Dest.top() + cut->Dest.height()))};
  if (d.IsEmpty()) return;
  QImage part = image.copy(cut->Source);
  if (cut->MirrorX || cut->MirrorY) part = part.mirrored(cut->MirrorX, cut->MirrorY);
  // Three bytes a pixel, so each scanline's width * 3 bytes are copied without its row padding.
  part = part.convertToFormat(QImage::Format_BGR888);
  QByteArray rows;
  rows.reserve(qsizetype(part.width()) * 3 * part.height());
  for (int y = 0; y < part.height(); ++y)
    rows.append(reinterpret_cast<const char*>(part.constScanLine(y)), part.width() * 3);
  TEmrStretchDIBits r;
  r.Bounds = {d.Left, d.Top, d.Right - 1, d.Bottom - 1};
  r.xDest = d.Left;
  r.yDest = d.Top;
  r.cxDest = d.Width();
  r.cyDest = d.Height();
  r.xSrc = 0;
  r.ySrc = 0;
  r.cxSrc = part.width();
  r.cySrc = part.height();
  r.UsageSrc = DIB_RGB_COLORS;
  // The copy mode goes into the record unchanged as its raster operation.
  r.Rop = mode;
  r.Dib = TEmfDib::FromBgrRows(part.width(), part.height(), rows);
  r.Append(FRecords);
  AddBounds(d, 0);
}

void TMetafileCanvas::ApplyClip(const std::optional<TRect>& clip) {
  if (!Recording()) return;
  // Only one save level exists: a new clip first undoes the previous one, because intersecting
  // alone could only narrow it.
  if (FSaved) {
    EmfAppendRestoreDC(FRecords, -1);
    // Objects selected since the SAVEDC are no longer selected and can go.
    for (int k = 0; k < 3; ++k) {
      const quint32 current = FCache.Slots[k].Handle;
      if (current != FSaved->Slots[k].Handle) FreeHandle(current);
    }
    // The cache now matches what RESTOREDC brings back.
    FCache = *FSaved;
    // Consumers that do not follow SAVEDC/RESTOREDC see the state written again when used.
    for (TSlot& s : FCache.Slots) s.Reselect = true;
    FCache.TextColor.reset();
    FCache.BkColor.reset();
    FCache.BkMode.reset();
    FCache.TextAlign.reset();
    FSaved.reset();
  }
  FClip = clip;
  if (clip) {
    EmfAppendSaveDC(FRecords);
    // Taken after SAVEDC and before the intersect, so it describes the state RESTOREDC returns to.
    FSaved = FCache;
    EmfAppendIntersectClipRect(FRecords, ToEmf(Normalized(*clip)));
  }
}

}  // namespace lxr
