#include <QCoreApplication>
#include <QTextStream>

#include "engine/startup.h"

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  lxr::TEngineScope engine;
  QTextStream(stdout) << "lxreport: engine started\n";
  return 0;
}
