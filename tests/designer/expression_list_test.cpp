/*
 * Tests a list whose item 0 holds a free expression and whose later items are the known field
 * names. Loading an expression that is not one of the fields puts it in item 0; loading a listed
 * field empties item 0 and selects that field. Builder text updates the list by the same rule. The
 * QComboBox overloads show the same list on a combo box and read back the selected text.
 */
#include <gtest/gtest.h>

#include <QComboBox>

#include "designer/widgets/expression_list.h"

using namespace lxr;

namespace {

// These are the field names that follow the free item, so every case expects them at indices 1 and
// 2 in this order.
const QStringList kFields{"Orders.id", "Orders.amount"};

TEST(ExpressionList, LoadingPutsAnUnlistedExpressionFirstAndEmptiesItOtherwise) {
  struct Case {
    QString expression;
    TFreeFirstList expected;
  } cases[] = {
      {"Orders.amount", {{"", "Orders.id", "Orders.amount"}, 2}},
      {"Orders.amount * 2", {{"Orders.amount * 2", "Orders.id", "Orders.amount"}, 0}},
      {"", {{"", "Orders.id", "Orders.amount"}, 0}},
  };
  // "Orders.amount" is listed, so item 0 stays empty and index 2 is selected. An empty expression
  // selects the empty item 0, so SelectedText gives back the loaded expression in every case.
  for (const Case& c : cases) {
    const TFreeFirstList list = LoadFreeFirstList(kFields, c.expression);
    EXPECT_EQ(list, c.expected) << c.expression.toStdString();
    EXPECT_EQ(list.SelectedText(), c.expression);
  }
}

TEST(ExpressionList, TheBuilderTextSelectsAListedItemOrTakesTheFirst) {
  struct Case {
    QString loaded, built;
    TFreeFirstList expected;
  } cases[] = {
      // A listed field chosen by the builder empties the free item.
      {"x + 1", "Orders.id", {{"", "Orders.id", "Orders.amount"}, 1}},
      // Anything else replaces the free item.
      {"Orders.id", "y", {{"y", "Orders.id", "Orders.amount"}, 0}},
      {"x", "", {{"", "Orders.id", "Orders.amount"}, 0}},
  };
  for (const Case& c : cases) {
    TFreeFirstList list = LoadFreeFirstList(kFields, c.loaded);
    // For example, building "Orders.id" after loading "x + 1" drops "x + 1" from item 0 and
    // selects index 1.
    ApplyBuilderText(list, c.built);
    EXPECT_EQ(list, c.expected) << c.built.toStdString();
  }
}

TEST(ExpressionList, AComboShowsTheListAndGivesTheSelectedTextBack) {
  QComboBox combo;
  // This expression is not listed, so the combo holds three items, with the expression as item 0.
  LoadExpressionList(&combo, kFields, "Orders.amount / 2");
  EXPECT_EQ(combo.count(), 3);
  EXPECT_EQ(SelectedExpression(&combo), "Orders.amount / 2");
  // The text is a listed field, so item 0 is cleared and the selection moves to that field.
  ApplyBuilderText(&combo, "Orders.amount");
  EXPECT_EQ(combo.itemText(0), "");
  EXPECT_EQ(SelectedExpression(&combo), "Orders.amount");
}

}  // namespace
