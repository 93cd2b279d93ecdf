/*
 * A tool window with three tabbed trees: report structure (tag 0), data sources (tag 1) and
 * variables (tag 2). Each node keeps, in column-0 data roles, either an object pointer or a
 * number, plus an image-list index and cut/bold state bits. Signals are routed to handlers through
 * RunGuarded, and handlers reach the designer only through Send, which forwards to OnOwnerMessage
 * or returns 0 without one. Dragging a node packs it into a JSON payload under the explorer's MIME
 * type, which ParseExplorerDragPayload reads back strictly. The structure tree also accepts drops
 * of its own object nodes; it asks the designer to move the object, then moves and renumbers the
 * nodes. Context menus are built on first popup and copy the page buttons.
 */
#include "designer/explorer/report_explorer.h"

#include <QAction>
#include <QDrag>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QFont>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QMenu>
#include <QMimeData>
#include <QProxyStyle>
#include <QPushButton>
#include <QStyledItemDelegate>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeWidget>
#include <QTreeWidgetItemIterator>
#include <QVBoxLayout>
#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/band.h"
#include "engine/control.h"
#include "engine/data_manager.h"
#include "engine/texts.h"
#include "platform/core/collection.h"
#include "platform/core/object.h"
#include "platform/data/field.h"

namespace lxr {

namespace {

// Data roles on column 0. A node holds either an object pointer or a number; SetNodeObject and
// SetNodeNumber each clear the other role.
constexpr int kObjectRole = Qt::UserRole;
constexpr int kNumberRole = Qt::UserRole + 1;
constexpr int kImageRole = Qt::UserRole + 2;
constexpr int kStateRole = Qt::UserRole + 3;

// Button panel geometry: an 82-pixel-wide panel with 75 by 25 buttons at x = 4. The constructor
// stacks them at y = 8, 36 and 64.
constexpr int kButtonPanelWidth = 82;
constexpr int kButtonLeft = 4;
constexpr int kButtonWidth = 75;
constexpr int kButtonHeight = 25;

// A tool window beside its owner. Without a screen (offscreen, minimal) a plain window: those
// platforms cannot raise a tool window and complain on stderr each time one is shown.
Qt::WindowFlags ExplorerWindowFlags() {
  // Decides by the Qt platform plugin's name.
  const QString platform = QGuiApplication::platformName();
  if (platform == QLatin1String("offscreen") || platform == QLatin1String("minimal"))
    return Qt::Window;
  return Qt::Tool;
}

// Draws a node's picture from the explorer's image list, which the designer extends after the
// nodes exist, and shows a cut node ghosted.
class TExplorerItemDelegate : public QStyledItemDelegate {
 public:
  TExplorerItemDelegate(const TfrmLXRExplorer* Explorer, QObject* parent)
      : QStyledItemDelegate(parent), FExplorer(Explorer) {}

 protected:
  // The icon is looked up from the image list at paint time instead of being stored on the item,
  // so images the designer appends later still show. An index outside the list, or no image data,
  // draws no picture.
  void initStyleOption(QStyleOptionViewItem* option, const QModelIndex& index) const override {
    QStyledItemDelegate::initStyleOption(option, index);
    const QVariant image = index.data(kImageRole);
    if (image.isValid()) {
      const int i = image.toInt();
      if (i >= 0 && i < int(FExplorer->ImgLstLXR().size())) {
        option->icon = FExplorer->ImgLstLXR()[size_t(i)];
        option->features |= QStyleOptionViewItem::HasDecoration;
        option->decorationSize = QSize(16, 16);
      }
    }
    // Cut nodes draw their text with the palette's disabled text brush.
    if (index.data(kStateRole).toInt() & kNodeStateCut)
      option->palette.setBrush(QPalette::Text,
                               option->palette.brush(QPalette::Disabled, QPalette::Text));
  }

 private:
  const TfrmLXRExplorer* FExplorer;
};

// One of the explorer's trees: every node can be dragged out with the explorer's payload; the
// structure tree also takes its own object nodes dropped onto its nodes.
class TExplorerTree : public QTreeWidget {
 public:
  // Tag 0 is the structure tree, the only one that accepts drops and shows a drop indicator. Tags
  // 1 and 2 are drag-only. The tag also goes into every drag payload.
  TExplorerTree(TfrmLXRExplorer* Explorer, QWidget* parent, const char* Name, int Tag)
      : QTreeWidget(parent), FExplorer(Explorer), FTag(Tag) {
    setObjectName(QLatin1String(Name));
    setProperty("tag", Tag);
    setHeaderHidden(true);
    setIndentation(19);
    setIconSize(QSize(16, 16));
    setSelectionMode(QAbstractItemView::SingleSelection);
    setDragEnabled(true);
    setAcceptDrops(Tag == 0);
    setDropIndicatorShown(Tag == 0);
    setDragDropMode(Tag == 0 ? QAbstractItemView::DragDrop : QAbstractItemView::DragOnly);
    setContextMenuPolicy(Qt::CustomContextMenu);
    setItemDelegate(new TExplorerItemDelegate(Explorer, this));
  }

 protected:
  // Our own drag: a copy, so the view never removes the node when a drop target "moves" it.
  void startDrag(Qt::DropActions) override {
    // The dragged node is the tree's current item. Without one, nothing is dragged.
    QTreeWidgetItem* node = currentItem();
    if (!node) return;
    auto* drag = new QDrag(this);
    drag->setMimeData(ExplorerMimeData(ExplorerDragNode(node, FTag, FExplorer->DataManager())));
    const int image = NodeImage(node);
    if (image >= 0 && image < int(FExplorer->ImgLstLXR().size()))
      drag->setPixmap(FExplorer->ImgLstLXR()[size_t(image)].pixmap(16, 16));
    // Offers and defaults to copy only, and blocks until the drop ends. The QDrag is parented to
    // the tree.
    drag->exec(Qt::CopyAction, Qt::CopyAction);
  }

  void dragEnterEvent(QDragEnterEvent* event) override { DragOver(event); }
  void dragMoveEvent(QDragMoveEvent* event) override { DragOver(event); }

  void dropEvent(QDropEvent* event) override {
    // A drop is taken only where the same check as during the drag accepts it. The copy action
    // keeps the view from removing the item itself; the move is done by tvReportStructureDragDrop.
    QTreeWidgetItem* target = AcceptedTarget(event);
    if (!target) {
      event->ignore();
      return;
    }
    event->setDropAction(Qt::CopyAction);
    event->accept();
    RunGuarded(FExplorer, [&] { FExplorer->tvReportStructureDragDrop(target); });
  }

 private:
  QTreeWidgetItem* AcceptedTarget(QDropEvent* event) const {
    // Only drags that start in this same tree are taken, and only by the structure tree. Drags
    // from the other trees or other programs are refused.
    if (FTag != 0 || event->source() != this) return nullptr;
    QTreeWidgetItem* target = itemAt(event->position().toPoint());
    bool accept = false;
    // If the check throws, RunGuarded handles it and accept stays false, so the drop is refused.
    RunGuarded(FExplorer, [&] { accept = FExplorer->tvReportStructureDragOver(target); });
    return accept ? target : nullptr;
  }

  // Enter and move share this test, so the cursor shows a copy only over a node that would accept
  // the drop.
  void DragOver(QDragMoveEvent* event) {
    if (AcceptedTarget(event)) {
      event->setDropAction(Qt::CopyAction);
      event->accept();
    } else {
      event->ignore();
    }
  }

  TfrmLXRExplorer* FExplorer;
  int FTag;
};

// With auto-default off, Enter in the tool window does not click one of these buttons.
QPushButton* CreateButton(QWidget* Panel, const char* Name, int Tag, int Top, bool Enabled) {
  auto* b = CreateControl<QPushButton>(Panel, Name, kButtonLeft, Top, kButtonWidth, kButtonHeight);
  b->setProperty("tag", Tag);
  b->setEnabled(Enabled);
  b->setAutoDefault(false);
  return b;
}

// A page: the tree filling it and, when Buttons, the right-aligned panel for them.
QWidget* CreatePage(QTreeWidget* Tree, QWidget* Page, bool Buttons) {
  // The tree fills the page with no margins. Without Buttons the function returns nullptr, so
  // callers must not use its result for the structure page.
  auto* layout = new QHBoxLayout(Page);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  layout->addWidget(Tree);
  if (!Buttons) return nullptr;
  auto* panel = new QWidget(Page);
  panel->setFixedWidth(kButtonPanelWidth);
  layout->addWidget(panel);
  return panel;
}

// Tabs with less room beside their captions than the style gives, so the three page captions fit
// the tool window's narrow width.
class TCompactTabStyle : public QProxyStyle {
 public:
  int pixelMetric(PixelMetric metric, const QStyleOption* option,
                  const QWidget* widget) const override {
    // Horizontal room beside a tab caption, in pixels; all other metrics come from the wrapped
    // style.
    if (metric == PM_TabBarTabHSpace) return 12;
    return QProxyStyle::pixelMetric(metric, option, widget);
  }
};

// The three page captions side by side in the window's width: the captions shrink a little while
// they would not fit, and what still does not fit is elided, never scrolled.
void FitTabs(QTabWidget* Tabs) {
  QTabBar* bar = Tabs->tabBar();
  QFont font = Tabs->font();
  // The lower bound is 2 points below the tab widget's font but never under 7 points. For example,
  // a 10-point font may shrink in 0.5 steps to 8.0. A font sized in pixels reports a point size of
  // -1, so the loop below never runs.
  const qreal smallest = std::max<qreal>(7.0, font.pointSizeF() - 2.0);
  bar->setFont(font);
  // 4 pixels are left for the tab widget's frame.
  auto fits = [&] { return bar->sizeHint().width() <= Tabs->width() - 4; };
  // Whatever still overflows at the smallest size is cut by the right-side elision the constructor
  // set on the tab bar.
  while (font.pointSizeF() > smallest && !fits()) {
    font.setPointSizeF(font.pointSizeF() - 0.5);
    bar->setFont(font);
  }
}

// Makes a menu's three items on its first popup, mirroring the page's buttons.
void MirrorButtons(QMenu* Menu, QAction** Items, QPushButton* const* Buttons,
                   const char* const* Names) {
  // Each slot's action is created once. Later calls only copy the button's current text and
  // enabled state, so the menu matches the buttons at popup time. Triggering an item clicks its
  // button, so it runs the button's handler.
  for (int i = 0; i < 3; ++i) {
    if (!Items[i]) {
      Items[i] = Menu->addAction(Buttons[i]->text());
      Items[i]->setObjectName(QLatin1String(Names[i]));
      QPushButton* button = Buttons[i];
      QObject::connect(Items[i], &QAction::triggered, button, [button] { button->click(); });
    }
    Items[i]->setText(Buttons[i]->text());
    Items[i]->setEnabled(Buttons[i]->isEnabled());
  }
}

}  // namespace

// --- Nodes ----------------------------------------------------------------------------------

QTreeWidgetItem* AddExplorerNode(QTreeWidget* Tree, QTreeWidgetItem* Parent, const QString& Text,
                                 int Image) {
  // Without Parent the node becomes a root of Tree.
  auto* node = Parent ? new QTreeWidgetItem(Parent) : new QTreeWidgetItem(Tree);
  node->setText(0, Text);
  node->setData(0, kImageRole, Image);
  return node;
}

int NodeImage(const QTreeWidgetItem* Node) {
  // A null node gives -1. A node without image data gives 0, because an invalid QVariant converts
  // to 0.
  return Node ? Node->data(0, kImageRole).toInt() : -1;
}

void SetNodeObject(QTreeWidgetItem* Node, TObject* Data) {
  // The pointer is stored as void*; the node does not own the object. Setting an object clears any
  // number the node held.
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
  // A missing number is reported as -1, so it is not confused with row or field 0.
  return v.isValid() ? v.toInt() : -1;
}

int NodeLevel(const QTreeWidgetItem* Node) {
  int level = -1;
  // Roots are level 0 and their children level 1; a null node gives -1.
  for (; Node; Node = Node->parent()) ++level;
  return level;
}

int NodeState(const QTreeWidgetItem* Node) {
  return Node ? Node->data(0, kStateRole).toInt() : 0;
}

// The row of a node under its parent (or among the roots).
static int NodeRow(const QTreeWidgetItem* Node) {
  if (!Node) return -1;
  // The index lookups take non-const items, hence the const_cast; they do not modify the node.
  if (Node->parent()) return Node->parent()->indexOfChild(const_cast<QTreeWidgetItem*>(Node));
  return Node->treeWidget()
             ? Node->treeWidget()->indexOfTopLevelItem(const_cast<QTreeWidgetItem*>(Node))
             : -1;
}

int DataSetImage(const QString& ClassName) {
  // The class name is compared without regard to case, so "TSQLQuery" and "tquery" both give the
  // query image. Any other class gets the generic data-set image.
  const QString name = ClassName.toUpper();
  if (name == QLatin1String("TTABLE")) return kExplorerImageTable;
  if (name == QLatin1String("TQUERY") || name == QLatin1String("TSQLQUERY"))
    return kExplorerImageQuery;
  if (name == QLatin1String("TCLIENTDATASET")) return kExplorerImageClientDataSet;
  return kExplorerImageDataSet;
}

bool DataSourceNodeEditable(const QTreeWidgetItem* Node) {
  const int image = NodeImage(Node);
  // Only top-level nodes showing a table or query image count as editable.
  return NodeLevel(Node) == 0 && (image == kExplorerImageTable || image == kExplorerImageQuery);
}

bool VariableNodeEditable(const QTreeWidgetItem* Node) {
  if (NodeLevel(Node) != 1 || NodeImage(Node) != kExplorerImageVariable) return false;
  // The node's parent must sit at the variables or parameters root row.
  const int root = NodeRow(Node->parent());
  return root == kRootVariables || root == kRootParameters;
}

TVariableAction VariableActionFor(int Tag, const QTreeWidgetItem* Node) {
  const int level = NodeLevel(Node);
  // A root uses its own row, a level-1 node its parent's row, and anything deeper gets -1, which
  // matches no root.
  const int root = level == 0 ? NodeRow(Node) : level == 1 ? NodeRow(Node->parent()) : -1;
  const bool parameters = level == 0 && root == kRootParameters;
  const bool parameter = level == 1 && root == kRootParameters && VariableNodeEditable(Node);
  const bool variable = level == 1 && root == kRootVariables && VariableNodeEditable(Node);
  // Tag 0 is the add action. It adds a parameter while the parameters root or an editable
  // parameter is current, and a variable otherwise. Any other tag edits an editable parameter or
  // variable, or does nothing.
  if (Tag == 0)
    return parameters || parameter ? TVariableAction::AddParameter : TVariableAction::AddVariable;
  if (parameter) return TVariableAction::EditParameter;
  if (variable) return TVariableAction::EditVariable;
  return TVariableAction::None;
}

// --- The drag payload -----------------------------------------------------------------------

TExplorerDragNode ExplorerDragNode(const QTreeWidgetItem* Node, int TreeTag,
                                   const TLXRDataManager* DataManager) {
  // A null node yields a default-constructed payload.
  TExplorerDragNode d;
  if (!Node) return d;
  d.Tree = TreeTag;
  d.Level = NodeLevel(Node);
  d.Row = NodeRow(Node);
  d.Text = Node->text(0);
  d.Data = NodeNumber(Node);
  if (const QTreeWidgetItem* parent = Node->parent()) {
    d.ParentRow = NodeRow(parent);
    d.ParentText = parent->text(0);
  }
  // Roots carry no name. Below them the name defaults to the node's text.
  if (d.Level == 0) return d;
  d.Name = d.Text;
  // In the data-source tree, the parent's number indexes the data manager's data sets and the
  // node's number a field of that set. For example, parent 2 and node 5 give data set 2's caption
  // and field 5's name. An index out of range on either level keeps what was set before.
  if (TreeTag == 1 && DataManager) {
    const int entry = NodeNumber(Node->parent());
    const TLXRDatasets* list = DataManager->Datasets();
    if (entry >= 0 && entry < list->Count()) {
      const TLXRDataset* item = list->GetDataset(entry);
      d.Dataset = item->Caption();
      const TDataSet* ds = item->Dataset();
      if (ds && d.Data >= 0 && d.Data < ds->FieldCount()) d.Name = ds->Fields(d.Data)->FieldName();
    }
  } else if (TreeTag == 2) {
    // Under the system-data root, the node's row is the system-data type.
    if (d.ParentRow == kRootSystemData && d.Row >= 0 && d.Row < LXRSysDataTypeCount)
      // Expressions reach system data by the English names, whatever the interface shows.
      d.Name = GetSysDataName(0, TLXRSysDataType(d.Row));
    else if (auto* item = dynamic_cast<TCollectionItem*>(NodeObject(Node)))
      d.Data = item->Index();
  }
  return d;
}

QByteArray ExplorerDragPayload(const TExplorerDragNode& Node) {
  QJsonObject o;
  o.insert(QStringLiteral("tree"), Node.Tree);
  o.insert(QStringLiteral("level"), Node.Level);
  o.insert(QStringLiteral("row"), Node.Row);
  o.insert(QStringLiteral("text"), Node.Text);
  o.insert(QStringLiteral("name"), Node.Name);
  o.insert(QStringLiteral("data"), Node.Data);
  o.insert(QStringLiteral("parentRow"), Node.ParentRow);
  o.insert(QStringLiteral("parentText"), Node.ParentText);
  o.insert(QStringLiteral("dataset"), Node.Dataset);
  // All nine keys are written, because ParseExplorerDragPayload rejects a payload missing any of
  // them.
  return QJsonDocument(o).toJson(QJsonDocument::Compact);
}

QMimeData* ExplorerMimeData(const TExplorerDragNode& Node) {
  auto* mime = new QMimeData;
  mime->setData(QLatin1String(kExplorerNodeMimeType), ExplorerDragPayload(Node));
  // Other programs take the node's text.
  mime->setText(Node.Text);
  return mime;
}

bool ParseExplorerDragPayload(const QByteArray& Payload, TExplorerDragNode* Node) {
  // A drag payload is a few short texts; anything larger is not ours.
  constexpr int kMaxPayload = 64 * 1024;
  // The size is checked before any parsing, so oversized data is never parsed.
  if (Payload.size() > kMaxPayload) return false;
  QJsonParseError error;
  const QJsonDocument doc = QJsonDocument::fromJson(Payload, &error);
  if (error.error != QJsonParseError::NoError || !doc.isObject()) return false;
  const QJsonObject o = doc.object();
  // Accepts only JSON numbers that are whole and within int's range. For example, 3.0 reads as 3,
  // while 3.5 and 1e10 are refused.
  auto number = [&](const char* key, int* into) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isDouble()) return false;
    const double d = v.toDouble();
    // Checked before the conversion: a number out of int's range would not convert.
    if (!(d >= std::numeric_limits<int>::min() && d <= std::numeric_limits<int>::max()) ||
        d != std::trunc(d))
      return false;
    *into = int(d);
    return true;
  };
  auto text = [&](const char* key, QString* into) {
    const QJsonValue v = o.value(QLatin1String(key));
    if (!v.isString()) return false;
    *into = v.toString();
    return true;
  };
  TExplorerDragNode d;
  // Every key must be present with the right type. Any failure rejects the whole payload and
  // leaves Node untouched.
  if (!number("tree", &d.Tree) || !number("level", &d.Level) || !number("row", &d.Row) ||
      !number("data", &d.Data) || !number("parentRow", &d.ParentRow) || !text("text", &d.Text) ||
      !text("name", &d.Name) || !text("parentText", &d.ParentText) || !text("dataset", &d.Dataset))
    return false;
  // Tree must be 0, 1 or 2 and Level must not be negative. Row, Data and ParentRow may still be
  // -1.
  if (d.Tree < 0 || d.Tree > 2 || d.Level < 0) return false;
  // Node may be null when the caller only wants to validate the payload.
  if (Node) *Node = d;
  return true;
}

// --- The form -------------------------------------------------------------------------------

TfrmLXRExplorer::TfrmLXRExplorer(QWidget* parent) : TLXForm(parent, ExplorerWindowFlags()) {
  setObjectName(QStringLiteral("frmLXRExplorer"));
  setSizeGripEnabled(false);
  resize(267, 230);
  // The image list is read by the delegates at paint time and by startDrag.
  FRead.ImgLstLXR = ExplorerImages();

  FUi.pcExplorer = new QTabWidget(this);
  FUi.pcExplorer->setObjectName(QStringLiteral("pcExplorer"));
  {
    QTabBar* bar = FUi.pcExplorer->tabBar();
    // The style is parented to the tab bar, so it is deleted with the bar. Without scroll buttons,
    // any overflow FitTabs leaves is elided on the right.
    auto* style = new TCompactTabStyle;
    style->setParent(bar);
    bar->setStyle(style);
    bar->setUsesScrollButtons(false);
    bar->setElideMode(Qt::ElideRight);
  }
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  // The user sizes the window freely; the layout only fills it.
  layout->setSizeConstraint(QLayout::SetNoConstraint);
  layout->addWidget(FUi.pcExplorer);
  auto page = [this](const char* name) {
    auto* w = new QWidget(FUi.pcExplorer);
    w->setObjectName(QLatin1String(name));
    return w;
  };
  FUi.tsReportStructure = page("tsReportStructure");
  FUi.tsDataSources = page("tsDataSources");
  FUi.tsVariables = page("tsVariables");
  FUi.pcExplorer->addTab(FUi.tsReportStructure, QString());
  FUi.pcExplorer->addTab(FUi.tsDataSources, QString());
  FUi.pcExplorer->addTab(FUi.tsVariables, QString());
  // Tree tags follow the tab order: 0 structure, 1 data sources, 2 variables. CreatePage then lays
  // each tree into its page.
  FUi.tvReportStructure = new TExplorerTree(this, FUi.tsReportStructure, "tvReportStructure", 0);
  FUi.tvDataSources = new TExplorerTree(this, FUi.tsDataSources, "tvDataSources", 1);
  FUi.tvVariables = new TExplorerTree(this, FUi.tsVariables, "tvVariables", 2);
  CreatePage(FUi.tvReportStructure, FUi.tsReportStructure, false);
  QWidget* dsPanel = CreatePage(FUi.tvDataSources, FUi.tsDataSources, true);
  dsPanel->setObjectName(QStringLiteral("pnlDSButtons"));
  QWidget* varPanel = CreatePage(FUi.tvVariables, FUi.tsVariables, true);
  varPanel->setObjectName(QStringLiteral("pnlVarButtons"));
  // Only Add starts enabled on each page; Edit carries tag 1, Add and Delete tag 0.
  FUi.btnDSAdd = CreateButton(dsPanel, "btnDSAdd", 0, 8, true);
  FUi.btnDSEdit = CreateButton(dsPanel, "btnDSEdit", 1, 36, false);
  FUi.btnDSDelete = CreateButton(dsPanel, "btnDSDelete", 0, 64, false);
  FUi.btnVarAdd = CreateButton(varPanel, "btnVarAdd", 0, 8, true);
  FUi.btnVarEdit = CreateButton(varPanel, "btnVarEdit", 1, 36, false);
  FUi.btnVarDelete = CreateButton(varPanel, "btnVarDelete", 0, 64, false);

  FUi.pmReport = new QMenu(this);
  FUi.pmReport->setObjectName(QStringLiteral("pmReport"));
  FUi.pmDS = new QMenu(this);
  FUi.pmDS->setObjectName(QStringLiteral("pmDS"));
  FUi.pmVariable = new QMenu(this);
  FUi.pmVariable->setObjectName(QStringLiteral("pmVariable"));

  // Every handler runs guarded: what a dialog or the designer raises is shown, never passed on
  // into the event loop.
  auto on = [this](auto* sender, auto signal, std::function<void()> handler) {
    // The handler is copied into the connection and runs through RunGuarded on every emission.
    connect(sender, signal, this, [this, handler] { RunGuarded(this, handler); });
  };
  on(FUi.tvReportStructure, &QTreeWidget::currentItemChanged,
     [this] { tvReportStructureChange(); });
  on(FUi.tvDataSources, &QTreeWidget::currentItemChanged, [this] { tvDataSourcesChange(); });
  on(FUi.tvVariables, &QTreeWidget::currentItemChanged, [this] { tvVariablesChange(); });
  // The buttons follow the selection also where the current node stays: a node deleted leaves
  // its neighbour current but unselected, and a refill empties the tree with its signals held.
  for (QTreeWidget* tree : {FUi.tvDataSources, FUi.tvVariables}) {
    // Refreshes the buttons of the tree that emitted the signal.
    const auto follow = [this, tree] {
      tree == FUi.tvVariables ? tvVariablesChange() : tvDataSourcesChange();
    };
    on(tree, &QTreeWidget::itemSelectionChanged, follow);
    on(tree->model(), &QAbstractItemModel::modelReset, follow);
  }
  on(FUi.btnDSAdd, &QPushButton::clicked, [this] { btnDSEditClick(0); });
  on(FUi.btnDSEdit, &QPushButton::clicked, [this] { btnDSEditClick(1); });
  on(FUi.btnDSDelete, &QPushButton::clicked, [this] { btnDSDeleteClick(); });
  on(FUi.btnVarAdd, &QPushButton::clicked, [this] { btnVarAddClick(0); });
  on(FUi.btnVarEdit, &QPushButton::clicked, [this] { btnVarAddClick(1); });
  on(FUi.btnVarDelete, &QPushButton::clicked, [this] { btnVarDeleteClick(); });
  const std::pair<QTreeWidget*, QMenu*> menus[] = {{FUi.tvReportStructure, FUi.pmReport},
                                                   {FUi.tvDataSources, FUi.pmDS},
                                                   {FUi.tvVariables, FUi.pmVariable}};
  for (const auto& [treeOf, menuOf] : menus) {
    // Named copies: a lambda may not capture a structured binding in every compiler.
    QTreeWidget* const tree = treeOf;
    QMenu* const menu = menuOf;
    // Connected directly rather than through on, because the handler needs the click position.
    connect(tree, &QWidget::customContextMenuRequested, this,
            [this, tree, menu](const QPoint& pos) {
              RunGuarded(this, [&] { PopupMenu(tree, menu, pos); });
            });
  }
  FillStringsFromRes();
}

TfrmLXRExplorer::~TfrmLXRExplorer() {
  // No message may reach the designer from a window going away.
  OnOwnerMessage = nullptr;
  // The trees empty their models as they go: no handler of this half-gone window may run then.
  for (QTreeWidget* tree : {FUi.tvDataSources, FUi.tvVariables}) tree->model()->disconnect(this);
}

int TfrmLXRExplorer::Send(int Msg, int WParam, int LParam) {
  // Without an owner callback, every message answers 0.
  return OnOwnerMessage ? OnOwnerMessage(Msg, WParam, LParam) : 0;
}

void TfrmLXRExplorer::FillStringsFromRes() {
  setWindowTitle(GetString(LangShift, 1750));
  FUi.pcExplorer->setTabText(0, GetString(LangShift, 1751));
  FUi.pcExplorer->setTabText(1, GetString(LangShift, 1752));
  FUi.pcExplorer->setTabText(2, GetString(LangShift, 1753));
  FUi.btnDSAdd->setText(GetString(LangShift, 1481));
  FUi.btnDSEdit->setText(GetString(LangShift, 1756));
  FUi.btnDSDelete->setText(GetString(LangShift, 1482));
  // The variable buttons copy the data-source captions, so both pages share the same texts.
  FUi.btnVarAdd->setText(FUi.btnDSAdd->text());
  FUi.btnVarEdit->setText(FUi.btnDSEdit->text());
  FUi.btnVarDelete->setText(FUi.btnDSDelete->text());
  // Menus built before a change of language follow it.
  if (FUi.miRSDelete) {
    FUi.miRSDelete->setText(GetString(LangShift, 1482));
    FUi.miRSSelect->setText(GetString(LangShift, 1759));
  }
  // Menu items exist only after their menu's first popup; items not yet built are skipped.
  QAction* items[] = {FUi.miDSAdd,  FUi.miDSEdit,  FUi.miDSDelete,
                      FUi.miVarAdd, FUi.miVarEdit, FUi.miVarDelete};
  QPushButton* buttons[] = {FUi.btnDSAdd,  FUi.btnDSEdit,  FUi.btnDSDelete,
                            FUi.btnVarAdd, FUi.btnVarEdit, FUi.btnVarDelete};
  for (int i = 0; i < 6; ++i)
    if (items[i]) items[i]->setText(buttons[i]->text());
  // New captions can change the tabs' width, so the tabs are fitted again.
  FitTabs(FUi.pcExplorer);
}

// --- Node state and lookup ------------------------------------------------------------------

void TfrmLXRExplorer::SetNodeState(QTreeWidgetItem* Node, int State) {
  if (!Node) return;
  // Only the bold and cut bits are kept. Bold also goes into the item's font, because the delegate
  // only ghosts cut nodes.
  State &= kNodeStateBold | kNodeStateCut;
  Node->setData(0, kStateRole, State);
  QFont f = Node->font(0);
  f.setBold(State & kNodeStateBold);
  Node->setFont(0, f);
}

void TfrmLXRExplorer::SetNodeBold(QTreeWidgetItem* Node) {
  SetNodeState(Node, kNodeStateBold);
}
void TfrmLXRExplorer::SetNodeCut(QTreeWidgetItem* Node) {
  SetNodeState(Node, kNodeStateCut);
}
void TfrmLXRExplorer::SetNodeBoldCut(QTreeWidgetItem* Node) {
  SetNodeState(Node, kNodeStateBold | kNodeStateCut);
}
void TfrmLXRExplorer::SetNodeNone(QTreeWidgetItem* Node) {
  SetNodeState(Node, 0);
}

QTreeWidgetItem* TfrmLXRExplorer::FindBandNode(const TLXRBand* Band) const {
  if (!Band) return nullptr;
  // Walks every node of the structure tree and matches by object pointer.
  for (QTreeWidgetItemIterator it(FUi.tvReportStructure); *it; ++it)
    if (NodeObject(*it) == static_cast<const TObject*>(Band)) return *it;
  return nullptr;
}

QTreeWidgetItem* TfrmLXRExplorer::ComponentNode(const TComponent* Component) const {
  if (auto* band = dynamic_cast<const TLXRBand*>(Component)) return FindBandNode(band);
  auto* control = dynamic_cast<const TLXRControl*>(Component);
  if (!control) return nullptr;
  // A control whose parent band has no node finds nothing.
  QTreeWidgetItem* bandNode = FindBandNode(dynamic_cast<const TLXRBand*>(control->ParentBand()));
  if (!bandNode) return nullptr;
  // The control's Index is taken as its row under the band node.
  const int index = control->Index();
  // An object the tree does not list (yet) selects its band.
  return index >= 0 && index < bandNode->childCount() ? bandNode->child(index) : bandNode;
}

void TfrmLXRExplorer::SelectComponent(TComponent* Component) {
  // While the window is hidden the tree is left as it is.
  if (!isVisible()) return;
  QTreeWidgetItem* node = ComponentNode(Component);
  if (!node) return;
  // FSelecting makes tvReportStructureChange ignore this change, so a selection coming from the
  // designer is not sent back to it.
  FSelecting = true;
  FUi.tvReportStructure->setCurrentItem(node);
  FSelecting = false;
  FUi.tvReportStructure->scrollToItem(node);
}

// --- The structure tree ---------------------------------------------------------------------

void TfrmLXRExplorer::SendSelection(const QTreeWidgetItem* Node) {
  if (!Node) return;
  // A band node sends its own row and -1; an object node sends its band's row and its own row.
  if (NodeLevel(Node) == 0)
    Send(WM_LXRECHANGESELECTED, NodeRow(Node), -1);
  else
    Send(WM_LXRECHANGESELECTED, NodeRow(Node->parent()), NodeRow(Node));
}

void TfrmLXRExplorer::tvReportStructureChange() {
  if (FSelecting) return;
  SendSelection(FUi.tvReportStructure->currentItem());
}

bool TfrmLXRExplorer::tvReportStructureDragOver(const QTreeWidgetItem* Target) const {
  const QTreeWidgetItem* dragged = FUi.tvReportStructure->currentItem();
  // Only object nodes (level 1) can be dragged, onto a band or another object, never onto
  // themselves.
  return Target && dragged && Target != dragged && NodeLevel(dragged) == 1 &&
         NodeLevel(Target) <= 1;
}

void TfrmLXRExplorer::tvReportStructureDragDrop(QTreeWidgetItem* Target) {
  if (!tvReportStructureDragOver(Target)) return;
  QTreeWidgetItem* dragged = FUi.tvReportStructure->currentItem();
  QTreeWidgetItem* sourceBand = dragged->parent();
  const bool ontoBand = NodeLevel(Target) == 0;
  QTreeWidgetItem* targetBand = ontoBand ? Target : Target->parent();
  // The position the tree will show: after the band's last object, or in front of the target
  // object, counted in the list as it stands before the move (as the designer counts it).
  const int position = ontoBand ? targetBand->childCount() : NodeRow(Target);
  // Both positions are encoded as band row times kBandFactor plus the row in the band. For
  // example, object 3 of band 2 is 2 * kBandFactor + 3.
  const int source = NodeRow(sourceBand) * kBandFactor + NodeRow(dragged);
  const int target = NodeRow(targetBand) * kBandFactor + position;
  // Without a designer nothing moved, so the tree stays as well.
  if (!OnOwnerMessage || Send(WM_MOVEDCONTROL, source, target) != 0) return;

  // Held during the move, so the current-item changes caused by removing and inserting send no
  // selection.
  FSelecting = true;
  sourceBand->removeChild(dragged);
  if (ontoBand)
    targetBand->addChild(dragged);
  else
    targetBand->insertChild(NodeRow(Target), dragged);
  // Node data follow the objects' new indexes, so a later click or Delete hits what it shows.
  for (QTreeWidgetItem* band : {sourceBand, targetBand}) {
    const int bandIndex = NodeRow(band);
    for (int i = 0; i < band->childCount(); ++i)
      SetNodeNumber(band->child(i), bandIndex * kBandFactor + i);
  }
  // The moved node becomes current again, because removing it cleared it as current.
  FUi.tvReportStructure->setCurrentItem(dragged);
  FSelecting = false;
}

void TfrmLXRExplorer::RSSelect() {
  SendSelection(FUi.tvReportStructure->currentItem());
}

void TfrmLXRExplorer::RSDelete() {
  if (!FUi.tvReportStructure->currentItem()) return;
  // Sending the selection first makes the node's object the designer's selection before the
  // clipboard message.
  RSSelect();
  Send(WM_CLIPBOARD, 3, 0);
}

// --- Context menus --------------------------------------------------------------------------

void TfrmLXRExplorer::PopupMenu(QTreeWidget* Tree, QMenu* Menu, const QPoint& Pos) {
  // A right click selects the node under it first.
  if (QTreeWidgetItem* node = Tree->itemAt(Pos)) Tree->setCurrentItem(node);
  // Each page's menu is built or refreshed before it pops up.
  if (Menu == FUi.pmReport)
    pmReportPopup();
  else if (Menu == FUi.pmDS)
    pmDSPopup();
  else
    pmVariablePopup();
  // The menu opens without blocking, at the click position mapped from the viewport to the screen.
  Menu->popup(Tree->viewport()->mapToGlobal(Pos));
}

void TfrmLXRExplorer::pmReportPopup() {
  // The structure menu is built once; later popups reuse it, and FillStringsFromRes keeps its
  // texts current.
  if (FUi.miRSDelete) return;
  FUi.miRSDelete = FUi.pmReport->addAction(GetString(LangShift, 1482));
  FUi.miRSDelete->setObjectName(QStringLiteral("miRSDelete"));
  FUi.miRSSelect = FUi.pmReport->addAction(GetString(LangShift, 1759));
  FUi.miRSSelect->setObjectName(QStringLiteral("miRSSelect"));
  connect(FUi.miRSDelete, &QAction::triggered, this,
          [this] { RunGuarded(this, [this] { RSDelete(); }); });
  connect(FUi.miRSSelect, &QAction::triggered, this,
          [this] { RunGuarded(this, [this] { RSSelect(); }); });
}

void TfrmLXRExplorer::pmDSPopup() {
  QAction* items[] = {FUi.miDSAdd, FUi.miDSEdit, FUi.miDSDelete};
  QPushButton* const buttons[] = {FUi.btnDSAdd, FUi.btnDSEdit, FUi.btnDSDelete};
  const char* const names[] = {"miDSAdd", "miDSEdit", "miDSDelete"};
  MirrorButtons(FUi.pmDS, items, buttons, names);
  // MirrorButtons filled the local array, so the created actions are written back into the form's
  // fields.
  FUi.miDSAdd = items[0];
  FUi.miDSEdit = items[1];
  FUi.miDSDelete = items[2];
}

void TfrmLXRExplorer::pmVariablePopup() {
  QAction* items[] = {FUi.miVarAdd, FUi.miVarEdit, FUi.miVarDelete};
  QPushButton* const buttons[] = {FUi.btnVarAdd, FUi.btnVarEdit, FUi.btnVarDelete};
  const char* const names[] = {"miVarAdd", "miVarEdit", "miVarDelete"};
  MirrorButtons(FUi.pmVariable, items, buttons, names);
  FUi.miVarAdd = items[0];
  FUi.miVarEdit = items[1];
  FUi.miVarDelete = items[2];
}

// --- Showing and hiding ---------------------------------------------------------------------

void TfrmLXRExplorer::FormShow() {
  Send(WM_SHOWLXREXPLORER, 1, 0);
}
void TfrmLXRExplorer::FormHide() {
  Send(WM_SHOWLXREXPLORER, 0, 0);
}

void TfrmLXRExplorer::showEvent(QShowEvent* event) {
  TLXForm::showEvent(event);
  // Spontaneous show and hide events come from the window system; only the program's own show and
  // hide are reported to the designer.
  if (event->spontaneous()) return;
  RunGuarded(this, [this] { FormShow(); });
}

void TfrmLXRExplorer::hideEvent(QHideEvent* event) {
  TLXForm::hideEvent(event);
  if (event->spontaneous()) return;
  RunGuarded(this, [this] { FormHide(); });
}

void TfrmLXRExplorer::resizeEvent(QResizeEvent* event) {
  TLXForm::resizeEvent(event);
  // Tabs are refitted to the new width on every resize.
  RunGuarded(this, [this] { FitTabs(FUi.pcExplorer); });
}

void TfrmLXRExplorer::keyPressEvent(QKeyEvent* event) {
  // Escape is consumed here and never reaches the base form's key handling.
  if (event->key() == Qt::Key_Escape) {
    event->accept();
    return;
  }
  TLXForm::keyPressEvent(event);
}

}  // namespace lxr
