/*
 * Keeps the records of a code-filled dataset in two TRowCache stores: FData while closed, and the
 * dataset's FRows while open. InternalOpen and InternalClose move the records between the two, so
 * rows outlive a close. Each field is bound to a column through FieldNo, and FieldAdded and
 * FieldRemoved keep FieldNo equal to the column index plus one.
 */
#include "platform/data/mem_dataset.h"

#include "platform/core/exceptions.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TMemDataSet, TDataSet)

TMemDataSet::TMemDataSet(TComponent* owner) : TDataSet(owner) {}

TMemDataSet::~TMemDataSet() = default;

void TMemDataSet::InternalOpen() {
  FRows = std::move(FData);
  FData.Clear();
}

void TMemDataSet::InternalClose() {
  FData = std::move(FRows);
  FRows.Clear();
}

void TMemDataSet::AppendRow(const std::vector<Variant>& values) {
  const auto& fields = FieldList();
  if (values.size() > fields.size())
    throw EDatabaseError(
        QStringLiteral("%1 values given for %2 fields").arg(values.size()).arg(fields.size()));
  // Every value is converted before the record is added, so a failure adds nothing.
  std::vector<Variant> row(size_t(FColumns), Variant::Null());
  for (size_t i = 0; i < values.size(); ++i) {
    // Values go to fields by list position, and each value goes to the cell of that field's
    // FieldNo.
    const int col = fields[i]->FieldNo() - 1;
    if (col >= 0 && col < FColumns) row[size_t(col)] = fields[i]->Coerce(values[i]);
  }
  TRowCache& rows = Active() ? FRows : FData;
  const int r = rows.AppendRow();
  // A new record already reads Null in every column, so Null cells need no write.
  for (int col = 0; col < FColumns; ++col)
    if (!row[size_t(col)].IsNull()) rows.SetValue(r, col, row[size_t(col)]);
  // The new record is the last one, so its number is the row count.
  if (Active()) SetRecNo(rows.RowCount());
}

void TMemDataSet::ClearRows() {
  FData.ClearRows();
  if (Active()) {
    FRows.ClearRows();
    InvalidateBookmarks();
    First();
  }
}

void TMemDataSet::FieldAdded(TField* field) {
  // A new column, Null in the records already there.
  SetFieldNo(field, ++FColumns);
  if (Active())
    FRows.InsertColumn(FColumns - 1);
  else
    FData.InsertColumn(FColumns - 1);
}

void TMemDataSet::FieldRemoved(TField* field) {
  const int col = field->FieldNo() - 1;
  // A field that is not bound (FieldNo 0) has no column to remove.
  if (col < 0 || col >= FColumns) return;
  if (Active())
    FRows.RemoveColumn(col);
  else
    FData.RemoveColumn(col);
  --FColumns;
  // For example, removing FieldNo 2 of 3 renumbers the third field to 2.
  for (TField* f : FieldList())
    if (f->FieldNo() > col + 1) SetFieldNo(f, f->FieldNo() - 1);
  SetFieldNo(field, 0);
}

}  // namespace lxr
