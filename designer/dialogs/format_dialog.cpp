/*
 * Implements the display-format dialog, which builds a format code from controls grouped by
 * family: text, number, currency, date and time. State reads every control into a
 * TFormatDialogState, and WriteFormatDialogState turns that into the code shown read-only in
 * edFormat. Going the other way, FormShow parses edFormat with ReadFormatDialogState, and
 * ShowState writes the result back into the controls. ShowState holds FLoading while it does so,
 * then refreshes the pages and panels itself. Nearly every control change calls UpdateSample,
 * which rebuilds the code and formats a sample value with it. The order of calls in
 * EditDisplayFormat matters: LangShift, then UpdateStrings, then SetFormat, then ShowModal, then
 * GetFormat.
 */
#include "designer/dialogs/format_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QShowEvent>
#include <QTabWidget>
#include <cmath>
#include <limits>

#include "engine/display_format.h"
#include "engine/texts.h"
#include "engine/ui/widget_utils.h"
#include "engine/utils.h"

namespace lxr {

namespace {

// Wide and high enough for the longest texts of every language: the number page's check boxes
// stand in two rows.
constexpr int kClientWidth = 476;
constexpr int kClientHeight = 293;
// The family radio buttons' Tags; TFormatFamily's values.
constexpr int kCharacterTag = 1, kNumberTag = 2, kDateTimeTag = 3;
// The text the sample of the text family shows.
constexpr int kTextSampleId = 1395;

// A non-editable combo 21 pixels high with the items in the given order; the state stores the
// chosen item's index, so the order is part of the meaning.
QComboBox* CreateList(QWidget* parent, const char* name, int x, int y, int w,
                      const QStringList& items) {
  auto* combo = CreateControl<QComboBox>(parent, name, x, y, w, 21);
  combo->setEditable(false);
  combo->addItems(items);
  return combo;
}

QLineEdit* CreateSeparatorEdit(QWidget* parent, const char* name, int x, int y) {
  auto* edit = CreateControl<QLineEdit>(parent, name, x, y, 24, 21);
  // The codes keep one character of a separator.
  edit->setMaxLength(1);
  return edit;
}

// A label 16 pixels high, its caption set by FillStringsFromRes.
QLabel* CreateLabel(QWidget* parent, const char* name, int x, int y, int w) {
  return CreateControl<QLabel>(parent, name, x, y, w, 16);
}

// Adds a tab with an empty title, which FillStringsFromRes fills; after addTab the tab widget owns
// the page.
QWidget* CreatePage(QTabWidget* tabs, const char* name) {
  auto* page = new QWidget;
  page->setObjectName(QLatin1String(name));
  tabs->addTab(page, QString());
  return page;
}

// setTabVisible hides a tab without removing it, so each page keeps its index even while hidden.
int PageIndex(QTabWidget* tabs, QWidget* page) {
  return tabs->indexOf(page);
}

// An index outside the items clears the selection instead of leaving the previous one. For
// example, index 12 on the ten-entry decimals list shows nothing chosen.
void SetList(QComboBox* combo, int index) {
  combo->setCurrentIndex(index >= 0 && index < combo->count() ? index : -1);
}

// FillStringsFromRes replaces the third item's English caption in every list built from this one.
const QStringList kNoneOfThree = {"1", "01", "None"};

// "¤" marks where the currency symbol goes; ShowSymbolIn replaces it as the symbol is typed.
const QStringList kCurrencyPositions = {"¤1", "1¤", "¤ 1", "1 ¤"};
const QStringList kNegCurrencyPositions = {"(¤1)", "-¤1",  "¤-1",   "¤1-",  "(1¤)", "-1¤",
                                           "1-¤",  "1¤-",  "-1 ¤",  "-¤ 1", "1 ¤-", "¤ 1-",
                                           "¤ -1", "1- ¤", "(¤ 1)", "(1 ¤)"};
// Here "¤" marks where the AM designator goes.
const QStringList kAMPMPositions = {"¤ 02:14", "02:14 ¤"};

// The items of Combo from Patterns with "¤" standing for Symbol (kept while Symbol is empty).
void ShowSymbolIn(QComboBox* combo, const QStringList& patterns, const QString& symbol) {
  // Stops at the shorter of the two lists. A copy of each pattern is edited, so the patterns
  // themselves keep "¤"; with symbol "EUR", "¤ 1" shows as "EUR 1".
  for (int i = 0; i < patterns.size() && i < combo->count(); ++i)
    combo->setItemText(i,
                       symbol.isEmpty() ? patterns[i] : QString(patterns[i]).replace(u'¤', symbol));
}

}  // namespace

TfrmFormat::TfrmFormat(QWidget* parent)
    : TLXForm(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  setObjectName(QStringLiteral("frmFormat"));
  setModal(true);

  lblFormat = CreateLabel(this, "lblFormat", 8, 10, 52);
  edFormat = CreateControl<QLineEdit>(this, "edFormat", 62, 6, 406, 21);
  // The code is only built from the other controls, never typed. The raised maximum lifts
  // QLineEdit's default limit of 32767 characters.
  edFormat->setReadOnly(true);
  edFormat->setMaxLength(std::numeric_limits<int>::max());

  rbCharacter = CreateControl<QRadioButton>(this, "rbCharacter", 8, 32, 150, 18);
  // rbCharacterClick reads this Tag property to choose the pages.
  rbCharacter->setProperty("Tag", kCharacterTag);
  rbCharacter->setChecked(true);
  rbNumber = CreateControl<QRadioButton>(this, "rbNumber", 164, 32, 150, 18);
  rbNumber->setProperty("Tag", kNumberTag);
  rbDateTime = CreateControl<QRadioButton>(this, "rbDateTime", 320, 32, 148, 18);
  rbDateTime->setProperty("Tag", kDateTimeTag);

  pcFormat = CreateControl<QTabWidget>(this, "pcFormat", 8, 54, 460, 168);

  // Text.
  tsString = CreatePage(pcFormat, "tsString");
  rbStringNone = CreateControl<QRadioButton>(tsString, "rbStringNone", 8, 6, 176, 18);
  rbStringNone->setChecked(true);
  rbUpperCase = CreateControl<QRadioButton>(tsString, "rbUpperCase", 8, 28, 176, 18);
  rbLowerCase = CreateControl<QRadioButton>(tsString, "rbLowerCase", 8, 50, 176, 18);
  rbProperCase = CreateControl<QRadioButton>(tsString, "rbProperCase", 8, 72, 176, 18);
  cbTrim = CreateControl<QCheckBox>(tsString, "cbTrim", 196, 6, 200, 18);
  lblStrCustomMask = CreateLabel(tsString, "lblStrCustomMask", 196, 32, 200);
  edStrCustomMask = CreateControl<QLineEdit>(tsString, "edStrCustomMask", 196, 50, 200, 21);
  edStrCustomMask->setMaxLength(std::numeric_limits<int>::max());

  // Number: the three rows of the panel, the thousands and rounding beside them, and the four
  // check boxes in two rows below.
  tsNumber = CreatePage(pcFormat, "tsNumber");
  cbDefaultNumber = CreateControl<QCheckBox>(tsNumber, "cbDefaultNumber", 8, 2, 340, 18);
  // Checked means the defaults apply, so cbDefaultNumberClick disables pnlNumber.
  cbDefaultNumber->setChecked(true);
  pnlNumber = CreateControl<QWidget>(tsNumber, "pnlNumber", 8, 22, 446, 74);
  lblDecimals = CreateLabel(pnlNumber, "lblDecimals", 0, 3, 146);
  cbDecimals = CreateList(pnlNumber, "cbDecimals", 148, 0, 50,
                          {"0", "1", "2", "3", "4", "5", "6", "7", "8", "9"});
  lblNegatives = CreateLabel(pnlNumber, "lblNegatives", 0, 27, 146);
  cbNegatives =
      CreateList(pnlNumber, "cbNegatives", 148, 24, 60, {"None", "-123", "123-", "(123)"});
  lblDecimalSeparator = CreateLabel(pnlNumber, "lblDecimalSeparator", 0, 51, 146);
  edDecimalSeparator = CreateSeparatorEdit(pnlNumber, "edDecimalSeparator", 148, 48);
  cbThousands = CreateControl<QCheckBox>(pnlNumber, "cbThousands", 216, 1, 204, 18);
  edThousandSeparator = CreateSeparatorEdit(pnlNumber, "edThousandSeparator", 422, 0);
  gbRoundBy = CreateControl<QGroupBox>(pnlNumber, "gbRoundBy", 216, 24, 168, 48);
  cbRoundBy = CreateList(gbRoundBy, "cbRoundBy", 8, 20, 152, RoundByItems());
  cbBlankZero = CreateControl<QCheckBox>(tsNumber, "cbBlankZero", 8, 100, 200, 18);
  cbLeadingZeros = CreateControl<QCheckBox>(tsNumber, "cbLeadingZeros", 224, 100, 200, 18);
  cbScientific = CreateControl<QCheckBox>(tsNumber, "cbScientific", 8, 120, 200, 18);
  cbCurrencySign = CreateControl<QCheckBox>(tsNumber, "cbCurrencySign", 224, 120, 200, 18);

  // Currency.
  tsCurrency = CreatePage(pcFormat, "tsCurrency");
  cbDefaultCurrency = CreateControl<QCheckBox>(tsCurrency, "cbDefaultCurrency", 8, 2, 340, 18);
  cbDefaultCurrency->setChecked(true);
  pnlCurrency = CreateControl<QWidget>(tsCurrency, "pnlCurrency", 8, 24, 440, 90);
  lblCurrencySymbol = CreateLabel(pnlCurrency, "lblCurrencySymbol", 0, 3, 240);
  edCurrencySymbol = CreateControl<QLineEdit>(pnlCurrency, "edCurrencySymbol", 244, 0, 60, 21);
  lblCurrencyPosition1 = CreateLabel(pnlCurrency, "lblCurrencyPosition1", 0, 29, 240);
  cbCurrencyPosition1 =
      CreateList(pnlCurrency, "cbCurrencyPosition1", 244, 26, 100, kCurrencyPositions);
  lblCurrencyPosition2 = CreateLabel(pnlCurrency, "lblCurrencyPosition2", 0, 55, 240);
  cbCurrencyPosition2 =
      CreateList(pnlCurrency, "cbCurrencyPosition2", 244, 52, 100, kNegCurrencyPositions);

  // Date.
  tsDate = CreatePage(pcFormat, "tsDate");
  // Item 2, "Custom", is the one that enables pnlDate in cbDateTypeChange; the same holds for
  // cbTimeType and pnlTime.
  cbDateType = CreateList(tsDate, "cbDateType", 8, 2, 200, {"Long", "Short", "Custom", "None"});
  pnlDate = CreateControl<QWidget>(tsDate, "pnlDate", 8, 26, 440, 94);
  lblDateSeparator = CreateLabel(pnlDate, "lblDateSeparator", 0, 3, 118);
  edDateSeparator = CreateSeparatorEdit(pnlDate, "edDateSeparator", 120, 0);
  lblDateOrder = CreateLabel(pnlDate, "lblDateOrder", 0, 27, 118);
  cbDateOrder =
      CreateList(pnlDate, "cbDateOrder", 120, 24, 56, {"DMY", "DYM", "MDY", "MYD", "YMD", "YDM"});
  lblDateDay = CreateLabel(pnlDate, "lblDateDay", 0, 51, 118);
  cbDateDay = CreateList(pnlDate, "cbDateDay", 120, 48, 56, kNoneOfThree);
  lblDateMonth = CreateLabel(pnlDate, "lblDateMonth", 188, 3, 60);
  cbDateMonth =
      CreateList(pnlDate, "cbDateMonth", 250, 0, 110, {"1", "01", "Jan", "January", "None"});
  lblDateYear = CreateLabel(pnlDate, "lblDateYear", 188, 27, 60);
  cbDateYear = CreateList(pnlDate, "cbDateYear", 250, 24, 110, {"99", "1999", "None"});
  gbDateDW = CreateControl<QGroupBox>(pnlDate, "gbDateDW", 182, 48, 240, 44);
  cbDateDW = CreateList(gbDateDW, "cbDateDW", 6, 18, 108, {"Short Name", "Long Name", "None"});
  lblDWSeparator = CreateLabel(gbDateDW, "lblDWSeparator", 118, 21, 88);
  edDWSeparator = CreateSeparatorEdit(gbDateDW, "edDWSeparator", 208, 18);

  // Time.
  tsTime = CreatePage(pcFormat, "tsTime");
  cbTimeType = CreateList(tsTime, "cbTimeType", 8, 2, 200, {"Long", "Short", "Custom", "None"});
  pnlTime = CreateControl<QWidget>(tsTime, "pnlTime", 8, 26, 440, 94);
  rbHour24 = CreateControl<QRadioButton>(pnlTime, "rbHour24", 0, 0, 122, 18);
  rbHour24->setChecked(true);
  rbHour12 = CreateControl<QRadioButton>(pnlTime, "rbHour12", 0, 20, 122, 18);
  lblTimeSeparator = CreateLabel(pnlTime, "lblTimeSeparator", 0, 46, 122);
  edTimeSeparator = CreateSeparatorEdit(pnlTime, "edTimeSeparator", 0, 64);
  lblStringAM = CreateLabel(pnlTime, "lblStringAM", 128, 3, 124);
  edStringAM = CreateControl<QLineEdit>(pnlTime, "edStringAM", 254, 0, 50, 21);
  lblStringPM = CreateLabel(pnlTime, "lblStringPM", 128, 27, 124);
  edStringPM = CreateControl<QLineEdit>(pnlTime, "edStringPM", 254, 24, 50, 21);
  lblAMPMPosition = CreateLabel(pnlTime, "lblAMPMPosition", 128, 51, 124);
  cbAMPMPosition = CreateList(pnlTime, "cbAMPMPosition", 128, 68, 124, kAMPMPositions);
  lblTimeHour = CreateLabel(pnlTime, "lblTimeHour", 314, 3, 56);
  cbTimeHour = CreateList(pnlTime, "cbTimeHour", 372, 0, 58, kNoneOfThree);
  lblTimeMinute = CreateLabel(pnlTime, "lblTimeMinute", 314, 27, 56);
  cbTimeMinute = CreateList(pnlTime, "cbTimeMinute", 372, 24, 58, kNoneOfThree);
  lblTimeSecond = CreateLabel(pnlTime, "lblTimeSecond", 314, 51, 56);
  cbTimeSecond = CreateList(pnlTime, "cbTimeSecond", 372, 48, 58, kNoneOfThree);

  gbSample = CreateControl<QGroupBox>(this, "gbSample", 8, 226, 370, 60);
  // The sample's width is the number of digits a number sample pads to (SetSampleText).
  lblSample = CreateControl<QLabel>(gbSample, "lblSample", 55, 20, 260, 32);
  lblSample->setAlignment(Qt::AlignCenter);
  QFont bold = lblSample->font();
  bold.setBold(true);
  lblSample->setFont(bold);
  lblSample->setStyleSheet(QStringLiteral("color: navy"));
  // The form watches the label so that a click on it refreshes the sample, through eventFilter.
  lblSample->installEventFilter(this);
  btnOk = CreateControl<QPushButton>(this, "btnOk", 386, 230, 82, 25);
  // OK has no modal result of its own: btnOkClick writes the final code into edFormat, then ends
  // the run.
  btnOk->setDefault(true);
  btnCancel = CreateControl<QPushButton>(this, "btnCancel", 386, 261, 82, 25);
  SetModalResult(btnCancel, mrCancel);

  // Every handler runs guarded: nothing a handler raises passes on into the event loop.
  auto on = [this](auto* sender, auto signal, std::function<void()> handler) {
    connect(sender, signal, this, [this, handler] { RunGuarded(this, handler); });
  };
  // Connected on clicked, which only the user raises. ShowState's setChecked therefore does not
  // switch pages, and ShowState calls rbCharacterClick itself.
  for (QRadioButton* rb : {rbCharacter, rbNumber, rbDateTime})
    on(rb, &QRadioButton::clicked, [this, rb] { rbCharacterClick(rb); });
  on(cbCurrencySign, &QCheckBox::toggled, [this] { cbCurrencySignClick(); });
  on(cbDefaultNumber, &QCheckBox::toggled, [this] { cbDefaultNumberClick(cbDefaultNumber); });
  on(cbDefaultCurrency, &QCheckBox::toggled, [this] { cbDefaultNumberClick(cbDefaultCurrency); });
  on(cbDateType, &QComboBox::currentIndexChanged, [this] { cbDateTypeChange(); });
  on(cbTimeType, &QComboBox::currentIndexChanged, [this] { cbTimeTypeChange(); });
  // toggled fires on programmatic changes too; while ShowState runs, FLoading keeps these from
  // rebuilding the sample.
  for (QRadioButton* rb :
       {rbStringNone, rbUpperCase, rbLowerCase, rbProperCase, rbHour24, rbHour12})
    on(rb, &QRadioButton::toggled, [this] { UpdateSample(); });
  for (QCheckBox* cb : {cbTrim, cbThousands, cbBlankZero, cbLeadingZeros, cbScientific})
    on(cb, &QCheckBox::toggled, [this] { UpdateSample(); });
  for (QComboBox* cb : {cbDecimals, cbNegatives, cbRoundBy, cbCurrencyPosition1,
                        cbCurrencyPosition2, cbDateOrder, cbDateDay, cbDateMonth, cbDateYear,
                        cbDateDW, cbAMPMPosition, cbTimeHour, cbTimeMinute, cbTimeSecond})
    on(cb, &QComboBox::currentIndexChanged, [this] { UpdateSample(); });
  for (QLineEdit* ed : {edDecimalSeparator, edThousandSeparator, edCurrencySymbol, edDateSeparator,
                        edDWSeparator, edStringAM, edStringPM, edTimeSeparator})
    on(ed, &QLineEdit::textChanged, [this] { UpdateSample(); });
  // The position lists show the symbol and the designator as they are typed.
  on(edCurrencySymbol, &QLineEdit::textChanged, [this] {
    ShowSymbolIn(cbCurrencyPosition1, kCurrencyPositions, edCurrencySymbol->text());
    ShowSymbolIn(cbCurrencyPosition2, kNegCurrencyPositions, edCurrencySymbol->text());
  });
  on(edStringAM, &QLineEdit::textChanged,
     [this] { ShowSymbolIn(cbAMPMPosition, kAMPMPositions, edStringAM->text()); });
  // The mask refreshes the sample only when editing finishes, on Enter or when focus leaves, not
  // on each keystroke.
  on(edStrCustomMask, &QLineEdit::editingFinished, [this] { UpdateSample(); });
  on(btnOk, &QPushButton::clicked, [this] { btnOkClick(); });

  // The default state shown here is reset again by EditDisplayFormat's own UpdateStrings once
  // LangShift is set.
  SetClientSize(kClientWidth, kClientHeight);
  UpdateStrings();
  CenterOnScreen();
}

TfrmFormat::~TfrmFormat() = default;

// Only stores the code in edFormat; the controls take it up in FormShow when the dialog is shown.
void TfrmFormat::SetFormat(const QString& strFormat) {
  ShowFormat(strFormat);
}

// Rebuilds the code from the controls and shows it, so edFormat and the returned text always agree
// with the current controls.
QString TfrmFormat::GetFormat() {
  ShowFormat(GetFormatString());
  return edFormat->text();
}

void TfrmFormat::ShowFormat(const QString& format) {
  edFormat->setText(format);
  // The codes are read from their start.
  edFormat->setCursorPosition(0);
}

QString TfrmFormat::GetFormatString() const {
  return WriteFormatDialogState(State());
}

// Besides the captions, this replaces the English items of several lists by index, for example
// cbDateType's four entries.
void TfrmFormat::FillStringsFromRes() {
  FillCaptions(this, LangShift,
               {{"frmFormat", 1370},
                {"lblFormat", 1162},
                {"gbSample", 1371},
                {"cbDefaultNumber", 1373},
                {"cbDefaultCurrency", 1373},
                {"rbCharacter", 1380},
                {"rbNumber", 1381},
                {"rbDateTime", 1382},
                {"rbStringNone", 1372},
                {"rbUpperCase", 1391},
                {"rbLowerCase", 1392},
                {"rbProperCase", 1393},
                {"cbTrim", 1394},
                {"lblStrCustomMask", 1376},
                {"lblDecimals", 1401},
                {"lblNegatives", 1402},
                {"cbNegatives", 1372, cpItem, 0},
                {"lblDecimalSeparator", 1403},
                {"cbThousands", 1404},
                {"gbRoundBy", 1405},
                {"cbBlankZero", 1410},
                {"cbLeadingZeros", 1411},
                {"cbScientific", 1412},
                {"cbCurrencySign", 1413},
                {"lblCurrencySymbol", 1421},
                {"lblCurrencyPosition1", 1422},
                {"lblCurrencyPosition2", 1423},
                {"cbDateType", 1374, cpItem, 0},
                {"cbDateType", 1375, cpItem, 1},
                {"cbDateType", 1376, cpItem, 2},
                {"cbDateType", 1372, cpItem, 3},
                {"cbTimeType", 1374, cpItem, 0},
                {"cbTimeType", 1375, cpItem, 1},
                {"cbTimeType", 1376, cpItem, 2},
                {"cbTimeType", 1372, cpItem, 3},
                {"lblDateSeparator", 1431},
                {"lblDateOrder", 1432},
                {"lblDateDay", 1433},
                {"lblDateMonth", 1434},
                {"lblDateYear", 1435},
                {"cbDateDay", 1372, cpItem, 2},
                {"cbDateMonth", 1372, cpItem, 4},
                {"cbDateYear", 1372, cpItem, 2},
                {"cbTimeHour", 1372, cpItem, 2},
                {"cbTimeMinute", 1372, cpItem, 2},
                {"cbTimeSecond", 1372, cpItem, 2},
                {"gbDateDW", 1436},
                {"cbDateDW", 1378, cpItem, 0},
                {"cbDateDW", 1377, cpItem, 1},
                {"cbDateDW", 1372, cpItem, 2},
                {"lblDWSeparator", 1437},
                {"rbHour24", 1441},
                {"rbHour12", 1442},
                {"lblStringAM", 1443},
                {"lblStringPM", 1444},
                {"lblAMPMPosition", 1445},
                {"lblTimeSeparator", 1446},
                {"lblTimeHour", 1447},
                {"lblTimeMinute", 1448},
                {"lblTimeSecond", 1449},
                {"btnOk", 1103},
                {"btnCancel", 1104}},
               GetString);
  // The pages are no controls of their own captions: their tabs carry them.
  const std::pair<QWidget*, int> pages[] = {
      {tsString, 1390}, {tsNumber, 1400}, {tsCurrency, 1420}, {tsDate, 1430}, {tsTime, 1440}};
  // Tab titles are set by the page's index in pcFormat.
  for (const auto& [page, id] : pages)
    pcFormat->setTabText(PageIndex(pcFormat, page), GetString(LangShift, id));
}

void TfrmFormat::UpdateStrings() {
  FillStringsFromRes();
  // The controls start from the defaults derived from the current format settings and
  // GetIDigits().
  ShowState(DefaultFormatDialogState(FormatSettings(), GetIDigits()));
}

TFormatDialogState TfrmFormat::State() const {
  TFormatDialogState s;
  // With no family button checked, Character is assumed; the case buttons fall back to None in the
  // same way.
  s.Family = rbNumber->isChecked()     ? TFormatFamily::Number
             : rbDateTime->isChecked() ? TFormatFamily::DateTime
                                       : TFormatFamily::Character;
  s.Case = rbUpperCase->isChecked()    ? TFormatCase::Upper
           : rbLowerCase->isChecked()  ? TFormatCase::Lower
           : rbProperCase->isChecked() ? TFormatCase::Proper
                                       : TFormatCase::None;
  s.Trim = cbTrim->isChecked();
  s.Mask = edStrCustomMask->text();
  s.DefaultNumber = cbDefaultNumber->isChecked();
  // A combo with nothing chosen gives -1 here, and SetList maps that back to no selection.
  s.Decimals = cbDecimals->currentIndex();
  s.Negatives = cbNegatives->currentIndex();
  s.DecimalSeparator = edDecimalSeparator->text();
  s.Thousands = cbThousands->isChecked();
  s.ThousandSeparator = edThousandSeparator->text();
  s.RoundBy = cbRoundBy->currentIndex();
  s.BlankZero = cbBlankZero->isChecked();
  s.LeadingZeros = cbLeadingZeros->isChecked();
  s.Scientific = cbScientific->isChecked();
  s.CurrencySign = cbCurrencySign->isChecked();
  s.DefaultCurrency = cbDefaultCurrency->isChecked();
  s.CurrencySymbol = edCurrencySymbol->text();
  s.CurrencyPosition1 = cbCurrencyPosition1->currentIndex();
  s.CurrencyPosition2 = cbCurrencyPosition2->currentIndex();
  s.DateType = cbDateType->currentIndex();
  s.DateSeparator = edDateSeparator->text();
  s.DateOrder = cbDateOrder->currentIndex();
  s.DateDay = cbDateDay->currentIndex();
  s.DateMonth = cbDateMonth->currentIndex();
  s.DateYear = cbDateYear->currentIndex();
  s.DateDW = cbDateDW->currentIndex();
  s.DWSeparator = edDWSeparator->text();
  s.TimeType = cbTimeType->currentIndex();
  s.Hour12 = rbHour12->isChecked();
  s.StringAM = edStringAM->text();
  s.StringPM = edStringPM->text();
  s.AMPMPosition = cbAMPMPosition->currentIndex();
  s.TimeSeparator = edTimeSeparator->text();
  s.TimeHour = cbTimeHour->currentIndex();
  s.TimeMinute = cbTimeMinute->currentIndex();
  s.TimeSecond = cbTimeSecond->currentIndex();
  return s;
}

void TfrmFormat::ShowState(const TFormatDialogState& s) {
  // Without FLoading, each setter below would fire UpdateSample, which rebuilds the code into
  // edFormat from half-set controls and so overwrites the text being read.
  FLoading = true;
  QRadioButton* family = s.Family == TFormatFamily::Number     ? rbNumber
                         : s.Family == TFormatFamily::DateTime ? rbDateTime
                                                               : rbCharacter;
  // setChecked does not emit clicked, so the pages are switched by the rbCharacterClick call at
  // the end.
  family->setChecked(true);
  QRadioButton* caseButton = s.Case == TFormatCase::Upper    ? rbUpperCase
                             : s.Case == TFormatCase::Lower  ? rbLowerCase
                             : s.Case == TFormatCase::Proper ? rbProperCase
                                                             : rbStringNone;
  caseButton->setChecked(true);
  cbTrim->setChecked(s.Trim);
  edStrCustomMask->setText(s.Mask);
  cbDefaultNumber->setChecked(s.DefaultNumber);
  SetList(cbDecimals, s.Decimals);
  SetList(cbNegatives, s.Negatives);
  edDecimalSeparator->setText(s.DecimalSeparator);
  cbThousands->setChecked(s.Thousands);
  edThousandSeparator->setText(s.ThousandSeparator);
  SetList(cbRoundBy, s.RoundBy);
  cbBlankZero->setChecked(s.BlankZero);
  cbLeadingZeros->setChecked(s.LeadingZeros);
  cbScientific->setChecked(s.Scientific);
  cbCurrencySign->setChecked(s.CurrencySign);
  cbDefaultCurrency->setChecked(s.DefaultCurrency);
  edCurrencySymbol->setText(s.CurrencySymbol);
  SetList(cbCurrencyPosition1, s.CurrencyPosition1);
  SetList(cbCurrencyPosition2, s.CurrencyPosition2);
  SetList(cbDateType, s.DateType);
  edDateSeparator->setText(s.DateSeparator);
  SetList(cbDateOrder, s.DateOrder);
  SetList(cbDateDay, s.DateDay);
  SetList(cbDateMonth, s.DateMonth);
  SetList(cbDateYear, s.DateYear);
  SetList(cbDateDW, s.DateDW);
  edDWSeparator->setText(s.DWSeparator);
  SetList(cbTimeType, s.TimeType);
  (s.Hour12 ? rbHour12 : rbHour24)->setChecked(true);
  edStringAM->setText(s.StringAM);
  edStringPM->setText(s.StringPM);
  SetList(cbAMPMPosition, s.AMPMPosition);
  edTimeSeparator->setText(s.TimeSeparator);
  SetList(cbTimeHour, s.TimeHour);
  SetList(cbTimeMinute, s.TimeMinute);
  SetList(cbTimeSecond, s.TimeSecond);
  FLoading = false;
  // A control already in its state sends nothing; the pages and panels follow all the same.
  cbDefaultNumberClick(cbDefaultNumber);
  cbDefaultNumberClick(cbDefaultCurrency);
  cbDateTypeChange();
  cbTimeTypeChange();
  // Runs last, so the final UpdateSample sees every control set.
  rbCharacterClick(family);
}

void TfrmFormat::FormShow() {
  // An empty code leaves the controls as they are, showing the defaults from UpdateStrings.
  if (edFormat->text().isEmpty()) return;
  // The current state is the base the parser fills in, so settings the code does not mention keep
  // their present values.
  ShowState(ReadFormatDialogState(edFormat->text(), State(), FormatSettings()));
}

TModalResult TfrmFormat::ShowModal() {
  // Reads the code into the controls before the window appears; showEvent reads it again once the
  // window is shown.
  FormShow();
  return RunModal(this);
}

void TfrmFormat::showEvent(QShowEvent* event) {
  TLXForm::showEvent(event);
  // Reading the format again gives the same controls; a window brought back keeps its edits.
  if (!event->spontaneous()) RunGuarded(this, [this] { FormShow(); });
}

bool TfrmFormat::eventFilter(QObject* watched, QEvent* event) {
  if (watched == lblSample && event->type() == QEvent::MouseButtonRelease)
    RunGuarded(this, [this] { lblSampleClick(); });
  // Passes the event on unchanged, so the label still receives its click.
  return TLXForm::eventFilter(watched, event);
}

void TfrmFormat::rbCharacterClick(QRadioButton* Sender) {
  // A null sender gives tag 0, which hides every tab and leaves tsString current. With Number and
  // the currency sign both checked, tsNumber and tsCurrency show and tsNumber becomes current.
  const int tag = Sender ? Sender->property("Tag").toInt() : 0;
  pcFormat->setTabVisible(PageIndex(pcFormat, tsString), tag == kCharacterTag);
  pcFormat->setTabVisible(PageIndex(pcFormat, tsNumber), tag == kNumberTag);
  pcFormat->setTabVisible(PageIndex(pcFormat, tsCurrency),
                          tag == kNumberTag && cbCurrencySign->isChecked());
  pcFormat->setTabVisible(PageIndex(pcFormat, tsDate), tag == kDateTimeTag);
  pcFormat->setTabVisible(PageIndex(pcFormat, tsTime), tag == kDateTimeTag);
  QWidget* page = tag == kNumberTag ? tsNumber : tag == kDateTimeTag ? tsDate : tsString;
  pcFormat->setCurrentWidget(page);
  UpdateSample();
}

// The currency page shows only for the number family with the currency sign checked.
void TfrmFormat::cbCurrencySignClick() {
  pcFormat->setTabVisible(PageIndex(pcFormat, tsCurrency),
                          rbNumber->isChecked() && cbCurrencySign->isChecked());
  UpdateSample();
}

void TfrmFormat::cbDefaultNumberClick(QCheckBox* Sender) {
  QWidget* panel = Sender == cbDefaultCurrency ? pnlCurrency : pnlNumber;
  // A checked "default" box disables its panel of detail settings.
  panel->setEnabled(!Sender->isChecked());
  SetPanelEnabled(panel);
  UpdateSample();
}

void TfrmFormat::cbDateTypeChange() {
  // Index 2 is "Custom" in the list order Long, Short, Custom, None.
  pnlDate->setEnabled(cbDateType->currentIndex() == 2);
  SetPanelEnabled(pnlDate);
  UpdateSample();
}

void TfrmFormat::cbTimeTypeChange() {
  pnlTime->setEnabled(cbTimeType->currentIndex() == 2);
  SetPanelEnabled(pnlTime);
  UpdateSample();
}

void TfrmFormat::UpdateSample() {
  // Quiet while ShowState fills the controls.
  if (!FLoading) SetSampleText();
}

void TfrmFormat::lblSampleClick() {
  UpdateSample();
}

void TfrmFormat::btnOkClick() {
  // The code is written once more from the controls so that edFormat holds the final state;
  // done(mrOk) then ends RunModal with OK.
  ShowFormat(GetFormatString());
  done(int(mrOk));
}

void TfrmFormat::SetSampleText() {
  // GetFormat also writes the code into edFormat, so the format line follows every change live.
  const QString format = GetFormat();
  QString value;
  int len = 0;
  if (rbCharacter->isChecked()) {
    value = GetString(LangShift, kTextSampleId);
  } else if (rbNumber->isChecked()) {
    // The number sample is a fixed negative integer.
    value = QStringLiteral("-19710214");
    // How many "0" fit the label, for leading zeros.
    const int zero = QFontMetrics(lblSample->font()).horizontalAdvance(u'0');
    // For example, a 260-pixel label with a '0' 8 pixels wide gives 32.5, which nearbyint rounds
    // to 32 under the default round-to-even mode. A zero advance gives no padding.
    len = zero > 0 ? int(std::nearbyint(double(lblSample->width()) / zero)) : 0;
  } else if (rbDateTime->isChecked()) {
    // 14 February 1971, 22:01:26.
    value = QStringLiteral("25978") + FormatSettings().DecimalSeparator + QStringLiteral("9176666");
  } else {
    // With no family checked, the sample is blank.
    lblSample->clear();
    return;
  }
  // The interpreter gives the value unchanged for what it cannot format.
  lblSample->setText(GetTextByFormat(value, format, len));
}

bool EditDisplayFormat(QString& Format, int LangShift, QWidget* Owner) {
  // The form lives on the stack for the one modal run.
  TfrmFormat form(Owner);
  form.LangShift = LangShift;
  // Runs after LangShift is set so the captions come out in that language; it also resets the
  // controls to defaults before the code is read.
  form.UpdateStrings();
  form.SetFormat(Format);
  // Any result but mrOk leaves Format unchanged.
  if (form.ShowModal() != mrOk) return false;
  Format = form.GetFormat();
  return true;
}

}  // namespace lxr
