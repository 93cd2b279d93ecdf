// The display-format dialog: reading formats into its state and writing them back (without
// widgets), then the dialog itself offscreen: captions, pages and panels, OK and Cancel, the
// sample.
#include "designer/dialogs/format_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <functional>
#include <memory>

#include "designer/dialogs/format_dialog_state.h"
#include "engine/display_format.h"
#include "engine/utils.h"
#include "platform/core/sysutils.h"
#include "platform/ui/form.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {

// Lets gtest print a state when EXPECT_EQ fails. Strings are quoted, so a blank separator and an
// empty one look different in the output.
void PrintTo(const TFormatDialogState& s, std::ostream* os) {
  auto q = [](const QString& t) { return "'" + t.toStdString() + "'"; };
  *os << "{family " << int(s.Family) << " case " << int(s.Case) << " trim " << s.Trim << " mask "
      << q(s.Mask) << " | defnum " << s.DefaultNumber << " dec " << s.Decimals << " neg "
      << s.Negatives << " sep " << q(s.DecimalSeparator) << " th " << s.Thousands
      << q(s.ThousandSeparator) << " round " << s.RoundBy << " bz " << s.BlankZero << " lz "
      << s.LeadingZeros << " sci " << s.Scientific << " cur " << s.CurrencySign << " defcur "
      << s.DefaultCurrency << q(s.CurrencySymbol) << " " << s.CurrencyPosition1 << "/"
      << s.CurrencyPosition2 << " | date " << s.DateType << q(s.DateSeparator) << " o"
      << s.DateOrder << " d" << s.DateDay << " m" << s.DateMonth << " y" << s.DateYear << " w"
      << s.DateDW << q(s.DWSeparator) << " | time " << s.TimeType << " h12 " << s.Hour12
      << q(s.StringAM) << q(s.StringPM) << " i" << s.AMPMPosition << q(s.TimeSeparator) << " "
      << s.TimeHour << s.TimeMinute << s.TimeSecond << "}";
}

namespace {

using TEdit = std::function<void(TFormatDialogState&)>;

// Reading a format with no "@ND" still writes "@ND2", so the decimals of this base state are 2.
TFormatDialogState Base() { return DefaultFormatDialogState(TFormatSettings::Default(), 2); }

// Codes missing from the format keep the base values; for example "@N " changes only Family.
TFormatDialogState Read(const QString& format) {
  return ReadFormatDialogState(format, Base(), TFormatSettings::Default());
}

// A null edit gives the base state unchanged, which is what rows with nullptr expect.
TFormatDialogState Edited(const TEdit& edit) {
  TFormatDialogState s = Base();
  if (edit) edit(s);
  return s;
}

// Formats as the dialog writes them: each reads into the state shown and is written back
// unchanged.
struct TRoundTrip {
  // The exact string, including the trailing blank, that the writer must produce.
  const char* Format;
  // The changes to the base state that reading Format must give.
  TEdit State;
} const kRoundTrips[] = {
    {"@C ", nullptr},
    {"@C @U @Mmask text", [](auto& s) { s.Case = TFormatCase::Upper, s.Mask = "mask text"; }},
    {"@C @L @T ", [](auto& s) { s.Case = TFormatCase::Lower, s.Trim = true; }},
    {"@C @P @M(999) 000-0000;1;_", [](auto& s) { s.Case = TFormatCase::Proper, s.Mask = "(999) 000-0000;1;_"; }},
    {"@N ", [](auto& s) { s.Family = TFormatFamily::Number; }},
    {"@N @NS ", [](auto& s) { s.Family = TFormatFamily::Number, s.Scientific = true; }},
    {"@N @ND2 @NN3 @NS, @NR0.01 ",
     [](auto& s) {
       // "@ND2" turns off the default number. RoundBy indexes 14 powers of ten, from 0.0000001 at
       // index 0 to 1000000 at index 13, so "@NR0.01" is index 5.
       s.Family = TFormatFamily::Number, s.DefaultNumber = false, s.Decimals = 2;
       s.Negatives = 3, s.DecimalSeparator = ",", s.RoundBy = 5;
     }},
    {"@N @ND0 @NN0 @NS. @NT' @NR1000000 @NB @NL @NS @CT @CS€ @CP3 @CN15 ",
     [](auto& s) {
       // "@NS" appears twice. "@NS." sets the decimal separator, and the bare "@NS" near the end
       // sets Scientific. "@NR1000000" is the last round-by index, 13.
       s.Family = TFormatFamily::Number, s.DefaultNumber = false, s.Decimals = 0;
       s.Negatives = 0, s.Thousands = true, s.ThousandSeparator = "'", s.RoundBy = 13;
       s.BlankZero = s.LeadingZeros = s.Scientific = s.CurrencySign = true;
       s.DefaultCurrency = false, s.CurrencySymbol = "€", s.CurrencyPosition1 = 3;
       s.CurrencyPosition2 = 15;
     }},
    // A blank thousands separator is the code without argument.
    {"@N @ND9 @NN2 @NS, @NT @NR0.0000001 ",
     [](auto& s) {
       // "@NT " with a blank argument gives a blank thousands separator. "@NR0.0000001" is
       // round-by index 0.
       s.Family = TFormatFamily::Number, s.DefaultNumber = false, s.Decimals = 9;
       s.Negatives = 2, s.DecimalSeparator = ",", s.Thousands = true, s.ThousandSeparator = " ";
       s.RoundBy = 0;
     }},
    {"@N @CT ", [](auto& s) { s.Family = TFormatFamily::Number, s.CurrencySign = true; }},
    {"@D @DL ", [](auto& s) { s.Family = TFormatFamily::DateTime, s.DateType = 0, s.TimeType = 3; }},
    {"@D @DS @T @TS ", [](auto& s) { s.Family = TFormatFamily::DateTime; }},
    {"@D @DL @T @TL ", [](auto& s) { s.Family = TFormatFamily::DateTime, s.DateType = s.TimeType = 0; }},
    {"@T @TL ", [](auto& s) { s.Family = TFormatFamily::DateTime, s.DateType = 3, s.TimeType = 0; }},
    {"@T @TS ", [](auto& s) { s.Family = TFormatFamily::DateTime, s.DateType = 3; }},
    {"@D @DR- @DO4 @DD0 @DM3 @DY1 @DW1 @DV, ",
     [](auto& s) {
       // A date separator code makes the date Custom (2). Without a time code the time is None.
       s.Family = TFormatFamily::DateTime, s.DateType = 2, s.DateSeparator = "-";
       s.DateOrder = 4, s.DateDay = 0, s.DateMonth = 3, s.DateYear = 1, s.DateDW = 1;
       s.DWSeparator = ",", s.TimeType = 3;
     }},
    // Blank separators are codes without argument.
    {"@D @DR @DO5 @DD2 @DM4 @DY2 @DW0 @DV @T @T12 @TD @TAa.m. @TPp.m. @TI0 @TH0 @TM2 @TS0 ",
     [](auto& s) {
       // Bare "@DR", "@DV" and "@TD" read as blank separators. "@T12" sets Hour12.
       s.Family = TFormatFamily::DateTime, s.DateType = 2, s.DateSeparator = " ";
       s.DateOrder = 5, s.DateDay = 2, s.DateMonth = 4, s.DateYear = 2, s.DateDW = 0;
       s.DWSeparator = " ", s.TimeType = 2, s.Hour12 = true, s.TimeSeparator = " ";
       s.StringAM = "a.m.", s.StringPM = "p.m.", s.AMPMPosition = 0, s.TimeHour = 0;
       s.TimeMinute = 2, s.TimeSecond = 0;
     }},
    {"@T @T24 @TD. @TAvorm @TPnachm @TI1 @TH1 @TM1 @TS1 ",
     [](auto& s) {
       // Only the separator and the AM/PM strings differ from the base, so the base already has 24
       // hours, "@TI1" and hour, minute and second at 1.
       s.Family = TFormatFamily::DateTime, s.DateType = 3, s.TimeType = 2;
       s.TimeSeparator = ".", s.StringAM = "vorm", s.StringPM = "nachm";
     }},
};

TEST(FormatDialogState, ReadsAndWritesEveryCode) {
  // Each row is checked both ways: the string reads into the expected state, and that state writes
  // back the identical string.
  for (const TRoundTrip& row : kRoundTrips) {
    SCOPED_TRACE(row.Format);
    const TFormatDialogState read = Read(row.Format);
    EXPECT_EQ(read, Edited(row.State));
    EXPECT_EQ(WriteFormatDialogState(read), QString(row.Format));
  }
}

// Formats from elsewhere: what the dialog shows of them and writes back.
TEST(FormatDialogState, ReadsFormatsItDoesNotWrite) {
  // These rows are read the same way as the round trips, but Written may differ from Format.
  struct {
    const char* Format;
    TEdit State;
    // This is the writer's output for the read state. An empty string means no format at all.
    const char* Written;
  } const rows[] = {
      {"", nullptr, "@C "},
      {"no codes at all", nullptr, "@C "},
      // The family code decides; "@T " is the trim of the text family.
      {"@T @C ", [](auto& s) { s.Trim = true; }, "@C @T "},
      {"@C @Tx @Ux ", nullptr, "@C "},
      // No number or none of the choices: the default; no item of a list: no selection.
      {"@N @NDx @NN9 @NRfive ",
       [](auto& s) {
         // "@NDx" is not a number and "@NRfive" matches no choice, so both read as -1 and their
         // codes are left out when writing. "@NN9" matches no choice, so it keeps the base value,
         // written as "@NN1".
         s.Family = TFormatFamily::Number, s.DefaultNumber = false, s.Decimals = -1;
         s.RoundBy = -1;
       },
       "@N @NN1 @NS. "},
      {"@N @ND12 ", [](auto& s) { s.Family = TFormatFamily::Number, s.DefaultNumber = false, s.Decimals = -1; },
       "@N @NN1 @NS. @NR1 "},
      // Only the first character of a separator counts; a symbol is read whole.
      {"@N @NS;; @NT__ @CT @CSCHF @CP9 ",
       [](auto& s) {
         // ";;" reads as ";" and "__" reads as "_", but "CHF" is kept whole. "@CP9" is no position
         // choice and leaves the base position, written as "@CP0".
         s.Family = TFormatFamily::Number, s.DefaultNumber = false, s.DecimalSeparator = ";";
         s.Thousands = true, s.ThousandSeparator = "_", s.CurrencySign = true;
         s.DefaultCurrency = false, s.CurrencySymbol = "CHF";
       },
       "@N @ND2 @NN1 @NS; @NT_ @NR1 @CT @CSCHF @CP0 @CN0 "},
      // Currency codes count only with the currency sign.
      {"@N @CS€ @CP2 ", [](auto& s) { s.Family = TFormatFamily::Number; }, "@N "},
      // A custom date without its separator code reads as no date.
      {"@D @DO2 @DD0 @T @TL ",
       [](auto& s) { s.Family = TFormatFamily::DateTime, s.DateType = 3, s.DateOrder = 2, s.DateDay = 0, s.TimeType = 0; },
       "@T @TL "},
      {"@D @DRx @DOx @DW7 ",
       [](auto& s) {
         // "@DOx" keeps the base order, written as "@DO0". "@DW7" reads as 1. Any "@DR" argument
         // makes the date Custom.
         s.Family = TFormatFamily::DateTime, s.DateType = 2, s.DateSeparator = "x";
         s.DateDW = 1, s.TimeType = 3;
       },
       "@D @DRx @DO0 @DD1 @DM1 @DY1 @DW1 @DV "},
      // "@TS" with an argument is the seconds of a custom time.
      {"@T @TS0 ",
       [](auto& s) { s.Family = TFormatFamily::DateTime, s.DateType = 3, s.TimeType = 2, s.TimeSecond = 0; },
       "@T @T24 @TD: @TAAM @TPPM @TI1 @TH1 @TM1 @TS0 "},
      {"@D ", [](auto& s) { s.Family = TFormatFamily::DateTime, s.DateType = s.TimeType = 3; }, ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Format);
    const TFormatDialogState read = Read(row.Format);
    EXPECT_EQ(read, Edited(row.State));
    EXPECT_EQ(WriteFormatDialogState(read), QString(row.Written));
  }
}

// The round-by argument is parsed with the locale's decimal separator. Under a comma locale "0,01"
// is index 5; under the default locale it matches nothing and reads as -1.
TEST(FormatDialogState, RoundByFollowsTheLocaleDecimalSeparator) {
  TFormatSettings comma = TFormatSettings::Default();
  comma.DecimalSeparator = u',';
  EXPECT_EQ(ReadFormatDialogState("@N @NR0,01 ", Base(), comma).RoundBy, 5);
  EXPECT_EQ(ReadFormatDialogState("@N @NR0,01 ", Base(), TFormatSettings::Default()).RoundBy, -1);
}

// What the user leaves empty or types with blanks is written so that the interpreter reads what
// was meant: an empty separator leaves its code out rather than turning the number scientific.
TEST(FormatDialogState, WritesNoEmptySeparator) {
  // Each row applies Edit to a number state, checks the string written, then checks how the engine
  // prints 1234.5 with it.
  struct {
    const char* Name;
    TEdit Edit;
    const char* Written;
    const char* Printed;  // 1234.5 under the format, in the default locale
  } const rows[] = {
      {"empty decimal separator", [](auto& s) { s.DecimalSeparator = ""; }, "@N @ND2 @NN1 ", "1234.50"},
      {"blank decimal separator", [](auto& s) { s.DecimalSeparator = " "; }, "@N @ND2 @NN1 ", "1234.50"},
      {"empty thousands separator", [](auto& s) { s.Thousands = true, s.ThousandSeparator = ""; },
       "@N @ND2 @NN1 @NS. ", "1234.50"},
      {"blank thousands separator", [](auto& s) { s.Thousands = true, s.ThousandSeparator = " "; },
       "@N @ND2 @NN1 @NS. @NT ", "1 234.50"},
      {"long separators", [](auto& s) { s.DecimalSeparator = ",,", s.Thousands = true, s.ThousandSeparator = ".x"; },
       "@N @ND2 @NN1 @NS, @NT. ", "1.234,50"},
      {"symbol with a blank", [](auto& s) { s.CurrencySign = true, s.DefaultCurrency = false, s.CurrencySymbol = "US $"; },
       "@N @ND2 @NN1 @NS. @CT @CSUS @CP0 @CN0 ", "US1234.50"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Name);
    TFormatDialogState s = Base();
    // A number state that is not the default means number codes get written. RoundBy -1 keeps
    // "@NR" out of every expected string.
    s.Family = TFormatFamily::Number, s.DefaultNumber = false, s.RoundBy = -1;
    row.Edit(s);
    const QString written = WriteFormatDialogState(s);
    EXPECT_EQ(written, row.Written);
    // Formatting uses the default settings, so Printed does not depend on the host locale.
    TFormatSettingsGuard guard(TFormatSettings::Default());
    // For example, ".x" is written as ".", so 1234.5 prints as "1.234,50". The symbol "US $" is
    // written only up to the blank, so the output is "US1234.50".
    EXPECT_EQ(GetTextByFormat(QString("1234.5"), written, 0), row.Printed);
  }
}

// ---- The dialog -------------------------------------------------------------------------------

class FormatDialog : public ::testing::Test {
 protected:
  // Each test starts with a new dialog. Tests that loop over rows also make a new one per row, so
  // earlier choices do not carry over.
  void SetUp() override { Form = std::make_unique<TfrmFormat>(); }

  // The format is loaded before ShowModal. The runner receives the dialog, checks that it is this
  // Form, and lets Act decide how the modal call ends.
  TModalResult Show(const QString& format, const std::function<TModalResult(TfrmFormat&)>& Act) {
    Form->SetFormat(format);
    TModalRunnerScope runner([&](QDialog* form) {
      EXPECT_EQ(form, Form.get());
      return Act(*Form);
    });
    return Form->ShowModal();
  }
  // Clicking OK sets the dialog's result, which is returned as a TModalResult so the caller sees
  // what the button did.
  static TModalResult PressOk(TfrmFormat& f) {
    f.btnOk->click();
    return TModalResult(f.result());
  }
  // isTabVisible takes an index, so the page is first looked up in the tab widget.
  bool TabVisible(QWidget* page) const { return Form->pcFormat->isTabVisible(Form->pcFormat->indexOf(page)); }

  // Declared before Form, so the settings are in place when the dialog is created and outlive it.
  TFormatSettingsGuard Guard{TFormatSettings::Default()};
  std::unique_ptr<TfrmFormat> Form;
};

// The client size is fixed at 476 by 293. Every named control must exist and end inside its page
// or the client area.
TEST_F(FormatDialog, LaysOutEveryNamedControl) {
  EXPECT_EQ(Form->size(), QSize(476, 293));
  const char* names[] = {
      "lblFormat", "edFormat", "rbCharacter", "rbNumber", "rbDateTime", "pcFormat", "tsString",
      "rbStringNone", "rbUpperCase", "rbLowerCase", "rbProperCase", "cbTrim", "edStrCustomMask",
      "lblStrCustomMask", "tsNumber", "cbDefaultNumber", "pnlNumber", "cbDecimals", "cbNegatives",
      "edDecimalSeparator", "cbThousands", "edThousandSeparator", "gbRoundBy", "cbRoundBy",
      "cbBlankZero", "cbLeadingZeros", "cbScientific", "cbCurrencySign", "tsCurrency",
      "cbDefaultCurrency", "pnlCurrency", "edCurrencySymbol", "cbCurrencyPosition1",
      "cbCurrencyPosition2", "tsDate", "cbDateType", "pnlDate", "edDateSeparator", "cbDateOrder",
      "cbDateDay", "cbDateMonth", "cbDateYear", "gbDateDW", "cbDateDW", "edDWSeparator", "tsTime",
      "cbTimeType", "pnlTime", "rbHour24", "rbHour12", "edStringAM", "edStringPM",
      "cbAMPMPosition", "edTimeSeparator", "cbTimeHour", "cbTimeMinute", "cbTimeSecond",
      "gbSample", "lblSample", "btnOk", "btnCancel"};
  for (const char* name : names) {
    SCOPED_TRACE(name);
    auto* w = Form->findChild<QWidget*>(name);
    ASSERT_NE(w, nullptr);
    // Inside its page (the tab widget less its tabs) or the client area.
    QWidget* top = w->parentWidget();
    while (top && top != Form.get() && !top->objectName().startsWith("ts")) top = top->parentWidget();
    // This check runs after the climb, so a page itself is skipped rather than measured against a
    // page.
    if (QString(name).startsWith("ts")) continue;
    // A page is the tab widget less its tabs: 456 by 140.
    const QRect area = top == Form.get() ? QRect(QPoint(), Form->size()) : QRect(0, 0, 456, 140);
    EXPECT_TRUE(area.contains(w->mapTo(top, w->rect().bottomRight())));
  }
  EXPECT_TRUE(Form->edFormat->isReadOnly());
  EXPECT_TRUE(Form->btnOk->isDefault());
  // These are the 14 round-by powers of ten, and the 16 currency positions that "@CN15" can reach.
  EXPECT_EQ(Form->cbRoundBy->count(), 14);
  EXPECT_EQ(Form->cbCurrencyPosition2->count(), 16);
  EXPECT_EQ(Form->rbNumber->property("Tag").toInt(), 2);
}

// Shift 0 gives the English captions and shift 3 the German ones. Empty Tabs in a row skips the
// tab check for that language.
TEST_F(FormatDialog, CaptionsFollowTheLanguage) {
  struct {
    int Shift;
    std::vector<std::pair<const char*, QString>> Texts;
    std::vector<QString> Tabs, DateTypes;
  } const langs[] = {
      {0,
       {{"lblFormat", "Format:"}, {"rbDateTime", "Date/Time"}, {"cbDefaultCurrency", "Use System Default Format"},
        {"cbTrim", "to Trim"}, {"gbRoundBy", "Round By"}, {"cbCurrencySign", "Currency sign"},
        {"gbDateDW", " Day of Week "}, {"rbHour12", " 12 Hour"}, {"lblTimeSecond", "Second:"},
        {"btnCancel", "&Cancel"}},
       {"String", "Number", "Currency", "Date", "Time"},
       {"Long Windows Format", "Short Windows Format", "Custom Format", "None"}},
      {3,
       {{"lblFormat", "Format:"}, {"cbDefaultNumber", "Standardformat des Systems verwenden"}},
       {},
       {"Langes Windows-Format", "Kurzes Windows-Format", "Benutzerdefiniertes Format", "Kein"}},
  };
  for (const auto& lang : langs) {
    SCOPED_TRACE(lang.Shift);
    Form->LangShift = lang.Shift;
    Form->UpdateStrings();
    EXPECT_EQ(Form->windowTitle(), lang.Shift == 0 ? "Expression format properties" : "Ausdrucksformat-Eigenschaften");
    for (const auto& [name, text] : lang.Texts) {
      auto* w = Form->findChild<QWidget*>(name);
      // Group boxes expose a title rather than a text, so the caption is read from whichever
      // property exists.
      QString shown = w->property("text").isValid() ? w->property("text").toString() : w->property("title").toString();
      EXPECT_EQ(shown, text) << name;
    }
    for (int i = 0; i < int(lang.Tabs.size()); ++i) EXPECT_EQ(Form->pcFormat->tabText(i), lang.Tabs[i]);
    // The date and time type lists share the four captions, and month item 4 reuses the "None"
    // caption.
    for (QComboBox* cb : {Form->cbDateType, Form->cbTimeType})
      for (int i = 0; i < 4; ++i) EXPECT_EQ(cb->itemText(i), lang.DateTypes[i]);
    EXPECT_EQ(Form->cbDateMonth->itemText(4), lang.DateTypes[3]);
  }
}

// The round-trip rows again, this time through the widgets. The shown state must match, and OK
// must write back the same format.
TEST_F(FormatDialog, OkWritesBackWhatItRead) {
  for (const TRoundTrip& row : kRoundTrips) {
    SCOPED_TRACE(row.Format);
    Form = std::make_unique<TfrmFormat>();
    EXPECT_EQ(Show(row.Format, [&](TfrmFormat& f) {
                EXPECT_EQ(f.State(), Edited(row.State));
                return PressOk(f);
              }),
              mrOk);
    EXPECT_EQ(Form->GetFormat(), QString(row.Format));
  }
}

// Cancel makes EditDisplayFormat return false and leaves the string as it was, even after changes
// in the dialog.
TEST_F(FormatDialog, CancelChangesNothing) {
  QString format = "@N @ND2 @NN3 @NS, @NR0.01 ";
  TModalRunnerScope runner([](QDialog* form) {
    auto& f = static_cast<TfrmFormat&>(*form);
    f.rbDateTime->click();
    f.cbTimeType->setCurrentIndex(0);
    return mrCancel;
  });
  EXPECT_FALSE(EditDisplayFormat(format, 0));
  EXPECT_EQ(format, "@N @ND2 @NN3 @NS, @NR0.01 ");
}

// This switches to numbers, unticks the default number, clears the decimal separator, ticks
// thousands and picks round-by index 5 (0.01). The empty separator leaves "@NS" out of the result.
TEST_F(FormatDialog, UserChangesAreWritten) {
  QString format = "@C ";
  TModalRunnerScope runner([](QDialog* form) {
    auto& f = static_cast<TfrmFormat&>(*form);
    f.rbNumber->click();
    f.cbDefaultNumber->click();
    f.edDecimalSeparator->clear();
    f.cbThousands->click();
    f.cbRoundBy->setCurrentIndex(5);
    f.btnOk->click();
    return TModalResult(f.result());
  });
  EXPECT_TRUE(EditDisplayFormat(format, 3));
  EXPECT_EQ(format, "@N @ND2 @NN1 @NT, @NR0.01 ");
}

// An empty format opens on the locale defaults, with the string family and its page showing.
TEST_F(FormatDialog, OpensEmptyOnTheLocaleDefaults) {
  Show("", [&](TfrmFormat& f) {
    EXPECT_EQ(f.State(), DefaultFormatDialogState(TFormatSettings::Default(), GetIDigits()));
    EXPECT_TRUE(f.rbCharacter->isChecked());
    EXPECT_TRUE(f.rbStringNone->isChecked());
    EXPECT_EQ(f.pcFormat->currentWidget(), f.tsString);
    return mrCancel;
  });
}

// Pages follow the family and the currency sign; panels follow their boxes and types.
TEST_F(FormatDialog, PagesAndPanelsFollowTheSettings) {
  // The number panel follows "@ND", the currency panel follows "@CS", and the date and time panels
  // enable only for custom types ("@DR", "@T24").
  struct {
    const char* Format;
    bool String, Number, Currency, Date, Time;
    bool NumberPanel, CurrencyPanel, DatePanel, TimePanel;
  } const rows[] = {
      {"@C ", true, false, false, false, false, false, false, false, false},
      {"@N ", false, true, false, false, false, false, false, false, false},
      {"@N @CT ", false, true, true, false, false, false, false, false, false},
      {"@N @ND1 @CT @CS$ ", false, true, true, false, false, true, true, false, false},
      {"@D @DL @T @TL ", false, false, false, true, true, false, false, false, false},
      {"@D @DR. @T @T24 ", false, false, false, true, true, false, false, true, true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Format);
    Form = std::make_unique<TfrmFormat>();
    Show(row.Format, [&](TfrmFormat& f) {
      EXPECT_EQ(TabVisible(f.tsString), row.String);
      EXPECT_EQ(TabVisible(f.tsNumber), row.Number);
      EXPECT_EQ(TabVisible(f.tsCurrency), row.Currency);
      EXPECT_EQ(TabVisible(f.tsDate), row.Date);
      EXPECT_EQ(TabVisible(f.tsTime), row.Time);
      EXPECT_EQ(f.cbDecimals->isEnabled(), row.NumberPanel);
      EXPECT_EQ(f.cbRoundBy->isEnabled(), row.NumberPanel);
      EXPECT_EQ(f.cbCurrencyPosition2->isEnabled(), row.CurrencyPanel);
      EXPECT_EQ(f.edDWSeparator->isEnabled(), row.DatePanel);
      EXPECT_EQ(f.cbTimeSecond->isEnabled(), row.TimePanel);
      return mrCancel;
    });
  }
  // Switching: the currency page only in the number family with the sign.
  Form = std::make_unique<TfrmFormat>();
  // The currency page appears only in the number family with the sign ticked. Leaving that family
  // hides the page and moves to the date page. The sign stays ticked across the switch, so the
  // second click unticks it.
  Form->rbNumber->click();
  Form->cbCurrencySign->click();
  EXPECT_TRUE(TabVisible(Form->tsCurrency));
  Form->rbDateTime->click();
  EXPECT_FALSE(TabVisible(Form->tsCurrency));
  EXPECT_EQ(Form->pcFormat->currentWidget(), Form->tsDate);
  Form->rbNumber->click();
  Form->cbCurrencySign->click();
  EXPECT_FALSE(TabVisible(Form->tsCurrency));
}

// Each format must give this sample and show the format unchanged in the read-only field.
TEST_F(FormatDialog, SampleShowsTheFormat) {
  struct {
    const char* Format;
    const char* Sample;
  } const rows[] = {
      {"@C @U ", "TEST SAMPLE"},
      {"@N @ND2 @NN1 @NS, @NT. @NR0.01 ", "-19.710.214,00"},
      {"@D @DR- @DO4 @DD1 @DM1 @DY1 @DW2 @DV @T @T24 @TD: @TAAM @TPPM @TI1 @TH1 @TM1 @TS1 ",
       "1971-02-14 22:01:26"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.Format);
    Show(row.Format, [&](TfrmFormat& f) {
      EXPECT_EQ(f.lblSample->text(), QString(row.Sample));
      EXPECT_EQ(f.edFormat->text(), QString(row.Format));
      return mrCancel;
    });
  }
  // The sample and the format follow each change.
  Form->rbCharacter->click();
  Form->rbUpperCase->click();
  Form->rbLowerCase->click();
  EXPECT_EQ(Form->lblSample->text(), "test sample");
  EXPECT_EQ(Form->edFormat->text(), "@C @L ");
}

// The position lists are rebuilt as the symbol and AM strings change. An empty symbol shows "¤".
TEST_F(FormatDialog, PositionListsShowTheSymbol) {
  Form->edCurrencySymbol->setText("EUR");
  Form->edStringAM->setText("am");
  EXPECT_EQ(Form->cbCurrencyPosition1->itemText(2), "EUR 1");
  EXPECT_EQ(Form->cbCurrencyPosition2->itemText(14), "(EUR 1)");
  EXPECT_EQ(Form->cbAMPMPosition->itemText(0), "am 02:14");
  Form->edCurrencySymbol->clear();
  EXPECT_EQ(Form->cbCurrencyPosition1->itemText(3), "1 ¤");
}

// The images are saved to a screenshots folder beside the executable. The second Show relies on
// the folder made by the first.
TEST_F(FormatDialog, Screenshot) {
  Show("@N @ND2 @NN1 @NS, @NT. @NR0.01 @CT ", [&](TfrmFormat& f) {
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    EXPECT_TRUE(QDir().mkpath(folder));
    EXPECT_TRUE(f.grab().save(folder + "/format-dialog.png"));
    return mrCancel;
  });
  Show("@D @DR. @DO0 @DD1 @DM3 @DY1 @DW1 @DV, @T @T12 @TD: @TAam @TPpm @TI1 @TH1 @TM1 @TS1 ",
       [&](TfrmFormat& f) {
         const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
         EXPECT_TRUE(f.grab().save(folder + "/format-dialog-date.png"));
         f.pcFormat->setCurrentWidget(f.tsTime);
         EXPECT_TRUE(f.grab().save(folder + "/format-dialog-time.png"));
         return mrCancel;
       });
}

}  // namespace
}  // namespace lxr
