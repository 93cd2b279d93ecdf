#pragma once

#include <QByteArray>
#include <QImage>
#include <QPainter>
#include <memory>

#include "platform/core/export_macro.h"
#include "platform/core/typeinfo.h"
#include "platform/graphics/graphic.h"
#include "platform/graphics/qt_canvas.h"

namespace lxr {

LXR_ENUM(TPixelFormat, pfDevice, pf1bit, pf4bit, pf8bit, pf15bit, pf16bit, pf24bit, pf32bit,
         pfCustom)
LXR_ENUM(TTransparentMode, tmAuto, tmFixed)

class TBitmap;

// A device-independent bitmap as blit records carry it: a 40-byte BITMAPINFOHEADER (24 bits per
// pixel, uncompressed, height positive) and the bits, bottom row first, each row padded to 4
// bytes.
struct LXR_EXPORT TDIB24 {
  QByteArray Header;
  QByteArray Bits;
};

// The canvas of a bitmap: begins painting on the bitmap's image at the first drawing call and
// ends before the image is read or resized.
class LXR_EXPORT TBitmapCanvas : public TQtCanvas {
  LXR_OBJECT(TBitmapCanvas, TQtCanvas)
 public:
  explicit TBitmapCanvas(TBitmap* bitmap = nullptr) : FBitmap(bitmap) {}
  ~TBitmapCanvas() override;
  QImage GrabImage(const TRect& rect) const override;
  // Ends painting so the image can be read; the next drawing call begins again.
  void EndPaint();

 protected:
  QPainter* ActivePainter() override;

 private:
  TBitmap* FBitmap;
  QPainter FOwnPainter;
};

// A raster picture held as a QImage, with its own canvas. Pixel formats below 24 bits are kept
// as their colours reduced (1 bit: black and white) on a 32-bit image, so the canvas can draw on
// every format; pf32bit keeps an alpha channel.
class LXR_EXPORT TBitmap : public TGraphic {
  LXR_OBJECT(TBitmap, TGraphic)
 public:
  TBitmap();
  TBitmap(int width, int height);
  ~TBitmap() override;

  void Assign(const TPersistent* source) override;

  bool Empty() const override;
  int Width() const override;
  int Height() const override;
  // Resizing keeps the pixels that remain; new pixels are white.
  void SetWidth(int width);
  void SetHeight(int height);
  void SetSize(int width, int height);

  TPixelFormat PixelFormat() const { return FPixelFormat; }
  void SetPixelFormat(TPixelFormat format);
  bool Monochrome() const { return FPixelFormat == pf1bit; }
  void SetMonochrome(bool mono);

  // The colour drawn as transparent when Transparent is set: the bottom-left pixel with
  // tmAuto, the set colour with tmFixed.
  TColor TransparentColor() const;
  void SetTransparentColor(TColor color);
  TTransparentMode TransparentMode() const { return FTransparentMode; }
  void SetTransparentMode(TTransparentMode mode) { FTransparentMode = mode; }

  TBitmapCanvas* Canvas();
  // The pixels (painting on the canvas is finished first).
  const QImage& Image() const;
  void SetImage(const QImage& image);

  void Draw(TCanvas& canvas, const TRect& rect) const override;
  // Windows BMP. Reading takes the rest of the stream and accepts uncompressed 1, 4, 8, 16, 24
  // and 32-bit images (and the RLE and bit-field forms after the header is checked); anything
  // malformed raises EInvalidGraphic and leaves the bitmap as it was. Writing gives a 24-bit
  // bottom-up file, or 32 bits for pf32bit so the alpha channel survives.
  void LoadFromStream(TStream& stream) override;
  void SaveToStream(TStream& stream) const override;
  void LoadFromFile(const QString& fileName);
  void SaveToFile(const QString& fileName) const;

  TDIB24 ToDIB24() const;

 private:
  friend class TBitmapCanvas;
  void EndPaint() const;
  void Resize(int width, int height);

  QImage FImage;
  TPixelFormat FPixelFormat = pf24bit;
  TColor FTransparentColor = clDefault;
  TTransparentMode FTransparentMode = tmAuto;
  std::unique_ptr<TBitmapCanvas> FCanvas;
};

// The sixteen classic colours a 4-bit bitmap is reduced to when its own do not fit.
LXR_EXPORT const QList<QRgb>& ClassicColors();

// Decodes a Windows BMP file held in memory; raises EInvalidGraphic naming the fault. The header
// is checked before any pixel is read: sizes, offsets, palette and bit counts must fit the data.
LXR_EXPORT QImage DecodeBmp(const QByteArray& data, TPixelFormat* format = nullptr);

}  // namespace lxr
