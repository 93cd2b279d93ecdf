/*
 * Inspects components through their published properties to find data grids, their datasets,
 * column collections, selections and the field behind each column. Each probe first narrows the
 * component to a control, then reads properties by name. Every read that may raise is wrapped so
 * that it yields null or false instead. PropIsDBGrid decides the kind of grid, and the other
 * getters read the properties that kind publishes. GridShowsLines and GridShowsTitles read options
 * only from the platform's own grid class.
 */
#include "autoprint/grid_probe.h"

#include "platform/core/collection.h"
#include "platform/core/propaccess.h"
#include "platform/core/strings.h"
#include "platform/data/dataset.h"
#include "platform/ui/grids.h"

namespace lxr {

namespace {

const TCustomControl* AsControl(const TComponent* c) {
  // A null component and a non-control component both give null, and every public function returns
  // early on that.
  return dynamic_cast<const TCustomControl*>(c);
}

bool HasObjectProp(const TObject& obj, const char* name) {
  const TPropInfo* p = GetPropInfo(obj, QLatin1String(name));
  // A property that exists but is not an object (for example a string) counts as absent.
  return p && p->Kind == tkClass;
}

TObject* ObjectProp(const TObject& obj, const char* name) {
  try {
    return HasObjectProp(obj, name) ? GetObjectProp(obj, QLatin1String(name)) : nullptr;
  } catch (const std::exception&) {
    return nullptr;
  }
}

bool IsStringKind(const TPropInfo* p) {
  return p && p->Kind == tkUString;
}

}  // namespace

bool PropIsDBGrid(const TComponent* AComponent, bool& IsWW, bool& IsTMS) {
  IsWW = false;
  IsTMS = false;
  const TCustomControl* control = AsControl(AComponent);
  // A published DataSource object is required for every kind of grid.
  if (!control || !HasObjectProp(*control, "DataSource")) return false;
  // Columns is tested first. A control that publishes Columns is a grid only if its items publish
  // FieldName, and it is rejected then even when it also has Selected or Fields.
  if (HasObjectProp(*control, "Columns")) {
    const auto* columns = dynamic_cast<const TCollection*>(ObjectProp(*control, "Columns"));
    return columns && columns->ItemClass().FindProperty(QStringLiteral("FieldName"));
  }
  if (HasObjectProp(*control, "Selected")) {
    IsWW = true;
    return true;
  }
  if (HasObjectProp(*control, "Fields")) {
    IsTMS = true;
    return true;
  }
  return false;
}

TDataSet* GetPropAsDataSet(const TComponent* AComponent) {
  const TCustomControl* control = AsControl(AComponent);
  if (!control) return nullptr;
  const auto* source = dynamic_cast<const TDataSource*>(ObjectProp(*control, "DataSource"));
  // A DataSource of any other class gives null, the same as having no source.
  return source ? source->DataSet() : nullptr;
}

TObject* GetPropAsColumns(const TComponent* AComponent) {
  const TCustomControl* control = AsControl(AComponent);
  if (!control || !HasObjectProp(*control, "DataSource")) return nullptr;
  // Any property named Columns decides which property is read, whatever its kind. A Columns
  // property that is not an object gives null here; it does not fall back to Fields.
  if (GetPropInfo(*control, QStringLiteral("Columns"))) return ObjectProp(*control, "Columns");
  return ObjectProp(*control, "Fields");
}

TStrings* GetPropAsSelected(const TComponent* AComponent) {
  const TCustomControl* control = AsControl(AComponent);
  if (!control || !HasObjectProp(*control, "DataSource")) return nullptr;
  return dynamic_cast<TStrings*>(ObjectProp(*control, "Selected"));
}

TObject* GetPropAsSelectedList(const TComponent* AComponent) {
  const TCustomControl* control = AsControl(AComponent);
  // Unlike the other getters, this one does not require DataSource.
  return control ? ObjectProp(*control, "SelectedRows") : nullptr;
}

TField* GetColumnField(const TComponent* Grid, int Index, bool CheckVisible) {
  TDataSet* ds = GetPropAsDataSet(Grid);
  // A column's field exists only while its dataset is open, so an inactive dataset gives null.
  if (!ds || !ds->Active()) return nullptr;
  const auto* columns = dynamic_cast<const TCollection*>(GetPropAsColumns(Grid));
  if (!columns || Index < 0 || Index >= columns->Count()) return nullptr;
  const TCollectionItem* item = columns->Items(Index);
  try {
    // A FieldName property that is missing or not a string gives null and does not look the field
    // up.
    if (!IsStringKind(GetPropInfo(*item, QStringLiteral("FieldName")))) return nullptr;
    if (CheckVisible) {
      const TPropInfo* visible = GetPropInfo(*item, QStringLiteral("Visible"));
      // Visible is honoured only when it is a Boolean enumeration. Ordinal 0 means false, so such
      // a column is hidden; a Visible property of any other shape is ignored.
      if (visible && visible->Kind == tkEnumeration &&
          visible->TypeName == QLatin1String("Boolean") &&
          GetOrdProp(*item, QStringLiteral("Visible")) == 0)
        return nullptr;
    }
    return ds->FindField(GetStrProp(*item, QStringLiteral("FieldName")));
  } catch (const std::exception&) {
    return nullptr;
  }
}

void FillGridList(const TComponent* AComponent, TStrings* List) {
  if (!AComponent || !List) return;
  // The search goes depth first over owned components. A grid's name is added before the names of
  // anything it owns.
  for (int i = 0; i < AComponent->ComponentCount(); ++i) {
    const TComponent* c = AComponent->Components(i);
    bool ww = false, tms = false;
    if (PropIsDBGrid(c, ww, tms)) List->Add(c->Name());
    // The search descends into every control, grid or not, so grids placed inside panels are found
    // as well.
    if (AsControl(c)) FillGridList(c, List);
  }
}

bool GridShowsLines(const TComponent* Grid, bool Vertical) {
  if (const auto* g = dynamic_cast<const TDBGrid*>(Grid))
    return g->Options().Contains(Vertical ? dgColLines : dgRowLines);
  return true;
}

bool GridShowsTitles(const TComponent* Grid) {
  if (const auto* g = dynamic_cast<const TDBGrid*>(Grid)) return g->Options().Contains(dgTitles);
  return true;
}

}  // namespace lxr
