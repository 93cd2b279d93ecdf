#include "designer/wizard_dialog.h"

namespace lxr {

// Placeholder until the wizard's window is in: behaves as an abandoned wizard.
std::optional<TWizardChoices> RunWizardDialog(const std::vector<TWizardField>&, const QStringList&,
                                              int) {
  return std::nullopt;
}

}  // namespace lxr
