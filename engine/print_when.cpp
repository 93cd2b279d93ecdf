/*
 * Registers TLXPrintWhen with the class system, declares its eight properties with their getters,
 * setters and defaults, and copies them from one instance to another.
 */
#include "engine/print_when.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TLXPrintWhen, TPersistent)

void TLXPrintWhen::DeclareProperties(TPropertyTable& table) {
  using C = TLXPrintWhen;
  table.For<C>()
      .Boolean("RepeatedValues", &C::RepeatedValues, &C::SetRepeatedValues, true)
      .Boolean("RePrintOnNewPage", &C::RePrintOnNewPage, &C::SetRePrintOnNewPage, false)
      .Boolean("OnGroupChange", &C::OnGroupChange, &C::SetOnGroupChange, false)
      .String("GroupName", &C::GroupName, &C::SetGroupName)
      .Boolean("OnOverflow", &C::OnOverflow, &C::SetOnOverflow, false)
      .Boolean("RemoveBlankLine", &C::RemoveBlankLine, &C::SetRemoveBlankLine, false)
      .String("ShowIf", &C::ShowIf, &C::SetShowIf)
      .String("HideWhen", &C::HideWhen, &C::SetHideWhen);
}

void TLXPrintWhen::Assign(const TPersistent* source) {
  auto* s = dynamic_cast<const TLXPrintWhen*>(source);
  // A null source, or one of another class, fails the dynamic_cast and is handed to
  // TPersistent::Assign.
  if (!s) {
    TPersistent::Assign(source);
    return;
  }
  // Each of the eight fields is copied one by one, so a field added to the class needs a line here
  // too.
  FRepeatedValues = s->FRepeatedValues;
  FRePrintOnNewPage = s->FRePrintOnNewPage;
  FOnGroupChange = s->FOnGroupChange;
  FGroupName = s->FGroupName;
  FOnOverflow = s->FOnOverflow;
  FRemoveBlankLine = s->FRemoveBlankLine;
  FShowIf = s->FShowIf;
  FHideWhen = s->FHideWhen;
}

}  // namespace lxr
