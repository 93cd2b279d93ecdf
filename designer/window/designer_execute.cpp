// Opening the designer window over a report.
#include "designer/model/designer_component.h"
#include "designer/window/report_designer.h"
#include "engine/printer_settings.h"
#include "engine/report.h"
#include "platform/printing/printer.h"

namespace lxr {

namespace {

// The page view measures the page on the global printer: a machine without any printer designs
// on the built-in virtual one for the session, and gets its own back ends afterwards.
class TDesignPrinterScope {
 public:
  TDesignPrinterScope() {
    if (!Printer()->Printers().isEmpty()) return;
    std::vector<std::unique_ptr<TPrinterBackend>> backends;
    backends.push_back(std::make_unique<TVirtualPrinterBackend>());
    SetPrinterBackendsForTesting(std::move(backends));
    FReplaced = true;
  }
  ~TDesignPrinterScope() {
    if (FReplaced) ResetPrinterBackends();
  }
  TDesignPrinterScope(const TDesignPrinterScope&) = delete;
  TDesignPrinterScope& operator=(const TDesignPrinterScope&) = delete;

 private:
  bool FReplaced = false;
};

// Takes the printer's names from the global printer but keeps the report's own page: its paper,
// orientation and margins are the template's, not whatever the printer was last set to.
void RefreshPrinterNames(TLXRPrinter& Settings) {
  TLXRPrinter own;
  own.Assign(&Settings);
  try {
    Settings.GetPrinterSettings();
  } catch (const ELXRNoPrinterError&) {
    // Nothing to refresh from; the report keeps what it has.
  }
  Settings.Assign(&own);
}

}  // namespace

void TLXRDesigner::Execute() {
  if (!FReport) return;
  // Back to idle however the session ends, an exception included; the report may have gone
  // meanwhile, and then FReport was cleared by its free notification.
  struct TIdleAgain {
    TLXRDesigner* Designer;
    ~TIdleAgain() {
      if (TLXReport* report = Designer->Report()) report->SetReportState(rsNone);
    }
  } idleAgain{this};
  TDesignPrinterScope printer;
  FReport->SetReportState(rsDesign);
  RefreshPrinterNames(*FReport->PrinterSetting());
  TfrmReportDesigner form(this);
  if (FOptions->AutoSaveOptions()) form.LoadLayout();
  // The explorer and the inspector (ShowExplorer, ShowInspector) open here once they exist.
  RunModal(&form);
  // Read again: the session may have switched saving on or off.
  if (FOptions->AutoSaveOptions()) form.SaveLayout();
}

void DesignReport(TLXReport* Report, bool ReportKeptOnClose) {
  TLXRDesigner designer;
  designer.SetReport(Report);
  designer.ReportKeptOnClose = ReportKeptOnClose;
  designer.Options()->SetAutoSaveOptions(true);
  designer.Execute();
}

}  // namespace lxr
