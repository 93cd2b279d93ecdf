#pragma once

// Values between Qt's SQL drivers and the datasets: a bound parameter's value for the driver,
// a column's field type from what the database declares, and each value read in the kind of
// its column's field.

#include <QString>
#include <QVariant>

#include "platform/core/export_macro.h"
#include "platform/core/variant.h"
#include "platform/data/field.h"

class QSqlField;

namespace lxr {

class TStoredDateReader;

// A parameter's value as the driver binds it; a Null of the parameter's type when it has none.
QVariant ToQVariant(const Variant& v, TFieldType type);
// What the driver read, as a Variant (Null for a null value).
Variant FromQVariant(const QVariant& q);

// The field type (and a text's declared length in `size`) for the column type the driver
// reports; ftUnknown for a type it has none for.
TFieldType FieldTypeFromMeta(const QSqlField& f, const QString& driver, int& size);

// The kinds of value an SQLite column without a declared type holds, which decide its type.
struct TValueKinds {
  bool anyInt = false, anyFloat = false, anyText = false, anyBytes = false;

  void Add(const QVariant& v) {
    switch (v.metaType().id()) {
      case QMetaType::Int:
      case QMetaType::LongLong:
      case QMetaType::UInt:
      case QMetaType::ULongLong:
        anyInt = true;
        break;
      case QMetaType::Double:
        anyFloat = true;
        break;
      case QMetaType::QByteArray:
        anyBytes = true;
        break;
      default:
        anyText = true;
    }
  }

  TFieldType Type() const {
    if (anyBytes) return ftBlob;
    if (anyText || (!anyInt && !anyFloat)) return ftString;
    return anyFloat ? ftFloat : ftInteger;
  }
};

// False for a 64-bit integer outside the 32-bit range: its column becomes ftLargeint.
bool FitsInInteger(const QVariant& q);
// A value read from the database in the kind of `field`; a blank text in a date, time or number
// field reads as Null. Raises EDatabaseError naming the field for a value that does not fit.
Variant FieldValue(const TField& field, const Variant& value);
// What the driver read, as a Variant; raises EDatabaseError naming the field when the driver
// could not read what the server sent.
Variant DriverValue(const TField& column, const QVariant& raw);
// A date or time the database keeps as text, in the kind of `column`.
TDateTime StoredDate(const TField& column, QStringView text, TStoredDateReader& dates);
// The value the driver read for a column, in the kind of the column's own field.
Variant ColumnValue(const TField& column, const QVariant& raw, TStoredDateReader& dates);
// Whether a field of this type keeps a text value as it is.
bool KeepsText(TFieldType t);

}  // namespace lxr
