#pragma once

// The widget-box pictures of the package's classes, drawn in code: every class its own, a
// picture rather than a letter, so that the classes are told apart at a glance.

#include <QIcon>
#include <QImage>
#include <QString>

#include "platform/core/export_macro.h"

namespace lxr {

// The picture of a widget-box class at Size x Size pixels (transparent background); a plain
// component block for a class the widget box does not hold.
LXR_PROGRAM_EXPORT QImage DesignClassPicture(const QString& ClassName, int Size = 22);
// The same as an icon, in the sizes the widget box and the component blocks use.
LXR_PROGRAM_EXPORT QIcon DesignClassIcon(const QString& ClassName);

}  // namespace lxr
