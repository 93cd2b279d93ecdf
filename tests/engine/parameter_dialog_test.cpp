/*
 * Tests the report's parameter dialog through AskParameters. In SetUp a TModalRunnerScope handler
 * takes each dialog in place of its modal loop, counts it in Shown, keeps it in Form and answers
 * with OnShow's result. Each test therefore reads or edits the dialog's widgets inside OnShow,
 * then checks the parameters' values after AskParameters returns. Widgets are found by object
 * name, edtParameterN and lblParameterN, where N is the parameter's index in the report's
 * collection. The last test drops the handler and drives the dialog's real modal loop with a
 * timer.
 */
#include "engine/ui/parameter_dialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <functional>
#include <memory>

#include "engine/report.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/ui/form.h"
#include "tests/platform/modal_watchdog.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

class ParameterDialogTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Report = std::make_unique<TLXReport>(nullptr);
    // The handler answers mrOk when a test has set no OnShow, so tests that only count shows need
    // not set one.
    Modal = std::make_unique<TModalRunnerScope>([this](QDialog* form) {
      ++Shown;
      Form = form;
      return OnShow ? OnShow(form) : mrOk;
    });
  }
  void TearDown() override { Modal.reset(); }

  // Names and labels are built from the collection index, so parameter N's widgets are
  // edtParameterN and lblParameterN. The default items fill the prompt values that combo and list
  // editors show, and the default mode asks always.
  TLXRParameter* Param(TLXRParameterEditor editor, const Variant& value,
                       TLXRParameterMode mode = pmAskAlways,
                       const QStringList& items = {"North", "South", "East"}) {
    TLXRParameter* p = Report->Parameters()->Add();
    p->SetName(QStringLiteral("P%1").arg(p->Index()));
    p->SetDisplayLabel(QStringLiteral("Label %1").arg(p->Index()));
    p->SetParameterEditor(editor);
    p->SetParameterMode(mode);
    p->SetValue(value);
    for (const QString& item : items) p->ParamPromptValues()->Add(item);
    return p;
  }

  template <class T>
  static T* Child(QDialog* form, const QString& name) {
    return form->findChild<T*>(name);
  }
  // Null when the parameter at that index is not asked, since such a parameter gets no row.
  static QWidget* Editor(QDialog* form, int index) {
    return Child<QWidget>(form, QStringLiteral("edtParameter%1").arg(index));
  }
  // The rows of a list box that are selected (not merely current).
  static QList<int> SelectedRows(QListWidget* list) {
    // Reads selectedItems rather than currentRow, because a row can be current without being
    // selected.
    QList<int> rows;
    for (QListWidgetItem* item : list->selectedItems()) rows.append(list->row(item));
    return rows;
  }

  std::unique_ptr<TLXReport> Report;
  std::unique_ptr<TModalRunnerScope> Modal;
  std::function<TModalResult(QDialog*)> OnShow;
  QDialog* Form = nullptr;
  int Shown = 0;
};

// Under pmAskAlways a parameter is asked whatever its value. Under pmAskUndefined it is asked only
// when the value is Null or unassigned, so empty text and False count as values. MustAskParameter
// and the dialog's showing are checked to agree.
TEST_F(ParameterDialogTest, AsksAlwaysOrWhileTheValueIsUnassignedOrNull) {
  struct Case {
    const char* Name;
    TLXRParameterMode Mode;
    Variant Value;
    bool Asked;
  } cases[] = {
      {"always, value set", pmAskAlways, Variant("x"), true},
      {"always, Null", pmAskAlways, Variant::Null(), true},
      {"undefined, value set", pmAskUndefined, Variant(5), false},
      {"undefined, empty text is a value", pmAskUndefined, Variant(""), false},
      {"undefined, False is a value", pmAskUndefined, Variant(false), false},
      {"undefined, Null", pmAskUndefined, Variant::Null(), true},
      {"undefined, unassigned", pmAskUndefined, Variant(), true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Clearing the collection and Shown per case keeps an earlier case's parameter from being
    // asked again.
    Report->Parameters()->Clear();
    Shown = 0;
    TLXRParameter* p = Param(peEdit, c.Value, c.Mode);
    EXPECT_EQ(MustAskParameter(*p), c.Asked);
    OnShow = [](QDialog*) { return mrOk; };
    EXPECT_TRUE(Report->AskParameters());
    EXPECT_EQ(Shown, c.Asked ? 1 : 0) << "the dialog shows only when something is asked";
  }
}

// Parameter 1 holds 12 under pmAskUndefined, so it gets neither editor nor label and keeps 12.
// Parameter 2 is Null, so it is asked, and OK with nothing typed writes empty text over the Null.
TEST_F(ParameterDialogTest, OnlyAskedParametersGetEditorsAndTheOthersKeepTheirValues) {
  Param(peEdit, Variant("a"), pmAskAlways);
  Param(peEdit, Variant(12), pmAskUndefined);
  Param(peEdit, Variant::Null(), pmAskUndefined);
  OnShow = [](QDialog* form) {
    EXPECT_NE(Editor(form, 0), nullptr);
    EXPECT_EQ(Editor(form, 1), nullptr);
    EXPECT_EQ(Child<QLabel>(form, "lblParameter1"), nullptr);
    EXPECT_NE(Editor(form, 2), nullptr);
    return mrOk;
  };
  EXPECT_TRUE(Report->AskParameters());
  EXPECT_EQ(Shown, 1);
  EXPECT_TRUE(Report->Parameters()->GetParameter(1)->Value().Identical(Variant(12)));
  EXPECT_TRUE(Report->Parameters()->GetParameter(2)->Value().Identical(Variant("")))
      << "an asked edit writes its (empty) text";
}

// With nothing to ask, the dialog never shows and AskParameters still answers true.
TEST_F(ParameterDialogTest, NothingToAskShowsNothingAndAnswersTrue) {
  EXPECT_TRUE(Report->AskParameters()) << "no parameters at all";
  Param(peCheckBox, Variant(true), pmAskUndefined);
  EXPECT_TRUE(Report->AskParameters());
  EXPECT_EQ(Shown, 0);
}

// Rows start at top 8, and each next row starts 10 below the previous editor's bottom: 8+21+10=39,
// 39+89+10=138, 138+17+10=165, 165+21+10=196. The unasked parameter 2 takes no space. Labels sit 4
// below their row's top, and the buttons sit at 313, 20 below the last editor's bottom at 293.
TEST_F(ParameterDialogTest, RowsStackByEditorHeightWithTheButtonsBelow) {
  Param(peEdit, Variant("a"));                    // 0: height 21
  Param(peMemo, Variant("b"));                    // 1: height 89
  Param(peEdit, Variant("set"), pmAskUndefined);  // 2: not asked, takes no row
  Param(peCheckBox, Variant(true));               // 3: height 17
  Param(peCombobox, Variant(0));                  // 4: height 21
  Param(peListBox, Variant(0));                   // 5: height 97
  OnShow = [](QDialog* form) {
    struct Row {
      int Index;
      int Top;
      int Height;
    } rows[] = {{0, 8, 21}, {1, 39, 89}, {3, 138, 17}, {4, 165, 21}, {5, 196, 97}};
    for (const Row& r : rows) {
      SCOPED_TRACE(r.Index);
      auto* label = Child<QLabel>(form, QStringLiteral("lblParameter%1").arg(r.Index));
      QWidget* editor = Editor(form, r.Index);
      if (!label || !editor) {
        ADD_FAILURE() << "row missing";
        continue;
      }
      EXPECT_EQ(label->geometry(), QRect(5, r.Top + 4, 100, 13));
      EXPECT_EQ(label->text(), QStringLiteral("Label %1").arg(r.Index));
      EXPECT_TRUE(label->alignment() & Qt::AlignRight);
      EXPECT_FALSE(label->wordWrap());
      EXPECT_EQ(label->property("Tag").toInt(), r.Index);
      EXPECT_EQ(editor->geometry(), QRect(110, r.Top, 100, r.Height));
      EXPECT_EQ(editor->property("Tag").toInt(), r.Index);
    }
    auto* ok = Child<QPushButton>(form, "btnOk");
    auto* cancel = Child<QPushButton>(form, "btnCancel");
    // The comma expression records the failure and returns mrCancel before any null button is
    // dereferenced.
    if (!ok || !cancel) return ADD_FAILURE() << "buttons missing", mrCancel;
    EXPECT_EQ(ok->geometry(), QRect(65, 313, 75, 25));
    EXPECT_EQ(cancel->geometry(), QRect(145, 313, 75, 25));
    EXPECT_TRUE(ok->isDefault());
    EXPECT_EQ(form->size(), QSize(225, 303 + 45));
    EXPECT_EQ(form->windowTitle(), "Report parameters");
    EXPECT_EQ(ok->text(), "&OK");
    EXPECT_EQ(cancel->text(), "&Cancel");
    EXPECT_FALSE(form->windowFlags() & Qt::WindowMinimizeButtonHint);
    return mrOk;
  };
  EXPECT_TRUE(Report->AskParameters());
  EXPECT_EQ(Shown, 1);
}

// The report's language, set before the dialog shows, decides its title and button captions.
TEST_F(ParameterDialogTest, CaptionsFollowTheReportsLanguage) {
  Report->Language()->SetLanguageID(lnGerman);
  Param(peEdit, Variant("a"));
  OnShow = [](QDialog* form) {
    EXPECT_EQ(form->windowTitle(), "Berichtsparameter");
    EXPECT_EQ(Child<QPushButton>(form, "btnCancel")->text(), "&Abbrechen");
    return mrOk;
  };
  EXPECT_TRUE(Report->AskParameters());
}

// Every case cancels, so AskParameters answers false and only the editors' starting state is
// checked. An edit shows a number as its text, and Null or unassigned as empty text. A check box
// is checked for True or any nonzero number, and unchecked for zero, Null or unassigned.
TEST_F(ParameterDialogTest, TextEditorsAndCheckBoxesStartFromTheValue) {
  struct Case {
    const char* Name;
    TLXRParameterEditor Kind;
    Variant Value;
    QString Text;  // edit and memo
    bool Checked;  // check box
  } cases[] = {
      {"edit, integer", peEdit, Variant(42), "42", false},
      {"edit, Null", peEdit, Variant::Null(), "", false},
      {"edit, unassigned", peEdit, Variant(), "", false},
      {"memo, two lines", peMemo, Variant("one\ntwo"), "one\ntwo", false},
      {"check box, True", peCheckBox, Variant(true), "", true},
      {"check box, nonzero number", peCheckBox, Variant(3), "", true},
      {"check box, zero", peCheckBox, Variant(0), "", false},
      {"check box, Null", peCheckBox, Variant::Null(), "", false},
      {"check box, unassigned", peCheckBox, Variant(), "", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    Report->Parameters()->Clear();
    Param(c.Kind, c.Value);
    OnShow = [&c](QDialog* form) {
      QWidget* editor = Editor(form, 0);
      if (auto* edit = qobject_cast<QLineEdit*>(editor))
        EXPECT_EQ(edit->text(), c.Text);
      else if (auto* memo = qobject_cast<QPlainTextEdit*>(editor))
        EXPECT_EQ(memo->toPlainText(), c.Text);
      else if (auto* check = qobject_cast<QCheckBox*>(editor))
        EXPECT_EQ(check->isChecked(), c.Checked);
      else
        ADD_FAILURE() << "no editor of the expected kind";
      return mrCancel;
    };
    EXPECT_FALSE(Report->AskParameters());
  }
}

// A check box's value must convert to a boolean. Text such as "maybe" raises EVariantTypeCastError
// before the form is shown, so Shown stays 0.
TEST_F(ParameterDialogTest, ACheckBoxOverTextThatIsNoBooleanRaisesWithoutShowing) {
  Param(peCheckBox, Variant("maybe"));
  EXPECT_THROW(Report->AskParameters(), EVariantTypeCastError);
  EXPECT_EQ(Shown, 0);
}

// The value picks an item. 32-bit and small integers are indexes, while text and 64-bit integers
// are matched against item texts, so Int64 3 finds "3" at row 2. Null or unassigned picks the
// first item, and an out-of-range index or unknown text selects nothing. Combo and list run
// through the same cases.
TEST_F(ParameterDialogTest, ListAndComboSelectTheItemTheValueNames) {
  struct Case {
    const char* Name;
    Variant Value;
    QStringList Items;
    int Selected;  // -1: nothing
  } cases[] = {
      {"32-bit integer is an index", Variant(2), {"North", "South", "East"}, 2},
      {"small integer is an index", Variant::FromSmallint(1), {"North", "South", "East"}, 1},
      {"text names the item", Variant("South"), {"North", "South", "East"}, 1},
      {"a number held as text is text", Variant("2"), {"1", "2", "3"}, 1},
      {"a 64-bit integer is looked up as text", Variant::FromInt64(3), {"1", "2", "3"}, 2},
      {"Null picks the first item", Variant::Null(), {"North", "South"}, 0},
      {"unassigned picks the first item", Variant(), {"North", "South"}, 0},
      {"index past the end", Variant(3), {"North", "South", "East"}, -1},
      {"negative index", Variant(-1), {"North", "South", "East"}, -1},
      {"text not among the items", Variant("West"), {"North", "South", "East"}, -1},
      {"Null over no items", Variant::Null(), {}, -1},
  };
  for (TLXRParameterEditor kind : {peCombobox, peListBox}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(testing::Message() << (kind == peCombobox ? "combo: " : "list: ") << c.Name);
      Report->Parameters()->Clear();
      Param(kind, c.Value, pmAskAlways, c.Items);
      OnShow = [&c, kind](QDialog* form) {
        if (kind == peCombobox) {
          auto* combo = qobject_cast<QComboBox*>(Editor(form, 0));
          if (!combo) return ADD_FAILURE() << "no combo box", mrCancel;
          EXPECT_EQ(combo->count(), c.Items.size());
          EXPECT_EQ(combo->currentIndex(), c.Selected);
        } else {
          auto* list = qobject_cast<QListWidget*>(Editor(form, 0));
          if (!list) return ADD_FAILURE() << "no list box", mrCancel;
          EXPECT_EQ(list->count(), c.Items.size());
          // Only selected rows count, so a current but unselected row reads as nothing selected.
          EXPECT_EQ(SelectedRows(list), c.Selected < 0 ? QList<int>() : QList<int>{c.Selected});
        }
        return mrCancel;
      };
      EXPECT_FALSE(Report->AskParameters());
    }
  }
}

// On OK each editor writes a value of its own kind. Edits and memos write text and check boxes
// write a boolean. Combos and lists write the chosen item's text, not its index. The untouched
// list started at index 1, so it writes "South".
TEST_F(ParameterDialogTest, OkWritesEachEditorsValueBack) {
  TLXRParameter* edit = Param(peEdit, Variant(7));
  TLXRParameter* memo = Param(peMemo, Variant::Null());
  TLXRParameter* check = Param(peCheckBox, Variant(0));
  TLXRParameter* combo = Param(peCombobox, Variant(0));
  TLXRParameter* list = Param(peListBox, Variant("North"));
  TLXRParameter* untouched = Param(peListBox, Variant(1));
  OnShow = [](QDialog* form) {
    qobject_cast<QLineEdit*>(Editor(form, 0))->setText("12");
    qobject_cast<QPlainTextEdit*>(Editor(form, 1))->setPlainText("a\nb");
    qobject_cast<QCheckBox*>(Editor(form, 2))->setChecked(true);
    qobject_cast<QComboBox*>(Editor(form, 3))->setCurrentIndex(2);
    qobject_cast<QListWidget*>(Editor(form, 4))->setCurrentRow(1);
    return mrOk;
  };
  EXPECT_TRUE(Report->AskParameters());
  EXPECT_TRUE(edit->Value().Identical(Variant("12"))) << "text, whatever the value was before";
  EXPECT_TRUE(memo->Value().Identical(Variant("a\nb")));
  EXPECT_TRUE(check->Value().Identical(Variant(true)));
  EXPECT_TRUE(combo->Value().Identical(Variant("East")));
  EXPECT_TRUE(list->Value().Identical(Variant("South")));
  EXPECT_TRUE(untouched->Value().Identical(Variant("South")))
      << "an untouched list writes the text of the item its index selected";
}

// "West" matches no item, and 9 and -4 are out of range, so nothing is selected. OK then leaves
// each old value as it was, even for the list whose first row is made current.
TEST_F(ParameterDialogTest, ListOrComboWithNothingSelectedKeepsTheOldValue) {
  TLXRParameter* combo = Param(peCombobox, Variant("West"));
  TLXRParameter* list = Param(peListBox, Variant(9));
  TLXRParameter* focused = Param(peListBox, Variant(-4));
  OnShow = [](QDialog* form) {
    // Focus makes a row current without choosing it.
    auto* l = qobject_cast<QListWidget*>(Editor(form, 2));
    // NoUpdate moves the current index without selecting it, as keyboard focus would.
    l->selectionModel()->setCurrentIndex(l->model()->index(0, 0), QItemSelectionModel::NoUpdate);
    EXPECT_EQ(l->currentRow(), 0);
    return mrOk;
  };
  EXPECT_TRUE(Report->AskParameters());
  EXPECT_TRUE(combo->Value().Identical(Variant("West")));
  EXPECT_TRUE(list->Value().Identical(Variant(9)));
  EXPECT_TRUE(focused->Value().Identical(Variant(-4)));
}

// Cancel leaves every value as it was, Null included, although the form's editors were changed.
TEST_F(ParameterDialogTest, CancelAnswersFalseAndChangesNothing) {
  TLXRParameter* edit = Param(peEdit, Variant(7));
  TLXRParameter* check = Param(peCheckBox, Variant::Null());
  TLXRParameter* list = Param(peListBox, Variant(0));
  OnShow = [](QDialog* form) {
    qobject_cast<QLineEdit*>(Editor(form, 0))->setText("changed");
    qobject_cast<QCheckBox*>(Editor(form, 1))->setChecked(true);
    qobject_cast<QListWidget*>(Editor(form, 2))->setCurrentRow(2);
    return mrCancel;
  };
  EXPECT_FALSE(Report->AskParameters());
  EXPECT_TRUE(edit->Value().Identical(Variant(7)));
  EXPECT_TRUE(check->Value().IsNull());
  EXPECT_TRUE(list->Value().Identical(Variant(0)));
}

// Without a test handler the form runs its own modal loop; its buttons end it.
TEST_F(ParameterDialogTest, TheRealModalLoopEndsWithTheButtonPressed) {
  // With the handler gone, AskParameters runs the dialog's own modal loop, which only a button
  // press can end.
  Modal.reset();
  const TModalWatchdog watchdog;
  TLXRParameter* p = Param(peEdit, Variant("old"));
  for (const char* button : {"btnCancel", "btnOk"}) {
    SCOPED_TRACE(button);
    // The zero-delay timer fires once the modal loop is running, types into the edit and clicks
    // the button. Cancel runs first and keeps "old", so the final "new" can only come from the OK
    // run.
    QTimer::singleShot(0, [button] {
      auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget());
      if (!form) return ADD_FAILURE() << "no modal form";
      qobject_cast<QLineEdit*>(Editor(form, 0))->setText("new");
      Child<QPushButton>(form, button)->click();
    });
    EXPECT_EQ(Report->AskParameters(), QByteArray(button) == "btnOk");
  }
  EXPECT_TRUE(p->Value().Identical(Variant("new")));
}

}  // namespace
}  // namespace lxr
