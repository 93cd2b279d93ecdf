#pragma once

#include <QChar>
#include <QFlags>
#include <QLocale>
#include <QString>
#include <array>
#include <concepts>
#include <initializer_list>
#include <span>

#include "platform/core/currency.h"
#include "platform/core/datetime.h"
#include "platform/core/export_macro.h"
#include "platform/core/variant.h"

namespace lxr {

// The locale conventions every formatting and parsing routine reads. Date and time pictures use
// the FormatDateTime notation, where "/" and ":" stand for DateSeparator and TimeSeparator.
// Month names are indexed from 0 (January); day names from 0 (Sunday).
struct LXR_EXPORT TFormatSettings {
  QChar DecimalSeparator = u'.';
  QChar ThousandSeparator = u',';
  QChar DateSeparator = u'/';
  QChar TimeSeparator = u':';
  QChar ListSeparator = u',';
  QString ShortDateFormat = QStringLiteral("M/d/yyyy");
  QString LongDateFormat = QStringLiteral("dddd, MMMM d, yyyy");
  QString ShortTimeFormat = QStringLiteral("h:mm AMPM");
  QString LongTimeFormat = QStringLiteral("h:mm:ss AMPM");
  QString TimeAMString = QStringLiteral("AM");
  QString TimePMString = QStringLiteral("PM");
  QString CurrencyString = QStringLiteral("$");
  // Position of the symbol: 0 "$1", 1 "1$", 2 "$ 1", 3 "1 $".
  int CurrencyFormat = 0;
  // Negative amounts: 0 "($1)", 1 "-$1", 2 "$-1", 3 "$1-", 4 "(1$)", 5 "-1$", 6 "1-$", 7 "1$-",
  // 8 "-1 $", 9 "-$ 1", 10 "1 $-", 11 "$ 1-", 12 "$ -1", 13 "1- $", 14 "($ 1)", 15 "(1 $)".
  int NegCurrFormat = 0;
  int CurrencyDecimals = 2;
  std::array<QString, 12> ShortMonthNames = {
      QStringLiteral("Jan"), QStringLiteral("Feb"), QStringLiteral("Mar"), QStringLiteral("Apr"),
      QStringLiteral("May"), QStringLiteral("Jun"), QStringLiteral("Jul"), QStringLiteral("Aug"),
      QStringLiteral("Sep"), QStringLiteral("Oct"), QStringLiteral("Nov"), QStringLiteral("Dec")};
  std::array<QString, 12> LongMonthNames = {
      QStringLiteral("January"), QStringLiteral("February"), QStringLiteral("March"),
      QStringLiteral("April"),   QStringLiteral("May"),      QStringLiteral("June"),
      QStringLiteral("July"),    QStringLiteral("August"),   QStringLiteral("September"),
      QStringLiteral("October"), QStringLiteral("November"), QStringLiteral("December")};
  std::array<QString, 7> ShortDayNames = {
      QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
      QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat")};
  std::array<QString, 7> LongDayNames = {QStringLiteral("Sunday"),   QStringLiteral("Monday"),
                                         QStringLiteral("Tuesday"),  QStringLiteral("Wednesday"),
                                         QStringLiteral("Thursday"), QStringLiteral("Friday"),
                                         QStringLiteral("Saturday")};
  // Two-digit years are read into the hundred years starting this many years before now;
  // 0 puts them in the current century.
  int TwoDigitYearCenturyWindow = 50;

  // English (United States): the settings of the "C" and "POSIX" locales.
  static TFormatSettings Default() { return {}; }
  // Everything taken from one locale ("C" gives Default()).
  static TFormatSettings FromLocale(const QLocale& locale);
  // The user's locale: numbers from LC_ALL / LC_NUMERIC / LANG, dates and times from LC_ALL /
  // LC_TIME / LANG, money from LC_ALL / LC_MONETARY / LANG.
  static TFormatSettings FromEnvironment();

  bool operator==(const TFormatSettings&) const = default;
};

// The process-wide settings, filled from the user's locale on first use. Mutable: code that
// changes them for a while uses TFormatSettingsGuard.
LXR_EXPORT TFormatSettings& FormatSettings();
// Reads the user's locale again into FormatSettings().
LXR_EXPORT void LoadFormatSettingsFromLocale();

// Saves FormatSettings() and puts them back when it goes out of scope.
class LXR_EXPORT TFormatSettingsGuard {
 public:
  TFormatSettingsGuard() : FSaved(FormatSettings()) {}
  explicit TFormatSettingsGuard(const TFormatSettings& replacement) : FSaved(FormatSettings()) {
    FormatSettings() = replacement;
  }
  ~TFormatSettingsGuard() { FormatSettings() = FSaved; }
  TFormatSettingsGuard(const TFormatSettingsGuard&) = delete;
  TFormatSettingsGuard& operator=(const TFormatSettingsGuard&) = delete;

 private:
  TFormatSettings FSaved;
};

// ---- Format -------------------------------------------------------------------------------

// One argument of Format; built implicitly from the usual value types.
class LXR_EXPORT FormatArg {
 public:
  enum class Kind { Int, Int64, UInt64, Float, Curr, String, Char, Bool, Pointer, Var };

  template <std::integral T>
  requires(!std::same_as<T, bool> && !std::same_as<T, char> && !std::same_as<T, char16_t>)
      FormatArg(T value) {
    if constexpr (std::is_signed_v<T>) {
      FKind = sizeof(T) <= 4 ? Kind::Int : Kind::Int64;
      FInt = value;
    } else if constexpr (sizeof(T) < 4) {
      FKind = Kind::Int;
      FInt = value;
    } else if constexpr (sizeof(T) == 4) {
      FKind = Kind::Int64;  // an unsigned 32-bit value is kept whole
      FInt = value;
    } else {
      FKind = Kind::UInt64;
      FUInt = value;
    }
  }
  FormatArg(bool value) : FKind(Kind::Bool), FInt(value) {}
  FormatArg(char value) : FKind(Kind::Char), FString(QChar::fromLatin1(value)) {}
  FormatArg(char16_t value) : FKind(Kind::Char), FString(QChar(value)) {}
  FormatArg(QChar value) : FKind(Kind::Char), FString(value) {}
  FormatArg(double value) : FKind(Kind::Float), FFloat(value) {}
  FormatArg(long double value) : FKind(Kind::Float), FFloat(static_cast<double>(value)) {}
  FormatArg(Currency value) : FKind(Kind::Curr), FInt(value.Scaled()) {}
  FormatArg(const QString& value) : FKind(Kind::String), FString(value) {}
  FormatArg(QStringView value) : FKind(Kind::String), FString(value.toString()) {}
  FormatArg(QLatin1String value) : FKind(Kind::String), FString(value) {}
  FormatArg(const char* value) : FKind(Kind::String), FString(QString::fromUtf8(value)) {}
  FormatArg(const char16_t* value) : FKind(Kind::String), FString(QString::fromUtf16(value)) {}
  FormatArg(const void* value) : FKind(Kind::Pointer), FUInt(reinterpret_cast<quintptr>(value)) {}
  FormatArg(const Variant& value) : FKind(Kind::Var), FVariant(value) {}

  Kind ArgKind() const { return FKind; }
  qint64 IntValue() const { return FInt; }
  quint64 UIntValue() const { return FUInt; }
  double FloatValue() const { return FFloat; }
  Currency CurrValue() const { return Currency::FromScaled(FInt); }
  const QString& StringValue() const { return FString; }
  const Variant& VariantValue() const { return FVariant; }

 private:
  Kind FKind;
  qint64 FInt = 0;
  quint64 FUInt = 0;
  double FFloat = 0;
  QString FString;
  Variant FVariant;
};

// Formats the arguments by the specifiers "%" [index ":"] ["-"] [width] ["." precision] type,
// types d u e f g n m p s x (either case); "*" takes width, precision or index from the
// arguments; "%%" is a percent sign. A missing or unsuitable argument raises EConvertError
// "Format '<format>' invalid or incompatible with argument".
LXR_EXPORT QString Format(const QString& format, std::initializer_list<FormatArg> args);
LXR_EXPORT QString Format(const QString& format, std::initializer_list<FormatArg> args,
               const TFormatSettings& settings);
LXR_EXPORT QString Format(const QString& format, std::span<const FormatArg> args,
               const TFormatSettings& settings);

// ---- Numbers ------------------------------------------------------------------------------

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

LXR_EXPORT QString IntToStr(int value);
LXR_EXPORT QString IntToStr(qint64 value);
LXR_EXPORT QString UIntToStr(quint64 value);
// Upper-case hexadecimal with at least `digits` digits; negative values in two's complement
// of their width.
LXR_EXPORT QString IntToHex(int value, int digits);
LXR_EXPORT QString IntToHex(qint64 value, int digits);

// Decimal or hexadecimal ("$1F", "0x1F") with an optional sign and surrounding blanks;
// EConvertError "'<text>' is not a valid integer value" otherwise.
LXR_EXPORT int StrToInt(const QString& text);
LXR_EXPORT qint64 StrToInt64(const QString& text);
LXR_EXPORT bool TryStrToInt(const QString& text, int& out);
LXR_EXPORT bool TryStrToInt64(const QString& text, qint64& out);
LXR_EXPORT int StrToIntDef(const QString& text, int def);
LXR_EXPORT qint64 StrToInt64Def(const QString& text, qint64 def);

// General format with 15 significant digits: 1E20, 0.0001, 1E-5, 123.456.
LXR_EXPORT QString FloatToStr(double value);
LXR_EXPORT QString FloatToStr(double value, const TFormatSettings& settings);
// The number StrToFloat reads back from FloatToStr(value), found without the text: the value
// rounded to the 15 significant digits FloatToStr writes (either zero gives 0). False for what
// reads back as no number: NaN, the infinities and the top of the range, which rounds past it.
LXR_EXPORT bool TryFloatTextValue(double value, double& out);
// Precision counts significant digits (at most 18); digits are decimals for ffFixed, ffNumber
// and ffCurrency and the least number of exponent digits for ffGeneral and ffExponent.
LXR_EXPORT QString FloatToStrF(double value, TFloatFormat format, int precision, int digits);
LXR_EXPORT QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& settings);
// Picture formatting: up to three sections "positive;negative;zero" of 0 # . , E+ E- and
// literal text (quoted with " or ', or any other character).
LXR_EXPORT QString FormatFloat(const QString& format, double value);
LXR_EXPORT QString FormatFloat(const QString& format, double value, const TFormatSettings& settings);

// A number text without its sign as an amount of money: the currency symbol placed by
// CurrencyFormat, or by NegCurrFormat (with the sign) when negative.
LXR_EXPORT QString ApplyCurrencyFormat(const QString& number, bool negative, const TFormatSettings& settings);

// Money, exactly (no detour through double).
LXR_EXPORT QString CurrToStr(Currency value);
LXR_EXPORT QString CurrToStr(Currency value, const TFormatSettings& settings);
LXR_EXPORT QString CurrToStrF(Currency value, TFloatFormat format, int digits);
LXR_EXPORT QString CurrToStrF(Currency value, TFloatFormat format, int digits,
                   const TFormatSettings& settings);
LXR_EXPORT QString FormatCurr(const QString& format, Currency value);
LXR_EXPORT QString FormatCurr(const QString& format, Currency value, const TFormatSettings& settings);

// Optional sign, digits with the decimal separator, optional exponent, surrounding blanks;
// EConvertError "'<text>' is not a valid floating point value" otherwise.
LXR_EXPORT double StrToFloat(const QString& text);
LXR_EXPORT double StrToFloat(const QString& text, const TFormatSettings& settings);
LXR_EXPORT bool TryStrToFloat(const QString& text, double& out);
LXR_EXPORT bool TryStrToFloat(const QString& text, double& out, const TFormatSettings& settings);
// Same syntax, rounded exactly to four decimals.
LXR_EXPORT Currency StrToCurr(const QString& text);
LXR_EXPORT Currency StrToCurr(const QString& text, const TFormatSettings& settings);
LXR_EXPORT bool TryStrToCurr(const QString& text, Currency& out);
LXR_EXPORT bool TryStrToCurr(const QString& text, Currency& out, const TFormatSettings& settings);

// "True" / "False"; with useBoolStrs false the numbers "-1" / "0".
LXR_EXPORT QString BoolToStr(bool value, bool useBoolStrs = false);
// "True" / "False" in any case, or a number (non-zero is true).
LXR_EXPORT bool TryStrToBool(const QString& text, bool& out);
LXR_EXPORT bool StrToBool(const QString& text);

// ---- Dates and times ----------------------------------------------------------------------

LXR_EXPORT QString FormatDateTime(const QString& format, TDateTime value);
LXR_EXPORT QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& settings);
LXR_EXPORT QString DateToStr(TDateTime value);
LXR_EXPORT QString DateToStr(TDateTime value, const TFormatSettings& settings);
LXR_EXPORT QString TimeToStr(TDateTime value);
LXR_EXPORT QString TimeToStr(TDateTime value, const TFormatSettings& settings);
// Date and long time; the time is left out at midnight.
LXR_EXPORT QString DateTimeToStr(TDateTime value);
LXR_EXPORT QString DateTimeToStr(TDateTime value, const TFormatSettings& settings);

// Dates are read as two or three numbers in the order of ShortDateFormat, separated by
// DateSeparator (two numbers: the current year); times as hours and minutes, optional seconds
// and fraction, optional AM/PM designator.
LXR_EXPORT TDateTime StrToDate(const QString& text);
LXR_EXPORT TDateTime StrToDate(const QString& text, const TFormatSettings& settings);
LXR_EXPORT TDateTime StrToTime(const QString& text);
LXR_EXPORT TDateTime StrToTime(const QString& text, const TFormatSettings& settings);
LXR_EXPORT TDateTime StrToDateTime(const QString& text);
LXR_EXPORT TDateTime StrToDateTime(const QString& text, const TFormatSettings& settings);
LXR_EXPORT bool TryStrToDate(const QString& text, TDateTime& out);
LXR_EXPORT bool TryStrToDate(const QString& text, TDateTime& out, const TFormatSettings& settings);
LXR_EXPORT bool TryStrToTime(const QString& text, TDateTime& out);
LXR_EXPORT bool TryStrToTime(const QString& text, TDateTime& out, const TFormatSettings& settings);
LXR_EXPORT bool TryStrToDateTime(const QString& text, TDateTime& out);
LXR_EXPORT bool TryStrToDateTime(const QString& text, TDateTime& out, const TFormatSettings& settings);

// ---- Text ---------------------------------------------------------------------------------

// Remove characters up to U+0020 (blanks and control characters).
LXR_EXPORT QString Trim(const QString& text);
LXR_EXPORT QString TrimLeft(const QString& text);
LXR_EXPORT QString TrimRight(const QString& text);

// ASCII letters only.
LXR_EXPORT QString UpperCase(const QString& text);
LXR_EXPORT QString LowerCase(const QString& text);
LXR_EXPORT int CompareStr(const QString& a, const QString& b);
LXR_EXPORT int CompareText(const QString& a, const QString& b);
LXR_EXPORT bool SameText(const QString& a, const QString& b);

// By the current locale (QLocale()): full Unicode case mapping and collation. Distinct texts
// never compare equal: ties of the collation are broken by code units.
LXR_EXPORT QString AnsiUpperCase(const QString& text);
LXR_EXPORT QString AnsiLowerCase(const QString& text);
LXR_EXPORT int AnsiCompareStr(const QString& a, const QString& b);
LXR_EXPORT int AnsiCompareText(const QString& a, const QString& b);
LXR_EXPORT bool AnsiSameStr(const QString& a, const QString& b);
LXR_EXPORT bool AnsiSameText(const QString& a, const QString& b);

// The text in single quotes, inner quotes doubled.
LXR_EXPORT QString QuotedStr(const QString& text);

enum TReplaceFlag { rfReplaceAll = 1, rfIgnoreCase = 2 };
Q_DECLARE_FLAGS(TReplaceFlags, TReplaceFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TReplaceFlags)

LXR_EXPORT QString StringReplace(const QString& text, const QString& oldPattern, const QString& newPattern,
                      TReplaceFlags flags = {});

}  // namespace lxr
