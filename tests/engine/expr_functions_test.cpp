// The built-in functions with normal and edge arguments, and their errors.
#include <cmath>

#include "tests/engine/expr_fixture.h"

namespace lxr {
namespace {

using ExprFunctionsTest = ExprFixture;

// Pairs an expression with the text VarToStr should show for its value.
struct FuncCase {
  const char* Text;
  const char* Expected;  // the value as text
};

TEST_F(ExprFunctionsTest, ValueTable) {
  const FuncCase cases[] = {
      {"UPPER('abc\u00e4')", "ABC\u00e4"},  // letters a to z only
      {"LOWER('ABC\u00c4')", "abc\u00c4"},
      {"UPPER(12)", "12"},
      {"SUBSTRING('abcdef', 2, 3)", "bcd"},
      {"SUBSTRING('abc', 0, 2)", "ab"},
      {"SUBSTRING('abc', -5, 1)", "a"},
      {"SUBSTRING('abc', 2, 100)", "bc"},
      {"SUBSTRING('abc', 4, 1)", ""},
      {"SUBSTRING('abc', 2, 0)", ""},
      {"SUBSTRING('abc', 1E30, 1)", "a"},  // a start that does not convert counts as 0
      {"IIF(1 = 1, 'yes', 'no')", "yes"},
      {"IIF([Flag], 1, 2)", "1"},
      {"TRIM('  a b  ')", "a b"},
      {"TRIMLEFT('  a  ')", "a  "},
      {"TRIMRIGHT('  a  ')", "  a"},
      {"YEAR([Day])", "2020"},
      {"MONTH([Day])", "3"},
      {"DAY([Day])", "14"},
      {"HOUR(1.75)", "18"},
      {"MINUTE(1.5 + 7 / 1440)", "7"},
      {"SECOND(42 / 86400)", "42"},
      {"YEAR(-693593)", "1"},
      {"DATE(43904.75)", "43904"},
      {"TIME(43904.75)", "0.75"},
      {"STRTODATE('3/14/2020')", "3/14/2020"},
      {"SUM(1, 2, 3)", "6"},
      {"SUM('a', 'b')", "ab"},
      {"SUM([Empty], 1)", ""},
      {"AVG(1, 2, 3)", "2"},
      {"AVG(1, 2)", "1.5"},
      {"COUNT(7, 8)", "2"},
      {"COUNT(1 / 0)", "1"},  // arguments are not evaluated
      {"MIN(3, 1, 2)", "1"},
      {"MAX(3, 1, 2)", "3"},
      {"MIN('b', 'a')", "a"},
      {"MIN([Empty], 5)", "5"},
      {"MAX([Empty], 5)", "5"},
      {"MAX([Empty], [Empty])", ""},
      {"SIN(0)", "0"},
      {"COS(0)", "1"},
      {"TAN(0)", "0"},
      {"ARCSIN(1)", "1.5707963267949"},
      {"ARCSIN(-1)", "-1.5707963267949"},
      {"ARCCOS(0)", "1.5707963267949"},
      {"ARCCOS(1)", "0"},
      {"ARCCOS(-1)", "3.14159265358979"},
      {"ARCCOS(-0.5)", "2.0943951023932"},
      {"ARCTAN(1)", "0.785398163397448"},
      {"EXP(0)", "1"},
      {"LN(1)", "0"},
      {"LOG(1000)", "3"},
      {"SQR(-3)", "9"},
      {"SQRT(16)", "4"},
      {"SQRT(0)", "0"},
      {"ABS(-2.5)", "2.5"},
      {"FRAC(-2.75)", "-0.75"},
      {"INT(-2.75)", "-2"},
      {"ROUND(2.5)", "2"},
      {"ROUND(3.5)", "4"},
      {"ROUND(-2.5)", "-2"},
      {"ROUND(2.6)", "3"},
      {"ROUND(1E15)", "1000000000000000"},
      {"DIV(7, 2)", "3"},
      {"DIV(-7, 2)", "-3"},
      {"DIV([Qty], 2)", "1"},
      {"DIV([Qty], [Empty])", ""},
      {"POWER(2, 10)", "1024"},
      {"POWER(2, -1)", "0.5"},
      {"POWER(0, 3)", "0"},
      {"POWER(5, 0)", "1"},
      {"POWER(0, 0)", "1"},
      {"POWER(-2, 3)", "-8"},
      {"POWER(4, 0.5)", "2"},
      {"POWER(10, -3)", "0.001"},
      {"RANDOM(1)", "0"},
      {"ORD('A')", "65"},
      {"ORD('')", "0"},
      {"ORD('\u20ac')", "8364"},
      {"CHR(65)", "A"},
      {"CHR(65601)", "A"},  // low 16 bits
      {"STRTOINT('42')", "42"},
      {"STRTOINT(' -7 ')", "-7"},
      {"INTTOSTR(42.4)", "42"},
      {"INTTOSTR('abc')", "0"},
      {"INTTOSTR([Empty])", "0"},
      {"STRTOFLOAT('2.5')", "2.5"},
      {"FLOATTOSTR(2.4)", "2.4"},
      {"FLOATTOSTR(2.75)", "2.75"},
      {"FLOATTOSTR(3)", "3"},
      {"DATETOSTR([Day])", "3/14/2020"},
      {"DATETOSTR(0)", "12/30/1899"},
      {"count(*)", "2"},
  };
  // The catch turns an exception into a failure that names the case, so the remaining cases still
  // run.
  for (const FuncCase& c : cases) {
    try {
      EXPECT_EQ(VarToStr(Eval(QString::fromUtf8(c.Text))), QString::fromUtf8(c.Expected)) << c.Text;
    } catch (const Exception& e) {
      ADD_FAILURE() << c.Text << ": " << e.Message().toStdString();
    }
  }
}

TEST_F(ExprFunctionsTest, ResultTypes) {
  // A CHR argument that is not a number yields character 0.
  EXPECT_EQ(Eval(QStringLiteral("CHR('x')")).AsString(), QString(QChar(0)));
  EXPECT_EQ(Eval(QStringLiteral("YEAR([Day])")).VarType(), varInteger);
  EXPECT_EQ(Eval(QStringLiteral("ROUND(2.5)")).VarType(), varInteger);
  EXPECT_EQ(Eval(QStringLiteral("INT(2.5)")).VarType(), varDouble);
  EXPECT_EQ(Eval(QStringLiteral("ORD('a')")).VarType(), varWord);
  EXPECT_EQ(Eval(QStringLiteral("STRTODATE('1/2/2020')")).VarType(), varDate);
  EXPECT_EQ(Eval(QStringLiteral("COUNT(1)")).VarType(), varInteger);
  // ROUND gives an integer, switching to Int64 once the value, like 1E12, is past the 32-bit
  // range; INT keeps a double.
  EXPECT_EQ(Eval(QStringLiteral("ROUND(1E12)")).VarType(), varInt64);
}

TEST_F(ExprFunctionsTest, GetDateIsTheClock) {
  // The override fixes the clock, so GETDATE returns exactly noon of that day as a date.
  TClockOverride clock(QDateTime(QDate(2024, 5, 6), QTime(12, 0)));
  const Variant now = Eval(QStringLiteral("GETDATE()"));
  EXPECT_EQ(now.VarType(), varDate);
  EXPECT_DOUBLE_EQ(now.AsDouble(), EncodeDateTime(2024, 5, 6, 12, 0, 0, 0));
}

// Seeding with 42 gives 200 values in 0..5 with more than four distinct ones. Seeding with 42
// again replays the same values.
TEST_F(ExprFunctionsTest, RandomStaysInRangeAndFollowsTheSeed) {
  SetRandomSeed(42);
  QList<int> first;
  for (int i = 0; i < 200; ++i) {
    const int v = Eval(QStringLiteral("RANDOM(6)")).AsInteger();
    ASSERT_GE(v, 0);
    ASSERT_LT(v, 6);
    first << v;
  }
  EXPECT_GT(QSet<int>(first.begin(), first.end()).size(), 4);
  SetRandomSeed(42);
  for (int i = 0; i < 200; ++i) EXPECT_EQ(Eval(QStringLiteral("RANDOM(6)")).AsInteger(), first[i]);
  // Seeding once: a second call leaves the sequence alone.
  SetRandomSeed(7);
  const int a = RandomInt(1000000);
  SetRandomSeed(7);
  // After an explicit seed, RandomizeOnce does not reseed, so the first draw is still a.
  RandomizeOnce();
  EXPECT_EQ(RandomInt(1000000), a);
}

struct FuncErrorCase {
  const char* Text;
  const char* Message;
};

// Examples: 'x' converts to 0 for RANDOM. POWER(1E-200, -2) would be 1E400 and overflows.
// ROUND(1E30) overflows the integer, whereas ROUND(1E15) fits.
TEST_F(ExprFunctionsTest, ErrorTable) {
  const FuncErrorCase cases[] = {
      {"LN(0)", "Invalid argument to LN: 0"},
      {"LN(-1)", "Invalid argument to LN: -1"},
      {"LOG(-10)", "Invalid argument to LOG: -10"},
      {"SQRT(-1)", "Invalid argument to SQRT: -1"},
      {"ARCSIN(1.5)", "Invalid argument to ARCSIN: 1.5"},
      {"ARCCOS(-2)", "Invalid argument to ARCCOS: -2"},
      {"RANDOM(0)", "RANDOM needs a range from 1 to 2147483647, not 0"},
      {"RANDOM(-3)", "RANDOM needs a range from 1 to 2147483647, not -3"},
      {"RANDOM('x')", "RANDOM needs a range from 1 to 2147483647, not 0"},
      {"SUBSTRING('abc', 1, -1)", "SUBSTRING needs a count of 0 or more, not -1"},
      {"DIV(1, 0)", "Division by zero"},
      {"POWER(0, -1)", "POWER of 0 to a negative exponent"},
      {"POWER(-8, 0.5)", "Invalid argument to POWER: -8"},
      {"POWER(10, 400)", "Floating point overflow"},
      {"POWER(10, 1E10)", "Floating point overflow"},
      {"POWER(1E-200, -2)", "Floating point overflow"},
      {"EXP(1000)", "Floating point overflow"},
      {"SQR(1E200)", "Floating point overflow"},
      {"ROUND(1E30)", "Integer overflow"},
      {"YEAR(1E9)", "'1000000000' is not a valid date and time"},
      {"DAY(-1E7)", "'-10000000' is not a valid date and time"},
      {"DATETOSTR(3E6)", "'3000000' is not a valid date and time"},
      {"STRTODATE('x')", "'x' is not a valid date"},
      {"STRTOINT('x')", "'x' is not a valid integer value"},
      {"STRTOFLOAT('1,5')", "'1,5' is not a valid floating point value"},
      {"SIN([Empty])", "Could not convert variant of type (Null) into type (Double)"},
  };
  for (const FuncErrorCase& c : cases) {
    const QString text = QString::fromUtf8(c.Text);
    // A case with an empty message only has to evaluate without raising.
    if (*c.Message == 0) {
      EXPECT_NO_THROW(Eval(text)) << c.Text;
      continue;
    }
    EXPECT_EQ(ErrorOf(text), QString::fromUtf8(c.Message)) << c.Text;
  }
}

}  // namespace
}  // namespace lxr
