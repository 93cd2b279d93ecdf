/*
 * Reads stored date and time text. The ISO forms are checked digit by digit at fixed positions.
 * TStoredDateReader falls back from them to the locale scanner in TryScanDateTime and passes it
 * FCurrentYear, so one clock reading serves every value the reader handles.
 */
#include "platform/core/date_parse.h"

#include "platform/core/sysutils.h"
#include "platform/core/sysutils_detail.h"

namespace lxr {

namespace {

// The value of `count` ASCII digits at `at`; -1 when one of them is not a digit.
int Digits(QStringView s, qsizetype at, int count) {
  // Callers check the text length first, so every index read here is within `s`.
  int v = 0;
  for (int i = 0; i < count; ++i) {
    const char16_t c = s[at + i].unicode();
    if (c < u'0' || c > u'9') return -1;
    v = v * 10 + (c - u'0');
  }
  return v;
}

// "HH:MM[:SS[.f...]]" filling the whole of `s`.
bool ParseIsoTime(QStringView s, TDateTime& out) {
  const qsizetype n = s.size();
  // "HH:MM" is the shortest form. Seconds need exactly eight characters in all, and anything
  // longer must be '.' followed by digits.
  if (n < 5 || s[2] != u':') return false;
  const int h = Digits(s, 0, 2), m = Digits(s, 3, 2);
  int sec = 0, ms = 0;
  if (h < 0 || m < 0) return false;
  if (n > 5) {
    if (n < 8 || s[5] != u':' || (sec = Digits(s, 6, 2)) < 0) return false;
    if (n > 8) {
      // A dot with no digits after it is rejected.
      if (s[8] != u'.' || n == 9) return false;
      int digits = 0;
      for (qsizetype i = 9; i < n; ++i, ++digits) {
        const char16_t c = s[i].unicode();
        if (c < u'0' || c > u'9') return false;
        if (digits < 3) ms = ms * 10 + (c - u'0');
      }
      for (; digits < 3; ++digits) ms *= 10;
    }
  }
  return TryEncodeTime(h, m, sec, ms, out);
}

}  // namespace

bool TryParseIsoDateTime(QStringView text, TDateTime& out) {
  const QStringView s = text.trimmed();
  const qsizetype n = s.size();
  // Dashes at positions 4 and 7 mark a date. Any other text is tried as a time alone.
  if (n >= 10 && s[4] == u'-' && s[7] == u'-') {
    const int y = Digits(s, 0, 4), m = Digits(s, 5, 2), d = Digits(s, 8, 2);
    TDateTime date, time;
    if (y < 0 || m < 0 || d < 0 || !TryEncodeDate(y, m, d, date)) return false;
    if (n == 10) {
      out = date;
      return true;
    }
    // Anything after the date must be one ' ' or 'T' followed by a complete ISO time.
    if ((s[10] != u' ' && s[10] != u'T') || !ParseIsoTime(s.mid(11), time)) return false;
    out = ComposeDateTime(date, time);
    return true;
  }
  return ParseIsoTime(s, out);
}

bool TryParseStoredDateTime(QStringView text, TDateTime& out, const TFormatSettings& settings) {
  return TStoredDateReader(settings).Read(text, out);
}

bool TStoredDateReader::Read(QStringView text, TDateTime& out) {
  // The ISO forms win, and the locale forms are tried only when they fail.
  return TryParseIsoDateTime(text, out) ||
         detail::TryScanDateTime(text, out, FSettings, FCurrentYear);
}

}  // namespace lxr
