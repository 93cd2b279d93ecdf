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
#include "platform/core/variant.h"

namespace lxr {

// The locale conventions every formatting and parsing routine reads. Date and time pictures use
// the FormatDateTime notation, where "/" and ":" stand for DateSeparator and TimeSeparator.
// Month names are indexed from 0 (January); day names from 0 (Sunday).
struct TFormatSettings {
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
TFormatSettings& FormatSettings();
// Reads the user's locale again into FormatSettings().
void LoadFormatSettingsFromLocale();

// Saves FormatSettings() and puts them back when it goes out of scope.
class TFormatSettingsGuard {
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
class FormatArg {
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
QString Format(const QString& format, std::initializer_list<FormatArg> args);
QString Format(const QString& format, std::initializer_list<FormatArg> args,
               const TFormatSettings& settings);
QString Format(const QString& format, std::span<const FormatArg> args,
               const TFormatSettings& settings);

// ---- Numbers ------------------------------------------------------------------------------

enum TFloatFormat { ffGeneral, ffExponent, ffFixed, ffNumber, ffCurrency };

QString IntToStr(int value);
QString IntToStr(qint64 value);
QString UIntToStr(quint64 value);
// Upper-case hexadecimal with at least `digits` digits; negative values in two's complement
// of their width.
QString IntToHex(int value, int digits);
QString IntToHex(qint64 value, int digits);

// Decimal or hexadecimal ("$1F", "0x1F") with an optional sign and surrounding blanks;
// EConvertError "'<text>' is not a valid integer value" otherwise.
int StrToInt(const QString& text);
qint64 StrToInt64(const QString& text);
bool TryStrToInt(const QString& text, int& out);
bool TryStrToInt64(const QString& text, qint64& out);
int StrToIntDef(const QString& text, int def);
qint64 StrToInt64Def(const QString& text, qint64 def);

// General format with 15 significant digits: 1E20, 0.0001, 1E-5, 123.456.
QString FloatToStr(double value);
QString FloatToStr(double value, const TFormatSettings& settings);
// Precision counts significant digits (at most 18); digits are decimals for ffFixed, ffNumber
// and ffCurrency and the least number of exponent digits for ffGeneral and ffExponent.
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits);
QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& settings);
// Picture formatting: up to three sections "positive;negative;zero" of 0 # . , E+ E- and
// literal text (quoted with " or ', or any other character).
QString FormatFloat(const QString& format, double value);
QString FormatFloat(const QString& format, double value, const TFormatSettings& settings);

// A number text without its sign as an amount of money: the currency symbol placed by
// CurrencyFormat, or by NegCurrFormat (with the sign) when negative.
QString ApplyCurrencyFormat(const QString& number, bool negative, const TFormatSettings& settings);

// Money, exactly (no detour through double).
QString CurrToStr(Currency value);
QString CurrToStr(Currency value, const TFormatSettings& settings);
QString CurrToStrF(Currency value, TFloatFormat format, int digits);
QString CurrToStrF(Currency value, TFloatFormat format, int digits,
                   const TFormatSettings& settings);
QString FormatCurr(const QString& format, Currency value);
QString FormatCurr(const QString& format, Currency value, const TFormatSettings& settings);

// Optional sign, digits with the decimal separator, optional exponent, surrounding blanks;
// EConvertError "'<text>' is not a valid floating point value" otherwise.
double StrToFloat(const QString& text);
double StrToFloat(const QString& text, const TFormatSettings& settings);
bool TryStrToFloat(const QString& text, double& out);
bool TryStrToFloat(const QString& text, double& out, const TFormatSettings& settings);
// Same syntax, rounded exactly to four decimals.
Currency StrToCurr(const QString& text);
Currency StrToCurr(const QString& text, const TFormatSettings& settings);
bool TryStrToCurr(const QString& text, Currency& out);
bool TryStrToCurr(const QString& text, Currency& out, const TFormatSettings& settings);

// "True" / "False"; with useBoolStrs false the numbers "-1" / "0".
QString BoolToStr(bool value, bool useBoolStrs = false);
// "True" / "False" in any case, or a number (non-zero is true).
bool TryStrToBool(const QString& text, bool& out);
bool StrToBool(const QString& text);

// ---- Dates and times ----------------------------------------------------------------------

QString FormatDateTime(const QString& format, TDateTime value);
QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& settings);
QString DateToStr(TDateTime value);
QString DateToStr(TDateTime value, const TFormatSettings& settings);
QString TimeToStr(TDateTime value);
QString TimeToStr(TDateTime value, const TFormatSettings& settings);
// Date and long time; the time is left out at midnight.
QString DateTimeToStr(TDateTime value);
QString DateTimeToStr(TDateTime value, const TFormatSettings& settings);

// Dates are read as two or three numbers in the order of ShortDateFormat, separated by
// DateSeparator (two numbers: the current year); times as hours and minutes, optional seconds
// and fraction, optional AM/PM designator.
TDateTime StrToDate(const QString& text);
TDateTime StrToDate(const QString& text, const TFormatSettings& settings);
TDateTime StrToTime(const QString& text);
TDateTime StrToTime(const QString& text, const TFormatSettings& settings);
TDateTime StrToDateTime(const QString& text);
TDateTime StrToDateTime(const QString& text, const TFormatSettings& settings);
bool TryStrToDate(const QString& text, TDateTime& out);
bool TryStrToDate(const QString& text, TDateTime& out, const TFormatSettings& settings);
bool TryStrToTime(const QString& text, TDateTime& out);
bool TryStrToTime(const QString& text, TDateTime& out, const TFormatSettings& settings);
bool TryStrToDateTime(const QString& text, TDateTime& out);
bool TryStrToDateTime(const QString& text, TDateTime& out, const TFormatSettings& settings);

// ---- Text ---------------------------------------------------------------------------------

// Remove characters up to U+0020 (blanks and control characters).
QString Trim(const QString& text);
QString TrimLeft(const QString& text);
QString TrimRight(const QString& text);

// ASCII letters only.
QString UpperCase(const QString& text);
QString LowerCase(const QString& text);
int CompareStr(const QString& a, const QString& b);
int CompareText(const QString& a, const QString& b);
bool SameText(const QString& a, const QString& b);

// By the current locale (QLocale()): full Unicode case mapping and collation. Distinct texts
// never compare equal: ties of the collation are broken by code units.
QString AnsiUpperCase(const QString& text);
QString AnsiLowerCase(const QString& text);
int AnsiCompareStr(const QString& a, const QString& b);
int AnsiCompareText(const QString& a, const QString& b);
bool AnsiSameStr(const QString& a, const QString& b);
bool AnsiSameText(const QString& a, const QString& b);

// The text in single quotes, inner quotes doubled.
QString QuotedStr(const QString& text);

enum TReplaceFlag { rfReplaceAll = 1, rfIgnoreCase = 2 };
Q_DECLARE_FLAGS(TReplaceFlags, TReplaceFlag)
Q_DECLARE_OPERATORS_FOR_FLAGS(TReplaceFlags)

QString StringReplace(const QString& text, const QString& oldPattern, const QString& newPattern,
                      TReplaceFlags flags = {});

}  // namespace lxr
