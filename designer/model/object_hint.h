#pragma once

// What the designer's status line and tool tip say of a band or printable object.

#include <QString>

namespace lxr {

class TLXRControl;

// The object's Hint, unless that is empty or only the generic name every new object of a class
// starts with ("Expression", "Text", "Image", ... in any of the nine languages), which the hint
// keeps when the display name is set without it: then what the object prints, an expression's
// expression or else the display name. The stored hint is left as it is.
QString DesignerHint(const TLXRControl& Control);

}  // namespace lxr
