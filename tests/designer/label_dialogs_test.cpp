// The label and expression dialogs, offscreen: every field of a label, an expression and a
// system-data object through the dialog and back, Cancel, the system-data format following its
// kind, the expression list, the calculation and format dialogs, the full-text editor, the
// strict angle of a label, captions in two languages and the pictures.
#include "designer/editors/label_dialogs.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabBar>
#include <QTabWidget>
#include <QTest>

#include "designer/dialogs/calculation_dialogs.h"
#include "designer/dialogs/format_dialog.h"
#include "designer/dialogs/format_dialog_state.h"
#include "designer/editors/editor_registry.h"
#include "engine/band.h"
#include "engine/data_manager.h"
#include "engine/report.h"
#include "engine/report_types.h"
#include "engine/text_objects.h"
#include "engine/texts.h"
#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/data/mem_dataset.h"
#include "platform/ui/dialog_recorder.h"
#include "tests/designer/dialog_captions.h"
#include "tests/designer/dialog_layout.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// The format a page-number object holds as stored, which a change to another kind replaces.
const QString kPageNoFormat = QStringLiteral("@N @ND0 @NR1 ");

// Everything the label dialog edits beyond the common settings, as the object holds it.
struct TLabelState {
  QString DisplayName;
  bool Stretch = true;
  bool WordWrap = true;
  int Angle = 0;
  // A defaulted comparison, so EXPECT_EQ can compare whole states.
  bool operator==(const TLabelState&) const = default;
};

// Lets googletest print a label state when a comparison fails.
void PrintTo(const TLabelState& s, std::ostream* os) {
  *os << "{'" << s.DisplayName.toStdString() << "' stretch " << s.Stretch << " wrap "
      << s.WordWrap << " angle " << s.Angle << "}";
}

// Reads back what the label dialog edits, in the order of the struct's fields.
TLabelState Get(const TLXRLabel& l) {
  return {l.DisplayName(), l.Stretch(), l.WordWrap(), l.Angle()};
}

void Put(TLXRLabel& l, const TLabelState& s) {
  l.SetDisplayName(s.DisplayName);
  l.SetStretch(s.Stretch);
  l.SetWordWrap(s.WordWrap);
  l.SetAngle(s.Angle);
}

// An expression's calculation as plain values.
struct TCalc {
  // Defaults are no calculation, reset at the end of the report, no group.
  TCalcType Type = ctNothing;
  TResetType Reset = rtEndReport;
  QString ResetGroup;
  bool operator==(const TCalc&) const = default;
};

struct TExpressionState {
  TLabelState Label;
  QString Expression;
  QString Format;
  TCalc Calc;
  bool operator==(const TExpressionState&) const = default;
};

// Prints the label part first, then the expression, format and calculation with enums as integers.
void PrintTo(const TExpressionState& s, std::ostream* os) {
  PrintTo(s.Label, os);
  *os << " expr '" << s.Expression.toStdString() << "' format '" << s.Format.toStdString()
      << "' calc " << int(s.Calc.Type) << "/" << int(s.Calc.Reset) << "/"
      << s.Calc.ResetGroup.toStdString();
}

TExpressionState Get(const TLXRExpression& e) {
  const TLXRCalculation* c = e.Calculation();
  // The static_cast picks the label overload of Get for the label part.
  return {Get(static_cast<const TLXRLabel&>(e)), e.Expression(), e.Format(),
          {c->CalcType(), c->ResetType(), c->ResetGroup()}};
}

void Put(TLXRExpression& e, const TExpressionState& s) {
  Put(static_cast<TLXRLabel&>(e), s.Label);
  e.SetExpression(s.Expression);
  e.SetFormat(s.Format);
  // The calculation is set as a whole from a local built field by field.
  TLXRCalculation c;
  c.SetCalcType(s.Calc.Type);
  c.SetResetType(s.Calc.Reset);
  c.SetResetGroup(s.Calc.ResetGroup);
  e.SetCalculation(&c);
}

struct TSysDataState {
  TLabelState Label;
  TLXRSysDataType Kind = sdDate;
  QString Format;
  bool operator==(const TSysDataState&) const = default;
};

void PrintTo(const TSysDataState& s, std::ostream* os) {
  PrintTo(s.Label, os);
  *os << " kind " << int(s.Kind) << " format '" << s.Format.toStdString() << "'";
}

TSysDataState Get(const TLXRSysData& s) {
  // Reads the label part with the label overload, then the kind and format.
  return {Get(static_cast<const TLXRLabel&>(s)), s.SysData(), s.Format()};
}

void Put(TLXRSysData& d, const TSysDataState& s) {
  // Kind and format go first: the kind's setter renames the object, so the name written after it
  // is the one that stays.
  d.SetSysData(s.Kind);
  d.SetFormat(s.Format);
  Put(static_cast<TLXRLabel&>(d), s.Label);
}

// Types the Size group in as a user would.
void EnterSizes(TfrmTextControl& f, const TLabelState& s) {
  // Each box is clicked only when its state differs, so it ends at the wanted state whatever it
  // started at.
  if (f.cbStretch->isChecked() != s.Stretch) f.cbStretch->click();
  if (f.cbWordWrap->isChecked() != s.WordWrap) f.cbWordWrap->click();
  // The angle is typed as text; the dialog converts it on OK.
  f.edAngle->setText(QString::number(s.Angle));
}

QString ScreenshotFile(const char* Name) {
  // Creates the screenshot folder next to the test binary if needed and returns the file's path in
  // it.
  const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
  QDir().mkpath(folder);
  return folder + "/" + Name;
}

// The texts of all items in order, for comparing a whole combo at once.
QStringList Items(const QComboBox* Combo) {
  QStringList items;
  for (int i = 0; i < Combo->count(); ++i) items << Combo->itemText(i);
  return items;
}

class LabelDialogs : public ::testing::Test {
 protected:
  // Registers the editors and gives the report a dataset named Orders, whose fields the dialogs
  // list as Orders.Customer and Orders.Amount.
  void SetUp() override {
    RegisterBuiltInLXREditors();
    Report.NewReport();
    Orders = new TMemDataSet(&Report);
    Orders->SetName("Orders");
    Orders->AddField("Customer", ftString, 30);
    Orders->AddField("Amount", ftFloat);
    Orders->Open();
    // The report's data manager lists the report's dataset under its name.
    Report.SetDataSet(Orders);
    TLXRBand* band = Report.GetBand(Report.GetIndexBand(btDetail));
    ASSERT_NE(band, nullptr);
    // One object of each kind on the detail band, reused by every test; each test puts the state
    // it needs before editing.
    Label = new TLXRLabel(band);
    Expression = new TLXRExpression(band);
    SysData = new TLXRSysData(band);
  }
  void TearDown() override { UnRegisterBuiltInLXREditors(); }

  // Edits Object through the registry; Act gets the dialog as the user sees it and closes it.
  // Other dialogs opened meanwhile go to Nested.
  template <class Form>
  bool Edit(TLXRControl* Object, const std::function<TModalResult(Form&)>& Act,
            const std::function<TModalResult(QDialog*)>& Nested = {}) {
    // Counts dialogs of type Form: only the first goes to Act, so a later dialog of the same type
    // goes to Nested like any other.
    int shown = 0;
    TModalRunnerScope runner([&](QDialog* form) {
      // The template argument must be given explicitly, since a lambda cannot deduce Form through
      // std::function.
      if (auto* f = dynamic_cast<Form*>(form); f && shown++ == 0) return Act(*f);
      if (Nested) return Nested(form);
      ADD_FAILURE() << "unexpected dialog " << form->objectName().toStdString();
      return mrCancel;
    });
    return EditLXRControl(Object);
  }
  static TModalResult Close(TfrmControl& f, bool Ok) {
    (Ok ? f.btnOk : f.btnCancel)->click();
    return TModalResult(f.result());
  }
  void AddGroup(const QString& Expr) {
    int header = -1, footer = -1;
    // Adds a group on Expr so it appears among the calculation's reset groups; the header and
    // footer indexes it returns are not used.
    Report.AddGroup(header, footer, false, false, false, 0, Expr);
  }

  TLXReport Report{nullptr};
  TMemDataSet* Orders = nullptr;
  TLXRLabel* Label = nullptr;
  TLXRExpression* Expression = nullptr;
  TLXRSysData* SysData = nullptr;
};

// --- Plain functions ------------------------------------------------------------------------

TEST_F(LabelDialogs, TheFormatFollowsTheKindUntilTheUserChangesIt) {
  // Format is the shown format, Old and New the kind before and after as integers, After the
  // expected format.
  struct Case {
    QString Format;
    int Old, New;
    QString After;
  } cases[] = {
      {kPageNoFormat, sdPageNo, sdDate, "@D @DS "},
      {"", sdPageNo, sdTime, "@T @TS "},
      {"@N @ND2 ", sdPageNo, sdDate, "@N @ND2 "},
      {"@C @U ", -1, sdAuthor, "@C "},
      {"@D @DS ", sdDate, sdDate, "@D @DS "},
      {"@D @DS ", sdDate, -1, "@D @DS "},
      {"@D @DS ", sdDate, 15, "@D @DS "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE((c.Format + " " + QString::number(c.Old) + "->" + QString::number(c.New))
                     .toStdString());
    EXPECT_EQ(FormatAfterKindChange(c.Format, c.Old, c.New), c.After);
  }
  // An empty expression format is stored as "@C "; any other is kept.
  EXPECT_EQ(StoredExpressionFormat(""), "@C ");
  EXPECT_EQ(StoredExpressionFormat("@N "), "@N ");
}

TEST_F(LabelDialogs, FullTextLinesAndAngles) {
  // Text is the stored text, Shown the lines the editor shows, Back the text written back from
  // those lines.
  struct Lines {
    QString Text;
    QStringList Shown;
    QString Back;
  } lines[] = {
      {"", {}, ""},
      {"One", {"One"}, "One\r\n"},
      {"One\r\nTwo\r\n", {"One", "Two"}, "One\r\nTwo\r\n"},
      {"One\nTwo\rThree", {"One", "Two", "Three"}, "One\r\nTwo\r\nThree\r\n"},
      {"One\r\n\r\nThree", {"One", "", "Three"}, "One\r\n\r\nThree\r\n"},
  };
  for (const Lines& l : lines) {
    SCOPED_TRACE(l.Text.toStdString());
    EXPECT_EQ(FullTextLines(l.Text), l.Shown);
    EXPECT_EQ(FullTextOf(l.Shown), l.Back);
    // Once written back, the text goes round unchanged.
    EXPECT_EQ(FullTextOf(FullTextLines(l.Back)), l.Back);
  }
  // Lenient is what the lenient reading gives; Strict tells whether the strict reading accepts the
  // text.
  struct Angle {
    QString Text;
    int Lenient;
    bool Strict;
  } angles[] = {{"45", 45, true}, {"0", 0, true}, {"", 0, false}, {"abc", 0, false},
                {"12.5", 0, false}, {"99999999999", 0, false}, {"-90", -90, true}};
  for (const Angle& a : angles) {
    SCOPED_TRACE(a.Text.toStdString());
    EXPECT_EQ(LenientAngle(a.Text), a.Lenient);
    if (a.Strict) {
      // Where the strict reading accepts, both readings agree.
      EXPECT_EQ(StrictAngle(a.Text, "Angle:"), a.Lenient);
    } else {
      try {
        StrictAngle(a.Text, "Angle:");
        // Reached only if StrictAngle did not throw.
        ADD_FAILURE() << "no error";
      } catch (const EConvertError& e) {
        // The message starts with the caption passed in, then the text in quotes.
        EXPECT_EQ(e.Message(), "Angle: '" + a.Text + "' is not a valid integer value");
      }
    }
  }
}

// --- Round trips ----------------------------------------------------------------------------

TEST_F(LabelDialogs, EveryLabelFieldMakesTheRoundTripAndCancelChangesNothing) {
  // Three states; the steps cycle through them and end by entering the state already stored.
  const TLabelState first = {"Customer", true, true, 0};
  const TLabelState second = {"Total of the order", false, true, 90};
  const TLabelState third = {"Page", true, false, 270};
  struct Step {
    TLabelState Stored, Entered;
  } steps[] = {{first, second}, {second, third}, {third, first}, {second, second}};
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::PrintToString(s.Entered));
    for (bool ok : {false, true}) {
      SCOPED_TRACE(ok ? "OK" : "Cancel");
      // Both passes start from the same stored state, so Cancel and OK are compared against the
      // same start.
      Put(*Label, s.Stored);
      const bool confirmed = Edit<TfrmLabel>(Label, [&](TfrmLabel& f) {
        EXPECT_EQ(f.TypeControl, tcLabel);
        EXPECT_EQ(f.edDisplayName->text(), s.Stored.DisplayName);
        // The dialog shows the angle as text, so it is compared as a number turned into text.
        EXPECT_EQ(f.SizeFields(), (TTextSizeFields{s.Stored.Stretch, s.Stored.WordWrap,
                                                   QString::number(s.Stored.Angle)}));
        f.edDisplayName->setText(s.Entered.DisplayName);
        EnterSizes(f, s.Entered);
        return Close(f, ok);
      });
      EXPECT_EQ(confirmed, ok);
      // OK stores everything entered; Cancel leaves the stored state.
      EXPECT_EQ(Get(*Label), ok ? s.Entered : s.Stored);
    }
  }
}

TEST_F(LabelDialogs, EveryExpressionFieldMakesTheRoundTripAndCancelChangesNothing) {
  // A group on the customer, so the calculation can reset at the end of that group.
  AddGroup("[Orders.Customer]");
  const TExpressionState first = {
      {"Orders.Amount", true, true, 0}, "Orders.Amount", "@C ", {ctNothing, rtEndReport, ""}};
  const TExpressionState second = {{"Sum of amounts", false, true, 90},
                                   "[Orders.Amount] * 2",
                                   "@N @NB ",
                                   {ctSum, rtEndGroup, "[Orders.Customer]"}};
  const TExpressionState third = {
      {"Customer", true, false, 45}, "Orders.Customer", "@C @U ", {ctCount, rtEndPage, ""}};
  struct Step {
    TExpressionState Stored, Entered;
  } steps[] = {{first, second}, {second, third}, {third, first}, {second, second}};
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::PrintToString(s.Entered));
    for (bool ok : {false, true}) {
      SCOPED_TRACE(ok ? "OK" : "Cancel");
      // Both passes start from the same stored expression.
      Put(*Expression, s.Stored);
      const bool confirmed = Edit<TfrmExpression>(
          Expression,
          [&](TfrmExpression& f) {
            EXPECT_EQ(f.TypeControl, tcExpression);
            // -1 stands for no system-data kind, since this is an expression.
            EXPECT_EQ(f.Fields(), (TExpressionFields{s.Stored.Expression, -1, s.Stored.Format,
                                                     {s.Stored.Label.Stretch,
                                                      s.Stored.Label.WordWrap,
                                                      QString::number(s.Stored.Label.Angle)}}));
            // The expression through the builder, the format through its dialog, the
            // calculation through its own.
            f.EditExpression = [&](QString& e, int, TLXRDataManager*, TCollection*,
                                   TCollection*) {
              // Replaces the expression builder: it gets the stored expression and hands back the
              // entered one.
              EXPECT_EQ(e, s.Stored.Expression);
              e = s.Entered.Expression;
              return true;
            };
            f.btnExpressionName->click();
            // The format and calculation buttons open their dialogs, which go to the nested
            // callback.
            f.btnFormatName->click();
            f.btnCalculation->click();
            f.edDisplayName->setText(s.Entered.Label.DisplayName);
            EnterSizes(f, s.Entered.Label);
            return Close(f, ok);
          },
          [&](QDialog* nested) {
            if (auto* format = dynamic_cast<TfrmFormat*>(nested)) {
              // The dialog shows the stored format and the user sets the controls to the new.
              EXPECT_EQ(format->edFormat->text(), s.Stored.Format);
              // Sets the format dialog's controls to the entered format, read on top of its
              // current state, then confirms.
              format->ShowState(
                  ReadFormatDialogState(s.Entered.Format, format->State(), FormatSettings()));
              format->btnOk->click();
              return TModalResult(format->result());
            }
            auto* calc = dynamic_cast<TfrmCalculation*>(nested);
            EXPECT_NE(calc, nullptr);
            if (!calc) return mrCancel;
            TLXRCalculation entered;
            entered.SetCalcType(s.Entered.Calc.Type);
            entered.SetResetType(s.Entered.Calc.Reset);
            entered.SetResetGroup(s.Entered.Calc.ResetGroup);
            // Fills the calculation dialog from the entered values and confirms without a button.
            calc->Object2Controls(&entered);
            return mrOk;
          });
      EXPECT_EQ(confirmed, ok);
      // Cancel must discard the builder's, the format dialog's and the calculation dialog's edits
      // too.
      EXPECT_EQ(Get(*Expression), ok ? s.Entered : s.Stored);
    }
  }
}

TEST_F(LabelDialogs, EverySystemDataFieldMakesTheRoundTripAndCancelChangesNothing) {
  const TSysDataState first = {{"Date", true, true, 0}, sdDate, "@D @DS "};
  const TSysDataState second = {{"Page number", false, true, 90}, sdPageNo, "@N @ND2 "};
  // The third state has an empty format, which must be stored as it is.
  const TSysDataState third = {{"Author", true, false, 180}, sdAuthor, ""};
  struct Step {
    TSysDataState Stored, Entered;
  } steps[] = {{first, second}, {second, third}, {third, first}, {second, second}};
  for (const Step& s : steps) {
    SCOPED_TRACE(testing::PrintToString(s.Entered));
    for (bool ok : {false, true}) {
      SCOPED_TRACE(ok ? "OK" : "Cancel");
      Put(*SysData, s.Stored);
      const bool confirmed = Edit<TfrmExpression>(SysData, [&](TfrmExpression& f) {
        EXPECT_EQ(f.TypeControl, tcSysData);
        // A system-data object shows no expression text; its kind goes in the kind slot.
        EXPECT_EQ(f.Fields(),
                  (TExpressionFields{"", int(s.Stored.Kind), s.Stored.Format,
                                     {s.Stored.Label.Stretch, s.Stored.Label.WordWrap,
                                      QString::number(s.Stored.Label.Angle)}}));
        // System data has neither a calculation nor an expression builder.
        EXPECT_FALSE(f.btnCalculation->isVisibleTo(&f));
        EXPECT_FALSE(f.btnExpressionName->isVisibleTo(&f));
        // The kind's index in the list is its enum value.
        f.cbExpression->setCurrentIndex(int(s.Entered.Kind));
        f.edFormat->setText(s.Entered.Format);
        f.edDisplayName->setText(s.Entered.Label.DisplayName);
        EnterSizes(f, s.Entered.Label);
        return Close(f, ok);
      });
      EXPECT_EQ(confirmed, ok);
      // A new kind names the object after itself, as the kind's setter does everywhere; the
      // format is the one shown, also an empty one.
      TSysDataState expected = ok ? s.Entered : s.Stored;
      // Only OK with another kind renames the object; e.g. from Date to page number the name
      // becomes GetSysDataName(0, sdPageNo), not the typed name.
      if (ok && s.Entered.Kind != s.Stored.Kind)
        expected.Label.DisplayName = GetSysDataName(0, s.Entered.Kind);
      EXPECT_EQ(Get(*SysData), expected);
    }
  }
}

// --- Edge cases -------------------------------------------------------------------------------

TEST_F(LabelDialogs, APageNumbersFormatFollowsItsKindUntilEditedByHand) {
  // A page-number object with its own kind's format.
  Put(*SysData, {{"PageNo", true, true, 0}, sdPageNo, kPageNoFormat});
  Edit<TfrmExpression>(SysData, [&](TfrmExpression& f) {
    EXPECT_EQ(f.cbExpression->currentText(), "PageNo");
    // The kind list holds all 15 kinds.
    EXPECT_EQ(f.cbExpression->count(), 15);
    // The untouched page-number format gives way to the date format, and the name follows the
    // kind.
    f.cbExpression->setCurrentIndex(int(sdDate));
    EXPECT_EQ(f.edFormat->text(), "@D @DS ");
    EXPECT_EQ(f.edDisplayName->text(), "Date");
    // Edited by hand: another kind keeps it.
    f.edFormat->setText("@D @DL ");
    // The hand-edited format stays when the kind changes again, though the name still follows.
    f.cbExpression->setCurrentIndex(int(sdTime));
    EXPECT_EQ(f.edFormat->text(), "@D @DL ");
    EXPECT_EQ(f.edDisplayName->text(), "Time");
    return Close(f, true);
  });
  // OK stores the last kind with the hand-edited format.
  EXPECT_EQ(SysData->SysData(), sdTime);
  EXPECT_EQ(SysData->Format(), "@D @DL ");
}

TEST_F(LabelDialogs, TheExpressionListHasAFreeFirstItem) {
  const QStringList fields = {"Orders.Customer", "Orders.Amount"};
  // Stored and Built are the expression before and from the builder; Items and Selected the list
  // and its index before and after.
  struct Case {
    QString Stored;
    QStringList Items;
    int Selected;
    QString Built;  // what the builder returns
    QStringList ItemsAfter;
    int SelectedAfter;
  } cases[] = {
      {"[Orders.Amount] * 2", QStringList{"[Orders.Amount] * 2"} + fields, 0, "Orders.Customer",
       QStringList{""} + fields, 1},
      {"Orders.Amount", QStringList{""} + fields, 2, "Trim([Orders.Customer])",
       QStringList{"Trim([Orders.Customer])"} + fields, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Stored.toStdString());
    // The name and the hint are set apart from the expression, so both can be checked afterwards.
    Put(*Expression, {{"Expression3", true, true, 0}, c.Stored, "@C ", {}});
    Expression->SetHint("Total");
    Edit<TfrmExpression>(Expression, [&](TfrmExpression& f) {
      EXPECT_EQ(Items(f.cbExpression), c.Items);
      EXPECT_EQ(f.cbExpression->currentIndex(), c.Selected);
      f.EditExpression = [&](QString& e, int, TLXRDataManager*, TCollection*, TCollection*) {
        e = c.Built;
        return true;
      };
      f.btnExpressionName->click();
      EXPECT_EQ(Items(f.cbExpression), c.ItemsAfter);
      EXPECT_EQ(f.cbExpression->currentIndex(), c.SelectedAfter);
      // An automatic name follows the new text; a hint of the user's own stays.
      EXPECT_EQ(f.edDisplayName->text(), c.Built);
      EXPECT_EQ(f.edHint->text(), "Total");
      // Choosing a listed field names the object after it too.
      f.cbExpression->setCurrentIndex(2);
      // Index 2 is Orders.Amount, behind the free item and Orders.Customer.
      EXPECT_EQ(f.edDisplayName->text(), "Orders.Amount");
      return Close(f, true);
    });
    // Whatever the builder did, the last choice, Orders.Amount, is stored and names the object.
    EXPECT_EQ(Expression->Expression(), "Orders.Amount");
    EXPECT_EQ(Expression->DisplayName(), "Orders.Amount");
  }
}

TEST_F(LabelDialogs, TheCalculationDialogOffersTheReportsGroupsAndVariables) {
  struct Case {
    // Groups and Variables are added to the report; Resets is the reset list expected; the flags
    // tell whether the group and variable options are enabled.
    const char* Name;
    QStringList Groups, Variables;
    QStringList Resets;
    bool GroupChange, VariableChange;
  } cases[] = {
      {"a report without groups or variables", {}, {}, {"End Of Report", "End Of Page"}, false,
       false},
      {"two groups and a variable",
       {"[Orders.Customer]", "[Orders.Region]"},
       {"Total"},
       {"End Of Report", "End Of Page", QString(34, QChar(0x2014)), "End Of Group:",
        "[Orders.Customer]", "[Orders.Region]"},
       true,
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Each test gets a fresh fixture; the first case adds nothing, so the second case's report
    // holds only its own groups and variable.
    for (const QString& g : c.Groups) AddGroup(g);
    for (const QString& v : c.Variables) Report.Variables()->Add()->SetName(v);
    // A sum, so its method button must come up checked.
    Put(*Expression, {{"Sum", true, true, 0}, "[Orders.Amount]", "@N ", {ctSum, rtEndReport, ""}});
    int opened = 0;
    Edit<TfrmExpression>(
        Expression,
        [&](TfrmExpression& f) {
          f.btnCalculation->click();
          return Close(f, true);
        },
        [&](QDialog* nested) {
          auto* calc = dynamic_cast<TfrmCalculation*>(nested);
          EXPECT_NE(calc, nullptr);
          if (!calc) return mrCancel;
          // Counts the calculation dialogs that reached here; one click must open exactly one.
          ++opened;
          EXPECT_EQ(Items(calc->cbResetType), c.Resets);
          EXPECT_EQ(Items(calc->cbGroupChange), c.Groups);
          EXPECT_EQ(Items(calc->cbVariableChange), c.Variables);
          EXPECT_EQ(calc->rbGroupChange->isEnabled(), c.GroupChange);
          EXPECT_EQ(calc->rbVariableChange->isEnabled(), c.VariableChange);
          // The method buttons are indexed by calculation type.
          EXPECT_TRUE(calc->rbMethod[int(ctSum)]->isChecked());
          return mrOk;
        });
    EXPECT_EQ(opened, 1);
  }
}

TEST_F(LabelDialogs, CancelAfterEditingTheCalculationKeepsTheObjectsCalculation) {
  // The object holds a sum reset at the end of each page.
  Put(*Expression, {{"Sum", true, true, 0}, "[Orders.Amount]", "@N ", {ctSum, rtEndPage, ""}});
  for (bool ok : {false, true}) {
    SCOPED_TRACE(ok ? "OK" : "Cancel");
    Edit<TfrmExpression>(
        Expression,
        [&](TfrmExpression& f) {
          // The first showing picks average; the dialog's working copy takes it at once.
          f.btnCalculation->click();
          // The working copy took the edit; a second showing starts from it.
          EXPECT_EQ(f.FCalc->CalcType(), ctAverage);
          // The second showing must start from the average in the working copy.
          f.btnCalculation->click();
          return Close(f, ok);
        },
        [&](QDialog* nested) {
          auto* calc = dynamic_cast<TfrmCalculation*>(nested);
          if (!calc) return mrCancel;
          calc->rbMethod[int(ctAverage)]->setChecked(true);
          // Index 0 of the reset list is End Of Report, hence the reset expected after OK.
          calc->cbResetType->setCurrentIndex(0);
          return mrOk;
        });
    // OK stores the working copy; Cancel keeps the object's own calculation.
    const TCalc expected = ok ? TCalc{ctAverage, rtEndReport, ""} : TCalc{ctSum, rtEndPage, ""};
    EXPECT_EQ(Get(*Expression).Calc, expected);
  }
}

TEST_F(LabelDialogs, TheFullTextButtonEditsTheTextInLines) {
  struct Case {
    const char* Name;
    QString Stored, Typed;
    TModalResult Result;
    QString After;
  } cases[] = {
      {"OK ends every line with CR LF", "Dear customer,\r\nthank you.\r\n",
       "Dear customer,\nthank you\nfor your order.", mrOk,
       "Dear customer,\r\nthank you\r\nfor your order.\r\n"},
      {"a one-line text gets its line end", "Total", "Total", mrOk, "Total\r\n"},
      {"Cancel keeps the text", "Total", "Other", mrCancel, "Total"},
  };
  // German captions, so the editor's title and Cancel button read in German.
  Report.Language()->SetLanguageID(lnGerman);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // The label's text is its display name.
    Put(*Label, {c.Stored, true, true, 0});
    QString shown;
    Edit<TfrmLabel>(
        Label,
        [&](TfrmLabel& f) {
          // Opens the full-text editor, which goes to the nested callback; its result is written
          // to the name edit.
          f.btnFullText->click();
          EXPECT_EQ(f.edDisplayName->text(), c.After);
          return Close(f, true);
        },
        [&](QDialog* nested) {
          auto* editor = dynamic_cast<TfrmControl*>(nested);
          EXPECT_NE(editor, nullptr);
          if (!editor) return mrCancel;
          // A plain editor: only the description page, no page headers, the name's caption.
          EXPECT_EQ(editor->windowTitle(), "Anzeigename:");
          EXPECT_EQ(editor->pcElement->currentWidget(), editor->tsComment);
          EXPECT_FALSE(editor->pcElement->tabBar()->isVisibleTo(editor));
          EXPECT_EQ(Caption(editor, "btnCancel"), "&Abbrechen");
          // Records the text shown, to compare it with the stored text split into lines.
          shown = editor->memoComment->toPlainText();
          editor->memoComment->setPlainText(c.Typed);
          if (c.Result == mrOk) {
            EXPECT_TRUE(editor->grab().save(ScreenshotFile("label-full-text.png")));
          }
          // Cancel returns without clicking, so the typed text is dropped.
          if (c.Result != mrOk) return c.Result;
          editor->btnOk->click();
          return TModalResult(editor->result());
        });
    // The editor shows the stored lines joined with LF.
    EXPECT_EQ(shown, FullTextLines(c.Stored).join('\n'));
    // The name stays unchanged after Cancel, since the outer dialog is always confirmed.
    EXPECT_EQ(Label->DisplayName(), c.After);
  }
}

TEST_F(LabelDialogs, ABadAngleKeepsTheDialogOpenAndStoresNothing) {
  const TLabelState stored = {"Heading", true, true, 90};
  // An empty text, letters, a fraction and an int overflow each fail the strict reading.
  for (const QString bad : {"", "abc", "4.5", "99999999999"}) {
    SCOPED_TRACE(bad.toStdString());
    Put(*Label, stored);
    // Records the message box the failed OK shows, instead of showing it.
    TDialogRecorder recorder;
    const bool confirmed = Edit<TfrmLabel>(Label, [&](TfrmLabel& f) {
      f.edDisplayName->setText("Renamed");
      f.cbStretch->click();
      f.cbWordWrap->click();
      f.edAngle->setText(bad);
      // OK with a bad angle must not close the dialog.
      f.btnOk->click();
      // Still open: the message said why, and the angle can be mended.
      EXPECT_EQ(f.result(), 0);
      EXPECT_EQ(recorder.CallsOf(dkMessageBox).size(), 1);
      // With a valid angle the dialog can close.
      f.edAngle->setText("180");
      // OK after mending only for the empty text; the others end with Cancel, so both endings are
      // covered.
      return Close(f, bad.isEmpty());
    });
    ASSERT_EQ(recorder.CallsOf(dkMessageBox).size(), 1);
    EXPECT_EQ(recorder.CallsOf(dkMessageBox)[0].Text,
              "Angle: '" + bad + "' is not a valid integer value");
    EXPECT_EQ(recorder.CallsOf(dkMessageBox)[0].Icon, mbiError);
    // After OK every edit is stored, both boxes toggled off and the mended angle; after Cancel
    // nothing is.
    const TLabelState expected = bad.isEmpty() ? TLabelState{"Renamed", false, false, 180} : stored;
    EXPECT_EQ(confirmed, bad.isEmpty());
    EXPECT_EQ(Get(*Label), expected);
  }
  // The after-edit step on its own raises before it writes anything.
  Put(*Label, stored);
  TfrmLabel form;
  // Makes edits and reports OK without clicking, so Execute's after-edit step meets the bad angle
  // itself.
  TModalRunnerScope runner([&](QDialog*) {
    form.edDisplayName->setText("Renamed");
    form.cbStretch->click();
    form.edAngle->setText("x");
    return mrOk;
  });
  // The conversion error escapes Execute.
  EXPECT_THROW(form.Execute(true, Label), EConvertError);
  // The name and the stretch box typed before the error are not written either.
  EXPECT_EQ(Get(*Label), stored);
}

TEST_F(LabelDialogs, EnterPressesOkWithTheEditsInProgress) {
  Put(*Label, {"Heading", true, true, 0});
  Put(*Expression, {{"Amount", true, true, 0}, "[Orders.Amount]", "@N ", {}});
  // The form is shown, the focus in an edit, Enter typed there: the default button takes it.
  EXPECT_TRUE(Edit<TfrmLabel>(Label, [&](TfrmLabel& f) {
    // Shown and activated, so the key events reach the focused edit.
    f.show();
    QApplication::setActiveWindow(&f);
    f.edAngle->setFocus();
    f.edAngle->selectAll();
    // Replaces the selected 0 with 45.
    QTest::keyClicks(f.edAngle, "45");
    // Return in an edit presses the default button, OK, storing the angle typed.
    QTest::keyClick(f.edAngle, Qt::Key_Return);
    f.hide();
    // The result OK set, 0 if Return did not press it.
    return TModalResult(f.result());
  }));
  EXPECT_EQ(Label->Angle(), 45);
  EXPECT_TRUE(Edit<TfrmExpression>(Expression, [&](TfrmExpression& f) {
    f.show();
    QApplication::setActiveWindow(&f);
    f.edDisplayName->setFocus();
    f.edDisplayName->selectAll();
    QTest::keyClicks(f.edDisplayName, "Net amount");
    QTest::keyClick(f.edDisplayName, Qt::Key_Return);
    f.hide();
    return TModalResult(f.result());
  }));
  // The name typed before Return is stored.
  EXPECT_EQ(Expression->DisplayName(), "Net amount");
}

// --- Captions and pictures ------------------------------------------------------------------

TEST_F(LabelDialogs, CaptionsFollowTheReportsLanguage) {
  struct Lang {
    TLXRLangID Id;
    // Captions of the three dialogs' titles and controls, and the first system-data kind, in each
    // language.
    QString Label, Expression, SysData, SizeGroup, Stretch, WordWrap, Angle, ExprLabel,
        SysLabel, Format, Calculation, FirstKind;
  } langs[] = {
      {lnEnglish, "Text properties", "Expression properties", "System data properties", " Size ",
       "Stretch", "Word wrap", "Angle:", "Expression:", "System data:", "Format:", "Calculation",
       "Date"},
      {lnGerman, "Text-Eigenschaften", "Ausdruck-Eigenschaften", "Systemdaten-Eigenschaften",
       " Größe ", "Strecken", "Zeilenumbruch", "Winkel:", "Ausdruck:", "Systemdaten:", "Format:",
       "Berechnung", "Datum"},
  };
  Put(*Label, {"Orders by category", true, true, 0});
  Put(*Expression, {{"Sum", true, true, 0}, "[Orders.Amount]", "@N @ND2 ", {ctSum, rtEndReport, ""}});
  Put(*SysData, {{"PageNo", true, true, 0}, sdPageNo, kPageNoFormat});
  for (const Lang& lang : langs) {
    SCOPED_TRACE(int(lang.Id));
    // The report's language decides the captions of the dialogs opened for its objects.
    Report.Language()->SetLanguageID(lang.Id);
    const bool english = lang.Id == lnEnglish;
    // The size group's captions, the same in all three dialogs.
    auto sizes = [&](QWidget* f) {
      EXPECT_EQ(Caption(f, "gbSizes"), lang.SizeGroup);
      EXPECT_EQ(Caption(f, "cbStretch"), lang.Stretch);
      EXPECT_EQ(Caption(f, "cbWordWrap"), lang.WordWrap);
      EXPECT_EQ(Caption(f, "lblAngle"), lang.Angle);
      EXPECT_EQ(Caption(f, "lblDisplayName"), english ? "Display Name:" : "Anzeigename:");
    };
    Edit<TfrmLabel>(Label, [&](TfrmLabel& f) {
      EXPECT_EQ(f.windowTitle(), lang.Label);
      // The full-text button shows the same text in every language.
      EXPECT_EQ(f.btnFullText->text(), "...");
      sizes(&f);
      EXPECT_FALSE(f.imgControl->pixmap().isNull());
      if (english) {
        EXPECT_TRUE(f.grab().save(ScreenshotFile("label-dialog.png")));
      }
      return mrCancel;
    });
    Edit<TfrmExpression>(Expression, [&](TfrmExpression& f) {
      EXPECT_EQ(f.windowTitle(), lang.Expression);
      EXPECT_EQ(Caption(&f, "lblExpression"), lang.ExprLabel);
      EXPECT_EQ(Caption(&f, "lblFormat"), lang.Format);
      EXPECT_EQ(Caption(&f, "btnCalculation"), lang.Calculation);
      EXPECT_TRUE(f.btnCalculation->isVisibleTo(&f));
      EXPECT_TRUE(f.btnExpressionName->isVisibleTo(&f));
      // The format edit is read-only; the format changes through its dialog.
      EXPECT_TRUE(f.edFormat->isReadOnly());
      sizes(&f);
      if (english) {
        EXPECT_TRUE(f.grab().save(ScreenshotFile("expression-dialog.png")));
      }
      return mrCancel;
    });
    Edit<TfrmExpression>(SysData, [&](TfrmExpression& f) {
      EXPECT_EQ(f.windowTitle(), lang.SysData);
      EXPECT_EQ(Caption(&f, "lblExpression"), lang.SysLabel);
      EXPECT_EQ(f.cbExpression->itemText(0), lang.FirstKind);
      // The stored page-number kind is selected on opening.
      EXPECT_EQ(f.cbExpression->currentIndex(), int(sdPageNo));
      sizes(&f);
      if (!english) {
        EXPECT_TRUE(f.grab().save(ScreenshotFile("sysdata-dialog-de.png")));
      }
      return mrCancel;
    });
  }
}

TEST_F(LabelDialogs, NoTextIsCutAndNothingOverlapsInAnyLanguage) {
  Put(*Label, {"Orders by category", true, true, 0});
  Put(*Expression, {{"Sum", true, true, 0}, "[Orders.Amount]", "@N @ND2 ", {ctSum, rtEndReport, ""}});
  Put(*SysData, {{"PageNo", true, true, 0}, sdPageNo, kPageNoFormat});
  auto check = [](TfrmControl& f, const char* shot) {
    // Shown so the layout is applied before the texts are measured.
    f.show();
    EXPECT_EQ(CutTextsInEveryLanguage(f), QStringList());
    EXPECT_EQ(MisplacedControlsOfPages(f.pcElement), QStringList());
    // Switches the captions to German and reloads them, so the screenshot shows the German dialog.
    f.LangShift = int(lnGerman);
    f.FillStringsFromRes();
    EXPECT_TRUE(f.grab().save(ScreenshotFile(shot)));
    return mrCancel;
  };
  Edit<TfrmLabel>(Label, [&](TfrmLabel& f) { return check(f, "label-dialog-de.png"); });
  Edit<TfrmExpression>(Expression, [&](TfrmExpression& f) {
    EXPECT_TRUE(f.btnExpressionName->isVisibleTo(&f));
    return check(f, "expression-dialog-de.png");
  });
  Edit<TfrmExpression>(SysData, [&](TfrmExpression& f) { return check(f, "sysdata-dialog-de.png"); });
}

TEST_F(LabelDialogs, TheDesignersStartRegistersBothDialogs) {
  // With no editors registered, editing a label returns false.
  UnRegisterBuiltInLXREditors();
  EXPECT_FALSE(EditLXRControl(Label));
  RegisterBuiltInLXREditors();
  for (TLXRControl* object : std::initializer_list<TLXRControl*>{Label, Expression, SysData}) {
    SCOPED_TRACE(object->ClassName().toStdString());
    QString opened;
    TModalRunnerScope runner([&](QDialog* form) {
      opened = form->windowTitle();
      return mrCancel;
    });
    // The runner cancels every dialog, so each edit returns false; only the title shows which
    // dialog opened.
    EXPECT_FALSE(EditLXRControl(object));
    EXPECT_EQ(opened, object == Label        ? "Text properties"
                      : object == Expression ? "Expression properties"
                                             : "System data properties");
  }
}

TEST_F(LabelDialogs, LaysOutEveryNamedControl) {
  // Both dialogs are made without an object, to check their layout as built.
  TfrmLabel label;
  TfrmExpression expression;
  for (TfrmControl* f : std::initializer_list<TfrmControl*>{&label, &expression}) {
    const char* names[] = {"gbSizes", "cbStretch", "cbWordWrap", "lblAngle", "edAngle"};
    for (const char* name : names) EXPECT_NE(f->findChild<QWidget*>(name), nullptr) << name;
    // Nothing of the General page lies outside it, nor over another control.
    QList<QRect> placed;
    // The direct children of the General page must stay inside it, 28 pixels above its bottom, and
    // none may overlap another.
    for (QWidget* w : f->tsGeneral->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      SCOPED_TRACE(w->objectName().toStdString());
      EXPECT_LE(w->geometry().bottom(), f->pcElement->height() - 28);
      for (const QRect& r : placed) EXPECT_FALSE(r.intersects(w->geometry()));
      placed << w->geometry();
    }
  }
  for (const char* name : {"btnFullText"})
    EXPECT_NE(label.findChild<QWidget*>(name), nullptr) << name;
  for (const char* name : {"pnlExpression", "lblExpression", "cbExpression", "btnExpressionName",
                           "lblFormat", "edFormat", "btnFormatName", "btnCalculation"})
    EXPECT_NE(expression.findChild<QWidget*>(name), nullptr) << name;
  // Without an object the angle shows 0 and the expression buttons stay hidden.
  EXPECT_EQ(expression.edAngle->text(), "0");
  EXPECT_FALSE(expression.btnExpressionName->isVisibleTo(&expression));
  EXPECT_FALSE(expression.btnCalculation->isVisibleTo(&expression));
  // Digits only, right-aligned.
  for (QLineEdit* angle : {label.edAngle, expression.edAngle}) {
    EXPECT_TRUE(angle->alignment() & Qt::AlignRight);
    angle->clear();
    // Minus and letters are refused, so of "-1a2" only "12" is left.
    QTest::keyClicks(angle, "-1a2");
    EXPECT_EQ(angle->text(), "12");
  }
}

}  // namespace
}  // namespace lxr
