// What the explorer's trees show of the report, and how the explorer follows the designer's
// document: it refills its pages after a structure or property change (once its own handler has
// returned when the change came from it), lets go of every node before the report is replaced
// and shows the selection.
#include <QItemSelectionModel>
#include <QMetaObject>
#include <QSignalBlocker>
#include <QTreeWidget>
#include <algorithm>

#include "designer/explorer/report_explorer.h"
#include "engine/band.h"
#include "engine/data_manager.h"
#include "engine/report.h"
#include "engine/texts.h"
#include "platform/core/strings.h"
#include "platform/ui/dialogs.h"

namespace lxr {

namespace {

constexpr int kSystemVariablesText = 1754;
constexpr int kCustomVariablesText = 1755;
constexpr int kParametersText = 1758;
constexpr int kSysDataKinds = 15;

TExplorerNodeState VariableRoot(int LangShift, int TextId) {
  TExplorerNodeState root;
  root.Text = GetString(LangShift, TextId);
  root.Image = kExplorerImageVariableGroup;
  root.Bold = true;
  return root;
}

TExplorerNodeState VariableEntry(const QString& Text, TObject* Item) {
  TExplorerNodeState node;
  node.Text = Text;
  node.Image = kExplorerImageVariable;
  node.Object = Item;
  return node;
}

void AddNodes(TfrmLXRExplorer& Explorer, QTreeWidget* Tree, QTreeWidgetItem* Parent,
              const std::vector<TExplorerNodeState>& Nodes) {
  for (const TExplorerNodeState& n : Nodes) {
    QTreeWidgetItem* node = AddExplorerNode(Tree, Parent, n.Text, n.Image);
    if (n.Image >= 0 && size_t(n.Image) < Explorer.ImgLstLXR().size())
      node->setIcon(0, Explorer.ImgLstLXR()[size_t(n.Image)]);
    if (n.Object)
      SetNodeObject(node, n.Object);
    else if (n.Number >= 0)
      SetNodeNumber(node, n.Number);
    if (n.Bold) Explorer.SetNodeBold(node);
    AddNodes(Explorer, Tree, node, n.Children);
  }
}

// The roots of a tree the user opened: by the object each holds, by its row where it holds none.
struct TOpenRoots {
  std::vector<const TObject*> Objects;
  std::vector<int> Rows;
};

TOpenRoots OpenRoots(const QTreeWidget* Tree) {
  TOpenRoots open;
  for (int r = 0; r < Tree->topLevelItemCount(); ++r) {
    const QTreeWidgetItem* root = Tree->topLevelItem(r);
    if (!root->isExpanded()) continue;
    if (const TObject* object = NodeObject(root))
      open.Objects.push_back(object);
    else
      open.Rows.push_back(r);
  }
  return open;
}

// Opens again the roots that were open before a refill (objects compared by address only: one
// that was freed matches none).
void Reopen(QTreeWidget* Tree, const TOpenRoots& Open) {
  for (int r = 0; r < Tree->topLevelItemCount(); ++r) {
    QTreeWidgetItem* root = Tree->topLevelItem(r);
    const TObject* object = NodeObject(root);
    const bool open =
        object ? std::find(Open.Objects.begin(), Open.Objects.end(), object) != Open.Objects.end()
               : std::find(Open.Rows.begin(), Open.Rows.end(), r) != Open.Rows.end();
    if (open) root->setExpanded(true);
  }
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

// ---------------------------------------------------------------------------------------------
// What the trees show

int ExplorerControlImage(const TLXRControl& Control) {
  const std::vector<TLXRRegisterControl>* controls = LXRControls();
  if (!controls) return -1;
  const QString name = Control.ClassName();
  for (size_t i = 0; i < controls->size(); ++i)
    if ((*controls)[i].ControlClassName == name) return kExplorerImageFirstClass + int(i);
  return -1;
}

std::vector<TExplorerNodeState> ReportStructureNodes(const TLXReport& Report) {
  std::vector<TExplorerNodeState> roots;
  const std::vector<TLXRBand*>& bands = Report.Bands();
  for (size_t b = 0; b < bands.size(); ++b) {
    TLXRBand* band = bands[b];
    TExplorerNodeState root;
    root.Text = band->DisplayName();
    if (band->IsGroup()) root.Text += QStringLiteral(": ") + band->Expression();
    root.Image = kExplorerImageFirstBand + int(band->BandType());
    root.Bold = true;
    root.Object = band;
    for (int i = 0; i < band->Objects.Count(); ++i) {
      const TLXRControl* object = band->Object(i);
      TExplorerNodeState child;
      child.Text = object->DisplayName();
      child.Image = ExplorerControlImage(*object);
      child.Number = int(b) * kBandFactor + i;
      root.Children.push_back(std::move(child));
    }
    roots.push_back(std::move(root));
  }
  return roots;
}

std::vector<TExplorerNodeState> ReportVariableNodes(const TLXReport& Report, int LangShift) {
  TExplorerNodeState system = VariableRoot(LangShift, kSystemVariablesText);
  for (int kind = 0; kind < kSysDataKinds; ++kind)
    system.Children.push_back(
        VariableEntry(GetSysDataName(LangShift, TLXRSysDataType(kind)), nullptr));
  TExplorerNodeState custom = VariableRoot(LangShift, kCustomVariablesText);
  if (const TLXRVariables* variables = Report.Variables())
    for (int i = 0; i < variables->Count(); ++i)
      custom.Children.push_back(VariableEntry((*variables)[i]->Name(), (*variables)[i]));
  TExplorerNodeState parameters = VariableRoot(LangShift, kParametersText);
  if (const TLXRParameters* list = Report.Parameters())
    for (int i = 0; i < list->Count(); ++i)
      parameters.Children.push_back(VariableEntry((*list)[i]->Name(), (*list)[i]));
  return {std::move(system), std::move(custom), std::move(parameters)};
}

void FillExplorerTree(TfrmLXRExplorer& Explorer, QTreeWidget* Tree,
                      const std::vector<TExplorerNodeState>& Nodes) {
  // Emptying and filling is no choice of the user's: the explorer tells the designer nothing.
  const QSignalBlocker treeSignals(Tree);
  const QSignalBlocker selectionSignals(Tree->selectionModel());
  // A refill after an edit keeps the roots the user opened.
  const TOpenRoots open = OpenRoots(Tree);
  Tree->clear();
  AddNodes(Explorer, Tree, nullptr, Nodes);
  Reopen(Tree, open);
}

void FillExplorerDataSources(TfrmLXRExplorer& Explorer, TLXReport& Report) {
  QTreeWidget* tree = Explorer.tvDataSources();
  const QSignalBlocker treeSignals(tree);
  const QSignalBlocker selectionSignals(tree->selectionModel());
  const TOpenRoots open = OpenRoots(tree);
  tree->clear();
  TLXRDataManager* manager = Report.GetDataManager();
  if (!manager || !manager->Datasets()) return;
  const TLXRDatasets& list = *manager->Datasets();
  for (int i = 0; i < list.Count(); ++i)
    if (TDataSet* dataset = list[i]->Dataset()) Explorer.AddDS(dataset, i);
  Reopen(tree, open);
}

void AppendPaletteImages(std::vector<QIcon>& Images, const std::vector<QIcon>& Glyphs) {
  if (Images.size() > size_t(kExplorerImageFirstClass)) return;
  // The explorer's own pictures come first whatever it holds, so class i stays at 18 + i.
  Images.resize(size_t(kExplorerImageFirstClass));
  Images.insert(Images.end(), Glyphs.begin(), Glyphs.end());
}

// ---------------------------------------------------------------------------------------------
// Following the document

void TfrmLXRExplorer::FollowDocument(TDesignerDocument& Document) {
  FDocument = &Document;
  Document.Subscribe(this,
                     [this](TDesignChange Kind, TObject* Object) { FollowChange(Kind, Object); });
}

TLXReport* TfrmLXRExplorer::DocumentReport() const {
  return FDocument ? FDocument->Report() : nullptr;
}

void TfrmLXRExplorer::Refill() {
  TLXReport* report = DocumentReport();
  FRead.repComponent = report;
  FRead.DataManager = report ? report->GetDataManager() : nullptr;
  FRead.lstVariables = report ? report->Variables() : nullptr;
  FRead.lstParameters = report ? report->Parameters() : nullptr;
  TStringList groups;
  if (report) report->AssignGroups(true, &groups);
  FRead.lstGroups = groups.ToStringList();
  AppendPaletteImages(FRead.ImgLstLXR, PaletteGlyphs ? PaletteGlyphs() : std::vector<QIcon>{});
  if (report) LangShift = report->GetLanguageShift();
  FillStringsFromRes();
  FRefillPosted = false;
  FillExplorerTree(*this, FUi.tvReportStructure,
                   report ? ReportStructureNodes(*report) : std::vector<TExplorerNodeState>{});
  if (report) {
    FillExplorerDataSources(*this, *report);
  } else {
    const QSignalBlocker blocker(FUi.tvDataSources);
    FUi.tvDataSources->clear();
  }
  FillExplorerTree(
      *this, FUi.tvVariables,
      report ? ReportVariableNodes(*report, LangShift) : std::vector<TExplorerNodeState>{});
}

void TfrmLXRExplorer::ShowReport() {
  Refill();
  show();
  if (TLXReport* report = DocumentReport())
    if (TLXRControl* first = report->GetFirstSelected()) SelectComponent(first);
}

void TfrmLXRExplorer::PostRefill() {
  if (FRefillPosted) return;
  FRefillPosted = true;
  // Dropped when the explorer goes first.
  QMetaObject::invokeMethod(
      this,
      [this] {
        // A refill since makes this one do nothing.
        if (!FRefillPosted) return;
        FRefillPosted = false;
        RunGuarded(this, [this] { FollowChange(TDesignChange::Structure, nullptr); });
      },
      Qt::QueuedConnection);
}

void TfrmLXRExplorer::FollowChange(TDesignChange Kind, TObject* Object) {
  TLXReport* report = DocumentReport();
  switch (Kind) {
    case TDesignChange::Releasing:
      // Every node that holds a band, variable or parameter goes before they may be freed.
      for (QTreeWidget* tree : {FUi.tvReportStructure, FUi.tvDataSources, FUi.tvVariables}) {
        const QSignalBlocker treeSignals(tree);
        const QSignalBlocker selectionSignals(tree->selectionModel());
        tree->clear();
      }
      return;
    case TDesignChange::Structure:
    case TDesignChange::Property: {
      // The explorer's own handler (a drop, a context-menu Delete, a variable's dialog) may still
      // hold a node of the trees it asked to change: refilled once it has returned.
      if (FDocument && FDocument->Source() == this) {
        PostRefill();
        return;
      }
      Refill();
      if (QTreeWidgetItem* node = VariableNode(FUi.tvVariables, Object)) {
        const QSignalBlocker selectionSignals(FUi.tvVariables->selectionModel());
        FUi.tvVariables->setCurrentItem(node);
        tvVariablesChange();
      }
      if (TLXRControl* shown = report ? ShownSelection(*report, Object) : nullptr)
        SelectComponent(shown);
      return;
    }
    case TDesignChange::Geometry:
      return;
    case TDesignChange::Selection:
      if (FDocument && FDocument->Source() == this) return;
      if (TLXRControl* shown = report ? ShownSelection(*report, Object) : nullptr)
        SelectComponent(shown);
      return;
  }
}

}  // namespace lxr
