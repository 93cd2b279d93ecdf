#pragma once

// The designer component: the report to design, the user's designer preferences and the list of
// selected printable objects. Execute opens the designer window modally over the report;
// DesignReport does the same with a designer of its own.

#include <functional>
#include <vector>

#include "engine/report.h"
#include "platform/core/component.h"
#include "platform/core/export_macro.h"
#include "platform/graphics/color.h"

namespace lxr {

class TLXRControl;

// The tool bars of the designer window. Stored as a number, member n is bit n (31: all five).
LXR_ENUM(TLXRDToolbar, rtStandard, rtFont, rtFrame, rtElement, rtAlignment)
using TLXRDToolbars = TSet<TLXRDToolbar>;

// The designer preferences. Every property reads and writes its field with no side effect.
class LXR_EXPORT TLXRDOptions : public TPersistent {
  LXR_OBJECT(TLXRDOptions, TPersistent)
 public:
  TLXRDOptions();
  static void DeclareProperties(TPropertyTable& table);
  // Copies the twelve published options from other designer options; curPalette, the state of
  // an open window, stays.
  void Assign(const TPersistent* Source) override;

  bool DisplayGrid() const { return FDisplayGrid; }
  void SetDisplayGrid(bool v) { FDisplayGrid = v; }
  bool SnapToGrid() const { return FSnapToGrid; }
  void SetSnapToGrid(bool v) { FSnapToGrid = v; }
  int GridSizeX() const { return FGridSizeX; }
  void SetGridSizeX(int v) { FGridSizeX = v; }
  int GridSizeY() const { return FGridSizeY; }
  void SetGridSizeY(int v) { FGridSizeY = v; }
  bool ShowBandTitle() const { return FShowBandTitle; }
  void SetShowBandTitle(bool v) { FShowBandTitle = v; }
  bool Flat() const { return FFlat; }
  void SetFlat(bool v) { FFlat = v; }
  bool AutoSaveOptions() const { return FAutoSaveOptions; }
  void SetAutoSaveOptions(bool v) { FAutoSaveOptions = v; }
  bool CreateBackup() const { return FCreateBackup; }
  void SetCreateBackup(bool v) { FCreateBackup = v; }
  bool ShowExplorer() const { return FShowExplorer; }
  void SetShowExplorer(bool v) { FShowExplorer = v; }
  bool ShowInspector() const { return FShowInspector; }
  void SetShowInspector(bool v) { FShowInspector = v; }
  TLXRDToolbars Toolbars() const { return FToolbars; }
  void SetToolbars(TLXRDToolbars v) { FToolbars = v; }
  TColor Color() const { return FColor; }
  void SetColor(TColor v) { FColor = v; }

  // The grid spacing the page view divides by: sizes below 1 count as 8.
  int GridStepX() const { return FGridSizeX < 1 ? 8 : FGridSizeX; }
  int GridStepY() const { return FGridSizeY < 1 ? 8 : FGridSizeY; }

  // The element palette's current tool: 0 the arrow, 1 none, n >= 2 the printable-object class
  // registered at index n - 2.
  int curPalette = 0;

 private:
  bool FDisplayGrid = true;
  bool FSnapToGrid = false;
  int FGridSizeX = 8;
  int FGridSizeY = 8;
  bool FShowBandTitle = false;
  bool FFlat = true;
  TColor FColor = 0xDDDDDD;
  bool FAutoSaveOptions = false;
  bool FCreateBackup = true;
  bool FShowExplorer = false;
  bool FShowInspector = true;
  TLXRDToolbars FToolbars = TLXRDToolbars{rtStandard, rtFont, rtFrame, rtElement, rtAlignment};
};

class LXR_EXPORT TLXRDesigner : public TComponent {
  LXR_OBJECT(TLXRDesigner, TComponent)
 public:
  explicit TLXRDesigner(TComponent* AOwner = nullptr);
  ~TLXRDesigner() override;
  static void DeclareProperties(TPropertyTable& table);

  TLXReport* Report() const { return FReport; }
  void SetReport(TLXReport* Value);
  TLXRDOptions* Options() const { return FOptions.get(); }
  void SetOptions(const TLXRDOptions* Value);

  // The selection list: owned list, objects not owned. An object freed while listed leaves the
  // list (and the change event fires), so the list never holds a freed object.
  const std::vector<TLXRControl*>& SelectedList() const { return FSelected; }
  int SelectedCount() const { return static_cast<int>(FSelected.size()); }
  // The i-th selected object; null outside the list.
  TLXRControl* GetSelected(int i) const;
  void ClearSelected();
  void AddSelected(TLXRControl* cntr);
  void DeleteSelected(TLXRControl* cntr);
  void ToggleSelected(TLXRControl* cntr);
  // Makes the list hold exactly Selected: the objects listed before keep their order, the others
  // follow in Selected's. The change event fires once, and only when the list changed.
  void SetSelectedList(const std::vector<TLXRControl*>& Selected);
  // For every band of Report in order: the band is unselected, then each of its objects is
  // selected and added (lxSelect), unselected and deleted (lxUnSelect), or inverted and toggled
  // (lxRevert); lxBandUnSelect leaves the objects and the list alone. Nothing without a report.
  void SelectElements(TLXRSelectMode SelectMode);
  // Fired after every change of the selection list.
  TNotifyEvent OnSelectedChange;

  // Opens the designer window modally over Report; nothing without a report.
  void Execute();
  // Reads the template a user opens in the window into Report; without it the report reads it
  // alone. A program that binds the report to data of its own binds each template so. Answers
  // what the user is to be told once the template is shown (nothing when empty).
  using TLoadReportEvent = std::function<QString(TLXReport& Report, const QString& FileName)>;
  TLoadReportEvent OnLoadReport;
  // Whether Report lives on after the window closes with all that was done to it (a form in a
  // development environment holds it and stores it): closing the window then asks nothing.
  // Otherwise closing a changed report asks whether to save it first.
  bool ReportKeptOnClose = false;

 protected:
  // A freed report or selected object is let go; a report inserted beside the designer while it
  // has one becomes its report. (An insertion is recognised once the new component is whole:
  // inserted after its construction, as a form adds a component dropped on it.)
  void Notification(TComponent* AComponent, TOperation Operation) override;

 private:
  void Listed(TLXRControl* cntr);
  void Unlisted(TLXRControl* cntr);
  void Changed();

  TLXReport* FReport = nullptr;
  std::unique_ptr<TLXRDOptions> FOptions;
  std::vector<TLXRControl*> FSelected;
};

// Designs Report with a designer of its own that reads and writes the saved layout;
// ReportKeptOnClose as the designer's.
LXR_EXPORT void DesignReport(TLXReport* Report, bool ReportKeptOnClose = false);

// Registers the designer's classes for streaming (a form holding a designer reads back), and
// takes them back.
LXR_EXPORT void RegisterDesignerClasses();
LXR_EXPORT void UnRegisterDesignerClasses();

// Start-up of a program with the designer: the engine with its windows, then the designer's
// classes. Counted like the engine's pair.
LXR_EXPORT void InitializeDesigner();
LXR_EXPORT void FinalizeDesigner();

// Runs InitializeDesigner for its lifetime.
class LXR_EXPORT TDesignerScope {
 public:
  TDesignerScope() { InitializeDesigner(); }
  ~TDesignerScope() { FinalizeDesigner(); }
  TDesignerScope(const TDesignerScope&) = delete;
  TDesignerScope& operator=(const TDesignerScope&) = delete;
};

}  // namespace lxr
