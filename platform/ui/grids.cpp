#include "platform/ui/grids.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TCustomControl, TComponent)
LXR_IMPLEMENT_CLASS(TColumnTitle, TPersistent)
LXR_IMPLEMENT_CLASS(TColumn, TCollectionItem)
LXR_IMPLEMENT_CLASS(TDBGridColumns, TOwnedCollection)
LXR_IMPLEMENT_CLASS(TDBGrid, TCustomControl)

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

TDBGrid::TDBGrid(TComponent* owner)
    : TCustomControl(owner), FColumns(std::make_unique<TDBGridColumns>(this)) {}

TDBGrid::~TDBGrid() {
  SetDataSource(nullptr);
}

void TDBGrid::DeclareProperties(TPropertyTable& table) {
  using C = TDBGrid;
  table.For<C>()
      .Component<TDataSource>("DataSource", &C::DataSource, &C::SetDataSource)
      .Object<TDBGridColumns>("Columns", &C::Columns, &C::SetColumns)
      .Set("Options", &C::Options, &C::SetOptions, "TDBGridOptions")
      .Integer("FixedCols", &C::FixedCols, &C::SetFixedCols, 0);
}

void TDBGrid::SetDataSource(TDataSource* v) {
  if (v == FDataSource) return;
  if (FDataSource) FDataSource->RemoveFreeNotification(this);
  FDataSource = v;
  if (FDataSource) FDataSource->FreeNotification(this);
}

void TDBGrid::Notification(TComponent* component, TOperation operation) {
  TCustomControl::Notification(component, operation);
  if (operation == opRemove && component == FDataSource) FDataSource = nullptr;
}

void RegisterGridClasses() {
  for (const TClass* c : {&TColumnTitle::StaticClass(), &TColumn::StaticClass(),
                          &TDBGridColumns::StaticClass(), &TDBGrid::StaticClass()})
    if (!IsClassRegistered(*c)) RegisterClass(*c);
}

}  // namespace lxr
