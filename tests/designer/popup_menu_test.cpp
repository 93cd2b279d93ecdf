// The context menu of bands and objects: its items, how it shows a band or object, what each
// item does, and how the designer window opens it and runs its shortcuts on the selection.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTest>
#include <QToolButton>
#include <memory>

#include "designer/dialogs/pen_size_dialogs.h"
#include "designer/model/designer_component.h"
#include "designer/pageview/band_surface.h"
#include "designer/pageview/page_view.h"
#include "designer/pageview/popup_menu.h"
#include "designer/window/report_designer.h"
#include "engine/band.h"
#include "engine/frame.h"
#include "engine/image.h"
#include "engine/report.h"
#include "engine/shapes.h"
#include "engine/text_objects.h"
#include "engine/texts.h"
#include "platform/printing/printer.h"
#include "platform/ui/dialog_recorder.h"
#include "platform/ui/form.h"
#include "tests/designer/designer_window_fixture.h"
#include "tests/designer/report_layout.h"

namespace lxr {
namespace {

// --- The item table

TEST(PopupMenuItems, TagsNamesShortcutsAndPlaces) {
  // Parent 0 marks a top-level item and 18 the Frame sub-menu. Glyph names the tool button that
  // lends the item its icon; nullptr means none.
  struct Row {
    int Tag;
    const char* Name;
    int Parent;
    const char* Shortcut;
    const char* Glyph;
  };
  const Row rows[] = {
      {1, "miAbout", 0, "", nullptr},
      {2, "miEditProperties", 0, "", nullptr},
      {3, "miSizes", 0, "", nullptr},
      {4, "miSeparator4", 0, "", nullptr},
      {5, "miBringToFront", 0, "", "btnFront"},
      {6, "miSendToBack", 0, "", "btnBack"},
      {7, "miSeparator7", 0, "", nullptr},
      {8, "miCut", 0, "Ctrl+X", "btnCut"},
      {9, "miCopy", 0, "Ctrl+C", "btnCopy"},
      {10, "miPaste", 0, "Ctrl+V", "btnPaste"},
      {11, "miDelete", 0, "Del", "btnClear"},
      {12, "miSeparator12", 0, "", nullptr},
      {13, "miSelectAll", 0, "Ctrl+A", "btnGroup"},
      {14, "miUnselectAll", 0, "Ctrl+U", "btnUnGroup"},
      {15, "miInvertSelection", 0, "Ctrl+I", "btnInvertGroup"},
      {16, "miSeparator16", 0, "", nullptr},
      {17, "miFont", 0, "Ctrl+F", nullptr},
      {18, "miFrame", 0, "Ctrl+R", nullptr},
      {19, "miSeparator19", 0, "", nullptr},
      {20, "miStretch", 0, "Ctrl+S", nullptr},
      {21, "miTransparent", 0, "Ctrl+T", nullptr},
      {22, "miFrameTop", 18, "", nullptr},
      {23, "miFrameLeft", 18, "", nullptr},
      {24, "miFrameBottom", 18, "", nullptr},
      {25, "miFrameRight", 18, "", nullptr},
      {26, "miFrameColor", 18, "", nullptr},
  };
  const std::vector<TPopupItemDef>& items = PopupMenuItems();
  // The table must match item for item, in this order, with tags 1 to 26.
  ASSERT_EQ(items.size(), std::size(rows));
  for (size_t i = 0; i < items.size(); ++i) {
    SCOPED_TRACE(rows[i].Name);
    EXPECT_EQ(items[i].Tag, rows[i].Tag);
    EXPECT_STREQ(items[i].Name, rows[i].Name);
    EXPECT_EQ(items[i].ParentTag, rows[i].Parent);
    // PortableText gives the same "Ctrl+X" spelling on every platform; an item without a shortcut
    // prints as "".
    EXPECT_EQ(QKeySequence(items[i].Shortcut).toString(QKeySequence::PortableText),
              QLatin1String(rows[i].Shortcut));
    // A null glyph is compared as "".
    EXPECT_STREQ(items[i].Glyph ? items[i].Glyph : "", rows[i].Glyph ? rows[i].Glyph : "");
    // A shortcut is typed with the menu closed too: the key finds its item again.
    if (*rows[i].Shortcut) {
      EXPECT_EQ(PopupItemForKey(items[i].Shortcut.key(), items[i].Shortcut.keyboardModifiers()),
                rows[i].Tag);
    }
  }
}

// The keypad modifier is ignored, but any other extra modifier means no item. 0 is the answer for
// "no item".
TEST(PopupMenuItems, KeysThatAreNoShortcut) {
  EXPECT_EQ(PopupItemForKey(Qt::Key_Delete, Qt::KeypadModifier), ptDelete);
  EXPECT_EQ(PopupItemForKey(Qt::Key_C, Qt::ControlModifier | Qt::KeypadModifier), ptCopy);
  EXPECT_EQ(PopupItemForKey(Qt::Key_C, Qt::NoModifier), 0);
  EXPECT_EQ(PopupItemForKey(Qt::Key_C, Qt::ControlModifier | Qt::ShiftModifier), 0);
  EXPECT_EQ(PopupItemForKey(Qt::Key_Delete, Qt::ControlModifier), 0);
  EXPECT_EQ(PopupItemForKey(Qt::Key_Z, Qt::ControlModifier), 0);
}

TEST(PopupMenuItems, CaptionsInTwoLanguages) {
  TLXRPopupMenu menu;
  struct Row {
    const char* Name;
    const char* English;
    const char* German;
  };
  // A nullptr caption is not checked for that language.
  const Row rows[] = {
      {"miAbout", "About...", nullptr},
      {"miEditProperties", "Edit properties...", "Eigenschaften bearbeiten..."},
      {"miSizes", "Sizes...", "Größen..."},
      {"miSeparator4", "-", "-"},
      {"miCut", "Cut", "Ausschneiden"},
      {"miFrame", "Frame", "Rahmen"},
      {"miStretch", "Stretch", nullptr},
      {"miFrameColor", "Line/Frame color...", "Linien-/Rahmenfarbe..."},
  };
  for (const int shift : {int(lnEnglish), int(lnGerman)}) {
    menu.FillStringsFromRes(shift);
    for (const Row& row : rows) {
      SCOPED_TRACE(row.Name);
      QAction* item = menu.findChild<QAction*>(QLatin1String(row.Name));
      ASSERT_NE(item, nullptr);
      // Separators are checked through the table's fourth entry (miSeparator4), which must read
      // "-" in both languages.
      if (item->isSeparator()) {
        EXPECT_EQ(PopupItemCaption(PopupMenuItems()[3], shift), "-");
        continue;
      }
      const char* expected = shift == lnEnglish ? row.English : row.German;
      if (expected) {
        EXPECT_EQ(item->text(), QString::fromUtf8(expected));
      }
    }
  }
  // Created once: a second fill keeps the same items.
  const int count = int(menu.findChildren<QAction*>().size());
  // InitItems followed by a second fill must not add items, so the action count stays the same.
  menu.InitItems();
  menu.FillStringsFromRes(lnEnglish);
  EXPECT_EQ(int(menu.findChildren<QAction*>().size()), count);
  EXPECT_EQ(menu.defaultAction(), menu.Item(ptEditProperties));
  // The frame's items sit in its sub-menu.
  QMenu* frame = menu.Item(ptFrame)->menu();
  ASSERT_NE(frame, nullptr);
  // The Frame sub-menu holds Top, Left, Bottom, Right and Color. Their tags 22 to 26 follow one
  // another, so ptFrameTop + i finds each.
  ASSERT_EQ(frame->actions().size(), 5);
  for (int i = 0; i < 5; ++i) EXPECT_EQ(frame->actions()[i], menu.Item(ptFrameTop + i));
  // Tags 1 to 21 are top level, hence 21 actions on the menu itself.
  EXPECT_EQ(menu.actions().size(), 21);
}

// --- The items' state

class PopupMenuObjects : public test::DesignerWindowTest {
 protected:
  // Every test starts from the same three-band report built by NewReport.
  void SetUp() override {
    DesignerWindowTest::SetUp();
    NewReport();
  }
  // A report of three empty bands 50 pixels high.
  void NewReport() {
    // DeleteAllBands drops whatever the new report starts with, so band 0 is the title, 1 the
    // detail and 2 the summary.
    Report = std::make_unique<TLXReport>(nullptr);
    Report->DeleteAllBands();
    for (TBandType type : {btReportTitle, btDetail, btReportSummary}) AddBand(type, 50);
  }

  // Adds an element of Class to band Band, names it and places it; the name is what Selection,
  // Object and Layout report.
  TLXRControl* Add(int Band, const TClass& Class, const char* Name, QRect Bounds) {
    TLXRBand* band = this->Band(Band);
    TLXRControl* object = band->Object(band->AddElement(&Class));
    object->SetDisplayName(QLatin1String(Name));
    object->SetBounds(Bounds.x(), Bounds.y(), Bounds.width(), Bounds.height());
    return object;
  }
  // Concatenates the names of selected objects in band order, then object order, e.g. "ABC" when
  // all three labels on band 1 are selected.
  QString Selection() const {
    QString names;
    for (TLXRBand* band : Report->Bands())
      for (int i = 0; i < band->Objects.Count(); ++i)
        if (band->Object(i)->Selected()) names += band->Object(i)->DisplayName();
    return names;
  }

  // Returns nullptr when the page view holds no strip for that band.
  TBandSurface* Surface(int i) const {
    const TDesignerPageView::TStrip* strip = Window->ScrollBox()->StripOf(Band(i));
    return strip ? strip->Surface : nullptr;
  }
  // Centre in band coordinates: for (10, 10, 50, 16), QRect::center gives ((10+59)/2, (10+25)/2) =
  // (34, 17).
  static QPoint Middle(const TLXRControl* c) {
    return QRect(c->Left(), c->Top(), c->Width(), c->Height()).center();
  }
  // A click with the left button, as the window system sends it.
  void Pick(const char* Name) {
    TLXRControl* c = Object(Name);
    QTest::mouseClick(Surface(static_cast<TLXRBand*>(c->ParentBand())->GetBandIndex()),
                      Qt::LeftButton, Qt::NoModifier, Middle(c));
    ASSERT_TRUE(c->Selected());
  }
  // A press and release of the right button through the window system, which follows the
  // press with the context-menu event.
  void RightClick(const char* Name) {
    TLXRControl* c = Object(Name);
    RightClickAt(Surface(static_cast<TLXRBand*>(c->ParentBand())->GetBandIndex()), Middle(c));
  }
  void RightClickAt(QWidget* Surface, QPoint Pos) {
    // The click targets the window handle, so mapTo converts the surface point into the window's
    // coordinates.
    QTest::mouseClick(Window->windowHandle(), Qt::RightButton, Qt::NoModifier,
                      Surface->mapTo(Window.get(), Pos));
  }
};

TEST_F(PopupMenuObjects, StateForABandALabelALineAndAnImage) {
  TLXRControl* label = Add(1, TLXRLabel::StaticClass(), "L", QRect(10, 10, 50, 16));
  TLXRControl* line = Add(1, TLXRLine::StaticClass(), "N", QRect(70, 10, 50, 16));
  TLXRControl* image = Add(1, TLXRImage::StaticClass(), "I", QRect(130, 10, 50, 16));
  static_cast<TLXRLabel*>(label)->SetStretch(true);
  label->Frame()->SetLine(0, true);  // top
  label->Frame()->SetLine(3, true);  // right
  label->SetTransparent(false);
  Band(1)->SetStretch(true);
  line->SetTransparent(true);

  // Stretch holds a whole item state; the test reads its Enabled and Checked fields.
  struct Row {
    const char* What;
    TLXRControl* Component;
    bool Sizes;
    TPopupItemState Stretch;
    bool Transparent;
    bool Top, Left, Bottom, Right;
  };
  // A band disables Sizes. A line and an image get a Stretch item that is not enabled. Only the
  // label has the top and right lines set above.
  const Row rows[] = {
      {"band", Band(1), false, {true, true, true}, Band(1)->Transparent(), false, false, false,
       false},
      {"label", label, true, {true, true, true}, false, true, false, false, true},
      {"line", line, true, {false, true, false}, true, false, false, false, false},
      {"image", image, true, {false, true, false}, image->Transparent(), false, false, false,
       false},
  };
  TLXRPopupMenu menu;
  menu.FillStringsFromRes(lnEnglish);
  for (const Row& row : rows) {
    SCOPED_TRACE(row.What);
    // The states are first computed without a menu, then shown by one shared menu. Reusing the
    // menu checks that a row does not keep the previous kind's state.
    const std::map<int, TPopupItemState> states = PopupItemStates(*row.Component);
    EXPECT_EQ(states.at(ptSizes).Enabled, row.Sizes);
    EXPECT_EQ(states.at(ptStretch), row.Stretch);
    EXPECT_EQ(states.at(ptTransparent), (TPopupItemState{true, true, row.Transparent}));
    EXPECT_FALSE(states.at(ptFrameColor).Enabled);
    EXPECT_EQ(states.at(ptFrameTop).Checked, row.Top);
    EXPECT_EQ(states.at(ptFrameLeft).Checked, row.Left);
    EXPECT_EQ(states.at(ptFrameBottom).Checked, row.Bottom);
    EXPECT_EQ(states.at(ptFrameRight).Checked, row.Right);
    // The menu shows the same, also after it was prepared for another kind.
    menu.SetPopupComponent(row.Component);
    menu.Prepare();
    EXPECT_EQ(menu.Item(ptSizes)->isEnabled(), row.Sizes);
    EXPECT_EQ(menu.Item(ptStretch)->isEnabled(), row.Stretch.Enabled);
    EXPECT_EQ(menu.Item(ptStretch)->isChecked(), row.Stretch.Checked);
    EXPECT_EQ(menu.Item(ptTransparent)->isChecked(), row.Transparent);
    EXPECT_EQ(menu.Item(ptFrameTop)->isChecked(), row.Top);
    EXPECT_EQ(menu.Item(ptFrameRight)->isChecked(), row.Right);
    EXPECT_FALSE(menu.Item(ptFrameColor)->isEnabled());
    EXPECT_TRUE(menu.Item(ptFrame)->isEnabled());
    EXPECT_TRUE(menu.Item(ptEditProperties)->isEnabled());
  }
}

// --- The actions

TEST_F(PopupMenuObjects, EachItemActsOnTheObjectItWasOpenedOn) {
  struct Row {
    int Tag;
    std::function<void(TLXRControl* A)> Check;
  };
  const Row rows[] = {
      {ptBringToFront, [&](TLXRControl*) { EXPECT_EQ(Layout(), "|BCA|"); }},
      {ptSendToBack, [&](TLXRControl*) { EXPECT_EQ(Layout(), "|ABC|"); }},
      {ptSelectAll, [&](TLXRControl*) { EXPECT_EQ(Selection(), "ABC"); }},
      {ptUnselectAll, [&](TLXRControl*) { EXPECT_EQ(Selection(), ""); }},
      {ptInvertSelection, [&](TLXRControl*) { EXPECT_EQ(Selection(), "BC"); }},
      {ptStretch, [&](TLXRControl* A) { EXPECT_FALSE(static_cast<TLXRLabel*>(A)->Stretch()); }},
      {ptTransparent, [&](TLXRControl* A) { EXPECT_FALSE(A->Transparent()); }},
      {ptFrameTop, [&](TLXRControl* A) { EXPECT_TRUE(A->Frame()->DrawTop()); }},
      {ptFrameLeft, [&](TLXRControl* A) { EXPECT_TRUE(A->Frame()->DrawLeft()); }},
      {ptFrameBottom, [&](TLXRControl* A) { EXPECT_TRUE(A->Frame()->DrawBottom()); }},
      {ptFrameRight, [&](TLXRControl* A) { EXPECT_TRUE(A->Frame()->DrawRight()); }},
      {ptFrameColor, [&](TLXRControl* A) { EXPECT_FALSE(A->Frame()->AnyFrame()); }},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.Tag);
    NewReport();
    TLXRControl* a = Add(1, TLXRLabel::StaticClass(), "A", QRect(10, 10, 50, 16));
    Add(1, TLXRLabel::StaticClass(), "B", QRect(70, 10, 50, 16));
    Add(1, TLXRLabel::StaticClass(), "C", QRect(130, 10, 50, 16));
    a->SetSelected(true);
    a->SetTransparent(true);
    TLXRPopupMenu menu;
    menu.FillStringsFromRes(lnEnglish);
    menu.SetPopupComponent(a);
    menu.Item(row.Tag)->trigger();
    row.Check(a);
    // A second click undoes what toggles.
    if (FrameLineOfItem(row.Tag) >= 0 || row.Tag == ptTransparent) {
      menu.Item(row.Tag)->trigger();
      EXPECT_FALSE(a->Frame()->AnyFrame());
      EXPECT_TRUE(a->Transparent());
    }
  }
}

TEST_F(PopupMenuObjects, StretchOfABandAndOfAKindWithout) {
  TLXRControl* line = Add(1, TLXRLine::StaticClass(), "N", QRect(70, 10, 50, 16));
  TLXRPopupMenu menu;
  // ItemClick is called directly, without the action's trigger.
  menu.SetPopupComponent(Band(1));
  menu.ItemClick(ptStretch);
  EXPECT_TRUE(Band(1)->Stretch());
  menu.ItemClick(ptStretch);
  EXPECT_FALSE(Band(1)->Stretch());
  // A line has no stretch to change and nothing else changes either.
  menu.SetPopupComponent(line);
  menu.ItemClick(ptStretch);
  EXPECT_FALSE(Band(1)->Stretch());
  // Nothing at all without a component.
  menu.SetPopupComponent(nullptr);
  menu.ItemClick(ptTransparent);
  EXPECT_TRUE(line->Transparent());
}

// OnClipboard receives a code and a band: cut 0, copy 1, paste 2 and delete 3, with the object's
// parent band, or the band itself when the menu was opened on a band.
TEST_F(PopupMenuObjects, ClipboardItemsNameTheBandOfTheObject) {
  TLXRControl* a = Add(1, TLXRLabel::StaticClass(), "A", QRect(10, 10, 50, 16));
  TLXRPopupMenu menu;
  menu.FillStringsFromRes(lnEnglish);
  QList<std::pair<int, TLXRBand*>> calls;
  menu.OnClipboard = [&](int WParam, TLXRBand* Band) { calls.append({WParam, Band}); };
  for (int tag : {ptCut, ptCopy, ptPaste, ptDelete}) {
    menu.SetPopupComponent(a);
    menu.Item(tag)->trigger();
  }
  // On a band the band is its own.
  menu.SetPopupComponent(Band(2));
  menu.Item(ptPaste)->trigger();
  const QList<std::pair<int, TLXRBand*>> expected = {
      {0, Band(1)}, {1, Band(1)}, {2, Band(1)}, {3, Band(1)}, {2, Band(2)}};
  EXPECT_EQ(calls, expected);
}

TEST_F(PopupMenuObjects, SizesFontPropertiesAndAboutOpenTheirDialogs) {
  TLXRControl* a = Add(1, TLXRLabel::StaticClass(), "A", QRect(10, 12, 50, 16));
  TLXRPopupMenu menu;
  menu.FillStringsFromRes(lnGerman);
  menu.SetPopupComponent(a);
  QStringList shown;
  // Sizes: the dialog starts at the object's bounds; OK sets the four typed, "x" as 0.
  {
    TModalRunnerScope runner([&](QDialog* form) {
      shown << form->objectName();
      auto* sizes = static_cast<TfrmControlSizes*>(form);
      EXPECT_EQ(sizes->Bounds(), (TControlBounds{10, 12, 50, 16}));
      sizes->edLeft->setText(QStringLiteral("4"));
      sizes->edTop->setText(QStringLiteral("x"));
      sizes->edWidth->setText(QStringLiteral("80"));
      sizes->edHeight->setText(QStringLiteral("30"));
      sizes->btnOk->click();
      return TModalResult(sizes->result());
    });
    menu.Item(ptSizes)->trigger();
  }
  EXPECT_EQ(QRect(a->Left(), a->Top(), a->Width(), a->Height()), QRect(4, 0, 80, 30));
  // Cancelled, nothing changes.
  {
    TModalRunnerScope runner([&](QDialog*) { return mrCancel; });
    menu.Item(ptSizes)->trigger();
  }
  EXPECT_EQ(QRect(a->Left(), a->Top(), a->Width(), a->Height()), QRect(4, 0, 80, 30));
  // Font: the dialog starts at the object's font and its choice is taken.
  a->Font()->SetName(QStringLiteral("Arial"));
  // The first Font trigger takes the Courier New choice; the second gets std::nullopt, a cancelled
  // dialog, so the font stays.
  Dialogs.Fonts = {TFontChoice{QStringLiteral("Courier New"), 14, TFontStyles{fsBold}},
                   std::nullopt};
  menu.Item(ptFont)->trigger();
  ASSERT_EQ(Dialogs.CallsOf(dkFont).size(), 1);
  EXPECT_EQ(Dialogs.CallsOf(dkFont)[0].Font.Name, "Arial");
  EXPECT_EQ(a->Font()->Name(), "Courier New");
  EXPECT_EQ(a->Font()->Size(), 14);
  menu.Item(ptFont)->trigger();
  EXPECT_EQ(a->Font()->Name(), "Courier New") << "cancelled";
  // Properties and About: their dialogs, cancelled.
  {
    TModalRunnerScope runner([&](QDialog* form) {
      shown << form->objectName();
      return mrCancel;
    });
    menu.Item(ptEditProperties)->trigger();
    menu.Item(ptAbout)->trigger();
  }
  // Three forms ran: sizes, then properties and About, which must have different object names.
  EXPECT_EQ(shown.size(), 3);
  EXPECT_EQ(shown.value(0), "frmControlSizes");
  EXPECT_FALSE(shown.value(1).isEmpty());
  EXPECT_NE(shown.value(1), shown.value(2));
}

// --- In the designer window

TEST_F(PopupMenuObjects, ARightClickSelectsAndOpensTheMenuOnTheObject) {
  Add(0, TLXRLabel::StaticClass(), "A", QRect(10, 4, 50, 16));
  Add(0, TLXRLabel::StaticClass(), "B", QRect(70, 4, 50, 16));
  TfrmReportDesigner& w = Open();
  Pick("B");
  RightClick("A");
  EXPECT_EQ(Selection(), "A");
  ASSERT_NE(w.pmLXRControl(), nullptr);
  EXPECT_TRUE(w.pmLXRControl()->isVisible());
  EXPECT_EQ(w.pmLXRControl()->PopupComponent(), Object("A"));
  // The captions are the tool bar's hints, in the report's language.
  for (const TPopupItemDef& item : PopupMenuItems())
    if (item.Glyph) {
      auto* button = w.findChild<QToolButton*>(QLatin1String(item.Glyph));
      ASSERT_NE(button, nullptr) << item.Glyph;
      EXPECT_EQ(w.pmLXRControl()->Item(item.Tag)->text(), button->toolTip()) << item.Name;
    }
  // The menu acts only on A, its component; B keeps its transparency.
  w.pmLXRControl()->Item(ptTransparent)->trigger();
  EXPECT_FALSE(Object("A")->Transparent());
  EXPECT_TRUE(Object("B")->Transparent());

  // A look at the open menu.
  w.pmLXRControl()->Popup(w.mapToGlobal(QPoint(100, 100)));
  QApplication::processEvents();
  const QImage shot = w.pmLXRControl()->grab().toImage();
  // More than 21 items × 12 pixels = 252 pixels high, a rough check that all top-level items are
  // drawn.
  EXPECT_GT(shot.height(), 21 * 12);
  const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
  ASSERT_TRUE(QDir().mkpath(folder));
  EXPECT_TRUE(shot.save(folder + "/popup-menu.png"));
  QMenu* frameMenu = w.pmLXRControl()->Item(ptFrame)->menu();
  frameMenu->popup(w.mapToGlobal(QPoint(300, 100)));
  QApplication::processEvents();
  EXPECT_TRUE(frameMenu->grab().toImage().save(folder + "/popup-menu-frame.png"));
  w.pmLXRControl()->close();
}

TEST_F(PopupMenuObjects, AMenuOnABandDisablesSizes) {
  TfrmReportDesigner& w = Open();
  // The point (300, 20) on band 1 hits no object, so the menu's component is the band itself.
  RightClickAt(Surface(1), QPoint(300, 20));
  EXPECT_EQ(w.pmLXRControl()->PopupComponent(), Band(1));
  EXPECT_FALSE(w.pmLXRControl()->Item(ptSizes)->isEnabled());
  EXPECT_TRUE(w.pmLXRControl()->Item(ptStretch)->isEnabled());
  w.pmLXRControl()->close();
}

TEST_F(PopupMenuObjects, ShortcutsActOnTheCurrentSelectionNotOnAnEarlierMenu) {
  Add(0, TLXRLabel::StaticClass(), "A", QRect(10, 4, 50, 16));
  Add(0, TLXRLabel::StaticClass(), "B", QRect(70, 4, 50, 16));
  Add(1, TLXRLabel::StaticClass(), "E", QRect(10, 10, 60, 20));
  TfrmReportDesigner& w = Open();
  QList<std::pair<int, TLXRBand*>> calls;
  // The window's own handler is kept and called after recording, so copy still does its work.
  const auto perform = w.pmLXRControl()->OnClipboard;
  w.pmLXRControl()->OnClipboard = [&](int WParam, TLXRBand* Band) {
    calls.append({WParam, Band});
    perform(WParam, Band);
  };
  RightClick("A");
  // The menu is closed but still remembers A; the shortcuts below must ignore that and follow the
  // selection.
  w.pmLXRControl()->close();
  ASSERT_EQ(w.pmLXRControl()->PopupComponent(), Object("A"));
  // B chosen: Ctrl+T changes B, not A.
  Pick("B");
  w.ScrollBox()->setFocus();
  QTest::keyClick(w.ScrollBox(), Qt::Key_T, Qt::ControlModifier);
  EXPECT_FALSE(Object("B")->Transparent());
  EXPECT_TRUE(Object("A")->Transparent());
  // A deleted the way the tool bar deletes; then E chosen and Ctrl+C copies from E's band.
  Pick("A");
  // Deleting through the window also clears the menu's component, since it pointed at A.
  w.DeleteSelected();
  EXPECT_EQ(Layout(), "B|E|");
  EXPECT_EQ(w.pmLXRControl()->PopupComponent(), nullptr);
  Pick("E");
  QTest::keyClick(w.ScrollBox(), Qt::Key_C, Qt::ControlModifier);
  ASSERT_EQ(calls.size(), 1);
  // Copy is code 1, and E sits on band 1.
  EXPECT_EQ(calls[0], std::make_pair(1, Band(1)));
  // Ctrl+A selects everything, also from nothing selected; Ctrl+I inverts; Ctrl+U clears.
  QTest::keyClick(w.ScrollBox(), Qt::Key_U, Qt::ControlModifier);
  EXPECT_EQ(Selection(), "");
  QTest::keyClick(w.ScrollBox(), Qt::Key_A, Qt::ControlModifier);
  // A is gone, so "select all" gives B and E.
  EXPECT_EQ(Selection(), "BE");
  // A text field keeps its keys.
  QLineEdit* edit = w.findChild<QLineEdit*>();
  ASSERT_NE(edit, nullptr);
  edit->setFocus();
  QTest::keyClick(edit, Qt::Key_U, Qt::ControlModifier);
  QTest::keyClick(edit, Qt::Key_T, Qt::ControlModifier);
  EXPECT_EQ(Selection(), "BE");
  EXPECT_FALSE(Object("B")->Transparent());
}

TEST_F(PopupMenuObjects, DeleteThroughTheMenuLeavesNothingToActOn) {
  Add(0, TLXRLabel::StaticClass(), "A", QRect(10, 4, 50, 16));
  Add(0, TLXRLabel::StaticClass(), "B", QRect(70, 4, 50, 16));
  TfrmReportDesigner& w = Open();
  RightClick("A");
  w.pmLXRControl()->Item(ptDelete)->trigger();
  w.pmLXRControl()->close();
  EXPECT_EQ(Layout(), "B||");
  EXPECT_EQ(w.pmLXRControl()->PopupComponent(), nullptr);
  // Items clicked later, and the shortcuts with nothing selected, touch nothing.
  w.pmLXRControl()->Item(ptTransparent)->trigger();
  w.pmLXRControl()->Item(ptFrameTop)->trigger();
  w.ScrollBox()->setFocus();
  QTest::keyClick(w.ScrollBox(), Qt::Key_T, Qt::ControlModifier);
  EXPECT_TRUE(Object("B")->Transparent());
  EXPECT_EQ(Layout(), "B||");
  // A rebuild of the page view clears the menu's object too.
  RightClick("B");
  ASSERT_EQ(w.pmLXRControl()->PopupComponent(), Object("B"));
  w.pmLXRControl()->close();
  // Rebuilding the bands clears the component, because the menu could otherwise still hold B after
  // the view was rebuilt.
  w.ScrollBox()->ReCreateBands();
  EXPECT_EQ(w.pmLXRControl()->PopupComponent(), nullptr);
}

}  // namespace
}  // namespace lxr
