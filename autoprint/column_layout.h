#pragma once

// The column geometry the table printers share: column widths over bars, the columns a bar
// holds, column positions with auto-fit, where each cell of a bar starts and the grid lines.
// A fixed column prints on every bar; the fixed block is counted again on each further bar.

#include <functional>
#include <memory>
#include <vector>

#include "autoprint/print_grid.h"

namespace lxr {

class TCanvas;
class TFont;
class TPageInfo;

// The width between a page's left and right offsets; 0 without a page.
int PrintableWidth(const TPageInfo* Page);

// A column whose data and title fonts are copies of Font.
std::unique_ptr<TColumnInfo> NewColumnInfo(const TFont* Font);

// The indexes of the fixed columns, in order: a bar walks these and its own columns only, so
// laying out a table of many bars costs no more than its columns.
std::vector<int> FixedColumns(const TColumnList& Columns);

// The width of columns StartCol..EndCol, each Width + 2 * Gap, on bars PageWidth wide: each
// time the running sum passes a multiple of PageWidth the fixed columns (up to EndCol) are
// added again. Fixed lists the fixed columns (FixedColumns); without it they are looked up.
int ColumnsWidth(const TColumnList& Columns, const std::vector<int>& Fixed, int Gap, int PageWidth,
                 int StartCol, int EndCol);
int ColumnsWidth(const TColumnList& Columns, int Gap, int PageWidth, int StartCol, int EndCol);

// The last column of a bar starting at StartCol: the last before the fixed columns left of
// StartCol and the columns from StartCol on exceed Width; never less than StartCol.
int LastColumnOnBar(const TColumnList& Columns, const std::vector<int>& Fixed, int Gap,
                    int StartCol, int Width);
int LastColumnOnBar(const TColumnList& Columns, int Gap, int StartCol, int Width);

// Widens every column to its title in the font TitleFont gives: to the widest word of the
// caption when titles wrap between words (Wrap), else to its widest line. A text can break
// only between words, so a narrower column would have its title print over the next one.
void WidenToTitles(TColumnList& Columns, TCanvas& Canvas, bool Wrap,
                   const std::function<const TFont*(const TColumnInfo&)>& TitleFont);

// 1.0 without auto-fit, else the factor that makes all columns as wide as the page.
double AutoFitCoef(const TColumnList& Columns, int Gap, int PageWidth, bool AutoFit);

// Scales every column but the last by Coef and lines the columns up from the left page offset;
// with AutoFit the last one (of two or more) takes the rest of PageWidth.
void PlaceColumns(TColumnList& Columns, int Gap, double Coef, bool AutoFit, int PageWidth);

// The left edge of each column printed on the bar StartCol..EndCol (-1 for the others): fixed
// columns at their place, the others following the fixed block.
void ColumnLefts(const TColumnList& Columns, int Gap, int OffsetLeft, int StartCol, int EndCol,
                 std::vector<int>& Lefts);

// The columns printed on the bar StartCol..EndCol (TBarColumn), in column order, with their
// left edges as ColumnLefts gives them; walks the fixed columns (FixedColumns) and the bar's own
// only.
void BarColumns(const TColumnList& Columns, const std::vector<int>& Fixed, int Gap, int OffsetLeft,
                int StartCol, int EndCol, std::vector<TBarColumn>& Bar);

// The column lines of a row: one at the table's right edge and one before each printed column
// (Lefts as ColumnLefts gives them, or the bar's columns).
void DrawColumnLines(TCanvas& Canvas, const std::vector<int>& Lefts, int Gap, int OffsetLeft,
                     int Width, int Top, int Height);
void DrawColumnLines(TCanvas& Canvas, const std::vector<TBarColumn>& Bar, int Gap, int OffsetLeft,
                     int Width, int Top, int Height);
// A row line across the table.
void DrawRowLine(TCanvas& Canvas, int OffsetLeft, int Y, int Width);

}  // namespace lxr
