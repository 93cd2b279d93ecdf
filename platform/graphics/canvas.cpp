/*
 * Turns the public drawing calls into Paint steps such as PaintLine, PaintText and PaintImage,
 * filling in the current font, brush, pen position and clip. The font, pen and brush report their
 * changes through OnChange, and a font change also drops the cached font metrics. Text becomes
 * TTextOut records that carry one advance per UTF-16 unit. DrawText takes a fast path for one
 * plain line and otherwise lays the text out with LayoutText, drawing one record per line. The
 * clip is kept here as a current rectangle plus a stack of saved ones.
 */
#include "platform/graphics/canvas.h"

#include "platform/core/exceptions.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/text_layout.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TCanvas, TPersistent)

const TClass& TGraphic::StaticClass() {
  // TGraphic's class record is registered here, with TPersistent as its parent.
  static const TClass cls("TGraphic", &TPersistent::StaticClass(), nullptr, nullptr);
  return cls;
}

namespace {

std::optional<TRect> Intersect(const std::optional<TRect>& a, const TRect& b) {
  // With no clip yet, the new rectangle becomes the clip. An empty overlap is kept as a zero-sized
  // rectangle, not an inverted one: {0,0,10,10} with {20,0,30,10} gives Left 20, and Right is
  // raised from 10 to 20.
  if (!a) return b;
  TRect r{std::max(a->Left, b.Left), std::max(a->Top, b.Top), std::min(a->Right, b.Right),
          std::min(a->Bottom, b.Bottom)};
  if (r.Right < r.Left) r.Right = r.Left;
  if (r.Bottom < r.Top) r.Bottom = r.Top;
  return r;
}

}  // namespace

void AppendAdvances(const TFontMetrics& metrics, QStringView text, std::vector<int>& dx) {
  // One unit, one advance: the room is made once and filled in place.
  const size_t at = dx.size();
  dx.resize(at + size_t(text.size()));
  int* out = dx.data() + at;
  const QChar* units = text.data();
  for (qsizetype i = 0; i < text.size(); ++i) {
    const char16_t u = units[i].unicode();
    // A surrogate pair is measured as one code point on its high unit and the low unit gets 0, so
    // Dx keeps one entry per UTF-16 unit and the pair's width counts once; a lone surrogate is
    // measured by itself.
    if (QChar::isHighSurrogate(u) && i + 1 < text.size() && units[i + 1].isLowSurrogate()) {
      out[i] = metrics.CharWidth(QChar::surrogateToUcs4(u, units[i + 1].unicode()));
      out[++i] = 0;
      continue;
    }
    out[i] = metrics.CharWidth(u);
  }
}

TCanvas::TCanvas()
    : FFont(std::make_unique<TFont>()),
      FPen(std::make_unique<TPen>()),
      FBrush(std::make_unique<TBrush>()) {
  // The metrics depend only on the font, so only a font change drops the cache; all three objects
  // call StateChanged.
  FFont->OnChange = [this](TObject*) {
    FMetrics.reset();
    StateChanged();
  };
  FPen->OnChange = [this](TObject*) { StateChanged(); };
  FBrush->OnChange = [this](TObject*) { StateChanged(); };
}

TCanvas::~TCanvas() = default;

const std::shared_ptr<const TFontMetrics>& TCanvas::FontMetrics() const {
  // Built on first use and shared; the cache holds until the font changes.
  if (!FMetrics) FMetrics = TFontMetrics::Of(*FFont);
  return FMetrics;
}

void TCanvas::MoveTo(int x, int y) {
  FPenPos = {x, y};
}

void TCanvas::LineTo(int x, int y) {
  PaintLine(FPenPos, {x, y});
  FPenPos = {x, y};
}

void TCanvas::Polyline(const std::vector<TPoint>& points) {
  // Fewer than two points draw nothing, here and in Polygon.
  if (points.size() >= 2) PaintPolyline(points);
}

void TCanvas::Polygon(const std::vector<TPoint>& points) {
  if (points.size() >= 2) PaintPolygon(points);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom) {
  PaintRectangle({left, top, right, bottom});
}

void TCanvas::RoundRect(int left, int top, int right, int bottom, int ellipseWidth,
                        int ellipseHeight) {
  PaintRoundRect({left, top, right, bottom}, ellipseWidth, ellipseHeight);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom) {
  PaintEllipse({left, top, right, bottom});
}

void TCanvas::FillRect(const TRect& rect) {
  if (!rect.IsEmpty()) PaintFillRect(rect, *FBrush);
}

void TCanvas::FrameRect(const TRect& r) {
  if (r.IsEmpty()) return;
  // Four one-pixel strips in the brush, the way a frame of the brush is drawn.
  PaintFillRect({r.Left, r.Top, r.Right, r.Top + 1}, *FBrush);
  // A rectangle 1 pixel high gets only the top strip and one 2 pixels high gets top and bottom.
  // From 3 pixels high the sides are added as well, the right one only when the rectangle is wider
  // than 1.
  if (r.Height() > 1) PaintFillRect({r.Left, r.Bottom - 1, r.Right, r.Bottom}, *FBrush);
  if (r.Height() > 2) {
    PaintFillRect({r.Left, r.Top + 1, r.Left + 1, r.Bottom - 1}, *FBrush);
    if (r.Width() > 1) PaintFillRect({r.Right - 1, r.Top + 1, r.Right, r.Bottom - 1}, *FBrush);
  }
}

TTextOut TCanvas::MakeTextOut(int x, int y, const QString& text) const {
  TTextOut t;
  t.X = x;
  t.Y = y;
  t.Text = text;
  t.Font = FFont.get();
  t.Metrics = FontMetrics();
  t.Color = FFont->Color();
  // A clear brush means text with no background; otherwise the brush colour is the text
  // background.
  t.Transparent = FBrush->Style() == bsClear;
  t.BkColor = FBrush->Color();
  // The spare advance buffer is reused so most texts need no new allocation, and clear keeps its
  // capacity.
  t.Dx = std::move(FSpareDx);
  t.Dx.clear();
  AppendAdvances(*t.Metrics, text, t.Dx);
  return t;
}

void TCanvas::KeepSpareDx(std::vector<int>& dx) const {
  // Room for an ordinary line is kept; that of a very long text goes.
  if (dx.capacity() <= 1024) FSpareDx = std::move(dx);
}

void TCanvas::TextOut(int x, int y, const QString& text) {
  TTextOut t = MakeTextOut(x, y, text);
  int width = 0;
  // The pen moves to the end of the text: advances of 7 and 8 move it from x to x + 15.
  for (int d : t.Dx) width += d;
  PaintText(t);
  FPenPos = {x + width, y};
  KeepSpareDx(t.Dx);
}

void TCanvas::TextRect(const TRect& rect, int x, int y, const QString& text) {
  TTextOut t = MakeTextOut(x, y, text);
  t.Clip = rect;
  // With any brush but a clear one, the rectangle is also given as the background to fill.
  if (!t.Transparent) t.Opaque = rect;
  PaintText(t);
}

void TCanvas::ExtTextOut(const TTextOut& text) {
  TTextOut t = text;
  if (!t.Font) t.Font = FFont.get();
  // A record with its own font gets that font's metrics; the canvas's cache serves only the canvas
  // font.
  if (!t.Metrics) t.Metrics = t.Font == FFont.get() ? FontMetrics() : TFontMetrics::Of(*t.Font);
  PaintText(t);
}

int TCanvas::TextWidth(const QString& text) const {
  return FontMetrics()->TextWidth(text);
}

int TCanvas::TextHeight(const QString&) const {
  // Every text gets the font's line height; the string itself is ignored.
  return FontMetrics()->Height();
}

TSize TCanvas::TextExtent(const QString& text) const {
  return {TextWidth(text), TextHeight(text)};
}

namespace {

// Whether the text is one line of its own, whatever the flags: no line break, no tab, and no
// prefix to resolve.
bool IsPlainLine(const QString& text, unsigned flags) {
  if (text.isEmpty() || (flags & DT_TABSTOP)) return false;
  const bool prefixes = !(flags & DT_NOPREFIX);
  for (QChar c : text)
    if (c == u'\r' || c == u'\n' || c == u'\t' || (prefixes && c == u'&')) return false;
  return true;
}

}  // namespace

int TCanvas::DrawText(const QString& text, TRect& rect, unsigned flags) {
  // Most texts of a report are one line that fits: they are measured once, for the layout and
  // the drawing together, and placed as LayoutText places them.
  if (IsPlainLine(text, flags)) {
    TTextOut t = MakeTextOut(rect.Left, rect.Top, text);
    int width = 0;
    for (int d : t.Dx) width += d;
    // DT_SINGLELINE overrides DT_WORDBREAK.
    const bool singleLine = flags & DT_SINGLELINE;
    const bool wordBreak = (flags & DT_WORDBREAK) && !singleLine;
    // A line wider than the rectangle may wrap: that is for LayoutText to decide.
    if (!wordBreak || width <= rect.Width()) {
      const TFontMetrics& metrics = *t.Metrics;
      const int lineHeight =
          metrics.Height() + ((flags & DT_EXTERNALLEADING) ? metrics.ExternalLeading() : 0);
      if (flags & DT_CALCRECT) {
        // With word break, the rectangle keeps its right edge unless the line is wider; otherwise
        // the rectangle is cut to the text.
        const int right = wordBreak ? std::max(rect.Right, rect.Left + width) : rect.Left + width;
        rect = {rect.Left, rect.Top, right, rect.Top + lineHeight};
        return lineHeight;
      }
      int top = rect.Top;
      if (singleLine && (flags & DT_VCENTER))
        top = rect.Top + (rect.Height() - lineHeight) / 2;
      else if (singleLine && (flags & DT_BOTTOM))
        top = rect.Bottom - lineHeight;
      if (flags & DT_CENTER)
        t.X = rect.Left + (rect.Width() - width) / 2;
      else if (flags & DT_RIGHT)
        t.X = rect.Right - width;
      t.Y = top;
      if (!(flags & DT_NOCLIP)) t.Clip = rect;
      PaintText(t);
      // The advance buffer goes back to the canvas for the next text.
      KeepSpareDx(t.Dx);
      return singleLine && (flags & (DT_VCENTER | DT_BOTTOM)) ? top + lineHeight - rect.Top
                                                              : lineHeight;
    }
  }
  const std::shared_ptr<const TFontMetrics>& metrics = FontMetrics();
  // Text with breaks, tabs or prefixes, or a line too wide under word break, goes through
  // LayoutText.
  const TTextLayout layout = LayoutText(text, rect, flags, *metrics);
  // With DT_TABSTOP the high byte is the tab size, not DT_CALCRECT and its neighbours.
  if ((flags & DT_CALCRECT) && !(flags & DT_TABSTOP)) {
    rect = layout.Bounds;
    return layout.Height;
  }
  for (const TTextLine& line : layout.Lines) {
    // One text record per line: the runs between tabs become one string whose advances carry
    // the gaps to the tab stops.
    TTextOut t = MakeTextOut(line.X, line.Y, QString());
    t.Dx.reserve(size_t(line.Text.size()));
    bool started = false;
    for (const TTextRun& run : line.Runs) {
      if (run.Text.isEmpty()) continue;
      if (!started) {
        t.X = run.X;
        started = true;
      } else {
        int end = t.X;
        for (int d : t.Dx) end += d;
        // The gap to the next run is added to the last advance so far: if the text ends at 40 and
        // the run starts at 64, that advance grows by 24.
        t.Dx.back() += run.X - end;
      }
      t.Text += run.Text;
      AppendAdvances(*metrics, run.Text, t.Dx);
    }
    if (!started) continue;  // a line of blanks or tabs only draws nothing visible
    if (layout.Clip) t.Clip = layout.ClipRect;
    PaintText(t);
    // An underline from a resolved prefix is drawn after its line, in the text colour.
    if (line.UnderlineIndex >= 0)
      DrawUnderline(t, line.UnderlineX, line.UnderlineWidth, line.Baseline);
  }
  return layout.Height;
}

void TCanvas::DrawUnderline(const TTextOut& line, int underlineX, int width, int baseline) {
  TBrush brush;
  brush.SetColor(line.Color);
  // A one-pixel strip just below the baseline, cut to the line's clip horizontally only.
  TRect r{underlineX, baseline + 1, underlineX + width, baseline + 2};
  if (line.Clip) {
    r.Left = std::max(r.Left, line.Clip->Left);
    r.Right = std::min(r.Right, line.Clip->Right);
  }
  if (!r.IsEmpty()) PaintFillRect(r, brush);
}

void TCanvas::Draw(int x, int y, const TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  // Drawn at the graphic's own size, with its top-left corner at x, y.
  graphic->Draw(*this, Bounds(x, y, graphic->Width(), graphic->Height()));
}

void TCanvas::StretchDraw(const TRect& rect, const TGraphic* graphic) {
  if (!graphic || graphic->Empty()) return;
  graphic->Draw(*this, rect);
}

void TCanvas::CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect) {
  // The source canvas supplies the pixels; the base GrabImage throws, so only a canvas that
  // overrides it can be copied from.
  const QImage image = source.GrabImage(sourceRect);
  PaintImage(dest, image, {0, 0, image.width(), image.height()}, FCopyMode);
}

void TCanvas::StretchImage(const TRect& dest, const QImage& image, const TRect& source) {
  if (image.isNull() || dest.IsEmpty()) return;
  PaintImage(dest, image, source, FCopyMode);
}

void TCanvas::IntersectClipRect(const TRect& rect) {
  // The clip only narrows: each call intersects the new rectangle with the current clip.
  FClip = Intersect(FClip, rect);
  ApplyClip(FClip);
}

void TCanvas::ClearClip() {
  // The saved stack is left as it is, so a later RestoreClip still brings back a saved clip.
  FClip.reset();
  ApplyClip(FClip);
}

void TCanvas::SaveClip() {
  FClipStack.push_back(FClip);
}

void TCanvas::RestoreClip() {
  // Restoring with nothing saved keeps the current clip.
  if (FClipStack.empty()) return;
  FClip = FClipStack.back();
  FClipStack.pop_back();
  ApplyClip(FClip);
}

QImage TCanvas::GrabImage(const TRect&) const {
  throw EInvalidGraphicOperation(QStringLiteral("Cannot copy pixels from a %1").arg(ClassName()));
}

}  // namespace lxr
