#pragma once

#include <QDate>
#include <QDateTime>
#include <QTime>
#include <functional>

#include "platform/core/export_macro.h"

namespace lxr {

// A date and time as a day count: the whole part counts days since 30 December 1899, the
// fraction is the time of day. Before that day the whole part is still the day and the absolute
// value of the fraction the time, so -1.25 is 29 December 1899, 06:00.
using TDateTime = double;

inline constexpr int HoursPerDay = 24;
inline constexpr int MinsPerDay = HoursPerDay * 60;
inline constexpr int SecsPerDay = MinsPerDay * 60;
inline constexpr int MSecsPerDay = SecsPerDay * 1000;

// 1 January 0001 and the last millisecond of 31 December 9999: the range of valid dates.
inline constexpr TDateTime MinDateTime = -693593.0;
inline constexpr TDateTime MaxDateTime = 2958465.99999999;

// Whole and fractional part, both with the sign of the value.
LXR_EXPORT double Int(double value);
LXR_EXPORT double Frac(double value);
// Whole part towards zero; raises EInvalidOp when it does not fit 64 bits or is not a number.
LXR_EXPORT qint64 Trunc(double value);

// The date part (a whole day count) and the time part (0 <= time < 1) of a value.
LXR_EXPORT TDateTime DateOf(TDateTime value);
LXR_EXPORT TDateTime TimeOf(TDateTime value);
// Joins a date and a time of day by the sign convention above.
LXR_EXPORT TDateTime ComposeDateTime(TDateTime date, TDateTime time);

LXR_EXPORT bool IsLeapYear(int year);
// Days of a month, or 0 for a month outside 1..12.
LXR_EXPORT int DaysInMonth(int year, int month);

// Encoding raises EConvertError for fields out of range; years run from 1 to 9999.
LXR_EXPORT TDateTime EncodeDate(int year, int month, int day);
LXR_EXPORT TDateTime EncodeTime(int hour, int min, int sec, int msec);
LXR_EXPORT TDateTime EncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec);
LXR_EXPORT bool TryEncodeDate(int year, int month, int day, TDateTime& out);
LXR_EXPORT bool TryEncodeTime(int hour, int min, int sec, int msec, TDateTime& out);
LXR_EXPORT bool TryEncodeDateTime(int year, int month, int day, int hour, int min, int sec, int msec,
                       TDateTime& out);

// Decoding rounds to the millisecond (a time that rounds to 24:00 moves to the next day) and
// raises EConvertError for a value outside the date range or not a number.
LXR_EXPORT void DecodeDate(TDateTime value, int& year, int& month, int& day);
LXR_EXPORT void DecodeTime(TDateTime value, int& hour, int& min, int& sec, int& msec);
LXR_EXPORT void DecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min, int& sec,
                    int& msec);
LXR_EXPORT bool TryDecodeDateTime(TDateTime value, int& year, int& month, int& day, int& hour, int& min,
                       int& sec, int& msec);
// Also gives the day of the week (1 = Sunday); returns whether the year is a leap year.
LXR_EXPORT bool DecodeDateFully(TDateTime value, int& year, int& month, int& day, int& dayOfWeek);

// 1 = Sunday ... 7 = Saturday.
LXR_EXPORT int DayOfWeek(TDateTime value);
// Moves by whole months, keeping the time; the day is cut to the length of the new month.
LXR_EXPORT TDateTime IncMonth(TDateTime value, int months = 1);

// The current local date and time, from the clock (replaceable for tests).
LXR_EXPORT TDateTime Now();
LXR_EXPORT TDateTime Date();
LXR_EXPORT TDateTime Time();
LXR_EXPORT int CurrentYear();

// Replaces the clock behind Now, Date and Time; ResetClock returns to the system clock.
LXR_EXPORT void SetClockForTesting(std::function<QDateTime()> clock);
LXR_EXPORT void ResetClock();

// Sets a fixed clock for its lifetime.
class LXR_EXPORT TClockOverride {
 public:
  explicit TClockOverride(const QDateTime& fixed) {
    SetClockForTesting([fixed] { return fixed; });
  }
  ~TClockOverride() { ResetClock(); }
  TClockOverride(const TClockOverride&) = delete;
  TClockOverride& operator=(const TClockOverride&) = delete;
};

// Conversions to and from Qt's types, in wall-clock terms (no time-zone shift).
LXR_EXPORT TDateTime DateTimeFromQDateTime(const QDateTime& value);
LXR_EXPORT TDateTime DateFromQDate(QDate value);
LXR_EXPORT TDateTime TimeFromQTime(QTime value);
LXR_EXPORT QDateTime QDateTimeFromDateTime(TDateTime value);
LXR_EXPORT QDate QDateFromDateTime(TDateTime value);
LXR_EXPORT QTime QTimeFromDateTime(TDateTime value);

}  // namespace lxr
