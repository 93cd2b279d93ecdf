#pragma once

// The object inspector's rows as data: which published properties an object lists, the rows of
// an object and of the sub-objects its properties hold, opening and closing sub-rows, and the
// texts a value cell shows and commits. No widget is involved, so each rule is tested alone.

#include <QString>
#include <vector>

#include "platform/core/typeinfo.h"
#include "platform/graphics/color.h"

namespace lxr {

using TTypeKinds = TSet<TTypeKind>;

// Every kind of property the inspector lists: all but events and the unknown kind.
TTypeKinds InspectedKinds();

// The record of one grid row.
struct TLXROIRow {
  const TPropInfo* pi = nullptr;
  // The sub-object that owns the property; null for the inspected object's own properties.
  TObject* ParentObject = nullptr;
  // The property holds an object whose rows follow at the next level.
  bool HasChildren = false;
  bool Expanded = false;
  int Level = 0;
};

// One grid row: its record (none for the fixed row 0), the value cell's text and its height.
struct TInspectorLine {
  TLXROIRow Row;
  bool HasRecord = false;
  QString Value;
  int Height = 0;
};

// The inspector's rows: row 0 is the fixed row, the others carry a record.
using TInspectorLines = std::vector<TInspectorLine>;

// Object's published properties whose kind is in Kinds, sorted by name (letter case aside).
std::vector<const TPropInfo*> InspectedProperties(const TObject& Object, TTypeKinds Kinds);

// The text a value cell shows for Object's property Name: its display text, empty for Null.
// SubObject receives the object an object property holds.
QString PropertyCellText(const TObject* Object, const QString& Name, TObject** SubObject = nullptr);

// Rebuilds Lines for Inspected: the fixed row of FixedHeight, then each listed property at level
// 0 of RowHeight, each followed by the collapsed rows (height 0) of the object it holds, one level
// deeper. String lists and pictures are not opened; an object already opened above is not opened
// again, which ends cycles and repeated references. Value cells hold the property's display text
// (empty for Null). True when Inspected has at least one listed property.
bool BuildInspectorLines(TInspectorLines& Lines, TObject* Inspected, TTypeKinds Kinds,
                         int FixedHeight, int RowHeight);

// True when one of the rows from Row up to row 1 has Object as its ParentObject.
bool ObjectInParentRow(const TInspectorLines& Lines, const TObject* Object, int Row);

// The object whose property row Row shows: its ParentObject, else Inspected. Null for a row
// without a record.
TObject* RowObject(const TInspectorLines& Lines, int Row, TObject* Inspected);

// Opens or closes the sub-rows of Row when it has children; false (nothing changed) otherwise.
// Opening shows the sub-object's own rows (RowHeight) and leaves deeper rows hidden; closing
// hides every deeper row and closes the rows with children among them.
bool ToggleInspectorRow(TInspectorLines& Lines, int Row, int RowHeight);

// A property of the colour type: drawn as a swatch with its red, green and blue digits.
bool IsColorProperty(const TPropInfo& Prop);
// "R:rr G:gg B:bb" of a colour, system colours converted first; two lower-case hex digits each.
QString ColorCellText(TColor Color);

// What choosing item Index (text ItemText) of a value list writes: for enumerations and
// Booleans the value's ordinal (the ordinal of the name, the item's index for a name the type
// does not know), the item's text for any other list.
QString ValueListCommitText(const TPropInfo& Prop, int Index, const QString& ItemText);

}  // namespace lxr
