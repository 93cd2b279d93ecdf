// The designer's wizard command: the wizard over the report's fields, the layout built from its
// choices against the page view's widths, and the page view rebuilt from the new bands.
#include "designer/model/designer_document.h"
#include "designer/pageview/page_view.h"
#include "designer/window/report_designer.h"
#include "designer/wizard/wizard_builder.h"
#include "designer/wizard/wizard_dialog.h"
#include "engine/report.h"
#include "platform/ui/dialogs.h"

namespace lxr {

void RunWizardCommand(TDesignerDocument& Document, const TDesignerPageView& View,
                      const TWizardRunner& Run, const TLetterWidth& Measure, QWidget* Parent) {
  TLXReport* report = Document.Report();
  if (!report) return;
  RunGuarded(Parent, [&] {
    const std::vector<TWizardField> fields = WizardFieldsOf(*report);
    const std::optional<TWizardChoices> choices =
        Run(fields, WizardExpressionsOf(fields), report->GetLanguageShift());
    if (!choices) return;
    // The sheet is as wide as the printable width of the page (the margins are already off),
    // measured before the views let go.
    const TWizardPage page{View.PageWidth(), View.ContainerWidth()};
    Document.Replace(
        [&](TLXReport& Report) { BuildWizardReport(Report, *choices, page, Measure); });
  });
}

void TfrmReportDesigner::btnWizardReportClick() {
  TLXReport* report = Report();
  if (!report || !FUi.ScrollBox) return;
  // The wizard's layout replaces the report's bands and objects (its datasets stay): a layout
  // that holds objects is unsaved work, asked about first.
  bool laidOut = false;
  for (int i = 0; i < report->BandCount() && !laidOut; ++i)
    laidOut = report->GetBand(i) && report->GetBand(i)->Objects.Count() > 0;
  if (laidOut && !QuerySaveChanges()) return;
  RunWizardCommand(*FDocument, *FUi.ScrollBox, RunWizardDialog, FontLetterWidth(*report->Font()),
                   this);
}

}  // namespace lxr
