#include "platform/data/sql_values.h"

#include <QDate>
#include <QDateTime>
#include <QRegularExpression>
#include <QSqlField>

#include "platform/core/date_parse.h"
#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"

namespace lxr {

QVariant ToQVariant(const Variant& v, TFieldType type) {
  if (v.IsNull() || v.IsEmpty()) {
    switch (type) {
      case ftInteger:
      case ftSmallint:
      case ftWord:
      case ftAutoInc:
        return QVariant(QMetaType(QMetaType::Int));
      case ftLargeint:
        return QVariant(QMetaType(QMetaType::LongLong));
      case ftFloat:
      case ftCurrency:
      case ftBCD:
        return QVariant(QMetaType(QMetaType::Double));
      case ftBlob:
      case ftGraphic:
        return QVariant(QMetaType(QMetaType::QByteArray));
      default:
        return QVariant(QMetaType(QMetaType::QString));
    }
  }
  if (IsBlobFieldType(type) && !IsTextBlobFieldType(type)) return QVariant(v.AsString().toLatin1());
  switch (v.VarType()) {
    case varSmallint:
    case varInteger:
    case varShortInt:
    case varByte:
    case varWord:
      return QVariant(v.AsInteger());
    case varLongWord:
    case varInt64:
    case varUInt64:
      return QVariant(v.AsInt64());
    case varSingle:
    case varDouble:
      return QVariant(v.AsDouble());
    case varCurrency:
      return QVariant(v.AsDouble());
    case varBoolean:
      return QVariant(v.AsBoolean());
    case varDate: {
      const TDateTime d = v.AsDateTime();
      if (type == ftDate || (type != ftDateTime && TimeOf(d) == 0))
        return QVariant(QDateFromDateTime(d).toString(Qt::ISODate));
      if (type == ftTime)
        return QVariant(QTimeFromDateTime(d).toString(QStringLiteral("HH:mm:ss")));
      return QVariant(QDateTimeFromDateTime(d).toString(QStringLiteral("yyyy-MM-dd HH:mm:ss")));
    }
    default:
      return QVariant(v.AsString());
  }
}

Variant FromQVariant(const QVariant& q) {
  if (q.isNull()) return Variant::Null();
  switch (q.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
      return Variant(q.toInt());
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong:
      return Variant::FromInt64(q.toLongLong());
    case QMetaType::Double:
    case QMetaType::Float:
      return Variant(q.toDouble());
    case QMetaType::Bool:
      return Variant(q.toBool());
    case QMetaType::QDate:
      return Variant::FromDate(DateFromQDate(q.toDate()));
    case QMetaType::QTime:
      return Variant::FromDate(TimeFromQTime(q.toTime()));
    case QMetaType::QDateTime:
      return Variant::FromDate(DateTimeFromQDateTime(q.toDateTime()));
    case QMetaType::QByteArray:
      return TField::BytesValue(q.toByteArray());
    default:
      return Variant(q.toString());
  }
}

// The declared length of a text column; 0 when it has none. PostgreSQL reports the storage size
// of its fixed-size types (uuid, interval, ...) in the same place: only its character types
// carry a declared length.
int DeclaredLength(const QSqlField& f, const QString& driver) {
  constexpr int kPgChar = 1042, kPgVarchar = 1043;
  if (f.length() <= 0) return 0;
  if (driver == QLatin1String("QPSQL") && f.typeID() != kPgChar && f.typeID() != kPgVarchar)
    return 0;
  return f.length();
}

// The field type for the column type the driver reports.
TFieldType FieldTypeFromMeta(const QSqlField& f, const QString& driver, int& size) {
  size = 0;
  switch (f.metaType().id()) {
    case QMetaType::Int:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
      return ftInteger;
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
      return ftInteger;  // widened to ftLargeint when a value needs it
    case QMetaType::Double:
    case QMetaType::Float:
      return ftFloat;
    case QMetaType::Bool:
      return ftBoolean;
    case QMetaType::QDate:
      return ftDate;
    case QMetaType::QTime:
      return ftTime;
    case QMetaType::QDateTime:
      return ftDateTime;
    case QMetaType::QByteArray:
      return ftBlob;
    case QMetaType::QString:
      size = DeclaredLength(f, driver);
      return ftString;
    default:
      return ftUnknown;
  }
}

// False for a 64-bit integer outside the 32-bit range: its column becomes ftLargeint.
bool FitsInInteger(const QVariant& q) {
  if (q.isNull()) return true;
  switch (q.metaType().id()) {
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Long:
    case QMetaType::ULong: {
      const qint64 i = q.toLongLong();
      return i >= INT32_MIN && i <= INT32_MAX;
    }
    default:
      return true;
  }
}

bool IsBlankText(const Variant& v) {
  return v.VarType() == varUString && v.AsString().trimmed().isEmpty();
}

// A value read from the database in the kind of `field`. An empty text in a date, time or
// number field holds no value: it reads as Null. Raises EDatabaseError naming the field for a
// value that does not fit.
Variant FieldValue(const TField& field, const Variant& value) {
  const TFieldType t = field.DataType();
  if ((IsDateFieldType(t) || IsNumericFieldType(t)) && IsBlankText(value)) return Variant::Null();
  return field.Coerce(value);
}

// What the driver read, as a Variant; raises EDatabaseError naming the field when the driver
// could not read what the server sent: a time with a zone, 'infinity', a year past 9999.
Variant DriverValue(const TField& column, const QVariant& raw) {
  try {
    return FromQVariant(raw);
  } catch (const EConvertError&) {
    const QString text = raw.toString();
    throw EDatabaseError(
        text.isEmpty()
            ? QStringLiteral("A value in field '%1' is not a date or time that can be read")
                  .arg(column.FieldName())
            : QStringLiteral("'%1' is not a valid date or time in field '%2'")
                  .arg(text, column.FieldName()),
        {.Field = column.FieldName()});
  }
}

// A date or time the database keeps as text, in the kind of `column`.
TDateTime StoredDate(const TField& column, QStringView text, TStoredDateReader& dates) {
  TDateTime d;
  if (!dates.Read(text, d))
    throw EDatabaseError(QStringLiteral("'%1' is not a valid date or time in field '%2'")
                             .arg(text.toString(), column.FieldName()),
                         {.Field = column.FieldName()});
  switch (column.DataType()) {
    case ftDate:
      return DateOf(d);
    case ftTime:
      return TimeOf(d);
    default:
      return d;
  }
}

// The value the driver read for a column, in the kind of the column's own field (FieldValue).
Variant ColumnValue(const TField& column, const QVariant& raw, TStoredDateReader& dates) {
  const Variant value = DriverValue(column, raw);
  if (IsDateFieldType(column.DataType()) && value.VarType() == varUString && !IsBlankText(value))
    return Variant::FromDate(StoredDate(column, value.AsString(), dates));
  return FieldValue(column, value);
}

// Whether a field of this type keeps a text value as it is.
bool KeepsText(TFieldType t) {
  return !IsNumericFieldType(t) && !IsDateFieldType(t) && t != ftBoolean;
}

}  // namespace lxr
