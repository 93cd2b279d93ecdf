// Export while preparing: the PDF written from pages as they are finished is the file that
// preparing first and exporting afterwards writes; reports whose pages do not come in file order
// fall back to that; a failure on either side raises its own error and leaves no file.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <thread>

#include "engine/export_stream.h"
#include "engine/report.h"
#include "engine/run_context.h"
#include "export/pdf_export.h"
#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/data/sql_query.h"
#include "platform/graphics/metafile_canvas.h"
#include "tests/export/orders_db.h"
#include "tests/outside_tools.h"

namespace lxr::test {
namespace {

LXR_DECLARE_EXCEPTION(EDiskGone, Exception);
LXR_DECLARE_EXCEPTION(EBrokenRow, Exception);

}  // namespace

// A PDF filter that fails on a chosen page (from 0), or writes slowly.
class TTroubledPdf : public TLXRExportToPDF {
  LXR_OBJECT(TTroubledPdf, TLXRExportToPDF)
 public:
  explicit TTroubledPdf(TComponent* owner) : TLXRExportToPDF(owner) {}
  void NewPage(int APage, int ABar) override {
    if (APage == FailOnPage) throw EDiskGone(QStringLiteral("The disk went away on page 3"));
    if (Slow) std::this_thread::sleep_for(std::chrono::milliseconds(2));
    TLXRExportToPDF::NewPage(APage, ABar);
  }
  static inline int FailOnPage = -1;
  static inline bool Slow = false;
};
LXR_IMPLEMENT_CLASS(TTroubledPdf, TLXRExportToPDF)

namespace {

const QString kTemplate = QStringLiteral(LXR_EXAMPLES_DIR "/orders.lxr");

// The standard orders report (groups, totals, "Page N of M") over a database.
struct TOrders {
  TOrders(const QString& database, bool twoPass) {
    connection.SetDatabaseName(database);
    orders.SetConnection(&connection);
    orders.SQL()->SetText(QStringLiteral(
        "SELECT id, customer, ordered, item, qty, amount FROM orders ORDER BY customer, id"));
    orders.Open();
    report.LoadReport(kTemplate);
    report.SetDataSet(&orders);
    report.SetAnimatedStatus(false);
    report.SetTwoPass(twoPass);
  }
  TSQLConnection connection{nullptr};
  TSQLQuery orders{nullptr};
  TLXReport report{nullptr};
};

// Pages in one or more bars (several bars come bar by bar, a file takes them page by page).
class TBarPages : public TLXPrintComponent {
 public:
  explicit TBarPages(std::vector<int> barPages)
      : TLXPrintComponent(nullptr), FBarPages(std::move(barPages)) {
    SetAnimatedStatus(false);
  }
  void PrepareReport() override {
    TLXPrintComponent::PrepareReport();
    BeginDoc();
    for (size_t bar = 0; bar < FBarPages.size(); ++bar)
      for (int i = 0; i < FBarPages[bar]; ++i) {
        NewPage(bar > 0 && i == 0);
        MFCanvas()->TextOut(100, 100, QStringLiteral("Page %1 of bar %2").arg(i + 1).arg(bar));
      }
    EndDoc();
  }

 private:
  std::vector<int> FBarPages;
};

QByteArray Bytes(const QString& file) {
  QFile f(file);
  return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
}

class ExportWhilePreparing : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(dir.isValid());
    TTroubledPdf::FailOnPage = -1;
    TTroubledPdf::Slow = false;
  }
  void TearDown() override {
    TTroubledPdf::FailOnPage = -1;
    TTroubledPdf::Slow = false;
  }
  QString File(const QString& name) const { return dir.filePath(name); }
  // Prepared, then every page exported from the store.
  static void PrepareThenExport(TLXPrintBaseComponent& report, const QString& file,
                                bool separate = false) {
    THeadlessProgressSink sink;
    THeadlessParameterAsker asker;
    report.Prepare({&sink, &asker});
    TStringList all;
    for (int i = 1; i <= report.NumPages(); ++i) all.Add(QString::number(i));
    report.ExportTo(file, separate, &all, &TLXRExportToPDF::StaticClass());
  }
  static bool Streamed(TLXPrintBaseComponent& report, const QString& file, bool separate = false,
                       const TClass* filter = &TLXRExportToPDF::StaticClass(), int queue = 32) {
    THeadlessProgressSink sink;
    THeadlessParameterAsker asker;
    return LXRPrepareAndExport(report, {&sink, &asker}, file, separate, filter, queue);
  }
  QStringList Files() const { return QDir(dir.path()).entryList(QDir::Files, QDir::Name); }

  QTemporaryDir dir;
  // The creation time the PDF carries.
  TClockOverride clock{QDateTime(QDate(2026, 3, 4), QTime(5, 6, 7))};
};

TEST_F(ExportWhilePreparing, WritesTheFileThatPreparingThenExportingWrites) {
  MakeOrders(File("orders.db"), 700);
  struct TCase {
    const char* Name;
    bool TwoPass;
    int Queue;
    qint64 Budget;
  };
  const qint64 all = qint64(64) << 20;
  for (const TCase& c : {TCase{"two passes", true, 32, all}, TCase{"one pass", false, 32, all},
                         TCase{"a queue of one page, pages spilled", true, 1, 5000}}) {
    SCOPED_TRACE(c.Name);
    TOrders before(File("orders.db"), c.TwoPass);
    before.report.SetPageMemoryBudget(c.Budget);
    PrepareThenExport(before.report, File("before.pdf"));
    TOrders streamed(File("orders.db"), c.TwoPass);
    streamed.report.SetPageMemoryBudget(c.Budget);
    EXPECT_TRUE(Streamed(streamed.report, File("streamed.pdf"), false,
                         &TLXRExportToPDF::StaticClass(), c.Queue));
    ASSERT_GE(streamed.report.NumPages(), 5);
    EXPECT_EQ(streamed.report.NumPages(), before.report.NumPages());
    const QByteArray expected = Bytes(File("before.pdf"));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_TRUE(Bytes(File("streamed.pdf")) == expected);
    // The store keeps its pages as ever (packed on the export thread, spilled past the budget):
    // a preview or a second export still has them.
    for (int page = 0; page < streamed.report.NumPages(); ++page)
      ASSERT_TRUE(streamed.report.GetPage(page, 0)->Data()->Data() ==
                  before.report.GetPage(page, 0)->Data()->Data());
    EXPECT_EQ(streamed.report.PageBytesHeld(), before.report.PageBytesHeld());
    EXPECT_EQ(streamed.report.PageBytesSpilled(), before.report.PageBytesSpilled());
    EXPECT_EQ(c.Budget < all, streamed.report.PageBytesSpilled() > 0)
        << streamed.report.PageBytesHeld() << " bytes held of " << streamed.report.NumPages()
        << " pages";
  }
}

TEST_F(ExportWhilePreparing, PagesOutOfFileOrderAreExportedAfterwardsAlike) {
  struct TCase {
    const char* Name;
    std::vector<int> Bars;
    bool Separate;
    bool Streams;
  };
  for (const TCase& c : {TCase{"one bar", {4}, false, true},
                         TCase{"three bars", {3, 2, 4}, false, false},
                         TCase{"a file per page", {3}, true, false}}) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir beforeDir, streamedDir;
    TBarPages before(c.Bars);
    PrepareThenExport(before, beforeDir.filePath("out.pdf"), c.Separate);
    TBarPages streamed(c.Bars);
    EXPECT_EQ(Streamed(streamed, streamedDir.filePath("out.pdf"), c.Separate), c.Streams);
    const QStringList names = QDir(beforeDir.path()).entryList(QDir::Files, QDir::Name);
    ASSERT_FALSE(names.isEmpty());
    EXPECT_EQ(QDir(streamedDir.path()).entryList(QDir::Files, QDir::Name), names);
    for (const QString& name : names)
      EXPECT_TRUE(Bytes(streamedDir.filePath(name)) == Bytes(beforeDir.filePath(name)))
          << qPrintable(name);
  }
}

TEST_F(ExportWhilePreparing, AnExportFailureStopsThePreparationWithItsOwnErrorAndNoFile) {
  MakeOrders(File("orders.db"), 3000);
  for (int queue : {1, 4}) {
    SCOPED_TRACE(queue);
    TTroubledPdf::FailOnPage = 2;
    TOrders orders(File("orders.db"), true);
    int measured = 0, recorded = 0;
    orders.report.OnBeginPage = [&](TObject*, int, int) {
      ++(orders.report.Measuring() ? measured : recorded);
    };
    try {
      Streamed(orders.report, File("out.pdf"), false, &TTroubledPdf::StaticClass(), queue);
      ADD_FAILURE() << "no error";
    } catch (const EDiskGone& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("The disk went away on page 3"));
    }
    // Stopped at the page after the failure was known, long before the report's end.
    EXPECT_GT(measured, 20);
    EXPECT_LT(recorded, 3 + queue + 3);
    EXPECT_EQ(Files(), QStringList{"orders.db"});
  }
}

TEST_F(ExportWhilePreparing, APreparationFailureOrCancelLeavesNoFile) {
  MakeOrders(File("orders.db"), 3000);
  {
    TOrders orders(File("orders.db"), true);
    orders.report.OnBeginPage = [&](TObject*, int page, int) {
      if (!orders.report.Measuring() && page == 6)
        throw EBrokenRow(QStringLiteral("Row 301 cannot be read"));
    };
    EXPECT_THROW(Streamed(orders.report, File("out.pdf")), EBrokenRow);
    EXPECT_EQ(Files(), QStringList{"orders.db"});
  }
  {
    // The export thread is slow and the queue full while the preparation fails.
    TTroubledPdf::Slow = true;
    TOrders orders(File("orders.db"), false);
    orders.report.OnBeginPage = [&](TObject*, int page, int) {
      if (page == 9) throw EBrokenRow(QStringLiteral("Row 451 cannot be read"));
    };
    EXPECT_THROW(Streamed(orders.report, File("out.pdf"), false, &TTroubledPdf::StaticClass(), 2),
                 EBrokenRow);
    EXPECT_EQ(Files(), QStringList{"orders.db"});
  }
  {
    TOrders orders(File("orders.db"), true);
    TCancelToken cancel;
    orders.report.OnBeginPage = [&](TObject*, int page, int) {
      if (!orders.report.Measuring() && page == 4) cancel.Cancel();
    };
    THeadlessProgressSink sink;
    THeadlessParameterAsker asker;
    EXPECT_THROW(LXRPrepareAndExport(orders.report, {&sink, &asker, &cancel}, File("out.pdf"),
                                     false, &TLXRExportToPDF::StaticClass()),
                 EAbort);
    EXPECT_EQ(Files(), QStringList{"orders.db"});
  }
}

// Last of the tests: a race detector loses track of locks once the process has forked (as
// running pdftotext does), and the tests above start threads.
TEST_F(ExportWhilePreparing, TheStreamedFileReadsBackWithEveryPageAndTotal) {
  MakeOrders(File("orders.db"), 700);
  TOrders streamed(File("orders.db"), true);
  ASSERT_TRUE(Streamed(streamed.report, File("streamed.pdf")));
  if (!HaveTools({"pdftotext"})) FAIL() << "pdftotext is not installed";
  const QString text = RunTool(QStringLiteral("pdftotext"), {File("streamed.pdf"), "-"});
  const int pages = streamed.report.NumPages();
  EXPECT_EQ(text.count(QChar(u'\f')), pages);
  EXPECT_TRUE(text.contains(QStringLiteral("Page %1 of %1").arg(pages)));
  // Every row reached the total: 700 amounts of (i % 2000) + 0.25.
  EXPECT_TRUE(text.contains(QStringLiteral("Grand total:")));
  EXPECT_TRUE(text.contains(QStringLiteral("245525.00")));
}

}  // namespace
}  // namespace lxr::test
