/*
 * Implements the streamed properties, copying and name lookup of statement parameters; lookups
 * ignore case, and ParamByName turns a missing name into EDatabaseError that carries the name as
 * its field.
 */
#include "platform/data/sql_params.h"

#include "platform/core/exceptions.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TParam, TCollectionItem)

void TParam::DeclareProperties(TPropertyTable& table) {
  using C = TParam;
  table.For<C>()
      .String("Name", &C::Name, &C::SetName)
      .Enum("DataType", &C::DataType, &C::SetDataType, ftUnknown)
      .VariantProp("Value", &C::Value, &C::SetValue);
}

TParam::TParam(TCollection* collection) : TCollectionItem(collection) {}

QString TParam::DisplayName() const {
  return FName.isEmpty() ? TCollectionItem::DisplayName() : FName;
}

void TParam::Assign(const TPersistent* source) {
  // Another TParam copies all three fields directly; any other source falls back to the base
  // class's Assign.
  if (auto* p = dynamic_cast<const TParam*>(source)) {
    FName = p->FName;
    FDataType = p->FDataType;
    FValue = p->FValue;
    return;
  }
  TCollectionItem::Assign(source);
}

LXR_IMPLEMENT_CLASS(TParams, TOwnedCollection)

TParam* TParams::FindParam(const QString& name) const {
  for (int i = 0; i < Count(); ++i) {
    TParam* p = (*this)[i];
    // The first match wins, so of two items named alike only the earlier one is ever found.
    if (p->Name().compare(name, Qt::CaseInsensitive) == 0) return p;
  }
  return nullptr;
}

TParam* TParams::ParamByName(const QString& name) const {
  TParam* p = FindParam(name);
  if (!p)
    throw EDatabaseError(QStringLiteral("Parameter '%1' not found").arg(name), {.Field = name});
  return p;
}

}  // namespace lxr
