// Prepares one page through the installed library and says what came out.
#include <QGuiApplication>
#include <cstdio>

#include "autoprint/auto_print_startup.h"
#include "autoprint/print_data.h"
#include "engine/print_base.h"
#include "engine/startup.h"
#include "platform/data/mem_dataset.h"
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
  if (pages.NumPages() != 1 || page->Data()->RecordCount() <= 2) return 1;

  // The table printer is in the library too.
  lxr::TAutoPrintScope tables;
  lxr::TComponent owner(nullptr);
  auto* data = new lxr::TMemDataSet(&owner);
  data->AddField(QStringLiteral("Name"), lxr::ftString, 10);
  data->AppendRow({QStringLiteral("first")});
  data->AppendRow({QStringLiteral("second")});
  data->Open();
  auto* table = new lxr::TLXPrintData(&owner);
  table->SetAnimatedStatus(false);
  table->SetColumnSource(lxr::csDataSet);
  table->SetDataSet(data);
  table->Prepare();
  std::printf("table pages=%d\n", table->NumPages());
  return table->NumPages() == 1 ? 0 : 1;
}
