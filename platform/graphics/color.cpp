/*
 * Converts colours between the numeric TColor form, plain RGB and text. ColorIdents holds one name
 * table that both ColorToString and StringToColor read, so a colour listed there is written and
 * parsed by name. ColorToRGB turns a system colour into a fixed default RGB through its own table
 * and keeps only the low 24 bits of any other value. Text is a known name, a '$' followed by
 * hexadecimal digits, or a decimal number.
 */
#include "platform/graphics/color.h"

#include <iterator>

#include "platform/core/exceptions.h"

namespace lxr {

// The table is built once, on the first call, as a function-local static. Both directions of
// conversion use it, so an entry added here is both printed and parsed.
const TIntIdents& ColorIdents() {
  static const TIntIdents idents(QStringLiteral("TColor"),
                                 {{clBlack, QStringLiteral("clBlack")},
                                  {clMaroon, QStringLiteral("clMaroon")},
                                  {clGreen, QStringLiteral("clGreen")},
                                  {clOlive, QStringLiteral("clOlive")},
                                  {clNavy, QStringLiteral("clNavy")},
                                  {clPurple, QStringLiteral("clPurple")},
                                  {clTeal, QStringLiteral("clTeal")},
                                  {clGray, QStringLiteral("clGray")},
                                  {clSilver, QStringLiteral("clSilver")},
                                  {clRed, QStringLiteral("clRed")},
                                  {clLime, QStringLiteral("clLime")},
                                  {clYellow, QStringLiteral("clYellow")},
                                  {clBlue, QStringLiteral("clBlue")},
                                  {clFuchsia, QStringLiteral("clFuchsia")},
                                  {clAqua, QStringLiteral("clAqua")},
                                  {clWhite, QStringLiteral("clWhite")},
                                  {clMoneyGreen, QStringLiteral("clMoneyGreen")},
                                  {clSkyBlue, QStringLiteral("clSkyBlue")},
                                  {clCream, QStringLiteral("clCream")},
                                  {clMedGray, QStringLiteral("clMedGray")},
                                  {clScrollBar, QStringLiteral("clScrollBar")},
                                  {clBackground, QStringLiteral("clBackground")},
                                  {clActiveCaption, QStringLiteral("clActiveCaption")},
                                  {clInactiveCaption, QStringLiteral("clInactiveCaption")},
                                  {clMenu, QStringLiteral("clMenu")},
                                  {clWindow, QStringLiteral("clWindow")},
                                  {clWindowFrame, QStringLiteral("clWindowFrame")},
                                  {clMenuText, QStringLiteral("clMenuText")},
                                  {clWindowText, QStringLiteral("clWindowText")},
                                  {clCaptionText, QStringLiteral("clCaptionText")},
                                  {clActiveBorder, QStringLiteral("clActiveBorder")},
                                  {clInactiveBorder, QStringLiteral("clInactiveBorder")},
                                  {clAppWorkSpace, QStringLiteral("clAppWorkSpace")},
                                  {clHighlight, QStringLiteral("clHighlight")},
                                  {clHighlightText, QStringLiteral("clHighlightText")},
                                  {clBtnFace, QStringLiteral("clBtnFace")},
                                  {clBtnShadow, QStringLiteral("clBtnShadow")},
                                  {clGrayText, QStringLiteral("clGrayText")},
                                  {clBtnText, QStringLiteral("clBtnText")},
                                  {clInactiveCaptionText, QStringLiteral("clInactiveCaptionText")},
                                  {clBtnHighlight, QStringLiteral("clBtnHighlight")},
                                  {cl3DDkShadow, QStringLiteral("cl3DDkShadow")},
                                  {cl3DLight, QStringLiteral("cl3DLight")},
                                  {clInfoText, QStringLiteral("clInfoText")},
                                  {clInfoBk, QStringLiteral("clInfoBk")},
                                  {clNone, QStringLiteral("clNone")},
                                  {clDefault, QStringLiteral("clDefault")}});
  return idents;
}

// A colour with the clSystemColor bit set is looked up by its low byte in kSystem. For example, a
// system colour whose low byte is 5 answers the clWindow entry, white. Any other colour keeps its
// RGB bits only.
TColor ColorToRGB(TColor color) {
  // Indexed by the low byte of a system colour.
  static constexpr TColor kSystem[] = {
      RGBColor(192, 192, 192),  // clScrollBar
      RGBColor(0, 128, 128),    // clBackground
      RGBColor(0, 0, 128),      // clActiveCaption
      RGBColor(128, 128, 128),  // clInactiveCaption
      RGBColor(192, 192, 192),  // clMenu
      RGBColor(255, 255, 255),  // clWindow
      RGBColor(0, 0, 0),        // clWindowFrame
      RGBColor(0, 0, 0),        // clMenuText
      RGBColor(0, 0, 0),        // clWindowText
      RGBColor(255, 255, 255),  // clCaptionText
      RGBColor(192, 192, 192),  // clActiveBorder
      RGBColor(192, 192, 192),  // clInactiveBorder
      RGBColor(128, 128, 128),  // clAppWorkSpace
      RGBColor(0, 0, 128),      // clHighlight
      RGBColor(255, 255, 255),  // clHighlightText
      RGBColor(192, 192, 192),  // clBtnFace
      RGBColor(128, 128, 128),  // clBtnShadow
      RGBColor(128, 128, 128),  // clGrayText
      RGBColor(0, 0, 0),        // clBtnText
      RGBColor(192, 192, 192),  // clInactiveCaptionText
      RGBColor(255, 255, 255),  // clBtnHighlight
      RGBColor(0, 0, 0),        // cl3DDkShadow
      RGBColor(223, 223, 223),  // cl3DLight
      RGBColor(0, 0, 0),        // clInfoText
      RGBColor(255, 255, 225),  // clInfoBk
  };
  if (color & clSystemColor) {
    const unsigned index = unsigned(color) & 0xFF;
    // The table has 25 entries; a low byte of 25 or more answers black rather than reading past
    // the end.
    return index < std::size(kSystem) ? kSystem[index] : clBlack;
  }
  // Clearing bits 24 and up leaves only the red, green and blue bytes, so a flag held in the high
  // byte does not reach the caller.
  return color & 0xFFFFFF;
}

// A colour with a name is written as that name. Any other colour is written as '$' and eight
// upper-case hexadecimal digits of the full 32-bit value; for example, 0x00123456 with no name
// gives "$00123456".
QString ColorToString(TColor color) {
  if (auto name = ColorIdents().ToIdent(color)) return *name;
  return QStringLiteral("$%1").arg(uint32_t(color), 8, 16, QLatin1Char('0')).toUpper();
}

// The surrounding spaces are trimmed, then a name is tried before any number, so a name always
// wins over a numeric reading.
TColor StringToColor(const QString& text) {
  const QString t = text.trimmed();
  if (auto value = ColorIdents().FromIdent(t)) return *value;
  bool ok = false;
  // The text is parsed into 64 bits so that both signed and unsigned 32-bit spellings are
  // accepted; "-1" and "$FFFFFFFF" both end up as the bits 0xFFFFFFFF.
  qint64 v = t.startsWith(QLatin1Char('$')) ? t.mid(1).toLongLong(&ok, 16) : t.toLongLong(&ok, 10);
  // Text that does not parse, or that falls outside INT32_MIN..UINT32_MAX, raises EConvertError.
  // The message quotes the untrimmed input.
  if (!ok || v < INT32_MIN || v > qint64(UINT32_MAX))
    throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
  // Converting to uint32_t keeps the low 32 bits, so a negative input keeps its two's-complement
  // pattern.
  return TColor(uint32_t(v));
}

}  // namespace lxr
