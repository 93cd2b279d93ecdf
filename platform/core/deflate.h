#pragma once

// Deflating with zlib streams kept by each thread and reset for every use: setting a stream up
// allocates and clears a few hundred kilobytes, which for the thousands of pages of a long report
// costs more than deflating them.

#include <QByteArray>
#include <QByteArrayView>
#include <initializer_list>

#include "platform/core/export_macro.h"

namespace lxr {

// The pieces deflated one after the other as one zlib stream (header, deflated data, Adler-32)
// at `level` (0 to 9), appended to `out`; it inflates to the pieces joined, and one piece gives
// the bytes zlib's compress2 gives. EOutOfResources when zlib refuses.
LXR_EXPORT void AppendDeflated(QByteArray& out, std::initializer_list<QByteArrayView> pieces,
                               int level);

}  // namespace lxr
