// Feeds arbitrary bytes, as a template, to the report: read it, prepare it over a small
// in-memory dataset and export the pages as PDF and as a worksheet, in a scratch folder removed
// afterwards. Nothing may crash, hang, read outside the input or exhaust memory; an error must
// be one of ours.
#include <cstdint>
#include <cstdlib>

#include "engine/report.h"
#include "export/pdf_export.h"
#include "export/worksheet_filters.h"
#include "fuzz/fuzz_export_support.h"
#include "fuzz/fuzz_report_data.h"
#include "platform/core/stream.h"
#include "platform/ui/form.h"

namespace {

// Holds the datasets a template names; reports read there find them by name.
lxr::TComponent* gData = nullptr;

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lxr::fuzz::StartExport("fuzz_template_export");
  // Nobody answers a dialog a template asks for (parameters, printer set-up).
  // An object for the whole run: a pointer that is only ever written may be optimised away,
  // which leaves the scope unreachable to the leak checker.
  static lxr::TModalRunnerScope noDialogs([](QDialog*) { return lxr::mrCancel; });
  gData = lxr::fuzz::MakeReportData();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lxr::TLXReport report(gData);
  report.SetAnimatedStatus(false);
  lxr::TMemoryStream in;
  in.WriteBuffer(data, qint64(size));
  in.SetPosition(0);
  try {
    report.LoadReportFromStream(in);
    report.Prepare();
  } catch (const lxr::Exception&) {
    return 0;
  }
  if (report.NumPages() == 0 ||
      qint64(report.NumPages()) * report.NumBars() > lxr::fuzz::kMaxExportedPages)
    return 0;
  const lxr::fuzz::TScratch scratch;
  if (!scratch.IsValid()) std::abort();
  lxr::fuzz::ExportPages(report, lxr::TLXRExportToPDF::StaticClass(), scratch,
                         QStringLiteral("pdf"));
  lxr::fuzz::ExportPages(report, lxr::TLXRExportToExcel::StaticClass(), scratch,
                         QStringLiteral("xls"));
  return 0;
}
