// The print-when dialog, offscreen: layout and captions, loading the conditions on every showing,
// OK and Cancel, the group list and the "..." buttons.
#include "designer/dialogs/print_when_dialog.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>
#include <memory>
#include <optional>

#include "engine/data_manager.h"
#include "engine/print_when.h"
#include "engine/report.h"
#include "platform/core/exceptions.h"
#include "platform/ui/dialog_recorder.h"
#include "tests/designer/dialog_captions.h"
#include "tests/platform/modal_watchdog.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// Every setting of the conditions, to fill them in and compare them at once.
struct TConditions {
  // Member order is the order every braced initializer in this file relies on: in {true, false,
  // true, "Orders", ...} the values go to RepeatedValues, RePrintOnNewPage, OnGroupChange and
  // GroupName in turn, so reordering these fields would silently reassign every case.
  bool RepeatedValues = true;
  bool RePrintOnNewPage = false;
  bool OnGroupChange = false;
  QString GroupName;
  bool OnOverflow = false;
  bool RemoveBlankLine = false;
  QString ShowIf;
  QString HideWhen;
  // The defaulted comparison checks all eight fields, and QString compares by content, so one
  // EXPECT_EQ covers a whole set of conditions.
  bool operator==(const TConditions&) const = default;
};

// Lets gtest print a failing TConditions; ShowIf is cut to 40 characters so the 40000-digit
// expression in the loading test does not flood the failure output.
void PrintTo(const TConditions& c, std::ostream* os) {
  *os << "{rep " << c.RepeatedValues << ", new " << c.RePrintOnNewPage << ", grp "
      << c.OnGroupChange << " '" << c.GroupName.toStdString() << "', over " << c.OnOverflow
      << ", blank " << c.RemoveBlankLine << ", show '" << c.ShowIf.left(40).toStdString()
      << "', hide '" << c.HideWhen.toStdString() << "'}";
}

// Writes every field through its setter, so each loop case starts from a fully known state rather
// than whatever the previous case's OK stored.
void Put(TLXPrintWhen& w, const TConditions& c) {
  w.SetRepeatedValues(c.RepeatedValues);
  w.SetRePrintOnNewPage(c.RePrintOnNewPage);
  w.SetOnGroupChange(c.OnGroupChange);
  w.SetGroupName(c.GroupName);
  w.SetOnOverflow(c.OnOverflow);
  w.SetRemoveBlankLine(c.RemoveBlankLine);
  w.SetShowIf(c.ShowIf);
  w.SetHideWhen(c.HideWhen);
}

// Reads the getters back in field order, so Get(w) == c holds exactly when the object kept what
// Put wrote.
TConditions Get(const TLXPrintWhen& w) {
  return {w.RepeatedValues(), w.RePrintOnNewPage(), w.OnGroupChange(), w.GroupName(),
          w.OnOverflow(),     w.RemoveBlankLine(),  w.ShowIf(),        w.HideWhen()};
}

// What the controls show, read as conditions: the edits' texts whatever their boxes say, the
// selected group (empty for none).
struct TShown {
  // A cleared "print only" or "hide when" box is read as "<off> " plus the edit's text, so a
  // cleared box over "[A] > 0" compares unequal to a set box with the same text.
  TConditions Values;
  // Whether the group list and the two expression edits accept input, compared together with the
  // values so that a wrong enable state fails the same EXPECT_EQ.
  bool GroupsEnabled, ShowIfEnabled, HideWhenEnabled;
  bool operator==(const TShown&) const = default;
};

void PrintTo(const TShown& s, std::ostream* os) {
  PrintTo(s.Values, os);
  *os << " enabled " << s.GroupsEnabled << s.ShowIfEnabled << s.HideWhenEnabled;
}

// Besides reading, checks two rules on every call: exactly one of the two radio buttons is
// checked, and each "..." button is enabled exactly when its edit is.
TShown Shown(const TfrmPrintWhen& f) {
  EXPECT_NE(f.rbYes->isChecked(), f.rbNo->isChecked());
  EXPECT_EQ(f.edShowIf->isEnabled(), f.btnShowIf->isEnabled());
  EXPECT_EQ(f.edHideWhen->isEnabled(), f.btnHideWhen->isEnabled());
  // A combo with currentIndex -1 reads as an empty GroupName; this is how a stored group missing
  // from the list shows up in the edge cases.
  return {{f.rbYes->isChecked(), f.cbNewPage->isChecked(), f.cbGroupChange->isChecked(),
           f.cbGroups->currentIndex() >= 0 ? f.cbGroups->currentText() : QString(),
           f.cbOverflow->isChecked(), f.cbBlankLine->isChecked(),
           f.cbShowIf->isChecked() ? f.edShowIf->text() : QString("<off> ") + f.edShowIf->text(),
           f.cbHideWhen->isChecked() ? f.edHideWhen->text()
                                     : QString("<off> ") + f.edHideWhen->text()},
          f.cbGroups->isEnabled(),
          f.edShowIf->isEnabled(),
          f.edHideWhen->isEnabled()};
}

// Sets the controls as a user would (the boxes' clicks follow), the group by its name.
void Enter(TfrmPrintWhen& f, const TConditions& c) {
  (c.RepeatedValues ? f.rbYes : f.rbNo)->click();
  // Clicking toggles a check box, so it is clicked only when its state differs; an unconditional
  // click would invert a box that already matched.
  if (f.cbNewPage->isChecked() != c.RePrintOnNewPage) f.cbNewPage->click();
  // The list can be chosen from only while its box is set.
  auto chooseGroup = [&] {
    // findText returns -1 for a name not in the list, which clears the selection.
    if (f.cbGroups->isEnabled()) f.cbGroups->setCurrentIndex(f.cbGroups->findText(c.GroupName));
  };
  // When the entered conditions clear the group box, the group is picked first, while the list may
  // still be enabled; when they set it, the group is picked after the click enables the list. For
  // example, entering "first" over "second" picks "Orders" and only then clears the box.
  if (!c.OnGroupChange) chooseGroup();
  if (f.cbGroupChange->isChecked() != c.OnGroupChange) f.cbGroupChange->click();
  if (c.OnGroupChange) chooseGroup();
  if (f.cbOverflow->isChecked() != c.OnOverflow) f.cbOverflow->click();
  if (f.cbBlankLine->isChecked() != c.RemoveBlankLine) f.cbBlankLine->click();
  // A set box must match a non-empty expression: a checked box with an empty ShowIf is clicked
  // off, and an unchecked box with text is clicked on.
  if (f.cbShowIf->isChecked() == c.ShowIf.isEmpty()) f.cbShowIf->click();
  // Text is written only into an enabled edit, so an empty ShowIf leaves the old text in the
  // disabled edit; OK is expected to ignore that text.
  if (f.edShowIf->isEnabled()) f.edShowIf->setText(c.ShowIf);
  if (f.cbHideWhen->isChecked() == c.HideWhen.isEmpty()) f.cbHideWhen->click();
  if (f.edHideWhen->isEnabled()) f.edHideWhen->setText(c.HideWhen);
}

// The group names the dialog offers; SetUp assigns them to each new form, and the Cancel test
// replaces them between showings.
const QStringList kGroups = {"Customers", "Orders", "Regions"};

class PrintWhenDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    // A new form for every test, so no state from one test's showings reaches the next.
    Form = std::make_unique<TfrmPrintWhen>();
    Form->Groups = kGroups;
  }

  // Shows the dialog once; Act gets the form as the user sees it and closes it.
  TModalResult Show(const std::function<TModalResult(TfrmPrintWhen&)>& Act) {
    // While this scope lives, ShowModal hands the dialog to the callback rather than running its
    // own loop, and the callback's return value becomes the modal result; checking the pointer
    // makes sure the runner got this form and not another dialog.
    TModalRunnerScope runner([&](QDialog* form) {
      EXPECT_EQ(form, Form.get());
      return Act(*Form);
    });
    return Form->ShowModal();
  }
  // Clicks OK and reads QDialog::result(), so the test exercises the button's wiring instead of
  // returning mrOk itself.
  static TModalResult PressOk(TfrmPrintWhen& f) {
    f.btnOk->click();
    return TModalResult(f.result());
  }

  std::unique_ptr<TfrmPrintWhen> Form;
};

TEST_F(PrintWhenDialog, LaysOutEveryNamedControl) {
  // 468x222 is also the size the screenshot test expects of the grabbed image.
  EXPECT_EQ(Form->size(), QSize(468, 222));
  EXPECT_EQ(Form->objectName(), "frmPrintWhen");
  struct Control {
    const char* Name;
    const char* Class;
    bool Enabled;
  } controls[] = {
      {"Bevel1", "QFrame", true},          {"btnOk", "QPushButton", true},
      {"btnCancel", "QPushButton", true},  {"Image1", "QLabel", true},
      {"gbRepeated", "QGroupBox", true},   {"rbYes", "QRadioButton", true},
      {"rbNo", "QRadioButton", true},      {"gbAlsoPrint", "QGroupBox", true},
      {"cbNewPage", "QCheckBox", true},    {"cbGroupChange", "QCheckBox", true},
      {"cbGroups", "QComboBox", false},    {"cbOverflow", "QCheckBox", true},
      {"cbBlankLine", "QCheckBox", true},  {"cbShowIf", "QCheckBox", true},
      {"edShowIf", "QLineEdit", false},    {"btnShowIf", "QPushButton", false},
      {"cbHideWhen", "QCheckBox", true},   {"edHideWhen", "QLineEdit", false},
      {"btnHideWhen", "QPushButton", false},
  };
  // Each listed control must exist under its name, be of that exact class and have the listed
  // initial enable state: the list, both edits and both "..." buttons stay disabled until their
  // boxes are set.
  for (const Control& c : controls) {
    SCOPED_TRACE(c.Name);
    // findChild searches recursively, so controls placed inside the two group boxes are found too.
    auto* w = Form->findChild<QWidget*>(c.Name);
    ASSERT_NE(w, nullptr);
    EXPECT_STREQ(w->metaObject()->className(), c.Class);
    EXPECT_EQ(w->isEnabled(), c.Enabled);
    // Inside the client area.
    EXPECT_TRUE(QRect(QPoint(), Form->size()).contains(w->mapTo(Form.get(), w->rect().bottomRight())));
  }
  // The radio buttons start on "Yes", matching RepeatedValues' true default in TConditions.
  EXPECT_TRUE(Form->rbYes->isChecked());
  EXPECT_EQ(Form->rbYes->parentWidget(), Form->gbRepeated);
  EXPECT_EQ(Form->cbGroups->parentWidget(), Form->gbAlsoPrint);
  EXPECT_FALSE(Form->cbGroups->isEditable());
  EXPECT_TRUE(Form->btnOk->isDefault());
  // The Tag property is what tells the two "..." buttons apart: hide when's is 1, print only's is
  // anything else.
  EXPECT_EQ(Form->btnHideWhen->property("Tag").toInt(), 1);
  EXPECT_NE(Form->btnShowIf->property("Tag").toInt(), 1);
  // Both ellipsis buttons share the same caption and bold font.
  for (QPushButton* b : {Form->btnShowIf, Form->btnHideWhen}) {
    EXPECT_EQ(b->text(), "...");
    EXPECT_TRUE(b->font().bold());
  }
  EXPECT_EQ(Form->Image1->size(), QSize(33, 33));
  EXPECT_FALSE(Form->Image1->pixmap().isNull());
}

TEST_F(PrintWhenDialog, CaptionsFollowTheLanguage) {
  struct Lang {
    int Shift;
    std::vector<std::pair<const char*, QString>> Texts;
  } langs[] = {
      {0,
       {{"frmPrintWhen", "Print when..."},
        {"gbRepeated", " Print repeated values "},
        {"rbYes", "Yes"},
        {"rbNo", "No"},
        {"gbAlsoPrint", " Also print "},
        {"cbNewPage", "in first whole band of new page/column"},
        {"cbGroupChange", "when this group changes"},
        {"cbOverflow", "when detail overflow to new page/column"},
        {"cbBlankLine", "remove line if blank"},
        {"cbShowIf", "print only"},
        {"cbHideWhen", "hide when"},
        {"btnOk", "&OK"},
        {"btnCancel", "&Cancel"}}},
      {3,
       {{"frmPrintWhen", "Drucken wenn..."},
        {"gbRepeated", " Wiederholte Werte drucken "},
        {"rbYes", "Ja"},
        {"rbNo", "Nein"},
        {"gbAlsoPrint", " Auch drucken "},
        {"cbNewPage", "im ersten vollständigen Band einer neuen Seite/Spalte"},
        {"cbGroupChange", "wenn sich diese Gruppe ändert"},
        {"cbOverflow", "wenn Details auf eine neue Seite/Spalte umbrechen"},
        {"cbBlankLine", "Zeile entfernen, wenn leer"},
        {"cbShowIf", "nur drucken"},
        {"cbHideWhen", "ausblenden wenn"},
        {"btnOk", "&OK"},
        {"btnCancel", "&Abbrechen"}}},
  };
  for (const Lang& lang : langs) {
    SCOPED_TRACE(lang.Shift);
    // Set before Show because the captions are loaded at each showing; the same form is shown once
    // per language, so the second showing has to replace the first showing's captions.
    Form->LangShift = lang.Shift;
    // The captions are loaded at each showing, in the language set then.
    Show([&](TfrmPrintWhen& f) {
      // Each named control, the form itself included, must carry the caption listed for this
      // shift.
      for (const auto& [name, text] : lang.Texts) EXPECT_EQ(Caption(&f, name), text) << name;
      return mrCancel;
    });
  }
}

TEST_F(PrintWhenDialog, EveryShowingLoadsTheConditionsAndOkStoresTheControls) {
  // 40019 characters, more than QLineEdit's default maxLength of 32767, so the shown and stored
  // expression can match only if the edit takes the whole text.
  const QString longExpression = "[Orders.Amount] > " + QString(40000, '1');
  const TConditions first = {true, false, false, "Orders", true, false, "[A] = 1", ""};
  const TConditions second = {false, true, true, "Regions", false, true, longExpression,
                              "[B] <> 'x'"};
  const TConditions third = {true, false, true, "Customers", true, false, "", "IsNull([C])"};
  struct Step {
    TConditions Stored, Entered;
  } steps[] = {{first, second}, {second, third}, {third, first}};
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::PrintToString(s.Entered));
    // Overwrites what the previous step's OK stored, so the dialog is checked against Stored and
    // not against that step's leftovers.
    Put(*Form->PWhen, s.Stored);
    const TModalResult result = Show([&](TfrmPrintWhen& f) {
      // An empty stored expression is expected to open with its box clear and its edit empty, so
      // each showing also has to clear the text the previous step typed.
      TConditions shown = s.Stored;
      if (shown.ShowIf.isEmpty()) shown.ShowIf = "<off> ";
      if (shown.HideWhen.isEmpty()) shown.HideWhen = "<off> ";
      // The list is enabled exactly when OnGroupChange is stored, and each edit exactly when its
      // expression is non-empty.
      EXPECT_EQ(Shown(f), (TShown{shown, s.Stored.OnGroupChange, !s.Stored.ShowIf.isEmpty(),
                                  !s.Stored.HideWhen.isEmpty()}));
      Enter(f, s.Entered);
      return PressOk(f);
    });
    EXPECT_EQ(result, mrOk);
    // After OK the conditions are exactly what was entered, with every field taken from the
    // controls.
    EXPECT_EQ(Get(*Form->PWhen), s.Entered);
  }
}

TEST_F(PrintWhenDialog, CancelLeavesTheConditionsAndTheNextShowingForgetsTheEdits) {
  // HideWhen is empty here, so the reopened dialog must show "hide when" cleared again.
  const TConditions stored = {true, true, true, "Orders", false, false, "[A] = 1", ""};
  Put(*Form->PWhen, stored);
  const TModalResult result = Show([](TfrmPrintWhen& f) {
    // Changes every field, then Cancel discards all of it.
    Enter(f, {false, false, false, "", true, true, "", "[B] = 2"});
    f.btnCancel->click();
    return TModalResult(f.result());
  });
  EXPECT_EQ(result, mrCancel);
  // Cancel stores nothing, so the object still equals what Put wrote.
  EXPECT_EQ(Get(*Form->PWhen), stored);
  // The group list is read anew as well.
  Form->Groups = {"Orders"};
  Show([&](TfrmPrintWhen& f) {
    // The expected state is the stored conditions, not the edits made before Cancel.
    EXPECT_EQ(Shown(f), (TShown{{true, true, true, "Orders", false, false, "[A] = 1", "<off> "},
                                true,
                                true,
                                false}));
    EXPECT_EQ(f.cbGroups->count(), 1);
    return mrCancel;
  });
}

// Expected is the state the dialog opens with, and After is what OK stores after Act has run, or
// with nothing done when Act is null.
TEST_F(PrintWhenDialog, EdgeCases) {
  struct Case {
    const char* Name;
    TConditions Stored;
    std::function<void(TfrmPrintWhen&)> Act;  // before OK
    TShown Expected;                          // what the dialog opens with
    TConditions After;
  } cases[] = {
      {"ShowIf set and HideWhen empty",
       {true, false, false, "", false, false, "[A] > 0", ""},
       nullptr,
       {{true, false, false, "", false, false, "[A] > 0", "<off> "}, false, true, false},
       {true, false, false, "", false, false, "[A] > 0", ""}},
      {"clearing print only empties ShowIf though the edit keeps its text",
       {true, false, false, "", false, false, "[A] > 0", ""},
       [](TfrmPrintWhen& f) {
         // Clearing the box disables the edit but leaves its text; OK must still store an empty
         // ShowIf, as After shows.
         f.cbShowIf->click();
         EXPECT_EQ(f.edShowIf->text(), "[A] > 0");
         EXPECT_FALSE(f.edShowIf->isEnabled());
       },
       {{true, false, false, "", false, false, "[A] > 0", "<off> "}, false, true, false},
       {true, false, false, "", false, false, "", ""}},
      {"a group not in the list is kept",
       {true, false, true, "Gone", false, false, "", ""},
       nullptr,
       {{true, false, true, "", false, false, "<off> ", "<off> "}, true, false, false},
       {true, false, true, "Gone", false, false, "", ""}},
      {"a group chosen while the box is clear is still stored",
       {true, false, false, "Gone", false, false, "", ""},
       [](TfrmPrintWhen& f) {
         // Setting the box enables the list, index 1 selects "Orders" from kGroups, and clearing
         // the box again disables the list but keeps the selection, which OK stores even though
         // OnGroupChange is false.
         f.cbGroupChange->click();
         f.cbGroups->setCurrentIndex(1);
         f.cbGroupChange->click();
       },
       {{true, false, false, "", false, false, "<off> ", "<off> "}, false, false, false},
       {true, false, false, "Orders", false, false, "", ""}},
  };
  // The stored "Gone" is not among kGroups, so both group cases open with no selection; the first
  // keeps "Gone" because nothing was chosen, the second stores the chosen "Orders".
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Put(*Form->PWhen, c.Stored);
    Show([&](TfrmPrintWhen& f) {
      EXPECT_EQ(Shown(f), c.Expected);
      if (c.Act) c.Act(f);
      return PressOk(f);
    });
    EXPECT_EQ(Get(*Form->PWhen), c.After);
  }
}

TEST_F(PrintWhenDialog, TheEllipsisButtonsOpenTheBuilderOnTheirOwnEdit) {
  TLXReport report(nullptr);
  TLXRDataManager manager(nullptr);
  // A shift of 4 only has to arrive unchanged at the builder, as do the data manager and the
  // report's variable and parameter lists.
  Form->LangShift = 4;
  Form->FDataManager = &manager;
  Form->lstVariables = report.Variables();
  Form->lstParameters = report.Parameters();
  struct TCall {
    QString Expression;
    int LangShift;
    TLXRDataManager* DataManager;
    TCollection* Variables;
    TCollection* Parameters;
  };
  std::vector<TCall> calls;
  std::optional<bool> answer;  // unset: the builder raises
  // Stands in for the expression builder: it records its arguments, throws when answer is unset,
  // and on true writes "[New]" back through the reference, which the dialog must copy into the
  // edit.
  Form->EditExpression = [&](QString& e, int lang, TLXRDataManager* dm, TCollection* vars,
                             TCollection* params) {
    calls.push_back({e, lang, dm, vars, params});
    if (!answer) throw Exception("Cannot open the builder");
    if (*answer) e = "[New]";
    return *answer;
  };
  struct Case {
    const char* Name;
    bool HideWhenButton;
    std::optional<bool> Answer;
    QString ShowIf, HideWhen;  // the edits afterwards
  } cases[] = {
      {"print only, confirmed", false, true, "[New]", "[H]"},
      {"hide when, confirmed", true, true, "[S]", "[New]"},
      {"print only, cancelled", false, false, "[S]", "[H]"},
      {"hide when, raising", true, std::nullopt, "[S]", "[H]"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Both expressions are non-empty, so both boxes are set and both "..." buttons enabled; a
    // click on a disabled button would do nothing.
    Put(*Form->PWhen, {true, false, false, "", false, false, "[S]", "[H]"});
    calls.clear();
    answer = c.Answer;
    // Records message boxes instead of showing them, so the builder's error can be checked without
    // a modal loop.
    TDialogRecorder recorder;
    Show([&](TfrmPrintWhen& f) {
      (c.HideWhenButton ? f.btnHideWhen : f.btnShowIf)->click();
      EXPECT_EQ(f.edShowIf->text(), c.ShowIf);
      EXPECT_EQ(f.edHideWhen->text(), c.HideWhen);
      return mrCancel;
    });
    ASSERT_EQ(calls.size(), 1u);
    // Each button passes its own edit's current text, "[H]" or "[S]", and not the other one's.
    EXPECT_EQ(calls[0].Expression, c.HideWhenButton ? "[H]" : "[S]");
    EXPECT_EQ(calls[0].LangShift, 4);
    EXPECT_EQ(calls[0].DataManager, &manager);
    EXPECT_EQ(calls[0].Variables, report.Variables());
    EXPECT_EQ(calls[0].Parameters, report.Parameters());
    // What the builder raises is shown to the user, not passed on.
    const QList<TDialogCall> boxes = recorder.CallsOf(dkMessageBox);
    // Confirmed and cancelled answers raise no box; a throwing builder gives exactly one box with
    // the exception's message, and Show returning at all shows the exception did not escape the
    // click.
    if (c.Answer) {
      EXPECT_TRUE(boxes.isEmpty());
    } else {
      ASSERT_EQ(boxes.size(), 1);
      EXPECT_EQ(boxes[0].Text, "Cannot open the builder");
    }
  }
}

// Without a test runner the dialog runs its own loop: it loads as it is shown, and only OK
// stores what the user changed.
TEST_F(PrintWhenDialog, TheRealModalLoopStoresOnlyOnOk) {
  const TModalWatchdog watchdog;
  struct Case {
    const char* Name;
    std::function<void(TfrmPrintWhen&)> Close;
    TModalResult Result;
    bool Stored;
  } cases[] = {
      {"OK", [](TfrmPrintWhen& f) { f.btnOk->click(); }, mrOk, true},
      {"Cancel", [](TfrmPrintWhen& f) { f.btnCancel->click(); }, mrCancel, false},
      {"Escape", [](TfrmPrintWhen& f) { f.reject(); }, mrCancel, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Put(*Form->PWhen, {true, false, false, "", false, false, "[A] = 1", ""});
    // With no runner scope, ShowModal runs a real loop; the zero-delay timer fires once that loop
    // processes events, so the lambda sees the dialog while it is modal and has to close it
    // itself.
    QTimer::singleShot(0, [&] {
      if (QApplication::activeModalWidget() != Form.get()) return ADD_FAILURE() << "not shown";
      EXPECT_EQ(Form->edShowIf->text(), "[A] = 1");
      // Two fields change, a check box and an edit, so storing or not storing is visible in both.
      Form->cbBlankLine->click();
      Form->edShowIf->setText("[A] = 2");
      c.Close(*Form);
    });
    EXPECT_EQ(Form->ShowModal(), c.Result);
    EXPECT_EQ(Form->PWhen->RemoveBlankLine(), c.Stored);
    // Only OK stores; after Cancel or Escape the ShowIf set by Put remains.
    EXPECT_EQ(Form->PWhen->ShowIf(), c.Stored ? "[A] = 2" : "[A] = 1");
  }
}

TEST_F(PrintWhenDialog, Screenshot) {
  Put(*Form->PWhen, {false, true, true, "Orders", false, true, "[Orders.Amount] > 100", ""});
  // Loads the conditions into the controls without showing the dialog, so grab() renders them
  // offscreen.
  Form->FormActivate();
  const QImage shot = Form->grab().toImage();
  // grab() returns the image in device pixels, so the expected size is the form's size scaled by
  // the ratio.
  EXPECT_EQ(shot.size(), QSize(468, 222) * shot.devicePixelRatio());
  const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
  ASSERT_TRUE(QDir().mkpath(folder));
  EXPECT_TRUE(shot.save(folder + "/print-when.png"));
}

}  // namespace
}  // namespace lxr
