// Deflating with kept streams: one piece gives the bytes zlib gives, any split of the input
// inflates to the whole, and a stream used before leaves nothing behind in the next.
#include "platform/core/deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QRandomGenerator>

#include "platform/core/exceptions.h"

namespace lxr {
namespace {

QByteArray Compress2(QByteArrayView data, int level) {
  uLongf size = compressBound(uLong(data.size()));
  QByteArray out(qsizetype(size), '\0');
  EXPECT_EQ(compress2(reinterpret_cast<Bytef*>(out.data()), &size,
                      reinterpret_cast<const Bytef*>(data.data()), uLong(data.size()), level),
            Z_OK);
  out.resize(qsizetype(size));
  return out;
}

QByteArray Inflated(const QByteArray& z, qsizetype size) {
  QByteArray out(size, '\0');
  uLongf length = uLongf(size);
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                       reinterpret_cast<const Bytef*>(z.data()), uLong(z.size())),
            Z_OK);
  out.resize(qsizetype(length));
  return out;
}

TEST(Deflate, PiecesInflateToTheWholeAtEveryLevel) {
  QByteArray text;
  for (int i = 0; i < 4000; ++i)
    text += "BT /F1 9 Tf 1 0 0 1 " + QByteArray::number(i * 7) + " Tm (x) Tj\r\n";
  QByteArray noise(70000, '\0');
  QRandomGenerator generator(3);
  for (char& c : noise) c = char(generator.bounded(256));
  const QByteArray whole = text + noise;
  const QByteArrayView view(whole);
  for (int level : {0, 1, 6, 9}) {
    SCOPED_TRACE(level);
    QByteArray out("head");
    AppendDeflated(out, {whole}, level);
    EXPECT_TRUE(out == "head" + Compress2(whole, level));
    QByteArray split;
    AppendDeflated(split,
                   {view.first(5), QByteArrayView(), view.sliced(5, 100000), view.sliced(100005)},
                   level);
    EXPECT_TRUE(Inflated(split, whole.size()) == whole);
    // Used again, the stream starts afresh.
    QByteArray small;
    AppendDeflated(small, {QByteArrayView("abc")}, level);
    EXPECT_EQ(small, Compress2("abc", level));
  }
  QByteArray empty;
  AppendDeflated(empty, {}, 1);
  EXPECT_EQ(empty, Compress2(QByteArrayView(), 1));
  EXPECT_THROW(AppendDeflated(empty, {whole}, 10), EOutOfResources);
}

}  // namespace
}  // namespace lxr
