// The pen dialog and the sizes dialog, offscreen: their entry functions' round trips and Cancel,
// texts that are no number, what the edits refuse, the pen samples as drawn pixels, captions in
// two languages.
#include "designer/dialogs/pen_size_dialogs.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPushButton>
#include <QTest>
#include <functional>

#include "engine/texts.h"
#include "tests/designer/dialog_captions.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {

// Found by argument-dependent lookup, gtest uses this overload to print a TControlBounds in
// failure messages, as left, top, width and height in braces.
void PrintTo(const TControlBounds& b, std::ostream* os) {
  *os << "{" << b.Left << ", " << b.Top << ", " << b.Width << ", " << b.Height << "}";
}

namespace {

template <class Form>
TModalResult Press(Form& f, QPushButton* button) {
  // The click runs the button's handlers at once, so result() read right after it already holds
  // what OK or Cancel set; the cast turns QDialog's int into the TModalResult a runner lambda must
  // return.
  button->click();
  return TModalResult(f.result());
}

QString ScreenshotFile(const QString& name) {
  // Screenshots go next to the test executable; mkpath creates any missing parents and does
  // nothing if the folder is already there.
  const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
  QDir().mkpath(folder);
  return folder + "/" + name;
}

// The rows of column X in Image whose pixel is dark (the sample's ink on a light item).
std::vector<int> DarkRows(const QImage& Image, int X) {
  std::vector<int> rows;
  for (int y = 0; y < Image.height(); ++y)
    if (qGray(Image.pixel(X, y)) < 128) rows.push_back(y);
  return rows;
}

// Count consecutive values from From, e.g. Range(6, 5) is {6, 7, 8, 9, 10}: the shape DarkRows
// yields for a solid horizontal line five pixels thick.
std::vector<int> Range(int From, int Count) {
  std::vector<int> rows;
  for (int i = 0; i < Count; ++i) rows.push_back(From + i);
  return rows;
}

// Every label and button of Form shows its whole text in every language.
void ExpectNoTextCut(TLXForm& Form) {
  for (int lang = 0; lang < LXRLanguageCount; ++lang) {
    SCOPED_TRACE(lang);
    // Setting LangShift and then calling FillStringsFromRes reloads every caption, so each
    // language is measured against the same fixed widget sizes.
    Form.LangShift = lang;
    Form.FillStringsFromRes();
    for (QLabel* l : Form.findChildren<QLabel*>())
      EXPECT_LE(l->sizeHint().width(), l->width()) << l->objectName().toStdString();
    // A button's size hint has a minimum of the style's; its text with a margin must fit.
    for (QPushButton* b : Form.findChildren<QPushButton*>())
      EXPECT_LE(b->fontMetrics().horizontalAdvance(QString(b->text()).remove('&')) + 12, b->width())
          << b->objectName().toStdString();
  }
}

// --- Pen ---------------------------------------------------------------------------------------

TEST(PenStyleDialog, TheWidthTextAndTheSamplesRow) {
  // An empty, non-numeric or overflowing text gives 1, yet "0" stays 0: only drawing treats a
  // width of 0 or less as one pixel, as the sample test checks below.
  struct Case {
    QString Text;
    int Width;
  } texts[] = {{"5", 5}, {"1", 1}, {"0", 0}, {"12", 12}, {"", 1}, {"abc", 1}, {"99999999999", 1}};
  for (const Case& c : texts) EXPECT_EQ(PenWidthOfText(c.Text), c.Width) << c.Text.toStdString();
  // The sample's first row: 8 below the item top, less half the width truncated toward zero.
  struct Row {
    // Worked: top 32, width 4 gives 32 + 8 - 2 = 38; width -3 gives -3 / 2 = -1 under truncation,
    // so 16 + 8 + 1 = 25.
    int Top, Width, Expected;
  } rows[] = {{0, 1, 8},   {0, 2, 7},   {0, 3, 7},   {0, 4, 6},   {0, 5, 6},
              {32, 1, 40}, {32, 4, 38}, {16, 0, 24}, {16, -3, 25}};
  for (const Row& r : rows)
    EXPECT_EQ(PenSampleTop(r.Top, r.Width), r.Expected) << r.Top << " " << r.Width;
}

TEST(PenStyleDialog, TheSampleLineIsCentredEightPixelsBelowTheItemTop) {
  TfrmPenStyle f;
  // The item covers rows 16 to 31 of a 48-row image, leaving white rows above and below so that
  // any spill outside the item shows.
  const QRect item(0, 16, 240, 16);
  auto draw = [&](int Index, bool Selected) {
    QImage image(240, 48, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter painter(&image);
    f.lbPenStyleDrawItem(painter, Index, item, Selected);
    painter.end();
    return image;
  };
  for (int w : {1, 2, 3, 4, 5}) {
    SCOPED_TRACE(w);
    f.edWidth->setText(QString::number(w));
    // Example w = 4: rows 22 to 25 are dark, since 16 + 8 - 2 = 22; w = 3 gives rows 23 to 25,
    // centred on 24.
    const QImage image = draw(psSolid, false);
    // Rows top+8-w/2 on, w of them: for odd widths the middle row is top+8, for even ones
    // top+8 is the lower of the two middle rows.
    EXPECT_EQ(DarkRows(image, 150), Range(item.top() + 8 - w / 2, w));
    // Column 120 is checked as well as 150, so the line is seen at two points of its length and
    // not at one spot only.
    EXPECT_EQ(DarkRows(image, 120), Range(item.top() + 8 - w / 2, w));
    // Nothing spills above or below the item.
    EXPECT_EQ(image.pixel(150, item.top() - 1), qRgb(255, 255, 255));
    EXPECT_EQ(image.pixel(150, item.bottom() + 1), qRgb(255, 255, 255));
  }
  // A thin line starts at left + 100 and ends short of right - 5.
  f.edWidth->setText("1");
  QImage thin = draw(psSolid, false);
  const int row = item.top() + 8;
  EXPECT_LT(qGray(thin.pixel(100, row)), 128);
  EXPECT_GE(qGray(thin.pixel(99, row)), 128);
  // item.right() is 239, so the last dark pixel is at x 234 and x 235 is light.
  EXPECT_LT(qGray(thin.pixel(item.right() - 5, row)), 128);
  EXPECT_GE(qGray(thin.pixel(item.right() - 4, row)), 128);
  // A dashed line has gaps; a clear one draws nothing.
  const QImage dashed = draw(psDash, false);
  int gaps = 0;
  // Counts the light pixels along row 24 from x 100 to 229; any at all means the dash pattern left
  // gaps.
  for (int x = 100; x < 230; ++x) gaps += qGray(dashed.pixel(x, row)) >= 128;
  EXPECT_GT(gaps, 0);
  EXPECT_TRUE(DarkRows(draw(psClear, false), 150).empty());
  // A thickness that is no number, 0 or less draws one pixel thick on row 8.
  for (const char* text : {"", "0", "-3"}) {
    f.edWidth->setText(text);
    // Each of these texts draws exactly row 24, the row a one-pixel line uses.
    EXPECT_EQ(DarkRows(draw(psInsideFrame, false), 150), Range(row, 1)) << text;
  }
  // A width far beyond the item stays inside it.
  f.edWidth->setText("60");
  // A 60-pixel pen is clipped to the item, so every one of rows 16 to 31 is dark and no other row
  // is.
  EXPECT_EQ(DarkRows(draw(psSolid, false), 150), Range(item.top(), item.height()));
  // A selected item is filled in the highlight colour, and its name is written on it.
  f.edWidth->setText("1");
  const QImage selected = draw(psSolid, true);
  // Pixel (60, 18) lies in the name area inside the item, which is white unless the selection fill
  // is painted.
  EXPECT_NE(selected.pixel(60, item.top() + 2), qRgb(255, 255, 255));
  const QImage named = draw(psDashDotDot, false);
  bool text = false;
  // The search stays left of x 100, where the sample starts, and inside the item's edges, so a
  // dark pixel here can only be the written name.
  for (int x = 1; x < 95 && !text; ++x)
    for (int y = item.top() + 1; y < item.bottom() && !text; ++y)
      text = qGray(named.pixel(x, y)) < 128;
  EXPECT_TRUE(text);
}

TEST(PenStyleDialog, EditsTheWidthAndTheStyle) {
  struct Case {
    const char* Name;
    int Width;
    TPenStyle Style;
    // Act plays the user's part inside the open dialog and returns the modal result the dialog
    // ends with.
    std::function<TModalResult(TfrmPenStyle&)> Act;
    bool Confirmed;
    int WidthAfter;
    TPenStyle StyleAfter;
  } cases[] = {
      {"both changed", 2, psDot,
       [](TfrmPenStyle& f) {
         f.edWidth->setText("5");
         f.lbPenStyle->setCurrentRow(psDashDot);
         return Press(f, f.btnOk);
       },
       true, 5, psDashDot},
      {"cancelled", 2, psDot,
       [](TfrmPenStyle& f) {
         f.edWidth->setText("5");
         f.lbPenStyle->setCurrentRow(psDashDot);
         return Press(f, f.btnCancel);
       },
       false, 2, psDot},
      {"an empty width stores 1", 3, psInsideFrame,
       [](TfrmPenStyle& f) {
         f.edWidth->clear();
         return Press(f, f.btnOk);
       },
       true, 1, psInsideFrame},
      {"nothing changed", 4, psClear, [](TfrmPenStyle& f) { return Press(f, f.btnOk); }, true, 4,
       psClear},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    int width = c.Width;
    TPenStyle style = c.Style;
    // The lambda receives the dialog that EditPenStyle opens and returns its result in place of a
    // user's input.
    TModalRunnerScope runner([&](QDialog* form) {
      auto* f = dynamic_cast<TfrmPenStyle*>(form);
      EXPECT_NE(f, nullptr);
      // On a failed cast the EXPECT above already records the failure, and returning here avoids
      // dereferencing null.
      if (!f) return mrCancel;
      EXPECT_EQ(f->edWidth->text(), QString::number(c.Width));
      // The list row index equals the enum value, so the dialog opens with the style that was
      // passed in already selected.
      EXPECT_EQ(f->lbPenStyle->currentRow(), int(c.Style));
      return c.Act(*f);
    });
    // Width and style are in/out arguments: on Cancel they keep their old values, and on OK they
    // take what the edit and the list hold.
    EXPECT_EQ(EditPenStyle(0, width, style), c.Confirmed);
    EXPECT_EQ(width, c.WidthAfter);
    EXPECT_EQ(style, c.StyleAfter);
  }
}

TEST(PenStyleDialog, TypingAThicknessRedrawsTheSamplesAndEnterConfirmsIt) {
  int width = 1;
  TPenStyle style = psSolid;
  TModalRunnerScope runner([&](QDialog* form) {
    auto& f = dynamic_cast<TfrmPenStyle&>(*form);
    f.show();
    f.edWidth->setFocus();
    f.edWidth->selectAll();
    // Only digits reach the edit.
    QTest::keyClicks(f.edWidth, "-a 5.x");
    EXPECT_EQ(f.edWidth->text(), "5");
    // Leaving the edit redraws the samples five pixels thick around row 8 of each item (the
    // second one, as the first is selected).
    emit f.edWidth->editingFinished();
    const QImage list = f.lbPenStyle->viewport()->grab().toImage();
    const QRect second = f.lbPenStyle->visualItemRect(f.lbPenStyle->item(1));
    EXPECT_EQ(second.height(), 16);
    // With items 16 pixels high and a width of 5, the rows are 8 - 5 / 2 = 6 through 10 of the
    // item, measured in the unselected second item.
    EXPECT_EQ(DarkRows(list.copy(0, second.top(), list.width(), 16), second.left() + 150),
              Range(6, 5));
    // Typed but not left: Enter presses OK and the typed value counts.
    f.edWidth->setFocus();
    f.edWidth->selectAll();
    QTest::keyClicks(f.edWidth, "7");
    // Return triggers the default button OK, so the 7 counts even though the edit was never left.
    QTest::keyClick(f.edWidth, Qt::Key_Return);
    EXPECT_TRUE(f.isHidden());
    return TModalResult(f.result());
  });
  // The screenshot before the runner needs it.
  {
    // A separate, directly shown dialog with width 3 and Dash selected gives the screenshot
    // without passing through EditPenStyle.
    TfrmPenStyle f;
    f.edWidth->setText("3");
    f.lbPenStyle->setCurrentRow(psDash);
    f.show();
    EXPECT_TRUE(f.grab().save(ScreenshotFile("pen-style-dialog.png")));
  }
  EXPECT_TRUE(EditPenStyle(0, width, style));
  EXPECT_EQ(width, 7);
  // The style stays psSolid because the runner never changed the selected row.
  EXPECT_EQ(style, psSolid);
}

TEST(PenStyleDialog, CaptionsFollowTheLanguage) {
  struct Lang {
    TLXRLangID Id;
    std::vector<std::pair<const char*, QString>> Texts;
  } langs[] = {
      {lnEnglish,
       {{"frmPenStyle", "LXRControl property: PenStyle"},
        {"lblWidth", "Thickness:"},
        {"btnOk", "&OK"},
        {"btnCancel", "&Cancel"}}},
      {lnGerman,
       {{"frmPenStyle", "LXRControl-Eigenschaft: PenStyle"},
        {"lblWidth", "Stärke:"},
        {"btnOk", "&OK"},
        {"btnCancel", "&Abbrechen"}}},
  };
  for (const Lang& lang : langs) {
    SCOPED_TRACE(int(lang.Id));
    int width = 1;
    TPenStyle style = psSolid;
    TModalRunnerScope runner([&](QDialog* form) {
      auto& f = dynamic_cast<TfrmPenStyle&>(*form);
      // Caption looks up each control by its object name.
      for (const auto& [name, text] : lang.Texts) EXPECT_EQ(Caption(&f, name), text) << name;
      // The style names are the styles' own in every language.
      QStringList items;
      for (int i = 0; i < f.lbPenStyle->count(); ++i) items << f.lbPenStyle->item(i)->text();
      EXPECT_EQ(items, QStringList({"Solid", "Dash", "Dot", "DashDot", "DashDotDot", "Clear",
                                    "InsideFrame"}));
      return mrCancel;
    });
    // The runner returns mrCancel, so the result is not checked; only the captions matter here.
    EditPenStyle(int(lang.Id), width, style);
  }
}

TEST(PenStyleDialog, LaysOutEveryNamedControl) {
  TfrmPenStyle f;
  // The designed size is fixed, so the label and button widths that ExpectNoTextCut checks against
  // are those of this layout.
  EXPECT_EQ(f.size(), QSize(341, 194));
  for (const char* name : {"lblWidth", "edWidth", "lbPenStyle", "btnOk", "btnCancel"})
    EXPECT_NE(f.findChild<QWidget*>(name), nullptr) << name;
  EXPECT_EQ(f.edWidth->text(), "1");
  EXPECT_EQ(f.edWidth->alignment() & Qt::AlignRight, Qt::AlignRight);
  // As the default button, OK is what Enter presses in the test above.
  EXPECT_TRUE(f.btnOk->isDefault());
  ExpectNoTextCut(f);
}

// --- Sizes -------------------------------------------------------------------------------------

TEST(ControlSizesDialog, EditsTheFourValues) {
  struct Case {
    const char* Name;
    TControlBounds Before;
    // As in the pen tests, Act plays the user's part and returns the result the dialog ends with.
    std::function<TModalResult(TfrmControlSizes&)> Act;
    bool Confirmed;
    TControlBounds After;
  } cases[] = {
      {"every value changed",
       {10, 20, 30, 40},
       [](TfrmControlSizes& f) {
         f.edLeft->setText("5");
         f.edTop->setText("0");
         f.edWidth->setText("120");
         f.edHeight->setText("18");
         return Press(f, f.btnOk);
       },
       true,
       {5, 0, 120, 18}},
      {"cancelled",
       {10, 20, 30, 40},
       [](TfrmControlSizes& f) {
         f.edLeft->setText("5");
         return Press(f, f.btnCancel);
       },
       false,
       {10, 20, 30, 40}},
      {"empty edits store 0",
       {10, 20, 30, 40},
       [](TfrmControlSizes& f) {
         // Unlike the pen width, an empty size edit stores 0, not 1.
         f.edLeft->clear();
         f.edHeight->clear();
         return Press(f, f.btnOk);
       },
       true,
       {0, 20, 30, 0}},
      {"a place left of the band is kept",
       {-7, 3, 100, 999999},
       [](TfrmControlSizes& f) { return Press(f, f.btnOk); },
       true,
       {-7, 3, 100, 999999}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TControlBounds bounds = c.Before;
    TModalRunnerScope runner([&](QDialog* form) {
      auto* f = dynamic_cast<TfrmControlSizes*>(form);
      EXPECT_NE(f, nullptr);
      if (!f) return mrCancel;
      // Bounds() reads the four edits back, so equality here shows the dialog was filled from the
      // bounds passed in.
      EXPECT_EQ(f->Bounds(), c.Before);
      return c.Act(*f);
    });
    EXPECT_EQ(EditControlSizes(0, bounds), c.Confirmed);
    EXPECT_EQ(bounds, c.After);
  }
}

TEST(ControlSizesDialog, TheEditsTakeDigitsOnly) {
  struct Case {
    QString Typed, Shown;
    int Value;
  } cases[] = {
      {"125", "125", 125}, {"-12", "12", 12}, {"1.5e3", "153", 153},
      {" 4 2 ", "42", 42}, {"abc", "", 0},    {"1234567", "123456", 123456},
  };
  TfrmControlSizes f;
  f.show();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Typed.toStdString());
    // The same keys go to all four edits, so each of them filters in the same way.
    for (QLineEdit* edit : {f.edLeft, f.edTop, f.edWidth, f.edHeight}) {
      edit->clear();
      QTest::keyClicks(edit, c.Typed);
      EXPECT_EQ(edit->text(), c.Shown) << edit->objectName().toStdString();
      EXPECT_EQ(SizeOfText(edit->text()), c.Value);
    }
  }
  EXPECT_EQ(SizeOfText("x"), 0);
  // A text beyond the integer range reads as 0, just as a text that is no number does.
  EXPECT_EQ(SizeOfText("99999999999"), 0);
}

TEST(ControlSizesDialog, CaptionsFollowTheLanguage) {
  struct Lang {
    TLXRLangID Id;
    std::vector<std::pair<const char*, QString>> Texts;
  } langs[] = {
      {lnEnglish,
       {{"frmControlSizes", "Control sizes"},
        {"lblLeft", "Left:"},
        {"lblTop", "Top:"},
        {"lblWidth", "Width:"},
        {"lblHeight", "Height:"},
        {"btnOk", "&OK"},
        {"btnCancel", "&Cancel"}}},
      {lnFrench,
       {{"frmControlSizes", "Dimensions du contrôle"},
        {"lblLeft", "Gauche :"},
        {"lblTop", "Haut :"},
        {"lblWidth", "Largeur :"},
        {"lblHeight", "Hauteur :"},
        {"btnOk", "&OK"},
        {"btnCancel", "&Annuler"}}},
  };
  for (const Lang& lang : langs) {
    SCOPED_TRACE(int(lang.Id));
    TControlBounds bounds{12, 4, 200, 18};
    TModalRunnerScope runner([&](QDialog* form) {
      auto& f = dynamic_cast<TfrmControlSizes&>(*form);
      for (const auto& [name, text] : lang.Texts) EXPECT_EQ(Caption(&f, name), text) << name;
      // The sizes picture must have a pixmap loaded in every language.
      EXPECT_FALSE(f.imgSizes->pixmap().isNull());
      f.show();
      const QString file =
          lang.Id == lnEnglish ? "control-sizes-dialog-en.png" : "control-sizes-dialog-fr.png";
      // One screenshot per language, taken while the captions of that language are shown.
      EXPECT_TRUE(f.grab().save(ScreenshotFile(file)));
      return mrCancel;
    });
    // Cancelling leaves the bounds untouched, so the same starting values serve both languages.
    EditControlSizes(int(lang.Id), bounds);
  }
}

TEST(ControlSizesDialog, LaysOutEveryNamedControl) {
  TfrmControlSizes f;
  // This designed size is the one ExpectNoTextCut measures the French captions against.
  EXPECT_EQ(f.size(), QSize(278, 153));
  for (const char* name : {"imgSizes", "lblLeft", "lblTop", "lblWidth", "lblHeight", "edLeft",
                           "edTop", "edWidth", "edHeight", "btnOk", "btnCancel"})
    EXPECT_NE(f.findChild<QWidget*>(name), nullptr) << name;
  for (QLineEdit* edit : {f.edLeft, f.edTop, f.edWidth, f.edHeight}) {
    // All four edits open at "0" when no bounds have been loaded.
    EXPECT_EQ(edit->text(), "0");
    EXPECT_EQ(edit->alignment() & Qt::AlignRight, Qt::AlignRight);
  }
  EXPECT_TRUE(f.btnOk->isDefault());
  ExpectNoTextCut(f);
}

}  // namespace
}  // namespace lxr
