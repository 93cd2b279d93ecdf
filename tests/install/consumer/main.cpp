// Prepares one page through the installed library and says what came out.
#include <QGuiApplication>
#include <cstdio>

#include "engine/print_base.h"
#include "engine/startup.h"
#include "platform/graphics/metafile.h"
#include "platform/graphics/metafile_canvas.h"

class THelloPages : public lxr::TLXPrintComponent {
 public:
  using TLXPrintComponent::TLXPrintComponent;
  void PrepareReport() override {
    TLXPrintComponent::PrepareReport();
    BeginDoc();
    NewPage(false);
    MFCanvas()->TextOut(100, 100, QStringLiteral("Hello"));
    EndDoc();
  }
};

int main(int argc, char** argv) {
  QGuiApplication app(argc, argv);
  lxr::TEngineScope engine;
  THelloPages pages(nullptr);
  pages.SetAnimatedStatus(false);
  pages.Prepare();
  const lxr::TPageInfo* page = pages.GetPage(0, 0);
  std::printf("pages=%d records=%d\n", pages.NumPages(), page ? page->Data()->RecordCount() : 0);
  return pages.NumPages() == 1 && page->Data()->RecordCount() > 2 ? 0 : 1;
}
