#pragma once

// The list view as a model: columns with captions, widths and alignments, items with a caption
// and sub-items, grid lines, the view style and a font, without needing a window.

#include <QString>
#include <memory>

#include "platform/core/collection.h"
#include "platform/core/export_macro.h"
#include "platform/core/strings.h"
#include "platform/data/field.h"
#include "platform/graphics/font.h"
#include "platform/ui/grids.h"

namespace lxr {

LXR_ENUM(TViewStyle, vsIcon, vsSmallIcon, vsList, vsReport)

// One column of the report view. A width of 0 or less asks the control to size the column to
// its texts (ColumnWidth answers the size it takes).
class LXR_EXPORT TListColumn : public TCollectionItem {
  LXR_OBJECT(TListColumn, TCollectionItem)
 public:
  explicit TListColumn(TCollection* collection) : TCollectionItem(collection) {}
  static void DeclareProperties(TPropertyTable& table);
  void Assign(const TPersistent* source) override;

  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& v) { FCaption = v; }
  int Width() const { return FWidth; }
  void SetWidth(int v) { FWidth = v; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment v) { FAlignment = v; }

 private:
  QString FCaption;
  int FWidth = 50;
  TAlignment FAlignment = taLeftJustify;
};

class LXR_EXPORT TListColumns : public TTypedCollection<TListColumn> {
  LXR_OBJECT(TListColumns, TOwnedCollection)
 public:
  explicit TListColumns(TPersistent* owner) : TTypedCollection(owner, TListColumn::StaticClass()) {}
};

// One row: its caption shows in the first column, the sub-items in the columns after it.
class LXR_EXPORT TListItem : public TCollectionItem {
  LXR_OBJECT(TListItem, TCollectionItem)
 public:
  explicit TListItem(TCollection* collection);
  ~TListItem() override;
  static void DeclareProperties(TPropertyTable& table);
  void Assign(const TPersistent* source) override;

  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& v) { FCaption = v; }
  TStringList* SubItems() const { return FSubItems.get(); }
  void SetSubItems(const TStrings* v) { FSubItems->Assign(v); }

 private:
  QString FCaption;
  std::unique_ptr<TStringList> FSubItems;
};

class LXR_EXPORT TListItems : public TTypedCollection<TListItem> {
  LXR_OBJECT(TListItems, TOwnedCollection)
 public:
  explicit TListItems(TPersistent* owner) : TTypedCollection(owner, TListItem::StaticClass()) {}
};

class LXR_EXPORT TListView : public TCustomControl {
  LXR_OBJECT(TListView, TCustomControl)
 public:
  explicit TListView(TComponent* owner);
  ~TListView() override;
  static void DeclareProperties(TPropertyTable& table);

  TListColumns* Columns() const { return FColumns.get(); }
  void SetColumns(const TListColumns* v) { FColumns->Assign(v); }
  TListItems* Items() const { return FItems.get(); }
  void SetItems(const TListItems* v) { FItems->Assign(v); }
  bool GridLines() const { return FGridLines; }
  void SetGridLines(bool v) { FGridLines = v; }
  TViewStyle ViewStyle() const { return FViewStyle; }
  void SetViewStyle(TViewStyle v) { FViewStyle = v; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont* v) { FFont->Assign(v); }

  // The text shown in column ACol of item AItem: its caption in column 0, else its sub-item
  // ACol - 1 (empty when the item has fewer).
  QString CellText(int ACol, int AItem) const;
  // The width the control gives column Index: its Width, or for a width of 0 or less the widest
  // of its caption and texts in the view's font plus the control's margins; 0 outside the list.
  int ColumnWidth(int Index) const;

  // The margins a list view keeps around a text in its column.
  static constexpr int kColumnTextMargin = 12;

 private:
  std::unique_ptr<TListColumns> FColumns;
  std::unique_ptr<TListItems> FItems;
  bool FGridLines = false;
  TViewStyle FViewStyle = vsIcon;
  std::unique_ptr<TFont> FFont;
};

// Registers the string grid and list view classes for streaming.
LXR_EXPORT void RegisterCellGridClasses();

}  // namespace lxr
