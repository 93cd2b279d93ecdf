#pragma once

// Grid controls as models: what they show (a dataset through a data source, columns with
// titles and fonts, options) without needing a window.

#include <QString>
#include <memory>
#include <vector>

#include "platform/core/collection.h"
#include "platform/core/component.h"
#include "platform/core/export_macro.h"
#include "platform/data/dataset.h"
#include "platform/data/field.h"
#include "platform/graphics/font.h"

class QTableView;
class QWidget;

namespace lxr {

// A windowed control that paints itself: the base of the grids.
class LXR_EXPORT TCustomControl : public TComponent {
  LXR_OBJECT(TCustomControl, TComponent)
 public:
  explicit TCustomControl(TComponent* owner) : TComponent(owner) {}
};

class LXR_EXPORT TColumnTitle : public TPersistent {
  LXR_OBJECT(TColumnTitle, TPersistent)
 public:
  TColumnTitle();
  ~TColumnTitle() override;
  static void DeclareProperties(TPropertyTable& table);
  void Assign(const TPersistent* source) override;

  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& v) { FCaption = v; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment v) { FAlignment = v; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont* v) { FFont->Assign(v); }

 private:
  QString FCaption;
  TAlignment FAlignment = taLeftJustify;
  std::unique_ptr<TFont> FFont;
};

// One column of a data grid: the field it shows, its width in pixels, title and font.
class LXR_EXPORT TColumn : public TCollectionItem {
  LXR_OBJECT(TColumn, TCollectionItem)
 public:
  explicit TColumn(TCollection* collection);
  ~TColumn() override;
  static void DeclareProperties(TPropertyTable& table);
  void Assign(const TPersistent* source) override;

  const QString& FieldName() const { return FFieldName; }
  void SetFieldName(const QString& v) { FFieldName = v; }
  bool Visible() const { return FVisible; }
  void SetVisible(bool v) { FVisible = v; }
  int Width() const { return FWidth; }
  void SetWidth(int v) { FWidth = v; }
  TColumnTitle* Title() const { return FTitle.get(); }
  void SetTitle(const TColumnTitle* v) { FTitle->Assign(v); }
  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont* v) { FFont->Assign(v); }

 private:
  QString FFieldName;
  bool FVisible = true;
  int FWidth = 64;
  std::unique_ptr<TColumnTitle> FTitle;
  std::unique_ptr<TFont> FFont;
};

class LXR_EXPORT TDBGridColumns : public TTypedCollection<TColumn> {
  LXR_OBJECT(TDBGridColumns, TOwnedCollection)
 public:
  explicit TDBGridColumns(TPersistent* owner) : TTypedCollection(owner, TColumn::StaticClass()) {}
};

LXR_ENUM(TDBGridOption, dgEditing, dgAlwaysShowEditor, dgTitles, dgIndicator, dgColumnResize,
         dgColLines, dgRowLines, dgTabs, dgRowSelect, dgAlwaysShowSelection, dgConfirmDelete,
         dgCancelOnExit, dgMultiSelect)
using TDBGridOptions = TSet<TDBGridOption>;

class TDBGrid;

// The rows selected in a data grid (dgMultiSelect), as bookmarks of the grid's dataset kept in
// record order. Without dgMultiSelect nothing can be selected.
class LXR_EXPORT TBookmarkList : public TPersistent {
  LXR_OBJECT(TBookmarkList, TPersistent)
 public:
  explicit TBookmarkList(TDBGrid* grid) : FGrid(grid) {}

  int Count() const { return int(FList.size()); }
  const TBookmark& Items(int index) const;
  // Whether the grid's current record is selected; setting it selects or unselects that record.
  bool CurrentRowSelected() const;
  void SetCurrentRowSelected(bool value);
  // Whether the bookmark is in the list; Index is its place, or where it would go.
  bool Find(const TBookmark& bookmark, int& Index) const;
  int IndexOf(const TBookmark& bookmark) const;
  void Clear() { FList.clear(); }
  // Drops the bookmarks the dataset no longer knows (rows replaced, dataset reopened); answers
  // whether any went.
  bool Refresh();

 private:
  TDataSet* DataSet() const;
  TDBGrid* FGrid;
  std::vector<TBookmark> FList;
};

// The platform's data grid: the records of a data source's dataset in columns. A grid without
// columns shows every field.
class LXR_EXPORT TDBGrid : public TCustomControl {
  LXR_OBJECT(TDBGrid, TCustomControl)
 public:
  explicit TDBGrid(TComponent* owner);
  ~TDBGrid() override;
  static void DeclareProperties(TPropertyTable& table);

  TDataSource* DataSource() const { return FDataSource; }
  // Null clears it; a data source that is freed is forgotten. The selection goes with it.
  void SetDataSource(TDataSource* v);
  TDBGridColumns* Columns() const { return FColumns.get(); }
  void SetColumns(const TDBGridColumns* v) { FColumns->Assign(v); }
  TDBGridOptions Options() const { return FOptions; }
  // Turning dgMultiSelect off clears the selection.
  void SetOptions(TDBGridOptions v);
  int FixedCols() const { return FFixedCols; }
  void SetFixedCols(int v) { FFixedCols = v; }
  // The selected rows; published (never stored) so that the table printer finds them by name.
  TBookmarkList* SelectedRows() const { return FSelectedRows.get(); }

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  TDataSource* FDataSource = nullptr;
  std::unique_ptr<TDBGridColumns> FColumns;
  TDBGridOptions FOptions{dgEditing,  dgTitles, dgIndicator,     dgColumnResize, dgColLines,
                          dgRowLines, dgTabs,   dgConfirmDelete, dgCancelOnExit};
  int FFixedCols = 0;
  std::unique_ptr<TBookmarkList> FSelectedRows;
};

// A table view of a data grid, where a screen exists: the grid's columns (every visible field
// when it has none) with their titles, widths and alignments over the dataset's records, grid
// lines, titles and the row indicator as the grid's options say. With dgMultiSelect the rows
// selected in the view become the grid's SelectedRows. The records are read when the view is
// made and by RefreshDBGridView; a grid that is freed leaves the view empty.
LXR_EXPORT QTableView* CreateDBGridView(TDBGrid* grid, QWidget* parent = nullptr);
LXR_EXPORT void RefreshDBGridView(QTableView* view);

// Registers the grid classes for streaming.
LXR_EXPORT void RegisterGridClasses();

}  // namespace lxr
