// The standard orders report prepared and exported on a worker thread while the application
// thread keeps running its events: the pages are those the application thread makes, the PDF
// reads back, a cancel from the application thread stops the run cleanly and is reported as a
// cancel, and the pages of a cancelled run are never exported.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <random>
#include <thread>

#include "engine/export_base.h"
#include "engine/export_stream.h"
#include "engine/report.h"
#include "engine/run_context.h"
#include "engine/texts.h"
#include "export/pdf_export.h"
#include "platform/core/strings.h"
#include "platform/data/sql_query.h"
#include "tests/export/orders_db.h"
#include "tests/outside_tools.h"
#include "tests/platform/qstring_printer.h"

namespace lxr::test {
namespace {

const QString kTemplate = QStringLiteral(LXR_EXAMPLES_DIR "/orders.lxr");

// One preparation of the orders report. The query is opened on the application thread, which
// alone opens database connections, and reads every row then; the component tree then belongs to
// the thread that calls Run, and back to the application thread after it.
struct TOrdersRun {
  explicit TOrdersRun(const QString& database, TCancelToken* cancel = nullptr) : Cancel(cancel) {
    connection.SetDatabaseName(database);
    orders.SetConnection(&connection);
    orders.SQL()->SetText(QStringLiteral(
        "SELECT id, customer, ordered, item, qty, amount FROM orders ORDER BY customer, id"));
    orders.Open();
  }

  void Run() {
    TLXReport report(nullptr);
    report.LoadReport(kTemplate);
    report.SetDataSet(&orders);
    if (OnPage) report.OnBeginPage = [&](TObject*, int page, int) { OnPage(page); };
    if (OnBand) report.BeforeBandPrint = [&](TObject*, TLXRControl*, bool) { OnBand(); };
    THeadlessProgressSink sink;
    THeadlessParameterAsker asker;
    try {
      report.Prepare({&sink, &asker, Cancel});
    } catch (const EAbort&) {
      Aborted = true;
    }
    Prepared = report.Prepared();
    CutShort = report.PreparationCanceled();
    for (const auto& page : report.Pages()) Pages.push_back(page->Data()->Data());
    if (!Pdf.isEmpty()) {
      TStringList all;
      for (int i = 1; i <= report.NumPages(); ++i) all.Add(QString::number(i));
      try {
        report.ExportTo(Pdf, false, &all, &TLXRExportToPDF::StaticClass());
      } catch (const ELXRExportError& e) {
        ExportRefused = e.Message();
      }
    }
    if (!Lrp.isEmpty()) {
      try {
        report.SavePreparedReport(Lrp);
      } catch (const ELXRExportError& e) {
        SaveRefused = e.Message();
      }
    }
  }

  TSQLConnection connection{nullptr};
  TSQLQuery orders{nullptr};
  TCancelToken* Cancel;
  // Called on the preparing thread as each page begins, and before each band is measured or
  // drawn.
  std::function<void(int page)> OnPage;
  std::function<void()> OnBand;
  QString Pdf;  // exported here when set
  QString Lrp;  // saved as a prepared report here when set
  // What the run left: each page's drawing, whether it finished, whether Prepare reported a
  // cancel (EAbort) and the store says so, and why the export was refused.
  std::vector<QByteArray> Pages;
  bool Prepared = false;
  bool Aborted = false;
  bool CutShort = false;
  QString ExportRefused, SaveRefused;
};

// Runs `work` on a worker thread while this thread keeps processing events; `idle` is called
// between event rounds. An exception of the work comes back here.
void OnWorker(const std::function<void()>& work, const std::function<void()>& idle = {}) {
  std::atomic<bool> done{false};
  std::exception_ptr error;
  std::thread worker([&] {
    try {
      work();
    } catch (...) {
      error = std::current_exception();
    }
    done.store(true, std::memory_order_release);
  });
  while (!done.load(std::memory_order_acquire)) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
    if (idle) idle();
  }
  worker.join();
  if (error) std::rethrow_exception(error);
}

class PrepareOnAWorker : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_TRUE(dir.isValid()); }
  QString File(const char* name) const { return dir.filePath(QLatin1String(name)); }
  QTemporaryDir dir;
};

TEST_F(PrepareOnAWorker, MakesThePagesOfTheApplicationThreadAndExportsThem) {
  MakeOrders(File("orders.db"), 400);
  TOrdersRun here(File("orders.db"));
  here.Run();
  ASSERT_TRUE(here.Prepared);
  ASSERT_GE(here.Pages.size(), 5u);

  TOrdersRun worker(File("orders.db"));
  worker.Pdf = File("orders.pdf");
  OnWorker([&] { worker.Run(); });
  EXPECT_TRUE(worker.Prepared);
  EXPECT_FALSE(worker.Aborted);
  EXPECT_FALSE(worker.CutShort);
  EXPECT_EQ(worker.ExportRefused, QString());
  ASSERT_EQ(worker.Pages.size(), here.Pages.size());
  for (size_t i = 0; i < here.Pages.size(); ++i)
    EXPECT_TRUE(worker.Pages[i] == here.Pages[i]) << "page " << i + 1 << " differs";

  if (!HaveTools({"pdftotext"})) FAIL() << "pdftotext is not installed";
  const QString text = RunTool(QStringLiteral("pdftotext"), {worker.Pdf, QStringLiteral("-")});
  const int pages = int(here.Pages.size());
  EXPECT_EQ(text.count(QChar(u'\f')), pages);
  EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %1").arg(pages)));
  // Every row reached the total: the amounts 1.25 to 400.25.
  EXPECT_TRUE(text.contains(QStringLiteral("Grand total:")));
  EXPECT_TRUE(text.contains(QStringLiteral("80300.00")));
}

TEST_F(PrepareOnAWorker, ACancelFromTheApplicationThreadStopsItCleanly) {
  MakeOrders(File("orders.db"), 3000);
  // The worker waits on its third page until the application thread has cancelled, so the run
  // stops at a known point whatever the machine's speed.
  std::mutex lock;
  std::condition_variable changed;
  bool reached = false, canceled = false;
  TCancelToken token;
  TOrdersRun run(File("orders.db"), &token);
  run.Pdf = File("orders.pdf");
  run.OnPage = [&](int page) {
    if (page != 3) return;
    std::unique_lock<std::mutex> hold(lock);
    reached = true;
    changed.notify_all();
    changed.wait(hold, [&] { return canceled; });
  };
  OnWorker([&] { run.Run(); },
           [&] {
             std::lock_guard<std::mutex> hold(lock);
             if (!reached || canceled) return;
             token.Cancel();
             canceled = true;
             changed.notify_all();
           });
  EXPECT_TRUE(canceled);
  EXPECT_TRUE(token.Canceled());
  // Prepare reports the cancel; the run keeps the pages made so far, as a cancelled single pass
  // does (the third page, on which it stopped, is the last), marked as cut short.
  EXPECT_TRUE(run.Aborted) << "a cancelled run returned as if it had finished";
  EXPECT_TRUE(run.CutShort);
  ASSERT_EQ(run.Pages.size(), 3u);
  for (const QByteArray& page : run.Pages) EXPECT_FALSE(page.isEmpty());
  // Its footers count its own pages only: no file is written from them.
  EXPECT_TRUE(run.ExportRefused.contains(QStringLiteral("cancelled"))) << run.ExportRefused.toStdString();
  EXPECT_FALSE(QFile::exists(run.Pdf));
}

// Wherever a cancel falls (either pass, any band of any page), Prepare reports it and the pages
// it leaves are refused by every export: the PDF and the prepared-report file.
TEST_F(PrepareOnAWorker, ACancelAtAnyMomentIsReportedAndItsPagesAreNeverExported) {
  MakeOrders(File("orders.db"), 1200);
  int bands = 0;
  TOrdersRun whole(File("orders.db"));
  whole.OnBand = [&] { ++bands; };
  OnWorker([&] { whole.Run(); });
  ASSERT_FALSE(whole.Aborted);
  ASSERT_GT(bands, 100);

  const unsigned seed = std::random_device{}();
  SCOPED_TRACE(testing::Message() << "seed " << seed);
  std::mt19937 random(seed);
  for (int round = 0; round < 4; ++round) {
    const int at = std::uniform_int_distribution<int>(1, bands)(random);
    SCOPED_TRACE(testing::Message() << "cancelled before band " << at << " of " << bands);
    TCancelToken token;
    TOrdersRun run(File("orders.db"), &token);
    run.Pdf = File("cut.pdf");
    run.Lrp = File("cut.lrp");
    int seen = 0;
    run.OnBand = [&] {
      if (++seen == at) token.Cancel();
    };
    OnWorker([&] { run.Run(); });
    EXPECT_TRUE(run.Aborted);
    EXPECT_TRUE(run.CutShort);
    EXPECT_FALSE(run.Pages.empty());
    EXPECT_FALSE(run.ExportRefused.isEmpty());
    EXPECT_FALSE(run.SaveRefused.isEmpty());
    EXPECT_FALSE(QFile::exists(run.Pdf));
    EXPECT_FALSE(QFile::exists(run.Lrp));
  }
}

// What a progress display would have been told, on the thread that told it, and the positions
// that left the range of the display they were shown on.
class TRecordingSink : public TProgressSink {
 public:
  void Begin(const TProgressStart& start) override {
    Note(QStringLiteral("begin ") + start.Status);
    ++depth;
    ranges.push_back({start.Min, start.Max});
    widest = std::max(widest, start.Max);
    Check(start.Status, start.Position);
  }
  void Step(const QString& status, int position) override {
    Note(QStringLiteral("step ") + status);
    ++steps;
    Check(status, position);
  }
  void End() override {
    Note(QStringLiteral("end"));
    --depth;
    if (!ranges.empty()) ranges.pop_back();
  }
  void Check(const QString& status, int position) {
    if (ranges.empty()) return;
    const auto [min, max] = ranges.back();
    if (position < min || position > max)
      outside.push_back(
          QStringLiteral("%1 at %2 of %3..%4").arg(status).arg(position).arg(min).arg(max));
  }
  std::vector<std::pair<int, int>> ranges;
  std::vector<QString> outside;
  int widest = 0;
  void Note(const QString& what) {
    events.push_back(what);
    if (std::this_thread::get_id() != owner) foreign = true;
  }
  std::thread::id owner;
  std::vector<QString> events;
  int depth = 0, steps = 0;
  bool foreign = false;
};

// An export from the store (one file per page: no export while preparing) reports its steps.
TEST_F(PrepareOnAWorker, AnExportReportsThroughTheRunsOwnSink) {
  MakeOrders(File("orders.db"), 400);
  TOrdersRun orders(File("orders.db"));
  TRecordingSink sink;
  int pages = 0, shift = 0;
  bool streamed = true;
  OnWorker([&] {
    sink.owner = std::this_thread::get_id();
    TLXReport report(nullptr);
    report.LoadReport(kTemplate);
    report.SetDataSet(&orders.orders);
    report.SetAnimatedStatus(true);
    THeadlessParameterAsker asker;
    streamed = LXRPrepareAndExport(report, {&sink, &asker, nullptr}, File("orders.pdf"), true,
                                   &TLXRExportToPDF::StaticClass());
    pages = report.NumPages();
    shift = report.GetLanguageShift();
  });
  EXPECT_FALSE(streamed);
  ASSERT_GE(pages, 5);
  EXPECT_FALSE(sink.foreign) << "the sink was told from another thread";
  EXPECT_EQ(sink.depth, 0) << "every display that began has ended";
  // The preparation's display, then the export's with one step a page.
  const QString exporting = QStringLiteral("begin ") + GetString(shift, 2074);
  const auto begun = std::find(sink.events.begin(), sink.events.end(), exporting);
  ASSERT_NE(begun, sink.events.end()) << "the export never reported to the run's sink";
  EXPECT_EQ(std::count_if(begun, sink.events.end(),
                          [](const QString& e) { return e.startsWith(QLatin1String("step")); }),
            pages);
  EXPECT_TRUE(sink.outside.empty()) << sink.outside.front().toStdString();
  EXPECT_TRUE(QFile::exists(File("orders0_0.pdf")));
}

// A sink the program gives hears the run whether or not AnimatedStatus asks for the dialog, and
// the export still goes on while the report is prepared (no dialog is involved); every position
// lies in the range of the display it belongs to.
TEST_F(PrepareOnAWorker, AProgramsSinkHearsTheExportWhilePreparingInRange) {
  MakeOrders(File("orders.db"), 400);
  TOrdersRun orders(File("orders.db"));
  for (const bool animated : {false, true}) {
    SCOPED_TRACE(animated ? "AnimatedStatus" : "no AnimatedStatus");
    TRecordingSink sink;
    int pages = 0, shift = 0;
    bool streamed = false;
    OnWorker([&] {
      sink.owner = std::this_thread::get_id();
      TLXReport report(nullptr);
      report.LoadReport(kTemplate);
      report.SetDataSet(&orders.orders);
      report.SetAnimatedStatus(animated);
      THeadlessParameterAsker asker;
      streamed = LXRPrepareAndExport(report, {&sink, &asker, nullptr}, File("orders.pdf"), false,
                                     &TLXRExportToPDF::StaticClass());
      pages = report.NumPages();
      shift = report.GetLanguageShift();
    });
    ASSERT_GE(pages, 5);
    EXPECT_TRUE(streamed) << "the export waited for the whole report";
    EXPECT_FALSE(sink.foreign);
    EXPECT_EQ(sink.depth, 0);
    // Both passes step once a page; the second pass's bar counts the pages of the first.
    const QString second = GetString(shift, 2067);
    EXPECT_EQ(std::count_if(sink.events.begin(), sink.events.end(),
                            [&](const QString& e) { return e.startsWith("step " + second); }),
              pages);
    EXPECT_EQ(sink.widest, pages);
    EXPECT_TRUE(sink.outside.empty()) << sink.outside.front().toStdString();
  }
}

}  // namespace
}  // namespace lxr::test
