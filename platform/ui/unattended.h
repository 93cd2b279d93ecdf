#pragma once

#include <functional>

#include "platform/core/export_macro.h"
#include "platform/ui/dialogs.h"
#include "platform/ui/form.h"

namespace lxr {

// A program run from a terminal or a script has nobody to answer: while this lives, every modal
// form answers mrCancel unshown, every message goes to Say (caption and text) and is answered
// with the box's escape button (Cancel, No, Abort or the only OK), and every other dialog is
// cancelled. The runner and the service before it are back when it ends.
class LXR_EXPORT TUnattendedScope : public TDialogService {
 public:
  explicit TUnattendedScope(std::function<void(const QString& Message)> Say);
  ~TUnattendedScope() override;
  TUnattendedScope(const TUnattendedScope&) = delete;
  TUnattendedScope& operator=(const TUnattendedScope&) = delete;

  TModalResult MessageBox(const TMessageBoxCall& Call) override;
  bool Confirm(QWidget* Parent, const QString& Text, const QString& Caption) override;
  bool ChooseColor(QWidget*, TColor*) override { return false; }
  bool ChooseFont(QWidget*, TFont*) override { return false; }
  bool OpenFileName(const TFileDialogCall&, QString*) override { return false; }
  bool SaveFileName(const TFileDialogCall&, QString*) override { return false; }
  bool PrinterSetup(QWidget*) override { return false; }

 private:
  std::function<void(const QString&)> FSay;
  TDialogService* FPrevious;
  TModalRunnerScope FForms;
};

}  // namespace lxr
