// Bands: measuring and drawing their objects (events, bar filter, placement, stretch), group
// values and linked footers, and the dry run that measures a whole group.
#include <gtest/gtest.h>

#include "engine/text_objects.h"
#include "platform/data/dataset.h"
#include "tests/engine/control_fixture.h"
#include "tests/engine/report_fixture.h"

namespace lxr::test {
namespace {

// Fixture with a single 60-high detail band and an open page; the NoPageIsAClearError test shows
// PrintBand throws once no page is open.
class BandPrint : public ReportFixture {
 protected:
  void SetUp() override {
    ReportFixture::SetUp();
    Report->DeleteAllBands();
    Detail = Band(btDetail, 60);
    OpenPage();
  }
  // Hooks all four print events so each appends a line to Events, with the measuring flag printed
  // as 1 or 0. The lambdas capture a pointer to Events, and the last one also captures this so it
  // reads AbortAt at call time, which lets a test set AbortAt after calling this. The returned
  // vector is always empty.
  std::vector<QString> LogEvents() {
    std::vector<QString>* log = &Events;
    const auto name = [](TLXRControl* c) { return c->DisplayName(); };
    Report->BeforeBandPrint = [=](TObject*, TLXRControl* c, bool pre) {
      log->push_back(QStringLiteral("before band %1 %2").arg(name(c)).arg(pre));
    };
    Report->AfterBandPrint = [=](TObject*, TLXRControl* c, bool pre, bool&) {
      log->push_back(QStringLiteral("after band %1 %2").arg(name(c)).arg(pre));
    };
    Report->BeforeControlPrint = [=](TObject*, TLXRControl* c, bool pre) {
      log->push_back(QStringLiteral("before %1 %2").arg(name(c)).arg(pre));
    };
    Report->AfterControlPrint = [=, this](TObject*, TLXRControl* c, bool pre, bool& abort) {
      log->push_back(QStringLiteral("after %1 %2").arg(name(c)).arg(pre));
      // Setting abort stops the band from visiting the objects after this one.
      abort = c->DisplayName() == AbortAt;
    };
    return {};
  }
  TLXRBand* Detail = nullptr;
  // Log of the event lines written by the LogEvents hooks, in the order they fire.
  std::vector<QString> Events;
  // Display name of the object whose after-event requests the abort.
  QString AbortAt;
};

// The abort after B means C gets no events at all and is never called, while the band's own
// after-event still closes the log.
TEST_F(BandPrint, EventsSurroundTheBandAndEveryObjectAndAbortEndsTheObjects) {
  LogEvents();
  auto* a = Add<TProbe>(Detail);
  a->SetDisplayName(QStringLiteral("A"));
  auto* b = Add<TProbe>(Detail);
  b->SetDisplayName(QStringLiteral("B"));
  b->SetVisible(false);  // skipped, but its events still fire
  auto* c = Add<TProbe>(Detail);
  c->SetDisplayName(QStringLiteral("C"));
  Detail->SetDisplayName(QStringLiteral("D"));
  AbortAt = QStringLiteral("B");
  // A band that does not stretch answers its design height of 60, not the 100..160 range it was
  // given.
  EXPECT_EQ(Detail->PrintBand(100, 160, LXRMeasureOnly), 60);
  const std::vector<QString> expected = {"before band D 1", "before A 1", "after A 1",
                                         "before B 1",      "after B 1",  "after band D 1"};
  EXPECT_EQ(Events, expected);
  EXPECT_EQ(a->Calls.size(), 1u);
  EXPECT_TRUE(c->Calls.empty());
}

// An invisible band still fires both band events with the flag 0 and answers 0. A band that cannot
// be printed answers 0 after only the before-event, and its objects are never called.
TEST_F(BandPrint, InvisibleAndUnprintableBands) {
  LogEvents();
  Detail->SetDisplayName(QStringLiteral("D"));
  auto* probe = Add<TProbe>(Detail);
  probe->SetDisplayName(QStringLiteral("P"));
  Detail->SetVisible(false);
  EXPECT_EQ(Detail->PrintBand(0, 60, 0), 0);
  EXPECT_EQ(Events, (std::vector<QString>{"before band D 0", "after band D 0"}));
  Events.clear();
  Detail->SetVisible(true);
  Detail->SetCanBePrinted(false);
  EXPECT_EQ(Detail->PrintBand(0, 60, 0), 0);
  EXPECT_EQ(Events, (std::vector<QString>{"before band D 0"}));
  EXPECT_TRUE(probe->Calls.empty());
}

TEST_F(BandPrint, HeightOfFixedAndStretchingBands) {
  auto* probe = Add<TProbe>(Detail);
  probe->SetBounds(10, 5, 50, 20);
  probe->Answer = 12;
  // A fixed band answers its own height whatever its objects need, without asking them.
  EXPECT_EQ(Detail->PrintBand(100, 160, LXRMeasureOnly), 60);
  EXPECT_TRUE(probe->Calls.empty());
  // A stretching band answers the lowest object bottom, here less than its design height.
  Detail->SetStretch(true);
  // Stretch height is the object's top plus its answer, 5 + 12 = 17.
  EXPECT_EQ(Detail->PrintBand(100, 160, LXRMeasureOnly), 17);
  ASSERT_EQ(probe->Calls.size(), 1u);
  // Stretched objects are given the band's whole range.
  EXPECT_EQ(probe->Calls[0].Rect, (TRect{17, 100, 67, 160}));
  // Two PrintBand calls were made on this band, so the line number ends at 2.
  EXPECT_EQ(Detail->LineNo(), 2);  // every measuring call counts a printing
}

// With Answer 20 inside the band's range 100..160: designed keeps top 100 + 5, top is 100, bottom
// is 160 - 20 = 140, and centre is 100 + (60 - 20) / 2 = 120.
TEST_F(BandPrint, PlacementInsideTheBand) {
  struct Case {
    TLXRObjectPosition position;
    int expectedTop;
  } cases[] = {{opDesigned, 100 + 5}, {opTopBand, 100}, {opBottomBand, 140}, {opCenterBand, 120}};
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.position));
    // Clears the previous case's probe so each case draws exactly one object.
    Detail->DeleteAllElements();
    auto* probe = Add<TProbe>(Detail);
    probe->SetBounds(10, 5, 50, 20);
    probe->SetObjectPosition(c.position);
    probe->Answer = 20;
    Detail->PrintBand(100, 160, 0);
    ASSERT_FALSE(probe->Calls.empty());
    const TProbe::Call& draw = probe->Calls.back();
    EXPECT_FALSE(draw.Measuring);
    EXPECT_EQ(draw.Rect.Top, c.expectedTop);
    EXPECT_EQ(draw.Rect.Height(), 20);
    // Only objects placed by the band are measured first.
    EXPECT_EQ(probe->Calls.size(), c.position == opDesigned || c.position == opTopBand ? 1u : 2u);
  }
}

// Left 20 falls in the first bar and left 320 in the second. The second print, after
// NewPage(true), goes to bar 1 of page 0.
TEST_F(BandPrint, ObjectsPrintInTheBarTheirLeftEdgeLiesIn) {
  auto* first = Add<TLXRLabel>(Detail);
  first->SetBounds(20, 0, 100, 20);
  first->SetDisplayName(QStringLiteral("first bar"));
  auto* second = Add<TLXRLabel>(Detail);
  second->SetBounds(320, 0, 100, 20);
  second->SetDisplayName(QStringLiteral("second bar"));
  Detail->PrintBand(200, 260, 0);
  Report->NewPage(true);
  // With 300-wide bars, left 320 lies 20 into bar 1, so adding ColumnLeft 7 gives an X of at least
  // 27, plus any inset the label adds (checked below 40).
  Report->Cursor().BarWidth = 300;
  Report->Cursor().ColumnLeft = 7;
  Detail->PrintBand(200, 260, 0);
  Report->EndDoc();
  const auto bar0 = TextRecords(*Report->GetPage(0, 0)->Data());
  const auto bar1 = TextRecords(*Report->GetPage(0, 1)->Data());
  ASSERT_EQ(bar0.size(), 1u);
  EXPECT_EQ(bar0[0].Text, QStringLiteral("first bar"));
  ASSERT_EQ(bar1.size(), 1u);
  EXPECT_EQ(bar1[0].Text, QStringLiteral("second bar"));
  // Both start at the same place of their strip, from the column's left edge.
  EXPECT_EQ(bar0[0].X, bar1[0].X);
  EXPECT_GE(bar1[0].X, 27);
  EXPECT_LT(bar1[0].X, 40);
}

// A stretching band measures every object, even one whose left edge lies in another bar.
TEST_F(BandPrint, MeasuringConsidersTheObjectsOfEveryBar) {
  Detail->SetStretch(true);
  auto* far = Add<TProbe>(Detail);
  far->SetBounds(620, 30, 50, 20);  // third bar
  far->Answer = 25;
  // 30 + 25 = 55: the far object sets the height although it is in the third bar.
  EXPECT_EQ(Detail->PrintBand(0, 100, LXRMeasureOnly), 55);
  Detail->PrintBand(0, 100, 0);
  // The drawing pass in bar 0 skips it, so the only call is the earlier measuring one.
  EXPECT_EQ(far->Calls.size(), 1u);  // not drawn in bar 0
}

// With BarWidth 0 every object prints in the one bar; left 30 is only shifted right by 7, to 37.
TEST_F(BandPrint, NoBarWidthMeansOneBarAndNoDivisionByZero) {
  Report->Cursor().BarWidth = 0;
  auto* probe = Add<TProbe>(Detail);
  probe->SetBounds(30, 0, 50, 20);
  Detail->PrintBand(0, 60, 0);
  ASSERT_EQ(probe->Calls.size(), 1u);
  EXPECT_EQ(probe->Calls[0].Rect.Left, 37);
}

// The outline text is the Region of the first record. The entry takes the band's top (40) and page
// 0, and a measuring pass adds no entry.
TEST_F(BandPrint, OutlineEntryOnDrawingOnly) {
  Orders->First();
  Detail->SetOutlineExpression(QStringLiteral("Region"));
  Detail->PrintBand(40, 100, LXRMeasureOnly);
  EXPECT_EQ(Report->Outlines()->Count(), 0);
  Detail->PrintBand(40, 100, 0);
  ASSERT_EQ(Report->Outlines()->Count(), 1);
  const TLXROutline* entry = (*Report->Outlines())[0];
  EXPECT_EQ(entry->Text(), QStringLiteral("North"));
  EXPECT_EQ(entry->Top(), 40);
  EXPECT_EQ(entry->PageNo(), 0);
}

TEST_F(BandPrint, NoPageIsAClearError) {
  Report->EndDoc();
  try {
    Detail->PrintBand(0, 60, LXRMeasureOnly);
    FAIL() << "printed without a page";
  } catch (const EInvalidOperation& e) {
    EXPECT_TRUE(e.Message().contains(QStringLiteral("no page")));
  }
}

// Design painting with two bars and two columns passes the band itself and the rect {0, 2, 400,
// 49} to OnDrawGrid. It still draws the band's label, and it leaves the canvas pen colour as the
// caller set it.
TEST_F(BandPrint, DesignPaintCallsTheGridHookAndKeepsThePen) {
  Report->SetBarNumber(2);
  Report->SetColumnNumber(2);
  Detail->SetBounds(0, 0, 400, 50);
  Add<TLXRLabel>(Detail)->SetDisplayName(QStringLiteral("designed"));
  TRect grid{};
  Detail->OnDrawGrid = [&](TObject* sender, const TRect& r) {
    EXPECT_EQ(sender, Detail);
    grid = r;
  };
  TMetafile metafile;
  TColor penAfter = clNone;
  RecordInto(metafile, 400, 50, [&](TCanvas& canvas) {
    canvas.Pen()->SetColor(clRed);
    Detail->Paint(canvas, 50);
    penAfter = canvas.Pen()->Color();
  });
  EXPECT_EQ(grid, (TRect{0, 2, 400, 49}));
  EXPECT_EQ(penAfter, clRed);
  const auto texts = TextRecords(metafile);
  ASSERT_EQ(texts.size(), 1u);
  EXPECT_EQ(texts[0].Text, QStringLiteral("designed"));
}

// ---- Groups ---------------------------------------------------------------------------------

class BandGroups : public ReportFixture {
 protected:
  // Page header, a 5-high detail and page footer, then a group on Region. AddGroup returns the new
  // header and footer indexes through h and f. Each test starts on record 1.
  void SetUp() override {
    ReportFixture::SetUp();
    Report->DeleteAllBands();
    Band(btPageHeader, 30);
    Band(btDetail, 5);
    Band(btPageFooter, 30);
    int h = 0, f = 0;
    Report->AddGroup(h, f, false, false, false, 0, QStringLiteral("Region"));
    Header = Report->GetBand(h);
    Footer = Report->GetBand(f);
    Header->SetHeight(10);
    Footer->SetHeight(7);
    Detail = Report->GetBand(Report->GetIndexBand(btDetail));
    OpenPage();
    Orders->First();
  }
  TLXRBand* Header = nullptr;
  TLXRBand* Footer = nullptr;
  TLXRBand* Detail = nullptr;
};

// A header and footer are linked only while their expressions match exactly; the detail band has
// no link. UpdateGroupValue stores the current record's Region in the header and also primes the
// footer's previous value.
TEST_F(BandGroups, LinkedFootersAndGroupValues) {
  EXPECT_EQ(Header->GetLinkedFooterIndex(), Footer->GetBandIndex());
  EXPECT_EQ(Footer->GetLinkedFooterIndex(), Header->GetBandIndex());
  EXPECT_EQ(Detail->GetLinkedFooterIndex(), -1);
  Footer->SetExpression(QStringLiteral("region"));  // case matters
  EXPECT_EQ(Header->GetLinkedFooterIndex(), -1);
  Footer->SetExpression(QStringLiteral("Region"));

  Header->UpdateGroupValue();
  EXPECT_EQ(Header->CurValue().AsString(), QStringLiteral("North"));
  EXPECT_EQ(Footer->PrevValue().AsString(), QStringLiteral("North"));  // primed
  Detail->UpdateGroupValue();                                          // not a group band: nothing
  EXPECT_TRUE(VarIsEmpty(Detail->CurValue()) || VarIsNull(Detail->CurValue()));
}

// The inner group's footer lands just before the outer footer. The inner footer reports a change
// when the outer footer's value changes, even though its own value is the same.
TEST_F(BandGroups, AnInnerFooterClosesWhenTheOuterGroupCloses) {
  int h = 0, f = 0;
  Report->AddGroup(h, f, false, false, false, 0, QStringLiteral("Amount > 100"));
  TLXRBand* inner = Report->GetBand(f);
  ASSERT_EQ(Report->GetBand(f + 1), Footer);
  inner->SetPrevValue(Variant(QStringLiteral("False")));
  inner->SetCurValue(Variant(QStringLiteral("False")));
  Footer->SetPrevValue(Variant(QStringLiteral("North")));
  Footer->SetCurValue(Variant(QStringLiteral("North")));
  EXPECT_FALSE(inner->ValueChanged());
  Footer->SetCurValue(Variant(QStringLiteral("South")));
  EXPECT_TRUE(inner->ValueChanged());
}

// Sets up a summed report variable and an averaged detail expression, then computes current
// values, so the walk has running totals it must put back.
TEST_F(BandGroups, FullGroupHeightWalksTheGroupAndRestoresEverything) {
  TLXRVariable* total = Report->Variables()->Add();
  total->SetName(QStringLiteral("Total"));
  total->SetExpression(QStringLiteral("Amount"));
  total->Calculation()->SetCalcType(ctSum);
  auto* sum = Add<TLXRExpression>(Detail);
  sum->SetExpression(QStringLiteral("Amount"));
  sum->Calculation()->SetCalcType(ctAverage);
  Report->SetReportState(rsPrepare);
  Report->ResetPrintedValues(rtEndReport, QString());
  Report->UpdateCurValues(-1, -1, uvOnlyCustomVariables, QString(), QString());
  Report->UpdateCurValues(-1, -1, uvAllBand, QString(), QString());
  Header->UpdateGroupValue();
  Header->SetLinkedBand(Header->GetLinkedFooterIndex());  // the one stored value the walk writes
  // Snapshot of the whole report as text, compared after the walk to show nothing stored changed.
  const QByteArray before = ComponentToText(Report.get());
  const Variant headerCur = Header->CurValue(), footerPrev = Footer->PrevValue();
  const Variant totalCur = total->CurValue(), sumCur = sum->CurValue();
  const int sumCount = sum->ValueCount();

  // Header 10, two North details of 5, then the footer 7 when South begins.
  EXPECT_EQ(Header->GetFullGroupHeight(0, 1000), 27);
  EXPECT_EQ(Header->LinkedBand(), Footer->GetBandIndex());

  EXPECT_EQ(Orders->RecNo(), 1);
  EXPECT_EQ(ComponentToText(Report.get()).toStdString(), before.toStdString());
  EXPECT_EQ(Header->CurValue().AsString(), headerCur.AsString());
  EXPECT_EQ(Footer->PrevValue().AsString(), footerPrev.AsString());
  EXPECT_TRUE(VarIsNull(Header->PrevValue()));
  EXPECT_EQ(total->CurValue().AsString(), totalCur.AsString());
  EXPECT_EQ(sum->CurValue().AsString(), sumCur.AsString());
  EXPECT_EQ(sum->ValueCount(), sumCount);
  for (TLXRBand* band : Report->Bands()) EXPECT_EQ(band->LineNo(), 1);

  // From the second group on, the walk runs to the end of the data.
  Orders->SetRecNo(3);
  Header->UpdateGroupValue();
  // Starting at record 3: header 10 + three details of 5 + footer 7 = 32.
  EXPECT_EQ(Header->GetFullGroupHeight(0, 1000), 10 + 3 * 5 + 7);
  EXPECT_EQ(Orders->RecNo(), 3);
}

// Returns 0 for a band that is not a header, for a header that starts a new page, and for a header
// without a matching footer.
TEST_F(BandGroups, FullGroupHeightStopsEarly) {
  Header->UpdateGroupValue();
  EXPECT_EQ(Detail->GetFullGroupHeight(0, 1000), 0);  // not a header
  // The walk stops as soon as the page is full.
  EXPECT_EQ(Header->GetFullGroupHeight(990, 1000), 15);
  Header->SetNewPage(true);
  EXPECT_EQ(Header->GetFullGroupHeight(0, 1000), 0);
  Header->SetNewPage(false);
  Footer->SetExpression(QStringLiteral("Other"));  // no footer
  EXPECT_EQ(Header->GetFullGroupHeight(0, 1000), 0);
  EXPECT_EQ(Orders->RecNo(), 1);
}

TEST_F(BandGroups, FullGroupHeightEndsWithoutADetailBand) {
  // Nothing in the group moves the dataset: the walk must still end.
  Report->DeleteBand(Detail->GetBandIndex());
  Header->UpdateGroupValue();
  // Only the header's 10 is counted; the footer is not reached and the record stays at 1.
  EXPECT_EQ(Header->GetFullGroupHeight(0, 1000), 10);
  EXPECT_EQ(Orders->RecNo(), 1);
}

TEST_F(BandGroups, FullGroupHeightWithSubDetailsMovesOnceAfterTheLast) {
  Band(btSubDetail, 2);
  Band(btSubDetail, 3);
  Header->UpdateGroupValue();
  // Sub-details are not measured; the record moves once per pass, after the last of them.
  EXPECT_EQ(Header->GetFullGroupHeight(0, 1000), 10 + 2 * 5 + 7);
  EXPECT_EQ(Orders->RecNo(), 1);
}

// Setting the report's own dataset stores nothing, so the band keeps following the report. A
// separate dataset is stored, but once freed the band forgets it and falls back to Orders.
TEST_F(BandGroups, BandDatasetFollowsTheReportAndForgetsFreedDatasets) {
  Detail->SetDataset(Orders.get());
  EXPECT_EQ(Detail->OwnDataset(), nullptr);
  auto other = std::make_unique<TMemDataSet>(nullptr);
  other->AddField(QStringLiteral("X"), ftInteger);
  Detail->SetDataset(other.get());
  EXPECT_EQ(Detail->GetDataset(), other.get());
  other.reset();
  EXPECT_EQ(Detail->OwnDataset(), nullptr);
  EXPECT_EQ(Detail->GetDataset(), Orders.get());
}

}  // namespace
}  // namespace lxr::test
