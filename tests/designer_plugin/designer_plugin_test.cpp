// The Qt Designer plugin as Qt Designer and QUiLoader load it (from the built module, through the
// plugin path), and its workings called directly: the editors' commands, the three property
// editors' lists and dialogs, and that their errors are shown rather than raised.

#include <gtest/gtest.h>

#include <QBuffer>
#include <QCoreApplication>
#include <QDialog>
#include <QDir>
#include <QListWidget>
#include <QMessageBox>
#include <QTimer>
#include <QApplication>
#include <QPlainTextEdit>
#include <QPluginLoader>
#include <QProcess>
#include <QTemporaryDir>
#include <QUiLoader>
#include <QtDesigner/QDesignerFormEditorInterface>
#include <QtDesigner/QDesignerTaskMenuExtension>
#include <QtDesigner/QExtensionManager>
#include <QtUiPlugin/QDesignerCustomWidgetCollectionInterface>
#include <set>

#include "autoprint/auto_totals.h"
#include "autoprint/print_data.h"
#include "designer/dialogs/expression_builder.h"
#include "designer/window/report_designer.h"
#include "designer_plugin/design_icons.h"
#include "designer_plugin/design_interfaces.h"
#include "designer_plugin/design_time.h"
#include "designer_plugin/design_widgets.h"
#include "engine/report.h"
#include "platform/core/exceptions.h"
#include "platform/data/mem_dataset.h"
#include "platform/ui/dialog_recorder.h"
#include "platform/ui/form.h"
#include "platform/ui/grids.h"
#include "tests/outside_tools.h"

namespace lxr {
namespace {

// The widget box as a user sees it: every group with its classes, in order.
const std::vector<std::pair<QString, QStringList>> kWidgetBox{
    {"LXReport Designer",
     {"TLXReport", "TLXRDesigner", "TLXRDataManager", "TLXPrintData", "TLXPrintStringGrid",
      "TLXPrintListView", "TLXPrintText", "TLXRCompositeReport", "TLXRPreview", "TLXRuler"}},
    {"LXReport export",
     {"TLXRExportToText", "TLXRExportToCSV", "TLXRExportToEMF", "TLXRExportToWMF",
      "TLXRExportToBMP", "TLXRExportToHTML", "TLXRExportToXML", "TLXRExportToExcel",
      "TLXRExportToLotus", "TLXRExportToQuattroPro", "TLXRExportToRTF", "TLXRExportToPDF",
      "TLXRExportToTIFF"}},
    {"LXComponents",
     {"TColorButton", "TLXColorsCombo", "TLXFontNamesCombo", "TLXFontSizesCombo",
      "TLXBrushPenStyleCombo", "TLXNumberEdit"}},
};

// The module, loaded once as Qt Designer loads it.
QDesignerCustomWidgetCollectionInterface* ThePlugin() {
  // The loader is static and never deleted, so the module stays loaded for the whole run and every
  // test gets the same root instance. A null collection is reported with the loader's error text
  // but still returned, so each caller must assert on it.
  static QPluginLoader* loader = new QPluginLoader(QStringLiteral(LXR_DESIGNER_PLUGIN_FILE));
  auto* collection = qobject_cast<QDesignerCustomWidgetCollectionInterface*>(loader->instance());
  EXPECT_NE(collection, nullptr) << loader->errorString().toStdString();
  return collection;
}

// Collects the actions' texts in menu order, so a whole verb list can be compared in one
// expectation.
QStringList Texts(const QList<QAction*>& actions) {
  QStringList texts;
  for (const QAction* action : actions) texts << action->text();
  return texts;
}

// Walks the plugin's entries in the order they are listed, rebuilding the groups as the widget box
// would show them. It checks three things for each class: its picture, that the widget it creates
// reports the class name, and that its XML refers to that class.
TEST(DesignerPlugin, TheWidgetBoxHoldsTheGroupsInOrderEachClassWithItsOwnPicture) {
  QDesignerCustomWidgetCollectionInterface* plugin = ThePlugin();
  ASSERT_NE(plugin, nullptr);
  std::vector<std::pair<QString, QStringList>> box;
  std::set<QByteArray> pictures;
  for (QDesignerCustomWidgetInterface* entry : plugin->customWidgets()) {
    // A new group starts whenever the group name differs from the previous entry's. A group whose
    // classes are not contiguous therefore appears twice (A, B, A gives three groups) and fails
    // the comparison below.
    if (box.empty() || box.back().first != entry->group()) box.push_back({entry->group(), {}});
    box.back().second << entry->name();
    const QImage picture = entry->icon().pixmap(22).toImage();
    ASSERT_FALSE(picture.isNull()) << entry->name().toStdString();
    // The raw pixel bytes of the 22-pixel picture are the set key, so two classes with identical
    // pictures collapse into one element.
    pictures.insert(QByteArray(reinterpret_cast<const char*>(picture.constBits()),
                               picture.sizeInBytes()));
    // The form stores and finds a widget by its meta-object's class name.
    std::unique_ptr<QWidget> widget(entry->createWidget(nullptr));
    ASSERT_NE(widget, nullptr) << entry->name().toStdString();
    EXPECT_EQ(QString::fromLatin1(widget->metaObject()->className()), entry->name());
    // The default XML must name the class itself, for example class="TLXRuler" for the ruler.
    EXPECT_TRUE(entry->domXml().contains(QStringLiteral("class=\"%1\"").arg(entry->name())));
  }
  // Compares both group order and class order within each group.
  EXPECT_EQ(box, kWidgetBox);
  size_t classes = 0;
  for (const auto& group : kWidgetBox) classes += group.second.size();
  // The groups hold 10 + 13 + 6 = 29 classes, so exactly 29 distinct pictures are expected. Any
  // shared picture makes the set smaller.
  EXPECT_EQ(pictures.size(), classes) << "two classes share a picture";
}

// The form editor as far as a plugin sees it (its extension manager), with the loaded plugin's
// interfaces initialised for it.
class LoadedPlugin : public ::testing::Test {
 protected:
  // A bare form editor whose only setup is an extension manager it owns. Entries that register
  // extensions in initialize() register them here, and TaskMenu looks them up in the same manager.
  struct TFormEditor : QDesignerFormEditorInterface {
    TFormEditor() { setExtensionManager(new QExtensionManager(this)); }
  };
  // Every test gets a fresh Core, and every entry is initialised against it. Entries maps each
  // class name to the plugin's own entry object, which the fixture does not own.
  void SetUp() override {
    QDesignerCustomWidgetCollectionInterface* plugin = ThePlugin();
    ASSERT_NE(plugin, nullptr);
    for (QDesignerCustomWidgetInterface* entry : plugin->customWidgets()) {
      entry->initialize(&Core);
      Entries[entry->name()] = entry;
    }
  }
  // Entries.at throws std::out_of_range for a class the plugin does not list.
  std::unique_ptr<QWidget> Create(const QString& ClassName) {
    return std::unique_ptr<QWidget>(Entries.at(ClassName)->createWidget(nullptr));
  }
  QDesignerTaskMenuExtension* TaskMenu(QWidget* Widget) {
    // Yields null when no registered factory gives this widget a task menu; the tests treat null
    // as "no menu".
    return qt_extension<QDesignerTaskMenuExtension*>(Core.extensionManager(), Widget);
  }
  TFormEditor Core;
  std::map<QString, QDesignerCustomWidgetInterface*> Entries;
};

TEST_F(LoadedPlugin, PrintComponentsOfferTheirVerbsAndADoubleClickPreviewsOrDesigns) {
  struct TCase {
    QString ClassName;
    QStringList Verbs;  // empty: no task menu
    QString DoubleClick;
  };
  // The three verbs every print component shares, in menu order; some classes add one more at the
  // end.
  const QStringList printVerbs{"About LXR", "Preview...", "Print..."};
  const std::vector<TCase> cases{
      {"TLXReport", printVerbs + QStringList{"Design report..."}, "Design report..."},
      {"TLXPrintStringGrid", printVerbs, "Preview..."},
      {"TLXPrintText", printVerbs, "Preview..."},
      {"TLXRCompositeReport", printVerbs, "Preview..."},
      {"TLXPrintData", printVerbs + QStringList{"DBGrid..."}, "Preview..."},
      {"TLXRDataManager", {}, {}},
      {"TLXRExportToPDF", {}, {}},
      {"TLXRuler", {}, {}},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.ClassName.toStdString());
    std::unique_ptr<QWidget> widget = Create(c.ClassName);
    QDesignerTaskMenuExtension* menu = TaskMenu(widget.get());
    // An empty verb list means the class must get no task menu at all, not an empty one.
    if (c.Verbs.isEmpty()) {
      EXPECT_EQ(menu, nullptr);
      continue;
    }
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(Texts(menu->taskActions()), c.Verbs);
    // The preferred edit action is what a double-click runs: "Design report..." for TLXReport,
    // "Preview..." for the other print components.
    ASSERT_NE(menu->preferredEditAction(), nullptr);
    EXPECT_EQ(menu->preferredEditAction()->text(), c.DoubleClick);
  }
}

TEST_F(LoadedPlugin, ATotalsFieldWithoutTheDataSetShowsWhatIsMissing) {
  std::unique_ptr<QWidget> block = Create("TLXPrintData");
  // The stored text gives the block a dataset column source and one calculation, but no DataSet.
  // That is enough for a field entry to appear in the menu, while the list behind it cannot be
  // built.
  block->setProperty("componentText", QStringLiteral("object LXPrintData1: TLXPrintData\n"
                                                     "  ColumnSource = csDataSet\n"
                                                     "  Calculations = <\n"
                                                     "    item\n"
                                                     "    end>\n"
                                                     "end\n"));
  QDesignerTaskMenuExtension* menu = TaskMenu(block.get());
  ASSERT_NE(menu, nullptr);
  QAction* field = nullptr;
  // If several entries match, the last one is kept; this text has only one calculation.
  for (QAction* action : menu->taskActions())
    if (action->text().startsWith(QLatin1String("FieldName of"))) field = action;
  ASSERT_NE(field, nullptr) << Texts(menu->taskActions()).join(", ").toStdString();
  // The plugin shows its own dialogs: whatever comes up modally is read and closed.
  QStringList shown;
  QTimer closer;
  // The timer fires inside the nested event loop of each modal dialog that trigger() opens. It
  // records a message box by its text and any other modal widget by its class name, then rejects
  // it so trigger() can return.
  QObject::connect(&closer, &QTimer::timeout, [&] {
    QWidget* modal = QApplication::activeModalWidget();
    if (!modal) return;
    auto* box = qobject_cast<QMessageBox*>(modal);
    shown << (box ? box->text() : QString::fromLatin1(modal->metaObject()->className()));
    if (auto* dialog = qobject_cast<QDialog*>(modal)) dialog->reject();
  });
  closer.start(10);
  field->trigger();
  closer.stop();
  // Exactly one entry is expected: the error box. A field list opened after the error would add a
  // second entry.
  EXPECT_EQ(shown, QStringList{"Property DataSet wasn't specified."});
}

// A table printer in a block, with one calculation and the dataset or grid the case gives.
class DesignTimeEditors : public ::testing::Test {
 protected:
  void SetUp() override {
    // The global-namespace widget hosts the component; Component() must give the lxr TLXPrintData,
    // or every test in this fixture stops here.
    Host = std::make_unique<::TLXPrintData>();
    Host->setObjectName(QStringLiteral("PrintData1"));
    Printer = dynamic_cast<TLXPrintData*>(Host->Component());
    ASSERT_NE(Printer, nullptr);
    // One calculation, so that Calculation() and the menu entry actCalculationField0 exist.
    Printer->Calculations()->Add();
    Data.AddField(QStringLiteral("Region"), ftString, 20);
    Data.AddField(QStringLiteral("Amount"), ftFloat);
    // The lowercase name checks the ordering. The expected lists put "customer" between "Amount"
    // and "Region", which is case-insensitive order; a case-sensitive sort would put "Region"
    // first.
    Data.AddField(QStringLiteral("customer"), ftString, 20);
    Data.SetName(QStringLiteral("Orders"));
    Source.SetDataSet(&Data);
    Grid.SetName(QStringLiteral("OrdersGrid"));
    // The grid reaches the fields only through Source, which is what the grid-without-dataset case
    // relies on.
    Grid.SetDataSource(&Source);
  }
  // Valid only because SetUp adds the calculation at index 0.
  TLXRACalculation& Calculation() { return *Printer->Calculations()->GetCalculation(0); }
  // The block's menu entry of that name, as the menu shows it now.
  QAction* Action(const char* name) {
    // The menu is built once per test. Later calls search its current task actions by object name
    // and give nullptr when none matches.
    if (!Menu) Menu = std::make_unique<TComponentTaskMenu>(Host.get(), nullptr);
    for (QAction* action : Menu->taskActions())
      if (action->objectName() == QLatin1String(name)) return action;
    return nullptr;
  }

  std::unique_ptr<::TLXPrintData> Host;
  TLXPrintData* Printer = nullptr;
  // The dataset, data source and grid have no owner and live as fixture members for the whole
  // test.
  TMemDataSet Data{nullptr};
  TDataSource Source{nullptr};
  TDBGrid Grid{nullptr};
  std::unique_ptr<TComponentTaskMenu> Menu;
};

TEST_F(DesignTimeEditors, AFieldListNeedsTheDataSetOrGridOfItsColumnSource) {
  struct TCase {
    TColumnSource Source;
    bool Assigned;
    QString Error;
  };
  const std::vector<TCase> cases{
      {csDataSet, false, "Property DataSet wasn't specified."},
      {csDBGrid, false, "Property DBGrid wasn't specified."},
      {csDataSet, true, {}},
      {csDBGrid, true, {}},
  };
  for (const TCase& c : cases) {
    // The trace number tells the four cases apart by source and by whether the reference is
    // assigned.
    SCOPED_TRACE(int(c.Source) * 2 + c.Assigned);
    Printer->SetColumnSource(c.Source);
    // Only the property that matches the source is assigned; the other is cleared, so nothing is
    // left over from the previous case.
    Printer->SetDataSet(c.Assigned && c.Source == csDataSet ? &Data : nullptr);
    Printer->SetDBGrid(c.Assigned && c.Source == csDBGrid ? &Grid : nullptr);
    if (c.Error.isEmpty()) {
      // Both sources give the same list, because the grid reads Data through Source.
      EXPECT_EQ(CalculationFieldNames(Calculation()),
                (QStringList{"Amount", "customer", "Region"}));
      continue;
    }
    try {
      // A missing reference must raise an Exception carrying the message the user will see.
      CalculationFieldNames(Calculation());
      ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), c.Error);
    }
  }
  // A grid without a dataset offers no field and is no error.
  Source.SetDataSet(nullptr);
  // Clearing the data source's dataset makes the grid case yield an empty list instead of an
  // error.
  EXPECT_EQ(CalculationFieldNames(Calculation()), QStringList());
}

TEST_F(DesignTimeEditors, TheFieldListShowsTheMissingDataSetAndSetsTheChosenField) {
  Printer->SetColumnSource(csDataSet);
  QAction* field = Action("actCalculationField0");
  ASSERT_NE(field, nullptr);
  // Counts how many modal dialogs the runner is asked to run, to prove the field list never opens
  // after the error.
  int shown = 0;
  {
    // The recorder captures the message box inside this scope, while the runner answers any modal
    // dialog; both end at the closing brace.
    TDialogRecorder recorder;
    TModalRunnerScope runner([&](QDialog*) {
      ++shown;
      return mrOk;
    });
    field->trigger();
    ASSERT_EQ(recorder.Calls.size(), 1);
    EXPECT_EQ(recorder.Calls[0].Text, "Property DataSet wasn't specified.");
  }
  EXPECT_EQ(shown, 0) << "nothing is listed after the error";
  // The field name stays empty when the list could not be built.
  EXPECT_EQ(Calculation().FieldName(), "");

  Printer->SetDataSet(&Data);
  QStringList listed;
  // Reads every item of the list, selects "Region" by its index in what was read (2 here), and
  // returns mrOk so the action stores the selected item.
  TModalRunnerScope runner([&](QDialog* form) {
    auto* list = form->findChild<QListWidget*>(QStringLiteral("lbValues"));
    for (int i = 0; i < list->count(); ++i) listed << list->item(i)->text();
    list->setCurrentRow(listed.indexOf(QStringLiteral("Region")));
    return mrOk;
  });
  Action("actCalculationField0")->trigger();
  EXPECT_EQ(listed, (QStringList{"Amount", "customer", "Region"}));
  EXPECT_EQ(Calculation().FieldName(), "Region");
}

TEST_F(DesignTimeEditors, AHighlightsExpressionIsBuiltWithTheFormsDatasets) {
  TLXRHighLight* highLight = Printer->HighLights()->Add();
  highLight->SetExpression(QStringLiteral("1 = 1"));
  QStringList datasets, fields;
  QString started;
  // answer returns before its callback runs, so result is captured by value; the other locals are
  // captured by reference and outlive both runners. Non-builder dialogs are cancelled. The
  // callback always overwrites the memo, so the mrCancel case shows that cancelling discards the
  // edit.
  auto answer = [&](TModalResult result) {
    return [&, result](QDialog* form) {
      auto* builder = dynamic_cast<TfrmExpBuilder*>(form);
      if (!builder) return mrCancel;
      for (int i = 0; i < builder->lbSubType->count(); ++i)
        datasets << builder->lbSubType->item(i)->text();
      for (int i = 0; i < builder->lbValue->count(); ++i) fields << builder->lbValue->item(i)->text();
      started = builder->memoExpression->toPlainText();
      builder->memoExpression->setPlainText(QStringLiteral("Orders.Amount > 100"));
      return result;
    };
  };
  {
    TModalRunnerScope runner(answer(mrCancel));
    // Of the three components only Data is a dataset, so the builder should list "Orders" alone.
    EXPECT_FALSE(EditHighLightExpression(*highLight, {&Data, &Grid, Printer}));
    EXPECT_EQ(highLight->Expression(), "1 = 1");
  }
  EXPECT_EQ(started, "1 = 1");
  EXPECT_EQ(datasets, QStringList{"Orders"});
  // Sorted before comparing, since the builder's field order is not what is tested here.
  fields.sort(Qt::CaseInsensitive);
  EXPECT_EQ(fields, (QStringList{"Amount", "customer", "Region"}));

  // From the block's menu: the new expression is kept.
  TModalRunnerScope runner(answer(mrOk));
  QAction* edit = Action("actHighLightExpression0");
  ASSERT_NE(edit, nullptr);
  edit->trigger();
  EXPECT_EQ(highLight->Expression(), "Orders.Amount > 100");
}

TEST_F(DesignTimeEditors, TheGridListOffersTheFormsGridsAndSetsTheChosenOne) {
  // A plain component and a component that owns a grid test, respectively, that non-grids are
  // skipped and that grids owned by a listed component are found.
  TComponent other(nullptr);
  other.SetName(QStringLiteral("NotAGrid"));
  TComponent form(nullptr);
  auto* owned = new TDBGrid(&form);
  owned->SetName(QStringLiteral("AGrid"));
  const std::vector<TComponent*> components{&other, &Grid, Printer, &form};
  // The result lists the grid owned by form next to the listed one, in sorted order.
  EXPECT_EQ(DataGridNames(components), (QStringList{"AGrid", "OrdersGrid"}));
  // A name that belongs to no grid returns false and leaves DBGrid unset.
  EXPECT_FALSE(ChooseDataGrid(*Printer, QStringLiteral("NotAGrid"), components));
  EXPECT_EQ(Printer->DBGrid(), nullptr);
  // "agrid" selects "AGrid", so the name lookup ignores case.
  ASSERT_TRUE(ChooseDataGrid(*Printer, QStringLiteral("agrid"), components));
  EXPECT_EQ(Printer->DBGrid(), owned);
}

TEST(DesignTimeVerbs, DesigningAReportMarksTheFormModifiedAndAFailedPreviewIsShown) {
  ::TLXReport reportHost;
  auto* report = dynamic_cast<TLXReport*>(reportHost.Component());
  ASSERT_NE(report, nullptr);
  int modified = 0;
  QStringList forms;
  {
    TModalRunnerScope runner([&](QDialog* form) {
      // typeid names are implementation-specific, so the check below only looks for the class name
      // inside the string.
      forms << QString::fromLatin1(typeid(*form).name());
      return mrOk;
    });
    // The callback marks the form modified; it should run once after the designer dialog is closed
    // with mrOk.
    ExecuteComponentVerb(&reportHost, report, cvDesignReport, [&] { ++modified; });
  }
  ASSERT_EQ(forms.size(), 1);
  EXPECT_TRUE(forms[0].contains(QLatin1String("TfrmReportDesigner"))) << forms[0].toStdString();
  EXPECT_EQ(modified, 1);

  // A table printer without its dataset cannot prepare: the error is shown, not raised.
  ::TLXPrintData dataHost;
  auto* printer = dynamic_cast<TLXPrintData*>(dataHost.Component());
  printer->SetColumnSource(csDataSet);
  // Prepared here, not in the progress dialog's loop, which the test does not run.
  printer->SetAnimatedStatus(false);
  TDialogRecorder recorder;
  // Every dialog is cancelled; the recorder keeps the message box the failed preview shows.
  TModalRunnerScope runner([](QDialog*) { return mrCancel; });
  EXPECT_NO_THROW(ExecuteComponentVerb(&dataHost, printer, cvPreview, [&] { ++modified; }));
  ASSERT_EQ(recorder.CallsOf(dkMessageBox).size(), 1);
  EXPECT_EQ(recorder.CallsOf(dkMessageBox)[0].Text, "Property DataSet wasn't specified.");
  // Still 1: the failed preview does not mark the form modified.
  EXPECT_EQ(modified, 1);
}

TEST(DesignerPlugin, QUiLoaderBuildsAFormWithOurWidgetsAndTheirStoredProperties) {
  // As a program finds the plugin: the plugin path's designer/ folder.
  QCoreApplication::addLibraryPath(QStringLiteral(LXR_PLUGIN_ROOT));
  QUiLoader loader;
  // Every class in the widget box must also be available to QUiLoader.
  for (const auto& group : kWidgetBox)
    for (const QString& name : group.second)
      EXPECT_TRUE(loader.availableWidgets().contains(name)) << name.toStdString();
  // The stored text names the component PrintText1, deliberately unlike the widget's name,
  // OrdersText.
  const QByteArray ui = R"(<ui version="4.0"><class>Form</class>
<widget class="QWidget" name="Form">
 <widget class="TLXPrintText" name="OrdersText">
  <property name="componentText"><string>object PrintText1: TLXPrintText
  FileName = 'orders.txt'
  TwoPass = True
end
</string></property>
 </widget>
 <widget class="TLXRuler" name="Ruler1"/>
 <widget class="TLXNumberEdit" name="Amount"/>
</widget></ui>)";
  QBuffer buffer;
  buffer.setData(ui);
  // load() returns null on failure, and errorString() then explains why.
  std::unique_ptr<QWidget> form(loader.load(&buffer));
  ASSERT_NE(form, nullptr) << loader.errorString().toStdString();
  QWidget* printText = form->findChild<QWidget*>(QStringLiteral("OrdersText"));
  ASSERT_NE(printText, nullptr);
  EXPECT_STREQ(printText->metaObject()->className(), "TLXPrintText");
  const QString stored = printText->property("componentText").toString();
  // The component is named as the form names it, whatever name its stored text carries.
  EXPECT_TRUE(stored.startsWith(QLatin1String("object OrdersText: TLXPrintText\n")))
      << stored.toStdString();
  EXPECT_TRUE(stored.contains(QLatin1String("FileName = 'orders.txt'"))) << stored.toStdString();
  EXPECT_TRUE(stored.contains(QLatin1String("TwoPass = True"))) << stored.toStdString();
  // The ruler and the number edit have no stored text; they only need to be created with their own
  // class names.
  ASSERT_NE(form->findChild<QWidget*>(QStringLiteral("Ruler1")), nullptr);
  EXPECT_STREQ(form->findChild<QWidget*>(QStringLiteral("Ruler1"))->metaObject()->className(),
               "TLXRuler");
  EXPECT_STREQ(form->findChild<QWidget*>(QStringLiteral("Amount"))->metaObject()->className(),
               "TLXNumberEdit");
}

TEST(DesignerPlugin, CmakeInstallPutsThePluginWhereQtDesignerLooks) {
  QTemporaryDir prefix;
  ASSERT_TRUE(prefix.isValid());
  QProcess install;
  // Installs the configured build into a temporary prefix, so the real install location is not
  // touched.
  install.start(QStringLiteral(LXR_CMAKE_COMMAND),
                {"--install", LXR_BUILD_DIR, "--prefix", prefix.path()});
  // The install may take up to two minutes before the test gives up.
  ASSERT_TRUE(install.waitForFinished(120000));
  ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();
  // By default Qt's designer plugin folder, relative to the prefix as Qt's is to its own.
  QPluginLoader loader(prefix.filePath(LXR_DESIGNER_PLUGIN_INSTALL_DIR "/liblxreport_designer.so"));
  // Reading the plugin's metadata is enough to check that Qt Designer would treat the installed
  // file as a widget collection.
  EXPECT_EQ(loader.metaData().value("IID").toString(),
            "org.qt-project.Qt.QDesignerCustomWidgetCollectionInterface");
}

}  // namespace
}  // namespace lxr
