// The designer window hosts the report explorer and the object inspector: what the explorer's
// trees show of a report, moving and deleting objects as the explorer asks, the buttons and F11
// that show and hide the two windows, where they stand, and a click in the page view that selects
// an object and shows it in both.
#include <gtest/gtest.h>

#include <QComboBox>
#include <QCoreApplication>
#include <QTest>
#include <QToolButton>
#include <QTreeWidget>
#include <memory>

#include "designer/explorer/report_explorer.h"
#include "designer/inspector/object_inspector.h"
#include "designer/model/designer_component.h"
#include "designer/pageview/band_surface.h"
#include "designer/pageview/page_view.h"
#include "designer/window/report_designer.h"
#include "engine/band.h"
#include "engine/data_manager.h"
#include "engine/language.h"
#include "engine/report.h"
#include "engine/report_types.h"
#include "engine/text_objects.h"
#include "engine/texts.h"
#include "platform/data/field.h"
#include "platform/data/mem_dataset.h"
#include "platform/printing/printer.h"
#include "platform/ui/dialog_recorder.h"
#include "tests/designer/report_layout.h"

namespace lxr {
namespace {

// The explorer's picture of the label class.
int LabelImage() {
  const std::vector<TLXRRegisterControl>& controls = *LXRControls();
  for (size_t i = 0; i < controls.size(); ++i)
    if (controls[i].ControlClassName == QLatin1String("TLXRLabel")) return 18 + int(i);
  return -1;
}

// The texts of a tree's nodes, children indented by two blanks, and their numbers.
QStringList TreeTexts(const QTreeWidget* Tree) {
  QStringList texts;
  for (int r = 0; r < Tree->topLevelItemCount(); ++r) {
    const QTreeWidgetItem* root = Tree->topLevelItem(r);
    texts << root->text(0);
    for (int c = 0; c < root->childCount(); ++c)
      texts
          << QStringLiteral("  %1 %2").arg(root->child(c)->text(0)).arg(NodeNumber(root->child(c)));
  }
  return texts;
}

// A tool window stands at Where with its frame or (where the platform draws no frame but keeps
// its margins) with its client area.
::testing::AssertionResult PlacedAt(const QWidget* Window, QPoint Where) {
  if (Window->frameGeometry().topLeft() == Where || Window->geometry().topLeft() == Where)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "at " << Window->x() << "," << Window->y() << " (client " << Window->geometry().x()
         << "," << Window->geometry().y() << "), not " << Where.x() << "," << Where.y();
}

class DesignerHosting : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPrinterBackendsForTesting(QStringLiteral("virtual"));
    Report = std::make_unique<TLXReport>(nullptr);
    Report->DeleteAllBands();
    Report->AddBand(btReportTitle, true);
    Report->AddBand(btDetail, true);
    Report->AddBand(btReportSummary, true);
    const char* names[3][4] = {{"A", "B", "C", "D"}, {"E"}, {}};
    for (int b = 0; b < 3; ++b)
      for (const char* name : names[b]) {
        if (!name) break;
        TLXRBand* band = Report->Bands()[size_t(b)];
        TLXRControl* object = band->Object(band->AddElement(&TLXRLabel::StaticClass()));
        object->SetDisplayName(QLatin1String(name));
        object->SetBounds(10 + 60 * band->GetElement(object), 4, 50, 16);
      }
  }
  void TearDown() override {
    Designer.SetReport(nullptr);
    Report.reset();
    ResetPrinterBackends();
  }

  // The display names of each band's objects, bands separated by "|".
  QString Layout() const { return test::BandLayout(*Report); }
  TLXRControl* Object(const char* Name) const { return test::ObjectNamed(*Report, Name); }

  std::unique_ptr<TfrmReportDesigner> OpenWindow() {
    Designer.SetReport(Report.get());
    auto form = std::make_unique<TfrmReportDesigner>(&Designer);
    form->setWindowState(Qt::WindowNoState);
    form->resize(1000, 700);
    form->show();
    return form;
  }

  TDesignerScope Scope;
  TDialogRecorder Dialogs;
  std::unique_ptr<TLXReport> Report;
  TLXRDesigner Designer;
};

TEST_F(DesignerHosting, TheStructureTreeListsBandsAndTheirObjectsByNumber) {
  Report->DeleteBand(2);
  const std::vector<TExplorerNodeState> nodes = ReportStructureNodes(*Report);
  ASSERT_EQ(nodes.size(), 2u);
  const int label = LabelImage();
  ASSERT_GE(label, 18);
  const TLXRBand* title = Report->Bands()[0];
  const TLXRBand* detail = Report->Bands()[1];
  const auto leaf = [&](const char* text, int number) {
    TExplorerNodeState n;
    n.Text = QLatin1String(text);
    n.Image = label;
    n.Number = number;
    return n;
  };
  TExplorerNodeState first{title->DisplayName(),
                           7 + int(btReportTitle),
                           true,
                           const_cast<TLXRBand*>(title),
                           -1,
                           {leaf("A", 0), leaf("B", 1), leaf("C", 2), leaf("D", 3)}};
  TExplorerNodeState second{
      detail->DisplayName(), 7 + int(btDetail), true, const_cast<TLXRBand*>(detail), -1,
      {leaf("E", 1000)}};
  EXPECT_EQ(nodes[0], first);
  EXPECT_EQ(nodes[1], second);
  EXPECT_EQ(nodes[0].Text, QStringLiteral("BandReportTitle"));

  // A group band's root adds its expression; its objects count from its own index.
  TLXRBand* group = Report->Bands()[size_t(Report->AddBand(btGroupHeader, true))];
  group->SetExpression(QStringLiteral("Orders.Category"));
  group->AddElement(&TLXRLabel::StaticClass());
  const int at = group->GetBandIndex();
  const TExplorerNodeState groupNode = ReportStructureNodes(*Report)[size_t(at)];
  EXPECT_EQ(groupNode.Text, group->DisplayName() + QStringLiteral(": Orders.Category"));
  EXPECT_EQ(groupNode.Image, 7 + int(btGroupHeader));
  ASSERT_EQ(groupNode.Children.size(), 1u);
  EXPECT_EQ(groupNode.Children[0].Number, at * 1000);
}

TEST_F(DesignerHosting, TheVariablesTreeNamesSystemDataInTheReportsLanguage) {
  Report->Variables()->Add()->SetName(QStringLiteral("Total"));
  TLXRParameter* year = Report->Parameters()->Add();
  year->SetName(QStringLiteral("Year"));
  for (TLXRLangID language : {lnEnglish, lnGerman}) {
    Report->Language()->SetLanguageID(language);
    const int shift = Report->GetLanguageShift();
    SCOPED_TRACE(shift);
    const std::vector<TExplorerNodeState> roots = ReportVariableNodes(*Report, shift);
    ASSERT_EQ(roots.size(), 3u);
    const int ids[] = {1754, 1755, 1758};
    for (size_t r = 0; r < 3; ++r) {
      EXPECT_EQ(roots[r].Text, GetString(shift, ids[r]));
      EXPECT_EQ(roots[r].Image, 5);
      EXPECT_TRUE(roots[r].Bold);
    }
    ASSERT_EQ(roots[0].Children.size(), 15u);
    for (int kind = 0; kind < 15; ++kind) {
      EXPECT_EQ(roots[0].Children[size_t(kind)].Text, GetSysDataName(shift, TLXRSysDataType(kind)));
      EXPECT_EQ(roots[0].Children[size_t(kind)].Image, 6);
      EXPECT_EQ(roots[0].Children[size_t(kind)].Object, nullptr);
    }
    ASSERT_EQ(roots[1].Children.size(), 1u);
    EXPECT_EQ(roots[1].Children[0].Text, "Total");
    EXPECT_EQ(roots[1].Children[0].Object, (*Report->Variables())[0]);
    ASSERT_EQ(roots[2].Children.size(), 1u);
    EXPECT_EQ(roots[2].Children[0].Text, "Year");
    EXPECT_EQ(roots[2].Children[0].Object, year);
  }
  EXPECT_EQ(GetString(Report->GetLanguageShift(), 1754), "Systemvariablen");
  EXPECT_EQ(ReportVariableNodes(*Report, Report->GetLanguageShift())[0].Children[0].Text, "Datum");
}

TEST(DesignerHostingImages, PaletteGlyphsFollowTheExplorersOwnEighteenOnce) {
  const std::vector<QIcon> glyphs(3, QIcon(QPixmap(16, 16)));
  const struct {
    size_t Before;
    size_t After;
  } cases[] = {{0, 21}, {18, 21}, {19, 19}, {21, 21}};
  for (const auto& c : cases) {
    std::vector<QIcon> images(c.Before);
    AppendPaletteImages(images, glyphs);
    EXPECT_EQ(images.size(), c.After) << c.Before;
    if (c.Before <= 18) {
      EXPECT_FALSE(images[18].isNull()) << c.Before;
    }
  }
}

TEST_F(DesignerHosting, MovingAnObjectPutsItWhereThePositionSays) {
  const struct {
    int Source, Target;
    bool Moved;
    const char* Layout;
  } cases[] = {
      // Within a band: the position counts in the list before the object leaves.
      {3, 0, true, "DABC|E|"},
      {0, 3, true, "BCAD|E|"},
      {0, 4, true, "BCDA|E|"},
      {1, 2, true, "ABCD|E|"},
      {2, 1, true, "ACBD|E|"},
      // Across bands: at the front, in the middle, at the end, into an empty band.
      {0, 1000, true, "BCD|AE|"},
      {3, 1001, true, "ABC|ED|"},
      {1000, 2, true, "ABECD||"},
      {1000, 2000, true, "ABCD||E"},
      // Refused: no such band or object, a position past the end, a negative number.
      {4, 0, false, "ABCD|E|"},
      {1001, 0, false, "ABCD|E|"},
      {5000, 0, false, "ABCD|E|"},
      {0, 1002, false, "ABCD|E|"},
      {0, 9000, false, "ABCD|E|"},
      {-1, 0, false, "ABCD|E|"},
      {0, -1000, false, "ABCD|E|"},
  };
  for (const auto& c : cases) {
    SetUp();
    SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(c.Source).arg(c.Target).toStdString());
    TLXRControl* moved =
        c.Moved ? Report->GetBand(c.Source / 1000)->Object(c.Source % 1000) : nullptr;
    EXPECT_EQ(MoveReportObject(*Report, c.Source, c.Target), c.Moved);
    EXPECT_EQ(Layout(), c.Layout);
    if (c.Moved) {
      // The band that lists it owns it and is its band.
      TLXRBand* band = Report->Bands()[size_t(c.Target / 1000)];
      EXPECT_EQ(moved->Owner(), band);
      EXPECT_EQ(moved->ParentBand(), band);
    }
  }
  // Freeing a band frees exactly the objects it lists.
  ASSERT_TRUE(MoveReportObject(*Report, 0, 1000));
  Report->DeleteBand(1);
  EXPECT_EQ(Layout(), "BCD|");
}

TEST_F(DesignerHosting, DeletingTheSelectionFreesObjectsAndSelectedBands) {
  Object("B")->SetSelected(true);
  Object("D")->SetSelected(true);
  EXPECT_FALSE(DeleteSelectedElements(*Report));
  EXPECT_EQ(Layout(), "AC|E|");
  Report->Bands()[1]->SetSelected(true);
  Object("A")->SetSelected(true);
  EXPECT_TRUE(DeleteSelectedElements(*Report));
  EXPECT_EQ(Layout(), "C|");
  EXPECT_EQ(Report->BandCount(), 2);
}

TEST_F(DesignerHosting, TheExplorerButtonShowsHidesAndRefillsFromTheReport) {
  auto* manager = new TLXRDataManager(Report.get());
  for (const char* name : {"Stock", "Prices"}) {
    auto* dataset = new TMemDataSet(Report.get());
    dataset->SetName(QLatin1String(name));
    dataset->AddField(QStringLiteral("Name"), ftString, 20);
    manager->Datasets()->Add()->SetDataset(dataset);
  }
  Report->SetDataManager(manager);
  auto window = OpenWindow();
  EXPECT_EQ(window->frmLXRExplorer(), nullptr) << "made on first use";
  window->btnLXRExplorer()->click();
  TfrmLXRExplorer* explorer = window->frmLXRExplorer();
  ASSERT_NE(explorer, nullptr);
  EXPECT_TRUE(explorer->isVisible());
  EXPECT_EQ(explorer->parentWidget(), window.get());
  EXPECT_TRUE(window->btnLXRExplorer()->isChecked());
  // Beside the window's upper right: 40 from its right edge, 40 below the page view's top.
  EXPECT_TRUE(
      PlacedAt(explorer, window->mapToGlobal(QPoint(window->width() - explorer->width() - 40,
                                                    window->ScrollBox()->y() + 40))));
  EXPECT_EQ(TreeTexts(explorer->tvReportStructure()),
            (QStringList{"BandReportTitle", "  A 0", "  B 1", "  C 2", "  D 3", "BandDetail",
                         "  E 1000", "BandReportSummary"}));
  QTreeWidgetItem* titleNode = explorer->tvReportStructure()->topLevelItem(0);
  EXPECT_TRUE(titleNode->font(0).bold());
  EXPECT_EQ(NodeObject(titleNode), Report->Bands()[0]);
  EXPECT_EQ(NodeImage(titleNode), 7 + int(btReportTitle));
  EXPECT_EQ(NodeImage(titleNode->child(0)), LabelImage());
  EXPECT_GE(explorer->ImgLstLXR().size(), size_t(18) + LXRControls()->size());
  EXPECT_FALSE(titleNode->child(0)->icon(0).isNull()) << "the label's palette glyph";
  EXPECT_EQ(explorer->tvVariables()->topLevelItemCount(), 3);
  EXPECT_EQ(explorer->tvVariables()->topLevelItem(0)->childCount(), 15);
  // One data-source node per entry of the data manager, holding its index, with its fields.
  ASSERT_EQ(explorer->tvDataSources()->topLevelItemCount(), 2);
  EXPECT_EQ(explorer->DataManager(), manager);
  for (int i = 0; i < 2; ++i) {
    const QTreeWidgetItem* node = explorer->tvDataSources()->topLevelItem(i);
    EXPECT_EQ(node->text(0), i == 0 ? "Stock" : "Prices");
    EXPECT_EQ(NodeNumber(node), i);
    EXPECT_EQ(node->childCount(), 1);
  }
  EXPECT_EQ(explorer->repComponent(), Report.get());
  EXPECT_EQ(explorer->lstVariables(), Report->Variables());
  EXPECT_EQ(explorer->lstParameters(), Report->Parameters());

  window->btnLXRExplorer()->click();
  EXPECT_FALSE(explorer->isVisible());
  EXPECT_FALSE(window->btnLXRExplorer()->isChecked());

  // Changed while hidden: the third click shows the report as it is now.
  TLXRBand* group = Report->Bands()[size_t(Report->AddBand(btGroupHeader, true))];
  group->SetExpression(QStringLiteral("Category"));
  Report->Parameters()->Add()->SetName(QStringLiteral("Year"));
  delete manager->Datasets()->GetDataset(0);
  window->btnLXRExplorer()->click();
  EXPECT_EQ(window->frmLXRExplorer(), explorer) << "made once";
  EXPECT_TRUE(explorer->isVisible());
  EXPECT_TRUE(
      TreeTexts(explorer->tvReportStructure()).contains(group->DisplayName() + ": Category"));
  EXPECT_EQ(explorer->lstGroups(), QStringList{"Category"});
  EXPECT_EQ(explorer->tvVariables()->topLevelItem(2)->child(0)->text(0), "Year");
  ASSERT_EQ(explorer->tvDataSources()->topLevelItemCount(), 1);
  EXPECT_EQ(explorer->tvDataSources()->topLevelItem(0)->text(0), "Prices");
  EXPECT_EQ(NodeNumber(explorer->tvDataSources()->topLevelItem(0)), 0);
  EXPECT_EQ(explorer->ImgLstLXR().size(), size_t(18) + LXRControls()->size()) << "appended once";

  // The explorer's own show and hide reports set the button.
  window->Perform(WM_SHOWLXREXPLORER, 0, 0);
  EXPECT_FALSE(window->btnLXRExplorer()->isChecked());
  window->Perform(WM_SHOWLXREXPLORER, 1, 0);
  EXPECT_TRUE(window->btnLXRExplorer()->isChecked());
  window.reset();
}

TEST_F(DesignerHosting, WithTheOptionTheExplorerOpensWithTheWindow) {
  Designer.Options()->SetShowExplorer(true);
  auto window = OpenWindow();
  ASSERT_NE(window->frmLXRExplorer(), nullptr);
  EXPECT_TRUE(window->frmLXRExplorer()->isVisible());
  EXPECT_TRUE(window->btnLXRExplorer()->isChecked());
  EXPECT_EQ(window->frmLXRExplorer()->tvReportStructure()->topLevelItemCount(), 3);
  // Shown again, the window keeps it shown.
  window->hide();
  window->show();
  EXPECT_TRUE(window->frmLXRExplorer()->isVisible());
  window.reset();
}

TEST_F(DesignerHosting, F11RefreshesTheInspectorAndKeepsItShown) {
  auto window = OpenWindow();
  TfrmLXROI* inspector = window->frmLXROI();
  ASSERT_NE(inspector, nullptr);
  ASSERT_TRUE(inspector->isVisible());
  EXPECT_TRUE(PlacedAt(inspector,
                       window->mapToGlobal(QPoint(window->width() - inspector->width() - 40,
                                                  window->height() - inspector->height() - 40))));
  // A band the list does not know yet; the first selected object.
  TLXRBand* footer = Report->Bands()[size_t(Report->AddBand(btPageFooter, true))];
  EXPECT_EQ(inspector->IndexOf(footer), -1);
  Object("C")->SetSelected(true);
  QTest::keyClick(window.get(), Qt::Key_F11);
  EXPECT_TRUE(inspector->isVisible());
  EXPECT_GE(inspector->IndexOf(footer), 0);
  EXPECT_EQ(inspector->SelectedComponent(), Object("C"));
  EXPECT_TRUE(window->btnLXRObjectInspector()->isChecked());
  // The button hides it; F11 shows it again.
  window->btnLXRObjectInspector()->click();
  EXPECT_FALSE(inspector->isVisible());
  EXPECT_TRUE(window->FormKeyDown(Qt::Key_F11, Qt::NoModifier));
  EXPECT_TRUE(inspector->isVisible());
  EXPECT_FALSE(window->FormKeyDown(Qt::Key_F10, Qt::NoModifier));
  window.reset();
}

TEST_F(DesignerHosting, AMoveTheExplorerAsksForRenumbersItsTree) {
  auto window = OpenWindow();
  window->btnLXRExplorer()->click();
  TfrmLXRExplorer* explorer = window->frmLXRExplorer();
  ASSERT_NE(explorer, nullptr);
  const struct {
    int Source, Target, Result;
    const char* Layout;
    QStringList Tree;
  } cases[] = {
      {3,
       0,
       0,
       "DABC|E|",
       {"BandReportTitle", "  D 0", "  A 1", "  B 2", "  C 3", "BandDetail", "  E 1000",
        "BandReportSummary"}},
      {1,
       1001,
       0,
       "DBC|EA|",
       {"BandReportTitle", "  D 0", "  B 1", "  C 2", "BandDetail", "  E 1000", "  A 1001",
        "BandReportSummary"}},
      {1001,
       2000,
       0,
       "DBC|E|A",
       {"BandReportTitle", "  D 0", "  B 1", "  C 2", "BandDetail", "  E 1000", "BandReportSummary",
        "  A 2000"}},
      // Refused: the tree stays as it was.
      {2001,
       0,
       1,
       "DBC|E|A",
       {"BandReportTitle", "  D 0", "  B 1", "  C 2", "BandDetail", "  E 1000", "BandReportSummary",
        "  A 2000"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(QStringLiteral("%1 -> %2").arg(c.Source).arg(c.Target).toStdString());
    EXPECT_EQ(explorer->OnOwnerMessage(WM_MOVEDCONTROL, c.Source, c.Target), c.Result);
    EXPECT_EQ(Layout(), c.Layout);
    QCoreApplication::sendPostedEvents();
    EXPECT_EQ(TreeTexts(explorer->tvReportStructure()), c.Tree);
  }
  // An object added to a band shown in the page view gets its node too.
  TLXRBand* detail = Report->Bands()[1];
  TLXRControl* added = detail->Object(detail->AddElement(&TLXRLabel::StaticClass()));
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(TreeTexts(explorer->tvReportStructure()),
            (QStringList{"BandReportTitle", "  D 0", "  B 1", "  C 2", "BandDetail", "  E 1000",
                         "  " + added->DisplayName() + " 1001", "BandReportSummary", "  A 2000"}));
  // The page view shows the moved object on its new band's strip.
  const TDesignerPageView::TStrip* summary = window->ScrollBox()->StripOf(Report->Bands()[2]);
  ASSERT_NE(summary, nullptr);
  EXPECT_EQ(Object("A")->Parent(), summary->Surface);
  // Choosing a node after the move selects the object it shows; the inspector follows.
  explorer->OnOwnerMessage(WM_LXRECHANGESELECTED, 2, 0);
  EXPECT_EQ(Designer.SelectedList(), std::vector<TLXRControl*>{Object("A")});
  EXPECT_EQ(window->frmLXROI()->SelectedComponent(), Object("A"));
  // The inspector's choice: the explorer follows.
  window->frmLXROI()->OnOwnerMessage(WM_LXRECHANGESELECTED, 1, 0);
  EXPECT_EQ(Designer.SelectedList(), std::vector<TLXRControl*>{Object("E")});
  EXPECT_EQ(NodeNumber(explorer->tvReportStructure()->currentItem()), 1000);
  window.reset();
}

// The explorer's own drag and context-menu Delete, end to end: the report, the page view and
// the tree agree afterwards, and the explorer's handler finishes on nodes that still live.
TEST_F(DesignerHosting, TheExplorersDropAndDeleteKeepReportAndTreeInStep) {
  auto window = OpenWindow();
  window->btnLXRExplorer()->click();
  TfrmLXRExplorer* explorer = window->frmLXRExplorer();
  QTreeWidget* tree = explorer->tvReportStructure();
  const auto node = [&](int band, int object) {
    QTreeWidgetItem* root = tree->topLevelItem(band);
    return object < 0 ? root : root->child(object);
  };
  // D dropped onto A: in front of it.
  tree->setCurrentItem(node(0, 3));
  explorer->tvReportStructureDragDrop(node(0, 0));
  EXPECT_EQ(Layout(), "DABC|E|");
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(TreeTexts(tree), (QStringList{"BandReportTitle", "  D 0", "  A 1", "  B 2", "  C 3",
                                          "BandDetail", "  E 1000", "BandReportSummary"}));
  // A dropped onto the empty summary band, then B onto E of the detail band.
  tree->setCurrentItem(node(0, 1));
  explorer->tvReportStructureDragDrop(node(2, -1));
  tree->setCurrentItem(node(0, 1));
  explorer->tvReportStructureDragDrop(node(1, 0));
  EXPECT_EQ(Layout(), "DC|BE|A");
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(TreeTexts(tree),
            (QStringList{"BandReportTitle", "  D 0", "  C 1", "BandDetail", "  B 1000", "  E 1001",
                         "BandReportSummary", "  A 2000"}));
  EXPECT_EQ(Object("A")->Parent(), window->ScrollBox()->StripOf(Report->Bands()[2])->Surface);
  // The context menu's Delete on the detail band: the band and its objects go.
  tree->setCurrentItem(node(1, -1));
  explorer->RSDelete();
  EXPECT_EQ(Layout(), "DC|A");
  QCoreApplication::sendPostedEvents();
  EXPECT_EQ(TreeTexts(tree),
            (QStringList{"BandReportTitle", "  D 0", "  C 1", "BandReportSummary", "  A 1000"}));
  window.reset();
}

TEST_F(DesignerHosting, DeleteRemovesTheSelectionAndItsNodesWhetherOrNotTheExplorerIsOpen) {
  for (bool open : {true, false}) {
    SCOPED_TRACE(open);
    SetUp();
    auto window = OpenWindow();
    if (open) window->btnLXRExplorer()->click();
    window->Perform(WM_LXRECHANGESELECTED, 0, 1);
    EXPECT_TRUE(Object("B")->Selected());
    window->Perform(WM_CLIPBOARD, 3, 0);
    EXPECT_EQ(Layout(), "ACD|E|");
    // A selected band goes with its objects, and the page view loses its strip.
    window->Perform(WM_LXRECHANGESELECTED, 1, -1);
    window->Perform(WM_CLIPBOARD, 3, 0);
    EXPECT_EQ(Layout(), "ACD|");
    EXPECT_EQ(window->ScrollBox()->Strips().size(), 2u);
    for (int i = 0; i < window->frmLXROI()->cbOI()->count(); ++i)
      EXPECT_FALSE(window->frmLXROI()->cbOI()->itemText(i).startsWith("B:")) << "freed, not listed";
    if (open) {
      QCoreApplication::sendPostedEvents();
      EXPECT_EQ(TreeTexts(window->frmLXRExplorer()->tvReportStructure()),
                (QStringList{"BandReportTitle", "  A 0", "  C 1", "  D 2", "BandReportSummary"}));
    }
    // Other commands of the message are not deletes.
    window->Perform(WM_LXRECHANGESELECTED, 0, 0);
    window->Perform(WM_CLIPBOARD, 7, 0);
    EXPECT_EQ(Layout(), "ACD|");
    window.reset();
    Designer.SetReport(nullptr);
  }
}

TEST_F(DesignerHosting, AClickOnAnObjectSelectsItAloneAndBothWindowsShowIt) {
  auto window = OpenWindow();
  window->btnLXRExplorer()->click();
  Object("A")->SetSelected(true);
  Designer.AddSelected(Object("A"));
  const TDesignerPageView::TStrip* strip = window->ScrollBox()->StripOf(Report->Bands()[0]);
  ASSERT_NE(strip, nullptr);
  TLXRControl* c = Object("C");
  const QPoint inside(c->Left() + c->Width() / 2, c->Top() + c->Height() / 2);
  QTest::mouseClick(strip->Surface, Qt::LeftButton, Qt::NoModifier, inside);
  EXPECT_TRUE(c->Selected());
  EXPECT_FALSE(Object("A")->Selected());
  EXPECT_EQ(Designer.SelectedList(), std::vector<TLXRControl*>{c});
  EXPECT_EQ(window->frmLXROI()->SelectedComponent(), c);
  EXPECT_EQ(c->Left(), 130) << "a click neither moves nor resizes";
  QTreeWidgetItem* node = window->frmLXRExplorer()->tvReportStructure()->currentItem();
  ASSERT_NE(node, nullptr);
  EXPECT_EQ(NodeNumber(node), 2) << "the explorer shows it";
  // A band clicked is shown by both as well.
  QTest::mouseClick(strip->Surface, Qt::LeftButton, Qt::NoModifier, QPoint(700, 30));
  EXPECT_TRUE(Report->Bands()[0]->Selected());
  EXPECT_EQ(NodeObject(window->frmLXRExplorer()->tvReportStructure()->currentItem()),
            Report->Bands()[0]);
  EXPECT_EQ(window->frmLXROI()->SelectedComponent(), Report->Bands()[0]);
  EXPECT_FALSE(c->Selected()) << "a click on the band's empty area unselects its objects";
  QTest::mouseClick(strip->Surface, Qt::LeftButton, Qt::NoModifier, inside);
  // With Shift another object joins; a Shift click on a selected one takes it out again.
  TLXRControl* d = Object("D");
  const QPoint onD(d->Left() + 5, d->Top() + 5);
  QTest::mouseClick(strip->Surface, Qt::LeftButton, Qt::ShiftModifier, onD);
  EXPECT_EQ(Designer.SelectedList(), (std::vector<TLXRControl*>{c, d}));
  QTest::mouseClick(strip->Surface, Qt::LeftButton, Qt::ShiftModifier, onD);
  EXPECT_FALSE(d->Selected());
  EXPECT_EQ(Designer.SelectedList(), std::vector<TLXRControl*>{c});
  window.reset();
}

}  // namespace
}  // namespace lxr
