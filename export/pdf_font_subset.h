#pragma once

// A TrueType font program cut down to the glyphs a PDF file shows, for embedding under a
// CIDFontType2 font whose CIDs are the glyph numbers of the subset.

#include <QByteArray>
#include <vector>

namespace lxr {

class TFontFile;

// The glyphs of the subset, renumbered: `Glyphs[k]` is the original glyph that becomes glyph k.
// The first is always 0 (.notdef); glyphs that composite glyphs are built of follow the ones
// asked for.
struct TTrueTypeSubset {
  QByteArray Program;
  std::vector<int> Glyphs;
};

// The program holding `glyphs` (original numbers, in the order of their new numbers; 0 first)
// and the components they are made of: head, hhea, maxp, hmtx, loca and glyf rebuilt, the
// hinting tables (cvt, fpgm, prep) and OS/2 copied, post reduced to its header. A glyph whose
// outline data the font does not hold in range becomes an empty glyph. Raises EFOpenError when
// the font has no TrueType outlines.
TTrueTypeSubset SubsetTrueType(const TFontFile& font, const std::vector<int>& glyphs);

}  // namespace lxr
