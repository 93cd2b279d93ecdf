#pragma once

// The string grid as a model: a table of text cells with fixed rows and columns, column widths,
// grid-line options and a font, without needing a window.

#include <QString>
#include <memory>
#include <vector>

#include "platform/core/export_macro.h"
#include "platform/core/typeinfo.h"
#include "platform/graphics/font.h"
#include "platform/ui/grids.h"

namespace lxr {

LXR_ENUM(TGridOption, goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect,
         goDrawFocusSelected, goRowSizing, goColSizing, goRowMoving, goColMoving, goEditing, goTabs,
         goRowSelect, goAlwaysShowEditor, goThumbTracking)
using TGridOptions = TSet<TGridOption>;

class LXR_EXPORT TStringGrid : public TCustomControl {
  LXR_OBJECT(TStringGrid, TCustomControl)
 public:
  explicit TStringGrid(TComponent* owner);
  ~TStringGrid() override;
  static void DeclareProperties(TPropertyTable& table);

  int ColCount() const { return FColCount; }
  // Cells and widths of the columns that stay are kept; new columns take DefaultColWidth, and
  // FixedCols drops below the new count when it must. A count below 1 raises EInvalidOperation.
  void SetColCount(int v);
  int RowCount() const { return FRowCount; }
  void SetRowCount(int v);
  int FixedCols() const { return FFixedCols; }
  // Must stay below ColCount (EInvalidOperation otherwise), as the grid keeps one scrolling column.
  void SetFixedCols(int v);
  int FixedRows() const { return FFixedRows; }
  void SetFixedRows(int v);
  int DefaultColWidth() const { return FDefaultColWidth; }
  // Every column takes the new width.
  void SetDefaultColWidth(int v);
  int DefaultRowHeight() const { return FDefaultRowHeight; }
  void SetDefaultRowHeight(int v) { FDefaultRowHeight = v; }
  TGridOptions Options() const { return FOptions; }
  void SetOptions(TGridOptions v) { FOptions = v; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont* v) { FFont->Assign(v); }

  // Outside the grid: Cells answers an empty text, the setters raise EInvalidOperation.
  QString Cells(int ACol, int ARow) const;
  void SetCells(int ACol, int ARow, const QString& Value);
  int ColWidths(int ACol) const;
  void SetColWidths(int ACol, int Width);

 protected:
  // The column widths (when one differs from the default) and the texts (when one is set),
  // row by row.
  void DefineProperties(TFiler& filer) override;

 private:
  void CheckCell(int ACol, int ARow) const;
  void Resize(int cols, int rows);

  int FColCount = 5;
  int FRowCount = 5;
  int FFixedCols = 1;
  int FFixedRows = 1;
  int FDefaultColWidth = 64;
  int FDefaultRowHeight = 24;
  TGridOptions FOptions{goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect};
  std::unique_ptr<TFont> FFont;
  std::vector<QString> FCells;  // row by row, ColCount a row
  std::vector<int> FColWidths;
};

}  // namespace lxr
