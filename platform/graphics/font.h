#pragma once

#include <QString>
#include <functional>

#include "platform/core/checked.h"
#include "platform/core/export_macro.h"
#include "platform/core/object.h"
#include "platform/core/typeinfo.h"
#include "platform/graphics/color.h"

namespace lxr {

LXR_ENUM(TFontStyle, fsBold, fsItalic, fsUnderline, fsStrikeOut)
using TFontStyles = TSet<TFontStyle>;
LXR_ENUM(TFontPitch, fpDefault, fpVariable, fpFixed)
using TFontCharset = int;

constexpr TFontCharset ANSI_CHARSET = 0;
constexpr TFontCharset DEFAULT_CHARSET = 1;
constexpr TFontCharset SYMBOL_CHARSET = 2;
constexpr TFontCharset MAC_CHARSET = 77;
constexpr TFontCharset SHIFTJIS_CHARSET = 128;
constexpr TFontCharset HANGEUL_CHARSET = 129;
constexpr TFontCharset JOHAB_CHARSET = 130;
constexpr TFontCharset GB2312_CHARSET = 134;
constexpr TFontCharset CHINESEBIG5_CHARSET = 136;
constexpr TFontCharset GREEK_CHARSET = 161;
constexpr TFontCharset TURKISH_CHARSET = 162;
constexpr TFontCharset VIETNAMESE_CHARSET = 163;
constexpr TFontCharset HEBREW_CHARSET = 177;
constexpr TFontCharset ARABIC_CHARSET = 178;
constexpr TFontCharset BALTIC_CHARSET = 186;
constexpr TFontCharset RUSSIAN_CHARSET = 204;
constexpr TFontCharset THAI_CHARSET = 222;
constexpr TFontCharset EASTEUROPE_CHARSET = 238;
constexpr TFontCharset OEM_CHARSET = 255;

LXR_EXPORT const TIntIdents& CharsetIdents();

// Logical pixels per inch of the drawing model ("screen pixels").
constexpr int kScreenPixelsPerInch = 96;

// The tallest font, in pixels either way (170 inches): taller text has no use on a page, and
// what is derived from a height (ascent plus descent, tab stops of several average character
// widths, the em size of a negated height) stays far inside an int.
constexpr int kMaxFontHeight = 16384;
// A height from wherever it came, cut back to the bound.
constexpr int BoundFontHeight(int height) {
  return ClampedRead<int>(height, -kMaxFontHeight, kMaxFontHeight);
}

// A font description. Size (points) and Height (pixels, negative for the character height)
// are two views of one value at 96 pixels per inch.
class LXR_EXPORT TFont : public TPersistent {
  LXR_OBJECT(TFont, TPersistent)
 public:
  TFont();
  static void DeclareProperties(TPropertyTable& table);

  void Assign(const TPersistent* source) override;

  const QString& Name() const { return FName; }
  void SetName(const QString& name);
  int Size() const;
  void SetSize(int points);
  int Height() const { return FHeight; }
  void SetHeight(int height);
  TFontStyles Style() const { return FStyle; }
  void SetStyle(TFontStyles style);
  TColor Color() const { return FColor; }
  void SetColor(TColor color);
  TFontCharset Charset() const { return FCharset; }
  void SetCharset(TFontCharset charset);
  TFontPitch Pitch() const { return FPitch; }
  void SetPitch(TFontPitch pitch);
  int PixelsPerInch() const { return kScreenPixelsPerInch; }
  // Angle of the text line in tenths of a degree, counter-clockwise; part of the logical font
  // handed to the canvas, not of the stored settings.
  int Escapement() const { return FEscapement; }
  void SetEscapement(int tenths);

  bool operator==(const TFont& other) const;

  std::function<void(TObject*)> OnChange;

 protected:
  void Changed();

 private:
  QString FName = QStringLiteral("MS Sans Serif");
  int FHeight = -11;  // 8 points
  TFontStyles FStyle;
  TColor FColor = clWindowText;
  TFontCharset FCharset = DEFAULT_CHARSET;
  TFontPitch FPitch = fpDefault;
  int FEscapement = 0;
};

}  // namespace lxr
