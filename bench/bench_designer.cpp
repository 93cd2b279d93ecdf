// The designer's page view over a large template: 40 bands of 25 text objects each (1,000
// objects), the view shown in a 1280 by 900 window. Times ReCreateBands followed by the first
// paint of what the window shows, five times, and the paint of the whole page once. Prints one
// line:
//
//   bands=40 objects=1000 rebuild_paint_s_median=X rebuild_s_median=Y whole_page_paint_s=Z
//
//   bench_designer [--bands N] [--objects-per-band M]
#include <QApplication>
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/bench_measure.h"
#include "designer/model/designer_component.h"
#include "designer/pageview/page_view.h"
#include "engine/report.h"
#include "engine/text_objects.h"
#include "engine/ui/ui_startup.h"
#include "platform/core/exceptions.h"

namespace {

using lxr::bench::Clock;
using lxr::bench::IntArg;
using lxr::bench::Median;
using lxr::bench::SecondsSince;

}  // namespace

int main(int argc, char** argv) {
  lxr::bench::UseBenchSurroundings();
  QApplication app(argc, argv);
  lxr::TEngineUiScope engine;
  const QStringList args = QCoreApplication::arguments();
  const int bandCount = std::clamp(IntArg(args, QStringLiteral("--bands"), 40), 1, 1000);
  const int perBand = std::clamp(IntArg(args, QStringLiteral("--objects-per-band"), 25), 0, 1000);

  try {
    lxr::TLXReport report(nullptr);
    report.DeleteAllBands();
    for (int b = 0; b < bandCount; ++b) {
      lxr::TLXRBand* band = report.GetBand(report.AddBand(lxr::btDetail, true));
      band->SetHeight(60);
      for (int i = 0; i < perBand; ++i) {
        auto* label = static_cast<lxr::TLXRLabel*>(
            band->Object(band->AddElement(&lxr::TLXRLabel::StaticClass())));
        // Five rows of five across the band.
        label->SetBounds(8 + (i % 5) * 140, 4 + (i / 5 % 5) * 11, 130, 10);
        label->SetDisplayName(QStringLiteral("Object %1 of band %2").arg(i).arg(b));
      }
    }
    lxr::TLXRDesigner designer;
    designer.SetReport(&report);
    lxr::TDesignerPageView view(&designer);
    view.resize(1280, 900);
    view.show();

    std::vector<double> withPaint, rebuildOnly;
    for (int run = 0; run < 5; ++run) {
      const auto start = Clock::now();
      view.ReCreateBands();
      rebuildOnly.push_back(SecondsSince(start));
      view.grab();
      withPaint.push_back(SecondsSince(start));
      // The previous build's strips, freed outside the timing.
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    const auto whole = Clock::now();
    view.widget()->grab();
    const double wholePage = SecondsSince(whole);

    std::printf("bands=%d objects=%d rebuild_paint_s_median=%.4f rebuild_s_median=%.4f "
                "whole_page_paint_s=%.4f\n",
                bandCount, bandCount * perBand, Median(withPaint), Median(rebuildOnly), wholePage);
  } catch (const lxr::Exception& e) {
    std::fprintf(stderr, "bench_designer: %s\n", qPrintable(e.Message()));
    return 1;
  }
  return 0;
}
