#pragma once

// One page that uses every drawing call of a canvas, for the recorder, player and converter
// tests: the same calls drawn directly and through a metafile must give the same picture.
#include <QImage>
#include <QPainter>

#include "platform/graphics/bitmap.h"
#include "platform/graphics/canvas.h"
#include "platform/graphics/text_layout.h"

namespace lxr::test {

constexpr int kPageWidth = 400;
constexpr int kPageHeight = 300;

inline QImage PagePicture() {
  QImage image(4, 2, QImage::Format_RGB32);
  const QRgb colours[8] = {qRgb(255, 0, 0),   qRgb(0, 160, 0),   qRgb(0, 0, 255),
                           qRgb(255, 255, 0), qRgb(0, 255, 255), qRgb(255, 0, 255),
                           qRgb(40, 40, 40),  qRgb(255, 128, 0)};
  for (int i = 0; i < 8; ++i) image.setPixel(i % 4, i / 4, colours[i]);
  return image;
}

inline void DrawEveryOperation(TCanvas& c) {
  c.Font()->SetName(QStringLiteral("Arial"));
  c.Font()->SetSize(12);
  c.Font()->SetColor(clBlack);
  // Lines with a thin pen and a dashed pen wider than one pixel (drawn solid).
  c.Pen()->SetColor(clBlue);
  c.MoveTo(10, 10);
  c.LineTo(200, 10);
  c.LineTo(200, 40);
  c.Pen()->SetStyle(psDash);
  c.Pen()->SetWidth(3);
  c.Pen()->SetColor(clGreen);
  c.MoveTo(10, 50);
  c.LineTo(150, 60);
  c.Pen()->SetStyle(psSolid);
  c.Pen()->SetWidth(1);
  c.Pen()->SetColor(clBlack);
  c.Polyline({{220, 10}, {260, 40}, {300, 10}, {340, 40}});
  c.Brush()->SetColor(clYellow);
  c.Polygon({{350, 10}, {390, 50}, {350, 50}});
  c.Brush()->SetColor(clAqua);
  c.Rectangle(10, 70, 90, 120);
  c.Brush()->SetColor(clFuchsia);
  c.RoundRect(100, 70, 180, 120, 20, 20);
  c.Brush()->SetStyle(bsClear);
  c.Pen()->SetColor(clRed);
  c.Ellipse(190, 70, 270, 120);
  c.Brush()->SetStyle(bsSolid);
  c.Brush()->SetColor(clSilver);
  c.FillRect({280, 70, 390, 120});
  c.Brush()->SetColor(clMaroon);
  c.FrameRect({285, 75, 385, 115});
  // Text: plain, rotated, and a word-wrapped centred paragraph.
  c.Brush()->SetStyle(bsClear);
  c.TextOut(10, 130, QStringLiteral("Hello Recorder"));
  c.Font()->SetEscapement(900);
  c.TextOut(370, 290, QStringLiteral("Rotated"));
  c.Font()->SetEscapement(0);
  c.Font()->SetColor(clNavy);
  c.Font()->SetStyle(TFontStyles{fsBold});
  TRect para{10, 160, 170, 260};
  c.DrawText(QStringLiteral("Word wrapped and centred paragraph text"), para,
             DT_WORDBREAK | DT_CENTER);
  c.Font()->SetStyle({});
  // Opaque text on a coloured background.
  c.Brush()->SetStyle(bsSolid);
  c.Brush()->SetColor(clLime);
  c.TextOut(10, 270, QStringLiteral("Opaque"));
  // A stretched picture.
  const QImage picture = PagePicture();
  c.StretchImage({200, 140, 280, 180}, picture, {0, 0, 4, 2});
  // Clipping: only the part of the ellipse inside the rectangle shows.
  c.IntersectClipRect({200, 200, 260, 240});
  c.Brush()->SetColor(clTeal);
  c.Pen()->SetColor(clBlack);
  c.Ellipse(180, 190, 300, 260);
  c.ClearClip();
  c.Brush()->SetColor(clOlive);
  c.Rectangle(300, 200, 340, 240);
}

// The page drawn directly on a white image.
inline QImage DirectRendering(void (*drawWith)(QPainter&)) {
  QImage image(kPageWidth, kPageHeight, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  drawWith(painter);
  painter.end();
  return image;
}

// Pixels that differ between two images of the same size.
inline int DifferentPixels(const QImage& a, const QImage& b) {
  int n = 0;
  for (int y = 0; y < a.height(); ++y)
    for (int x = 0; x < a.width(); ++x)
      if (a.pixel(x, y) != b.pixel(x, y)) ++n;
  return n;
}

}  // namespace lxr::test
