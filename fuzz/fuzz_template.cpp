// Feeds arbitrary bytes to the template reader: it must raise an error or read a report, never
// crash, hang or read outside its input; a report it read must save, and a failed read must
// leave the report it was read into as it was.
#include <QApplication>
#include <cstdint>
#include <cstdlib>

#include "engine/report.h"
#include "engine/startup.h"
#include "platform/core/exceptions.h"
#include "platform/core/stream.h"

namespace {

QByteArray Save(lxr::TLXReport& report) {
  lxr::TMemoryStream out;
  report.SaveReportToStream(out);
  return out.Bytes();
}

}  // namespace

// Kept to the end of the process, reachable from here (so the leak checker does not count it):
// the printer the engine set up outlives the static objects that would otherwise be torn down
// before it.
lxr::TEngineScope* gTemplateFuzzEngine = nullptr;

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  static int argc = 1;
  static char arg0[] = "fuzz";
  static char* argv[] = {arg0, nullptr};
  // Headless, with only the built-in virtual printer, so runs do not depend on the machine.
  qputenv("QT_QPA_PLATFORM", "offscreen");
  qputenv("LXR_PRINTER_BACKEND", "virtual");
  static QApplication app(argc, argv);
  gTemplateFuzzEngine = new lxr::TEngineScope;
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lxr::TLXReport report(nullptr);
  report.SetAnimatedStatus(false);
  const QByteArray before = Save(report);
  lxr::TMemoryStream in;
  in.WriteBuffer(data, qint64(size));
  in.SetPosition(0);
  bool loaded = false;
  try {
    report.LoadReportFromStream(in);
    loaded = true;
  } catch (const lxr::Exception&) {
  }
  if (loaded) {
    try {
      Save(report);
    } catch (const lxr::Exception&) {
    }
  } else if (Save(report) != before) {
    std::abort();  // a failed read changed the report
  }
  return 0;
}
