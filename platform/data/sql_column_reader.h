#pragma once

// Reading the values of one result column into the record cache.

#include <QString>
#include <QVariant>
#include <optional>

#include "platform/data/field.h"
#include "platform/data/row_cache.h"
#include "platform/data/sql_values.h"
#include "platform/data/sqlite_value.h"

namespace lxr {

class TStoredDateReader;

// Reads the values of one column into the record cache as they come, each in the kind of the
// column's field (ColumnValue), and settles the column's type once all are in: an integer column
// needing 64 bits becomes ftLargeint, a column typed by its values gets that type.
class TColumnReader {
 public:
  TColumnReader(const QString& name, TFieldType type, bool byValues) : FByValues(byValues) {
    FField.SetFieldName(name);
    FField.SetDataType(type);
    FWide.SetFieldName(name);
    FWide.SetDataType(ftLargeint);
  }

  // A value straight from SQLite: texts, whole numbers and floats of their own columns go into
  // the cache without a QVariant; the rest as the Qt driver would have handed them over.
  void Read(TRowCache& rows, int row, int col, const TSqliteValue& raw,
            TStoredDateReader& dates) {
    if (raw.type == SQLITE_NULL) return;
    if (!FByValues) {
      const TFieldType t = FField.DataType();
      if (raw.type == SQLITE_TEXT && KeepsText(t)) {
        if (raw.isAscii)
          rows.SetText(row, col, raw.ascii);
        else
          rows.SetText(row, col, raw.text);
        return;
      }
      if (raw.type == SQLITE_TEXT && IsDateFieldType(t)) {
        const QStringView text = raw.Utf16();
        if (!text.trimmed().isEmpty()) rows.SetDate(row, col, StoredDate(FField, text, dates));
        return;
      }
      if (raw.type == SQLITE_INTEGER && t == ftInteger && raw.integer >= INT32_MIN &&
          raw.integer <= INT32_MAX) {
        rows.SetInteger(row, col, qint32(raw.integer));
        return;
      }
      if (raw.type == SQLITE_FLOAT && t == ftFloat) {
        rows.SetDouble(row, col, raw.real);
        return;
      }
    }
    Read(rows, row, col, raw.ToQVariant(), dates);
  }

  void Read(TRowCache& rows, int row, int col, const QVariant& raw, TStoredDateReader& dates) {
    if (raw.isNull()) return;
    if (FByValues) {
      FKinds.Add(raw);
      if (!FitsInInteger(raw)) FNeeds64 = true;
      rows.SetValue(row, col, DriverValue(FField, raw));
      return;
    }
    const TFieldType t = FField.DataType();
    if (raw.metaType().id() == QMetaType::QString) {
      // Texts go straight into the cache, and dates kept as text straight from their text.
      const QString& text = *static_cast<const QString*>(raw.constData());
      if (KeepsText(t)) {
        rows.SetText(row, col, text);
        return;
      }
      if (IsDateFieldType(t)) {
        if (!QStringView(text).trimmed().isEmpty())
          rows.SetDate(row, col, StoredDate(FField, text, dates));
        return;
      }
    }
    if (t != ftInteger) {
      rows.SetValue(row, col, ColumnValue(FField, raw, dates));
      return;
    }
    // Values past 32 bits are kept as they are until the column's type is settled.
    const Variant value = FieldValue(FWide, DriverValue(FField, raw));
    if (value.IsNull()) return;
    const qint64 i = value.AsInt64();
    if (i >= INT32_MIN && i <= INT32_MAX) {
      rows.SetValue(row, col, Variant(int(i)));
      return;
    }
    if (!FitsInInteger(raw))
      FNeeds64 = true;
    else if (!FTooWide)
      FTooWide = DriverValue(FField, raw);
    rows.SetValue(row, col, value);
  }

  // The column's type now that every value is in. Raises EDatabaseError naming the field for a
  // value that does not fit it.
  TFieldType Finish(TRowCache& rows, int col) {
    if (FByValues) {
      TFieldType t = FKinds.Type();
      if (t == ftInteger && FNeeds64) t = ftLargeint;
      FField.SetDataType(t);
      rows.ConvertColumn(col, [this](const Variant& v) { return FieldValue(FField, v); });
    } else if (FField.DataType() == ftInteger) {
      if (FNeeds64) {
        FField.SetDataType(ftLargeint);
        rows.ConvertColumn(col, [this](const Variant& v) { return FField.Coerce(v); });
      } else if (FTooWide) {
        FField.Coerce(*FTooWide);
      }
    }
    return FField.DataType();
  }

 private:
  TField FField{nullptr};
  // The column as ftLargeint, converting integers while the type is open.
  TField FWide{nullptr};
  bool FByValues;
  TValueKinds FKinds;
  bool FNeeds64 = false;
  // The first value past 32 bits that did not come as a 64-bit integer (a text, a float): an
  // error unless the column becomes ftLargeint.
  std::optional<Variant> FTooWide;
};

}  // namespace lxr
