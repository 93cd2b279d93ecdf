#include "platform/core/deflate.h"

#include <libdeflate.h>

#include <array>
#include <cstring>
#include <memory>

#include "platform/core/exceptions.h"

namespace lxr {

namespace {

struct TFreeCompressor {
  void operator()(libdeflate_compressor* c) const { libdeflate_free_compressor(c); }
};
using TCompressor = std::unique_ptr<libdeflate_compressor, TFreeCompressor>;

// The thread's compressor of the level, made when first used.
libdeflate_compressor& CompressorOf(int level) {
  thread_local std::array<TCompressor, 10> compressors;
  TCompressor& compressor = compressors.at(size_t(level));
  if (!compressor) compressor.reset(libdeflate_alloc_compressor(level));
  if (!compressor)
    throw EOutOfResources(QStringLiteral("Cannot set up deflating at level %1").arg(level));
  return *compressor;
}

// The pieces as one buffer: the one non-empty piece itself, or the thread's join buffer.
QByteArrayView Joined(std::initializer_list<QByteArrayView> pieces) {
  const QByteArrayView* only = nullptr;
  qsizetype total = 0, filled = 0;
  for (const QByteArrayView& piece : pieces) {
    total += piece.size();
    if (!piece.isEmpty()) {
      only = &piece;
      ++filled;
    }
  }
  if (filled <= 1) return only ? *only : QByteArrayView();
  // Past this a buffer a large join needed is given back after it.
  constexpr qsizetype kKeptRoom = qsizetype(1) << 20;
  thread_local QByteArray joined;
  if (joined.capacity() > kKeptRoom && total <= kKeptRoom) joined = QByteArray();
  joined.resize(total);
  char* at = joined.data();
  for (const QByteArrayView& piece : pieces) {
    if (piece.isEmpty()) continue;
    std::memcpy(at, piece.data(), size_t(piece.size()));
    at += piece.size();
  }
  return joined;
}

}  // namespace

void AppendDeflated(QByteArray& out, std::initializer_list<QByteArrayView> pieces, int level) {
  if (level < 0 || level > 9)
    throw EOutOfResources(QStringLiteral("There is no deflate level %1").arg(level));
  libdeflate_compressor& compressor = CompressorOf(level);
  const QByteArrayView in = Joined(pieces);
  // libdeflate reads nothing of an empty input, but takes no null pointer for it either.
  static const char kNothing = 0;
  const char* const data = in.isEmpty() ? &kNothing : in.data();
  const size_t bound = libdeflate_zlib_compress_bound(&compressor, size_t(in.size()));
  const qsizetype start = out.size();
  out.resize(start + qsizetype(bound));
  const size_t written =
      libdeflate_zlib_compress(&compressor, data, size_t(in.size()), out.data() + start, bound);
  if (written == 0) {
    out.resize(start);
    throw EOutOfResources(QStringLiteral("Cannot deflate %1 bytes").arg(in.size()));
  }
  out.resize(start + qsizetype(written));
}

}  // namespace lxr
