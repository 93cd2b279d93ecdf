#pragma once

// The printable objects that print text: a label (its display name), an expression (the value of
// an expression over fields, variables, parameters and system data, optionally formatted and
// accumulated) and system data (date, time, document properties, page and line numbers). All
// three share the label's drawing: alignment inside the frame, word wrap, rotation by whole
// degrees, and growth to the text's height when stretched.

#include <QString>
#include <memory>

#include "engine/control.h"
#include "engine/parsed_expression.h"
#include "engine/report_types.h"
#include "engine/texts.h"
#include "platform/core/export_macro.h"

namespace lxr {

class LXR_EXPORT TLXRLabel : public TLXRControl {
  LXR_OBJECT(TLXRLabel, TLXRControl)
 public:
  explicit TLXRLabel(TComponent* AOwner);
  static void DeclareProperties(TPropertyTable& table);

  // CurValue := the display name.
  void UpdateCurValue() override;
  TRecordValue RecordValue() const override { return rvOwn; }
  // Draws or measures the text (see Draw of the base). With Stretch the answer is the text's
  // height plus the frame; a value that is not due counts as no text.
  int Draw(TCanvas& ACanvas, TRect& ARect, int intBandHeight, unsigned Flags) override;
  // The text printed for Value.
  virtual QString GetValueForShow(TCanvas& ACanvas, const Variant& Value);
  // Drawing leaves the value as the one printed last.
  bool CanPassUndrawn() const override;
  void PassUndrawn() override { SetPrevValue(CurValue()); }

  bool WordWrap() const { return FWordWrap; }
  void SetWordWrap(bool Value);
  // Degrees counter-clockwise; a value below 0 or from 360 on becomes 0.
  int Angle() const { return FAngle; }
  void SetAngle(int Value);
  bool Stretch() const { return FStretch; }
  void SetStretch(bool Value);

 protected:
  // Lays Text out in ARect by alignment and angle and draws (or measures) it; answers the
  // height of the text.
  int DoDrawText(TCanvas& ACanvas, const TRect& ARect, unsigned Flags, const QString& Text);

 private:
  int DoDrawUnrotatedText(TCanvas& ACanvas, const TRect& ARect, unsigned Flags,
                          const QString& Text);
  bool FWordWrap = true;
  int FAngle = 0;
  bool FStretch = true;
};

class LXR_EXPORT TLXRExpression : public TLXRLabel {
  LXR_OBJECT(TLXRExpression, TLXRLabel)
 public:
  explicit TLXRExpression(TComponent* AOwner);
  ~TLXRExpression() override;
  static void DeclareProperties(TPropertyTable& table);

  // CurValue := the expression's value for the current record: a plain field's own text when
  // there is neither format nor calculation, else the formatted or accumulated value. The
  // expression is parsed once and evaluated per record.
  void UpdateCurValue() override;
  TRecordValue RecordValue() const override { return rvExpression; }
  // While preparing: the value through the display format; in the designer as a label.
  QString GetValueForShow(TCanvas& ACanvas, const Variant& Value) override;
  // Whether the expression names the page, bar or column number (any case), whose value a
  // new page changes.
  bool NamesPagePosition() const;

  const QString& Expression() const { return FExpression; }
  // An empty display name takes the expression's text.
  void SetExpression(const QString& Value);
  const QString& Format() const { return FFormat; }
  void SetFormat(const QString& Value) { FFormat = Value; }
  TLXRCalculation* Calculation() const { return FCalculation.get(); }
  void SetCalculation(const TLXRCalculation* Value) { FCalculation->Assign(Value); }
  // How many values the running average has taken (kept aside by dry runs).
  int ValueCount() const { return FValueCount; }
  void SetValueCount(int Value) { FValueCount = Value; }

 private:
  QString FExpression;
  QString FFormat;
  std::unique_ptr<TLXRCalculation> FCalculation;
  TLXRParsedExpression FTree;
  // How many values the running average has taken since its last start.
  int FValueCount = 0;
  // NamesPagePosition's answer and the text it is for.
  mutable QString FPositionText;
  mutable bool FPositionKnown = false;
  mutable bool FNamesPosition = false;
};

class LXR_EXPORT TLXRSysData : public TLXRLabel {
  LXR_OBJECT(TLXRSysData, TLXRLabel)
 public:
  explicit TLXRSysData(TComponent* AOwner);
  static void DeclareProperties(TPropertyTable& table);

  // CurValue := the kind's value as text: date kinds as a day count, numbers in decimal.
  void UpdateCurValue() override;
  QString GetValueForShow(TCanvas& ACanvas, const Variant& Value) override;

  TLXRSysDataType SysData() const { return FSysData; }
  // A format left at the old kind's default follows to the new kind's default; the display
  // name becomes the kind's name (made unique in the report).
  void SetSysData(TLXRSysDataType Value);
  const QString& Format() const { return FFormat; }
  void SetFormat(const QString& Value) { FFormat = Value; }

 private:
  TLXRSysDataType FSysData = sdDate;
  QString FFormat;
};

// Registers the text objects for streaming, in the order the designer offers them.
LXR_EXPORT void RegisterTextObjectClasses();

}  // namespace lxr
