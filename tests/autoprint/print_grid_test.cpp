// The string-grid and list-view printers on recorded pages: what lands on the page metafiles
// is read back.
#include "autoprint/print_grid.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <memory>
#include <vector>

#include "autoprint/auto_print_startup.h"
#include "autoprint/print_grid_csv.h"
#include "platform/core/datetime.h"
#include "platform/core/filer.h"
#include "platform/graphics/code_pages.h"
#include "platform/graphics/font_metrics.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/list_view.h"
#include "platform/ui/string_grid.h"
#include "tests/autoprint/recorded_pages.h"

namespace lxr::test {
namespace {

// A container that streams the components it owns, as a form does.
class TGridForm : public TComponent {
  LXR_OBJECT(TGridForm, TComponent)
 public:
  explicit TGridForm(TComponent* owner) : TComponent(owner) {}
  // Hands every owned component to proc in ComponentList order, so streaming this form writes the
  // grid, printers and list views it owns.
  void GetChildren(const std::function<void(TComponent*)>& proc, TComponent*) override {
    for (TComponent* c : ComponentList()) proc(c);
  }
  // Components read back are owned by this form, so FindComponent on a copy finds them by name.
  TComponent* GetChildOwner() override { return this; }
};
LXR_IMPLEMENT_CLASS(TGridForm, TComponent)

class PrintGridTest : public ::testing::Test {
 protected:
  // Registration is guarded by IsClassRegistered because SetUp runs once per test. Grid and
  // Printer are created with Owner as their owner and are not deleted separately, except where a
  // test frees one on purpose.
  void SetUp() override {
    RegisterAutoPrintClasses();
    RegisterGridClasses();
    if (!IsClassRegistered(TGridForm::StaticClass())) RegisterClass(TGridForm::StaticClass());
    Owner = std::make_unique<TGridForm>(nullptr);
    Grid = new TStringGrid(Owner.get());
    Grid->SetName(QStringLiteral("Grid1"));
    Printer = new TLXPrintStringGrid(Owner.get());
    Printer->SetName(QStringLiteral("GridPrinter"));
    Printer->SetAnimatedStatus(false);
    Printer->SetStringGrid(Grid);
  }

  // A grid of cols x rows with "rRcC" texts and one fixed row and column.
  void Fill(int cols, int rows, int width = 64) {
    // Fixed counts are zeroed before the counts change and set again after, so each call ends with
    // one fixed row and column whatever the grid held before; SetFixedCols refuses a count that is
    // not below ColCount, as the next test shows.
    Grid->SetFixedCols(0);
    Grid->SetFixedRows(0);
    Grid->SetColCount(cols);
    Grid->SetRowCount(rows);
    Grid->SetFixedCols(1);
    Grid->SetFixedRows(1);
    for (int c = 0; c < cols; ++c) {
      Grid->SetColWidths(c, width);
      // Each cell reads "r<row>c<col>", e.g. row 3, column 2 of Fill(3, 4) holds "r3c2", so tests
      // can find a cell on a page by its text.
      for (int r = 0; r < rows; ++r) Grid->SetCells(c, r, QStringLiteral("r%1c%2").arg(r).arg(c));
    }
  }

  // Joins the texts of every page whose intNumBar equals bar, in Pages() order; the default 0
  // keeps only the leftmost bar of a wide grid.
  QStringList AllTexts(int bar = 0) const {
    QStringList out;
    for (const auto& p : Printer->Pages())
      if (p->intNumBar == bar) out += TextsOf(*p);
    return out;
  }

  std::unique_ptr<TGridForm> Owner;
  TStringGrid* Grid = nullptr;
  TLXPrintStringGrid* Printer = nullptr;
};

// ---- The models -------------------------------------------------------------------------------

TEST_F(PrintGridTest, StringGridKeepsCellsWhenResizedAndGuardsItsCounts) {
  // Growing to five columns and shrinking to two rows keeps the cells that still fit, leaves new
  // column 4 empty at the default width, and drops row 2.
  Fill(3, 3);
  Grid->SetColCount(5);
  Grid->SetRowCount(2);
  EXPECT_EQ(Grid->Cells(2, 1), QStringLiteral("r1c2"));
  EXPECT_EQ(Grid->Cells(4, 1), QString());
  EXPECT_EQ(Grid->Cells(0, 2), QString());  // outside: empty, never a crash
  EXPECT_EQ(Grid->ColWidths(4), Grid->DefaultColWidth());
  // SetCells outside the columns throws instead of growing the grid.
  EXPECT_THROW(Grid->SetCells(5, 0, QStringLiteral("x")), EInvalidOperation);
  EXPECT_THROW(Grid->SetFixedCols(5), EInvalidOperation);
  EXPECT_THROW(Grid->SetColCount(0), EInvalidOperation);
  Grid->SetColCount(1);  // the fixed column goes: the grid keeps one that scrolls
  EXPECT_EQ(Grid->FixedCols(), 0);
  EXPECT_EQ(Grid->Cells(0, 1), QStringLiteral("r1c0"));
  // The refused count leaves RowCount unchanged at 2.
  EXPECT_THROW(Grid->SetRowCount(2000000000), EInvalidOperation);
  EXPECT_EQ(Grid->RowCount(), 2);
  // A grid of one cell, with nothing fixed, reads back although its counts come first.
  TStringGrid single(nullptr);
  single.SetColCount(1);
  single.SetRowCount(1);
  single.SetCells(0, 0, QStringLiteral("only"));
  // Round trip through text: a one-cell grid must read back with no fixed row or column.
  std::unique_ptr<TComponent> copy(CreateComponentFromText(ComponentToText(&single), nullptr));
  auto* back = dynamic_cast<TStringGrid*>(copy.get());
  ASSERT_TRUE(back);
  EXPECT_EQ(back->FixedCols(), 0);
  EXPECT_EQ(back->FixedRows(), 0);
  EXPECT_EQ(back->Cells(0, 0), QStringLiteral("only"));
}

// Streams the whole owner: grid, list view and both printers, then checks that references and
// cells survive reading back.
TEST_F(PrintGridTest, GridsAndPrintersStreamAndPrintTheSameAfterReadingBack) {
  Fill(3, 4, 90);
  Grid->SetOptions(TGridOptions{goHorzLine});
  Grid->Font()->SetSize(12);
  auto* list = new TListView(Owner.get());
  list->SetName(QStringLiteral("List1"));
  list->SetGridLines(true);
  list->SetViewStyle(vsReport);
  TListColumn* column = list->Columns()->Add();
  column->SetCaption(QStringLiteral("Name"));
  // A width of 0 asks for an auto-sized column; it must read back as 0, not as a measured width.
  column->SetWidth(0);
  column->SetAlignment(taRightJustify);
  TListItem* item = list->Items()->Add();
  item->SetCaption(QStringLiteral("first"));
  item->SubItems()->Add(QStringLiteral("sub"));
  auto* listPrinter = new TLXPrintListView(Owner.get());
  listPrinter->SetName(QStringLiteral("ListPrinter"));
  listPrinter->SetListView(list);
  listPrinter->SetAutoFit(true);
  Printer->SetGapHorizontal(5);

  const QByteArray text = ComponentToText(Owner.get());
  std::unique_ptr<TComponent> copy(CreateComponentFromText(text, nullptr));
  // Writing the copy gives identical text, so reading loses or reorders no property.
  EXPECT_EQ(ComponentToText(copy.get()), text);
  auto* grid = dynamic_cast<TStringGrid*>(copy->FindComponent(QStringLiteral("Grid1")));
  auto* printer =
      dynamic_cast<TLXPrintStringGrid*>(copy->FindComponent(QStringLiteral("GridPrinter")));
  auto* listCopy =
      dynamic_cast<TLXPrintListView*>(copy->FindComponent(QStringLiteral("ListPrinter")));
  ASSERT_TRUE(grid && printer && listCopy);
  // The printer's StringGrid reference resolves to the copy's own grid, not the original.
  EXPECT_EQ(printer->StringGrid(), grid);
  EXPECT_EQ(grid->Cells(2, 3), QStringLiteral("r3c2"));
  EXPECT_EQ(grid->ColWidths(1), 90);
  ASSERT_TRUE(listCopy->ListView());
  EXPECT_EQ(listCopy->ListView()->Items()->Count(), 1);
  EXPECT_EQ(listCopy->ListView()->CellText(1, 0), QStringLiteral("sub"));
  EXPECT_EQ((*listCopy->ListView()->Columns())[0]->Width(), 0);

  // Set on the copy as SetUp sets it on the original.
  printer->SetAnimatedStatus(false);
  // The header prints the time: two runs that straddle a second must still print the same.
  const TClockOverride clock(QDateTime(QDate(2026, 12, 14), QTime(15, 30, 0)));
  // Comparing all of the original's bar-0 texts with the copy's first page holds only while this
  // 3x4 grid fits on a single page.
  Printer->Prepare();
  printer->Prepare();
  EXPECT_EQ(AllTexts(), TextsOf(*printer->Pages().front()));

  // Cells that do not match the grid's size are refused, naming the problem.
  QByteArray bad = text;
  // The streamed cells still hold three columns while ColCount says two, so reading must raise
  // EReadError.
  bad.replace("ColCount = 3", "ColCount = 2");
  EXPECT_THROW(std::unique_ptr<TComponent>(CreateComponentFromText(bad, nullptr)), EReadError);
}

// ---- CSV files --------------------------------------------------------------------------------

TEST(CsvRecords, DelimitersQuotesAndLineEndings) {
  struct Case {
    const char* Text;
    QList<QStringList> Records;
  };
  // The cases show how the delimiter is chosen: tab wins over semicolon and semicolon over comma.
  // A lone CR ends a record, one trailing newline adds no record, and a blank line gives a record
  // of one empty field. Doubled quotes give a quote inside a quoted field, an unclosed quote runs
  // to the end, text after a closing quote is appended, and a quote inside an unquoted field stays
  // literal.
  const Case cases[] = {
      {"", {}},
      {"a,b\n", {{"a", "b"}}},
      {"a;b;c,d\r\ne;f", {{"a", "b", "c,d"}, {"e", "f"}}},
      {"a\tb;c\td\re\t", {{"a", "b;c", "d"}, {"e", ""}}},
      {"\"x,\"\"y\"\"\",2\n\"two\nlines\",3", {{"x,\"y\"", "2"}, {"two\nlines", "3"}}},
      {"a,\"open\nto the end", {{"a", "open\nto the end"}}},
      {"\"q\"tail,b\"c\n\n", {{"qtail", "b\"c"}, {""}}},
      {",\n", {{"", ""}}},
  };
  // The failing text is streamed with the mismatch so the case can be identified.
  for (const Case& c : cases)
    EXPECT_EQ(ReadCsvRecords(QString::fromUtf8(c.Text)), c.Records) << c.Text;
}

TEST(CsvRecords, MoreCellsThanAllowedAreRefusedWhileReading) {
  // Cells are as many columns as the longest record, times the records.
  const struct {
    const char* Text;
    qsizetype MaxCells;
    bool Refused;
  } cases[] = {
      {"a\nb\nc\nd", 4, false}, {"a\nb\nc\nd\ne", 4, true}, {"a,b\nc,d", 4, false},
      {"a,b\nc\nd", 4, true},  // the short record counts 2
      {"a\nb\nc,d,e", 4, true}, {"a,b,c,d,e", 4, true},     {"\"x\ny\"\n\"z\"", 2, false},
      {"a\n\n\n", 2, true},  // empty records count
      {"", 1, false},
  };
  // Worked case: "a,b\nc\nd" is 2 columns times 3 records, 6 cells, over the limit of 4. "a\n\n\n"
  // reads as a, "" and "", 3 cells over 2. A newline inside quotes does not start a record, so
  // "\"x\ny\"\n\"z\"" is 2 cells.
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    // A refused case must raise EInvalidOperation whose message names the limit; a case within the
    // limit must return normally.
    try {
      const QList<QStringList> records = ReadCsvRecords(QString::fromUtf8(c.Text), c.MaxCells);
      EXPECT_FALSE(c.Refused) << records.size() << " records read";
    } catch (const EInvalidOperation& e) {
      EXPECT_TRUE(c.Refused) << e.Message().toStdString();
      EXPECT_TRUE(e.Message().contains(QStringLiteral("more than a grid holds")))
          << e.Message().toStdString();
    }
  }
}

TEST_F(PrintGridTest, CsvFillsTheGridWithItsFirstRecordAsTitleRow) {
  // Columns come from the longest record, 4 here, and shorter records leave their missing cells
  // empty. The first record becomes the one fixed row, and no column is fixed.
  LoadStringGridFromCsv(*Grid, "h1,h2,h3\nshort\n1,2,3,4\n", TCodePage::Ansi());
  EXPECT_EQ(Grid->ColCount(), 4);
  EXPECT_EQ(Grid->RowCount(), 3);
  EXPECT_EQ(Grid->FixedRows(), 1);
  EXPECT_EQ(Grid->FixedCols(), 0);
  EXPECT_EQ(Grid->Cells(3, 2), QStringLiteral("4"));
  EXPECT_EQ(Grid->Cells(1, 1), QString());
  LoadStringGridFromCsv(*Grid, "caf\xE9", TCodePage::Ansi());  // not UTF-8: the ANSI page
  // With a single record the grid has one row, so no row is fixed.
  EXPECT_EQ(Grid->RowCount(), 1);
  EXPECT_EQ(Grid->FixedRows(), 0);
  EXPECT_EQ(Grid->Cells(0, 0), QStringLiteral("caf\u00E9"));
  // Empty input raises EConvertError instead of leaving an empty grid.
  EXPECT_THROW(LoadStringGridFromCsv(*Grid, "", TCodePage::Ansi()), EConvertError);
  FitStringGridColumns(*Grid, 8, 20);
  EXPECT_EQ(Grid->ColWidths(0), 20);
}

// ---- String grid ------------------------------------------------------------------------------

TEST_F(PrintGridTest, EveryCellPrintsInRowOrder) {
  // Header and footer are cleared so the page carries only cell texts, in the order they are
  // drawn.
  Fill(3, 4);
  Printer->Header()->Clear();
  Printer->Footer()->Clear();
  Printer->Prepare();
  ASSERT_EQ(Printer->NumPages(), 1);
  QStringList expected;
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 3; ++c) expected << QStringLiteral("r%1c%2").arg(r).arg(c);
  EXPECT_EQ(AllTexts(), expected);
  // Each column starts at its own place, the same on every row.
  const std::vector<TPageText> texts = PageTexts(*Printer->Pages().front());
  // Three cells per row, so text i and text i-3 sit in the same column and must share X.
  for (size_t i = 3; i < texts.size(); ++i) EXPECT_EQ(texts[i].X, texts[i - 3].X);
  EXPECT_LT(texts[0].X, texts[1].X);
  EXPECT_LT(texts[0].Y, texts[3].Y);
}

TEST_F(PrintGridTest, FixedRowsRepeatOnEveryPageOnlyWhenStyleAsksForIt) {
  // One hundred fifty rows force several pages.
  Fill(2, 150);
  Printer->Prepare();
  ASSERT_GT(Printer->NumPages(), 1);
  for (const auto& page : Printer->Pages()) {
    const QStringList texts = TextsOf(*page);
    // The title row's first cell must appear on every page.
    const int title = int(texts.indexOf(QStringLiteral("r0c0")));
    ASSERT_GE(title, 0) << "page " << page->intNumPage;
    // The title row comes before every data row of the page.
    EXPECT_LT(title, int(texts.indexOf(QRegularExpression(QStringLiteral("r[1-9].*")))));
  }
  QStringList rows;
  for (const QString& t : AllTexts())
    if (t.endsWith(QStringLiteral("c1")) && t != QStringLiteral("r0c1")) rows << t;
  EXPECT_EQ(rows.size(), 149);  // every data row exactly once
  EXPECT_EQ(rows.back(), QStringLiteral("r149c1"));

  Printer->Style()->SetFixedRows(false);
  Printer->Prepare();
  EXPECT_EQ(AllTexts().count(QStringLiteral("r0c0")), 1);
  // Without repeated titles, r0c0 and r0c1 come right before r1c0 on the first page, so the title
  // prints once and directly above the data.
  EXPECT_EQ(TextsOf(*Printer->Pages().front()).indexOf(QStringLiteral("r0c0")),
            TextsOf(*Printer->Pages().front()).indexOf(QStringLiteral("r1c0")) - 2);
}

TEST_F(PrintGridTest, WideGridSplitsIntoBarsRepeatingTheFixedColumn) {
  // Twelve columns of 150 each are too wide for one page, so they split into bars.
  Fill(12, 3, 150);
  Printer->Prepare();
  ASSERT_GT(Printer->NumBars(), 2);
  const TPageInfo& first = *Printer->Pages().front();
  // Right edge of the printable area; no text on any bar may start beyond it.
  const int right = first.PageWidth() - first.OffsetRight;
  QStringList titles;
  for (const auto& page : Printer->Pages()) {
    const QStringList texts = TextsOf(*page);
    // The fixed column starts every bar, at the left offset.
    for (int r = 0; r < 3; ++r)
      EXPECT_TRUE(texts.contains(QStringLiteral("r%1c0").arg(r))) << "bar " << page->intNumBar;
    for (const TPageText& t : PageTexts(*page)) {
      EXPECT_LT(t.X, right) << t.Text.toStdString();
      if (t.Text == QStringLiteral("r0c0")) {
        // On every bar the fixed column's text sits 2 units inside the left offset.
        EXPECT_EQ(t.X, first.OffsetLeft + 2);
      }
      // Title texts of the scrolling columns are collected over all bars. They must come out as
      // columns 1 to 11 exactly once, so no column is split or repeated across bars.
      if (t.Text.startsWith(QStringLiteral("r0")) && t.Text != QStringLiteral("r0c0"))
        titles << t.Text;
    }
  }
  QStringList expected;
  for (int c = 1; c < 12; ++c) expected << QStringLiteral("r0c%1").arg(c);
  EXPECT_EQ(titles, expected);  // every other column once, in order, over the bars

  // Without Style.FixedCols the first column prints on the first bar only.
  Printer->Style()->SetFixedCols(false);
  Printer->Prepare();
  int firstColumn = 0;
  for (const auto& page : Printer->Pages())
    firstColumn += int(TextsOf(*page).count(QStringLiteral("r1c0")));
  EXPECT_EQ(firstColumn, 1);
}

TEST_F(PrintGridTest, GridLinesFollowTheGridOptions) {
  Fill(3, 3);
  // Header and footer are cleared so that only the grid's lines are counted.
  Printer->Header()->Clear();
  Printer->Footer()->Clear();
  struct Case {
    TGridOptions Options;
    int Lines;
  };
  // Three rows (one as title) of three columns: a line above the titles and under each row;
  // four column lines per row.
  for (const Case& c : {Case{{}, 0}, Case{{goHorzLine}, 4}, Case{{goVertLine}, 12},
                        Case{{goHorzLine, goVertLine}, 16}}) {
    Grid->SetOptions(c.Options);
    Printer->Prepare();
    // Each line drawn adds one EMR_LINETO record to the first page's metafile.
    EXPECT_EQ(CountRecords(*Printer->Pages().front(), EMR_LINETO), c.Lines) << c.Options.Bits();
  }
}

TEST_F(PrintGridTest, RowColoursStartWithEvenColourOnTheFirstDataRow) {
  Fill(2, 4);
  // With rsBrick, each row of the one page gets a background fill, four rows giving four fills,
  // alternating from the title row.
  Printer->Style()->SetRowStyle(rsBrick);
  Printer->Prepare();
  const std::vector<TColor> fills = Fills(*Printer->Pages().front());
  ASSERT_EQ(fills.size(), 4u);
  EXPECT_EQ(fills[0], TColor(0x00CFDFDF));  // row 0, the title: OddColor
  EXPECT_EQ(fills[1], TColor(0x00A0BFBF));  // row 1: EvenColor
  EXPECT_EQ(fills[2], TColor(0x00CFDFDF));
}

TEST_F(PrintGridTest, AutoFitFillsThePrintableWidth) {
  // Columns of 40 leave room on the page, so AutoFit must widen them.
  Fill(3, 2, 40);
  Printer->SetAutoFit(true);
  Printer->Prepare();
  const TPageInfo& page = *Printer->Pages().front();
  const TColumnInfo& last = *Printer->Columns().back();
  // The last column's right edge meets the printable width less the horizontal gap.
  EXPECT_EQ(page.OffsetLeft + last.Position + last.Width,
            page.PageWidth() - page.OffsetRight - Printer->GapHorizontal());
  EXPECT_GT(Printer->Columns().front()->Width, 40);
}

TEST_F(PrintGridTest, WrappedCellsMakeTheRowTaller) {
  Fill(2, 3, 60);
  Grid->SetCells(1, 1, QStringLiteral("several words that wrap"));
  Printer->SetWordWrap(true);
  Printer->Header()->Clear();
  Printer->Footer()->Clear();
  Printer->Prepare();
  const std::vector<TPageText> texts = PageTexts(*Printer->Pages().front());
  // A value of -1 marks a text not yet found; only the first wrapped word's Y is kept.
  int wrapY = -1, nextY = -1, firstY = -1;
  for (const TPageText& t : texts) {
    if (t.Text == QStringLiteral("r1c0")) firstY = t.Y;
    if (t.Text == QStringLiteral("several") && wrapY < 0) wrapY = t.Y;
    if (t.Text == QStringLiteral("r2c0")) nextY = t.Y;
  }
  ASSERT_GE(firstY, 0);
  ASSERT_GE(nextY, 0);
  // Line height of the grid's font; "several words that wrap" in a 60-wide cell takes at least
  // three lines, so row 2 starts that far below row 1.
  const int line = TFontMetrics::Of(*Grid->Font())->Height();
  EXPECT_GE(nextY - firstY, 3 * line);  // the wrapped cell's lines, not one line
}

TEST_F(PrintGridTest, QuickRowMeasureAgreesWithLayingEveryCellOut) {
  const TClockOverride clock(QDateTime(QDate(2026, 12, 14), QTime(15, 30, 0)));
  Fill(3, 90, 70);
  // Every third row holds a wrapping text, a hard line break or nothing, so the measure meets each
  // kind of cell.
  for (int r = 1; r < 90; ++r)
    Grid->SetCells(1, r,
                   r % 3 == 0   ? QStringLiteral("two\nlines")
                   : r % 3 == 1 ? QStringLiteral("a longer text that wraps in its cell")
                                : QString());
  auto layout = [&] {
    Printer->Prepare();
    return TextPlaces(*Printer);
  };
  for (bool wrap : {true, false}) {
    Printer->SetWordWrap(wrap);
    // Without a drawing handler the printer may measure rows the quick way.
    Printer->OnDrawText = nullptr;
    const auto quick = layout();
    // A drawing handler makes every cell go through the full measure.
    Printer->OnDrawText = [](TCanvas&, QString&, const TRect&, unsigned&, int&, bool&) {};
    // Both measures must place every text at the same spot, with and without wrapping.
    EXPECT_EQ(quick, layout()) << wrap;
  }
}

// Counts the cell texts the printer asks for.
class TCountingGridPrinter : public TLXPrintStringGrid {
 public:
  using TLXPrintStringGrid::TLXPrintStringGrid;
  // Counts each request for a cell text; Asked is mutable because GetCellText is const.
  QString GetCellText(int ACol, int ARow) const override {
    ++Asked;
    return TLXPrintStringGrid::GetCellText(ACol, ARow);
  }
  mutable long Asked = 0;
};

// A table of many bars lays each cell out a bounded number of times, not once per bar: a wide
// CSV file used to take minutes. Measured rows print as rows measured on every bar do.
TEST_F(PrintGridTest, AWideTableAsksForEachCellABoundedNumberOfTimes) {
  // 240 columns of 60 give more than 15 bars, and 12 rows keep each bar short.
  constexpr int kCols = 240, kRows = 12;
  Fill(kCols, kRows, 60);
  // Two-line cells in the last column at rows 1, 5 and 9 make some rows taller, so measured row
  // heights matter.
  for (int r = 1; r < kRows; r += 4) Grid->SetCells(kCols - 1, r, QStringLiteral("two\nlines"));
  auto* printer = new TCountingGridPrinter(Owner.get());
  printer->SetAnimatedStatus(false);
  printer->SetStringGrid(Grid);
  for (bool wrap : {false, true}) {
    SCOPED_TRACE(wrap);
    printer->SetWordWrap(wrap);
    printer->OnDrawText = nullptr;
    printer->Asked = 0;
    printer->Prepare();
    ASSERT_GT(printer->NumBars(), 15);
    // Each cell is measured once and printed once; the title row again on every page.
    EXPECT_LE(printer->Asked, 2L * kCols * kRows + 2L * kCols * long(printer->Pages().size()));
    const auto measuredOnce = TextPlaces(*printer);
    // A drawing handler has every row measured again on every bar.
    printer->OnDrawText = [](TCanvas&, QString&, const TRect&, unsigned&, int&, bool&) {};
    printer->Prepare();
    // The quick layout must match the one measured again on every bar, text for text.
    EXPECT_EQ(measuredOnce, TextPlaces(*printer));
  }
}

TEST_F(PrintGridTest, AFreedGridIsForgottenAndReportedMissing) {
  // Freeing the grid must clear the printer's reference, so Prepare reports the property missing
  // instead of using a freed grid.
  delete Grid;
  EXPECT_EQ(Printer->StringGrid(), nullptr);
  try {
    Printer->Prepare();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Property StringGrid wasn't specified."));
  }
}

// ---- List view --------------------------------------------------------------------------------

class PrintListViewTest : public PrintGridTest {
 protected:
  // Four columns of 80 with Size right-justified; item1 gets only two sub-items, so its Note cell
  // has no text.
  void SetUp() override {
    PrintGridTest::SetUp();
    List = new TListView(Owner.get());
    List->SetViewStyle(vsReport);
    for (const char* caption : {"Name", "Size", "Kind", "Note"}) {
      TListColumn* c = List->Columns()->Add();
      c->SetCaption(QString::fromLatin1(caption));
      c->SetWidth(80);
    }
    (*List->Columns())[1]->SetAlignment(taRightJustify);
    for (int i = 0; i < 3; ++i) {
      TListItem* item = List->Items()->Add();
      item->SetCaption(QStringLiteral("item%1").arg(i));
      for (int s = 0; s < 3 - (i == 1 ? 1 : 0); ++s)
        item->SubItems()->Add(QStringLiteral("i%1s%2").arg(i).arg(s));
    }
    ListPrinter = new TLXPrintListView(Owner.get());
    ListPrinter->SetAnimatedStatus(false);
    ListPrinter->SetListView(List);
    ListPrinter->Header()->Clear();
    ListPrinter->Footer()->Clear();
  }

  TListView* List = nullptr;
  TLXPrintListView* ListPrinter = nullptr;
};

TEST_F(PrintListViewTest, TitlesCaptionsAndSubItemsWithAShortItemLeavingItsCellEmpty) {
  struct TCell {
    QString Text;
    TRect Rect;
    unsigned Flags;
  };
  std::vector<TCell> drawn;
  ListPrinter->OnDrawText = [&](TCanvas&, QString& text, const TRect& r, unsigned& flags, int&,
                                bool&) {
    // Calls with DT_CALCRECT only measure, so just the real drawing calls are kept.
    if (!(flags & DT_CALCRECT)) drawn.push_back({text, r, flags});
  };
  ListPrinter->Prepare();
  // Four titles plus three items of four cells make 16; item1's missing sub-item is still drawn,
  // as an empty text.
  ASSERT_EQ(drawn.size(), 16u);
  QStringList texts;
  for (const TCell& c : drawn) texts << c.Text;
  EXPECT_EQ(texts, (QStringList{"Name", "Size", "Kind", "Note", "item0", "i0s0", "i0s1", "i0s2",
                                "item1", "i1s0", "i1s1", "", "item2", "i2s0", "i2s1", "i2s2"}));
  // The columns' alignment holds for titles and cells alike.
  EXPECT_EQ(drawn[1].Flags & (DT_RIGHT | DT_CENTER), DT_RIGHT);
  EXPECT_EQ(drawn[5].Flags & (DT_RIGHT | DT_CENTER), DT_RIGHT);
  EXPECT_EQ(drawn[4].Flags & (DT_RIGHT | DT_CENTER), 0u);
  // Every flag set says: no prefix characters, tabs expanded.
  for (const TCell& c : drawn) EXPECT_EQ(c.Flags & (DT_NOPREFIX | DT_EXPANDTABS), 0x840u);
  // The empty cell drawn[11] still takes the Note column's place, the same left edge as its title
  // drawn[3].
  EXPECT_EQ(drawn[11].Rect.Left, drawn[3].Rect.Left);
}

TEST_F(PrintListViewTest, GridLinesFollowTheListView) {
  ListPrinter->Prepare();
  // GridLines is off by default here, so nothing is drawn.
  EXPECT_EQ(CountRecords(*ListPrinter->Pages().front(), EMR_LINETO), 0);
  List->SetGridLines(true);
  ListPrinter->Prepare();
  // Four rows of four columns: a line above the titles and under each row, five column lines
  // per row.
  EXPECT_EQ(CountRecords(*ListPrinter->Pages().front(), EMR_LINETO), 5 + 4 * 5);
}

TEST_F(PrintListViewTest, AnAutoSizedColumnTakesTheWidthTheControlReports) {
  (*List->Columns())[2]->SetWidth(0);
  (*List->Items())[0]->SubItems()->Put(1, QStringLiteral("a much longer kind of text"));
  ListPrinter->Prepare();
  const auto metrics = TFontMetrics::Of(*List->Font());
  const int expected = metrics->TextWidth(QStringLiteral("a much longer kind of text")) +
                       TListView::kColumnTextMargin;
  // The control reports the text width plus its margin, and the printer takes the same value;
  // column 1 keeps its fixed 80.
  EXPECT_EQ(List->ColumnWidth(2), expected);
  EXPECT_EQ(ListPrinter->Columns()[2]->Width, expected);
  EXPECT_EQ(ListPrinter->Columns()[1]->Width, 80);
}

TEST_F(PrintListViewTest, TitleRowRepeatsWithFixedRowsAndPrintsOnceWithout) {
  // 120 more items without sub-items push the list over several pages.
  for (int i = 0; i < 120; ++i) List->Items()->Add()->SetCaption(QStringLiteral("more%1").arg(i));
  ListPrinter->Prepare();
  ASSERT_GT(ListPrinter->NumPages(), 1);
  for (const auto& page : ListPrinter->Pages())
    EXPECT_EQ(TextsOf(*page).value(0), QStringLiteral("Name"));
  // Here column 0's IsFixed follows the same style setting: set with repeated titles, cleared
  // without.
  EXPECT_TRUE(ListPrinter->Columns()[0]->IsFixed);
  ListPrinter->Style()->SetFixedRows(false);
  ListPrinter->Prepare();
  int titles = 0;
  for (const auto& page : ListPrinter->Pages()) titles += int(TextsOf(*page).count("Name"));
  EXPECT_EQ(titles, 1);
  EXPECT_FALSE(ListPrinter->Columns()[0]->IsFixed);
}

TEST_F(PrintListViewTest, AFreedListViewIsForgotten) {
  // Freeing the list view must clear the printer's reference, and Prepare then names the missing
  // property.
  delete List;
  EXPECT_EQ(ListPrinter->ListView(), nullptr);
  try {
    ListPrinter->Prepare();
    FAIL();
  } catch (const Exception& e) {
    EXPECT_EQ(e.Message(), QStringLiteral("Property ListView wasn't specified."));
  }
}

}  // namespace
}  // namespace lxr::test
