// Feeds arbitrary bytes, as a template, to the export that runs while the report is prepared
// (lxreport export's road): the pages go to the PDF filter on a second thread through a queue of
// 32 pages and of one page. Each file must be the one preparing first and exporting afterwards
// writes, or the run must fail with an error of ours and leave no file. Nothing may crash, hang
// or deadlock between the two threads.
#include <QFile>
#include <cstdint>
#include <cstdlib>
#include <optional>

#include "engine/export_stream.h"
#include "engine/expr_eval.h"
#include "engine/report.h"
#include "engine/run_context.h"
#include "export/pdf_export.h"
#include "fuzz/fuzz_export_support.h"
#include "fuzz/fuzz_report_data.h"
#include "platform/core/datetime.h"
#include "platform/core/stream.h"
#include "platform/ui/form.h"

namespace {

lxr::TComponent* gData = nullptr;

// The report read from the input, laid out without a progress window (which keeps a report
// from being exported while it is prepared); none when the input is no template.
std::unique_ptr<lxr::TLXReport> LoadReport(const uint8_t* data, size_t size) {
  auto report = std::make_unique<lxr::TLXReport>(gData);
  lxr::TMemoryStream in;
  in.WriteBuffer(data, qint64(size));
  in.SetPosition(0);
  try {
    report->LoadReportFromStream(in);
  } catch (const lxr::Exception&) {
    return nullptr;
  }
  report->SetAnimatedStatus(false);
  return report;
}

QByteArray ReadAll(const QString& name) {
  QFile file(name);
  if (!file.open(QIODevice::ReadOnly)) std::abort();
  return file.readAll();
}

// The bytes of every page prepared and then exported from the store; none when either fails.
// False when the report has more pages than are worth exporting.
bool PrepareThenExport(lxr::TLXReport& report, const QString& file,
                       std::optional<QByteArray>& written) {
  lxr::THeadlessProgressSink sink;
  lxr::THeadlessParameterAsker asker;
  try {
    report.Prepare({&sink, &asker});
  } catch (const lxr::Exception&) {
    return true;
  }
  if (report.NumPages() == 0 ||
      qint64(report.NumPages()) * report.NumBars() > lxr::fuzz::kMaxExportedPages)
    return false;
  lxr::TStringList pages;
  for (int page = 1; page <= report.NumPages(); ++page) pages.Add(QString::number(page));
  try {
    report.ExportTo(file, false, &pages, &lxr::TLXRExportToPDF::StaticClass());
  } catch (const lxr::Exception&) {
    return true;
  }
  written = ReadAll(file);
  QFile::remove(file);
  return true;
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lxr::fuzz::StartExport("fuzz_template_stream_export");
  // Nobody answers a dialog a template asks for.
  static lxr::TModalRunnerScope noDialogs([](QDialog*) { return lxr::mrCancel; });
  gData = lxr::fuzz::MakeReportData();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // The same creation time in every file, and the same random numbers in every run.
  const lxr::TClockOverride clock(QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7)));
  const lxr::fuzz::TScratch scratch;
  if (!scratch.IsValid()) std::abort();
  std::optional<QByteArray> expected;
  {
    const std::unique_ptr<lxr::TLXReport> report = LoadReport(data, size);
    if (!report) return 0;
    lxr::SetRandomSeed(1);
    if (!PrepareThenExport(*report, scratch.File(QStringLiteral("stored.pdf")), expected)) return 0;
  }
  for (int queue : {lxr::kLXRExportQueuePages, 1}) {
    const std::unique_ptr<lxr::TLXReport> report = LoadReport(data, size);
    if (!report) std::abort();  // read once already
    const QString file = scratch.File(QStringLiteral("streamed-%1.pdf").arg(queue));
    lxr::THeadlessProgressSink sink;
    lxr::THeadlessParameterAsker asker;
    lxr::SetRandomSeed(1);
    try {
      lxr::LXRPrepareAndExport(*report, {&sink, &asker}, file, false,
                               &lxr::TLXRExportToPDF::StaticClass(), queue);
    } catch (const lxr::Exception&) {
      // A failed run leaves no file, whichever side failed.
      if (QFile::exists(file)) std::abort();
      continue;
    }
    // What succeeded once succeeds again, with the same file.
    if (!expected || ReadAll(file) != *expected) std::abort();
  }
  return 0;
}
