/*
 * Keeps the free-first list as a plain value. The pure functions edit Items and Selected, and the
 * combo wrappers copy a list into a QComboBox with its signals blocked and read it back.
 */
#include "designer/widgets/expression_list.h"

#include <QComboBox>
#include <QSignalBlocker>

namespace lxr {

QString TFreeFirstList::SelectedText() const {
  return Selected >= 0 && Selected < Items.size() ? Items[Selected] : QString();
}

TFreeFirstList LoadFreeFirstList(const QStringList& Fields, const QString& Expression) {
  TFreeFirstList list{Fields, -1};
  // Example: with Fields {A, B}, Expression B gives {"", A, B} with 2 selected, and Expression X
  // gives {X, A, B} with 0 selected. An empty expression never matches a field.
  const int at = Expression.isEmpty() ? -1 : static_cast<int>(Fields.indexOf(Expression));
  if (at >= 0) {
    list.Items.insert(0, QString());
    list.Selected = at + 1;
  } else {
    list.Items.insert(0, Expression);
    list.Selected = 0;
  }
  return list;
}

void ApplyBuilderText(TFreeFirstList& List, const QString& Text) {
  // An empty list gets a free item first, so Items[0] below always exists.
  if (List.Items.isEmpty()) List.Items.append(QString());
  // Searching from index 1 skips the free item, so Text found only at item 0 rewrites item 0
  // instead of matching it.
  const int at = static_cast<int>(List.Items.indexOf(Text, 1));
  if (at > 0) {
    List.Items[0].clear();
    List.Selected = at;
  } else {
    List.Items[0] = Text;
    List.Selected = 0;
  }
}

void ShowFreeFirstList(QComboBox* Combo, const TFreeFirstList& List) {
  // Blocking signals keeps clear and refill from firing index-change handlers during the rebuild.
  const QSignalBlocker block(Combo);
  Combo->clear();
  Combo->addItems(List.Items);
  Combo->setCurrentIndex(List.Selected);
}

TFreeFirstList FreeFirstListOf(const QComboBox* Combo) {
  TFreeFirstList list;
  for (int i = 0; i < Combo->count(); ++i) list.Items.append(Combo->itemText(i));
  list.Selected = Combo->currentIndex();
  return list;
}

void LoadExpressionList(QComboBox* Combo, const QStringList& Fields, const QString& Expression) {
  ShowFreeFirstList(Combo, LoadFreeFirstList(Fields, Expression));
}

void ApplyBuilderText(QComboBox* Combo, const QString& Text) {
  TFreeFirstList list = FreeFirstListOf(Combo);
  ApplyBuilderText(list, Text);
  ShowFreeFirstList(Combo, list);
}

QString SelectedExpression(const QComboBox* Combo) {
  return FreeFirstListOf(Combo).SelectedText();
}

}  // namespace lxr
