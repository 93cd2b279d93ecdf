/*
 * Declares statement parameters and their collection. A TParam holds a name, a field type and a
 * Variant value. Each SetAs method stores the value and its matching type together, while SetValue
 * and SetDataType change one without the other. TParams is a typed collection owned by a
 * persistent object, whose items are created as TParam.
 */
#pragma once

#include <QString>

#include "platform/core/collection.h"
#include "platform/core/export_macro.h"
#include "platform/core/variant.h"
#include "platform/data/field.h"

namespace lxr {

// A statement parameter: a name and a value. The value is always bound, never written into
// the statement text.
class LXR_EXPORT TParam : public TCollectionItem {
  LXR_OBJECT(TParam, TCollectionItem)
 public:
  explicit TParam(TCollection* collection);

  static void DeclareProperties(TPropertyTable& table);

  const QString& Name() const { return FName; }
  void SetName(const QString& value) { FName = value; }
  TFieldType DataType() const { return FDataType; }
  void SetDataType(TFieldType value) { FDataType = value; }
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& value) { FValue = value; }
  // Both a null and an empty Variant count as no value, though Clear sets only null.
  bool IsNull() const { return FValue.IsNull() || FValue.IsEmpty(); }
  void Clear() { FValue = Variant::Null(); }

  void SetAsString(const QString& v) { SetTyped(Variant(v), ftString); }
  void SetAsInteger(int v) { SetTyped(Variant(v), ftInteger); }
  void SetAsFloat(double v) { SetTyped(Variant(v), ftFloat); }
  void SetAsCurrency(Currency v) { SetTyped(Variant(v), ftCurrency); }
  void SetAsDate(TDateTime v) { SetTyped(Variant::FromDate(v), ftDate); }
  void SetAsDateTime(TDateTime v) { SetTyped(Variant::FromDate(v), ftDateTime); }
  void SetAsBoolean(bool v) { SetTyped(Variant(v), ftBoolean); }
  void SetAsBlob(const QByteArray& v) { SetTyped(TField::BytesValue(v), ftBlob); }

  QString DisplayName() const override;
  void Assign(const TPersistent* source) override;

 private:
  // Value and type are set together, so a typed setter never leaves a type from an earlier call
  // behind.
  void SetTyped(const Variant& v, TFieldType t) {
    FValue = v;
    FDataType = t;
  }
  QString FName;
  // Stays ftUnknown until a SetAs method or SetDataType gives a type; ftUnknown is also the
  // default declared for streaming.
  TFieldType FDataType = ftUnknown;
  Variant FValue = Variant::Null();
};

class LXR_EXPORT TParams : public TTypedCollection<TParam> {
  LXR_OBJECT(TParams, TOwnedCollection)
 public:
  explicit TParams(TPersistent* owner) : TTypedCollection(owner, TParam::StaticClass()) {}
  // Without regard to case; null when there is none.
  TParam* FindParam(const QString& name) const;
  // Raises EDatabaseError "Parameter 'X' not found".
  TParam* ParamByName(const QString& name) const;
};

}  // namespace lxr
