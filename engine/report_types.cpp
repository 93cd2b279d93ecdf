/*
 * Declares the streamed properties of the report's calculations, highlights, variables, parameters
 * and outlines, and gives each a typed Assign that copies its own fields from a source of the same
 * class and passes any other source to the base class. Collection items copy inside their
 * collection's update bracket through InUpdate. TLXRCalculation::StateChanged decides whether a
 * calculation takes a record, given the names of the group and variable that changed.
 * TLXRVariable::ValueChanged compares a variable's current value with its previous one.
 */
#include "engine/report_types.h"

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TLXRCalculation, TPersistent)
LXR_IMPLEMENT_CLASS(TLXRHighLight, TCollectionItem)
LXR_IMPLEMENT_CLASS(TLXRHighLights, TOwnedCollection)
LXR_IMPLEMENT_CLASS(TLXRVariable, TCollectionItem)
LXR_IMPLEMENT_CLASS(TLXRVariables, TOwnedCollection)
LXR_IMPLEMENT_CLASS(TLXRParameter, TCollectionItem)
LXR_IMPLEMENT_CLASS(TLXRParameters, TOwnedCollection)
LXR_IMPLEMENT_CLASS(TLXROutline, TCollectionItem)
LXR_IMPLEMENT_CLASS(TLXROutlines, TOwnedCollection)

namespace {
// Items copy inside an update bracket of their collection, so listeners hear of it once.
template <class Fn>
void InUpdate(TCollectionItem* item, Fn&& fn) {
  TCollection* coll = item->Collection();
  if (coll) coll->BeginUpdate();
  // EndUpdate runs on both the normal and the exception path, so the collection's update count
  // stays balanced even when a copy throws; an item outside any collection copies with no bracket.
  try {
    fn();
  } catch (...) {
    if (coll) coll->EndUpdate();
    throw;
  }
  if (coll) coll->EndUpdate();
}
}  // namespace

// ---------------------------------------------------------------------------------------------
// TLXRCalculation

void TLXRCalculation::DeclareProperties(TPropertyTable& table) {
  using C = TLXRCalculation;
  table.For<C>()
      .String("ResetGroup", &C::ResetGroup, &C::SetResetGroup)
      .Enum("ResetType", &C::ResetType, &C::SetResetType, rtEndReport)
      .Enum("CalcType", &C::CalcType, &C::SetCalcType, ctNothing)
      .Enum("Calculate", &C::Calculate, &C::SetCalculate, rcOnEveryRow)
      .String("GroupChange", &C::GroupChange, &C::SetGroupChange)
      .String("VariableChange", &C::VariableChange, &C::SetVariableChange);
}

void TLXRCalculation::Assign(const TPersistent* source) {
  auto* s = dynamic_cast<const TLXRCalculation*>(source);
  // A source of another class, or null, goes to the base Assign, which decides whether it can copy
  // it.
  if (!s) {
    TPersistent::Assign(source);
    return;
  }
  FResetGroup = s->FResetGroup;
  FCalcType = s->FCalcType;
  FResetType = s->FResetType;
  FCalculate = s->FCalculate;
  FGroupChange = s->FGroupChange;
  FVariableChange = s->FVariableChange;
}

// With rcOnEveryRow the record counts only when neither name is given. RestartPageTotals passes
// two empty names, so it restarts such calculations. With rcGroupChange and FGroupChange "G1", an
// AGroupChanged of "G1" returns true, and so does any other name SameText treats as equal. A
// calculation whose FGroupChange is empty also matches the empty name RestartPageTotals passes.
bool TLXRCalculation::StateChanged(const QString& AGroupChanged,
                                   const QString& AVariableChanged) const {
  switch (FCalculate) {
    case rcOnEveryRow:
      return AGroupChanged.isEmpty() && AVariableChanged.isEmpty();
    case rcGroupChange:
      return SameText(FGroupChange, AGroupChanged);
    case rcVariableChange:
      return SameText(FVariableChange, AVariableChanged);
  }
  // Reached only when FCalculate holds a value outside the three cases; such a calculation never
  // takes the record.
  return false;
}

// ---------------------------------------------------------------------------------------------
// Highlights

TLXRHighLight::TLXRHighLight(TCollection* collection)
    : TCollectionItem(collection), FFont(std::make_unique<TFont>()) {
  FFont->SetName(QStringLiteral("Arial"));
}

void TLXRHighLight::DeclareProperties(TPropertyTable& table) {
  using C = TLXRHighLight;
  table.For<C>()
      .String("Expression", &C::Expression, &C::SetExpression)
      .Object<TFont>("Font", &C::Font, &C::SetFont)
      .Integer("Color", &C::Color, &C::SetColor)
      .Type("TColor", &ColorIdents());
}

void TLXRHighLight::Assign(const TPersistent* source) {
  auto* s = dynamic_cast<const TLXRHighLight*>(source);
  if (!s) {
    TCollectionItem::Assign(source);
    return;
  }
  InUpdate(this, [&] {
    FExpression = s->FExpression;
    FFont->Assign(s->FFont.get());
    FColor = s->FColor;
  });
}

TLXRHighLights::TLXRHighLights(TComponent* owner)
    : TTypedCollection(owner, TLXRHighLight::StaticClass()), FLXRControl(owner) {}

// ---------------------------------------------------------------------------------------------
// Variables

TLXRVariable::TLXRVariable(TCollection* collection)
    : TCollectionItem(collection), FCalculation(std::make_unique<TLXRCalculation>()) {}

void TLXRVariable::DeclareProperties(TPropertyTable& table) {
  using C = TLXRVariable;
  // PrevValue and CurValue are written only when their Stored predicates allow it.
  table.For<C>()
      .String("Expression", &C::Expression, &C::SetExpression)
      .Object<TLXRCalculation>("Calculation", &C::Calculation, &C::SetCalculation)
      .String("Name", &C::Name, &C::SetName)
      .VariantProp("PrevValue", &C::PrevValue, &C::SetPrevValue)
      .Stored(&C::PrevValueStored)
      .VariantProp("CurValue", &C::CurValue, &C::SetCurValue)
      .Stored(&C::CurValueStored);
}

void TLXRVariable::Assign(const TPersistent* source) {
  auto* s = dynamic_cast<const TLXRVariable*>(source);
  if (!s) {
    TCollectionItem::Assign(source);
    return;
  }
  // Only the definition is copied: PrevValue and CurValue keep this variable's own values.
  InUpdate(this, [&] {
    FExpression = s->FExpression;
    FCalculation->Assign(s->FCalculation.get());
    FName = s->FName;
  });
}

// An unnamed variable shows the collection item's default display name instead of an empty one.
QString TLXRVariable::DisplayName() const {
  return FName.isEmpty() ? TCollectionItem::DisplayName() : FName;
}

bool TLXRVariable::ValueChanged() const {
  // An empty value on either side counts as a change, so a variable that has not yet held two
  // values always reports one.
  if (VarIsEmpty(FCurValue) || VarIsEmpty(FPrevValue)) return true;
  const bool curNull = VarIsNull(FCurValue), prevNull = VarIsNull(FPrevValue);
  // Two nulls are equal. A null against a non-null is a change, for example a null previous value
  // against a current value of 5. Only two non-null values reach the comparison below.
  if (curNull || prevNull) return curNull != prevNull;
  try {
    // For example, a current value of 3 against a previous value of 3 gives vrEqual, so no change
    // is reported.
    return VarCompareValue(FCurValue, FPrevValue) != vrEqual;
  } catch (const Exception&) {
    return true;  // values that cannot be compared count as a change
  }
}

TLXRVariables::TLXRVariables(TComponent* owner)
    : TTypedCollection(owner, TLXRVariable::StaticClass()), FLXRControl(owner) {}

// ---------------------------------------------------------------------------------------------
// Parameters

TLXRParameter::TLXRParameter(TCollection* collection)
    : TCollectionItem(collection), FParamPromptValues(std::make_unique<TStringList>()) {}

void TLXRParameter::DeclareProperties(TPropertyTable& table) {
  using C = TLXRParameter;
  table.For<C>()
      .String("DisplayLabel", &C::DisplayLabel, &C::SetDisplayLabel)
      .String("Name", &C::Name, &C::SetName)
      .VariantProp("Value", &C::Value, &C::SetValue)
      .Object<TStrings>("ParamPromptValues", &C::ParamPromptValues, &C::SetParamPromptValues)
      .Enum("ParameterEditor", &C::ParameterEditor, &C::SetParameterEditor)
      .Enum("ParameterMode", &C::ParameterMode, &C::SetParameterMode);
}

void TLXRParameter::Assign(const TPersistent* source) {
  auto* s = dynamic_cast<const TLXRParameter*>(source);
  if (!s) {
    TCollectionItem::Assign(source);
    return;
  }
  InUpdate(this, [&] {
    FName = s->FName;
    FDisplayLabel = s->FDisplayLabel;
    FValue = s->FValue;
    FParamPromptValues->Assign(s->FParamPromptValues.get());
    FParameterEditor = s->FParameterEditor;
    FParameterMode = s->FParameterMode;
  });
}

QString TLXRParameter::DisplayName() const {
  return FName.isEmpty() ? TCollectionItem::DisplayName() : FName;
}

TLXRParameters::TLXRParameters(TComponent* owner)
    : TTypedCollection(owner, TLXRParameter::StaticClass()), FReport(owner) {}

// Scans the items in order and returns the first whose Name equals value exactly, with case
// counted; nullptr when none does. The scan is linear in the number of parameters.
TLXRParameter* TLXRParameters::ParamByName(const QString& value) const {
  for (int i = 0; i < Count(); ++i)
    if ((*this)[i]->Name() == value) return (*this)[i];
  return nullptr;
}

// ---------------------------------------------------------------------------------------------
// Outlines

void TLXROutline::DeclareProperties(TPropertyTable& table) {
  using C = TLXROutline;
  table.For<C>()
      .String("Text", &C::Text, &C::SetText)
      .Integer("PageNo", &C::PageNo, &C::SetPageNo)
      .Integer("BarNo", &C::BarNo, &C::SetBarNo)
      .Integer("Top", &C::Top, &C::SetTop);
}

void TLXROutline::Assign(const TPersistent* source) {
  auto* s = dynamic_cast<const TLXROutline*>(source);
  if (!s) {
    TCollectionItem::Assign(source);
    return;
  }
  InUpdate(this, [&] {
    FText = s->FText;
    FPageNo = s->FPageNo;
    FBarNo = s->FBarNo;
    FTop = s->FTop;
  });
}

TLXROutlines::TLXROutlines(TComponent* owner)
    : TTypedCollection(owner, TLXROutline::StaticClass()), FPrintComponent(owner) {}

}  // namespace lxr
