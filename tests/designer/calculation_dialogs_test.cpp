// The calculation, variable and parameter dialogs, offscreen: the object <-> plain state mapping
// without widgets, round trips through the dialogs with OK and Cancel, the behaviour of the
// controls, captions in two languages and a screenshot of each dialog.
#include "designer/dialogs/calculation_dialogs.h"

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTest>
#include <QTimer>
#include <memory>
#include <optional>

#include "engine/data_manager.h"
#include "engine/report.h"
#include "platform/core/exceptions.h"
#include "platform/ui/dialog_recorder.h"
#include "tests/designer/dialog_captions.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {

// Prints the five indexes and the calculate kind, for failure messages.
void PrintTo(const TCalculationChoice& c, std::ostream* os) {
  *os << "{method " << c.CalcMethod << ", reset " << c.ResetIndex << ", calc " << int(c.Calculate)
      << ", group " << c.GroupIndex << ", var " << c.VariableIndex << "}";
}

// Prints the prompt values joined with '|' in one bracket.
void PrintTo(const TParameterFields& f, std::ostream* os) {
  *os << "{" << f.Name.toStdString() << ", " << f.DisplayLabel.toStdString() << ", '"
      << f.ValueText.toStdString() << "', mode " << f.Mode << ", editor " << f.Editor << ", ["
      << f.PromptValues.join('|').toStdString() << "]}";
}

namespace {

// Every setting of a calculation, to fill one in and compare it at once.
struct TCalc {
  // The defaults are what a case written as {} puts into a calculation. The defaulted == compares
  // all six fields.
  TCalcType CalcType = ctNothing;
  TResetType ResetType = rtEndReport;
  QString ResetGroup;
  TLXRCalculate Calculate = rcOnEveryRow;
  QString GroupChange;
  QString VariableChange;
  bool operator==(const TCalc&) const = default;
};

void PrintTo(const TCalc& c, std::ostream* os) {
  *os << "{type " << int(c.CalcType) << ", reset " << int(c.ResetType) << " '"
      << c.ResetGroup.toStdString() << "', calc " << int(c.Calculate) << ", group '"
      << c.GroupChange.toStdString() << "', var '" << c.VariableChange.toStdString() << "'}";
}

void Put(TLXRCalculation& calc, const TCalc& c) {
  calc.SetCalcType(c.CalcType);
  calc.SetResetType(c.ResetType);
  calc.SetResetGroup(c.ResetGroup);
  calc.SetCalculate(c.Calculate);
  calc.SetGroupChange(c.GroupChange);
  calc.SetVariableChange(c.VariableChange);
}

// Reads the fields back in TCalc's declaration order, so the braced list matches the struct.
TCalc Get(const TLXRCalculation& calc) {
  return {calc.CalcType(),  calc.ResetType(),   calc.ResetGroup(),
          calc.Calculate(), calc.GroupChange(), calc.VariableChange()};
}

// The report's group names and variable names, used as the choices in every test.
const QStringList kGroups = {"Customers", "Orders"};
const QStringList kVariables = {"Total", "Running"};
// A line of 34 copies of one character. It is the separator entry at index 2 of the reset list.
const QString kSeparator(34, QChar(0x2014));

// Reset entries 0 and 1 are the fixed resets and 2 and 3 are the separator and the heading. From 4
// on come the groups, so "Orders" is entry 5. The two change lists follow.
TCalculationLists FullLists() {
  return {{"End Of Report", "End Of Page", kSeparator, "End Of Group:", "Customers", "Orders"},
          kGroups,
          kVariables};
}

TEST(CalculationChoice, MapsEveryFieldBothWays) {
  // Shown is {method, reset entry, calculate kind, group-change index, variable-change index}.
  // Only the change list for the chosen kind is looked up: with rcGroupChange, "Customers" gives
  // group 0 and the variable index stays -1, even though a variable is set. After shows that
  // passing Shown back rewrites only that chosen name, and only when it is found.
  struct Case {
    const char* Name;
    TCalc Stored;
    TCalculationChoice Shown;
    TCalc After;  // stored back unchanged
  } cases[] = {
      {"defaults", {}, {0, 0, rcOnEveryRow, -1, -1}, {}},
      {"end of page, sum",
       {ctSum, rtEndPage, "", rcOnEveryRow, "Old", "OldVar"},
       {2, 1, rcOnEveryRow, -1, -1},
       {ctSum, rtEndPage, "", rcOnEveryRow, "Old", "OldVar"}},
      {"end of group, group change",
       {ctHighest, rtEndGroup, "Orders", rcGroupChange, "Customers", "Total"},
       {5, 5, rcGroupChange, 0, -1},
       {ctHighest, rtEndGroup, "Orders", rcGroupChange, "Customers", "Total"}},
      {"variable change",
       {ctAverage, rtEndGroup, "Customers", rcVariableChange, "Orders", "Running"},
       {3, 4, rcVariableChange, -1, 1},
       {ctAverage, rtEndGroup, "Customers", rcVariableChange, "Orders", "Running"}},
      {"a reset group that has left the report is kept",
       {ctCount, rtEndGroup, "Gone", rcOnEveryRow, "", ""},
       {1, -1, rcOnEveryRow, -1, -1},
       {ctCount, rtEndGroup, "Gone", rcOnEveryRow, "", ""}},
      {"a reset group named like a fixed entry is not that entry",
       {ctCount, rtEndGroup, "End Of Page", rcOnEveryRow, "", ""},
       {1, -1, rcOnEveryRow, -1, -1},
       {ctCount, rtEndGroup, "End Of Page", rcOnEveryRow, "", ""}},
      {"missing group-change and variable-change names store empty",
       {ctLowest, rtEndReport, "", rcGroupChange, "Gone", "Gone"},
       {4, 0, rcGroupChange, -1, -1},
       {ctLowest, rtEndReport, "", rcGroupChange, "", "Gone"}},
      {"missing variable",
       {ctSum, rtEndReport, "", rcVariableChange, "G", "Gone"},
       {2, 0, rcVariableChange, -1, -1},
       {ctSum, rtEndReport, "", rcVariableChange, "G", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TLXRCalculation calc;
    Put(calc, c.Stored);
    EXPECT_EQ(CalculationToChoice(calc, FullLists()), c.Shown);
    ChoiceToCalculation(c.Shown, FullLists(), calc);
    EXPECT_EQ(Get(calc), c.After);
  }
}

TEST(CalculationChoice, StoresWhatTheUserChose) {
  // Every case starts from this calculation, whose reset group is no longer among the groups.
  const TCalc old = {ctSum, rtEndGroup, "Gone", rcGroupChange, "Customers", "Total"};
  struct Case {
    const char* Name;
    TCalculationChoice Chosen;
    TCalc After;
  } cases[] = {
      {"every row keeps the old change names",
       {0, 0, rcOnEveryRow, 1, 0},
       {ctNothing, rtEndReport, "", rcOnEveryRow, "Customers", "Total"}},
      {"a group reset replaces the lost group",
       {2, 5, rcGroupChange, 1, -1},
       {ctSum, rtEndGroup, "Orders", rcGroupChange, "Orders", "Total"}},
      {"end of page empties the reset group",
       {2, 1, rcVariableChange, 0, 1},
       {ctSum, rtEndPage, "", rcVariableChange, "Customers", "Running"}},
      {"the separator or heading left selected keeps the reset",
       {2, 3, rcGroupChange, -1, -1},
       {ctSum, rtEndGroup, "Gone", rcGroupChange, "", "Total"}},
      {"indexes past the lists store nothing out of them",
       {9, 17, rcVariableChange, 5, 7},
       {ctSum, rtEndGroup, "Gone", rcVariableChange, "Customers", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TLXRCalculation calc;
    Put(calc, old);
    ChoiceToCalculation(c.Chosen, FullLists(), calc);
    EXPECT_EQ(Get(calc), c.After);
  }
}

TEST(CalculationChoice, TheSeparatorAndHeadingStandForTheFirstGroup) {
  struct Case {
    int Index, Count, Expected;
  } cases[] = {{0, 6, 0}, {1, 6, 1},  {2, 6, 4},  {3, 6, 4},
               {5, 6, 5}, {2, 4, -1}, {3, 4, -1}, {-1, 6, -1}};
  for (const Case& c : cases)
    EXPECT_EQ(ResetEntryAfterClick(c.Index, c.Count), c.Expected) << c.Index << " of " << c.Count;
}

TEST(ParameterFields, MapBothWaysAndAnEmptyValueIsNull) {
  struct Case {
    const char* Name;
    // Value is set after the fields go in, so ParameterToFields must show it as ValueText.
    // StoredBack is the value after a second trip: an empty text comes back as Null, and the
    // number 42 as the text "42".
    Variant Value;
    TParameterFields Fields;
    Variant StoredBack;
  } cases[] = {
      {"everything",
       Variant::FromString("2024"),
       {"Year", "Year of sale", "2024", 1, 4, {"2023", "2024", ""}},
       Variant::FromString("2024")},
      {"null shows empty and stays null",
       Variant::Null(),
       {"P", "", "", 0, 0, {}},
       Variant::Null()},
      {"an empty text is null, not an empty text",
       Variant::FromString(""),
       {"P", "", "", 1, 2, {}},
       Variant::Null()},
      {"a number is edited as its text",
       Variant::FromInteger(42),
       {"N", "", "42", 0, 3, {"a"}},
       Variant::FromString("42")},
  };
  TLXReport report(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TLXRParameter* p = report.Parameters()->Add();
    // The fields go in through the pure function, then back out.
    FieldsToParameter(c.Fields, *p);
    p->SetValue(c.Value);
    EXPECT_EQ(ParameterToFields(*p), c.Fields);
    FieldsToParameter(ParameterToFields(*p), *p);
    // The type is compared as well as the text, so the empty-text case fails if it comes back as a
    // text instead of Null.
    EXPECT_EQ(p->Value().VarType(), c.StoredBack.VarType());
    EXPECT_EQ(VarToStr(p->Value()), VarToStr(c.StoredBack));
    EXPECT_EQ(int(p->ParameterMode()), c.Fields.Mode);
    EXPECT_EQ(int(p->ParameterEditor()), c.Fields.Editor);
  }
}

TEST(ParameterFields, PromptLinesAndTheKindsThatUseThem) {
  struct Case {
    QString Text;
    QStringList Lines;
  } cases[] = {{"", {}},     {"a", {"a"}},      {"a\nb\n", {"a", "b"}}, {"a\n\nb", {"a", "", "b"}},
               {"\n", {""}}, {" x \n", {" x "}}};
  // Lines split on line breaks. One trailing empty line is dropped, so "a\nb\n" gives two lines
  // and "\n" one empty line. Inner empty lines and spaces are kept, and an empty text gives no
  // lines.
  for (const Case& c : cases) EXPECT_EQ(PromptLines(c.Text), c.Lines) << c.Text.toStdString();
  const bool takes[] = {false, false, false, true, true};
  // Only editors 3 and 4, Combobox and ListBox in the editor list, take prompt values. Indexes
  // outside 0..4 take none.
  for (int e = 0; e < 5; ++e) EXPECT_EQ(EditorTakesPrompts(e), takes[e]) << e;
  EXPECT_FALSE(EditorTakesPrompts(-1));
  EXPECT_FALSE(EditorTakesPrompts(5));
}

// --- The dialogs --------------------------------------------------------------------------

template <class Form>
TModalResult Show(Form& form, const std::function<TModalResult(Form&)>& Act) {
  // Checks that the dialog opened modally is the one passed in; Act then decides its result.
  // ShowModal returns the result Act gave.
  TModalRunnerScope runner([&](QDialog* shown) {
    EXPECT_EQ(shown, &form);
    return Act(form);
  });
  return form.ShowModal();
}

// Closes the form by OK or Cancel as the user would and answers its modal result.
template <class Form>
TModalResult Close(Form& f, bool Ok) {
  (Ok ? f.btnOk : f.btnCancel)->click();
  // Answers the result the click set, so a button that failed to close the form would show up.
  return TModalResult(f.result());
}

// Every control lies inside the form's fixed client area.
void ExpectInsideClientArea(QWidget& form) {
  // Checks each widget's bottom-right corner, mapped into the form's coordinates, against the
  // form's size.
  for (QWidget* w : form.findChildren<QWidget*>())
    EXPECT_TRUE(QRect(QPoint(), form.size()).contains(w->mapTo(&form, w->rect().bottomRight())))
        << w->objectName().toStdString();
}

QStringList Items(const QComboBox* list) {
  QStringList items;
  for (int i = 0; i < list->count(); ++i) items << list->itemText(i);
  return items;
}

TEST(CalculationDialog, LayoutCaptionsAndTheReportsLists) {
  struct Lang {
    int Shift;
    std::vector<std::pair<const char*, QString>> Texts;
    QStringList Reset;
  } langs[] = {
      {0,
       {{"frmCalculation", "Expression calculation properties"},
        {"lblReset", "Reset:"},
        {"rgCalcMethod", " Calculation method "},
        {"rgCalcMethod0", "Nothing"},
        {"rgCalcMethod5", "Highest"},
        {"gbCalculate", " Calculate for "},
        {"rbEveryPrintedRow", "every printed row"},
        {"rbGroupChange", "when group changed"},
        {"rbVariableChange", "when variable value changed"},
        {"btnOk", "&OK"},
        {"btnCancel", "&Cancel"}},
       {"End Of Report", "End Of Page", kSeparator, "End Of Group:", "Customers", "Orders"}},
      {3,
       {{"frmCalculation", "Berechnungseigenschaften des Ausdrucks"},
        {"lblReset", "Zurücksetzen:"},
        {"rgCalcMethod", " Berechnungsmethode "},
        {"rgCalcMethod0", "Keine"},
        {"rgCalcMethod5", "Maximum"},
        {"gbCalculate", " Berechnen für "},
        {"rbVariableChange", "bei Änderung des Variablenwerts"},
        {"btnCancel", "&Abbrechen"}},
       {"Ende des Berichts", "Ende der Seite", kSeparator, "Ende der Gruppe:", "Customers",
        "Orders"}},
  };
  // Shift 0 gives the English captions and 3 the German ones. The German set checks a subset of
  // the controls.
  for (const Lang& lang : langs) {
    SCOPED_TRACE(lang.Shift);
    TfrmCalculation f;
    // The form size is fixed.
    EXPECT_EQ(f.size(), QSize(371, 295));
    f.LangShift = lang.Shift;
    f.UpdateStrings();
    f.AssignChoices(kGroups, kVariables);
    for (const auto& [name, text] : lang.Texts) EXPECT_EQ(Caption(&f, name), text) << name;
    EXPECT_EQ(Items(f.cbResetType), lang.Reset);
    EXPECT_EQ(Items(f.cbGroupChange), kGroups);
    EXPECT_EQ(Items(f.cbVariableChange), kVariables);
    // Both change lists start with no selection.
    EXPECT_EQ(f.cbGroupChange->currentIndex(), -1);
    EXPECT_EQ(f.cbVariableChange->currentIndex(), -1);
    EXPECT_TRUE(f.rbGroupChange->isEnabled() && f.rbVariableChange->isEnabled());
  }
  // Fresh: the first method and every printed row, the lists disabled, OK the default.
  TfrmCalculation f;
  EXPECT_TRUE(f.rbMethod[0]->isChecked());
  EXPECT_TRUE(f.rbEveryPrintedRow->isChecked());
  EXPECT_FALSE(f.cbGroupChange->isEnabled());
  EXPECT_FALSE(f.cbVariableChange->isEnabled());
  EXPECT_TRUE(f.btnOk->isDefault());
  EXPECT_EQ(f.cbResetType->currentIndex(), 0);
  // A report without groups or variables: the reset list is cut to its first two entries.
  f.AssignChoices({}, {});
  EXPECT_EQ(Items(f.cbResetType), QStringList({"End Of Report", "End Of Page"}));
  EXPECT_FALSE(f.rbGroupChange->isEnabled());
  EXPECT_FALSE(f.rbVariableChange->isEnabled());
  ExpectInsideClientArea(f);
}

// Object -> dialog -> OK -> object, and Cancel changes nothing.
TEST(CalculationDialog, RoundTripsAndCancel) {
  // Each case runs with OK and with Cancel on a new form. Controls2Object runs only after mrOk, so
  // Cancel must leave the calculation as stored.
  struct Case {
    const char* Name;
    TCalc Stored;
    std::function<void(TfrmCalculation&)> Act;
    TCalc AfterOk;
  } cases[] = {
      {"unchanged",
       {ctAverage, rtEndGroup, "Orders", rcVariableChange, "Orders", "Running"},
       nullptr,
       {ctAverage, rtEndGroup, "Orders", rcVariableChange, "Orders", "Running"}},
      {"every field changed",
       {ctSum, rtEndPage, "", rcGroupChange, "Customers", ""},
       [](TfrmCalculation& f) {
         // Method 4 is lowest, reset entry 5 is "Orders", and variable 0 is "Total". The
         // group-change name "Customers" is not chosen and stays.
         f.rbMethod[4]->click();
         f.cbResetType->setCurrentIndex(5);
         f.rbVariableChange->click();
         f.cbVariableChange->setCurrentIndex(0);
       },
       {ctLowest, rtEndGroup, "Orders", rcVariableChange, "Customers", "Total"}},
      {"back to every row keeps the old group-change text",
       {ctCount, rtEndReport, "", rcGroupChange, "Orders", ""},
       [](TfrmCalculation& f) {
         EXPECT_TRUE(f.cbGroupChange->isEnabled());
         f.rbEveryPrintedRow->click();
         EXPECT_FALSE(f.cbGroupChange->isEnabled());
       },
       {ctCount, rtEndReport, "", rcOnEveryRow, "Orders", ""}},
      {"a choice made without a name stores an empty one",
       {ctSum, rtEndReport, "", rcGroupChange, "Orders", "Total-old"},
       [](TfrmCalculation& f) { f.rbVariableChange->click(); },
       {ctSum, rtEndReport, "", rcVariableChange, "Orders", ""}},
      {"a lost reset group opens with no entry and is kept on OK",
       {ctSum, rtEndGroup, "Gone", rcOnEveryRow, "", ""},
       [](TfrmCalculation& f) { EXPECT_EQ(f.cbResetType->currentIndex(), -1); },
       {ctSum, rtEndGroup, "Gone", rcOnEveryRow, "", ""}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    for (bool ok : {true, false}) {
      TfrmCalculation f;
      f.AssignChoices(kGroups, kVariables);
      TLXRCalculation calc;
      Put(calc, c.Stored);
      f.Object2Controls(&calc);
      const TModalResult result = Show<TfrmCalculation>(f, [&](TfrmCalculation& form) {
        if (c.Act) c.Act(form);
        return Close(form, ok);
      });
      EXPECT_EQ(result, ok ? mrOk : mrCancel);
      if (result == mrOk) f.Controls2Object(&calc);
      EXPECT_EQ(Get(calc), ok ? c.AfterOk : c.Stored);
    }
  }
}

TEST(CalculationDialog, ChoosingTheSeparatorOrHeadingJumpsToTheFirstGroup) {
  TfrmCalculation f;
  f.AssignChoices(kGroups, kVariables);
  // setCurrentIndex does not emit activated, which Qt sends for a user's choice, so the signal is
  // emitted by hand.
  for (int index : {2, 3}) {
    f.cbResetType->setCurrentIndex(index);
    emit f.cbResetType->activated(index);
    EXPECT_EQ(f.cbResetType->currentIndex(), 4) << index;
    EXPECT_EQ(f.cbResetType->currentText(), "Customers");
  }
  // Only the three calculate-for buttons drive the lists' enabled state, as a click does.
  struct Step {
    // Pointers to members, so one loop clicks each button on the same form.
    QRadioButton* TfrmCalculation::*Button;
    bool Groups, Variables;
  } steps[] = {{&TfrmCalculation::rbGroupChange, true, false},
               {&TfrmCalculation::rbVariableChange, false, true},
               {&TfrmCalculation::rbEveryPrintedRow, false, false}};
  for (const Step& s : steps) {
    (f.*s.Button)->click();
    EXPECT_EQ(f.cbGroupChange->isEnabled(), s.Groups);
    EXPECT_EQ(f.cbVariableChange->isEnabled(), s.Variables);
  }
  // The calculation dialog supplies no format text.
  EXPECT_EQ(f.GetFormat(), QString());
}

TEST(VariableDialog, LayoutCaptionsRoundTripAndTheBuilder) {
  TLXReport report(nullptr);
  TLXRDataManager manager(nullptr);
  struct Lang {
    int Shift;
    QString Title, Name, Expression, Reset0;
  } langs[] = {{0, "Variable properties", "Variable Name:", "Expression:", "End Of Report"},
               {3, "Variablen-Eigenschaften", "Variablenname:", "Ausdruck:", "Ende des Berichts"}};
  for (const Lang& lang : langs) {
    TfrmLXRVariable f;
    // The form size is fixed.
    EXPECT_EQ(f.size(), QSize(401, 363));
    f.LangShift = lang.Shift;
    f.UpdateStrings();
    EXPECT_EQ(f.windowTitle(), lang.Title);
    EXPECT_EQ(f.lblName->text(), lang.Name);
    EXPECT_EQ(f.lblExpression->text(), lang.Expression);
    EXPECT_EQ(f.cbResetType->itemText(0), lang.Reset0);
    EXPECT_EQ(f.btnExp->text(), "...");
    EXPECT_TRUE(f.btnExp->font().bold());
    // The inherited controls sit below the new edits, all inside the client area.
    EXPECT_GT(f.cbResetType->y(), f.edExpression->geometry().bottom());
    ExpectInsideClientArea(f);
  }

  struct Case {
    const char* Name;
    // optional<bool> is true whenever set, so only the raising case expects one message box at the
    // check after the dialog closes.
    std::optional<bool> Answer;  // unset: the builder raises
    bool Ok;
    QString Expression;  // stored afterwards
  } cases[] = {{"builder confirmed, OK", true, true, "[New]"},
               {"builder cancelled, OK", false, true, "[Old]"},
               {"builder raising, OK", std::nullopt, true, "[Old]"},
               {"builder confirmed, Cancel", true, false, "[Old]"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // A new variable for each case, so cases do not see each other's edits.
    TLXRVariable* var = report.Variables()->Add();
    var->SetName("V");
    var->SetExpression("[Old]");
    Put(*var->Calculation(), {ctSum, rtEndGroup, "Orders", rcVariableChange, "", "Total"});
    TfrmLXRVariable f;
    // The builder must receive this language shift together with the form's data manager and the
    // report's lists.
    f.LangShift = 4;
    f.FDataManager = &manager;
    f.lstVariables = report.Variables();
    f.lstParameters = report.Parameters();
    int calls = 0;
    f.EditExpression = [&](QString& e, int lang, TLXRDataManager* dm, TCollection* vars,
                           TCollection* params) {
      ++calls;
      EXPECT_EQ(e, "[Old]");
      EXPECT_EQ(lang, 4);
      EXPECT_EQ(dm, &manager);
      EXPECT_EQ(vars, report.Variables());
      EXPECT_EQ(params, report.Parameters());
      if (!c.Answer) throw Exception("Cannot open the builder");
      if (*c.Answer) e = "[New]";
      return *c.Answer;
    };
    f.AssignChoices(kGroups, kVariables);
    f.LoadVariable(var);
    TDialogRecorder recorder;
    const TModalResult result = Show<TfrmLXRVariable>(f, [&](TfrmLXRVariable& form) {
      EXPECT_EQ(form.edDisplayName->text(), "V");
      form.btnExp->click();
      form.edDisplayName->setText("Renamed");
      // Method 1 is count, stored only on OK, as the final check shows.
      form.rbMethod[1]->click();
      return Close(form, c.Ok);
    });
    // The builder is called once per case, including when it raises.
    EXPECT_EQ(calls, 1);
    EXPECT_EQ(recorder.CallsOf(dkMessageBox).size(), c.Answer ? 0 : 1);
    // The variable is written only after OK, so Cancel leaves its name, expression and method.
    if (result == mrOk) f.StoreVariable(var);
    EXPECT_EQ(var->Name(), c.Ok ? "Renamed" : "V");
    EXPECT_EQ(var->Expression(), c.Expression);
    EXPECT_EQ(Get(*var->Calculation()),
              (TCalc{c.Ok ? ctCount : ctSum, rtEndGroup, "Orders", rcVariableChange, "", "Total"}));
  }
}

TEST(ParameterDialog, LayoutAndCaptions) {
  struct Lang {
    int Shift;
    std::vector<std::pair<const char*, QString>> Texts;
  } langs[] = {
      {0,
       {{"frmLXRParam", "Parameter properties"},
        {"lblName", "Name"},
        {"lblDisplayName", "Display Name:"},
        {"lblValue", "Value"},
        {"rgParameterMode", " Ask mode "},
        {"rgParameterMode0", "Ask always"},
        {"rgParameterMode1", "Ask only if undefined"},
        {"lblEditor", "Editor"},
        {"btnOk", "&OK"},
        {"btnCancel", "&Cancel"}}},
      {3,
       {{"frmLXRParam", "Parameter-Eigenschaften"},
        {"lblDisplayName", "Anzeigename:"},
        {"lblValue", "Wert"},
        {"rgParameterMode", " Abfragemodus "},
        {"rgParameterMode1", "Nur abfragen, wenn nicht definiert"},
        {"btnCancel", "&Abbrechen"}}},
  };
  for (const Lang& lang : langs) {
    SCOPED_TRACE(lang.Shift);
    TfrmLXRParam f;
    // The form size is fixed.
    EXPECT_EQ(f.size(), QSize(375, 304));
    f.LangShift = lang.Shift;
    f.UpdateStrings();
    for (const auto& [name, text] : lang.Texts) EXPECT_EQ(Caption(&f, name), text) << name;
    // The editor kinds keep their names in every language.
    EXPECT_EQ(Items(f.cbEditor), QStringList({"Edit", "Memo", "CheckBox", "Combobox", "ListBox"}));
    EXPECT_TRUE(f.rbMode[0]->isChecked());
    EXPECT_EQ(f.cbEditor->currentIndex(), 0);
    // The memo starts disabled, because editor 0 takes no prompt values.
    EXPECT_FALSE(f.memoPrompt->isEnabled());
    EXPECT_EQ(f.memoPrompt->lineWrapMode(), QPlainTextEdit::NoWrap);
    ExpectInsideClientArea(f);
  }
}

TEST(ParameterDialog, RoundTripsCancelAndThePromptMemo) {
  struct Case {
    const char* Name;
    TParameterFields Stored;
    // Follows the stored editor: ListBox (4) opens with the memo enabled and CheckBox (2) with it
    // disabled.
    bool MemoEnabled;  // as opened
    std::function<void(TfrmLXRParam&)> Act;
    TParameterFields AfterOk;
  } cases[] = {
      {"list box, unchanged",
       {"Region", "Sales region", "North", 1, 4, {"North", "South"}},
       true,
       nullptr,
       {"Region", "Sales region", "North", 1, 4, {"North", "South"}}},
      {"check box opens with the memo disabled",
       {"Flag", "", "True", 0, 2, {}},
       false,
       [](TfrmLXRParam& f) {
         // Editor 3 enables the memo and 1 disables it again. The lines typed meanwhile are still
         // stored, with the trailing line break dropped.
         f.cbEditor->setCurrentIndex(3);
         EXPECT_TRUE(f.memoPrompt->isEnabled());
         f.memoPrompt->setPlainText("a\nb\n");
         f.cbEditor->setCurrentIndex(1);
         EXPECT_FALSE(f.memoPrompt->isEnabled());
       },
       {"Flag", "", "True", 0, 1, {"a", "b"}}},
      {"every field changed, value emptied",
       {"P", "L", "5", 0, 0, {}},
       false,
       [](TfrmLXRParam& f) {
         f.edName->setText("Q");
         f.edDisplayName->setText("Label");
         // An emptied value shows as empty ValueText after the round trip.
         f.edValue->clear();
         f.rbMode[1]->click();
         f.cbEditor->setCurrentIndex(4);
         f.memoPrompt->setPlainText("x");
       },
       {"Q", "Label", "", 1, 4, {"x"}}},
  };
  TLXReport report(nullptr);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    for (bool ok : {true, false}) {
      TLXRParameter* p = report.Parameters()->Add();
      FieldsToParameter(c.Stored, *p);
      TfrmLXRParam f;
      f.Object2Controls(p);
      const TModalResult result = Show<TfrmLXRParam>(f, [&](TfrmLXRParam& form) {
        EXPECT_EQ(form.memoPrompt->isEnabled(), c.MemoEnabled);
        if (c.Act) c.Act(form);
        return Close(form, ok);
      });
      if (result == mrOk) f.Controls2Object(p);
      EXPECT_EQ(ParameterToFields(*p), ok ? c.AfterOk : c.Stored);
    }
  }
  // An emptied value is Null, so an "ask only if undefined" parameter is asked.
  TLXRParameter* p = report.Parameters()->Add();
  // Mode 1 is "Ask only if undefined", as its caption shows.
  FieldsToParameter({"P", "", "5", 1, 0, {}}, *p);
  TfrmLXRParam f;
  f.Object2Controls(p);
  f.edValue->clear();
  f.Controls2Object(p);
  EXPECT_TRUE(VarIsNull(p->Value()));
}

// In the real modal loop the memo keeps the Return key for its lines; in a line edit Return
// presses the default button, which stores nothing by itself.
TEST(ParameterDialog, ReturnBelongsToTheMemoAndPressesOkElsewhere) {
  TLXReport report(nullptr);
  TLXRParameter* p = report.Parameters()->Add();
  FieldsToParameter({"P", "", "", 0, 4, {"a"}}, *p);
  TfrmLXRParam f;
  f.Object2Controls(p);
  bool stillShownAfterMemoReturn = false;
  // Runs inside ShowModal's event loop. If the form is not the active modal widget, it is rejected
  // so the loop ends and the result check fails.
  QTimer::singleShot(0, [&] {
    if (QApplication::activeModalWidget() != &f) {
      f.reject();
      return;
    }
    f.memoPrompt->setFocus();
    f.memoPrompt->moveCursor(QTextCursor::End);
    // Return in the memo adds a line and must leave the dialog open.
    QTest::keyClick(f.memoPrompt, Qt::Key_Return);
    QTest::keyClicks(f.memoPrompt, "b");
    stillShownAfterMemoReturn = f.isVisible();
    f.edValue->setFocus();
    QTest::keyClicks(f.edValue, "7");
    // Return in the value edit presses OK. The stored fields then come only from the
    // Controls2Object call after the loop.
    QTest::keyClick(f.edValue, Qt::Key_Return);
    // A dialog that ignored Return is closed here so the loop ends.
    if (f.isVisible()) f.reject();
  });
  EXPECT_EQ(f.ShowModal(), mrOk);
  EXPECT_TRUE(stillShownAfterMemoReturn);
  f.Controls2Object(p);
  EXPECT_EQ(ParameterToFields(*p), (TParameterFields{"P", "", "7", 0, 4, {"a", "b"}}));
}

TEST(CalculationDialogs, Screenshots) {
  const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
  ASSERT_TRUE(QDir().mkpath(folder));
  TLXRCalculation calc;
  Put(calc, {ctSum, rtEndGroup, "Orders", rcGroupChange, "Customers", ""});
  TfrmCalculation calcForm;
  calcForm.AssignChoices(kGroups, kVariables);
  calcForm.Object2Controls(&calc);
  TfrmLXRVariable varForm;
  varForm.AssignChoices(kGroups, kVariables);
  // The variable form takes the calculation's settings through the same Object2Controls.
  varForm.Object2Controls(&calc);
  varForm.edDisplayName->setText("Total");
  varForm.edExpression->setText("[Orders.Amount]");
  TfrmLXRParam paramForm;
  // The parameter form is filled straight from plain fields, without a parameter object.
  paramForm.ShowFields({"Region", "Sales region", "North", 1, 3, {"North", "South"}});
  const std::pair<QWidget*, const char*> shots[] = {
      {&calcForm, "calculation"}, {&varForm, "variable"}, {&paramForm, "parameter"}};
  for (const auto& [form, name] : shots) {
    const QImage shot = form->grab().toImage();
    // The grabbed image is the form's size scaled by the device pixel ratio.
    EXPECT_EQ(shot.size(), form->size() * shot.devicePixelRatio());
    EXPECT_TRUE(shot.save(folder + "/" + name + ".png"));
  }
}

}  // namespace
}  // namespace lxr
