#pragma once

// The caption a named control of a dialog shows, for the caption tests of the dialogs.

#include <QAbstractButton>
#include <QGroupBox>
#include <QLabel>
#include <QString>
#include <QWidget>

namespace lxr {

// The window title of Form itself or of a control, a group box's title, a button's or a label's
// text; "<no control>" when Form has no control of that name.
inline QString Caption(QWidget* Form, const QString& Name) {
  QWidget* w = Form->objectName() == Name ? Form : Form->findChild<QWidget*>(Name);
  if (!w) return QStringLiteral("<no control>");
  if (auto* box = qobject_cast<QGroupBox*>(w)) return box->title();
  if (auto* button = qobject_cast<QAbstractButton*>(w)) return button->text();
  if (auto* label = qobject_cast<QLabel*>(w)) return label->text();
  return w->windowTitle();
}

}  // namespace lxr
