// Export while preparing: the PDF written from pages as they are finished is the file that
// preparing first and exporting afterwards writes; reports whose pages do not come in file order
// fall back to that; a failure on either side raises its own error and leaves no file.
#include "engine/export_stream.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <chrono>
#include <functional>
#include <thread>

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
    ++Preparations;
    TLXPrintComponent::PrepareReport();
    BeginDoc();
    for (size_t bar = 0; bar < FBarPages.size(); ++bar)
      for (int i = 0; i < FBarPages[bar]; ++i) {
        NewPage(bar > 0 && i == 0);
        MFCanvas()->TextOut(100, 100, QStringLiteral("Page %1 of bar %2").arg(i + 1).arg(bar));
      }
    EndDoc();
  }
  int Preparations = 0;

 private:
  std::vector<int> FBarPages;
};

// Every page of the report, read as a preview or a second export would: each raises
// ELXRPageDropped naming its page and bar. Answers how many did.
int DroppedPagesRead(const TLXPrintBaseComponent& report) {
  int dropped = 0;
  for (int page = 0; page < report.NumPages(); ++page) {
    try {
      report.GetPage(page, 0)->Data();
      ADD_FAILURE() << "page " << page + 1 << " was kept";
    } catch (const ELXRPageDropped& e) {
      EXPECT_EQ(e.Page(), page + 1);
      EXPECT_EQ(e.Bar(), 1);
      EXPECT_TRUE(e.Message().startsWith(QStringLiteral("Page %1 of bar 1 ").arg(page + 1)))
          << e.what();
      ++dropped;
    }
  }
  return dropped;
}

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
                       const TClass* filter = &TLXRExportToPDF::StaticClass(), int queue = 32,
                       TExportedPages exported = TExportedPages::Keep) {
    THeadlessProgressSink sink;
    THeadlessParameterAsker asker;
    return LXRPrepareAndExport(report, {&sink, &asker}, file, separate, filter, queue, exported);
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
    EXPECT_EQ(c.Budget<all, streamed.report.PageBytesSpilled()> 0)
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
  for (const TCase& c :
       {TCase{"one bar", {4}, false, true}, TCase{"three bars", {3, 2, 4}, false, false},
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
  for (TExportedPages exported : {TExportedPages::Keep, TExportedPages::Drop})
    for (int queue : {1, 4}) {
      SCOPED_TRACE(queue);
      SCOPED_TRACE(exported == TExportedPages::Drop ? "pages dropped" : "pages kept");
      TTroubledPdf::FailOnPage = 2;
      TOrders orders(File("orders.db"), true);
      int measured = 0, recorded = 0;
      orders.report.OnBeginPage = [&](TObject*, int, int) {
        ++(orders.report.Measuring() ? measured : recorded);
      };
      try {
        Streamed(orders.report, File("out.pdf"), false, &TTroubledPdf::StaticClass(), queue,
                 exported);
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

TEST_F(ExportWhilePreparing, DroppedPagesGiveTheSameFileAndAreNotKept) {
  MakeOrders(File("orders.db"), 700);
  struct TCase {
    const char* Name;
    bool TwoPass;
    int Queue;
  };
  for (const TCase& c : {TCase{"two passes", true, 32}, TCase{"one pass", false, 32},
                         TCase{"a queue of one page", true, 1}}) {
    SCOPED_TRACE(c.Name);
    TOrders before(File("orders.db"), c.TwoPass);
    PrepareThenExport(before.report, File("before.pdf"));
    TOrders dropped(File("orders.db"), c.TwoPass);
    // A budget that every kept page would pass: a dropped page is neither held nor spilled.
    dropped.report.SetPageMemoryBudget(5000);
    EXPECT_TRUE(Streamed(dropped.report, File("dropped.pdf"), false,
                         &TLXRExportToPDF::StaticClass(), c.Queue, TExportedPages::Drop));
    ASSERT_GE(dropped.report.NumPages(), 5);
    EXPECT_EQ(dropped.report.NumPages(), before.report.NumPages());
    EXPECT_EQ(dropped.report.NumBars(), 1);
    const QByteArray expected = Bytes(File("before.pdf"));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_TRUE(Bytes(File("dropped.pdf")) == expected);
    EXPECT_EQ(dropped.report.PagesDropped(), dropped.report.NumPages());
    EXPECT_EQ(dropped.report.PageBytesHeld(), 0);
    EXPECT_EQ(dropped.report.PageBytesSpilled(), 0);
    // The pages keep their places and sizes; their drawings are gone.
    EXPECT_EQ(dropped.report.GetPage(0, 0)->PageWidth(), before.report.GetPage(0, 0)->PageWidth());
    EXPECT_EQ(DroppedPagesRead(dropped.report), dropped.report.NumPages());
  }
}

TEST_F(ExportWhilePreparing, ADroppedPageAskedForAgainRaisesItsOwnErrorAndChangesNoFile) {
  MakeOrders(File("orders.db"), 300);
  TOrders orders(File("orders.db"), true);
  ASSERT_TRUE(Streamed(orders.report, File("out.pdf"), false, &TLXRExportToPDF::StaticClass(), 32,
                       TExportedPages::Drop));
  const QByteArray written = Bytes(File("out.pdf"));
  ASSERT_FALSE(written.isEmpty());
  // A program's own preview is never asked to show pages that are gone.
  bool previewed = false;
  orders.report.OnPreview = [&](TObject*) { previewed = true; };
  TStringList third;
  third.Add(QStringLiteral("3"));
  struct TCase {
    const char* Name;
    std::function<void()> Read;
    QString File;
  };
  for (const TCase& c :
       {TCase{"exported again",
              [&] {
                orders.report.ExportTo(File("out.pdf"), false, &third,
                                       &TLXRExportToPDF::StaticClass());
              },
              File("out.pdf")},
        TCase{"saved as a prepared report",
              [&] { orders.report.SavePreparedReport(File("out.lrp")); }, File("out.lrp")},
        TCase{"drawn on", [&] { orders.report.GetPage(2, 0)->EditData(); }, QString()},
        TCase{"previewed", [&] { orders.report.PreviewPreparedReport(); }, QString()}}) {
    SCOPED_TRACE(c.Name);
    try {
      c.Read();
      ADD_FAILURE() << "no error";
    } catch (const ELXRPageDropped& e) {
      // The first page each reader asks for.
      EXPECT_EQ(e.Bar(), 1);
      EXPECT_TRUE(e.Page() == 1 || e.Page() == 3) << e.Page();
      EXPECT_TRUE(e.Message().contains(QStringLiteral("dropped"))) << e.what();
    }
  }
  EXPECT_FALSE(previewed);
  EXPECT_TRUE(Bytes(File("out.pdf")) == written);
  EXPECT_EQ(Files(), (QStringList{"orders.db", "out.pdf"}));

  // A new preparation keeps its pages again.
  THeadlessProgressSink sink;
  THeadlessParameterAsker asker;
  orders.report.Prepare({&sink, &asker});
  EXPECT_EQ(orders.report.PagesDropped(), 0);
  EXPECT_FALSE(orders.report.GetPage(2, 0)->Data()->Data().isEmpty());
}

TEST_F(ExportWhilePreparing, PagesOutOfFileOrderAfterDroppedOnesArePreparedAgainAndKept) {
  struct TCase {
    const char* Name;
    std::vector<int> Bars;
    bool Streams;
    int Preparations;
  };
  // Three bars: the first bar's pages are written and dropped before the second bar shows that
  // the file cannot take them as they come. A second bar at once drops nothing.
  for (const TCase& c : {TCase{"one bar", {4}, true, 1}, TCase{"three bars", {3, 2, 4}, false, 2},
                         TCase{"two bars of one page", {1, 1}, false, 2}}) {
    SCOPED_TRACE(c.Name);
    QTemporaryDir beforeDir, droppedDir;
    TBarPages before(c.Bars);
    PrepareThenExport(before, beforeDir.filePath("out.pdf"));
    TBarPages dropped(c.Bars);
    EXPECT_EQ(Streamed(dropped, droppedDir.filePath("out.pdf"), false,
                       &TLXRExportToPDF::StaticClass(), 32, TExportedPages::Drop),
              c.Streams);
    EXPECT_EQ(dropped.Preparations, c.Preparations);
    EXPECT_EQ(QDir(droppedDir.path()).entryList(QDir::Files), QStringList{"out.pdf"});
    const QByteArray expected = Bytes(beforeDir.filePath("out.pdf"));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_TRUE(Bytes(droppedDir.filePath("out.pdf")) == expected);
    // Prepared again, the store holds every page as after Prepare.
    if (!c.Streams) {
      EXPECT_EQ(dropped.PagesDropped(), 0);
      EXPECT_EQ(dropped.Pages().size(), before.Pages().size());
    }
  }
}

// The demo reports (a two-pass one among them) on the demo database: with their pages dropped
// as they are written, the file is the one preparing and then exporting writes.
TEST_F(ExportWhilePreparing, DemoTemplatesWriteTheSameFileWithTheirPagesDropped) {
  QFile list(QStringLiteral(LXR_EXAMPLES_DIR "/demos.txt"));
  ASSERT_TRUE(list.open(QIODevice::ReadOnly));
  QStringList names;
  for (const QString& line : QString::fromUtf8(list.readAll()).split('\n'))
    if (line.trimmed().endsWith(QLatin1String(".lxr"))) names << line.trimmed();
  ASSERT_GE(names.size(), 4);
  TSQLConnection connection(nullptr);
  connection.SetDatabaseName(QStringLiteral(LXR_DEMO_DB));
  // Loads the template with its queries on the demo database.
  const auto load = [&](TLXReport& report, const QString& name) {
    report.LoadReport(QStringLiteral(LXR_EXAMPLES_DIR "/") + name);
    report.SetAnimatedStatus(false);
    for (TDataSet* set : report.OwnedDatasets())
      if (auto* query = dynamic_cast<TSQLQuery*>(set)) {
        query->SetConnection(&connection);
        query->Open();
      }
  };
  bool twoPass = false;
  for (const QString& name : names) {
    SCOPED_TRACE(name.toStdString());
    TLXReport before(nullptr);
    load(before, name);
    twoPass = twoPass || before.TwoPass();
    PrepareThenExport(before, File("before.pdf"));
    TLXReport dropped(nullptr);
    load(dropped, name);
    const bool streamed = Streamed(dropped, File("dropped.pdf"), false,
                                   &TLXRExportToPDF::StaticClass(), 32, TExportedPages::Drop);
    // Each demo report is one bar of pages in file order.
    EXPECT_TRUE(streamed);
    EXPECT_EQ(dropped.PagesDropped(), dropped.NumPages());
    const QByteArray expected = Bytes(File("before.pdf"));
    ASSERT_FALSE(expected.isEmpty());
    EXPECT_TRUE(Bytes(File("dropped.pdf")) == expected);
  }
  EXPECT_TRUE(twoPass) << "no demo report runs in two passes";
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
