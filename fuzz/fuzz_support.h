#pragma once

// Set-up shared by the fuzz targets that draw or run the engine.
#include <QApplication>
#include <QByteArray>
#include <QDir>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QTemporaryDir>

#include "engine/startup.h"
#include "platform/graphics/qt_canvas.h"

// Present in sanitizer builds only: allocations made between the two calls are never reported
// as leaks.
extern "C" void __lsan_disable() __attribute__((weak));
extern "C" void __lsan_enable() __attribute__((weak));

namespace lxr::fuzz {

// Text drawn once before the first input, so the font database and the font caches load then:
// fontconfig keeps some bytes for good when it starts (unreachable to the leak checker), which
// would otherwise be blamed on whichever input first draws text, or on the process at exit.
inline void WarmUpText() {
  if (__lsan_disable) __lsan_disable();
  (void)QFontDatabase::families();
  {
    QImage image(64, 16, QImage::Format_RGB32);
    QPainter painter(&image);
    TQtCanvas canvas(&painter);
    canvas.TextOut(0, 0, QStringLiteral("Warm-up"));
  }
  if (__lsan_enable) __lsan_enable();
}

// A headless application for fonts and painting, made once from LLVMFuzzerInitialize.
inline void StartDrawing(const char* name) {
  qputenv("QT_QPA_PLATFORM", "offscreen");
  static int argc = 1;
  static QByteArray arg0(name);
  static char* argv[] = {arg0.data(), nullptr};
  static QGuiApplication app(argc, argv);
  WarmUpText();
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
  // Never torn down, like the engine: the application's clean-up at exit would run after the
  // export registry's file-type icons and the font caches it serves were left to static
  // destruction.
  static QApplication* app = new QApplication(argc, argv);
  (void)app;
  gEngine = new TEngineScope;
  WarmUpText();
}

// The folder one input writes its files into, removed with everything in it when the input is
// done: runs of millions of inputs leave nothing behind. It is made in the folder the target
// runs from, so an input cut short (a crash, a fork-mode job ended) leaves its files there too.
class TScratch {
 public:
  TScratch() : FDir(QDir::current().filePath(QStringLiteral("lxr-fuzz-XXXXXX"))) {}
  bool IsValid() const { return FDir.isValid(); }
  QString File(const QString& name) const { return FDir.filePath(name); }

 private:
  QTemporaryDir FDir;
};

}  // namespace lxr::fuzz
