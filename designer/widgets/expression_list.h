#pragma once

// The expression list with a free first item, shared by the expression, band, image and group
// dialogs: a drop-down of the report's dataset-field expressions whose item 0 holds an
// expression that is not among them. The rules live in pure functions on TFreeFirstList; the
// combo-box functions only mirror a list into a QComboBox and back.

#include <QString>
#include <QStringList>

class QComboBox;

namespace lxr {

struct TFreeFirstList {
  QStringList Items;
  int Selected = -1;

  // The text of the selected item; empty when none is selected.
  QString SelectedText() const;
  bool operator==(const TFreeFirstList&) const = default;
};

// Fields listed, Expression loaded: an expression equal to a listed field selects that field
// and puts an empty item in front; any other expression (also an empty one) becomes item 0 and
// is selected.
TFreeFirstList LoadFreeFirstList(const QStringList& Fields, const QString& Expression);
// The expression builder returned Text: an equal item after position 0 is selected and item 0
// emptied; otherwise item 0 becomes Text and is selected.
void ApplyBuilderText(TFreeFirstList& List, const QString& Text);

// The list into Combo (items and selection) and back.
void ShowFreeFirstList(QComboBox* Combo, const TFreeFirstList& List);
TFreeFirstList FreeFirstListOf(const QComboBox* Combo);
// Loads Fields and Expression into Combo; ApplyBuilderText on Combo; the selected item's text.
void LoadExpressionList(QComboBox* Combo, const QStringList& Fields, const QString& Expression);
void ApplyBuilderText(QComboBox* Combo, const QString& Text);
QString SelectedExpression(const QComboBox* Combo);

}  // namespace lxr
