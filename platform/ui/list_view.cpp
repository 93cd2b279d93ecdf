/*
 * Implements the list view model: the property tables that stream columns, items and the view,
 * copying between columns or items of the same class, and the text and on-screen width of a
 * column's cells. The column and item collections and the font are made with the view and owned by
 * it. ColumnWidth asks CellText for every item when a column has no width of its own, and measures
 * the texts in the view's font.
 */
#include "platform/ui/list_view.h"

#include <algorithm>

#include "platform/graphics/font_metrics.h"
#include "platform/ui/string_grid.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TListColumn, TCollectionItem)
LXR_IMPLEMENT_CLASS(TListColumns, TOwnedCollection)
LXR_IMPLEMENT_CLASS(TListItem, TCollectionItem)
LXR_IMPLEMENT_CLASS(TListItems, TOwnedCollection)
LXR_IMPLEMENT_CLASS(TListView, TCustomControl)

void TListColumn::DeclareProperties(TPropertyTable& table) {
  using C = TListColumn;
  // The defaults given here (50, taLeftJustify) are the fields' initial values in the class.
  table.For<C>()
      .String("Caption", &C::Caption, &C::SetCaption)
      .Integer("Width", &C::Width, &C::SetWidth, 50)
      .Enum("Alignment", &C::Alignment, &C::SetAlignment, taLeftJustify);
}

void TListColumn::Assign(const TPersistent* source) {
  // A source of any other class goes to the base Assign.
  if (const auto* s = dynamic_cast<const TListColumn*>(source)) {
    FCaption = s->FCaption;
    FWidth = s->FWidth;
    FAlignment = s->FAlignment;
    return;
  }
  TCollectionItem::Assign(source);
}

TListItem::TListItem(TCollection* collection)
    : TCollectionItem(collection), FSubItems(std::make_unique<TStringList>()) {}

TListItem::~TListItem() = default;

void TListItem::DeclareProperties(TPropertyTable& table) {
  using C = TListItem;
  table.For<C>()
      .String("Caption", &C::Caption, &C::SetCaption)
      .Object<TStrings>("SubItems", &C::SubItems, &C::SetSubItems);
}

void TListItem::Assign(const TPersistent* source) {
  if (const auto* s = dynamic_cast<const TListItem*>(source)) {
    FCaption = s->FCaption;
    // The sub-items are copied into this item's own list, so two items never share one
    // TStringList.
    FSubItems->Assign(s->FSubItems.get());
    return;
  }
  TCollectionItem::Assign(source);
}

TListView::TListView(TComponent* owner)
    : TCustomControl(owner),
      FColumns(std::make_unique<TListColumns>(this)),
      FItems(std::make_unique<TListItems>(this)),
      FFont(std::make_unique<TFont>()) {}

TListView::~TListView() = default;

void TListView::DeclareProperties(TPropertyTable& table) {
  using C = TListView;
  table.For<C>()
      .Object<TListColumns>("Columns", &C::Columns, &C::SetColumns)
      .Object<TListItems>("Items", &C::Items, &C::SetItems)
      .Boolean("GridLines", &C::GridLines, &C::SetGridLines, false)
      .Enum("ViewStyle", &C::ViewStyle, &C::SetViewStyle, vsIcon)
      .Object<TFont>("Font", &C::Font, &C::SetFont);
}

QString TListView::CellText(int ACol, int AItem) const {
  // ACol is not checked against the column count: a column past the last one answers a sub-item,
  // or empty text when there is none.
  if (AItem < 0 || AItem >= FItems->Count() || ACol < 0) return {};
  const TListItem& item = *(*FItems)[AItem];
  if (ACol == 0) return item.Caption();
  const TStringList& sub = *item.SubItems();
  // Sub-items {"a", "b"}: column 2 gives "b", column 3 gives empty text.
  return ACol - 1 < sub.Count() ? sub.Strings(ACol - 1) : QString();
}

int TListView::ColumnWidth(int Index) const {
  if (Index < 0 || Index >= FColumns->Count()) return 0;
  const TListColumn& column = *(*FColumns)[Index];
  // A positive Width is answered as stored, without measuring anything.
  if (column.Width() > 0) return column.Width();
  const auto metrics = TFontMetrics::Of(*FFont);
  int widest = metrics->TextWidth(column.Caption());
  // Caption 40 pixels wide and widest cell 70: the column gets 70 + 12 = 82 pixels; every item is
  // measured on each call.
  for (int i = 0; i < FItems->Count(); ++i)
    widest = std::max(widest, metrics->TextWidth(CellText(Index, i)));
  return widest + kColumnTextMargin;
}

void RegisterCellGridClasses() {
  // Each class is registered only if it is not already, so a second call changes nothing.
  for (const TClass* c :
       {&TStringGrid::StaticClass(), &TListColumn::StaticClass(), &TListColumns::StaticClass(),
        &TListItem::StaticClass(), &TListItems::StaticClass(), &TListView::StaticClass()})
    if (!IsClassRegistered(*c)) RegisterClass(*c);
}

}  // namespace lxr
