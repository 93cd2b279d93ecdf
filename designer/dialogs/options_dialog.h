#pragma once

// The designer options dialog: grid, band titles, rulers' unit and background colour, backup and
// saving of the options, and which tool bars show and whether their buttons are flat. The
// designer's options command calls EditDesignerOptions and applies what comes back.

#include <QString>

#include "designer/dialogs/designer_dialogs.h"
#include "designer/model/designer_component.h"
#include "designer/widgets/ruler.h"
#include "platform/graphics/color.h"
#include "platform/ui/form.h"

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QTabWidget;
class QWidget;

namespace lxr {

class TLXColorsCombo;

// What the dialog shows, apart from any widget: the grid sizes as the texts of their edits.
struct TDesignerOptionsState {
  bool DisplayGrid = true;
  bool ShowBandTitle = false;
  bool SnapToGrid = false;
  QString GridSizeX = QStringLiteral("8");
  QString GridSizeY = QStringLiteral("8");
  TLXMeasure Ruler = lxmInch;
  TColor Color = 0xDDDDDD;
  bool CreateBackup = true;
  bool SaveOnExit = false;
  TLXRDToolbars Toolbars = TLXRDToolbars{rtStandard, rtFont, rtFrame, rtElement, rtAlignment};
  bool Flat = true;
  bool operator==(const TDesignerOptionsState&) const = default;
};

// The grid size a text stands for: its number, or 8 when it is no number or below 1 (the page
// view divides by it).
int GridSizeFromText(const QString& Text);
// What the dialog opens with for Options and the rulers' unit.
TDesignerOptionsState DesignerOptionsStateOf(const TLXRDOptions& Options, TLXMeasure Ruler);
// What OK stores into Options and the rulers' unit; the options the dialog does not show
// (ShowExplorer, ShowInspector, curPalette) stay.
void ApplyDesignerOptionsState(const TDesignerOptionsState& State, TLXRDOptions& Options,
                               TLXMeasure& Ruler);

class TfrmLayout : public TLXForm {
 public:
  explicit TfrmLayout(QWidget* parent = nullptr);
  ~TfrmLayout() override;

  void FillStringsFromRes() override;
  // Runs whenever the dialog becomes the active window again: the texts follow LangShift, what
  // the user entered stays.
  void FormActivate();

  // The controls show State / what the controls show.
  void SetState(const TDesignerOptionsState& State);
  TDesignerOptionsState State() const;

  QTabWidget* PageControl = nullptr;
  QPushButton* btnOk = nullptr;
  QPushButton* btnCancel = nullptr;
  // Preferences
  QWidget* tsPreferences = nullptr;
  QGroupBox* gbGrid = nullptr;
  QCheckBox* cbDisplayGrid = nullptr;
  QCheckBox* cbShowBandTitle = nullptr;
  QCheckBox* cbSnapToGrid = nullptr;
  QLabel* lblGridSizeX = nullptr;
  QLineEdit* edGridSizeX = nullptr;
  QLabel* lblGridSizeY = nullptr;
  QLineEdit* edGridSizeY = nullptr;
  QGroupBox* rgRuler = nullptr;
  // The radio group's entries, by TLXMeasure.
  QRadioButton* rbRuler[3] = {};
  QLabel* lblColor = nullptr;
  TLXColorsCombo* cbBackColor = nullptr;
  // Save
  QWidget* tsSave = nullptr;
  QCheckBox* cbCreateBackup = nullptr;
  QCheckBox* cbSaveOnExit = nullptr;
  // Toolbars
  QWidget* tsToolbars = nullptr;
  QCheckBox* cbStandard = nullptr;
  QCheckBox* cbFont = nullptr;
  QCheckBox* cbFrame = nullptr;
  QCheckBox* cbElement = nullptr;
  QCheckBox* cbAlign = nullptr;
  QCheckBox* cbFlat = nullptr;

 protected:
  bool event(QEvent* event) override;
};

// Shows the options dialog in LangShift's language over a copy of Options and the rulers' unit
// Ruler; OK copies the dialog back into both. Answers whether OK changed any of them.
bool EditDesignerOptions(TLXRDOptions& Options, TLXMeasure& Ruler, int LangShift);

}  // namespace lxr
