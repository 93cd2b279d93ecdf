// Start-up of a program with the designer: the engine's windows, the designer's classes and
// its built-in object and property editors.
#include "designer/editors/editor_registry.h"
#include "designer/inspector/property_editors.h"
#include "designer/model/designer_component.h"
#include "engine/ui/ui_startup.h"

namespace lxr {

namespace {

int gDesignerStarts = 0;

}  // namespace

void InitializeDesigner() {
  InitializeEngineUi();
  if (gDesignerStarts++ > 0) return;
  RegisterDesignerClasses();
  RegisterBuiltInLXREditors();
  RegisterBuiltInPropertyEditors();
}

void FinalizeDesigner() {
  if (gDesignerStarts > 0 && --gDesignerStarts == 0) {
    UnRegisterBuiltInPropertyEditors();
    UnRegisterBuiltInLXREditors();
    UnRegisterDesignerClasses();
  }
  FinalizeEngineUi();
}

}  // namespace lxr
