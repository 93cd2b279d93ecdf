// Every text of the designer's dialogs fits its control in each of the nine languages, tab
// captions included (a tab row that needs scroll arrows counts as cut). The dialogs with tests of
// their own check it there (the common object dialog and the band, label, expression, image and
// shape dialogs, the groups, options and wizard dialogs); this table holds the others. The tool
// windows (explorer, inspector) are sized by the user.
#include <gtest/gtest.h>

#include <QStringList>
#include <functional>
#include <memory>

#include "designer/dialogs/calculation_dialogs.h"
#include "designer/dialogs/dataset_dialog.h"
#include "designer/dialogs/expression_builder.h"
#include "designer/dialogs/format_dialog.h"
#include "designer/dialogs/pen_size_dialogs.h"
#include "designer/dialogs/picture_dialog.h"
#include "designer/dialogs/print_when_dialog.h"
#include "designer/dialogs/report_settings_dialog.h"
#include "tests/designer/dialog_layout.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

template <class Form>
std::function<std::unique_ptr<TLXForm>()> Make() {
  return [] { return std::make_unique<Form>(); };
}

TEST(DialogCaptions, NoTextIsCutInAnyLanguage) {
  const struct {
    const char* Name;
    std::function<std::unique_ptr<TLXForm>()> Create;
  } dialogs[] = {
      {"print when", Make<TfrmPrintWhen>()},
      {"display format", Make<TfrmFormat>()},
      {"calculation", Make<TfrmCalculation>()},
      {"variable", Make<TfrmLXRVariable>()},
      {"parameter", Make<TfrmLXRParam>()},
      {"pen style", Make<TfrmPenStyle>()},
      {"sizes", Make<TfrmControlSizes>()},
      {"picture editor", Make<TfrmPicEdit>()},
      {"expression builder", Make<TfrmExpBuilder>()},
      {"dataset", Make<TfrmEditDS>()},
      {"report settings", Make<TfrmReportSet>()},
  };
  for (const auto& d : dialogs) {
    SCOPED_TRACE(d.Name);
    const std::unique_ptr<TLXForm> form = d.Create();
    form->show();
    EXPECT_EQ(CutTextsInEveryLanguage(*form), QStringList());
  }
}

}  // namespace
}  // namespace lxr
