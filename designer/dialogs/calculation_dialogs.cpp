/*
 * Implements the calculation, variable and parameter dialogs and the pure conversions between
 * report objects and plain dialog state. Object2Controls turns a calculation or parameter into a
 * TCalculationChoice or TParameterFields and shows it. Controls2Object reads that state back from
 * the widgets and stores it, so the widget code only moves indexes and texts. A calculation dialog
 * looks names up in the lists its controls hold, so AssignChoices must fill them before
 * Object2Controls. The variable dialog reuses the calculation form, shifted down and widened for a
 * name row and an expression row. The parameter dialog is a separate form that shares the button
 * column and the control helpers.
 */
#include "designer/dialogs/calculation_dialogs.h"

#include <QComboBox>
#include <QFont>
#include <QFrame>
#include <QGroupBox>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <limits>

#include "designer/dialogs/expression_builder.h"
#include "designer/widgets/control_support.h"
#include "designer/widgets/designer_icons.h"
#include "engine/texts.h"

namespace lxr {

// --- Plain state --------------------------------------------------------------------------

namespace {

// The selected entry's text, empty for none or an index past the list.
QString EntryText(const QStringList& List, int Index) {
  return Index >= 0 && Index < List.size() ? List[Index] : QString();
}

// The search starts at the first group, so a group named like a fixed entry is not matched there.
// For example, with entries [report, page, separator, heading, "G1", "G2"], "G2" gives 5 and an
// absent name gives -1.
int GroupResetIndex(const QStringList& ResetEntries, const QString& Group) {
  for (int i = kResetFirstGroup; i < ResetEntries.size(); ++i)
    if (ResetEntries[i] == Group) return i;
  return -1;
}

}  // namespace

// The method index is the calc type's integer. Any reset type outside the three cases leaves
// ResetIndex at its default of end of report.
TCalculationChoice CalculationToChoice(const TLXRCalculation& Calc,
                                       const TCalculationLists& Lists) {
  TCalculationChoice c;
  c.CalcMethod = int(Calc.CalcType());
  switch (Calc.ResetType()) {
    case rtEndReport:
      c.ResetIndex = kResetEndReport;
      break;
    case rtEndPage:
      c.ResetIndex = kResetEndPage;
      break;
    case rtEndGroup:
      c.ResetIndex = GroupResetIndex(Lists.ResetEntries, Calc.ResetGroup());
      break;
  }
  c.Calculate = Calc.Calculate();
  // indexOf returns -1 for a name missing from the list, which shows as no selection. The index of
  // the mode not chosen stays -1.
  if (c.Calculate == rcGroupChange) c.GroupIndex = int(Lists.Groups.indexOf(Calc.GroupChange()));
  if (c.Calculate == rcVariableChange)
    c.VariableIndex = int(Lists.Variables.indexOf(Calc.VariableChange()));
  return c;
}

void ChoiceToCalculation(const TCalculationChoice& Choice, const TCalculationLists& Lists,
                         TLXRCalculation& Calc) {
  // A method outside the enum's range, such as -1 when Choice found no checked button, leaves
  // Calc's type unchanged.
  if (Choice.CalcMethod >= int(ctNothing) && Choice.CalcMethod <= int(ctHighest))
    Calc.SetCalcType(TCalcType(Choice.CalcMethod));
  if (Choice.ResetIndex == kResetEndReport) {
    Calc.SetResetType(rtEndReport);
    // The group name is cleared so a reset that is not per group carries no old group.
    Calc.SetResetGroup(QString());
  } else if (Choice.ResetIndex == kResetEndPage) {
    Calc.SetResetType(rtEndPage);
    Calc.SetResetGroup(QString());
  } else if (Choice.ResetIndex >= kResetFirstGroup &&
             Choice.ResetIndex < Lists.ResetEntries.size()) {
    Calc.SetResetType(rtEndGroup);
    Calc.SetResetGroup(Lists.ResetEntries[Choice.ResetIndex]);
  }
  // Nothing (or only the separator or heading) selected: the reset stays as it was.
  Calc.SetCalculate(Choice.Calculate);
  // Only the chosen mode's name is written. EntryText turns a -1 index into an empty name.
  if (Choice.Calculate == rcGroupChange)
    Calc.SetGroupChange(EntryText(Lists.Groups, Choice.GroupIndex));
  if (Choice.Calculate == rcVariableChange)
    Calc.SetVariableChange(EntryText(Lists.Variables, Choice.VariableIndex));
}

// Example: index 2 or 3 in a list of 6 entries gives 4. In a list cut to 4 entries or fewer it
// gives -1. Every other index, -1 included, comes back unchanged.
int ResetEntryAfterClick(int Index, int EntryCount) {
  if (Index != kResetSeparator && Index != kResetHeading) return Index;
  return EntryCount > kResetFirstGroup ? kResetFirstGroup : -1;
}

// Mode and editor are carried as their enum integers. The prompt strings are copied line by line
// into a QStringList.
TParameterFields ParameterToFields(const TLXRParameter& Param) {
  TParameterFields f;
  f.Name = Param.Name();
  f.DisplayLabel = Param.DisplayLabel();
  f.ValueText = VarToStr(Param.Value());
  f.Mode = int(Param.ParameterMode());
  f.Editor = int(Param.ParameterEditor());
  const TStringList* prompts = Param.ParamPromptValues();
  for (int i = 0; i < prompts->Count(); ++i) f.PromptValues << prompts->Strings(i);
  return f;
}

void FieldsToParameter(const TParameterFields& Fields, TLXRParameter& Param) {
  Param.SetName(Fields.Name);
  Param.SetDisplayLabel(Fields.DisplayLabel);
  Param.SetValue(Fields.ValueText.isEmpty() ? Variant::Null()
                                            : Variant::FromString(Fields.ValueText));
  // A mode or editor index outside its enum's range, such as -1 from an empty editor list, keeps
  // the parameter's current setting.
  if (Fields.Mode >= int(pmAskAlways) && Fields.Mode <= int(pmAskUndefined))
    Param.SetParameterMode(TLXRParameterMode(Fields.Mode));
  if (Fields.Editor >= int(peEdit) && Fields.Editor <= int(peListBox))
    Param.SetParameterEditor(TLXRParameterEditor(Fields.Editor));
  // The prompt lines are gathered into a local TStringList and handed over by pointer.
  TStringList prompts;
  for (const QString& line : Fields.PromptValues) prompts.Add(line);
  Param.SetParamPromptValues(&prompts);
}

// Example: "a\nb\n" splits into ["a","b",""] and the trailing empty entry is dropped, giving
// ["a","b"]. An empty middle line, as in "a\n\nb", stays as an empty value.
QStringList PromptLines(const QString& MemoText) {
  if (MemoText.isEmpty()) return {};
  QStringList lines = MemoText.split(QLatin1Char('\n'));
  if (lines.last().isEmpty()) lines.removeLast();
  return lines;
}

bool EditorTakesPrompts(int Editor) {
  return Editor == int(peCombobox) || Editor == int(peListBox);
}

// --- Shared pieces of the forms -----------------------------------------------------------

namespace {

// With CustomizeWindowHint, only the listed hints are shown: title, system menu and close button,
// with no minimise or maximise buttons.
constexpr Qt::WindowFlags kDialogFlags = Qt::Dialog | Qt::CustomizeWindowHint |
                                         Qt::WindowTitleHint | Qt::WindowSystemMenuHint |
                                         Qt::WindowCloseButtonHint;

// The right-hand column every dialog here has: OK, Cancel and a picture on a bevel.
void CreateButtonColumn(TLXForm* Form, int X, int Height, QFrame*& Bevel, QPushButton*& Ok,
                        QPushButton*& Cancel, QLabel*& Image) {
  // The bevel is 82 wide from X, and the buttons sit 8 inside it. The image is placed 41 above the
  // bevel's bottom. For Height 279, the bevel spans y 8..287 and the 33-pixel image spans y
  // 246..279.
  Bevel = CreateControl<QFrame>(Form, "Bevel1", X, 8, 82, Height);
  Bevel->setFrameStyle(QFrame::Box | QFrame::Sunken);
  Ok = CreateControl<QPushButton>(Form, "btnOk", X + 8, 16, 66, 25);
  Ok->setDefault(true);
  SetModalResult(Ok, mrOk);
  Cancel = CreateControl<QPushButton>(Form, "btnCancel", X + 8, 48, 66, 25);
  SetModalResult(Cancel, mrCancel);
  Image = CreateControl<QLabel>(Form, "Image1", X + 24, 8 + Height - 41, 33, 33);
  Image->setAlignment(Qt::AlignCenter);
  Image->setPixmap(
      QPixmap::fromImage(DesignerButtonDrawing(QStringLiteral("btnLXRExplorer"))
                             .scaled(32, 32, Qt::KeepAspectRatio, Qt::FastTransformation)));
}

QComboBox* CreateList(QWidget* Parent, const char* Name, int X, int Y, int W) {
  // Not editable, so only an entry from the list can be chosen.
  auto* list = CreateControl<QComboBox>(Parent, Name, X, Y, W, 21);
  list->setEditable(false);
  return list;
}

QLineEdit* CreateEdit(QWidget* Parent, const char* Name, int X, int Y, int W) {
  auto* edit = CreateControl<QLineEdit>(Parent, Name, X, Y, W, 21);
  // The line edit's own limit would cut a long text short without a word.
  edit->setMaxLength(std::numeric_limits<int>::max());
  return edit;
}

// Runs Handler on Signal; what it raises is shown, never passed into the event loop.
template <class Sender, class Signal>
void OnGuarded(QWidget* Form, Sender* From, Signal Sig, std::function<void()> Handler) {
  // The handler is captured by value, so it outlives this call. Using Form as the connection's
  // context drops the connection when the form is destroyed. The signal's arguments are ignored.
  QObject::connect(From, Sig, Form, [Form, Handler] { RunGuarded(Form, Handler); });
}

// Selects Index in List, or nothing for -1 or an index past the list.
void Select(QComboBox* List, int Index) {
  List->setCurrentIndex(Index >= 0 && Index < List->count() ? Index : -1);
}

// The entries' texts in list order, as the pure functions expect them.
QStringList Items(const QComboBox* List) {
  QStringList items;
  for (int i = 0; i < List->count(); ++i) items << List->itemText(i);
  return items;
}

}  // namespace

// --- The calculation dialog ---------------------------------------------------------------

namespace {
// The left-hand column, as wide as every language's longest texts need, then the buttons.
constexpr int kCalcColumn = 266;
// The bevel starts at 8 + 266 + 8 = 282 and is 82 wide, ending at 364, which leaves 7 pixels on
// the right.
constexpr int kCalcWidth = kCalcColumn + 105;
// The bevel, from y 8 with height 279, ends at 287 and leaves 8 pixels below it.
constexpr int kCalcHeight = 295;
// How much wider the variable dialog is, and where its edits start after the labels.
constexpr int kVariableExtra = 30;
// Labels start at 8 and are kEditX - 10 = 112 wide, ending at 120, 2 pixels before the edits.
constexpr int kEditX = 122;
}  // namespace

TfrmCalculation::TfrmCalculation(QWidget* parent) : TLXForm(parent, kDialogFlags) {
  setObjectName(QStringLiteral("frmCalculation"));
  lblReset = CreateControl<QLabel>(this, "lblReset", 8, 12, 92, 13);
  // The list runs from x 102 to the column's right edge at 274, a width of 172.
  cbResetType = CreateList(this, "cbResetType", 102, 8, 8 + kCalcColumn - 102);
  // The fixed entries; their texts (but the separator's) come with the language.
  cbResetType->addItems({QString(), QString(), QString(34, QChar(0x2014)), QString()});
  // A new dialog starts with the end-of-report reset.
  cbResetType->setCurrentIndex(kResetEndReport);
  lblReset->setBuddy(cbResetType);

  rgCalcMethod = CreateControl<QGroupBox>(this, "rgCalcMethod", 8, 36, kCalcColumn, 84);
  // Two columns of three: i / 3 picks the column and i % 3 the row. For example, i = 4 lands at x
  // 108, y 38.
  for (int i = 0; i < 6; ++i) {
    const QByteArray name = "rgCalcMethod" + QByteArray::number(i);
    rbMethod[i] = CreateControl<QRadioButton>(rgCalcMethod, name.constData(), 12 + (i / 3) * 96,
                                              18 + (i % 3) * 20, 90, 17);
  }
  rbMethod[0]->setChecked(true);

  gbCalculate = CreateControl<QGroupBox>(this, "gbCalculate", 8, 126, kCalcColumn, 161);
  const int choiceWidth = kCalcColumn - 20, listWidth = kCalcColumn - 36;
  rbEveryPrintedRow =
      CreateControl<QRadioButton>(gbCalculate, "rbEveryPrintedRow", 12, 18, choiceWidth, 17);
  rbEveryPrintedRow->setChecked(true);
  rbGroupChange =
      CreateControl<QRadioButton>(gbCalculate, "rbGroupChange", 12, 44, choiceWidth, 17);
  cbGroupChange = CreateList(gbCalculate, "cbGroupChange", 28, 64, listWidth);
  // Each list is enabled only while its radio button is checked. rbCalculateClick keeps this true.
  cbGroupChange->setEnabled(false);
  rbVariableChange =
      CreateControl<QRadioButton>(gbCalculate, "rbVariableChange", 12, 96, choiceWidth, 17);
  cbVariableChange = CreateList(gbCalculate, "cbVariableChange", 28, 116, listWidth);
  cbVariableChange->setEnabled(false);

  // The button column starts 8 pixels right of the left column, at x 282.
  CreateButtonColumn(this, 8 + kCalcColumn + 8, 279, Bevel1, btnOk, btnCancel, Image1);

  // activated fires only on a user's pick, so the programmatic Select in cbResetTypeChange does
  // not call the handler again.
  OnGuarded(this, cbResetType, &QComboBox::activated, [this] { cbResetTypeChange(); });
  // toggled fires for the button being unchecked as well as the one being checked. The handler
  // only reads the current states, so a second call changes nothing.
  for (QRadioButton* b : {rbEveryPrintedRow, rbGroupChange, rbVariableChange})
    OnGuarded(this, b, &QRadioButton::toggled, [this] { rbCalculateClick(); });

  SetClientSize(kCalcWidth, kCalcHeight);
  // The qualified call runs this class's version. The variable dialog runs its own at the end of
  // its constructor.
  TfrmCalculation::FillStringsFromRes();
  CenterOnScreen();
}

TfrmCalculation::~TfrmCalculation() = default;

void TfrmCalculation::FillStringsFromRes() {
  // Each object name is paired with a text id for the current language. GetString supplies the
  // text.
  FillCaptions(this, LangShift,
               {{"lblReset", 1521},
                {"gbCalculate", 1526},
                {"rbEveryPrintedRow", 1527},
                {"rbGroupChange", 1528},
                {"rbVariableChange", 1529},
                {"rgCalcMethod", 1530},
                {"rgCalcMethod0", 1531},
                {"rgCalcMethod1", 1532},
                {"rgCalcMethod2", 1533},
                {"rgCalcMethod3", 1534},
                {"rgCalcMethod4", 1535},
                {"rgCalcMethod5", 1536},
                {"btnOk", 1103},
                {"btnCancel", 1104}},
               GetString);
  // Not by name: the variable dialog derived from this one has its own.
  setWindowTitle(GetString(LangShift, 1520));
  // By position: a caller that cut the list back keeps the entries it left.
  const int ids[] = {1522, 1523, 0, 1524};
  // An id of 0 leaves the separator's dashes untouched. With the list cut to two entries, only
  // entries 0 and 1 are set.
  for (int i = 0; i < 4 && i < cbResetType->count(); ++i)
    if (ids[i]) cbResetType->setItemText(i, GetString(LangShift, ids[i]));
}

void TfrmCalculation::AssignChoices(const QStringList& Groups, const QStringList& Variables) {
  // Without groups, entries are removed while more than two remain, so the separator and the
  // heading go as well.
  if (Groups.isEmpty()) {
    while (cbResetType->count() > kResetSeparator)
      cbResetType->removeItem(cbResetType->count() - 1);
  } else {
    cbResetType->addItems(Groups);
  }
  // A combo box picks its first item by itself; only the calculation's name may select one.
  cbGroupChange->addItems(Groups);
  cbGroupChange->setCurrentIndex(-1);
  // An empty list also disables the matching radio button, so that mode cannot be chosen.
  rbGroupChange->setEnabled(!Groups.isEmpty());
  cbVariableChange->addItems(Variables);
  cbVariableChange->setCurrentIndex(-1);
  rbVariableChange->setEnabled(!Variables.isEmpty());
}

// Read from the controls, so this reflects whatever AssignChoices appended.
TCalculationLists TfrmCalculation::Lists() const {
  return {Items(cbResetType), Items(cbGroupChange), Items(cbVariableChange)};
}

TCalculationChoice TfrmCalculation::Choice() const {
  TCalculationChoice c;
  // -1 marks no checked method; ChoiceToCalculation then keeps the calc type.
  c.CalcMethod = -1;
  for (int i = 0; i < 6; ++i)
    if (rbMethod[i]->isChecked()) c.CalcMethod = i;
  // currentIndex is -1 when no entry is selected.
  c.ResetIndex = cbResetType->currentIndex();
  c.Calculate = rbGroupChange->isChecked()      ? rcGroupChange
                : rbVariableChange->isChecked() ? rcVariableChange
                                                : rcOnEveryRow;
  c.GroupIndex = cbGroupChange->currentIndex();
  c.VariableIndex = cbVariableChange->currentIndex();
  return c;
}

void TfrmCalculation::ShowChoice(const TCalculationChoice& Choice) {
  // A method index outside 0..5 leaves the current radio button checked.
  if (Choice.CalcMethod >= 0 && Choice.CalcMethod < 6)
    rbMethod[Choice.CalcMethod]->setChecked(true);
  Select(cbResetType, Choice.ResetIndex);
  switch (Choice.Calculate) {
    case rcOnEveryRow:
      rbEveryPrintedRow->setChecked(true);
      break;
    case rcGroupChange:
      rbGroupChange->setChecked(true);
      Select(cbGroupChange, Choice.GroupIndex);
      break;
    case rcVariableChange:
      rbVariableChange->setChecked(true);
      Select(cbVariableChange, Choice.VariableIndex);
      break;
  }
  // A button already checked sends no signal; the lists follow all the same.
  rbCalculateClick();
}

void TfrmCalculation::Object2Controls(const TLXRCalculation* Calc) {
  // A null calculation leaves the controls as they are. Names are matched against the current
  // lists, so groups and variables not yet assigned are not found.
  if (Calc) ShowChoice(CalculationToChoice(*Calc, Lists()));
}

void TfrmCalculation::Controls2Object(TLXRCalculation* Calc) const {
  if (Calc) ChoiceToCalculation(Choice(), Lists(), *Calc);
}

void TfrmCalculation::cbResetTypeChange() {
  const int index = cbResetType->currentIndex();
  // For example, a click on the heading with groups present moves the selection to the first
  // group. Without groups it clears the selection.
  const int target = ResetEntryAfterClick(index, cbResetType->count());
  if (target != index) Select(cbResetType, target);
}

void TfrmCalculation::rbCalculateClick() {
  cbGroupChange->setEnabled(rbGroupChange->isChecked());
  cbVariableChange->setEnabled(rbVariableChange->isChecked());
}

// dx is the growth in width. For the variable dialog, 401 - 371 gives 30. Only direct children are
// moved, so controls inside the group boxes keep their positions within them.
void TfrmCalculation::MoveControlsDown(int Dy, int ClientWidth, int ClientHeight) {
  const int dx = ClientWidth - kCalcWidth;
  for (QWidget* w : findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
    // The right-hand column keeps to the right edge; the left one grows with the width.
    if (w == Bevel1 || w == btnOk || w == btnCancel || w == Image1) {
      // The button column moves right by dx and down by Dy.
      w->move(w->x() + dx, w->y() + Dy);
    } else {
      if (w == rgCalcMethod || w == gbCalculate || w == cbResetType)
        w->resize(w->width() + dx, w->height());
      w->move(w->x(), w->y() + Dy);
    }
  }
  SetClientSize(ClientWidth, ClientHeight);
  CenterOnScreen();
}

// --- The variable dialog ------------------------------------------------------------------

TfrmLXRVariable::TfrmLXRVariable(QWidget* parent) : TfrmCalculation(parent) {
  setObjectName(QStringLiteral("frmLXRVariable"));
  // The built-in expression builder is the default editor; a caller may replace it.
  EditExpression = &ExpressionBuilder;
  // Moving the controls down 64 pixels frees the top for two rows at y 8 and y 35, each 21 high.
  MoveControlsDown(64, kCalcWidth + kVariableExtra, 363);
  // The calculation's column is wider now; its lists follow.
  for (QComboBox* list : {cbGroupChange, cbVariableChange})
    list->resize(list->width() + kVariableExtra, 21);
  // The right edge of the widened column: 8 + 266 + 30 = 304.
  const int right = 8 + kCalcColumn + kVariableExtra;
  lblName = CreateControl<QLabel>(this, "lblName", 8, 12, kEditX - 10, 13);
  edDisplayName = CreateEdit(this, "edDisplayName", kEditX, 8, right - kEditX);
  lblExpression = CreateControl<QLabel>(this, "lblExpression", 8, 39, kEditX - 10, 13);
  // The edit stops 25 pixels short of the right edge, leaving room for the 21-pixel button at x
  // 283 plus a 4-pixel gap.
  edExpression = CreateEdit(this, "edExpression", kEditX, 35, right - 25 - kEditX);
  btnExp = CreateEllipsisButton(this, "btnExp", right - 21, 35, 21, 21);
  lblName->setBuddy(edDisplayName);
  lblExpression->setBuddy(edExpression);
  // The new edits come first when tabbing.
  setTabOrder(edDisplayName, edExpression);
  setTabOrder(edExpression, btnExp);
  // Tabbing continues from the new row into the calculation's controls.
  setTabOrder(btnExp, cbResetType);
  OnGuarded(this, btnExp, &QPushButton::clicked, [this] { btnExpClick(); });
  // The base texts come first, so the form's own title entry is applied over the calculation
  // title.
  TfrmLXRVariable::FillStringsFromRes();
}

TfrmLXRVariable::~TfrmLXRVariable() = default;

void TfrmLXRVariable::FillStringsFromRes() {
  TfrmCalculation::FillStringsFromRes();
  FillCaptions(this, LangShift,
               {{"frmLXRVariable", 1540}, {"lblName", 1541}, {"lblExpression", 1161}}, GetString);
}

void TfrmLXRVariable::LoadVariable(const TLXRVariable* Var) {
  // A null variable leaves the controls as they are. A null calculation is ignored by
  // Object2Controls.
  if (!Var) return;
  edDisplayName->setText(Var->Name());
  edExpression->setText(Var->Expression());
  Object2Controls(Var->Calculation());
}

void TfrmLXRVariable::StoreVariable(TLXRVariable* Var) const {
  if (!Var) return;
  Var->SetName(edDisplayName->text());
  Var->SetExpression(edExpression->text());
  Controls2Object(Var->Calculation());
}

void TfrmLXRVariable::btnExpClick() {
  QString expression = edExpression->text();
  // The builder edits a copy. The edit's text changes only when the builder returns true, and an
  // unset editor does nothing.
  if (EditExpression &&
      EditExpression(expression, LangShift, FDataManager, lstVariables, lstParameters))
    edExpression->setText(expression);
}

// --- The parameter dialog -----------------------------------------------------------------

TfrmLXRParam::TfrmLXRParam(QWidget* parent) : TLXForm(parent, kDialogFlags) {
  setObjectName(QStringLiteral("frmLXRParam"));
  // The labels as wide as every language's need; the edits after them.
  constexpr int kParamColumn = 275, kLabelWidth = kEditX - 10,
                kEditWidth = 8 + kParamColumn - kEditX;
  lblName = CreateControl<QLabel>(this, "lblName", 8, 12, kLabelWidth, 13);
  edName = CreateEdit(this, "edName", kEditX, 8, kEditWidth);
  lblDisplayName = CreateControl<QLabel>(this, "lblDisplayName", 8, 39, kLabelWidth, 13);
  edDisplayName = CreateEdit(this, "edDisplayName", kEditX, 35, kEditWidth);
  lblValue = CreateControl<QLabel>(this, "lblValue", 8, 66, kLabelWidth, 13);
  edValue = CreateEdit(this, "edValue", kEditX, 62, kEditWidth);
  rgParameterMode = CreateControl<QGroupBox>(this, "rgParameterMode", 8, 90, kParamColumn, 64);
  for (int i = 0; i < 2; ++i) {
    const QByteArray name = "rgParameterMode" + QByteArray::number(i);
    rbMode[i] = CreateControl<QRadioButton>(rgParameterMode, name.constData(), 12, 18 + i * 22,
                                            kParamColumn - 20, 17);
  }
  rbMode[0]->setChecked(true);
  lblEditor = CreateControl<QLabel>(this, "lblEditor", 8, 165, kLabelWidth, 13);
  cbEditor = CreateList(this, "cbEditor", kEditX, 161, kEditWidth);
  // Fields stores this list's index as the editor kind, so the entries must keep the order of
  // TLXRParameterEditor.
  cbEditor->addItems({"Edit", "Memo", "CheckBox", "Combobox", "ListBox"});
  cbEditor->setCurrentIndex(0);
  memoPrompt = CreateControl<QPlainTextEdit>(this, "memoPrompt", 8, 188, kParamColumn, 108);
  memoPrompt->setLineWrapMode(QPlainTextEdit::NoWrap);
  memoPrompt->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
  // Tab moves focus out of the memo instead of inserting a tab character.
  memoPrompt->setTabChangesFocus(true);
  // Disabled until a list editor kind is selected; cbEditorChange keeps this true.
  memoPrompt->setEnabled(false);
  lblName->setBuddy(edName);
  lblDisplayName->setBuddy(edDisplayName);
  lblValue->setBuddy(edValue);
  lblEditor->setBuddy(cbEditor);

  // The button column starts at 8 + 275 + 8 = 291.
  CreateButtonColumn(this, 8 + kParamColumn + 8, 288, Bevel1, btnOk, btnCancel, Image1);
  // currentIndexChanged also fires on programmatic changes, such as ShowFields' Select.
  OnGuarded(this, cbEditor, &QComboBox::currentIndexChanged, [this] { cbEditorChange(); });

  SetClientSize(kParamColumn + 100, 304);
  FillStringsFromRes();
  CenterOnScreen();
}

TfrmLXRParam::~TfrmLXRParam() = default;

void TfrmLXRParam::FillStringsFromRes() {
  FillCaptions(this, LangShift,
               {{"frmLXRParam", 1791},
                {"lblName", 1792},
                {"lblDisplayName", 1094},
                {"lblValue", 1230},
                {"rgParameterMode", 1793},
                {"rgParameterMode0", 1794},
                {"rgParameterMode1", 1795},
                {"lblEditor", 1796},
                {"btnOk", 1103},
                {"btnCancel", 1104}},
               GetString);
}

TParameterFields TfrmLXRParam::Fields() const {
  TParameterFields f;
  f.Name = edName->text();
  f.DisplayLabel = edDisplayName->text();
  f.ValueText = edValue->text();
  // Only the two modes shown are possible, so Mode is 0 or 1.
  f.Mode = rbMode[1]->isChecked() ? 1 : 0;
  f.Editor = cbEditor->currentIndex();
  f.PromptValues = PromptLines(memoPrompt->toPlainText());
  return f;
}

void TfrmLXRParam::ShowFields(const TParameterFields& Fields) {
  edName->setText(Fields.Name);
  edDisplayName->setText(Fields.DisplayLabel);
  edValue->setText(Fields.ValueText);
  // Any mode other than 1 shows the first button.
  rbMode[Fields.Mode == 1 ? 1 : 0]->setChecked(true);
  // An editor index outside the list clears the selection, and the memo is then disabled.
  Select(cbEditor, Fields.Editor);
  memoPrompt->setPlainText(Fields.PromptValues.join(QLatin1Char('\n')));
  // The memo follows the editor kind even when the index did not change.
  cbEditorChange();
}

void TfrmLXRParam::cbEditorChange() {
  // -1, for no selection, is not a list kind, so it disables the memo.
  memoPrompt->setEnabled(EditorTakesPrompts(cbEditor->currentIndex()));
}

}  // namespace lxr
