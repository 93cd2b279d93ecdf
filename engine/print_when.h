#pragma once

#include <QString>

#include "platform/core/export_macro.h"
#include "platform/core/object.h"
#include "platform/core/typeinfo.h"

namespace lxr {

// Print conditions of a band or printable object. ShowIf and HideWhen decide whether it prints;
// RepeatedValues is read by the text objects; the rest are kept for the designer.
class LXR_EXPORT TLXPrintWhen : public TPersistent {
  LXR_OBJECT(TLXPrintWhen, TPersistent)
 public:
  TLXPrintWhen() = default;
  static void DeclareProperties(TPropertyTable& table);
  void Assign(const TPersistent* source) override;

  bool RepeatedValues() const { return FRepeatedValues; }
  void SetRepeatedValues(bool v) { FRepeatedValues = v; }
  bool RePrintOnNewPage() const { return FRePrintOnNewPage; }
  void SetRePrintOnNewPage(bool v) { FRePrintOnNewPage = v; }
  bool OnGroupChange() const { return FOnGroupChange; }
  void SetOnGroupChange(bool v) { FOnGroupChange = v; }
  const QString& GroupName() const { return FGroupName; }
  void SetGroupName(const QString& v) { FGroupName = v; }
  bool OnOverflow() const { return FOnOverflow; }
  void SetOnOverflow(bool v) { FOnOverflow = v; }
  bool RemoveBlankLine() const { return FRemoveBlankLine; }
  void SetRemoveBlankLine(bool v) { FRemoveBlankLine = v; }
  const QString& ShowIf() const { return FShowIf; }
  void SetShowIf(const QString& v) { FShowIf = v; }
  const QString& HideWhen() const { return FHideWhen; }
  void SetHideWhen(const QString& v) { FHideWhen = v; }

 private:
  // The owner sets RepeatedValues at creation; its declared default is True.
  bool FRepeatedValues = false;
  bool FRePrintOnNewPage = false;
  bool FOnGroupChange = false;
  QString FGroupName;
  bool FOnOverflow = false;
  bool FRemoveBlankLine = false;
  QString FShowIf;
  QString FHideWhen;
};

}  // namespace lxr
