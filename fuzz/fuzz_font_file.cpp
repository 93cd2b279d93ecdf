// Feeds arbitrary bytes to the TrueType table reader: reading must raise EFOpenError or give a
// font, never crash, hang or read outside its input; a font that reads answers every glyph and
// metrics question without raising, with glyphs inside the font.
#include <cstdint>

#include "platform/core/exceptions.h"
#include "platform/graphics/font_metrics.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  std::shared_ptr<const lxr::TFontFile> font;
  try {
    font =
        lxr::TFontFile::FromData(QByteArray(reinterpret_cast<const char*>(data), qsizetype(size)));
  } catch (const lxr::EFOpenError&) {
    return 0;
  }
  // What the metrics and the glyph runs ask of a face: Latin-1, a few other planes, the symbol
  // area and the ends of the code space.
  static const char32_t kSamples[] = {0x41,   0xE9,    0x20AC,  0x3042,   0xF041,  0xFFFD,
                                      0xFFFF, 0x1F600, 0x10000, 0x10FFFF, 0x110000};
  auto glyph = [&](char32_t c) {
    const int g = font->GlyphIndex(c);
    if (g < 0 || (g > 0 && g >= font->GlyphCount())) __builtin_trap();
    (void)font->GlyphAdvance(g);
  };
  for (char32_t c = 0; c < 0x100; ++c) glyph(c);
  for (char32_t c : kSamples) glyph(c);
  (void)font->GlyphAdvance(-1);
  (void)font->GlyphAdvance(font->GlyphCount());
  if (int(font->GlyphAdvances().size()) != font->GlyphCount()) __builtin_trap();
  for (const char* tag : {"head", "hhea", "maxp", "hmtx", "cmap", "OS/2", "post", "name", "cvt"})
    (void)font->Table(tag);
  (void)font->FamilyName();
  (void)font->PostScriptName();
  return 0;
}
