// The forms kit: the form base, the modal seam, captions by control name and the owner-draw
// delegate.
#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QStandardItemModel>
#include <QStyleOptionViewItem>
#include <QTimer>

#include "platform/core/exceptions.h"
#include "platform/ui/form.h"
#include "platform/ui/owner_draw_delegate.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

// Counts FillStringsFromRes calls and writes the language shift into its label. CreateControl
// takes parent, object name, x, y, width and height, as the geometry check below confirms.
class CountingForm : public TLXForm {
 public:
  CountingForm() { Label = CreateControl<QLabel>(this, "lblText", 4, 5, 60, 13); }
  void FillStringsFromRes() override {
    ++Fills;
    Label->setText(QString("text %1").arg(LangShift));
  }
  QLabel* Label;
  int Fills = 0;
};

TEST(LXForm, LanguageShiftRefillsTheCaptionsAndControlsCarryTheirNames) {
  CountingForm form;
  // SetLangShift stores the shift and refills the captions exactly once.
  form.SetLangShift(3);
  EXPECT_EQ(form.LangShift, 3);
  EXPECT_EQ(form.Fills, 1);
  EXPECT_EQ(form.Label->text(), "text 3");
  EXPECT_EQ(form.findChild<QLabel*>("lblText"), form.Label);
  EXPECT_EQ(form.Label->geometry(), QRect(4, 5, 60, 13));
  // The form base gives the form an 11-pixel font.
  EXPECT_EQ(form.font().pixelSize(), 11);
}

// Without a runner installed the form runs its own loop: a button's modal result ends it, and
// Escape or the close box count as Cancel.
TEST(ModalSeam, TheProgramsRunnerAnswersTheButtonsResultAndCancelForEscape) {
  TLXForm form;
  auto* retry = CreateControl<QPushButton>(&form, "btnRetry", 4, 4, 75, 25);
  // SetModalResult makes a click on the button end the modal loop with that result.
  SetModalResult(retry, mrRetry);
  // If a loop never ends, the watchdog rejects the form after ten seconds, so the test fails
  // instead of hanging.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [&form] {
    ADD_FAILURE() << "modal loop did not end";
    form.done(QDialog::Rejected);
  });
  watchdog.start(10000);

  // The click is queued with the button as context and runs once RunModal's loop has started.
  QTimer::singleShot(0, retry, [retry] { retry->click(); });
  EXPECT_EQ(RunModal(&form), mrRetry);
  EXPECT_FALSE(form.isVisible());
  // reject is what Escape triggers, and the result is mrCancel.
  QTimer::singleShot(0, &form, [&form] { form.reject(); });
  EXPECT_EQ(RunModal(&form), mrCancel);
  QTimer::singleShot(0, &form, [&form] { form.close(); });
  EXPECT_EQ(RunModal(&form), mrCancel);
}

TEST(ModalSeam, ScopesNestAndEachPutsBackTheRunnerBeforeIt) {
  TLXForm form;
  QStringList runs;
  // SetModalRunner returns the runner it replaced; that runner is put back at the end, so other
  // tests see it again.
  TModalRunner before = SetModalRunner([&](QDialog*) {
    runs << "program";
    return mrNo;
  });
  {
    TModalRunnerScope outer([&](QDialog* f) {
      runs << "outer";
      EXPECT_EQ(f, &form);
      return mrOk;
    });
    {
      TModalRunnerScope inner([&](QDialog*) {
        runs << "inner";
        return mrAbort;
      });
      // The innermost scope's runner is the one asked.
      EXPECT_EQ(RunModal(&form), mrAbort);
    }
    EXPECT_EQ(RunModal(&form), mrOk);
    EXPECT_FALSE(form.isVisible()) << "a runner answers without showing";
  }
  // Once both scopes are gone, the runner the program set answers again.
  EXPECT_EQ(RunModal(&form), mrNo);
  EXPECT_EQ(runs, (QStringList{"inner", "outer", "program"}));
  SetModalRunner(std::move(before));
}

// Two languages of a small table: 1 English, 2 German; text 9 exists in English only.
QString TwoLanguages(int Shift, int Id) {
  static const QHash<int, QString> english{{1, "Options"}, {2, "&OK"},   {3, "Case sensitive"},
                                           {4, "Search"},  {5, "Exact"}, {6, "Go"}};
  static const QHash<int, QString> german{
      {1, "Optionen"}, {2, "&OK"},   {3, "Groß-/Kleinschreibung"},
      {4, "Suchen"},   {5, "Genau"}, {6, "Los"}};
  // Shift 3 picks German and any other shift English; value gives an empty string for an id a
  // table lacks.
  return (Shift == 3 ? german : english).value(Id);
}

class SearchForm : public TLXForm {
 public:
  SearchForm() {
    // The form's object name lets the caption list set the title through "frmSearch" and names the
    // form in error messages.
    setObjectName("frmSearch");
    gbOptions = CreateControl<QGroupBox>(this, "gbOptions", 8, 8, 200, 80);
    chkCase = CreateControl<QCheckBox>(gbOptions, "chkCase", 8, 20, 180, 17);
    cbMode = CreateControl<QComboBox>(this, "cbMode", 8, 96, 120, 21);
    // Two blank items; only item 1 is listed for a caption, so item 0 stays blank.
    cbMode->addItems({"", ""});
    btnGo = CreateControl<QPushButton>(this, "btnGo", 8, 124, 75, 25);
    // Filling here sets the shift-0 captions before any shift is chosen.
    FillStringsFromRes();
  }
  void FillStringsFromRes() override {
    // Each entry gives an object name, a text id, an optional part (the caption unless cpItem or
    // cpToolTip is given) and, for an item, its index; btnGo is listed twice, once for its text
    // and once for its tip.
    FillCaptions(this, LangShift,
                 {{"frmSearch", 4},
                  {"gbOptions", 1},
                  {"chkCase", 3},
                  {"cbMode", 5, cpItem, 1},
                  {"btnGo", 2},
                  {"btnGo", 6, cpToolTip}},
                 TwoLanguages);
  }
  QGroupBox* gbOptions;
  QCheckBox* chkCase;
  QComboBox* cbMode;
  QPushButton* btnGo;
};

TEST(Captions, AListedFormFillsTitleTextsItemsAndTipsInEachLanguage) {
  SearchForm form;
  struct Case {
    int Shift;
    const char *Title, *Group, *Check, *Item, *Tip;
  } cases[] = {{0, "Search", "Options", "Case sensitive", "Exact", "Go"},
               {3, "Suchen", "Optionen", "Groß-/Kleinschreibung", "Genau", "Los"},
               {0, "Search", "Options", "Case sensitive", "Exact", "Go"}};
  // The third case switches back to shift 0, showing that a refill overwrites the German texts.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Shift);
    form.SetLangShift(c.Shift);
    EXPECT_EQ(form.windowTitle(), c.Title);
    EXPECT_EQ(form.gbOptions->title(), c.Group);
    EXPECT_EQ(form.chkCase->text(), c.Check) << "a control inside a group is found";
    EXPECT_EQ(form.cbMode->itemText(1), c.Item);
    EXPECT_EQ(form.cbMode->itemText(0), "") << "an item not listed stays";
    // Text 2 is the same in both languages.
    EXPECT_EQ(form.btnGo->text(), "&OK");
    EXPECT_EQ(form.btnGo->toolTip(), c.Tip);
  }
}

// A list that names a control the form lacks, or a part the control lacks, is refused with the
// form and the control named, before anything is shown.
TEST(Captions, AWrongListIsRefusedNamingTheFormAndTheControl) {
  SearchForm form;
  struct Case {
    TCaption Caption;
    const char* Problem;
  } cases[] = {{{"btnMissing", 2}, "btnMissing (text 2): no control has this name"},
               {{"cbMode", 5, cpItem, 2}, "cbMode (text 5): no such item"},
               {{"cbMode", 5, cpItem, -1}, "cbMode (text 5): no such item"},
               {{"cbMode", 5}, "cbMode (text 5): the control has no caption"},
               {{"chkCase", 5, cpItem, 0}, "chkCase (text 5): no such item"}};
  // Each list holds one faulty entry, and the message starts with the form's object name.
  for (const Case& c : cases) {
    try {
      FillCaptions(&form, 0, {c.Caption}, TwoLanguages);
      ADD_FAILURE() << "accepted " << c.Caption.ObjectName;
    } catch (const EInvalidOperation& e) {
      EXPECT_EQ(e.Message(), QString("Form frmSearch: caption of control ") + c.Problem);
    }
  }
}

// The delegate hands each row to the owner with the painter saved around it, says Highlighted
// for a selected or hovered row, and asks the owner's height each time.
TEST(OwnerDrawDelegate, PaintsThroughTheOwnerAndSizesRowsByItsHeight) {
  // The height is captured by reference, so each sizeHint reads its current value.
  int height = 18;
  QList<std::tuple<int, QRect, bool>> drawn;
  TOwnerDrawDelegate delegate(
      nullptr, [&] { return height; },
      [&](QPainter& p, int index, const QRect& rect, bool highlighted) {
        drawn.append({index, rect, highlighted});
        p.fillRect(rect, highlighted ? Qt::blue : Qt::yellow);
        p.setPen(Qt::red);  // must not leak to the next row
        // Row 3 throws after drawing, to show that the delegate keeps going past it.
        if (index == 3) throw Exception("cannot draw");
      });
  QStandardItemModel model(4, 1);
  QImage image(40, 80, QImage::Format_RGB32);
  image.fill(Qt::white);
  QPainter painter(&image);
  QStyleOptionViewItem option;
  // Rows 1 and 2 are selected and hovered; rows 0 and 3 have no state.
  const QStyle::StateFlag states[] = {QStyle::State_None, QStyle::State_Selected,
                                      QStyle::State_MouseOver, QStyle::State_None};
  for (int row = 0; row < 4; ++row) {
    option.rect = QRect(0, row * 20, 40, 20);
    option.state = states[row];
    delegate.paint(&painter, option, model.index(row, 0));
    // The owner sets a red pen while drawing; black after each row means the painter was restored.
    EXPECT_EQ(painter.pen().color(), QColor(Qt::black)) << "the painter is restored";
  }
  painter.end();
  ASSERT_EQ(drawn.size(), 4) << "a row that throws does not stop the list";
  EXPECT_EQ(drawn[1], std::make_tuple(1, QRect(0, 20, 40, 20), true));
  EXPECT_FALSE(std::get<2>(drawn[0]));
  EXPECT_TRUE(std::get<2>(drawn[2])) << "hovered is highlighted";
  // Pixel (5,5) lies in row 0, which is unselected and so yellow; (5,25) lies in row 1, which is
  // selected and so blue.
  EXPECT_EQ(image.pixelColor(5, 5), QColor(Qt::yellow));
  EXPECT_EQ(image.pixelColor(5, 25), QColor(Qt::blue));

  option.rect = QRect(0, 0, 77, 5);
  // The width comes from the option's rectangle and the height from the owner.
  EXPECT_EQ(delegate.sizeHint(option, model.index(0, 0)), QSize(77, 18));
  height = 31;
  EXPECT_EQ(delegate.sizeHint(option, model.index(0, 0)), QSize(77, 31));
  // This constructor takes a fixed row height instead of a height function.
  TOwnerDrawDelegate fixed(nullptr, 16, [](QPainter&, int, const QRect&, bool) {});
  EXPECT_EQ(fixed.sizeHint(option, model.index(0, 0)).height(), 16);
}

}  // namespace
}  // namespace lxr
