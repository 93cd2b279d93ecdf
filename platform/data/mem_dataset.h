#pragma once

#include <initializer_list>
#include <vector>

#include "platform/core/export_macro.h"
#include "platform/data/dataset.h"

namespace lxr {

// A dataset filled by code: define the fields (AddField), then append rows of values in field
// order. Values are converted to each field's type as they are stored. The rows stay when the
// dataset closes and reopens; ClearRows empties it. Field values of the current record may be
// written while it is open.
class LXR_EXPORT TMemDataSet : public TDataSet {
  LXR_OBJECT(TMemDataSet, TDataSet)
 public:
  explicit TMemDataSet(TComponent* owner);
  ~TMemDataSet() override;

  // Appends a record; missing trailing values are Null. Raises EDatabaseError for more values
  // than fields or a value that does not convert (nothing is appended then). On an open dataset
  // the cursor moves to the new record.
  void AppendRow(const std::vector<Variant>& values);
  void AppendRow(std::initializer_list<Variant> values) { AppendRow(std::vector<Variant>(values)); }
  void ClearRows();
  int RowCount() const { return Active() ? FRows.RowCount() : FData.RowCount(); }

 protected:
  void InternalOpen() override;
  void InternalClose() override;
  bool CanModify() const override { return true; }
  void FieldAdded(TField* field) override;
  void FieldRemoved(TField* field) override;

 private:
  int FColumns = 0;
  // The records while closed; while open they live in FRows.
  TRowCache FData;
};

}  // namespace lxr
