// The process-wide format settings: separators, currency, date and time formats and names, read
// from the locale.
#include <optional>

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/core/sysutils_detail.h"

namespace lxr {

using namespace detail;

// ============================================================================================
// Settings
// ============================================================================================

namespace {

// A Qt date or time pattern in our picture notation. `sep` (when not null) becomes the
// placeholder ("/" or ":"); other "/" and ":" characters are quoted so they stay literal.
QString ConvertQtPattern(const QString& qt, QChar sep, QChar placeholder, bool expandYear) {
  // afterHour records whether the last field was an hour. A Qt 'm' directly after an hour is
  // emitted as 'm', and anywhere else as 'n'.
  QString out;
  bool afterHour = false;
  const qsizetype n = qt.size();
  for (qsizetype i = 0; i < n;) {
    const QChar c = qt[i];
    // In a quoted Qt literal, a doubled quote stands for one quote. The literal is rewritten in
    // double quotes, or in single quotes when it contains a double quote. For example, 'at'
    // becomes "at".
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
      // For a standalone '' the loop stops at once with an empty literal. This line turns it into
      // one quote, and i then skips both quote characters.
      if (j == i + 1 && j < n && qt[j] == u'\'') literal = QStringLiteral("'");  // '' alone
      i = j + 1;
      if (literal.contains(u'"'))
        out += u'\'' + literal + u'\'';
      else
        out += u'"' + literal + u'"';
      continue;
    }
    // Each run of one ASCII letter is handled as a field. d and M are capped at 4. y becomes yyyy
    // when the run is 3 or more or expandYear is set. h and H become h, capped at 2. z becomes z
    // or zzz. An "ap" or "AP" pair becomes AMPM and also consumes the 'p'. 't' is dropped, and any
    // other letter run is quoted.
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
          if (run == 1 && i + 1 < n && (qt[i + 1] == u'p' || qt[i + 1] == u'P')) ++run;
          break;
        case u't':
          break;  // time zone: not part of our pictures
        default:
          out += u'"' + QString(run, c) + u'"';
          break;
      }
      i += run;
      continue;
    }
    // The pattern's own separator becomes the placeholder. Any other '/' or ':' is quoted, and a
    // double quote is wrapped in single quotes.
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
  // This removes the empty parentheses left behind by dropped 't' fields. For example, "HH:mm (t)"
  // becomes "hh:mm ()", then "hh:mm ", and finally "hh:mm" after trimming.
  out.replace(QStringLiteral("()"), QString());
  out.replace(QStringLiteral("( )"), QString());
  return out.trimmed();
}

// The first character between two fields of a Qt pattern: its separator.
QChar PatternSeparator(const QString& qt) {
  // Quoted text is skipped. The result is the first character after a field letter that is not a
  // space, a comma or a format control. For example, "dd.MM.yyyy" gives '.', and "d MMM yyyy"
  // gives a null QChar.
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

// This reduces a currency rendering to its shape. The symbol becomes '$', each digit run
// (including a decimal point inside it) becomes '1', U+2212 becomes '-', and non-breaking spaces
// become plain spaces. For example, "-1,50 €" with decimal ',' gives "-1 $".
QString NormalizeCurrencyShape(const QLocale& locale, double value) {
  QString s = locale.toCurrencyString(value);
  const QString symbol = locale.currencySymbol();
  if (!symbol.isEmpty()) s.replace(symbol, QStringLiteral("\x01"));
  s.replace(QChar(0x2212), u'-');
  s.replace(QChar(0x00A0), u' ');
  s.replace(QChar(0x202F), u' ');
  const QString dec = locale.decimalPoint();
  QString out;
  bool inNumber = false;
  for (qsizetype i = 0; i < s.size(); ++i) {
    const QChar c = s[i];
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
  // The list separator switches to ';' whenever the decimal separator is ',', so the two never
  // coincide.
  s.ListSeparator = s.DecimalSeparator == u',' ? u';' : u',';
}

void ApplyTime(TFormatSettings& s, const QLocale& l) {
  const QString shortDate = l.dateFormat(QLocale::ShortFormat);
  const QString shortTime = l.timeFormat(QLocale::ShortFormat);
  const QChar dateSep = PatternSeparator(shortDate);
  const QChar timeSep = PatternSeparator(shortTime);
  // When a pattern has no separator, the defaults '/' and ':' are used.
  s.DateSeparator = dateSep.isNull() ? QChar(u'/') : dateSep;
  s.TimeSeparator = timeSep.isNull() ? QChar(u':') : timeSep;
  // Short dates get four-digit years: a two-digit year cannot be read back unambiguously.
  s.ShortDateFormat = ConvertQtPattern(shortDate, dateSep, u'/', true);
  // The long date gets a null separator, so every '/' and ':' in it stays literal.
  s.LongDateFormat = ConvertQtPattern(l.dateFormat(QLocale::LongFormat), QChar(), u'/', false);
  s.ShortTimeFormat = ConvertQtPattern(shortTime, timeSep, u':', false);
  s.LongTimeFormat = ConvertQtPattern(l.timeFormat(QLocale::LongFormat), timeSep, u':', false);
  s.TimeAMString = l.amText();
  s.TimePMString = l.pmText();
  for (int m = 0; m < 12; ++m) {
    s.ShortMonthNames[m] = l.monthName(m + 1, QLocale::ShortFormat);
    s.LongMonthNames[m] = l.monthName(m + 1, QLocale::LongFormat);
  }
  for (int d = 0; d < 7; ++d) {
    const int qtDay = d == 0 ? 7 : d;  // Qt counts from Monday, we from Sunday
    s.ShortDayNames[d] = l.dayName(qtDay, QLocale::ShortFormat);
    s.LongDayNames[d] = l.dayName(qtDay, QLocale::LongFormat);
  }
}

void ApplyMoney(TFormatSettings& s, const QLocale& l) {
  s.CurrencyString = l.currencySymbol();
  // The number of currency decimals is the count of digits after the decimal point in the locale's
  // rendering of 1.5. For example, "$1.50" gives 2; if the decimal point is not found, the count
  // is 0.
  const QString sample = l.toCurrencyString(1.5);
  const QString dec = l.decimalPoint();
  const qsizetype at = dec.isEmpty() ? -1 : sample.indexOf(dec);
  int decimals = 0;
  if (at >= 0)
    for (qsizetype i = at + dec.size(); i < sample.size() && sample[i].isDigit(); ++i) ++decimals;
  s.CurrencyDecimals = decimals;

  // Each array index is the CurrencyFormat or NegCurrFormat code matched against the shapes of 1.5
  // and -1.5. An unmatched positive shape gives 0. An unmatched negative shape falls back to
  // kNegFromPos: for example, "1 $" (3) gives 8, which is "-1 $".
  static const char* const kPositive[] = {"$1", "1$", "$ 1", "1 $"};
  static const char* const kNegative[] = {"($1)", "-$1",  "$-1",   "$1-",  "(1$)", "-1$",
                                          "1-$",  "1$-",  "-1 $",  "-$ 1", "1 $-", "$ 1-",
                                          "$ -1", "1- $", "($ 1)", "(1 $)"};
  const QString pos = NormalizeCurrencyShape(l, 1.5);
  const QString neg = NormalizeCurrencyShape(l, -1.5);
  s.CurrencyFormat = 0;
  for (int i = 0; i < 4; ++i)
    if (pos == QLatin1String(kPositive[i])) s.CurrencyFormat = i;
  static constexpr int kNegFromPos[4] = {1, 5, 9, 8};
  s.NegCurrFormat = kNegFromPos[s.CurrencyFormat];
  for (int i = 0; i < 16; ++i)
    if (neg == QLatin1String(kNegative[i])) s.NegCurrFormat = i;
}

bool IsCLocale(const QLocale& l) {
  return l.language() == QLocale::C;
}

// The "@modifier" and ".codeset" parts are stripped first, so "de_DE.UTF-8@euro" becomes "de_DE".
// An empty name, "C", "POSIX", or a name Qt resolves to the C locale gives nullopt.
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

// LC_ALL, then the category variable, then LANG is the order checked. The first non-empty one
// decides, even when it names C, and later variables are then not consulted.
std::optional<QLocale> LocaleForCategory(const char* category) {
  for (const char* var : {"LC_ALL", category, "LANG"}) {
    const QString value = qEnvironmentVariable(var);
    if (!value.isEmpty()) return LocaleFromName(value);
  }
  return std::nullopt;
}

}  // namespace

// For the C locale, the default-constructed settings are returned untouched.
TFormatSettings TFormatSettings::FromLocale(const QLocale& locale) {
  TFormatSettings s;
  if (IsCLocale(locale)) return s;
  ApplyNumeric(s, locale);
  ApplyTime(s, locale);
  ApplyMoney(s, locale);
  return s;
}

// Each category is resolved on its own and applied over the defaults, so the numeric, time and
// money settings may come from different locales.
TFormatSettings TFormatSettings::FromEnvironment() {
  TFormatSettings s;
  if (auto l = LocaleForCategory("LC_NUMERIC")) ApplyNumeric(s, *l);
  if (auto l = LocaleForCategory("LC_TIME")) ApplyTime(s, *l);
  if (auto l = LocaleForCategory("LC_MONETARY")) ApplyMoney(s, *l);
  return s;
}

// The settings are built from the environment on first call, and the same mutable instance is
// returned every time. The short Format overload reads it.
TFormatSettings& FormatSettings() {
  static TFormatSettings settings = TFormatSettings::FromEnvironment();
  return settings;
}

// This re-reads the environment and overwrites any edits made through FormatSettings().
void LoadFormatSettingsFromLocale() {
  FormatSettings() = TFormatSettings::FromEnvironment();
}

}  // namespace lxr
