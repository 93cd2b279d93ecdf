/*
 * A font description that the property system can read and write, and that tells a listener
 * whenever it really changes. Each setter, and Assign, compares with the held value first and
 * calls Changed only on a difference, and Changed calls OnChange if one is set. Size is not a
 * field but a view of Height at 96 pixels per inch, so DeclareProperties marks it as not stored
 * and only Height is written out. CharsetIdents supplies the names shown and read for charset
 * numbers.
 */
#include "platform/graphics/font.h"

#include <algorithm>
#include <cmath>

namespace lxr {

LXR_IMPLEMENT_CLASS(TFont, TPersistent)

const TIntIdents& CharsetIdents() {
  // Built on the first call and kept for the process, so every caller gets the same table and the
  // address handed to the property table stays valid.
  static const TIntIdents idents(QStringLiteral("TFontCharset"),
                                 {{ANSI_CHARSET, QStringLiteral("ANSI_CHARSET")},
                                  {DEFAULT_CHARSET, QStringLiteral("DEFAULT_CHARSET")},
                                  {SYMBOL_CHARSET, QStringLiteral("SYMBOL_CHARSET")},
                                  {MAC_CHARSET, QStringLiteral("MAC_CHARSET")},
                                  {SHIFTJIS_CHARSET, QStringLiteral("SHIFTJIS_CHARSET")},
                                  {HANGEUL_CHARSET, QStringLiteral("HANGEUL_CHARSET")},
                                  {JOHAB_CHARSET, QStringLiteral("JOHAB_CHARSET")},
                                  {GB2312_CHARSET, QStringLiteral("GB2312_CHARSET")},
                                  {CHINESEBIG5_CHARSET, QStringLiteral("CHINESEBIG5_CHARSET")},
                                  {GREEK_CHARSET, QStringLiteral("GREEK_CHARSET")},
                                  {TURKISH_CHARSET, QStringLiteral("TURKISH_CHARSET")},
                                  {VIETNAMESE_CHARSET, QStringLiteral("VIETNAMESE_CHARSET")},
                                  {HEBREW_CHARSET, QStringLiteral("HEBREW_CHARSET")},
                                  {ARABIC_CHARSET, QStringLiteral("ARABIC_CHARSET")},
                                  {BALTIC_CHARSET, QStringLiteral("BALTIC_CHARSET")},
                                  {RUSSIAN_CHARSET, QStringLiteral("RUSSIAN_CHARSET")},
                                  {THAI_CHARSET, QStringLiteral("THAI_CHARSET")},
                                  {EASTEUROPE_CHARSET, QStringLiteral("EASTEUROPE_CHARSET")},
                                  {OEM_CHARSET, QStringLiteral("OEM_CHARSET")}});
  return idents;
}

void TFont::DeclareProperties(TPropertyTable& table) {
  // Size covers the same span as Height: 16384 pixels times 72 over 96 gives 12288 points either
  // way. Escapement is not declared, so it is neither shown nor stored.
  table.For<TFont>()
      .Integer("Charset", &TFont::Charset, &TFont::SetCharset)
      .Type("TFontCharset", &CharsetIdents())
      .Range(0, 255)
      .Integer("Color", &TFont::Color, &TFont::SetColor)
      .Type("TColor", &ColorIdents())
      .Integer("Height", &TFont::Height, &TFont::SetHeight)
      .Range(-kMaxFontHeight, kMaxFontHeight)
      .String("Name", &TFont::Name, &TFont::SetName)
      .Enum("Pitch", &TFont::Pitch, &TFont::SetPitch, fpDefault)
      .Integer("Size", &TFont::Size, &TFont::SetSize)
      .Range(-kMaxFontHeight * 72 / kScreenPixelsPerInch,
             kMaxFontHeight * 72 / kScreenPixelsPerInch)
      .Stored(false)
      .Set("Style", &TFont::Style, &TFont::SetStyle, "TFontStyles");
}

TFont::TFont() = default;

void TFont::Assign(const TPersistent* source) {
  // Fonts are copied from fonts many times a page: the exact class is told without a cast.
  const TFont* f = source && &source->ClassType() == &TFont::StaticClass()
                       ? static_cast<const TFont*>(source)
                       : dynamic_cast<const TFont*>(source);
  if (f) {
    // Like the setters, a copy that changes nothing tells nobody: objects drawn one after
    // another assign their fonts to the canvas, mostly the same one again.
    if (FName == f->FName && FHeight == f->FHeight && FStyle == f->FStyle && FColor == f->FColor &&
        FCharset == f->FCharset && FPitch == f->FPitch && FEscapement == f->FEscapement)
      return;
    // All seven fields are copied together; OnChange is not, so the listener stays with its own
    // font.
    FName = f->FName;
    FHeight = f->FHeight;
    FStyle = f->FStyle;
    FColor = f->FColor;
    FCharset = f->FCharset;
    FPitch = f->FPitch;
    FEscapement = f->FEscapement;
    Changed();
    return;
  }
  // Any source that is not a font goes to the base class.
  TPersistent::Assign(source);
}

void TFont::SetName(const QString& name) {
  // An empty name is ignored, so a name set through here is never empty.
  if (name.isEmpty() || name == FName) return;
  FName = name;
  Changed();
}

int TFont::Size() const {
  // Height -> points, rounded like a MulDiv.
  return -int(std::lround(double(FHeight) * 72.0 / kScreenPixelsPerInch));
}

void TFont::SetSize(int points) {
  // Example: 12 points gives -12 * 96 / 72 = -16, a character height of 16 pixels; SetHeight then
  // bounds and compares it.
  const double height = -double(points) * kScreenPixelsPerInch / 72.0;
  SetHeight(ClampedRead<int>(height, -kMaxFontHeight, kMaxFontHeight));
}

void TFont::SetHeight(int height) {
  // Bounding before the comparison makes 20000 and 16384 the same request, so the second raises no
  // change.
  height = BoundFontHeight(height);
  if (height == FHeight) return;
  FHeight = height;
  Changed();
}

void TFont::SetStyle(TFontStyles style) {
  if (style == FStyle) return;
  FStyle = style;
  Changed();
}

void TFont::SetColor(TColor color) {
  if (color == FColor) return;
  FColor = color;
  Changed();
}

void TFont::SetCharset(TFontCharset charset) {
  if (charset == FCharset) return;
  FCharset = charset;
  Changed();
}

void TFont::SetPitch(TFontPitch pitch) {
  if (pitch == FPitch) return;
  FPitch = pitch;
  Changed();
}

void TFont::SetEscapement(int tenths) {
  if (tenths == FEscapement) return;
  FEscapement = tenths;
  Changed();
}

// Compares exactly the fields Assign copies, so a font equals its source after Assign; the
// listener is not compared.
bool TFont::operator==(const TFont& o) const {
  return FName == o.FName && FHeight == o.FHeight && FStyle == o.FStyle && FColor == o.FColor &&
         FCharset == o.FCharset && FPitch == o.FPitch && FEscapement == o.FEscapement;
}

void TFont::Changed() {
  if (OnChange) OnChange(this);
}

}  // namespace lxr
