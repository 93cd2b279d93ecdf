// Numbers as text: general, fixed, exponent and currency forms, float pictures, integers in
// decimal and hex.
#include <array>
#include <bit>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/core/sysutils_detail.h"

namespace lxr {

using namespace detail;

// ============================================================================================
// Decimal digits of numbers
// ============================================================================================

namespace {

void StripTrailingZeros(Decimal& d) {
  while (!d.digits.empty() && d.digits.back() == '0') d.digits.pop_back();
  if (d.digits.empty()) d.exponent = 0;
}

}  // namespace

Decimal detail::DecimalFromDouble(double v) {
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
  const auto res =
      std::to_chars(buf, buf + sizeof buf, std::fabs(v), std::chars_format::scientific);
  const char* p = buf;
  for (; p < res.ptr && *p != 'e'; ++p)
    if (*p != '.') d.digits += *p;
  int exp = 0;
  if (p < res.ptr) std::from_chars(p + 1 + (p[1] == '+' ? 1 : 0), res.ptr, exp);
  d.exponent = exp + 1;
  StripTrailingZeros(d);
  return d;
}

Decimal detail::DecimalFromCurrency(Currency c) {
  Decimal d;
  const qint64 s = c.Scaled();
  d.negative = s < 0;
  if (s == 0) return d;
  const quint64 magnitude = s < 0 ? quint64(0) - quint64(s) : quint64(s);
  d.digits = std::to_string(magnitude);
  d.exponent = static_cast<int>(d.digits.size()) - 4;
  StripTrailingZeros(d);
  return d;
}

namespace {

// Keeps `keep` significant digits, rounding half away from zero.
void RoundDigits(Decimal& d, int keep) {
  if (d.kind != Decimal::Finite || static_cast<int>(d.digits.size()) <= keep) return;
  if (keep < 0) {
    d.digits.clear();
    d.exponent = 0;
    return;
  }
  const bool up = d.digits[keep] >= '5';
  d.digits.resize(keep);
  if (up) {
    int i = keep - 1;
    while (i >= 0 && d.digits[i] == '9') --i;
    if (i < 0) {
      d.digits.assign(1, '1');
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
  RoundDigits(d, d.exponent + decimals);
}

std::string IntegerDigits(const Decimal& d) {
  if (d.exponent <= 0) return std::string();
  std::string s = d.digits.substr(0, std::min<size_t>(d.digits.size(), d.exponent));
  s.resize(d.exponent, '0');
  return s;
}

// The first `count` digits after the point.
std::string FractionDigits(const Decimal& d, int count) {
  std::string s;
  s.reserve(count);
  for (int k = 0; k < count; ++k) {
    const int idx = d.exponent + k;  // index into digits of the k-th decimal
    s += idx >= 0 && idx < static_cast<int>(d.digits.size()) ? d.digits[idx] : '0';
  }
  return s;
}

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
  const int decimals = static_cast<int>(d.digits.size()) - d.exponent;
  if (decimals > 0) s += fs.DecimalSeparator + QString::fromLatin1(FractionDigits(d, decimals));
  return s;
}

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

QString detail::DecimalToStrF(Decimal d, TFloatFormat format, int precision, int digits,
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
  digits = std::clamp(digits, 0, 18);
  RoundDigits(d, precision);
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
  const bool negative = d.negative && !d.IsZero();
  if (format == ffCurrency) return ApplyCurrencyFormat(n, negative, fs);
  return negative ? u'-' + n : n;
}

namespace {

// ---- Picture formatting (FormatFloat, FormatCurr) -------------------------------------------

struct PictureLayout {
  int intCount = 0;       // digit placeholders before the point
  int firstIntZero = -1;  // index among them of the first "0"
  int fracCount = 0;      // digit placeholders after the point
  int fracZeros = 0;      // decimals always shown
  bool grouping = false;
  bool scientific = false;
};

bool IsExponentAt(QStringView s, qsizetype i) {
  return (s[i] == u'E' || s[i] == u'e') && i + 1 < s.size() &&
         (s[i + 1] == u'+' || s[i + 1] == u'-');
}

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
  if (p.scientific) {
    RoundDigits(value, std::max(1, p.intCount + p.fracCount));
    return value.IsZero() ? 0 : value.exponent - p.intCount;
  }
  RoundDecimals(value, p.fracCount);
  return 0;
}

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
  while (static_cast<int>(frac.size()) > p.fracZeros && !frac.empty() && frac.back() == '0')
    frac.pop_back();
  if (static_cast<int>(frac.size()) < p.fracZeros) frac.resize(p.fracZeros, '0');

  const int minWhole = p.firstIntZero < 0 ? 0 : p.intCount - p.firstIntZero;
  const int wholeLen = static_cast<int>(whole.size());
  QString out;
  out.reserve(s.size() + wholeLen + wholeLen / 3 + frac.size() + 8);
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
      out += ExponentText(shownExp, std::min(std::max(zeros, 1), 4), plus);
      exponentDone = true;
      continue;
    } else {
      out += c;
    }
    ++i;
  }
  return out;
}

// A picture's sections, each read once.
struct TParsedPicture {
  QString format;  // the sections are views into it
  QList<QStringView> sections;
  std::array<PictureLayout, 3> layouts;

  QStringView Section(int i) const { return i < sections.size() ? sections[i] : QStringView(); }
};

// The pictures of the last few calls, found by the identity of their text as display formats
// are: a caller formats value after value with the picture it keeps. Pictures over characters
// they do not own are read again every time.
const TParsedPicture& ParsedPicture(const QString& format) {
  static constexpr int kRecent = 4;
  thread_local std::array<TParsedPicture, kRecent> recent;
  thread_local int next = 0;
  for (const TParsedPicture& picture : recent)
    if (picture.format.data_ptr().isSharedWith(format.data_ptr()) &&
        picture.format.constData() == format.constData() && picture.format.size() == format.size())
      return picture;
  thread_local TParsedPicture once;
  TParsedPicture& slot = format.data_ptr().isMutable() ? recent[next] : once;
  if (&slot != &once) next = (next + 1) % kRecent;
  slot.format = format;
  slot.sections = SplitSections(slot.format);
  for (int i = 0; i < 3; ++i) slot.layouts[size_t(i)] = ParsePicture(slot.Section(i));
  return slot;
}

QString FormatDecimalPicture(const QString& format, const Decimal& value, int generalPrecision,
                             const TFormatSettings& fs) {
  if (value.kind != Decimal::Finite) return SpecialText(value);
  if (format.isEmpty()) return GeneralText(value, generalPrecision, 0, fs);
  const TParsedPicture& picture = ParsedPicture(format);
  auto section = [&](int i) { return picture.Section(i); };
  const bool hasZero = !section(2).isEmpty();
  int chosen = 0;
  if (value.IsZero() && hasZero)
    chosen = 2;
  else if (value.negative && !value.IsZero() && !section(1).isEmpty())
    chosen = 1;

  Decimal source = value;
  for (;;) {
    const QStringView s = section(chosen);
    const PictureLayout& p = picture.layouts[size_t(chosen)];
    Decimal magnitude = source;
    magnitude.negative = false;
    if (!p.scientific && magnitude.exponent > 18 && !magnitude.IsZero())
      return GeneralText(value, generalPrecision, 0, fs);
    const int shownExp = RoundForPicture(magnitude, p);
    if (magnitude.IsZero() && !value.IsZero() && chosen != 2) {
      // Rounded away to nothing: the zero section, or the first one without a sign.
      if (hasZero) {
        chosen = 2;
        source = Decimal();
        continue;
      }
      if (chosen != 0) {
        chosen = 0;
        continue;
      }
    }
    QString out = RenderPicture(s, p, magnitude, shownExp, fs);
    if (chosen == 0 && value.negative && !magnitude.IsZero()) out.prepend(u'-');
    return out;
  }
}

}  // namespace

QString FloatToStr(double value) {
  return FloatToStr(value, FormatSettings());
}

namespace {

constexpr int kGeneralPrecision = 15;

// The shortest digits of a positive finite magnitude, rounded half away from zero to the 15
// of the general form as RoundDigits does: magnitude = 0.digits * 10^exponent.
struct TGeneralDigits {
  char digits[24];
  int count = 0;
  int exponent = 0;
};

bool GeneralDigits(double magnitude, TGeneralDigits& out) {
  char sci[40];
  const auto res = std::to_chars(sci, sci + sizeof sci, magnitude, std::chars_format::scientific);
  if (res.ec != std::errc()) return false;
  char* digits = out.digits;
  int n = 0;
  const char* p = sci;
  for (; p < res.ptr && *p != 'e'; ++p)
    if (*p != '.' && n < int(sizeof out.digits)) digits[n++] = *p;
  if (p + 2 >= res.ptr) return false;
  int exp = 0;
  for (const char* e = p + 2; e < res.ptr; ++e) exp = exp * 10 + (*e - '0');
  if (p[1] == '-') exp = -exp;
  int exponent = exp + 1;
  if (n > kGeneralPrecision) {
    const bool up = digits[kGeneralPrecision] >= '5';
    n = kGeneralPrecision;
    if (up) {
      int i = n - 1;
      while (i >= 0 && digits[i] == '9') --i;
      if (i < 0) {
        digits[0] = '1';
        n = 1;
        ++exponent;
      } else {
        n = i + 1;
        ++digits[i];
      }
    }
  }
  out.count = n;
  out.exponent = exponent;
  return true;
}

// The general form of 15 digits written straight from the shortest digits, for the values
// reports are full of (counts, day numbers, money, running sums) that print without exponent;
// a null text for any other value, which takes the full road. Rounds as RoundDigits does.
QString ShortGeneralText(double value, const TFormatSettings& settings) {
  constexpr int kPrecision = kGeneralPrecision;
  const double magnitude = std::fabs(value);
  if (!(magnitude >= 1e-4 && magnitude < 1e15)) return QString();
  TGeneralDigits general;
  if (!GeneralDigits(magnitude, general)) return QString();
  const char* digits = general.digits;
  int n = general.count;
  const int exponent = general.exponent;
  while (n > 0 && digits[n - 1] == '0') --n;
  if (n == 0 || exponent > kPrecision || exponent < -3) return QString();
  // Written into a buffer first: one allocation for the text.
  char16_t out[40];
  int length = 0;
  if (value < 0) out[length++] = u'-';
  if (exponent <= 0) {
    out[length++] = u'0';
    out[length++] = settings.DecimalSeparator.unicode();
    for (int k = exponent; k < 0; ++k) out[length++] = u'0';
    for (int k = 0; k < n; ++k) out[length++] = char16_t(digits[k]);
  } else {
    for (int k = 0; k < exponent; ++k) out[length++] = k < n ? char16_t(digits[k]) : u'0';
    if (n > exponent) {
      out[length++] = settings.DecimalSeparator.unicode();
      for (int k = exponent; k < n; ++k) out[length++] = char16_t(digits[k]);
    }
  }
  return QString(reinterpret_cast<const QChar*>(out), length);
}

}  // namespace

QString FloatToStr(double value, const TFormatSettings& settings) {
  if (QString fast = ShortGeneralText(value, settings); !fast.isNull()) return fast;
  return FloatToStrF(value, ffGeneral, 15, 0, settings);
}

namespace {

constexpr double kPowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,
                                   1e8,  1e9,  1e10, 1e11, 1e12, 1e13, 1e14, 1e15,
                                   1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// TryFloatTextValue the long way, digit by digit as FloatToStr and StrToFloat go: the shortest
// digits, rounded half away from zero to 15, read back.
bool FloatTextValueByDigits(double magnitude, double& out) {
  TGeneralDigits general;
  if (!GeneralDigits(magnitude, general)) return false;
  char text[48];
  char* w = std::copy(general.digits, general.digits + general.count, text);
  *w++ = 'e';
  w = std::to_chars(w, text + sizeof text, general.exponent - general.count).ptr;
  const auto read = std::from_chars(text, w, out);
  if (read.ec == std::errc::result_out_of_range) {
    // As StrToFloat reads it: too small is 0, too large no number.
    if (general.exponent > 0) return false;
    out = 0;
    return true;
  }
  return read.ec == std::errc() && std::isfinite(out);
}

}  // namespace

bool TryFloatTextValue(double value, double& out) {
  if (!std::isfinite(value)) return false;
  const double magnitude = std::fabs(value);
  // Whole numbers below 10^15 are written digit for digit.
  if (magnitude < 1e15 && magnitude == std::trunc(magnitude)) {
    out = magnitude == 0 ? 0.0 : value;
    return true;
  }
  if (magnitude >= 1e-4 && magnitude < 1e15) {
    // Scaled to fifteen whole digits, the value lies so close to a whole number n that the
    // shortest digits round to n whatever their last places: the product's rounding and the
    // distance of the shortest digits from the value make at most 0.18 of a unit here.
    // The power of two below the magnitude straight from its bits (it is normal here), and
    // floor(e * log10(2)) in integers: exact for every exponent a double has.
    const int e = int((std::bit_cast<std::uint64_t>(magnitude) >> 52) & 0x7FF) - 1023;
    int scale = 14 - ((e * 78913) >> 18);
    double scaled = magnitude * kPowersOfTen[scale];
    if (scaled >= 1e15 && scale > 0) scaled = magnitude * kPowersOfTen[--scale];
    // Below 2^52 adding and taking away 2^52 rounds to the nearest whole number, ties to even,
    // as nearbyint does in the default rounding mode.
    constexpr double kTwo52 = 4503599627370496.0;
    const double whole = (scaled + kTwo52) - kTwo52;
    if (whole > 1e14 && whole < 1e15 && std::fabs(scaled - whole) < 0.3) {
      // Both exact, so the quotient is the double nearest to the fifteen digits.
      const double rounded = whole / kPowersOfTen[scale];
      out = value < 0 ? -rounded : rounded;
      return true;
    }
  }
  if (!FloatTextValueByDigits(magnitude, out)) return false;
  if (value < 0) out = -out;
  return true;
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits) {
  return FloatToStrF(value, format, precision, digits, FormatSettings());
}

QString FloatToStrF(double value, TFloatFormat format, int precision, int digits,
                    const TFormatSettings& settings) {
  return DecimalToStrF(DecimalFromDouble(value), format, std::min(precision, 18), digits, settings);
}

QString FormatFloat(const QString& format, double value) {
  return FormatFloat(format, value, FormatSettings());
}

QString FormatFloat(const QString& format, double value, const TFormatSettings& settings) {
  Decimal d = DecimalFromDouble(value);
  RoundDigits(d, 15);
  return FormatDecimalPicture(format, d, 15, settings);
}

QString CurrToStr(Currency value) {
  return CurrToStr(value, FormatSettings());
}

QString CurrToStr(Currency value, const TFormatSettings& settings) {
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

}  // namespace lxr
