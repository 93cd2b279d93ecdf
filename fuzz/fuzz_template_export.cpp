// Feeds arbitrary bytes, as a template, to the report: read it, prepare it over a small
// in-memory dataset and export the pages as PDF and as a worksheet, in a scratch folder removed
// afterwards. Nothing may crash, hang, read outside the input or exhaust memory; an error must
// be one of ours.
#include <cstdint>
#include <cstdlib>
#include <iterator>
#include <vector>

#include "engine/report.h"
#include "export/pdf_export.h"
#include "export/worksheet_filters.h"
#include "fuzz/fuzz_export_support.h"
#include "platform/core/datetime.h"
#include "platform/core/stream.h"
#include "platform/data/mem_dataset.h"
#include "platform/ui/form.h"

namespace {

// Holds the datasets a template names; reports read there find them by name.
lxr::TComponent* gData = nullptr;

// The fields the demo templates use, with a few rows: texts with tabs, line breaks and accents,
// numbers of both signs and large, dates and Nulls.
void AddDataSet(const char* name) {
  auto* set = new lxr::TMemDataSet(gData);
  set->SetName(QLatin1String(name));
  const char* texts[] = {"Name",    "Street", "City", "Country", "Customer", "Category",
                         "Product", "Item",   "Code", "Digits",  "Zip",      "Upc"};
  for (const char* field : texts) set->AddField(QLatin1String(field), lxr::ftString, 40);
  for (const char* field : {"Id", "OrderId", "CustomerId", "Quantity", "Qty"})
    set->AddField(QLatin1String(field), lxr::ftInteger);
  set->AddField(QStringLiteral("Amount"), lxr::ftFloat);
  set->AddField(QStringLiteral("OrderDate"), lxr::ftDateTime);
  set->AddField(QStringLiteral("Ordered"), lxr::ftDateTime);
  const lxr::TDateTime date = lxr::EncodeDateTime(2026, 12, 14, 9, 30, 0, 0);
  const char* words[] = {"Ann\tLee", "2 Side Rd\r\nFlat 3", "K\xc3\xb6ln", "", "4006381333931"};
  const int numbers[] = {1, -4, 0};
  const double amounts[] = {12.5, -0.25, 1e9};
  for (int row = 0; row < 3; ++row) {
    std::vector<lxr::Variant> values;
    for (size_t i = 0; i < std::size(texts); ++i) values.emplace_back(words[(i + row) % 5]);
    for (int i = 0; i < 5; ++i) values.emplace_back(i < 3 ? row + 1 : numbers[row]);
    values.emplace_back(amounts[row]);
    for (int i = 0; i < 2; ++i)
      values.push_back(row == 2 ? lxr::Variant::Null() : lxr::Variant::FromDate(date + 40 * row));
    set->AppendRow(values);
  }
  set->Open();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lxr::fuzz::StartExport("fuzz_template_export");
  // Nobody answers a dialog a template asks for (parameters, printer set-up).
  // An object for the whole run: a pointer that is only ever written may be optimised away,
  // which leaves the scope unreachable to the leak checker.
  static lxr::TModalRunnerScope noDialogs([](QDialog*) { return lxr::mrCancel; });
  gData = new lxr::TComponent(nullptr);
  gData->SetName(QStringLiteral("FuzzData"));
  for (const char* name : {"Customers", "Orders", "Products"}) AddDataSet(name);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lxr::TLXReport report(gData);
  report.SetAnimatedStatus(false);
  lxr::TMemoryStream in;
  in.WriteBuffer(data, qint64(size));
  in.SetPosition(0);
  try {
    report.LoadReportFromStream(in);
    report.Prepare();
  } catch (const lxr::Exception&) {
    return 0;
  }
  if (report.NumPages() == 0 ||
      qint64(report.NumPages()) * report.NumBars() > lxr::fuzz::kMaxExportedPages)
    return 0;
  const lxr::fuzz::TScratch scratch;
  if (!scratch.IsValid()) std::abort();
  lxr::fuzz::ExportPages(report, lxr::TLXRExportToPDF::StaticClass(), scratch,
                         QStringLiteral("pdf"));
  lxr::fuzz::ExportPages(report, lxr::TLXRExportToExcel::StaticClass(), scratch,
                         QStringLiteral("xls"));
  return 0;
}
