/*
 * Tests the formatting and parsing layer: global TFormatSettings built from a QLocale or from the
 * environment, number, currency and Format text, parsing of integers, floats, currency, booleans,
 * dates and times, and the trimming, case and replace helpers. Most calls read the global
 * FormatSettings(), so tests change it in place and rely on the fixture's guard to restore it.
 * EnvGuard and LocaleGuard likewise put the process environment and the default QLocale back when
 * they leave scope. Cases are kept in tables, and the text streamed after each expectation labels
 * the row that failed.
 */
#include "platform/core/sysutils.h"

#include <gtest/gtest.h>

#include <bit>
#include <cmath>
#include <cstring>
#include <iomanip>
#include <limits>
#include <memory>
#include <optional>
#include <random>
#include <vector>

#include "platform/core/exceptions.h"
#include "platform/core/sysutils_detail.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// Every test starts from the English (United States) settings and leaves the global ones as
// it found them.
class SysUtils : public testing::Test {
 protected:
  // As a member, the guard is built before each test body and destroyed after it. Changes such as
  // UseGermanStyle are therefore undone even when an ASSERT returns from the test early.
  TFormatSettingsGuard FGuard{TFormatSettings::Default()};

  // Only separators and time and date pictures change; day, month and currency names stay English.
  // The '/' in ShortDateFormat stands for DateSeparator, so 5 March 2024 prints as "05.03.2024"
  // (see DateAndTimeToStr), and "nn" is used for minutes.
  static void UseGermanStyle() {
    TFormatSettings& fs = FormatSettings();
    fs.DecimalSeparator = u',';
    fs.ThousandSeparator = u'.';
    fs.DateSeparator = u'.';
    fs.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
    fs.LongTimeFormat = QStringLiteral("hh:nn:ss");
    fs.ShortTimeFormat = QStringLiteral("hh:nn");
  }
};

// Sets an environment variable for its lifetime (unset when value is null).
class EnvGuard {
 public:
  // The old value is kept in an optional, so a variable that was set to empty is told apart from
  // one that was never set, and each is restored as it was.
  EnvGuard(const char* name, const char* value) : FName(name) {
    if (qEnvironmentVariableIsSet(name)) FOld = qgetenv(name);
    if (value)
      qputenv(name, value);
    else
      qunsetenv(name);
  }
  ~EnvGuard() {
    if (FOld)
      qputenv(FName, *FOld);
    else
      qunsetenv(FName);
  }

 private:
  // Only the pointer is kept, so the name must outlive the guard; the tests pass string literals.
  const char* FName;
  std::optional<QByteArray> FOld;
};

// Swaps the process-wide default QLocale for the guard's lifetime.
class LocaleGuard {
 public:
  explicit LocaleGuard(const QLocale& l) { QLocale::setDefault(l); }
  ~LocaleGuard() { QLocale::setDefault(FOld); }

 private:
  // Default-constructed before the constructor body runs, so it captures the default locale in
  // force before setDefault replaces it.
  QLocale FOld;
};

// ---- Settings -----------------------------------------------------------------------------

TEST_F(SysUtils, CLocaleGivesFixedEnglishDefaults) {
  // The C locale maps to the fixed Default settings, which are US English with an "AMPM" marker in
  // the time pictures.
  const TFormatSettings s = TFormatSettings::FromLocale(QLocale::c());
  EXPECT_EQ(s, TFormatSettings::Default());
  EXPECT_EQ(s.DecimalSeparator, u'.');
  EXPECT_EQ(s.ThousandSeparator, u',');
  EXPECT_EQ(s.DateSeparator, u'/');
  EXPECT_EQ(s.TimeSeparator, u':');
  EXPECT_EQ(s.ShortDateFormat, "M/d/yyyy");
  EXPECT_EQ(s.LongDateFormat, "dddd, MMMM d, yyyy");
  EXPECT_EQ(s.ShortTimeFormat, "h:mm AMPM");
  EXPECT_EQ(s.LongTimeFormat, "h:mm:ss AMPM");
  EXPECT_EQ(s.TimeAMString, "AM");
  EXPECT_EQ(s.CurrencyString, "$");
}

TEST_F(SysUtils, SettingsFromAGermanLocale) {
  // Qt's German pattern is turned into a picture that keeps '/' as the date-separator placeholder
  // and '.' as DateSeparator, which is why "c" yields "05.03.2024 14:07:09".
  const TFormatSettings s = TFormatSettings::FromLocale(QLocale(QStringLiteral("de_DE")));
  EXPECT_EQ(s.DecimalSeparator, u',');
  EXPECT_EQ(s.ThousandSeparator, u'.');
  EXPECT_EQ(s.DateSeparator, u'.');
  EXPECT_EQ(s.ShortDateFormat, "dd/MM/yyyy");
  EXPECT_EQ(s.ShortTimeFormat, "hh:mm");
  EXPECT_EQ(s.LongTimeFormat, "hh:mm:ss");
  EXPECT_EQ(s.CurrencyString, QStringLiteral("€"));
  // In the CurrencyPatterns tables, index 3 is the "1.50 EUR" shape and negative index 8 is "-1.50
  // EUR", which matches "-1.234,50 €".
  EXPECT_EQ(s.CurrencyFormat, 3);
  EXPECT_EQ(s.NegCurrFormat, 8);
  EXPECT_EQ(s.CurrencyDecimals, 2);
  EXPECT_EQ(s.LongMonthNames[0], "Januar");
  EXPECT_EQ(s.LongDayNames[0], "Sonntag");
  EXPECT_EQ(s.ListSeparator, u';');
  const TDateTime d = EncodeDateTime(2024, 3, 5, 14, 7, 9, 0);
  EXPECT_EQ(FormatDateTime("c", d, s), "05.03.2024 14:07:09");
  EXPECT_EQ(FormatDateTime("dddddd", d, s), QStringLiteral("Dienstag, 5. März 2024"));
  EXPECT_EQ(FloatToStrF(-1234.5, ffCurrency, 15, 2, s), QStringLiteral("-1.234,50 €"));
}

TEST_F(SysUtils, SettingsFromOtherLocales) {
  const TFormatSettings us = TFormatSettings::FromLocale(QLocale(QStringLiteral("en_US")));
  EXPECT_EQ(us.ShortDateFormat, "M/d/yyyy");
  EXPECT_EQ(us.LongDateFormat, "dddd, MMMM d, yyyy");
  EXPECT_EQ(us.ShortTimeFormat, "h:mm AMPM");
  EXPECT_EQ(us.LongTimeFormat, "h:mm:ss AMPM");
  EXPECT_EQ(us.NegCurrFormat, 0);

  // The Russian long date keeps the locale's genitive month and trailing "г.", so locale text
  // beyond the picture letters survives conversion.
  const TFormatSettings ru = TFormatSettings::FromLocale(QLocale(QStringLiteral("ru_RU")));
  const TDateTime d = EncodeDate(2024, 1, 9);
  EXPECT_EQ(FormatDateTime("ddddd", d, ru), "09.01.2024");
  EXPECT_EQ(FormatDateTime("dddddd", d, ru), QStringLiteral("вторник, 9 января 2024 г."));

  const TFormatSettings se = TFormatSettings::FromLocale(QLocale(QStringLiteral("sv_SE")));
  EXPECT_EQ(se.DateSeparator, u'-');
  EXPECT_EQ(FormatDateTime("ddddd", d, se), "2024-01-09");
  // The '-' separator read from the Swedish locale also drives parsing, so the short date reads
  // back to the same day.
  EXPECT_EQ(StrToDate("2024-01-09", se), d);
  EXPECT_EQ(se.NegCurrFormat, 8);  // the locale's U+2212 minus is recognised

  const TFormatSettings nl = TFormatSettings::FromLocale(QLocale(QStringLiteral("nl_NL")));
  // By the CurrencyPatterns tables, 2 is "EUR 1.50" and 14 is "(EUR 1.50)".
  EXPECT_EQ(nl.CurrencyFormat, 2);
  EXPECT_EQ(nl.NegCurrFormat, 14);
}

// Each LC_* category is read on its own, falling back to LANG when unset. LC_NUMERIC=C gives '.',
// LC_TIME falls back to German LANG for '.' and "März", and LC_MONETARY=en_US gives "$".
TEST_F(SysUtils, EnvironmentCategoriesAreReadSeparately) {
  EnvGuard all("LC_ALL", nullptr);
  EnvGuard lang("LANG", "de_DE.UTF-8");
  EnvGuard numeric("LC_NUMERIC", "C");
  EnvGuard time("LC_TIME", nullptr);
  EnvGuard money("LC_MONETARY", "en_US.UTF-8");
  const TFormatSettings s = TFormatSettings::FromEnvironment();
  EXPECT_EQ(s.DecimalSeparator, u'.');
  EXPECT_EQ(s.DateSeparator, u'.');
  EXPECT_EQ(s.LongMonthNames[2], QStringLiteral("März"));
  EXPECT_EQ(s.CurrencyString, "$");

  // Declared last, so it is destroyed first, before the guard that cleared LC_ALL restores the
  // original value. Once LC_ALL is set it overrides every category.
  EnvGuard overrideAll("LC_ALL", "POSIX");
  EXPECT_EQ(TFormatSettings::FromEnvironment(), TFormatSettings::Default());
}

TEST_F(SysUtils, GuardRestoresTheGlobalSettings) {
  {
    // A default-constructed guard snapshots the current global settings, here Default from the
    // fixture.
    TFormatSettingsGuard guard;
    FormatSettings().DecimalSeparator = u',';
    EXPECT_EQ(FloatToStr(1.5), "1,5");
    {
      EnvGuard all("LC_ALL", "de_DE.UTF-8");
      // Loads the globals from the environment; with LC_ALL German the thousand separator becomes
      // '.'.
      LoadFormatSettingsFromLocale();
      EXPECT_EQ(FormatSettings().ThousandSeparator, u'.');
    }
  }
  // Both guards have restored state, and FloatToStr without settings reads the globals, so it
  // prints '.' again.
  EXPECT_EQ(FormatSettings(), TFormatSettings::Default());
  EXPECT_EQ(FloatToStr(1.5), "1.5");
}

// ---- Numbers to text ----------------------------------------------------------------------

TEST_F(SysUtils, FloatToStrUsesFifteenSignificantDigits) {
  const struct {
    double value;
    const char* text;
  } cases[] = {
      {0, "0"},
      {1e20, "1E20"},
      {1.5e20, "1.5E20"},
      {0.0001, "0.0001"},
      {1e-5, "1E-5"},
      {2.5e-10, "2.5E-10"},
      {123.456, "123.456"},
      {-0.5, "-0.5"},
      {1.0 / 3, "0.333333333333333"},
      {2.0 / 3, "0.666666666666667"},
      {0.1 + 0.2, "0.3"},
      {100, "100"},
      {1e15, "1E15"},
      {123456789012345, "123456789012345"},
      {-1.5e300, "-1.5E300"},
      {-0.0, "0"},
      {std::numeric_limits<double>::quiet_NaN(), "NAN"},
      {-std::numeric_limits<double>::infinity(), "-INF"},
  };
  // The cases show the rules. Fifteen significant digits are used. Plain notation is kept from
  // 1E-4 up to fifteen whole digits, and 1e15 and 1e-5 switch to exponent form with no plus sign
  // or padding. Negative zero prints "0", and NaN and -infinity print "NAN" and "-INF".
  for (const auto& c : cases) EXPECT_EQ(FloatToStr(c.value), c.text) << c.text;
  UseGermanStyle();
  // FloatToStr uses the decimal separator but never inserts thousand separators.
  EXPECT_EQ(FloatToStr(-1234.5), "-1234,5");
  EXPECT_EQ(FloatToStr(1.5e-7), "1,5E-7");
}

// The short road for everyday numbers gives exactly what the full general form gives, at the
// edges of its range (1E-4, 1E15, fifteen digits) and for many random values in both styles.
TEST_F(SysUtils, FloatToStrOfEverydayNumbersIsTheGeneralForm) {
  // Edge values around where the short path should hand over: 1E-4, just below it, 1E15, the
  // largest fifteen-digit whole numbers, values that round up to a new digit, subnormals and the
  // largest double.
  std::vector<double> values = {1e-4,
                                9.9999999999999e-5,
                                0.00012345,
                                1e15,
                                999999999999999.0,
                                1e15 - 0.5,
                                123456789012345.0,
                                12345678901234.5,
                                1234567890123.45,
                                0.1 + 0.2,
                                0.99999999999999994,
                                999999999999999.9,
                                9.9999999999999999e-5,
                                0.000999999999999999,
                                1.0 / 3,
                                -0.0,
                                -1234.5,
                                2.675,
                                45000.0,
                                100.0,
                                5e-324,
                                std::numeric_limits<double>::max()};
  // A fixed seed keeps the random values the same on every run.
  std::mt19937_64 random(7);
  double sum = 0;  // running sums carry binary noise past fifteen digits
  for (int i = 0; i < 20000; ++i) {
    // Adding cent amounts builds up binary error beyond fifteen digits, testing rounding where the
    // double is not the decimal it looks like.
    sum += double(random() % 200000) / 100;
    values.push_back(sum);
    values.push_back(-sum / 1000);
    // Whole-cent amounts up to 1E9, alternating in sign.
    const double cents = double(std::int64_t(random() % 100000000000ULL)) / 100;
    values.push_back(i % 2 ? cents : -cents);
    // A 53-bit mantissa scaled by 2 to a power from -90 to 29 spreads magnitudes across both sides
    // of the plain-notation range.
    values.push_back(std::ldexp(double(random() >> 11), int(random() % 120) - 90));
  }
  for (bool german : {false, true}) {
    if (german) UseGermanStyle();
    // ASSERT stops at the first mismatch instead of reporting thousands. The reference converts
    // the double to a decimal and formats it in general form with precision 15 and the current
    // settings.
    for (double v : values)
      ASSERT_EQ(FloatToStr(v), detail::DecimalToStrF(detail::DecimalFromDouble(v), ffGeneral, 15, 0,
                                                     FormatSettings()))
          << v;
  }
}

// The number a float text reads back as, found without the text, is what the text gives: at
// the edges of the short road (1E-4, 1E15, the 1E14 of fifteen whole digits), near halves of
// the fifteenth digit, at the ends of the double range, and for running sums, means and random
// values in both styles.
TEST_F(SysUtils, FloatTextValueIsWhatTheFloatTextReadsBackAs) {
  std::vector<double> values = {0,
                                -0.0,
                                1,
                                -1,
                                0.1,
                                0.01,
                                1e-4,
                                9.9999999999999e-5,
                                1e14,
                                1e14 + 0.5,
                                99999999999999.97,
                                999999999999999.0,
                                999999999999999.4,
                                999999999999999.6,
                                1e15,
                                1e15 + 1,
                                0.15 / 0.1,
                                1.0000000000000005,
                                1.0000000000000015,
                                2.675,
                                1.0 / 3,
                                16.0 / 3,
                                0.1 + 0.2,
                                123456789012345.5,
                                5e-324,
                                2.2250738585072014e-308,
                                1e-320,
                                -1e-320,
                                1.7976931348623157e308,
                                1.7976931348623e308,
                                -1.5e300,
                                std::numeric_limits<double>::quiet_NaN(),
                                std::numeric_limits<double>::infinity(),
                                -std::numeric_limits<double>::infinity()};
  // A different fixed seed from the test above, so the two tests use different values.
  std::mt19937_64 random(11);
  double sum = 0, cents = 0;
  for (int i = 1; i <= 30000; ++i) {
    const double amount = double(random() % 200000) / 100;
    sum += amount;
    // Repeated 0.01 steps drift away from exact cents, so some values sit near halves of the
    // fifteenth digit.
    cents += 0.01;
    values.push_back(sum);
    values.push_back(-sum);
    values.push_back(cents);
    values.push_back(sum / i);
    // Dividing by 1 to 97 gives repeating fractions that fill all fifteen digits.
    values.push_back(amount / double(1 + random() % 97));
    values.push_back(std::ldexp(double(random() >> 11), int(random() % 140) - 100));
    // Copying random bits into a double covers NaNs with payloads, infinities, subnormals and both
    // zero signs; memcpy keeps the reinterpretation well defined.
    double bits;
    const quint64 pattern = random();
    std::memcpy(&bits, &pattern, sizeof bits);
    values.push_back(bits);
  }
  for (bool german : {false, true}) {
    if (german) UseGermanStyle();
    for (double v : values) {
      double viaText = 0, direct = 0;
      const bool readable = TryStrToFloat(FloatToStr(v), viaText);
      // Both paths must agree on whether a value exists at all, such as for the "NAN" and "INF"
      // texts, before the values are compared.
      ASSERT_EQ(TryFloatTextValue(v, direct), readable) << v;
      if (readable) {
        // Comparing bits rather than with == separates 0.0 from -0.0. Seventeen digits are printed
        // so that distinct doubles show distinct text in the failure message.
        ASSERT_EQ(std::bit_cast<quint64>(direct), std::bit_cast<quint64>(viaText))
            << std::setprecision(17) << v << " " << direct << " " << viaText;
      }
    }
  }
}

TEST_F(SysUtils, FloatToStrFFormats) {
  const struct {
    double value;
    TFloatFormat format;
    int precision, digits;
    const char* text;
  } cases[] = {
      {1234.5678, ffFixed, 15, 2, "1234.57"},
      {1234.5678, ffNumber, 15, 2, "1,234.57"},
      {1234567.5, ffNumber, 15, 0, "1,234,568"},
      {1234.5678, ffCurrency, 15, 2, "$1,234.57"},
      {-1234.5678, ffCurrency, 15, 2, "($1,234.57)"},
      {1234.5678, ffExponent, 5, 2, "1.2346E+03"},
      {-0.00012, ffExponent, 3, 0, "-1.20E-4"},
      {1234.5678, ffGeneral, 3, 0, "1.23E3"},
      {2.675, ffFixed, 15, 2, "2.68"},
      {0.125, ffFixed, 15, 2, "0.13"},
      {-0.125, ffFixed, 15, 2, "-0.13"},
      {-0.001, ffFixed, 15, 2, "0.00"},
      {0.5, ffFixed, 15, 0, "1"},
      {9.995, ffFixed, 15, 2, "10.00"},
      {1e20, ffFixed, 15, 2, "1E20"},
      {0, ffCurrency, 15, 2, "$0.00"},
  };
  // The cases show that rounding works on the fifteen-digit decimal form: 2.675 gives 2.68 though
  // its binary value is below it, and halves round away from zero (0.125 to 0.13, -0.125 to
  // -0.13). A result that rounds to zero loses its minus sign, and 1e20 is too wide for ffFixed
  // and falls back to "1E20". For ffExponent, precision counts significant digits and digits sets
  // the minimum exponent digits.
  for (const auto& c : cases)
    EXPECT_EQ(FloatToStrF(c.value, c.format, c.precision, c.digits), c.text) << c.text;
}

TEST_F(SysUtils, CurrencyPatterns) {
  TFormatSettings& fs = FormatSettings();
  fs.CurrencyString = QStringLiteral("EUR");
  const char* positive[] = {"EUR1.50", "1.50EUR", "EUR 1.50", "1.50 EUR"};
  // The loop index is the CurrencyFormat value, so positive[i] is the expected shape for pattern
  // i.
  for (int i = 0; i < 4; ++i) {
    fs.CurrencyFormat = i;
    EXPECT_EQ(FloatToStrF(1.5, ffCurrency, 15, 2), positive[i]);
  }
  const char* negative[] = {"(EUR1.50)", "-EUR1.50",  "EUR-1.50",   "EUR1.50-",
                            "(1.50EUR)", "-1.50EUR",  "1.50-EUR",   "1.50EUR-",
                            "-1.50 EUR", "-EUR 1.50", "1.50 EUR-",  "EUR 1.50-",
                            "EUR -1.50", "1.50- EUR", "(EUR 1.50)", "(1.50 EUR)"};
  // Each NegCurrFormat value from 0 to 15 is checked against the table entry at the same index.
  for (int i = 0; i < 16; ++i) {
    fs.NegCurrFormat = i;
    EXPECT_EQ(FloatToStrF(-1.5, ffCurrency, 15, 2), negative[i]) << i;
  }
}

TEST_F(SysUtils, FormatFloatPictures) {
  const struct {
    const char* format;
    double value;
    const char* text;
  } cases[] = {
      {"#,##0.00", 1234567.891, "1,234,567.89"},
      {"#,##0.00", 0.5, "0.50"},
      {"0.00", 0.125, "0.13"},
      {"0.00", 2.675, "2.68"},
      {"0.00", -0.001, "0.00"},
      {"#.##", 0.5, ".5"},
      {"#.##", 1, "1"},
      {"0.##", 1.256, "1.26"},
      {"0.0#", 1.5, "1.5"},
      {"0.0#", 1, "1.0"},
      {"000", 7, "007"},
      {"0", 2.5, "3"},
      {"0", -2.5, "-3"},
      {"#,##0", 0, "0"},
      {"#", 0, ""},
      {".00", 12.5, "12.50"},
      {"000-000", 123456, "123-456"},
      {"#,##0.00;(#,##0.00);Zero", 1234.5, "1,234.50"},
      {"#,##0.00;(#,##0.00);Zero", -1234.5, "(1,234.50)"},
      {"#,##0.00;(#,##0.00);Zero", 0, "Zero"},
      {"#,##0.00;(#,##0.00);Zero", -0.001, "Zero"},
      {"0.00;;Zero", -5, "-5.00"},
      {"0.00;(0.00)", -0.001, "0.00"},
      {"0.00E+00", 1234, "1.23E+03"},
      {"0.00E-00", 1234, "1.23E03"},
      {"0.00E-00", 0.001234, "1.23E-03"},
      {"00.0E+0", 1234, "12.3E+2"},
      {"0.###E+0", 0.000123, "1.23E-4"},
      {"0.00E+00", 0, "0.00E+00"},
      {"\"Total: \"#,##0", 1234, "Total: 1,234"},
      {"'$'0.00", 5, "$5.00"},
      {"$#,##0.00", -5, "-$5.00"},
      {"0.0 \"kg\"", 2.25, "2.3 kg"},
      {"0 \"kg", 5, "5 kg"},
      {"", 1.5, "1.5"},
      {"0.0", 1e25, "1E25"},
  };
  // The pictures show these rules. '0' forces a digit, '#' is optional, and a ',' turns on
  // grouping. Sections are positive;negative;zero, and the zero section wins when the value rounds
  // to zero (-0.001 gives "Zero"). An empty negative section uses the positive one with a minus.
  // "E+" always signs the exponent and "E-" signs only negatives. An unclosed quote runs to the
  // end, an empty picture gives the general form, and "0.0" with 1e25 falls back to "1E25".
  for (const auto& c : cases) EXPECT_EQ(FormatFloat(c.format, c.value), c.text) << c.format;
}

// A picture is read once for the values formatted with it; a picture that changes, in place or
// in new characters where the old ones were, is read again.
TEST_F(SysUtils, AChangedPictureIsReadAgain) {
  QString picture = QStringLiteral("0.00;(0.00)");
  // Gives the string its own buffer so the in-place edit below changes the same storage instead of
  // making a copy.
  picture.detach();
  EXPECT_EQ(FormatFloat(picture, -1.5), "(1.50)");
  EXPECT_EQ(FormatFloat(picture, 2), "2.00");
  // The picture becomes "0.0#;(0.00)" in the same buffer. Only the positive section changes, so
  // 2.5 prints "2.5" while -1.5 still uses "(1.50)".
  picture[3] = u'#';
  EXPECT_EQ(FormatFloat(picture, 2.5), "2.5");
  EXPECT_EQ(FormatFloat(picture, -1.5), "(1.50)");
  for (int round = 0; round < 30; ++round) {
    // Each round frees the previous string and allocates another, so a new picture may land at an
    // address just freed with different text. Half-away rounding gives 12,345.3 and 1.235E+04.
    const auto made = std::make_unique<QString>(round % 2 ? QStringLiteral("#,##0.0")
                                                          : QStringLiteral("0.000E+00"));
    made->detach();
    EXPECT_EQ(FormatFloat(*made, 12345.25), round % 2 ? "12,345.3" : "1.235E+04") << round;
  }
  for (int round = 0; round < 3; ++round)
    for (int decimals = 0; decimals < 6; ++decimals) {
      // Pictures of growing length are built fresh each time. For 0.5, "0." has no decimals and
      // prints "1" (one character), while "0.000" prints "0.500" (2 + 3 characters).
      const QString text = QStringLiteral("0.") + QString(decimals, u'0');
      EXPECT_EQ(FormatFloat(text, 0.5).size(), decimals == 0 ? 1 : 2 + decimals) << decimals;
    }
}

TEST_F(SysUtils, FormatFloatUsesTheCurrentSeparators) {
  UseGermanStyle();
  // Grouping uses ThousandSeparator '.' and the point uses DecimalSeparator ','; exponent pictures
  // use the same comma.
  EXPECT_EQ(FormatFloat("#,##0.00", 1234567.5), "1.234.567,50");
  EXPECT_EQ(FormatFloat("0.00E+0", 1234), "1,23E+3");
}

TEST_F(SysUtils, CurrencyIsFormattedExactly) {
  // A Currency holds a 64-bit count of ten-thousandths, so FromScaled(12345) is 1.2345 and the
  // 64-bit limits print exactly with four decimals.
  const Currency max = Currency::FromScaled(std::numeric_limits<qint64>::max());
  EXPECT_EQ(CurrToStr(max), "922337203685477.5807");
  EXPECT_EQ(CurrToStr(Currency::FromScaled(std::numeric_limits<qint64>::min())),
            "-922337203685477.5808");
  EXPECT_EQ(FormatCurr("#,##0.0000", max), "922,337,203,685,477.5807");
  // Rounding is done on the exact scaled value: 1.2345 stays below the half and gives 1.23, while
  // 1.2350 rounds away from zero to 1.24.
  EXPECT_EQ(FormatCurr("#,##0.00", Currency::FromScaled(12345)), "1.23");
  EXPECT_EQ(FormatCurr("#,##0.00", Currency::FromScaled(12350)), "1.24");
  EXPECT_EQ(CurrToStr(Currency::FromScaled(12345)), "1.2345");
  // CurrToStr drops trailing zeros, so -5000 (that is, -0.5000) prints "-0.5" and zero prints "0".
  EXPECT_EQ(CurrToStr(Currency::FromScaled(-5000)), "-0.5");
  EXPECT_EQ(CurrToStr(Currency()), "0");
  EXPECT_EQ(CurrToStrF(Currency::FromScaled(-12345678), ffCurrency, 2), "($1,234.57)");
}

TEST_F(SysUtils, FormatSpecifiers) {
  int x = 0;
  const struct {
    const char* format;
    std::initializer_list<FormatArg> args;
    QString text;
  } cases[] = {
      {"%d", {42}, "42"},
      {"%5d|", {42}, "   42|"},
      {"%-5d|", {42}, "42   |"},
      {"%.5d", {-42}, "-00042"},
      {"%d", {qint64(-9000000000)}, "-9000000000"},
      {"%d", {std::numeric_limits<quint64>::max()}, "18446744073709551615"},
      {"%u", {-1}, "4294967295"},
      {"%x", {255}, "FF"},
      {"%.4x", {255}, "00FF"},
      {"%x", {-1}, "FFFFFFFF"},
      {"%x", {qint64(-1)}, "FFFFFFFFFFFFFFFF"},
      {"%s and %s", {"abc", QStringLiteral("déf")}, QStringLiteral("abc and déf")},
      {"%.2s", {"abc"}, "ab"},
      {"[%6s]", {"ab"}, "[    ab]"},
      {"[%-6s]", {"ab"}, "[ab    ]"},
      {"%s", {QChar(u'x')}, "x"},
      {"%s", {true}, "True"},
      {"%f", {1.0 / 3}, "0.33"},
      {"%.3f", {2.0 / 3}, "0.667"},
      {"%.0f", {2.5}, "3"},
      {"%e", {1234.5}, "1.23450000000000E+003"},
      {"%.3e", {-1234.5}, "-1.23E+003"},
      {"%g", {1e20}, "1E20"},
      {"%g", {0.5}, "0.5"},
      {"%.3g", {1234.5}, "1.23E3"},
      {"%n", {1234567.891}, "1,234,567.89"},
      {"%m", {-5.0}, "($5.00)"},
      {"%m", {Currency::FromScaled(123456789)}, "$12,345.68"},
      {"%1:s %0:s", {"a", "b"}, "b a"},
      {"%1:s %s", {"a", "b", "c"}, "b c"},
      {"%*d|", {5, 42}, "   42|"},
      {"%-*d|", {5, 42}, "42   |"},
      {"%.*f", {1, 2.25}, "2.3"},
      {"100%%", {}, "100%"},
      {"%s|%d|%f", {Variant(5), Variant(7), Variant(1.5)}, "5|7|1.50"},
      {"%s", {Null()}, ""},
      {"%D %S", {1, "x"}, "1 x"},
  };
  // The cases show these rules. The width of %u and %x follows the argument type, so int -1 gives
  // eight hex digits and qint64 -1 gives sixteen. %f and %n default to two decimals and %e to
  // fifteen significant digits with a three-digit exponent. "%1:s %s" shows that an unindexed item
  // continues after the last index. '*' takes the width or precision from the next argument, and
  // Null prints as empty.
  for (const auto& c : cases) {
    // The initializer_list is copied into a vector so it can be passed as a span.
    const std::vector<FormatArg> args(c.args);
    EXPECT_EQ(Format(c.format, std::span<const FormatArg>(args), FormatSettings()), c.text)
        << c.format;
  }
  // Pointers print as hex padded to two digits per byte, hence 2 * sizeof(void*).
  EXPECT_EQ(Format("%p", {static_cast<const void*>(&x)}).size(), int(2 * sizeof(void*)));
  TFormatSettings comma = TFormatSettings::Default();
  comma.DecimalSeparator = u',';
  // The settings passed to Format decide the decimal separator; 1.25 rounds away from zero to
  // "1,3".
  EXPECT_EQ(Format("%.1f", {1.25}, comma), "1,3");
}

TEST_F(SysUtils, FormatRejectsMismatchedArguments) {
  const struct {
    const char* format;
    std::initializer_list<FormatArg> args;
  } cases[] = {
      {"%d", {1.5}}, {"%f", {1}},    {"%s", {1}},   {"%s", {}},       {"%d %d", {1}},
      {"%q", {1}},   {"abc %", {}},  {"%d", {"1"}}, {"%2:d", {1, 2}}, {"%*d", {"x", 1}},
      {"%p", {1}},   {"%d", {true}}, {"%x", {1.0}}, {"%e", {"1"}},    {"%d", {Variant("1")}},
  };
  // Every mismatch, an unknown letter, a missing argument, an index past the end or a wrong type,
  // raises EConvertError with the same message naming the format. Variant("1") is rejected for %d
  // although Variant(7) was accepted above, so a Variant is judged by what it holds.
  for (const auto& c : cases) {
    const std::vector<FormatArg> args(c.args);
    try {
      Format(c.format, std::span<const FormatArg>(args), FormatSettings());
      ADD_FAILURE() << "no error for " << c.format;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(),
                QStringLiteral("Format '%1' invalid or incompatible with argument").arg(c.format));
    }
  }
}

TEST_F(SysUtils, IntegerText) {
  EXPECT_EQ(IntToStr(-42), "-42");
  EXPECT_EQ(IntToStr(std::numeric_limits<qint64>::min()), "-9223372036854775808");
  EXPECT_EQ(IntToHex(255, 4), "00FF");
  // The digit count is only a minimum. A negative int still fills its full 32-bit width, and a
  // negative qint64 fills 64 bits.
  EXPECT_EQ(IntToHex(-1, 2), "FFFFFFFF");
  EXPECT_EQ(IntToHex(qint64(-2), 1), "FFFFFFFFFFFFFFFE");

  const struct {
    const char* text;
    qint64 value;
  } good32[] = {{"123", 123},
                {" 123 ", 123},
                {"-123", -123},
                {"+5", 5},
                {"$FF", 255},
                {"0x1f", 31},
                {"$FFFFFFFF", -1},
                {"-$10", -16},
                {"2147483647", 2147483647},
                {"-2147483648", -2147483648LL},
                {"007", 7}};
  // Blanks around the number and '+', '-', '$' or "0x" prefixes are accepted. Hex covers the full
  // 32 bits and wraps, so $FFFFFFFF is -1, but decimal text outside the int range and hex wider
  // than 32 bits are rejected.
  for (const auto& c : good32) EXPECT_EQ(StrToInt(c.text), c.value) << c.text;
  for (const char* bad : {"", " ", "abc", "12a", "2147483648", "-2147483649", "1.5", "$", "- 1",
                          "$100000000", "1 2"}) {
    try {
      StrToInt(bad);
      ADD_FAILURE() << bad;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid integer value").arg(bad));
    }
  }
  EXPECT_EQ(StrToInt64("9223372036854775807"), std::numeric_limits<qint64>::max());
  EXPECT_EQ(StrToInt64("-9223372036854775808"), std::numeric_limits<qint64>::min());
  EXPECT_EQ(StrToInt64("$FFFFFFFFFFFFFFFF"), -1);
  EXPECT_THROW(StrToInt64("9223372036854775808"), EConvertError);
  // On any text StrToInt would reject, the default is returned instead of throwing.
  EXPECT_EQ(StrToIntDef("x", 7), 7);
}

TEST_F(SysUtils, StrToFloatReadsTheDecimalSeparatorOfTheSettings) {
  const struct {
    const char* text;
    double value;
  } good[] = {{"1.5", 1.5},
              {" 1.5 ", 1.5},
              {"\t-1.5e3\n", -1500},
              {".5", 0.5},
              {"5.", 5},
              {"1E5", 1e5},
              {"+2", 2},
              {"1e-400", 0},
              {"0.1", 0.1},
              {"123456789012345678901234567890", 1.2345678901234568e29}};
  // Tabs and newlines around the text are trimmed. Underflow such as 1e-400 reads as 0, but
  // overflow, hex and a comma under the default settings fail. Thirty digits round to the nearest
  // double.
  for (const auto& c : good) EXPECT_EQ(StrToFloat(c.text), c.value) << c.text;
  for (const char* bad :
       {"", "abc", "1,5", "1e", "1e400", "1.5.2", "--1", "1 5", ".", "e5", "0x10"}) {
    try {
      StrToFloat(bad);
      ADD_FAILURE() << bad;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid floating point value").arg(bad));
    }
  }
  UseGermanStyle();
  EXPECT_EQ(StrToFloat("1,5"), 1.5);
  double v;
  // With German settings '.' is not accepted, even though it is the thousand separator.
  EXPECT_FALSE(TryStrToFloat("1.5", v));
  EXPECT_EQ(StrToFloat(FloatToStr(-123.456)), -123.456);
}

TEST_F(SysUtils, StrToCurrRoundsExactlyToFourDecimals) {
  // Parsing rounds the decimal text exactly to four places, halves away from zero (-1.23455 gives
  // -123460 ten-thousandths rounded to -12346). Exponents are allowed, and the limits are
  // inclusive: one ten-thousandth past the maximum throws.
  EXPECT_EQ(StrToCurr("1.23456").Scaled(), 12346);
  EXPECT_EQ(StrToCurr("-1.23455").Scaled(), -12346);
  EXPECT_EQ(StrToCurr("0.00004").Scaled(), 0);
  EXPECT_EQ(StrToCurr("1e3").Scaled(), 10000000);
  EXPECT_EQ(StrToCurr("922337203685477.5807").Scaled(), std::numeric_limits<qint64>::max());
  EXPECT_EQ(StrToCurr("-922337203685477.5808").Scaled(), std::numeric_limits<qint64>::min());
  EXPECT_THROW(StrToCurr("922337203685477.5808"), EConvertError);
  EXPECT_THROW(StrToCurr("1e20"), EConvertError);
  EXPECT_THROW(StrToCurr("abc"), EConvertError);
}

TEST_F(SysUtils, BooleanText) {
  // Without the second argument the numeric forms are used, so true prints "-1". StrToBool takes
  // the words in any case with blanks, and any non-zero number counts as true.
  EXPECT_EQ(BoolToStr(true), "-1");
  EXPECT_EQ(BoolToStr(false, true), "False");
  EXPECT_TRUE(StrToBool("true"));
  EXPECT_FALSE(StrToBool(" FALSE "));
  EXPECT_TRUE(StrToBool("2"));
  EXPECT_FALSE(StrToBool("0"));
  EXPECT_THROW(StrToBool("yes"), EConvertError);
}

// ---- Dates and times to text --------------------------------------------------------------

TEST_F(SysUtils, FormatDateTimePictures) {
  const TDateTime t = EncodeDateTime(2024, 3, 5, 14, 7, 9, 45);
  const struct {
    const char* format;
    const char* text;
  } cases[] = {
      {"yyyy-mm-dd hh:nn:ss.zzz", "2024-03-05 14:07:09.045"},
      {"d/m/yy", "5/3/24"},
      {"dddd, mmmm d", "Tuesday, March 5"},
      {"ddd mmm", "Tue Mar"},
      {"DDD MMM YYYY", "Tue Mar 2024"},
      {"h:mm am/pm", "2:07 pm"},
      {"hh:mm AM/PM", "02:07 PM"},
      {"h:mm a/p", "2:07 p"},
      {"h:mm ampm", "2:07 PM"},
      {"ampm h:nn", "PM 2:07"},
      {"hh:mm", "14:07"},
      {"hh:nn", "14:07"},
      {"mm", "03"},
      {"h:mmm", "14:Mar"},
      {"z", "45"},
      {"s.zzz", "9.045"},
      {"e", "2024"},
      {"c", "3/5/2024 2:07:09 PM"},
      {"ddddd", "3/5/2024"},
      {"dddddd", "Tuesday, March 5, 2024"},
      {"t", "2:07 PM"},
      {"tt", "2:07:09 PM"},
      {"'quoted d' \"text m\"", "quoted d text m"},
      {"yyyy 'open d", "2024 open d"},
      {"", "3/5/2024 2:07:09 PM"},
  };
  // "mm" and "m" mean minutes right after an hour field and months elsewhere, while "mmm" after an
  // hour is still the month name ("14:Mar"). "am/pm" and "a/p" keep the picture's case, and "ampm"
  // uses the settings' strings. "c" and the empty picture give short date plus long time, and an
  // unclosed quote runs to the end.
  for (const auto& c : cases) EXPECT_EQ(FormatDateTime(c.format, t), c.text) << c.format;
  // The twelve-hour clock shows midnight as 12 AM and noon as 12 PM.
  EXPECT_EQ(FormatDateTime("h:nn AMPM", EncodeTime(0, 5, 0, 0)), "12:05 AM");
  EXPECT_EQ(FormatDateTime("h:nn AMPM", EncodeTime(12, 5, 0, 0)), "12:05 PM");
  // For negative values the whole part picks the day before 1899-12-30 and the fraction counts
  // forward as time: -1.25 is 29 Dec 1899 at 06:00.
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd hh:nn", -1.25), "1899-12-29 06:00");
  EXPECT_EQ(FormatDateTime("yyyy-mm-dd", 0), "1899-12-30");
  EXPECT_EQ(FormatDateTime("yyyy", MinDateTime), "0001");
  // Values outside the supported date range raise EConvertError instead of printing.
  EXPECT_THROW(FormatDateTime("c", 1e10), EConvertError);
}

TEST_F(SysUtils, DateAndTimeToStr) {
  const TDateTime day = EncodeDate(2024, 3, 5);
  // A value with no time part prints the date alone, and DateToStr and TimeToStr drop the other
  // half.
  EXPECT_EQ(DateTimeToStr(day), "3/5/2024");
  EXPECT_EQ(DateTimeToStr(day + EncodeTime(9, 0, 0, 0)), "3/5/2024 9:00:00 AM");
  EXPECT_EQ(DateToStr(day + 0.5), "3/5/2024");
  EXPECT_EQ(TimeToStr(day + 0.5), "12:00:00 PM");
  UseGermanStyle();
  EXPECT_EQ(DateTimeToStr(day + EncodeTime(9, 0, 0, 0)), "05.03.2024 09:00:00");
}

// ---- Text to dates and times --------------------------------------------------------------

TEST_F(SysUtils, StrToDateFollowsTheOrderOfTheShortDateFormat) {
  // Fixes "now" so a date typed without a year takes 2024.
  TClockOverride clock(QDateTime(QDate(2024, 6, 1), QTime(12, 0)));
  EXPECT_EQ(StrToDate("3/5/2024"), EncodeDate(2024, 3, 5));
  // Blanks around each part and leading zeros are accepted.
  EXPECT_EQ(StrToDate(" 03 / 05 / 2024 "), EncodeDate(2024, 3, 5));
  EXPECT_EQ(StrToDate("3/5"), EncodeDate(2024, 3, 5));
  UseGermanStyle();
  EXPECT_EQ(StrToDate("31.12.2024"), EncodeDate(2024, 12, 31));
  // A trailing separator with no year still takes the current year.
  EXPECT_EQ(StrToDate("31.12."), EncodeDate(2024, 12, 31));
  FormatSettings().ShortDateFormat = QStringLiteral("yyyy/mm/dd");
  FormatSettings().DateSeparator = u'-';
  // The order of the parts follows ShortDateFormat, and the separator comes from DateSeparator
  // rather than the picture's '/'.
  EXPECT_EQ(StrToDate("2024-03-05"), EncodeDate(2024, 3, 5));
}

TEST_F(SysUtils, TwoDigitYearsGoThroughTheCenturyWindow) {
  TClockOverride clock(QDateTime(QDate(2024, 6, 1), QTime(12, 0)));
  const struct {
    const char* text;
    int window;
    int year;
  } cases[] = {
      {"1/2/99", 50, 1999}, {"1/2/30", 50, 2030}, {"1/2/74", 50, 1974}, {"1/2/73", 50, 2073},
      {"1/2/00", 50, 2000}, {"1/2/99", 0, 2099},  {"1/2/5", 50, 2005},  {"1/2/0099", 50, 99},
  };
  // With the clock at 2024 and window 50, a two-digit year lands in 1974 to 2073 (74 gives 1974,
  // 73 gives 2073). Window 0 keeps the current century (99 gives 2099). A one-digit year counts as
  // two-digit, and "0099" is taken literally as year 99.
  for (const auto& c : cases) {
    FormatSettings().TwoDigitYearCenturyWindow = c.window;
    int y, m, d;
    DecodeDate(StrToDate(c.text), y, m, d);
    EXPECT_EQ(y, c.year) << c.text << " window " << c.window;
  }
}

TEST_F(SysUtils, StrToDateRejectsBadDates) {
  // Rejected are impossible days and months, years outside 1 to 9999, extra parts, trailing text,
  // and '-' when the separator is '/'.
  for (const char* bad : {"2/30/2024", "13/1/2024", "abc", "1/2/3/4", "", "1", "1/2/0000",
                          "1/2/10000", "1/2/2024x", "1-2-2024"}) {
    try {
      StrToDate(bad);
      ADD_FAILURE() << bad;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid date").arg(bad));
    }
  }
}

TEST_F(SysUtils, StrToTimeReadsHoursMinutesSecondsAndDesignators) {
  const struct {
    const char* text;
    int h, n, s, ms;
  } cases[] = {
      {"14:07", 14, 7, 0, 0},         {"2:07 PM", 14, 7, 0, 0},      {"2:07pm", 14, 7, 0, 0},
      {"12:00 AM", 0, 0, 0, 0},       {"12:00 PM", 12, 0, 0, 0},     {"14:07:09", 14, 7, 9, 0},
      {"14:07:09.045", 14, 7, 9, 45}, {"14:07:09.5", 14, 7, 9, 500}, {"3 PM", 15, 0, 0, 0},
      {"AM 9:30", 9, 30, 0, 0},
  };
  // Hours are 12-hour only with a designator, and 12 AM is hour 0. The designator may come first
  // or last, with or without a space. A fraction of a second is read as a decimal, so .5 is 500
  // ms. A bare hour needs a designator.
  for (const auto& c : cases)
    EXPECT_EQ(StrToTime(c.text), EncodeTime(c.h, c.n, c.s, c.ms)) << c.text;
  // Out-of-range fields, "13:00 PM", a bare hour without a designator, a trailing colon and
  // unknown designators are rejected.
  for (const char* bad : {"25:00", "14", "14:60", "13:00 PM", "14:", "x", "14:07 XM"}) {
    try {
      StrToTime(bad);
      ADD_FAILURE() << bad;
    } catch (const EConvertError& e) {
      EXPECT_EQ(e.Message(), QStringLiteral("'%1' is not a valid time").arg(bad));
    }
  }
}

TEST_F(SysUtils, StrToDateTimeTakesDateTimeOrBoth) {
  EXPECT_EQ(StrToDateTime("3/5/2024 14:07:09"), EncodeDateTime(2024, 3, 5, 14, 7, 9, 0));
  EXPECT_EQ(StrToDateTime("3/5/2024"), EncodeDate(2024, 3, 5));
  EXPECT_EQ(StrToDateTime("14:07"), EncodeTime(14, 7, 0, 0));
  // Dates before the epoch read back to the same negative value that FormatDateTime produced for
  // -1.25.
  EXPECT_EQ(StrToDateTime("12/29/1899 6:00"), -1.25);
  try {
    StrToDateTime("3/5/2024 x");
    ADD_FAILURE();
  } catch (const EConvertError& e) {
    EXPECT_EQ(e.Message(), "'3/5/2024 x' is not a valid date and time");
  }
}

// The round trip holds at the ends of the year range and before 1899-12-30. These values have no
// milliseconds, which the default pictures would not print.
TEST_F(SysUtils, DateTimeTextRoundTrips) {
  const TDateTime values[] = {EncodeDateTime(2024, 3, 5, 14, 7, 9, 0), EncodeDate(1, 1, 1),
                              EncodeDateTime(9999, 12, 31, 23, 59, 59, 0),
                              EncodeDateTime(1899, 12, 29, 6, 0, 0, 0)};
  for (int pass = 0; pass < 2; ++pass) {
    // The second pass repeats the round trip with German separators and 24-hour pictures.
    if (pass == 1) UseGermanStyle();
    for (TDateTime v : values)
      EXPECT_EQ(StrToDateTime(DateTimeToStr(v)), v) << DateTimeToStr(v).toStdString();
  }
}

// ---- Text ---------------------------------------------------------------------------------

TEST_F(SysUtils, TrimRemovesBlanksAndControlCharacters) {
  const QString s = QStringLiteral("\t\n x y \x01\r");
  // Trimming removes control characters such as \x01 as well as blanks, but not the no-break space
  // U+00A0.
  EXPECT_EQ(Trim(s), "x y");
  EXPECT_EQ(TrimLeft(s), QStringLiteral("x y \x01\r"));
  EXPECT_EQ(TrimRight(s), QStringLiteral("\t\n x y"));
  EXPECT_EQ(Trim(QStringLiteral("\u00A0x\u00A0")), QStringLiteral("\u00A0x\u00A0"));
  EXPECT_EQ(Trim(QStringLiteral(" \t ")), "");
}

TEST_F(SysUtils, AsciiAndLocaleAwareCase) {
  EXPECT_TRUE(SameText("abc", "ABC"));
  // SameText, CompareText, UpperCase and LowerCase fold ASCII letters only. The Ansi forms fold
  // full Unicode, including ß to "SS" and Cyrillic.
  EXPECT_FALSE(SameText(QStringLiteral("Ä"), QStringLiteral("ä")));
  EXPECT_TRUE(AnsiSameText(QStringLiteral("Ä"), QStringLiteral("ä")));
  EXPECT_FALSE(AnsiSameText(QStringLiteral("a"), QStringLiteral("ä")));
  EXPECT_LT(CompareText("a", "B"), 0);
  EXPECT_GT(CompareText("abc", "AB"), 0);
  EXPECT_EQ(UpperCase(QStringLiteral("äbc")), QStringLiteral("äBC"));
  EXPECT_EQ(LowerCase(QStringLiteral("ÄBC")), QStringLiteral("Äbc"));
  EXPECT_EQ(AnsiUpperCase(QStringLiteral("Straße öl")), QStringLiteral("STRASSE ÖL"));
  EXPECT_EQ(AnsiUpperCase(QStringLiteral("привет, мир")), QStringLiteral("ПРИВЕТ, МИР"));
  EXPECT_EQ(AnsiLowerCase(QStringLiteral("ÄÖÜ ЖЁ")), QStringLiteral("äöü жё"));
}

TEST_F(SysUtils, LocaleAwareComparison) {
  // The Ansi comparisons follow the default QLocale, set to German here, so "ä" sorts before "b".
  LocaleGuard german(QLocale(QStringLiteral("de_DE")));
  EXPECT_LT(AnsiCompareStr("a", "B"), 0);
  EXPECT_LT(AnsiCompareStr(QStringLiteral("ä"), "b"), 0);
  EXPECT_NE(AnsiCompareStr("a", "A"), 0);  // distinct texts never compare equal
  EXPECT_EQ(AnsiCompareStr("a", "a"), 0);
  EXPECT_EQ(AnsiCompareText("a", "A"), 0);
  EXPECT_LT(AnsiCompareText(QStringLiteral("Äpfel"), QStringLiteral("Birnen")), 0);
  // CompareStr is ordinal: 'Ä' (U+00C4) sorts after 'B', unlike the locale-aware form above.
  EXPECT_GT(CompareStr(QStringLiteral("Äpfel"), QStringLiteral("Birnen")), 0);
}

TEST_F(SysUtils, QuotingAndReplacing) {
  EXPECT_EQ(QuotedStr("it's"), "'it''s'");
  EXPECT_EQ(QuotedStr(""), "''");
  // Without rfReplaceAll only the first match is replaced. Inserted text is not searched again, so
  // "aaa" becomes "aaaaaa", and an empty pattern leaves the text unchanged. rfIgnoreCase also
  // matches non-ASCII letters.
  EXPECT_EQ(StringReplace("aAaA", "a", "x"), "xAaA");
  EXPECT_EQ(StringReplace("aAaA", "a", "x", rfReplaceAll), "xAxA");
  EXPECT_EQ(StringReplace("aAaA", "a", "x", rfReplaceAll | rfIgnoreCase), "xxxx");
  EXPECT_EQ(StringReplace("aAaA", "A", "x", rfIgnoreCase), "xAaA");
  EXPECT_EQ(StringReplace("abc", "", "x", rfReplaceAll), "abc");
  EXPECT_EQ(StringReplace("aaa", "a", "aa", rfReplaceAll), "aaaaaa");
  EXPECT_EQ(
      StringReplace(QStringLiteral("ÄÄ"), QStringLiteral("ä"), "x", rfReplaceAll | rfIgnoreCase),
      "xx");
}

}  // namespace
}  // namespace lxr
