/*
 * A TDateTime here is a double. Its whole part counts days from 30 December 1899, and the
 * magnitude of its fraction is the time of day, so negative values carry the sign on the day only.
 * Calendar fields are converted through day numbers relative to 1 January 1970, shifted by
 * kUnixToSerial. Split is the common gate: it rejects non-finite and out-of-range values and
 * rounds to the millisecond. The Try* decoders return false where the others raise EConvertError.
 * Now and everything built on it read the clock set by SetClockForTesting, or the system clock
 * when none is set.
 */
#include "platform/core/datetime.h"

#include <cmath>

#include "platform/core/exceptions.h"

namespace lxr {

namespace {

constexpr qint64 kMinDay = -693593;  // 1 January 0001
constexpr qint64 kMaxDay = 2958465;  // 31 December 9999
// Days from 1 January 1970 to 30 December 1899 are -25569.
constexpr qint64 kUnixToSerial = 25569;

std::function<QDateTime()>& Clock() {
  // An empty function means the system clock is used.
  static std::function<QDateTime()> clock;
  return clock;
}

// Proleptic Gregorian calendar: day number relative to 1 January 1970, and back.
qint64 DaysFromCivil(qint64 y, unsigned m, unsigned d) {
  // Years are counted from March so the leap day falls last, and eras are 400-year cycles of
  // 146097 days. The final offset makes 1 January 1970 day 0. Tracing (1970, 1, 1): y = 1969, era
  // = 4, yoe = 369, doy = 306, doe = 135080, and 4 * 146097 + 135080 - 719468 = 0.
  y -= m <= 2;
  const qint64 era = (y >= 0 ? y : y - 399) / 400;
  const unsigned yoe = static_cast<unsigned>(y - era * 400);
  const unsigned doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
  const unsigned doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
  return era * 146097 + static_cast<qint64>(doe) - 719468;
}

void CivilFromDays(qint64 z, int& year, int& month, int& day) {
  // The inverse of DaysFromCivil, with the same March-based years and 400-year eras.
  z += 719468;
  const qint64 era = (z >= 0 ? z : z - 146096) / 146097;
  const unsigned doe = static_cast<unsigned>(z - era * 146097);
  const unsigned yoe = (doe - doe / 1460 + doe / 36524 - doe / 146096) / 365;
  const unsigned doy = doe - (365 * yoe + yoe / 4 - yoe / 100);
  const unsigned mp = (5 * doy + 2) / 153;
  day = static_cast<int>(doy - (153 * mp + 2) / 5 + 1);
  month = static_cast<int>(mp < 10 ? mp + 3 : mp - 9);
  year = static_cast<int>(static_cast<qint64>(yoe) + era * 400 + (month <= 2));
}

// Splits a value into its day number and milliseconds of the day, rounded to the millisecond.
bool Split(TDateTime value, qint64& day, int& msec) {
  // Out-of-range values are rejected before any conversion to an integer. The bounds leave room
  // for a fraction on either end day.
  if (!std::isfinite(value) || value <= kMinDay - 1 || value >= kMaxDay + 1) return false;
  const double whole = std::trunc(value);
  // The time comes from the magnitude of the fraction, so -1.25 is day -1 at 6:00.
  qint64 ms = std::llround(std::fabs(value - whole) * MSecsPerDay);
  day = static_cast<qint64>(whole);
  // A fraction that rounds to a full day, such as 0.9999999999, carries into the next day number
  // with msec 0.
  if (ms >= MSecsPerDay) {
    ms -= MSecsPerDay;
    ++day;
  }
  msec = static_cast<int>(ms);
  // The carry can step past the last day, so the range is checked again.
  return day >= kMinDay && day <= kMaxDay;
}

[[noreturn]] void RaiseInvalidValue(TDateTime value) {
  throw EConvertError(
      QStringLiteral("'%1' is not a valid date and time").arg(QString::number(value, 'g', 15)));
}

void SplitOrRaise(TDateTime value, qint64& day, int& msec) {
  if (!Split(value, day, msec)) RaiseInvalidValue(value);
}

}  // namespace

double Int(double value) {
  return std::trunc(value);
}

double Frac(double value) {
  return value - std::trunc(value);
}

qint64 Trunc(double value) {
  // 2^63 as a double; everything strictly inside fits.
  constexpr double kLimit = 9223372036854775808.0;
  // NaN fails both comparisons, so it raises as well.
  if (!(value < kLimit && value > -kLimit))
    throw EInvalidOp(QStringLiteral("Invalid floating point operation"));
  return static_cast<qint64>(value);
}

TDateTime DateOf(TDateTime value) {
  return std::trunc(value);
}

TDateTime TimeOf(TDateTime value) {
  return std::fabs(value - std::trunc(value));
}

TDateTime ComposeDateTime(TDateTime date, TDateTime time) {
  const double d = std::trunc(date);
  const double t = std::fabs(time - std::trunc(time));
  // Mirrors Split for negative days. For example, date -2 with time 0.25 gives -2.25.
  return d < 0 ? d - t : d + t;
}

bool IsLeapYear(int year) {
  return year % 4 == 0 && (year % 100 != 0 || year % 400 == 0);
}

int DaysInMonth(int year, int month) {
  static constexpr int kDays[12] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  if (month < 1 || month > 12) return 0;
  return month == 2 && IsLeapYear(year) ? 29 : kDays[month - 1];
}

bool TryEncodeDate(int year, int month, int day, TDateTime& out) {
  // An invalid month makes DaysInMonth return 0, so the day test rejects it.
  if (year < 1 || year > 9999 || day < 1 || day > DaysInMonth(year, month)) return false;
  // The serial number is the 1970-based day plus 25569. For example, 1 January 1970 gives 25569.
  out = static_cast<double>(
      DaysFromCivil(year, static_cast<unsigned>(month), static_cast<unsigned>(day)) +
      kUnixToSerial);
  return true;
}

bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out) {
  if (hour < 0 || hour >= 24 || min < 0 || min >= 60 || sec < 0 || sec >= 60 || msec < 0 ||
      msec >= 1000)
    return false;
  // The sum stays below 86400000, so int arithmetic is enough. For example, 12:00 gives 43200000 /
  // 86400000 = 0.5.
  out = (((hour * 60 + min) * 60 + sec) * 1000 + msec) / double(MSecsPerDay);
  return true;
}

bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec,
                       TDateTime& out) {
  TDateTime d, t;
  if (!TryEncodeDate(year, month, day, d) || !TryEncodeTime(hour, min, sec, msec, t)) return false;
  out = ComposeDateTime(d, t);
  return true;
}

TDateTime EncodeDate(int year, int month, int day) {
  TDateTime out;
  if (!TryEncodeDate(year, month, day, out))
    throw EConvertError(QStringLiteral("Invalid argument to date encode"));
  return out;
}

TDateTime EncodeTime(int hour, int min, int sec, int msec) {
  TDateTime out;
  if (!TryEncodeTime(hour, min, sec, msec, out))
    throw EConvertError(QStringLiteral("Invalid argument to time encode"));
  return out;
}

TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec) {
  return ComposeDateTime(EncodeDate(year, month, day), EncodeTime(hour, min, sec, msec));
}

bool TryDecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min,
                       int& sec, int& msec) {
  qint64 days;
  int ms;
  if (!Split(value, days, ms)) return false;
  CivilFromDays(days - kUnixToSerial, year, month, day);
  hour = ms / 3600000;
  min = ms / 60000 % 60;
  sec = ms / 1000 % 60;
  msec = ms % 1000;
  return true;
}

void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& msec) {
  if (!TryDecodeDateTime(value, year, month, day, hour, min, sec, msec)) RaiseInvalidValue(value);
}

void DecodeDate(TDateTime value, int& year, int& month, int& day) {
  qint64 days;
  int ms;
  SplitOrRaise(value, days, ms);
  CivilFromDays(days - kUnixToSerial, year, month, day);
}

void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec) {
  qint64 days;
  int ms;
  SplitOrRaise(value, days, ms);
  hour = ms / 3600000;
  min = ms / 60000 % 60;
  sec = ms / 1000 % 60;
  msec = ms % 1000;
}

int DayOfWeek(TDateTime value) {
  qint64 days;
  int ms;
  SplitOrRaise(value, days, ms);
  // Day 0, 30 December 1899, was a Saturday.
  return static_cast<int>(((days % 7) + 7 + 6) % 7) + 1;
}

bool DecodeDateFully(TDateTime value, int& year, int& month, int& day, int& dayOfWeek) {
  DecodeDate(value, year, month, day);
  dayOfWeek = DayOfWeek(value);
  // Returns whether the year is a leap year; the day of the week is passed back through
  // `dayOfWeek`.
  return IsLeapYear(year);
}

TDateTime IncMonth(TDateTime value, int months) {
  int year, month, day;
  DecodeDate(value, year, month, day);
  // Counts months from year 0. Valid indexes run from 12 (January of year 1) to 119999 (December
  // 9999). For example, January of year Y with months = -1 gives index Y * 12 - 1, which is
  // December of Y - 1.
  const qint64 index = qint64(year) * 12 + (month - 1) + months;
  if (index < 12 || index >= 10000 * 12)
    throw EConvertError(QStringLiteral("Invalid argument to date encode"));
  year = static_cast<int>(index / 12);
  month = static_cast<int>(index % 12) + 1;
  // The day is clamped to the target month, so 31 becomes 30, 29 or 28. The time of day carries
  // over unchanged.
  day = std::min(day, DaysInMonth(year, month));
  return ComposeDateTime(EncodeDate(year, month, day), TimeOf(value));
}

void SetClockForTesting(std::function<QDateTime()> clock) {
  Clock() = std::move(clock);
}

void ResetClock() {
  Clock() = nullptr;
}

TDateTime Now() {
  const auto& clock = Clock();
  // The date and time fields of the returned QDateTime are taken as they stand, with no time zone
  // conversion.
  return DateTimeFromQDateTime(clock ? clock() : QDateTime::currentDateTime());
}

TDateTime Date() {
  return DateOf(Now());
}

TDateTime Time() {
  return TimeOf(Now());
}

int CurrentYear() {
  int y, m, d;
  DecodeDate(Now(), y, m, d);
  return y;
}

TDateTime DateFromQDate(QDate value) {
  if (!value.isValid()) throw EConvertError(QStringLiteral("Invalid argument to date encode"));
  return EncodeDate(value.year(), value.month(), value.day());
}

TDateTime TimeFromQTime(QTime value) {
  if (!value.isValid()) throw EConvertError(QStringLiteral("Invalid argument to time encode"));
  // The milliseconds since midnight become the fraction of a day.
  return value.msecsSinceStartOfDay() / double(MSecsPerDay);
}

TDateTime DateTimeFromQDateTime(const QDateTime& value) {
  // Only the date and time fields are used; the QDateTime's time zone plays no part.
  return ComposeDateTime(DateFromQDate(value.date()), TimeFromQTime(value.time()));
}

QDate QDateFromDateTime(TDateTime value) {
  int y, m, d;
  DecodeDate(value, y, m, d);
  return QDate(y, m, d);
}

QTime QTimeFromDateTime(TDateTime value) {
  int h, n, s, ms;
  DecodeTime(value, h, n, s, ms);
  return QTime(h, n, s, ms);
}

QDateTime QDateTimeFromDateTime(TDateTime value) {
  int y, m, d, h, n, s, ms;
  DecodeDateTime(value, y, m, d, h, n, s, ms);
  return QDateTime(QDate(y, m, d), QTime(h, n, s, ms));
}

}  // namespace lxr
