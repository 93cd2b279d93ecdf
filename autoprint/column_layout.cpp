/*
 * Computes the column geometry for auto-printed tables, which may be wider than a page and so be
 * split into bars of columns. FixedColumns lists the fixed columns once; ColumnsWidth,
 * LastColumnOnBar and BarColumns then walk that list together with the bar's own columns. The
 * order of calls is: WidenToTitles first, then AutoFitCoef and PlaceColumns to set widths and
 * positions, then BarColumns or ColumnLefts per bar to get each cell's left edge. The Draw
 * functions use those edges for the grid lines. Positions are kept relative to the printable area,
 * and OffsetLeft is added only when bar edges are computed.
 */
#include "autoprint/column_layout.h"

#include <QRegularExpression>
#include <algorithm>
#include <cmath>

#include "autoprint/print_data.h"
#include "platform/graphics/canvas.h"

namespace lxr {

int PrintableWidth(const TPageInfo* Page) {
  // A null page gives 0, which leaves every width calculation that depends on the page at zero.
  return Page ? Page->PageWidth() - Page->OffsetLeft - Page->OffsetRight : 0;
}

// Separate font objects let a grid column later change its title font without touching its data
// font.
std::unique_ptr<TColumnInfo> NewColumnInfo(const TFont* Font) {
  auto c = std::make_unique<TColumnInfo>();
  c->DataFont = std::make_unique<TFont>();
  c->DataFont->Assign(Font);
  c->TitleFont = std::make_unique<TFont>();
  c->TitleFont->Assign(Font);
  return c;
}

// The indexes come out ascending, and callers depend on that to stop early at the first index past
// their range.
std::vector<int> FixedColumns(const TColumnList& Columns) {
  std::vector<int> fixed;
  for (int i = 0; i < int(Columns.size()); ++i)
    if (Columns[size_t(i)]->IsFixed) fixed.push_back(i);
  return fixed;
}

// Example: three columns 46 wide, Gap 2, page 100, column 0 fixed. The fixed block is 50. The
// running sums are 50 and 100; then 150 passes 100, so the fixed 50 is added again, giving 200.
int ColumnsWidth(const TColumnList& Columns, const std::vector<int>& Fixed, int Gap, int PageWidth,
                 int StartCol, int EndCol) {
  const int n = int(Columns.size());
  int fixed = 0;
  for (int i : Fixed) {
    // Fixed is ascending, so every later index is also past EndCol.
    if (i > EndCol) break;
    fixed += Columns[size_t(i)]->Width + 2 * Gap;
  }
  int bars = 1;
  int sum = 0;
  for (int i = std::max(StartCol, 0); i <= EndCol && i < n; ++i) {
    sum += Columns[size_t(i)]->Width + 2 * Gap;
    // The test runs once per column, so a single column is enough to start a new bar.
    if (bars * PageWidth < sum) {
      ++bars;
      sum += fixed;
    }
  }
  return sum;
}

int ColumnsWidth(const TColumnList& Columns, int Gap, int PageWidth, int StartCol, int EndCol) {
  return ColumnsWidth(Columns, FixedColumns(Columns), Gap, PageWidth, StartCol, EndCol);
}

// Example: Width 100, fixed column 0 takes 50 with its gaps, StartCol 2, and columns 2 and 3 take
// 30 each. The sum reaches 80 with column 2 and 110 with column 3, so the result is 2.
int LastColumnOnBar(const TColumnList& Columns, const std::vector<int>& Fixed, int Gap,
                    int StartCol, int Width) {
  const int n = int(Columns.size());
  int sum = 0;
  for (int i : Fixed) {
    if (i >= StartCol || i >= n) break;
    sum += Columns[size_t(i)]->Width + 2 * Gap;
  }
  int result = StartCol;
  for (int i = StartCol; i < n; ++i) {
    sum += Columns[size_t(i)]->Width + 2 * Gap;
    if (sum > Width) break;
    result = i;
  }
  // When column StartCol alone is too wide, the result is still StartCol, so every bar holds at
  // least one column.
  return std::max(result, StartCol);
}

int LastColumnOnBar(const TColumnList& Columns, int Gap, int StartCol, int Width) {
  return LastColumnOnBar(Columns, FixedColumns(Columns), Gap, StartCol, Width);
}

void WidenToTitles(TColumnList& Columns, TCanvas& Canvas, bool Wrap,
                   const std::function<const TFont*(const TColumnInfo&)>& TitleFont) {
  // The pattern is compiled once and reused on every call.
  static const QRegularExpression words(QStringLiteral("\\s+"));
  for (const auto& column : Columns) {
    TColumnInfo& c = *column;
    // A caption that is blank or only whitespace leaves the column's width as it is.
    if (c.Caption.trimmed().isEmpty()) continue;
    Canvas.SetFont(TitleFont(c));
    const QStringList parts =
        Wrap ? c.Caption.split(words, Qt::SkipEmptyParts) : c.Caption.split(QLatin1Char('\n'));
    // Widths only ever grow here; a column wider than its title keeps its width.
    for (const QString& part : parts) c.Width = std::max(c.Width, Canvas.TextWidth(part));
  }
}

double AutoFitCoef(const TColumnList& Columns, int Gap, int PageWidth, bool AutoFit) {
  if (!AutoFit || Columns.empty()) return 1.0;
  const int total = ColumnsWidth(Columns, Gap, PageWidth, 0, int(Columns.size()) - 1);
  // Example: a total of 250 on a 200-wide page gives 0.8. A total of zero gives 1.0, which avoids
  // dividing by zero.
  return total > 0 ? double(PageWidth) / total : 1.0;
}

void PlaceColumns(TColumnList& Columns, int Gap, double Coef, bool AutoFit, int PageWidth) {
  const int n = int(Columns.size());
  // A single column is neither scaled nor positioned, so it keeps the Position its creator gave
  // it.
  if (n < 2) return;
  int x = 0;
  for (int i = 0; i < n - 1; ++i) {
    TColumnInfo& c = *Columns[i];
    // Example: Gap 2, two columns of 50 and Coef 0.5. Column 0 becomes 25 wide at position 2, so x
    // becomes 29. The last column is placed at 31 and, with AutoFit, is PageWidth - 33 wide.
    c.Width = int(std::trunc(c.Width * Coef));
    c.Position = Gap + x;
    x += c.Width + 2 * Gap;
  }
  TColumnInfo& lastColumn = *Columns[n - 1];
  lastColumn.Position = Gap + x;
  // Without AutoFit the last column keeps its width unscaled.
  if (AutoFit) lastColumn.Width = PageWidth - lastColumn.Position - Gap;
}

void BarColumns(const TColumnList& Columns, const std::vector<int>& Fixed, int Gap, int OffsetLeft,
                int StartCol, int EndCol, std::vector<TBarColumn>& Bar) {
  const int n = int(Columns.size());
  Bar.clear();
  // A StartCol past the end gives 0 here; the loops below then add nothing for that range.
  const int startPosition = StartCol < n ? Columns[size_t(StartCol)]->Position : 0;
  int R = 0;
  // The fixed columns left of the bar come first, as a walk from column 0 meets them.
  for (int i : Fixed) {
    if (i >= StartCol || i > EndCol || i >= n) break;
    const TColumnInfo& c = *Columns[size_t(i)];
    Bar.push_back({i, OffsetLeft + c.Position});
    R = c.Position + c.Width + Gap;
  }
  for (int i = std::max(StartCol, 0); i <= EndCol && i < n; ++i) {
    const TColumnInfo& c = *Columns[size_t(i)];
    if (c.IsFixed) {
      Bar.push_back({i, OffsetLeft + c.Position});
      R = c.Position + c.Width + Gap;
    } else {
      // On a later bar, the bar's first column moves left from its own Position to R + Gap.
      // Example: a fixed column at position 2, 40 wide, with Gap 2 gives R = 44, so the bar's
      // first column starts at OffsetLeft + 46.
      Bar.push_back({i, OffsetLeft + c.Position + Gap - startPosition + (StartCol > 0 ? R : 0)});
    }
  }
}

void ColumnLefts(const TColumnList& Columns, int Gap, int OffsetLeft, int StartCol, int EndCol,
                 std::vector<int>& Lefts) {
  std::vector<TBarColumn> bar;
  BarColumns(Columns, FixedColumns(Columns), Gap, OffsetLeft, StartCol, EndCol, bar);
  // Every column not printed on the bar keeps -1, and the drawing code skips it.
  Lefts.assign(Columns.size(), -1);
  for (const TBarColumn& c : bar) Lefts[size_t(c.Index)] = c.Left;
}

namespace {
void ColumnLine(TCanvas& Canvas, int X, int Top, int Height) {
  Canvas.MoveTo(X, Top);
  Canvas.LineTo(X, Top + Height);
}
}  // namespace

void DrawColumnLines(TCanvas& Canvas, const std::vector<int>& Lefts, int Gap, int OffsetLeft,
                     int Width, int Top, int Height) {
  // The line at OffsetLeft + Width closes the table on its right side.
  ColumnLine(Canvas, OffsetLeft + Width, Top, Height);
  for (int left : Lefts)
    if (left >= 0) ColumnLine(Canvas, left - Gap, Top, Height);
}

void DrawColumnLines(TCanvas& Canvas, const std::vector<TBarColumn>& Bar, int Gap, int OffsetLeft,
                     int Width, int Top, int Height) {
  ColumnLine(Canvas, OffsetLeft + Width, Top, Height);
  for (const TBarColumn& c : Bar) ColumnLine(Canvas, c.Left - Gap, Top, Height);
}

void DrawRowLine(TCanvas& Canvas, int OffsetLeft, int Y, int Width) {
  Canvas.MoveTo(OffsetLeft, Y);
  Canvas.LineTo(OffsetLeft + Width, Y);
}

}  // namespace lxr
