// The expression parser: tokens, grammar, error texts, type rules, the check walk and name
// resolution.
#include "engine/expr_parser.h"

#include "tests/engine/expr_fixture.h"

namespace lxr {
namespace {

using ExprParserTest = ExprFixture;

// Pairs an expression with the exact text that ErrorOf must return for it. Both strings are UTF-8
// literals and are converted only when the case is checked.
struct ErrorCase {
  const char* Text;
  const char* Message;
};

// Pins each parser message to an input that reaches it. Several cases show how the tokenizer reads
// the text. An unclosed comment reports an empty character. A name keeps the words that follow it,
// so "Qty IS NULL" becomes one field name and "Qty = 2 AND Amount = 2" leaves text over at the
// end. "3-1" without spaces is read as a single number.
TEST_F(ExprParserTest, EveryErrorMessageWithTheInputThatRaisesIt) {
  const ErrorCase cases[] = {
      {"/* a*b */ 1", "Invalid expression character: '*'"},
      {"/* never closed", "Invalid expression character: ''"},
      {"[Qty] # 2", "Invalid expression character: '#'"},
      {"Name + 'x", "Unterminated string constant"},
      {"[Qty > 1", "Unterminated field name"},
      {"[Qty] > 1 2", "Expression incorrectly terminated"},
      {"Qty = 2 AND Amount = 2", "Expression incorrectly terminated"},
      {"   ", "Expression expected but nothing found"},
      {"1 + )", "Expression expected but ')' found"},
      {"/* a */ /* b */ 1", "Expression expected but '/' found"},
      {"[Qty] IN 'a'", "'(' expected but ''a'' found"},
      {"[Qty] IN ()", "IN predicate list may not be empty"},
      {"[Qty] IN (1 2)", "')' or ',' expected but '2' found"},
      {"UPPER('a' 'b')", "')' or ',' expected but ''b'' found"},
      {"(1 + 2", "')' expected but nothing found"},
      {"1 + 'b'", "Type mismatch in expression"},
      {"UPPER()", "Type mismatch in expression"},
      {"[Memo] = 'x'", "Type mismatch in expression"},
      {"[Raw] = 'x'", "Type mismatch in expression"},
      {"Nowhere", "Field 'Nowhere' not found"},
      {"FOO(Qty)", "Unknown function 'FOO'"},
      {"UPPER(Nowhere)", "Field 'Nowhere' not found"},
      {"Qty IS NULL", "Field 'Qty IS NULL' not found"},
      {"[Calc] = 1", "Field 'Calc' cannot be used in an expression"},
      {"[Small] = 40000", "Constant out of range"},
      {"[Small] = -32769", "Constant out of range"},
      {"[W] = 1", "Constant is not correct type 1"},
      {"[Big] = 5", "Constant is not correct type 5"},
      {"NULL = NULL", "Constant is not correct type "},
      {"BigVar", "Constant is not correct type 1"},
      {"[Qty] LIKE(NULL)", "NULL only allowed with '=' and '<>'"},
      // Keywords swallow the words after them: LIKE NULL is one unknown name.
      {"[Qty] LIKE NULL", "Expression incorrectly terminated"},
      {"[Qty] IN 1", "Expression incorrectly terminated"},
      {"3-1", "'3-1' is not a valid floating point value"},
      {"SUBSTRING('abc', 1)", "Function SUBSTRING needs 3 arguments but 2 given"},
      {"IIF([Qty] > 1)", "Function IIF needs 3 arguments but 1 given"},
      {"IIF([Qty] > 1, 'a')", "Function IIF needs 3 arguments but 2 given"},
      {"POWER(2)", "Function POWER needs 2 arguments but 1 given"},
  };
  // Streaming the input into the assertion names the failing case, since one test walks the whole
  // table.
  for (const ErrorCase& c : cases) {
    EXPECT_EQ(ErrorOf(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Message)) << c.Text;
  }
}

// Each input fails at a different stage and raises its own exception class. The empty IN list is a
// parse-time database error. "3-1" fails as a number conversion. The impossible date fails only
// when the text is converted to a date.
TEST_F(ExprParserTest, ParseErrorsAreDatabaseErrors) {
  EXPECT_THROW(Eval(QStringLiteral("[Qty] IN ()")), EDatabaseError);
  EXPECT_THROW(Eval(QStringLiteral("3-1")), EConvertError);
  EXPECT_THROW(Eval(QStringLiteral("[Day] = '32.13.2020'")), EVariantError);
}

// Four shapes reach the depth limit: bracket nesting, a long flat chain of "+", unclosed function
// calls, and nested IN lists. The flat chain counts because each operator deepens the tree. All
// four raise the same message instead of overflowing the stack.
TEST_F(ExprParserTest, DeepNestingIsAParseErrorNotACrash) {
  const QString tooDeep = QString(5000, u'(') + u'1' + QString(5000, u')');
  EXPECT_EQ(ErrorOf(tooDeep), QStringLiteral("Expression nested too deeply"));
  QString chain = QStringLiteral("1");
  for (int i = 0; i < 100000; ++i) chain += QStringLiteral(" + 1");
  EXPECT_EQ(ErrorOf(chain), QStringLiteral("Expression nested too deeply"));
  QString calls;
  for (int i = 0; i < 3000; ++i) calls += QStringLiteral("ABS(");
  // The calls are never closed, so this case shows that the depth check fires before any missing
  // ")" is reported.
  EXPECT_EQ(ErrorOf(calls + u'1'), QStringLiteral("Expression nested too deeply"));
  QString ins = QStringLiteral("1");
  // Each pass wraps the text built so far as the only item of a new IN list: "1 IN (1", then "1 IN
  // (1 IN (1", and so on.
  for (int i = 0; i < 3000; ++i) ins = QStringLiteral("1 IN (") + ins;
  EXPECT_EQ(ErrorOf(ins), QStringLiteral("Expression nested too deeply"));
  // Reasonable nesting still works.
  EXPECT_EQ(Eval(QString(50, u'(') + u'7' + QString(50, u')')).AsInteger(), 7);
  // 150 added terms evaluate to 151, so a chain of this length stays under the depth limit that
  // the 100000-term chain exceeds.
  QString sum = QStringLiteral("1");
  for (int i = 0; i < 150; ++i) sum += QStringLiteral(" + 1");
  EXPECT_EQ(Eval(sum).AsInteger(), 151);
}

TEST_F(ExprParserTest, TokensAndGrammar) {
  EXPECT_TRUE(Eval(QStringLiteral("/* note */ [Qty] > 1")).AsBoolean());
  EXPECT_TRUE(Eval(QStringLiteral("([Qty] = 2) AND ([Amount] > 1)")).AsBoolean());
  EXPECT_TRUE(Eval(QStringLiteral("(Qty = 3) OR (NOT (Qty = 3))")).AsBoolean());
  // "OR NOT" is read as one name.
  EXPECT_EQ(ErrorOf(QStringLiteral("(Qty = 3) OR NOT (Qty = 3)")),
            QStringLiteral("Expression incorrectly terminated"));
  // A doubled quote inside a string constant yields one quote character.
  EXPECT_EQ(Eval(QStringLiteral("'It''s'")).AsString(), QStringLiteral("It's"));
  const QString longText = QString(600, u'x');
  // A 600-character constant is cut: only its first 512 characters come back.
  EXPECT_EQ(Eval(u'\'' + longText + u'\'').AsString(), QString(512, u'x'));
  // Minus before a number or after an operator is unary. After a name or ")" it subtracts. With
  // spaces, "3 - 1" subtracts, while "3-1" in the error table is one malformed number token.
  EXPECT_EQ(Eval(QStringLiteral("-5")).AsDouble(), -5);
  EXPECT_EQ(Eval(QStringLiteral("2*-5")).AsDouble(), -10);
  EXPECT_EQ(Eval(QStringLiteral("Qty-1")).AsDouble(), 1);
  EXPECT_EQ(Eval(QStringLiteral("(Qty)-1")).AsDouble(), 1);
  EXPECT_EQ(Eval(QStringLiteral("3 - 1")).AsDouble(), 2);
  EXPECT_EQ(Eval(QStringLiteral("1.5E2")).AsDouble(), 150);
  // At the end of the text, the closing ")" of a function call may be left off, unlike a plain
  // bracket such as "(1 + 2".
  EXPECT_EQ(Eval(QStringLiteral("UPPER('a'")).AsString(), QStringLiteral("A"));
  // Function names match without regard to case, and a space may stand between the name and "(".
  EXPECT_EQ(Eval(QStringLiteral("upper ('a')")).AsString(), QStringLiteral("A"));
  // An unbracketed name takes in the following word, so "First Name" is looked up as one name.
  EXPECT_EQ(Eval(QStringLiteral("First Name")).AsString(), QStringLiteral("Ann"));
  EXPECT_TRUE(Eval(QStringLiteral("[Empty] IS NULL")).AsBoolean());
  EXPECT_TRUE(Eval(QStringLiteral("[Qty] IS NOT NULL")).AsBoolean());
  // Comparing with NULL works with NULL on either side of "=" or "<>".
  EXPECT_TRUE(Eval(QStringLiteral("[Empty] = NULL")).AsBoolean());
  EXPECT_FALSE(Eval(QStringLiteral("NULL <> [Empty]")).AsBoolean());
  EXPECT_TRUE(Eval(QStringLiteral("[Memo] LIKE 'long%'")).AsBoolean());
  // The literal true gives a real boolean variant, not a number.
  EXPECT_EQ(Eval(QStringLiteral("true")), Variant(true));
  EXPECT_EQ(Eval(QStringLiteral("true")).VarType(), varBoolean);
  EXPECT_EQ(Eval(QStringLiteral("FALSE")), Variant(false));
  // A function name without "(" is an ordinary name.
  EXPECT_EQ(ErrorOf(QStringLiteral("Upper")), QStringLiteral("Field 'Upper' not found"));
  // Cyrillic letters start a word but do not continue one.
  EXPECT_EQ(ErrorOf(QStringLiteral("\u0416\u0416")), QStringLiteral("Field '\u0416' not found"));
}

// An empty text leaves Root null, and Evaluate then returns a Null variant instead of raising.
TEST_F(ExprParserTest, EmptyTextGivesAnEmptyTree) {
  TExprParser parser(FManager.get(), QString(), Resolver());
  EXPECT_EQ(parser.Root(), nullptr);
  EXPECT_TRUE(VarIsNull(parser.Evaluate()));
}

// "count(*)" is stored in the root as the uppercase text COUNT(*) with an integer class. GETDATE
// with empty brackets passes the argument check.
TEST_F(ExprParserTest, CountStarAndGetDateNeedNoArguments) {
  TExprParser parser(FManager.get(), QStringLiteral("count(*)"), Resolver());
  EXPECT_EQ(parser.Root()->FData.AsString(), QStringLiteral("COUNT(*)"));
  EXPECT_EQ(parser.Root()->FDataType, dcInteger);
  EXPECT_EQ(ClassOf(QStringLiteral("GETDATE()")), dcDateTime);
}

// Pairs an expression with the data class expected for its root node.
struct ClassCase {
  const char* Text;
  int Class;
};

// ClassOf reports the root's class after type checking. The date rules show in the cases: adding a
// number to a date gives a date-time, subtracting one keeps a date, and the difference of two
// dates is a float.
TEST_F(ExprParserTest, TypeRuleTable) {
  const ClassCase cases[] = {
      {"1 + 2", dcFloat},
      {"[Qty] * [Small]", dcFloat},
      {"'a' + 'b'", dcText},
      {"[Day] + 1", dcDateTime},
      {"[Day] - 1", dcDate},
      {"[Day] - [Day]", dcFloat},
      {"'3/14/2020' - [Day]", dcFloat},
      {"[Qty] = 1", dcBoolean},
      {"[Qty] IN (1, 2)", dcBoolean},
      {"([Qty] = 1) AND ([Qty] = 2)", dcBoolean},
      {"[Name]", dcText},
      {"[Day]", dcDate},
      {"[Flag]", dcBoolean},
      {"UPPER('a')", dcText},
      {"CHR(65)", dcText},
      {"YEAR([Day])", dcInteger},
      {"ROUND(1.5)", dcInteger},
      {"COUNT(1, 2)", dcInteger},
      {"SUM(1, 2)", dcFloat},
      {"ORD('a')", dcFloat},
      {"STRTODATE('1/2/2020')", dcDate},
      {"DATE(1)", dcDate},
      {"TIME(1.5)", dcTime},
      {"MIN([Name], 'x')", dcText},
      {"MAX([Day], [Day])", dcDate},
      {"IIF(TRUE, [Day], [Day])", dcDate},
      {"PageNo", dcInteger},
      {"V1 * 2", dcFloat},
      {"2 * V1", dcFloat},
      {"V1 + V2", dcFloat},
      {"VT + 'x'", dcText},
      {"V1 + 'x'", dcText},
  };
  for (const ClassCase& c : cases) EXPECT_EQ(ClassOf(QString::fromUtf8(c.Text)), c.Class) << c.Text;

  // Each of these must fail the type check and report the common mismatch text rather than a more
  // specific message.
  const char* mismatches[] = {"1 + 'b'",      "[Name] + 1",   "[Qty] * 'a'",    "[Day] + [Day]",
                              "[Day] * 2",    "2 * VT",       "[Flag] + 1",     "[Big] + 1",
                              "[Memo] > 'a'", "[Name] - 'a'", "([Qty] = 1) + 1"};
  for (const char* text : mismatches)
    EXPECT_EQ(ErrorOf(QString::fromUtf8(text)), QStringLiteral("Type mismatch in expression"))
        << text;
}

TEST_F(ExprParserTest, TextConstantBesideANumberIsReadAsADate) {
  // Rule 7: a text constant on the left of a number becomes a date-time constant, so its text
  // must read as a date.
  EXPECT_THROW(Eval(QStringLiteral("'5' + 1")), EVariantError);
  // VT holds text, so the failure comes only when the expression is evaluated, as the same kind of
  // variant error a literal raises.
  EXPECT_THROW(Eval(QStringLiteral("VT * 2")), EVariantError);
  // A literal text that is none says so, and how a text and a number are joined.
  const ErrorCase literals[] = {
      {"'Total ' + 5",
       "The text 'Total ' is not a date, so no number can be added to it (to join a text and a "
       "number, write IntToStr or FloatToStr around the number)"},
      {"'Total ' + [Qty]",
       "The text 'Total ' is not a date, so no number can be added to it (to join a text and a "
       "number, write IntToStr or FloatToStr around the number)"},
      {"'abc' - 1", "The text 'abc' is not a date, so no number can be subtracted from it"},
      {"'abc' * 2", "The text 'abc' is not a number"},
  };
  // Each literal is checked twice: Eval for the exception class, and ErrorOf for the wording.
  for (const ErrorCase& c : literals) {
    EXPECT_THROW(Eval(QString::fromUtf8(c.Text)), EVariantError) << c.Text;
    EXPECT_EQ(ErrorOf(QString::fromUtf8(c.Text)), QString::fromUtf8(c.Message)) << c.Text;
  }
  // IntToStr turns the number into text, so "+" joins two texts instead of treating 'Total ' as a
  // date.
  EXPECT_EQ(Eval(QStringLiteral("'Total ' + IntToStr(5)")).AsString(), QStringLiteral("Total 5"));
  // A name whose value is no such text says which name and value, and what it could have been:
  // beside "+" or "-" a number or a date, beside "*" or "/" a number.
  const struct {
    const char* Text;
    const char* Needs;
  } named[] = {{"VT * 2", "a number"},
               {"VT / [Qty]", "a number"},
               {"VT + 1", "a number or a date"},
               {"VT - 1", "a number or a date"},
               {"VT - [Day]", "a date"}};
  // Each case names the variable and its value, and the Needs text depends on the operator. For
  // example, "VT - [Day]" needs a date, because only a date can have a date subtracted from it.
  for (const auto& c : named) {
    SCOPED_TRACE(c.Text);
    // The catch reads the named-error fields. If Eval returns normally, ADD_FAILURE records it. An
    // exception of any other class escapes to gtest and fails the test.
    try {
      Eval(QString::fromLatin1(c.Text));
      ADD_FAILURE() << "no error";
    } catch (const ENamedValueError& e) {
      EXPECT_EQ(e.Name(), QStringLiteral("VT"));
      EXPECT_EQ(e.Value(), QStringLiteral("abc"));
      EXPECT_EQ(e.Needs(), QLatin1String(c.Needs));
      EXPECT_EQ(e.Message(),
                QStringLiteral("'VT' is 'abc', which is not %1").arg(QLatin1String(c.Needs)));
    }
  }
  // A text that reads as a date passes the check and moves by days.
  const Variant moved = Eval(QStringLiteral("'1/1/1900' + 1"));
  EXPECT_EQ(moved.VarType(), varDate);
  EXPECT_EQ(VarToStr(moved), QStringLiteral("1/2/1900"));
  // Compared with a date field, a text constant is read as a date.
  EXPECT_TRUE(Eval(QStringLiteral("[Day] = '3/14/2020'")).AsBoolean());
  EXPECT_TRUE(Eval(QStringLiteral("[Day] IN ('1/1/2000', '3/14/2020')")).AsBoolean());
}

// Dataset parts match without regard to case. Clients and Customers both reach the same City
// field. A leading Form1 part, or brackets round the whole dotted name, changes nothing. FCalls
// staying empty shows that no name here reached the callback.
TEST_F(ExprParserTest, NameResolution) {
  EXPECT_EQ(Eval(QStringLiteral("Orders.Amount")).AsDouble(), 10.5);
  EXPECT_EQ(Eval(QStringLiteral("orders.amount")).AsDouble(), 10.5);
  EXPECT_EQ(Eval(QStringLiteral("Clients.City")).AsString(), QStringLiteral("Oslo"));
  EXPECT_EQ(Eval(QStringLiteral("Customers.City")).AsString(), QStringLiteral("Oslo"));
  EXPECT_EQ(Eval(QStringLiteral("Form1.Clients.City")).AsString(), QStringLiteral("Oslo"));
  EXPECT_EQ(Eval(QStringLiteral("[Form1.Customers.City]")).AsString(), QStringLiteral("Oslo"));
  EXPECT_EQ(Eval(QStringLiteral("Qty")).AsInteger(), 2);  // first dataset
  EXPECT_EQ(Eval(QStringLiteral("[qty]")).AsInteger(), 2);
  EXPECT_TRUE(FCalls.isEmpty());

  // A field of the first dataset hides a variable of the same name.
  EXPECT_EQ(Eval(QStringLiteral("Name")).AsString(), QStringLiteral("Anna"));
  EXPECT_TRUE(FCalls.isEmpty());

  // The callback sees only names that are no field.
  EXPECT_EQ(Eval(QStringLiteral("[Qty] + QTY2 + pageno")).AsDouble(), 2 + 99 + 4);
  EXPECT_EQ(FCalls, QStringList({QStringLiteral("QTY2"), QStringLiteral("pageno")}));

  // A matched dataset without the field, or a dataset part that matches nothing, leaves the
  // name to the callback.
  FCalls.clear();
  EXPECT_EQ(ErrorOf(QStringLiteral("Clients.Qty")),
            QStringLiteral("Field 'Clients.Qty' not found"));
  EXPECT_EQ(ErrorOf(QStringLiteral("Nowhere.City")),
            QStringLiteral("Field 'Nowhere.City' not found"));
  EXPECT_EQ(FCalls, QStringList({QStringLiteral("Clients.Qty"), QStringLiteral("Nowhere.City")}));

  // Without a callback an unknown name is an error; without a data manager every name goes
  // to the callback.
  EXPECT_THROW(EvaluateValue(FManager.get(), QStringLiteral("QTY2"), {}), EDatabaseError);
  EXPECT_EQ(EvaluateValue(nullptr, QStringLiteral("QTY2"), Resolver()).AsInteger(), 99);
  EXPECT_THROW(EvaluateValue(nullptr, QStringLiteral("Qty"), Resolver()), EDatabaseError);

  // The field is read at evaluation time, on the current record.
  FOrders->Next();
  EXPECT_EQ(Eval(QStringLiteral("Orders.Qty")).AsInteger(), 3);
}

// A manager with no datasets, or with an entry that has a caption but no dataset, finds nothing.
// Only the entry holding FOrders is searched, and a null manager also returns null.
TEST_F(ExprParserTest, GetFieldByNameSkipsEntriesWithoutDataset) {
  TLXRDataManager manager(nullptr);
  EXPECT_EQ(GetFieldByName(&manager, QStringLiteral("Qty")), nullptr);
  TLXRDataset* empty = manager.Datasets()->Add();
  empty->SetCaption(QStringLiteral("Orders"));
  EXPECT_EQ(GetFieldByName(&manager, QStringLiteral("Qty")), nullptr);
  EXPECT_EQ(GetFieldByName(&manager, QStringLiteral("Orders.Qty")), nullptr);
  manager.Datasets()->Add()->SetDataset(FOrders.get());
  EXPECT_EQ(GetFieldByName(&manager, QStringLiteral("Qty")), FOrders->FindField("Qty"));
  EXPECT_EQ(GetFieldByName(&manager, QStringLiteral("Orders.Qty")), FOrders->FindField("Qty"));
  EXPECT_EQ(GetFieldByName(nullptr, QStringLiteral("Qty")), nullptr);
  // Only 255 characters of the field part count.
  EXPECT_EQ(GetFieldByName(&manager, QStringLiteral("Orders.Qty") + QString(300, u' ')), nullptr);
  EXPECT_EQ(GetFieldByName(&manager, QStringLiteral("Orders.") + QString(255, u'x') + "Qty"),
            nullptr);
}

// Byte fields have no class. Largeint gets a class at or above dcFirstOther that differs from
// Single's. Single counts as non-numeric and TimeStamp as non-dated for the parser's type rules.
TEST_F(ExprParserTest, FieldClassesFollowTheFieldTypes) {
  EXPECT_EQ(FieldTypeDataClass(ftString), dcText);
  EXPECT_EQ(FieldTypeDataClass(ftWideString), dcText);
  EXPECT_EQ(FieldTypeDataClass(ftMemo), dcBlob);
  EXPECT_EQ(FieldTypeDataClass(ftAutoInc), dcInteger);
  EXPECT_EQ(FieldTypeDataClass(ftCurrency), dcFloat);
  EXPECT_EQ(FieldTypeDataClass(ftBCD), dcBCD);
  EXPECT_EQ(FieldTypeDataClass(ftWord), dcWord);
  EXPECT_EQ(FieldTypeDataClass(ftByte), dcUnknown);
  EXPECT_GE(FieldTypeDataClass(ftLargeint), dcFirstOther);
  EXPECT_NE(FieldTypeDataClass(ftLargeint), FieldTypeDataClass(ftSingle));
  EXPECT_FALSE(IsNumericClass(FieldTypeDataClass(ftSingle)));
  EXPECT_FALSE(IsDatedClass(FieldTypeDataClass(ftTimeStamp)));
}

}  // namespace
}  // namespace lxr
