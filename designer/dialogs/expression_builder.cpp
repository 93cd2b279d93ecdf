/*
 * Implements the expression builder dialog. SetSources copies dataset captions and field names,
 * and variable and parameter names with sample values, out of the caller's objects.
 * FillStringsFromRes translates the captions and has FillLists build two flat tagged lists,
 * lstSubType and lstValue. The three list boxes filter those lists by tag on each change,
 * cascading from lbType to lbSubType to lbValue. Buttons and double clicks insert text at the
 * memo's caret. Validate passes the memo's text to EvaluateValue with LXRGetVariable as the name
 * handler, which answers with system data and the copied sample values.
 */
#include "designer/dialogs/expression_builder.h"

#include <QApplication>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <algorithm>
#include <functional>

#include "engine/data_manager.h"
#include "engine/expr_eval.h"
#include "engine/print_base.h"
#include "engine/report_types.h"
#include "platform/core/datetime.h"
#include "platform/ui/dialogs.h"

namespace lxr {

namespace {

// Shown by btnValidateClick only when EvaluateValue returns without raising.
const char kValidMessage[] = "Expression is valid and no error is found.";
// The string table has no text of its own for the Validate button; its English caption stays.
constexpr int kValidateTextId = 1302;
const char kValidateCaption[] = "Validate";

// The lbType entries, in their order; lbType index k files its sub-types under tag k.
enum { ltDataSources, ltVariables, ltConstants, ltOperators, ltFunctions };
// Must match the enum above and the five lbType item entries in FillStringsFromRes; the
// constructor adds this many blank rows for them to caption.
constexpr int kTypeCount = 5;
// The sub-types of the variables entry.
enum { lvSystem, lvCustom, lvParameters };

// The sub-type headings the layout writes as coded texts: tag and text.
struct TCodedHeading {
  int Tag;
  int TextId;
};
// Each heading becomes an lstSubType entry under its Tag. Its place among the headings with the
// same Tag is its lbSubType row, so the three operator headings are rows 0 to 2 and the six
// function headings rows 0 to 5. These rows match the last digit of the value tags below.
constexpr TCodedHeading kCodedHeadings[] = {
    {ltConstants, 1335}, {ltOperators, 1336}, {ltOperators, 1337}, {ltOperators, 1338},
    {ltFunctions, 1339}, {ltFunctions, 1340}, {ltFunctions, 1341}, {ltFunctions, 1342},
    {ltFunctions, 1343}, {ltFunctions, 1344}};

// The builder's constants, operators and functions: five digits of tag, then the text.
const char* const kCodedValues[] = {"20000''",
                                    "20000False",
                                    "20000NULL",
                                    "20000True",
                                    "30000-",
                                    "30000*",
                                    "30000/",
                                    "30000+",
                                    "30001<",
                                    "30001<=",
                                    "30001<>",
                                    "30001=",
                                    "30001>",
                                    "30001>=",
                                    "30002AND",
                                    "30002NOT",
                                    "30002OR",
                                    "40000CHR(%s)",
                                    "40000DATETOSTR(%d)",
                                    "40000FLOATTOSTR(%n)",
                                    "40000INTTOSTR(%n)",
                                    "40000ORD(%n)",
                                    "40000STRTOFLOAT(%s)",
                                    "40000STRTOINT(%s)",
                                    "40001DATE(%d)",
                                    "40001DAY(%d)",
                                    "40001GETDATE",
                                    "40001HOUR(%d)",
                                    "40001MINUTE(%d)",
                                    "40001MONTH(%d)",
                                    "40001SECOND(%d)",
                                    "40001TIME(%d)",
                                    "40001YEAR(%d)",
                                    "40002ABS(%n)",
                                    "40002ARCCOS(%n)",
                                    "40002ARCSIN(%n)",
                                    "40002ARCTAN(%n)",
                                    "40002COS(%n)",
                                    "40002EXP(%n)",
                                    "40002FRAC(%n)",
                                    "40002INT(%n)",
                                    "40002LN(%n)",
                                    "40002LOG(%n)",
                                    "40002MOD",
                                    "40002POWER(%n, %n)",
                                    "40002RANDOM(%n)",
                                    "40002ROUND(%n)",
                                    "40002SIN(%n)",
                                    "40002SQR(%n)",
                                    "40002SQRT(%n)",
                                    "40002TAN(%n)",
                                    "40003IIF(%b, %a, %a)",
                                    "40003IS",
                                    "40004AVG(%n, ..., %n)",
                                    "40004COUNT(%n, ..., %n)",
                                    "40004MAX(%n, ..., %n)",
                                    "40004MIN(%n, ..., %n)",
                                    "40004SUM(%n, ..., %n)",
                                    "40005LOWER(%s)",
                                    "40005SUBSTRING(%s, %n, %n)",
                                    "40005TRIM(%s)",
                                    "40005TRIMLEFT(%s)",
                                    "40005TRIMRIGHT(%s)",
                                    "40005UPPER(%s)"};

// The width of a tag. For example, "30001<=" decodes to tag 30001, which lbSubTypeClick selects
// for lbType row 3 (ltOperators) and lbSubType row 1.
constexpr int kTagWidth = 5;

// Zero-pads Tag to kTagWidth so headings go through the same decoder as the values: tag 3 with
// text T gives "00003T".
QString CodedText(int Tag, const QString& Text) {
  return QStringLiteral("%1").arg(Tag, kTagWidth, 10, QChar(u'0')) + Text;
}

// The field type under which a sample value enters the expression.
TFieldType FieldTypeOfSample(const Variant& Value) {
  struct TPair {
    TVarType Var;
    TFieldType Field;
  };
  // Both 64-bit kinds map to ftLargeint and both floating kinds to ftFloat; any Variant type not
  // listed, text included, falls through to ftString.
  static constexpr TPair kPairs[] = {
      {varSmallint, ftSmallint}, {varShortInt, ftShortint}, {varByte, ftByte},
      {varWord, ftWord},         {varInteger, ftInteger},   {varLongWord, ftLongWord},
      {varInt64, ftLargeint},    {varUInt64, ftLargeint},   {varSingle, ftFloat},
      {varDouble, ftFloat},      {varCurrency, ftCurrency}, {varDate, ftDateTime},
      {varBoolean, ftBoolean}};
  for (const TPair& p : kPairs)
    if (Value.VarType() == p.Var) return p.Field;
  return ftString;
}

// A Variant counts as holding a value unless it is Null or Empty.
bool HasValue(const Variant& Value) {
  return !VarIsNull(Value) && !VarIsEmpty(Value);
}

}  // namespace

TExpBuilderEntry DecodeExpBuilderEntry(const QString& Coded, int LangShift) {
  TExpBuilderEntry entry;
  // Only the first five characters form the tag, and leading blanks are dropped before parsing, so
  // "  305X" gives tag 305 and text "X".
  QStringView digits = QStringView(Coded).left(kTagWidth);
  while (!digits.isEmpty() && digits.front() == u' ') digits = digits.mid(1);
  bool ok = false;
  entry.Tag = digits.toInt(&ok);
  if (!ok) entry.Tag = 1;
  const QString text = Coded.mid(kTagWidth);
  entry.Text.reserve(text.size());
  for (qsizetype i = 0; i < text.size(); ++i) {
    // A "%" that is the last character has no kind letter after it and is copied as it stands.
    if (text.at(i) != u'%' || i + 1 == text.size()) {
      entry.Text += text.at(i);
      continue;
    }
    // The kind letter is consumed together with the "%". For example, "ROUND(%n)" becomes
    // "ROUND(", then the translated word for n, then ")".
    const char16_t kind = text.at(++i).unicode();
    const int id = kind == u'n' ? 1321 : kind == u'b' ? 1322 : kind == u'd' ? 1323 : 1320;
    entry.Text += GetString(LangShift, id);
  }
  return entry;
}

// --- The form ----------------------------------------------------------------------------------

TfrmExpBuilder::TfrmExpBuilder(QWidget* parent)
    : TLXForm(parent, Qt::Tool | Qt::WindowTitleHint | Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmExpBuilder"));
  SetClientSize(393, 298);

  memoExpression = CreateControl<QPlainTextEdit>(this, "memoExpression", 4, 4, 385, 70);
  QFont memoFont = font();
  memoFont.setPixelSize(17);  // 13 points on a 96-dpi screen
  memoExpression->setFont(memoFont);
  // Tab moves focus out of the memo instead of typing a tab into the expression.
  memoExpression->setTabChangesFocus(true);

  struct TOperatorButton {
    QPushButton* TfrmExpBuilder::*Field;
    const char* Name;
    const char* Caption;
    int Width;
  };
  // The word operators as wide as their blank-framed captions need; the row ends within the form.
  static constexpr TOperatorButton kButtons[] = {
      {&TfrmExpBuilder::btnPlus, "btnPlus", "+", 24},
      {&TfrmExpBuilder::btnMinus, "btnMinus", "-", 24},
      {&TfrmExpBuilder::btnMul, "btnMul", "*", 24},
      {&TfrmExpBuilder::btnDiv, "btnDiv", "/", 24},
      {&TfrmExpBuilder::btnEQ, "btnEQ", "=", 24},
      {&TfrmExpBuilder::btnGT, "btnGT", ">", 24},
      {&TfrmExpBuilder::btnLT, "btnLT", "<", 24},
      {&TfrmExpBuilder::btnNE, "btnNE", "<>", 24},
      {&TfrmExpBuilder::btnAND, "btnAND", " AND ", 40},
      {&TfrmExpBuilder::btnOR, "btnOR", " OR ", 40},
      {&TfrmExpBuilder::btnNOT, "btnNOT", " NOT ", 40},
      {&TfrmExpBuilder::btnLParen, "btnLParen", "(", 24},
      {&TfrmExpBuilder::btnRParen, "btnRParen", ")", 24}};
  // The buttons are laid left to right, 2 pixels apart: eight 24 wide, three 40 wide, then two 24
  // wide. The row starts at x 4 and ends at x 388, inside the 393-pixel client width.
  int x = 4;
  for (const TOperatorButton& entry : kButtons) {
    QPushButton* button = CreateControl<QPushButton>(this, entry.Name, x, 78, entry.Width, 22);
    button->setText(QString::fromLatin1(entry.Caption));
    button->setAutoDefault(false);
    button->setFocusPolicy(Qt::NoFocus);  // the caret stays in the memo
    // Each button passes itself, so ValueAdd inserts its caption, including the blanks around the
    // word operators.
    connect(button, &QPushButton::clicked, this,
            [this, button] { RunGuarded(this, [this, button] { ValueAdd(button); }); });
    // Stores the button through the member pointer, so each named field points at its button.
    this->*entry.Field = button;
    x += entry.Width + 2;
  }

  lbType = CreateControl<QListWidget>(this, "lbType", 4, 104, 110, 140);
  lbSubType = CreateControl<QListWidget>(this, "lbSubType", 118, 104, 110, 140);
  lbValue = CreateControl<QListWidget>(this, "lbValue", 232, 104, 157, 140);
  // One blank row per lbType entry; FillStringsFromRes captions them by row index.
  for (int i = 0; i < kTypeCount; ++i) lbType->addItem(QString());
  // A change of current row cascades: a type refills the sub-types, a sub-type refills the values,
  // and a value updates the hint.
  connect(lbType, &QListWidget::currentRowChanged, this,
          [this] { RunGuarded(this, [this] { lbTypeClick(); }); });
  connect(lbSubType, &QListWidget::currentRowChanged, this,
          [this] { RunGuarded(this, [this] { lbSubTypeClick(); }); });
  connect(lbValue, &QListWidget::currentRowChanged, this,
          [this] { RunGuarded(this, [this] { lbValueClick(); }); });
  // A double click inserts the current value, as ValueAdd does for a null sender.
  connect(lbValue, &QListWidget::itemDoubleClicked, this,
          [this] { RunGuarded(this, [this] { ValueAddFromList(); }); });

  lblHint = CreateControl<QLabel>(this, "lblHint", 4, 248, 385, 16);
  QFont hintFont = font();
  hintFont.setBold(true);
  lblHint->setFont(hintFont);
  QPalette hintPalette = lblHint->palette();
  hintPalette.setColor(QPalette::WindowText, QColor(0, 0, 128));
  lblHint->setPalette(hintPalette);

  btnValidate = CreateControl<QPushButton>(this, "btnValidate", 4, 268, 75, 25);
  btnValidate->setAutoDefault(false);
  // Connected without RunGuarded because btnValidateClick guards its own body.
  connect(btnValidate, &QPushButton::clicked, this, [this] { btnValidateClick(); });
  btnOk = CreateControl<QPushButton>(this, "btnOk", 232, 268, 75, 25);
  btnCancel = CreateControl<QPushButton>(this, "btnCancel", 314, 268, 75, 25);
  for (QPushButton* b : {btnOk, btnCancel}) b->setAutoDefault(false);
  // OK and Cancel end the modal run with these results; ExpressionBuilder reads the memo back only
  // on mrOk.
  SetModalResult(btnOk, mrOk);
  SetModalResult(btnCancel, mrCancel);

  // Builds the lists with no sources and the default LangShift; SetSources builds them again.
  FillStringsFromRes();
  CenterOnScreen();
}

void TfrmExpBuilder::SetSources(TLXRDataManager* DataManager, TCollection* Variables,
                                TCollection* Parameters) {
  // Only the data manager is kept as a pointer, for Validate; everything else is copied now, so
  // later changes to the collections are not seen.
  FDataManager = DataManager;
  // Clearing first makes a second call replace the earlier sources instead of adding to them.
  FDatasets.clear();
  FVariableNames.clear();
  FParameterNames.clear();
  FNames.clear();
  if (DataManager) {
    const TLXRDatasets& datasets = *DataManager->Datasets();
    for (int i = 0; i < datasets.Count(); ++i) {
      const TLXRDataset* item = datasets[i];
      // A dataset item without a dataset still gets a sub-type heading, with no fields under it.
      FDatasets.append(
          {item->Caption(), item->Dataset() ? item->Dataset()->FieldNames() : QStringList()});
    }
  }
  for (int i = 0; Parameters && i < Parameters->Count(); ++i) {
    // Items that are not parameters are skipped; the variables loop below does the same for
    // non-variables.
    if (const auto* p = dynamic_cast<const TLXRParameter*>(Parameters->Items(i))) {
      FParameterNames << p->Name();
      FNames.append({p->Name(), p->DisplayLabel(), p->Value(), FieldTypeOfSample(p->Value())});
    }
  }
  for (int i = 0; Variables && i < Variables->Count(); ++i) {
    if (const auto* v = dynamic_cast<const TLXRVariable*>(Variables->Items(i))) {
      FVariableNames << v->Name();
      // Before the report runs a variable has no value: it stands for an empty text then, as
      // it does in the report.
      const Variant value = HasValue(v->CurValue()) ? v->CurValue() : Variant(QString());
      FNames.append({v->Name(), QString(), value, FieldTypeOfSample(value)});
    }
  }
  // Rebuilds the lists now that the sources, and the LangShift the caller set, are in place.
  FillStringsFromRes();
}

void TfrmExpBuilder::FillStringsFromRes() {
  FillCaptions(this, LangShift,
               {{"frmExpBuilder", 1300},
                {"btnOk", 1103},
                {"btnCancel", 1104},
                {"lbType", 1752, cpItem, ltDataSources},
                {"lbType", 1753, cpItem, ltVariables},
                {"lbType", 1330, cpItem, ltConstants},
                {"lbType", 1331, cpItem, ltOperators},
                {"lbType", 1332, cpItem, ltFunctions}},
               GetString);
  const QString validate = GetString(LangShift, kValidateTextId);
  btnValidate->setText(validate.isEmpty() ? QString::fromLatin1(kValidateCaption) : validate);

  // Row -1, as on the first fill, becomes 0, so the data sources entry opens first.
  const int type = std::max(0, lbType->currentRow());
  const int subType = lbSubType->currentRow();
  FillLists();
  {
    // Signals are blocked while the row is restored, so lbTypeClick runs only once, explicitly,
    // below.
    const QSignalBlocker blocker(lbType);
    lbType->setCurrentRow(type);
  }
  lbTypeClick();
  // Row 0 is what lbTypeClick already selects, so only a later row that still exists in the new
  // list is restored.
  if (subType > 0 && subType < lbSubType->count()) {
    {
      const QSignalBlocker blocker(lbSubType);
      lbSubType->setCurrentRow(subType);
    }
    lbSubTypeClick();
  }
}

void TfrmExpBuilder::FillLists() {
  // An entry's position among the entries with the same tag becomes its row in lbSubType, so the
  // append order fixes which values line up under which heading.
  lstSubType.clear();
  lstValue.clear();
  for (int k = 0; k < FDatasets.size(); ++k) {
    // Dataset k is the k-th heading under ltDataSources, and its fields carry tag k, that is 0 ×
    // 10000 + k.
    lstSubType.append({FDatasets[k].Caption, ltDataSources});
    for (const QString& field : FDatasets[k].Fields) lstValue.append({field, k});
  }

  // Value tags for the three variable headings, in the order their headings are appended: 10000
  // for system data, 10001 for custom variables, 10002 for parameters.
  const int variables = ltVariables * 10000;
  lstSubType.append({GetString(LangShift, 1754), ltVariables});
  for (int k = 0; k < LXRSysDataTypeCount; ++k)
    lstValue.append({GetSysDataName(0, TLXRSysDataType(k)), variables + lvSystem});
  lstSubType.append({GetString(LangShift, 1755), ltVariables});
  for (const QString& name : FVariableNames) lstValue.append({name, variables + lvCustom});
  lstSubType.append({GetString(LangShift, 1758), ltVariables});
  for (const QString& name : FParameterNames) lstValue.append({name, variables + lvParameters});

  for (const TCodedHeading& heading : kCodedHeadings)
    lstSubType.append(DecodeExpBuilderEntry(
        CodedText(heading.Tag, GetString(LangShift, heading.TextId)), LangShift));
  // Decoding replaces the "%" markers with words in LangShift's language, so these texts change
  // with the language.
  for (const char* coded : kCodedValues)
    lstValue.append(DecodeExpBuilderEntry(QString::fromLatin1(coded), LangShift));
}

QStringList TfrmExpBuilder::FillItems(const TExpBuilderEntries& Source, int Tag) {
  QStringList items;
  for (const TExpBuilderEntry& entry : Source)
    if (entry.Tag == Tag) items << entry.Text;
  return items;
}

// Signals are blocked while refilling, so clear and setCurrentRow do not each call lbSubTypeClick;
// it runs once, after.
void TfrmExpBuilder::lbTypeClick() {
  {
    const QSignalBlocker blocker(lbSubType);
    lbSubType->clear();
    lbSubType->addItems(FillItems(lstSubType, lbType->currentRow()));
    if (lbSubType->count() > 0) lbSubType->setCurrentRow(0);
  }
  lbSubTypeClick();
}

void TfrmExpBuilder::lbSubTypeClick() {
  QStringList items;
  // With no row chosen in either list, the value list is emptied.
  if (lbType->currentRow() >= 0 && lbSubType->currentRow() >= 0)
    items = FillItems(lstValue, lbType->currentRow() * 10000 + lbSubType->currentRow());
  // Sorted case-insensitively for display; the sort is stable, so entries that differ only in case
  // keep their list order.
  std::stable_sort(items.begin(), items.end(), [](const QString& a, const QString& b) {
    return QString::compare(a, b, Qt::CaseInsensitive) < 0;
  });
  {
    const QSignalBlocker blocker(lbValue);
    lbValue->clear();
    lbValue->addItems(items);
    if (lbValue->count() > 0) lbValue->setCurrentRow(0);
  }
  lbValueClick();
}

void TfrmExpBuilder::lbValueClick() {
  const QListWidgetItem* item = lbValue->currentItem();
  lblHint->setText(item ? item->text() : QString());
}

void TfrmExpBuilder::ValueAdd(QAbstractButton* Sender) {
  QString text;
  if (Sender) {
    // Button captions are inserted as they stand, so " AND " brings its own blanks and "(" none.
    text = Sender->text();
  } else {
    const QListWidgetItem* value = lbValue->currentItem();
    if (!value) return;
    const QListWidgetItem* dataset = lbSubType->currentItem();
    // Only a field under a data sources heading is bracketed with its dataset caption; dataset
    // Orders and field Total give "[Orders.Total]". Every other value is padded with one blank on
    // each side.
    if (lbType->currentRow() == ltDataSources && dataset)
      text = QStringLiteral("[%1.%2]").arg(dataset->text(), value->text());
    else
      text = QLatin1Char(' ') + value->text() + QLatin1Char(' ');
  }
  // insertText replaces the selection. Setting the cursor back leaves the caret after the inserted
  // text, and focus returns to the memo after a list double click.
  QTextCursor cursor = memoExpression->textCursor();
  cursor.insertText(text);
  memoExpression->setTextCursor(cursor);
  memoExpression->setFocus();
}

void TfrmExpBuilder::ValueAddFromList() {
  ValueAdd(nullptr);
}

void TfrmExpBuilder::btnValidateClick() {
  RunGuarded(this, [this] {
    // Evaluated with FDataManager and LXRGetVariable as the name handler, so names resolve to the
    // sample values gathered in SetSources.
    EvaluateValue(FDataManager, memoExpression->toPlainText(),
                  [this](TObject* Sender, const QString& Name, bool& Accept, TFieldType& Type,
                         Variant& Value) { LXRGetVariable(Sender, Name, Accept, Type, Value); });
    // Reached only when EvaluateValue returns; anything it raises skips this message and is left
    // to RunGuarded.
    ShowMessageBox(this, QString::fromLatin1(kValidMessage), windowTitle(), mbiInformation);
  });
}

Variant TfrmExpBuilder::GetSysDataValue(TLXRSysDataType Kind) {
  switch (Kind) {
    case sdDate:
      // Date gives the whole day count of Now() as an integer and Time its fraction of a day;
      // DateTime gives Now as a date Variant.
      return Variant(int(Trunc(Now())));
    case sdTime:
      return Variant(double(Frac(Now())));
    case sdDateTime:
      return Variant::FromDate(Now());
    case sdAuthor:
    case sdReportTitle:
    case sdSubject:
    case sdKeywords:
      return Variant(QString());
    // DetailNo answers -1, BandLineNo a Variant with nothing set, and any kind not named above 1.
    case sdDetailNo:
      return Variant(-1);
    case sdBandLineNo:
      return Variant();
    default:
      return Variant(1);
  }
}

void TfrmExpBuilder::LXRGetVariable(TObject*, const QString& VariableName, bool& Accept,
                                    TFieldType& VariableType, Variant& Value) const {
  // Names are matched trimmed and upper-cased, and system data are tried before the report's
  // names.
  const QString name = UpperName(VariableName.trimmed());
  if (const int k = FindSysDataKind(name); k >= 0) {
    const auto kind = TLXRSysDataType(k);
    // One field type per system-data kind, indexed by the number FindSysDataKind returns, so its
    // order follows TLXRSysDataType's.
    static constexpr TFieldType kTypes[LXRSysDataTypeCount] = {
        ftDate,    ftTime,    ftDateTime, ftString,  ftString,  ftString,  ftString, ftInteger,
        ftInteger, ftInteger, ftInteger,  ftInteger, ftInteger, ftInteger, ftInteger};
    Accept = true;
    VariableType = kTypes[k];
    Value = GetSysDataValue(kind);
    return;
  }
  // The first match wins, and parameters come first in FNames. A parameter also matches by its
  // non-empty label. With no match, Accept and the outputs stay as the caller set them.
  for (const TExpBuilderName& known : FNames) {
    if (IsUpperNameOf(name, known.Name) ||
        (!known.Label.isEmpty() && IsUpperNameOf(name, known.Label))) {
      Accept = true;
      VariableType = known.FieldType;
      Value = known.Value;
      return;
    }
  }
}

// --- Opening -----------------------------------------------------------------------------------

bool ExpressionBuilder(QString& Expression, int LangShift, TLXRDataManager* DataManager,
                       TCollection* Variables, TCollection* Parameters) {
  // Owned here; the window the user works in keeps it in front.
  TfrmExpBuilder form(QApplication::activeWindow());
  // LangShift must be set before SetSources, whose refill of the lists uses it.
  form.LangShift = LangShift;
  form.SetSources(DataManager, Variables, Parameters);
  form.memoExpression->setPlainText(Expression);
  // Any result but mrOk, Cancel or closing the window, leaves Expression unchanged.
  if (RunModal(&form) != mrOk) return false;
  Expression = form.memoExpression->toPlainText();
  return true;
}

}  // namespace lxr
