/*
 * Creates the object inspector form as a Qt::Tool window of parent.
 */
#include "designer/object_inspector.h"

namespace lxr {

TfrmLXROI::TfrmLXROI(QWidget* parent) : TLXForm(parent, Qt::Tool) {}

}  // namespace lxr
