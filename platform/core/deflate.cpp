#include "platform/core/deflate.h"

#include <zlib.h>

#include <array>
#include <memory>

#include "platform/core/exceptions.h"

namespace lxr {

namespace {

struct TDeflateStream {
  z_stream Stream{};
  explicit TDeflateStream(int level) {
    if (deflateInit(&Stream, level) != Z_OK)
      throw EOutOfResources(QStringLiteral("Cannot set up deflating at level %1").arg(level));
  }
  ~TDeflateStream() { deflateEnd(&Stream); }
  TDeflateStream(const TDeflateStream&) = delete;
  TDeflateStream& operator=(const TDeflateStream&) = delete;
};

// The thread's stream of the level, made when first used.
z_stream& StreamOf(int level) {
  thread_local std::array<std::unique_ptr<TDeflateStream>, 10> streams;
  std::unique_ptr<TDeflateStream>& stream = streams.at(size_t(level));
  if (!stream) stream = std::make_unique<TDeflateStream>(level);
  return stream->Stream;
}

}  // namespace

void AppendDeflated(QByteArray& out, std::initializer_list<QByteArrayView> pieces, int level) {
  if (level < 0 || level > 9)
    throw EOutOfResources(QStringLiteral("There is no deflate level %1").arg(level));
  if (pieces.size() == 0) return AppendDeflated(out, {QByteArrayView()}, level);
  z_stream& z = StreamOf(level);
  deflateReset(&z);
  qint64 total = 0;
  for (QByteArrayView piece : pieces) total += piece.size();
  const uLong bound = deflateBound(&z, uLong(total));
  const qsizetype start = out.size();
  out.resize(start + qsizetype(bound));
  z.next_out = reinterpret_cast<Bytef*>(out.data() + start);
  z.avail_out = uInt(bound);
  const QByteArrayView* const last = pieces.end() - 1;
  for (const QByteArrayView* piece = pieces.begin(); piece != pieces.end(); ++piece) {
    z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(piece->data()));
    z.avail_in = uInt(piece->size());
    const int result = deflate(&z, piece == last ? Z_FINISH : Z_NO_FLUSH);
    const bool done = piece == last ? result == Z_STREAM_END
                                    : (result == Z_OK || result == Z_BUF_ERROR) && z.avail_in == 0;
    if (!done) {
      out.resize(start);
      throw EOutOfResources(QStringLiteral("Cannot deflate %1 bytes").arg(total));
    }
  }
  out.resize(start + qsizetype(z.total_out));
}

}  // namespace lxr
