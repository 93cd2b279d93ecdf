/*
 * Defines the designer's option set, the designer component that links to one report, and that
 * component's list of selected controls. TLXRDOptions registers its flags and grid sizes with the
 * property table. The designer owns one options object, and SetOptions assigns into it rather than
 * replacing it. The report link is kept through free notifications: SetReport registers,
 * Notification drops the pointer when that report is removed, and the destructor unregisters. The
 * selection methods add, remove or toggle controls and call OnSelectedChange, when it is set,
 * after a change or a clear.
 */
#include "designer/designer_component.h"

#include <algorithm>

#include "engine/band.h"
#include "engine/control.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TLXRDOptions, TPersistent)
LXR_IMPLEMENT_CLASS(TLXRDesigner, TComponent)

TLXRDOptions::TLXRDOptions() = default;

void TLXRDOptions::DeclareProperties(TPropertyTable& table) {
  using C = TLXRDOptions;
  table.For<C>()
      .Boolean("DisplayGrid", &C::DisplayGrid, &C::SetDisplayGrid)
      .Boolean("SnapToGrid", &C::SnapToGrid, &C::SetSnapToGrid)
      .Integer("GridSizeX", &C::GridSizeX, &C::SetGridSizeX)
      .Integer("GridSizeY", &C::GridSizeY, &C::SetGridSizeY)
      .Boolean("ShowBandTitle", &C::ShowBandTitle, &C::SetShowBandTitle)
      .Boolean("Flat", &C::Flat, &C::SetFlat)
      .Boolean("AutoSaveOptions", &C::AutoSaveOptions, &C::SetAutoSaveOptions)
      .Boolean("CreateBackup", &C::CreateBackup, &C::SetCreateBackup, true)
      .Boolean("ShowExplorer", &C::ShowExplorer, &C::SetShowExplorer)
      .Boolean("ShowInspector", &C::ShowInspector, &C::SetShowInspector, true);
  // Toolbars (default all five) and Color (default $DDDDDD) are declared with the designer's
  // streaming; see the designer component's source.
}

TLXRDesigner::TLXRDesigner(TComponent* AOwner)
    : TComponent(AOwner), FOptions(std::make_unique<TLXRDOptions>()) {}

TLXRDesigner::~TLXRDesigner() {
  if (FReport) FReport->RemoveFreeNotification(this);
}

void TLXRDesigner::DeclareProperties(TPropertyTable& table) { (void)table; }

// Returning on the same report keeps its registration from being removed and added again.
// Otherwise the notification moves from the old report to the new one.
void TLXRDesigner::SetReport(TLXReport* Value) {
  if (Value == FReport) return;
  if (FReport) FReport->RemoveFreeNotification(this);
  FReport = Value;
  if (FReport) FReport->FreeNotification(this);
}

void TLXRDesigner::SetOptions(const TLXRDOptions* Value) { FOptions->Assign(Value); }

void TLXRDesigner::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  // Clearing the pointer keeps the destructor and SetReport from calling into a report that is
  // being removed.
  if (Operation == opRemove && AComponent == FReport) FReport = nullptr;
}

TLXRControl* TLXRDesigner::GetSelected(int i) const {
  // An index outside 0..count-1, such as -1 or SelectedCount(), yields nullptr.
  return i < 0 || i >= SelectedCount() ? nullptr : FSelected[size_t(i)];
}

void TLXRDesigner::ClearSelected() {
  while (!FSelected.empty()) FSelected.pop_back();
  if (OnSelectedChange) OnSelectedChange(this);
}

void TLXRDesigner::AddSelected(TLXRControl* cntr) {
  // A control that is already selected is not added twice and raises no event.
  if (std::find(FSelected.begin(), FSelected.end(), cntr) != FSelected.end()) return;
  FSelected.push_back(cntr);
  if (OnSelectedChange) OnSelectedChange(this);
}

void TLXRDesigner::DeleteSelected(TLXRControl* cntr) {
  auto it = std::find(FSelected.rbegin(), FSelected.rend(), cntr);
  if (it == FSelected.rend()) return;
  // std::next(it).base() turns the reverse iterator into a forward iterator at the same element.
  FSelected.erase(std::next(it).base());
  if (OnSelectedChange) OnSelectedChange(this);
}

void TLXRDesigner::ToggleSelected(TLXRControl* cntr) {
  auto it = std::find(FSelected.begin(), FSelected.end(), cntr);
  if (it != FSelected.end())
    FSelected.erase(it);
  else
    FSelected.push_back(cntr);
  if (OnSelectedChange) OnSelectedChange(this);
}

void TLXRDesigner::SelectElements(TLXRSelectMode SelectMode) {
  if (!FReport) return;
  (void)SelectMode;
}

}  // namespace lxr
