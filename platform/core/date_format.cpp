// Dates and times as text and back: pictures, the locale's forms, and reading them.

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/core/sysutils_detail.h"

namespace lxr {

using namespace detail;

// ============================================================================================
// Dates and times: formatting
// ============================================================================================

namespace {

// The fields of one decoded TDateTime. dayOfWeek runs 1 to 7, as DayOfWeek gives it, and indexes
// the day-name lists at dayOfWeek - 1.
struct DateTimeParts {
  int year, month, day, hour, minute, second, msec, dayOfWeek;
};

// Appends a number that is not negative with at least `width` digits.
void AppendNumber(QString& out, int value, int width = 1) {
  // Digits are gathered least significant first and written out in reverse. The do-while makes
  // zero write "0". For example, value 5 with width 2 writes one padding '0' and then "5".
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
  // A non-zero QuotedLength marks quoted text, which is skipped whole so that letters inside
  // quotes never count.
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

// Walks the picture once. At each step it takes a run of one letter, ignoring case, picks the
// output from the letter and the run length, and then advances by `run`. Cases that set `run`
// lower consume only part of the run, and the rest starts a new run. afterHour tells an M that
// follows an hour to mean minutes. `depth` bounds recursion through the settings' own pictures.
void AppendDateTime(QString& out, QStringView fmt, const DateTimeParts& t,
                    const TFormatSettings& fs, int depth) {
  if (depth > 3) return;  // pictures that name each other
  bool afterHour = false;
  int twelveHour = -1;  // whether the picture has a designator, once an hour asks
  const qsizetype n = fmt.size();
  for (qsizetype i = 0; i < n;) {
    // Quoted text is copied as it stands and leaves afterHour as it was.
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
      // The short date is always written. The long time follows only when any time field is
      // non-zero, so midnight prints as the date alone. run = 1 makes "cc" write the whole value
      // twice.
      case u'C':
        AppendDateTime(out, fs.ShortDateFormat, t, fs, depth + 1);
        if (t.hour || t.minute || t.second || t.msec) {
          out += u' ';
          AppendDateTime(out, fs.LongTimeFormat, t, fs, depth + 1);
        }
        run = 1;
        afterHour = false;
        break;
      case u'D':
        // More than six D's are taken six at a time. For example, seven D's write the long date
        // and then a day number.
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
        // The whole year is written in every case; only a single E allows fewer than two digits.
        // Every E in the run is consumed.
        AppendNumber(out, t.year, run == 1 ? 1 : 2);
        afterHour = false;
        break;
      case u'M':
        // An M right after an hour means minutes only for one or two letters; "mmm" and "mmmm"
        // after an hour still give month names. The ':' and '/' cases, the default case and quoted
        // text leave afterHour set, so in "h:mm" the M's are minutes.
        run = std::min<qsizetype>(run, 4);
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
        // One or two Y's write the year modulo 100 in two digits. Three or more write the whole
        // year padded to four, and the entire run is consumed.
        if (run <= 2)
          AppendNumber(out, t.year % 100, 2);
        else
          AppendNumber(out, t.year, 4);
        afterHour = false;
        break;
      case u'H': {
        run = std::min<qsizetype>(run, 2);
        int h = t.hour;
        // A designator anywhere in the picture, even after the hour, switches to a twelve-hour
        // clock. The answer is looked up once per picture. Hours map 0 to 12, 12 to 12 and 13 to
        // 1.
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
        run = run >= 3 ? 3 : 1;
        AppendNumber(out, t.msec, int(run));
        afterHour = false;
        break;
      case u'T':
        run = std::min<qsizetype>(run, 2);
        // A single T writes the short time picture; two or more write the long time picture.
        AppendDateTime(out, run == 1 ? fs.ShortTimeFormat : fs.LongTimeFormat, t, fs, depth + 1);
        afterHour = false;
        break;
      case u'A': {
        const bool pm = t.hour >= 12;
        // The am/pm and a/p forms copy letters from the picture itself, so the output case follows
        // the picture: "AM/PM" writes "AM" or "PM", and "a/p" writes "a" or "p". Only "ampm" takes
        // its strings from the settings.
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
          // An A that starts no designator is written literally. The break skips the afterHour
          // reset below, so afterHour is left as it was.
          out += c;
          run = 1;
          break;
        }
        afterHour = false;
        break;
      }
      case u'/':
        // The separator characters are replaced by the settings' separators and do not change
        // afterHour.
        out += fs.DateSeparator;
        run = 1;
        break;
      case u':':
        out += fs.TimeSeparator;
        run = 1;
        break;
      default:
        // Any other character, blanks included, is written as it stands and keeps afterHour. So in
        // "h m" the m still means minutes.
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
  // DecodeDateTime raises EConvertError for a value outside the calendar range, so nothing is
  // formatted for such a value.
  DecodeDateTime(value, t.year, t.month, t.day, t.hour, t.minute, t.second, t.msec);
  t.dayOfWeek = DayOfWeek(value);
  QString out;
  // Room for the common pictures, so the characters go in without the string growing.
  out.reserve(32);
  // An empty picture is treated as "c".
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
  // Through "c", a value with no time part prints as the date alone.
  return FormatDateTime(QStringLiteral("c"), value, settings);
}

// ============================================================================================
// Dates and times: reading
// ============================================================================================

namespace {

// Reads dates and times left to right from FPos, skipping blanks before each token. ScanDate and
// ScanTime either consume a whole field and return true, or put FPos back where they started
// through Reset and return false. Scanners that share one `year` int read the clock only once
// between them.
class DateScanner {
 public:
  // `year` keeps the current year for two-digit years and dates without one: 0 until the clock
  // is first read.
  DateScanner(QStringView text, const TFormatSettings& fs, int* year = nullptr)
      : FText(text), FSettings(fs), FYear(year ? year : &FOwnYear) {}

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
  // Blanks are skipped first, so "1 . 2" matches the same way "1.2" does.
  bool Char(QChar c) {
    SkipBlanks();
    if (FPos < FText.size() && FText[FPos] == c) {
      ++FPos;
      return true;
    }
    return false;
  }
  // Every digit is consumed and counted in `length`, but `value` stops growing once it reaches
  // 100000, so it cannot overflow. For example, "1234567" gives value 123456 with length 7, which
  // the range checks later reject.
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

  // Takes two or three numbers joined by the date separator. If a separator is not followed by a
  // number, the position goes back to before that separator, and the step after the loop may then
  // take it as a trailing separator.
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
    // A single number alone is not a date.
    if (count < 2) return Reset(start);
    // A separator directly after the date belongs to it ("31.12.2024.").
    {
      const qsizetype mark = FPos;
      if (!Char(FSettings.DateSeparator)) FPos = mark;
    }
    // The order comes from the first Y, D or M outside quotes in the short date picture.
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
      // Only years of one or two digits are expanded. "0024" is read as the year 24.
      if (yLen <= 2) y = ExpandYear(y);
    } else {
      // A date without a year takes the current year. Both 'Y' and 'M' orders read the two numbers
      // as month then day.
      y = Year();
      if (order == 'D')
        d = n[0], m = n[1];
      else
        m = n[0], d = n[1];
    }
    // A day that does not exist, such as 31 in February, fails here and the position is restored.
    if (!TryEncodeDate(y, m, d, out)) return Reset(start);
    return true;
  }

  // The designator may come before or after the time. An hour alone is accepted only with a
  // designator, as in "5 PM"; a bare number is not a time.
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
        // The fraction must follow the seconds directly, with no blanks. It may use the locale's
        // decimal separator or '.'.
        if (FPos < FText.size() &&
            (FText[FPos] == FSettings.DecimalSeparator || FText[FPos] == u'.')) {
          ++FPos;
          // A fraction of the second, to the millisecond.
          int digits = 0;
          while (FPos < FText.size() && FText[FPos] >= u'0' && FText[FPos] <= u'9') {
            // Only the first three digits count, and shorter fractions are scaled up. ".5" gives
            // 500 ms and ".12345" gives 123 ms.
            if (digits < 3) ms = ms * 10 + (FText[FPos].unicode() - u'0');
            ++digits;
            ++FPos;
          }
          // A separator with no digits after it fails the whole time.
          if (digits == 0) return Reset(start);
          for (int k = digits; k < 3; ++k) ms *= 10;
        }
      }
    }
    if (designator == 0) designator = Designator();
    if (!minutes && designator == 0) return Reset(start);
    if (designator != 0) {
      // With a designator the hour must be 0 to 12. 12 AM becomes 0, 12 PM stays 12, and 1 PM
      // becomes 13.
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
        // The loop's own ++i accounts for the last quoted character, hence q - 1.
        i += q - 1;
        continue;
      }
      const char16_t c = f[i].toUpper().unicode();
      if (c == u'Y' || c == u'D' || c == u'M') return char(c);
    }
    // A picture with none of the three letters is read as month-day-year.
    return 'M';
  }

  int Year() const {
    // Zero means the clock has not been read yet. After the first read the year is reused.
    if (*FYear == 0) *FYear = CurrentYear();
    return *FYear;
  }

  // Puts the two-digit year in the century of the current year minus the window. With a positive
  // window, a result below that base moves up one century. For example, with current year 2060 and
  // window 50 the base is 2010: 30 becomes 2030, and 5 becomes 2005 and then 2105. With window 0,
  // years always land in the base's century.
  int ExpandYear(int y) const {
    const int window = FSettings.TwoDigitYearCenturyWindow;
    const int base = Year() - window;
    y += base / 100 * 100;
    if (window > 0 && y < base) y += 100;
    return y;
  }

  QStringView FText;
  const TFormatSettings& FSettings;
  qsizetype FPos = 0;
  int FOwnYear = 0;
  // Points either at FOwnYear or at the caller's int, so the clock reading can outlive this
  // scanner.
  int* FYear;
};

}  // namespace

bool TryStrToDate(const QString& text, TDateTime& out) {
  return TryStrToDate(text, out, FormatSettings());
}

bool TryStrToDate(const QString& text, TDateTime& out, const TFormatSettings& settings) {
  DateScanner s(text, settings);
  TDateTime d;
  // AtEnd skips trailing blanks, so only blanks may follow the date.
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

bool TryStrToDateTime(const QString& text, TDateTime& out, const TFormatSettings& settings) {
  int year = 0;
  // A fresh year for each call, so the clock is read again for each text that needs it.
  return detail::TryScanDateTime(text, out, settings, year);
}

// Tries a date first. If a date is found, the text must then end or hold exactly one time; a
// failing time makes the call fail without retrying as a time alone. If no date is found, the text
// is read again from the start as a time only.
bool detail::TryScanDateTime(QStringView text, TDateTime& out, const TFormatSettings& settings,
                             int& currentYear) {
  DateScanner s(text, settings, &currentYear);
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
  // The Str* forms raise EConvertError quoting the text wherever the Try* forms return false.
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

}  // namespace lxr
