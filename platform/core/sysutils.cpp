/*
 * Fills locale-dependent format settings and turns numbers, currency, integers, booleans,
 * Format-style templates, dates and times into text and back. TFormatSettings is built from a
 * QLocale or from the POSIX locale environment variables, and FormatSettings() holds one
 * process-wide instance used by the overloads that take no settings. A double or Currency value is
 * first converted to a Decimal (a digit string and an exponent) and rounded in decimal, and only
 * then laid out as general, exponent, fixed, number, currency or picture text. Reading goes the
 * other way: text is scanned into digits and an exponent and then converted in one step. Text
 * comparison either folds ASCII case only or uses a per-thread collator cached for the current
 * locale.
 */
#include "platform/core/sysutils.h"

#include <QCollator>
#include <charconv>
#include <cmath>
#include <limits>
#include <optional>
#include <string>

#include "platform/core/exceptions.h"

namespace lxr {

// ============================================================================================
// Settings
// ============================================================================================

namespace {

// A Qt date or time pattern in our picture notation. `sep` (when not null) becomes the
// placeholder ("/" or ":"); other "/" and ":" characters are quoted so they stay literal.
QString ConvertQtPattern(const QString& qt, QChar sep, QChar placeholder, bool expandYear) {
  // Examples: Qt "dd.MM.yyyy" with sep '.' gives "dd/MM/yyyy"; Qt "h:mm AP" with sep ':' gives
  // "h:mm AMPM"; Qt "mm:ss" gives "nn:ss".
  QString out;
  // A picture reads "m" as minutes only right after an hour and as a month anywhere else, so Qt
  // minutes that do not follow an hour are written as "n".
  bool afterHour = false;
  const qsizetype n = qt.size();
  for (qsizetype i = 0; i < n;) {
    const QChar c = qt[i];
    // Qt literals are quoted with apostrophes, and a doubled apostrophe inside them stands for
    // one.
    if (c == u'\'') {
      qsizetype j = i + 1;
      QString literal;
      while (j < n) {
        if (qt[j] == u'\'') {
          if (j + 1 < n && qt[j + 1] == u'\'') {
            literal += u'\'';
            j += 2;
            continue;
          }
          break;
        }
        literal += qt[j++];
      }
      // Two apostrophes with nothing between stop the scan at once, so the single apostrophe they
      // stand for is set here.
      if (j == i + 1 && j < n && qt[j] == u'\'') literal = QStringLiteral("'");  // '' alone
      i = j + 1;
      // The literal is quoted again for our pictures, with double quotes unless it contains one,
      // then with apostrophes: Qt 'de' becomes "de".
      if (literal.contains(u'"'))
        out += u'\'' + literal + u'\'';
      else
        out += u'"' + literal + u'"';
      continue;
    }
    // Only ASCII letters are fields; a run of the same letter is handled as one field.
    if (c.unicode() < 128 && c.isLetter()) {
      qsizetype run = 1;
      while (i + run < n && qt[i + run] == c) ++run;
      const char16_t l = c.unicode();
      switch (l) {
        case u'd':
          out += QString(std::min<qsizetype>(run, 4), u'd');
          afterHour = false;
          break;
        case u'M':
          out += QString(std::min<qsizetype>(run, 4), u'M');
          afterHour = false;
          break;
        case u'y':
          // Three or more Qt 'y', or expandYear, give "yyyy"; Qt "yy" stays "yy" only in long
          // patterns.
          out += run >= 3 || expandYear ? QStringLiteral("yyyy") : QStringLiteral("yy");
          afterHour = false;
          break;
        case u'h':
        case u'H':
          out += QString(std::min<qsizetype>(run, 2), u'h');
          afterHour = true;
          break;
        case u'm':
          out += QString(std::min<qsizetype>(run, 2), afterHour ? u'm' : u'n');
          afterHour = false;
          break;
        case u's':
          out += QString(std::min<qsizetype>(run, 2), u's');
          afterHour = false;
          break;
        case u'z':
          out += run >= 3 ? QStringLiteral("zzz") : QStringLiteral("z");
          break;
        case u'a':
        case u'A':
          out += QStringLiteral("AMPM");
          // Qt "ap" or "AP" is one designator, so its 'p' is consumed here instead of becoming a
          // quoted literal.
          if (run == 1 && i + 1 < n && (qt[i + 1] == u'p' || qt[i + 1] == u'P')) ++run;
          break;
        case u't':
          break;  // time zone: not part of our pictures
        default:
          // Any other ASCII letter could be read as a field by our pictures, so it is quoted.
          out += u'"' + QString(run, c) + u'"';
          break;
      }
      i += run;
      continue;
    }
    // "/" and ":" stand for the date and time separators in our pictures, so only the pattern's
    // own separator becomes one, and any other slash or colon is quoted to stay literal.
    if (!sep.isNull() && c == sep)
      out += placeholder;
    else if (c == u'/' || c == u':')
      out += u'"' + QString(c) + u'"';
    else if (c == u'"')
      out += QStringLiteral("'\"'");
    else
      out += c;
    ++i;
  }
  // Removes brackets left empty by the dropped time zone, then trims: Qt "HH:mm:ss t" gives
  // "hh:mm:ss".
  out.replace(QStringLiteral("()"), QString());
  out.replace(QStringLiteral("( )"), QString());
  return out.trimmed();
}

// The first character between two fields of a Qt pattern: its separator.
QChar PatternSeparator(const QString& qt) {
  // Examples: "dd.MM.yyyy" gives '.', "M/d/yy" gives '/', and "d MMMM yyyy" gives NUL, because
  // blanks, commas, format characters and quoted text are skipped.
  bool seenField = false;
  bool quoted = false;
  for (QChar c : qt) {
    if (c == u'\'') {
      quoted = !quoted;
      continue;
    }
    if (quoted) continue;
    if (c.unicode() < 128 && c.isLetter()) {
      seenField = true;
    } else if (seenField && !c.isSpace() && c != u',' && c.category() != QChar::Other_Format) {
      return c;
    }
  }
  return QChar();
}

// Turns a formatted amount into a shape that can be compared with the kPositive/kNegative tables:
// the symbol becomes '$' and each number becomes '1'. "-$1.50" gives "-$1"; "1,50 €" with decimal
// point ',' gives "1 $".
QString NormalizeCurrencyShape(const QLocale& locale, double value) {
  QString s = locale.toCurrencyString(value);
  const QString symbol = locale.currencySymbol();
  if (!symbol.isEmpty()) s.replace(symbol, QStringLiteral("\x01"));
  // A Unicode minus sign and no-break spaces become ASCII so the shapes can match the ASCII
  // tables.
  s.replace(QChar(0x2212), u'-');
  s.replace(QChar(0x00A0), u' ');
  s.replace(QChar(0x202F), u' ');
  const QString dec = locale.decimalPoint();
  QString out;
  bool inNumber = false;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
    // The decimal point counts as part of a number only inside a digit run, so it is never
    // mistaken for the start of one.
    const bool numeric = c.isDigit() || (inNumber && dec.contains(c));
    if (numeric) {
      if (!inNumber) out += u'1';
      inNumber = true;
    } else {
      inNumber = false;
      out += c == u'\x01' ? QChar(u'$') : c;
    }
  }
  return out;
}

void ApplyNumeric(TFormatSettings& s, const QLocale& l) {
  const QString dec = l.decimalPoint();
  const QString group = l.groupSeparator();
  if (!dec.isEmpty()) s.DecimalSeparator = dec[0];
  if (!group.isEmpty()) s.ThousandSeparator = group[0];
  // With a comma as decimal separator, lists use ';' so the two do not clash.
  s.ListSeparator = s.DecimalSeparator == u',' ? u';' : u',';
}

void ApplyTime(TFormatSettings& s, const QLocale& l) {
  const QString shortDate = l.dateFormat(QLocale::ShortFormat);
  const QString shortTime = l.timeFormat(QLocale::ShortFormat);
  const QChar dateSep = PatternSeparator(shortDate);
  const QChar timeSep = PatternSeparator(shortTime);
  // Without a separator in the pattern, '/' and ':' are used.
  s.DateSeparator = dateSep.isNull() ? QChar(u'/') : dateSep;
  s.TimeSeparator = timeSep.isNull() ? QChar(u':') : timeSep;
  // Short dates get four-digit years: a two-digit year cannot be read back unambiguously.
  s.ShortDateFormat = ConvertQtPattern(shortDate, dateSep, u'/', true);
  // With sep NUL every slash and colon of the long date is quoted, so the long date never shows
  // DateSeparator.
  s.LongDateFormat = ConvertQtPattern(l.dateFormat(QLocale::LongFormat), QChar(), u'/', false);
  s.ShortTimeFormat = ConvertQtPattern(shortTime, timeSep, u':', false);
  // The long time reuses the short time's separator.
  s.LongTimeFormat = ConvertQtPattern(l.timeFormat(QLocale::LongFormat), timeSep, u':', false);
  s.TimeAMString = l.amText();
  s.TimePMString = l.pmText();
  for (int m = 0; m < 12; ++m) {
    s.ShortMonthNames[m] = l.monthName(m + 1, QLocale::ShortFormat);
    s.LongMonthNames[m] = l.monthName(m + 1, QLocale::LongFormat);
  }
  for (int d = 0; d < 7; ++d) {
    // Index 0 holds Sunday, which Qt numbers 7; indices 1 to 6 match Qt's Monday to Saturday.
    const int qtDay = d == 0 ? 7 : d;  // Qt counts from Monday, we from Sunday
    s.ShortDayNames[d] = l.dayName(qtDay, QLocale::ShortFormat);
    s.LongDayNames[d] = l.dayName(qtDay, QLocale::LongFormat);
  }
}

void ApplyMoney(TFormatSettings& s, const QLocale& l) {
  s.CurrencyString = l.currencySymbol();
  // Currency decimals are the digits after the decimal point in a formatted 1.5: "$1.50" gives 2,
  // and a sample without the point gives 0.
  const QString sample = l.toCurrencyString(1.5);
  const QString dec = l.decimalPoint();
  const qsizetype at = dec.isEmpty() ? -1 : sample.indexOf(dec);
  int decimals = 0;
  if (at >= 0)
    for (qsizetype i = at + dec.size(); i < sample.size() && sample[i].isDigit(); ++i) ++decimals;
  s.CurrencyDecimals = decimals;

  static const char* const kPositive[] = {"$1", "1$", "$ 1", "1 $"};
  static const char* const kNegative[] = {"($1)", "-$1",  "$-1",   "$1-",  "(1$)", "-1$",
                                          "1-$",  "1$-",  "-1 $",  "-$ 1", "1 $-", "$ 1-",
                                          "$ -1", "1- $", "($ 1)", "(1 $)"};
  const QString pos = NormalizeCurrencyShape(l, 1.5);
  const QString neg = NormalizeCurrencyShape(l, -1.5);
  s.CurrencyFormat = 0;
  // The last matching shape wins; without a match CurrencyFormat stays 0.
  for (int i = 0; i < 4; ++i)
    if (pos == QLatin1String(kPositive[i])) s.CurrencyFormat = i;
  // The negative default for each positive shape is its plain minus form: "$1" to "-$1" (1), "1$"
  // to "-1$" (5), "$ 1" to "-$ 1" (9) and "1 $" to "-1 $" (8). A matching negative shape below
  // replaces it.
  static constexpr int kNegFromPos[4] = {1, 5, 9, 8};
  s.NegCurrFormat = kNegFromPos[s.CurrencyFormat];
  // The table indices are the codes ApplyCurrencyFormat uses for CurrencyFormat and NegCurrFormat.
  for (int i = 0; i < 16; ++i)
    if (neg == QLatin1String(kNegative[i])) s.NegCurrFormat = i;
}

bool IsCLocale(const QLocale& l) {
  return l.language() == QLocale::C;
}

// A codeset and a modifier are cut off, so "de_DE.UTF-8@euro" becomes "de_DE". Empty, "C", "POSIX"
// and names Qt maps to the C locale give nullopt, and the defaults then stay.
std::optional<QLocale> LocaleFromName(QString name) {
  const qsizetype at = name.indexOf(u'@');
  if (at >= 0) name.truncate(at);
  const qsizetype dot = name.indexOf(u'.');
  if (dot >= 0) name.truncate(dot);
  if (name.isEmpty() || name == QLatin1String("C") || name == QLatin1String("POSIX"))
    return std::nullopt;
  QLocale l(name);
  if (IsCLocale(l)) return std::nullopt;
  return l;
}

std::optional<QLocale> LocaleForCategory(const char* category) {
  // POSIX precedence: the first non-empty variable among LC_ALL, the category and LANG decides,
  // even when it names the C locale; the later ones are not read then.
  for (const char* var : {"LC_ALL", category, "LANG"}) {
    const QString value = qEnvironmentVariable(var);
    if (!value.isEmpty()) return LocaleFromName(value);
  }
  return std::nullopt;
}

}  // namespace

TFormatSettings TFormatSettings::FromLocale(const QLocale& locale) {
  TFormatSettings s;
  // The C locale gives the default settings unchanged.
  if (IsCLocale(locale)) return s;
  ApplyNumeric(s, locale);
  ApplyTime(s, locale);
  ApplyMoney(s, locale);
  return s;
}

TFormatSettings TFormatSettings::FromEnvironment() {
  TFormatSettings s;
  // Each group of settings comes from its own category, so numbers and dates may follow different
  // locales; a category without a locale keeps its defaults.
  if (auto l = LocaleForCategory("LC_NUMERIC")) ApplyNumeric(s, *l);
  if (auto l = LocaleForCategory("LC_TIME")) ApplyTime(s, *l);
  if (auto l = LocaleForCategory("LC_MONETARY")) ApplyMoney(s, *l);
  return s;
}

TFormatSettings& FormatSettings() {
  // Built from the environment on the first call. LoadFormatSettingsFromLocale replaces it later.
  static TFormatSettings settings = TFormatSettings::FromEnvironment();
  return settings;
}

void LoadFormatSettingsFromLocale() {
  // Reads the environment variables again, not Qt's default locale.
  FormatSettings() = TFormatSettings::FromEnvironment();
}

// ============================================================================================
// Decimal digits of numbers
// ============================================================================================

namespace {

// A number as decimal digits: value = 0.d1d2d3... * 10^Exponent. Digits carry neither leading
// nor trailing zeros; no digits means zero.
struct Decimal {
  enum Kind { Finite, NaN, Inf };
  // NaN and Inf carry no digits; only Finite values use digits and exponent.
  Kind kind = Finite;
  // Kept for zero as well (from signbit), so callers test IsZero before printing a minus.
  bool negative = false;
  std::string digits;
  // Example: 1.5 is digits "15" with exponent 1, and 0.001 is "1" with exponent -2.
  int exponent = 0;

  bool IsZero() const { return kind == Finite && digits.empty(); }
};

void StripTrailingZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  // Zero always has exponent 0, so equal zeros compare alike.
  if (d.digits.empty()) d.exponent = 0;
}

// The shortest digits that read back as the same double.
Decimal DecimalFromDouble(double v) {
  // Example: 1.5 prints as "1.5e+00", giving digits "15" and exponent 0 + 1 = 1.
  Decimal d;
  d.negative = std::signbit(v);
  if (std::isnan(v)) {
    d.kind = Decimal::NaN;
    return d;
  }
  if (std::isinf(v)) {
    d.kind = Decimal::Inf;
    return d;
  }
  if (v == 0) return d;
  char buf[64];
  // to_chars without a precision writes the shortest digits that read back as the same double.
  const auto res =
      std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  const char* p = buf;
  for (; p < res.ptr && *p != 'e'; ++p)
    if (*p != '.') d.digits += *p;
  int exp = 0;
  // from_chars takes a leading '-' but not '+', so a plus sign is skipped.
  if (p < res.ptr) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exp);
  // d.ddd × 10^e equals 0.dddd × 10^(e+1), hence the +1.
  d.exponent = exp + 1;
  StripTrailingZeros(d);
  return d;
}

Decimal DecimalFromCurrency(Currency c) {
  Decimal d;
  const qint64 s = c.Scaled();
  d.negative = s < 0;
  if (s == 0) return d;
  // The magnitude is taken in unsigned arithmetic, so the most negative qint64 does not overflow.
  const quint64 magnitude = s < 0 ? quint64(0) - quint64(s) : quint64(s);
  d.digits = std::to_string(magnitude);
  // The point lies four digits from the right: scaled 15000 gives "15000" with exponent 1, and
  // stripping zeros leaves "15", which is 1.5.
  d.exponent = static_cast<int>(d.digits.size()) - 4;
  StripTrailingZeros(d);
  return d;
}

// Keeps `keep` significant digits, rounding half away from zero.
void RoundDigits(Decimal& d, int keep) {
  if (d.kind != Decimal::Finite || static_cast<int>(d.digits.size()) <= keep) return;
  // Nothing survives: RoundDecimals(0.004, 1) has exponent -2 and keeps -1 digits, giving zero.
  // The sign flag stays, and IsZero turns true.
  if (keep < 0) {
    d.digits.clear();
    d.exponent = 0;
    return;
  }
  // Only the first dropped digit decides, so magnitudes round half away from zero. Example: "996"
  // with exponent 1 (9.96) and keep 2 rounds up to "10".
  const bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') --i;
    // When every kept digit is 9 the carry adds a place: "99" becomes "1" with exponent one
    // higher, so 9.96 becomes 10.
    if (i < 0) {
      d.digits = "1";
      ++d.exponent;
    } else {
      d.digits.resize(i + 1);
      ++d.digits[i];
    }
  }
  StripTrailingZeros(d);
}

// Rounds to `decimals` places after the point.
void RoundDecimals(Decimal& d, int decimals) {
  if (d.IsZero()) return;
  // Keeping exponent + decimals significant digits leaves that many places after the point.
  // Example: 0.6 with 0 decimals keeps 0 digits; '6' rounds up to "1" with exponent 1, which is 1.
  RoundDigits(d, d.exponent + decimals);
}

std::string IntegerDigits(const Decimal& d) {
  // Below 1 there are no whole digits; callers print "0" for the empty string.
  if (d.exponent <= 0) return std::string();
  std::string s = d.digits.substr(0, std::min<size_t>(d.digits.size(), d.exponent));
  // Missing places are zeros: "15" with exponent 3 gives "150".
  s.resize(d.exponent, '0');
  return s;
}

// The first `count` digits after the point.
std::string FractionDigits(const Decimal& d, int count) {
  std::string s;
  s.reserve(count);
  for (int k = 0; k < count; ++k) {
    // Example: 0.015 is "15" with exponent -1, so three decimals read index -1, 0 and 1 and give
    // "015".
    const int idx = d.exponent + k;  // index into digits of the k-th decimal
    s += idx >= 0 && idx < static_cast<int>(d.digits.size()) ? d.digits[idx] : '0';
  }
  return s;
}

// "1234567" with ',' gives "1,234,567"; a separator follows every digit that has a multiple of
// three digits left after it.
QString Group(const std::string& digits, QChar separator) {
  QString out;
  const int n = static_cast<int>(digits.size());
  for (int i = 0; i < n; ++i) {
    out += QLatin1Char(digits[i]);
    const int left = n - 1 - i;
    if (left > 0 && left % 3 == 0) out += separator;
  }
  return out;
}

// ExponentText(5, 3, true) gives "+005"; ExponentText(-5, 0, false) gives "-5".
QString ExponentText(int exponent, int minDigits, bool alwaysSign) {
  QString s;
  if (exponent < 0)
    s += u'-';
  else if (alwaysSign)
    s += u'+';
  QString n = QString::number(std::abs(exponent));
  if (n.size() < minDigits) n = QString(minDigits - n.size(), u'0') + n;
  return s + n;
}

QString SpecialText(const Decimal& d) {
  if (d.kind == Decimal::NaN) return QStringLiteral("NAN");
  return d.negative ? QStringLiteral("-INF") : QStringLiteral("INF");
}

// Fixed notation unless the exponent is above precision or below -3: 0.0001 (exponent -3) gives
// "0.0001", 0.00001 gives "1E-5" with expDigits 0, and 1e15 at precision 15 (exponent 16) gives
// "1E15".
QString GeneralText(Decimal d, int precision, int expDigits, const TFormatSettings& fs) {
  RoundDigits(d, precision);
  if (d.IsZero()) return QStringLiteral("0");
  QString s = d.negative ? QStringLiteral("-") : QString();
  if (d.exponent > precision || d.exponent < -3) {
    s += QLatin1Char(d.digits[0]);
    if (d.digits.size() > 1) {
      s += fs.DecimalSeparator;
      s += QLatin1String(d.digits.data() + 1, static_cast<qsizetype>(d.digits.size() - 1));
    }
    return s + u'E' + ExponentText(d.exponent - 1, std::clamp(expDigits, 0, 4), false);
  }
  const std::string whole = IntegerDigits(d);
  s += whole.empty() ? QStringLiteral("0") : QString::fromLatin1(whole);
  // The digits beyond the point: "15" with exponent 1 has one decimal; a whole number has none, so
  // no point is printed.
  const int decimals = static_cast<int>(d.digits.size()) - d.exponent;
  if (decimals > 0) s += fs.DecimalSeparator + QString::fromLatin1(FractionDigits(d, decimals));
  return s;
}

// The mantissa always has precision digits: FloatToStrF(1.5, ffExponent, 4, 2) gives "1.500E+00".
// Zero gets exponent 0 and no minus.
QString ExponentFormText(Decimal d, int precision, int expDigits, const TFormatSettings& fs) {
  RoundDigits(d, precision);
  std::string m = d.digits;
  m.resize(precision, '0');
  QString s = d.negative && !d.IsZero() ? QStringLiteral("-") : QString();
  s += QLatin1Char(m[0]);
  if (precision > 1) s += fs.DecimalSeparator + QString::fromLatin1(m.substr(1));
  return s + u'E' +
         ExponentText(d.IsZero() ? 0 : d.exponent - 1, std::clamp(expDigits, 0, 4), true);
}

}  // namespace

// n is the unsigned number text. The codes are the indices of the kPositive and kNegative tables
// in ApplyMoney; codes outside them fall to "$1" and "($1)".
QString ApplyCurrencyFormat(const QString& n, bool negative, const TFormatSettings& fs) {
  const QString& c = fs.CurrencyString;
  const QString sp = QStringLiteral(" ");
  if (!negative) {
    switch (fs.CurrencyFormat) {
      case 1:
        return n + c;
      case 2:
        return c + sp + n;
      case 3:
        return n + sp + c;
      default:
        return c + n;
    }
  }
  switch (fs.NegCurrFormat) {
    case 1:
      return u'-' + c + n;
    case 2:
      return c + u'-' + n;
    case 3:
      return c + n + u'-';
    case 4:
      return u'(' + n + c + u')';
    case 5:
      return u'-' + n + c;
    case 6:
      return n + u'-' + c;
    case 7:
      return n + c + u'-';
    case 8:
      return u'-' + n + sp + c;
    case 9:
      return u'-' + c + sp + n;
    case 10:
      return n + sp + c + u'-';
    case 11:
      return c + sp + n + u'-';
    case 12:
      return c + sp + u'-' + n;
    case 13:
      return n + u'-' + sp + c;
    case 14:
      return u'(' + c + sp + n + u')';
    case 15:
      return u'(' + n + sp + c + u')';
    default:
      return u'(' + c + n + u')';
  }
}

namespace {

// Example: ffNumber, precision 15, 2 digits, 1234.567: the rounding to 2 decimals gives "123457"
// with exponent 4, so the whole part "1234" becomes "1,234" and the result "1,234.57".
QString DecimalToStrF(Decimal d, TFloatFormat format, int precision, int digits,
                      const TFormatSettings& fs) {
  if (d.kind != Decimal::Finite) return SpecialText(d);
  precision = std::clamp(precision, 1, 19);
  switch (format) {
    case ffGeneral:
      return GeneralText(d, precision, digits, fs);
    case ffExponent:
      return ExponentFormText(d, precision, digits, fs);
    default:
      break;
  }
  // Decimals are limited to 0 to 18.
  digits = std::clamp(digits, 0, 18);
  RoundDigits(d, precision);
  // A whole part wider than precision has no fixed form and falls back to general text: 1e20 with
  // ffFixed at precision 15 gives "1E20".
  if (d.exponent > precision) return GeneralText(d, precision, 0, fs);
  RoundDecimals(d, digits);
  const std::string whole = IntegerDigits(d);
  QString n;
  if (whole.empty())
    n = QStringLiteral("0");
  else if (format == ffFixed)
    n = QString::fromLatin1(whole);
  else
    n = Group(whole, fs.ThousandSeparator);
  if (digits > 0) n += fs.DecimalSeparator + QString::fromLatin1(FractionDigits(d, digits));
  // A negative value rounded to zero prints without a minus: -0.004 with 2 digits gives "0.00".
  const bool negative = d.negative && !d.IsZero();
  if (format == ffCurrency) return ApplyCurrencyFormat(n, negative, fs);
  return negative ? u'-' + n : n;
}

// ---- Picture formatting (FormatFloat, FormatCurr) -------------------------------------------

struct PictureLayout {
  int intCount = 0;       // digit placeholders before the point
  int firstIntZero = -1;  // index among them of the first "0"
  int fracCount = 0;      // digit placeholders after the point
  int fracZeros = 0;      // decimals always shown
  // Set by a ',' anywhere in the picture before the exponent.
  bool grouping = false;
  // Set by E+, E-, e+ or e-.
  bool scientific = false;
};

// Length of a quoted run starting at i (the quote included), or 0.
qsizetype QuotedLength(QStringView s, qsizetype i) {
  // Either quote character opens a run that ends at the same character; an unterminated run
  // reaches the end: "\"ab" has length 3.
  const QChar q = s[i];
  if (q != u'"' && q != u'\'') return 0;
  qsizetype j = i + 1;
  while (j < s.size() && s[j] != q) ++j;
  return std::min(j + 1, s.size()) - i;
}

// The text inside a quoted run of length q at i; an unterminated quote runs to the end.
QStringView QuotedText(QStringView s, qsizetype i, qsizetype q) {
  // A run of length 1, or one that reached the end without its closing quote, has no closing
  // character to drop.
  const bool closed = q >= 2 && s[i + q - 1] == s[i];
  return s.mid(i + 1, q - (closed ? 2 : 1));
}

// E or e counts as an exponent only when a sign follows, so a lone "E" is a literal.
bool IsExponentAt(QStringView s, qsizetype i) {
  return (s[i] == u'E' || s[i] == u'e') && i + 1 < s.size() &&
         (s[i + 1] == u'+' || s[i + 1] == u'-');
}

// Example: "#,##0.00#" gives intCount 4, firstIntZero 3, fracCount 3, fracZeros 2 and grouping.
// The zeros after an exponent are its digits and are skipped, so they count as no placeholders.
PictureLayout ParsePicture(QStringView s) {
  PictureLayout p;
  bool point = false;
  for (qsizetype i = 0; i < s.size();) {
    if (const qsizetype q = QuotedLength(s, i)) {
      i += q;
      continue;
    }
    const QChar c = s[i];
    if (!p.scientific && (c == u'0' || c == u'#')) {
      if (point) {
        ++p.fracCount;
        // fracZeros is the position of the last '0' after the point, so in "0.#0" both places are
        // always shown.
        if (c == u'0') p.fracZeros = p.fracCount;
      } else {
        if (c == u'0' && p.firstIntZero < 0) p.firstIntZero = p.intCount;
        ++p.intCount;
      }
    } else if (c == u'.' && !point && !p.scientific) {
      point = true;
    } else if (c == u',' && !p.scientific) {
      p.grouping = true;
    } else if (!p.scientific && IsExponentAt(s, i)) {
      p.scientific = true;
      i += 2;
      while (i < s.size() && s[i] == u'0') ++i;
      continue;
    }
    ++i;
  }
  return p;
}

// ';' inside quotes does not split: "0;(0)" gives "0" and "(0)", and a trailing ';' gives an empty
// last section.
QList<QStringView> SplitSections(QStringView format) {
  QList<QStringView> sections;
  qsizetype start = 0;
  for (qsizetype i = 0; i < format.size();) {
    if (const qsizetype q = QuotedLength(format, i)) {
      i += q;
      continue;
    }
    if (format[i] == u';') {
      sections.append(format.mid(start, i - start));
      start = i + 1;
    }
    ++i;
  }
  sections.append(format.mid(start));
  return sections;
}

// Rounds the magnitude of `value` as the picture asks; returns the shown exponent for a
// scientific picture.
int RoundForPicture(Decimal& value, const PictureLayout& p) {
  // In a scientific picture every placeholder is a significant digit, and the exponent is chosen
  // so that intCount digits stand before the point. Example: "0.00E+00" with 1234.5 keeps "123"
  // with exponent 4, so the shown exponent is 3.
  if (p.scientific) {
    RoundDigits(value, std::max(1, p.intCount + p.fracCount));
    return value.IsZero() ? 0 : value.exponent - p.intCount;
  }
  // A fixed picture rounds to as many decimals as it has placeholders after the point.
  RoundDecimals(value, p.fracCount);
  return 0;
}

// Example: "#,##0.00" with 1234.5: whole "1234" fills the four placeholders, the separator follows
// the digit at position 3, and frac becomes "50", giving "1,234.50".
QString RenderPicture(QStringView s, const PictureLayout& p, const Decimal& value, int shownExp,
                      const TFormatSettings& fs) {
  std::string whole, frac;
  if (p.scientific) {
    std::string m = value.digits;
    if (static_cast<int>(m.size()) < p.intCount) m.resize(p.intCount, '0');
    whole = m.substr(0, p.intCount);
    // Leading zeros of the mantissa's whole part are the placeholders' business.
    const size_t nz = whole.find_first_not_of('0');
    whole = nz == std::string::npos ? std::string() : whole.substr(nz);
    frac = m.size() > static_cast<size_t>(p.intCount) ? m.substr(p.intCount) : std::string();
  } else {
    whole = IntegerDigits(value);
    frac = FractionDigits(value, p.fracCount);
  }
  // Zeros beyond fracZeros are dropped and missing required ones added: "0.0##" gives "1.5" for
  // 1.5 and "1.0" for 1.
  while (static_cast<int>(frac.size()) > p.fracZeros && !frac.empty() && frac.back() == '0')
    frac.pop_back();
  if (static_cast<int>(frac.size()) < p.fracZeros) frac.resize(p.fracZeros, '0');

  // Whole places from the first '0' on are always filled: "00000" with 42 gives "00042", and
  // "#,##0" with 0.4 gives "0".
  const int minWhole = p.firstIntZero < 0 ? 0 : p.intCount - p.firstIntZero;
  const int wholeLen = static_cast<int>(whole.size());
  QString out;
  out.reserve(s.size() + wholeLen + wholeLen / 3 + frac.size() + 8);
  // position is the digit's power of ten; the separator goes after each digit with a multiple of
  // three places below it.
  auto emitWholeDigit = [&](int position, char digit) {
    out += QLatin1Char(digit);
    if (p.grouping && position > 0 && position % 3 == 0) out += fs.ThousandSeparator;
  };
  int k = 0;     // whole-part placeholder index
  size_t j = 0;  // fraction digit index
  bool exponentDone = false;
  bool pointDone = false;
  for (qsizetype i = 0; i < s.size();) {
    if (const qsizetype q = QuotedLength(s, i)) {
      out += QuotedText(s, i, q);
      i += q;
      continue;
    }
    const QChar c = s[i];
    const bool inExponent = exponentDone;
    if ((c == u'0' || c == u'#') && !inExponent) {
      if (k < p.intCount) {
        const int position = p.intCount - 1 - k;
        // Whole digits without a placeholder of their own are written at the first placeholder:
        // "0" with 1234 gives "1234".
        if (k == 0)
          for (int e = 0; e < wholeLen - p.intCount; ++e)
            emitWholeDigit(wholeLen - 1 - e, whole[e]);
        if (position < wholeLen)
          emitWholeDigit(position, whole[wholeLen - 1 - position]);
        else if (position < minWhole)
          emitWholeDigit(position, '0');
        ++k;
      } else if (j < frac.size()) {
        out += QLatin1Char(frac[j++]);
      }
    } else if (c == u'.' && !inExponent && !pointDone) {
      pointDone = true;
      // A picture without whole-part placeholders still shows the whole digits.
      if (p.intCount == 0)
        for (int e = 0; e < wholeLen; ++e) emitWholeDigit(wholeLen - 1 - e, whole[e]);
      // The decimal separator appears only when fraction digits follow: "0.##" with 2 gives "2".
      if (!frac.empty()) out += fs.DecimalSeparator;
    } else if (c == u',' && !inExponent) {
      // grouping is decided for the whole picture
    } else if (!exponentDone && IsExponentAt(s, i)) {
      const bool plus = s[i + 1] == u'+';
      i += 2;
      int zeros = 0;
      while (i < s.size() && s[i] == u'0') {
        ++zeros;
        ++i;
      }
      out += c;
      // The zeros after E+ or E- set the minimum number of exponent digits (1 to 4), and E+ also
      // prints a plus sign.
      out += ExponentText(shownExp, std::min(std::max(zeros, 1), 4), plus);
      exponentDone = true;
      continue;
    } else {
      // Any other character is copied as it stands.
      out += c;
    }
    ++i;
  }
  return out;
}

// A picture has up to three sections, for positive, negative and zero values; an empty format
// gives general text.
QString FormatDecimalPicture(const QString& format, const Decimal& value, int generalPrecision,
                             const TFormatSettings& fs) {
  if (value.kind != Decimal::Finite) return SpecialText(value);
  if (format.isEmpty()) return GeneralText(value, generalPrecision, 0, fs);
  const QList<QStringView> sections = SplitSections(format);
  auto section = [&](int i) -> QStringView {
    return i < sections.size() ? sections[i] : QStringView();
  };
  const bool hasZero = !section(2).isEmpty();
  int chosen = 0;
  // The zero section wins for zero, and the negative section for negatives, each only when it is
  // not empty.
  if (value.IsZero() && hasZero)
    chosen = 2;
  else if (value.negative && !value.IsZero() && !section(1).isEmpty())
    chosen = 1;

  Decimal source = value;
  for (;;) {
    const QStringView s = section(chosen);
    const PictureLayout p = ParsePicture(s);
    Decimal magnitude = source;
    magnitude.negative = false;
    // A non-scientific picture falls back to general text for magnitudes of 10^18 and above.
    if (!p.scientific && magnitude.exponent > 18 && !magnitude.IsZero())
      return GeneralText(value, generalPrecision, 0, fs);
    const int shownExp = RoundForPicture(magnitude, p);
    // Example: "0.0;(0.0);\"nil\"" with -0.04 gives "nil". Without a zero section the first
    // section is used without a minus, giving "0.0".
    if (magnitude.IsZero() && !value.IsZero() && chosen != 2) {
      // Rounded away to nothing: the zero section, or the first one without a sign.
      if (hasZero) {
        chosen = 2;
        // The zero section is then drawn for an exact zero.
        source = Decimal();
        continue;
      }
      if (chosen != 0) {
        chosen = 0;
        continue;
      }
    }
    QString out = RenderPicture(s, p, magnitude, shownExp, fs);
    // Only the first section needs the minus added; the other sections give their own sign, for
    // example brackets.
    if (chosen == 0 && value.negative && !magnitude.IsZero()) out.prepend(u'-');
    return out;
  }
}

}  // namespace

QString FloatToStr(double value) {
  return FloatToStr(value, FormatSettings());
}

QString FloatToStr(double value, const TFormatSettings& settings) {
  return FloatToStrF(value, ffGeneral, 15, 0, settings);
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  return FloatToStrF(value, format, precision, digits, FormatSettings());
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& settings) {
  // Doubles are held to at most 18 significant digits.
  return DecimalToStrF(DecimalFromDouble(value), format, std::min(precision, 18), digits, settings);
}

QString FormatFloat(const QString& format, double value) {
  return FormatFloat(format, value, FormatSettings());
}

QString FormatFloat(const QString& format, double value, const TFormatSettings& settings) {
  Decimal d = DecimalFromDouble(value);
  // Rounding to 15 digits first hides the last bits of binary values: 0.1 + 0.2, shortest form
  // "30000000000000004" with exponent 0, becomes "3", so any picture shows 0.3.
  RoundDigits(d, 15);
  return FormatDecimalPicture(format, d, 15, settings);
}

QString CurrToStr(Currency value) {
  return CurrToStr(value, FormatSettings());
}

QString CurrToStr(Currency value, const TFormatSettings& settings) {
  // A Currency value uses all 19 digits, so every one of its digits can be shown.
  return DecimalToStrF(DecimalFromCurrency(value), ffGeneral, 19, 0, settings);
}

QString CurrToStrF(Currency value, TFloatFormat format, int digits) {
  return CurrToStrF(value, format, digits, FormatSettings());
}

QString CurrToStrF(Currency value, TFloatFormat format, int digits,
                   const TFormatSettings& settings) {
  return DecimalToStrF(DecimalFromCurrency(value), format, 19, digits, settings);
}

QString FormatCurr(const QString& format, Currency value) {
  return FormatCurr(format, value, FormatSettings());
}

QString FormatCurr(const QString& format, Currency value, const TFormatSettings& settings) {
  return FormatDecimalPicture(format, DecimalFromCurrency(value), 19, settings);
}

// ============================================================================================
// Integers
// ============================================================================================

QString IntToStr(int value) {
  return QString::number(value);
}
QString IntToStr(qint64 value) {
  return QString::number(value);
}
QString UIntToStr(quint64 value) {
  return QString::number(value);
}

namespace {

QString Hex(quint64 value, int digits) {
  QString s = QString::number(value, 16).toUpper();
  if (s.size() < digits) s.prepend(QString(digits - s.size(), u'0'));
  return s;
}

// Every control character counts as blank, as well as space.
bool IsBlank(QChar c) {
  return c.unicode() <= 32;
}

QStringView TrimmedView(QStringView s) {
  qsizetype b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.mid(b, e - b);
}

// Decimal or hexadecimal integer; `bits` is 32 or 64. Hexadecimal covers the unsigned range and
// wraps into negative numbers, as hexadecimal constants do.
bool ParseInteger(QStringView text, int bits, qint64& out) {
  // Accepts surrounding blanks, one sign and a "$" or "0x" prefix: "-$1" gives -1, "0x10" gives
  // 16, and a sign or prefix alone fails.
  QStringView s = TrimmedView(text);
  bool negative = false;
  qsizetype i = 0;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
  bool hex = false;
  if (i < s.size() && s[i] == u'$') {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  if (i >= s.size()) return false;
  // The decimal limit grows by one for negatives, so "-2147483648" fits 32 bits and "2147483648"
  // does not. Hexadecimal allows the full unsigned width, so "$FFFFFFFF" gives -1 for 32 bits.
  const unsigned __int128 limit =
      hex ? (bits == 32 ? 0xFFFFFFFFull : ~0ull)
          : (unsigned __int128)(bits == 32 ? 0x7FFFFFFFull : 0x7FFFFFFFFFFFFFFFull) + negative;
  unsigned __int128 v = 0;
  for (; i < s.size(); ++i) {
    const char16_t c = s[i].unicode();
    int digit;
    if (c >= u'0' && c <= u'9')
      digit = c - u'0';
    else if (hex && c >= u'a' && c <= u'f')
      digit = c - u'a' + 10;
    else if (hex && c >= u'A' && c <= u'F')
      digit = c - u'A' + 10;
    else
      return false;
    v = v * (hex ? 16 : 10) + digit;
    // The check after each digit keeps the 128-bit value from wrapping, however long the text.
    if (v > limit) return false;
  }
  qint64 r;
  // Hexadecimal is read as two's complement of the width, and a sign then negates that.
  if (hex)
    r = bits == 32 ? qint64(qint32(quint32(v))) : qint64(quint64(v));
  else
    r = negative ? qint64(0 - quint64(v)) : qint64(quint64(v));
  if (hex && negative) r = qint64(0 - quint64(r));
  // For 32 bits the negated value is brought back into range: "-$80000000" is negated to 2^31 and
  // wraps to -2^31.
  if (bits == 32 && hex && negative) r = qint32(quint32(r));
  out = r;
  return true;
}

[[noreturn]] void RaiseInvalidInteger(const QString& text) {
  throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

}  // namespace

QString IntToHex(int value, int digits) {
  // The value is read as unsigned 32 bits, so IntToHex(-1, 0) gives "FFFFFFFF".
  return Hex(quint32(value), digits);
}
QString IntToHex(qint64 value, int digits) {
  return Hex(quint64(value), digits);
}

bool TryStrToInt(const QString& text, int& out) {
  qint64 v;
  if (!ParseInteger(text, 32, v)) return false;
  // With 32 bits ParseInteger only yields values in int's range, so the cast keeps the value.
  out = static_cast<int>(v);
  return true;
}

bool TryStrToInt64(const QString& text, qint64& out) {
  return ParseInteger(text, 64, out);
}

int StrToInt(const QString& text) {
  int v;
  if (!TryStrToInt(text, v)) RaiseInvalidInteger(text);
  return v;
}

qint64 StrToInt64(const QString& text) {
  qint64 v;
  if (!TryStrToInt64(text, v)) RaiseInvalidInteger(text);
  return v;
}

int StrToIntDef(const QString& text, int def) {
  int v;
  return TryStrToInt(text, v) ? v : def;
}

qint64 StrToInt64Def(const QString& text, qint64 def) {
  qint64 v;
  return TryStrToInt64(text, v) ? v : def;
}

// ============================================================================================
// Reading floats and currency
// ============================================================================================

namespace {

// A number text split into its parts: value = 0.digits * 10^exponent (digits without leading
// zeros; none for zero).
struct ScannedNumber {
  bool negative = false;
  // Without trailing zeros as well; the shown code strips both ends.
  std::string digits;
  // value = 0.digits × 10^exponent.
  long exponent = 0;
};

// Example: "0012.50e1" gives digits "125" with exponent 4 - 2 + 1 = 3, which is 125. Only the
// settings' decimal separator is accepted; thousand separators fail.
bool ScanNumber(QStringView text, QChar decimalSeparator, ScannedNumber& out) {
  const QStringView s = TrimmedView(text);
  qsizetype i = 0;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) out.negative = s[i++] == u'-';
  std::string digits;
  long pointPos = -1;
  // At least one mantissa digit is needed, so "." and "e5" fail, while ".5" and "5." pass.
  bool any = false;
  for (; i < s.size(); ++i) {
    const QChar c = s[i];
    if (c >= u'0' && c <= u'9') {
      any = true;
      digits += char(c.unicode());
    } else if (c == decimalSeparator && pointPos < 0) {
      pointPos = static_cast<long>(digits.size());
    } else {
      break;
    }
  }
  if (!any) return false;
  if (pointPos < 0) pointPos = static_cast<long>(digits.size());
  long exp = 0;
  if (i < s.size() && (s[i] == u'e' || s[i] == u'E')) {
    ++i;
    bool expNegative = false;
    if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) expNegative = s[i++] == u'-';
    bool expDigits = false;
    for (; i < s.size() && s[i] >= u'0' && s[i] <= u'9'; ++i) {
      expDigits = true;
      // The exponent stops growing near 100000, so a huge exponent cannot overflow the long.
      // ScannedToDouble decides anything beyond 400 either way on its own.
      if (exp < 100000) exp = exp * 10 + (s[i].unicode() - u'0');
    }
    // "1e" and "1e+" fail.
    if (!expDigits) return false;
    if (expNegative) exp = -exp;
  }
  // Anything left after the number, other than trailing blanks, fails the whole text.
  if (i != s.size()) return false;
  const size_t lead = digits.find_first_not_of('0');
  if (lead == std::string::npos) {
    out.digits.clear();
    out.exponent = 0;
    return true;
  }
  out.exponent = pointPos - static_cast<long>(lead) + exp;
  digits.erase(0, lead);
  while (!digits.empty() && digits.back() == '0') digits.pop_back();
  out.digits = std::move(digits);
  return true;
}

bool ScannedToDouble(const ScannedNumber& n, double& out) {
  if (n.digits.empty()) {
    out = n.negative ? -0.0 : 0.0;
    return true;
  }
  // Far outside the double range either way: decide without parsing.
  if (n.exponent > 400) return false;
  if (n.exponent < -400) {
    out = n.negative ? -0.0 : 0.0;
    return true;
  }
  // from_chars converts "0.125e3" in one correctly rounded step.
  std::string text = "0." + n.digits + "e" + std::to_string(n.exponent);
  double v = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  if (res.ec == std::errc::result_out_of_range) {
    // Overflow fails and underflow gives zero; a negative underflow gives -0.0 from the negation
    // below.
    if (n.exponent > 0) return false;
    v = 0;  // underflow
  } else if (res.ec != std::errc() || !std::isfinite(v)) {
    return false;
  }
  out = n.negative ? -v : v;
  return true;
}

bool ScannedToCurrency(const ScannedNumber& n, Currency& out) {
  if (n.digits.empty()) {
    out = Currency();
    return true;
  }
  // scaled = 0.digits * 10^(exponent + 4)
  const long places = n.exponent + 4;  // digits that form the whole scaled value
  // More than 19 whole digits in the scaled value are beyond qint64.
  if (places > 19) return false;
  unsigned __int128 v = 0;
  for (long k = 0; k < places; ++k)
    v = v * 10 + (k < static_cast<long>(n.digits.size()) ? n.digits[k] - '0' : 0);
  // Rounds half up on the first dropped digit: "1.23456" has digits "123456" and exponent 1, so
  // places is 5, v is 12345 and then 12346, which is 1.2346.
  if (places >= 0 && places < static_cast<long>(n.digits.size()) && n.digits[places] >= '5') ++v;
  // The limit allows one more for negatives, so the most negative qint64 can be read.
  const unsigned __int128 limit =
      (unsigned __int128)std::numeric_limits<qint64>::max() + n.negative;
  if (v > limit) return false;
  out = Currency::FromScaled(n.negative ? qint64(0 - quint64(v)) : qint64(quint64(v)));
  return true;
}

[[noreturn]] void RaiseInvalidFloat(const QString& text) {
  throw EConvertError(QStringLiteral("'%1' is not a valid floating point value").arg(text));
}

}  // namespace

bool TryStrToFloat(const QString& text, double& out) {
  return TryStrToFloat(text, out, FormatSettings());
}

bool TryStrToFloat(const QString& text, double& out, const TFormatSettings& settings) {
  ScannedNumber n;
  return ScanNumber(text, settings.DecimalSeparator, n) && ScannedToDouble(n, out);
}

double StrToFloat(const QString& text) {
  return StrToFloat(text, FormatSettings());
}

double StrToFloat(const QString& text, const TFormatSettings& settings) {
  double v;
  if (!TryStrToFloat(text, v, settings)) RaiseInvalidFloat(text);
  return v;
}

bool TryStrToCurr(const QString& text, Currency& out) {
  return TryStrToCurr(text, out, FormatSettings());
}

bool TryStrToCurr(const QString& text, Currency& out, const TFormatSettings& settings) {
  ScannedNumber n;
  return ScanNumber(text, settings.DecimalSeparator, n) && ScannedToCurrency(n, out);
}

Currency StrToCurr(const QString& text) {
  return StrToCurr(text, FormatSettings());
}

Currency StrToCurr(const QString& text, const TFormatSettings& settings) {
  Currency c;
  if (!TryStrToCurr(text, c, settings)) RaiseInvalidFloat(text);
  return c;
}

QString BoolToStr(bool value, bool useBoolStrs) {
  if (useBoolStrs) return value ? QStringLiteral("True") : QStringLiteral("False");
  // Without the names, true is "-1" and false "0".
  return value ? QStringLiteral("-1") : QStringLiteral("0");
}

// "True" and "False" in any case; otherwise a number, read with the global settings' decimal
// separator, and any value but zero is true: "2" and "-1" are true, "0.0" is false.
bool TryStrToBool(const QString& text, bool& out) {
  const QStringView t = TrimmedView(text);
  if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
    out = true;
    return true;
  }
  if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
    out = false;
    return true;
  }
  double d;
  if (!TryStrToFloat(text, d)) return false;
  out = d != 0;
  return true;
}

bool StrToBool(const QString& text) {
  bool b;
  if (!TryStrToBool(text, b))
    throw EConvertError(QStringLiteral("'%1' is not a valid boolean value").arg(text));
  return b;
}

// ============================================================================================
// Format
// ============================================================================================

namespace {

// Expands "%[index:][-][width][.precision]type" specifiers from left to right; "%%" writes one
// '%'. Each argument is taken in turn, and "index:" moves to that argument, counted from 0, after
// which the following ones go on from there.
class Formatter {
 public:
  Formatter(const QString& format, std::span<const FormatArg> args, const TFormatSettings& fs)
      : FFormat(format), FArgs(args), FSettings(fs) {}

  QString Run() {
    QString out;
    out.reserve(FFormat.size() + 16);
    const qsizetype n = FFormat.size();
    while (FPos < n) {
      const QChar c = FFormat[FPos++];
      if (c != u'%') {
        out += c;
        continue;
      }
      // A '%' at the very end is an error.
      if (FPos >= n) Fail();
      if (FFormat[FPos] == u'%') {
        out += u'%';
        ++FPos;
        continue;
      }
      out += Specifier();
    }
    return out;
  }

 private:
  [[noreturn]] void Fail() const {
    throw EConvertError(
        QStringLiteral("Format '%1' invalid or incompatible with argument").arg(FFormat));
  }

  bool AtNumber() const {
    return FPos < FFormat.size() && (FFormat[FPos].isDigit() || FFormat[FPos] == u'*');
  }

  // '*' takes the value from the next argument, which must be an integer; digits stop growing at
  // 1000000, so no count can overflow.
  int ReadNumber() {
    if (FFormat[FPos] == u'*') {
      ++FPos;
      const FormatArg& a = NextArg();
      if (a.ArgKind() == FormatArg::Kind::Int || a.ArgKind() == FormatArg::Kind::Int64)
        return static_cast<int>(std::clamp<qint64>(a.IntValue(), -1000000, 1000000));
      Fail();
    }
    qint64 v = 0;
    while (FPos < FFormat.size() && FFormat[FPos] >= u'0' && FFormat[FPos] <= u'9') {
      v = std::min<qint64>(v * 10 + (FFormat[FPos].unicode() - u'0'), 1000000);
      ++FPos;
    }
    return static_cast<int>(v);
  }

  const FormatArg& NextArg() {
    // The index from "index:" can point anywhere, so it is checked here on every use.
    if (FArg < 0 || FArg >= static_cast<qsizetype>(FArgs.size())) Fail();
    return FArgs[FArg++];
  }

  // Examples: "%-5s|" with "ab" gives "ab   |"; "%0:s %0:s" writes the first argument twice; "%*d"
  // takes the width from an argument before the value.
  QString Specifier() {
    bool left = false;
    int width = -1, precision = -1;
    if (AtNumber()) {
      const int n = ReadNumber();
      if (FPos < FFormat.size() && FFormat[FPos] == u':') {
        ++FPos;
        FArg = n;
        if (FPos < FFormat.size() && FFormat[FPos] == u'-') {
          left = true;
          ++FPos;
        }
        if (AtNumber()) width = ReadNumber();
      } else {
        width = n;
      }
    } else {
      if (FPos < FFormat.size() && FFormat[FPos] == u'-') {
        left = true;
        ++FPos;
      }
      if (AtNumber()) width = ReadNumber();
    }
    if (FPos < FFormat.size() && FFormat[FPos] == u'.') {
      ++FPos;
      // A '.' without a number means precision 0.
      precision = AtNumber() ? ReadNumber() : 0;
    }
    if (FPos >= FFormat.size()) Fail();
    // The type letter may be upper or lower case.
    const char16_t type = FFormat[FPos++].toLower().unicode();
    QString text = Convert(type, NextArg(), precision);
    // Width only pads with spaces and never cuts the text.
    if (width > text.size()) {
      const QString pad(width - text.size(), u' ');
      text = left ? text + pad : pad + text;
    }
    return text;
  }

  static QString PadDigits(QString digits, int precision) {
    if (precision > digits.size()) digits.prepend(QString(precision - digits.size(), u'0'));
    return digits;
  }

  // Integer argument: its value and whether it is a 32-bit one.
  bool IntegerOf(const FormatArg& a, __int128& value, bool& narrow) const {
    switch (a.ArgKind()) {
      case FormatArg::Kind::Int:
        value = a.IntValue();
        narrow = true;
        return true;
      case FormatArg::Kind::Int64:
        value = a.IntValue();
        narrow = false;
        return true;
      case FormatArg::Kind::UInt64:
        value = a.UIntValue();
        narrow = false;
        return true;
      case FormatArg::Kind::Var: {
        const Variant& v = a.VariantValue();
        if (!VarIsOrdinal(v)) return false;
        // varInt64, varUInt64 and varLongWord are wide; every other ordinal variant type counts as
        // 32-bit.
        narrow = v.VarType() != varInt64 && v.VarType() != varUInt64 && v.VarType() != varLongWord;
        if (v.VarType() == varUInt64)
          value = v.AsUInt64();
        else
          value = v.AsInt64();
        return true;
      }
      default:
        return false;
    }
  }

  QString Convert(char16_t type, const FormatArg& a, int precision) const {
    switch (type) {
      case u'd':
      case u'u':
      case u'x': {
        __int128 v;
        bool narrow;
        if (!IntegerOf(a, v, narrow)) Fail();
        if (type == u'x') {
          // 'x' prints two's complement of the width: -1 gives "FFFFFFFF" narrow and
          // "FFFFFFFFFFFFFFFF" wide; precision pads with zeros.
          const quint64 bits = narrow ? quint64(quint32(qint64(v))) : quint64(v);
          return PadDigits(QString::number(bits, 16).toUpper(), precision);
        }
        // 'u' reads a negative as unsigned: narrow -1 gives 4294967295.
        if (type == u'u' && v < 0) v = narrow ? __int128(quint32(qint64(v))) : __int128(quint64(v));
        const bool negative = v < 0;
        const unsigned __int128 mag = negative ? -(unsigned __int128)v : (unsigned __int128)v;
        QString digits = QString::number(static_cast<quint64>(mag));
        // Zeros are padded before the sign is added, so "%.3d" with -5 gives "-005".
        digits = PadDigits(digits, precision);
        return negative ? u'-' + digits : digits;
      }
      case u'e':
      case u'f':
      case u'g':
      case u'n':
      case u'm': {
        Decimal d;
        // Doubles show 15 significant digits by default, Currency 19, so all of a Currency's
        // digits can appear.
        int sig = 15;
        if (a.ArgKind() == FormatArg::Kind::Float) {
          d = DecimalFromDouble(a.FloatValue());
        } else if (a.ArgKind() == FormatArg::Kind::Curr) {
          d = DecimalFromCurrency(a.CurrValue());
          sig = 19;
        } else if (a.ArgKind() == FormatArg::Kind::Var && VarIsNumeric(a.VariantValue())) {
          const Variant& v = a.VariantValue();
          if (v.VarType() == varCurrency) {
            d = DecimalFromCurrency(v.AsCurrency());
            sig = 19;
          } else {
            d = DecimalFromDouble(v.AsDouble());
          }
        } else {
          Fail();
        }
        switch (type) {
          case u'e':
            // 'e' always writes a signed exponent of at least three digits: "%e" with 1.5 gives
            // "1.50000000000000E+000".
            return DecimalToStrF(d, ffExponent, precision < 0 ? 15 : std::clamp(precision, 1, 18),
                                 3, FSettings);
          case u'g':
            return DecimalToStrF(d, ffGeneral, precision < 0 ? 15 : std::clamp(precision, 1, 18), 0,
                                 FSettings);
          case u'f':
            // 'f' and 'n' default to 2 decimals and 'm' to CurrencyDecimals.
            return DecimalToStrF(d, ffFixed, sig, precision < 0 ? 2 : precision, FSettings);
          case u'n':
            return DecimalToStrF(d, ffNumber, sig, precision < 0 ? 2 : precision, FSettings);
          default:
            return DecimalToStrF(d, ffCurrency, sig,
                                 precision < 0 ? FSettings.CurrencyDecimals : precision, FSettings);
        }
      }
      case u's': {
        QString s;
        switch (a.ArgKind()) {
          case FormatArg::Kind::String:
          case FormatArg::Kind::Char:
            s = a.StringValue();
            break;
          case FormatArg::Kind::Bool:
            s = BoolToStr(a.IntValue() != 0, true);
            break;
          case FormatArg::Kind::Var:
            s = VarToStr(a.VariantValue());
            break;
          default:
            Fail();
        }
        // For 's' a precision cuts the text to that many characters.
        if (precision >= 0 && precision < s.size()) s.truncate(precision);
        return s;
      }
      case u'p':
        if (a.ArgKind() != FormatArg::Kind::Pointer) Fail();
        // Pointers are padded to two hex digits per byte, such as 16 digits for 8-byte pointers.
        return PadDigits(QString::number(a.UIntValue(), 16).toUpper(),
                         static_cast<int>(2 * sizeof(void*)));
      default:
        Fail();
    }
  }

  // References the caller's format string, which outlives the Formatter because Format builds and
  // runs it in one expression.
  const QString& FFormat;
  std::span<const FormatArg> FArgs;
  const TFormatSettings& FSettings;
  qsizetype FPos = 0;
  qsizetype FArg = 0;
};

}  // namespace

QString Format(const QString& format, std::initializer_list<FormatArg> args) {
  return Format(format, std::span<const FormatArg>(args.begin(), args.size()), FormatSettings());
}

QString Format(const QString& format, std::initializer_list<FormatArg> args,
               const TFormatSettings& settings) {
  return Format(format, std::span<const FormatArg>(args.begin(), args.size()), settings);
}

QString Format(const QString& format, std::span<const FormatArg> args,
               const TFormatSettings& settings) {
  return Formatter(format, args, settings).Run();
}

// ============================================================================================
// Dates and times: formatting
// ============================================================================================

namespace {

struct DateTimeParts {
  // dayOfWeek indexes the day names minus one, so 1 selects entry 0, which ApplyTime fills with
  // Sunday.
  int year, month, day, hour, minute, second, msec, dayOfWeek;
};

// Appends a number that is not negative with at least `width` digits.
void AppendNumber(QString& out, int value, int width = 1) {
  // Writes at least width digits and never cuts: (5, 2) gives "05", (123, 2) gives "123".
  char16_t digits[12];
  int n = 0;
  do {
    digits[n++] = char16_t(u'0' + value % 10);
    value /= 10;
  } while (value > 0);
  for (int k = n; k < width; ++k) out += u'0';
  while (n > 0) out += QChar(digits[--n]);
}

// Picture letters are ASCII: no other character stands for one.
char16_t AsciiUpper(QChar c) {
  const char16_t u = c.unicode();
  return u >= u'a' && u <= u'z' ? char16_t(u - 32) : u;
}

bool StartsWithCI(QStringView s, qsizetype i, QLatin1String what) {
  return s.mid(i).startsWith(what, Qt::CaseInsensitive);
}

// Whether the picture has an am/pm specifier (outside quotes); it may stand before the hour.
bool HasDesignator(QStringView fmt) {
  for (qsizetype i = 0; i < fmt.size();) {
    if (const qsizetype q = QuotedLength(fmt, i)) {
      i += q;
      continue;
    }
    if (StartsWithCI(fmt, i, QLatin1String("am/pm")) ||
        StartsWithCI(fmt, i, QLatin1String("a/p")) || StartsWithCI(fmt, i, QLatin1String("ampm")))
      return true;
    ++i;
  }
  return false;
}

// Picture letters are case-insensitive, and a run of the same letter is one field; quoted text is
// copied without its quotes.
void AppendDateTime(QString& out, QStringView fmt, const DateTimeParts& t,
                    const TFormatSettings& fs, int depth) {
  if (depth > 3) return;  // pictures that name each other
  bool afterHour = false;
  int twelveHour = -1;  // whether the picture has a designator, once an hour asks
  const qsizetype n = fmt.size();
  for (qsizetype i = 0; i < n;) {
    if (const qsizetype q = QuotedLength(fmt, i)) {
      out += QuotedText(fmt, i, q);
      i += q;
      continue;
    }
    const QChar c = fmt[i];
    const char16_t u = AsciiUpper(c);
    qsizetype run = 1;
    while (i + run < n && AsciiUpper(fmt[i + run]) == u) ++run;
    switch (u) {
      case u'C':
        // "c" is the short date, followed by the long time only when the time is not midnight.
        AppendDateTime(out, fs.ShortDateFormat, t, fs, depth + 1);
        if (t.hour || t.minute || t.second || t.msec) {
          out += u' ';
          AppendDateTime(out, fs.LongTimeFormat, t, fs, depth + 1);
        }
        run = 1;
        afterHour = false;
        break;
      case u'D':
        // d and dd are the day number, ddd and dddd the short and long day name, ddddd the short
        // date and dddddd or more the long date.
        run = std::min<qsizetype>(run, 6);
        switch (run) {
          case 1:
            AppendNumber(out, t.day);
            break;
          case 2:
            AppendNumber(out, t.day, 2);
            break;
          case 3:
            out += fs.ShortDayNames[t.dayOfWeek - 1];
            break;
          case 4:
            out += fs.LongDayNames[t.dayOfWeek - 1];
            break;
          case 5:
            AppendDateTime(out, fs.ShortDateFormat, t, fs, depth + 1);
            break;
          default:
            AppendDateTime(out, fs.LongDateFormat, t, fs, depth + 1);
            break;
        }
        afterHour = false;
        break;
      case u'E':
        AppendNumber(out, t.year, run == 1 ? 1 : 2);
        afterHour = false;
        break;
      case u'M':
        run = std::min<qsizetype>(run, 4);
        // m and mm right after an hour field are minutes; separators and literals between do not
        // break that, so "h:mm" shows minutes, while mmm and mmmm are always month names.
        if (afterHour && run <= 2)
          AppendNumber(out, t.minute, int(run));
        else if (run <= 2)
          AppendNumber(out, t.month, int(run));
        else if (run == 3)
          out += fs.ShortMonthNames[t.month - 1];
        else
          out += fs.LongMonthNames[t.month - 1];
        afterHour = false;
        break;
      case u'Y':
        // y and yy give the year modulo 100 in two digits; three or more y give at least four
        // digits.
        if (run <= 2)
          AppendNumber(out, t.year % 100, 2);
        else
          AppendNumber(out, t.year, 4);
        afterHour = false;
        break;
      case u'H': {
        run = std::min<qsizetype>(run, 2);
        int h = t.hour;
        // The designator may come after the hour, so the whole picture is searched once. With one,
        // hours run 12, 1 to 11: hour 0 shows 12 and hour 13 shows 1.
        if (twelveHour < 0) twelveHour = HasDesignator(fmt);
        if (twelveHour) {
          h %= 12;
          if (h == 0) h = 12;
        }
        AppendNumber(out, h, int(run));
        afterHour = true;
        break;
      }
      case u'N':
        run = std::min<qsizetype>(run, 2);
        AppendNumber(out, t.minute, int(run));
        afterHour = false;
        break;
      case u'S':
        run = std::min<qsizetype>(run, 2);
        AppendNumber(out, t.second, int(run));
        afterHour = false;
        break;
      case u'Z':
        // z gives the milliseconds with at least one digit, zzz or more with at least three.
        run = run >= 3 ? 3 : 1;
        AppendNumber(out, t.msec, int(run));
        afterHour = false;
        break;
      case u'T':
        run = std::min<qsizetype>(run, 2);
        // t is the short time, tt or more the long time.
        AppendDateTime(out, run == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, t, fs, depth + 1);
        afterHour = false;
        break;
      case u'A': {
        const bool pm = t.hour >= 12;
        // am/pm and a/p copy the picture's own letters, so their case is kept: "AM/PM" at 15:00
        // gives "PM" and "a/p" gives "p". ampm uses TimeAMString and TimePMString.
        if (StartsWithCI(fmt, i, QLatin1String("am/pm"))) {
          out += fmt.mid(i + (pm ? 3 : 0), 2);
          run = 5;
        } else if (StartsWithCI(fmt, i, QLatin1String("a/p"))) {
          out += fmt[i + (pm ? 2 : 0)];
          run = 3;
        } else if (StartsWithCI(fmt, i, QLatin1String("ampm"))) {
          out += pm ? fs.TimePMString : fs.TimeAMString;
          run = 4;
        } else {
          // Any other 'a' is a literal.
          out += c;
          run = 1;
          break;
        }
        afterHour = false;
        break;
      }
      case u'/':
        // '/' and ':' become the settings' separators, whatever those are.
        out += fs.DateSeparator;
        run = 1;
        break;
      case u':':
        out += fs.TimeSeparator;
        run = 1;
        break;
      default:
        // Literal characters leave afterHour as it was.
        out += c;
        run = 1;
        break;
    }
    i += run;
  }
}

}  // namespace

QString FormatDateTime(const QString& format, TDateTime value) {
  return FormatDateTime(format, value, FormatSettings());
}

QString FormatDateTime(const QString& format, TDateTime value, const TFormatSettings& settings) {
  DateTimeParts t;
  DecodeDateTime(value, t.year, t.month, t.day, t.hour, t.minute, t.second, t.msec);
  t.dayOfWeek = DayOfWeek(value);
  QString out;
  // An empty format means "c".
  AppendDateTime(out, format.isEmpty() ? QStringView(u"c") : QStringView(format), t, settings, 0);
  return out;
}

QString DateToStr(TDateTime value) {
  return DateToStr(value, FormatSettings());
}
QString DateToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime(settings.ShortDateFormat, value, settings);
}
QString TimeToStr(TDateTime value) {
  return TimeToStr(value, FormatSettings());
}
QString TimeToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime(settings.LongTimeFormat, value, settings);
}
QString DateTimeToStr(TDateTime value) {
  return DateTimeToStr(value, FormatSettings());
}
QString DateTimeToStr(TDateTime value, const TFormatSettings& settings) {
  return FormatDateTime(QStringLiteral("c"), value, settings);
}

// ============================================================================================
// Dates and times: reading
// ============================================================================================

namespace {

class DateScanner {
 public:
  DateScanner(QStringView text, const TFormatSettings& fs) : FText(text), FSettings(fs) {}

  // Blanks, and the direction marks some locales put into their dates.
  void SkipBlanks() {
    while (FPos < FText.size() &&
           (IsBlank(FText[FPos]) || FText[FPos].category() == QChar::Other_Format))
      ++FPos;
  }
  bool AtEnd() {
    SkipBlanks();
    return FPos >= FText.size();
  }
  bool Char(QChar c) {
    SkipBlanks();
    if (FPos < FText.size() && FText[FPos] == c) {
      ++FPos;
      return true;
    }
    return false;
  }
  // Stops building the value at 100000, so long digit runs cannot overflow; length still counts
  // every digit, for the year expansion.
  bool Number(int& value, int& length) {
    SkipBlanks();
    qsizetype start = FPos;
    qint64 v = 0;
    while (FPos < FText.size() && FText[FPos] >= u'0' && FText[FPos] <= u'9') {
      if (v < 100000) v = v * 10 + (FText[FPos].unicode() - u'0');
      ++FPos;
    }
    length = static_cast<int>(FPos - start);
    value = static_cast<int>(v);
    return length > 0;
  }
  // 0 none, 1 AM, 2 PM.
  int Designator() {
    SkipBlanks();
    const QStringView rest = FText.mid(FPos);
    // The settings' own strings are tried before "AM" and "PM"; even candidates mean AM.
    const QString candidates[4] = {FSettings.TimeAMString, FSettings.TimePMString,
                                   QStringLiteral("AM"), QStringLiteral("PM")};
    for (int k = 0; k < 4; ++k) {
      const QString& s = candidates[k];
      if (!s.isEmpty() && rest.startsWith(s, Qt::CaseInsensitive)) {
        FPos += s.size();
        return k % 2 == 0 ? 1 : 2;
      }
    }
    return 0;
  }

  qsizetype Pos() const { return FPos; }
  void SetPos(qsizetype p) { FPos = p; }

  // Reads two or three numbers joined by DateSeparator, with blanks allowed around them. A
  // separator not followed by a number is given back to the text; on failure the position returns
  // to the start.
  bool ScanDate(TDateTime& out) {
    const qsizetype start = FPos;
    int n[3], len[3];
    int count = 0;
    if (!Number(n[0], len[0])) return Reset(start);
    count = 1;
    while (count < 3) {
      const qsizetype mark = FPos;
      if (!Char(FSettings.DateSeparator)) break;
      if (!Number(n[count], len[count])) {
        FPos = mark;
        break;
      }
      ++count;
    }
    if (count < 2) return Reset(start);
    // A separator directly after the date belongs to it ("31.12.2024.").
    {
      const qsizetype mark = FPos;
      if (!Char(FSettings.DateSeparator)) FPos = mark;
    }
    // The order of the numbers follows the first year, day or month field of ShortDateFormat.
    const char order = DateOrder();
    int y, m, d, yLen;
    if (count == 3) {
      switch (order) {
        case 'Y':
          y = n[0], yLen = len[0], m = n[1], d = n[2];
          break;
        case 'D':
          d = n[0], m = n[1], y = n[2], yLen = len[2];
          break;
        default:
          m = n[0], d = n[1], y = n[2], yLen = len[2];
          break;
      }
      // A year of up to two written digits is expanded; a longer one is used as written.
      if (yLen <= 2) y = ExpandYear(y);
    } else {
      // Two numbers take the current year. Their order follows the format; with year first they
      // read as month, then day.
      y = CurrentYear();
      if (order == 'D')
        d = n[0], m = n[1];
      else
        m = n[0], d = n[1];
    }
    // TryEncodeDate rejects impossible dates, such as 31 February, and the position returns to the
    // start.
    if (!TryEncodeDate(y, m, d, out)) return Reset(start);
    return true;
  }

  // Accepts h:mm, h:mm:ss and h:mm:ss with a fraction, with a designator before or after; a bare
  // hour passes only with a designator, as in "5 PM".
  bool ScanTime(TDateTime& out) {
    const qsizetype start = FPos;
    int designator = Designator();
    int h, mi = 0, s = 0, ms = 0, len;
    if (!Number(h, len)) return Reset(start);
    bool minutes = false;
    if (Char(FSettings.TimeSeparator)) {
      if (!Number(mi, len)) return Reset(start);
      minutes = true;
      if (Char(FSettings.TimeSeparator)) {
        if (!Number(s, len)) return Reset(start);
        // The fraction mark must follow the seconds directly. '.' is accepted as well as the
        // settings' decimal separator.
        if (FPos < FText.size() &&
            (FText[FPos] == FSettings.DecimalSeparator || FText[FPos] == u'.')) {
          ++FPos;
          // A fraction of the second, to the millisecond.
          int digits = 0;
          while (FPos < FText.size() && FText[FPos] >= u'0' && FText[FPos] <= u'9') {
            // Only the first three digits count and later ones are dropped without rounding: ".5"
            // gives 500 and ".1239" gives 123.
            if (digits < 3) ms = ms * 10 + (FText[FPos].unicode() - u'0');
            ++digits;
            ++FPos;
          }
          if (digits == 0) return Reset(start);
          for (int k = digits; k < 3; ++k) ms *= 10;
        }
      }
    }
    if (designator == 0) designator = Designator();
    if (!minutes && designator == 0) return Reset(start);
    if (designator != 0) {
      // With a designator the hour must be 0 to 12: 12 AM becomes 0, 1 PM 13, and 12 PM stays 12.
      if (h < 0 || h > 12) return Reset(start);
      if (designator == 1 && h == 12) h = 0;
      if (designator == 2 && h < 12) h += 12;
    }
    if (!TryEncodeTime(h, mi, s, ms, out)) return Reset(start);
    return true;
  }

 private:
  bool Reset(qsizetype pos) {
    FPos = pos;
    return false;
  }

  // 'Y' for year-month-day, 'D' for day-month-year, 'M' for month-day-year.
  char DateOrder() const {
    const QString& f = FSettings.ShortDateFormat;
    for (qsizetype i = 0; i < f.size(); ++i) {
      if (const qsizetype q = QuotedLength(f, i)) {
        // The loop's own ++i completes the jump over the quoted run, so letters inside quotes
        // never decide the order.
        i += q - 1;
        continue;
      }
      const char16_t c = f[i].toUpper().unicode();
      if (c == u'Y' || c == u'D' || c == u'M') return char(c);
    }
    // Without any year, day or month field the order is month-day-year.
    return 'M';
  }

  // With a window set, the result falls in [base, base + 100), where base is the current year
  // minus the window. With window 0 the year takes the current year's century.
  int ExpandYear(int y) const {
    const int window = FSettings.TwoDigitYearCenturyWindow;
    const int base = CurrentYear() - window;
    y += base / 100 * 100;
    if (window > 0 && y < base) y += 100;
    return y;
  }

  QStringView FText;
  const TFormatSettings& FSettings;
  qsizetype FPos = 0;
};

}  // namespace

bool TryStrToDate(const QString& text, TDateTime& out) {
  return TryStrToDate(text, out, FormatSettings());
}

bool TryStrToDate(const QString& text, TDateTime& out, const TFormatSettings& settings) {
  DateScanner s(text, settings);
  TDateTime d;
  // The whole text must be used up, trailing blanks aside.
  if (!s.ScanDate(d) || !s.AtEnd()) return false;
  out = d;
  return true;
}

bool TryStrToTime(const QString& text, TDateTime& out) {
  return TryStrToTime(text, out, FormatSettings());
}

bool TryStrToTime(const QString& text, TDateTime& out, const TFormatSettings& settings) {
  DateScanner s(text, settings);
  TDateTime t;
  if (!s.ScanTime(t) || !s.AtEnd()) return false;
  out = t;
  return true;
}

bool TryStrToDateTime(const QString& text, TDateTime& out) {
  return TryStrToDateTime(text, out, FormatSettings());
}

// A date, optionally followed by a time, is tried first; otherwise the whole text is read as a
// time alone.
bool TryStrToDateTime(const QString& text, TDateTime& out, const TFormatSettings& settings) {
  DateScanner s(text, settings);
  TDateTime d = 0, t = 0;
  if (s.ScanDate(d)) {
    if (s.AtEnd()) {
      out = d;
      return true;
    }
    if (!s.ScanTime(t) || !s.AtEnd()) return false;
    out = ComposeDateTime(d, t);
    return true;
  }
  s.SetPos(0);
  if (!s.ScanTime(t) || !s.AtEnd()) return false;
  out = t;
  return true;
}

TDateTime StrToDate(const QString& text) {
  return StrToDate(text, FormatSettings());
}
TDateTime StrToDate(const QString& text, const TFormatSettings& settings) {
  TDateTime v;
  if (!TryStrToDate(text, v, settings))
    throw EConvertError(QStringLiteral("'%1' is not a valid date").arg(text));
  return v;
}

TDateTime StrToTime(const QString& text) {
  return StrToTime(text, FormatSettings());
}
TDateTime StrToTime(const QString& text, const TFormatSettings& settings) {
  TDateTime v;
  if (!TryStrToTime(text, v, settings))
    throw EConvertError(QStringLiteral("'%1' is not a valid time").arg(text));
  return v;
}

TDateTime StrToDateTime(const QString& text) {
  return StrToDateTime(text, FormatSettings());
}
TDateTime StrToDateTime(const QString& text, const TFormatSettings& settings) {
  TDateTime v;
  if (!TryStrToDateTime(text, v, settings))
    throw EConvertError(QStringLiteral("'%1' is not a valid date and time").arg(text));
  return v;
}

// ============================================================================================
// Text
// ============================================================================================

QString Trim(const QString& text) {
  // Control characters are trimmed along with spaces.
  return TrimmedView(text).toString();
}

QString TrimLeft(const QString& text) {
  qsizetype b = 0;
  while (b < text.size() && IsBlank(text[b])) ++b;
  return text.mid(b);
}

QString TrimRight(const QString& text) {
  qsizetype e = text.size();
  while (e > 0 && IsBlank(text[e - 1])) --e;
  return text.left(e);
}

namespace {

char16_t AsciiUpper(char16_t c) {
  return c >= u'a' && c <= u'z' ? c - 32 : c;
}
char16_t AsciiLower(char16_t c) {
  return c >= u'A' && c <= u'Z' ? c + 32 : c;
}

struct Collators {
  QLocale locale;
  QCollator sensitive;
  QCollator insensitive;
  explicit Collators(const QLocale& l) : locale(l), sensitive(l), insensitive(l) {
    insensitive.setCaseSensitivity(Qt::CaseInsensitive);
  }
};

// Building a collator is costly; keep one per thread for the current locale.
Collators& CurrentCollators() {
  // One cache per thread, so no collator is shared across threads.
  thread_local std::optional<Collators> cache;
  const QLocale current;
  // Rebuilt whenever the default QLocale differs from the cached one.
  if (!cache || cache->locale != current) cache.emplace(current);
  return *cache;
}

int Sign(int v) {
  return v < 0 ? -1 : v > 0 ? 1 : 0;
}

}  // namespace

// Only ASCII letters change; "é" stays as it is.
QString UpperCase(const QString& text) {
  QString s = text;
  for (QChar& c : s) c = QChar(AsciiUpper(c.unicode()));
  return s;
}

QString LowerCase(const QString& text) {
  QString s = text;
  for (QChar& c : s) c = QChar(AsciiLower(c.unicode()));
  return s;
}

int CompareStr(const QString& a, const QString& b) {
  // Ordinal UTF-16 code-unit order, brought to -1, 0 or 1.
  return Sign(a.compare(b));
}

// Folds ASCII case only and returns the difference of the first differing code units, or of the
// lengths, not just -1, 0 or 1: "abc" and "ABD" give -1, and "ab" and "abcd" give -2.
int CompareText(const QString& a, const QString& b) {
  const qsizetype n = std::min(a.size(), b.size());
  for (qsizetype i = 0; i < n; ++i) {
    const int d = int(AsciiUpper(a[i].unicode())) - int(AsciiUpper(b[i].unicode()));
    if (d != 0) return d;
  }
  return static_cast<int>(a.size() - b.size());
}

bool SameText(const QString& a, const QString& b) {
  // Different lengths are never the same, so CompareText is skipped for them.
  return a.size() == b.size() && CompareText(a, b) == 0;
}

// Case mapping follows the default QLocale, so non-ASCII letters change too.
QString AnsiUpperCase(const QString& text) {
  return QLocale().toUpper(text);
}
QString AnsiLowerCase(const QString& text) {
  return QLocale().toLower(text);
}

int AnsiCompareStr(const QString& a, const QString& b) {
  const int c = Sign(CurrentCollators().sensitive.compare(a, b));
  // A collator may call different strings equal; the code-unit tie-break keeps the order total, so
  // only identical strings give 0.
  return c != 0 ? c : Sign(a.compare(b));
}

int AnsiCompareText(const QString& a, const QString& b) {
  const int c = Sign(CurrentCollators().insensitive.compare(a, b));
  // The tie-break ignores case, so "abc" and "ABC" compare equal and AnsiSameText accepts them.
  return c != 0 ? c : Sign(a.compare(b, Qt::CaseInsensitive));
}

bool AnsiSameStr(const QString& a, const QString& b) {
  return a == b;
}

bool AnsiSameText(const QString& a, const QString& b) {
  return AnsiCompareText(a, b) == 0;
}

QString QuotedStr(const QString& text) {
  QString s = text;
  // Apostrophes inside are doubled: "it's" gives "'it''s'".
  s.replace(u'\'', QStringLiteral("''"));
  return u'\'' + s + u'\'';
}

// An empty pattern returns the text unchanged. Without rfReplaceAll only the first match is
// replaced.
QString StringReplace(const QString& text, const QString& oldPattern, const QString& newPattern,
                      TReplaceFlags flags) {
  if (oldPattern.isEmpty()) return text;
  const Qt::CaseSensitivity cs =
      flags.testFlag(rfIgnoreCase) ? Qt::CaseInsensitive : Qt::CaseSensitive;
  QString out;
  qsizetype from = 0;
  for (;;) {
    const qsizetype at = text.indexOf(oldPattern, from, cs);
    if (at < 0) break;
    out += QStringView(text).mid(from, at - from);
    out += newPattern;
    // The search goes on after the match in the source text, so matches never overlap and the
    // inserted text is never searched: "aaaa" with "aa" to "a" and rfReplaceAll gives "aa".
    from = at + oldPattern.size();
    if (!flags.testFlag(rfReplaceAll)) break;
  }
  out += QStringView(text).mid(from);
  return out;
}

}  // namespace lxr
