/*
 * Runs the new-report wizard as a modal dialog and reads its controls back as a TWizardChoices for
 * the builder. A few free functions hold the step rules: how many steps a report type has, which
 * page each step shows, the caption and description text ids, and how the reset list of the
 * calculations grid is made and corrected. TfrmLXRWizard creates every page's panel up front and
 * shows one at a time: UpdateButtons picks the panel from intCurStep and the chosen type, and
 * Next, Prev and the type buttons change that step. The calculations grid is edited through three
 * shared combo boxes laid over the current cell and written back when they leave it. FUpdating,
 * saved and restored around programmatic changes, keeps the handlers from reacting to the dialog's
 * own updates.
 */
#include "designer/wizard/wizard_dialog.h"

#include <QAction>
#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFocusEvent>
#include <QFrame>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollBar>
#include <QShowEvent>
#include <QStyledItemDelegate>
#include <QTableWidget>
#include <QTreeWidget>
#include <algorithm>
#include <utility>

#include "designer/widgets/designer_icons.h"
#include "engine/expr_eval.h"
#include "engine/texts.h"

namespace lxr {

// --- The rules ------------------------------------------------------------------------------

int WizardStepCount(TWizardReportType Type) {
  // Blank has only the type page; mailing labels swap the groups and calculations pages for the
  // label setup, so they have one step fewer than the columnar and tabular types.
  switch (Type) {
    case TWizardReportType::Blank:
      return 1;
    case TWizardReportType::MailingLabels:
      return 4;
    case TWizardReportType::Columnar:
    case TWizardReportType::Tabular:
      break;
  }
  return 5;
}

// Step counts from 1; a step outside the type's range is clamped to its first or last page instead
// of indexing past the table.
TWizardStepPage WizardStepPage(TWizardReportType Type, int Step) {
  if (Type == TWizardReportType::MailingLabels) {
    static constexpr TWizardStepPage kLabelPages[] = {
        TWizardStepPage::ReportType, TWizardStepPage::Fields, TWizardStepPage::LabelSetup,
        TWizardStepPage::Closing};
    return kLabelPages[std::clamp(Step, 1, 4) - 1];
  }
  static constexpr TWizardStepPage kPages[] = {
      TWizardStepPage::ReportType, TWizardStepPage::Fields, TWizardStepPage::Groups,
      TWizardStepPage::Calculations, TWizardStepPage::Closing};
  return kPages[std::clamp(Step, 1, 5) - 1];
}

// Both label types share their ids for the label setup and closing pages; every other page's pair
// follows from the step, for example step 1 gives {2137, 2138} and step 3 gives {2141, 2142}.
std::pair<int, int> WizardStepTextIds(TWizardReportType Type, int Step) {
  switch (WizardStepPage(Type, Step)) {
    case TWizardStepPage::LabelSetup:
      return {2147, 2148};
    case TWizardStepPage::Closing:
      return {2145, 2146};
    default:
      return {2135 + 2 * Step, 2136 + 2 * Step};
  }
}

// A line of 34 em dashes that splits the fixed reset entries from the group entries in the reset
// list.
QString WizardResetSeparator() {
  return QString(34, QChar(0x2014));
}

// Builds the reset list as the fixed entries, then, when at least level 1 has a group, the
// separator, the heading and each chosen group in level order. With two fixed entries and groups
// at levels 1 and 2, the list has six entries and the groups sit at indexes 4 and 5.
QStringList WizardResetByTexts(const QStringList& Fixed, const QString& Heading,
                               const std::array<std::optional<QString>, 3>& Groups) {
  QStringList texts = Fixed;
  // Without a level-1 group the later levels are not listed, even when they hold a value.
  if (!Groups[0]) return texts;
  texts << WizardResetSeparator() << Heading;
  for (const std::optional<QString>& group : Groups)
    if (group) texts << *group;
  return texts;
}

// Indexes 2 and 3 are the separator and the heading, which are not real choices, so both move to
// index 4, the first group. Any other index, -1 included, stays as it is.
int WizardResetByEntry(int Index) {
  return Index == 2 || Index == 3 ? 4 : Index;
}

// Returns nothing for empty text, text that is not a whole number, or a value outside 1 to
// WizardMaxLabelsAcross; surrounding blanks are ignored.
std::optional<int> ReadWizardLabelsAcross(const QString& Text) {
  bool ok = false;
  const int n = Text.trimmed().toInt(&ok);
  if (!ok || n < 1 || n > WizardMaxLabelsAcross) return std::nullopt;
  return n;
}

// --- The dialog -----------------------------------------------------------------------------

namespace {

// The dialog's client area in pixels; every panel and button below is placed by absolute
// coordinates inside it.
constexpr int kClientWidth = 448;
constexpr int kClientHeight = 293;
constexpr int kHeaderHeight = 59;
// Every step panel takes this same rectangle, between the header and the bevel over the buttons,
// so only the panel shown decides what is seen.
const QRect kStepPanel(4, 63, 440, 185);
// One fixed column for the row numbers plus the expression, calculation-kind and reset columns;
// row 0 holds the captions, so 19 rows can be edited.
constexpr int kGridCols = 4;
constexpr int kGridRows = 20;
const QColor kNavy(0, 0, 128);
// The label setup's edits take up to this many digits.
constexpr int kLabelEditDigits = 5;

// Fills the first "%d" with Step and the next one with Count and stops when the pattern has no
// more. For a pattern such as "Step %d of %d", step 2 of 5 gives "Step 2 of 5"; a pattern with one
// "%d" gets only the step.
QString FormatStep(QString Pattern, int Step, int Count) {
  for (int value : {Step, Count}) {
    const int at = Pattern.indexOf(QLatin1String("%d"));
    if (at < 0) break;
    Pattern.replace(at, 2, QString::number(value));
  }
  return Pattern;
}

// The thumbnail box: paints the chosen type and style on every repaint.
class TThumbnailBox : public QWidget {
 public:
  // Keeps a pointer to the wizard to read the chosen type and style when it paints; the wizard
  // owns this box through its panel, so it outlives it.
  TThumbnailBox(QWidget* parent, TfrmLXRWizard* Wizard) : QWidget(parent), FWizard(Wizard) {}

 protected:
  // The picture is computed again on each repaint from the current choices and size;
  // rgReportTypeClick calls update so that a new type or style is drawn.
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    PaintWizardThumbnail(
        painter, size(),
        WizardThumbnail(FWizard->ReportType(), FWizard->ReportStyle(), size(), &RandomInt));
  }

 private:
  TfrmLXRWizard* FWizard;
};

// The grid's fixed row and column: bold, on the button face, single-line and vertically centred.
class TFixedCellDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Row 0 and column 0 get the fixed look; every other cell is painted the normal way.
  void paint(QPainter* Painter, const QStyleOptionViewItem& Option,
             const QModelIndex& Index) const override {
    if (Index.row() > 0 && Index.column() > 0)
      return QStyledItemDelegate::paint(Painter, Option, Index);
    Painter->save();
    Painter->fillRect(Option.rect, Option.palette.button());
    QFont bold = Option.font;
    bold.setBold(true);
    Painter->setFont(bold);
    Painter->setPen(Option.palette.color(QPalette::Active, QPalette::ButtonText));
    // Column captions in row 0 are centred, and the row numbers in column 0 are right-aligned
    // against the data.
    const Qt::Alignment align =
        (Index.row() == 0 ? Qt::AlignHCenter : Qt::AlignRight) | Qt::AlignVCenter;
    Painter->drawText(Option.rect.adjusted(2, 0, -2, 0), int(align) | Qt::TextSingleLine,
                      Index.data().toString());
    Painter->restore();
  }
};

// Makes a group box with four radio buttons whose ids are 0 to 3, the same values as the type and
// style enumerations. The first button starts checked, so a group always has a choice.
QGroupBox* CreateRadioGroup(QWidget* parent, const char* name, int x, QButtonGroup** Group) {
  auto* box = CreateControl<QGroupBox>(parent, name, x, 8, 150, 116);
  *Group = new QButtonGroup(box);
  for (int i = 0; i < 4; ++i) {
    const QByteArray item = QByteArray(name) + QByteArray::number(i);
    auto* button = CreateControl<QRadioButton>(box, item.constData(), 8, 20 + 22 * i, 138, 17);
    (*Group)->addButton(button, i);
  }
  (*Group)->button(0)->setChecked(true);
  return box;
}

// The label sits 3 pixels lower than y so its text lines up with a 21-pixel edit placed at the
// same y.
QLabel* CreateSetupLabel(QWidget* parent, const char* name, int x, int y, int w,
                         const char* text = "") {
  auto* label = CreateControl<QLabel>(parent, name, x, y + 3, w, 14);
  label->setText(QString::fromLatin1(text));
  return label;
}

// The validator and the maximum length together take only digits, up to kLabelEditDigits of them,
// with the empty text allowed; whether a value makes sense is checked later, for example by
// LabelSetupAcceptable.
QLineEdit* CreateDigitEdit(QWidget* parent, const char* name, int x, int y, const QString& text) {
  auto* edit = CreateControl<QLineEdit>(parent, name, x, y, 60, 21);
  edit->setValidator(new QRegularExpressionValidator(
      QRegularExpression(QStringLiteral("\\d{0,%1}").arg(kLabelEditDigits)), edit));
  edit->setMaxLength(kLabelEditDigits);
  edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
  edit->setText(text);
  return edit;
}

// The lists can't be typed into, so a current text is always one of their entries or nothing at
// all.
QComboBox* CreateList(QWidget* parent, const char* name, int x, int y, int w) {
  auto* combo = CreateControl<QComboBox>(parent, name, x, y, w, 21);
  combo->setEditable(false);
  return combo;
}

// Signals are blocked while refilling, so no handler sees the change, and the list is left with
// nothing chosen (index -1).
void SetItems(QComboBox* Combo, const QStringList& Items) {
  const QSignalBlocker quiet(Combo);
  Combo->clear();
  Combo->addItems(Items);
  Combo->setCurrentIndex(-1);
}

}  // namespace

// Only a title bar, system menu and close button; the close button goes through reject and its
// confirmation.
TfrmLXRWizard::TfrmLXRWizard(QWidget* parent)
    : TLXForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmLXRWizard"));
  setWindowTitle(QStringLiteral("LXReport Wizard"));
  // The pages must exist before FillStringsFromRes, which sets their texts and ends with
  // UpdateButtons showing step 1.
  CreateHeaderAndButtons();
  CreateTypePage();
  CreateFieldsPage();
  CreateGroupsPage();
  CreateCalculationsPage();
  CreateClosingPages();
  SetClientSize(kClientWidth, kClientHeight);
  FillStringsFromRes();
  CenterOnScreen();
}

TfrmLXRWizard::~TfrmLXRWizard() = default;

// The white header carries the step's caption, its description and the step counter in navy; the
// buttons sit under a bevel at the foot.
void TfrmLXRWizard::CreateHeaderAndButtons() {
  pnlDescription =
      CreateControl<QWidget>(this, "pnlDescription", 0, 0, kClientWidth, kHeaderHeight);
  pnlDescription->setAutoFillBackground(true);
  QPalette white = pnlDescription->palette();
  white.setColor(QPalette::Window, Qt::white);
  white.setColor(QPalette::WindowText, kNavy);
  pnlDescription->setPalette(white);
  lblCaption = CreateControl<QLabel>(pnlDescription, "lblCaption", 12, 6, 280, 15);
  QFont bold = font();
  bold.setBold(true);
  lblCaption->setFont(bold);
  lblStep = CreateControl<QLabel>(pnlDescription, "lblStep", 296, 6, 100, 15);
  lblStep->setFont(bold);
  lblStep->setAlignment(Qt::AlignRight | Qt::AlignTop);
  lblDescription = CreateControl<QLabel>(pnlDescription, "lblDescription", 24, 21, 376, 38);
  lblDescription->setWordWrap(true);
  lblDescription->setAlignment(Qt::AlignLeft | Qt::AlignTop);
  Image1 = CreateControl<QLabel>(pnlDescription, "Image1", 406, 4, 32, 32);
  Image1->setPixmap(
      QPixmap::fromImage(DesignerButtonDrawing(QStringLiteral("btnWizardReport"))
                             .scaled(32, 32, Qt::KeepAspectRatio, Qt::FastTransformation)));
  Image1->setAlignment(Qt::AlignCenter);
  Image2 = CreateControl<QLabel>(pnlDescription, "Image2", 414, 38, 16, 16);
  Image2->setPixmap(DesignerLogo().scaled(16, 16, Qt::KeepAspectRatio, Qt::SmoothTransformation));
  Image2->setAlignment(Qt::AlignCenter);

  Bevel1 = CreateControl<QFrame>(this, "Bevel1", 4, 252, 440, 2);
  Bevel1->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  btnPrev = CreateControl<QPushButton>(this, "btnPrev", 194, 262, 80, 23);
  // Disabled on step 1; UpdateButtons keeps it in line with intCurStep after that.
  btnPrev->setEnabled(false);
  btnNext = CreateControl<QPushButton>(this, "btnNext", 274, 262, 80, 23);
  // Next is the default button, so Enter moves ahead; Prev and Cancel are not auto-default, so
  // they don't take Enter while they have the focus.
  btnNext->setDefault(true);
  btnCancel = CreateControl<QPushButton>(this, "btnCancel", 362, 262, 80, 23);
  for (QPushButton* b : {btnPrev, btnCancel}) b->setAutoDefault(false);

  // Every button handler is wrapped in RunGuarded, in the same way as the dialog's other signal
  // handlers.
  auto on = [this](auto* sender, auto signal, std::function<void()> handler) {
    connect(sender, signal, this, [this, handler] { RunGuarded(this, handler); });
  };
  on(btnNext, &QPushButton::clicked, [this] { btnNextClick(); });
  on(btnPrev, &QPushButton::clicked, [this] { btnPrevClick(); });
  on(btnCancel, &QPushButton::clicked, [this] { btnCancelClick(); });
}

void TfrmLXRWizard::CreateTypePage() {
  pnlStep1 = CreateControl<QWidget>(this, "pnlStep1", kStepPanel.x(), kStepPanel.y(),
                                    kStepPanel.width(), kStepPanel.height());
  pbReportStyle = new TThumbnailBox(pnlStep1, this);
  pbReportStyle->setObjectName(QStringLiteral("pbReportStyle"));
  pbReportStyle->setGeometry(8, 25, 116, 135);
  rgReportType = CreateRadioGroup(pnlStep1, "rgReportType", 132, &FReportTypes);
  rgReportStyle = CreateRadioGroup(pnlStep1, "rgReportStyle", 286, &FReportStyles);
  // idToggled fires for the button that is cleared as well as the one checked, so only the checked
  // one is handled and each change runs rgReportTypeClick once.
  for (QButtonGroup* group : {FReportTypes, FReportStyles})
    connect(group, &QButtonGroup::idToggled, this, [this](int, bool checked) {
      if (checked && !FUpdating) RunGuarded(this, [this] { rgReportTypeClick(); });
    });
}

// The field list: five columns, one check box per line for the fields to print, and a context menu
// to tick or clear them all.
void TfrmLXRWizard::CreateFieldsPage() {
  pnlStep2 = CreateControl<QWidget>(this, "pnlStep2", kStepPanel.x(), kStepPanel.y(),
                                    kStepPanel.width(), kStepPanel.height());
  lvFields = CreateControl<QTreeWidget>(pnlStep2, "lvFields", 4, 4, 432, 177);
  // A flat list with row selection; header clicks do nothing, so the order of lines stays the
  // order SetFields used.
  lvFields->setRootIsDecorated(false);
  lvFields->setSelectionBehavior(QAbstractItemView::SelectRows);
  lvFields->setAllColumnsShowFocus(true);
  lvFields->setMouseTracking(true);
  lvFields->setColumnCount(5);
  lvFields->header()->setSectionsClickable(false);
  lvFields->header()->setStretchLastSection(false);
  const int widths[] = {80, 100, 100, 70, 60};
  for (int c = 0; c < 5; ++c) lvFields->setColumnWidth(c, widths[c]);
  // Column 4 holds the size, so its header and cells are right-aligned like numbers.
  lvFields->headerItem()->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
  // Over an empty list: where the fields come from.
  lblNoFields = new QLabel(
      QStringLiteral("The report has no dataset yet: add one under Data sources in the report "
                     "explorer, then run the wizard again."),
      lvFields->viewport());
  lblNoFields->setObjectName(QStringLiteral("lblNoFields"));
  lblNoFields->setWordWrap(true);
  lblNoFields->setGeometry(8, 8, 412, 60);
  lblNoFields->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  pmFields = new QMenu(this);
  pmFields->setObjectName(QStringLiteral("pmFields"));
  const char* names[] = {"miSelectAll", "miUnselectAll", "miInvertSelection"};
  QAction** actions[] = {&miSelectAll, &miUnselectAll, &miInvertSelection};
  // The action's tag is passed to miSelectAllClick: 0 ticks every line, 1 clears every line and 2
  // inverts each line.
  for (int tag = 0; tag < 3; ++tag) {
    QAction* action = pmFields->addAction(QString());
    action->setObjectName(QLatin1String(names[tag]));
    action->setProperty("Tag", tag);
    connect(action, &QAction::triggered, this,
            [this, tag] { RunGuarded(this, [this, tag] { miSelectAllClick(tag); }); });
    *actions[tag] = action;
  }
  lvFields->setContextMenuPolicy(Qt::CustomContextMenu);
  // The position arrives in viewport coordinates and is mapped to the screen from the viewport,
  // not the list, to place the menu under the pointer.
  connect(lvFields, &QWidget::customContextMenuRequested, this,
          [this](const QPoint& at) { pmFields->popup(lvFields->viewport()->mapToGlobal(at)); });
}

// Three nested group levels, each a check box and a list of field expressions.
void TfrmLXRWizard::CreateGroupsPage() {
  pnlStep3 = CreateControl<QWidget>(this, "pnlStep3", kStepPanel.x(), kStepPanel.y(),
                                    kStepPanel.width(), kStepPanel.height());
  for (int level = 0; level < 3; ++level) {
    // A staircase: each level further right and lower than the one it is nested in.
    const int dx = 24 * level, dy = 32 * level;
    const QByteArray box = "cbGroup" + QByteArray::number(level + 1);
    const QByteArray list = "cbGroupBy" + QByteArray::number(level + 1);
    cbGroup[level] = CreateControl<QCheckBox>(pnlStep3, box.constData(), 16 + dx, 20 + dy, 140, 17);
    // Only level 1 can be ticked at first; cbGroupClick enables each deeper level once the one
    // above it has a group chosen.
    cbGroup[level]->setEnabled(level == 0);
    cbGroupBy[level] = CreateList(pnlStep3, list.constData(), 160 + dx, 18 + dy, 220);
    cbGroupBy[level]->setEnabled(false);
    // Ticking a box runs cbGroupClick even during FUpdating, because its cascade to the next level
    // relies on this signal.
    connect(cbGroup[level], &QCheckBox::toggled, this,
            [this, level] { RunGuarded(this, [this, level] { cbGroupClick(level + 1, true); }); });
    connect(cbGroupBy[level], &QComboBox::currentIndexChanged, this, [this, level] {
      if (!FUpdating) RunGuarded(this, [this, level] { cbGroupClick(level + 1, false); });
    });
  }
}

// The calculations grid: one row per running calculation, edited through three lists laid over the
// current cell.
void TfrmLXRWizard::CreateCalculationsPage() {
  pnlStep4 = CreateControl<QWidget>(this, "pnlStep4", kStepPanel.x(), kStepPanel.y(),
                                    kStepPanel.width(), kStepPanel.height());
  sgCalculate = CreateControl<QTableWidget>(pnlStep4, "sgCalculate", 24, 4, 392, 177);
  sgCalculate->setColumnCount(kGridCols);
  sgCalculate->setRowCount(kGridRows);
  sgCalculate->horizontalHeader()->hide();
  sgCalculate->verticalHeader()->hide();
  sgCalculate->verticalHeader()->setMinimumSectionSize(1);
  sgCalculate->verticalHeader()->setDefaultSectionSize(20);
  sgCalculate->horizontalHeader()->setMinimumSectionSize(1);
  const int widths[] = {40, 110, 110, 110};
  for (int c = 0; c < kGridCols; ++c) sgCalculate->setColumnWidth(c, widths[c]);
  sgCalculate->setSelectionMode(QAbstractItemView::SingleSelection);
  // The cells are filled through their lists, laid over the current cell.
  sgCalculate->setEditTriggers(QAbstractItemView::NoEditTriggers);
  sgCalculate->setItemDelegate(new TFixedCellDelegate(sgCalculate));
  // Row 0 and column 0 get items with no flags, so they can't be selected or become current; row
  // numbers carry a trailing blank to keep them off the grid line.
  for (int r = 0; r < kGridRows; ++r)
    for (int c = 0; c < kGridCols; ++c) {
      auto* item = new QTableWidgetItem(r > 0 && c == 0 ? QString::number(r) + u' ' : QString());
      if (r == 0 || c == 0) item->setFlags(Qt::NoItemFlags);
      sgCalculate->setItem(r, c, item);
    }
  // The signal gives (row, column) and the handler takes (column, row), so the arguments are
  // swapped here.
  connect(sgCalculate, &QTableWidget::currentCellChanged, this, [this](int row, int col) {
    if (!FUpdating) RunGuarded(this, [this, row, col] { sgCalculateSelectCell(col, row); });
  });
  // A press on the current cell brings its editor back once it has left.
  connect(sgCalculate, &QTableWidget::cellPressed, this, [this](int row, int col) {
    RunGuarded(this, [this, row, col] { sgCalculateSelectCell(col, row); });
  });
  // A scrolled grid leaves the cell editor behind: it lets go of its cell.
  connect(sgCalculate->verticalScrollBar(), &QScrollBar::valueChanged, this, [this] {
    for (QComboBox* editor : {cbExpression, cbCalcType, cbResetBy})
      if (!editor->isHidden()) RunGuarded(this, [this, editor] { cbResetByExit(editor); });
  });

  cbExpression = CreateList(pnlStep4, "cbExpression", 0, 0, 110);
  cbCalcType = CreateList(pnlStep4, "cbCalcType", 0, 0, 110);
  cbResetBy = CreateList(pnlStep4, "cbResetBy", 0, 0, 110);
  // All three editors start hidden; the event filter catches their focus loss, which ends an edit.
  for (QComboBox* editor : {cbExpression, cbCalcType, cbResetBy}) {
    editor->hide();
    editor->installEventFilter(this);
    connect(editor, &QComboBox::currentIndexChanged, this, [this, editor] {
      if (FUpdating) return;
      RunGuarded(this, [this, editor] {
        // A reset choice of the separator or the heading is first moved to the first group, so the
        // cell receives the corrected entry.
        if (editor == cbResetBy) cbResetByChange();
        WriteCellEditor(editor);
      });
    });
  }
}

// The last page holds a single text; the label setup page is the step before it for mailing
// labels.
void TfrmLXRWizard::CreateClosingPages() {
  pnlStep5 = CreateControl<QWidget>(this, "pnlStep5", kStepPanel.x(), kStepPanel.y(),
                                    kStepPanel.width(), kStepPanel.height());
  lblStep5 = CreateControl<QLabel>(pnlStep5, "lblStep5", 16, 16, 408, 150);
  lblStep5->setWordWrap(true);
  lblStep5->setAlignment(Qt::AlignLeft | Qt::AlignTop);

  pnlLabelSetup = CreateControl<QWidget>(this, "pnlLabelSetup", kStepPanel.x(), kStepPanel.y(),
                                         kStepPanel.width(), kStepPanel.height());
  QWidget* p = pnlLabelSetup;
  lblLabelWidth = CreateSetupLabel(p, "lblLabelWidth", 16, 16, 60);
  edPageWidth = CreateDigitEdit(p, "edPageWidth", 80, 16, QString());
  lblLabelHeight = CreateSetupLabel(p, "lblLabelHeight", 156, 16, 60);
  edPageHeight = CreateDigitEdit(p, "edPageHeight", 220, 16, QString());
  cbLabelUnit = CreateList(p, "cbLabelUnit", 296, 16, 128);
  lblLabelShape = CreateSetupLabel(p, "lblLabelShape", 16, 56, 120);
  cbLabelShape = CreateList(p, "cbLabelShape", 140, 56, 160);
  // The string table has no texts for these captions: they are English in every language.
  lblLabelNumberAcross = CreateSetupLabel(p, "lblLabelNumberAcross", 16, 96, 120, "Number Across");
  // Defaults: two labels across, one label per record and no gaps; the width and height start
  // empty.
  edLabelNumberAcross = CreateDigitEdit(p, "edLabelNumberAcross", 140, 96, QStringLiteral("2"));
  lblLabelNumPerRecord =
      CreateSetupLabel(p, "lblLabelNumPerRecord", 224, 96, 120, "Labels per record");
  edLabelNumPerRecord = CreateDigitEdit(p, "edLabelNumPerRecord", 348, 96, QStringLiteral("1"));
  lblLabelVerGap = CreateSetupLabel(p, "lblLabelVerGap", 16, 128, 120, "Vertical Gap");
  edLabelVerGap = CreateDigitEdit(p, "edLabelVerGap", 140, 128, QStringLiteral("0"));
  lblLabelHorGap = CreateSetupLabel(p, "lblLabelHorGap", 224, 128, 120, "Horizontal Gap");
  edLabelHorGap = CreateDigitEdit(p, "edLabelHorGap", 348, 128, QStringLiteral("0"));
  const std::pair<QLabel*, QWidget*> buddies[] = {{lblLabelWidth, edPageWidth},
                                                  {lblLabelHeight, edPageHeight},
                                                  {lblLabelShape, cbLabelShape},
                                                  {lblLabelNumberAcross, edLabelNumberAcross},
                                                  {lblLabelNumPerRecord, edLabelNumPerRecord},
                                                  {lblLabelVerGap, edLabelVerGap},
                                                  {lblLabelHorGap, edLabelHorGap}};
  // Each caption is the buddy of its control, so its mnemonic moves the focus there.
  for (const auto& [label, control] : buddies) label->setBuddy(control);
}

// Sets every caption and list from the string table in the language LangShift selects. It runs
// again in RunWizardDialog once LangShift is set, so it must redo everything without losing state
// the user can't have changed by then.
void TfrmLXRWizard::FillStringsFromRes() {
  const int L = LangShift;
  auto text = [L](int id) { return GetString(L, id); };
  rgReportType->setTitle(text(2110));
  rgReportStyle->setTitle(text(2117));
  for (int i = 0; i < 4; ++i) {
    FReportTypes->button(i)->setText(text(2111 + i));
    FReportStyles->button(i)->setText(text(2118 + i));
  }
  QStringList columns;
  for (int id = 2131; id <= 2135; ++id) columns << text(id);
  lvFields->setHeaderLabels(columns);
  miSelectAll->setText(text(1009));
  miUnselectAll->setText(text(1010));
  miInvertSelection->setText(text(1011));
  for (int level = 0; level < 3; ++level)
    cbGroup[level]->setText(QStringLiteral("%1 %2").arg(text(1485)).arg(level + 1));
  const int headers[] = {1161, 1163, 1521};
  // Column 0's caption stays empty; columns 1 to 3 take their captions in grid order.
  for (int c = 1; c < kGridCols; ++c) sgCalculate->item(0, c)->setText(text(headers[c - 1]));
  QStringList calcTypes;
  // Six calculation kinds in calculation-kind order: Choices hands these texts to the builder,
  // which turns a cell's text back into a kind by its index here.
  for (int id = 1531; id <= 1536; ++id) calcTypes << text(id);
  {
    const QSignalBlocker quiet(cbCalcType);
    cbCalcType->clear();
    cbCalcType->addItems(calcTypes);
  }
  {
    const QSignalBlocker quiet(cbResetBy);
    cbResetBy->clear();
    // Only the two fixed reset entries; RebuildResetList reads them back from indexes 0 and 1
    // whenever it adds the group entries, so they must stay first.
    cbResetBy->addItems({text(1522), text(1523)});
  }
  lblStep5->setText(text(2149));
  lblLabelWidth->setText(text(1733));
  lblLabelHeight->setText(text(1734));
  // The text carries a group caption's blanks; a label beside its list reads better without.
  lblLabelShape->setText(text(1260).trimmed());
  SetItems(cbLabelUnit, {text(1559), text(1560), text(1561)});
  SetItems(cbLabelShape, {text(1372), text(1261), text(1262)});
  // SetItems leaves no entry chosen; the unit and shape start on their first entries.
  cbLabelUnit->setCurrentIndex(0);
  cbLabelShape->setCurrentIndex(0);
  UpdateButtons();
}

// Keeps its own copy of the fields, and each line stores its index into that copy, so Choices can
// match tick states to fields whatever the line order.
void TfrmLXRWizard::SetFields(const std::vector<TWizardField>& Fields) {
  FFields = Fields;
  lvFields->clear();
  // The hint shows over an empty list and explains why there is nothing to tick.
  lblNoFields->setVisible(Fields.empty());
  for (size_t i = 0; i < Fields.size(); ++i) {
    const TWizardField& f = Fields[i];
    auto* item = new QTreeWidgetItem(lvFields, {f.DatasetCaption, f.DisplayName, f.FieldName,
                                                f.TypeName, QString::number(f.Size)});
    item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
    item->setCheckState(0, f.Checked ? Qt::Checked : Qt::Unchecked);
    item->setTextAlignment(4, Qt::AlignRight | Qt::AlignVCenter);
    item->setData(0, Qt::UserRole, qulonglong(i));
  }
}

// Appends the same expressions to the three group lists and to the expression editor of the grid.
// FUpdating is set so that the index changes Qt makes while items are added don't run the group or
// editor handlers, and its old value is restored afterwards.
void TfrmLXRWizard::AddExpressions(const QStringList& Expressions) {
  const bool updating = std::exchange(FUpdating, true);
  for (QComboBox* list : {cbGroupBy[0], cbGroupBy[1], cbGroupBy[2], cbExpression}) {
    const int chosen = list->currentIndex();
    list->addItems(Expressions);
    // A list chooses its first entry by itself once it has one; the user chooses instead.
    list->setCurrentIndex(chosen);
  }
  FUpdating = updating;
}

// checkedId is -1 when no button is checked, which maps to Blank; CreateRadioGroup checks the
// first button, so this is only a guard.
TWizardReportType TfrmLXRWizard::ReportType() const {
  return TWizardReportType(std::max(0, FReportTypes->checkedId()));
}

TWizardReportStyle TfrmLXRWizard::ReportStyle() const {
  return TWizardReportStyle(std::max(0, FReportStyles->checkedId()));
}

// A level has a group only when its box is ticked and an entry is chosen in its list. The text is
// the list's entry, one of the expressions AddExpressions added.
std::array<std::optional<QString>, 3> TfrmLXRWizard::ChosenGroups() const {
  std::array<std::optional<QString>, 3> groups;
  for (int level = 0; level < 3; ++level)
    if (cbGroup[level]->isChecked() && cbGroupBy[level]->currentIndex() >= 0)
      groups[level] = cbGroupBy[level]->currentText();
  return groups;
}

// Reads the controls back into one value. It must run while the dialog still exists, after the
// modal loop and before the dialog is destroyed.
TWizardChoices TfrmLXRWizard::Choices() const {
  TWizardChoices c;
  c.ReportType = ReportType();
  c.ReportStyle = ReportStyle();
  c.Fields = FFields;
  // Tick states come from the list lines and are written to the field at each line's stored index;
  // an index outside the copy is skipped.
  for (int i = 0; i < lvFields->topLevelItemCount(); ++i) {
    const QTreeWidgetItem* item = lvFields->topLevelItem(i);
    const size_t index = item->data(0, Qt::UserRole).toULongLong();
    if (index < c.Fields.size()) c.Fields[index].Checked = item->checkState(0) == Qt::Checked;
  }
  c.Labels.PageWidth = edPageWidth->text();
  c.Labels.PageHeight = edPageHeight->text();
  c.Labels.Unit = std::max(0, cbLabelUnit->currentIndex());
  c.Labels.Shape = std::max(0, cbLabelShape->currentIndex());
  c.Labels.NumberAcross = edLabelNumberAcross->text();
  c.Labels.VerGap = edLabelVerGap->text();
  c.Labels.HorGap = edLabelHorGap->text();
  c.Labels.NumPerRecord = edLabelNumPerRecord->text();
  c.Groups = ChosenGroups();
  // Rows 1 to 19 are always all passed on, blank ones included, so there are 19 calculations for
  // the builder to filter.
  for (int r = 1; r < kGridRows; ++r)
    c.Calculations.push_back({sgCalculate->item(r, 1)->text(), sgCalculate->item(r, 2)->text(),
                              sgCalculate->item(r, 3)->text()});
  for (int i = 0; i < cbCalcType->count(); ++i) c.CalcTypeTexts << cbCalcType->itemText(i);
  // Taken after the last RebuildResetList, so these texts match the separator, heading and group
  // entries the cells hold.
  for (int i = 0; i < cbResetBy->count(); ++i) c.ResetByTexts << cbResetBy->itemText(i);
  return c;
}

// Brings the whole dialog in line with intCurStep, intCountStep and the chosen type: button states
// and texts, the step counter, the header texts, and which panel shows.
void TfrmLXRWizard::UpdateButtons() {
  const TWizardReportType type = ReportType();
  const int L = LangShift;
  setWindowTitle(GetString(L, 2100));
  // Styles only affect the columnar and tabular layouts, so the style choice is hidden for the
  // others.
  rgReportStyle->setVisible(type == TWizardReportType::Columnar ||
                            type == TWizardReportType::Tabular);
  btnPrev->setEnabled(intCurStep > 1);
  btnNext->setEnabled(intCurStep < intCountStep);
  btnPrev->setText(GetString(L, 2101));
  btnNext->setText(GetString(L, 2102));
  // The cancel button's text changes on the last step, where btnCancelClick finishes the wizard
  // instead of abandoning it.
  btnCancel->setText(GetString(L, intCurStep < intCountStep ? 1104 : 2103));
  lblStep->setText(FormatStep(GetString(L, 2104), intCurStep, intCountStep) + QStringLiteral("  "));

  // Every panel is hidden first so that exactly one is shown below.
  for (QWidget* panel : {pnlStep1, pnlStep2, pnlStep3, pnlStep4, pnlStep5, pnlLabelSetup})
    panel->hide();
  const auto [captionId, descriptionId] = WizardStepTextIds(type, intCurStep);
  lblCaption->setText(GetString(L, captionId));
  // The table keeps one text's apostrophe doubled as it was once quoted.
  lblDescription->setText(
      GetString(L, descriptionId).replace(QLatin1String("''"), QLatin1String("'")));
  const TWizardStepPage page = WizardStepPage(type, intCurStep);
  // This array follows the order of TWizardStepPage's values, so int(page) indexes the panel of
  // that page.
  QWidget* const panels[] = {pnlStep1, pnlStep2, pnlStep3, pnlStep4, pnlStep5, pnlLabelSetup};
  panels[int(page)]->show();

  // Entering the calculations page refreshes the reset list from the groups chosen on the groups
  // page. It then makes cell (1, 1) current quietly and opens its editor directly, since the quiet
  // change doesn't reach the handler.
  if (page == TWizardStepPage::Calculations) {
    RebuildResetList();
    const bool updating = std::exchange(FUpdating, true);
    sgCalculate->setCurrentCell(1, 1);
    FUpdating = updating;
    sgCalculateSelectCell(1, 1);
  } else {
    // On any other page an open editor is hidden without writing its cell back, so the grid keeps
    // the last written values.
    for (QComboBox* editor : {cbExpression, cbCalcType, cbResetBy}) editor->hide();
  }
}

// Rebuilds the reset list from the two fixed entries and the groups chosen now, leaving nothing
// chosen; signals are blocked so no cell is rewritten by the refill.
void TfrmLXRWizard::RebuildResetList() {
  const QStringList fixed = {cbResetBy->itemText(0), cbResetBy->itemText(1)};
  const QSignalBlocker quiet(cbResetBy);
  cbResetBy->clear();
  const QStringList entries = WizardResetByTexts(fixed, GetString(LangShift, 1524), ChosenGroups());
  cbResetBy->addItems(entries);
  cbResetBy->setCurrentIndex(-1);
  // A row reset by a group that is no longer chosen would end with the report without a word;
  // it says so instead.
  for (int r = 1; r < kGridRows; ++r) {
    QTableWidgetItem* cell = sgCalculate->item(r, 3);
    // A cell whose text is no longer listed falls back to entries[0], the first fixed entry. Empty
    // cells stay empty.
    if (!cell->text().isEmpty() && !entries.contains(cell->text())) cell->setText(entries[0]);
  }
}

// Decides whether the dialog may close and sets IsCanceled. Finishing is true only for the closing
// button; the close button and Escape pass false.
bool TfrmLXRWizard::FormCloseQuery(bool Finishing) {
  if (intCurStep >= intCountStep) {
    // Only the closing button builds the report; any other way out abandons it.
    IsCanceled = !Finishing;
    return true;
  }
  // Before the last step, closing asks for confirmation; a refusal keeps the dialog open at the
  // same step.
  if (!Dialogs().Confirm(this, GetString(LangShift, 2063), windowTitle())) return false;
  IsCanceled = true;
  return true;
}

void TfrmLXRWizard::btnNextClick() {
  // Next can't go past the last step; on the label setup step it also needs a valid number across.
  if (intCurStep >= intCountStep) return;
  if (WizardStepPage(ReportType(), intCurStep) == TWizardStepPage::LabelSetup &&
      !LabelSetupAcceptable())
    return;
  ++intCurStep;
  UpdateButtons();
}

void TfrmLXRWizard::btnPrevClick() {
  if (intCurStep <= 1) return;
  --intCurStep;
  UpdateButtons();
}

void TfrmLXRWizard::btnCancelClick() {
  // The modal result only tells how the loop ended; IsCanceled says whether to build.
  if (FormCloseQuery(true)) done(int(IsCanceled ? mrCancel : mrOk));
}

// The close button and Escape land here; the dialog closes only when FormCloseQuery agrees.
void TfrmLXRWizard::reject() {
  bool close = false;
  RunGuarded(this, [&] { close = FormCloseQuery(false); });
  if (close) TLXForm::reject();
}

// Only the number across is checked here; on failure the user is told the range and the edit is
// focused with its text selected for retyping.
bool TfrmLXRWizard::LabelSetupAcceptable() {
  if (ReadWizardLabelsAcross(edLabelNumberAcross->text())) return true;
  ShowMessageBox(this,
                 QStringLiteral("Number Across must be a whole number from 1 to %1.")
                     .arg(WizardMaxLabelsAcross),
                 windowTitle(), mbiWarning);
  edLabelNumberAcross->setFocus();
  edLabelNumberAcross->selectAll();
  return false;
}

// A new type changes the step count, and the current step is clamped into it: at step 5 of a
// tabular report, choosing Blank leaves step 1 of 1.
void TfrmLXRWizard::rgReportTypeClick() {
  intCountStep = WizardStepCount(ReportType());
  intCurStep = std::min(intCurStep, intCountStep);
  // The thumbnail depends on both type and style, so it is repainted on every choice here.
  pbReportStyle->update();
  UpdateButtons();
}

// Level counts from 1; FromCheckBox is true when the level's box was toggled and false when its
// list changed. The next level is enabled and ticked only while this level has a group chosen, so
// clearing level 1 clears level 2, which clears level 3.
void TfrmLXRWizard::cbGroupClick(int Level, bool FromCheckBox) {
  const int i = Level - 1;
  if (i < 0 || i > 2) return;
  // The list is enabled only while its box is ticked; a change in the list leaves it as it is.
  if (FromCheckBox) cbGroupBy[i]->setEnabled(cbGroup[i]->isChecked());
  const bool chosen = cbGroup[i]->isChecked() && cbGroupBy[i]->currentIndex() >= 0;
  if (i < 2) {
    cbGroup[i + 1]->setEnabled(chosen);
    // Ticking or clearing the next level runs this for it, so a change cascades downwards.
    cbGroup[i + 1]->setChecked(chosen);
  }
}

// Column 1 edits expressions, column 2 calculation kinds and column 3 reset points; the fixed
// column 0 has no editor.
QComboBox* TfrmLXRWizard::CellEditor(int ACol) const {
  switch (ACol) {
    case 1:
      return cbExpression;
    case 2:
      return cbCalcType;
    case 3:
      return cbResetBy;
    default:
      return nullptr;
  }
}

// Ignores the fixed row and column and any row outside the grid, so only data cells get an editor.
void TfrmLXRWizard::sgCalculateSelectCell(int ACol, int ARow) {
  QComboBox* editor = CellEditor(ACol);
  if (!editor || ARow < 1 || ARow >= kGridRows) return;
  PlaceCellEditor(editor, ACol, ARow);
}

// Lays Editor over the cell at (ACol, ARow). Any other visible editor first writes its value to
// its own cell and hides, so only one editor is open at a time.
void TfrmLXRWizard::PlaceCellEditor(QComboBox* Editor, int ACol, int ARow) {
  for (QComboBox* other : {cbExpression, cbCalcType, cbResetBy})
    if (other != Editor && !other->isHidden()) cbResetByExit(other);
  // The cell is scrolled into view before its rectangle is taken, so the editor lands on the
  // visible cell.
  sgCalculate->scrollToItem(sgCalculate->item(ARow, ACol));
  const QRect cell = sgCalculate->visualItemRect(sgCalculate->item(ARow, ACol));
  const QPoint at = sgCalculate->viewport()->mapTo(pnlStep4, cell.topLeft());
  // FEditCol and FEditRow are the cell WriteCellEditor writes to until the editor is placed again.
  FEditCol = ACol;
  FEditRow = ARow;
  const bool updating = std::exchange(FUpdating, true);
  // The editor is made one pixel larger on each side to cover the cell's grid lines.
  Editor->setGeometry(QRect(at, cell.size()).adjusted(-1, -1, 1, 1));
  // Shows the cell's current text as the chosen entry; a text not in the list gives index -1,
  // nothing chosen. FUpdating keeps this from being written back at once.
  Editor->setCurrentIndex(Editor->findText(sgCalculate->item(ARow, ACol)->text()));
  FUpdating = updating;
  Editor->show();
  Editor->raise();
  Editor->setFocus();
}

// Writes only when Editor is visible and is the editor of the column being edited, so a change in
// a hidden or unrelated list can't overwrite a cell. Nothing chosen writes an empty text.
void TfrmLXRWizard::WriteCellEditor(QComboBox* Editor) {
  if (Editor->isHidden() || CellEditor(FEditCol) != Editor) return;
  if (QTableWidgetItem* item = sgCalculate->item(FEditRow, FEditCol))
    item->setText(Editor->currentIndex() >= 0 ? Editor->currentText() : QString());
}

// Ends an edit for any of the three editors, not only the reset list: the value is written before
// the editor hides.
void TfrmLXRWizard::cbResetByExit(QComboBox* Editor) {
  WriteCellEditor(Editor);
  Editor->hide();
}

// Only the separator (index 2) and the heading (index 3) move to index 4, the first group; without
// groups the list has two entries and nothing moves. The change is made quietly, and the caller
// writes the cell afterwards.
void TfrmLXRWizard::cbResetByChange() {
  const int entry = WizardResetByEntry(cbResetBy->currentIndex());
  if (entry != cbResetBy->currentIndex() && entry < cbResetBy->count()) {
    const bool updating = std::exchange(FUpdating, true);
    cbResetBy->setCurrentIndex(entry);
    FUpdating = updating;
  }
}

// Updates are turned off while every line's tick changes, so the list repaints once at the end.
void TfrmLXRWizard::miSelectAllClick(int Tag) {
  lvFields->setUpdatesEnabled(false);
  for (int i = 0; i < lvFields->topLevelItemCount(); ++i) {
    QTreeWidgetItem* item = lvFields->topLevelItem(i);
    const bool ticked = Tag == 0 || (Tag == 2 && item->checkState(0) != Qt::Checked);
    item->setCheckState(0, ticked ? Qt::Checked : Qt::Unchecked);
  }
  lvFields->setUpdatesEnabled(true);
}

void TfrmLXRWizard::showEvent(QShowEvent* event) {
  TLXForm::showEvent(event);
  // Only a show made by the program refreshes the dialog; a spontaneous show from the window
  // system, such as restoring it, leaves the step as it is.
  if (!event->spontaneous()) RunGuarded(this, [this] { UpdateButtons(); });
}

// Ends a cell edit when its editor loses the focus to another control of the dialog.
bool TfrmLXRWizard::eventFilter(QObject* Watched, QEvent* Event) {
  if (Event->type() == QEvent::FocusOut) {
    auto* editor = qobject_cast<QComboBox*>(Watched);
    const Qt::FocusReason reason = static_cast<QFocusEvent*>(Event)->reason();
    // Its own drop-down list and another window taking the focus do not leave the cell.
    if (editor && !editor->isHidden() && reason != Qt::PopupFocusReason &&
        reason != Qt::ActiveWindowFocusReason && !editor->view()->isVisible())
      RunGuarded(this, [this, editor] { cbResetByExit(editor); });
  }
  return TLXForm::eventFilter(Watched, Event);
}

// Runs the wizard modally on the stack and reads the choices once the loop ends. The strings are
// filled again once LangShift is set, and the fields are set before the expressions are added.
// Answers nothing when the wizard was abandoned.
std::optional<TWizardChoices> RunWizardDialog(const std::vector<TWizardField>& Fields,
                                              const QStringList& Expressions, int LangShift) {
  TfrmLXRWizard wizard;
  wizard.LangShift = LangShift;
  wizard.FillStringsFromRes();
  wizard.SetFields(Fields);
  wizard.AddExpressions(Expressions);
  RunModal(&wizard);
  if (wizard.IsCanceled) return std::nullopt;
  return wizard.Choices();
}

}  // namespace lxr
