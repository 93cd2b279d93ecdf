// Dragging a selection in the designer: a designer window (1280 by 900) with a band of 100
// selected text objects (ten rows of ten); the mouse pressed on one of them and moved N times by
// a pixel, as the window system sends the moves to the band's surface. Every selected object
// moves with the mouse; after each move the surface is repainted at once. Prints one line:
//
//   objects=100 moves=N move_paint_ms_median=X move_paint_ms_max=Y
//
//   bench_designer_drag [--objects K] [--moves N]
#include <QApplication>
#include <QCoreApplication>
#include <QMouseEvent>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "bench/bench_measure.h"
#include "designer/model/designer_component.h"
#include "designer/pageview/band_surface.h"
#include "designer/pageview/page_view.h"
#include "designer/window/report_designer.h"
#include "engine/band.h"
#include "engine/report.h"
#include "engine/text_objects.h"
#include "platform/core/exceptions.h"

namespace {

using lxr::bench::Clock;
using lxr::bench::IntArg;
using lxr::bench::Median;
using lxr::bench::SecondsSince;

void SendMouse(QWidget* W, QEvent::Type Type, QPoint Pos, Qt::MouseButton Button,
               Qt::MouseButtons Buttons) {
  QMouseEvent event(Type, QPointF(Pos), QPointF(W->mapToGlobal(Pos)), Button, Buttons,
                    Qt::NoModifier);
  QApplication::sendEvent(W, &event);
}

}  // namespace

int main(int argc, char** argv) {
  lxr::bench::UseBenchSurroundings();
  QApplication app(argc, argv);
  lxr::TDesignerScope designerScope;
  const QStringList args = QCoreApplication::arguments();
  const int objects = std::clamp(IntArg(args, QStringLiteral("--objects"), 100), 1, 1000);
  const int moves = std::clamp(IntArg(args, QStringLiteral("--moves"), 300), 1, 100000);

  try {
    lxr::TLXReport report(nullptr);
    report.DeleteAllBands();
    lxr::TLXRBand* band = report.GetBand(report.AddBand(lxr::btDetail, true));
    const int rows = (objects + 9) / 10;
    // Room below the rows for the drag downward.
    band->SetHeight(40 + rows * 24 + moves);
    for (int i = 0; i < objects; ++i) {
      auto* label = static_cast<lxr::TLXRLabel*>(
          band->Object(band->AddElement(&lxr::TLXRLabel::StaticClass())));
      label->SetBounds(20 + (i % 10) * 70, 20 + (i / 10) * 24, 60, 18);
      label->SetDisplayName(QStringLiteral("Object %1").arg(i));
    }
    lxr::TLXRDesigner designer;
    designer.SetReport(&report);
    designer.SelectElements(lxr::lxSelect);
    lxr::TfrmReportDesigner window(&designer);
    window.setWindowState(Qt::WindowNoState);
    window.resize(1280, 900);
    window.show();
    QCoreApplication::processEvents();
    const lxr::TDesignerPageView::TStrip* strip = window.ScrollBox()->StripOf(band);
    if (!strip || !strip->Surface) throw lxr::Exception(QStringLiteral("no band surface"));
    lxr::TBandSurface* surface = strip->Surface;

    // Pressed in the middle of the first object (no grip there), then moved a pixel at a time.
    QPoint mouse(20 + 30, 20 + 9);
    SendMouse(surface, QEvent::MouseButtonPress, mouse, Qt::LeftButton, Qt::LeftButton);
    surface->repaint();
    std::vector<double> perMove;
    perMove.reserve(size_t(moves));
    for (int i = 0; i < moves; ++i) {
      mouse += QPoint(i % 2, 1 - i % 2);
      const auto start = Clock::now();
      SendMouse(surface, QEvent::MouseMove, mouse, Qt::NoButton, Qt::LeftButton);
      surface->repaint();
      perMove.push_back(SecondsSince(start) * 1000.0);
    }
    SendMouse(surface, QEvent::MouseButtonRelease, mouse, Qt::LeftButton, Qt::NoButton);
    const lxr::TLXRControl* first = band->Object(0);
    const lxr::TLXRControl* last = band->Object(objects - 1);
    if (first->Left() == 20 || last->Left() - first->Left() != ((objects - 1) % 10) * 70)
      throw lxr::Exception(QStringLiteral("the selection did not move together"));

    std::printf("objects=%d moves=%d move_paint_ms_median=%.3f move_paint_ms_max=%.3f\n", objects,
                moves, Median(perMove), *std::max_element(perMove.begin(), perMove.end()));
  } catch (const lxr::Exception& e) {
    std::fprintf(stderr, "bench_designer_drag: %s\n", qPrintable(e.Message()));
    return 1;
  }
  return 0;
}
