// The groups dialog, offscreen and driven through the modal seam: layout and captions, the
// groups it opens with, every setting's way back into the report's bands, adding, deleting and
// reordering groups, and a dialog closed untouched leaving the report as it was.
#include "designer/dialogs/groups_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QListWidget>
#include <QDropEvent>
#include <QMimeData>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <functional>
#include <set>

#include "designer/widgets/number_edit.h"
#include "engine/band.h"
#include "engine/data_manager.h"
#include "engine/report.h"
#include "engine/text_objects.h"
#include "engine/texts.h"
#include "platform/data/mem_dataset.h"
#include "platform/ui/dialog_recorder.h"
#include "tests/designer/dialog_captions.h"
#include "tests/designer/dialog_layout.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// A group band's settings, to compare them at once.
struct TBandRules {
  QString Expression;
  bool NewPage = false;
  bool ReprintHeader = false;
  bool NewPageIfNotFit = false;
  // A LessThan of 0 stands for the rule being off. Shown reports 0 whenever cbLessThan is
  // unchecked, and the less-than test expects an unchecked box for Region's 0.
  double LessThan = 0;
  // The defaulted comparison compares all five fields memberwise, so one EXPECT_EQ checks a whole
  // band's settings at once.
  bool operator==(const TBandRules&) const = default;
};

// gtest finds this PrintTo by argument-dependent lookup, so a failed comparison prints the five
// settings rather than raw bytes.
void PrintTo(const TBandRules& r, std::ostream* os) {
  *os << "{'" << r.Expression.toStdString() << "' new " << r.NewPage << " reprint "
      << r.ReprintHeader << " fit " << r.NewPageIfNotFit << " less " << r.LessThan << "}";
}

// The values are listed in the aggregate's field order: expression, new page, reprint, fit, less
// than.
TBandRules RulesOf(const TLXRBand* b) {
  return {b->Expression(), b->NewPage(), b->ReprintHeader(), b->NewPageIfNotFit(),
          b->LessThan()};
}

// Every one of the five settings is written, so a band set with Put carries exactly the given
// rules whatever it held before.
void Put(TLXRBand* b, const TBandRules& r) {
  b->SetExpression(r.Expression);
  b->SetNewPage(r.NewPage);
  b->SetReprintHeader(r.ReprintHeader);
  b->SetNewPageIfNotFit(r.NewPageIfNotFit);
  b->SetLessThan(r.LessThan);
}

// What the panel shows for the selected group.
TBandRules Shown(const TfrmGroups& f) {
  // The dialog keeps the number edit enabled exactly while its checkbox is checked; each read of
  // the panel checks that rule as a side effect.
  EXPECT_EQ(f.edLessThan->isEnabled(), f.cbLessThan->isChecked());
  return {f.cbData->currentText(), f.cbStartNewPage->isChecked(), f.cbRePrintHeader->isChecked(),
          f.cbNewPageIfNotFit->isChecked(),
          f.cbLessThan->isChecked() ? f.edLessThan->Value() : 0.0};
}

// The row texts are read in row order, which is the order the groups will be nested in, outermost
// first.
QStringList Items(const QListWidget* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->item(i)->text();
  return items;
}

// Chooses the cbData item as the user does.
void ChooseData(TfrmGroups& f, const QString& text) {
  // ASSERT_GE in a void helper only leaves the helper; the calling test goes on with the item left
  // unchosen.
  const int i = f.cbData->findText(text);
  ASSERT_GE(i, 0) << text.toStdString();
  f.cbData->setCurrentIndex(i);
  // setCurrentIndex does not emit activated, the signal of a user's choice, so it is emitted by
  // hand to make the dialog react as it would to a click.
  emit f.cbData->activated(i);
}

// The two groups differ in every setting they use, so a swap or a mix-up between them shows in any
// comparison.
const TBandRules kRegion = {"Orders.Region", true, false, false, 0};
const TBandRules kCustomer = {"Orders.Customer", false, true, false, 40};

class GroupsDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // The dataset and the data manager are owned by Owner. The three fields become the entries of
    // cbData, which is why cbData holds four items: item 0 plus Orders.Id, Orders.Customer and
    // Orders.Region.
    auto* orders = new TMemDataSet(&Owner);
    orders->SetName("Orders");
    for (const char* f : {"Id", "Customer", "Region"}) orders->AddField(f, ftString, 20);
    Manager = new TLXRDataManager(&Owner);
    Manager->Datasets()->Add()->SetDataset(orders);
    Report.SetDataManager(Manager);
    Report.SetDataSet(orders);
    Report.NewReport();
    // AddGroup returns the new header's and footer's band indices through these two variables. A
    // second call nests its pair inside the first, so the list becomes: a band of type 2, H
    // Region, H Customer, a band of type 5, F Customer, F Region, a band of type 8.
    int header = 0, footer = 0;
    Report.AddGroup(header, footer, false, false, false, 0, "");
    // Header and footer of each pair get the same rules, since the dialog reads a group's settings
    // from its header.
    Put(Report.GetBand(header), kRegion);
    Put(Report.GetBand(footer), kRegion);
    Report.AddGroup(header, footer, false, false, false, 0, "");
    Put(Report.GetBand(header), kCustomer);
    Put(Report.GetBand(footer), kCustomer);
    // This is a snapshot of the seven band pointers. Tests compare against it by identity, so
    // edits must keep the same band objects. Before[1], Before[5] are the Region pair, and
    // Before[2], Before[4] are the Customer pair.
    Before = Report.Bands();
  }

  // Runs the groups command; Act gets the dialog as the user sees it and closes it.
  bool Edit(const std::function<TModalResult(TfrmGroups&)>& Act, int LangShift = 0) {
    // shown counts how many times the callback ran, so a command that never opened the dialog, or
    // opened it twice, fails.
    int shown = 0;
    // The callback receives the dialog the command shows and returns its modal result, so the test
    // drives the dialog without a real event loop.
    TModalRunnerScope runner([&](QDialog* form) {
      auto* f = dynamic_cast<TfrmGroups*>(form);
      EXPECT_NE(f, nullptr);
      ++shown;
      // If the cast fails, the dialog is cancelled so that EditReportGroups still gets an answer
      // and the test can finish.
      return f ? Act(*f) : mrCancel;
    });
    // The return value tells whether the report's groups were changed; tests expect false for
    // every dialog that ends with the report as it was.
    const bool changed = EditReportGroups(Report, LangShift);
    EXPECT_EQ(shown, 1);
    return changed;
  }
  // Exit sets the dialog's result, and that result is passed on as the modal result, exactly as a
  // user's click would end it.
  static TModalResult Close(TfrmGroups& f) {
    f.btnExit->click();
    return TModalResult(f.result());
  }

  // The group bands' rules in band-list order.
  std::vector<TBandRules> GroupRules() const {
    std::vector<TBandRules> rules;
    for (const TLXRBand* b : Report.Bands())
      if (b->IsGroup()) rules.push_back(RulesOf(b));
    return rules;
  }
  // Group bands show as "H expr" or "F expr", and the other bands as their numeric band type, for
  // example "2" for the first band.
  QStringList Layout() const {
    QStringList layout;
    for (const TLXRBand* b : Report.Bands())
      layout << (b->BandType() == btGroupHeader   ? "H " + b->Expression()
                 : b->BandType() == btGroupFooter ? "F " + b->Expression()
                                                  : QString::number(int(b->BandType())));
    return layout;
  }

  // Members are destroyed in reverse order, so Report goes before Owner and the dataset and
  // manager outlive it.
  TComponent Owner{nullptr};
  TLXReport Report{nullptr};
  TLXRDataManager* Manager = nullptr;
  std::vector<TLXRBand*> Before;
};

TEST_F(GroupsDialog, LaysOutEveryNamedControl) {
  TfrmGroups form;
  EXPECT_EQ(form.size(), QSize(362, 290));
  EXPECT_EQ(form.objectName(), "frmGroups");
  struct Control {
    const char* Name;
    const char* Class;
    bool Enabled;
  } controls[] = {
      {"lbGroups", "QListWidget", true},       {"btnAdd", "QPushButton", true},
      {"btnDelete", "QPushButton", false},     {"btnExit", "QPushButton", true},
      {"imgGroup", "QLabel", true},            {"pnlProperties", "QFrame", false},
      {"lblData", "QLabel", true},             {"cbData", "QComboBox", true},
      {"btnExpressionName", "QPushButton", true}, {"cbStartNewPage", "QCheckBox", true},
      {"cbRePrintHeader", "QCheckBox", true},  {"cbNewPageIfNotFit", "QCheckBox", true},
      {"cbLessThan", "QCheckBox", true},       {"edLessThan", "QLineEdit", false},
  };
  for (const Control& c : controls) {
    SCOPED_TRACE(c.Name);
    auto* w = form.findChild<QWidget*>(c.Name);
    ASSERT_NE(w, nullptr);
    // The class is accepted either by inheritance or by exact class name, so edLessThan passes as
    // a QLineEdit while being a TLXNumberEdit.
    EXPECT_TRUE(w->inherits(c.Class) || QString(w->metaObject()->className()) == c.Class)
        << w->metaObject()->className();
    // Its own state: the panel is disabled while no group is selected.
    EXPECT_EQ(w->isEnabledTo(w->parentWidget()), c.Enabled);
  }
  // edLessThan must be the number edit, since the less-than tests rely on it refusing letters.
  EXPECT_NE(dynamic_cast<TLXNumberEdit*>(form.edLessThan), nullptr);
  // These controls sit inside pnlProperties, so disabling the panel disables all of them when no
  // group is selected.
  for (QWidget* w : {static_cast<QWidget*>(form.cbData), static_cast<QWidget*>(form.cbLessThan),
                     static_cast<QWidget*>(form.edLessThan)})
    EXPECT_EQ(w->parentWidget(), form.pnlProperties) << w->objectName().toStdString();
  EXPECT_FALSE(form.cbData->isEditable());
  EXPECT_EQ(form.btnExpressionName->text(), "...");
  EXPECT_EQ(form.edLessThan->alignment() & Qt::AlignRight, Qt::AlignRight);
  EXPECT_EQ(form.lbGroups->font().pixelSize(), 13);
  EXPECT_FALSE(form.imgGroup->pixmap().isNull());
  // Enter in the edit never presses a button.
  for (QPushButton* b : form.findChildren<QPushButton*>())
    EXPECT_FALSE(b->isDefault() || b->autoDefault()) << b->objectName().toStdString();
  // The list is dragged within itself only.
  QListWidget other;
  // Any QListWidget is accepted as a drag source; any other widget, or no source at all, is
  // refused.
  EXPECT_TRUE(TfrmGroups::lbGroupsDragOver(&other));
  EXPECT_FALSE(TfrmGroups::lbGroupsDragOver(form.btnAdd));
  EXPECT_FALSE(TfrmGroups::lbGroupsDragOver(nullptr));

  form.show();
  // Both checks expect an empty list of problems once the form is shown.
  EXPECT_EQ(CutTextsInEveryLanguage(form), QStringList());
  EXPECT_EQ(MisplacedControls(&form), QStringList());
}

// Shift 0 gives the English texts and shift 3 the German ones. German lblData is compared with the
// string table entry rather than a literal, and the item prefix follows the language too.
TEST_F(GroupsDialog, CaptionsAndItemsFollowTheLanguage) {
  struct Lang {
    int Shift;
    std::vector<std::pair<const char*, QString>> Texts;
    QString Hint;
    QStringList Items;
  } langs[] = {
      {0,
       {{"frmGroups", "Report group bands"},
        {"btnAdd", "Add"},
        {"btnDelete", "Delete"},
        {"btnExit", "Close"},
        {"lblData", "Data"},
        {"cbStartNewPage", "Start each group on a new page"},
        {"cbRePrintHeader", "Reprint group header on each page"},
        {"cbNewPageIfNotFit", "Start group on new page when it does not fit"},
        {"cbLessThan", "Start group on new page when less than"}},
       "To change group order use drag'n'drop to move an item",
       {"Group/Orders.Region", "Group/Orders.Customer"}},
      {3,
       {{"frmGroups", "Gruppenbänder des Berichts"},
        {"btnAdd", "Hinzufügen"},
        {"btnDelete", "Löschen"},
        {"btnExit", "Schließen"},
        {"lblData", GetString(3, 1301)},
        {"cbStartNewPage", "Jede Gruppe auf einer neuen Seite beginnen"},
        {"cbRePrintHeader", "Gruppenkopf auf jeder Seite wiederholen"},
        {"cbNewPageIfNotFit", "Gruppe auf neuer Seite beginnen, wenn sie nicht passt"},
        {"cbLessThan", "Gruppe auf neuer Seite beginnen, wenn weniger als"}},
       "Ziehen Sie einen Eintrag mit der Maus, um die Reihenfolge der Gruppen zu ändern",
       {"Gruppe/Orders.Region", "Gruppe/Orders.Customer"}},
  };
  for (const Lang& lang : langs) {
    SCOPED_TRACE(lang.Shift);
    Edit(
        [&](TfrmGroups& f) {
          for (const auto& [name, text] : lang.Texts) EXPECT_EQ(Caption(&f, name), text) << name;
          EXPECT_EQ(f.lbGroups->toolTip(), lang.Hint);
          EXPECT_EQ(Items(f.lbGroups), lang.Items);
          return Close(f);
        },
        lang.Shift);
  }
}

// A footer whose rules differ from its header's must also survive a dialog that changes nothing.
TEST_F(GroupsDialog, OpensOnTheOuterGroupAndAnUntouchedDialogChangesNothing) {
  // A footer with other rules than its header stays as it is too.
  Put(Report.GetBand(Report.GetIndexBand(btGroupFooter)),
      {"Orders.Other", false, false, true, 3});
  // The rules are captured after that change, so the expected value already includes the differing
  // footer.
  const std::vector<TBandRules> rules = GroupRules();
  struct Case {
    const char* Label;
    std::function<TModalResult(TfrmGroups&)> Act;
  } cases[] = {
      {"closed at once", [](TfrmGroups& f) { return Close(f); }},
      {"every group looked at", [](TfrmGroups& f) {
         // Only selecting rows, without editing anything, must not mark the dialog as modified.
         for (int i : {1, 0, 1}) f.lbGroups->setCurrentRow(i);
         EXPECT_FALSE(f.Modified);
         return Close(f);
       }},
      {"escape", [](TfrmGroups& f) {
         f.lbGroups->setCurrentRow(1);
         // reject stands in for pressing Escape, leaving a rejected result instead of Exit's.
         f.reject();
         return TModalResult(f.result());
       }},
      {"changes undone", [](TfrmGroups& f) {
         // New page is toggled on Region, Customer is moved to the top and Region then has the
         // toggle undone and is moved back. Modified ends false, so it compares the groups with
         // those the dialog opened with rather than recording that an edit happened.
         f.cbStartNewPage->click();
         EXPECT_TRUE(f.Modified);
         f.lbGroups->setCurrentRow(1);
         f.lbGroupsDragDrop(0);
         f.lbGroups->setCurrentRow(1);
         f.cbStartNewPage->click();
         f.lbGroupsDragDrop(0);
         EXPECT_FALSE(f.Modified);
         return Close(f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    EXPECT_FALSE(Edit([&](TfrmGroups& f) {
      EXPECT_EQ(Items(f.lbGroups), (QStringList{"Group/Orders.Region", "Group/Orders.Customer"}));
      // The dialog opens on row 0, the outermost group, with the panel enabled.
      EXPECT_EQ(f.SelectedGroup(), 0);
      EXPECT_TRUE(f.pnlProperties->isEnabled());
      EXPECT_TRUE(f.btnDelete->isEnabled());
      EXPECT_EQ(Shown(f), kRegion);
      // When the group's expression is one of the listed fields, item 0 of cbData stays empty.
      EXPECT_EQ(f.cbData->itemText(0), "");
      return c.Act(f);
    }));
    EXPECT_EQ(Report.Bands(), Before);
    EXPECT_EQ(GroupRules(), rules);
  }
}

TEST_F(GroupsDialog, EverySettingReachesBothBandsOfItsGroup) {
  struct Case {
    const char* Label;
    std::function<void(TfrmGroups&)> Enter;
    TBandRules Inner;
  } cases[] = {
      {"a listed field", [](TfrmGroups& f) { ChooseData(f, "Orders.Id"); },
       {"Orders.Id", false, true, false, 40}},
      {"an expression of the builder",
       [](TfrmGroups& f) {
         // EditExpression replaces the expression builder. It receives the current expression, and
         // returning true accepts the new text it writes back.
         f.EditExpression = [](QString& e, int, TLXRDataManager*, TCollection*, TCollection*) {
           EXPECT_EQ(e, "Orders.Customer");
           e = "Upper([Orders.Customer])";
           return true;
         };
         f.btnExpressionName->click();
         // An expression that is not a listed field goes into item 0 and is selected there.
         EXPECT_EQ(f.cbData->currentIndex(), 0);
         // The list row's text is updated at once from the new expression.
         EXPECT_EQ(f.lbGroups->item(1)->text(), "Group/Upper([Orders.Customer])");
       },
       {"Upper([Orders.Customer])", false, true, false, 40}},
      {"the builder cancelled",
       [](TfrmGroups& f) {
         // When the builder returns false, its changed text is ignored. New page is clicked
         // afterwards so that the case still modifies the dialog and checks that the expression is
         // kept.
         f.EditExpression = [](QString& e, int, TLXRDataManager*, TCollection*, TCollection*) {
           e = "ignored";
           return false;
         };
         f.btnExpressionName->click();
         f.cbStartNewPage->click();
       },
       {"Orders.Customer", true, true, false, 40}},
      {"new page", [](TfrmGroups& f) { f.cbStartNewPage->click(); },
       {"Orders.Customer", true, true, false, 40}},
      {"reprint header off", [](TfrmGroups& f) { f.cbRePrintHeader->click(); },
       {"Orders.Customer", false, false, false, 40}},
      {"new page if it does not fit", [](TfrmGroups& f) { f.cbNewPageIfNotFit->click(); },
       {"Orders.Customer", false, true, true, 40}},
      {"less than typed",
       [](TfrmGroups& f) {
         // The 40 already shown is selected first, so the typed text replaces it instead of being
         // appended.
         f.edLessThan->selectAll();
         QTest::keyClicks(f.edLessThan, "125");
       },
       {"Orders.Customer", false, true, false, 125}},
      {"less than off", [](TfrmGroups& f) { f.cbLessThan->click(); },
       {"Orders.Customer", false, true, false, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Label);
    // Each case starts from kCustomer again, because the bands in Before are the same objects the
    // previous case changed.
    Put(Before[2], kCustomer);
    Put(Before[4], kCustomer);
    EXPECT_TRUE(Edit([&](TfrmGroups& f) {
      f.lbGroups->setCurrentRow(1);
      EXPECT_EQ(Shown(f), kCustomer);
      c.Enter(f);
      EXPECT_TRUE(f.Modified);
      return Close(f);
    }));
    // The band objects and their order stay the same; only the inner pair's settings change, and
    // both of its bands get them.
    EXPECT_EQ(Report.Bands(), Before);
    EXPECT_EQ(GroupRules(), (std::vector<TBandRules>{kRegion, c.Inner, c.Inner, kRegion}));
  }
}

TEST_F(GroupsDialog, AnExpressionOutsideTheListStaysInItemZero) {
  // Region's pair gets an expression that is no listed field.
  Put(Before[1], {"Trim([Orders.Region])", false, false, false, 0});
  Put(Before[5], {"Trim([Orders.Region])", false, false, false, 0});
  EXPECT_TRUE(Edit([&](TfrmGroups& f) {
    EXPECT_EQ(f.cbData->currentIndex(), 0);
    EXPECT_EQ(f.cbData->itemText(0), "Trim([Orders.Region])");
    // Four items: item 0 holding the expression, plus the three fields.
    EXPECT_EQ(f.cbData->count(), 4);
    // Another group's listed field empties item 0; coming back puts the expression there again.
    f.lbGroups->setCurrentRow(1);
    EXPECT_EQ(f.cbData->itemText(0), "");
    EXPECT_EQ(f.cbData->currentText(), "Orders.Customer");
    f.lbGroups->setCurrentRow(0);
    EXPECT_EQ(f.cbData->currentText(), "Trim([Orders.Region])");
    EXPECT_FALSE(f.Modified);
    // A change elsewhere writes the groups: the expression is kept as it was.
    f.cbStartNewPage->click();
    // The builder answering a listed field selects it and empties item 0.
    f.lbGroups->setCurrentRow(1);
    f.EditExpression = [](QString& e, int, TLXRDataManager*, TCollection*, TCollection*) {
      e = "Orders.Id";
      return true;
    };
    f.btnExpressionName->click();
    EXPECT_EQ(f.cbData->currentIndex(), 1);
    EXPECT_EQ(f.cbData->itemText(0), "");
    return Close(f);
  }));
  // The unlisted expression survives the write, Region's footer also got the new page, and
  // Customer's header took the field chosen through the builder.
  EXPECT_EQ(RulesOf(Before[1]).Expression, "Trim([Orders.Region])");
  EXPECT_TRUE(RulesOf(Before[5]).NewPage);
  EXPECT_EQ(RulesOf(Before[2]).Expression, "Orders.Id");
}

TEST_F(GroupsDialog, LessThanZeroIsOffAndCheckingItWithAnEmptyEditKeepsZero) {
  EXPECT_TRUE(Edit([&](TfrmGroups& f) {
    // Region has 0: unchecked, the edit disabled.
    EXPECT_FALSE(f.cbLessThan->isChecked());
    EXPECT_FALSE(f.edLessThan->isEnabled());
    f.lbGroups->setCurrentRow(1);
    EXPECT_TRUE(f.cbLessThan->isChecked());
    EXPECT_TRUE(f.edLessThan->isEnabled());
    EXPECT_EQ(f.edLessThan->text(), "40");
    f.lbGroups->setCurrentRow(0);
    // Region's stored 0 is shown as "0" while the edit stays disabled.
    EXPECT_EQ(f.edLessThan->text(), "0");
    // With an empty edit, checking the box leaves the group's value at 0 rather than failing to
    // read a number.
    f.edLessThan->clear();
    f.cbLessThan->click();
    EXPECT_TRUE(f.edLessThan->isEnabled());
    EXPECT_EQ(f.Groups()[0].flLessThan, 0);
    // Letters are no number: typed ones are refused.
    QTest::keyClicks(f.edLessThan, "x");
    EXPECT_EQ(f.edLessThan->text(), "");
    // Enter in the edit goes on to the next control; it closes nothing.
    f.show();
    f.activateWindow();
    f.edLessThan->setFocus();
    QTest::keyClicks(f.edLessThan, "12");
    QTest::keyClick(f.edLessThan, Qt::Key_Return);
    EXPECT_TRUE(f.isVisible());
    // A result of 0 means the dialog was neither accepted nor rejected, so Return closed nothing,
    // yet it still committed 12 to the group.
    EXPECT_EQ(f.result(), 0);
    EXPECT_EQ(f.Groups()[0].flLessThan, 12);
    f.hide();
    return Close(f);
  }));
  EXPECT_EQ(RulesOf(Before[1]).LessThan, 12);
}

TEST_F(GroupsDialog, AnAddedGroupIsSelectedAndBecomesTheInnermostPair) {
  EXPECT_TRUE(Edit([&](TfrmGroups& f) {
    // The added group is appended as the last row, which makes it the innermost pair. It is
    // selected, and every rule is off with an empty expression.
    f.btnAdd->click();
    EXPECT_EQ(f.SelectedGroup(), 2);
    EXPECT_EQ(Items(f.lbGroups).value(2), "Group/");
    EXPECT_TRUE(f.pnlProperties->isEnabled());
    EXPECT_EQ(Shown(f), TBandRules());
    EXPECT_EQ(f.cbData->currentIndex(), 0);
    EXPECT_TRUE(f.Modified);
    return Close(f);
  }));
  // The new pair sits next to the type-5 band, inside Customer's header and footer.
  EXPECT_EQ(Layout(), (QStringList{"2", "H Orders.Region", "H Orders.Customer", "H ", "5", "F ",
                                   "F Orders.Customer", "F Orders.Region", "8"}));
  EXPECT_EQ(GroupRules()[2], TBandRules());
  EXPECT_EQ(GroupRules()[3], TBandRules());
}

TEST_F(GroupsDialog, DeletingAsksAndFreesTheBandsOnlyWhenTheDialogCloses) {
  // The label hangs on Region's header, to check that it remains there until the dialog closes.
  auto* label = new TLXRLabel(Before[1]);
  Before[1]->Objects.Add(label);
  // No: nothing changes.
  {
    TDialogRecorder recorder;
    // The recorder answers the confirmation, first with No and later with Yes.
    recorder.Buttons = {mrNo};
    EXPECT_FALSE(Edit([&](TfrmGroups& f) {
      f.btnDelete->click();
      EXPECT_EQ(f.lbGroups->count(), 2);
      EXPECT_FALSE(f.Modified);
      return Close(f);
    }));
    ASSERT_EQ(recorder.CallsOf(dkConfirm).size(), 1);
    EXPECT_EQ(recorder.CallsOf(dkConfirm)[0].Text,
              "Do you really want to delete a selected group band?");
    EXPECT_EQ(Report.Bands(), Before);
  }
  // Yes on the first: nothing is selected, the panel and Delete are disabled; the bands and
  // their objects are still there until the dialog is closed.
  TDialogRecorder recorder;
  recorder.Buttons = {mrYes};
  EXPECT_TRUE(Edit([&](TfrmGroups& f) {
    f.btnDelete->click();
    EXPECT_EQ(Items(f.lbGroups), QStringList{"Group/Orders.Customer"});
    EXPECT_EQ(f.SelectedGroup(), -1);
    EXPECT_FALSE(f.pnlProperties->isEnabled());
    EXPECT_FALSE(f.btnDelete->isEnabled());
    // While the dialog is open the report is untouched; the deleted group's bands are removed only
    // when the groups are written on closing.
    EXPECT_EQ(Report.Bands(), Before);
    EXPECT_EQ(label->Owner(), Before[1]);
    // Dropping without a selection moves nothing.
    f.lbGroupsDragDrop(-1);
    EXPECT_EQ(Items(f.lbGroups), QStringList{"Group/Orders.Customer"});
    return Close(f);
  }));
  // Region's header and footer, Before[1] and Before[5], are gone and every other band keeps its
  // place.
  EXPECT_EQ(Report.Bands(),
            (std::vector<TLXRBand*>{Before[0], Before[2], Before[3], Before[4], Before[6]}));

  // Deleting the second of two selects the first; a group added and deleted again is no change.
  recorder.Buttons = {mrYes};
  // After the add there are two groups with row 1 selected; deleting it selects row 0. Since the
  // net result equals the start, EditReportGroups returns false.
  EXPECT_FALSE(Edit([&](TfrmGroups& f) {
    f.btnAdd->click();
    f.btnDelete->click();
    EXPECT_EQ(f.SelectedGroup(), 0);
    EXPECT_TRUE(f.pnlProperties->isEnabled());
    EXPECT_EQ(Shown(f), kCustomer);
    return Close(f);
  }));
  EXPECT_EQ(Report.Bands(),
            (std::vector<TLXRBand*>{Before[0], Before[2], Before[3], Before[4], Before[6]}));
}

TEST_F(GroupsDialog, DraggingTheInnerGroupAboveTheOuterSwapsTheNesting) {
  EXPECT_TRUE(Edit([&](TfrmGroups& f) {
    f.show();
    f.lbGroups->setCurrentRow(1);
    // The centre of row 0 is used as a drop point; lbGroupsDropTarget maps it to row 0.
    const QPoint onFirst = f.lbGroups->visualItemRect(f.lbGroups->item(0)).center();
    EXPECT_EQ(f.lbGroupsDropTarget(onFirst), 0);
    f.lbGroupsDragDrop(f.lbGroupsDropTarget(onFirst));
    EXPECT_EQ(Items(f.lbGroups), (QStringList{"Group/Orders.Customer", "Group/Orders.Region"}));
    // The selection follows the moved group to its new row.
    EXPECT_EQ(f.SelectedGroup(), 0);
    EXPECT_EQ(Shown(f), kCustomer);
    // A drop from outside the program (no list box of ours as its source) moves nothing.
    QMimeData data;
    data.setText("Group/Orders.Region");
    // No drag from a list of the program is in progress, so the event carries no such source and
    // the drop is refused.
    QDropEvent drop(QPointF(onFirst), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(f.lbGroups->viewport(), &drop);
    EXPECT_FALSE(drop.isAccepted());
    EXPECT_EQ(Items(f.lbGroups), (QStringList{"Group/Orders.Customer", "Group/Orders.Region"}));
    // Below the last item is the end; dropped there and back again.
    const QPoint below(5, f.lbGroups->viewport()->height() - 2);
    EXPECT_EQ(f.lbGroupsDropTarget(below), -1);
    f.lbGroupsDragDrop(-1);
    f.lbGroupsDragDrop(0);
    EXPECT_EQ(f.SelectedGroup(), 0);
    f.hide();
    return Close(f);
  }));
  // The headers' order is swapped and the footers mirror it, so Region now nests inside Customer.
  EXPECT_EQ(Layout(), (QStringList{"2", "H Orders.Customer", "H Orders.Region", "5",
                                   "F Orders.Region", "F Orders.Customer", "8"}));
  // The same band objects are reused, only reordered.
  EXPECT_EQ(Report.Bands(), (std::vector<TLXRBand*>{Before[0], Before[2], Before[1], Before[3],
                                                     Before[5], Before[4], Before[6]}));
  // A drop on its own place is no change.
  EXPECT_FALSE(Edit([&](TfrmGroups& f) {
    // Dropping the selected row 0 onto row 0 leaves the order as it is, so nothing is written as a
    // change.
    f.lbGroupsDragDrop(0);
    return Close(f);
  }));
}

TEST_F(GroupsDialog, ActivatingTheShownDialogAgainKeepsItsState) {
  EXPECT_TRUE(Edit([&](TfrmGroups& f) {
    f.show();
    f.btnAdd->click();
    // Activation must not reread the report: the added group, the selection and Modified all
    // survive it.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&f, &activate);
    f.hide();
    f.show();
    EXPECT_TRUE(f.Modified);
    EXPECT_EQ(f.lbGroups->count(), 3);
    EXPECT_EQ(f.SelectedGroup(), 2);
    f.hide();
    return Close(f);
  }));
}

TEST_F(GroupsDialog, Screenshot) {
  // English, and the language with the longest texts.
  for (const auto& [shift, name] : {std::pair{0, "groups.png"}, std::pair{2, "groups-uk.png"}}) {
    Edit(
        [&](TfrmGroups& f) {
          f.lbGroups->setCurrentRow(1);
          f.show();
          const QImage shot = f.grab().toImage();
          f.hide();
          const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
          // mkpath creates the screenshots folder if it is missing, so the save can succeed on a
          // first run.
          QDir().mkpath(folder);
          EXPECT_TRUE(shot.save(folder + "/" + name));
          return Close(f);
        },
        shift);
  }
}

}  // namespace
}  // namespace lxr
