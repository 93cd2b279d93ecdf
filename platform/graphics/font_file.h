#pragma once

// Faces beyond the report's own: where a character comes from when the report's face lacks it.

#include <memory>

#include "platform/graphics/font_metrics.h"

namespace lxr {

// The installed face that draws a character the report's faces lack: the first of a fixed list
// (DejaVu Sans for the alphabets, Droid Sans Fallback for Chinese, Japanese and Korean) that has
// it; null when none does. Measuring (TFontMetrics::CharWidth) and the PDF writer both take it,
// so what is measured is what is drawn.
std::shared_ptr<const TFontFile> FallbackFontFile(char32_t codePoint);

}  // namespace lxr
