// The designer's wizard command: the wizard over the report's fields, the layout built from its
// choices against the page view's widths, and the page view rebuilt from the new bands.
#include <QTabWidget>
#include <exception>

#include "designer/page_view.h"
#include "designer/report_designer.h"
#include "designer/wizard_builder.h"
#include "designer/wizard_dialog.h"
#include "engine/report.h"
#include "platform/ui/dialogs.h"

namespace lxr {

void RunWizardCommand(TLXReport& Report, TDesignerPageView& View, const TWizardRunner& Run,
                      const TLetterWidth& Measure, QWidget* Parent) {
  std::exception_ptr failure;
  try {
    const std::vector<TWizardField> fields = WizardFieldsOf(Report);
    const std::optional<TWizardChoices> choices =
        Run(fields, WizardExpressionsOf(fields), Report.GetLanguageShift());
    if (choices) {
      // The strips give the bands back before the build frees them.
      View.DetachAll();
      // The sheet is as wide as the printable width of the page (the margins are already off).
      const TWizardPage page{View.PageWidth(), View.Container()->contentsRect().width()};
      BuildWizardReport(Report, *choices, page, Measure);
    }
  } catch (...) {
    failure = std::current_exception();
  }
  View.ReCreateBands();
  if (failure) RunGuarded(Parent, [&] { std::rethrow_exception(failure); });
}

void TfrmReportDesigner::btnWizardReportClick() {
  TLXReport* report = Report();
  // The wizard's layout replaces the report's: its unsaved work is asked about first.
  if (!report || !ScrollBox || !QuerySaveChanges()) return;
  RunWizardCommand(*report, *ScrollBox, RunWizardDialog, FontLetterWidth(*report->Font()), this);
}

}  // namespace lxr
