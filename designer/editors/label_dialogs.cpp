/*
 * Provides the property dialogs for plain labels (TfrmLabel) and for expression or system-data
 * labels (TfrmExpression). Both share TfrmTextControl, which adds a size group with stretch, word
 * wrap and angle to the common General page. Free functions convert between the objects and the
 * plain TTextSizeFields and TExpressionFields. The forms fill these in BeforeEditProperties and
 * store them in AfterEditProperties. The angle is kept as text: the label dialog rejects a
 * non-integer with EConvertError before anything is stored, while the expression dialog stores it
 * as 0. The expression dialog edits FCalculation, a copy of the object's calculation, and uses one
 * combo both as the expression list and as the system-data kind list, with FLoading suppressing
 * change handling while it is refilled.
 */
#include "designer/editors/label_dialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QTabBar>
#include <QTabWidget>
#include <functional>
#include <limits>

#include "designer/dialogs/calculation_dialogs.h"
#include "designer/dialogs/format_dialog.h"
#include "designer/widgets/control_support.h"
#include "engine/print_base.h"
#include "engine/report.h"
#include "engine/report_link.h"
#include "engine/report_types.h"
#include "engine/text_objects.h"
#include "engine/texts.h"
#include "engine/ui/widget_utils.h"
#include "platform/core/exceptions.h"
#include "platform/core/strings.h"
#include "platform/core/sysutils.h"

namespace lxr {

namespace {

// The rows the dialogs add to the General page, in pixels.
constexpr int kSizeGroupHeight = 58;
// Height of the expression panel inserted above the common rows of the General page.
constexpr int kExpressionPanelHeight = 76;

// The report the object belongs to, when it is a full report (with groups).
TLXReport* FullReportOf(const TLXRControl* Control) {
  // A null control, a missing link or a print component that is not a TLXReport all give null.
  TLXRReportLink* link = Control ? Control->LXReport() : nullptr;
  return link ? dynamic_cast<TLXReport*>(link->PrintComponent()) : nullptr;
}

// Connects Signal of Sender to Handler, with whatever it raises shown to the user.
template <class Sender, class Signal>
void OnSignal(QWidget* Form, Sender* From, Signal S, std::function<void()> Handler) {
  // With Form as context, the connection ends when the form is destroyed.
  QObject::connect(From, S, Form,
                   [Form, Handler = std::move(Handler)] { RunGuarded(Form, Handler); });
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Plain fields

TTextSizeFields TextSizeFieldsOf(const TLXRLabel& Label) {
  // The angle is turned into text for the edit; callers parse it back with StrictAngle or
  // LenientAngle.
  return {Label.Stretch(), Label.WordWrap(), QString::number(Label.Angle())};
}

// "45" gives 45. Text that TryStrToInt rejects throws EConvertError naming the trimmed caption and
// the text.
int StrictAngle(const QString& Text, const QString& AngleCaption) {
  int angle = 0;
  if (!TryStrToInt(Text, angle))
    throw EConvertError(
        QStringLiteral("%1 '%2' is not a valid integer value").arg(AngleCaption.trimmed(), Text));
  return angle;
}

// Falls back to 0 where StrToIntDef rejects the text.
int LenientAngle(const QString& Text) {
  return StrToIntDef(Text, 0);
}

// The angle is passed separately so each dialog chooses strict or lenient parsing.
void ApplyTextSizeFields(const TTextSizeFields& Fields, int Angle, TLXRLabel& Label) {
  Label.SetStretch(Fields.Stretch);
  Label.SetWordWrap(Fields.WordWrap);
  Label.SetAngle(Angle);
}

// An expression label leaves Kind at its default; a system-data label leaves Expression empty.
TExpressionFields ExpressionFieldsOf(const TLXRLabel& Label) {
  TExpressionFields f;
  f.Sizes = TextSizeFieldsOf(Label);
  if (auto* e = dynamic_cast<const TLXRExpression*>(&Label)) {
    f.Expression = e->Expression();
    f.Format = e->Format();
  } else if (auto* s = dynamic_cast<const TLXRSysData*>(&Label)) {
    f.Kind = int(s->SysData());
    f.Format = s->Format();
  }
  return f;
}

// An empty format is stored as this fixed default, so the object never gets an empty one.
QString StoredExpressionFormat(const QString& Format) {
  return Format.isEmpty() ? QStringLiteral("@C ") : Format;
}

// If NewKind is out of range (e.g. -1, nothing selected), the format is kept. An empty format, an
// invalid OldKind or a format equal to OldKind's default all become NewKind's default. For
// example, with a format equal to arrSysDataFormat[1], going from kind 1 to kind 2 yields
// arrSysDataFormat[2], while a custom format is kept.
QString FormatAfterKindChange(const QString& Format, int OldKind, int NewKind) {
  auto valid = [](int kind) { return kind >= 0 && kind < LXRSysDataTypeCount; };
  if (!valid(NewKind)) return Format;
  if (Format.isEmpty() || !valid(OldKind) || Format == arrSysDataFormat[OldKind])
    return arrSysDataFormat[NewKind];
  return Format;
}

void ApplyExpressionFields(const TExpressionFields& Fields, const TLXRCalculation& Calc,
                           TLXRLabel& Label) {
  if (auto* e = dynamic_cast<TLXRExpression*>(&Label)) {
    e->SetExpression(Fields.Expression);
    e->SetFormat(StoredExpressionFormat(Fields.Format));
    // The dialog's working calculation is handed to the object here.
    e->SetCalculation(&Calc);
  } else if (auto* s = dynamic_cast<TLXRSysData*>(&Label)) {
    // The kind first: its setter would replace a format equal to the old kind's default, and
    // the dialog has already let the format follow the kind where the user left it alone.
    if (Fields.Kind >= 0 && Fields.Kind < LXRSysDataTypeCount)
      s->SetSysData(TLXRSysDataType(Fields.Kind));
    s->SetFormat(Fields.Format);
  } else {
    // Other classes get nothing, not even the size fields.
    return;
  }
  // A bad angle is stored as 0 here rather than rejected.
  ApplyTextSizeFields(Fields.Sizes, LenientAngle(Fields.Sizes.Angle), Label);
}

// "\r\n" is tried before "\r" at each position, so CR LF counts as one break. "a\r\nb\r\n" and
// "a\r\nb" both give ["a","b"], and "" gives no lines.
QStringList FullTextLines(const QString& Text) {
  static const QRegularExpression kBreak(QStringLiteral("\r\n|\r|\n"));
  QStringList lines = Text.split(kBreak);
  // "a CR LF" is one line, as the memo shows it; an empty text no line at all.
  if (!lines.isEmpty() && lines.back().isEmpty()) lines.removeLast();
  return lines;
}

// Every line ends with CR LF, so ["a",""] becomes "a\r\n\r\n", which FullTextLines turns back into
// ["a",""]. An empty list gives "".
QString FullTextOf(const QStringList& Lines) {
  QString text;
  for (const QString& line : Lines) text += line + QStringLiteral("\r\n");
  return text;
}

// ---------------------------------------------------------------------------------------------
// What both dialogs share

TfrmTextControl::TfrmTextControl(QWidget* parent) : TfrmControl(parent) {
  // top ends up one pixel below the lowest direct child of the page, plus a 4-pixel gap. No child
  // lies at or below it, so GrowGeneralPage only adds height.
  int top = 0;
  for (QWidget* w : tsGeneral->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    top = std::max(top, w->geometry().bottom() + 1);
  top += 4;
  GrowGeneralPage(top, kSizeGroupHeight + 8);
  // The group spans the common rows; the angle keeps to its right edge, the check boxes take the
  // rest of its width.
  const int groupWidth = RowsRight() - 8;
  gbSizes = CreateControl<QGroupBox>(tsGeneral, "gbSizes", 8, top, groupWidth, kSizeGroupHeight);
  // Positions run from right to left. For a group 300 wide, the angle edit sits at x 250, its
  // label at 202, and the check boxes are 190 wide.
  edAngle = CreateControl<QLineEdit>(gbSizes, "edAngle", groupWidth - 8 - 42, 17, 42, 21);
  lblAngle = CreateControl<QLabel>(gbSizes, "lblAngle", edAngle->x() - 48, 20, 46, 14);
  cbStretch = CreateControl<QCheckBox>(gbSizes, "cbStretch", 8, 18, lblAngle->x() - 12, 17);
  cbWordWrap = CreateControl<QCheckBox>(gbSizes, "cbWordWrap", 8, 36, lblAngle->x() - 12, 17);
  edAngle->setText(QStringLiteral("0"));
  ApplyEditStyle(edAngle);
}

TfrmTextControl::~TfrmTextControl() = default;

// Direct children at or below From move down by Dy. From 0 moves all of them, including gbSizes.
void TfrmTextControl::GrowGeneralPage(int From, int Dy) {
  for (QWidget* w : tsGeneral->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
    if (w->y() >= From) w->move(w->x(), w->y() + Dy);
  pcElement->resize(pcElement->width(), pcElement->height() + Dy);
  Bevel1->resize(Bevel1->width(), Bevel1->height() + Dy);
  imgControl->move(imgControl->x(), imgControl->y() + Dy);
  SetClientSize(width(), height() + Dy);
}

void TfrmTextControl::FillStringsFromRes() {
  TfrmControl::FillStringsFromRes();
  FillCaptions(this, LangShift,
               {{"gbSizes", 1131}, {"cbStretch", 1132}, {"cbWordWrap", 1133}, {"lblAngle", 1134}},
               GetString);
}

// The angle is left as raw text; the callers decide how to parse it.
TTextSizeFields TfrmTextControl::SizeFields() const {
  return {cbStretch->isChecked(), cbWordWrap->isChecked(), edAngle->text()};
}

void TfrmTextControl::ShowSizeFields(const TTextSizeFields& Fields) {
  cbStretch->setChecked(Fields.Stretch);
  cbWordWrap->setChecked(Fields.WordWrap);
  edAngle->setText(Fields.Angle);
}

// ---------------------------------------------------------------------------------------------
// The label dialog

TfrmLabel::TfrmLabel(QWidget* parent) : TfrmTextControl(parent) {
  // The display name is what a label prints: its edit leaves room for the full-text button.
  edDisplayName->resize(edDisplayName->width() - 28, edDisplayName->height());
  // The edit loses 28 pixels, and the button sits 4 pixels past its new right edge on the same
  // row.
  btnFullText = CreateEllipsisButton(tsGeneral, "btnFullText",
                                     edDisplayName->geometry().right() + 1 + 4, edDisplayName->y());
  setTabOrder(edDisplayName, btnFullText);
  setTabOrder(btnFullText, edHint);

  OnSignal(this, btnFullText, &QPushButton::clicked, [this] { btnFullTextClick(); });
  // OK checks the angle first; the common dialog's own OK step follows.
  QObject::disconnect(btnOk, &QPushButton::clicked, this, nullptr);
  OnSignal(this, btnOk, &QPushButton::clicked, [this] { btnOkClick(); });
  FillStringsFromRes();
  CenterOnScreen();
}

TfrmLabel::~TfrmLabel() = default;

// For other classes, only the common fields are loaded and stored.
bool TfrmLabel::EditsLabel() const {
  return dynamic_cast<TLXRLabel*>(FLXRControl) != nullptr;
}

void TfrmLabel::BeforeEditProperties() {
  TfrmControl::BeforeEditProperties();
  if (!EditsLabel()) return;
  TypeControl = tcLabel;
  // EditsLabel has just confirmed the type for this cast.
  ShowSizeFields(TextSizeFieldsOf(static_cast<const TLXRLabel&>(*FLXRControl)));
  edDisplayName->setFocus();
}

void TfrmLabel::FillStringsFromRes() {
  TfrmTextControl::FillStringsFromRes();
  FillCaptions(this, LangShift, {{"frmControl", 1130}}, GetString);
}

void TfrmLabel::AfterEditProperties() {
  // The angle is read before anything is stored, so a bad one leaves the object as it was.
  const TTextSizeFields sizes = SizeFields();
  // Non-label objects skip the check; 0 is then unused.
  const int angle = EditsLabel() ? StrictAngle(sizes.Angle, lblAngle->text()) : 0;
  // Reached only once the angle has parsed, so a bad angle stores nothing at all.
  TfrmControl::AfterEditProperties();
  if (auto* label = dynamic_cast<TLXRLabel*>(FLXRControl))
    ApplyTextSizeFields(sizes, angle, *label);
}

void TfrmLabel::btnOkClick() {
  if (EditsLabel()) {
    try {
      // The value is discarded; only the throw matters. It is rethrown after focusing and
      // selecting the edit, so TfrmControl::btnOkClick is not reached.
      StrictAngle(edAngle->text(), lblAngle->text());
    } catch (const EConvertError&) {
      edAngle->setFocus();
      edAngle->selectAll();
      throw;
    }
  }
  TfrmControl::btnOkClick();
}

void TfrmLabel::btnFullTextClick() {
  // A second common dialog serves as the multi-line editor. LangShift is set before
  // FillStringsFromRes so its captions use the same language.
  TfrmControl editor(this);
  editor.LangShift = LangShift;
  editor.FillStringsFromRes();
  editor.setWindowTitle(lblDisplayName->text());
  // Only the description page, without the page headers: a plain multi-line editor.
  editor.pcElement->setCurrentWidget(editor.tsComment);
  for (QWidget* page : {editor.tsGeneral, editor.tsHighLights})
    editor.pcElement->setTabVisible(editor.pcElement->indexOf(page), false);
  editor.pcElement->tabBar()->hide();
  // "a\r\nb\r\n" shows as "a\nb" and comes back as "a\r\nb\r\n". An empty memo gives "" rather
  // than "\r\n".
  editor.memoComment->setPlainText(FullTextLines(edDisplayName->text()).join(QLatin1Char('\n')));
  editor.memoComment->setFocus();
  // On cancel the display name stays unchanged.
  if (RunModal(&editor) != mrOk) return;
  const QString text = editor.memoComment->toPlainText();
  edDisplayName->setText(FullTextOf(text.isEmpty() ? QStringList() : text.split('\n')));
}

// ---------------------------------------------------------------------------------------------
// The expression and system-data dialog

TfrmExpression::TfrmExpression(QWidget* parent)
    : TfrmTextControl(parent), FCalculation(std::make_unique<TLXRCalculation>()) {
  // FCalculation owns the working calculation, and FCalc points at it.
  FCalc = FCalculation.get();
  // The expression and its format above the common rows, the Size group below them.
  GrowGeneralPage(0, kExpressionPanelHeight);
  // The panel spans the common rows, its "..." buttons at their right edge.
  const int panelWidth = RowsRight() - 8;
  // Leaves 28 pixels for each "..." button at the panel's right edge.
  const int editWidth = panelWidth - 28;
  pnlExpression = CreateControl<QWidget>(tsGeneral, "pnlExpression", 8, 2, panelWidth,
                                         kExpressionPanelHeight - 2);
  lblExpression = CreateControl<QLabel>(pnlExpression, "lblExpression", 0, 0, panelWidth, 14);
  cbExpression = CreateControl<QComboBox>(pnlExpression, "cbExpression", 0, 14, editWidth, 21);
  cbExpression->setMaxVisibleItems(16);
  btnExpressionName = CreateEllipsisButton(pnlExpression, "btnExpressionName", editWidth + 4, 14);
  // Shown by FillStringsFromRes only for tcExpression, as is btnCalculation.
  btnExpressionName->hide();
  lblFormat = CreateControl<QLabel>(pnlExpression, "lblFormat", 0, 38, panelWidth, 14);
  edFormat = CreateControl<QLineEdit>(pnlExpression, "edFormat", 0, 52, editWidth, 21);
  // The format changes only through the format dialog or a kind change.
  edFormat->setReadOnly(true);
  edFormat->setMaxLength(std::numeric_limits<int>::max());
  btnFormatName = CreateEllipsisButton(pnlExpression, "btnFormatName", editWidth + 4, 52);
  btnCalculation = CreateControl<QPushButton>(this, "btnCalculation", btnOk->x(), 80,
                                              btnOk->width(), btnOk->height());
  btnCalculation->hide();
  setTabOrder(cbExpression, btnExpressionName);
  setTabOrder(btnExpressionName, btnFormatName);
  setTabOrder(btnFormatName, edDisplayName);

  // FLoading suppresses the signals that clearing and refilling the combo emit.
  OnSignal(this, cbExpression, &QComboBox::currentIndexChanged, [this] {
    if (!FLoading) cbExpressionChange();
  });
  OnSignal(this, btnExpressionName, &QPushButton::clicked, [this] { btnExpressionClick(); });
  OnSignal(this, btnFormatName, &QPushButton::clicked, [this] { btnFormatClick(); });
  OnSignal(this, btnCalculation, &QPushButton::clicked, [this] { btnCalculationClick(); });
  FillStringsFromRes();
  CenterOnScreen();
}

TfrmExpression::~TfrmExpression() = default;

void TfrmExpression::BeforeEditProperties() {
  TfrmControl::BeforeEditProperties();
  auto* label = dynamic_cast<TLXRLabel*>(FLXRControl);
  const bool expression = dynamic_cast<TLXRExpression*>(FLXRControl) != nullptr;
  // Other classes return here with only the common fields loaded.
  if (!label || !(expression || dynamic_cast<TLXRSysData*>(FLXRControl))) return;
  const TExpressionFields fields = ExpressionFieldsOf(*label);
  TLXReport* report = FullReportOf(label);
  // The names are rebuilt on every opening, and stay empty without a full report.
  FGroupNames.clear();
  FVariableNames.clear();
  if (report) {
    TStringList groups;
    report->AssignGroups(true, &groups);
    FGroupNames = groups.ToStringList();
  }
  // lstVariables may be null, and only TLXRVariable items are collected.
  for (int i = 0; lstVariables && i < lstVariables->Count(); ++i)
    if (auto* v = dynamic_cast<TLXRVariable*>(lstVariables->Items(i))) FVariableNames << v->Name();

  FLoading = true;
  cbExpression->clear();
  if (expression) {
    TypeControl = tcExpression;
    // Edits go to this copy until AfterEditProperties.
    FCalc->Assign(static_cast<TLXRExpression*>(label)->Calculation());
    TStringList dataFields;
    if (report) report->AssignDataSets(&dataFields);
    LoadExpressionList(cbExpression, dataFields.ToStringList(), fields.Expression);
  } else {
    // The combo stays empty here; FillStringsFromRes builds the kind list for tcSysData.
    TypeControl = tcSysData;
  }
  FLoading = false;
  edFormat->setText(fields.Format);
  ShowSizeFields(fields.Sizes);
  cbExpression->setFocus();
}

void TfrmExpression::FillStringsFromRes() {
  TfrmTextControl::FillStringsFromRes();
  if (TypeControl == tcExpression) {
    FillCaptions(this, LangShift,
                 {{"frmControl", 1160}, {"lblExpression", 1161}, {"btnCalculation", 1163}},
                 GetString);
    btnCalculation->show();
    btnExpressionName->show();
  } else if (TypeControl == tcSysData) {
    FillCaptions(this, LangShift, {{"frmControl", 1190}, {"lblExpression", 1191}}, GetString);
    // Item i stands for the kind of ordinal i; the object's kind is selected the first time,
    // the user's choice on later refills.
    int selected = cbExpression->currentIndex();
    // The first time, the combo holds no kind list (it is empty or holds expressions), so the
    // object's kind is selected. Later, with exactly LXRSysDataTypeCount items, the current choice
    // is kept.
    if (cbExpression->count() != LXRSysDataTypeCount) {
      auto* s = dynamic_cast<const TLXRSysData*>(FLXRControl);
      selected = s ? int(s->SysData()) : -1;
    }
    FLoading = true;
    cbExpression->clear();
    for (int i = 0; i < LXRSysDataTypeCount; ++i)
      cbExpression->addItem(GetSysDataName(LangShift, TLXRSysDataType(i)));
    // -1, when the object is not a TLXRSysData, leaves nothing selected.
    cbExpression->setCurrentIndex(selected);
    FLoading = false;
    // Becomes OldKind for the next FormatAfterKindChange.
    oldSD = selected;
  }
  cbExpression->show();
  FillCaptions(this, LangShift, {{"lblFormat", 1162}}, GetString);
}

void TfrmExpression::cbExpressionChange() {
  const int selected = cbExpression->currentIndex();
  if (TypeControl == tcSysData) {
    // A kind change replaces the format only where FormatAfterKindChange allows it.
    edFormat->setText(FormatAfterKindChange(edFormat->text(), oldSD, selected));
    oldSD = selected;
  }
  SetDisplayName(cbExpression->currentText(), edDisplayName->text());
}

void TfrmExpression::btnExpressionClick() {
  const QString before = SelectedExpression(cbExpression);
  QString text = before;
  // Without an expression builder, or when it is cancelled, nothing changes.
  if (!EditExpression ||
      !EditExpression(text, LangShift, FDataManager, lstVariables, lstParameters))
    return;
  // Receives the text from before the builder ran as the old value.
  SetDisplayName(text, before);
  ApplyBuilderText(cbExpression, text);
}

void TfrmExpression::btnFormatClick() {
  QString format = edFormat->text();
  // The format changes only when the format dialog is confirmed.
  if (EditDisplayFormat(format, LangShift, this)) edFormat->setText(format);
}

void TfrmExpression::btnCalculationClick() {
  // The group and variable names were collected in BeforeEditProperties. Only OK writes to FCalc,
  // and the object is still unchanged until AfterEditProperties.
  TfrmCalculation calc(this);
  calc.LangShift = LangShift;
  calc.UpdateStrings();
  calc.AssignChoices(FGroupNames, FVariableNames);
  calc.Object2Controls(FCalc);
  if (calc.ShowModal() == mrOk) calc.Controls2Object(FCalc);
}

TExpressionFields TfrmExpression::Fields() const {
  TExpressionFields f;
  // An expression label sends the text; a system-data label sends the index, which may be -1 and
  // is then ignored by ApplyExpressionFields.
  if (TypeControl == tcExpression)
    f.Expression = SelectedExpression(cbExpression);
  else
    f.Kind = cbExpression->currentIndex();
  f.Format = edFormat->text();
  f.Sizes = SizeFields();
  return f;
}

void TfrmExpression::AfterEditProperties() {
  // The common fields are stored first; ApplyExpressionFields ignores classes it does not handle.
  TfrmControl::AfterEditProperties();
  if (auto* label = dynamic_cast<TLXRLabel*>(FLXRControl))
    ApplyExpressionFields(Fields(), *FCalc, *label);
}

}  // namespace lxr
