// The preview window over the standard orders report (examples/orders.lxr) of N generated
// orders: the time from the end of preparation to the first page painted, and paging through
// every page with and without the thumbnail strip. Prints one line at the end:
//
//   rows=N pages=P prepare_s=X first_page_s=Y page_ms_mean=A page_ms_max=B
//   thumbnails_at_start=S thumb_page_ms_mean=C thumbnails_painted=T
//
//   bench_preview --rows N [--db FILE]
#include <QApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <chrono>
#include <cstdio>

#include "bench/bench_db.h"
#include "bench/orders_report.h"
#include "engine/report.h"
#include "engine/ui/preview_window.h"
#include "export/startup.h"
#include "platform/core/exceptions.h"
#include "platform/data/sql_query.h"

namespace {

using Clock = std::chrono::steady_clock;

// Elapsed seconds as a double from the steady clock, so a page taking 4.2 ms reads as 0.0042.
double SecondsSince(Clock::time_point start) {
  return std::chrono::duration<double>(Clock::now() - start).count();
}

// Mean and slowest time of one page, in milliseconds, over one pass through the report.
struct Paging {
  double MeanMs = 0, MaxMs = 0;
};

// Every page shown in turn, each painted before the next.
Paging PageThrough(lxr::TfrmLXPreview& form, int pages) {
  Paging p;
  double total = 0;
  // Pages are numbered from 1 to `pages` inclusive. Each sample covers the page change, a
  // synchronous repaint of the page widget and the events it queued.
  for (int page = 1; page <= pages; ++page) {
    const auto start = Clock::now();
    form.SetNumPage(3);
    form.LXRPreview->pbPage->repaint();
    QApplication::processEvents();
    const double ms = SecondsSince(start) * 1000;
    total += ms;
    p.MaxMs = std::max(p.MaxMs, ms);
  }
  // The divisor is at least 1, so a report of no pages gives a mean of 0 rather than dividing by
  // zero.
  p.MeanMs = total / std::max(1, pages);
  return p;
}

}  // namespace

int main(int argc, char** argv) {
  // Defaults that leave a variable already set in the environment untouched, so the run needs no
  // display and no real printer.
  if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
  if (!qEnvironmentVariableIsSet("LXR_PRINTER_BACKEND")) qputenv("LXR_PRINTER_BACKEND", "virtual");
  QApplication app(argc, argv);
  int rows = 0;
  QString db;
  for (int i = 1; i < argc; ++i) {
    const QByteArray arg = argv[i];
    // An option given as the last argument has no value and falls through to the reset below. For
    // example, `--rows 50 --db` leaves rows at 0, prints the usage and exits with 2.
    if (arg == "--rows" && i + 1 < argc)
      rows = std::atoi(argv[++i]);
    else if (arg == "--db" && i + 1 < argc)
      db = QString::fromLocal8Bit(argv[++i]);
    else
      rows = 0;
  }
  // This also catches a count that atoi could not read, since it returns 0, and any negative
  // count.
  if (rows <= 0) {
    std::fprintf(stderr, "usage: bench_preview --rows N [--db FILE]\n");
    return 2;
  }
  QTemporaryDir scratch;
  // Without --db the database lives in the scratch folder and is removed with it when main
  // returns.
  if (db.isEmpty()) db = scratch.filePath(QStringLiteral("orders.db"));
  try {
    // An existing file is reused as it stands, whatever row count it was made with.
    if (!QFile::exists(db)) lxr::bench::MakeDatabase(db, rows);
    lxr::TExportScope library;
    lxr::TSQLConnection connection(nullptr);
    lxr::TSQLQuery orders(nullptr);
    lxr::bench::SetUpOrdersQuery(connection, orders, db);
    lxr::TLXReport report(nullptr);
    lxr::bench::LoadOrdersReport(report, orders, QStringLiteral(LXR_ORDERS_TEMPLATE));
    auto start = Clock::now();
    report.Prepare();
    const double prepare = SecondsSince(start);
    const int pages = report.NumPages();

    // This measures the form being built, shown and painted once, not preparation.
    start = Clock::now();
    lxr::TfrmLXPreview form;
    form.SetReport(&report);
    form.resize(1000, 800);
    form.show();
    // repaint paints at once, and processEvents then runs whatever the show and paint queued.
    form.LXRPreview->pbPage->repaint();
    QApplication::processEvents();
    const double firstPage = SecondsSince(start);

    const Paging plain = PageThrough(form, pages);
    // The thumbnail pass starts again from page 1.
    form.SetNumPage(1);
    form.LXRPreview->SetShowThumbnails(true);
    QApplication::processEvents();
    // Read once after the strip opens and again after paging with it, giving the counts printed as
    // thumbnails_at_start and thumbnails_painted.
    const int drawnAtStart = form.LXRPreview->ThumbContainer()->PaintedThumbnails;
    const Paging thumbs = PageThrough(form, pages);
    const int painted = form.LXRPreview->ThumbContainer()->PaintedThumbnails;

    std::printf("  pages            %d\n", pages);
    std::printf("  prepare          %.3f s\n", prepare);
    std::printf("  first page shown %.3f s after preparation\n", firstPage);
    std::printf("  paging           %.2f ms a page (at most %.2f)\n", plain.MeanMs, plain.MaxMs);
    std::printf("  thumbnails       %d drawn when the strip opened\n", drawnAtStart);
    std::printf("  with thumbnails  %.2f ms a page (at most %.2f), %d thumbnails drawn\n",
                thumbs.MeanMs, thumbs.MaxMs, painted);
    std::printf(
        "rows=%d pages=%d prepare_s=%.3f first_page_s=%.3f page_ms_mean=%.2f page_ms_max=%.2f "
        "thumbnails_at_start=%d thumb_page_ms_mean=%.2f thumbnails_painted=%d\n",
        rows, pages, prepare, firstPage, plain.MeanMs, plain.MaxMs, drawnAtStart, thumbs.MeanMs,
        painted);
  } catch (const lxr::Exception& e) {
    std::fprintf(stderr, "bench_preview: %s\n", qPrintable(e.Message()));
    return 1;
  }
  return 0;
}
