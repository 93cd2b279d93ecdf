#pragma once

#include <QByteArray>
#include <QFont>
#include <QGlyphRun>
#include <QRawFont>
#include <QString>
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/export_macro.h"
#include "platform/graphics/font.h"

namespace lxr {

// The face that stands in for a requested family name. Layout is measured with a small set of
// installed faces so that pages come out the same on every machine: "Arial" gives
// "Liberation Sans", "Times New Roman" "Liberation Serif", "Courier New" "Liberation Mono",
// and so on; an installed face maps to itself and an unknown name to "Liberation Sans".
LXR_EXPORT QString SubstituteFontFamily(const QString& name);

// One TrueType font program, read from its file and checked: every offset and length read from
// the file is bounds-checked; a file that cannot be used raises EFOpenError.
class LXR_EXPORT TFontFile {
 public:
  // Reads and checks a TrueType file (collections and CFF outlines are refused).
  static std::shared_ptr<const TFontFile> Load(const QString& path);
  static std::shared_ptr<const TFontFile> FromData(QByteArray data, const QString& path = {});
  // The file of a substituted face in the given style, found once through fontconfig.
  static std::shared_ptr<const TFontFile> ForFace(const QString& face, bool bold, bool italic);

  const QString& Path() const { return FPath; }
  // The whole font program, as the PDF writer embeds it.
  const QByteArray& Data() const { return FData; }
  // One table by its four-letter tag ("head", "OS/2"); empty when the font has none.
  QByteArray Table(const char* tag) const;
  bool HasTable(const char* tag) const;
  QString FamilyName() const { return FFamily; }
  QString PostScriptName() const { return FPostScriptName; }

  // Design values in font units.
  int UnitsPerEm() const { return FUnitsPerEm; }
  int GlyphCount() const { return FGlyphCount; }
  int WinAscent() const { return FWinAscent; }
  int WinDescent() const { return FWinDescent; }
  int HheaAscender() const { return FHheaAscender; }
  int HheaDescender() const { return FHheaDescender; }  // negative below the baseline
  int LineGap() const { return FLineGap; }
  int AvgCharWidth() const { return FAvgCharWidth; }
  int AdvanceWidthMax() const { return FAdvanceWidthMax; }
  int CapHeight() const { return FCapHeight; }
  int XMin() const { return FBBox[0]; }
  int YMin() const { return FBBox[1]; }
  int XMax() const { return FBBox[2]; }
  int YMax() const { return FBBox[3]; }
  double ItalicAngle() const { return FItalicAngle; }
  bool IsFixedPitch() const { return FFixedPitch; }
  int WeightClass() const { return FWeightClass; }

  // Glyph of a Unicode code point through the font's Unicode cmap; 0 (.notdef) when missing.
  int GlyphIndex(char32_t codePoint) const;
  // Advance width of a glyph in font units (glyphs past the metrics table repeat the last one).
  int GlyphAdvance(int glyph) const;
  std::vector<int> GlyphAdvances() const;

 private:
  TFontFile() = default;
  void Parse();
  struct TTableEntry {
    uint32_t Tag, Offset, Length;
  };
  const TTableEntry* Find(const char* tag) const;
  int LookupFormat4(char32_t c) const;
  int LookupFormat12(char32_t c) const;

  QString FPath;
  QByteArray FData;
  std::vector<TTableEntry> FTables;
  QString FFamily, FPostScriptName;
  int FUnitsPerEm = 0, FGlyphCount = 0, FWinAscent = 0, FWinDescent = 0, FHheaAscender = 0,
      FHheaDescender = 0, FLineGap = 0, FAvgCharWidth = 0, FAdvanceWidthMax = 0, FCapHeight = 0,
      FWeightClass = 400;
  std::array<int, 4> FBBox{};
  double FItalicAngle = 0;
  bool FFixedPitch = false;
  uint32_t FHmtxOffset = 0;
  int FHMetricCount = 0;
  uint32_t FCmapOffset = 0;  // offset of the chosen subtable in the file, 0 when none
  int FCmapFormat = 0;
};

// Text metrics of one face at one pixel height and style, in integer screen pixels (96 per inch).
// Every value is the design value scaled and rounded with integer arithmetic, so it is the same
// on every machine: no hinting, no kerning, no screen resolution.
class LXR_EXPORT TFontMetrics {
 public:
  // `height` as TFont::Height: negative for the em (character) height, positive for the cell
  // height (ascent + descent); 0 takes the default of 8 points.
  static std::shared_ptr<const TFontMetrics> Get(const QString& name, int height,
                                                 TFontStyles style);
  static std::shared_ptr<const TFontMetrics> Of(const TFont& font);
  // How many faces and sizes the process-wide cache keeps at most, and how many it holds now.
  static constexpr size_t kMaxCachedMetrics = 1024;
  static size_t CachedCount();

  const QString& Face() const { return FFace; }
  bool Bold() const { return FBold; }
  bool Italic() const { return FItalic; }
  const TFontFile& File() const { return *FFile; }
  std::shared_ptr<const TFontFile> FilePtr() const { return FFile; }

  int Ascent() const { return FAscent; }
  int Descent() const { return FDescent; }
  int Height() const { return FAscent + FDescent; }
  int InternalLeading() const { return FInternalLeading; }
  int ExternalLeading() const { return FExternalLeading; }
  int AveCharWidth() const { return FAveCharWidth; }
  int MaxCharWidth() const { return FMaxCharWidth; }
  // The em size in pixels (fractional for a positive, cell-height request).
  double EmPixels() const { return double(FScaleNum) * FFile->UnitsPerEm() / FScaleDen; }

  // Font units -> pixels, rounded half up with integer arithmetic.
  int Scale(int fontUnits) const;
  // Integer advance of one code point; control characters have none.
  int CharWidth(char32_t codePoint) const;
  // Sum of the integer advances of the text's code points.
  int TextWidth(const QString& text) const;
  int TextWidth(QStringView text) const;

  // A QFont that draws with these metrics: the face at the em pixel size, no hinting, no kerning.
  // Underline and strike-out are taken from `style`.
  QFont ToQFont(TFontStyles style = {}) const;
  // The face file loaded at the exact em size without hinting, for glyph-run drawing. Each call
  // loads the font anew (a QRawFont belongs to one thread), so a drawer keeps the one it got.
  QRawFont RawFont() const;
  // The text as glyphs of `raw` (from RawFont) placed at the integer advances, the first one's
  // origin at (x, baseline), so drawing matches measuring to the pixel. Control characters have
  // no glyph.
  QGlyphRun GlyphRun(const QRawFont& raw, QStringView text, int x, int baseline,
                     TFontStyles style = {}) const;

 private:
  // Get through the process-wide cache, by the substituted face.
  static std::shared_ptr<const TFontMetrics> GetShared(const QString& name, int height, bool bold,
                                                       bool italic);
  TFontMetrics() = default;
  QString FFace;
  bool FBold = false, FItalic = false;
  std::shared_ptr<const TFontFile> FFile;
  int64_t FScaleNum = 1, FScaleDen = 1;  // pixels = units * num / den
  int FAscent = 0, FDescent = 0, FInternalLeading = 0, FExternalLeading = 0, FAveCharWidth = 0,
      FMaxCharWidth = 0;
  std::array<int, 256> FLatin{};  // advances of U+0000..U+00FF, looked up once
};

}  // namespace lxr
