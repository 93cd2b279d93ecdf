// The standard orders report prepared and exported on a worker thread while the application
// thread keeps running its events: the pages are those the application thread makes, the PDF
// reads back, and a cancel from the application thread stops the run cleanly.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QFile>
#include <QTemporaryDir>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>

#include "engine/export_stream.h"
#include "engine/report.h"
#include "engine/run_context.h"
#include "engine/texts.h"
#include "export/pdf_export.h"
#include "platform/core/strings.h"
#include "platform/data/sql_query.h"
#include "tests/export/orders_db.h"
#include "tests/outside_tools.h"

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
    THeadlessProgressSink sink;
    THeadlessParameterAsker asker;
    report.Prepare({&sink, &asker, Cancel});
    Prepared = report.Prepared();
    for (const auto& page : report.Pages()) Pages.push_back(page->Data()->Data());
    if (!Pdf.isEmpty()) {
      TStringList all;
      for (int i = 1; i <= report.NumPages(); ++i) all.Add(QString::number(i));
      report.ExportTo(Pdf, false, &all, &TLXRExportToPDF::StaticClass());
    }
  }

  TSQLConnection connection{nullptr};
  TSQLQuery orders{nullptr};
  TCancelToken* Cancel;
  // Called on the preparing thread as each page begins.
  std::function<void(int page)> OnPage;
  QString Pdf;  // exported here when set
  // What the run left: each page's drawing, and whether it finished.
  std::vector<QByteArray> Pages;
  bool Prepared = false;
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
  // A cancelled run keeps the pages made so far, as a cancelled single pass does: the third
  // page, on which it stopped, is the last.
  EXPECT_TRUE(run.Prepared);
  ASSERT_EQ(run.Pages.size(), 3u);
  for (const QByteArray& page : run.Pages) EXPECT_FALSE(page.isEmpty());
  if (!HaveTools({"pdftotext"})) FAIL() << "pdftotext is not installed";
  const QString text = RunTool(QStringLiteral("pdftotext"), {run.Pdf, QStringLiteral("-")});
  EXPECT_EQ(text.count(QChar(u'\f')), 3);
}

// What a progress display would have been told, on the thread that told it.
class TRecordingSink : public TProgressSink {
 public:
  void Begin(const TProgressStart& start) override {
    Note(QStringLiteral("begin ") + start.Status);
    ++depth;
  }
  void Step(const QString& status, int) override {
    Note(QStringLiteral("step ") + status);
    ++steps;
  }
  void End() override {
    Note(QStringLiteral("end"));
    --depth;
  }
  void Note(const QString& what) {
    events.push_back(what);
    if (std::this_thread::get_id() != owner) foreign = true;
  }
  std::thread::id owner;
  std::vector<QString> events;
  int depth = 0, steps = 0;
  bool foreign = false;
};

TEST_F(PrepareOnAWorker, AnExportReportsThroughTheRunsOwnSink) {
  MakeOrders(File("orders.db"), 400);
  TOrdersRun orders(File("orders.db"));
  TRecordingSink sink;
  int pages = 0, shift = 0;
  OnWorker([&] {
    sink.owner = std::this_thread::get_id();
    TLXReport report(nullptr);
    report.LoadReport(kTemplate);
    report.SetDataSet(&orders.orders);
    report.SetAnimatedStatus(true);
    THeadlessParameterAsker asker;
    LXRPrepareAndExport(report, {&sink, &asker, nullptr}, File("orders.pdf"), false,
                        &TLXRExportToPDF::StaticClass());
    pages = report.NumPages();
    shift = report.GetLanguageShift();
  });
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
  EXPECT_TRUE(QFile::exists(File("orders.pdf")));
}

}  // namespace
}  // namespace lxr::test
