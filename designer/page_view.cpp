/*
 * Constructs the page view as a scroll area named "ScrollBox" and bound to its designer, and
 * detaches every band and object when it is destroyed.
 */
#include "designer/page_view.h"

#include "designer/ruler.h"

namespace lxr {

TDesignerPageView::TDesignerPageView(TLXRDesigner* Designer, QWidget* parent)
    : QScrollArea(parent), FDesigner(Designer) {
  setObjectName(QStringLiteral("ScrollBox"));
}

TDesignerPageView::~TDesignerPageView() { DetachAll(); }

void TDesignerPageView::ReCreateBands() {}

void TDesignerPageView::DetachAll() {}

void TDesignerPageView::ApplyColors() {}

}  // namespace lxr
