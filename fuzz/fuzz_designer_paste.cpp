// Feeds arbitrary bytes as the designer's objects on the system clipboard and pastes them as the
// designer window does: each entry read into a new object of a band, an entry that cannot be
// read deleted again; then the report is saved, read back and prepared. What a paste left in the
// band must save, read back into the same template and prepare or fail with an error of ours;
// nothing may crash, hang, leak or leave a half-read object behind.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>

#include "designer/model/designer_clipboard.h"
#include "designer/model/designer_component.h"
#include "engine/band.h"
#include "engine/report.h"
#include "engine/run_context.h"
#include "engine/text_objects.h"
#include "fuzz/fuzz_report_data.h"
#include "fuzz/fuzz_support.h"
#include "platform/core/exceptions.h"
#include "platform/core/stream.h"
#include "platform/ui/form.h"

namespace {

lxr::TComponent* gData = nullptr;

// A page header and a detail band over the customers, the detail holding one label: the
// report a designer pastes into.
std::unique_ptr<lxr::TLXReport> MakeReport() {
  auto report = std::make_unique<lxr::TLXReport>(gData);
  report->SetAnimatedStatus(false);
  report->DeleteAllBands();
  report->AddBand(lxr::btPageHeader, true);
  report->AddBand(lxr::btDetail, true);
  report->SetDataSet(
      dynamic_cast<lxr::TDataSet*>(gData->FindComponent(QStringLiteral("Customers"))));
  lxr::TLXRBand* detail = report->Bands()[1];
  auto* label = dynamic_cast<lxr::TLXRLabel*>(
      detail->Object(detail->AddElement(&lxr::TLXRLabel::StaticClass())));
  if (!label) std::abort();
  label->SetBounds(10, 4, 120, 16);
  return report;
}

QByteArray Saved(lxr::TLXReport& report) {
  lxr::TMemoryStream out;
  report.SaveReportToStream(out);
  return out.Bytes();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  lxr::fuzz::StartEngine("fuzz_designer_paste");
  // The classes a designer's process knows, kept for the whole run.
  static lxr::TDesignerScope designer;
  // Nobody answers a dialog a pasted object or the preparation asks for.
  static lxr::TModalRunnerScope noDialogs([](QDialog*) { return lxr::mrCancel; });
  gData = lxr::fuzz::MakeReportData();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::vector<lxr::TClipboardEntry> entries;
  try {
    entries = lxr::ParseClipboardPayload(
        QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  } catch (const lxr::EReadError&) {
    return 0;
  }
  const std::unique_ptr<lxr::TLXReport> report = MakeReport();
  lxr::TLXRBand& band = *report->Bands()[1];
  const int before = band.Objects.Count();
  const lxr::TPasteResult result = lxr::PasteEntries(band, entries);
  // The band holds what was there and every object pasted, nothing of a failed entry.
  if (band.Objects.Count() != before + int(result.Pasted.size())) std::abort();
  for (lxr::TLXRControl* object : result.Pasted)
    if (band.GetElement(object) < before) std::abort();
  if (result.Pasted.size() + size_t(result.Unreadable.size()) > entries.size()) std::abort();
  // What was left out is told, and only then.
  bool told = false;
  try {
    lxr::RaiseWhatWasNotPasted(result);
  } catch (const lxr::EFilerError&) {
    told = true;
  }
  if (told != (!result.Missing.isEmpty() || !result.Unreadable.isEmpty())) std::abort();

  // Saved as the designer saves, the template reads back and saves the same again.
  QByteArray saved;
  try {
    saved = Saved(*report);
  } catch (const lxr::Exception&) {
    // An object read from the clipboard that cannot be written is told; nothing is lost.
    return 0;
  }
  lxr::TLXReport again(gData);
  lxr::TBytesStream in(saved);
  try {
    again.LoadReportFromStream(in);
  } catch (const lxr::Exception&) {
    std::abort();  // a saved template that does not read back loses the user's work
  }
  again.SetAnimatedStatus(false);
  if (Saved(again) != saved) std::abort();
  lxr::THeadlessProgressSink sink;
  lxr::THeadlessParameterAsker asker;
  try {
    again.Prepare({&sink, &asker});
  } catch (const lxr::Exception&) {
  }
  return 0;
}
