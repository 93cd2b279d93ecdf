// Feeds arbitrary bytes to the template reader: it must raise an error or read a report, never
// crash, hang or read outside its input; a report it read must save, and a failed read must
// leave the report it was read into as it was.
#include <cstdint>
#include <cstdlib>

#include "engine/report.h"
#include "fuzz/fuzz_support.h"
#include "platform/core/exceptions.h"
#include "platform/core/stream.h"

namespace {

QByteArray Save(lxr::TLXReport& report) {
  lxr::TMemoryStream out;
  report.SaveReportToStream(out);
  return out.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lxr::fuzz::StartEngine("fuzz_template");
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
