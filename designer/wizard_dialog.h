#pragma once

// The new-report wizard: report type and style, the fields to print, up to three groups and the
// calculated values, or the label setup for mailing labels. It only collects the choices; the
// designer turns them into a report (wizard_builder.h).

#include <QStringList>
#include <optional>
#include <vector>

#include "designer/wizard_choices.h"
#include "platform/core/export_macro.h"

namespace lxr {

// Shows the wizard through the modal seam with Fields in its field list and Expressions (one per
// field, dataset-qualified) in its group and expression lists, its texts in LangShift. Answers the
// choices when the wizard was finished with its closing button, nothing when it was abandoned.
LXR_EXPORT std::optional<TWizardChoices> RunWizardDialog(const std::vector<TWizardField>& Fields,
                                                         const QStringList& Expressions,
                                                         int LangShift);

}  // namespace lxr
