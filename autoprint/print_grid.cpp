/*
 * Prints the cells of a string grid or a list view as a table on pages, splitting it into bars of
 * columns side by side when it is wider than the page. TLXPrintCustomGrid does the layout and
 * printing, and each subclass supplies the counts, cell texts, fonts, grid-line options and column
 * widths of its control. PrepareReport fills the column list, then for each bar prints the header,
 * the title rows, the data rows (repeating the title rows after each page break) and the footer.
 * Row heights and the positions of the bar's columns are cached between calls and reset at each
 * preparation.
 */
#include "autoprint/print_grid.h"

#include <algorithm>

#include "autoprint/column_layout.h"
#include "engine/texts.h"
#include "engine/ui/progress_dialog.h"
#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/graphics/metafile_canvas.h"
#include "platform/graphics/text_layout.h"
#include "platform/ui/list_view.h"
#include "platform/ui/string_grid.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TLXPrintCustomGrid, TLXAutoPrint)
LXR_IMPLEMENT_CLASS(TLXPrintStringGrid, TLXPrintCustomGrid)
LXR_IMPLEMENT_CLASS(TLXPrintListView, TLXPrintCustomGrid)

// ---- The layout -------------------------------------------------------------------------------

TLXPrintCustomGrid::TLXPrintCustomGrid(TComponent* owner) : TLXAutoPrint(owner) {}

TLXPrintCustomGrid::~TLXPrintCustomGrid() = default;

void TLXPrintCustomGrid::DeclareProperties(TPropertyTable& table) {
  using C = TLXPrintCustomGrid;
  table.For<C>()
      .Integer("GapHorizontal", &C::GapHorizontal, &C::SetGapHorizontal, 2)
      .Integer("GapVertical", &C::GapVertical, &C::SetGapVertical, 2)
      .Object<TPen>("GridLine", &C::GridLine, &C::SetGridLine)
      .Boolean("AutoFit", &C::AutoFit, &C::SetAutoFit, false);
}

// The base grid has no cells, so every cell reads as empty until a subclass supplies its text.
QString TLXPrintCustomGrid::GetCellText(int, int) const {
  return {};
}

// Alignment comes from the column list, and any column index outside it prints left-justified.
TAlignment TLXPrintCustomGrid::GetCellAlignment(int ACol, int) const {
  return ACol >= 0 && ACol < int(FPosition.size()) ? FPosition[ACol]->Alignment : taLeftJustify;
}

const TFont* TLXPrintCustomGrid::GetControlFont(int, int) const {
  return nullptr;
}

// A subclass may leave the font open by returning null, and the printer's own Font() is then used.
const TFont* TLXPrintCustomGrid::CellFont(int ACol, int ARow) const {
  const TFont* f = GetControlFont(ACol, ARow);
  return f ? f : Font();
}

int TLXPrintCustomGrid::PrintableWidth() const {
  return lxr::PrintableWidth(CurrentPage());
}

double TLXPrintCustomGrid::GetAutoFitCoef() {
  return AutoFitCoef(FPosition, FGapHorizontal, PrintableWidth(), FAutoFit);
}

// FFixed is counted even with fewer than two columns because the width, bar and last-column
// helpers all use it. Placement is skipped then, so a single column keeps the Position its
// subclass gave it.
void TLXPrintCustomGrid::FillColumnInfo() {
  FFixed = FixedColumns(FPosition);
  if (FPosition.size() < 2) return;
  PlaceColumns(FPosition, FGapHorizontal, GetAutoFitCoef(), FAutoFit, PrintableWidth());
}

// For widths, this returns the span of columns StartCol..EndCol. For heights, it measures row ARow
// across every column whatever the range, takes at least one line of the row font, and adds the
// gap above and below. For example, a 14-unit line with a vertical gap of 2 gives 18.
int TLXPrintCustomGrid::GetMaxSize(bool bWidth, int ARow, int StartCol, int EndCol) {
  if (bWidth)
    return ColumnsWidth(FPosition, FFixed, FGapHorizontal, PrintableWidth(), StartCol, EndCol);
  TCanvas& canvas = *MFCanvas();
  const int left = CurrentPage() ? CurrentPage()->OffsetLeft : 0;
  // Without highlights or a drawing handler a text of one line in the row's font is exactly one
  // line high, which the row has anyway: only texts that may take more lines are laid out.
  const bool plain = HighLights()->Count() == 0 && !OnDrawText;
  // Column 0's font is the reference, so any cell whose font differs from it is laid out rather
  // than skipped.
  const TFont* rowFont = CellFont(0, ARow);
  int result = 0;
  for (int col = 0; col < int(FPosition.size()); ++col) {
    const TColumnInfo& c = *FPosition[col];
    const QString text = GetCellText(col, ARow);
    if (plain && !c.WordWrap && CellFont(col, ARow) == rowFont &&
        !text.contains(QLatin1Char('\n')) && !text.contains(QLatin1Char('\r')))
      continue;
    canvas.SetFont(CellFont(col, ARow));
    // The rectangle reaches down to the page's limit so that wrapped text can take as many lines
    // as it needs while being measured.
    const TRect r{left + c.Position, Cursor().CurHeight, left + c.Position + c.Width,
                  Cursor().MaxPageHeight};
    const unsigned flags = AutoPrintTextFlags(GetCellAlignment(col, ARow), c.WordWrap);
    result = std::max(result, LXRDrawText(canvas, text, r, flags | DT_CALCRECT));
  }
  // The row font is restored before the one-line minimum is measured, and it stays on the canvas
  // afterwards.
  canvas.SetFont(rowFont);
  result = std::max(result, canvas.TextHeight(QStringLiteral("Wg")));
  return result + 2 * FGapVertical;
}

int TLXPrintCustomGrid::GetMaxColumn(int StartCol, int Width) {
  return LastColumnOnBar(FPosition, FFixed, FGapHorizontal, StartCol, Width);
}

// Each height is measured once and cached, with -1 meaning not yet measured. With highlights or a
// drawing handler, and for rows outside the cache, it is measured again on every call.
int TLXPrintCustomGrid::RowHeight(int ARow) {
  // A row's height takes in every column, so it is the same on every bar.
  const bool same = HighLights()->Count() == 0 && !OnDrawText;
  if (!same || ARow < 0 || ARow >= int(FRowHeights.size()))
    return GetMaxSize(false, ARow, 0, int(FPosition.size()) - 1);
  int& height = FRowHeights[size_t(ARow)];
  if (height < 0) height = GetMaxSize(false, ARow, 0, int(FPosition.size()) - 1);
  return height;
}

// The bar's column list is rebuilt only when the page offset or the column range changes. The -1
// values set by PrepareReport force the first build.
const std::vector<TBarColumn>& TLXPrintCustomGrid::CurrentBarColumns(int OffsetLeft) {
  if (OffsetLeft != FBarOffset || intStartColumn != FBarStart || intEndColumn != FBarEnd) {
    BarColumns(FPosition, FFixed, FGapHorizontal, OffsetLeft, intStartColumn, intEndColumn, FBar);
    FBarOffset = OffsetLeft;
    FBarStart = intStartColumn;
    FBarEnd = intEndColumn;
  }
  return FBar;
}

// This fills the row's background when rows are coloured, then draws the vertical lines, then each
// cell inset by the vertical gap. It moves the cursor down by Height and draws the horizontal line
// under the row. The returned height leaves out the extra unit added with row colours.
int TLXPrintCustomGrid::PrintRow(int ARow, int Width, int Height) {
  TCanvas& canvas = *MFCanvas();
  const int offset = CurrentPage()->OffsetLeft;
  const bool colours = Style()->RowStyle() != rsNormal;
  const TColor savedColor = canvas.Brush()->Color();
  const TBrushStyle savedStyle = canvas.Brush()->Style();
  if (colours) {
    // Odd rows take EvenColor, as in the dataset printer: the first data row under one title
    // row is row 1.
    canvas.Brush()->SetColor(ARow % 2 != 0 ? Style()->EvenColor() : Style()->OddColor());
    canvas.Brush()->SetStyle(bsSolid);
    canvas.FillRect({offset, Cursor().CurHeight, offset + Width, Cursor().CurHeight + Height});
  }
  canvas.SetPen(GridLine());
  const std::vector<TBarColumn>& bar = CurrentBarColumns(offset);
  if (PrintVerticalLines())
    DrawColumnLines(canvas, bar, FGapHorizontal, offset, Width, Cursor().CurHeight, Height);
  for (const auto& [col, left] : bar) {
    const TColumnInfo& c = *FPosition[size_t(col)];
    canvas.SetFont(CellFont(col, ARow));
    const TRect r{left, Cursor().CurHeight + FGapVertical, left + c.Width,
                  Cursor().CurHeight + Height - FGapVertical};
    LXRDrawText(canvas, GetCellText(col, ARow), r,
                AutoPrintTextFlags(GetCellAlignment(col, ARow), c.WordWrap));
  }
  Cursor().CurHeight += Height;
  if (PrintHorizontalLines()) DrawRowLine(canvas, offset, Cursor().CurHeight, Width);
  if (colours) {
    canvas.Brush()->SetColor(savedColor);
    canvas.Brush()->SetStyle(savedStyle);
    Cursor().CurHeight += 1;
  }
  return Height;
}

// A line is drawn above the title rows when horizontal lines are on. The title rows then print at
// their cached heights, and clearing the flag stops PrepareReport from printing them again on this
// page. With no fixed rows, only the line is drawn.
int TLXPrintCustomGrid::PrintHeaderGrid(int Width) {
  if (PrintHorizontalLines()) {
    MFCanvas()->SetPen(GridLine());
    DrawRowLine(*MFCanvas(), CurrentPage()->OffsetLeft, Cursor().CurHeight, Width);
  }
  int height = 0;
  for (int row = 0; row < GetFixedRowCount(); ++row) height += PrintRow(row, Width, RowHeight(row));
  boolNeedPrintHeaderGrid = false;
  return height;
}

void TLXPrintCustomGrid::PrepareReport() {
  TLXAutoPrint::PrepareReport();
  // This throws when the subclass's control is missing, before anything is started.
  CheckAvailableGrid();
  if (GetColCount() == 0 && GetRowCount() == 0) return;
  ClearHighlightCache();
  BeginDoc();
  NewPage(false);
  FillColumnInfo();
  // One cache slot is kept per row, whatever the fixed rows are, so row indexes map directly onto
  // slots.
  FRowHeights.assign(size_t(std::max(GetRowCount(), 0)), -1);
  FBarOffset = FBarStart = FBarEnd = -1;
  const int last = int(FPosition.size()) - 1;
  intStartColumn = 0;
  intEndColumn = last;
  // total is the width still to print, from intStartColumn to the last column.
  int total = GetMaxSize(true, 0, 0, last);

  // Each pass prints one bar. For example, with a total of 1500 and a printable width of 1000, the
  // bar is 1000 wide and ends at the last column that fits, say column 4. total then drops by the
  // width of columns 0..4, say 900, to 600. The next bar starts at column 5 and, since 600 fits,
  // it is the last one.
  bool moreBars = true;
  while (moreBars) {
    const int P = PrintableWidth();
    moreBars = P < total;
    intMaxPageWidth = moreBars ? P : total;
    intEndColumn = GetMaxColumn(intStartColumn, intMaxPageWidth);
    // No further bar is needed once the last column fits on this one, even if the width was over.
    moreBars = moreBars && intEndColumn < last;
    PrintStrings(Header(), HeaderFont(), false, false);

    // Without columns there is nothing to put in a row.
    for (int row = GetFixedRowCount(); !FPosition.empty() && row < GetRowCount(); ++row) {
      if (Canceled()) break;
      if (boolNeedPrintHeaderGrid) PrintHeaderGrid(intMaxPageWidth);
      const int h = RowHeight(row);
      if (h + Cursor().CurHeight >= Cursor().MaxPageHeight) {
        NewPage(false);
        PrintHeaderGrid(intMaxPageWidth);
      }
      PrintRow(row, intMaxPageWidth, h);
    }

    // The first call's result is taken as the footer's height, so the footer moves to a new page
    // rather than being split.
    const int f = PrintStrings(Footer(), FooterFont(), true, false);
    if (Cursor().CurHeight + f >= Cursor().MaxPageHeight) NewPage(false);
    PrintStrings(Footer(), FooterFont(), false, false);
    // The next bar starts on a new page at the column after this bar's last one.
    if (moreBars) {
      total -= GetMaxSize(true, 0, intStartColumn, intEndColumn);
      intStartColumn = intEndColumn + 1;
      NewPage(true);
    }
  }
  EndDoc();
  // The cursor's page and bar go back to zero so that the next preparation starts from the first
  // page.
  Cursor().Page = 0;
  Cursor().Bar = 0;
}

// ---- String grid ------------------------------------------------------------------------------

TLXPrintStringGrid::~TLXPrintStringGrid() {
  // Clearing the grid also removes the free notification registered on it.
  SetStringGrid(nullptr);
}

void TLXPrintStringGrid::DeclareProperties(TPropertyTable& table) {
  using C = TLXPrintStringGrid;
  table.For<C>().Component<TStringGrid>("StringGrid", &C::StringGrid, &C::SetStringGrid);
}

// Setting the same grid again does nothing. Registering for the free notification lets
// Notification drop the pointer when the grid is destroyed, so the printer never keeps a destroyed
// grid.
void TLXPrintStringGrid::SetStringGrid(TStringGrid* Value) {
  if (Value == FStringGrid) return;
  if (FStringGrid) FStringGrid->RemoveFreeNotification(this);
  FStringGrid = Value;
  if (FStringGrid) FStringGrid->FreeNotification(this);
}

void TLXPrintStringGrid::Notification(TComponent* component, TOperation operation) {
  TLXPrintCustomGrid::Notification(component, operation);
  if (operation == opRemove && component == FStringGrid) FStringGrid = nullptr;
}

bool TLXPrintStringGrid::PrintHorizontalLines() const {
  return FStringGrid && FStringGrid->Options().Contains(goHorzLine);
}

bool TLXPrintStringGrid::PrintVerticalLines() const {
  return FStringGrid && FStringGrid->Options().Contains(goVertLine);
}

// The message comes from the texts table and is formatted with the name of the missing property.
void TLXPrintStringGrid::CheckAvailableGrid() {
  if (!FStringGrid)
    throw Exception(
        Format(GetString(GetLanguageShift(), 2076), {FormatArg(QStringLiteral("StringGrid"))}));
}

int TLXPrintStringGrid::GetColCount() const {
  return FStringGrid ? FStringGrid->ColCount() : 0;
}

int TLXPrintStringGrid::GetRowCount() const {
  return FStringGrid ? FStringGrid->RowCount() : 0;
}

int TLXPrintStringGrid::GetFixedColCount() const {
  return FStringGrid ? FStringGrid->FixedCols() : 0;
}

// Without fixed rows in the style, the grid's fixed rows print as ordinary data rows, starting at
// row 0.
int TLXPrintStringGrid::GetFixedRowCount() const {
  return FStringGrid && Style()->FixedRows() ? FStringGrid->FixedRows() : 0;
}

QString TLXPrintStringGrid::GetCellText(int ACol, int ARow) const {
  return FStringGrid ? FStringGrid->Cells(ACol, ARow) : QString();
}

const TFont* TLXPrintStringGrid::GetControlFont(int, int) const {
  return FStringGrid ? FStringGrid->Font() : nullptr;
}

// There is one column per grid column at the grid's width. A column is fixed, and so repeats on
// every bar, only when the style asks for fixed columns and the column is among the grid's fixed
// ones.
void TLXPrintStringGrid::FillColumnInfo() {
  FPosition.clear();
  for (int i = 0; FStringGrid && i < FStringGrid->ColCount(); ++i) {
    auto c = NewColumnInfo(Font());
    c->Width = FStringGrid->ColWidths(i);
    c->Position = GapHorizontal();
    c->WordWrap = WordWrap();
    c->IsFixed = Style()->FixedCols() && i < FStringGrid->FixedCols();
    FPosition.push_back(std::move(c));
  }
  TLXPrintCustomGrid::FillColumnInfo();
}

// ---- List view --------------------------------------------------------------------------------

TLXPrintListView::~TLXPrintListView() {
  SetListView(nullptr);
}

void TLXPrintListView::DeclareProperties(TPropertyTable& table) {
  using C = TLXPrintListView;
  table.For<C>().Component<TListView>("ListView", &C::ListView, &C::SetListView);
}

void TLXPrintListView::SetListView(TListView* Value) {
  if (Value == FListView) return;
  if (FListView) FListView->RemoveFreeNotification(this);
  FListView = Value;
  if (FListView) FListView->FreeNotification(this);
}

void TLXPrintListView::Notification(TComponent* component, TOperation operation) {
  TLXPrintCustomGrid::Notification(component, operation);
  if (operation == opRemove && component == FListView) FListView = nullptr;
}

bool TLXPrintListView::PrintHorizontalLines() const {
  return FListView && FListView->GridLines();
}

bool TLXPrintListView::PrintVerticalLines() const {
  return FListView && FListView->GridLines();
}

void TLXPrintListView::CheckAvailableGrid() {
  if (!FListView)
    throw Exception(
        Format(GetString(GetLanguageShift(), 2076), {FormatArg(QStringLiteral("ListView"))}));
}

// The counts are one higher than the control's because row 0 holds the column captions and item
// rows follow from row 1.
int TLXPrintListView::GetColCount() const {
  return FListView ? FListView->Columns()->Count() + 1 : 0;
}

int TLXPrintListView::GetRowCount() const {
  return FListView ? FListView->Items()->Count() + 1 : 0;
}

int TLXPrintListView::GetFixedRowCount() const {
  // There is one title row, the captions, when the style asks for fixed rows, and none otherwise.
  return Style()->FixedRows() ? 1 : 0;
}

QString TLXPrintListView::GetCellText(int ACol, int ARow) const {
  if (!FListView) return {};
  // Row 0 and any negative row give the captions. Other rows shift down by one to reach the
  // control's items, so row 1 is item 0.
  if (ARow <= 0) {
    const TListColumns& columns = *FListView->Columns();
    return ACol >= 0 && ACol < columns.Count() ? columns[ACol]->Caption() : QString();
  }
  return FListView->CellText(ACol, ARow - 1);
}

const TFont* TLXPrintListView::GetControlFont(int, int) const {
  return FListView ? FListView->Font() : nullptr;
}

// Both the data and the header take the list column's alignment, and each width comes from the
// list view's column.
void TLXPrintListView::FillColumnInfo() {
  FPosition.clear();
  const int fixedRows = GetFixedRowCount();
  for (int i = 0; FListView && i < FListView->Columns()->Count(); ++i) {
    const TListColumn& column = *(*FListView->Columns())[i];
    auto c = std::make_unique<TColumnInfo>();
    c->Width = FListView->ColumnWidth(i);
    c->Position = GapHorizontal();
    c->Alignment = c->HeaderAlignment = column.Alignment();
    c->WordWrap = WordWrap();
    // The caption column repeats on every bar exactly when the title row repeats on every page.
    c->IsFixed = i < fixedRows;
    FPosition.push_back(std::move(c));
  }
  TLXPrintCustomGrid::FillColumnInfo();
}

}  // namespace lxr
