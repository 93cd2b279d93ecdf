/*
 * Builds a reduced TrueType font program from a font file and a list of wanted glyphs.
 * SubsetTrueType reads the source tables through TTable, whose bounded big-endian reads turn bad
 * offsets into zeros. It collects the wanted glyphs and their composite components under new
 * consecutive numbers, then rebuilds glyf, loca, hmtx and the header tables for that numbering.
 * The tables are laid out behind a sorted table directory, each padded to four bytes. The head
 * checksum adjustment is patched last, once the whole file exists.
 */
#include "export/pdf_font_subset.h"

#include <QtEndian>
#include <algorithm>
#include <map>

#include "platform/core/exceptions.h"
#include "platform/graphics/font_metrics.h"

namespace lxr {

namespace {

// Big-endian reads inside one table; a read past its end answers 0, so damaged offsets give
// empty glyphs rather than reads outside the data.
struct TTable {
  // The one table's bytes; every read from an empty array answers 0.
  QByteArray Data;
  quint32 U16(qint64 at) const {
    if (at < 0 || at + 2 > Data.size()) return 0;
    return qFromBigEndian<quint16>(reinterpret_cast<const uchar*>(Data.constData()) + at);
  }
  quint32 U32(qint64 at) const {
    if (at < 0 || at + 4 > Data.size()) return 0;
    return qFromBigEndian<quint32>(reinterpret_cast<const uchar*>(Data.constData()) + at);
  }
};

// Writes only when all bytes fall inside the buffer, the same rule as the reads; a write out of
// range is dropped without notice.
void PutU16(QByteArray& out, qint64 at, quint32 v) {
  if (at < 0 || at + 2 > out.size()) return;
  qToBigEndian<quint16>(quint16(v), reinterpret_cast<uchar*>(out.data()) + at);
}
void PutU32(QByteArray& out, qint64 at, quint32 v) {
  if (at < 0 || at + 4 > out.size()) return;
  qToBigEndian<quint32>(v, reinterpret_cast<uchar*>(out.data()) + at);
}
// Appends big-endian: each char cast keeps the low eight bits, so 0x1234 gives 0x12 then 0x34.
void AppendU16(QByteArray& out, quint32 v) {
  out.append(char(v >> 8)).append(char(v));
}
void AppendU32(QByteArray& out, quint32 v) {
  AppendU16(out, v >> 16);
  AppendU16(out, v & 0xFFFF);
}

// The TrueType table checksum is the sum of big-endian 32-bit words, wrapping modulo 2^32, with a
// short last word padded by zeros. For example, the bytes 01 02 03 04 05 sum to 0x01020304 +
// 0x05000000.
quint32 Checksum(const QByteArray& table) {
  quint32 sum = 0;
  const qsizetype n = table.size();
  for (qsizetype i = 0; i < n; i += 4) {
    quint32 word = 0;
    for (int k = 0; k < 4; ++k)
      word = (word << 8) | (i + k < n ? quint32(uchar(table[i + k])) : 0u);
    sum += word;
  }
  return sum;
}

// Composite glyph component flags.
constexpr quint32 kArgsAreWords = 0x0001, kHaveScale = 0x0008, kMoreComponents = 0x0020,
                  kHaveXYScale = 0x0040, kHaveTwoByTwo = 0x0080;

// Calls `component(offset of its glyph number)` for each component of a composite glyph.
template <class F>
void ForEachComponent(const QByteArray& glyph, F&& component) {
  const TTable g{glyph};
  // A glyph with a negative contour count is composite. Simple glyphs and data shorter than the
  // ten-byte glyph header have no components.
  if (glyph.size() < 10 || qint16(g.U16(0)) >= 0) return;
  qint64 at = 10;
  // Each component takes at least four bytes, so the walk ends within the glyph's data.
  while (at + 4 <= glyph.size()) {
    const quint32 flags = g.U16(at);
    component(at + 2);
    // Skips the flags and glyph number (4), the arguments as words (4) or bytes (2), then an
    // optional scale of 2, 4 or 8 bytes. Flags 0x0021 advance by 8.
    at += 4 + ((flags & kArgsAreWords) ? 4 : 2);
    if (flags & kHaveScale)
      at += 2;
    else if (flags & kHaveXYScale)
      at += 4;
    else if (flags & kHaveTwoByTwo)
      at += 8;
    if (!(flags & kMoreComponents)) break;
  }
}

}  // namespace

TTrueTypeSubset SubsetTrueType(const TFontFile& font, const std::vector<int>& glyphs) {
  const TTable head{font.Table("head")}, loca{font.Table("loca")}, glyf{font.Table("glyf")},
      hhea{font.Table("hhea")}, hmtx{font.Table("hmtx")}, maxp{font.Table("maxp")};
  if (head.Data.size() < 54 || glyf.Data.isEmpty() || loca.Data.isEmpty() ||
      hhea.Data.size() < 36 || maxp.Data.size() < 6)
    throw EFOpenError(
        QStringLiteral("Font file %1 has no TrueType outlines to embed").arg(font.Path()));
  const int count = font.GlyphCount();
  // head's indexToLocFormat: nonzero means 32-bit loca offsets, zero means 16-bit offsets stored
  // halved.
  const bool longLoca = head.U16(50) != 0;
  // hhea's numberOfHMetrics: glyphs from this number on keep only a left side bearing in hmtx.
  const int metrics = int(hhea.U16(34));

  // The data of an original glyph; empty when its offsets are out of order or range.
  auto glyphData = [&](int g) {
    if (g < 0 || g >= count) return QByteArray();
    const qint64 from =
        longLoca ? qint64(loca.U32(qint64(g) * 4)) : qint64(loca.U16(qint64(g) * 2)) * 2;
    const qint64 to =
        longLoca ? qint64(loca.U32(qint64(g + 1) * 4)) : qint64(loca.U16(qint64(g + 1) * 2)) * 2;
    // When to equals from, the glyph is empty (such as a space), and an empty array is returned as
    // well.
    if (to <= from || to > glyf.Data.size()) return QByteArray();
    return glyf.Data.mid(from, to - from);
  };

  TTrueTypeSubset subset;
  std::map<int, int> number;  // original -> new
  // Gives a glyph its new number on first sight, in order of arrival. A repeat answers the number
  // already given, and a number out of range falls to glyph 0.
  auto add = [&](int g) {
    if (g < 0 || g >= count) g = 0;
    const auto [it, added] = number.emplace(g, int(subset.Glyphs.size()));
    if (added) subset.Glyphs.push_back(g);
    return it->second;
  };
  // Glyph 0 goes first so it stays new glyph 0. The asked glyphs follow in their given order, so
  // with no repeats the k-th asked glyph becomes glyph k + 1.
  add(0);
  for (int g : glyphs) add(g);

  // Glyph data in the new order, components renumbered; components met on the way are added
  // at the end and visited in turn.
  QByteArray newGlyf, newLoca;
  // The bound is re-read each turn, so components added during the walk lengthen Glyphs and are
  // reached later in this same loop. The count stops at 0xFFFF, the most maxp's 16-bit glyph count
  // holds.
  for (size_t k = 0; k < subset.Glyphs.size() && k < 0xFFFF; ++k) {
    QByteArray data = glyphData(subset.Glyphs[k]);
    ForEachComponent(data,
                     [&](qint64 at) { PutU16(data, at, quint32(add(int(TTable{data}.U16(at))))); });
    // loca is always written in the long form, one 32-bit offset per glyph, with each glyph's data
    // padded to four bytes.
    AppendU32(newLoca, quint32(newGlyf.size()));
    newGlyf.append(data);
    while (newGlyf.size() % 4) newGlyf.append('\0');
  }
  if (subset.Glyphs.size() > 0xFFFF) subset.Glyphs.resize(0xFFFF);
  // The closing entry: loca has n + 1 offsets, and glyph k spans entries k to k + 1.
  AppendU32(newLoca, quint32(newGlyf.size()));
  const int n = int(subset.Glyphs.size());

  QByteArray newHmtx;
  for (int g : subset.Glyphs) {
    const qint64 lsb =
        g < metrics ? qint64(g) * 4 + 2 : qint64(metrics) * 4 + qint64(g - metrics) * 2;
    // Every new glyph gets a full advance and bearing pair, which is why hhea's metric count
    // becomes n below.
    AppendU16(newHmtx, quint32(font.GlyphAdvance(g)));
    AppendU16(newHmtx, hmtx.U16(lsb));
  }
  QByteArray newHead = head.Data.left(54);
  // Zeroes checkSumAdjustment so that the checksums below see it as 0. Byte 50 then marks the long
  // loca form written above.
  PutU32(newHead, 8, 0);
  PutU16(newHead, 50, 1);
  QByteArray newHhea = hhea.Data.left(36);
  PutU16(newHhea, 34, quint32(n));
  QByteArray newMaxp = maxp.Data;
  PutU16(newMaxp, 4, quint32(n));
  QByteArray post = font.Table("post");
  if (post.size() >= 32) {
    post.truncate(32);
    // Version 3 lists no glyph names, since names kept by the old glyph numbers would not fit the
    // new ones.
    PutU32(post, 0, 0x00030000);
  } else {
    post.clear();
  }

  // std::map orders the tables by tag bytes, the order the directory lists them in, so uppercase
  // OS/2 sorts before the lowercase tags.
  std::map<QByteArray, QByteArray> tables = {{"glyf", newGlyf}, {"head", newHead},
                                             {"hhea", newHhea}, {"hmtx", newHmtx},
                                             {"loca", newLoca}, {"maxp", newMaxp}};
  if (!post.isEmpty()) tables.emplace("post", post);
  for (const char* tag : {"cvt ", "fpgm", "prep", "OS/2"}) {
    QByteArray data = font.Table(tag);
    if (!data.isEmpty()) tables.emplace(QByteArray(tag), std::move(data));
  }

  // The directory, tables in tag order, each starting on four bytes.
  const int tableCount = int(tables.size());
  // power is the largest power of two not above the table count. For example, 9 tables give
  // searchRange 128, entrySelector 3 and rangeShift 16.
  int power = 1, log2 = 0;
  while (power * 2 <= tableCount) {
    power *= 2;
    ++log2;
  }
  QByteArray& out = subset.Program;
  AppendU32(out, 0x00010000);
  AppendU16(out, quint32(tableCount));
  AppendU16(out, quint32(power * 16));
  AppendU16(out, quint32(log2));
  AppendU16(out, quint32(tableCount * 16 - power * 16));
  // Table data starts after the 12-byte header and the 16-byte directory entries.
  quint32 offset = quint32(12 + 16 * tableCount);
  QByteArray body;
  for (const auto& [tag, data] : tables) {
    // Pads or cuts the tag to four bytes; "cvt " already carries its space.
    out.append(tag.leftJustified(4, ' ', true));
    AppendU32(out, Checksum(data));
    AppendU32(out, offset + quint32(body.size()));
    AppendU32(out, quint32(data.size()));
    body.append(data);
    while (body.size() % 4) body.append('\0');
  }
  // head's position in the file is the directory's size plus the padded sizes of the tables sorted
  // before it.
  const qint64 headAt = out.size() + [&] {
    qint64 at = 0;
    for (const auto& [tag, data] : tables) {
      if (tag == "head") break;
      at += (data.size() + 3) / 4 * 4;
    }
    return at;
  }();
  out.append(body);
  // The whole file sums to the font's magic number through head's adjustment field.
  PutU32(out, headAt + 8, 0xB1B0AFBAu - Checksum(out));
  return subset;
}

}  // namespace lxr
