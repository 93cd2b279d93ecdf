#include "platform/core/mask_format.h"

#include <gtest/gtest.h>

#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

struct MaskCase {
  const char* mask;
  const char* value;
  const char* text;
};

void ExpectMasks(std::initializer_list<MaskCase> cases, const TFormatSettings& settings) {
  for (const MaskCase& c : cases)
    EXPECT_EQ(FormatMaskText(QString::fromUtf8(c.mask), QString::fromUtf8(c.value), settings),
              QString::fromUtf8(c.text))
        << c.mask << " / " << c.value;
}

TEST(MaskFormat, ValuesWithoutLiteralsFillThePositionsInOrder) {
  ExpectMasks(
      {
          {"(999) 000-0000;0;_", "5551234567", "(555) 123-4567"},
          {"000-0000;0;_", "55512", "555-12  "},   // missing characters show as blanks
          {"999;0", "5", "5  "},                   // optional ones trailing ...
          {"!999;0", "5", "  5"},                  // ... or, with "!", leading
          {"!(999) 000;0", "12345", "( 12) 345"},  //
          {"000;0", "12345", "123"},               // more than the mask holds
          {"000;0", "1a3", "1a3"},                 // shown even where a digit belongs
          {">LL<ll;0", "aBcD", "ABcd"},            // case switches
          {">L<>l;0", "aB", "AB"},                 // "<>" ends the switch
          {"LL-99;0", "", "  -  "},                //
          {"\\0\\9-00;0", "12", "09-12"},          // escaped mask characters
          {"0\\;0;0", "12", "1;2"},                // an escaped field separator
          {"00_00;0", "1234", "12 34"},            // "_" is a blank
          {"aa@cc;0", "x1yz", "x1@yz"},            //
          {"", "anything", "anything"},            // no mask
      },
      TFormatSettings::Default());
}

TEST(MaskFormat, ValuesMayCarryTheLiterals) {
  ExpectMasks(
      {
          {"00/00/0000;1;_", "14/02/1971", "14/02/1971"},
          {"00/00/0000", "14/02/1971", "14/02/1971"},  // saving literals is the default
          {"000-0000;1;_", "5551234", "555-1234"},     // or may lack them
          {"000-0000;1;_", "555-12__", "555-12  "},    // the blank character is no character
          {"(000) 000;1; ", "(555) 1", "(555) 1  "},   //
          {"000-0000;1", "555-12__", "555-12__"},      // without a blank character, "_" is data
          {"!999;1;_", "5", "5  "},                    // positions are where the value puts them
      },
      TFormatSettings::Default());
}

TEST(MaskFormat, SeparatorsComeFromTheSettings) {
  TFormatSettings german = TFormatSettings::Default();
  german.DateSeparator = u'.';
  german.TimeSeparator = u'.';
  ExpectMasks(
      {
          {"00/00/0000;0", "14021971", "14.02.1971"},
          {"00:00;0", "2201", "22.01"},
          {"00/00/0000;1", "14.02.1971", "14.02.1971"},  // a value with the local separator
          {"00/00/0000;1", "14/02/1971", "14.02.1971"},  // or with the mask's
      },
      german);
}

TEST(MaskFormat, TheFieldsAreRead) {
  const TEditMask phone(u"!(999) 000-0000;0;*");
  EXPECT_FALSE(phone.SavesLiterals());
  EXPECT_EQ(phone.Blank(), QChar(u'*'));
  EXPECT_EQ(phone.Positions(), 10);
  const TEditMask plain(u"LL");
  EXPECT_TRUE(plain.SavesLiterals());
  EXPECT_TRUE(plain.Blank().isNull());
  EXPECT_TRUE(TEditMask(u"00;;").SavesLiterals());
}

}  // namespace
}  // namespace lxr
