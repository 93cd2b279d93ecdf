#include "engine/display_format.h"

namespace lxr {

// Stand-in until the display-format language lands: the value as it is.
QString GetTextByFormat(const QString& Value, const QString& Format, int Len) {
  (void)Format;
  (void)Len;
  return Value;
}

}  // namespace lxr
