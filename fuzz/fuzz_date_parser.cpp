// Feeds arbitrary text to the date and time parsers with three kinds of settings (month first
// with slashes and AM/PM, day first with dots, year first with dashes): each must answer or
// refuse, never crash or hang; the Try forms must agree with the raising ones, a date is a whole
// day that reads again from its numbers, and a time lies within the day.
#include <QByteArray>
#include <QString>
#include <cstdint>

#include "platform/core/datetime.h"
#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"

namespace {

using TTry = bool (*)(const QString&, lxr::TDateTime&, const lxr::TFormatSettings&);
using TRaise = lxr::TDateTime (*)(const QString&, const lxr::TFormatSettings&);

bool Agree(const QString& text, const lxr::TFormatSettings& fs, TTry tryParse, TRaise raise,
           lxr::TDateTime& value) {
  const bool ok = tryParse(text, value, fs);
  try {
    const lxr::TDateTime raised = raise(text, fs);
    if (!ok || raised != value) __builtin_trap();
  } catch (const lxr::EConvertError&) {
    if (ok) __builtin_trap();
  }
  return ok;
}

// The date's numbers in the order the settings read them, the year with four digits.
QString DateText(lxr::TDateTime date, const lxr::TFormatSettings& fs, char order) {
  int y, m, d;
  lxr::DecodeDate(date, y, m, d);
  const QString year = QStringLiteral("%1").arg(y, 4, 10, QLatin1Char('0'));
  const QChar s = fs.DateSeparator;
  if (order == 'Y') return year + s + QString::number(m) + s + QString::number(d);
  if (order == 'D') return QString::number(d) + s + QString::number(m) + s + year;
  return QString::number(m) + s + QString::number(d) + s + year;
}

void Check(const QString& text, const lxr::TFormatSettings& fs, char order) {
  lxr::TDateTime date = 0, time = 0, both = 0;
  if (Agree(text, fs, lxr::TryStrToDate, lxr::StrToDate, date)) {
    if (date != lxr::Int(date) || date < lxr::MinDateTime || date > lxr::MaxDateTime)
      __builtin_trap();
    lxr::TDateTime back = 0;
    if (!lxr::TryStrToDate(DateText(date, fs, order), back, fs) || back != date) __builtin_trap();
  }
  if (Agree(text, fs, lxr::TryStrToTime, lxr::StrToTime, time) && (time < 0 || time >= 1))
    __builtin_trap();
  if (Agree(text, fs, lxr::TryStrToDateTime, lxr::StrToDateTime, both) &&
      (lxr::Int(both) < lxr::MinDateTime || both > lxr::MaxDateTime))
    __builtin_trap();
}

lxr::TFormatSettings Settings(const char* shortDate, char16_t dateSeparator, const char* am,
                              const char* pm) {
  lxr::TFormatSettings fs;
  fs.ShortDateFormat = QString::fromLatin1(shortDate);
  fs.DateSeparator = dateSeparator;
  fs.TimeAMString = QString::fromUtf8(am);
  fs.TimePMString = QString::fromUtf8(pm);
  return fs;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  if (size > 4096) return 0;
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), qsizetype(size));
  static const lxr::TFormatSettings us = Settings("M/d/yyyy", u'/', "AM", "PM");
  static const lxr::TFormatSettings dots = Settings("dd.MM.yy", u'.', "vorm.", "nachm.");
  static const lxr::TFormatSettings iso = Settings("yyyy-MM-dd", u'-', "", "");
  Check(text, us, 'M');
  Check(text, dots, 'D');
  Check(text, iso, 'Y');
  return 0;
}
