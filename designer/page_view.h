#pragma once

// The designer's page view: the horizontal ruler over the page and, on the page sheet, one strip
// per band of the report (band panel with vertical ruler, title and inner panel, then a splitter).
// The strips borrow the report's own bands and objects and give them back when rebuilt or closed.

#include <QScrollArea>
#include <functional>

#include "platform/core/export_macro.h"

namespace lxr {

class TLXRDesigner;
class TLXRuler;

class LXR_EXPORT TDesignerPageView : public QScrollArea {
 public:
  // Shows Designer's report with Designer's options. objectName "ScrollBox".
  explicit TDesignerPageView(TLXRDesigner* Designer, QWidget* parent = nullptr);
  // Detaches every band and object first.
  ~TDesignerPageView() override;

  // Rebuilds the page view from the report's band list.
  void ReCreateBands();
  // Gives every band and object back to the report: no parent, no handlers.
  void DetachAll();
  // Applies Options.Color to the panels, titles, splitters and rulers.
  void ApplyColors();

  TLXRuler* RulerUp() const { return FRulerUp; }

  // Called with the long hint of what the mouse is over, for the status line.
  std::function<void(const QString&)> OnHint;

 private:
  TLXRDesigner* FDesigner;
  TLXRuler* FRulerUp = nullptr;
};

}  // namespace lxr
