// Deflating with kept compressors: what it writes is a zlib stream that zlib's own inflate and
// python3's zlib (what PDF readers do) inflate to the pieces joined, at every level and size,
// and a compressor used before leaves nothing behind in the next stream.
#include "platform/core/deflate.h"

#include <gtest/gtest.h>
#include <zlib.h>

#include <QCryptographicHash>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "platform/core/exceptions.h"
#include "tests/outside_tools.h"

namespace lxr {
namespace {

// zlib's inflate of the whole stream, which must give exactly `size` bytes.
QByteArray Inflated(QByteArrayView z, qsizetype size) {
  QByteArray out(size + 1, '\0');
  uLongf length = uLongf(out.size());
  EXPECT_EQ(uncompress(reinterpret_cast<Bytef*>(out.data()), &length,
                       reinterpret_cast<const Bytef*>(z.data()), uLong(z.size())),
            Z_OK);
  out.resize(qsizetype(length));
  return out;
}

QByteArray Noise(qsizetype size, quint32 seed) {
  QByteArray noise(size, '\0');
  QRandomGenerator generator(seed);
  for (char& c : noise) c = char(generator.bounded(256));
  return noise;
}

QByteArray ContentLines(int lines) {
  QByteArray text;
  for (int i = 0; i < lines; ++i)
    text += "BT /F1 9 Tf 1 0 0 1 " + QByteArray::number(i * 7) + " Tm (x) Tj\r\n";
  return text;
}

TEST(Deflate, PiecesInflateToTheWholeAtEveryLevelAndSize) {
  const QByteArray text = ContentLines(4000), noise = Noise(70000, 3);
  const QByteArray whole = text + noise;
  // Past the room a join keeps, so the join buffer is given back in between.
  const QByteArray large = ContentLines(60000) + Noise(1 << 20, 4);
  const QByteArrayView view(whole);
  const struct {
    const char* name;
    std::vector<QByteArrayView> pieces;
    QByteArray joined;
  } cases[] = {
      {"nothing", {}, QByteArray()},
      {"empty pieces", {QByteArrayView(), QByteArrayView("")}, QByteArray()},
      {"one byte", {QByteArrayView("x")}, "x"},
      {"incompressible", {noise}, noise},
      {"one piece", {whole}, whole},
      {"split pieces",
       {view.first(5), QByteArrayView(), view.sliced(5, 100000), view.sliced(100005)},
       whole},
      {"one piece among empty ones", {QByteArrayView(), text, QByteArrayView()}, text},
      {"large", {QByteArrayView(large).first(1000), QByteArrayView(large).sliced(1000)}, large},
      {"small after large", {QByteArrayView("abc"), QByteArrayView("def")}, "abcdef"},
  };
  for (int level : {0, 1, 6, 9}) {
    for (const auto& c : cases) {
      SCOPED_TRACE(testing::Message() << c.name << " at level " << level);
      QByteArray out("head");
      // initializer_list cannot be made from a vector: at most four pieces in the cases.
      const auto& p = c.pieces;
      auto at = [&](size_t i) { return i < p.size() ? p[i] : QByteArrayView(); };
      if (p.empty())
        AppendDeflated(out, {}, level);
      else
        AppendDeflated(out, {at(0), at(1), at(2), at(3)}, level);
      ASSERT_TRUE(out.startsWith("head"));
      const QByteArrayView z = QByteArrayView(out).sliced(4);
      // The zlib header: deflate with a 32 KiB window, its check bits right.
      ASSERT_GE(z.size(), 6);
      EXPECT_EQ(uchar(z[0]), 0x78);
      EXPECT_EQ((uchar(z[0]) * 256 + uchar(z[1])) % 31, 0);
      if (level == 0) {
        EXPECT_EQ((uchar(z[2]) >> 1) & 3, 0) << "a stored block";
      }
      EXPECT_TRUE(Inflated(z, c.joined.size()) == c.joined);
      // Written again, the stream is the same: nothing of the stream before stays behind.
      QByteArray again;
      AppendDeflated(again, {c.joined}, level);
      EXPECT_TRUE(again == z);
    }
  }
  // The same data at a higher level is smaller; stored blocks are larger than the data.
  QByteArray fast, small, stored;
  AppendDeflated(fast, {text}, 1);
  AppendDeflated(small, {text}, 9);
  AppendDeflated(stored, {text}, 0);
  EXPECT_LT(small.size(), fast.size());
  EXPECT_GT(stored.size(), text.size());
}

TEST(Deflate, LevelsBeyondZeroToNineAreRefused) {
  for (int level : {-1, 10, 12}) {
    QByteArray out("kept");
    EXPECT_THROW(AppendDeflated(out, {QByteArrayView("abc")}, level), EOutOfResources) << level;
    EXPECT_EQ(out, "kept");
  }
}

// python3's zlib is the inflate PDF readers use: it takes what we write whole and unchanged.
TEST(Deflate, Python3ZlibInflatesWhatItWrites) {
  ASSERT_TRUE(test::HaveTools({"python3"}));
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  const QByteArray inputs[] = {QByteArray(), "x", Noise(5000, 9), ContentLines(20000)};
  QStringList files, expected;
  int n = 0;
  for (const QByteArray& input : inputs) {
    for (int level : {0, 1, 6}) {
      QByteArray z;
      AppendDeflated(z, {input}, level);
      const QString path = dir.filePath(QString::number(n++));
      QFile file(path);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      ASSERT_EQ(file.write(z), z.size());
      file.close();
      files << path;
      expected << QString::fromLatin1(
          QCryptographicHash::hash(input, QCryptographicHash::Sha256).toHex());
    }
  }
  // A stream with bytes left over or cut short would raise in decompress (or leave unused data).
  const QString script = QStringLiteral(
      "import hashlib, sys, zlib\n"
      "for name in sys.argv[1:]:\n"
      "    d = zlib.decompressobj()\n"
      "    data = d.decompress(open(name, 'rb').read()) + d.flush()\n"
      "    assert d.eof and not d.unused_data, name\n"
      "    print(hashlib.sha256(data).hexdigest())\n");
  const QString out = test::RunTool(QStringLiteral("python3"), QStringList{"-c", script} + files);
  EXPECT_EQ(out, expected.join(u'\n') + u'\n');
}

}  // namespace
}  // namespace lxr
