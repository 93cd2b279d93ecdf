/*
 * Each function ignores its argument and returns an empty, default-constructed icon or pixmap.
 */
#include "designer/designer_icons.h"

namespace lxr {

QIcon DesignerButtonIcon(const QString& ControlName) {
  (void)ControlName;
  return {};
}

QIcon PaletteGlyph(const QString& ClassName) {
  (void)ClassName;
  return {};
}

QPixmap TreeGlyph(bool Expanded) {
  (void)Expanded;
  return {};
}

QPixmap DesignerLogo() { return {}; }

}  // namespace lxr
