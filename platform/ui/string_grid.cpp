/*
 * Keeps a grid's text cells in one flat vector, row by row, with one width per column, and streams
 * both beside its declared integer, set and font properties. Every change of ColCount or RowCount
 * goes through Resize, which rebuilds the cell vector, carries over the block both sizes share,
 * and extends or trims the widths. The count setters then pull the fixed counts down so FixedCols
 * stays below ColCount and FixedRows below RowCount. The readers of the streamed ColWidths and
 * Cells check list lengths against the counts already set, so the counts must be read first.
 */
#include "platform/ui/string_grid.h"

#include <algorithm>

#include "platform/core/exceptions.h"
#include "platform/core/filer.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TStringGrid, TCustomControl)

TStringGrid::TStringGrid(TComponent* owner)
    : TCustomControl(owner), FFont(std::make_unique<TFont>()) {
  // FCells starts empty, so this first Resize only allocates the 5 by 5 cells and five default
  // widths; the copy loop is skipped.
  Resize(FColCount, FRowCount);
}

TStringGrid::~TStringGrid() = default;

void TStringGrid::DeclareProperties(TPropertyTable& table) {
  using C = TStringGrid;
  // The stream defaults listed here match the field initialisers in the header, so a new grid
  // writes none of these values.
  table.For<C>()
      .Integer("ColCount", &C::ColCount, &C::SetColCount, 5)
      .Integer("RowCount", &C::RowCount, &C::SetRowCount, 5)
      .Integer("FixedCols", &C::FixedCols, &C::SetFixedCols, 1)
      .Integer("FixedRows", &C::FixedRows, &C::SetFixedRows, 1)
      .Integer("DefaultColWidth", &C::DefaultColWidth, &C::SetDefaultColWidth, 64)
      .Integer("DefaultRowHeight", &C::DefaultRowHeight, &C::SetDefaultRowHeight, 24)
      .Set("Options", &C::Options, &C::SetOptions, "TGridOptions")
      .Object<TFont>("Font", &C::Font, &C::SetFont);
}

void TStringGrid::Resize(int cols, int rows) {
  // A count read from a stream must not make the grid take all memory.
  if (int64_t(cols) * rows > TFilerLimits::kMaxListItems)
    throw EInvalidOperation(
        QStringLiteral("A grid of %1 columns and %2 rows is too large").arg(cols).arg(rows));
  std::vector<QString> cells(size_t(cols) * size_t(rows));
  // Only the block both sizes share is copied. Going from 3 columns by 2 rows to 2 by 4 gives
  // keepCols 2 and keepRows 2, and cell (1, 1) moves from old index 1*3+1 = 4 to new index 1*2+1 =
  // 3; the rows added below start empty.
  const int keepCols = std::min(cols, FColCount), keepRows = std::min(rows, FRowCount);
  if (!FCells.empty())
    for (int r = 0; r < keepRows; ++r)
      for (int c = 0; c < keepCols; ++c)
        cells[size_t(r) * cols + c] = std::move(FCells[size_t(r) * FColCount + c]);
  FCells = std::move(cells);
  // Existing widths keep their place, columns added on the right get the default width, and
  // surplus ones are dropped.
  FColWidths.resize(size_t(cols), FDefaultColWidth);
  FColCount = cols;
  FRowCount = rows;
}

void TStringGrid::SetColCount(int v) {
  if (v == FColCount) return;
  if (v < 1) throw EInvalidOperation(QStringLiteral("A grid needs at least one column"));
  Resize(v, FRowCount);
  // Fewer columns take fixed ones with them (a stream sets the counts before the fixed ones).
  FFixedCols = std::min(FFixedCols, v - 1);
}

void TStringGrid::SetRowCount(int v) {
  if (v == FRowCount) return;
  if (v < 1) throw EInvalidOperation(QStringLiteral("A grid needs at least one row"));
  Resize(FColCount, v);
  FFixedRows = std::min(FFixedRows, v - 1);
}

void TStringGrid::SetFixedCols(int v) {
  if (v < 0 || v >= FColCount)
    throw EInvalidOperation(QStringLiteral("Fixed column count must be less than column count"));
  FFixedCols = v;
}

void TStringGrid::SetFixedRows(int v) {
  if (v < 0 || v >= FRowCount)
    throw EInvalidOperation(QStringLiteral("Fixed row count must be less than row count"));
  FFixedRows = v;
}

void TStringGrid::SetDefaultColWidth(int v) {
  FDefaultColWidth = v;
  // Custom widths set through SetColWidths or read from a stream are overwritten.
  FColWidths.assign(size_t(FColCount), v);
}

void TStringGrid::CheckCell(int ACol, int ARow) const {
  if (ACol < 0 || ACol >= FColCount || ARow < 0 || ARow >= FRowCount)
    throw EInvalidOperation(
        QStringLiteral("Grid index out of range (column %1, row %2)").arg(ACol).arg(ARow));
}

QString TStringGrid::Cells(int ACol, int ARow) const {
  // Unlike SetCells this does not go through CheckCell, so reading outside the grid is no error.
  if (ACol < 0 || ACol >= FColCount || ARow < 0 || ARow >= FRowCount) return {};
  return FCells[size_t(ARow) * FColCount + ACol];
}

void TStringGrid::SetCells(int ACol, int ARow, const QString& Value) {
  CheckCell(ACol, ARow);
  FCells[size_t(ARow) * FColCount + ACol] = Value;
}

int TStringGrid::ColWidths(int ACol) const {
  // Outside the grid the default width is answered rather than an error.
  return ACol >= 0 && ACol < FColCount ? FColWidths[size_t(ACol)] : FDefaultColWidth;
}

void TStringGrid::SetColWidths(int ACol, int Width) {
  // Row 0 always exists because RowCount never drops below 1, so only the column is really
  // checked.
  CheckCell(ACol, 0);
  FColWidths[size_t(ACol)] = Width;
}

namespace {

[[noreturn]] void BadGridData(const QString& what) {
  throw EReadError(QStringLiteral("Invalid property value: %1").arg(what));
}

}  // namespace

void TStringGrid::DefineProperties(TFiler& filer) {
  TCustomControl::DefineProperties(filer);
  bool customWidths = false, texts = false;
  // Both flags are worked out when DefineProperties runs and decide whether each property is
  // written.
  for (int w : FColWidths) customWidths |= w != FDefaultColWidth;
  for (const QString& s : FCells) texts |= !s.isEmpty();
  filer.DefineProperty(
      QStringLiteral("ColWidths"),
      [this](const TFilerValue& value) {
        // The list must match the ColCount already read; a stream that gives a different count, or
        // lists ColWidths before ColCount, is rejected with EReadError.
        if (value.kind != TFilerValue::vaList || int(value.list.size()) != FColCount)
          BadGridData(QStringLiteral("ColWidths needs one width per column"));
        for (size_t i = 0; i < value.list.size(); ++i) {
          const TFilerValue& w = value.list[i];
          // Each width must be a non-negative integer that fits in int before it is narrowed;
          // widths before a bad one are already stored when the error is raised.
          if (w.kind != TFilerValue::vaInt || w.integer < 0 || w.integer > INT32_MAX)
            BadGridData(QStringLiteral("a column width is not a width"));
          FColWidths[i] = int(w.integer);
        }
      },
      [this] {
        TFilerValue v;
        v.kind = TFilerValue::vaList;
        for (int w : FColWidths) {
          TFilerValue item;
          item.kind = TFilerValue::vaInt;
          item.integer = w;
          v.list.push_back(item);
        }
        return v;
      },
      customWidths);
  filer.DefineProperty(
      QStringLiteral("Cells"),
      [this](const TFilerValue& value) {
        // FCells.size() is ColCount times RowCount, so both counts must be read before Cells: 3
        // columns by 2 rows need exactly 6 texts, listed row by row.
        if (value.kind != TFilerValue::vaList || value.list.size() != FCells.size())
          BadGridData(QStringLiteral("Cells needs one text per cell"));
        for (size_t i = 0; i < value.list.size(); ++i) {
          if (value.list[i].kind != TFilerValue::vaString)
            BadGridData(QStringLiteral("a cell is not a text"));
          FCells[i] = value.list[i].text;
        }
      },
      [this] { return TFilerValue::StringList(QStringList(FCells.begin(), FCells.end())); }, texts);
}

}  // namespace lxr
