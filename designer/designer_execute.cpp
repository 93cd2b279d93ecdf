#include "designer/designer_component.h"

// Placeholder until the designer window exists: opening the designer does nothing yet.

namespace lxr {

void TLXRDesigner::Execute() {}

void DesignReport(TLXReport* Report) {
  TLXRDesigner designer;
  designer.SetReport(Report);
  designer.Options()->SetAutoSaveOptions(true);
  designer.Execute();
}

}  // namespace lxr
