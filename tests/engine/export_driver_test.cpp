// The export driver: a filter driven over the page store, page by page and bar by bar, into one
// file or a file per page and bar, and the errors of a run that cannot start or fails midway.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QTemporaryDir>

#include "engine/export_base.h"
#include "engine/print_base.h"
#include "engine/report.h"
#include "engine/ui/print_setup_dialog.h"
#include "engine/ui/progress_dialog.h"
#include "engine/utils.h"
#include "platform/core/exceptions.h"
#include "platform/core/stream.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/ui/form.h"
#include "tests/engine/export_fixture.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

using test::ResetRecordingExport;
using test::TRecordingExport;

// Makes the given number of pages in each bar, a line of text on each.
class TPages : public TLXPrintComponent {
 public:
  // Animated status stays off here, and the progress tests turn it on themselves.
  explicit TPages(std::vector<int> barPages) : TLXPrintComponent(nullptr), FBarPages(barPages) {
    SetAnimatedStatus(false);
  }
  // Draws the bars one after another. The flag given to NewPage is true only on the first page of
  // each bar after the first: for {3,3} it is true once, at bar 1, page 0. Current page and bar go
  // back to 0,0 at the end, because the fixture reads sizes from page 0 of bar 0.
  void PrepareReport() override {
    TLXPrintComponent::PrepareReport();
    BeginDoc();
    for (size_t bar = 0; bar < FBarPages.size(); ++bar) {
      for (int i = 0; i < FBarPages[bar]; ++i) {
        NewPage(bar > 0 && i == 0);
        MFCanvas()->TextOut(100, 100, QStringLiteral("Page %1 of bar %2").arg(i + 1).arg(bar));
      }
    }
    EndDoc();
    SetCurPage(0);
    SetCurBar(0);
  }

 private:
  std::vector<int> FBarPages;
};

class ExportDriver : public ::testing::Test {
 protected:
  void SetUp() override { ResetRecordingExport(); }
  void TearDown() override { ResetRecordingExport(); }

  // Copies the size of page 0 of bar 0 into W and H so the tests can build expected offsets from
  // it. The expectations assume every page of a store made this way has that size.
  static std::unique_ptr<TPages> Prepared(std::vector<int> barPages) {
    auto p = std::make_unique<TPages>(std::move(barPages));
    p->Prepare();
    W = p->GetPage(0, 0)->PageWidth();
    H = p->GetPage(0, 0)->PageHeight();
    return p;
  }
  // Turns a range text into the list GetValidPages fills. The logs show the chosen pages
  // zero-based, so "3-4" exports pages 2 and 3.
  static std::unique_ptr<TStringList> Choice(const QString& range) {
    auto list = std::make_unique<TStringList>();
    GetValidPages(range, list.get());
    return list;
  }
  // Formats an offset the way the fixture writes it after "at".
  static QString At(int x, int y) { return QStringLiteral("at %1,%2").arg(x).arg(y); }
  static std::vector<QString>& Log() { return TRecordingExport::Log(); }

  // Static so the static Prepared can set them; inline so they need no definition outside the
  // class.
  static inline int W = 0, H = 0;
  const TClass* Filter = &TRecordingExport::StaticClass();
};

// With two bars of 5 pages and "3-4", pages 2 and 3 are stacked in rows and the bars sit side by
// side. The total is 2W by 2H, and page 3 of bar 1 lands at W,H. Save is logged with the offset of
// the last page placed.
TEST_F(ExportDriver, OneFileStacksTheChosenPagesAndPutsBarsSideBySide) {
  auto p = Prepared({5, 5});
  p->LXProperty()->SetTitle(QStringLiteral("Sales"));
  ASSERT_GT(W, 0);
  p->ExportTo(QStringLiteral("/tmp/out.pdf"), false, Choice(QStringLiteral("3-4")).get(), Filter);
  const std::vector<QString> expected = {
      "Create",
      QStringLiteral("Start page %1x%2 total %3x%4").arg(W).arg(H).arg(2 * W).arg(2 * H),
      "NewPage 2,0",
      "Page 2,0 all records " + At(0, 0),
      "NewPage 2,1",
      "Page 2,1 all records " + At(W, 0),
      "NewPage 3,0",
      "Page 3,0 all records " + At(0, H),
      "NewPage 3,1",
      "Page 3,1 all records " + At(W, H),
      "Save /tmp/out.pdf " + At(W, H),
      "End",
      "Free"};
  EXPECT_EQ(Log(), expected);
  // Owned by the component while it runs, with a copy of its document properties.
  EXPECT_EQ(TRecordingExport::StartOwner, p.get());
  EXPECT_EQ(TRecordingExport::StartTitle, QStringLiteral("Sales"));
  // No child left after the run shows the filter was owned only while it ran, and Alive at 0 shows
  // it was freed.
  EXPECT_EQ(p->ComponentCount(), 0);
  EXPECT_EQ(TRecordingExport::Alive, 0);
}

TEST_F(ExportDriver, AFilterReadsTheFilesPagesAgainFromTheStoreTellingTheProgramNothing) {
  // Makes the fixture's SaveToFile call ReplayPages twice after saving.
  TRecordingExport::ReplayOnSave = true;
  auto p = Prepared({3, 3});
  p->ExportTo(QStringLiteral("/tmp/out.csv"), false, Choice(QStringLiteral("2-3")).get(), Filter);
  // Read only after ExportTo returns, so it also holds any events fired during the replays inside
  // the save.
  const int events = TRecordingExport::UserEvents;
  std::vector<QString> pages;
  // Each page's block in the log: x is bar*W, and y is (page-1)*H, because page 1 is the first
  // chosen row.
  for (int page : {1, 2})
    for (int bar : {0, 1})
      pages.insert(pages.end(), {QStringLiteral("NewPage %1,%2").arg(page).arg(bar),
                                 QStringLiteral("Page %1,%2 all records ").arg(page).arg(bar) +
                                     At(bar * W, (page - 1) * H)});
  std::vector<QString> expected = {
      "Create", QStringLiteral("Start page %1x%2 total %3x%4").arg(W).arg(H).arg(2 * W).arg(2 * H)};
  expected.insert(expected.end(), pages.begin(), pages.end());
  expected.push_back("Save /tmp/out.csv " + At(W, H));
  for (int k = 0; k < 2; ++k) {
    expected.push_back("Replay");
    expected.insert(expected.end(), pages.begin(), pages.end());
  }
  expected.insert(expected.end(), {"End", "Free"});
  EXPECT_EQ(Log(), expected);
  // The run's own walk told the program of each page and record; the replays of nothing.
  int records = 0;
  for (int page : {1, 2})
    for (int bar : {0, 1}) records += p->GetPage(page, bar)->Data()->RecordCount();
  // 4 is one new-page event for each of the four pages; the records add one event each. The
  // replays add none.
  EXPECT_EQ(events, 4 + records);

  // One file a page: only the page just saved comes again.
  ResetRecordingExport();
  TRecordingExport::ReplayOnSave = true;
  // One file per page with choice "1": page 0 of each bar goes to its own file, out0_0.csv and
  // out0_1.csv. Every page sits at 0,0, and the total is the size of a single page.
  p->ExportTo(QStringLiteral("/tmp/out.csv"), true, Choice(QStringLiteral("1")).get(), Filter);
  const std::vector<QString> separate = {
      "Create",
      QStringLiteral("Start page %1x%2 total %1x%2").arg(W).arg(H),
      "NewPage 0,0",
      "Page 0,0 all records " + At(0, 0),
      "Save /tmp/out0_0.csv " + At(0, 0),
      "Replay",
      "NewPage 0,0",
      "Page 0,0 all records " + At(0, 0),
      "Replay",
      "NewPage 0,0",
      "Page 0,0 all records " + At(0, 0),
      "NewPage 0,1",
      "Page 0,1 all records " + At(0, 0),
      "Save /tmp/out0_1.csv " + At(0, 0),
      "Replay",
      "NewPage 0,1",
      "Page 0,1 all records " + At(0, 0),
      "Replay",
      "NewPage 0,1",
      "Page 0,1 all records " + At(0, 0),
      "End",
      "Free"};
  EXPECT_EQ(Log(), separate);
}

// The page and bar numbers go between the base name and the extension. The dot in the directory
// name a.b is left alone.
TEST_F(ExportDriver, SeparateFilesAreSavedRightAfterTheirPage) {
  auto p = Prepared({3, 3});
  p->ExportTo(QStringLiteral("/tmp/a.b/name.pdf"), true, Choice(QStringLiteral("2")).get(), Filter);
  const std::vector<QString> expected = {
      "Create",
      QStringLiteral("Start page %1x%2 total %1x%2").arg(W).arg(H),
      "NewPage 1,0",
      "Page 1,0 all records " + At(0, 0),
      "Save /tmp/a.b/name1_0.pdf " + At(0, 0),
      "NewPage 1,1",
      "Page 1,1 all records " + At(0, 0),
      "Save /tmp/a.b/name1_1.pdf " + At(0, 0),
      "End",
      "Free"};
  EXPECT_EQ(Log(), expected);
}

TEST_F(ExportDriver, PagesTheStoreDoesNotHoldTakeNoRoom) {
  // Bar 1 is shorter; page 9 of the choice does not exist at all.
  auto p = Prepared({3, 1});
  p->ExportTo(QStringLiteral("out"), false, Choice(QStringLiteral("1,3,9")).get(), Filter);
  const std::vector<QString> expected = {
      "Create",
      QStringLiteral("Start page %1x%2 total %3x%4").arg(W).arg(H).arg(2 * W).arg(2 * H),
      "NewPage 0,0",
      "Page 0,0 all records " + At(0, 0),
      "NewPage 0,1",
      "Page 0,1 all records " + At(W, 0),
      "NewPage 2,0",
      "Page 2,0 all records " + At(0, H),
      "Save out " + At(0, H),
      "End",
      "Free"};
  EXPECT_EQ(Log(), expected);
}

TEST_F(ExportDriver, AStoreWithoutTheCurrentPageTakesTheSizeOfTheFirstExportedPage) {
  // A store holding only later pages, as a prepared-report file of pages 2 and 3 gives.
  TPages p({});
  for (int n : {1, 2}) {
    // Built without Prepare: pages 1 and 2 of bar 0, each 300 by 200, with no page 0.
    auto page = std::make_unique<TPageInfo>();
    page->intNumPage = n;
    page->SetPageWidth(300);
    page->SetPageHeight(200);
    // A canvas made just for this statement draws one text record into the page's data, so the
    // page has records to export.
    TMetafileCanvas(page->EditData(), QString(), QString()).TextOut(10, 10, QStringLiteral("x"));
    p.AddPage(std::move(page));
  }
  p.SetCurPage(0);
  ASSERT_EQ(p.CurrentPage(), nullptr);
  p.ExportTo(QStringLiteral("out"), false, Choice(QStringLiteral("1-3")).get(), Filter);
  ASSERT_GE(Log().size(), 2u);
  // The size comes from page 1, and two rows make a total height of 400.
  EXPECT_EQ(Log()[1], QStringLiteral("Start page 300x200 total 300x400"));
  // Entries 2 to 5 are NewPage and Page for pages 1 and 2, so entry 5 is the second row at y 200.
  EXPECT_EQ(Log()[5], "Page 2,0 all records " + At(0, 200));
}

TEST_F(ExportDriver, RunsThatCannotStartRaiseAClearErrorAndMakeNoFilter) {
  auto p = Prepared({2});
  TPages empty({});
  // Two pages as whole as any, but their run was cancelled.
  TPages cut({2});
  cut.SetName(QStringLiteral("Cut"));
  TCancelToken token;
  token.Cancel();
  THeadlessProgressSink sink;
  THeadlessParameterAsker asker;
  // The token is cancelled before Prepare starts, yet the store still ends up holding both pages.
  EXPECT_THROW(cut.Prepare({&sink, &asker, &token}), EAbort);
  ASSERT_EQ(cut.Pages().size(), 2u);
  auto none = Choice(QString());
  auto late = Choice(QStringLiteral("7-9"));
  auto first = Choice(QStringLiteral("1"));
  // Each case gives the component, choice and filter class of one run that must not start, plus
  // the message expected.
  struct Case {
    const char* name;
    TLXPrintBaseComponent* component;
    const TStrings* pages;
    const TClass* filter;
    const char* message;
  } cases[] = {
      {"empty store", &empty, first.get(), Filter, "There are no pages to export"},
      {"a cancelled run", &cut, nullptr, Filter,
       "The pages of Cut end where its preparation was cancelled; prepare it again to write "
       "them"},
      {"empty choice", p.get(), none.get(), Filter,
       "None of the pages chosen for export is in the report"},
      {"pages past the end", p.get(), late.get(), Filter,
       "None of the pages chosen for export is in the report"},
      {"no class", p.get(), first.get(), nullptr, "No export filter class was given"},
      {"not a filter", p.get(), first.get(), &TLXReport::StaticClass(),
       "TLXReport is not an export filter"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      c.component->ExportTo(QStringLiteral("out"), false, c.pages, c.filter);
      // Reached only if ExportTo returned without throwing.
      ADD_FAILURE() << "no error";
    } catch (const ELXRExportError& e) {
      EXPECT_EQ(e.Message(), QString::fromUtf8(c.message));
      // The error carries the file name the run was given.
      EXPECT_EQ(e.FileName(), QStringLiteral("out"));
    }
    // An empty log has no "Create" either, so no filter object was made for a run that could not
    // start.
    EXPECT_TRUE(Log().empty());
  }
}

// No choice is every page, as for prepared-report files.
TEST_F(ExportDriver, NoChoiceExportsEveryPage) {
  auto p = Prepared({3, 2});
  // Bar 0 has 3 pages and bar 1 has 2, so "1-3" covers the whole store.
  p->ExportTo(QStringLiteral("out"), false, Choice(QStringLiteral("1-3")).get(), Filter);
  const std::vector<QString> chosen = Log();
  ResetRecordingExport();
  p->ExportTo(QStringLiteral("out"), false, nullptr, Filter);
  EXPECT_EQ(Log(), chosen);
  // The 3 + 2 pages each had a NewPage.
  EXPECT_EQ(std::count_if(chosen.begin(), chosen.end(),
                          [](const QString& e) { return e.startsWith(QLatin1String("NewPage")); }),
            5);
}

TEST_F(ExportDriver, AFilterFailingMidwayIsFreedAndItsErrorReachesTheCaller) {
  auto p = Prepared({3});
  // With animated status on, a progress dialog is open during the run, and the test can check it
  // is gone after the error.
  p->SetAnimatedStatus(true);
  // The fixture throws from PageProcessed after logging page 1, so the log shows that page and no
  // Save or End follows.
  TRecordingExport::FailOnPage = 1;
  try {
    p->ExportTo(QStringLiteral("out"), false, Choice(QStringLiteral("1-3")).get(), Filter);
    ADD_FAILURE() << "no error";
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("filter failed"));
  }
  const std::vector<QString> expected = {
      "Create",      QStringLiteral("Start page %1x%2 total %1x%3").arg(W).arg(H).arg(3 * H),
      "NewPage 0,0", "Page 0,0 all records " + At(0, 0),
      "NewPage 1,0", "Page 1,0 all records " + At(0, H),
      "Free"};
  EXPECT_EQ(Log(), expected);
  EXPECT_EQ(TRecordingExport::Alive, 0);
  EXPECT_EQ(p->ComponentCount(), 0);
  EXPECT_EQ(ProgressDlg(), nullptr);  // the progress dialog is closed too
}

TEST_F(ExportDriver, ProgressShowsThePageAndBarBeingExported) {
  auto p = Prepared({2, 2});
  p->SetAnimatedStatus(true);
  p->ExportTo(QStringLiteral("out"), false, Choice(QStringLiteral("1-2")).get(), Filter);
  // The fixture reads these from the dialog's status label at each NewPage: pages in the outer
  // order, bars in the inner one, both counted from 1.
  const std::vector<QString> expected = {
      "Exporting 1 page on the 1st bar...", "Exporting 1 page on the 2st bar...",
      "Exporting 2 page on the 1st bar...", "Exporting 2 page on the 2st bar..."};
  EXPECT_EQ(TRecordingExport::ProgressTexts, expected);
  EXPECT_EQ(ProgressDlg(), nullptr);
}

TEST_F(ExportDriver, SavePagesAsRunsTheRegisteredFilterOfTheFormat) {
  auto p = Prepared({2});
  RegisterLXRExport(Filter, QStringLiteral("REC"), 0, QStringLiteral("Recording"), 0,
                    QStringLiteral("Recording (*.rec)"), 0);
  // Entry 0 is the prepared-report file, so the filter just registered sits at the index equal to
  // the list size.
  const int format = int(LXRExports()->size());  // entry 0 is the prepared-report file
  p->SavePagesAs(format, QStringLiteral("out.rec"), false, Choice(QStringLiteral("2")).get());
  // Entry 2 is the first NewPage; choice "2" gives page 1.
  EXPECT_EQ(Log().at(2), QStringLiteral("NewPage 1,0"));
  // A format index past the list is refused with an export error.
  EXPECT_THROW(p->SavePagesAs(format + 1, QStringLiteral("out.rec"), false,
                              Choice(QStringLiteral("2")).get()),
               ELXRExportError);
  UnRegisterLXRExport(Filter);
  // After unregistering, the same index is past the list again.
  EXPECT_THROW(
      p->SavePagesAs(format, QStringLiteral("out.rec"), false, Choice(QStringLiteral("2")).get()),
      ELXRExportError);
}

// Format 0 of the list is the prepared-report file: the chosen pages are stored, not exported.
TEST_F(ExportDriver, SavePagesAsFormatZeroWritesAPreparedReportFile) {
  auto p = Prepared({3});
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QString file = dir.filePath(QStringLiteral("chosen.lrp"));
  // An empty log afterwards shows that no export filter ran.
  p->SavePagesAs(0, file, false, Choice(QStringLiteral("2-3")).get());
  EXPECT_TRUE(Log().empty());
  auto back = Prepared({1});
  // The load leaves page 0 absent, which shows the loaded pages come from the file rather than
  // from the one page this store was prepared with.
  back->LoadPreparedReport(file);
  // The pages keep their numbers; the first was not chosen.
  EXPECT_EQ(back->GetPage(0, 0), nullptr);
  EXPECT_NE(back->GetPage(1, 0), nullptr);
  EXPECT_NE(back->GetPage(2, 0), nullptr);
}

// The export dialog chooses the format, the file and the pages; a cancelled dialog exports
// nothing and leaves the name alone.
TEST_F(ExportDriver, SavePageToFileExportsWhatTheDialogChose) {
  auto p = Prepared({2});
  RegisterLXRExport(Filter, QStringLiteral("REC"), 0, QStringLiteral("Recording"), 0,
                    QStringLiteral("Recording"), 0);
  const int format = int(LXRExports()->size());
  // Captured by reference, so setting it before a call changes what the dialog returns.
  TModalResult answer = mrCancel;
  // The callback fills the dialog as a user would: the registered format, a page range of "2", and
  // the current answer.
  TModalRunnerScope scope([&](QDialog* form) {
    auto* dialog = static_cast<TfrmPrintSetup*>(form);
    dialog->cbExportType->setCurrentIndex(format);
    dialog->rbRange->setChecked(true);
    dialog->edPages->setText(QStringLiteral("2"));
    return answer;
  });
  QString name = QStringLiteral("/tmp/out");
  p->SavePageToFile(name);
  EXPECT_EQ(name, QStringLiteral("/tmp/out"));
  EXPECT_TRUE(Log().empty());

  answer = mrOk;
  p->SavePageToFile(name);
  // On OK the name gains the registered extension, and page 1 is exported.
  EXPECT_EQ(name, QStringLiteral("/tmp/out.REC"));
  EXPECT_EQ(Log().at(2), QStringLiteral("NewPage 1,0"));
  UnRegisterLXRExport(Filter);
}

// A store of pages of the given sizes, one entry per bar of page 0 and then the further pages
// of bar 0.
std::unique_ptr<TPages> SizedStore(const std::vector<std::pair<int, int>>& bars, int pages,
                                   int width, int height) {
  auto p = std::make_unique<TPages>(std::vector<int>{});
  for (size_t bar = 0; bar < bars.size(); ++bar) {
    auto page = std::make_unique<TPageInfo>();
    // Every entry is page 0; only the bar number differs.
    page->intNumBar = int(bar);
    page->SetPageWidth(bars[bar].first);
    page->SetPageHeight(bars[bar].second);
    p->AddPage(std::move(page));
  }
  // Starts at 1 because page 0 of each bar came from the loop above.
  for (int n = 1; n < pages; ++n) {
    auto page = std::make_unique<TPageInfo>();
    page->intNumPage = n;
    page->SetPageWidth(width);
    page->SetPageHeight(height);
    p->AddPage(std::move(page));
  }
  p->SetCurPage(0);
  p->SetCurBar(0);
  return p;
}

TEST_F(ExportDriver, SizesOfOneFilePastThe32BitRangeAreRefusedNotWrapped) {
  // 2^30 = 1073741824; two of these side by side make 2^31, one past 2147483647.
  constexpr int kHuge = 1 << 30;
  struct Case {
    const char* what;
    std::unique_ptr<TPages> store;
    const char* message;
  } cases[] = {
      // As a damaged prepared report gave: two bars of 2^30 pixels wrap the total width.
      {"bars side by side", SizedStore({{kHuge, 80}, {kHuge, 80}}, 1, 0, 0),
       "2 pages of 1073741824 pixels side by side make a file wider than the 2147483647 pixels "
       "it can hold"},
      {"pages one under the other", SizedStore({{100, 1000000000}}, 3, 100, 1000000000),
       "3 pages of 1000000000 pixels one under the other make a file higher"},
      // The total comes from the first page; the later pages' own sizes move their offsets.
      {"high pages after a low one", SizedStore({{100, 80}}, 30, 100, kHuge),
       "pixels one under the other make a file higher"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetRecordingExport();
    try {
      // "1-30" covers every page in each store.
      c.store->ExportTo(QStringLiteral("out"), false, Choice(QStringLiteral("1-30")).get(), Filter);
      ADD_FAILURE() << "no error";
    } catch (const ELXRExportError& e) {
      EXPECT_TRUE(e.Message().contains(QLatin1String(c.message))) << e.Message().toStdString();
    }
    // No Save line shows the size was refused before any file was written.
    for (const QString& line : Log()) EXPECT_FALSE(line.startsWith(QStringLiteral("Save")));
    EXPECT_EQ(TRecordingExport::Alive, 0);
    // Every page in a file of its own needs no sums.
    ResetRecordingExport();
    // Each file holds one page at 0,0, so the sizes that overflowed above are never added up.
    c.store->ExportTo(QStringLiteral("out"), true, Choice(QStringLiteral("1-30")).get(), Filter);
    EXPECT_EQ(Log().back(), QStringLiteral("Free"));
  }
}

// A filter that writes each file through the shared save, so runs meet real file-system errors.
class TWritingExport : public TLXRExport {
  LXR_OBJECT(TWritingExport, TLXRExport)
 public:
  using TLXRExport::TLXRExport;
  // Keeps only a line of text naming the page and bar; SaveToFile writes that line as the file's
  // whole content.
  void NewPage(int APage, int ABar) override {
    FText = QStringLiteral("page %1 bar %2").arg(APage).arg(ABar);
  }
  void SaveToFile(const QString& FileName) override {
    TLXRExport::SaveToFile(FileName);
    SaveToFileAtomically(FileName, [this](TStream& s) { s.WriteBytes(FText.toUtf8()); });
  }

 private:
  QString FText;
};
LXR_IMPLEMENT_CLASS(TWritingExport, TLXRExport)

TEST_F(ExportDriver, SeparateFilesAreAllOrNothing) {
  QTemporaryDir dir;
  auto path = [&](const char* name) { return dir.filePath(QLatin1String(name)); };
  auto write = [](const QString& name, const QByteArray& bytes) {
    QFile f(name);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write(bytes);
  };
  auto read = [](const QString& name) {
    QFile f(name);
    // A file that cannot be opened reads as "<missing>", so an absent file fails the comparison
    // instead of reading as empty.
    return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray("<missing>");
  };
  auto p = Prepared({4});
  // Has the name page 0's output would take, so it shows whether a failed run overwrites it.
  write(path("l0_0.txt"), "an earlier run's page 1");
  write(path("old9_0.txt"), "another run's file");
  // A directory with page 2's output name makes saving that page fail with EFCreateError.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("l2_0.txt")));  // page 3 cannot be written
  EXPECT_THROW(p->ExportTo(path("l.txt"), true, Choice(QStringLiteral("1-4")).get(),
                           &TWritingExport::StaticClass()),
               EFCreateError);
  EXPECT_EQ(read(path("l0_0.txt")), QByteArray("an earlier run's page 1"));
  EXPECT_EQ(read(path("old9_0.txt")), QByteArray("another run's file"));
  // Only the three entries made before the run remain: l1_0.txt is gone, along with anything from
  // the failed run.
  QStringList expected{QStringLiteral("l0_0.txt"), QStringLiteral("l2_0.txt"),
                       QStringLiteral("old9_0.txt")};
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            expected);

  // The same for a prepared-report file per page.
  write(path("r0_0.lrp"), "an earlier run's page 1");
  // Here the directory blocks the file of page 3.
  ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("r3_0.lrp")));
  EXPECT_THROW(p->SavePreparedPages(path("r.lrp"), true, Choice(QStringLiteral("1-4")).get()),
               EFCreateError);
  EXPECT_EQ(read(path("r0_0.lrp")), QByteArray("an earlier run's page 1"));
  expected << QStringLiteral("r0_0.lrp") << QStringLiteral("r3_0.lrp");
  // Sorted to match the name order of the listing.
  expected.sort();
  EXPECT_EQ(QDir(dir.path()).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
            expected);

  // Once nothing is in the way, every page is written.
  ASSERT_TRUE(QDir(dir.path()).rmdir(QStringLiteral("l2_0.txt")));
  p->ExportTo(path("l.txt"), true, Choice(QStringLiteral("1-4")).get(),
              &TWritingExport::StaticClass());
  // Each file holds the text TWritingExport wrote for its page, with zero-based page numbers.
  for (int page = 0; page < 4; ++page)
    EXPECT_EQ(read(dir.filePath(QStringLiteral("l%1_0.txt").arg(page))),
              QStringLiteral("page %1 bar 0").arg(page).toUtf8());
}

}  // namespace
}  // namespace lxr
