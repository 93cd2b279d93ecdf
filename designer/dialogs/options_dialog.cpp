/*
 * Builds the modal designer options dialog and converts between the designer's options and a
 * widget-free snapshot of what the dialog shows. DesignerOptionsStateOf reads TLXRDOptions and the
 * rulers' unit into a TDesignerOptionsState. SetState puts that snapshot into the controls, State
 * reads it back, and ApplyDesignerOptionsState writes it into the options, turning grid-size texts
 * into numbers through GridSizeFromText. EditDesignerOptions runs this round trip around RunModal
 * and reports a change by comparing snapshots taken before and after. Captions are filled from
 * string resources when the form is built and again each time its window is activated.
 */
#include "designer/dialogs/options_dialog.h"

#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTabWidget>
#include <algorithm>

#include "designer/widgets/combo_boxes.h"
#include "engine/texts.h"
#include "engine/ui/widget_utils.h"
#include "platform/core/sysutils.h"

namespace lxr {

namespace {

// Client area in pixels. The tab control (4 + 196 = 200 high) and the buttons (207 + 25 = 232)
// both fit inside the 238 rows.
constexpr int kClientWidth = 392;
constexpr int kClientHeight = 238;
// What a grid size that is no number, or too small to divide by, stands for.
constexpr int kDefaultGridSize = 8;

// The tool-bar check boxes of the Toolbars page, in the order of their members.
struct TToolbarBox {
  // A pointer to member, so that SetState and State can share one table and one loop each. Bar is
  // the tool bar whose presence in TLXRDToolbars the box shows.
  QCheckBox* TfrmLayout::*Box;
  TLXRDToolbar Bar;
};
// A new tool-bar box needs a member and one entry here; both loops then handle it.
constexpr TToolbarBox kToolbarBoxes[] = {{&TfrmLayout::cbStandard, rtStandard},
                                         {&TfrmLayout::cbFont, rtFont},
                                         {&TfrmLayout::cbFrame, rtFrame},
                                         {&TfrmLayout::cbElement, rtElement},
                                         {&TfrmLayout::cbAlign, rtAlignment}};

// The tab starts without a title. FillStringsFromRes titles tabs by index 0, 1 and 2, so the pages
// must be created in that order.
QWidget* CreatePage(QTabWidget* Pages, const char* Name) {
  auto* page = new QWidget;
  page->setObjectName(QLatin1String(Name));
  Pages->addTab(page, QString());
  return page;
}

// The X and Y edits share column 164 and width 52; y puts each beside its label.
QLineEdit* CreateGridSizeEdit(QWidget* parent, const char* name, int y) {
  auto* edit = CreateControl<QLineEdit>(parent, name, 164, y, 52, 21);
  ApplyEditStyle(edit);
  return edit;
}

}  // namespace

// For example, " 12 " is trimmed and gives 12, "abc" falls back to 8 through StrToIntDef, and "0"
// or "-3" is below 1 and also gives 8.
int GridSizeFromText(const QString& Text) {
  const int size = StrToIntDef(Text.trimmed(), kDefaultGridSize);
  return size < 1 ? kDefaultGridSize : size;
}

// The grid sizes become texts so the snapshot matches the edits' contents. The ruler is not part
// of Options and is passed in separately.
TDesignerOptionsState DesignerOptionsStateOf(const TLXRDOptions& Options, TLXMeasure Ruler) {
  TDesignerOptionsState s;
  s.DisplayGrid = Options.DisplayGrid();
  s.ShowBandTitle = Options.ShowBandTitle();
  s.SnapToGrid = Options.SnapToGrid();
  s.GridSizeX = QString::number(Options.GridSizeX());
  s.GridSizeY = QString::number(Options.GridSizeY());
  s.Ruler = Ruler;
  s.Color = Options.Color();
  s.CreateBackup = Options.CreateBackup();
  s.SaveOnExit = Options.AutoSaveOptions();
  s.Toolbars = Options.Toolbars();
  s.Flat = Options.Flat();
  return s;
}

// Grid texts are normalised on the way in, so an edit holding "0" stores 8 and reads back as "8".
void ApplyDesignerOptionsState(const TDesignerOptionsState& State, TLXRDOptions& Options,
                               TLXMeasure& Ruler) {
  Options.SetDisplayGrid(State.DisplayGrid);
  Options.SetShowBandTitle(State.ShowBandTitle);
  Options.SetSnapToGrid(State.SnapToGrid);
  Options.SetGridSizeX(GridSizeFromText(State.GridSizeX));
  Options.SetGridSizeY(GridSizeFromText(State.GridSizeY));
  Ruler = State.Ruler;
  Options.SetColor(State.Color);
  Options.SetCreateBackup(State.CreateBackup);
  Options.SetAutoSaveOptions(State.SaveOnExit);
  Options.SetToolbars(State.Toolbars);
  Options.SetFlat(State.Flat);
}

// The form

TfrmLayout::TfrmLayout(QWidget* parent)
    : TLXForm(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint) {
  // FillCaptions finds the window title by this object name.
  setObjectName(QStringLiteral("frmLayout"));
  setModal(true);

  PageControl = CreateControl<QTabWidget>(this, "PageControl", 4, 4, 384, 196);
  tsPreferences = CreatePage(PageControl, "tsPreferences");
  tsSave = CreatePage(PageControl, "tsSave");
  tsToolbars = CreatePage(PageControl, "tsToolbars");

  btnOk = CreateControl<QPushButton>(this, "btnOk", 228, 207, 75, 25);
  btnOk->setDefault(true);
  // SetModalResult makes the button end RunModal with mrOk. Because it is the default button,
  // Enter confirms.
  SetModalResult(btnOk, mrOk);
  btnCancel = CreateControl<QPushButton>(this, "btnCancel", 309, 207, 75, 25);
  SetModalResult(btnCancel, mrCancel);

  // Preferences: the grid on the left, rulers and colour on the right.
  gbGrid = CreateControl<QGroupBox>(tsPreferences, "gbGrid", 6, 4, 226, 156);
  cbDisplayGrid = CreateControl<QCheckBox>(gbGrid, "cbDisplayGrid", 10, 20, 210, 17);
  cbShowBandTitle = CreateControl<QCheckBox>(gbGrid, "cbShowBandTitle", 10, 42, 210, 17);
  cbSnapToGrid = CreateControl<QCheckBox>(gbGrid, "cbSnapToGrid", 10, 64, 210, 17);
  lblGridSizeX = CreateControl<QLabel>(gbGrid, "lblGridSizeX", 10, 96, 150, 14);
  edGridSizeX = CreateGridSizeEdit(gbGrid, "edGridSizeX", 92);
  lblGridSizeY = CreateControl<QLabel>(gbGrid, "lblGridSizeY", 10, 126, 150, 14);
  edGridSizeY = CreateGridSizeEdit(gbGrid, "edGridSizeY", 122);
  // Through the buddy, the mnemonic in each label's caption moves focus to its edit.
  lblGridSizeX->setBuddy(edGridSizeX);
  lblGridSizeY->setBuddy(edGridSizeY);

  rgRuler = CreateControl<QGroupBox>(tsPreferences, "rgRuler", 238, 4, 134, 96);
  // The order must follow the TLXMeasure ordinals: State maps button i to TLXMeasure(i), and
  // SetState indexes by the unit.
  const char* rulerNames[] = {"rbCentimetres", "rbInches", "rbPixels"};
  for (int i = 0; i < 3; ++i)
    rbRuler[i] = CreateControl<QRadioButton>(rgRuler, rulerNames[i], 10, 20 + 24 * i, 118, 17);
  lblColor = CreateControl<QLabel>(tsPreferences, "lblColor", 238, 110, 134, 14);
  cbBackColor = CreateControl<TLXColorsCombo>(tsPreferences, "cbBackColor", 238, 128, 134, 22);
  lblColor->setBuddy(cbBackColor);

  // Save
  cbCreateBackup = CreateControl<QCheckBox>(tsSave, "cbCreateBackup", 12, 12, 356, 17);
  cbSaveOnExit = CreateControl<QCheckBox>(tsSave, "cbSaveOnExit", 12, 36, 356, 17);

  // Toolbars
  cbStandard = CreateControl<QCheckBox>(tsToolbars, "cbStandard", 12, 10, 356, 17);
  cbFont = CreateControl<QCheckBox>(tsToolbars, "cbFont", 12, 32, 356, 17);
  cbFrame = CreateControl<QCheckBox>(tsToolbars, "cbFrame", 12, 54, 356, 17);
  cbElement = CreateControl<QCheckBox>(tsToolbars, "cbElement", 12, 76, 356, 17);
  cbAlign = CreateControl<QCheckBox>(tsToolbars, "cbAlign", 12, 98, 356, 17);
  cbFlat = CreateControl<QCheckBox>(tsToolbars, "cbFlat", 12, 132, 356, 17);

  // The dialog's defaults.
  SetState(TDesignerOptionsState());

  // Sizing comes after all controls exist, and centring comes after sizing.
  SetClientSize(kClientWidth, kClientHeight);
  FillStringsFromRes();
  CenterOnScreen();
}

TfrmLayout::~TfrmLayout() = default;

void TfrmLayout::FillStringsFromRes() {
  // Entries marked cpItem title the tabs by index, in the order CreatePage added them.
  FillCaptions(this, LangShift,
               {{"frmLayout", 1550},
                {"PageControl", 1551, cpItem, 0},
                {"PageControl", 1570, cpItem, 1},
                {"PageControl", 1580, cpItem, 2},
                {"gbGrid", 1552},
                {"cbDisplayGrid", 1553},
                {"cbShowBandTitle", 1554},
                {"cbSnapToGrid", 1555},
                {"lblGridSizeX", 1556},
                {"lblGridSizeY", 1557},
                {"rgRuler", 1558},
                {"rbCentimetres", 1559},
                {"rbInches", 1560},
                {"rbPixels", 1561},
                {"lblColor", 1878},
                {"cbCreateBackup", 1571},
                {"cbSaveOnExit", 1572},
                {"cbStandard", 1581},
                {"cbFont", 1582},
                {"cbFrame", 1583},
                {"cbElement", 1584},
                {"cbAlign", 1586},
                {"cbFlat", 1585},
                {"btnOk", 1103},
                {"btnCancel", 1104}},
               GetString);
}

// The language may be set after construction, so the captions are refilled on activation. What the
// user entered is not touched.
void TfrmLayout::FormActivate() {
  FillStringsFromRes();
}

bool TfrmLayout::event(QEvent* e) {
  const bool handled = TLXForm::event(e);
  // The base class handles the event first and its result is returned unchanged. Only the caption
  // refill is added, inside RunGuarded.
  if (e->type() == QEvent::WindowActivate) RunGuarded(this, [this] { FormActivate(); });
  return handled;
}

void TfrmLayout::SetState(const TDesignerOptionsState& s) {
  cbDisplayGrid->setChecked(s.DisplayGrid);
  cbShowBandTitle->setChecked(s.ShowBandTitle);
  cbSnapToGrid->setChecked(s.SnapToGrid);
  edGridSizeX->setText(s.GridSizeX);
  edGridSizeY->setText(s.GridSizeY);
  // The clamp keeps an out-of-range unit inside rbRuler's three entries. Buttons in the same group
  // box exclude each other, so checking one clears the rest.
  rbRuler[std::clamp(int(s.Ruler), int(lxmCentimetre), int(lxmPixels))]->setChecked(true);
  cbBackColor->SetColorValue(s.Color);
  cbCreateBackup->setChecked(s.CreateBackup);
  cbSaveOnExit->setChecked(s.SaveOnExit);
  // Each box is checked exactly when its bar is in the set.
  for (const TToolbarBox& b : kToolbarBoxes) (this->*b.Box)->setChecked(s.Toolbars.Contains(b.Bar));
  cbFlat->setChecked(s.Flat);
}

TDesignerOptionsState TfrmLayout::State() const {
  TDesignerOptionsState s;
  s.DisplayGrid = cbDisplayGrid->isChecked();
  s.ShowBandTitle = cbShowBandTitle->isChecked();
  s.SnapToGrid = cbSnapToGrid->isChecked();
  s.GridSizeX = edGridSizeX->text();
  s.GridSizeY = edGridSizeY->text();
  // If no button is checked, s.Ruler keeps its default, lxmInch.
  for (int i = 0; i < 3; ++i)
    if (rbRuler[i]->isChecked()) s.Ruler = TLXMeasure(i);
  s.Color = cbBackColor->ColorValue();
  s.CreateBackup = cbCreateBackup->isChecked();
  s.SaveOnExit = cbSaveOnExit->isChecked();
  // The default state holds every bar. Clearing it here means that unchecked boxes really leave
  // their bar out.
  s.Toolbars = {};
  for (const TToolbarBox& b : kToolbarBoxes)
    if ((this->*b.Box)->isChecked()) s.Toolbars.Include(b.Bar);
  s.Flat = cbFlat->isChecked();
  return s;
}

// On Cancel, Options and Ruler stay untouched and the result is false.
bool EditDesignerOptions(TLXRDOptions& Options, TLXMeasure& Ruler, int LangShift) {
  TfrmLayout form;
  form.SetLangShift(LangShift);
  const TDesignerOptionsState before = DesignerOptionsStateOf(Options, Ruler);
  form.SetState(before);
  if (RunModal(&form) != mrOk) return false;
  ApplyDesignerOptionsState(form.State(), Options, Ruler);
  // Both snapshots come from stored values. For example, typing "08" where "8" stood stores 8 and
  // reads back "8", so this returns false.
  return DesignerOptionsStateOf(Options, Ruler) != before;
}

bool EditDesignerOptions(TLXRDOptions& Options, int LangShift) {
  TLXMeasure ruler = lxmCentimetre;
  // The unit chosen is not kept, so choosing one is no change.
  const TDesignerOptionsState before = DesignerOptionsStateOf(Options, ruler);
  // The result is not used, because the comparison below ignores the unit chosen.
  EditDesignerOptions(Options, ruler, LangShift);
  // lxmCentimetre is used on both sides, so a change of ruler alone never counts as a change.
  return DesignerOptionsStateOf(Options, lxmCentimetre) != before;
}

}  // namespace lxr
