// Printing the page store on the virtual printer: page order with copies and collation as
// pdftotext reads it, the sheets a job starts, and a job that fails on the way.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QFile>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include "engine/print_base.h"
#include "engine/ui/print_setup_dialog.h"
#include "engine/utils.h"
#include "platform/core/exceptions.h"
#include "platform/printing/printer.h"
#include "platform/ui/form.h"
#include "tests/engine/bar_pages_fixture.h"
#include "tests/outside_tools.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

using test::TBarPages;

// The virtual printer, logging what each job is asked to do; a job may fail at a given sheet.
class TLoggingPrinter : public TVirtualPrinterBackend {
 public:
  // TJob wraps the job the base virtual printer starts and logs each NewPage, End and Abort into
  // the owner's Log before passing the call on. Sheets are counted from 1 because a job opens with
  // its first sheet already started, so the first NewPage begins sheet 2.
  class TJob : public TPrintJob {
   public:
    TJob(TLoggingPrinter* owner, std::unique_ptr<TPrintJob> inner)
        : FOwner(owner), FInner(std::move(inner)) {}
    QPainter* Painter() override { return FInner->Painter(); }
    void NewPage() override {
      FOwner->Log << "NewPage";
      // The count rises before the check, so FailAtSheet = 2 throws on the very first NewPage,
      // before the inner job starts a second sheet. A value of 0 never matches, since FSheets
      // starts at 1 and only grows.
      if (++FSheets == FOwner->FailAtSheet) throw EPrinter(QStringLiteral("paper jam"));
      FInner->NewPage();
    }
    void End() override {
      FOwner->Log << "End";
      FInner->End();
    }
    void Abort() override {
      FOwner->Log << "Abort";
      FInner->Abort();
    }

   private:
    TLoggingPrinter* FOwner;
    std::unique_ptr<TPrintJob> FInner;
    int FSheets = 1;
  };
  std::unique_ptr<TPrintJob> StartJob(const QString& printer, const TDeviceMode& mode,
                                      const QString& title) override {
    // Logging dmCopies lets a test see how many copies the device itself was asked for, apart from
    // the pages the job draws.
    Log << "Start " + title + " copies " + QString::number(mode.dmCopies);
    // Passing the inner job through keeps the output going to the virtual printer's PDF file,
    // which Sheets reads back.
    return std::make_unique<TJob>(this, TVirtualPrinterBackend::StartJob(printer, mode, title));
  }
  QStringList Log;
  int FailAtSheet = 0;  // the sheet (from 1) whose NewPage fails; 0 never
};

// Each test gets its own temporary PDF path and a TLoggingPrinter as the only backend. Backend is
// a non-owning pointer, valid until TearDown resets the backends.
class PrintOutput : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(Dir.isValid());
    Output = Dir.filePath("printed.pdf");
    SetVirtualPrinterOutputFile(Output);
    auto backend = std::make_unique<TLoggingPrinter>();
    Backend = backend.get();
    std::vector<std::unique_ptr<TPrinterBackend>> backends;
    backends.push_back(std::move(backend));
    SetPrinterBackendsForTesting(std::move(backends));
  }
  void TearDown() override {
    ResetPrinterBackends();
    SetVirtualPrinterOutputFile(QString());
  }

  // Turns a range text such as "1,2" into the page list GetValidPages fills. The caller owns the
  // list and passes it to PrintPages.
  static std::unique_ptr<TStringList> Choice(const QString& range) {
    auto list = std::make_unique<TStringList>();
    GetValidPages(range, list.get());
    return list;
  }
  // The text of each printed sheet, as pdftotext reads the PDF.
  QStringList Sheets() const {
    QString text = test::RunTool("pdftotext", {Output, "-"});
    // pdftotext ends every page with a form feed, so "A\fB\f" splits into "A", "B" and an empty
    // tail, which the next line drops.
    QStringList sheets = text.split(QChar('\f'));
    if (!sheets.isEmpty() && sheets.last().trimmed().isEmpty()) sheets.removeLast();
    for (QString& s : sheets) s = s.trimmed();
    return sheets;
  }

  QTemporaryDir Dir;
  QString Output;
  TLoggingPrinter* Backend = nullptr;
};

// Pages 1 and 2, each with two bars, give four sheets per copy. With collation the whole set
// repeats. Without it each page's two sheets repeat before the next page starts. Eight sheets mean
// seven NewPage calls.
TEST_F(PrintOutput, CopiesAndCollationGiveThePageOrderOfTheJob) {
  if (!test::HaveTools({"pdftotext"})) FAIL() << "pdftotext is not installed";
  struct Case {
    bool Collate;
    QStringList Expected;
  };
  const Case cases[] = {
      {true, {"P1B1", "P1B2", "P2B1", "P2B2", "P1B1", "P1B2", "P2B1", "P2B2"}},
      {false, {"P1B1", "P1B2", "P1B1", "P1B2", "P2B1", "P2B2", "P2B1", "P2B2"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Collate ? "collated" : "not collated");
    TBarPages report({3, 3});
    report.Prepare();
    report.PrinterSetting()->SetCopies(2);
    report.PrinterSetting()->SetCollate(c.Collate);
    int after = 0;
    // Counts OnAfterPrint, which should fire once for the whole job, not once per copy.
    report.OnAfterPrint = [&](TObject*) { ++after; };
    report.PrintPages(Choice("1,2").get());
    EXPECT_EQ(Sheets(), c.Expected);
    EXPECT_EQ(after, 1);
    // The device itself prints each sheet once; the copies are the job's own pages.
    EXPECT_TRUE(Backend->Log.first().endsWith("copies 1")) << Backend->Log.first().toStdString();
    EXPECT_EQ(Backend->Log.count("NewPage"), 7);
    EXPECT_EQ(Backend->Log.last(), "End");
    // The copies the job asked for are not left on the shared printer.
    EXPECT_EQ(Printer()->Copies(), 1);
    // Clearing the log lets the next case's first, last and count checks see only its own job.
    Backend->Log.clear();
  }
}

// With bars {3, 1}, page 1 has two sheets and page 3 has one, so printing "1,3" gives three sheets
// and two NewPage calls. A copy count of 0 or -3 prints a single copy.
TEST_F(PrintOutput, NoBlankSheetFollowsTheLastChosenPageAndCopiesBelowOneCountAsOne) {
  if (!test::HaveTools({"pdftotext"})) FAIL() << "pdftotext is not installed";
  // Bar 2 ends after page 1: page 3 exists in bar 1 only.
  TBarPages report({3, 1});
  report.Prepare();
  report.PrinterSetting()->SetCopies(0);
  report.PrintPages(Choice("1,3").get());
  EXPECT_EQ(Sheets(), QStringList({"P1B1", "P1B2", "P3B1"}));
  EXPECT_EQ(Backend->Log.count("NewPage"), 2);

  Backend->Log.clear();
  report.PrinterSetting()->SetCopies(-3);
  report.PrintReport();
  EXPECT_EQ(Sheets(), QStringList({"P1B1", "P1B2", "P2B1", "P3B1"}));
}

TEST_F(PrintOutput, APrinterErrorAbortsTheJobAndReachesTheCallerWithoutOnAfterPrint) {
  TBarPages report({3});
  report.Prepare();
  // The first NewPage throws, so sheet 1 is drawn and the job must be aborted.
  Backend->FailAtSheet = 2;
  int before = 0, after = 0;
  report.OnBeforePrint = [&](TObject*) { ++before; };
  report.OnAfterPrint = [&](TObject*) { ++after; };
  // Saved so the check below can show that the failed job put the printer's copy count back.
  const int copies = Printer()->Copies();
  EXPECT_THROW(report.PrintReport(), EPrinter);
  EXPECT_EQ(before, 1);
  EXPECT_EQ(after, 0);
  EXPECT_EQ(Backend->Log.last(), "Abort");
  EXPECT_FALSE(Printer()->Printing());
  EXPECT_EQ(Printer()->Copies(), copies);

  // The printer is free for the next job.
  Backend->FailAtSheet = 0;
  // A second job runs to End and raises the OnAfterPrint count to 1, so the failure left no job
  // open on the printer.
  report.PrintReport();
  EXPECT_EQ(Backend->Log.last(), "End");
  EXPECT_EQ(after, 1);
}

TEST_F(PrintOutput, NothingIsPrintedWithoutPagesOrAChoice) {
  // A component with no prepared pages must return before OnBeforePrint and before any job reaches
  // the backend.
  TLXPrintComponent empty(nullptr);
  empty.SetAnimatedStatus(false);
  int before = 0;
  empty.OnBeforePrint = [&](TObject*) { ++before; };
  empty.PrintReport();
  EXPECT_EQ(before, 0);
  EXPECT_TRUE(Backend->Log.isEmpty());
}

TEST_F(PrintOutput, PrintTakesPagesCopiesAndCollationFromTheDialogAndKeepsThem) {
  if (!test::HaveTools({"pdftotext"})) FAIL() << "pdftotext is not installed";
  TBarPages report({5});
  report.Prepare();
  // Stands in for the user. It picks even pages, two copies and no collation, then accepts. With
  // five one-bar pages, sheets 2 and 4 each print twice in a row.
  TModalRunnerScope answer([](QDialog* form) {
    auto* setup = dynamic_cast<TfrmPrintSetup*>(form);
    EXPECT_NE(setup, nullptr);
    if (!setup) return mrCancel;
    EXPECT_EQ(setup->Face(), psfPrinter);
    setup->rbEven->setChecked(true);
    setup->edCopy->setText("2");
    setup->cbCollate->setChecked(false);
    return mrOk;
  });
  report.Print();
  EXPECT_EQ(Sheets(), QStringList({"P2B1", "P2B1", "P4B1", "P4B1"}));
  EXPECT_EQ(report.PrinterSetting()->Copies(), 2);
  EXPECT_FALSE(report.PrinterSetting()->Collate());
}

}  // namespace
}  // namespace lxr
