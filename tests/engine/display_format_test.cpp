#include "engine/display_format.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <random>
#include <memory>

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// Settings of a locale with comma decimals, as a German user has them.
TFormatSettings GermanSettings() {
  TFormatSettings s = TFormatSettings::Default();
  s.DecimalSeparator = u',';
  s.ThousandSeparator = u'.';
  s.DateSeparator = u'.';
  s.ShortDateFormat = QStringLiteral("dd/mm/yyyy");
  s.LongDateFormat = QStringLiteral("dddd, d. mmmm yyyy");
  s.ShortTimeFormat = QStringLiteral("hh:nn");
  s.LongTimeFormat = QStringLiteral("hh:nn:ss");
  s.CurrencyString = QStringLiteral("€");
  s.CurrencyFormat = 3;  // "1 €"
  s.NegCurrFormat = 8;   // "-1 €"
  s.LongMonthNames[1] = QStringLiteral("Februar");
  s.LongDayNames[0] = QStringLiteral("Sonntag");
  return s;
}

struct FormatCase {
  const char* format;
  const char* value;
  const char* text;
  int len = 0;
};

// Each case under the settings the fixture put in place.
void ExpectFormats(std::initializer_list<FormatCase> cases) {
  for (const FormatCase& c : cases)
    EXPECT_EQ(GetTextByFormat(QString::fromUtf8(c.value), QString::fromUtf8(c.format), c.len),
              QString::fromUtf8(c.text))
        << '"' << c.format << "\" on \"" << c.value << "\" (Len " << c.len << ')';
}

// 14 February 1971 (a Sunday), 22:01:26.
constexpr const char* kDate = "25978";
constexpr const char* kDateTime = "25978.9176666";
constexpr const char* kGermanDateTime = "25978,9176666";

class DisplayFormatEnglish : public testing::Test {
 protected:
  TFormatSettingsGuard FGuard{TFormatSettings::Default()};
};

class DisplayFormatGerman : public testing::Test {
 protected:
  TFormatSettingsGuard FGuard{GermanSettings()};
};

TEST_F(DisplayFormatEnglish, FormatsWithoutAFamilyLeaveTheValue) {
  ExpectFormats({
      {"", "  Mixed Text ", "  Mixed Text "},
      {"@X @Y ", "abc", "abc"},
      {"@U @T ", "abc", "abc"},   // text codes without "@C "
      {"@Cx @U ", "abc", "abc"},  // "@Cx" is no code
      {"just words", "1.5", "1.5"},
  });
}

TEST_F(DisplayFormatEnglish, TextFamily) {
  ExpectFormats({
      {"@C ", "Mixed Text", "Mixed Text"},
      {"@C @U ", "hello World", "HELLO WORLD"},
      {"@C @U @L ", "hello World", "HELLO WORLD"},  // upper case wins
      {"@C @L @U ", "hello World", "HELLO WORLD"},  // whatever the order
      {"@C @L ", "Hello World", "hello world"},
      {"@C @L @P ", "Hello World", "hello world"},
      {"@C @P ", "hELLO wORLD", "Hello World"},
      {"@C @T ", " \t trimmed \n", "trimmed"},
      {"@C @U @T ", "  ab  ", "AB"},
      {"@C @U", "end of format", "END OF FORMAT"},  // the last blank may be missing
      {"@C @M(999) 000-0000;0;_", "5551234567", "(555) 123-4567"},
      {"@C @U @M>LL-000", "ab123", "AB-123"},
      {"@C @T @M000-000;0", " 123456 ", "123-456"},  // trimmed before the mask
      {"@C @M@U 00", "12", "@U 12"},                 // the mask is not searched for codes
      {"@C @M", "kept", "kept"},                     // an empty mask
  });
}

TEST_F(DisplayFormatEnglish, DefaultNumberAndCurrencyFormats) {
  ExpectFormats({
      {"@N ", "1234.5", "1,234.50"},
      {"@N ", "-1234567.891", "-1,234,567.89"},
      {"@N ", "0.005", "0.01"},
      {"@N ", "", "0.00"},
      {"@N ", " 42 ", "42.00"},
      {"@N ", "1E20", "1E20"},  // past fifteen digits: the float text
      {"@N ", "not a number", "not a number"},
      {"@N @NB ", "0", ""},      // blank if zero
      {"@N @NB ", "0.001", ""},  // what would show as zero is blank too
      {"@N @NB ", "5", "5.00"},
      {"@NB @N ", "0", ""},
      {"@N @CT ", "1234.5", "$1,234.50"},
      {"@N @CT ", "-1234.5", "($1,234.50)"},
      {"@CT @N ", "7", "$7.00"},
      {"@N @NB @CT ", "0", ""},
      {"@N @NB @CT ", "-0.5", "($0.50)"},
  });
}

TEST_F(DisplayFormatEnglish, CustomNumbers) {
  ExpectFormats({
      // Rounding to a multiple of the step, halves to the even neighbour.
      {"@N @ND2 @NS, @NR1 ", "3.14159", "3,00"},
      {"@N @ND2 @NS, @NR0.01 ", "3.14159", "3,14"},
      {"@N @ND1 @NS. @NR1 ", "2.5", "2.0"},
      {"@N @ND1 @NS. @NR1 ", "3.5", "4.0"},
      {"@N @ND1 @NS. @NR1 ", "-2.5", "-2.0"},
      {"@N @ND1 @NS. @NR1 ", "-0.4", "0.0"},
      {"@N @ND1 @NS. @NR0.1 ", "0.25", "0.2"},
      {"@N @ND1 @NS. @NR0.1 ", "0.35", "0.4"},
      {"@N @ND1 @NS. @NR0.1 ", "0.15", "0.2"},  // 0.15 / 0.1 misses the half by a hair
      {"@N @ND1 @NS. @NR0.5 ", "7.3", "7.5"},
      {"@N @ND0 @NR10 ", "1234", "1230"},
      {"@N @ND0 @NR1000 ", "2500", "2000"},
      {"@N @ND4 @NS. @NR0.0001 ", "0.00005", "0.0000"},
      {"@N @ND2 @NS. @NR0,01 ", "3.14159", "3.14"},  // a step written with a comma
      // Without a step, or with one that is no positive number, only the decimals round.
      {"@N @ND2 @NS. ", "3.14159", "3.14"},
      {"@N @ND2 @NS. @NR0 ", "3.14159", "3.14"},
      {"@N @ND2 @NS. @NR-5 ", "3.14159", "3.14"},
      {"@N @ND2 @NS. @NRabc ", "3.14159", "3.00"},  // unreadable: the default step 1
      {"@N @ND0 @NR1 ", "5", "5"},                  // page numbers: no separator
      {"@N @ND0 @NR1 ", "12345", "12345"},
      // Separators.
      {"@N @ND1 @NS. @NT  @NR0.5 ", "7.3", "7.5"},  // a blank thousands separator
      {"@N @ND1 @NS. @NT  @NR0.5 ", "1234567.3", "1 234 567.5"},
      {"@N @ND2 @NS, @NT. @NR0.01 ", "-1234567.891", "-1.234.567,89"},
      {"@N @ND2 @NS,, @NR0.01 ", "1.5", "1,50"},      // the first character counts
      {"@N @ND2 @NS. @NS, @NR0.01 ", "1.5", "1.50"},  // the first code counts
      // Decimals.
      {"@N @NS. @NR0.0001 ", "1.23456", "1.23"},               // the locale's count
      {"@N @ND99 @NS. @NR0 ", "1.5", "1.500000000000000000"},  // at most 18
      {"@N @ND-3 @NS. @NR0 ", "1.4", "1"},
      {"@N @NDx @NS. @NR0 ", "1.5", "1.50"},
      // Scientific.
      {"@N @NS ", "1234.5", "1.23E+3"},
      {"@N @NS ", "0.000123", "1.23E-4"},
      {"@N @ND1 @NS, @NS ", "-1234.5", "-1,2E+3"},
      {"@N @ND0 @NS ", "1234.5", "1E+3"},
      // Blank if zero.
      {"@N @ND2 @NS. @NR1 @NB ", "0.4", ""},
      {"@N @ND2 @NS. @NR0.01 @NB ", "0.006", "0.01"},
      // Negative styles.
      {"@N @ND2 @NN1 @NS. @NR0.01 ", "-5", "-5.00"},
      {"@N @ND2 @NN2 @NS. @NR0.01 ", "-5", "5.00-"},
      {"@N @ND2 @NN3 @NS. @NR0.01 ", "-5", "(5.00)"},
      {"@N @ND2 @NN0 @NS. @NR0.01 ", "-5", "-5.00"},
      {"@N @ND2 @NN3 @NS. @NR0.01 ", "5", "5.00"},
      // Unreadable values stay as they are.
      {"@N @ND2 @NS. @NR0.01 ", "n/a", "n/a"},
      {"@N @ND2 @NS. @NR0.01 ", "", "0.00"},
  });
}

TEST_F(DisplayFormatEnglish, LeadingZerosFillTheWidth) {
  ExpectFormats({
      {"@N @ND1 @NS. @NR1 @NL ", "-42", "-0042.0", 6},
      {"@N @ND1 @NS. @NR1 @NL ", "42", "0042.0", 6},
      {"@N @ND1 @NS. @NR1 @NL ", "42", "42.0", 0},  // width unknown
      {"@N @ND1 @NS. @NR1 @NL ", "42", "42.0", -3},
      {"@N @ND1 @NS. @NR1 @NL ", "123456", "123456.0", 6},  // too wide already
      {"@N @ND1 @NS. @NR1 ", "42", "42.0", 6},              // no "@NL"
      {"@N @ND2 @NS. @NT, @NR0.01 @NL ", "1234.5", "0,001,234.50", 12},
      {"@N @ND2 @NS. @NT, @NR0.01 @NL ", "1234.5", "001,234.50", 11},  // no leading ","
      {"@N @ND0 @NN3 @NR1 @NL ", "-7", "(0007)", 4},
      {"@N @ND0 @NR1 @NL @CT @CS$ @CP2 ", "7", "$ 0007", 4},
      {"@N @NS @NL ", "1234.5", "001.23E+3", 9},
  });
  const QString wide =
      GetTextByFormat(QStringLiteral("1"), QStringLiteral("@N @ND0 @NL "), 1 << 30);
  EXPECT_EQ(wide.size(), 1000);
  // Callers measure the object only for formats whose text depends on the width.
  const char* formats[] = {"@N @ND1 @NS. @NR1 @NL ",
                           "@N @NL ",
                           "@N @ND0 @NR1 @NL @CT @CS$ @CP2 ",
                           "@N @ND2 @NS. @NR0.01 ",
                           "@N ",
                           "@N @CT ",
                           "@C @NL ",
                           "@D @DS ",
                           "@N @CS@NL ",
                           "",
                           "no code"};
  for (const char* f : formats) {
    const QString format = QString::fromLatin1(f);
    bool differs = false;
    for (const char* v : {"42", "-7", "0.5", "44000"})
      differs |= GetTextByFormat(QString::fromLatin1(v), format, 12) !=
                 GetTextByFormat(QString::fromLatin1(v), format, 0);
    EXPECT_EQ(FormatUsesWidth(format), differs) << f;
  }
}

TEST_F(DisplayFormatEnglish, CustomCurrency) {
  ExpectFormats({
      {"@N @ND2 @NS. @NR1 @CT @CS$ @CP3 ", "5", "5.00 $"},
      {"@N @ND2 @NS. @NR0.01 @CT @CS$ @CP0 ", "5", "$5.00"},
      {"@N @ND2 @NS. @NR0.01 @CT @CS$ @CP1 ", "5", "5.00$"},
      {"@N @ND2 @NS. @NR0.01 @CT @CS$ @CP2 ", "5", "$ 5.00"},
      {"@N @ND2 @NS. @NR0.01 @CT @CS$ @CP7 ", "5", "5.00"},  // no such position
      {"@N @ND2 @NS. @NR0.01 @CT @CSUSD @CP3 ", "5", "5.00 USD"},
      {"@N @ND2 @NS. @NR0.01 @CT @CS @CP3 ", "5", "5.00 "},      // an empty symbol
      {"@N @ND2 @NS. @NR0.01 @CT @CS@C @CP3 ", "5", "5.00 @C"},  // arguments hold no codes
      {"@N @ND2 @NS. @NR0.01 @CT ", "5", "$5.00"},               // the locale's symbol and position
      {"@N @ND2 @NS. @NR0.01 @CT @CPx ", "5", "$5.00"},
      {"@N @ND2 @NS. @NR0.01 @CS$ @CP3 ", "5", "5.00"},  // no "@CT ": no symbol
      // Negative amounts: around the signed number, or in a negative currency style.
      {"@N @ND2 @NS. @NR0.01 @CT @CS$ @CP0 ", "-5", "$-5.00"},
      {"@N @ND2 @NN3 @NS. @NR0.01 @CT @CS$ @CP0 ", "-5", "$(5.00)"},
      {"@N @ND2 @NS. @NR0.01 @CT @CS$ @CP0 @CN0 ", "-5", "($5.00)"},
      {"@N @ND2 @NS. @NR0.01 @CT @CS$ @CP0 @CN3 ", "-5", "$5.00-"},
      {"@N @ND2 @NS. @NR0.01 @CT @CS$ @CP0 @CN8 ", "-5", "-5.00 $"},
      {"@N @ND2 @NS. @NR0.01 @CT @CS$ @CP0 @CN14 ", "-5", "($ 5.00)"},
      {"@N @ND2 @NS. @NR0.01 @CT @CS$ @CP0 @CN15 ", "-5", "(5.00 $)"},
      {"@N @ND2 @NS. @NR0.01 @CT @CS$ @CP0 @CN16 ", "-5", "$-5.00"},  // no such style
      {"@N @ND2 @NS. @NR0.01 @CT @CS$ @CP0 @CN8 ", "5", "$5.00"},
  });
}

TEST_F(DisplayFormatEnglish, Dates) {
  ExpectFormats({
      {"@D @DR- @DO4 @DD1 @DM1 @DY1 @DW2 @DV  ", kDate, "1971-02-14"},
      {"@D @DS ", kDate, "2/14/1971"},
      {"@D @DL ", kDate, "Sunday, February 14, 1971"},
      {"@D @DL @DS ", kDate, "Sunday, February 14, 1971"},
      {"@D @DS @DR- ", kDate, "2/14/1971"},  // a separator only for custom dates
      {"@D @DR/ @DO2 @DD0 @DM0 @DY0 ", kDate, "2/14/71"},
      {"@D @DR. @DO0 @DD1 @DM1 @DY1 ", kDate, "14.02.1971"},
      {"@D @DR  @DO0 @DD0 @DM2 @DY1 ", kDate, "14 Feb 1971"},  // a blank separator
      {"@D @DR- @DO1 @DD1 @DM3 @DY0 ", kDate, "14-71-February"},
      {"@D @DR- @DO3 @DD1 @DM1 @DY1 ", kDate, "02-1971-14"},
      {"@D @DR- @DO5 @DD1 @DM1 @DY1 ", kDate, "1971-14-02"},
      {"@D @DR/ @DD2 @DM1 @DY1 ", kDate, "02/1971"},
      {"@D @DR/ @DD2 @DM4 @DY1 ", kDate, "1971"},
      {"@D @DR/ @DD2 @DM4 @DY2 @DW2 ", kDate, ""},
      {"@D @DR/ ", kDate, "14/02/1971"},  // the defaults
      {"@D ", kDate, "14/02/1971"},       // and the locale's separator
      {"@D @DR. @DD1 @DM1 @DY1 @DW1 @DV, ", kDate, "Sunday,14.02.1971"},
      {"@D @DR. @DD1 @DM1 @DY1 @DW0 @DV  ", kDate, "Sun 14.02.1971"},
      {"@D @DR. @DD1 @DM1 @DY1 @DW0 @DV\" ", kDate, "Sun\"14.02.1971"},
      {"@D @DR. @DD1 @DM1 @DY1 @DW0 @DVd ", kDate, "Sund14.02.1971"},  // literal, no code
      {"@D @DDx @DM9 @DY-1 @DO6 ", kDate, "14/02/1971"},               // out of range: the defaults
      {"@D @DS ", "abc", "abc"},
      {"@D @DS ", "", ""},
      {"@D @DS ", "1e10", "1e10"},  // no such date
  });
}

TEST_F(DisplayFormatEnglish, Times) {
  ExpectFormats({
      {"@T @TS ", kDateTime, "10:01 PM"},
      {"@T @TL ", kDateTime, "10:01:26 PM"},
      {"@T @TD: @TH1 @TM1 @TS2 @T12 @TI1 ", kDateTime, "10:01 PM"},
      {"@T @TD: @TH1 @TM1 @TS2 @T12 @TI0 ", kDateTime, "PM 10:01"},
      {"@T @TD: @TH1 @TM1 @TS2 @T12 ", kDateTime, "10:01 PM"},
      {"@T @TD: @TH1 @TM1 @TS1 ", kDateTime, "22:01:26"},
      {"@T @T24 @TD: @TH0 @TM1 @TS1 ", kDateTime, "22:01:26"},
      {"@T @TD. @TAam @TPpm @TH0 @TM1 @TS1 @T12 @TI1 ", kDateTime, "10.01.26 pm"},
      {"@T @TAvorm. @TH1 @TM1 @TS2 @T12 @TI1 ", kDateTime, "10:01 PM"},  // only AM replaced
      {"@T @TAam @TPpm @TH1 @TM1 @TS2 @T12 @TI1 ", "0.25", "06:00 am"},
      {"@T @TH0 @TM0 @TS0 ", "0.0007", "0:1:0"},
      {"@T @TH2 @TM1 @TS1 ", kDateTime, "01:26"},
      {"@T @TA @TP @TH1 @TM1 @TS2 @T12 @TI1 ", kDateTime, "10:01 "},  // empty designators
      {"@T @TL @TD. ", kDateTime, "10:01:26 PM"},  // a separator only for custom times
      {"@T @TS ", "x", "x"},
  });
}

TEST_F(DisplayFormatEnglish, DatesWithTimes) {
  ExpectFormats({
      {"@D @DS @T @TS ", kDateTime, "2/14/1971 10:01 PM"},
      {"@T @TS @D @DS ", kDateTime, "2/14/1971 10:01 PM"},  // the date comes first
      {"@D @DR- @DO4 @T @TD. @TH1 @TM1 @TS1 ", kDateTime, "1971-02-14 22.01.26"},
      {"@D @DR/ @DD2 @DM4 @DY2 @T @TS ", kDateTime, "10:01 PM"},  // an empty date part
  });
}

TEST_F(DisplayFormatGerman, TheLocaleSettingsApply) {
  ExpectFormats({
      {"@N ", "1234,5", "1.234,50"},
      {"@N ", "1234.5", "1234.5"},  // not a number here
      {"@N @CT ", "1234,5", "1.234,50 €"},
      {"@N @CT ", "-1234,5", "-1.234,50 €"},
      {"@N @ND2 @NR0.01 ", "3,14159", "3,14"},  // the step is written with a point
      {"@N @ND2 @NR0,01 ", "3,14159", "3,14"},
      {"@N @ND2 @NS. @NR0.01 ", "3,14159", "3.14"},
      {"@N @ND2 @NS. @NT, @NR0.01 ", "1234567,891", "1,234,567.89"},
      {"@N @ND2 @NR0.01 @NT ", "1234567,891", "1 234 567,89"},  // empty: a blank
      {"@N @NS ", "1234,5", "1,23E+3"},  // the locale's separator with an exponent
      {"@N @ND2 @NS, @NR1 @CT ", "5", "5,00 €"},
      {"@N @ND2 @NS, @NR1 @CT ", "-5", "-5,00 €"},
      {"@N @ND2 @NS, @NR1 @CT @CN15 ", "-5", "(5,00 €)"},
      {"@D @DS ", kDate, "14.02.1971"},
      {"@D @DL ", kDate, "Sonntag, 14. Februar 1971"},
      {"@D @DR- @DO4 ", kDate, "1971-02-14"},
      {"@D @DO2 ", kDate, "02.14.1971"},
      {"@T @TS ", kGermanDateTime, "22:01"},
      {"@T @TL ", kGermanDateTime, "22:01:26"},
      {"@D @DS @T @TL ", kGermanDateTime, "14.02.1971 22:01:26"},
      {"@T @TS ", kDateTime, kDateTime},  // a point is no decimal separator here
      {"@C @M00/00/0000;0", "14021971", "14.02.1971"},
  });
}

// Every case above leaves the process-wide settings alone, also the ones that fail inside.
TEST_F(DisplayFormatGerman, TheGlobalSettingsStayAsTheyWere) {
  const TFormatSettings before = FormatSettings();
  const char* formats[] = {"@N @ND2 @NS. @NT  @NR0.5 @CT @CS$ @CP3 @CN4 ",
                           "@D @DR- @DO4 @T @TD. @TAam @TPpm @T12 ", "@C @U @M00/00/0000;0",
                           "@N @CT ", "@N @NS "};
  const char* values[] = {"-1234,5", "1e10", "abc", "", "99999999999999999999"};
  // The formatting fails inside for dates out of range: the value comes back.
  EXPECT_THROW(TDisplayFormat(u"@D @DR- @DO4 ").Apply(QStringLiteral("1e10"), 0, before),
               EConvertError);
  EXPECT_EQ(GetTextByFormat(QStringLiteral("1e10"), QStringLiteral("@D @DR- @DO4 "), 0), "1e10");
  for (const char* format : formats)
    for (const char* value : values) {
      GetTextByFormat(QString::fromUtf8(value), QString::fromUtf8(format), 12);
      ASSERT_EQ(FormatSettings(), before) << format << " on " << value;
    }
}

TEST_F(DisplayFormatEnglish, AParsedFormatUsesTheSettingsItIsGiven) {
  const TDisplayFormat format(u"@N @ND2 @NR0.01 @CT @CP3 ");
  EXPECT_EQ(format.Apply(QStringLiteral("1234,5"), 0, GermanSettings()), "1234,50 €");
  EXPECT_EQ(format.Apply(QStringLiteral("1234.5"), 0, FormatSettings()), "1234.50 $");
  EXPECT_EQ(FormatSettings(), TFormatSettings::Default());
}

// A number handed over as a number prints exactly as its float text does, under every family
// and in both styles, also where the format reads no number or the number is none.
TEST_F(DisplayFormatEnglish, ANumberPrintsAsItsFloatText) {
  const char* const formats[] = {"",
                                 "@C @U ",
                                 "@N ",
                                 "@N @CT ",
                                 "@N @NB ",
                                 "@N @ND2 @NS. @NR0.01 ",
                                 "@N @ND3 @NT, @NN3 @CT @CS€ @CP3 @CN8 ",
                                 "@N @ND2 @NL ",
                                 "@N @NS ",
                                 "@D @DS ",
                                 "@D @DL @T @TS ",
                                 "@T @T12 "};
  const double values[] = {0,     -0.0,    0.005,     51234.5,     -51234.555, 1.0 / 3,
                           45000, 25978.9176666, 1e20, 1e-5, -1e300, 1.7976931348623157e308,
                           std::numeric_limits<double>::quiet_NaN(),
                           std::numeric_limits<double>::infinity()};
  // Other values go by their text.
  EXPECT_EQ(GetTextByFormat(Variant(QStringLiteral("12.5")), QStringLiteral("@N @ND2 "), 0),
            "12.50");
  EXPECT_EQ(GetTextByFormat(Variant(7), QStringLiteral("@N @ND1 "), 0), "7.0");
  EXPECT_EQ(GetTextByFormat(Variant::Null(), QStringLiteral("@N @ND1 "), 0),
            GetTextByFormat(QString(), QStringLiteral("@N @ND1 "), 0));
  for (bool german : {false, true}) {
    if (german) FormatSettings() = GermanSettings();
    for (const char* format : formats)
      for (double value : values)
        for (int len : {0, 12})
          ASSERT_EQ(GetTextByFormat(Variant(value), QString::fromUtf8(format), len),
                    GetTextByFormat(FloatToStr(value), QString::fromUtf8(format), len))
              << format << " on " << value << (german ? " (German)" : "");
  }
}

// A number with fixed decimals and no grouping prints the digits the picture "0.00" gives,
// wherever the value lies: on its places, next to them, halfway between, or far out.
TEST_F(DisplayFormatEnglish, FixedDecimalsPrintAsThePictureDoes) {
  std::vector<double> values = {0.5,    0.05,  0.005, 0.0049999, 1,        9.995,  10.005,
                                123.45, 0.125, 2.675, 1e11,      99999.995, 1e12,  1e13,
                                1e-7,   5e-10, 0.1 + 0.2, 1.0 / 3, 999999999.9999995};
  std::mt19937_64 random(20261215);
  std::uniform_int_distribution<std::int64_t> cents(-500000000, 500000000);
  std::uniform_real_distribution<double> exponent(-12, 14);
  for (int i = 0; i < 20000; ++i) {
    values.push_back(double(cents(random)) / 100);
    values.push_back(double(cents(random)) / 1000 + 0.0005);
    values.push_back(std::pow(10.0, exponent(random)) * (i % 2 ? -1 : 1));
  }
  const size_t base = values.size();
  for (size_t i = 0; i < base; ++i) values.push_back(-values[i]);
  for (int decimals = 1; decimals <= 10; ++decimals)
    for (QChar separator : {QChar(u'.'), QChar(u',')}) {
      const QString format = QStringLiteral("@N @ND%1 @NS%2 ").arg(decimals).arg(separator);
      TFormatSettings settings = FormatSettings();
      settings.DecimalSeparator = separator;
      const QString picture = QStringLiteral("0.") + QString(decimals, u'0');
      for (double v : values)
        ASSERT_EQ(GetTextByFormat(Variant(v), format, 0), FormatFloat(picture, v, settings))
            << format.toStdString() << " on " << v;
    }
  // The negative styles and a rounding step go around the same digits.
  EXPECT_EQ(GetTextByFormat(Variant(-1234.5), QStringLiteral("@N @ND2 @NN2 "), 0), "1234.50-");
  EXPECT_EQ(GetTextByFormat(Variant(-0.004), QStringLiteral("@N @ND2 @NN3 "), 0),
            GetTextByFormat(QStringLiteral("-0.004"), QStringLiteral("@N @ND2 @NN3 "), 0));
  EXPECT_EQ(GetTextByFormat(Variant(51234.505), QStringLiteral("@N @ND2 @NR0.05 "), 0), "51234.50");
}

// A format is read once; the text that changes, in place or in the object that holds it, is
// read again, also when its new characters take the place of the old ones in memory.
TEST_F(DisplayFormatEnglish, AChangedFormatIsReadAgain) {
  QString format = QStringLiteral("@N @ND2 ");
  format.detach();
  EXPECT_EQ(GetTextByFormat(Variant(1.5), format, 0), "1.50");
  EXPECT_EQ(GetTextByFormat(Variant(1.5), format, 0), "1.50");
  format[6] = u'3';
  EXPECT_EQ(GetTextByFormat(Variant(1.5), format, 0), "1.500");
  format = QStringLiteral("@N @ND1 ");
  EXPECT_EQ(GetTextByFormat(QStringLiteral("1.25"), format, 0), "1.3");
  for (int decimals = 0; decimals < 40; ++decimals) {
    // Freed and made again: the allocator hands out the same memory over and over.
    const auto text = std::make_unique<QString>(QStringLiteral("@N @ND%1 ").arg(decimals % 10));
    EXPECT_EQ(GetTextByFormat(Variant(2.0), *text, 0),
              decimals % 10 == 0 ? QStringLiteral("2")
                                 : QStringLiteral("2.") + QString(decimals % 10, u'0'));
  }
  // More formats in turn than the recent ones the cache looks at first.
  for (int round = 0; round < 3; ++round)
    for (int decimals = 0; decimals < 12; ++decimals) {
      const QString text = QStringLiteral("@N @ND%1 ").arg(decimals);
      EXPECT_EQ(GetTextByFormat(Variant(0.5), text, 0).size(), decimals == 0 ? 1 : 2 + decimals)
          << text.toStdString();
    }
}

}  // namespace
}  // namespace lxr
