// Page production: the store, NewPage's numbering and events, system data, name resolution,
// the preparation cycle and the composite report.
#include "engine/print_base.h"

#include <gtest/gtest.h>

#include <QLabel>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QWidget>

#include "engine/ui/progress_dialog.h"
#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/graphics/emf_enumerator.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/printing/printer.h"
#include "platform/ui/dialogs.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// Makes `pages` pages in bar 0 and `barPages` in bar 1, a line of text on each.
class TProducer : public TLXPrintComponent {
 public:
  // Constructed with no owner in most tests, so the test scope owns it. The composite test passes
  // an owner instead.
  explicit TProducer(TComponent* owner, int pages = 3, int barPages = 0)
      : TLXPrintComponent(owner), FPages(pages), FBarPages(barPages) {
    // Turned off so most tests run without the progress dialog, and the `ProgressDlg()` branch
    // below is skipped. The dialog test turns it back on.
    SetAnimatedStatus(false);
  }
  // Each call is one pass: a two-pass run calls this twice, which `runs` counts. Bar 0 gets FPages
  // pages first, then bar 1 gets FBarPages. The base method is called first, before the document
  // begins.
  void PrepareReport() override {
    TLXPrintComponent::PrepareReport();
    ++runs;
    BeginDoc();
    for (int i = 0; i < FPages; ++i) {
      NewPage(false);
      // Samples the dialog's status text and bar visibility right after each page starts, while
      // the dialog is up.
      if (TfrmLXRProcess* dlg = ProgressDlg()) {
        statuses.push_back(dlg->lblStatus->text());
        barVisible.push_back(dlg->ProgressBar->isVisible());
      }
      // Records whether another window stays usable while the dialog is shown.
      if (watched) othersEnabled.push_back(watched->isEnabled());
      // NumPages() is read mid-run. In a single pass it is the count so far ("Page 2 of 2"); in
      // the second of two passes it is the final count.
      MFCanvas()->TextOut(100, 100, QStringLiteral("Page %1 of %2").arg(i + 1).arg(NumPages()));
      // Throws after the page is started and drawn, so with failOnPage = 1 two pages are already
      // in the store.
      if (failOnPage == i) throw EConvertError(QStringLiteral("work failed"));
    }
    for (int i = 0; i < FBarPages; ++i) {
      // True only for the first bar page, which starts bar 1. The rest continue that bar.
      NewPage(i == 0);
      MFCanvas()->TextOut(100, 100, QStringLiteral("Bar page %1").arg(i + 1));
    }
    EndDoc();
  }
  int runs = 0;
  // -1 never matches a page index, so by default no page throws.
  int failOnPage = -1;
  std::vector<QString> statuses;
  std::vector<bool> barVisible;
  std::vector<bool> othersEnabled;
  // Null means the enabled state is not sampled.
  QWidget* watched = nullptr;
  std::vector<QString> events;

 private:
  int FPages, FBarPages;
};

// Installs handlers that append to p.events and returns that vector for comparison. The lambdas
// capture p by reference, so p must outlive any run that fires them.
std::vector<QString>& Log(TProducer& p) {
  p.OnBeginDoc = [&p](TObject*) { p.events.push_back(QStringLiteral("BeginDoc")); };
  p.OnEndDoc = [&p](TObject*) { p.events.push_back(QStringLiteral("EndDoc")); };
  p.OnBeginPage = [&p](TObject*, int page, int bar) {
    p.events.push_back(QStringLiteral("BeginPage %1,%2").arg(page).arg(bar));
  };
  p.OnEndPage = [&p](TObject*, int page, int bar) {
    p.events.push_back(QStringLiteral("EndPage %1,%2").arg(page).arg(bar));
  };
  return p.events;
}

// With nothing prepared the store still answers one page and zero bars. Status is idle and there
// is no current page.
TEST(PrintBase, EmptyStoreAnswers) {
  TProducer p(nullptr);
  EXPECT_EQ(p.NumPages(), 1);
  EXPECT_EQ(p.NumBars(), 0);
  EXPECT_EQ(p.CurrentPage(), nullptr);
  EXPECT_EQ(p.Status(), stIdle);
  EXPECT_FALSE(p.Prepared());
  EXPECT_EQ(p.ProductVersion(), QStringLiteral("LXReport 1.0"));
}

// Page numbers in events are one-based and bars zero-based, while GetPage takes zero-based page
// indexes. Each EndPage fires only when the next NewPage starts, so the last page gets BeginPage
// but no EndPage before EndDoc. After Prepare the canvas is released, so MFCanvas() answers null.
TEST(PrintBase, NewPageNumbersPagesAndBarsAndFiresEvents) {
  TProducer p(nullptr, 5, 2);
  auto& events = Log(p);
  p.Prepare();
  const std::vector<QString> expected = {
      "BeginDoc",      "BeginPage 1,0", "EndPage 1,0",   "BeginPage 2,0", "EndPage 2,0",
      "BeginPage 3,0", "EndPage 3,0",   "BeginPage 4,0", "EndPage 4,0",   "BeginPage 5,0",
      "EndPage 5,0",   "BeginPage 1,1", "EndPage 1,1",   "BeginPage 2,1", "EndDoc"};
  EXPECT_EQ(events, expected);
  EXPECT_EQ(p.NumPages(), 5);
  EXPECT_EQ(p.NumBars(), 2);
  ASSERT_NE(p.GetPage(1, 1), nullptr);
  EXPECT_EQ(p.GetPage(2, 1), nullptr);  // the shorter bar has no third page
  EXPECT_TRUE(p.Prepared());
  EXPECT_EQ(p.Status(), stPrinted);
  EXPECT_EQ(p.MFCanvas(), nullptr);
}

// Lookup goes by each stored page's current number fields in store order and returns the first
// match. Duplicates are kept rather than rejected.
TEST(PrintBase, GetPageAnswersTheFirstPageOfItsNumbersEvenWhenRenumbered) {
  TProducer p(nullptr);
  // Builds a bare page record carrying only a page number and a bar number.
  auto page = [](int number, int bar) {
    auto info = std::make_unique<TPageInfo>();
    info->intNumPage = number;
    info->intNumBar = bar;
    return info;
  };
  p.AddPage(page(0, 0));
  p.AddPage(page(1, 0));
  p.AddPage(page(1, 0));  // a second page with the same numbers
  p.AddPage(page(0, 1));
  // Indexes 1 and 2 both carry (1,0); the earlier one wins.
  EXPECT_EQ(p.GetPage(1, 0), p.Pages()[1].get());
  EXPECT_EQ(p.GetPage(0, 1), p.Pages()[3].get());
  EXPECT_EQ(p.GetPage(2, 0), nullptr);
  // Renumbered after it was stored: found under its new numbers, not under its old ones.
  p.Pages()[1]->intNumPage = 5;
  EXPECT_EQ(p.GetPage(5, 0), p.Pages()[1].get());
  // Once index 1 is renumbered to 5, index 2 is the first (1,0) left.
  EXPECT_EQ(p.GetPage(1, 0), p.Pages()[2].get());
  // Emptying the store removes even page (0,0).
  p.FreePages();
  EXPECT_EQ(p.GetPage(0, 0), nullptr);
}

// The frame set to all four sides is drawn onto each page. The page is then checked both by
// enumerating its records and by handing it to an outside converter.
TEST(PrintBase, PagesAreMetafilesOfThePaperWithTheFrameAtTheMargins) {
  TProducer p(nullptr, 2);
  p.Frame()->SetFrameType({ftTop, ftBottom, ftLeft, ftRight});
  p.Prepare();
  const TPageInfo* page = p.GetPage(0, 0);
  ASSERT_NE(page, nullptr);
  // The virtual printer: A4 at 96 pixels per inch, a 16-pixel unprintable strip.
  EXPECT_EQ(page->PageWidth(), 793);
  EXPECT_EQ(page->PageHeight(), 1122);
  EXPECT_EQ(page->OffsetLeft, 16);
  EXPECT_EQ(page->OffsetTop, 16);
  EXPECT_EQ(page->Data()->Width(), 793);
  EXPECT_EQ(page->Data()->Height(), 1122);
  // The frame's four lines run along the margin rectangle.
  std::vector<std::pair<TPoint, TPoint>> lines;
  // For each LineTo record, pairs the pen position before the record with the current position
  // after it, giving one segment per line. Returning true keeps the walk going.
  TEmfEnumerator(*page->Data()).Enumerate([&](const auto& record, const TEmfEnumerator& e) {
    if (record.Type() == EMR_LINETO) {
      const TEmfPointL to = e.State().CurrentPosition;
      lines.push_back({{record.PositionBefore.x, record.PositionBefore.y}, {to.x, to.y}});
    }
    return true;
  });
  // The right and bottom margin edges: 793 − 16 = 777 and 1122 − 16 = 1106.
  const int r = 793 - 16, b = 1122 - 16;
  // Order is top, bottom, left, right, which is the order the lines are recorded.
  const std::vector<std::pair<TPoint, TPoint>> expected = {
      {{16, 16}, {r, 16}}, {{16, b}, {r, b}}, {{16, 16}, {16, b}}, {{r, 16}, {r, b}}};
  EXPECT_EQ(lines, expected);

  // Another program reads the page.
  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("page.emf"));
  page->Data()->SaveToFile(file);
  QProcess conv;
  // QProcess looks the program name up on PATH, so this test needs emf2svg-conv installed. A
  // nonzero exit prints the converter's stderr.
  conv.start(QStringLiteral("emf2svg-conv"), {QStringLiteral("-i"), file, QStringLiteral("-o"),
                                              dir.filePath(QStringLiteral("p.svg"))});
  // Waits up to 30 seconds for the conversion.
  ASSERT_TRUE(conv.waitForFinished(30000));
  EXPECT_EQ(conv.exitCode(), 0) << conv.readAllStandardError().constData();
}

TEST(PrintBase, SystemDataAndNameResolution) {
  TProducer p(nullptr);
  p.LXProperty()->SetAuthor(QStringLiteral("Ann"));
  p.SetCurPage(2);
  // Fixes the clock for the rest of this scope, so date and time answers are predictable.
  const TClockOverride clock(QDateTime(QDate(2024, 2, 29), QTime(18, 0)));
  EXPECT_EQ(p.GetSysDataValue(sdDate).AsInteger(), int(EncodeDate(2024, 2, 29)));
  // 18:00 is 18/24 = 0.75 of a day.
  EXPECT_DOUBLE_EQ(p.GetSysDataValue(sdTime).AsDouble(), 0.75);
  EXPECT_EQ(VarType(p.GetSysDataValue(sdDateTime)), varDate);
  EXPECT_EQ(p.GetSysDataValue(sdAuthor).AsString(), QStringLiteral("Ann"));
  // CurPage is zero-based, so SetCurPage(2) reads back as page 3.
  EXPECT_EQ(p.GetSysDataValue(sdPageNo).AsInteger(), 3);
  // Outside any detail band the detail number is -1, typed as a short integer. The band line
  // number is left empty.
  EXPECT_EQ(VarType(p.GetSysDataValue(sdDetailNo)), varShortInt);
  EXPECT_EQ(p.GetSysDataValue(sdDetailNo).AsInteger(), -1);
  EXPECT_TRUE(VarIsEmpty(p.GetSysDataValue(sdBandLineNo)));

  TLXRVariable* v = p.Variables()->Add();
  // A user variable named PageNo loses to the system value: "  pageno " below still resolves to 3.
  v->SetName(QStringLiteral("PageNo"));  // hidden by the system-data kind
  TLXRVariable* total = p.Variables()->Add();
  total->SetName(QStringLiteral("Total"));
  std::vector<QString> seen;
  // Sees every name asked for, but supplies a value only for "Override".
  p.OnGetVariable = [&](TObject*, const QString& name, bool& accept, TFieldType&, Variant& value) {
    seen.push_back(name);
    if (name == QLatin1String("Override")) {
      accept = true;
      value = Variant(7);
    }
  };
  struct Case {
    const char* name;
    bool accept;
    TFieldType type;
    Variant value;
  } cases[] = {
      {"  pageno ", true, ftInteger, Variant(3)},
      {"PAGECOUNT", true, ftInteger, Variant(1)},
      {"Author", true, ftString, Variant(QStringLiteral("Ann"))},
      {"total", true, ftString, Variant(QString())},  // Null current value: empty text
      {"Override", true, ftString, Variant(7)},
      {"Unknown", false, ftString, Variant()},
  };
  // Each case starts from accept = false and ftString, so a name nobody resolves stays rejected.
  for (const Case& c : cases) {
    bool accept = false;
    TFieldType type = ftString;
    Variant value;
    p.LXRGetVariable(nullptr, QString::fromLatin1(c.name), accept, type, value);
    EXPECT_EQ(accept, c.accept) << c.name;
    if (c.accept) {
      EXPECT_EQ(type, c.type) << c.name;
      EXPECT_TRUE(value.Identical(c.value)) << c.name << " " << VarToStr(value).toStdString();
    }
  }
  // The handler ran once for each of the six names, including those the system or variables
  // already answered.
  EXPECT_EQ(seen.size(), std::size(cases));  // the program sees every name, untrimmed
  EXPECT_EQ(seen.front(), QStringLiteral("  pageno "));
}

TEST(PrintBase, PageNumbersCountedByAndStartingAt) {
  class TNumbered : public TProducer {
   public:
    using TProducer::TProducer;
    // These two overrides change how page numbers are reported.
    int GetPageNoCountBy() const override { return 2; }
    int GetPageNoStartAt() const override { return 10; }
  } p(nullptr);
  p.SetCurPage(2);
  // 16 = 10 + 2 × 3, where 3 is the one-based number the plain case gave for CurPage 2.
  EXPECT_EQ(p.GetSysDataValue(sdPageNo).AsInteger(), 16);
}

// A two-pass run prepares the report twice, so the second pass already knows the final page count
// when it draws each page.
TEST(PrintBase, TwoPassesKnowThePageCountEarlyAndAnswerTheRealCountAfterwards) {
  TProducer p(nullptr, 3);
  p.SetTwoPass(true);
  p.Prepare();
  EXPECT_EQ(p.runs, 2);
  // The second pass printed the final count on its first page.
  bool found = false;
  TEmfEnumerator(*p.GetPage(0, 0)->Data())
      .Enumerate([&](const auto& record, const TEmfEnumerator&) {
        // Only Unicode text-out records are decoded. The first page must carry the final count "of
        // 3".
        if (record.Type() == EMR_EXTTEXTOUTW) {
          const TEmrExtTextOut t = TEmrExtTextOut::Read(record.View);
          if (t.Text == QStringLiteral("Page 1 of 3")) found = true;
        }
        return true;
      });
  EXPECT_TRUE(found);
  EXPECT_EQ(p.NumPages(), 3);
  // After freeing, the count comes from the empty store again, so it answers 1.
  p.FreePages();
  EXPECT_EQ(p.NumPages(), 1);  // not the count cached during the run
}

TEST(PrintBase, AFailedRunRestoresTheGlobalPrinterAndClosesItsPage) {
  TProducer p(nullptr, 3);
  p.failOnPage = 1;
  // Landscape is applied to the global printer during the run. The checks below show the original
  // orientation comes back even when the run throws.
  p.PrinterSetting()->SetOrientation(spoLandscape);
  const int before = Printer()->DeviceMode().dmOrientation;
  EXPECT_THROW(p.Prepare(), EConvertError);
  EXPECT_EQ(Printer()->DeviceMode().dmOrientation, before);
  EXPECT_EQ(p.MFCanvas(), nullptr);
  EXPECT_FALSE(p.Prepared());
  // The status stays at printing, not printed, after a failed run.
  EXPECT_EQ(p.Status(), stPrinting);
  ASSERT_EQ(p.Pages().size(), 2u);  // the pages made so far stay
  p.failOnPage = -1;
  p.Prepare();  // the next run never touches the freed canvas
  // Three pages rather than 2 + 3 shows that a new Prepare starts from an empty store.
  EXPECT_EQ(p.Pages().size(), 3u);
}

TEST(PrintBase, TheProgressDialogShowsBothPassesAndLeavesNothingDisabled) {
  QWidget other;
  other.show();
  TProducer p(nullptr, 2);
  p.SetAnimatedStatus(true);
  p.SetTwoPass(true);
  p.watched = &other;
  p.Prepare();
  EXPECT_EQ(p.runs, 2);
  // Status lines name the pass, give a one-based page number, and show bar 0 as "bar 1".
  const std::vector<QString> expected = {"First pass: Preparing page 1 on the bar 1...",
                                         "First pass: Preparing page 2 on the bar 1...",
                                         "Second pass: Preparing page 1 on the bar 1...",
                                         "Second pass: Preparing page 2 on the bar 1..."};
  EXPECT_EQ(p.statuses, expected);
  // The bar shows only in the second pass, when the page count is known.
  EXPECT_EQ(p.barVisible, (std::vector<bool>{false, false, true, true}));
  // Other windows are disabled while the dialog is up and re-enabled afterwards. The global dialog
  // is gone and the cancel flag is clear.
  EXPECT_EQ(p.othersEnabled, (std::vector<bool>{false, false, false, false}));
  EXPECT_TRUE(other.isEnabled());
  EXPECT_EQ(ProgressDlg(), nullptr);
  EXPECT_FALSE(ProgressCanceled());

  // A failure inside the dialog's modal loop comes out of Prepare with everything restored.
  TProducer failing(nullptr, 3);
  failing.SetAnimatedStatus(true);
  failing.failOnPage = 0;
  failing.watched = &other;
  failing.PrinterSetting()->SetOrientation(spoLandscape);
  const int before = Printer()->DeviceMode().dmOrientation;
  EXPECT_THROW(failing.Prepare(), EConvertError);
  EXPECT_EQ(failing.runs, 1);
  EXPECT_TRUE(other.isEnabled());
  EXPECT_EQ(ProgressDlg(), nullptr);
  EXPECT_EQ(Printer()->DeviceMode().dmOrientation, before);
  EXPECT_EQ(failing.MFCanvas(), nullptr);
}

// Makes up to `pages` pages saying "Page n of N" and stops when the progress dialog is
// cancelled, as report generation does; the user presses Cancel on page `cancelPage` of pass
// `cancelPass`.
// How a producer asks whether to stop: its run, or the progress display as older producers do.
enum class TStopQuestion { Run, Display };

// The loop asks whether to stop before each page, so Cancel pressed on page 3 ends the pass with
// three pages.
class TCancellable : public TLXPrintComponent {
 public:
  TCancellable(int pages, int cancelPass, int cancelPage,
               TStopQuestion question = TStopQuestion::Run)
      : TLXPrintComponent(nullptr),
        FPages(pages),
        FCancelPass(cancelPass),
        FCancelPage(cancelPage),
        FQuestion(question) {}
  // Run mode asks the component's own Canceled(). Display mode asks the global ProgressCanceled().
  bool StopAsked() { return FQuestion == TStopQuestion::Run ? Canceled() : ProgressCanceled(); }
  void PrepareReport() override {
    TLXPrintComponent::PrepareReport();
    ++runs;
    BeginDoc();
    for (int i = 0; i < FPages && !StopAsked(); ++i) {
      NewPage(false);
      MFCanvas()->TextOut(100, 100, QStringLiteral("Page %1 of %2").arg(i + 1).arg(NumPages()));
      // PassNumber is 1 or 2. The click dereferences ProgressDlg(), so the dialog must be showing;
      // this class never turns animated status off.
      if (Run().PassNumber == FCancelPass && i + 1 == FCancelPage)
        QTest::mouseClick(ProgressDlg()->btnCancel, Qt::LeftButton);
    }
    EndDoc();
  }
  int runs = 0;

 private:
  int FPages, FCancelPass, FCancelPage;
  TStopQuestion FQuestion;
};

// Concatenates the text of every Unicode text-out record in the page, in record order.
QString PageText(const TPageInfo& page) {
  QString text;
  TEmfEnumerator(*page.Data()).Enumerate([&](const auto& record, const TEmfEnumerator&) {
    if (record.Type() == EMR_EXTTEXTOUTW) text += TEmrExtTextOut::Read(record.View).Text;
    return true;
  });
  return text;
}

// What a finished run leaves behind.
struct TRunState {
  std::vector<QString> texts;
  bool prepared;
  TStatus status;
  int numPages, numBars, passNumber;
  bool dialog, canceled, otherEnabled;
  TDeviceMode printer;
  TCursor cursor;
  bool operator==(const TRunState&) const = default;
};

// Google Test finds this overload to print TRunState values in failure messages.
void PrintTo(const TRunState& s, std::ostream* os) {
  *os << "{pages [";
  for (const QString& text : s.texts) *os << " '" << text.toStdString() << "'";
  *os << " ], prepared " << s.prepared << ", status " << int(s.status) << ", NumPages "
      << s.numPages << ", NumBars " << s.numBars << ", pass " << s.passNumber << ", dialog "
      << s.dialog << ", canceled " << s.canceled << ", other window enabled " << s.otherEnabled
      << ", printer orientation " << s.printer.dmOrientation << ", cursor " << int(s.cursor) << "}";
}

// Snapshots the component along with global state: the dialog, the cancel flag, the other window,
// the printer mode and the screen cursor.
TRunState RunState(const TCancellable& p, const QWidget& other) {
  TRunState state{{},
                  p.Prepared(),
                  p.Status(),
                  p.NumPages(),
                  p.NumBars(),
                  p.Run().PassNumber,
                  ProgressDlg() != nullptr,
                  ProgressCanceled(),
                  other.isEnabled(),
                  Printer()->DeviceMode(),
                  ScreenCursor()};
  for (const auto& page : p.Pages()) state.texts.push_back(PageText(*page));
  return state;
}

TEST(PrintBase, ACancelInEitherPassEndsTheRunAsACancelledSinglePassDoes) {
  // Both ways of asking must give the same results.
  for (const TStopQuestion question : {TStopQuestion::Run, TStopQuestion::Display}) {
    SCOPED_TRACE(question == TStopQuestion::Run ? "asking the run" : "asking the display");
    QWidget other;
    other.show();
    const TDeviceMode before = Printer()->DeviceMode();
    auto run = [&](bool twoPass, int cancelPass, int& runs) {
      TCancellable p(8, cancelPass, 3, question);
      p.SetTwoPass(twoPass);
      p.PrinterSetting()->SetOrientation(spoLandscape);
      p.Prepare();
      runs = p.runs;
      return RunState(p, other);
    };
    int runs = 0;
    // Cancels on page 3 of pass 1 in a single-pass run of 8 pages.
    const TRunState single = run(false, 1, runs);
    ASSERT_EQ(runs, 1);
    EXPECT_EQ(single.texts, (std::vector<QString>{"Page 1 of 1", "Page 2 of 2", "Page 3 of 3"}));
    EXPECT_TRUE(single.prepared);
    EXPECT_EQ(single.numPages, 3);
    EXPECT_FALSE(single.dialog);
    EXPECT_TRUE(single.otherEnabled);
    EXPECT_EQ(single.printer, before);
    EXPECT_EQ(single.cursor, crDefault);

    // Cancelled in the first pass, which only measures: its pages are recorded up to the same
    // point, and no pass makes pages against the cancelled count.
    EXPECT_EQ(run(true, 1, runs), single);
    EXPECT_EQ(runs, 2);

    // Cancelled in the second pass: its pages so far, counted by the store afterwards.
    TRunState second = run(true, 2, runs);
    EXPECT_EQ(runs, 2);
    EXPECT_EQ(second.texts, (std::vector<QString>{"Page 1 of 8", "Page 2 of 8", "Page 3 of 8"}));
    // Copies the texts over so the comparison checks everything else, for example that NumPages
    // answers 3.
    second.texts = single.texts;
    EXPECT_EQ(second, single);
  }
}

TEST(PrintBase, TheFirstOfTwoPassesMeasuresWithoutRecording) {
  TProducer p(nullptr, 3);
  p.SetTwoPass(true);
  struct TPass {
    bool measuring;
    int pages;
    qsizetype bytes;
  };
  std::vector<TPass> passes;
  // Snapshots each pass at EndDoc: whether it was measuring, how many pages it stored, and how
  // many metafile bytes they hold.
  p.OnEndDoc = [&](TObject*) {
    qsizetype bytes = 0;
    for (const auto& page : p.Pages()) bytes += page->Data()->Data().size();
    passes.push_back({p.Measuring(), int(p.Pages().size()), bytes});
  };
  p.Prepare();
  ASSERT_EQ(passes.size(), 2u);
  EXPECT_TRUE(passes[0].measuring);
  EXPECT_EQ(passes[0].pages, 3);
  // The measuring pass stores three page entries but records no metafile data.
  EXPECT_EQ(passes[0].bytes, 0);
  EXPECT_FALSE(passes[1].measuring);
  EXPECT_EQ(passes[1].pages, 3);
  EXPECT_GT(passes[1].bytes, 0);
  EXPECT_FALSE(p.Measuring());
  for (int i = 0; i < 3; ++i)
    EXPECT_EQ(PageText(*p.GetPage(i, 0)), QStringLiteral("Page %1 of 3").arg(i + 1));
}

// The setters copy values into the objects b already owns; the frame pointer stays the same.
TEST(PrintBase, OwnedSettingsAreCopiedNotReplaced) {
  TProducer a(nullptr), b(nullptr);
  TLXRFrame* frame = b.Frame();
  a.Frame()->SetWidth(5);
  a.Language()->SetLanguageID(lnCzech);
  a.PrinterSetting()->SetCopies(3);
  b.SetFrame(a.Frame());
  b.SetLanguage(a.Language());
  b.SetPrinterSettings(a.PrinterSetting());
  EXPECT_EQ(b.Frame(), frame);
  EXPECT_EQ(b.Frame()->Width(), 5);
  EXPECT_EQ(b.GetLanguageShift(), int(lnCzech));
  EXPECT_EQ(b.PrinterSetting()->Copies(), 3);
}

TEST(CompositeReport, NumbersPagesOnWithoutBreakingTheSubReports) {
  TComponent owner(nullptr);
  // The owner deletes both producers unless they are deleted first, as `first` is below.
  auto* first = new TProducer(&owner, 3);
  auto* second = new TProducer(&owner, 2, 2);
  TLXRCompositeReport composite(&owner);
  composite.AddReport(first);
  composite.AddReport(second);
  composite.Prepare();
  // 3 + 2 pages in bar 0. The second report's bar 1 pages are numbered on after the first report's
  // three, which is why (4,1) exists.
  EXPECT_EQ(composite.NumPages(), 5);
  EXPECT_EQ(composite.NumBars(), 2);
  for (int i = 0; i < 5; ++i) EXPECT_NE(composite.GetPage(i, 0), nullptr) << i;
  EXPECT_NE(composite.GetPage(4, 1), nullptr);
  // The sub-report keeps its own numbering.
  EXPECT_NE(second->GetPage(0, 0), nullptr);
  EXPECT_EQ(second->NumPages(), 2);

  // A second Prepare rebuilds the list: 3 + 4 entries, not twice that.
  composite.Prepare();  // again: nothing listed twice
  EXPECT_EQ(composite.Pages().size(), 3u + 4u);

  // Re-preparing or freeing a sub-report leaves the composite's pages valid.
  second->Prepare();
  // Deleting a sub-report drops it from Reports(), while the composite's copied page keeps its
  // records.
  delete first;
  EXPECT_EQ(composite.Reports().size(), 1u);
  EXPECT_GT(composite.GetPage(0, 0)->Data()->RecordCount(), 2);

  TLXRCompositeReport empty(nullptr);
  empty.Prepare();
  // A composite with no reports still stores one page after Prepare.
  EXPECT_EQ(empty.Pages().size(), 1u);
}

}  // namespace
}  // namespace lxr
