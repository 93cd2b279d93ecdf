/*
 * Checks a cached expression tree: Get parses the text against a data manager and a name resolver,
 * then hands back the same tree until the text, the manager or something the parse used changes,
 * while ParseCount counts the parses. Each test calls Get around a change and checks both the
 * value and the count.
 */
#include "engine/parsed_expression.h"

#include <gtest/gtest.h>

#include <functional>

#include "tests/engine/expr_fixture.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

using ParsedExpression = ExprFixture;

// The same tree serves every record: the values follow the current record while the count stays 1,
// so fields are read at evaluation, not at parse.
TEST_F(ParsedExpression, IsParsedOnceAndFollowsTheRecord) {
  TLXRParsedExpression tree;
  std::vector<double> values;
  for (FOrders->First(); !FOrders->Eof(); FOrders->Next())
    values.push_back(tree.Get(FManager.get(), QStringLiteral("Orders.Amount * 2"), Resolver())
                         .Evaluate()
                         .AsDouble());
  EXPECT_EQ(values, (std::vector<double>{21.0, 40.0}));
  EXPECT_EQ(tree.ParseCount(), 1);
}

TEST_F(ParsedExpression, IsParsedAgainWhenWhatItWasBuiltFromChanged) {
  struct Case {
    const char* what;
    const char* text;
    std::function<void()> change;
    bool parsedAgain;
    double value;  // after the change, on the first record
  };
  // Each case parses once, applies its change and asks again; parsedAgain says whether that second
  // Get must reparse, and value is what it then yields on the first record.
  const Case cases[] = {
      {"nothing", "Orders.Qty + 1", [] {}, false, 3},
      {"a caption", "Clients.City",
       [this] { FManager->Datasets()->GetDataset(1)->SetCaption("Buyers"); }, true, 0},
      {"closed and opened again", "Orders.Qty + 1",
       [this] {
         FOrders->Close();
         FOrders->Open();
       },
       false, 3},
      {"a field fewer", "Orders.Qty + 1",
       [this] {
         FOrders->Close();
         delete FOrders->FindField(QStringLiteral("Calc"));
         FOrders->Open();
       },
       true, 3},
      {"a dataset fewer", "Orders.Qty + 1", [this] { FManager->Datasets()->Delete(1); }, true, 3},
      {"the dataset gone", "Clients.City", [this] { FCustomers.reset(); }, true, 0},
      {"a variable's value", "V1 + 1",
       [this] { FVariables[QStringLiteral("V1")].second = Variant("200"); }, true, 201},
      {"a variable's value kept", "V1 + 1", [] {}, false, 101},
  };
  for (const Case& c : cases) {
    // The fixture is rebuilt per case, so a deleted field or dataset does not reach the next case.
    TearDown();
    SetUp();
    // Reset before the first parse, so the last case gives 100 + 1 = 101 without reparsing.
    FVariables[QStringLiteral("V1")].second = Variant("100");
    TLXRParsedExpression tree;
    const QString text = QString::fromUtf8(c.text);
    FOrders->First();
    tree.Get(FManager.get(), text, Resolver());
    c.change();
    if (QByteArray(c.text) == "Clients.City") {
      // The caption or the dataset is gone: the name no longer resolves.
      EXPECT_THROW(tree.Get(FManager.get(), text, Resolver()), EDatabaseError) << c.what;
      EXPECT_EQ(tree.ParseCount(), 1) << c.what;
      continue;
    }
    // The change may have closed and reopened Orders, so the record is chosen again.
    FOrders->First();
    const Variant value = tree.Get(FManager.get(), text, Resolver()).Evaluate();
    EXPECT_EQ(tree.ParseCount(), c.parsedAgain ? 2 : 1) << c.what;
    EXPECT_EQ(value.AsDouble(), c.value) << c.what;
  }
}

TEST_F(ParsedExpression, AnotherTextOrManagerIsParsedAnew) {
  TLXRParsedExpression tree;
  tree.Get(FManager.get(), QStringLiteral("Orders.Qty"), Resolver());
  EXPECT_EQ(tree.Get(FManager.get(), QStringLiteral("Orders.Name"), Resolver()).Evaluate(),
            Variant("Anna"));
  // A second manager holding only the customers dataset, where a bare field name resolves.
  TLXRDataManager other(nullptr);
  other.Datasets()->Add()->SetDataset(FCustomers.get());
  EXPECT_EQ(tree.Get(&other, QStringLiteral("Name"), Resolver()).Evaluate(), Variant("Acme"));
  EXPECT_EQ(tree.ParseCount(), 3);
  // Clear drops the cached tree, so the same text and manager parse a fourth time.
  tree.Clear();
  tree.Get(&other, QStringLiteral("Name"), Resolver());
  EXPECT_EQ(tree.ParseCount(), 4);
}

TEST_F(ParsedExpression, TheResolverHearsEachNameOncePerCallAsAFreshParseWould) {
  const QString text = QStringLiteral("V1 + V2 + V1");
  EvaluateValue(FManager.get(), text, Resolver());
  const QStringList fresh = FCalls;
  ASSERT_EQ(fresh.size(), 3);
  TLXRParsedExpression tree;
  // V1 changes once, between the second and third rounds, hence two parses; the resolver still
  // hears the same three names each round, and the result is 2 * V1 + 15, e.g. 215 for 100.
  for (const char* value : {"100", "100", "300", "300"}) {
    FCalls.clear();
    FVariables[QStringLiteral("V1")].second = Variant(value);
    const Variant result = tree.Get(FManager.get(), text, Resolver()).Evaluate();
    EXPECT_EQ(FCalls, fresh) << value;
    EXPECT_EQ(result.AsDouble(), 2 * QByteArray(value).toDouble() + 15) << value;
  }
  EXPECT_EQ(tree.ParseCount(), 2);
}

TEST_F(ParsedExpression, AParseErrorLeavesNothingBehind) {
  TLXRParsedExpression tree;
  // Failed parses leave the count at 0 and cache nothing; the valid text that follows parses
  // normally.
  for (int i = 0; i < 2; ++i)
    EXPECT_THROW(tree.Get(FManager.get(), QStringLiteral("Orders.Nope"), Resolver()),
                 EDatabaseError);
  EXPECT_EQ(tree.ParseCount(), 0);
  EXPECT_EQ(tree.Get(FManager.get(), QStringLiteral("Orders.Qty"), Resolver()).Evaluate(),
            Variant(2));
}

}  // namespace
}  // namespace lxr
