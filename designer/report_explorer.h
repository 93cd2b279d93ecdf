#pragma once

// The report explorer: a tool window of the designer with three trees on three pages, the
// report's structure (bands and their objects), its data sources (the data manager's datasets
// and their fields) and its variables (system data, report variables, parameters). It selects
// and moves objects through designer messages, edits datasets, variables and parameters through
// their dialogs, and is the drag source of fields and variables dropped onto bands.
//
// The designer fills the trees each time it shows the window; the node data are what the
// handlers here and the designer's drop handling read:
//   tvReportStructure  level 0: the band (object)        level 1: band index * 1000 + object index
//   tvDataSources      level 0: the data-manager index    level 1: the field index
//   tvVariables        level 0: none                      level 1: the variable or parameter
//                                                         (object), none for system data

#include <QIcon>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "platform/core/export_macro.h"
#include "platform/ui/form.h"

class QMenu;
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
class TLXRDataManager;
class TObject;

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

// Node helpers shared by the explorer and the designer that fills it. A node keeps its image
// index, so handlers can tell a table from a query or a variable from a system-data name.
LXR_EXPORT QTreeWidgetItem* AddExplorerNode(QTreeWidget* Tree, QTreeWidgetItem* Parent,
                                            const QString& Text, int Image);
LXR_EXPORT int NodeImage(const QTreeWidgetItem* Node);
LXR_EXPORT void SetNodeObject(QTreeWidgetItem* Node, TObject* Data);
// The object a node holds; null for a number node or none.
LXR_EXPORT TObject* NodeObject(const QTreeWidgetItem* Node);
LXR_EXPORT void SetNodeNumber(QTreeWidgetItem* Node, int Data);
// The number a node holds; -1 for an object node or none.
LXR_EXPORT int NodeNumber(const QTreeWidgetItem* Node);
// 0 for a root, 1 for its child, and so on.
LXR_EXPORT int NodeLevel(const QTreeWidgetItem* Node);

class LXR_EXPORT TfrmLXRExplorer : public TLXForm {
 public:
  explicit TfrmLXRExplorer(QWidget* parent = nullptr);
  ~TfrmLXRExplorer() override;

  // Set by the designer when it creates the explorer.
  TLXRDataManager* DataManager = nullptr;
  TCollection* lstVariables = nullptr;
  TCollection* lstParameters = nullptr;
  TComponent* repComponent = nullptr;
  // The report's group names, refilled by the designer before each showing.
  QStringList lstGroups;

  // Sends a designer message to the window that owns the explorer and answers its result
  // (0x2B12 move, 0x2B13 shown/hidden, 0x2B14 command, 0x2B15 select); the designer sets it.
  std::function<int(int Msg, int WParam, int LParam)> OnOwnerMessage;

  // The image list: the explorer's own 18 pictures, then the designer's palette glyphs.
  std::vector<QIcon> ImgLstLXR;

  QTabWidget* pcExplorer = nullptr;
  QWidget *tsReportStructure = nullptr, *tsDataSources = nullptr, *tsVariables = nullptr;
  QTreeWidget *tvReportStructure = nullptr, *tvDataSources = nullptr, *tvVariables = nullptr;
  QPushButton *btnDSAdd = nullptr, *btnDSEdit = nullptr, *btnDSDelete = nullptr;
  QPushButton *btnVarAdd = nullptr, *btnVarEdit = nullptr, *btnVarDelete = nullptr;
  QMenu *pmReport = nullptr, *pmDS = nullptr, *pmVariable = nullptr;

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

  void FillStringsFromRes() override;
};

}  // namespace lxr
