// Reading integers, floats, currency and Booleans from text.
#include <charconv>
#include <limits>
#include <string>

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/core/sysutils_detail.h"

namespace lxr {

using namespace detail;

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

// Upper-case hexadecimal of `value`, left-padded with zeros to `digits` characters. A longer
// result is never cut, so Hex(0x1F, 1) gives "1F" and Hex(0x1F, 4) gives "001F".
QString Hex(quint64 value, int digits) {
  QString s = QString::number(value, 16).toUpper();
  if (s.size() < digits) s.prepend(QString(digits - s.size(), u'0'));
  return s;
}

// Decimal or hexadecimal integer; `bits` is 32 or 64. Hexadecimal covers the unsigned range and
// wraps into negative numbers, as hexadecimal constants do.
bool ParseInteger(QStringView text, int bits, qint64& out) {
  QStringView s = TrimmedView(text);
  bool negative = false;
  qsizetype i = 0;
  // The sign is taken before the hexadecimal prefix, so "-$10" and "-0x10" are read, while "$-10"
  // fails in the digit loop.
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) negative = s[i++] == u'-';
  bool hex = false;
  if (i < s.size() && s[i] == u'$') {
    hex = true;
    ++i;
  } else if (i + 1 < s.size() && s[i] == u'0' && (s[i + 1] == u'x' || s[i + 1] == u'X')) {
    hex = true;
    i += 2;
  }
  // Text that is empty after trimming, or holds only a sign or only a prefix such as "$" or "0x",
  // is rejected here.
  if (i >= s.size()) return false;
  // Largest magnitude allowed. Hexadecimal takes the whole unsigned range. Decimal allows one more
  // when negative so the minimum is reachable: the 32-bit limit is 2147483647, or 2147483648 after
  // '-'.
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
    // The 128-bit accumulator can't overflow, because v is at most limit (at most 2^64-1) before
    // it is multiplied by 16 and checked again.
    v = v * (hex ? 16 : 10) + digit;
    if (v > limit) return false;
  }
  qint64 r;
  // 32-bit hexadecimal wraps through qint32, so "$FFFFFFFF" gives -1 and "$80000000" gives
  // -2147483648; 64-bit hexadecimal wraps through quint64 the same way.
  if (hex)
    r = bits == 32 ? qint64(qint32(quint32(v))) : qint64(quint64(v));
  else
    r = negative ? qint64(0 - quint64(v)) : qint64(quint64(v));
  // A sign on hexadecimal negates the wrapped value, and for 32 bits the result is wrapped again:
  // "-$FFFFFFFF" is first -1, then 1.
  if (hex && negative) r = qint64(0 - quint64(r));
  if (bits == 32 && hex && negative) r = qint32(quint32(r));
  out = r;
  return true;
}

[[noreturn]] void RaiseInvalidInteger(const QString& text) {
  throw EConvertError(QStringLiteral("'%1' is not a valid integer value").arg(text));
}

}  // namespace

QString IntToHex(int value, int digits) {
  // The int goes through quint32, so negative values print as their 32-bit two's-complement form:
  // IntToHex(-1, 0) gives "FFFFFFFF".
  return Hex(quint32(value), digits);
}
QString IntToHex(qint64 value, int digits) {
  return Hex(quint64(value), digits);
}

bool TryStrToInt(const QString& text, int& out) {
  qint64 v;
  if (!ParseInteger(text, 32, v)) return false;
  // The 32-bit parse keeps v inside int's range, so this narrowing cast never changes the value.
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
  // The Def variants never throw; any rejected text gives `def`.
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
  std::string digits;
  long exponent = 0;
};

// Reads an optional sign, then digits with at most one decimal separator anywhere among them, then
// an optional exponent, and fails on any trailing character. For "12.50e1": digits are "1250", the
// point follows 2 digits and exp is 1, so exponent = 2 - 0 + 1 = 3 and digits become "125",
// meaning 0.125 × 10^3 = 125.
bool ScanNumber(QStringView text, QChar decimalSeparator, ScannedNumber& out) {
  const QStringView s = TrimmedView(text);
  qsizetype i = 0;
  if (i < s.size() && (s[i] == u'-' || s[i] == u'+')) out.negative = s[i++] == u'-';
  std::string digits;
  long pointPos = -1;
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
  // At least one digit is needed, so "", "-" and "." fail, while ".5" and "5." are read.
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
      // Exponent digits past the cap are still consumed but no longer accumulated, which keeps exp
      // bounded. Such values are settled by the ±400 checks when converting.
      if (exp < 100000) exp = exp * 10 + (s[i].unicode() - u'0');
    }
    if (!expDigits) return false;
    if (expNegative) exp = -exp;
  }
  if (i != s.size()) return false;
  // All-zero digits ("0", "-0.000") give the empty form. The sign is kept, so "-0" later becomes
  // -0.0.
  const size_t lead = digits.find_first_not_of('0');
  if (lead == std::string::npos) {
    out.digits.clear();
    out.exponent = 0;
    return true;
  }
  // Leading zeros lower the exponent. "0.05" has digits "005", point at 1 and lead 2, so exponent
  // = 1 - 2 = -1 and digits become "5", meaning 0.5 × 10^-1.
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
  // Builds a canonical text such as "0.125e3", so std::from_chars does the correctly rounded
  // conversion whatever the settings' separator is.
  std::string text = "0." + n.digits + "e" + std::to_string(n.exponent);
  double v = 0;
  const auto res = std::from_chars(text.data(), text.data() + text.size(), v);
  // Out of range with a positive exponent is overflow and fails. With a non-positive exponent it
  // is underflow and reads as zero, keeping the sign.
  if (res.ec == std::errc::result_out_of_range) {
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
  // A scaled value with more than 19 integer digits can't fit qint64 and is refused before
  // accumulating. Up to 19 digits fit the 128-bit accumulator, and the limit check below decides
  // the rest.
  if (places > 19) return false;
  unsigned __int128 v = 0;
  // Takes the first `places` digits, padding with zeros past the end. For "1.23456": digits are
  // "123456", exponent 1, places 5, so v = 12345.
  for (long k = 0; k < places; ++k)
    v = v * 10 + (k < static_cast<long>(n.digits.size()) ? n.digits[k] - '0' : 0);
  // Rounds half up in magnitude on the first dropped digit: here digits[5] is '6', so v becomes
  // 12346, i.e. 1.2346. When places is negative, the loop takes nothing and nothing rounds, so the
  // result is zero.
  if (places >= 0 && places < static_cast<long>(n.digits.size()) && n.digits[places] >= '5') ++v;
  // As with integers, a negative value may go one past qint64's maximum, so the minimum scaled
  // value is accepted.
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
  // Currency text that fails is reported with the floating point message.
  if (!TryStrToCurr(text, c, settings)) RaiseInvalidFloat(text);
  return c;
}

QString BoolToStr(bool value, bool useBoolStrs) {
  if (useBoolStrs) return value ? QStringLiteral("True") : QStringLiteral("False");
  // Without the word forms, true is written as "-1".
  return value ? QStringLiteral("-1") : QStringLiteral("0");
}

bool TryStrToBool(const QString& text, bool& out) {
  // When IsBoolWord accepts the text, it has set `out`. Otherwise any number counts, nonzero as
  // true: "0.0" is false, while "-1" and "2.5" are true.
  if (IsBoolWord(text, out)) return true;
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

}  // namespace lxr
