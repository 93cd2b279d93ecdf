#pragma once

#include <QString>
#include <memory>

#include "platform/core/collection.h"
#include "platform/core/component.h"
#include "platform/core/export_macro.h"
#include "platform/core/strings.h"
#include "platform/core/variant.h"
#include "platform/graphics/font.h"

namespace lxr {

LXR_ENUM(TCalcType, ctNothing, ctCount, ctSum, ctAverage, ctLowest, ctHighest)
LXR_ENUM(TResetType, rtEndReport, rtEndPage, rtEndGroup)
LXR_ENUM(TLXRCalculate, rcOnEveryRow, rcGroupChange, rcVariableChange)
LXR_ENUM(TLXRParameterEditor, peEdit, peMemo, peCheckBox, peCombobox, peListBox)
LXR_ENUM(TLXRParameterMode, pmAskAlways, pmAskUndefined)

// Settings of a running calculation: what to compute, when to compute it and when to reset.
class LXR_EXPORT TLXRCalculation : public TPersistent {
  LXR_OBJECT(TLXRCalculation, TPersistent)
 public:
  TLXRCalculation() = default;
  static void DeclareProperties(TPropertyTable& table);
  void Assign(const TPersistent* source) override;

  // Whether a new value must be computed for this step: an ordinary record step passes two
  // empty texts, a group change the group's expression, a variable change the variable's name.
  bool StateChanged(const QString& AGroupChanged, const QString& AVariableChanged) const;

  const QString& ResetGroup() const { return FResetGroup; }
  void SetResetGroup(const QString& v) { FResetGroup = v; }
  TCalcType CalcType() const { return FCalcType; }
  void SetCalcType(TCalcType v) { FCalcType = v; }
  TResetType ResetType() const { return FResetType; }
  void SetResetType(TResetType v) { FResetType = v; }
  TLXRCalculate Calculate() const { return FCalculate; }
  void SetCalculate(TLXRCalculate v) { FCalculate = v; }
  const QString& GroupChange() const { return FGroupChange; }
  void SetGroupChange(const QString& v) { FGroupChange = v; }
  const QString& VariableChange() const { return FVariableChange; }
  void SetVariableChange(const QString& v) { FVariableChange = v; }

 private:
  QString FResetGroup;
  TCalcType FCalcType = ctNothing;
  TResetType FResetType = rtEndReport;
  TLXRCalculate FCalculate = rcOnEveryRow;
  QString FGroupChange;
  QString FVariableChange;
};

// A conditional highlight: when Expression is true, the object prints in Font and Color.
class LXR_EXPORT TLXRHighLight : public TCollectionItem {
  LXR_OBJECT(TLXRHighLight, TCollectionItem)
 public:
  explicit TLXRHighLight(TCollection* collection);
  static void DeclareProperties(TPropertyTable& table);
  void Assign(const TPersistent* source) override;

  const QString& Expression() const { return FExpression; }
  void SetExpression(const QString& v) { FExpression = v; }
  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont* v) { FFont->Assign(v); }
  TColor Color() const { return FColor; }
  void SetColor(TColor v) { FColor = v; }

 private:
  QString FExpression;
  std::unique_ptr<TFont> FFont;
  TColor FColor = clWhite;
};

class LXR_EXPORT TLXRHighLights : public TTypedCollection<TLXRHighLight> {
  LXR_OBJECT(TLXRHighLights, TOwnedCollection)
 public:
  explicit TLXRHighLights(TComponent* owner);
  TComponent* LXRControl() const { return FLXRControl; }
  TLXRHighLight* GetHighLight(int index) const { return (*this)[index]; }
  void SetHighLight(int index, const TLXRHighLight* value) { GetHighLight(index)->Assign(value); }

 private:
  TComponent* FLXRControl;
};

// A report variable: an expression, optionally accumulated by a running calculation.
class LXR_EXPORT TLXRVariable : public TCollectionItem {
  LXR_OBJECT(TLXRVariable, TCollectionItem)
 public:
  explicit TLXRVariable(TCollection* collection);
  static void DeclareProperties(TPropertyTable& table);
  // Copies the expression, the calculation's settings and the name; never the values.
  void Assign(const TPersistent* source) override;
  QString DisplayName() const override;

  // True when either value is unassigned or the two differ (Null equals only Null).
  bool ValueChanged() const;

  const QString& Expression() const { return FExpression; }
  void SetExpression(const QString& v) { FExpression = v; }
  TLXRCalculation* Calculation() const { return FCalculation.get(); }
  void SetCalculation(const TLXRCalculation* v) { FCalculation->Assign(v); }
  const QString& Name() const { return FName; }
  void SetName(const QString& v) { FName = v; }
  const Variant& PrevValue() const { return FPrevValue; }
  void SetPrevValue(const Variant& v) { FPrevValue = v; }
  const Variant& CurValue() const { return FCurValue; }
  void SetCurValue(const Variant& v) { FCurValue = v; }
  // How many values the running calculation has taken since its last reset (for the average).
  int ValueCount() const { return FValueCount; }
  int* ValueCountRef() { return &FValueCount; }
  void SetValueCount(int v) { FValueCount = v; }

 private:
  bool PrevValueStored() const { return !VarIsNull(FPrevValue) && !VarIsEmpty(FPrevValue); }
  bool CurValueStored() const { return !VarIsNull(FCurValue) && !VarIsEmpty(FCurValue); }

  QString FExpression;
  std::unique_ptr<TLXRCalculation> FCalculation;
  QString FName;
  Variant FPrevValue = Variant::Null();
  Variant FCurValue = Variant::Null();
  int FValueCount = 0;
};

class LXR_EXPORT TLXRVariables : public TTypedCollection<TLXRVariable> {
  LXR_OBJECT(TLXRVariables, TOwnedCollection)
 public:
  explicit TLXRVariables(TComponent* owner);
  TComponent* LXRControl() const { return FLXRControl; }
  TLXRVariable* GetVariable(int index) const { return (*this)[index]; }
  void SetVariable(int index, const TLXRVariable* value) { GetVariable(index)->Assign(value); }

 private:
  TComponent* FLXRControl;
};

// A run-time parameter of a report, asked from the user before preparation.
class LXR_EXPORT TLXRParameter : public TCollectionItem {
  LXR_OBJECT(TLXRParameter, TCollectionItem)
 public:
  explicit TLXRParameter(TCollection* collection);
  static void DeclareProperties(TPropertyTable& table);
  void Assign(const TPersistent* source) override;
  QString DisplayName() const override;

  const QString& Name() const { return FName; }
  void SetName(const QString& v) { FName = v; }
  const QString& DisplayLabel() const { return FDisplayLabel; }
  void SetDisplayLabel(const QString& v) { FDisplayLabel = v; }
  const Variant& Value() const { return FValue; }
  void SetValue(const Variant& v) { FValue = v; }
  TLXRParameterEditor ParameterEditor() const { return FParameterEditor; }
  void SetParameterEditor(TLXRParameterEditor v) { FParameterEditor = v; }
  TLXRParameterMode ParameterMode() const { return FParameterMode; }
  void SetParameterMode(TLXRParameterMode v) { FParameterMode = v; }
  TStringList* ParamPromptValues() const { return FParamPromptValues.get(); }
  void SetParamPromptValues(const TStrings* v) { FParamPromptValues->Assign(v); }

 private:
  QString FName;
  QString FDisplayLabel;
  Variant FValue = Variant::Null();
  TLXRParameterEditor FParameterEditor = peEdit;
  TLXRParameterMode FParameterMode = pmAskAlways;
  std::unique_ptr<TStringList> FParamPromptValues;
};

class LXR_EXPORT TLXRParameters : public TTypedCollection<TLXRParameter> {
  LXR_OBJECT(TLXRParameters, TOwnedCollection)
 public:
  explicit TLXRParameters(TComponent* owner);
  TComponent* Report() const { return FReport; }
  TLXRParameter* GetParameter(int index) const { return (*this)[index]; }
  void SetParameter(int index, const TLXRParameter* value) { GetParameter(index)->Assign(value); }
  // The first parameter whose Name equals `value` exactly (case matters); null when none.
  TLXRParameter* ParamByName(const QString& value) const;

 private:
  TComponent* FReport;
};

// An entry of the prepared report's outline: a text and where on which page it points.
class LXR_EXPORT TLXROutline : public TCollectionItem {
  LXR_OBJECT(TLXROutline, TCollectionItem)
 public:
  explicit TLXROutline(TCollection* collection) : TCollectionItem(collection) {}
  static void DeclareProperties(TPropertyTable& table);
  void Assign(const TPersistent* source) override;

  const QString& Text() const { return FText; }
  void SetText(const QString& v) { FText = v; }
  int PageNo() const { return FPageNo; }
  void SetPageNo(int v) { FPageNo = v; }
  int BarNo() const { return FBarNo; }
  void SetBarNo(int v) { FBarNo = v; }
  int Top() const { return FTop; }
  void SetTop(int v) { FTop = v; }

 private:
  QString FText;
  int FPageNo = 0;
  int FBarNo = 0;
  int FTop = 0;
};

class LXR_EXPORT TLXROutlines : public TTypedCollection<TLXROutline> {
  LXR_OBJECT(TLXROutlines, TOwnedCollection)
 public:
  explicit TLXROutlines(TComponent* owner);
  TComponent* PrintComponent() const { return FPrintComponent; }

 private:
  TComponent* FPrintComponent;
};

}  // namespace lxr
