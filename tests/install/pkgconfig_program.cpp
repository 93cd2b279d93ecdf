// Built with nothing but `pkg-config --cflags --libs lxreport`: prepares a one-page report and
// says which version of the library it runs with.
#include <QGuiApplication>
#include <cstdio>

#include "engine/print_base.h"
#include "engine/startup.h"
#include "platform/core/version.h"
#include "platform/graphics/metafile_canvas.h"

class TOnePage : public lxr::TLXPrintComponent {
 public:
  using TLXPrintComponent::TLXPrintComponent;
  void PrepareReport() override {
    TLXPrintComponent::PrepareReport();
    BeginDoc();
    NewPage(false);
    MFCanvas()->TextOut(100, 100, QStringLiteral("pkg-config"));
    EndDoc();
  }
};

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  lxr::TEngineScope engine;
  TOnePage pages(nullptr);
  pages.SetAnimatedStatus(false);
  pages.Prepare();
  std::printf("pkg-config program: library %s, %d page(s)\n", lxr::LibraryVersion(),
              pages.NumPages());
  return pages.NumPages() == 1 && QByteArray(lxr::LibraryVersion()) == LXR_VERSION_STRING ? 0 : 1;
}
