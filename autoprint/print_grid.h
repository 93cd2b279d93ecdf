#pragma once

// Prints a grid of text cells taken from a control as a table on pages: the control's fixed
// rows as titles repeated on every page, its fixed columns repeated on every bar when the table
// is wider than the page, grid lines and alternate row colours. TLXPrintCustomGrid holds the
// layout, paging and bars and asks its descendant for the cells.

#include <QString>
#include <vector>

#include "autoprint/auto_print.h"
#include "autoprint/print_data.h"
#include "platform/core/export_macro.h"

namespace lxr {

class TStringGrid;
class TListView;

// A column printed on a bar and the left edge of its cell.
struct TBarColumn {
  int Index;
  int Left;
};

class LXR_EXPORT TLXPrintCustomGrid : public TLXAutoPrint {
  LXR_OBJECT(TLXPrintCustomGrid, TLXAutoPrint)
 public:
  explicit TLXPrintCustomGrid(TComponent* owner);
  ~TLXPrintCustomGrid() override;
  static void DeclareProperties(TPropertyTable& table);

  int GapHorizontal() const { return FGapHorizontal; }
  void SetGapHorizontal(int v) { FGapHorizontal = v; }
  int GapVertical() const { return FGapVertical; }
  void SetGapVertical(int v) { FGapVertical = v; }
  bool AutoFit() const { return FAutoFit; }
  void SetAutoFit(bool v) { FAutoFit = v; }

  // The printed columns of the last preparation.
  const TColumnList& Columns() const { return FPosition; }

  void PrepareReport() override;

  // With bWidth the width of columns StartCol..EndCol over bars; otherwise the height of row
  // ARow over all columns.
  virtual int GetMaxSize(bool bWidth, int ARow, int StartCol, int EndCol);
  virtual int GetMaxColumn(int StartCol, int Width);
  // Prints the fixed rows as titles; their height.
  virtual int PrintHeaderGrid(int Width);
  virtual int PrintRow(int ARow, int Width, int Height);
  virtual bool PrintHorizontalLines() const { return true; }
  virtual bool PrintVerticalLines() const { return true; }
  // Raises when the control to print is missing.
  virtual void CheckAvailableGrid() {}
  virtual int GetColCount() const { return -1; }
  virtual int GetRowCount() const { return -1; }
  virtual int GetFixedColCount() const { return -1; }
  virtual int GetFixedRowCount() const { return -1; }
  virtual QString GetCellText(int ACol, int ARow) const;
  // The Alignment of column ACol; left outside the column list.
  virtual TAlignment GetCellAlignment(int ACol, int ARow) const;
  // The font of a cell; null takes the component's Font.
  virtual const TFont* GetControlFont(int ACol, int ARow) const;
  // Positions and auto-fit of the columns a descendant listed.
  virtual void FillColumnInfo();

 protected:
  int PrintableWidth() const;

  TColumnList FPosition;

 private:
  double GetAutoFitCoef();
  const TFont* CellFont(int ACol, int ARow) const;

  int FGapHorizontal = 2;
  int FGapVertical = 2;
  bool FAutoFit = false;
  // The height of a row: measured once per preparation when nothing can make it differ from
  // one bar to the next (no highlights, no drawing handler), else on every call.
  int RowHeight(int ARow);
  // The columns of the bar being printed, found once per bar and page offset.
  const std::vector<TBarColumn>& CurrentBarColumns(int OffsetLeft);

  int intStartColumn = 0;
  int intEndColumn = 0;
  int intMaxPageWidth = 0;
  std::vector<int> FFixed;           // the fixed columns of the preparation
  std::vector<int> FRowHeights;      // -1 where not measured yet
  std::vector<TBarColumn> FBar;      // the bar's columns
  int FBarOffset = -1;               // the page offset FBar was found for
  int FBarStart = -1, FBarEnd = -1;  // the bar FBar was found for
};

// Prints a string grid: its cells, fixed rows as titles and fixed columns on every bar.
class LXR_EXPORT TLXPrintStringGrid : public TLXPrintCustomGrid {
  LXR_OBJECT(TLXPrintStringGrid, TLXPrintCustomGrid)
 public:
  explicit TLXPrintStringGrid(TComponent* owner) : TLXPrintCustomGrid(owner) {}
  ~TLXPrintStringGrid() override;
  static void DeclareProperties(TPropertyTable& table);

  TStringGrid* StringGrid() const { return FStringGrid; }
  // The printer hears when the grid goes and forgets it.
  void SetStringGrid(TStringGrid* Value);

  bool PrintHorizontalLines() const override;
  bool PrintVerticalLines() const override;
  void CheckAvailableGrid() override;
  int GetColCount() const override;
  int GetRowCount() const override;
  int GetFixedColCount() const override;
  int GetFixedRowCount() const override;
  QString GetCellText(int ACol, int ARow) const override;
  const TFont* GetControlFont(int ACol, int ARow) const override;
  void FillColumnInfo() override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TStringGrid* FStringGrid = nullptr;
};

// Prints a list view as its report view shows it: the column captions as the title row, one
// row per item with its caption and sub-items.
class LXR_EXPORT TLXPrintListView : public TLXPrintCustomGrid {
  LXR_OBJECT(TLXPrintListView, TLXPrintCustomGrid)
 public:
  explicit TLXPrintListView(TComponent* owner) : TLXPrintCustomGrid(owner) {}
  ~TLXPrintListView() override;
  static void DeclareProperties(TPropertyTable& table);

  TListView* ListView() const { return FListView; }
  // The printer hears when the list view goes and forgets it.
  void SetListView(TListView* Value);

  bool PrintHorizontalLines() const override;
  bool PrintVerticalLines() const override;
  void CheckAvailableGrid() override;
  int GetColCount() const override;
  int GetRowCount() const override;
  int GetFixedColCount() const override { return 0; }
  int GetFixedRowCount() const override;
  QString GetCellText(int ACol, int ARow) const override;
  const TFont* GetControlFont(int ACol, int ARow) const override;
  void FillColumnInfo() override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TListView* FListView = nullptr;
};

}  // namespace lxr
