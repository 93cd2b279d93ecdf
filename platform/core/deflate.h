#pragma once

// Deflating whole buffers with libdeflate, whose compressors are kept by each thread: it writes
// the zlib format every reader takes (PDF's FlateDecode, zlib's inflate) at about twice zlib's
// speed and no worse a size; setting a compressor up costs more than deflating a page with it.

#include <QByteArray>
#include <QByteArrayView>
#include <initializer_list>

namespace lxr {

// The pieces joined, deflated as one zlib stream (header, deflated data, Adler-32) at `level`
// (0 to 9; 0 stores the bytes in stored blocks), appended to `out`. Several non-empty pieces are
// copied into one buffer first, which costs far less than deflating them. EOutOfResources when
// the level does not exist or a compressor cannot be made.
void AppendDeflated(QByteArray& out, std::initializer_list<QByteArrayView> pieces, int level);

}  // namespace lxr
