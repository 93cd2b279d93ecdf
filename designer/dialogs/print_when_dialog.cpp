#include "designer/dialogs/print_when_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <limits>

#include "designer/dialogs/expression_builder.h"
#include "designer/widgets/control_support.h"
#include "designer/widgets/designer_icons.h"
#include "engine/print_when.h"
#include "engine/texts.h"

namespace lxr {

namespace {

// The left-hand column is as wide as the longest texts of every language need; the buttons
// stand to its right.
constexpr int kLeftWidth = 360;
constexpr int kRight = 8 + kLeftWidth + 8;
constexpr int kClientWidth = kRight + 84 + 8;
constexpr int kClientHeight = 222;
// The expression rows: the check box, then the edit up to the "..." button at the column's end.
constexpr int kExpressionBoxWidth = 142;
constexpr int kExpressionEditX = 24 + kExpressionBoxWidth + 4;
constexpr int kEllipsisX = 8 + kLeftWidth - 21;
// btnHideWhen's Tag: the "..." button that works on edHideWhen.
constexpr int kHideWhenTag = 1;

QPushButton* CreateDisabledEllipsisButton(QWidget* parent, const char* name, int x, int y) {
  QPushButton* button = CreateEllipsisButton(parent, name, x, y, 21, 21);
  button->setEnabled(false);
  return button;
}

QLineEdit* CreateExpressionEdit(QWidget* parent, const char* name, int x, int y) {
  auto* edit = CreateControl<QLineEdit>(parent, name, x, y, kEllipsisX - 4 - x, 21);
  // The line edit's own limit would cut a long expression short without a word.
  edit->setMaxLength(std::numeric_limits<int>::max());
  edit->setEnabled(false);
  return edit;
}

}  // namespace

TfrmPrintWhen::TfrmPrintWhen(QWidget* parent)
    : TLXForm(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint),
      FPWhen(std::make_unique<TLXPrintWhen>()) {
  setObjectName(QStringLiteral("frmPrintWhen"));
  PWhen = FPWhen.get();
  EditExpression = &ExpressionBuilder;

  // The right-hand column: the buttons and the picture on a bevel.
  Bevel1 = CreateControl<QFrame>(this, "Bevel1", kRight, 8, 84, 206);
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  btnOk = CreateControl<QPushButton>(this, "btnOk", kRight + 9, 16, 66, 25);
  btnOk->setDefault(true);
  btnCancel = CreateControl<QPushButton>(this, "btnCancel", kRight + 9, 48, 66, 25);
  SetModalResult(btnCancel, mrCancel);
  Image1 = CreateControl<QLabel>(this, "Image1", kRight + 26, 170, 33, 33);
  Image1->setAlignment(Qt::AlignCenter);
  // The printer drawing doubled, pixel for pixel, to fill the 33-pixel picture.
  Image1->setPixmap(
      QPixmap::fromImage(DesignerButtonDrawing(QStringLiteral("btnPrint"))
                             .scaled(32, 32, Qt::KeepAspectRatio, Qt::FastTransformation)));

  // The left-hand column.
  constexpr int kBoxWidth = kLeftWidth - 16 - 8;  // a check box inside a group box
  gbRepeated = CreateControl<QGroupBox>(this, "gbRepeated", 8, 4, kLeftWidth, 42);
  rbYes = CreateControl<QRadioButton>(gbRepeated, "rbYes", 16, 18, 100, 17);
  rbYes->setChecked(true);
  rbNo = CreateControl<QRadioButton>(gbRepeated, "rbNo", 136, 18, 100, 17);

  gbAlsoPrint = CreateControl<QGroupBox>(this, "gbAlsoPrint", 8, 50, kLeftWidth, 82);
  cbNewPage = CreateControl<QCheckBox>(gbAlsoPrint, "cbNewPage", 16, 17, kBoxWidth, 17);
  cbGroupChange = CreateControl<QCheckBox>(gbAlsoPrint, "cbGroupChange", 16, 38, 182, 17);
  cbGroups = CreateControl<QComboBox>(gbAlsoPrint, "cbGroups", 202, 36, kLeftWidth - 8 - 202, 21);
  cbGroups->setEditable(false);
  cbGroups->setEnabled(false);
  cbOverflow = CreateControl<QCheckBox>(gbAlsoPrint, "cbOverflow", 16, 59, kBoxWidth, 17);

  cbBlankLine = CreateControl<QCheckBox>(this, "cbBlankLine", 24, 139, kBoxWidth, 17);
  cbShowIf = CreateControl<QCheckBox>(this, "cbShowIf", 24, 166, kExpressionBoxWidth, 17);
  edShowIf = CreateExpressionEdit(this, "edShowIf", kExpressionEditX, 164);
  btnShowIf = CreateDisabledEllipsisButton(this, "btnShowIf", kEllipsisX, 164);
  cbHideWhen = CreateControl<QCheckBox>(this, "cbHideWhen", 24, 193, kExpressionBoxWidth, 17);
  edHideWhen = CreateExpressionEdit(this, "edHideWhen", kExpressionEditX, 191);
  btnHideWhen = CreateDisabledEllipsisButton(this, "btnHideWhen", kEllipsisX, 191);
  btnHideWhen->setProperty("Tag", kHideWhenTag);

  // Every handler runs guarded: what a setter or the builder raises is shown, never passed on
  // into the event loop.
  auto on = [this](auto* sender, auto signal, std::function<void()> handler) {
    connect(sender, signal, this, [this, handler] { RunGuarded(this, handler); });
  };
  on(cbGroupChange, &QCheckBox::toggled, [this] { cbGroupChangeClick(); });
  on(cbShowIf, &QCheckBox::toggled, [this] { cbShowIfClick(); });
  on(cbHideWhen, &QCheckBox::toggled, [this] { cbHideWhenClick(); });
  on(btnShowIf, &QPushButton::clicked, [this] { btnShowIfClick(btnShowIf); });
  on(btnHideWhen, &QPushButton::clicked, [this] { btnShowIfClick(btnHideWhen); });
  on(btnOk, &QPushButton::clicked, [this] { btnOkClick(); });

  SetClientSize(kClientWidth, kClientHeight);
  FillStringsFromRes();
  CenterOnScreen();
}

TfrmPrintWhen::~TfrmPrintWhen() = default;

void TfrmPrintWhen::FillStringsFromRes() {
  FillCaptions(this, LangShift,
               {{"frmPrintWhen", 1500},
                {"gbRepeated", 1501},
                {"rbYes", 1502},
                {"rbNo", 1503},
                {"gbAlsoPrint", 1504},
                {"cbNewPage", 1505},
                {"cbGroupChange", 1506},
                {"cbOverflow", 1507},
                {"cbBlankLine", 1508},
                {"cbShowIf", 1509},
                {"cbHideWhen", 1510},
                {"btnOk", 1103},
                {"btnCancel", 1104}},
               GetString);
}

void TfrmPrintWhen::FormActivate() {
  FillStringsFromRes();
  const TLXPrintWhen& w = *PWhen;
  rbYes->setChecked(w.RepeatedValues());
  rbNo->setChecked(!w.RepeatedValues());
  cbNewPage->setChecked(w.RePrintOnNewPage());
  // A group change names one of the report's groups: without any there is none to wait for,
  // whichever dialog opened this one.
  cbGroupChange->setEnabled(!Groups.isEmpty());
  cbGroupChange->setChecked(w.OnGroupChange());
  cbGroups->clear();
  cbGroups->addItems(Groups);
  // A combo box picks its first item by itself; the stored name decides instead.
  cbGroups->setCurrentIndex(Groups.indexOf(w.GroupName()));
  cbOverflow->setChecked(w.OnOverflow());
  cbBlankLine->setChecked(w.RemoveBlankLine());
  cbShowIf->setChecked(!w.ShowIf().isEmpty());
  edShowIf->setText(cbShowIf->isChecked() ? w.ShowIf() : QString());
  cbHideWhen->setChecked(!w.HideWhen().isEmpty());
  edHideWhen->setText(cbHideWhen->isChecked() ? w.HideWhen() : QString());
  // A box already in its state sends no signal; the dependent controls follow all the same.
  cbGroupChangeClick();
  cbShowIfClick();
  cbHideWhenClick();
}

TModalResult TfrmPrintWhen::ShowModal() {
  FormActivate();
  return RunModal(this);
}

void TfrmPrintWhen::showEvent(QShowEvent* event) {
  TLXForm::showEvent(event);
  // A window brought back from the task bar keeps what the user typed.
  if (!event->spontaneous()) RunGuarded(this, [this] { FormActivate(); });
}

void TfrmPrintWhen::cbGroupChangeClick() {
  cbGroups->setEnabled(cbGroupChange->isChecked() && !Groups.isEmpty());
}

void TfrmPrintWhen::cbShowIfClick() {
  edShowIf->setEnabled(cbShowIf->isChecked());
  btnShowIf->setEnabled(cbShowIf->isChecked());
}

void TfrmPrintWhen::cbHideWhenClick() {
  edHideWhen->setEnabled(cbHideWhen->isChecked());
  btnHideWhen->setEnabled(cbHideWhen->isChecked());
}

void TfrmPrintWhen::btnShowIfClick(QPushButton* Sender) {
  QLineEdit* edit =
      Sender && Sender->property("Tag").toInt() == kHideWhenTag ? edHideWhen : edShowIf;
  QString expression = edit->text();
  if (EditExpression &&
      EditExpression(expression, LangShift, FDataManager, lstVariables, lstParameters))
    edit->setText(expression);
}

void TfrmPrintWhen::btnOkClick() {
  TLXPrintWhen& w = *PWhen;
  w.SetRepeatedValues(rbYes->isChecked());
  w.SetRePrintOnNewPage(cbNewPage->isChecked());
  w.SetOnGroupChange(cbGroupChange->isChecked());
  if (cbGroups->currentIndex() >= 0) w.SetGroupName(cbGroups->currentText());
  w.SetOnOverflow(cbOverflow->isChecked());
  w.SetRemoveBlankLine(cbBlankLine->isChecked());
  w.SetShowIf(cbShowIf->isChecked() ? edShowIf->text() : QString());
  w.SetHideWhen(cbHideWhen->isChecked() ? edHideWhen->text() : QString());
  done(int(mrOk));
}

}  // namespace lxr
