#pragma once

#include <QString>
#include <QStringView>
#include <functional>
#include <memory>
#include <vector>

#include "platform/core/export_macro.h"
#include "platform/core/variant.h"

namespace lxr {

// The records of a dataset, kept column by column. A column holds its values in one typed array
// (32- or 64-bit integers, doubles, currency, dates, Booleans or texts) and a bit per record
// for Null, so a record costs a few bytes a column instead of a Variant a cell. Each distinct
// text of a column is kept once, with one byte a character where its characters allow it.
//
// A column takes the kind of the first value stored in it; a value of another kind turns it
// into a column of Variants. Every value therefore reads back exactly as it was stored.
// A column remembers the last text it handed out, so even reading is for one thread at a time.
class LXR_EXPORT TRowCache {
 public:
  TRowCache();
  ~TRowCache();
  TRowCache(TRowCache&& other) noexcept;
  TRowCache& operator=(TRowCache&& other) noexcept;
  TRowCache(const TRowCache&) = delete;
  TRowCache& operator=(const TRowCache&) = delete;

  int RowCount() const { return FRowCount; }
  int ColumnCount() const { return int(FColumns.size()); }
  bool IsEmpty() const { return FRowCount == 0; }

  // Drops every record and every column.
  void Clear();
  // Drops every record; the columns stay.
  void ClearRows();
  // A column of Nulls at `index` (0 .. ColumnCount()).
  void InsertColumn(int index);
  void RemoveColumn(int index);
  // A record of Nulls at the end; returns its index.
  int AppendRow();

  // Whether the cell holds no value (Null, or an unassigned Variant).
  bool IsNull(int row, int column) const;
  Variant Value(int row, int column) const;
  void SetValue(int row, int column, const Variant& value);
  // SetValue for a text and for a date, without a Variant in between.
  void SetText(int row, int column, QStringView text);
  void SetText(int row, int column, QLatin1StringView text);
  void SetDate(int row, int column, TDateTime value);
  // SetValue of a 32-bit Integer and of a Double.
  void SetInteger(int row, int column, qint32 value);
  void SetDouble(int row, int column, double value);
  void SetNull(int row, int column);

  // Replaces every value of a column, Nulls included, by what `convert` makes of it. When
  // `convert` raises, the column keeps its values.
  void ConvertColumn(int column, const std::function<Variant(const Variant&)>& convert);
  // Length of the longest text in a column; 0 when it holds none.
  int MaxTextLength(int column) const;

  // Hands back spare capacity and lookup tables once the records are in.
  void Squeeze();
  // Bytes the records take on the heap.
  size_t HeapBytes() const;

 private:
  class TColumn;
  TColumn& Column(int index) const;

  std::vector<std::unique_ptr<TColumn>> FColumns;
  int FRowCount = 0;
};

}  // namespace lxr
