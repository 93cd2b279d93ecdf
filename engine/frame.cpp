/*
 * Draws and stores a report object's frame: a background colour, an optional picture laid out in
 * one of several ways, and up to four border lines. Property setters, Assign and SetLine store the
 * new state and then go through Changed, which notifies OnChange only when the frame has a parent.
 * DrawFrame paints the frame's layers in order: the background fill, then the picture, then the
 * lines. Tiled picture layouts render the picture once into a bitmap and copy clipped pieces of it
 * through DrawTile.
 */
#include "engine/frame.h"

#include <cmath>

#include "platform/graphics/bitmap.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TLXRFrame, TPersistent)

namespace {
// Whole number nearest to a / b, halves to the even neighbour (b > 0).
int RoundQuotient(int a, int b) {
  // The midpoint case rounds to the even neighbour. For example, 7/2 = 3.5 has floor 3, which is
  // odd, so the result is 4; 5/2 = 2.5 gives 2.
  const double q = double(a) / double(b);
  const double f = std::floor(q);
  const double rest = q - f;
  if (rest > 0.5) return int(f) + 1;
  if (rest < 0.5) return int(f);
  return (int(f) % 2 == 0) ? int(f) : int(f) + 1;
}
}  // namespace

void TLXRFrame::DeclareProperties(TPropertyTable& table) {
  using C = TLXRFrame;
  // Each property is registered with its getter, setter and default. FrameType is exposed as one
  // set that is built from, and split back into, the four line flags.
  table.For<C>()
      .Integer("Color", &C::Color, &C::SetColor, clBlack)
      .Type("TColor", &ColorIdents())
      .Enum("Style", &C::Style, &C::SetStyle, psSolid)
      .Integer("Width", &C::Width, &C::SetWidth, 1)
      .Set("FrameType", &C::FrameType, &C::SetFrameType, "TLXFrameType")
      .Integer("BackColor", &C::BackColor, &C::SetBackColor, clWhite)
      .Type("TColor", &ColorIdents())
      .Object<TPicture>("Picture", &C::Picture, &C::SetPicture)
      .Enum("PicType", &C::PicType, &C::SetPicType, TLXPicType::btNone);
}

TLXRFrame::TLXRFrame() : FPicture(std::make_unique<TPicture>()) {}

TLXRFrame::~TLXRFrame() = default;

void TLXRFrame::Assign(const TPersistent* source) {
  // A source of another class is left to the base class. A TLXRFrame source has every field
  // copied, including the picture's contents, and then raises a single change notification.
  auto* s = dynamic_cast<const TLXRFrame*>(source);
  if (!s) {
    TPersistent::Assign(source);
    return;
  }
  FColor = s->FColor;
  FPenStyle = s->FPenStyle;
  FWidth = s->FWidth;
  FTop = s->FTop;
  FBottom = s->FBottom;
  FLeft = s->FLeft;
  FRight = s->FRight;
  FBackColor = s->FBackColor;
  FPicture->Assign(s->FPicture.get());
  FPicType = s->FPicType;
  Changed();
}

void TLXRFrame::Changed() {
  // A frame without a parent stays silent, so changes made before it is attached notify no one.
  if (FParent && OnChange) OnChange(this);
}

void TLXRFrame::SetColor(TColor v) {
  FColor = v;
  Changed();
}

void TLXRFrame::SetStyle(TPenStyle v) {
  FPenStyle = v;
  Changed();
}

void TLXRFrame::SetWidth(int v) {
  FWidth = v;
  Changed();
}

void TLXRFrame::SetBackColor(TColor v) {
  FBackColor = v;
  Changed();
}

void TLXRFrame::SetPicture(const TPicture* v) {
  FPicture->Assign(v);
  Changed();
}

bool TLXRFrame::Line(int index) const {
  switch (index) {
    case 0:
      return FTop;
    case 1:
      return FBottom;
    case 2:
      return FLeft;
    case 3:
      return FRight;
    default:
      return false;
  }
}

void TLXRFrame::SetLine(int index, bool value) {
  switch (index) {
    case 0:
      FTop = value;
      break;
    case 1:
      FBottom = value;
      break;
    case 2:
      FLeft = value;
      break;
    case 3:
      FRight = value;
      break;
    default:
      // An index outside 0..3 changes nothing and raises no notification.
      return;
  }
  Changed();
}

TLXFrameType TLXRFrame::FrameType() const {
  TLXFrameType t;
  if (FTop) t.Include(ftTop);
  if (FBottom) t.Include(ftBottom);
  if (FLeft) t.Include(ftLeft);
  if (FRight) t.Include(ftRight);
  return t;
}

void TLXRFrame::SetFrameType(TLXFrameType v) {
  // Each call to SetLine notifies separately, so one set assignment can fire Changed up to four
  // times.
  SetLine(0, v.Contains(ftTop));
  SetLine(1, v.Contains(ftBottom));
  SetLine(2, v.Contains(ftLeft));
  SetLine(3, v.Contains(ftRight));
}

int TLXRFrame::GetFrameWidth() const {
  int w = FWidth;
  // The frame-shaped picture layouts make the frame thicker by the larger picture side. For
  // example, width 1 with a 16x8 picture gives 17.
  if (FPicType == TLXPicType::btTileAsFrame || FPicType == TLXPicType::btCorners)
    w += std::max(FPicture->Width(), FPicture->Height());
  return w;
}

void TLXRFrame::SetPen(TPen* pen) const {
  pen->SetWidth(FWidth);
  pen->SetStyle(FPenStyle);
  pen->SetColor(FColor);
}

void TLXRFrame::DrawTile(TCanvas& canvas, const TRect& area, const QImage& tile, int x,
                         int y) const {
  // The tile's top-left part that stays inside the area; nothing when it starts past an edge.
  const TRect dest{std::max(x, area.Left), std::max(y, area.Top),
                   std::min(x + tile.width(), area.Right),
                   std::min(y + tile.height(), area.Bottom)};
  // The destination is clipped to the area. For example, with an area right edge of 100 and a
  // 30-wide tile at x = 90, dest spans 90..100 and the source offset takes the tile's first 10
  // columns.
  if (dest.IsEmpty()) return;
  canvas.StretchImage(dest, tile, dest.Offset(-x, -y));
}

void TLXRFrame::DrawFrame(TCanvas& canvas, const TRect& rect) const {
  const int L = rect.Left, T = rect.Top, R = rect.Right, B = rect.Bottom;
  const int W = R - L, H = B - T;
  TBrush* brush = canvas.Brush();
  brush->SetStyle(bsSolid);
  SetPen(canvas.Pen());
  const TColor savedBrushColor = brush->Color();

  // White counts as no background, so the rectangle is not filled.
  if (FBackColor != clWhite) {
    brush->SetColor(FBackColor);
    canvas.FillRect(rect);
  }

  const TGraphic* graphic = FPicture->Graphic();
  const int pw = FPicture->Width(), ph = FPicture->Height();
  if (FPicType != TLXPicType::btNone && graphic && !graphic->Empty()) {
    switch (FPicType) {
      case TLXPicType::btCenter:
        canvas.Draw(L + (W - pw) / 2, T + (H - ph) / 2, graphic);
        break;
      case TLXPicType::btStretch:
        canvas.StretchDraw(rect, graphic);
        break;
      case TLXPicType::btTile:
      case TLXPicType::btTileAsFrame:
      case TLXPicType::btCorners: {
        if (pw <= 0 || ph <= 0) break;
        // Tiles are copied from one bitmap rendering of the picture; the picture is not changed.
        TBitmap bitmap(pw, ph);
        bitmap.Canvas()->StretchDraw({0, 0, pw, ph}, graphic);
        const QImage tile = bitmap.Image();
        const TCopyMode savedMode = canvas.CopyMode();
        canvas.SetCopyMode(cmSrcCopy);
        if (FPicType == TLXPicType::btTile) {
          // The loops run to cols and rows inclusive, one past the rounded count, and DrawTile
          // clips or drops the extra tiles. For example, W = 105 and pw = 30 gives 3.5, which
          // rounds to 4, so columns start at 0..120; the column at 120 lies past the edge and is
          // skipped.
          const int cols = RoundQuotient(W, pw), rows = RoundQuotient(H, ph);
          for (int j = 0; j <= rows; ++j)
            for (int i = 0; i <= cols; ++i) DrawTile(canvas, rect, tile, L + i * pw, T + j * ph);
        } else if (FPicType == TLXPicType::btTileAsFrame) {
          const int cols = RoundQuotient(W, pw), rows = RoundQuotient(H, ph);
          for (int i = 0; i <= cols; ++i) {
            DrawTile(canvas, rect, tile, L + i * pw, T);
            DrawTile(canvas, rect, tile, L + i * pw, B - ph);
          }
          // The side columns start at j = 1 because the top row already covers the corners.
          for (int j = 1; j <= rows; ++j) {
            DrawTile(canvas, rect, tile, L, T + j * ph);
            DrawTile(canvas, rect, tile, R - pw, T + j * ph);
          }
        } else {
          DrawTile(canvas, rect, tile, L, T);
          DrawTile(canvas, rect, tile, R - pw, T);
          DrawTile(canvas, rect, tile, L, B - ph);
          DrawTile(canvas, rect, tile, R - pw, B - ph);
        }
        canvas.SetCopyMode(savedMode);
        break;
      }
      case TLXPicType::btNone:
        break;
    }
  }

  auto line = [&](int x1, int y1, int x2, int y2) {
    canvas.MoveTo(x1, y1);
    canvas.LineTo(x2, y2);
  };
  // The lines are drawn after the picture, so they stay visible over it, using the pen set by
  // SetPen.
  if (FTop) line(L, T, R, T);
  if (FBottom) line(L, B, R, B);
  if (FLeft) line(L, T, L, B);
  if (FRight) line(R, T, R, B);

  brush->SetColor(savedBrushColor);
  // The brush colour is restored, but its style is left clear rather than restored to its earlier
  // style.
  brush->SetStyle(bsClear);
}

}  // namespace lxr
