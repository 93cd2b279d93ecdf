/*
 * Tests the date-time value: a double whose whole part counts days from 30 December 1899 and whose
 * fraction is the time of day. The tests check encoding and decoding against fixed serials and a
 * sweep of days from MinDateTime to 9999-12-31, and the errors for fields or serials out of range.
 * They also check negative values, rounding at midnight, month arithmetic and a replaceable clock.
 * Conversion to and from Qt types and the truncating number helpers are covered too.
 */
#include "platform/core/datetime.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "platform/core/exceptions.h"

namespace lxr {
namespace {

// One calendar date and its expected serial day.
struct DateCase {
  int year, month, day;
  double serial;
};

TEST(DateTime, EncodeDateCountsDaysFrom30December1899) {
  // 1900-01-01 is day 2 and 1900-03-01 is day 61 (2 + 31 + 28), so 1900 counts as a common year.
  // Years 1 and 9999 bound the range at -693593 and 2958465.
  const DateCase cases[] = {
      {1899, 12, 30, 0},       {1899, 12, 31, 1},      {1900, 1, 1, 2},      {1899, 12, 29, -1},
      {1900, 3, 1, 61},        {2000, 1, 1, 36526},    {2024, 2, 29, 45351}, {1, 1, 1, -693593},
      {9999, 12, 31, 2958465}, {1600, 2, 29, -109512},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::Message() << c.year << "-" << c.month << "-" << c.day);
    EXPECT_EQ(EncodeDate(c.year, c.month, c.day), c.serial);
    int y, m, d;
    DecodeDate(c.serial, y, m, d);
    EXPECT_EQ(y, c.year);
    EXPECT_EQ(m, c.month);
    EXPECT_EQ(d, c.day);
  }
}

TEST(DateTime, DecodeEncodeRoundTripOverTheWholeRange) {
  // Samples every 97th day over the range. ASSERT stops at the first date that does not
  // round-trip, so one fault does not flood the output.
  for (double day = MinDateTime; day <= 2958465; day += 97) {
    int y, m, d;
    DecodeDate(day, y, m, d);
    ASSERT_EQ(EncodeDate(y, m, d), day) << y << "-" << m << "-" << d;
  }
}

TEST(DateTime, RejectsFieldsOutOfRange) {
  // Each triple must fail TryEncodeDate without writing to out, which the sentinel 42 checks, and
  // must make EncodeDate throw. 1900-02-29 is included because 1900 is not a leap year.
  const int bad[][3] = {{0, 1, 1},     {10000, 1, 1}, {2023, 2, 29}, {1900, 2, 29},
                        {2024, 13, 1}, {2024, 0, 1},  {2024, 4, 31}, {2024, 1, 0}};
  for (const auto& b : bad) {
    TDateTime out = 42;
    EXPECT_FALSE(TryEncodeDate(b[0], b[1], b[2], out)) << b[0] << "-" << b[1] << "-" << b[2];
    EXPECT_EQ(out, 42);
    EXPECT_THROW(EncodeDate(b[0], b[1], b[2]), EConvertError);
  }
  // Hours run 0 to 23, minutes and seconds 0 to 59 and milliseconds 0 to 999; one past any limit,
  // or a negative hour, throws.
  EXPECT_THROW(EncodeTime(24, 0, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 60, 0, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 60, 0), EConvertError);
  EXPECT_THROW(EncodeTime(0, 0, 0, 1000), EConvertError);
  EXPECT_THROW(EncodeTime(-1, 0, 0, 0), EConvertError);
}

// One day past 9999-12-31 or before 0001-01-01 throws, as do NaN and infinity, while MaxDateTime
// still decodes to year 9999.
TEST(DateTime, DecodingOutsideTheYearRangeRaises) {
  int y, m, d;
  EXPECT_THROW(DecodeDate(2958466, y, m, d), EConvertError);
  EXPECT_THROW(DecodeDate(-693594, y, m, d), EConvertError);
  EXPECT_THROW(DecodeDate(std::numeric_limits<double>::quiet_NaN(), y, m, d), EConvertError);
  EXPECT_THROW(DecodeDate(std::numeric_limits<double>::infinity(), y, m, d), EConvertError);
  EXPECT_NO_THROW(DecodeDate(MaxDateTime, y, m, d));
  EXPECT_EQ(y, 9999);
}

TEST(DateTime, LeapYearsAndMonthLengths) {
  EXPECT_TRUE(IsLeapYear(2000));
  EXPECT_TRUE(IsLeapYear(2024));
  EXPECT_FALSE(IsLeapYear(1900));
  EXPECT_FALSE(IsLeapYear(2023));
  EXPECT_EQ(DaysInMonth(2024, 2), 29);
  EXPECT_EQ(DaysInMonth(1900, 2), 28);
  EXPECT_EQ(DaysInMonth(2023, 4), 30);
  // A month out of range gives 0 rather than throwing.
  EXPECT_EQ(DaysInMonth(2023, 13), 0);
}

TEST(DateTime, TimeIsTheFractionOfTheDay) {
  EXPECT_EQ(EncodeTime(6, 0, 0, 0), 0.25);
  EXPECT_EQ(EncodeTime(12, 0, 0, 0), 0.5);
  int h, n, s, ms;
  DecodeTime(EncodeTime(23, 59, 59, 999), h, n, s, ms);
  // Packs hours, minutes, seconds and milliseconds into one number so that a single comparison
  // checks all four.
  EXPECT_EQ(h * 10000000 + n * 100000 + s * 1000 + ms, 235959999);
  // 45351.75 is 29 February 2024 plus three quarters of a day, which is 18:00.
  DecodeTime(45351.75, h, n, s, ms);
  EXPECT_EQ(h, 18);
  EXPECT_EQ(n, 0);
}

TEST(DateTime, TimeRoundingToMidnightMovesToTheNextDay) {
  int y, m, d, h, n, s, ms;
  DecodeDateTime(0.9999999999, y, m, d, h, n, s, ms);
  EXPECT_EQ(d, 31);
  EXPECT_EQ(m, 12);
  EXPECT_EQ(h + n + s + ms, 0);
  DecodeDate(0.9999999999, y, m, d);
  EXPECT_EQ(d, 31);  // date and time agree
}

// A negative serial keeps its whole part as the day and uses the absolute fraction as the time, so
// -1.25 is 29 December 1899 at 06:00. ComposeDateTime rebuilds -1.25 from day -1 and time 0.25.
TEST(DateTime, NegativeValuesKeepTheDayAndTakeTheAbsoluteFractionAsTime) {
  EXPECT_EQ(EncodeDateTime(1899, 12, 29, 6, 0, 0, 0), -1.25);
  int y, m, d, h, n, s, ms;
  DecodeDateTime(-1.25, y, m, d, h, n, s, ms);
  EXPECT_EQ(y * 10000 + m * 100 + d, 18991229);
  EXPECT_EQ(h, 6);
  // -0.5 has the whole part 0: 30 December 1899 at noon.
  DecodeDateTime(-0.5, y, m, d, h, n, s, ms);
  EXPECT_EQ(y * 10000 + m * 100 + d, 18991230);
  EXPECT_EQ(h, 12);
  EXPECT_EQ(DateOf(-1.25), -1);
  EXPECT_EQ(TimeOf(-1.25), 0.25);
  EXPECT_EQ(ComposeDateTime(-1, 0.25), -1.25);
  EXPECT_EQ(ComposeDateTime(1, 0.25), 1.25);
}

// Counts 1 for Sunday through 7 for Saturday. 23:00 on 29 December 1899 is about -1.958 and still
// gives Friday, since the day comes from the whole part and not from flooring.
TEST(DateTime, DayOfWeekStartsOnSunday) {
  EXPECT_EQ(DayOfWeek(0), 7);  // 30 December 1899 was a Saturday
  EXPECT_EQ(DayOfWeek(1), 1);
  EXPECT_EQ(DayOfWeek(EncodeDate(2024, 1, 1)), 2);
  EXPECT_EQ(DayOfWeek(EncodeDate(1, 1, 1)), 2);
  EXPECT_EQ(DayOfWeek(EncodeDateTime(1899, 12, 29, 23, 0, 0, 0)), 6);
  int y, m, d, dow;
  EXPECT_TRUE(DecodeDateFully(EncodeDate(2024, 2, 29), y, m, d, dow));
  EXPECT_EQ(dow, 5);
}

// Keeps the time and cuts the day to the length of the target month, so 31 January 2024 goes to 29
// February. Negative counts cross years: -13 from January 2023 gives December 2021. Leaving years
// 1 to 9999 throws.
TEST(DateTime, IncMonthCutsTheDayAndKeepsTheTime) {
  EXPECT_EQ(IncMonth(EncodeDateTime(2024, 1, 31, 6, 0, 0, 0)),
            EncodeDateTime(2024, 2, 29, 6, 0, 0, 0));
  EXPECT_EQ(IncMonth(EncodeDate(2024, 3, 31), -1), EncodeDate(2024, 2, 29));
  EXPECT_EQ(IncMonth(EncodeDate(2023, 11, 15), 14), EncodeDate(2025, 1, 15));
  EXPECT_EQ(IncMonth(EncodeDate(2023, 1, 15), -13), EncodeDate(2021, 12, 15));
  EXPECT_THROW(IncMonth(EncodeDate(9999, 12, 1)), EConvertError);
  EXPECT_THROW(IncMonth(EncodeDate(1, 1, 1), -1), EConvertError);
}

// TClockOverride fixes Now, Date, Time and CurrentYear for its scope. Once it is destroyed, Now
// follows the real clock again, within one second of Qt's current time.
TEST(DateTime, ClockCanBeReplaced) {
  const QDateTime fixed(QDate(2024, 5, 17), QTime(13, 30, 15, 250));
  {
    TClockOverride clock(fixed);
    EXPECT_EQ(Now(), EncodeDateTime(2024, 5, 17, 13, 30, 15, 250));
    EXPECT_EQ(Date(), EncodeDate(2024, 5, 17));
    EXPECT_NEAR(Time(), EncodeTime(13, 30, 15, 250), 1e-9);
    EXPECT_EQ(CurrentYear(), 2024);
  }
  const double now = Now();
  EXPECT_NE(now, EncodeDateTime(2024, 5, 17, 13, 30, 15, 250));
  EXPECT_NEAR(now, DateTimeFromQDateTime(QDateTime::currentDateTime()), 1.0 / SecsPerDay);
}

// A date before 1899-12-30 gives a negative serial that converts back to the same QDateTime,
// millisecond included. Year 10000 and a null QDate throw.
TEST(DateTime, ConvertsToAndFromQtTypes) {
  const QDateTime q(QDate(1850, 7, 4), QTime(9, 15, 30, 5));
  const TDateTime v = DateTimeFromQDateTime(q);
  EXPECT_LT(v, 0);
  EXPECT_EQ(QDateTimeFromDateTime(v), q);
  EXPECT_EQ(QDateFromDateTime(v), q.date());
  EXPECT_EQ(QTimeFromDateTime(v), q.time());
  EXPECT_EQ(DateFromQDate(QDate(1899, 12, 30)), 0);
  EXPECT_EQ(TimeFromQTime(QTime(18, 0)), 0.75);
  EXPECT_THROW(DateFromQDate(QDate(10000, 1, 1)), EConvertError);
  EXPECT_THROW(DateFromQDate(QDate()), EConvertError);
}

// Int and Trunc drop the fraction toward zero, and Frac keeps the sign, so -1.75 gives -1 and
// -0.75. Trunc throws EInvalidOp for 1e19, which does not fit in 64 bits, and for NaN.
TEST(DateTime, NumberHelpers) {
  EXPECT_EQ(Int(-1.75), -1);
  EXPECT_EQ(Frac(-1.75), -0.75);
  EXPECT_EQ(Trunc(-1.75), -1);
  EXPECT_EQ(Trunc(9.0e18), qint64(9000000000000000000));
  EXPECT_THROW(Trunc(1e19), EInvalidOp);
  EXPECT_THROW(Trunc(std::nan("")), EInvalidOp);
}

}  // namespace
}  // namespace lxr
