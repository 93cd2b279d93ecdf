#pragma once

// The object inspector: a tool window of the designer listing the report, its bands and their
// objects in a drop-down list and the published properties of the chosen one in a two-column
// grid, with in-place editors chosen by the property-editor registry.

#include "platform/core/export_macro.h"
#include "platform/ui/form.h"

namespace lxr {

class TCollection;
class TLXRDataManager;

class LXR_EXPORT TfrmLXROI : public TLXForm {
 public:
  explicit TfrmLXROI(QWidget* parent = nullptr);

  TLXRDataManager* DataManager = nullptr;
  TCollection* lstVariables = nullptr;
  TCollection* lstParameters = nullptr;
};

}  // namespace lxr
