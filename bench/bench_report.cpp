// The standard orders report rendered from its template (examples/orders.lxr) over an SQLite
// database of generated orders, read through TSQLQuery sorted by customer and id, prepared in
// two passes, saved as a prepared-report file (.lrp) and, with --pdf, exported through the
// registered PDF export filter (export figures stay 0 while there is none). Prints
// seconds per phase (median of the runs; preparation also split into its measuring and its
// recording pass, and as processor time), pages, pages per second and peak memory; the last
// line is the one outside scripts read:
//
//   rows=N pages=P prepare_s=X export_s=Y peak_mib=M pdf_bytes=B
//
//   bench_report --rows N [--db FILE] [--pdf OUT.pdf] [--runs K]
//
// --db keeps the database at FILE (made when missing, reused when present).
#include <QApplication>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <vector>

#include "bench/bench_db.h"
#include "engine/export_base.h"
#include "engine/report.h"
#include "export/startup.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/data/sql_query.h"
#include "platform/graphics/metafile.h"

namespace {

using Clock = std::chrono::steady_clock;

double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// A value of /proc/self/status in MiB ("VmHWM", "VmRSS").
double ProcStatusMiB(const char* key) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return 0;
  const QByteArray prefix = QByteArray(key) + ':';
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(prefix))
      return line.mid(prefix.size()).trimmed().split(' ')[0].toDouble() / 1024.0;
  return 0;
}

// Processor seconds the process has used so far: on a shared machine a steadier figure than
// the elapsed time.
double CpuSeconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return double(t.tv_sec) + double(t.tv_nsec) / 1e9;
}

double Median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

struct Run {
  double read = 0, load = 0, prepare = 0, lrp = 0, pdf = 0;
  // The two passes of the preparation: measuring (pages counted, nothing recorded) and
  // recording; and the processor time the whole preparation took.
  double measuring = 0, recording = 0, prepareCpu = 0, measuringCpu = 0, recordingCpu = 0;
  int pages = 0;
  qint64 emfBytes = 0, storedBytes = 0, lrpBytes = 0, pdfBytes = 0;
};

// The registered PDF export filter's class, or null while it is not built.
const lxr::TClass* PdfFilter() {
  if (const auto* exports = lxr::LXRExports())
    for (const lxr::TLXRRegisterExport& entry : *exports)
      if (entry.FileExtension.compare(QLatin1String("PDF"), Qt::CaseInsensitive) == 0)
        return lxr::GetLXRExportClass(entry.ExportClassName);
  return nullptr;
}

// Every page through the PDF export filter, as the export dialog would write them.
void WritePdf(lxr::TLXReport& report, const QString& path) {
  lxr::TStringList pages;
  for (int p = 1; p <= report.NumPages(); ++p) pages.Add(QString::number(p));
  report.ExportTo(path, false, &pages, PdfFilter());
}

Run RunOnce(int rows, const QString& db, const QString& templatePath, const QString& lrpPath,
            const QString& pdfPath) {
  Run r;
  lxr::TSQLConnection connection(nullptr);
  lxr::TSQLQuery orders(nullptr);
  lxr::bench::SetUpOrdersQuery(connection, orders, db);
  auto start = Clock::now();
  orders.Open();
  r.read = SecondsSince(start);
  if (orders.RecordCount() != rows)
    throw std::runtime_error(QStringLiteral("%1 holds %2 orders, not %3")
                                 .arg(db)
                                 .arg(orders.RecordCount())
                                 .arg(rows)
                                 .toStdString());

  lxr::TLXReport report(nullptr);
  start = Clock::now();
  report.LoadReport(templatePath);
  report.SetAnimatedStatus(false);
  report.SetDataSet(&orders);
  r.load = SecondsSince(start);

  // The recording pass starts with the first page begun while the report no longer measures.
  Clock::time_point recordingStart{};
  double recordingStartCpu = 0;
  report.OnBeginPage = [&](lxr::TObject*, int, int) {
    if (recordingStart == Clock::time_point{} && !report.Measuring()) {
      recordingStart = Clock::now();
      recordingStartCpu = CpuSeconds();
    }
  };
  start = Clock::now();
  const double cpuStart = CpuSeconds();
  report.Prepare();
  r.prepare = SecondsSince(start);
  r.prepareCpu = CpuSeconds() - cpuStart;
  report.OnBeginPage = nullptr;
  if (recordingStart != Clock::time_point{}) {
    r.measuring = std::chrono::duration<double>(recordingStart - start).count();
    r.recording = r.prepare - r.measuring;
    r.measuringCpu = recordingStartCpu - cpuStart;
    r.recordingCpu = r.prepareCpu - r.measuringCpu;
  }
  r.pages = report.NumPages();
  for (const auto& page : report.Pages()) r.emfBytes += page->Data()->Data().size();
  r.storedBytes = report.PageBytesHeld() + report.PageBytesSpilled();

  start = Clock::now();
  report.SavePreparedReport(lrpPath);
  r.lrp = SecondsSince(start);
  r.lrpBytes = QFileInfo(lrpPath).size();

  if (!pdfPath.isEmpty() && PdfFilter()) {
    start = Clock::now();
    WritePdf(report, pdfPath);
    r.pdf = SecondsSince(start);
    r.pdfBytes = QFileInfo(pdfPath).size();
  }
  return r;
}

int Usage() {
  std::fprintf(stderr, "usage: bench_report --rows N [--db FILE] [--pdf OUT.pdf] [--runs K]\n");
  return 2;
}

// A whole number of at least 1, or 0 for anything else.
int Count(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value >= 1 && value <= 100000000 ? int(value) : 0;
}

}  // namespace

int main(int argc, char** argv) {
  // A benchmark runs without a display as well.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The standard report's page is the virtual printer's A4, whatever printers the machine has.
  if (!qEnvironmentVariableIsSet("LXR_PRINTER_BACKEND")) qputenv("LXR_PRINTER_BACKEND", "virtual");
  QApplication app(argc, argv);
  int rows = 0, runs = 3;
  QString db, pdf;
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--rows" && hasValue) {
      if ((rows = Count(argv[++i])) == 0) return Usage();
    } else if (arg == "--runs" && hasValue) {
      if ((runs = Count(argv[++i])) == 0) return Usage();
    } else if (arg == "--db" && hasValue) {
      db = QString::fromLocal8Bit(argv[++i]);
    } else if (arg == "--pdf" && hasValue) {
      pdf = QString::fromLocal8Bit(argv[++i]);
    } else {
      return Usage();
    }
  }
  if (rows == 0) return Usage();

  QTemporaryDir scratch;
  if (db.isEmpty()) db = scratch.filePath(QStringLiteral("orders.db"));
  const QString templatePath = QStringLiteral(LXR_ORDERS_TEMPLATE);
  try {
    if (!QFile::exists(db)) lxr::bench::MakeDatabase(db, rows);
    lxr::TExportScope exporters;  // the engine and the export filters
    const QString lrp = scratch.filePath(QStringLiteral("orders.lrp"));
    std::vector<double> read, load, prepare, save, export_, measuring, recording, prepareCpu,
        measuringCpu, recordingCpu;
    Run last;
    for (int run = 0; run < runs; ++run) {
      last = RunOnce(rows, db, templatePath, lrp, pdf);
      read.push_back(last.read);
      load.push_back(last.load);
      prepare.push_back(last.prepare);
      save.push_back(last.lrp);
      export_.push_back(last.pdf);
      measuring.push_back(last.measuring);
      recording.push_back(last.recording);
      prepareCpu.push_back(last.prepareCpu);
      measuringCpu.push_back(last.measuringCpu);
      recordingCpu.push_back(last.recordingCpu);
    }
    const double prepareS = Median(prepare), exportS = Median(export_);
    const double peak = ProcStatusMiB("VmHWM");
    std::printf("standard orders report, %d rows, median of %d runs\n", rows, runs);
    std::printf("  pages            %d\n", last.pages);
    std::printf("  read rows        %.3f s\n", Median(read));
    std::printf("  load template    %.3f s\n", Median(load));
    std::printf("  prepare          %.3f s  (%.0f pages/s, two passes)\n", prepareS,
                prepareS > 0 ? last.pages / prepareS : 0.0);
    std::printf("  prepare, cpu     %.3f s\n", Median(prepareCpu));
    const double measuringS = Median(measuring), recordingS = Median(recording);
    const double measuringCpuS = Median(measuringCpu), recordingCpuS = Median(recordingCpu);
    std::printf("  measuring pass   %.3f s, cpu %.3f s  (%.0f%% of the recording pass's cpu)\n",
                measuringS, measuringCpuS,
                recordingCpuS > 0 ? 100.0 * measuringCpuS / recordingCpuS : 0.0);
    std::printf("  recording pass   %.3f s, cpu %.3f s\n", recordingS, recordingCpuS);
    std::printf("  save .lrp        %.3f s  (%lld bytes a page)\n", Median(save),
                last.lrpBytes / std::max(1, last.pages));
    if (!pdf.isEmpty() && !PdfFilter())
      std::printf("  export PDF       no PDF export filter is registered\n");
    else if (!pdf.isEmpty())
      std::printf("  export PDF       %.3f s  (%.0f pages/s, %lld bytes a page)\n", exportS,
                  exportS > 0 ? last.pages / exportS : 0.0,
                  last.pdfBytes / std::max(1, last.pages));
    std::printf("  page drawings    %lld bytes a page, %lld bytes a page as kept\n",
                last.emfBytes / std::max(1, last.pages), last.storedBytes / std::max(1, last.pages));
    std::printf("  peak memory      %.1f MiB\n", peak);
    std::printf("rows=%d pages=%d prepare_s=%.3f export_s=%.3f peak_mib=%.1f pdf_bytes=%lld\n",
                rows, last.pages, prepareS, exportS, peak, last.pdfBytes);
  } catch (const lxr::Exception& e) {
    std::fprintf(stderr, "bench_report: %s\n", qPrintable(e.Message()));
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_report: %s\n", e.what());
    return 1;
  }
  return 0;
}
