#pragma once

#include <QImage>
#include <QString>
#include <memory>
#include <optional>
#include <vector>

#include "platform/core/export_macro.h"
#include "platform/core/object.h"
#include "platform/graphics/font.h"
#include "platform/graphics/font_metrics.h"
#include "platform/graphics/geometry.h"
#include "platform/graphics/pen_brush.h"
#include "platform/graphics/text_align.h"

namespace lxr {

class TGraphic;

// Raster operations of CopyRect and Draw.
using TCopyMode = unsigned;
constexpr TCopyMode cmBlackness = 0x00000042;
constexpr TCopyMode cmDstInvert = 0x00550009;
constexpr TCopyMode cmMergeCopy = 0x00C000CA;
constexpr TCopyMode cmMergePaint = 0x00BB0226;
constexpr TCopyMode cmNotSrcCopy = 0x00330008;
constexpr TCopyMode cmNotSrcErase = 0x001100A6;
constexpr TCopyMode cmPatCopy = 0x00F00021;
constexpr TCopyMode cmPatInvert = 0x005A0049;
constexpr TCopyMode cmPatPaint = 0x00FB0A09;
constexpr TCopyMode cmSrcAnd = 0x008800C6;
constexpr TCopyMode cmSrcCopy = 0x00CC0020;
constexpr TCopyMode cmSrcErase = 0x00440328;
constexpr TCopyMode cmSrcInvert = 0x00660046;
constexpr TCopyMode cmSrcPaint = 0x00EE0086;
constexpr TCopyMode cmWhiteness = 0x00FF0062;

// One line of text as a back end draws it: a reference point, the characters and the advance
// of each UTF-16 unit (Dx sums to the line's width; tabs are already turned into wider
// advances), the font and the colours.
struct LXR_EXPORT TTextOut {
  int X = 0, Y = 0;
  unsigned Align = TA_LEFT | TA_TOP;
  QString Text;
  std::vector<int> Dx;
  std::optional<TRect> Clip;    // drawn only inside
  std::optional<TRect> Opaque;  // filled with BkColor first
  const TFont* Font = nullptr;
  std::shared_ptr<const TFontMetrics> Metrics;
  TColor Color = clBlack;
  bool Transparent = true;  // no background behind the characters
  TColor BkColor = clWhite;
};

// Appends the advance of each UTF-16 unit of `text` to `dx`, as TextOut places the characters;
// the second unit of a surrogate pair advances nothing.
LXR_EXPORT void AppendAdvances(const TFontMetrics& metrics, QStringView text, std::vector<int>& dx);

// A drawing surface. The canvas keeps the font, pen, brush, pen position, copy mode and clip;
// back ends (a QPainter surface, the metafile recorder) implement the primitives. Coordinates are
// integer pixels; a rectangle's right and bottom are exclusive, and a line does not include its
// end point. Text is laid out by one engine for every back end, so what is measured is drawn.
class LXR_EXPORT TCanvas : public TPersistent {
  LXR_OBJECT(TCanvas, TPersistent)
 public:
  TCanvas();
  ~TCanvas() override;

  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont* font) { FFont->Assign(font); }
  TPen* Pen() const { return FPen.get(); }
  void SetPen(const TPen* pen) { FPen->Assign(pen); }
  TBrush* Brush() const { return FBrush.get(); }
  void SetBrush(const TBrush* brush) { FBrush->Assign(brush); }
  TPoint PenPos() const { return FPenPos; }
  void SetPenPos(TPoint p) { MoveTo(p.X, p.Y); }
  TCopyMode CopyMode() const { return FCopyMode; }
  void SetCopyMode(TCopyMode mode) { FCopyMode = mode; }
  // Metrics of the current font (cached until the font changes).
  const std::shared_ptr<const TFontMetrics>& FontMetrics() const;

  void MoveTo(int x, int y);
  void LineTo(int x, int y);
  void Polyline(const std::vector<TPoint>& points);
  void Polygon(const std::vector<TPoint>& points);
  void Rectangle(int left, int top, int right, int bottom);
  void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
  void RoundRect(int left, int top, int right, int bottom, int ellipseWidth, int ellipseHeight);
  void Ellipse(int left, int top, int right, int bottom);
  void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
  // Fills with the brush, no outline.
  void FillRect(const TRect& rect);
  // A one-pixel frame in the brush's colour.
  void FrameRect(const TRect& rect);

  // Text at (x, y) as the top-left corner, with the brush behind it unless the brush is clear;
  // the pen position moves to the end of the text. A font with an escapement draws rotated
  // around (x, y).
  void TextOut(int x, int y, const QString& text);
  // Text at (x, y), clipped to `rect` (filled with the brush first unless it is clear).
  void TextRect(const TRect& rect, int x, int y, const QString& text);
  int TextWidth(const QString& text) const;
  int TextHeight(const QString& text) const;
  TSize TextExtent(const QString& text) const;
  // Lays out and draws (or with DT_CALCRECT only measures) text in `rect` with the DT_ flags;
  // returns the height of the text. With DT_CALCRECT `rect` receives the measured rectangle.
  int DrawText(const QString& text, TRect& rect, unsigned flags);
  // Draws one line exactly as given (advances, alignment, clip and colours), for players of
  // recorded text; a line without a font or metrics uses the canvas's.
  void ExtTextOut(const TTextOut& text);

  void Draw(int x, int y, const TGraphic* graphic);
  void StretchDraw(const TRect& rect, const TGraphic* graphic);
  // Copies pixels of another canvas (one that holds pixels, such as a bitmap's) with CopyMode.
  void CopyRect(const TRect& dest, const TCanvas& source, const TRect& sourceRect);
  // An image drawn stretched into `dest`, `source` being the part of the image used.
  void StretchImage(const TRect& dest, const QImage& image, const TRect& source);

  // Clipping: drawing is limited to the intersection of the rectangles set since the last
  // ClearClip; SaveClip/RestoreClip nest.
  void IntersectClipRect(const TRect& rect);
  void ClearClip();
  std::optional<TRect> ClipRect() const { return FClip; }
  void SaveClip();
  void RestoreClip();

  // The pixels under `rect`, for canvases that have them; others raise EInvalidGraphicOperation.
  virtual QImage GrabImage(const TRect& rect) const;

 protected:
  // Back-end primitives. Pen, brush and font are the canvas's current ones.
  virtual void PaintLine(TPoint from, TPoint to) = 0;
  virtual void PaintPolyline(const std::vector<TPoint>& points) = 0;
  virtual void PaintPolygon(const std::vector<TPoint>& points) = 0;
  virtual void PaintRectangle(const TRect& rect) = 0;
  virtual void PaintRoundRect(const TRect& rect, int ellipseWidth, int ellipseHeight) = 0;
  virtual void PaintEllipse(const TRect& rect) = 0;
  virtual void PaintFillRect(const TRect& rect, const TBrush& brush) = 0;
  virtual void PaintText(const TTextOut& text) = 0;
  virtual void PaintImage(const TRect& dest, const QImage& image, const TRect& source,
                          TCopyMode mode) = 0;
  virtual void ApplyClip(const std::optional<TRect>& clip) = 0;
  // Called when the font, pen or brush changed (back ends may select new objects lazily).
  virtual void StateChanged() {}

  // A text line with the canvas's font, colours and background rule.
  TTextOut MakeTextOut(int x, int y, const QString& text) const;
  // Keeps the advances' room of a text drawn for the next MakeTextOut.
  void KeepSpareDx(std::vector<int>& dx) const;

 private:
  void DrawUnderline(const TTextOut& line, int underlineX, int width, int baseline);

  std::unique_ptr<TFont> FFont;
  std::unique_ptr<TPen> FPen;
  std::unique_ptr<TBrush> FBrush;
  TPoint FPenPos;
  TCopyMode FCopyMode = cmSrcCopy;
  std::optional<TRect> FClip;
  std::vector<std::optional<TRect>> FClipStack;
  mutable std::shared_ptr<const TFontMetrics> FMetrics;
  // The advances of the last text drawn, whose room the next one takes over.
  mutable std::vector<int> FSpareDx;
};

}  // namespace lxr
