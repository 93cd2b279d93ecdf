// Feeds arbitrary bytes to the prepared-report reader: it must raise an error or read a page
// store, never crash, hang or read outside its input. A failed read must leave the component as
// it was; a store it read must save, and that file must read back into the same store.
#include <cstdint>
#include <cstdlib>

#include "engine/print_base.h"
#include "fuzz/fuzz_support.h"
#include "platform/core/exceptions.h"
#include "platform/core/stream.h"

namespace {

QByteArray Save(lxr::TLXPrintBaseComponent& report) {
  lxr::TMemoryStream out;
  report.SavePreparedReportToStream(out);
  return out.Bytes();
}

bool Load(lxr::TLXPrintBaseComponent& report, const QByteArray& bytes) {
  lxr::TBytesStream in(bytes);
  try {
    report.LoadPreparedReportFromStream(in);
    return true;
  } catch (const lxr::Exception&) {
    return false;
  }
}

// Saving writes every page and bar up to the highest numbers read; a small file may name
// numbers that far apart, and writing them all says nothing more about the reader.
constexpr qint64 kMaxRecordsToSave = 4096;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lxr::fuzz::StartEngine("fuzz_prepared_file");
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A store of one page the input is read over.
  lxr::TLXPrintBaseComponent report(nullptr);
  auto page = std::make_unique<lxr::TPageInfo>();
  page->SetPageWidth(40);
  page->SetPageHeight(30);
  report.AddPage(std::move(page));
  report.SetPrepared(true);
  report.LXProperty()->SetTitle(QStringLiteral("before"));
  const QByteArray before = Save(report);

  const QByteArray input(reinterpret_cast<const char*>(data), qsizetype(size));
  if (!Load(report, input)) {
    if (Save(report) != before) std::abort();  // a failed read changed the component
    return 0;
  }
  if (qint64(report.NumPages()) * report.NumBars() > kMaxRecordsToSave) return 0;
  const QByteArray saved = Save(report);
  lxr::TLXPrintBaseComponent again(nullptr);
  if (!Load(again, saved) || Save(again) != saved) std::abort();  // what we wrote reads back
  return 0;
}
