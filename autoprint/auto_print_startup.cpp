/*
 * Starts and stops the table printers with a use count. Every call starts or stops the engine UI,
 * while the printer classes are registered only on the first InitializeAutoPrint and unregistered
 * when the last matching FinalizeAutoPrint runs.
 */
#include "autoprint/auto_print_startup.h"

#include <span>

#include "autoprint/print_data.h"
#include "autoprint/print_grid.h"
#include "autoprint/print_text.h"
#include "engine/ui/ui_startup.h"

namespace lxr {

namespace {

int gAutoPrintStarts = 0;

std::span<const TClass* const> AutoPrintClasses() {
  static const TClass* const classes[] = {
      &TLXRStyle::StaticClass(),          &TLXRACalculation::StaticClass(),
      &TLXRACalculations::StaticClass(),  &TLXPrintData::StaticClass(),
      &TLXPrintStringGrid::StaticClass(), &TLXPrintListView::StaticClass(),
      &TLXPrintText::StaticClass()};
  return classes;
}

}  // namespace

void RegisterAutoPrintClasses() {
  for (const TClass* c : AutoPrintClasses())
    if (!IsClassRegistered(*c)) RegisterClass(*c);
}

void UnRegisterAutoPrintClasses() {
  for (const TClass* c : AutoPrintClasses())
    if (IsClassRegistered(*c)) UnRegisterClass(*c);
}

void InitializeAutoPrint() {
  InitializeEngineUi();
  // Post-increment: only the call that finds the count at zero registers the classes.
  if (gAutoPrintStarts++ > 0) return;
  RegisterAutoPrintClasses();
}

void FinalizeAutoPrint() {
  // An unpaired finalize finds the count at zero and leaves it there.
  if (gAutoPrintStarts > 0 && --gAutoPrintStarts == 0) UnRegisterAutoPrintClasses();
  FinalizeEngineUi();
}

}  // namespace lxr
