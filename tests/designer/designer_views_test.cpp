// The designer's views follow the report: after an edit by any road (the inspector, a tool bar,
// a dialog, a drag, a paste, a delete, the alignment bar, the wizard, a load) the page view, the
// explorer, the inspector and the tool bars show the report as it is, and after a load, a new
// report or the wizard none of them holds a band, object, variable or parameter that was freed.
// Run under AddressSanitizer too: a freed object read by a view fails there.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QTemporaryDir>
#include <QToolButton>
#include <QTreeWidget>
#include <functional>
#include <memory>

#include "designer/dialogs/calculation_dialogs.h"
#include "designer/editors/control_dialog.h"
#include "designer/explorer/report_explorer.h"
#include "designer/inspector/object_inspector.h"
#include "designer/model/designer_component.h"
#include "designer/model/selection_state.h"
#include "designer/pageview/page_view.h"
#include "designer/pageview/popup_menu.h"
#include "designer/widgets/combo_boxes.h"
#include "designer/window/report_designer.h"
#include "designer/wizard/wizard_builder.h"
#include "engine/band.h"
#include "engine/report.h"
#include "engine/report_types.h"
#include "engine/text_objects.h"
#include "platform/core/exceptions.h"
#include "platform/printing/printer.h"
#include "platform/ui/dialog_recorder.h"
#include "platform/ui/form.h"
#include "tests/designer/report_layout.h"

namespace lxr {
namespace {

// A tree's nodes as text: each node's text, and for a child the number or the object it holds.
QStringList TreeShown(const QTreeWidget* Tree) {
  QStringList shown;
  for (int r = 0; r < Tree->topLevelItemCount(); ++r) {
    const QTreeWidgetItem* root = Tree->topLevelItem(r);
    shown << QStringLiteral("%1 %2").arg(root->text(0)).arg(quintptr(NodeObject(root)));
    for (int c = 0; c < root->childCount(); ++c)
      shown << QStringLiteral("  %1 %2 %3")
                   .arg(root->child(c)->text(0))
                   .arg(NodeNumber(root->child(c)))
                   .arg(quintptr(NodeObject(root->child(c))));
  }
  return shown;
}

// The same for the nodes the designer computes from the report.
QStringList NodesShown(const std::vector<TExplorerNodeState>& Nodes) {
  QStringList shown;
  for (const TExplorerNodeState& root : Nodes) {
    shown << QStringLiteral("%1 %2").arg(root.Text).arg(quintptr(root.Object));
    for (const TExplorerNodeState& child : root.Children)
      shown << QStringLiteral("  %1 %2 %3")
                   .arg(child.Text)
                   .arg(child.Number)
                   .arg(quintptr(child.Object));
  }
  return shown;
}

// Whether the four views show Report as it is now.
::testing::AssertionResult ViewsShowTheReport(TfrmReportDesigner& Window, TLXReport& Report) {
  // Posted refills (the explorer's, after its own commands) have run.
  QCoreApplication::processEvents();
  if (!Window.ScrollBox()->InStep()) return ::testing::AssertionFailure() << "the page view lags";
  TfrmLXRExplorer& explorer = *Window.frmLXRExplorer();
  if (TreeShown(explorer.tvReportStructure()) != NodesShown(ReportStructureNodes(Report)))
    return ::testing::AssertionFailure()
           << "the structure tree shows\n"
           << TreeShown(explorer.tvReportStructure()).join('\n').toStdString() << "\nnot\n"
           << NodesShown(ReportStructureNodes(Report)).join('\n').toStdString();
  if (TreeShown(explorer.tvVariables()) != NodesShown(ReportVariableNodes(Report, 0)))
    return ::testing::AssertionFailure()
           << "the variables tree shows\n"
           << TreeShown(explorer.tvVariables()).join('\n').toStdString();
  // The inspector lists the report, its bands and objects, and shows every value as it is.
  TfrmLXROI& inspector = *Window.frmLXROI();
  int listed = 1;
  for (TLXRBand* band : Report.Bands()) listed += 1 + band->Objects.Count();
  if (inspector.cbOI()->count() != listed)
    return ::testing::AssertionFailure()
           << "the inspector lists " << inspector.cbOI()->count() << " objects, not " << listed;
  for (TLXRBand* band : Report.Bands())
    for (int i = 0; i < band->Objects.Count(); ++i) {
      TLXRControl* object = band->Object(i);
      const int entry = inspector.IndexOf(object);
      if (entry < 0 || inspector.cbOI()->itemText(entry) !=
                           object->DisplayName() + QStringLiteral(": ") + object->ClassName())
        return ::testing::AssertionFailure()
               << "the inspector's list does not name " << object->DisplayName().toStdString();
    }
  const TInspectorLines& lines = inspector.sgOI()->Lines;
  for (int r = 1; r < int(lines.size()); ++r) {
    TObject* object = RowObject(lines, r, inspector.InspectedObject());
    if (!object || !lines[size_t(r)].Row.pi) continue;
    const QString name = lines[size_t(r)].Row.pi->Name;
    if (lines[size_t(r)].Value != PropertyCellText(object, name))
      return ::testing::AssertionFailure() << "the inspector shows " << name.toStdString() << " as "
                                           << lines[size_t(r)].Value.toStdString() << ", not "
                                           << PropertyCellText(object, name).toStdString();
  }
  // The tool bars and the status line show the first selected object.
  const TSelectionToolState state = SelectionToolState(Report.GetFirstSelected());
  if (Window.pnlControl()->text() != state.Bounds)
    return ::testing::AssertionFailure()
           << "the status line shows " << Window.pnlControl()->text().toStdString();
  if (state.HasObject && Window.cbFontSize()->currentText() != state.FontSize)
    return ::testing::AssertionFailure()
           << "the size box shows " << Window.cbFontSize()->currentText().toStdString();
  return ::testing::AssertionSuccess();
}

class DesignerViews : public ::testing::Test {
 protected:
  void SetUp() override {
    SetPrinterBackendsForTesting(QStringLiteral("virtual"));
    ASSERT_TRUE(Folder.isValid());
    Report = std::make_unique<TLXReport>(nullptr);
    Fill(*Report, {"A", "B", "C"}, {QStringLiteral("Total")}, {QStringLiteral("Since")});
    Designer.SetReport(Report.get());
    Window = std::make_unique<TfrmReportDesigner>(&Designer);
    Window->setWindowState(Qt::WindowNoState);
    Window->resize(1000, 700);
    Window->show();
    // Open whatever the options left closed.
    if (!Window->frmLXRExplorer() || !Window->frmLXRExplorer()->isVisible())
      Window->btnLXRExplorer()->click();
    Window->btnLXRObjectInspectorClick(nullptr);
    ASSERT_TRUE(Window->frmLXRExplorer() && Window->frmLXRExplorer()->isVisible());
    ASSERT_TRUE(Window->frmLXROI() && Window->frmLXROI()->isVisible());
  }
  void TearDown() override {
    Window.reset();
    Designer.SetReport(nullptr);
    Report.reset();
    ResetPrinterBackends();
  }

  // A title band and a detail band holding labels named Names, the variables and parameters.
  static void Fill(TLXReport& R, std::initializer_list<const char*> Names,
                   const QStringList& Variables, const QStringList& Parameters) {
    R.DeleteAllBands();
    R.AddBand(btReportTitle, true);
    TLXRBand* detail = R.GetBand(R.AddBand(btDetail, true));
    int left = 10;
    for (const char* name : Names) {
      TLXRControl* object = detail->Object(detail->AddElement(&TLXRLabel::StaticClass()));
      object->SetDisplayName(QLatin1String(name));
      object->SetBounds(left, 4, 50, 16);
      left += 60;
    }
    for (const QString& name : Variables) R.Variables()->Add()->SetName(name);
    for (const QString& name : Parameters) R.Parameters()->Add()->SetName(name);
  }

  // A template beside the test holding Names, Variables and Parameters.
  QString Template(const char* File, std::initializer_list<const char*> Names,
                   const QStringList& Variables, const QStringList& Parameters) {
    TLXReport other(nullptr);
    Fill(other, Names, Variables, Parameters);
    const QString name = Folder.filePath(QLatin1String(File));
    other.SaveReport(name);
    return name;
  }

  TLXRControl* Object(const char* Name) const { return test::ObjectNamed(*Report, Name); }
  TLXRBand* Detail() const { return Report->GetBand(1); }

  // Selects Object alone: Escape, then a click.
  void Click(TLXRControl* Control) {
    Window->FormKeyDown(Qt::Key_Escape, Qt::NoModifier);
    Window->ScrollBox()->ControlMouseDown(Control, mbLeft, {ssLeft}, 1, 1);
    Window->ScrollBox()->ControlMouseUp(Control, mbLeft, {}, 1, 1);
  }

  // The inspector's row of property Name of the shown object itself.
  int InspectorRow(const char* Name) const {
    const TInspectorLines& lines = Window->frmLXROI()->sgOI()->Lines;
    for (int r = 1; r < int(lines.size()); ++r)
      if (lines[size_t(r)].Row.pi && lines[size_t(r)].Row.Level == 0 &&
          lines[size_t(r)].Row.pi->Name == QLatin1String(Name))
        return r;
    return -1;
  }

  QTemporaryDir Folder;
  TDesignerScope Scope;
  TDialogRecorder Dialogs;
  std::unique_ptr<TLXReport> Report;
  TLXRDesigner Designer;
  std::unique_ptr<TfrmReportDesigner> Window;
};

// One object edited by each road; after each the four views show the new state (the status
// line and the tool bars that of the first selected object).
TEST_F(DesignerViews, EveryRoadOfAnEditEndsInEveryView) {
  struct Road {
    const char* Name;
    std::function<void()> Edit;
    // What the report holds afterwards (display names of each band, "|" between bands).
    const char* Layout;
  };
  const Road roads[] = {
      {"inspector",
       [&] {
         Click(Object("A"));
         TfrmLXROI& inspector = *Window->frmLXROI();
         ASSERT_EQ(inspector.SelectedComponent(), Object("A"));
         const int row = InspectorRow("DisplayName");
         ASSERT_GT(row, 0);
         inspector.sgOI()->SetCurrent(1, row);
         inspector.edInplaceEditor()->setText(QStringLiteral("A1"));
         inspector.edInplaceEditor()->setModified(true);
         inspector.CommitPending();
       },
       "|A1BC"},
      {"tool bar",
       [&] {
         Click(Object("A1"));
         // The explorer is refilled: the band the user opened stays open.
         QTreeWidget* tree = Window->frmLXRExplorer()->tvReportStructure();
         tree->topLevelItem(1)->setExpanded(true);
         Window->Actions().SetProperty(TDesignerActions::psFontSize, {Variant(17)});
         EXPECT_EQ(Object("A1")->Font()->Size(), 17);
         EXPECT_TRUE(tree->topLevelItem(1)->isExpanded());
         EXPECT_FALSE(tree->topLevelItem(0)->isExpanded());
       },
       "|A1BC"},
      {"dialog",
       [&] {
         TModalRunnerScope runner([](QDialog* form) {
           auto* dialog = dynamic_cast<TfrmControl*>(form);
           if (!dialog) return mrCancel;
           dialog->edDisplayName->setText(QStringLiteral("A2"));
           dialog->btnOk->click();
           return TModalResult(dialog->result());
         });
         Window->ScrollBox()->ControlMouseDown(Object("A1"), mbLeft, {ssLeft, ssDouble}, 1, 1);
       },
       "|A2BC"},
      {"drag",
       [&] {
         TLXRControl* b = Object("B");
         Click(b);
         Window->ScrollBox()->ControlMouseDown(b, mbLeft, {ssLeft}, 20, 8);
         Window->ScrollBox()->ControlMouseMove(b, {ssLeft}, 44, 8);
         Window->ScrollBox()->ControlMouseUp(b, mbLeft, {}, 44, 8);
         EXPECT_NE(b->Left(), 70) << "moved";
       },
       "|A2BC"},
      {"alignment",
       [&] {
         Object("B")->SetSelected(true);
         Object("C")->SetSelected(true);
         Window->findChild<QToolButton*>(QStringLiteral("btnAlignTop"))->click();
       },
       "|A2BC"},
      {"paste",
       [&] {
         Click(Object("C"));
         Window->Perform(WM_CLIPBOARD, 1, 0);
         Window->Perform(WM_CLIPBOARD, 2, 0);
       },
       "C|A2BC"},
      {"delete",
       [&] {
         Click(Object("B"));
         Window->Perform(WM_CLIPBOARD, 3, 0);
       },
       "C|A2C"},
      {"context menu",
       [&] {
         Click(Object("A2"));
         Window->pmLXRControl()->ExecuteItem(ptTransparent, Object("A2"), Report.get());
       },
       "C|A2C"},
      {"explorer",
       [&] {
         // The explorer moves the title's object behind the detail's first.
         Window->Perform(WM_MOVEDCONTROL, 0, 1001);
       },
       "|A2CC"},
      {"splitter",
       [&] {
         Click(Detail());
         QWidget* splitter = Window->ScrollBox()->StripOf(Detail())->Splitter;
         const int before = Detail()->Height();
         auto send = [&](QEvent::Type Type, int Y, Qt::MouseButton Button, Qt::MouseButtons Held) {
           QMouseEvent event(Type, QPointF(5, Y), splitter->mapToGlobal(QPointF(5, Y)), Button,
                             Held, Qt::NoModifier);
           QCoreApplication::sendEvent(splitter, &event);
         };
         send(QEvent::MouseButtonPress, 1, Qt::LeftButton, Qt::LeftButton);
         send(QEvent::MouseMove, 21, Qt::NoButton, Qt::LeftButton);
         send(QEvent::MouseButtonRelease, 21, Qt::LeftButton, Qt::NoButton);
         EXPECT_EQ(Detail()->Height(), before + 20);
         EXPECT_EQ(Window->frmLXROI()->SelectedComponent(), Detail());
       },
       "|A2CC"},
      {"wizard",
       [&] {
         RunWizardCommand(
             *Window->Document(), *Window->ScrollBox(),
             [](const std::vector<TWizardField>&, const QStringList&, int) {
               return std::optional(TWizardChoices());
             },
             [](int Letters) { return 10 * Letters; }, Window.get());
       },
       "||"},
      {"load",
       [&] {
         // The edits before were saved: opening another template asks nothing.
         Window->SetModified(false);
         Dialogs.FileNames = {Template("other.lxr", {"X", "Y"}, {QStringLiteral("Sum")}, {})};
         Window->findChild<QToolButton*>(QStringLiteral("btnOpenReport"))->click();
       },
       "|XY"},
      {"new report",
       [&] {
         Window->SetModified(false);
         Window->findChild<QToolButton*>(QStringLiteral("btnNewReport"))->click();
       },
       "||"},
  };
  for (const Road& road : roads) {
    SCOPED_TRACE(road.Name);
    road.Edit();
    EXPECT_TRUE(Dialogs.CallsOf(dkMessageBox).isEmpty());
    EXPECT_EQ(test::BandLayout(*Report), QLatin1String(road.Layout));
    EXPECT_TRUE(ViewsShowTheReport(*Window, *Report));
  }
}

// After File > Open the explorer's variables page holds the new template's variables and
// parameters, and Edit and Delete act on them (the previous template's are freed).
TEST_F(DesignerViews, AfterALoadTheExplorerHoldsOnlyTheNewTemplatesVariables) {
  const QString first = Template("a.lxr", {"A"}, {QStringLiteral("First")}, {QStringLiteral("P")});
  const QString second = Template("b.lxr", {"B"}, {QStringLiteral("Second")}, {});
  for (const QString& file : {first, second}) {
    Dialogs.FileNames = {file};
    Window->findChild<QToolButton*>(QStringLiteral("btnOpenReport"))->click();
  }
  ASSERT_EQ(Report->Variables()->Count(), 1);
  EXPECT_EQ(Report->Parameters()->Count(), 0) << "b.lxr has no parameters";
  EXPECT_TRUE(ViewsShowTheReport(*Window, *Report));
  TfrmLXRExplorer& explorer = *Window->frmLXRExplorer();
  QTreeWidgetItem* variables = explorer.tvVariables()->topLevelItem(kRootVariables);
  ASSERT_EQ(variables->childCount(), 1);
  EXPECT_EQ(variables->child(0)->text(0), "Second");
  EXPECT_EQ(explorer.tvVariables()->topLevelItem(kRootParameters)->childCount(), 0);

  // Edit renames the variable the node holds.
  explorer.tvVariables()->setCurrentItem(variables->child(0));
  {
    TModalRunnerScope runner([](QDialog* form) {
      auto* dialog = dynamic_cast<TfrmLXRVariable*>(form);
      if (!dialog) return mrCancel;
      dialog->edDisplayName->setText(QStringLiteral("Renamed"));
      return mrOk;
    });
    explorer.btnVarEdit()->click();
  }
  EXPECT_EQ((*Report->Variables())[0]->Name(), "Renamed");
  EXPECT_TRUE(ViewsShowTheReport(*Window, *Report));
  // Delete frees it.
  variables = explorer.tvVariables()->topLevelItem(kRootVariables);
  ASSERT_EQ(variables->childCount(), 1);
  explorer.tvVariables()->setCurrentItem(variables->child(0));
  Dialogs.Buttons = {mrYes};
  explorer.btnVarDelete()->click();
  EXPECT_EQ(Report->Variables()->Count(), 0);
  EXPECT_TRUE(ViewsShowTheReport(*Window, *Report));
}

// A view that lets go before a replacement and reads the report after it: also when the
// replacement fails (a template that cannot be read) the views show the report as it stayed.
TEST_F(DesignerViews, AFailedLoadLeavesTheViewsShowingTheReport) {
  const QString broken = Folder.filePath(QStringLiteral("broken.lxr"));
  QFile file(broken);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(QByteArray("\x08\0\0\0not a template", 18));
  file.close();
  Dialogs.FileNames = {broken};
  Window->findChild<QToolButton*>(QStringLiteral("btnOpenReport"))->click();
  EXPECT_EQ(Dialogs.CallsOf(dkMessageBox).size(), 1) << "the error is shown";
  EXPECT_EQ(test::BandLayout(*Report), "|ABC");
  EXPECT_TRUE(ViewsShowTheReport(*Window, *Report));
  EXPECT_FALSE(Window->Document()->Modified());
}

// The document tells each kind once per scope, structure first, and marks the report modified
// for every kind but the selection.
TEST(DesignerDocument, AScopeTellsEachKindOnceStructureFirst) {
  TDesignerDocument document(nullptr);
  QStringList heard;
  document.Subscribe([&](TDesignChange Kind, TObject* Object) {
    heard << QStringLiteral("%1:%2").arg(int(Kind)).arg(Object ? "object" : "none");
  });
  TObject a, b;
  {
    const TDesignerDocument::TScope scope(document);
    document.Changed(TDesignChange::Selection, &a);
    document.Changed(TDesignChange::Selection);
    EXPECT_FALSE(document.Modified());
    document.Changed(TDesignChange::Property, &a);
    document.Changed(TDesignChange::Property, &b);
    document.Changed(TDesignChange::Structure, &a);
    EXPECT_TRUE(heard.isEmpty());
  }
  // Property names none after a structure change; selection keeps its one object.
  EXPECT_EQ(heard, (QStringList{"1:object", "3:none", "4:object"}));
  EXPECT_TRUE(document.Modified());
  heard.clear();
  document.SetModified(false);
  document.Changed(TDesignChange::Geometry, &b);
  EXPECT_EQ(heard, QStringList{"2:object"});
  EXPECT_TRUE(document.Modified());
}

// A view that fails to follow a change keeps none of the others from hearing of it; a failure
// when a scope ends reaches OnViewFailure, as a destructor raises nothing.
TEST(DesignerDocument, AFailingViewKeepsNoOtherFromFollowing) {
  TDesignerDocument document(nullptr);
  int heard = 0;
  document.Subscribe(
      [](TDesignChange, TObject*) { throw EInvalidOperation(QStringLiteral("view broke")); });
  document.Subscribe([&](TDesignChange, TObject*) { ++heard; });
  EXPECT_THROW(document.Changed(TDesignChange::Property), EInvalidOperation);
  EXPECT_EQ(heard, 1);
  QStringList failures;
  document.OnViewFailure = [&](std::exception_ptr Failure) {
    try {
      std::rethrow_exception(Failure);
    } catch (const Exception& e) {
      failures << e.Message();
    }
  };
  {
    const TDesignerDocument::TScope scope(document);
    document.Changed(TDesignChange::Structure);
    document.Changed(TDesignChange::Selection);
  }
  EXPECT_EQ(heard, 3);
  EXPECT_EQ(failures, QStringList{"view broke"});
}

}  // namespace
}  // namespace lxr
