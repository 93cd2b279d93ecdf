#pragma once

// The report explorer: a tool window of the designer with three trees on three pages, the
// report's structure (bands and their objects), its data sources (the data manager's datasets
// and their fields) and its variables (system data, report variables, parameters). It selects
// and moves objects through designer messages, edits datasets, variables and parameters through
// their dialogs, and is the drag source of fields and variables dropped onto bands.
//
// The explorer follows the designer's document itself (FollowDocument): it refills its trees
// from the report after every structure or property change; the node data are what the
// handlers here and the designer's drop handling read:
//   tvReportStructure  level 0: the band (object)        level 1: band index * 1000 + object index
//   tvDataSources      level 0: the data-manager index    level 1: the field index
//   tvVariables        level 0: none                      level 1: the variable or parameter
//                                                         (object), none for system data
//
// A node dragged out of a tree carries kExplorerNodeMimeType: a UTF-8 JSON object with
//   "tree"       the tree's tag (0 structure, 1 data sources, 2 variables)
//   "level"      the node's level, "row" its index under its parent
//   "text"       the node's text
//   "name"       what an expression names: the field name, the system-data, variable or
//                parameter name, the object's name (empty for roots)
//   "data"       the node's number, or for an object node the object's index in its collection
//                (-1 for none)
//   "parentRow"  the parent's row (-1 for a root), "parentText" its text
//   "dataset"    for a field: its dataset's caption in the data manager
// ParseExplorerDragPayload reads it back for the drop side.
//
// A refill blocks the trees' signals, so that removing nodes sends no selection message.

#include <QByteArray>
#include <QIcon>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "designer/model/designer_document.h"
#include "platform/ui/form.h"

class QAction;
class QMenu;
class QMimeData;
class QKeyEvent;
class QPoint;
class QShowEvent;
class QHideEvent;
class QResizeEvent;
class QPushButton;
class QTabWidget;
class QTreeWidget;
class QTreeWidgetItem;
class QWidget;

namespace lxr {

class TCollection;
class TComponent;
class TDataSet;
class TLXRBand;
class TLXRControl;
class TLXRDataManager;
class TLXReport;
class TObject;
class TfrmEditDS;
class TfrmLXRExplorer;

// Images of the explorer's image list (ImgLstLXR).
enum : int {
  kExplorerImageTable = 0,
  kExplorerImageQuery = 1,
  kExplorerImageClientDataSet = 2,
  kExplorerImageDataSet = 3,
  kExplorerImageField = 4,
  kExplorerImageVariableGroup = 5,
  kExplorerImageVariable = 6,
  kExplorerImageFirstBand = 7,    // + band type ordinal, btNone to btSubDetail
  kExplorerImageFirstClass = 18,  // + registration index of a printable-object class
};

// Node helpers of the explorer's trees. A node keeps its image index, so handlers can tell a
// table from a query or a variable from a system-data name.
QTreeWidgetItem* AddExplorerNode(QTreeWidget* Tree, QTreeWidgetItem* Parent, const QString& Text,
                                 int Image);
int NodeImage(const QTreeWidgetItem* Node);
void SetNodeObject(QTreeWidgetItem* Node, TObject* Data);
// The object a node holds; null for a number node or none.
TObject* NodeObject(const QTreeWidgetItem* Node);
void SetNodeNumber(QTreeWidgetItem* Node, int Data);
// The number a node holds; -1 for an object node or none.
int NodeNumber(const QTreeWidgetItem* Node);
// 0 for a root, 1 for its child, and so on.
int NodeLevel(const QTreeWidgetItem* Node);

// The tree-item state bits a node shows, within the mask bold | cut.
enum : int { kNodeStateCut = 4, kNodeStateBold = 16 };
int NodeState(const QTreeWidgetItem* Node);

// The 18 pictures of the explorer's own image list, in image order.
std::vector<QIcon> ExplorerImages();
// The image of a dataset by its class name (compared in upper case): a table class 0, a query
// class 1 (our SQL query, whatever the dialog made of it), a client dataset 2, any other 3.
int DataSetImage(const QString& ClassName);

// Whether Edit and Delete act on a data-source node: a root listing a table or a query.
bool DataSourceNodeEditable(const QTreeWidgetItem* Node);
// Whether Edit and Delete act on a variables-tree node: a report variable or a parameter.
bool VariableNodeEditable(const QTreeWidgetItem* Node);

// The roots of the variables tree, in order.
enum : int { kRootSystemData = 0, kRootVariables = 1, kRootParameters = 2 };

// What Add (Tag 0) or Edit (Tag 1) on the variables page does with Node selected.
enum class TVariableAction { None, AddParameter, EditParameter, AddVariable, EditVariable };
TVariableAction VariableActionFor(int Tag, const QTreeWidgetItem* Node);

// --- What the trees show -----------------------------------------------------------------

// One node of an explorer tree as it is filled: its text, picture and style, what it holds (an
// object, or a number; -1 for none) and its children.
struct TExplorerNodeState {
  QString Text;
  int Image = -1;
  bool Bold = false;
  TObject* Object = nullptr;
  int Number = -1;
  std::vector<TExplorerNodeState> Children;
  bool operator==(const TExplorerNodeState&) const = default;
};

// The explorer's picture of an object: 18 + the registration index of the first registered class
// named exactly as the object's class; -1 for a class that is not registered.
int ExplorerControlImage(const TLXRControl& Control);
// The report structure: per band in list order a bold root holding the band, with its name (for
// group bands ": " and the group expression after it) and the band type's picture; under it per
// object in list order its display name, the number band index * 1000 + object index and its
// class's picture.
std::vector<TExplorerNodeState> ReportStructureNodes(const TLXReport& Report);
// The variables tree: bold roots "System variables" (the fifteen system-data names in LangShift),
// "Custom variables" (the report's variables) and "Parameters" (its parameters), each child
// holding its variable or parameter.
std::vector<TExplorerNodeState> ReportVariableNodes(const TLXReport& Report, int LangShift);
// Puts Nodes into Tree, which is emptied first, with the pictures of Explorer's image list; the
// roots the user opened stay open.
void FillExplorerTree(TfrmLXRExplorer& Explorer, QTreeWidget* Tree,
                      const std::vector<TExplorerNodeState>& Nodes);
// One data-source node per dataset of the report's data manager (AddDS with the entry's index).
void FillExplorerDataSources(TfrmLXRExplorer& Explorer, TLXReport& Report);
// While Images holds fewer than 19 pictures, appends Glyphs (one per registered printable-object
// class) after the explorer's own 18, so that the class registered at i has picture 18 + i.
void AppendPaletteImages(std::vector<QIcon>& Images, const std::vector<QIcon>& Glyphs);

// --- The drag payload ---------------------------------------------------------------------

inline constexpr char kExplorerNodeMimeType[] = "application/x-lxreport-explorer-node";

struct TExplorerDragNode {
  int Tree = -1;
  int Level = -1;
  int Row = -1;
  QString Text;
  QString Name;
  int Data = -1;
  int ParentRow = -1;
  QString ParentText;
  QString Dataset;
  bool operator==(const TExplorerDragNode&) const = default;
};

// The payload of Node of the tree with tag TreeTag; DataManager names a field's dataset.
TExplorerDragNode ExplorerDragNode(const QTreeWidgetItem* Node, int TreeTag,
                                   const TLXRDataManager* DataManager);
QByteArray ExplorerDragPayload(const TExplorerDragNode& Node);
// What a drag of Node carries: the payload, and the node's text for other programs. The caller
// owns it (a drag takes it over).
QMimeData* ExplorerMimeData(const TExplorerDragNode& Node);
// False for bytes that are not such a payload (any other drag); *Node is then untouched.
bool ParseExplorerDragPayload(const QByteArray& Payload, TExplorerDragNode* Node);

class TfrmLXRExplorer : public TLXForm {
 public:
  explicit TfrmLXRExplorer(QWidget* parent = nullptr);
  ~TfrmLXRExplorer() override;

  // What the last Refill read from the document's report: its data manager, variables,
  // parameters, the report itself and its group names (null and empty without a report).
  TLXRDataManager* DataManager() const { return FRead.DataManager; }
  TCollection* lstVariables() const { return FRead.lstVariables; }
  TCollection* lstParameters() const { return FRead.lstParameters; }
  TComponent* repComponent() const { return FRead.repComponent; }
  const QStringList& lstGroups() const { return FRead.lstGroups; }

  // Sends a designer message to the window that owns the explorer and answers its result
  // (0x2B12 move, 0x2B13 shown/hidden, 0x2B14 command, 0x2B15 select); the designer sets it.
  std::function<int(int Msg, int WParam, int LParam)> OnOwnerMessage;
  // Told after the explorer changed the report itself: a dataset, variable or parameter added,
  // edited or deleted (Object: the item; null when it went). The designer sets it.
  std::function<void(TDesignChange Kind, TObject* Object)> OnChanged;

  // The image list: the explorer's own 18 pictures, then the designer's palette glyphs.
  const std::vector<QIcon>& ImgLstLXR() const { return FRead.ImgLstLXR; }
  // The palette's glyphs, one per registered printable-object class; the designer sets it.
  std::function<std::vector<QIcon>()> PaletteGlyphs;

  // From now on follows every change Document tells (see the file's head); Document outlives
  // the explorer's use of it.
  void FollowDocument(TDesignerDocument& Document);
  void FollowChange(TDesignChange Kind, TObject* Object);
  // The data manager, variables, parameters, groups, image list, texts and three trees read
  // again from the document's report (emptied without one).
  void Refill();
  // Refilled and shown, with the document's first selected object selected in the structure
  // tree (a refill while hidden selects nothing).
  void ShowReport();

  // --- The explorer's controls, by their names
  // The three pages and their trees.
  QTabWidget* pcExplorer() const { return FUi.pcExplorer; }
  QWidget* tsReportStructure() const { return FUi.tsReportStructure; }
  QWidget* tsDataSources() const { return FUi.tsDataSources; }
  QWidget* tsVariables() const { return FUi.tsVariables; }
  QTreeWidget* tvReportStructure() const { return FUi.tvReportStructure; }
  QTreeWidget* tvDataSources() const { return FUi.tvDataSources; }
  QTreeWidget* tvVariables() const { return FUi.tvVariables; }
  // The data-source and variables pages' buttons.
  QPushButton* btnDSAdd() const { return FUi.btnDSAdd; }
  QPushButton* btnDSEdit() const { return FUi.btnDSEdit; }
  QPushButton* btnDSDelete() const { return FUi.btnDSDelete; }
  QPushButton* btnVarAdd() const { return FUi.btnVarAdd; }
  QPushButton* btnVarEdit() const { return FUi.btnVarEdit; }
  QPushButton* btnVarDelete() const { return FUi.btnVarDelete; }
  // The trees' context menus and their items, the items made on the menu's first popup (null
  // before).
  QMenu* pmReport() const { return FUi.pmReport; }
  QMenu* pmDS() const { return FUi.pmDS; }
  QMenu* pmVariable() const { return FUi.pmVariable; }
  QAction* miRSDelete() const { return FUi.miRSDelete; }
  QAction* miRSSelect() const { return FUi.miRSSelect; }
  QAction* miDSAdd() const { return FUi.miDSAdd; }
  QAction* miDSEdit() const { return FUi.miDSEdit; }
  QAction* miDSDelete() const { return FUi.miDSDelete; }
  QAction* miVarAdd() const { return FUi.miVarAdd; }
  QAction* miVarEdit() const { return FUi.miVarEdit; }
  QAction* miVarDelete() const { return FUi.miVarDelete; }

  // Adds (Number below 10000: a bold root with Number as data) or renames (10000 and above:
  // the selected node) the node of DataSet, then appends one child per field.
  void AddDS(TDataSet* DataSet, int Number);
  // Selects the node of a band or object without telling the designer; nothing while hidden.
  void SelectComponent(TComponent* Component);
  // The structure node whose data is Band, searched over every node; null when absent.
  QTreeWidgetItem* FindBandNode(const TLXRBand* Band) const;
  void SetNodeBold(QTreeWidgetItem* Node);
  void SetNodeCut(QTreeWidgetItem* Node);
  void SetNodeBoldCut(QTreeWidgetItem* Node);
  void SetNodeNone(QTreeWidgetItem* Node);

  // The node whose data is Band, or the object node under it at the object's index.
  QTreeWidgetItem* ComponentNode(const TComponent* Component) const;
  // Tree state bits through one setter: bold, cut, both or none.
  void SetNodeState(QTreeWidgetItem* Node, int State);

  void FillStringsFromRes() override;

  // --- Handlers, run by the controls' events and by tests. Each runs guarded at its slot.
  // The structure tree's selection: tells the designer which band or object was picked.
  void tvReportStructureChange();
  // Whether the node being dragged (the selected one) may be dropped on Target.
  bool tvReportStructureDragOver(const QTreeWidgetItem* Target) const;
  // Moves the selected object node onto Target (a band: after its last object; an object: in
  // front of it) once the designer has moved the object; a refusal leaves the tree.
  void tvReportStructureDragDrop(QTreeWidgetItem* Target);
  void tvDataSourcesChange();
  void tvVariablesChange();
  // Add (Tag 0) or Edit (Tag 1) a dataset through the dataset dialog.
  void btnDSEditClick(int Tag);
  void btnDSDeleteClick();
  // Add (Tag 0) or Edit (Tag 1) a variable or a parameter through its dialog.
  void btnVarAddClick(int Tag);
  void btnVarDeleteClick();
  // Build the context menus on their first popup, then refresh them from the buttons.
  void pmReportPopup();
  void pmDSPopup();
  void pmVariablePopup();
  // Repeat the selection message for the selected structure node; Delete then deletes it.
  void RSSelect();
  void RSDelete();
  // The dataset dialog's query-builder button: the data manager's handler edits its SQL.
  void QueryBuilderOpen(QWidget* Sender);
  // Report the visibility to the designer.
  void FormShow();
  void FormHide();

 protected:
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;
  // Escape does not close the tool window as it closes a dialog.
  void keyPressEvent(QKeyEvent* event) override;

 private:
  // The controls, built by the constructor; the menus' items on their first popup.
  struct TControls {
    QTabWidget* pcExplorer = nullptr;
    QWidget *tsReportStructure = nullptr, *tsDataSources = nullptr, *tsVariables = nullptr;
    QTreeWidget *tvReportStructure = nullptr, *tvDataSources = nullptr, *tvVariables = nullptr;
    QPushButton *btnDSAdd = nullptr, *btnDSEdit = nullptr, *btnDSDelete = nullptr;
    QPushButton *btnVarAdd = nullptr, *btnVarEdit = nullptr, *btnVarDelete = nullptr;
    QMenu *pmReport = nullptr, *pmDS = nullptr, *pmVariable = nullptr;
    QAction *miRSDelete = nullptr, *miRSSelect = nullptr;
    QAction *miDSAdd = nullptr, *miDSEdit = nullptr, *miDSDelete = nullptr;
    QAction *miVarAdd = nullptr, *miVarEdit = nullptr, *miVarDelete = nullptr;
  };
  TControls FUi;
  struct TReportRead {
    TLXRDataManager* DataManager = nullptr;
    TCollection* lstVariables = nullptr;
    TCollection* lstParameters = nullptr;
    TComponent* repComponent = nullptr;
    QStringList lstGroups;
    std::vector<QIcon> ImgLstLXR;
  };
  TReportRead FRead;
  int Send(int Msg, int WParam, int LParam);
  // The structure node's selection message; nothing for no node.
  void SendSelection(const QTreeWidgetItem* Node);
  void EditParameter(QTreeWidgetItem* Node, bool Add);
  // After OK: renames Node, or without one appends a node of Item under root Root.
  void ShowStored(QTreeWidgetItem* Node, int Root, TObject* Item, const QString& Name);
  void EditVariable(QTreeWidgetItem* Node, bool Add);
  void PopupMenu(QTreeWidget* Tree, QMenu* Menu, const QPoint& Pos);
  void Changed(TDesignChange Kind, TObject* Object);
  TLXReport* DocumentReport() const;
  // A refill once the handler under way has returned; a refill before then makes it do nothing.
  void PostRefill();
  // Set while the explorer selects a node itself, so the designer is not told.
  bool FSelecting = false;
  TDesignerDocument* FDocument = nullptr;
  bool FRefillPosted = false;
};

}  // namespace lxr
