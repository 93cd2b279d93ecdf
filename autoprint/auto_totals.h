#pragma once

// Totals under an auto-printed table: counts, sums, averages, lowest and highest values of
// expressions over the printed records, reset at the end of the report, per page or per break
// group, each printed under a chosen column with an optional caption.

#include <QString>
#include <memory>

#include "engine/report_types.h"
#include "platform/core/collection.h"
#include "platform/core/export_macro.h"
#include "platform/core/variant.h"
#include "platform/data/field.h"
#include "platform/graphics/font.h"

namespace lxr {

class TLXPrintData;
class TLXRParsedExpression;

class LXR_EXPORT TLXRACalculation : public TCollectionItem {
  LXR_OBJECT(TLXRACalculation, TCollectionItem)
 public:
  explicit TLXRACalculation(TCollection* collection);
  ~TLXRACalculation() override;
  static void DeclareProperties(TPropertyTable& table);
  // Copies every setting: expression, calculation, font, caption, columns, alignment and wrap.
  void Assign(const TPersistent* source) override;

  // True when either value is empty or they differ.
  bool ValueChanged() const;
  // Both values back to Null and the running count of an average restarted.
  void Reset();

  const QString& FieldName() const { return FFieldName; }
  void SetFieldName(const QString& v) { FFieldName = v; }
  TLXRCalculation* Calculation() const { return FCalculation.get(); }
  void SetCalculation(const TLXRCalculation* v) { FCalculation->Assign(v); }
  TFont* Font() const { return FFont.get(); }
  void SetFont(const TFont* v) { FFont->Assign(v); }
  TAlignment Alignment() const { return FAlignment; }
  void SetAlignment(TAlignment v) { FAlignment = v; }
  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool v) { FWordWrap = v; }
  int FieldColNum() const { return FFieldColNum; }
  void SetFieldColNum(int v) { FFieldColNum = v; }
  const QString& Caption() const { return FCaption; }
  void SetCaption(const QString& v) { FCaption = v; }
  int CaptionColNum() const { return FCaptionColNum; }
  void SetCaptionColNum(int v) { FCaptionColNum = v; }

  Variant PrevValue;   // the value when the total was last printed
  Variant CurValue;    // the running value
  int ValueCount = 0;  // values averaged since the last reset
  double Sum = 0;      // their sum
  // The expression parsed once per preparation.
  std::unique_ptr<TLXRParsedExpression> Parsed;

 private:
  QString FFieldName;
  std::unique_ptr<TLXRCalculation> FCalculation;
  std::unique_ptr<TFont> FFont;
  TAlignment FAlignment = taLeftJustify;
  bool FWordWrap = false;
  int FFieldColNum = 0;
  QString FCaption;
  int FCaptionColNum = 0;
};

class LXR_EXPORT TLXRACalculations : public TTypedCollection<TLXRACalculation> {
  LXR_OBJECT(TLXRACalculations, TOwnedCollection)
 public:
  explicit TLXRACalculations(TLXPrintData* owner);
  TLXPrintData* LXAReport() const { return FLXAReport; }
  TLXRACalculation* GetCalculation(int index) const { return (*this)[index]; }
  void SetCalculation(int index, const TLXRACalculation* value) {
    GetCalculation(index)->Assign(value);
  }

 private:
  TLXPrintData* FLXAReport;
};

// One break level: the field list whose change is a break and its values at the last two
// records.
struct LXR_EXPORT TLXRAGroup {
  QString FieldsList;
  Variant PrevValue;
  Variant CurValue;
  bool ValueChanged() const;
};

}  // namespace lxr
