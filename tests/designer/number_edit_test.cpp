// The numeric edit: which typed characters it takes, how it reads and writes its number, and
// that it keeps the focus while its value is out of range.
#include "designer/widgets/number_edit.h"

#include <gtest/gtest.h>

#include <QTest>
#include <QVBoxLayout>
#include <memory>

#include "platform/core/exceptions.h"
#include "platform/core/sysutils.h"
#include "platform/ui/dialog_recorder.h"

namespace lxr {
namespace {

TEST(NumberEdit, StartsAtZeroRightAligned) {
  TLXNumberEdit edit;
  EXPECT_EQ(edit.text(), "0");
  EXPECT_EQ(edit.Value(), 0);
  EXPECT_EQ(edit.MinValue(), -999999999);
  EXPECT_EQ(edit.MaxValue(), 999999999);
  EXPECT_FALSE(edit.IntegerOnly());
  EXPECT_TRUE(edit.alignment() & Qt::AlignRight);
}

// Each typed decimal or thousands separator is shown as the locale's decimal separator, and once
// the text holds one, further separators are refused, as "1.5.2" becoming "1.52" shows. Exponent
// letters and signs are kept, and any other letter, space or slash is dropped.
TEST(NumberEdit, TypedSeparatorsBecomeTheLocalesAndOnlyOneIsTaken) {
  struct Case {
    QChar Decimal;
    const char* Typed;
    const char* Text;
    double Value;
  };
  const Case cases[] = {
      {u'.', "1,5", "1.5", 1.5},      {u'.', "1.5.2", "1.52", 1.52},
      {u',', "1.5", "1,5", 1.5},      {u'.', "-1e-5", "-1e-5", -1e-5},
      {u'.', "+2E+3", "+2E+3", 2000}, {u'.', "1a2 x/3", "123", 123},
  };
  for (const Case& c : cases) {
    TFormatSettings settings = FormatSettings();
    settings.DecimalSeparator = c.Decimal;
    // The thousands separator is set to the other character so that it never equals the decimal
    // one in a case.
    settings.ThousandSeparator = c.Decimal == u',' ? u'.' : u',';
    TFormatSettingsGuard guard(settings);
    // The edit is built while the guard is alive, so it reads the case's separators.
    TLXNumberEdit edit;
    // Clearing removes the starting "0", so the typed characters are not appended to it.
    edit.clear();
    QTest::keyClicks(&edit, c.Typed);
    EXPECT_EQ(edit.text(), c.Text) << c.Typed;
    EXPECT_DOUBLE_EQ(edit.Value(), c.Value) << c.Typed;
  }
}

TEST(NumberEdit, IntegerOnlyTakesDigitsAndSigns) {
  TLXNumberEdit edit;
  edit.SetIntegerOnly(true);
  edit.clear();
  // Integer-only mode refuses the exponent letter and both separators, but it still takes a sign
  // in any position, even after the digits.
  QTest::keyClicks(&edit, "-12e.,3+");
  EXPECT_EQ(edit.text(), "-123+");
  // The key filter lets "-123+" through, yet it does not parse as an integer, so both readers give
  // 0.
  EXPECT_EQ(edit.Value(), 0);  // not an integer
  EXPECT_EQ(edit.GetIntValue(), 0);
  edit.setText("-123");
  EXPECT_EQ(edit.Value(), -123);
  EXPECT_EQ(edit.GetIntValue(), -123);
  edit.setText("1.5");
  // Text set directly skips the key filter, but Value still reads a non-integer as 0.
  EXPECT_EQ(edit.Value(), 0);
}

TEST(NumberEdit, ShortcutsAndEditingKeysStillWork) {
  TLXNumberEdit edit;
  edit.setText("12");
  QTest::keyClick(&edit, Qt::Key_Backspace);
  EXPECT_EQ(edit.text(), "1");
  QTest::keyClick(&edit, Qt::Key_A, Qt::ControlModifier);
  EXPECT_EQ(edit.selectedText(), "1");
  QTest::keyClick(&edit, Qt::Key_Home);
  QTest::keyClicks(&edit, "9");
  EXPECT_EQ(edit.text(), "91");
}

TEST(NumberEdit, KeyPressEventSeesAndMayDropTheCharacter) {
  TLXNumberEdit edit;
  edit.clear();
  QString seen;
  // The handler gets the character by reference; setting it to a null QChar drops it.
  edit.OnKeyPress = [&](QWidget*, QChar& key) {
    seen += key;
    if (key == u'7') key = QChar();
  };
  QTest::keyClicks(&edit, "1x7,2");
  // The typed comma arrives already converted to the decimal separator.
  EXPECT_EQ(seen, "17.2");  // the refused x never reaches it
  EXPECT_EQ(edit.text(), "1.2");
}

TEST(NumberEdit, ValueReadsAndWritesTheText) {
  TLXNumberEdit edit;
  int changes = 0;
  edit.OnChange = [&](QWidget*) { ++changes; };
  edit.SetValue(2.5);
  EXPECT_EQ(edit.text(), "2.5");
  EXPECT_EQ(changes, 1);
  edit.SetValue(1e20);
  // Large values are written in exponent form.
  EXPECT_EQ(edit.text(), "1E20");
  edit.setText("abc");
  EXPECT_EQ(edit.Value(), 0);
  edit.clear();
  EXPECT_EQ(edit.Value(), 0);
  // An empty text is written even for 0.
  edit.SetValue(0);
  EXPECT_EQ(edit.text(), "0");

  // The same value again leaves the text, caret and selection alone.
  edit.setText("2.50");
  edit.setSelection(1, 2);
  changes = 0;
  // 2.5 equals what "2.50" reads as, so nothing is rewritten and OnChange does not fire.
  edit.SetValue(2.5);
  EXPECT_EQ(edit.text(), "2.50");
  EXPECT_EQ(edit.selectedText(), ".5");
  EXPECT_EQ(changes, 0);
}

TEST(NumberEdit, RangeErrorNamesValueAndBounds) {
  TLXNumberEdit edit;
  edit.SetMaxValue(100);
  edit.setText("150");
  try {
    edit.CheckRange();
    FAIL() << "no range error";
  } catch (const ERangeError& error) {
    // The value and both bounds are printed with two decimals and thousands grouping.
    EXPECT_EQ(error.Message(), "Value 150.00 out of range -999,999,999.00..100.00");
  }
  edit.setText("100");
  EXPECT_NO_THROW(edit.CheckRange());
  // Not a number reads as 0, which this range takes.
  edit.setText("x");
  EXPECT_NO_THROW(edit.CheckRange());
  edit.SetMinValue(1);
  // "x" reads as 0, which is below the new minimum of 1.
  EXPECT_THROW(edit.CheckRange(), ERangeError);
}

// The form owns both edits through the layout. The window must be shown and active before any
// focus checks can pass.
struct NumberEditFormTest : ::testing::Test {
  void SetUp() override {
    auto* layout = new QVBoxLayout(&form);
    first = new TLXNumberEdit;
    second = new TLXNumberEdit;
    layout->addWidget(first);
    layout->addWidget(second);
    form.show();
    form.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&form));
    first->setFocus(Qt::OtherFocusReason);
    ASSERT_TRUE(first->hasFocus());
  }
  QWidget form;
  TLXNumberEdit* first;
  TLXNumberEdit* second;
};

TEST_F(NumberEditFormTest, EnterMovesToTheNextControl) {
  first->setText("12");
  // Return moves the focus to the next control and leaves the typed text as it was.
  QTest::keyClick(first, Qt::Key_Return);
  EXPECT_TRUE(second->hasFocus());
  EXPECT_EQ(first->text(), "12");
  // Entering selects the whole text.
  EXPECT_EQ(second->selectedText(), "0");
}

TEST_F(NumberEditFormTest, LeavingOutOfRangeKeepsTheFocusAndSaysWhy) {
  // The recorder captures each message box as a call with its text and icon.
  TDialogRecorder boxes;
  first->SetMaxValue(100);
  first->setText("150");
  // Leaving the edit runs the range check. Since 150 is above 100, the focus stays put and one
  // error box is raised.
  second->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(first->hasFocus());
  ASSERT_EQ(boxes.Calls.size(), 1);
  EXPECT_EQ(boxes.Calls[0].Text, "Value 150.00 out of range -999,999,999.00..100.00");
  EXPECT_EQ(boxes.Calls[0].Icon, mbiError);
  // The out-of-range text is left as typed.
  EXPECT_EQ(first->text(), "150");

  first->setText("99");
  // Now that the value is in range, the focus moves on and no new box appears.
  second->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(second->hasFocus());
  EXPECT_EQ(boxes.Calls.size(), 1);
}

}  // namespace
}  // namespace lxr
