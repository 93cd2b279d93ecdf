// Evaluation of expression trees and the three entry points, including running calculations.
#include "engine/expr_eval.h"

#include <limits>
#include <random>

#include "engine/utils.h"
#include "tests/engine/expr_fixture.h"

namespace lxr {
namespace {

using ExprEvalTest = ExprFixture;

// Each of the three entry points handles an empty text without raising an error. EvaluateValue
// gives Null, and ValueIsField gives false. GetCalculatedValue with ctNothing gives an empty text
// even though Null is passed as both the previous and the current value.
TEST_F(ExprEvalTest, EmptyExpression) {
  EXPECT_TRUE(VarIsNull(Eval(QString())));
  EXPECT_FALSE(ValueIsField(FManager.get(), QString(), Resolver()));
  EXPECT_EQ(GetCalculatedValue(FManager.get(), QString(), QString(), ctNothing, Variant::Null(),
                               Variant::Null(), Resolver())
                .AsString(),
            QString());
}

// ValueIsField is true only when the whole text is one field, written either in brackets or as
// caption and field, where Clients is the caption the fixture gives to Customers. A function
// around a field gives false, and so does PageNo, which the resolver answers as a report variable.
// An unknown bracketed name raises EDatabaseError instead of giving false.
TEST_F(ExprEvalTest, ValueIsFieldOnlyForABareField) {
  EXPECT_TRUE(ValueIsField(FManager.get(), QStringLiteral("[Name]"), Resolver()));
  EXPECT_TRUE(ValueIsField(FManager.get(), QStringLiteral("Clients.City"), Resolver()));
  EXPECT_FALSE(ValueIsField(FManager.get(), QStringLiteral("UPPER([Name])"), Resolver()));
  EXPECT_FALSE(ValueIsField(FManager.get(), QStringLiteral("PageNo"), Resolver()));
  EXPECT_THROW(ValueIsField(FManager.get(), QStringLiteral("[Nope]"), Resolver()), EDatabaseError);
}

// Orders starts on its first row (Qty 2, Name Anna). Next moves to Qty 3, so IN (1, 2) turns
// false, and First brings the cursor back for the remaining checks. Null spreads through + but
// still compares: it equals itself and sorts below 2.
TEST_F(ExprEvalTest, Operators) {
  EXPECT_EQ(Eval(QStringLiteral("UPPER([Name])")).AsString(), QStringLiteral("ANNA"));
  EXPECT_TRUE(Eval(QStringLiteral("[Qty] IN (1, 2)")).AsBoolean());
  FOrders->Next();
  EXPECT_FALSE(Eval(QStringLiteral("[Qty] IN (1, 2)")).AsBoolean());
  FOrders->First();
  EXPECT_TRUE(VarIsNull(Eval(QStringLiteral("1 + [Empty]"))));
  EXPECT_TRUE(Eval(QStringLiteral("[Empty] = [Empty]")).AsBoolean());
  EXPECT_TRUE(Eval(QStringLiteral("[Empty] < [Qty]")).AsBoolean());  // Null sorts first
  // 7 / 2 gives 3.5 rather than 3, and dividing two integer fields still yields a double.
  EXPECT_EQ(Eval(QStringLiteral("7 / 2")).AsDouble(), 3.5);
  EXPECT_EQ(Eval(QStringLiteral("[Qty] / [Qty]")).VarType(), varDouble);
  EXPECT_EQ(Eval(QStringLiteral("'a' + 'b'")).AsString(), QStringLiteral("ab"));
  // Clients.City reaches the single Customers row, Oslo, through the caption. Once text is
  // involved, + joins texts.
  EXPECT_EQ(Eval(QStringLiteral("[Name] + ' ' + Clients.City")).AsString(),
            QStringLiteral("Anna Oslo"));
  EXPECT_FALSE(Eval(QStringLiteral("NOT ([Qty] = 2)")).AsBoolean());
  EXPECT_TRUE(Eval(QStringLiteral("([Qty] >= 2) AND ([Qty] <= 2) AND ([Qty] <> 3)")).AsBoolean());
  // Dates move by days; two dates give days.
  const Variant next = Eval(QStringLiteral("[Day] + 1"));
  // [Day] is 3/14/2020, so adding one day keeps the date type and lands on EncodeDate(2020, 3,
  // 15). Day minus Day, written without brackets, is 0 days.
  EXPECT_EQ(next.VarType(), varDate);
  EXPECT_DOUBLE_EQ(next.AsDouble(), EncodeDate(2020, 3, 15));
  EXPECT_DOUBLE_EQ(Eval(QStringLiteral("Day - Day")).AsDouble(), 0);
}

// % stands for any run of characters and _ for exactly one, matched without regard to case. 'an%'
// and '_NN_' both match Anna, while 'an' alone must match the whole text and fails. A Null operand
// gives false, not Null.
TEST_F(ExprEvalTest, LikeMatchesPercentAndUnderscoreInAnyCase) {
  EXPECT_TRUE(Eval(QStringLiteral("[Name] LIKE 'an%'")).AsBoolean());
  EXPECT_TRUE(Eval(QStringLiteral("[Name] LIKE '_NN_'")).AsBoolean());
  EXPECT_FALSE(Eval(QStringLiteral("[Name] LIKE 'an'")).AsBoolean());
  EXPECT_TRUE(Eval(QStringLiteral("'abc' LIKE '%%c'")).AsBoolean());
  EXPECT_TRUE(Eval(QStringLiteral("'' LIKE '%'")).AsBoolean());
  EXPECT_FALSE(Eval(QStringLiteral("[Empty] LIKE(5)")).AsBoolean());
  // A long run of % signs still matches a text that has just one character between a and b.
  EXPECT_TRUE(
      Eval(QStringLiteral("'a%b' LIKE 'a%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%%b'")).AsBoolean());
}

// Only the branch that IIF picks is evaluated. In each call the other branch is 1 / 0, which would
// raise EZeroDivide if it were run.
TEST_F(ExprEvalTest, IifEvaluatesOneBranchOnly) {
  EXPECT_EQ(Eval(QStringLiteral("IIF([Qty] > 1, 'many', 1 / 0)")).AsString(),
            QStringLiteral("many"));
  EXPECT_EQ(Eval(QStringLiteral("IIF([Qty] > 10, 1 / 0, 'few')")).AsString(),
            QStringLiteral("few"));
}

// AND and OR evaluate both operands, so the division by zero on the right raises an error even
// when the left side already decides the result.
TEST_F(ExprEvalTest, LogicalOperatorsEvaluateBothSides) {
  EXPECT_THROW(Eval(QStringLiteral("(1 = 1) OR (1 / 0 = 1)")), EZeroDivide);
  EXPECT_THROW(Eval(QStringLiteral("(1 = 2) AND (1 / 0 = 1)")), EZeroDivide);
}

TEST_F(ExprEvalTest, ArithmeticFailuresAreClearErrors) {
  EXPECT_EQ(ErrorOf(QStringLiteral("1 / 0")), QStringLiteral("Floating point division by zero"));
  EXPECT_EQ(ErrorOf(QStringLiteral("1E300 * 1E300")), QStringLiteral("Floating point overflow"));
  EXPECT_EQ(ErrorOf(QStringLiteral("-1E300 * 1E300")), QStringLiteral("Floating point overflow"));
  // NOT of Null raises EVariantError, whereas + with Null gives Null.
  EXPECT_THROW(Eval(QStringLiteral("NOT (1 + [Empty])")), EVariantError);
  // [Day] is day 43904, so 43904 + 1E9 = 1000043904 and 43904 - 1E9 = -999956096. Both fall
  // outside the valid dates, and the message quotes each number.
  EXPECT_EQ(ErrorOf(QStringLiteral("[Day] + 1E9")),
            QStringLiteral("'1000043904' is not a valid date and time"));
  EXPECT_EQ(ErrorOf(QStringLiteral("[Day] - 1E9")),
            QStringLiteral("'-999956096' is not a valid date and time"));
  // Noon of the first day of year 1 is a date; the day before it is none.
  EXPECT_EQ(Eval(QStringLiteral("YEAR([Day] - 737497.5)")).AsInteger(), 1);
  EXPECT_EQ(ErrorOf(QStringLiteral("[Day] - 737498")),
            QStringLiteral("'-693594' is not a valid date and time"));
  // Dividing the smallest Int64 by -1 has no Int64 result, so DIV reports a variant overflow.
  EXPECT_EQ(ErrorOf(QStringLiteral("DIV(-9223372036854775808, -1)")),
            QStringLiteral("Variant overflow"));
}

// V1 "100" and V2 "15" reach the evaluator as text, yet arithmetic reads them as numbers. That
// gives 115, 200 in either order of *, 85, and 2 + 15 = 17 with [Qty].
TEST_F(ExprEvalTest, ReportVariablesTakePartInArithmetic) {
  EXPECT_DOUBLE_EQ(Eval(QStringLiteral("V1 + V2")).AsDouble(), 115);
  EXPECT_DOUBLE_EQ(Eval(QStringLiteral("V1 * 2")).AsDouble(), 200);
  EXPECT_DOUBLE_EQ(Eval(QStringLiteral("2 * V1")).AsDouble(), 200);
  EXPECT_DOUBLE_EQ(Eval(QStringLiteral("V1 - V2")).AsDouble(), 85);
  EXPECT_DOUBLE_EQ(Eval(QStringLiteral("[Qty] + V2")).AsDouble(), 17);
  // Text stays text beside text.
  EXPECT_EQ(Eval(QStringLiteral("V1 + 'x'")).AsString(), QStringLiteral("100x"));
  // Joined with a text such as VT "abc", a variable stays text, giving abc100. Two literal texts
  // also join, giving 12 where V1 + V2 gave 115.
  EXPECT_EQ(Eval(QStringLiteral("VT + V1")).AsString(), QStringLiteral("abc100"));
  EXPECT_EQ(Eval(QStringLiteral("'1' + '2'")).AsString(), QStringLiteral("12"));
  EXPECT_TRUE(Eval(QStringLiteral("V1 > 50")).AsBoolean());
}

// The TRUE and FALSE constants compare equal to boolean fields and to results of comparisons, and
// TRUE also equals 1.
TEST_F(ExprEvalTest, BooleanConstantsEqualTrueBooleans) {
  // The first record's Flag is true, the second's false.
  ExpectValues({{"[Flag] = TRUE", "True"},
                {"[Flag] <> TRUE", "False"},
                {"[Flag] = FALSE", "False"},
                {"[Flag] IN (TRUE)", "True"},
                {"[Flag] IN (FALSE)", "False"},
                {"TRUE = [Flag]", "True"},
                {"[Flag] = 1", "True"},
                {"(TRUE) = (1 = 1)", "True"},
                {"(FALSE) = (1 = 2)", "True"},
                {"TRUE", "True"},
                {"NOT (FALSE)", "True"},
                {"IIF(TRUE, 'y', 'n')", "y"}});
  // On the second row Flag is false, so the answers flip and [Flag] = 0 holds.
  FOrders->Next();
  ExpectValues({{"[Flag] = TRUE", "False"},
                {"[Flag] = FALSE", "True"},
                {"[Flag] <> FALSE", "False"},
                {"[Flag] IN (TRUE, FALSE)", "True"},
                {"[Flag] = 0", "True"}},
               " (second record)");
}

// A text written like a date is read as a date here. Subtracting [Day] gives days (3/20 minus 3/14
// is 6), and adding or subtracting a number moves it by days, the same as the VDATE variable.
// Comparisons with [Day] also treat it as a date.
TEST_F(ExprEvalTest, DateTextsBesideDatesAreReadAsDates) {
  // [Day] is 3/14/2020.
  ExpectValues({{"'3/20/2020' - [Day]", "6"},
                {"'3/14/2020' - [Day]", "0"},
                {"'3/10/2020' - [Day]", "-4"},
                {"VDATE - [Day]", "6"},
                {"'3/20/2020' + 1", "3/21/2020"},
                {"'3/20/2020' - 1", "3/19/2020"},
                {"VDATE + 2", "3/22/2020"},
                {"[Day] = '3/14/2020'", "True"},
                {"[Day] < VDATE", "True"}});
}

// Variables holding numbers compare and aggregate as numbers, so 100 > 15 holds and AVG(100, 15) =
// 57.5. Literal texts such as '100' and '15' still compare as texts, so MAX gives 15.
TEST_F(ExprEvalTest, VariablesHoldingNumbersCompareAsNumbers) {
  // V1 = "100", V2 = "15", V3 = "2.5", VT = "abc": texts that compare the other way round.
  ExpectValues({{"V1 > V2", "True"},
                {"V1 < V2", "False"},
                {"V1 >= V2", "True"},
                {"V2 <= V1", "True"},
                {"V1 = V2", "False"},
                {"V1 <> V2", "True"},
                {"V3 < V2", "True"},
                {"[V2] IN (V3, V1)", "False"},
                {"[V1] IN (V2, 100)", "True"},
                {"V1 > 50", "True"},
                {"[Qty] < V3", "True"},
                {"V3 > [Qty]", "True"},
                {"MAX(V1, V2)", "100"},
                {"MIN(V1, V2)", "15"},
                {"MAX(V3, V2, V1)", "100"},
                {"MIN(V1, V3, V2)", "2.5"},
                {"MAX(V2, 7)", "15"},
                {"SUM(V1, V2)", "115"},
                {"AVG(V1, V2)", "57.5"},
                // Texts stay texts.
                {"VT > V1", "True"},
                {"MAX(VT, V1)", "abc"},
                {"V1 = '100'", "True"},
                {"MAX('100', '15')", "15"},
                {"SUM(V1, 'x')", "100x"}});
}

// Owners of a running value pass the previous and current value on every step and reset both
// to Null; the counter belongs to them too.
struct RunningValue {
  // Prev and Cur are handed to the calculation on every step, and Count is passed by pointer. A
  // running average keeps its number of values in Count (compare the pairwise mean without it
  // further down). A step that fails leaves Count as it was.
  Variant Prev = Variant::Null();
  Variant Cur = Variant::Null();
  int Count = 0;
  // The NaN markers in CalculationTable call Reset, so the next value starts a new group.
  void Reset() {
    Prev = Cur = Variant::Null();
    Count = 0;
  }
};

struct CalcCase {
  TCalcType Type;
  std::vector<double> Values;  // NaN: reset before this value
  // Holds one expected text for each value that is not a reset marker.
  std::vector<QString> Expected;
};

TEST_F(ExprEvalTest, CalculationTable) {
  // NaN marks a reset and infinity stands for a Null row, so neither marker can be confused with a
  // real value in the table.
  const double reset = std::nan("");
  const double empty = std::numeric_limits<double>::infinity();  // a Null value
  // Examples: ctAverage {2, 4, reset, 9, 11} gives 2, 3, then a fresh 9 and 10. A Null at the
  // start of ctSum shows 0, whereas ctLowest and ctHighest stay empty until a value arrives.
  // ctAverage skips Nulls without counting them, so {empty, 6, empty, 2} gives "", 6, 6, 4.
  const CalcCase cases[] = {
      {ctCount, {5, 6, 7}, {"1", "2", "3"}},
      {ctSum, {1, 2, 3}, {"1", "3", "6"}},
      {ctSum, {1.5, 2.25}, {"1.5", "3.75"}},
      {ctAverage, {1, 2, 3}, {"1", "1.5", "2"}},
      {ctAverage, {10, 20, 30, 40}, {"10", "15", "20", "25"}},
      {ctLowest, {4, 2, 3}, {"4", "2", "2"}},
      {ctHighest, {-5, -2}, {"-5", "-2"}},
      {ctHighest, {-5, -7}, {"-5", "-5"}},
      {ctSum, {1, 2, reset, 3, 4}, {"1", "3", "3", "7"}},
      {ctCount, {1, 1, reset, 1}, {"1", "2", "1"}},
      {ctAverage, {2, 4, reset, 9, 11}, {"2", "3", "9", "10"}},
      {ctLowest, {4, 2, reset, 3}, {"4", "2", "3"}},
      {ctHighest, {4, 2, reset, 3}, {"4", "4", "3"}},
      // Empty values are skipped by all but the count.
      {ctCount, {1, empty, 3}, {"1", "2", "3"}},
      {ctSum, {1, empty, 3}, {"1", "1", "4"}},
      {ctSum, {empty, 2}, {"0", "2"}},
      {ctLowest, {4, empty, 3}, {"4", "4", "3"}},
      {ctLowest, {empty, 4, 5}, {"", "4", "4"}},
      {ctHighest, {-4, empty, -3}, {"-4", "-4", "-3"}},
      {ctHighest, {empty, empty, -3}, {"", "", "-3"}},
      {ctAverage, {1, empty, 3}, {"1", "1", "2"}},
      {ctAverage, {empty, 6, empty, 2, empty}, {"", "6", "6", "4", "4"}},
  };
  for (const CalcCase& c : cases) {
    // Each case gets a fresh dataset and manager, so reading starts from its first row.
    TMemDataSet values(nullptr);
    values.SetName(QStringLiteral("Vals"));
    values.AddField(QStringLiteral("X"), ftFloat);
    for (double v : c.Values)
      if (!std::isnan(v)) values.AppendRow({std::isinf(v) ? Variant::Null() : Variant(v)});
    values.Open();
    TLXRDataManager manager(nullptr);
    manager.Datasets()->Add()->SetDataset(&values);
    RunningValue running;
    QStringList got;
    for (double v : c.Values) {
      if (std::isnan(v)) {
        running.Reset();
        continue;
      }
      // The owner moves Cur into Prev before every step, as the calculation expects.
      running.Prev = running.Cur;
      running.Cur = GetCalculatedValue(&manager, QStringLiteral("X"), QString(), c.Type,
                                       running.Prev, running.Cur, {}, &running.Count);
      // VarToStr shows a Null as an empty text, which is the empty string in the expectations.
      got << VarToStr(running.Cur);
      values.Next();
    }
    EXPECT_EQ(got.join(u',').toStdString(),
              QStringList(c.Expected.begin(), c.Expected.end()).join(u',').toStdString())
        << "calculation " << int(c.Type);
  }
}

// Without a counter, ctAverage averages the previous result with the new value: 1, then (1 + 2) /
// 2 = 1.5, then (1.5 + 3) / 2 = 2.25. The true mean would be 2.
TEST_F(ExprEvalTest, AverageWithoutCounterIsThePairwiseMean) {
  Variant prev = Variant::Null(), cur = Variant::Null();
  QStringList got;
  for (const char* v : {"1", "2", "3"}) {
    prev = cur;
    cur = GetCalculatedValue(FManager.get(), QString::fromLatin1(v), QString(), ctAverage, prev,
                             cur, {});
    got << cur.AsString();
  }
  EXPECT_EQ(got, QStringList({"1", "1.5", "2.25"}));
}

TEST_F(ExprEvalTest, RunningSumStartsFromAnEmptyCurrentValue) {
  // An empty text as the current value counts as 0, so a sum of [Qty] 2 shows 2.
  EXPECT_EQ(GetCalculatedValue(FManager.get(), QStringLiteral("[Qty]"), QString(), ctSum,
                               Variant::Null(), Variant(QString()), {})
                .AsString(),
            QStringLiteral("2"));
  // Null values count, and add nothing.
  EXPECT_EQ(GetCalculatedValue(FManager.get(), QStringLiteral("[Empty]"), QString(), ctCount,
                               Variant("1"), Variant("1"), {})
                .AsString(),
            QStringLiteral("2"));
  // A Null value adds nothing, so the current 4 stays. ctCount still counts the Null, turning 1
  // into 2.
  EXPECT_EQ(GetCalculatedValue(FManager.get(), QStringLiteral("[Empty]"), QString(), ctSum,
                               Variant("1"), Variant("4"), {})
                .AsString(),
            QStringLiteral("4"));
}

// On the first row Qty is 2, so 1 / ([Qty] - 2) divides by zero. ctNothing then gives an empty
// text rather than the 0.5 it was handed.
TEST_F(ExprEvalTest, FailedEvaluationDoesNotShowThePreviousRecord) {
  // ctNothing: the previous record's text must not reappear.
  EXPECT_EQ(GetCalculatedValue(FManager.get(), QStringLiteral("1 / ([Qty] - 2)"), QString(),
                               ctNothing, Variant("0.5"), Variant("0.5"), Resolver())
                .AsString(),
            QString());
  // A running calculation skips the failing record and keeps its value.
  int count = 2;
  // The running average keeps 7 and leaves the counter at 2.
  EXPECT_EQ(GetCalculatedValue(FManager.get(), QStringLiteral("1 / ([Qty] - 2)"), QString(),
                               ctAverage, Variant("7"), Variant("7"), Resolver(), &count)
                .AsString(),
            QStringLiteral("7"));
  EXPECT_EQ(count, 2);
  // Parse errors still reach the caller.
  EXPECT_THROW(GetCalculatedValue(FManager.get(), QStringLiteral("[Nope]"), QString(), ctSum,
                                  Variant::Null(), Variant::Null(), Resolver()),
               EDatabaseError);
}

// A column X of doubles (an infinity stands for Null) in a data manager of its own.
struct NumberColumn {
  // Values is declared before Manager, so it is built first and destroyed last. The manager
  // receives its address in the constructor.
  TMemDataSet Values{nullptr};
  TLXRDataManager Manager{nullptr};
  explicit NumberColumn(const std::vector<double>& values) {
    Values.SetName(QStringLiteral("Vals"));
    Values.AddField(QStringLiteral("X"), ftFloat);
    for (double v : values) Values.AppendRow({std::isinf(v) ? Variant::Null() : Variant(v)});
    Values.Open();
    Manager.Datasets()->Add()->SetDataset(&Values);
  }
};

// The running value as it was always kept, as text: each step reads the text of the step
// before and the float text of the value, and writes the sum as float text.
QString SumAsText(const QString& before, double value) {
  // StrToFloatDef turns the empty text of the first step into 0. The value passes through
  // FloatToStr first, so each step adds the number as it is shown, and the cents stay on whole
  // cents.
  return FloatToStr(StrToFloatDef(before, 0) + StrToFloatDef(FloatToStr(value), 0));
}

// Objects keep their running values as numbers, variables as texts; every step shows the same
// text either way, and the sums show what summing texts showed: sums of cents stay on whole
// cents although a double sum drifts (10,000 times 0.01 adds up to 100.000000000014).
TEST_F(ExprEvalTest, RunningNumbersShowTheTextsOfRunningTexts) {
  const double empty = std::numeric_limits<double>::infinity();
  // The fixed seed makes the amounts and means the same on every run.
  std::mt19937_64 random(3);
  std::vector<double> cents(10000, 0.01), amounts, means;
  // 100 + r % 199901 ranges from 100 to 200000, giving amounts from 1.00 to 2000.00 in steps of
  // one cent.
  for (int i = 0; i < 3000; ++i) amounts.push_back(double(100 + random() % 199901) / 100);
  for (int i = 0; i < 300; ++i) means.push_back(double(random() % 1000000) / (1 + random() % 999));
  // Examples: ctAverage over {1, empty, 2, empty, 2} is 5 / 3, shown to 15 digits, and ctLowest
  // shows -0.0 as 0. For 1 / (X - 2), ctSum over {4, 2, 3, 2, 6} is 0.5 + 1 + 0.25 = 1.75 with
  // both rows where X is 2 skipped. ctLowest over {2, 2.5, 2} fails first, then gets 2 and keeps
  // it.
  const struct {
    const char* expression;
    TCalcType type;
    std::vector<double> values;
    const char* last;  // the text after the last step; null: not fixed here
    double summedFactor = 0;  // a sum of X times this, checked against SumAsText
  } cases[] = {
      {"X", ctSum, cents, "100", 1},
      {"X", ctSum, amounts, nullptr, 1},
      {"X * 3", ctSum, amounts, nullptr, 3},
      {"X", ctAverage, means, nullptr},
      {"X", ctAverage, {1, empty, 2, empty, 2}, "1.66666666666667"},
      {"X", ctCount, {1, empty, 2}, "3"},
      {"X", ctLowest, {empty, 0.3, empty, 0.1 + 0.2, -0.0, 7}, "0"},
      {"X", ctHighest, {empty, -1e300, empty, 2.675, 1.0 / 3}, "2.675"},
      {"X", ctHighest, {1e20, 1.5e20, 1e-7}, "1.5E20"},
      {"X", ctSum, {1e-5, 2e-5, 1.0000000000000015}, "1.00003"},
      // A failing step keeps the value: 1 / (X - 2) fails on 2.
      {"1 / (X - 2)", ctSum, {4, 2, 3, 2, 6}, "1.75"},
      {"1 / (X - 2)", ctAverage, {4, 2, 3}, "0.75"},
      {"1 / (X - 2)", ctLowest, {2, 2.5, 2}, "2"},
  };
  for (const auto& c : cases) {
    NumberColumn column(c.values);
    // One parser serves every step through the overloads that take a parser; it reads whichever
    // row is current.
    TExprParser parser(&column.Manager, QString::fromLatin1(c.expression), {});
    RunningValue number, text;
    QString summed;
    // Next runs in the loop increment, so row i is still current in the body, including when the
    // field is read for SumAsText.
    for (size_t i = 0; i < c.values.size(); ++i, column.Values.Next()) {
      number.Prev = number.Cur;
      number.Cur = GetCalculatedNumber(parser, QString(), c.type, number.Prev, number.Cur,
                                       &number.Count);
      text.Prev = text.Cur;
      text.Cur =
          GetCalculatedValue(parser, QString(), c.type, text.Prev, text.Cur, &text.Count);
      // The number path and the text path keep separate running values, and they must show the
      // same text at every step.
      ASSERT_EQ(VarToStr(number.Cur), VarToStr(text.Cur)) << c.expression << " step " << i;
      // The number path holds only Null or a double.
      ASSERT_TRUE(VarIsNull(number.Cur) || number.Cur.VarType() == varDouble) << c.expression;
      ASSERT_EQ(number.Count, text.Count);
      if (c.summedFactor != 0) {
        summed = SumAsText(summed, column.Values.Fields(0)->AsFloat() * c.summedFactor);
        ASSERT_EQ(VarToStr(number.Cur), summed) << c.expression << " step " << i;
      }
    }
    // Cases with random inputs have no fixed final text and are checked only step by step.
    if (c.last) {
      EXPECT_EQ(VarToStr(number.Cur), QString::fromLatin1(c.last)) << c.expression;
    }
  }
}

TEST_F(ExprEvalTest, DisplayFormatWritesNumbersAsFloatText) {
  // With the @N or @D format, an amount and a date both come out as plain numbers: 10.5, and 43904
  // for the date. Without a format the date comes out as date text. A boolean keeps True even with
  // @N.
  EXPECT_EQ(GetCalculatedValue(FManager.get(), QStringLiteral("[Amount]"), QStringLiteral("@N "),
                               ctNothing, Variant::Null(), Variant::Null(), Resolver())
                .AsString(),
            QStringLiteral("10.5"));
  EXPECT_EQ(GetCalculatedValue(FManager.get(), QStringLiteral("[Day]"), QStringLiteral("@D "),
                               ctNothing, Variant::Null(), Variant::Null(), Resolver())
                .AsString(),
            QStringLiteral("43904"));
  EXPECT_EQ(GetCalculatedValue(FManager.get(), QStringLiteral("[Day]"), QString(), ctNothing,
                               Variant::Null(), Variant::Null(), Resolver())
                .AsString(),
            QStringLiteral("3/14/2020"));
  EXPECT_EQ(GetCalculatedValue(FManager.get(), QStringLiteral("[Flag]"), QStringLiteral("@N "),
                               ctNothing, Variant::Null(), Variant::Null(), Resolver())
                .AsString(),
            QStringLiteral("True"));
}

}  // namespace
}  // namespace lxr
