/*
 * Builds the common object dialog with a General page (display name, hint, position, transparency,
 * print conditions), a highlight list with a panel that edits the selected line, and a Description
 * page. BeforeEditProperties reads FLXRControl into the widgets and into working copies of its
 * print condition and highlights. The buttons and handlers change only those copies.
 * AfterEditProperties writes everything back to the object. Derived dialogs reuse the form through
 * its virtual steps, RowsRight, the hidden position group's place and WidenBy.
 */
#include "designer/editors/control_dialog.h"

#include <QCheckBox>
#include <QFrame>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <QVBoxLayout>
#include <limits>

#include "designer/dialogs/expression_builder.h"
#include "designer/dialogs/print_when_dialog.h"
#include "designer/widgets/color_button.h"
#include "designer/widgets/control_support.h"
#include "designer/widgets/designer_icons.h"
#include "engine/print_base.h"
#include "engine/print_when.h"
#include "engine/report.h"
#include "engine/report_link.h"
#include "engine/report_types.h"
#include "engine/texts.h"
#include "platform/core/strings.h"
#include "platform/graphics/font.h"

namespace lxr {

namespace {

// The controls are placed for a form of kDesignWidth, which then widens to kClientWidth: the
// longest texts of the General page (the position choices in Dutch, the page captions in German)
// need the page 46 pixels wider. The buttons on the right take the derived dialogs' longest
// caption ("Calculation" in Russian).
constexpr int kDesignWidth = 356;
// The constructor widens the form by the difference, 406 - 356 = 50 pixels, through WidenBy.
constexpr int kClientWidth = 406;
constexpr int kClientHeight = 237;
// Each highlight item is this many pixels tall, set when it is added.
constexpr int kHighLightItemHeight = 13;
// Caption ids of the four position buttons, in rbPosition order: button i reads
// kPositionTextIds[i].
constexpr int kPositionTextIds[4] = {1097, 1098, 1099, 1100};

// The report behind the object, or null for an object outside a report.
TLXPrintComponent* ReportOf(const TLXRControl* Control) {
  // A control without a report link, or a link without a print component, gives null, which
  // BeforeEditProperties treats as having no report.
  TLXRReportLink* link = Control ? Control->LXReport() : nullptr;
  return link ? link->PrintComponent() : nullptr;
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Object and plain settings

TControlSettings ControlSettingsOf(const TLXRControl& Control) {
  // The values follow the field order of TControlSettings. Comments are copied out of the
  // control's string list.
  return {Control.DisplayName(), Control.Hint(), Control.ObjectPosition(), Control.Transparent(),
          Control.Comments()->ToStringList()};
}

void ApplyControlSettings(const TControlSettings& Settings, TLXRControl& Control) {
  // An empty hint is not written, so clearing the edit keeps the hint the object has.
  if (!Settings.Hint.isEmpty()) Control.SetHint(Settings.Hint);
  Control.SetDisplayName(Settings.DisplayName);
  Control.SetObjectPosition(Settings.ObjectPosition);
  Control.SetTransparent(Settings.Transparent);
  TStringList comments;
  // SetComments takes a string list, so the settings' lines are copied into a temporary one.
  comments.AddStrings(Settings.Comments);
  Control.SetComments(&comments);
}

// An edit follows the display name when it still shows the old name or ends in a digit, as a
// generated name does. For example, with old text "Label1", "Label1" and "Price2" follow and
// "Price" does not. An empty edit follows only when the old text is empty too.
bool FollowsMainText(const QString& EditText, const QString& OldText) {
  return EditText == OldText || (!EditText.isEmpty() && EditText.back().isDigit());
}

// The palette class whose glyph stands for the dialog's type; every shape dialog shows the
// rectangle's glyph.
QString ControlPictureClass(TfrmTypeControl Type) {
  switch (Type) {
    case tcNone:
      return {};
    case tcBand:
      return QStringLiteral("TLXRBand");
    case tcLabel:
      return QStringLiteral("TLXRLabel");
    case tcExpression:
      return QStringLiteral("TLXRExpression");
    case tcSysData:
      return QStringLiteral("TLXRSysData");
    case tcImage:
      return QStringLiteral("TLXRImage");
    case tcShape:
      return QStringLiteral("TLXRRectangle");
    case tcBarCode:
      return QStringLiteral("TLXBarCode");
    case tcRichText:
      return QStringLiteral("TLXRichText");
  }
  // Reached only for a value outside the enumeration's named cases.
  return {};
}

// ---------------------------------------------------------------------------------------------
// The form

TfrmControl::TfrmControl(QWidget* parent)
    : TLXRBaseEditor(parent),
      FPrintWhen(std::make_unique<TLXPrintWhen>()),
      FHighLights(std::make_unique<TLXRHighLights>(nullptr)) {
  // FillCaptions finds the form by this name, so the window title comes from string 1090.
  setObjectName(QStringLiteral("frmControl"));
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                 Qt::WindowCloseButtonHint);
  // Both raw pointers point at copies the form owns, which live as long as the form.
  PrintWhen = FPrintWhen.get();
  LXRHighLights = FHighLights.get();
  // The print condition dialog is created once as a child and reused by every btnPrintWhenClick.
  frmPrintWhen = new TfrmPrintWhen(this);
  // The default expression builder; BuildExpression and btnHLExpClick do nothing when it is null.
  EditExpression = &ExpressionBuilder;

  // The right-hand column: the buttons and the picture on a bevel.
  Bevel1 = CreateControl<QFrame>(this, "Bevel1", 268, 8, 80, 221);
  Bevel1->setFrameStyle(QFrame::Box | QFrame::Sunken);
  btnOk = CreateControl<QPushButton>(this, "btnOk", 272, 16, 72, 25);
  btnOk->setDefault(true);
  btnCancel = CreateControl<QPushButton>(this, "btnCancel", 272, 48, 72, 25);
  SetModalResult(btnCancel, mrCancel);
  imgControl = CreateControl<QLabel>(this, "imgControl", 292, 188, 33, 33);
  imgControl->setAlignment(Qt::AlignCenter);

  pcElement = CreateControl<QTabWidget>(this, "pcElement", 8, 8, 254, 221);
  // The pages are created without a parent; addTab gives them to the tab control.
  tsGeneral = new QWidget;
  tsGeneral->setObjectName(QStringLiteral("tsGeneral"));
  tsHighLights = new QWidget;
  tsHighLights->setObjectName(QStringLiteral("tsHighLights"));
  tsComment = new QWidget;
  tsComment->setObjectName(QStringLiteral("tsComment"));
  pcElement->addTab(tsGeneral, QString());
  pcElement->addTab(tsHighLights, QString());
  pcElement->addTab(tsComment, QString());

  // General
  lblDisplayName = CreateControl<QLabel>(tsGeneral, "lblDisplayName", 8, 2, 230, 14);
  edDisplayName = CreateControl<QLineEdit>(tsGeneral, "edDisplayName", 8, 16, 230, 21);
  lblHint = CreateControl<QLabel>(tsGeneral, "lblHint", 8, 40, 230, 14);
  edHint = CreateControl<QLineEdit>(tsGeneral, "edHint", 8, 54, 230, 21);
  for (QLineEdit* edit : {edDisplayName, edHint})
    edit->setMaxLength(std::numeric_limits<int>::max());
  rgPosition = CreateControl<QGroupBox>(tsGeneral, "rgPosition", 8, 79, 230, 84);
  for (int i = 0; i < 4; ++i) {
    const QByteArray name = "rgPosition" + QByteArray::number(i);
    // The buttons are 15 pixels apart, at y 18, 33, 48 and 63.
    rbPosition[i] =
        CreateControl<QRadioButton>(rgPosition, name.constData(), 8, 18 + 15 * i, 216, 15);
  }
  // The first position is checked, so PositionIndex has a choice before any object is loaded.
  rbPosition[0]->setChecked(true);
  cbTransparent = CreateControl<QCheckBox>(tsGeneral, "cbTransparent", 8, 169, 120, 17);
  btnPrintWhen = CreateControl<QPushButton>(tsGeneral, "btnPrintWhen", 138, 166, 100, 24);

  // HighLights: the list, Add and Delete, and the panel that edits the selected line. The
  // panel stays at the page's bottom, the buttons 8 pixels above it and the list ends 4 pixels
  // above them, whatever the page's size.
  lbHighLight = CreateControl<QListWidget>(tsHighLights, "lbHighLight", 8, 8, 230, 96);
  lbHighLight->setUniformItemSizes(true);
  lbHighLight->setSelectionMode(QAbstractItemView::SingleSelection);
  btnAdd = CreateControl<QPushButton>(tsHighLights, "btnAdd", 8, 108, 75, 25);
  btnDelete = CreateControl<QPushButton>(tsHighLights, "btnDelete", 90, 108, 75, 25);
  // Delete stays disabled until a highlight row is current.
  btnDelete->setEnabled(false);
  pnlHighLight = CreateControl<QWidget>(tsHighLights, "pnlHighLight", 8, 141, 230, 52);
  // The fixed height keeps the panel at the page's bottom, while the list takes any height the
  // page gains.
  pnlHighLight->setFixedHeight(52);
  edHLExpression = CreateControl<QLineEdit>(pnlHighLight, "edHLExpression", 0, 2, 202, 21);
  edHLExpression->setMaxLength(std::numeric_limits<int>::max());
  btnHLExp = CreateEllipsisButton(pnlHighLight, "btnHLExp", 206, 2);
  btnHLColor = CreateControl<TColorButton>(pnlHighLight, "btnHLColor", 0, 27, 56, 23);
  btnHLColor->SetColorType(ctcFill);
  btnHLColor->SetColor(clBlack);
  btnHLFont = CreateControl<QPushButton>(pnlHighLight, "btnHLFont", 130, 26, 100, 25);
  // The panel's rows follow its width: the expression edit takes what the "..." button leaves,
  // the font button keeps to the right edge.
  auto* expressionRow = new QHBoxLayout;
  expressionRow->setSpacing(4);
  expressionRow->addWidget(edHLExpression, 1);
  expressionRow->addWidget(btnHLExp);
  auto* styleRow = new QHBoxLayout;
  styleRow->setSpacing(0);
  styleRow->addWidget(btnHLColor, 0, Qt::AlignTop);
  styleRow->addStretch();
  styleRow->addWidget(btnHLFont);
  auto* panelLayout = new QVBoxLayout(pnlHighLight);
  panelLayout->setContentsMargins(0, 2, 0, 1);
  panelLayout->setSpacing(3);
  panelLayout->addLayout(expressionRow);
  panelLayout->addLayout(styleRow);
  // The fixed sizes keep the layouts from stretching these controls; only the expression edit
  // grows with the panel's width.
  edHLExpression->setFixedHeight(21);
  btnHLExp->setFixedSize(24, 21);
  btnHLColor->setFixedSize(56, 23);
  btnHLFont->setFixedSize(100, 25);
  auto* buttons = new QHBoxLayout;
  buttons->setSpacing(7);
  buttons->addWidget(btnAdd);
  buttons->addWidget(btnDelete);
  buttons->addStretch();
  auto* highLightLayout = new QVBoxLayout(tsHighLights);
  // No bottom margin, so the panel sits at the page's bottom edge.
  highLightLayout->setContentsMargins(8, 8, 8, 0);
  highLightLayout->setSpacing(0);
  highLightLayout->addWidget(lbHighLight, 1);
  highLightLayout->addSpacing(4);
  highLightLayout->addLayout(buttons);
  highLightLayout->addSpacing(8);
  highLightLayout->addWidget(pnlHighLight);
  for (QPushButton* b : {btnAdd, btnDelete}) b->setFixedSize(75, 25);

  // Description
  memoComment = CreateControl<QPlainTextEdit>(tsComment, "memoComment", 0, 0, 246, 193);
  auto* commentLayout = new QVBoxLayout(tsComment);
  commentLayout->setContentsMargins(0, 0, 0, 0);
  commentLayout->addWidget(memoComment);

  // Each handler runs through RunGuarded, and the connection has this form as its context.
  auto on = [this](auto* sender, auto signal, std::function<void()> handler) {
    connect(sender, signal, this, [this, handler] { RunGuarded(this, handler); });
  };
  on(btnOk, &QPushButton::clicked, [this] { btnOkClick(); });
  on(btnPrintWhen, &QPushButton::clicked, [this] { btnPrintWhenClick(); });
  on(btnAdd, &QPushButton::clicked, [this] { btnAddClick(); });
  on(btnDelete, &QPushButton::clicked, [this] { btnDeleteClick(); });
  on(btnHLFont, &QPushButton::clicked, [this] { btnHLFontClick(); });
  on(btnHLExp, &QPushButton::clicked, [this] { btnHLExpClick(); });
  // Shows the newly current highlight in the panel; Delete is enabled only while a row is current.
  on(lbHighLight, &QListWidget::currentRowChanged, [this] {
    lbHighLightClick();
    btnDelete->setEnabled(lbHighLight->currentRow() >= 0);
  });
  // A finished edit writes the expression, together with the current color, into the current
  // highlight.
  on(edHLExpression, &QLineEdit::editingFinished, [this] { HLControlFill(); });
  // A color change made while a highlight is being shown (FLoading set) is not written back.
  btnHLColor->OnChange = [this](QWidget*) {
    if (!FLoading) RunGuarded(this, [this] { HLControlFill(); });
  };

  // The controls are placed for the design width first, so WidenBy then finds the right-hand
  // column beyond the pages and moves it out.
  SetClientSize(kDesignWidth, kClientHeight);
  WidenBy(kClientWidth - kDesignWidth);
  FillStringsFromRes();
  // Sized before centering, so the centered form is the widened one.
  CenterOnScreen();
}

TfrmControl::~TfrmControl() {
  // The children outlive this class's members; a signal they send while going (a list losing
  // its rows, an edit its focus) must not reach handlers that read those members.
  for (QObject* child : findChildren<QObject*>())
    QObject::disconnect(child, nullptr, this, nullptr);
  // OnChange is a plain callback, not a Qt connection, so the disconnect loop does not reach it.
  btnHLColor->OnChange = nullptr;
}

void TfrmControl::FillStringsFromRes() {
  FillCaptions(this, LangShift,
               {{"frmControl", 1090},
                {"lblDisplayName", 1094},
                {"lblHint", 1095},
                {"rgPosition", 1096},
                {"cbTransparent", 1101},
                {"btnPrintWhen", 1102},
                {"btnOk", 1103},
                {"btnCancel", 1104},
                {"btnHLFont", 1012},
                {"btnAdd", 1481},
                {"btnDelete", 1482}},
               GetString);
  // Each tab is found by its page, so its caption does not depend on the page order.
  pcElement->setTabText(pcElement->indexOf(tsGeneral), GetString(LangShift, 1091));
  pcElement->setTabText(pcElement->indexOf(tsComment), GetString(LangShift, 1092));
  pcElement->setTabText(pcElement->indexOf(tsHighLights), GetString(LangShift, 1093));
  for (int i = 0; i < 4; ++i) rbPosition[i]->setText(GetString(LangShift, kPositionTextIds[i]));
  const QString pictureClass = ControlPictureClass(TypeControl);
  // Without a type there is no glyph, and the picture is cleared.
  if (pictureClass.isEmpty())
    imgControl->clear();
  else
    imgControl->setPixmap(PaletteGlyph(pictureClass).pixmap(32, 32));
}

void TfrmControl::BeforeEditProperties() {
  // Reset before anything else; derived dialogs set their own type after this call.
  TypeControl = tcNone;
  TLXRBaseEditor::BeforeEditProperties();
  // FLXRControl must be set before this call; it is dereferenced here without a check.
  const TLXRControl& c = *FLXRControl;
  TLXPrintComponent* report = ReportOf(&c);
  auto* fullReport = dynamic_cast<TLXReport*>(report);
  // Without a report the dialog uses language 0 and has no variables or parameters.
  LangShift = report ? report->GetLanguageShift() : 0;
  FDataManager = c.LXReport() ? c.LXReport()->GetDataManager() : nullptr;
  lstVariables = report ? report->Variables() : nullptr;
  // Parameters and groups come only from a full TLXReport, not from any other print component.
  lstParameters = fullReport ? fullReport->Parameters() : nullptr;
  FGroups.clear();
  if (fullReport) {
    TStringList groups;
    // The groups are handed to the print condition dialog when it opens.
    fullReport->AssignGroups(true, &groups);
    FGroups = groups.ToStringList();
  }

  const TControlSettings s = ControlSettingsOf(c);
  edDisplayName->setText(s.DisplayName);
  edHint->setText(s.Hint);
  // The condition is copied, so Cancel leaves the object's own condition untouched.
  PrintWhen->Assign(c.LXPrintWhen());
  // The position's ordinal selects the radio button; a value outside 0..3 leaves the previous
  // choice checked.
  SetPositionIndex(int(s.ObjectPosition));
  cbTransparent->setChecked(s.Transparent);
  // Joined by newlines here and split on them in AfterEditProperties, so each line stays one
  // comment.
  memoComment->setPlainText(s.Comments.join(QLatin1Char('\n')));

  LXRHighLights->Assign(c.HighLights());
  lbHighLight->clear();
  // One item per highlight; their texts are filled by RefreshHighLightList.
  for (int i = 0; i < LXRHighLights->Count(); ++i) {
    auto* item = new QListWidgetItem(lbHighLight);
    item->setSizeHint(QSize(0, kHighLightItemHeight));
  }
  RefreshHighLightList();
  // Enables the panel and selects the first highlight when there is any.
  UpdateHLPanel();
}

void TfrmControl::AfterEditProperties() {
  TLXRBaseEditor::AfterEditProperties();
  TLXRControl& c = *FLXRControl;
  const QString text = memoComment->toPlainText();
  const TControlSettings s = {
      edDisplayName->text(), edHint->text(), TLXRObjectPosition(std::max(0, PositionIndex())),
      cbTransparent->isChecked(), text.isEmpty() ? QStringList() : text.split(QLatin1Char('\n'))};
  // The print condition is written before the other settings, and the highlights after them.
  c.SetLXPrintWhen(PrintWhen);
  ApplyControlSettings(s, c);
  c.SetHighLights(LXRHighLights);
}

// For example, renaming from "Label1" to "Total" also renames a hint that still reads "Label1" or
// ends in a digit; any other hint stays. An empty or unchanged name changes nothing.
void TfrmControl::SetDisplayName(const QString& strNew, const QString& strOld) {
  if (strNew.isEmpty() || strNew == strOld) return;
  for (QLineEdit* edit : {edDisplayName, edHint})
    if (FollowsMainText(edit->text(), strOld)) edit->setText(strNew);
}

// Answers -1 when no position button is checked.
int TfrmControl::PositionIndex() const {
  for (int i = 0; i < 4; ++i)
    if (rbPosition[i]->isChecked()) return i;
  return -1;
}

void TfrmControl::SetPositionIndex(int Index) {
  if (Index >= 0 && Index < 4) rbPosition[Index]->setChecked(true);
}

// Moves every direct child that starts right of the pages. For example, with the pages at x 8 and
// 254 wide, their right edge is 261, so the bevel at x 268 moves by 50 to 318. Child windows, such
// as a dialog parented to the form, stay where they are.
void TfrmControl::WidenFormBy(int Extra) {
  const int pagesRight = pcElement->geometry().right();
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (!w->isWindow() && w->x() > pagesRight) w->move(w->x() + Extra, w->y());
  pcElement->resize(pcElement->width() + Extra, pcElement->height());
  SetClientSize(width() + Extra, height());
}

void TfrmControl::WidenBy(int Extra) {
  WidenFormBy(Extra);
  for (QWidget* w :
       std::initializer_list<QWidget*>{lblDisplayName, edDisplayName, lblHint, edHint, rgPosition,
                                       rbPosition[0], rbPosition[1], rbPosition[2], rbPosition[3]})
    w->resize(w->width() + Extra, w->height());
  // The print condition button is moved, not widened, so it keeps its width at the right of the
  // rows.
  btnPrintWhen->move(btnPrintWhen->x() + Extra, btnPrintWhen->y());
}

int TfrmControl::RowsRight() const {
  // The right edge is inclusive, so +1 gives the first pixel past the hint edit: x 8 and width 280
  // give 288.
  return edHint->geometry().right() + 1;
}

// ---------------------------------------------------------------------------------------------
// Print conditions

void TfrmControl::btnPrintWhenClick() {
  frmPrintWhen->LangShift = LangShift;
  frmPrintWhen->FDataManager = FDataManager;
  frmPrintWhen->lstVariables = lstVariables;
  frmPrintWhen->lstParameters = lstParameters;
  frmPrintWhen->Groups = FGroups;
  // The dialog edits its own copy; only OK copies it back into the working condition.
  frmPrintWhen->PWhen->Assign(PrintWhen);
  if (frmPrintWhen->ShowModal() == mrOk) PrintWhen->Assign(frmPrintWhen->PWhen);
}

// ---------------------------------------------------------------------------------------------
// Highlights

void TfrmControl::RefreshHighLightList() {
  // Bounded by both counts, so a list and a highlight collection of different lengths are never
  // read past either end.
  for (int i = 0; i < lbHighLight->count() && i < LXRHighLights->Count(); ++i)
    lbHighLight->item(i)->setText(LXRHighLights->GetHighLight(i)->Expression());
}

void TfrmControl::UpdateHLPanel() {
  // The panel is enabled only while there is any highlight.
  const bool any = LXRHighLights->Count() > 0;
  for (QWidget* w : {static_cast<QWidget*>(edHLExpression), static_cast<QWidget*>(btnHLExp),
                     static_cast<QWidget*>(btnHLColor), static_cast<QWidget*>(btnHLFont)})
    w->setEnabled(any);
  // Makes the first row current when there are highlights but no row is current.
  if (lbHighLight->currentRow() < 0 && any) {
    lbHighLight->setCurrentRow(0);
    lbHighLightClick();
  }
  btnDelete->setEnabled(lbHighLight->currentRow() >= 0);
}

void TfrmControl::lbHighLightClick() {
  const int row = lbHighLight->currentRow();
  // No row, or a row past the highlights, leaves the panel as it is.
  if (row < 0 || row >= LXRHighLights->Count()) return;
  const TLXRHighLight* h = LXRHighLights->GetHighLight(row);
  // Keeps the color button's OnChange from writing the row back while it is being shown.
  FLoading = true;
  edHLExpression->setText(h->Expression());
  btnHLColor->SetColor(h->Color());
  FLoading = false;
}

void TfrmControl::HLControlFill() {
  const int row = lbHighLight->currentRow();
  if (row < 0 || row >= LXRHighLights->Count()) return;
  TLXRHighLight* h = LXRHighLights->GetHighLight(row);
  // Expression and color are always written together, from what the panel shows.
  h->SetExpression(edHLExpression->text());
  h->SetColor(btnHLColor->Color());
  RefreshHighLightList();
}

void TfrmControl::btnAddClick() {
  // The highlight is added first, so RefreshHighLightList reaches the new item.
  LXRHighLights->Add();
  auto* item = new QListWidgetItem(lbHighLight);
  item->setSizeHint(QSize(0, kHighLightItemHeight));
  RefreshHighLightList();
  UpdateHLPanel();
}

void TfrmControl::btnDeleteClick() {
  const int row = lbHighLight->currentRow();
  if (row < 0 || row >= LXRHighLights->Count()) return;
  // The highlight and its item are removed at the same row, so list rows keep matching highlight
  // indexes.
  LXRHighLights->Delete(row);
  delete lbHighLight->takeItem(row);
  // The row that moved into the deleted one's place is not shown yet.
  lbHighLight->setCurrentRow(-1);
  if (LXRHighLights->Count() == 0) {
    // With no highlight left the edit is cleared, and FLoading keeps that from reaching any
    // highlight.
    FLoading = true;
    edHLExpression->clear();
    FLoading = false;
  }
  UpdateHLPanel();
}

void TfrmControl::btnHLFontClick() {
  const int row = lbHighLight->currentRow();
  if (row < 0 || row >= LXRHighLights->Count()) return;
  TLXRHighLight* h = LXRHighLights->GetHighLight(row);
  TFont font;
  // The font dialog works on a copy; only a chosen font is stored.
  font.Assign(h->Font());
  if (Dialogs().ChooseFont(this, &font)) h->SetFont(&font);
}

void TfrmControl::btnHLExpClick() {
  QString expression = edHLExpression->text();
  if (EditExpression &&
      EditExpression(expression, LangShift, FDataManager, lstVariables, lstParameters)) {
    edHLExpression->setText(expression);
    // The built text is written into the highlight at once, not only when editing finishes.
    HLControlFill();
  }
}

void TfrmControl::btnOkClick() {
  // OK pressed with Enter leaves the focus in the expression edit: its text still counts.
  HLControlFill();
  // mrOk reaches the caller, which then runs AfterEditProperties to store the edits.
  done(int(mrOk));
}

}  // namespace lxr
