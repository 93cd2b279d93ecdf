/*
 * Adds a band's own settings to the common object dialog and maps them between the band and
 * TBandSettings without widgets. BeforeEditProperties lets the base load the common settings, then
 * fills the dataset, type and expression lists and shows the row the type needs. cbBandTypeChange
 * switches that row as the type list changes. AfterEditProperties stores the common settings
 * first, then ApplyBandSettings writes the band's own, and the designer is told the band changed.
 */
#include "designer/editors/band_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTabWidget>
#include <limits>

#include "designer/dialogs/print_when_dialog.h"
#include "designer/widgets/control_support.h"
#include "designer/widgets/expression_list.h"
#include "engine/band.h"
#include "engine/data_manager.h"
#include "engine/report.h"
#include "engine/texts.h"
#include "platform/core/strings.h"
#include "platform/data/dataset.h"

namespace lxr {

namespace {

// Taller than the common dialog: the band group and the outline row take the place of the
// hidden position group and more.
constexpr int kClientHeight = 306;
// Item i of the type list stands for ordinal i + 1, so the list holds the types of ordinals 1 up
// to btSubDetail's, and its count equals btSubDetail's ordinal.
constexpr int kTypeCount = int(btSubDetail);
// Item i's text is string 1051 + i, so the type texts must be consecutive in the string table in
// type order.
constexpr int kFirstTypeText = 1051;

}  // namespace

// ---------------------------------------------------------------------------------------------
// Object and plain settings

TBandRow BandRowOf(TBandType BandType) {
  // Group headers and footers show the group expression row, sub-detail bands the dataset row, and
  // every other type neither.
  if (BandType == btGroupHeader || BandType == btGroupFooter) return brExpression;
  if (BandType == btSubDetail) return brDataset;
  return brNone;
}

// For example, with a LangShift of 0, item 0 reads string 1051 and the last item reads string 1050
// + kTypeCount.
QStringList BandTypeTexts(int LangShift) {
  QStringList texts;
  for (int i = 0; i < kTypeCount; ++i) texts << GetString(LangShift, kFirstTypeText + i);
  return texts;
}

// For example, item 0 gives ordinal 1 and item kTypeCount - 1 gives btSubDetail, while -1 (no
// choice) and kTypeCount both give btNone.
TBandType BandTypeOfItem(int Item) {
  return Item >= 0 && Item < kTypeCount ? TBandType(Item + 1) : btNone;
}

// The inverse of BandTypeOfItem: ordinal n gives item n - 1.
int BandTypeItem(TBandType BandType) {
  return BandType == btNone ? -1 : int(BandType) - 1;
}

// Matches by pointer identity, not by name, so two datasets with the same name stay apart; the
// first match wins.
int TBandDatasets::IndexOf(const TDataSet* Dataset) const {
  if (!Dataset) return -1;
  for (size_t i = 0; i < Datasets.size(); ++i)
    if (Datasets[i] == Dataset) return int(i);
  return -1;
}

// Out of range, including -1 for a cleared choice, answers null, which OK stores as no dataset of
// the band's own.
TDataSet* TBandDatasets::At(int Index) const {
  return Index >= 0 && Index < int(Datasets.size()) ? Datasets[size_t(Index)] : nullptr;
}

// Names and Datasets are filled together, so combo item i names Datasets[i]. A dataset that two
// entries share is listed twice, and IndexOf finds the first. A null Manager leaves only
// BandDataset, if any.
TBandDatasets BandDatasetsOf(const TLXRDataManager* Manager, TDataSet* BandDataset) {
  TBandDatasets list;
  const auto add = [&list](TDataSet* ds) {
    list.Names << ds->Name();
    list.Datasets.push_back(ds);
  };
  if (Manager) {
    const TLXRDatasets& entries = *Manager->Datasets();
    for (int i = 0; i < entries.Count(); ++i)
      if (TDataSet* ds = entries[i]->Dataset()) add(ds);
  }
  // Unlisted it would show no choice, and OK would take the band's dataset away.
  if (BandDataset && list.IndexOf(BandDataset) < 0) add(BandDataset);
  return list;
}

// The values follow the field order of TBandSettings: type, expression, stretch, outline, dataset.
TBandSettings BandSettingsOf(const TLXRBand& Band) {
  return {Band.BandType(), Band.Expression(), Band.Stretch(), Band.OutlineExpression(),
          Band.GetDataset()};
}

// The expression is written whatever the type, so a band keeps its group expression when it leaves
// and later rejoins a group type.
bool ApplyBandSettings(const TBandSettings& Settings, TLXRBand& Band, bool KeepDisplayName) {
  Band.SetExpression(Settings.Expression);
  Band.SetStretch(Settings.Stretch);
  Band.SetOutlineExpression(Settings.OutlineExpression);
  // Compared before SetBandType, which would otherwise make the old and new types equal.
  const bool changed = Settings.BandType != Band.BandType();
  // Read before SetBandType, because giving the band a new type can replace its display name and
  // hint.
  const QString name = Band.DisplayName(), hint = Band.Hint();
  Band.SetBandType(Settings.BandType);
  // The type's generated name must not overwrite one the user has just typed.
  if (changed && KeepDisplayName) {
    Band.SetDisplayName(name);
    Band.SetHint(hint);
  }
  // Checked after the type is set, so a band that has just become a sub-detail band takes the
  // dataset, and a band of any other type keeps the one it had.
  if (Band.BandType() == btSubDetail) Band.SetDataset(Settings.Dataset);
  // Only a type change re-sorts the report's bands; a band outside a report has nothing to
  // re-sort.
  if (changed)
    if (TLXReport* report = Band.OwnerReport()) report->BandReOrder();
  return changed;
}

// ---------------------------------------------------------------------------------------------
// The form

TfrmLXRBand::TfrmLXRBand(QWidget* parent) : TfrmControl(parent) {
  // The tab control and the bevel end 16 pixels above the new bottom, and the type picture 49
  // pixels above it, keeping the places they had at the common height.
  SetClientSize(width(), kClientHeight);
  pcElement->resize(pcElement->width(), kClientHeight - 16);
  Bevel1->resize(Bevel1->width(), kClientHeight - 16);
  imgControl->move(imgControl->x(), kClientHeight - 49);
  rgPosition->hide();

  // The band's rows span the common rows, their "..." buttons at the right edge.
  const int rowWidth = RowsRight() - 8;
  // For example, with edHint 280 wide at x 8, RowsRight is 288, rowWidth 280 and inner 264.
  const int inner = rowWidth - 16;
  // Placed at y 79, where the hidden position group was.
  gbBand = CreateControl<QGroupBox>(tsGeneral, "gbBand", 8, 79, rowWidth, 98);
  lblBandType = CreateControl<QLabel>(gbBand, "lblBandType", 8, 18, inner, 14);
  cbBandType = CreateControl<QComboBox>(gbBand, "cbBandType", 8, 32, inner, 21);
  // The dataset row and the expression row share one place: a type shows one of them at most.
  lblDataset = CreateControl<QLabel>(gbBand, "lblDataset", 8, 57, inner, 14);
  cbDataset = CreateControl<QComboBox>(gbBand, "cbDataset", 8, 71, inner, 21);
  lblExpression = CreateControl<QLabel>(gbBand, "lblExpression", 8, 57, inner, 14);
  // The combo is 28 narrower than the row, which leaves a 4-pixel gap and then the 24-wide button.
  // The button's x of 8 + inner - 24 makes it end where the row ends.
  cbExpression = CreateControl<QComboBox>(gbBand, "cbExpression", 8, 71, inner - 28, 21);
  btnExpressionName =
      CreateControl<QPushButton>(gbBand, "btnExpressionName", 8 + inner - 24, 71, 24, 21);
  lblOutline = CreateControl<QLabel>(tsGeneral, "lblOutline", 8, 181, rowWidth, 14);
  edOutline = CreateControl<QLineEdit>(tsGeneral, "edOutline", 8, 195, rowWidth - 28, 21);
  // The outline expression is not length-limited.
  edOutline->setMaxLength(std::numeric_limits<int>::max());
  btnOutline = CreateControl<QPushButton>(tsGeneral, "btnOutline", 8 + rowWidth - 24, 195, 24, 21);
  cbStretch = CreateControl<QCheckBox>(tsGeneral, "cbStretch", 8, 222, 125, 17);
  cbTransparent->setGeometry(8, 242, 125, 17);
  btnPrintWhen->move(btnPrintWhen->x(), 227);
  for (QPushButton* b : {btnOutline, btnExpressionName}) MakeEllipsisButton(b);
  // Hidden until cbBandTypeChange shows the row the band's type needs.
  for (QWidget* w : std::initializer_list<QWidget*>{lblDataset, cbDataset, lblExpression,
                                                    cbExpression, btnExpressionName})
    w->hide();
  // The tab order follows the page from the top.
  setTabOrder(edHint, cbBandType);
  setTabOrder(cbBandType, cbDataset);
  setTabOrder(cbDataset, cbExpression);
  setTabOrder(cbExpression, btnExpressionName);
  setTabOrder(btnExpressionName, edOutline);
  setTabOrder(edOutline, btnOutline);
  setTabOrder(btnOutline, cbStretch);
  setTabOrder(cbStretch, cbTransparent);
  setTabOrder(cbTransparent, btnPrintWhen);

  // The form sees the dataset list's keys first.
  cbDataset->installEventFilter(this);

  // Each handler runs through RunGuarded, and the connection has this form as its context, so it
  // ends with the form.
  auto on = [this](auto* sender, auto signal, std::function<void()> handler) {
    connect(sender, signal, this, [this, handler] { RunGuarded(this, handler); });
  };
  on(cbBandType, &QComboBox::currentIndexChanged, [this] { cbBandTypeChange(); });
  on(btnExpressionName, &QPushButton::clicked, [this] { btnExpressionNameClick(); });
  on(btnOutline, &QPushButton::clicked, [this] { btnOutlineClick(); });

  // Called here because, while the base constructor ran, only the base version was reached, and
  // the band's captions and type list were not yet filled.
  FillStringsFromRes();
}

TfrmLXRBand::~TfrmLXRBand() {
  // As in the base: no signal of a child going away may reach this class's handlers.
  cbDataset->removeEventFilter(this);
  // Cuts every child's connection to this form before the members the handlers read are gone.
  for (QObject* child : findChildren<QObject*>())
    QObject::disconnect(child, nullptr, this, nullptr);
}

void TfrmLXRBand::FillStringsFromRes() {
  TfrmControl::FillStringsFromRes();
  setWindowTitle(GetString(LangShift, 1108));
  FillCaptions(
      this, LangShift,
      {{"cbStretch", 1132}, {"lblBandType", 1109}, {"lblDataset", 1752}, {"lblExpression", 1161}},
      GetString);
  lblOutline->setText(GetString(LangShift, 1105) + QLatin1Char(':'));
  // The type list is its texts in the dialog's language; the choice stays.
  const int item = cbBandType->currentIndex();
  const QSignalBlocker block(cbBandType);
  cbBandType->clear();
  cbBandType->addItems(BandTypeTexts(LangShift));
  cbBandType->setCurrentIndex(item);
}

void TfrmLXRBand::BeforeEditProperties() {
  TfrmControl::BeforeEditProperties();
  // A non-band object leaves the dialog with only the common settings the base loaded.
  const auto* band = dynamic_cast<const TLXRBand*>(FLXRControl);
  if (!band) return;
  // Set after the base call, because the base resets TypeControl to tcNone.
  TypeControl = tcBand;
  TLXReport* report = band->OwnerReport();
  // Kept so AfterEditProperties can tell whether the user typed a new display name.
  FLoadedName = band->DisplayName();
  const TBandSettings s = BandSettingsOf(*band);

  TStringList fields;
  // The report's data set fields feed the expression list. Without a report the list starts empty.
  if (report) report->AssignDataSets(&fields);
  // Kept in the form so ShownSettings can map the combo's index back to a dataset pointer.
  FDatasets = BandDatasetsOf(FDataManager, s.Dataset);
  {
    const QSignalBlocker block(cbDataset);
    cbDataset->clear();
    cbDataset->addItems(FDatasets.Names);
    // A band whose dataset is not offered (null) shows no choice, as IndexOf answers -1.
    cbDataset->setCurrentIndex(FDatasets.IndexOf(s.Dataset));
  }
  {
    const QSignalBlocker block(cbBandType);
    cbBandType->clear();
    cbBandType->addItems(BandTypeTexts(LangShift));
    // The blocker keeps the refill from running cbBandTypeChange half-way, so it is called once,
    // explicitly, below.
    cbBandType->setCurrentIndex(BandTypeItem(s.BandType));
  }
  cbBandTypeChange();
  LoadExpressionList(cbExpression, fields.ToStringList(), s.Expression);
  cbStretch->setChecked(s.Stretch);
  edOutline->setText(s.OutlineExpression);
}

TBandSettings TfrmLXRBand::ShownSettings() const {
  // A cleared type list gives btNone and a cleared dataset list gives null.
  return {BandTypeOfItem(cbBandType->currentIndex()), SelectedExpression(cbExpression),
          cbStretch->isChecked(), edOutline->text(), FDatasets.At(cbDataset->currentIndex())};
}

void TfrmLXRBand::AfterEditProperties() {
  // First the common settings, so the band has the edited display name.
  TfrmControl::AfterEditProperties();
  auto* band = dynamic_cast<TLXRBand*>(FLXRControl);
  if (!band) return;
  // KeepDisplayName is true only when the edit differs from the name the band opened with.
  ApplyBandSettings(ShownSettings(), *band, edDisplayName->text() != FLoadedName);
  // The band's index tells the designer which band to rebuild.
  UpdateDesigner(band, WM_BANDCHANGED, band->GetBandIndex(), 0);
}

void TfrmLXRBand::cbBandTypeChange() {
  const TBandRow row = BandRowOf(BandTypeOfItem(cbBandType->currentIndex()));
  // The two rows share one place, so at most one of them is visible for any type.
  for (QWidget* w : {static_cast<QWidget*>(lblDataset), static_cast<QWidget*>(cbDataset)})
    w->setVisible(row == brDataset);
  for (QWidget* w : {static_cast<QWidget*>(lblExpression), static_cast<QWidget*>(cbExpression),
                     static_cast<QWidget*>(btnExpressionName)})
    w->setVisible(row == brExpression);
}

bool TfrmLXRBand::BuildExpression(QString& Expression) {
  // Answers false when no expression builder is set, so the callers leave their texts unchanged.
  return EditExpression &&
         EditExpression(Expression, LangShift, FDataManager, lstVariables, lstParameters);
}

void TfrmLXRBand::btnExpressionNameClick() {
  QString expression = SelectedExpression(cbExpression);
  // Only a text the builder returned reaches the combo.
  if (BuildExpression(expression)) ApplyBuilderText(cbExpression, expression);
}

void TfrmLXRBand::btnOutlineClick() {
  QString expression = edOutline->text();
  if (BuildExpression(expression)) edOutline->setText(expression);
}

// Only Delete on the dataset list is consumed; it clears the choice, which OK then stores as no
// dataset of the band's own. Every other key and event goes to the base.
bool TfrmLXRBand::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == cbDataset && Event->type() == QEvent::KeyPress &&
      static_cast<QKeyEvent*>(Event)->key() == Qt::Key_Delete) {
    // -1 shows no item, and FDatasets.At(-1) answers null.
    cbDataset->setCurrentIndex(-1);
    return true;
  }
  return TfrmControl::eventFilter(Watched, Event);
}

}  // namespace lxr
