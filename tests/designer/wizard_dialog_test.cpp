// The new-report wizard, offscreen: its rules without widgets (steps, pages, the reset list, the
// separator, labels across, the thumbnail), then the dialog: the steps of each type, the group
// cascade, the calculation grid and its cell editors, the field menu, the choices handed back,
// the ways it closes, captions in two languages and screenshots of every page.
#include "designer/wizard/wizard_dialog.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>
#include <algorithm>
#include <functional>
#include <memory>

#include "engine/expr_eval.h"
#include "engine/texts.h"
#include "platform/ui/dialog_recorder.h"
#include "tests/designer/dialog_captions.h"
#include "tests/designer/dialog_layout.h"
#include "tests/platform/qstring_printer.h"

namespace lxr {
namespace {

using T = TWizardReportType;
using S = TWizardReportStyle;
using P = TWizardStepPage;

// --- The rules ------------------------------------------------------------------------------

TEST(WizardRules, StepsPagesAndHeaderTextsOfEachType) {
  // Each case pairs a report type with its step count, the page shown at each step and, per step,
  // the caption and description text ids. Pages and Texts are read with step - 1 for steps 1 to
  // Count, so both need at least Count entries.
  struct Case {
    T Type;
    int Count;
    std::vector<P> Pages;
    std::vector<std::pair<int, int>> Texts;
  } cases[] = {
      {T::Blank, 1, {P::ReportType}, {{2137, 2138}}},
      {T::Columnar,
       5,
       {P::ReportType, P::Fields, P::Groups, P::Calculations, P::Closing},
       {{2137, 2138}, {2139, 2140}, {2141, 2142}, {2143, 2144}, {2145, 2146}}},
      {T::Tabular,
       5,
       {P::ReportType, P::Fields, P::Groups, P::Calculations, P::Closing},
       {{2137, 2138}, {2139, 2140}, {2141, 2142}, {2143, 2144}, {2145, 2146}}},
      {T::MailingLabels,
       4,
       {P::ReportType, P::Fields, P::LabelSetup, P::Closing},
       {{2137, 2138}, {2139, 2140}, {2147, 2148}, {2145, 2146}}},
  };
  for (const Case& c : cases) {
    // The type is traced as its integer so a failure names the case.
    SCOPED_TRACE(int(c.Type));
    EXPECT_EQ(WizardStepCount(c.Type), c.Count);
    // Steps are numbered from 1, as the wizard counts them, so the vectors are read one place
    // lower.
    for (int step = 1; step <= c.Count; ++step) {
      EXPECT_EQ(WizardStepPage(c.Type, step), c.Pages[step - 1]) << step;
      EXPECT_EQ(WizardStepTextIds(c.Type, step), c.Texts[step - 1]) << step;
    }
  }
}

// The reset list is the fixed entries, then the separator, the heading and each chosen group in
// level order. A level left unset is skipped, and without level 1 nothing is added even when
// levels 2 and 3 are set.
TEST(WizardRules, ResetListHoldsTheChosenGroupsOnlyBehindLevelOne) {
  // The two fixed entries come before any group entry in every case.
  const QStringList fixed = {"End Of Report", "End Of Page"};
  const QString sep = WizardResetSeparator();
  // The separator is 34 copies of the em dash character.
  EXPECT_EQ(sep, QString(34, QChar(0x2014)));
  using G = std::array<std::optional<QString>, 3>;
  // Groups holds levels 1 to 3 in order, each unset or the field's expression, in the form handed
  // to WizardResetByTexts.
  struct Case {
    const char* Name;
    G Groups;
    QStringList Expected;
  } cases[] = {
      {"no group", {}, fixed},
      {"level 1", {"A.x", std::nullopt, std::nullopt}, fixed + QStringList{sep, "Heading", "A.x"}},
      {"levels 1 to 3",
       {"A.x", "A.y", "B.z"},
       fixed + QStringList{sep, "Heading", "A.x", "A.y", "B.z"}},
      {"level 3 without level 2",
       {"A.x", std::nullopt, "B.z"},
       fixed + QStringList{sep, "Heading", "A.x", "B.z"}},
      {"levels 2 and 3 without level 1", {std::nullopt, "A.y", "B.z"}, fixed},
  };
  // Each case passes "Heading" as the heading text, so the expected lists show it right after the
  // separator.
  for (const Case& c : cases)
    EXPECT_EQ(WizardResetByTexts(fixed, "Heading", c.Groups), c.Expected) << c.Name;
}

// WizardResetByEntry maps a chosen list index to the index that is really used. With two fixed
// entries, 2 is the separator and 3 the heading, and both map to 4, the first group field. Every
// other index, including -1 for no choice, comes back unchanged.
TEST(WizardRules, SeparatorAndHeadingStandForTheFirstGroupField) {
  // Pairs of chosen index and expected index: only 2 and 3 change, both to 4.
  const std::pair<int, int> cases[] = {{-1, -1}, {0, 0}, {1, 1}, {2, 4}, {3, 4}, {4, 4}, {6, 6}};
  for (auto [index, entry] : cases) EXPECT_EQ(WizardResetByEntry(index), entry) << index;
}

// ReadWizardLabelsAcross gives a number only for text that reads as a whole number from 1 to 50.
// Leading zeros and surrounding spaces are accepted, so "02" gives 2 and " 3 " gives 3. Empty
// text, zero, a sign, letters, 51 and a number too large for an int give nothing.
TEST(WizardRules, LabelsAcrossAreAWholeNumberFromOneToTheLimit) {
  const std::pair<const char*, std::optional<int>> cases[] = {{"", std::nullopt},
                                                              {"0", std::nullopt},
                                                              {"00", std::nullopt},
                                                              {"-1", std::nullopt},
                                                              {"abc", std::nullopt},
                                                              {"1", 1},
                                                              {"02", 2},
                                                              {" 3 ", 3},
                                                              {"50", 50},
                                                              {"51", std::nullopt},
                                                              {"99999", std::nullopt},
                                                              {"99999999999", std::nullopt}};
  for (const auto& [text, expected] : cases)
    EXPECT_EQ(ReadWizardLabelsAcross(text), expected) << text;
}

// --- The thumbnail --------------------------------------------------------------------------

using Shapes = std::vector<TWizardThumbnailShape>;
// The thumbnail's drawing area is the same 116 by 135 as the style preview box checked in the
// layout test.
const QSize kBox(116, 135);
// The mid grey that outlines, footers and row bars are drawn in.
const QColor kGrey(128, 128, 128);

// WizardThumbnail asks its callback for a random value below n. This helper records each n in
// Ranges when given. It answers with Answer, or with n - 1, the largest value below n, when Answer
// is negative, so a test can drive every random width to its widest.
Shapes Draw(T Type, S Style, std::vector<int>* Ranges = nullptr, int Answer = 0) {
  return WizardThumbnail(Type, Style, kBox, [&](int n) {
    if (Ranges) Ranges->push_back(n);
    return Answer < 0 ? n - 1 : Answer;
  });
}

// Counts the shapes of one kind, to compare the figures of a type and style with the expected
// totals.
int Count(const Shapes& shapes, TWizardThumbnailShape::TKind Kind) {
  return int(std::count_if(shapes.begin(), shapes.end(),
                           [Kind](const TWizardThumbnailShape& s) { return s.Kind == Kind; }));
}

TEST(WizardThumbnail, FiguresOfEachTypeAndStyle) {
  using K = TWizardThumbnailShape;
  // Blank: one grey outline 5 pixels inside the box.
  EXPECT_EQ(Draw(T::Blank, S::Standard), (Shapes{{K::Frame, QRect(5, 5, 106, 125), {}, kGrey}}));

  // Expected numbers of bars, frames and lines for each type and style. For the columnar cases,
  // the 2 + 5 * 16 bars are the title and footer plus five columns of one header and fifteen rows.
  struct Case {
    T Type;
    S Style;
    int Bars, Frames, Lines;
  } cases[] = {
      // Title and footer bars, then 5 columns of a header and 15 rows.
      {T::Columnar, S::Standard, 2 + 5 * 16, 0, 0},
      {T::Columnar, S::Executive, 2 + 5 * 16, 0, 16},
      {T::Columnar, S::Presentative, 2 + 5 * 16, 0, 6 + 17},
      {T::Columnar, S::Corporative, 2 + 5 * 16, 0, 17},
      {T::Tabular, S::Standard, 2 + 2 * 15, 0, 0},
      {T::Tabular, S::Executive, 2 + 2 * 15, 0, 5},
      {T::Tabular, S::Presentative, 2 + 2 * 15, 5, 5},
      {T::MailingLabels, S::Presentative, 2 * 15, 2 * 5, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << int(c.Type) << "/" << int(c.Style));
    // Drawn with the widest random answers so the containment check below covers the worst case.
    const Shapes shapes = Draw(c.Type, c.Style, nullptr, -1);
    EXPECT_EQ(Count(shapes, K::Bar), c.Bars);
    EXPECT_EQ(Count(shapes, K::Frame), c.Frames);
    EXPECT_EQ(Count(shapes, K::Line), c.Lines);
    // Even with the widest random parts every figure lies inside the box.
    for (const TWizardThumbnailShape& s : shapes) {
      // A line has no Rect, so its two end points give an inclusive rectangle. normalized() keeps
      // it valid when p1 lies right of or below p2.
      const QRect r =
          s.Kind == K::Line ? QRect(s.Segment.p1(), s.Segment.p2()).normalized() : s.Rect;
      // contains() on the inclusive rectangle fails if any pixel of a figure falls outside the 116
      // by 135 box.
      EXPECT_TRUE(QRect(QPoint(), kBox).contains(r))
          << r.x() << "," << r.y() << " " << r.width() << "x" << r.height();
    }
  }

  // Exact places named by the layout.
  const Shapes columnar = Draw(T::Columnar, S::Executive);
  // With Answer 0 every random width adds nothing. The title bar is a black 35 by 5 bar at (10,
  // 5).
  EXPECT_EQ(columnar[0], (K{K::Bar, QRect(10, 5, 35, 5), {}, Qt::black}));
  // The footer is a grey 20 by 5 bar near the box's bottom right.
  EXPECT_EQ(columnar[1], (K{K::Bar, QRect(86, 120, 20, 5), {}, kGrey}));
  // The first column's header bar is black and 3 pixels tall at y 20. The first row bar follows 6
  // pixels lower at y 26.
  EXPECT_EQ(columnar[2], (K{K::Bar, QRect(10, 20, 16, 3), {}, Qt::black}));
  EXPECT_EQ(columnar[3], (K{K::Bar, QRect(10, 26, 16, 3), {}, kGrey}));
  // Executive rules from k = 1: the first under the header row, the last at 114.
  EXPECT_EQ(columnar[2 + 5 * 16].Segment, QLine(8, 24, 108, 24));
  // Executive rules run every 6 pixels. The header is at y 20, so the first rule at 24 lies
  // between it and the first row at 26. Sixteen rules end at 24 + 15 * 6 = 114, just under the
  // fifteenth row at 110, which matches the 16 lines counted above.
  EXPECT_EQ(columnar.back().Segment, QLine(8, 114, 108, 114));
  // Corporative adds one rule above the header, so its first is at 18. Seventeen rules again end
  // at 18 + 16 * 6 = 114.
  EXPECT_EQ(Draw(T::Columnar, S::Corporative)[2 + 5 * 16].Segment, QLine(8, 18, 108, 18));

  // Mailing labels ask thirty times, each time for a value below 30, once per row bar, matching
  // the 2 * 15 bars.
  std::vector<int> ranges;
  const Shapes labels = Draw(T::MailingLabels, S::Standard, &ranges, -1);
  EXPECT_EQ(ranges, std::vector<int>(30, 30));
  // With the widest answer of 29 the label's text bars are 39 wide, one in each of the two labels
  // across, at x 10 and x 60.
  EXPECT_EQ(labels[0], (K{K::Bar, QRect(10, 18, 39, 3), {}, kGrey}));
  EXPECT_EQ(labels[1], (K{K::Bar, QRect(60, 18, 39, 3), {}, kGrey}));
  // Only the frames are kept, in drawing order, so frames[0] and frames[1] are the first row's
  // left and right labels.
  std::vector<QRect> frames;
  for (const K& s : labels)
    if (s.Kind == K::Frame) frames.push_back(s.Rect);
  // The first row of labels, then each further row 3 pixels further apart.
  EXPECT_EQ(frames[0], QRect(QPoint(8, 16), QPoint(54, 33)));
  // Label tops run 16, 34, 55, 76, 97: the first step is 18 pixels and each later one 21, so
  // frames[8], the fifth row's left label, spans 97 to 114.
  EXPECT_EQ(frames[1], QRect(QPoint(60, 16), QPoint(107, 33)));
  EXPECT_EQ(frames[2].top(), 34);
  EXPECT_EQ(frames[4].top(), 55);
  EXPECT_EQ(frames[8], QRect(QPoint(8, 97), QPoint(54, 114)));

  // Tabular in the Presentative style asks fifteen times for a value below 50, one request per
  // row.
  ranges.clear();
  const Shapes tabular = Draw(T::Tabular, S::Presentative, &ranges, 0);
  EXPECT_EQ(ranges, std::vector<int>(15, 50));
  // With Answer 0 the two bars of a row sit at x 10 and x 30, each 16 by 3, the first black and
  // the second grey.
  EXPECT_EQ(tabular[2], (K{K::Bar, QRect(10, 18, 16, 3), {}, Qt::black}));
  EXPECT_EQ(tabular[3], (K{K::Bar, QRect(30, 18, 16, 3), {}, kGrey}));
  // After the third row: the rule, the frame round the three rows, then 3 pixels of space.
  EXPECT_EQ(tabular[8].Segment, QLine(8, 34, 108, 34));
  // Index 8 follows the title, the footer and the three rows' six bars. Presentative closes each
  // group of three rows with a rule and a frame, which gives the 5 lines and 5 frames for 15 rows.
  EXPECT_EQ(tabular[9].Rect, QRect(QPoint(8, 16), QPoint(107, 33)));
  // The next group's first bar starts at y 39, 21 pixels below the first group's bars at 18.
  EXPECT_EQ(tabular[10].Rect.topLeft(), QPoint(10, 39));
}

// Passing RandomInt itself ties the thumbnail to the process-wide generator, so SetRandomSeed
// makes a drawing repeatable.
TEST(WizardThumbnail, RandomWidthsComeFromTheProcessGeneratorAndPaintInsideTheirEdges) {
  auto draw = [] { return WizardThumbnail(T::Tabular, S::Standard, kBox, &RandomInt); };
  // Equal seeds give equal shapes, and a further draw without reseeding continues the sequence and
  // differs.
  SetRandomSeed(11);
  const Shapes first = draw();
  SetRandomSeed(11);
  EXPECT_EQ(draw(), first);
  // Each repaint draws new widths.
  EXPECT_NE(draw(), first);

  // The image starts red, so any pixel the painter leaves alone would show red instead of white.
  QImage image(kBox, QImage::Format_RGB32);
  image.fill(Qt::red);
  QPainter painter(&image);
  // Painting twice over the same image must leave the same pixels as painting once.
  PaintWizardThumbnail(painter, kBox, Draw(T::Blank, S::Standard));
  PaintWizardThumbnail(painter, kBox, Draw(T::Blank, S::Standard));
  painter.end();
  // The corner, outside the outline at 5 pixels in, shows the white background painted over the
  // red.
  EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
  // The outline's top-left pixel is at (5, 5).
  EXPECT_EQ(image.pixelColor(5, 5), kGrey);
  // The outline's right and bottom edges lie outside it.
  EXPECT_EQ(image.pixelColor(110, 60), kGrey);
  EXPECT_EQ(image.pixelColor(111, 60), QColor(Qt::white));
  EXPECT_EQ(image.pixelColor(50, 129), kGrey);
  EXPECT_EQ(image.pixelColor(50, 130), QColor(Qt::white));
  // The inside of the outline is white, so the frame is drawn unfilled.
  EXPECT_EQ(image.pixelColor(50, 60), QColor(Qt::white));
}

// --- The dialog -----------------------------------------------------------------------------

std::vector<TWizardField> SampleFields() {
  // Builds one field as the dialog receives it. Strings align left and every other type aligns
  // right.
  auto field = [](const char* ds, const char* label, const char* name, TFieldType type,
                  const char* typeName, int size, bool checked) {
    TWizardField f;
    f.DatasetCaption = ds;
    f.DisplayName = label;
    f.FieldName = name;
    f.TypeName = typeName;
    f.Size = size;
    f.DataType = type;
    f.Alignment = type == ftString ? taLeftJustify : taRightJustify;
    f.Checked = checked;
    return f;
  };
  return {field("Orders", "Order no.", "Id", ftInteger, "ftInteger", 0, true),
          field("Orders", "Customer", "Customer", ftString, "ftString", 30, true),
          field("Orders", "Amount", "Amount", ftCurrency, "ftCurrency", 0, false),
          field("Items", "Article", "Article", ftString, "ftString", 20, false)};
}

// One expression per sample field, in the same order, as Dataset.FieldName. The tests choose by
// index: 0 is Orders.Id, 1 Orders.Customer, 2 Orders.Amount and 3 Items.Article.
const QStringList kExpressions = {"Orders.Id", "Orders.Customer", "Orders.Amount", "Items.Article"};

// Each test gets a fresh wizard filled with the four sample fields, of which the first two are
// ticked, and the four expressions.
class WizardDialog : public ::testing::Test {
 protected:
  void SetUp() override {
    Form = std::make_unique<TfrmLXRWizard>();
    Form->SetFields(SampleFields());
    Form->AddExpressions(kExpressions);
  }
  // Clicks the radio button at the enum's position, so the buttons' child order must match the
  // order of the report type values. The same holds for styles.
  void ChooseType(T Type) { Form->rgReportType->findChildren<QRadioButton*>()[int(Type)]->click(); }
  void ChooseStyle(S Style) {
    Form->rgReportStyle->findChildren<QRadioButton*>()[int(Style)]->click();
  }
  // The page shown, by name.
  QString ShownPage() const {
    // Joins the names of every panel not hidden, so two pages shown at once would show up as a
    // list, not pass as one.
    QStringList shown;
    for (const char* name :
         {"pnlStep1", "pnlStep2", "pnlStep3", "pnlStep4", "pnlStep5", "pnlLabelSetup"})
      if (!Form->findChild<QWidget*>(name)->isHidden()) shown << name;
    return shown.join(',');
  }
  // Moves with the Back and Next buttons, so each step's enter and leave handling runs as it would
  // for a user.
  void GoToStep(int Step) {
    while (Form->CurrentStep() > Step) Form->btnPrev->click();
    while (Form->CurrentStep() < Step) Form->btnNext->click();
  }
  // Reads the reset list's entries in order, to compare them with the rules' list.
  QStringList ResetEntries() const {
    QStringList items;
    for (int i = 0; i < Form->cbResetBy->count(); ++i) items << Form->cbResetBy->itemText(i);
    return items;
  }
  // Takes the column first and the row second, the reverse of QTableWidget::item.
  QString Cell(int ACol, int ARow) const { return Form->sgCalculate->item(ARow, ACol)->text(); }

  // Owns the dialog for the test. A fresh one is made in SetUp.
  std::unique_ptr<TfrmLXRWizard> Form;
};

// The dialog's fixed size, its named controls with their classes and starting enabled state, and
// the state before any choice.
TEST_F(WizardDialog, LaysOutEveryNamedControl) {
  EXPECT_EQ(Form->size(), QSize(448, 293));
  EXPECT_EQ(Form->objectName(), "frmLXRWizard");
  // A null Class skips the class check, which the style preview box uses, and only its name, place
  // and size are checked.
  struct Control {
    const char* Name;
    const char* Class;
    bool Enabled;
  } controls[] = {
      {"pnlDescription", "QWidget", true},
      {"lblCaption", "QLabel", true},
      {"lblDescription", "QLabel", true},
      {"lblStep", "QLabel", true},
      {"pnlStep1", "QWidget", true},
      {"pnlStep2", "QWidget", true},
      {"pnlStep3", "QWidget", true},
      {"pnlStep4", "QWidget", true},
      {"pnlStep5", "QWidget", true},
      {"pnlLabelSetup", "QWidget", true},
      {"btnPrev", "QPushButton", false},
      {"btnNext", "QPushButton", false},
      {"btnCancel", "QPushButton", true},
      {"rgReportType", "QGroupBox", true},
      {"rgReportStyle", "QGroupBox", true},
      {"pbReportStyle", nullptr, true},
      {"lvFields", "QTreeWidget", true},
      {"cbGroup1", "QCheckBox", true},
      {"cbGroup2", "QCheckBox", false},
      {"cbGroup3", "QCheckBox", false},
      {"cbGroupBy1", "QComboBox", false},
      {"cbGroupBy2", "QComboBox", false},
      {"cbGroupBy3", "QComboBox", false},
      {"sgCalculate", "QTableWidget", true},
      {"cbExpression", "QComboBox", true},
      {"cbCalcType", "QComboBox", true},
      {"cbResetBy", "QComboBox", true},
      {"lblStep5", "QLabel", true},
      {"edPageWidth", "QLineEdit", true},
      {"edPageHeight", "QLineEdit", true},
      {"cbLabelUnit", "QComboBox", true},
      {"cbLabelShape", "QComboBox", true},
      {"edLabelNumberAcross", "QLineEdit", true},
      {"edLabelVerGap", "QLineEdit", true},
      {"edLabelHorGap", "QLineEdit", true},
      {"edLabelNumPerRecord", "QLineEdit", true},
      {"lblLabelWidth", "QLabel", true},
      {"lblLabelHeight", "QLabel", true},
      {"lblLabelShape", "QLabel", true},
  };
  // Each named control must exist, have the given class and enabled state, and end inside the
  // form.
  for (const Control& c : controls) {
    SCOPED_TRACE(c.Name);
    auto* w = Form->findChild<QWidget*>(c.Name);
    ASSERT_NE(w, nullptr);
    if (c.Class) {
      EXPECT_STREQ(w->metaObject()->className(), c.Class);
    }
    EXPECT_EQ(w->isEnabled(), c.Enabled);
    // The control's bottom-right corner is mapped to form coordinates, so a control cut off by the
    // form's edge fails.
    EXPECT_TRUE(
        QRect(QPoint(), Form->size()).contains(w->mapTo(Form.get(), w->rect().bottomRight())));
  }
  // Every step panel takes the same rectangle, so a step change swaps pages in place.
  for (const char* panel :
       {"pnlStep1", "pnlStep2", "pnlStep3", "pnlStep4", "pnlStep5", "pnlLabelSetup"})
    EXPECT_EQ(Form->findChild<QWidget*>(panel)->geometry(), QRect(4, 63, 440, 185)) << panel;
  // The header is 59 pixels tall, and the panels start 4 pixels below it at y 63.
  EXPECT_EQ(Form->pnlDescription->geometry(), QRect(0, 0, 448, 59));
  EXPECT_EQ(Form->pbReportStyle->size(), QSize(116, 135));
  EXPECT_EQ(Form->pmFields->objectName(), "pmFields");
  // The field menu's actions carry a Tag property of 0, 1 and 2.
  for (const auto& [name, tag] :
       {std::pair{"miSelectAll", 0}, {"miUnselectAll", 1}, {"miInvertSelection", 2}}) {
    auto* action = Form->findChild<QAction*>(name);
    ASSERT_NE(action, nullptr) << name;
    EXPECT_EQ(action->property("Tag").toInt(), tag);
  }
  // The grid has 20 rows: row 0 holds the headings, which leaves the 19 calculation rows handed
  // back by the finished wizard.
  EXPECT_EQ(Form->sgCalculate->columnCount(), 4);
  EXPECT_EQ(Form->sgCalculate->rowCount(), 20);
  const int widths[] = {40, 110, 110, 110};
  for (int c = 0; c < 4; ++c) EXPECT_EQ(Form->sgCalculate->columnWidth(c), widths[c]);
  EXPECT_EQ(Form->sgCalculate->rowHeight(5), 20);
  // The fixed first column numbers each row with a trailing space.
  EXPECT_EQ(Cell(0, 7), "7 ");
  // The label setup's edits take digits only and align right.
  for (QLineEdit* e : {Form->edPageWidth, Form->edPageHeight, Form->edLabelNumberAcross,
                       Form->edLabelVerGap, Form->edLabelHorGap, Form->edLabelNumPerRecord}) {
    SCOPED_TRACE(e->objectName().toStdString());
    EXPECT_TRUE(e->alignment() & Qt::AlignRight);
    e->clear();
    // Only digits are kept and the text stops at five characters. Of the digits 1234567890,
    // "12345" remains.
    QTest::keyClicks(e, "1a2-3.4 567890");
    EXPECT_EQ(e->text(), "12345");
  }
  // At first: a blank report of one step, nothing to go back or on to.
  EXPECT_TRUE(Form->IsCanceled);
  // The wizard starts cancelled. Only finishing at the last step clears IsCanceled.
  EXPECT_EQ(Form->CurrentStep(), 1);
  EXPECT_EQ(Form->StepCount(), 1);
  EXPECT_EQ(ShownPage(), "pnlStep1");
  EXPECT_TRUE(Form->rgReportStyle->isHidden());
  EXPECT_EQ(Form->cbLabelUnit->currentIndex(), 0);
  EXPECT_EQ(Form->cbLabelShape->currentIndex(), 0);
  // The three group lists start with no field chosen.
  for (QComboBox* list : Form->cbGroupBy) EXPECT_EQ(list->currentIndex(), -1);
}

TEST_F(WizardDialog, CaptionsFollowTheLanguage) {
  // Shift is the language index passed to GetString. Texts are control captions checked right
  // after FillStringsFromRes. Step is the step label once a columnar report has moved to step 2.
  struct Lang {
    int Shift;
    std::vector<std::pair<const char*, QString>> Texts;
    QString Step, Columns, Heading, Reset, Menu;
  } langs[] = {
      {0,
       {{"frmLXRWizard", "LXReport Wizard"},
        {"lblCaption", "Report wizard"},
        {"lblDescription",
         "This wizard allows you to specify details of how to print your "
         "data. Which report format would you like?"},
        {"lblStep", "Step 1 of 1  "},
        {"btnPrev", "< &Back"},
        {"btnNext", "&Next >"},
        {"btnCancel", "&Create"},
        {"rgReportType", " Report type "},
        {"rgReportType3", "Mail labels"},
        {"rgReportStyle", " Report style "},
        {"rgReportStyle2", "Presentative"},
        {"cbGroup2", "Group 2"},
        {"lblStep5",
         "Congratulations! You are now nearly to use your report form.\n\nPress "
         "Create to continue, or Back to make any changes."},
        {"lblLabelWidth", "Width:"},
        {"lblLabelShape", "Rectangle style"},
        {"lblLabelNumberAcross", "Number Across"}},
       "Step 2 of 5  ",
       "DataSet|FieldLabel|FieldName|Type|Length",
       "Expression:|Calculation|Reset:",
       "End Of Report|End Of Page",
       "Select All|Unselect All|Invert selection"},
      {3,
       {{"frmLXRWizard", "LXReport-Assistent"},
        {"btnPrev", "< &Zurück"},
        {"btnNext", "&Weiter >"},
        {"lblCaption", "Berichtsassistent"},
        {"lblStep", "Schritt 1 von 1  "},
        {"btnCancel", "&Erstellen"},
        {"rgReportType", " Berichtstyp "},
        {"rgReportType0", "Leerer Bericht"},
        {"cbGroup2", "Gruppe 2"},
        {"lblLabelWidth", "Breite:"},
        {"lblLabelShape", "Rechteckart"},
        {"lblLabelNumberAcross", "Number Across"}},
       "Schritt 2 von 5  ",
       GetString(3, 2131) + "|" + GetString(3, 2132) + "|" + GetString(3, 2133) + "|" +
           GetString(3, 2134) + "|" + GetString(3, 2135),
       "Ausdruck:|" + GetString(3, 1163) + "|" + GetString(3, 1521),
       GetString(3, 1522) + "|" + GetString(3, 1523),
       "Alles auswählen|" + GetString(3, 1010) + "|" + GetString(3, 1011)},
  };
  // A separate dialog per language, so one language's captions can't carry over into the next.
  for (const Lang& lang : langs) {
    SCOPED_TRACE(lang.Shift);
    TfrmLXRWizard f;
    // LangShift must be set before FillStringsFromRes, which reads the texts of that language.
    f.LangShift = lang.Shift;
    f.FillStringsFromRes();
    for (const auto& [name, text] : lang.Texts) EXPECT_EQ(Caption(&f, name), text) << name;
    QStringList columns, heading, menu;
    for (int c = 0; c < 5; ++c) columns << f.lvFields->headerItem()->text(c);
    // Row 0's heading cells are columns 1 to 3. Column 0 is the fixed numbering column.
    for (int c = 1; c < 4; ++c) heading << f.sgCalculate->item(0, c)->text();
    for (QAction* a : f.pmFields->actions()) menu << a->text();
    EXPECT_EQ(columns.join('|'), lang.Columns);
    EXPECT_EQ(heading.join('|'), lang.Heading);
    EXPECT_EQ(menu.join('|'), lang.Menu);
    QStringList reset, calc;
    for (int i = 0; i < f.cbResetBy->count(); ++i) reset << f.cbResetBy->itemText(i);
    EXPECT_EQ(reset.join('|'), lang.Reset);
    for (int i = 0; i < f.cbCalcType->count(); ++i) calc << f.cbCalcType->itemText(i);
    // Only the first and last of the six calculation types are compared with their text ids.
    EXPECT_EQ(calc.size(), 6);
    EXPECT_EQ(calc.front(), GetString(lang.Shift, 1531));
    EXPECT_EQ(calc.back(), GetString(lang.Shift, 1536));
    // Button 1 is the columnar type, so Next leads to step 2 of 5.
    f.rgReportType->findChildren<QRadioButton*>()[1]->click();
    f.btnNext->click();
    EXPECT_EQ(Caption(&f, "lblStep"), lang.Step);
    // Before the last step the closing button reads as Cancel, with the text of id 1104 in that
    // language.
    EXPECT_EQ(Caption(&f, "btnCancel"), GetString(lang.Shift, 1104));
    // The caption follows the step: 2139 is the caption id of step 2 in the rules table.
    EXPECT_EQ(Caption(&f, "lblCaption"), GetString(lang.Shift, 2139));
  }
}

// Every language's texts fit their controls, the header's wrapped descriptions included.
TEST_F(WizardDialog, EveryLanguagesTextsFit) {
  // CutTextsInEveryLanguage returns the texts that don't fit their controls, so an empty list
  // means that none is cut.
  EXPECT_EQ(CutTextsInEveryLanguage(*Form), QStringList());
  for (int lang = 0; lang < LXRLanguageCount; ++lang) {
    // The description ids of every step page, as listed in the rules table.
    for (int id : {2138, 2140, 2142, 2144, 2146, 2148}) {
      // The text is laid out at the label's width in a rectangle 1000 pixels tall, so the height
      // returned is what the wrapped text needs.
      const QRect needed = Form->lblDescription->fontMetrics().boundingRect(
          QRect(0, 0, Form->lblDescription->width(), 1000), Qt::TextWordWrap, GetString(lang, id));
      EXPECT_LE(needed.height(), Form->lblDescription->height()) << lang << " " << id;
    }
    // The closing page's text, id 2149, must fit its label the same way.
    const QRect closing = Form->lblStep5->fontMetrics().boundingRect(
        QRect(0, 0, Form->lblStep5->width(), 1000), Qt::TextWordWrap, GetString(lang, 2149));
    EXPECT_LE(closing.height(), Form->lblStep5->height()) << lang;
  }
}

// Walks each type through every step with Next and checks the page, the buttons, the step label
// and the texts shown.
TEST_F(WizardDialog, StepsOfEachType) {
  struct Case {
    T Type;
    QStringList Pages;
  } cases[] = {
      {T::Blank, {"pnlStep1"}},
      {T::Columnar, {"pnlStep1", "pnlStep2", "pnlStep3", "pnlStep4", "pnlStep5"}},
      {T::Tabular, {"pnlStep1", "pnlStep2", "pnlStep3", "pnlStep4", "pnlStep5"}},
      {T::MailingLabels, {"pnlStep1", "pnlStep2", "pnlLabelSetup", "pnlStep5"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(int(c.Type));
    // Each case starts at step 1, because the previous case ends with GoToStep(1).
    ChooseType(c.Type);
    const int count = int(c.Pages.size());
    EXPECT_EQ(Form->StepCount(), count);
    // The style choice is shown only for the columnar and tabular types.
    EXPECT_EQ(Form->rgReportStyle->isHidden(), c.Type == T::Blank || c.Type == T::MailingLabels);
    for (int step = 1; step <= count; ++step) {
      SCOPED_TRACE(step);
      EXPECT_EQ(Form->CurrentStep(), step);
      EXPECT_EQ(ShownPage(), c.Pages[step - 1]);
      EXPECT_EQ(Form->btnPrev->isEnabled(), step > 1);
      EXPECT_EQ(Form->btnNext->isEnabled(), step < count);
      // Cancel changes to Create only at the last step.
      EXPECT_EQ(Form->btnCancel->text(), step < count ? "&Cancel" : "&Create");
      EXPECT_EQ(Form->lblStep->text(), QString("Step %1 of %2  ").arg(step).arg(count));
      const auto [caption, description] = WizardStepTextIds(c.Type, step);
      EXPECT_EQ(Form->lblCaption->text(), GetString(0, caption));
      // Description texts hold doubled apostrophes, and the label shows each pair as one.
      EXPECT_EQ(Form->lblDescription->text(), GetString(0, description).replace("''", "'"));
      // The calculation grid belongs to the five-step types only, and its editor with it.
      EXPECT_EQ(Form->cbExpression->isHidden(), c.Pages[step - 1] != "pnlStep4");
      // Next is also clicked at the last step, which checks that it leaves the wizard there.
      Form->btnNext->click();
    }
    // Next at the last step stays there.
    EXPECT_EQ(Form->CurrentStep(), count);
    // Next at the last step does not finish the wizard.
    EXPECT_TRUE(Form->IsCanceled);
    GoToStep(1);
    EXPECT_EQ(ShownPage(), "pnlStep1");
  }
  // The last description shown has no doubled apostrophes left.
  EXPECT_EQ(Form->lblDescription->text().count("''"), 0);
}

TEST_F(WizardDialog, GroupLevelsCascade) {
  // Each level is written as enabled, ticked and list-enabled flags (E, X, L, or - when off), then
  // the list's index. For example, "EXL:0" is a level that is enabled and ticked, with an enabled
  // list on field 0.
  auto state = [&] {
    QString s;
    for (int i = 0; i < 3; ++i)
      s += QString("%1%2%3:%4 ")
               .arg(Form->cbGroup[i]->isEnabled() ? 'E' : '-')
               .arg(Form->cbGroup[i]->isChecked() ? 'X' : '-')
               .arg(Form->cbGroupBy[i]->isEnabled() ? 'L' : '-')
               .arg(Form->cbGroupBy[i]->currentIndex());
    return s.trimmed();
  };
  // The actions run in order on one dialog, so each expected state follows from all the actions
  // before it.
  struct Step {
    const char* Action;
    std::function<void()> Act;
    QString Expected;
  } steps[] = {
      {"nothing", [] {}, "E--:-1 ---:-1 ---:-1"},
      {"tick level 1 without a field", [&] { Form->cbGroup[0]->click(); }, "EXL:-1 ---:-1 ---:-1"},
      {"choose the first field for level 1", [&] { Form->cbGroupBy[0]->setCurrentIndex(0); },
       "EXL:0 EXL:-1 ---:-1"},
      {"choose a field for level 2", [&] { Form->cbGroupBy[1]->setCurrentIndex(2); },
       "EXL:0 EXL:2 EXL:-1"},
      {"choose a field for level 3", [&] { Form->cbGroupBy[2]->setCurrentIndex(3); },
       "EXL:0 EXL:2 EXL:3"},
      {"untick level 2", [&] { Form->cbGroup[1]->click(); }, "EXL:0 E--:2 ---:3"},
      {"tick level 2 again", [&] { Form->cbGroup[1]->click(); }, "EXL:0 EXL:2 EXL:3"},
      {"untick level 1: every level below goes", [&] { Form->cbGroup[0]->click(); },
       "E--:0 ---:2 ---:3"},
      {"tick level 1 again: its field still chosen", [&] { Form->cbGroup[0]->click(); },
       "EXL:0 EXL:2 EXL:3"},
  };
  // Choosing a field for a level ticks and enables the next one. Unticking a level disables
  // everything below it, while every list keeps its index. Ticking level 1 again restores levels 2
  // and 3 with their earlier fields.
  for (const Step& s : steps) {
    s.Act();
    EXPECT_EQ(state(), s.Expected) << s.Action;
  }
}

TEST_F(WizardDialog, ResetListFollowsTheGroupsWithoutDuplicates) {
  // Goes through step 3 so the groups are chosen where a user chooses them.
  ChooseType(T::Columnar);
  GoToStep(3);
  Form->cbGroup[0]->click();
  // Index 1 is Orders.Customer. Choosing it ticks level 2, as the cascade test shows.
  Form->cbGroupBy[0]->setCurrentIndex(1);
  ASSERT_TRUE(Form->cbGroup[1]->isChecked());
  const QString sep = WizardResetSeparator();
  // Levels 1 and 2 ticked, no field for level 2.
  const QStringList expected = {"End Of Report", "End Of Page", sep,
                                "End Of Group:", "Orders.Customer"};
  // Entering step 4 three times must give the same list each time, with no entries appended again.
  for (int round = 0; round < 3; ++round) {
    GoToStep(4);
    EXPECT_EQ(ResetEntries(), expected) << round;
    GoToStep(3);
  }
  // Level 2 takes Items.Article and level 3 Orders.Id, so the reset list gains both in level
  // order.
  Form->cbGroupBy[1]->setCurrentIndex(3);
  Form->cbGroupBy[2]->setCurrentIndex(0);
  GoToStep(4);
  EXPECT_EQ(ResetEntries(), expected + QStringList({"Items.Article", "Orders.Id"}));
  // Rows reset by a group keep it while it stays chosen and fall back to the report's end once
  // it is not.
  Form->sgCalculate->setCurrentCell(1, 3);
  Form->cbResetBy->setCurrentIndex(6);
  Form->sgCalculate->setCurrentCell(2, 3);
  Form->cbResetBy->setCurrentIndex(1);
  GoToStep(3);
  // Level 3 changes to Orders.Customer, so Orders.Id is no longer chosen. Row 1 falls back to End
  // Of Report, and row 2 keeps End Of Page.
  Form->cbGroupBy[2]->setCurrentIndex(1);
  GoToStep(4);
  EXPECT_EQ(Cell(3, 1), "End Of Report");
  EXPECT_EQ(Cell(3, 2), "End Of Page");
  Form->sgCalculate->setCurrentCell(1, 3);
  // Row 1 takes Items.Article. Unticking level 1 then drops every group, so that row falls back
  // too and the list shrinks to its two fixed entries.
  Form->cbResetBy->setCurrentIndex(5);
  GoToStep(3);
  Form->cbGroup[0]->click();
  GoToStep(4);
  EXPECT_EQ(ResetEntries(), (QStringList{"End Of Report", "End Of Page"}));
  EXPECT_EQ(Cell(3, 1), "End Of Report");
  EXPECT_EQ(Cell(3, 2), "End Of Page");
}

TEST_F(WizardDialog, CalculationGridEditsThroughItsThreeLists) {
  ChooseType(T::Tabular);
  GoToStep(3);
  Form->cbGroup[0]->click();
  // The only group field is Orders.Amount, so the reset list reads End Of Report, End Of Page,
  // separator, heading and Orders.Amount at index 4.
  Form->cbGroupBy[0]->setCurrentIndex(2);
  GoToStep(4);
  QTableWidget* grid = Form->sgCalculate;
  // Entering the step makes cell (1, 1) current with its list laid over it.
  EXPECT_EQ(grid->currentRow(), 1);
  EXPECT_EQ(grid->currentColumn(), 1);
  // The editor must cover the cell, mapped into the step panel's coordinates and grown by one
  // pixel on each side, and be visible.
  auto overCell = [&](QComboBox* editor, int col, int row) {
    const QRect cell = grid->visualItemRect(grid->item(row, col));
    const QPoint at = grid->viewport()->mapTo(Form->pnlStep4, cell.topLeft());
    EXPECT_EQ(editor->geometry(), QRect(at, cell.size()).adjusted(-1, -1, 1, 1));
    EXPECT_FALSE(editor->isHidden());
  };
  overCell(Form->cbExpression, 1, 1);
  // A fresh expression list shows no choice.
  EXPECT_EQ(Form->cbExpression->currentIndex(), -1);
  // Choosing writes the entry's text into the cell at once.
  Form->cbExpression->setCurrentIndex(2);
  EXPECT_EQ(Cell(1, 1), "Orders.Amount");

  // Moving to the calculation column hides the expression list and lays the calculation list over
  // the new cell.
  grid->setCurrentCell(1, 2);
  EXPECT_TRUE(Form->cbExpression->isHidden());
  overCell(Form->cbCalcType, 2, 1);
  // Entry 2 of the calculation types is "Sum".
  Form->cbCalcType->setCurrentIndex(2);
  EXPECT_EQ(Cell(2, 1), "Sum");

  grid->setCurrentCell(1, 3);
  overCell(Form->cbResetBy, 3, 1);
  // The separator and the heading choose the first group field.
  for (int entry : {2, 3}) {
    // The index is set to 0 first, so choosing the entry is a change. QComboBox sends no change
    // signal when the index stays the same.
    Form->cbResetBy->setCurrentIndex(0);
    Form->cbResetBy->setCurrentIndex(entry);
    // Choosing either the separator at 2 or the heading at 3 jumps to 4, the first group field,
    // and writes it into the cell, as WizardResetByEntry maps it.
    EXPECT_EQ(Form->cbResetBy->currentIndex(), 4) << entry;
    EXPECT_EQ(Cell(3, 1), "Orders.Amount") << entry;
  }
  Form->cbResetBy->setCurrentIndex(1);
  EXPECT_EQ(Cell(3, 1), "End Of Page");

  // Back on a cell, its list shows the cell's text.
  grid->setCurrentCell(1, 2);
  // Coming back to a cell sets its list to the cell's text.
  EXPECT_EQ(Form->cbCalcType->currentText(), "Sum");
  // A list without a choice empties its cell when it is left.
  grid->setCurrentCell(2, 2);
  // cbResetByExit is called with the calculation list: the exit handler takes whichever of the
  // three lists is left. A list with no choice empties its cell and hides.
  Form->cbCalcType->setCurrentIndex(-1);
  Form->cbResetByExit(Form->cbCalcType);
  EXPECT_EQ(Cell(2, 2), "");
  EXPECT_TRUE(Form->cbCalcType->isHidden());
  // Fixed cells take no editor.
  Form->sgCalculateSelectCell(0, 3);
  Form->sgCalculateSelectCell(2, 0);
  for (QComboBox* e : {Form->cbExpression, Form->cbCalcType, Form->cbResetBy})
    EXPECT_TRUE(e->isHidden());
  // A press on the current cell brings its list back once it has gone.
  grid->setCurrentCell(1, 1);
  // The editor is hidden first, so the press below has to bring it back.
  Form->cbResetByExit(Form->cbExpression);
  // A press on the already-current cell shows its list again, set to the cell's text.
  QTest::mouseClick(grid->viewport(), Qt::LeftButton, {},
                    grid->visualItemRect(grid->item(1, 1)).center());
  EXPECT_FALSE(Form->cbExpression->isHidden());
  EXPECT_EQ(Form->cbExpression->currentText(), "Orders.Amount");
}

// On screen: the cell editor takes the focus and, left for another control, writes its cell and
// goes; its own drop-down list does not make it leave.
TEST_F(WizardDialog, CellEditorLeavesWithTheFocus) {
  // Focus handling needs a shown, active window, so the test waits until the window is active.
  Form->show();
  Form->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(Form.get()));
  ChooseType(T::Columnar);
  GoToStep(4);
  // Entering the calculation step gives the expression list the focus.
  EXPECT_TRUE(Form->cbExpression->hasFocus());
  // Opening the list's own popup must not count as leaving it.
  Form->cbExpression->showPopup();
  EXPECT_FALSE(Form->cbExpression->isHidden());
  Form->cbExpression->hidePopup();
  Form->cbExpression->setCurrentIndex(3);
  // Moving the focus to another control writes Items.Article, entry 3, into the cell and hides the
  // editor.
  Form->btnPrev->setFocus(Qt::TabFocusReason);
  EXPECT_TRUE(Form->cbExpression->isHidden());
  EXPECT_EQ(Cell(1, 1), "Items.Article");
  // Going on with the keyboard alone keeps the choice too.
  Form->sgCalculate->setCurrentCell(3, 2);
  // Making cell (row 3, calculation column) current puts the focus in the calculation list.
  ASSERT_TRUE(Form->cbCalcType->hasFocus());
  // Down from no choice selects the first type, "Nothing". Return then moves on to step 5, yet the
  // cell keeps the choice.
  QTest::keyClick(Form->cbCalcType, Qt::Key_Down);
  QTest::keyClick(Form->cbCalcType, Qt::Key_Return);
  EXPECT_EQ(Form->CurrentStep(), 5);
  EXPECT_EQ(Cell(2, 3), "Nothing");
  // Hidden again, so the fixture's later teardown starts from a window that is not shown.
  Form->hide();
}

TEST_F(WizardDialog, FieldMenuTicksUnticksAndInverts) {
  // One character per field: X when ticked, - when not.
  auto ticks = [&] {
    QString s;
    for (int i = 0; i < Form->lvFields->topLevelItemCount(); ++i)
      s += Form->lvFields->topLevelItem(i)->checkState(0) == Qt::Checked ? 'X' : '-';
    return s;
  };
  // The sample fields' Checked flags give the starting ticks.
  EXPECT_EQ(ticks(), "XX--");
  QTreeWidgetItem* second = Form->lvFields->topLevelItem(1);
  // The five columns show the dataset, the label, the field name, the type name and the size.
  for (int c = 0; c < 5; ++c)
    EXPECT_EQ(second->text(c),
              (QStringList{"Orders", "Customer", "Customer", "ftString", "30"}[c]));
  // Inverting "XX--" gives "--XX". Inverting after Unselect All ticks every field.
  Form->miInvertSelection->trigger();
  EXPECT_EQ(ticks(), "--XX");
  Form->miSelectAll->trigger();
  EXPECT_EQ(ticks(), "XXXX");
  Form->miUnselectAll->trigger();
  EXPECT_EQ(ticks(), "----");
  Form->miInvertSelection->trigger();
  EXPECT_EQ(ticks(), "XXXX");
}

// A report without datasets offers no field: the empty list says where they come from.
TEST_F(WizardDialog, AnEmptyFieldListSaysHowToAddADataset) {
  // The hint label is looked up by name. It is hidden while there are fields.
  auto* hint = Form->findChild<QLabel*>(QStringLiteral("lblNoFields"));
  ASSERT_TRUE(hint);
  EXPECT_TRUE(hint->isHidden());
  // An empty field list shows the hint, and refilling the list hides it again.
  Form->SetFields({});
  EXPECT_FALSE(hint->isHidden());
  EXPECT_TRUE(hint->text().contains("Data sources")) << hint->text().toStdString();
  EXPECT_TRUE(hint->text().contains("report explorer")) << hint->text().toStdString();
  Form->SetFields(SampleFields());
  EXPECT_TRUE(hint->isHidden());
}

// The whole wizard through its entry point: a columnar report with two ticked fields, a group
// and a calculation row.
TEST_F(WizardDialog, FinishedWizardHandsBackItsChoices) {
  // The recorder catches any message or question box. None may appear on the way through.
  TDialogRecorder recorder;
  std::optional<TWizardChoices> choices;
  {
    // The scope runs this callback in place of the modal loop for the dialog RunWizardDialog
    // opens. The value it returns ends that loop as the dialog's result.
    TModalRunnerScope runner([&](QDialog* form) {
      auto& f = *static_cast<TfrmLXRWizard*>(form);
      // Button 1 is Columnar and style button 3 is Corporative, as the handed-back choices
      // confirm.
      f.rgReportType->findChildren<QRadioButton*>()[1]->click();
      f.rgReportStyle->findChildren<QRadioButton*>()[3]->click();
      f.btnNext->click();
      // Untick the customer, tick the amount: Id and Amount are printed.
      f.lvFields->topLevelItem(1)->setCheckState(0, Qt::Unchecked);
      f.lvFields->topLevelItem(2)->setCheckState(0, Qt::Checked);
      f.btnNext->click();
      // Level 1 groups by Orders.Id. Level 2 gets ticked by the cascade but is given no field, so
      // it comes back unset.
      f.cbGroup[0]->click();
      f.cbGroupBy[0]->setCurrentIndex(0);
      f.btnNext->click();
      // Row 1 sums Orders.Amount and resets by entry 4, which is Orders.Id, the only group field
      // in the list.
      f.cbExpression->setCurrentIndex(2);
      f.sgCalculate->setCurrentCell(1, 2);
      f.cbCalcType->setCurrentIndex(2);
      f.sgCalculate->setCurrentCell(1, 3);
      f.cbResetBy->setCurrentIndex(4);
      f.btnNext->click();
      // At the last step the closing button reads Create, and clicking it finishes.
      f.btnCancel->click();
      // The dialog's own result, set by the click, becomes the modal result.
      return TModalResult(f.result());
    });
    choices = RunWizardDialog(SampleFields(), kExpressions, 0);
  }
  EXPECT_TRUE(recorder.Calls.isEmpty());
  ASSERT_TRUE(choices);
  const TWizardChoices& c = *choices;
  EXPECT_EQ(c.ReportType, T::Columnar);
  EXPECT_EQ(c.ReportStyle, S::Corporative);
  std::vector<TWizardField> fields = SampleFields();
  fields[1].Checked = false;
  fields[2].Checked = true;
  ASSERT_EQ(c.Fields.size(), fields.size());
  for (size_t i = 0; i < fields.size(); ++i) {
    SCOPED_TRACE(i);
    const TWizardField &got = c.Fields[i], &want = fields[i];
    EXPECT_EQ(got.DatasetCaption, want.DatasetCaption);
    EXPECT_EQ(got.DisplayName, want.DisplayName);
    EXPECT_EQ(got.FieldName, want.FieldName);
    EXPECT_EQ(got.TypeName, want.TypeName);
    EXPECT_EQ(got.Size, want.Size);
    EXPECT_EQ(got.DataType, want.DataType);
    EXPECT_EQ(got.Alignment, want.Alignment);
    EXPECT_EQ(got.Checked, want.Checked);
  }
  EXPECT_EQ(c.Groups[0], QString("Orders.Id"));
  EXPECT_EQ(c.Groups[1], std::nullopt);
  EXPECT_EQ(c.Groups[2], std::nullopt);
  // One calculation per grid row below the heading: 20 rows less 1 is 19.
  ASSERT_EQ(c.Calculations.size(), 19u);
  EXPECT_EQ(c.Calculations[0].Expression, "Orders.Amount");
  EXPECT_EQ(c.Calculations[0].CalcType, "Sum");
  EXPECT_EQ(c.Calculations[0].ResetBy, "Orders.Id");
  // Every row left alone comes back with empty expression, type and reset.
  for (size_t r = 1; r < c.Calculations.size(); ++r)
    EXPECT_EQ(c.Calculations[r].Expression + c.Calculations[r].CalcType + c.Calculations[r].ResetBy,
              "");
  EXPECT_EQ(c.CalcTypeTexts,
            (QStringList{"Nothing", "Count", "Sum", "Average", "Lowest", "Highest"}));
  EXPECT_EQ(c.ResetByTexts, (QStringList{"End Of Report", "End Of Page", WizardResetSeparator(),
                                         "End Of Group:", "Orders.Id"}));
  // The labels-across edit's starting text is handed back even for a columnar report.
  EXPECT_EQ(c.Labels.NumberAcross, "2");
}

TEST_F(WizardDialog, LabelsAcrossBelowOneAreRefusedAtTheLabelSetup) {
  ChooseType(T::MailingLabels);
  GoToStep(3);
  ASSERT_EQ(ShownPage(), "pnlLabelSetup");
  struct Case {
    const char* Text;
    bool Refused;
  } cases[] = {{"", true}, {"0", true}, {"000", true}, {"51", true}, {"3", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Text);
    // A fresh recorder per case, so each case counts only its own message boxes.
    TDialogRecorder recorder;
    Form->edLabelNumberAcross->setText(c.Text);
    Form->btnNext->click();
    const QList<TDialogCall> boxes = recorder.CallsOf(dkMessageBox);
    // A refused value keeps the wizard at the label setup with one warning. An accepted value
    // moves on to step 4 with no warning.
    if (c.Refused) {
      EXPECT_EQ(Form->CurrentStep(), 3);
      ASSERT_EQ(boxes.size(), 1);
      EXPECT_EQ(boxes[0].Text, "Number Across must be a whole number from 1 to 50.");
      EXPECT_EQ(boxes[0].Icon, mbiWarning);
    } else {
      EXPECT_EQ(Form->CurrentStep(), 4);
      EXPECT_TRUE(boxes.isEmpty());
    }
  }
  Form->cbLabelShape->setCurrentIndex(2);
  // After "3" the wizard is at step 4 of 4, so this click is Create and finishes.
  Form->btnCancel->click();
  EXPECT_FALSE(Form->IsCanceled);
  const TWizardChoices c = Form->Choices();
  EXPECT_EQ(c.ReportType, T::MailingLabels);
  EXPECT_EQ(c.Labels.NumberAcross, "3");
  EXPECT_EQ(c.Labels.Shape, 2);
  // The unit keeps its starting index 0, while the shape takes index 2.
  EXPECT_EQ(c.Labels.Unit, 0);
}

// Only the closing button at the last step builds; before it every way out asks first.
TEST_F(WizardDialog, OnlyTheClosingButtonFinishes) {
  // The three ways to close: the closing button, the Escape key, and reject() standing for the
  // window's close box.
  enum class Way { Button, Escape, CloseBox };
  struct Case {
    const char* Name;
    T Type;
    int Step;
    Way How;
    std::optional<bool> Answer;  // the question's answer; unset: no question asked
    bool Closed;
    bool Built;
  } cases[] = {
      {"Create at the last step", T::Columnar, 5, Way::Button, std::nullopt, true, true},
      {"Create of a blank report", T::Blank, 1, Way::Button, std::nullopt, true, true},
      {"Escape at the last step", T::Columnar, 5, Way::Escape, std::nullopt, true, false},
      {"close box at the last step", T::MailingLabels, 4, Way::CloseBox, std::nullopt, true, false},
      {"Escape on a blank report", T::Blank, 1, Way::Escape, std::nullopt, true, false},
      {"Cancel before the last step, Yes", T::Columnar, 2, Way::Button, true, true, false},
      {"Cancel before the last step, No", T::Columnar, 2, Way::Button, false, false, false},
      {"Escape before the last step, Yes", T::Tabular, 4, Way::Escape, true, true, false},
      {"Escape before the last step, No", T::Tabular, 1, Way::Escape, false, false, false},
      {"close box before the last step, No", T::MailingLabels, 3, Way::CloseBox, false, false,
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.Name);
    TDialogRecorder recorder;
    // When a question is expected, the recorder answers it with Yes or No.
    if (c.Answer) recorder.Buttons = {*c.Answer ? mrYes : mrNo};
    bool closed = false;
    std::optional<TWizardChoices> choices;
    {
      TModalRunnerScope runner([&](QDialog* form) {
        auto& f = *static_cast<TfrmLXRWizard*>(form);
        f.rgReportType->findChildren<QRadioButton*>()[int(c.Type)]->click();
        while (f.CurrentStep() < c.Step) f.btnNext->click();
        // The result is set to -1 first, so any result other than -1 afterwards means the dialog
        // closed.
        f.setResult(-1);
        switch (c.How) {
          case Way::Button:
            f.btnCancel->click();
            break;
          case Way::Escape:
            QTest::keyClick(&f, Qt::Key_Escape);
            break;
          case Way::CloseBox:
            f.reject();
            break;
        }
        // The step is checked too: a refused close must leave the wizard where it was.
        closed = f.result() != -1;
        EXPECT_EQ(f.CurrentStep(), c.Step);
        // When the dialog stays open the callback still has to end the run, so it returns
        // mrCancel.
        return closed ? TModalResult(f.result()) : mrCancel;
      });
      choices = RunWizardDialog(SampleFields(), kExpressions, 0);
    }
    EXPECT_EQ(closed, c.Closed);
    // Choices come back only for Create at the last step. At the last step, Escape or the close
    // box abandons without asking, and before it every way asks once.
    EXPECT_EQ(choices.has_value(), c.Built);
    const QList<TDialogCall> asked = recorder.CallsOf(dkConfirm);
    ASSERT_EQ(asked.size(), c.Answer ? 1 : 0);
    if (c.Answer) {
      // The question's text is id 2063 in language 0.
      EXPECT_EQ(asked[0].Text, GetString(0, 2063));
    }
  }
}

// The real modal loop: the close box at the last step abandons, and before it a No keeps the
// wizard open until a Yes.
TEST_F(WizardDialog, TheRealLoopClosesAsDecided) {
  // If a modal loop never ends, the watchdog records a failure after ten seconds and ends the
  // active modal dialog, so a hang fails instead of blocking the run.
  QTimer watchdog;
  watchdog.setSingleShot(true);
  QObject::connect(&watchdog, &QTimer::timeout, [] {
    ADD_FAILURE() << "modal loop did not end";
    if (auto* form = qobject_cast<QDialog*>(QApplication::activeModalWidget())) form->done(0);
  });
  watchdog.start(10000);
  {
    TDialogRecorder recorder;
    ChooseType(T::Columnar);
    GoToStep(5);
    // The zero-delay timer fires only once RunModal's loop is running, so the close happens inside
    // the real loop.
    QTimer::singleShot(0, [&] { Form->close(); });
    EXPECT_EQ(RunModal(Form.get()), mrCancel);
    EXPECT_TRUE(Form->IsCanceled);
    EXPECT_TRUE(recorder.Calls.isEmpty());
  }
  {
    TDialogRecorder recorder;
    // The first question gets No and the second Yes.
    recorder.Buttons = {mrNo, mrYes};
    GoToStep(2);
    QTimer::singleShot(0, [&] {
      // The close is refused with No, so the dialog stays visible. Escape then asks again, gets
      // Yes and closes.
      Form->close();
      EXPECT_TRUE(Form->isVisible());
      QTest::keyClick(Form.get(), Qt::Key_Escape);
    });
    EXPECT_EQ(RunModal(Form.get()), mrCancel);
    EXPECT_TRUE(Form->IsCanceled);
    // Both ways out asked their question.
    EXPECT_EQ(recorder.CallsOf(dkConfirm).size(), 2);
  }
}

TEST_F(WizardDialog, Screenshots) {
  const QString folder = QCoreApplication::applicationDirPath() + "/screenshots";
  ASSERT_TRUE(QDir().mkpath(folder));
  // A fixed seed makes the thumbnail widths, and so the images, the same on every run.
  SetRandomSeed(5);
  Form->show();
  // Each shot first checks MisplacedControls against the expected list, then saves the grabbed
  // form as a PNG under the screenshots folder.
  auto shoot = [&](const QString& name, const QStringList& overlaps = {}) {
    EXPECT_EQ(MisplacedControls(Form.get()), overlaps) << name.toStdString();
    const QImage shot = Form->grab().toImage();
    EXPECT_TRUE(shot.save(folder + "/wizard-" + name + ".png"));
  };
  ChooseType(T::Tabular);
  ChooseStyle(S::Presentative);
  shoot("step1");
  GoToStep(2);
  shoot("step2");
  GoToStep(3);
  Form->cbGroup[0]->click();
  Form->cbGroupBy[0]->setCurrentIndex(1);
  Form->cbGroupBy[1]->setCurrentIndex(3);
  shoot("step3");
  GoToStep(4);
  Form->cbExpression->setCurrentIndex(2);
  Form->sgCalculate->setCurrentCell(1, 2);
  Form->cbCalcType->setCurrentIndex(2);
  Form->sgCalculate->setCurrentCell(1, 3);
  // The cell editor lies over its cell by design.
  shoot("step4", {"cbResetBy over sgCalculate"});
  GoToStep(5);
  shoot("step5");
  GoToStep(1);
  ChooseType(T::MailingLabels);
  shoot("labels-step1");
  GoToStep(3);
  shoot("label-setup");
  // The longest texts of the lot.
  Form->LangShift = 3;
  Form->FillStringsFromRes();
  shoot("label-setup-de");
  GoToStep(1);
  ChooseType(T::Columnar);
  GoToStep(4);
  // Here it is the expression list that lies over the grid, since entering step 4 shows it over
  // cell (1, 1).
  shoot("step4-de", {"cbExpression over sgCalculate"});
  Form->hide();
}

}  // namespace
}  // namespace lxr
