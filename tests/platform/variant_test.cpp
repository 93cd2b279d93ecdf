/*
 * Tests the Currency fixed-point type and the Variant value type that wraps it. Currency holds a
 * signed count of ten-thousandths and checks every operation for overflow. Variant tests cover how
 * each constructor picks a type tag, how conversions round, parse and fail, how mixed types
 * compare and combine, and what bitwise identity means. Parsing and formatting read the live
 * FormatSettings() and the default QLocale, so tests that change either must leave them as they
 * found them.
 */
#include "platform/core/variant.h"

#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <limits>

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// Boundary values used to push integer conversions and arithmetic past their range.
constexpr qint64 kInt64Max = std::numeric_limits<qint64>::max();
constexpr qint64 kInt64Min = std::numeric_limits<qint64>::min();
constexpr int kIntMax = std::numeric_limits<int>::max();
constexpr int kIntMin = std::numeric_limits<int>::min();

// Builds a currency variant from its raw count of ten-thousandths: Cur(15000) is 1.5, Cur(1) is
// 0.0001.
Variant Cur(qint64 scaled) {
  return Variant(Currency::FromScaled(scaled));
}

class VariantTest : public testing::Test {
 protected:
  // Each test gets a guard built from the default format settings. TextConversions writes the
  // decimal separator through FormatSettings() directly and relies on this member.
  TFormatSettingsGuard FGuard{TFormatSettings::Default()};
};

// ---- Currency -----------------------------------------------------------------------------

TEST(CurrencyTest, FromDoubleRoundsHalfAwayFromZeroOnTheDecimalText) {
  // Rounding is decided on the decimal digits, half away from zero. 1.00005 gives 10001, -1.00005
  // gives -10001, 0.000049 gives 0, and 2.5e-5 is a quarter tick, so it gives 0. The last row sits
  // just under kInt64Max (9223372036854775807) after scaling.
  const struct {
    double value;
    qint64 scaled;
  } cases[] = {{1.00005, 10001}, {-1.00005, -10001}, {0.00005, 1},
               {0.000049, 0},    {2.5e-5, 0},        {1.2345, 12345},
               {-0.5, -5000},    {1e-300, 0},        {922337203685477.5, 9223372036854775000}};
  for (const auto& c : cases)
    EXPECT_EQ(Currency::FromDouble(c.value).Scaled(), c.scaled) << c.value;
  // Scaled by 10000 this is 9223372036854776000, past kInt64Max.
  EXPECT_THROW(Currency::FromDouble(922337203685477.6), EOverflow);
  // NaN and infinity have no scaled value and are reported as overflow as well.
  EXPECT_THROW(Currency::FromDouble(std::nan("")), EOverflow);
  EXPECT_THROW(Currency::FromDouble(-std::numeric_limits<double>::infinity()), EOverflow);
  EXPECT_EQ(Currency::FromScaled(12345).ToDouble(), 1.2345);
  // Whole units scale by 10000, so -7 becomes -70000.
  EXPECT_EQ(Currency::FromInt64(-7).Scaled(), -70000);
  // kInt64Max / 1000 times 10000 is about ten times the int64 range.
  EXPECT_THROW(Currency::FromInt64(kInt64Max / 1000), EOverflow);
}

TEST(CurrencyTest, ArithmeticIsExactAndChecked) {
  const Currency max = Currency::FromScaled(kInt64Max);
  const Currency tick = Currency::FromScaled(1);
  EXPECT_THROW(max + tick, EOverflow);
  // kInt64Min has no positive counterpart, so negating it overflows.
  EXPECT_THROW(-Currency::FromScaled(kInt64Min), EOverflow);
  EXPECT_THROW(max * Currency::FromInt64(2), EOverflow);
  // The raw product 1000 * 3000 = 3000000 is rescaled by 10000 to 300, i.e. 0.1 * 0.3 = 0.03.
  EXPECT_EQ((Currency::FromScaled(1000) * Currency::FromScaled(3000)).Scaled(), 300);  // .1*.3
  // The raw product 1 * 5000 is half a tick after rescaling; it rounds away from zero to 1, and to
  // -1 on the next line.
  EXPECT_EQ((tick * Currency::FromScaled(5000)).Scaled(), 1);  // 0.00005 rounds up
  EXPECT_EQ((-tick * Currency::FromScaled(5000)).Scaled(), -1);
  // 1/3 is 0.33333..., which gives 3333; 2/3 is 0.66666..., which rounds to 6667.
  EXPECT_EQ((Currency::FromInt64(1) / Currency::FromInt64(3)).Scaled(), 3333);
  EXPECT_EQ((Currency::FromInt64(2) / Currency::FromInt64(3)).Scaled(), 6667);
  // Currency() is the zero value here, as the comparison below and the empty conversion in
  // EmptyConvertsToZeroEmptyTextAndFalse show.
  EXPECT_THROW(Currency::FromInt64(1) / Currency(), EZeroDivide);
  EXPECT_LT(Currency::FromScaled(-1), Currency());
  // Held as 1000 + 2000 ten-thousandths, the sum is exactly 3000, where doubles would differ in
  // the last bit.
  EXPECT_EQ(Currency::FromDouble(0.1) + Currency::FromDouble(0.2), Currency::FromDouble(0.3));
}

// ---- Construction and classification -------------------------------------------------------

TEST_F(VariantTest, ConstructorsChooseTheVariantType) {
  // The C++ argument type picks the tag. int gives Integer, both qint64 and long give Int64, and
  // unsigned gives LongWord. Text from const char*, QString or QChar is always UString.
  // Unassigned() is Empty, distinct from Null(). The narrow and date types need the named
  // factories.
  const struct {
    Variant v;
    TVarType type;
  } cases[] = {
      {Variant(), varEmpty},
      {Unassigned(), varEmpty},
      {Null(), varNull},
      {Variant::Null(), varNull},
      {Variant(5), varInteger},
      {Variant(qint64(5)), varInt64},
      {Variant(5L), varInt64},
      {Variant(5u), varLongWord},
      {Variant(quint64(5)), varUInt64},
      {Variant(1.5), varDouble},
      {Variant(1.5f), varSingle},
      {Variant(true), varBoolean},
      {Variant("text"), varUString},
      {Variant(QStringLiteral("text")), varUString},
      {Variant(QChar(u'x')), varUString},
      {Variant(Currency::FromInt64(1)), varCurrency},
      {Variant::FromSmallint(-5), varSmallint},
      {Variant::FromShortInt(-5), varShortInt},
      {Variant::FromByte(5), varByte},
      {Variant::FromWord(5), varWord},
      {Variant::FromLongWord(5), varLongWord},
      {Variant::FromInt64(5), varInt64},
      {Variant::FromUInt64(5), varUInt64},
      {Variant::FromSingle(1), varSingle},
      {Variant::FromDate(45000), varDate},
      {Variant::FromCurrency(Currency()), varCurrency},
  };
  for (const auto& c : cases) EXPECT_EQ(VarType(c.v), c.type) << VarDebugText(c.v).toStdString();
  // Keeps the variant small enough to be passed around by value; any new member type must fit in
  // 48 bytes.
  EXPECT_LE(sizeof(Variant), 48u);
}

TEST_F(VariantTest, Predicates) {
  EXPECT_TRUE(VarIsNull(Null()));
  EXPECT_FALSE(VarIsNull(Variant()));
  EXPECT_TRUE(VarIsEmpty(Variant()));
  EXPECT_TRUE(VarIsClear(Variant()));
  EXPECT_FALSE(VarIsEmpty(Null()));
  // Boolean, byte, date and currency all count as numeric. The text "1" does not, so the check
  // goes by type tag, not by whether a value could be parsed.
  for (const Variant& v : {Variant(1), Variant(true), Variant::FromByte(1), Variant(1.5),
                           Variant::FromDate(1), Cur(1)})
    EXPECT_TRUE(VarIsNumeric(v)) << VarDebugText(v).toStdString();
  EXPECT_FALSE(VarIsNumeric(Variant("1")));
  EXPECT_FALSE(VarIsNumeric(Null()));
  EXPECT_TRUE(VarIsOrdinal(Variant(true)));
  EXPECT_FALSE(VarIsOrdinal(Variant(1.0)));
  // Currency and date count as floating types; a plain integer does not.
  EXPECT_TRUE(VarIsFloat(Cur(1)));
  EXPECT_TRUE(VarIsFloat(Variant::FromDate(1)));
  EXPECT_FALSE(VarIsFloat(Variant(1)));
  // An empty string is still a string; Empty is not.
  EXPECT_TRUE(VarIsStr(Variant("")));
  EXPECT_FALSE(VarIsStr(Variant()));
}

// ---- Conversions --------------------------------------------------------------------------

TEST_F(VariantTest, ToIntegerRoundsHalvesToEven) {
  // Floats and currency round half to even: 2.5 to 2, 3.5 to 4, -2.5 to -2. Text is parsed first,
  // so "1.5" becomes 1.5 and then 2, and a leading $ reads the digits as hexadecimal ($10 is 16).
  // True is -1. The date 45000.75 rounds to 45001.
  const struct {
    Variant v;
    int expected;
  } cases[] = {{Variant(2.5), 2},
               {Variant(3.5), 4},
               {Variant(-2.5), -2},
               {Variant(2.6), 3},
               {Variant(1.5f), 2},
               {Cur(25000), 2},
               {Cur(35000), 4},
               {Variant("12"), 12},
               {Variant(" 12 "), 12},
               {Variant("1.5"), 2},
               {Variant("$10"), 16},
               {Variant(true), -1},
               {Variant(false), 0},
               {Variant(), 0},
               {Variant::FromByte(200), 200},
               {Variant::FromDate(45000.75), 45001}};
  for (const auto& c : cases)
    EXPECT_EQ(c.v.AsInteger(), c.expected) << VarDebugText(c.v).toStdString();
}

TEST_F(VariantTest, FailedConversionsRaiseCastOrOverflow) {
  try {
    Null().AsString();
    ADD_FAILURE();
  } catch (const EVariantTypeCastError& e) {
    // The message names both type tags in parentheses; callers that show or match this text depend
    // on its wording.
    EXPECT_EQ(e.Message(), "Could not convert variant of type (Null) into type (String)");
  }
  try {
    Variant("abc").AsInteger();
    ADD_FAILURE();
  } catch (const EVariantTypeCastError& e) {
    EXPECT_EQ(e.Message(), "Could not convert variant of type (String) into type (Integer)");
  }
  try {
    // kIntMax + 1 parses fine but does not fit, so it raises the overflow error rather than the
    // cast error.
    Variant(qint64(kIntMax) + 1).AsInteger();
    ADD_FAILURE();
  } catch (const EVariantOverflowError& e) {
    EXPECT_EQ(e.Message(), "Overflow while converting variant of type (Int64) into type (Integer)");
  }
  EXPECT_THROW(Null().AsInteger(), EVariantTypeCastError);
  EXPECT_THROW(Null().AsDouble(), EVariantTypeCastError);
  EXPECT_THROW(Null().AsBoolean(), EVariantTypeCastError);
  EXPECT_THROW(Null().AsDateTime(), EVariantTypeCastError);
  EXPECT_THROW(Null().AsCurrency(), EVariantTypeCastError);
  EXPECT_THROW(Variant("abc").AsDouble(), EVariantTypeCastError);
  EXPECT_THROW(Variant("abc").AsBoolean(), EVariantTypeCastError);
  EXPECT_THROW(Variant("abc").AsDateTime(), EVariantTypeCastError);
  // 1e300 is far beyond the currency range, whether it arrives as a double or as text.
  EXPECT_THROW(Variant(1e300).AsCurrency(), EVariantOverflowError);
  EXPECT_THROW(Variant("1e300").AsCurrency(), EVariantOverflowError);
  EXPECT_THROW(Variant(1e300).AsInt64(), EVariantOverflowError);
  // NaN has no integer value and is reported as overflow, like Currency::FromDouble does.
  EXPECT_THROW(Variant(std::nan("")).AsInteger(), EVariantOverflowError);
  EXPECT_THROW(Variant::FromUInt64(std::numeric_limits<quint64>::max()).AsInt64(),
               EVariantOverflowError);
  // Negative values never wrap into UInt64.
  EXPECT_THROW(Variant(-1).AsUInt64(), EVariantOverflowError);
  EXPECT_THROW(Variant(1e300).AsDateTime(), EVariantOverflowError);
}

TEST_F(VariantTest, EmptyConvertsToZeroEmptyTextAndFalse) {
  EXPECT_EQ(Variant().AsInteger(), 0);
  EXPECT_EQ(Variant().AsDouble(), 0);
  // Empty reads as the neutral value of each target type, whereas Null raises.
  EXPECT_EQ(Variant().AsString(), "");
  EXPECT_FALSE(Variant().AsBoolean());
  EXPECT_EQ(Variant().AsCurrency(), Currency());
  EXPECT_EQ(Variant().AsDateTime(), 0);
}

TEST_F(VariantTest, TextConversions) {
  const TDateTime date = EncodeDateTime(2024, 3, 5, 14, 7, 9, 0);
  const struct {
    Variant v;
    const char* text;
  } cases[] = {{Variant(42), "42"},
               {Variant(kInt64Min), "-9223372036854775808"},
               {Variant::FromUInt64(std::numeric_limits<quint64>::max()), "18446744073709551615"},
               {Variant(1.5), "1.5"},
               {Variant(1.0 / 3), "0.333333333333333"},
               {Variant(0.1f), "0.1"},
               {Variant(true), "True"},
               {Variant(false), "False"},
               {Cur(15000), "1.5"},
               {Variant::FromDate(date), "3/5/2024 2:07:09 PM"},
               {Variant::FromDate(EncodeDate(2024, 3, 5)), "3/5/2024"},
               {Variant("as is"), "as is"}};
  for (const auto& c : cases) EXPECT_EQ(c.v.AsString(), c.text) << c.text;

  // Text to boolean ignores case and surrounding spaces and also accepts numeric text.
  EXPECT_TRUE(Variant("true").AsBoolean());
  EXPECT_FALSE(Variant(" FALSE ").AsBoolean());
  EXPECT_TRUE(Variant("1").AsBoolean());
  EXPECT_FALSE(Variant("0").AsBoolean());
  // Any nonzero number is true; 0.5 is not rounded to 0 first.
  EXPECT_TRUE(Variant(0.5).AsBoolean());
  EXPECT_EQ(Variant("3/5/2024 14:07:09").AsDateTime(), date);
  // Text and double both reach 10001, the same decimal-text rounding as Currency::FromDouble.
  EXPECT_EQ(Variant("1.00005").AsCurrency().Scaled(), 10001);
  EXPECT_EQ(Variant(1.00005).AsCurrency().Scaled(), 10001);
  EXPECT_EQ(Variant(true).AsDouble(), -1);

  // Changes the live settings; parsing and formatting below must follow the new separator.
  TFormatSettings& fs = FormatSettings();
  fs.DecimalSeparator = u',';
  EXPECT_EQ(Variant("1,5").AsDouble(), 1.5);
  // With ',' as separator the point is no longer accepted, so "1.5" fails to parse.
  EXPECT_THROW(Variant("1.5").AsDouble(), EVariantTypeCastError);
  EXPECT_EQ(Variant(1.5).AsString(), "1,5");
  // Currency formatting uses the separator too and keeps all four decimals: -12345 prints as
  // -1,2345.
  EXPECT_EQ(Cur(-12345).AsString(), "-1,2345");
}

TEST_F(VariantTest, VarToStrTurnsNullAndEmptyIntoEmptyText) {
  EXPECT_EQ(VarToStr(Null()), "");
  EXPECT_EQ(VarToStr(Variant()), "");
  EXPECT_EQ(VarToStr(Variant(7)), "7");
  EXPECT_EQ(VarToStrDef(Null(), "n/a"), "n/a");
  EXPECT_EQ(VarToStrDef(Variant(), "n/a"), "n/a");
  // An empty string is a value, not a missing one, so the default is not used.
  EXPECT_EQ(VarToStrDef(Variant(""), "n/a"), "");
}

TEST_F(VariantTest, VarAsType) {
  const struct {
    Variant v;
    TVarType type;
    Variant expected;
  } cases[] = {
      {Variant("12"), varSmallint, Variant::FromSmallint(12)},
      {Variant(5), varString, Variant("5")},
      {Variant(5), varOleStr, Variant("5")},
      {Variant(5), varUString, Variant("5")},
      {Variant(2.5), varInteger, Variant(2)},
      {Variant(255), varByte, Variant::FromByte(255)},
      {Variant(-128), varShortInt, Variant::FromShortInt(-128)},
      {Variant(65535), varWord, Variant::FromWord(65535)},
      {Variant(qint64(4294967295LL)), varLongWord, Variant::FromLongWord(4294967295u)},
      {Variant(1.5), varSingle, Variant(1.5f)},
      {Variant(1.5), varCurrency, Cur(15000)},
      {Variant(45000.5), varDate, Variant::FromDate(45000.5)},
      {Variant("3/5/2024"), varDate, Variant::FromDate(EncodeDate(2024, 3, 5))},
      {Variant(1), varBoolean, Variant(true)},
      {Variant("False"), varBoolean, Variant(false)},
      {Variant(3), varDouble, Variant(3.0)},
      {Variant(3), varEmpty, Variant()},
      {Variant(3), varNull, Null()},
      {Null(), varNull, Null()},
      {Variant(), varInteger, Variant(0)},
  };
  for (const auto& c : cases) {
    const Variant r = VarAsType(c.v, c.type);
    // Identical also checks the type tag, so each row asserts the result type as well as the
    // value.
    EXPECT_TRUE(r.Identical(c.expected))
        << VarDebugText(c.v).toStdString() << " -> " << VarDebugText(r).toStdString();
  }
  // Each target range is checked: 300 exceeds a byte, -1 a word, 40000 a smallint, and 1e39 the
  // largest single, about 3.4e38.
  EXPECT_THROW(VarAsType(Variant(300), varByte), EVariantOverflowError);
  EXPECT_THROW(VarAsType(Variant(-1), varWord), EVariantOverflowError);
  EXPECT_THROW(VarAsType(Variant(40000), varSmallint), EVariantOverflowError);
  EXPECT_THROW(VarAsType(Variant(1e39), varSingle), EVariantOverflowError);
  EXPECT_THROW(VarAsType(Null(), varInteger), EVariantTypeCastError);
  // A type code outside the ones the conversion handles raises the general EVariantError.
  EXPECT_THROW(VarAsType(Variant(1), 0x4000), EVariantError);
}

TEST_F(VariantTest, ExactGettersAreLosslessOnTheirOwnType) {
  // Int64 values return without passing through a double, so both extremes survive.
  EXPECT_EQ(Variant(kInt64Max).AsInt64(), kInt64Max);
  EXPECT_EQ(Variant(kInt64Min).AsInt64(), kInt64Min);
  EXPECT_EQ(Variant::FromUInt64(std::numeric_limits<quint64>::max()).AsUInt64(),
            std::numeric_limits<quint64>::max());
  EXPECT_EQ(Variant(0.1).AsDouble(), 0.1);
  // The smallest denormal comes back unchanged.
  EXPECT_EQ(Variant(std::numeric_limits<double>::denorm_min()).AsDouble(),
            std::numeric_limits<double>::denorm_min());
  EXPECT_EQ(Cur(kInt64Max).AsCurrency().Scaled(), kInt64Max);
  EXPECT_EQ(Cur(kInt64Min).AsCurrency().Scaled(), kInt64Min);
  // Dates hold any double, negative fractions and NaN included, with no range check on the way
  // out.
  EXPECT_EQ(Variant::FromDate(-693593.5).AsDateTime(), -693593.5);
  EXPECT_TRUE(std::isnan(Variant::FromDate(std::nan("")).AsDateTime()));
}

// ---- Comparison ---------------------------------------------------------------------------

TEST_F(VariantTest, CompareValueTable) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  const struct {
    Variant a, b;
    TVariantRelationship r;
  } cases[] = {
      {Variant(1), Variant(1.0), vrEqual},
      {Variant(1), Variant(qint64(1)), vrEqual},
      {Variant::FromByte(200), Variant::FromSmallint(-1), vrGreaterThan},
      {Variant::FromUInt64(std::numeric_limits<quint64>::max()), Variant(qint64(-1)),
       vrGreaterThan},
      {Variant(kInt64Max), Variant(kInt64Max - 1), vrGreaterThan},  // beyond double precision
      {Null(), Null(), vrEqual},
      {Null(), Variant(0), vrLessThan},
      {Null(), Variant(kInt64Min), vrLessThan},
      {Variant(0), Null(), vrGreaterThan},
      {Null(), Variant(""), vrLessThan},
      {Variant(), Null(), vrGreaterThan},
      {Variant(), Variant(), vrEqual},
      {Variant(), Variant(0), vrEqual},
      {Variant(), Variant(-1), vrGreaterThan},
      {Variant(), Variant(""), vrEqual},
      {Variant(), Variant("a"), vrLessThan},
      {Variant(), Variant(false), vrEqual},
      {Variant("abc"), Variant("abd"), vrLessThan},
      {Variant("a"), Variant("A"), vrNotEqual},
      {Variant("b"), Variant("b"), vrEqual},
      {Variant(10), Variant("9"), vrGreaterThan},  // the text becomes a number
      {Variant("10"), Variant("9"), vrLessThan},   // two texts compare as text
      {Variant(" 10 "), Variant(10), vrEqual},
      {Cur(15000), Variant(1.5), vrEqual},
      {Cur(1), Variant(0), vrGreaterThan},
      {Cur(20000), Variant(2), vrEqual},
      {Cur(15000), Variant("1.5"), vrEqual},
      {Variant(false), Variant(true), vrLessThan},
      {Variant(true), Variant(-1), vrEqual},
      {Variant("true"), Variant(true), vrEqual},
      {Variant::FromDate(EncodeDate(2024, 3, 5)), Variant("3/5/2024"), vrEqual},
      {Variant("3/6/2024"), Variant::FromDate(EncodeDate(2024, 3, 5)), vrGreaterThan},
      {Variant::FromDate(2), Variant(2), vrEqual},
      {Variant(1.5f), Variant(1.5), vrEqual},
      {Variant(0.1f), Variant(0.1), vrNotEqual},
      {Variant(nan), Variant(1), vrNotEqual},
  };
  for (const auto& c : cases) {
    const auto r = VarCompareValue(c.a, c.b);
    // vrNotEqual in the table stands for "anything but equal" where an order exists.
    if (c.r == vrNotEqual && !std::isnan(c.a.VarType() == varDouble ? c.a.AsDouble() : 0))
      EXPECT_NE(r, vrEqual) << VarDebugText(c.a).toStdString() << " ? "
                            << VarDebugText(c.b).toStdString();
    else
      EXPECT_EQ(r, c.r) << VarDebugText(c.a).toStdString() << " ? "
                        << VarDebugText(c.b).toStdString();
  }
}

TEST_F(VariantTest, ComparisonOperators) {
  EXPECT_TRUE(Null() == Null());
  EXPECT_TRUE(Null() < Variant(0));
  EXPECT_TRUE(Variant(2) > Variant(1.5));
  EXPECT_TRUE(Variant(2) >= Variant(2.0));
  EXPECT_TRUE(Variant("a") != Variant("b"));
  // A plain int or string literal on the right is turned into a variant for the comparison.
  EXPECT_TRUE(Variant(5) == 5);
  EXPECT_TRUE(Variant("x") == "x");
  const Variant nan(std::numeric_limits<double>::quiet_NaN());
  // NaN behaves as in IEEE comparison: unequal to itself, neither below nor at or above 1.
  EXPECT_FALSE(nan == nan);
  EXPECT_TRUE(nan != nan);
  EXPECT_FALSE(nan < Variant(1));
  EXPECT_FALSE(nan >= Variant(1));
  // Text that cannot be parsed raises instead of comparing as unequal.
  EXPECT_THROW((void)(Variant("abc") == Variant(1)), EVariantTypeCastError);
  EXPECT_THROW((void)(Variant("abc") < Variant::FromDate(1)), EVariantTypeCastError);
}

TEST_F(VariantTest, TextComparisonIsLocaleAware) {
  // QLocale() takes the current default; it is put back at the end. The EXPECTs do not abort, so
  // the restore still runs if one fails.
  const QLocale old;
  QLocale::setDefault(QLocale(QStringLiteral("de_DE")));
  // Ordering follows the locale, not code points: 'a' sorts before 'B', and 'ä' before 'b'.
  EXPECT_TRUE(Variant("a") < Variant("B"));
  EXPECT_TRUE(Variant(QStringLiteral("ä")) < Variant("b"));
  QLocale::setDefault(old);
}

// ---- Arithmetic ---------------------------------------------------------------------------

struct ArithCase {
  const char* name;
  // The operation is stored in a callable so that it runs inside the loop below, where the name
  // labels any failure.
  std::function<Variant()> op;
  Variant expected;
};

TEST_F(VariantTest, ArithmeticResultTypesAndValues) {
  const TDateTime day = EncodeDate(2024, 3, 5);
  // Integer results widen instead of overflowing: kIntMax + 1 becomes Int64, byte + byte gives
  // Integer 300, and smallint * smallint gives Integer 90000. Currency with an integer or boolean
  // stays currency, so 0 - true is 0 - (-1) = Cur(10000). With a double the result becomes double.
  // Null propagates through every operator, even division by zero. A date plus a number stays a
  // date, and a date minus a date is a double. IntDiv truncates toward zero after rounding a float
  // operand, so 7.6 becomes 8 and the result is 4.
  const ArithCase cases[] = {
      {"int+int", [] { return Variant(2) + Variant(3); }, Variant(5)},
      {"maxint+1", [] { return Variant(kIntMax) + Variant(1); }, Variant(qint64(kIntMax) + 1)},
      {"minint-1", [] { return Variant(kIntMin) - Variant(1); }, Variant(qint64(kIntMin) - 1)},
      {"maxint*maxint", [] { return Variant(kIntMax) * Variant(kIntMax); },
       Variant(qint64(kIntMax) * kIntMax)},
      {"byte+byte", [] { return Variant::FromByte(200) + Variant::FromByte(100); }, Variant(300)},
      {"smallint*smallint", [] { return Variant::FromSmallint(300) * Variant::FromSmallint(300); },
       Variant(90000)},
      {"int64+int", [] { return Variant(qint64(1)) + Variant(1); }, Variant(qint64(2))},
      {"longword+int", [] { return Variant(4000000000u) + Variant(1); },
       Variant(qint64(4000000001LL))},
      {"uint64+byte",
       [] {
         // An unsigned result stays UInt64 when it fits. 5 - 6 below turns signed, giving Int64
         // -1.
         return Variant::FromUInt64(std::numeric_limits<quint64>::max() - 1) + Variant::FromByte(1);
       },
       Variant::FromUInt64(std::numeric_limits<quint64>::max())},
      {"uint64-uint64", [] { return Variant::FromUInt64(5) - Variant::FromUInt64(6); },
       Variant(qint64(-1))},
      {"int*double", [] { return Variant(2) * Variant(3.5); }, Variant(7.0)},
      {"single+single", [] { return Variant(1.5f) + Variant(2.5f); }, Variant(4.0f)},
      {"single+double", [] { return Variant(1.5f) + Variant(2.5); }, Variant(4.0)},
      {"single+int", [] { return Variant(1.5f) + Variant(1); }, Variant(2.5)},
      {"currency+int", [] { return Cur(15000) + Variant(2); }, Cur(35000)},
      {"currency*currency", [] { return Cur(1000) * Cur(30000); }, Cur(3000)},
      {"currency*int", [] { return Cur(12345) * Variant(3); }, Cur(37035)},
      {"currency-bool", [] { return Cur(0) - Variant(true); }, Cur(10000)},
      {"currency+double", [] { return Cur(15000) + Variant(0.25); }, Variant(1.75)},
      {"text+number", [] { return Variant("1.5") + Variant(1); }, Variant(2.5)},
      {"number*text", [] { return Variant(2) * Variant(" 3 "); }, Variant(6.0)},
      {"text+text", [] { return Variant("a") + Variant("b"); }, Variant("ab")},
      {"text-text", [] { return Variant("5") - Variant("2"); }, Variant(3.0)},
      {"text+empty", [] { return Variant("a") + Variant(); }, Variant("a")},
      {"empty+empty", [] { return Variant() + Variant(); }, Variant(0)},
      {"empty+int", [] { return Variant() + Variant(4); }, Variant(4)},
      {"bool+bool", [] { return Variant(true) + Variant(true); }, Variant(-2)},
      {"int+null", [] { return Variant(5) + Null(); }, Null()},
      {"null*text", [] { return Null() * Variant("x"); }, Null()},
      {"null/zero", [] { return Null() / Variant(0); }, Null()},
      {"text+null", [] { return Variant("a") + Null(); }, Null()},
      {"date+int", [=] { return Variant::FromDate(day) + Variant(1); }, Variant::FromDate(day + 1)},
      {"date-double", [=] { return Variant::FromDate(day) - Variant(0.5); },
       Variant::FromDate(day - 0.5)},
      {"int+date", [=] { return Variant(1) + Variant::FromDate(day); }, Variant::FromDate(day + 1)},
      {"date-date", [=] { return Variant::FromDate(day + 2) - Variant::FromDate(day); },
       Variant(2.0)},
      {"int/int", [] { return Variant(7) / Variant(2); }, Variant(3.5)},
      {"currency/currency", [] { return Cur(10000) / Cur(40000); }, Variant(0.25)},
      {"intdiv", [] { return IntDiv(Variant(7), Variant(2)); }, Variant(3)},
      {"intdiv negative", [] { return IntDiv(Variant(-7), Variant(2)); }, Variant(-3)},
      {"mod negative", [] { return Mod(Variant(-7), Variant(2)); }, Variant(-1)},
      {"intdiv float", [] { return IntDiv(Variant(7.6), Variant(2)); }, Variant(4)},
      {"mod text", [] { return Mod(Variant("7"), Variant(4)); }, Variant(3)},
      {"intdiv minint", [] { return IntDiv(Variant(kIntMin), Variant(-1)); },
       Variant(-qint64(kIntMin))},
      {"intdiv int64", [] { return IntDiv(Variant(kInt64Max), Variant(2)); },
       Variant(kInt64Max / 2)},
      {"mod null", [] { return Mod(Null(), Variant(0)); }, Null()},
      {"neg minint", [] { return -Variant(kIntMin); }, Variant(-qint64(kIntMin))},
      {"neg byte", [] { return -Variant::FromByte(5); }, Variant(-5)},
      {"neg currency", [] { return -Cur(5); }, Cur(-5)},
      {"neg date", [] { return -Variant::FromDate(2); }, Variant::FromDate(-2)},
      {"neg text", [] { return -Variant("2.5"); }, Variant(-2.5)},
      {"neg null", [] { return -Null(); }, Null()},
      {"and bool", [] { return Variant(true) & Variant(false); }, Variant(false)},
      {"or bool", [] { return Variant(true) | Variant(false); }, Variant(true)},
      {"xor bool", [] { return Variant(true) ^ Variant(true); }, Variant(false)},
      {"and text bool", [] { return Variant("True") & Variant(true); }, Variant(true)},
      {"and int", [] { return Variant(12) & Variant(10); }, Variant(8)},
      {"or int", [] { return Variant(12) | Variant(3); }, Variant(15)},
      {"xor int", [] { return Variant(12) ^ Variant(10); }, Variant(6)},
      {"and int64", [] { return Variant(qint64(-1)) & Variant(255); }, Variant(qint64(255))},
      {"and bool int", [] { return Variant(true) & Variant(1); }, Variant(1)},
      {"and null", [] { return Null() & Variant(false); }, Null()},
      {"not bool", [] { return ~Variant(true); }, Variant(false)},
      {"not int", [] { return ~Variant(0); }, Variant(-1)},
      {"not byte", [] { return ~Variant::FromByte(0); }, Variant::FromByte(255)},
      {"not text", [] { return ~Variant("false"); }, Variant(true)},
      {"not null", [] { return ~Null(); }, Null()},
      {"compound",
       [] {
         // Compound assignment follows the binary operators: 1 + 2 is Integer 3, and times 3 is
         // Integer 9.
         Variant v(1);
         v += Variant(2);
         v *= Variant(3);
         return v;
       },
       Variant(9)},
  };
  for (const auto& c : cases) {
    // Identical compares type and bits, so a right value with the wrong result type still fails.
    const Variant r = c.op();
    EXPECT_TRUE(r.Identical(c.expected)) << c.name << ": got " << VarDebugText(r).toStdString()
                                         << ", want " << VarDebugText(c.expected).toStdString();
  }
}

TEST_F(VariantTest, ArithmeticErrors) {
  // Int64 is the widest signed type, so going past it raises rather than widening further. The
  // same holds for currency.
  EXPECT_THROW(Variant(kInt64Max) + Variant(1), EVariantOverflowError);
  EXPECT_THROW(Variant(kInt64Min) - Variant(qint64(1)), EVariantOverflowError);
  EXPECT_THROW(Variant(kInt64Max) * Variant(2), EVariantOverflowError);
  EXPECT_THROW(IntDiv(Variant(kInt64Min), Variant(-1)), EVariantOverflowError);
  EXPECT_THROW(-Variant(kInt64Min), EVariantOverflowError);
  EXPECT_THROW(Cur(kInt64Max) + Cur(1), EVariantOverflowError);
  // 0.0 / 0.0 raises as well instead of giving NaN, and dividing by Empty is division by zero.
  EXPECT_THROW(Variant(1) / Variant(0), EZeroDivide);
  EXPECT_THROW(Variant(0.0) / Variant(0.0), EZeroDivide);
  EXPECT_THROW(Variant(1) / Variant(""), EVariantTypeCastError);
  EXPECT_THROW(Variant(1) / Variant(), EZeroDivide);
  // IntDiv and Mod use their own error. The 0.2 divisor rounds to zero, just as 7.6 rounded to 8
  // above.
  EXPECT_THROW(IntDiv(Variant(7), Variant(0)), EDivByZero);
  EXPECT_THROW(Mod(Variant(7), Variant(0.2)), EDivByZero);
  // Floating overflow raises instead of yielding infinity.
  EXPECT_THROW(Variant(1e308) * Variant(10), EOverflow);
  EXPECT_THROW(Variant("abc") * Variant(2), EVariantTypeCastError);
  EXPECT_THROW(Variant("abc") + Variant(2), EVariantTypeCastError);
}

// ---- Identity -----------------------------------------------------------------------------

TEST_F(VariantTest, IdenticalMeansSameTypeAndSameBits) {
  const double nan = std::numeric_limits<double>::quiet_NaN();
  EXPECT_TRUE(Null().Identical(Null()));
  EXPECT_TRUE(Variant().Identical(Variant()));
  EXPECT_FALSE(Variant().Identical(Null()));
  // Equal values of different types are not identical, nor are true and -1, which compare equal.
  EXPECT_FALSE(Variant(1).Identical(Variant(1.0)));
  EXPECT_FALSE(Variant(1).Identical(Variant(qint64(1))));
  // 0.0 and -0.0 differ in the sign bit, while two NaNs with the same bits are identical.
  EXPECT_FALSE(Variant(0.0).Identical(Variant(-0.0)));
  EXPECT_TRUE(Variant(nan).Identical(Variant(nan)));
  // A const char* and a QString with the same characters produce identical variants.
  EXPECT_TRUE(Variant("a").Identical(Variant(QStringLiteral("a"))));
  EXPECT_FALSE(Variant("a").Identical(Variant("A")));
  EXPECT_FALSE(Variant::FromDate(5).Identical(Variant(5.0)));
  EXPECT_TRUE(Variant::FromByte(5).Identical(Variant::FromByte(5)));
  EXPECT_FALSE(Variant::FromByte(5).Identical(Variant::FromWord(5)));
  EXPECT_TRUE(Cur(5).Identical(Cur(5)));
  EXPECT_FALSE(Variant(true).Identical(Variant(-1)));
}

// Only a text variant holds a text: a number whose text it is does not, and neither does a
// text that shares the first characters of another.
TEST_F(VariantTest, HoldsTextMeansATextVariantOfTheSameCharacters) {
  const QString text = QStringLiteral("Customer:");
  EXPECT_TRUE(Variant(text).HoldsText(text));
  // A separate copy of the characters still matches, so the check compares content, not storage.
  EXPECT_TRUE(Variant(QString(text.data(), text.size())).HoldsText(text));
  EXPECT_FALSE(Variant(text.left(4)).HoldsText(text));
  EXPECT_FALSE(Variant(QStringLiteral("Customer;")).HoldsText(text));
  EXPECT_FALSE(Variant(5).HoldsText(QStringLiteral("5")));
  // Null and Empty never hold text, not even a null QString.
  EXPECT_FALSE(Null().HoldsText(QString()));
  EXPECT_FALSE(Variant().HoldsText(QString()));
  // A variant built from a null QString holds the empty text.
  EXPECT_TRUE(Variant(QString()).HoldsText(QStringLiteral("")));
  // A view of the first characters shares their memory but not their length.
  const QString whole = QStringLiteral("abcdef");
  // The raw-data view shares the first three characters but has length 3, so it does not match the
  // six-character string.
  EXPECT_FALSE(Variant(QString::fromRawData(whole.constData(), 3)).HoldsText(whole));
}

TEST_F(VariantTest, CopiesAndMovesKeepTheValue) {
  Variant a("text");
  Variant b = a;
  // The moved-from a is not inspected; only the destination's value is checked.
  Variant c = std::move(a);
  EXPECT_TRUE(b.Identical(Variant("text")));
  EXPECT_TRUE(c.Identical(Variant("text")));
  // Reassigning b leaves c unchanged: the two copies share no value.
  b = Variant(5);
  EXPECT_TRUE(c.Identical(Variant("text")));
  EXPECT_EQ(b.AsInteger(), 5);
}

}  // namespace
}  // namespace lxr
