#pragma once

// Small helpers of the dialogs' widgets; the widget-free helpers are in engine/utils.h.

class QLineEdit;
class QWidget;

namespace lxr {

// Digits only, right-aligned: the style of every number edit of the dialogs. Null does nothing.
void ApplyEditStyle(QLineEdit* Edit);
// Gives every child control of Control, and theirs in turn, Control's own enabled state.
// Separate windows parented to Control are not its controls and stay as they are.
void SetPanelEnabled(QWidget* Control);

}  // namespace lxr
