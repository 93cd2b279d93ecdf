#include "designer/editors/editor_base.h"

#include "engine/band.h"
#include "engine/control.h"

namespace lxr {

TLXRBaseEditor::TLXRBaseEditor(QWidget* parent) : TLXForm(parent) {}

bool TLXRBaseEditor::Execute(bool ShowPrevForm, TLXRControl* AControl) {
  // Without an object a descendant would have nothing to load its controls from.
  if (!AControl) return false;
  if (AControl->InheritsFrom(TLXRBand::StaticClass()) && !IsBandEditor()) return false;
  if (!ShowPrevForm) return false;
  FLXRControl = AControl;
  // Before the captions: a descendant takes its language from the object's report here.
  BeforeEditProperties();
  FillStringsFromRes();
  if (RunModal(this) != mrOk) return false;
  AfterEditProperties();
  return true;
}

bool TLXRBaseExternalEditor::Execute(bool ShowPrevForm, TLXRControl* AControl) {
  if (!ShowPrevForm) return false;
  FLXRControl = AControl;
  BeforeEditProperties();
  const bool result = InternalExecute();
  if (result) AfterEditProperties();
  return result;
}

}  // namespace lxr
