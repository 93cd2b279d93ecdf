// The designer window's two tool windows, the report explorer and the object inspector: how they
// are created, placed, filled, shown and hidden, and the messages they send the window (move an
// object, the clipboard commands, select, shown and hidden), with the plain click that selects,
// and what the tool bars show of the selection.
#include <QItemSelectionModel>
#include <QMetaObject>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QToolButton>
#include <QTreeWidget>
#include <algorithm>

#include "designer/editors/editor_registry.h"
#include "designer/explorer/report_explorer.h"
#include "designer/inspector/object_inspector.h"
#include "designer/model/designer_component.h"
#include "designer/model/selection_state.h"
#include "designer/pageview/page_view.h"
#include "designer/widgets/color_button.h"
#include "designer/widgets/combo_boxes.h"
#include "designer/widgets/designer_icons.h"
#include "designer/window/designer_actions.h"
#include "designer/window/report_designer.h"
#include "engine/band.h"
#include "engine/data_manager.h"
#include "engine/report.h"
#include "engine/texts.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/ui/dialogs.h"

namespace lxr {

namespace {

// Object numbers of the designer messages: band index * 1000 + object index.
constexpr int kBandFactor = 1000;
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
    if (n.Image >= 0 && size_t(n.Image) < Explorer.ImgLstLXR.size())
      node->setIcon(0, Explorer.ImgLstLXR[size_t(n.Image)]);
    if (n.Object)
      SetNodeObject(node, n.Object);
    else if (n.Number >= 0)
      SetNodeNumber(node, n.Number);
    if (n.Bold) Explorer.SetNodeBold(node);
    AddNodes(Explorer, Tree, node, n.Children);
  }
}

// The band at Index, null when out of range.
TLXRBand* BandAt(const TLXReport& Report, int Index) {
  return Index >= 0 && Index < Report.BandCount() ? Report.Bands()[size_t(Index)] : nullptr;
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

}  // namespace

// ---------------------------------------------------------------------------------------------
// What the explorer's trees show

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
  const QSignalBlocker treeSignals(Explorer.tvDataSources);
  const QSignalBlocker selectionSignals(Explorer.tvDataSources->selectionModel());
  const TOpenRoots open = OpenRoots(Explorer.tvDataSources);
  Explorer.tvDataSources->clear();
  TLXRDataManager* manager = Report.GetDataManager();
  if (!manager || !manager->Datasets()) return;
  const TLXRDatasets& list = *manager->Datasets();
  for (int i = 0; i < list.Count(); ++i)
    if (TDataSet* dataset = list[i]->Dataset()) Explorer.AddDS(dataset, i);
  Reopen(Explorer.tvDataSources, open);
}

void AppendPaletteImages(std::vector<QIcon>& Images, const std::vector<QIcon>& Glyphs) {
  if (Images.size() > size_t(kExplorerImageFirstClass)) return;
  // The explorer's own pictures come first whatever it holds, so class i stays at 18 + i.
  Images.resize(size_t(kExplorerImageFirstClass));
  Images.insert(Images.end(), Glyphs.begin(), Glyphs.end());
}

// ---------------------------------------------------------------------------------------------
// The window's side

void TfrmReportDesigner::btnLXRExplorerClick() {
  if (!FUi.frmLXRExplorer) {
    FUi.frmLXRExplorer = new TfrmLXRExplorer(this);
    FUi.frmLXRExplorer->OnOwnerMessage = [this](int Msg, int WParam, int LParam) {
      return PerformFrom(FUi.frmLXRExplorer, Msg, WParam, LParam);
    };
    FUi.frmLXRExplorer->OnChanged = [this](TDesignChange Kind, TObject* Object) {
      // Busy until the views have followed: the scope tells them as it ends.
      const QScopedValueRollback<int> busy(FExplorerBusy, FExplorerBusy + 1);
      const TDesignerDocument::TScope scope(*FDocument, FUi.frmLXRExplorer);
      FDocument->Changed(Kind, Object);
    };
    // Beside the window's upper right, clear of its edge and of the tool bars.
    FUi.frmLXRExplorer->move(
        mapToGlobal(QPoint(width() - FUi.frmLXRExplorer->width() - 40, FUi.ScrollBox->y() + 40)));
  }
  if (FUi.frmLXRExplorer->isVisible()) {
    FUi.frmLXRExplorer->hide();
    return;
  }
  RefillExplorer();
  FUi.frmLXRExplorer->show();
  // A refill while it was hidden selects nothing: the designer's selection is shown now.
  if (TLXReport* report = Report())
    if (TLXRControl* first = report->GetFirstSelected()) FUi.frmLXRExplorer->SelectComponent(first);
}

void TfrmReportDesigner::RefillExplorer() {
  if (!FUi.frmLXRExplorer) return;
  TfrmLXRExplorer& explorer = *FUi.frmLXRExplorer;
  TLXReport* report = Report();
  explorer.repComponent = report;
  explorer.DataManager = report ? report->GetDataManager() : nullptr;
  explorer.lstVariables = report ? report->Variables() : nullptr;
  explorer.lstParameters = report ? report->Parameters() : nullptr;
  TStringList groups;
  if (report) report->AssignGroups(true, &groups);
  explorer.lstGroups = groups.ToStringList();
  std::vector<QIcon> glyphs;
  if (const std::vector<TLXRRegisterControl>* controls = LXRControls())
    for (size_t i = 0; i < controls->size(); ++i)
      glyphs.push_back(i < size_t(FPaletteButtons.size())
                           ? FPaletteButtons[qsizetype(i)]->icon()
                           : PaletteGlyph((*controls)[i].ControlClassName));
  AppendPaletteImages(explorer.ImgLstLXR, glyphs);
  explorer.LangShift = report ? report->GetLanguageShift() : LangShift;
  explorer.FillStringsFromRes();
  FExplorerRefillPosted = false;
  FillExplorerTree(explorer, explorer.tvReportStructure,
                   report ? ReportStructureNodes(*report) : std::vector<TExplorerNodeState>{});
  if (report) {
    FillExplorerDataSources(explorer, *report);
  } else {
    const QSignalBlocker blocker(explorer.tvDataSources);
    explorer.tvDataSources->clear();
  }
  FillExplorerTree(explorer, explorer.tvVariables,
                   report ? ReportVariableNodes(*report, explorer.LangShift)
                          : std::vector<TExplorerNodeState>{});
}

void TfrmReportDesigner::PostExplorerRefill() {
  if (FExplorerRefillPosted || !FUi.frmLXRExplorer) return;
  FExplorerRefillPosted = true;
  // Dropped when the window goes first.
  QMetaObject::invokeMethod(
      this,
      [this] {
        if (!FExplorerRefillPosted) return;
        // Still busy (a dialog of the explorer's runs its own loop): posted again.
        FExplorerRefillPosted = false;
        RunGuarded(this, [this] { FollowInExplorer(TDesignChange::Structure, nullptr); });
      },
      Qt::QueuedConnection);
}

int TfrmReportDesigner::PerformFrom(QWidget* Source, int Msg, int WParam, int LParam) {
  // The views hear of what the message changed once it has been handled; the tool window it
  // came from is not told back.
  const QScopedValueRollback<int> busy(FExplorerBusy,
                                       FExplorerBusy + (Source && Source == FUi.frmLXRExplorer));
  const TDesignerDocument::TScope scope(*FDocument, Source);
  switch (Msg) {
    case WM_CHANGESELECTED:
      FDocument->Changed(TDesignChange::Selection);
      return 0;
    case WM_INSERTEDCONTROL:
      // An object came in: the arrow tool is current again, the views show the object.
      SetPaletteTool(0);
      FDocument->Changed(TDesignChange::Structure);
      return 0;
    case WM_MOVEDCONTROL:
      return FDocument->MoveObject(WParam, LParam) ? 0 : 1;
    case WM_SHOWLXREXPLORER:
      FUi.btnLXRExplorer->setChecked(WParam == 1);
      return 0;
    case WM_CLIPBOARD:
      WMClipboard(WParam, LParam);
      return 0;
    case WM_LXRECHANGESELECTED:
      // A choice that cannot be followed leaves nothing selected and is not an error.
      try {
        FDocument->SelectByIndex(WParam, LParam);
      } catch (const Exception&) {
      }
      return 0;
    case WM_SHOWLXROI:
      FUi.btnLXRObjectInspector->setChecked(WParam == 1);
      return 0;
    case WM_BANDCHANGED:
      // A band's type, place or name changed.
      FDocument->Changed(TDesignChange::Structure, Report() ? Report()->GetBand(WParam) : nullptr);
      return 0;
    default:
      return 0;
  }
}

void TfrmReportDesigner::WMClipboard(int Command, int BandIndex) {
  // The senders are menus and tool windows: what fails is shown here, not raised to them.
  RunGuarded(this, [&] {
    switch (Command) {
      case 0:
        FActions->CutToClipboard();
        break;
      case 1:
        FActions->CopyToClipboard();
        break;
      case 2: {
        TLXReport* report = Report();
        TLXRBand* band = report ? BandAt(*report, BandIndex) : nullptr;
        FActions->PasteFromClipboard(band ? band : FActions->PasteTarget());
        break;
      }
      case 3:
        DeleteSelected();
        break;
      default:
        break;
    }
  });
}

void TfrmReportDesigner::WMChangeSelected() {
  TLXReport* report = Report();
  const TSelectionToolState state =
      SelectionToolState(report ? report->GetFirstSelected() : nullptr);
  const QScopedValueRollback<bool> showing(FActions->ShowingSelection, true);
  // The bars' own buttons: the tool windows, children of the window too, have buttons of theirs.
  auto button = [this](const char* Name) -> QToolButton* {
    for (QWidget* bar : {static_cast<QWidget*>(FUi.pnlMode), static_cast<QWidget*>(FUi.pnlFont),
                         static_cast<QWidget*>(FUi.pnlFrame)})
      if (auto* b = bar->findChild<QToolButton*>(QLatin1String(Name))) return b;
    return nullptr;
  };
  auto down = [&](const char* Name, bool Value) {
    if (QToolButton* b = button(Name)) b->setChecked(Value);
  };
  if (state.HasObject) {
    // A face the machine lacks shows as the face it is drawn with, so that its sizes are listed.
    FUi.cbFont->SetFontName(DrawnFontFace(state.FontName));
    FUi.cbFontSize->setCurrentText(state.FontSize);
    down("btnBold", state.Bold);
    down("btnItalic", state.Italic);
    down("btnUnderline", state.Underline);
    down("btnLeftJustify", state.Alignment == taLeftJustify);
    down("btnRightJustify", state.Alignment == taRightJustify);
    down("btnCenterJustify", state.Alignment == taCenter);
    down("btnUpLine", state.Lines[0]);
    down("btnDownLine", state.Lines[1]);
    down("btnLeftLine", state.Lines[2]);
    down("btnRightLine", state.Lines[3]);
    FUi.btnBackColor->SetColor(state.BackColor);
    FUi.btnFrameColor->SetColor(state.FrameColor);
    FUi.btnFontColor->SetColor(state.FontColor);
    FUi.cbPenStyle->SetPenStyle(state.PenStyle);
    FUi.cbBrushStyle->SetBrushStyle(state.BrushStyle);
    // The line command starts from the selection's frame.
    FActions->SetFrameLine(state.FrameWidth, state.PenStyle);
  }
  FUi.pnlControl->setText(state.Bounds);
  for (const char* name : {"btnCut", "btnCopy", "btnClear"})
    if (QToolButton* b = button(name)) b->setEnabled(state.HasObject);
}

void TfrmReportDesigner::DeleteSelected() {
  FDocument->DeleteSelected();
}

}  // namespace lxr
