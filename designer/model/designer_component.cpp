/*
 * Holds the designer's stored preferences and its list of selected report objects. TLXRDOptions
 * keeps twelve display and behaviour settings, declares them for streaming and copies them in
 * Assign. TLXRDesigner owns one options object and points to a report and to the selected
 * controls. It asks each of them for free notification, so that Notification can drop a pointer
 * when that object is destroyed and, for a control, fire OnSelectedChange. Every change to the
 * list goes through Listed and Unlisted, which keep those notifications in step with the list, and
 * ends in Changed. RegisterDesignerClasses makes both classes known to streaming.
 */
#include "designer/model/designer_component.h"

#include <algorithm>
#include <span>
#include <utility>

#include "engine/band.h"
#include "engine/control.h"

namespace lxr {

LXR_IMPLEMENT_CLASS(TLXRDOptions, TPersistent)
LXR_IMPLEMENT_CLASS(TLXRDesigner, TComponent)

TLXRDOptions::TLXRDOptions() = default;

// The trailing Type call ties the TColor type name to ColorIdents().
void TLXRDOptions::DeclareProperties(TPropertyTable& table) {
  using C = TLXRDOptions;
  // Only the last four declare a default: the others are written whatever they hold.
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
      .Boolean("ShowInspector", &C::ShowInspector, &C::SetShowInspector, true)
      .Set("Toolbars", &C::Toolbars, &C::SetToolbars, "TLXRDToolbars", 31)
      .Integer("Color", &C::Color, &C::SetColor, 14540253)
      .Type("TColor", &ColorIdents());
}

// Nothing in the designer assigns options (streaming fills the owned object in place); a
// program that copies preferences from one designer to another gets all twelve.
void TLXRDOptions::Assign(const TPersistent* Source) {
  // A null source, or one that is not TLXRDOptions, gives null and is passed on to the base
  // Assign.
  const auto* other = ObjectAs<TLXRDOptions>(const_cast<TPersistent*>(Source));
  if (!other) {
    TPersistent::Assign(Source);
    return;
  }
  // Fields are copied directly, not through the setters.
  FDisplayGrid = other->FDisplayGrid;
  FSnapToGrid = other->FSnapToGrid;
  FGridSizeX = other->FGridSizeX;
  FGridSizeY = other->FGridSizeY;
  FShowBandTitle = other->FShowBandTitle;
  FFlat = other->FFlat;
  FAutoSaveOptions = other->FAutoSaveOptions;
  FCreateBackup = other->FCreateBackup;
  FShowExplorer = other->FShowExplorer;
  FShowInspector = other->FShowInspector;
  FToolbars = other->FToolbars;
  FColor = other->FColor;
}

// The options object is created here and never replaced, so SetOptions can always Assign into it.
TLXRDesigner::TLXRDesigner(TComponent* AOwner)
    : TComponent(AOwner), FOptions(std::make_unique<TLXRDOptions>()) {}

// Removing the notifications keeps the report and the still-selected controls from notifying a
// destroyed designer.
TLXRDesigner::~TLXRDesigner() {
  if (FReport) FReport->RemoveFreeNotification(this);
  for (TLXRControl* cntr : FSelected) cntr->RemoveFreeNotification(this);
}

void TLXRDesigner::DeclareProperties(TPropertyTable& table) {
  using C = TLXRDesigner;
  table.For<C>()
      .Component<TLXReport>("Report", &C::Report, &C::SetReport)
      .Object<TLXRDOptions>("Options", &C::Options, &C::SetOptions)
      .Event("OnSelectedChange", &C::OnSelectedChange);
}

// Assigning the same report returns early; otherwise the old report stops notifying before the new
// one starts.
void TLXRDesigner::SetReport(TLXReport* Value) {
  if (Value == FReport) return;
  if (FReport) FReport->RemoveFreeNotification(this);
  FReport = Value;
  if (FReport) FReport->FreeNotification(this);
}

// Values are copied into the owned object; no pointer to Value is kept.
void TLXRDesigner::SetOptions(const TLXRDOptions* Value) {
  FOptions->Assign(Value);
}

void TLXRDesigner::Notification(TComponent* AComponent, TOperation Operation) {
  TComponent::Notification(AComponent, Operation);
  if (Operation == opRemove) {
    if (AComponent == FReport) FReport = nullptr;
    // Pointers only are compared: the object may be half destroyed.
    auto it = std::find(FSelected.begin(), FSelected.end(), AComponent);
    // Only one entry is erased, because the list holds each control once.
    if (it != FSelected.end()) {
      FSelected.erase(it);
      Changed();
    }
  } else if (Operation == opInsert && FReport) {
    // Assigned, not unassigned, is the condition: a designer without a report stays so.
    if (auto* report = ObjectAs<TLXReport>(AComponent)) SetReport(report);
  }
}

// Every change to the selection ends here; the event fires only when a handler is set.
void TLXRDesigner::Changed() {
  if (OnSelectedChange) OnSelectedChange(this);
}

// The list holds each object once, and learns when a listed object is freed.
void TLXRDesigner::Listed(TLXRControl* cntr) {
  // No duplicate check is made here: callers make sure cntr is not already listed.
  FSelected.push_back(cntr);
  if (cntr) cntr->FreeNotification(this);
}

// Callers remove cntr from FSelected first; the notification stays when cntr is still listed, as
// with controls that SetSelectedList keeps.
void TLXRDesigner::Unlisted(TLXRControl* cntr) {
  if (cntr && std::find(FSelected.begin(), FSelected.end(), cntr) == FSelected.end())
    cntr->RemoveFreeNotification(this);
}

// An index out of range gives null rather than throwing.
TLXRControl* TLXRDesigner::GetSelected(int i) const {
  return i < 0 || i >= SelectedCount() ? nullptr : FSelected[size_t(i)];
}

void TLXRDesigner::ClearSelected() {
  // Popping before each Unlisted lets it see the control gone. Changed fires once, even when the
  // list was already empty.
  while (!FSelected.empty()) {
    TLXRControl* last = FSelected.back();
    FSelected.pop_back();
    Unlisted(last);
  }
  Changed();
}

void TLXRDesigner::AddSelected(TLXRControl* cntr) {
  // Adding a control that is already listed does nothing and fires no event.
  if (std::find(FSelected.begin(), FSelected.end(), cntr) != FSelected.end()) return;
  Listed(cntr);
  Changed();
}

void TLXRDesigner::DeleteSelected(TLXRControl* cntr) {
  auto it = std::find(FSelected.rbegin(), FSelected.rend(), cntr);
  if (it == FSelected.rend()) return;
  // std::next(it).base() is the forward iterator to the element the reverse search found.
  FSelected.erase(std::next(it).base());
  Unlisted(cntr);
  Changed();
}

void TLXRDesigner::ToggleSelected(TLXRControl* cntr) {
  auto it = std::find(FSelected.begin(), FSelected.end(), cntr);
  if (it != FSelected.end()) {
    FSelected.erase(it);
    Unlisted(cntr);
  } else {
    Listed(cntr);
  }
  Changed();
}

// Controls that stay keep their current order, and new ones follow in Selected's order, each once.
// Current [A, B, C] with Selected [C, D, A] gives [A, C, D].
void TLXRDesigner::SetSelectedList(const std::vector<TLXRControl*>& Selected) {
  auto in = [](const std::vector<TLXRControl*>& List, TLXRControl* c) {
    return std::find(List.begin(), List.end(), c) != List.end();
  };
  std::vector<TLXRControl*> list;
  for (TLXRControl* c : FSelected)
    if (in(Selected, c) && !in(list, c)) list.push_back(c);
  for (TLXRControl* c : Selected)
    if (!in(list, c)) list.push_back(c);
  // An unchanged list returns without firing Changed.
  if (list == FSelected) return;
  const std::vector<TLXRControl*> old = std::exchange(FSelected, {});
  // Listing the new list before unlisting the old lets Unlisted find kept controls still listed
  // and leave their notification in place.
  for (TLXRControl* c : list) Listed(c);
  for (TLXRControl* c : old) Unlisted(c);
  Changed();
}

void TLXRDesigner::SelectElements(TLXRSelectMode SelectMode) {
  // Without a report nothing happens, not even Changed.
  if (!FReport) return;
  // A copy: selecting repaints and tells the designer window, which must not change the list
  // being walked.
  const std::vector<TLXRBand*> bands = FReport->Bands();
  for (TLXRBand* band : bands) {
    // Every band is unselected in every mode; for lxBandUnSelect that is all that happens.
    band->SetSelected(false);
    for (int i = 0; i < band->Objects.Count(); ++i) {
      TLXRControl* object = band->Object(i);
      switch (SelectMode) {
        case lxSelect:
          object->SetSelected(true);
          AddSelected(object);
          break;
        case lxUnSelect:
          object->SetSelected(false);
          DeleteSelected(object);
          break;
        case lxRevert:
          // The object's flag and the designer's list are flipped separately, so they stay in step
          // only if they agreed beforehand.
          object->SetSelected(!object->Selected());
          ToggleSelected(object);
          break;
        case lxBandUnSelect:
          break;
      }
    }
  }
}

// ---------------------------------------------------------------------------------------------
// The classes for streaming

namespace {

// A static array, built once, lists the classes both register functions walk.
std::span<const TClass* const> DesignerClasses() {
  static const TClass* const classes[] = {&TLXRDOptions::StaticClass(),
                                          &TLXRDesigner::StaticClass()};
  return classes;
}

}  // namespace

void RegisterDesignerClasses() {
  // Classes that are already registered are skipped, so calling this twice registers nothing
  // twice.
  for (const TClass* c : DesignerClasses())
    if (!IsClassRegistered(*c)) RegisterClass(*c);
}

void UnRegisterDesignerClasses() {
  // Only classes that are registered are removed.
  for (const TClass* c : DesignerClasses())
    if (IsClassRegistered(*c)) UnRegisterClass(*c);
}

}  // namespace lxr
