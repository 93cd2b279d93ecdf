/*
 * Builds the explorer window and the helpers that tie report data to tree nodes. Each node keeps
 * its picture, and either an object pointer or a number, in user roles of column 0. Setting one of
 * the two clears the other, so NodeObject and NodeNumber can tell the kinds apart. The constructor
 * puts three tree pages in a tab widget, each tree filling its page, and places the data-source
 * and variable buttons on their pages. FindBandNode walks every node looking for a band pointer;
 * the bold helpers only switch the node font's weight.
 */
#include "designer/report_explorer.h"

#include <QFont>
#include <QMenu>
#include <QPushButton>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>

#include "engine/band.h"
#include "platform/core/object.h"

namespace lxr {

namespace {

// Column-0 roles holding a node's object, number and picture; they start at Qt::UserRole so they
// do not clash with Qt's own roles.
constexpr int kObjectRole = Qt::UserRole;
constexpr int kNumberRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;

QTreeWidget* CreateTree(QWidget* Page, const char* Name, int Tag) {
  auto* tree = new QTreeWidget(Page);
  tree->setObjectName(QLatin1String(Name));
  // The tag property tells the trees apart: 0 for structure, 1 for data sources, 2 for variables.
  tree->setProperty("tag", Tag);
  tree->setHeaderHidden(true);
  tree->setIndentation(19);
  return tree;
}

}  // namespace

QTreeWidgetItem* AddExplorerNode(QTreeWidget* Tree, QTreeWidgetItem* Parent, const QString& Text,
                                 int Image) {
  // A null Parent makes the node a root of Tree.
  auto* node = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(Tree);
  node->setText(0, Text);
  node->setData(0, kImageRole, Image);
  return node;
}

int NodeImage(const QTreeWidgetItem* Node) {
  return Node ? Node->data(0, kImageRole).toInt() : -1;
}

void SetNodeObject(QTreeWidgetItem* Node, TObject* Data) {
  // The pointer is stored as void* without taking ownership; clearing the number role makes
  // NodeNumber answer -1 for this node.
  Node->setData(0, kObjectRole, QVariant::fromValue(static_cast<void*>(Data)));
  Node->setData(0, kNumberRole, QVariant());
}

TObject* NodeObject(const QTreeWidgetItem* Node) {
  return Node ? static_cast<TObject*>(Node->data(0, kObjectRole).value<void*>()) : nullptr;
}

void SetNodeNumber(QTreeWidgetItem* Node, int Data) {
  Node->setData(0, kNumberRole, Data);
  Node->setData(0, kObjectRole, QVariant());
}

int NodeNumber(const QTreeWidgetItem* Node) {
  if (!Node) return -1;
  const QVariant v = Node->data(0, kNumberRole);
  // A node without a number, such as an object node or a fresh one, answers -1 rather than 0.
  return v.isValid() ? v.toInt() : -1;
}

int NodeLevel(const QTreeWidgetItem* Node) {
  // Starts at -1, so a root, which has no parent, counts once and gives 0; a child of a root gives
  // 1.
  int level = -1;
  for (; Node; Node = Node->parent()) ++level;
  return level;
}

TfrmLXRExplorer::TfrmLXRExplorer(QWidget* parent) : TLXForm(parent) {
  setObjectName(QStringLiteral("frmLXRExplorer"));
  resize(267, 230);
  pcExplorer = new QTabWidget(this);
  pcExplorer->setObjectName(QStringLiteral("pcExplorer"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(pcExplorer);
  tsReportStructure = new QWidget;
  tsReportStructure->setObjectName(QStringLiteral("tsReportStructure"));
  tsDataSources = new QWidget;
  tsDataSources->setObjectName(QStringLiteral("tsDataSources"));
  tsVariables = new QWidget;
  tsVariables->setObjectName(QStringLiteral("tsVariables"));
  pcExplorer->addTab(tsReportStructure, QStringLiteral("Report structure"));
  pcExplorer->addTab(tsDataSources, QStringLiteral("Data sources"));
  pcExplorer->addTab(tsVariables, QStringLiteral("Variables list"));
  tvReportStructure = CreateTree(tsReportStructure, "tvReportStructure", 0);
  tvDataSources = CreateTree(tsDataSources, "tvDataSources", 1);
  tvVariables = CreateTree(tsVariables, "tvVariables", 2);
  for (auto* page : {tsReportStructure, tsDataSources, tsVariables}) {
    auto* l = new QVBoxLayout(page);
    l->setContentsMargins(0, 0, 0, 0);
    // At this point each page holds only its one tree, because the buttons are created afterwards,
    // so findChild returns that page's tree.
    l->addWidget(page->findChild<QTreeWidget*>());
  }
  auto button = [](QWidget* page, const char* name) {
    auto* b = new QPushButton(page);
    b->setObjectName(QLatin1String(name));
    return b;
  };
  btnDSAdd = button(tsDataSources, "btnDSAdd");
  btnDSEdit = button(tsDataSources, "btnDSEdit");
  btnDSDelete = button(tsDataSources, "btnDSDelete");
  btnVarAdd = button(tsVariables, "btnVarAdd");
  btnVarEdit = button(tsVariables, "btnVarEdit");
  btnVarDelete = button(tsVariables, "btnVarDelete");
}

TfrmLXRExplorer::~TfrmLXRExplorer() = default;

void TfrmLXRExplorer::AddDS(TDataSet*, int) {}

void TfrmLXRExplorer::SelectComponent(TComponent*) {}

QTreeWidgetItem* TfrmLXRExplorer::FindBandNode(const TLXRBand* Band) const {
  for (QTreeWidgetItemIterator it(tvReportStructure); *it; ++it)
    if (NodeObject(*it) == Band) return *it;
  return nullptr;
}

void TfrmLXRExplorer::SetNodeBold(QTreeWidgetItem* Node) {
  QFont f = Node->font(0);
  f.setBold(true);
  Node->setFont(0, f);
}

void TfrmLXRExplorer::SetNodeCut(QTreeWidgetItem*) {}
void TfrmLXRExplorer::SetNodeBoldCut(QTreeWidgetItem* Node) { SetNodeBold(Node); }
void TfrmLXRExplorer::SetNodeNone(QTreeWidgetItem* Node) {
  QFont f = Node->font(0);
  f.setBold(false);
  Node->setFont(0, f);
}

void TfrmLXRExplorer::FillStringsFromRes() {}

}  // namespace lxr
