/*
 * Widget helpers of the dialogs: a digits-only, right-aligned edit style, and a recursive pass
 * that copies a panel's own enabled state down to its child controls.
 */
#include "engine/ui/widget_utils.h"

#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>
#include <QWidget>

namespace lxr {

void ApplyEditStyle(QLineEdit* Edit) {
  if (!Edit) return;
  static const QRegularExpression kDigits(QStringLiteral("[0-9]*"));
  Edit->setValidator(new QRegularExpressionValidator(kDigits, Edit));
  Edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
}

namespace {

void EnableChildren(QWidget* parent, bool enabled) {
  const auto children = parent->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
  for (QWidget* child : children) {
    // A child that is a window is skipped together with everything under it.
    if (child->isWindow()) continue;
    child->setEnabled(enabled);
    EnableChildren(child, enabled);
  }
}

}  // namespace

void SetPanelEnabled(QWidget* Control) {
  if (!Control) return;
  // The control's own setting, not the one it inherits from a disabled parent.
  EnableChildren(Control, !Control->testAttribute(Qt::WA_ForceDisabled));
}

}  // namespace lxr
