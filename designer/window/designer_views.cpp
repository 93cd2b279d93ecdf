// How the designer's views follow the report: the page view, the report explorer, the object
// inspector and the tool bars each subscribe once to the window's document and show what a
// change left. No view keeps an object across a change that may have freed it: before a
// report's contents are replaced every view lets go, and after a structure change each reads
// the report again.
#include <QSignalBlocker>
#include <QTreeWidget>

#include "designer/explorer/report_explorer.h"
#include "designer/inspector/object_inspector.h"
#include "designer/model/designer_component.h"
#include "designer/pageview/page_view.h"
#include "designer/pageview/popup_menu.h"
#include "designer/window/report_designer.h"
#include "engine/band.h"
#include "engine/report.h"
#include "platform/ui/dialogs.h"

namespace lxr {

namespace {

// The band or object of Report that Object points at, found by address alone (Object may be
// gone); null when it is none of them.
TLXRControl* LiveControl(const TLXReport& Report, const TObject* Object) {
  if (!Object) return nullptr;
  for (TLXRBand* band : Report.Bands()) {
    if (band == Object) return band;
    for (int i = 0; i < band->Objects.Count(); ++i)
      if (band->Object(i) == Object) return band->Object(i);
  }
  return nullptr;
}

// What the tool windows show of the selection: Object when it is a selected band or object of
// the report, else the first selected object, else the first selected band.
TLXRControl* ShownSelection(const TLXReport& Report, const TObject* Object) {
  if (TLXRControl* named = LiveControl(Report, Object); named && named->Selected()) return named;
  if (TLXRControl* first = Report.GetFirstSelected()) return first;
  for (TLXRBand* band : Report.Bands())
    if (band->Selected()) return band;
  return nullptr;
}

// The variables-tree node holding Item (a variable or parameter); null for none.
QTreeWidgetItem* VariableNode(QTreeWidget* Tree, const TObject* Item) {
  if (!Item) return nullptr;
  for (int r = 0; r < Tree->topLevelItemCount(); ++r) {
    QTreeWidgetItem* root = Tree->topLevelItem(r);
    for (int c = 0; c < root->childCount(); ++c)
      if (NodeObject(root->child(c)) == Item) return root->child(c);
  }
  return nullptr;
}

}  // namespace

void TfrmReportDesigner::WireViews() {
  FDocument = std::make_unique<TDesignerDocument>(FLXRDesigner);
  FDocument->OnViewFailure = [this](std::exception_ptr Failure) {
    RunGuarded(this, [&] { std::rethrow_exception(Failure); });
  };
  FDocument->Subscribe(
      [this](TDesignChange Kind, TObject* Object) { FollowInPageView(Kind, Object); });
  FDocument->Subscribe(
      [this](TDesignChange Kind, TObject* Object) { FollowInExplorer(Kind, Object); });
  FDocument->Subscribe(
      [this](TDesignChange Kind, TObject* Object) { FollowInInspector(Kind, Object); });
  FDocument->Subscribe(
      [this](TDesignChange Kind, TObject* Object) { FollowInToolbars(Kind, Object); });
}

void TfrmReportDesigner::FollowInPageView(TDesignChange Kind, TObject* Object) {
  switch (Kind) {
    case TDesignChange::Releasing:
      if (FEditor) FEditor->EndRubberBand();
      if (FUi.pmLXRControl) FUi.pmLXRControl->SetPopupComponent(nullptr);
      FUi.ScrollBox->DetachAll();
      return;
    case TDesignChange::Structure:
      FUi.ScrollBox->Follow();
      return;
    case TDesignChange::Geometry:
    case TDesignChange::Property: {
      TLXReport* report = Report();
      if (TLXRControl* control = report ? LiveControl(*report, Object) : nullptr)
        control->Invalidate();
      else
        // The report's own settings: the page's size, margins and the bands' look.
        FUi.ScrollBox->Follow();
      return;
    }
    case TDesignChange::Selection:
      // A band or object repaints itself as it is selected.
      return;
  }
}

void TfrmReportDesigner::FollowInExplorer(TDesignChange Kind, TObject* Object) {
  if (!FUi.frmLXRExplorer) return;
  TfrmLXRExplorer& explorer = *FUi.frmLXRExplorer;
  TLXReport* report = Report();
  switch (Kind) {
    case TDesignChange::Releasing:
      // Every node that holds a band, variable or parameter goes before they may be freed.
      for (QTreeWidget* tree :
           {explorer.tvReportStructure, explorer.tvDataSources, explorer.tvVariables}) {
        const QSignalBlocker treeSignals(tree);
        const QSignalBlocker selectionSignals(tree->selectionModel());
        tree->clear();
      }
      return;
    case TDesignChange::Structure:
    case TDesignChange::Property: {
      // The explorer's own handler may still hold a node of the trees it asked to change.
      if (FExplorerBusy > 0) {
        PostExplorerRefill();
        return;
      }
      RefillExplorer();
      if (QTreeWidgetItem* node = VariableNode(explorer.tvVariables, Object)) {
        const QSignalBlocker selectionSignals(explorer.tvVariables->selectionModel());
        explorer.tvVariables->setCurrentItem(node);
        explorer.tvVariablesChange();
      }
      if (TLXRControl* shown = report ? ShownSelection(*report, Object) : nullptr)
        explorer.SelectComponent(shown);
      return;
    }
    case TDesignChange::Geometry:
      return;
    case TDesignChange::Selection:
      if (FDocument->Source() == FUi.frmLXRExplorer) return;
      if (TLXRControl* shown = report ? ShownSelection(*report, Object) : nullptr)
        explorer.SelectComponent(shown);
      return;
  }
}

void TfrmReportDesigner::FollowInInspector(TDesignChange Kind, TObject* Object) {
  if (!FUi.frmLXROI) return;
  TfrmLXROI& inspector = *FUi.frmLXROI;
  TLXReport* report = Report();
  switch (Kind) {
    case TDesignChange::Releasing:
      inspector.Clear();
      return;
    case TDesignChange::Structure:
      if (!inspector.isVisible()) return;
      OIRefresh();
      if (TLXRControl* shown = report ? ShownSelection(*report, Object) : nullptr)
        inspector.SelectComponent(shown);
      return;
    case TDesignChange::Geometry:
    case TDesignChange::Property:
      if (inspector.isVisible()) inspector.ShowValues();
      return;
    case TDesignChange::Selection: {
      if (FDocument->Source() == FUi.frmLXROI || !inspector.isVisible()) return;
      TLXRControl* shown = report ? ShownSelection(*report, Object) : nullptr;
      if (shown && inspector.SelectedComponent() != shown) inspector.SelectComponent(shown);
      return;
    }
  }
}

void TfrmReportDesigner::FollowInToolbars(TDesignChange Kind, TObject*) {
  // The bars and the status line show the first selected object as it is now.
  if (Kind != TDesignChange::Releasing) WMChangeSelected();
}

}  // namespace lxr
