#pragma once

// Prints the records of a dataset as a table on pages: column titles, one row per record, an
// optional record-number column, alternate row colours, grid lines, totals at group breaks and
// at the end, and bars side by side when the table is wider than the page.

#include <QString>
#include <climits>
#include <functional>
#include <memory>
#include <vector>

#include "autoprint/auto_print.h"
#include "autoprint/auto_totals.h"
#include "platform/core/export_macro.h"
#include "platform/data/dataset.h"
#include "platform/graphics/picture.h"

namespace lxr {

LXR_ENUM(TPrintRecNo, rnNone, rnFirstCol, rnFirstColOnEachBar)
LXR_ENUM(TColumnSource, csDBGrid, csDataSet)

class TBookmarkList;

// The program's own row selection: how many rows, and the bookmark of the Index-th.
using TLXRGetNextSelected = std::function<void(TObject* Sender, int Index, TBookmark& Selected)>;
using TLXRGetSelectedCount = std::function<void(TObject* Sender, int& Count)>;

// One printed column; Position is its left edge measured from the left page offset.
struct LXR_EXPORT TColumnInfo {
  QString FieldName;
  QString Caption;
  TAlignment Alignment = taLeftJustify;
  TAlignment HeaderAlignment = taLeftJustify;
  int Position = 0;
  int Width = 0;
  bool WordWrap = false;
  bool IsFixed = false;
  std::unique_ptr<TFont> DataFont;
  std::unique_ptr<TFont> TitleFont;
  TField* Field = nullptr;  // looked up once per preparation; null for the record number
};
using TColumnList = std::vector<std::unique_ptr<TColumnInfo>>;

class LXR_EXPORT TLXPrintData : public TLXAutoPrint {
  LXR_OBJECT(TLXPrintData, TLXAutoPrint)
 public:
  explicit TLXPrintData(TComponent* owner);
  ~TLXPrintData() override;
  static void DeclareProperties(TPropertyTable& table);

  TDataSet* DataSet() const { return FDataSet; }
  TDataSet* GetDataSet() const { return FDataSet; }
  TComponent* DBGrid() const { return FDBGrid; }
  TComponent* GetDBGrid() const { return FDBGrid; }
  // A component that is no data grid is ignored; null clears the grid.
  void SetDBGrid(TComponent* Value);
  bool IsWWDBGrid() const { return FIsWWDBGrid; }
  bool IsTMSDBGrid() const { return FIsTMSDBGrid; }
  // The dataset being printed: DataSet, or the grid's with csDBGrid.
  TDataSet* PrintedDataSet() const;
  // Null clears it; the printer hears when the dataset goes and forgets it. Setting a dataset
  // is enough to print it: without a grid the printer takes its columns from the dataset's
  // fields whatever ColumnSource says (SourceInUse).
  void SetDataSet(TDataSet* Value);
  // Where the columns come from: the grid's columns (csDBGrid, the default, over the grid's
  // dataset) or the dataset's fields (csDataSet). With csDBGrid and no grid, neither grid nor
  // dataset raises "Property DBGrid wasn't specified.".
  TColumnSource ColumnSource() const { return FColumnSource; }
  void SetColumnSource(TColumnSource v) { FColumnSource = v; }
  // The source a preparation uses: csDataSet when ColumnSource is csDBGrid but only a dataset
  // is set, otherwise ColumnSource.
  TColumnSource SourceInUse() const;
  TPrintRecNo PrintRecNo() const { return FPrintRecNo; }
  void SetPrintRecNo(TPrintRecNo v) { FPrintRecNo = v; }
  int GapHorizontal() const { return FGapHorizontal; }
  void SetGapHorizontal(int v) { FGapHorizontal = v; }
  int GapVertical() const { return FGapVertical; }
  void SetGapVertical(int v) { FGapVertical = v; }
  bool AutoFit() const { return FAutoFit; }
  void SetAutoFit(bool v) { FAutoFit = v; }
  bool AutoFitColumnWidth() const { return FAutoFitColumnWidth; }
  void SetAutoFitColumnWidth(bool v) { FAutoFitColumnWidth = v; }
  bool WordWrapHeader() const { return FWordWrapHeader; }
  void SetWordWrapHeader(bool v) { FWordWrapHeader = v; }
  bool BlankIfZero() const { return FBlankIfZero; }
  void SetBlankIfZero(bool v) { FBlankIfZero = v; }
  // With csDBGrid, only the selected rows of the grid print (or those OnGetSelectedCount and
  // OnGetNextSelected name), in the order of the selection.
  bool SelectedRecord() const { return FSelectedRecord; }
  void SetSelectedRecord(bool v) { FSelectedRecord = v; }
  // The number of selected rows: OnGetSelectedCount, else the selected rows of a column grid
  // that publishes them, else 0.
  int GetSelectedCount();
  // The bookmark of the Index-th selected row: OnGetNextSelected, else the grid's; empty when
  // there is none.
  void GetNextSelected(int Index, TBookmark& Bookmark);
  TLXRGetNextSelected OnGetNextSelected;
  TLXRGetSelectedCount OnGetSelectedCount;
  TLXRACalculations* Calculations() const { return FCalculations.get(); }
  void SetCalculations(const TLXRACalculations* v) { FCalculations->Assign(v); }

  // The printed columns of the last preparation.
  const std::vector<std::unique_ptr<TColumnInfo>>& Columns() const { return FPosition; }
  const std::vector<TLXRAGroup>& Groups() const { return FGroups; }

  void PrepareReport() override;
  void NewPage(bool isNewBar) override;

  // The text a field prints: memo text, nothing for pictures, else its display text; with
  // BlankIfZero nothing for a zero number or a zero date.
  QString GetFieldStr(const TField* Field) const;
  bool PrintableField(const TField* Field) const;

  // --- Totals and break groups
  void FillGroups();
  void ClearGroups() { FGroups.clear(); }
  TLXRAGroup* GetGroup(const QString& Name);
  void AddGroup(TLXRACalculation* Calculation);
  // First: the group values of this record go to PrevValue and every total takes the record;
  // otherwise they go to CurValue and the answer is whether a group broke or the data ended.
  bool UpdateGroupValue(TDataSet* DataSet, bool First);
  void ResetGroupValue();
  void ResetPrintedValues(TResetType ResetType, const QString& Name);

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  // Which totals a totals row shows: those of the groups that broke, or the rest at the end.
  enum class TTotalsRow { Break, End };
  bool TakesPart(const TLXRACalculation& c, TTotalsRow row) const;
  QString TotalText(const TLXRACalculation& c, int column) const;
  int GetGroupsMaxSize(TTotalsRow row);
  int PrintGroups(int Width, int Height, TTotalsRow row);
  void PrintTotals(TTotalsRow row);

  void FillColumnInfo();
  void FillGridColumns(TDataSet& ds, std::vector<int>& printWidths);
  // Grid lines and titles as the grid shows them (always for a dataset).
  bool ShowsLines(bool vertical) const;
  bool ShowsTitles() const;
  std::unique_ptr<TColumnInfo> NewColumnInfo() const;
  // The column of a field at its print width.
  std::unique_ptr<TColumnInfo> FieldColumn(TField* f, int width) const;
  double GetAutoFitCoef();
  int GetMaxSize(bool bWidth, bool bRowOrData, int StartCol, int EndCol);
  int GetMaxColumn(int StartCol, int Width) const;
  int PrintHeaderGrid(int Width);
  void PrintRecord(int Width, int Height);
  bool PrintedOnBar(int index) const;
  // Left edges of the columns on the bar being printed (cell geometry).
  void CellLefts(std::vector<int>& lefts) const;
  void ColumnLines(int Width, int top, int height);
  void RowLine(int y, int Width);
  int PrintableWidth() const;
  void PageBreak();
  // Loads the picture of a graphic field into the row's picture of column i; the height it
  // takes drawn c.Width wide (0 for none or a picture that cannot be read).
  int LoadCellPicture(size_t i, const TColumnInfo& c);
  bool RowHasPicture() const;
  // The grid's selected-row list, for a column grid that publishes one.
  const TBookmarkList* GridSelectedRows() const;
  // Moves the dataset to the Index-th selected row.
  void GotoSelected(TDataSet& ds, int Index);

  int FRecNo = 0;
  int FGapHorizontal = 2;
  int FGapVertical = 2;
  TDataSet* FDataSet = nullptr;
  TComponent* FDBGrid = nullptr;
  bool FIsWWDBGrid = false;
  bool FIsTMSDBGrid = false;
  bool FSelectedRecord = false;
  TPrintRecNo FPrintRecNo = rnNone;
  bool FAutoFit = false;
  bool FAutoFitColumnWidth = false;
  TColumnSource FColumnSource = csDBGrid;
  std::vector<std::unique_ptr<TColumnInfo>> FPosition;
  bool FWordWrapHeader = true;
  bool FBlankIfZero = false;
  std::unique_ptr<TLXRACalculations> FCalculations;
  std::vector<TLXRAGroup> FGroups;
  int intStartColumn = 0;
  int intEndColumn = 0;
  int intMaxPageWidth = 0;
  std::vector<int> FLefts;         // reused per row
  std::vector<QString> FRowTexts;  // the texts of the row being printed
  // The pictures of the row being printed (graphic fields), loaded once per row.
  std::vector<std::unique_ptr<TPicture>> FRowPictures;
  int FPictureRoom = INT_MAX;  // the tallest a picture may be drawn in the row being printed
  bool FAtEnd = false;         // the totals being printed are the last ones
  bool FDataEnded = false;     // the last record to print has been printed
};

}  // namespace lxr
