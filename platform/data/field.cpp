/*
 * Groups field types into integer, float, date, string and blob families and builds TField on
 * them. The type chooses alignment, default size, display width, string formatting and how written
 * values are coerced. A field reads and writes through its dataset, which maps it to a cache
 * column by FieldNo; with no dataset it reads as Null and refuses writes. SetDataSet keeps the
 * dataset's field list in step and refuses to join an open dataset. Variant conversion errors
 * become EDatabaseError naming the field.
 */
#include "platform/data/field.h"

#include <cmath>

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/data/dataset.h"

namespace lxr {

bool IsIntegerFieldType(TFieldType type) {
  switch (type) {
    case ftSmallint:
    case ftInteger:
    case ftWord:
    case ftAutoInc:
    case ftLargeint:
    case ftLongWord:
    case ftShortint:
    case ftByte:
      return true;
    default:
      return false;
  }
}

// Currency and the BCD types count as floats, so they are numeric and right-aligned.
bool IsFloatFieldType(TFieldType type) {
  switch (type) {
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftExtended:
    case ftSingle:
      return true;
    default:
      return false;
  }
}

bool IsNumericFieldType(TFieldType type) {
  return IsIntegerFieldType(type) || IsFloatFieldType(type);
}

// Every one of these formats and coerces through TDateTime in AsString and Coerce.
bool IsDateFieldType(TFieldType type) {
  switch (type) {
    case ftDate:
    case ftTime:
    case ftDateTime:
    case ftTimeStamp:
    case ftOraTimeStamp:
    case ftTimeStampOffset:
      return true;
    default:
      return false;
  }
}

// ftGuid counts as a string, with its size forced by ApplyTypeDefaults.
bool IsStringFieldType(TFieldType type) {
  switch (type) {
    case ftString:
    case ftFixedChar:
    case ftWideString:
    case ftFixedWideChar:
    case ftGuid:
      return true;
    default:
      return false;
  }
}

bool IsBlobFieldType(TFieldType type) {
  switch (type) {
    case ftBlob:
    case ftMemo:
    case ftGraphic:
    case ftFmtMemo:
    case ftParadoxOle:
    case ftDBaseOle:
    case ftTypedBinary:
    case ftOraBlob:
    case ftOraClob:
    case ftWideMemo:
    case ftStream:
      return true;
    default:
      return false;
  }
}

// AsBytes encodes these as UTF-8, and SetAsString keeps their empty text instead of storing Null.
bool IsTextBlobFieldType(TFieldType type) {
  return type == ftMemo || type == ftFmtMemo || type == ftOraClob || type == ftWideMemo;
}

namespace {
// Raw bytes rather than text: binary blobs and the byte-array types.
bool IsBinaryFieldType(TFieldType type) {
  // ftBytes and ftVarBytes are not blob types but still carry raw bytes.
  return (IsBlobFieldType(type) && !IsTextBlobFieldType(type)) || type == ftBytes ||
         type == ftVarBytes;
}
}  // namespace

QString FieldTypeName(TFieldType type) {
  // The null pointer only selects the TFieldType overload.
  return EnumTypeOf(static_cast<TFieldType*>(nullptr)).ValueName(type);
}

LXR_IMPLEMENT_CLASS(TField, TComponent)

void TField::DeclareProperties(TPropertyTable& table) {
  using C = TField;
  // Name and type first: a type sets the alignment and size defaults read after it.
  table.For<C>()
      .String("FieldName", &C::FieldName, &C::SetFieldName)
      .Enum("DataType", &C::DataType, &C::SetDataType, ftUnknown)
      .Integer("Size", &C::Size, &C::SetSize, 0)
      .Enum("FieldKind", &C::FieldKind, &C::SetFieldKind, fkData)
      .Enum("Alignment", &C::Alignment, &C::SetAlignment)
      .String("DisplayLabel", &C::DisplayLabel, &C::SetDisplayLabel)
      .Integer("DisplayWidth", &C::DisplayWidth, &C::SetDisplayWidth)
      .Integer("Index", &C::Index, &C::SetIndex)
      .Stored(false)
      .Boolean("ReadOnly", &C::ReadOnly, &C::SetReadOnly, false)
      .Boolean("Required", &C::Required, &C::SetRequired, false)
      .Boolean("Visible", &C::Visible, &C::SetVisible, true);
}

// A field whose owner is not a dataset stays unattached until SetDataSet or SetParentComponent is
// called.
TField::TField(TComponent* owner) : TComponent(owner) {
  // Created inside a dataset (by code or by the stream reader): the field joins its list.
  if (auto* ds = dynamic_cast<TDataSet*>(owner)) SetDataSet(ds);
}

// Leaving the dataset removes the field from its list, so the dataset never holds a freed pointer.
TField::~TField() {
  SetDataSet(nullptr);
}

void TField::SetDataSet(TDataSet* dataSet) {
  if (dataSet == FDataSet) return;
  // Joining an open dataset is refused unless that dataset is being destroyed; leaving one is
  // always allowed.
  if (dataSet && dataSet->Active() && !dataSet->IsDestroying())
    throw EDatabaseError(QStringLiteral("Cannot perform this operation on an open dataset"));
  if (FDataSet) FDataSet->DetachField(this);
  // Cleared here as well because DetachField returns early, without clearing, when the field is
  // not in that dataset's list.
  FDataSet = nullptr;
  if (dataSet) dataSet->AttachField(this);
}

void TField::SetFieldName(const QString& value) {
  if (value == FFieldName) return;
  // The lookup ignores case and the field may find itself, so renaming 'Name' to 'NAME' passes.
  // Taking another field's name throws, and an empty name is not checked.
  if (FDataSet && !value.isEmpty()) {
    TField* other = FDataSet->FindField(value);
    if (other && other != this)
      throw EDatabaseError(QStringLiteral("Duplicate field name '%1'").arg(value),
                           {.Object = FDataSet->Name(), .Field = value});
  }
  FFieldName = value;
}

QString TField::DisplayName() const {
  return FDisplayLabel.isEmpty() ? FFieldName : FDisplayLabel;
}

void TField::SetDataType(TFieldType value) {
  // Setting the same type does nothing, so a custom alignment survives; any real type change
  // resets it.
  if (value == FDataType) return;
  FDataType = value;
  ApplyTypeDefaults();
}

void TField::ApplyTypeDefaults() {
  // A string type with size 0 gets 20 and keeps an explicit size, while ftGuid always gets 38.
  FAlignment = IsNumericFieldType(FDataType) ? taRightJustify : taLeftJustify;
  if (IsStringFieldType(FDataType) && FSize == 0) FSize = 20;
  if (FDataType == ftGuid) FSize = 38;
}

void TField::SetSize(int value) {
  // Zero is allowed and means no size.
  if (value < 0) throw EDatabaseError(QStringLiteral("Invalid field size %1").arg(value));
  FSize = value;
}

int TField::DisplayWidth() const {
  // An explicit width above 0 wins. Otherwise ftInteger gives 10, and a string of size 40 gives 40
  // (20 at size 0). Unlisted types such as blobs give 10.
  if (FDisplayWidth > 0) return FDisplayWidth;
  switch (FDataType) {
    case ftSmallint:
    case ftShortint:
    case ftByte:
    case ftWord:
      return 6;
    case ftInteger:
    case ftAutoInc:
    case ftLongWord:
      return 10;
    case ftLargeint:
      return 15;
    case ftBoolean:
      return 5;
    case ftFloat:
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
    case ftExtended:
    case ftSingle:
      return 10;
    case ftDate:
    case ftTime:
      return 10;
    case ftDateTime:
    case ftTimeStamp:
      return 18;
    default:
      break;
  }
  if (IsStringFieldType(FDataType)) return FSize > 0 ? FSize : 20;
  return 10;
}

int TField::Index() const {
  // Found by a linear scan of the dataset's list; -1 with no dataset or when the field is absent.
  if (!FDataSet) return -1;
  const auto& list = FDataSet->FieldList();
  for (size_t i = 0; i < list.size(); ++i)
    if (list[i] == this) return int(i);
  return -1;
}

void TField::SetIndex(int value) {
  // Without a dataset the value is dropped and Index stays -1.
  if (FDataSet) FDataSet->MoveField(this, value);
}

bool TField::IsNull() const {
  // No dataset, an unbound field and no current record all count as Null.
  return !FDataSet || FDataSet->FieldIsNull(this);
}

Variant TField::Value() const {
  if (!FDataSet) return Variant::Null();
  return FDataSet->GetFieldValue(this);
}

void TField::SetValue(const Variant& value) {
  // These field-level checks run before the dataset's own checks on open state, CanModify, current
  // record and binding.
  if (!FDataSet)
    throw EDatabaseError(QStringLiteral("Field '%1' has no dataset").arg(DisplayName()),
                         {.Field = FFieldName});
  if (FReadOnly)
    throw EDatabaseError(QStringLiteral("Field '%1' cannot be modified").arg(DisplayName()),
                         {.Object = FDataSet->Name(), .Field = FFieldName});
  FDataSet->SetFieldValue(this, value);
}

QString TField::AsString() const {
  const Variant v = Value();
  // Dates, times, floats and currency go through the sysutils formatters; every other type uses
  // the Variant's own text.
  if (v.IsNull() || v.IsEmpty()) return QString();
  switch (FDataType) {
    case ftDate:
      return DateToStr(v.AsDateTime());
    case ftTime:
      return TimeToStr(v.AsDateTime());
    case ftDateTime:
    case ftTimeStamp:
    case ftOraTimeStamp:
    case ftTimeStampOffset:
      return DateTimeToStr(v.AsDateTime());
    case ftFloat:
    case ftExtended:
    case ftSingle:
      return FloatToStr(v.AsDouble());
    case ftCurrency:
    case ftBCD:
    case ftFMTBcd:
      return CurrToStr(v.AsCurrency());
    default:
      return v.AsString();
  }
}

void TField::SetAsString(const QString& value) {
  // An empty text clears every field but a text one, as in a data-aware edit box.
  if (value.isEmpty() && !IsStringFieldType(FDataType) && !IsTextBlobFieldType(FDataType)) {
    SetValue(Variant::Null());
    return;
  }
  // Non-empty text goes through Coerce, which raises EDatabaseError when it does not convert to
  // the field type.
  SetValue(Variant(value));
}

int TField::AsInteger() const {
  const Variant v = Value();
  // Each getter maps Null to the type's zero value instead of raising; non-null values are
  // converted by Variant.
  return v.IsNull() ? 0 : v.AsInteger();
}

qint64 TField::AsLargeInt() const {
  const Variant v = Value();
  return v.IsNull() ? 0 : v.AsInt64();
}

double TField::AsFloat() const {
  const Variant v = Value();
  return v.IsNull() ? 0.0 : v.AsDouble();
}

Currency TField::AsCurrency() const {
  const Variant v = Value();
  return v.IsNull() ? Currency() : v.AsCurrency();
}

TDateTime TField::AsDateTime() const {
  const Variant v = Value();
  return v.IsNull() ? 0.0 : v.AsDateTime();
}

bool TField::AsBoolean() const {
  const Variant v = Value();
  return v.IsNull() ? false : v.AsBoolean();
}

QByteArray TField::AsBytes() const {
  const Variant v = Value();
  if (v.IsNull() || v.IsEmpty()) return QByteArray();
  // Binary types hold one character per byte, so Latin-1 returns the original bytes; text goes out
  // as UTF-8.
  if (IsBinaryFieldType(FDataType)) return v.AsString().toLatin1();
  return v.AsString().toUtf8();
}

Variant TField::BytesValue(const QByteArray& bytes) {
  // Each byte becomes the character with the same code (0 to 255), the inverse of AsBytes for
  // binary fields.
  return Variant(QString::fromLatin1(bytes));
}

Variant TField::Coerce(const Variant& value) const {
  // Null and empty both store as Null.
  if (value.IsNull() || value.IsEmpty()) return Variant::Null();
  try {
    switch (FDataType) {
      case ftSmallint:
      case ftShortint:
      case ftByte:
      case ftWord:
      case ftInteger:
      case ftAutoInc: {
        const qint64 i = value.AsInt64();
        // The small integer types share a 32-bit range check. 3000000000 overflows here and
        // becomes EDatabaseError, while ftLargeint keeps it.
        if (i < INT32_MIN || i > INT32_MAX) throw EVariantOverflowError(QString());
        return Variant(int(i));
      }
      case ftLongWord:
      case ftLargeint:
        return Variant::FromInt64(value.AsInt64());
      case ftBoolean:
        return Variant(value.AsBoolean());
      case ftFloat:
      case ftExtended:
      case ftSingle:
        return Variant(value.AsDouble());
      case ftCurrency:
      case ftBCD:
      case ftFMTBcd:
        return Variant(value.AsCurrency());
      case ftDate:
        // ftDate keeps only the date part and ftTime only the time part of the converted value.
        return Variant::FromDate(DateOf(value.AsDateTime()));
      case ftTime:
        return Variant::FromDate(TimeOf(value.AsDateTime()));
      case ftDateTime:
      case ftTimeStamp:
      case ftOraTimeStamp:
      case ftTimeStampOffset:
        return Variant::FromDate(value.AsDateTime());
      case ftVariant:
      case ftUnknown:
        return value;
      default:
        // Every remaining type, strings and blobs included, stores the value's text.
        return Variant(value.AsString());
    }
  } catch (const EVariantError&) {
    // Only Variant conversion errors are translated, with the offending value and the display name
    // in the message; other exceptions pass through unchanged.
    throw EDatabaseError(QStringLiteral("'%1' is not a valid value for field '%2'")
                             .arg(VarToStr(value), DisplayName()),
                         {.Object = FDataSet ? FDataSet->Name() : QString(), .Field = FFieldName});
  }
}

TComponent* TField::GetParentComponent() const {
  return FDataSet;
}

void TField::SetParentComponent(TComponent* parent) {
  // The stream reader attaches a field through its parent; a parent that is not a dataset is
  // ignored.
  if (auto* ds = dynamic_cast<TDataSet*>(parent)) SetDataSet(ds);
}

void TField::Notification(TComponent* component, TOperation operation) {
  TComponent::Notification(component, operation);
  // Drops the pointer when the dataset goes away, without calling DetachField on it.
  if (operation == opRemove && component == FDataSet) FDataSet = nullptr;
}

}  // namespace lxr
