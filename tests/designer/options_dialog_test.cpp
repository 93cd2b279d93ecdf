// The designer options dialog, offscreen: the mapping of the options to what the dialog shows and
// back, the controls and their captions, the grid-size edits, re-activation, OK and Cancel through
// the modal seam, and the options the dialog changed written and read back as the designer keeps
// them.
#include "designer/dialogs/options_dialog.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <functional>
#include <vector>

#include "designer/widgets/combo_boxes.h"
#include "designer/window/designer_layout.h"
#include "platform/ui/settings_store.h"
#include "tests/designer/dialog_captions.h"
#include "tests/designer/dialog_layout.h"
#include "tests/platform/modal_watchdog.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {

// Google Test finds this PrintTo by argument lookup and uses it in failure messages and in
// PrintToString for the traces. The booleans print as runs of 0 and 1, and the colour prints in
// hex before std::dec restores decimal for what follows.
void PrintTo(const TDesignerOptionsState& s, std::ostream* os) {
  *os << "{grid " << s.DisplayGrid << s.ShowBandTitle << s.SnapToGrid << " '"
      << s.GridSizeX.toStdString() << "'x'" << s.GridSizeY.toStdString() << "', ruler "
      << int(s.Ruler) << ", colour " << std::hex << s.Color << std::dec << ", save "
      << s.CreateBackup << s.SaveOnExit << ", bars " << s.Toolbars.Bits() << ", flat " << s.Flat
      << "}";
}

namespace {

// Every bar, which is what default options tick. The per-control test takes one bar away from this
// set to get the state expected after a single box is unticked.
const TLXRDToolbars kAllBars{rtStandard, rtFont, rtFrame, rtElement, rtAlignment};

// Options back at their defaults.
void Reset(TLXRDOptions& Options) {
  // A default-constructed options object holds every default, so assigning it puts every field
  // back. Each case can then start from the same known state.
  const TLXRDOptions defaults;
  Options.Assign(&defaults);
}

// Three states that differ from each other and from the defaults in every field.
const TDesignerOptionsState kStates[] = {
    {false, true, true, "4", "12", lxmCentimetre, clRed, false, true,
     TLXRDToolbars{rtFont, rtAlignment}, false},
    {true, false, false, "25", "3", lxmPixels, 0x123456, true, false,
     TLXRDToolbars{rtStandard, rtFrame, rtElement}, true},
    {false, true, false, "1", "100", lxmInch, clBtnFace, false, false, TLXRDToolbars{}, false},
};

// Checks that applying a state and reading it back gives the same state, the ruler included. It
// also checks that options the dialog does not show survive the apply.
TEST(DesignerOptionsState, EveryOptionMapsToTheDialogAndBack) {
  for (const TDesignerOptionsState& s : kStates) {
    SCOPED_TRACE(testing::PrintToString(s));
    // Explorer, inspector and palette are set to values that differ from a fresh object's, so a
    // reset of them by ApplyDesignerOptionsState would show up below.
    TLXRDOptions options;
    options.SetShowExplorer(true);
    options.SetShowInspector(false);
    options.curPalette = 5;
    TLXMeasure ruler = lxmCentimetre;
    ApplyDesignerOptionsState(s, options, ruler);
    // The grid sizes in kStates are all valid numbers, so their texts come back unchanged; a text
    // such as "" or "0" would come back as "8".
    EXPECT_EQ(DesignerOptionsStateOf(options, ruler), s);
    EXPECT_EQ(ruler, s.Ruler);
    // SaveOnExit is kept by the options as AutoSaveOptions, so this checks the mapping of that one
    // field directly.
    EXPECT_EQ(options.AutoSaveOptions(), s.SaveOnExit);
    // What the dialog does not show stays.
    EXPECT_TRUE(options.ShowExplorer());
    EXPECT_FALSE(options.ShowInspector());
    EXPECT_EQ(options.curPalette, 5);
  }
  // The defaults of the options are what the dialog shows for new options, but for the ruler.
  TDesignerOptionsState layout;
  layout.Ruler = lxmCentimetre;
  EXPECT_EQ(DesignerOptionsStateOf(TLXRDOptions(), lxmCentimetre), layout);
}

// The surrounding spaces of " 20 " are trimmed, so it gives 20. "1a" has trailing letters and
// gives 8. "99999999999" does not fit an int and gives 8, while 2147483647, the largest int, is
// kept.
TEST(DesignerOptionsState, AGridSizeThatIsNoNumberOrBelowOneIsEight) {
  const struct {
    const char* Text;
    int Size;
  } cases[] = {{"16", 16}, {"1", 1}, {" 20 ", 20}, {"0", 8},           {"", 8},
               {"-3", 8},  {"abc", 8}, {"1a", 8},  {"99999999999", 8}, {"2147483647", 2147483647}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Text);
    EXPECT_EQ(GridSizeFromText(QString::fromLatin1(c.Text)), c.Size);
    // The same texts go through ApplyDesignerOptionsState to show that storing into the options
    // uses the same rule as GridSizeFromText.
    TDesignerOptionsState s;
    s.GridSizeX = QString::fromLatin1(c.Text);
    s.GridSizeY = QString::fromLatin1(c.Text);
    TLXRDOptions o;
    TLXMeasure ruler;
    ApplyDesignerOptionsState(s, o, ruler);
    EXPECT_EQ(o.GridSizeX(), c.Size);
    EXPECT_EQ(o.GridSizeY(), c.Size);
  }
}

// A fixture holding the options and ruler that each Edit changes, so several dialogs in one test
// open on what the previous one stored.
class OptionsDialog : public ::testing::Test {
 protected:
  // Edits Options (and Ruler) through the dialog; Act gets the dialog as the user sees it and
  // answers how it closes.
  bool Edit(const std::function<TModalResult(TfrmLayout&)>& Act, int LangShift = 0) {
    // Counts how often the dialog is run; every Edit must show exactly one dialog.
    int shown = 0;
    // While this scope lives, the dialog's modal run is answered by the callback instead of a real
    // event loop. The callback's return value is the result EditDesignerOptions sees.
    TModalRunnerScope runner([&](QDialog* form) {
      ++shown;
      // A form of another type records a failure and is answered with mrCancel, so nothing is
      // stored from it.
      auto* layout = dynamic_cast<TfrmLayout*>(form);
      EXPECT_NE(layout, nullptr);
      return layout ? Act(*layout) : mrCancel;
    });
    // Returns whether OK changed any option; Act's own EXPECTs run inside this call.
    const bool changed = EditDesignerOptions(Options, Ruler, LangShift);
    EXPECT_EQ(shown, 1);
    return changed;
  }
  // Clicks the button the way a user does, then returns the result that click left on its dialog.
  // OK and Cancel therefore go through the dialog's own handlers.
  static TModalResult Press(QPushButton* Button) {
    Button->click();
    return TModalResult(static_cast<QDialog*>(Button->window())->result());
  }

  TLXRDOptions Options;
  TLXMeasure Ruler = lxmCentimetre;
};

// Checks the dialog's name, fixed size, tool-window flag, every control's class and parent, the
// page order, and the default values, then looks for cut or overlapping texts.
TEST_F(OptionsDialog, LaysOutEveryNamedControl) {
  TfrmLayout f;
  EXPECT_EQ(f.objectName(), "frmLayout");
  EXPECT_EQ(f.size(), QSize(392, 238));
  EXPECT_TRUE(f.windowFlags() & Qt::Tool);
  struct Control {
    const char* Name;
    const char* Class;
    QWidget* Parent;
  } controls[] = {
      {"btnOk", "QPushButton", &f},
      {"btnCancel", "QPushButton", &f},
      {"gbGrid", "QGroupBox", f.tsPreferences},
      {"cbDisplayGrid", "QCheckBox", f.gbGrid},
      {"cbShowBandTitle", "QCheckBox", f.gbGrid},
      {"cbSnapToGrid", "QCheckBox", f.gbGrid},
      {"edGridSizeX", "QLineEdit", f.gbGrid},
      {"edGridSizeY", "QLineEdit", f.gbGrid},
      {"rgRuler", "QGroupBox", f.tsPreferences},
      {"rbCentimetres", "QRadioButton", f.rgRuler},
      {"rbInches", "QRadioButton", f.rgRuler},
      {"rbPixels", "QRadioButton", f.rgRuler},
      {"lblColor", "QLabel", f.tsPreferences},
      {"cbBackColor", "QComboBox", f.tsPreferences},
      {"cbCreateBackup", "QCheckBox", f.tsSave},
      {"cbSaveOnExit", "QCheckBox", f.tsSave},
      {"cbStandard", "QCheckBox", f.tsToolbars},
      {"cbFont", "QCheckBox", f.tsToolbars},
      {"cbFrame", "QCheckBox", f.tsToolbars},
      {"cbElement", "QCheckBox", f.tsToolbars},
      {"cbAlign", "QCheckBox", f.tsToolbars},
      {"cbFlat", "QCheckBox", f.tsToolbars},
  };
  // Each control is found by object name, its class is checked with inherits, and its direct
  // parent shows which page or group box holds it.
  for (const Control& c : controls) {
    SCOPED_TRACE(c.Name);
    auto* w = f.findChild<QWidget*>(c.Name);
    ASSERT_NE(w, nullptr);
    EXPECT_TRUE(w->inherits(c.Class));
    EXPECT_EQ(w->parentWidget(), c.Parent);
  }
  ASSERT_EQ(f.PageControl->count(), 3);
  EXPECT_EQ(f.PageControl->widget(0), f.tsPreferences);
  EXPECT_EQ(f.PageControl->widget(1), f.tsSave);
  EXPECT_EQ(f.PageControl->widget(2), f.tsToolbars);
  // As the default button, OK is what Enter triggers; the real-loop test relies on this.
  EXPECT_TRUE(f.btnOk->isDefault());
  // The dialog's defaults: grid sizes 8, inches, every bar ticked.
  TDesignerOptionsState layout;
  // A fresh dialog shows a default-constructed state: grid sizes 8, inches, every bar ticked.
  EXPECT_EQ(f.State(), layout);
  // rbRuler is indexed by measure, so this is the inches button.
  EXPECT_TRUE(f.rbRuler[lxmInch]->isChecked());
  for (QLineEdit* e : {f.edGridSizeX, f.edGridSizeY})
    EXPECT_EQ(e->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight);
  // The colour combo offers every colour group and the custom entry.
  EXPECT_EQ(f.cbBackColor->ColorMode(),
            (TColorMode{cmColor, cmName, cmStandardColors, cmSystemColors, cmCustomItem}));
  // The custom entry is the combo's last item.
  EXPECT_EQ(f.cbBackColor->itemText(f.cbBackColor->count() - 1), "Custom...");

  // No text is cut and no control overlaps another or leaves its page, in any language.
  f.show();
  // Each helper returns the names of offending controls, so an empty list means none were found.
  EXPECT_EQ(CutTextsInEveryLanguage(f), QStringList());
  EXPECT_EQ(MisplacedControlsOfPages(f.PageControl), QStringList());
  EXPECT_EQ(MisplacedControls(&f), QStringList());
}

// The dialog opens in the language given by the shift passed to EditDesignerOptions: 0 gives the
// English texts and 3 the German ones.
TEST_F(OptionsDialog, CaptionsFollowTheLanguage) {
  struct Lang {
    int Shift;
    std::vector<std::pair<const char*, QString>> Texts;
    QStringList Pages;
  } langs[] = {
      {0,
       {{"frmLayout", "LXReport Designer options"},
        {"gbGrid", " Grid "},
        {"cbDisplayGrid", "Display grid in Designer"},
        {"cbShowBandTitle", "Show band title"},
        {"cbSnapToGrid", "Snap to grid"},
        {"lblGridSizeX", "Grid size X:"},
        {"lblGridSizeY", "Grid size Y:"},
        {"rgRuler", " Rulers "},
        {"rbCentimetres", "centimetres"},
        {"rbInches", "inches"},
        {"rbPixels", "pixels"},
        {"lblColor", "Background color"},
        {"cbCreateBackup", "&Create Backup file"},
        {"cbSaveOnExit", "&Save settings on exit"},
        {"cbStandard", "&Standard Toolbar"},
        {"cbFont", "&Font && Color Toolbar"},
        {"cbFrame", "F&rame Toolbar"},
        {"cbElement", "&Element Toolbar"},
        {"cbAlign", "&Alignment Toolbar"},
        {"cbFlat", "Flat &Speedbuttons in Toolbars"},
        {"btnOk", "&OK"},
        {"btnCancel", "&Cancel"}},
       {"Preferences", "Save", "Toolbars"}},
      {3,
       {{"frmLayout", "LXReport-Designer-Optionen"},
        {"gbGrid", " Raster "},
        {"cbDisplayGrid", "Raster im Designer anzeigen"},
        {"cbShowBandTitle", "Bandtitel anzeigen"},
        {"cbSnapToGrid", "Am Raster ausrichten"},
        {"lblGridSizeX", "Rastergröße X:"},
        {"lblGridSizeY", "Rastergröße Y:"},
        {"rgRuler", " Lineale "},
        {"rbCentimetres", "Zentimeter"},
        {"rbInches", "Zoll"},
        {"rbPixels", "Pixel"},
        {"lblColor", "Hintergrundfarbe"},
        {"cbCreateBackup", "Sicherungs&datei erstellen"},
        {"cbSaveOnExit", "Einstellungen beim Beenden s&peichern"},
        {"cbStandard", "&Standard-Symbolleiste"},
        {"cbFont", "Symbolleiste Schrift && &Farbe"},
        {"cbFrame", "Symbolleiste &Rahmen"},
        {"cbElement", "Symbolleiste &Elemente"},
        {"cbAlign", "Symbolleiste &Ausrichtung"},
        {"cbFlat", "F&lache Schaltflächen in Symbolleisten"},
        {"btnOk", "&OK"},
        {"btnCancel", "&Abbrechen"}},
       {"Einstellungen", "Speichern", "Symbolleisten"}},
  };
  for (const Lang& lang : langs) {
    SCOPED_TRACE(lang.Shift);
    Edit(
        [&](TfrmLayout& f) {
          // Caption looks a control up by object name; the failure message names the control whose
          // text differs.
          for (const auto& [name, text] : lang.Texts) EXPECT_EQ(Caption(&f, name), text) << name;
          QStringList pages;
          // Tab texts are collected in page order and compared as one list.
          for (int i = 0; i < f.PageControl->count(); ++i) pages << f.PageControl->tabText(i);
          EXPECT_EQ(pages, lang.Pages);
          // Cancel, so the options are left unchanged for the next language.
          return mrCancel;
        },
        lang.Shift);
  }
}

// Walks through kStates. Each OK stores the state entered, and each Cancel after it leaves that
// state untouched.
TEST_F(OptionsDialog, OkStoresEveryControlAndCancelNothing) {
  // Each step opens on what the one before stored and enters the next state.
  TDesignerOptionsState stored = DesignerOptionsStateOf(Options, Ruler);
  for (const TDesignerOptionsState& entered : kStates) {
    SCOPED_TRACE(testing::PrintToString(entered));
    const bool changed = Edit([&](TfrmLayout& f) {
      // The dialog opens on what the previous OK stored, so reading the options back into the
      // controls is checked on every step.
      EXPECT_EQ(f.State(), stored);
      f.SetState(entered);
      return Press(f.btnOk);
    });
    // Each state in kStates differs from the one stored before it, so every OK reports a change.
    EXPECT_TRUE(changed);
    EXPECT_EQ(DesignerOptionsStateOf(Options, Ruler), entered);
    stored = entered;

    const bool cancelled = Edit([&](TfrmLayout& f) {
      // A state that differs from the one just stored is entered, so Cancel has something to throw
      // away.
      f.SetState(kStates[0] == entered ? kStates[1] : kStates[0]);
      return Press(f.btnCancel);
    });
    EXPECT_FALSE(cancelled);
    EXPECT_EQ(DesignerOptionsStateOf(Options, Ruler), entered);
  }
  // OK without a change answers that nothing changed.
  EXPECT_FALSE(Edit([](TfrmLayout& f) { return Press(f.btnOk); }));
  // An OK on the unchanged state returns false and leaves the options as they were.
  EXPECT_EQ(DesignerOptionsStateOf(Options, Ruler), stored);
  // Closing by the frame or Escape is no OK.
  EXPECT_FALSE(Edit([](TfrmLayout& f) {
    // Returning mrCancel without pressing a button stands for closing by the frame or by Escape.
    // The state entered into the controls is not stored.
    f.SetState(kStates[0]);
    return mrCancel;
  }));
  EXPECT_EQ(DesignerOptionsStateOf(Options, Ruler), stored);
}

// Chooses item Index of Combo as a user does.
void Choose(TLXColorsCombo* Combo, TColor Color) {
  // Takes the first entry with the wanted colour that is not the custom entry, since the custom
  // entry may also carry that colour.
  for (int i = 0; i < Combo->count(); ++i)
    if (Combo->ItemColor(i) == Color && !Combo->IsCustomItem(i)) {
      // setCurrentIndex does not emit activated, so the signal is emitted by hand and the dialog
      // reacts as it would to a user's choice.
      Combo->setCurrentIndex(i);
      emit Combo->activated(i);
      return;
    }
  // Reached only when no entry carries the colour.
  ADD_FAILURE() << "no entry for colour " << Color;
}

// For each control, one user action is taken from the defaults and OK is pressed. The stored state
// must differ from the defaults in that one field only.
TEST_F(OptionsDialog, EachControlAsTheUserSetsItChangesItsOptionAlone) {
  using S = TDesignerOptionsState;
  // Default options tick every bar, so unticking one leaves all the others.
  auto without = [](TLXRDToolbar bar) { return kAllBars - TLXRDToolbars{bar}; };
  struct Case {
    const char* Name;
    std::function<void(TfrmLayout&)> Act;
    std::function<void(S&)> Expect;
  } cases[] = {
      {"display grid", [](TfrmLayout& f) { f.cbDisplayGrid->click(); },
       [](S& s) { s.DisplayGrid = false; }},
      {"band title", [](TfrmLayout& f) { f.cbShowBandTitle->click(); },
       [](S& s) { s.ShowBandTitle = true; }},
      {"snap", [](TfrmLayout& f) { f.cbSnapToGrid->click(); }, [](S& s) { s.SnapToGrid = true; }},
      {"grid x typed",
       [](TfrmLayout& f) {
         f.edGridSizeX->clear();
         QTest::keyClicks(f.edGridSizeX, "12");
       },
       [](S& s) { s.GridSizeX = "12"; }},
      {"grid y typed",
       [](TfrmLayout& f) {
         f.edGridSizeY->clear();
         QTest::keyClicks(f.edGridSizeY, "5");
       },
       [](S& s) { s.GridSizeY = "5"; }},
      {"pixels", [](TfrmLayout& f) { f.rbRuler[lxmPixels]->click(); },
       [](S& s) { s.Ruler = lxmPixels; }},
      {"inches", [](TfrmLayout& f) { f.rbRuler[lxmInch]->click(); },
       [](S& s) { s.Ruler = lxmInch; }},
      {"colour chosen from the list", [](TfrmLayout& f) { Choose(f.cbBackColor, clNavy); },
       [](S& s) { s.Color = clNavy; }},
      {"backup", [](TfrmLayout& f) { f.cbCreateBackup->click(); },
       [](S& s) { s.CreateBackup = false; }},
      {"save on exit", [](TfrmLayout& f) { f.cbSaveOnExit->click(); },
       [](S& s) { s.SaveOnExit = true; }},
      {"standard bar", [](TfrmLayout& f) { f.cbStandard->click(); },
       [&](S& s) { s.Toolbars = without(rtStandard); }},
      {"font bar", [](TfrmLayout& f) { f.cbFont->click(); },
       [&](S& s) { s.Toolbars = without(rtFont); }},
      {"frame bar", [](TfrmLayout& f) { f.cbFrame->click(); },
       [&](S& s) { s.Toolbars = without(rtFrame); }},
      {"element bar", [](TfrmLayout& f) { f.cbElement->click(); },
       [&](S& s) { s.Toolbars = without(rtElement); }},
      {"alignment bar", [](TfrmLayout& f) { f.cbAlign->click(); },
       [&](S& s) { s.Toolbars = without(rtAlignment); }},
      {"flat", [](TfrmLayout& f) { f.cbFlat->click(); }, [](S& s) { s.Flat = false; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    // Every case starts from the defaults with centimetres. This is why clicking inches counts as
    // a change.
    Reset(Options);
    Ruler = lxmCentimetre;
    // The expected state is the defaults with only the case's own field changed, so any other
    // field that moves makes the comparison fail.
    S expected = DesignerOptionsStateOf(Options, Ruler);
    c.Expect(expected);
    // Every case changes something, so every OK must report a change.
    EXPECT_TRUE(Edit([&](TfrmLayout& f) {
      c.Act(f);
      return Press(f.btnOk);
    }));
    EXPECT_EQ(DesignerOptionsStateOf(Options, Ruler), expected);
  }
}

// The edits drop every character that is not a digit, so "a1b2" shows "12" and "3.5" shows "35".
// Empty, "0" and "00" all store 8.
TEST_F(OptionsDialog, GridSizeEditsTakeDigitsOnlyAndAnEmptyOrZeroSizeIsEight) {
  const struct {
    const char* Typed;
    const char* Shown;
    int Size;
  } cases[] = {
      {"16", "16", 16}, {"a1b2", "12", 12}, {"-4", "4", 4}, {"x", "", 8},
      {"", "", 8},      {"0", "0", 8},      {"00", "00", 8}, {"3.5", "35", 35},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Typed);
    // Both sizes start at 20, so a stored 8 can only come from the empty-or-zero rule and not from
    // the old value.
    Options.SetGridSizeX(20);
    Options.SetGridSizeY(20);
    Edit([&](TfrmLayout& f) {
      for (QLineEdit* e : {f.edGridSizeX, f.edGridSizeY}) {
        // The old text is selected and deleted by key, so the new text reaches the edit only
        // through typed keys, as a user's would.
        e->setFocus();
        e->selectAll();
        QTest::keyClick(e, Qt::Key_Backspace);
        QTest::keyClicks(e, QString::fromLatin1(c.Typed));
        // The text shown after typing, before OK turns it into a size.
        EXPECT_EQ(e->text(), c.Shown);
      }
      return Press(f.btnOk);
    });
    EXPECT_EQ(Options.GridSizeX(), c.Size);
    EXPECT_EQ(Options.GridSizeY(), c.Size);
  }
}

// Captions are reloaded on activation, but the values being edited, including an empty grid text,
// and the current page must stay as they are.
TEST_F(OptionsDialog, ReactivatingReloadsTheTextsAndKeepsTheValues) {
  Edit([&](TfrmLayout& f) {
    f.SetState(kStates[1]);
    f.edGridSizeX->setText("");
    f.PageControl->setCurrentWidget(f.tsToolbars);
    // Another language is set while the dialog is away; it comes back in that language.
    f.LangShift = 3;
    // sendEvent delivers the activation at once, so the new captions can be checked on the next
    // line.
    QEvent activate(QEvent::WindowActivate);
    QCoreApplication::sendEvent(&f, &activate);
    EXPECT_EQ(f.windowTitle(), "LXReport-Designer-Optionen");
    EXPECT_EQ(f.cbFlat->text(), "F&lache Schaltflächen in Symbolleisten");
    EXPECT_EQ(f.PageControl->tabText(0), "Einstellungen");
    TDesignerOptionsState expected = kStates[1];
    expected.GridSizeX = "";
    // The empty X text is still shown as empty; only OK turns it into 8.
    EXPECT_EQ(f.State(), expected);
    EXPECT_EQ(f.PageControl->currentWidget(), f.tsToolbars);
    return Press(f.btnOk);
  });
  // The empty X text is stored as 8.
  TDesignerOptionsState stored = kStates[1];
  stored.GridSizeX = "8";
  EXPECT_EQ(DesignerOptionsStateOf(Options, Ruler), stored);
}

TEST_F(OptionsDialog, ACustomColourAndAStoredSizeBelowOne) {
  // A colour no entry carries opens in the custom entry and comes back unchanged.
  Options.SetColor(0xABCDEF);
  // A size below 1 (from a program, not the dialog) shows as it is and OK stores 8.
  Options.SetGridSizeX(0);
  // -2 reaches the options directly, without going through the edit, which would drop the minus
  // sign.
  Options.SetGridSizeY(-2);
  // Both sizes become 8 on OK, so OK reports a change even though no control was touched.
  EXPECT_TRUE(Edit([](TfrmLayout& f) {
    // A colour no entry carries opens with the custom entry selected.
    EXPECT_TRUE(f.cbBackColor->IsCustomItem(f.cbBackColor->currentIndex()));
    EXPECT_EQ(f.edGridSizeX->text(), "0");
    EXPECT_EQ(f.edGridSizeY->text(), "-2");
    return Press(f.btnOk);
  }));
  // OK leaves the custom colour exactly as it was.
  EXPECT_EQ(Options.Color(), TColor(0xABCDEF));
  EXPECT_EQ(Options.GridSizeX(), 8);
  EXPECT_EQ(Options.GridSizeY(), 8);
}

// This overload takes no ruler, so the dialog opens on centimetres and the ruler button chosen is
// not returned to the caller.
TEST_F(OptionsDialog, TheOptionsAloneOpenOnCentimetres) {
  TModalRunnerScope runner([](QDialog* form) {
    auto* f = static_cast<TfrmLayout*>(form);
    EXPECT_TRUE(f->rbRuler[lxmCentimetre]->isChecked());
    f->rbRuler[lxmPixels]->click();
    f->cbSnapToGrid->click();
    f->btnOk->click();
    return TModalResult(f->result());
  });
  // True because snap-to-grid changed.
  EXPECT_TRUE(EditDesignerOptions(Options, 0));
  EXPECT_TRUE(Options.SnapToGrid());
  // The ruler alone is no change of the options.
  TModalRunnerScope rulerOnly([](QDialog* form) {
    auto* f = static_cast<TfrmLayout*>(form);
    f->rbRuler[lxmPixels]->click();
    f->btnOk->click();
    return TModalResult(f->result());
  });
  // With only the ruler clicked, OK reports no change.
  EXPECT_FALSE(EditDesignerOptions(Options, 0));
}

// The options the dialog stored, written as the designer saves them on exit and read back into
// fresh options as the next designer loads them.
TEST_F(OptionsDialog, WhatOkStoredIsSavedAndLoadedBack) {
  // All settings files go to a temporary folder that is removed when the test ends.
  QTemporaryDir dir;
  ASSERT_TRUE(dir.isValid());
  for (const TDesignerOptionsState& entered : kStates) {
    SCOPED_TRACE(testing::PrintToString(entered));
    TDesignerOptionsState typed = entered;
    // The "1" of the third state is typed as an empty text, so the empty-becomes-8 rule is also
    // carried through saving and loading.
    typed.GridSizeX = entered.GridSizeX == "1" ? "" : entered.GridSizeX;  // stored as 8
    Reset(Options);
    // The explorer is not shown by the dialog; it must still be saved and loaded with the options.
    Options.SetShowExplorer(true);
    ASSERT_TRUE(Edit([&](TfrmLayout& f) {
      f.SetState(typed);
      return Press(f.btnOk);
    }));
    // One file per state, named by its Y size ("12", "3", "100"), so no state reads another's
    // file.
    const QString file = dir.filePath(QStringLiteral("settings-%1.ini").arg(entered.GridSizeY));
    {
      TSettingsStore store(DesignerSettingsKey(), file);
      WriteDesignerLayout(store, Options, QStringLiteral("1.0"), {});
      store.Flush();
    }
    const TSettingsStore store(DesignerSettingsKey(), file);
    TLXRDOptions loaded;
    // An empty list means the layout was read without any problem reported.
    EXPECT_EQ(ReadDesignerLayout(store, loaded, {}), QStringList());
    TDesignerOptionsState expected = typed;
    // The X expected back is the number its text became: "4" stays "4", and an empty text becomes
    // "8".
    expected.GridSizeX = QString::number(GridSizeFromText(typed.GridSizeX));
    // The ruler is taken from Ruler, which the dialog set, so the comparison covers what the file
    // carried for the options.
    EXPECT_EQ(DesignerOptionsStateOf(loaded, Ruler), expected);
    EXPECT_TRUE(loaded.ShowExplorer());
  }
}

// Without a test runner the dialog runs its own loop: Enter in a grid edit is OK, Escape is
// Cancel.
TEST_F(OptionsDialog, TheRealModalLoopTakesTheKeysAndStoresOnlyOnOk) {
  // Held for the whole test, which runs the dialog's real modal loop.
  const TModalWatchdog watchdog;
  const struct {
    Qt::Key Key;
    bool Stored;
  } cases[] = {{Qt::Key_Return, true}, {Qt::Key_Escape, false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.Key);
    Reset(Options);
    Ruler = lxmCentimetre;
    // A zero timer fires only once an event loop runs, which here is the dialog's own modal loop
    // started by EditDesignerOptions below.
    QTimer::singleShot(0, [&] {
      // While the dialog runs, it is the application's active modal widget.
      auto* f = dynamic_cast<TfrmLayout*>(QApplication::activeModalWidget());
      if (!f) return ADD_FAILURE() << "not shown";
      // "2x4" typed over the selected text shows "24", because the letter is dropped.
      f->edGridSizeX->selectAll();
      QTest::keyClicks(f->edGridSizeX, "2x4");
      f->rbRuler[lxmPixels]->click();
      // The key goes to the grid edit. Return reaches the default OK button and Escape cancels.
      QTest::keyClick(f->edGridSizeX, c.Key);
    });
    // Return stores 24 and pixels. Escape leaves the default 8 and the centimetres set just above.
    EXPECT_EQ(EditDesignerOptions(Options, Ruler, 0), c.Stored);
    EXPECT_EQ(Options.GridSizeX(), c.Stored ? 24 : 8);
    EXPECT_EQ(Ruler, c.Stored ? lxmPixels : lxmCentimetre);
  }
}

TEST_F(OptionsDialog, Screenshot) {
  // A custom colour, so the screenshots show the custom entry selected.
  Options.SetColor(0xABCDEF);
  Edit([&](TfrmLayout& f) {
    // Screenshots are written to a folder beside the test executable, created here if it is
    // missing.
    const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
    EXPECT_TRUE(QDir().mkpath(folder));
    f.show();
    const char* names[] = {"options-dialog.png", "options-dialog-save.png",
                           "options-dialog-toolbars.png"};
    // One picture for each of the three pages, in page order.
    for (int i = 0; i < 3; ++i) {
      f.PageControl->setCurrentIndex(i);
      EXPECT_TRUE(f.grab().save(folder + "/" + names[i]));
    }
    // FillStringsFromRes reloads the captions at once for the new shift, with no activation event
    // needed.
    f.LangShift = 3;
    f.FillStringsFromRes();
    f.PageControl->setCurrentIndex(0);
    EXPECT_TRUE(f.grab().save(folder + "/options-dialog-de.png"));
    // Cancel, so taking the pictures stores nothing.
    return mrCancel;
  });
}

}  // namespace
}  // namespace lxr
