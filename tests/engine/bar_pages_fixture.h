// A print component whose pages say where they are, for the printing and preview tests.
#pragma once

#include <QString>
#include <vector>

#include "engine/print_base.h"
#include "platform/graphics/metafile_canvas.h"

namespace lxr::test {

// The given number of pages in each bar, "P<page>B<bar>" written on each (both from 1), and
// an outline entry for every Outlined-th page of the first bar.
class TBarPages : public TLXPrintComponent {
 public:
  explicit TBarPages(std::vector<int> barPages, int outlined = 0)
      : TLXPrintComponent(nullptr), FBarPages(std::move(barPages)), FOutlined(outlined) {
    SetAnimatedStatus(false);
  }
  void PrepareReport() override {
    TLXPrintComponent::PrepareReport();
    Outlines()->Clear();
    BeginDoc();
    for (size_t bar = 0; bar < FBarPages.size(); ++bar)
      for (int i = 0; i < FBarPages[bar]; ++i) {
        NewPage(bar > 0 && i == 0);
        MFCanvas()->TextOut(100, 100, QStringLiteral("P%1B%2").arg(i + 1).arg(bar + 1));
        if (FOutlined > 0 && bar == 0 && (i + 1) % FOutlined == 0) {
          TLXROutline* outline = Outlines()->Add();
          outline->SetText(QStringLiteral("Page %1").arg(i + 1));
          outline->SetPageNo(i);
          outline->SetBarNo(int(bar));
        }
      }
    EndDoc();
    SetCurPage(0);
    SetCurBar(0);
  }
  std::vector<int> FBarPages;
  int FOutlined = 0;
};

}  // namespace lxr::test
