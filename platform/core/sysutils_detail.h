#pragma once

// Pieces the run-time library's sources share: decimal digits of numbers and small text scanners.
// Not part of the library's interface.
#include <QString>
#include <QStringView>
#include <algorithm>
#include <string>

#include "platform/core/currency.h"
#include "platform/core/sysutils.h"

namespace lxr::detail {

// A number as decimal digits: value = 0.d1d2d3... * 10^Exponent. Digits carry neither leading
// nor trailing zeros; no digits means zero.
struct Decimal {
  enum Kind { Finite, NaN, Inf };
  Kind kind = Finite;
  bool negative = false;
  std::string digits;
  int exponent = 0;

  bool IsZero() const { return kind == Finite && digits.empty(); }
};

// The shortest digits that read back as the same double.
Decimal DecimalFromDouble(double v);
Decimal DecimalFromCurrency(Currency c);
// The digits in one of the FloatToStrF forms.
QString DecimalToStrF(Decimal d, TFloatFormat format, int precision, int digits,
                      const TFormatSettings& fs);

// TryStrToDateTime over a view, for many texts in a row: `currentYear` is 0 until a text needs
// the current year (a two-digit year, a date without a year), then keeps it for the next ones.
bool TryScanDateTime(QStringView text, TDateTime& out, const TFormatSettings& settings,
                     int& currentYear);

inline bool IsBlank(QChar c) {
  return c.unicode() <= 32;
}

inline QStringView TrimmedView(QStringView s) {
  qsizetype b = 0, e = s.size();
  while (b < e && IsBlank(s[b])) ++b;
  while (e > b && IsBlank(s[e - 1])) --e;
  return s.mid(b, e - b);
}

// "True" or "False" in any letter case, blanks around it ignored.
inline bool IsBoolWord(QStringView text, bool& out) {
  const QStringView t = TrimmedView(text);
  if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0) {
    out = true;
    return true;
  }
  if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0) {
    out = false;
    return true;
  }
  return false;
}

// Length of a quoted run starting at i (the quote included), or 0.
inline qsizetype QuotedLength(QStringView s, qsizetype i) {
  const QChar q = s[i];
  if (q != u'"' && q != u'\'') return 0;
  qsizetype j = i + 1;
  while (j < s.size() && s[j] != q) ++j;
  return std::min(j + 1, s.size()) - i;
}

// The text inside a quoted run of length q at i; an unterminated quote runs to the end.
inline QStringView QuotedText(QStringView s, qsizetype i, qsizetype q) {
  const bool closed = q >= 2 && s[i + q - 1] == s[i];
  return s.mid(i + 1, q - (closed ? 2 : 1));
}

}  // namespace lxr::detail
