#pragma once

#include <QString>

namespace lxr {

// The text of Value shown by the display-format codes of Format ("@C ", "@N ", "@D ", "@T "
// families), fitted into Len characters where a code asks for it.
QString GetTextByFormat(const QString& Value, const QString& Format, int Len);

}  // namespace lxr
