// The object inspector over a band of 200 labels: filling its list as the designer does
// (clear, the report and all its bands and objects, the report's rows shown), then choosing
// every label in turn (its rows built, the in-place editor placed). Medians of five runs. Prints
// one line:
//
//   objects=200 fill_ms_median=X choose_all_ms_median=Y choose_one_ms=Z
//
//   bench_inspector [--objects N]
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/bench_measure.h"
#include "designer/inspector/object_inspector.h"
#include "designer/model/designer_component.h"
#include "engine/report.h"
#include "engine/text_objects.h"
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
  lxr::TDesignerScope designerScope;
  const QStringList args = QCoreApplication::arguments();
  const int count = std::clamp(IntArg(args, QStringLiteral("--objects"), 200), 1, 100000);
  try {
    lxr::TLXReport report(nullptr);
    report.DeleteAllBands();
    lxr::TLXRBand* band = report.GetBand(report.AddBand(lxr::btDetail, true));
    std::vector<lxr::TLXRControl*> labels;
    for (int i = 0; i < count; ++i) {
      auto* label = band->Object(band->AddElement(&lxr::TLXRLabel::StaticClass()));
      label->SetDisplayName(QStringLiteral("Label %1").arg(i, 4, 10, QLatin1Char('0')));
      labels.push_back(label);
    }
    lxr::TfrmLXROI inspector;
    inspector.show();

    std::vector<double> fill, chooseAll;
    for (int run = 0; run < 5; ++run) {
      auto start = Clock::now();
      inspector.Clear();
      inspector.AddComponent(&report);
      inspector.cbOI()->setCurrentIndex(inspector.IndexOf(&report));
      inspector.cbOIChange();
      fill.push_back(SecondsSince(start) * 1000);

      start = Clock::now();
      for (lxr::TLXRControl* label : labels) {
        inspector.cbOI()->setCurrentIndex(inspector.IndexOf(label));
        inspector.cbOIChange();
      }
      chooseAll.push_back(SecondsSince(start) * 1000);
    }
    const double all = Median(chooseAll);
    std::printf("objects=%d fill_ms_median=%.2f choose_all_ms_median=%.1f choose_one_ms=%.3f\n",
                count, Median(fill), all, all / count);
  } catch (const lxr::Exception& e) {
    std::fprintf(stderr, "bench_inspector: %s\n", qPrintable(e.Message()));
    return 1;
  }
  return 0;
}
