#include "autoprint/column_layout.h"

#include <algorithm>
#include <cmath>

#include "autoprint/print_data.h"
#include "platform/graphics/canvas.h"

namespace lxr {

int PrintableWidth(const TPageInfo* Page) {
  return Page ? Page->PageWidth() - Page->OffsetLeft - Page->OffsetRight : 0;
}

std::unique_ptr<TColumnInfo> NewColumnInfo(const TFont* Font) {
  auto c = std::make_unique<TColumnInfo>();
  c->DataFont = std::make_unique<TFont>();
  c->DataFont->Assign(Font);
  c->TitleFont = std::make_unique<TFont>();
  c->TitleFont->Assign(Font);
  return c;
}

int ColumnsWidth(const TColumnList& Columns, int Gap, int PageWidth, int StartCol, int EndCol) {
  const int n = int(Columns.size());
  int fixed = 0;
  for (int i = 0; i <= EndCol && i < n; ++i)
    if (Columns[i]->IsFixed) fixed += Columns[i]->Width + 2 * Gap;
  int bars = 1;
  int sum = 0;
  for (int i = std::max(StartCol, 0); i <= EndCol && i < n; ++i) {
    sum += Columns[i]->Width + 2 * Gap;
    if (bars * PageWidth < sum) {
      ++bars;
      sum += fixed;
    }
  }
  return sum;
}

int LastColumnOnBar(const TColumnList& Columns, int Gap, int StartCol, int Width) {
  const int n = int(Columns.size());
  int sum = 0;
  for (int i = 0; i < StartCol && i < n; ++i)
    if (Columns[i]->IsFixed) sum += Columns[i]->Width + 2 * Gap;
  int result = StartCol;
  for (int i = StartCol; i < n; ++i) {
    sum += Columns[i]->Width + 2 * Gap;
    if (sum > Width) break;
    result = i;
  }
  return std::max(result, StartCol);
}

double AutoFitCoef(const TColumnList& Columns, int Gap, int PageWidth, bool AutoFit) {
  if (!AutoFit || Columns.empty()) return 1.0;
  const int total = ColumnsWidth(Columns, Gap, PageWidth, 0, int(Columns.size()) - 1);
  return total > 0 ? double(PageWidth) / total : 1.0;
}

void PlaceColumns(TColumnList& Columns, int Gap, double Coef, bool AutoFit, int PageWidth) {
  const int n = int(Columns.size());
  if (n < 2) return;
  int x = 0;
  for (int i = 0; i < n - 1; ++i) {
    TColumnInfo& c = *Columns[i];
    c.Width = int(std::trunc(c.Width * Coef));
    c.Position = Gap + x;
    x += c.Width + 2 * Gap;
  }
  TColumnInfo& lastColumn = *Columns[n - 1];
  lastColumn.Position = Gap + x;
  if (AutoFit) lastColumn.Width = PageWidth - lastColumn.Position - Gap;
}

void ColumnLefts(const TColumnList& Columns, int Gap, int OffsetLeft, int StartCol, int EndCol,
                 std::vector<int>& Lefts) {
  const int n = int(Columns.size());
  Lefts.assign(n, -1);
  const int startPosition = StartCol < n ? Columns[StartCol]->Position : 0;
  int R = 0;
  for (int i = 0; i <= EndCol && i < n; ++i) {
    const TColumnInfo& c = *Columns[i];
    if (c.IsFixed) {
      Lefts[i] = OffsetLeft + c.Position;
      R = c.Position + c.Width + Gap;
    } else if (i >= StartCol) {
      Lefts[i] = OffsetLeft + c.Position + Gap - startPosition + (StartCol > 0 ? R : 0);
    }
  }
}

void DrawColumnLines(TCanvas& Canvas, const std::vector<int>& Lefts, int Gap, int OffsetLeft,
                     int Width, int Top, int Height) {
  Canvas.MoveTo(OffsetLeft + Width, Top);
  Canvas.LineTo(OffsetLeft + Width, Top + Height);
  for (int left : Lefts) {
    if (left < 0) continue;
    Canvas.MoveTo(left - Gap, Top);
    Canvas.LineTo(left - Gap, Top + Height);
  }
}

void DrawRowLine(TCanvas& Canvas, int OffsetLeft, int Y, int Width) {
  Canvas.MoveTo(OffsetLeft, Y);
  Canvas.LineTo(OffsetLeft + Width, Y);
}

}  // namespace lxr
