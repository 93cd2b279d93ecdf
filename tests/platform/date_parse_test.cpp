// Dates and times stored as text: the ISO forms read directly, the locale's forms through the
// format settings, and no time zone in either.
#include "platform/core/date_parse.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QFileInfo>
#include <cstring>
#include <ctime>
#include <optional>
#include <vector>

#include "platform/core/sysutils.h"

namespace lxr {
namespace {

// How stored dates were read before: Qt's parser, trying every fixed picture in turn.
std::optional<TDateTime> ReadWithQtPictures(const QString& text) {
  const QString s = text.trimmed();
  for (const char* f : {"yyyy-MM-dd HH:mm:ss.zzz", "yyyy-MM-dd HH:mm:ss", "yyyy-MM-dd HH:mm",
                        "yyyy-MM-ddTHH:mm:ss.zzz", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-ddTHH:mm"}) {
    const QDateTime dt = QDateTime::fromString(s, QLatin1String(f));
    if (dt.isValid()) return DateTimeFromQDateTime(dt);
  }
  const QDate d = QDate::fromString(s, QStringLiteral("yyyy-MM-dd"));
  if (d.isValid()) return DateFromQDate(d);
  for (const char* f : {"HH:mm:ss.zzz", "HH:mm:ss", "HH:mm"}) {
    const QTime t = QTime::fromString(s, QLatin1String(f));
    if (t.isValid()) return TimeFromQTime(t);
  }
  return std::nullopt;
}

std::optional<TDateTime> ReadIso(const QString& text) {
  TDateTime d = -1;
  if (!TryParseIsoDateTime(text, d)) return std::nullopt;
  return d;
}

// Every text the old pictures read gives the same value, bit for bit; every text they refused
// is refused too, but for fractions of a second of another length than three digits.
TEST(StoredDates, IsoFormsReadAsTheFixedPicturesDid) {
  const char* texts[] = {
      "2024-01-05", "  2024-01-05 ", "0001-01-01", "9999-12-31", "2024-02-29", "1899-12-30",
      "1899-12-29 06:00", "1600-02-29 23:59:59", "2024-01-05 10:00", "2024-01-05T10:00",
      "2024-01-05 10:00:07", "2024-01-05T23:59:59.999", "2024-01-05 00:00:00.001",
      "9999-12-31 23:59:59.999", "10:00", "00:00", "23:59:59", "12:30:00.250", "\t08:15\n",
      // refused by both
      "2024-1-5", "2024-01-5", "24-01-05", "02024-01-05", "+2024-01-05", "0000-01-01", "2023-02-29",
      "2024-13-01", "2024-00-10", "2024-04-31", "2024-01-05 1:02", "10:0", "1:00", "24:00", "23:60",
      "23:59:60", "2024-01-05t10:00", "2024-01-05  10:00", "2024-01-05 10",
      "2024-01-05 10:00:", "2024-01-05 10:00:00.", "2024-01-05 10:00:00Z", "2024-01-05 10:00+01:00",
      "2024-01-05x", "2024/01/05", "", " ", "yesterday", "2024", "12", "\u0661\u0662:\u0660\u0660",
      "2024-01-05 10:00:00.12a"};
  for (const char* t : texts) {
    const QString text = QString::fromUtf8(t);
    const std::optional<TDateTime> before = ReadWithQtPictures(text);
    const std::optional<TDateTime> after = ReadIso(text);
    ASSERT_EQ(after.has_value(), before.has_value()) << t;
    if (before) {
      EXPECT_EQ(std::memcmp(&*before, &*after, sizeof(TDateTime)), 0) << t;
    }
  }

  // Fractions of any length: cut to the millisecond.
  const struct {
    const char* text;
    TDateTime value;
  } fractions[] = {
      {"10:00:00.5", EncodeTime(10, 0, 0, 500)},
      {"10:00:00.25", EncodeTime(10, 0, 0, 250)},
      {"2024-01-05 10:00:00.123456", EncodeDateTime(2024, 1, 5, 10, 0, 0, 123)},
      {"2024-01-05T23:59:59.9999999", EncodeDateTime(2024, 1, 5, 23, 59, 59, 999)},
  };
  for (const auto& f : fractions)
    EXPECT_EQ(ReadIso(QString::fromLatin1(f.text)), f.value) << f.text;
}

// A wall-clock time read from a database is the time stored, whatever zone the machine is in:
// 02:30 on the night summer time starts in Central Europe is a time the local clock skips.
TEST(StoredDates, ReadTheSameInEveryTimeZone) {
  if (!QFileInfo::exists(QStringLiteral("/usr/share/zoneinfo/Europe/Berlin")))
    GTEST_SKIP() << "no time zone data";
  const QByteArray saved = qgetenv("TZ");
  const bool hadZone = qEnvironmentVariableIsSet("TZ");
  qputenv("TZ", "Europe/Berlin");
  tzset();
  const std::optional<TDateTime> gap = ReadIso(QStringLiteral("2024-03-31 02:30"));
  const std::optional<TDateTime> fallBack = ReadIso(QStringLiteral("2024-10-27 02:30:00"));
  if (hadZone)
    qputenv("TZ", saved);
  else
    qunsetenv("TZ");
  tzset();
  EXPECT_EQ(gap, EncodeDateTime(2024, 3, 31, 2, 30, 0, 0));
  EXPECT_EQ(fallBack, EncodeDateTime(2024, 10, 27, 2, 30, 0, 0));
}

// Besides the ISO forms, the forms the locale writes: the same values StrToDateTime gives.
TEST(StoredDates, LocaleFormsThroughTheFormatSettings) {
  TFormatSettings us = TFormatSettings::Default();
  TFormatSettings de = us;
  de.DateSeparator = u'.';
  de.ShortDateFormat = QStringLiteral("dd.MM.yyyy");
  TFormatSettings nl = us;
  nl.DateSeparator = u'-';
  nl.ShortDateFormat = QStringLiteral("d-M-yyyy");
  const struct {
    const TFormatSettings* settings;
    const char* text;
    TDateTime value;
  } cases[] = {
      {&us, "1/5/2024", EncodeDate(2024, 1, 5)},
      {&us, "12/31/2024 3:45 PM", EncodeDateTime(2024, 12, 31, 15, 45, 0, 0)},
      {&us, "2024-01-05", EncodeDate(2024, 1, 5)},
      {&de, "05.01.2024", EncodeDate(2024, 1, 5)},
      {&de, "5.1.2024 10:30:15", EncodeDateTime(2024, 1, 5, 10, 30, 15, 0)},
      {&de, "2024-01-05 10:30", EncodeDateTime(2024, 1, 5, 10, 30, 0, 0)},
      // The ISO form comes first where the locale's order would read the same text otherwise.
      {&nl, "5-1-2024", EncodeDate(2024, 1, 5)},
      {&nl, "2024-01-05", EncodeDate(2024, 1, 5)},
  };
  for (const auto& c : cases) {
    const QString text = QString::fromLatin1(c.text);
    TDateTime d = -1;
    ASSERT_TRUE(TryParseStoredDateTime(text, d, *c.settings)) << c.text;
    EXPECT_EQ(d, c.value) << c.text;
    TDateTime general = -1;
    if (TryStrToDateTime(text, general, *c.settings)) {
      EXPECT_EQ(d, general) << c.text;
    }
  }
  for (const char* bad : {"yesterday", "13/45/2024", "2024-13-45 10:00", "1.5.2024", "noon"}) {
    TDateTime d = 42;
    EXPECT_FALSE(TryParseStoredDateTime(QString::fromLatin1(bad), d, us)) << bad;
    EXPECT_EQ(d, 42) << bad;
  }
}

// Two-digit years and dates without a year need the current year: a reader asks the clock once
// for all its values (not once a value), and reads them as StrToDateTime does.
TEST(StoredDates, AReaderAsksTheClockOnce) {
  int calls = 0;
  SetClockForTesting([&calls] {
    ++calls;
    return QDateTime(QDate(2026, 6, 1), QTime(12, 0));
  });
  const TFormatSettings us = TFormatSettings::Default();
  const char* texts[] = {"1/5/24", "12/31/99", "3/4", "1/5/2024", "2/29/76 10:30 PM", "7/8"};
  std::vector<TDateTime> read;
  TStoredDateReader reader(us);
  for (int round = 0; round < 100; ++round)
    for (const char* t : texts) {
      TDateTime d = -1;
      EXPECT_TRUE(reader.Read(QString::fromLatin1(t), d)) << t;
      if (round == 0) read.push_back(d);
    }
  const int readerCalls = calls;
  for (size_t i = 0; i < std::size(texts); ++i) {
    TDateTime general = -1;
    EXPECT_TRUE(TryStrToDateTime(QString::fromLatin1(texts[i]), general, us)) << texts[i];
    EXPECT_EQ(read[i], general) << texts[i];
  }
  ResetClock();
  EXPECT_EQ(readerCalls, 1);
  EXPECT_EQ(read[0], EncodeDate(2024, 1, 5));
  EXPECT_EQ(read[1], EncodeDate(1999, 12, 31));
  EXPECT_EQ(read[2], EncodeDate(2026, 3, 4));
}

}  // namespace
}  // namespace lxr
