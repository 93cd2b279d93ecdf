// The report explorer: its layout and captions, the node helpers and the drag payload, the
// messages it sends the designer (selection, moves, delete, shown and hidden), moves that leave
// the tree in step with the report, datasets added, edited and deleted through the dataset
// dialog, and variables and parameters through theirs, round-tripped through a saved template.
#include "designer/explorer/report_explorer.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QLayout>
#include <QLineEdit>
#include <QMenu>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTreeWidget>
#include <memory>

#include "designer/dialogs/calculation_dialogs.h"
#include "designer/dialogs/dataset_dialog.h"
#include "designer/model/designer_component.h"
#include "designer/widgets/designer_icons.h"
#include "engine/band.h"
#include "engine/control.h"
#include "engine/data_manager.h"
#include "engine/report.h"
#include "engine/text_objects.h"
#include "engine/texts.h"
#include "platform/core/exceptions.h"
#include "platform/data/field.h"
#include "platform/data/mem_dataset.h"
#include "platform/data/sql_query.h"
#include "platform/printing/printer.h"
#include "platform/ui/dialog_recorder.h"
#include "tests/designer/dialog_captions.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// One message the explorer sent its owner, recorded by the fixture's OnOwnerMessage handler; the
// defaulted equality lets whole vectors of them be compared with EXPECT_EQ.
struct TSent {
  int Msg, WParam, LParam;
  bool operator==(const TSent&) const = default;
};

// Lets gtest print a TSent in failure output, with the message in hex and the two parameters in
// decimal.
void PrintTo(const TSent& s, std::ostream* os) {
  *os << std::hex << "{0x" << s.Msg << std::dec << ", " << s.WParam << ", " << s.LParam << "}";
}

// Collects the column-0 captions of a node's direct children in order, so a band's objects can be
// compared with a single QStringList.
QStringList Children(const QTreeWidgetItem* Node) {
  QStringList texts;
  for (int i = 0; i < Node->childCount(); ++i) texts << Node->child(i)->text(0);
  return texts;
}

// Collects the column-0 captions of a tree's top-level nodes in order.
QStringList Roots(const QTreeWidget* Tree) {
  QStringList texts;
  for (int i = 0; i < Tree->topLevelItemCount(); ++i) texts << Tree->topLevelItem(i)->text(0);
  return texts;
}

// Builds a report named Sales with three bands, labels, three datasets, two variables and two
// parameters, then an explorer filled from it. Every owner message is recorded in Sent, and moves
// are carried out on the report by MoveObject unless Refuse is set.
class ReportExplorerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The virtual printer backend is chosen before the report is created and is reset in TearDown.
    SetPrinterBackendsForTesting(QStringLiteral("virtual"));
    Report = std::make_unique<TLXReport>(nullptr);
    Report->SetName(QStringLiteral("Sales"));
    // The report's default bands are removed so the band indices used below are exactly title 0,
    // detail 1 and summary 2.
    Report->DeleteAllBands();
    Report->AddBand(btReportTitle, true);
    Report->AddBand(btDetail, true);
    Report->AddBand(btReportSummary, true);
    // The title gets three labels and the detail one, leaving the summary band empty so moves onto
    // an empty band can be tested.
    AddLabels(Report->GetBand(0), {"A0", "A1", "A2"});
    AddLabels(Report->GetBand(1), {"B0"});

    Manager = new TLXRDataManager(Report.get());
    Orders = new TSQLQuery(Report.get());
    Orders->SetName(QStringLiteral("Orders"));
    Orders->AddField(QStringLiteral("Id"), ftInteger);
    Customers = new TSQLQuery(Report.get());
    Customers->SetName(QStringLiteral("Customers"));
    Memory = new TMemDataSet(Report.get());
    Memory->SetName(QStringLiteral("Stock"));
    Memory->AddField(QStringLiteral("Name"), ftString, 20);
    Memory->AddField(QStringLiteral("Qty"), ftInteger);
    // Each dataset gets its own data manager entry, in the order Orders, Customers, Stock, and
    // that order is the index each data-source node carries.
    for (TDataSet* ds : {static_cast<TDataSet*>(Orders), static_cast<TDataSet*>(Customers),
                         static_cast<TDataSet*>(Memory)})
      Manager->Datasets()->Add()->SetDataset(ds);
    // Only the first entry has a caption, so its node reads "All orders" while the others fall
    // back to their component names.
    Manager->Datasets()->GetDataset(0)->SetCaption(QStringLiteral("All orders"));
    Report->SetDataManager(Manager);

    auto* total = Report->Variables()->Add();
    total->SetName(QStringLiteral("Total"));
    total->SetExpression(QStringLiteral("[Orders.Id]"));
    Report->Variables()->Add()->SetName(QStringLiteral("Count"));
    auto* region = Report->Parameters()->Add();
    region->SetName(QStringLiteral("Region"));
    region->SetValue(Variant(QStringLiteral("North")));
    Report->Parameters()->Add()->SetName(QStringLiteral("Year"));

    Explorer = std::make_unique<TfrmLXRExplorer>();
    // A move message returns 1 when Refuse is set and otherwise returns whatever MoveObject
    // returns; the tests treat nonzero as a refusal that must leave the tree untouched. Every
    // other message answers 0.
    Explorer->OnOwnerMessage = [this](int Msg, int WParam, int LParam) {
      Sent.push_back({Msg, WParam, LParam});
      if (Msg == WM_MOVEDCONTROL) return Refuse ? 1 : MoveObject(WParam, LParam);
      return 0;
    };
    // The designer gives the palette's glyphs: the label class is registered first here.
    Explorer->PaletteGlyphs = [] { return std::vector<QIcon>{PaletteGlyph("TLXRLabel")}; };
    Designer.SetReport(Report.get());
    Document = std::make_unique<TDesignerDocument>(&Designer);
    Explorer->FollowDocument(*Document);
    // The data manager, variables, parameters and groups read from the report.
    Explorer->Refill();
    Explorer->show();
    Fill();
    // Messages produced while the explorer is being built and shown are dropped, so each test sees
    // only what it causes itself.
    Sent.clear();
  }

  // Tears down in the reverse order of SetUp, so the explorer and document go before the report
  // they follow, and the report is detached from the designer before it is destroyed.
  void TearDown() override {
    Explorer.reset();
    Document.reset();
    Designer.SetReport(nullptr);
    Report.reset();
    ResetPrinterBackends();
  }

  // Appends one label per name to the band, taking each new object by the index AddElement
  // returns.
  void AddLabels(TLXRBand* Band, std::initializer_list<const char*> Names) {
    for (const char* name : Names) {
      auto* label = Band->Object(Band->AddElement(&TLXRLabel::StaticClass()));
      label->SetDisplayName(QLatin1String(name));
    }
  }

  // The trees as the designer fills them before showing the explorer.
  void Fill() {
    // Each band node carries its band as object data and shows in bold. Each object node carries
    // the number band * 1000 + position; for example, the third label of band 0 is 2 and the only
    // label of band 1 is 1000.
    TfrmLXRExplorer& e = *Explorer;
    e.tvReportStructure()->clear();
    e.tvDataSources()->clear();
    e.tvVariables()->clear();
    for (int b = 0; b < Report->BandCount(); ++b) {
      TLXRBand* band = Report->GetBand(b);
      QTreeWidgetItem* node = AddExplorerNode(e.tvReportStructure(), nullptr, band->GetBandName(),
                                              kExplorerImageFirstBand + int(band->BandType()));
      SetNodeObject(node, band);
      e.SetNodeBold(node);
      for (int i = 0; i < band->Objects.Count(); ++i)
        SetNodeNumber(AddExplorerNode(e.tvReportStructure(), node, band->Object(i)->DisplayName(),
                                      kExplorerImageFirstClass),
                      b * 1000 + i);
    }
    // The second argument is the data manager index, which is below 10000, so a new node is added
    // rather than the selected one being renamed.
    for (int i = 0; i < Manager->Datasets()->Count(); ++i)
      e.AddDS(Manager->Datasets()->GetDataset(i)->Dataset(), i);
    // The three roots are captioned by resource strings in the current language: root 0 holds the
    // system data, root 1 the report's variables and root 2 its parameters.
    const int roots[] = {1754, 1755, 1758};
    for (int id : roots)
      e.SetNodeBold(AddExplorerNode(e.tvVariables(), nullptr, GetString(e.LangShift, id),
                                    kExplorerImageVariableGroup));
    for (int k = 0; k < LXRSysDataTypeCount; ++k)
      AddExplorerNode(e.tvVariables(), e.tvVariables()->topLevelItem(0),
                      GetSysDataName(e.LangShift, TLXRSysDataType(k)), kExplorerImageVariable);
    for (int i = 0; i < Report->Variables()->Count(); ++i)
      SetNodeObject(
          AddExplorerNode(e.tvVariables(), e.tvVariables()->topLevelItem(1),
                          Report->Variables()->GetVariable(i)->Name(), kExplorerImageVariable),
          Report->Variables()->GetVariable(i));
    for (int i = 0; i < Report->Parameters()->Count(); ++i)
      SetNodeObject(
          AddExplorerNode(e.tvVariables(), e.tvVariables()->topLevelItem(2),
                          Report->Parameters()->GetParameter(i)->Name(), kExplorerImageVariable),
          Report->Parameters()->GetParameter(i));
  }

  // The designer's move: the object goes in at position p of the target band as the list stands
  // before its old entry is removed.
  int MoveObject(int Source, int Target) {
    // Decodes the numbers Fill gives object nodes: Source 1 means band 0, object 1, and Target
    // 2000 means band 2, position 0.
    TLXRBand* from = Report->GetBand(Source / 1000);
    TLXRBand* to = Report->GetBand(Target / 1000);
    const int old = Source % 1000, p = Target % 1000;
    // Any band index or position out of range is refused with 1. A position equal to the count is
    // allowed and appends at the end.
    if (!from || !to || old >= from->Objects.Count() || p > to->Objects.Count()) return 1;
    TLXRControl* object = from->Object(old);
    to->Objects.Insert(p, object);
    if (to != from) to->InsertComponent(object);
    object->SetParentBand(to);
    // On a move within the same band to a position at or before the old one, the insert has pushed
    // the old entry up by one. For example, moving A2 to 0 gives A2 A0 A1 A2, and index old + 1 =
    // 3 is deleted. Moving A0 to 2 gives A0 A1 A0 A2, and index 0 is deleted, leaving A1 A0 A2.
    from->Objects.Delete(to == from && p <= old ? old + 1 : old);
    return 0;
  }

  // Every object node names the object its data points at, and the data are its position.
  void ExpectTreeMatchesReport() {
    for (int b = 0; b < Report->BandCount(); ++b) {
      QTreeWidgetItem* band = Explorer->tvReportStructure()->topLevelItem(b);
      // Counts are checked with ASSERT so the child loop never indexes past the report's object
      // list.
      ASSERT_EQ(band->childCount(), Report->GetBand(b)->Objects.Count()) << "band " << b;
      for (int i = 0; i < band->childCount(); ++i) {
        const int data = NodeNumber(band->child(i));
        EXPECT_EQ(data, b * 1000 + i);
        EXPECT_EQ(band->child(i)->text(0),
                  Report->GetBand(data / 1000)->Object(data % 1000)->DisplayName());
      }
    }
  }

  // Returns the band node when Object is negative, otherwise that band node's child.
  QTreeWidgetItem* StructureNode(int Band, int Object = -1) {
    QTreeWidgetItem* band = Explorer->tvReportStructure()->topLevelItem(Band);
    return Object < 0 ? band : band->child(Object);
  }
  // Returns the variables root when Child is negative, otherwise that root's child.
  QTreeWidgetItem* VariablesNode(int Root, int Child = -1) {
    QTreeWidgetItem* root = Explorer->tvVariables()->topLevelItem(Root);
    return Child < 0 ? root : root->child(Child);
  }
  // Drags the selected structure node onto Target as a drop would.
  void Drop(QTreeWidgetItem* Dragged, QTreeWidgetItem* Target) {
    // The drag source is the current item. Sent is cleared after setting it so that the selection
    // message from setCurrentItem does not count as part of the drop.
    Explorer->tvReportStructure()->setCurrentItem(Dragged);
    Sent.clear();
    ASSERT_TRUE(Explorer->tvReportStructureDragOver(Target));
    Explorer->tvReportStructureDragDrop(Target);
  }

  std::unique_ptr<TLXReport> Report;
  TLXRDataManager* Manager = nullptr;
  TSQLQuery* Orders = nullptr;
  TSQLQuery* Customers = nullptr;
  TMemDataSet* Memory = nullptr;
  TLXRDesigner Designer;
  std::unique_ptr<TDesignerDocument> Document;
  std::unique_ptr<TfrmLXRExplorer> Explorer;
  std::vector<TSent> Sent;
  bool Refuse = false;
};

// --- Layout and captions

TEST_F(ReportExplorerTest, LayoutAsDesigned) {
  // The window size, the image list and the tree settings are checked against fixed design values.
  TfrmLXRExplorer& e = *Explorer;
  EXPECT_EQ(e.size(), QSize(267, 230));
  EXPECT_EQ(ExplorerImages().size(), 18u);
  for (const QIcon& icon : ExplorerImages()) EXPECT_FALSE(icon.pixmap(16, 16).toImage().isNull());
  // The three page captions show whole, side by side, in English and in German.
  for (int lang : {int(lnEnglish), int(lnGerman)}) {
    // Captions are reloaded for each language before the tab bar's preferred width is compared
    // with the page control's width.
    e.LangShift = lang;
    e.FillStringsFromRes();
    EXPECT_LE(e.pcExplorer()->tabBar()->sizeHint().width(), e.pcExplorer()->width()) << lang;
  }
  const std::pair<QTreeWidget*, int> trees[] = {
      {e.tvReportStructure(), 0}, {e.tvDataSources(), 1}, {e.tvVariables(), 2}};
  for (const auto& [tree, tag] : trees) {
    EXPECT_EQ(tree->property("tag").toInt(), tag);
    EXPECT_EQ(tree->indentation(), 19);
    EXPECT_TRUE(tree->dragEnabled());
    EXPECT_EQ(tree->contextMenuPolicy(), Qt::CustomContextMenu);
  }
  e.pcExplorer()->setCurrentIndex(1);
  struct Button {
    QPushButton* B;
    int Tag, Top;
    bool Enabled;
  };
  // The data and variables pages share the same button geometry: Add at top 8, Edit at 36, Delete
  // at 64, all 75 by 25 in an 82-wide panel. Only Add starts enabled, since no editable node is
  // selected yet.
  for (const Button& b :
       {Button{e.btnDSAdd(), 0, 8, true}, Button{e.btnDSEdit(), 1, 36, false},
        Button{e.btnDSDelete(), 0, 64, false}, Button{e.btnVarAdd(), 0, 8, true},
        Button{e.btnVarEdit(), 1, 36, false}, Button{e.btnVarDelete(), 0, 64, false}}) {
    SCOPED_TRACE(b.B->objectName().toStdString());
    EXPECT_EQ(b.B->property("tag").toInt(), b.Tag);
    EXPECT_EQ(b.B->geometry().size(), QSize(75, 25));
    EXPECT_EQ(b.B->y(), b.Top);
    EXPECT_EQ(b.B->parentWidget()->width(), 82);
  }
  // The panel sits at the right edge of its page.
  e.tsDataSources()->layout()->activate();
  QWidget* panel = e.btnDSAdd()->parentWidget();
  // QRect::right() is x + width - 1, so a panel flush with the page's right edge gives width - 1.
  EXPECT_EQ(panel->geometry().right(), e.tsDataSources()->width() - 1);
}

TEST_F(ReportExplorerTest, CaptionsInTwoLanguages) {
  struct Case {
    int LangShift;
    QStringList Texts;  // window, tabs, Add, Edit, Delete
  };
  const Case cases[] = {
      {lnEnglish,
       {"LXR Object Explorer: report bands and controls", "Report structure", "Data sources",
        "Variables list", "Add", "Edit", "Delete"}},
      {lnGerman,
       {"LXR-Objekt-Explorer: Berichtsbänder und Steuerelemente", "Berichtsstruktur",
        "Datenquellen", "Variablenliste", "Hinzufügen", "Bearbeiten", "Löschen"}},
  };
  // For each language the captions are reloaded and both popup menus are rebuilt, then the window,
  // tab and button texts are compared in a single list.
  TfrmLXRExplorer& e = *Explorer;
  for (const Case& c : cases) {
    e.LangShift = c.LangShift;
    e.FillStringsFromRes();
    e.pmDSPopup();
    e.pmReportPopup();
    EXPECT_EQ(QStringList({Caption(&e, "frmLXRExplorer"), e.pcExplorer()->tabText(0),
                           e.pcExplorer()->tabText(1), e.pcExplorer()->tabText(2),
                           Caption(&e, "btnDSAdd"), Caption(&e, "btnDSEdit"),
                           Caption(&e, "btnDSDelete")}),
              c.Texts);
    // The variables page's buttons carry the same Add, Edit and Delete texts as the data page's,
    // which are the last three entries of the case.
    EXPECT_EQ(QStringList({Caption(&e, "btnVarAdd"), Caption(&e, "btnVarEdit"),
                           Caption(&e, "btnVarDelete")}),
              c.Texts.mid(4));
    // Menus made in one language follow a change to another.
    EXPECT_EQ(e.miDSEdit()->text(), c.Texts[5]);
    EXPECT_EQ(e.miRSDelete()->text(), c.Texts[6]);
    EXPECT_EQ(e.miRSSelect()->text(), GetString(c.LangShift, 1759));
  }
}

// --- Pure parts

TEST(ReportExplorerNodes, DataSetImagesAndVariableActions) {
  // Images are matched by class name without regard to case ("tquery" gives 1 like "TSQLQuery").
  // Memory datasets, the base class and an empty name all fall back to image 3.
  for (const auto& [name, image] :
       std::initializer_list<std::pair<const char*, int>>{{"TTable", 0},
                                                          {"tquery", 1},
                                                          {"TSQLQuery", 1},
                                                          {"TClientDataSet", 2},
                                                          {"TMemDataSet", 3},
                                                          {"TDataSet", 3},
                                                          {"", 3}})
    EXPECT_EQ(DataSetImage(QLatin1String(name)), image) << name;

  QTreeWidget tree;
  QTreeWidgetItem* roots[3];
  for (int i = 0; i < 3; ++i) roots[i] = AddExplorerNode(&tree, nullptr, "root", 5);
  QTreeWidgetItem* sys = AddExplorerNode(&tree, roots[0], "Page", 6);
  QTreeWidgetItem* var = AddExplorerNode(&tree, roots[1], "Total", 6);
  QTreeWidgetItem* par = AddExplorerNode(&tree, roots[2], "Region", 6);
  using A = TVariableAction;
  struct Case {
    QTreeWidgetItem* Node;
    A Add, Edit;
    bool Editable;
  };
  // Only a direct child of the variables root (1) or the parameters root (2) can be edited. The
  // parameters root and its children add parameters, and everything else, including no node and
  // system data, adds a variable.
  const Case cases[] = {
      {nullptr, A::AddVariable, A::None, false},      {roots[0], A::AddVariable, A::None, false},
      {roots[1], A::AddVariable, A::None, false},     {roots[2], A::AddParameter, A::None, false},
      {sys, A::AddVariable, A::None, false},          {var, A::AddVariable, A::EditVariable, true},
      {par, A::AddParameter, A::EditParameter, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Node ? c.Node->text(0).toStdString() : "none");
    // Argument 0 asks for the Add action and argument 1 for the Edit action.
    EXPECT_EQ(VariableActionFor(0, c.Node), c.Add);
    EXPECT_EQ(VariableActionFor(1, c.Node), c.Edit);
    EXPECT_EQ(VariableNodeEditable(c.Node), c.Editable);
  }
}

TEST(ReportExplorerNodes, DragPayloadRoundTripsAndRefusesOthers) {
  const TExplorerDragNode node{1, 1, 2, "Name  String (20)", "Name", 2, 0, "Stock", "Stock"};
  TExplorerDragNode back;
  // A payload built from a node must parse back into an equal node.
  ASSERT_TRUE(ParseExplorerDragPayload(ExplorerDragPayload(node), &back));
  EXPECT_EQ(back, node);
  // Each junk payload is rejected: non-objects, missing keys, a tree number out of range, a
  // fractional level, a text that is not a string, and a row too large for an int.
  for (
      const char* junk :
      {"", "[]", "{}", "not json", R"({"tree":1})",
       R"({"tree":7,"level":1,"row":0,"data":0,"parentRow":0,"text":"","name":"","parentText":"","dataset":""})",
       R"({"tree":1,"level":1.5,"row":0,"data":0,"parentRow":0,"text":"","name":"","parentText":"","dataset":""})",
       R"({"tree":1,"level":1,"row":0,"data":0,"parentRow":0,"text":3,"name":"","parentText":"","dataset":""})",
       R"({"tree":1,"level":1,"row":1e300,"data":0,"parentRow":0,"text":"","name":"","parentText":"","dataset":""})"}) {
    // A rejected payload must leave the output as it was, so the copy is compared with the
    // original after each failed parse.
    TExplorerDragNode untouched = node;
    EXPECT_FALSE(ParseExplorerDragPayload(QByteArray(junk), &untouched)) << junk;
    EXPECT_EQ(untouched, node);
  }
  // An oversized input is rejected even with a null output pointer.
  EXPECT_FALSE(ParseExplorerDragPayload(QByteArray(100000, ' '), nullptr));
}

TEST_F(ReportExplorerTest, DragPayloadNamesWhatIsDragged) {
  TfrmLXRExplorer& e = *Explorer;
  // The first field, Name, of the Stock dataset, which is the third top-level node of the
  // data-sources tree.
  QTreeWidgetItem* field = e.tvDataSources()->topLevelItem(2)->child(0);
  TExplorerDragNode d = ExplorerDragNode(field, 1, Manager);
  EXPECT_EQ(d, (TExplorerDragNode{1, 1, 0, "Name  String (20)", "Name", 0, 2, "Stock", "Stock"}));
  // The MIME data carries the payload under the explorer's own format and the node's caption as
  // plain text, so other drop targets still get readable text.
  const std::unique_ptr<QMimeData> mime(ExplorerMimeData(d));
  EXPECT_TRUE(mime->hasFormat("application/x-lxreport-explorer-node"));
  EXPECT_EQ(mime->text(), "Name  String (20)");
  TExplorerDragNode dropped;
  ASSERT_TRUE(ParseExplorerDragPayload(mime->data(kExplorerNodeMimeType), &dropped));
  EXPECT_EQ(dropped, d);
  // System data travel under the names expressions know, whatever the interface language.
  e.LangShift = lnGerman;
  // The trees are rebuilt so the system data captions are in German, while the dragged name stays
  // the language-0 one checked below.
  Fill();
  d = ExplorerDragNode(VariablesNode(0, 0), 2, Manager);
  EXPECT_EQ(d.Name, GetSysDataName(0, TLXRSysDataType(0)));
  EXPECT_EQ(d.Text, GetSysDataName(lnGerman, TLXRSysDataType(0)));
  // The second child of the parameters root is "Year", the second parameter.
  d = ExplorerDragNode(VariablesNode(2, 1), 2, Manager);
  EXPECT_EQ(d.Name, "Year");
  EXPECT_EQ(d.Data, 1) << "a parameter's index in its collection";
}

// --- Data sources

TEST_F(ReportExplorerTest, AddDSListsEntriesWithImagesAndFields) {
  TfrmLXRExplorer& e = *Explorer;
  // The first entry shows its caption; the other two have none and show their component names.
  EXPECT_EQ(Roots(e.tvDataSources()), QStringList({"All orders", "Customers", "Stock"}));
  // Orders and Customers are SQL queries (image 1) and Stock a memory dataset (image 3), each node
  // bold and numbered with its manager index.
  const int images[] = {1, 1, 3};
  for (int i = 0; i < 3; ++i) {
    QTreeWidgetItem* node = e.tvDataSources()->topLevelItem(i);
    EXPECT_EQ(NodeImage(node), images[i]);
    EXPECT_EQ(NodeNumber(node), i);
    EXPECT_EQ(NodeState(node), kNodeStateBold);
    EXPECT_TRUE(node->font(0).bold());
  }
  QTreeWidgetItem* stock = e.tvDataSources()->topLevelItem(2);
  // A field's caption is its name, two spaces and its type, with the size in parentheses for
  // strings.
  EXPECT_EQ(Children(stock), QStringList({"Name  String (20)", "Qty  Integer"}));
  EXPECT_EQ(NodeNumber(stock->child(1)), 1);
  EXPECT_EQ(NodeImage(stock->child(1)), kExplorerImageField);

  // A number from 10000 renames the selected node and lists the fields under it again.
  e.tvDataSources()->setCurrentItem(stock);
  // The old field nodes are removed first, so the child count of 2 afterwards shows that AddDS
  // listed the fields once.
  qDeleteAll(stock->takeChildren());
  Manager->Datasets()->GetDataset(2)->SetCaption("Warehouse");
  e.AddDS(Memory, 30000);
  EXPECT_EQ(Roots(e.tvDataSources()), QStringList({"All orders", "Customers", "Warehouse"}));
  // Renaming keeps the node's index 2 rather than storing the number that was passed.
  EXPECT_EQ(NodeNumber(stock), 2);
  EXPECT_EQ(NodeImage(stock), 3);
  EXPECT_EQ(stock->childCount(), 2);
  // A dataset without an entry is listed by its component name.
  auto* loose = new TMemDataSet(Report.get());
  loose->SetName("Loose");
  // The loose dataset has no manager entry, so the node cannot take a caption and uses the
  // component name.
  e.AddDS(loose, 3);
  EXPECT_EQ(e.tvDataSources()->topLevelItem(3)->text(0), "Loose");
}

TEST_F(ReportExplorerTest, EditAndDeleteOnlyForTablesAndQueries) {
  TfrmLXRExplorer& e = *Explorer;
  e.pmDSPopup();
  struct Case {
    QTreeWidgetItem* Node;
    bool Enabled;
  };
  // Edit and delete are enabled only on a top-level SQL query node. A field node and the memory
  // dataset node disable them.
  const Case cases[] = {{e.tvDataSources()->topLevelItem(0), true},
                        {e.tvDataSources()->topLevelItem(0)->child(0), false},
                        {e.tvDataSources()->topLevelItem(2), false}};
  // The modal runner counts any dialog opened and the recorder notes any message box, so the
  // direct calls below must open neither.
  int dialogs = 0;
  TModalRunnerScope runner([&](QDialog*) {
    ++dialogs;
    return mrCancel;
  });
  TDialogRecorder recorder;
  for (const Case& c : cases) {
    e.tvDataSources()->setCurrentItem(c.Node);
    EXPECT_EQ(e.btnDSEdit()->isEnabled(), c.Enabled) << c.Node->text(0).toStdString();
    EXPECT_EQ(e.btnDSDelete()->isEnabled(), c.Enabled);
    EXPECT_TRUE(e.btnDSAdd()->isEnabled());
    e.pmDSPopup();
    EXPECT_EQ(e.miDSEdit()->isEnabled(), c.Enabled);
    // Called anyway (as a stale menu could), they do nothing on such a node.
    if (!c.Enabled) {
      e.btnDSEditClick(1);
      e.btnDSDeleteClick();
    }
  }
  EXPECT_EQ(dialogs, 0);
  EXPECT_TRUE(recorder.Calls.isEmpty());
  EXPECT_EQ(Manager->Datasets()->Count(), 3);
}

TEST_F(ReportExplorerTest, DeleteRenumbersSoTheFirstNodeEditsTheFormerSecond) {
  TfrmLXRExplorer& e = *Explorer;
  TDialogRecorder recorder;
  // The confirm answers are consumed in order: the first delete is answered No and the second Yes.
  recorder.Buttons = {mrNo, mrYes};
  e.tvDataSources()->setCurrentItem(e.tvDataSources()->topLevelItem(0));
  e.btnDSDeleteClick();
  EXPECT_EQ(Manager->Datasets()->Count(), 3) << "No keeps the entry";
  e.btnDSDeleteClick();
  ASSERT_EQ(recorder.CallsOf(dkConfirm).size(), 2);
  EXPECT_EQ(recorder.Calls[1].Text, "Do you really want to delete a selected item?");
  EXPECT_EQ(Manager->Datasets()->Count(), 2);
  // Deleting removes only the manager entry; the dataset component stays owned by the report.
  EXPECT_EQ(Report->FindComponent("Orders"), Orders) << "the dataset itself stays";
  EXPECT_EQ(Roots(e.tvDataSources()), QStringList({"Customers", "Stock"}));
  // The remaining nodes are renumbered 0 and 1, matching their new manager indices.
  EXPECT_EQ(NodeNumber(e.tvDataSources()->topLevelItem(0)), 0);
  EXPECT_EQ(NodeNumber(e.tvDataSources()->topLevelItem(1)), 1);

  // The context menu's Edit item edits the selected dataset: now the former second.
  TDataSet* edited = nullptr;
  // The runner captures which dataset the edit dialog was opened on and cancels it.
  TModalRunnerScope runner([&](QDialog* d) {
    edited = dynamic_cast<TfrmEditDS*>(d)->DS();
    return mrCancel;
  });
  e.tvDataSources()->setCurrentItem(e.tvDataSources()->topLevelItem(0));
  e.pmDSPopup();
  e.miDSEdit()->trigger();
  EXPECT_EQ(edited, Customers);
}

TEST_F(ReportExplorerTest, ARightClickSelectsThenOpensTheMenu) {
  TfrmLXRExplorer& e = *Explorer;
  e.pcExplorer()->setCurrentIndex(1);
  e.tvDataSources()->setCurrentItem(e.tvDataSources()->topLevelItem(0));
  QTreeWidgetItem* stock = e.tvDataSources()->topLevelItem(2);
  // Emitting the request at the centre of the Stock node stands in for a right click there.
  emit e.tvDataSources()->customContextMenuRequested(
      e.tvDataSources()->visualItemRect(stock).center());
  EXPECT_EQ(e.tvDataSources()->currentItem(), stock);
  // The popup holds three actions with Edit second; it is disabled for the memory dataset now
  // selected.
  ASSERT_EQ(e.pmDS()->actions().size(), 3);
  EXPECT_EQ(e.pmDS()->actions()[1], e.miDSEdit());
  EXPECT_FALSE(e.miDSEdit()->isEnabled()) << "a memory dataset is not edited here";
  EXPECT_TRUE(e.miDSAdd()->isEnabled());
  // Closes the menu the request opened, so it does not outlive the test.
  e.pmDS()->close();
}

class ReportExplorerSqlTest : public ReportExplorerTest {
 protected:
  void SetUp() override {
    ReportExplorerTest::SetUp();
    // The database lives in a temporary directory removed with the fixture. An empty file is
    // created first and the items table is then made through a writable connection.
    Path = Dir.filePath("shop.db");
    QFile file(Path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.close();
    TSQLConnection writer(nullptr);
    writer.SetReadOnly(false);
    writer.SetDatabaseName(Path);
    writer.ExecuteDirect("CREATE TABLE items (id INTEGER PRIMARY KEY, label VARCHAR(30))");
  }
  // Fills the add dialog with a query on the database.
  void FillQuery(TfrmEditDS& f, const QString& Name, const QString& Sql) {
    // The dialog is set to a query: name, database path typed into the combo box, the query radio
    // button and the SQL text.
    f.edDSName->setText(Name);
    f.cbDBName->setEditText(Path);
    f.rbQuery->setChecked(true);
    f.memoSQL->setPlainText(Sql);
  }
  QTemporaryDir Dir;
  QString Path;
};

TEST_F(ReportExplorerSqlTest, AddAndEditThroughTheDatasetDialog) {
  TfrmLXRExplorer& e = *Explorer;
  TModalResult answer = mrOk;
  QString name = "Items";
  // Every dialog must belong to the report. On OK, a new dataset (the dialog has none) gets the
  // query filled in, and an edited one only gets the new name. OK is pressed and the dialog's own
  // result is returned, so a validation failure would show up as a non-OK answer.
  TModalRunnerScope runner([&](QDialog* d) {
    auto* f = dynamic_cast<TfrmEditDS*>(d);
    EXPECT_EQ(f->repComponent, Report.get());
    if (answer == mrOk) {
      if (!f->DS()) FillQuery(*f, name, "SELECT id, label FROM items");
      f->edDSName->setText(name);
      f->btnOk->click();
      return TModalResult(f->result());
    }
    return answer;
  });
  e.btnDSAdd()->click();
  // The added query becomes the fourth entry, index 3, and lists the two columns of the items
  // table.
  ASSERT_EQ(Manager->Datasets()->Count(), 4);
  TDataSet* added = Manager->Datasets()->GetDataset(3)->Dataset();
  ASSERT_NE(dynamic_cast<TSQLQuery*>(added), nullptr);
  QTreeWidgetItem* node = e.tvDataSources()->topLevelItem(3);
  EXPECT_EQ(node->text(0), "Items");
  EXPECT_EQ(NodeNumber(node), 3);
  EXPECT_EQ(NodeImage(node), kExplorerImageQuery);
  EXPECT_EQ(Children(node), QStringList({"id  Integer", "label  String (30)"}));

  // Edit renames the node and lists the fields once more, not twice.
  e.tvDataSources()->setCurrentItem(node);
  name = "Goods";
  e.btnDSEdit()->click();
  EXPECT_EQ(added->Name(), "Goods");
  // The node shows the entry's caption, which expressions name the dataset by.
  EXPECT_EQ(node->text(0), Manager->Datasets()->GetDataset(3)->Caption());
  EXPECT_EQ(node->childCount(), 2);
  // Editing reuses the node instead of adding a fifth top-level node.
  EXPECT_EQ(e.tvDataSources()->topLevelItemCount(), 4);

  // Cancel adds nothing.
  answer = mrCancel;
  e.btnDSAdd()->click();
  EXPECT_EQ(Manager->Datasets()->Count(), 4);
  EXPECT_EQ(e.tvDataSources()->topLevelItemCount(), 4);
}

TEST_F(ReportExplorerSqlTest, QueryBuilderEditsTheSqlAndItsErrorsAreShown) {
  TfrmLXRExplorer& e = *Explorer;
  bool fail = false;
  TObject* sender = nullptr;
  // The handler records its sender, then either appends a filter to the SQL or, once fail is set,
  // throws.
  Manager->OnQueryBuilder = [&](TObject* s, QString& sql) {
    sender = s;
    if (fail) throw EDatabaseError("The query builder is not installed");
    sql += " WHERE id > 1";
  };
  TDialogRecorder recorder;
  QString sqlAfter;
  TModalRunnerScope runner([&](QDialog* d) {
    auto* f = dynamic_cast<TfrmEditDS*>(d);
    FillQuery(*f, "Items", "SELECT * FROM items");
    // The dataset-type handler is run after the query radio button is checked, so the query
    // builder button's visibility follows the type.
    f->rgDSTypeClick();
    EXPECT_FALSE(f->btnQueryBuilder->isHidden());
    f->btnQueryBuilder->click();
    fail = true;
    f->btnQueryBuilder->click();
    // The second click threw, so the SQL still holds only the first click's filter.
    sqlAfter = f->memoSQL->toPlainText();
    return mrCancel;
  });
  e.btnDSAdd()->click();
  EXPECT_EQ(sender, Manager);
  EXPECT_EQ(sqlAfter, "SELECT * FROM items WHERE id > 1");
  // The thrown error reaches the user as exactly one message box, not as an exception out of the
  // dialog.
  ASSERT_EQ(recorder.CallsOf(dkMessageBox).size(), 1);
  EXPECT_TRUE(recorder.CallsOf(dkMessageBox)[0].Text.contains("not installed"));

  // Without a handler the dialog offers no query builder.
  Manager->OnQueryBuilder = nullptr;
  TModalRunnerScope plain([&](QDialog* d) {
    auto* f = dynamic_cast<TfrmEditDS*>(d);
    // The dialog takes the data manager's handler; with none set, it has none either.
    EXPECT_FALSE(f->OnQueryBuilder);
    return mrCancel;
  });
  e.btnDSAdd()->click();
}

// --- The structure tree

TEST_F(ReportExplorerTest, SelectionTellsTheDesignerAndSelectComponentDoesNot) {
  TfrmLXRExplorer& e = *Explorer;
  // A band node is reported with -1 as the object and an object node with its band and position,
  // so selecting band 1 and then A2 gives (1, -1) and (0, 2).
  e.tvReportStructure()->setCurrentItem(StructureNode(1));
  e.tvReportStructure()->setCurrentItem(StructureNode(0, 2));
  EXPECT_EQ(Sent, (std::vector<TSent>{{0x2B15, 1, -1}, {0x2B15, 0, 2}}));

  Sent.clear();
  TLXRBand* title = Report->GetBand(0);
  // SelectComponent moves the current item to the object's node without telling the designer.
  e.SelectComponent(title->Object(1));
  EXPECT_EQ(e.tvReportStructure()->currentItem(), StructureNode(0, 1));
  e.SelectComponent(Report->GetBand(1));
  EXPECT_EQ(e.tvReportStructure()->currentItem(), StructureNode(1));
  // An object beyond its band node's children selects the band node.
  AddLabels(title, {"A3"});
  e.SelectComponent(title->Object(3));
  EXPECT_EQ(e.tvReportStructure()->currentItem(), StructureNode(0));
  EXPECT_TRUE(Sent.empty());

  // While hidden nothing is selected.
  e.hide();
  Sent.clear();
  e.SelectComponent(title->Object(0));
  EXPECT_EQ(e.tvReportStructure()->currentItem(), StructureNode(0));
  EXPECT_TRUE(Sent.empty());
}

TEST_F(ReportExplorerTest, ABandIsFoundOutOfView) {
  TfrmLXRExplorer& e = *Explorer;
  // Forty more detail bands push the last band node well below the visible area once all nodes are
  // expanded and the view is at the top.
  for (int i = 0; i < 40; ++i) Report->AddBand(btDetail, true);
  Fill();
  e.tvReportStructure()->expandAll();
  e.tvReportStructure()->scrollToTop();
  TLXRBand* last = Report->GetBand(Report->BandCount() - 1);
  QTreeWidgetItem* node = e.FindBandNode(last);
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(NodeObject(node), last);
  EXPECT_EQ(e.FindBandNode(nullptr), nullptr);
  e.SelectComponent(last);
  EXPECT_EQ(e.tvReportStructure()->currentItem(), node);
  EXPECT_TRUE(e.tvReportStructure()->visualItemRect(node).intersects(
      e.tvReportStructure()->viewport()->rect()))
      << "scrolled into view";
}

TEST_F(ReportExplorerTest, DragOverAcceptsOnlyObjectsOntoOtherNodes) {
  TfrmLXRExplorer& e = *Explorer;
  struct Case {
    QTreeWidgetItem* Dragged;
    QTreeWidgetItem* Target;
    bool Accept;
  };
  // Only an object node can be dragged, and only onto another node, either a band or an object.
  // Dropping onto itself, onto nothing, dragging a band, or dragging with nothing selected are all
  // refused.
  const Case cases[] = {
      {StructureNode(0, 0), StructureNode(1), true},
      {StructureNode(0, 0), StructureNode(0, 2), true},
      {StructureNode(0, 0), StructureNode(0, 0), false},
      {StructureNode(0, 0), nullptr, false},
      {StructureNode(1), StructureNode(0), false},
      {nullptr, StructureNode(0), false},
  };
  for (const Case& c : cases) {
    e.tvReportStructure()->setCurrentItem(c.Dragged);
    EXPECT_EQ(e.tvReportStructureDragOver(c.Target), c.Accept);
  }
}

TEST_F(ReportExplorerTest, MovesLandWhereTheTreeShowsThem) {
  struct Case {
    const char* What;
    int FromBand, FromObject;
    int ToBand, ToObject;  // -1: onto the band node
    TSent Message;
    QStringList Band0, Band1, Band2;
  };
  // The message carries source and target as band * 1000 + position. Onto a band node the target
  // position is that band's object count, so the object is appended: band 1 with one object gives
  // 1001.
  const Case cases[] = {
      {"onto an empty band", 0, 1, 2, -1, {0x2B12, 1, 2000}, {"A0", "A2"}, {"B0"}, {"A1"}},
      {"onto a band with objects", 0, 0, 1, -1, {0x2B12, 0, 1001}, {"A1", "A2"}, {"B0", "A0"}, {}},
      {"onto an object of another band",
       1,
       0,
       0,
       1,
       {0x2B12, 1000, 1},
       {"A0", "B0", "A1", "A2"},
       {},
       {}},
      {"forward in its band", 0, 0, 0, 2, {0x2B12, 0, 2}, {"A1", "A0", "A2"}, {"B0"}, {}},
      {"backward in its band", 0, 2, 0, 0, {0x2B12, 2, 0}, {"A2", "A0", "A1"}, {"B0"}, {}},
      {"to the end of its band", 0, 0, 0, -1, {0x2B12, 0, 3}, {"A1", "A2", "A0"}, {"B0"}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.What);
    // Each case starts from a fresh report and explorer, since a move changes both.
    TearDown();
    SetUp();
    QTreeWidgetItem* dragged = StructureNode(c.FromBand, c.FromObject);
    Drop(dragged, StructureNode(c.ToBand, c.ToObject));
    ASSERT_FALSE(Sent.empty());
    EXPECT_EQ(Sent[0], c.Message);
    EXPECT_EQ(Children(StructureNode(0)), c.Band0);
    EXPECT_EQ(Children(StructureNode(1)), c.Band1);
    EXPECT_EQ(Children(StructureNode(2)), c.Band2);
    // The dragged node itself stays current after it is moved in the tree.
    EXPECT_EQ(Explorer->tvReportStructure()->currentItem(), dragged);
    ExpectTreeMatchesReport();
    // Moving the selection is not a pick by the user: no selection message follows.
    EXPECT_EQ(Sent.size(), 1u);
  }
}

TEST_F(ReportExplorerTest, ARefusedMoveLeavesTheTree) {
  Refuse = true;
  Drop(StructureNode(0, 0), StructureNode(1));
  // The move message is still sent; only the answer 1 keeps both the tree and the report as they
  // were.
  EXPECT_EQ(Sent, (std::vector<TSent>{{0x2B12, 0, 1001}}));
  EXPECT_EQ(Children(StructureNode(0)), QStringList({"A0", "A1", "A2"}));
  EXPECT_EQ(Children(StructureNode(1)), QStringList({"B0"}));
  ExpectTreeMatchesReport();
  // Without a designer nothing moves either.
  Explorer->OnOwnerMessage = nullptr;
  // With no owner handler the drop has no one to ask, and the nodes stay put.
  Explorer->tvReportStructureDragDrop(StructureNode(1));
  EXPECT_EQ(Children(StructureNode(0)), QStringList({"A0", "A1", "A2"}));
}

TEST_F(ReportExplorerTest, ContextMenuSelectsAndDeletes) {
  TfrmLXRExplorer& e = *Explorer;
  EXPECT_TRUE(e.pmReport()->actions().isEmpty()) << "built on the first popup";
  // The menu is built on the first popup, and the second popup must not add its items again.
  e.pmReportPopup();
  e.pmReportPopup();
  ASSERT_EQ(e.pmReport()->actions().size(), 2);
  EXPECT_EQ(e.miRSDelete()->objectName(), "miRSDelete");
  EXPECT_TRUE(e.miRSDelete()->isEnabled() && e.miRSSelect()->isEnabled());
  {
    // The designer detaches the change handler while it removes nodes.
    QSignalBlocker blocker(e.tvReportStructure());
    e.tvReportStructure()->setCurrentItem(StructureNode(0, 1));
  }
  EXPECT_TRUE(Sent.empty());
  e.miRSSelect()->trigger();
  e.miRSDelete()->trigger();
  // Select reports the current node (0, 1) once more. Delete first reports it as selected in the
  // same way and then sends its own message.
  EXPECT_EQ(Sent, (std::vector<TSent>{{0x2B15, 0, 1}, {0x2B15, 0, 1}, {0x2B14, 3, 0}}));
  Sent.clear();
  // Clearing the current item may itself produce a message, so Sent is cleared again after it.
  e.tvReportStructure()->setCurrentItem(nullptr);
  Sent.clear();
  e.miRSDelete()->trigger();
  EXPECT_TRUE(Sent.empty()) << "nothing selected, nothing deleted";
}

TEST_F(ReportExplorerTest, ShownAndHiddenAreReported) {
  // Hiding sends the message with 0 and showing sends it with 1.
  Explorer->hide();
  Explorer->show();
  EXPECT_EQ(Sent, (std::vector<TSent>{{0x2B13, 0, 0}, {0x2B13, 1, 0}}));
}

// --- Variables and parameters

TEST_F(ReportExplorerTest, AddOpensTheDialogTheSelectionCallsFor) {
  TfrmLXRExplorer& e = *Explorer;
  QStringList opened;
  TModalRunnerScope runner([&](QDialog* d) {
    opened << d->objectName();
    return mrCancel;
  });
  struct Case {
    QTreeWidgetItem* Node;
    const char* Add;
    const char* Edit;  // null: nothing opens
    bool Editable;
  };
  // Add opens the parameter dialog from the parameters root or one of its children, and the
  // variable dialog everywhere else. Edit opens a dialog only on an editable node.
  const Case cases[] = {
      {VariablesNode(2), "frmLXRParam", nullptr, false},
      {VariablesNode(2, 0), "frmLXRParam", "frmLXRParam", true},
      {VariablesNode(0), "frmLXRVariable", nullptr, false},
      {VariablesNode(0, 3), "frmLXRVariable", nullptr, false},
      {VariablesNode(1), "frmLXRVariable", nullptr, false},
      {VariablesNode(1, 1), "frmLXRVariable", "frmLXRVariable", true},
      {nullptr, "frmLXRVariable", nullptr, false},
  };
  // The variables popup is built once before the loop, so each pmVariablePopup call inside the
  // loop only updates the Edit item's state.
  e.pmVariablePopup();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Node ? c.Node->text(0).toStdString() : "none");
    e.tvVariables()->setCurrentItem(c.Node);
    EXPECT_EQ(e.btnVarEdit()->isEnabled(), c.Editable);
    EXPECT_EQ(e.btnVarDelete()->isEnabled(), c.Editable);
    e.pmVariablePopup();
    EXPECT_EQ(e.miVarEdit()->isEnabled(), c.Editable);
    opened.clear();
    // Add is run with 0 and edit with 1; every dialog is cancelled.
    e.btnVarAddClick(0);
    e.btnVarAddClick(1);
    EXPECT_EQ(opened, c.Edit ? QStringList({c.Add, c.Edit}) : QStringList({c.Add}));
  }
  EXPECT_EQ(Report->Variables()->Count(), 2) << "Cancel adds nothing";
  EXPECT_EQ(Report->Parameters()->Count(), 2);
}

TEST_F(ReportExplorerTest, EditAndDeleteFollowTheSelectionWhateverEndsIt) {
  TfrmLXRExplorer& e = *Explorer;
  struct Page {
    QTreeWidget* Tree;
    QPushButton *Edit, *Delete;
    QTreeWidgetItem* (*Editable)(TfrmLXRExplorer&);
  };
  // For each page, the function returns the node there that can be edited: the first variable, or
  // the first dataset (an SQL query).
  const Page pages[] = {
      {e.tvVariables(), e.btnVarEdit(), e.btnVarDelete(),
       [](TfrmLXRExplorer& x) { return x.tvVariables()->topLevelItem(1)->child(0); }},
      {e.tvDataSources(), e.btnDSEdit(), e.btnDSDelete(),
       [](TfrmLXRExplorer& x) { return x.tvDataSources()->topLevelItem(0); }},
  };
  const auto enabled = [](const Page& p) { return p.Edit->isEnabled() || p.Delete->isEnabled(); };
  for (const Page& p : pages) {
    SCOPED_TRACE(p.Tree->objectName().toStdString());
    p.Tree->setCurrentItem(p.Editable(e));
    ASSERT_TRUE(p.Edit->isEnabled() && p.Delete->isEnabled());
    // The user's click beside the nodes (or Ctrl+click on the node) unselects it.
    p.Tree->clearSelection();
    EXPECT_NE(p.Tree->currentItem(), nullptr);
    EXPECT_FALSE(enabled(p));
    // The designer refills the trees with their signals held: the node chosen is gone.
    p.Tree->setCurrentItem(p.Editable(e));
    {
      // Both the tree's signals and its selection model's signals are held, so the buttons learn
      // of nothing while the nodes are replaced.
      const QSignalBlocker tree(p.Tree), selection(p.Tree->selectionModel());
      Fill();
    }
    EXPECT_TRUE(p.Tree->selectedItems().isEmpty());
    EXPECT_FALSE(enabled(p));
    // Chosen again, it can be edited again.
    p.Tree->setCurrentItem(p.Editable(e));
    EXPECT_TRUE(p.Edit->isEnabled() && p.Delete->isEnabled());
  }
}

TEST_F(ReportExplorerTest, VariableDialogListsGroupsAndOtherVariables) {
  TfrmLXRExplorer& e = *Explorer;
  struct Seen {
    QStringList Reset, Groups, Variables;
    bool GroupChoice = false;
    QString Name;
  } seen;
  TModalRunnerScope runner([&](QDialog* d) {
    auto* f = dynamic_cast<TfrmLXRVariable*>(d);
    // The dialog's lists, its group option state and its name text are copied out before the
    // dialog is cancelled.
    const TCalculationLists lists = f->Lists();
    seen = {lists.ResetEntries, lists.Groups, lists.Variables, f->rbGroupChange->isEnabled(),
            f->edDisplayName->text()};
    EXPECT_EQ(f->lstVariables, Report->Variables());
    EXPECT_EQ(f->FDataManager, Manager);
    return mrCancel;
  });
  e.tvVariables()->setCurrentItem(VariablesNode(1, 0));
  // Editing Total: its own name is left out of the other variables, and without group headers only
  // two reset entries exist.
  e.btnVarAddClick(1);
  EXPECT_EQ(seen.Name, "Total");
  EXPECT_EQ(seen.Reset.size(), 2) << "without groups only end of report and end of page";
  EXPECT_FALSE(seen.GroupChoice);
  EXPECT_EQ(seen.Variables, QStringList({"Count"})) << "all but the one edited";

  // Group headers give the groups, read by the next refill.
  for (const char* expression : {"Customer", "Month"})
    Report->Bands()[size_t(Report->AddBand(btGroupHeader, true))]->SetExpression(
        QLatin1String(expression));
  e.Refill();
  ASSERT_EQ(e.lstGroups(), QStringList({"Customer", "Month"}));
  e.btnVarAddClick(0);
  EXPECT_EQ(seen.Name, "");
  // With groups present, the group names follow the first four reset entries.
  EXPECT_EQ(seen.Reset.mid(4), e.lstGroups());
  EXPECT_EQ(seen.Groups, e.lstGroups());
  EXPECT_TRUE(seen.GroupChoice);
  // Adding lists every existing variable, since none is being edited.
  EXPECT_EQ(seen.Variables, QStringList({"Total", "Count"}));
}

TEST_F(ReportExplorerTest, VariablesAndParametersRoundTripThroughATemplate) {
  TfrmLXRExplorer& e = *Explorer;
  TDialogRecorder recorder;
  // What the dialogs answer, in order.
  std::vector<std::function<TModalResult(QDialog*)>> script = {
      [](QDialog* d) {  // add a variable
        auto* f = dynamic_cast<TfrmLXRVariable*>(d);
        EXPECT_EQ(f->cbResetType->currentIndex(), kResetEndReport);
        f->edDisplayName->setText("Net");
        f->edExpression->setText("[Orders.Id] * 2");
        f->rbMethod[ctSum]->setChecked(true);
        f->cbResetType->setCurrentIndex(kResetEndPage);
        return mrOk;
      },
      [](QDialog* d) {  // edit "Total"
        auto* f = dynamic_cast<TfrmLXRVariable*>(d);
        EXPECT_EQ(f->edExpression->text(), "[Orders.Id]");
        f->edDisplayName->setText("Gross");
        return mrOk;
      },
      [](QDialog* d) {  // add a parameter, its value left empty
        auto* f = dynamic_cast<TfrmLXRParam*>(d);
        EXPECT_EQ(f->Fields(), TParameterFields());
        f->ShowFields({"Limit", "Upper limit", "", 1, 3, {"10", "20"}});
        return mrOk;
      },
      [](QDialog* d) {  // edit "Region": the value emptied
        auto* f = dynamic_cast<TfrmLXRParam*>(d);
        EXPECT_EQ(f->edValue->text(), "North");
        f->edName->setText("Area");
        f->edValue->setText("");
        return mrOk;
      },
      [](QDialog* d) {  // edit "Year", cancelled
        dynamic_cast<TfrmLXRParam*>(d)->edName->setText("Nope");
        return mrCancel;
      },
  };
  // Each dialog takes the next answer in order. A dialog beyond the script fails the EXPECT and is
  // cancelled.
  size_t step = 0;
  TModalRunnerScope runner([&](QDialog* d) {
    EXPECT_LT(step, script.size());
    return step < script.size() ? script[step++](d) : mrCancel;
  });
  // No node is selected, so Add adds a variable; Net is appended after Total and Count.
  e.tvVariables()->setCurrentItem(nullptr);
  e.btnVarAdd()->click();
  e.tvVariables()->setCurrentItem(VariablesNode(1, 0));
  e.btnVarEdit()->click();
  // The parameters root is selected, so Add adds a parameter, Limit, at the end.
  e.tvVariables()->setCurrentItem(VariablesNode(2));
  e.btnVarAdd()->click();
  e.tvVariables()->setCurrentItem(VariablesNode(2, 0));
  e.btnVarEdit()->click();
  e.tvVariables()->setCurrentItem(VariablesNode(2, 1));
  e.btnVarEdit()->click();
  EXPECT_EQ(step, script.size());
  // Total was renamed Gross in place, and Year was left as it was because its edit was cancelled.
  EXPECT_EQ(Children(VariablesNode(1)), QStringList({"Gross", "Count", "Net"}));
  EXPECT_EQ(Children(VariablesNode(2)), QStringList({"Area", "Year", "Limit"}));
  EXPECT_EQ(NodeObject(VariablesNode(1, 2)), Report->Variables()->GetVariable(2));

  // Delete "Count" (No first, then Yes) and "Year".
  recorder.Buttons = {mrNo, mrYes, mrYes};
  e.tvVariables()->setCurrentItem(VariablesNode(1, 1));
  e.btnVarDelete()->click();
  EXPECT_EQ(Report->Variables()->Count(), 3);
  e.btnVarDelete()->click();
  e.tvVariables()->setCurrentItem(VariablesNode(2, 1));
  e.btnVarDelete()->click();
  EXPECT_EQ(Children(VariablesNode(1)), QStringList({"Gross", "Net"}));
  EXPECT_EQ(Children(VariablesNode(2)), QStringList({"Area", "Limit"}));
  // The selection moved to a node that cannot be edited or to none: the buttons follow.
  EXPECT_EQ(e.btnVarEdit()->isEnabled(), VariableNodeEditable(e.tvVariables()->currentItem()));

  QTemporaryDir dir;
  const QString file = dir.filePath("vars.lxr");
  // Saving and loading the report checks that the dialogs' changes reached the report itself, not
  // only the tree.
  Report->SaveReport(file);
  TLXReport loaded(nullptr);
  loaded.LoadReport(file);
  ASSERT_EQ(loaded.Variables()->Count(), 2);
  const TLXRVariable* gross = loaded.Variables()->GetVariable(0);
  EXPECT_EQ(gross->Name(), "Gross");
  EXPECT_EQ(gross->Expression(), "[Orders.Id]");
  const TLXRVariable* net = loaded.Variables()->GetVariable(1);
  EXPECT_EQ(net->Name(), "Net");
  EXPECT_EQ(net->Expression(), "[Orders.Id] * 2");
  EXPECT_EQ(net->Calculation()->CalcType(), ctSum);
  EXPECT_EQ(net->Calculation()->ResetType(), rtEndPage);
  ASSERT_EQ(loaded.Parameters()->Count(), 2);
  const TLXRParameter* area = loaded.Parameters()->GetParameter(0);
  EXPECT_EQ(area->Name(), "Area");
  // Emptying the value in the dialog must store a null value, not an empty string.
  EXPECT_TRUE(VarIsNull(area->Value())) << "an emptied value is undefined, not an empty text";
  const TLXRParameter* limit = loaded.Parameters()->GetParameter(1);
  EXPECT_EQ(ParameterToFields(*limit),
            (TParameterFields{"Limit", "Upper limit", "", 1, 3, {"10", "20"}}));
  EXPECT_TRUE(VarIsNull(limit->Value()));
}

TEST_F(ReportExplorerTest, DialogErrorsAreShownNotPassedOn) {
  TfrmLXRExplorer& e = *Explorer;
  TDialogRecorder recorder;
  // Every dialog run throws, standing in for a dialog that fails while open.
  TModalRunnerScope runner(
      [](QDialog*) -> TModalResult { throw EInvalidOperation("The dialog failed"); });
  e.tvVariables()->setCurrentItem(VariablesNode(2));
  e.btnVarAdd()->click();
  // The exception is caught and shown once as a message box, and no parameter is added.
  ASSERT_EQ(recorder.CallsOf(dkMessageBox).size(), 1);
  EXPECT_TRUE(recorder.Calls[0].Text.contains("The dialog failed"));
  EXPECT_EQ(Report->Parameters()->Count(), 2);
}

TEST_F(ReportExplorerTest, Screenshot) {
  TfrmLXRExplorer& e = *Explorer;
  // The tree is expanded and an object is selected so the structure page shows band and object
  // nodes.
  e.tvReportStructure()->expandAll();
  e.tvReportStructure()->setCurrentItem(StructureNode(0, 1));
  // Images go to a screenshots folder next to the test executable, created if it does not exist.
  const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
  ASSERT_TRUE(QDir().mkpath(folder));
  const QStringList names = {"report_explorer_structure", "report_explorer_data_sources",
                             "report_explorer_variables"};
  e.tvDataSources()->expandAll();
  e.tvDataSources()->setCurrentItem(e.tvDataSources()->topLevelItem(0));
  e.tvVariables()->topLevelItem(1)->setExpanded(true);
  e.tvVariables()->topLevelItem(2)->setExpanded(true);
  for (int page = 0; page < 3; ++page) {
    e.pcExplorer()->setCurrentIndex(page);
    const QImage shot = e.grab().toImage();
    // A grabbed image's pixel size is the widget size times its device pixel ratio.
    EXPECT_EQ(shot.size(), e.size() * shot.devicePixelRatio());
    EXPECT_TRUE(shot.save(folder + "/" + names[page] + ".png"));
  }
}

}  // namespace
}  // namespace lxr
