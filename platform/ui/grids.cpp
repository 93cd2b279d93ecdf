#include "platform/ui/grids.h"

#include "platform/core/exceptions.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TCustomControl, TComponent)
LXR_IMPLEMENT_CLASS(TColumnTitle, TPersistent)
LXR_IMPLEMENT_CLASS(TColumn, TCollectionItem)
LXR_IMPLEMENT_CLASS(TDBGridColumns, TOwnedCollection)
LXR_IMPLEMENT_CLASS(TDBGrid, TCustomControl)
LXR_IMPLEMENT_CLASS(TBookmarkList, TPersistent)

TColumnTitle::TColumnTitle() : FFont(std::make_unique<TFont>()) {}
TColumnTitle::~TColumnTitle() = default;

void TColumnTitle::DeclareProperties(TPropertyTable& table) {
  using C = TColumnTitle;
  table.For<C>()
      .String("Caption", &C::Caption, &C::SetCaption)
      .Enum("Alignment", &C::Alignment, &C::SetAlignment, taLeftJustify)
      .Object<TFont>("Font", &C::Font, &C::SetFont);
}

void TColumnTitle::Assign(const TPersistent* source) {
  if (const auto* s = dynamic_cast<const TColumnTitle*>(source)) {
    FCaption = s->FCaption;
    FAlignment = s->FAlignment;
    FFont->Assign(s->FFont.get());
    return;
  }
  TPersistent::Assign(source);
}

TColumn::TColumn(TCollection* collection)
    : TCollectionItem(collection),
      FTitle(std::make_unique<TColumnTitle>()),
      FFont(std::make_unique<TFont>()) {}
TColumn::~TColumn() = default;

void TColumn::DeclareProperties(TPropertyTable& table) {
  using C = TColumn;
  table.For<C>()
      .String("FieldName", &C::FieldName, &C::SetFieldName)
      .Boolean("Visible", &C::Visible, &C::SetVisible, true)
      .Integer("Width", &C::Width, &C::SetWidth, 64)
      .Object<TColumnTitle>("Title", &C::Title, &C::SetTitle)
      .Object<TFont>("Font", &C::Font, &C::SetFont);
}

void TColumn::Assign(const TPersistent* source) {
  if (const auto* s = dynamic_cast<const TColumn*>(source)) {
    FFieldName = s->FFieldName;
    FVisible = s->FVisible;
    FWidth = s->FWidth;
    FTitle->Assign(s->FTitle.get());
    FFont->Assign(s->FFont.get());
    return;
  }
  TCollectionItem::Assign(source);
}

// ---- Selected rows ----------------------------------------------------------------------------

TDataSet* TBookmarkList::DataSet() const {
  TDataSource* source = FGrid->DataSource();
  TDataSet* ds = source ? source->DataSet() : nullptr;
  return ds && ds->Active() ? ds : nullptr;
}

const TBookmark& TBookmarkList::Items(int index) const {
  if (index < 0 || index >= Count())
    throw EListError(QStringLiteral("List index out of bounds (%1)").arg(index));
  return FList[size_t(index)];
}

bool TBookmarkList::Find(const TBookmark& bookmark, int& Index) const {
  const TDataSet* ds = DataSet();
  int low = 0, high = Count() - 1;
  while (ds && low <= high) {
    const int mid = (low + high) / 2;
    const int c = ds->CompareBookmarks(FList[size_t(mid)], bookmark);
    if (c == 0) {
      Index = mid;
      return true;
    }
    if (c < 0)
      low = mid + 1;
    else
      high = mid - 1;
  }
  Index = low;
  return false;
}

int TBookmarkList::IndexOf(const TBookmark& bookmark) const {
  int index = 0;
  return Find(bookmark, index) ? index : -1;
}

bool TBookmarkList::CurrentRowSelected() const {
  const TDataSet* ds = DataSet();
  return ds && IndexOf(ds->GetBookmark()) >= 0;
}

void TBookmarkList::SetCurrentRowSelected(bool value) {
  const TDataSet* ds = DataSet();
  if (!ds || !FGrid->Options().Contains(dgMultiSelect)) return;
  const TBookmark current = ds->GetBookmark();
  if (current.isEmpty()) return;  // an empty dataset has no current row
  int index = 0;
  const bool found = Find(current, index);
  if (value && !found)
    FList.insert(FList.begin() + index, current);
  else if (!value && found)
    FList.erase(FList.begin() + index);
}

bool TBookmarkList::Refresh() {
  const TDataSet* ds = DataSet();
  const size_t before = FList.size();
  std::erase_if(FList, [ds](const TBookmark& b) { return !ds || !ds->BookmarkValid(b); });
  return FList.size() != before;
}

// ---- Data grid --------------------------------------------------------------------------------

TDBGrid::TDBGrid(TComponent* owner)
    : TCustomControl(owner),
      FColumns(std::make_unique<TDBGridColumns>(this)),
      FSelectedRows(std::make_unique<TBookmarkList>(this)) {}

TDBGrid::~TDBGrid() {
  SetDataSource(nullptr);
}

void TDBGrid::DeclareProperties(TPropertyTable& table) {
  using C = TDBGrid;
  table.For<C>()
      .Component<TDataSource>("DataSource", &C::DataSource, &C::SetDataSource)
      .Object<TDBGridColumns>("Columns", &C::Columns, &C::SetColumns)
      .Set("Options", &C::Options, &C::SetOptions, "TDBGridOptions")
      .Integer("FixedCols", &C::FixedCols, &C::SetFixedCols, 0)
      .Object<TBookmarkList>("SelectedRows", &C::SelectedRows, nullptr)
      .Stored(false);
}

void TDBGrid::SetOptions(TDBGridOptions v) {
  FOptions = v;
  if (!FOptions.Contains(dgMultiSelect)) FSelectedRows->Clear();
}

void TDBGrid::SetDataSource(TDataSource* v) {
  if (v == FDataSource) return;
  if (FDataSource) FDataSource->RemoveFreeNotification(this);
  FSelectedRows->Clear();
  FDataSource = v;
  if (FDataSource) FDataSource->FreeNotification(this);
}

void TDBGrid::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation == opRemove && component == FDataSource) {
    FDataSource = nullptr;
    FSelectedRows->Clear();
  }
}

void RegisterGridClasses() {
  for (const TClass* c :
       {&TColumnTitle::StaticClass(), &TColumn::StaticClass(), &TDBGridColumns::StaticClass(),
        &TBookmarkList::StaticClass(), &TDBGrid::StaticClass()})
    if (!IsClassRegistered(*c)) RegisterClass(*c);
}

}  // namespace lxr
