#pragma once

#include <QByteArray>
#include <QString>

#include "platform/core/component.h"
#include "platform/core/export_macro.h"
#include "platform/core/variant.h"

namespace lxr {

class TDataSet;

LXR_ENUM(TFieldType, ftUnknown, ftString, ftSmallint, ftInteger, ftWord, ftBoolean, ftFloat,
         ftCurrency, ftBCD, ftDate, ftTime, ftDateTime, ftBytes, ftVarBytes, ftAutoInc, ftBlob,
         ftMemo, ftGraphic, ftFmtMemo, ftParadoxOle, ftDBaseOle, ftTypedBinary, ftCursor,
         ftFixedChar, ftWideString, ftLargeint, ftADT, ftArray, ftReference, ftDataSet, ftOraBlob,
         ftOraClob, ftVariant, ftInterface, ftIDispatch, ftGuid, ftTimeStamp, ftFMTBcd,
         ftFixedWideChar, ftWideMemo, ftOraTimeStamp, ftOraInterval, ftLongWord, ftShortint, ftByte,
         ftExtended, ftConnection, ftParams, ftStream, ftTimeStampOffset, ftObject, ftSingle)

LXR_ENUM(TFieldKind, fkData, fkCalculated, fkLookup, fkInternalCalc, fkAggregate)

LXR_ENUM(TAlignment, taLeftJustify, taRightJustify, taCenter)

// Groups of field types that behave alike.
LXR_EXPORT bool IsIntegerFieldType(TFieldType type);
LXR_EXPORT bool IsFloatFieldType(TFieldType type);  // float, currency, BCD and the like
LXR_EXPORT bool IsNumericFieldType(TFieldType type);
LXR_EXPORT bool IsDateFieldType(TFieldType type);
LXR_EXPORT bool IsStringFieldType(TFieldType type);
LXR_EXPORT bool IsBlobFieldType(TFieldType type);
// Blob types whose contents are text (memo kinds) rather than raw bytes.
LXR_EXPORT bool IsTextBlobFieldType(TFieldType type);
// "ftInteger" and so on.
LXR_EXPORT QString FieldTypeName(TFieldType type);

// One column of a dataset. Fields are components owned by their dataset; the value lives in the
// dataset's current record. A field without a dataset reads as Null and refuses to be written.
//
// Binary blob values travel in a Variant as text with one character per byte (Latin-1), the way
// the class library hands a blob's bytes out as a string; AsBytes gives them back exactly.
class LXR_EXPORT TField : public TComponent {
  LXR_OBJECT(TField, TComponent)
 public:
  explicit TField(TComponent* owner);
  ~TField() override;

  static void DeclareProperties(TPropertyTable& table);

  TDataSet* DataSet() const { return FDataSet; }
  // Moves the field into another dataset's field list (the dataset must be closed).
  void SetDataSet(TDataSet* dataSet);

  const QString& FieldName() const { return FFieldName; }
  void SetFieldName(const QString& value);
  const QString& DisplayLabel() const { return FDisplayLabel; }
  void SetDisplayLabel(const QString& value) { FDisplayLabel = value; }
  // The display label, or the field name when no label was given.
  QString DisplayName() const;
  TFieldType DataType() const { return FDataType; }
  void SetDataType(TFieldType value);
  TFieldKind FieldKind() const { return FFieldKind; }
  void SetFieldKind(TFieldKind value) { FFieldKind = value; }
  int Size() const { return FSize; }
  void SetSize(int value);
  bool Visible() const { return FVisible; }
  void SetVisible(bool value) { FVisible = value; }
  bool ReadOnly() const { return FReadOnly; }
  void SetReadOnly(bool value) { FReadOnly = value; }
  bool Required() const { return FRequired; }
  void SetRequired(bool value) { FRequired = value; }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment value) { FAlignment = value; }
  // Width in characters for grids and table printers; 0 means the type's natural width.
  int DisplayWidth() const;
  void SetDisplayWidth(int value) { FDisplayWidth = value; }
  // Position in the dataset's field list; -1 without a dataset.
  int Index() const;
  void SetIndex(int value);
  // Column of the dataset's record the field reads (1-based; 0 when not bound).
  int FieldNo() const { return FFieldNo; }
  // True for fields the dataset made itself when it opened (not streamed, freed on close).
  bool IsDefaultField() const { return FDefaultField; }

  bool IsBlob() const { return IsBlobFieldType(FDataType); }
  bool IsNull() const;

  // Value of the current record; Null when empty or when there is no current record.
  Variant Value() const;
  void SetValue(const Variant& value);
  Variant AsVariant() const { return Value(); }
  void SetAsVariant(const Variant& value) { SetValue(value); }

  // Conversions by the variant rules. A Null value reads as "", 0, False or 0.0.
  QString AsString() const;
  void SetAsString(const QString& value);
  int AsInteger() const;
  void SetAsInteger(int value) { SetValue(Variant(value)); }
  qint64 AsLargeInt() const;
  double AsFloat() const;
  void SetAsFloat(double value) { SetValue(Variant(value)); }
  Currency AsCurrency() const;
  void SetAsCurrency(Currency value) { SetValue(Variant(value)); }
  TDateTime AsDateTime() const;
  void SetAsDateTime(TDateTime value) { SetValue(Variant::FromDate(value)); }
  bool AsBoolean() const;
  void SetAsBoolean(bool value) { SetValue(Variant(value)); }
  QByteArray AsBytes() const;
  void SetAsBytes(const QByteArray& value) { SetValue(BytesValue(value)); }

  // The text shown in grids and printed tables, and the text for editing. Dates by
  // DateToStr/TimeToStr/DateTimeToStr, floats by FloatToStr, Booleans as True/False.
  QString DisplayText() const { return AsString(); }
  QString Text() const { return AsString(); }

  // The Variant that carries `bytes` as a blob value.
  static Variant BytesValue(const QByteArray& bytes);
  // `value` converted to the field's own kind of Variant (Null and Empty give Null). Raises
  // EDatabaseError naming the field when the value does not convert.
  Variant Coerce(const Variant& value) const;

  bool HasParent() const override { return true; }
  TComponent* GetParentComponent() const override;
  void SetParentComponent(TComponent* parent) override;

 protected:
  void Notification(TComponent* component, TOperation operation) override;

 private:
  friend class TDataSet;
  void ApplyTypeDefaults();

  TDataSet* FDataSet = nullptr;
  QString FFieldName;
  QString FDisplayLabel;
  TFieldType FDataType = ftUnknown;
  TFieldKind FFieldKind = fkData;
  int FSize = 0;
  bool FVisible = true;
  bool FReadOnly = false;
  bool FRequired = false;
  TAlignment FAlignment = taLeftJustify;
  int FDisplayWidth = 0;
  int FFieldNo = 0;
  bool FDefaultField = false;
};

}  // namespace lxr
