/*
 * Builds the object inspector's row model as a flat vector, with no widget involved: row 0 is a
 * fixed header line, and each listed property gets one record row after it. The rows of any
 * sub-object a property holds follow directly after that property's row, one level deeper. Open
 * and closed state lives in the rows themselves: a hidden row has height 0, and toggling walks the
 * run of deeper rows after the clicked one. RowObject and ObjectInParentRow read only this vector,
 * so they need BuildInspectorLines to have filled it. The file also formats colour cells and works
 * out the text a value-list choice commits.
 */
#include "designer/inspector/inspector_rows.h"

#include <algorithm>

#include "designer/inspector/property_access.h"
#include "platform/core/strings.h"
#include "platform/graphics/picture.h"

namespace lxr {

TTypeKinds InspectedKinds() {
  // tkClass is in the set, so object-valued properties get rows and can open sub-rows.
  return {tkInteger, tkInt64, tkFloat, tkUString, tkEnumeration, tkSet, tkVariant, tkClass};
}

std::vector<const TPropInfo*> InspectedProperties(const TObject& Object, TTypeKinds Kinds) {
  std::vector<const TPropInfo*> listed;
  for (const TPropInfo* p : Object.ClassType().Properties())
    if (p && Kinds.Contains(p->Kind)) listed.push_back(p);
  // A stable sort keeps the class's own order for names that differ only in letter case, such as
  // "Width" and "width".
  std::stable_sort(listed.begin(), listed.end(), [](const TPropInfo* a, const TPropInfo* b) {
    return QString::compare(a->Name, b->Name, Qt::CaseInsensitive) < 0;
  });
  return listed;
}

QString PropertyCellText(const TObject* Object, const QString& Name, TObject** SubObject) {
  const Variant value = GetPropertyDisplayValue(Object, Name, true, SubObject);
  // Null becomes an empty QString rather than whatever text the variant would give.
  return value.IsNull() ? QString() : value.AsString();
}

namespace {

// Appends Object's rows at Level and, below each, the rows of the object its property holds.
// Answers the number of rows added for Object's own properties.
int AddObjectRows(TInspectorLines& Lines, TObject* Object, TObject* Inspected, TTypeKinds Kinds,
                  int Level, int RowHeight) {
  // For the top-level call, a null Inspected adds no rows, so BuildInspectorLines answers false.
  if (!Object) return 0;
  const std::vector<const TPropInfo*> props = InspectedProperties(*Object, Kinds);
  for (const TPropInfo* p : props) {
    TInspectorLine line;
    line.HasRecord = true;
    line.Row.pi = p;
    line.Row.Level = Level;
    // A null ParentObject marks the inspected object's own rows; RowObject then falls back to the
    // object it is given.
    line.Row.ParentObject = Object == Inspected ? nullptr : Object;
    // Only level-0 rows start visible; sub-rows start at height 0 until their parent row is
    // opened.
    line.Height = Level == 0 ? RowHeight : 0;
    TObject* sub = nullptr;
    line.Value = PropertyCellText(Object, p->Name, &sub);
    Lines.push_back(std::move(line));
    // The row is reached by index, not by reference, because the recursion below appends to Lines
    // and may reallocate it.
    const int row = int(Lines.size()) - 1;
    // ObjectInParentRow scans from this row back to row 1 for sub as a ParentObject; a match means
    // sub's rows are already open above, so it is not opened again.
    const bool opens = sub && !ObjectAs<TStrings>(sub) && !ObjectAs<TPicture>(sub) &&
                       !ObjectInParentRow(Lines, sub, row);
    if (opens) {
      const int added = AddObjectRows(Lines, sub, Inspected, Kinds, Level + 1, RowHeight);
      // HasChildren is set only when the sub-object listed at least one property, so an empty
      // sub-object shows no glyph.
      Lines[size_t(row)].Row.HasChildren = added > 0;
    }
  }
  // Counts only Object's own properties, not the rows added for its sub-objects.
  return int(props.size());
}

}  // namespace

bool BuildInspectorLines(TInspectorLines& Lines, TObject* Inspected, TTypeKinds Kinds,
                         int FixedHeight, int RowHeight) {
  Lines.clear();
  TInspectorLine fixed;
  fixed.Height = FixedHeight;
  Lines.push_back(fixed);
  // The fixed row goes in first, so property rows start at index 1, which RowObject,
  // ObjectInParentRow and ToggleInspectorRow rely on.
  return AddObjectRows(Lines, Inspected, Inspected, Kinds, 0, RowHeight) > 0;
}

bool ObjectInParentRow(const TInspectorLines& Lines, const TObject* Object, int Row) {
  // Starts at Row or the last row, whichever is smaller, and stops before the fixed row 0.
  for (int r = std::min(Row, int(Lines.size()) - 1); r >= 1; --r)
    if (Lines[size_t(r)].HasRecord && Lines[size_t(r)].Row.ParentObject == Object) return true;
  return false;
}

TObject* RowObject(const TInspectorLines& Lines, int Row, TObject* Inspected) {
  // Row 0, out-of-range rows and rows without a record have no object.
  if (Row < 1 || Row >= int(Lines.size()) || !Lines[size_t(Row)].HasRecord) return nullptr;
  TObject* parent = Lines[size_t(Row)].Row.ParentObject;
  return parent ? parent : Inspected;
}

bool ToggleInspectorRow(TInspectorLines& Lines, int Row, int RowHeight) {
  if (Row < 1 || Row >= int(Lines.size())) return false;
  TLXROIRow& clicked = Lines[size_t(Row)].Row;
  if (!Lines[size_t(Row)].HasRecord || !clicked.HasChildren) return false;
  clicked.Expanded = !clicked.Expanded;
  const bool expanding = clicked.Expanded;
  const int level = clicked.Level;
  const size_t first = size_t(Row) + 1;
  // The clicked row's sub-rows are the run of following rows with a deeper Level; the first row at
  // the same level or shallower ends it.
  for (size_t r = first; r < Lines.size() && Lines[r].Row.Level > level; ++r) {
    TInspectorLine& line = Lines[r];
    if (expanding) {
      // Only rows that share the first sub-row's ParentObject become visible, which are the direct
      // sub-object's own rows. For example, opening a level-0 row that holds an object shows its
      // level-1 rows, while the level-2 rows beneath them stay at height 0.
      if (line.Row.ParentObject == Lines[first].Row.ParentObject) line.Height = RowHeight;
    } else {
      line.Height = 0;
      // Nested rows are also marked closed, so reopening them later starts collapsed, which
      // matches their zero heights.
      if (line.Row.HasChildren) line.Row.Expanded = false;
    }
  }
  return true;
}

bool IsColorProperty(const TPropInfo& Prop) {
  // Matches on the property's type name, ignoring letter case.
  return Prop.TypeName.compare(QLatin1String("TColor"), Qt::CaseInsensitive) == 0;
}

QString ColorCellText(TColor Color) {
  const TColor rgb = ColorToRGB(Color);
  // With %.2x each channel becomes two lower-case hex digits, so red 255, green 128 and blue 0
  // give "R:ff G:80 B:00".
  return QString::asprintf("R:%.2x G:%.2x B:%.2x", unsigned(GetRValue(rgb)),
                           unsigned(GetGValue(rgb)), unsigned(GetBValue(rgb)));
}

QString ValueListCommitText(const TPropInfo& Prop, int Index, const QString& ItemText) {
  if (Prop.Kind != tkEnumeration) return ItemText;
  // A sorted list's place is not the value: the name's ordinal is, where the name is known.
  const int ordinal = Prop.EnumType ? Prop.EnumType->ValueOf(ItemText) : -1;
  // For a sorted list ["Center", "Left", "Right"], choosing "Left" at index 1 writes the ordinal
  // EnumType gives for "Left", not 1. The index is used only when the name is unknown or there is
  // no EnumType.
  return QString::number(ordinal >= 0 ? ordinal : Index);
}

}  // namespace lxr
