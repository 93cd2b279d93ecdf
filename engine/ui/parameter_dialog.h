#pragma once

// The run-time parameter dialog: before preparation, the parameters that have to be asked get
// one labelled editor each, and their values come back on OK.

#include <vector>

#include "engine/ui_seam.h"
#include "platform/ui/form.h"

class QPushButton;
class QWidget;

namespace lxr {

class TLXRParameter;
class TLXRParameters;

// The dialog, laid out from the parameters to ask. Each label and editor is named after its
// parameter's index in the collection ("lblParameter2", "edtParameter2") and carries that index
// in its "Tag" property.
class TfrmLXRParameters : public TLXForm {
 public:
  TfrmLXRParameters(TLXRParameters& Params, int LangShift, QWidget* parent = nullptr);

  void FillStringsFromRes() override;
  // Every editor writes its parameter's Value. A list or combo box with nothing selected leaves
  // its parameter alone.
  void StoreValues();

  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;

 private:
  struct TEditor {
    int Index;
    QWidget* Widget;
  };
  TLXRParameters& FParams;
  std::vector<TEditor> FEditors;
};

// Shows the dialog when a parameter has to be asked and stores the answers. False when the user
// cancels; the parameters are then left as they were. The user interface installs it as the
// parameter asker of engine/ui_seam.h.
bool ShowParameterDialog(TLXRParameters& Params, int LangShift);

// DialogParameterAsker (engine/run_context.h) is the asker this dialog backs. Off the
// application thread it cannot show a window and raises ELXRUnansweredParameter for the first
// parameter that must be asked.

}  // namespace lxr
