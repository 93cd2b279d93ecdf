#pragma once

// The designer's saved layout: the options and the places of the four movable tool bars, kept in
// the user's settings under the designer's key.

#include <QString>
#include <vector>

#include "platform/core/export_macro.h"

class QWidget;

namespace lxr {

class TLXRDOptions;

// Writes Version, the twelve options and, for each panel in order, its Visible, Left, Top,
// Width and Height under the panel's objectName.
LXR_EXPORT void SaveDesignerLayout(const TLXRDOptions& Options, const QString& Version,
                                   const std::vector<QWidget*>& Panels);
// Reads back what exists; a missing or unreadable value leaves its option or bound as it is.
LXR_EXPORT void LoadDesignerLayout(TLXRDOptions& Options, const std::vector<QWidget*>& Panels);

}  // namespace lxr
