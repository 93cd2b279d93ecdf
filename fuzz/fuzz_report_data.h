#pragma once

// The data the report targets prepare over: three small in-memory datasets under one owner, the
// owner of every report a target makes, so templates find the datasets by name.
#include <iterator>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/datetime.h"
#include "platform/data/mem_dataset.h"

namespace lxr::fuzz {

// The fields the demo templates use, with a few rows: texts with tabs, line breaks and accents,
// numbers of both signs and large, dates and Nulls.
inline TDataSet* AddReportDataSet(TComponent* owner, const char* name) {
  auto* set = new TMemDataSet(owner);
  set->SetName(QLatin1String(name));
  const char* texts[] = {"Name",    "Street", "City", "Country", "Customer", "Category",
                         "Product", "Item",   "Code", "Digits",  "Zip",      "Upc"};
  for (const char* field : texts) set->AddField(QLatin1String(field), ftString, 40);
  for (const char* field : {"Id", "OrderId", "CustomerId", "Quantity", "Qty"})
    set->AddField(QLatin1String(field), ftInteger);
  set->AddField(QStringLiteral("Amount"), ftFloat);
  set->AddField(QStringLiteral("OrderDate"), ftDateTime);
  set->AddField(QStringLiteral("Ordered"), ftDateTime);
  const TDateTime date = EncodeDateTime(2026, 12, 14, 9, 30, 0, 0);
  const char* words[] = {"Ann\tLee", "2 Side Rd\r\nFlat 3", "K\xc3\xb6ln", "", "4006381333931"};
  const int numbers[] = {1, -4, 0};
  const double amounts[] = {12.5, -0.25, 1e9};
  for (int row = 0; row < 3; ++row) {
    std::vector<Variant> values;
    for (size_t i = 0; i < std::size(texts); ++i) values.emplace_back(words[(i + row) % 5]);
    for (int i = 0; i < 5; ++i) values.emplace_back(i < 3 ? row + 1 : numbers[row]);
    values.emplace_back(amounts[row]);
    for (int i = 0; i < 2; ++i)
      values.push_back(row == 2 ? Variant::Null() : Variant::FromDate(date + 40 * row));
    set->AppendRow(values);
  }
  set->Open();
  return set;
}

// The owner of the datasets Customers, Orders and Products, made once from
// LLVMFuzzerInitialize and kept for the whole run.
inline TComponent* MakeReportData() {
  auto* data = new TComponent(nullptr);
  data->SetName(QStringLiteral("FuzzData"));
  for (const char* name : {"Customers", "Orders", "Products"}) AddReportDataSet(data, name);
  return data;
}

}  // namespace lxr::fuzz
