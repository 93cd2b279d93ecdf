#pragma once

// Set-up shared by the fuzz targets that draw.
#include <QByteArray>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "platform/graphics/qt_canvas.h"

namespace lxr::fuzz {

// A headless application for fonts and painting, made once from LLVMFuzzerInitialize. Text is
// drawn once here too, so the font database and the font caches load before the first input:
// fontconfig keeps some bytes for good when it starts, which the leak checker would otherwise
// blame on whichever input first draws text.
inline void StartDrawing(const char* name) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static QByteArray arg0(name);
  static char* argv[] = {arg0.data(), nullptr};
  static QGuiApplication app(argc, argv);
  (void)QFontDatabase::families();
  QImage image(64, 16, QImage::Format_RGB32);
  QPainter painter(&image);
  TQtCanvas canvas(&painter);
  canvas.TextOut(0, 0, QStringLiteral("Warm-up"));
}

}  // namespace lxr::fuzz
