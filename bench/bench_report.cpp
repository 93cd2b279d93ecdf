// The standard orders report rendered from its template (examples/orders.lxr) over an SQLite
// database of generated orders, read through TSQLQuery sorted by customer and id, prepared in
// two passes, saved as a prepared-report file (.lrp) and, with --pdf, exported through the
// registered PDF export filter (export figures stay 0 while there is none), then prepared once
// more with the pages exported as they are finished (engine/export_stream.h). Prints
// seconds per phase (median of the runs; preparation also split into its measuring and its
// recording pass, and as processor time), pages, pages per second and peak memory; the last
// line is the one outside scripts read:
//
//   rows=N pages=P prepare_s=X export_s=Y peak_mib=M pdf_bytes=B
//
//   bench_report --rows N [--db FILE] [--pdf OUT.pdf] [--runs K]
//   bench_report --sizes N1,N2,... [--db-folder DIR] [--pdf OUT.pdf] [--runs K]
//   bench_report --rows N --stream-only [--db FILE] [--pdf OUT.pdf] [--runs K]
//
// --stream-only times nothing but preparing with the pages exported to the PDF as they are
// finished, the road of `lxreport export`: in turns with the pages kept in the store afterwards
// (the library's default) and dropped once written (the command's), each with its elapsed and
// processor time (medians). No peak memory: in one process the allocator keeps what an earlier
// run freed, so time `lxreport export` for that. Its last line is
//
//   rows=N pages=P keep_s=X keep_cpu_s=X drop_s=Y drop_cpu_s=Y
//
// --db keeps the database at FILE (made when missing, reused when present). --sizes runs each
// size in turn (databases orders-N.db in DIR, made when missing) and prints the time per 1,000
// pages of each phase, so that a cost growing faster than the pages shows as a rising column;
// the recording pass is also timed by tenths of the run, which shows a cost growing within it.
#include <QApplication>
#include <QDir>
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
#include "bench/bench_pdf.h"
#include "engine/export_base.h"
#include "engine/export_stream.h"
#include "engine/report.h"
#include "export/startup.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/data/sql_query.h"
#include "platform/graphics/metafile.h"

namespace {

using lxr::bench::PdfFilter;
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

// The recording pass is timed in tenths of its pages.
constexpr int kSlices = 10;

struct Run {
  double read = 0, load = 0, prepare = 0, lrp = 0, pdf = 0;
  // Preparing again with the pages exported to the PDF as they are finished, and whether they
  // were (LXRPrepareAndExport).
  double together = 0;
  bool streamed = false;
  // Seconds each tenth of the recording pass's pages took.
  std::vector<double> slices;
  // The two passes of the preparation: measuring (pages counted, nothing recorded) and
  // recording; and the processor time the whole preparation took.
  double measuring = 0, recording = 0, prepareCpu = 0, measuringCpu = 0, recordingCpu = 0;
  int pages = 0;
  qint64 emfBytes = 0, storedBytes = 0, lrpBytes = 0, pdfBytes = 0;
};

// Every page through the PDF export filter, as the export dialog would write them.
void WritePdf(lxr::TLXReport& report, const QString& path) {
  lxr::TStringList pages;
  for (int p = 1; p <= report.NumPages(); ++p) pages.Add(QString::number(p));
  report.ExportTo(path, false, &pages, PdfFilter());
}

// The database holds the rows asked for (one made for another size is refused).
void CheckOrders(const lxr::TSQLQuery& orders, int rows, const QString& db) {
  if (orders.RecordCount() != rows)
    throw std::runtime_error(QStringLiteral("%1 holds %2 orders, not %3")
                                 .arg(db)
                                 .arg(orders.RecordCount())
                                 .arg(rows)
                                 .toStdString());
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
  CheckOrders(orders, rows, db);

  lxr::TLXReport report(nullptr);
  start = Clock::now();
  report.LoadReport(templatePath);
  report.SetAnimatedStatus(false);
  report.SetDataSet(&orders);
  r.load = SecondsSince(start);

  // The recording pass starts with the first page begun while the report no longer measures.
  Clock::time_point recordingStart{}, sliceStart{};
  double recordingStartCpu = 0;
  int recorded = 0, measuredPages = 0;
  report.OnBeginPage = [&](lxr::TObject*, int, int) {
    if (report.Measuring()) {
      ++measuredPages;
      return;
    }
    const auto now = Clock::now();
    if (recordingStart == Clock::time_point{}) {
      recordingStart = sliceStart = now;
      recordingStartCpu = CpuSeconds();
    }
    // The measuring pass counted the pages, so the tenths are known as the recording starts.
    if (measuredPages > 0 && recorded > 0 &&
        recorded * kSlices / measuredPages != (recorded - 1) * kSlices / measuredPages) {
      r.slices.push_back(std::chrono::duration<double>(now - sliceStart).count());
      sliceStart = now;
    }
    ++recorded;
  };
  start = Clock::now();
  const double cpuStart = CpuSeconds();
  report.Prepare();
  r.prepare = SecondsSince(start);
  r.prepareCpu = CpuSeconds() - cpuStart;
  if (sliceStart != Clock::time_point{}) r.slices.push_back(SecondsSince(sliceStart));
  report.OnBeginPage = nullptr;
  if (recordingStart != Clock::time_point{}) {
    r.measuring = std::chrono::duration<double>(recordingStart - start).count();
    r.recording = r.prepare - r.measuring;
    r.measuringCpu = recordingStartCpu - cpuStart;
    r.recordingCpu = r.prepareCpu - r.measuringCpu;
  }
  r.pages = report.NumPages();
  for (const auto& page : report.Pages()) r.emfBytes += page->DrawingSize();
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

    // The same file written while preparing: the figure `lxreport export` takes.
    lxr::THeadlessProgressSink sink;
    lxr::THeadlessParameterAsker asker;
    start = Clock::now();
    r.streamed = lxr::LXRPrepareAndExport(report, {&sink, &asker}, pdfPath, false, PdfFilter());
    r.together = SecondsSince(start);
  }
  return r;
}

// Resets the process's high-water mark of resident memory (writing 5 to clear_refs), so that
// VmHWM gives the peak from here on.
void ResetPeakMemory() {
  if (QFile clear(QStringLiteral("/proc/self/clear_refs")); clear.open(QIODevice::WriteOnly))
    clear.write("5");
}

// One run of the streaming export alone: elapsed and processor seconds.
struct StreamRun {
  double wall = 0, cpu = 0;
  int pages = 0;
  bool streamed = false;
};

StreamRun StreamOnce(int rows, const QString& db, const QString& templatePath,
                     const QString& pdfPath, lxr::TExportedPages exported) {
  lxr::TSQLConnection connection(nullptr);
  lxr::TSQLQuery orders(nullptr);
  lxr::bench::SetUpOrdersQuery(connection, orders, db);
  orders.Open();
  CheckOrders(orders, rows, db);
  lxr::TLXReport report(nullptr);
  report.LoadReport(templatePath);
  report.SetAnimatedStatus(false);
  report.SetDataSet(&orders);
  lxr::THeadlessProgressSink sink;
  lxr::THeadlessParameterAsker asker;
  StreamRun r;
  const auto start = Clock::now();
  const double cpuStart = CpuSeconds();
  r.streamed = lxr::LXRPrepareAndExport(report, {&sink, &asker}, pdfPath, false, PdfFilter(),
                                        lxr::kLXRExportQueuePages, exported);
  r.wall = SecondsSince(start);
  r.cpu = CpuSeconds() - cpuStart;
  r.pages = report.NumPages();
  return r;
}

// --stream-only: the two roads in turns, so that both meet the same noise of the machine.
int BenchStreamOnly(int rows, const QString& db, int runs, const QString& templatePath,
                    const QString& pdf) {
  if (!PdfFilter()) {
    std::fprintf(stderr, "bench_report: no PDF export filter is registered\n");
    return 1;
  }
  if (!QFile::exists(db)) lxr::bench::MakeDatabase(db, rows);
  // The first run of a process loads the fonts: an untimed run keeps that out of the figures.
  StreamOnce(rows, db, templatePath, pdf, lxr::TExportedPages::Drop);
  std::vector<double> keepWall, keepCpu, dropWall, dropCpu;
  StreamRun last;
  bool streamed = true;
  for (int run = 0; run < runs; ++run) {
    last = StreamOnce(rows, db, templatePath, pdf, lxr::TExportedPages::Keep);
    keepWall.push_back(last.wall);
    keepCpu.push_back(last.cpu);
    streamed = streamed && last.streamed;
    last = StreamOnce(rows, db, templatePath, pdf, lxr::TExportedPages::Drop);
    dropWall.push_back(last.wall);
    dropCpu.push_back(last.cpu);
    streamed = streamed && last.streamed;
  }
  std::printf("standard orders report, %d rows, streaming export only, median of %d runs\n", rows,
              runs);
  std::printf("  pages            %d%s\n", last.pages,
              streamed ? "" : "  (not exported while preparing: the figures are of the fallback)");
  std::printf("  pages kept       %.3f s, cpu %.3f s\n", Median(keepWall), Median(keepCpu));
  std::printf("  pages dropped    %.3f s, cpu %.3f s\n", Median(dropWall), Median(dropCpu));
  std::printf("  pdf              %lld bytes\n", qint64(QFileInfo(pdf).size()));
  std::printf("rows=%d pages=%d keep_s=%.3f keep_cpu_s=%.3f drop_s=%.3f drop_cpu_s=%.3f\n", rows,
              last.pages, Median(keepWall), Median(keepCpu), Median(dropWall), Median(dropCpu));
  return 0;
}

int Usage() {
  std::fprintf(stderr,
               "usage: bench_report --rows N [--db FILE] [--pdf OUT.pdf] [--runs K]\n"
               "       bench_report --sizes N1,N2,... [--db-folder DIR] [--pdf OUT.pdf] "
               "[--runs K]\n"
               "       bench_report --rows N --stream-only [--db FILE] [--pdf OUT.pdf] "
               "[--runs K]\n");
  return 2;
}

// A whole number of at least 1, or 0 for anything else.
int Count(const char* text) {
  char* end = nullptr;
  const long value = std::strtol(text, &end, 10);
  return end != text && *end == '\0' && value >= 1 && value <= 100000000 ? int(value) : 0;
}

// The medians of the runs of one size.
struct Figures {
  int rows = 0, pages = 0;
  double prepare = 0, prepareCpu = 0, measuring = 0, recording = 0, lrp = 0, pdf = 0, peak = 0;
  double together = 0;
  bool streamed = false;
  std::vector<double> slices;
  qint64 pdfBytes = 0;
};

// Milliseconds per 1,000 pages.
double PerThousand(double seconds, int pages) {
  return pages > 0 ? seconds * 1e6 / pages : 0;
}

// Runs one size `runs` times and prints its figures.
Figures BenchRows(int rows, const QString& db, int runs, const QString& templatePath,
                  const QString& lrp, const QString& pdf) {
  if (!QFile::exists(db)) lxr::bench::MakeDatabase(db, rows);
  // The peak of this size alone.
  ResetPeakMemory();
  std::vector<double> read, load, prepare, save, export_, measuring, recording, prepareCpu,
      measuringCpu, recordingCpu, together;
  std::vector<std::vector<double>> slices;
  Run last;
  for (int run = 0; run < runs; ++run) {
    last = RunOnce(rows, db, templatePath, lrp, pdf);
    read.push_back(last.read);
    load.push_back(last.load);
    prepare.push_back(last.prepare);
    save.push_back(last.lrp);
    export_.push_back(last.pdf);
    together.push_back(last.together);
    measuring.push_back(last.measuring);
    recording.push_back(last.recording);
    prepareCpu.push_back(last.prepareCpu);
    measuringCpu.push_back(last.measuringCpu);
    recordingCpu.push_back(last.recordingCpu);
    for (size_t k = 0; k < last.slices.size(); ++k) {
      if (slices.size() <= k) slices.resize(k + 1);
      slices[k].push_back(last.slices[k]);
    }
  }
  Figures f;
  f.rows = rows;
  f.pages = last.pages;
  f.prepare = Median(prepare);
  f.prepareCpu = Median(prepareCpu);
  f.measuring = Median(measuring);
  f.recording = Median(recording);
  f.lrp = Median(save);
  f.pdf = Median(export_);
  f.together = Median(together);
  f.streamed = last.streamed;
  f.pdfBytes = last.pdfBytes;
  f.peak = ProcStatusMiB("VmHWM");
  for (const auto& slice : slices) f.slices.push_back(Median(slice));

  std::printf("standard orders report, %d rows, median of %d runs\n", rows, runs);
  std::printf("  pages            %d\n", last.pages);
  std::printf("  read rows        %.3f s\n", Median(read));
  std::printf("  load template    %.3f s\n", Median(load));
  std::printf("  prepare          %.3f s  (%.0f pages/s, two passes)\n", f.prepare,
              f.prepare > 0 ? last.pages / f.prepare : 0.0);
  std::printf("  prepare, cpu     %.3f s\n", f.prepareCpu);
  const double measuringCpuS = Median(measuringCpu), recordingCpuS = Median(recordingCpu);
  std::printf("  measuring pass   %.3f s, cpu %.3f s  (%.0f%% of the recording pass's cpu)\n",
              f.measuring, measuringCpuS,
              recordingCpuS > 0 ? 100.0 * measuringCpuS / recordingCpuS : 0.0);
  std::printf("  recording pass   %.3f s, cpu %.3f s\n", f.recording, recordingCpuS);
  if (f.slices.size() > 1) {
    // A tenth holds about pages / 10 pages.
    const int slicePages = std::max(1, last.pages / kSlices);
    std::printf("  recording, ms per 1,000 pages by tenth of the run:");
    for (double slice : f.slices) std::printf(" %.0f", PerThousand(slice, slicePages));
    std::printf("\n");
  }
  std::printf("  save .lrp        %.3f s  (%lld bytes a page)\n", f.lrp,
              last.lrpBytes / std::max(1, last.pages));
  if (!pdf.isEmpty() && !PdfFilter())
    std::printf("  export PDF       no PDF export filter is registered\n");
  else if (!pdf.isEmpty())
    std::printf("  export PDF       %.3f s  (%.0f pages/s, %lld bytes a page)\n", f.pdf,
                f.pdf > 0 ? last.pages / f.pdf : 0.0, last.pdfBytes / std::max(1, last.pages));
  if (!pdf.isEmpty() && PdfFilter())
    std::printf("  prepare + PDF    %.3f s together  (%s; separately %.3f s)\n", f.together,
                f.streamed ? "exported while preparing" : "exported after preparing",
                f.prepare + f.pdf);
  std::printf("  page drawings    %lld bytes a page, %lld bytes a page as kept\n",
              last.emfBytes / std::max(1, last.pages), last.storedBytes / std::max(1, last.pages));
  std::printf("  peak memory      %.1f MiB\n", f.peak);
  std::fflush(stdout);
  return f;
}

// "10000,100000" as sizes; empty for anything else.
std::vector<int> Sizes(const char* text) {
  std::vector<int> sizes;
  for (const QByteArray& part : QByteArray(text).split(',')) {
    const int rows = Count(part.constData());
    if (rows == 0) return {};
    sizes.push_back(rows);
  }
  return sizes;
}

}  // namespace

int main(int argc, char** argv) {
  // A benchmark runs without a display as well.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  // The standard report's page is the virtual printer's A4, whatever printers the machine has.
  if (!qEnvironmentVariableIsSet("LXR_PRINTER_BACKEND")) qputenv("LXR_PRINTER_BACKEND", "virtual");
  QApplication app(argc, argv);
  int rows = 0, runs = 3;
  bool streamOnly = false;
  std::vector<int> sizes;
  QString db, dbFolder, pdf;
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg = argv[i];
    const bool hasValue = i + 1 < argc;
    if (arg == "--rows" && hasValue) {
      if ((rows = Count(argv[++i])) == 0) return Usage();
    } else if (arg == "--sizes" && hasValue) {
      if ((sizes = Sizes(argv[++i])).empty()) return Usage();
    } else if (arg == "--runs" && hasValue) {
      if ((runs = Count(argv[++i])) == 0) return Usage();
    } else if (arg == "--db" && hasValue) {
      db = QString::fromLocal8Bit(argv[++i]);
    } else if (arg == "--db-folder" && hasValue) {
      dbFolder = QString::fromLocal8Bit(argv[++i]);
    } else if (arg == "--pdf" && hasValue) {
      pdf = QString::fromLocal8Bit(argv[++i]);
    } else if (arg == "--stream-only") {
      streamOnly = true;
    } else {
      return Usage();
    }
  }
  if ((rows == 0) == sizes.empty() || (streamOnly && rows == 0)) return Usage();

  QTemporaryDir scratch;
  const QString templatePath = QStringLiteral(LXR_ORDERS_TEMPLATE);
  try {
    lxr::TExportScope exporters;  // the engine and the export filters
    const QString lrp = scratch.filePath(QStringLiteral("orders.lrp"));
    if (rows > 0) {
      if (db.isEmpty()) db = scratch.filePath(QStringLiteral("orders.db"));
      if (streamOnly)
        return BenchStreamOnly(
            rows, db, runs, templatePath,
            pdf.isEmpty() ? scratch.filePath(QStringLiteral("orders.pdf")) : pdf);
      const Figures f = BenchRows(rows, db, runs, templatePath, lrp, pdf);
      std::printf("rows=%d pages=%d prepare_s=%.3f export_s=%.3f peak_mib=%.1f pdf_bytes=%lld\n",
                  rows, f.pages, f.prepare, f.pdf, f.peak, f.pdfBytes);
      return 0;
    }
    const QDir folder(dbFolder.isEmpty() ? scratch.path() : dbFolder);
    // The first run of a process loads the fonts and the filters: an untimed run of the first
    // size keeps that out of its figures.
    const int first = sizes.front();
    const QString firstDb = folder.filePath(QStringLiteral("orders-%1.db").arg(first));
    if (!QFile::exists(firstDb)) lxr::bench::MakeDatabase(firstDb, first);
    RunOnce(first, firstDb, templatePath, lrp, pdf);
    std::vector<Figures> all;
    for (int n : sizes)
      all.push_back(BenchRows(n, folder.filePath(QStringLiteral("orders-%1.db").arg(n)), runs,
                              templatePath, lrp, pdf));
    std::printf("\nms per 1,000 pages (medians of %d runs)\n", runs);
    std::printf("%10s %8s %9s %9s %9s %9s %9s %9s\n", "rows", "pages", "prepare", "cpu", "measure",
                "record", "save", "export");
    for (const Figures& f : all)
      std::printf("%10d %8d %9.0f %9.0f %9.0f %9.0f %9.0f %9.0f  peak %.0f MiB\n", f.rows, f.pages,
                  PerThousand(f.prepare, f.pages), PerThousand(f.prepareCpu, f.pages),
                  PerThousand(f.measuring, f.pages), PerThousand(f.recording, f.pages),
                  PerThousand(f.lrp, f.pages), PerThousand(f.pdf, f.pages), f.peak);
  } catch (const lxr::Exception& e) {
    std::fprintf(stderr, "bench_report: %s\n", qPrintable(e.Message()));
    return 1;
  } catch (const std::exception& e) {
    std::fprintf(stderr, "bench_report: %s\n", e.what());
    return 1;
  }
  return 0;
}
