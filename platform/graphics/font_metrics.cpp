/*
 * Reads TrueType font files and turns them into pixel measurements for text. A requested family
 * name is mapped to an installed face, fontconfig finds that face's file, and TFontFile parses the
 * table directory and the metric, character map and name tables once, failing with EFOpenError on
 * damaged data. TFontMetrics scales font units to one pixel height and style, precomputes widths
 * for the first 256 code points, and falls back to another face for characters the file lacks.
 * Both are shared through mutex-guarded caches, and metrics also through a small per-thread list,
 * so repeated requests for one font return the same object.
 */
#include "platform/graphics/font_metrics.h"

#include <QFile>
#include <QMutex>
#include <QMutexLocker>
#include <algorithm>
#include <array>
#include <cstring>
#include <limits>
#include <map>
#include <new>
#include <tuple>

#include <fontconfig/fontconfig.h>

#include "platform/core/exceptions.h"
#include "platform/graphics/font_file.h"

namespace lxr {

namespace {

// Packs four letters big-endian, as tags appear in the table directory: "head" puts 'h' in the
// high byte and 'd' in the low one, and once a NUL is met the rest are blanks.
uint32_t MakeTag(const char* tag) {
  // Tags shorter than four letters ("cvt") are padded with blanks.
  uint32_t v = 0;
  bool ended = false;
  for (int i = 0; i < 4; ++i) {
    char c = ended ? ' ' : tag[i];
    if (c == 0) {
      ended = true;
      c = ' ';
    }
    v = (v << 8) | uint8_t(c);
  }
  return v;
}

// Big-endian reads that fail loudly past the end of the data.
class TReader {
 public:
  TReader(const QByteArray& data, const QString& path) : FData(data), FPath(path) {}
  // Sums in 64 bits, so an offset and size taken from 32-bit fields cannot wrap past the check.
  void Need(uint64_t offset, uint64_t size) const {
    if (offset + size > uint64_t(FData.size()))
      throw EFOpenError(QStringLiteral("Font file %1 is damaged: data ends early").arg(FPath));
  }
  uint16_t U16(uint64_t offset) const {
    Need(offset, 2);
    auto p = reinterpret_cast<const uint8_t*>(FData.constData()) + offset;
    return uint16_t((p[0] << 8) | p[1]);
  }
  int16_t S16(uint64_t offset) const { return int16_t(U16(offset)); }
  uint32_t U32(uint64_t offset) const { return (uint32_t(U16(offset)) << 16) | U16(offset + 2); }

 private:
  // Both are references, so a reader may only be used while the data and path it was made from are
  // alive; every use in this file builds a local one.
  const QByteArray& FData;
  const QString& FPath;
};

struct TFaceEntry {
  const char* Name;
  const char* Face;
};

// Requested names and the installed faces that stand in for them (compared without case).
constexpr TFaceEntry kSubstitutes[] = {
    {"Arial", "Liberation Sans"},
    {"Helvetica", "Liberation Sans"},
    {"MS Sans Serif", "Liberation Sans"},
    {"Microsoft Sans Serif", "Liberation Sans"},
    {"Small Fonts", "Liberation Sans"},
    {"System", "Liberation Sans"},
    {"Tahoma", "DejaVu Sans Condensed"},
    {"Verdana", "DejaVu Sans"},
    {"Times New Roman", "Liberation Serif"},
    {"Times", "Liberation Serif"},
    {"MS Serif", "Liberation Serif"},
    {"Courier New", "Liberation Mono"},
    {"Courier", "Liberation Mono"},
    {"Fixedsys", "Liberation Mono"},
    {"Terminal", "Liberation Mono"},
    {"Lucida Console", "Liberation Mono"},
    {"Liberation Sans", "Liberation Sans"},
    {"Liberation Serif", "Liberation Serif"},
    {"Liberation Mono", "Liberation Mono"},
    {"DejaVu Sans", "DejaVu Sans"},
    {"DejaVu Sans Condensed", "DejaVu Sans Condensed"},
    {"DejaVu Sans Mono", "DejaVu Sans Mono"},
    {"DejaVu Serif", "DejaVu Serif"},
    {"DejaVu Serif Condensed", "DejaVu Serif Condensed"},
};

constexpr const char* kDefaultFace = "Liberation Sans";

// Scaling rounded half up; every value scaled is non-negative.
int64_t ScaleRound(int64_t units, int64_t num, int64_t den) {
  // Doubling before dividing rounds half up: 1638 units at 12 over 2048 gives (39312 + 2048) /
  // 4096 = 10, where the exact value is 9.598.
  int64_t p = units * num * 2;
  return p >= 0 ? (p + den) / (2 * den) : -((-p + den) / (2 * den));
}

QString FindFaceFile(const QString& face, bool bold, bool italic) {
  // One fontconfig query per face and style, with the substitutions the configuration makes,
  // asked in the process itself: a helper program per face cost a process start and a reading
  // of the whole configuration each. The answer must be the face asked for, otherwise fontconfig
  // substituted something and measurements would differ between machines.
  const QByteArray family = face.toUtf8();
  FcPattern* pattern = FcPatternCreate();
  if (!pattern) throw std::bad_alloc();
  FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(family.constData()));
  FcPatternAddString(pattern, FC_FONTFORMAT, reinterpret_cast<const FcChar8*>("TrueType"));
  FcPatternAddInteger(pattern, FC_WEIGHT, bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
  FcPatternAddInteger(pattern, FC_SLANT, italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
  // The configuration's substitutions and the defaults are applied to the pattern before matching,
  // as FcFontMatch expects.
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result = FcResultNoMatch;
  FcPattern* match = FcFontMatch(nullptr, pattern, &result);
  FcPatternDestroy(pattern);
  if (!match) throw EFOpenError(QStringLiteral("Cannot find the font \"%1\"").arg(face));
  QString file;
  bool same = false;
  FcChar8* value = nullptr;
  if (FcPatternGetString(match, FC_FILE, 0, &value) == FcResultMatch)
    file = QFile::decodeName(reinterpret_cast<const char*>(value));
  // Every family name the match lists is checked, and one equal name, compared without case, is
  // enough.
  for (int i = 0; FcPatternGetString(match, FC_FAMILY, i, &value) == FcResultMatch; ++i)
    if (QString::fromUtf8(reinterpret_cast<const char*>(value)).compare(face, Qt::CaseInsensitive) ==
        0)
      same = true;
  FcPatternDestroy(match);
  // A match without a file, or under another family, counts as not installed.
  if (file.isEmpty() || !same)
    throw EFOpenError(QStringLiteral("The font \"%1\" is not installed").arg(face));
  return file;
}

}  // namespace

QString SubstituteFontFamily(const QString& name) {
  QString trimmed = name.trimmed();
  // Surrounding blanks and case are ignored; the first matching entry wins.
  for (const auto& e : kSubstitutes)
    if (trimmed.compare(QLatin1String(e.Name), Qt::CaseInsensitive) == 0)
      return QString::fromLatin1(e.Face);
  // Any unknown name gets the default face, so this always returns a face name.
  return QString::fromLatin1(kDefaultFace);
}

// ---------------------------------------------------------------------------------------------
// TFontFile

std::shared_ptr<const TFontFile> TFontFile::Load(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly))
    throw EFOpenError(QStringLiteral("Cannot open the font file %1").arg(path));
  // Font programs are a few megabytes at most; anything larger is not one.
  if (file.size() > 64 * 1024 * 1024)
    throw EFOpenError(QStringLiteral("Font file %1 is too large").arg(path));
  return FromData(file.readAll(), path);
}

std::shared_ptr<const TFontFile> TFontFile::FromData(QByteArray data, const QString& path) {
  // If Parse throws, the shared pointer frees the half-built file and nothing is returned.
  std::shared_ptr<TFontFile> f(new TFontFile);
  f->FPath = path;
  f->FData = std::move(data);
  f->Parse();
  return f;
}

std::shared_ptr<const TFontFile> TFontFile::ForFace(const QString& face, bool bold, bool italic) {
  static QMutex mutex;
  static std::map<std::tuple<QString, bool, bool>, std::shared_ptr<const TFontFile>> cache;
  // The lock is held through the load, so two threads asking for the same uncached face parse it
  // once; a failed lookup throws before anything is stored and is tried again on the next request.
  QMutexLocker lock(&mutex);
  // Lowercased, so differently cased names of one face share an entry.
  auto key = std::make_tuple(face.toLower(), bold, italic);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;
  auto file = Load(FindFaceFile(face, bold, italic));
  cache.emplace(key, file);
  return file;
}

// A linear scan of the directory; if a tag repeats, the first entry wins.
const TFontFile::TTableEntry* TFontFile::Find(const char* tag) const {
  uint32_t t = MakeTag(tag);
  for (const auto& e : FTables)
    if (e.Tag == t) return &e;
  return nullptr;
}

QByteArray TFontFile::Table(const char* tag) const {
  const TTableEntry* e = Find(tag);
  // Parse checked that each table lies within the data, so the slice is the whole table; a missing
  // table gives an empty array.
  return e ? FData.mid(e->Offset, e->Length) : QByteArray();
}

bool TFontFile::HasTable(const char* tag) const {
  return Find(tag) != nullptr;
}

void TFontFile::Parse() {
  TReader r(FData, FPath);
  auto fail = [this](const QString& what) {
    throw EFOpenError(QStringLiteral("Font file %1 cannot be used: %2").arg(FPath, what));
  };
  // The version is either 1.0 in 16.16 fixed point or the tag 'true'; any other is refused.
  uint32_t version = r.U32(0);
  if (version != 0x00010000 && version != MakeTag("true"))
    fail(QStringLiteral("not a TrueType font"));
  int count = r.U16(4);
  // The whole directory of 16-byte records is checked once before the loop; each record holds tag,
  // checksum, offset and length, and the checksum is skipped.
  r.Need(12, uint64_t(count) * 16);
  for (int i = 0; i < count; ++i) {
    uint64_t rec = 12 + uint64_t(i) * 16;
    TTableEntry e{r.U32(rec), r.U32(rec + 8), r.U32(rec + 12)};
    // Each table must lie within the data, so every offset stored here points inside the file.
    r.Need(e.Offset, e.Length);
    FTables.push_back(e);
  }
  // Returns the table's offset or throws; minLength is the size of the fixed fields read from that
  // table.
  auto require = [&](const char* tag, uint32_t minLength) {
    const TTableEntry* e = Find(tag);
    if (!e) fail(QStringLiteral("the table '%1' is missing").arg(QLatin1String(tag)));
    if (e->Length < minLength)
      fail(QStringLiteral("the table '%1' is too short").arg(QLatin1String(tag)));
    return e->Offset;
  };

  uint32_t head = require("head", 54);
  FUnitsPerEm = r.U16(head + 18);
  // Values outside 16 to 16384 are refused, which also keeps later scale divisions by units per em
  // away from zero.
  if (FUnitsPerEm < 16 || FUnitsPerEm > 16384) fail(QStringLiteral("bad units per em"));
  // The head table's xMin, yMin, xMax and yMax.
  FBBox = {r.S16(head + 36), r.S16(head + 38), r.S16(head + 40), r.S16(head + 42)};

  uint32_t hhea = require("hhea", 36);
  FHheaAscender = r.S16(hhea + 4);
  FHheaDescender = r.S16(hhea + 6);
  FLineGap = r.S16(hhea + 8);
  FAdvanceWidthMax = r.U16(hhea + 10);
  // numberOfHMetrics: how many glyphs have their own record in hmtx; the rest share the last one's
  // advance.
  FHMetricCount = r.U16(hhea + 34);

  uint32_t maxp = require("maxp", 6);
  FGlyphCount = r.U16(maxp + 4);

  const TTableEntry* hmtx = Find("hmtx");
  // hmtx must hold at least that many 4-byte records of advance and left side bearing.
  if (!hmtx || FHMetricCount == 0 || hmtx->Length < uint32_t(FHMetricCount) * 4)
    fail(QStringLiteral("the horizontal metrics are missing"));
  FHmtxOffset = hmtx->Offset;

  // OS/2 version 0 is 78 bytes long; the cap height needs version 2 and at least 90 bytes.
  if (const TTableEntry* os2 = Find("OS/2"); os2 && os2->Length >= 78) {
    FAvgCharWidth = r.S16(os2->Offset + 2);
    FWeightClass = r.U16(os2->Offset + 4);
    FWinAscent = r.U16(os2->Offset + 74);
    FWinDescent = r.U16(os2->Offset + 76);
    if (r.U16(os2->Offset) >= 2 && os2->Length >= 90) FCapHeight = r.S16(os2->Offset + 88);
  } else {
    // Without OS/2 the cell comes from hhea, whose descender is negative, hence the sign change:
    // ascender 1854 and descender -434 give 1854 and 434.
    FWinAscent = FHheaAscender;
    FWinDescent = -FHheaDescender;
  }
  // The cell is the divisor for positive height requests in GetShared, so a non-positive one is
  // refused here.
  if (FWinAscent + FWinDescent <= 0) fail(QStringLiteral("bad ascent and descent"));
  if (FCapHeight == 0) FCapHeight = FHheaAscender;

  if (const TTableEntry* post = Find("post"); post && post->Length >= 16) {
    // italicAngle is 16.16 fixed point: 0xFFF40000 reads as -12.0 degrees.
    FItalicAngle = int32_t(r.U32(post->Offset + 4)) / 65536.0;
    FFixedPitch = r.U32(post->Offset + 12) != 0;
  }

  // Unicode cmap: full repertoire (3,10) first, then the BMP ones, then a symbol map.
  if (const TTableEntry* cmap = Find("cmap"); cmap && cmap->Length >= 4) {
    int n = r.U16(cmap->Offset + 2);
    r.Need(cmap->Offset + 4, uint64_t(n) * 8);
    // Only a higher rank replaces the chosen subtable, so the first of equal rank is kept; a
    // subtable of any other format or encoding has rank 0 and is never chosen.
    int bestRank = 0;
    for (int i = 0; i < n; ++i) {
      uint64_t rec = cmap->Offset + 4 + uint64_t(i) * 8;
      int platform = r.U16(rec), encoding = r.U16(rec + 2);
      uint32_t sub = r.U32(rec + 4);
      // A subtable offset at or past the cmap table's end is skipped rather than read.
      if (sub >= cmap->Length) continue;
      uint32_t at = cmap->Offset + sub;
      int format = r.U16(at);
      int rank = 0;
      if (format == 12 && (platform == 3 && encoding == 10))
        rank = 5;
      else if (format == 12 && platform == 0)
        rank = 4;
      else if (format == 4 && platform == 3 && encoding == 1)
        rank = 3;
      else if (format == 4 && platform == 0)
        rank = 2;
      else if (format == 4 && platform == 3 && encoding == 0)
        rank = 1;
      if (rank > bestRank) {
        bestRank = rank;
        FCmapOffset = at;
        FCmapFormat = format;
      }
    }
    if (FCmapFormat == 4) {
      r.Need(FCmapOffset, 14);
      int segX2 = r.U16(FCmapOffset + 6);
      // segCountX2 is twice the segment count, so it must be even and non-zero.
      if (segX2 == 0 || segX2 % 2) fail(QStringLiteral("bad character map"));
      // Checked up to 16 + 4 × segX2 bytes in: the ends start at 14, a 2-byte pad follows them,
      // then starts, deltas and range offsets, each segX2 bytes long.
      r.Need(FCmapOffset + 16, uint64_t(segX2) * 4);
    } else if (FCmapFormat == 12) {
      r.Need(FCmapOffset, 16);
      // The group count at 12 is followed by that many 12-byte groups of first code, last code and
      // first glyph.
      r.Need(FCmapOffset + 16, uint64_t(r.U32(FCmapOffset + 12)) * 12);
    }
  }

  // Without an average width of its own, the font's is that of 'x' (the character map is read by
  // now).
  if (FAvgCharWidth <= 0) FAvgCharWidth = GlyphAdvance(GlyphIndex(U'x'));

  // Names, preferring the Windows Unicode records.
  if (const TTableEntry* name = Find("name"); name && name->Length >= 6) {
    int n = r.U16(name->Offset + 2);
    uint32_t strings = name->Offset + r.U16(name->Offset + 4);
    // The loop also stops at the first record that would run past the table's end, whatever the
    // count claims.
    for (int i = 0; i < n && 6 + uint64_t(i + 1) * 12 <= name->Length; ++i) {
      uint64_t rec = name->Offset + 6 + uint64_t(i) * 12;
      int platform = r.U16(rec), id = r.U16(rec + 6), len = r.U16(rec + 8);
      uint64_t at = strings + uint64_t(r.U16(rec + 10));
      // Only the family (1) and PostScript name (6) are read; a string running past the table is
      // skipped.
      if ((id != 1 && id != 6) || at + len > name->Offset + name->Length) continue;
      QString text;
      if (platform == 3 || platform == 0) {
        // Windows and Unicode records are UTF-16 big-endian; an odd trailing byte is dropped.
        for (int k = 0; k + 1 < len; k += 2) text += QChar(r.U16(at + k));
      } else if (platform == 1) {
        text = QString::fromLatin1(FData.constData() + at, len);
      } else {
        continue;
      }
      QString& target = id == 1 ? FFamily : FPostScriptName;
      // A Windows record overwrites whatever came before while other platforms only fill an empty
      // name, so a Windows name wins whatever the record order.
      if (target.isEmpty() || platform == 3) target = text;
    }
  }
}

int TFontFile::LookupFormat4(char32_t c) const {
  // Format 4 covers only the BMP; anything above it gives the missing glyph.
  if (c > 0xFFFF) return 0;
  TReader r(FData, FPath);
  int segs = r.U16(FCmapOffset + 6) / 2;
  // Offsets of the four parallel arrays; the starts skip the 2-byte pad after the ends.
  uint32_t ends = FCmapOffset + 14, starts = ends + segs * 2 + 2, deltas = starts + segs * 2,
           ranges = deltas + segs * 2;
  // Binary search for the first segment whose end is at or past c.
  int lo = 0, hi = segs - 1, seg = -1;
  while (lo <= hi) {
    int mid = (lo + hi) / 2;
    if (r.U16(ends + mid * 2) >= c) {
      seg = mid;
      hi = mid - 1;
    } else {
      lo = mid + 1;
    }
  }
  if (seg < 0) return 0;
  uint32_t start = r.U16(starts + seg * 2);
  // c falls in the gap before this segment, so it is unmapped.
  if (c < start) return 0;
  uint16_t delta = r.U16(deltas + seg * 2);
  uint16_t range = r.U16(ranges + seg * 2);
  int glyph;
  if (range == 0) {
    // The 16-bit arithmetic wraps: code 0x41 with delta 0xFFE3 (that is -29) gives glyph 0x24,
    // which is 36.
    glyph = uint16_t(c + delta);
  } else {
    // The range offset counts from its own entry's position, so the glyph lies range bytes past
    // that entry plus two bytes per code after start; an address past the data gives the missing
    // glyph instead of an exception.
    uint64_t at = uint64_t(ranges) + seg * 2 + range + 2 * (c - start);
    if (at + 2 > uint64_t(FData.size())) return 0;
    glyph = r.U16(at);
    // A zero from the glyph array stays missing; any other value gets the delta too.
    if (glyph != 0) glyph = uint16_t(glyph + delta);
  }
  // Glyph numbers at or beyond maxp's count are treated as missing.
  return glyph < FGlyphCount ? glyph : 0;
}

int TFontFile::LookupFormat12(char32_t c) const {
  TReader r(FData, FPath);
  uint32_t n = r.U32(FCmapOffset + 12);
  uint32_t groups = FCmapOffset + 16;
  // Groups are searched as sorted by code; signed 64-bit bounds let hi fall to -1 when n is 0 or c
  // lies below the first group.
  int64_t lo = 0, hi = int64_t(n) - 1;
  while (lo <= hi) {
    int64_t mid = (lo + hi) / 2;
    uint32_t at = groups + uint32_t(mid) * 12;
    uint32_t first = r.U32(at), last = r.U32(at + 4);
    if (c < first) {
      hi = mid - 1;
    } else if (c > last) {
      lo = mid + 1;
    } else {
      // Glyphs run consecutively within a group: code first + 3 maps to the group's start glyph
      // plus 3.
      uint64_t glyph = uint64_t(r.U32(at + 8)) + (c - first);
      return glyph < uint64_t(FGlyphCount) ? int(glyph) : 0;
    }
  }
  return 0;
}

int TFontFile::GlyphIndex(char32_t codePoint) const {
  if (FCmapFormat == 4) {
    // The character itself is tried first; 'A' (0x41) missing from a symbol font is then tried
    // again as U+F041.
    int g = LookupFormat4(codePoint);
    // Symbol fonts map their characters into the private area at U+F000.
    if (g == 0 && codePoint < 0x100) g = LookupFormat4(0xF000 + codePoint);
    return g;
  }
  if (FCmapFormat == 12) return LookupFormat12(codePoint);
  // Without a chosen character map every character is glyph 0.
  return 0;
}

int TFontFile::GlyphAdvance(int glyph) const {
  // Out-of-range glyph numbers measure as glyph 0.
  if (glyph < 0 || glyph >= FGlyphCount) glyph = 0;
  // Glyphs past numberOfHMetrics repeat the last listed advance; only the advance, the first half
  // of each 4-byte record, is read.
  int index = glyph < FHMetricCount ? glyph : FHMetricCount - 1;
  return TReader(FData, FPath).U16(FHmtxOffset + uint32_t(index) * 4);
}

std::vector<int> TFontFile::GlyphAdvances() const {
  std::vector<int> result(FGlyphCount);
  for (int g = 0; g < FGlyphCount; ++g) result[g] = GlyphAdvance(g);
  return result;
}

std::shared_ptr<const TFontFile> FallbackFontFile(char32_t codePoint) {
  // Looked up once: a face that is not installed is left out, not asked for again.
  static const std::vector<std::shared_ptr<const TFontFile>> faces = [] {
    // The initialiser runs once even with several threads, as function-local statics do; the list
    // order is the order of preference.
    std::vector<std::shared_ptr<const TFontFile>> found;
    for (const char* face : {"DejaVu Sans", "Droid Sans Fallback"}) {
      // Only EFOpenError is swallowed; any other exception leaves the static uninitialised, and
      // the next call runs the initialiser again.
      try {
        found.push_back(TFontFile::ForFace(QString::fromLatin1(face), false, false));
      } catch (const EFOpenError&) {
      }
    }
    return found;
  }();
  // The first face with a glyph for the character wins; with no face loaded, every call returns
  // null.
  for (const auto& face : faces)
    if (face->GlyphIndex(codePoint) != 0) return face;
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// TFontMetrics

namespace {

struct TMetricsCache {
  QMutex mutex;
  // Keyed by the substituted face, so different requested names for one face share metrics.
  std::map<std::tuple<QString, int, bool, bool>, std::shared_ptr<const TFontMetrics>> cache;
};

TMetricsCache& SharedMetrics() {
  static TMetricsCache shared;
  return shared;
}

}  // namespace

// Counts the shared cache only, not the per-thread lists in Get.
size_t TFontMetrics::CachedCount() {
  auto& [mutex, cache] = SharedMetrics();
  QMutexLocker lock(&mutex);
  return cache.size();
}

std::shared_ptr<const TFontMetrics> TFontMetrics::Get(const QString& name, int height,
                                                      TFontStyles style) {
  bool bold = style.Contains(fsBold), italic = style.Contains(fsItalic);
  // Zero asks for the default 11-pixel em; any other height is bounded like TFont's Height.
  height = height == 0 ? -11 : BoundFontHeight(height);
  // The few fonts a page alternates between, by the name as asked for: found without the
  // substitution, the lock and the shared cache.
  struct Recent {
    QString name;
    int height = 0;
    bool bold = false, italic = false;
    std::shared_ptr<const TFontMetrics> metrics;
  };
  // Eight entries per thread, reused round-robin: the ninth distinct font replaces the first one
  // stored. Being per thread, they need no lock.
  thread_local std::array<Recent, 8> recent;
  thread_local size_t next = 0;
  // Compared by the name as asked, so "arial" and "Arial" take two slots but reach the same shared
  // entry.
  for (const Recent& r : recent)
    if (r.metrics && r.height == height && r.bold == bold && r.italic == italic && r.name == name)
      return r.metrics;
  std::shared_ptr<const TFontMetrics> metrics = GetShared(name, height, bold, italic);
  recent[next] = {name, height, bold, italic, metrics};
  next = (next + 1) % recent.size();
  return metrics;
}

std::shared_ptr<const TFontMetrics> TFontMetrics::GetShared(const QString& name, int height,
                                                            bool bold, bool italic) {
  // The name is substituted before the key is built and before the lock is taken.
  QString face = SubstituteFontFamily(name);

  auto& [mutex, cache] = SharedMetrics();
  QMutexLocker lock(&mutex);
  auto key = std::make_tuple(face, height, bold, italic);
  auto it = cache.find(key);
  if (it != cache.end()) return it->second;

  // A page may ask for any number of sizes; the metrics in use stay with their holders, so
  // starting afresh past the bound costs a few recomputations, never a wrong measure.
  if (cache.size() >= kMaxCachedMetrics) cache.clear();
  std::shared_ptr<TFontMetrics> m(new TFontMetrics);
  m->FFace = face;
  m->FBold = bold;
  m->FItalic = italic;
  m->FFile = TFontFile::ForFace(face, bold, italic);
  const TFontFile& f = *m->FFile;
  int cell = f.WinAscent() + f.WinDescent();
  // A negative height asks for the em size, giving -height / unitsPerEm pixels per unit; a
  // positive one asks for the whole cell, giving height / (winAscent + winDescent).
  if (height < 0) {
    m->FScaleNum = -int64_t(height);
    m->FScaleDen = f.UnitsPerEm();
  } else {
    m->FScaleNum = height;
    m->FScaleDen = cell;
  }
  // Example, em request -16 with 2048 units, win ascent 1854 and win descent 434: the ascent of
  // 14.48 rounds to 14 and the descent of 3.39 to 3.
  m->FAscent = m->Scale(f.WinAscent());
  // A cell height request is met exactly; an em request rounds both parts.
  m->FDescent = height > 0 ? height - m->FAscent : m->Scale(f.WinDescent());
  // For a cell request the em is scaled as well: height 20 with that font gives a scale of 20 /
  // 2288, an em of 17.9 rounded to 18, an ascent of 16 and a descent of 4.
  int em = height < 0 ? -height : int(ScaleRound(f.UnitsPerEm(), m->FScaleNum, m->FScaleDen));
  // Internal leading is how far the cell exceeds the em, never negative.
  m->FInternalLeading = std::max(0, m->Height() - em);
  int hheaCell = f.HheaAscender() - f.HheaDescender();
  // External leading is the line gap less how far the win cell exceeds the hhea cell, floored at
  // zero.
  m->FExternalLeading = std::max(0, m->Scale(f.LineGap() - (cell - hheaCell)));
  m->FAveCharWidth = m->Scale(f.AvgCharWidth());
  m->FMaxCharWidth = m->Scale(f.AdvanceWidthMax());
  // Widths of the first 256 code points are precomputed; C0 and C1 control codes measure zero here
  // and therefore in CharWidth.
  for (int c = 0; c < 256; ++c)
    m->FLatin[c] = c < 0x20 || (c >= 0x7F && c < 0xA0)
                       ? 0
                       : m->Scale(f.GlyphAdvance(f.GlyphIndex(char32_t(c))));
  // Stored under the lock taken above, only once the metrics are complete, so no other thread sees
  // a half-built object.
  cache.emplace(key, m);
  return m;
}

std::shared_ptr<const TFontMetrics> TFontMetrics::Of(const TFont& font) {
  return Get(font.Name(), font.Height(), font.Style());
}

int TFontMetrics::Scale(int fontUnits) const {
  return int(ScaleRound(fontUnits, FScaleNum, FScaleDen));
}

int TFontMetrics::CharWidth(char32_t c) const {
  if (c < 256) return FLatin[c];
  const int glyph = FFile->GlyphIndex(c);
  // The fallback's advance is converted to this file's units and then scaled as usual: advance 500
  // in a 1000-unit face, under a 2048-unit font at -12 pixels, gives 500 × 2048 × 12 / (2048 ×
  // 1000) = 6.
  if (glyph == 0) {
    // A character of the fallback face is as wide as that face draws it at this em size.
    if (const std::shared_ptr<const TFontFile> fallback = FallbackFontFile(c))
      return int(
          ScaleRound(int64_t(fallback->GlyphAdvance(fallback->GlyphIndex(c))) * FFile->UnitsPerEm(),
                     FScaleNum, FScaleDen * fallback->UnitsPerEm()));
  }
  // With no fallback face holding the character, the width is that of this file's glyph 0.
  return Scale(FFile->GlyphAdvance(glyph));
}

int TFontMetrics::TextWidth(QStringView text) const {
  // Wide, and saturating: a long text in a huge font is wider than an int holds.
  qint64 width = 0;
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    // A surrogate pair counts as one character; a lone surrogate is measured as itself.
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    width += CharWidth(c);
  }
  // Capped at the int maximum.
  return int(std::min<qint64>(width, std::numeric_limits<int>::max()));
}

int TFontMetrics::TextWidth(const QString& text) const {
  return TextWidth(QStringView(text));
}

QFont TFontMetrics::ToQFont(TFontStyles style) const {
  QFont font(FFace);
  // EmPixels rounded half up, never below 1 pixel.
  font.setPixelSize(std::max(1, int(EmPixels() + 0.5)));
  font.setBold(FBold);
  font.setItalic(FItalic);
  font.setUnderline(style.Contains(fsUnderline));
  font.setStrikeOut(style.Contains(fsStrikeOut));
  // Kerning, hinting and the merging of other fonts' glyphs are turned off, and an exact match is
  // preferred.
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferMatch));
  return font;
}

QRawFont TFontMetrics::RawFont() const {
  // Built from the bytes of the very file that was measured, at the em size in pixels, without
  // hinting.
  return QRawFont(FFile->Data(), EmPixels(), QFont::PreferNoHinting);
}

QGlyphRun TFontMetrics::GlyphRun(const QRawFont& raw, QStringView text, int x, int baseline,
                                 TFontStyles style) const {
  QList<quint32> glyphs;
  QList<QPointF> positions;
  for (qsizetype i = 0; i < text.size(); ++i) {
    char32_t c = text[i].unicode();
    if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate()) {
      c = QChar::surrogateToUcs4(text[i], text[i + 1]);
      ++i;
    }
    // Every character advances x by its measured width, so positions agree with TextWidth; control
    // codes advance but add no glyph.
    int advance = CharWidth(c);
    if (c >= 0x20 && !(c >= 0x7F && c < 0xA0)) {
      glyphs << quint32(FFile->GlyphIndex(c));
      positions << QPointF(x, baseline);
    }
    x += advance;
  }
  QGlyphRun run;
  run.setRawFont(raw);
  run.setGlyphIndexes(glyphs);
  run.setPositions(positions);
  run.setUnderline(style.Contains(fsUnderline));
  run.setStrikeOut(style.Contains(fsStrikeOut));
  return run;
}

}  // namespace lxr
