#pragma once

// Display formats: the short texts of "@" codes with which expression and system-data objects
// (and the format dialog's sample) turn a value's text into the text to print, such as
// "@N @ND2 @NT, @NR0.01 " or "@D @DS @T @TS ". Four families: text ("@C "), number ("@N "),
// date ("@D ") and time ("@T "); date and time may stand together.
//
// A code is "@", its letters, an argument running up to the next blank, and that blank. Codes
// may stand in any order and the first of each counts; text that is no code is passed over.
// An argument is not searched for codes, and the edit mask after "@M" (which runs to the end
// of the format) neither. A character argument that is empty stands for the blank.
//
// Number arguments read from stored formats are kept sane: "@ND" is clamped to 0..18 decimals,
// other numeric codes outside their choices take their default, a rounding step "@NR" that is
// not a positive number rounds nothing, and "@NL" pads to at most 1,000 characters.

#include <QString>
#include <QStringView>
#include <optional>

#include "platform/core/export_macro.h"
#include "platform/core/mask_format.h"
#include "platform/core/sysutils.h"

namespace lxr {

// A display format read once, applied to any number of values. Applying never changes the
// settings it is given or the process-wide ones.
class LXR_EXPORT TDisplayFormat {
 public:
  TDisplayFormat() = default;
  explicit TDisplayFormat(QStringView format);

  // The text to print for Value (see GetTextByFormat); raises what the platform routines raise.
  QString Apply(const QString& value, int len, const TFormatSettings& settings) const;
  // The same for the value whose text is FloatToStr(value, settings), without the text where
  // the format reads a number.
  QString Apply(double value, int len, const TFormatSettings& settings) const;
  // Whether Apply pads to len.
  bool UsesWidth() const { return FFamily == Family::Number && FLeadingZeros; }

 private:
  enum class Family : char { None, Text, Number, DateTime };
  enum class TextCase : char { Keep, Upper, Lower, Proper };
  enum class NumberKind : char { General, Currency, Custom };

  QString ApplyText(const QString& value, const TFormatSettings& settings) const;
  QString ApplyNumber(const QString& value, int len, const TFormatSettings& settings) const;
  QString NumberText(double value, int len, const TFormatSettings& settings) const;
  QString ApplyDateTime(const QString& value, const TFormatSettings& settings) const;
  QString DateTimeText(double value, const TFormatSettings& settings) const;
  QString WithSign(const QString& number, bool negative) const;

  Family FFamily = Family::None;

  // Text.
  TextCase FCase = TextCase::Keep;
  bool FTrim = false;
  bool FHasMask = false;
  TEditMask FMask;

  // Number.
  NumberKind FNumberKind = NumberKind::Custom;
  bool FBlankZero = false;
  bool FScientific = false;
  bool FLeadingZeros = false;
  bool FCurrency = false;
  bool FHasSymbol = false;
  int FDecimals = -1;          // -1: the settings' currency decimals
  int FNegativeStyle = 1;      // 1 "-1", 2 "1-", 3 "(1)"
  int FSymbolPosition = -1;    // 0..3; -1: the settings' position; -2: no symbol
  int FNegCurrencyStyle = -1;  // 0..15; -1: the symbol goes around the signed number
  double FStep = 0;            // rounding step; 0: none
  bool FPlainFixed = false;    // digits and a separator only: written without the picture
  QChar FDecimalSeparator;     // null: the settings'
  QChar FThousandSeparator;    // null: no grouping
  QString FSymbol;

  // The picture of a custom number with its decimals given, or of a date and time.
  QString FPicture;

  // Date and time.
  QChar FDateSeparator;                         // null: the settings'
  QChar FTimeSeparator;                         // null: the settings'
  std::optional<QString> FAMString, FPMString;  // none: the settings'
};

// The text to print for Value, the text of a value (numbers and dates as float text), under
// Format. Len is how many "0" characters fit the object (0: unknown), for "@NL". A format
// without a family code, and a value the format cannot read (a date or number format on text
// that is not a number) or any other failure inside, give Value unchanged. Reads the
// process-wide settings and never changes them. Formats are read once and kept.
LXR_EXPORT QString GetTextByFormat(const QString& Value, const QString& Format, int Len);
// The same for a value given as a Variant, whose text is VarToStr(Value): a number is formatted
// from the number, without writing and reading its text.
LXR_EXPORT QString GetTextByFormat(const Variant& Value, const QString& Format, int Len);
// Whether Len changes what GetTextByFormat gives under Format ("@NL"), so callers measure the
// object only when it does.
LXR_EXPORT bool FormatUsesWidth(const QString& Format);

}  // namespace lxr
