// Report generation: which bands print for each record, on which page, bar and column, and where.
// Every band carries probes; the band events turn what the probes saw into a page log.
#include <gtest/gtest.h>

#include <QFile>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <map>

#include "engine/export_base.h"
#include "engine/text_objects.h"
#include "engine/ui/progress_dialog.h"
#include "platform/core/exceptions.h"
#include "platform/data/sql_query.h"
#include "platform/ui/form.h"
#include "tests/engine/report_fixture.h"
#include "tests/platform/qstring_printer.h"

namespace lxr::test {
namespace {

using Log = std::vector<std::string>;

// The virtual printer's A4 page: content from y 16 to 1106, 761 pixels wide from x 16.
constexpr int kBarWidth = 761;

class Generation : public ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    FNames.clear();
    FSeen.clear();
    Report->DeleteAllBands();
    Report->AfterBandPrint = [this](TObject*, TLXRControl* control, bool measuring, bool&) {
      if (!measuring) Record(static_cast<TLXRBand*>(control));
    };
  }

  // A band named for the log, with a probe at the left of every bar.
  TLXRBand* Add(TBandType type, int height, const QString& name, bool stretch = false) {
    TLXRBand* band = Band(type, height);
    band->SetStretch(stretch);
    for (int bar = 0; bar < Report->BarNumber(); ++bar) {
      auto* probe = ReportFixture::Add<TProbe>(band);
      probe->SetLeft(bar * kBarWidth);
      probe->SetTop(0);
      probe->SetHeight(height);
      probe->Answer = height;
    }
    FNames[band] = name;
    return band;
  }

  // "Name p1 y16": the band, its page from 1 and the top it was drawn at; with more bars or
  // columns also the bar, the column and the left edge; with ShowHeights the drawn height.
  void Record(TLXRBand* band) {
    const TProbe::Call* call = nullptr;
    for (int i = 0; i < band->Objects.Count(); ++i) {
      auto* probe = dynamic_cast<TProbe*>(band->Object(i));
      if (!probe) continue;
      size_t& seen = FSeen[probe];
      if (probe->Calls.size() > seen) call = &probe->Calls.back();
      seen = probe->Calls.size();
    }
    if (!call) return;
    QString name = FNames[band];
    if (band->BandType() == btDetail || band->BandType() == btSubDetail) {
      TDataSet* data = band->GetDataset();
      name += QLatin1Char(':') + data->Fields(data->FieldCount() - 1)->AsString();
    }
    QString entry = QStringLiteral("%1 p%2").arg(name).arg(Report->GetCurPage() + 1);
    if (Report->BarNumber() > 1) entry += QStringLiteral(" b%1").arg(Report->GetCurBar());
    if (Report->ColumnNumber() > 1)
      entry += QStringLiteral(" c%1 x%2").arg(Report->GetCurColumn()).arg(call->Rect.Left);
    entry += QStringLiteral(" y%1").arg(call->Rect.Top);
    if (ShowHeights) entry += QStringLiteral(" h%1").arg(call->Rect.Height());
    Pages.push_back(entry.toStdString());
  }

  Log Run() {
    Pages.clear();
    Report->Prepare();
    return Pages;
  }

  // Page header, page footer and a group per region, as most cases use them.
  void Furniture() {
    Add(btPageHeader, 50, "PH");
    Add(btPageFooter, 40, "PF");
  }

  Log Pages;
  bool ShowHeights = false;

 private:
  std::map<TLXRBand*, QString> FNames;
  std::map<TProbe*, size_t> FSeen;
};

TEST_F(Generation, TitleHeadersFootersDetailsAndSummaryFillThePages) {
  Add(btReportTitle, 100, "T");
  Furniture();
  // With one column, column headers and footers do not print.
  Add(btColumnHeader, 30, "CH");
  Add(btColumnFooter, 30, "CF");
  Add(btDetail, 300, "D");
  Add(btReportSummary, 60, "S");
  EXPECT_EQ(Run(), (Log{"T p1 y16", "PH p1 y116", "PF p1 y1066", "D:3 p1 y166", "D:4 p1 y466",
                        "D:5 p1 y766", "PH p2 y16", "PF p2 y1066", "D:6 p2 y66", "D:7 p2 y366",
                        "S p2 y666"}));
  EXPECT_TRUE(Report->Prepared());
  EXPECT_EQ(Report->NumPages(), 2);
  EXPECT_EQ(Report->ReportState(), rsNone);
  EXPECT_EQ(Report->GetCurPage(), 0);
}

TEST_F(Generation, PageHeadersAndFootersWithoutNewPageSkipTheFirstPage) {
  Furniture();
  Report->GetBand(0)->SetNewPage(false);
  Report->GetBand(1)->SetNewPage(false);
  Add(btDetail, 400, "D");
  EXPECT_EQ(Run(), (Log{"D:3 p1 y16", "D:4 p1 y416", "PH p2 y16", "PF p2 y1066", "D:5 p2 y66",
                        "D:6 p2 y466", "PH p3 y16", "PF p3 y1066", "D:7 p3 y66"}));
}

// Each way a group header can ask for a new page breaks before the second region; without one
// the second region follows on the same page until a detail no longer fits.
TEST_F(Generation, GroupHeadersStartNewPagesByTheirRules) {
  struct Case {
    const char* name;
    bool newPage;
    double lessThan;
    bool ifNotFit;
    bool breaks;
  };
  const Case cases[] = {
      {"none", false, 0, false, false},          {"NewPage", true, 0, false, true},
      {"LessThan", false, 600, false, true},     {"LessThan that fits", false, 450, false, false},
      {"NewPageIfNotFit", false, 0, true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    Furniture();
    TLXRBand* header = Add(btGroupHeader, 50, "GH");
    header->SetExpression(QStringLiteral("Region"));
    header->SetNewPage(c.newPage);
    header->SetLessThan(c.lessThan);
    header->SetNewPageIfNotFit(c.ifNotFit);
    TLXRBand* footer = Add(btGroupFooter, 50, "GF");
    footer->SetExpression(QStringLiteral("Region"));
    Add(btDetail, 200, "D");
    const Log broken = {"PH p1 y16",   "PF p1 y1066", "GH p1 y66",   "D:3 p1 y116", "D:4 p1 y316",
                        "GF p1 y516",  "PH p2 y16",   "PF p2 y1066", "GH p2 y66",   "D:5 p2 y116",
                        "D:6 p2 y316", "D:7 p2 y516", "GF p2 y716"};
    // A detail that does not fit goes to the next page; the group is not broken before it.
    const Log flowing = {"PH p1 y16",   "PF p1 y1066", "GH p1 y66",   "D:3 p1 y116", "D:4 p1 y316",
                         "GF p1 y516",  "GH p1 y566",  "D:5 p1 y616", "D:6 p1 y816", "PH p2 y16",
                         "PF p2 y1066", "D:7 p2 y66",  "GF p2 y266"};
    EXPECT_EQ(Run(), c.breaks ? broken : flowing);
  }
}

// A customer group that keeps together inside a region group is measured as it prints: its
// footer once, at its end, also when it opens its region. The second customer's 18 rows fit
// below the first region, and a third customer that does not fit starts the next page.
TEST_F(Generation, AnInnerGroupThatFitsStaysOnItsPage) {
  TMemDataSet rows(nullptr);
  rows.SetName(QStringLiteral("Rows"));
  rows.AddField(QStringLiteral("Region"), ftString, 20);
  rows.AddField(QStringLiteral("Customer"), ftString, 20);
  rows.AddField(QStringLiteral("Amount"), ftFloat);
  int row = 0;
  const auto append = [&](const char* region, const char* customer, int count) {
    for (int i = 0; i < count; ++i) rows.AppendRow({region, customer, double(++row)});
  };
  append("North", "A", 3);
  append("South", "B", 18);
  append("West", "C", 2);
  rows.Open();
  Manager->Datasets()->Clear();
  Manager->Datasets()->Add()->SetDataset(&rows);
  Report->SetDataSet(&rows);
  Add(btGroupHeader, 20, "RH")->SetExpression(QStringLiteral("Region"));
  TLXRBand* customer = Add(btGroupHeader, 20, "CH");
  customer->SetExpression(QStringLiteral("Customer"));
  customer->SetNewPageIfNotFit(true);
  Add(btDetail, 40, "D");
  Add(btGroupFooter, 40, "CF")->SetExpression(QStringLiteral("Customer"));
  Add(btGroupFooter, 20, "RF")->SetExpression(QStringLiteral("Region"));
  Log groups;
  for (const std::string& entry : Run())
    if (entry[0] != 'D') groups.push_back(entry);
  // Customer B: 20 + 18 x 40 + 40 = 780 pixels from y 256, ending at 1036 of 1106.
  EXPECT_EQ(groups, (Log{"RH p1 y16", "CH p1 y36", "CF p1 y176", "RF p1 y216", "RH p1 y236",
                         "CH p1 y256", "CF p1 y996", "RF p1 y1036", "RH p1 y1056", "CH p2 y16",
                         "CF p2 y116", "RF p2 y156"}));
}

TEST_F(Generation, AnOpenGroupReprintsItsHeaderOnTheNextPage) {
  Furniture();
  TLXRBand* header = Add(btGroupHeader, 50, "GH");
  header->SetExpression(QStringLiteral("Region"));
  header->SetReprintHeader(true);
  Add(btGroupFooter, 50, "GF")->SetExpression(QStringLiteral("Region"));
  Add(btDetail, 250, "D");
  EXPECT_EQ(Run(), (Log{"PH p1 y16", "PF p1 y1066", "GH p1 y66", "D:3 p1 y116", "D:4 p1 y366",
                        "GF p1 y616", "GH p1 y666", "D:5 p1 y716", "PH p2 y16", "PF p2 y1066",
                        "GH p2 y66", "D:6 p2 y116", "D:7 p2 y366", "GF p2 y616"}));
}

// A group whose header fits at the foot of a page and whose first row does not: the row opens
// the next page under the header drawn again, for the first group as for later ones. A header
// that itself starts the page is drawn there once.
TEST_F(Generation, AGroupWhoseFirstRowStartsAPageGetsItsHeaderThere) {
  struct Case {
    const char* name;
    int title;  // height of a title pushing the first group down
    int detail;
    Log log;
  };
  const Case cases[] = {
      {"a later group",
       0,
       300,
       {"PH p1 y16", "PF p1 y1066", "GH p1 y66", "D:3 p1 y116", "D:4 p1 y416", "GF p1 y716",
        "GH p1 y766", "PH p2 y16", "PF p2 y1066", "GH p2 y66", "D:5 p2 y116", "D:6 p2 y416",
        "D:7 p2 y716", "GF p2 y1016"}},
      {"the first group",
       900,
       300,
       {"T p1 y16", "PH p1 y916", "PF p1 y1066", "GH p1 y966", "PH p2 y16", "PF p2 y1066",
        "GH p2 y66", "D:3 p2 y116", "D:4 p2 y416", "GF p2 y716", "GH p2 y766", "PH p3 y16",
        "PF p3 y1066", "GH p3 y66", "D:5 p3 y116", "D:6 p3 y416", "D:7 p3 y716", "GF p3 y1016"}},
      {"a header that starts the page",
       0,
       440,
       {"PH p1 y16", "PF p1 y1066", "GH p1 y66", "D:3 p1 y116", "D:4 p1 y556", "GF p1 y996",
        "PH p2 y16", "PF p2 y1066", "GH p2 y66", "D:5 p2 y116", "D:6 p2 y556", "PH p3 y16",
        "PF p3 y1066", "GH p3 y66", "D:7 p3 y116", "GF p3 y556"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.title) Add(btReportTitle, c.title, "T");
    Furniture();
    TLXRBand* header = Add(btGroupHeader, 50, "GH");
    header->SetExpression(QStringLiteral("Region"));
    header->SetReprintHeader(true);
    Add(btGroupFooter, 50, "GF")->SetExpression(QStringLiteral("Region"));
    Add(btDetail, c.detail, "D");
    EXPECT_EQ(Run(), c.log);
  }
}

TEST_F(Generation, ABandThatDoesNotFitKeepsTheHeightMeasuredBeforeTheBreak) {
  ShowHeights = true;
  Furniture();
  TLXRBand* detail = Add(btDetail, 50, "D", true);
  static_cast<TProbe*>(detail->Object(0))->Answer = 400;
  const Log log = Run();
  ASSERT_GE(log.size(), 6u);
  EXPECT_EQ(log[2], "D:3 p1 y66 h400");
  EXPECT_EQ(log[3], "D:4 p1 y466 h400");
  EXPECT_EQ(log[6], "D:5 p2 y66 h400");
}

// At the end of the data a footer that does not fit starts a new page like every other band:
// it never runs into the page footer.
TEST_F(Generation, TheLastFooterGoesToANewPageRatherThanOverThePageFooter) {
  Furniture();
  Add(btGroupHeader, 50, "GH")->SetExpression(QStringLiteral("Region"));
  Add(btGroupFooter, 250, "GF")->SetExpression(QStringLiteral("Region"));
  Add(btDetail, 100, "D");
  EXPECT_EQ(Run(), (Log{"PH p1 y16", "PF p1 y1066", "GH p1 y66", "D:3 p1 y116", "D:4 p1 y216",
                        "GF p1 y316", "GH p1 y566", "D:5 p1 y616", "D:6 p1 y716", "D:7 p1 y816",
                        "PH p2 y16", "PF p2 y1066", "GF p2 y66"}));
}

TEST_F(Generation, SubDetailsOnTheReportsDatasetAdvanceItOnceAfterTheLast) {
  Add(btDetail, 20, "D");
  Add(btSubDetail, 20, "S1");
  Add(btSubDetail, 20, "S2");
  const Log log = Run();
  ASSERT_EQ(log.size(), 15u);
  EXPECT_EQ(Log(log.begin(), log.begin() + 6), (Log{"D:3 p1 y16", "S1:3 p1 y36", "S2:3 p1 y56",
                                                    "D:4 p1 y76", "S1:4 p1 y96", "S2:4 p1 y116"}));
}

TEST_F(Generation, ASubDetailWithItsOwnDatasetPrintsItsRecordsForEveryRecord) {
  TMemDataSet items(nullptr);
  items.SetName(QStringLiteral("Items"));
  items.AddField(QStringLiteral("Item"), ftString, 10);
  items.AppendRow({"x"});
  items.AppendRow({"y"});
  items.Open();
  Manager->Datasets()->Add()->SetDataset(&items);
  Add(btDetail, 20, "D");
  Add(btSubDetail, 20, "S")->SetDataset(&items);
  const Log log = Run();
  ASSERT_EQ(log.size(), 15u);
  EXPECT_EQ(Log(log.begin(), log.begin() + 6), (Log{"D:3 p1 y16", "S:x p1 y36", "S:y p1 y56",
                                                    "D:4 p1 y76", "S:x p1 y96", "S:y p1 y116"}));
  EXPECT_EQ(log.back(), "S:y p1 y296");
}

TEST_F(Generation, ColumnsFillSideBySideWithTheirHeadersAndFooters) {
  Report->SetColumnNumber(2);
  Report->SetColumnSpace(10);
  Furniture();
  Add(btColumnHeader, 30, "CH");
  Add(btColumnFooter, 30, "CF");
  Add(btDetail, 300, "D");
  Report->OnBeginColumn = [this](TObject*, int c) {
    Pages.push_back("begin column " + std::to_string(c));
  };
  Report->OnEndColumn = [this](TObject*, int c) {
    Pages.push_back("end column " + std::to_string(c));
  };
  // Column width (761 - 10) / 2 = 375: the second column starts 385 to the right.
  EXPECT_EQ(Run(),
            (Log{"PH p1 c0 x16 y16", "PF p1 c0 x16 y1066", "CH p1 c0 x16 y66", "CF p1 c0 x16 y1036",
                 "begin column 0", "D:3 p1 c0 x16 y96", "D:4 p1 c0 x16 y396", "D:5 p1 c0 x16 y696",
                 "end column 0", "CH p1 c1 x401 y66", "CF p1 c1 x401 y1036", "begin column 1",
                 "D:6 p1 c1 x401 y96", "D:7 p1 c1 x401 y396"}));
}

TEST_F(Generation, EveryBarWalksEveryRecordAndOpensWithTheTitle) {
  Report->SetBarNumber(2);
  Add(btReportTitle, 100, "T");
  Add(btDetail, 100, "D");
  Add(btReportSummary, 50, "S");
  const QStringList bar = {"T p1 b%1 y16",    "D:3 p1 b%1 y116", "D:4 p1 b%1 y216",
                           "D:5 p1 b%1 y316", "D:6 p1 b%1 y416", "D:7 p1 b%1 y516",
                           "S p1 b%1 y616"};
  Log expected;
  for (int b = 0; b < 2; ++b)
    for (const QString& e : bar) expected.push_back(e.arg(b).toStdString());
  EXPECT_EQ(Run(), expected);
  EXPECT_EQ(Report->NumBars(), 2);
}

TEST_F(Generation, TwoPassesNumberPagesOfTheirCount) {
  Report->SetTwoPass(true);
  TLXRBand* footer = Band(btPageFooter, 20);
  const auto text = [&](TLXRControl* object, int left) {
    object->SetLeft(left);
    object->SetWidth(60);
    object->SetHeight(20);
    footer->Objects.Add(object);
  };
  auto* page = new TLXRSysData(footer);
  page->SetSysData(sdPageNo);
  auto* count = new TLXRSysData(footer);
  count->SetSysData(sdPageCount);
  auto* of = new TLXRLabel(footer);
  of->SetDisplayName(QStringLiteral("of"));
  text(page, 0);
  text(of, 100);
  text(count, 200);
  Band(btDetail, 400);
  Report->Prepare();
  ASSERT_EQ(Report->NumPages(), 3);
  for (int p = 0; p < 3; ++p)
    EXPECT_EQ(PageText(*Report->GetPage(p, 0)), QStringLiteral("%1 of 3").arg(p + 1));
}

// Expressions that name the page number print the page they stand on, as system data does,
// in the page header and footer alike.
TEST_F(Generation, PageNumbersInExpressionsAreThoseOfTheirPage) {
  Report->SetTwoPass(true);
  for (const TBandType type : {btPageHeader, btPageFooter}) {
    auto* text = ReportFixture::Add<TLXRExpression>(Band(type, 20));
    text->SetExpression(
        QStringLiteral("'Page ' + INTTOSTR(pageno) + ' of ' + INTTOSTR(PageCount)"));
    text->SetBounds(0, 0, 200, 20);
  }
  Band(btDetail, 400);
  Report->Prepare();
  ASSERT_EQ(Report->NumPages(), 3);
  for (int p = 0; p < 3; ++p)
    EXPECT_EQ(PageText(*Report->GetPage(p, 0)),
              QStringLiteral("Page %1 of 3 Page %1 of 3").arg(p + 1));
}

// Page furniture that names the page and a field shows the record that opens its page, and the
// pages are the same whether or not the program watches the bands or objects print (a report
// nobody watches works those texts out only when a page starts).
TEST_F(Generation, PageFurnitureShowsTheRecordThatOpensItsPage) {
  Report->SetTwoPass(true);
  for (const TBandType type : {btPageHeader, btPageFooter}) {
    auto* text = ReportFixture::Add<TLXRExpression>(Band(type, 20));
    text->SetExpression(
        QStringLiteral("Region + ' ' + INTTOSTR(PageNo) + '/' + INTTOSTR(PageCount)"));
    text->SetBounds(0, 0, 200, 20);
  }
  auto* amount = ReportFixture::Add<TLXRExpression>(Band(btDetail, 400));
  amount->SetExpression(QStringLiteral("Amount"));
  amount->SetBounds(0, 0, 100, 20);
  // The footer is drawn when its page starts, before the rows.
  const QStringList expected = {"North 1/3 North 1/3 3 4", "South 2/3 South 2/3 5 6",
                                "South 3/3 South 3/3 7"};
  enum Watch { Bands, Objects, Nothing };
  for (const Watch watch : {Bands, Objects, Nothing}) {
    SCOPED_TRACE(int(watch));
    Report->AfterBandPrint = nullptr;
    Report->BeforeControlPrint = nullptr;
    if (watch == Bands) Report->AfterBandPrint = [](TObject*, TLXRControl*, bool, bool&) {};
    if (watch == Objects) Report->BeforeControlPrint = [](TObject*, TLXRControl*, bool) {};
    Report->Prepare();
    ASSERT_EQ(Report->NumPages(), 3);
    for (int p = 0; p < 3; ++p)
      EXPECT_EQ(PageText(*Report->GetPage(p, 0)).toStdString(), expected[p].toStdString());
  }
}

// A running total reset by each page counts every row printed on it, also the row that opens
// the page, whether a row, a group header or a group footer starts it. The group footer's page
// starts after the next record was read: the variable counts that record once all the same.
TEST_F(Generation, PageTotalsCountEveryRowOfTheirPage) {
  Add(btGroupHeader, 50, "GH")->SetExpression(QStringLiteral("Region"));
  Add(btGroupFooter, 500, "GF")->SetExpression(QStringLiteral("Region"));
  TLXRBand* detail = Add(btDetail, 300, "D");
  auto* sum = ReportFixture::Add<TLXRExpression>(detail);
  sum->SetExpression(QStringLiteral("Amount"));
  sum->Calculation()->SetCalcType(ctSum);
  sum->Calculation()->SetResetType(rtEndPage);
  TLXRVariable* total = Report->Variables()->Add();
  total->SetName(QStringLiteral("PageTotal"));
  total->SetExpression(QStringLiteral("Amount"));
  total->Calculation()->SetCalcType(ctSum);
  total->Calculation()->SetResetType(rtEndPage);
  std::map<int, std::string> last;
  Report->AfterBandPrint = [&](TObject*, TLXRControl* band, bool measuring, bool&) {
    if (measuring || band != detail) return;
    last[Report->GetCurPage() + 1] =
        (VarToStr(sum->CurValue()) + QLatin1Char('/') + VarToStr(total->CurValue())).toStdString();
  };
  Report->Prepare();
  // North 3 + 4 on page 1, its footer opens page 2 where South begins with 5; 6 and 7 on page
  // 3, and South's footer alone on page 4.
  ASSERT_EQ(Report->NumPages(), 4);
  EXPECT_EQ(last, (std::map<int, std::string>{{1, "7/7"}, {2, "5/5"}, {3, "13/13"}}));
}

TEST_F(Generation, AnEmptyDatasetGivesOnePageOfFurnitureAndSummary) {
  TMemDataSet empty(nullptr);
  empty.AddField(QStringLiteral("Amount"), ftFloat);
  empty.Open();
  Report->SetDataSet(&empty);
  Add(btReportTitle, 100, "T");
  Furniture();
  Add(btDetail, 100, "D");
  Add(btGroupFooter, 100, "GF")->SetExpression(QStringLiteral("Amount"));
  Add(btReportSummary, 50, "S");
  EXPECT_EQ(Run(), (Log{"T p1 y16", "PH p1 y116", "PF p1 y1066", "S p1 y166"}));
  EXPECT_EQ(Report->NumPages(), 1);
}

// Variables and print conditions are parsed once for all records, yet a text changed while the
// report runs, or between runs, counts from the next record on.
TEST_F(Generation, ChangedVariableAndConditionTextsCountFromTheNextRecord) {
  TLXRVariable* total = Report->Variables()->Add();
  total->SetName(QStringLiteral("Total"));
  total->SetExpression(QStringLiteral("Amount"));
  total->Calculation()->SetCalcType(ctSum);
  TLXRBand* detail = Add(btDetail, 20, "D");
  detail->LXPrintWhen()->SetShowIf(QStringLiteral("Amount < 5"));
  TLXRBand* summary = Add(btReportSummary, 20, "S");
  Variant atSummary;
  bool firstRun = true;
  Report->BeforeBandPrint = [&](TObject*, TLXRControl* band, bool measuring) {
    if (measuring) return;
    if (band == summary) atSummary = total->CurValue();
    // From the record after 4 on: the variable doubles, the rows above 5 print.
    if (firstRun && band == detail &&
        Report->DataSet()->FieldByName(QStringLiteral("Amount"))->AsFloat() == 4) {
      total->SetExpression(QStringLiteral("Amount * 2"));
      detail->LXPrintWhen()->SetShowIf(QStringLiteral("Amount > 5"));
    }
  };
  // 3 + 4 + 2 * (5 + 6 + 7); the rows of 3, 4, 6 and 7 print.
  EXPECT_EQ(Run(), (Log{"D:3 p1 y16", "D:4 p1 y36", "D:6 p1 y56", "D:7 p1 y76", "S p1 y96"}));
  EXPECT_DOUBLE_EQ(atSummary.AsDouble(), 43.0);
  // Another run reads the texts as they stand now.
  firstRun = false;
  total->SetExpression(QStringLiteral("Amount * 10"));
  detail->LXPrintWhen()->SetShowIf(QStringLiteral("Amount <> 5"));
  EXPECT_EQ(Run(), (Log{"D:3 p1 y16", "D:4 p1 y36", "D:6 p1 y56", "D:7 p1 y76", "S p1 y96"}));
  EXPECT_DOUBLE_EQ(atSummary.AsDouble(), 250.0);
}

// Without a detail band the records are still walked, each once, and the groups close in order.
TEST_F(Generation, AReportWithoutDetailBandsWalksItsRecords) {
  Add(btGroupHeader, 50, "GH")->SetExpression(QStringLiteral("Region"));
  Add(btGroupFooter, 50, "GF")->SetExpression(QStringLiteral("Region"));
  TLXRVariable* rows = Report->Variables()->Add();
  rows->SetName(QStringLiteral("Rows"));
  rows->SetExpression(QStringLiteral("1"));
  rows->Calculation()->SetCalcType(ctSum);
  EXPECT_EQ(Run(), (Log{"GH p1 y16", "GF p1 y66", "GH p1 y116", "GF p1 y166"}));
}

// A variable summed on every row sees each record once: the first one too, and the last one
// only once although the record pointer stays on it at the end.
TEST_F(Generation, VariablesOnEveryRowCountEachRecordOnce) {
  TLXRVariable* total = Report->Variables()->Add();
  total->SetName(QStringLiteral("Total"));
  total->SetExpression(QStringLiteral("Amount"));
  total->Calculation()->SetCalcType(ctSum);
  Add(btDetail, 20, "D");
  TLXRBand* summary = Add(btReportSummary, 20, "S");
  Variant atSummary;
  Report->BeforeBandPrint = [&](TObject*, TLXRControl* band, bool measuring) {
    if (band == summary && !measuring) atSummary = total->CurValue();
  };
  Run();
  EXPECT_DOUBLE_EQ(atSummary.AsDouble(), 25.0);
}

TEST_F(Generation, ACancelStopsTheRecordsButEveryBarStillGetsItsFirstPageAndSummary) {
  Report->SetBarNumber(2);
  Report->SetAnimatedStatus(true);
  Add(btReportTitle, 100, "T");
  Add(btDetail, 100, "D");
  Add(btReportSummary, 50, "S");
  Report->BeforeBandPrint = [&](TObject*, TLXRControl*, bool measuring) {
    if (!measuring && Pages.size() == 3 && ProgressDlg())
      QTest::mouseClick(ProgressDlg()->btnCancel, Qt::LeftButton);
  };
  EXPECT_EQ(Run(), (Log{"T p1 b0 y16", "D:3 p1 b0 y116", "D:4 p1 b0 y216", "D:5 p1 b0 y316",
                        "S p1 b0 y416", "T p1 b1 y16", "S p1 b1 y116"}));
  EXPECT_TRUE(Report->Prepared());
  EXPECT_EQ(Report->ReportState(), rsNone);
  EXPECT_EQ(ProgressDlg(), nullptr);
  // The preview may show the pages, but they pass for no whole report: no file is made of them.
  EXPECT_TRUE(Report->PreparationCanceled());
  QTemporaryDir dir;
  EXPECT_THROW(Report->SavePreparedReport(dir.filePath(QStringLiteral("cut.lrp"))),
               ELXRExportError);
  EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("cut.lrp"))));
  // A run that is not cancelled clears the mark.
  Report->BeforeBandPrint = nullptr;
  Run();
  EXPECT_FALSE(Report->PreparationCanceled());
}

// Parameters are asked once per preparation, also with two passes, and only when one must be;
// a cancelled dialog leaves the pages of the last run in place.
TEST_F(Generation, ParametersAreAskedOncePerRunAndCancelKeepsTheOldPages) {
  Add(btDetail, 100, "D");
  Report->SetTwoPass(true);
  TLXRParameter* region = Report->Parameters()->Add();
  region->SetName(QStringLiteral("Region"));
  region->SetParameterMode(pmAskUndefined);
  int shown = 0;
  TModalResult answer = mrOk;
  TModalRunnerScope scope([&](QDialog*) {
    ++shown;
    return answer;
  });
  EXPECT_EQ(Run().size(), 10u);  // five details in each pass
  EXPECT_EQ(shown, 1);

  region->SetValue(Variant(QStringLiteral("North")));
  Run();
  EXPECT_EQ(shown, 1);  // a value is set: nothing to ask

  region->SetParameterMode(pmAskAlways);
  answer = mrCancel;
  const TPageInfo* before = Report->GetPage(0, 0);
  EXPECT_TRUE(Run().empty());
  EXPECT_EQ(shown, 2);
  EXPECT_TRUE(Report->Prepared());
  EXPECT_EQ(Report->NumPages(), 1);
  EXPECT_EQ(Report->GetPage(0, 0), before);
}

// A first pass cancelled in the progress dialog is recorded again; the parameters are not asked
// a second time for it.
TEST_F(Generation, ACancelledFirstPassAsksTheParametersOnce) {
  Add(btDetail, 100, "D");
  Report->SetTwoPass(true);
  Report->SetAnimatedStatus(true);
  Report->Parameters()->Add()->SetName(QStringLiteral("Region"));  // asked always
  int shown = 0;
  TModalRunnerScope scope([&](QDialog*) {
    ++shown;
    return mrOk;
  });
  Report->BeforeBandPrint = [&](TObject*, TLXRControl*, bool measuring) {
    if (!measuring && Report->Measuring() && Pages.size() == 2 && ProgressDlg())
      QTest::mouseClick(ProgressDlg()->btnCancel, Qt::LeftButton);
  };
  const Log log = Run();
  EXPECT_EQ(shown, 1);
  EXPECT_TRUE(Report->Prepared());
  EXPECT_FALSE(log.empty());
}

// Runs over the same orders read from an SQLite file give the same pages.
TEST_F(Generation, AnSQLiteDatasetGivesTheSamePages) {
  Furniture();
  Add(btGroupHeader, 50, "GH")->SetExpression(QStringLiteral("Region"));
  Add(btGroupFooter, 50, "GF")->SetExpression(QStringLiteral("Region"));
  Add(btDetail, 200, "D");
  const Log fromMemory = Run();

  QTemporaryDir dir;
  const QString file = dir.filePath(QStringLiteral("orders.db"));
  QFile(file).open(QIODevice::WriteOnly);  // an empty file is an empty database
  TSQLConnection connection(nullptr);
  connection.SetDatabaseName(file);
  connection.SetReadOnly(false);  // fills the database itself
  connection.ExecuteDirect(QStringLiteral("CREATE TABLE orders(region TEXT, amount REAL)"));
  connection.ExecuteDirect(
      QStringLiteral("INSERT INTO orders VALUES ('North', 3), ('North', 4), ('South', 5), "
                     "('South', 6), ('South', 7)"));
  TSQLQuery query(nullptr);
  query.SetName(QStringLiteral("Orders"));
  query.SetConnection(&connection);
  query.SQL()->SetText(QStringLiteral("SELECT region AS Region, amount AS Amount FROM orders"));
  query.Open();
  Manager->Datasets()->Clear();
  Manager->Datasets()->Add()->SetDataset(&query);
  Report->SetDataSet(&query);
  EXPECT_EQ(Run(), fromMemory);
  EXPECT_EQ(fromMemory.size(), 13u);
}

// --- Failures

TEST_F(Generation, AMissingClosedOrCrampedSetupIsRefusedBeforeAnyPage) {
  Add(btDetail, 100, "D");
  Run();
  ASSERT_EQ(Report->NumPages(), 1);
  const auto refusal = [&](const std::function<void()>& arrange) {
    arrange();
    try {
      Report->Prepare();
    } catch (const Exception& e) {
      EXPECT_EQ(Report->NumPages(), 1);
      EXPECT_TRUE(Report->Prepared());
      return e.Message();
    }
    return QStringLiteral("no error");
  };
  EXPECT_EQ(refusal([&] { Report->SetDataSet(nullptr); }),
            QStringLiteral("Property DataSet wasn't specified."));
  EXPECT_EQ(refusal([&] {
              Report->SetDataSet(Orders.get());
              Orders->Close();
            }),
            QStringLiteral("Dataset is not active."));
  EXPECT_TRUE(refusal([&] {
                Orders->Open();
                Report->SetColumnNumber(2);
                Report->SetColumnSpace(800);
              }).contains(QStringLiteral("no room")));
}

TEST_F(Generation, AFailingExpressionLeavesTheDatasetAndReportAsTheyWere) {
  TLXRBand* detail = Add(btDetail, 20, "D");
  auto* boom = ReportFixture::Add<TLXRExpression>(detail);
  boom->SetExpression(QStringLiteral("Boom"));
  Report->OnGetVariable = [&](TObject*, const QString& name, bool& accept, TFieldType&,
                              Variant& value) {
    if (name != QStringLiteral("Boom")) return;
    if (Orders->FieldByName(QStringLiteral("Amount"))->AsFloat() == 6.0)
      throw EConvertError(QStringLiteral("no value for the sixth"));
    accept = true;
    value = Variant(1);
  };
  Orders->First();
  Orders->Next();
  EXPECT_THROW(Report->Prepare(), ELXRExpressionError);
  EXPECT_EQ(Report->ReportState(), rsNone);
  EXPECT_FALSE(Orders->ControlsDisabled());
  EXPECT_DOUBLE_EQ(Orders->FieldByName(QStringLiteral("Amount"))->AsFloat(), 4.0);
  EXPECT_FALSE(Report->Prepared());
}

// An expression that fails names its band, its object and itself, in the message and as
// fields: an object's value, a print condition and a band's group expression.
TEST_F(Generation, AFailingExpressionNamesItsBandObjectAndText) {
  struct Case {
    const char* name;
    std::function<void(TLXRBand* detail, TLXRExpression* memo)> arrange;
    const char* band;
    const char* object;
    const char* expression;
  };
  const Case cases[] = {
      {"value",
       [](TLXRBand*, TLXRExpression* memo) { memo->SetExpression(QStringLiteral("SUM(x")); },
       "Detail1", "Memo3", "SUM(x"},
      {"print condition",
       [](TLXRBand*, TLXRExpression* memo) {
         memo->LXPrintWhen()->SetShowIf(QStringLiteral("Nowhere > 1"));
       },
       "Detail1", "Memo3", "Nowhere > 1"},
      {"group",
       [this](TLXRBand*, TLXRExpression*) {
         TLXRBand* group = Add(btGroupHeader, 20, "GH");
         group->SetDisplayName(QStringLiteral("Regions"));
         group->SetExpression(QStringLiteral("Region +"));
       },
       "Regions", "Regions", "Region +"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    TLXRBand* detail = Add(btDetail, 20, "D");
    detail->SetDisplayName(QStringLiteral("Detail1"));
    auto* memo = ReportFixture::Add<TLXRExpression>(detail);
    memo->SetDisplayName(QStringLiteral("Memo3"));
    memo->SetExpression(QStringLiteral("Amount"));
    c.arrange(detail, memo);
    for (const bool twoPass : {false, true}) {
      Report->SetTwoPass(twoPass);
      try {
        Report->Prepare();
        ADD_FAILURE() << "no error";
      } catch (const ELXRExpressionError& e) {
        EXPECT_EQ(e.Band(), QLatin1String(c.band));
        EXPECT_EQ(e.Object(), QLatin1String(c.object));
        EXPECT_EQ(e.Expression(), QLatin1String(c.expression));
        EXPECT_FALSE(e.Reason().isEmpty());
        EXPECT_TRUE(e.Message().startsWith(
            QStringLiteral("Band '%1', object '%2', expression '%3': ")
                .arg(QLatin1String(c.band), QLatin1String(c.object), QLatin1String(c.expression))))
            << e.Message().toStdString();
        EXPECT_TRUE(e.Message().endsWith(e.Reason()));
      }
    }
  }
}

// A two-pass run whose measuring pass fails keeps its pages as a failing single pass does:
// recorded up to the failure, with everything drawn on them.
TEST_F(Generation, AFailingFirstOfTwoPassesKeepsItsPagesDrawn) {
  Report->SetTwoPass(true);
  TLXRBand* detail = Add(btDetail, 400, "D");
  auto* amount = ReportFixture::Add<TLXRExpression>(detail);
  amount->SetExpression(QStringLiteral("Amount"));
  amount->SetBounds(0, 0, 100, 20);
  int failures = 0;
  Report->BeforeBandPrint = [&](TObject*, TLXRControl*, bool) {
    if (Orders->FieldByName(QStringLiteral("Amount"))->AsFloat() == 6.0) {
      ++failures;
      throw EConvertError(QStringLiteral("no row six"));
    }
  };
  EXPECT_THROW(Report->Prepare(), EConvertError);
  EXPECT_EQ(failures, 2);  // measured, then recorded up to the same row
  EXPECT_FALSE(Report->Prepared());
  ASSERT_EQ(Report->NumPages(), 2);
  EXPECT_EQ(PageText(*Report->GetPage(0, 0)), QStringLiteral("3 4"));
  EXPECT_EQ(PageText(*Report->GetPage(1, 0)), QStringLiteral("5"));
}

}  // namespace
}  // namespace lxr::test
