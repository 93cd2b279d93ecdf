// Writes the standard orders report's template (examples/orders.lxr):
//
//   make_orders_template OUT.lxr
#include <QApplication>
#include <cstdio>

#include "bench/orders_template.h"
#include "engine/startup.h"
#include "platform/core/exceptions.h"
#include "platform/core/stream.h"

int main(int argc, char** argv) {
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  QApplication app(argc, argv);
  if (argc != 2) {
    std::fprintf(stderr, "usage: make_orders_template OUT.lxr\n");
    return 2;
  }
  try {
    lxr::TEngineScope engine;
    lxr::TLXReport report(nullptr);
    lxr::orders::BuildTemplate(report);
    // Through a stream: the file does not name the place it was made at.
    lxr::TFileStream file(QString::fromLocal8Bit(argv[1]), lxr::fmCreate);
    report.SaveReportToStream(file);
  } catch (const lxr::Exception& e) {
    std::fprintf(stderr, "make_orders_template: %s\n", qPrintable(e.Message()));
    return 1;
  }
  return 0;
}
