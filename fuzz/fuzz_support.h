#pragma once

// Set-up shared by the fuzz targets that draw or run the engine.
#include <QApplication>
#include <QByteArray>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>

#include "engine/startup.h"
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

// Kept to the end of the process, reachable from here (so the leak checker does not count it):
// the printer the engine set up outlives the static objects that would otherwise be torn down
// before it.
inline TEngineScope* gEngine = nullptr;

// A headless application with the engine started, made once from LLVMFuzzerInitialize, with
// only the built-in virtual printer so runs do not depend on the machine.
inline void StartEngine(const char* name) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("LXR_PRINTER_BACKEND", "virtual");
  static int argc = 1;
  static QByteArray arg0(name);
  static char* argv[] = {arg0.data(), nullptr};
  static QApplication app(argc, argv);
  gEngine = new TEngineScope;
}

}  // namespace lxr::fuzz
