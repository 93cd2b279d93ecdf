// The record interpreter on hand-built pages: gluing, reading order, columns, empty cells, font
// and colour tracking, and the text records of both widths.
#include "export/export_attributes.h"
#include "export/export_records.h"

#include <QStringList>
#include <climits>
#include <cstring>

#include "platform/graphics/emf_enumerator.h"
#include "tests/export/export_fixture.h"

namespace lxr::test {
namespace {

// Runs the interpreter over pages as one file and builds the grid.
class Interpreter : public ExportFixture {
 protected:
  void SetUp() override {
    Filter = std::make_unique<TLXRExportAttributes>(nullptr);
    Filter->StartExport();
  }
  void TearDown() override {
    Filter->EndExport();
    LXR_EQUAL_X = 15;
    LXR_EQUAL_Y = 5;
  }
  void Page(const TPageBuilder& page, int offsetY = 0) {
    const auto mf = page.Metafile();
    Filter->NewPage(0, 0);
    Filter->SetOffsetY(offsetY);
    EnumerateForExport(*Filter, *mf);
  }
  // The items as "left,top:text", in list order.
  QStringList Items() const {
    QStringList out;
    for (const auto& r : Filter->Records())
      out << QStringLiteral("%1,%2:%3").arg(r->Left).arg(r->Top).arg(r->Text);
    return out;
  }
  void Grid() { Filter->SaveToFile(QStringLiteral("unused")); }

  std::unique_ptr<TLXRExportAttributes> Filter;
};

TEST_F(Interpreter, FragmentsGlueOnlyWhenCloseOnOneTopWithTheSameLook) {
  struct Case {
    const char* name;
    int gap;       // from the first fragment's right edge to the second's left
    int topShift;  // of the second fragment
    const char* glued;
  } cases[] = {{"3 px apart: two words", 3, 0, "Hello World"},
               {"touching: one word", 0, 0, "HelloWorld"},
               {"5 px apart", 5, 0, nullptr},
               {"one pixel lower", 0, 1, nullptr}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Filter->ClearRecords();
    // "Hello" covers 100..130 (box), "World" starts at 130 + gap.
    Page(TPageBuilder().Text(100, 50, "Hello", 30).Text(130 + c.gap, 50 + c.topShift, "World", 30));
    Grid();
    if (c.glued) {
      ASSERT_EQ(Filter->Records().size(), 1u);
      const TLXRMFERecord& r = *Filter->Records()[0];
      EXPECT_EQ(r.Text, c.glued);
      EXPECT_EQ(r.Left, 100);
      EXPECT_EQ(r.Width, 60 + c.gap);  // from the first's left to the second's right
    } else {
      EXPECT_EQ(Filter->Records().size(), 2u);
    }
  }
}

TEST_F(Interpreter, RightAlignedTextsHoldTheirColumnByTheRightEdge) {
  // A report column of right-aligned numbers (drawn left-aligned at their computed left, as
  // objects do) beside a column of left-aligned names that starts 4 px after the numbers end:
  // each column is one grid column, and no number glues to the name beside it.
  TPageBuilder page;
  const char* numbers[] = {"7", "59.00", "360.00", "1,234.50", "12"};
  int top = 10;
  for (const char* n : numbers) {
    const int width = 6 * int(strlen(n));
    page.Text(200 - width, top, n, width).Text(204, top, "Name", 30);
    top += 20;
  }
  // A title alone in its row further left, and a heading drawn right-aligned by its record:
  // texts alone in their rows take no column of their own.
  page.Text(150, top, "Title", 30).Align(TA_RIGHT).Text(170, top + 20, "Amount", 30);
  Page(page);
  Grid();
  EXPECT_EQ(Filter->ColCount(), 2);
  QStringList cells;
  for (const auto& r : Filter->Records())
    if (!r->Text.isEmpty())
      cells << QStringLiteral("%1:%2:%3").arg(r->Row).arg(r->Column).arg(r->Text);
  EXPECT_EQ(cells, QStringList({"0:0:7", "0:1:Name", "1:0:59.00", "1:1:Name", "2:0:360.00",
                                "2:1:Name", "3:0:1,234.50", "3:1:Name", "4:0:12", "4:1:Name",
                                "5:0:Title", "6:0:Amount"}));
}

// The cells of the grid as "row:column:text", empty cells left out.
QStringList GridCells(const TLXRExportAttributes& filter) {
  QStringList cells;
  for (const auto& r : filter.Records())
    if (!r->Text.isEmpty()) cells << QStringLiteral("%1:%2:%3").arg(r->Row).arg(r->Column).arg(r->Text);
  return cells;
}

TEST_F(Interpreter, AFragmentThatBeginsAColumnIsNotGluedToTheTextBefore) {
  // "Hel" covers 100..130, "lo" begins 3 px after it: close enough to glue.
  const struct {
    const char* Name;
    bool ColumnBelow;  // a text that continues nothing begins where "lo" does, a row below
    QStringList Cells;
  } cases[] = {
      {"alone: one word", false, {"0:0:Hel lo"}},
      {"over a column: two cells", true, {"0:0:Hel", "0:1:lo", "1:0:a", "1:1:x"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Name);
    Filter->ClearRecords();
    TPageBuilder page;
    page.Text(100, 50, "Hel", 30).Text(133, 50, "lo", 20);
    if (c.ColumnBelow) page.Text(100, 80, "a", 10).Text(133, 80, "x", 10);
    Page(page);
    Grid();
    EXPECT_EQ(GridCells(*Filter), c.Cells);
  }
}

TEST_F(Interpreter, AColumnOnlyLoneTextsUseIsDropped) {
  // Table columns at 50, 80 and 120 (left edges shared, widths not); a title alone in its row
  // at 101, more than LXR_EQUAL_X from 80 and from 120, goes to the column at 80.
  TPageBuilder page;
  page.Text(50, 10, "a", 10).Text(80, 10, "bb", 20).Text(120, 10, "c", 10);
  page.Text(50, 30, "aaa", 30).Text(80, 30, "b", 10).Text(120, 30, "ccc", 30);
  page.Text(101, 60, "Title", 40);
  Page(page);
  Grid();
  EXPECT_EQ(Filter->ColCount(), 3);
  EXPECT_EQ(GridCells(*Filter), QStringList({"0:0:a", "0:1:bb", "0:2:c", "1:0:aaa", "1:1:b",
                                             "1:2:ccc", "2:1:Title"}));
}

TEST_F(Interpreter, DifferentBackgroundOrAlignmentStartsANewItem) {
  Page(TPageBuilder()
           .Text(100, 50, "A", 30)
           .BkColor(0x00FFFF)
           .Text(130, 50, "B", 30)
           .Align(TA_RIGHT)
           .Text(160, 50, "C", 30));
  ASSERT_EQ(Items(), QStringList({"100,50:A", "130,50:B", "160,50:C"}));
  EXPECT_EQ(Filter->Records()[1]->BackColor, 0x00FFFF);
  EXPECT_EQ(Filter->Records()[2]->Alignment, taRightJustify);
}

TEST_F(Interpreter, TextAlignmentFollowsThePublishedValues) {
  struct Case {
    quint32 mode;
    TAlignment expected;
  } cases[] = {{TA_LEFT, taLeftJustify},
               {TA_RIGHT, taRightJustify},
               {TA_CENTER, taCenter},
               {TA_UPDATECP, taLeftJustify},  // the update flag alone is no alignment
               {TA_RIGHT | TA_UPDATECP | TA_BASELINE, taRightJustify},
               {TA_CENTER | TA_BOTTOM, taCenter}};
  int top = 0;
  TPageBuilder page;
  for (const Case& c : cases) page.Align(c.mode).Text(10, top += 40, "x");
  Page(page);
  ASSERT_EQ(Filter->Records().size(), std::size(cases));
  for (size_t i = 0; i < std::size(cases); ++i)
    EXPECT_EQ(Filter->Records()[i]->Alignment, cases[i].expected) << "mode " << cases[i].mode;
}

TEST_F(Interpreter, BlankTextsAddNothing) {
  Page(TPageBuilder().Text(10, 10, "   ").Text(10, 30, "\t\r\n").Text(10, 50, " x "));
  EXPECT_EQ(Items(), QStringList({"10,50: x "}));
}

TEST_F(Interpreter, EightAndSixteenBitTextReadAlike) {
  const QString text = QStringLiteral("Größe 12,50 €");
  Page(TPageBuilder().Text8(10, 10, text).Text(10, 100, text));
  ASSERT_EQ(Filter->Records().size(), 2u);
  EXPECT_EQ(Filter->Records()[0]->Text, text);
  EXPECT_EQ(Filter->Records()[1]->Text, text);
  EXPECT_EQ(Filter->Records()[0]->Width, Filter->Records()[1]->Width);
}

TEST_F(Interpreter, SmallTextOutInItsForms) {
  Page(TPageBuilder()
           .SmallText(10, 10, "wide", 0)
           .SmallText(10, 40, "narrow", ETO_SMALL_CHARS)
           .SmallText(10, 70, "norect", ETO_NO_RECT | ETO_SMALL_CHARS)
           .SmallText(10, 100, "glyphs", ETO_GLYPH_INDEX));
  EXPECT_EQ(Items(), QStringList({"10,10:wide", "10,40:narrow", "10,70:norect"}));
  // With bounds the item has an extent, so a following fragment can glue to its end.
  EXPECT_GT(Filter->Records()[0]->Width, 0);
  EXPECT_EQ(Filter->Records()[2]->Width, 0);
}

TEST_F(Interpreter, FontAndColoursAreTracked) {
  TLogFontW bold;
  bold.Height = -16;
  bold.Weight = 700;
  bold.Italic = 1;
  bold.CharSet = 0;
  bold.PitchAndFamily = 1;
  bold.SetFaceName(QStringLiteral("Liberation Mono"));
  TLogFontW plain;
  plain.Height = -12;
  plain.Weight = 400;
  plain.Underline = 1;
  plain.PitchAndFamily = 2;
  plain.SetFaceName(QStringLiteral("Liberation Sans"));
  Page(TPageBuilder()
           .Font(1, bold)
           .Font(2, plain)
           .Select(1)
           .TextColor(0x0000FF)
           .Text(10, 10, "first")
           .Select(2)
           .Text(10, 40, "second")
           .Select(BLACK_PEN)  // not a font: the font stays
           .Text(10, 70, "third"));
  ASSERT_EQ(Filter->Records().size(), 3u);
  const TFont& f1 = *Filter->Records()[0]->Font;
  EXPECT_EQ(f1.Name(), "Liberation Mono");
  EXPECT_EQ(f1.Height(), -16);
  EXPECT_EQ(f1.Style(), TFontStyles({fsBold, fsItalic}));
  EXPECT_EQ(f1.Pitch(), fpFixed);
  EXPECT_EQ(f1.Color(), 0x0000FF);
  const TFont& f2 = *Filter->Records()[1]->Font;
  EXPECT_EQ(f2.Name(), "Liberation Sans");
  EXPECT_EQ(f2.Style(), TFontStyles({fsUnderline}));
  EXPECT_EQ(f2.Pitch(), fpVariable);
  EXPECT_EQ(f2.Color(), 0x0000FF);  // the text colour is not part of the font record
  EXPECT_EQ(Filter->Records()[2]->Font->Name(), "Liberation Sans");
}

TEST_F(Interpreter, ShapesLinesAndPicturesWhenAsked) {
  const TPageBuilder page = TPageBuilder()
                                .MoveTo(300, 200)
                                .LineTo(100, 250)
                                .Rectangle(10, 20, 110, 70)
                                .Picture(400, 500, 4, 3)
                                .Text(10, 10, "t");
  Page(page);
  EXPECT_EQ(Items(), QStringList({"10,10:t"}));  // text alone by default

  Filter->ClearRecords();
  Filter->SetRecordKinds({rkText, rkLine, rkRectangle, rkPicture});
  Page(page, 1000);
  ASSERT_EQ(Filter->Records().size(), 4u);
  const TLXRMFERecord& line = *Filter->Records()[0];
  EXPECT_EQ(line.Kind, rkLine);
  // From the start point, with the page offset added.
  EXPECT_EQ(std::tie(line.Left, line.Top, line.Width, line.Height),
            std::make_tuple(300, 1200, 200, 50));
  const TLXRMFERecord& box = *Filter->Records()[1];
  EXPECT_EQ(box.Kind, rkRectangle);
  EXPECT_EQ(std::tie(box.Left, box.Top, box.Width, box.Height), std::make_tuple(9, 1019, 102, 52));
  const TLXRMFERecord& picture = *Filter->Records()[2];
  EXPECT_EQ(picture.Kind, rkPicture);
  EXPECT_EQ(std::tie(picture.Left, picture.Top), std::make_tuple(399, 1499));
  ASSERT_TRUE(picture.Bitmap);
  EXPECT_EQ(picture.Bitmap->Width(), 4);
  EXPECT_EQ(picture.Bitmap->Height(), 3);
  EXPECT_EQ(picture.Bitmap->Image().pixelColor(1, 1), QColor(Qt::red));
}

TEST_F(Interpreter, BlockTransfersKeepTheirSourceBackgroundAndHugeOnesNoPixels) {
  Filter->SetRecordKinds({rkPicture});
  TPageBuilder page;
  TEmrBitBlt blt;
  blt.Bounds = {500, 600, 501, 601};
  blt.xDest = 500;
  blt.yDest = 600;
  blt.cxDest = blt.cyDest = 2;
  blt.cxSrc = blt.cySrc = 2;
  blt.BkColorSrc = 0x123456;
  blt.Dib = TEmfDib::FromBgrRows(2, 2, QByteArray(12, char(0xFF)));
  blt.Append(page.Records);
  // A pattern fill of a page-sized area, claimed a billion pixels wide.
  TEmrBitBlt fill;
  fill.Bounds = {0, 0, 10, 10};
  fill.cxDest = 1000000000;
  fill.cyDest = 1000;
  fill.Rop = PATCOPY;
  fill.Append(page.Records);
  Page(page);
  ASSERT_EQ(Filter->Records().size(), 2u);
  const TLXRMFERecord& picture = *Filter->Records()[0];
  EXPECT_EQ(picture.BackColor, 0x123456);
  ASSERT_TRUE(picture.Bitmap);
  EXPECT_EQ(picture.Bitmap->Image().pixelColor(0, 0), QColor(Qt::white));
  EXPECT_EQ(Filter->Records()[1]->Kind, rkPicture);
  EXPECT_FALSE(Filter->Records()[1]->Bitmap);
}

TEST_F(Interpreter, TextBoxesAtTheCoordinateLimitsSaturate) {
  // Every edge of the drawn bounds is moved out by one pixel; at the limits that must saturate
  // on all four sides instead of wrapping to the other end of the range.
  struct Case {
    TEmfRectL bounds;
    TEmfRectL box;
  } cases[] = {{{INT_MIN, INT_MIN, INT_MIN + 10, INT_MIN + 10},
                {INT_MIN, INT_MIN, INT_MIN + 11, INT_MIN + 11}},
               {{INT_MAX - 10, INT_MAX - 10, INT_MAX, INT_MAX},
                {INT_MAX - 11, INT_MAX - 11, INT_MAX, INT_MAX}},
               {{10, 20, 30, 40}, {9, 19, 31, 41}}};
  for (const Case& c : cases) {
    TPageBuilder page;
    TEmrExtTextOut t;
    t.Bounds = c.bounds;
    t.Reference = {c.bounds.left, c.bounds.top};
    t.Text = QStringLiteral("x");
    t.Rect = {0, 0, -1, -1};
    t.AppendW(page.Records);
    const auto mf = page.Metafile();
    std::optional<TLXRTextFragment> f;
    TEmfEnumerator(*mf).Enumerate([&f](const TEmfEnumRecord& r, TEmfEnumerator&) {
      if (!f) f = ReadTextFragment(r.View);
      return true;
    });
    ASSERT_TRUE(f);
    EXPECT_EQ(std::tie(f->Box.left, f->Box.top, f->Box.right, f->Box.bottom),
              std::tie(c.box.left, c.box.top, c.box.right, c.box.bottom));
  }
}

TEST_F(Interpreter, BlockTransferSourcesAtTheLimitsKeepNoPixels) {
  // Source rectangles whose far edges lie beyond the 32-bit range: the picture keeps its place
  // and, where nothing of the source is left, a white fill.
  Filter->SetRecordKinds({rkPicture});
  TPageBuilder page;
  for (const auto& [x, cx] :
       {std::pair{INT_MAX, INT_MAX}, std::pair{INT_MIN, INT_MIN}, std::pair{1, -2}}) {
    TEmrBitBlt blt;
    blt.Bounds = {10, 10, 11, 11};
    blt.cxDest = blt.cyDest = 2;
    blt.xSrc = blt.ySrc = x;
    blt.cxSrc = blt.cySrc = cx;
    blt.Dib = TEmfDib::FromBgrRows(2, 2, QByteArray(12, char(0)));
    blt.Append(page.Records);
  }
  Page(page);
  ASSERT_EQ(Filter->Records().size(), 3u);
  const QColor expected[] = {Qt::white, Qt::white, Qt::black};
  for (size_t i = 0; i < 3; ++i) {
    ASSERT_TRUE(Filter->Records()[i]->Bitmap);
    EXPECT_EQ(Filter->Records()[i]->Bitmap->Image().pixelColor(0, 0), expected[i]) << i;
  }
}

TEST_F(Interpreter, ReadingOrderGroupsRowsWithinTheTolerance) {
  struct Case {
    int secondTop;  // of the left item; the right one is drawn first, at top 100
    int rows;
  } cases[] = {{104, 1}, {106, 2}, {96, 1}, {94, 2}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.secondTop);
    Filter->ClearRecords();
    Page(TPageBuilder().Text(300, 100, "right").Text(50, c.secondTop, "left"));
    Grid();
    EXPECT_EQ(Filter->RowCount(), c.rows);
    QStringList texts;
    for (const auto& r : Filter->Records())
      if (!r->Text.isEmpty()) texts << r->Text;
    // One row reads left to right; two rows top to bottom.
    const bool leftFirst = c.rows == 1 || c.secondTop < 100;
    EXPECT_EQ(texts, leftFirst ? QStringList({"left", "right"}) : QStringList({"right", "left"}));
  }
}

TEST_F(Interpreter, TolerantSortKeepsEveryItemWhateverTheComparison) {
  // Tops 0, 4, 8, ... chain rows that are not transitive; the sort must still hold every item
  // once, in bounds (the sanitizer build checks the latter).
  TPageBuilder page;
  for (int i = 0; i < 200; ++i) page.Text((i * 37) % 500, (i * 4) % 97, QString::number(i));
  Page(page);
  Grid();
  QStringList texts;
  for (const auto& r : Filter->Records())
    if (!r->Text.isEmpty()) texts << r->Text;
  texts.sort();
  QStringList expected;
  for (int i = 0; i < 200; ++i) expected << QString::number(i);
  expected.sort();
  EXPECT_EQ(texts, expected);
}

TEST_F(Interpreter, ColumnsMergeLeftEdgesWithinTheTolerance) {
  Page(TPageBuilder().Text(50, 10, "a").Text(60, 40, "b").Text(70, 70, "c"));
  Grid();
  EXPECT_EQ(Filter->Columns(), std::vector<int>({50, 70}));
  EXPECT_EQ(Filter->ColCount(), 2);
}

TEST_F(Interpreter, EmptyCellsFillTheGridInPlace) {
  // Row 1: cells in columns 0 and 2; row 2: columns 1 and 2, with their own font.
  TLogFontW big;
  big.Height = -20;
  big.SetFaceName(QStringLiteral("Liberation Serif"));
  Page(TPageBuilder()
           .Text(50, 10, "a")
           .Text(250, 10, "c")
           .Font(1, big)
           .Select(1)
           .BkColor(0x00FF00)
           .Text(150, 40, "e")
           .Text(250, 40, "f"));
  Grid();
  EXPECT_EQ(Items(),
            QStringList({"50,10:a", "150,10:", "250,10:c", "50,40:", "150,40:e", "250,40:f"}));
  // The leading cell of row 2 takes the row's top and the next item's font and colours.
  const TLXRMFERecord& cell = *Filter->Records()[3];
  EXPECT_EQ(cell.Font->Name(), "Liberation Serif");
  EXPECT_EQ(cell.BackColor, 0x00FF00);
  EXPECT_EQ(cell.Width, 0);
  EXPECT_EQ(cell.Height, 0);
}

TEST_F(Interpreter, RowsStayIntactWithSharedColumnsAndLines) {
  // "a" and "a2" share column 0 (lefts 50 and 60); a line sits in row 1; row 2 is full.
  Filter->SetRecordKinds({rkText, rkLine});
  Page(TPageBuilder()
           .Text(50, 10, "a")
           .Text(60, 12, "a2")
           .MoveTo(120, 10)
           .LineTo(130, 10)
           .Text(50, 40, "d")
           .Text(150, 40, "e"));
  Grid();
  // Every cell stays in its row: row 1 gets its empty second column, row 2 none.
  QStringList rows;
  for (const auto& r : Filter->Records())
    rows << QStringLiteral("%1:%2:%3").arg(r->Row).arg(r->Left).arg(r->Text);
  EXPECT_EQ(rows, QStringList({"0:50:a", "0:60:a2", "0:120:", "0:150:", "1:50:d", "1:150:e"}));
}

TEST_F(Interpreter, PagesWithoutTextGetNoColumnsAndNoCells) {
  Filter->SetRecordKinds({rkText, rkLine});
  Page(TPageBuilder().MoveTo(0, 0).LineTo(100, 0).MoveTo(0, 50).LineTo(100, 50));
  Grid();
  EXPECT_EQ(Filter->ColCount(), 0);
  EXPECT_EQ(Filter->RowCount(), 2);
  EXPECT_EQ(Filter->Records().size(), 2u);
}

TEST_F(Interpreter, TolerancesAreReadWhenUsed) {
  LXR_EQUAL_X = 5;
  Page(TPageBuilder().Text(50, 10, "a").Text(60, 40, "b"));
  Grid();
  EXPECT_EQ(Filter->Columns(), std::vector<int>({50, 60}));
}

}  // namespace
}  // namespace lxr::test
