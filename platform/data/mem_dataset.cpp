#include "platform/data/mem_dataset.h"

#include "platform/core/exceptions.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TMemDataSet, TDataSet)

TMemDataSet::TMemDataSet(TComponent* owner) : TDataSet(owner) {}

TMemDataSet::~TMemDataSet() = default;

void TMemDataSet::InternalOpen() {
  FRows = std::move(FData);
  FData.clear();
}

void TMemDataSet::InternalClose() {
  FData = std::move(FRows);
  FRows.clear();
}

void TMemDataSet::AppendRow(const std::vector<Variant>& values) {
  const auto& fields = FieldList();
  if (values.size() > fields.size())
    throw EDatabaseError(
        QStringLiteral("%1 values given for %2 fields").arg(values.size()).arg(fields.size()));
  std::vector<Variant> row(size_t(FColumns), Variant::Null());
  for (size_t i = 0; i < values.size(); ++i) {
    const int col = fields[i]->FieldNo() - 1;
    if (col >= 0 && col < FColumns) row[size_t(col)] = fields[i]->Coerce(values[i]);
  }
  if (Active()) {
    FRows.push_back(std::move(row));
    SetRecNo(int(FRows.size()));
  } else {
    FData.push_back(std::move(row));
  }
}

void TMemDataSet::ClearRows() {
  FData.clear();
  if (Active()) {
    FRows.clear();
    InvalidateBookmarks();
    First();
  }
}

void TMemDataSet::FieldAdded(TField* field) {
  // A new column, Null in the rows already there.
  SetFieldNo(field, ++FColumns);
  for (auto& row : FData) row.push_back(Variant::Null());
  for (auto& row : FRows) row.push_back(Variant::Null());
}

void TMemDataSet::FieldRemoved(TField* field) {
  const int col = field->FieldNo() - 1;
  if (col < 0 || col >= FColumns) return;
  for (auto& row : FData) row.erase(row.begin() + col);
  for (auto& row : FRows) row.erase(row.begin() + col);
  --FColumns;
  for (TField* f : FieldList())
    if (f->FieldNo() > col + 1) SetFieldNo(f, f->FieldNo() - 1);
  SetFieldNo(field, 0);
}

}  // namespace lxr
