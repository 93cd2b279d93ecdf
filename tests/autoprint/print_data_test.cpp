// The dataset printer on recorded pages: what lands on the page metafiles is read back.
#include "autoprint/print_data.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <algorithm>
#include <memory>
#include <tuple>
#include <vector>

#include "autoprint/auto_print_startup.h"
#include "platform/core/datetime.h"
#include "platform/core/filer.h"
#include "platform/data/mem_dataset.h"
#include "platform/graphics/emf_enumerator.h"
#include "platform/graphics/emf_format.h"
#include "platform/graphics/metafile_canvas.h"
#include "tests/autoprint/recorded_pages.h"
#include "tests/engine/control_fixture.h"

namespace lxr::test {
namespace {

// The fixture registers the autoprint classes, then builds the dataset "Orders" with five rows:
// North 3 and 4, South 10, 1 and 6. The group sums are therefore 7 and 17, and the grand sum is
// 24. The printer takes its columns from this dataset.
class PrintDataTest : public ::testing::Test {
 protected:
  // The header prints the time: tests comparing two runs must not see a second pass between.
  const TClockOverride Clock{QDateTime(QDate(2026, 12, 14), QTime(14, 32, 9))};
  void SetUp() override {
    RegisterAutoPrintClasses();
    Owner = std::make_unique<TComponent>(nullptr);
    Data = new TMemDataSet(Owner.get());
    Data->SetName(QStringLiteral("Orders"));
    Data->AddField(QStringLiteral("Region"), ftString, 8);
    Data->AddField(QStringLiteral("Amount"), ftInteger);
    for (const auto& [region, amount] : std::vector<std::pair<const char*, int>>{
             {"North", 3}, {"North", 4}, {"South", 10}, {"South", 1}, {"South", 6}})
      Data->AppendRow({QString::fromLatin1(region), amount});
    Data->Open();
    Printer = new TLXPrintData(Owner.get());
    Printer->SetAnimatedStatus(false);
    Printer->SetColumnSource(csDataSet);
    Printer->SetDataSet(Data);
  }

  // All texts of all pages of bar 0, in page order.
  QStringList AllTexts(int bar = 0) const {
    // Pages of other bars are skipped by their intNumBar, so a multi-bar table reads as one column
    // strip.
    QStringList out;
    for (const auto& p : Printer->Pages())
      if (p->intNumBar == bar) out += TextsOf(*p);
    return out;
  }

  // The new calculation is held by the printer's Calculations collection. Its value and its
  // caption go to the same column unless the caption column is changed later.
  TLXRACalculation* Total(const QString& expr, TCalcType type, int column) {
    TLXRACalculation* c = Printer->Calculations()->Add();
    c->SetFieldName(expr);
    c->Calculation()->SetCalcType(type);
    c->SetFieldColNum(column);
    c->SetCaptionColNum(column);
    return c;
  }

  // Owner is the owner of Data and Printer, and of every dataset a test creates. The raw pointers
  // do not own anything.
  std::unique_ptr<TComponent> Owner;
  TMemDataSet* Data = nullptr;
  TLXPrintData* Printer = nullptr;
};

// ---- Macros -----------------------------------------------------------------------------------

TEST_F(PrintDataTest, MacrosExpandAndChooseTheirPass) {
  // Page index 2 prints as "page 3" through %PN. Bar index 0 prints as "1" through %BN.
  Printer->SetCurPage(2);
  Printer->SetCurBar(0);
  struct Case {
    const char* Line;
    bool PagePass;
    const char* Text;
    bool Printed;
    TAlignment Alignment;
    TBevels Bevel;
  };
  // The cases show that lines starting with %A print only in the page pass and lines without it
  // only outside that pass. They also show that "%%" gives "%", an unknown code such as "%x" keeps
  // only its letter, and a trailing lone "%" is dropped. The relative order of %O and %A changes
  // whether the line prints.
  const Case cases[] = {
      {"%A%Cpage %PN", true, "page 3", true, taCenter, bvNone},
      {"%A%Cpage %PN", false, "page 3", false, taCenter, bvNone},
      {"%Cpage %PN", false, "page 3", true, taCenter, bvNone},
      {"%Cpage %PN", true, "page 3", false, taCenter, bvNone},
      {"100%%", false, "100%", true, taLeftJustify, bvNone},
      {"%x", false, "x", true, taLeftJustify, bvNone},
      {"%PX!", false, "3!", true, taLeftJustify, bvNone},
      {"%R%BN of %BC%FF", false, "1 of 0", true, taRightJustify, bvFrame},
      {"%A%O%FT", true, "", false, taLeftJustify, bvTopLine},
      {"%O%A%FQ", true, "", true, taLeftJustify, bvNone},
      {"end%", false, "end", true, taLeftJustify, bvNone},
  };
  for (const Case& c : cases) {
    QString line = QString::fromLatin1(c.Line);
    // Alignment and bevel start at taCenter and bvFrame, yet lines without their own codes come
    // back as taLeftJustify and bvNone. So each call resets them before reading the line's codes.
    TAlignment alignment = taCenter;
    TBevels bevel = bvFrame;
    QString image;
    TImageAlign imageAlign = iaWholePage;
    const bool printed =
        Printer->EvaluateMacro(line, alignment, bevel, image, imageAlign, c.PagePass);
    EXPECT_EQ(line, QString::fromLatin1(c.Text)) << c.Line;
    EXPECT_EQ(printed, c.Printed) << c.Line;
    EXPECT_EQ(alignment, c.Alignment) << c.Line;
    EXPECT_EQ(bevel, c.Bevel) << c.Line;
  }
}

TEST_F(PrintDataTest, DateTimeAndImageMacros) {
  QString dt = QStringLiteral("%DT"), d = QStringLiteral("%D"), t = QStringLiteral("%T");
  // The image name is the rest of the line after %IT: its inner space is kept and its trailing
  // space dropped.
  QString img = QStringLiteral("%A%ITlogo file.png ");
  TAlignment a;
  TBevels b;
  QString image;
  TImageAlign ia = iaWholePage;
  Printer->EvaluateMacro(dt, a, b, image, ia, false);
  Printer->EvaluateMacro(d, a, b, image, ia, false);
  Printer->EvaluateMacro(t, a, b, image, ia, false);
  // The date-and-time text begins with the date text and is longer than it.
  EXPECT_TRUE(dt.startsWith(d)) << dt.toStdString() << " / " << d.toStdString();
  EXPECT_GT(dt.size(), d.size());
  EXPECT_FALSE(t.isEmpty());
  // The call returns true because the line carries %A and is evaluated in the page pass; it also
  // sets iaTopPage.
  EXPECT_TRUE(Printer->EvaluateMacro(img, a, b, image, ia, true));
  EXPECT_EQ(image, QStringLiteral("logo file.png"));
  EXPECT_EQ(ia, iaTopPage);
}

TEST_F(PrintDataTest, ChangingTheMacroCharacterKeepsEveryLinesMeaning) {
  // Changing the macro character rewrites the lines already held, as the header's first line
  // shows.
  Printer->SetMacroChar(QLatin1Char('#'));
  EXPECT_EQ(Printer->Header()->Strings(0), QStringLiteral("#A#L#DT#FB"));
  // The default footer holds a plain '#' ("page #"): it must stay plain, the page number a code.
  Printer->SetCurPage(4);
  Printer->SetCurBar(1);
  QString footer = Printer->Footer()->Strings(0);
  TAlignment a;
  TBevels b;
  QString image;
  TImageAlign ia = iaWholePage;
  EXPECT_TRUE(Printer->EvaluateMacro(footer, a, b, image, ia, true));
  // Page index 4 and bar index 1 give "5" and "Sheet2". The literal '#' before them survives the
  // change of macro character.
  EXPECT_EQ(footer, QStringLiteral("page #5/Sheet2"));
  EXPECT_EQ(a, taRightJustify);
  // And back: a '%' written as text under '#' stays text.
  Printer->Footer()->Add(QStringLiteral("50% off ##"));
  Printer->SetMacroChar(QLatin1Char('%'));
  QString line = Printer->Footer()->Strings(1);
  Printer->EvaluateMacro(line, a, b, image, ia, false);
  // Switching back to '%' leaves the literal '%' as text, and "##" evaluates to a single "#".
  EXPECT_EQ(line, QStringLiteral("50% off #"));
  // The '#' inside the image file name is left alone, although it equals the new macro character.
  EXPECT_EQ(ReplaceMacroChar(QStringLiteral("%A%ITa#b.png"), '%', '#'),
            QStringLiteral("#A#ITa#b.png"));
}

// ---- Styles -----------------------------------------------------------------------------------

TEST_F(PrintDataTest, RowStylesBringTheirColoursAndNormalKeepsThem) {
  // Choosing rsBrick loads both of its colours. rsNormal then keeps whatever colours are current,
  // including an odd colour set by hand. Assign copies the style together with its colours.
  TLXRStyle s;
  s.SetRowStyle(rsBrick);
  EXPECT_EQ(s.OddColor(), TColor(0x00CFDFDF));
  EXPECT_EQ(s.EvenColor(), TColor(0x00A0BFBF));
  s.SetRowStyle(rsNormal);
  EXPECT_EQ(s.OddColor(), TColor(0x00CFDFDF));
  s.SetOddColor(clRed);
  s.SetRowStyle(rsNormal);
  EXPECT_EQ(s.OddColor(), clRed);
  s.SetRowStyle(rsWheat);
  EXPECT_EQ(s.EvenColor(), TColor(0x0040BCC0));
  TLXRStyle copy;
  copy.Assign(&s);
  EXPECT_EQ(copy.RowStyle(), rsWheat);
  EXPECT_EQ(copy.OddColor(), TColor(0x00A0E0E0));
}

TEST_F(PrintDataTest, AlternateRowsGetEvenColourFirst) {
  Printer->Style()->SetRowStyle(rsBrick);
  // Five records give five row fills, and the first record takes EvenColor. The colours therefore
  // alternate starting with even.
  Printer->Prepare();
  const std::vector<TColor> fills = Fills(*Printer->Pages().front());
  ASSERT_EQ(fills.size(), 5u);
  EXPECT_EQ(fills[0], TColor(0x00A0BFBF));  // record 1: EvenColor
  EXPECT_EQ(fills[1], TColor(0x00CFDFDF));  // record 2: OddColor
  EXPECT_EQ(fills[2], TColor(0x00A0BFBF));
}

// ---- Highlights -------------------------------------------------------------------------------

TEST_F(PrintDataTest, HighlightFillsOnlyTheCellsItDrawsAndPicksTheFirstTrueOne) {
  // The first highlight names a missing field. The test expects it never to fill a cell and not to
  // stop the highlights after it.
  TLXRHighLight* broken = Printer->HighLights()->Add();
  broken->SetExpression(QStringLiteral("Orders.Missing > 1"));
  broken->SetColor(clBlue);
  TLXRHighLight* big = Printer->HighLights()->Add();
  big->SetExpression(QStringLiteral("Orders.Amount > 5"));
  big->SetColor(clRed);
  big->Font()->SetStyle(TFontStyles{fsBold});
  TLXRHighLight* any = Printer->HighLights()->Add();
  any->SetExpression(QStringLiteral("Orders.Amount > 0"));
  any->SetColor(clYellow);
  Printer->Prepare();
  int red = 0, yellow = 0, blue = 0;
  for (TColor c : Fills(*Printer->Pages().front())) {
    // A record over 5 matches both "big" and "any", but only red is expected for it, so the first
    // highlight whose expression holds is the one used.
    red += c == clRed;
    yellow += c == clYellow;
    blue += c == clBlue;
  }
  // Two records over 5, three others, two cells each (titles and header lines are drawn on some
  // record too and count as well).
  EXPECT_EQ(blue, 0);
  EXPECT_GE(red, 4);
  EXPECT_GE(yellow, 6);
  // Measuring fills nothing: every drawn text is filled exactly once.
  const int cellsDrawn = red + yellow;
  Printer->HighLights()->Clear();
  int drawCalls = 0;
  // Calls whose flags carry 0x400 are left out of the count. Every other call is compared with the
  // number of filled cells from the highlighted run.
  Printer->OnDrawText = [&](TCanvas&, QString&, const TRect&, unsigned& flags, int&, bool&) {
    if (!(flags & 0x400)) ++drawCalls;
  };
  Printer->Prepare();
  EXPECT_EQ(cellsDrawn, drawCalls);
}

TEST_F(PrintDataTest, HighlightFontLastsForItsCellOnly) {
  // Only the record with Amount 10 matches. The "6" of the last record must be drawn at the
  // printer's own size, not at the highlight's size of 30.
  TLXRHighLight* h = Printer->HighLights()->Add();
  h->SetExpression(QStringLiteral("Orders.Amount = 10"));
  h->Font()->SetSize(30);
  std::vector<int> heights;
  Printer->OnDrawText = [&](TCanvas& canvas, QString& text, const TRect&, unsigned& flags, int&,
                            bool&) {
    if (!(flags & 0x400) && text == QStringLiteral("6")) heights.push_back(canvas.Font()->Size());
  };
  Printer->Prepare();
  ASSERT_EQ(heights.size(), 1u);
  EXPECT_EQ(heights[0], Printer->Font()->Size());
}

// ---- Columns ----------------------------------------------------------------------------------

TEST_F(PrintDataTest, ColumnWidthRules) {
  // rnFirstCol adds a record-number column in front of the two fields, giving three columns.
  Printer->SetPrintRecNo(rnFirstCol);
  Printer->Prepare();
  const auto& cols = Printer->Columns();
  ASSERT_EQ(cols.size(), 3u);
  TMetafileCanvas canvas(nullptr, QString(), QString());
  canvas.SetFont(Printer->Font());
  // The record-number column is four "W" wide and right-aligned. The Region column is eight "W"
  // wide, after its field size of 8.
  EXPECT_EQ(cols[0]->Width, canvas.TextWidth(QStringLiteral("WWWW")));
  EXPECT_EQ(cols[0]->Alignment, taRightJustify);
  EXPECT_FALSE(cols[0]->IsFixed);
  EXPECT_EQ(cols[1]->Width, canvas.TextWidth(QStringLiteral("W")) * 8);
  // Columns start 2 units in and are spaced 4 units apart. For example, with a "WWWW" width of 40,
  // the second column starts at 2 + 40 + 4 = 46.
  EXPECT_EQ(cols[0]->Position, 2);
  EXPECT_EQ(cols[1]->Position, 2 + cols[0]->Width + 4);
  EXPECT_EQ(cols[2]->Position, cols[1]->Position + cols[1]->Width + 4);
  // Record numbers 1..5 print right-aligned in the first column.
  const std::vector<TPageText> texts = PageTexts(*Printer->Pages().front());
  QStringList numbers;
  // A text lying left of the second column, less its 2-unit lead, belongs to the record-number
  // column.
  for (const TPageText& t : texts)
    if (t.X < Printer->Pages().front()->OffsetLeft + cols[1]->Position - 2 &&
        QRegularExpression(QStringLiteral("^\\d+$")).match(t.Text).hasMatch())
      numbers << t.Text;
  EXPECT_EQ(numbers, (QStringList{"1", "2", "3", "4", "5"}));
}

TEST_F(PrintDataTest, AutoFitLetsTheLastColumnEndAtTheRightOffset) {
  Printer->SetAutoFit(true);
  Printer->Prepare();
  const TPageInfo& page = *Printer->Pages().front();
  const TColumnInfo& last = *Printer->Columns().back();
  // With AutoFit, the last column's right edge meets the page width, less the right offset and the
  // horizontal gap.
  EXPECT_EQ(page.OffsetLeft + last.Position + last.Width,
            page.PageWidth() - page.OffsetRight - Printer->GapHorizontal());
}

TEST_F(PrintDataTest, AutoFitColumnWidthMeasuresTheWidestText) {
  Printer->SetAutoFitColumnWidth(true);
  Printer->Prepare();
  TMetafileCanvas canvas(nullptr, QString(), QString());
  canvas.SetFont(Printer->Font());
  // As wide as the widest text, and never narrower than the title.
  EXPECT_EQ(Printer->Columns()[0]->Width, std::max({canvas.TextWidth(QStringLiteral("North")),
                                                    canvas.TextWidth(QStringLiteral("South")),
                                                    canvas.TextWidth(QStringLiteral("Region"))}));
  EXPECT_EQ(Printer->Columns()[1]->Width, canvas.TextWidth(QStringLiteral("Amount")));
}

// A title wider than every value widens its column to its longest word: with titles wrapping,
// the other words go to further lines; without, the whole title fits.
TEST_F(PrintDataTest, AColumnIsNeverNarrowerThanItsTitle) {
  Data->FieldByName(QStringLiteral("Amount"))->SetDisplayLabel(QStringLiteral("Amount ordered"));
  TMetafileCanvas canvas(nullptr, QString(), QString());
  canvas.SetFont(Printer->Font());
  // AutoFitColumnWidth is set again on each pass, and each Prepare lays the columns out afresh
  // with the current wrap setting.
  for (bool wrap : {true, false}) {
    Printer->SetWordWrapHeader(wrap);
    Printer->SetAutoFitColumnWidth(true);
    Printer->Prepare();
    const int widest = wrap ? std::max(canvas.TextWidth(QStringLiteral("Amount")),
                                       canvas.TextWidth(QStringLiteral("ordered")))
                            : canvas.TextWidth(QStringLiteral("Amount ordered"));
    EXPECT_EQ(Printer->Columns()[1]->Width, widest) << wrap;
  }
}

TEST_F(PrintDataTest, BlankIfZeroBlanksNumbersButNotTexts) {
  // The extra row has the text "0" and the number 0. With BlankIfZero, only the text prints, so
  // exactly one "0" appears.
  Data->AppendRow({QStringLiteral("0"), 0});
  Printer->SetBlankIfZero(true);
  Printer->Prepare();
  QStringList texts = AllTexts();
  EXPECT_TRUE(texts.contains(QStringLiteral("0")));  // the text field
  EXPECT_EQ(texts.count(QStringLiteral("0")), 1);
}

TEST_F(PrintDataTest, QuickRowMeasureAgreesWithLayingEveryCellOut) {
  // There are 120 memo rows in three kinds: two lines, one long wrapping note, and an empty note.
  // This is enough to spread over pages. Each text's content, position and page are compared
  // between the two runs.
  auto* notes = new TMemDataSet(Owner.get());
  notes->AddField(QStringLiteral("Name"), ftString, 6);
  notes->AddField(QStringLiteral("Note"), ftMemo);
  for (int i = 0; i < 120; ++i)
    notes->AppendRow({QStringLiteral("n%1").arg(i),
                      i % 3 == 0   ? QStringLiteral("two\nlines")
                      : i % 3 == 1 ? QStringLiteral("a rather long note that wraps in its cell")
                                   : QString()});
  notes->Open();
  Printer->SetDataSet(notes);
  Printer->SetWordWrap(true);
  auto layout = [&] {
    Printer->Prepare();
    std::vector<std::tuple<QString, int, int, int>> out;
    for (const auto& page : Printer->Pages())
      for (const TPageText& t : PageTexts(*page))
        out.emplace_back(t.Text, t.X, t.Y, page->intNumPage);
    return out;
  };
  const auto quick = layout();
  // A drawing handler makes every cell go through the full measure.
  Printer->OnDrawText = [](TCanvas&, QString&, const TRect&, unsigned&, int&, bool&) {};
  const auto full = layout();
  EXPECT_EQ(quick, full);
  Printer->SetWordWrap(false);
  // Removing the handler returns the printer to its quick measuring before the single-line
  // comparison.
  Printer->OnDrawText = nullptr;
  const auto quickOneLine = layout();
  Printer->OnDrawText = [](TCanvas&, QString&, const TRect&, unsigned&, int&, bool&) {};
  EXPECT_EQ(quickOneLine, layout());
}

// ---- Bars -------------------------------------------------------------------------------------

TEST_F(PrintDataTest, WideTableSplitsIntoBarsRepeatingTheFixedColumn) {
  auto* wide = new TMemDataSet(Owner.get());
  // Twelve string columns with a field size of 25 do not fit one page width, so the table is split
  // into bars.
  for (int i = 0; i < 12; ++i) wide->AddField(QStringLiteral("C%1").arg(i), ftString, 25);
  std::vector<Variant> row;
  for (int i = 0; i < 12; ++i) row.push_back(Variant(QStringLiteral("v%1").arg(i)));
  wide->AppendRow(row);
  wide->AppendRow(row);
  wide->Open();
  Printer->SetDataSet(wide);
  // rnFirstColOnEachBar repeats the record numbers 1 and 2 on every bar's pages.
  Printer->SetPrintRecNo(rnFirstColOnEachBar);
  Printer->Prepare();
  ASSERT_GT(Printer->NumBars(), 1);
  QStringList seen;
  // P is the printable width of the first page, the page width less both side offsets. No text may
  // start beyond it.
  const int P = Printer->Pages().front()->PageWidth() - Printer->Pages().front()->OffsetLeft -
                Printer->Pages().front()->OffsetRight;
  for (const auto& page : Printer->Pages()) {
    const QStringList texts = TextsOf(*page);
    EXPECT_TRUE(texts.contains(QStringLiteral("1"))) << "bar " << page->intNumBar;
    EXPECT_TRUE(texts.contains(QStringLiteral("2"))) << "bar " << page->intNumBar;
    for (const TPageText& t : PageTexts(*page)) {
      if (t.Text.startsWith(QLatin1Char('C'))) seen << t.Text;
      EXPECT_LT(t.X, page->OffsetLeft + P) << t.Text.toStdString();
    }
  }
  // Every column title is printed once, in order, over the bars.
  QStringList expected;
  for (int i = 0; i < 12; ++i) expected << QStringLiteral("C%1").arg(i);
  EXPECT_EQ(seen, expected);
}

// ---- Totals and groups ------------------------------------------------------------------------

TEST_F(PrintDataTest, GroupTotalsPrintAtEachBreakAndTheGrandTotalAtTheEnd) {
  // The group key is given in lower case, and the check near the end shows it stored upper-cased.
  // The grand total has no reset and puts its caption in column 0.
  TLXRACalculation* group = Total(QStringLiteral("Orders.Amount"), ctSum, 1);
  group->Calculation()->SetResetType(rtEndGroup);
  group->Calculation()->SetResetGroup(QStringLiteral("region"));
  TLXRACalculation* grand = Total(QStringLiteral("Orders.Amount"), ctSum, 1);
  grand->SetCaption(QStringLiteral("Total "));
  grand->SetCaptionColNum(0);
  Printer->Prepare();
  const QStringList texts = AllTexts();
  const int start = texts.indexOf(QStringLiteral("Region"));
  ASSERT_GE(start, 0);
  // The last group's total and the grand total are rows of their own, never one over the other.
  EXPECT_EQ(texts.mid(start),
            (QStringList{"Region", "Amount", "North", "3", "North", "4", "7", "South", "10",
                         "South", "1", "South", "6", "17", "Total ", "24"}));
  EXPECT_EQ(group->Calculation()->ResetGroup(), QStringLiteral("REGION"));
  ASSERT_EQ(Printer->Groups().size(), 1u);
}

TEST_F(PrintDataTest, EveryKindOfTotal) {
  struct Case {
    TCalcType Type;
    const char* Value;
  };
  // The expected values for Amount 3, 4, 10, 1 and 6 are: count 5, sum 24, average 24 / 5 = 4.8,
  // lowest 1 and highest 10.
  for (const Case& c : {Case{ctCount, "5"}, Case{ctSum, "24"}, Case{ctAverage, "4.8"},
                        Case{ctLowest, "1"}, Case{ctHighest, "10"}}) {
    Printer->Calculations()->Clear();
    Total(QStringLiteral("Orders.Amount"), c.Type, 1);
    Printer->Prepare();
    const QStringList texts = AllTexts();
    // "6" is the last record's amount. The text right after its last occurrence is the total's
    // value.
    const int last = texts.lastIndexOf(QStringLiteral("6"));
    ASSERT_GE(last, 0);
    EXPECT_EQ(texts.value(last + 1), QString::fromLatin1(c.Value)) << int(c.Type);
  }
}

TEST_F(PrintDataTest, AssignCopiesEverySettingOfATotal) {
  TLXRACalculation* a = Total(QStringLiteral("Orders.Amount"), ctAverage, 1);
  a->Calculation()->SetResetType(rtEndGroup);
  a->Calculation()->SetResetGroup(QStringLiteral("Region"));
  a->SetCaption(QStringLiteral("Mean "));
  a->SetCaptionColNum(0);
  a->SetAlignment(taRightJustify);
  a->SetWordWrap(true);
  a->Font()->SetSize(14);
  TLXRACalculation* b = Printer->Calculations()->Add();
  // Every setting given to the first total is checked on the copy, the value column included.
  b->Assign(a);
  EXPECT_EQ(b->FieldName(), a->FieldName());
  EXPECT_EQ(b->Calculation()->CalcType(), ctAverage);
  EXPECT_EQ(b->Calculation()->ResetType(), rtEndGroup);
  EXPECT_EQ(b->Calculation()->ResetGroup(), QStringLiteral("Region"));
  EXPECT_EQ(b->Caption(), QStringLiteral("Mean "));
  EXPECT_EQ(b->CaptionColNum(), 0);
  EXPECT_EQ(b->FieldColNum(), 1);
  EXPECT_EQ(b->Alignment(), taRightJustify);
  EXPECT_TRUE(b->WordWrap());
  EXPECT_EQ(b->Font()->Size(), 14);
}

// ---- Pictures ---------------------------------------------------------------------------------

TEST_F(PrintDataTest, PicturesFillTheirColumnsWidthAtTheirProportions) {
  auto* photos = new TMemDataSet(Owner.get());
  photos->AddField(QStringLiteral("Name"), ftString, 8);
  photos->AddField(QStringLiteral("Photo"), ftGraphic);
  // The 40 by 20 picture should be drawn at the column's width and half that height. The 10 by 30
  // picture should be three column widths tall. The null picture and the bad bytes draw nothing.
  photos->AppendRow({QStringLiteral("wide"), TField::BytesValue(Png(40, 20))});
  photos->AppendRow({QStringLiteral("none"), Variant::Null()});
  photos->AppendRow({QStringLiteral("broken"), TField::BytesValue(QByteArray("\x89PNG junk"))});
  photos->AppendRow({QStringLiteral("tall"), TField::BytesValue(Png(10, 30))});
  photos->Open();
  Printer->SetDataSet(photos);
  Printer->Prepare();
  ASSERT_EQ(Printer->Columns().size(), 2u);
  const TColumnInfo& column = *Printer->Columns()[1];
  const std::vector<TEmfRectL> rects = PictureRects(*Printer->Pages()[0]->Data());
  ASSERT_EQ(rects.size(), 2u);  // nothing for the empty and the unreadable picture
  EXPECT_EQ(rects[0].right - rects[0].left, column.Width);
  EXPECT_EQ(rects[0].bottom - rects[0].top, column.Width / 2);
  EXPECT_EQ(rects[1].bottom - rects[1].top, column.Width * 3);
  // Each row is as tall as its picture: the next row's text starts below it.
  int noneY = -1, tallY = -1;
  for (const TPageText& t : PageTexts(*Printer->Pages()[0])) {
    if (t.Text == QStringLiteral("none")) noneY = t.Y;
    if (t.Text == QStringLiteral("tall")) tallY = t.Y;
  }
  // Each following row's text starts at or below the bottom of the picture before it, so a row is
  // as tall as its picture.
  EXPECT_GE(noneY, rects[0].bottom);
  EXPECT_GE(tallY, rects[0].bottom);
  EXPECT_LE(tallY, rects[1].top);
  // No picture prints as text.
  EXPECT_EQ(AllTexts().filter(QStringLiteral("PNG")), QStringList());
  // Fitting the columns to their widest texts keeps the picture column as wide as it was.
  const int width = column.Width;
  // With AutoFitColumnWidth, the picture column keeps its width, and both pictures are still
  // drawn.
  Printer->SetAutoFitColumnWidth(true);
  Printer->Prepare();
  EXPECT_EQ(Printer->Columns()[1]->Width, width);
  EXPECT_EQ(PictureRects(*Printer->Pages()[0]->Data()).size(), 2u);
}

TEST_F(PrintDataTest, APictureTallerThanAPageIsDrawnWithinThePageRoom) {
  auto* photos = new TMemDataSet(Owner.get());
  photos->AddField(QStringLiteral("Name"), ftString, 8);
  photos->AddField(QStringLiteral("Photo"), ftGraphic);
  photos->AppendRow({QStringLiteral("first"), TField::BytesValue(Png(10, 10))});
  // The 10 by 2000 picture cannot fit a page at the column's width. Its drawn width must stay
  // about height / 200, within 1 unit.
  photos->AppendRow({QStringLiteral("giant"), TField::BytesValue(Png(10, 2000))});
  photos->AppendRow({QStringLiteral("after"), TField::BytesValue(Png(10, 10))});
  photos->Open();
  Printer->SetDataSet(photos);
  Printer->Footer()->Clear();
  // The footer line starts with %A, so it prints in the page pass. The giant picture has to end
  // above it.
  Printer->Footer()->Add(QStringLiteral("%A%LPage footer"));
  Printer->Prepare();
  ASSERT_GE(Printer->NumPages(), 2);
  const TColumnInfo& column = *Printer->Columns()[1];
  // The giant goes to a page of its own, as tall as the room there allows, at its proportions.
  const TPageInfo& page = *Printer->Pages()[1];
  const std::vector<TEmfRectL> rects = PictureRects(*page.Data());
  ASSERT_FALSE(rects.empty());
  const TEmfRectL giant = rects[0];
  EXPECT_LE(giant.bottom, page.PageHeight() - page.OffsetBottom);
  EXPECT_LT(giant.right - giant.left, column.Width);
  EXPECT_NEAR(giant.right - giant.left, (giant.bottom - giant.top) / 200.0, 1);
  int footer = -1;
  for (const TPageText& t : PageTexts(page))
    if (t.Text == QStringLiteral("Page footer")) footer = t.Y;
  EXPECT_GE(footer, giant.bottom);
  // The next picture is drawn at its full size again.
  bool afterFull = false;
  for (const auto& p : Printer->Pages())
    for (const TEmfRectL& r : PictureRects(*p->Data()))
      afterFull |=
          r.right - r.left == column.Width && r.bottom - r.top == column.Width && &*p != &page;
  EXPECT_TRUE(afterFull);
}

// ---- Streaming --------------------------------------------------------------------------------

TEST_F(PrintDataTest, TotalsWrittenToAStreamAndReadBackPrintTheSamePages) {
  // The owner and the printer are named before the printer is written to text. After reading, the
  // new printer has to point at Data again.
  Owner->SetName(QStringLiteral("Form1"));
  Printer->SetName(QStringLiteral("Table1"));
  Printer->SetPrintRecNo(rnFirstCol);
  Printer->Style()->SetRowStyle(rsBrick);
  TLXRACalculation* sum = Total(QStringLiteral("Orders.Amount"), ctSum, 2);
  sum->SetCaption(QStringLiteral("Sum: "));
  sum->SetAlignment(taRightJustify);
  sum->Font()->SetStyle({fsBold});
  TLXRACalculation* regional = Total(QStringLiteral("Orders.Amount"), ctHighest, 2);
  regional->SetCaption(QStringLiteral("Top"));
  regional->SetCaptionColNum(1);
  regional->SetWordWrap(true);
  regional->Calculation()->SetResetType(rtEndGroup);
  regional->Calculation()->SetResetGroup(QStringLiteral("Region"));
  Printer->Prepare();
  const QStringList before = AllTexts();
  const QByteArray text = ComponentToText(Printer);
  EXPECT_TRUE(text.contains("Calculations = <")) << text.toStdString();
  EXPECT_TRUE(text.contains("CaptionColNum = 1")) << text.toStdString();
  // Printer is pointed at the read component right after this, so the fixture never uses the freed
  // object.
  delete Printer;

  auto* read = dynamic_cast<TLXPrintData*>(
      CreateComponentFromText(text, Owner.get(), &TLXPrintData::StaticClass()));
  ASSERT_NE(read, nullptr);
  Printer = read;
  EXPECT_EQ(read->DataSet(), Data);
  ASSERT_EQ(read->Calculations()->Count(), 2);
  const TLXRACalculation& back = *read->Calculations()->GetCalculation(1);
  EXPECT_EQ(back.Caption(), QStringLiteral("Top"));
  EXPECT_TRUE(back.WordWrap());
  EXPECT_EQ(back.Calculation()->ResetType(), rtEndGroup);
  EXPECT_EQ(read->Calculations()->GetCalculation(0)->Font()->Style(), TFontStyles{fsBold});
  EXPECT_EQ(read->Calculations()->GetCalculation(0)->Font()->Name(), QStringLiteral("Arial"));
  read->SetAnimatedStatus(false);
  read->Prepare();
  // The printer read back lays out the same texts as the one that was written.
  EXPECT_EQ(AllTexts(), before);
  EXPECT_TRUE(before.contains(QStringLiteral("Sum: 24")));
  EXPECT_EQ(before.count(QStringLiteral("Top")), 2);  // one row per region

  // Reading clears what the collection held: the stream's totals replace them.
  read->Calculations()->Add()->SetCaption(QStringLiteral("extra"));
  // Reading the same text again into the existing printer leaves exactly the two streamed totals.
  ReadComponentText(text, read);
  EXPECT_EQ(read->Calculations()->Count(), 2);
}

// ---- Failures and references ------------------------------------------------------------------

TEST_F(PrintDataTest, MissingOrClosedDatasetIsReported) {
  // A missing dataset and a closed dataset are reported with different messages, both raised by
  // Prepare.
  Printer->SetDataSet(nullptr);
  EXPECT_EQ(Printer->DataSet(), nullptr);
  try {
    Printer->Prepare();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Property DataSet wasn't specified."));
  }
  Printer->SetDataSet(Data);
  Data->Close();
  try {
    Printer->Prepare();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Dataset is not active."));
  }
}

// Setting a dataset is enough: without a grid, the default column source prints the dataset's
// fields as csDataSet does. Without either, the missing grid is named.
TEST_F(PrintDataTest, ADatasetAloneIsPrintedWithoutChoosingItsColumnSource) {
  Printer->Prepare();
  const QStringList chosen = AllTexts();
  ASSERT_TRUE(chosen.contains(QStringLiteral("South")));

  // With csDBGrid chosen but no grid assigned, SourceInUse falls back to csDataSet while a dataset
  // is set, and prints the same texts and two columns.
  Printer->SetColumnSource(csDBGrid);
  EXPECT_EQ(Printer->SourceInUse(), csDataSet);
  EXPECT_EQ(Printer->PrintedDataSet(), Data);
  Printer->Prepare();
  EXPECT_EQ(AllTexts(), chosen);
  EXPECT_EQ(Printer->Columns().size(), 2u);

  Printer->SetDataSet(nullptr);
  // With neither a grid nor a dataset, SourceInUse stays csDBGrid, and Prepare reports the grid as
  // missing.
  EXPECT_EQ(Printer->SourceInUse(), csDBGrid);
  try {
    Printer->Prepare();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Property DBGrid wasn't specified."));
  }
}

TEST_F(PrintDataTest, AFreedDatasetIsForgotten) {
  // Freeing the dataset clears the printer's reference to it. The fixture's Data pointer is not
  // used again.
  delete Data;
  EXPECT_EQ(Printer->DataSet(), nullptr);
}

TEST_F(PrintDataTest, DatasetIsRestoredWhateverEndsPrinting) {
  // The cursor is moved to record 3, which is also the first "South" row. The handler throws
  // there, part way through printing.
  Data->First();
  Data->Next();
  Data->Next();
  Printer->OnDrawText = [](TCanvas&, QString& text, const TRect&, unsigned&, int&, bool&) {
    if (text == QStringLiteral("South")) throw EConvertError(QStringLiteral("boom"));
  };
  EXPECT_THROW(Printer->Prepare(), EConvertError);
  // Even though Prepare ends by an exception, the dataset has its controls enabled again and its
  // cursor back on record 3.
  EXPECT_FALSE(Data->ControlsDisabled());
  EXPECT_EQ(Data->RecNo(), 3);
}

TEST_F(PrintDataTest, EmptyDatasetGivesHeaderAndFooterOnly) {
  // The fixture's dataset is closed, so only the empty dataset is printed.
  Data->Close();
  auto* empty = new TMemDataSet(Owner.get());
  empty->AddField(QStringLiteral("Region"), ftString, 8);
  empty->Open();
  Printer->SetDataSet(empty);
  // With no rows, neither the title "Region" nor the count total prints. A single page with the
  // footer "page #1/Sheet1" is left.
  Total(QStringLiteral("1"), ctCount, 0);
  Printer->Prepare();
  ASSERT_EQ(Printer->NumPages(), 1);
  const QStringList texts = AllTexts();
  EXPECT_FALSE(texts.contains(QStringLiteral("Region")));
  EXPECT_TRUE(texts.contains(QStringLiteral("page #1/Sheet1")));
}

TEST_F(PrintDataTest, LongTablesBreakPagesAndRepeatTitles) {
  auto* many = new TMemDataSet(Owner.get());
  many->AddField(QStringLiteral("N"), ftInteger);
  // Two hundred one-column rows need more than two pages.
  for (int i = 1; i <= 200; ++i) many->AppendRow({i});
  many->Open();
  Printer->SetDataSet(many);
  Printer->Footer()->Add(QStringLiteral("end of table"));
  Printer->Prepare();
  ASSERT_GT(Printer->NumPages(), 2);
  int titles = 0;
  QStringList numbers;
  for (const auto& page : Printer->Pages())
    for (const QString& t : TextsOf(*page)) {
      titles += t == QStringLiteral("N");
      bool ok = false;
      t.toInt(&ok);
      if (ok) numbers << t;
    }
  // The title "N" is counted once per page. All 200 numbers arrive in order, ending with "200",
  // and the added footer line is on the last page.
  EXPECT_EQ(titles, Printer->NumPages());
  EXPECT_EQ(numbers.size(), 200);
  EXPECT_EQ(numbers.back(), QStringLiteral("200"));
  EXPECT_TRUE(TextsOf(*Printer->Pages().back()).contains(QStringLiteral("end of table")));
}

}  // namespace
}  // namespace lxr::test
